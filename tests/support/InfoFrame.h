// The unit of the player's information records, for tests that state a database file byte by byte.
#pragma once

#include "platform/Text.h"
#include "tests/support/Testing.h"

/// The 128 bytes of a text frame: its id, the big-endian UTF-16 mark and the text, padded with zeros.
inline Bytes Frame(std::string_view id, std::wstring_view text = {}) {
    Bytes frame = Hex("'" + std::string(id) + "' 00 02");
    Append(frame, EncodeUtf16(text));
    frame.resize(128);
    return frame;
}
