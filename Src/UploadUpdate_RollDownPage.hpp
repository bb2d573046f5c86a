// The palette's last page: sends the locally changed mappings to the chosen sub-project, uploads the
// model's element data (after telling how many elements are new and how many the service holds that
// the model no longer has), and loads the service's data with its values into the model. Changed
// mappings must be sent before element data can travel either way.
#ifndef UPLOADUPDATE_ROLLDOWNPAGE_HPP
#define UPLOADUPDATE_ROLLDOWNPAGE_HPP

#include "ACAPinc.h"
#include "DG.hpp"
#include "DGPanelResizer.hpp"
#include "GSRoot.hpp"

class OlvanterLCA;

class UploadUpdate_RollDownPage : public DG::TabPage,
                                  public DG::PanelObserver,
                                  private DG::ButtonItemObserver,
                                  private DG::TextEditBaseObserver {
public:
    explicit UploadUpdate_RollDownPage (const DG::TabControl& tabControl);
    ~UploadUpdate_RollDownPage () override;

    // enable false: everything off. enable true: the send button while a mapping is changed,
    // otherwise the name field and the two element-data buttons.
    void SetEnableForMappingsAndTwReservation (bool enable);
    void UploadProjectResources ();
    void DownloadElementData ();
    // As the send button.
    void UploadMapping ();

    // How the model's element keys and the service's differ. Missing: service keys that no model
    // element has; new: model elements whose key the service does not have.
    struct KeyCounts {
        UInt32 missing = 0;
        UInt32 added = 0;
    };
    // The service's keys are those its received values are filed under, a key of many values counted once. The keys
    // are compared through the texts the array and the table hold, none copied: a key is hashed once each time it is
    // given (not again for the next value of the same element, only compared with it), with the host's keyed hash
    // (the service chooses its keys), and compared with another key only when their hashes agree.
    static KeyCounts
    CompareKeys (const GS::Array<GS::UniString>& modelKeys,
                 const GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant>& serviceValues);
    // How many keys of their sets whose hash agreed with a key's the comparisons of the process have compared it with
    // so far.
    static UInt64 KeysComparedForTesting ();
    // The upload's first step, before its alert: the service's package text read into tables of the step's own (the
    // project's mappings and received values stay as they are), and the element keys they are filed under compared
    // with the model's. False (traced) when the package is not read.
    static bool ReadAndCompare (OlvanterLCA& core, const GS::UniString& packageText, KeyCounts& counts);

private:
    void PanelOpened (const DG::PanelOpenEvent& ev) override;
    void PanelResized (const DG::PanelResizeEvent& ev) override;
    void ButtonClicked (const DG::ButtonClickEvent& ev) override;
    void TextEditChanged (const DG::TextChangeEvent& ev) override;

    DG::Button sendMappingsButton;
    DG::Button uploadButton;
    DG::Button downloadButton;
    DG::TextEdit packageName;
    DG::RightText mappingsLabel;
    DG::RightText nameLabel;
    DG::RightText uploadLabel;
    DG::RightText downloadLabel;
    DGPanelResizer resizer;
};

#endif
