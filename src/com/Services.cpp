#include "com/Services.h"

CServices::CServices(LONG initOption)
    : queue(std::bind_front(&CServices::OnDeviceEvents, this)),
      detection(protocol, std::bind_front(&CDeviceEventQueue::OnDeviceEvent, &queue)) {
    Check(protocol.Initialize2(initOption));
    DeviceList attached;
    Check(detection.Initialize(attached));
    for (const auto& [deviceId, device] : attached) {
        devices.Add(protocol, deviceId);
        if (device.mediumPresent) {
            mediums.Add(protocol, deviceId);
        }
    }
    Check(dispatcher.Initialize(attached));
    Check(queue.Start());
}

/// The engines come first, so that a player which the host finds listed can already be asked.
void CServices::OnDeviceEvents(const DeviceEvents& events) {
    dispatcher.NotifyDeviceEvents(events);
    for (const auto& [deviceId, deviceEvents] : events) {
        for (const EDeviceEvent event : deviceEvents) {
            UpdateObjects(deviceId, event);
        }
    }
}

void CServices::UpdateObjects(const std::wstring& deviceId, EDeviceEvent event) {
    switch (event) {
    case e_lDeviceEvent_DeviceConnected:
        return devices.Add(protocol, deviceId);
    case e_lDeviceEvent_DeviceDisconnected:
        return devices.Remove(deviceId);
    case e_lDeviceEvent_MediumInserted:
        return mediums.Add(protocol, deviceId);
    case e_lDeviceEvent_MediumEjected:
        return mediums.Remove(deviceId);
    case e_lDeviceEvent_SecondFlagSet:
    case e_lDeviceEvent_SecondFlagCleared:
        return;
    }
}
