// Every result code of the plug-in's own.
#pragma once

#include "api/Win32.h"

constexpr HRESULT KivFailure(WORD code) {
    return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, code);
}

inline constexpr HRESULT E_KIV_NOTSUPPORTED = KivFailure(0xE000); // format, codec, tree kind, property or operation
inline constexpr HRESULT E_KIV_NOVALUE = KivFailure(0xE001);      // no value is stored for the property
inline constexpr HRESULT E_KIV_INVALIDVALUE = KivFailure(0xE002); // a value of the wrong count, type or range
inline constexpr HRESULT E_KIV_NOTCHANGEABLE =
    KivFailure(0xE003); // it exists, but cannot be changed or is not available
inline constexpr HRESULT E_KIV_NOTINITIALIZED = KivFailure(0xE005);     // not initialised or not opened
inline constexpr HRESULT E_KIV_ALREADYINITIALIZED = KivFailure(0xE006); // initialised or opened twice
inline constexpr HRESULT E_KIV_INVALIDSTATE =
    KivFailure(0xE007); // no transaction or accession, or an operation is running
inline constexpr HRESULT E_KIV_FILENOTFOUND = KivFailure(0xE008);    // no such file or folder on the player
inline constexpr HRESULT E_KIV_DEVICENOTFOUND = KivFailure(0xE009);  // no such player
inline constexpr HRESULT E_KIV_MEDIUMNOTFOUND = KivFailure(0xE00A);  // no medium, or its contents are not loaded
inline constexpr HRESULT E_KIV_PREVENTED = KivFailure(0xE00B);       // medium removal is prevented
inline constexpr HRESULT E_KIV_READFAILED = KivFailure(0xE00C);      // a read failed or gave another size
inline constexpr HRESULT E_KIV_WRITEFAILED = KivFailure(0xE00D);     // a write failed
inline constexpr HRESULT E_KIV_INVALIDPROTOCOL = KivFailure(0xE00E); // reported by the player
inline constexpr HRESULT E_KIV_ILLEGALREQUEST = KivFailure(0xE010);  // reported by the player
inline constexpr HRESULT E_KIV_HARDWAREERROR = KivFailure(0xE011);   // reported by the player
inline constexpr HRESULT E_KIV_MEDIUMERROR = KivFailure(0xE012); // reported by the player, or a record cannot be read
inline constexpr HRESULT E_KIV_INVALIDPATH = KivFailure(0xE013); // a path without a folder
inline constexpr HRESULT E_KIV_DEVICENOTREADY = KivFailure(0xE015); // reported by the player
inline constexpr HRESULT E_KIV_FILEACCESS = KivFailure(0xE016);     // a file on the PC cannot be read or written
inline constexpr HRESULT E_KIV_BADFORMAT = KivFailure(0xE017);      // a database file is malformed or cannot be read
inline constexpr HRESULT E_KIV_MEDIUMFULL = KivFailure(0xE018);     // not enough free space
inline constexpr HRESULT E_KIV_TRACKLIMIT = KivFailure(0xE019);     // no more tracks fit, or a tree refuses the edit
inline constexpr HRESULT E_KIV_GROUPLIMIT = KivFailure(0xE01A);     // no more groups fit
inline constexpr HRESULT E_KIV_ITEMNOTFOUND = KivFailure(0xE01D);   // no such item, child or reference
inline constexpr HRESULT E_KIV_TREENOTFOUND = KivFailure(0xE01E);   // no item tree of that kind
inline constexpr HRESULT E_KIV_CHILDLIMIT = KivFailure(0xE020);     // the parent holds its maximum of children
inline constexpr HRESULT E_KIV_WRITEPROTECTED = KivFailure(0xE022); // the medium is write-protected
inline constexpr HRESULT E_KIV_TREEMISMATCH = KivFailure(0xE023);   // tree list and tree information disagree
inline constexpr HRESULT E_KIV_TREELIMIT = KivFailure(0xE024);      // no further browse tree can be added
inline constexpr HRESULT E_KIV_NODEVICEINFO = KivFailure(0xE026);   // the player's device information was not read

/// A text was stored although it is longer than its limit; it is cut when read.
inline constexpr HRESULT S_KIV_TEXTTOOLONG = MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_ITF, 0xA001);
