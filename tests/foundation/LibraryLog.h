#pragma once

#include "foundation/log/LogSink.h"
#include "foundation/log/ModuleLog.h"
#include "tests/foundation/LogLines.h"

#include <utility>

/// A trace that is kept as text.
struct CTextOutput final : tpLogSys::ILogIO {
    explicit CTextOutput(std::string& target) : text(target) {}
    int Write(std::string_view bytes) override {
        text += bytes;
        return static_cast<int>(bytes.size());
    }

    std::string& text;
};

struct CTextFactory final : tpLogSys::IOutputLogSystemFactory {
    explicit CTextFactory(std::string& target) : text(target) {}
    std::unique_ptr<tpLogSys::ILogIO> CreateIO(const std::wstring&) const override {
        return std::make_unique<CTextOutput>(text);
    }

    std::string& text;
};

/// For as long as it lives, the audio file library logs here: its trace, for one subject at one level, into a text, and
/// its error records into a file of their own.
class CLibraryLog : ITpdLog {
public:
    CLibraryLog(std::string_view subject, int level) : m_subject(subject), m_level(level) {
        GetModuleLog(); // or its first use would replace this sink
        SetTpdLog(this);
    }
    CLibraryLog(const CLibraryLog&) = delete;
    CLibraryLog& operator=(const CLibraryLog&) = delete;
    ~CLibraryLog() { SetTpdLog(&GetModuleLog()); }

    std::vector<std::string> TraceLines() const { return LinesOf(m_trace); }
    std::string ErrorLog() const { return ReadText(m_folder / "Errors.log"); }
    /// The error records written since the last call, each as "[method] text".
    std::vector<std::string> NewErrorRecords() {
        const std::string log = ErrorLog();
        std::vector<std::string> records;
        for (std::string& line : LinesOf(std::string_view(log).substr(std::exchange(m_recordsSeen, log.size())))) {
            if (const std::size_t method = line.find(":["); method != std::string::npos) {
                records.push_back(line.substr(method + 1));
            }
        }
        return records;
    }

private:
    tpLogSys::CLogSysInfo Configuration() {
        tpLogSys::CLogSysInfo configuration{.factory = std::make_unique<CTextFactory>(m_trace)};
        configuration.filter.AddFilter(m_subject, m_level, m_level);
        return configuration;
    }

    tpLogSys::CLogSystem& GetLogSystem() override { return m_system; }
    bool IsBreakForAssert() const override { return false; }
    bool IsBreakForWarning() const override { return false; }
    bool IsBreakForThrow() const override { return false; }
    bool IsBreakForError() const override { return false; }
    bool IsBreakForJudge() const override { return false; }

    std::string m_subject;
    int m_level;
    CTempFolder m_folder;
    std::string m_trace;
    std::size_t m_recordsSeen = 0;
    tpLogSys::CLogSystem m_system{L"Test", Configuration(), {m_folder / "Errors.log", 0x10000}};
};
