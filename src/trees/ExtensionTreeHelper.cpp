/*
 * Creates and deletes the root container below which a tree's items lie in the medium contents,
 * and answers what the tree holds and which frames it has. A root id of 0 means that there is no
 * tree: CreateTree demands that state and DeleteRootItem returns to it. Membership and counts are
 * worked out from the contents at each call, by climbing to the root or counting below it, and not
 * kept in the object.
 */
#include "trees/ExtensionTreeHelper.h"

#include "platform/Table.h"
#include "trees/model/GroupRecord.h"
#include "trees/model/PlayTime.h"

namespace {

struct SRootPlace {
    WORD treeKind;
    EKivItemTree itemTree;
    LONG maxChildCount;
};

constexpr SRootPlace kRootPlaces[] = {
    {e_TreeType_BasicGroupTree, e_lItemTree_Group, 4096},
    {e_TreeType_Playlist, e_lItemTree_PlayList, 8192},
    {e_TreeType_BrowseFlow, e_lItemTree_DataBase, 0xFFFF},
    {e_TreeType_VersatileDatabase, e_lItemTree_DataBase, 0xFFFF},
    // Reserved kinds, which no tree list may name.
    {253, e_lItemTree_DataBase, 0xFFFF},
    {254, e_lItemTree_Group, 4},
    {255, e_lItemTree_Group, 1},
};

} // namespace

CExtensionTreeHelper::CExtensionTreeHelper(const STreeContext& context, ETreeType kind, const FringeFrames& frames)
    : m_context(context), m_contents(context.contents), m_properties(context.properties), m_kind(kind),
      m_fringeFrames(frames), m_pictures(context) {}

CExtensionTreeHelper::~CExtensionTreeHelper() {
    if (!m_keepItems) {
        // An exception must not leave a destructor, so a failed deletion ends here. The derived
        // part is gone by now, so ForgetGroups runs in this class's version.
        Guarded([&] { DeleteRootItem(); });
    }
}

TreeNumber CExtensionTreeHelper::GetTreeNumber() const {
    Require(m_number, E_UNEXPECTED);
    return *m_number;
}

std::size_t CExtensionTreeHelper::GetFringeFrameCount() const {
    // The first 0 ends the list: two frames followed by zeros give 2, and a list without a 0
    // counts in full.
    return std::ranges::find(m_fringeFrames, 0U) - m_fringeFrames.begin();
}

bool CExtensionTreeHelper::HasFringeFrame(FourCC frame) const {
    const auto sorts = [](FourCC sortKind) { return sortKind >> 24 != 0; };
    return std::ranges::count(std::span(m_fringeFrames).first(GetFringeFrameCount()), frame) != 0 ||
           (frame == kSortKeyFrame && std::ranges::any_of(m_layout.groupSortKinds, sorts));
}

bool CExtensionTreeHelper::SupportsGroupPictures() const {
    return HasFringeFrame(kFirstPictureFrame) && HasFringeFrame(kFurtherPicturesFrame);
}

void CExtensionTreeHelper::CreateTree() {
    Require(m_root == 0, E_KIV_INVALIDSTATE);
    const SRootPlace* place = FindRow(kRootPlaces, m_kind, &SRootPlace::treeKind);
    Require(place, E_NOTIMPL);
    m_root = m_contents.CreateItem(e_lItem_Container, m_contents.GetRootItem(place->itemTree), e_lPosition_Inside,
                                   place->maxChildCount);
    m_properties.SetItemText(m_root, e_lItemFringe_Title, m_title);
    SetPlayTime(m_properties, m_root, 0);
    m_properties.SetItemLong(m_root, e_lItemInfo_SecondTreeType, m_kind);
    m_properties.SetItemLong(m_root, e_lItemInfo_SecondItemType, GetRootItemType());
}

void CExtensionTreeHelper::ResetTree() {
    DeleteRootItem();
    m_layout = {};
}

void CExtensionTreeHelper::ClearTree() {
    if (m_root != 0) {
        Check(m_contents.DeleteChildItems(m_root));
    }
}

void CExtensionTreeHelper::DeleteRootItem() {
    if (m_root != 0) {
        ClearTree();
        // The id is cleared before the deletion runs, so a failure there leaves no root id behind;
        // ClearTree still needs it and comes first.
        DeleteTreeItem(std::exchange(m_root, 0));
    }
    ForgetGroups();
}

void CExtensionTreeHelper::ForgetGroups() {
    m_groupNumbers = {};
    m_depth = 0;
    ClearChangedItems();
}

bool CExtensionTreeHelper::ContainsItem(ItemId item) const {
    while (item != m_root && m_contents.HasItem(item)) {
        item = m_contents.GetParentItem(item);
    }
    // The climb also ends at an item that the contents do not hold. Without a root, item 0 would
    // match, hence the first test.
    return m_root != 0 && item == m_root;
}

ULONG CExtensionTreeHelper::CountBelowRoot(EKivItem type) const {
    return m_root == 0 ? 0 : m_contents.GetDescendantItemCount(m_root, type);
}
