// Typed reading of JSON members: a member is taken only when it is present with the expected type.
// None of these throw; a null object reads as an object without members.
#ifndef JSONREADHELPERS_HPP
#define JSONREADHELPERS_HPP

#include "GSRoot.hpp"
#include "JSON.hpp"

namespace JSONRead {

template <class T>
inline GS::Ref<T> Member (const GS::Ref<JSON::ObjectValue>& object, const char* key)
{
    if (object.IsNull ())
        return GS::Ref<T> ();
    return GS::DynamicCast<T> (object->Get (GS::UniString (key)));
}

inline bool String (const GS::Ref<JSON::ObjectValue>& object, const char* key, GS::UniString& target)
{
    GS::Ref<JSON::StringValue> value = Member<JSON::StringValue> (object, key);
    if (value.IsNull ())
        return false;
    target = value->Get ();
    return true;
}

inline bool Bool (const GS::Ref<JSON::ObjectValue>& object, const char* key, bool& target)
{
    GS::Ref<JSON::BoolValue> value = Member<JSON::BoolValue> (object, key);
    if (value.IsNull ())
        return false;
    target = value->Get ();
    return true;
}

inline bool Double (const GS::Ref<JSON::ObjectValue>& object, const char* key, double& target)
{
    GS::Ref<JSON::NumberValue> value = Member<JSON::NumberValue> (object, key);
    if (value.IsNull ())
        return false;
    target = value->GetDouble ();
    return true;
}

inline bool Int (const GS::Ref<JSON::ObjectValue>& object, const char* key, Int32& target)
{
    GS::Ref<JSON::NumberValue> value = Member<JSON::NumberValue> (object, key);
    if (value.IsNull ())
        return false;
    target = value->GetInt ();
    return true;
}

}  // namespace JSONRead

#endif
