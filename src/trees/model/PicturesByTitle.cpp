/*
 * Reads a group file run by run into a map from title key to pictures, which Find then answers
 * from. The map changes only during construction, so a pointer from Find holds as long as the
 * object stays in place.
 */
#include "trees/model/PicturesByTitle.h"

#include "trees/model/Comparison.h"
#include "trees/model/GroupRecord.h"

CPicturesByTitle::CPicturesByTitle(std::wstring_view deviceId, TreeNumber tree, CRecordedFiles& recorded) {
    CKivFormatFringeGrpFile file(deviceId, tree);
    if (!file.HasFileHeader()) {
        return;
    }
    CBaseBlock block = file.ReadBlock();
    // Records with room for no more frames than the title's hold a title alone.
    constexpr WORD kTitleFrames = 1;
    if (!block.IsConsistent(CFringeItem::kSize) || block.GetChildSize() < CFringeItem::SizeWith(kTitleFrames + 1)) {
        return;
    }
    const std::size_t count = block.GetChildCount();
    for (std::size_t first = 0; first < count; first += CKivFormatFringeFile::kRunLength) {
        CRecordRun run = block.ReadChildBlocks(first, std::min(CKivFormatFringeFile::kRunLength, count - first));
        for (std::size_t n = 0; n < run.Count(); ++n) {
            Take(run.At<CFringeGroupItem>(n), recorded);
        }
    }
}

void CPicturesByTitle::Take(CFringeGroupItem record, CRecordedFiles& recorded) {
    ValueList pictures = GroupPicturesOf(record);
    // A record without pictures leaves before it can count as a second holder of its title.
    if (std::ranges::all_of(pictures, [](const CKivBaseType& value) { return value.GetText().empty(); })) {
        return;
    }
    // This must come before the list is moved into the map.
    recorded.AddPictures(pictures);
    const std::wstring key(TruncateKey(record.FindFrameText(kTitleFrame).value_or(std::wstring())));
    // An entry is emptied rather than erased, or a third record with the same key would pass for
    // the only one.
    if (const auto [entry, isNew] = m_byKey.try_emplace(key, std::move(pictures)); !isNew) {
        entry->second.reset();
    }
}

// `key` is compared as it is, so it must have the form that TruncateKey gives.
const ValueList* CPicturesByTitle::Find(const std::wstring& key) const {
    const auto entry = m_byKey.find(key);
    return entry != m_byKey.end() && entry->second ? &*entry->second : nullptr;
}
