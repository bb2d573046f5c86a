#include <algorithm>
#include <cstring>

#include "API_Project.h"
#include "DG/AlertLog.hpp"
#include "Project/ProjectState.hpp"
#include "RS.hpp"

namespace {

// The one resource module the stand-in knows: the add-on's own.
constexpr GSResModule OwnResModule = 1;

GSErrCode CopyToNewHandle (const std::string& bytes, GSHandle* handle)
{
    // The handle is sized exactly to the content, so empty content still yields a valid zero-size
    // handle that the caller owns.
    GSHandle h = BMAllocateHandle (static_cast<GSSize> (bytes.size ()), 0, 0);
    if (h == nullptr)
        return APIERR_MEMFULL;
    if (!bytes.empty ())
        std::memcpy (*h, bytes.data (), bytes.size ());
    *handle = h;
    return NoError;
}

const HostProject::ModuleData* FindModuleData (const GS::UniString& name)
{
    const auto& all = HostProject::Current ().moduleData;
    // Lookup uses the name's character units, so only an exactly matching name finds the data.
    auto it = all.find (name.Units ());
    return it == all.end () ? nullptr : &it->second;
}

bool GetResourceCString (char* str, short resID, short index)
{
    GS::UniString text;
    if (str == nullptr || !RSGetIndString_ParamAdapter (&text, resID, index, OwnResModule))
        return false;
    // Conversion uses the default code page, and the copy is capped at 255 bytes plus a
    // terminator, so str must hold at least 256 bytes; a 300-byte string ends with str[255] set to
    // zero.
    const GS::UniString::CStr c = text.ToCStr (CC_Default);
    const size_t n = std::min<size_t> (c.GetLength (), 255);
    std::memcpy (str, c.Get (), n);
    str[n] = '\0';
    return true;
}

}  // namespace

// ---- Module data

GSErrCode ACAPI_ModulData_Store (const API_ModulData* info, const GS::UniString& modulName)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    HostProject::ModuleData data;
    data.version = info->dataVersion;
    data.platformSign = info->platformSign;
    // A null handle or a zero-size handle stores empty content rather than failing.
    if (info->dataHdl != nullptr) {
        const GSSize size = BMGetHandleSize (info->dataHdl);
        if (size > 0)
            data.content.assign (*info->dataHdl, static_cast<size_t> (size));
    }
    // Storing under an existing name replaces that entry whole.
    HostProject::Current ().moduleData[modulName.Units ()] = data;
    return NoError;
}

GSErrCode ACAPI_ModulData_Get (API_ModulData* info, const GS::UniString& modulName)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    const HostProject::ModuleData* data = FindModuleData (modulName);
    if (data == nullptr)
        return APIERR_NOMODULEDATA;
    GSHandle h = nullptr;
    // If allocation fails, info is left untouched and the memory error is passed on.
    if (GSErrCode err = CopyToNewHandle (data->content, &h))
        return err;
    info->dataVersion = data->version;
    info->platformSign = data->platformSign;
    info->dataHdl = h;
    return NoError;
}

GSErrCode ACAPI_ModulData_GetInfo (API_ModulDataInfo* info, const GS::UniString& modulName)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    const HostProject::ModuleData* data = FindModuleData (modulName);
    if (data == nullptr)
        return APIERR_NOMODULEDATA;
    info->dataVersion = data->version;
    info->platformSign = data->platformSign;
    info->dataSize = static_cast<GSSize> (data->content.size ());
    return NoError;
}

// ---- Preferences

GSErrCode ACAPI_SetPreferences (Int32 version, Int32 nByte, const char* data)
{
    // A zero count with null data is allowed and stores empty preferences that still count as set.
    if (nByte < 0 || (nByte > 0 && data == nullptr))
        return APIERR_BADPARS;
    HostProject::State& st = HostProject::Current ();
    st.hasPreferences = true;
    st.preferencesVersion = version;
    st.preferences.assign (data != nullptr ? data : "", static_cast<size_t> (nByte));
    return NoError;
}

GSErrCode ACAPI_GetPreferences (Int32* version, Int32* nByte, char* data)
{
    if (version == nullptr || nByte == nullptr)
        return APIERR_BADPARS;
    const HostProject::State& st = HostProject::Current ();
    *version = st.hasPreferences ? st.preferencesVersion : 0;
    const Int32 stored = static_cast<Int32> (st.preferences.size ());
    // A null buffer turns the call into a size query that reports the stored byte count.
    if (data == nullptr) {
        *nByte = stored;
        return NoError;
    }
    // Copies the smaller of the caller's capacity and the stored size, with a negative capacity
    // treated as zero; for example, 10 stored bytes and a capacity of 4 copy 4 and report 4.
    const Int32 n = std::max<Int32> (0, std::min (*nByte, stored));
    if (n > 0)
        std::memcpy (data, st.preferences.data (), static_cast<size_t> (n));
    *nByte = n;
    return NoError;
}

// ---- Project information and folders

GSErrCode ACAPI_ProjectOperation_Project (API_ProjectInfo* info)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    const HostProject::State& st = HostProject::Current ();
    info->untitled = st.projectPath.empty ();
    info->teamwork = st.teamwork;
    info->userId = st.teamwork ? st.userId : 0;
    // Both locations are heap-allocated on every call; an untitled project gets empty ones, and
    // location_team is filled only for a Teamwork project with a path.
    info->location = st.projectPath.empty () ? new IO::Location () : new IO::Location (st.projectPath.c_str ());
    info->location_team =
        st.teamwork && !st.projectPath.empty () ? new IO::Location (st.projectPath.c_str ()) : new IO::Location ();
    return NoError;
}

GSErrCode ACAPI_ProjectSettings_GetSpecFolder (API_SpecFolderID* specID, IO::Location* location)
{
    if (specID == nullptr || location == nullptr)
        return APIERR_BADPARS;
    const HostProject::Environment& env = HostProject::Env ();
    // Only the work-files and application folders are known; any other ID returns APIERR_BADPARS
    // and leaves location unchanged.
    switch (*specID) {
        case API_WorkFilesFolderID:
            *location = IO::Location (env.workFolder.c_str ());
            return NoError;
        case API_ApplicationFolderID:
            *location = IO::Location (env.applicationFolder.c_str ());
            return NoError;
    }
    return APIERR_BADPARS;
}

// ---- The add-on's own module

GSErrCode ACAPI_GetOwnLocation (IO::Location* ownFileLoc)
{
    if (ownFileLoc == nullptr)
        return APIERR_BADPARS;
    *ownFileLoc = IO::Location (HostProject::Env ().ownLocation.c_str ());
    return NoError;
}

GSResModule ACAPI_GetOwnResModule ()
{
    return OwnResModule;
}

GSErrCode ACAPI_KeepInMemory (bool keepIt)
{
    HostProject::Environment& env = HostProject::Env ();
    // The call count lets the test side check how often this was requested, while only the last
    // flag is kept.
    ++env.keepInMemoryCalls;
    env.keepInMemory = keepIt;
    return NoError;
}

bool ACAPI_Resource_GetLocStr (char* str, short resID, short index, GSResModule /*resModule*/)
{
    // The resource module argument is ignored, so localized and fixed strings both come from the
    // same module and return the same text.
    return GetResourceCString (str, resID, index);
}

bool ACAPI_Resource_GetFixStr (char* str, short resID, short index, GSResModule /*resModule*/)
{
    return GetResourceCString (str, resID, index);
}

GSErrCode ACAPI_WriteReport (const GS::UniString& text, bool withDialog)
{
    HostAlerts::State& st = HostAlerts::Get ();
    HostAlerts::Report rec;
    rec.text = text.ToUTF8 ();
    rec.shownAsAlert = withDialog;
    // The record is appended before the listener runs, so the listener already finds it in the
    // report list.
    st.reports.push_back (rec);
    if (st.reportListener)
        st.reportListener (rec);
    return NoError;
}
