// A commit cut short by an unplug before each of its calls that change the medium in turn, for each kind of edit: the
// next load shows each tree as the commit left it, before the edit or after it, keeps every file that either generation
// records, and the commit after it goes through.
#include "tests/system/DamageRoad.h"

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <numeric>
#include <set>
#include <tuple>

using sim::EIo;

namespace {

// A value needs a row in kEdits, which gives the expected view, and a case in Apply, which makes
// the edit. The test cases are generated from the rows, so a value without a row is not run.
enum class EEdit {
    Transfer,
    Deletion,
    TrackTitle,
    GroupTitle,
    NewGroup,
    GroupDeleted,
    EntryAdded,
    EntryRemoved,
    NewPlaylist,
    Picture,
    MediumName,
};

/// What the host shows, one part for each tree and then the pictured groups and the medium's name, joined by " | ".
constexpr const wchar_t* kBefore =
    L"Groups[Rock(One,Two),Jazz(Three),Folk(Live(Four,Five))] | Lists[Lists(Mix(Four,One,Five))] | "
    L"Artists[Ann(One,Three),Bob(Five,Two),Cy(Four)] | Albums[Alpha(One,Five),Beta(Two,Three),Gamma(Four)] | "
    L"Genres[Folk(Four),Pop(One,Three),Soul(Five,Two)] | "
    L"By artist and album[Ann(Alpha(One),Beta(Three)),Bob(Beta(Two),Alpha(Five)),Cy(Gamma(Four))] | "
    L"Pictures[Rock] | Name[Shelf]";

// One row of the sweep. The view is spelled out by hand, and CommitWhole checks it against a whole
// commit before the cut commits are compared with it.
struct SEditCase {
    EEdit edit;
    const char* name;
    // Eight parts in the order of View, split by Parts. The sixth, the player's tree, is taken out
    // by Expected in the runs without it.
    const wchar_t* after; // what the host shows once the edit is committed
    // Of the item that the edit retitles, and its new one. A new group or playlist whose record the cut leaves
    // unwritten is shown untitled.
    const wchar_t* oldTitle = L"";
    // Empty for an edit that gives no title; Retitled then returns the view as it is. With a new
    // group oldTitle stays empty while this is set, so "Blues" is mapped to an empty title.
    const wchar_t* newTitle = L"";
};

// The browse trees file a new or retitled track behind the others of its groups, and a new group behind the others.
constexpr SEditCase kEdits[] = {
    {EEdit::Transfer, "Transfer",
     L"Groups[Rock(One,Two),Jazz(Three,Six),Folk(Live(Four,Five))] | Lists[Lists(Mix(Four,One,Five))] | "
     L"Artists[Ann(One,Three),Bob(Five,Two),Cy(Four),Dee(Six)] | "
     L"Albums[Alpha(One,Five),Beta(Two,Three),Delta(Six),Gamma(Four)] | "
     L"Genres[Dub(Six),Folk(Four),Pop(One,Three),Soul(Five,Two)] | "
     L"By artist and album[Ann(Alpha(One),Beta(Three)),Bob(Beta(Two),Alpha(Five)),Cy(Gamma(Four)),Dee(Delta(Six))] | "
     L"Pictures[Rock] | Name[Shelf]"},
    {EEdit::Deletion, "Deletion",
     L"Groups[Rock(One,Two),Jazz(Three),Folk(Live(Five))] | Lists[Lists(Mix(One,Five))] | "
     L"Artists[Ann(One,Three),Bob(Five,Two)] | Albums[Alpha(One,Five),Beta(Two,Three)] | "
     L"Genres[Pop(One,Three),Soul(Five,Two)] | By artist and "
     L"album[Ann(Alpha(One),Beta(Three)),Bob(Beta(Two),Alpha(Five))] | "
     L"Pictures[Rock] | Name[Shelf]"},
    {EEdit::TrackTitle, "TrackTitle",
     L"Groups[Rock(One,Dos),Jazz(Three),Folk(Live(Four,Five))] | Lists[Lists(Mix(Four,One,Five))] | "
     L"Artists[Ann(One,Three),Bob(Dos,Five),Cy(Four)] | Albums[Alpha(One,Five),Beta(Three,Dos),Gamma(Four)] | "
     L"Genres[Folk(Four),Pop(One,Three),Soul(Dos,Five)] | By artist and "
     L"album[Ann(Alpha(One),Beta(Three)),Bob(Alpha(Five),Beta(Dos)),Cy(Gamma(Four))] | "
     L"Pictures[Rock] | Name[Shelf]",
     L"Two", L"Dos"},
    {EEdit::GroupTitle, "GroupTitle",
     L"Groups[Stone(One,Two),Jazz(Three),Folk(Live(Four,Five))] | Lists[Lists(Mix(Four,One,Five))] | "
     L"Artists[Ann(One,Three),Bob(Five,Two),Cy(Four)] | Albums[Alpha(One,Five),Beta(Two,Three),Gamma(Four)] | "
     L"Genres[Folk(Four),Pop(One,Three),Soul(Five,Two)] | By artist and "
     L"album[Ann(Alpha(One),Beta(Three)),Bob(Beta(Two),Alpha(Five)),Cy(Gamma(Four))] | "
     L"Pictures[Stone] | Name[Shelf]",
     L"Rock", L"Stone"},
    {EEdit::NewGroup, "NewGroup",
     L"Groups[Rock(One,Two),Jazz(Three),Folk(Live(Four,Five)),Blues] | Lists[Lists(Mix(Four,One,Five))] | "
     L"Artists[Ann(One,Three),Bob(Five,Two),Cy(Four)] | Albums[Alpha(One,Five),Beta(Two,Three),Gamma(Four)] | "
     L"Genres[Folk(Four),Pop(One,Three),Soul(Five,Two)] | By artist and "
     L"album[Ann(Alpha(One),Beta(Three)),Bob(Beta(Two),Alpha(Five)),Cy(Gamma(Four))] | "
     L"Pictures[Rock] | Name[Shelf]",
     L"", L"Blues"},
    {EEdit::GroupDeleted, "GroupDeleted",
     L"Groups[Rock(One,Two),Folk(Live(Four,Five))] | Lists[Lists(Mix(Four,One,Five))] | "
     L"Artists[Ann(One),Bob(Five,Two),Cy(Four)] | Albums[Alpha(One,Five),Beta(Two),Gamma(Four)] | "
     L"Genres[Folk(Four),Pop(One),Soul(Five,Two)] | "
     L"By artist and album[Ann(Alpha(One)),Bob(Beta(Two),Alpha(Five)),Cy(Gamma(Four))] | "
     L"Pictures[Rock] | Name[Shelf]"},
    {EEdit::EntryAdded, "EntryAdded",
     L"Groups[Rock(One,Two),Jazz(Three),Folk(Live(Four,Five))] | Lists[Lists(Mix(Four,One,Five,Two))] | "
     L"Artists[Ann(One,Three),Bob(Five,Two),Cy(Four)] | Albums[Alpha(One,Five),Beta(Two,Three),Gamma(Four)] | "
     L"Genres[Folk(Four),Pop(One,Three),Soul(Five,Two)] | By artist and "
     L"album[Ann(Alpha(One),Beta(Three)),Bob(Beta(Two),Alpha(Five)),Cy(Gamma(Four))] | "
     L"Pictures[Rock] | Name[Shelf]"},
    {EEdit::EntryRemoved, "EntryRemoved",
     L"Groups[Rock(One,Two),Jazz(Three),Folk(Live(Four,Five))] | Lists[Lists(Mix(Four,Five))] | "
     L"Artists[Ann(One,Three),Bob(Five,Two),Cy(Four)] | Albums[Alpha(One,Five),Beta(Two,Three),Gamma(Four)] | "
     L"Genres[Folk(Four),Pop(One,Three),Soul(Five,Two)] | By artist and "
     L"album[Ann(Alpha(One),Beta(Three)),Bob(Beta(Two),Alpha(Five)),Cy(Gamma(Four))] | "
     L"Pictures[Rock] | Name[Shelf]"},
    {EEdit::NewPlaylist, "NewPlaylist",
     L"Groups[Rock(One,Two),Jazz(Three),Folk(Live(Four,Five))] | Lists[Lists(Mix(Four,One,Five),Calm(Three))] | "
     L"Artists[Ann(One,Three),Bob(Five,Two),Cy(Four)] | Albums[Alpha(One,Five),Beta(Two,Three),Gamma(Four)] | "
     L"Genres[Folk(Four),Pop(One,Three),Soul(Five,Two)] | By artist and "
     L"album[Ann(Alpha(One),Beta(Three)),Bob(Beta(Two),Alpha(Five)),Cy(Gamma(Four))] | "
     L"Pictures[Rock] | Name[Shelf]",
     L"", L"Calm"},
    {EEdit::Picture, "Picture",
     L"Groups[Rock(One,Two),Jazz(Three),Folk(Live(Four,Five))] | Lists[Lists(Mix(Four,One,Five))] | "
     L"Artists[Ann(One,Three),Bob(Five,Two),Cy(Four)] | Albums[Alpha(One,Five),Beta(Two,Three),Gamma(Four)] | "
     L"Genres[Folk(Four),Pop(One,Three),Soul(Five,Two)] | By artist and "
     L"album[Ann(Alpha(One),Beta(Three)),Bob(Beta(Two),Alpha(Five)),Cy(Gamma(Four))] | "
     L"Pictures[Rock,Jazz] | Name[Shelf]"},
    {EEdit::MediumName, "MediumName",
     L"Groups[Rock(One,Two),Jazz(Three),Folk(Live(Four,Five))] | Lists[Lists(Mix(Four,One,Five))] | "
     L"Artists[Ann(One,Three),Bob(Five,Two),Cy(Four)] | Albums[Alpha(One,Five),Beta(Two,Three),Gamma(Four)] | "
     L"Genres[Folk(Four),Pop(One,Three),Soul(Five,Two)] | By artist and "
     L"album[Ann(Alpha(One),Beta(Three)),Bob(Beta(Two),Alpha(Five)),Cy(Gamma(Four))] | "
     L"Pictures[Rock] | Name[Attic]"},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// SEditCase; without it a failing case would print the row as raw bytes.
void PrintTo(const SEditCase& edit, std::ostream* stream) {
    *stream << edit.name;
}

constexpr std::wstring_view kSeparator = L" | ";
constexpr std::wstring_view kPlayersTree = L"By artist and album[";

// Splits a view at the separator and keeps empty parts, so n separators give n + 1 parts: "A[] |
// B[]" gives "A[]" and "B[]", and an empty view gives one empty part.
std::vector<std::wstring> Parts(std::wstring_view view) {
    std::vector<std::wstring> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = view.find(kSeparator, start);
        // At the last part end is npos, and npos - start is then a count beyond the rest of the
        // view, which substr cuts to what is there.
        parts.emplace_back(view.substr(start, end - start));
        if (end == std::wstring_view::npos) {
            return parts;
        }
        start = end + kSeparator.size();
    }
}

// The inverse of Parts for views whose first part is not empty, as the separator is left out while
// nothing has been appended yet.
std::wstring Joined(const std::vector<std::wstring>& parts) {
    std::wstring view;
    for (const std::wstring& part : parts) {
        view.append(view.empty() ? L"" : kSeparator).append(part);
    }
    return view;
}

std::wstring Upper(std::wstring text) {
    std::ranges::transform(text, text.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    return text;
}

/// The files that a commit cut short may leave neither old nor new, and that the load makes anew from the others.
bool IsRebuilt(const std::wstring& path) {
    // A cut within one of these does not excuse a malformed load, while a cut within a file that
    // is not listed, such as 01TREE01 or 04CNTINF, does; see the malformed branch of the test.
    constexpr std::wstring_view kRebuilt[] = {L"01TREE02", L"01TREE03", L"01TREE04", L"01TREE2D",
                                              L"03GINF02", L"03GINF03", L"03GINF04", L"07GTCHLG"};
    return std::ranges::any_of(kRebuilt,
                               [&](std::wstring_view name) { return Upper(path).find(name) != std::wstring::npos; });
}

/// Gives each item of that title the other.
std::wstring Retitled(std::wstring view, std::wstring_view from, std::wstring_view to) {
    // A match counts as a whole title alone, between a character that can open or part titles and
    // one that can end them. In "Rock(One,Dos)" the title Dos stands between a comma and a closing
    // bracket and is replaced; a longer title that contains those letters stays.
    constexpr std::wstring_view kBefore = L"[(,";
    constexpr std::wstring_view kAfter = L"](),";
    // An empty title would match at each position, so an edit without a title leaves the view
    // alone.
    if (from.empty()) {
        return view;
    }
    for (std::size_t at = view.find(from); at != std::wstring::npos; at = view.find(from, at + 1)) {
        const std::size_t end = at + from.size();
        if (at != 0 && kBefore.find(view[at - 1]) != std::wstring_view::npos && end < view.size() &&
            kAfter.find(view[end]) != std::wstring_view::npos) {
            view.replace(at, from.size(), to);
        }
    }
    return view;
}

std::wstring KindName(EIo kind) {
    constexpr std::pair<EIo, const wchar_t*> kNames[] = {{EIo::OpenForWriting, L"open"}, {EIo::Write, L"write"},
                                                         {EIo::Resize, L"resize"},       {EIo::Delete, L"delete"},
                                                         {EIo::Move, L"move"},           {EIo::Copy, L"copy"},
                                                         {EIo::MakeFolder, L"mkdir"},    {EIo::SetAttributes, L"set"}};
    const auto* found = std::ranges::find(kNames, kind, &std::pair<EIo, const wchar_t*>::first);
    return found == std::end(kNames) ? L"?" : found->second;
}

bool IsAudioOrPicture(const std::wstring& path) {
    return path.ends_with(L".TVA") || path.ends_with(L".JPG");
}

// One instance sweeps one edit on a player that either asks for its own browse tree or does not.
// CommitWhole must run before the first CutCommit, as it fills the files of m_after, m_recorded
// and m_brought, against which the checks of a cut compare.
class CommitCutSweep : public CDamagedMediumTest, public testing::WithParamInterface<std::tuple<SEditCase, bool>> {
protected:
    CommitCutSweep()
        : CDamagedMediumTest(HasPlayersTree() ? std::vector{PlayersTree()} : std::vector<sim::SBrowseFlow>{}),
          m_before{m_committed, Expected(kBefore)}, m_after{.files = {}, .view = Expected(Edit().after)} {}

    // Static, as the constructor calls it for the base's argument, when the fixture itself does
    // not exist yet.
    static bool HasPlayersTree() { return std::get<1>(GetParam()); }

    /// The literal view, without the player's tree where the player asks for none.
    static std::vector<std::wstring> Expected(std::wstring_view view) {
        std::vector<std::wstring> parts = Parts(view);
        if (!HasPlayersTree()) {
            std::erase_if(parts, [](const std::wstring& part) { return part.starts_with(kPlayersTree); });
        }
        return parts;
    }

    // Builds the parts in the order of the literals. Pictures and Name stay last whatever the
    // number of browse trees, which MayGo needs to find the pictures at size() - 2 and the basic
    // tree at 0.
    std::vector<std::wstring> View() const {
        static constexpr const wchar_t* kBrowseLabels[] = {L"Artists", L"Albums", L"Genres"};
        std::vector<std::wstring> parts{L"Groups[" + Outline(Root()) + L"]",
                                        L"Lists[" + Outline(Root(e_lItemTree_PlayList)) + L"]"};
        const Items browse = Children(Root(e_lItemTree_DataBase));
        for (std::size_t i = 0; i < browse.size(); ++i) {
            // The first three browse trees are labelled by their position, so their titles do not
            // enter the comparison; a further one, the player's own tree, is labelled by its
            // title.
            const std::wstring label = i < std::size(kBrowseLabels)
                                           ? std::wstring(kBrowseLabels[i])
                                           : std::wstring(BstrView(Property(browse[i], e_lItemFringe_Title).bstrVal));
            parts.push_back(label + L"[" + Outline(browse[i]) + L"]");
        }
        std::wstring pictured;
        PicturedGroups(Root(), pictured);
        parts.push_back(L"Pictures[" + pictured + L"]");
        parts.push_back(L"Name[" + std::wstring(BstrView(MediumProperty(e_lMediumProperty_MediumName).bstrVal)) + L"]");
        return parts;
    }

    // Walks the groups depth first and appends the titles of those with a picture, a parent before
    // its children. The string is shared by the whole recursion, so the comma depends on what
    // earlier levels have appended.
    void PicturedGroups(ItemId parent, std::wstring& titles) const {
        for (const ItemId item : Children(parent)) {
            EKivItem type{};
            Check(m_manager->GetItemType(Id(), item, &type));
            if (type != e_lItem_Container) {
                continue;
            }
            const CVariant picture = Property(item, e_lItemFringe_ImageFilePath);
            if (picture.vt == VT_BSTR && !BstrView(picture.bstrVal).empty()) {
                titles.append(titles.empty() ? L"" : L",")
                    .append(BstrView(Property(item, e_lItemFringe_Title).bstrVal));
            }
            PicturedGroups(item, titles);
        }
    }

    ItemId Group(std::wstring_view title) const {
        for (const ItemId group : Children(Root())) {
            if (BstrView(Property(group, e_lItemFringe_Title).bstrVal) == title) {
                return group;
            }
        }
        throw std::runtime_error("no such group");
    }

    // Makes the edit without committing it. Items are found by title or position in the library of
    // kBefore, so the medium must be freshly restored and loaded.
    void Apply(EEdit edit) const {
        const ItemId rock = Group(L"Rock");
        const ItemId jazz = Group(L"Jazz");
        const ItemId mix = Children(Children(Root(e_lItemTree_PlayList)).at(0)).at(0);
        switch (edit) {
        case EEdit::Transfer:
            // A host gives the source's own tags, which the audio file then holds before the commit.
            AddTrack(jazz, L"Six", 1, L"Dee", {{tpcTrack_albumTitle, L"Delta"}, {tpcTrack_genre, L"Dub"}});
            return;
        case EEdit::Deletion:
            // Folk, its first child Live and then its first track Four. The expected view loses
            // Four from the playlist too, which becomes Mix(One,Five).
            return DeleteTrack(Children(Children(Group(L"Folk")).at(0)).at(0));
        case EEdit::TrackTitle:
            Check(Set(Children(rock).at(1), e_lItemFringe_Title, L"Dos"));
            return;
        case EEdit::GroupTitle:
            Check(Set(rock, e_lItemFringe_Title, L"Stone"));
            return;
        case EEdit::NewGroup:
            CreateGroup(L"Blues");
            return;
        case EEdit::GroupDeleted:
            // The group's one track, Three, is deleted first, and the group when it is empty. That
            // takes Three out of Ann, Beta and Pop as well.
            DeleteTrack(Children(jazz).at(0));
            Check(Delete({jazz}).at(0));
            return;
        case EEdit::EntryAdded:
            AddReference(mix, Children(rock).at(1));
            return;
        case EEdit::EntryRemoved:
            Check(Delete({Children(mix).at(1)}).at(0));
            return;
        case EEdit::NewPlaylist:
            AddReference(AddGroup(Children(Root(e_lItemTree_PlayList)).at(0), L"Calm"), Children(jazz).at(0));
            return;
        case EEdit::Picture:
            Check(SetPicture(jazz));
            return;
        case EEdit::MediumName:
            Check(SetMedium(e_lMediumProperty_MediumName, L"Attic"));
            return;
        }
    }

    /// The commit's result, also where the player went in its midst.
    HRESULT TryCommit() const {
        LONG operation = 0;
        HRESULT result = m_manager->CommitAllOperations(Id(), &operation);
        return FAILED(result) ? result : Outcome(operation);
    }

    /// The audio files and pictures on the player.
    static std::set<std::wstring> Kept(const FileContents& files) {
        std::set<std::wstring> kept;
        for (const auto& [path, bytes] : files) {
            if (IsAudioOrPicture(path)) {
                kept.insert(path);
            }
        }
        return kept;
    }

    /// Commits the edit whole, and notes what that leaves and shows.
    void CommitWhole() {
        Apply(Edit().edit);
        // Resetting between the edit and the commit keeps what the edit itself wrote, such as a
        // transferred audio file, out of the count in m_changes.
        m_player.Io().Reset();
        ASSERT_OK(TryCommit());
        m_changes = ChangingCalls();
        m_after.files = AllFiles();
        m_manager.Reset();
        Connect();
        ASSERT_EQ(Joined(View()), Joined(m_after.view));
        // The union of both generations: for a deletion it still holds the file that the edit took
        // away, for a transfer also the one that it brought.
        m_recorded = Kept(m_before.files);
        m_recorded.merge(Kept(m_after.files));
        std::ranges::set_difference(Kept(m_after.files), Kept(m_before.files),
                                    std::inserter(m_brought, m_brought.end()));
    }

    /// The calls that change what the medium holds.
    static constexpr EIo kChanging[] = {EIo::OpenForWriting, EIo::Write, EIo::Resize,     EIo::Delete,
                                        EIo::Move,           EIo::Copy,  EIo::MakeFolder, EIo::SetAttributes};

    int ChangingCalls() const {
        // Sums the counts since the last Reset. CutCommit numbers its calls over the same kinds,
        // which lets the test report a cut as "change n of m_changes".
        return std::accumulate(std::begin(kChanging), std::end(kChanging), 0,
                               [&](int count, EIo kind) { return count + m_player.Io().Count(kind); });
    }

    // call is the word of KindName, a space and the path, such as "write \TVRAUDIO\01TREE01.DAT".
    // It serves as the message, as the text that IsRebuilt searches and as the source of the file
    // name in the tally.
    struct SCut {
        std::wstring call;   // before which the player went, and its file
        bool within = false; // the commit had written to that file already
    };

    /// Makes the edit again on the medium as it was, unplugs the player before the commit's n-th call that changes the
    /// medium, and plugs it in again. None where the commit has no n-th such call.
    std::optional<SCut> CutCommit(int n) {
        // Restoring, loading and editing anew give the commit the same starting point for each n;
        // the Reset behind them keeps the edit's own calls out of the count.
        RestoreCommitted();
        Connect();
        Apply(Edit().edit);
        m_player.Io().Reset();
        SCut cut;
        std::atomic<int> calls = 0;
        for (const EIo kind : kChanging) {
            m_player.Io().Before({kind}, [&, kind](const std::wstring& path) {
                // The count is shared by the callbacks of all the kinds, so n numbers the calls in
                // the order in which they come. Equality unplugs the player once; calls that the
                // commit still tries after that just raise the count.
                if (++calls != n) {
                    return;
                }
                // A resize counts as a write here, since it too changes the file. The paths are
                // compared in capitals, as two calls may spell one file differently.
                std::vector<std::wstring> written = m_player.Io().Paths(EIo::Write);
                std::ranges::copy(m_player.Io().Paths(EIo::Resize), std::back_inserter(written));
                cut = {KindName(kind) + L" " + path,
                       std::ranges::any_of(written, [&](const std::wstring& w) { return Upper(w) == Upper(path); })};
                m_player.Unplug();
            });
        }
        const HRESULT result = TryCommit();
        // Fewer than n calls means that no callback cut this commit, so it must have succeeded,
        // and the sweep is over.
        if (calls < n) {
            EXPECT_OK(result) << "the commit past its last change";
            return std::nullopt;
        }
        EXPECT_TRUE(FAILED(result)) << "the cut commit answers " << SResultCode{result};
        m_manager.Reset();
        // The handles that were open at the unplug are waited for before the player comes back, so
        // that nothing of the cut commit reaches the medium once it is plugged in again.
        EXPECT_TRUE(Eventually([&] { return m_player.OpenHandleCount() == 0; }));
        m_player.Io().Reset();
        m_player.Plug();
        return cut;
    }

    /// Nothing shown, every call that would write refused, and nothing written.
    void ExpectMalformedAndUntouched(const FileContents& left) {
        EXPECT_EQ(Everything(), L"Groups[] Lists[] Browse[]");
        EXPECT_HR(StrayFiles().first, 0x8004E017);
        EXPECT_HR(TryCommit(), 0x8004E017);
        // left was taken before the load, so this covers writes of the load, of the stray call and
        // of the refused commit together.
        EXPECT_TRUE(ChangedSince(left).empty()) << "a malformed load wrote";
    }

    /// Each tree as one of the two generations gives it, and the basic tree as its file holds it.
    void ExpectEachTreeOfAGeneration(const std::vector<std::wstring>& shown, const FileContents& left) const {
        ASSERT_EQ(shown.size(), m_after.view.size()) << ToNarrow(Joined(shown));
        // A tree's file may be of one generation and the records that give its titles of the other.
        const auto untitled = [&](const std::wstring& part) {
            // Maps the new title to the old one on both sides of the comparison. For a retitled
            // group "Stone(One,Two)" and "Rock(One,Two)" both read "Rock(One,Two)"; for a new one
            // "Blues" and the untitled item both read as an empty title.
            return Retitled(part, Edit().newTitle, Edit().oldTitle);
        };
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const std::wstring part = untitled(shown[i]);
            EXPECT_TRUE(part == untitled(m_before.view[i]) || part == untitled(m_after.view[i])) << ToNarrow(shown[i]);
        }
        const std::wstring tree = DatabasePath(L"01TREE01");
        for (const SGeneration* generation : {&m_before, &std::as_const(m_after)}) {
            // When 01TREE01 is byte for byte that of a generation, the load must show that
            // generation's basic tree and not the other's. A file that equals neither is left to
            // the loop above, and one that equals both is checked against both.
            if (left.at(tree) == generation->files.at(tree)) {
                // Shape is compared in place of the part itself, for the titles come from other
                // files and may be of the other generation.
                EXPECT_EQ(Shape(shown[0]), Shape(generation->view[0]))
                    << "its file holds " << ToNarrow(generation->view[0]);
            }
        }
    }

    /// An audio file or picture that the edit brings is a stray while the load shows nothing that names it.
    bool MayGo(const std::wstring& path, const std::vector<std::wstring>& shown) const {
        const std::size_t naming = path.ends_with(L".TVA") ? 0 : shown.size() - 2; // the basic tree, or the pictures
        // With Transfer, the file of Six may be listed or deleted while the groups still read
        // Jazz(Three); once they read Jazz(Three,Six) it must stay.
        return m_brought.contains(path) && shown[naming] == m_before.view[naming];
    }

    /// Neither stray call takes what either generation records, and the next commit keeps what the load showed.
    void ExpectKeptAndCommittedAgain(const std::vector<std::wstring>& shown, const FileContents& left) {
        const auto expectKept = [&](const char* when) {
            for (const std::wstring& path : m_recorded) {
                EXPECT_TRUE(!left.contains(path) || m_player.Has(path) || MayGo(path, shown))
                    << ToNarrow(path) << " gone after " << when;
            }
        };
        const auto [listed, strays] = StrayFiles();
        EXPECT_OK(listed);
        for (const std::wstring& stray : strays) {
            // Drops what the entry has up to its first colon, which the recorded paths lack.
            // Without a colon find gives npos, npos + 1 is 0, and the entry is kept whole.
            const std::wstring path = stray.substr(stray.find(L':') + 1);
            EXPECT_TRUE(!m_recorded.contains(path) || MayGo(path, shown)) << ToNarrow(path) << " is listed as a stray";
        }
        m_manager->DeleteDeviceFileList(Id());
        expectKept("the stray calls");

        std::vector<std::wstring> expected = shown;
        // Part 0 alone is retitled: Folk is also a genre, and Genres[Folk(Four)] must not change
        // with the group.
        expected[0] = Retitled(expected[0], L"Folk", L"Roots");
        // Gives the next commit something to write. Apply neither retitles nor deletes Folk, so
        // the group is there after a cut of whichever edit.
        EXPECT_OK(Guarded([&] { Check(Set(Group(L"Folk"), e_lItemFringe_Title, L"Roots")); }));
        EXPECT_OK(TryCommit());
        m_manager.Reset();
        Connect();
        EXPECT_TRUE(IsLegal());
        if (IsLegal()) {
            EXPECT_EQ(Joined(View()), Joined(expected));
            m_manager->DeleteDeviceFileList(Id());
        }
        expectKept("the next commit");
    }

    static const SEditCase& Edit() { return std::get<0>(GetParam()); }

    /// The files before or after the edit's commit, and what the host then shows.
    struct SGeneration {
        FileContents files;
        std::vector<std::wstring> view;
    };
    const SGeneration m_before;
    SGeneration m_after;
    int m_changes = 0;                 // the calls of the whole commit that change the medium
    std::set<std::wstring> m_recorded; // the audio files and pictures that either generation records
    std::set<std::wstring> m_brought;  // those that the edit brings
};

// Commits the edit whole for reference, then repeats it with the player going before change 1, 2
// and so on until a commit has no further change to cut. After a cut, a legal load must pass the
// generation checks and a malformed one must leave the medium untouched.
TEST_P(CommitCutSweep, LeavesWhatTheNextLoadShowsWholeAndTheNextCommitKeeps) {
    CommitWhole();
    int cuts = 0;
    int legal = 0;
    int broken = 0;
    std::map<std::wstring, int> malformedWithin;
    const auto failures = [] {
        // The number of results recorded for this test so far. A higher number at the end of a
        // round marks its cut as one that broke a rule.
        return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    };
    for (int n = 1;; ++n) {
        const std::optional<SCut> cut = CutCommit(n);
        if (!cut) {
            break;
        }
        ++cuts;
        const int failuresBefore = failures();
        const std::string where = Edit().name + std::string(HasPlayersTree() ? ", with" : ", without") +
                                  " the player's tree, cut before change " + std::to_string(n) + " of " +
                                  std::to_string(m_changes) + " (" + ToNarrow(cut->call) +
                                  (cut->within ? ", within it" : "") + ")";
        SCOPED_TRACE(where);
        // Taken before Connect, because the load may itself write, for example when it rebuilds a
        // browse tree.
        const FileContents left = AllFiles();
        Connect();
        if (IsLegal()) {
            ++legal;
            const std::vector<std::wstring> shown = View();
            ExpectEachTreeOfAGeneration(shown, left);
            ExpectKeptAndCommittedAgain(shown, left);
        } else {
            ExpectMalformedAndUntouched(left);
            // A malformed load is accepted when the cut fell within a file that the load cannot
            // rebuild, and is then tallied under the file's name. A cut between files or within a
            // rebuilt one must leave a legal medium.
            if (cut->within && !IsRebuilt(cut->call)) {
                ++malformedWithin[cut->call.substr(cut->call.rfind(L'\\') + 1)];
            } else {
                ADD_FAILURE() << "the load is malformed";
            }
        }
        if (failures() != failuresBefore) {
            ++broken;
            std::printf("broke a rule: %s\n", where.c_str());
        }
    }
    std::string within;
    int malformed = 0;
    // The map lists the files by name. Two malformed loads within 01TREE01.DAT and one within
    // 04CNTINF.DAT print as " 01TREE01.DAT=2 04CNTINF.DAT=1" and add up to 3.
    for (const auto& [file, count] : malformedWithin) {
        within += " " + ToNarrow(file) + "=" + std::to_string(count);
        malformed += count;
    }
    std::printf("%s %s: %d cuts, %d legal, %d malformed within a file that nothing rebuilds (%s), %d broke a rule\n",
                Edit().name, HasPlayersTree() ? "with the player's tree" : "without", cuts, legal, malformed,
                within.c_str(), broken);
}

// googletest wants names that are unique and made of letters, digits and underscores, such as
// Transfer_PlayersTree and Transfer_NoPlayersTree.
std::string CaseName(const testing::TestParamInfo<CommitCutSweep::ParamType>& sweep) {
    return std::string(std::get<0>(sweep.param).name) + (std::get<1>(sweep.param) ? "_PlayersTree" : "_NoPlayersTree");
}
INSTANTIATE_TEST_SUITE_P(Edits, CommitCutSweep, testing::Combine(testing::ValuesIn(kEdits), testing::Bool()), CaseName);

} // namespace
