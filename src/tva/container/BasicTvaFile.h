#pragma once

#include "tva/container/TvaAudioHead.h"
#include "tva/io/CachedFile.h"
#include "tva/tag/TvaFileMetadataPart.h"

#include <memory>

namespace Tpd::TVA {

/// The layout of an audio file: tag part, audio header, audio data. The first two are edited in memory and written by
/// `UpdateFile`. Every operation throws its failure; one that needs a file throws E_FAIL while none is open.
///
/// A new file is written in this order: frames and `SetAudioHeader`, `UpdateFile`, `SetAudioDataSize`,
/// `WriteAudioData`, the final header, `Close`.
class CBasicTvaFile {
public:
    CBasicTvaFile() = default;
    CBasicTvaFile(const CBasicTvaFile&) = delete;
    CBasicTvaFile& operator=(const CBasicTvaFile&) = delete;
    ~CBasicTvaFile();

    /// E_UNEXPECTED for a file that is no complete audio file. One too short for an audio header opens without one.
    void Open(const std::wstring& path, DWORD openFlags);
    /// Updates the file first. After a failure it stays open for another try, unless no update can succeed any more.
    void Close();

    /// Writes a changed tag part and header, shifting the audio data when they need more room or less. Does nothing
    /// without write access. E_INVALIDARG for a header of impossible size. When the file cannot grow it stays as it
    /// was; once a shift has failed midway, every update throws E_FAIL until the file is opened anew.
    void UpdateFile();

    /// Valid until `Close`.
    CTvaFileMetadataPart& GetMetadataPart();
    /// E_FAIL when none was read or set.
    const STvaAudioHead& GetAudioHeader() const;
    void SetAudioHeader(const STvaAudioHead& head) { m_AudioHead = head; }

    /// Offsets count from the start of the audio data, which a write may lengthen.
    void WriteAudioData(ULONGLONG offset, ByteView data);
    void ReadAudioData(ULONGLONG offset, ByteSpan buffer);
    ULONGLONG GetAudioDataSize() const { return m_audioDataSize; }
    void SetAudioDataSize(ULONGLONG size);

    CTpdSafeTypeValue GetFileProperty(ITpdBasicFile::EFileProp id) const;
    /// The size follows from the parts, and is refused with E_INVALIDARG.
    void SetFileProperty(ITpdBasicFile::EFileProp id, const CTpdSafeTypeValue& value);

private:
    void RequireOpen() const;
    ULONGLONG AudioDataStart() const { return m_MetadataPartSize + m_FileAudioHead.Get(STvaAudioHead::DHSize); }
    void MoveTo(ULONGLONG position);
    void Read(ByteSpan buffer);
    void Write(ByteView data);
    void Resize(ULONGLONG size);
    void Forget();

    void ReadLayout();
    void ReadAudioHeader();
    void UpdateTvaFile();
    void Rearrange(ULONGLONG tagSize);
    void WriteMetadataPart();
    void WriteAudioHeader();

    std::unique_ptr<CTpdCachedFile> m_pBasicFile; // null while closed
    DWORD m_OpenFlags = 0;
    CTvaFileMetadataPart m_metadataPart;
    STvaAudioHead m_AudioHead; // as the next update will write it

    // The parts as the file holds them.
    ULONGLONG m_MetadataPartSize = 0;
    STvaAudioHead m_FileAudioHead;
    ULONGLONG m_audioDataSize = 0;
    bool m_layoutLost = false; // a shift failed midway, so these no longer describe the file
};

} // namespace Tpd::TVA
