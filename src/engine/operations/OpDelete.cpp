#include "engine/operations/OpDelete.h"

#include "engine/edit/PlayTime.h"
#include "tva/facade/QadTvaFile.h"

void COpDelete::SetDeleteData(ItemId track) {
    Require(track != 0, E_INVALIDARG);
    m_track = track;
}

void COpDelete::End() {
    const CFunctionLog scope(Untraced("COpDelete::End"));
    const CLockedLibrary library(m_state);
    const ULONG number =
        Logged([&] { return library->TrackNumber(m_track); }, "#ERROR# GetOneItemProperty () hr = 0x%08x");
    const ItemId group = library->contents.GetParentItem(m_track);
    const DWORD playTime = PlayTimeOrZero(library->properties, m_track);

    const HRESULT deleted =
        m_state.player.Protocol().DeleteFile(m_state.player.DeviceId(), CQadTvaFile::MakeTrackFilePath(number).c_str());
    if (deleted != E_KIV_FILENOTFOUND) {
        Check(deleted, "#ERROR# DeleteFile () hr = 0x%08x");
    }
    library->trees.RemoveTrackFromExtTrees(m_track);
    Check(library->contents.DeleteItem({&m_track, 1}).front(), "#ERROR# DeleteItem () hr = 0x%08x");

    library->trackNumbers.Free(number);
    library->recordedFiles.ForgetTrack(number); // a file of its number that comes back is a stray
    library->changes.Raise(e_Change_TrackDeleted);
    library->changes.Forget(m_track);
    SubtractPlayTime(*library, group, playTime);
}
