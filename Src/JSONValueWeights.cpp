// What the allocator and the host's JSON library take for what a parse builds.
#include "JSONValueWeights.hpp"

#include "JSON.hpp"

namespace JSONWeights {

size_t PowerOfTwoFrom (size_t n)
{
    size_t power = 1;
    while (power < n)
        power *= 2;
    return power;
}

namespace {

const size_t ObjectBytes = Chunk (sizeof (JSON::ObjectValue));
const size_t ArrayBytes = Chunk (sizeof (JSON::ArrayValue));
constexpr size_t ItemBytes = sizeof (JSON::ValueRef);
constexpr size_t MemberBytes = sizeof (JSON::MemberList::Member);
constexpr size_t InlineMembers = 2;
// From IndexedCount members on, an object also has an index of its keys: a small record and 4 bytes a slot, built
// with at least 16 slots and four for each member, built again when more than half of them are taken.
const size_t KeyIndexBytes = Chunk (16);
constexpr size_t SlotBytes = 4;

size_t SlotsFor (size_t members)
{
    size_t slots = 16;
    while (slots < members * 4)
        slots *= 2;
    return slots;
}

size_t MembersRoom (size_t members)
{
    return members > InlineMembers ? Chunk (PowerOfTwoFrom (members) * MemberBytes) : 0;
}

size_t ItemsRoom (size_t items)
{
    return items == 0 ? 0 : Chunk (PowerOfTwoFrom (items) * ItemBytes);
}

}  // namespace

const size_t StringBytes = Chunk (sizeof (JSON::StringValue));
const size_t NumberBytes = Chunk (sizeof (JSON::NumberValue));
const size_t LiteralBytes = Chunk (std::max (sizeof (JSON::BoolValue), sizeof (JSON::NullValue)));
const size_t KeyBytes = Chunk (sizeof (GS::UniString));
const size_t StoredKeyBytes = 2 * Chunk (sizeof (GS::UniString));

size_t ObjectWeight (size_t members)
{
    size_t bytes = ObjectBytes + MembersRoom (members);
    if (members >= JSON::MemberList::IndexedCount) {
        size_t slots = SlotsFor (JSON::MemberList::IndexedCount);
        while (slots / 2 + 1 <= members)
            slots = SlotsFor (slots / 2 + 1);
        bytes += KeyIndexBytes + Chunk (slots * SlotBytes);
    }
    return bytes;
}

size_t ArrayWeight (size_t items)
{
    return ArrayBytes + ItemsRoom (items);
}

size_t GrowingRoom (size_t largestArray, size_t largestObject)
{
    const size_t array = largestArray <= 1 ? 0 : Chunk (PowerOfTwoFrom (largestArray) / 2 * ItemBytes);
    const size_t object = largestObject > InlineMembers ? Chunk (PowerOfTwoFrom (largestObject) / 2 * MemberBytes) : 0;
    return std::max (array, object);
}

size_t ScratchBytes (size_t units)
{
    // Room for 7 units inside itself, then for twice the units it had each time it is one unit short. While it
    // doubles, its old room is held with the new one for a moment; that is not counted here: the old room is given up
    // before the text is copied out of the scratch, and the copy, of more units than the old room holds, is weighed
    // with the tree. A package key the key store shares is not copied, but it has at most 20 units, so its old room (14
    // units) takes no more than the reason a failed parse keeps, which is weighed with every text and made only after
    // the scratch's last doubling.
    size_t room = InlineUnits;
    while (room < units)
        room *= 2;
    return room == InlineUnits ? 0 : Chunk ((room + 1) * sizeof (char16_t));
}

size_t DigitBytes (size_t units)
{
    // A copy of up to 15 bytes stays inside its string.
    return units > 15 ? Chunk (units + 1) : 0;
}

// The longest reason the parser gives: "malformed JSON text".
const size_t ReasonBytes = TextWeight (19);

size_t OwnKeyWeight (size_t units, bool storeHasRoom)
{
    return KeyBytes + TextWeight (units) + (storeHasRoom ? StoredKeyBytes : 0);
}

size_t SharedKeyWeight (const char* key, size_t units)
{
    return StoreShares (GS::UniString (key, CC_UTF8)) ? 0 : KeyBytes + TextWeight (units);
}

bool StoreShares (const GS::UniString& key)
{
    const JSON::MemberKey first (key);
    const JSON::MemberKey second (key);
    return &first.Get () == &second.Get ();
}

}  // namespace JSONWeights
