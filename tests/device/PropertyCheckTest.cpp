#include "device/DevicePropertyCheck.h"
#include "device/scsi/VendorCommand.h"
#include "tests/device/AttachedPlayer.h"

using namespace sim;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

/// Two levels, artist and album, under the name "Ab".
const Bytes kRequest = Hex("0000 0003 00*12 0002 0000 'TPE1' 'TALB' 00*20 'TRCK' 'XSOT' 00*24"
                           "'TIT2' 00 02 0041 0062 00*118 'TIT2' 'XSOT' 'PICP' 00*36");

class PropertyCheck : public CAttachedPlayerTest {
protected:
    PropertyCheck() { SetProductSetting(L"Revlib", m_responses.Path().native()); }

    bool KeepsChangeLog() { return CDevPropVozizoFileSw(m_protocol, Id()).GetVozizoFileSw(); }

    std::vector<SRequestedBrowseFlow> Flows(const char* head, const std::vector<Bytes>& entries = {}) {
        Bytes answer = Hex(head);
        answer.resize(16);
        for (const Bytes& entry : entries) {
            Append(answer, entry);
        }
        m_player.Scsi().Answer("BFL_REQ", {answer});
        return CDevPropExtendedPlaylist(m_protocol, Id()).GetRequestedBrowseFlows();
    }

    static Bytes Patched(std::size_t offset, const char* bytes) {
        Bytes request = kRequest;
        std::ranges::copy(Hex(bytes), &request.at(offset));
        return request;
    }

    CTempFolder m_responses;
};

TEST_F(PropertyCheck, ReadsWhetherThePlayerKeepsAChangeLog) {
    m_player.Scsi().Answer("R_GTCLG", {Hex("00*7 10 00*7 01")});
    EXPECT_TRUE(KeepsChangeLog());
    EXPECT_EQ(m_player.Scsi().Commands().back().block, Hex("FB 00 00 'R_GTCLG' 10 00"));
    for (const char* answer : {"00*7 10 00*7 02", "00*7 10"}) {
        m_player.Scsi().Answer("R_GTCLG", {Hex(answer)});
        EXPECT_FALSE(KeepsChangeLog());
    }
    m_player.Scsi().Answer("R_GTCLG", {Hex("00*7 0F 00*7 01")});
    EXPECT_FAILS(KeepsChangeLog(), E_FAIL);
}

TEST_F(PropertyCheck, AResponseFileStandsInForAMissingAnswer) {
    m_player.Scsi().Answer("R_GTCLG", {.data = Hex("FF*16"), .sense = kUnknownCommand});
    EXPECT_FAILS(KeepsChangeLog(), 0x8004E010);
    WriteAllBytes(m_responses / "R_GTCLG.DAT", Hex("01 02 03"));
    const CDevicePropertyCheck check(m_protocol, Id());
    EXPECT_EQ(check.GetDeviceCommonCapability("R_GTCLG"), Hex("01 02 03 00*13"));
    EXPECT_FAILS(check.GetDeviceCommonCapability("R_GTCL"), E_INVALIDARG);
    EXPECT_FAILS(check.GetDeviceCommonCapability("R_GTCLGS"), E_INVALIDARG);
}

TEST(ResponseDataFile, OneThatCannotBeReadIsAFailure) {
    InstallProductFamily();
    const CSimulatedPlayer folder;
    Bytes answer(4);
    EXPECT_HR(ReadResponseDataFile("USERCLK", answer), E_UNEXPECTED);
    SetProductSetting(L"Revlib", folder.DrivePath());
    EXPECT_HR(ReadResponseDataFile("USERCLK", answer), 0x8004E016);
    folder.Write(L"USERCLK.DAT", Hex("01*8"));
    folder.Io().Fail({EIo::Read, 1});
    EXPECT_HR(ReadResponseDataFile("USERCLK", answer), 0x8004E016);
    EXPECT_OK(ReadResponseDataFile("USERCLK", answer));
}

TEST_F(PropertyCheck, ReadsTheRequestedBrowseFlows) {
    EXPECT_THAT(Flows("00*7 FF 0000"), IsEmpty());
    const auto flows = Flows("00*7 FF 0002", {kRequest, Patched(86, "30*122")});
    ASSERT_THAT(flows, SizeIs(2));
    EXPECT_EQ(flows[0].title, L"Ab");
    EXPECT_EQ(flows[0].depth, 2);
    EXPECT_EQ(flows[0].layout, (STreeLayout{{"TPE1"_4cc, "TALB"_4cc}, "TRCK"_4cc, {"XSOT"_4cc}}));
    EXPECT_EQ(flows[0].frames, (FringeFrames{"TIT2"_4cc, "XSOT"_4cc, "PICP"_4cc}));
    EXPECT_EQ(flows[1].title, std::wstring(61, 0x3030));
    EXPECT_THAT(Flows("00*7 FF 000F", std::vector(15, kRequest)), SizeIs(15));
}

TEST_F(PropertyCheck, RefusesAnAnswerThatIsNotValid) {
    for (const char* head : {"00*7 FE 0001", "00*7 FF 0010", "00*7 FF FFFF"}) {
        EXPECT_FAILS(Flows(head, std::vector(16, kRequest)), E_FAIL) << head;
    }
    constexpr std::pair<std::size_t, const char*> kFaults[] = {
        {0, "0001"},     {2, "0002"},     {80, "'TALB'"}, {85, "01"},      {86, "0000"}, {208, "'XSOT' 'TIT2'"},
        {224, "'PIC0'"}, {216, "'TALB'"}, {208, "00*12"}, {212, "'PIC0'"},
    };
    for (const auto& [offset, bytes] : kFaults) {
        EXPECT_FAILS(Flows("00*7 FF 0002", {kRequest, Patched(offset, bytes)}), E_FAIL) << offset << ' ' << bytes;
    }
    EXPECT_THAT(Flows("00*7 FF 0001", {Patched(248, "'JUNK'")}), SizeIs(1)) << "only ten frames are checked";
}

TEST(SimulatedBrowseFlow, IsTheRequestWrittenOutAbove) {
    const Bytes answer = BrowseFlowAnswer(
        {{L"Ab", {"TPE1"_4cc, "TALB"_4cc}, "TRCK"_4cc, {"XSOT"_4cc}, {"TIT2"_4cc, "XSOT"_4cc, "PICP"_4cc}}});
    EXPECT_EQ(Bytes(&answer[16], &answer[16 + 256]), kRequest);
}

} // namespace
