/*
 * Byte-wise comparison and bounded copying of C strings. Null texts count as empty, a negative
 * length means up to the terminator, and the character code argument is ignored.
 */
#include "GSRoot/CH.hpp"

#include <cstring>

namespace {
unsigned char Fold (unsigned char c, Int32 caseType)
{
    // Only caseType 1 folds, and only ASCII lower case to upper case; other bytes and other case
    // types compare as they are.
    if (caseType == 1 && c >= 'a' && c <= 'z')
        return static_cast<unsigned char> (c - 32);
    return c;
}
}  // namespace

Int32 CHCompareTexts (const char* text1, Int32 len1, const char* text2, Int32 len2, Int32 caseType, GSCharCode)
{
    if (text1 == nullptr)
        text1 = "";
    if (text2 == nullptr)
        text2 = "";
    std::size_t n1 = len1 < 0 ? std::strlen (text1) : static_cast<std::size_t> (len1);
    std::size_t n2 = len2 < 0 ? std::strlen (text2) : static_cast<std::size_t> (len2);
    // Bytes are compared up to the shorter length. If all of them match, the shorter text is
    // smaller: "ab" against "abc" gives -1.
    std::size_t n = n1 < n2 ? n1 : n2;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char a = Fold (static_cast<unsigned char> (text1[i]), caseType);
        unsigned char b = Fold (static_cast<unsigned char> (text2[i]), caseType);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (n1 == n2)
        return 0;
    return n1 < n2 ? -1 : 1;
}

bool CHEqualCStrings (const char* a, const char* b, Int32 caseType, GSCharCode charCode)
{
    return CHCompareTexts (a, -1, b, -1, caseType, charCode) == 0;
}

Int32 CHCopyC (const char* source, char* dest, Int32 capacity)
{
    if (dest == nullptr || capacity <= 0)
        return 0;
    if (source == nullptr)
        source = "";
    std::size_t n = std::strlen (source);
    // At most capacity-1 bytes are copied and the result is always terminated. The count is
    // returned: "hello" into capacity 4 gives "hel" and 3.
    if (n > static_cast<std::size_t> (capacity - 1))
        n = static_cast<std::size_t> (capacity - 1);
    std::memcpy (dest, source, n);
    dest[n] = '\0';
    return static_cast<Int32> (n);
}
