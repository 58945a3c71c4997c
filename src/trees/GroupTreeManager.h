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

    /// A missing file is created in `version`. A tree that has no file name or no information record is left out.
    const GroupTreeList& GetGroupTreeList(WORD version);
    /// Rewrites the row of the basic group tree.
    void UpdateTreeListFile(WORD depth);

private:
    std::wstring m_deviceId;
    GroupTreeList m_cache;
};
