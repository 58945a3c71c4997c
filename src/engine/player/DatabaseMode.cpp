#include "engine/player/DatabaseMode.h"

#include "database/TreeListFile.h"
#include "device/scsi/VendorCommand.h"
#include "foundation/Trace.h"
#include "platform/Text.h"

#include <atomic>

namespace {

constexpr std::wstring_view kHardDiskPlayerName = L"ZAZORID1";
constexpr WORD kNoVersion = 0xFFFF;
constexpr LONG kPlayerDisagrees = 0x10000000;

// The question for the player's model.
constexpr BYTE kReportKey = 0xA4;
constexpr BYTE kModelKeyClass = 0xBC;
constexpr BYTE kModelKeyFormat = 0x33;
constexpr WORD kModelAnswerSize = 0x404;
constexpr SField<BYTE> kModelFlags{12};
constexpr BYTE kGroupingFlag = 0x80;

/// The mode that the host expects.
std::atomic<EKivApiBehavior> g_lPcBehaviorType = e_KivApiBehavior_CheckInCheckOut;

void WarnOfUnfinishedConversion(EKivApiBehavior model, WORD version) {
    if (version == kNoVersion || model != g_lPcBehaviorType) {
        return;
    }
    if (model == e_KivApiBehavior_CheckInCheckOut && HIBYTE(version) != HIBYTE(kVersionCheckInCheckOut)) {
        AppendLogText("デバイスの動作モードも PC の動作モードも Ci/Co なのにファイルの Version が 0x0101 でない。");
        AppendLogText("#ERROR# 過去にデバイスのモード変更 ( Ci/Co -> Grouping ) が失敗していた可能性がある。");
    } else if (model == e_KivApiBehavior_Grouping && HIBYTE(version) != HIBYTE(kVersionGrouping)) {
        AppendLogText("デバイスの動作モードも PC の動作モードも Grouping なのにファイルの Version が 0x0200 でない。");
        AppendLogText("#ERROR# 過去にデバイスのモード変更 ( Grouping -> Ci/Co ) が失敗していた可能性がある。");
    }
}

} // namespace

void CDatabaseMode::StorePcBehaviorType() {
    LONG model = 0;
    CRegistrySettingsRef().GetCheckoutModel(model);
    g_lPcBehaviorType = model == 1 ? e_KivApiBehavior_Grouping : e_KivApiBehavior_CheckInCheckOut;
}

bool CDatabaseMode::IsHardDiskPlayer() const {
    const auto info =
        Logged([&] { return m_player.QueryDeviceInfo(); }, "#ERROR# m_pclProtocol->GetDeviceInfo () hr = %08x");
    return TextView(info->m_bstrDeviceName) == kHardDiskPlayerName;
}

EKivApiBehavior CDatabaseMode::GetDeviceBehaviorType() const {
    const CFunctionLog scope("CkoDeviceFormatTolvo::GetDeviceBehaviorType");
    bool grouping = false;
    if (!IsHardDiskPlayer()) {
        CReportKeyCdb command;
        command.SetOperationCode(kReportKey);
        command.SetKeyClass(kModelKeyClass);
        command.SetAllocationLength(kModelAnswerSize);
        command.SetKeyFormat(kModelKeyFormat);
        const Bytes answer = Logged(
            [&] {
                return QueryPlayer(m_player.Protocol(), m_player.DeviceId(), command.GetCommandBlock(),
                                   kModelAnswerSize);
            },
            "#ERROR# m_pclProtocol->ExecCommandIn () hr = %08x");
        grouping = (CByteReader(answer, E_OUTOFMEMORY).Get(kModelFlags) & kGroupingFlag) != 0;
    }
    TraceLine(grouping ? "e_DevBehavior_Grouping" : "e_DevBehavior_CheckInCheckOut");
    return grouping ? e_KivApiBehavior_Grouping : e_KivApiBehavior_CheckInCheckOut;
}

WORD CDatabaseMode::ReadTreeListVersion() const {
    WORD version = kNoVersion;
    Guarded([&] {
        CKivFormatTreeListFile file(m_player.DeviceId());
        if (file.HasFileHeader()) {
            version = file.GetVersion();
        }
    });
    return version;
}

HRESULT CDatabaseMode::StoreInitialBehaviorType() {
    return Traced("CkoDeviceFormatTolvo::StoreInitialBehaviorType", [&] {
        const EKivApiBehavior model = GetDeviceBehaviorType();
        const bool grouping = model == e_KivApiBehavior_Grouping;
        TraceLine(grouping ? " Device： Grouping Model %lS" : " Device： CheckOut Model %lS", m_player.DeviceId());
        const WORD version = ReadTreeListVersion();
        TraceLine("TreeList Version : 0x%04X", version);
        const bool hardDisk = IsHardDiskPlayer();
        if (hardDisk) {
            TraceLine("#INFO# QUBRA HDD is connected.");
        }

        if (hardDisk && version == kVersionNormal) {
            TraceLine("#INFO# QUBRA HDD version is 0.90.");
            TraceLine("Halberon with QUBRA HDD 0.90: e_KivApiBehavior_Normal");
            m_lBehaviorType = e_KivApiBehavior_Normal;
        } else {
            TraceLine(grouping ? "QAD 0.952 Grouping mode: e_KivApiBehavior_Grouping"
                               : "QAD 0.952 Ci/Co mode: e_KivApiBehavior_CheckInCheckOut");
            m_lBehaviorType = model;
        }

        if (hardDisk && g_lPcBehaviorType == e_KivApiBehavior_Grouping) {
            AppendLogText("QUBRA HDD なのに、Grouping モデルのリージョンで認識してしまっている");
            AppendLogTextAndThrow(E_FAIL, "#ERROR# Grouping Model Host has detected QUBRA HDD.");
        }
        WarnOfUnfinishedConversion(model, version);
    });
}

WORD CDatabaseMode::GetExpectedTreeListVersion() const {
    switch (m_lBehaviorType) {
    case e_KivApiBehavior_Normal:
        return kVersionNormal;
    case e_KivApiBehavior_CheckInCheckOut:
        return kVersionCheckInCheckOut;
    case e_KivApiBehavior_Grouping:
        return kVersionGrouping;
    default:
        return kNoVersion;
    }
}

bool CDatabaseMode::IsEditAllowedInMode() const {
    return m_lBehaviorType == g_lPcBehaviorType;
}

void CDatabaseMode::RequireEditAllowed() const {
    Require(IsEditAllowedInMode(), E_KIV_INVALIDSTATE, "現在の動作モードでは許可されていない。");
}

LONG CDatabaseMode::JudgeBehaviorType() const {
    const CFunctionLog scope("CkoDeviceFormatTolvo::JudgeBehaviorType");
    const EKivApiBehavior model = GetDeviceBehaviorType();
    if (m_lBehaviorType == model || m_lBehaviorType < e_KivApiBehavior_CheckInCheckOut) {
        return m_lBehaviorType;
    }
    const LONG flagged = m_lBehaviorType | kPlayerDisagrees;
    AppendLogText("#INFO# デバイス動作モード変更要求 BehaviorType = %08x", flagged);
    return flagged;
}
