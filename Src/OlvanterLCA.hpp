// The add-on's single core object: service log-in state, configuration, the open project's data,
// the service URL table and project list, and the static look-ups of a mapping's Archicad link.
#ifndef OLVANTERLCA_HPP
#define OLVANTERLCA_HPP

#include "ACAPinc.h"
#include "API_Elements.h"
#include "API_LibraryParts.h"
#include "API_Properties.h"
#include "BoundedJSON.hpp"
#include "GSRoot.hpp"
#include "OlvanterData.hpp"
#include "OlvanterLookups.hpp"
#include "OlvanterProjects.hpp"
#include "PickerItems.hpp"

namespace DG {
class Icon;
}

// The static look-ups of a mapping's Archicad link come from OlvanterLookups (no state; each call
// queries the open project).
class OlvanterLCA : public OlvanterLookups {
public:
    struct WebAddress {
        enum ID {
            ProjectList = 0,
            UploadCadFile = 1,
            Login = 2,
            DownloadCadFile = 3,
            CadListProjects = 4,
            UploadMapping = 5,
            UploadProductionResource = 6,
            SetPropertyMappingURL = 7,
            AllMainProjects = 8,
            ProjectsByProjectId = 9,
            TokenRefresh = 10
        };
        static constexpr int Count = 11;
    };

    struct UploadType {
        enum ID { CadFile = 0, ProductionResource = 1, Mapping = 2 };
    };

    GS::UniString accessToken;
    GS::UniString refreshToken;
    GS::UniString userName;
    GS::UniString email;
    GS::UniString role;
    GS::UniString customerId;
    GS::UniString customerName;
    bool showProjectProperties = false;
    bool debugMode = false;
    OlvanterData projectData;
    GS::UniString baseURL;
    GS::UniString webAddresses[WebAddress::Count];
    OlvanterProjects projects;
    GS::Array<GS::Pair<GS::UniString, GS::UniString>> projectNames;

    // core
    OlvanterLCA ();
    ~OlvanterLCA ();
    OlvanterLCA (const OlvanterLCA&) = delete;
    OlvanterLCA& operator= (const OlvanterLCA&) = delete;
    void MenuHandler (const API_MenuParams* params);
    void InitializeOlvanterMapping ();
    bool RefreshLogin ();
    bool LogIn ();
    bool RefreshToken ();
    void LogOut ();
    bool RefreshProjects ();
    bool RefreshSubProjects (GS::UniString projectId);
    bool RefreshProjectList (OlvanterLCA::WebAddress::ID id);
    void GetProjects ();
    void UpdateWithMappings (OlvanterMappingList& downloaded);
    void AddDefaultOlvanterMapping ();
    static bool GetArchicadTypeForOlvanterType (OlvanterMapping::ObjectType& objectType, API_ElemTypeID& elemType);
    static const API_ElemTypeID elemTypes[];
    static const Int32 elemNum;
    static const API_ElemTypeID elementTypes[];
    static const Int32 elemTypeNum;
    bool serverAddressRefused = false;  // the configured ServerAddress is not allowed: nothing is sent
    // import
    bool GetDataFromJSONString (const GS::UniString& text, OlvanterMappingList& mappings,
                                GS::HashTable<GS::UniString, API_Variant>& projectValues,
                                GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant>& resourceValues);
    // The same from a parsed document. The tables the outputs held are given up once the package's mappings have been
    // read and found within their limits, before its values are filed.
    bool GetDataFromJSONDocument (const JSON::ValueRef& document, OlvanterMappingList& mappings,
                                  GS::HashTable<GS::UniString, API_Variant>& projectValues,
                                  GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant>& resourceValues);
    // What received-value tables hold beside a read of a package into these outputs: the project's, when they are
    // not the outputs, stay through the read; the outputs' are replaced.
    BoundedJSON::Held
    ValuesHeldBeside (const GS::HashTable<GS::UniString, API_Variant>& projectValues,
                      const GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant>& resourceValues) const;
    void GetPropertyVariant (GS::Ref<JSON::ObjectValue>& object, GS::UniString& id, API_Variant& value);
    // Reads a downloaded package archive: the document of its first entry into the project (or into rawText), and
    // the received copy in the work folder, whose name goes into message. A body that is no archive is the
    // service's refusal. False, with the reason in errorText, when nothing was read.
    bool ReadDownloadedPackage (const IO::Location& archiveLocation, bool applyValues, bool rawOnly,
                                GS::UniString* rawText, GS::UniString& message, GS::UniString& errorText);
    bool DownloadProject (const GS::UniString& id, GS::UniString& errorText, bool applyValues, bool rawOnly,
                          GS::UniString* rawText = nullptr);
    void LoadFromJSON ();
    void SaveToJSON ();
    void UpdateValuesInPlan ();
    void OpenHotlinkFilesAndTeamworkRequire (GS::HashSet<API_Guid>& hotlinkSources,
                                             GS::HashTable<short, GS::Array<API_Guid>>& unreservedElements);
    void InitializeCreateOlvanterMappings ();
    // export
    bool CreateProjectJSON (const IO::Location& file, OlvanterLCA::UploadType::ID type, bool* written = nullptr);
    void AddMappingsToJSON (GS::Ref<JSON::ObjectValue>& root);
    bool AddProductionResourcesToJSON (GS::Ref<JSON::ObjectValue>& root);
    bool UploadProject (const GS::UniString& id, OlvanterLCA::UploadType::ID type);
    bool SetPropertyMapping (const GS::UniString& id, const OlvanterMapping& mapping, GS::UniString& errorText);
    void UploadMappings ();
    // picker data (only GetPickerIconsAndStrings and GetDefaultPropertyDefinitions have callers)
    static void GetDefaultPropertyDefinitions (GS::Array<API_PropertyDefinition>& definitions,
                                               GS::Array<API_PropertyGroup>& groups);
    static void GetPickerIconsAndStrings (GS::UniString* captions, DG::Icon* icons);
    static void GetElemPropertyDefinitions (GS::Array<API_PropertyDefinition>& definitions,
                                            GS::Array<API_PropertyGroup>& groups);
    static void GetGDLObjectDefinitions (GS::Array<PickerItems::LibPartParam>& params,
                                         GS::Array<PickerItems::LibPartGroup>& groups);
    static Int32 GetObjectLibIndex (API_Element& element);
    static GS::UniString GetGDLParamDescription (GS::Guid libPart, GS::UniString parameterName);
};

#endif
