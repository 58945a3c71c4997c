// The texts that values become in tag frames, and which of them a track file accepts.
#pragma once

#include "platform/Variant.h"
#include "tva/property/FileProperty.h"

#include <optional>
#include <string>

namespace Tpd::TVA {

/// By the system's rules. None for a value that has no text.
std::optional<std::wstring> PlainText(const VARIANT& value);

enum class EDateFields { All, AsFarAsReadable };

/// "YYYY/MM/DD hh:mm:ss" as a moment. None for a text of another length, and for one that names no moment.
std::optional<DATE> ParseDateText(std::wstring_view text, EDateFields fields = EDateFields::All);

/// The text that stands for `value` in the property's frame. Throws DISP_E_TYPEMISMATCH when there is none.
std::wstring PrepareValueForFrame(EPropertyId id, const VARIANT& value);

/// Whether the values keep to the fixed form that a few properties have.
bool CheckMetadataProperty(EPropertyId id, std::span<const VARIANT> values);

} // namespace Tpd::TVA
