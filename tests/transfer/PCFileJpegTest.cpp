#include "transfer/local/PCFileJpeg.h"

#include "tests/support/Testing.h"

namespace {

/// What follows a frame header's marker, for a picture 480 high and 640 wide.
const std::string kFrame = " 00 11 08 01 E0 02 80 03 00*9";

class PCFileJpeg : public testing::Test {
protected:
    CPCFileJpeg& Picture(const std::string& hex) {
        m_picture.Close();
        WriteAllBytes(m_folder / "cover.jpg", Hex(hex));
        m_picture.Open(GENERIC_READ, OPEN_EXISTING);
        return m_picture;
    }

    CTempFolder m_folder;
    CPCFileJpeg m_picture{m_folder / "cover.jpg"};
};

TEST_F(PCFileJpeg, FindsTheFrameHeaderBehindWhateverPrecedesIt) {
    for (const std::string start : {
             "FF D8 FF C0",
             "FF D8 FF C2",                                           // progressive
             "FF D8 FF E1 00 0C FF C0 00 0B 08 00 10 00 10 01 FF CF", // a thumbnail's header inside a segment
             "FF D8 FF C4 00 03 00 FF CC 00 02 FF C0",                // tables, among the frame markers
             "FF D8 FF 01 FF D0 FF D8 FF C0",                         // markers without a length
             "FF D8 12 FF 00 C0 FF C0",                               // stray and stuffed bytes at first
         }) {
        SCOPED_TRACE(start);
        const SImageSize size = Picture(start + kFrame).GetImageSize();
        EXPECT_EQ(size.height, 480U);
        EXPECT_EQ(size.width, 640U);
    }
}

TEST_F(PCFileJpeg, RefusesMalformedData) {
    for (const std::string& hex : std::initializer_list<std::string>{
             "", "FF D8", "89 'PNG' FF C0" + kFrame,
             "FF D8 FF D9 FF C0" + kFrame,             // the image ends first
             "FF D8 FF E0 00 02 FF D9 FF C0" + kFrame, // and behind a segment
             "FF D8 FF FF C0" + kFrame,                // a fill byte
             "FF D8 FF E0 00 02 FF FF C0" + kFrame,    // and behind a segment
             "FF D8 FF E0 00 02 00 FF C0" + kFrame,    // no marker behind a segment
             "FF D8 FF E0 00 00 FF C0" + kFrame,       // a length that leads backwards
             "FF D8 FF E0 70 00 FF C0" + kFrame,       // a length that leads out of the file
             "FF D8 FF C0 00 11 08 01 E0 02 80",       // cut short
             "FF D8 FF C0 00 11 08 01 E0 02 80 01",    // the length is that of three components
         }) {
        EXPECT_FAILS(Picture(hex).GetImageSize(), 0x8004E000) << hex;
    }
}

TEST_F(PCFileJpeg, SearchesTheFirst256KiBOnly) {
    const std::string segment = " FF E0 FF FE 00*65532"; // 64 KiB
    const std::string start = "FF D8" + segment + segment + segment;
    EXPECT_EQ(Picture(start + " FF E0 FF F9 00*65527 FF C0" + kFrame).GetImageSize().width, 640U);
    EXPECT_FAILS(Picture(start + " FF E0 FF FA 00*65528 FF C0" + kFrame).GetImageSize(), 0x8004E000);
    EXPECT_FAILS(Picture("FF D8 00*262141 FF C0" + kFrame).GetImageSize(), 0x8004E000);
}

TEST_F(PCFileJpeg, NamesAPictureByItsTreeGroupAndPlace) {
    struct SCase {
        ULONG index;
        WORD tree;
        WORD group;
        std::wstring name;
    };
    Picture("FF D8 FF C0" + kFrame);
    for (const auto& [index, tree, group, name] : {
             SCase{0, 0, 0x0001, L"20P01\\1G0001P0.JPG"},
             SCase{1, 1, 0x0123, L"20P03\\1G012301.JPG"},
             SCase{2, 2, 0xFFFF, L"20P1F\\GIFFFF02.JPG"},
             SCase{3, 0x12, 0x0020, L"20P00\\HI002011.JPG"},
             SCase{4, 0x3F, 0x00AB, L"20P0B\\JV00AB12.JPG"},
         }) {
        const SDevicePictureName made = m_picture.MakeDeviceFileName(index, tree, group);
        EXPECT_EQ(made.path, L"\\TVRAUDIO\\" + name);
        EXPECT_EQ(made.nameWithSize, L"480640;" + name);
    }
    m_picture.Close();
    EXPECT_FAILS(m_picture.MakeDeviceFileName(0, 1, 1), 0x8004E007);
}

TEST_F(PCFileJpeg, ASideOfFourDigitsLeavesTheSizeOutOfTheName) {
    const auto sizeText = [&](const std::string& sides) {
        return Picture("FF D8 FF C0 00 0B 08 " + sides + " 01").MakeDeviceFileName(0, 1, 1).nameWithSize.substr(0, 7);
    };
    EXPECT_EQ(sizeText("03 E7 00 07"), L"999007;");
    EXPECT_EQ(sizeText("03 E8 00 07"), L"000000;");
    EXPECT_EQ(sizeText("00 07 03 E8"), L"000000;");
}

} // namespace
