// What the host is told of one player, as opposed to its database. Pointers come straight from the host.
#pragma once

#include "engine/player/Player.h"

HRESULT AnswerDeviceCaps(const CPlayer& player, SKivDeviceCaps_** caps);
HRESULT AnswerAudioTypes(const CPlayer& player, ULONG* count, SKivAudioType_** types);
HRESULT AnswerMediumPropertyIds(const CPlayer& player, ULONG* count, EKivMediumProperty** ids);

// The player's "functions" are its six information texts, which can be read and not set.
HRESULT AnswerSupportedFunctions(const CPlayer& player, ULONG* count, ULONG** functionIds);
HRESULT AnswerFunctionStatus(ULONG count, SKivMediumPropertyInfo_* statuses);
HRESULT AnswerDeviceInfoStrings(const CPlayer& player, ULONG count, const ULONG* functionIds,
                                SKivMediumPropertyInfo_** results);
