#include "engine/player/Player.h"

#include "device/DevicePropertyCheck.h"
#include "device/scsi/ExecScsi.h"
#include "device/scsi/VendorCommand.h"
#include "foundation/Trace.h"
#include "platform/Text.h"

namespace {

constexpr std::array<BYTE, 12> kInquiryCommand{0x12, 0, 0, 0, SInquiry::kLength};

// In the answer to "DEVINFO".
constexpr SBytesField kInfoTexts[] = {{16, 8}, {24, 16}, {40, 4}, {44, 4}, {48, 4}, {52, 16}};
constexpr std::size_t kTextWithoutBlanks = 4;
constexpr SBytesField kInfoBlock{96, 32};

CDeviceInfo ParseDeviceInfo(const CByteReader& answer) {
    CDeviceInfo info;
    if (answer.Has(kInfoBlock.offset, kInfoBlock.size)) {
        for (std::size_t i = 0; i < info.texts.size(); ++i) {
            const std::string_view text = AsText(answer.Get(kInfoTexts[i]));
            info.texts[i] = text.substr(0, text.find('\0'));
        }
        std::erase(info.texts[kTextWithoutBlanks], ' ');
        Append(info.block, answer.Get(kInfoBlock));
    }
    return info;
}

} // namespace

void CPlayer::Initialize(std::wstring_view deviceId, IKivProtocolWrapper& protocol) {
    m_deviceId = deviceId;
    m_pclProtocol = &protocol;
    TraceLine(R"(DeviceID = "%s")", m_deviceId);
    InitDriveInfo();
    InitCapabilities();
    InitDeviceInfo();
    TraceLine("DriverLetter: %c", m_drive.Letter());
    TraceLine("CacheControl: %d", -1);
}

IKivProtocolWrapper& CPlayer::Protocol() const {
    Require(m_pclProtocol, E_KIV_NOTINITIALIZED);
    return *m_pclProtocol;
}

CTaskRecord<SKivDeviceInfo_> CPlayer::QueryDeviceInfo() const {
    CTaskRecord<SKivDeviceInfo_> info;
    Check(Protocol().GetDeviceInfo(DeviceId(), info.Put()));
    Require(info, E_POINTER);
    return info;
}

SMediumCapacity CPlayer::QueryMediumCapacity() const {
    SMediumCapacity capacity;
    Check(Protocol().GetMediumCapacity(DeviceId(), &capacity.used, &capacity.free, &capacity.total));
    return capacity;
}

void CPlayer::InitDriveInfo() {
    const std::wstring letter(1, static_cast<wchar_t>(QueryDeviceInfo()->m_cDriveLetter));
    m_drive = {ToUpperAscii(letter).front() - L'A'};
    m_ulClusterSize = QueryClusterSize(m_drive.Root()).value_or(kNominalClusterSize);
}

void CPlayer::InitCapabilities() {
    const Bytes inquiry = QueryPlayer(Protocol(), m_deviceId, kInquiryCommand, SInquiry::kLength);
    const ByteView own = CByteReader(inquiry).Get(SInquiry::kCapabilities);
    std::array<BYTE, SInquiry::kCapabilities.size> extension{};
    if (FAILED(m_settings.GetDeviceCapabilityExtension(extension))) {
        extension = {};
    }
    m_capabilities = 0;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        m_capabilities = m_capabilities << 8 | own[i] | extension[i];
    }
}

void CPlayer::InitDeviceInfo() {
    // A player that does not answer leaves the texts empty, and the step succeeds all the same.
    const HRESULT result = S_OK;
    const CFunctionLog scope("CkoDeviceFormatTolvo::CDeviceInfo::Init", &result);
    Guarded([&] {
        const CVendorCommandBlock command = InitDevInfo();
        const Bytes answer =
            QueryPlayer(Protocol(), m_deviceId, command.GetCommandBlock(), command.GetResponseLength());
        m_deviceInfo = ParseDeviceInfo(CByteReader(answer));
    });
}
