// The settings dialog, opened from the project chooser: edits a copy of the project data on two
// roll-down pages (the export properties and the classification mapping). The caller copies the
// project data in before Invoke and takes the copy back only when the dialog was accepted.
#ifndef SETTINGSDIALOG_HPP
#define SETTINGSDIALOG_HPP

#include "DG.hpp"
#include "OlvanterData.hpp"
#include "UD.hpp"

class SettingsDialog : public UD::RollDownModalDialog {
public:
    // Identity of the dialog for the host: "633FB2AB-8F77-453D-889D-2CEE4B31EDE0".
    static const GS::Guid dialogGuid;

    explicit SettingsDialog (DG::NativePoint* position);
    ~SettingsDialog () override;

    virtual void PanelClosed () {}

    OlvanterData settingsData;
};

#endif
