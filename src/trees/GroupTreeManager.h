#pragma once

#include "database/TreeListFile.h"

#include <map>

/// One tree, as the tree list and the tree information file describe it.
struct GroupTreeInfo {
    std::wstring title;
    ETreeType kind = e_TreeType_None;
    DWORD totalPlayTime = 0;
    STreeLayout layout;
};

using GroupTreeList = std::map<TreeNumber, GroupTreeInfo>;

/// Reads which trees a medium has, and keeps the answer until the tree list is rewritten. Failures are thrown.
class CGroupTreeManager {
public:
    explicit CGroupTreeManager(std::wstring deviceId) : m_deviceId(std::move(deviceId)) {}

    /// Writes nothing. A file that is missing or ends inside its header, and so is lost, is read as a new one would be;
    /// but a new tree list, which names the basic group tree alone, would hide any other tree whose file is there, so
    /// that is E_KIV_BADFORMAT. A tree that has no file name is left out; one that has no information record is listed
    /// untitled and without play time, as its own files hold all else.
    const GroupTreeList& GetGroupTreeList(WORD version);
    /// Rewrites the row of the basic group tree.
    void UpdateTreeListFile(WORD depth);

    // What the last reading found. The reader is to make a lost file anew, and to write into the files what the trees
    // hold.
    bool ListIsLost() const { return m_listLost; }
    bool InformationIsLost() const { return m_informationLost; }
    bool LacksInformation() const { return m_lacksInformation; }

private:
    /// Whether a row behind those in use is of a tree whose file holds groups, which a count in use too low hides.
    bool IsHiddenTree(CTreeItem row) const;
    /// Whether a tree that only the tree list names has a file on the medium, other than the empty ones that a first
    /// load leaves where it could not write the tree list.
    bool HasFilesOfListedTrees() const;

    std::wstring m_deviceId;
    GroupTreeList m_cache;
    bool m_listLost = false;
    bool m_informationLost = false;
    bool m_lacksInformation = false;
};
