// The records of 02TREINF.DAT. That of the basic group tree bears the medium's name. Failures are thrown.
#pragma once

#include "engine/library/Library.h"

/// True when the file had to be made anew.
bool CreateMissingTreeInfoFile(CLibrary& library);
void UpdateTreeFringeMediaName(CLibrary& library);
/// The sum over all groups of the basic group tree.
void UpdateTreeFringePlayTime(CLibrary& library);
/// The title and the play time of every extension tree.
void UpdateTreeFringeTitle(const CLibrary& library);
/// The play time of each tree, the basic group tree among them, whose record is known to hold another than the tree's.
/// The extension trees' times must have been counted.
void UpdateRecordedPlayTimes(CLibrary& library);
/// Writes the records of all trees into a file that was made anew.
void RestoreTreeInformation(CLibrary& library);
