/*
 * Turns the frames of one group into a list of values and back. Reading sorts the frames by the
 * number at the end of their descriptions, builds each value from its main frame and puts the
 * texts on it as attributes. Writing makes the main frames first and then the text frames, each
 * kind numbered from 1, so that text n belongs to main frame n.
 */
#include "tva/property/FrameGroups.h"

#include "tva/LibraryCall.h"
#include "tva/property/BinaryProperty.h"
#include "tva/property/PropertyText.h"

#include <map>

namespace Tpd::TVA {
namespace {

constexpr EPropertyId kTextMembers[] = {eProp_Binary_FirstText, eProp_Binary_SecondText};
// Holds the place of a missing text, so that the frames after it keep the number of their entry.
// Nothing here turns it back into a missing text on reading.
constexpr std::wstring_view kMissingText = L" ";
constexpr HRESULT kUnfitObject = E_FAIL;

struct SEntryFrames {
    const CTvaTagFrame* main = nullptr;
    std::map<EPropertyId, const CTvaTagFrame*> texts;
};

/// By entry number. Of two frames for the same place, the later one counts.
std::map<ULONG, SEntryFrames> SortIntoEntries(std::span<const TagFramePtr> frames) {
    // The key is the number alone, so the frames have to come from one group: "TVR_FATHL2" and
    // "TVR_FAPRT2" meet in entry 2. Frames that fit no group row are skipped.
    std::map<ULONG, SEntryFrames> entries;
    for (const TagFramePtr& frame : frames) {
        const std::wstring description = frame->GetDescription();
        if (const SGroupMemberRow* row = FindGroupMemberRow(frame->GetFrameID(), description)) {
            SEntryFrames& entry = entries[SplitDescriptionNumber(description).number];
            const bool isMain = row->member == eProp_Binary_Data || row->member == eProp_Binary_E_Data;
            (isMain ? entry.main : entry.texts[row->member]) = frame.get();
        }
    }
    // Texts without a main frame go before the numbering is checked, so a stray text 5 does not
    // count as a gap.
    std::erase_if(entries, [](const auto& numbered) { return !numbered.second.main; });
    return entries;
}

/// A text member's frame holds a user text or a link.
std::wstring MemberText(const CTvaTagFrame& frame) {
    if (const auto* text = frame.As<CTvaTagFrame_T>()) {
        return Logged([&] { return text->GetText(); }, "pTagFrame_TXXX->GetText() failed.[0x%08X]");
    }
    const auto* url = frame.As<CTvaTagFrame_W>();
    Require(url, E_FAIL, "Invalid tag frame.");
    return Logged([&] { return url->GetURL(); }, "pTagFrame_WXXX->GetURL() failed.[0x%08X]");
}

void SetMemberText(CTvaTagFrame& frame, const std::wstring& text, bool given) {
    if (auto* url = frame.As<CTvaTagFrame_W>()) {
        Logged([&] { url->SetURL(text); },
               given ? "pTagFrame_W->SetURL() failed.[0x%08X]" : "pTagFrame_W->SetText() failed.[0x%08X]");
    } else {
        auto* plain = frame.As<CTvaTagFrame_T>();
        Require(plain, E_FAIL, "Invalid value.");
        Logged([&] { plain->SetText(text); }, "pTagFrame_T->SetText() failed.[0x%08X]");
    }
}

CVariant EntryToVariant(const SEntryFrames& entry) {
    CVariant value = Logged([&] { return TagFrameToVariant(*entry.main); }, "TagFrameToVariant() failed.[0x%08X]");
    if (const auto binary = ObjectOf<ITvaFileBinaryProperty>(value)) {
        for (const auto& [member, frame] : entry.texts) {
            binary->PutProperty(member, CVariant::FromText(MemberText(*frame)));
        }
    }
    return value;
}

/// The member's frame for the entry behind `frames`.
TagFramePtr NextMemberFrame(const TagFrameList& frames, const SGroupMemberRow& row) {
    // Rests on the list holding nothing but earlier frames of this member: with three in it the
    // next number is 4, and a frame that is not added leaves its number free.
    const auto number = static_cast<ULONG>(frames.size() + 1);
    return CreateTagFrameFromFrameId(row.frameId, NumberDescription(row.pattern, number));
}

/// One frame for each entry, or none at all when no entry has that text.
TagFrameList CreateTextFrames(const SGroupMemberRow& row, std::span<const VARIANT> entries) {
    TagFrameList frames;
    bool anyGiven = false;
    for (const VARIANT& entry : entries) {
        // The pointer outlives the temporary reference because the entry still holds the object.
        // Each entry has to be such an object; those of a group with texts have been through
        // VariantToObjectFrame.
        const VARIANT* text = ObjectOf<ITvaFileBinaryProperty>(entry)->GetProperty(row.member);
        const bool given = text && text->vt == VT_BSTR;
        TagFramePtr frame = NextMemberFrame(frames, row);
        SetMemberText(*frame, given ? PlainText(*text).value_or(std::wstring()) : std::wstring(kMissingText), given);
        frames.push_back(std::move(frame));
        anyGiven = anyGiven || given;
    }
    return anyGiven ? frames : TagFrameList();
}

} // namespace

CKivVariantArray GetPropertyForFrameGroup(std::span<const TagFramePtr> frames) {
    const CTpdLogScope scope("Tpd::TVA::CTvaFileMetadataEdit::GetPropertyForFrameGroup");
    const std::map<ULONG, SEntryFrames> entries = SortIntoEntries(frames);
    CKivVariantArray values(entries.size());
    ULONG count = 0;
    for (const auto& [number, entry] : entries) {
        // The map runs in ascending order, so 1, 2, 4 fails at the third entry, and a number 0
        // fails at once.
        Require(number == count + 1, E_FAIL, "Invalid tag frame.");
        values[count++] = EntryToVariant(entry).Release();
    }
    return values;
}

TagFrameList CreateFramesForFrameGroup(GroupId group, std::span<const VARIANT> values) {
    const CTpdLogScope scope("Tpd::TVA::CTvaFileMetadataEdit::PutPropertyForFrameGroup");
    const SGroupMemberRow* plain = FindGroupMemberRow(group, eProp_Binary_Data);
    // Groups 3, 6 and 7 have the other main member. The group has to be in the table, since the
    // second result is used without a test for null.
    const SGroupMemberRow& main = plain ? *plain : *FindGroupMemberRow(group, eProp_Binary_E_Data);

    std::vector<VARIANT> entries; // borrowed from `values`
    TagFrameList frames;
    for (const VARIANT& value : values) {
        TagFramePtr frame = NextMemberFrame(frames, main);
        // A value refused with E_FAIL leaves no frame, and the next value takes its number: of
        // three values with an unfit second, the third becomes entry 2. Any other result goes to
        // Check.
        const HRESULT result = Guarded([&] { VariantToTagFrame(eProp_None, value, *frame); });
        if (result != kUnfitObject) {
            Check(result);
            frames.push_back(std::move(frame));
            // Grows in step with the main frames, so that the texts made from it below get the
            // same numbers.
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
