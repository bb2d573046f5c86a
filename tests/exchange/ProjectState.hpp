// What a text the add-on refuses must leave as it was: the project data (its mappings included) as the record it
// would save, the record stored in the project, the received values and the model's undo steps.
#ifndef EXCHANGE_TESTS_PROJECTSTATE_HPP
#define EXCHANGE_TESTS_PROJECTSTATE_HPP

#include <string>

#include <gtest/gtest.h>

#include "ACAPinc.h"
#include "CDataStorage.hpp"
#include "GSRoot.hpp"
#include "HostTest/Model.hpp"
#include "OlvanterData.hpp"

namespace ExchangeTest {

// The bytes of a host handle, which is then released.
inline std::string TakeBytes (GSHandle handle)
{
    std::string bytes;
    if (handle != nullptr)
        bytes.assign (*handle, static_cast<size_t> (BMGetHandleSize (handle)));
    BMKillHandle (&handle);
    return bytes;
}

// The project's stored record ("OLVANTERLCADATA"); empty when there is none.
inline std::string StoredRecord ()
{
    API_Guid guid = APINULLGuid;
    if (ACAPI_AddOnObject_GetObjectGuidFromName (OlvanterData::AddOnObjectName, &guid) != NoError ||
        guid == APINULLGuid)
        return std::string ();
    GS::UniString name;
    GSHandle content = nullptr;
    if (ACAPI_AddOnObject_GetObjectContent (guid, &name, &content) != NoError)
        return std::string ();
    return TakeBytes (content);
}

struct ProjectState {
    std::string data;
    std::string stored;
    size_t projectValues = 0;
    size_t resourceValues = 0;
    size_t undoSteps = 0;

    static ProjectState Of (OlvanterData& data)
    {
        ProjectState state;
        GSHandle record = nullptr;
        EXPECT_TRUE (CDataStorage::SaveToHandle (&record, data));
        state.data = TakeBytes (record);
        state.stored = StoredRecord ();
        state.projectValues = data.projectValues.GetSize ();
        state.resourceValues = data.resourceValues.GetSize ();
        state.undoSteps = HostTest::UndoStepCount ();
        return state;
    }
};

// The state after is the state before, byte for byte (the records are not printed: they can be megabytes).
inline void ExpectSame (const ProjectState& before, const ProjectState& after)
{
    EXPECT_TRUE (after.data == before.data)
        << "the project data changed: " << before.data.size () << " bytes before, " << after.data.size () << " after";
    EXPECT_TRUE (after.stored == before.stored) << "the stored record changed: " << before.stored.size ()
                                                << " bytes before, " << after.stored.size () << " after";
    EXPECT_EQ (after.projectValues, before.projectValues);
    EXPECT_EQ (after.resourceValues, before.resourceValues);
    EXPECT_EQ (after.undoSteps, before.undoSteps);
}

// How many failed steps the debug output traces.
inline size_t TracedFailures (const std::string& log)
{
    size_t count = 0;
    for (size_t at = log.find (" failed: "); at != std::string::npos; at = log.find (" failed: ", at + 1))
        ++count;
    return count;
}

}  // namespace ExchangeTest

#endif
