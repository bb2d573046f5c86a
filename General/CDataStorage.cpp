/*
 * Stores IFileIO objects in host containers (add-on objects, element and attribute user data,
 * module data, preferences, memory handles and files beside the project) as byte records made by a
 * CDataRecorder. Memory records are built by BuildRecord in two passes: a counting pass that sizes
 * the handle, then a writing pass into it. Loads point a recorder at the stored bytes, swapping
 * bytes for the platform they were written on. A CDataStorage instance also keeps a list of
 * modules, each an object with an id, and writes each one behind a header built from the storage
 * name; loading scans for that header, reads a platform code and an id, and hands the stream to
 * the matching module. The member recorder is shared by every module-list call, so each call sets
 * its record type, stream or file name before use.
 */
#include "CDataStorage.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "HostOwners.hpp"

// The constructor splits this array after its first two bytes and puts the storage name there, so
// the remaining fourteen bytes follow the name.
const char CDataStorage::headerString[16] = {0x11, 0x30, 'M', 'o', 'd', 'u', 'l',  ' ',
                                             'H',  'e',  'a', 'd', 'e', 'r', 0x0C, 0x07};

namespace {

// Stored with element user data, and also by SaveToAttribute for attribute user data.
constexpr GSFlags ElementUserDataFlags = 8;
// Flags of the records filled by SaveToUserData.
constexpr GSFlags UserDataRecordFlags = 12;
// The storage name is cut to this many characters, so a module header is at most 16 + 30 = 46
// bytes.
constexpr int MaxNameInHeader = 30;
// Written before each module's id; SignOfPlatformCode reads 3 back through its default branch as
// the Mactel sign.
constexpr char PlatformCodeOfThisPlatform = 3;

// The two-pass store: count the record, allocate exactly that, write it again into the block.
// Empty when the block cannot be allocated or the second pass did not fill it exactly.
template <class SaveFn>
HostOwners::MemHandle BuildRecord (CDataRecorder& recorder, SaveFn save, GSFlags allocFlags)
{
    // The counting pass writes no bytes; after it, GetSize gives the record's length.
    recorder.SetRecordType (CDataRecorder::SizeCounter);
    recorder.SetPosition (0);
    save (recorder);
    const unsigned int size = recorder.GetSize ();
    // allocFlags reach the host allocation unchanged, for example ALLOCATE_CLEAR from the
    // module-list SaveToHandle.
    HostOwners::MemHandle handle (BMAllocateHandle (static_cast<GSSize> (size), allocFlags, 0));
    if (handle.IsEmpty ())
        return handle;
    recorder.SetRecordType (CDataRecorder::MemoryBlock);
    // The second pass writes into the handle's own bytes, with size as the stream's bound.
    recorder.SetDataStream (*handle.Get (), size);
    save (recorder);
    // Both passes must write the same byte count; otherwise the block is disposed and an empty
    // handle is returned.
    const bool exact = recorder.GetPosition () == size;
    // Detached so the recorder keeps no pointer into a handle that is about to be handed out.
    recorder.SetDataStream (nullptr, 0);
    if (!exact)
        handle.Dispose ();
    return handle;
}

// Uses a fresh 8-bit-text recorder and no allocation flags.
template <class SaveFn>
HostOwners::MemHandle BuildRecord (SaveFn save)
{
    CDataRecorder recorder (CDataRecorder::EightBitText);
    return BuildRecord (recorder, save, 0);
}

// Runs load over the handle's bytes, read as written on the given platform.
template <class LoadFn>
void ReadRecord (GSConstHandle handle, GS::PlatformSign sign, LoadFn load)
{
    CDataRecorder recorder (CDataRecorder::EightBitText);
    recorder.SetRecordType (CDataRecorder::MemoryBlock);
    // Bytes written on a platform of another byte order are swapped as they are read.
    recorder.SetSwap (sign);
    // The stream length is the whole handle size; load reads as much of it as it needs.
    recorder.SetDataStream (const_cast<char*> (*handle), static_cast<unsigned int> (BMGetHandleSize (handle)));
    load (recorder);
}

// A user-data record of the host (element or attribute) holding the object's user data of that
// version; false when the data cannot be built.
template <class UserDataRecord>
bool FillUserData (UserDataRecord* record, int version, GSFlags flags, GSHandle data)
{
    *record = {};
    // Records are marked with the Mactel sign, the same sign the file and preference loads here
    // read with.
    record->dataVersion = version;
    record->platformSign = GS::Mactel_Platform_Sign;
    record->flags = flags;
    record->dataHdl = data;
    // The record is filled even when data is null, so version and flags are set, but the caller
    // sees false.
    return data != nullptr;
}

template <class UserDataRecord>
bool BuildUserData (IFileIO& object, int version, GSFlags flags, UserDataRecord* record)
{
    // Release passes the built handle to the record; callers then wrap record->dataHdl in a
    // MemHandle so it is disposed.
    return FillUserData (record, version, flags,
                         BuildRecord ([&] (CDataRecorder& r) { object.SaveToUserData (version, r); }).Release ());
}

// Runs the object's user-data load over the record the host gave (when it gave one without an
// error) and releases the record's handle.
template <class UserDataRecord>
bool LoadUserData (GSErrCode hostResult, UserDataRecord& record, IFileIO& object)
{
    // std::exchange takes the handle out of the record, so it is disposed on every return path and
    // the record no longer refers to it.
    const HostOwners::MemHandle data (std::exchange (record.dataHdl, nullptr));
    // A host error skips the load; NoError with no data returns true without calling the object.
    if (hostResult == NoError && !data.IsEmpty ())
        ReadRecord (data.Get (), static_cast<GS::PlatformSign> (record.platformSign),
                    [&] (CDataRecorder& r) { object.LoadFromUserData (record.dataVersion, r); });
    return hostResult == NoError;
}

GSErrCode GetAddOnObjectGuid (const GS::UniString& name, CDataStorage::AddOnObjectType type, API_Guid* guid)
{
    *guid = APINULLGuid;
    // The guid is set to null first, so a failed lookup reads as null to the callers.
    switch (type) {
        case CDataStorage::NormalAddOnObject:
            return ACAPI_AddOnObject_GetObjectGuidFromName (name, guid);
        case CDataStorage::UniqueAddOnObject:
            return ACAPI_AddOnObject_GetUniqueObjectGuidFromName (name, guid);
        case CDataStorage::ClientOnlyAddOnObject:
            return ACAPI_AddOnObject_GetClientOnlyObjectGuidFromName (name, guid);
    }
    // A type outside the three known ones gives APIERR_BADPARS and a null guid.
    return APIERR_BADPARS;
}

// Stores the handle as module data of this platform; false for an empty handle.
bool StoreModuleData (const GS::UniString& name, int version, const HostOwners::MemHandle& data)
{
    if (data.IsEmpty ())
        return false;
    API_ModulData modulData = {};
    modulData.dataVersion = version;
    modulData.platformSign = GS::Mactel_Platform_Sign;
    // The handle stays owned by data; it is lent to the store call and not released here.
    modulData.dataHdl = data.Get ();
    return ACAPI_ModulData_Store (&modulData, name) == NoError;
}

GS::PlatformSign SignOfPlatformCode (char code)
{
    // Only codes 1 and 2 pick another sign; every other byte, 3 included, reads as Mactel.
    switch (code) {
        case 1:
            return GS::Win_Platform_Sign;
        case 2:
            return GS::Mac_Platform_Sign;
        default:
            return GS::Mactel_Platform_Sign;
    }
}

// Replaces the extension of the location's last name by `extension` (given without its dot);
// withOnlyThreeLetters: only a three-letter extension is removed.
bool ReplaceExtension (IO::Location& location, const char* extension, bool onlyThreeLetters, std::string* path)
{
    IO::Name name;
    if (location.GetLastLocalName (&name) != NoError)
        return false;
    // With onlyThreeLetters, "Tool.bundle" keeps ".bundle" and becomes "Tool.bundle.cfg", while
    // "Tool.apx" becomes "Tool.cfg".
    if (name.HasExtension () && (!onlyThreeLetters || name.GetExtension ().GetLength () == 3))
        name.DeleteExtension ();
    if (name.AppendExtension (GS::UniString (extension)) != NoError || location.SetLastLocalName (name) != NoError)
        return false;
    *path = location.GetUTF8Path ();
    // An empty path counts as failure, so callers never set an empty file name.
    return !path->empty ();
}

// The file beside the project: its path with the extension replaced by `extension` (".bin").
bool ProjectSidePath (const char* extension, std::string* path)
{
    HostOwners::ProjectInfo info;
    // An untitled project or one without a location has no side file; a leading dot is dropped, so
    // ".bin" is passed on as "bin".
    return ACAPI_ProjectOperation_Project (info.Get ()) == NoError && !info->untitled && info->location != nullptr &&
           ReplaceExtension (*info->location, extension[0] == '.' ? extension + 1 : extension, false, path);
}

}  // namespace

// ---- Single objects

bool CDataStorage::SaveToAddOnObject (const GS::UniString& name, IFileIO& object, AddOnObjectType type)
{
    // An unknown type writes nothing and still returns true.
    if (type != NormalAddOnObject && type != UniqueAddOnObject && type != ClientOnlyAddOnObject)
        return true;
    API_Guid guid;
    // The lookup result is not checked; any failure leaves the guid null, which leads to creating
    // a new object below.
    GetAddOnObjectGuid (name, type, &guid);
    const HostOwners::MemHandle owned = BuildRecord ([&] (CDataRecorder& r) { object.Save (r); });
    if (owned.IsEmpty ())
        return false;
    const GSHandle content = owned.Get ();
    GSErrCode err = NoError;
    if (!IsNullGuid (guid)) {
        // An existing object keeps its name; only its content is replaced.
        err = ACAPI_AddOnObject_ModifyObject (guid, nullptr, &content);
    } else if (type == NormalAddOnObject) {
        err = ACAPI_AddOnObject_CreateObject (name, content, &guid);
    } else if (type == UniqueAddOnObject) {
        // The unique object is created empty and then filled through ModifyObject.
        ACAPI_AddOnObject_CreateUniqueObject (name, &guid);
        err = ACAPI_AddOnObject_ModifyObject (guid, nullptr, &content);
    } else {
        err = ACAPI_AddOnObject_CreateClientOnlyObject (name, content, &guid);
    }
    return err == NoError;
}

bool CDataStorage::LoadFromAddOnObject (const GS::UniString& name, IFileIO& object, AddOnObjectType type)
{
    API_Guid guid;
    GetAddOnObjectGuid (name, type, &guid);
    // A missing object or a failed lookup both give a null guid and false.
    if (IsNullGuid (guid))
        return false;
    GS::UniString storedName;
    HostOwners::MemHandle content;
    if (ACAPI_AddOnObject_GetObjectContent (guid, &storedName, content.Out ()) != NoError || content.IsEmpty ())
        return false;
    // No platform sign is kept with add-on object content, so it is read with
    // GS::Act_Platform_Sign.
    ReadRecord (content.Get (), GS::Act_Platform_Sign, [&] (CDataRecorder& r) { object.Load (r); });
    return true;
}

// The caller owns the new handle; whatever *handle held before is not disposed here, unlike the
// module-list SaveToHandle.
bool CDataStorage::SaveToHandle (char*** handle, IFileIO& object)
{
    if (handle == nullptr)
        return false;
    HostOwners::MemHandle content = BuildRecord ([&] (CDataRecorder& r) { object.Save (r); });
    if (content.IsEmpty ())
        return false;
    *handle = content.Release ();
    return true;
}

bool CDataStorage::LoadFromHandle (char** const& handle, IFileIO& object)
{
    // A null handle loads nothing and still returns true.
    if (handle != nullptr)
        ReadRecord (handle, GS::Act_Platform_Sign, [&] (CDataRecorder& r) { object.Load (r); });
    return true;
}

// ---- User data

bool CDataStorage::SaveToElement (const API_Guid& elemGuid, int version, IFileIO& object)
{
    API_Elem_Head head = {};
    head.guid = elemGuid;
    // A header that cannot be read stops the save before any record is built.
    if (ACAPI_Element_GetHeader (&head) != NoError)
        return false;
    return SaveToElement (&head, version, object);
}

bool CDataStorage::SaveToElement (API_Elem_Head* elemHead, int version, IFileIO& object)
{
    API_ElementUserData userData;
    if (elemHead == nullptr || !BuildUserData (object, version, ElementUserDataFlags, &userData))
        return false;
    // Owns the built handle, so it is disposed when this function returns, after both attempts.
    const HostOwners::MemHandle data (userData.dataHdl);
    GSErrCode err = ACAPI_Element_SetUserData (elemHead, &userData);
    if (err != NoError) {
        // One more attempt with the element's layer shown and unlocked and its group unlocked.
        HostOwners::LiftedLayer layer;
        layer.Lift (elemHead->layer);
        HostOwners::UnlockedElements unlocked;
        // Only an element in a group is unlocked; the layer is lifted in every case.
        if (!IsNullGuid (elemHead->groupGuid)) {
            GS::Array<API_Guid> elements;
            elements.Push (elemHead->guid);
            unlocked.Unlock (elements);
        }
        err = ACAPI_Element_SetUserData (elemHead, &userData);
        // Restored in reverse order: elements relocked first, then the layer put back.
        unlocked.Relock ();
        layer.Restore ();
    }
    return err == NoError;
}

bool CDataStorage::LoadFromElement (const API_Guid& elemGuid, IFileIO& object, unsigned int flags)
{
    API_Elem_Head head = {};
    head.guid = elemGuid;
    if (ACAPI_Element_GetHeader (&head) != NoError)
        return false;
    return LoadFromElement (&head, object, flags);
}

bool CDataStorage::LoadFromElement (API_Elem_Head* elemHead, IFileIO& object, unsigned int flags)
{
    if (elemHead == nullptr)
        return false;
    API_ElementUserData userData = {};
    // flags reach the host's user-data call unchanged.
    return LoadUserData (ACAPI_Element_GetUserData (elemHead, &userData, flags), userData, object);
}

bool CDataStorage::SaveToUserData (API_UserData* userData, int version, IFileIO& object)
{
    // The caller's record receives the new handle, and the caller owns it.
    return userData != nullptr && BuildUserData (object, version, UserDataRecordFlags, userData);
}

bool CDataStorage::LoadFromUserData (API_UserData* userData, IFileIO& object)
{
    // A record without data gives false here, while LoadFromAttribute returns true when the host
    // gives no data.
    if (userData == nullptr || userData->dataHdl == nullptr)
        return false;
    ReadRecord (userData->dataHdl, static_cast<GS::PlatformSign> (userData->platformSign),
                [&] (CDataRecorder& r) { object.LoadFromUserData (userData->dataVersion, r); });
    return true;
}

bool CDataStorage::SaveToAttribute (API_Attr_Head* attrHead, int version, IFileIO& object)
{
    API_UserData userData;
    // Attribute user data is stored with ElementUserDataFlags, not UserDataRecordFlags.
    if (attrHead == nullptr || !BuildUserData (object, version, ElementUserDataFlags, &userData))
        return false;
    // Owns the built handle, so it is disposed when this function returns, whatever the host call
    // gives.
    const HostOwners::MemHandle data (userData.dataHdl);
    return ACAPI_UserData_SetUserData (attrHead, &userData) == NoError;
}

bool CDataStorage::LoadFromAttribute (API_Attr_Head* attrHead, IFileIO& object)
{
    if (attrHead == nullptr)
        return false;
    API_UserData userData = {};
    return LoadUserData (ACAPI_UserData_GetUserData (attrHead, &userData), userData, object);
}

// ---- Module data

bool CDataStorage::SaveToACModule (GS::UniString& name, IFileIO& object, int version)
{
    HostOwners::MemHandle data;
    // The record is stored under the given version, and data disposes the handle on return.
    return SaveToHandle (data.Out (), object) && StoreModuleData (name, version, data);
}

bool CDataStorage::LoadFromACModule (GS::UniString& name, IFileIO& object)
{
    API_ModulData modulData = {};
    const GSErrCode err = ACAPI_ModulData_Get (&modulData, name);
    // Wrapped before the error check, so a handle the host gave is disposed on failure too.
    const HostOwners::MemHandle data (modulData.dataHdl);
    if (err != NoError)
        return false;
    LoadFromHandle (data.Get (), object);
    return true;
}

bool CDataStorage::IsACModulePresent (GS::UniString& name)
{
    API_ModulDataInfo info = {};
    return ACAPI_ModulData_GetInfo (&info, name) == NoError;
}

// ---- Module lists

CDataStorage::CDataStorage (const char* name, int cacheSize) : recorder (CDataRecorder::EightBitText)
{
    recorder.SetCacheSize (cacheSize);
    // A null name gives length 0. For "Walls" the header is 2 bytes, then "Walls", then 14 bytes,
    // so headerLength is 21.
    const size_t nameLength = name == nullptr ? 0 : std::min<size_t> (std::strlen (name), MaxNameInHeader);
    moduleHeader[0] = headerString[0];
    moduleHeader[1] = headerString[1];
    if (nameLength > 0)
        std::memcpy (moduleHeader + 2, name, nameLength);
    std::memcpy (moduleHeader + 2 + nameLength, headerString + 2, sizeof (headerString) - 2);
    headerLength = static_cast<int> (sizeof (headerString) + nameLength);
}

CDataStorage::~CDataStorage () = default;

bool CDataStorage::AddModule (IFileIO* object, int id, bool required)
{
    // Ids are unique in the list; a second module with a used id is refused.
    for (const ModuleEntry& m : modules)
        if (m.id == id)
            return false;
    // Only the pointer is kept, so the object must outlive every SaveModules and LoadModules call
    // that uses it.
    modules.push_back ({object, id, required, false});
    return true;
}

void CDataStorage::ResetModules ()
{
    modules.clear ();
}

void CDataStorage::SetFileExtension (const char* extension)
{
    if (extension == nullptr)
        return;
    // Cut to the array size less one; the next line ends the string even when the extension was
    // longer.
    std::strncpy (fileExtension, extension, sizeof (fileExtension) - 1);
    fileExtension[sizeof (fileExtension) - 1] = '\0';
}

bool CDataStorage::SaveModules ()
{
    bool result = true;
    for (const ModuleEntry& m : modules) {
        // Each module is its header, one platform byte, the id and then the module's own data.
        recorder.SaveData (moduleHeader, static_cast<unsigned long> (headerLength));
        recorder << PlatformCodeOfThisPlatform;
        recorder << m.id;
        // A null object counts as a failure, and the loop stops at the first failure, so later
        // modules are not written.
        result = m.object != nullptr && m.object->Save (recorder);
        if (!result)
            break;
    }
    return result;
}

bool CDataStorage::LoadModules ()
{
    // Cleared so that modules loaded by an earlier call do not count for this one.
    for (ModuleEntry& m : modules)
        m.loaded = false;
    // Every module in the stream is read; the storage is complete when each required one was.
    while (recorder.SeekByteStream (moduleHeader, static_cast<unsigned long> (headerLength))) {
        char platformCode = 0;
        // A stream that ends right after a header ends the scan.
        if (!(recorder >> platformCode))
            break;
        // The swap is set per module, so modules from different platforms can share one stream.
        recorder.SetSwap (SignOfPlatformCode (platformCode));
        int id = 0;
        if (!(recorder >> id))
            break;
        // Only the first entry with the id is tried; an id with no entry is skipped and the search
        // for the next header goes on.
        for (ModuleEntry& m : modules) {
            if (m.id == id && m.object != nullptr) {
                if (m.object->Load (recorder))
                    m.loaded = true;
                break;
            }
        }
    }
    // Modules that are not required do not affect the result, and an empty list is complete.
    // Example: a required module with id 2 that is absent from the stream makes complete false.
    complete =
        std::all_of (modules.begin (), modules.end (), [] (const ModuleEntry& m) { return !m.required || m.loaded; });
    return complete;
}

GSHandle CDataStorage::BuildModuleStream (GSFlags flags)
{
    HostOwners::MemHandle stream = BuildRecord (
        recorder, [this] (CDataRecorder&) { SaveModules (); }, flags);
    return stream.Release ();
}

bool CDataStorage::LoadModulesFromBytes (const char* bytes, GSSize size, GS::PlatformSign sign)
{
    recorder.SetRecordType (CDataRecorder::MemoryBlock);
    recorder.SetSwap (sign);
    recorder.SetDataStream (const_cast<char*> (bytes), static_cast<unsigned int> (size));
    const bool result = LoadModules ();
    // Detached so the recorder keeps no pointer to bytes the caller may free.
    recorder.SetDataStream (nullptr, 0);
    return result;
}

bool CDataStorage::UseFileFor (const char* fileName, std::string* path)
{
    path->clear ();
    // An explicit file name is used first; otherwise the path comes from the project location and
    // the extension set by SetFileExtension.
    if (fileName != nullptr && *fileName != '\0')
        *path = fileName;
    else
        ProjectSidePath (fileExtension, path);
    if (path->empty ())
        return false;
    recorder.SetFileName (path->c_str ());
    // With useFile set, a path is enough; otherwise the file must already exist, so the callers
    // fall back to module data until it does.
    if (useFile)
        return true;
    recorder.SetRecordType (CDataRecorder::HostFileBinary);
    return recorder.FileExists ();
}

bool CDataStorage::SaveProject (const char* fileName, const GS::UniString& moduleName)
{
    std::string path;
    if (!UseFileFor (fileName, &path)) {
        if (useFile)
            return false;
        // The fallback stores the module stream as module data of version 1.
        return StoreModuleData (moduleName, 1, HostOwners::MemHandle (BuildModuleStream (0)));
    }
    recorder.SetRecordType (CDataRecorder::HostFileBinary);
    // FileCreate gives 0 on success, and so does FileClose below.
    if (recorder.FileCreate (0, 0, IO::File::WriteMode) != 0)
        return false;
    const bool saved = SaveModules ();
    // The file is closed even when a module failed to save.
    return recorder.FileClose () == 0 && saved;
}

bool CDataStorage::LoadProject (const char* fileName, const GS::UniString& moduleName)
{
    std::string path;
    if (!UseFileFor (fileName, &path)) {
        if (useFile)
            return false;
        API_ModulData modulData = {};
        const GSErrCode err = ACAPI_ModulData_Get (&modulData, moduleName);
        const HostOwners::MemHandle data (modulData.dataHdl);
        if (err != NoError)
            return false;
        // An empty handle is passed as null bytes with its size.
        return LoadModulesFromBytes (data.IsEmpty () ? nullptr : *data.Get (), data.Size (), modulData.platformSign);
    }
    // The module headers are searched in memory, so the file is read whole first.
    recorder.SetRecordType (CDataRecorder::HostFileBinary);
    if (recorder.FileOpen () != 0) {
        // Closed even when the open failed.
        recorder.FileClose ();
        return false;
    }
    const unsigned int size = recorder.GetSize ();
    std::string bytes (size, '\0');
    // An empty file counts as read; LoadModules then finds no header, and the result depends only
    // on the required modules.
    const bool read = size == 0 || recorder.LoadData (&bytes[0], size);
    recorder.FileClose ();
    if (!read)
        return false;
    // Each module's own platform byte resets the swap in LoadModules, so the sign given here
    // matters only until the first module.
    return LoadModulesFromBytes (bytes.data (), static_cast<GSSize> (bytes.size ()), GS::Mactel_Platform_Sign);
}

bool CDataStorage::SaveToElement (API_Elem_Head* elemHead, short version)
{
    if (elemHead == nullptr)
        return false;
    const HostOwners::MemHandle data (BuildModuleStream (0));
    if (data.IsEmpty ())
        return false;
    API_ElementUserData userData;
    // The result is not needed because data was checked to be non-empty above.
    FillUserData (&userData, version, ElementUserDataFlags, data.Get ());
    return ACAPI_Element_SetUserData (elemHead, &userData) == NoError;
}

bool CDataStorage::LoadFromElement (API_Elem_Head* elemHead, short* version)
{
    if (elemHead == nullptr)
        return false;
    API_ElementUserData userData = {};
    const GSErrCode err = ACAPI_Element_GetUserData (elemHead, &userData, 0);
    // Wrapped before the error check, so the host's handle is disposed on every path.
    const HostOwners::MemHandle data (userData.dataHdl);
    if (err != NoError)
        return false;
    if (version != nullptr)
        *version = static_cast<short> (userData.dataVersion);
    return LoadModulesFromBytes (data.IsEmpty () ? nullptr : *data.Get (), data.Size (),
                                 static_cast<GS::PlatformSign> (userData.platformSign));
}

bool CDataStorage::SaveToACPreferences (int version, int /*reserved*/)
{
    const HostOwners::MemHandle data (BuildModuleStream (0));
    if (data.IsEmpty ())
        return false;
    return ACAPI_SetPreferences (version, static_cast<Int32> (data.Size ()), *data.Get ()) == NoError;
}

bool CDataStorage::LoadFromACPreferences ()
{
    Int32 version = 0;
    Int32 size = 0;
    // The first call passes no buffer and only asks for the size.
    if (ACAPI_GetPreferences (&version, &size, nullptr) != NoError || size <= 0)
        return false;
    std::string bytes (static_cast<size_t> (size), '\0');
    if (ACAPI_GetPreferences (&version, &size, &bytes[0]) != NoError || size <= 0)
        return false;
    // Cut to the size the second call reports.
    bytes.resize (static_cast<size_t> (size));
    // true means the preferences were read; whether every required module loaded is kept in
    // complete.
    LoadModulesFromBytes (bytes.data (), static_cast<GSSize> (bytes.size ()), GS::Mactel_Platform_Sign);
    return true;
}

bool CDataStorage::SaveToHandle (char*** handle)
{
    if (handle == nullptr)
        return false;
    // ALLOCATE_CLEAR reaches the allocation through BuildRecord.
    GSHandle data = BuildModuleStream (ALLOCATE_CLEAR);
    if (data == nullptr)
        return false;
    // The old handle is disposed before it is replaced, unlike the single-object SaveToHandle.
    BMKillHandle (handle);
    *handle = data;
    return true;
}

bool CDataStorage::LoadFromHandle (char** const& handle)
{
    return LoadModulesFromBytes (handle != nullptr ? *handle : nullptr, BMGetHandleSize (handle),
                                 GS::Mactel_Platform_Sign);
}

bool CDataStorage::RefreshFileName ()
{
    std::string path;
    // Fails for an untitled project or one without a location, and the file name then stays as it
    // was.
    if (!ProjectSidePath (fileExtension, &path))
        return false;
    recorder.SetFileName (path.c_str ());
    return true;
}

bool CDataStorage::RefreshSettingName ()
{
    IO::Location own;
    std::string path;
    // Replaces only a three-letter extension of the add-on's own file, so "Tool.apx" gives
    // "Tool.cfg".
    if (ACAPI_GetOwnLocation (&own) != NoError || !ReplaceExtension (own, "cfg", true, &path))
        return false;
    recorder.SetFileName (path.c_str ());
    return true;
}
