#pragma once

#include "api/Win32.h"

/// The object that the product family's utility library, TVRUtils.dll, hands out from its export "tvrutil8". It opens
/// files and registry keys with the arguments and results of the Win32 calls of the same names.
///
/// The order of the slots is binary interface, and there is no destructor among them. A `SlotN` method only holds the
/// place of one that the plug-in never calls.
class TvrHandle {
public:
    using Word = UINT_PTR;

    virtual bool Slot0() = 0;
    virtual Word Slot1() = 0;
    virtual HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                               DWORD disposition, DWORD flags, HANDLE templateFile, DWORD option) = 0;
    virtual HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                               DWORD disposition, DWORD flags, HANDLE templateFile, DWORD option) = 0;
    virtual Word Slot4(Word, Word, Word, Word, Word, Word, Word, Word, Word) = 0;
    virtual Word Slot5(Word, Word, Word, Word, Word, Word, Word, Word, Word) = 0;
    virtual LONG RegOpenKeyExW(HKEY parent, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* key) = 0;
    virtual LONG RegOpenKeyExA(HKEY parent, LPCSTR subKey, DWORD options, REGSAM access, HKEY* key) = 0;
    virtual Word Slot8(Word, Word) = 0;
    virtual Word Slot9(Word, Word) = 0;
    virtual Word Slot10(Word, Word, Word, Word, Word, Word) = 0;
    virtual Word Slot11(Word, Word, Word, Word, Word, Word) = 0;
    virtual Word Slot12(Word, Word) = 0;
    virtual Word Slot13(Word, Word) = 0;
    virtual Word Slot14(Word, Word) = 0;
    virtual Word Slot15(Word, Word) = 0;
    virtual Word Slot16(Word) = 0;
    virtual Word Slot17(Word) = 0;
    virtual Word Slot18(Word) = 0;
    virtual Word Slot19(Word) = 0;
    virtual Word Slot20(Word, Word) = 0;
    virtual Word Slot21(Word, Word) = 0;
    virtual Word Slot22(Word, Word, Word) = 0;
    virtual Word Slot23(Word, Word, Word) = 0;
    virtual Word Slot24(Word, Word) = 0;
    virtual Word Slot25(Word, Word) = 0;
    virtual Word Slot26(Word, Word, Word, Word, Word, Word) = 0;
    virtual Word Slot27(Word, Word, Word, Word, Word, Word) = 0;
    virtual Word Slot28(Word, Word, Word) = 0;
    virtual Word Slot29(Word, Word, Word) = 0;
    virtual Word Slot30(Word, Word, Word) = 0;
    virtual Word Slot31(Word, Word, Word) = 0;

protected:
    ~TvrHandle() = default;
};
