// olvanter-host: plays the host application around the add-on module. Opens a project, loads the
// module as the host loads an add-on, carries out a script of user steps, and prints what the add-on
// showed. Exits 0 when every step passed, 1 when a step failed, 2 on wrong arguments.
#include <cstdio>
#include <iostream>
#include <string>

#include "Runner.hpp"

namespace {

void Usage ()
{
    std::cerr << "usage: olvanter-host --module FILE --addon-folder DIR --work DIR --script FILE\n"
                 "                     [--project FILE] [--pictures DIR]\n";
}

}  // namespace

int main (int argc, char** argv)
{
    Runner::Options options;
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            Usage ();
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--module")
            options.modulePath = value;
        else if (arg == "--addon-folder")
            options.addOnFolder = value;
        else if (arg == "--work")
            options.workFolder = value;
        else if (arg == "--script")
            scriptPath = value;
        else if (arg == "--project")
            options.projectPath = value;
        else if (arg == "--pictures")
            options.picturesFolder = value;
        else {
            Usage ();
            return 2;
        }
    }
    if (options.modulePath.empty () || options.addOnFolder.empty () || options.workFolder.empty () ||
        scriptPath.empty ()) {
        Usage ();
        return 2;
    }

    Runner::Script script;
    std::string error;
    if (!Runner::LoadScript (scriptPath, script, &error)) {
        std::cerr << "olvanter-host: " << error << "\n";
        return 2;
    }
    int result = 0;
    {
        Runner::Host host (options, std::cout);
        if (!host.Start (&error)) {
            std::cerr << "olvanter-host: " << error << "\n";
            return 1;
        }
        const bool ok = host.Run (script, &error);
        const Runner::Summary& summary = host.GetSummary ();
        std::cout << "\n== Summary\n";
        if (summary.elementsExported >= 0)
            std::cout << "  elements exported:      " << summary.elementsExported << "\n";
        if (summary.valuesWrittenBack >= 0)
            std::cout << "  model values written:   " << summary.valuesWrittenBack << "\n";
        std::cout << "  alerts shown:           " << summary.alerts << "\n";
        for (const Runner::StepTime& t : summary.steps) {
            char line[160];
            std::snprintf (line, sizeof line, "  %-40s %8.3f s\n", t.title.c_str (), t.seconds);
            std::cout << line;
        }
        for (const std::string& p : summary.pictures)
            std::cout << "  picture: " << p << "\n";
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
