#include "device/ProtocolWrapper.h"

#include "platform/Bstr.h"
#include "platform/TaskMemory.h"

namespace {

constexpr BYTE kHasClock = 0x20;
constexpr std::size_t kMediumIdSize = 4;

HRESULT NotSupported(const char* method) {
    const CFunctionLog trace(method);
    return E_KIV_NOTSUPPORTED;
}

HRESULT NeverLocked(const char* method, const char* line, LONG* locked) {
    return Traced(method, [&] {
        Require(locked, E_INVALIDARG);
        *locked = FALSE;
        TraceLine(line, "false");
    });
}

/// Up to the field's first zero byte.
BSTR NewText(const std::string& field) {
    return CBstr(ToWide(field.substr(0, field.find('\0')))).Release();
}

/// With the fields that the device record and the medium record share.
template <class Info>
CTaskRecord<Info> MakeInfo(LPCWSTR deviceId, SDrive drive, const SInquiry& inquiry) {
    auto info = CTaskRecord<Info>::Make();
    info->m_bstrDeviceId = CBstr(deviceId).Release();
    info->m_bstrVendorName = NewText(inquiry.vendor);
    info->m_bstrProductName = NewText(inquiry.product);
    info->m_bstrFirmwareVersion = NewText(inquiry.revision);
    info->m_cDriveLetter = drive.Letter();
    return info;
}

} // namespace

HRESULT CTolvoProtocolWrapper::GetDeviceInfo(LPCWSTR deviceId, SKivDeviceInfo_** deviceInfo) {
    return OnDevice("CTolvoProtocolWrapper::GetDeviceInfo", deviceId, Clear(deviceInfo), [&](SDriveRecord& record) {
        TraceLine(R"(bstrDeviceId = "%s")", deviceId);
        const SInquiry& inquiry = record.control->GetInquiryInfo();
        auto info = MakeInfo<SKivDeviceInfo_>(deviceId, record.drive, inquiry);
        info->m_bstrDeviceName = NewText(inquiry.vendorSpecific);
        info->m_bstrDeviceFriendlyName = NewText(Format("QUBRA Audio Device(%c:)", record.drive.Letter()));
        info->m_eDevice = e_lDevice_Tolvo;
        info->m_eDeviceInterface = e_lDeviceInterface_USB;
        info->m_eAuthentication = e_lAuth_Bilateral;
        info->m_eDeviceClock =
            (inquiry.capability & kHasClock) != 0 ? e_lDeviceClock_InternetClock : e_lDeviceClock_None;
        *deviceInfo = info.Release();
    });
}

HRESULT CTolvoProtocolWrapper::GetMediumInfo(LPCWSTR deviceId, SKivMediumInfo_** mediumInfo) {
    return OnDevice("CTolvoProtocolWrapper::GetMediumInfo", deviceId, Clear(mediumInfo), [&](SDriveRecord& record) {
        const SInquiry& inquiry = record.control->GetInquiryInfo();
        auto info = MakeInfo<SKivMediumInfo_>(deviceId, record.drive, inquiry);
        info->m_bstrMediumName = NewText(inquiry.vendorSpecific);
        info->m_eMedium = e_lMedium_HD;
        info->m_eMediumFormat = e_lMediumFormat_FAT32;
        info->m_bWriteProtect = record.control->IsWriteProtected();
        info->m_bFormatLegal = TRUE;
        *mediumInfo = info.Release();
    });
}

HRESULT CTolvoProtocolWrapper::GetMediumCapacity(LPCWSTR deviceId, LONGLONG* usedSize, LONGLONG* freeSize,
                                                 LONGLONG* totalSize) {
    return Traced("CTolvoProtocolWrapper::GetMediumCapacity", [&] {
        const auto arguments = Clear(usedSize, freeSize, totalSize);
        Require(deviceId && arguments.AreValid(), E_POINTER);
        arguments.ClearOutputs();
        const CKivAutoLock lock(m_apiLock);
        const SMediumCapacity capacity = CTolvoDeviceControl::GetMediumCapacity(FindDriveByDeviceId(deviceId).drive);
        *usedSize = capacity.used;
        *freeSize = capacity.free;
        *totalSize = capacity.total;
    });
}

HRESULT CTolvoProtocolWrapper::GetDeviceLeafId(LPCWSTR, ULONG* size, BYTE** leafId) {
    return Traced("CTolvoProtocolWrapper::GetDeviceLeafId", [&] {
        const auto arguments = Clear(size, leafId);
        if (!arguments.AreValid()) {
            return E_INVALIDARG;
        }
        arguments.ClearOutputs();
        return E_KIV_NOTSUPPORTED;
    });
}

HRESULT CTolvoProtocolWrapper::GetMediumId(LPCWSTR deviceId, ULONG* size, BYTE** mediumId) {
    return OnDevice("CTolvoProtocolWrapper::GetMediumId", deviceId, Clear(size, mediumId), [&](SDriveRecord& record) {
        CTaskArray<BYTE>::CopyOf(AsBytes(record.control->GetInquiryInfo().vendorSpecific).first(kMediumIdSize))
            .ReleaseTo(size, mediumId);
    });
}

HRESULT CTolvoProtocolWrapper::TestDeviceReady(LPCWSTR deviceId, LONG* ready) {
    return OnDevice("CTolvoProtocolWrapper::TestDeviceReady", deviceId, Clear(ready),
                    [&](SDriveRecord& record) { *ready = record.control->TestDeviceReady(); });
}

HRESULT CTolvoProtocolWrapper::TestMediumReady(LPCWSTR deviceId, LONG* ready) {
    return Traced("CTolvoProtocolWrapper::TestMediumReady", [&] { return TestDeviceReady(deviceId, ready); });
}

HRESULT CTolvoProtocolWrapper::IsMediumPresent(LPCWSTR deviceId, LONG* present) {
    return OnDevice("CTolvoProtocolWrapper::IsMediumPresent", deviceId, Clear(present),
                    [&](SDriveRecord& record) { *present = record.control->IsTargetConfirmed(); });
}

HRESULT CTolvoProtocolWrapper::IsMediumRemovalLocked(LPCWSTR, LONG* locked) {
    return NeverLocked("CTolvoProtocolWrapper::IsMediumRemovalLocked", "RemovalLocked = %s", locked);
}

HRESULT CTolvoProtocolWrapper::IsMediumAccessLocked(LPCWSTR, LONG* locked) {
    return NeverLocked("CTolvoProtocolWrapper::IsMediumAccessLocked", "AccessLocked = %s", locked);
}

HRESULT CTolvoProtocolWrapper::LockMediumAccess(LPCWSTR deviceId) {
    return OnDevice("CTolvoProtocolWrapper::LockMediumAccess", deviceId, true, [](SDriveRecord&) {});
}

HRESULT CTolvoProtocolWrapper::UnlockMediumAccess(LPCWSTR deviceId) {
    return OnDevice("CTolvoProtocolWrapper::UnlockMediumAccess", deviceId, true, [](SDriveRecord&) {});
}

HRESULT CTolvoProtocolWrapper::ExecCommand(LPCWSTR deviceId, ULONG commandSize, const BYTE* command, LONG* sense,
                                           LONG* asc, LONG* ascq) {
    return OnDevice("CTolvoProtocolWrapper::ExecCommand", deviceId,
                    commandSize != 0 && command && Clear(sense, asc, ascq), [&](SDriveRecord& record) {
                        ScsiStatus status = 0;
                        const HRESULT result = record.control->ExecCommand({command, commandSize}, status);
                        SplitStatus(status, *sense, *asc, *ascq);
                        return result;
                    });
}

HRESULT CTolvoProtocolWrapper::ExecCommandIn(LPCWSTR deviceId, ULONG commandSize, const BYTE* command, ULONG dataSize,
                                             BYTE** data, LONG* sense, LONG* asc, LONG* ascq) {
    return OnDevice(
        "CTolvoProtocolWrapper::ExecCommandIn", deviceId,
        commandSize != 0 && command && dataSize != 0 && data && Clear(sense, asc, ascq), [&](SDriveRecord& record) {
            // The block is the caller's also when the command fails.
            *data = CTaskArray<BYTE>(dataSize).Release();
            ScsiStatus status = 0;
            const HRESULT result = record.control->ExecCommandIn({command, commandSize}, {*data, dataSize}, status);
            SplitStatus(status, *sense, *asc, *ascq);
            return result;
        });
}

HRESULT CTolvoProtocolWrapper::ExecCommandOut(LPCWSTR deviceId, ULONG commandSize, const BYTE* command, ULONG dataSize,
                                              const BYTE* data, LONG* sense, LONG* asc, LONG* ascq) {
    return OnDevice(
        "CTolvoProtocolWrapper::ExecCommandOut", deviceId,
        commandSize != 0 && command && dataSize != 0 && data && Clear(sense, asc, ascq), [&](SDriveRecord& record) {
            ScsiStatus status = 0;
            const HRESULT result = record.control->ExecCommandOut({command, commandSize}, {data, dataSize}, status);
            SplitStatus(status, *sense, *asc, *ascq);
            return result;
        });
}

HRESULT CTolvoProtocolWrapper::GetDeviceStatus(LPCWSTR deviceId, LONG* sense, LONG* asc, LONG* ascq) {
    return OnDevice("CTolvoProtocolWrapper::GetDeviceStatus", deviceId, Clear(sense, asc, ascq),
                    [&](SDriveRecord& record) { SplitStatus(record.control->GetLastStatus(), *sense, *asc, *ascq); });
}

HRESULT CTolvoProtocolWrapper::StartErasingMedium(LPCWSTR deviceId, EKivEraseMethod eraseMethod,
                                                  LONG* operationHandle) {
    return Traced("CTolvoProtocolWrapper::StartErasingMedium", [&] {
        Require(deviceId && operationHandle, E_POINTER);
        *operationHandle = 0;
        Require(eraseMethod == e_lErase_Full || eraseMethod == e_lErase_Audio_Dir, E_KIV_NOTSUPPORTED);
        const CKivAutoLock lock(m_apiLock);
        SDriveRecord& record = Logged([&]() -> SDriveRecord& { return FindDriveByDeviceId(deviceId); },
                                      R"(Error: GetDeviceAccessor("%s"))", deviceId);
        *operationHandle =
            eraseMethod == e_lErase_Full ? record.files.StartQuickFmt() : record.files.StartQuickFmtAudioDir();
    });
}

HRESULT CTolvoProtocolWrapper::StopErasingMedium(LPCWSTR deviceId, LONG operationHandle) {
    return OnDrive("CTolvoProtocolWrapper::StopErasingMedium", deviceId, true,
                   [&](SDriveRecord& record) { record.files.StopErasingMedium(operationHandle); });
}

HRESULT CTolvoProtocolWrapper::EndErasingMedium(LPCWSTR deviceId, LONG operationHandle) {
    return OnDrive("CTolvoProtocolWrapper::EndErasingMedium", deviceId, true,
                   [&](SDriveRecord& record) { record.files.EndErasingMedium(operationHandle); });
}

HRESULT CTolvoProtocolWrapper::GetErasingStatus(LPCWSTR deviceId, LONG operationHandle, LONGLONG* currentSize,
                                                LONGLONG* totalSize) {
    return OnDrive(
        "CTolvoProtocolWrapper::GetErasingStatus", deviceId, Clear(currentSize, totalSize),
        [&](SDriveRecord& record) { return record.files.GetErasingStatus(operationHandle, *currentSize, *totalSize); });
}

HRESULT CTolvoProtocolWrapper::GetDeviceTime(LPCWSTR, DATE* time) {
    if (time) {
        *time = 0;
    }
    return NotSupported("CTolvoProtocolWrapper::GetDeviceTime");
}

HRESULT CTolvoProtocolWrapper::SetDeviceTime(LPCWSTR, DATE) {
    return NotSupported("CTolvoProtocolWrapper::SetDeviceTime");
}

HRESULT CTolvoProtocolWrapper::GetDeviceUserName(LPCWSTR, BSTR*, EKivCharacterSet*) {
    return NotSupported("CTolvoProtocolWrapper::GetDeviceUserName");
}

HRESULT CTolvoProtocolWrapper::SetDeviceUserName(LPCWSTR, LPCWSTR, EKivCharacterSet) {
    return NotSupported("CTolvoProtocolWrapper::SetDeviceUserName");
}

HRESULT CTolvoProtocolWrapper::GetMediumUserName(LPCWSTR, BSTR*) {
    return NotSupported("CTolvoProtocolWrapper::GetMediumUserName");
}

HRESULT CTolvoProtocolWrapper::SetMediumUserName(LPCWSTR, LPCWSTR) {
    return NotSupported("CTolvoProtocolWrapper::SetMediumUserName");
}

HRESULT CTolvoProtocolWrapper::InsertMedium(LPCWSTR) {
    return NotSupported("CTolvoProtocolWrapper::InsertMedium");
}

HRESULT CTolvoProtocolWrapper::EjectMedium(LPCWSTR) {
    return NotSupported("CTolvoProtocolWrapper::EjectMedium");
}

HRESULT CTolvoProtocolWrapper::PowerOn(LPCWSTR) {
    return NotSupported("CTolvoProtocolWrapper::PowerOn");
}

HRESULT CTolvoProtocolWrapper::PowerOff(LPCWSTR) {
    return NotSupported("CTolvoProtocolWrapper::PowerOff");
}

HRESULT CTolvoProtocolWrapper::LockMediumRemoval(LPCWSTR) {
    return NotSupported("CTolvoProtocolWrapper::LockMediumRemoval");
}

HRESULT CTolvoProtocolWrapper::UnlockMediumRemoval(LPCWSTR) {
    return NotSupported("CTolvoProtocolWrapper::UnlockMediumRemoval");
}
