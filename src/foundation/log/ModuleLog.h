#pragma once

#include "foundation/log/LogSink.h"

/// A log system of the product family: configured by "<name>.log.xml" beside the host program, with its error log in
/// the family's folder. It is also a sink for the audio file library, with the break switches in the registry.
class CTpLogUtil final : public tpLogSys::CLogSystem, public ITpdLog {
public:
    CTpLogUtil(const std::wstring& name, const std::wstring& errorLogName, DWORD sizeLimit, bool trim,
               std::wstring registryKey);

    tpLogSys::CLogSystem& GetLogSystem() override { return *this; }
    bool IsBreakForAssert() const override { return ReadSwitch(L"EnableBreakForAssert", true); }
    bool IsBreakForWarning() const override { return ReadSwitch(L"EnableBreakForWarning", true); }
    bool IsBreakForThrow() const override { return ReadSwitch(L"EnableBreakForThrow", false); }
    bool IsBreakForError() const override { return ReadSwitch(L"EnableBreakForError", false); }
    bool IsBreakForJudge() const override { return ReadSwitch(L"EnableBreakForJudge", false); }

private:
    bool ReadSwitch(const wchar_t* name, bool whenMissing) const;

    std::wstring m_registryKey;
};

/// The plug-in's log. The first call builds it and makes it the audio file library's sink, so no call may come from
/// DllMain or a static initialiser.
CTpLogUtil& GetModuleLog();
