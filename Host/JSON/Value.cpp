// JSON value tree of the stand-in host.
#include "JSON/Value.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "JSON/JSONState.hpp"

namespace JSON {

namespace {

// The texts of member keys, one copy of each for the process: a document of a million objects with the same
// dozen keys keeps a dozen key texts. Keys are never freed, so the store stops taking keys at a cap (a
// document of many distinct keys, or long ones, gives each member its own copy instead). Its list and index have
// room for the cap from the start, so a key it takes costs that key's own string and index node, never a list or
// index grown for the keys after it.
class KeyStore {
public:
    static constexpr size_t MaxKeys = HostJSON::KeyStoreCap;
    static constexpr size_t MaxKeyUnits = 128;

    // The stored key equal to the text, stored now if new; nullptr when the store does not take it.
    static const GS::UniString* Find (const GS::uchar_t* units, size_t length)
    {
        if (length > MaxKeyUnits)
            return nullptr;
        // Each thread remembers recent keys, so a repeated key needs neither the lock nor a hash.
        thread_local const GS::UniString* recent[256] = {};
        const size_t slot =
            length == 0 ? 0 : (length * 31u + units[0] * 7u + units[length - 1] + units[length / 2] * 3u) & 255u;
        const std::u16string_view view (units, length);
        const GS::UniString* known = recent[slot];
        if (known != nullptr && std::u16string_view (known->Units ()) == view)
            return known;
        const GS::UniString* stored = Instance ().FindOrAdd (view);
        if (stored != nullptr)
            recent[slot] = stored;
        return stored;
    }

private:
    static KeyStore& Instance ()
    {
        static KeyStore* store = new KeyStore ();  // lives as long as the keys it hands out
        return *store;
    }

    KeyStore ()
    {
        keys.reserve (MaxKeys);
        index.reserve (MaxKeys);
    }

    const GS::UniString* FindOrAdd (std::u16string_view view)
    {
        std::lock_guard<std::mutex> guard (lock);
        auto found = index.find (view);
        if (found != index.end ())
            return found->second;
        if (keys.size () >= MaxKeys)
            return nullptr;
        keys.push_back (std::make_unique<const GS::UniString> (view.data (), static_cast<USize> (view.size ())));
        const GS::UniString* stored = keys.back ().get ();
        index.emplace (std::u16string_view (stored->Units ()), stored);
        return stored;
    }

    std::mutex lock;
    std::vector<std::unique_ptr<const GS::UniString>> keys;  // each key stays where it was made
    // The keys come from the documents parsed: hashed and counted as the host's other hashed tables hash and count.
    std::unordered_map<std::u16string_view, const GS::UniString*, GS::Hasher<std::u16string_view>,
                       GS::KeyEquality<std::u16string_view>>
        index;
};

thread_local UInt64 keyComparisons = 0;

// What this thread's values hold, and the most they have held since the peak was reset.
thread_local Int64 bytesHeld = 0;
thread_local Int64 peakBytesHeld = 0;

std::size_t ItemBytes (std::size_t capacity)
{
    return capacity * sizeof (ValueRef);
}

// The index of a large object is a hash table: its keys are hashed with the keyed hash, so that keys chosen to
// collide cannot make every look-up walk all of them.
std::uint64_t HashOf (const GS::UniString& key)
{
    return GS::KeyedHash (std::u16string_view (key.ToUStr (), key.GetLength ()));
}

}  // namespace

// Open addressing with linear probing: each slot holds a member's position plus one, or 0 when empty. At most
// half the slots are used, so a look-up compares the key with about two members.
class MemberList::KeyIndex {
public:
    explicit KeyIndex (UInt32 slotCount) : mask (slotCount - 1), slots (new UInt32[slotCount]())
    {
        HostJSON::Take (sizeof (KeyIndex));
        HostJSON::Take (slotCount * sizeof (UInt32));
    }
    ~KeyIndex ()
    {
        HostJSON::GiveBack (SlotCount () * sizeof (UInt32));
        HostJSON::GiveBack (sizeof (KeyIndex));
    }
    KeyIndex (const KeyIndex&) = delete;
    KeyIndex& operator= (const KeyIndex&) = delete;

    UInt32 SlotCount () const { return mask + 1; }

    // The slot of the member that same accepts, or the empty slot where a key of that hash goes.
    template <class Same>
    UInt32 Probe (std::uint64_t hash, Same same) const
    {
        UInt32 slot = static_cast<UInt32> (hash) & mask;
        while (slots[slot] != 0) {
            ++keyComparisons;
            if (same (slots[slot] - 1))
                break;
            slot = (slot + 1) & mask;
        }
        return slot;
    }

    UInt32 mask;
    std::unique_ptr<UInt32[]> slots;
};

MemberKey::MemberKey (const GS::UniString& key)
{
    Set (KeyStore::Find (key.ToUStr (), key.GetLength ()), key.ToUStr (), key.GetLength ());
}

MemberKey::MemberKey (const GS::uchar_t* units, USize count)
{
    Set (KeyStore::Find (units, count), units, count);
}

void MemberKey::Set (const GS::UniString* shared, const GS::uchar_t* units, USize count)
{
    if (shared != nullptr) {
        bits = reinterpret_cast<std::uintptr_t> (shared);
        return;
    }
    const GS::UniString* owned = new GS::UniString (units, count);
    HostJSON::Take (sizeof (GS::UniString));
    HostJSON::Take (HostJSON::TextBytes (*owned));
    bits = reinterpret_cast<std::uintptr_t> (owned) | 1u;
}

void MemberKey::Release ()
{
    if (!IsOwned ())
        return;
    HostJSON::GiveBack (HostJSON::TextBytes (*Text ()));
    HostJSON::GiveBack (sizeof (GS::UniString));
    delete Text ();
}

MemberKey& MemberKey::operator= (MemberKey&& other) noexcept
{
    if (this != &other) {
        Release ();
        bits = other.bits;
        other.bits = 0;
    }
    return *this;
}

Value::~Value () = default;

void* Value::operator new (std::size_t size)
{
    void* value = ::operator new (size);
    HostJSON::Take (size);
    return value;
}

void Value::operator delete (void* value, std::size_t size)
{
    HostJSON::GiveBack (size);
    ::operator delete (value);
}

MemberList::~MemberList ()
{
    for (UInt32 i = 0; i < count; ++i)
        data[i].~Member ();
    if (!IsInline ()) {
        delete index;
        HostJSON::GiveBack (capacity * sizeof (Member));
        ::operator delete (data);
    }
}

const MemberList::Member& MemberList::at (size_t position) const
{
    if (position >= count)
        throw std::out_of_range ("JSON::ObjectValue member index out of range");
    return data[position];
}

const MemberList::Member* MemberList::Find (const GS::UniString& key) const
{
    const KeyIndex* keys = Index ();
    if (keys == nullptr) {
        for (const Member& member : *this) {
            ++keyComparisons;
            if (member.first.Get () == key)
                return &member;
        }
        return nullptr;
    }
    const UInt32 slot =
        keys->Probe (HashOf (key), [&] (UInt32 position) { return data[position].first.Get () == key; });
    return keys->slots[slot] == 0 ? nullptr : data + keys->slots[slot] - 1;
}

void MemberList::Put (MemberKey&& key, ValueRef&& value)
{
    KeyIndex* keys = Index ();
    if (keys == nullptr) {
        for (Member& member : *this) {
            ++keyComparisons;
            if (member.first.Equals (key)) {
                member.second = std::move (value);
                return;
            }
        }
        Append (std::move (key), std::move (value));
        if (count == IndexedCount)
            Reindex ();
        return;
    }
    const UInt32 slot =
        keys->Probe (HashOf (key.Get ()), [&] (UInt32 position) { return data[position].first.Equals (key); });
    if (keys->slots[slot] != 0) {
        data[keys->slots[slot] - 1].second = std::move (value);
        return;
    }
    Append (std::move (key), std::move (value));
    if (count * 2 > keys->SlotCount ())
        Reindex ();
    else
        keys->slots[slot] = count;
}

void MemberList::Append (MemberKey&& key, ValueRef&& value)
{
    if (count == capacity) {
        const UInt32 grown = capacity * 2;
        Member* moved = static_cast<Member*> (::operator new (grown * sizeof (Member)));
        HostJSON::Take (grown * sizeof (Member));
        for (UInt32 i = 0; i < count; ++i) {
            new (moved + i) Member (std::move (data[i]));
            data[i].~Member ();
        }
        if (IsInline ()) {
            index = nullptr;  // the inline room now holds the index
        } else {
            HostJSON::GiveBack (capacity * sizeof (Member));
            ::operator delete (data);
        }
        data = moved;
        capacity = grown;
    }
    new (data + count) Member (std::move (key), std::move (value));
    ++count;
}

// Builds the index of all members again, a quarter full: it is built anew when it is half full.
void MemberList::Reindex ()
{
    delete index;
    index = nullptr;
    size_t slotCount = 16;
    while (slotCount < size_t (count) * 4)
        slotCount *= 2;
    index = new KeyIndex (static_cast<UInt32> (slotCount));
    for (UInt32 position = 0; position < count; ++position) {
        // The keys are distinct, so each goes into the first empty slot of its probe.
        const UInt32 slot = index->Probe (HashOf (data[position].first.Get ()), [] (UInt32) { return false; });
        index->slots[slot] = position + 1;
    }
}

void MemberList::erase (Member* position)
{
    for (Member* p = position; p + 1 != end (); ++p)
        *p = std::move (*(p + 1));
    --count;
    data[count].~Member ();
    // The members after it have moved up one place.
    if (Index () != nullptr)
        Reindex ();
}

StringValue::StringValue (const GS::UniString& text) : text (text)
{
    HostJSON::Take (HostJSON::TextBytes (this->text));
}

StringValue::StringValue (GS::UniString&& text) : text (std::move (text))
{
    HostJSON::Take (HostJSON::TextBytes (this->text));
}

StringValue::StringValue (const char* utf8Text)
    : text (utf8Text == nullptr ? GS::UniString () : GS::UniString (utf8Text, CC_UTF8))
{
    HostJSON::Take (HostJSON::TextBytes (text));
}

StringValue::StringValue (const StringValue& other) : Value (other), text (other.text)
{
    HostJSON::Take (HostJSON::TextBytes (text));
}

StringValue& StringValue::operator= (const StringValue& other)
{
    Set (other.text);
    return *this;
}

StringValue::~StringValue ()
{
    HostJSON::GiveBack (HostJSON::TextBytes (text));
}

void StringValue::Set (const GS::UniString& newText)
{
    const std::size_t before = HostJSON::TextBytes (text);
    text = newText;
    HostJSON::Take (HostJSON::TextBytes (text));
    HostJSON::GiveBack (before);
}

double NumberValue::ClampToInt64 (double v)
{
    if (std::isnan (v))
        return 0.0;
    // 2^63 is exactly representable; anything at or above it would overflow the conversion.
    const double limit = 9223372036854775808.0;
    if (v >= limit)
        return 9223372036854774784.0;
    if (v < -limit)
        return -limit;
    return std::trunc (v);
}

Int32 NumberValue::GetInt () const
{
    const Int64 integer = GetInt64 ();
    if (integer > std::numeric_limits<Int32>::max ())
        return std::numeric_limits<Int32>::max ();
    if (integer < std::numeric_limits<Int32>::min ())
        return std::numeric_limits<Int32>::min ();
    return static_cast<Int32> (integer);
}

ArrayValue::ArrayValue (const ArrayValue& other) : Value (other), items (other.items)
{
    HostJSON::Take (ItemBytes (items.capacity ()));
}

ArrayValue& ArrayValue::operator= (const ArrayValue& other)
{
    const std::size_t before = items.capacity ();
    items = other.items;
    HostJSON::Take (ItemBytes (items.capacity ()));
    HostJSON::GiveBack (ItemBytes (before));
    return *this;
}

ArrayValue::~ArrayValue ()
{
    HostJSON::GiveBack (ItemBytes (items.capacity ()));
}

void ArrayValue::Push (ValueRef&& value)
{
    const std::size_t before = items.capacity ();
    items.push_back (std::move (value));
    const std::size_t after = items.capacity ();
    if (after != before) {
        // For a moment both the old room and the new one were held.
        HostJSON::Take (ItemBytes (after));
        HostJSON::GiveBack (ItemBytes (before));
    }
}

void ArrayValue::Add (const ValueRef& value)
{
    Push (value.IsNull () ? ValueRef (GS::NewRef<NullValue> ()) : ValueRef (value));
}
void ArrayValue::Add (int value)
{
    Add (ValueRef (GS::NewRef<NumberValue> (value)));
}
void ArrayValue::Add (Int64 value)
{
    Add (ValueRef (GS::NewRef<NumberValue> (value)));
}
void ArrayValue::Add (double value)
{
    Add (ValueRef (GS::NewRef<NumberValue> (value)));
}
void ArrayValue::Add (bool value)
{
    Add (ValueRef (GS::NewRef<BoolValue> (value)));
}
void ArrayValue::Add (const GS::UniString& value)
{
    Add (ValueRef (GS::NewRef<StringValue> (value)));
}
void ArrayValue::Add (const char* utf8Value)
{
    Add (ValueRef (GS::NewRef<StringValue> (utf8Value)));
}

ValueRef ArrayValue::Get (UIndex index) const
{
    if (index >= items.size ())
        return ValueRef ();
    return items[index];
}

void ObjectValue::Add (MemberKey&& key, ValueRef&& value)
{
    if (value.IsNull ())
        value = GS::NewRef<NullValue> ();
    members.Put (std::move (key), std::move (value));
}

void ObjectValue::Add (const GS::UniString& key, const ValueRef& value)
{
    Add (MemberKey (key), ValueRef (value));
}

void ObjectValue::Add (const GS::UniString& key, int value)
{
    Add (key, ValueRef (GS::NewRef<NumberValue> (value)));
}
void ObjectValue::Add (const GS::UniString& key, Int64 value)
{
    Add (key, ValueRef (GS::NewRef<NumberValue> (value)));
}
void ObjectValue::Add (const GS::UniString& key, double value)
{
    Add (key, ValueRef (GS::NewRef<NumberValue> (value)));
}
void ObjectValue::Add (const GS::UniString& key, bool value)
{
    Add (key, ValueRef (GS::NewRef<BoolValue> (value)));
}
void ObjectValue::Add (const GS::UniString& key, const GS::UniString& value)
{
    Add (key, ValueRef (GS::NewRef<StringValue> (value)));
}
void ObjectValue::Add (const GS::UniString& key, const char* utf8Value)
{
    Add (key, ValueRef (GS::NewRef<StringValue> (utf8Value)));
}
void ObjectValue::AddNull (const GS::UniString& key)
{
    Add (key, ValueRef (GS::NewRef<NullValue> ()));
}

bool ObjectValue::Contains (const GS::UniString& key) const
{
    return members.Find (key) != nullptr;
}

ValueRef ObjectValue::Get (const GS::UniString& key) const
{
    const MemberList::Member* member = members.Find (key);
    return member == nullptr ? ValueRef () : member->second;
}

bool ObjectValue::Remove (const GS::UniString& key)
{
    const MemberList::Member* member = members.Find (key);
    if (member == nullptr)
        return false;
    members.erase (members.begin () + (member - members.begin ()));
    return true;
}

}  // namespace JSON

UInt64 HostJSON::KeyComparisons ()
{
    return JSON::keyComparisons;
}

// As glibc's malloc takes a request on 64 bits: 8 bytes beside it, in steps of 16, 32 at least; nothing for none.
std::size_t HostJSON::Taken (std::size_t bytes)
{
    return bytes == 0 ? 0 : std::max<std::size_t> (32, (bytes + 8 + 15) & ~std::size_t (15));
}

void HostJSON::Take (std::size_t bytes)
{
    JSON::bytesHeld += static_cast<Int64> (Taken (bytes));
    if (JSON::bytesHeld > JSON::peakBytesHeld)
        JSON::peakBytesHeld = JSON::bytesHeld;
}

void HostJSON::GiveBack (std::size_t bytes)
{
    JSON::bytesHeld -= static_cast<Int64> (Taken (bytes));
}

Int64 HostJSON::BytesHeld ()
{
    return JSON::bytesHeld;
}

Int64 HostJSON::PeakBytesHeld ()
{
    return JSON::peakBytesHeld;
}

void HostJSON::ResetPeakBytesHeld ()
{
    JSON::peakBytesHeld = JSON::bytesHeld;
}

std::size_t HostJSON::TextBytes (const GS::UniString& text)
{
    // A string keeps this many units inside itself; a longer one takes its room and a terminating unit.
    static const std::size_t inlineUnits = std::u16string ().capacity ();
    const std::size_t capacity = text.Units ().capacity ();
    return capacity > inlineUnits ? (capacity + 1) * sizeof (char16_t) : 0;
}
