#include "Runner.hpp"

#include <cerrno>
#include <cmath>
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
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"
#include "HostTest/Runtime.hpp"
#include "Svg.hpp"

namespace Runner {

namespace {

std::unique_ptr<HostTest::AddOnRuntime> runtime;

bool ToLong (const std::string& word, long& value)
{
    if (word.empty ())
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol (word.c_str (), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0')
        return false;
    value = v;
    return true;
}

bool ToDouble (const std::string& word, double& value)
{
    if (word.empty ())
        return false;
    char* end = nullptr;
    const double v = std::strtod (word.c_str (), &end);
    if (end == nullptr || *end != '\0' || !std::isfinite (v))
        return false;
    value = v;
    return true;
}

bool IsGuidText (const std::string& word)
{
    return word.size () >= 36 && word.find ('-') != std::string::npos;
}

std::string Quote (const std::string& text)
{
    return "\"" + text + "\"";
}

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

const std::map<std::string, Int32>& Modifiers ()
{
    static const std::map<std::string, Int32> modifiers = {{"command", 1}, {"shift", 2}, {"option", 4}, {"ctrl", 8}};
    return modifiers;
}

// The text a model value shows, as the host formats it.
bool PropertyText (const std::string& element, const std::string& definition, std::string& text, std::string& why)
{
    API_Property property;
    const GSErrCode err = ACAPI_Element_GetPropertyValue (APIGuidFromString (element.c_str ()),
                                                          APIGuidFromString (definition.c_str ()), property);
    if (err != NoError) {
        why = "no such property value (error " + std::to_string (err) + ")";
        return false;
    }
    GS::UniString value;
    ACAPI_Property_GetPropertyValueString (property, &value);
    text = value.ToUTF8 ();
    return true;
}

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
    property.definition = d;
    property.isDefault = true;
    property.status = API_Property_HasValue;
    property.value = d.defaultValue.basicValue;
    GS::UniString value;
    ACAPI_Property_GetPropertyValueString (property, &value);
    text = value.ToUTF8 ();
    return true;
}

bool ParamText (const std::string& element, const std::string& name, std::string& text, double& number, bool& isNumber,
                std::string& why)
{
    API_ElementMemo memo {};
    const GSErrCode err = ACAPI_Element_GetMemo (APIGuidFromString (element.c_str ()), &memo, APIMemoMask_AddPars);
    bool found = false;
    if (err == NoError && memo.params != nullptr) {
        const Int32 count = static_cast<Int32> (BMGetHandleSize (reinterpret_cast<GSHandle> (memo.params)) /
                                                static_cast<Int32> (sizeof (API_AddParType)));
        for (Int32 i = 0; i < count && !found; ++i) {
            const API_AddParType& p = (*memo.params)[i];
            if (name != p.name)
                continue;
            found = true;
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
    ACAPI_DisposeElemMemoHdls (&memo);
    if (!found)
        why =
            err != NoError ? "element not found (error " + std::to_string (err) + ")" : "no parameter " + Quote (name);
    return found;
}

std::string ReadFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf ();
    return s.str ();
}

long Leaves (const nlohmann::json& v)
{
    if (!v.is_structured ())
        return 1;
    long n = 0;
    for (const auto& x : v)
        n += Leaves (x);
    return n;
}

// Leaves that differ between two trees; a leaf only one side has counts once.
long CountLeaves (const nlohmann::json& a, const nlohmann::json& b)
{
    if (a.is_object () && b.is_object ()) {
        long n = 0;
        for (auto it = a.begin (); it != a.end (); ++it)
            n += b.contains (it.key ()) ? CountLeaves (it.value (), b.at (it.key ())) : Leaves (it.value ());
        for (auto it = b.begin (); it != b.end (); ++it)
            if (!a.contains (it.key ()))
                n += Leaves (it.value ());
        return n;
    }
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
    if (a.is_structured () || b.is_structured ())
        return std::max (a.is_structured () ? Leaves (a) : 0L, b.is_structured () ? Leaves (b) : 0L);
    return a == b ? 0 : 1;
}

}  // namespace

long CountChangedValues (const std::string& before, const std::string& after)
{
    nlohmann::json a = nlohmann::json::parse (before, nullptr, false);
    nlohmann::json b = nlohmann::json::parse (after, nullptr, false);
    if (a.is_discarded () || b.is_discarded ())
        return -1;
    const nlohmann::json none = nlohmann::json::object ();
    return CountLeaves (a.contains ("model") ? a["model"] : none, b.contains ("model") ? b["model"] : none);
}

Host::Host (const Options& options, std::ostream& out) : options (options), out (out) {}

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

bool Host::Start (std::string* error)
{
    HostTest::SetOwnLocation (options.addOnFolder + "/OlvanterLCA.bundle");
    HostTest::SetWorkFilesFolder (options.workFolder);
    HostTest::SetApplicationFolder (options.workFolder);
    HostTest::NewProject ();

    HostTest::SetAlertHandler ([this] (const HostTest::AlertRecord& a) -> short {
        short answer = 1;
        if (!alertAnswers.empty ()) {
            answer = alertAnswers.front ();
            alertAnswers.erase (alertAnswers.begin ());
        }
        ++summary.alerts;
        auto oneLine = [] (std::string text) {
            for (size_t at = text.find ('\n'); at != std::string::npos; at = text.find ('\n', at)) {
                const size_t end = text.find_first_not_of ('\n', at);
                text.replace (at, (end == std::string::npos ? text.size () : end) - at, " / ");
            }
            return text;
        };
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
    HostTest::SetReportListener ([this] (const HostTest::ReportRecord& r) { out << "    report: " << r.text << "\n"; });
    HostTest::SetModalHandler ([this] (short dialogId) {
        const HostTest::DialogInfo d = HostTest::GetDialog (dialogId);
        out << "    modal dialog " << d.resId << " " << Quote (d.title) << " has no script: closed as cancelled\n";
        if (failure.empty ())
            failure = scriptFile + ": a modal dialog (" + std::to_string (d.resId) + " " + d.guid +
                      ") opened without a script";
        return false;
    });

    runtime = std::make_unique<HostTest::AddOnRuntime> ();
    std::string why;
    if (!runtime->Load (options.modulePath, &why)) {
        if (error != nullptr)
            *error = options.modulePath + ": " + why;
        return false;
    }
    const HostTest::StartResult started = runtime->Start ();
    if (!started.started) {
        if (error != nullptr)
            *error = "the add-on did not start (register " + std::to_string (started.registerResult) + ", initialize " +
                     std::to_string (started.initializeResult) + ")";
        return false;
    }
    out << "add-on started: " << started.name << "\n";
    if (!options.projectPath.empty ()) {
        if (!HostTest::OpenProject (options.projectPath, &why)) {
            if (error != nullptr)
                *error = options.projectPath + ": " + why;
            return false;
        }
        HostTest::FireProjectEvent (APINotify_Open);
        out << "project opened: " << options.projectPath << "\n";
    }
    this->started = true;
    return true;
}

bool Host::Fail (const Step& step, const std::string& message)
{
    if (failure.empty ())
        failure = scriptFile + ":" + std::to_string (step.line) + ": " + step.verb + ": " + message;
    return false;
}

short Host::Dialog (const Step& step, const std::string& word, short modalId, bool mustExist)
{
    short id = 0;
    long number = 0;
    if (word == "@") {
        id = modalId != 0 ? modalId : HostTest::CurrentModal ();
        if (id == 0 && mustExist)
            Fail (step, "\"@\" names the running modal dialog, and none is running");
        return id;
    }
    if (ToLong (word, number) && number >= -32768 && number <= 32767)
        id = HostTest::FindDialog (static_cast<short> (number));
    else if (IsGuidText (word))
        id = HostTest::FindDialog (GS::Guid (word.c_str ()));
    else {
        Fail (step, Quote (word) + " names no dialog (a resource id, a GUID or @)");
        return 0;
    }
    if (id == 0 && mustExist)
        Fail (step, "no open dialog " + word);
    return id;
}

void Host::EndStepTimer ()
{
    if (stepOpen && !summary.steps.empty ())
        summary.steps.back ().seconds =
            std::chrono::duration<double> (std::chrono::steady_clock::now () - stepStart).count ();
    stepOpen = false;
}

bool Host::Run (const Script& script, std::string* error)
{
    scriptFile = script.file;
    failure.clear ();
    const bool ok = RunSteps (script.steps, 0) && failure.empty ();
    EndStepTimer ();
    if (!ok && error != nullptr)
        *error = failure.empty () ? scriptFile + ": failed" : failure;
    return ok;
}

bool Host::RunSteps (const std::vector<Step>& steps, short modalId)
{
    for (const Step& step : steps) {
        if (!failure.empty ())
            return false;
        if (!RunStep (step, modalId))
            return false;
    }
    return failure.empty ();
}

bool Host::RunStep (const Step& step, short modalId)
{
    const std::vector<std::string>& a = step.args;
    auto num = [&] (size_t i, long& v) {
        if (!ToLong (a[i], v))
            return Fail (step, Quote (a[i]) + " is no whole number");
        return true;
    };
    auto item = [&] (size_t i, short& v) {
        long n = 0;
        if (!num (i, n))
            return false;
        if (n < -32768 || n > 32767)
            return Fail (step, Quote (a[i]) + " is out of range");
        v = static_cast<short> (n);
        return true;
    };
    auto act = [&] (bool done, const std::string& what) {
        return done ? true : Fail (step, what + " could not be done (missing, hidden or disabled)");
    };
    auto node = [&] (short d, short tree, const std::string& text, Int32& id) {
        id = HostTest::FindTreeNode (d, tree, text);
        return id != 0 ? true : Fail (step, "no tree node " + Quote (text));
    };

    const std::string& v = step.verb;
    if (v != "step" && v != "echo" && v != "modal")
        out << "  " << v << (a.empty () ? "" : " ") << [&] {
            std::string s;
            for (size_t i = 0; i < a.size (); ++i)
                s += (i ? " " : "") + (a[i].find (' ') != std::string::npos || a[i].empty () ? Quote (a[i]) : a[i]);
            return s;
        }() << "\n";

    if (v == "step") {
        EndStepTimer ();
        summary.steps.push_back ({a[0], 0.0});
        stepStart = std::chrono::steady_clock::now ();
        stepOpen = true;
        out << "\n== " << a[0] << "\n";
        return true;
    }
    if (v == "echo") {
        out << "  " << a[0] << "\n";
        return true;
    }
    if (v == "open") {
        std::string why;
        if (!HostTest::OpenProject (a[0], &why))
            return Fail (step, why);
        HostTest::FireProjectEvent (APINotify_Open);
        return true;
    }
    if (v == "save") {
        const std::string path = a.empty () ? HostTest::ProjectPath () : a[0];
        if (path.empty ())
            return Fail (step, "the project has no file yet: name one");
        std::string why;
        if (!HostTest::SaveProject (path, &why))
            return Fail (step, why);
        out << "    saved " << path << "\n";
        return true;
    }
    if (v == "reopen") {
        const std::string path = HostTest::ProjectPath ();
        if (path.empty ())
            return Fail (step, "the project has no file");
        HostTest::FireProjectEvent (APINotify_Close);
        std::string why;
        if (!HostTest::OpenProject (path, &why))
            return Fail (step, why);
        HostTest::FireProjectEvent (APINotify_Open);
        return true;
    }
    if (v == "event") {
        const auto e = Events ().find (a[0]);
        if (e == Events ().end ())
            return Fail (step, "unknown event " + Quote (a[0]));
        HostTest::FireProjectEvent (e->second);
        return true;
    }
    if (v == "menu") {
        short menu = 0, index = 0;
        if (!item (0, menu) || !item (1, index))
            return false;
        const GSErrCode err = HostTest::RunMenuCommand (menu, index);
        return err == NoError ? true : Fail (step, "no such menu command (error " + std::to_string (err) + ")");
    }
    if (v == "palette-message") {
        long m = 0;
        if (!num (0, m) || m < 1 || m > 7)
            return Fail (step, "messages are 1 to 7");
        const std::vector<HostTest::PaletteInfo> palettes = HostTest::RegisteredPalettes ();
        if (palettes.empty ())
            return Fail (step, "no palette is registered");
        bool visible = false;
        HostTest::SendPaletteMessage (palettes.front ().referenceID, static_cast<API_PaletteMessageID> (m),
                                      m == 7 ? reinterpret_cast<GS::IntPtr> (&visible) : 0);
        if (m == 7)
            out << "    visible: " << (visible ? "yes" : "no") << "\n";
        return true;
    }
    if (v == "alert-answers") {
        for (size_t i = 0; i < a.size (); ++i) {
            long n = 0;
            if (!num (i, n) || n < 1 || n > 3)
                return Fail (step, "alert buttons are 1 to 3");
            alertAnswers.push_back (static_cast<short> (n));
        }
        return true;
    }
    if (v == "file-answer") {
        HostTest::PushFileDialogAnswer (a[0]);
        return true;
    }
    if (v == "modal") {
        out << "  modal " << a[0] << ": script registered\n";
        const std::vector<Step> block = step.block;
        HostTest::ModalScript script = [this, block] (short dialogId) {
            const HostTest::DialogInfo d = HostTest::GetDialog (dialogId);
            out << "  [modal " << (d.resId != 0 ? std::to_string (d.resId) : d.guid) << " " << Quote (d.title)
                << " opened]\n";
            if (!RunSteps (block, dialogId) && HostTest::GetDialog (dialogId).open)
                HostTest::EndModal (dialogId, false);
            out << "  [modal closed]\n";
        };
        long res = 0;
        if (ToLong (a[0], res) && res >= -32768 && res <= 32767)
            HostTest::ScriptModal (static_cast<short> (res), script);
        else if (IsGuidText (a[0]))
            HostTest::ScriptModal (GS::Guid (a[0].c_str ()), script);
        else
            return Fail (step, Quote (a[0]) + " is no resource id or GUID");
        return true;
    }
    if (v == "accept" || v == "cancel") {
        if (modalId == 0)
            return Fail (step, "no modal dialog is running");
        return act (HostTest::EndModal (modalId, v == "accept"), v);
    }
    if (v == "undo") {
        return HostTest::UndoLastCommand () ? true : Fail (step, "nothing to undo");
    }
    if (v == "count-exported") {
        const std::string path = HostTest::WorkFilesFolder () + "/package.json";
        nlohmann::json doc = nlohmann::json::parse (ReadFile (path), nullptr, false);
        if (!doc.is_object () || !doc.contains ("ProductionResources") || !doc["ProductionResources"].is_array ())
            return Fail (step, path + " holds no exported package");
        summary.elementsExported = static_cast<long> (doc["ProductionResources"].size ());
        out << "    elements exported: " << summary.elementsExported << "\n";
        return true;
    }
    if (v == "mark-values") {
        markedModel = HostTest::ProjectText ();
        return true;
    }
    if (v == "count-changed-values") {
        if (markedModel.empty ())
            return Fail (step, "no \"mark-values\" before");
        summary.valuesWrittenBack = CountChangedValues (markedModel, HostTest::ProjectText ());
        out << "    model values changed: " << summary.valuesWrittenBack << "\n";
        return true;
    }
    if (v == "key") {
        const auto k = Keys ().find (a[0]);
        if (k == Keys ().end ())
            return Fail (step, "unknown key " + Quote (a[0]));
        Int32 mods = 0;
        for (size_t i = 1; i < a.size (); ++i) {
            const auto m = Modifiers ().find (a[i]);
            if (m == Modifiers ().end ())
                return Fail (step, "unknown modifier " + Quote (a[i]));
            mods |= m->second;
        }
        HostTest::PressKey (k->second, mods);
        return true;
    }
    if (v == "expect-alert") {
        const std::vector<HostTest::AlertRecord> log = HostTest::AlertLog ();
        if (log.empty ())
            return Fail (step, "no alert was shown");
        const HostTest::AlertRecord& last = log.back ();
        const std::string all = last.title + "\n" + last.largeText + "\n" + last.smallText;
        if (all.find (a[0]) == std::string::npos)
            return Fail (step,
                         "the last alert says " + Quote (last.title + " | " + last.largeText + " | " + last.smallText));
        return true;
    }
    if (v == "expect-no-alert") {
        const std::vector<HostTest::AlertRecord> log = HostTest::AlertLog ();
        if (static_cast<int> (log.size ()) > 0 && !log.empty ())
            return Fail (step,
                         std::to_string (log.size ()) + " alert(s) shown, the last: " + Quote (log.back ().largeText));
        return true;
    }
    if (v == "expect-property" || v == "expect-project-property" || v == "expect-param") {
        std::string text, why;
        const std::string& expected = a.back ();
        if (v == "expect-param") {
            double number = 0.0, wanted = 0.0;
            bool isNumber = false;
            if (!ParamText (a[0], a[1], text, number, isNumber, why))
                return Fail (step, why);
            if (isNumber && ToDouble (expected, wanted)
                    ? std::fabs (number - wanted) <= 1e-9 * std::max (1.0, std::fabs (wanted))
                    : text == expected)
                return true;
        } else {
            const bool got =
                v == "expect-property" ? PropertyText (a[0], a[1], text, why) : ProjectPropertyText (a[0], text, why);
            if (!got)
                return Fail (step, why);
            if (text == expected)
                return true;
        }
        return Fail (step, "the model holds " + Quote (text) + ", expected " + Quote (expected));
    }
    if (v == "expect-dialog") {
        return Dialog (step, a[0], modalId) != 0;
    }
    if (v == "picture") {
        if (options.picturesFolder.empty ()) {
            out << "    (no pictures folder)\n";
            return true;
        }
        // Every open dialog: the palette and any modal dialog that runs now.
        std::vector<short> shown;
        for (const HostTest::PaletteInfo& p : HostTest::RegisteredPalettes ()) {
            const short id = HostTest::FindDialog (GS::Guid (APIGuidToString (p.guid).ToCStr ().Get ()));
            if (id != 0 && HostTest::GetDialog (id).visible)
                shown.push_back (id);
        }
        if (modalId != 0)
            shown.push_back (modalId);
        int n = 0;
        for (const short id : shown) {
            const std::string name = a[0] + (n++ == 0 ? "" : "-" + std::to_string (n)) + ".svg";
            const std::string path = options.picturesFolder + "/" + name;
            std::ofstream file (path, std::ios::binary);
            file << DialogSvg (id);
            if (!file)
                return Fail (step, "cannot write " + path);
            summary.pictures.push_back (path);
            out << "    picture: " << path << "\n";
        }
        return true;
    }

    // Steps on a dialog's items.
    const short d = Dialog (step, a[0], modalId);
    if (d == 0)
        return false;
    if (v == "show") {
        out << HostTest::DumpDialog (d);
        return true;
    }
    if (v == "close-box")
        return act (HostTest::PressCloseBox (d), "close box");
    if (v == "expect-panel-enabled" || v == "expect-panel-disabled") {
        const bool enabled = HostTest::GetDialog (d).enabled;
        if (enabled != (v == "expect-panel-enabled"))
            return Fail (step, std::string ("the panel is ") + (enabled ? "enabled" : "disabled"));
        return true;
    }
    short i = 0;
    if (!item (1, i))
        return false;
    if (v == "click")
        return act (HostTest::Click (d, i), "click");
    if (v == "focus")
        return act (HostTest::MoveFocus (d, i), "focus");
    if (v == "type")
        return act (HostTest::TypeText (d, i, a[2]), "typing");
    if (v == "clear")
        return act (HostTest::ClearText (d, i), "clearing");
    if (v == "search") {
        // A new search: what the field held goes first, then the text is typed key by key.
        if (!HostTest::ItemText (d, i).empty () && !HostTest::ClearText (d, i))
            return Fail (step, "clearing the search field could not be done");
        return act (HostTest::TypeText (d, i, a[2]), "typing the search");
    }
    if (v == "value") {
        double x = 0.0;
        if (!ToDouble (a[2], x))
            return Fail (step, Quote (a[2]) + " is no number");
        return act (HostTest::EnterValue (d, i, x), "entering the value");
    }
    if (v == "choose") {
        short e = 0;
        return item (2, e) && act (HostTest::ChoosePopupEntry (d, i, e), "choosing");
    }
    if (v == "choose-text")
        return act (HostTest::ChoosePopupText (d, i, a[2]), "choosing " + Quote (a[2]));
    if (v == "click-row") {
        short row = 0, x = 5;
        return item (2, row) && (a.size () < 4 || item (3, x)) &&
               act (HostTest::ClickListRow (d, i, row, x), "clicking the row");
    }
    if (v == "click-row-text") {
        // The first row with a cell that shows exactly this text.
        const HostTest::ListInfo list = HostTest::GetList (d, i);
        short row = 0, x = 5;
        for (size_t r = 0; r < list.rows.size () && row == 0; ++r)
            for (const HostTest::CellInfo& cell : list.rows[r].cells)
                if (cell.text == a[2])
                    row = static_cast<short> (r + 1);
        if (row == 0)
            return Fail (step, "no row shows " + Quote (a[2]));
        return (a.size () < 4 || item (3, x)) && act (HostTest::ClickListRow (d, i, row, x), "clicking the row");
    }
    if (v == "select-rows") {
        std::vector<short> rows;
        for (size_t k = 2; k < a.size (); ++k) {
            short r = 0;
            if (!item (k, r))
                return false;
            rows.push_back (r);
        }
        return act (HostTest::SelectListRows (d, i, rows), "selecting");
    }
    if (v == "drag-row") {
        short from = 0, to = 0, x = 5;
        return item (2, from) && item (3, to) && (a.size () < 5 || item (4, x)) &&
               act (HostTest::DragListRow (d, i, from, to, x), "dragging the row");
    }
    if (v == "resize-header") {
        short h = 0, size = 0;
        return item (2, h) && item (3, size) && act (HostTest::ResizeHeaderItem (d, i, h, size), "resizing");
    }
    if (v == "drag-header") {
        short from = 0, to = 0;
        return item (2, from) && item (3, to) && act (HostTest::DragHeaderItem (d, i, from, to), "dragging the header");
    }
    if (v == "select-node" || v == "state-icon" || v == "expand") {
        Int32 n = 0;
        if (!node (d, i, a[2], n))
            return false;
        if (v == "select-node")
            return act (HostTest::SelectTreeNode (d, i, n), "selecting the node");
        if (v == "state-icon")
            return act (HostTest::ClickTreeStateIcon (d, i, n), "clicking the state icon");
        return act (HostTest::ExpandTreeNode (d, i, n), "expanding");
    }
    if (v == "splitter") {
        short pos = 0;
        return item (2, pos) && act (HostTest::DragSplitter (d, i, pos), "dragging the splitter");
    }
    if (v == "tooltip") {
        short row = 0;
        if (a.size () > 2 && !item (2, row))
            return false;
        out << "    tool tip: " << Quote (HostTest::RequestToolTip (d, i, row)) << "\n";
        return true;
    }
    if (v == "expect-text") {
        const std::string text = HostTest::ItemText (d, i);
        return text == a[2] ? true : Fail (step, "the item shows " + Quote (text) + ", expected " + Quote (a[2]));
    }
    if (v == "expect-enabled" || v == "expect-disabled") {
        const HostTest::ItemInfo info = HostTest::GetItem (d, i);
        if (!info.exists)
            return Fail (step, "no item " + a[1]);
        return info.enabled == (v == "expect-enabled")
                   ? true
                   : Fail (step, std::string ("the item is ") + (info.enabled ? "enabled" : "disabled"));
    }
    if (v == "expect-visible" || v == "expect-hidden") {
        const HostTest::ItemInfo info = HostTest::GetItem (d, i);
        if (!info.exists)
            return Fail (step, "no item " + a[1]);
        return info.visible == (v == "expect-visible")
                   ? true
                   : Fail (step, std::string ("the item is ") + (info.visible ? "shown" : "hidden"));
    }
    if (v == "expect-rows") {
        long n = 0;
        if (!num (2, n))
            return false;
        const HostTest::ListInfo list = HostTest::GetList (d, i);
        if (!list.exists)
            return Fail (step, "no list " + a[1]);
        return static_cast<long> (list.rows.size ()) == n
                   ? true
                   : Fail (step, "the list has " + std::to_string (list.rows.size ()) + " rows");
    }
    if (v == "expect-cell") {
        short row = 0, tab = 0;
        if (!item (2, row) || !item (3, tab))
            return false;
        const std::string text = HostTest::CellText (d, i, row, tab);
        return text == a[4] ? true : Fail (step, "the cell shows " + Quote (text) + ", expected " + Quote (a[4]));
    }
    return Fail (step, "not carried out");
}

}  // namespace Runner
