// Tags on their way from a source file or the host into a track file, by the ids of api/PcFileProperties.h. One that
// cannot be read, or that its target refuses, is left out.
#pragma once

#include "api/Converters.h"
#include "tva/facade/QadTvaFile.h"

/// None when the pack has none, or fails.
CKivVariantArray ValuesIn(IKivTvrPropertyPack& pack, ULONG id);

/// From an open source file. The playing time always ends up in milliseconds, under `tpcTrack_length`.
HRESULT CopyPcFileFringe(IKivTvrPropertyPack& pack, ITvrPcFile& source);

/// Replaces what the file holds.
HRESULT CopyFringe(CQadTvaFile& file, IKivTvrPropertyPack& pack);
/// Only fills the file's gaps.
void MergeFringe(CQadTvaFile& file, IKivTvrPropertyPack& pack);
