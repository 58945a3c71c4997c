#include "engine/edit/StrayFiles.h"

#include "platform/Bstr.h"
#include "platform/ScopeExit.h"
#include "platform/Text.h"
#include "tva/facade/QadTvaFile.h"

#include <optional>
#include <set>
#include <unordered_set>

namespace {

using Paths = std::vector<std::wstring>;

const std::wstring kFolder(kAudioFolder);

/// The names that match a pattern, without "." and "..".
Paths FindNames(const CPlayer& player, const std::wstring& pattern, HRESULT& result) {
    IKivProtocolWrapper& protocol = player.Protocol();
    Paths names;
    CBstr name;
    LONG search = 0;
    result = protocol.FindFirstFile(player.DeviceId(), pattern.c_str(), name.Put(), &search);
    if (FAILED(result)) {
        return names;
    }
    const CScopeExit close([&] { protocol.FindClose(player.DeviceId(), search); });
    do {
        if (name && name.View() != L"." && name.View() != L"..") {
            names.emplace_back(name.View());
        }
    } while (SUCCEEDED(protocol.FindNextFile(player.DeviceId(), search, name.Put())) && name);
    return names;
}

/// The same where a failed search only means that nothing was found.
Paths FindNames(const CPlayer& player, const std::wstring& pattern) {
    HRESULT ignored = S_OK;
    return FindNames(player, pattern, ignored);
}

bool IsFolderName(std::wstring_view name) {
    return name.find(L'.') == std::wstring_view::npos;
}

/// The number in a name of the form "1000" + four hexadecimal digits + extension.
std::optional<ULONG> TrackNumberOf(std::wstring_view fileName) {
    constexpr std::wstring_view kPrefix = L"1000";
    constexpr std::size_t kStemLength = 8;
    const std::wstring name = ToUpperAscii(fileName);
    if (!name.starts_with(kPrefix) || name.rfind(L'.') != kStemLength ||
        name.find_first_not_of(L"0123456789ABCDEF") != kStemLength) {
        return std::nullopt;
    }
    return std::stoul(name.substr(kPrefix.size(), kStemLength - kPrefix.size()), nullptr, 16);
}

bool IsDatabaseFileName(std::wstring_view fileName) {
    const std::wstring extension = ToUpperAscii(fileName.substr(fileName.rfind(L'.')));
    return extension.find(L"DAT") != std::wstring::npos || extension.find(L"BAK") != std::wstring::npos;
}

struct STrackFile {
    std::wstring path;
    ULONG number;
};

std::vector<STrackFile> FindTrackFiles(const CPlayer& player, HRESULT& result) {
    std::vector<STrackFile> files;
    const auto add = [&](const std::wstring& folder, const std::wstring& name) {
        if (const std::optional<ULONG> number = TrackNumberOf(name)) {
            files.push_back({folder + name, *number});
        }
    };
    for (const std::wstring& name : FindNames(player, kFolder + L"*", result)) {
        if (IsFolderName(name)) {
            const std::wstring folder = kFolder + name + L'\\';
            for (const std::wstring& fileName : FindNames(player, folder + L"1000????.???")) {
                add(folder, fileName);
            }
        } else if (!IsDatabaseFileName(name)) {
            add(kFolder, name);
        }
    }
    return files;
}

/// Each track accounts for one file of its number: the one at its own place or, without that, the first found.
Paths FindStrayTrackFiles(const CLibrary& library, HRESULT& result) {
    const std::vector<ULONG> numbers = library.CollectDescriptorNumbers().tracks;
    std::unordered_set<ULONG> unmatched(numbers.begin(), numbers.end());
    std::vector<STrackFile> files = FindTrackFiles(library.player, result);
    std::erase_if(files, [&](const STrackFile& file) {
        return EqualsIgnoringAsciiCase(file.path, CQadTvaFile::MakeTrackFilePath(file.number)) &&
               unmatched.erase(file.number) != 0;
    });
    Paths strays;
    for (const STrackFile& file : files) {
        if (unmatched.erase(file.number) == 0) {
            strays.push_back(file.path);
        }
    }
    return strays;
}

/// Adds the pictures of a tree's groups as "FOLDER\NAME", in capitals.
void CollectGroupPictureNames(const CLibrary& library, const CExtensionTreeHelper& tree,
                              std::set<std::wstring>& names) {
    for (const ItemId group : library.contents.GetDescendantItems(tree.GetRootItemId(), e_lItem_Container)) {
        for (const CKivBaseType& value : library.contents.FindItemProperty(group, e_lItemFringe_ImageFilePath)) {
            const std::wstring text = value.GetText();
            names.insert(ToUpperAscii(text.substr(text.find(L';') + 1)));
            if (library.mode.Get() == e_KivApiBehavior_Normal) {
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
        if (!IsFolderName(name)) {
            continue;
        }
        const std::wstring folder = name + L'\\';
        for (const std::wstring& fileName : FindNames(library.player, kFolder + folder + L"*.*")) {
            if (const std::wstring picture = folder + fileName; !inUse.contains(ToUpperAscii(picture))) {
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
    Check(searched);
    std::ranges::move(FindStrayPictureFiles(library), std::back_inserter(strays));
    for (std::wstring& path : strays) {
        path = library.player.FullPath(path);
    }
    return strays;
}

HRESULT DeleteStrayDeviceFiles(const CLibrary& library) {
    Require(library.IsFormatLegal(), E_KIV_BADFORMAT);
    const CScopedAccession accession(library.player);
    HRESULT ignored = S_OK;
    const Paths tracks = FindStrayTrackFiles(library, ignored);
    const Paths pictures = FindStrayPictureFiles(library);
    const HRESULT tracksDeleted = DeleteFiles(library.player, tracks);
    const HRESULT picturesDeleted = DeleteFiles(library.player, pictures);
    return FAILED(tracksDeleted) ? tracksDeleted : picturesDeleted;
}
