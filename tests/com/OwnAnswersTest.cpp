// What the plug-in says of the whole device family, whatever the device id.
#include "platform/Bstr.h"
#include "platform/TaskMemory.h"
#include "tests/com/Module.h"
#include "tests/support/MallocSpy.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Numbers = std::vector<LONG>;

Numbers operator+(Numbers first, const Numbers& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class OwnAnswers : public Module {
protected:
    /// The list that `method` hands out through its last two arguments.
    template <class Element, class Method, class... Arguments>
    Numbers List(Method method, Arguments... arguments) const {
        CTaskArray<Element> list;
        Check((m_manager.Get()->*method)(arguments..., list.PutCount(), list.Put()));
        return Numbers(list.begin(), list.end());
    }

    const ComPtr<IKivManager6> m_manager = StartedManager();
    const CBstr m_unknownDevice{L"unknown"};
    const BSTR m_id = m_unknownDevice.Get();
};

TEST_F(OwnAnswers, AudioTypes) {
    using Row = std::array<ULONG, 8>;
    std::vector<Row> expected;
    const auto coded = [&](ULONG format, ULONG codec, std::initializer_list<ULONG> kilobits) {
        for (const ULONG rate : kilobits) {
            expected.push_back({format, codec, rate * 1000, 256, 200, rate == 66 ? 4UL : 128UL, 16, 0});
        }
    };
    const auto open = [&](ULONG codec, std::initializer_list<ULONG> formats) {
        for (const ULONG format : formats) {
            expected.push_back({format, codec, 0, 1, 0, 1, 0, 0});
        }
    };
    constexpr ULONG kKq3 = 0x4000;
    constexpr ULONG kTvb = 0x10000;
    const auto family = [&](ULONG format) {
        coded(format, 0x40000, {66, 105, 132});
        coded(format, 0x80000, {48, 64, 96, 128, 160, 192, 256, 320, 352});
        coded(format, 0x100000, {132});
        coded(format, 0x200000, {64, 128, 256, 352, 48, 96, 160, 192, 320});
    };
    family(kKq3);
    open(2048, {4, kTvb});
    family(kTvb);
    open(0x10000, {32, kKq3});
    open(32, {0x20000, kKq3});
    open(0x400000, {0x20000, kTvb, kKq3});
    expected.push_back({16, 8, 1411200, 256, 200, 2, 16, 0});
    expected.push_back({kTvb, 8, 1411200, 256, 200, 2, 16, 0});

    for (const auto method : {&IKivManager::GetSupportedAudioTypes, &IKivManager::GetExpectedAudioTypes}) {
        CTaskArray<SKivAudioType_> types;
        ASSERT_OK((m_manager.Get()->*method)(types.PutCount(), types.Put()));
        std::vector<Row> rows;
        std::ranges::transform(types, std::back_inserter(rows),
                               [](const auto& type) { return std::bit_cast<Row>(type); });
        EXPECT_EQ(rows, expected);
    }
}

TEST_F(OwnAnswers, PropertyLists) {
    const Numbers head{0x10001, 0x10003, 0x10005, 0x10006, 0x10018, 0x1003A, 0x30005, 0x11005, 0x20002};
    const Numbers credits{0x10007, 0x10008, 0x1003F, 0x10017};
    const Numbers audio{0x30007, 0x3000A, 0x40002, 0x40003, 0x40004, 0x40005,
                        0x40006, 0x40007, 0x40008, 0x40009, 0x4000B, 0x4000C};
    const Numbers tail{0x20026, 0x20027, 0x20028, 0x10063, 0x10064};
    const Numbers fringes = head + Numbers{0x20015} + credits + Numbers{0x40018} + tail;
    const Numbers all = head + Numbers{0x20015} + credits + audio +
                        Numbers{0x40018, 0x4000F, 0x50017, 0x50024, 0x30013, 0x30014, 0x30015} + tail;
    const Numbers track = head + audio + Numbers{0x4000F, 0x50017} + credits + Numbers{0x40018} + tail +
                          Numbers{0x1004B, 0x10012, 0x1203D, 0x12005, 0x1104F};

    EXPECT_EQ(List<EKivItemProperty>(&IKivManager::GetSupportedFringes), fringes);
    EXPECT_EQ(List<EKivItemProperty>(&IKivManager::GetDeviceSupportedFringes, m_id), fringes);
    EXPECT_EQ(List<EKivItemProperty>(&IKivManager::GetMediumSupportedFringes, m_id), fringes);
    EXPECT_EQ(List<EKivItemProperty>(&IKivManager::GetSupportedItemProperties), all);
    EXPECT_EQ(List<EKivItemProperty>(&IKivManager::GetDeviceSupportedItemProperties, m_id), all);
    EXPECT_EQ(List<EKivItemProperty>(&IKivManager::GetMediumSupportedItemProperties, m_id), all);
    EXPECT_THAT(List<EKivMediumProperty>(&IKivManager::GetSupportedMediumProperties),
                ElementsAre(0xA0002, 0xA000E, 0xA001B));

    const auto of = [&](EKivItemTree tree, EKivItem type) {
        return List<EKivItemProperty>(&IKivManager::GetItemSupportedProperties, m_id, tree, type);
    };
    EXPECT_EQ(of(e_lItemTree_Group, e_lItem_Component), track + Numbers{0x40001});
    EXPECT_EQ(of(e_lItemTree_DataBase, e_lItem_Component), track + Numbers{0x40001});
    EXPECT_EQ(of(e_lItemTree_PlayList, e_lItem_Component), (track + Numbers{0x30015, 0x40001}));
    EXPECT_THAT(of(e_lItemTree_Group, e_lItem_Root), ElementsAre(0x10001, 0x10005, 0x10006, 0x11005, 0x20015, 0x40009));
    EXPECT_THAT(of(e_lItemTree_PlayList, e_lItem_Container),
                ElementsAre(0x10001, 0x40009, 0x30013, 0x30014, 0x30015, 0x20015));
    EXPECT_THAT(of(e_lItemTree_DataBase, e_lItem_DefaultContainer), ElementsAre(0x10001, 0x40009, 0x20015));
    EXPECT_FAILS(of(e_lItemTree_Group, e_lItem_Mark), E_INVALIDARG);
    EXPECT_FAILS(of(e_lItemTree_ArtistLink, e_lItem_Component), E_INVALIDARG);
}

TEST_F(OwnAnswers, TreeShapes) {
    CTaskArray<EKivItemTree> trees;
    CTaskArray<LONG> maxDepths;
    ASSERT_OK(m_manager->GetAvailableTreeTypes(m_id, trees.PutCount(), trees.Put(), maxDepths.Put(2)));
    EXPECT_THAT(std::span(trees), ElementsAre(1, 2));
    EXPECT_THAT(std::span(maxDepths), ElementsAre(8, 8));

    const auto types = [&](EKivItemTree tree) {
        return List<EKivItem>(&IKivManager::GetAvailableItemTypes, m_id, tree);
    };
    const auto depths = [&](EKivItemTree tree, EKivItem type) {
        return List<LONG>(&IKivManager::GetSupportedItemDepth, m_id, tree, type);
    };
    const auto caps = [&](EKivItemTree tree, EKivItem type) {
        LONG bits = -1;
        Check(m_manager->GetItemTreeCaps(m_id, tree, type, &bits));
        return bits;
    };
    for (const EKivItemTree tree : trees) {
        EXPECT_THAT(types(tree), ElementsAre(1, 2, 4));
        EXPECT_THAT(depths(tree, e_lItem_Root), IsEmpty());
        EXPECT_THAT(depths(tree, e_lItem_Component), ElementsAre(2, 3, 4, 5, 6, 7, 8));
        EXPECT_THAT(depths(tree, e_lItem_Container), ElementsAre(1, 2, 3, 4, 5, 6, 7));
        EXPECT_EQ(caps(tree, e_lItem_Root), 0);
        EXPECT_EQ(caps(tree, e_lItem_Component), tree == e_lItemTree_Group ? 0x0D : 0x0E);
        EXPECT_EQ(caps(tree, e_lItem_Container), 0x0D);
        EXPECT_FAILS(caps(tree, e_lItem_DefaultContainer), E_INVALIDARG);
    }
    EXPECT_FAILS(types(e_lItemTree_DataBase), E_INVALIDARG);
    EXPECT_FAILS(depths(e_lItemTree_DataBase, e_lItem_Component), E_INVALIDARG);
}

TEST_F(OwnAnswers, Records) {
    CTaskRecord<SKivSupportedInfo_> info;
    ASSERT_OK(m_manager->GetSupportedInfo(info.Put()));
    EXPECT_STREQ(info->m_bstrCategory, L"QUBRA Audio Device");
    EXPECT_STREQ(info->m_bstrVersion, L"v1.0");
    EXPECT_THAT((Numbers{info->m_lDevice, info->m_lDeviceInterface, info->m_lDeviceClock, info->m_lMedium,
                         info->m_lMediumFormat}),
                ElementsAre(64, 16, 5, 256, 32));

    CTaskRecord<SKivSupportedCaps_> caps;
    ASSERT_OK(m_manager->GetSupportedCaps(caps.Put()));
    const auto capsWords = std::bit_cast<std::array<LONG, 14>>(*caps);
    EXPECT_THAT(std::span(capsWords).first(11),
                ElementsAre(0x7D400C03, 0x3F00D, 16384, 16384, 16384, 65535, 0, 4096, 0, 0, 0));

    CTaskRecord<SKivMediumCaps_> mediumCaps;
    ASSERT_OK(m_manager->GetMediumCaps(m_id, mediumCaps.Put()));
    const auto mediumWords = std::bit_cast<std::array<LONG, 12>>(*mediumCaps);
    EXPECT_THAT(std::span(mediumWords).first(9), ElementsAre(0x3F00D, 16384, 16384, 65535, 0, 4096, 0, 0, 0));
    EXPECT_THAT(List<EKivMedium>(&IKivManager::GetDeviceSupportedMediums, m_id), ElementsAre(256));
}

TEST_F(OwnAnswers, TheOnlyCharacterSetIsBigEndianUtf16) {
    CTaskArray<EKivArea> areas;
    CTaskArray<EKivCharacterSet> sets;
    ASSERT_OK(m_manager->GetExpectedCharacterSet(areas.PutCount(), areas.Put(), sets.Put(1)));
    EXPECT_THAT(std::span(areas), ElementsAre(1));
    EXPECT_THAT(std::span(sets), ElementsAre(16384));

    EXPECT_OK(m_manager->SetCharacterSet(e_lCharSet_UTF_16_BE));
    EXPECT_HR(m_manager->SetCharacterSet(e_lCharSet_UTF_16_LE), E_INVALIDARG);
    EKivCharacterSet current = e_lCharSet_None;
    EXPECT_OK(m_manager->GetCharacterSet(&current));
    EXPECT_EQ(current, 16384);
}

TEST_F(OwnAnswers, SizeEstimates) {
    constexpr SKivAudioFileInfo_ kMinute{e_lCodec_QUBRA3, 132000, 60000};
    struct SCase {
        std::vector<SKivAudioFileInfo_> files;
        HRESULT result;
        LONGLONG size;
    };
    const SCase cases[] = {
        {{kMinute}, S_OK, 1012410},
        {{kMinute, {e_lCodec_PCM, 1411200, 1000}}, S_OK, 1012410 + 196554},
        {{{e_lCodec_QUBRAX, 32000, 1}}, S_OK, 192 + 20154},
        {{{e_lCodec_PCM, 1411200, 4'000'000'000}}, S_OK, 705'600'020'154},
        {{kMinute, {e_lCodec_QUBRAX, 132000, 1000}, kMinute}, E_KIV_INVALIDVALUE, 1012410},
        {{kMinute, {e_lCodec_MPEG1L3, 128000, 1000}}, E_FAIL, 0},
    };
    for (SCase test : cases) {
        LONGLONG size = -1;
        EXPECT_HR(m_manager->EstimateIncreaseSize(m_id, test.files.size(), test.files.data(), &size), test.result);
        EXPECT_EQ(size, test.size);
    }
}

TEST_F(OwnAnswers, AFailedAllocationHandsOutNothing) {
    for (const int allocation : {1, 2}) {
        ULONG count = 0;
        EKivItemTree* trees = nullptr;
        LONG* depths = nullptr;
        CMallocSpy::Instance().FailAllocation(allocation);
        EXPECT_HR(m_manager->GetAvailableTreeTypes(m_id, &count, &trees, &depths), E_FAIL);
        EXPECT_EQ(trees, nullptr);
    }
    for (const int allocation : {1, 2, 3}) {
        SKivSupportedInfo_* info = nullptr;
        CMallocSpy::Instance().FailAllocation(allocation);
        EXPECT_HR(m_manager->GetSupportedInfo(&info), E_OUTOFMEMORY);
    }
}

} // namespace
