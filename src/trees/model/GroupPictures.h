#pragma once

#include "trees/TreeContext.h"

#include <set>

/// The picture files of one tree's groups. A group's `e_lItemFringe_ImageFilePath` holds stored values such as
/// "480640;20P03\1G012301.JPG". They come from the player, so one of any other form counts as empty: it is never
/// deleted, copied or shown. Failures are thrown.
class CGroupPictures {
public:
    using Texts = std::vector<std::wstring>;

    explicit CGroupPictures(const STreeContext& context) : m_context(context) {}

    /// For each value the full path of its file, or the empty text.
    Texts HostPaths(ItemId group) const;

    /// Copies the pictures that a host asks for to the player, and answers the values to store. Each value of the
    /// request is a path to put, an empty text to drop a picture, or no text to keep it.
    Texts WriteGroupPicture(ItemId group, TreeNumber tree, std::span<const VARIANT> request);

    /// Whether each of these values names a picture whose file is on the player. An empty value names none.
    bool AreOnPlayer(ValueView stored) const;

    /// Queues the file of every picture of the group, or only of that at `index`, counted from 1.
    void DeleteGroupPictures(ItemId group, std::optional<std::size_t> index = std::nullopt);
    /// Queues the files of these stored values: those of a group that only a record which the next commit replaces
    /// still holds.
    void DeleteStoredPictures(ValueView stored);
    /// The files of replaced and deleted pictures stay until a commit has written the records without them.
    void DeletePendingPictureFiles();

private:
    Texts StoredValues(ItemId group) const;
    std::wstring HostPath(std::wstring_view stored) const;
    bool Exists(const std::wstring& path) const;
    std::wstring CopyToPlayer(const std::wstring& source, ULONG index, TreeNumber tree, WORD groupNumber);
    void MakeUniquePictureFileName(std::wstring& stored) const;
    void Queue(std::wstring_view stored);

    const STreeContext& m_context;
    std::set<std::wstring> m_pending; // paths on the player
};

bool ContainsNonEmptyValue(const CGroupPictures::Texts& values);
