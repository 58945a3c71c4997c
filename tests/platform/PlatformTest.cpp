/*
 * Exercises the platform layer through its helpers: exceptions become result codes, byte fields
 * are written and read back, text is converted, cut and formatted, and task memory, COM objects
 * and threads are followed to their end. The task memory cases use the one `CMallocSpy` instance,
 * both to count live blocks and to make a chosen allocation fail.
 */
#include "platform/Bstr.h"
#include "platform/ComObject.h"
#include "platform/Format.h"
#include "platform/Thread.h"
#include "platform/Variant.h"
#include "tests/support/MallocSpy.h"
#include "tests/support/Testing.h"

namespace {

TEST(Failure, EveryExceptionBecomesAResult) {
    EXPECT_HR(Guarded([] { return Check(S_FALSE); }), S_FALSE);
    EXPECT_HR(Guarded([] { Check(E_KIV_NOVALUE); }), 0x8004E001);
    EXPECT_HR(Guarded([] { throw std::bad_alloc(); }), E_OUTOFMEMORY);
    EXPECT_HR(Guarded([] { throw std::runtime_error("other"); }), E_UNEXPECTED);
    // A failure reported while the last error is zero must not turn into a success code.
    SetLastError(ERROR_SUCCESS);
    EXPECT_HR(LastErrorResult(), E_FAIL);
}

TEST(Bytes, OneLayoutServesBothDirections) {
    constexpr SField<WORD> kNumbers{0};
    constexpr SLittleEndianField<LONG> kRevision{4};
    constexpr SField<FourCC> kId{8};
    constexpr SBytesField kName{12, 4};
    Bytes record(16, 0xEE);
    const CByteWriter writer(record);
    // `kNumbers[1]` is the second WORD, at offset 2, so the 0xEE bytes at 0 and 1 show that
    // nothing before it was written.
    writer.Set(kNumbers[1], 0x1234);
    writer.Set(kRevision, -2);
    writer.Set(kId, "TIT2"_4cc);
    writer.Set(kName, AsBytes("ab"));

    EXPECT_EQ(record, Hex("EEEE 1234 FEFFFFFF 'TIT2' 'ab' 00*2"));
    EXPECT_EQ(CByteReader(record).Get(kNumbers[1]), 0x1234);
    EXPECT_EQ(CByteReader(record).Get(kRevision), -2);
}

TEST(Bytes, NothingOutsideIsTouched) {
    Bytes bytes = Hex("01 02 03");
    CByteReader reader(bytes, E_KIV_BADFORMAT);
    EXPECT_EQ(reader.Read<WORD>(), 0x0102);
    // One byte is left, too few for a WORD; the failed read does not move the position, so that
    // byte remains.
    EXPECT_FAILS(reader.Read<WORD>(), 0x8004E017);
    EXPECT_EQ(reader.Remaining(), 1U);
    // 2 + SIZE_MAX wraps to 1, which a plain check of the sum would accept.
    EXPECT_FAILS(reader.Get(SBytesField{2, SIZE_MAX}), 0x8004E017);
    EXPECT_FAILS(CByteWriter(bytes).Set(SField<DWORD>{0}, 0), E_UNEXPECTED);
    EXPECT_EQ(bytes, Hex("01 02 03"));
}

TEST(Text, ConvertsBetweenEncodings) {
    EXPECT_EQ(ToNarrow(L"┌あ", kShiftJisCodePage), "\x84\xA1\x82\xA0");
    EXPECT_EQ(ToWide("\x82\xA0", kShiftJisCodePage), L"あ");
    EXPECT_EQ(EncodeUtf16(L"Aあ"), Hex("0041 3042"));
    EXPECT_EQ(DecodeUtf16(Hex("0041 3042 0000 0042")), L"Aあ");
    EXPECT_EQ(DecodeUtf16(Hex("4100 42"), std::endian::little), L"A");
}

TEST(Text, ACutNeverSplitsASurrogatePair) {
    const std::wstring flower = L"\U0001F338";
    // The flower takes two units, at 2 and 3, so a cut at 3 would keep half of it; the result is
    // one unit shorter than asked.
    EXPECT_EQ(CutToLength(L"ab" + flower, 3), L"ab");
    EXPECT_EQ(CutToLength(L"ab" + flower + L"c", 4), L"ab" + flower);
    EXPECT_EQ(CutToLength(flower + L"cd", 3), flower + L"c");
    EXPECT_EQ(CutToLength(L"abc", 2), L"ab");
    EXPECT_EQ(CutToLength(L"a\xD83C", 2), L"a\xD83C"); // not cut, so left as it is
}

TEST(Format, FollowsPrintfAndSurvivesMismatches) {
    EXPECT_EQ(Format("0x%08X [%d] %u", E_KIV_WRITEFAILED, E_KIV_WRITEFAILED, -1),
              "0x8004E00D [-2147164147] 4294967295");
    EXPECT_EQ(Format("%I64d %lu %c 100%%", 1LL << 40, 7UL, 'E'), "1099511627776 7 E 100%");
    EXPECT_EQ(Format("%s|%S|%-3s|", L"あ", std::wstring(L"w"), "n"), "あ|w|n  |");
    EXPECT_EQ(Format("%s %d %d", 5, "text"), "5 text %d");
}

TEST(TaskMemory, OwnersFreeWhatTheirElementsHold) {
    {
        CTaskArray<SKivItemPropertyInfo_> properties(2);
        SetValues(properties[1], MakeVariantArray(CVariant::FromText(L"title")));
        auto info = CTaskRecord<SKivDeviceInfo_>::Make();
        info->m_bstrFirmwareVersion = CBstr(L"1.0").Release();
        // The property array, the variant array in its second element, the title BSTR, the device
        // record and the version BSTR.
        EXPECT_EQ(CMallocSpy::Instance().LiveBlockSizes().size(), 5U);
    }
    EXPECT_THAT(CMallocSpy::Instance().LiveBlockSizes(), testing::IsEmpty());
}

TEST(TaskMemory, AFailedAllocationThrowsAndLeavesNothing) {
    // With 16-byte VARIANTs the product is 0x2'0000'0000, which is 0 in 32 bits.
    EXPECT_FAILS(CTaskArray<VARIANT>(0x2000'0000), E_OUTOFMEMORY);
    const CKivVariantArray values = MakeVariantArray(CVariant::FromText(L"title"));
    // The copy's first allocation succeeds and its second fails; the leak check after the test
    // shows whether the first was given back.
    CMallocSpy::Instance().FailAllocation(2);
    EXPECT_FAILS(CopyVariantArray(values), E_OUTOFMEMORY);
}

TEST(ComObject, AnswersItsInterfacesUntilTheLastRelease) {
    struct CProbe : CComObject<ITolvoKivManager> {
        explicit CProbe(bool& flag) : destroyed(flag) {}
        ~CProbe() override { destroyed = true; }
        bool& destroyed;
    };
    bool destroyed = false;
    ComPtr<IUnknown> identity;
    // The temporary pointer dies with this statement, leaving `identity` as the sole reference.
    ASSERT_OK(MakeComObject<CProbe>(destroyed).As(&identity));
    ComPtr<IKivManager> other;
    EXPECT_HR(identity.As(&other), E_NOINTERFACE);
    EXPECT_FALSE(destroyed);
    identity.Reset();
    EXPECT_TRUE(destroyed);
}

TEST(Thread, AnExceptionEndsOnlyItsThread) {
    CThread thread;
    ASSERT_OK(thread.Start([] { Fail(E_ABORT); }));
    EXPECT_TRUE(thread.Wait());
    // A thread that has ended still counts as started until it is joined.
    EXPECT_TRUE(thread.IsStarted());
    thread.Join();
    EXPECT_FALSE(thread.IsStarted());
}

} // namespace
