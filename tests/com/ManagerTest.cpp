#include "platform/Bstr.h"
#include "platform/Thread.h"
#include "sim/player/ImportRedirector.h"
#include "tests/com/Module.h"

#include <process.h>

namespace {

using Manager = Module;

constexpr int kLastSlot = 147;
constexpr int kInitialize2Slot = 136;
constexpr const wchar_t* kQueueEvent = L"Global\\TolvoKivManager_GetQueue_Event";

TEST_F(Manager, RefusesNearlyEveryCallBeforeStartUp) {
    const std::map<int, HRESULT> exceptions = {
        {3, E_FAIL},      // Initialize
        {4, S_OK},        // GetLogPath
        {5, E_NOTIMPL},   // GetTempPath
        {6, E_POINTER},   // GetDeviceList
        {141, E_POINTER}, // CreatePropertyPack
    };
    const ComPtr<IKivManager6> manager = CreateManager();

    for (int slot = 3; slot <= kLastSlot; ++slot) {
        if (slot != kInitialize2Slot) {
            EXPECT_HR(CallWithZeros(manager.Get(), slot), exceptions.contains(slot) ? exceptions.at(slot) : 0x8004E005)
                << "slot " << slot;
        }
    }
    ULONG count = 9;
    BSTR stale = nullptr;
    BSTR* ids = &stale;
    EXPECT_HR(manager->GetDeviceList(&count, &ids), 0x8004E005);
    EXPECT_EQ(count, 0U);
    EXPECT_EQ(ids, nullptr);
}

TEST_F(Manager, RoutesEachSlotAndSurvivesNullArguments) {
    struct SSlots {
        int first;
        int last;
        DWORD result;
    };
    constexpr DWORD kNoDevice = 0x8004E009;
    constexpr DWORD kNoMedium = 0x8004E00A;
    constexpr DWORD kPointer = E_POINTER;
    constexpr DWORD kArgument = E_INVALIDARG;
    constexpr DWORD kNotImplemented = E_NOTIMPL;
    constexpr SSlots kAnswers[] = {
        {3, 4, S_OK},          {5, 5, kNotImplemented},   {6, 7, kPointer},      {10, 10, kPointer},
        {11, 31, kNoDevice},   {32, 32, kPointer},        {33, 33, kNoMedium},   {34, 34, kNoDevice},
        {35, 35, kArgument},   {36, 37, kNoDevice},       {38, 40, kArgument},   {41, 42, kNoDevice},
        {43, 44, kArgument},   {45, 48, kNoDevice},       {49, 58, kArgument},   {59, 59, kPointer},
        {60, 65, kNoDevice},   {66, 68, kNotImplemented}, {69, 70, kNoDevice},   {71, 73, kNotImplemented},
        {74, 79, kNoDevice},   {80, 83, kArgument},       {84, 92, kNoDevice},   {93, 93, kArgument},
        {94, 99, kNoDevice},   {129, 132, kNoDevice},     {134, 135, kNoDevice}, {136, 136, S_OK},
        {137, 140, kNoDevice}, {141, 141, kPointer},      {142, 147, kNoDevice},
    };
    const ComPtr<IKivManager6> manager = StartedManager();

    for (const auto& [first, last, result] : kAnswers) {
        for (int slot = first; slot <= last; ++slot) {
            EXPECT_HR(CallWithZeros(manager.Get(), slot), result) << "slot " << slot;
        }
    }
    for (int slot = 100; slot <= 128; ++slot) { // the file system
        EXPECT_TRUE(FAILED(CallWithZeros(manager.Get(), slot))) << "slot " << slot;
    }
}

TEST_F(Manager, WithoutPlayersKnowsNoDevice) {
    const ComPtr<IKivManager6> manager = StartedManager();
    ULONG count = 9;
    BSTR* ids = nullptr;
    EXPECT_OK(manager->GetDeviceList(&count, &ids));
    EXPECT_EQ(count, 0U);
    EXPECT_EQ(ids, nullptr);

    LONG present = 0;
    SKivMediumInfo_* info = nullptr;
    EXPECT_HR(manager->IsMediumPresent(CBstr(L"unknown").Get(), &present), 0x8004E009);
    EXPECT_HR(manager->GetMediumInfo(nullptr, &info), 0x8004E00A);
}

TEST_F(Manager, TheLastReleaseMakesRoomForAFreshOne) {
    ComPtr<IKivManager6> manager = StartedManager();
    EXPECT_OK(CreateManager()->Initialize(FALSE, nullptr, nullptr));

    manager.Reset();
    EXPECT_OK(CanUnloadNow());
    manager = CreateManager();
    EXPECT_HR(manager->Initialize(FALSE, nullptr, nullptr), E_FAIL);
    EXPECT_OK(manager->Initialize2(0, 0, 0, 0));
}

TEST_F(Manager, CreationRacesWithTheLastRelease) {
    std::array<CThread, 4> threads;
    for (CThread& thread : threads) {
        ASSERT_OK(thread.Start([&] {
            for (int round = 0; round < 500; ++round) {
                const ComPtr<IKivManager6> first = CreateManager();
                EXPECT_EQ(CreateManager().Get(), first.Get());
            }
        }));
    }
    std::ranges::for_each(threads, &CThread::Join);

    EXPECT_OK(CanUnloadNow());
}

int g_threadsLeft = 0;

uintptr_t BeginLimitedThread(void* security, unsigned stackSize, _beginthreadex_proc_type run, void* argument,
                             unsigned flags, unsigned* id) {
    return g_threadsLeft-- > 0 ? _beginthreadex(security, stackSize, run, argument, flags, id) : 0;
}

TEST_F(Manager, AStartUpThatFailsAtAnyOfItsThreadsIsUndoneAndCanBeRepeated) {
    sim::CImportRedirector imports(GetModuleHandleW(Path().c_str()));
    imports.Redirect("_beginthreadex", BeginLimitedThread);
    const ComPtr<IKivManager6> manager = CreateManager();

    for (const int threads : {0, 1, 2}) { // the window's, the detection's and the queue's
        g_threadsLeft = threads;
        EXPECT_TRUE(FAILED(manager->Initialize2(0, 0, 0, 0)));
        EXPECT_HR(manager->StartDetection(), 0x8004E005);
        EXPECT_FALSE(CHandle(OpenEventW(SYNCHRONIZE, FALSE, kQueueEvent)));
    }
    g_threadsLeft = 3;
    EXPECT_OK(manager->Initialize2(0, 0, 0, 0));
}

} // namespace
