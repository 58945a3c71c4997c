// Paths, and the simplest questions about files.
#pragma once

#include "platform/Handle.h"

#include <optional>
#include <string>
#include <string_view>

/// With exactly one backslash between them.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view name);
/// All before the last separator; empty when there is none.
std::wstring FolderOf(std::wstring_view path);
std::wstring_view FileNameOf(std::wstring_view path);
/// With "." and ".." resolved.
std::wstring AbsolutePath(const std::wstring& path);

/// The file of a loaded module; of the host program for null.
std::wstring ModulePath(HMODULE module);
/// A folder by its CSIDL, created if missing.
std::optional<std::wstring> SpecialFolder(int id);

bool PathExists(const std::wstring& path);
bool IsFolder(const std::wstring& path);
/// Creates a folder and those above it, as far as they are missing. True when it exists afterwards.
bool EnsureFolder(const std::wstring& path, SECURITY_ATTRIBUTES* security = nullptr);

/// Moves a file's pointer; none when that fails.
std::optional<LONGLONG> SeekFile(HANDLE file, LONGLONG offset, DWORD origin);
std::optional<LONGLONG> FileSize(HANDLE file);
