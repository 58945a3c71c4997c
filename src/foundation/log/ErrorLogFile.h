#pragma once

#include "foundation/log/LogIO.h"
#include "platform/Handle.h"

#include <string>

namespace tpLogSys {

/// The error log that all processes of the machine share.
struct SErrorLogFile {
    std::wstring path; // empty for none
    DWORD sizeLimit = 0;
    bool trim = false; // drop its oldest lines when too large, instead of moving it aside
};

/// Opens the file while it is locked, under a mutex that other processes share, and holds it to its limit each time it
/// closes it. For one thread at a time.
class COutputErrorLogIO final : public ILogIO {
public:
    explicit COutputErrorLogIO(SErrorLogFile file);

    void Lock() override;
    void Unlock() override;
    int Write(std::string_view text) override;

private:
    void Open();
    void Close();
    void Trim(DWORD size);

    SErrorLogFile m_settings;
    CHandle m_mutex;
    CHandle m_file;
    int m_openCount = 0;
};

} // namespace tpLogSys
