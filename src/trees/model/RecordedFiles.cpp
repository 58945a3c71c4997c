/*
 * Collects track numbers as a table of marks and picture names as two sets, one for first and one
 * for further pictures. Names go through PictureNameOf on their way in, so lookups need that same
 * form.
 */
#include "trees/model/RecordedFiles.h"

#include "platform/Text.h"
#include "trees/model/GroupRecord.h"

#include <limits>

void CRecordedFiles::AddTracks(std::span<const WORD> numbers) {
    // Room for all 65536 values lets any WORD serve as an index. A later call resizes to the same
    // size and keeps the earlier marks.
    m_tracks.resize(std::size_t{std::numeric_limits<WORD>::max()} + 1);
    for (const WORD number : numbers) {
        m_tracks[number] = true;
    }
}

void CRecordedFiles::AddPictures(CRecordRun& records, std::span<const SGroupRecord> passedOver) {
    std::vector<bool> passed(records.Count());
    for (const SGroupRecord& group : passedOver) {
        // Group numbers start at 1, at the run's first record.
        if (const std::size_t index = group.number - std::size_t{1};
            group.number != 0 && index >= records.GetIndex() && index - records.GetIndex() < passed.size()) {
            passed[index - records.GetIndex()] = true;
        }
    }
    for (std::size_t i = 0; i < records.Count(); ++i) {
        ValueList pictures;
        // A record that the load could not read either must not fail it here.
        if (passed[i] || FAILED(Guarded([&] { pictures = GroupPicturesOf(records.At<CFringeGroupItem>(i)); }))) {
            continue;
        }
        AddPictures(pictures);
    }
}

void CRecordedFiles::AddPictures(ValueView pictures) {
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (const std::wstring name = PictureNameOf(pictures[i].GetText()); !name.empty()) {
            (i == 0 ? m_firstPictures : m_furtherPictures).insert(name);
        }
    }
}

void CRecordedFiles::ForgetTrack(ULONG number) {
    if (number < m_tracks.size()) {
        m_tracks[number] = false;
    }
}

void CRecordedFiles::ForgetPicture(std::wstring_view name) {
    for (auto* pictures : {&m_firstPictures, &m_furtherPictures}) {
        if (const auto found = pictures->find(name); found != pictures->end()) {
            pictures->erase(found);
        }
    }
}

std::vector<ULONG> CRecordedFiles::Tracks() const {
    std::vector<ULONG> numbers;
    // The counter is wider than a WORD, which would wrap at 65535 and never reach the table's
    // size.
    for (ULONG number = 1; number < m_tracks.size(); ++number) {
        if (m_tracks[number]) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

bool CRecordedFiles::NamesPicture(std::wstring_view name, bool firstOnly) const {
    return m_firstPictures.contains(name) || (!firstOnly && m_furtherPictures.contains(name));
}

std::wstring PictureNameOf(std::wstring_view stored) {
    const std::size_t separator = stored.find(L';');
    return ToUpperAscii(separator == std::wstring_view::npos ? stored : stored.substr(separator + 1));
}
