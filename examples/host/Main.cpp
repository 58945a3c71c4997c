// A small host: copies music to a simulated player through TolvoKIVAPI.dll, plugs the player in anew, and prints what
// the plug-in then reads from it.
#include "api/PcFileProperties.h"
#include "examples/host/Tunes.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Thread.h"
#include "sim/converters/Registration.h"
#include "sim/player/SimulatedPlayer.h"

#include <fcntl.h>
#include <io.h>

#include <iostream>

namespace {

template <class... Arguments>
void Print(std::string_view format, const Arguments&... arguments) {
    // Flushed each time because the progress bar is written without a line end, and might
    // otherwise stay in the buffer until the copy is over.
    std::cout << Format(format, arguments...) << std::flush;
}

/// What an installer would do.
void Install() {
    sim::InstallProductFamily();
    sim::RegisterConverters();
    const CLoadedModule plugIn(LoadLibraryW(sim::BesideProgram(L"TolvoKIVAPI.dll").c_str()));
    Require(plugIn, LastErrorResult());
    // Run creates the manager through CoCreateInstance, which finds the class only once the DLL
    // has been registered, so this has to come first.
    Check(FindExport<HRESULT WINAPI()>(plugIn.Get(), "DllRegisterServer")());
}

const char* Reason(HRESULT failure) {
    switch (failure) {
    case E_KIV_FILENOTFOUND:
        return "there is no such file";
    case E_KIV_NOTSUPPORTED:
        return "the player takes only MP3 files and 44.1 kHz 16-bit stereo WAV files";
    case E_KIV_MEDIUMFULL:
        return "the player is full";
    case E_INVALIDARG:
        return "it is too long";
    default:
        return "it is damaged, or could not be copied";
    }
}

// Copies one track while redrawing a progress bar on the same console line, and answers whether it
// arrived. Failures are caught here and printed as a reason, so one bad file does not stop the
// others.
bool Copy(CPlayer& player, const STrack& track, ItemId group) {
    constexpr int kPercentPerMark = 5;
    constexpr int kBarWidth = 100 / kPercentPerMark;
    const std::wstring_view name = FileNameOf(track.path);
    const HRESULT result = Guarded([&] {
        // Checked before the transfer so that a missing file gets its own reason instead of
        // whatever code the plug-in would answer.
        Require(PathExists(track.path), E_KIV_FILENOTFOUND);
        player.Transfer(track, group, [&](int percent) {
            // The percentage must stay within 0 to 100, or the count of blanks below would be
            // negative. At 37 percent there are 37 / 5 = 7 marks and 20 - 7 = 13 blanks.
            const int marks = percent / kPercentPerMark;
            Print("\r[%s%s] %s", std::string(marks, '#'), std::string(kBarWidth - marks, ' '), name);
        });
    });
    if (FAILED(result)) {
        Print("\rNot copied: %s: %s (0x%08X)", name, Reason(result), result);
    }
    Print("\n");
    return SUCCEEDED(result);
}

/// Into a new group. Answers whether all arrived.
bool CopyAll(CPlayer&& player, const std::vector<STrack>& tracks) {
    const std::size_t earlierGroups = player.Children(player.Root(e_lItemTree_Group)).size();
    const ItemId group = player.CreateGroup(FormatWide("Delivery %d", earlierGroups + 1));
    // The predicate does the copying: count_if calls it once for each track, in order, and goes on
    // after a failure.
    const auto copied = std::ranges::count_if(tracks, [&](const STrack& track) { return Copy(player, track, group); });
    // With no track copied the new group is still empty, and is taken away again before the
    // commit.
    if (copied == 0) {
        player.Delete(group);
    }
    player.Commit();
    return copied == std::ssize(tracks);
}

// Walks depth first and indents by two more blanks at each level. A track ends its line with its
// duration; anything else ends the line and has its children printed below it.
void PrintBelow(const CPlayer& player, ItemId parent, const std::string& indent) {
    for (const ItemId item : player.Children(parent)) {
        const CVariant title = player.Property(item, e_lItemFringe_Title);
        Print("%s%s", indent, BstrView(title.bstrVal).empty() ? L"(no title)" : title.bstrVal);
        if (player.IsTrack(item)) {
            // The duration is in milliseconds: 215000 gives 215 seconds, printed as 3:35.
            const LONGLONG seconds = player.Property(item, e_lItemAudio_Duration).cyVal.int64 / 1000;
            Print("  %d:%02d\n", seconds / 60, seconds % 60);
        } else {
            Print("\n");
            PrintBelow(player, item, indent + "  ");
        }
    }
}

void PrintTrees(const CPlayer& player) {
    Print("\nGroups\n");
    PrintBelow(player, player.Root(e_lItemTree_Group), "  ");
    // The three browse trees that every player has come first, and have no titles.
    const std::vector<ItemId> trees = player.Children(player.Root(e_lItemTree_DataBase));
    // The names are matched to the trees by position alone, so their order here must be that of
    // the database root's children. With fewer than three children, at() throws.
    for (std::size_t tree = 0; const char* name : {"Artists", "Albums", "Genres"}) {
        Print("%s\n", name);
        PrintBelow(player, trees.at(tree++), "  ");
    }
}

bool Run(const std::vector<STrack>& tracks) {
    Install();
    sim::CSimulatedPlayer hardware({.keepContents = true});
    ComPtr<IKivManager6> manager;
    Check(CoCreateInstance(__uuidof(TolvoKivManager), nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&manager)));
    Check(manager->Initialize2(1, 0, 0, 0));

    // The CPlayer is a temporary that lives until the end of this statement. Its destructor thus
    // ends the transaction before the player is unplugged below.
    const bool allCopied = CopyAll(CPlayer(*manager.Get()), tracks);

    Print("Committed. Unplugging the player and plugging it in again...\n");
    hardware.Unplug();
    // Waits until the plug-in has noticed the unplugging. Plugged in again sooner, the player
    // might never be seen as gone, and the trees printed below might not come from a fresh load.
    Await([&] { return AttachedPlayers(*manager.Get()).empty() ? S_OK : E_PENDING; });
    hardware.Plug();

    PrintTrees(CPlayer(*manager.Get()));
    // std::size counts the terminating zero, so this cuts 3 - 1 = 2 characters, the drive letter
    // and its colon: "Z:/a/b" is printed as "/a/b".
    Print("\nThe player's files are in %s\n", hardware.Path().generic_wstring().substr(std::size("Z:") - 1));
    return allCopied;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // In binary mode the C runtime leaves "\n" as it is instead of writing "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    const CComApartment apartment;
    std::vector<STrack> tracks;
    for (const std::filesystem::path file : std::span(argv, argc).subspan(1)) {
        // The file name without its extension serves as the title where the file has none of its
        // own: "Song.mp3" gives "Song".
        tracks.push_back({AbsolutePath(file), {{tpcTrack_title, file.stem()}}});
    }
    // S_FALSE stands for a run that worked but left some track uncopied. It is a success code, so
    // the message below is not printed, yet the exit code still reports a failure.
    const HRESULT result = Guarded(
        [&] { return Run(tracks.empty() ? MakeTunes(sim::BesideProgram(L"tunes")) : tracks) ? S_OK : S_FALSE; });
    if (FAILED(result)) {
        Print("The plug-in failed with 0x%08X.\n", result);
    }
    return result == S_OK ? EXIT_SUCCESS : EXIT_FAILURE;
}
