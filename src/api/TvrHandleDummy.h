#pragma once

#include "api/TvrHandle.h"

#include <cerrno>

/// Stands in for the utility library's object: every operation fails, each in the manner of the call that it mirrors.
class TvrHandleDummy : public TvrHandle {
public:
    static constexpr LONG kError = 0x20000001;

    bool Slot0() override { return false; }
    Word Slot1() override { return FailByLastError(); }
    HANDLE CreateFileW(LPCWSTR, DWORD, DWORD, SECURITY_ATTRIBUTES*, DWORD, DWORD, HANDLE, DWORD) override {
        return NoHandle();
    }
    HANDLE CreateFileA(LPCSTR, DWORD, DWORD, SECURITY_ATTRIBUTES*, DWORD, DWORD, HANDLE, DWORD) override {
        return NoHandle();
    }
    Word Slot4(Word, Word, Word, Word, Word, Word, Word, Word, Word) override { return kError; }
    Word Slot5(Word, Word, Word, Word, Word, Word, Word, Word, Word) override { return kError; }
    LONG RegOpenKeyExW(HKEY, LPCWSTR, DWORD, REGSAM, HKEY*) override { return kError; }
    LONG RegOpenKeyExA(HKEY, LPCSTR, DWORD, REGSAM, HKEY*) override { return kError; }
    Word Slot8(Word, Word) override { return FailByErrno(); }
    Word Slot9(Word, Word) override { return FailByErrno(); }
    Word Slot10(Word, Word, Word, Word, Word, Word) override { return FailByLastError(); }
    Word Slot11(Word, Word, Word, Word, Word, Word) override { return FailByLastError(); }
    Word Slot12(Word, Word) override { return FailByLastError(); }
    Word Slot13(Word, Word) override { return FailByLastError(); }
    Word Slot14(Word, Word) override { return FailByLastError(); }
    Word Slot15(Word, Word) override { return FailByLastError(); }
    Word Slot16(Word) override { return FailByLastError(); }
    Word Slot17(Word) override { return FailByLastError(); }
    Word Slot18(Word) override { return FailByLastError(); }
    Word Slot19(Word) override { return FailByLastError(); }
    Word Slot20(Word, Word) override { return kError; }
    Word Slot21(Word, Word) override { return kError; }
    Word Slot22(Word, Word, Word) override { return FailByLastError(); }
    Word Slot23(Word, Word, Word) override { return FailByLastError(); }
    Word Slot24(Word, Word) override { return FailByLastError(); }
    Word Slot25(Word, Word) override { return FailByLastError(); }
    Word Slot26(Word, Word, Word, Word, Word, Word) override { return kError; }
    Word Slot27(Word, Word, Word, Word, Word, Word) override { return kError; }
    Word Slot28(Word, Word, Word) override { return kError; }
    Word Slot29(Word, Word, Word) override { return kError; }
    Word Slot30(Word, Word, Word) override { return kError; }
    Word Slot31(Word, Word, Word) override { return kError; }

private:
    static Word FailByLastError() {
        SetLastError(kError);
        return 0;
    }
    static Word FailByErrno() {
        errno = kError;
        return 0;
    }
    static HANDLE NoHandle() {
        SetLastError(kError);
        return INVALID_HANDLE_VALUE;
    }
};
