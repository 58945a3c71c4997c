#pragma once

#include "device/ProtocolInterfaces.h"
#include "foundation/Lock.h"
#include "platform/Bstr.h"
#include "platform/Bytes.h"
#include "platform/TaskMemory.h"

/// What the device and the medium object share: whom they ask, and about which player.
class CPlayerFacade {
public:
    const std::wstring& GetDeviceId() const { return m_deviceId; }

protected:
    using ReadyTest = HRESULT (IKivDeviceControl::*)(LPCWSTR, LONG*);

    CPlayerFacade(IKivDeviceControl& owner, std::wstring deviceId, ReadyTest readyTest)
        : m_owner(owner), m_deviceId(std::move(deviceId)), m_readyTest(readyTest) {}

    template <class Operation, class... Arguments>
    HRESULT Ask(Operation operation, Arguments... arguments) {
        const CKivAutoLock lock(m_lock);
        return (m_owner.*operation)(m_deviceId.c_str(), arguments...);
    }

    /// E_FAIL when the player says that it is not ready.
    template <class Operation, class... Arguments>
    HRESULT AskWhenReady(Operation operation, Arguments... arguments) {
        const CKivAutoLock lock(m_lock);
        LONG ready = FALSE;
        if (const HRESULT tested = Ask(m_readyTest, &ready); tested != S_OK) {
            return tested;
        }
        return ready ? Ask(operation, arguments...) : E_FAIL;
    }

    CKivCriticalSection m_lock; // held for every call, the owner's part of it included

private:
    IKivDeviceControl& m_owner;
    std::wstring m_deviceId;
    ReadyTest m_readyTest;
};

/// The manager's view of one player. What never changes is fetched once.
class CTolvoDevice : public CPlayerFacade {
public:
    CTolvoDevice(IKivDeviceControl& owner, std::wstring deviceId);

    HRESULT GetDeviceInfo(SKivDeviceInfo_** info);
    HRESULT GetDeviceLeafId(ULONG* size, BYTE** leafId);
    HRESULT GetDeviceUserName(BSTR* name, EKivCharacterSet* set);
    HRESULT SetDeviceUserName(BSTR name, EKivCharacterSet set);

    HRESULT GetDeviceTime(DATE* time) { return AskWhenReady(&IKivDeviceControl::GetDeviceTime, time); }
    HRESULT SetDeviceTime(DATE time) { return AskWhenReady(&IKivDeviceControl::SetDeviceTime, time); }
    HRESULT IsMediumPresent(LONG* present) { return AskWhenReady(&IKivDeviceControl::IsMediumPresent, present); }
    HRESULT InsertMedium() { return AskWhenReady(&IKivDeviceControl::InsertMedium); }
    HRESULT EjectMedium() { return AskWhenReady(&IKivDeviceControl::EjectMedium); }
    HRESULT PowerOn() { return AskWhenReady(&IKivDeviceControl::PowerOn); }
    HRESULT PowerOff() { return AskWhenReady(&IKivDeviceControl::PowerOff); }
    HRESULT LockMediumRemoval() { return AskWhenReady(&IKivDeviceControl::LockMediumRemoval); }
    HRESULT UnlockMediumRemoval() { return AskWhenReady(&IKivDeviceControl::UnlockMediumRemoval); }
    HRESULT LockMediumAccess() { return AskWhenReady(&IKivDeviceControl::LockMediumAccess); }
    HRESULT UnlockMediumAccess() { return AskWhenReady(&IKivDeviceControl::UnlockMediumAccess); }
    HRESULT IsMediumRemovalLocked(LONG* locked) {
        return AskWhenReady(&IKivDeviceControl::IsMediumRemovalLocked, locked);
    }
    HRESULT IsMediumAccessLocked(LONG* locked) {
        return AskWhenReady(&IKivDeviceControl::IsMediumAccessLocked, locked);
    }

    HRESULT TestDeviceReady(LONG* ready) { return Ask(&IKivDeviceControl::TestDeviceReady, ready); }
    HRESULT GetDeviceStatus(LONG* sense, LONG* asc, LONG* ascq) {
        return Ask(&IKivDeviceControl::GetDeviceStatus, sense, asc, ascq);
    }
    HRESULT ExecCommand(ULONG size, const BYTE* command, LONG* sense, LONG* asc, LONG* ascq) {
        return Ask(&IKivDeviceControl::ExecCommand, size, command, sense, asc, ascq);
    }
    HRESULT ExecCommandIn(ULONG size, const BYTE* command, ULONG dataSize, BYTE** data, LONG* sense, LONG* asc,
                          LONG* ascq) {
        return Ask(&IKivDeviceControl::ExecCommandIn, size, command, dataSize, data, sense, asc, ascq);
    }
    HRESULT ExecCommandOut(ULONG size, const BYTE* command, ULONG dataSize, const BYTE* data, LONG* sense, LONG* asc,
                           LONG* ascq) {
        return Ask(&IKivDeviceControl::ExecCommandOut, size, command, dataSize, data, sense, asc, ascq);
    }

private:
    CTaskRecord<SKivDeviceInfo_> m_info;
    CTaskArray<BYTE> m_leafId;
    CBstr m_userName; // null when it has to be fetched
    EKivCharacterSet m_userNameSet = e_lCharSet_None;
};

/// The manager's view of one inserted medium.
class CTolvoMedium : public CPlayerFacade {
public:
    CTolvoMedium(IKivDeviceControl& owner, std::wstring deviceId);

    HRESULT GetMediumInfo(SKivMediumInfo_** info);
    HRESULT TestMediumReady(LONG* ready) {
        return ready ? Ask(&IKivDeviceControl::TestMediumReady, ready) : E_INVALIDARG;
    }

private:
    CTaskRecord<SKivMediumInfo_> m_info;
};
