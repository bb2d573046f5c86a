// Headless file dialogs: each one takes the next scripted answer (a path, or cancel) and is logged.
#include "DGFileDialog.hpp"

#include "DG/FileDialogState.hpp"

namespace HostFileDialogs {

// A function-local static, so the one state is built on first use and shared by both dialog kinds
// and the test interface.
State& Get ()
{
    static State state;
    return state;
}

}  // namespace HostFileDialogs

namespace {

bool RunFileDialog (bool save, IO::Location* chosen, const GS::Array<DGFileType>& fileTypes, const IO::Location* start,
                    const GS::UniString& title)
{
    HostFileDialogs::State& st = HostFileDialogs::Get ();
    HostFileDialogs::Record record;
    record.save = save;
    record.title = title.ToUTF8 ();
    for (const DGFileType& type : fileTypes)
        record.types.push_back (
            {type.description.ToUTF8 (), type.extension.ToUTF8 (), static_cast<unsigned int> (type.macType)});
    // A null or empty start location leaves start empty.
    if (start != nullptr && !start->IsEmpty ())
        record.start = start->GetUTF8Path ();
    // Answers are used in queue order, one per dialog; with none queued the answer stays empty and
    // the dialog counts as cancelled.
    if (!st.answers.empty ()) {
        record.answer = st.answers.front ();
        st.answers.pop_front ();
    }
    // Every dialog is logged, including cancelled ones and calls with a null chosen.
    st.log.push_back (record);
    // A queued answer is still consumed when chosen is null, and the call then returns false.
    if (record.answer.empty () || chosen == nullptr)
        return false;
    *chosen = IO::Location (record.answer.c_str ());
    return true;
}

}  // namespace

bool DGGetOpenFile (IO::Location* chosen, const GS::Array<DGFileType>& fileTypes, const IO::Location* start,
                    const GS::UniString& title)
{
    return RunFileDialog (false, chosen, fileTypes, start, title);
}

bool DGGetSaveFile (IO::Location* chosen, const GS::Array<DGFileType>& fileTypes, const IO::Location* start,
                    const GS::UniString& title)
{
    return RunFileDialog (true, chosen, fileTypes, start, title);
}
