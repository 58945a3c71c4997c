/*
 * Turns a database held in memory into the binary `.DAT` files of a simulated player. A builder
 * for each kind of file gathers rows or information records in blocks, and `File` joins the blocks
 * behind a header and a table of their positions. `Write` sends three files for the whole database
 * and two for each tree. The browse trees are derived from tree 1, so its groups and the tracks
 * they list must be complete before `AddBrowseTrees` runs.
 */
#include "sim/player/DatabaseWriter.h"

#include <cwchar>

namespace stored {
namespace {

constexpr std::size_t kHeaderSize = 16; // of a file, a table entry, a block and an information record alike
constexpr std::size_t kFrameSize = 128;
constexpr std::size_t kTreeRowSize = 80;
constexpr std::size_t kGroupRowSize = 8;

/// Big-endian fields, one behind the other.
struct SFields {
    Bytes bytes;

    // Keeps the low eight bits only, so that `Word` and `Long` can pass shifted values without
    // masking them: `Word(0x1234)` appends 0x12, then 0x34.
    SFields& Byte(std::size_t value) {
        bytes.push_back(static_cast<BYTE>(value));
        return *this;
    }
    SFields& Word(std::size_t value) { return Byte(value >> 8).Byte(value); }
    SFields& Long(std::size_t value) { return Word(value >> 16).Word(value); }
    // Takes an offset from the start of `bytes`, not a count. An offset below the present size
    // cuts off what lies behind it.
    SFields& ZerosUpTo(std::size_t offset) {
        bytes.resize(offset);
        return *this;
    }
};

struct SBlock {
    FourCC id;
    std::size_t recordSize;
    Bytes records;
    // Written beside the total that `File` works out from the size of `records`. The two differ
    // where a block also holds records that are not in use.
    std::size_t validCount = 0;
    WORD flag = 0;
    WORD browseTreeCounts = 0;

    // Includes the header and the padding: three group rows of 8 bytes take 24, rounded up to 32,
    // and so 48 in all.
    std::size_t Size() const { return kHeaderSize + RoundUp(records.size(), kHeaderSize); }

    /// Record n - 1 belongs to number n.
    void Put(std::size_t number, const Bytes& record) {
        // Only ever grows, so records may come in any order and numbers left out stay zero.
        // Numbers start at 1, because `number - 1` would wrap at 0.
        records.resize(std::max(records.size(), number * recordSize));
        CByteWriter(records).Set({(number - 1) * recordSize, recordSize}, record);
    }
};

Bytes File(FourCC id, WORD version, std::initializer_list<const SBlock*> blocks) {
    SFields file;
    file.Long(id).Word(version).Word(0).Byte(blocks.size()).ZerosUpTo(kHeaderSize);
    // The first block follows the file header and one table entry for each block, so with two
    // blocks it starts at byte 48.
    std::size_t offset = kHeaderSize * (1 + blocks.size());
    for (const SBlock* block : blocks) {
        file.Long(block->id).Long(offset).Long(block->Size()).Long(0);
        offset += block->Size();
    }
    // Must go through the blocks in the order of the table above, whose offsets are running sums
    // of their sizes.
    for (const SBlock* block : blocks) {
        // Taken before the block header is written, because `Size` counts that header too.
        const std::size_t end = file.bytes.size() + block->Size();
        file.Long(block->id).Word(block->records.size() / block->recordSize).Word(block->recordSize);
        file.Word(block->flag).Word(block->validCount).Word(block->browseTreeCounts).Word(0);
        Append(file.bytes, block->records);
        file.ZerosUpTo(end);
    }
    // A member of a local is not moved by a plain `return`; without the move the whole file would
    // be copied.
    return std::move(file.bytes);
}

using Frames = std::vector<std::pair<FourCC, std::wstring_view>>;

Bytes InfoRecord(DWORD first, DWORD second, DWORD duration, const Frames& frames) {
    SFields record;
    record.Long(first).Long(second).Long(duration).Word(frames.size()).Word(kFrameSize);
    for (const auto& [id, text] : frames) {
        // The id and the word behind it take 6 of the 128 bytes, which leaves room for 61 units of
        // text. `ZerosUpTo` cuts a longer text there, and one of exactly 61 gets no zero behind
        // it.
        const std::size_t end = record.bytes.size() + kFrameSize;
        record.Long(id).Word(2);
        for (const wchar_t unit : text) {
            record.Word(unit);
        }
        record.ZerosUpTo(end);
    }
    return std::move(record.bytes);
}

Bytes TreeListFile(const SDatabase& database) {
    const WORD flag = database.version == 0x0100 ? 0x8000 : database.version == 0x0101 ? 0xD000 : 0xF000;
    // A single zeroed row that is not counted as valid.
    const SBlock system{"SYSB"_4cc, kTreeRowSize, Bytes(kTreeRowSize), 0, flag};
    SBlock list{"GTLB"_4cc, kTreeRowSize};
    for (const auto& [number, tree] : database.trees) {
        BYTE depth = 0;
        for (const SGroup& group : tree.groups) {
            depth = std::max(depth, group.level);
        }
        SFields row;
        // The key frames start at byte 20, so a row has room for 15 of them.
        row.Word(number).Word(tree.kind).ZerosUpTo(16).Word(depth).Word(0);
        for (const FourCC key : tree.keyFrames) {
            row.Long(key);
        }
        // Rows are packed in order of tree number, not placed at that number as in `TreeInfoFile`.
        list.Put(++list.validCount, row.bytes);
        // Two counters in one word, browse trees in the high byte and versatile ones in the low:
        // three browse trees alone give 0x0300.
        list.browseTreeCounts += tree.kind == eBrowse ? 0x100 : tree.kind == eVersatile ? 1 : 0;
    }
    std::size_t rows = list.validCount;
    // Unused numbers below the highest get rows behind the valid ones. With trees 1, 2 and 5, rows
    // 4 and 5 carry the numbers 3 and 4. At least one tree must exist, since the highest number is
    // read from the last.
    for (WORD number = 1; number < database.trees.rbegin()->first; ++number) {
        if (!database.trees.contains(number)) {
            list.Put(++rows, SFields().Word(number).bytes);
        }
    }
    return File("GTLT"_4cc, database.version, {&system, &list});
}

Bytes TreeInfoFile(const SDatabase& database) {
    SBlock block{"GTFB"_4cc, kHeaderSize + kFrameSize};
    for (const auto& [number, tree] : database.trees) {
        DWORD duration = 0;
        for (const SGroup& group : tree.groups) {
            duration += group.duration;
        }
        block.Put(number, InfoRecord(0, 0, duration, {{"TIT2"_4cc, tree.title}}));
    }
    return File("GTIF"_4cc, database.version, {&block});
}

Bytes TreeFile(const STree& tree, WORD version) {
    SFields groups;
    SFields tracks;
    std::size_t trackCount = 0;
    for (const SGroup& group : tree.groups) {
        // The third field is the position, from 1, of the group's first track in the track block,
        // or 0 for a group without tracks. Groups of 3, 0 and 2 tracks get 1, 0 and 4.
        groups.Word(group.number).Byte(group.level).Byte(0).Word(group.tracks.empty() ? 0 : trackCount + 1).Word(0);
        for (const WORD track : group.tracks) {
            tracks.Word(track);
            ++trackCount;
        }
    }
    // These lie behind the tracks of the groups and are left out of `trackCount`, so they raise
    // the block's total but not its valid count.
    for (const WORD track : tree.freeTracks) {
        tracks.Word(track);
    }
    const SBlock groupBlock{"GPLB"_4cc, kGroupRowSize, groups.bytes, tree.groups.size()};
    const SBlock trackBlock{"TPLB"_4cc, sizeof(WORD), tracks.bytes, trackCount};
    return File("TREE"_4cc, version, {&groupBlock, &trackBlock});
}

Bytes GroupInfoFile(const STree& tree, WORD version) {
    const std::size_t frameCount = tree.kind > ePlaylists ? 1 : version == 0x0100 ? 5 : 6;
    SBlock block{"GPFB"_4cc, kHeaderSize + frameCount * kFrameSize};
    for (const SGroup& group : tree.groups) {
        Frames frames{{"TIT2"_4cc, group.title}, {"TPE1"_4cc, group.artist},  {"TCON"_4cc, group.genre},
                      {"TSOP"_4cc, L""},         {"PICP"_4cc, group.picture}, {"PIC0"_4cc, group.furtherPictures}};
        // Cuts from the end, so the order above matters: five frames drop PIC0, and one keeps the
        // title alone.
        frames.resize(frameCount);
        // Number 0 has no place in the block; such a group still has its row in the tree file.
        if (group.number != 0) {
            // `Long` would store the revision big-endian, so swapping it first makes it
            // little-endian in the file: revision 1 becomes the bytes 01 00 00 00.
            block.Put(group.number, InfoRecord(group.syncId, _byteswap_ulong(group.revision), group.duration, frames));
        }
    }
    return File("GPIF"_4cc, version, {&block});
}

Bytes TrackInfoFile(const SDatabase& database) {
    SBlock block{"CNFB"_4cc, kHeaderSize + 5 * kFrameSize};
    block.records.reserve(database.tracks.size() * block.recordSize);
    for (const STrack& track : database.tracks) {
        const Frames frames{{"TIT2"_4cc, track.title},
                            {"TPE1"_4cc, track.artist},
                            {"TALB"_4cc, track.album},
                            {"TCON"_4cc, track.genre},
                            {"TSOP"_4cc, track.sortArtist}};
        // Tracks have no gaps in their numbers, so appending puts track n at record n - 1 without
        // `Put`.
        Append(block.records, InfoRecord(track.eId, track.codec, track.duration, frames));
    }
    return File("CNIF"_4cc, database.version, {&block});
}

std::wstring Printed(const wchar_t* format, unsigned number) {
    wchar_t text[64];
    std::swprintf(text, std::size(text), format, number);
    return text;
}

// Groups the tracks of tree 1 by the member that `key` points to. A track that tree 1 lists twice
// is filed and timed twice, and one that it does not list is left out.
STree BrowseTree(const SDatabase& database, const wchar_t* title, FourCC keyFrame, std::wstring STrack::*key) {
    std::map<std::wstring, SGroup> groups;
    for (const SGroup& owner : database.trees.at(1).groups) {
        for (const WORD number : owner.tracks) {
            const STrack& track = database.tracks.at(number - 1);
            SGroup& group = groups[track.*key];
            group.tracks.push_back(number);
            group.duration += track.duration;
        }
    }
    STree tree{eBrowse, title, {}, {keyFrame}};
    for (auto& [text, group] : groups) {
        // Numbered only now, so that the numbers follow the sorted order of the keys.
        group.number = static_cast<WORD>(tree.groups.size() + 1);
        group.title = text;
        tree.groups.push_back(std::move(group));
    }
    return tree;
}

} // namespace

void AddBrowseTrees(SDatabase& database) {
    database.trees[2] = BrowseTree(database, L"Artists", "TPE1"_4cc, &STrack::artist);
    database.trees[3] = BrowseTree(database, L"Albums", "TALB"_4cc, &STrack::album);
    database.trees[4] = BrowseTree(database, L"Genres", "TCON"_4cc, &STrack::genre);
}

SDatabase LargeLibrary(WORD trackCount) {
    SDatabase database;
    std::vector<SGroup>& groups = database.trees[1].groups;
    for (unsigned index = 0; index < trackCount; ++index) {
        // For index 237 this gives song 00238, artist 0004, album 0023 and, as 23 % 20 is 3, genre
        // 03.
        const std::wstring artist = Printed(L"Artist %04u", index / 50);
        database.tracks.push_back({Printed(L"The song numbered %05u", index + 1), artist,
                                   Printed(L"Album %04u", index / 10), Printed(L"Genre %02u", index / 10 % 20)});
        // True for index 0 as well, so `groups.back()` below has a group to refer to.
        if (index % 50 == 0) {
            groups.push_back({static_cast<WORD>(groups.size() + 1), artist});
        }
        groups.back().tracks.push_back(static_cast<WORD>(index + 1));
        groups.back().duration += database.tracks.back().duration;
    }
    AddBrowseTrees(database);
    return database;
}

void Write(const sim::CSimulatedPlayer& player, const SDatabase& database) {
    player.Write(L"\\TVRAUDIO\\00GTRLST.DAT", TreeListFile(database));
    player.Write(L"\\TVRAUDIO\\02TREINF.DAT", TreeInfoFile(database));
    player.Write(L"\\TVRAUDIO\\04CNTINF.DAT", TrackInfoFile(database));
    for (const auto& [number, tree] : database.trees) {
        // The tree number becomes two hexadecimal digits: tree 10 goes to `01TREE0A.DAT`.
        player.Write(Printed(L"\\TVRAUDIO\\01TREE%02X.DAT", number), TreeFile(tree, database.version));
        player.Write(Printed(L"\\TVRAUDIO\\03GINF%02X.DAT", number), GroupInfoFile(tree, database.version));
    }
}

} // namespace stored
