#pragma once

#include "platform/Variant.h"
#include "tva/LibraryCall.h"
#include "tva/container/BasicTvaFile.h"
#include "tva/property/MetadataEdit.h"

#include <memory>
#include <optional>

namespace Tpd::TVA {

/// One audio file of the player: its container, and its properties by id. One thread at a time uses an object.
/// Failures are thrown; while no file is open that is E_FAIL. A put changes only memory until `UpdateFile` or `Close`.
class CTvaFile {
public:
    void Open(const std::wstring& path, DWORD openFlags);
    /// Writes the changes back. The file is given up even when that fails.
    void Close();
    void UpdateFile();

    STvaAudioHead GetAudioHeader() const;
    void SetAudioHeader(const STvaAudioHead& header);
    ULONGLONG GetAudioDataSize() const;
    void SetAudioDataSize(ULONGLONG size);
    void ReadAudioData(ULONGLONG offset, ByteSpan buffer);
    void WriteAudioData(ULONGLONG offset, ByteView data);

    /// No values when the file has none.
    CKivVariantArray GetProperty(EPropertyId id);
    /// No values remove a tag property.
    void PutProperty(EPropertyId id, std::span<const VARIANT> values);

    /// Lends the tag part out. Until it is unlocked, properties and a second lock are refused. No thread waits on this.
    CTvaFileMetadataPart& LockMetadataPart();
    void UnlockMetadataPart();
    /// The size that the tag part will have in the file.
    ULONGLONG GetMetadataPartSize() const;

private:
    CBasicTvaFile& Container() const;
    template <class Step>
    decltype(auto) Forward(const char* method, SLogText onFailure, Step step) const;
    void RequireUnlocked() const;
    CTvaFileMetadataEdit& PrepareMetadataEdit();
    CKivVariantArray GetMetadataProperty(EPropertyId id);
    void PutMetadataProperty(EPropertyId id, std::span<const VARIANT> values);
    CVariant GetAudioProperty(EPropertyId id) const;
    void PutAudioProperty(EPropertyId id, std::span<const VARIANT> values);

    std::unique_ptr<CBasicTvaFile> m_pBasicTvaFile;
    std::optional<CTvaFileMetadataEdit> m_metadataEdit; // made on first use, dropped when the tag part is lent out
    bool m_bMetadataLocked = false;
};

} // namespace Tpd::TVA
