#pragma once

#include "foundation/log/TraceOutputs.h"

#include <memory>
#include <string>
#include <vector>

namespace tpLogSys {

/// Which classes are traced at which levels. It does not change once a log system has it.
class COutputLogState {
public:
    /// Replaces the levels of the subject's first entry that holds `maxLevel`, if there is one.
    void AddFilter(std::string_view subject, int minLevel, int maxLevel);
    bool Match(std::string_view subject, int level) const { return FindFilter(subject, level) < m_entries.size(); }
    bool HasFilters() const { return !m_entries.empty(); }

private:
    struct SEntry {
        std::string subject;
        int minLevel;
        int maxLevel;
    };

    /// The entry's index; the number of entries when there is none.
    std::size_t FindFilter(std::string_view subject, int level) const;

    std::vector<SEntry> m_entries;
};

/// As it is made, it traces nothing.
struct CLogSysInfo {
    std::unique_ptr<IOutputLogSystemFactory> factory = std::make_unique<Null::COutputLogSystemFactory>();
    COutputLogState filter;
};

/// What an XML file says, as far as it can be read. Uses COM, so never call it under the loader lock.
struct CLogSysInfoFromXML : CLogSysInfo {
    explicit CLogSysInfoFromXML(const std::wstring& path);
};

} // namespace tpLogSys
