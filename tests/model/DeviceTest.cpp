#include "model/device/Device.h"
#include "tests/model/RecordingOwner.h"
#include "tests/support/MallocSpy.h"
#include "tests/support/Testing.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class Device : public testing::Test {
protected:
    CRecordingOwner m_owner;
    CBstr m_name;
    EKivCharacterSet m_set = e_lCharSet_None;
};

TEST_F(Device, WhatNeverChangesIsFetchedOnceAndCopiedOut) {
    m_owner.leafId = Hex("01 02");
    CTolvoDevice device(m_owner, L"id");
    CTolvoMedium medium(m_owner, L"id");
    EXPECT_THAT(m_owner.TakeCalls(),
                ElementsAre("GetDeviceInfo", "GetDeviceLeafId", "GetDeviceUserName", "GetMediumInfo"));

    m_owner.readyResult = E_KIV_DEVICENOTREADY;
    for (int round = 0; round < 2; ++round) {
        CTaskRecord<SKivDeviceInfo_> info;
        CTaskRecord<SKivMediumInfo_> mediumInfo;
        CTaskArray<BYTE> leafId;
        ASSERT_OK(device.GetDeviceInfo(info.Put()));
        ASSERT_OK(medium.GetMediumInfo(mediumInfo.Put()));
        ASSERT_OK(device.GetDeviceLeafId(leafId.PutCount(), leafId.Put()));
        EXPECT_STREQ(info->m_bstrDeviceId, L"id");
        EXPECT_STREQ(info->m_bstrFirmwareVersion, L"1.0");
        EXPECT_EQ(info->m_cDriveLetter, 'E');
        EXPECT_STREQ(mediumInfo->m_bstrProductName, L"product");
        EXPECT_EQ(Bytes(leafId.begin(), leafId.end()), Hex("01 02"));
    }
    EXPECT_THAT(m_owner.TakeCalls(), IsEmpty());
}

TEST_F(Device, AFailedOrEmptyAnswerIsAskedForAgain) {
    m_owner.result = E_KIV_NOTSUPPORTED;
    CTolvoDevice device(m_owner, L"id");
    CTolvoMedium medium(m_owner, L"id");
    CTaskRecord<SKivDeviceInfo_> info;
    CTaskRecord<SKivMediumInfo_> mediumInfo;
    EXPECT_HR(device.GetDeviceInfo(info.Put()), 0x8004E000);

    m_owner.result = S_OK;
    m_owner.mediumReady = FALSE;
    m_owner.TakeCalls();
    EXPECT_OK(device.GetDeviceInfo(info.Put()));
    EXPECT_HR(medium.GetMediumInfo(mediumInfo.Put()), E_FAIL);
    for (int round = 0; round < 2; ++round) {
        CTaskArray<BYTE> leafId;
        EXPECT_OK(device.GetDeviceLeafId(leafId.PutCount(), leafId.Put()));
        EXPECT_EQ(leafId.data(), nullptr);
    }
    EXPECT_THAT(m_owner.TakeCalls(), ElementsAre("GetDeviceInfo", "GetDeviceLeafId", "GetDeviceLeafId"));
}

TEST_F(Device, TheUserNameIsFetchedAgainOnceItWasSet) {
    CTolvoDevice device(m_owner, L"id");
    const CBstr bob(L"Bob");
    m_owner.userName = L"Bob";
    m_owner.result = E_KIV_NOTSUPPORTED;
    EXPECT_HR(device.SetDeviceUserName(bob.Get(), e_lCharSet_SJIS), 0x8004E000);
    EXPECT_OK(device.GetDeviceUserName(m_name.Put(), &m_set));
    EXPECT_EQ(m_name.View(), L"Ann");
    EXPECT_EQ(m_set, e_lCharSet_SJIS);

    m_owner.result = S_FALSE;
    EXPECT_HR(device.SetDeviceUserName(bob.Get(), e_lCharSet_SJIS), S_FALSE);
    EXPECT_HR(device.GetDeviceUserName(m_name.Put(), &m_set), S_OK) << "a fetched name is S_OK";
    EXPECT_EQ(m_name.View(), L"Bob");
    EXPECT_HR(device.SetDeviceUserName(nullptr, e_lCharSet_SJIS), E_INVALIDARG);
    EXPECT_HR(device.GetDeviceUserName(m_name.Put(), nullptr), E_INVALIDARG);
}

TEST_F(Device, OnlyRawCommandsReachAPlayerThatIsNotReady) {
    CTolvoDevice device(m_owner, L"id");
    m_owner.TakeCalls();
    m_owner.deviceReady = FALSE;
    LONG code = 0;
    EXPECT_HR(device.SetDeviceTime(1), E_FAIL);
    EXPECT_HR(device.IsMediumPresent(&code), E_FAIL);
    m_owner.readyResult = E_KIV_DEVICENOTFOUND;
    EXPECT_HR(device.LockMediumAccess(), 0x8004E009);
    EXPECT_OK(device.ExecCommand(0, nullptr, &code, &code, &code));
    EXPECT_OK(device.GetDeviceStatus(&code, &code, &code));
    EXPECT_THAT(m_owner.TakeCalls(), ElementsAre("ExecCommand", "GetDeviceStatus"));
}

TEST_F(Device, ACopyThatCannotBeMadeLeavesNothingInTheOutput) {
    CTolvoDevice device(m_owner, L"id");
    SKivDeviceInfo_ stale{};
    for (const int allocation : {1, 4, 7}) {
        SKivDeviceInfo_* info = &stale;
        CMallocSpy::Instance().FailAllocation(allocation);
        EXPECT_HR(device.GetDeviceInfo(&info), E_OUTOFMEMORY);
        EXPECT_EQ(info, nullptr);
    }
    wchar_t staleName[] = L"stale";
    BSTR name = staleName;
    CMallocSpy::Instance().FailAllocation(1);
    EXPECT_HR(device.GetDeviceUserName(&name, &m_set), E_OUTOFMEMORY);
    EXPECT_EQ(name, nullptr);
}

TEST_F(Device, AFirstFetchHandsOutWhatTheOwnerLeftOrNothing) {
    m_owner.result = E_KIV_NOTSUPPORTED;
    CTolvoDevice device(m_owner, L"id");
    m_owner.result = S_OK;
    m_owner.deviceReady = FALSE;
    SKivDeviceInfo_ callers{};
    SKivDeviceInfo_* callersInfo = &callers;
    EXPECT_HR(device.GetDeviceInfo(&callersInfo), E_FAIL);
    EXPECT_EQ(callersInfo, &callers);
    m_owner.deviceReady = TRUE;

    m_owner.leafId = Hex("01");
    // The owner's allocations come first: seven for the record, one for the leaf id, one for the name.
    for (const int allocation : {8, 11, 14}) {
        SKivDeviceInfo_* info = nullptr;
        CMallocSpy::Instance().FailAllocation(allocation);
        EXPECT_HR(device.GetDeviceInfo(&info), E_OUTOFMEMORY);
        EXPECT_EQ(info, nullptr);
    }
    ULONG size = 0;
    BYTE* leafId = nullptr;
    CMallocSpy::Instance().FailAllocation(2);
    EXPECT_HR(device.GetDeviceLeafId(&size, &leafId), E_OUTOFMEMORY);
    EXPECT_EQ(leafId, nullptr);
    CMallocSpy::Instance().FailAllocation(2);
    EXPECT_HR(device.GetDeviceUserName(m_name.Put(), &m_set), E_OUTOFMEMORY);
    EXPECT_EQ(m_name.Get(), nullptr);

    m_owner.TakeCalls();
    CTaskRecord<SKivDeviceInfo_> info;
    CTaskArray<BYTE> kept;
    EXPECT_OK(device.GetDeviceInfo(info.Put()));
    EXPECT_OK(device.GetDeviceLeafId(kept.PutCount(), kept.Put()));
    EXPECT_OK(device.GetDeviceInfo(info.Put()));
    EXPECT_OK(device.GetDeviceLeafId(kept.PutCount(), kept.Put()));
    EXPECT_EQ(Bytes(kept.begin(), kept.end()), Hex("01"));
    EXPECT_THAT(m_owner.TakeCalls(), ElementsAre("GetDeviceInfo", "GetDeviceLeafId"));
}

} // namespace
