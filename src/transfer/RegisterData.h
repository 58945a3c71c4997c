// What the database is told of a transferred track. A property that cannot be had is left out.
#pragma once

#include "model/ItemPropertyList.h"
#include "tva/facade/QadTvaFile.h"

/// The tags of the track's file, and the ratings among the host's properties, which may be null.
CItemPropertyList PrepareRegisterDataBeforeTrans(CQadTvaFile& track, IKivTvrPropertyPack* additionalFringe);
/// What is known once the file has its audio.
CItemPropertyList PrepareRegisterDataAfterTrans(CQadTvaFile& track);
