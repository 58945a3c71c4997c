// A binary value is an ITvaFileBinaryProperty inside the library, and a TvrBinaryProp or an array of bytes outside.
#pragma once

#include "api/Converters.h"
#include "tva/property/BinaryProperty.h"

namespace Tpd::TVA {

// The data and the attributes. Only a failure with the data is thrown.
void ConvertBinaryToTpc(const ITvaFileBinaryProperty& source, ITvrBinaryProp& target);
void ConvertBinaryFromTpc(ITvrBinaryProp& source, ITvaFileBinaryProperty& target);

// A value that is not the expected kind of object is just copied.
CVariant BinaryValueToTpc(const VARIANT& value);
CVariant BinaryValueFromTpc(const VARIANT& value);

// Outside, a sound profile is an array of bytes. Any other kind of value is E_UNEXPECTED.
CVariant SoundProfileToBytes(const VARIANT& value);
CVariant SoundProfileFromBytes(const VARIANT& value);

} // namespace Tpd::TVA
