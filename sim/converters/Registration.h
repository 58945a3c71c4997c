#pragma once

namespace sim {

/// Registers the classes of TvrConverters.dll, the stand-ins for the components of api/Converters.h.
void RegisterConverters();

} // namespace sim
