#pragma once

#include "com/methods/OperationMethods.h"

/// The manager's methods that give the host a player's drive as it is, past the database.
class CFileMethods : public COperationMethods {
public:
    // The accession
    STDMETHODIMP StartAccession(BSTR id) override { return ToDrive(id, &IKivFileSystem::StartAccession); }
    STDMETHODIMP EndAccession(BSTR id) override { return ToDrive(id, &IKivFileSystem::EndAccession); }
    STDMETHODIMP CommitModification(BSTR id, LONG* modification) override {
        return ToDrive(id, &IKivFileSystem::CommitModification, modification);
    }
    STDMETHODIMP CommitModification2(BSTR id, LONG commitOption, LONG* modification) override {
        return ToDrive(id, &IKivFileSystem::CommitModification2, commitOption, modification);
    }
    STDMETHODIMP GetModifyingStatus(BSTR id, LONG modification, LONGLONG* current, LONGLONG* total) override {
        return ToDrive(id, &IKivFileSystem::GetModifyingStatus, modification, current, total);
    }
    STDMETHODIMP StopModifying(BSTR id, LONG modification) override {
        return ToDrive(id, &IKivFileSystem::StopModifying, modification);
    }

    // Open files
    STDMETHODIMP CreateFile(BSTR id, BSTR path, EKivFileAccess access, EKivFileOpen method, LONG* file) override {
        return ToDrive(id, &IKivFileSystem::CreateFile, path, access, method, file);
    }
    STDMETHODIMP CloseFile(BSTR id, LONG file) override { return ToDrive(id, &IKivFileSystem::CloseFile, file); }
    STDMETHODIMP ReadFile(BSTR id, LONG file, ULONG size, ULONG* readSize, BYTE** buffer) override {
        return ToDrive(id, &IKivFileSystem::ReadFile, file, size, readSize, buffer);
    }
    STDMETHODIMP StartAsyncWriteFile(BSTR id, LONG file, LONGLONG size, EKivConsecutiveLength run,
                                     LONG* modification) override {
        return ToDrive(id, &IKivFileSystem::StartAsyncWriteFile, file, size, run, modification);
    }
    STDMETHODIMP AsyncWriteFile(BSTR id, LONG file, ULONG size, BYTE* buffer, ULONG* writtenSize) override {
        return ToDrive(id, &IKivFileSystem::AsyncWriteFile, file, size, buffer, writtenSize);
    }
    STDMETHODIMP EndAsyncWriteFile(BSTR id, LONG file) override {
        return ToDrive(id, &IKivFileSystem::EndAsyncWriteFile, file);
    }
    STDMETHODIMP GetPosition(BSTR id, LONG file, LONGLONG* position) override {
        return ToDrive(id, &IKivFileSystem::GetPosition, file, position);
    }
    STDMETHODIMP SetPosition(BSTR id, LONG file, LONGLONG offset, EKivFileOrigin origin) override {
        return ToDrive(id, &IKivFileSystem::SetPosition, file, offset, origin);
    }
    STDMETHODIMP SetEndOfFile(BSTR id, LONG file) override { return ToDrive(id, &IKivFileSystem::SetEndOfFile, file); }

    // Paths
    STDMETHODIMP CreateDirectory(BSTR id, BSTR path, LONG nested, LONG fileExist) override {
        return ToDrive(id, &IKivFileSystem::CreateDirectory, path, nested, fileExist);
    }
    STDMETHODIMP RemoveDirectory(BSTR id, BSTR path, LONG nested, LONG fileExist) override {
        return ToDrive(id, &IKivFileSystem::RemoveDirectory, path, nested, fileExist);
    }
    STDMETHODIMP IsFileExist(BSTR id, BSTR path, LONG* exists) override {
        return ToDrive(id, &IKivFileSystem::IsFileExist, path, exists);
    }
    STDMETHODIMP GetFileSize(BSTR id, BSTR path, LONGLONG* size) override {
        return ToDrive(id, &IKivFileSystem::GetFileSize, path, size);
    }
    STDMETHODIMP GetFileTime(BSTR id, BSTR path, DATE* creation, DATE* lastAccess, DATE* lastWrite) override {
        return ToDrive(id, &IKivFileSystem::GetFileTime, path, creation, lastAccess, lastWrite);
    }
    STDMETHODIMP GetFileAttribute(BSTR id, BSTR path, LONG* attributes) override {
        return ToDrive(id, &IKivFileSystem::GetFileAttribute, path, attributes);
    }
    STDMETHODIMP SetFileAttribute(BSTR id, BSTR path, LONG attributes) override {
        return ToDrive(id, &IKivFileSystem::SetFileAttribute, path, attributes);
    }
    STDMETHODIMP MoveFile(BSTR id, BSTR source, BSTR destination, LONG fileExist) override {
        return ToDrive(id, &IKivFileSystem::MoveFile, source, destination, fileExist);
    }
    STDMETHODIMP CopyFile(BSTR id, BSTR source, BSTR destination, LONG fileExist) override {
        return ToDrive(id, &IKivFileSystem::CopyFile, source, destination, fileExist);
    }
    STDMETHODIMP DeleteFile(BSTR id, BSTR path) override { return ToDrive(id, &IKivFileSystem::DeleteFile, path); }
    STDMETHODIMP FindFirstFile(BSTR id, BSTR pattern, BSTR* name, LONG* search) override {
        return ToDrive(id, &IKivFileSystem::FindFirstFile, pattern, name, search);
    }
    STDMETHODIMP FindNextFile(BSTR id, LONG search, BSTR* name) override {
        return ToDrive(id, &IKivFileSystem::FindNextFile, search, name);
    }
    STDMETHODIMP FindClose(BSTR id, LONG search) override { return ToDrive(id, &IKivFileSystem::FindClose, search); }

    // The volume
    STDMETHODIMP GetVolumeLabel(BSTR id, BSTR* label) override {
        return ToDrive(id, &IKivFileSystem::GetVolumeLabel, label);
    }
    STDMETHODIMP SetVolumeLabel(BSTR id, BSTR label) override {
        return ToDrive(id, &IKivFileSystem::SetVolumeLabel, label);
    }
};
