/*
 * Walks the audio folder and the folders directly in it, and hands each file whose name carries a
 * track number to a visitor. FindNames collects the names of one folder completely and closes its
 * search before the first of them is visited, so no search is open while the visitor runs. The
 * visitor ends the walk by returning false; a folder that cannot be searched does not end it, but
 * is reported in `result`.
 */
#include "engine/library/TrackFileSearch.h"

#include "database/FormatFile.h"
#include "platform/Bstr.h"
#include "platform/ScopeExit.h"
#include "platform/Text.h"
#include "tva/facade/QadTvaFile.h"

#include <optional>

namespace {

/// The number in a name of the form "1000" + four hexadecimal digits + extension.
std::optional<ULONG> TrackNumberOf(std::wstring_view fileName) {
    // For "1000002a.tva" the dot stands at index 8, which is also the first character that is no
    // hexadecimal digit, and "002A" gives 42. Because both positions must be 8, a second dot or a
    // shorter stem is refused, and stoul gets exactly four valid digits.
    constexpr std::wstring_view kPrefix = L"1000";
    constexpr std::size_t kStemLength = 8;
    const std::wstring name = ToUpperAscii(fileName);
    if (!name.starts_with(kPrefix) || name.rfind(L'.') != kStemLength ||
        name.find_first_not_of(L"0123456789ABCDEF") != kStemLength) {
        return std::nullopt;
    }
    return std::stoul(name.substr(kPrefix.size(), kStemLength - kPrefix.size()), nullptr, 16);
}

// The name must contain a dot, or substr throws; the caller has sorted out names without one by
// IsFolderName.
bool IsDatabaseFileName(std::wstring_view fileName) {
    const std::wstring extension = ToUpperAscii(fileName.substr(fileName.rfind(L'.')));
    return extension.find(L"DAT") != std::wstring::npos || extension.find(L"BAK") != std::wstring::npos;
}

} // namespace

bool IsFolderName(std::wstring_view name) {
    return name.find(L'.') == std::wstring_view::npos;
}

std::vector<std::wstring> FindNames(const CPlayer& player, const std::wstring& pattern, HRESULT& result) {
    IKivProtocolWrapper& protocol = player.Protocol();
    std::vector<std::wstring> names;
    CBstr name;
    LONG search = 0;
    // `result` tells only whether the search could be started. It fails too when nothing matches,
    // so an empty list may come with a failure.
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

std::vector<std::wstring> FindNames(const CPlayer& player, const std::wstring& pattern) {
    HRESULT ignored = S_OK;
    return FindNames(player, pattern, ignored);
}

bool STrackFile::IsAtOwnPlace() const {
    return EqualsIgnoringAsciiCase(path, CQadTvaFile::MakeTrackFilePath(number));
}

void VisitTrackFiles(const CPlayer& player, HRESULT& result, const std::function<bool(const STrackFile&)>& visit) {
    const std::wstring audioFolder(kAudioFolder);
    const auto visitNamed = [&](const std::wstring& folder, const std::wstring& name) {
        const std::optional<ULONG> number = TrackNumberOf(name);
        // A name without a track number counts as visited, so that the walk goes on.
        return !number || visit({folder + name, *number});
    };
    // If this first search fails, there are no names and `result` keeps its failure.
    for (const std::wstring& name : FindNames(player, audioFolder + L"*", result)) {
        if (IsFolderName(name)) {
            const std::wstring folder = audioFolder + name + L'\\';
            HRESULT searched = S_OK;
            std::vector<std::wstring> fileNames = FindNames(player, folder + L"1000????.???", searched);
            if (FAILED(searched)) {
                // Nothing matches in a folder that holds no audio file, while a folder always holds ".".
                fileNames = FindNames(player, folder + L"*", searched);
                // The first failure is kept, and the remaining folders are still searched.
                result = SUCCEEDED(result) ? searched : result;
            }
            for (const std::wstring& fileName : fileNames) {
                if (!visitNamed(folder, fileName)) {
                    return;
                }
            }
        } else if (!IsDatabaseFileName(name) && !visitNamed(audioFolder, name)) {
            return;
        }
    }
}
