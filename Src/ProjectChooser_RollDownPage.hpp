// The palette page on which the logged-in user picks the service project and its sub-project that
// the open model belongs to. Choosing a sub-project loads its package at once; the choice is kept
// in the project data.
#ifndef PROJECTCHOOSER_ROLLDOWNPAGE_HPP
#define PROJECTCHOOSER_ROLLDOWNPAGE_HPP

#include "DG.hpp"
#include "DGPanelResizer.hpp"
#include "UC.hpp"

class ProjectChooser_RollDownPage : public DG::TabPage,
                                    public DG::PanelObserver,
                                    public DG::CompoundItemObserver,
                                    private DG::ButtonItemObserver,
                                    private DG::TextEditBaseObserver,
                                    private DG::PopUpObserver,
                                    private DG::UserControlObserver {
public:
    explicit ProjectChooser_RollDownPage (const DG::TabControl& tabControl);
    ~ProjectChooser_RollDownPage () override;

    // Refills the project popup from the core's project list.
    void ProjectsUpdated ();
    // Refills the sub-project popup from the selected project, then Refresh.
    void SubProjectsUpdated ();
    // Enabled states and texts from the project data.
    void Refresh ();
    void RefreshControlStatus () {}
    void DisableForTwReservation ();
    void EnableForTwReservation ();

private:
    void PanelOpened (const DG::PanelOpenEvent& ev) override;
    void PanelResized (const DG::PanelResizeEvent& ev) override;
    void UserControlChanged (const DG::UserControlChangeEvent& ev) override;
    void ButtonClicked (const DG::ButtonClickEvent& ev) override;

    void ProjectChosen ();
    void SubProjectChosen ();
    void OpenSettings ();

    DG::LeftText projectLabel;
    DG::LeftText subProjectLabel;
    DG::LeftText settingsLabel;
    DG::LeftText projectText;
    DG::LeftText subProjectText;
    DG::TextEdit subProjectName;
    DG::TextEdit projectName;
    UC::PopupControl subProjectPopup;
    UC::PopupControl projectPopup;
    DG::Button settingsButton;
    DG::Button saveJSONButton;
    DG::Button loadJSONButton;
    DG::IconButton reloadSubProjectsButton;
    DG::IconButton reloadProjectsButton;
    DG::Icon cadFileIcon;
    // Ids of the sub-projects in popup order: entry n holds element n - 1.
    GS::Array<GS::UniString> subProjectIds;
    DGPanelResizer resizer;
};

#endif
