// Layout walk of stored records.
#include "RecordLayoutCheck.hpp"

#include "CDataRecorder.hpp"

// The walk covers the bytes from the recorder's current position up to its size. When that
// position is already past the size, ok starts false and every step fails.
RecordLayoutCheck::RecordLayoutCheck (CDataRecorder& recorder)
    : recorder (recorder), start (recorder.GetPosition ()), end (recorder.GetSize ()), position (start),
      ok (start <= end)
{
}

bool RecordLayoutCheck::Skip (UInt64 n)
{
    // Testing ok first matters: a walk that began past the end would otherwise compute end -
    // position as a huge unsigned value.
    if (!ok || Left () < n)
        return ok = false;
    position += n;
    // The recorder is moved as well, so the next Int reads from just after the skipped bytes.
    recorder.SetPosition (static_cast<unsigned int> (position));
    return true;
}

bool RecordLayoutCheck::Int (Int32* value)
{
    if (!ok || Left () < IntBytes)
        return ok = false;
    int v = 0;
    // The read itself can still fail, and a failed read stops the walk.
    if (!(recorder >> v))
        return ok = false;
    position += IntBytes;
    if (value != nullptr)
        *value = v;
    return true;
}

bool RecordLayoutCheck::Text ()
{
    Int32 count = 0;
    if (!Int (&count))
        return false;
    if (count < 0)
        return ok = false;
    // Each unit is two bytes, so a count of 3 skips 6 bytes. The product is taken in UInt64, so no
    // count up to the Int32 maximum can overflow.
    return Skip (static_cast<UInt64> (count) * 2);
}

bool RecordLayoutCheck::CString ()
{
    Int32 length = 0;
    if (!Int (&length))
        return false;
    if (length < 0)
        return ok = false;
    return Skip (static_cast<UInt64> (length));
}

bool RecordLayoutCheck::Texts (Int32 count)
{
    // The loop stops at the first failing text. A count of zero or less walks nothing and leaves
    // ok as it was.
    for (Int32 i = 0; i < count && ok; ++i)
        Text ();
    return ok;
}

bool RecordLayoutCheck::Bools (Int32 count)
{
    if (count < 0)
        return ok = false;
    return Skip (static_cast<UInt64> (count) * BoolBytes);
}

bool RecordLayoutCheck::Count (Int32& count, UInt64 minEntryBytes)
{
    if (!Int (&count))
        return false;
    // For example, a count of 10 with minEntryBytes 4 needs at least 40 bytes left. A larger
    // claimed count is rejected before any entry is walked.
    if (count < 0 || static_cast<UInt64> (count) * minEntryBytes > Left ())
        return ok = false;
    return true;
}

void RecordLayoutCheck::Rewind ()
{
    // Both the stream position and ok are reset as at construction, so a new walk or a read starts
    // from the same bytes.
    recorder.SetPosition (static_cast<unsigned int> (start));
    position = start;
    ok = start <= end;
}

// It does not compare the length with the bytes left. A failed read or a negative length returns
// false with the stream already past the length field.
bool SkipCStringEntry (CDataRecorder& recorder)
{
    int length = 0;
    if (!(recorder >> length) || length < 0)
        return false;
    recorder.SetPosition (recorder.GetPosition () + static_cast<unsigned int> (length));
    return true;
}
