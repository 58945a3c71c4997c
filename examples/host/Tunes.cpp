/*
 * Synthesizes a few short tunes as WAV files, so that the host has music to copy when it is given
 * none. Each tune's string of letters becomes fading sine tones, which are wrapped in RIFF chunks
 * and written to the folder. The files hold only format and sample data, so title, artist, album
 * and genre travel beside them as the tags of each STrack.
 */
#include "examples/host/Tunes.h"

#include "api/PcFileProperties.h"

#include <cmath>
#include <fstream>
#include <numbers>

namespace {

constexpr DWORD kSamplingRate = 44100;
constexpr WORD kChannels = 2;

struct STune {
    const wchar_t* title;
    const wchar_t* artist;
    const wchar_t* album;
    const wchar_t* genre;
    std::string_view notes; // "a" is 440 Hz; each further letter is a semitone higher
};

// Each title also becomes a file name, so it may hold only characters that are allowed there.
constexpr STune kTunes[] = {
    {L"Up the Stairs", L"The Sine Waves", L"Pure Tones", L"Electronic", "dfhikmop"},
    {L"Down Again", L"The Sine Waves", L"Pure Tones", L"Electronic", "pomkihfdfhd"},
    {L"さくら", L"琴ロボット", L"春の歌", L"Folk", "aacaacacdcaca"},
};

template <class T>
void Put(Bytes& file, std::type_identity_t<T> value) {
    AppendNumber<T, std::endian::little>(file, value);
}

// Every note lasts half a second, 22050 frames of 4 bytes; eight notes make 4 seconds and 705600
// bytes.
Bytes Samples(std::string_view notes) {
    constexpr DWORD kNoteLength = kSamplingRate / 2;
    constexpr double kLoudness = 8000;
    Bytes samples;
    for (const char note : notes) {
        // The angle between two samples. Twelve letters up doubles the pitch: "m" is 880 Hz.
        const double step = 2 * std::numbers::pi * 440 * std::exp2((note - 'a') / 12.0) / kSamplingRate;
        for (DWORD i = 0; i < kNoteLength; ++i) {
            // The loudness falls evenly from 8000 towards 0, reaching 4000 halfway, so that notes
            // do not end in a click and a repeated note is heard as two.
            const auto sample = static_cast<SHORT>(std::sin(i * step) * kLoudness * (kNoteLength - i) / kNoteLength);
            Put<SHORT>(samples, sample);
            Put<SHORT>(samples, sample);
        }
    }
    return samples;
}

// The size leaves out the 8 bytes of id and size. No padding is added, so the contents must have
// an even length, as they do here.
Bytes Chunk(std::string_view id, const Bytes& contents) {
    Bytes chunk(id.begin(), id.end());
    Put<DWORD>(chunk, static_cast<DWORD>(contents.size()));
    Append(chunk, contents);
    return chunk;
}

Bytes WavFile(const Bytes& samples) {
    constexpr WORD kPcm = 1;
    constexpr WORD kBitsPerSample = 16;
    constexpr WORD kBytesPerFrame = kChannels * sizeof(SHORT);
    Bytes format;
    Put<WORD>(format, kPcm);
    Put<WORD>(format, kChannels);
    Put<DWORD>(format, kSamplingRate);
    Put<DWORD>(format, kSamplingRate * kBytesPerFrame);
    Put<WORD>(format, kBytesPerFrame);
    Put<WORD>(format, kBitsPerSample);
    Bytes wave{'W', 'A', 'V', 'E'};
    Append(wave, Chunk("fmt ", format));
    Append(wave, Chunk("data", samples));
    return Chunk("RIFF", wave);
}

} // namespace

std::vector<STrack> MakeTunes(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::vector<STrack> tracks;
    for (const STune& tune : kTunes) {
        const std::filesystem::path path = folder / (std::wstring(tune.title) + L".wav");
        // The temporary stream closes the file at the end of this statement, so it is complete
        // before its path is handed on.
        std::ofstream(path, std::ios::binary) << AsText(WavFile(Samples(tune.notes)));
        tracks.push_back({path,
                          {{tpcTrack_title, tune.title},
                           {tpcTrack_artist, tune.artist},
                           {tpcTrack_albumTitle, tune.album},
                           {tpcTrack_genre, tune.genre}}});
    }
    return tracks;
}
