/*
 * Checks the tag part as a whole: how it is read from a file, searched, edited and written back.
 * The fixture passes bytes through a temporary file in both directions, so a test can compare what
 * went in with what comes out. Sizes follow one pattern throughout: 10 bytes of part header, 10
 * bytes of header per frame, then the bodies and the padding.
 */
#include "tests/support/RawBytes.h"
#include "tva/io/BasicFile.h"
#include "tva/tag/TvaFileMetadataPart.h"

using namespace Tpd::TVA;
using testing::ElementsAre;

namespace {

class TagPart : public testing::Test {
protected:
    // The same part is used for repeated reads, so reading must replace the frames of the previous
    // one.
    void Read(const Bytes& bytes) {
        WriteAllBytes(m_path, bytes);
        CTpdBasicFile file;
        file.Open(m_path, kOpenForReading);
        m_part.ReadFormFile(file);
    }

    Bytes Written() {
        CTpdBasicFile file;
        file.Open(m_path, kCreateForWriting);
        m_part.WriteToFile(file);
        // Closed before the path is read again, so that the comparison sees the finished file.
        file.Close();
        return ReadAllBytes(m_path);
    }

    // Must stay before m_path, which is initialised from it.
    CTempFolder m_folder;
    const std::filesystem::path m_path = m_folder / "tag";
    CTvaFileMetadataPart m_part;
};

TEST_F(TagPart, ANewOneIsPaddedToAKilobyte) {
    // Without frames nothing is written, not even a header.
    EXPECT_EQ(Written(), Bytes{});
    m_part.InsertTagFrame(0, {CreateTagFrame_T("TIT2"_4cc, ETextEncoding::Utf16, L"abc")});
    // The size bytes 07 76 carry seven bits each: 7 * 128 + 118 = 1014, which with the header
    // makes 1024. The frame takes 19 of these, leaving 995 zeros.
    EXPECT_EQ(Written(), Hex("'kq3' 03 00 00 00 00 07 76 'TIT2' 00 00 00 09 00 00 01 FF FE 61 00 62 00 63 00 00*995"));
    EXPECT_FALSE(m_part.IsModified());
}

TEST_F(TagPart, WhatItDoesNotUnderstandIsWrittenBackAsItWas) {
    // The size of "POPM" is not synchsafe, although the version would have it so.
    const Bytes tag = Hex("'ID3' 04 01 80 00 00 02 39 'POPM' 00 00 01 00 40 00 AA*256 'TXXX' 00 00 00 02 00 00 03 'a'"
                          "'GEOB' 00*6 'TXXX' 00 00 00 04 00 00 00 'd' 00 'v' 00*11");
    Read(tag);
    ASSERT_EQ(m_part.GetTagFrameCount(), 4);
    EXPECT_EQ(m_part.GetTagFrame(0)->GetFlags(), 0x0040);
    EXPECT_EQ(m_part.FindTagFrame("TXXX"_4cc), m_part.GetTagFrame(1));
    EXPECT_EQ(m_part.FindTagFrame("TXXX"_4cc, L"d"), m_part.GetTagFrame(3));
    // An empty body has no description, which is not the same as an empty one.
    EXPECT_FALSE(m_part.FindTagFrame("GEOB"_4cc, L""));
    // A # stands for one or more further characters. Such a search also returns TXXX frames,
    // although GEOB is asked for.
    EXPECT_THAT(m_part.FindTagFrameList("GEOB"_4cc, L"#"), ElementsAre(m_part.GetTagFrame(3)));

    // Setting the text it already has does not count as a change.
    m_part.GetTagFrame(3)->As<CTvaTagFrame_TXXX>()->SetText(L"v");
    EXPECT_FALSE(m_part.IsModified());
    EXPECT_EQ(Written(), tag);
}

TEST_F(TagPart, AFrameThatOverrunsThePartEndsTheWalk) {
    // After TIT2 and the header of TPE1, 10 of the 31 bytes are left, so 0B is one too many. The
    // other two sizes wrap round when 10 is added in 32 bits. The file itself goes on for longer,
    // so the part must set the limit.
    for (const std::string size : {"00 00 00 0B", "FF FF FF F8", "FF FF FF FF"}) {
        Read(Hex("'kq3' 03 00 00 00 00 00 1F 'TIT2' 00 00 00 01 00 00 00 'TPE1' " + size + " 00 00 55*100"));
        EXPECT_EQ(m_part.GetTagFrameCount(), 1) << size;
        EXPECT_EQ(m_part.CalculationMetadataPartSize(), 41);
    }
    EXPECT_FAILS(Read(Hex("'KQ3' 03 00*6")), E_FAIL);
}

TEST_F(TagPart, KeepsItsSizeWhileThePaddingIsWithinTheAllowance) {
    // Both headers take 20 bytes. A body of 994 leaves 10 spare in 1024, but 995 leaves 9 and
    // moves on to 2048. An exact fit is kept, as with 3052 in 3072. The part of 4096 keeps 2048
    // bytes of padding but shrinks at 2049.
    const struct {
        DWORD partSize, bodyRead, bodyNow, expected;
    } cases[] = {
        {120, 100, 100, 120},    {120, 100, 101, 1024},    {120, 100, 994, 1024},
        {120, 100, 995, 2048},   {3072, 890, 0, 3072},     {3072, 890, 3052, 3072},
        {3072, 890, 3053, 4096}, {4096, 4000, 2028, 4096}, {4096, 4000, 2027, 3072},
    };
    for (const auto& [partSize, bodyRead, bodyNow, expected] : cases) {
        Bytes tag = Joined({Copied(STagHeader{.bodySize = partSize - 10}.Encode()), Hex("'PRIV'")});
        AppendNumber<DWORD>(tag, bodyRead);
        // The zeros added here serve as frame flags, body and padding.
        tag.resize(partSize);
        Read(tag);
        m_part.GetTagFrame(0)->SetFieldSize(bodyNow);
        EXPECT_EQ(Written().size(), expected) << partSize << " with a body of " << bodyNow;
    }
}

TEST_F(TagPart, InsertingMovesTheFramesThatItHoldsAlready) {
    const auto make = [](const wchar_t* name) -> TagFramePtr { return CreateTagFrame_TXXX({}, name, L""); };
    const TagFramePtr a = make(L"N"), b = make(L"N1"), c = make(L"n2"), d = make(L"N22");
    // Removing a frame that the part does not hold changes nothing.
    m_part.RemoveTagFrame({&a, 1});
    EXPECT_FALSE(m_part.IsModified());

    m_part.InsertTagFrame(0, {a, b, c, d});
    m_part.InsertTagFrame(0, {d, b});
    EXPECT_THAT(m_part.Frames(), ElementsAre(d, b, a, c));
    // The position counts before d is taken out: in d, b, a, c it means in front of c, which gives
    // b, a, d, c.
    m_part.InsertTagFrame(3, {d});
    EXPECT_FAILS(m_part.InsertTagFrame(5, {a}), E_INVALIDARG);
    // The null is refused before a is moved, so the order stays as it was.
    EXPECT_FAILS(m_part.InsertTagFrame(0, {a, nullptr}), E_INVALIDARG);
    EXPECT_THAT(m_part.Frames(), ElementsAre(b, a, d, c));
    EXPECT_THAT(m_part.FindTagFrameList("GEOB"_4cc, L"N#"), ElementsAre(b, d));

    m_part.RemoveTagFrame({&a, 1});
    EXPECT_EQ(m_part.GetTagFrameIndex(c), 2);
    EXPECT_FAILS(m_part.GetTagFrameIndex(a), E_FAIL);
    EXPECT_FAILS(m_part.GetTagFrame(3), E_INVALIDARG);
}

} // namespace
