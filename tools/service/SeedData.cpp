// The seed data: customers, users, projects and their sub-projects with the package each serves.
#include "ServiceState.hpp"

#include <fstream>
#include <sstream>

namespace OlvService {

bool ServiceDouble::State::LoadSeed (const json& seed, std::string* error)
{
    // Every message gets the prefix "seed: ", and a null error pointer is allowed.
    auto fail = [error] (const std::string& what) {
        if (error != nullptr)
            *error = "seed: " + what;
        return false;
    };
    if (!seed.is_object ())
        return fail ("the top level is not an object");
    // Lifetimes are given in seconds and may be fractional: 1.5 becomes 1500 ms. Positive
    // lifetimes in the options, applied later by Start, take precedence.
    if (seed.contains ("tokenLifetimeSeconds") && seed["tokenLifetimeSeconds"].is_number ())
        accessLifetime =
            std::chrono::milliseconds (static_cast<long long> (seed["tokenLifetimeSeconds"].get<double> () * 1000));
    if (seed.contains ("refreshLifetimeSeconds") && seed["refreshLifetimeSeconds"].is_number ())
        refreshLifetime =
            std::chrono::milliseconds (static_cast<long long> (seed["refreshLifetimeSeconds"].get<double> () * 1000));
    auto text = [] (const json& o, const char* key) {
        return o.contains (key) && o[key].is_string () ? o[key].get<std::string> () : std::string ();
    };
    // A customer that is not an object is skipped, while a bad user or project fails the whole
    // load.
    for (const auto& c : seed.value ("customers", json::array ())) {
        if (c.is_object ())
            customerNames[text (c, "id")] = text (c, "customerName");
    }
    for (const auto& u : seed.value ("users", json::array ())) {
        if (!u.is_object () || text (u, "userName").empty ())
            return fail ("a user without userName");
        // The fields are in the order of User's aggregate initialization; customerAsText defaults
        // to false.
        users.push_back ({text (u, "userName"), text (u, "password"), text (u, "email"), text (u, "role"),
                          text (u, "customerId"), u.value ("customerAsText", false)});
    }
    for (const auto& p : seed.value ("projects", json::array ())) {
        if (!p.is_object () || text (p, "id").empty ())
            return fail ("a project without id");
        Project project;
        // The nested list is removed because ProjectJson rebuilds it from subProjectIds.
        project.seed = p;
        project.seed.erase ("subProjects");
        project.id = text (p, "id");
        project.customerId = text (p, "customerId");
        for (const auto& s : p.value ("subProjects", json::array ())) {
            if (!s.is_object () || text (s, "id").empty ())
                return fail ("a sub-project without id in " + project.id);
            SubProject sub;
            sub.seed = s;
            // The package keys are removed so the sub-project JSON sent to clients does not repeat
            // them.
            sub.seed.erase ("package");
            sub.seed.erase ("packageFile");
            sub.id = text (s, "id");
            sub.projectId = project.id;
            json seeded = s.contains ("package") ? s["package"] : json ();
            // A packageFile takes precedence over an inline package; its path is relative to
            // seedFolder, which is empty or ends in "/".
            if (!text (s, "packageFile").empty ()) {
                const std::string path = seedFolder + text (s, "packageFile");
                std::ifstream in (path, std::ios::binary);
                if (!in)
                    return fail ("cannot open the package file " + path);
                std::stringstream content;
                content << in.rdbuf ();
                seeded = json::parse (content.str (), nullptr, false);
                if (!seeded.is_object ())
                    return fail ("the package file " + path + " holds no JSON object");
            }
            // The seeded package is also kept as serviceValues, which are put back over the
            // add-on's values on each later upload.
            if (seeded.is_object ()) {
                sub.package = seeded;
                sub.serviceValues = seeded;
                sub.hasCadFile = true;
            } else {
                sub.package = json {{"CreateDate", "2026-01-01T00:00:00.0"},
                                    {"Name", text (s, "name")},
                                    {"PropertyMappings", json::array ()},
                                    {"Project", json {{"ProjectID", sub.id},
                                                      {"ProjectNo", text (p, "projectId")},
                                                      {"ProjectName", text (p, "name")},
                                                      {"GroupSecondary", text (s, "name")},
                                                      {"ProjectProperties", json::array ()}}},
                                    {"ProductionResources", json::array ()}};
            }
            project.subProjectIds.push_back (sub.id);
            subProjects[sub.id] = std::move (sub);
        }
        projects.push_back (std::move (project));
    }
    return true;
}

const User* ServiceDouble::State::FindUser (const std::string& name) const
{
    // Returns the first user with exactly this name; the comparison is case-sensitive.
    for (const auto& u : users)
        if (u.userName == name)
            return &u;
    return nullptr;
}

bool ServiceDouble::State::CanSee (const User& user, const std::string& customerId) const
{
    // The "Admin" role sees every customer; any other user sees only an exact match of their own
    // customerId.
    return user.role == "Admin" || customerId == user.customerId;
}

}  // namespace OlvService
