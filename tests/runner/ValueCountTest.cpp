// The runner's count of model values changed between two saves: values by what the host shows, so a value made
// an element's own with the content it already showed does not count.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "Runner.hpp"

using nlohmann::json;

namespace {

// A saved project: one property definition (default "C"), one library part (parameter "maker", default
// "Oak"), one element of that part without values of its own, and a project-information definition.
json Saved ()
{
    // The parameter cases rely on the element's "libPart" 1 leading to the Chair part: writing
    // "Oak" as the element's own "maker" counts 0 only because that part's default is found.
    return json {
        {"model",
         {{"propertyDefinitions",
           json::array ({{{"guid", "P-CLASS"}, {"default", "C"}}, {{"guid", "P-AREA"}, {"default", 241.5}}})},
          {"libraryParts",
           json::array ({{{"name", "Chair"}, {"params", json::array ({{{"name", "maker"}, {"default", "Oak"}}})}}})},
          {"elements", json::array ({{{"guid", "E1"}, {"id", "W-1"}, {"libPart", 1}}})}}},
        {"addOnObjects", json::object ()}};
}

TEST (ValueCount, CountsValuesWhoseShownContentChanged)
{
    // Each case edits the saved project before, after or both, and gives the count expected
    // between them in either direction.
    struct Case {
        const char* name;
        std::function<void (json& before, json& after)> change;
        long count;
    };
    // Returns a reference, so a case's edits land in the JSON it was handed rather than in a copy.
    auto element = [] (json& file) -> json& { return file["model"]["elements"][0]; };
    const Case cases[] = {
        {"nothing", [] (json&, json&) {}, 0},
        {"property written as its default showed", [&] (json&, json& b) { element (b)["properties"]["P-CLASS"] = "C"; },
         0},
        {"property written with new content", [&] (json&, json& b) { element (b)["properties"]["P-CLASS"] = "A"; }, 1},
        {"own property value changed",
         [&] (json& a, json& b) {
             // Both saves hold their own value, so they are compared with each other: "B" against
             // "A" counts 1, whatever the default "C" is.
             element (a)["properties"]["P-CLASS"] = "B";
             element (b)["properties"]["P-CLASS"] = "A";
         },
         1},
        {"own value given back to an equal default",
         [&] (json& a, json&) { element (a)["properties"]["P-CLASS"] = "C"; }, 0},
        {"own value given back to another default",
         [&] (json& a, json&) { element (a)["properties"]["P-CLASS"] = "B"; }, 1},
        {"number written as the default's number",
         [&] (json&, json& b) { element (b)["properties"]["P-AREA"] = 241.5; }, 0},
        {"parameter written as the part's default", [&] (json&, json& b) { element (b)["params"]["maker"] = "Oak"; },
         0},
        {"parameter written with new content", [&] (json&, json& b) { element (b)["params"]["maker"] = "Birch"; }, 1},
        {"project information default",
         [] (json&, json& b) { b["model"]["propertyDefinitions"][1]["default"] = 5120.5; }, 1},
        {"other member of the element", [&] (json&, json& b) { element (b)["id"] = "W-2"; }, 1},
        {"value without a default anywhere", [&] (json&, json& b) { element (b)["properties"]["P-NONE"] = "x"; }, 1},
        {"element added",
         [] (json&, json& b) {
             // The added element has a guid and an id, and the test expects a count of 2 for it.
             b["model"]["elements"].push_back ({{"guid", "E2"}, {"id", "W-2"}});
         },
         2},
        {"the add-on's record", [] (json&, json& b) { b["addOnObjects"]["x"] = 1; }, 0},
        {"several at once",
         [&] (json&, json& b) {
             // "A" for P-CLASS and "Birch" for maker make the count of 2, while 241.5 for P-AREA
             // repeats its default and adds nothing.
             element (b)["properties"]["P-CLASS"] = "A";
             element (b)["properties"]["P-AREA"] = 241.5;
             element (b)["params"]["maker"] = "Birch";
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        // Fresh copies for every case keep one case's edits out of the next.
        json before = Saved (), after = Saved ();
        c.change (before, after);
        EXPECT_EQ (Runner::CountChangedValues (before.dump (), after.dump ()), c.count);
        // Swapping the two saves must give the same count: a value that was shown one way and is
        // now shown another counts once, whichever save is first.
        EXPECT_EQ (Runner::CountChangedValues (after.dump (), before.dump ()), c.count) << "either way";
    }
    // Text that does not parse as JSON yields -1 instead of a count.
    EXPECT_EQ (Runner::CountChangedValues ("not json", Saved ().dump ()), -1);
}

}  // namespace
