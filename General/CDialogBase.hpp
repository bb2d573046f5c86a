// CDialogBase: a dialog built on the host's C dialog interface, opened from a layout resource as
// a modal dialog, a modeless dialog or a dockable palette. The host's messages reach one virtual
// handler; palettes are registered with the host's modeless-window service. Position, size and
// visibility can be kept in a record stream.
#ifndef CDIALOGBASE_HPP
#define CDIALOGBASE_HPP

#include "ACAPinc.h"
#include "CDataRecorder.hpp"
#include "DG.hpp"

class CDialogBase {
public:
    enum DialogType : short { NotOpen = 0, Modal = 1, Modeless = 2, Palette = 3 };

    CDialogBase ();
    explicit CDialogBase (short resourceId);
    CDialogBase (const CDialogBase&) = delete;
    CDialogBase& operator= (const CDialogBase&) = delete;
    virtual ~CDialogBase ();

    virtual short MakePaletteDialog (int flags, bool show, short x, short y, short width, short height, short reserved1,
                                     short reserved2);
    virtual void EnableControls ();
    virtual void DisableControls ();
    virtual bool SaveData (CDataRecorder& recorder);
    virtual bool LoadData (CDataRecorder& recorder);
    virtual void ResetDialog (int refId);
    virtual short DialogHandler (short message, short dialogId, short item, DGMessageData messageData) = 0;

    void SetResModule (GSResModule resources, GSResModule icons);
    short GetDialogID () const { return dialogId; }
    short GetDialogType () const { return dialogType; }
    short GetResourceDialogID () const { return resourceDialogId != 0 ? resourceDialogId : dialogId; }
    void* GetHWND () const { return nullptr; }
    void SetControlFlags (int flags) { paletteFlags = flags; }

    short MakeModalDialog ();
    short MakeModelessDialog ();
    void Close ();
    void DialogClosed ();

    void EnableAllControl (bool enable);
    void Enable () { SetEnabled (true); }
    void Disable () { SetEnabled (false); }
    void SetEnabled (bool enable);

    void DialogStateChanged (short dialogId, bool visible, bool keepVisibility);

    static CDialogBase* GetPaletteDialog (short resourceId);
    static void AddPaletteToCallback (int refId, CDialogBase* dialog);
    static void UnregisterPalettes ();

    static short BaseHandler (short message, short dialogId, short item, DGUserData userData,
                              DGMessageData messageData);
    static GSErrCode PaletteCallBack (Int32 refId, API_PaletteMessageID message, GS::IntPtr param);

    // The registered palettes: reference ids and dialogs, position by position.
    static GS::Array<int> paletteIdentifiers;
    static GS::Array<CDialogBase*> paletteDialogs;

protected:
    void InitCDialogBase ();

    bool stateLoaded;
    bool visible;
    bool docked;
    short width;
    short height;
    short x;
    short y;
    short dialogId;
    short dialogType;
    bool controlsEnabled;
    bool enabled;
    API_Guid paletteGuid;
    short resourceDialogId;
    int paletteFlags;
    GSResModule resourceModule;
    GSResModule iconResourceModule;

private:
    // The reference id this palette registered with the host (0: none), so that exactly that one
    // is unregistered again.
    Int32 registeredId = 0;
    // Registered through AddPaletteToCallback: the host opens the palette under that id, so closing keeps
    // the registration. A palette that registered itself when it opened is unregistered when it closes.
    bool addedToCallback = false;
    // Set while the object is being destroyed: the derived handler is gone.
    bool destroying = false;

    void Register (Int32 refId);
    void Unregister ();
    // Common start of the openings: only a closed, enabled dialog opens.
    bool BeginOpening (DialogType type);
    void ReturnToClosed ();
    static int ListPosition (const CDialogBase* dialog);
};

#endif
