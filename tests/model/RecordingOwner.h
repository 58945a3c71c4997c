/*
 * Stands in for a device so that a test can script its answers and see which operations reached
 * it. A test sets the public fields, runs the code under test and then takes the list of calls.
 * The ready tests answer from fields of their own and leave no trace; the other methods record
 * their name and return the common result. Four of those also fill their outputs, through Answer,
 * unless that result is a failure.
 */
#pragma once

#include "device/ProtocolInterfaces.h"
#include "platform/Bstr.h"
#include "platform/Bytes.h"
#include "platform/Failure.h"
#include "platform/TaskMemory.h"

/// In the place of the protocol wrapper: notes each call but the ready tests, and answers as it was told to.
class CRecordingOwner final : public IKivDeviceControl {
public:
    // Separate from result, so a device can pass the ready test and then fail the operation, or
    // the reverse.
    HRESULT readyResult = S_OK;
    LONG deviceReady = TRUE;
    LONG mediumReady = TRUE;
    HRESULT result = S_OK;
    Bytes leafId;
    std::wstring userName = L"Ann";

    /// The calls since the last time that this was asked.
    std::vector<std::string> TakeCalls() { return std::exchange(m_calls, {}); }

    // Writes the flag even when readyResult is a failure. It is not recorded, so the number of
    // polls does not disturb the expected list of calls.
    HRESULT TestDeviceReady(LPCWSTR, LONG* ready) override {
        *ready = deviceReady;
        return readyResult;
    }
    HRESULT TestMediumReady(LPCWSTR, LONG* ready) override {
        *ready = mediumReady;
        return readyResult;
    }
    HRESULT GetDeviceInfo(LPCWSTR deviceId, SKivDeviceInfo_** info) override {
        // The name is taken here and not inside the lambda, where __func__ would name the lambda's
        // own call operator and spoil the record.
        return Answer(__func__, [&] {
            *info = CTaskRecord<SKivDeviceInfo_>::Make({Text(deviceId), Text(L"name"), Text(L"friendly"),
                                                        Text(L"vendor"), Text(L"product"), Text(L"1.0"), 'E'})
                        .Release();
        });
    }
    HRESULT GetMediumInfo(LPCWSTR deviceId, SKivMediumInfo_** info) override {
        return Answer(__func__, [&] {
            *info = CTaskRecord<SKivMediumInfo_>::Make(
                        {Text(deviceId), Text(L"name"), Text(L"vendor"), Text(L"product"), Text(L"1.0"), 'E'})
                        .Release();
        });
    }
    HRESULT GetDeviceLeafId(LPCWSTR, ULONG* size, BYTE** data) override {
        // Sends a copy and hands its ownership to the caller, so leafId remains for the next call.
        return Answer(__func__, [&] { CTaskArray<BYTE>::CopyOf(leafId).ReleaseTo(size, data); });
    }
    // The caller receives a string that it has to free. The character set is the same at each
    // call, whatever userName holds.
    HRESULT GetDeviceUserName(LPCWSTR, BSTR* name, EKivCharacterSet* set) override {
        return Answer(__func__, [&] {
            *name = Text(userName);
            *set = e_lCharSet_SJIS;
        });
    }

    // From here on a method notes its name and returns result without touching its output
    // parameters, even on success. A test that reads such an output must have initialised it.
    HRESULT Initialize() override { return Called(__func__); }
    HRESULT GetDeviceList(ULONG, ULONG&, DeviceList&) override { return Called(__func__); }
    HRESULT SetDeviceUserName(LPCWSTR, LPCWSTR, EKivCharacterSet) override { return Called(__func__); }
    HRESULT GetDeviceTime(LPCWSTR, DATE*) override { return Called(__func__); }
    HRESULT SetDeviceTime(LPCWSTR, DATE) override { return Called(__func__); }
    HRESULT InsertMedium(LPCWSTR) override { return Called(__func__); }
    HRESULT EjectMedium(LPCWSTR) override { return Called(__func__); }
    HRESULT PowerOn(LPCWSTR) override { return Called(__func__); }
    HRESULT PowerOff(LPCWSTR) override { return Called(__func__); }
    HRESULT LockMediumRemoval(LPCWSTR) override { return Called(__func__); }
    HRESULT UnlockMediumRemoval(LPCWSTR) override { return Called(__func__); }
    HRESULT IsMediumRemovalLocked(LPCWSTR, LONG*) override { return Called(__func__); }
    HRESULT LockMediumAccess(LPCWSTR) override { return Called(__func__); }
    HRESULT UnlockMediumAccess(LPCWSTR) override { return Called(__func__); }
    HRESULT IsMediumAccessLocked(LPCWSTR, LONG*) override { return Called(__func__); }
    HRESULT ExecCommand(LPCWSTR, ULONG, const BYTE*, LONG*, LONG*, LONG*) override { return Called(__func__); }
    HRESULT ExecCommandIn(LPCWSTR, ULONG, const BYTE*, ULONG, BYTE**, LONG*, LONG*, LONG*) override {
        return Called(__func__);
    }
    HRESULT ExecCommandOut(LPCWSTR, ULONG, const BYTE*, ULONG, const BYTE*, LONG*, LONG*, LONG*) override {
        return Called(__func__);
    }
    HRESULT GetDeviceStatus(LPCWSTR, LONG*, LONG*, LONG*) override { return Called(__func__); }
    HRESULT IsMediumPresent(LPCWSTR, LONG*) override { return Called(__func__); }
    HRESULT GetMediumCapacity(LPCWSTR, LONGLONG*, LONGLONG*, LONGLONG*) override { return Called(__func__); }
    HRESULT StartErasingMedium(LPCWSTR, EKivEraseMethod, LONG*) override { return Called(__func__); }
    HRESULT StopErasingMedium(LPCWSTR, LONG) override { return Called(__func__); }
    HRESULT EndErasingMedium(LPCWSTR, LONG) override { return Called(__func__); }
    HRESULT GetErasingStatus(LPCWSTR, LONG, LONGLONG*, LONGLONG*) override { return Called(__func__); }
    HRESULT GetMediumId(LPCWSTR, ULONG*, BYTE**) override { return Called(__func__); }
    HRESULT GetMediumUserName(LPCWSTR, BSTR*) override { return Called(__func__); }
    HRESULT SetMediumUserName(LPCWSTR, LPCWSTR) override { return Called(__func__); }

private:
    // Gives up the string, so whatever receives it becomes responsible for freeing it.
    static BSTR Text(std::wstring_view text) { return CBstr(text).Release(); }

    // Notes the call before answering, so an operation told to fail is still found in the list.
    HRESULT Called(const char* operation) {
        m_calls.emplace_back(operation);
        return result;
    }

    // Records, then fills the outputs only if the scripted result is a success; a scripted failure
    // leaves them as the caller had them. With S_FALSE the outputs are filled and S_FALSE is
    // returned, so success codes other than S_OK come through.
    template <class Fill>
    HRESULT Answer(const char* operation, Fill fill) {
        if (FAILED(Called(operation))) {
            return result;
        }
        // Filling allocates and may throw. Guarded turns that into an HRESULT, which then takes
        // the place of the scripted success.
        const HRESULT filled = Guarded(fill);
        return FAILED(filled) ? filled : result;
    }

    // Names in order of arrival, repeats included. TakeCalls empties the list, so each check sees
    // only what came after the previous one.
    std::vector<std::string> m_calls;
};
