#include "database/TreeFile.h"

#include "platform/Format.h"

namespace {

constexpr FourCC kFileId = "TREE"_4cc;
constexpr FourCC kGroupBlockId = "GPLB"_4cc;
constexpr FourCC kTrackBlockId = "TPLB"_4cc;
constexpr std::size_t kGroupAreaStep = 16384;
constexpr std::size_t kTrackAreaStep = 16;

class CGroupItem : public CBaseChildBlock {
public:
    static constexpr WORD kSize = 8;

    using CBaseChildBlock::CBaseChildBlock;

    SGroupRecord Read() const { return {Get(kNumber), Get(kLevel), Get(kFirstTrack)}; }
    void Write(SGroupRecord record) const {
        Set(kNumber, record.number);
        Set(kLevel, record.level);
        Set(kFirstTrack, record.firstTrack);
    }

private:
    static constexpr SField<WORD> kNumber{0};
    static constexpr SField<BYTE> kLevel{2};
    static constexpr SField<WORD> kFirstTrack{4};
};

class CTrackItem : public CBaseChildBlock {
public:
    static constexpr WORD kSize = 2;

    using CBaseChildBlock::CBaseChildBlock;

    WORD Read() const { return Get(kNumber); }
    void Write(WORD number) const { Set(kNumber, number); }

private:
    static constexpr SField<WORD> kNumber{0};
};

template <class Item, class Record>
void FillBlock(CBaseBlock& block, FourCC id, const std::vector<Record>& used, const std::vector<WORD>& free,
               std::size_t (*areaSize)(std::size_t), HRESULT whenTooMany) {
    const std::size_t count = used.size() + free.size();
    Require(count <= MAXWORD, whenTooMany);
    block.Create(id, Item::kSize, static_cast<WORD>(count), areaSize(count));
    block.SetValidChildCount(static_cast<WORD>(used.size()));
    for (std::size_t i = 0; i < count; ++i) {
        block.Area().At<Item>(i).Write(i < used.size() ? used[i] : Record{free[i - used.size()]});
    }
}

/// All records stored, of which the first `usedCount` are in use.
template <class Item>
auto ReadBlock(CKivFormatFile& file, FourCC id, std::size_t& usedCount) {
    CBaseBlock block(file, id, E_KIV_BADFORMAT);
    block.ReadBlockData();
    usedCount = block.GetValidChildCount();
    Require(block.IsConsistent(Item::kSize) && usedCount <= block.Area().Count(), E_KIV_BADFORMAT);
    std::vector<decltype(std::declval<Item>().Read())> records;
    for (std::size_t i = 0; i < std::min<std::size_t>(block.GetChildCount(), block.Area().Count()); ++i) {
        records.push_back(block.Area().At<Item>(i).Read());
    }
    return records;
}

} // namespace

std::wstring NumberedFilePath(std::wstring_view stem, TreeNumber number) {
    Require(number <= kMaxTreeNumber, E_KIV_TREEMISMATCH);
    return std::wstring(kAudioFolder).append(stem) + FormatWide("%02X.DAT", number);
}

std::size_t CKivFormatTreeFile::GroupAreaSize(std::size_t records) {
    return static_cast<std::size_t>(RoundUp(records * CGroupItem::kSize, kGroupAreaStep));
}

std::size_t CKivFormatTreeFile::TrackAreaSize(std::size_t records) {
    return static_cast<std::size_t>(RoundUp(records * CTrackItem::kSize, kTrackAreaStep));
}

void CKivFormatTreeFile::Write(WORD version, const STreeRecords& records, ESend send) {
    CBaseBlock groups(*this);
    CBaseBlock tracks(*this);
    FillBlock<CGroupItem>(groups, kGroupBlockId, records.groups, records.freeGroupNumbers, GroupAreaSize,
                          E_KIV_GROUPLIMIT);
    FillBlock<CTrackItem>(tracks, kTrackBlockId, records.tracks, records.freeTrackNumbers, TrackAreaSize,
                          E_KIV_TRACKLIMIT);
    WriteNewFile(kFileId, version, {&groups, &tracks}, send);
    CutBehindBlocks();
    Close();
}

STreeRecords CKivFormatTreeFile::Read() {
    Require(CacheBlocks(), E_KIV_MEDIUMERROR);
    Close();

    STreeRecords records;
    std::size_t used = 0;
    records.groups = ReadBlock<CGroupItem>(*this, kGroupBlockId, used);
    for (const SGroupRecord& free : std::span(records.groups).subspan(used)) {
        // A free record holds a number alone. One that holds more is a group that the count in use leaves out.
        Require(free.level == 0 && free.firstTrack == 0, E_KIV_BADFORMAT);
        records.freeGroupNumbers.push_back(free.number);
    }
    records.groups.resize(used);

    records.tracks = ReadBlock<CTrackItem>(*this, kTrackBlockId, used);
    records.freeTrackNumbers.assign(records.tracks.begin() + static_cast<std::ptrdiff_t>(used), records.tracks.end());
    records.tracks.resize(used);
    return records;
}
