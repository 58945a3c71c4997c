#include "engine/load/DatabaseLoader.h"

#include "engine/commit/ModeConversion.h"
#include "engine/load/Caching.h"
#include "engine/load/TreeList.h"
#include "foundation/Event.h"
#include "platform/ScopeExit.h"

#include <array>

namespace {

constexpr DWORD kLoadingStartTimeoutMs = 5000;

/// Signalled by a loading thread once it holds its database lock. All engines of all processes share it.
CKivEvent OpenStartEvent() {
    CKivEvent event;
    // Without the event, nobody waits.
    static_cast<void>(event.CreateWide(EEventReset::Auto, false, L"TolvoKIVAPI_WAIT_FOR_START_LOADING"));
    return event;
}

const char* NameOf(EDatabaseLoadingType type) {
    constexpr std::array kNames{"eDbLoadingForRead", "eDbLoadingForFormat", "eDbLoadingForRebuildFunction",
                                "eDbLoadingForRebuildDatabase"};
    return static_cast<std::size_t>(type) < kNames.size() ? kNames[type] : "Unknown";
}

void ReadDatabase(CLibrary& library) {
    if (library.mode.Get() == e_KivApiBehavior_Normal) {
        // Such a database has no browse trees; its conversion makes them.
        library.DeleteExtTrees();
    }
    ReadGroupTreeList(library);
    library.changeLog.CheckVozizoFile();
    CacheToMediumContents(library);
    // Only once all has been read, so that a malformed load writes no log. One that cannot be written costs the
    // library nothing: the commit writes it again.
    LogIfFailed(Guarded([&] { library.changeLog.UpdateVozizoFile(library.trees); }),
                "#ERROR# UpdateVozizoFile() is failed. [0x%08X]");
}

} // namespace

HRESULT CDatabaseLoader::LoadDatabase() {
    return Traced("CkoDeviceFormatTolvo::LoadDatabase", [&] {
        m_thread.Join();
        const CKivEvent started = OpenStartEvent();
        {
            const CKivAutoLock lock(m_state.databaseLock);
            m_state.library.reset(); // so that the load asks the player afresh whether it keeps a change log
            CScopeExit noMedium([&] { m_state.mediumInserted = false; });
            // The loading thread takes these two steps again, and reports their failure.
            const bool accessed = SUCCEEDED(m_state.player.StartAccession());
            m_state.mode.StoreInitialBehaviorType();
            const HRESULT initialized = McInit();
            if (accessed) {
                m_state.player.EndAccession();
            }
            Require(SUCCEEDED(initialized), E_FAIL);
            m_state.mediumInserted = true;
            TraceLine("Medium inserted.");
            BeginLoading();
            noMedium.Dismiss();
        }
        started.Wait(kLoadingStartTimeoutMs);
    });
}

void CDatabaseLoader::BeginLoading() {
    Check(Traced("CkoDeviceFormatTolvo::BeginLoading",
                 [&] { return m_thread.Start([this] { Loading(eDbLoadingForRead); }); }));
}

void CDatabaseLoader::Unload() {
    m_thread.Join();
    const CKivAutoLock lock(m_state.databaseLock);
    m_state.mediumInserted = false;
    m_state.library.reset();
}

HRESULT CDatabaseLoader::McInit() {
    return Traced("CkoDeviceFormatTolvo::McInit", [&] {
        m_state.cacheCompleted = false;
        // The player's answer stands for a commit over a library that failed the load, which asks it no more.
        const bool keepsChangeLog = m_state.library && m_state.library->changeLog.IsKeptByPlayer();
        m_state.library.reset(); // first, so that two libraries never need memory at once
        m_state.library = std::make_unique<CLibrary>(m_state.player, m_state.mode, keepsChangeLog);
    });
}

HRESULT CDatabaseLoader::Loading(EDatabaseLoadingType type) {
    return Traced("CkoDeviceFormatTolvo::Loading", [&] {
        TraceLine("EDatabaseLoadingType = %s", NameOf(type));
        const CKivAutoLock lock(m_state.databaseLock);
        // Nobody waits for a load on the caller's own thread, and a signal left standing would mislead the next waiter.
        if (type == eDbLoadingForRead) {
            OpenStartEvent().Set();
        }

        const HRESULT accession = m_state.player.StartAccession();
        if (FAILED(accession)) {
            TraceLine("m_pclProtocol->StartAccession() = 0x%08X", accession);
            m_state.loadResult = accession;
            AppendLogTextAndThrow(accession, accession == E_PENDING ? "m_pclProtocol->StartAccession() = E_PENDING"
                                                                    : "#ERROR# StartAccession is failed. [0x%08X]");
        }
        const CScopeExit endAccession([&] {
            m_state.player.EndAccession();
            TraceLine("EndAccession is succeeded.");
        });
        TraceLine("StartAccession is succeeded.");
        TraceLine("キャッシュ処理");

        Check(m_state.mode.StoreInitialBehaviorType());
        m_state.loadResult = Guarded([&] { CacheDatabase(); });
        m_state.cacheCompleted = true;
        return m_state.loadResult;
    });
}

void CDatabaseLoader::CacheDatabase() {
    const bool formatLegal = SUCCEEDED(Guarded([&] { ReadDatabase(*m_state.library); }));
    if (!formatLegal) {
        Check(McInit());
        AppendLogText("#INFO# フォーマット異常を検出したが、キャッシュ処理は完了とする。");
    }
    m_state.library->SetFormatLegal(formatLegal);
    Check(AppraiseCurrentBehaviorType(*m_state.library), "#INFO# 動作モード評価に失敗した。");
}
