// 01TREEnn.DAT: the groups of one tree in depth-first order, and the tracks of each.
#pragma once

#include "database/TreeListFile.h"

struct SGroupRecord {
    WORD number = 0;
    /// 1 directly under the root. A group's subgroups follow it.
    BYTE level = 0;
    /// 1 + the index of the group's first own track; 0 when it has none.
    WORD firstTrack = 0;
};

struct STreeRecords {
    std::vector<SGroupRecord> groups;
    std::vector<WORD> tracks;
    // Numbers that are free for reuse. They stand behind the records in use.
    std::vector<WORD> freeGroupNumbers;
    std::vector<WORD> freeTrackNumbers;
};

/// The path of a tree's own file: `stem`, the number, ".DAT". A number without a file name throws E_KIV_TREEMISMATCH.
std::wstring NumberedFilePath(std::wstring_view stem, TreeNumber number);

class CKivFormatTreeFile : public CKivFormatFile {
public:
    CKivFormatTreeFile(std::wstring_view deviceId, TreeNumber number)
        : CKivFormatFile(deviceId, MakeFilePath(number)) {}

    static std::wstring MakeFilePath(TreeNumber number) { return NumberedFilePath(L"01TREE", number); }
    /// Of the record areas, which grow in steps so that a file keeps its size while items come and go.
    static std::size_t GroupAreaSize(std::size_t records);
    static std::size_t TrackAreaSize(std::size_t records);

    void CreateNewFile(WORD version) { Write(version, {}, ESend::InRuns); }
    /// Writes the whole file, and closes it. More records than 16 bits can count are refused before any is written.
    /// The group records point into the track records: sent in runs, a cut between them leaves the groups of one
    /// generation over the tracks of the other, which reads as a sound tree. Only a tree that can be filed anew from
    /// the tracks can be sent so.
    void Write(WORD version, const STreeRecords& records, ESend send);
    /// Reads a file whose header has been read, and closes it. A free group record that holds more than its number is
    /// E_KIV_BADFORMAT.
    STreeRecords Read();
};
