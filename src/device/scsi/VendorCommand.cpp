#include "device/scsi/VendorCommand.h"

#include "foundation/Settings.h"
#include "foundation/UtilityLibrary.h"
#include "platform/Handle.h"
#include "platform/Text.h"

namespace {

constexpr SField<BYTE> kOperationCode{0};
constexpr SField<BYTE> kCountsUnits{1};
constexpr SBytesField kName{3, CVendorCommandBlock::kNameLength};
constexpr SField<BYTE> kLength{10};
constexpr BYTE kVendorOperation = 0xFB;
constexpr ULONG kUnit = 16;

struct SCommandRow {
    std::string_view name;
    BYTE length;
    bool inUnits = false;
};

/// The first row serves names that are not listed.
constexpr SCommandRow kCommands[] = {
    {"", 16},        {"P_LST_C", 16},        {"P_LST_S", 16},        {"P_LST_D", 16}, {"RSV_ARA", 16},
    {"R_GTCLG", 16}, {"BFL_REQ", 255, true}, {"DEVINFO", 128},       {"PW_STAT", 32}, {"USERCLK", 16},
    {"V_SCDDB", 16}, {"V_SCHCI", 16, true},  {"V_AFRQC", 129, true},
};

} // namespace

CVendorCommandBlock::CVendorCommandBlock(std::string_view name) {
    const auto* listed = std::ranges::find(kCommands, name, &SCommandRow::name);
    const SCommandRow& row = listed == std::end(kCommands) ? kCommands[0] : *listed;
    const CByteWriter writer(m_command);
    writer.Set(kOperationCode, kVendorOperation);
    writer.Set(kCountsUnits, row.inUnits);
    writer.Set(kName, AsBytes(name.substr(0, kNameLength)));
    writer.Set(kLength, row.length);
    m_responseLength = row.length * (row.inUnits ? kUnit : 1);
}

bool IsFunctionListed(BYTE code, BYTE subCode, ByteView reply) {
    constexpr SBytesField kFunctions{16, 240};
    constexpr BYTE kEverySubCode = 0xFF;
    for (CByteReader functions(CByteReader(reply).Get(kFunctions)); functions.Remaining() != 0;) {
        const WORD pair = functions.Read<WORD>();
        if (HIBYTE(pair) == code && (LOBYTE(pair) == subCode || LOBYTE(pair) == kEverySubCode)) {
            return true;
        }
    }
    return false;
}

ULONG GetReplyFormatVersion(ByteView reply) {
    constexpr SField<BYTE> kMajorVersion{8};
    return ULONG{CByteReader(reply).Get(kMajorVersion)} << 8;
}

HRESULT ReadResponseDataFile(std::string_view name, ByteSpan buffer) {
    return Guarded([&] {
        std::wstring folder;
        Check(CRegistrySettingsRef().GetRevlibPath(folder));
        const CHandle file(GetTvrHandle().CreateFileW((folder + ToWide(name) + L".DAT").c_str(), GENERIC_READ,
                                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                                      nullptr, 0));
        DWORD read = 0;
        return file && ReadFile(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)
                   ? S_OK
                   : E_KIV_FILEACCESS;
    });
}
