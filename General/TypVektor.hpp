// TypVektor: the library's growable list, a paged array with pages of 8 items.
#ifndef TYPVEKTOR_HPP
#define TYPVEKTOR_HPP

#include "GSRoot/PagedArray.hpp"

template <class T>
class TypVektor : public GS::PagedArray<T, 8> {
public:
    TypVektor () = default;
    TypVektor (const TypVektor&) = default;
    TypVektor& operator= (const TypVektor&) = default;
    virtual ~TypVektor () { this->Clear (); }

    // 1 when the item was appended, 0 when the push failed (for example out of memory).
    int Append (T const& item)
    {
        try {
            this->Push (item);
        } catch (...) {
            return 0;
        }
        return 1;
    }

    // Keeps the vector sorted ascending and free of duplicates. Returns the position the
    // item was inserted at, or -1 when an equal item is already present (its index then
    // goes to *existing, which is otherwise set to -1).
    int InsertBinary (T const& item, unsigned int* existing)
    {
        if (existing != nullptr)
            *existing = static_cast<unsigned int> (-1);
        unsigned int low = 0;
        unsigned int high = this->GetSize ();
        while (low < high) {
            const unsigned int mid = low + (high - low) / 2;
            const T& probe = (*this)[mid];
            if (probe == item) {
                if (existing != nullptr)
                    *existing = mid;
                return -1;
            }
            if (probe < item)
                low = mid + 1;
            else
                high = mid;
        }
        this->Insert (low, item);
        return static_cast<int> (low);
    }
};

#endif
