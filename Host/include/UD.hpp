// The host's roll-down palettes and dialogs: a surface holding a header panel, sets of roll
// panels that expand and collapse, and a footer panel; each panel carries a tab control on
// which the add-on builds its pages.
#ifndef UD_HPP
#define UD_HPP

#include <memory>
#include <vector>

#include "DG.hpp"

namespace UD {

class IRollPanel;

class RollPanelObserver {
public:
    RollPanelObserver () = default;
    RollPanelObserver (const RollPanelObserver&) = delete;
    RollPanelObserver& operator= (const RollPanelObserver&) = delete;
    virtual ~RollPanelObserver ();

    virtual void BeginPanelExpanding (const IRollPanel* panel);
    virtual void EndPanelExpanding (const IRollPanel* panel);
    virtual void BeginPanelCollapsing (const IRollPanel* panel);
    virtual void EndPanelCollapsing (const IRollPanel* panel);
};

// One panel of a surface. Its page (tab index 1 of its tab control) holds the items.
class IRollPanel {
public:
    virtual ~IRollPanel ();

    virtual DG::TabControl& GetTabControl () const = 0;
    virtual void SetTitle (const GS::UniString& title) = 0;
    virtual GS::UniString GetTitle () const = 0;
    // 0 fixed, 1 grows horizontally, 3 horizontally and vertically.
    virtual void SetGrowType (short growType) = 0;
    virtual short GetGrowType () const = 0;
    virtual void SetEnabled (bool enabled) = 0;
    virtual bool IsEnabled () const = 0;
    void Enable () { SetEnabled (true); }
    void Disable () { SetEnabled (false); }
    virtual void Expand () = 0;
    virtual void Collapse () = 0;
    virtual bool IsExpanded () const = 0;
    virtual void Attach (RollPanelObserver& observer) = 0;
    virtual void Detach (RollPanelObserver& observer) = 0;
};

// An ordered set of roll panels.
class RollPanelSet {
public:
    virtual ~RollPanelSet ();

    // A new roll panel at the end of the set (position 0) or before the panel at `position`
    // (from 1). Its tab control is empty; the add-on builds the page on it.
    virtual IRollPanel* CreateRollPanel (short position = 0) = 0;
    virtual void RemoveRollPanel (IRollPanel* panel) = 0;
    virtual short GetPanelCount () const = 0;
    virtual IRollPanel* GetPanel (short index) const = 0;  // from 0; null when out of range
};

// The content of a roll-down window. Its panels own the tab pages built on them: a page still on
// a panel is deleted with the panel (the footer's removal, the window's destruction); a page the
// add-on deletes first leaves its panel at once.
class RollDownSurface {
public:
    virtual ~RollDownSurface ();

    // Gap in pixels between panels (the stand-in keeps it).
    virtual void SetPanelSpacing (short pixels) = 0;
    virtual short GetPanelSpacing () const = 0;

    virtual short GetPanelSetCount () const = 0;
    // The surface's panel set `index` (from 0); the surface has one set from the start.
    virtual RollPanelSet* GetPanelSet (short index = 0) const = 0;
    virtual RollPanelSet* CreatePanelSet () = 0;

    // The header panel above the panel sets (always there).
    virtual IRollPanel* GetHeaderPanel () const = 0;
    // The footer panel below them, made on the first request.
    virtual IRollPanel* GetFooterPanel () = 0;
    virtual bool HasFooterPanel () const = 0;
    // Removes the footer panel and its pages. Asked for from inside an event of one of those
    // pages, the pages are released when that event has returned.
    virtual void RemoveFooterPanel () = 0;
};

class RollDownPalette : public DG::Palette {
public:
    RollDownPalette (const GS::Guid& guid, const DG::NativePoint* position = nullptr, CloseType closeType = Close,
                     CaptionType captionType = TopCaption, FrameType frameType = NormalFrame);
    ~RollDownPalette () override;

    RollDownSurface* GetRollDownSurface () const;

private:
    std::unique_ptr<RollDownSurface> surface;
};

// A modal dialog with a roll-down surface and the host's OK (item 1) and Cancel (item 2) buttons.
// Invoke returns true for OK; every page on the surface gets PanelClosed, accepted or not.
class RollDownModalDialog : public DG::ModalDialog {
public:
    RollDownModalDialog (const GS::UniString& okText, short okWidth, const GS::UniString& cancelText, short cancelWidth,
                         const GS::Guid& guid, const DG::NativePoint* position = nullptr,
                         CaptionType captionType = TopCaption, FrameType frameType = NormalFrame);
    ~RollDownModalDialog () override;

    RollDownSurface* GetRollDownSurface () const;

private:
    std::unique_ptr<RollDownSurface> surface;
};

}  // namespace UD

#endif
