// Rebuild of the elements page's list for generated models, beside a floor made of the model queries the rebuild
// needs (element list, headers, classifications, property values and their texts, parameters, editability)
// done by a bare loop, in the same run.
//
//   elements_bench [elements ...]        (default: 10000 100000)
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchSupport.hpp"
#include "Elements_RollDownPage.hpp"
#include "HostOwners.hpp"
#include "HostTest/Dialogs.hpp"
#include "HostTest/Project.hpp"
#include "MainPalette.hpp"
#include "OlvanterLCA_AddOn.hpp"
#include "ZEVUzid.hpp"

namespace {

constexpr short PageResId = 32523;
constexpr short ListItem = 10;

// Received values for the first four property columns of every element, every other one differing.
void AddReceivedValues (OlvanterData& data)
{
    GS::Array<API_Guid> elements;
    ZEVUzid::GetModelElementList (elements, true, 0x402);
    for (UIndex i = 0; i < elements.GetSize (); ++i) {
        const GS::UniString key = APIGuid2GSGuid (elements[i]).ToUniString ();
        for (UIndex m = 0; m < 4 && m < data.mappings.GetSize (); ++m) {
            API_Variant value;
            value.type = API_PropertyStringValueType;
            value.uniStringValue = i % 2 == 0 ? "received" : "";
            data.resourceValues.Put (GS::Pair<GS::UniString, GS::UniString> (key, data.mappings[m].PropertyID), value);
        }
    }
}

// The host calls of one rebuild that lists `rows` rows, without the page's own work.
size_t Floor (const OlvanterMappingList& mappings, size_t rows)
{
    GS::Array<API_Guid> elements;
    ZEVUzid::GetModelElementList (elements, true, 0x402);
    GS::Array<API_ClassificationSystem> systems;
    ACAPI_Classification_GetClassificationSystems (systems);
    GS::Array<API_Guid> definitions;
    for (const OlvanterMapping& mapping : mappings) {
        API_PropertyDefinition definition;
        if (!mapping.IsGDLParameter () && mapping.GetPropertyDefinition (definition))
            definitions.Push (definition.guid);
    }
    size_t texts = 0;
    size_t row = 0;
    for (const API_Guid& guid : elements) {
        API_Elem_Head head {};
        head.guid = guid;
        ACAPI_Element_GetHeader (&head);
        if (row++ >= rows)
            continue;
        for (const API_ClassificationSystem& system : systems) {
            API_ClassificationItem item;
            ACAPI_Element_GetClassificationInSystem (guid, system.guid, item);
            if (item.guid != APINULLGuid)
                break;
        }
        for (const API_Guid& definition : definitions) {
            API_Property property;
            ACAPI_Element_GetPropertyValue (guid, definition, property);
            GS::UniString text;
            ZEVUzid::Property2UniString (property, text);
            texts += text.IsEmpty () ? 0 : 1;
        }
        if (ZEVUzid::HasParameters (head.type.typeID)) {
            API_Element element {};
            element.header.guid = guid;
            ACAPI_Element_Get (&element);
            HostOwners::ParamList params;
            ZEVUzid::GetParameters (guid, params.Out ());
        }
        ACAPI_Element_Filter (guid, APIFilt_IsEditable, APIVarId_Generic, APINULLGuid);
    }
    return texts;
}

}  // namespace

int main (int argc, char** argv)
{
    const std::vector<size_t> sizes = Sizes (argc, argv, {10000, 100000});

    std::printf ("%10s %8s %8s %9s %9s %9s %9s %12s\n", "elements", "rows", "columns", "page s", "floor s", "beyond s",
                 "page MB", "beyond us/row");
    for (size_t n : sizes) {
        HostTest::NewProject ();
        HostTest::BuildGeneratedModel (n, 1);
        OlvanterLCA core;
        core.serverAddressRefused = true;  // the palette's pages send nothing
        addOn = &core;
        core.projectData.mappings.Clear ();
        core.projectData.isLoggedIn = true;
        core.projectData.selectedSubProjectId = "S1";
        AddMappings (core.projectData.mappings);
        AddReceivedValues (core.projectData);

        API_MenuParams params {};
        params.menuItemRef.menuResID = 32500;
        params.menuItemRef.itemIndex = 1;
        core.MenuHandler (&params);
        const short page = HostTest::FindDialog (PageResId);
        Elements_RollDownPage* elements = DGPaletteSingleton<MainPalette>::instance->elementsPage;
        if (page == 0 || elements == nullptr) {
            std::fprintf (stderr, "no elements page\n");
            return 1;
        }

        // What the refresh button does.
        Measure rebuild = Run ([&] { elements->RefreshElementList (false, true); });
        const HostTest::ListInfo list = HostTest::GetList (page, ListItem);
        Measure floor = Run ([&] { Floor (core.projectData.mappings, list.rows.size ()); });
        const double beyond = rebuild.seconds - floor.seconds;
        std::printf ("%10zu %8zu %8zu %9.2f %9.2f %9.2f %9.1f %12.1f\n", n, list.rows.size (), list.header.size (),
                     rebuild.seconds, floor.seconds, beyond, rebuild.peakMB,
                     1e6 * beyond / static_cast<double> (list.rows.size ()));
        std::fflush (stdout);
        addOn = nullptr;
    }
    return 0;
}
