#pragma once

#include "com/DeviceEventQueue.h"
#include "com/PlayerMap.h"
#include "device/ProtocolWrapper.h"
#include "device/detection/DeviceHandler.h"
#include "engine/dispatcher/Dispatcher.h"
#include "model/device/Device.h"

/// All that a started manager runs. Making it is the start-up, which throws its failure. Destroying it is the
/// shut-down, and also undoes a start-up that failed half-way.
class CServices {
public:
    explicit CServices(LONG initOption);

    // They go from last to first, and each thread ends before what it uses.
    CTolvoProtocolWrapper protocol;
    CPlayerMap<CTolvoMedium, E_KIV_MEDIUMNOTFOUND> mediums;
    CPlayerMap<CTolvoDevice, E_KIV_DEVICENOTFOUND> devices;
    CTolvoDeviceFormat dispatcher{protocol};
    CDeviceEventQueue queue;
    CTolvoDeviceHandler detection;

private:
    void OnDeviceEvents(const DeviceEvents& events);
    void UpdateObjects(const std::wstring& deviceId, EDeviceEvent event);
};
