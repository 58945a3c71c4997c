#include "device/DevicePropertyCheck.h"

#include "device/scsi/VendorCommand.h"
#include "foundation/Trace.h"
#include "platform/TaskMemory.h"

namespace {

constexpr SField<BYTE> kAnswerLength{7};

namespace row {
constexpr SField<FourCC> kKeyFrames{20};
constexpr SField<FourCC> kTrackSortKind{48};
constexpr SField<FourCC> kGroupSortKinds{52};
} // namespace row

namespace request {
constexpr std::size_t kSize = 256;
constexpr SField<WORD> kTreeNumber{0};
constexpr SField<WORD> kTreeType{2};
constexpr SField<WORD> kDepth{16};
constexpr SField<FourCC> kNameFrame{80};
constexpr SField<BYTE> kNameEncoding{85};
constexpr SBytesField kName{86, 122};
constexpr SField<FourCC> kFrames{208};
} // namespace request

void CheckFrames(const SRequestedBrowseFlow& flow) {
    constexpr std::size_t kCheckedFrames = 10;
    const auto frames = std::span(flow.frames).first(kCheckedFrames);
    bool ended = false;
    bool hasTitle = false;
    for (const FourCC frame : frames) {
        ended = ended || frame == 0;
        hasTitle = hasTitle || frame == "TIT2"_4cc;
        if (frame != 0) {
            Require(!ended, E_FAIL, "Invalid FrameID 1.");
            Require(hasTitle, E_FAIL, "Invalid FrameID 2.");
            Require(frame == "TIT2"_4cc || frame == "PICP"_4cc || frame == "PIC0"_4cc || frame == "XSOT"_4cc, E_FAIL,
                    "Invalid FrameID 3.");
        }
    }
    Require(hasTitle, E_FAIL, "Invalid FrameID 4.");
    const bool sortsGroups =
        std::ranges::any_of(flow.layout.groupSortKinds, [](FourCC kind) { return HIBYTE(HIWORD(kind)) != 0; });
    Require(!sortsGroups || std::ranges::count(frames, "XSOT"_4cc) != 0, E_FAIL, "Invalid FrameID 5.");
}

SRequestedBrowseFlow ReadRequest(ByteView entry) {
    constexpr WORD kBrowseFlow = 3;
    constexpr BYTE kBigEndianUtf16 = 2;
    const CByteReader reader(entry);
    SRequestedBrowseFlow flow{DecodeUtf16(reader.Get(request::kName)), reader.Get(request::kDepth),
                              STreeLayout::Read(entry)};
    for (std::size_t i = 0; i < flow.frames.size(); ++i) {
        flow.frames[i] = reader.Get(request::kFrames[i]);
    }
    Require(reader.Get(request::kTreeType) == kBrowseFlow, E_FAIL, "Invalid Tree Type.");
    Require(reader.Get(request::kTreeNumber) == 0, E_FAIL, "Invalid Tree No.");
    Require(reader.Get(request::kNameFrame) == "TIT2"_4cc, E_FAIL, "Invalid TreeName Type.");
    Require(reader.Get(request::kNameEncoding) == kBigEndianUtf16, E_FAIL, "Invalid TreeName Code.");
    Require(!flow.title.empty(), E_FAIL, "Invalid TreeName.");
    CheckFrames(flow);
    return flow;
}

} // namespace

STreeLayout STreeLayout::Read(ByteView bytes) {
    const CByteReader reader(bytes);
    STreeLayout layout{.trackSortKind = reader.Get(row::kTrackSortKind)};
    for (std::size_t level = 0; level < kLevels; ++level) {
        layout.keyFrames[level] = reader.Get(row::kKeyFrames[level]);
        layout.groupSortKinds[level] = reader.Get(row::kGroupSortKinds[level]);
    }
    return layout;
}

void STreeLayout::Write(ByteSpan bytes) const {
    const CByteWriter writer(bytes);
    writer.Set(row::kTrackSortKind, trackSortKind);
    for (std::size_t level = 0; level < kLevels; ++level) {
        writer.Set(row::kKeyFrames[level], keyFrames[level]);
        writer.Set(row::kGroupSortKinds[level], groupSortKinds[level]);
    }
}

Bytes QueryPlayer(IKivDeviceControl& control, const std::wstring& deviceId, ByteView command, ULONG answerSize) {
    CTaskArray<BYTE> answer;
    LONG sense = 0;
    Check(control.ExecCommandIn(deviceId.c_str(), static_cast<ULONG>(command.size()), command.data(), answerSize,
                                answer.Put(answerSize), &sense, &sense, &sense));
    Require(answer.data(), E_OUTOFMEMORY);
    return {answer.begin(), answer.end()};
}

Bytes CDevicePropertyCheck::GetDeviceCommonCapability(std::string_view name) const {
    const CFunctionLog scope(Untraced("CDevicePropertyCheck::GetDeviceCommonCapability"));
    Require(name.size() == CVendorCommandBlock::kNameLength, E_INVALIDARG);
    const CVendorCommandBlock command(name);
    Bytes answer(command.GetResponseLength());
    const HRESULT asked = Guarded(
        [&] { answer = QueryPlayer(m_control, m_deviceId, command.GetCommandBlock(), command.GetResponseLength()); });
    if (FAILED(asked)) {
        Require(SUCCEEDED(ReadResponseDataFile(name, answer)), asked);
        AppendLogText("ExecCommandIn(Device Property Check %s) ReadResponseDataFile succeeded.", name);
    }
    return answer;
}

bool CDevPropVozizoFileSw::GetVozizoFileSw() const {
    constexpr SField<BYTE> kKeepsLog{15};
    const Bytes answer = GetDeviceCommonCapability("R_GTCLG");
    Require(CByteReader(answer).Get(kAnswerLength) == answer.size(), E_FAIL);
    return CByteReader(answer).Get(kKeepsLog) == 1;
}

std::vector<SRequestedBrowseFlow> CDevPropExtendedPlaylist::GetRequestedBrowseFlows() const {
    constexpr std::size_t kUnit = 16;
    constexpr SField<WORD> kRequestCount{8};
    const CFunctionLog scope(Untraced("CDevPropExtendedPlaylist::GetRequestedBrowseFlows"));
    const Bytes answer = GetDeviceCommonCapability("BFL_REQ");
    const CByteReader reader(answer);
    Require(reader.Get(kAnswerLength) * kUnit == answer.size(), E_FAIL, "Invalid responded data size");
    std::vector<SRequestedBrowseFlow> flows;
    for (CByteReader entries(reader.Get({kUnit, reader.Get(kRequestCount) * request::kSize}));
         entries.Remaining() != 0;) {
        flows.push_back(ReadRequest(entries.ReadBytes(request::kSize)));
    }
    return flows;
}
