// One creator for each class that TvrConverters.dll serves.
#pragma once

#include "api/Converters.h"
#include "platform/ComObject.h"

namespace sim {

ComPtr<IUnknown> CreateBinaryProp();

} // namespace sim
