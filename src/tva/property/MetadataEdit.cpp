/*
 * Files the frames of one tag part under property ids, and keeps that map in step with the part.
 * Construction fills the map, and reads are answered from it alone. A write first builds all of
 * its new frames, then exchanges them in the part and in the map together. Group properties go
 * through the frame group functions in both directions, while others pair one value with one
 * frame.
 */
#include "tva/property/MetadataEdit.h"

#include "tva/LibraryCall.h"
#include "tva/property/FrameGroups.h"

namespace Tpd::TVA {
namespace {

/// None for a frame that is not ours, or whose description cannot be decoded.
std::optional<EPropertyId> PropertyOf(const CTvaTagFrame& frame) {
    const auto [id, description] = CTvaFileMetadataPart::GetTagFrameID(frame);
    if (!description) {
        return std::nullopt;
    }
    // A group's claim on a frame comes first; the table of single properties is asked only when no
    // group wants it.
    const std::optional<GroupId> group = ConvertFrameIdToGroupId(id, *description);
    return group ? ConvertGroupIdToPropId(*group) : ConvertFrameIdToPropId(id, *description);
}

const SPropertyRow& RowOf(EPropertyId id) {
    const SPropertyRow* row = ConvertPropIdToFrameId(id);
    Require(row, E_FAIL, "ConvertPropIdToFrameId() failed.[0x%08X]");
    return *row;
}

TagFrameList CreateFrames(const SPropertyRow& row, std::span<const VARIANT> values) {
    TagFrameList frames;
    for (const VARIANT& value : values) {
        // The frame joins a local list before it is filled, so a value that is refused throws
        // while the tag part is still untouched.
        frames.push_back(CreateTagFrameFromFrameId(row.frameId, row.description));
        Logged([&] { VariantToTagFrame(row.property, value, *frames.back()); }, "VariantToTagFrame() failed.[0x%08X]");
        // Further values are dropped without being converted: three values for such a property
        // give one frame. An empty span gives no frames, which turns the replacement into a
        // removal.
        if (row.frames == EFrameCount::One) {
            break;
        }
    }
    return frames;
}

} // namespace

void CTvaFileMetadataEdit::AnalyzeMetadataPart() {
    for (const TagFramePtr& frame : m_part.Frames()) {
        if (const std::optional<EPropertyId> id = PropertyOf(*frame)) {
            m_frames[*id].push_back(frame);
        }
    }
}

CKivVariantArray CTvaFileMetadataEdit::GetProperty(EPropertyId id) const {
    const CTpdLogScope scope("Tpd::TVA::CTvaFileMetadataEdit::GetProperty");
    // Compares with E_FAIL alone, because a group answers E_NOTIMPL, which is also a failure code
    // but is readable here.
    Require(CheckPropertyId(id) != E_FAIL, E_FAIL, "ConvertPropIdToFrameId() failed.[0x%08X]");
    const auto found = m_frames.find(id);
    if (found == m_frames.end()) {
        return {};
    }
    const TagFrameList& frames = found->second;
    if (ConvertPropIdToGroupId(id)) {
        return Logged([&] { return GetPropertyForFrameGroup(frames); }, "GetPropertyForFrameGroup() failed.[0x%08X]");
    }
    CKivVariantArray values(frames.size());
    std::ranges::transform(frames, values.begin(), [](const TagFramePtr& frame) {
        return Logged([&] { return TagFrameToVariant(*frame); }, "TagFrameToVariant() failed.[0x%08X]").Release();
    });
    return values;
}

void CTvaFileMetadataEdit::PutProperty(EPropertyId id, std::span<const VARIANT> values) {
    const CTpdLogScope scope("Tpd::TVA::CTvaFileMetadataEdit::PutProperty");
    if (const std::optional<GroupId> group = ConvertPropIdToGroupId(id)) {
        Logged([&] { ReplaceFrames(id, CreateFramesForFrameGroup(*group, values)); },
               "PutPropertyForFrameGroup() failed.[0x%08X]");
    } else {
        ReplaceFrames(id, CreateFrames(RowOf(id), values));
    }
}

HRESULT CTvaFileMetadataEdit::CheckPropertyId(EPropertyId id) {
    if (ConvertPropIdToGroupId(id)) {
        return E_NOTIMPL;
    }
    return ConvertPropIdToFrameId(id) ? S_OK : E_FAIL;
}

void CTvaFileMetadataEdit::ReplaceFrames(EPropertyId id, TagFrameList frames) {
    TagFrameList& held = m_frames[id];
    // The new frames go in first, so that lack of memory cannot lose the property.
    if (!frames.empty()) {
        // The index is looked up while the old frames are still in place. With old frames at 2 and
        // 5, the new ones go in at 2 and the old ones are removed from behind them. A property
        // without frames is appended at the end.
        m_part.InsertTagFrame(held.empty() ? m_part.GetTagFrameCount() : m_part.GetTagFrameIndex(held.front()), frames);
    }
    m_part.RemoveTagFrame(held);
    held = std::move(frames);
}

} // namespace Tpd::TVA
