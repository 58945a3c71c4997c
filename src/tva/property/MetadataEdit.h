#pragma once

#include "platform/Variant.h"
#include "tva/property/FrameValues.h"
#include "tva/tag/TvaFileMetadataPart.h"

#include <map>

namespace Tpd::TVA {

/// Reads and writes the properties that live in one tag part. Nothing else may change that part while the edit lives.
/// An id that no frame holds throws E_FAIL.
class CTvaFileMetadataEdit {
public:
    explicit CTvaFileMetadataEdit(CTvaFileMetadataPart& part) : m_part(part) { AnalyzeMetadataPart(); }

    /// One value for each frame of the property, or for each entry of a group.
    CKivVariantArray GetProperty(EPropertyId id) const;
    /// The new frames stand where the first old one stood. A refused value changes nothing.
    void PutProperty(EPropertyId id, std::span<const VARIANT> values);

    /// S_OK for a property with frames of its own, E_NOTIMPL for a group, else E_FAIL.
    static HRESULT CheckPropertyId(EPropertyId id);

private:
    void AnalyzeMetadataPart();
    void ReplaceFrames(EPropertyId id, TagFrameList frames);

    CTvaFileMetadataPart& m_part;
    std::map<EPropertyId, TagFrameList> m_frames; // in the tag part's order
};

} // namespace Tpd::TVA
