// GS::Array: ordered, copyable vector; indexing is range-checked.
#ifndef GSROOT_ARRAY_HPP
#define GSROOT_ARRAY_HPP

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "GSRoot/Types.hpp"

namespace GS {

// Every member forwards to a std::vector; the element reads through operator[], Get, GetFirst and
// GetLast pass through Check, so a bad index throws std::out_of_range instead of reading past the
// end.
template <class T>
class Array {
public:
    typedef typename std::vector<T>::iterator iterator;
    typedef typename std::vector<T>::const_iterator const_iterator;

    Array () = default;
    Array (std::initializer_list<T> init) : items (init) {}

    void Push (const T& item) { items.push_back (item); }
    void Push (T&& item) { items.push_back (std::move (item)); }
    // Copies the last element before pop_back. On an empty array GetLast's index check throws
    // first, so nothing is removed.
    T Pop ()
    {
        T last = GetLast ();
        items.pop_back ();
        return last;
    }
    USize GetSize () const { return static_cast<USize> (items.size ()); }
    bool IsEmpty () const { return items.empty (); }

    T& operator[] (UIndex i)
    {
        Check (i);
        return items[i];
    }
    const T& operator[] (UIndex i) const
    {
        Check (i);
        return items[i];
    }
    T& Get (UIndex i) { return (*this)[i]; }
    const T& Get (UIndex i) const { return (*this)[i]; }
    T& GetFirst () { return (*this)[0]; }
    const T& GetFirst () const { return (*this)[0]; }
    T& GetLast () { return (*this)[GetSize () - 1]; }
    const T& GetLast () const { return (*this)[GetSize () - 1]; }

    // at may equal the size, which appends: inserting 9 at 3 into {1,2,3} gives {1,2,3,9}. Any
    // larger index throws.
    void Insert (UIndex at, const T& item)
    {
        if (at > items.size ())
            throw std::out_of_range ("GS::Array::Insert");
        items.insert (items.begin () + at, item);
    }
    void Delete (UIndex at)
    {
        Check (at);
        items.erase (items.begin () + at);
    }
    // Unlike Pop, this does nothing on an empty array.
    void DeleteLast ()
    {
        if (!items.empty ())
            items.pop_back ();
    }
    // Swapping with a fresh vector frees the capacity as well, which std::vector::clear would
    // keep.
    void Clear () { std::vector<T> ().swap (items); }
    // Growing value-initializes the new elements; shrinking drops the tail.
    void SetSize (USize n) { items.resize (n); }
    void SetCapacity (USize n) { items.reserve (n); }
    void Append (const Array& other) { items.insert (items.end (), other.items.begin (), other.items.end ()); }

    bool Contains (const T& item) const { return std::find (items.begin (), items.end (), item) != items.end (); }
    // Returns the first match's index or MaxUIndex when there is none: finding 7 in {4,7,7} gives
    // 1.
    UIndex FindFirst (const T& item) const
    {
        auto it = std::find (items.begin (), items.end (), item);
        return it == items.end () ? MaxUIndex : static_cast<UIndex> (it - items.begin ());
    }
    USize Count (const T& item) const { return static_cast<USize> (std::count (items.begin (), items.end (), item)); }

    bool operator== (const Array& o) const { return items == o.items; }
    bool operator!= (const Array& o) const { return items != o.items; }

    iterator begin () { return items.begin (); }
    iterator end () { return items.end (); }
    const_iterator begin () const { return items.begin (); }
    const_iterator end () const { return items.end (); }

    // Access through the raw vector skips Check.
    std::vector<T>& Vector () { return items; }
    const std::vector<T>& Vector () const { return items; }

private:
    void Check (UIndex i) const
    {
        if (i >= items.size ())
            throw std::out_of_range ("GS::Array index out of range");
    }
    std::vector<T> items;
};

template <class T, USize N>
class ArrayFB : public Array<T> {
};

}  // namespace GS

#endif
