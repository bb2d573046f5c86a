/*
 * A tab page that sends changed mappings, uploads the model's element data and downloads the
 * service's element data for the selected subproject, each through addOn. ButtonClicked dispatches
 * each click to UploadMapping, UploadProjectResources or DownloadElementData.
 * SetEnableForMappingsAndTwReservation makes sending mappings possible only while some mapping has
 * changed, and the package name, upload and download only while none has. Before an upload, the
 * service's current package is downloaded and its element keys are compared with the model's, so
 * the confirmation can say how many elements exist only on the service and how many are new.
 */
#include "UploadUpdate_RollDownPage.hpp"

#include <atomic>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ACAPinc.h"
#include "MainPalette.hpp"
#include "OlvanterLCA_AddOn.hpp"
#include "OlvanterLookups.hpp"
#include "OlvanterResources.hpp"
#include "ZEVUzid.hpp"

namespace {

using Res::Alert;

// PanelOpened gives a resizer adjustment to every number from MappingsLabelItem through
// DownloadItem, so an item reaches the resizer only while its number lies inside that range.
enum : short {
    MappingsLabelItem = 1,
    SendMappingsItem = 2,
    NameLabelItem = 3,
    PackageNameItem = 4,
    UploadLabelItem = 5,
    UploadItem = 6,
    DownloadLabelItem = 7,
    DownloadItem = 8
};

// The element keys of the model's main elements, in element order.
GS::Array<GS::UniString> ModelKeys ()
{
    // An element found in the proxy table gets "|" and the proxy's GUID text appended to its own,
    // so its key is "elementGuid|proxyGuid" rather than the bare GUID.
    GS::HashTable<API_Guid, API_Guid> proxies;
    OlvanterLookups::GetHotlinkProxyTable (proxies);
    GS::Array<API_Guid> elements;
    ZEVUzid::GetModelElementList (elements, true, static_cast<short> (OlvanterLookups::ShownElementsFilter ()));

    GS::Array<GS::UniString> keys;
    for (const API_Guid& element : elements) {
        GS::UniString key = APIGuid2GSGuid (element).ToUniString ();
        if (const API_Guid* proxy = proxies.GetPtr (element))
            key += "|" + APIGuid2GSGuid (*proxy).ToUniString ();
        keys.Push (key);
    }
    return keys;
}

// Counted for tests, in every build: a counter of the process, since one of the thread costs a call a key in a module.
std::atomic<UInt64> keysCompared {0};

// A key's text where its array or table holds it, with its hash: a set of them compares keys without a copy of any.
struct KeyText {
    // A view into the UniString's own UTF-16 buffer, valid only while that string lives unchanged;
    // a set of these must not outlive the array or table holding the keys.
    std::u16string_view units;
    size_t hash;

    static KeyText Of (const GS::UniString& key)
    {
        const std::u16string_view units (key.ToUStr (), key.GetLength ());
        // The hash is computed once here and reused by every set look-up and equality test.
        return {units, static_cast<size_t> (GS::KeyedHash (units))};
    }
    // Keys whose hashes agree are compared, and counted: with a hash that spreads them, about one a look-up.
    bool operator== (const KeyText& other) const
    {
        // Different hashes prove different texts, so only keys with equal hashes reach the counted
        // full comparison.
        if (hash != other.hash)
            return false;
        keysCompared.fetch_add (1, std::memory_order_relaxed);
        return units == other.units;
    }
};

struct KeyTextHash {
    // Returns the stored hash, so the set never hashes a key's text again.
    size_t operator() (const KeyText& key) const noexcept { return key.hash; }
};

using KeyTexts = std::unordered_set<KeyText, KeyTextHash>;

}  // namespace

UploadUpdate_RollDownPage::UploadUpdate_RollDownPage (const DG::TabControl& tabControl)
    : DG::TabPage (tabControl, 1, ACAPI_GetOwnResModule (), Res::Layout::UploadUpdatePage),
      sendMappingsButton (*this, SendMappingsItem), uploadButton (*this, UploadItem),
      downloadButton (*this, DownloadItem), packageName (*this, PackageNameItem),
      mappingsLabel (*this, MappingsLabelItem), nameLabel (*this, NameLabelItem), uploadLabel (*this, UploadLabelItem),
      downloadLabel (*this, DownloadLabelItem)
{
    sendMappingsButton.Attach (static_cast<DG::ButtonItemObserver&> (*this));
    packageName.Attach (static_cast<DG::TextEditBaseObserver&> (*this));
    uploadButton.Attach (static_cast<DG::ButtonItemObserver&> (*this));
    downloadButton.Attach (static_cast<DG::ButtonItemObserver&> (*this));
    SetGrowType (1);
    Attach (static_cast<DG::PanelObserver&> (*this));
}

UploadUpdate_RollDownPage::~UploadUpdate_RollDownPage ()
{
    // Detaches the observers in the reverse order of their attachment in the constructor.
    Detach (static_cast<DG::PanelObserver&> (*this));
    downloadButton.Detach (static_cast<DG::ButtonItemObserver&> (*this));
    uploadButton.Detach (static_cast<DG::ButtonItemObserver&> (*this));
    packageName.Detach (static_cast<DG::TextEditBaseObserver&> (*this));
    sendMappingsButton.Detach (static_cast<DG::ButtonItemObserver&> (*this));
}

void UploadUpdate_RollDownPage::PanelOpened (const DG::PanelOpenEvent& /*ev*/)
{
    // The content keeps its distance to the right edge.
    GS::Array<DGPanelResizer::Adjustment> adjustments;
    for (short item = MappingsLabelItem; item <= DownloadItem; ++item)
        adjustments.Push ({item, 1.0, 0.0, 0.0, 0.0});
    resizer.SetUpPage (*this, adjustments);
    // On opening, every item is enabled, and the changed-mapping rule decides which group that is.
    SetEnableForMappingsAndTwReservation (true);
}

void UploadUpdate_RollDownPage::PanelResized (const DG::PanelResizeEvent& ev)
{
    resizer.AdjustItems (ev.GetHorizontalChange (), ev.GetVerticalChange ());
}

void UploadUpdate_RollDownPage::SetEnableForMappingsAndTwReservation (bool enable)
{
    // Without an add-on, changed is false: sending stays disabled and the other three follow
    // enable alone.
    const bool changed = addOn != nullptr && addOn->projectData.mappings.isfAnyMappingChanged ();
    sendMappingsButton.SetStatus (enable && changed);
    for (DG::Item* item : std::initializer_list<DG::Item*> {&packageName, &uploadButton, &downloadButton})
        item->SetStatus (enable && !changed);
}

void UploadUpdate_RollDownPage::TextEditChanged (const DG::TextChangeEvent& ev)
{
    // Stored with the next save of the project data.
    if (ev.GetSource () == &packageName && addOn != nullptr)
        addOn->projectData.packageName = packageName.GetText ();
}

void UploadUpdate_RollDownPage::ButtonClicked (const DG::ButtonClickEvent& ev)
{
    if (ev.GetSource () == &sendMappingsButton)
        UploadMapping ();
    else if (ev.GetSource () == &uploadButton)
        UploadProjectResources ();
    else if (ev.GetSource () == &downloadButton)
        DownloadElementData ();
}

void UploadUpdate_RollDownPage::UploadMapping ()
{
    if (addOn == nullptr)
        return;
    addOn->UploadMappings ();
    // Recomputes the enable states from the mappings' changed flag as it stands after the upload.
    SetEnableForMappingsAndTwReservation (true);
}

UploadUpdate_RollDownPage::KeyCounts UploadUpdate_RollDownPage::CompareKeys (
    const GS::Array<GS::UniString>& modelKeys,
    const GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant>& serviceValues)
{
    // Example: model keys A, B, C and service values keyed A, A, D give missing 1 (D) and added 2
    // (B, C); the second A is skipped as adjacent.
    std::vector<KeyText> model;
    model.reserve (modelKeys.GetSize ());
    for (const GS::UniString& key : modelKeys)
        model.push_back (KeyText::Of (key));
    // Duplicate model keys collapse in the set, but the loop over model still counts each
    // occurrence absent from the service as added.
    const KeyTexts modelSet (model.begin (), model.end ());
    KeyCounts counts;
    KeyTexts service;
    const GS::UniString* previous = nullptr;
    for (const auto& value : serviceValues) {
        // An element's values come one after another: its key again is not hashed again.
        if (previous != nullptr && *previous == value.first.first)
            continue;
        previous = &value.first.first;
        const KeyText key = KeyText::Of (value.first.first);
        // The insert also rejects repeats that are not adjacent, so each distinct service key is
        // counted at most once as missing.
        if (service.insert (key).second && modelSet.count (key) == 0)
            ++counts.missing;
    }
    for (const KeyText& key : model) {
        if (service.count (key) == 0)
            ++counts.added;
    }
    return counts;
}

UInt64 UploadUpdate_RollDownPage::KeysComparedForTesting ()
{
    // A relaxed load: the count may lag behind comparisons still running on other threads.
    return keysCompared.load (std::memory_order_relaxed);
}

bool UploadUpdate_RollDownPage::ReadAndCompare (OlvanterLCA& core, const GS::UniString& packageText, KeyCounts& counts)
{
    OlvanterMappingList mappings;
    GS::HashTable<GS::UniString, API_Variant> projectValues;
    GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant> resourceValues;
    // When the package text cannot be read, the result is false and counts is left as it was.
    if (!core.GetDataFromJSONString (packageText, mappings, projectValues, resourceValues))
        return false;
    // The element keys as the reader files them (upper case), compared where the table holds them: the comparison
    // adds a few words for each distinct key, in the room the read's document tree left.
    counts = CompareKeys (ModelKeys (), resourceValues);
    return true;
}

void UploadUpdate_RollDownPage::UploadProjectResources ()
{
    if (addOn == nullptr)
        return;
    OlvanterData& data = addOn->projectData;
    // A model already uploaded asks first; answer 2, the second button (Cancel), returns before
    // the service is contacted.
    if (data.selectedSubProjectHasCadFile) {
        const short answer =
            DGAlert (DG_INFORMATION, Res::Text (Alert::SuccessTitle),
                     Res::Text (Alert::ReplaceUploadedModel) + "\n\n" + data.selectedSubProjectName + "-" +
                         data.selectedSubProjectNo,
                     Res::Text (Alert::ReplaceUploadedModelDetail), Res::Text (Alert::Ok), Res::Text (Alert::Cancel));
        if (answer == 2)
            return;
    }

    // The service's current package, read only to count (the project's own mappings and received values stay as
    // they are), and given up before the alert.
    KeyCounts counts;
    bool ok = false;
    {
        GS::UniString errorText;
        GS::UniString packageText;
        // ReadAndCompare runs only after a successful download; errorText is dropped, and a
        // failure ends in the generic ModelNotUploaded alert.
        ok = addOn->DownloadProject (data.selectedSubProjectId, errorText, false, true, &packageText) &&
             ReadAndCompare (*addOn, packageText, counts);
    }
    if (ok) {
        GS::UniString message = Res::Text (Alert::ElementDataWillBeUploaded);
        // The count line is added only when either count is nonzero; the text is singular when its
        // count is exactly 1, for example missing 1 selects ElementOnlyOnService.
        if (counts.missing > 0 || counts.added > 0) {
            message += GS::UniString::Printf ("\n%i ", static_cast<int> (counts.missing));
            message += Res::Text (counts.missing == 1 ? Alert::ElementOnlyOnService : Alert::ElementsOnlyOnService);
            message += GS::UniString::Printf ("%i ", static_cast<int> (counts.added));
            message += Res::Text (counts.added == 1 ? Alert::NewElement : Alert::NewElements);
        }
        if (DGAlert (DG_INFORMATION, Res::Text (Alert::SuccessTitle), message, Res::Text (Alert::UploadElementDataNow),
                     Res::Text (Alert::Ok), Res::Text (Alert::Cancel)) == 2)
            return;

        // The upload starts only after the user confirmed the counts; cancelling returns without
        // an alert.
        ok = addOn->UploadProject (data.selectedSubProjectId, OlvanterLCA::UploadType::ProductionResource);
        if (ok) {
            DGAlert (DG_INFORMATION, Res::Text (Alert::SuccessTitle), data.selectedSubProjectName,
                     Res::Text (Alert::ModelUploaded), Res::Text (Alert::Ok));
            return;
        }
    }
    // Reached when the download, the reading of the package or the upload failed.
    DGAlert (DG_ERROR, Res::Text (Alert::FailureTitle), Res::Text (Alert::ModelNotUploaded), GS::UniString (),
             Res::Text (Alert::Ok));
}

void UploadUpdate_RollDownPage::DownloadElementData ()
{
    if (addOn == nullptr)
        return;
    GS::UniString errorText;
    // On failure, errorText from the download is shown as the alert's detail.
    if (addOn->DownloadProject (addOn->projectData.selectedSubProjectId, errorText, true, false))
        DGAlert (DG_INFORMATION, Res::Text (Alert::SuccessTitle), Res::Text (Alert::ServiceDataLoaded),
                 GS::UniString (), Res::Text (Alert::Ok));
    else
        DGAlert (DG_ERROR, Res::Text (Alert::FailureTitle), Res::Text (Alert::ServiceDataNotLoaded), errorText,
                 Res::Text (Alert::Ok));

    // The mapping pages are refreshed whether or not the download succeeded, but only when the
    // parent dialog is a MainPalette.
    if (MainPalette* palette = dynamic_cast<MainPalette*> (GetParentDialog ()))
        palette->RefreshMappingPages ();
}
