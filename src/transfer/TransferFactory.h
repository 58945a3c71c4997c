#pragma once

#include "transfer/Capabilities.h"
#include "transfer/Transfer.h"

class CQadTransferFactory {
public:
    /// The job for a source, chosen by its extension, by what it holds and by what the player can play (`ECapability`).
    /// `notGrouping`: the player's database is not of the grouping model. Throws E_KIV_NOTSUPPORTED for a source that
    /// the player cannot take, and E_INVALIDARG for a conversion mode or a length that does not suit it.
    static TransferJob CreateTransferObject(const SKivTransferRequest_& request, ULONG capabilities, bool notGrouping);
};
