/*
 * Turns script text into a tree of steps. SplitWords cuts each line into words, and ParseScript
 * checks the first word against the verb table through FindVerb, then files the step into the
 * innermost open block. ParseScript keeps a stack of blocks, each opened by a trailing "{" and
 * closed by a lone "}". LoadScript only reads a file whole and passes its text to ParseScript.
 * Every failure stops at the first bad line, with a "file:line: " prefix on the message.
 */
#include "Script.hpp"

#include <fstream>
#include <sstream>

namespace Runner {

namespace {

std::string Where (const std::string& file, int line)
{
    return file + ":" + std::to_string (line) + ": ";
}

}  // namespace

bool SplitWords (const std::string& line, std::vector<std::string>& words, std::string* error)
{
    words.clear ();
    size_t i = 0;
    const size_t n = line.size ();
    while (i < n) {
        // Blanks are space, tab and carriage return, so lines from a file with CRLF endings split
        // like the others.
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        // A '#' starts a comment only where a word would begin; inside an unquoted word, as in
        // a#b, it stays part of the word.
        if (i >= n || line[i] == '#')
            break;
        std::string word;
        // A quoted text may be empty or hold blanks and '#'; "" still yields one word, an empty
        // one.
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
                // A backslash as the last character leaves closed false, so the line is reported
                // as an unclosed quote.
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
            // A closing quote glued to more text, as in "a"b, is refused rather than joined into
            // one word.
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
        // On a failure, the words pushed before it stay in the vector.
        words.push_back (word);
    }
    return true;
}

bool ParseScript (const std::string& text, const std::string& file, Script& script, std::string* error)
{
    // The script is reset and then filled step by step; on failure it keeps the steps read before
    // the bad line.
    script.file = file;
    script.steps.clear ();
    // The open blocks, innermost last; the script's own list at the bottom.
    std::vector<std::vector<Step>*> open {&script.steps};
    // Holds one entry per open block (open minus its bottom entry): the line each block began on,
    // used for the message about a block left open.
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
        // Blank and comment-only lines are counted too, so numbers match the file's own lines.
        ++number;
        std::vector<std::string> words;
        std::string why;
        if (!SplitWords (line, words, &why))
            return fail (number, why);
        if (words.empty ())
            continue;
        // A closing brace counts only when it is the whole line.
        if (words.size () == 1 && words[0] == "}") {
            if (open.size () == 1)
                return fail (number, "\"}\" without an open block");
            open.pop_back ();
            openLines.pop_back ();
            continue;
        }
        const Verb* rule = FindVerb (words[0]);
        if (rule == nullptr)
            return fail (number, "unknown step \"" + words[0] + "\"");
        Step step;
        step.line = number;
        step.verb = words[0];
        step.args.assign (words.begin () + 1, words.end ());
        // For a block verb the trailing "{" is removed before the count check, so minArgs and
        // maxArgs count only the real arguments.
        const bool block = (rule->flags & Verb::Block) != 0;
        if (block) {
            if (step.args.empty () || step.args.back () != "{")
                return fail (number, "expected: " + std::string (rule->usage));
            step.args.pop_back ();
        }
        const int count = static_cast<int> (step.args.size ());
        if (count < rule->minArgs || (rule->maxArgs >= 0 && count > rule->maxArgs))
            return fail (number, "expected: " + std::string (rule->usage));
        // Any open block counts as modal here; a step of such a verb at the script's top level is
        // refused.
        if ((rule->flags & Verb::InModal) != 0 && open.size () == 1)
            return fail (number, "\"" + step.verb + "\" outside a modal block");
        // Only the innermost list grows, so the pointers held for the outer blocks stay valid; the
        // pointer to the new step's block is taken after the push, once any reallocation of that
        // list has happened.
        open.back ()->push_back (step);
        if (block) {
            open.push_back (&open.back ()->back ().block);
            openLines.push_back (number);
        }
    }
    // The message names the line of the innermost block still open.
    if (open.size () > 1)
        return fail (openLines.back (), "block not closed with \"}\"");
    return true;
}

bool LoadScript (const std::string& path, Script& script, std::string* error)
{
    // Binary mode keeps carriage returns, which SplitWords treats as blanks.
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
