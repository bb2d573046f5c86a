#include "Script.hpp"

#include <fstream>
#include <map>
#include <sstream>

namespace Runner {

namespace {

struct VerbRule {
    const char* usage;
    int minArgs;
    int maxArgs;  // -1: any number
    bool block;   // the line ends with "{"
};

// Dialogs are named by a layout resource id, a GUID text, or "@" (the modal dialog that is running).
const std::map<std::string, VerbRule>& Verbs ()
{
    static const std::map<std::string, VerbRule> verbs = {
        {"step", {"step TITLE", 1, 1, false}},
        {"echo", {"echo TEXT", 1, 1, false}},
        {"open", {"open PROJECT-FILE", 1, 1, false}},
        {"save", {"save [PROJECT-FILE]", 0, 1, false}},
        {"reopen", {"reopen", 0, 0, false}},
        {"event", {"event new|new-reset|open|close|quit|teamwork-receive", 1, 1, false}},
        {"menu", {"menu MENU-RES-ID ITEM", 2, 2, false}},
        {"palette-message", {"palette-message 1..7", 1, 1, false}},
        {"click", {"click DIALOG ITEM", 2, 2, false}},
        {"focus", {"focus DIALOG ITEM", 2, 2, false}},
        {"type", {"type DIALOG ITEM TEXT", 3, 3, false}},
        {"clear", {"clear DIALOG ITEM", 2, 2, false}},
        {"search", {"search DIALOG ITEM TEXT", 3, 3, false}},
        {"value", {"value DIALOG ITEM NUMBER", 3, 3, false}},
        {"key", {"key return|enter|tab|escape [shift|command|option ...]", 1, -1, false}},
        {"choose", {"choose DIALOG ITEM ENTRY-INDEX", 3, 3, false}},
        {"choose-text", {"choose-text DIALOG ITEM TEXT", 3, 3, false}},
        {"click-row", {"click-row DIALOG LIST ROW [X]", 3, 4, false}},
        {"click-row-text", {"click-row-text DIALOG LIST CELL-TEXT [X]", 3, 4, false}},
        {"select-rows", {"select-rows DIALOG LIST ROW ...", 3, -1, false}},
        {"drag-row", {"drag-row DIALOG LIST FROM TO [X]", 4, 5, false}},
        {"resize-header", {"resize-header DIALOG LIST HEADER-ITEM SIZE", 4, 4, false}},
        {"drag-header", {"drag-header DIALOG LIST FROM TO", 4, 4, false}},
        {"select-node", {"select-node DIALOG TREE NODE-TEXT", 3, 3, false}},
        {"state-icon", {"state-icon DIALOG TREE NODE-TEXT", 3, 3, false}},
        {"expand", {"expand DIALOG TREE NODE-TEXT", 3, 3, false}},
        {"splitter", {"splitter DIALOG ITEM POSITION", 3, 3, false}},
        {"tooltip", {"tooltip DIALOG ITEM [ROW]", 2, 3, false}},
        {"close-box", {"close-box DIALOG", 1, 1, false}},
        {"alert-answers", {"alert-answers BUTTON ...", 1, -1, false}},
        {"file-answer", {"file-answer PATH", 1, 1, false}},
        {"modal", {"modal RES-ID|GUID {", 1, 1, true}},
        {"accept", {"accept", 0, 0, false}},
        {"cancel", {"cancel", 0, 0, false}},
        {"undo", {"undo", 0, 0, false}},
        {"show", {"show DIALOG", 1, 1, false}},
        {"picture", {"picture NAME", 1, 1, false}},
        {"count-exported", {"count-exported", 0, 0, false}},
        {"mark-values", {"mark-values", 0, 0, false}},
        {"count-changed-values", {"count-changed-values", 0, 0, false}},
        {"expect-text", {"expect-text DIALOG ITEM TEXT", 3, 3, false}},
        {"expect-enabled", {"expect-enabled DIALOG ITEM", 2, 2, false}},
        {"expect-disabled", {"expect-disabled DIALOG ITEM", 2, 2, false}},
        {"expect-visible", {"expect-visible DIALOG ITEM", 2, 2, false}},
        {"expect-hidden", {"expect-hidden DIALOG ITEM", 2, 2, false}},
        {"expect-rows", {"expect-rows DIALOG LIST COUNT", 3, 3, false}},
        {"expect-cell", {"expect-cell DIALOG LIST ROW TAB-FIELD TEXT", 5, 5, false}},
        {"expect-dialog", {"expect-dialog RES-ID|GUID", 1, 1, false}},
        {"expect-panel-enabled", {"expect-panel-enabled PAGE-RES-ID", 1, 1, false}},
        {"expect-panel-disabled", {"expect-panel-disabled PAGE-RES-ID", 1, 1, false}},
        {"expect-alert", {"expect-alert TEXT", 1, 1, false}},
        {"expect-no-alert", {"expect-no-alert", 0, 0, false}},
        {"expect-property", {"expect-property ELEMENT-GUID DEFINITION-GUID TEXT", 3, 3, false}},
        {"expect-project-property", {"expect-project-property DEFINITION-GUID TEXT", 2, 2, false}},
        {"expect-param", {"expect-param ELEMENT-GUID PARAMETER-NAME TEXT", 3, 3, false}},
    };
    return verbs;
}

std::string Where (const std::string& file, int line)
{
    return file + ":" + std::to_string (line) + ": ";
}

}  // namespace

const std::vector<std::string>& VerbUsages ()
{
    static const std::vector<std::string> usages = [] {
        std::vector<std::string> u;
        for (const auto& v : Verbs ())
            u.push_back (v.second.usage);
        return u;
    }();
    return usages;
}

bool SplitWords (const std::string& line, std::vector<std::string>& words, std::string* error)
{
    words.clear ();
    size_t i = 0;
    const size_t n = line.size ();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= n || line[i] == '#')
            break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    word += c;
                    continue;
                }
                if (i >= n)
                    break;
                const char e = line[i++];
                switch (e) {
                    case '"':
                        word += '"';
                        break;
                    case '\\':
                        word += '\\';
                        break;
                    case 'n':
                        word += '\n';
                        break;
                    case 't':
                        word += '\t';
                        break;
                    default:
                        if (error != nullptr)
                            *error = std::string ("unknown escape \\") + e;
                        return false;
                }
            }
            if (!closed) {
                if (error != nullptr)
                    *error = "unclosed quote";
                return false;
            }
            if (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
                if (error != nullptr)
                    *error = "a quoted text must be followed by a blank";
                return false;
            }
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                if (line[i] == '"') {
                    if (error != nullptr)
                        *error = "a quote inside a word";
                    return false;
                }
                word += line[i++];
            }
        }
        words.push_back (word);
    }
    return true;
}

bool ParseScript (const std::string& text, const std::string& file, Script& script, std::string* error)
{
    script.file = file;
    script.steps.clear ();
    // The open blocks, innermost last; the script's own list at the bottom.
    std::vector<std::vector<Step>*> open {&script.steps};
    std::vector<int> openLines;
    std::istringstream in (text);
    std::string line;
    int number = 0;
    auto fail = [&] (int at, const std::string& message) {
        if (error != nullptr)
            *error = Where (file, at) + message;
        return false;
    };
    while (std::getline (in, line)) {
        ++number;
        std::vector<std::string> words;
        std::string why;
        if (!SplitWords (line, words, &why))
            return fail (number, why);
        if (words.empty ())
            continue;
        if (words.size () == 1 && words[0] == "}") {
            if (open.size () == 1)
                return fail (number, "\"}\" without an open block");
            open.pop_back ();
            openLines.pop_back ();
            continue;
        }
        const auto verb = Verbs ().find (words[0]);
        if (verb == Verbs ().end ())
            return fail (number, "unknown step \"" + words[0] + "\"");
        const VerbRule& rule = verb->second;
        Step step;
        step.line = number;
        step.verb = words[0];
        step.args.assign (words.begin () + 1, words.end ());
        if (rule.block) {
            if (step.args.empty () || step.args.back () != "{")
                return fail (number, "expected: " + std::string (rule.usage));
            step.args.pop_back ();
        }
        const int count = static_cast<int> (step.args.size ());
        if (count < rule.minArgs || (rule.maxArgs >= 0 && count > rule.maxArgs))
            return fail (number, "expected: " + std::string (rule.usage));
        if ((step.verb == "accept" || step.verb == "cancel") && open.size () == 1)
            return fail (number, "\"" + step.verb + "\" outside a modal block");
        open.back ()->push_back (step);
        if (rule.block) {
            open.push_back (&open.back ()->back ().block);
            openLines.push_back (number);
        }
    }
    if (open.size () > 1)
        return fail (openLines.back (), "block not closed with \"}\"");
    return true;
}

bool LoadScript (const std::string& path, Script& script, std::string* error)
{
    std::ifstream in (path, std::ios::binary);
    if (!in) {
        if (error != nullptr)
            *error = path + ": cannot read the script";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf ();
    return ParseScript (text.str (), path, script, error);
}

}  // namespace Runner
