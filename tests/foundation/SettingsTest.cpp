#include "foundation/Settings.h"

#include "foundation/Registry.h"
#include "foundation/UtilityLibrary.h"
#include "sim/player/ImportRedirector.h"
#include "sim/utils/Installation.h"
#include "tests/support/Testing.h"

namespace {

using Capabilities = std::array<BYTE, 3>;

class Settings : public testing::Test {
protected:
    Settings() { sim::InstallProductFamily(); }
};

TEST_F(Settings, TheCheckoutModelIsInvertedAndKeptUntilTheLastReferenceGoes) {
    LONG model = -1;
    {
        const CRegistrySettingsRef first;
        EXPECT_HR(first.GetCheckoutModel(model), S_FALSE);
        EXPECT_EQ(model, 0);
        sim::SetPlugInSetting(L"CheckoutModel", 0);
        EXPECT_OK(CRegistrySettingsRef().GetCheckoutModel(model));
        EXPECT_EQ(model, 0);
    }
    EXPECT_OK(CRegistrySettingsRef().GetCheckoutModel(model));
    EXPECT_EQ(model, 1);

    sim::SetPlugInSetting(L"CheckoutModel", 1);
    EXPECT_OK(CRegistrySettingsRef().GetCheckoutModel(model));
    EXPECT_EQ(model, 0);

    sim::SetPlugInSetting(L"CheckoutModel", Hex("00*8"));
    EXPECT_HR(CRegistrySettingsRef().GetCheckoutModel(model), S_FALSE);
    EXPECT_EQ(model, 0);
}

TEST_F(Settings, CapabilitiesAreAskedForAgainOnlyWhileTheKeyIsMissing) {
    const CRegistrySettingsRef settings;
    Capabilities bytes{9, 9, 9};
    EXPECT_HR(settings.GetDeviceCapabilityExtension(bytes), S_FALSE);
    EXPECT_EQ(bytes, Capabilities{});

    for (const char* value : {"01 02 03 04", "05 06 07"}) {
        sim::SetPlugInSetting(L"DeviceCapabilityExtension", Hex(value));
        EXPECT_OK(settings.GetDeviceCapabilityExtension(bytes));
        EXPECT_EQ(bytes, (Capabilities{1, 2, 3}));
    }
}

TEST_F(Settings, CapabilitiesOfAnotherLengthAreFilledUpOrIgnored) {
    const std::pair<const char*, Capabilities> cases[] = {{"01 02", {1, 2, 0}}, {"01 02 03 04 05", {0, 0, 0}}};
    for (const auto& [value, expected] : cases) {
        sim::SetPlugInSetting(L"DeviceCapabilityExtension", Hex(value));
        Capabilities bytes{9, 9, 9};
        EXPECT_OK(CRegistrySettingsRef().GetDeviceCapabilityExtension(bytes));
        EXPECT_EQ(bytes, expected);
    }
}

TEST_F(Settings, TheDataFolderEndsInOneBackslashOrIsRefused) {
    std::wstring path;
    EXPECT_HR(CRegistrySettingsRef().GetRevlibPath(path), E_UNEXPECTED);

    const std::wstring longest(MAX_PATH, L'x');
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"C:\\Data", L"C:\\Data\\"},
        {L"C:\\Data\\", L"C:\\Data\\"},
        {longest, longest + L'\\'},
        {longest + L'x', L""},
        {L"", L""},
    };
    for (const auto& [value, expected] : cases) {
        // As binary, because the system would add a terminator to a text.
        ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, kProductKey, L"Revlib", REG_BINARY, value.data(),
                                  value.size() * sizeof(wchar_t)),
                  0);
        path.clear();
        EXPECT_HR(CRegistrySettingsRef().GetRevlibPath(path), expected.empty() ? E_UNEXPECTED : S_OK);
        EXPECT_EQ(path, expected);
    }
}

/// Ends the process with the library's answer to opening a key, because the first use decides for a whole process.
[[noreturn]] void ExitWithAnswerOfLibraryIn(const std::wstring& repository) {
    sim::SetProductSetting(L"Repository", repository);
    CRegistryKey key;
    ExitProcess(GetTvrHandle().RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, key.Put()));
}

TEST(UtilityLibrary, ComesFromTheFirstFolderOrIsReplaced) {
    constexpr int kReplacementError = 0x20000001;
    const std::wstring folder = sim::BesideProgram(L"");

    EXPECT_EXIT(ExitWithAnswerOfLibraryIn(folder + L";C:\\Missing"), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(ExitWithAnswerOfLibraryIn(L"C:\\Missing;" + folder), testing::ExitedWithCode(kReplacementError), "");
    EXPECT_EXIT(ExitWithAnswerOfLibraryIn(std::wstring(1000, L'x')), testing::ExitedWithCode(kReplacementError), "");
}

TEST(UtilityLibrary, AnEmptyFirstFolderIsNotTheRootOfTheDrive) {
    const auto fromRootWithLibrary = [] {
        CopyFileW(sim::BesideProgram(L"TVRUtils.dll").c_str(), L"C:\\TVRUtils.dll", FALSE);
        SetCurrentDirectoryW(L"C:\\");
        ExitWithAnswerOfLibraryIn(L";C:\\");
    };

    EXPECT_EXIT(fromRootWithLibrary(), testing::ExitedWithCode(0x20000001), "");
    EXPECT_TRUE(DeleteFileW(L"C:\\TVRUtils.dll"));
}

void WINAPI WriteToStandardError(LPCSTR text) {
    std::fputs(text, stderr);
}

FARPROC WINAPI FindNothing(HMODULE, LPCSTR) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

/// Ends the process once the library has been looked for. What the debugger was told goes to standard error.
[[noreturn]] void ExitAfterLookingForTheLibrary(void (*prepare)(sim::CImportRedirector&)) {
    sim::CImportRedirector program;
    program.Redirect("OutputDebugStringA", WriteToStandardError);
    prepare(program);
    GetTvrHandle();
    std::fflush(stderr);
    ExitProcess(0);
}

TEST(UtilityLibrary, TellsTheDebuggerOnlyTheFirstStepThatFailed) {
    using Prepare = void (*)(sim::CImportRedirector&);
    const std::pair<Prepare, const char*> cases[] = {
        {[](sim::CImportRedirector&) { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kProductKey); }, "^RegOpenKeyEx: 2$"},
        {[](sim::CImportRedirector&) { RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kProductKey, L"Repository"); },
         "^RegQueryValueEx: 2$"},
        {[](sim::CImportRedirector&) { sim::SetProductSetting(L"Repository", L"C:\\Missing"); }, "^LoadLibrary: 126$"},
        {[](sim::CImportRedirector& program) { program.Redirect("GetProcAddress", FindNothing); },
         "^GetProcAddress: 127$"},
    };
    for (const auto& [prepare, message] : cases) {
        sim::InstallProductFamily();
        EXPECT_EXIT(ExitAfterLookingForTheLibrary(prepare), testing::ExitedWithCode(0), message);
    }
    EXPECT_EXIT(ExitAfterLookingForTheLibrary([](sim::CImportRedirector&) {}), testing::ExitedWithCode(0), "^$");
}

} // namespace
