// JSON value tree of the stand-in host.
#include "JSON/Value.hpp"

#include <cmath>
#include <limits>

namespace JSON {

Value::~Value () = default;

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
    if (integer > std::numeric_limits<Int32>::max ())
        return std::numeric_limits<Int32>::max ();
    if (integer < std::numeric_limits<Int32>::min ())
        return std::numeric_limits<Int32>::min ();
    return static_cast<Int32> (integer);
}

void ArrayValue::Add (const ValueRef& value) { items.push_back (value.IsNull () ? ValueRef (GS::NewRef<NullValue> ()) : value); }
void ArrayValue::Add (int value) { Add (ValueRef (GS::NewRef<NumberValue> (value))); }
void ArrayValue::Add (Int64 value) { Add (ValueRef (GS::NewRef<NumberValue> (value))); }
void ArrayValue::Add (double value) { Add (ValueRef (GS::NewRef<NumberValue> (value))); }
void ArrayValue::Add (bool value) { Add (ValueRef (GS::NewRef<BoolValue> (value))); }
void ArrayValue::Add (const GS::UniString& value) { Add (ValueRef (GS::NewRef<StringValue> (value))); }
void ArrayValue::Add (const char* utf8Value) { Add (ValueRef (GS::NewRef<StringValue> (utf8Value))); }

ValueRef ArrayValue::Get (UIndex index) const
{
    if (index >= items.size ())
        return ValueRef ();
    return items[index];
}

void ObjectValue::Add (const GS::UniString& key, const ValueRef& value)
{
    ValueRef stored = value.IsNull () ? ValueRef (GS::NewRef<NullValue> ()) : value;
    for (auto& member : members) {
        if (member.first == key) {
            member.second = stored;
            return;
        }
    }
    members.emplace_back (key, stored);
}

void ObjectValue::Add (const GS::UniString& key, int value) { Add (key, ValueRef (GS::NewRef<NumberValue> (value))); }
void ObjectValue::Add (const GS::UniString& key, Int64 value) { Add (key, ValueRef (GS::NewRef<NumberValue> (value))); }
void ObjectValue::Add (const GS::UniString& key, double value) { Add (key, ValueRef (GS::NewRef<NumberValue> (value))); }
void ObjectValue::Add (const GS::UniString& key, bool value) { Add (key, ValueRef (GS::NewRef<BoolValue> (value))); }
void ObjectValue::Add (const GS::UniString& key, const GS::UniString& value) { Add (key, ValueRef (GS::NewRef<StringValue> (value))); }
void ObjectValue::Add (const GS::UniString& key, const char* utf8Value) { Add (key, ValueRef (GS::NewRef<StringValue> (utf8Value))); }
void ObjectValue::AddNull (const GS::UniString& key) { Add (key, ValueRef (GS::NewRef<NullValue> ())); }

bool ObjectValue::Contains (const GS::UniString& key) const
{
    for (const auto& member : members)
        if (member.first == key)
            return true;
    return false;
}

ValueRef ObjectValue::Get (const GS::UniString& key) const
{
    for (const auto& member : members)
        if (member.first == key)
            return member.second;
    return ValueRef ();
}

bool ObjectValue::Remove (const GS::UniString& key)
{
    for (auto it = members.begin (); it != members.end (); ++it) {
        if (it->first == key) {
            members.erase (it);
            return true;
        }
    }
    return false;
}

}  // namespace JSON
