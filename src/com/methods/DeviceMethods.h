#pragma once

#include "com/ManagerBase.h"

/// The manager's methods about detection, and about players and their media as devices.
class CDeviceMethods : public CManagerBase {
public:
    STDMETHODIMP GetDeviceList(ULONG* count, BSTR** ids) override;
    /// As far as detection knows: the player is not asked.
    STDMETHODIMP IsMediumPresent(BSTR id, LONG* present) override;
    STDMETHODIMP StartDetection() override { return ToDetection(&CTolvoDeviceHandler::StartDetection); }
    STDMETHODIMP StopDetection() override { return ToDetection(&CTolvoDeviceHandler::StopDetection); }
    STDMETHODIMP CheckDetectionStatus(LONG* detecting) override {
        return ToDetection(&CTolvoDeviceHandler::CheckDetectionStatus, detecting);
    }

    STDMETHODIMP GetDeviceInfo(BSTR id, SKivDeviceInfo_** info) override {
        return ToDevice(id, &CTolvoDevice::GetDeviceInfo, info);
    }
    STDMETHODIMP GetDeviceLeafId(BSTR id, ULONG* size, BYTE** leafId) override {
        return ToDevice(id, &CTolvoDevice::GetDeviceLeafId, size, leafId);
    }
    STDMETHODIMP GetDeviceUserName(BSTR id, BSTR* name, EKivCharacterSet* set) override {
        return ToDevice(id, &CTolvoDevice::GetDeviceUserName, name, set);
    }
    STDMETHODIMP SetDeviceUserName(BSTR id, BSTR name, EKivCharacterSet set) override {
        return ToDevice(id, &CTolvoDevice::SetDeviceUserName, name, set);
    }
    STDMETHODIMP GetDeviceTime(BSTR id, DATE* time) override {
        return ToDevice(id, &CTolvoDevice::GetDeviceTime, time);
    }
    STDMETHODIMP SetDeviceTime(BSTR id, DATE time) override { return ToDevice(id, &CTolvoDevice::SetDeviceTime, time); }
    STDMETHODIMP TestDeviceReady(BSTR id, LONG* ready) override {
        return ToDevice(id, &CTolvoDevice::TestDeviceReady, ready);
    }
    STDMETHODIMP InsertMedium(BSTR id) override { return ToDevice(id, &CTolvoDevice::InsertMedium); }
    STDMETHODIMP EjectMedium(BSTR id) override { return ToDevice(id, &CTolvoDevice::EjectMedium); }
    STDMETHODIMP PowerOn(BSTR id) override { return ToDevice(id, &CTolvoDevice::PowerOn); }
    STDMETHODIMP PowerOff(BSTR id) override { return ToDevice(id, &CTolvoDevice::PowerOff); }
    STDMETHODIMP LockMediumRemoval(BSTR id) override { return ToDevice(id, &CTolvoDevice::LockMediumRemoval); }
    STDMETHODIMP UnlockMediumRemoval(BSTR id) override { return ToDevice(id, &CTolvoDevice::UnlockMediumRemoval); }
    STDMETHODIMP IsMediumRemovalLocked(BSTR id, LONG* locked) override {
        return ToDevice(id, &CTolvoDevice::IsMediumRemovalLocked, locked);
    }
    STDMETHODIMP LockMediumAccess(BSTR id) override { return ToDevice(id, &CTolvoDevice::LockMediumAccess); }
    STDMETHODIMP UnlockMediumAccess(BSTR id) override { return ToDevice(id, &CTolvoDevice::UnlockMediumAccess); }
    STDMETHODIMP IsMediumAccessLocked(BSTR id, LONG* locked) override {
        return ToDevice(id, &CTolvoDevice::IsMediumAccessLocked, locked);
    }
    STDMETHODIMP ExecCommand(BSTR id, ULONG size, BYTE* command, LONG* sense, LONG* asc, LONG* ascq) override {
        return ToDevice(id, &CTolvoDevice::ExecCommand, size, command, sense, asc, ascq);
    }
    STDMETHODIMP ExecCommandIn(BSTR id, ULONG size, BYTE* command, ULONG dataSize, BYTE** data, LONG* sense, LONG* asc,
                               LONG* ascq) override {
        return ToDevice(id, &CTolvoDevice::ExecCommandIn, size, command, dataSize, data, sense, asc, ascq);
    }
    STDMETHODIMP ExecCommandOut(BSTR id, ULONG size, BYTE* command, ULONG dataSize, BYTE* data, LONG* sense, LONG* asc,
                                LONG* ascq) override {
        return ToDevice(id, &CTolvoDevice::ExecCommandOut, size, command, dataSize, data, sense, asc, ascq);
    }
    STDMETHODIMP GetDeviceStatus(BSTR id, LONG* sense, LONG* asc, LONG* ascq) override {
        return ToDevice(id, &CTolvoDevice::GetDeviceStatus, sense, asc, ascq);
    }

    /// The medium counts as legal only when its database is, too.
    STDMETHODIMP GetMediumInfo(BSTR id, SKivMediumInfo_** info) override;
    STDMETHODIMP TestMediumReady(BSTR id, LONG* ready) override {
        return ToMedium(id, &CTolvoMedium::TestMediumReady, ready);
    }
};
