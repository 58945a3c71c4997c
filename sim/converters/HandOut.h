#pragma once

#include "api/Converters.h"
#include "platform/Variant.h"

#include <vector>

namespace sim {

/// What a stand-in offers through ITvrPcFile, each property with one value.
using PcFileProperties = std::vector<std::pair<ULONG, CVariant>>;

inline HRESULT HandOutProperty(const PcFileProperties& properties, LONG index, ULONG* id, ULONG* count,
                               VARIANT** values) {
    return Guarded([&] {
        *id = properties.at(index).first;
        MakeVariantArray(properties.at(index).second).ReleaseTo(count, values);
    });
}

/// A block for the plug-in to free.
inline HRESULT HandOutBytes(ByteView bytes, BYTE** block, ULONG* size) {
    return Guarded([&] { CTaskArray<BYTE>::CopyOf(bytes).ReleaseTo(size, block); });
}

} // namespace sim
