#pragma once

#include "platform/Bstr.h"
#include "platform/Variant.h"
#include "sim/converters/Registration.h"
#include "tests/com/Module.h"

#include <map>
#include <numeric>

/// A host application with the shipped DLL and one player. The helpers throw the failure of a call.
class CHostTest : public Module {
protected:
    using FileContents = std::map<std::wstring, Bytes>;

    explicit CHostTest(const sim::SPlayerOptions& options = {}) : m_player(options) { sim::RegisterConverters(); }

    /// Starts a new manager, waits for the player's database and opens a transaction.
    void Connect() {
        m_manager.Reset();
        m_manager = StartedManager();
        Attach();
    }

    /// Turns to the one player that the manager lists, waits for its database and opens a transaction.
    void Attach() {
        CTaskArray<BSTR> ids;
        Check(m_manager->GetDeviceList(ids.PutCount(), ids.Put()));
        Require(ids.size() == 1, E_KIV_DEVICENOTFOUND);
        m_id = CBstr::Copy(ids[0]);
        Require(Eventually([&] { return SUCCEEDED(m_manager->StartTransaction(Id())); }), E_FAIL);
        Require(Eventually([&] { return SUCCEEDED(Guarded([&] { Root(); })); }), E_FAIL);
    }

    /// Also ends the transaction.
    void Commit() const {
        LONG operation = 0;
        Check(m_manager->CommitAllOperations(Id(), &operation));
        Require(Eventually([&] { return Progress(operation) == 100; }), E_PENDING);
        Check(m_manager->EndTransaction(Id()));
    }

    BSTR Id() const { return m_id.Get(); }

    LONGLONG Progress(LONG operation) const {
        LONGLONG current = 0;
        LONGLONG total = 0;
        Check(m_manager->GetRunningStatus(Id(), operation, &current, &total));
        return current * 100 / total;
    }

    ItemId Root(EKivItemTree tree = e_lItemTree_Group) const {
        ItemId root = 0;
        Check(m_manager->GetRootItem(Id(), tree, &root));
        return root;
    }

    std::vector<ItemId> Children(ItemId parent) const {
        ULONG count = 0;
        Check(m_manager->GetChildItemCount(Id(), parent, &count));
        std::vector<ULONG> indexes(count);
        std::iota(indexes.begin(), indexes.end(), 1); // they count from 1
        CTaskArray<ItemId> children;
        Check(count == 0 ? S_OK : m_manager->GetChildItems(Id(), parent, count, indexes.data(), children.Put(count)));
        return {children.begin(), children.end()};
    }

    /// VT_EMPTY when the item has none.
    CVariant Property(ItemId item, EKivItemProperty id) const {
        CTaskRecord<SKivItemPropertyInfo_> property;
        Check(m_manager->GetItemProperty(Id(), item, 1, &id, property.Put()));
        return ValuesOf(*property).empty() ? CVariant() : CVariant(ValuesOf(*property).front());
    }

    /// The first value; throws the property's own failure.
    CVariant MediumProperty(EKivMediumProperty id) const {
        CTaskRecord<SKivMediumPropertyInfo_> property;
        Check(m_manager->GetMediumProperty(Id(), 1, &id, property.Put()));
        Check(property->m_hrResult);
        return CVariant(ValuesOf(*property).front());
    }

    /// The titles below an item: "Group(One,Two),Other".
    std::wstring Outline(ItemId parent) const {
        std::wstring outline;
        for (const ItemId item : Children(parent)) {
            EKivItem type{};
            Check(m_manager->GetItemType(Id(), item, &type));
            const std::wstring below = type == e_lItem_Component ? std::wstring() : Outline(item);
            outline.append(outline.empty() ? L"" : L",").append(BstrView(Property(item, e_lItemFringe_Title).bstrVal));
            outline.append(below.empty() ? below : L'(' + below + L')');
        }
        return outline;
    }

    ItemId CreateGroup(const wchar_t* title) const {
        ItemId group = 0;
        Check(m_manager->CreateItemWithTitle(Id(), CBstr(title).Get(), e_lItem_Container, Root(), e_lPosition_Inside,
                                             &group));
        return group;
    }

    /// Every file of the player with its bytes.
    FileContents AllFiles() const {
        FileContents files;
        for (const std::wstring& path : m_player.Files()) {
            files[path] = m_player.Read(path);
        }
        return files;
    }

    sim::CSimulatedPlayer m_player;
    ComPtr<IKivManager6> m_manager;
    CBstr m_id;
};
