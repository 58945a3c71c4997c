#include "sim/converters/Registration.h"

#include "platform/Handle.h"
#include "sim/utils/Installation.h"

namespace sim {

void RegisterConverters() {
    const CLoadedModule library(LoadLibraryW(BesideProgram(L"TvrConverters.dll").c_str()));
    Require(library, LastErrorResult());
    Check(FindExport<HRESULT WINAPI()>(library.Get(), "DllRegisterServer")());
}

} // namespace sim
