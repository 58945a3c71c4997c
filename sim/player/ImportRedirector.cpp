/*
 * Swaps functions in the import table of a loaded module, found by name, so that the module's own
 * calls go elsewhere. `Replace` remembers each function it displaced, and the destructor puts them
 * back.
 */
#include "sim/player/ImportRedirector.h"

#include "platform/Failure.h"

#include <cstddef>

namespace sim {
namespace {

template <class T>
T* At(HMODULE module, ULONG_PTR offset) {
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

void* Exchange(void** slot, void* function) {
    DWORD protection = 0;
    // The table may be write-protected, so the page is opened for the swap and then gets its old
    // protection back.
    Require(VirtualProtect(slot, sizeof(*slot), PAGE_READWRITE, &protection), E_ACCESSDENIED);
    // Atomic, so a thread calling through the slot meets either the old function or the new one.
    void* previous = InterlockedExchangePointer(slot, function);
    VirtualProtect(slot, sizeof(*slot), protection, &protection);
    return previous;
}

} // namespace

void* RedirectImport(HMODULE module, std::string_view name, void* replacement) {
    const auto* headers = At<IMAGE_NT_HEADERS>(module, At<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
    const DWORD imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    // An offset of 0 means that the module imports nothing; otherwise a descriptor without a name
    // ends the list.
    for (const auto* library = At<IMAGE_IMPORT_DESCRIPTOR>(module, imports); imports && library->Name; ++library) {
        const auto* names = At<ULONG_PTR>(module, library->OriginalFirstThunk);
        for (std::size_t i = 0; names[i] != 0; ++i) {
            // Imports by ordinal have no name to compare.
            if (!IMAGE_SNAP_BY_ORDINAL(names[i]) &&
                name == At<char>(module, names[i] + offsetof(IMAGE_IMPORT_BY_NAME, Name))) {
                // Names and addresses lie in parallel arrays, so index `i` fits both. The search
                // ends at the first match.
                return Exchange(At<void*>(module, library->FirstThunk) + i, replacement);
            }
        }
    }
    return nullptr;
}

CImportRedirector::~CImportRedirector() {
    // Newest first, so that a name replaced twice ends with its first function.
    while (!m_replaced.empty()) {
        RedirectImport(m_module, m_replaced.back().name, m_replaced.back().function);
        m_replaced.pop_back();
    }
}

void* CImportRedirector::Replace(const char* name, void* replacement) {
    void* previous = RedirectImport(m_module, name, replacement);
    // Throws before anything is recorded when the module does not import the name.
    Require(previous, HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND));
    m_replaced.push_back({name, previous});
    return previous;
}

} // namespace sim
