// What works on the tag frames directly.
#include "tva/facade/QadTvaFile.h"

#include "platform/Text.h"
#include "tva/property/FrameValues.h"

using namespace Tpd::TVA;

namespace {

struct SStandardFrame {
    FourCC id;
    std::optional<std::wstring_view> description;
};

constexpr FourCC kTitleFrame = "TIT2"_4cc;
constexpr SStandardFrame kStandardFrames[] = {
    {kTitleFrame},
    {"TPE1"_4cc},
    {"TALB"_4cc},
    {"TCON"_4cc},
    {"TXXX"_4cc, L"TVR_TPE1S"},
    {"TXXX"_4cc, L"TVR_TRACK"},
    {"TYER"_4cc},
    {"GEOB"_4cc, L"TVR_FTHBL#"},
};
constexpr std::size_t kMaxStandardTextLength = 255;

/// A file's tag part, locked for one scope.
class CLockedTagPart {
public:
    explicit CLockedTagPart(CTvaFile& file) : m_file(file), m_part(file.LockMetadataPart()) {}
    CLockedTagPart(const CLockedTagPart&) = delete;
    CLockedTagPart& operator=(const CLockedTagPart&) = delete;
    ~CLockedTagPart() { m_file.UnlockMetadataPart(); }

    CTvaFileMetadataPart& operator*() const { return m_part; }
    CTvaFileMetadataPart* operator->() const { return &m_part; }

private:
    CTvaFile& m_file;
    CTvaFileMetadataPart& m_part;
};

/// A text that cannot be decoded stays as it is.
void CutLongText(CTvaTagFrame& frame) {
    if (auto* textFrame = frame.As<CTvaTagFrame_T>()) {
        Guarded([&] {
            if (const std::wstring text = textFrame->GetText(); text.size() > kMaxStandardTextLength) {
                textFrame->SetText(CutToLength(text, kMaxStandardTextLength));
            }
        });
    }
}

void ArrangeTagFrames(CTvaFileMetadataPart& part) {
    TagFrameList front;
    for (const SStandardFrame& standard : kStandardFrames) {
        const TagFrameList found = part.FindTagFrameList(standard.id, standard.description);
        if (found.empty() && standard.id == kTitleFrame) {
            front.push_back(CreateTagFrameFromFrameId(kTitleFrame, {}));
        }
        for (const TagFramePtr& frame : found) {
            CutLongText(*frame);
            front.push_back(frame);
        }
    }
    part.InsertTagFrame(0, front);
}

} // namespace

HRESULT CQadTvaFile::GetTagFrameText(FourCC frameId, std::optional<std::wstring_view> description, std::wstring& text) {
    return Guarded([&] {
        const TagFramePtr frame = CLockedTagPart(File())->FindTagFrame(frameId, description);
        const auto* textFrame = frame ? frame->As<CTvaTagFrame_T>() : nullptr;
        if (!textFrame) {
            return E_FAIL;
        }
        text = textFrame->GetText();
        return S_OK;
    });
}

HRESULT CQadTvaFile::CopyMetadataPart(CQadTvaFile& source) {
    return Guarded([&] {
        const CLockedTagPart from(source.File());
        const CLockedTagPart to(File());
        to->InsertTagFrame(0, from->Frames());
    });
}

HRESULT CQadTvaFile::NormalizeToGrouping() {
    return Guarded([&] {
        ArrangeTagFrames(*CLockedTagPart(File()));
        m_changed = false;
    });
}
