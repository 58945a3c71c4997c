#pragma once

#include "platform/Variant.h"
#include "tva/TvaFile.h"
#include "tva/facade/PathLock.h"

#include <memory>
#include <optional>
#include <string>

enum class EPathLock { None, Hold };

/// One track file, as the engine and the transfer jobs use it. One thread at a time uses an object.
///
/// A method that answers an HRESULT throws nothing; one that gives a value throws its failure. Without an open file
/// that failure is E_FAIL. Destruction writes changes back, but only `UpdateFile` and `CloseFile` tell whether that
/// worked.
class CQadTvaFile {
public:
    CQadTvaFile() = default;
    /// Takes over an open file.
    explicit CQadTvaFile(std::unique_ptr<Tpd::TVA::CTvaFile> file) : m_file(std::move(file)) {}

    /// Without a drive: "\TVRAUDIO\10F01\10000105.TVA".
    static std::wstring MakeTrackFilePath(ULONG fileNumber);
    static std::wstring MakeTrackFilePath(wchar_t driveLetter, ULONG fileNumber);
    /// `eProp_None` for a property that a track file does not carry.
    static Tpd::TVA::EPropertyId ConvertKivPropIdToTvaPropId(EKivItemProperty id);

    /// `openFlags` is `kOpenForReading`, `kOpenForUpdate` or `kCreateForWriting`.
    /// A writer holds the path's lock until it closes. An open without the lock that fails waits for such a writer,
    /// then tries once more.
    [[nodiscard]] HRESULT OpenFile(const std::wstring& path, DWORD openFlags, EPathLock lock = EPathLock::None);
    /// The file is given up even when its last bytes could not be written.
    [[nodiscard]] HRESULT CloseFile();
    /// S_OK, deleting nothing, when no file is open.
    HRESULT DeleteFile();
    /// The lock and the path stay here.
    std::unique_ptr<Tpd::TVA::CTvaFile> DetachFile() { return std::move(m_file); }
    bool IsOpen() const { return m_file != nullptr; }

    /// The lock does not nest.
    HRESULT LockFile();
    HRESULT UnlockFile();

    /// Writes the tag part and the audio header, with the standard frames in front when a property was put.
    [[nodiscard]] HRESULT UpdateFile();

    Tpd::TVA::STvaAudioHead GetAudioHeader() const { return File().GetAudioHeader(); }
    [[nodiscard]] HRESULT SetAudioHeader(const Tpd::TVA::STvaAudioHead& header);
    ULONGLONG GetAudioDataSize() const { return File().GetAudioDataSize(); }
    [[nodiscard]] HRESULT SetAudioDataSize(ULONGLONG size);
    [[nodiscard]] HRESULT ReadAudioData(ULONGLONG offset, ByteSpan buffer);
    [[nodiscard]] HRESULT WriteAudioData(ULONGLONG offset, ByteView data);
    ULONGLONG GetMetadataPartSize() const { return File().GetMetadataPartSize(); }

    /// Works a QB3 or QBX header's playing time and frame count out anew from the size of the audio data. A field that
    /// is 0 stays 0.
    HRESULT RecalculateTotalTime();

    /// S_OK and no values when the file has none.
    [[nodiscard]] HRESULT GetProperty(Tpd::TVA::EPropertyId id, CKivVariantArray& values);
    /// No values remove the property.
    HRESULT PutProperty(Tpd::TVA::EPropertyId id, std::span<const VARIANT> values);

    /// The values as the file holds them, unconverted.
    [[nodiscard]] HRESULT GetPropertyByKivId(EKivItemProperty id, CKivVariantArray& values);
    /// Fills the record, which must own nothing, for its `m_eProperty`. E_KIV_NOVALUE when the file has no value,
    /// E_FAIL for a property that no track file carries.
    HRESULT GetKivProperty(SKivItemPropertyInfo_& property);

    // By the ids of the PC-side file components. E_FAIL for a property that no track file carries.
    [[nodiscard]] HRESULT GetTpcProperty(ULONG tpcId, CKivVariantArray& values);
    HRESULT PutTpcProperty(ULONG tpcId, std::span<const VARIANT> values);

    // 0 on any failure.
    LONG GetBitrate() { return static_cast<LONG>(NumberOrZero(Tpd::TVA::eProp_Audio_Bitrate)); }
    ULONG GetDuration() { return NumberOrZero(Tpd::TVA::eProp_Audio_Duration); }
    ULONG GetFileSize() { return NumberOrZero(Tpd::TVA::eProp_Audio_FileSize); }

    /// The text of the first such frame. E_FAIL when there is none, or it holds no text.
    [[nodiscard]] HRESULT GetTagFrameText(FourCC frameId, std::optional<std::wstring_view> description,
                                          std::wstring& text);
    /// Puts all frames of `source` in front of this file's own. The two files then share them.
    [[nodiscard]] HRESULT CopyMetadataPart(CQadTvaFile& source);
    /// Brings the standard frames to the front of the tag part, where a player looks for them.
    [[nodiscard]] HRESULT NormalizeToGrouping();

private:
    Tpd::TVA::CTvaFile& File() const;
    void ResetFile();
    HRESULT OpenAfterWriter(DWORD openFlags, HRESULT firstResult);
    HRESULT ReadKivProperty(SKivItemPropertyInfo_& property);
    ULONG NumberOrZero(Tpd::TVA::EPropertyId id);

    std::optional<CPathLock> m_lock; // outlasts the file, so that a waiting reader finds it closed
    std::unique_ptr<Tpd::TVA::CTvaFile> m_file;
    std::wstring m_path;
    bool m_changed = false; // a property was put since the frames were last arranged
};

/// The destination of a transfer. Its audio header has no identifier until `UpdateFile(true)` declares it complete, so
/// nothing takes an unfinished file for a track.
class CQadTransferTvaFile : public CQadTvaFile {
public:
    [[nodiscard]] HRESULT SetAudioHeader(Tpd::TVA::STvaAudioHead header);
    [[nodiscard]] HRESULT UpdateFile(bool setHeaderId);
};
