// Opening and closing, the audio header and the audio data.
#include "tva/facade/QadTvaFile.h"

#include "platform/Files.h"
#include "tva/codec/PlayingTime.h"

using namespace Tpd::TVA;

std::wstring CQadTvaFile::MakeTrackFilePath(ULONG fileNumber) {
    // Not through a format: a load asks this for every track.
    const auto hex = [](ULONG value, std::size_t leastDigits) {
        std::wstring digits;
        for (; value != 0 || digits.size() < leastDigits; value >>= 4) {
            digits.insert(digits.begin(), L"0123456789ABCDEF"[value & 0xF]);
        }
        return digits;
    };
    return L"\\TVRAUDIO\\10F" + hex(fileNumber >> 8, 2) + L"\\1000" + hex(fileNumber, 4) + L".TVA";
}

std::wstring CQadTvaFile::MakeTrackFilePath(wchar_t driveLetter, ULONG fileNumber) {
    return std::wstring{driveLetter, L':'} + MakeTrackFilePath(fileNumber);
}

CTvaFile& CQadTvaFile::File() const {
    Require(m_file, E_FAIL);
    return *m_file;
}

void CQadTvaFile::ResetFile() {
    m_file.reset();
    m_path.clear();
    m_lock.reset();
    m_changed = false;
}

HRESULT CQadTvaFile::OpenFile(const std::wstring& path, DWORD openFlags, EPathLock lock) {
    ResetFile();
    const HRESULT result = Guarded([&] {
        m_file = std::make_unique<CTvaFile>();
        m_path = path;
        if (lock == EPathLock::Hold) {
            Check(LockFile());
        }
        const HRESULT opened = Guarded([&] { m_file->Open(path, openFlags); });
        return FAILED(opened) && lock == EPathLock::None ? OpenAfterWriter(openFlags, opened) : opened;
    });
    if (FAILED(result)) {
        ResetFile();
    }
    return result;
}

HRESULT CQadTvaFile::OpenAfterWriter(DWORD openFlags, HRESULT firstResult) {
    const CPathLock lock(m_path);
    return PathExists(m_path) ? Guarded([&] { m_file->Open(m_path, openFlags); }) : firstResult;
}

HRESULT CQadTvaFile::CloseFile() {
    const HRESULT result = m_file ? Guarded([&] { m_file->Close(); }) : S_OK;
    ResetFile();
    return result;
}

HRESULT CQadTvaFile::DeleteFile() {
    if (!m_file) {
        return S_OK;
    }
    m_file.reset();
    const HRESULT result = DeleteFileW(m_path.c_str()) ? S_OK : LastErrorResult();
    ResetFile();
    return result;
}

HRESULT CQadTvaFile::LockFile() {
    return Guarded([&] {
        Require(m_file, E_FAIL);
        m_lock.emplace(m_path);
    });
}

HRESULT CQadTvaFile::UnlockFile() {
    const bool held = m_lock && m_lock->IsHeld();
    m_lock.reset();
    return held ? S_OK : E_FAIL;
}

HRESULT CQadTvaFile::UpdateFile() {
    if (m_changed) {
        // Frames in another order still make a sound file.
        static_cast<void>(NormalizeToGrouping());
    }
    return Guarded([&] { File().UpdateFile(); });
}

HRESULT CQadTvaFile::SetAudioHeader(const STvaAudioHead& header) {
    return Guarded([&] { File().SetAudioHeader(header); });
}

HRESULT CQadTvaFile::SetAudioDataSize(ULONGLONG size) {
    return Guarded([&] { File().SetAudioDataSize(size); });
}

HRESULT CQadTvaFile::ReadAudioData(ULONGLONG offset, ByteSpan buffer) {
    return Guarded([&] { File().ReadAudioData(offset, buffer); });
}

HRESULT CQadTvaFile::WriteAudioData(ULONGLONG offset, ByteView data) {
    return Guarded([&] { File().WriteAudioData(offset, data); });
}

HRESULT CQadTvaFile::RecalculateTotalTime() {
    return Guarded([&] {
        const CTpdLogScope scope("CQadTvaFile::RecalculateTotalTime");
        STvaAudioHead header = GetAudioHeader();
        const bool hasTime = header.Get(STvaAudioHead::Total_Time) != 0;
        const bool hasFrames = header.Get(STvaAudioHead::kFrameCount) != 0;
        if (!hasTime && !hasFrames) {
            return;
        }
        if (const std::optional<SFramedLength> length = MeasureFramedAudio(header, GetAudioDataSize())) {
            header.Set(STvaAudioHead::Total_Time, hasTime ? static_cast<DWORD>(length->milliseconds) : 0);
            header.Set(STvaAudioHead::kFrameCount, hasFrames ? length->frames : 0);
            File().SetAudioHeader(header);
        }
    });
}

HRESULT CQadTransferTvaFile::SetAudioHeader(STvaAudioHead header) {
    header.Set(STvaAudioHead::DHID, {});
    return CQadTvaFile::SetAudioHeader(header);
}

HRESULT CQadTransferTvaFile::UpdateFile(bool setHeaderId) {
    if (setHeaderId) {
        // This fails only for a file without a header, which has nothing to mark.
        Guarded([&] {
            if (STvaAudioHead header = GetAudioHeader(); header.Get(STvaAudioHead::DHID).front() == 0) {
                header.Set(STvaAudioHead::DHID, AsBytes(STvaAudioHead::kIdentifier));
                Check(CQadTvaFile::SetAudioHeader(header));
            }
        });
    }
    return CQadTvaFile::UpdateFile();
}
