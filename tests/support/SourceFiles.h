// Audio files for a transfer to read.
#pragma once

#include "tests/support/Testing.h"

inline Bytes RiffChunk(std::string_view id, const Bytes& contents) {
    Bytes chunk(id.begin(), id.end());
    AppendNumber<DWORD, std::endian::little>(chunk, static_cast<DWORD>(contents.size()));
    Append(chunk, contents);
    // An odd chunk gets one zero byte that its size field leaves out: 3 bytes of contents give
    // size 3 and a chunk of 12.
    chunk.resize(RoundUp(chunk.size(), 2));
    return chunk;
}

inline Bytes RiffFile(std::string_view form, std::initializer_list<Bytes> chunks) {
    Bytes contents(form.begin(), form.end());
    for (const Bytes& chunk : chunks) {
        Append(contents, chunk);
    }
    return RiffChunk("RIFF", contents);
}

/// 44.1 kHz, 16 bits, stereo.
inline Bytes CdFormatChunk() {
    // In little-endian, 10B10200 is 176400 bytes a second: 44100 samples of 4 bytes.
    return RiffChunk("fmt ", Hex("0100 0200 44AC0000 10B10200 0400 1000"));
}

inline Bytes WavFile(const Bytes& samples) {
    return RiffFile("WAVE", {CdFormatChunk(), RiffChunk("data", samples)});
}
