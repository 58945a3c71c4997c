// The kinds of audio that players take. Hosts may rely on the order of each list, and the two orders differ.
#pragma once

#include "api/KivApi.h"

#include <vector>

/// Those of a player with this 24-bit capability value.
std::vector<SKivAudioType_> AudioTypesOfPlayer(DWORD capabilities);

/// Those that any player of the family takes.
std::vector<SKivAudioType_> AudioTypesOfFamily();
