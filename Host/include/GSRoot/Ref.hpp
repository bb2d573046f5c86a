// GS::Ref: reference-counted owner; dereferencing a null Ref throws GS::NullReferenceException.
#ifndef GSROOT_REF_HPP
#define GSROOT_REF_HPP

#include <memory>
#include <stdexcept>

namespace GS {

class Exception : public std::runtime_error {
public:
    explicit Exception (const char* what) : std::runtime_error (what) {}
};

class NullReferenceException : public Exception {
public:
    NullReferenceException () : Exception ("null reference") {}
};

template <class T>
class Ref {
public:
    Ref () = default;
    Ref (std::nullptr_t) {}
    explicit Ref (T* owned) : ptr (owned) {}
    Ref (std::shared_ptr<T> p) : ptr (std::move (p)) {}
    template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    Ref (const Ref<U>& other) : ptr (other.Shared ()) {}

    T* operator-> () const { if (!ptr) throw NullReferenceException (); return ptr.get (); }
    T& operator* () const { if (!ptr) throw NullReferenceException (); return *ptr; }
    T* Get () const { return ptr.get (); }
    bool IsNull () const { return ptr == nullptr; }
    explicit operator bool () const { return ptr != nullptr; }
    bool operator== (std::nullptr_t) const { return ptr == nullptr; }
    bool operator!= (std::nullptr_t) const { return ptr != nullptr; }
    bool operator== (const Ref& o) const { return ptr == o.ptr; }
    bool operator!= (const Ref& o) const { return ptr != o.ptr; }
    const std::shared_ptr<T>& Shared () const { return ptr; }

private:
    std::shared_ptr<T> ptr;
};

// Checked cast: a null Ref when the object is not of the asked type.
template <class U, class T>
Ref<U> DynamicCast (const Ref<T>& ref) { return Ref<U> (std::dynamic_pointer_cast<U> (ref.Shared ())); }

template <class T, class... Args>
Ref<T> NewRef (Args&&... args) { return Ref<T> (std::make_shared<T> (std::forward<Args> (args)...)); }

}  // namespace GS

#endif
