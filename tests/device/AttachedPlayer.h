#pragma once

#include "tests/device/AccessedPlayer.h"

/// A player that a protocol wrapper has found.
class CAttachedPlayerTest : public testing::Test {
protected:
    explicit CAttachedPlayerTest(const sim::SPlayerOptions& options = {})
        : m_player(options), m_deviceId(FindPlayer(m_protocol, m_player)) {}

    LPCWSTR Id() const { return m_deviceId.c_str(); }

    sim::CSimulatedPlayer m_player;
    CTolvoProtocolWrapper m_protocol;
    std::wstring m_deviceId;
};

/// The same with the accession held, and file objects bound to it.
class CAccessedPlayerTest : public CAttachedPlayerTest {
protected:
    explicit CAccessedPlayerTest(const sim::SPlayerOptions& options = {}) : CAttachedPlayerTest(options) {
        Check(m_protocol.StartAccession(Id()));
        CKivFile::SetFileSystem(&m_protocol);
    }
    ~CAccessedPlayerTest() override { CKivFile::SetFileSystem(nullptr); }
};
