// The pictures that a tree's group file records, by the titles beside them.
#pragma once

#include "database/FringeFile.h"
#include "model/values/PropertyValue.h"
#include "trees/model/RecordedFiles.h"

#include <unordered_map>

/// For a tree whose groups are filed anew after its tree file was lost. The groups then have new numbers, so that the
/// records of the group file are no longer theirs; only a record's title tells whose its pictures were. A title that
/// two records with pictures hold tells nothing. Failures are thrown.
class CPicturesByTitle {
public:
    /// Reads every record of the file. Nothing is kept where the file is missing or holds no more than the titles.
    /// `recorded` learns every picture that a record names, also where no group takes it: the file that is made anew
    /// names it no more, but it may be the only copy.
    CPicturesByTitle(std::wstring_view deviceId, TreeNumber tree, CRecordedFiles& recorded);

    bool IsEmpty() const { return m_byKey.empty(); }
    /// The stored values of the pictures of the one record with that title as its key; none without such a record.
    const ValueList* Find(const std::wstring& key) const;

private:
    void Take(CFringeGroupItem record, CRecordedFiles& recorded);

    std::unordered_map<std::wstring, std::optional<ValueList>> m_byKey; // none for a title of several records
};
