/*
 * Tests a COM object that keeps a list of variants under each numeric id. The fixture wraps its
 * raw calls so that input comes from owned variants and output is copied before being freed. Both
 * tests work by reading back: one shows that stored values are independent copies, the other that
 * a failed call leaves ids and values as they were.
 */
#include "model/PropertyPack.h"
#include "platform/Bstr.h"
#include "tests/support/MallocSpy.h"
#include "tests/support/Testing.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class PropertyPack : public testing::Test {
protected:
    HRESULT Set(LONG id, const VariantList& values) {
        // The temporary from AsVariants lives until the end of the full expression, so the pointer
        // stays valid throughout the call.
        return m_pack->SetPropertyValues(id, values.size(), AsVariants(values).data());
    }

    std::vector<std::wstring> Texts(LONG id) {
        CKivVariantArray values;
        Check(m_pack->GetPropertyValues(id, values.PutCount(), values.Put()));
        std::vector<std::wstring> texts;
        for (const VARIANT& value : values) {
            // Reads bstrVal without looking at the type, so this serves only for ids holding
            // texts. The copies are needed because the returned variants are released on leaving.
            texts.emplace_back(BstrView(value.bstrVal));
        }
        return texts;
    }

    std::vector<LONG> Ids() {
        CTaskArray<LONG> ids;
        Check(m_pack->GetPropertyIds(ids.PutCount(), ids.Put()));
        // Holds for an empty pack as well: no ids still gives a real pointer with a count of zero.
        EXPECT_NE(ids.data(), nullptr);
        return {ids.begin(), ids.end()};
    }

    const ComPtr<IKivTvrPropertyPack> m_pack = MakeComObject<CKivTvrPropertyPack>();
};

TEST_F(PropertyPack, KeepsCopiesOfTheLastValuesOfEachId) {
    EXPECT_THAT(Ids(), IsEmpty());
    EXPECT_OK(Set(5, {CVariant::FromText(L"a")}));
    // An empty list is stored, not taken as a removal: -1 appears among the ids with no values,
    // while the unused id 4 fails.
    EXPECT_OK(Set(-1, {}));
    EXPECT_OK(Set(3, {CVariant::FromText(L"b")}));
    EXPECT_OK(Set(5, {CVariant::FromText(L"c"), CVariant::FromText(L"d")}));
    // The ids were set in the order 5, -1, 3 and come back sorted as signed numbers, with 5 listed
    // once although it was set twice.
    EXPECT_THAT(Ids(), ElementsAre(-1, 3, 5));
    EXPECT_THAT(Texts(5), ElementsAre(L"c", L"d"));
    EXPECT_THAT(Texts(5), ElementsAre(L"c", L"d")) << "although the first answer was freed";
    EXPECT_THAT(Texts(-1), IsEmpty());
    EXPECT_FAILS(Texts(4), E_FAIL);
}

TEST_F(PropertyPack, AFailedCallChangesNothing) {
    const VariantList values{CVariant::FromText(L"b"), CVariant::FromText(L"c")};
    ASSERT_OK(Set(1, {CVariant::FromText(L"a")}));
    // Fails the first, second and third allocation in turn while "a" is being replaced by two
    // texts. The old "a" has to survive each attempt.
    for (const int allocation : {1, 2, 3}) {
        CMallocSpy::Instance().FailAllocation(allocation);
        EXPECT_HR(Set(1, values), E_OUTOFMEMORY);
    }
    VARIANT malformed{};
    // A type that cannot be copied. It goes to the unused id 2, which must not appear among the
    // ids afterwards.
    malformed.vt = VT_ILLEGALMASKED;
    ULONG count = 0;
    EXPECT_HR(m_pack->SetPropertyValues(2, 1, &malformed), DISP_E_BADVARTYPE);
    EXPECT_HR(m_pack->SetPropertyValues(1, 1, nullptr), E_POINTER);
    EXPECT_HR(m_pack->GetPropertyValues(1, &count, nullptr), E_POINTER);
    EXPECT_HR(m_pack->GetPropertyIds(&count, nullptr), E_POINTER);
    EXPECT_THAT(Ids(), ElementsAre(1));
    EXPECT_THAT(Texts(1), ElementsAre(L"a"));
}

} // namespace
