// A commit sends only the bytes that differ from what it last read or wrote. Whatever the edits, the files must come
// out as when each file that a commit touches is written whole.
#include "platform/ScopeExit.h"
#include "tests/system/Sweep.h"

namespace {

/// The same random edits on two players of one host. Before each commit the reference player's database files get
/// another last-write time from outside, so that the DLL trusts nothing that it knows of them and writes them whole.
class WriteComparison : public CEditingHostTest {
protected:
    WriteComparison() {
        CTaskArray<BSTR> ids;
        Require(Eventually([&] {
                    Check(m_manager->GetDeviceList(ids.PutCount(), ids.Put()));
                    return ids.size() == 2;
                }),
                E_KIV_DEVICENOTFOUND);
        m_referenceId = CBstr::Copy(BstrView(ids[0]) == BstrView(Id()) ? ids[1] : ids[0]);
        OnReference([&] {
            Require(Eventually([&] { return SUCCEEDED(m_manager->StartTransaction(Id())); }), E_FAIL);
            Require(Eventually([&] { return SUCCEEDED(Guarded([&] { Root(); })); }), E_FAIL);
        });
        OnBoth([&] { AddGroup(AddPlaylistTree(), L"Mix"); });
    }

    void OnReference(const std::function<void()>& step) {
        std::swap(m_id, m_referenceId);
        const CScopeExit back([&] { std::swap(m_id, m_referenceId); });
        step();
    }

    /// The one step on both players, which must answer alike.
    void OnBoth(const std::function<void()>& step) {
        const HRESULT result = Guarded(step);
        HRESULT reference = S_OK;
        OnReference([&] { reference = Guarded(step); });
        ASSERT_EQ(result, reference);
    }

    /// Draws one edit, and makes it on both players. Items are picked by their places, which both share.
    void Edit() {
        const std::size_t choice = Below(12);
        const std::size_t groupAt = Below(64);
        const std::size_t trackAt = Below(64);
        const std::size_t otherAt = Below(64);
        const std::wstring title =
            std::wstring(1, static_cast<wchar_t>(L'A' + Below(26))) + std::to_wstring(++m_serial);
        const std::wstring artist{static_cast<wchar_t>(L'A' + Below(8)), L'z'};
        OnBoth([&] {
            const Items groups = Children(Root());
            if (choice == 0 || groups.empty()) {
                AddGroup(Root(), title.c_str());
                return;
            }
            const ItemId group = groups[groupAt % groups.size()];
            const Items tracks = Children(group);
            if (choice < 4 || tracks.empty()) {
                if (choice == 1 && tracks.empty()) {
                    Check(Delete({group}).at(0));
                } else {
                    AddTrack(group, title.c_str(), 1 + choice % 3, artist.c_str());
                }
                return;
            }
            const ItemId track = tracks[trackAt % tracks.size()];
            const ItemId playlist = Children(Children(Root(e_lItemTree_PlayList)).front()).front();
            switch (choice) {
            case 4:
                DeleteTrack(track);
                break;
            case 5:
                Check(Move({track}, groups[otherAt % groups.size()]).at(0));
                break;
            case 6:
            case 7:
                Check(Set(track, e_lItemFringe_Title, title));
                break;
            case 8:
                Check(Set(track, e_lItemFringe_Artist, artist));
                break;
            case 9:
                Check(Set(group, e_lItemFringe_Title, title));
                break;
            case 10:
                if (const Items references = Children(playlist); !references.empty()) {
                    Check(Delete({references[otherAt % references.size()]}).at(0));
                    break;
                }
                [[fallthrough]];
            default:
                AddReference(playlist, track);
            }
        });
    }

    /// Gives every database file of the reference player a last-write time that the DLL has never seen.
    void TouchReferenceFiles() const {
        constexpr FILETIME kLongAgo{.dwLowDateTime = 0, .dwHighDateTime = 0x01000000};
        for (const std::wstring& path : m_reference.Files()) {
            if (path.ends_with(L".DAT")) {
                const CHandle file(CreateFileW(m_reference.Path(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                               OPEN_EXISTING, 0, nullptr));
                Require(file && SetFileTime(file.Get(), nullptr, nullptr, &kLongAgo), E_FAIL);
            }
        }
    }

    void ExpectSameFiles() const {
        const FileContents files = AllFiles();
        FileContents reference;
        for (const std::wstring& path : m_reference.Files()) {
            reference[path] = m_reference.Read(path);
        }
        ASSERT_EQ(files.size(), reference.size());
        for (const auto& [path, bytes] : files) {
            SCOPED_TRACE(path);
            ASSERT_TRUE(reference.contains(path));
            ASSERT_TRUE(bytes == reference.at(path));
        }
    }

    std::size_t Below(std::size_t count) { return m_random() % count; }

    sim::CSimulatedPlayer m_reference{{.drive = 'F'}};
    CBstr m_referenceId;
    const int m_length = SweepSetting("KIV_SWEEP");
    std::mt19937 m_random{static_cast<unsigned>(SweepSetting("KIV_SEED"))};
    int m_serial = 0;
};

TEST_F(WriteComparison, SendingOnlyTheChangesLeavesTheFilesOfWritingThemWhole) {
    int commits = 0;
    ULONGLONG sent = 0;
    ULONGLONG sentWhole = 0;
    for (int round = 0; round < 30 * m_length && !HasFailure(); ++round) {
        SCOPED_TRACE(round);
        for (std::size_t edits = Below(8) + 1; edits != 0; --edits) {
            Edit();
        }
        TouchReferenceFiles();
        m_player.Io().Reset();
        m_reference.Io().Reset();
        OnBoth([&] { Check(Save()); });
        sent += m_player.Io().Bytes(sim::EIo::Write);
        sentWhole += m_reference.Io().Bytes(sim::EIo::Write);
        ++commits;
        ExpectSameFiles();
    }
    EXPECT_EQ(commits, 30 * m_length);
    EXPECT_LT(sent * 2, sentWhole);
    // Both saw the same library, and it has grown.
    EXPECT_EQ(Outline(Root()), [&] {
        std::wstring reference;
        OnReference([&] { reference = Outline(Root()); });
        return reference;
    }());
    EXPECT_GT(m_player.Files().size(), 20U);
}

} // namespace
