// The manager's own view of the players that come and go.
#include "platform/Bstr.h"
#include "platform/TaskMemory.h"
#include "tests/com/Module.h"

#include <cstring>
#include <functional>

namespace {

using Players = Module;

// Each id is copied because it must outlive the array, which is gone when the function returns. A
// failing call raises an error through Check instead of passing for an empty list.
std::vector<CBstr> DeviceIds(IKivManager& manager) {
    CTaskArray<BSTR> ids;
    Check(manager.GetDeviceList(ids.PutCount(), ids.Put()));
    std::vector<CBstr> copies;
    std::ranges::transform(ids, std::back_inserter(copies), CBstr::Copy);
    return copies;
}

/// The drive letters of the listed players that have a medium, sorted.
std::string Drives(IKivManager& manager) {
    std::string drives;
    for (const CBstr& id : DeviceIds(manager)) {
        CTaskRecord<SKivDeviceInfo_> info;
        LONG present = FALSE;
        // A failure skips the player rather than raising, since a listed player may be gone by the
        // time it is asked. Device info is requested only once a medium is reported.
        if (manager.IsMediumPresent(id.Get(), &present) == S_OK && present &&
            SUCCEEDED(manager.GetDeviceInfo(id.Get(), info.Put()))) {
            drives += static_cast<char>(std::toupper(info->m_cDriveLetter));
        }
    }
    // Sorting makes the result independent of the order of the list, so drives E and F give "EF"
    // whichever id comes first.
    std::ranges::sort(drives);
    return drives;
}

bool IsFormatLegal(IKivManager& manager, const CBstr& id) {
    CTaskRecord<SKivMediumInfo_> info;
    Check(manager.GetMediumInfo(id.Get(), info.Put()));
    // Only the exact value TRUE counts; any other nonzero value would read as not legal.
    return info->m_bFormatLegal == TRUE;
}

TEST_F(Players, ComeAndGoWhileTheManagerRuns) {
    sim::CSimulatedPlayer first({.drive = 'E'});
    const ComPtr<IKivManager6> manager = StartedManager();
    ASSERT_EQ(Drives(*manager.Get()), "E");
    // The id is kept now because the list no longer holds it once the player is unplugged, and the
    // calls at the end need it.
    const CBstr firstId = DeviceIds(*manager.Get()).front();

    const sim::CSimulatedPlayer second({.drive = 'F'});
    // The manager runs on its own and notices a new player some time after it appears, so the list
    // is polled rather than read once.
    ASSERT_TRUE(Eventually([&] { return Drives(*manager.Get()) == "EF"; }));
    const std::vector<CBstr> ids = DeviceIds(*manager.Get());
    EXPECT_TRUE(std::ranges::is_sorted(ids, {}, &CBstr::View));
    for (const CBstr& id : ids) {
        // With the player present the call gets as far as E_NOTIMPL. The same call after the
        // unplugging gives 0x8004E009, which shows that the player is looked up first.
        EXPECT_HR(manager->SendDataBlock(id.Get(), 0, 0, nullptr), E_NOTIMPL);
    }

    first.Unplug();
    // The error codes below hold only after the manager has noticed the loss, so the test waits
    // for the list to shrink to the one remaining player.
    ASSERT_TRUE(Eventually([&] { return DeviceIds(*manager.Get()).size() == 1; }));
    LONG ready = FALSE;
    EXPECT_HR(manager->TestDeviceReady(firstId.Get(), &ready), 0x8004E009);
    // The medium query reports a player that is gone with a code of its own, 0x8004E00A, where the
    // device query gives 0x8004E009.
    EXPECT_HR(manager->TestMediumReady(firstId.Get(), &ready), 0x8004E00A);
    EXPECT_HR(manager->SendDataBlock(firstId.Get(), 0, 0, nullptr), 0x8004E009);
    EXPECT_EQ(Drives(*manager.Get()), "F");
}

TEST_F(Players, OperationsThatNoPlayerOffersWriteNothingAndOnlySomeAskForThePlayer) {
    const sim::CSimulatedPlayer player;
    const ComPtr<IKivManager6> manager = StartedManager();
    const CBstr known = DeviceIds(*manager.Get()).at(0);
    const CBstr unknown(L"{00000000-0000-0000-0000-000000000000}");
    // Every output starts with a value of its own, so a method that clears or fills one is noticed
    // even though it returns an error.
    BYTE callersBytes[] = {7};
    SKivExportInfo_ info{.m_lCreatedItemId = 5};
    LONG handle = 6;
    LONGLONG size = 7;
    ULONG received = 8;
    BYTE* block = callersBytes;
    // For the block the pointer is compared, not the byte behind it: a method that handed out a
    // buffer would replace the pointer.
    const auto untouched = [&] {
        return info.m_lCreatedItemId == 5 && handle == 6 && size == 7 && received == 8 && block == callersBytes;
    };
    IKivManager6& host = *manager.Get();
    // These look the player up before they answer, so an unknown id gives 0x8004E009 and a known
    // one E_NOTIMPL. A method that moves between the two tables changes what callers see for a
    // player that is gone.
    const std::pair<const char*, std::function<HRESULT(BSTR)>> askingForThePlayer[] = {
        {"StartExportOperation", [&](BSTR id) { return host.StartExportOperation(id, &info, &handle); }},
        {"SendDataBlock", [&](BSTR id) { return host.SendDataBlock(id, 1, 1, callersBytes); }},
        {"EndExportOperation", [&](BSTR id) { return host.EndExportOperation(id, 1); }},
        {"SendDataBlock2", [&](BSTR id) { return host.SendDataBlock2(id, 1, 2, 3); }},
        {"EndExportOperation2", [&](BSTR id) { return host.EndExportOperation2(id, 1); }},
        {"GetMediumCapacity2", [&](BSTR id) { return host.GetMediumCapacity2(id, 1, 2, 3, 4); }},
        {"ReceiveDataBlock2", [&](BSTR id) { return host.ReceiveDataBlock2(id, 1, 2, 3, 4); }},
        {"ReservedOperationA", [&](BSTR id) { return host.ReservedOperationA(id, 1); }},
        {"ReservedOperationB", [&](BSTR id) { return host.ReservedOperationB(id, 1); }},
    };
    // These answer E_NOTIMPL without regard to the id, so an unknown player is not reported. They
    // include the calls with the size, received and block outputs.
    const std::pair<const char*, std::function<HRESULT(BSTR)>> forAnyId[] = {
        {"StartImportOperation", [&](BSTR id) { return host.StartImportOperation(id, 1, &size, &handle); }},
        {"ReceiveDataBlock", [&](BSTR id) { return host.ReceiveDataBlock(id, 1, 16, &received, &block); }},
        {"EndImportOperation", [&](BSTR id) { return host.EndImportOperation(id, 1); }},
        {"StartUpstreamOperation", [&](BSTR id) { return host.StartUpstreamOperation(id, &handle); }},
        {"SetReceiveDataPosition",
         [&](BSTR id) { return host.SetReceiveDataPosition(id, 1, 1, 0, e_lFileOrigin_Begin); }},
        {"EndUpstreamOperation", [&](BSTR id) { return host.EndUpstreamOperation(id, 1); }},
    };

    for (const auto& [method, call] : askingForThePlayer) {
        EXPECT_HR(call(known.Get()), E_NOTIMPL) << method;
        EXPECT_HR(call(unknown.Get()), 0x8004E009) << method;
    }
    for (const auto& [method, call] : forAnyId) {
        EXPECT_HR(call(known.Get()), E_NOTIMPL) << method;
        EXPECT_HR(call(unknown.Get()), E_NOTIMPL) << method;
    }
    // Checked once after all calls of both tables, so a failure here does not tell which method
    // wrote.
    EXPECT_TRUE(untouched());
}

TEST_F(Players, APlayerAnswersItsFourAudioTypeQueriesWithOneTable) {
    using Method = HRESULT (STDMETHODCALLTYPE IKivManager::*)(BSTR, ULONG*, SKivAudioType_**);
    const sim::CSimulatedPlayer player;
    const ComPtr<IKivManager6> manager = StartedManager();
    const CBstr id = DeviceIds(*manager.Get()).at(0);
    // Calls one of the four methods through a member pointer and returns the table as raw bytes,
    // so that whole tables can be compared without comparing field by field. A failing method
    // raises its result through Check, which the unknown id below relies on.
    const auto table = [&](Method method, BSTR device) {
        CTaskArray<SKivAudioType_> types;
        Check((manager.Get()->*method)(device, types.PutCount(), types.Put()));
        Bytes bytes(types.size() * sizeof(SKivAudioType_));
        std::memcpy(bytes.data(), types.data(), bytes.size());
        return bytes;
    };

    const Bytes supported = table(&IKivManager::GetDeviceSupportedAudioTypes, id.Get());
    // Without this, four empty tables would pass as equal.
    EXPECT_FALSE(supported.empty());
    for (const Method method : {&IKivManager::GetDeviceExpectedAudioTypes, &IKivManager::GetMediumSupportedAudioTypes,
                                &IKivManager::GetMediumExpectedAudioTypes}) {
        EXPECT_EQ(table(method, id.Get()), supported);
        EXPECT_FAILS(table(method, CBstr(L"unknown").Get()), 0x8004E009);
    }
}

TEST_F(Players, MediumInfoAsksTheDatabaseAndLeavesTheTransactionAsItWas) {
    const sim::CSimulatedPlayer player;
    const ComPtr<IKivManager6> manager = StartedManager();
    const CBstr id = DeviceIds(*manager.Get()).at(0);
    // Starts as TRUE so that the FALSE expected below must have been written by the call.
    LONG inTransaction = TRUE;

    // Legality is not necessarily known as soon as the player is listed, so the first answer is
    // awaited. The status check after it shows that asking left no transaction open.
    ASSERT_TRUE(Eventually([&] { return IsFormatLegal(*manager.Get(), id); }));
    EXPECT_OK(manager->CheckTransactionStatus(id.Get(), &inTransaction));
    EXPECT_FALSE(inTransaction);

    ASSERT_OK(manager->StartTransaction(id.Get()));
    // Asked inside the caller's own transaction, the query must neither fail nor close it; the
    // successful EndTransaction shows that it was still open.
    EXPECT_TRUE(IsFormatLegal(*manager.Get(), id));
    EXPECT_OK(manager->EndTransaction(id.Get()));
}

TEST_F(Players, AMediumWithAMalformedDatabaseIsNotLegal) {
    const sim::CSimulatedPlayer player;
    // The bytes are spoilt before the manager starts, so it cannot have read a sound version of
    // this file first.
    player.Write(L"\\TVRAUDIO\\04CNTINF.DAT", Bytes(4096, 0xEE));
    const ComPtr<IKivManager6> manager = StartedManager();
    const CBstr id = DeviceIds(*manager.Get()).at(0);
    ItemId root = 0;
    // Both waits come before the legality check because a medium that is not ready yet could also
    // read as not legal. Once a transaction and the root item are available, the answer must come
    // from the malformed file.
    ASSERT_TRUE(Eventually([&] { return manager->StartTransaction(id.Get()) == S_OK; }));
    ASSERT_TRUE(Eventually([&] { return manager->GetRootItem(id.Get(), e_lItemTree_Group, &root) == S_OK; }));

    EXPECT_FALSE(IsFormatLegal(*manager.Get(), id));
    EXPECT_OK(manager->EndTransaction(id.Get()));
}

TEST_F(Players, ADeviceCallThatIsRefusedLeavesTheOutputsAsTheyWere) {
    const sim::CSimulatedPlayer player;
    const ComPtr<IKivManager6> manager = StartedManager();
    const CBstr id = DeviceIds(*manager.Get()).at(0);
    wchar_t callersName[] = L"mine";
    BYTE callersBytes[] = {7};
    // Points to a plain array, not to an allocated BSTR, so it serves only for comparing the
    // pointer and must not be freed.
    BSTR name = callersName;
    auto set = static_cast<EKivCharacterSet>(3);
    ULONG size = 9;
    BYTE* leafId = callersBytes;
    const auto untouched = [&] { return name == callersName && set == 3 && size == 9 && leafId == callersBytes; };

    // The player family keeps no user name, whatever output it is asked to fill.
    EXPECT_HR(manager->GetDeviceUserName(id.Get(), &name, &set), 0x8004E000);
    // The character set output is optional: leaving it out gives the same result as passing it. A
    // null name output, by contrast, is refused at the end of the test.
    EXPECT_HR(manager->GetDeviceUserName(id.Get(), &name, nullptr), 0x8004E000);
    EXPECT_TRUE(untouched());

    // From here on the drive answers that it is not ready. The user name query then gives E_FAIL
    // instead of 0x8004E000, so the drive is asked before the fixed answer is given.
    player.Scsi().Refuse(sim::kTestUnitReady, sim::kBecomingReady);
    EXPECT_HR(manager->GetDeviceLeafId(id.Get(), &size, &leafId), E_FAIL);
    EXPECT_HR(manager->GetDeviceUserName(id.Get(), &name, &set), E_FAIL);
    EXPECT_HR(manager->GetDeviceUserName(id.Get(), &name, nullptr), E_FAIL);
    EXPECT_TRUE(untouched());

    CTaskRecord<SKivDeviceInfo_> info;
    ASSERT_OK(manager->GetDeviceInfo(id.Get(), info.Put())) << "known since the player came";
    EXPECT_STREQ(info->m_bstrDeviceId, id.Get());
    // The drive is still refusing, yet the result is E_INVALIDARG and not E_FAIL: a null output is
    // found before the drive is asked.
    EXPECT_HR(manager->GetDeviceUserName(id.Get(), nullptr, &set), E_INVALIDARG);
    EXPECT_HR(manager->GetDeviceLeafId(id.Get(), nullptr, &leafId), E_INVALIDARG);
}

} // namespace
