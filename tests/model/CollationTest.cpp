#include "model/Collation.h"
#include "tests/support/Testing.h"

namespace {

TEST(Collation, CaseWidthAndKanaScriptDoNotCount) {
    const std::pair<std::wstring_view, std::wstring_view> alike[] = {
        {L"az àöøþ", L"AZ ÀÖØÞ"},
        {L"！０ＡＺ［｀ａｚ｛～　", L"!0AZ[`AZ{~ "},
        {L"ぁあがんゔ", L"ァアガンヴ"},
        {L"｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰﾞﾟ", L"。「」、・ヲァィゥェォャュョッー゛゜"},
        {L"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉ", L"あいうえおかきくけこさしすせそたちつてとなにぬねの"},
        {L"ﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝ", L"はひふへほまみむめもやゆよらりるれろわん"},
        {L"￠￡￢￣￥", L"¢£¬¯\\"},
    };
    for (const auto& [a, b] : alike) {
        EXPECT_EQ(CompareCollatedStrings(a, b, false), 0) << std::wstring(b);
        EXPECT_NE(CompareCollatedStrings(a, b, true), 0) << std::wstring(b);
    }
}

TEST(Collation, FoldingDecidesFirstThenLengthThenCodeUnits) {
    const std::wstring ascending[] = {L"",  L"AB", L"Ab", L"ab", L"ａｂ", L"ABC", L"b", L"Z",  L"_",  L"é",
                                      L"×", L"÷",  L"ÿ",  L"ゕ", L"あ",   L"ア",  L"ｱ", L"ｶﾞ", L"ガ", L"\uFFE4"};
    for (int a = 0; a < std::ssize(ascending); ++a) {
        for (int b = 0; b < std::ssize(ascending); ++b) {
            EXPECT_EQ(CompareCollatedStrings(ascending[a], ascending[b], true), std::clamp(a - b, -1, 1))
                << a << " and " << b;
        }
    }
}

} // namespace
