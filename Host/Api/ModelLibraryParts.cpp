// Library-part and GDL parameter calls of the host API over the stand-in's model.
#include <algorithm>
#include <cstring>

#include "InputOutput.hpp"
#include "Model/Model.hpp"

using namespace HostModel;

namespace {

// Main GUID of a unique id text "{main}-{rev}" (or of a bare GUID text); null when it does not parse.
API_Guid MainOf (const char* unID, API_Guid* revision = nullptr)
{
    if (revision != nullptr)
        *revision = APINULLGuid;
    if (unID == nullptr)
        return APINULLGuid;
    // strnlen caps the scan at API_UniqueIDLen, so an id buffer without a terminator is still read
    // only up to that length.
    size_t len = ::strnlen (unID, API_UniqueIDLen);
    std::string text (unID, len);
    // A braced unique id is "{main}-{rev}", 77 characters: the main GUID sits at offsets 1 to 36
    // and the revision at 40 to 75. Text of at least 38 characters that starts with a brace yields
    // the main GUID, and the revision is read only when the full 77 characters are present. For
    // example, "{A…}-{B…}" gives main A and revision B, while "{A…}" alone gives A with a null
    // revision.
    if (text.size () >= 38 && text[0] == '{') {
        if (revision != nullptr && text.size () >= 77)
            *revision = APIGuidFromString (text.substr (40, 36).c_str ());
        return APIGuidFromString (text.substr (1, 36).c_str ());
    }
    // Text without a leading brace is parsed as a bare GUID, and text that does not parse gives
    // the null GUID that callers reject.
    return APIGuidFromString (text.c_str ());
}

void FillLibPart (const LibPart& part, API_LibPart& out)
{
    out.typeID = part.type;
    out.index = part.index;
    // Both id buffers are cleared first, and strncpy copies at most API_UniqueIDLen - 1 bytes, so
    // the last byte stays zero and the text is always terminated.
    std::memset (out.ownUnID, 0, sizeof out.ownUnID);
    std::string unID = part.UnID ();
    std::strncpy (out.ownUnID, unID.c_str (), API_UniqueIDLen - 1);
    std::memset (out.parentUnID, 0, sizeof out.parentUnID);
    // Only the first ancestor becomes the parent id, and it is always given a null revision part;
    // a part without ancestors keeps an empty parentUnID.
    if (!part.ancestors.empty ()) {
        std::string parent =
            "{" + APIGuidToString (part.ancestors[0]).ToUTF8 () + "}-{00000000-0000-0000-0000-000000000000}";
        std::strncpy (out.parentUnID, parent.c_str (), API_UniqueIDLen - 1);
    }
    part.name.CopyToUStr (out.docu_UName, 256);
    GS::UniString file = GS::UniString::FromUTF8Buffer (part.path.c_str (), static_cast<USize> (part.path.size ()));
    // file_UName takes only the text after the last '/', or the whole path when it has no slash,
    // while location below keeps the full path.
    size_t slash = part.path.find_last_of ('/');
    if (slash != std::string::npos)
        file = GS::UniString::FromUTF8Buffer (part.path.c_str () + slash + 1,
                                              static_cast<USize> (part.path.size () - slash - 1));
    file.CopyToUStr (out.file_UName, 256);
    // Each fill puts a newly allocated location into the caller's struct.
    out.location = new IO::Location (part.path.c_str ());
    out.isTemplate = false;
    out.isPlaceable = part.placeable;
}

}  // namespace

GSErrCode ACAPI_LibraryPart_Search (API_LibPart* libPart, bool /*warnIfNotFound*/, bool onlyPlaceable)
{
    if (libPart == nullptr)
        return APIERR_BADPARS;
    Model& m = Current ();
    const LibPart* found = nullptr;
    // An own unique id takes priority over the name; with neither given the call fails with
    // APIERR_BADPARS.
    if (libPart->ownUnID[0] != 0) {
        API_Guid revision;
        API_Guid main = MainOf (libPart->ownUnID, &revision);
        // An id that does not parse is reported as APIERR_BADNAME, the same code as an id that
        // matches nothing.
        if (IsNullGuid (main))
            return APIERR_BADNAME;
        for (const LibPart& p : m.libParts) {
            if (p.mainGuid != main || (onlyPlaceable && !p.placeable))
                continue;
            // A null revision in the request matches any revision, so the first part in model
            // order with that main GUID wins.
            if (!IsNullGuid (revision) && p.revGuid != revision)
                continue;
            found = &p;
            break;
        }
    } else if (libPart->docu_UName[0] != 0) {
        GS::UniString name (libPart->docu_UName);
        for (const LibPart& p : m.libParts) {
            // Name lookup also takes the first match in model order, with the same placeable
            // filter as the id lookup.
            if (p.name == name && (!onlyPlaceable || p.placeable)) {
                found = &p;
                break;
            }
        }
    } else {
        return APIERR_BADPARS;
    }
    if (found == nullptr)
        return APIERR_BADNAME;
    // The found part overwrites the request fields, including ownUnID and docu_UName, so after the
    // call the struct describes that part.
    FillLibPart (*found, *libPart);
    return NoError;
}

GSErrCode ACAPI_LibraryPart_Get (API_LibPart* libPart)
{
    if (libPart == nullptr)
        return APIERR_BADPARS;
    // Lookup is by the index already stored in the struct; every other field is overwritten by
    // FillLibPart.
    const LibPart* part = FindLibPart (libPart->index);
    if (part == nullptr)
        return APIERR_BADINDEX;
    FillLibPart (*part, *libPart);
    return NoError;
}

GSErrCode ACAPI_LibraryPart_GetParams (Int32 libInd, double* a, double* b, Int32* addParNum, API_AddParType*** addPars)
{
    if (addPars == nullptr)
        return APIERR_BADPARS;
    const LibPart* part = FindLibPart (libInd);
    if (part == nullptr)
        return APIERR_BADINDEX;
    *addPars = BuildParamHandle (*part, nullptr);
    // A null handle means allocation failure only when the part has parameters; a part with none
    // may hand back a null handle with NoError.
    if (*addPars == nullptr && !part->params.empty ())
        return APIERR_MEMFULL;
    if (addParNum != nullptr)
        *addParNum = static_cast<Int32> (part->params.size ());
    // a and b are always reported as 1.0, whatever the part holds.
    if (a != nullptr)
        *a = 1.0;
    if (b != nullptr)
        *b = 1.0;
    return NoError;
}

GSErrCode ACAPI_DisposeAddParHdl (API_AddParType*** addPars)
{
    if (addPars == nullptr)
        return APIERR_BADPARS;
    FreeParamHandle (addPars);
    return NoError;
}

GSErrCode ACAPI_LibraryPart_OpenParameters (API_ParamOwnerType* owner)
{
    if (owner == nullptr)
        return APIERR_BADPARS;
    Model& m = Current ();
    // Only one parameter session may be open at a time; CloseParameters must run before another
    // Open.
    if (m.paramsOpen)
        return APIERR_REFUSEDCMD;
    const LibPart* part = nullptr;
    const Element* element = nullptr;
    Element defaults;
    // The owner is resolved in this order: a placed element by GUID, then a bare library part by
    // index, then the tool default for owner->type. In the library-part case element stays null,
    // so values come from the empty local defaults element.
    if (!IsNullGuid (owner->guid)) {
        element = FindElement (owner->guid);
        if (element == nullptr)
            return APIERR_BADID;
        part = FindLibPart (element->libInd);
    } else if (owner->libInd > 0) {
        part = FindLibPart (owner->libInd);
    } else {
        // The tool's default element.
        int t = static_cast<int> (owner->type.typeID);
        auto it = m.defaults.find (t);
        if (it != m.defaults.end ()) {
            const API_Element& d = it->second;
            // Lamps keep their library index in the lamp member and every other tool in the object
            // member.
            part = FindLibPart (t == API_LampID ? d.lamp.libInd : d.object.libInd);
        }
        auto p = m.defaultParams.find (t);
        // Stored differences from an earlier CloseParameters on this tool default are loaded so
        // that ActualValue can apply them.
        if (p != m.defaultParams.end ())
            defaults.params = p->second;
        element = &defaults;
    }
    // A tool with no default element, or an index that finds no part, ends here without opening a
    // session.
    if (part == nullptr)
        return APIERR_BADPARS;
    // The session starts as a copy of the part's parameter list, and its values are then replaced
    // with the owner's actual values one index at a time.
    m.paramSession = part->params;
    for (size_t i = 0; i < m.paramSession.size (); ++i)
        m.paramSession[i].value =
            ActualValue (element != nullptr ? *element : defaults, *part, static_cast<UInt32> (i));
    m.paramSessionLib = part->index;
    // The owner is kept so that CloseParameters can tell whether the session belonged to a tool
    // default.
    m.paramOwner = *owner;
    m.paramsOpen = true;
    return NoError;
}

GSErrCode ACAPI_LibraryPart_GetActParameters (API_GetParamsType* params)
{
    if (params == nullptr)
        return APIERR_BADPARS;
    Model& m = Current ();
    if (!m.paramsOpen)
        return APIERR_NOTINIT;
    params->params = BuildParamHandle (m.paramSession);
    params->a = params->b = 1.0;
    // As in GetParams, a null handle is an error only when the session holds parameters.
    return params->params == nullptr && !m.paramSession.empty () ? APIERR_MEMFULL : NoError;
}

GSErrCode ACAPI_LibraryPart_ChangeAParameter (API_ChangeParamType* change)
{
    if (change == nullptr)
        return APIERR_BADPARS;
    Model& m = Current ();
    if (!m.paramsOpen)
        return APIERR_NOTINIT;
    char name[API_NameLen + 1];
    // The name field may fill all API_NameLen bytes without a terminator, so it is copied into a
    // buffer one byte longer and terminated by hand.
    std::memcpy (name, change->name, API_NameLen);
    name[API_NameLen] = 0;
    LibParam* target = nullptr;
    // The loop does not stop at the first hit, so when names repeat the last match is changed.
    for (LibParam& p : m.paramSession)
        if (p.name == name)
            target = &p;
    // The index is used only when no name matches and it lies within the session.
    if (target == nullptr && change->index >= 0 && static_cast<size_t> (change->index) < m.paramSession.size ())
        target = &m.paramSession[static_cast<size_t> (change->index)];
    // Array parameters cannot be changed here and are rejected like unknown names.
    if (target == nullptr || target->isArray)
        return APIERR_BADPARS;
    // Strings and titles take uStrValue, with a null pointer clearing the text; every other type
    // takes realValue.
    if (target->type == APIParT_CString || target->type == APIParT_Title) {
        target->value.text = change->uStrValue != nullptr ? GS::UniString (change->uStrValue) : GS::UniString ();
    } else {
        target->value.real = change->realValue;
    }
    return NoError;
}

GSErrCode ACAPI_LibraryPart_CloseParameters ()
{
    Model& m = Current ();
    if (!m.paramsOpen)
        return APIERR_NOTINIT;
    // Changes made on a tool's default stay with the tool.
    if (IsNullGuid (m.paramOwner.guid) && m.paramOwner.libInd == 0) {
        const LibPart* part = FindLibPart (m.paramSessionLib);
        if (part != nullptr) {
            std::vector<std::pair<UInt32, ParamValue>> diffs;
            // Only parameters whose session value differs from the part's own value are stored, by
            // index. For example, if only parameter 2 changed, the tool keeps the single pair (2,
            // new value).
            for (size_t i = 0; i < m.paramSession.size () && i < part->params.size (); ++i)
                if (m.paramSession[i].value != part->params[i].value)
                    diffs.emplace_back (static_cast<UInt32> (i), m.paramSession[i].value);
            // The new list replaces any earlier one for this tool type, so a session with no
            // changes clears the stored differences.
            m.defaultParams[static_cast<int> (m.paramOwner.type.typeID)] = diffs;
        }
    }
    m.paramsOpen = false;
    // Closing always ends the session, whether or not differences were stored.
    m.paramSession.clear ();
    return NoError;
}

GSErrCode ACAPI_LibraryPart_GetElemLibPartUnId (API_Elem_Head* head, char* unID)
{
    if (head == nullptr || unID == nullptr)
        return APIERR_BADPARS;
    Model& m = Current ();
    // Elements are looked up only while the floor plan database is current.
    if (m.databaseType != APIDb_FloorPlanID)
        return APIERR_BADDATABASE;
    const Element* e = FindElement (head->guid);
    if (e == nullptr)
        return APIERR_BADID;
    const LibPart* part = FindLibPart (e->libInd);
    if (part == nullptr)
        return APIERR_BADPARS;
    std::string text = part->UnID ();
    // The caller's buffer must hold API_UniqueIDLen bytes; it is zeroed and at most
    // API_UniqueIDLen - 1 bytes are copied, so it is always terminated.
    std::memset (unID, 0, API_UniqueIDLen);
    std::strncpy (unID, text.c_str (), API_UniqueIDLen - 1);
    return NoError;
}

bool ACAPI_LibraryPart_CheckLibPartSubtypeOfbyMain (const char* unID, const char* subtypeUnID)
{
    API_Guid main = MainOf (unID);
    API_Guid subtype = MainOf (subtypeUnID);
    if (IsNullGuid (main) || IsNullGuid (subtype))
        return false;
    // Only main GUIDs are compared, so revisions are ignored and every part counts as a subtype of
    // itself.
    if (main == subtype)
        return true;
    for (const LibPart& p : Current ().libParts) {
        if (p.mainGuid != main)
            continue;
        // The first part with the given main GUID decides the answer through its own ancestor
        // list; later parts with the same main GUID are not checked.
        return std::find (p.ancestors.begin (), p.ancestors.end (), subtype) != p.ancestors.end ();
    }
    return false;
}

GSErrCode ACAPI_LibraryManagement_RunGDLParScript (const API_Elem_Head* head, UInt32 /*mode*/)
{
    if (head == nullptr)
        return APIERR_BADPARS;
    const Element* e = FindElement (head->guid);
    if (e == nullptr)
        return APIERR_BADID;
    if (FindLibPart (e->libInd) == nullptr)
        return APIERR_BADPARS;
    // No script runs: the element's GUID is only recorded in scriptRuns, and the mode is ignored.
    Current ().scriptRuns.push_back (e->guid);
    return NoError;
}
