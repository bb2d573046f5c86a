// GS::PagedArray: a growable array whose items live in fixed-size pages, so that
// appending never moves the items already stored.
#ifndef GSROOT_PAGEDARRAY_HPP
#define GSROOT_PAGEDARRAY_HPP

#include <array>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace GS {

// Item i lives at slot i % PageSize of page i / PageSize; with the default PageSize 8, item 19 is
// slot 3 of page 2. Each page is a separately allocated std::array, so items never move when pages
// itself grows, and every page holds PageSize constructed items whatever the size: Type must be
// default-constructible and assignable. Slots at or past size hold Type ().
template <class Type, unsigned int PageSize = 8>
class PagedArray {
    static_assert (PageSize > 0, "page size must be positive");

public:
    PagedArray () = default;
    // Starts empty and pushes a copy of each item, so the copy gets its own pages.
    PagedArray (const PagedArray& source) { *this = source; }
    // Takes the source's pages; setting source.size to 0 makes every checked access of the source
    // see it as empty.
    PagedArray (PagedArray&& source) noexcept : pages (std::move (source.pages)), size (source.size)
    {
        source.size = 0;
    }
    ~PagedArray () = default;

    PagedArray& operator= (const PagedArray& source)
    {
        if (this != &source) {
            Clear ();
            for (unsigned int i = 0; i < source.size; ++i)
                Push (source[i]);
        }
        return *this;
    }

    PagedArray& operator= (PagedArray&& source) noexcept
    {
        if (this != &source) {
            pages = std::move (source.pages);
            size = source.size;
            source.size = 0;
        }
        return *this;
    }

    unsigned int GetSize () const { return size; }
    bool IsEmpty () const { return size == 0; }

    Type& operator[] (unsigned int index) { return Slot (index); }
    const Type& operator[] (unsigned int index) const { return Slot (index); }
    Type& Get (unsigned int index) { return Slot (index); }
    const Type& Get (unsigned int index) const { return Slot (index); }
    Type& GetFirst () { return Slot (0); }
    const Type& GetFirst () const { return Slot (0); }
    Type& GetLast () { return Slot (size - 1); }
    const Type& GetLast () const { return Slot (size - 1); }

    void Push (const Type& item)
    {
        Grow ();
        // Assigns into the already constructed slot that Grow made sure exists.
        RawSlot (size) = item;
        ++size;
    }

    void Push (Type&& item)
    {
        Grow ();
        RawSlot (size) = std::move (item);
        ++size;
    }

    // Inserts before the item at index (index == size appends).
    void Insert (unsigned int index, const Type& item)
    {
        if (index > size)
            throw std::out_of_range ("GS::PagedArray::Insert: index out of range");
        // The item is copied first because it may be an item of this array, which the shift below
        // would overwrite.
        Type copy (item);
        Grow ();
        // Moves items up one place starting from the end, so no item is overwritten before it has
        // been moved.
        for (unsigned int i = size; i > index; --i)
            RawSlot (i) = std::move (RawSlot (i - 1));
        RawSlot (index) = std::move (copy);
        ++size;
    }

    void Delete (unsigned int index)
    {
        if (index >= size)
            throw std::out_of_range ("GS::PagedArray::Delete: index out of range");
        for (unsigned int i = index; i + 1 < size; ++i)
            RawSlot (i) = std::move (RawSlot (i + 1));
        --size;
        // Resetting the freed slot keeps slots past size at Type (), which SetSize relies on, and
        // releases what the item held before Shrink may drop its page.
        RawSlot (size) = Type ();
        Shrink ();
    }

    void DeleteLast ()
    {
        if (size > 0)
            Delete (size - 1);
    }

    // On an empty array GetLast asks for index size - 1, which wraps to the largest unsigned value
    // and so throws std::out_of_range.
    Type Pop ()
    {
        Type last (std::move (GetLast ()));
        Delete (size - 1);
        return last;
    }

    void Clear ()
    {
        pages.clear ();
        size = 0;
    }

    // New items are value-initialised; surplus items are destroyed.
    void SetSize (unsigned int newSize)
    {
        // Surplus items are reset to Type () one by one and unneeded pages dropped; growing only
        // raises size, because the slots it reaches already hold Type ().
        while (size > newSize) {
            --size;
            RawSlot (size) = Type ();
        }
        Shrink ();
        while (size < newSize) {
            Grow ();
            ++size;
        }
    }

    bool operator== (const PagedArray& other) const
    {
        if (size != other.size)
            return false;
        for (unsigned int i = 0; i < size; ++i)
            if (!(Slot (i) == other.Slot (i)))
                return false;
        return true;
    }
    bool operator!= (const PagedArray& other) const { return !(*this == other); }

    // An iterator holds its owner and an index rather than an item address and reads through the
    // checked operator[], so it stays usable across Push; two iterators are equal only with the
    // same owner and index.
    template <class Owner, class Item>
    class IteratorBase {
    public:
        IteratorBase (Owner* owner, unsigned int index) : owner (owner), index (index) {}
        Item& operator* () const { return (*owner)[index]; }
        Item* operator->() const { return &(*owner)[index]; }
        IteratorBase& operator++ ()
        {
            ++index;
            return *this;
        }
        bool operator== (const IteratorBase& other) const { return owner == other.owner && index == other.index; }
        bool operator!= (const IteratorBase& other) const { return !(*this == other); }

    private:
        Owner* owner;
        unsigned int index;
    };
    using Iterator = IteratorBase<PagedArray, Type>;
    using ConstIterator = IteratorBase<const PagedArray, const Type>;

    Iterator begin () { return Iterator (this, 0); }
    Iterator end () { return Iterator (this, size); }
    ConstIterator begin () const { return ConstIterator (this, 0); }
    ConstIterator end () const { return ConstIterator (this, size); }

private:
    using Page = std::array<Type, PageSize>;

    // Unchecked: valid only for an index below pages.size () * PageSize.
    Type& RawSlot (unsigned int index) { return (*pages[index / PageSize])[index % PageSize]; }
    const Type& RawSlot (unsigned int index) const { return (*pages[index / PageSize])[index % PageSize]; }

    Type& Slot (unsigned int index)
    {
        if (index >= size)
            throw std::out_of_range ("GS::PagedArray: index out of range");
        return RawSlot (index);
    }
    const Type& Slot (unsigned int index) const
    {
        if (index >= size)
            throw std::out_of_range ("GS::PagedArray: index out of range");
        return RawSlot (index);
    }

    // Makes room for one more item at index size.
    void Grow ()
    {
        // Example with PageSize 8: at size 16 two pages are full, 16 / 8 = 2 is not below
        // pages.size (), and a third page is added.
        if (size / PageSize >= pages.size ())
            pages.push_back (std::make_unique<Page> ());
    }

    // Drops pages that hold no item any more.
    void Shrink ()
    {
        // The pages needed are size rounded up to whole pages: size 9 needs 2, size 8 needs 1,
        // size 0 none.
        const std::size_t needed = (size + PageSize - 1) / PageSize;
        while (pages.size () > needed)
            pages.pop_back ();
    }

    std::vector<std::unique_ptr<Page>> pages;
    unsigned int size = 0;
};

}  // namespace GS

#endif
