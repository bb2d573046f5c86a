// Walks the layout of a stored record before anything is taken from it. Stored records come with the
// project file, so every count and every read is checked against the bytes the stream still holds;
// the walk reads nothing into the caller's data and allocates nothing.
#ifndef RECORDLAYOUTCHECK_HPP
#define RECORDLAYOUTCHECK_HPP

#include "GSRoot.hpp"

class CDataRecorder;

class RecordLayoutCheck {
public:
    // Encoded sizes of the record items.
    static constexpr UInt64 IntBytes = 4;
    static constexpr UInt64 ShortBytes = 2;
    static constexpr UInt64 BoolBytes = 1;
    static constexpr UInt64 DoubleBytes = 8;
    static constexpr UInt64 GuidBytes = 16;
    static constexpr UInt64 MinTextBytes = 4;  // the count of an empty text

    explicit RecordLayoutCheck (CDataRecorder& recorder);

    // Each step fails (and every later step with it) when the stream does not hold the item.
    bool Int (Int32* value = nullptr);
    bool Short () { return Skip (ShortBytes); }
    bool Bool () { return Skip (BoolBytes); }
    bool Double () { return Skip (DoubleBytes); }
    bool Guid () { return Skip (GuidBytes); }
    bool Text ();              // 32-bit count of UTF-16 units, then the units
    bool CString ();           // 32-bit byte length, then the bytes
    bool Texts (Int32 count);  // count texts
    bool Bools (Int32 count);  // count bools
    // A 32-bit entry count that is not negative and whose entries, each at least minEntryBytes long,
    // fit into the bytes left.
    bool Count (Int32& count, UInt64 minEntryBytes);

    bool IsOk () const { return ok; }
    // Puts the stream back where the walk started.
    void Rewind ();

private:
    bool Skip (UInt64 n);
    UInt64 Left () const { return end - position; }

    CDataRecorder& recorder;
    UInt64 start;
    UInt64 end;
    UInt64 position;
    bool ok;
};

// Passes over an eight-bit string entry by its length, without copying it anywhere.
// The entry must have been checked by a RecordLayoutCheck walk.
bool SkipCStringEntry (CDataRecorder& recorder);

#endif
