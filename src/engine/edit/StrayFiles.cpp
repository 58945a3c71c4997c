/*
 * Finds the audio and picture files on the player that neither the library nor the recorded tree
 * files account for, and either lists or deletes them. Track files are matched by number and
 * pictures by folder and name. Both entry points first require a legal format and then hold an
 * accession to the player for the whole search. Listing throws when the search for tracks fails,
 * while deleting works with what was found.
 */
#include "engine/edit/StrayFiles.h"

#include "engine/library/TrackFileSearch.h"
#include "platform/Text.h"

#include <set>
#include <unordered_set>

namespace {

using Paths = std::vector<std::wstring>;

const std::wstring kFolder(kAudioFolder);

// Files found before a failure stay in the list, so the caller has to look at `result` to know
// whether it is complete.
std::vector<STrackFile> FindTrackFiles(const CPlayer& player, HRESULT& result) {
    std::vector<STrackFile> files;
    VisitTrackFiles(player, result, [&](const STrackFile& file) {
        files.push_back(file);
        return true;
    });
    return files;
}

/// Each track accounts for one file of its number: the one at its own place or, without that, the first found. So does
/// each number that a tree file records, though the load may have passed its record over.
Paths FindStrayTrackFiles(const CLibrary& library, HRESULT& result) {
    std::vector<ULONG> numbers = library.CollectDescriptorNumbers().tracks;
    std::ranges::copy(library.recordedFiles.Tracks(), std::back_inserter(numbers));
    // The set folds duplicates: a number known both from the library and from a tree file still
    // accounts for one file only.
    std::unordered_set<ULONG> unmatched(numbers.begin(), numbers.end());
    std::vector<STrackFile> files = FindTrackFiles(library.player, result);
    // Files at their own place claim their numbers in a pass of their own. If number 7 has a
    // misplaced copy that is found first, a single pass would let the copy claim it and report the
    // proper file as a stray. The place is tested before the erase, so a misplaced file uses up no
    // number here.
    std::erase_if(files,
                  [&](const STrackFile& file) { return file.IsAtOwnPlace() && unmatched.erase(file.number) != 0; });
    Paths strays;
    for (const STrackFile& file : files) {
        // Nothing to erase means that the number is unknown or already claimed by another file.
        if (unmatched.erase(file.number) == 0) {
            strays.push_back(file.path);
        }
    }
    return strays;
}

// In normal mode only the first picture of a group counts as used, so its further pictures can be
// strays. The same rule is passed on for the recorded files.
bool FirstPicturesOnly(const CLibrary& library) {
    return library.mode.Get() == e_KivApiBehavior_Normal;
}

/// Adds the pictures of a tree's groups as "FOLDER\NAME", in capitals.
void CollectGroupPictureNames(const CLibrary& library, const CExtensionTreeHelper& tree,
                              std::set<std::wstring>& names) {
    for (const ItemId group : library.contents.GetDescendantItems(tree.GetRootItemId(), e_lItem_Container)) {
        for (const CKivBaseType& value : library.contents.FindItemProperty(group, e_lItemFringe_ImageFilePath)) {
            names.insert(PictureNameOf(value.GetText()));
            if (FirstPicturesOnly(library)) {
                break;
            }
        }
    }
}

Paths FindStrayPictureFiles(const CLibrary& library) {
    std::set<std::wstring> inUse;
    CollectGroupPictureNames(library, library.basicTree, inUse);
    for (const CExtensionTreeHelper& tree : library.trees.All()) {
        CollectGroupPictureNames(library, tree, inUse);
    }
    Paths strays;
    for (const std::wstring& name : FindNames(library.player, kFolder + L"20P??")) {
        // The pattern is only a rough filter; names that it lets through but that are no folder
        // names are skipped.
        if (!IsFolderName(name)) {
            continue;
        }
        const std::wstring folder = name + L'\\';
        for (const std::wstring& fileName : FindNames(library.player, kFolder + folder + L"*.*")) {
            const std::wstring picture = folder + fileName;
            // The names in use were collected in capitals, so the comparison needs the same form.
            // The stray itself keeps the spelling found on the player.
            const std::wstring key = ToUpperAscii(picture);
            if (!inUse.contains(key) && !library.recordedFiles.NamesPicture(key, FirstPicturesOnly(library))) {
                strays.push_back(kFolder + picture);
            }
        }
    }
    return strays;
}

/// Stops at the first failure.
HRESULT DeleteFiles(const CPlayer& player, const Paths& paths) {
    return Guarded([&] {
        for (const std::wstring& path : paths) {
            Check(player.Protocol().DeleteFile(player.DeviceId(), path.c_str()));
        }
    });
}

} // namespace

std::vector<std::wstring> ListStrayDeviceFiles(const CLibrary& library) {
    // A malformed database shows no track, so that every audio file would look like a stray.
    Require(library.IsFormatLegal(), E_KIV_BADFORMAT);
    const CScopedAccession accession(library.player);
    HRESULT searched = S_OK;
    Paths strays = FindStrayTrackFiles(library, searched);
    // An incomplete search is an error here, since the host would take a short list for the whole
    // one.
    Check(searched);
    std::ranges::move(FindStrayPictureFiles(library), std::back_inserter(strays));
    for (std::wstring& path : strays) {
        // Full paths are made only for the host; DeleteFiles passes on the paths as they were
        // found.
        path = library.player.FullPath(path);
    }
    return strays;
}

HRESULT DeleteStrayDeviceFiles(const CLibrary& library) {
    Require(library.IsFormatLegal(), E_KIV_BADFORMAT);
    const CScopedAccession accession(library.player);
    // A failed search does not stop the deletion: the strays among the files found up to then are
    // still removed.
    HRESULT ignored = S_OK;
    const Paths tracks = FindStrayTrackFiles(library, ignored);
    // Both lists are complete before the first file is deleted, so an error thrown here leaves all
    // files in place.
    const Paths pictures = FindStrayPictureFiles(library);
    const HRESULT tracksDeleted = DeleteFiles(library.player, tracks);
    // Pictures are tried even if a track could not be deleted. When both fail, the result for the
    // tracks is returned.
    const HRESULT picturesDeleted = DeleteFiles(library.player, pictures);
    return FAILED(tracksDeleted) ? tracksDeleted : picturesDeleted;
}
