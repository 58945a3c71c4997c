// The records of 02TREINF.DAT. That of the basic group tree bears the medium's name. Failures are thrown.
#pragma once

#include "engine/library/Library.h"

/// True when the file had to be made anew.
bool CreateMissingTreeInfoFile(const CLibrary& library);
void UpdateTreeFringeMediaName(const CLibrary& library);
void UpdateTreeFringePlayTime(const CLibrary& library);
/// The title and the play time of every extension tree.
void UpdateTreeFringeTitle(const CLibrary& library);
/// Writes the records of all trees into a file that was made anew.
void RestoreTreeInformation(const CLibrary& library);
