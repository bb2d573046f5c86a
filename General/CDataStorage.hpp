// CDataStorage: puts IFileIO records into the host's stores (add-on objects, memory handles, module
// data, element and attribute user data, preferences, a file beside the project) and gets them back.
//
// Every save runs the object's save twice: once over a size counter, then into a block of exactly
// the counted size, so that one allocation of the record's size is made.
//
// An object of the class keeps a list of modules (IFileIO objects with ids) and stores them together
// as one module stream: per module a header holding the storage's name, a platform code, the id and
// the module's record.
#ifndef CDATASTORAGE_HPP
#define CDATASTORAGE_HPP

#include <vector>

#include "ACAPinc.h"
#include "CDataRecorder.hpp"
#include "IFileIO.hpp"

class CDataStorage {
public:
    // Kind of add-on object: 1 normal, 2 unique, 3 client-only.
    typedef int AddOnObjectType;
    static constexpr AddOnObjectType NormalAddOnObject = 1;
    static constexpr AddOnObjectType UniqueAddOnObject = 2;
    static constexpr AddOnObjectType ClientOnlyAddOnObject = 3;

    // The module header's 16 bytes; a storage's name goes in after the second byte.
    static const char headerString[16];

    // ---- Single objects
    // True when the host took the content; another type stores nothing and gives true.
    static bool SaveToAddOnObject (const GS::UniString& name, IFileIO& object, AddOnObjectType type);
    // False when the object does not exist or has no content (the object is then untouched).
    static bool LoadFromAddOnObject (const GS::UniString& name, IFileIO& object, AddOnObjectType type);
    // A new handle with the object's record in *handle (the caller's; an earlier handle there is not
    // released). False, with *handle unchanged, when the record cannot be built.
    static bool SaveToHandle (char*** handle, IFileIO& object);
    // A null handle reads nothing; true.
    static bool LoadFromHandle (char** const& handle, IFileIO& object);

    // User data (IFileIO::SaveToUserData / LoadFromUserData). True when the host took or gave it.
    static bool SaveToElement (const API_Guid& elemGuid, int version, IFileIO& object);
    static bool SaveToElement (API_Elem_Head* elemHead, int version, IFileIO& object);
    static bool LoadFromElement (const API_Guid& elemGuid, IFileIO& object, unsigned int flags);
    static bool LoadFromElement (API_Elem_Head* elemHead, IFileIO& object, unsigned int flags);
    // Fills the caller's record (which then owns the new handle); the caller stores it.
    static bool SaveToUserData (API_UserData* userData, int version, IFileIO& object);
    static bool LoadFromUserData (API_UserData* userData, IFileIO& object);
    static bool SaveToAttribute (API_Attr_Head* attrHead, int version, IFileIO& object);
    static bool LoadFromAttribute (API_Attr_Head* attrHead, IFileIO& object);

    // Module data of the project.
    static bool SaveToACModule (GS::UniString& name, IFileIO& object, int version);
    static bool LoadFromACModule (GS::UniString& name, IFileIO& object);
    static bool IsACModulePresent (GS::UniString& name);

    // ---- Module lists
    // name: the first 30 characters go into the module header.
    CDataStorage (const char* name, int cacheSize);
    ~CDataStorage ();
    CDataStorage (const CDataStorage&) = delete;
    CDataStorage& operator= (const CDataStorage&) = delete;

    // False when a module of that id is in the list already. The object is borrowed.
    bool AddModule (IFileIO* object, int id, bool required);
    void ResetModules ();
    // Extension of the file beside the project (at most 11 characters; default ".bin").
    void SetFileExtension (const char* extension);
    void SetUseFileForTesting (bool useFile) { this->useFile = useFile; }
    // True when the last load found every required module.
    bool IsCompleteForTesting () const { return complete; }

    // Into the file (null: the file beside the project), or as module data of that name when the
    // file does not exist and the use-file flag is off. Loading reads from the same place.
    bool SaveProject (const char* fileName, const GS::UniString& moduleName);
    bool LoadProject (const char* fileName, const GS::UniString& moduleName);

    // The module stream on the recorder as it is set up.
    bool SaveModules ();
    bool LoadModules ();

    bool SaveToElement (API_Elem_Head* elemHead, short version);
    bool LoadFromElement (API_Elem_Head* elemHead, short* version);
    bool SaveToACPreferences (int version, int reserved);
    bool LoadFromACPreferences ();
    // Replaces *handle by a new handle of the module stream (the caller's); false, with *handle
    // unchanged, when the stream cannot be built.
    bool SaveToHandle (char*** handle);
    bool LoadFromHandle (char** const& handle);

    // The recorder's file: the project's file with its extension replaced by the storage's.
    bool RefreshFileName ();
    // The recorder's file: the add-on's own file with ".cfg" for a three-letter extension.
    bool RefreshSettingName ();

    CDataRecorder& GetRecorderForTesting () { return recorder; }
    const char* GetModuleHeaderForTesting () const { return moduleHeader; }
    int GetHeaderLengthForTesting () const { return headerLength; }

private:
    struct ModuleEntry {
        IFileIO* object;
        int id;
        bool required;
        bool loaded;
    };

    GSHandle BuildModuleStream (GSFlags flags);
    bool LoadModulesFromBytes (const char* bytes, GSSize size, GS::PlatformSign sign);
    bool UseFileFor (const char* fileName, std::string* path);

    bool complete = false;
    CDataRecorder recorder;
    std::vector<ModuleEntry> modules;
    int headerLength = 0;
    char fileExtension[12] = ".bin";
    char moduleHeader[46] = {};
    bool useFile = false;
};

#endif
