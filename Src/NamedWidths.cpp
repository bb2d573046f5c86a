// Column widths by name.
#include "NamedWidths.hpp"

#include "CDataStorage.hpp"
#include "RecordLayoutCheck.hpp"

bool NamedWidths::Save (CDataRecorder& recorder)
{
    recorder << static_cast<int> (widths.GetSize ());
    for (const auto& entry : widths) {
        recorder << entry.first;
        recorder << entry.second;
    }
    return true;
}

bool NamedWidths::Load (CDataRecorder& recorder)
{
    // First pass: the whole layout must be there before the table changes. Every entry takes bytes,
    // so an implausible count fails as soon as the record runs out.
    RecordLayoutCheck check (recorder);
    Int32 count = 0;
    check.Int (&count);
    for (Int32 i = 0; i < count && check.IsOk (); ++i) {
        check.Text ();
        check.Short ();
    }
    if (!check.IsOk ())
        return false;
    check.Rewind ();

    int stored = 0;
    recorder >> stored;
    for (int i = 0; i < stored; ++i) {
        GS::UniString name;
        short width = 0;
        recorder >> name;
        recorder >> width;
        widths.Put (name, width);
    }
    return true;
}

void NamedWidths::AddNamedWidth (const GS::UniString& name, short width)
{
    widths.Put (name, width);
}

bool NamedWidths::GetNamedWidth (const GS::UniString& name, short& width) const
{
    return widths.Get (name, &width);
}

bool NamedWidths::SaveToAddOnObject (const GS::UniString& objectName)
{
    return CDataStorage::SaveToAddOnObject (objectName, *this, static_cast<CDataStorage::AddOnObjectType> (3));
}

bool NamedWidths::LoadFromAddOnObject (const GS::UniString& objectName)
{
    widths.Clear ();
    return CDataStorage::LoadFromAddOnObject (objectName, *this, static_cast<CDataStorage::AddOnObjectType> (3));
}
