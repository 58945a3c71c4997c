// For tests that state a file byte by byte.
#pragma once

#include "tests/support/Testing.h"

#include <random>

/// Bytes without a period, so that a misplaced piece shows.
inline Bytes Noise(std::size_t size, unsigned seed = 1) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (BYTE& byte : bytes) {
        byte = static_cast<BYTE>(random());
    }
    return bytes;
}

inline Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes whole;
    for (const Bytes& part : parts) {
        Append(whole, part);
    }
    return whole;
}

inline Bytes Copied(ByteView bytes) {
    return {bytes.begin(), bytes.end()};
}

/// `file` with the bytes at `offset` replaced.
inline Bytes Patched(Bytes file, std::size_t offset, std::string_view hex) {
    const Bytes patch = Hex(hex);
    CByteWriter(file).Set(SBytesField{offset, patch.size()}, patch);
    return file;
}

inline Bytes CutTo(Bytes file, std::size_t size) {
    file.resize(size);
    return file;
}
