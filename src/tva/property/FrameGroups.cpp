#include "tva/property/FrameGroups.h"

#include "tva/LibraryCall.h"
#include "tva/property/BinaryProperty.h"

#include <map>

namespace Tpd::TVA {
namespace {

constexpr EPropertyId kTextMembers[] = {eProp_Binary_FirstText, eProp_Binary_SecondText};
constexpr std::wstring_view kMissingText = L" ";
constexpr HRESULT kUnfitObject = E_FAIL;

struct SEntryFrames {
    const CTvaTagFrame* main = nullptr;
    std::map<EPropertyId, const CTvaTagFrame*> texts;
};

/// By entry number. Of two frames for the same place, the later one counts.
std::map<ULONG, SEntryFrames> SortIntoEntries(std::span<const TagFramePtr> frames) {
    std::map<ULONG, SEntryFrames> entries;
    for (const TagFramePtr& frame : frames) {
        const std::wstring description = frame->GetDescription();
        if (const SGroupMemberRow* row = FindGroupMemberRow(frame->GetFrameID(), description)) {
            SEntryFrames& entry = entries[SplitDescriptionNumber(description).number];
            const bool isMain = row->member == eProp_Binary_Data || row->member == eProp_Binary_E_Data;
            (isMain ? entry.main : entry.texts[row->member]) = frame.get();
        }
    }
    std::erase_if(entries, [](const auto& numbered) { return !numbered.second.main; });
    return entries;
}

CVariant EntryToVariant(const SEntryFrames& entry) {
    CVariant value = Logged([&] { return TagFrameToVariant(*entry.main); }, "TagFrameToVariant() failed.[0x%08X]");
    if (const auto binary = ObjectOf<ITvaFileBinaryProperty>(value)) {
        for (const auto& [member, frame] : entry.texts) {
            binary->PutProperty(member, TagFrameToVariant(*frame));
        }
    }
    return value;
}

/// Appends the member's frame for the next entry.
void AppendMemberFrame(TagFrameList& frames, const SGroupMemberRow& row, const VARIANT& value) {
    const auto number = static_cast<ULONG>(frames.size() + 1);
    TagFramePtr frame = CreateTagFrameFromFrameId(row.frameId, NumberDescription(row.pattern, number));
    VariantToTagFrame(eProp_None, value, *frame);
    frames.push_back(std::move(frame));
}

/// One frame for each entry, or none at all when no entry has that text.
TagFrameList CreateTextFrames(const SGroupMemberRow& row, std::span<const VARIANT> entries) {
    const CVariant missing = CVariant::FromText(kMissingText);
    TagFrameList frames;
    bool anyGiven = false;
    for (const VARIANT& entry : entries) {
        const VARIANT* text = ObjectOf<ITvaFileBinaryProperty>(entry)->GetProperty(row.member);
        const bool given = text && text->vt == VT_BSTR;
        AppendMemberFrame(frames, row, given ? *text : missing);
        anyGiven = anyGiven || given;
    }
    return anyGiven ? frames : TagFrameList();
}

} // namespace

CKivVariantArray GetPropertyForFrameGroup(std::span<const TagFramePtr> frames) {
    const std::map<ULONG, SEntryFrames> entries = SortIntoEntries(frames);
    CKivVariantArray values(entries.size());
    ULONG count = 0;
    for (const auto& [number, entry] : entries) {
        Require(number == count + 1, E_FAIL, "Invalid tag frame.");
        values[count++] = EntryToVariant(entry).Release();
    }
    return values;
}

TagFrameList CreateFramesForFrameGroup(GroupId group, std::span<const VARIANT> values) {
    const SGroupMemberRow* plain = FindGroupMemberRow(group, eProp_Binary_Data);
    const SGroupMemberRow& main = plain ? *plain : *FindGroupMemberRow(group, eProp_Binary_E_Data);

    std::vector<VARIANT> entries; // borrowed from `values`
    TagFrameList frames;
    for (const VARIANT& value : values) {
        const HRESULT result = Guarded([&] { AppendMemberFrame(frames, main, value); });
        if (result != kUnfitObject) {
            Check(result);
            entries.push_back(value);
        }
    }
    for (const EPropertyId member : kTextMembers) {
        if (const SGroupMemberRow* row = FindGroupMemberRow(group, member)) {
            std::ranges::move(CreateTextFrames(*row, entries), std::back_inserter(frames));
        }
    }
    return frames;
}

} // namespace Tpd::TVA
