// olvanter-host: plays the host application around the add-on module. Opens a project, loads the
// module as the host loads an add-on, carries out a script of user steps, and prints what the add-on
// showed. Exits 0 when every step passed (or after --help), 1 when a step failed, 2 on wrong
// arguments (a file or folder they name that is not there among them).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>

#include "Runner.hpp"

namespace {

void Usage (std::ostream& out)
{
    out << "usage: olvanter-host --module FILE --addon-folder DIR --work DIR --script FILE\n"
           "                     [--project FILE] [--pictures DIR]\n"
           "       olvanter-host --help\n"
           "\n"
           "  --module FILE        the add-on module to load (libOlvanterLCA.so)\n"
           "  --addon-folder DIR   the add-on's folder; its OlvanterLCA.cfg is read from there\n"
           "  --work DIR           the host's work-files folder, where the add-on writes its packages\n"
           "  --script FILE        the steps to carry out (tools/host/README.md describes them)\n"
           "  --project FILE       a project file to open once the add-on has started\n"
           "  --pictures DIR       where \"picture\" steps write their SVG files\n"
           "\n"
           "The files and folders named must exist. Exits 0 when every step passed, 1 when a step failed, 2 when\n"
           "the arguments or the script are wrong (nothing is run then).\n";
}

// Printed once before the steps: how to read what follows.
void Legend (std::ostream& out)
{
    out << "Each step is printed as the script gives it; \"==\" starts a titled part. The lines indented under a\n"
           "step are what the add-on did in answer. An alert reads \"alert (kind): title | message | details\n"
           "-> button N\", the button that answered it; \" / \" stands for a line break inside a text.\n"
           "\"[modal ...]\" marks a modal dialog opening and closing. \"the add-on asked the host to start: ...\"\n"
           "names a program and its arguments that the host would start; the runner starts none.\n";
}

void PrintSummary (std::ostream& out, const Runner::Summary& summary)
{
    out << "\n== Summary\n";
    if (summary.elementsExported >= 0)
        out << "  elements exported:      " << summary.elementsExported << "\n";
    if (summary.valuesChanged >= 0)
        out << "  model values changed:   " << summary.valuesChanged << "\n";
    out << "  alerts shown:           " << summary.alerts << "\n";
    if (!summary.steps.empty ())
        out << "  time per part:\n";
    // The time first, so that it lines up whatever the length of the title.
    for (const Runner::StepTime& t : summary.steps) {
        char time[32];
        std::snprintf (time, sizeof time, "%9.3f s", t.seconds);
        out << "  " << time << "  " << t.title << "\n";
    }
    if (!summary.pictures.empty ())
        out << "  pictures:\n";
    for (const std::string& p : summary.pictures)
        out << "    " << p << "\n";
}

}  // namespace

int main (int argc, char** argv)
{
    Runner::Options options;
    std::string scriptPath;
    // Each option with the value it takes and where the value goes.
    const struct {
        const char* name;
        const char* value;
        std::string* target;
    } optionTable[] = {
        {"--module", "a file", &options.modulePath},   {"--addon-folder", "a folder", &options.addOnFolder},
        {"--work", "a folder", &options.workFolder},   {"--script", "a file", &scriptPath},
        {"--project", "a file", &options.projectPath}, {"--pictures", "a folder", &options.picturesFolder},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage (std::cout);
            return 0;
        }
        const auto* option = std::find_if (std::begin (optionTable), std::end (optionTable),
                                           [&arg] (const auto& o) { return arg == o.name; });
        if (option == std::end (optionTable)) {
            std::cerr << "olvanter-host: unknown option " << arg << "\n";
            Usage (std::cerr);
            return 2;
        }
        if (i + 1 >= argc) {
            std::cerr << "olvanter-host: " << arg << " needs " << option->value << "\n";
            Usage (std::cerr);
            return 2;
        }
        *option->target = argv[++i];
    }
    // The options every run needs, named as the usage names them when they are missing.
    const struct {
        const char* option;
        const std::string* value;
    } required[] = {{"--module FILE", &options.modulePath},
                    {"--addon-folder DIR", &options.addOnFolder},
                    {"--work DIR", &options.workFolder},
                    {"--script FILE", &scriptPath}};
    std::string missing;
    for (const auto& r : required)
        if (r.value->empty ())
            missing += (missing.empty () ? "" : ", ") + std::string (r.option);
    if (!missing.empty ()) {
        std::cerr << "olvanter-host: missing " << missing << "\n";
        Usage (std::cerr);
        return 2;
    }

    // Every file and folder the options name is there before anything is loaded or written: a run that would stop
    // on a missing one does not start.
    bool inputsThere = true;
    for (const auto& option : optionTable) {
        const std::string& path = *option.target;
        if (path.empty ())
            continue;
        const bool folder = std::string (option.value) == "a folder";
        std::error_code code;
        const std::filesystem::file_status status = std::filesystem::status (path, code);
        std::string wrong;
        if (status.type () == std::filesystem::file_type::not_found)
            wrong = folder ? "no such folder" : "no such file";
        else if (code)
            wrong = "cannot be read: " + code.message ();
        else if (folder != std::filesystem::is_directory (status))
            wrong = folder ? "not a folder" : "a folder, not a file";
        if (!wrong.empty ()) {
            std::cerr << "olvanter-host: " << option.name << " " << path << ": " << wrong << "\n";
            inputsThere = false;
        }
    }
    if (!inputsThere)
        return 2;
    // The module is loaded from the file the option names: dlopen looks a name without "/" up on the library path,
    // where another file of that name, or none, may be.
    if (options.modulePath.find ('/') == std::string::npos)
        options.modulePath = "./" + options.modulePath;

    Runner::Script script;
    std::string error;
    if (!Runner::LoadScript (scriptPath, script, &error)) {
        std::cerr << "olvanter-host: " << error << "\n";
        return 2;
    }
    int result = 0;
    {
        Runner::Host host (options, std::cout);
        Legend (std::cout);
        std::cout << "\n";
        if (!host.Start (&error)) {
            std::cerr << "olvanter-host: " << error << "\n";
            return 1;
        }
        const bool ok = host.Run (script, &error);
        PrintSummary (std::cout, host.GetSummary ());
        if (!ok) {
            std::cout << "FAILED: " << error << "\n";
            std::cerr << "olvanter-host: " << error << "\n";
            result = 1;
        } else {
            std::cout << "all steps passed\n";
        }
        std::cout.flush ();
    }
    return result;
}
