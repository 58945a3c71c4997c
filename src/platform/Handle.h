#pragma once

#include "api/Win32.h"

#include <utility>

/// Owns one Win32 handle. Null and INVALID_HANDLE_VALUE both mean none.
template <class Handle, class Closer>
class CUniqueHandle {
public:
    CUniqueHandle() = default;
    explicit CUniqueHandle(Handle handle) : m_handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    CUniqueHandle(CUniqueHandle&& other) noexcept : m_handle(other.Release()) {}
    CUniqueHandle& operator=(CUniqueHandle other) noexcept {
        std::swap(m_handle, other.m_handle);
        return *this;
    }
    ~CUniqueHandle() { Close(); }

    explicit operator bool() const { return m_handle != nullptr; }
    Handle Get() const { return m_handle; }
    [[nodiscard]] Handle Release() { return std::exchange(m_handle, nullptr); }

    /// For a call that writes a handle through a pointer.
    Handle* Put() {
        Close();
        return &m_handle;
    }

    /// False when the system refused; the handle is given up either way.
    bool Close() { return !m_handle || Closer{}(Release()); }

private:
    Handle m_handle = nullptr;
};

struct SKernelHandleCloser {
    bool operator()(HANDLE handle) const { return CloseHandle(handle) != FALSE; }
};
struct SFindHandleCloser {
    bool operator()(HANDLE handle) const { return FindClose(handle) != FALSE; }
};
struct SRegistryKeyCloser {
    bool operator()(HKEY key) const { return RegCloseKey(key) == ERROR_SUCCESS; }
};
struct SLibraryCloser {
    bool operator()(HMODULE library) const { return FreeLibrary(library) != FALSE; }
};

using CHandle = CUniqueHandle<HANDLE, SKernelHandleCloser>;
using CFindHandle = CUniqueHandle<HANDLE, SFindHandleCloser>;
using CRegistryKey = CUniqueHandle<HKEY, SRegistryKeyCloser>;
using CLoadedModule = CUniqueHandle<HMODULE, SLibraryCloser>;

/// A library's export as a pointer to `Function`; null when it has none of that name.
template <class Function>
Function* FindExport(HMODULE library, const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}
