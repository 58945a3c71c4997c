#include "engine/edit/ItemPropertyWrites.h"

#include "engine/edit/PropertyTables.h"
#include "engine/edit/TextLimits.h"
#include "engine/library/TrackFiles.h"
#include "engine/load/InfoRecords.h"
#include "foundation/Trace.h"
#include "model/values/PropertyKinds.h"

namespace {

/// Higher ones belong to the player.
constexpr ULONG kFirstReservedSyncId = 0xFF000000;

constexpr std::array kGroupProperties{e_lItemFringe_Title, e_lItemFringe_Artist, e_lItemFringe_Genre,
                                      e_lItemFringe_Sort_Artist, e_lItemFringe_ImageFilePath};

struct STarget {
    ItemId item;
    EKivItem type;
    EKivItemTree tree;
};

STarget TargetOf(const CLibrary& library, ItemId item) {
    // The root of the basic group tree has no record, and is the root to the host.
    const EKivItem type = item == library.basicTree.GetRootItemId() ? e_lItem_Root : library.contents.GetItemType(item);
    return {item, type, library.contents.GetItemTreeType(item)};
}

VariantList TrackNumberTexts(std::span<const VARIANT> numbers) {
    constexpr std::array kIntegers{VT_I1, VT_I2, VT_I4, VT_INT, VT_UI1, VT_UI2, VT_UI4, VT_UINT};
    VariantList texts;
    for (const VARIANT& value : numbers) {
        Require(std::ranges::count(kIntegers, value.vt) != 0, E_INVALIDARG);
        const LONGLONG number = CVariant::Converted(value, VT_I8).llVal;
        Require(number >= 0 && number <= MAXLONG, E_KIV_INVALIDVALUE);
        texts.push_back(CVariant::FromText(std::to_wstring(number)));
    }
    return texts;
}

/// Throws E_INVALIDARG or E_KIV_NOTSUPPORTED.
void IsUpdatableItemProperty(const CLibrary& library, STarget target, EKivItemProperty id,
                             std::span<const VARIANT> values) {
    const CFunctionLog scope(Untraced("CkoDeviceFormatTolvo::IsUpdatableItemProperty"));
    constexpr const char* kNotOfGroup = "#ERROR# 設定不可能なグループのプロパティが設定されようとした。プロパティ %08x";
    if (target.type == e_lItem_Component) {
        Require(IsTrackTagProperty(id) && id != e_lItemFringe_Sort_Title && id != e_lItemFringe_Sort_AlbumTitle,
                E_INVALIDARG, "#ERROR# 設定不可能なトラックのプロパティが設定されようとした。プロパティ %08x", id);
    } else if (target.type != e_lItem_Container) {
        return;
    } else if (target.tree == e_lItemTree_Group) {
        Require(IsAmong(id, kGroupProperties), E_INVALIDARG,
                "#ERROR# Tried to set invalid property to the group. [0x%08X]", id);
    } else if (target.tree == e_lItemTree_PlayList) {
        Require(library.trees.IsUserPlaylistItem(target.item), E_INVALIDARG,
                "#ERROR# Tried to modify the device playlist. [0x%08X]", id);
        if (id == e_lItemInfo_PlaylistSyncId) {
            Require(values.size() == 1 && values[0].vt == VT_UI4 && values[0].ulVal < kFirstReservedSyncId,
                    E_INVALIDARG, "#ERROR# 設定不可能な値が設定されようとした。プロパティ %08x", id);
        } else {
            Require(id == e_lItemFringe_Title || id == e_lItemFringe_ImageFilePath, E_INVALIDARG, kNotOfGroup, id);
        }
    } else if (target.tree == e_lItemTree_DataBase) {
        Require(id == e_lItemFringe_ImageFilePath, E_INVALIDARG, kNotOfGroup, id);
        Require(library.trees.TreeOf(target.item).SupportsGroupPictures(), E_KIV_NOTSUPPORTED);
    }
}

void RequireUpdatable(const CLibrary& library, STarget target, EKivItemProperty id, std::span<const VARIANT> values) {
    const HRESULT allowed = Guarded([&] { IsUpdatableItemProperty(library, target, id, values); });
    if (FAILED(allowed)) {
        const bool exists = allowed != E_KIV_NOTSUPPORTED && IsKnownItemProperty(id, target.type, target.tree);
        Fail(exists ? E_KIV_NOTCHANGEABLE : E_KIV_NOTSUPPORTED);
    }
}

/// Pictures are copied to the player here.
ValueList ValuesToStore(CLibrary& library, ItemId item, EKivItemProperty id, std::span<const VARIANT> variants) {
    ValueList values;
    const HRESULT made = Guarded([&] {
        if (id != e_lItemFringe_ImageFilePath) {
            values = library.properties.ItemVariantsToValues(id, variants);
            return;
        }
        CExtensionTreeHelper& tree = library.FindItemTree(item);
        for (const std::wstring& stored : tree.Pictures().WriteGroupPicture(item, tree.GetTreeNumber(), variants)) {
            values.push_back(CKivBaseType::FromText(stored));
        }
    });
    Require(SUCCEEDED(made), E_INVALIDARG);
    return values;
}

bool IsFileFormatIdEditable(const CLibrary& library, ItemId track) {
    return LOBYTE(library.properties.UlongOr(track, e_lItemInfo_FileFormatId, 0)) == 0;
}

void PrepareTrack(CLibrary& library, ItemId track) {
    CompleteTrackInfo(library, track);
    Require(IsFileFormatIdEditable(library, track), E_KIV_NOTSUPPORTED);
    // Once edited, the track is newer than its file, which is then not read.
    if (!library.properties.IsSet(track, e_lItemInfo_LoadCompletedFromAudioFile)) {
        MakeADFFringeToMediumContents(library, track);
    }
}

void NotifyPlaylistItemChange(CLibrary& library, ItemId group, EKivItemProperty id) {
    CPlaylist& tree = library.trees.PlaylistTreeOf(group);
    if (id == e_lItemInfo_PlaylistSyncId) {
        library.properties.SetItemUlong(group, e_lItemInfo_PlaylistRevision, 0);
        tree.MarkChanged(group);
    } else {
        tree.MarkGroupChanged(group);
    }
}

void NoteChange(CLibrary& library, STarget target, EKivItemProperty id) {
    CChangeSet& changes = library.changes;
    changes.SetModified();
    if (target.type == e_lItem_Component) {
        changes.Raise(e_Change_TrackProperty);
        changes.MarkRecord(target.item);
        changes.MarkTag(target.item, id);
        library.trees.PropagatePropertyToExtTrees(target.item);
    } else if (target.type != e_lItem_Container) {
        return;
    } else if (target.tree == e_lItemTree_Group) {
        changes.Raise(e_Change_GroupProperty);
        changes.MarkRecord(target.item);
    } else if (target.tree == e_lItemTree_PlayList) {
        changes.Raise(e_Change_Playlist);
        NotifyPlaylistItemChange(library, target.item, id);
    } else if (target.tree == e_lItemTree_DataBase) {
        changes.Raise(e_Change_BrowseGroupProperty);
        library.trees.TreeOf(target.item).MarkChanged(target.item);
    }
}

} // namespace

HRESULT WriteItemProperty(CLibrary& library, ItemId item, EKivItemProperty id, std::span<const VARIANT> variants) {
    return Guarded([&] {
        const STarget target = TargetOf(library, item);
        const bool isTrack = target.type == e_lItem_Component;
        Require(IsValidItemPropertyId(id) && (!isTrack || target.tree == e_lItemTree_Group), E_INVALIDARG);
        VariantList converted;
        if (id == e_lItemInfo_CdTrackNumber) {
            converted = TrackNumberTexts(variants);
            variants = AsVariants(converted);
            id = e_lItemFringe_OriginalTrackNumber;
        }
        RequireUpdatable(library, target, id, variants);
        if (id == e_lItemInfo_PlaylistSyncId || id == e_lItemInfo_PlaylistRevision) {
            const CExtensionTreeHelper& tree = library.FindItemTree(item);
            if (!tree.IsPlaylist()) {
                return S_FALSE;
            }
            Require(item != tree.GetRootItemId(), E_KIV_NOTSUPPORTED);
        }

        const ValueList values = ValuesToStore(library, item, id, variants);
        if (isTrack) {
            PrepareTrack(library, item);
            Require(TrackFileTakes(id, values), E_KIV_INVALIDVALUE);
        }
        Check(library.contents.SetItemProperty(item, id, values));
        NoteChange(library, target, id);
        return StoredResult(values, TextLimitOf(id));
    });
}

HRESULT WriteItemProperties(CLibrary& library, ItemId item, std::span<SKivItemPropertyInfo_> records) {
    Require(library.contents.HasItem(item), E_KIV_ITEMNOTFOUND);
    HRESULT overall = S_OK;
    for (SKivItemPropertyInfo_& record : records) {
        TraceLine("PropertyId = 0x%08X", record.m_eProperty);
        const HRESULT result = WriteItemProperty(library, item, record.m_eProperty, ValuesOf(record));
        record.m_hrResult = result == S_FALSE ? S_OK : result;
        overall = FAILED(result) || result == S_FALSE ? S_FALSE : overall;
    }
    return overall;
}
