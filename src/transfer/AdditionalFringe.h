#pragma once

#include "api/KivApi.h"

/// Whether all that the host gives with a transfer is a property that it may give, and well formed.
bool CheckAdditionalFringe(IKivTvrPropertyPack& pack);
