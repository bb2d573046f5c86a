// The settings dialog: edits a copy of the project data and hands it back when accepted.
// Not built yet: Invoke shows nothing and answers "cancelled", so nothing is copied back.
#ifndef SETTINGSDIALOG_HPP
#define SETTINGSDIALOG_HPP

#include "DG.hpp"
#include "OlvanterData.hpp"

class SettingsDialog {
public:
    explicit SettingsDialog (DG::NativePoint* /*position*/) {}
    virtual ~SettingsDialog () = default;

    OlvanterData settingsData;

    // True when the user accepted the dialog.
    bool Invoke () { return false; }
};

#endif
