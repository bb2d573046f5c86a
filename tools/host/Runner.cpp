/*
 * Drives an add-on inside a simulated host from a parsed script and writes a readable transcript
 * of everything that happens. Host::Start loads and starts the add-on and installs handlers for
 * alerts, reports and unscripted modal dialogs. Host::Run then passes each step to RunStep, which
 * looks the verb up in the Verbs table, resolves any dialog and item words, echoes the step and
 * runs the verb's function through a Call. The first failure, whether it comes from a step or from
 * a handler, is kept in `failure` and stops the run. A set of JSON helpers counts how many model
 * values differ between two saved project texts, treating a missing value as the default that the
 * element shows in its place.
 */
#include "Runner.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ACAPinc.h"
#include "HostTest/Alerts.hpp"
#include "HostTest/Dialogs.hpp"
#include "HostTest/FileDialogs.hpp"
#include "HostTest/Launcher.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"
#include "HostTest/Resources.hpp"
#include "HostTest/Runtime.hpp"
#include "Svg.hpp"

namespace Runner {

namespace {

// The one loaded add-on for this process. Start creates it and the Host destructor unloads and
// releases it, so only one Host should be started at a time.
std::unique_ptr<HostTest::AddOnRuntime> runtime;

// Parses a base-10 whole number that must fill the whole word. An empty word, trailing characters
// (as in "12x") or a value outside long's range give false and leave `value` untouched.
bool ToLong (const std::string& word, long& value)
{
    if (word.empty ())
        return false;
    char* end = nullptr;
    // strtol reports overflow only through errno, so errno is cleared first; otherwise an earlier
    // error would make a valid word look out of range.
    errno = 0;
    const long v = std::strtol (word.c_str (), &end, 10);
    // `*end != '\0'` rejects partial parses: for "7a", strtol stops at 'a' and the word is
    // refused.
    if (errno != 0 || end == nullptr || *end != '\0')
        return false;
    value = v;
    return true;
}

// Parses a decimal number that must fill the whole word, the same way ToLong does.
bool ToDouble (const std::string& word, double& value)
{
    if (word.empty ())
        return false;
    char* end = nullptr;
    const double v = std::strtod (word.c_str (), &end);
    // The isfinite check rejects "inf" and "nan", which strtod would accept, so only finite
    // numbers reach a dialog or a comparison.
    if (end == nullptr || *end != '\0' || !std::isfinite (v))
        return false;
    value = v;
    return true;
}

// Treats any word of at least 36 characters that contains a hyphen as GUID text. Dialog and the
// "modal" verb try whole numbers first, so a short negative number such as "-5" is still read as a
// resource id.
bool IsGuidText (const std::string& word)
{
    return word.size () >= 36 && word.find ('-') != std::string::npos;
}

// Wraps text in double quotes without escaping it. The transcript and failure messages use it to
// show where a value begins and ends.
std::string Quote (const std::string& text)
{
    return "\"" + text + "\"";
}

// Script names for the project events that the "event" verb can fire. A name not in this map makes
// the step fail.
const std::map<std::string, API_NotifyEventID>& Events ()
{
    static const std::map<std::string, API_NotifyEventID> events = {
        {"new", APINotify_New},   {"new-reset", APINotify_NewAndReset},
        {"open", APINotify_Open}, {"close", APINotify_Close},
        {"quit", APINotify_Quit}, {"teamwork-receive", APINotify_TeamworkChangesReceived}};
    return events;
}

// Key codes as the host's keyboard handler gives them.
const std::map<std::string, Int32>& Keys ()
{
    static const std::map<std::string, Int32> keys = {{"return", -3}, {"enter", -4}, {"tab", -6}, {"escape", -2}};
    return keys;
}

// Modifier bits for the "key" verb, which ORs them together, so "shift command" gives 2 | 1 = 3.
// "ctrl" is also accepted here, although the verb's usage text does not list it.
const std::map<std::string, Int32>& Modifiers ()
{
    static const std::map<std::string, Int32> modifiers = {{"command", 1}, {"shift", 2}, {"option", 4}, {"ctrl", 8}};
    return modifiers;
}

// The text a model value shows, as the host formats it.
bool PropertyText (const std::string& element, const std::string& definition, std::string& text, std::string& why)
{
    API_Property property;
    // Both GUIDs are parsed from script text. The host's error code is put into `why`, so the
    // failure message shows why the value could not be read.
    const GSErrCode err = ACAPI_Element_GetPropertyValue (APIGuidFromString (element.c_str ()),
                                                          APIGuidFromString (definition.c_str ()), property);
    if (err != NoError) {
        why = "no such property value (error " + std::to_string (err) + ")";
        return false;
    }
    GS::UniString value;
    // The host formats the value as it would show it, so the script compares against the shown
    // text rather than the stored number.
    ACAPI_Property_GetPropertyValueString (property, &value);
    text = value.ToUTF8 ();
    return true;
}

// Formats the default value of a property definition, with no element involved. The definition is
// looked up by GUID first, and an unknown GUID gives false with the host's error code in `why`.
bool ProjectPropertyText (const std::string& definition, std::string& text, std::string& why)
{
    API_PropertyDefinition d;
    d.guid = APIGuidFromString (definition.c_str ());
    const GSErrCode err = ACAPI_Property_GetPropertyDefinition (d);
    if (err != NoError) {
        why = "no such property definition (error " + std::to_string (err) + ")";
        return false;
    }
    API_Property property;
    // A property is built from the definition's default and marked as a default that has a value,
    // so the host formats it the same way it would format an element's value.
    property.definition = d;
    property.isDefault = true;
    property.status = API_Property_HasValue;
    property.value = d.defaultValue.basicValue;
    GS::UniString value;
    ACAPI_Property_GetPropertyValueString (property, &value);
    text = value.ToUTF8 ();
    return true;
}

// Finds the GDL parameter with the given name among the element's additional parameters. It
// returns its text and, for non-text types, its number. The first parameter whose name matches is
// used.
bool ParamText (const std::string& element, const std::string& name, std::string& text, double& number, bool& isNumber,
                std::string& why)
{
    API_ElementMemo memo {};
    const GSErrCode err = ACAPI_Element_GetMemo (APIGuidFromString (element.c_str ()), &memo, APIMemoMask_AddPars);
    bool found = false;
    if (err == NoError && memo.params != nullptr) {
        // The number of parameters is the handle's byte size divided by the size of one entry. An
        // element without parameters has no handle and is handled by the null check above.
        const Int32 count = static_cast<Int32> (BMGetHandleSize (reinterpret_cast<GSHandle> (memo.params)) /
                                                static_cast<Int32> (sizeof (API_AddParType)));
        for (Int32 i = 0; i < count && !found; ++i) {
            const API_AddParType& p = (*memo.params)[i];
            if (name != p.name)
                continue;
            found = true;
            // Every type other than a string or a title is read as a real number. Its text comes
            // from ostream's default formatting, so 1.8 shows as "1.8".
            isNumber = p.typeID != APIParT_CString && p.typeID != APIParT_Title;
            if (isNumber) {
                number = p.value.real;
                std::ostringstream s;
                s << number;
                text = s.str ();
            } else {
                text = GS::UniString (p.value.uStr).ToUTF8 ();
            }
        }
    }
    // The memo handles are released on every path, whether or not the element was found.
    ACAPI_DisposeElemMemoHdls (&memo);
    // The reason tells a missing element (the host returned an error) apart from an element that
    // has no parameter of that name.
    if (!found)
        why =
            err != NoError ? "element not found (error " + std::to_string (err) + ")" : "no parameter " + Quote (name);
    return found;
}

// Reads a whole file as bytes. A file that cannot be opened gives an empty string, which the JSON
// parser then rejects.
std::string ReadFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf ();
    return s.str ();
}

// Counts scalar values in a JSON tree. A scalar counts 1 and an empty array or object counts 0, so
// {"a":[1,2],"b":{}} gives 2.
long Leaves (const nlohmann::json& v)
{
    if (!v.is_structured ())
        return 1;
    long n = 0;
    for (const auto& x : v)
        n += Leaves (x);
    return n;
}

// Declared ahead because CountMembers and CountLeaves call each other.
long CountLeaves (const nlohmann::json& a, const nlohmann::json& b);

// Leaves that differ between the members of two objects, leaving out the members named in `skip`.
long CountMembers (const nlohmann::json& a, const nlohmann::json& b, std::initializer_list<const char*> skip = {})
{
    // True when the key is one of the names in `skip`. Each skipped member is left to a caller
    // that compares it its own way.
    auto skipped = [&] (const std::string& key) {
        return std::any_of (skip.begin (), skip.end (), [&] (const char* s) { return key == s; });
    };
    long n = 0;
    // Members of `a`: a member both sides have is compared leaf by leaf, and a member only `a` has
    // counts all of its leaves.
    for (auto it = a.begin (); it != a.end (); ++it)
        if (!skipped (it.key ()))
            n += b.contains (it.key ()) ? CountLeaves (it.value (), b.at (it.key ())) : Leaves (it.value ());
    // Members only `b` has are counted here; members both have were already counted in the first
    // loop.
    for (auto it = b.begin (); it != b.end (); ++it)
        if (!skipped (it.key ()) && !a.contains (it.key ()))
            n += Leaves (it.value ());
    return n;
}

// Leaves that differ between two trees; a leaf only one side has counts once.
long CountLeaves (const nlohmann::json& a, const nlohmann::json& b)
{
    // Two objects are compared member by member, with nothing skipped.
    if (a.is_object () && b.is_object ())
        return CountMembers (a, b);
    // Arrays are compared by position, and every extra entry on the longer side counts all of its
    // leaves. For [1,2,3] against [1,5], the result is 1 for position 1 plus 1 for the extra 3,
    // which is 2.
    if (a.is_array () && b.is_array ()) {
        long n = 0;
        const size_t common = std::min (a.size (), b.size ());
        for (size_t i = 0; i < common; ++i)
            n += CountLeaves (a[i], b[i]);
        for (size_t i = common; i < a.size (); ++i)
            n += Leaves (a[i]);
        for (size_t i = common; i < b.size (); ++i)
            n += Leaves (b[i]);
        return n;
    }
    // A tree against a scalar, or an object against an array, counts the larger side's leaves. For
    // [1,2,3] against 5, the result is 3, and the scalar is not counted on top.
    if (a.is_structured () || b.is_structured ())
        return std::max (a.is_structured () ? Leaves (a) : 0L, b.is_structured () ? Leaves (b) : 0L);
    // Two scalars count 1 when they differ and 0 when they are equal.
    return a == b ? 0 : 1;
}

// The "default" of the entry of `list` whose `key` member is the text `name`; null when there is none.
const nlohmann::json* DefaultOfEntry (const nlohmann::json& list, const char* key, const std::string& name)
{
    if (!list.is_array ())
        return nullptr;
    // The first matching entry is used. Entries that are not objects, lack the key, or lack a
    // "default" are passed over.
    for (const nlohmann::json& entry : list)
        if (entry.is_object () && entry.contains (key) && entry[key] == name && entry.contains ("default"))
            return &entry["default"];
    return nullptr;
}

// What an element of a saved model shows where it keeps no value of its own: the definition's default for a
// property, the library part's default for a GDL parameter. Null when the model has none.
class Defaults {
public:
    // Keeps only a reference to the model, so the JSON must outlive this object.
    // CountChangedValues keeps both models alive while the counting runs.
    explicit Defaults (const nlohmann::json& model) : model (model) {}

    const nlohmann::json* Property (const std::string& definition) const
    {
        return model.contains ("propertyDefinitions")
                   ? DefaultOfEntry (model["propertyDefinitions"], "guid", definition)
                   : nullptr;
    }

    const nlohmann::json* Parameter (const nlohmann::json& element, const std::string& name) const
    {
        // Returns no default unless the element names its library part by a whole number and the
        // model has a "libraryParts" array.
        if (!element.contains ("libPart") || !element["libPart"].is_number_integer () ||
            !model.contains ("libraryParts") || !model["libraryParts"].is_array ())
            return nullptr;
        // "libPart" is a 1-based index: libPart 3 selects libraryParts[2]. Zero, negative values
        // and values past the end give no default.
        const long index = element["libPart"].get<long> ();
        if (index < 1 || static_cast<size_t> (index) > model["libraryParts"].size ())
            return nullptr;
        const nlohmann::json& part = model["libraryParts"][static_cast<size_t> (index - 1)];
        return part.is_object () && part.contains ("params") ? DefaultOfEntry (part["params"], "name", name) : nullptr;
    }

private:
    // The saved model's "model" object, with its "propertyDefinitions" and "libraryParts" lists.
    const nlohmann::json& model;
};

// The values of one element's "properties" or "params" that show differently: a value kept on one side only is
// compared with what that element shows in its place on the other side (the default), so a value written as it
// already showed does not count.
using DefaultOf = std::function<const nlohmann::json*(const std::string& key)>;

// Compares one element's "properties" or "params" on both sides. A side that is not an object is
// treated as having no values of its own, and each of its values then comes only from its
// defaults.
long CountShownValues (const nlohmann::json& a, const nlohmann::json& b, const DefaultOf& defaultA,
                       const DefaultOf& defaultB)
{
    // An empty object stands in when a side has no object, so the loops below can run on either
    // side without extra checks.
    static const nlohmann::json none = nlohmann::json::object ();
    const nlohmann::json& ownA = a.is_object () ? a : none;
    const nlohmann::json& ownB = b.is_object () ? b : none;
    long n = 0;
    auto compare = [&] (const std::string& key) {
        // A key a side does not keep is looked up through that side's default. For example, if A
        // keeps P=5 and B does not keep P, but B's model gives P a default of 5, the key counts 0.
        const nlohmann::json* va = ownA.contains (key) ? &ownA[key] : defaultA (key);
        const nlohmann::json* vb = ownB.contains (key) ? &ownB[key] : defaultB (key);
        // Every key comes from one of the two sides, so at least one pointer is set. When the
        // other side has no default either, every leaf of the value that is present counts as
        // changed.
        n += va != nullptr && vb != nullptr ? CountLeaves (*va, *vb) : Leaves (va != nullptr ? *va : *vb);
    };
    // Keys of A first, then keys only B has, so each key is compared exactly once.
    for (auto it = ownA.begin (); it != ownA.end (); ++it)
        compare (it.key ());
    for (auto it = ownB.begin (); it != ownB.end (); ++it)
        if (!ownA.contains (it.key ()))
            compare (it.key ());
    return n;
}

// Counts the changed values of one element pair. Properties and parameters are compared against
// their defaults, and every other member is compared plainly. Anything that is not an object is
// compared as a plain tree.
long CountElement (const nlohmann::json& a, const nlohmann::json& b, const Defaults& da, const Defaults& db)
{
    if (!a.is_object () || !b.is_object ())
        return CountLeaves (a, b);
    // A null value for a missing member. CountShownValues treats it as "no values of its own".
    static const nlohmann::json none;
    auto member = [] (const nlohmann::json& e, const char* key) -> const nlohmann::json& {
        return e.contains (key) ? e[key] : none;
    };
    // The sum of three parts: shown properties, shown parameters, and all remaining members with
    // "properties" and "params" left out so they are not counted twice.
    return CountShownValues (
               member (a, "properties"), member (b, "properties"),
               [&] (const std::string& k) { return da.Property (k); },
               [&] (const std::string& k) { return db.Property (k); }) +
           CountShownValues (
               member (a, "params"), member (b, "params"), [&] (const std::string& k) { return da.Parameter (a, k); },
               [&] (const std::string& k) { return db.Parameter (b, k); }) +
           CountMembers (a, b, {"properties", "params"});
}

}  // namespace

// Shows one word in the transcript. A word without spaces, control characters, quotes or
// backslashes is shown as it is. Any other word, including an empty one, is quoted with escapes,
// so "a b" becomes "a b" in quotes and an empty word becomes "".
std::string TranscriptWord (const std::string& word)
{
    const bool plain = !word.empty () && std::none_of (word.begin (), word.end (), [] (char ch) {
        const unsigned char u = static_cast<unsigned char> (ch);
        // 0xC2 is the lead byte of the UTF-8 encoding of the C1 control characters U+0080 to
        // U+009F. Any word containing it is quoted, even when the byte starts a printable
        // character such as a no-break space.
        return u <= ' ' || u == 0x7F || u == 0xC2 || ch == '"' || ch == '\\';
    });
    if (plain)
        return word;
    std::string shown = "\"";
    char code[8];
    for (size_t i = 0; i < word.size (); ++i) {
        const unsigned char u = static_cast<unsigned char> (word[i]);
        // `next` is 0 past the end, so a final 0xC2 byte falls through and is copied as it is.
        const unsigned char next = i + 1 < word.size () ? static_cast<unsigned char> (word[i + 1]) : 0;
        if (word[i] == '"' || word[i] == '\\') {
            shown += '\\';
            shown += word[i];
        } else if (word[i] == '\n') {
            shown += "\\n";
        } else if (word[i] == '\t') {
            shown += "\\t";
        } else if (u < ' ' || u == 0x7F) {
            std::snprintf (code, sizeof code, "\\x%02X", u);
            shown += code;
        } else if (u == 0xC2 && next >= 0x80 && next <= 0x9F) {
            std::snprintf (code, sizeof code, "\\u%04X", next);
            shown += code;
            ++i;
        } else {
            shown += word[i];
        }
    }
    return shown + "\"";
}

// Counts the model values that differ between two saved project texts, or returns -1 when either
// text is not valid JSON. Elements are paired by their position in "elements", and each unpaired
// element counts all of its leaves. Every other model member is compared as a plain tree.
long CountChangedValues (const std::string& before, const std::string& after)
{
    // Parsing with exceptions disabled gives a "discarded" value on bad input instead of throwing.
    const nlohmann::json fileA = nlohmann::json::parse (before, nullptr, false);
    const nlohmann::json fileB = nlohmann::json::parse (after, nullptr, false);
    if (fileA.is_discarded () || fileB.is_discarded ())
        return -1;
    static const nlohmann::json none = nlohmann::json::object ();
    static const nlohmann::json noElements = nlohmann::json::array ();
    // A file without a "model" member is treated as an empty model, so a missing model on one side
    // counts every leaf of the other side.
    const nlohmann::json& a = fileA.is_object () && fileA.contains ("model") ? fileA["model"] : none;
    const nlohmann::json& b = fileB.is_object () && fileB.contains ("model") ? fileB["model"] : none;
    // A "model" that is not an object cannot hold elements, so both sides are compared as plain
    // trees.
    if (!a.is_object () || !b.is_object ())
        return CountLeaves (a, b);
    const nlohmann::json& ea = a.contains ("elements") && a["elements"].is_array () ? a["elements"] : noElements;
    const nlohmann::json& eb = b.contains ("elements") && b["elements"].is_array () ? b["elements"] : noElements;
    // Each side's defaults come from its own model, so a value is compared against what that
    // side's element would show.
    const Defaults da (a), db (b);
    long n = 0;
    const size_t common = std::min (ea.size (), eb.size ());
    // Elements are paired by index, so inserting an element early in the list shifts every pair
    // after it.
    for (size_t i = 0; i < common; ++i)
        n += CountElement (ea[i], eb[i], da, db);
    for (size_t i = common; i < ea.size (); ++i)
        n += Leaves (ea[i]);
    for (size_t i = common; i < eb.size (); ++i)
        n += Leaves (eb[i]);
    // The "elements" member is skipped here because the loops above already counted it.
    return n + CountMembers (a, b, {"elements"});
}

Host::Host (const Options& options, std::ostream& out) : options (options), out (out) {}

// Removes the handlers that capture `this` before the Host goes away, drops any scripted modals,
// and unloads the add-on if one was loaded.
Host::~Host ()
{
    HostTest::SetAlertHandler ({});
    HostTest::SetModalHandler ({});
    HostTest::ClearModals ();
    if (runtime) {
        runtime->Unload ();
        runtime.reset ();
    }
}

// Prints each program start the add-on asked for that has not been printed yet. `launchesShown`
// counts the ones already shown, so repeated calls print each launch exactly once, and the
// handlers call this first so the transcript keeps the order of events.
void Host::ShowLaunches ()
{
    if (!launches)
        return;
    const std::vector<std::vector<std::string>>& asked = launches->GetLaunches ();
    for (; launchesShown < asked.size (); ++launchesShown) {
        out << "    the add-on asked the host to start:";
        for (const std::string& word : asked[launchesShown])
            out << " " << TranscriptWord (word);
        out << "\n";
    }
}

bool Host::Start (std::string* error)
{
    // The runner plays the host but is not one: a program the add-on asks the host to start is shown in the
    // transcript, reported as started, and never run.
    launches = std::make_unique<HostTest::LaunchRecorder> (true);
    // The work folder serves as both the work-files folder and the application folder. Verbs such
    // as "count-exported" read their output from the work-files folder.
    HostTest::SetOwnLocation (options.addOnFolder + "/OlvanterLCA.bundle");
    HostTest::SetWorkFilesFolder (options.workFolder);
    HostTest::SetApplicationFolder (options.workFolder);
    // A new project exists before the add-on loads, so it starts as it would in an untitled host
    // session.
    HostTest::NewProject ();

    // Answers each alert with the next answer queued by "alert-answers", taking them first in
    // first out. When the queue is empty the alert gets button 1. Every alert is counted in the
    // summary and written on one line.
    HostTest::SetAlertHandler ([this] (const HostTest::AlertRecord& a) -> short {
        ShowLaunches ();
        short answer = 1;
        if (!alertAnswers.empty ()) {
            answer = alertAnswers.front ();
            alertAnswers.erase (alertAnswers.begin ());
        }
        ++summary.alerts;
        // Replaces each run of newlines with " / ", so "a\n\nb" becomes "a / b" and the alert
        // stays on one transcript line.
        auto oneLine = [] (std::string text) {
            for (size_t at = text.find ('\n'); at != std::string::npos; at = text.find ('\n', at)) {
                const size_t end = text.find_first_not_of ('\n', at);
                text.replace (at, (end == std::string::npos ? text.size () : end) - at, " / ");
            }
            return text;
        };
        // The type codes -1 and -3 are the two alert kinds the transcript labels; every other type
        // gets no label.
        out << "    alert" << (a.type == -1 ? " (error)" : a.type == -3 ? " (information)" : "") << ": " << a.title;
        if (!a.largeText.empty ())
            out << " | " << oneLine (a.largeText);
        if (!a.smallText.empty ())
            out << " | " << oneLine (a.smallText);
        out << "  -> button " << answer << " "
            << Quote (answer == 1   ? a.button1
                      : answer == 2 ? a.button2
                                    : a.button3)
            << "\n";
        return answer;
    });
    // Writes each report the add-on makes into the transcript, after any launches it asked for
    // first.
    HostTest::SetReportListener ([this] (const HostTest::ReportRecord& r) {
        ShowLaunches ();
        out << "    report: " << r.text << "\n";
    });
    // Runs for a modal dialog that no "modal" block scripted. The dialog is closed as cancelled,
    // and the run is failed with the first such dialog's id, unless an earlier failure is already
    // kept.
    HostTest::SetModalHandler ([this] (short dialogId) {
        ShowLaunches ();
        const HostTest::DialogInfo d = HostTest::GetDialog (dialogId);
        out << "    modal dialog " << d.resId << " " << Quote (d.title) << " has no script: closed as cancelled\n";
        if (failure.empty ())
            failure = scriptFile + ": a modal dialog (" + std::to_string (d.resId) + " " + d.guid +
                      ") opened without a script";
        return false;
    });

    // The runtime is created before loading, so the destructor unloads it even when loading or
    // starting fails.
    runtime = std::make_unique<HostTest::AddOnRuntime> ();
    std::string why;
    if (!runtime->Load (options.modulePath, &why)) {
        if (error != nullptr)
            *error = options.modulePath + ": " + why;
        return false;
    }
    // Start reports the register and initialize results separately, so the error shows which stage
    // refused.
    const HostTest::StartResult started = runtime->Start ();
    if (!started.started) {
        if (error != nullptr)
            *error = "the add-on did not start (register " + std::to_string (started.registerResult) + ", initialize " +
                     std::to_string (started.initializeResult) + ")";
        return false;
    }
    if (started.name.empty ()) {
        // Every add-on names itself from its resources: without a name its menus and dialogs are missing too.
        const char* variable = std::getenv ("OLV_RESOURCES_DIR");
        if (error != nullptr)
            *error = "the add-on gave no name: its resources are not in the resource folder \"" +
                     HostTest::ResourceFolder () + "\"" +
                     (variable != nullptr && *variable != '\0' ? " (named by OLV_RESOURCES_DIR)" : "");
        return false;
    }
    out << "add-on started: " << started.name << "\n";
    // An optional project is opened only after the add-on has started, and the Open event is fired
    // so the add-on sees it as it would a user opening a project.
    if (!options.projectPath.empty ()) {
        if (!HostTest::OpenProject (options.projectPath, &why)) {
            if (error != nullptr)
                *error = options.projectPath + ": " + why;
            return false;
        }
        HostTest::FireProjectEvent (APINotify_Open);
        out << "project opened: " << options.projectPath << "\n";
    }
    // Set only when every stage above has succeeded.
    this->started = true;
    return true;
}

// Keeps only the first failure, with the script file, the step's line and its verb. It always
// returns false, so a verb can end with `return Fail (...)`.
bool Host::Fail (const Step& step, const std::string& message)
{
    if (failure.empty ())
        failure = scriptFile + ":" + std::to_string (step.line) + ": " + step.verb + ": " + message;
    return false;
}

// Turns a dialog word into the id of an open dialog, or 0. "@" is the modal whose block is
// running, or else the host's current modal. A number must fit in a short. A word that is neither
// a number nor GUID text fails at once; other misses fail only when `mustExist` is set.
short Host::Dialog (const Step& step, const std::string& word, short modalId, bool mustExist)
{
    short id = 0;
    long number = 0;
    if (word == "@") {
        // Inside a modal block the block's own dialog wins over whatever modal the host reports.
        id = modalId != 0 ? modalId : HostTest::CurrentModal ();
        if (id == 0 && mustExist)
            Fail (step, "\"@\" names the running modal dialog, and none is running");
        return id;
    }
    if (word == "palette") {
        // The add-on's palette: the modeless window it registered with the host.
        const std::vector<HostTest::PaletteInfo> palettes = HostTest::RegisteredPalettes ();
        // Only the first registered palette is looked up. With no palette registered, the id stays
        // 0.
        if (!palettes.empty ())
            id = HostTest::FindDialog (GS::Guid (APIGuidToString (palettes.front ().guid).ToCStr ().Get ()));
    } else if (ToLong (word, number) && number >= -32768 && number <= 32767)
        id = HostTest::FindDialog (static_cast<short> (number));
    else if (IsGuidText (word))
        id = HostTest::FindDialog (GS::Guid (word.c_str ()));
    else {
        // This failure happens whatever `mustExist` says, because the word itself is malformed.
        Fail (step, Quote (word) + " names no dialog (a resource id, a GUID, palette or @)");
        return 0;
    }
    // The message repeats the word as the script wrote it, for example "no open dialog 32500".
    if (id == 0 && mustExist)
        Fail (step, "no open dialog " + word);
    return id;
}

// Records the time since the last "step" verb on the latest summary entry. It does nothing when no
// step is open, so calling it twice is harmless.
void Host::EndStepTimer ()
{
    if (stepOpen && !summary.steps.empty ())
        summary.steps.back ().seconds =
            std::chrono::duration<double> (std::chrono::steady_clock::now () - stepStart).count ();
    stepOpen = false;
}

// Runs a whole script from a clean failure state, with no modal block running.
bool Host::Run (const Script& script, std::string* error)
{
    scriptFile = script.file;
    failure.clear ();
    // The failure check also catches a failure a handler recorded (such as an unscripted modal)
    // while the steps themselves all returned true.
    const bool ok = RunSteps (script.steps, 0) && failure.empty ();
    EndStepTimer ();
    if (!ok && error != nullptr)
        *error = failure.empty () ? scriptFile + ": failed" : failure;
    return ok;
}

// Runs steps in order and stops at the first one that fails. Modal blocks call this too, with
// their dialog's id.
bool Host::RunSteps (const std::vector<Step>& steps, short modalId)
{
    for (const Step& step : steps) {
        // A failure can be recorded by a handler during an earlier step, or inside a nested modal
        // block, without that step returning false.
        if (!failure.empty ())
            return false;
        if (!RunStep (step, modalId))
            return false;
    }
    return failure.empty ();
}

// A step being carried out, with the checks its words need; a failed check fails the step.
struct Call {
    Host& host;
    const Step& step;
    const std::vector<std::string>& a;  // the words after the verb
    short modalId;                      // the modal dialog whose block runs; 0 outside blocks
    short dialog = 0;                   // the dialog the first word names (OnDialog, OnItem)
    short item = 0;                     // the item the second word names (OnItem)

    std::ostream& Out () const { return host.out; }
    bool Fail (const std::string& message) const { return host.Fail (step, message); }
    // Reads word `i` as a whole number, or fails the step naming the word.
    bool Number (size_t i, long& v) const
    {
        return ToLong (a[i], v) ? true : Fail (Quote (a[i]) + " is no whole number");
    }
    // A word that must be a 16-bit number (items, rows, positions).
    bool Short (size_t i, short& v) const
    {
        long n = 0;
        if (!Number (i, n))
            return false;
        // Items, rows and positions are shorts in the host's calls, so a word such as "40000"
        // fails here instead of wrapping around.
        if (n < -32768 || n > 32767)
            return Fail (Quote (a[i]) + " is out of range");
        v = static_cast<short> (n);
        return true;
    }
    // What the user did: false when the item would not take it.
    bool Done (bool done, const std::string& what) const
    {
        return done ? true : Fail (what + " could not be done (missing, hidden or disabled)");
    }
    // Acts on the tree node that shows the third word.
    bool OnNode (bool (*act) (short, short, Int32), const std::string& what) const
    {
        // FindTreeNode gives 0 when no node of the tree shows the text, so the step fails without
        // acting.
        const Int32 node = HostTest::FindTreeNode (dialog, item, a[2]);
        if (node == 0)
            return Fail ("no tree node " + Quote (a[2]));
        return Done (act (dialog, item, node), what);
    }
    // The number of words optionally given at i, or its default.
    bool OptionalShort (size_t i, short& v) const { return a.size () <= i || Short (i, v); }
};

namespace {

// Turns a checked condition into a step result: true, or the failure message.
bool Expect (const Call& c, bool holds, const std::string& otherwise)
{
    return holds ? true : c.Fail (otherwise);
}

// An item's state: enabled or visible as the step's verb expects.
bool ExpectItemState (const Call& c, bool HostTest::ItemInfo::*state, bool wanted, const char* yes, const char* no)
{
    // The item is looked up once. A missing item fails with the item word as written, before its
    // state is compared.
    const HostTest::ItemInfo info = HostTest::GetItem (c.dialog, c.item);
    if (!info.exists)
        return c.Fail ("no item " + c.a[1]);
    // The pointer to a member picks the state to check, `enabled` or `visible`, so one function
    // serves all four expect verbs.
    return Expect (c, info.*state == wanted, std::string ("the item is ") + (info.*state ? yes : no));
}

bool ExpectPanel (const Call& c, bool wanted)
{
    // Reads whether the whole dialog named by the step is enabled.
    const bool enabled = HostTest::GetDialog (c.dialog).enabled;
    return Expect (c, enabled == wanted, std::string ("the panel is ") + (enabled ? "enabled" : "disabled"));
}

bool ExpectModelText (const Call& c, bool got, const std::string& text, const std::string& why)
{
    // A value that could not be read fails with the reader's reason. Otherwise the text is
    // compared exactly with the step's last word.
    if (!got)
        return c.Fail (why);
    return Expect (c, text == c.a.back (), "the model holds " + Quote (text) + ", expected " + Quote (c.a.back ()));
}

}  // namespace

// Dialogs are named by a layout resource id, a GUID text, "palette" (the add-on's palette) or "@" (the
// modal dialog that is running).
const std::vector<Verb>& Host::Verbs ()
{
    using V = Verb;
    // Each entry gives the name, the usage text, the least and most number of words, the flags,
    // and the function RunStep calls. Entries whose usage ends in "..." give -1 as their fourth
    // value.
    static const std::vector<Verb> verbs = {
        // The run itself.
        {"step", "step TITLE", 1, 1, V::Quiet,
         [] (Call& c) {
             Host& h = c.host;
             // Closes the previous step's timing before starting a new entry, so every titled step
             // gets its own duration.
             h.EndStepTimer ();
             h.summary.steps.push_back ({c.a[0], 0.0});
             h.stepStart = std::chrono::steady_clock::now ();
             h.stepOpen = true;
             c.Out () << "\n== " << c.a[0] << "\n";
             return true;
         }},
        {"echo", "echo TEXT", 1, 1, V::Quiet,
         [] (Call& c) {
             c.Out () << "  " << c.a[0] << "\n";
             return true;
         }},

        // The project and the host.
        {"open", "open PROJECT-FILE", 1, 1, 0,
         [] (Call& c) {
             std::string why;
             if (!HostTest::OpenProject (c.a[0], &why))
                 return c.Fail (why);
             HostTest::FireProjectEvent (APINotify_Open);
             return true;
         }},
        {"save", "save [PROJECT-FILE]", 0, 1, 0,
         [] (Call& c) {
             // With no word, the project is saved to the file it already has. An untitled project
             // fails, because there is no file to save to.
             const std::string path = c.a.empty () ? HostTest::ProjectPath () : c.a[0];
             if (path.empty ())
                 return c.Fail ("the project has no file yet: name one");
             std::string why;
             if (!HostTest::SaveProject (path, &why))
                 return c.Fail (why);
             c.Out () << "    saved " << path << "\n";
             return true;
         }},
        {"reopen", "reopen", 0, 0, 0,
         [] (Call& c) {
             const std::string path = HostTest::ProjectPath ();
             if (path.empty ())
                 return c.Fail ("the project has no file");
             // Fires Close and then Open around reopening the same file, so the add-on goes
             // through a full close-and-open cycle.
             HostTest::FireProjectEvent (APINotify_Close);
             std::string why;
             if (!HostTest::OpenProject (path, &why))
                 return c.Fail (why);
             HostTest::FireProjectEvent (APINotify_Open);
             return true;
         }},
        {"event", "event new|new-reset|open|close|quit|teamwork-receive", 1, 1, 0,
         [] (Call& c) {
             const auto e = Events ().find (c.a[0]);
             if (e == Events ().end ())
                 return c.Fail ("unknown event " + Quote (c.a[0]));
             HostTest::FireProjectEvent (e->second);
             return true;
         }},
        {"menu", "menu MENU-RES-ID ITEM", 2, 2, 0,
         [] (Call& c) {
             // Both words must fit in a short. The host's error code is shown when the command
             // does not exist.
             short menu = 0, index = 0;
             if (!c.Short (0, menu) || !c.Short (1, index))
                 return false;
             const GSErrCode err = HostTest::RunMenuCommand (menu, index);
             return Expect (c, err == NoError, "no such menu command (error " + std::to_string (err) + ")");
         }},
        {"palette-message", "palette-message 1..7", 1, 1, 0,
         [] (Call& c) {
             long m = 0;
             // A word that is not a number and a number outside 1 to 7 fail with the same message.
             if (!c.Number (0, m) || m < 1 || m > 7)
                 return c.Fail ("messages are 1 to 7");
             const std::vector<HostTest::PaletteInfo> palettes = HostTest::RegisteredPalettes ();
             if (palettes.empty ())
                 return c.Fail ("no palette is registered");
             bool visible = false;
             // For message 7 alone, the call gets the address of `visible`, and the transcript
             // shows what it holds afterwards.
             HostTest::SendPaletteMessage (palettes.front ().referenceID, static_cast<API_PaletteMessageID> (m),
                                           m == 7 ? reinterpret_cast<GS::IntPtr> (&visible) : 0);
             if (m == 7)
                 c.Out () << "    visible: " << (visible ? "yes" : "no") << "\n";
             return true;
         }},
        {"undo", "undo", 0, 0, 0, [] (Call& c) { return Expect (c, HostTest::UndoLastCommand (), "nothing to undo"); }},

        // Answers given ahead, and modal dialogs.
        {"alert-answers", "alert-answers BUTTON ...", 1, -1, 0,
         [] (Call& c) {
             // Every word must be 1, 2 or 3. Earlier words are queued before a bad word fails the
             // step, and the queued answers stay queued.
             for (size_t i = 0; i < c.a.size (); ++i) {
                 long n = 0;
                 if (!c.Number (i, n) || n < 1 || n > 3)
                     return c.Fail ("alert buttons are 1 to 3");
                 // The alert handler takes answers from the front, so the order of the words is
                 // the order in which alerts get them.
                 c.host.alertAnswers.push_back (static_cast<short> (n));
             }
             return true;
         }},
        {"file-answer", "file-answer PATH", 1, 1, 0,
         [] (Call& c) {
             // Queues a path for the next file dialog the add-on opens.
             HostTest::PushFileDialogAnswer (c.a[0]);
             return true;
         }},
        {"modal", "modal RES-ID|GUID {", 1, 1, V::Block | V::Quiet,
         [] (Call& c) {
             Host& h = c.host;
             c.Out () << "  modal " << c.a[0] << ": script registered\n";
             // The block is copied into the script, so the script keeps its steps after this step
             // returns. `h` is captured by reference, and the Host destructor clears the modals.
             const std::vector<Step> block = c.step.block;
             // Runs later, when the add-on opens the dialog. If the block fails and leaves the
             // dialog open, the dialog is ended as cancelled so the add-on's modal call can
             // return.
             HostTest::ModalScript script = [&h, block] (short dialogId) {
                 const HostTest::DialogInfo d = HostTest::GetDialog (dialogId);
                 h.ShowLaunches ();
                 h.out << "  [modal " << (d.resId != 0 ? std::to_string (d.resId) : d.guid) << " " << Quote (d.title)
                       << " opened]\n";
                 // The block runs with this dialog's id, so "@" and accept/cancel inside it act on
                 // this dialog.
                 if (!h.RunSteps (block, dialogId) && HostTest::GetDialog (dialogId).open)
                     HostTest::EndModal (dialogId, false);
                 h.ShowLaunches ();
                 h.out << "  [modal closed]\n";
             };
             long res = 0;
             // The word is tried as a resource id first, then as GUID text. This is the same order
             // that Dialog uses.
             if (ToLong (c.a[0], res) && res >= -32768 && res <= 32767)
                 HostTest::ScriptModal (static_cast<short> (res), script);
             else if (IsGuidText (c.a[0]))
                 HostTest::ScriptModal (GS::Guid (c.a[0].c_str ()), script);
             else
                 return c.Fail (Quote (c.a[0]) + " is no resource id or GUID");
             return true;
         }},
        {"accept", "accept", 0, 0, V::InModal,
         [] (Call& c) {
             // Only a modal block passes a nonzero id. Outside a block the step fails instead of
             // ending some other dialog.
             if (c.modalId == 0)
                 return c.Fail ("no modal dialog is running");
             return c.Done (HostTest::EndModal (c.modalId, true), "accept");
         }},
        {"cancel", "cancel", 0, 0, V::InModal,
         [] (Call& c) {
             if (c.modalId == 0)
                 return c.Fail ("no modal dialog is running");
             return c.Done (HostTest::EndModal (c.modalId, false), "cancel");
         }},

        // What a user does on a dialog.
        {"click", "click DIALOG ITEM", 2, 2, V::OnItem,
         [] (Call& c) { return c.Done (HostTest::Click (c.dialog, c.item), "click"); }},
        {"focus", "focus DIALOG ITEM", 2, 2, V::OnItem,
         [] (Call& c) { return c.Done (HostTest::MoveFocus (c.dialog, c.item), "focus"); }},
        {"type", "type DIALOG ITEM TEXT", 3, 3, V::OnItem,
         [] (Call& c) { return c.Done (HostTest::TypeText (c.dialog, c.item, c.a[2]), "typing"); }},
        {"clear", "clear DIALOG ITEM", 2, 2, V::OnItem,
         [] (Call& c) { return c.Done (HostTest::ClearText (c.dialog, c.item), "clearing"); }},
        {"search", "search DIALOG ITEM TEXT", 3, 3, V::OnItem,
         [] (Call& c) {
             // A new search: what the field held goes first, then the text is typed key by key.
             if (!HostTest::ItemText (c.dialog, c.item).empty () && !HostTest::ClearText (c.dialog, c.item))
                 return c.Fail ("clearing the search field could not be done");
             return c.Done (HostTest::TypeText (c.dialog, c.item, c.a[2]), "typing the search");
         }},
        {"value", "value DIALOG ITEM NUMBER", 3, 3, V::OnItem,
         [] (Call& c) {
             double x = 0.0;
             if (!ToDouble (c.a[2], x))
                 return c.Fail (Quote (c.a[2]) + " is no number");
             return c.Done (HostTest::EnterValue (c.dialog, c.item, x), "entering the value");
         }},
        {"key", "key return|enter|tab|escape [shift|command|option ...]", 1, -1, 0,
         [] (Call& c) {
             const auto k = Keys ().find (c.a[0]);
             if (k == Keys ().end ())
                 return c.Fail ("unknown key " + Quote (c.a[0]));
             Int32 mods = 0;
             for (size_t i = 1; i < c.a.size (); ++i) {
                 const auto m = Modifiers ().find (c.a[i]);
                 if (m == Modifiers ().end ())
                     return c.Fail ("unknown modifier " + Quote (c.a[i]));
                 mods |= m->second;
             }
             HostTest::PressKey (k->second, mods);
             return true;
         }},
        {"choose", "choose DIALOG ITEM ENTRY-INDEX", 3, 3, V::OnItem,
         [] (Call& c) {
             short e = 0;
             return c.Short (2, e) && c.Done (HostTest::ChoosePopupEntry (c.dialog, c.item, e), "choosing");
         }},
        {"choose-text", "choose-text DIALOG ITEM TEXT", 3, 3, V::OnItem,
         [] (Call& c) {
             return c.Done (HostTest::ChoosePopupText (c.dialog, c.item, c.a[2]), "choosing " + Quote (c.a[2]));
         }},
        {"click-row", "click-row DIALOG LIST ROW [X]", 3, 4, V::OnItem,
         [] (Call& c) {
             // X is the horizontal click position within the row. It defaults to 5 when the fourth
             // word is left out, because OptionalShort leaves `x` unchanged.
             short row = 0, x = 5;
             return c.Short (2, row) && c.OptionalShort (3, x) &&
                    c.Done (HostTest::ClickListRow (c.dialog, c.item, row, x), "clicking the row");
         }},
        {"click-row-text", "click-row-text DIALOG LIST CELL-TEXT [X]", 3, 4, V::OnItem,
         [] (Call& c) {
             // The first row with a cell that shows exactly this text.
             const HostTest::ListInfo list = HostTest::GetList (c.dialog, c.item);
             // Rows are numbered from 1, and 0 means "not found". The loop stops at the first row
             // that has a matching cell in any column.
             short row = 0, x = 5;
             for (size_t r = 0; r < list.rows.size () && row == 0; ++r)
                 for (const HostTest::CellInfo& cell : list.rows[r].cells)
                     if (cell.text == c.a[2])
                         row = static_cast<short> (r + 1);
             if (row == 0)
                 return c.Fail ("no row shows " + Quote (c.a[2]));
             return c.OptionalShort (3, x) &&
                    c.Done (HostTest::ClickListRow (c.dialog, c.item, row, x), "clicking the row");
         }},
        {"select-rows", "select-rows DIALOG LIST ROW ...", 3, -1, V::OnItem,
         [] (Call& c) {
             // Every row word is checked before any selecting, so a bad word leaves the list's
             // selection as it was.
             std::vector<short> rows;
             for (size_t k = 2; k < c.a.size (); ++k) {
                 short r = 0;
                 if (!c.Short (k, r))
                     return false;
                 rows.push_back (r);
             }
             return c.Done (HostTest::SelectListRows (c.dialog, c.item, rows), "selecting");
         }},
        {"drag-row", "drag-row DIALOG LIST FROM TO [X]", 4, 5, V::OnItem,
         [] (Call& c) {
             short from = 0, to = 0, x = 5;
             return c.Short (2, from) && c.Short (3, to) && c.OptionalShort (4, x) &&
                    c.Done (HostTest::DragListRow (c.dialog, c.item, from, to, x), "dragging the row");
         }},
        {"resize-header", "resize-header DIALOG LIST HEADER-ITEM SIZE", 4, 4, V::OnItem,
         [] (Call& c) {
             short h = 0, size = 0;
             return c.Short (2, h) && c.Short (3, size) &&
                    c.Done (HostTest::ResizeHeaderItem (c.dialog, c.item, h, size), "resizing");
         }},
        {"drag-header", "drag-header DIALOG LIST FROM TO", 4, 4, V::OnItem,
         [] (Call& c) {
             short from = 0, to = 0;
             return c.Short (2, from) && c.Short (3, to) &&
                    c.Done (HostTest::DragHeaderItem (c.dialog, c.item, from, to), "dragging the header");
         }},
        {"scroll", "scroll DIALOG LIST FIRST-ROW", 3, 3, V::OnItem,
         [] (Call& c) {
             short row = 0;
             return c.Short (2, row) && c.Done (HostTest::ScrollList (c.dialog, c.item, row), "scrolling the list");
         }},
        {"select-node", "select-node DIALOG TREE NODE-TEXT", 3, 3, V::OnItem,
         [] (Call& c) { return c.OnNode (HostTest::SelectTreeNode, "selecting the node"); }},
        {"state-icon", "state-icon DIALOG TREE NODE-TEXT", 3, 3, V::OnItem,
         [] (Call& c) { return c.OnNode (HostTest::ClickTreeStateIcon, "clicking the state icon"); }},
        {"expand", "expand DIALOG TREE NODE-TEXT", 3, 3, V::OnItem,
         [] (Call& c) { return c.OnNode (HostTest::ExpandTreeNode, "expanding"); }},
        {"splitter", "splitter DIALOG ITEM POSITION", 3, 3, V::OnItem,
         [] (Call& c) {
             short pos = 0;
             return c.Short (2, pos) &&
                    c.Done (HostTest::DragSplitter (c.dialog, c.item, pos), "dragging the splitter");
         }},
        {"tooltip", "tooltip DIALOG ITEM [ROW]", 2, 3, V::OnItem,
         [] (Call& c) {
             short row = 0;
             if (!c.OptionalShort (2, row))
                 return false;
             // The row word is optional, and 0 is passed when it is left out.
             c.Out () << "    tool tip: " << Quote (HostTest::RequestToolTip (c.dialog, c.item, row)) << "\n";
             return true;
         }},
        {"resize", "resize DIALOG DH DV", 3, 3, V::OnDialog,
         [] (Call& c) {
             // The user drags the dialog's corner: the host reports the drag in a few steps.
             short dh = 0, dv = 0;
             // The final argument, 4, is the number of steps in which the host reports the drag.
             return c.Short (1, dh) && c.Short (2, dv) &&
                    c.Done (HostTest::ResizeDialog (c.dialog, dh, dv, 4), "resizing the dialog");
         }},
        {"close-box", "close-box DIALOG", 1, 1, V::OnDialog,
         [] (Call& c) { return c.Done (HostTest::PressCloseBox (c.dialog), "close box"); }},

        // What the run shows and counts.
        {"show", "show DIALOG", 1, 1, V::OnDialog,
         [] (Call& c) {
             c.Out () << HostTest::DumpDialog (c.dialog);
             return true;
         }},
        {"picture", "picture DIALOG NAME", 2, 2, V::OnDialog,
         [] (Call& c) {
             Host& h = c.host;
             // Without a pictures folder the step still passes and only notes that no picture was
             // made.
             if (h.options.picturesFolder.empty ()) {
                 c.Out () << "    (no pictures folder)\n";
                 return true;
             }
             // The second word names the file inside the pictures folder: "main" gives main.svg.
             const std::string path = h.options.picturesFolder + "/" + c.a[1] + ".svg";
             std::ofstream file (path, std::ios::binary);
             file << DialogSvg (c.dialog);
             // The check comes after writing, so both a file that cannot be opened and a failed
             // write fail the step.
             if (!file)
                 return c.Fail ("cannot write " + path);
             h.summary.pictures.push_back (path);
             c.Out () << "    picture: " << path << "\n";
             return true;
         }},
        {"count-exported", "count-exported", 0, 0, 0,
         [] (Call& c) {
             // The add-on's export is read from package.json in the work-files folder. The count
             // is the number of entries in its "ProductionResources" array.
             const std::string path = HostTest::WorkFilesFolder () + "/package.json";
             nlohmann::json doc = nlohmann::json::parse (ReadFile (path), nullptr, false);
             // A missing or unreadable file gives empty text, which parses as discarded and fails
             // this check.
             if (!doc.is_object () || !doc.contains ("ProductionResources") || !doc["ProductionResources"].is_array ())
                 return c.Fail (path + " holds no exported package");
             c.host.summary.elementsExported = static_cast<long> (doc["ProductionResources"].size ());
             c.Out () << "    elements exported: " << c.host.summary.elementsExported << "\n";
             return true;
         }},
        {"mark-values", "mark-values", 0, 0, 0,
         [] (Call& c) {
             // Takes a snapshot of the project text for "count-changed-values" to compare against
             // later.
             c.host.markedModel = HostTest::ProjectText ();
             return true;
         }},
        {"count-changed-values", "count-changed-values", 0, 0, 0,
         [] (Call& c) {
             Host& h = c.host;
             if (h.markedModel.empty ())
                 return c.Fail ("no \"mark-values\" before");
             // The step does not fail when either text cannot be parsed; the -1 from
             // CountChangedValues is recorded and shown as it is.
             h.summary.valuesChanged = CountChangedValues (h.markedModel, HostTest::ProjectText ());
             c.Out () << "    model values changed: " << h.summary.valuesChanged << "\n";
             return true;
         }},

        // Checks.
        {"expect-text", "expect-text DIALOG ITEM TEXT", 3, 3, V::OnItem,
         [] (Call& c) {
             const std::string text = HostTest::ItemText (c.dialog, c.item);
             return Expect (c, text == c.a[2], "the item shows " + Quote (text) + ", expected " + Quote (c.a[2]));
         }},
        {"expect-enabled", "expect-enabled DIALOG ITEM", 2, 2, V::OnItem,
         [] (Call& c) { return ExpectItemState (c, &HostTest::ItemInfo::enabled, true, "enabled", "disabled"); }},
        {"expect-disabled", "expect-disabled DIALOG ITEM", 2, 2, V::OnItem,
         [] (Call& c) { return ExpectItemState (c, &HostTest::ItemInfo::enabled, false, "enabled", "disabled"); }},
        {"expect-visible", "expect-visible DIALOG ITEM", 2, 2, V::OnItem,
         [] (Call& c) { return ExpectItemState (c, &HostTest::ItemInfo::visible, true, "shown", "hidden"); }},
        {"expect-hidden", "expect-hidden DIALOG ITEM", 2, 2, V::OnItem,
         [] (Call& c) { return ExpectItemState (c, &HostTest::ItemInfo::visible, false, "shown", "hidden"); }},
        {"expect-rows", "expect-rows DIALOG LIST COUNT", 3, 3, V::OnItem,
         [] (Call& c) {
             // The count word is checked before the list is looked up, so a malformed count fails
             // first.
             long n = 0;
             if (!c.Number (2, n))
                 return false;
             const HostTest::ListInfo list = HostTest::GetList (c.dialog, c.item);
             if (!list.exists)
                 return c.Fail ("no list " + c.a[1]);
             return Expect (c, static_cast<long> (list.rows.size ()) == n,
                            "the list has " + std::to_string (list.rows.size ()) + " rows");
         }},
        {"expect-cell", "expect-cell DIALOG LIST ROW TAB-FIELD TEXT", 5, 5, V::OnItem,
         [] (Call& c) {
             short row = 0, tab = 0;
             if (!c.Short (2, row) || !c.Short (3, tab))
                 return false;
             const std::string text = HostTest::CellText (c.dialog, c.item, row, tab);
             return Expect (c, text == c.a[4], "the cell shows " + Quote (text) + ", expected " + Quote (c.a[4]));
         }},
        {"expect-dialog", "expect-dialog RES-ID|GUID", 1, 1, V::OnDialog, [] (Call&) { return true; }},
        {"expect-panel-enabled", "expect-panel-enabled PAGE-RES-ID", 1, 1, V::OnDialog,
         [] (Call& c) { return ExpectPanel (c, true); }},
        {"expect-panel-disabled", "expect-panel-disabled PAGE-RES-ID", 1, 1, V::OnDialog,
         [] (Call& c) { return ExpectPanel (c, false); }},
        {"expect-alert", "expect-alert TEXT", 1, 1, 0,
         [] (Call& c) {
             const std::vector<HostTest::AlertRecord> log = HostTest::AlertLog ();
             if (log.empty ())
                 return c.Fail ("no alert was shown");
             const HostTest::AlertRecord& last = log.back ();
             // The expected text is looked for anywhere in the title, the large text or the small
             // text of the most recent alert only.
             const std::string all = last.title + "\n" + last.largeText + "\n" + last.smallText;
             return Expect (c, all.find (c.a[0]) != std::string::npos,
                            "the last alert says " +
                                Quote (last.title + " | " + last.largeText + " | " + last.smallText));
         }},
        {"expect-no-alert", "expect-no-alert", 0, 0, 0,
         [] (Call& c) {
             const std::vector<HostTest::AlertRecord> log = HostTest::AlertLog ();
             if (log.empty ())
                 return true;
             // The message shows the number of alerts and the large text of the last one.
             return c.Fail (std::to_string (log.size ()) +
                            " alert(s) shown, the last: " + Quote (log.back ().largeText));
         }},
        {"expect-property", "expect-property ELEMENT-GUID DEFINITION-GUID TEXT", 3, 3, 0,
         [] (Call& c) {
             std::string text, why;
             const bool got = PropertyText (c.a[0], c.a[1], text, why);
             return ExpectModelText (c, got, text, why);
         }},
        {"expect-project-property", "expect-project-property DEFINITION-GUID TEXT", 2, 2, 0,
         [] (Call& c) {
             std::string text, why;
             const bool got = ProjectPropertyText (c.a[0], text, why);
             return ExpectModelText (c, got, text, why);
         }},
        {"expect-param", "expect-param ELEMENT-GUID PARAMETER-NAME TEXT", 3, 3, 0,
         [] (Call& c) {
             std::string text, why;
             double number = 0.0, wanted = 0.0;
             bool isNumber = false;
             if (!ParamText (c.a[0], c.a[1], text, number, isNumber, why))
                 return c.Fail (why);
             // Numbers are compared as numbers, so "1.8" matches 1.8000000000000003.
             if (isNumber && ToDouble (c.a[2], wanted))
                 return Expect (c, std::fabs (number - wanted) <= 1e-9 * std::max (1.0, std::fabs (wanted)),
                                "the model holds " + Quote (text) + ", expected " + Quote (c.a[2]));
             // Text parameters, and number parameters checked against a word that is not a number,
             // are compared as exact text. For numbers, the tolerance above is 1e-9 relative to
             // the wanted value, but never less than 1e-9, so a wanted 1000 allows a difference of
             // 1e-6.
             return ExpectModelText (c, true, text, why);
         }},
    };
    return verbs;
}

// A linear search of the table by exact name; null when no verb has that name.
const Verb* FindVerb (const std::string& name)
{
    for (const Verb& v : Host::Verbs ())
        if (name == v.name)
            return &v;
    return nullptr;
}

bool Host::RunStep (const Step& step, short modalId)
{
    // An unknown verb fails the step with "not carried out".
    const Verb* verb = FindVerb (step.verb);
    if (verb == nullptr)
        return Fail (step, "not carried out");
    const std::vector<std::string>& a = step.args;
    // `dialog` and `item` start at 0 and are filled below only for verbs that name them.
    Call call {*this, step, a, modalId};
    bool found = true;
    // OnDialog and OnItem verbs take their dialog from the first word. A dialog that is not found
    // stops the step after it is echoed.
    if ((verb->flags & (Verb::OnDialog | Verb::OnItem)) != 0)
        found = (call.dialog = Dialog (step, a[0], modalId)) != 0;
    // For OnItem verbs, the second word must be a short item number.
    if (found && (verb->flags & Verb::OnItem) != 0)
        found = call.Short (1, call.item);
    if ((verb->flags & Verb::Quiet) == 0) {
        // What is typed into a password field shows as stars, as on the screen.
        const bool secret = found && (verb->flags & Verb::OnItem) != 0 &&
                            HostTest::GetItem (call.dialog, call.item).kind == HostTest::ItemKind::PasswordEdit;
        out << "  " << step.verb;
        for (size_t i = 0; i < a.size (); ++i) {
            // On a password field, every word from the third on is shown as stars of the same
            // length, so "type 32500 3 secret" shows "******".
            const std::string word = secret && i >= 2 ? std::string (a[i].size (), '*') : a[i];
            // Empty words and words with spaces are quoted, so the echoed line can be read back
            // word by word.
            out << " " << (word.find (' ') != std::string::npos || word.empty () ? Quote (word) : word);
        }
        out << "\n";
    }
    // A failed dialog or item lookup has already recorded its failure through Fail.
    if (!found)
        return false;
    // The verb's function gets the resolved dialog and item through the Call.
    const bool done = verb->run (call);
    // Launches the verb caused are shown right after the step that caused them.
    ShowLaunches ();
    return done;
}

}  // namespace Runner
