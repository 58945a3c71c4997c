/*
 * Builds database files byte by byte and gives each test a model, a simulated player and the
 * engine that the trees call. Tracks live in the basic group tree, and m_tracks maps their numbers
 * to items for a tree that loads from files. Tests fill trees by filing tracks or through
 * PutFiles, then read the result back as one line of text from Outline. The engine's overrides
 * note which tracks they were asked for, so a test can also check what a tree did not need.
 */
#include "tests/trees/TreeFixture.h"

Bytes Record(std::string_view head, const std::vector<Bytes>& frames) {
    Bytes record = Hex(head);
    AppendNumber<WORD>(record, frames.size());
    AppendNumber<WORD>(record, 128);
    for (const Bytes& frame : frames) {
        Append(record, frame);
    }
    return record;
}

Bytes InformationFile(std::string_view fileId, std::string_view blockId, const std::vector<Bytes>& records) {
    const std::size_t recordSize = records.empty() ? 144 : records.front().size();
    // With four-letter ids this head takes 16 bytes and the entry after it another 16 (id,
    // 00000020, size, four zeros), so the block starts at 0x20, as the entry says.
    Bytes file = Hex("'" + std::string(fileId) + "' 0101 0000 01 00*7 '" + std::string(blockId) + "' 00000020");
    // The block's size counts its own 16-byte head (id, two WORDs, eight zeros): two records of
    // 144 bytes give 16 + 288 = 304.
    AppendNumber<DWORD>(file, 16 + records.size() * recordSize);
    Append(file, Hex("00*4 '" + std::string(blockId) + "'"));
    AppendNumber<WORD>(file, records.size());
    AppendNumber<WORD>(file, recordSize);
    Append(file, Hex("00*8"));
    for (const Bytes& record : records) {
        Append(file, record);
    }
    return file;
}

std::vector<Bytes> Titled(std::initializer_list<std::wstring_view> titles) {
    std::vector<Bytes> records;
    for (const std::wstring_view title : titles) {
        records.push_back(Record("00*12", {Frame("TIT2", title)}));
    }
    return records;
}

CTreeTest::CTreeTest()
    : m_context{*this,          m_contents, m_properties, m_player.Protocol(), m_player.Id(), {m_player.Drive() - 'A'},
                m_recordedFiles} {
    const SItemTreeEntry groups{e_lItem_Container, 0x0D, {1, 2, 3, 4, 5, 6, 7, 8}};
    const std::vector<LONG> trackDepths{3, 4, 5, 6, 7, 8, 9};
    const SItemTreeDescriptor trees[] = {
        {e_lItemTree_Group, 3, 9, {{e_lItem_Component, 0x0D, trackDepths}, groups}},
        {e_lItemTree_PlayList, 64, 9, {{e_lItem_Component, 0x0E, trackDepths}, groups}},
        {e_lItemTree_DataBase, 128, 9, {{e_lItem_Component, 0x1C, trackDepths}, groups}},
    };
    // The item trees must be open before CreateTree, because a tree's root is made as a child of
    // one of their roots.
    Check(m_contents.OpenItemTree(m_player.Id(), trees));
    m_basic.CreateTree();
    m_basic.SetTreeNumber(kBasicTreeNumber);
    m_trackGroup = m_contents.CreateItem(e_lItem_Container, m_basic.GetRootItemId(), e_lPosition_Inside, MAXLONG);
}

ItemId CTreeTest::NewTrack(const Properties& properties, LONGLONG playTime) {
    const ItemId track = m_contents.CreateItem(e_lItem_Component, m_trackGroup, e_lPosition_Inside, 0);
    // Numbers follow the size of m_tracks, so no entry may be erased: with one of three gone, the
    // next number would be 3 again and emplace would keep the old item.
    const auto number = static_cast<WORD>(m_tracks.size() + 1);
    m_tracks.emplace(number, track);
    m_properties.SetItemUlong(track, e_lItemRight_TrackDescriptorNumber, number);
    m_properties.SetItemHyper(track, e_lItemAudio_Duration, playTime);
    for (const auto& [id, text] : properties) {
        m_properties.SetItemText(track, id, text);
    }
    return track;
}

void CTreeTest::FileTracks(CExtensionTreeHelper& tree, EKivItemProperty id, std::initializer_list<std::wstring> texts) {
    for (const std::wstring& text : texts) {
        tree.AddTrack(NewTrack({{id, text}}));
    }
}

// The counts are brought up to date before the files are written from them. Clearing comes last,
// so changes a test sees later were made after the commit.
void CTreeTest::Commit(CExtensionTreeHelper& tree) {
    tree.UpdateTreeCounts();
    tree.MakeTreeFile();
    tree.MakeGroupFringeFile();
    tree.ClearChangedItems();
}

void CTreeTest::PutFiles(TreeNumber number, const STreeRecords& records, const std::vector<Bytes>& information) {
    CKivFormatTreeFile(m_player.Id(), number).Write(GetFileVersion(), records, CKivFormatFile::ESend::InRuns);
    m_player.Write(CKivFormatFringeGrpFile::MakeFilePath(number), GroupFile(information));
    m_player.Io().Reset();
}

// Recurses into groups and puts a space only between siblings. A group with neither title nor
// children reads "()", and a parent without children gives an empty string.
std::wstring CTreeTest::Outline(ItemId parent) const {
    std::wstring outline;
    for (const ItemId child : m_contents.GetAllChildItems(parent)) {
        if (!outline.empty()) {
            outline += L' ';
        }
        outline += m_contents.GetItemType(child) == e_lItem_Container
                       ? m_properties.TextOrEmpty(child, kTitle) + L'(' + Outline(child) + L')'
                       : std::to_wstring(m_properties.GetOneItemProperty(child, e_lItemRight_TrackDescriptorNumber));
    }
    return outline;
}

ItemId CTreeTest::At(const CExtensionTreeHelper& tree, std::initializer_list<ULONG> path) const {
    ItemId item = tree.GetRootItemId();
    for (const ULONG position : path) {
        // GetChildItem counts from 1, so the path {1, 0} asks for child 2 and then its child 1. An
        // empty path gives the root.
        item = m_contents.GetChildItem(item, position + 1);
    }
    return item;
}

std::vector<std::wstring> CTreeTest::PicturesOf(ItemId group) const {
    std::vector<std::wstring> values;
    for (const CKivBaseType& value : m_contents.FindItemProperty(group, kPictures)) {
        values.push_back(value.GetText());
    }
    return values;
}

void CTreeTest::StorePictures(ItemId group, const std::vector<std::wstring>& values) {
    ValueList list;
    for (const std::wstring& value : values) {
        list.push_back(CKivBaseType::FromText(value));
    }
    Check(m_contents.SetItemProperty(group, kPictures, list));
}

HRESULT CTreeTest::CompleteTrackInfo(ItemId track) {
    m_completed.push_back(track);
    return S_OK;
}

HRESULT CTreeTest::MakeADFFringeToMediumContents(ItemId track) {
    m_rebuilt.push_back(track);
    // A track without an entry gets an empty one here, so nothing is added to it, yet it is still
    // marked as loaded.
    for (const auto& [id, text] : m_onlyInFile[track]) {
        m_properties.SetItemText(track, id, text);
    }
    m_properties.SetItemBool(track, e_lItemInfo_LoadCompletedFromAudioFile, true);
    return S_OK;
}

// The group must lie in a tree made by NewTree, since m_basic and trees that a test builds itself
// are not searched.
HRESULT CTreeTest::SetGroupPictures(ItemId group, std::span<const VARIANT> paths) {
    const auto tree = std::ranges::find_if(m_trees, [&](const auto& each) { return each->ContainsItem(group); });
    return Guarded(
        [&] { StorePictures(group, (*tree)->Pictures().WriteGroupPicture(group, (*tree)->GetTreeNumber(), paths)); });
}
