// Loads that a host cannot bring about through the DLL, or only by waiting for a minute.
#include "engine/DeviceFormatTolvo.h"
#include "platform/Bstr.h"
#include "platform/Text.h"
#include "platform/Variant.h"
#include "sim/player/DatabaseWriter.h"
#include "tests/device/AccessedPlayer.h"

#include <atomic>

namespace {

constexpr const wchar_t* kTreeList = L"\\TVRAUDIO\\00GTRLST.DAT";

class CBentProtocol : public CTolvoProtocolWrapper {
public:
    bool hardDisk = false;
    bool busy = false;

    HRESULT GetDeviceInfo(LPCWSTR deviceId, SKivDeviceInfo_** info) override {
        const HRESULT result = CTolvoProtocolWrapper::GetDeviceInfo(deviceId, info);
        if (SUCCEEDED(result) && hardDisk) {
            FreeContents((*info)->m_bstrDeviceName);
            (*info)->m_bstrDeviceName = CBstr(L"ZAZORID1").Release();
        }
        return result;
    }

    HRESULT StartAccession(LPCWSTR deviceId) override {
        return busy ? E_PENDING : CTolvoProtocolWrapper::StartAccession(deviceId);
    }
};

class Loading : public testing::Test {
protected:
    explicit Loading(DWORD checkoutModel = 1) {
        sim::InstallProductFamily();
        sim::SetPlugInSetting(L"CheckoutModel", checkoutModel);
        CKivFile::SetFileSystem(&m_protocol);
        Check(CkoDeviceFormatTolvo::StorePcBehaviorType());
        Check(m_engine.Initialize(FindPlayer(m_protocol, m_player), m_protocol));
    }
    ~Loading() override {
        Notify({e_lDeviceEvent_MediumEjected});
        CKivFile::SetFileSystem(nullptr);
    }

    HRESULT Notify(std::initializer_list<EDeviceEvent> events) { return m_engine.NotifyDeviceChange(events); }

    /// Two tracks in one group, as a hard-disk player keeps them.
    stored::SDatabase WriteOldDatabase() {
        stored::SDatabase database{0x0100, {{L"One", L"Ann"}, {L"Two", L"Bob"}}};
        database.trees[1] = {stored::eBasic, L"Disk", {{1, L"Group", {2, 1}, 1, 2000}}};
        stored::Write(m_player, database);
        m_protocol.hardDisk = true;
        return database;
    }

    /// Throws what the load leaves as the answer to every read.
    ULONG GroupCount() {
        ItemId root = 0;
        ULONG count = 0;
        Check(m_engine.GetRootItem(e_lItemTree_Group, &root));
        Check(m_engine.GetChildItemCount(root, &count));
        return count;
    }

    /// Every file on the player, by its path.
    std::map<std::wstring, Bytes> Files() const {
        std::map<std::wstring, Bytes> files;
        for (const std::wstring& path : m_player.Files()) {
            files.emplace(path, m_player.Read(path));
        }
        return files;
    }

    /// The paths of the files that are not as `expected` holds them.
    std::vector<std::wstring> ChangedFrom(const std::map<std::wstring, Bytes>& expected) const {
        std::map<std::wstring, Bytes> found = Files();
        std::vector<std::wstring> changed;
        for (const auto& [path, bytes] : expected) {
            if (const auto file = found.extract(path); !file || file.mapped() != bytes) {
                changed.push_back(path);
            }
        }
        for (const auto& [path, bytes] : found) {
            changed.push_back(path);
        }
        return changed;
    }

    void PutBack(const std::map<std::wstring, Bytes>& files) const {
        for (const std::wstring& path : m_player.Files()) {
            m_player.Remove(path);
        }
        for (const auto& [path, bytes] : files) {
            m_player.Write(path, bytes);
        }
    }

    sim::CSimulatedPlayer m_player;
    CBentProtocol m_protocol;
    CkoDeviceFormatTolvo m_engine;
};

class LoadingForAGroupingHost : public Loading {
protected:
    LoadingForAGroupingHost() : Loading(0) {}
};

TEST_F(Loading, TheLastEventDecides) {
    EXPECT_HR(m_engine.StartTransaction(), 0x8004E00A);
    EXPECT_HR(Notify({}), E_FAIL);
    EXPECT_HR(Notify({e_lDeviceEvent_DeviceConnected}), E_FAIL);
    EXPECT_OK(Notify({e_lDeviceEvent_MediumInserted, e_lDeviceEvent_MediumEjected}));
    EXPECT_FALSE(m_engine.IsMediumLoaded());

    EXPECT_OK(Notify({e_lDeviceEvent_DeviceConnected, e_lDeviceEvent_MediumInserted}));
    ASSERT_OK(m_engine.StartTransaction());
    EXPECT_EQ(GroupCount(), 0);

    stored::Write(m_player, stored::LargeLibrary(51));
    EXPECT_OK(Notify({e_lDeviceEvent_MediumInserted}));
    EXPECT_EQ(GroupCount(), 2);

    EXPECT_OK(Notify({e_lDeviceEvent_MediumEjected}));
    EXPECT_FAILS(GroupCount(), 0x8004E00A);
}

TEST_F(Loading, ABusyDriveIsNotTakenForAnEmptyOne) {
    stored::Write(m_player, stored::LargeLibrary(1));
    m_protocol.busy = true;
    ASSERT_OK(Notify({e_lDeviceEvent_MediumInserted}));
    EXPECT_HR(m_engine.StartTransaction(), E_FAIL);

    m_protocol.busy = false;
    ASSERT_OK(m_engine.StartTransaction());
    ItemId group = 0;
    EXPECT_FAILS(GroupCount(), E_PENDING);
    EXPECT_HR(m_engine.CreateItem(e_lItem_Container, 1, e_lPosition_Inside, &group), E_PENDING);
}

/// The ids of a dropped database may name other items in the one that replaces it, so its changes go with it.
TEST_F(Loading, AReloadInsideATransactionLeavesNothingToCommit) {
    stored::Write(m_player, stored::LargeLibrary(51));
    const Bytes list = m_player.Read(kTreeList);
    ASSERT_OK(Notify({e_lDeviceEvent_MediumInserted}));
    ASSERT_OK(m_engine.StartTransaction());
    ItemId root = 0;
    ItemId group = 0;
    ASSERT_OK(m_engine.GetRootItem(e_lItemTree_Group, &root));
    ASSERT_OK(m_engine.CreateItem(e_lItem_Container, root, e_lPosition_Inside, &group));
    EXPECT_EQ(GroupCount(), 3);
    EXPECT_HR(m_engine.EndTransaction(), 0x8004E007);

    ASSERT_OK(Notify({e_lDeviceEvent_MediumEjected}));
    ASSERT_OK(Notify({e_lDeviceEvent_MediumInserted}));
    EXPECT_EQ(GroupCount(), 2);
    EXPECT_OK(m_engine.EndTransaction());
    EXPECT_EQ(m_player.Read(kTreeList), list);
}

TEST_F(Loading, AHardDiskDatabaseIsConvertedWithAllItsRecords) {
    stored::SDatabase database = WriteOldDatabase();
    ASSERT_OK(Notify({e_lDeviceEvent_MediumInserted}));
    ASSERT_OK(m_engine.StartTransaction());
    EXPECT_EQ(GroupCount(), 1);

    const sim::CSimulatedPlayer expected({.drive = 'F', .plugged = false});
    database.version = 0x0101;
    stored::Write(expected, database);
    for (const wchar_t* path : {L"\\TVRAUDIO\\03GINF01.DAT", L"\\TVRAUDIO\\04CNTINF.DAT"}) {
        EXPECT_EQ(m_player.Read(path), expected.Read(path)) << std::filesystem::path(path);
    }
    for (const std::wstring& path : m_player.Files()) {
        EXPECT_EQ(CByteReader(m_player.Read(path)).Get(SField<WORD>{4}), 0x0101) << std::filesystem::path(path);
    }
    EXPECT_TRUE(m_player.Has(L"\\TVRAUDIO\\01TREE04.DAT"));

    ASSERT_OK(Notify({e_lDeviceEvent_MediumInserted}));
    EXPECT_EQ(GroupCount(), 1);
}

TEST_F(Loading, AHardDiskDatabaseWhoseConversionIsCutShortIsConvertedWhollyByTheNextLoad) {
    WriteOldDatabase();
    const std::map<std::wstring, Bytes> old = Files();
    ASSERT_OK(Notify({e_lDeviceEvent_MediumInserted}));
    ASSERT_OK(m_engine.StartTransaction());
    ASSERT_EQ(GroupCount(), 1);
    ASSERT_OK(m_engine.EndTransaction());
    const std::map<std::wstring, Bytes> converted = Files();
    ASSERT_OK(Notify({e_lDeviceEvent_MediumEjected}));

    // The player is unplugged before the load's first write, then before its second, and so on.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "cut before write " << n);
        PutBack(old);
        m_player.Io().Reset();
        std::atomic<bool> cut = false;
        m_player.Io().Before({sim::EIo::Write, n}, [&](const std::wstring&) {
            cut = true;
            m_player.Unplug();
        });
        ASSERT_OK(Notify({e_lDeviceEvent_MediumInserted}));
        if (SUCCEEDED(m_engine.StartTransaction())) {
            Guarded([&] { GroupCount(); }); // once the load has ended
            m_engine.EndTransaction();
        }
        ASSERT_OK(Notify({e_lDeviceEvent_MediumEjected}));
        m_player.Io().Reset();
        if (!cut) {
            ASSERT_GT(n, 1);
            EXPECT_THAT(ChangedFrom(converted), testing::IsEmpty());
            break;
        }
        m_player.Plug();
        ASSERT_OK(Notify({e_lDeviceEvent_MediumInserted}));
        ASSERT_OK(m_engine.StartTransaction());
        EXPECT_EQ(GroupCount(), 1);
        EXPECT_THAT(ChangedFrom(converted), testing::IsEmpty());
        LONG commit = 0;
        ASSERT_OK(m_engine.CommitAllOperations(&commit));
        HRESULT committed = S_OK;
        EXPECT_TRUE(Eventually([&] {
            LONGLONG current = 0;
            LONGLONG total = 0;
            committed = m_engine.GetRunningStatus(commit, &current, &total);
            return FAILED(committed) || current == total;
        }));
        EXPECT_OK(committed);
        ASSERT_OK(m_engine.EndTransaction());
        ASSERT_OK(Notify({e_lDeviceEvent_MediumInserted}));
        ASSERT_OK(m_engine.StartTransaction());
        EXPECT_EQ(GroupCount(), 1);
        ASSERT_OK(m_engine.EndTransaction());
        EXPECT_THAT(ChangedFrom(converted), testing::IsEmpty());
        ASSERT_OK(Notify({e_lDeviceEvent_MediumEjected}));
    }
}

TEST_F(Loading, AnInformationFileThatCannotBeOpenedIsNamedInTheErrorLog) {
    const std::string kLoadedAsMalformed = // "フォーマット異常を検出したが、キャッシュ処理は完了とする。"
        "\x83\x74\x83\x48\x81\x5B\x83\x7D\x83\x62\x83\x67\x88\xD9\x8F\xED\x82\xF0\x8C\x9F\x8F\x6F\x82\xB5\x82\xBD"
        "\x82\xAA\x81\x41\x83\x4C\x83\x83\x83\x62\x83\x56\x83\x85\x8F\x88\x97\x9D\x82\xCD\x8A\xAE\x97\xB9\x82\xC6"
        "\x82\xB7\x82\xE9\x81\x42";
    const std::string tracks = // "#ERROR# ファイルの初期化に失敗。（コンテンツフリンジファイル）"
        "#ERROR# "
        "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x8F\x89\x8A\xFA\x89\xBB\x82\xC9\x8E\xB8\x94\x73\x81\x42\x81\x69"
        "\x83\x52\x83\x93\x83\x65\x83\x93\x83\x63\x83\x74\x83\x8A\x83\x93\x83\x57\x83\x74\x83\x40\x83\x43\x83\x8B"
        "\x81\x6A";
    const std::pair<const wchar_t*, std::string> cases[] = {
        {L"04CNTINF", tracks},
        {L"03GINF01", R"(CKivFormatFringeGrpFile::Init( \TVRAUDIO\03GINF01.DAT ) failed. [0x80004005])"},
    };
    stored::Write(m_player, stored::LargeLibrary(1));
    for (const auto& [file, text] : cases) {
        m_player.Io().Reset();
        m_player.Io().Fail({.kind = sim::EIo::OpenForWriting, .path = file});
        TakeErrorRecords();
        ASSERT_OK(Notify({e_lDeviceEvent_MediumInserted}));
        ASSERT_OK(m_engine.StartTransaction());
        EXPECT_EQ(GroupCount(), 0); // once the load has ended
        ASSERT_OK(m_engine.EndTransaction());
        const std::string scope = "[CkoDeviceFormatTolvo::CacheToMediumContents] ";
        EXPECT_THAT(TakeErrorRecords(),
                    testing::ElementsAre(
                        R"([CTolvoFileSystem::CreateFileA] CTolvoFileSystem::CreateFile( E:\TVRAUDIO\)" +
                            ToNarrow(file) + ".DAT ) failed. LastError:1117",
                        scope + text, scope + "#ERROR# Reading fringes from Group Fringe file is failed. [0x80004005]",
                        "[CkoDeviceFormatTolvo::Loading] #INFO# " + kLoadedAsMalformed))
            << ToNarrow(file);
    }
}

TEST_F(LoadingForAGroupingHost, LeavesAHardDiskPlayerAlone) {
    WriteOldDatabase();
    const Bytes list = m_player.Read(kTreeList);
    ASSERT_OK(Notify({e_lDeviceEvent_MediumInserted}));
    ASSERT_OK(m_engine.StartTransaction());
    EXPECT_FAILS(GroupCount(), E_FAIL);
    EXPECT_EQ(m_player.Read(kTreeList), list);
}

} // namespace
