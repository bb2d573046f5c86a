// Roll-down surfaces: header panel, panel sets of roll panels, footer panel; the roll-down
// palette and the roll-down modal dialog built on them.
#include "UD.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "DG/DialogStore.hpp"

namespace UD {

namespace {

class RollPanel;
class Surface;

// Maps each roll panel's tab control to its panel, so code holding only a page's tab control can
// reach the panel. Panels add themselves in their constructor and remove themselves in their
// destructor.
std::map<const DG::TabControl*, RollPanel*>& Panels ()
{
    static std::map<const DG::TabControl*, RollPanel*> panels;
    return panels;
}

// Maps a dialog id to the surface built on that dialog; the HostDG functions at the end look
// surfaces up here.
std::map<short, Surface*>& Surfaces ()
{
    static std::map<short, Surface*> surfaces;
    return surfaces;
}

class RollPanel : public IRollPanel {
public:
    RollPanel (DG::Dialog* parent, Surface* surface) : tabControl (parent), surface (surface)
    {
        // The key is the address of the member tab control, which stays fixed for the panel's
        // lifetime.
        Panels ()[&tabControl] = this;
    }

    ~RollPanel () override
    {
        Panels ().erase (&tabControl);
        tabControl.ReleasePages ();
    }

    DG::TabControl& GetTabControl () const override { return tabControl; }

    void SetTitle (const GS::UniString& newTitle) override { title = newTitle; }
    GS::UniString GetTitle () const override { return title; }

    void SetGrowType (short newGrowType) override
    {
        growType = newGrowType;
        growSet = true;
        // growSet records that a grow type was chosen, so Sync overwrites the pages' grow type
        // only after this has been called.
        Sync ();
    }
    short GetGrowType () const override { return growType; }

    void SetEnabled (bool newEnabled) override
    {
        enabled = newEnabled;
        Sync ();
    }
    bool IsEnabled () const override { return enabled; }

    void Expand () override { SetExpanded (true); }
    void Collapse () override { SetExpanded (false); }
    bool IsExpanded () const override { return expanded; }

    void Attach (RollPanelObserver& observer) override
    {
        if (std::find (observers.begin (), observers.end (), &observer) == observers.end ())
            observers.push_back (&observer);
    }

    void Detach (RollPanelObserver& observer) override
    {
        observers.erase (std::remove (observers.begin (), observers.end (), &observer), observers.end ());
    }

    void SetExpanded (bool expand);

    // The pages on the control take the panel's state.
    void Sync ()
    {
        HostDG::Store& store = HostDG::GetStore ();
        // Probes page indexes 1 through count+1 and skips null results.
        for (short i = 1; i <= tabControl.GetTabPageCount () + 1; ++i) {
            DG::TabPage* page = tabControl.GetTabPage (i);
            if (page == nullptr)
                continue;
            if (HostDG::DialogState* d = store.Find (page->GetId ())) {
                d->enabled = enabled;
                if (growSet)
                    d->growType = growType;
            }
        }
    }

    std::vector<short> PageIds () const
    {
        std::vector<short> ids;
        for (short i = 1; i <= tabControl.GetTabPageCount () + 1; ++i) {
            if (DG::TabPage* page = tabControl.GetTabPage (i))
                ids.push_back (page->GetId ());
        }
        return ids;
    }

    // Marks the pages as gone: no events, not shown; they are deleted with the panel.
    void MarkRemoved ()
    {
        HostDG::Store& store = HostDG::GetStore ();
        for (short id : PageIds ()) {
            if (HostDG::DialogState* d = store.Find (id)) {
                // Only the stored state is marked; the pages stay alive until the panel itself is
                // destroyed.
                d->removed = true;
                d->visible = false;
                d->open = false;
            }
        }
    }

    void ForgetObserver (RollPanelObserver* observer)
    {
        observers.erase (std::remove (observers.begin (), observers.end (), observer), observers.end ());
    }

    Surface* GetSurface () const { return surface; }

private:
    void Notify (bool expand, bool begin)
    {
        // Iterates a copy so observers may attach or detach during a callback; an observer
        // detached earlier in the same round fails the membership check and is skipped.
        std::vector<RollPanelObserver*> current = observers;
        for (RollPanelObserver* o : current) {
            if (std::find (observers.begin (), observers.end (), o) == observers.end ())
                continue;
            if (expand && begin)
                o->BeginPanelExpanding (this);
            else if (expand)
                o->EndPanelExpanding (this);
            else if (begin)
                o->BeginPanelCollapsing (this);
            else
                o->EndPanelCollapsing (this);
        }
    }

    // It is mutable because the const GetTabControl returns a non-const reference to it.
    mutable DG::TabControl tabControl;
    Surface* surface;
    GS::UniString title;
    short growType = 0;
    bool growSet = false;
    bool enabled = true;
    // Panels start enabled and expanded.
    bool expanded = true;
    std::vector<RollPanelObserver*> observers;
};

class PanelSet : public RollPanelSet {
public:
    PanelSet (DG::Dialog* parent, Surface* surface) : parent (parent), surface (surface) {}

    IRollPanel* CreateRollPanel (short position) override;
    void RemoveRollPanel (IRollPanel* panel) override;

    short GetPanelCount () const override { return short (panels.size ()); }

    IRollPanel* GetPanel (short index) const override
    {
        // Panel indexes here are 0-based, unlike the 1-based position taken by CreateRollPanel.
        return index >= 0 && size_t (index) < panels.size () ? panels[size_t (index)].get () : nullptr;
    }

    std::vector<short> PageIds () const
    {
        std::vector<short> ids;
        for (const auto& p : panels) {
            for (short id : p->PageIds ())
                ids.push_back (id);
        }
        return ids;
    }

private:
    DG::Dialog* parent;
    Surface* surface;
    std::vector<std::unique_ptr<RollPanel>> panels;
};

class Surface : public RollDownSurface {
public:
    explicit Surface (DG::Dialog* parent) : parent (parent)
    {
        header.reset (new RollPanel (parent, this));
        sets.emplace_back (new PanelSet (parent, this));
        // The header panel and one empty panel set exist from construction, while the footer is
        // made on first request; the surface registers under its dialog id, replacing any earlier
        // entry.
        Surfaces ()[parent->GetId ()] = this;
    }

    ~Surface () override
    {
        auto it = Surfaces ().find (parent->GetId ());
        // The entry is erased only while it still points at this surface, since a later surface on
        // the same dialog id may have taken it over.
        if (it != Surfaces ().end () && it->second == this)
            Surfaces ().erase (it);
        // Panels are destroyed footer first, then the sets, then the header.
        footer.reset ();
        sets.clear ();
        header.reset ();
    }

    void SetPanelSpacing (short pixels) override { spacing = pixels; }
    short GetPanelSpacing () const override { return spacing; }

    short GetPanelSetCount () const override { return short (sets.size ()); }

    RollPanelSet* GetPanelSet (short index) const override
    {
        return index >= 0 && size_t (index) < sets.size () ? sets[size_t (index)].get () : nullptr;
    }

    RollPanelSet* CreatePanelSet () override
    {
        sets.emplace_back (new PanelSet (parent, this));
        return sets.back ().get ();
    }

    IRollPanel* GetHeaderPanel () const override { return header.get (); }

    IRollPanel* GetFooterPanel () override
    {
        if (footer == nullptr) {
            footer.reset (new RollPanel (parent, this));
            // A new footer's pages are appended to the child order and laid out last.
            UpdateOrder ();
        }
        return footer.get ();
    }

    bool HasFooterPanel () const override { return footer != nullptr; }

    void RemoveFooterPanel () override
    {
        if (footer == nullptr)
            return;
        footer->MarkRemoved ();
        // The pages may be inside one of their own events: they go when it has returned.
        std::shared_ptr<RollPanel> gone (footer.release ());
        UpdateOrder ();
        HostDG::GetStore ().ReleaseLater ([gone] () mutable { gone.reset (); });
    }

    std::vector<short> PageIds () const
    {
        // Page order is the header, then each set's panels in order, then the footer; UpdateOrder
        // hands this order to the store as the dialog's child order.
        std::vector<short> ids = header->PageIds ();
        for (const auto& set : sets) {
            for (short id : set->PageIds ())
                ids.push_back (id);
        }
        if (footer != nullptr) {
            for (short id : footer->PageIds ())
                ids.push_back (id);
        }
        return ids;
    }

    void UpdateOrder ()
    {
        HostDG::GetStore ().SetChildOrder (parent->GetId (), PageIds ());
        Layout ();
    }

    void Layout ()
    {
        // Stacks the pages from y 0 at x 0. Each panel in a set gets a 20-pixel title bar first.
        // For example, a 50-high header page sits at 0, the title bar of the next expanded panel
        // takes 50 to 70, its 100-high page sits at 70, and the next content starts at 170.
        short y = 0;
        Place (*header, false, y);
        for (const auto& set : sets) {
            for (short i = 0; i < set->GetPanelCount (); ++i)
                Place (*static_cast<RollPanel*> (set->GetPanel (i)), true, y);
        }
        if (footer != nullptr)
            Place (*footer, false, y);
    }

private:
    static constexpr short TitleBarHeight = 20;

    static void Place (const RollPanel& panel, bool titleBar, short& y)
    {
        if (titleBar)
            y = short (y + TitleBarHeight);
        for (short id : panel.PageIds ()) {
            HostDG::DialogState* d = HostDG::GetStore ().Find (id);
            if (d == nullptr)
                continue;
            d->x = 0;
            d->y = y;
            // The header and footer have no title bar and always add their height; a collapsed
            // roll panel's pages still get a position, but the next content starts at the same y.
            if (panel.IsExpanded () || !titleBar)
                y = short (y + d->height);
        }
    }

    DG::Dialog* parent;
    short spacing = 0;
    std::unique_ptr<RollPanel> header;
    std::vector<std::unique_ptr<PanelSet>> sets;
    std::unique_ptr<RollPanel> footer;
};

void RollPanel::SetExpanded (bool expand)
{
    if (expand == expanded)
        return;
    // Observers get the begin event while the old state is still in place and the end event after
    // the new layout.
    Notify (expand, true);
    expanded = expand;
    surface->Layout ();
    Notify (expand, false);
}

IRollPanel* PanelSet::CreateRollPanel (short position)
{
    std::unique_ptr<RollPanel> panel (new RollPanel (parent, surface));
    RollPanel* result = panel.get ();
    // Positions are 1-based: 1 inserts first, and with 3 panels position 2 inserts at index 1; 0,
    // negative values or values past the count append.
    if (position >= 1 && size_t (position) <= panels.size ())
        panels.insert (panels.begin () + (position - 1), std::move (panel));
    else
        panels.push_back (std::move (panel));
    surface->UpdateOrder ();
    return result;
}

void PanelSet::RemoveRollPanel (IRollPanel* panel)
{
    // A panel that is not in this set is ignored.
    for (auto it = panels.begin (); it != panels.end (); ++it) {
        if (it->get () == panel) {
            (*it)->MarkRemoved ();
            // The panel is marked removed and leaves the set before the order is updated, so the
            // new child order no longer lists its pages while the object stays alive until the
            // deferred release.
            std::shared_ptr<RollPanel> gone (it->release ());
            panels.erase (it);
            surface->UpdateOrder ();
            HostDG::GetStore ().ReleaseLater ([gone] () mutable { gone.reset (); });
            return;
        }
    }
}

RollPanel* PanelOfPage (short pageId)
{
    HostDG::DialogState* d = HostDG::GetStore ().Find (pageId);
    // A page reaches its panel through the tab control recorded in its dialog state; pages not on
    // a roll panel give null.
    if (d == nullptr || d->tabControl == nullptr)
        return nullptr;
    auto it = Panels ().find (d->tabControl);
    return it == Panels ().end () ? nullptr : it->second;
}

}  // namespace

// ---- Observer and interface bases

RollPanelObserver::~RollPanelObserver ()
{
    // A destroyed observer is removed from every panel still in the table, including panels
    // waiting for deferred release, so notifications cannot reach it afterwards.
    for (auto& entry : Panels ())
        entry.second->ForgetObserver (this);
}

void RollPanelObserver::BeginPanelExpanding (const IRollPanel*) {}
void RollPanelObserver::EndPanelExpanding (const IRollPanel*) {}
void RollPanelObserver::BeginPanelCollapsing (const IRollPanel*) {}
void RollPanelObserver::EndPanelCollapsing (const IRollPanel*) {}

IRollPanel::~IRollPanel () {}
RollPanelSet::~RollPanelSet () {}
RollDownSurface::~RollDownSurface () {}

// ---- RollDownPalette

RollDownPalette::RollDownPalette (const GS::Guid& guid, const DG::NativePoint* position, CloseType closeType,
                                  CaptionType captionType, FrameType frameType)
    : DG::Palette (position, 280, 600, guid, HVGrow, closeType, captionType, frameType)
{
    // The surface is built only for a valid palette; otherwise GetRollDownSurface returns null.
    if (IsValid ())
        surface.reset (new Surface (this));
}

RollDownPalette::~RollDownPalette ()
{
    // The surface is destroyed first, while the dialog its panels refer to still exists, because
    // this body runs before the base destructor.
    surface.reset ();
}

RollDownSurface* RollDownPalette::GetRollDownSurface () const
{
    return surface.get ();
}

// ---- RollDownModalDialog

RollDownModalDialog::RollDownModalDialog (const GS::UniString& okText, short okWidth, const GS::UniString& cancelText,
                                          short cancelWidth, const GS::Guid& guid, const DG::NativePoint* position,
                                          CaptionType captionType, FrameType frameType)
    : DG::ModalDialog (position != nullptr ? *position : DG::NativePoint (), 600, 480, guid, HVGrow, captionType,
                       frameType)
{
    if (!IsValid ())
        return;
    HostDG::Store& store = HostDG::GetStore ();
    // OK and Cancel are right-aligned at y 440 of the 600-wide dialog, with a 20-pixel right
    // margin and 10 pixels between them. With widths 80 and 80, for example, OK sits at x 410 and
    // Cancel at x 500.
    short okId = store.AppendItem (GetId (), HostDG::ItemKind::Button, short (600 - 20 - okWidth - cancelWidth - 10),
                                   440, okWidth, 24);
    short cancelId =
        store.AppendItem (GetId (), HostDG::ItemKind::Button, short (600 - 20 - cancelWidth), 440, cancelWidth, 24);
    if (HostDG::ItemState* ok = store.FindItem (GetId (), okId))
        ok->text = okText;
    if (HostDG::ItemState* cancel = store.FindItem (GetId (), cancelId))
        cancel->text = cancelText;
    if (HostDG::DialogState* d = store.Find (GetId ()))
        d->hostButtons = true;
    surface.reset (new Surface (this));
}

RollDownModalDialog::~RollDownModalDialog ()
{
    surface.reset ();
}

RollDownSurface* RollDownModalDialog::GetRollDownSurface () const
{
    return surface.get ();
}

}  // namespace UD

namespace HostDG {

RollPanelInfo GetRollPanelInfo (short pageId)
{
    RollPanelInfo info;
    UD::RollPanel* panel = UD::PanelOfPage (pageId);
    // A page on no roll panel gets the info as default-constructed; only a found panel sets exists
    // and copies its state.
    if (panel == nullptr)
        return info;
    info.exists = true;
    info.title = panel->GetTitle ();
    info.growType = panel->GetGrowType ();
    info.enabled = panel->IsEnabled ();
    info.expanded = panel->IsExpanded ();
    return info;
}

void SyncPanelState (const DG::TabControl* tabControl)
{
    auto it = UD::Panels ().find (tabControl);
    if (it == UD::Panels ().end ())
        return;
    // Pushes the panel's enabled and grow state onto its pages, then resends the whole surface's
    // child order and layout.
    it->second->Sync ();
    it->second->GetSurface ()->UpdateOrder ();
}

bool SetRollPanelExpanded (short pageId, bool expand)
{
    UD::RollPanel* panel = UD::PanelOfPage (pageId);
    // False means the page is on no roll panel; otherwise observers are notified as for Expand or
    // Collapse, and nothing happens when the panel is already in the asked state.
    if (panel == nullptr)
        return false;
    panel->SetExpanded (expand);
    return true;
}

void LayoutSurface (short dialogId)
{
    auto it = UD::Surfaces ().find (dialogId);
    if (it != UD::Surfaces ().end ())
        it->second->Layout ();
}

std::vector<short> SurfacePageIds (short dialogId)
{
    auto it = UD::Surfaces ().find (dialogId);
    // An unknown dialog id gives an empty list.
    return it == UD::Surfaces ().end () ? std::vector<short> () : it->second->PageIds ();
}

}  // namespace HostDG
