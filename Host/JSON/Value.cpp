// JSON value tree of the stand-in host.
#include "JSON/Value.hpp"

#include <cmath>
#include <deque>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace JSON {

namespace {

// The texts of member keys, one copy of each for the process: a document of a million objects with the same
// dozen keys keeps a dozen key texts. Keys are never freed, so the store stops taking keys at a cap (a
// document of many distinct keys, or long ones, gives each member its own copy instead).
class KeyStore {
public:
    static constexpr size_t MaxKeys = 1 << 16;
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

    const GS::UniString* FindOrAdd (std::u16string_view view)
    {
        std::lock_guard<std::mutex> guard (lock);
        auto found = index.find (view);
        if (found != index.end ())
            return found->second;
        if (keys.size () >= MaxKeys)
            return nullptr;
        keys.emplace_back (view.data (), static_cast<USize> (view.size ()));
        const GS::UniString* stored = &keys.back ();
        index.emplace (std::u16string_view (stored->Units ()), stored);
        return stored;
    }

    std::mutex lock;
    std::deque<GS::UniString> keys;  // a deque never moves what it holds
    std::unordered_map<std::u16string_view, const GS::UniString*> index;
};

}  // namespace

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
    if (shared != nullptr)
        bits = reinterpret_cast<std::uintptr_t> (shared);
    else
        bits = reinterpret_cast<std::uintptr_t> (new GS::UniString (units, count)) | 1u;
}

MemberKey& MemberKey::operator= (MemberKey&& other) noexcept
{
    if (this != &other) {
        if (IsOwned ())
            delete Text ();
        bits = other.bits;
        other.bits = 0;
    }
    return *this;
}

Value::~Value () = default;

MemberList::~MemberList ()
{
    for (UInt32 i = 0; i < count; ++i)
        data[i].~Member ();
    if (data != Inline ())
        ::operator delete (data);
}

const MemberList::Member& MemberList::at (size_t index) const
{
    if (index >= count)
        throw std::out_of_range ("JSON::ObjectValue member index out of range");
    return data[index];
}

void MemberList::emplace_back (MemberKey&& key, ValueRef&& value)
{
    if (count == capacity) {
        const UInt32 grown = capacity * 2;
        Member* moved = static_cast<Member*> (::operator new (grown * sizeof (Member)));
        for (UInt32 i = 0; i < count; ++i) {
            new (moved + i) Member (std::move (data[i]));
            data[i].~Member ();
        }
        if (data != Inline ())
            ::operator delete (data);
        data = moved;
        capacity = grown;
    }
    new (data + count) Member (std::move (key), std::move (value));
    ++count;
}

void MemberList::erase (Member* position)
{
    for (Member* p = position; p + 1 != end (); ++p)
        *p = std::move (*(p + 1));
    --count;
    data[count].~Member ();
}

StringValue::StringValue (const char* utf8Text)
    : text (utf8Text == nullptr ? GS::UniString () : GS::UniString (utf8Text, CC_UTF8))
{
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

void ArrayValue::Add (const ValueRef& value)
{
    items.push_back (value.IsNull () ? ValueRef (GS::NewRef<NullValue> ()) : value);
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
    for (auto& member : members) {
        if (member.first.Equals (key)) {
            member.second = std::move (value);
            return;
        }
    }
    members.emplace_back (std::move (key), std::move (value));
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
    for (const auto& member : members)
        if (member.first.Get () == key)
            return true;
    return false;
}

ValueRef ObjectValue::Get (const GS::UniString& key) const
{
    for (const auto& member : members)
        if (member.first.Get () == key)
            return member.second;
    return ValueRef ();
}

bool ObjectValue::Remove (const GS::UniString& key)
{
    for (auto it = members.begin (); it != members.end (); ++it) {
        if (it->first.Get () == key) {
            members.erase (it);
            return true;
        }
    }
    return false;
}

}  // namespace JSON
