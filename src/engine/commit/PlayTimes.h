// A group plays for as long as the tracks that it holds, and a tree for as long as its groups. Each commit counts the
// times anew and writes those that the files do not hold, whatever the edits were, so that files left inconsistent by
// an earlier commit or by another program become whole. Where the times agree, nothing more is read or written.
#pragma once

#include "engine/library/Library.h"

/// Before the basic group tree's records are written. Its groups whose times this changes are marked for writing.
void RecountBasicGroups(CLibrary& library);

/// Last, after the steps that the edits selected: the records of the extension trees' groups whose times a count
/// changed, where no step wrote them, and the time of every tree whose record holds another. Failures are thrown.
void WriteRecountedPlayTimes(CLibrary& library, bool extensionTreesWritten);
