#pragma once

#include "api/ResultCodes.h"
#include "platform/Bytes.h"

#include <algorithm>
#include <optional>

/// A view of one record. A derived class names the fields and says, as `kSize`, how many bytes they need.
class CBaseChildBlock {
public:
    explicit CBaseChildBlock(ByteSpan record) : m_record(record) {}

    ByteSpan GetBytes() const { return m_record; }
    /// Zeros alone, as a record that was never written.
    bool IsBlank() const {
        return std::ranges::all_of(m_record, [](BYTE value) { return value == 0; });
    }

protected:
    template <class Field>
    auto Get(Field field) const {
        return CByteReader(m_record).Get(field);
    }
    template <class Field, class Value>
    void Set(Field field, const Value& value) const {
        CByteWriter(m_record).Set(field, value);
    }

private:
    ByteSpan m_record;
};

/// Consecutive records of a block, in memory. Views of them are good until the run is resized or gone.
class CRecordRun {
public:
    CRecordRun() = default;
    CRecordRun(std::size_t firstIndex, std::size_t recordSize, Bytes bytes)
        : m_firstIndex(firstIndex), m_recordSize(recordSize), m_bytes(std::move(bytes)) {}

    /// The index in the block of the run's first record.
    std::size_t GetIndex() const { return m_firstIndex; }
    /// Whole records only.
    std::size_t Count() const { return m_recordSize == 0 ? 0 : m_bytes.size() / m_recordSize; }
    ByteView GetBytes() const { return m_bytes; }
    /// New records are zero.
    void Resize(std::size_t count) { m_bytes.resize(count * m_recordSize); }

    /// Record `n` of the run. None when it is not wholly there, or is too small for its fields.
    template <class Record>
    std::optional<Record> Find(std::size_t n) {
        if (n >= Count() || m_recordSize < Record::kSize) {
            return std::nullopt;
        }
        return Record(ByteSpan(m_bytes).subspan(n * m_recordSize, m_recordSize));
    }

    template <class Record>
    Record At(std::size_t n, HRESULT otherwise = E_FAIL) {
        const std::optional<Record> record = Find<Record>(n);
        Require(record, otherwise);
        return *record;
    }

private:
    std::size_t m_firstIndex = 0;
    std::size_t m_recordSize = 0;
    Bytes m_bytes;
};
