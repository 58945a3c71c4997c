#include "tva/container/BasicTvaFile.h"

#include "platform/ScopeExit.h"
#include "tva/io/BasicFileUtil.h"

namespace Tpd::TVA {
namespace {

constexpr DWORD kBlockSizeForReading = 0x1000;  // many small frames
constexpr DWORD kBlockSizeForWriting = 0x10000; // large pieces of audio, front to back
constexpr DWORD kBlockCount = 4;

} // namespace

CBasicTvaFile::~CBasicTvaFile() {
    Guarded([&] { Close(); });
}

void CBasicTvaFile::Open(const std::wstring& path, DWORD openFlags) {
    const CTpdLogScope scope("Tpd::TVA::CBasicTvaFile::Open");
    Require(!m_pBasicFile, E_FAIL, "Basic file is already exist.");

    CScopeExit undo([&] { Forget(); });
    const DWORD blockSize = openFlags & ITpdBasicFile::eOpenFlags_Read ? kBlockSizeForReading : kBlockSizeForWriting;
    m_pBasicFile = CTpdBasicFileUtil::CreateCachedFileInstance(blockSize, kBlockCount);
    Logged([&] { m_pBasicFile->Open(path, openFlags); }, "m_pBasicFile->Open() failed.[0x%08X]");
    m_OpenFlags = openFlags;
    ReadLayout();
    undo.Dismiss();
}

void CBasicTvaFile::ReadLayout() {
    const ULONGLONG fileSize = Logged([&] { return m_pBasicFile->Size(); },
                                      "m_pBasicFile->GetFileProperty( eFileProp_FileSize ) failed.[0x%08X]");
    if (fileSize >= STagHeader::kSize) {
        STagHeader::Image image{};
        Read(image);
        if (const std::optional<STagHeader> header = STagHeader::Decode(image)) {
            m_MetadataPartSize = header->TotalSize();
        }
    }
    Require(m_MetadataPartSize <= fileSize, E_UNEXPECTED, "m_MetadataPartSize > FileSize");

    if (m_MetadataPartSize + STvaAudioHead::kSmallestSize <= fileSize) {
        ReadAudioHeader();
        m_audioDataSize = fileSize - AudioDataStart();
    }
    if (m_MetadataPartSize != 0) {
        MoveTo(0);
        Logged([&] { m_metadataPart.ReadFormFile(*m_pBasicFile); }, "m_pMetadataPart->ReadFormFile() failed.[0x%08X]");
    }
}

void CBasicTvaFile::ReadAudioHeader() {
    STvaAudioHead head;
    MoveTo(m_MetadataPartSize);
    Read(ByteSpan(head.bytes).first(STvaAudioHead::kSmallestSize));
    Require(head.HasIdentifier() && head.Get(STvaAudioHead::kCodecWord) != 0, E_UNEXPECTED,
            "m_AudioHead.DHID is not \"KQ3\".");
    Require(head.HasValidSize(), E_UNEXPECTED, "m_AudioHead.DHSize < sizeof(m_AudioHead)");
    Read(ByteSpan(head.bytes).first(head.Get(STvaAudioHead::DHSize)).subspan(STvaAudioHead::kSmallestSize));
    m_AudioHead = m_FileAudioHead = head;
}

void CBasicTvaFile::Close() {
    const CTpdLogScope scope("Tpd::TVA::CBasicTvaFile::Close");
    const CScopeExit giveUp([&] {
        if (m_layoutLost) {
            Forget();
        }
    });
    if (m_pBasicFile) {
        Logged([&] { UpdateFile(); }, "UpdateFile() failed.[0x%08X]");
        Logged([&] { m_pBasicFile->Close(); }, "m_pBasicFile->Close() failed.[0x%08X]");
    }
    Forget();
}

void CBasicTvaFile::Forget() {
    m_pBasicFile.reset();
    m_OpenFlags = 0;
    m_metadataPart = {};
    m_AudioHead = m_FileAudioHead = {};
    m_MetadataPartSize = m_audioDataSize = 0;
    m_layoutLost = false;
}

void CBasicTvaFile::UpdateFile() {
    const CTpdLogScope scope("Tpd::TVA::CBasicTvaFile::UpdateFile");
    if (m_OpenFlags & ITpdBasicFile::eOpenFlags_Write) {
        Logged([&] { UpdateTvaFile(); }, "UpdateTvaFile() failed.[0x%08X]");
    }
}

void CBasicTvaFile::UpdateTvaFile() {
    const CTpdLogScope scope("Tpd::TVA::CBasicTvaFile::UpdateTvaFile");
    Require(!m_layoutLost, E_FAIL);
    const bool headChanged = m_AudioHead != m_FileAudioHead;
    Require(!headChanged || m_AudioHead.HasValidSize(), E_INVALIDARG);

    const bool tagChanged = m_metadataPart.IsModified();
    const ULONGLONG tagSize = tagChanged ? Logged([&] { return m_metadataPart.CalculationMetadataPartSize(); },
                                                  "m_pMetadataPart->CalculationMetadataPartSize() failed.[0x%08X]")
                                         : m_MetadataPartSize;
    if (tagSize != m_MetadataPartSize ||
        m_AudioHead.Get(STvaAudioHead::DHSize) != m_FileAudioHead.Get(STvaAudioHead::DHSize)) {
        Rearrange(tagSize);
    } else {
        WriteMetadataPart();
        if (headChanged) {
            WriteAudioHeader();
        }
    }
    Logged([&] { m_pBasicFile->FlushCachedData(); }, "m_pBasicFile->Write() failed.[0x%08X]");
}

/// Shifts the audio data once, however many of the parts before it change size, and writes those parts anew.
void CBasicTvaFile::Rearrange(ULONGLONG tagSize) {
    const ULONGLONG audioStart = tagSize + m_AudioHead.Get(STvaAudioHead::DHSize);
    const auto distance = static_cast<LONGLONG>(audioStart - AudioDataStart());
    Require(distance == 0 || m_audioDataSize == 0 || (m_OpenFlags & ITpdBasicFile::eOpenFlags_Read), E_ACCESSDENIED);

    const ULONGLONG fileSize = audioStart + m_audioDataSize;
    if (fileSize > m_pBasicFile->Size()) {
        Resize(fileSize); // a full medium must refuse before the first byte moves
    }

    m_layoutLost = true;
    Logged([&] { CTpdBasicFileUtil::MoveDataBlock(*m_pBasicFile, AudioDataStart(), m_audioDataSize, distance); },
           tagSize != m_MetadataPartSize ? "CTpdBasicFileUtil::MoveDataBlock() failed.[0x%08X]"
                                         : "CFileUtil::MoveDataBlock() failed.[0x%08X]");
    m_MetadataPartSize = tagSize;
    WriteMetadataPart();
    WriteAudioHeader();
    if (fileSize < m_pBasicFile->Size()) {
        Resize(fileSize);
    }
    m_layoutLost = false;
}

void CBasicTvaFile::WriteMetadataPart() {
    if (m_metadataPart.IsModified()) {
        MoveTo(0);
        Logged([&] { m_metadataPart.WriteToFile(*m_pBasicFile); }, "m_pMetadataPart->WriteToFile() failed.[0x%08X]");
    }
}

void CBasicTvaFile::WriteAudioHeader() {
    MoveTo(m_MetadataPartSize);
    Write(ByteView(m_AudioHead.bytes).first(m_AudioHead.Get(STvaAudioHead::DHSize)));
    m_FileAudioHead = m_AudioHead;
}

CTvaFileMetadataPart& CBasicTvaFile::GetMetadataPart() {
    const CTpdLogScope scope("Tpd::TVA::CBasicTvaFile::GetMetadataPart");
    RequireOpen();
    return m_metadataPart;
}

const STvaAudioHead& CBasicTvaFile::GetAudioHeader() const {
    Require(m_AudioHead != STvaAudioHead{}, E_FAIL);
    return m_AudioHead;
}

void CBasicTvaFile::WriteAudioData(ULONGLONG offset, ByteView data) {
    const CTpdLogScope scope("Tpd::TVA::CBasicTvaFile::WriteAudioData");
    RequireOpen();
    MoveTo(AudioDataStart() + offset);
    Write(data);
    m_audioDataSize = std::max(m_audioDataSize, offset + data.size());
}

void CBasicTvaFile::ReadAudioData(ULONGLONG offset, ByteSpan buffer) {
    const CTpdLogScope scope("Tpd::TVA::CBasicTvaFile::ReadAudioData");
    RequireOpen();
    // A move behind the end would lengthen the file.
    Require(offset <= m_audioDataSize, E_FAIL, "m_pBasicFile->Read() failed.[0x%08X]");
    MoveTo(AudioDataStart() + offset);
    Read(buffer);
}

void CBasicTvaFile::SetAudioDataSize(ULONGLONG size) {
    const CTpdLogScope scope("Tpd::TVA::CBasicTvaFile::SetAudioDataSize");
    RequireOpen();
    if (size != m_audioDataSize) {
        MoveTo(AudioDataStart() + size);
        Logged([&] { m_pBasicFile->SetEOF(); }, "m_pBasicFile->SetEOF() failed.[0x%08X]");
        m_audioDataSize = size;
    }
}

CTpdSafeTypeValue CBasicTvaFile::GetFileProperty(ITpdBasicFile::EFileProp id) const {
    const CTpdLogScope scope("Tpd::TVA::CBasicTvaFile::GetFileProperty");
    RequireOpen();
    return Logged([&] { return m_pBasicFile->GetFileProperty(id); }, "m_pBasicFile->GetFileProperty() failed.[0x%08X]");
}

void CBasicTvaFile::SetFileProperty(ITpdBasicFile::EFileProp id, const CTpdSafeTypeValue& value) {
    const CTpdLogScope scope("Tpd::TVA::CBasicTvaFile::SetFileProperty");
    RequireOpen();
    Require(id != ITpdBasicFile::eFileProp_FileSize, E_INVALIDARG);
    Logged([&] { m_pBasicFile->SetFileProperty(id, value); }, "m_pBasicFile->SetFileProperty() failed.[0x%08X]");
}

void CBasicTvaFile::RequireOpen() const {
    Require(m_pBasicFile, E_FAIL, "m_pBasicFile is null.");
}

void CBasicTvaFile::MoveTo(ULONGLONG position) {
    Logged([&] { m_pBasicFile->MoveTo(position); }, "m_pBasicFile->SetFilePointer() failed.[0x%08X]");
}

void CBasicTvaFile::Read(ByteSpan buffer) {
    Logged([&] { m_pBasicFile->Read(buffer); }, "m_pBasicFile->Read() failed.[0x%08X]");
}

void CBasicTvaFile::Write(ByteView data) {
    Logged([&] { m_pBasicFile->Write(data); }, "m_pBasicFile->Write() failed.[0x%08X]");
}

void CBasicTvaFile::Resize(ULONGLONG size) {
    Logged([&] { m_pBasicFile->SetFileProperty(ITpdBasicFile::eFileProp_FileSize, size); },
           "m_pBasicFile->SetFileProperty( eFileProp_FileSize ) failed.[0x%08X]");
}

} // namespace Tpd::TVA
