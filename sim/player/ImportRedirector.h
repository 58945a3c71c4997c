#pragma once

#include "api/Win32.h"

#include <string_view>
#include <vector>

namespace sim {

/// Sends a module's calls of an imported function to `replacement`, for good. Answers where they went before; null
/// when the module does not import that name.
void* RedirectImport(HMODULE module, std::string_view name, void* replacement);

/// Redirects imports of one module, the running program by default, and puts them back when destroyed.
class CImportRedirector {
public:
    explicit CImportRedirector(HMODULE module = GetModuleHandleW(nullptr)) : m_module(module) {}
    CImportRedirector(const CImportRedirector&) = delete;
    CImportRedirector& operator=(const CImportRedirector&) = delete;
    ~CImportRedirector();

    /// Answers the function that was called until now. `name` is a literal; one that is not imported throws.
    template <class Function>
    Function* Redirect(const char* name, Function* replacement) {
        return reinterpret_cast<Function*>(Replace(name, reinterpret_cast<void*>(replacement)));
    }

private:
    struct SReplaced {
        const char* name;
        void* function;
    };

    void* Replace(const char* name, void* replacement);

    HMODULE m_module;
    std::vector<SReplaced> m_replaced;
};

} // namespace sim
