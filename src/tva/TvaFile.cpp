/*
 * Gives access to one audio file through an open container: raw header and audio data on one side,
 * properties by id on the other. Plain calls pass through Forward, which names the method for the
 * log and fails when nothing is open. Property calls split by id: tag properties go through a
 * cached metadata edit, audio properties are worked out from the header, its codec reader and the
 * data size. Lending out the tag part sets a lock that blocks property calls until it is returned,
 * while header and audio data calls keep working. Open has to come first.
 */
#include "tva/TvaFile.h"

#include "tva/codec/PlayingTime.h"
#include "tva/property/PropertyText.h"

namespace Tpd::TVA {
namespace {

constexpr WORD kTvbHeaderWords[] = {0xFFFF, 0xFF80};

EFileFormat FileFormatOf(const STvaAudioHead& header) {
    return std::ranges::count(kTvbHeaderWords, header.Get(STvaAudioHead::kFileFormat)) != 0 ? eFileFormat_Tvb
                                                                                            : eFileFormat_Tva;
}

std::wstring ContentIdText(const STvaAudioHead& header) {
    std::wstring text;
    // Two upper-case digits for each byte, leading zero kept: the bytes 0x0A, 0xF3 give "0AF3".
    for (const BYTE byte : header.Get(STvaAudioHead::kContentId)) {
        text += FormatWide("%02X", byte);
    }
    return text;
}

} // namespace

// Const, yet it hands out a changeable container, because a unique_ptr does not pass its constness
// on; the const getters rely on this.
CBasicTvaFile& CTvaFile::Container() const {
    Require(m_pBasicTvaFile, E_FAIL, "m_pBasicTvaFile is null.");
    return *m_pBasicTvaFile;
}

/// Runs `step` on the container as the traced `method`.
template <class Step>
decltype(auto) CTvaFile::Forward(const char* method, SLogText onFailure, Step step) const {
    // The scope opens before Container() is asked, so a failure for want of an open file is logged
    // under the caller's name too. The metadata lock is not looked at here.
    const CTpdLogScope scope(method);
    CBasicTvaFile& file = Container();
    return Logged([&]() -> decltype(auto) { return step(file); }, onFailure);
}

void CTvaFile::RequireUnlocked() const {
    // Called for its check alone: without a file the failure is about the file, not about the
    // lock.
    Container();
    Require(!m_bMetadataLocked, E_FAIL, "metadata is locked.");
}

void CTvaFile::Open(const std::wstring& path, DWORD openFlags) {
    const CTpdLogScope scope("Tpd::TVA::CTvaFile::Open");
    Require(!m_pBasicTvaFile, E_FAIL, "m_pBasicTvaFile is already exist.");
    // Opened through a local pointer and kept only on success, so after a failed Open the object
    // still has no file and Open may be called again.
    auto file = std::make_unique<CBasicTvaFile>();
    Logged([&] { file->Open(path, openFlags); }, "m_pBasicTvaFile->Open() failed.[0x%08X]");
    m_pBasicTvaFile = std::move(file);
}

void CTvaFile::Close() {
    const CTpdLogScope scope("Tpd::TVA::CTvaFile::Close");
    // The edit was made on the container's tag part, so it goes before the container does.
    m_metadataEdit.reset();
    // Moving the pointer out empties the member before the container is closed, so the file is
    // given up even if Close() throws. With no file open the whole branch is skipped.
    if (const std::unique_ptr<CBasicTvaFile> file = std::move(m_pBasicTvaFile)) {
        if (m_bMetadataLocked) {
            AppendLogText("metadata is locked.");
        }
        Logged([&] { file->Close(); }, "m_pBasicTvaFile->Close() failed.[0x%08X]");
    }
}

void CTvaFile::UpdateFile() {
    Forward("Tpd::TVA::CTvaFile::UpdateFile", "m_pBasicTvaFile->UpdateFile() failed.[0x%08X]",
            [](CBasicTvaFile& file) { file.UpdateFile(); });
}

STvaAudioHead CTvaFile::GetAudioHeader() const {
    return Forward("Tpd::TVA::CTvaFile::GetAudioHeader", "m_pBasicTvaFile->GetAudioHeader() failed.[0x%08X]",
                   [](CBasicTvaFile& file) { return file.GetAudioHeader(); });
}

void CTvaFile::SetAudioHeader(const STvaAudioHead& header) {
    Forward("Tpd::TVA::CTvaFile::SetAudioHeader", "m_pBasicTvaFile->SetAudioHeader() failed.[0x%08X]",
            [&](CBasicTvaFile& file) { file.SetAudioHeader(header); });
}

ULONGLONG CTvaFile::GetAudioDataSize() const {
    return Forward("Tpd::TVA::CTvaFile::GetAudioDataSize", "m_pBasicTvaFile->GetAudioDataSize() failed.[0x%08X]",
                   [](CBasicTvaFile& file) { return file.GetAudioDataSize(); });
}

void CTvaFile::SetAudioDataSize(ULONGLONG size) {
    Forward("Tpd::TVA::CTvaFile::SetAudioDataSize", "m_pBasicTvaFile->SetAudioDataSize() failed.[0x%08X]",
            [&](CBasicTvaFile& file) { file.SetAudioDataSize(size); });
}

void CTvaFile::ReadAudioData(ULONGLONG offset, ByteSpan buffer) {
    Forward("Tpd::TVA::CTvaFile::ReadAudioData", "m_pBasicTvaFile->ReadAudioData() failed.[0x%08X]",
            [&](CBasicTvaFile& file) { file.ReadAudioData(offset, buffer); });
}

void CTvaFile::WriteAudioData(ULONGLONG offset, ByteView data) {
    Forward("Tpd::TVA::CTvaFile::WriteAudioData", "m_pBasicTvaFile->WriteAudioData() failed.[0x%08X]",
            [&](CBasicTvaFile& file) { file.WriteAudioData(offset, data); });
}

ULONGLONG CTvaFile::GetMetadataPartSize() const {
    return Forward("Tpd::TVA::CTvaFile::GetMetadataPartSize", "m_pBasicTvaFile->GetMetadataPart() failed.[0x%08X]",
                   [](CBasicTvaFile& file) { return file.GetMetadataPart().GetMetadataPartSize(); });
}

CTvaFileMetadataPart& CTvaFile::LockMetadataPart() {
    const CTpdLogScope scope("Tpd::TVA::CTvaFile::LockMetadataPart");
    RequireUnlocked();
    // The borrower may change the tag part directly, and a kept edit would not have been made from
    // that state; the next property call after the unlock makes a new one.
    m_metadataEdit.reset();
    CTvaFileMetadataPart& part = Container().GetMetadataPart();
    // Set last, so a failure to get the part leaves the file unlocked.
    m_bMetadataLocked = true;
    return part;
}

void CTvaFile::UnlockMetadataPart() {
    const CTpdLogScope scope("Tpd::TVA::CTvaFile::UnlockMetadataPart");
    Container();
    Require(m_bMetadataLocked, E_FAIL, "metadata is not locked.");
    m_bMetadataLocked = false;
}

CKivVariantArray CTvaFile::GetProperty(EPropertyId id) {
    const CTpdLogScope scope("Tpd::TVA::CTvaFile::GetProperty");
    RequireUnlocked();
    if (IsTagProperty(id)) {
        return Logged([&] { return GetMetadataProperty(id); }, "GetMetadataProperty() failed.[0x%08X]");
    }
    return Logged([&] { return MakeVariantArray(GetAudioProperty(id)); }, "GetAudioProperty() failed.[0x%08X]");
}

void CTvaFile::PutProperty(EPropertyId id, std::span<const VARIANT> values) {
    const CTpdLogScope scope("Tpd::TVA::CTvaFile::PutProperty");
    RequireUnlocked();
    if (IsTagProperty(id)) {
        Logged([&] { PutMetadataProperty(id, values); }, "PutMetadataProperty() failed.[0x%08X]");
    } else {
        Logged([&] { PutAudioProperty(id, values); }, "PutAudioProperty() failed.[0x%08X]");
    }
}

// Makes the edit on first use and hands the same one to later calls, so they work on one state
// until Close or LockMetadataPart drops it.
CTvaFileMetadataEdit& CTvaFile::PrepareMetadataEdit() {
    return m_metadataEdit ? *m_metadataEdit : m_metadataEdit.emplace(Container().GetMetadataPart());
}

CKivVariantArray CTvaFile::GetMetadataProperty(EPropertyId id) {
    return Logged([&] { return PrepareMetadataEdit().GetProperty(id); },
                  "pMetadataEdit->GetProperty() failed.[0x%08X]");
}

void CTvaFile::PutMetadataProperty(EPropertyId id, std::span<const VARIANT> values) {
    // An empty list means removal and has no values to check.
    Require(values.empty() || CheckMetadataProperty(id, values), E_INVALIDARG,
            "CheckMetadataProperty() failed.[0x%08X]");
    Logged([&] { PrepareMetadataEdit().PutProperty(id, values); }, "pMetadataEdit->PutProperty() failed.[0x%08X]");
}

CVariant CTvaFile::GetAudioProperty(EPropertyId id) const {
    const STvaAudioHead header = Logged([&] { return GetAudioHeader(); }, "GetAudioHeader() failed.[0x%08X]");
    // Made for every id: a file of an unknown codec has no audio properties at all.
    const auto codec = Logged([&] { return CTvaCodecInfo::CreateCodecInfo(header); },
                              "CTvaCodecInfo::CreateCodecInfo() failed.[0x%08X]");
    const auto number = [](auto value) { return CVariant::FromUlong(static_cast<ULONG>(value)); };
    switch (id) {
    case eProp_Audio_FileFormat:
        return number(FileFormatOf(header));
    case eProp_Audio_CodecId:
        return number(codec->GetCodecType());
    case eProp_Audio_Bitrate:
        return number(codec->GetBitrate());
    case eProp_Audio_FileSize:
        return number(
            Logged([&] { return Container().GetFileProperty(ITpdBasicFile::eFileProp_FileSize).Get<ULONGLONG>(); },
                   "m_pBasicTvaFile->GetFileProperty() failed.[0x%08X]"));
    case eProp_Audio_RelativeVolume:
        // Goes through BYTE, so that a stored -1 comes out as 255 and is not sign-extended to
        // 0xFFFFFFFF.
        return number(static_cast<BYTE>(header.Get(STvaAudioHead::kRelativeVolume)));
    case eProp_Audio_Duration:
        return number(Logged([&] { return GetDuration(header, GetAudioDataSize()); }, "GetDuration() failed.[0x%08X]"));
    case eProp_Audio_ContentId:
        return CVariant::FromText(ContentIdText(header));
    case eProp_Audio_Channels:
        return number(codec->GetChannels());
    case eProp_Audio_Frequency:
        // The MP3 reader throws when its fields name no frequency, so this getter gets its own log
        // text.
        return number(
            Logged([&] { return codec->GetAudioFrequency(); }, "pCodecInfo->GetAudioFrequency() failed.[0x%08X]"));
    case eProp_Audio_BitLength:
        return number(codec->GetBitLength());
    default:
        AppendLogTextAndThrow(E_FAIL, "ePropertyID is invalid.");
    }
}

void CTvaFile::PutAudioProperty(EPropertyId id, std::span<const VARIANT> values) {
    // Relative volume is the one audio property that can be set, and only the first value counts.
    Require(id == eProp_Audio_RelativeVolume, E_FAIL);
    Require(!values.empty(), E_POINTER);
    const LONGLONG volume = CVariant::Converted(values.front(), VT_I8).llVal; // takes signed and unsigned values alike
    // The header is read, changed in one field and written back whole, so its other fields keep
    // their values.
    STvaAudioHead header = Logged([&] { return GetAudioHeader(); }, "GetAudioHeader() failed.[0x%08X]");
    // Both 255 and -1 end up as the signed byte -1, which GetAudioProperty reports as 255.
    header.Set(STvaAudioHead::kRelativeVolume, static_cast<signed char>(volume));
    SetAudioHeader(header);
}

} // namespace Tpd::TVA
