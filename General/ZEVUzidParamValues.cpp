// ZEVUzid: GDL parameter values, parameter lists and the tool defaults kept aside.
#include "ZEVUzid.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "HostOwners.hpp"

namespace ZEVUzid {

// State shared by StoreDefaultElem, RestoreDefaultElem and UpdateParameters2. defElemInitialized
// marks that the mask and records were set up once, and defElemStored that a default is held and
// awaits restore.
bool defElemInitialized = false;
bool defElemStored = false;
// The held tool default. Its type is API_ZombieElemID whenever nothing is held, which both
// StoreDefaultElem and RestoreDefaultElem test.
API_Element defElem;
// Memo handles of the held default. They are disposed on each new store, after a failed read and
// after a restore.
API_ElementMemo defElemMemo;
// All bits are set on first use, so a restore writes back every field of the default.
API_Element defElemMask;

namespace {

// Two numbers closer than this count as equal, both in value comparisons and in
// TransferParameters' change test.
constexpr double ValueTolerance = 1e-5;
// Text units are GS::uchar_t. Byte sizes of text handles are unit counts times this.
constexpr GSSize UnitBytes = static_cast<GSSize> (sizeof (GS::uchar_t));
// The bytes of one full text field, the per-cell upper bound SetParamValToParams allocates for
// text arrays.
constexpr GSSize TextCellBytes = API_UAddParStrLen * UnitBytes;

template <class T>
void Zero (T& record)
{
    std::memset (static_cast<void*> (&record), 0, sizeof (T));
}

bool IsNumberKind (Int32 kind)
{
    // A kind counts as a number when its bit is set in the constant mask. Kinds below 0 or above
    // 15 never count.
    return kind >= 0 && kind < 16 && ((0x2F1E >> kind) & 1) != 0;
}
bool IsTextKind (Int32 kind)
{
    // Titles count as text here, alongside C strings.
    return kind == APIParT_CString || kind == APIParT_Title;
}
bool IsArray (API_AddParType const* par)
{
    return par->typeMod == API_ParArray;
}
bool IsHidden (API_AddParType const* par)
{
    return (par->flags & API_ParFlg_Hidden) != 0;
}
bool SameNumber (double a, double b)
{
    // Example: 1.0 and 1.000001 differ by 1e-6 and count as the same.
    return std::fabs (a - b) < ValueTolerance;
}

int Columns (API_AddParType const* par)
{
    // A record with no columns, meaning dim2 of 0 or less, is treated as having one column.
    return par->dim2 > 0 ? par->dim2 : 1;
}
UInt64 CellCount (API_AddParType const* par)
{
    // Example: dim1 3 with dim2 0 gives 3 cells, and dim1 0 gives none whatever dim2 is.
    return par->dim1 > 0 ? static_cast<UInt64> (par->dim1) * static_cast<UInt64> (Columns (par)) : 0;
}

int RecordCount (API_AddParType** params)
{
    // The record count comes from the handle's byte size. A null list has no records.
    if (params == nullptr)
        return 0;
    return static_cast<int> (BMGetHandleSize (reinterpret_cast<GSConstHandle> (params)) /
                             static_cast<GSSize> (sizeof (API_AddParType)));
}

GSSize HandleSize (GSConstHandle h)
{
    return h != nullptr ? BMGetHandleSize (h) : 0;
}

// The record's name as a terminated string (the field need not be terminated when full).
struct ParamName {
    explicit ParamName (API_AddParType const* par)
    {
        // The name field holds API_NameLen bytes and need not end in a zero, so it is copied into
        // a buffer one byte longer.
        std::memcpy (text, par->name, API_NameLen);
        text[API_NameLen] = '\0';
    }
    char text[API_NameLen + 1];
};

bool SameNameAnyCase (API_AddParType const* a, API_AddParType const* b)
{
    // Both names are passed as terminated strings of unstated length (-1).
    return CHCompareTexts (ParamName (a).text, -1, ParamName (b).text, -1, 1, CC_Default) == 0;
}

// Length of a text field in units, up to its first zero within the field.
USize FieldLength (GS::uchar_t const* field, USize capacity)
{
    // A field with no zero counts as full, capacity units long.
    USize n = 0;
    while (n < capacity && field[n] != 0)
        ++n;
    return n;
}

bool SameTextField (GS::uchar_t const* a, GS::uchar_t const* b)
{
    // Only the units before the first zero are compared, so whatever follows the terminator is
    // ignored.
    const USize n = FieldLength (a, API_UAddParStrLen);
    return n == FieldLength (b, API_UAddParStrLen) && std::memcmp (a, b, n * sizeof (GS::uchar_t)) == 0;
}

// The 0-terminated texts a handle holds, in order; a text cut off by the handle's end counts when not
// empty. At most maxTexts are taken.
std::vector<GS::UniString> HandleTexts (GSConstHandle h, UInt64 maxTexts)
{
    // Example: units a, b, 0, c give "ab" and "c". Units a, b, 0 give only "ab". Two zeros in a
    // row give an empty text.
    std::vector<GS::UniString> texts;
    const GSSize units = HandleSize (h) / UnitBytes;
    if (units == 0)
        return texts;
    const GS::uchar_t* data = reinterpret_cast<const GS::uchar_t*> (*h);
    GSSize start = 0;
    // Reading stops once maxTexts texts are taken, so GetDimText reads only as far as the cell it
    // wants.
    for (GSSize i = 0; i < units && texts.size () < maxTexts; ++i) {
        if (data[i] == 0) {
            texts.emplace_back (data + start, static_cast<USize> (i - start));
            start = i + 1;
        }
    }
    if (start < units && texts.size () < maxTexts)
        texts.emplace_back (data + start, static_cast<USize> (units - start));
    return texts;
}

// The doubles a handle holds (at most maxValues).
std::vector<double> HandleNumbers (GSConstHandle h, UInt64 maxValues)
{
    // Only whole doubles count, so bytes past the last full double are ignored. A null handle
    // gives none.
    const UInt64 held = static_cast<UInt64> (HandleSize (h)) / sizeof (double);
    std::vector<double> values (static_cast<std::size_t> (std::min (held, maxValues)));
    if (!values.empty ())
        std::memcpy (values.data (), *h, values.size () * sizeof (double));
    return values;
}

void KillArrayHandles (API_AddParType* par)
{
    // Both array handles are freed. Callers do this before attaching new handles.
    BMKillHandle (&par->value.array);
    BMKillHandle (&par->arrayDescriptions);
}

GSHandle CopyHandle (GSConstHandle source)
{
    GSHandle copy = nullptr;
    // Gives null for a null source or a failed copy.
    if (source != nullptr && BMHandleToHandle (source, &copy) != NoError)
        copy = nullptr;
    return copy;
}

// Replaces target's array handles by copies of source's (no description when source has none).
void CopyArrayHandles (API_AddParType* target, API_AddParType const* source)
{
    // The target's old handles are freed first. A source without descriptions leaves the target
    // with none.
    KillArrayHandles (target);
    target->value.array = CopyHandle (source->value.array);
    target->arrayDescriptions = CopyHandle (source->arrayDescriptions);
}

void DisposeList (API_AddParType*** params)
{
    // The list is disposed through the host, and only when one is present.
    if (params != nullptr && *params != nullptr)
        ACAPI_DisposeAddParHdl (params);
}

}  // namespace

// ---- values ------------------------------------------------------------------------------------

void GetParamArray (API_AddParType* par, GS::PagedArray<double, 8>& out)
{
    std::vector<double> values;
    // out is resized to the values read, so a null or non-array parameter empties it. At most dim1
    // × columns values are taken.
    if (par != nullptr && IsArray (par))
        values = HandleNumbers (par->value.array, CellCount (par));
    out.SetSize (static_cast<unsigned int> (values.size ()));
    for (std::size_t i = 0; i < values.size (); ++i)
        out[static_cast<unsigned int> (i)] = values[i];
}

void GetParamArray (API_AddParType* par, GS::PagedArray<GS::UniString, 8>& out)
{
    // Text values are appended to out without clearing it. A parameter without cells adds nothing.
    if (par == nullptr || !IsArray (par) || CellCount (par) < 1)
        return;
    for (const GS::UniString& text : HandleTexts (par->value.array, CellCount (par)))
        out.Push (text);
}

bool GetParamArray (char const* name, API_AddParType** params, GS::PagedArray<double, 8>& out)
{
    const int index = GetParamIndex (name, params);
    // A negative index from GetParamIndex means the name is not in the list, and out is left
    // untouched.
    if (index < 0)
        return false;
    GetParamArray (&(*params)[index], out);
    return true;
}

bool GetParamArray (char const* name, API_AddParType** params, GS::PagedArray<GS::UniString, 8>& out)
{
    const int index = GetParamIndex (name, params);
    if (index < 0)
        return false;
    GetParamArray (&(*params)[index], out);
    return true;
}

namespace {

// The columns SetParamArray gives the array of n values; 0 when nothing is to be written (no values,
// or an array without columns).
int NewColumns (API_AddParType const* par, unsigned int n, int dim2)
{
    if (par == nullptr || n == 0)
        return 0;
    // A non-zero dim2 from the caller wins, else the parameter's own is used. A result that is not
    // positive means nothing is written.
    const int columns = dim2 != 0 ? dim2 : par->dim2;
    return columns > 0 ? columns : 0;
}

// Cells left for the columns beyond width.
UInt64 ExtraCells (unsigned int n, int columns, int width)
{
    // Example: n 6, width 2 and 3 columns give 6/2 = 3 rows of 1 extra column, so 3 extra cells.
    // There are no extra cells when width is not positive or columns do not exceed it.
    if (width <= 0 || columns <= width)
        return 0;
    return static_cast<UInt64> (n / static_cast<unsigned int> (width)) * static_cast<UInt64> (columns - width);
}

}  // namespace

void SetParamArray (API_AddParType* par, GS::PagedArray<double, 8>& values, int dim2, int width)
{
    const unsigned int n = values.GetSize ();
    const int columns = NewColumns (par, n, dim2);
    if (columns == 0)
        return;
    // The value handle holds the n values followed by zeroed extra cells. In the example above it
    // has 9 cells, while dim1 becomes 6/3 = 2.
    const UInt64 cells = n + ExtraCells (n, columns, width);
    HostOwners::MemHandle handle (BMAllocateHandle (static_cast<GSSize> (cells * sizeof (double)), ALLOCATE_CLEAR, 0));
    if (handle.IsEmpty ())
        return;
    // rows rounds down: 7 values in 3 columns give 2 rows, though all 7 are written to the handle.
    const Int32 rows = static_cast<Int32> (n / static_cast<unsigned int> (columns));
    HostOwners::MemHandle descriptions (
        BMAllocateHandle (static_cast<GSSize> (rows) * columns * UnitBytes, ALLOCATE_CLEAR, 0));
    // par is left unchanged if either allocation fails, since it is only modified after both
    // succeed.
    if (descriptions.IsEmpty ())
        return;
    double* data = reinterpret_cast<double*> (*handle.Get ());
    for (unsigned int i = 0; i < n; ++i)
        data[i] = values[i];
    // Old array handles are freed only when par already is an array; a single value holds no
    // handles.
    if (IsArray (par))
        KillArrayHandles (par);
    par->typeMod = API_ParArray;
    par->dim2 = columns;
    par->dim1 = rows;
    par->value.array = handle.Release ();
    par->arrayDescriptions = descriptions.Release ();
}

void SetParamArray (API_AddParType* par, GS::PagedArray<GS::UniString, 8>& values, int dim2, int width)
{
    const unsigned int n = values.GetSize ();
    const int columns = NewColumns (par, n, dim2);
    if (columns == 0)
        return;
    // Each text takes its length plus one zero unit, on top of the extra cells. Example: "ab" and
    // "c" with no extra cells take 5 units.
    UInt64 units = ExtraCells (n, columns, width);
    for (unsigned int i = 0; i < n; ++i)
        units += values[i].GetLength () + 1;
    GSHandle handle = BMAllocateHandle (static_cast<GSSize> (units) * UnitBytes, ALLOCATE_CLEAR, 0);
    if (handle == nullptr)
        return;
    // The handle is allocated cleared, so stepping one unit past each text leaves its terminator
    // in place.
    GS::uchar_t* data = reinterpret_cast<GS::uchar_t*> (*handle);
    for (unsigned int i = 0; i < n; ++i) {
        const USize length = values[i].GetLength ();
        std::memcpy (data, values[i].ToUStr (), length * sizeof (GS::uchar_t));
        data += length + 1;
    }
    // For an existing array only the value handle is replaced, and the descriptions handle is
    // kept.
    if (IsArray (par)) {
        BMKillHandle (&par->value.array);
    } else {
        par->arrayDescriptions = nullptr;
    }
    par->typeMod = API_ParArray;
    par->dim2 = columns;
    par->dim1 = static_cast<Int32> (n / static_cast<unsigned int> (columns));
    par->value.array = handle;
}

double GetDimReal (API_AddParType const* par, int row, int column)
{
    if (par == nullptr || !IsArray (par) || row < 0 || column < 0)
        return 0.0;
    // Cells are row-major: row 1, column 2 with 3 columns is cell 5. Reading it needs a handle of
    // at least 48 bytes.
    const UInt64 cell = static_cast<UInt64> (row) * static_cast<UInt64> (Columns (par)) + static_cast<UInt64> (column);
    if ((cell + 1) * sizeof (double) > static_cast<UInt64> (HandleSize (par->value.array)))
        return 0.0;
    double value = 0.0;
    // The double is copied out of the byte offset cell × sizeof (double) in the handle.
    std::memcpy (&value, *par->value.array + cell * sizeof (double), sizeof (double));
    return value;
}

void GetDimText (API_AddParType const* par, int row, int column, unsigned short* text, std::size_t textSize)
{
    if (text == nullptr || textSize == 0)
        return;
    // text is emptied first, so every early exit leaves an empty text.
    text[0] = 0;
    if (par == nullptr || !IsArray (par) || par->value.array == nullptr || row < 0 || column < 0 || row >= par->dim1 ||
        column >= Columns (par))
        return;
    const UInt64 cell = static_cast<UInt64> (row) * static_cast<UInt64> (Columns (par)) + static_cast<UInt64> (column);
    // Only the texts up to and including the wanted cell are read.
    const std::vector<GS::UniString> texts = HandleTexts (par->value.array, cell + 1);
    if (texts.size () <= cell)
        return;
    const GS::UniString& found = texts[static_cast<std::size_t> (cell)];
    // The text is cut to textSize - 1 units so the terminator always fits.
    const std::size_t n = std::min<std::size_t> (found.GetLength (), textSize - 1);
    for (std::size_t i = 0; i < n; ++i)
        text[i] = static_cast<unsigned short> (found[static_cast<UIndex> (i)]);
    text[n] = 0;
}

int GetAutoTextIndex (GS::Array<GS::ArrayFB<GS::UniString, 3>> const& table, GS::UniString const& text, bool first)
{
    // Searches column 0 or column 1 of each row, skipping rows too short for that column. The
    // result is the first matching row, or -1.
    const UIndex column = first ? 0 : 1;
    for (UIndex i = 0; i < table.GetSize (); ++i) {
        const GS::ArrayFB<GS::UniString, 3>& row = table[i];
        if (column < row.GetSize () && row[column] == text)
            return static_cast<int> (i);
    }
    return -1;
}

void SetParamValue (API_AddParType* target, API_AddParType const* source, bool copyFlags)
{
    // Nothing happens unless both parameters exist and their type IDs match.
    if (target == nullptr || source == nullptr || target->typeID != source->typeID)
        return;
    if (copyFlags)
        target->flags = source->flags;
    // A value is copied only between parameters of the same array kind: a single value stored over an
    // array (or the reverse) would lose or misread the array's handles.
    if (!IsArray (source) && !IsArray (target)) {
        if (IsTextKind (source->typeID))
            std::memcpy (target->value.uStr, source->value.uStr, sizeof (target->value.uStr));
        else
            target->value.real = source->value.real;
    } else if (IsArray (source) && IsArray (target) && source->value.array != nullptr) {
        // Only dim1 is taken from source, and the target keeps its own dim2. An array is copied
        // only when source has a value handle.
        target->dim1 = source->dim1;
        CopyArrayHandles (target, source);
    }
    // The description is copied even when the array kinds differ and no value was copied.
    std::memcpy (target->valueDescription, source->valueDescription, sizeof (target->valueDescription));
}

bool IsSameParamValue (API_AddParType const* a, API_AddParType const* b, bool columnsMayDiffer)
{
    // Two nulls count as equal; one null against a record counts as different.
    if (a == nullptr || b == nullptr)
        return a == b;
    if (IsArray (a) != IsArray (b))
        return false;
    // Whether the values are texts or numbers is decided by a's type alone.
    const bool texts = IsTextKind (a->typeID);
    if (!IsArray (a))
        return texts ? SameTextField (a->value.uStr, b->value.uStr) : SameNumber (a->value.real, b->value.real);
    // dim1 must always match. dim2 may differ only when columnsMayDiffer is set.
    if ((a->dim2 != b->dim2 && !columnsMayDiffer) || a->dim1 != b->dim1)
        return false;
    const int columnsA = Columns (a);
    const int columnsB = Columns (b);
    const int columns = std::max (columnsA, columnsB);
    std::vector<double> numbersA, numbersB;
    std::vector<GS::UniString> textsA, textsB;
    if (texts) {
        textsA = HandleTexts (a->value.array, CellCount (a));
        textsB = HandleTexts (b->value.array, CellCount (b));
    } else {
        numbersA = HandleNumbers (a->value.array, CellCount (a));
        numbersB = HandleNumbers (b->value.array, CellCount (b));
    }
    const std::size_t heldA = texts ? textsA.size () : numbersA.size ();
    const std::size_t heldB = texts ? textsB.size () : numbersB.size ();
    std::size_t posA = 0;
    std::size_t posB = 0;
    // Both arrays are walked row by row in step. A column past one array's width advances only the
    // other's position, so only shared columns are compared. Example: a with 2 columns and b with
    // 3 compares a0 with b0 and a1 with b1, then a2 with b3 in row 1.
    for (Int32 row = 0; row < a->dim1; ++row) {
        for (int column = 0; column < columns; ++column) {
            const bool inA = column < columnsA;
            const bool inB = column < columnsB;
            if (inA && inB) {
                // A cell the value handle does not hold only equals another missing cell.
                if ((posA < heldA) != (posB < heldB))
                    return false;
                if (posA < heldA) {
                    const bool same =
                        texts ? textsA[posA] == textsB[posB] : SameNumber (numbersA[posA], numbersB[posB]);
                    if (!same)
                        return false;
                }
            }
            if (inA)
                ++posA;
            if (inB)
                ++posB;
        }
    }
    return true;
}

// ---- lists -------------------------------------------------------------------------------------

void BMAddParHandleToAddParHandle (API_AddParType** source, API_AddParType*** target)
{
    // Makes a deep copy: the list and each record's array handles are duplicated, so source and
    // target can be disposed separately.
    if (target == nullptr)
        return;
    // A null source gives a null target. A failed copy of the list leaves *target unchanged.
    if (source == nullptr) {
        *target = nullptr;
        return;
    }
    GSHandle copy = CopyHandle (reinterpret_cast<GSConstHandle> (source));
    if (copy == nullptr)
        return;
    API_AddParType** list = reinterpret_cast<API_AddParType**> (copy);
    const int count = RecordCount (list);
    for (int i = 0; i < count; ++i) {
        API_AddParType& rec = (*list)[i];
        // Descriptions are copied for every record, but the value handle only for arrays, since a
        // single value lives in the record itself.
        rec.arrayDescriptions = CopyHandle (rec.arrayDescriptions);
        if (IsArray (&rec))
            rec.value.array = CopyHandle (rec.value.array);
    }
    *target = list;
}

bool IsSameAddParams (API_AddParType** a, API_AddParType** b)
{
    // Compares layout only: the count, and for each position the index, type, modifier, dim2 and
    // name, never the values. Two null lists match.
    const int count = RecordCount (a);
    if (count != RecordCount (b))
        return false;
    for (int i = 0; i < count; ++i) {
        API_AddParType const* x = &(*a)[i];
        API_AddParType const* y = &(*b)[i];
        if (x->index != y->index || x->typeID != y->typeID || x->typeMod != y->typeMod || x->dim2 != y->dim2 ||
            !SameNameAnyCase (x, y))
            return false;
    }
    return true;
}

namespace {

// Gives each record to the first name without index that carries it; names holds count terminated names.
void AssignIndexes (std::vector<std::vector<char>> const& names, int* indexes, API_AddParType** params)
{
    // Empty names are never matched and stay -1. unassigned counts the rest, so the scan can stop
    // early.
    int unassigned = 0;
    for (std::size_t j = 0; j < names.size (); ++j) {
        indexes[j] = -1;
        if (names[j][0] != '\0')
            ++unassigned;
    }
    const int count = RecordCount (params);
    // Records are visited in order, and each goes to the first open name that equals it. With a
    // name listed twice, the first matching record fills the first entry and the next one the
    // second.
    for (int i = 0; i < count && unassigned > 0; ++i) {
        const ParamName recordName (&(*params)[i]);
        for (std::size_t j = 0; j < names.size (); ++j) {
            if (names[j][0] != '\0' && indexes[j] == -1 &&
                CHEqualCStrings (names[j].data (), recordName.text, 0, CC_Default)) {
                indexes[j] = i;
                --unassigned;
                break;
            }
        }
    }
}

}  // namespace

void GetParamIndexes (GS::Array<GS::UniString> const& names, GS::Array<int>& indexes, API_AddParType** params)
{
    // The indexes are appended to indexes in the order of names. A name without a record gets -1.
    std::vector<std::vector<char>> cNames;
    for (const GS::UniString& name : names) {
        // Names are converted to CC_Default C strings before they are compared with the record
        // names.
        const GS::UniString::CStr text = name.ToCStr (CC_Default);
        cNames.emplace_back (text.Get (), text.Get () + text.GetLength () + 1);
    }
    std::vector<int> found (cNames.size (), -1);
    AssignIndexes (cNames, found.data (), params);
    for (int index : found)
        indexes.Push (index);
}

void GetParamIndexes (char const (*names)[32], int count, int* indexes, API_AddParType** params)
{
    // Nothing is written for null arrays or a count below 1.
    if (names == nullptr || indexes == nullptr || count < 1)
        return;
    std::vector<std::vector<char>> cNames;
    for (int j = 0; j < count; ++j) {
        // A name may fill all 32 chars, so a terminator is added after them.
        std::vector<char> name (names[j], names[j] + 32);
        name.push_back ('\0');
        cNames.push_back (name);
    }
    AssignIndexes (cNames, indexes, params);
}

bool TransferParameters (API_AddParType** from, API_AddParType** to, bool includeHidden, bool includeArrays)
{
    const int fromCount = RecordCount (from);
    // Returns false when either list is empty.
    if (fromCount == 0 || RecordCount (to) == 0)
        return false;
    std::vector<int> positions;
    std::vector<std::vector<char>> names;
    for (int i = 0; i < fromCount; ++i) {
        const API_AddParType* par = &(*from)[i];
        // Separators and titles are not matched.
        if (par->typeID == APIParT_Separator || par->typeID == APIParT_Title)
            continue;
        const ParamName name (par);
        positions.push_back (i);
        names.emplace_back (name.text, name.text + API_NameLen + 1);
    }
    std::vector<int> indexes (names.size (), -1);
    if (!names.empty ())
        AssignIndexes (names, indexes.data (), to);

    // changed reports only single text or number values that differed. Copied arrays do not set
    // it.
    bool changed = false;
    for (std::size_t k = 0; k < names.size (); ++k) {
        if (indexes[k] < 0)
            continue;
        const API_AddParType* source = &(*from)[positions[k]];
        API_AddParType* target = &(*to)[indexes[k]];
        // Hidden parameters and arrays are skipped unless asked for. Type and modifier must also
        // match.
        if ((IsHidden (source) && !includeHidden) || (IsArray (source) && !includeArrays))
            continue;
        if (source->typeID != target->typeID || source->typeMod != target->typeMod)
            continue;
        if (IsArray (source)) {
            target->dim1 = source->dim1;
            target->dim2 = source->dim2;
            CopyArrayHandles (target, source);
        } else if (source->typeID == APIParT_CString) {
            if (!SameTextField (source->value.uStr, target->value.uStr)) {
                std::memcpy (target->value.uStr, source->value.uStr, sizeof (target->value.uStr));
                changed = true;
            }
        } else if (source->typeID != APIParT_Undefined && source->typeID < APIParT_Separator) {
            if (!SameNumber (source->value.real, target->value.real)) {
                target->value.real = source->value.real;
                changed = true;
            }
        }
    }
    return changed;
}

// Copies source into the first record at or after start that has the same name. Returns that
// record's index, or -1 when there is none, when types differ or when memory fails.
int SetParamValToParams (API_AddParType** target, API_AddParType* source, int start)
{
    const int count = RecordCount (target);
    if (source == nullptr || start < 0 || start >= count)
        return -1;
    int found = -1;
    for (int i = start; i < count && found < 0; ++i)
        if (SameNameAnyCase (&(*target)[i], source))
            found = i;
    if (found < 0)
        return -1;
    API_AddParType* par = &(*target)[found];
    if (par->typeID != source->typeID || par->typeMod != source->typeMod)
        return -1;
    const bool number = IsNumberKind (source->typeID);
    // Kinds that are neither number nor text are found but not copied.
    if (!number && !IsTextKind (source->typeID))
        return found;

    if (!IsArray (source)) {
        if (number)
            par->value.real = source->value.real;
        else
            std::memcpy (par->value.uStr, source->value.uStr, sizeof (par->value.uStr));
        return found;
    }

    // The target keeps its column count and takes source's rows. Only columns both have are
    // copied, and the rest stay zero or empty. Example: source 2×3 into a 2-column target gives 4
    // cells holding source cells 0, 1, 3 and 4.
    const int targetColumns = Columns (par);
    const int sourceColumns = Columns (source);
    const int copied = std::min (targetColumns, sourceColumns);
    const Int32 rows = source->dim1 > 0 ? source->dim1 : 0;
    const UInt64 cells = static_cast<UInt64> (rows) * static_cast<UInt64> (targetColumns);
    if (number) {
        HostOwners::MemHandle values (
            BMAllocateHandle (static_cast<GSSize> (cells * sizeof (double)), ALLOCATE_CLEAR, 0));
        HostOwners::MemHandle descriptions (
            BMAllocateHandle (static_cast<GSSize> (cells) * UnitBytes, ALLOCATE_CLEAR, 0));
        if (values.IsEmpty () || descriptions.IsEmpty ())
            return -1;
        const std::vector<double> from = HandleNumbers (source->value.array, CellCount (source));
        double* to = reinterpret_cast<double*> (*values.Get ());
        for (Int32 row = 0; row < rows; ++row) {
            for (int column = 0; column < copied; ++column) {
                const std::size_t at = static_cast<std::size_t> (row) * sourceColumns + column;
                // Reading stops at the end of the source handle, leaving later cells zero.
                if (at >= from.size ())
                    break;
                to[static_cast<std::size_t> (row) * targetColumns + column] = from[at];
            }
        }
        // dim2 is kept. The descriptions become a cleared handle of one unit per cell.
        KillArrayHandles (par);
        par->dim1 = rows;
        par->value.array = values.Release ();
        par->arrayDescriptions = descriptions.Release ();
        return found;
    }

    // Allocated for the worst case of full-length cells, and shrunk after writing.
    GSHandle values = BMAllocateHandle (static_cast<GSSize> (cells) * TextCellBytes, ALLOCATE_CLEAR, 0);
    if (values == nullptr)
        return -1;
    const std::vector<GS::UniString> from = HandleTexts (source->value.array, CellCount (source));
    GS::uchar_t* to = reinterpret_cast<GS::uchar_t*> (*values);
    GSSize written = 0;
    for (Int32 row = 0; row < rows; ++row) {
        for (int column = 0; column < targetColumns; ++column) {
            const std::size_t at = static_cast<std::size_t> (row) * sourceColumns + column;
            if (column < copied && at < from.size ()) {
                // A cell holds at most a full text field.
                const USize length = std::min<USize> (from[at].GetLength (), API_UAddParStrLen - 1);
                std::memcpy (to + written, from[at].ToUStr (), length * sizeof (GS::uchar_t));
                written += length;
            }
            // Every cell ends with a zero, so a cell with nothing copied is an empty text.
            to[written++] = 0;
        }
    }
    // If shrinking fails the larger handle is kept, with its tail still zeros.
    GSHandle shrunk = BMReallocHandle (values, written * UnitBytes, 0, 0);
    if (shrunk != nullptr)
        values = shrunk;
    // For text arrays only the value handle is replaced, and arrayDescriptions is kept.
    BMKillHandle (&par->value.array);
    par->dim1 = rows;
    par->value.array = values;
    return found;
}

// Copies descriptive names by position from the library part's current list. When that list cannot
// be read, target stays unchanged.
void FillDescription (int libInd, API_AddParType** target)
{
    double a = 0.0;
    double b = 0.0;
    Int32 count = 0;
    HostOwners::ParamList current;
    if (ACAPI_LibraryPart_GetParams (libInd, &a, &b, &count, current.Out ()) == NoError) {
        // Never more records than the target holds.
        const int n = std::min (RecordCount (current.Get ()), RecordCount (target));
        for (int i = 0; i < n; ++i)
            std::memcpy ((*target)[i].uDescname, current[i].uDescname, sizeof ((*target)[i].uDescname));
    }
}

void FixArrayDescriptions (API_AddParType*** params)
{
    if (params == nullptr)
        return;
    const int count = RecordCount (*params);
    for (int i = 0; i < count; ++i) {
        API_AddParType* par = &(**params)[i];
        // Numeric arrays are expected to hold one terminated description per cell. A descriptions
        // handle with any other count of zeros is replaced by a cleared one of cells units, that
        // is, cells empty descriptions. If that allocation fails the old handle is kept.
        if (!IsArray (par) || !IsNumberKind (par->typeID) || par->arrayDescriptions == nullptr)
            continue;
        const GSSize units = HandleSize (par->arrayDescriptions) / UnitBytes;
        const GS::uchar_t* data = reinterpret_cast<const GS::uchar_t*> (*par->arrayDescriptions);
        UInt64 terminators = 0;
        for (GSSize u = 0; u < units; ++u)
            if (data[u] == 0)
                ++terminators;
        const UInt64 cells = CellCount (par);
        if (terminators == cells)
            continue;
        GSHandle cleared = BMAllocateHandle (static_cast<GSSize> (cells) * UnitBytes, ALLOCATE_CLEAR, 0);
        if (cleared == nullptr)
            continue;
        BMKillHandle (&par->arrayDescriptions);
        par->arrayDescriptions = cleared;
    }
}

void UpdateParamsToActualLibrary (int libInd, API_AddParType*** params, bool skipArrays)
{
    // Brings a stored parameter list in line with the library part's current list.
    if (params == nullptr)
        return;
    double a = 0.0;
    double b = 0.0;
    Int32 count = 0;
    HostOwners::ParamList current;
    if (ACAPI_LibraryPart_GetParams (libInd, &a, &b, &count, current.Out ()) != NoError)
        return;
    // With the same layout only the descriptive names are refreshed, each cut to
    // API_UAddParDescLen - 1 units and terminated.
    if (IsSameAddParams (current.Get (), *params)) {
        const int n = current.RecordCount ();
        for (int i = 0; i < n; ++i) {
            API_AddParType& rec = (**params)[i];
            const USize length = FieldLength (current[i].uDescname, API_UAddParDescLen - 1);
            std::memcpy (rec.uDescname, current[i].uDescname, length * sizeof (GS::uchar_t));
            rec.uDescname[length] = 0;
        }
        return;
    }
    const int oldCount = RecordCount (*params);
    int position = 0;
    // Otherwise old values are carried over by name into the library's list. position advances
    // only when the match lands exactly on it, so later searches start from the last in-order
    // match.
    for (int i = 0; i < oldCount; ++i) {
        API_AddParType* old = &(**params)[i];
        if (skipArrays && IsArray (old))
            continue;
        if (SetParamValToParams (current.Get (), old, position) == position)
            ++position;
    }
    // The old list is disposed and replaced by the library's list, which now holds the carried
    // values.
    DisposeList (params);
    *params = current.Release ();
}

bool UpdateParameters2 (int libInd, API_ElemTypeID /*type*/, API_AddParType*** params, char const* name,
                        double* realValue, unsigned short* textValue)
{
    if (params == nullptr)
        return false;
    // The list is first synced with the library. Then the object default is set to this part with
    // the list and a parameter session is opened on it. The named scalar value is changed and the
    // evaluated list read back into *params. Finally the previous default is restored. The result
    // is whether the session opened.
    UpdateParamsToActualLibrary (libInd, params, false);

    // The default is stored and restored here only when none is already held, so a held default
    // awaiting restore is not overwritten.
    const bool keptHere = !defElemStored;
    if (keptHere)
        StoreDefaultElem (API_ObjectID);

    // The object tool's default becomes an object of this part carrying the list.
    API_Element object;
    Zero (object);
    object.header.type = API_ElemType (API_ObjectID);
    object.header.layer = API_AttributeIndex (1);
    object.object.libInd = libInd;
    object.object.useObjMaterials = true;
    const int count = RecordCount (*params);
    // The first two records supply the ratios when they are single values; otherwise 1.0 is used.
    object.object.xRatio = count > 0 && !IsArray (&(**params)[0]) ? (**params)[0].value.real : 1.0;
    object.object.yRatio = count > 1 && !IsArray (&(**params)[1]) ? (**params)[1].value.real : 1.0;
    API_ElementMemo memo;
    Zero (memo);
    memo.params = *params;
    API_Element mask;
    // All mask bits are set so every field of object and memo is applied.
    std::memset (static_cast<void*> (&mask), 0xFF, sizeof (mask));
    ACAPI_Element_ChangeDefaults (&object, &memo, &mask);

    API_ParamOwnerType owner;
    Zero (owner);
    owner.type = API_ElemType (API_ObjectID);
    owner.libInd = 0;
    HostOwners::ParamSession session (owner);
    const bool opened = session.IsOpen ();
    if (opened) {
        // Only single, existing parameters are changed. Arrays and unknown names go straight to
        // reading back the list.
        const int index = name != nullptr ? GetParamIndex (name, *params) : -1;
        if (index >= 0 && !IsArray (&(**params)[index])) {
            const API_AddParType& par = (**params)[index];
            API_ChangeParamType change;
            Zero (change);
            change.index = index;
            std::memcpy (change.name, par.name, API_NameLen);
            // A terminated copy of the record's own text, one unit longer than the field.
            GS::uchar_t ownText[API_UAddParStrLen + 1] = {};
            bool changeIt = true;
            if (IsNumberKind (par.typeID)) {
                // Without a given value the current one is sent again, so the change step still
                // runs.
                change.realValue = realValue != nullptr ? *realValue : par.value.real;
            } else if (par.typeID == APIParT_CString) {
                if (textValue != nullptr) {
                    change.uStrValue = reinterpret_cast<GS::uchar_t*> (textValue);
                } else {
                    std::memcpy (ownText, par.value.uStr, sizeof (par.value.uStr));
                    change.uStrValue = ownText;
                }
            } else {
                changeIt = false;
            }
            if (changeIt)
                ACAPI_LibraryPart_ChangeAParameter (&change);
        }
        API_GetParamsType actual;
        Zero (actual);
        // *params is replaced only when the read succeeds. Otherwise the synced list stays.
        if (ACAPI_LibraryPart_GetActParameters (&actual) == NoError && actual.params != nullptr) {
            DisposeList (params);
            *params = actual.params;
        }
        session.Close ();
    }

    if (keptHere)
        RestoreDefaultElem ();
    return opened;
}

// ---- tool defaults -----------------------------------------------------------------------------

int StoreDefaultElem (API_ElemTypeID type)
{
    // On first use the mask is set to all ones and the records are cleared.
    if (!defElemInitialized) {
        std::memset (static_cast<void*> (&defElemMask), 0xFF, sizeof (defElemMask));
        Zero (defElem);
        Zero (defElemMemo);
        defElemInitialized = true;
    }
    // Memo handles of an earlier held default are disposed before a new one is read.
    if (defElem.header.type.typeID != API_ZombieElemID)
        ACAPI_DisposeElemMemoHdls (&defElemMemo);
    Zero (defElemMemo);
    defElem.header.type = API_ElemType (type);
    const GSErrCode err = ACAPI_Element_GetDefaults (&defElem, &defElemMemo);
    if (err != NoError) {
        // Nothing is held: a later restore must not write a half-read default back.
        ACAPI_DisposeElemMemoHdls (&defElemMemo);
        Zero (defElemMemo);
        defElem.header.type = API_ElemType (API_ZombieElemID);
        defElemStored = false;
        return err;
    }
    defElemStored = true;
    return err;
}

void RestoreDefaultElem ()
{
    // Nothing is written back when nothing is held.
    if (!defElemInitialized || defElem.header.type.typeID == API_ZombieElemID)
        return;
    // Writes the held default back with the all-ones mask, then frees its memo and marks nothing
    // held.
    ACAPI_Element_ChangeDefaults (&defElem, &defElemMemo, &defElemMask);
    ACAPI_DisposeElemMemoHdls (&defElemMemo);
    Zero (defElemMemo);
    defElem.header.type = API_ElemType (API_ZombieElemID);
    defElemStored = false;
}

int GetDefaultElement (API_Element* elem, API_ElementMemo* memo)
{
    // A null element gives APIERR_BADPARS without calling the host.
    if (elem == nullptr)
        return APIERR_BADPARS;
    const GSErrCode err = ACAPI_Element_GetDefaults (elem, memo);
    // An object default is reset to unscaled, unrotated and unmirrored placement that uses the
    // object's own materials.
    if (err == NoError && elem->header.type.typeID == API_ObjectID) {
        elem->object.xRatio = 1.0;
        elem->object.yRatio = 1.0;
        elem->object.angle = 0.0;
        elem->object.reflected = false;
        elem->object.lockDistortion = false;
        elem->object.useXYFixSize = false;
        elem->object.useObjMaterials = true;
    }
    return err;
}

}  // namespace ZEVUzid
