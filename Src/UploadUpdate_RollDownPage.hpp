// Upload and update page: uploads the model and mappings, loads the service's values.
// Not built yet: the palette builds no panel for this page and the operations below do nothing.
#ifndef UPLOADUPDATE_ROLLDOWNPAGE_HPP
#define UPLOADUPDATE_ROLLDOWNPAGE_HPP

#include "ACAPinc.h"
#include "DG.hpp"

class UploadUpdate_RollDownPage : public DG::TabPage {
public:
    explicit UploadUpdate_RollDownPage (const DG::TabControl& tabControl)
        : DG::TabPage (tabControl, 1, ACAPI_GetOwnResModule (), 32326) {}

    void SetEnableForMappingsAndTwReservation (bool /*enable*/) {}
};

#endif
