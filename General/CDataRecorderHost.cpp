// Host structure records over the record stream.
#include "CDataRecorderHost.hpp"

#include <cstdio>
#include <cstring>

#include "HostOwners.hpp"

namespace {

// The bytes the stream still holds after its position; false when the medium sets no limit.
// A size counter holds no data to read.
bool BytesLeft (CDataRecorder& rec, UInt64* left)
{
    // Size counters only measure what would be written, so they report zero bytes left;
    // IsPlausible then accepts a count only when it is zero.
    switch (rec.GetRecordType ()) {
        case CDataRecorder::SizeCounter:
        case CDataRecorder::SizeCounterText:
            *left = 0;
            return true;
        case CDataRecorder::MemoryBlock:
        case CDataRecorder::MemoryBlockText:
        case CDataRecorder::CFileBinary:
        case CDataRecorder::CFileText:
        case CDataRecorder::HostFileText:
        case CDataRecorder::HostFileBinary:
        case CDataRecorder::HostFileUTF16: {
            const UInt64 total = rec.GetSize ();
            const UInt64 position = rec.GetPosition ();
            *left = total > position ? total - position : 0;
            return true;
        }
    }
    // Record types not listed fall through to here, and IsPlausible then accepts any non-negative
    // count.
    return false;
}

// A count read from a record is believed only when the stream still holds that many items of at least
// minBytes bytes each.
bool IsPlausible (CDataRecorder& rec, Int64 count, UInt64 minBytes)
{
    if (count < 0)
        return false;
    UInt64 left = 0;
    if (!BytesLeft (rec, &left))
        return true;
    // Counts reach this point from Int32 fields and minBytes is small at every call here, so the
    // product stays inside 64 bits. With a count of 10, 16 bytes each and 100 bytes left, 160
    // exceeds 100 and the count is refused.
    return static_cast<UInt64> (count) * minBytes <= left;
}

// Writes a chain of values, stopping at the first failure.
class Writer {
public:
    explicit Writer (CDataRecorder& r) : rec (r) {}
    // The ok flag is sticky. After the first failed write, every later call does nothing, so a
    // whole chain can be written and checked once at its end.
    template <class T>
    Writer& operator() (const T& value)
    {
        if (ok)
            ok = (rec << value);
        return *this;
    }
    Writer& Bytes (const void* data, UInt64 n)
    {
        if (ok && n > 0)
            ok = rec.SaveData (data, static_cast<unsigned long> (n));
        return *this;
    }
    // Public so that helpers taking a Writer can reach the stream itself.
    CDataRecorder& rec;
    bool ok = true;
};

// Reads a chain of values, stopping at the first failure.
class Reader {
public:
    explicit Reader (CDataRecorder& r) : rec (r) {}
    template <class T>
    Reader& operator() (T& value)
    {
        // As in Writer, a failure turns later reads into no-ops, and the target of a skipped read
        // keeps its value.
        if (ok)
            ok = (rec >> value);
        return *this;
    }
    Reader& Bytes (void* data, UInt64 n)
    {
        if (ok && n > 0)
            ok = rec.LoadData (data, static_cast<unsigned long> (n));
        return *this;
    }
    // A 16-bit value into a wider or enumerated field, refused when outside [low, high].
    template <class T>
    Reader& Short (T& field, int low, int high)
    {
        // The field is assigned only after the range check. A stored 5 against the range [0, 3]
        // sets ok to false and leaves the field untouched.
        short v = 0;
        if (ok)
            ok = (rec >> v) && v >= low && v <= high;
        if (ok)
            field = static_cast<T> (v);
        return *this;
    }
    // A count of items of at least minBytes each that the stream must still hold.
    Reader& Count (Int32& count, UInt64 minBytes)
    {
        if (ok)
            ok = (rec >> count) && IsPlausible (rec, count, minBytes);
        return *this;
    }
    Reader& Fail ()
    {
        // Returning *this lets callers write "return r.Fail ().ok" to fail and return false in one
        // expression.
        ok = false;
        return *this;
    }
    // Public so that helpers such as ReadElemHead and ReadObjectPart can ask the stream for the
    // record version set by the caller.
    CDataRecorder& rec;
    bool ok = true;
};

// Attribute indices: 32-bit from version -23 on, 16-bit in older records.
bool ReadVersionedIndex (CDataRecorder& rec, API_AttributeIndex& index)
{
    // Versions count downwards, so "below -22" means -23, -24 and so on. A -23 record reads an
    // Int32, while a -22 record reads a short.
    if (GetRecordVersion (rec) < -22) {
        Int32 v = 0;
        if (!(rec >> v))
            return false;
        index = API_AttributeIndex (v);
        return true;
    }
    short v = 0;
    if (!(rec >> v))
        return false;
    index = API_AttributeIndex (v);
    return true;
}

// Fixed-size text fields: the count and the bytes (units) up to the first zero within the field.
bool WriteField (Writer& w, const char* field, std::size_t capacity)
{
    // strnlen stops at capacity, so a field with no zero in it writes exactly capacity bytes.
    // "abc" in a 256-byte field writes the count 3 and then 3 bytes.
    const Int32 n = static_cast<Int32> (strnlen (field, capacity));
    w (n).Bytes (field, static_cast<UInt64> (n));
    return w.ok;
}

bool WriteField (Writer& w, const GS::uchar_t* field, std::size_t capacity)
{
    Int32 n = 0;
    // The units are counted by hand with the same bound as the char version, and each is then
    // written as an unsigned short.
    while (static_cast<std::size_t> (n) < capacity && field[n] != 0)
        ++n;
    w (n);
    for (Int32 i = 0; i < n && w.ok; ++i)
        w (static_cast<unsigned short> (field[i]));
    return w.ok;
}

// Reads a field written by WriteField; the rest of the field is zeroed. A text longer than the field fails.
bool ReadField (Reader& r, char* field, std::size_t capacity)
{
    Int32 n = 0;
    // Each char takes at least one byte, so the stream must hold n bytes before they are read.
    r.Count (n, 1);
    if (r.ok && static_cast<std::size_t> (n) > capacity)
        r.Fail ();
    if (!r.ok)
        return false;
    // The text lands in a zeroed buffer first, so the caller's field is left as it was when the
    // bytes cannot be read.
    char buffer[API_NoteContentLen] = {};
    // The buffer's size is fixed, so any field larger than it is refused before the copy could
    // overrun the buffer.
    if (capacity > sizeof (buffer))
        return r.Fail ().ok;
    r.Bytes (buffer, static_cast<UInt64> (n));
    if (r.ok)
        std::memcpy (field, buffer, capacity);
    return r.ok;
}

bool ReadField (Reader& r, GS::uchar_t* field, std::size_t capacity)
{
    Int32 n = 0;
    // Each unit takes at least two bytes in the stream, so the plausibility floor is 2 per unit.
    r.Count (n, 2);
    if (r.ok && static_cast<std::size_t> (n) > capacity)
        r.Fail ();
    if (!r.ok)
        return false;
    GS::uchar_t buffer[API_UAddParStrLen] = {};
    // The same guard as in the char version, here against the fixed UTF-16 buffer.
    if (capacity > API_UAddParStrLen)
        return r.Fail ().ok;
    for (Int32 i = 0; i < n && r.ok; ++i) {
        unsigned short unit = 0;
        r (unit);
        buffer[i] = static_cast<GS::uchar_t> (unit);
    }
    // The copy size is in bytes, so the capacity in units is scaled by the unit size.
    if (r.ok)
        std::memcpy (field, buffer, capacity * sizeof (GS::uchar_t));
    return r.ok;
}

// A handle as its byte length (0 for none) and its bytes.
bool WriteHandle (Writer& w, GSConstHandle handle)
{
    // A null handle and an empty handle are both written as length 0, so after reading back both
    // come out as null.
    const GSSize n = handle != nullptr ? BMGetHandleSize (handle) : 0;
    w (static_cast<Int32> (n));
    if (n > 0)
        w.Bytes (*handle, static_cast<UInt64> (n));
    return w.ok;
}

// Reads a handle written by WriteHandle; a length of 0 gives none.
bool ReadHandle (Reader& r, GSHandle* handle)
{
    *handle = nullptr;
    Int32 n = 0;
    r.Count (n, 1);
    // A length of 0 succeeds with a null handle and allocates nothing.
    if (!r.ok || n == 0)
        return r.ok;
    // The handle is cleared at allocation and stays in h until Release hands it to the caller.
    HostOwners::MemHandle h (BMAllocateHandle (n, ALLOCATE_CLEAR, 0));
    if (h.IsEmpty ())
        return r.Fail ().ok;
    r.Bytes (*h.Get (), static_cast<UInt64> (n));
    if (!r.ok)
        return false;
    *handle = h.Release ();
    return true;
}

bool SkipHandle (Reader& r)
{
    // The handle is read into a local owner and dropped on return, only to move the stream past
    // it.
    HostOwners::MemHandle h;
    return ReadHandle (r, h.Out ());
}

// Items of the attribute definition arrays.
bool WriteItem (Writer& w, const API_DashItem& i)
{
    // The WriteItem and ReadItem overloads are chosen by item type inside WriteArray and
    // ReadArray. Each pair must list the same fields in the same order.
    return w (i.dash) (i.gap).ok;
}
bool ReadItem (Reader& r, API_DashItem& i)
{
    return r (i.dash) (i.gap).ok;
}
bool WriteItem (Writer& w, const API_LineItem& i)
{
    return w (i.itemType) (i.begC) (i.endC) (i.radius).ok;
}
bool ReadItem (Reader& r, API_LineItem& i)
{
    return r (i.itemType) (i.begC) (i.endC) (i.radius).ok;
}
bool WriteItem (Writer& w, const API_FillLine& i)
{
    return w (i.lFreq) (i.lDir) (i.lOffsetLine) (i.lOffset) (i.lPartNumb).ok;
}
bool ReadItem (Reader& r, API_FillLine& i)
{
    return r (i.lFreq) (i.lDir) (i.lOffsetLine) (i.lOffset) (i.lPartNumb).ok;
}
bool WriteItem (Writer& w, const double& i)
{
    return w (i).ok;
}
bool ReadItem (Reader& r, double& i)
{
    return r (i).ok;
}
bool WriteItem (Writer& w, const API_Coord& i)
{
    return w (i).ok;
}
bool ReadItem (Reader& r, API_Coord& i)
{
    return r (i).ok;
}
bool WriteItem (Writer& w, const API_CompositeSkin& i)
{
    return w (i.buildingMaterial) (i.thickness) (i.framePen) (i.flags).ok;
}
bool ReadItem (Reader& r, API_CompositeSkin& i)
{
    return r (i.buildingMaterial) (i.thickness) (i.framePen) (i.flags).ok;
}
bool WriteItem (Writer& w, const API_CompositeLine& i)
{
    return w (i.pen) (i.lineType).ok;
}
bool ReadItem (Reader& r, API_CompositeLine& i)
{
    return r (i.pen) (i.lineType).ok;
}

template <class T>
bool WriteArray (Writer& w, const GS::Array<T>& items)
{
    // The count is written before the items, and a failing item ends the loop with ok already
    // false.
    w (static_cast<Int32> (items.GetSize ()));
    for (const T& item : items)
        if (!WriteItem (w, item))
            break;
    return w.ok;
}

// minBytes: the fewest bytes one item takes in the record.
template <class T>
bool ReadArray (Reader& r, GS::Array<T>& items, UInt64 minBytes)
{
    Int32 n = 0;
    r.Count (n, minBytes);
    // Items collect in a local array, so the caller's array changes only when the whole array was
    // read.
    GS::Array<T> read;
    for (Int32 i = 0; i < n && r.ok; ++i) {
        T item {};
        // A failed ReadItem has already cleared r.ok, which ends the loop on the next test.
        if (ReadItem (r, item))
            read.Push (item);
    }
    if (r.ok)
        items = std::move (read);
    return r.ok;
}

// The fewest bytes of a variant (its type) and of a parameter record (no texts, no handles, no value).
constexpr UInt64 MinVariantBytes = 2;
// These sizes add up to 46 bytes, the floor one parameter record must take when a parameter list
// count is checked.
constexpr UInt64 MinParamRecordBytes = 4 + 4 + 4 + 2 + 4 + 4 + 4 + 4 + 2 + 2 + 4 + 4 + 4;

// The enumeration part of a property value, which is not kept: an entry is two values (one GUID and
// one value before version 21).
bool SkipEnumEntry (Reader& r, unsigned char version)
{
    // The values are read into locals and thrown away; only the stream position matters here.
    API_Variant a;
    API_Variant b;
    if (version >= 21)
        return r (a) (b).ok;
    API_Guid guid;
    return r (guid) (b).ok;
}

bool IsTextKind (Int32 type)
{
    // These two kinds hold their value as a UTF-16 field. All other kinds except Undefined and
    // Separator hold a double.
    return type == APIParT_CString || type == APIParT_Title;
}

}  // namespace

// ---- version and attribute types ---------------------------------------------------------------

Int8 GetRecordVersion (CDataRecorder& rec)
{
    // The version lives in the recorder itself. The element and parameter readers set it before
    // their helpers consult it, so the order of those calls matters.
    return rec.GetRecordVersion ();
}

void SetRecordVersion (CDataRecorder& rec, Int8 version)
{
    rec.SetRecordVersion (version);
}

unsigned char SaveACVersion (CDataRecorder& rec, bool negative)
{
    // The byte written is returned whether or not the write succeeded.
    const unsigned char byte = negative ? static_cast<unsigned char> (RecordVersionCurrent)
                                        : static_cast<unsigned char> (-RecordVersionCurrent);
    rec << byte;
    return byte;
}

unsigned char LoadACVersion (CDataRecorder& rec)
{
    unsigned char byte = 0;
    // The result of the read is not checked, so a failed read returns 0.
    rec >> byte;
    return byte;
}

short ConvertToExtendedAttributeType (short type)
{
    // The extended numbering leaves gaps. Traced through the sums, 5 maps to 6, 6 to 8, 8 to 11
    // and 10 to 15, so extended 7, 10, 13 and 14 are never produced.
    return static_cast<short> (type + 1 + (type >= 6 ? 1 : 0) + (type >= 8 ? 1 : 0) + (type >= 10 ? 2 : 0));
}

short ConvertFromExtendedAttributeType (short extendedType)
{
    // This undoes the gaps step by step: extended 15 becomes 13, then 12, then 10. Extended 0
    // gives -1, which the attribute reader refuses.
    short u = static_cast<short> (extendedType - 1 < 6 ? extendedType - 1 : extendedType - 2);
    if (u >= 8)
        u = static_cast<short> (u - 1);
    if (u >= 10)
        u = static_cast<short> (u - 2);
    return u;
}

// ---- geometry and small parts ------------------------------------------------------------------

// Structures of fixed fields: the writer and the reader walk the same field list; the reader fills a
// copy and keeps it only when every field was read.
#define PLAIN_RECORD(Type, FIELDS)                                                                                     \
    bool operator<< (CDataRecorder& rec, const Type& v)                                                                \
    {                                                                                                                  \
        Writer s (rec);                                                                                                \
        s FIELDS;                                                                                                      \
        return s.ok;                                                                                                   \
    }                                                                                                                  \
    bool operator>> (CDataRecorder& rec, Type& target)                                                                 \
    {                                                                                                                  \
        Type v = target;                                                                                               \
        Reader s (rec);                                                                                                \
        s FIELDS;                                                                                                      \
        if (s.ok)                                                                                                      \
            target = v;                                                                                                \
        return s.ok;                                                                                                   \
    }

// Each FIELDS list is both the written order and the read order. The reader names its copy v so
// the same list text refers to the copy, and changing a list changes the record layout on both
// sides.
PLAIN_RECORD (API_Coord, (v.x) (v.y))
PLAIN_RECORD (API_Coord3D, (v.x) (v.y) (v.z))
PLAIN_RECORD (API_RGBColor, (v.f_red) (v.f_green) (v.f_blue))
PLAIN_RECORD (API_Polygon, (v.nCoords) (v.nSubPolys) (v.nArcs))
PLAIN_RECORD (API_StoryVisibility, (v.showOnHome) (v.showAllAbove) (v.showAllBelow) (v.showRelAbove) (v.showRelBelow))
PLAIN_RECORD (API_ExtendedPenType, (v.penIndex) (v.colorOverridePenIndex))
PLAIN_RECORD (API_LinkToSettings, (v.linkedStory) (v.linked))
PLAIN_RECORD (APIOptional<short>, (v.value) (v.hasValue))
PLAIN_RECORD (API_MarkerData, (v.markerType) (v.markerPen) (v.markerSize))
PLAIN_RECORD (API_HatchOrientation, (v.type) (v.reserved) (v.flags) (v.origo) (v.matrix00) (v.matrix01) (v.matrix10) (
                                        v.matrix11) (v.innerRadius))
PLAIN_RECORD (API_ClassificationItem, (v.guid) (v.id) (v.name) (v.description))

#undef PLAIN_RECORD

bool operator<< (CDataRecorder& rec, const API_Tranmat& t)
{
    Writer w (rec);
    // The matrix is stored as its tmx doubles in array order, with no count, so the reader must
    // expect the same number.
    for (double v : t.tmx)
        w (v);
    return w.ok;
}

bool operator>> (CDataRecorder& rec, API_Tranmat& t)
{
    // A copy is filled so a short stream leaves the caller's matrix unchanged.
    API_Tranmat m = t;
    Reader r (rec);
    for (double& v : m.tmx)
        r (v);
    if (r.ok)
        t = m;
    return r.ok;
}

bool operator<< (CDataRecorder& rec, const API_AttributeIndex& i)
{
    // This operator always uses 32 bits; the 16-bit form of older records is handled only by
    // ReadVersionedIndex.
    return rec << static_cast<Int32> (i.ToInt32 ());
}
bool operator>> (CDataRecorder& rec, API_AttributeIndex& i)
{
    Int32 v = 0;
    if (!(rec >> v))
        return false;
    i = API_AttributeIndex (v);
    return true;
}

bool operator<< (CDataRecorder& rec, const APIOptional<API_AttributeIndex>& o)
{
    // The value goes through the 32-bit index operator, while the reader follows the record
    // version; the two agree only for versions below -22.
    return Writer (rec) (o.value) (o.hasValue).ok;
}
bool operator>> (CDataRecorder& rec, APIOptional<API_AttributeIndex>& o)
{
    APIOptional<API_AttributeIndex> t = o;
    Reader r (rec);
    // ok is set directly, so a failed index read also skips the hasValue read that follows.
    r.ok = ReadVersionedIndex (rec, t.value);
    if (r (t.hasValue).ok)
        o = t;
    return r.ok;
}

// ---- variants, notes, dimension bases ----------------------------------------------------------

bool operator<< (CDataRecorder& rec, const API_Variant& v)
{
    Writer w (rec);
    // The tag is always written, and types outside the switch write nothing more, so a variant
    // takes at least 2 bytes, which is MinVariantBytes.
    w (static_cast<short> (v.type));
    switch (v.type) {
        case API_PropertyIntegerValueType:
            w (v.intValue);
            break;
        case API_PropertyRealValueType:
            w (v.doubleValue);
            break;
        case API_PropertyStringValueType:
            w (v.uniStringValue);
            break;
        case API_PropertyBooleanValueType:
            w (v.boolValue);
            break;
        case API_PropertyGuidValueType:
            w (v.guidValue);
            break;
        default:
            break;
    }
    return w.ok;
}

bool operator>> (CDataRecorder& rec, API_Variant& v)
{
    API_Variant t = v;
    short type = 0;
    Reader r (rec);
    r (type);
    if (!r.ok)
        return false;
    // A type this host does not know carries nothing more; it is kept as undefined.
    t.type = type >= 0 && type <= API_PropertyGuidValueType ? static_cast<API_VariantType> (type)
                                                            : API_PropertyUndefinedValueType;
    // The switch tests the mapped type, so an unknown tag reads no payload, matching the writer's
    // default case.
    switch (t.type) {
        case API_PropertyIntegerValueType:
            r (t.intValue);
            break;
        case API_PropertyRealValueType:
            r (t.doubleValue);
            break;
        case API_PropertyStringValueType:
            r (t.uniStringValue);
            break;
        case API_PropertyBooleanValueType:
            r (t.boolValue);
            break;
        case API_PropertyGuidValueType:
            r (t.guidValue);
            break;
        default:
            break;
    }
    if (r.ok)
        v = t;
    return r.ok;
}

bool operator<< (CDataRecorder& rec, const API_NoteType& n)
{
    Writer w (rec);
    w (n.notePen) (n.noteFont) (n.noteStyle) (n.noteSize) (n.noteAngle) (n.pos);
    // The content sits between fixed fields as a counted text, so the reader must take it at
    // exactly this point.
    WriteField (w, n.noteContent, sizeof (n.noteContent));
    w (n.contentType) (n.fixPos) (n.anchorPoint) (n.useBkgFill) (n.transparent) (n.backgroundPen) (n.frameStyle);
    return w.ok;
}

bool operator>> (CDataRecorder& rec, API_NoteType& n)
{
    API_NoteType t = n;
    Reader r (rec);
    r (t.notePen) (t.noteFont) (t.noteStyle) (t.noteSize) (t.noteAngle) (t.pos);
    // ReadField runs only after the fixed fields read correctly, and its failure turns the
    // following chain into no-ops.
    if (r.ok)
        ReadField (r, t.noteContent, sizeof (t.noteContent));
    r (t.contentType) (t.fixPos) (t.anchorPoint) (t.useBkgFill) (t.transparent) (t.backgroundPen) (t.frameStyle);
    if (r.ok)
        n = t;
    return r.ok;
}

bool operator<< (CDataRecorder& rec, const API_DimBase& d)
{
    // The Int32 written second is always 0, and the reader reads it and drops it.
    return Writer (rec) (d.guid) (Int32 (0)) (d.line) (d.fixedPoint) (d.inIndex) (d.nodeType) (d.nodeStatus) (
               d.onFloor) (d.pointIndex) (d.loc) (d.loc3D)
        .ok;
}

bool operator>> (CDataRecorder& rec, API_DimBase& d)
{
    API_DimBase t = d;
    Int32 unused = 0;
    Reader r (rec);
    if (r (t.guid) (unused) (t.line) (t.fixedPoint) (t.inIndex) (t.nodeType) (t.nodeStatus) (t.onFloor) (t.pointIndex) (
            t.loc) (t.loc3D)
            .ok)
        d = t;
    return r.ok;
}

// ---- properties and classifications ------------------------------------------------------------

bool operator<< (CDataRecorder& rec, const API_PropertyGroup& g)
{
    // Every property record begins with its version byte, which the reader uses to choose the
    // older or newer layout.
    return Writer (rec) (PropertyRecordVersion) (static_cast<short> (g.groupType)) (g.guid) (g.name).ok;
}

bool operator>> (CDataRecorder& rec, API_PropertyGroup& g)
{
    API_PropertyGroup t = g;
    unsigned char version = 0;
    Reader r (rec);
    r (version);
    // When the version read fails, version stays 0 and the else branch runs, but the reads that
    // follow do nothing because ok is already false.
    if (version >= 21)
        r.Short (t.groupType, 0, API_PropertyCustomGroupType);
    else
        t.groupType = API_PropertyCustomGroupType;
    if (r (t.guid) (t.name).ok)
        g = t;
    return r.ok;
}

bool operator<< (CDataRecorder& rec, const API_ClassificationSystem& s)
{
    GSTimeRecord date;
    // Only the year, month and day of the edition date are stored, each as a short.
    TIGetTimeRecord (s.editionDate, &date, TI_UTC_TIME);
    return Writer (rec) (s.guid) (s.name) (s.description) (s.source) (s.editionVersion) (
               static_cast<short> (date.year)) (static_cast<short> (date.month)) (static_cast<short> (date.day))
        .ok;
}

bool operator>> (CDataRecorder& rec, API_ClassificationSystem& s)
{
    API_ClassificationSystem t = s;
    short year = 0;
    short month = 0;
    short day = 0;
    Reader r (rec);
    r (t.guid) (t.name) (t.description) (t.source) (t.editionVersion) (year)(month)(day);
    if (r.ok) {
        GSTimeRecord date;
        date.year = static_cast<UInt16> (year);
        date.month = static_cast<UInt16> (month);
        date.day = static_cast<UInt16> (day);
        // Years before 1970 and dates the time library cannot convert are refused, which keeps the
        // record unchanged.
        if (year < 1970 || TIGetGSTime (&date, &t.editionDate, TI_UTC_TIME) != NoError)
            r.Fail ();
    }
    if (r.ok)
        s = t;
    return r.ok;
}

bool operator<< (CDataRecorder& rec, const API_PropertyValue& v)
{
    Writer w (rec);
    // The single value is written as its variant only, followed by the list count and the list
    // items.
    w (PropertyRecordVersion) (static_cast<short> (v.variantStatus)) (v.singleVariant.variant);
    w (static_cast<Int32> (v.listVariant.variants.GetSize ()));
    for (const API_Variant& item : v.listVariant.variants)
        w (item);
    // The enumeration part: an empty entry and no list entries.
    w (API_Variant ()) (API_Variant ()) (Int32 (0));
    return w.ok;
}

bool operator>> (CDataRecorder& rec, API_PropertyValue& v)
{
    // t starts from a default value, not from v, so fields an older record lacks take their
    // defaults.
    API_PropertyValue t;
    unsigned char version = 0;
    Reader r (rec);
    r (version);
    if (version >= 22)
        r.Short (t.variantStatus, 0, API_VariantStatusNormal);
    else
        t.variantStatus = API_VariantStatusNormal;
    r (t.singleVariant.variant);
    Int32 n = 0;
    // Each list variant takes at least its 2-byte tag.
    r.Count (n, MinVariantBytes);
    for (Int32 i = 0; i < n && r.ok; ++i) {
        API_Variant item;
        if (r (item).ok)
            t.listVariant.variants.Push (item);
    }
    // The lone entry is read only while the stream is good, and the enumeration count is then
    // checked at two tags per entry.
    if (r.ok)
        SkipEnumEntry (r, version);
    Int32 enumCount = 0;
    r.Count (enumCount, 2 * MinVariantBytes);
    for (Int32 i = 0; i < enumCount && r.ok; ++i)
        SkipEnumEntry (r, version);
    if (r.ok)
        v = t;
    return r.ok;
}

bool operator<< (CDataRecorder& rec, const API_PropertyDefinition& d)
{
    Writer w (rec);
    // Three enumerated fields are written as shorts, and the reader range-checks each against the
    // last value of its enumeration.
    w (PropertyRecordVersion) (static_cast<short> (d.definitionType)) (d.guid) (d.groupGuid) (d.name) (d.description);
    w (static_cast<short> (d.collectionType)) (static_cast<short> (d.valueType)) (static_cast<short> (d.measureType));
    w (d.defaultValue.basicValue) (d.defaultValue.hasExpression);
    w (static_cast<Int32> (d.defaultValue.propertyExpressions.GetSize ()));
    for (const GS::UniString& text : d.defaultValue.propertyExpressions)
        w (text);
    w (d.canValueBeEditable);
    w (static_cast<Int32> (d.availability.GetSize ()));
    for (const API_Guid& guid : d.availability)
        w (guid);
    w (static_cast<Int32> (d.possibleEnumValues.GetSize ()));
    for (const auto& pair : d.possibleEnumValues)
        w (pair.first) (pair.second);
    return w.ok;
}

bool operator>> (CDataRecorder& rec, API_PropertyDefinition& d)
{
    API_PropertyDefinition t;
    unsigned char version = 0;
    Reader r (rec);
    r (version);
    r.Short (t.definitionType, 0, API_PropertyCustomDefinitionType);
    r (t.guid) (t.groupGuid) (t.name) (t.description);
    r.Short (t.collectionType, 0, API_PropertyMultipleChoiceEnumerationCollectionType);
    r.Short (t.valueType, 0, API_PropertyGuidValueType);
    r.Short (t.measureType, 0, API_PropertyAngleMeasureType);
    // The default value, its expressions and the editable flag exist only from version 22. Older
    // records leave them at the defaults of t.
    if (version >= 22) {
        r (t.defaultValue.basicValue) (t.defaultValue.hasExpression);
        Int32 n = 0;
        r.Count (n, 4);
        for (Int32 i = 0; i < n && r.ok; ++i) {
            GS::UniString text;
            if (r (text).ok)
                t.defaultValue.propertyExpressions.Push (text);
        }
        r (t.canValueBeEditable);
    }
    Int32 guidCount = 0;
    // Each availability GUID takes at least 16 bytes.
    r.Count (guidCount, 16);
    for (Int32 i = 0; i < guidCount && r.ok; ++i) {
        API_Guid guid;
        if (r (guid).ok)
            t.availability.Push (guid);
    }
    Int32 pairCount = 0;
    r.Count (pairCount, 2 * MinVariantBytes);
    for (Int32 i = 0; i < pairCount && r.ok; ++i) {
        GS::Pair<API_Variant, API_Variant> pair;
        if (version >= 21) {
            r (pair.first) (pair.second);
        } else {
            // Older entries: the value's GUID and the value.
            pair.first.type = API_PropertyGuidValueType;
            r (pair.first.guidValue) (pair.second);
        }
        if (r.ok)
            t.possibleEnumValues.Push (pair);
    }
    if (r.ok)
        d = t;
    return r.ok;
}

// ---- elements ----------------------------------------------------------------------------------

namespace {

bool WriteElemHead (Writer& w, const API_Elem_Head& h)
{
    // The first field is one byte, so that a record without version byte starts with it.
    w (static_cast<unsigned char> (h.type.typeID)) (h.type.variationID) (h.guid) (h.hotlinkGuid) (h.groupGuid);
    w (h.floorInd) (h.layer) (h.lockId) (h.userId) (h.modiStamp) (h.drwIndex) (h.hasMemo);
    return w.ok;
}

bool ReadElemHead (Reader& r, API_Elem_Head& h, unsigned char typeByte)
{
    // typeByte has already been read by the caller. An ID beyond the last element type fails
    // before any more of the stream is consumed.
    if (typeByte > API_LastElemType)
        return r.Fail ().ok;
    h.type.typeID = static_cast<API_ElemTypeID> (typeByte);
    r (h.type.variationID) (h.guid) (h.hotlinkGuid) (h.groupGuid);
    // Versions -17 and above hold an extra Int32 after the group GUID. It is read and dropped, and
    // the writer never emits it.
    if (GetRecordVersion (r.rec) >= -17) {
        Int32 obsolete = 0;
        r (obsolete);
    }
    r (h.floorInd);
    if (r.ok)
        r.ok = ReadVersionedIndex (r.rec, h.layer);
    r (h.lockId) (h.userId) (h.modiStamp) (h.drwIndex) (h.hasMemo);
    return r.ok;
}

bool WriteObjectPart (Writer& w, const API_ObjectType& o)
{
    w (o.libInd) (o.owner) (o.pos) (o.level) (o.angle) (o.xRatio) (o.yRatio);
    w (o.reflected) (o.lockDistortion) (o.useObjMaterials) (o.useXYFixSize) (o.isAutoOnStoryVisibility);
    return w.ok;
}

bool ReadObjectPart (Reader& r, API_ObjectType& o)
{
    // Fields the record's version lacks keep their values from the copy, which was taken from the
    // caller's element. A -18 record, for example, reads the owner but neither of the last two
    // flags.
    const Int8 version = GetRecordVersion (r.rec);
    r (o.libInd);
    // The owner came with version 17.
    if (version < -16)
        r (o.owner);
    r (o.pos) (o.level) (o.angle) (o.xRatio) (o.yRatio) (o.reflected) (o.lockDistortion) (o.useObjMaterials);
    if (version < -18)
        r (o.useXYFixSize);
    if (version < -22)
        r (o.isAutoOnStoryVisibility);
    return r.ok;
}

}  // namespace

bool operator<< (CDataRecorder& rec, const API_Element& e)
{
    Writer w (rec);
    // The version byte comes first and is also set on the recorder, so helpers see the current
    // version during the write.
    w (static_cast<unsigned char> (RecordVersionCurrent));
    SetRecordVersion (rec, RecordVersionCurrent);
    WriteElemHead (w, e.header);
    // Dimensions, hatches and morphs carry no parts of their own in this host's element record.
    if (e.header.type.typeID == API_ObjectID)
        WriteObjectPart (w, e.object);
    return w.ok;
}

bool operator>> (CDataRecorder& rec, API_Element& e)
{
    API_Element t = e;
    // The version is reset first so a version left from an earlier record cannot steer this one
    // when no version byte is present.
    SetRecordVersion (rec, RecordVersionNone);
    Reader r (rec);
    unsigned char first = 0;
    r (first);
    // A byte that is negative as Int8 is a version, and the type byte follows it. The bytes 0xE9
    // and 0x05 give version -23 and type 5.
    if (r.ok && static_cast<Int8> (first) < 0) {
        SetRecordVersion (rec, static_cast<Int8> (first));
        r (first);
    }
    if (r.ok)
        ReadElemHead (r, t.header, first);
    // Only object elements carry a part of their own, matching the writer.
    if (r.ok && t.header.type.typeID == API_ObjectID)
        ReadObjectPart (r, t.object);
    if (r.ok)
        e = t;
    return r.ok;
}

// ---- attributes --------------------------------------------------------------------------------

namespace {

// The material's UTF-16 name carries the header's flags after a "*".
GS::UniString MaterialNameWithFlags (const API_Attr_Head& head)
{
    USize n = 0;
    // The length is capped at 256 units, so a name without a terminator is still bounded.
    while (n < 256 && head.uniName[n] != 0)
        ++n;
    GS::UniString name (head.uniName, n);
    // The suffix is added only when at least three units are free within 256. A longer name is
    // stored without it, and its flags are not kept. Flags of 0x1A turn "Brick" into "Brick*1A".
    if (n < 253) {
        char suffix[16];
        std::snprintf (suffix, sizeof (suffix), "*%02X", static_cast<unsigned int> (head.flags));
        name += suffix;
    }
    return name;
}

bool SplitMaterialName (const GS::UniString& stored, API_Attr_Head& head)
{
    GS::UniString name = stored;
    const UIndex star = stored.FindLast (GS::UniChar ('*'));
    // The suffix is taken only after the last "*", only with 1 to 8 characters, and only when they
    // are all hex digits. "Brick*1A" gives flags 26 and the name "Brick", while "Steel*x1" keeps
    // the whole name and leaves the flags unchanged.
    if (star != MaxUIndex && star + 1 < stored.GetLength () && stored.GetLength () - star - 1 <= 8) {
        UInt32 flags = 0;
        bool hex = true;
        for (UIndex i = star + 1; i < stored.GetLength () && hex; ++i) {
            const GS::uchar_t c = stored[i];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : -1;
            hex = digit >= 0;
            flags = flags * 16 + static_cast<UInt32> (digit);
        }
        if (hex) {
            head.flags = flags;
            name = stored.GetPrefix (star);
        }
    }
    // The name plus its terminator must fit 256 units. Otherwise the header is left unchanged.
    if (name.GetLength () >= 256)
        return false;
    std::memset (head.uniName, 0, sizeof (head.uniName));
    for (UIndex i = 0; i < name.GetLength (); ++i)
        head.uniName[i] = name[i];
    return true;
}

}  // namespace

bool operator<< (CDataRecorder& rec, const API_Attribute& a)
{
    const Int32 index = a.header.index.ToInt32 ();
    // The record holds a 16-bit index: an index beyond it would come back as another attribute.
    if (index < -32768 || index > 32767)
        return false;
    Writer w (rec);
    // The record stores the header's char name as a UniString converted with the West European
    // code page, and the reader converts it back the same way.
    const GS::UniString name (std::string (a.header.name, strnlen (a.header.name, sizeof (a.header.name))).c_str (),
                              CC_WestEuropean);
    w (PropertyRecordVersion) (ConvertToExtendedAttributeType (static_cast<short> (a.header.typeID))) (
        static_cast<short> (index));
    w (name) (a.header.guid);
    // Only fills and materials add a body: the fill's pattern bytes, or the material's UTF-16 name
    // with flags and its surface color.
    switch (a.header.typeID) {
        case API_FilltypeID:
            for (UInt8 b : a.filltype.bitPat)
                w (static_cast<unsigned char> (b));
            break;
        case API_MaterialID:
            w (MaterialNameWithFlags (a.header)) (a.material.surfaceRGB);
            break;
        default:
            break;
    }
    return w.ok;
}

bool operator>> (CDataRecorder& rec, API_Attribute& a)
{
    API_Attribute t = a;
    unsigned char version = 0;
    short extended = 0;
    short index = 0;
    GS::UniString name;
    Reader r (rec);
    r (version) (extended) (index)(name)(t.header.guid);
    // The extended type is converted before the range check, so stored values that map below 0 or
    // past the building-material type are refused.
    const short type = ConvertFromExtendedAttributeType (extended);
    if (r.ok && (type < 0 || type > API_BuildingMaterialID))
        r.Fail ();
    if (r.ok) {
        t.header.typeID = static_cast<API_AttrTypeID> (type);
        t.header.index = API_AttributeIndex (index);
        const GS::UniString::CStr text = name.ToCStr (CC_WestEuropean);
        const char* bytes = text.Get ();
        // A name that would not fit with its terminator fails. Otherwise strncpy zero-pads the
        // rest of the field.
        if (std::strlen (bytes) >= sizeof (t.header.name))
            r.Fail ();
        else
            std::strncpy (t.header.name, bytes, sizeof (t.header.name));
    }
    if (r.ok && t.header.typeID == API_FilltypeID) {
        // One byte is read per pattern element, matching the writer's one byte per element.
        for (UInt8& b : t.filltype.bitPat) {
            unsigned char v = 0;
            r (v);
            b = v;
        }
    } else if (r.ok && t.header.typeID == API_MaterialID) {
        GS::UniString stored;
        r (stored) (t.material.surfaceRGB);
        // SplitMaterialName writes the flags and the UTF-16 name into the copy's header, so both
        // are kept only when the whole record reads.
        if (r.ok && !SplitMaterialName (stored, t.header))
            r.Fail ();
    }
    if (r.ok)
        a = t;
    return r.ok;
}

bool operator<< (CDataRecorder& rec, const API_AttributeDef& d)
{
    Writer w (rec);
    // The ten arrays follow the version byte in a fixed order, and the reader must take them in
    // that same order.
    w (PropertyRecordVersion);
    WriteArray (w, d.ltype_dashItems);
    WriteArray (w, d.ltype_lineItems);
    WriteArray (w, d.fill_lineItems);
    WriteArray (w, d.fill_lineLength);
    WriteArray (w, d.sfill_SymbolLines);
    WriteArray (w, d.sfill_SymbolArcs);
    WriteArray (w, d.sfill_SymbolFills);
    WriteArray (w, d.cwall_compItems);
    WriteArray (w, d.cwall_compLItems);
    WriteArray (w, d.layer_statItems);
    return w.ok;
}

bool operator>> (CDataRecorder& rec, API_AttributeDef& d)
{
    // t starts empty, so on failure the caller's definition keeps all its arrays.
    API_AttributeDef t;
    unsigned char version = 0;
    Reader r (rec);
    r (version);
    // The second argument is each item's floor in bytes for the count check. A floor set too high
    // would refuse good records, and one set too low lets larger damaged counts through.
    ReadArray (r, t.ltype_dashItems, 16);
    ReadArray (r, t.ltype_lineItems, 44);
    ReadArray (r, t.fill_lineItems, 44);
    ReadArray (r, t.fill_lineLength, 8);
    ReadArray (r, t.sfill_SymbolLines, 16);
    ReadArray (r, t.sfill_SymbolArcs, 16);
    ReadArray (r, t.sfill_SymbolFills, 16);
    ReadArray (r, t.cwall_compItems, 18);
    ReadArray (r, t.cwall_compLItems, 6);
    ReadArray (r, t.layer_statItems, 8);
    if (r.ok)
        d = std::move (t);
    return r.ok;
}

// ---- GDL parameters ----------------------------------------------------------------------------

bool operator<< (CDataRecorder& rec, const API_AddParType& p)
{
    Writer w (rec);
    w (ParamRecordVersion) (static_cast<Int32> (p.typeID)) (p.index) (p.typeMod);
    WriteField (w, p.name, sizeof (p.name));
    WriteField (w, p.uDescname, API_UAddParDescLen);
    // The short written after flags is always 0, and the reader reads it into a local it never
    // uses.
    w (p.dim1) (p.dim2) (p.flags) (short (0)) (p.filler);
    WriteField (w, p.valueDescription, API_UAddParStrLen);
    if (p.typeMod == API_ParArray) {
        WriteHandle (w, p.arrayDescriptions);
        WriteHandle (w, p.value.array);
    } else {
        // A single value writes an empty description handle here, which the reader passes over
        // with SkipHandle.
        w (Int32 (0));
        if (IsTextKind (p.typeID))
            WriteField (w, p.value.uStr, API_UAddParStrLen);
        else if (p.typeID != APIParT_Undefined && p.typeID != APIParT_Separator)
            w (p.value.real);
    }
    return w.ok;
}

bool operator>> (CDataRecorder& rec, API_AddParType& p)
{
    API_AddParType t = p;
    SetRecordVersion (rec, RecordVersionNone);
    Reader r (rec);
    Int32 first = 0;
    r (first);
    // A negative first Int32 is a version, which must fit Int8. First values of -23 and then 5
    // give version -23 and kind 5.
    if (r.ok && first < 0) {
        if (first < -128)
            return false;
        SetRecordVersion (rec, static_cast<Int8> (first));
        r (first);
    }
    // Kinds beyond the host's are refused rather than carried into a record that cannot name them.
    if (r.ok && (first < 0 || first > 31))
        r.Fail ();
    if (!r.ok)
        return false;
    t.typeID = static_cast<API_AddParID> (first);
    short reserved = 0;
    r (t.index) (t.typeMod);
    // A failing ReadField leaves ok false, so the reads after it do nothing and the check below
    // returns.
    ReadField (r, t.name, sizeof (t.name));
    ReadField (r, t.uDescname, API_UAddParDescLen);
    r (t.dim1) (t.dim2) (t.flags) (reserved)(t.filler);
    ReadField (r, t.valueDescription, API_UAddParStrLen);
    if (!r.ok)
        return false;
    if (t.typeMod == API_ParArray) {
        HostOwners::MemHandle descriptions;
        HostOwners::MemHandle values;
        ReadHandle (r, descriptions.Out ());
        ReadHandle (r, values.Out ());
        // Negative dimensions are refused before they enter the size arithmetic below.
        if (r.ok && (t.dim1 < 0 || t.dim2 < 0))
            r.Fail ();
        if (r.ok) {
            // The dimensions must fit the value: number arrays hold whole doubles, one per cell; text
            // arrays at least a terminator per cell.
            const UInt64 bytes = static_cast<UInt64> (values.Size ());
            // A dim2 of 0 counts as 1, so a one-dimensional array of 3 real values needs 24 bytes.
            // A 3 by 4 real array needs at least 96 bytes, and 100 bytes fails the test for whole
            // doubles.
            const UInt64 cells = static_cast<UInt64> (t.dim1) * static_cast<UInt64> (t.dim2 > 0 ? t.dim2 : 1);
            const UInt64 cellBytes = IsTextKind (t.typeID) ? 2 : 8;
            if ((!IsTextKind (t.typeID) && bytes % 8 != 0) || cells * cellBytes > bytes)
                r.Fail ();
        }
        if (!r.ok)
            return false;
        // Both handles are released only after every check has passed, so on any failure the
        // owners keep them and t holds no handle.
        t.arrayDescriptions = descriptions.Release ();
        t.value.array = values.Release ();
    } else {
        // A single value has no description handle: whatever stands there is passed over.
        SkipHandle (r);
        t.arrayDescriptions = nullptr;
        if (IsTextKind (t.typeID)) {
            ReadField (r, t.value.uStr, API_UAddParStrLen);
        } else if (t.typeID != APIParT_Undefined && t.typeID != APIParT_Separator) {
            r (t.value.real);
        }
        if (!r.ok)
            return false;
    }
    // p is assigned only here, so on any early return the caller's parameter is left as it was.
    p = t;
    return true;
}

bool operator<< (CDataRecorder& rec, API_AddParType** const& params)
{
    // The count is the handle's byte size divided by the record size, and a null handle writes a
    // count of 0.
    const Int32 count = params != nullptr
                            ? static_cast<Int32> (BMGetHandleSize (reinterpret_cast<GSConstHandle> (params)) /
                                                  static_cast<GSSize> (sizeof (API_AddParType)))
                            : 0;
    Writer w (rec);
    w (count);
    for (Int32 i = 0; i < count && w.ok; ++i)
        w ((*params)[i]);
    return w.ok;
}

bool operator>> (CDataRecorder& rec, API_AddParType**& params)
{
    Int32 count = 0;
    // The list is refused when it is empty, above MaxParamListCount, or longer than the stream
    // could hold at 46 bytes per record. In each case params is left unchanged.
    if (!(rec >> count) || count <= 0 || count > MaxParamListCount || !IsPlausible (rec, count, MinParamRecordBytes))
        return false;
    // Records not read yet are zero, so their handles are null when a damaged record stops the list.
    HostOwners::ParamList list (reinterpret_cast<API_AddParType**> (BMAllocateHandle (
        static_cast<GSSize> (count) * static_cast<GSSize> (sizeof (API_AddParType)), ALLOCATE_CLEAR, 0)));
    if (list.IsEmpty ())
        return false;
    for (Int32 i = 0; i < count; ++i)
        if (!(rec >> list[i]))
            return false;
    params = list.Release ();
    return true;
}
