#pragma once

#include "platform/Bytes.h"

#include <map>
#include <string>

namespace sim {

/// Of the ID3v2 tag at the start of a file, with its header; 0 when there is none.
std::size_t Id3TagSize(ByteView file);
/// The text frames of a version 2.3 or 2.4 tag, as far as they can be read.
std::map<FourCC, std::wstring> ReadId3Texts(ByteView file);

} // namespace sim
