// The one way in for the Windows and COM headers.
#pragma once

#include <windows.h>

#include <ole2.h>

// These macros would rename methods of the same name. Win32 is called by its explicit A or W names.
#undef CopyFile
#undef CreateDirectory
#undef CreateFile
#undef DeleteFile
#undef FindFirstFile
#undef FindNextFile
#undef GetFileAttributes
#undef GetObject
#undef GetTempPath
#undef MoveFile
#undef RemoveDirectory
#undef SetFileAttributes
#undef SetVolumeLabel
