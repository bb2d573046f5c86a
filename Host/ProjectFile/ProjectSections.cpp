/*
 * Registered project sections live in one function-local list, created on first call, so
 * registration from static initializers in other files does not depend on initialization order.
 */
#include "ProjectFile/ProjectSections.hpp"

namespace HostProject {

namespace {

std::vector<NamedSection>& Registry ()
{
    static std::vector<NamedSection> sections;
    return sections;
}

}  // namespace

bool RegisterProjectSection (const std::string& name, ProjectSection section)
{
    for (NamedSection& s : Registry ()) {
        // A repeated name keeps its original position in the list.
        if (s.name == name) {
            s.section = std::move (section);
            return true;
        }
    }
    Registry ().push_back ({name, std::move (section)});
    return true;
}

const std::vector<NamedSection>& ProjectSections ()
{
    return Registry ();
}

}  // namespace HostProject
