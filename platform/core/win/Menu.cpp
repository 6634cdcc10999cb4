// The system menu's model: items, attributes and what choosing one does.

#include <cstring>

#include "core/base/Backend.h"
#include "core/win/Windows.h"
#include "pm/win.h"

namespace platform {
namespace {

// The menu holding item id, searching submenus when asked.
MenuRecord* MenuWithItem(MenuRecord& menu, USHORT id, bool search, std::size_t& index) {
    // This menu's own items come before any submenu, so an id found here wins over the same id
    // deeper down. The index is set only on a find and counts within the menu returned, which need
    // not be the one asked.
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        if (menu.items[i].id == id) {
            index = i;
            return &menu;
        }
    }
    if (!search) return nullptr;
    for (auto& item : menu.items) {
        if (MenuRecord* sub = core::FindMenu(item.subMenu)) {
            if (MenuRecord* found = MenuWithItem(*sub, id, true, index)) return found;
        }
    }
    return nullptr;
}

}  // namespace

// Answers the messages sent to a menu handle, which WinSendMsg hands over directly without
// queueing them. Where an item is sought by id, mp1 holds the id in its low half and, in its high
// half, whether to search submenus. A case that changes the model ends with ShowMenu, since the
// backend works from a copy of the entries.
MRESULT MenuProc(MenuRecord& menu, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case MM_ITEMIDFROMPOSITION: {
            // Read as signed, so 0xFFFF is -1 and answers MIT_ERROR instead of standing for
            // position 65535.
            auto pos = static_cast<SHORT>(SHORT1FROMMP(mp1));
            if (pos < 0 || static_cast<std::size_t>(pos) >= menu.items.size()) return MRFROMSHORT(MIT_ERROR);
            return MRFROMSHORT(menu.items[pos].id);
        }
        case MM_QUERYITEMCOUNT:
            return MRFROMSHORT(static_cast<USHORT>(menu.items.size()));
        case MM_QUERYITEM: {
            std::size_t index = 0;
            auto* out = static_cast<MENUITEM*>(PVOIDFROMMP(mp2));
            MenuRecord* owner = MenuWithItem(menu, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, index);
            if (!owner || !out) return MRFROMLONG(FALSE);
            const MenuItemModel& item = owner->items[index];
            out->iPosition = static_cast<SHORT>(index);
            out->afStyle = item.style;
            out->afAttribute = item.attribute;
            out->id = item.id;
            out->hwndSubMenu = item.subMenu;
            out->hItem = item.handle;
            return MRFROMLONG(TRUE);
        }
        case MM_INSERTITEM: {
            auto* in = static_cast<const MENUITEM*>(PVOIDFROMMP(mp1));
            if (!in) return MRFROMSHORT(MIT_ERROR);
            MenuItemModel item;
            item.style = in->afStyle;
            item.attribute = in->afAttribute;
            item.id = in->id;
            item.subMenu = in->hwndSubMenu;
            item.handle = in->hItem;
            if (!(item.style & MIS_SEPARATOR) && mp2) item.text = static_cast<const char*>(PVOIDFROMMP(mp2));
            std::size_t pos = menu.items.size();
            // A position that is negative or not below the count means the end: with four items, 1
            // inserts before the second item, while -1 and 9 both append at 4. The position really
            // used is the answer.
            if (in->iPosition >= 0 && static_cast<std::size_t>(in->iPosition) < pos) pos = in->iPosition;
            menu.items.insert(menu.items.begin() + static_cast<std::ptrdiff_t>(pos), item);
            ShowMenu(menu.frame);
            return MRFROMSHORT(static_cast<USHORT>(pos));
        }
        case MM_SETITEMATTR: {
            std::size_t index = 0;
            MenuRecord* owner = MenuWithItem(menu, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, index);
            if (!owner) return MRFROMLONG(FALSE);
            USHORT mask = SHORT1FROMMP(mp2), value = SHORT2FROMMP(mp2);
            MenuItemModel& item = owner->items[index];
            // Only the bits in mask change: attribute 0x6000 with mask 0x4000 and value 0 becomes
            // 0x2000.
            item.attribute = static_cast<USHORT>((item.attribute & ~mask) | (value & mask));
            ShowMenu(menu.frame);
            return MRFROMLONG(TRUE);
        }
        case MM_QUERYITEMATTR: {
            std::size_t index = 0;
            MenuRecord* owner = MenuWithItem(menu, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, index);
            // An id that is not found answers 0, just like an item with none of the asked bits
            // set.
            if (!owner) return MRFROMSHORT(0);
            return MRFROMSHORT(static_cast<USHORT>(owner->items[index].attribute & SHORT1FROMMP(mp2)));
        }
        default:
            return nullptr;
    }
}

// Builds the whole pull-down afresh from the model and hands it over, so callers need not say what
// changed. A frame without a system menu is passed over.
void ShowMenu(HWND frame) {
    MenuRecord* pull = core::SysSubMenu(frame);
    if (!pull) return;
    std::vector<MenuEntry> entries;
    for (const MenuItemModel& item : pull->items) {
        MenuEntry e;
        e.id = item.id;
        e.separator = (item.style & MIS_SEPARATOR) != 0;
        e.enabled = !(item.attribute & MIA_DISABLED);
        e.checked = !e.separator && (item.attribute & MIA_CHECKED);
        if (!e.separator) e.text = item.text;
        entries.push_back(e);
    }
    GetBackend().SetMenu(frame, entries);
}

// Disables the command that would change nothing: Restore in the normal state, Maximize in the
// maximized one. Going from normal to maximized thus enables Restore and disables Maximize; in any
// further state both are enabled.
void MatchFrameState(HWND frame, FrameState state) {
    MenuRecord* pull = core::SysSubMenu(frame);
    if (!pull) return;
    for (MenuItemModel& item : pull->items) {
        // Items the program inserted without MIS_SYSCOMMAND keep their attributes, even if they
        // share an id with a system command.
        if (!(item.style & MIS_SYSCOMMAND)) continue;
        bool idle = (item.id == SC_RESTORE && state == FrameState::Normal) ||
                    (item.id == SC_MAXIMIZE && state == FrameState::Maximized);
        if (item.id == SC_RESTORE || item.id == SC_MAXIMIZE)
            item.attribute =
                static_cast<USHORT>(idle ? item.attribute | MIA_DISABLED : item.attribute & ~MIA_DISABLED);
    }
    ShowMenu(frame);
}

}  // namespace platform
