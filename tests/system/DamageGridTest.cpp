// Each database file of a committed medium damaged in each of ten ways, and the host's whole road taken over it: a
// legal load shows all that the undamaged files record, a malformed one shows and writes nothing, and no step costs an
// audio file or a picture.
#include "tests/system/DamageRoad.h"

#include <tuple>

namespace {

enum class EDamage {
    Deleted,
    CutToNothing,
    CutToOneByte,
    CutInHalf,
    HeaderZeroed,
    BlockCount0xFF,
    FirstRecordInverted,
    ChildCounts0x7FFF,
    ReadOnly,
    FolderInItsPlace,
};

struct SDamageName {
    EDamage damage;
    const char* name;
};
constexpr SDamageName kDamages[] = {
    {EDamage::Deleted, "Deleted"},
    {EDamage::CutToNothing, "CutToNothing"},
    {EDamage::CutToOneByte, "CutToOneByte"},
    {EDamage::CutInHalf, "CutInHalf"},
    {EDamage::HeaderZeroed, "HeaderZeroed"},
    {EDamage::BlockCount0xFF, "BlockCount0xFF"},
    {EDamage::FirstRecordInverted, "FirstRecordInverted"},
    {EDamage::ChildCounts0x7FFF, "ChildCounts0x7FFF"},
    {EDamage::ReadOnly, "ReadOnly"},
    {EDamage::FolderInItsPlace, "FolderInItsPlace"},
};

void PrintTo(const SDamageName& damage, std::ostream* stream) {
    *stream << damage.name;
}

/// The files of one kind: whether they hold titles that a damage may cost, and whether the load must go on whatever
/// is wrong with them, as for the change log, which holds nothing but times.
struct SFileKind {
    const wchar_t* prefix;
    const char* name;
    bool holdsTitles;
    bool mayNotBeMalformed;
};
constexpr SFileKind kKinds[] = {
    {L"00GTRLST", "TreeList", false, false},        {L"01TREE", "Trees", false, false},
    {L"02TREINF", "TreeInformation", true, false},  {L"03GINF", "GroupInformation", true, false},
    {L"04CNTINF", "TrackInformation", true, false}, {L"07GTCHLG", "ChangeLog", false, true},
};

void PrintTo(const SFileKind& kind, std::ostream* stream) {
    *stream << kind.name;
}

// The container's layout, as far as the damages reach: a header, a table entry per block and the blocks, each with a
// header of the same size.
constexpr std::size_t kHeaderSize = 16;
constexpr SField<BYTE> kBlockCount{8};
constexpr std::size_t kEntryOffset = 4;
constexpr std::size_t kChildCountOffset = 4;
constexpr std::size_t kInvertedBytes = 8;
constexpr WORD kHugeChildCount = 0x7FFF;

class DamageGrid : public CDamageRoadTest, public testing::WithParamInterface<std::tuple<SFileKind, SDamageName>> {
protected:
    /// Where each block of the undamaged file begins.
    std::vector<std::size_t> BlockOffsets(const std::wstring& name) const {
        const CByteReader file(m_committed.at(DatabasePath(name)));
        std::vector<std::size_t> offsets;
        for (std::size_t block = 0; block < file.Get(kBlockCount); ++block) {
            offsets.push_back(file.Get(SField<DWORD>{kHeaderSize * (block + 1) + kEntryOffset}));
        }
        return offsets;
    }

    static SAllowance Allowance(const std::wstring& name, const SFileKind& kind, EDamage damage) {
        const bool bytesGone = damage == EDamage::Deleted || damage == EDamage::CutToNothing ||
                               damage == EDamage::CutToOneByte || damage == EDamage::CutInHalf ||
                               damage == EDamage::FolderInItsPlace;
        return {.titles = kind.holdsTitles,
                // Nothing else records which tracks a playlist holds.
                .playlists = name == L"01TREE22" && bytesGone,
                .malformed = !kind.mayNotBeMalformed,
                .commits = damage == EDamage::ReadOnly};
    }

    void Damage(const std::wstring& name, EDamage damage) const {
        const std::filesystem::path path = m_player.Path(DatabasePath(name));
        switch (damage) {
        case EDamage::Deleted:
            return Cut(name, std::nullopt);
        case EDamage::CutToNothing:
            return Cut(name, 0);
        case EDamage::CutToOneByte:
            return Cut(name, 1);
        case EDamage::CutInHalf:
            return Cut(name, Database(name).size() / 2);
        case EDamage::HeaderZeroed:
            return Patch(name, 0, Bytes(kHeaderSize));
        case EDamage::BlockCount0xFF:
            return Patch(name, kBlockCount.offset, {0xFF});
        case EDamage::FirstRecordInverted:
            return Invert(name, BlockOffsets(name).at(0) + kHeaderSize, kInvertedBytes);
        case EDamage::ChildCounts0x7FFF:
            for (const std::size_t block : BlockOffsets(name)) {
                Patch(name, block + kChildCountOffset, {kHugeChildCount >> 8, kHugeChildCount & 0xFF});
            }
            return;
        case EDamage::ReadOnly:
            // The player's drive does not enforce the attribute for every user, so its calls refuse as it would.
            Require(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY), E_FAIL);
            for (const sim::EIo refused : {sim::EIo::OpenForWriting, sim::EIo::Delete}) {
                m_player.Io().Fail({.kind = refused, .path = name + L".DAT"}, ERROR_ACCESS_DENIED);
            }
            return;
        case EDamage::FolderInItsPlace:
            Cut(name, std::nullopt);
            std::filesystem::create_directory(path);
            return;
        }
    }
};

TEST_P(DamageGrid, KeepsWhatTheOtherFilesRecord) {
    const auto& [kind, damage] = GetParam();
    const std::vector<std::wstring> names = DatabaseFiles(kind.prefix);
    ASSERT_FALSE(names.empty());
    for (const std::wstring& name : names) {
        Heal(name);
        Damage(name, damage.damage);
        TakeTheRoad(ToNarrow(name) + ".DAT " + damage.name, Allowance(name, kind, damage.damage));
        Heal(name);
    }
}

std::string CaseName(const testing::TestParamInfo<DamageGrid::ParamType>& grid) {
    return std::string(std::get<0>(grid.param).name) + '_' + std::get<1>(grid.param).name;
}
INSTANTIATE_TEST_SUITE_P(Files, DamageGrid, testing::Combine(testing::ValuesIn(kKinds), testing::ValuesIn(kDamages)),
                         CaseName);

using UndamagedRoad = CDamageRoadTest;

TEST_F(UndamagedRoad, KeepsEverythingAndEveryDatabaseFileIsOfAKindThatTheGridDamages) {
    EXPECT_EQ(TakeTheRoad("the undamaged medium", {.malformed = false}), EFirstLoad::Legal);
    std::size_t damaged = 0;
    for (const SFileKind& kind : kKinds) {
        damaged += DatabaseFiles(kind.prefix).size();
    }
    EXPECT_EQ(damaged, DatabaseFiles().size());
    EXPECT_EQ(DatabaseFiles().size(), 16);
}

} // namespace
