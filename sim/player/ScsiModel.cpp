#include "sim/player/ScsiModel.h"

#include "platform/Format.h"

#include <winioctl.h>

#include <ntddscsi.h>

#include <cstring>

namespace sim {
namespace {

constexpr BYTE kGood = 0x00;
constexpr BYTE kCheckCondition = 0x02;
constexpr BYTE kBusy = 0x08;
constexpr BYTE kTopBit = 0x80;
constexpr SField<BYTE> kVendorAnswerLength{7};

std::string NameOf(ByteView block) {
    constexpr BYTE kVendorOperation = 0xFB;
    constexpr SBytesField kVendorName{3, 7};
    constexpr std::pair<BYTE, const char*> kNames[] = {
        {0x00, kTestUnitReady}, {0x12, kInquiry}, {0x5A, kModeSense}, {0xA4, kModelQuery}};
    for (const auto& [operation, name] : kNames) {
        if (block.front() == operation) {
            return name;
        }
    }
    const CByteReader reader(block);
    return block.front() == kVendorOperation && reader.Has(kVendorName.offset, kVendorName.size)
               ? std::string(AsText(reader.Get(kVendorName)))
               : Format("0x%02X", block.front());
}

/// `size` zeros but for one byte.
Bytes AnswerWith(std::size_t size, SField<BYTE> field, BYTE value) {
    Bytes answer(size);
    CByteWriter(answer).Set(field, value);
    return answer;
}

Bytes InquiryAnswer(const SPlayerOptions& options) {
    constexpr std::size_t kSize = 56;
    constexpr SField<BYTE> kRemovable{1};
    constexpr SBytesField kVendorProductRevision{8, 28};
    constexpr SBytesField kIdentification{36, 8};
    constexpr SField<DWORD> kCapabilitiesAndPadding{44};
    Bytes answer = AnswerWith(kSize, kRemovable, kTopBit);
    const CByteWriter writer(answer);
    writer.Set(kVendorProductRevision, AsBytes("VELMO   TOLVO SIMULATOR 1.00"));
    writer.Set(kIdentification, AsBytes(options.identification));
    writer.Set(kCapabilitiesAndPadding, (options.hosts | options.capabilities) << 8);
    return answer;
}

Bytes ModeSenseAnswer(bool writeProtected) {
    constexpr std::size_t kSize = 8;
    constexpr SField<BYTE> kDeviceSpecific{3};
    return AnswerWith(kSize, kDeviceSpecific, writeProtected ? kTopBit : 0);
}

Bytes DeviceInfoAnswer() {
    constexpr BYTE kSize = 128;
    constexpr SBytesField kTexts{16, 52}; // of 8, 16, 4, 4, 4 and 16 characters
    Bytes answer = AnswerWith(kSize, kVendorAnswerLength, kSize);
    CByteWriter(answer).Set(kTexts, AsBytes("VELMO   TOLVO SIMULATOR 1.000100E U 0123456789ABCDEF"));
    return answer;
}

Bytes ChangeLogAnswer(bool keepsChangeLog) {
    constexpr BYTE kSize = 16;
    constexpr SField<BYTE> kKeepsLog{15};
    Bytes answer = AnswerWith(kSize, kVendorAnswerLength, kSize);
    CByteWriter(answer).Set(kKeepsLog, keepsChangeLog);
    return answer;
}

void WriteRequest(const CByteWriter& entry, const SBrowseFlow& flow) {
    constexpr SField<WORD> kTreeType{2};
    constexpr SField<WORD> kDepth{16};
    constexpr SField<FourCC> kKeyFrames{20};
    constexpr SField<FourCC> kTrackSortKind{48};
    constexpr SField<FourCC> kGroupSortKinds{52};
    constexpr SField<FourCC> kNameFrame{80};
    constexpr SField<BYTE> kNameEncoding{85};
    constexpr SBytesField kName{86, 122};
    constexpr SField<FourCC> kFrames{208};
    constexpr WORD kBrowseFlow = 3;
    constexpr BYTE kBigEndianUtf16 = 2;
    const auto setAll = [&](SField<FourCC> first, const std::vector<FourCC>& codes) {
        for (std::size_t i = 0; i < codes.size(); ++i) {
            entry.Set(first[i], codes[i]);
        }
    };
    entry.Set(kTreeType, kBrowseFlow);
    entry.Set(kDepth, static_cast<WORD>(flow.keyFrames.size()));
    setAll(kKeyFrames, flow.keyFrames);
    entry.Set(kTrackSortKind, flow.trackSortKind);
    setAll(kGroupSortKinds, flow.groupSortKinds);
    entry.Set(kNameFrame, "TIT2"_4cc);
    entry.Set(kNameEncoding, kBigEndianUtf16);
    entry.Set(kName, EncodeUtf16(flow.title));
    setAll(kFrames, flow.frames);
}

/// In the fixed format.
Bytes SenseData(DWORD sense) {
    constexpr std::size_t kSize = 18;
    constexpr SField<BYTE> kResponseCode{0};
    constexpr SField<BYTE> kKey{2};
    constexpr SField<WORD> kCodes{12};
    constexpr BYTE kCurrentError = 0x70;
    Bytes data = AnswerWith(kSize, kResponseCode, kCurrentError);
    CByteWriter(data).Set(kKey, LOBYTE(HIWORD(sense)));
    CByteWriter(data).Set(kCodes, LOWORD(sense));
    return data;
}

/// Answers how many bytes fitted.
ULONG Fill(ByteSpan target, ByteView source) {
    const std::size_t size = std::min(target.size(), source.size());
    std::copy_n(source.begin(), size, target.begin());
    return static_cast<ULONG>(size);
}

/// Like the driver, refuses an area that lies outside the request or on its header.
template <class Header>
ByteSpan AreaOf(ByteSpan request, std::size_t offset, std::size_t size) {
    Require(offset >= sizeof(Header), E_INVALIDARG);
    return CByteWriter(request).At({offset, size});
}

ByteSpan DataOf(const SCSI_PASS_THROUGH& header, ByteSpan request) {
    return AreaOf<SCSI_PASS_THROUGH>(request, header.DataBufferOffset, header.DataTransferLength);
}

ByteSpan DataOf(const SCSI_PASS_THROUGH_DIRECT& header, ByteSpan) {
    return {static_cast<BYTE*>(header.DataBuffer), header.DataTransferLength};
}

} // namespace

Bytes BrowseFlowAnswer(const std::vector<SBrowseFlow>& flows) {
    constexpr std::size_t kUnit = 16;
    constexpr BYTE kUnits = 255;
    constexpr std::size_t kEntrySize = 256;
    constexpr SField<WORD> kEntryCount{8};
    Bytes answer = AnswerWith(kUnits * kUnit, kVendorAnswerLength, kUnits);
    const CByteWriter writer(answer);
    writer.Set(kEntryCount, static_cast<WORD>(flows.size()));
    for (std::size_t i = 0; i < flows.size(); ++i) {
        WriteRequest(CByteWriter(writer.At({kUnit + i * kEntrySize, kEntrySize})), flows[i]);
    }
    return answer;
}

CScsiModel::CScsiModel(const SPlayerOptions& options)
    : m_replies{{kInquiry, {InquiryAnswer(options)}},
                {kTestUnitReady, {}},
                {kModeSense, {ModeSenseAnswer(options.writeProtected)}},
                {"DEVINFO", {DeviceInfoAnswer()}},
                {"R_GTCLG", {ChangeLogAnswer(options.keepsChangeLog)}},
                {"BFL_REQ", {BrowseFlowAnswer(options.browseFlows)}},
                {kLockVolume, {}},
                {kDismountVolume, {}},
                {kUnlockVolume, {}}} {
    SetMode(options.mode);
}

void CScsiModel::Answer(const std::string& command, SReply reply) {
    const std::scoped_lock lock(m_lock);
    m_replies[command] = std::move(reply);
}

void CScsiModel::AnswerNext(const std::string& command, const SReply& reply, std::size_t times) {
    const std::scoped_lock lock(m_lock);
    std::deque<SReply>& queue = m_nextReplies[command];
    queue.insert(queue.end(), times, reply);
}

void CScsiModel::SetMode(EMode mode) {
    constexpr std::size_t kSize = 0x404;
    constexpr SField<BYTE> kModel{12};
    Answer(kModelQuery, {AnswerWith(kSize, kModel, mode == EMode::Grouping ? kTopBit : 0)});
}

std::vector<SCommand> CScsiModel::Commands() const {
    const std::scoped_lock lock(m_lock);
    return m_commands;
}

std::vector<std::string> CScsiModel::CommandNames() const {
    std::vector<std::string> names;
    std::ranges::transform(Commands(), std::back_inserter(names), &SCommand::name);
    return names;
}

void CScsiModel::ForgetCommands() {
    const std::scoped_lock lock(m_lock);
    m_commands.clear();
}

DWORD CScsiModel::Control(DWORD code, ByteView input, ByteSpan output) {
    const auto controlVolume = [&](const char* name) -> DWORD {
        return Execute({name}).sense == 0 ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    };
    switch (code) {
    case IOCTL_SCSI_PASS_THROUGH:
        return PassThrough<SCSI_PASS_THROUGH>(input, output);
    case IOCTL_SCSI_PASS_THROUGH_DIRECT:
        return PassThrough<SCSI_PASS_THROUGH_DIRECT>(input, output);
    case FSCTL_LOCK_VOLUME:
        return controlVolume(kLockVolume);
    case FSCTL_DISMOUNT_VOLUME:
        return controlVolume(kDismountVolume);
    case FSCTL_UNLOCK_VOLUME:
        return controlVolume(kUnlockVolume);
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

template <class Header>
DWORD CScsiModel::PassThrough(ByteView input, ByteSpan output) {
    const HRESULT result = Guarded([&] {
        Header header{};
        std::memcpy(&header, CByteReader(input).ReadBytes(sizeof(header)).data(), sizeof(header));
        Require(header.Length == sizeof(header), E_INVALIDARG);
        Require(header.CdbLength != 0 && header.CdbLength <= sizeof(header.Cdb), E_INVALIDARG);
        std::memmove(output.data(), input.data(), std::min(input.size(), output.size()));
        const ByteSpan sense = AreaOf<Header>(output, header.SenseInfoOffset, header.SenseInfoLength);
        const ByteSpan data = DataOf(header, output);
        const ByteView block(header.Cdb, header.CdbLength);

        const SReply reply =
            Execute({NameOf(block), Bytes(block.begin(), block.end()), header.DataIn, header.DataTransferLength,
                     header.DataIn == SCSI_IOCTL_DATA_OUT ? Bytes(data.begin(), data.end()) : Bytes()});
        if (header.DataIn == SCSI_IOCTL_DATA_IN) {
            header.DataTransferLength = Fill(data, reply.data);
        }
        header.ScsiStatus = reply.busy ? kBusy : kGood;
        header.SenseInfoLength = 0;
        if (reply.sense != 0) {
            header.ScsiStatus = kCheckCondition;
            header.SenseInfoLength = static_cast<UCHAR>(Fill(sense, SenseData(reply.sense)));
        }
        std::memcpy(output.data(), &header, sizeof(header));
    });
    return SUCCEEDED(result) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

SReply CScsiModel::Execute(SCommand command) {
    const std::scoped_lock lock(m_lock);
    const std::string& name = m_commands.emplace_back(std::move(command)).name;
    if (std::deque<SReply>& queue = m_nextReplies[name]; !queue.empty()) {
        SReply reply = std::move(queue.front());
        queue.pop_front();
        return reply;
    }
    const auto known = m_replies.find(name);
    return known == m_replies.end() ? SReply{.sense = kUnknownCommand} : known->second;
}

} // namespace sim
