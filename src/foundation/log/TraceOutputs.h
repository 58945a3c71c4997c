#pragma once

#include "foundation/log/LogIO.h"

#include <memory>
#include <string>

namespace tpLogSys {

/// Makes the output of a trace.
class IOutputLogSystemFactory {
public:
    virtual ~IOutputLogSystemFactory() = default;
    virtual std::unique_ptr<ILogIO> CreateIO(const std::wstring& logName) const = 0;
};

namespace Null {
struct COutputLogSystemFactory final : IOutputLogSystemFactory {
    std::unique_ptr<ILogIO> CreateIO(const std::wstring& logName) const override;
};
} // namespace Null

/// To the debugger.
namespace Ods {
struct COutputLogSystemFactory final : IOutputLogSystemFactory {
    std::unique_ptr<ILogIO> CreateIO(const std::wstring& logName) const override;
};
} // namespace Ods

/// To a file named after the log and the time, made at the first write.
namespace File {
class COutputLogSystemFactory final : public IOutputLogSystemFactory {
public:
    COutputLogSystemFactory(bool autoFlush, std::wstring location)
        : m_autoFlush(autoFlush), m_location(std::move(location)) {}
    std::unique_ptr<ILogIO> CreateIO(const std::wstring& logName) const override;

private:
    bool m_autoFlush;
    std::wstring m_location;
};
} // namespace File

} // namespace tpLogSys
