// The project lists: a customer's main projects, with or without their sub-projects, a project's
// sub-projects, and the sub-projects of the user's customer.
#include "ServiceState.hpp"

namespace OlvService {

json ServiceDouble::State::SubProjectJson (const SubProject& s) const
{
    json out = s.seed;
    out["olvanterProjectId"] = s.projectId;
    if (s.hasCadFile)
        out["cadJsonUrl"] = "/files/" + s.id + "/package.zip";
    else
        out["cadJsonUrl"] = nullptr;
    return out;
}

json ServiceDouble::State::ProjectJson (const Project& p, bool withSubProjects) const
{
    json out = p.seed;
    if (withSubProjects) {
        json subs = json::array ();
        for (const auto& id : p.subProjectIds)
            subs.push_back (SubProjectJson (subProjects.at (id)));
        out["subProjects"] = subs;
    }
    return out;
}

// The projects of the customer asked for (the user's own by default): the main projects alone, or the project
// list with the sub-projects and a total count.
Reply ServiceDouble::State::CustomerProjects (const User& user, const httplib::Request& req, bool withSubProjects)
{
    std::string customer = req.has_param ("CustomerId") ? req.get_param_value ("CustomerId") : user.customerId;
    if (!CanSee (user, customer))
        return {403, ErrorObject (403), {}};
    json data = json::array ();
    for (const auto& p : projects)
        if (p.customerId == customer)
            data.push_back (ProjectJson (p, withSubProjects));
    json body {{"isSuccess", true}, {"data", data}};
    if (withSubProjects)
        body["totalCount"] = data.size ();
    return {200, body, {}};
}

Reply ServiceDouble::State::SubProjectsOf (const User& user, const std::string& projectId)
{
    for (const auto& p : projects) {
        if (p.id != projectId)
            continue;
        if (!CanSee (user, p.customerId))
            return {403, ErrorObject (403), {}};
        json data = json::array ();
        for (const auto& id : p.subProjectIds)
            data.push_back (SubProjectJson (subProjects.at (id)));
        return {200, json {{"isSuccess", true}, {"data", data}}, {}};
    }
    return {404, ErrorObject (404, "No project with this id."), {}};
}

Reply ServiceDouble::State::CadProjects (const User& user)
{
    json data = json::array ();
    for (const auto& p : projects) {
        if (p.customerId != user.customerId)
            continue;
        for (const auto& id : p.subProjectIds) {
            const SubProject& s = subProjects.at (id);
            data.push_back (json {{"id", s.id}, {"name", s.seed.value ("name", std::string ())}});
        }
    }
    return {200, json {{"isSuccess", true}, {"data", data}}, {}};
}

}  // namespace OlvService
