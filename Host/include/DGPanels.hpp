// The host's dialog framework: panels (dialogs, palettes, modal dialogs, tab pages).
#ifndef DGPANELS_HPP
#define DGPANELS_HPP

#include "DGItems.hpp"

namespace DG {

class TabPage;

// Anything that holds items: a dialog or a tab page. Its id addresses it in the C interface.
class Panel {
public:
    virtual ~Panel ();
    Panel (const Panel&) = delete;
    Panel& operator= (const Panel&) = delete;

    short GetId () const { return id; }
    // The panel exists in the host (its layout was found and it is not closed for good).
    bool IsValid () const;
    short GetResourceId () const;

    void Attach (PanelObserver& observer);
    void Detach (PanelObserver& observer);
    // Attaches the observer to every item of the panel, also to items added later.
    void AttachToAllItems (CompoundItemObserver& observer);
    void DetachFromAllItems (CompoundItemObserver& observer);

    // Key presses go through the low-level keyboard handlers before the items see them.
    void EnableInputFiltering ();

    // Client size in pixels.
    short GetWidth () const;
    short GetHeight () const;

    // 0 none, 1 horizontal, 2 vertical, 3 both.
    void SetGrowType (short growType);

protected:
    Panel () = default;
    void SetId (short newId) { id = newId; }

private:
    short id = 0;
};

class Dialog : public Panel {
public:
    enum GrowType : short { NoGrow = 0, HGrow = 1, VGrow = 2, HVGrow = 3 };
    enum CloseType : Int32 { NoClose = 0, Close = 4 };
    enum CaptionType : Int32 { TopCaption = 0, LeftCaption = 0x20, NoCaption = 0x40 };
    enum FrameType : Int32 { NormalFrame = 0, ThickFrame = 0x80, NoFrame = 0x100 };

    ~Dialog () override;

    void SetTitle (const GS::UniString& title);
    void SetIcon (const Icon& icon);

    // Events reach the observers only between these two (the host starts it for modal dialogs).
    void BeginEventProcessing ();
    void EndEventProcessing ();
    // As the close box: PanelCloseRequested, and when accepted the dialog closes (a palette hides).
    void SendCloseRequest ();

    void SetPopupStyle ();

    // Position of the dialog's client area on the screen.
    void SetPosition (const NativePoint& position);
    NativePoint GetPosition () const;

    // Moves and resizes between these two are laid out once.
    void BeginMoveResizeItems ();
    void EndMoveResizeItems ();

protected:
    // From the dialog layout resource `resId` of the module.
    Dialog (GSResModule resModule, short resId, GSResModule iconModule, short kind);
    // Built in code: an empty client area of the given size.
    Dialog (const NativePoint* position, short width, short height, const GS::Guid& guid, short growType,
            CloseType closeType, CaptionType captionType, FrameType frameType, short kind);
};

// A dialog that stays open next to the host's windows (palettes).
class ModelessBase : public Dialog {
public:
    bool IsVisible () const;
    // Opens (first time: PanelOpened) or shows the dialog again.
    void Show (short refDialogId = -32768);
    // Hides the dialog; the object and its items stay as they are.
    void Hide ();

protected:
    using Dialog::Dialog;
};

class Palette : public ModelessBase {
public:
    Palette (GSResModule resModule, short resId, GSResModule iconModule, const GS::Guid& guid);
    Palette (const NativePoint* position, short width, short height, const GS::Guid& guid, short growType = NoGrow,
             CloseType closeType = Close, CaptionType captionType = TopCaption, FrameType frameType = NormalFrame);

    // 1 left, 2 right, 3 both sides (the stand-in never docks).
    void DisableDock (short sides = 3);
};

// A dialog that runs until it is closed. Invoke runs, while the dialog is open, the script the
// host was given for it (test interface); with no script it closes as cancelled.
class ModalDialog : public Dialog {
public:
    enum ModalResponse : short { Accept = 1, Cancel = 2 };

    ModalDialog (GSResModule resModule, short resId, GSResModule iconModule);
    ModalDialog (const NativePoint& position, short width, short height, const GS::Guid& guid, short growType = NoGrow,
                 CaptionType captionType = TopCaption, FrameType frameType = NormalFrame);
    ~ModalDialog () override;

    // True only when the dialog was closed with PostCloseRequest (Accept).
    bool Invoke ();
    // Closes the open dialog with this response once the current event returns.
    void PostCloseRequest (ModalResponse response);
    bool IsOpen () const;
};

// The tab control of a roll panel or of a surface's header or footer panel: its tab pages by
// tab index. The host owns it and releases pages still on it when the panel goes.
class TabControl {
public:
    TabControl (const TabControl&) = delete;
    TabControl& operator= (const TabControl&) = delete;
    ~TabControl ();

    short GetTabPageCount () const;
    // The page with this tab index (from 1); null when none.
    TabPage* GetTabPage (short tabIndex) const;
    // The dialog the tab control is in.
    Dialog* GetParentDialog () const { return parent; }

    // Used by the host's panels.
    explicit TabControl (Dialog* parent);
    void AddPage (TabPage* page);
    void RemovePage (TabPage* page);
    // Deletes the pages still on the control (the panel goes).
    void ReleasePages ();

private:
    Dialog* parent;
    GS::Array<TabPage*> pages;
};

// A page on a tab control, with its own layout and id.
class TabPage : public Panel {
public:
    TabPage (const TabControl& tabControl, short tabIndex, GSResModule resModule, short resId);
    TabPage (const TabControl& tabControl, short tabIndex, GSResModule resModule, short resId, GSResModule iconModule);
    ~TabPage () override;

    // The dialog of the tab control (a palette or a modal dialog).
    Dialog* GetParentDialog () const;
    short GetTabIndex () const { return tabIndex; }
    const TabControl& GetTabControl () const { return *tabControl; }

private:
    TabControl* tabControl;
    short tabIndex;
};

}  // namespace DG

#endif
