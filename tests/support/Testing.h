// What every test includes.
#pragma once

#include "api/KivApi.h"
#include "platform/Bytes.h"
#include "platform/Failure.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string_view>
#include <vector>

/// An HRESULT that prints in hexadecimal.
struct SResultCode {
    HRESULT code;

    bool operator==(const SResultCode&) const = default;
    friend std::ostream& operator<<(std::ostream& stream, SResultCode result);
};

#define EXPECT_HR(call, expected) EXPECT_EQ(SResultCode{call}, SResultCode{static_cast<HRESULT>(expected)})
#define ASSERT_HR(call, expected) ASSERT_EQ(SResultCode{call}, SResultCode{static_cast<HRESULT>(expected)})
#define EXPECT_OK(call) EXPECT_HR(call, S_OK)
#define ASSERT_OK(call) ASSERT_HR(call, S_OK)
/// For a statement that fails by throwing its HRESULT.
#define EXPECT_FAILS(statement, expected) EXPECT_HR(Guarded([&] { static_cast<void>(statement); }), expected)

/// Literal bytes: pairs of hexadecimal digits, 'quoted text', and "00*12" for a byte repeated.
Bytes Hex(std::string_view text);

Bytes ReadAllBytes(const std::filesystem::path& file);
/// Creates the file's folder too.
void WriteAllBytes(const std::filesystem::path& file, ByteView bytes);

/// The records that the plug-in's error log has gained since the last call, each as "[method] text" in code page 932,
/// without the headers. The log is emptied.
std::vector<std::string> TakeErrorRecords();
/// Whether the error log holds the text. It is not emptied, so the plug-in may write it meanwhile.
bool ErrorLogHolds(std::string_view text);

/// Polls until `condition` holds. False when it still does not after half a minute.
[[nodiscard]] bool Eventually(const std::function<bool()>& condition);

/// An empty folder on the PC, removed with all that it holds.
class CTempFolder {
public:
    CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    ~CTempFolder();

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};
