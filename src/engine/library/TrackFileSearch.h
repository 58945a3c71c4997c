// Searches of the player's music folders, which show what lies there whatever the database says.
#pragma once

#include "engine/player/Player.h"

#include <functional>
#include <string>
#include <vector>

/// The names that match a pattern, without "." and "..". `result` is that of the search.
std::vector<std::wstring> FindNames(const CPlayer& player, const std::wstring& pattern, HRESULT& result);
/// The same where a failed search only means that nothing was found.
std::vector<std::wstring> FindNames(const CPlayer& player, const std::wstring& pattern);

/// A name without an extension, as the player's folders have.
bool IsFolderName(std::wstring_view name);

/// A file named as a track's audio file is.
struct STrackFile {
    std::wstring path;
    ULONG number;

    /// Whether it lies where the track of its number keeps its audio file.
    bool IsAtOwnPlace() const;
};

/// Hands over the files named as tracks' in the audio folder and in each folder within it, until `visit` answers
/// false. A folder is searched only when those before it have been visited. `result` is that of the audio folder's
/// search, or else the first failure to read a folder within it.
void VisitTrackFiles(const CPlayer& player, HRESULT& result, const std::function<bool(const STrackFile&)>& visit);
