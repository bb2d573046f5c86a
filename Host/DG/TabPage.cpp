/*
 * Tab controls keep a list of their pages. Each page adds itself to its control when constructed
 * and takes itself off when destroyed. A page also gets a store record of tab-page kind that
 * points at the page and the control, and holds the control's parent dialog id. Deleting a control
 * deletes every page it still lists.
 */
#include "DG.hpp"

#include <algorithm>

#include "DG/DialogStore.hpp"

namespace DG {

// ---- TabControl

TabControl::TabControl (Dialog* parent) : parent (parent) {}

TabControl::~TabControl ()
{
    ReleasePages ();
}

short TabControl::GetTabPageCount () const
{
    return short (pages.GetSize ());
}

TabPage* TabControl::GetTabPage (short tabIndex) const
{
    // Pages are matched by their stored tab index, not by their position in the list. The first
    // match wins, and an index no page has gives null.
    for (UIndex i = 0; i < pages.GetSize (); ++i) {
        if (pages[i]->GetTabIndex () == tabIndex)
            return pages[i];
    }
    return nullptr;
}

void TabControl::AddPage (TabPage* page)
{
    pages.Push (page);
    HostDG::SyncPanelState (this);
}

void TabControl::RemovePage (TabPage* page)
{
    // Every entry equal to the page is dropped, and the rest keep their order.
    GS::Array<TabPage*> kept;
    for (UIndex i = 0; i < pages.GetSize (); ++i) {
        if (pages[i] != page)
            kept.Push (pages[i]);
    }
    pages = kept;
}

void TabControl::ReleasePages ()
{
    // Each delete shrinks the list, because the page's destructor calls RemovePage. The loop would
    // never end without that.
    while (pages.GetSize () > 0) {
        TabPage* page = pages[pages.GetSize () - 1];
        delete page;  // its destructor takes it off this control
    }
}

// ---- TabPage

TabPage::TabPage (const TabControl& tabControl, short tabIndex, GSResModule resModule, short resId)
    : TabPage (tabControl, tabIndex, resModule, resId, resModule)
{
}

TabPage::TabPage (const TabControl& tabControl, short tabIndex, GSResModule resModule, short resId,
                  GSResModule /*iconModule*/)
    : tabControl (const_cast<TabControl*> (&tabControl)), tabIndex (tabIndex)
{
    HostDG::DialogState* d = HostDG::GetStore ().Create (HostDG::DialogKind::TabPage, resModule, resId);
    if (d != nullptr) {
        d->object = this;
        d->tabControl = this->tabControl;
        // The parent id is 0 when the control has no parent dialog.
        d->parentId = tabControl.GetParentDialog () != nullptr ? tabControl.GetParentDialog ()->GetId () : short (0);
        SetId (d->id);
    }
    this->tabControl->AddPage (this);
}

TabPage::~TabPage ()
{
    tabControl->RemovePage (this);
}

Dialog* TabPage::GetParentDialog () const
{
    return tabControl->GetParentDialog ();
}

}  // namespace DG
