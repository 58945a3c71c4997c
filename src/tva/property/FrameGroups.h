// Between the frames of one frame group and the list of its entries.
#pragma once

#include "platform/Variant.h"
#include "tva/property/FrameTable.h"
#include "tva/property/FrameValues.h"

namespace Tpd::TVA {

/// One value for each main frame. Throws E_FAIL unless those are numbered from 1 without a gap.
CKivVariantArray GetPropertyForFrameGroup(std::span<const TagFramePtr> frames);

/// All main frames, then all first texts, then all second texts. In a group of objects, a value that is no object with
/// data is passed over.
TagFrameList CreateFramesForFrameGroup(GroupId group, std::span<const VARIANT> values);

} // namespace Tpd::TVA
