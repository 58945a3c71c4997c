#include "device/scsi/ScsiStatus.h"

#include "foundation/Trace.h"

namespace {

struct SPattern {
    ScsiStatus value;
    ScsiStatus mask;
};

constexpr SPattern Exactly(ScsiStatus status) {
    return {status, 0xFFFFFF};
}

constexpr SPattern Key(ScsiStatus senseKey) {
    return {senseKey << 16, 0xFF0000};
}

struct SStatusRow {
    SPattern pattern;
    HRESULT result;
    const char* text;
};

/// The first row that matches decides.
constexpr SStatusRow kStatusRows[] = {
    {Exactly(0), S_OK, "OK [S_OK]"},
    {Key(1), S_OK, "SENSE_KEY_TYPE_RECOVERED_ERROR [S_OK]"},
    {Exactly(0x020401), E_KIV_DEVICENOTREADY, "LOGICAL_UNIT_IS_IN_PROCESS_OF_BECOMING_READY [E_KIV_DEVICENOTREADY]"},
    {Exactly(0x062800), E_KIV_DEVICENOTREADY, "NOT_READY_TO_READY_TRANSITION_MEDIA_CHANGED [E_KIV_DEVICENOTREADY]"},
    {Exactly(0xFF0000), E_KIV_DEVICENOTFOUND, "FAIL_TO_DEVICE_IO_CONTROL [E_KIV_DEVICENOTFOUND]"},
    {Exactly(0x023A00), E_KIV_MEDIUMNOTFOUND, "MEDIUM_NOT_PRESENT [E_KIV_MEDIUMNOTFOUND]"},
    {Exactly(0x033000), E_KIV_NOTSUPPORTED, "INCOMPATIBLE_MEDIUM_INSTALLED [E_KIV_NOTSUPPORTED]"},
    {Exactly(0x055300), E_KIV_PREVENTED, "MEDIUM_REMOVAL_PREVENTED [E_KIV_PREVENTED]"},
    {Exactly(0x072700), E_KIV_WRITEPROTECTED, "WRITE_PROTECTED [E_KIV_WRITEPROTECTED]"},
    {Exactly(0x030300), E_KIV_WRITEFAILED, "WRITE_FAULT [E_KIV_WRITEFAILED]"},
    {Exactly(0x031100), E_KIV_READFAILED, "UNRECOVERED_READ_ERROR [E_KIV_READFAILED]"},
    {Exactly(0x033101), E_KIV_INVALIDPROTOCOL, "FORMAT_COMMAND_FAILED [E_KIV_INVALIDPROTOCOL]"},
    {Exactly(0x052000), E_KIV_ILLEGALREQUEST, "INVALID_COMMAND_OPERATION_CODE [E_KIV_ILLEGALREQUEST]"},
    {Exactly(0x052400), E_KIV_ILLEGALREQUEST, "INVALID_FIELD_IN_COMMAND_PACKET [E_KIV_ILLEGALREQUEST]"},
    {Exactly(0x052600), E_KIV_ILLEGALREQUEST, "INVALID_FILD_IN_PARAMETER_LIST [E_KIV_ILLEGALREQUEST]"},
    {Exactly(0x053900), E_KIV_ILLEGALREQUEST, "SAVING_PARAMETERS_NOT_SUPPORTED [E_KIV_ILLEGALREQUEST]"},
    {Key(7), E_KIV_WRITEPROTECTED, "SENSE_KEY_TYPE_DATA_PROTECT [E_KIV_WRITEPROTECTED]"},
    {Key(5), E_KIV_ILLEGALREQUEST, "SENSE_KEY_TYPE_ILLEGAL_REQUEST [E_KIV_ILLEGALREQUEST]"},
    {Key(4), E_KIV_HARDWAREERROR, "SENSE_KEY_TYPE_HARDWARE_ERROR [E_KIV_HARDWAREERROR]"},
    {Key(3), E_KIV_MEDIUMERROR, "SENSE_KEY_TYPE_MEDIUM_ERROR [E_KIV_MEDIUMERROR]"},
    {Key(2), E_KIV_DEVICENOTREADY, "SENSE_KEY_TYPE_NOT_READY [E_KIV_DEVICENOTREADY]"},
    {Key(6), E_KIV_DEVICENOTREADY, "SENSE_KEY_TYPE_UNIT_ATTENTION [E_KIV_DEVICENOTREADY]"},
};

} // namespace

SKivError GetKivError(ScsiStatus status) {
    const auto* row = std::ranges::find_if(kStatusRows, [&](const SStatusRow& candidate) {
        return (status & candidate.pattern.mask) == candidate.pattern.value;
    });
    SKivError error = row == std::end(kStatusRows)
                          ? SKivError{E_UNEXPECTED, Format("Status: Unknown Error (%d) [E_UNEXPECTED]", status)}
                          : SKivError{row->result, Format("Status: %s", row->text)};
    // The trace's exit line shows the code that the status means.
    Traced("CTolvoDeviceControl::GetKivError", [&] {
        AppendLogText("%s", error.text);
        return error.result;
    });
    return error;
}
