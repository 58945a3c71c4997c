/*
 * Gives the tests their byte literals, file access, error log reading, polling and temporary
 * folders. Failed parsing, reading and writing throw, while `ErrorLogHolds` answers false instead,
 * so it can be polled with `Eventually`. Taking the error records removes the log, whereas asking
 * whether it holds a text leaves it in place.
 */
#include "tests/support/Testing.h"

#include "platform/Files.h"
#include "platform/Format.h"

#include <shlobj.h>

#include <fstream>
#include <regex>

std::ostream& operator<<(std::ostream& stream, SResultCode result) {
    return stream << Format("0x%08X", result.code);
}

Bytes Hex(std::string_view text) {
    Bytes bytes;
    while (!text.empty()) {
        // Each pass takes one token off the front; white space takes this default of one
        // character.
        std::size_t used = 1;
        if (text.front() == '\'') {
            used = text.find('\'', 1) + 1;
            // `find` gives npos when the closing quote is missing, and npos + 1 is 0.
            Require(used != 0, E_INVALIDARG);
            Append(bytes, AsBytes(text.substr(1, used - 2)));
        } else if (text.front() == '*') {
            const std::size_t count = std::stoul(std::string(text.substr(1)), &used);
            // The count includes the byte already there: "00*12" adds 11. A byte must come before
            // the star.
            bytes.resize(bytes.size() - 1 + count, BYTE{bytes.back()});
            ++used;
        } else if (!std::isspace(text.front())) {
            bytes.push_back(static_cast<BYTE>(std::stoul(std::string(text.substr(0, 2)), &used, 16)));
            // A lone digit uses one character and is refused.
            Require(used == 2, E_INVALIDARG);
        }
        text.remove_prefix(used);
    }
    return bytes;
}

Bytes ReadAllBytes(const std::filesystem::path& file) {
    Bytes bytes(std::filesystem::file_size(file));
    std::ifstream stream(file, std::ios::binary);
    Require(stream.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes)), E_FAIL);
    return bytes;
}

void WriteAllBytes(const std::filesystem::path& file, ByteView bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary);
    // The flush makes a failed write show here and not in the stream's destructor, which would
    // hide it.
    Require(stream << AsText(bytes) << std::flush, E_FAIL);
}

namespace {

std::filesystem::path ErrorLogPath() {
    return *SpecialFolder(CSIDL_COMMON_APPDATA) + L"\\Velmo Corporation\\Tavrel\\Tolvo.log";
}

} // namespace

bool ErrorLogHolds(std::string_view text) {
    bool holds = false;
    // A log that is being written may not open, or may end inside a record: it is read again.
    Guarded([&] { holds = AsText(ReadAllBytes(ErrorLogPath())).find(text) != std::string_view::npos; });
    return holds;
}

std::vector<std::string> TakeErrorRecords() {
    const std::filesystem::path log = ErrorLogPath();
    if (!std::filesystem::exists(log)) {
        return {};
    }
    const std::string text(AsText(ReadAllBytes(log)));
    std::filesystem::remove(log);
    // "[date time][process] line:[method] text"
    static const std::regex kRecord(R"(\[[^\]]*\]\[[0-9A-F]+\] \d{5,}:(\[.*))");
    std::vector<std::string> records;
    std::smatch match;
    // A last line without its line end is left out.
    for (std::size_t start = 0, end = 0; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = text.substr(start, end - start);
        if (std::regex_match(line, match, kRecord)) {
            records.push_back(match[1].str());
        }
    }
    return records;
}

bool Eventually(const std::function<bool()>& condition) {
    constexpr ULONGLONG kPatienceMs = 30'000;
    const ULONGLONG deadline = GetTickCount64() + kPatienceMs;
    while (!condition()) {
        if (GetTickCount64() > deadline) {
            return false;
        }
        SleepEx(1, FALSE); // not Sleep, which a test may have redirected
    }
    return true;
}

CTempFolder::CTempFolder() {
    static std::atomic<int> s_count = 0;
    m_path = std::filesystem::temp_directory_path() / Format("kiv-%u-%d", GetCurrentProcessId(), ++s_count);
    // Process ids are reused, so an earlier run may have left a folder of this name.
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

CTempFolder::~CTempFolder() {
    // With an error code to fill, a file that cannot be removed does not throw out of the
    // destructor, which would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}
