#pragma once

#include "api/PcFileProperties.h"
#include "tests/support/InfoFrame.h"
#include "tests/support/RawBytes.h"
#include "tests/support/SourceFiles.h"
#include "tests/system/Host.h"

/// A connected host that edits the player's library, and a view of the files that result.
class CEditingHostTest : public CHostTest {
protected:
    using Items = std::vector<ItemId>;
    using Results = std::vector<HRESULT>;

    explicit CEditingHostTest(const sim::SPlayerOptions& options = {}) : CHostTest(options) { Connect(); }

    HRESULT TryCreate(ItemId destination, EKivPutPosition position = e_lPosition_Inside,
                      EKivItem type = e_lItem_Container) const {
        ItemId created = 0;
        return m_manager->CreateItem(Id(), type, destination, position, &created);
    }

    ItemId AddGroup(ItemId destination, const wchar_t* title, EKivPutPosition position = e_lPosition_Inside) const {
        ItemId group = 0;
        Check(
            m_manager->CreateItemWithTitle(Id(), CBstr(title).Get(), e_lItem_Container, destination, position, &group));
        return group;
    }

    /// The tags that a source carries beyond its title and artist, by their property ids.
    using MoreTags = std::vector<std::pair<ULONG, const wchar_t*>>;

    /// Starts copying `tenths` of a second of CD audio to the end of the group; the start's answer.
    HRESULT StartTrack(ItemId group, const wchar_t* title, std::size_t tenths = 1, const wchar_t* artist = L"Ann",
                       MoreTags moreTags = {}) const {
        const std::wstring path = m_pc / "track.wav";
        WriteAllBytes(path, WavFile(Noise(tenths * 17640)));
        ComPtr<IKivTvrPropertyPack> tags;
        Check(m_manager->CreatePropertyPack(&tags));
        moreTags.emplace_back(tpcTrack_title, title);
        moreTags.emplace_back(tpcTrack_artist, artist);
        for (const auto& [id, text] : moreTags) {
            const CVariant value = CVariant::FromText(text);
            Check(tags->SetPropertyValues(static_cast<LONG>(id), 1, &value));
        }
        const SKivTransferRequest_ request{path.c_str(), group, e_lPosition_Inside, 0, 0, tags.Get()};
        LONG operation = 0;
        return m_manager->StartTransferOperation(Id(), &request, &operation);
    }

    /// Waits for the transfer that has started and ends it; the transfer's own result.
    HRESULT EndTransfer() const {
        constexpr LONG kTransfer = 0; // a transfer draws no handle of its own
        HRESULT result = E_FAIL;
        Check(m_manager->WaitEndForTransferOperation(Id(), kTransfer, 30'000));
        Check(m_manager->EndTransferOperation(Id(), kTransfer, &result));
        return result;
    }

    /// Copies `tenths` of a second of CD audio to the end of the group.
    ItemId AddTrack(ItemId group, const wchar_t* title, std::size_t tenths = 1, const wchar_t* artist = L"Ann",
                    MoreTags moreTags = {}) const {
        Check(StartTrack(group, title, tenths, artist, std::move(moreTags)));
        Check(EndTransfer());
        return Children(group).back();
    }

    /// Makes the tree of the user's playlists.
    ItemId AddPlaylistTree() const { return AddGroup(Root(e_lItemTree_PlayList), L"Lists"); }

    ItemId AddReference(ItemId playlist, ItemId track) const {
        ItemId reference = 0;
        Check(m_manager->CreateReferenceItem(Id(), track, e_lItem_Component, playlist, e_lPosition_Inside, &reference));
        return reference;
    }

    /// The result of the one property.
    HRESULT Set(ItemId item, EKivItemProperty id, CVariant value) const {
        SKivItemPropertyInfo_ property{id, E_UNEXPECTED, 1, &value};
        const HRESULT result = m_manager->SetItemProperty(Id(), item, 1, &property);
        Check(result);
        EXPECT_HR(result, FAILED(property.m_hrResult) ? S_FALSE : S_OK);
        EXPECT_EQ(property.m_eProperty, id);
        return property.m_hrResult;
    }
    HRESULT Set(ItemId item, EKivItemProperty id, std::wstring_view text) const {
        return Set(item, id, CVariant::FromText(text));
    }

    /// Gives the group a picture 8 pixels high and 16 wide.
    HRESULT SetPicture(ItemId group) const {
        const std::wstring path = m_pc / "cover.jpg";
        WriteAllBytes(path, Hex("FFD8 FFC0 0011 08 0008 0010 03 00*9"));
        return Set(group, e_lItemFringe_ImageFilePath, path);
    }

    HRESULT SetMedium(EKivMediumProperty id, std::wstring_view text) const {
        CVariant value = CVariant::FromText(text);
        SKivMediumPropertyInfo_ property{id, E_UNEXPECTED, 1, &value};
        Check(m_manager->SetMediumProperty(Id(), 1, &property));
        return property.m_hrResult;
    }

    LONGLONG PlayTime(ItemId item) const { return Property(item, e_lItemAudio_Duration).cyVal.int64; }

    Results Move(Items items, ItemId destination, EKivPutPosition position = e_lPosition_Inside) const {
        const auto count = static_cast<ULONG>(items.size());
        CTaskArray<HRESULT> results;
        const HRESULT result =
            m_manager->MoveItem(Id(), destination, position, count, items.data(), results.Put(count));
        return Checked(result, results);
    }

    Results Delete(Items items) const {
        const auto count = static_cast<ULONG>(items.size());
        CTaskArray<HRESULT> results;
        const HRESULT result = m_manager->DeleteItem(Id(), count, items.data(), results.Put(count));
        return Checked(result, results);
    }

    void DeleteTrack(ItemId track) const {
        LONG operation = 0;
        Check(m_manager->StartDeleteOperation(Id(), track, &operation));
        Check(m_manager->EndDeleteOperation(Id(), operation));
    }

    /// Waits for the operation to complete or to fail.
    HRESULT Outcome(LONG operation) const {
        HRESULT result = S_OK;
        EXPECT_TRUE(Eventually([&] {
            result = Guarded([&] { return Progress(operation) == 100 ? S_OK : S_FALSE; });
            return result != S_FALSE;
        }));
        return result;
    }

    /// Commits, and opens the next transaction whatever the outcome.
    HRESULT Save() const {
        LONG operation = 0;
        Check(m_manager->CommitAllOperations(Id(), &operation));
        const HRESULT result = Outcome(operation);
        Check(m_manager->EndTransaction(Id()));
        Check(m_manager->StartTransaction(Id()));
        return result;
    }

    /// "01TREE01" gives the path of that database file.
    static std::wstring DatabasePath(const std::wstring& name) { return L"\\TVRAUDIO\\" + name + L".DAT"; }
    Bytes Database(const std::wstring& name) const { return m_player.Read(DatabasePath(name)); }

    /// The last write of a database file as the change log gives it: local time, YYYYMMDDhhmmss, two digits to a byte.
    Bytes PackedLastWrite(const std::wstring& name) const {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        FILETIME local{};
        SYSTEMTIME time{};
        Require(GetFileAttributesExW(m_player.Path(DatabasePath(name)).c_str(), GetFileExInfoStandard, &data) &&
                    FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &time),
                E_FAIL);
        std::array<char, 15> digits{};
        std::snprintf(digits.data(), digits.size(), "%04u%02u%02u%02u%02u%02u", time.wYear, time.wMonth, time.wDay,
                      time.wHour, time.wMinute, time.wSecond);
        return Hex(digits.data());
    }

    /// A change log of these trees, in the grouping mode, each with the time that its file keeps.
    Bytes FollowingLog(std::initializer_list<WORD> trees) const {
        std::array<char, 64> counts{};
        std::snprintf(counts.data(), counts.size(), "%08zX 00*4  'BFCL' %04zX", 16 + 16 * trees.size(), trees.size());
        Bytes log =
            Hex(std::string("'GTCL' 0101 0000 01 00*7  'BFCL' 00000020 ") + counts.data() + " 0010 0000 0000 00*4");
        for (const WORD tree : trees) {
            std::array<char, 8> number{};
            std::snprintf(number.data(), number.size(), "%04X", tree);
            std::array<wchar_t, 16> file{};
            std::swprintf(file.data(), file.size(), L"01TREE%02X", tree);
            Append(log, Joined({Hex(number.data()), Hex("00*6"), PackedLastWrite(file.data()), Hex("00")}));
        }
        return log;
    }

    testing::AssertionResult Holds(const std::wstring& name, std::size_t offset, const Bytes& expected) const {
        Bytes found = Database(name);
        found.erase(found.begin(), found.begin() + std::ssize(ByteView(found).first(std::min(offset, found.size()))));
        found.resize(std::min(found.size(), expected.size()));
        return found == expected ? testing::AssertionSuccess()
                                 : testing::AssertionFailure() << "found " << testing::PrintToString(found);
    }

    /// The two blocks of a tree's file, each from its child count on.
    testing::AssertionResult TreeHolds(const std::wstring& name, std::string_view groups,
                                       std::string_view tracks) const {
        const testing::AssertionResult result = Holds(name, 0x34, Hex(groups));
        return result ? Holds(name, 0x4044, Hex(tracks)) : result;
    }

    // Where the records of a group of six frames, of a track and of a tree lie in their information files.
    static std::size_t GroupRecord(std::size_t number) { return 48 + (number - 1) * 784; }
    static std::size_t TrackRecord(std::size_t number) { return 48 + (number - 1) * 656; }
    static std::size_t TreeRecord(std::size_t number) { return 48 + (number - 1) * 144; }

    /// Gives it another file id, so that the next load finds the database malformed.
    void SpoilTreeList() const {
        Bytes list = Database(L"00GTRLST");
        list.front() = 'X';
        m_player.Write(DatabasePath(L"00GTRLST"), list);
    }

    /// Puts these files, and no other, on the player, once the manager has gone.
    void Restore(const FileContents& files) {
        m_manager.Reset();
        for (const std::wstring& path : m_player.Files()) {
            m_player.Remove(path);
        }
        for (const auto& [path, bytes] : files) {
            m_player.Write(path, bytes);
        }
    }

    /// The paths of the files that have come, gone or changed.
    std::vector<std::wstring> ChangedSince(FileContents before) const {
        std::vector<std::wstring> changed;
        for (const auto& [path, bytes] : AllFiles()) {
            if (const auto old = before.extract(path); !old || old.mapped() != bytes) {
                changed.push_back(path);
            }
        }
        for (const auto& [path, bytes] : before) {
            changed.push_back(path);
        }
        return changed;
    }

    const CTempFolder m_pc;

private:
    static Results Checked(HRESULT overall, const CTaskArray<HRESULT>& results) {
        Check(overall);
        EXPECT_HR(overall, std::ranges::count(results, S_OK) == std::ssize(results) ? S_OK : S_FALSE);
        return {results.begin(), results.end()};
    }
};
