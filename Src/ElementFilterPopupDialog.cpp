// The elements page's filter popup.
#include "ElementFilterPopupDialog.hpp"

#include "API_Stories.h"
#include "ClassificationItemPickerDialog.hpp"
#include "HostOwners.hpp"
#include "OlvanterResources.hpp"
#include "ZEVUzid.hpp"

namespace {

// Size handed to ClassificationItemPickerDialog when the pick button opens it.
constexpr short PickerWidth = 365;
constexpr short PickerHeight = 466;

// Entries of the item choice popup.
constexpr short AllItemsEntry = 1;
constexpr short OneItemEntry = 2;

// Appends an entry; returns its number.
short AppendEntry (DG::PopUp& popup, const GS::UniString& text, DGUserData value)
{
    // Entries are numbered from 1, so the count after appending is the new entry's number.
    popup.AppendItem ();
    const short entry = popup.GetItemCount ();
    popup.SetItemText (entry, text);
    popup.SetItemValue (entry, value);
    return entry;
}

// Empties the popup down to its "all" entry.
void RestartWithAllEntry (DG::PopUp& popup)
{
    // The "all" entry always becomes entry 1 with value AllEntryValue, which is why the fill
    // methods default their selection to 1.
    popup.DeleteItem (DG::PopUp::AllItems);
    AppendEntry (popup, Res::Text (Res::Caption::AllEntry), ElementFilterPopupDialog::AllEntryValue);
}

}  // namespace

ElementFilterPopupDialog::ElementFilterPopupDialog (DG::NativeRect rect)
    : DG::ModalDialog (ACAPI_GetOwnResModule (), Res::Layout::ElementFilterPopup, ACAPI_GetOwnResModule ()),
      storyPopUp (*this, StoryPopUpId), systemPopUp (*this, SystemPopUpId), itemChoicePopUp (*this, ItemChoicePopUpId),
      itemIdText (*this, ItemIdTextId), pickItemButton (*this, PickItemButtonId), checkBox (*this, CheckBoxId),
      okButton (*this, OkButtonId), anchorRect (rect)
{
    Attach (*this);
    storyPopUp.Attach (*this);
    systemPopUp.Attach (*this);
    itemChoicePopUp.Attach (*this);
    pickItemButton.Attach (*this);
    checkBox.Attach (*this);
    okButton.Attach (*this);
    SetPopupStyle ();
    pickItemButton.SetIcon (DG::GetArrowImage (0, 1, true));

    // The item choice popup is filled once here, while the story and system popups are refilled
    // each time the panel opens.
    itemChoicePopUp.DeleteItem (DG::PopUp::AllItems);
    AppendEntry (itemChoicePopUp, Res::Text (Res::ItemChoice::AllItems), AllItemsEntry);
    AppendEntry (itemChoicePopUp, Res::Text (Res::ItemChoice::OneItem), OneItemEntry);
}

ElementFilterPopupDialog::~ElementFilterPopupDialog ()
{
    okButton.Detach (*this);
    checkBox.Detach (*this);
    pickItemButton.Detach (*this);
    itemChoicePopUp.Detach (*this);
    systemPopUp.Detach (*this);
    storyPopUp.Detach (*this);
    Detach (*this);
}

// Must be called before Invoke: PanelOpened reads settings to choose the popups' entries, and
// later calls do not update them.
void ElementFilterPopupDialog::SetCurrentFilter (FilterSettings& newSettings)
{
    settings = newSettings;
}

// Returns a copy of settings as the most recent RefreshStoredFilterSettings, RefreshClassItems or
// item pick left them.
ElementFilterPopupDialog::FilterSettings ElementFilterPopupDialog::GetCurrentFilter () const
{
    return settings;
}

GS::UniString ElementFilterPopupDialog::GetSummaryText (const FilterSettings& settings)
{
    // Example: allStories false, story 2, system "S" with edition "1", allItems false, item "A"
    // gives "Story: " plus floor 2's name, then ", Classification: S 1 - A". The item id is
    // appended whenever allItems is false, whatever allSystems says.
    GS::UniString text ("Story: ");
    if (settings.allStories)
        text += "All";
    else
        text += ZEVUzid::GetFloorFullName (settings.story, false);
    text += ", Classification: ";
    if (settings.allSystems) {
        text += "All";
    } else {
        text += settings.system.name;
        if (!settings.system.editionVersion.IsEmpty ())
            text += GS::UniString (" ") + settings.system.editionVersion;
    }
    if (!settings.allItems)
        text += GS::UniString (" - ") + settings.item.id;
    return text;
}

void ElementFilterPopupDialog::PanelOpened (const DG::PanelOpenEvent& /*ev*/)
{
    if (!anchorRect.IsEmpty ())
        DG::Utils::PlaceDialogNextToNativeRect (*this, anchorRect, 3);

    FillStoryPopUp ();
    FillSystemPopUp ();
    SetAllOrItemPopup ();
    checkBox.SetState (settings.checkBox);
}

void ElementFilterPopupDialog::FillStoryPopUp ()
{
    API_StoryInfo info {};
    // If the story settings cannot be read, the popup offers only the "all" entry.
    const bool haveStories = ACAPI_ProjectSetting_GetStorySettings (&info) == NoError;
    HostOwners::MemHandle storyData (reinterpret_cast<GSHandle> (info.data));

    storyPopUp.DisableDraw ();
    RestartWithAllEntry (storyPopUp);
    // A story that is no longer in the project selects nothing, so the "all" entry stays shown.
    short selected = 1;
    if (haveStories) {
        // Each story index from firstStory to lastStory inclusive becomes an entry whose value is
        // that index, which RefreshStoredFilterSettings reads back as the story.
        for (short index = info.firstStory; index <= info.lastStory; ++index) {
            const short entry = AppendEntry (storyPopUp, ZEVUzid::GetFloorFullName (index, false), index);
            if (!settings.allStories && index == settings.story)
                selected = entry;
        }
    }
    storyPopUp.SelectItem (selected);
    storyPopUp.EnableDraw ();
}

void ElementFilterPopupDialog::FillSystemPopUp ()
{
    systems.Clear ();
    ACAPI_Classification_GetClassificationSystems (systems);

    systemPopUp.DisableDraw ();
    RestartWithAllEntry (systemPopUp);
    short selected = 1;
    for (UInt32 position = 0; position < systems.GetSize (); ++position) {
        // The entry value is the system's position in systems, not its guid, so systems with the
        // same name still map to distinct records.
        const short entry = AppendEntry (systemPopUp, systems[position].name, static_cast<DGUserData> (position));
        // The selected == 1 test keeps the first system whose guid matches.
        if (!settings.allSystems && selected == 1 && systems[position].guid == settings.system.guid)
            selected = entry;
    }
    systemPopUp.SelectItem (selected);
    systemPopUp.EnableDraw ();
}

bool ElementFilterPopupDialog::GetActualClassSystem (API_ClassificationSystem& system) const
{
    // Resets the output first so a false return always leaves an empty record, which
    // RefreshStoredFilterSettings stores as settings.system.
    system = API_ClassificationSystem ();
    const short entry = systemPopUp.GetSelectedItem ();
    if (entry < 1)
        return false;
    const DGUserData value = systemPopUp.GetItemValue (entry);
    // A value outside systems can only come from a popup filled before systems changed; it is
    // treated like "all".
    if (value == AllEntryValue || value < 0 || value >= static_cast<DGUserData> (systems.GetSize ()))
        return false;
    system = systems[static_cast<UInt32> (value)];
    return true;
}

void ElementFilterPopupDialog::SetAllOrItemPopup ()
{
    const bool systemChosen = systemPopUp.GetSelectedValue () != AllEntryValue;
    // With fewer than three entries (the "all" entry plus at most one system), the item choice
    // stays enabled even when "all" is selected.
    if (systemChosen || systemPopUp.GetItemCount () < 3) {
        itemChoicePopUp.Enable ();
        // Restores the stored all-items or one-item choice; when the control is disabled the
        // choice is forced to all items.
        itemChoicePopUp.SelectItem (settings.allItems ? AllItemsEntry : OneItemEntry);
    } else {
        itemChoicePopUp.SelectItem (AllItemsEntry);
        itemChoicePopUp.Disable ();
    }
    // Shows the stored item's id only when an item was chosen; RefreshClassItems clears it again
    // if all items is selected.
    if (settings.item.guid != APINULLGuid)
        itemIdText.SetText (settings.item.id);
    RefreshClassItems ();
}

void ElementFilterPopupDialog::RefreshClassItems ()
{
    // The pick button works only in one-item mode; the stored item is kept then.
    if (itemChoicePopUp.GetSelectedItem () == OneItemEntry) {
        pickItemButton.Enable ();
        return;
    }
    pickItemButton.Disable ();
    // Leaving one-item mode drops the stored item so that a stale item cannot reappear later.
    settings.item = API_ClassificationItem ();
    itemIdText.SetText (GS::UniString ());
}

void ElementFilterPopupDialog::SelectClassificationItem ()
{
    API_ClassificationSystem system;
    // Without a selected system there is nothing to pick from, so the button does nothing.
    if (!GetActualClassSystem (system))
        return;

    const GS::UniString buttonText = Res::Text (Res::Alert::PickItemButton);
    const DG::Icon branchIcon (ACAPI_GetOwnResModule (), Res::Icon::ClassificationBranch);
    const DG::Icon leafIcon (ACAPI_GetOwnResModule (), Res::Icon::ClassificationLeaf);
    ClassificationItemPickerDialog picker (pickItemButton.GetNativeRectInScreenSpace (), system.guid, buttonText,
                                           branchIcon, leafIcon, PickerWidth, PickerHeight);
    // Opens the picker on the currently stored item.
    picker.selectedItemGuid = settings.item.guid;
    if (!picker.Invoke ())
        return;

    settings.item.guid = picker.selectedItemGuid;
    // Only the guid comes from the picker; the id and the other fields are filled by this host
    // lookup, whose result is not checked.
    ACAPI_Classification_GetClassificationItem (settings.item);
    itemIdText.SetText (settings.item.id);
    RefreshStoredFilterSettings ();
}

void ElementFilterPopupDialog::RefreshStoredFilterSettings ()
{
    // The story popup's entry value is either AllEntryValue or a story index.
    const DGUserData storyValue = storyPopUp.GetSelectedValue ();
    if (storyValue == AllEntryValue) {
        settings.allStories = true;
        settings.story = 0;
    } else {
        settings.allStories = false;
        settings.story = static_cast<short> (storyValue);
    }

    settings.allItems = itemChoicePopUp.GetSelectedItem () == AllItemsEntry;
    // A failed lookup also resets settings.system to an empty record.
    settings.allSystems = !GetActualClassSystem (settings.system);
    settings.checkBox = checkBox.IsChecked ();
}

void ElementFilterPopupDialog::PopUpChanged (const DG::PopUpChangeEvent& ev)
{
    const DG::PopUp* source = ev.GetSource ();
    if (source == nullptr)
        return;
    const short id = source->GetId ();
    if (id == SystemPopUpId) {
        // An item belongs to its system: another system starts with all of its items.
        settings.allItems = true;
        // Enables or disables the item choice and clears the stored item, since allItems is now
        // true.
        SetAllOrItemPopup ();
    } else if (id == ItemChoicePopUpId) {
        RefreshClassItems ();
    } else if (id != StoryPopUpId) {
        return;
    }
    RefreshStoredFilterSettings ();
}

void ElementFilterPopupDialog::ButtonClicked (const DG::ButtonClickEvent& ev)
{
    const DG::ButtonItem* source = ev.GetSource ();
    if (source == nullptr)
        return;
    // OK is the only button that closes the popup; the pick button opens the item picker on top of
    // it.
    if (source->GetId () == OkButtonId)
        PostCloseRequest (Accept);
    else if (source->GetId () == PickItemButtonId)
        SelectClassificationItem ();
}

void ElementFilterPopupDialog::CheckItemChanged (const DG::CheckItemChangeEvent& ev)
{
    const DG::CheckItem* source = ev.GetSource ();
    // Only the checkbox's state is re-read, but RefreshStoredFilterSettings refreshes every stored
    // field from the controls.
    if (source != nullptr && source->GetId () == CheckBoxId)
        RefreshStoredFilterSettings ();
}
