/*
 * A palette tab page where the user picks a project and then a sub-project from the add-on's
 * lists, which it shows in two popups ordered by name. The chosen ids, names and numbers go into
 * addOn->projectData and are saved. Choosing a sub-project then downloads it. The popup and button
 * events come through the observers attached in the constructor: UserControlChanged sends popup
 * changes to ProjectChosen or SubProjectChosen, and ButtonClicked reloads the lists or opens the
 * settings. Each popup item's value is an index: into addOn->projects for the project popup, and
 * into subProjectIds for the sub-project popup, which SubProjectsUpdated rebuilds in the popup's
 * order.
 */
#include "ProjectChooser_RollDownPage.hpp"

#include "ACAPinc.h"
#include "Elements_RollDownPage.hpp"
#include "MainPalette.hpp"
#include "OlvanterLCA_AddOn.hpp"
#include "OlvanterResources.hpp"
#include "SettingsDialog.hpp"
#include "UploadUpdate_RollDownPage.hpp"

namespace {

using Res::Alert;

// Item style given to sub-projects that have a CAD file, beside the CAD file icon.
constexpr short BoldStyle = 16;

// Item ids of the page's layout resource; the members are bound to them in the constructor, and
// ItemId's result is matched against them.
enum : short {
    ProjectNameItem = 2,
    ProjectPopupItem = 3,
    ReloadProjectsItem = 4,
    ProjectLabelItem = 5,
    SubProjectNameItem = 6,
    SubProjectPopupItem = 7,
    ReloadSubProjectsItem = 8,
    SubProjectLabelItem = 9,
    ProjectTextItem = 10,
    SettingsLabelItem = 11,
    SubProjectTextItem = 12,
    SettingsItem = 13,
    LoadJSONItem = 14,
    SaveJSONItem = 15
};

// Positions ordered by name: each goes before the first placed one whose name is greater, so equal
// names keep the service's order.
template <class T>
GS::Array<UIndex> OrderByName (const GS::Array<T>& items)
{
    // An insertion sort, stable because it inserts before a strictly greater name only. For names
    // B, A, B: B gives [0]; A goes before B, giving [1, 0]; the second B passes A and the equal B,
    // giving [1, 0, 2].
    GS::Array<UIndex> order;
    for (UIndex i = 0; i < items.GetSize (); ++i) {
        UIndex at = order.GetSize ();
        for (UIndex k = 0; k < order.GetSize (); ++k) {
            if (items[order[k]].name > items[i].name) {
                at = k;
                break;
            }
        }
        order.Insert (at, i);
    }
    return order;
}

// Zero for an event with no source, which matches no item id, so the switches take their default
// case.
short ItemId (const DG::ItemEvent& ev)
{
    return ev.GetSource () != nullptr ? ev.GetSource ()->GetId () : 0;
}

}  // namespace

ProjectChooser_RollDownPage::ProjectChooser_RollDownPage (const DG::TabControl& tabControl)
    : DG::TabPage (tabControl, 1, ACAPI_GetOwnResModule (), Res::Layout::ProjectChooserPage),
      projectLabel (*this, ProjectLabelItem), subProjectLabel (*this, SubProjectLabelItem),
      settingsLabel (*this, SettingsLabelItem), projectText (*this, ProjectTextItem),
      subProjectText (*this, SubProjectTextItem), subProjectName (*this, SubProjectNameItem),
      projectName (*this, ProjectNameItem), subProjectPopup (*this, SubProjectPopupItem),
      projectPopup (*this, ProjectPopupItem), settingsButton (*this, SettingsItem),
      saveJSONButton (*this, SaveJSONItem), loadJSONButton (*this, LoadJSONItem),
      reloadSubProjectsButton (*this, ReloadSubProjectsItem), reloadProjectsButton (*this, ReloadProjectsItem),
      cadFileIcon (ACAPI_GetOwnResModule (), Res::Icon::SubProjectWithModel)
{
    // The casts pick the observer interface each item expects, since the page observes several
    // kinds of item.
    subProjectPopup.Attach (static_cast<DG::UserControlObserver&> (*this));
    subProjectName.Attach (static_cast<DG::TextEditBaseObserver&> (*this));
    settingsButton.Attach (static_cast<DG::ButtonItemObserver&> (*this));
    saveJSONButton.Attach (static_cast<DG::ButtonItemObserver&> (*this));
    loadJSONButton.Attach (static_cast<DG::ButtonItemObserver&> (*this));
    reloadSubProjectsButton.Attach (static_cast<DG::ButtonItemObserver&> (*this));
    projectPopup.Attach (static_cast<DG::UserControlObserver&> (*this));
    projectName.Attach (static_cast<DG::TextEditBaseObserver&> (*this));
    reloadProjectsButton.Attach (static_cast<DG::ButtonItemObserver&> (*this));
    Attach (static_cast<DG::PanelObserver&> (*this));
    // The JSON buttons stay visible only in debug mode, and are also hidden when there is no
    // add-on object.
    if (addOn == nullptr || !addOn->debugMode) {
        saveJSONButton.Hide ();
        loadJSONButton.Hide ();
    }
}

ProjectChooser_RollDownPage::~ProjectChooser_RollDownPage ()
{
    // Detaches in the reverse order of the constructor's attaches.
    Detach (static_cast<DG::PanelObserver&> (*this));
    reloadProjectsButton.Detach (static_cast<DG::ButtonItemObserver&> (*this));
    projectName.Detach (static_cast<DG::TextEditBaseObserver&> (*this));
    projectPopup.Detach (static_cast<DG::UserControlObserver&> (*this));
    reloadSubProjectsButton.Detach (static_cast<DG::ButtonItemObserver&> (*this));
    loadJSONButton.Detach (static_cast<DG::ButtonItemObserver&> (*this));
    saveJSONButton.Detach (static_cast<DG::ButtonItemObserver&> (*this));
    settingsButton.Detach (static_cast<DG::ButtonItemObserver&> (*this));
    subProjectName.Detach (static_cast<DG::TextEditBaseObserver&> (*this));
    subProjectPopup.Detach (static_cast<DG::UserControlObserver&> (*this));
}

void ProjectChooser_RollDownPage::PanelOpened (const DG::PanelOpenEvent& /*ev*/)
{
    // Registers the settings button and the two JSON buttons with the resizer, which PanelResized
    // then moves by each change in size.
    resizer.SetUpPage (
        *this,
        {{SettingsItem, 1.0, 0.0, 0.0, 0.0}, {SaveJSONItem, 1.0, 0.0, 0.0, 0.0}, {LoadJSONItem, 1.0, 0.0, 0.0, 0.0}});
    projectPopup.SetButtonType (3);
    subProjectPopup.SetButtonType (3);
    // When logged in, fetches the projects and fills both popups; SubProjectsUpdated ends with
    // Refresh, so the texts are set either way.
    if (addOn != nullptr && addOn->projectData.isLoggedIn) {
        addOn->RefreshProjects ();
        ProjectsUpdated ();
        SubProjectsUpdated ();
    } else {
        Refresh ();
    }
}

void ProjectChooser_RollDownPage::PanelResized (const DG::PanelResizeEvent& ev)
{
    resizer.AdjustItems (ev.GetHorizontalChange (), ev.GetVerticalChange ());
}

void ProjectChooser_RollDownPage::ProjectsUpdated ()
{
    projectPopup.DisableDraw ();
    projectPopup.DeleteAllItems ();
    if (addOn != nullptr) {
        const OlvanterProjects& projects = addOn->projects;
        // Popup items are numbered from 1, so the count after appending is the new item's number.
        // Its value keeps the project's index, so ProjectChosen finds the project whatever place
        // sorting gave it.
        for (UIndex index : OrderByName (projects)) {
            projectPopup.AppendItem ();
            const short item = projectPopup.GetItemCount ();
            projectPopup.SetItemText (item, projects[index].name);
            projectPopup.SetItemValue (item, static_cast<DGUserData> (index));
            if (projects[index].id == addOn->projectData.selectedProjectId)
                projectPopup.SelectItem (item);
        }
    }
    projectPopup.EnableDraw ();
    projectPopup.Redraw ();
}

void ProjectChooser_RollDownPage::SubProjectsUpdated ()
{
    // Rebuilt alongside the popup, so item n has value n - 1, its place in subProjectIds.
    subProjectIds.Clear ();
    subProjectPopup.DisableDraw ();
    subProjectPopup.DeleteAllItems ();
    if (addOn != nullptr) {
        const OlvanterData& data = addOn->projectData;
        const Int32 found = addOn->projects.FindProject (data.selectedProjectId);
        // With no chosen project, or a project with no sub-projects, the popup is left empty.
        if (found >= 0 && !addOn->projects[found].subProjects.IsEmpty ()) {
            const GS::Array<OlvanterSubProject>& subProjects = addOn->projects[found].subProjects;
            for (UIndex index : OrderByName (subProjects)) {
                const OlvanterSubProject& sub = subProjects[index];
                subProjectPopup.AppendItem ();
                subProjectIds.Push (sub.id);
                const short item = static_cast<short> (subProjectIds.GetSize ());
                subProjectPopup.SetItemText (item, sub.name);
                subProjectPopup.SetItemValue (item, static_cast<DGUserData> (item - 1));
                if (sub.hasCadFile) {
                    subProjectPopup.SetItemIcon (item, cadFileIcon);
                    subProjectPopup.SetItemStyle (item, BoldStyle);
                }
                if (sub.id == data.selectedSubProjectId)
                    subProjectPopup.SelectItem (item);
            }
        }
    }
    subProjectPopup.EnableDraw ();
    subProjectPopup.Redraw ();
    Refresh ();
}

void ProjectChooser_RollDownPage::Refresh ()
{
    if (addOn == nullptr)
        return;
    OlvanterData& data = addOn->projectData;
    // The sub-project controls are usable only once a project is chosen.
    const bool projectChosen = !data.selectedProjectId.IsEmpty ();
    subProjectName.SetStatus (projectChosen);
    subProjectPopup.SetStatus (projectChosen);
    reloadSubProjectsButton.SetStatus (projectChosen);

    // If logged in but the project's number is missing, fetches the projects again and takes the
    // number from the matching project. The sub-project number is then read again from the new
    // lists.
    GS::UniString number = addOn->projects.GetSubprojectId (data.selectedSubProjectId);
    if (data.isLoggedIn && data.selectedProjectNo.IsEmpty ()) {
        addOn->RefreshProjects ();
        const Int32 found = addOn->projects.FindProject (data.selectedProjectId);
        if (found >= 0)
            data.selectedProjectNo = addOn->projects[found].projectId;
        number = addOn->projects.GetSubprojectId (data.selectedSubProjectId);
    }
    projectName.SetText (data.selectedProjectName);
    subProjectName.SetText (data.selectedSubProjectName);
    // Shown as "name - number"; when the number is empty the text ends with " - ".
    projectText.SetText (data.selectedProjectName + " - " + data.selectedProjectNo);
    subProjectText.SetText (data.selectedSubProjectName + " - " + number);
}

void ProjectChooser_RollDownPage::UserControlChanged (const DG::UserControlChangeEvent& ev)
{
    switch (ItemId (ev)) {
        case ProjectPopupItem:
            ProjectChosen ();
            break;
        case SubProjectPopupItem:
            SubProjectChosen ();
            break;
        default:
            break;
    }
}

void ProjectChooser_RollDownPage::ProjectChosen ()
{
    if (addOn == nullptr)
        return;
    OlvanterData& data = addOn->projectData;
    const short selected = projectPopup.GetSelectedItem ();
    // Below 1 means no item is selected.
    if (selected < 1)
        return;
    const DGUserData index = projectPopup.GetItemValue (selected);
    // Checks the value against the list, which may have changed since the popup was filled.
    if (index < 0 || static_cast<UIndex> (index) >= addOn->projects.GetSize ())
        return;
    const OlvanterProject& project = addOn->projects[static_cast<UIndex> (index)];
    data.selectedProjectId = project.id;
    data.selectedProjectName = project.name;
    data.selectedProjectNo = project.projectId;
    // The project came without its number: reload the list and read the number from the reloaded
    // project.
    if (data.selectedProjectNo.IsEmpty ()) {
        addOn->RefreshProjectList (OlvanterLCA::WebAddress::ProjectList);
        const Int32 found = addOn->projects.FindProject (data.selectedProjectId);
        if (found >= 0)
            data.selectedProjectNo = addOn->projects[found].projectId;
    }
    // A new project drops the sub-project choice. Its sub-projects are then loaded and the popup
    // refilled before the choice is saved and editing is enabled in the palette.
    data.selectedSubProjectId.Clear ();
    data.selectedSubProjectName.Clear ();
    data.selectedSubProjectHasCadFile = false;
    addOn->RefreshSubProjects (GS::UniString (data.selectedProjectId));
    SubProjectsUpdated ();
    data.SaveToAddOnObject ();
    if (MainPalette* palette = dynamic_cast<MainPalette*> (GetParentDialog ()))
        palette->SetEnableEditing (true);
}

void ProjectChooser_RollDownPage::SubProjectChosen ()
{
    if (addOn == nullptr)
        return;
    OlvanterData& data = addOn->projectData;
    const short selected = subProjectPopup.GetSelectedItem ();
    // -1 stands for no selection. The download below runs even then, for the sub-project already
    // stored in projectData.
    const DGUserData d = selected >= 1 ? subProjectPopup.GetItemValue (selected) : -1;
    if (d >= 0 && static_cast<UIndex> (d) < subProjectIds.GetSize ()) {
        const GS::UniString id = subProjectIds[static_cast<UIndex> (d)];
        // An empty number means the lists lack this sub-project's details, so the project list is
        // reloaded first.
        if (addOn->projects.GetSubprojectId (id).IsEmpty ())
            addOn->RefreshProjectList (OlvanterLCA::WebAddress::ProjectList);
        const Int32 found = addOn->projects.FindProject (data.selectedProjectId);
        if (found >= 0) {
            const OlvanterProject& project = addOn->projects[found];
            for (const OlvanterSubProject& sub : project.subProjects) {
                if (sub.id != id)
                    continue;
                // For a sub-project that has a CAD file, the user is asked to confirm. Choosing
                // Cancel, the second button (2), returns without changing the choice or
                // downloading.
                if (sub.hasCadFile &&
                    DGAlert (DG_INFORMATION, Res::Text (Alert::SuccessTitle), Res::Text (Alert::LoadUploadedSubProject),
                             GS::UniString (), Res::Text (Alert::Ok), Res::Text (Alert::Cancel)) == 2)
                    return;
                data.selectedProjectId = project.id;
                data.selectedProjectName = project.name;
                data.selectedProjectNo = project.projectId;
                data.selectedSubProjectId = sub.id;
                // The project and the sub-project are taken together from the same entry, so
                // projectData stays consistent even if the stored project had changed.
                data.selectedSubProjectParentId = sub.projectId;
                data.selectedSubProjectName = sub.name;
                data.selectedSubProjectNo = sub.subProjectId;
                data.selectedSubProjectHasCadFile = sub.hasCadFile;
                // With no parent id given, the sub-project's own id is used.
                if (data.selectedSubProjectParentId.IsEmpty ())
                    data.selectedSubProjectParentId = sub.id;
                data.SaveToAddOnObject ();
                break;
            }
        }
    }

    GS::UniString errorText;
    // On success the alert names the loaded sub-project; on failure DownloadProject's errorText is
    // shown as the detail.
    if (addOn->DownloadProject (data.selectedSubProjectId, errorText, false, false, nullptr))
        DGAlert (DG_INFORMATION, Res::Text (Alert::SuccessTitle),
                 Res::Text (Alert::SubProjectLoaded) + "\n\n" + data.selectedSubProjectName, GS::UniString (),
                 Res::Text (Alert::Ok));
    else
        DGAlert (DG_ERROR, Res::Text (Alert::FailureTitle), Res::Text (Alert::ServiceDataNotLoaded), errorText,
                 Res::Text (Alert::Ok));

    // Refills the popup so its selection and bold items match the new state, then tells the
    // palette the project changed.
    SubProjectsUpdated ();
    if (MainPalette* palette = dynamic_cast<MainPalette*> (GetParentDialog ())) {
        palette->ProjectChanged ();
        if (palette->uploadUpdatePage != nullptr)
            palette->uploadUpdatePage->SetEnableForMappingsAndTwReservation (true);
    }
}

void ProjectChooser_RollDownPage::ButtonClicked (const DG::ButtonClickEvent& ev)
{
    if (addOn == nullptr)
        return;
    // Reloading projects refills only the project popup; reloading sub-projects refills the
    // sub-project popup and, through it, the texts.
    switch (ItemId (ev)) {
        case ReloadProjectsItem:
            addOn->RefreshProjects ();
            ProjectsUpdated ();
            break;
        case ReloadSubProjectsItem:
            addOn->RefreshProjectList (OlvanterLCA::WebAddress::ProjectList);
            SubProjectsUpdated ();
            break;
        case SettingsItem:
            OpenSettings ();
            break;
        case LoadJSONItem:
            addOn->LoadFromJSON ();
            break;
        case SaveJSONItem:
            addOn->SaveToJSON ();
            break;
        default:
            break;
    }
}

void ProjectChooser_RollDownPage::OpenSettings ()
{
    // The dialog works on a copy. Only a confirmed dialog replaces projectData, saves it, and
    // refreshes the elements page's columns and list.
    SettingsDialog dialog (nullptr);
    dialog.settingsData = addOn->projectData;
    if (!dialog.Invoke ())
        return;
    addOn->projectData = dialog.settingsData;
    addOn->projectData.SaveToAddOnObject ();
    if (MainPalette* palette = dynamic_cast<MainPalette*> (GetParentDialog ())) {
        if (palette->elementsPage != nullptr) {
            palette->elementsPage->UpdateListColumns ();
            palette->elementsPage->RefreshElementList (false, true);
        }
    }
}

void ProjectChooser_RollDownPage::DisableForTwReservation ()
{
    // Disables the same five items that EnableForTwReservation enables; the project popup and its
    // reload button are left as they are.
    for (DG::Item* item : std::initializer_list<DG::Item*> {&subProjectPopup, &reloadSubProjectsButton, &settingsButton,
                                                            &saveJSONButton, &loadJSONButton})
        item->Disable ();
}

void ProjectChooser_RollDownPage::EnableForTwReservation ()
{
    for (DG::Item* item : std::initializer_list<DG::Item*> {&subProjectPopup, &reloadSubProjectsButton, &settingsButton,
                                                            &saveJSONButton, &loadJSONButton})
        item->Enable ();
}
