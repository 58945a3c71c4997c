// The information records of the basic group tree's changed items. A file that is missing is made anew, with the
// records of all. Failures are thrown.
#pragma once

#include "engine/library/Library.h"

/// Every track, or every group, is to have its record written.
void MarkAllModified(CLibrary& library, EKivItem type);

void UpdateGroupFringe(CLibrary& library);
/// Rewrites the changed tags of the audio files too. Those failures stop nothing; the first is the answer. The tags
/// stay to be written, unless the audio file has gone.
[[nodiscard]] HRESULT UpdateTrackFringe(CLibrary& library);
