// JSON values held by GS::Ref. Objects keep their members in the order they were added;
// numbers remember whether they were made from an integer or a real.
#ifndef JSON_VALUE_HPP
#define JSON_VALUE_HPP

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "GSRoot.hpp"

namespace JSON {

// Each value carries its own reference count: one allocation per value.
class Value : public GS::Counted {
public:
    enum ValueType { ObjectType, ArrayType, StringType, NumberType, BoolType, NullType };

    virtual ~Value ();
    virtual ValueType GetType () const = 0;

    bool IsObject () const { return GetType () == ObjectType; }
    bool IsArray () const { return GetType () == ArrayType; }
    bool IsString () const { return GetType () == StringType; }
    bool IsNumber () const { return GetType () == NumberType; }
    bool IsBool () const { return GetType () == BoolType; }
    bool IsNull () const { return GetType () == NullType; }

    // Each value's own allocation, counted in what the module's values hold.
    static void* operator new (std::size_t size);
    static void operator delete (void* value, std::size_t size);

protected:
    Value () = default;
    Value (const Value&) = default;
    Value& operator= (const Value&) = default;
};

typedef GS::Ref<Value> ValueRef;

template <class Unit>
class TextParser;

class StringValue : public Value {
public:
    StringValue () = default;
    explicit StringValue (const GS::UniString& text);
    explicit StringValue (GS::UniString&& text);
    explicit StringValue (const char* utf8Text);
    StringValue (const StringValue& other);
    StringValue& operator= (const StringValue& other);
    ~StringValue () override;
    ValueType GetType () const override { return StringType; }
    const GS::UniString& Get () const { return text; }
    void Set (const GS::UniString& newText);

private:
    GS::UniString text;
};

class NumberValue : public Value {
public:
    NumberValue () = default;
    explicit NumberValue (double value) : isInteger (false) { number.real = value; }
    explicit NumberValue (int value) { number.integer = value; }
    explicit NumberValue (Int64 value) { number.integer = value; }
    ValueType GetType () const override { return NumberType; }

    double Get () const { return GetDouble (); }
    double GetDouble () const { return isInteger ? static_cast<double> (number.integer) : number.real; }
    // The integer value; a real is truncated towards zero (and clamped to the range of the type).
    Int64 GetInt64 () const { return isInteger ? number.integer : static_cast<Int64> (ClampToInt64 (number.real)); }
    Int32 GetInt () const;
    // True when the number was made from an integer (or parsed from a text without fraction or exponent).
    bool IsInteger () const { return isInteger; }

private:
    static double ClampToInt64 (double v);
    bool isInteger = true;
    union {
        Int64 integer;
        double real;
    } number {0};
};

class BoolValue : public Value {
public:
    BoolValue () = default;
    explicit BoolValue (bool value) : value (value) {}
    ValueType GetType () const override { return BoolType; }
    bool Get () const { return value; }

private:
    bool value = false;
};

class NullValue : public Value {
public:
    ValueType GetType () const override { return NullType; }
};

class ArrayValue : public Value {
public:
    ArrayValue () = default;
    ArrayValue (const ArrayValue& other);
    ArrayValue& operator= (const ArrayValue& other);
    ~ArrayValue () override;
    ValueType GetType () const override { return ArrayType; }

    void Add (const ValueRef& value);
    template <class T>
    void Add (const GS::Ref<T>& value)
    {
        Add (ValueRef (value));
    }
    void Add (int value);
    void Add (Int64 value);
    void Add (double value);
    void Add (bool value);
    void Add (const GS::UniString& value);
    void Add (const char* utf8Value);

    USize GetSize () const { return static_cast<USize> (items.size ()); }
    // The element at the index; a null Ref when the index is out of range.
    ValueRef Get (UIndex index) const;

private:
    template <class Unit>
    friend class TextParser;
    // Appends the item, counting the growth of the items' room.
    void Push (ValueRef&& value);
    std::vector<ValueRef> items;
};

// A member's key: most keys are shared from the module's key store (one copy of each distinct key text for
// the process); keys beyond the store's cap are owned by the member (marked in the pointer's lowest bit).
class MemberKey {
public:
    explicit MemberKey (const GS::UniString& key);
    MemberKey (const GS::uchar_t* units, USize count);
    MemberKey (MemberKey&& other) noexcept : bits (other.bits) { other.bits = 0; }
    MemberKey& operator= (MemberKey&& other) noexcept;
    MemberKey (const MemberKey&) = delete;
    MemberKey& operator= (const MemberKey&) = delete;
    ~MemberKey () { Release (); }

    const GS::UniString& Get () const { return *Text (); }
    bool Equals (const MemberKey& other) const
    {
        // Two shared keys are equal only when they are the same key.
        return bits == other.bits || ((IsOwned () || other.IsOwned ()) && Get () == other.Get ());
    }

private:
    void Set (const GS::UniString* shared, const GS::uchar_t* units, USize count);
    // Gives back an owned key.
    void Release ();
    bool IsOwned () const { return (bits & 1u) != 0; }
    const GS::UniString* Text () const { return reinterpret_cast<const GS::UniString*> (bits & ~std::uintptr_t (1)); }
    std::uintptr_t bits = 0;
};

// The members of an object in their order. The first two live inside the object, so the typical object of a
// package (an id and a value) is a single allocation. A small object is searched member by member; from
// IndexedCount members on, a hash index of the keys (kept where the first two lived) finds a member in constant
// time, so an object of many keys costs time in proportion to its size.
class MemberList {
public:
    using Member = std::pair<MemberKey, ValueRef>;
    static constexpr UInt32 IndexedCount = 9;

    MemberList () = default;
    MemberList (const MemberList&) = delete;
    MemberList& operator= (const MemberList&) = delete;
    ~MemberList ();

    size_t size () const { return count; }
    bool empty () const { return count == 0; }
    Member* begin () { return data; }
    Member* end () { return data + count; }
    const Member* begin () const { return data; }
    const Member* end () const { return data + count; }
    const Member& at (size_t index) const;
    // The member of the key; nullptr when there is none.
    const Member* Find (const GS::UniString& key) const;
    // Adds a member at the end; a key that is already present keeps its position and takes the new value.
    void Put (MemberKey&& key, ValueRef&& value);
    void erase (Member* position);

private:
    class KeyIndex;
    static constexpr UInt32 InlineCount = 2;
    bool IsInline () const { return data == reinterpret_cast<const Member*> (storage); }
    Member* Inline () { return reinterpret_cast<Member*> (storage); }
    KeyIndex* Index () const { return IsInline () ? nullptr : index; }
    void Append (MemberKey&& key, ValueRef&& value);
    void Reindex ();
    union {
        alignas (Member) unsigned char storage[InlineCount * sizeof (Member)];
        KeyIndex* index;  // once the members have moved out of storage; null until IndexedCount members
    };
    Member* data = Inline ();
    UInt32 count = 0;
    UInt32 capacity = InlineCount;
};

class ObjectValue : public Value {
public:
    ValueType GetType () const override { return ObjectType; }

    // Adds a member; a key that is already present keeps its position and takes the new value.
    void Add (const GS::UniString& key, const ValueRef& value);
    template <class T>
    void Add (const GS::UniString& key, const GS::Ref<T>& value)
    {
        Add (key, ValueRef (value));
    }
    void Add (const GS::UniString& key, int value);
    void Add (const GS::UniString& key, Int64 value);
    void Add (const GS::UniString& key, double value);
    void Add (const GS::UniString& key, bool value);
    void Add (const GS::UniString& key, const GS::UniString& value);
    void Add (const GS::UniString& key, const char* utf8Value);
    // Adds a JSON null member.
    void AddNull (const GS::UniString& key);

    bool Contains (const GS::UniString& key) const;
    // The member's value; a null Ref when the key is absent (a JSON null member gives a NullValue).
    ValueRef Get (const GS::UniString& key) const;
    bool Remove (const GS::UniString& key);

    USize GetSize () const { return static_cast<USize> (members.size ()); }
    const GS::UniString& GetKey (UIndex index) const { return members.at (index).first.Get (); }
    ValueRef GetValue (UIndex index) const { return members.at (index).second; }

private:
    template <class Unit>
    friend class TextParser;
    void Add (MemberKey&& key, ValueRef&& value);
    MemberList members;
};

typedef GS::Ref<ObjectValue> ObjectValueRef;
typedef GS::Ref<ArrayValue> ArrayValueRef;
typedef GS::Ref<StringValue> StringValueRef;
typedef GS::Ref<NumberValue> NumberValueRef;
typedef GS::Ref<BoolValue> BoolValueRef;

}  // namespace JSON

#endif
