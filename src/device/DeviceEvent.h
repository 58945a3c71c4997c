#pragma once

#include <map>
#include <string>
#include <vector>

/// An arrival is Connected, MediumInserted; a removal is SecondFlagCleared, MediumEjected, Disconnected.
enum EDeviceEvent {
    e_lDeviceEvent_DeviceConnected = 0,
    e_lDeviceEvent_DeviceDisconnected = 1,
    e_lDeviceEvent_MediumInserted = 2,
    e_lDeviceEvent_MediumEjected = 3,
    e_lDeviceEvent_SecondFlagSet = 4,
    e_lDeviceEvent_SecondFlagCleared = 5,
};

/// The events of each device id, oldest first.
using DeviceEvents = std::map<std::wstring, std::vector<EDeviceEvent>>;
