// Extension point of the project file: other parts of the stand-in register a named section that
// is written into the project file and read back when a project is opened.
//
// Register once, from a static initializer or before the first save/open:
//
//     static const bool registered = HostProject::RegisterProjectSection ("model", {
//         [] (nlohmann::json& out) { ... },        // save: fill `out` (starts as null)
//         [] (const nlohmann::json& in) { ... },   // load: replace your state from `in`
//         [] () { ... } });                        // reset: empty state (new project, or the
//                                                  // section is missing from the file)
//
// A load may throw (nlohmann::json exceptions or std::runtime_error with a message) on bad
// content: the open then fails and the project as it was before is restored.
#ifndef HOST_PROJECTFILE_PROJECTSECTIONS_HPP
#define HOST_PROJECTFILE_PROJECTSECTIONS_HPP

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace HostProject {

struct ProjectSection {
    std::function<void (nlohmann::json&)> save;
    std::function<void (const nlohmann::json&)> load;
    std::function<void ()> reset;
};

// Returns true; a second registration of the same name replaces the first.
bool RegisterProjectSection (const std::string& name, ProjectSection section);

struct NamedSection {
    std::string name;
    ProjectSection section;
};
// In registration order.
const std::vector<NamedSection>& ProjectSections ();

}  // namespace HostProject

#endif
