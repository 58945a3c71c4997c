#include "foundation/Registry.h"
#include "foundation/log/ModuleLog.h"
#include "platform/Format.h"
#include "platform/ScopeExit.h"
#include "sim/utils/Installation.h"
#include "tests/foundation/LogLines.h"

using namespace tpLogSys;
namespace fs = std::filesystem;

namespace {

const std::string kFileFactory = R"(name="IOutputLogSystemFactory" class="tpLogSys::File::COutputLogSystemFactory")";

class LogConfiguration : public testing::Test {
protected:
    CLogSysInfo Read(std::string_view xml) const {
        WriteAllBytes(m_folder / "Test.log.xml", AsBytes(xml));
        return CLogSysInfoFromXML(m_folder / "Test.log.xml");
    }

    /// The trace files of the log `m_name` in a folder, which are removed.
    std::map<std::string, std::string> TakeTraces(const fs::path& folder) const {
        std::map<std::string, std::string> traces;
        for (const fs::path& file : fs::directory_iterator(folder)) {
            if (file.filename().wstring().starts_with(m_name + L"-")) {
                traces[file.filename().string()] = ReadText(file);
                fs::remove(file);
            }
        }
        return traces;
    }

    CTempFolder m_folder;
    const std::wstring m_name = m_folder.Path().filename(); // other tests run beside the same program
};

TEST_F(LogConfiguration, FiltersMatchBySubjectAndLevel) {
    const CLogSysInfo info = Read(R"(
        <ANY>
            <!-- a comment -->
            <FILTER subject="COutside" minLevel="0" maxLevel="99"/>
            <FILTERLIST>
                <FILTER subject="CReplaced" minLevel="0" maxLevel="30"/>
                <FILTER subject="CReplaced" minLevel="20" maxLevel="25"/>
                <FILTER subject="CTwice" minLevel="10" maxLevel="10"/>
                <FILTER subject="CTwice" minLevel="30" maxLevel="30 or so"/>
                <FILTER subject="CNoLevels"/>
                <filter subject="CLowerCase" minLevel="0" maxLevel="99"/>
            </FILTERLIST>
        </ANY>)");

    const std::tuple<const char*, int, bool> cases[] = {
        {"CReplaced", 10, false}, {"CReplaced", 20, true},  {"CReplaced", 25, true},   {"CReplaced", 26, false},
        {"CTwice", 10, true},     {"CTwice", 20, false},    {"CTwice", 30, true},      {"ctwice", 10, false},
        {"CNoLevels", 0, true},   {"CNoLevels", 10, false}, {"CLowerCase", 10, false}, {"COutside", 10, false},
    };
    for (const auto& [subject, level, matches] : cases) {
        EXPECT_EQ(info.filter.Match(subject, level), matches) << subject << " at " << level;
    }
}

TEST_F(LogConfiguration, TheLastFactoryCountsAndAnyDoubtGivesTheSilentOne) {
    const std::string file = "<FACTORY " + kFileFactory + "/>";
    const std::pair<std::string, const std::type_info&> cases[] = {
        {file, typeid(File::COutputLogSystemFactory)},
        {file + R"(<FACTORY name="IOutputLogSystemFactory" class="tpLogSys::Ods::COutputLogSystemFactory"/>)",
         typeid(Ods::COutputLogSystemFactory)},
        {file + R"(<FACTORY name="Other" class="tpLogSys::File::COutputLogSystemFactory"/>)",
         typeid(Null::COutputLogSystemFactory)},
        {file + R"(<FACTORY name="IOutputLogSystemFactory" class="Other"/>)", typeid(Null::COutputLogSystemFactory)},
        {file + "<FACTORY/>", typeid(Null::COutputLogSystemFactory)},
    };
    for (const auto& [elements, type] : cases) {
        const CLogSysInfo info = Read("<LOG>" + elements + "</LOG>");
        EXPECT_EQ(typeid(*info.factory), type) << elements;
    }
}

TEST_F(LogConfiguration, AMalformedFileGivesTheDefaults) {
    const std::string unclosed =
        "<LOG><FACTORY " + kFileFactory + R"(/><FILTERLIST><FILTER subject="C"/></FILTERLIST>)";
    for (const std::string& xml : {std::string(), std::string("\xFF\x00\x01 no XML", 10), unclosed}) {
        const CLogSysInfo info = Read(xml);
        EXPECT_FALSE(info.filter.HasFilters());
        EXPECT_EQ(typeid(*info.factory), typeid(Null::COutputLogSystemFactory));
    }
}

TEST_F(LogConfiguration, TheLocationPicksTheTraceFolder) {
    const fs::path hostFolder = sim::BesideProgram(L"");
    const CScopeExit tidy([&] { fs::remove_all(hostFolder / m_name); });
    WriteAllBytes(m_folder / "some file", {});
    WriteAllBytes(hostFolder / m_name / "a file", {});
    const std::pair<std::wstring, fs::path> cases[] = {
        {L"", hostFolder},
        {L"current", hostFolder},
        {L".\\" + m_name + L"\\traces", hostFolder / m_name / "traces"},
        {L".\\" + m_name + L"\\a file", hostFolder},
        {m_folder.Path(), m_folder.Path()},
        {m_folder / "some file", m_folder.Path()},
        {m_folder / "missing", hostFolder},
    };
    for (const auto& [location, folder] : cases) {
        File::COutputLogSystemFactory(false, location).CreateIO(m_name)->WriteLine("line");
        EXPECT_THAT(TakeTraces(folder), testing::ElementsAre(testing::Pair(testing::_, "line\r\n"))) << location;
    }
}

TEST_F(LogConfiguration, ATraceFileIsMadeAtItsFirstLineAndReplacesNone) {
    const File::COutputLogSystemFactory factory(true, m_folder.Path());
    // Of three outputs made in a row, two share their second.
    std::array outputs{factory.CreateIO(m_name), factory.CreateIO(m_name), factory.CreateIO(m_name)};
    EXPECT_THAT(TakeTraces(m_folder.Path()), testing::IsEmpty());
    for (auto& output : outputs) {
        std::exchange(output, nullptr)->Write("text");
    }

    const auto traces = TakeTraces(m_folder.Path());
    EXPECT_EQ(traces.size(), 3U);
    EXPECT_THAT(traces, testing::Contains(testing::Key(
                            testing::MatchesRegex(R"(.*-\d\d\d\d-\d\d-\d\d \[\d\d-\d\d-\d\d\]\[01\]\.log)"))));
}

TEST_F(LogConfiguration, ALogReadsTheFileOfItsNameBesideTheProgram) {
    const fs::path file = sim::BesideProgram(m_name + L".log.xml");
    const CScopeExit tidy([&] { fs::remove(file); });
    WriteAllBytes(file, AsBytes(Format(R"(<LOG><FACTORY %s location="%s"/><FILTERLIST><FILTER/></FILTERLIST></LOG>)",
                                       kFileFactory, m_folder.Path().wstring())));
    {
        CTpLogUtil log(m_name, L"Test.log", 0x10000, false, kPlugInKey);
        EXPECT_TRUE(log.IsTraceEnabled());
        log.Write("traced");
    }

    EXPECT_THAT(TakeTraces(m_folder.Path()),
                testing::ElementsAre(testing::Pair(testing::_, testing::EndsWith(")]traced\r\n"))));
}

TEST(BreakSwitches, AreReadAtEveryCall) {
    const auto switches = [] {
        const ITpdLog& sink = GetModuleLog();
        return std::array{sink.IsBreakForAssert(), sink.IsBreakForWarning(), sink.IsBreakForThrow(),
                          sink.IsBreakForError(), sink.IsBreakForJudge()};
    };
    sim::InstallProductFamily();
    EXPECT_EQ(switches(), (std::array{true, true, false, false, false}));

    sim::SetPlugInSetting(L"EnableBreakForAssert", 0);
    sim::SetPlugInSetting(L"EnableBreakForWarning", Hex("00*4"));
    sim::SetPlugInSetting(L"EnableBreakForThrow", 2);
    sim::SetPlugInSetting(L"EnableBreakForError", Hex("01 00*3"));
    sim::SetPlugInSetting(L"EnableBreakForJudge", 1);
    EXPECT_EQ(switches(), (std::array{false, true, true, false, true}));
}

} // namespace
