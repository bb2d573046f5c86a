// GS::HashTable: map whose enumeration follows the order in which keys were first added
// (replacing a value keeps its position).
#ifndef GSROOT_HASHTABLE_HPP
#define GSROOT_HASHTABLE_HPP

#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "GSRoot/Hash.hpp"
#include "GSRoot/Array.hpp"

namespace GS {

// Keeps the pairs in entries, in the order their keys were first added, and maps each key in index
// to its pair's position there; every operation keeps index[k] equal to the position of k's pair.
// Example: adding a, b, c gives positions 0, 1, 2, and Put (b, x) then changes only entries[1].
template <class K, class V>
class HashTable {
public:
    typedef std::pair<K, V> Entry;
    typedef typename std::vector<Entry>::iterator iterator;
    typedef typename std::vector<Entry>::const_iterator const_iterator;

    // Adds the pair unless the key is present; returns whether it was added.
    bool Add (const K& key, const V& value)
    {
        // One look-up: the key goes into the index unless it is there.
        if (!index.try_emplace (key, entries.size ()).second)
            return false;
        // The new pair's position is the old entries.size () that try_emplace stored, so the pair
        // must be appended right after.
        entries.emplace_back (key, value);
        return true;
    }
    // Adds the pair, or replaces the value of a present key in place.
    void Put (const K& key, const V& value)
    {
        // A present key keeps its position, so replacing a value does not change the enumeration
        // order.
        const auto placed = index.try_emplace (key, entries.size ());
        if (!placed.second) {
            entries[placed.first->second].second = value;
            return;
        }
        entries.emplace_back (key, value);
    }
    bool ContainsKey (const K& key) const { return index.count (key) != 0; }
    // Throws std::out_of_range through Find when the key is absent; the reference lasts only until
    // an Add, Put, operator[] or Delete moves the entries.
    const V& Get (const K& key) const { return entries[Find (key)].second; }
    V& Get (const K& key) { return entries[Find (key)].second; }
    // A null value pointer turns this into a presence test.
    bool Get (const K& key, V* value) const
    {
        auto it = index.find (key);
        if (it == index.end ())
            return false;
        if (value != nullptr)
            *value = entries[it->second].second;
        return true;
    }
    V& Retrieve (const K& key) { return Get (key); }
    const V& Retrieve (const K& key) const { return Get (key); }
    V* GetPtr (const K& key)
    {
        auto it = index.find (key);
        return it == index.end () ? nullptr : &entries[it->second].second;
    }
    const V* GetPtr (const K& key) const
    {
        auto it = index.find (key);
        return it == index.end () ? nullptr : &entries[it->second].second;
    }
    // A missing key is added with a value-initialised V; Add appends, so the new value is
    // entries.back ().
    V& operator[] (const K& key)
    {
        auto it = index.find (key);
        if (it == index.end ()) {
            Add (key, V ());
            return entries.back ().second;
        }
        return entries[it->second].second;
    }
    // Erasing from the vector shifts every later pair down by one, so each stored position above
    // the erased one is lowered to match, at a cost that grows with the table's size. Example: a,
    // b, c at 0, 1, 2; deleting b leaves c at 1.
    bool Delete (const K& key)
    {
        auto it = index.find (key);
        if (it == index.end ())
            return false;
        std::size_t pos = it->second;
        index.erase (it);
        entries.erase (entries.begin () + pos);
        for (auto& kv : index)
            if (kv.second > pos)
                --kv.second;
        return true;
    }
    void Clear ()
    {
        entries.clear ();
        index.clear ();
    }
    USize GetSize () const { return static_cast<USize> (entries.size ()); }
    bool IsEmpty () const { return entries.empty (); }

    template <class F>
    void EnumerateKeys (F f) const
    {
        for (const auto& e : entries)
            f (e.first);
    }
    template <class F>
    void Enumerate (F f) const
    {
        for (const auto& e : entries)
            f (e.first, e.second);
    }
    Array<K> GetKeys () const
    {
        Array<K> keys;
        for (const auto& e : entries)
            keys.Push (e.first);
        return keys;
    }

    // These iterators reach the stored pairs themselves; a key must not be changed through them,
    // since index would still hold the pair under the old key.
    iterator begin () { return entries.begin (); }
    iterator end () { return entries.end (); }
    const_iterator begin () const { return entries.begin (); }
    const_iterator end () const { return entries.end (); }

    // Compares the pairs in order, so tables with the same pairs added in different orders are
    // unequal.
    bool operator== (const HashTable& o) const { return entries == o.entries; }

private:
    std::size_t Find (const K& key) const
    {
        auto it = index.find (key);
        if (it == index.end ())
            throw std::out_of_range ("GS::HashTable: key not found");
        return it->second;
    }
    std::vector<Entry> entries;
    // Hashes with Hasher<K> (the process-keyed hash for UniString keys) and counts each key
    // comparison in HashWork::keyComparisons.
    std::unordered_map<K, std::size_t, Hasher<K>, KeyEquality<K>> index;
};

// Same scheme as HashTable with keys alone: keys holds them in first-added order and index maps
// each key to its position.
template <class K>
class HashSet {
public:
    bool Add (const K& key)
    {
        if (!index.emplace (key, keys.size ()).second)
            return false;
        keys.push_back (key);
        return true;
    }
    bool Contains (const K& key) const { return index.count (key) != 0; }
    // Like HashTable::Delete, lowers every stored position above the erased one after the vector
    // shifts.
    bool Delete (const K& key)
    {
        auto it = index.find (key);
        if (it == index.end ())
            return false;
        std::size_t pos = it->second;
        index.erase (it);
        keys.erase (keys.begin () + pos);
        for (auto& kv : index)
            if (kv.second > pos)
                --kv.second;
        return true;
    }
    void Clear ()
    {
        keys.clear ();
        index.clear ();
    }
    bool IsEmpty () const { return keys.empty (); }
    USize GetSize () const { return static_cast<USize> (keys.size ()); }
    typename std::vector<K>::const_iterator begin () const { return keys.begin (); }
    typename std::vector<K>::const_iterator end () const { return keys.end (); }
    template <class F>
    void Enumerate (F f) const
    {
        for (const auto& k : keys)
            f (k);
    }

private:
    std::vector<K> keys;
    std::unordered_map<K, std::size_t, Hasher<K>, KeyEquality<K>> index;
};

}  // namespace GS

#endif
