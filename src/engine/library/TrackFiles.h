// A track's record holds its audio fields and five texts. All else that is known of it is in the tag of its audio file.
#pragma once

#include "engine/library/Library.h"
#include "tva/facade/QadTvaFile.h"

/// By the track's number. A failure is thrown.
void OpenTrackFile(const CLibrary& library, ItemId track, DWORD openFlags, CQadTvaFile& file);

/// Gives a track the properties that it lacks from its audio file, unless it has edits that the file lacks.
HRESULT MakeADFFringeToMediumContents(CLibrary& library, ItemId track);

/// Writes these properties, and no others, into the track's audio file: the database keeps only the start of a text.
HRESULT UpdateTrackFileTags(CLibrary& library, ItemId track, const std::set<EKivItemProperty>& changed);

/// Whether the audio file takes these values of the property, where they are all written into it. What it refuses would
/// be lost, as a track's record holds only five texts.
bool TrackFileTakes(EKivItemProperty id, ValueView values);

/// Of the field at bytes 2-3 of a track's record, or the same in its audio header.
EKivFileFormat FileFormatOf(WORD formatWord);
