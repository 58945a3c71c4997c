#pragma once

#include "transfer/local/PCFile.h"

struct SImageSize {
    /// A picture's name has three digits for each side.
    static constexpr ULONG kMaxSide = 999;

    ULONG height = 0;
    ULONG width = 0;

    bool FitsName() const { return height <= kMaxSide && width <= kMaxSide; }
};

/// Where a picture goes on a player.
struct SDevicePictureName {
    /// "\TVRAUDIO\20P03\1G012301.JPG"
    std::wstring path;
    /// "480640;20P03\1G012301.JPG": the height, the width, and the path below the audio folder.
    std::wstring nameWithSize;
};

/// A group's picture. Both questions need the file open; JPEG data that is malformed throws E_KIV_NOTSUPPORTED.
class CPCFileJpeg : public CPCFile {
public:
    using CPCFile::CPCFile;

    /// A network path will do.
    bool HasDriveLetter() const override { return CPCFile::HasDriveLetter() || m_path.starts_with(L"\\\\"); }

    SImageSize GetImageSize();
    /// `kind` is the number of the group's tree.
    SDevicePictureName MakeDeviceFileName(ULONG pictureIndex, WORD kind, WORD groupNumber);

private:
    template <class Number>
    Number ReadNumber();
    BYTE ReadNextMarker();
    BYTE SkipSegment(BYTE marker);

    LONG m_position = 0;
};
