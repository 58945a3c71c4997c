#pragma once

#include "platform/Thread.h"
#include "sim/player/PlayerOptions.h"

#include <deque>
#include <map>
#include <mutex>

namespace sim {

// The player's own commands go by their seven letters ("DEVINFO"), unknown ones by their operation code ("0x1B").
inline constexpr const char* kInquiry = "INQUIRY";
inline constexpr const char* kTestUnitReady = "TEST UNIT READY";
inline constexpr const char* kModeSense = "MODE SENSE";
inline constexpr const char* kModelQuery = "REPORT KEY";
inline constexpr const char* kLockVolume = "LOCK VOLUME";
inline constexpr const char* kDismountVolume = "DISMOUNT VOLUME";
inline constexpr const char* kUnlockVolume = "UNLOCK VOLUME";

// Sense key, ASC and ASCQ, from the high byte down.
inline constexpr DWORD kBecomingReady = 0x020401;
inline constexpr DWORD kNoMedium = 0x023A00;
inline constexpr DWORD kUnknownCommand = 0x052000;

struct SCommand {
    std::string name;
    Bytes block;
    BYTE direction = 0; // SCSI_IOCTL_DATA_...
    ULONG transferLength = 0;
    Bytes sent; // the data of a command that writes
};

struct SReply {
    Bytes data; // what is missing of the length asked for is left untouched
    DWORD sense = 0;
    bool busy = false; // a bad SCSI status without sense data
};

/// The player's side of the storage driver's control codes. Any thread may call.
class CScsiModel {
public:
    explicit CScsiModel(const SPlayerOptions& options);

    /// From now on.
    void Answer(const std::string& command, SReply reply);
    void Refuse(const std::string& command, DWORD sense = kUnknownCommand) { Answer(command, {.sense = sense}); }
    /// For the next `times` only, after those already queued.
    void AnswerNext(const std::string& command, const SReply& reply, std::size_t times = 1);
    void SetMode(EMode mode);

    /// All that arrived, oldest first.
    std::vector<SCommand> Commands() const;
    std::vector<std::string> CommandNames() const;
    void ForgetCommands();

    /// `DeviceIoControl` on the drive. Answers a Win32 error code.
    DWORD Control(DWORD code, ByteView input, ByteSpan output);

private:
    template <class Header>
    DWORD PassThrough(ByteView input, ByteSpan output);
    SReply Execute(SCommand command);

    mutable CSlimLock m_lock; // guards all below
    std::map<std::string, SReply> m_replies;
    std::map<std::string, std::deque<SReply>> m_nextReplies;
    std::vector<SCommand> m_commands;
};

/// What a player with these requests answers to "BFL_REQ".
Bytes BrowseFlowAnswer(const std::vector<SBrowseFlow>& flows);

} // namespace sim
