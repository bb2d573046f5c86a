// One rebuild of the elements page's list for a generated model, or its floor, in a process of its own:
//
//   elements_bench page  <elements>          opens the palette and times what the list's refresh button does
//   elements_bench floor <elements> <rows>   times the model queries such a rebuild of <rows> rows needs
//                                            (element list, headers, classifications, property values and their
//                                            texts, parameters, editability) done by a bare loop
//
// Prints one line: <variant> <elements> <seconds> <peak MB> <earlier peak MB> <rows> <columns>, the peak being the
// process's resident high-water mark after the step less its resident memory before it (the model's). bench/run.sh
// runs the two alternated and repeated, the floor with the rows of the page's first run.
#include <cstdio>
#include <cstdlib>
#include <string>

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
    const char* const usage = "usage: elements_bench page <elements> | elements_bench floor <elements> <rows>\n";
    const std::string variant = argc >= 2 ? argv[1] : "";
    if (!Bench::NoOptionFrom ("elements_bench", argc, argv, 1)) {
        std::fputs (usage, stderr);
        return 2;
    }
    if (argc >= 2 && variant != "page" && variant != "floor") {
        std::fprintf (stderr, "elements_bench: unknown variant \"%s\" (page or floor)\n", variant.c_str ());
        return 2;
    }
    if (!Bench::NoArgumentBeyond ("elements_bench", argc, argv, variant == "page" ? 3 : 4) ||
        argc < (variant == "page" ? 3 : 4)) {
        std::fputs (usage, stderr);
        return 2;
    }
    size_t n = 0;
    size_t rows = 0;
    if (!Bench::WholeNumber ("elements_bench", "the element count", argv[2], n) ||
        (argc == 4 && !Bench::WholeNumber ("elements_bench", "the row count", argv[3], rows)))
        return 2;
    HostTest::NewProject ();
    HostTest::BuildGeneratedModel (n, 1);
    OlvanterLCA core;
    core.serverAddressRefused = true;  // the palette's pages send nothing
    addOn = &core;
    core.projectData.mappings.Clear ();
    core.projectData.isLoggedIn = true;
    core.projectData.selectedSubProjectId = "S1";
    AddMappings (core.projectData.mappings);

    Bench::Sample sample;
    size_t listed = rows;
    size_t columns = 0;
    if (variant == "page") {
        AddReceivedValues (core.projectData);
        API_MenuParams params {};
        params.menuItemRef.menuResID = 32500;
        params.menuItemRef.itemIndex = 1;
        core.MenuHandler (&params);
        const short page = HostTest::FindDialog (PageResId);
        Elements_RollDownPage* elements = DGPaletteSingleton<MainPalette>::instance->elementsPage;
        if (page == 0 || elements == nullptr) {
            std::fprintf (stderr, "elements_bench: no elements page\n");
            return 1;
        }
        // What the refresh button does.
        sample = Bench::MeasureStep ([&] {
            elements->RefreshElementList (false, true);
            return true;
        });
        const HostTest::ListInfo list = HostTest::GetList (page, ListItem);
        listed = list.rows.size ();
        columns = list.header.size ();
    } else {
        sample = Bench::MeasureStep ([&] {
            Floor (core.projectData.mappings, rows);
            return true;
        });
    }
    std::printf ("%s %zu %.4f %.1f %.1f %zu %zu\n", variant.c_str (), n, sample.seconds, sample.peakMB, sample.priorMB,
                 listed, columns);
    addOn = nullptr;
    return 0;
}
