// Questions to a player about its optional features. Failures are thrown.
#pragma once

#include "device/ProtocolInterfaces.h"
#include "platform/Bytes.h"

#include <array>
#include <string>
#include <vector>

/// The answer to a command that reads.
Bytes QueryPlayer(IKivDeviceControl& control, const std::wstring& deviceId, ByteView command, ULONG answerSize);

class CDevicePropertyCheck {
public:
    CDevicePropertyCheck(IKivDeviceControl& control, std::wstring deviceId)
        : m_control(control), m_deviceId(std::move(deviceId)) {}

    /// The answer to a vendor command or, when the player gives none, the response data file of that name.
    Bytes GetDeviceCommonCapability(std::string_view name) const;

private:
    IKivDeviceControl& m_control;
    std::wstring m_deviceId;
};

class CDevPropVozizoFileSw : public CDevicePropertyCheck {
public:
    using CDevicePropertyCheck::CDevicePropertyCheck;

    /// Whether the player keeps the tree change log.
    bool GetVozizoFileSw() const;
};

/// How a browse tree groups and orders its tracks. 0 is none.
struct STreeLayout {
    static constexpr std::size_t kLevels = 7;

    std::array<FourCC, kLevels> keyFrames{};
    FourCC trackSortKind = 0;
    std::array<FourCC, kLevels> groupSortKinds{};

    bool operator==(const STreeLayout&) const = default;

    // As it stands in a row of the tree list, which a player's request repeats.
    static STreeLayout Read(ByteView row);
    void Write(ByteSpan row) const;
};

/// The frames of a group's information record; the first 0 ends the list.
using FringeFrames = std::array<FourCC, 12>;

/// A browse tree that the player asks the host to keep.
struct SRequestedBrowseFlow {
    std::wstring title;
    WORD depth = 0;
    STreeLayout layout;
    FringeFrames frames{};
};

class CDevPropExtendedPlaylist : public CDevicePropertyCheck {
public:
    using CDevicePropertyCheck::CDevicePropertyCheck;

    /// One request that is not valid fails them all, with E_FAIL.
    std::vector<SRequestedBrowseFlow> GetRequestedBrowseFlows() const;
};
