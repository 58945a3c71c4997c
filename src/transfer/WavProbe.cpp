#include "transfer/WavProbe.h"

#include "platform/Bytes.h"
#include "platform/Files.h"
#include "transfer/PcmFormat.h"

namespace {

namespace chunk {
constexpr DWORD kHeaderSize = 8;
constexpr SField<FourCC> kId{0};
constexpr SLittleEndianField<DWORD> kSize{4};
} // namespace chunk

namespace riff {
constexpr DWORD kHeaderSize = 12;
constexpr SField<FourCC> kForm{8};
} // namespace riff

Bytes ReadAt(HANDLE file, LONGLONG position, DWORD size) {
    Bytes bytes(size);
    DWORD read = 0;
    Require(SeekFile(file, position, FILE_BEGIN) && ReadFile(file, bytes.data(), size, &read, nullptr) && read == size,
            E_FAIL);
    return bytes;
}

EWavContent ReadFormatChunk(HANDLE file, LONGLONG position, DWORD size) {
    constexpr DWORD kFieldsSize = 16;
    constexpr SLittleEndianField<WORD> kFormatTag{0};
    constexpr SLittleEndianField<WORD> kChannels{2};
    constexpr SLittleEndianField<DWORD> kSamplingRate{4};
    constexpr SLittleEndianField<WORD> kBitsPerSample{14};
    constexpr WORD kPcm = 1;
    constexpr WORD kMpegLayer3 = 85;
    Require(size >= kFieldsSize, E_FAIL);
    const Bytes fields = ReadAt(file, position, kFieldsSize);
    const CByteReader format(fields);
    if (format.Get(kFormatTag) == kMpegLayer3) {
        return EWavContent::Mp3;
    }
    const bool playable = format.Get(kFormatTag) == kPcm && format.Get(kChannels) == pcm::kChannels &&
                          format.Get(kSamplingRate) == pcm::kSamplingRate &&
                          format.Get(kBitsPerSample) == pcm::kBitsPerSample;
    return playable ? EWavContent::Pcm : EWavContent::Neither;
}

EWavContent Probe(HANDLE file) {
    const Bytes fileHeader = ReadAt(file, 0, riff::kHeaderSize);
    const CByteReader whole(fileHeader);
    Require(whole.Get(chunk::kId) == "RIFF"_4cc, E_FAIL);
    if (whole.Get(riff::kForm) == "RMP3"_4cc) {
        return EWavContent::Mp3;
    }
    Require(whole.Get(riff::kForm) == "WAVE"_4cc, E_FAIL);
    LONGLONG position = riff::kHeaderSize;
    do {
        const Bytes header = ReadAt(file, position, chunk::kHeaderSize);
        const DWORD size = CByteReader(header).Get(chunk::kSize);
        position += chunk::kHeaderSize;
        if (CByteReader(header).Get(chunk::kId) == "fmt "_4cc) {
            return ReadFormatChunk(file, position, size);
        }
        position += static_cast<LONGLONG>(RoundUp(size, 2)); // an odd chunk is followed by a pad byte
    } while (position < whole.Get(chunk::kSize));
    return EWavContent::Neither;
}

} // namespace

EWavContent ProbeWavFile(const std::wstring& path) {
    const CHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    EWavContent content = EWavContent::Neither;
    if (file) {
        Guarded([&] { content = Probe(file.Get()); });
    }
    return content;
}
