// One creator for each class that TvrConverters.dll serves.
#pragma once

#include "api/Converters.h"
#include "platform/ComObject.h"

namespace sim {

ComPtr<IUnknown> CreateBinaryProp();
ComPtr<IUnknown> CreateMp3Tags();
ComPtr<IUnknown> CreateMp3Broker();
ComPtr<IUnknown> CreateWavBroker();

} // namespace sim
