// Core object of the add-on: creation, configuration from the settings file, palette registration,
// the palette toggle of the menu command and the reset of a new or opened project.
#include "OlvanterLCA.hpp"

#include <cstring>

#include "CSettingsRecorder.hpp"
#include "MainPalette.hpp"
#include "OlvanterLCA_AddOn.hpp"
#include "OlvanterLCA_Request.hpp"
#include "ServiceURLs.hpp"
#include "StepTrace.hpp"
#include "UcURL.hpp"

OlvanterLCA* addOn = nullptr;

const API_ElemTypeID OlvanterLCA::elemTypes[] = {
    API_WallID,     API_ColumnID, API_BeamID,  API_WindowID,  API_DoorID,        API_ObjectID,
    API_LampID,     API_SlabID,   API_RoofID,  API_MeshID,    API_CurtainWallID, API_ShellID,
    API_SkylightID, API_MorphID,  API_StairID, API_RailingID, API_ZoneID};
// Derived from the array's size (17 types here), so adding or removing an entry keeps elemNum in
// step without a hand-written count.
const Int32 OlvanterLCA::elemNum = sizeof (OlvanterLCA::elemTypes) / sizeof (OlvanterLCA::elemTypes[0]);

// The same 17 types as elemTypes, with the zone placed after the mesh instead of last, plus one
// more given as a raw type number, so elemTypeNum is 18.
const API_ElemTypeID OlvanterLCA::elementTypes[] = {
    API_WallID,  API_ColumnID,   API_BeamID,  API_WindowID, API_DoorID,    API_ObjectID,
    API_LampID,  API_SlabID,     API_RoofID,  API_MeshID,   API_ZoneID,    API_CurtainWallID,
    API_ShellID, API_SkylightID, API_MorphID, API_StairID,  API_RailingID, static_cast<API_ElemTypeID> (72)};
const Int32 OlvanterLCA::elemTypeNum = sizeof (OlvanterLCA::elementTypes) / sizeof (OlvanterLCA::elementTypes[0]);

namespace {

// Indexed by WebAddress::ID and sized by its Count, so each path must stay at its enum's position:
// Login is 2, so "/Authentication/login" is third.
const char* const WebAddressPaths[OlvanterLCA::WebAddress::Count] = {"/Project/Projects",
                                                                     "/Cad/UploadCadFile",
                                                                     "/Authentication/login",
                                                                     "/Cad/DownloadCadFile",
                                                                     "/Cad/Projects",
                                                                     "/Cad/UploadMapping",
                                                                     "/Cad/UploadProductionResource",
                                                                     "/Cad/SetPropertyMapping",
                                                                     "/Cad/GetAllMainProjects",
                                                                     "/Cad/GetOlvanterProjectsByProjectId",
                                                                     "/Authentication/refresh-token"};

// The location of a file that lies beside the add-on.
bool BesideAddOn (const char* name, IO::Location& location)
{
    // The add-on's own file location; replacing its last name gives a file in the same folder,
    // e.g. "OlvanterLCA.cfg" beside the add-on.
    if (ACAPI_GetOwnLocation (&location) != NoError)
        return false;
    return location.SetLastLocalName (IO::Name (name)) == NoError;
}

// The second word of a "key value" row, decoded in the code the reader delivered it in; false unless the row
// has exactly two words.
bool ReadSetting (CSettingsRecorder& settings, const char* key, GS::UniString& value)
{
    // The seek's result is taken as the row's word count: word 0 is the key and word 1 the value,
    // so "DebugMode true" is read, while a row with the key alone or with extra words is ignored.
    if (settings.SeekValue (key) != 2)
        return false;
    const char* text = settings.GetWordText (1);
    if (text == nullptr)
        return false;
    value = GS::UniString (text, static_cast<USize> (std::strlen (text)), settings.GetWordCharCode ());
    return true;
}

bool IsTrue (const GS::UniString& value)
{
    // Case-insensitive: "True" and "TRUE" give true; anything else, such as "1" or "yes", gives
    // false.
    return value.ToLowerCase () == "true";
}

}  // namespace

OlvanterLCA::OlvanterLCA ()
{
    // The default, replaced by the staging address or by a ServerAddress row.
    baseURL = OlvanterServiceURLs::Production;

    GS::UniString caFile;  // an extra certificate file to trust, beside the system store
    IO::Location stagingLocation;
    bool staging = false;
    // Only the file's status is checked, never its content; when it is there the configuration
    // file is not read at all, so no ServerAddress, CAFile or option row applies.
    if (BesideAddOn ("Olvanter stagingapi.txt", stagingLocation)) {
        IO::File stagingFile (stagingLocation);
        staging = stagingFile.GetStatus () == NoError;
    }

    if (staging) {
        baseURL = OlvanterServiceURLs::Staging;
    } else {
        IO::Location cfgLocation;
        if (BesideAddOn ("OlvanterLCA.cfg", cfgLocation)) {
            CSettingsRecorder settings (CDataRecorder::UTF8Text, true);
            settings.SetFileLocation (&cfgLocation);
            settings.SetRecordType (CDataRecorder::HostFileText);
            // A result other than 0 leaves every default in place.
            if (settings.FileOpen () == 0) {
                GS::UniString value;
                if (ReadSetting (settings, "ServerAddress", value)) {
                    // The refused address is still kept and the web addresses are still built from
                    // it; the refusal flag is what the service requests are given.
                    baseURL = value;
                    if (!OlvanterServiceRequest::IsAcceptedServiceAddress (value)) {
                        // Never fall back to another service: the user's name and password would go there.
                        serverAddressRefused = true;
                        TraceFailedStep ("Reading the configuration",
                                         "ServerAddress refused: only an https address, or an http address of this "
                                         "computer (127.0.0.1, ::1, localhost), is accepted; no service request will "
                                         "be sent");
                    }
                }
                if (ReadSetting (settings, "ShowProjectProperties", value))
                    showProjectProperties = IsTrue (value);
                if (ReadSetting (settings, "DebugMode", value))
                    debugMode = IsTrue (value);
                if (ReadSetting (settings, "CAFile", value))
                    caFile = value;
            }
        }
    }
    // Called on every path, with an empty name in staging or when no CAFile row was read.
    UcURL::SetCAFile (caFile);

    // Built only after baseURL is final: e.g. index 5 becomes baseURL + "/Cad/UploadMapping".
    for (int id = 0; id < WebAddress::Count; ++id)
        webAddresses[id] = baseURL + WebAddressPaths[id];

    // The low 16 bits of the palette GUID's hash: a hash of 0x12345678 gives 0x5678.
    const Int32 referenceId = static_cast<Int32> (MainPalette::dialogGuid.GetHashValue () & 0xFFFF);
    // Enabled in every window but the settings dialogs.
    const GSFlags enabledIn = API_PalEnabled_FloorPlan | API_PalEnabled_Section | API_PalEnabled_3D |
                              API_PalEnabled_Detail | API_PalEnabled_Layout | API_PalEnabled_Worksheet |
                              API_PalEnabled_Elevation | API_PalEnabled_InteriorElevation |
                              API_PalEnabled_DocumentFrom3D;
    // Registered when the core object is created, before the palette object itself exists;
    // MenuHandler creates that object on its first use.
    ACAPI_RegisterModelessWindow (referenceId, DGPaletteSingleton<MainPalette>::PaletteCallbackBase, enabledIn,
                                  GSGuid2APIGuid (MainPalette::dialogGuid));
}

OlvanterLCA::~OlvanterLCA ()
{
    // The palette that MenuHandler created is deleted here, and the pointer is cleared so nothing
    // later reaches the freed object.
    if (DGPaletteSingleton<MainPalette>::instance != nullptr) {
        delete DGPaletteSingleton<MainPalette>::instance;
        DGPaletteSingleton<MainPalette>::instance = nullptr;
    }
}

void OlvanterLCA::MenuHandler (const API_MenuParams* /*params*/)
{
    MainPalette* palette = DGPaletteSingleton<MainPalette>::instance;
    // A visible palette is hidden and the menu then offers to show it; otherwise it is shown and
    // the menu offers to hide it.
    if (palette != nullptr && palette->IsVisible ()) {
        DGPaletteSingleton<MainPalette>::ForgetVisibility ();
        palette->Hide ();
        MainPalette::SetMenuText (Res::MenuCommand::ShowPalette);
        return;
    }
    // Created on first use; a palette that exists but is hidden is reused.
    if (palette == nullptr) {
        palette = new MainPalette ();
        DGPaletteSingleton<MainPalette>::instance = palette;
    }
    palette->Show ();
    MainPalette::SetMenuText (Res::MenuCommand::HidePalette);
}

void OlvanterLCA::InitializeOlvanterMapping ()
{
    // Both tokens are dropped as well, so after a reset a service request first needs a new
    // log-in.
    accessToken.Clear ();
    refreshToken.Clear ();
    // Cleared before the defaults are added, so the default mappings never join the old ones.
    projectData.mappings.Clear ();
    AddDefaultOlvanterMapping ();
    projectData.classificationMappings.Initialize ();
}
