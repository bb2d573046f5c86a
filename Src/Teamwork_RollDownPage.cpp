/*
 * Handles the footer page's one button. The constructor attaches the page as an observer of its
 * button and of its own panel, and the destructor detaches them in reverse order. When the panel
 * opens, the resizer is set up for the button, and each resize moves the items by the panel's
 * change. A button click runs RequestOrReleaseTw, which finds the add-on object holding the
 * project data. It releases the object when this user owns it, otherwise reserves or requests it,
 * or creates it when it is missing. It then has the palette refresh its Teamwork status.
 */
#include "Teamwork_RollDownPage.hpp"

#include "ACAPinc.h"
#include "MainPalette.hpp"
#include "OlvanterLCA_AddOn.hpp"
#include "OlvanterResources.hpp"
#include "ZEVUzid.hpp"

Teamwork_RollDownPage::Teamwork_RollDownPage (const DG::TabControl& tabControl)
    : DG::TabPage (tabControl, 1, ACAPI_GetOwnResModule (), Res::Layout::TeamworkPage), button (*this, ButtonItem)
{
    button.Attach (static_cast<DG::ButtonItemObserver&> (*this));
    Attach (static_cast<DG::PanelObserver&> (*this));
}

Teamwork_RollDownPage::~Teamwork_RollDownPage ()
{
    Detach (static_cast<DG::PanelObserver&> (*this));
    button.Detach (static_cast<DG::ButtonItemObserver&> (*this));
}

void Teamwork_RollDownPage::PanelOpened (const DG::PanelOpenEvent& /*ev*/)
{
    resizer.SetUpPage (*this, {{ButtonItem, 1.0, 0.0, 0.0, 0.0}});
}

void Teamwork_RollDownPage::PanelResized (const DG::PanelResizeEvent& ev)
{
    resizer.AdjustItems (ev.GetHorizontalChange (), ev.GetVerticalChange ());
}

void Teamwork_RollDownPage::ButtonClicked (const DG::ButtonClickEvent& ev)
{
    // Only a click on ButtonItem acts. An event without a source is ignored.
    if (ev.GetSource () != nullptr && ev.GetSource ()->GetId () == ButtonItem)
        RequestOrReleaseTw ();
}

void Teamwork_RollDownPage::RequestOrReleaseTw ()
{
    API_ProjectInfo info = {};
    ZEVUzid::GetProjectInfo (&info, true);
    // In a project that is not a Teamwork project, nothing is reserved and only the status refresh
    // below runs.
    if (info.teamwork) {
        if (!ACAPI_Teamwork_IsOnline ()) {
            ACAPI_WriteReport ("Sorry, the BIM Server is currently not available", true);
            return;
        }
        API_Guid guid = APINULLGuid;
        // If the lookup fails, guid stays APINULLGuid, which leads to the creation branch.
        ACAPI_AddOnObject_GetObjectGuidFromName (OlvanterData::AddOnObjectName, &guid);
        GS::Array<API_Guid> objects;
        GS::HashTable<API_Guid, short> conflicts;
        const auto reserve = [&] () { ACAPI_AddOnObject_ReserveObjects (objects, &conflicts); };
        if (guid != APINULLGuid) {
            objects.Push (guid);
            short owner = 0;
            ACAPI_AddOnObject_GetTeamworkOwnerId (guid, &owner);
            // The object is released only when the owner ID is non-zero and matches this user's.
            // Otherwise it is reserved, and a non-empty conflict table after reserving sends a
            // request to the holder.
            if (owner != 0 && owner == info.userId) {
                // The others receive the last state only when it is stored before the object is given up.
                if (addOn != nullptr)
                    addOn->projectData.SaveToAddOnObject ();
                ACAPI_AddOnObject_ReleaseObjects (objects);
            } else {
                reserve ();
                if (!conflicts.IsEmpty ())
                    ACAPI_AddOnObject_RequestObjects (objects, Res::Text (Res::Teamwork::ReleaseRequest));
            }
        } else if (ACAPI_AddOnObject_CreateObject (OlvanterData::AddOnObjectName, nullptr, &guid) == NoError) {
            objects.Push (guid);
            short owner = 0;
            ACAPI_AddOnObject_GetTeamworkOwnerId (guid, &owner);
            // A new object is reserved only when no owner is reported. The project data is saved
            // into it only when that produced no conflicts.
            if (owner == 0)
                reserve ();
            if (!conflicts.IsEmpty ())
                Res::AlertBox (DG_ERROR, Res::Teamwork::DataReservedByYou, Res::Teamwork::ReserveConflict, std::nullopt,
                               Res::Teamwork::DataFree);
            else if (addOn != nullptr)
                addOn->projectData.SaveToAddOnObject ();
        }
    }
    // Every path except the offline return reaches this refresh. The cast skips the refresh when
    // the parent dialog is not a MainPalette.
    if (MainPalette* palette = dynamic_cast<MainPalette*> (GetParentDialog ()))
        palette->UpdateTWStatus ();
}
