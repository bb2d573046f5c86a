// GS::Ref: reference-counted owner; dereferencing a null Ref throws GS::NullReferenceException.
// Objects derived from GS::Counted keep their count inside themselves (one allocation per object); any other
// type is counted beside the object.
#ifndef GSROOT_REF_HPP
#define GSROOT_REF_HPP

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace GS {

class Exception : public std::runtime_error {
public:
    explicit Exception (const char* what) : std::runtime_error (what) {}
};

class NullReferenceException : public Exception {
public:
    NullReferenceException () : Exception ("null reference") {}
};

// Base of objects that carry their own reference count. The count is not copied with the object.
class Counted {
public:
    virtual ~Counted () = default;

protected:
    Counted () = default;
    // A copied object starts with no owners, and assignment keeps the target's own count, so a
    // count never travels with the object's value.
    Counted (const Counted&) : refCount (0) {}
    Counted& operator= (const Counted&) { return *this; }

private:
    template <class>
    friend class Ref;
    void Acquire () const { refCount.fetch_add (1, std::memory_order_relaxed); }
    // The release that takes the count from 1 to 0 deletes the object; acq_rel orders the other
    // owners' writes before the deletion.
    void Release () const
    {
        if (refCount.fetch_sub (1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    // Starts at 0; Make and Convert raise it when a Ref takes the object.
    mutable std::atomic<std::uint32_t> refCount {0};
};

template <class T>
class Ref {
    // Chooses the holder: a raw pointer whose count lives in the Counted object, or a
    // std::shared_ptr carrying its own count.
    static constexpr bool Intrusive = std::is_base_of<Counted, T>::value;
    using Holder = typename std::conditional<Intrusive, T*, std::shared_ptr<T>>::type;

public:
    Ref () = default;
    Ref (std::nullptr_t) {}
    // Takes ownership of owned; for a Counted type this adds one to the object's count, so a
    // Counted object already held by other Refs shares their count.
    explicit Ref (T* owned) : ptr (Make (owned)) {}
    Ref (const Ref& other) : ptr (other.ptr) { AddRef (); }
    // The source is left null so that its destructor releases nothing.
    Ref (Ref&& other) noexcept : ptr (std::move (other.ptr)) { other.ptr = Holder (); }
    template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    Ref (const Ref<U>& other) : ptr (Convert (other))
    {
    }
    ~Ref () { Drop (); }

    Ref& operator= (const Ref& other)
    {
        // Copy-and-swap: the old object is released when copy is destroyed, after the new one is
        // held, so self-assignment works.
        Ref copy (other);
        Swap (copy);
        return *this;
    }
    Ref& operator= (Ref&& other) noexcept
    {
        Ref moved (std::move (other));
        Swap (moved);
        return *this;
    }

    T* operator->() const
    {
        if (IsNull ())
            throw NullReferenceException ();
        return Get ();
    }
    T& operator* () const
    {
        if (IsNull ())
            throw NullReferenceException ();
        return *Get ();
    }
    T* Get () const
    {
        if constexpr (Intrusive)
            return ptr;
        else
            return ptr.get ();
    }
    bool IsNull () const { return Get () == nullptr; }
    explicit operator bool () const { return !IsNull (); }
    bool operator== (std::nullptr_t) const { return IsNull (); }
    bool operator!= (std::nullptr_t) const { return !IsNull (); }
    // Compares object addresses, not values.
    bool operator== (const Ref& o) const { return Get () == o.Get (); }
    bool operator!= (const Ref& o) const { return Get () != o.Get (); }

private:
    template <class>
    friend class Ref;
    template <class U, class V>
    friend Ref<U> DynamicCast (const Ref<V>& ref);
    template <class U, class... Args>
    friend Ref<U> NewRef (Args&&... args);

    static Holder Make (T* owned)
    {
        if constexpr (Intrusive) {
            if (owned != nullptr)
                owned->Acquire ();
            return owned;
        } else {
            return std::shared_ptr<T> (owned);
        }
    }
    template <class U>
    static Holder Convert (const Ref<U>& other)
    {
        if constexpr (Intrusive) {
            T* p = other.ptr;
            if (p != nullptr)
                p->Acquire ();
            return p;
        } else {
            return other.ptr;
        }
    }
    void AddRef ()
    {
        if constexpr (Intrusive)
            if (ptr != nullptr)
                ptr->Acquire ();
    }
    // A shared_ptr holder releases itself in its own destructor, so only the Counted case needs
    // work here.
    void Drop ()
    {
        if constexpr (Intrusive) {
            if (ptr != nullptr)
                ptr->Release ();
        }
    }
    void Swap (Ref& other) noexcept { std::swap (ptr, other.ptr); }

    Holder ptr {};
};

// Checked cast: a null Ref when the object is not of the asked type.
template <class U, class T>
Ref<U> DynamicCast (const Ref<T>& ref)
{
    Ref<U> result;
    if constexpr (Ref<T>::Intrusive) {
        // The raw pointer is set directly, so AddRef takes the result's own count; a failed cast
        // gives null, which AddRef skips.
        result.ptr = dynamic_cast<U*> (ref.ptr);
        result.AddRef ();
    } else {
        result.ptr = std::dynamic_pointer_cast<U> (ref.ptr);
    }
    return result;
}

template <class T, class... Args>
Ref<T> NewRef (Args&&... args)
{
    if constexpr (std::is_base_of<Counted, T>::value) {
        // Counted types go through the owning constructor, which raises the count from 0 to 1;
        // others use std::make_shared, one allocation for object and count.
        return Ref<T> (new T (std::forward<Args> (args)...));
    } else {
        Ref<T> made;
        made.ptr = std::make_shared<T> (std::forward<Args> (args)...);
        return made;
    }
}

}  // namespace GS

#endif
