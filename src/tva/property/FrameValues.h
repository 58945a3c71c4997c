// Between tag frames and property values: a text or a URL is a VT_BSTR, a general object an ITvaFileBinaryProperty.
#pragma once

#include "platform/Variant.h"
#include "tva/property/FileProperty.h"
#include "tva/tag/TypedFrames.h"

namespace Tpd::TVA {

using TagFrameList = std::vector<TagFramePtr>;

/// An empty frame in big-endian UTF-16. Null for an id that is neither a text's, a URL's nor "GEOB".
TagFramePtr CreateTagFrameFromFrameId(FourCC frameId, std::wstring_view description);

CVariant TagFrameToVariant(const CTvaTagFrame& frame);
/// Converts the value as property `id` asks; not at all for `eProp_None`. Throws DISP_E_TYPEMISMATCH for a value that
/// is no text then, and E_FAIL where an object with data is needed and not given.
void VariantToTagFrame(EPropertyId id, const VARIANT& value, CTvaTagFrame& frame);

} // namespace Tpd::TVA
