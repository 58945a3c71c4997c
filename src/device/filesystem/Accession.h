#pragma once

#include "platform/Handle.h"

#include <string>

/// The right to change a player's files, from construction to destruction: a mutex that all processes share.
class CAccession {
public:
    /// Throws E_PENDING when somebody else keeps it for a minute.
    explicit CAccession(const std::wstring& deviceId);
    CAccession(const CAccession&) = delete;
    CAccession& operator=(const CAccession&) = delete;
    ~CAccession();

    LONG Handle() const { return HandleToLong(m_mutex.Get()); }

private:
    CHandle m_mutex;
};
