// The files that the records of the player's database name.
#pragma once

#include "database/RecordRun.h"
#include "database/TreeFile.h"
#include "model/values/PropertyValue.h"

#include <set>
#include <span>
#include <string>

/// The audio files and pictures that the tree and group files named in their records in use when the load read them.
/// The stray calls never take these, so that a record which the load passed over, and so shows less than the files
/// hold, costs no file. A file that the library deletes leaves the set; the next load fills it afresh.
class CRecordedFiles {
public:
    /// The numbers in a tree file's track records in use.
    void AddTracks(std::span<const WORD> numbers);
    /// The pictures that a group file's records name, but for the records of the groups `passedOver`. Every record
    /// counts, also one that no group names: a commit cut short may have left a deleted group's. One that cannot be
    /// read names none.
    void AddPictures(CRecordRun& records, std::span<const SGroupRecord> passedOver = {});
    /// The pictures of one group, as its `e_lItemFringe_ImageFilePath` holds them.
    void AddPictures(ValueView pictures);

    void ForgetTrack(ULONG number);
    /// `name` as PictureNameOf() gives it.
    void ForgetPicture(std::wstring_view name);

    /// In the order of their numbers.
    std::vector<ULONG> Tracks() const;
    bool NamesTrack(ULONG number) const { return number < m_tracks.size() && m_tracks[number]; }
    /// `firstOnly`: whether only the first picture of each group counts.
    bool NamesPicture(std::wstring_view name, bool firstOnly) const;

private:
    std::vector<bool> m_tracks; // by number
    std::set<std::wstring, std::less<>> m_firstPictures;
    std::set<std::wstring, std::less<>> m_furtherPictures;
};

/// The file of a stored picture value such as "480640;20P03\1G012301.JPG" as "FOLDER\NAME" in capitals: the text after
/// the first ";", or the whole text without one.
std::wstring PictureNameOf(std::wstring_view stored);
