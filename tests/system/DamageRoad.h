// The road that a host takes over a damaged medium, and what the medium must keep along it.
#pragma once

#include "tests/system/DamagedMedium.h"

#include <filesystem>

/// The outline with every title, empty ones too, as '*': "Groups[Rock(One),(Ann)] Lists[]" gives
/// "Groups[*(*),*(*)] Lists[]". What a load must show where a damage may cost titles but no item.
inline std::wstring Shape(std::wstring_view outline) {
    constexpr std::wstring_view kDelimiters = L"[](),";
    constexpr std::wstring_view kBeforeTitles = L"[,(";
    std::wstring shape;
    wchar_t last = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const wchar_t delimiter = outline[i];
        if (kDelimiters.find(delimiter) == std::wstring_view::npos) {
            continue;
        }
        const std::wstring_view piece = outline.substr(start, i - start);
        const bool emptyTree = last == L'[' && delimiter == L']' && piece.empty();
        const bool title = last != 0 && kBeforeTitles.find(last) != std::wstring_view::npos && !emptyTree;
        shape.append(title ? L"*" : piece).push_back(delimiter);
        last = delimiter;
        start = i + 1;
    }
    return shape.append(outline.substr(start));
}

/// Loads the medium as it lies, then lists and deletes the strays, edits a title and commits, files a track and
/// commits, and loads again. Each step that breaks a rule adds a failure and the road goes on where it can.
class CDamageRoadTest : public CDamagedMediumTest {
protected:
    /// What the damage may cost, beyond what every damage must keep.
    struct SAllowance {
        bool titles = false;    // a legal load may show the titles of what the damage reached otherwise
        bool playlists = false; // the damaged file was the only record of the playlists' entries
        bool malformed = true;  // the load may find the medium malformed
        bool commits = false;   // a commit may fail, as when a file cannot be written
        bool pictures = false;  // a group record may name another picture than its own, which is then a stray
    };

    /// Rock's second track, retitled on the road, and the track that the road files into Jazz.
    static constexpr const wchar_t* kEdited = L"\\TVRAUDIO\\10F00\\10000002.TVA";
    static constexpr const wchar_t* kRetitled = L"Dos";
    static constexpr const wchar_t* kFiled = L"Six";
    /// What Everything() shows once both commits of the road have gone through. A retitled track is filed again, behind
    /// the others of its groups.
    static constexpr const wchar_t* kEverythingAfter =
        L"Groups[Rock(One,Dos),Jazz(Three,Six),Folk(Live(Four,Five))] Lists[Lists(Mix(Four,One,Five))] "
        L"Browse[(Ann(One,Three),Bob(Dos,Five),Cy(Four,Six)),((Six),Alpha(One,Five),Beta(Three,Dos),Gamma(Four)),"
        L"((Six),Folk(Four),Pop(One,Three),Soul(Dos,Five)),"
        L"By artist and album(Ann(Alpha(One),Beta(Three)),Bob(Alpha(Five),Beta(Dos)),Cy((Six),Gamma(Four)))]";

    /// The basic tree that a reload may show after a commit that failed: with or without each commit's change.
    static constexpr const wchar_t* kGroupsAfterFailures[] = {
        L"Rock(One,Two),Jazz(Three),Folk(Live(Four,Five))", L"Rock(One,Dos),Jazz(Three),Folk(Live(Four,Five))",
        L"Rock(One,Two),Jazz(Three,Six),Folk(Live(Four,Five))", L"Rock(One,Dos),Jazz(Three,Six),Folk(Live(Four,Five))"};

    enum class EFirstLoad { Legal, Malformed, Stopped };

    /// What a legal load shows, and what the reload shows once both commits have gone through: those of the undamaged
    /// medium, unless the damage leaves a medium that shows other items rightly.
    struct SShown {
        std::wstring first = kEverything;
        std::wstring after = kEverythingAfter;
    };

    /// Takes the road over the medium that `what` names. A road that a failed load stops adds a failure.
    EFirstLoad TakeTheRoad(const std::string& what, const SAllowance& allowed) {
        return TakeTheRoad(what, allowed, SShown());
    }
    EFirstLoad TakeTheRoad(const std::string& what, const SAllowance& allowed, SShown shown) {
        SCOPED_TRACE(what);
        m_case = what;
        m_allowed = allowed;
        m_shown = std::move(shown);
        try {
            return Road() ? EFirstLoad::Legal : EFirstLoad::Malformed;
        } catch (const std::exception& stopped) {
            ADD_FAILURE() << stopped.what();
            return EFirstLoad::Stopped;
        }
    }

    /// The manager has gone, and the player holds the committed files again.
    void Heal(const std::wstring& name) {
        m_manager.Reset();
        m_player.Io().Reset();
        const std::filesystem::path path = m_player.Path(DatabasePath(name));
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        std::error_code ignored;
        if (std::filesystem::is_directory(path, ignored)) {
            std::filesystem::remove_all(path, ignored);
        }
        RestoreCommitted();
    }

    /// The .DAT files of the committed medium, by name: "01TREE01".
    std::vector<std::wstring> DatabaseFiles(std::wstring_view kind = L"") const {
        const std::wstring folder = L"\\TVRAUDIO\\";
        std::vector<std::wstring> names;
        for (const auto& [path, bytes] : m_committed) {
            if (path.starts_with(folder + std::wstring(kind)) && path.ends_with(L".DAT") &&
                path.find(L'\\', folder.size()) == std::wstring::npos) {
                names.push_back(path.substr(folder.size(), path.size() - folder.size() - 4));
            }
        }
        return names;
    }

private:
    /// Whether the first load found the medium legal.
    bool Road() {
        const SAllowance& allowed = m_allowed;
        m_kept = AudioAndPictures(AllFiles());
        const FileContents damaged = AllFiles();
        Load("the first load");
        const bool legal = IsLegal();
        if (legal) {
            ExpectShown(m_shown.first, "the first load");
        } else {
            if (!allowed.malformed) {
                ADD_FAILURE() << "the first load is malformed";
            }
            ExpectNothingShown("the first load");
        }
        ExpectNoStrayTaken("the first load");
        if (!legal) {
            ExpectNothingWritten(damaged, "the malformed load or its stray calls");
        }

        const FileContents beforeEdit = AllFiles();
        bool edited = false;
        if (legal) {
            edited = Step("the title edit",
                          [&] { Check(Set(Children(Children(Root()).at(0)).at(1), e_lItemFringe_Title, kRetitled)); });
        }
        const HRESULT editCommitted = Save();
        if (legal) {
            // The tag of the retitled track is rewritten, even by an edit that fails, and no other audio file or
            // picture.
            if (m_kept.contains(kEdited)) {
                m_kept[kEdited] = m_player.Read(kEdited);
            }
        } else {
            ExpectNothingWritten(beforeEdit, "the commit of nothing over a malformed load");
        }
        ExpectKept("the title edit's commit");

        bool filed = false;
        bool grouped = false;
        if (legal) {
            filed = Step("the transfer", [&] { AddTrack(Children(Root()).at(1), kFiled, 1, L"Cy"); });
        } else {
            // The transfer is refused at once; the new group stays for the commit, which is refused too.
            const FileContents beforeTransfer = AllFiles();
            grouped = Step("the new group", [&] {
                const ItemId jazz = CreateGroup(L"Jazz");
                if (const HRESULT started = StartTrack(jazz, kFiled, 1, L"Cy"); started != HRESULT(0x8004E017)) {
                    ADD_FAILURE() << "a transfer over a malformed load answers " << SResultCode{started};
                    EndTransfer();
                }
            });
            ExpectNothingWritten(beforeTransfer, "a transfer over a malformed load");
        }
        ExpectKept("the transfer");
        const FileContents beforeCommit = AllFiles();
        const HRESULT fileCommitted = Save();
        if (!legal) {
            if (grouped && fileCommitted != HRESULT(0x8004E017)) {
                ADD_FAILURE() << "the commit of a new group over a malformed load answers "
                              << SResultCode{fileCommitted};
            }
            ExpectNothingWritten(beforeCommit, "the commit of a new group over a malformed load");
        }
        ExpectKept("the transfer's commit");

        Load("the reload");
        if (!legal) {
            if (IsLegal()) {
                ADD_FAILURE() << "the reload is legal where the first load was malformed, and shows "
                              << ToNarrow(Everything());
            } else {
                ExpectNothingShown("the reload");
            }
        } else if (!IsLegal()) {
            ADD_FAILURE() << "the reload is malformed where the first load was legal";
        } else if (SUCCEEDED(editCommitted) && SUCCEEDED(fileCommitted)) {
            if (edited && filed) {
                ExpectShown(m_shown.after, "the reload");
            }
        } else if (!allowed.commits) {
            ADD_FAILURE() << "a commit failed: the edit's " << SResultCode{editCommitted} << ", the transfer's "
                          << SResultCode{fileCommitted};
        } else {
            // A commit that failed may leave the library as it was before it or after it, but not less.
            const std::wstring groups = Outline(Root());
            const bool whole = std::ranges::any_of(kGroupsAfterFailures, [&](std::wstring_view expected) {
                return allowed.titles ? Shape(groups) == Shape(expected) : groups == expected;
            });
            if (!whole) {
                ADD_FAILURE() << "after a failed commit the reload shows " << ToNarrow(groups);
            }
        }
        ExpectNoStrayTaken("the reload");
        return legal;
    }

    static FileContents AudioAndPictures(FileContents files) {
        std::erase_if(
            files, [](const auto& file) { return !file.first.ends_with(L".TVA") && !file.first.ends_with(L".JPG"); });
        return files;
    }

    /// Runs a step that may throw the failure of a call; false when it did.
    static bool Step(const char* what, const std::function<void()>& step) {
        const HRESULT result = Guarded(step);
        if (FAILED(result)) {
            ADD_FAILURE() << what << " failed with " << SResultCode{result};
        }
        return SUCCEEDED(result);
    }

    void Load(const char* what) {
        if (!Step(what, [&] { Connect(); })) {
            throw std::runtime_error(std::string(what) + " did not complete");
        }
    }

    /// What a legal load shows, by what the undamaged medium would show.
    void ExpectShown(std::wstring expected, const char* when) const {
        if (m_allowed.playlists) {
            expected.replace(expected.find(kLists), std::wstring_view(kLists).size(), L"Lists");
        }
        const std::wstring shown = Everything();
        if (m_allowed.titles ? Shape(shown) != Shape(expected) : shown != expected) {
            ADD_FAILURE() << when << " is legal and shows " << ToNarrow(shown);
        } else if (shown != expected) {
            std::printf("%s: %s keeps the shape but shows %s\n", m_case.c_str(), when, ToNarrow(shown).c_str());
        }
    }

    void ExpectNothingShown(const char* when) const {
        if (const std::wstring shown = Everything(); shown != L"Groups[] Lists[] Browse[]") {
            ADD_FAILURE() << when << " is malformed and shows " << ToNarrow(shown);
        }
    }

    /// The list is refused, or empty since the undamaged medium has no strays; deleting them costs no audio file.
    void ExpectNoStrayTaken(const char* when) const {
        const auto [listed, strays] = StrayFiles();
        if (listed != HRESULT(0x8004E017)) {
            EXPECT_HR(listed, S_OK) << "the stray list after " << when;
            std::vector<std::wstring> taken = strays;
            if (m_allowed.pictures) {
                std::erase_if(taken, [](const std::wstring& path) { return path.ends_with(L".JPG"); });
            }
            ExpectNone(taken, "the stray list after", when);
        }
        m_manager->DeleteDeviceFileList(Id());
        ExpectKept(when);
    }

    void ExpectKept(const char* when) const {
        std::vector<std::wstring> gone;
        std::vector<std::wstring> changed;
        for (const auto& [path, bytes] : m_kept) {
            if (m_allowed.pictures && path.ends_with(L".JPG")) {
                continue;
            }
            if (!m_player.Has(path)) {
                gone.push_back(path);
            } else if (m_player.Read(path) != bytes) {
                changed.push_back(path);
            }
        }
        ExpectNone(gone, "gone after", when);
        ExpectNone(changed, "changed after", when);
    }

    void ExpectNothingWritten(const FileContents& before, const char* what) const {
        ExpectNone(ChangedSince(before), "changed by", what);
    }

    /// One failure that names the files, if there are any.
    static void ExpectNone(const std::vector<std::wstring>& paths, const char* what, const char* when) {
        std::string names;
        for (const std::wstring& path : paths) {
            names.append(" ").append(ToNarrow(path.substr(path.rfind(L'\\') + 1)));
        }
        if (!names.empty()) {
            ADD_FAILURE() << what << " " << when << ":" << names;
        }
    }

    std::string m_case;
    SAllowance m_allowed;
    SShown m_shown;
    FileContents m_kept; // the audio files and pictures that no step may change
};
