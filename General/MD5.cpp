/*
 * Computes MD5 digests incrementally. init sets the four state words and clears the buffer, bit
 * count and digest. update gathers bytes into the 64-byte buffer and runs transform on every full
 * block, including blocks taken straight from the input. finalize pads the data, appends the bit
 * length and copies the state into the digest bytes. After finalize, update and finalize do
 * nothing and hexdigest gives 32 lowercase hex characters; before it, hexdigest gives an empty
 * string.
 */
#include "MD5.hpp"

#include <cstdio>
#include <cstring>
#include <ostream>

namespace {

inline uint32_t RotateLeft (uint32_t x, int n)
{
    // n is always a value from Shifts, between 4 and 23, so neither shift reaches 32.
    return (x << n) | (x >> (32 - n));
}

inline uint32_t F (uint32_t x, uint32_t y, uint32_t z)
{
    return (x & y) | (~x & z);
}
inline uint32_t G (uint32_t x, uint32_t y, uint32_t z)
{
    return (x & z) | (y & ~z);
}
inline uint32_t H (uint32_t x, uint32_t y, uint32_t z)
{
    return x ^ y ^ z;
}
inline uint32_t I (uint32_t x, uint32_t y, uint32_t z)
{
    return y ^ (x | ~z);
}

// Per-round shift amounts and the sine-derived constants of RFC 1321.
const int Shifts[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                        14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                        4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

const uint32_t Constants[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

}  // namespace

MD5::MD5 ()
{
    init ();
}

// The text is hashed and finalized at once, so hexdigest is ready straight after construction.
MD5::MD5 (const std::string& text)
{
    init ();
    update (text.c_str (), static_cast<unsigned int> (text.length ()));
    finalize ();
}

void MD5::init ()
{
    finalized = false;
    std::memset (buffer, 0, sizeof (buffer));
    bitCount = 0;
    state[0] = 0x67452301;
    state[1] = 0xefcdab89;
    state[2] = 0x98badcfe;
    state[3] = 0x10325476;
    std::memset (digest, 0, sizeof (digest));
}

void MD5::transform (const unsigned char block[BlockSize])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        // Each 32-bit word is read little-endian, low byte first.
        x[i] = static_cast<uint32_t> (block[i * 4]) | (static_cast<uint32_t> (block[i * 4 + 1]) << 8) |
               (static_cast<uint32_t> (block[i * 4 + 2]) << 16) | (static_cast<uint32_t> (block[i * 4 + 3]) << 24);
    }

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = F (b, c, d);
            g = i;
        } else if (i < 32) {
            f = G (b, c, d);
            // g picks the message word for the step. For step 17, (5 × 17 + 1) % 16 = 6; for step
            // 33 the next branch gives 104 % 16 = 8; for step 50 the last branch gives 350 % 16 =
            // 14.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = H (b, c, d);
            g = (3 * i + 5) % 16;
        } else {
            f = I (b, c, d);
            g = (7 * i) % 16;
        }
        // The four words rotate each step, and only the new b mixes in the message.
        const uint32_t next = b + RotateLeft (a + f + Constants[i] + x[g], Shifts[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The block's result is added to the running state modulo 2^32.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void MD5::update (const unsigned char* input, unsigned int length)
{
    // Input is ignored after finalize, and so is a null pointer with a non-zero length.
    if (finalized || (input == nullptr && length > 0))
        return;

    // index is the number of bytes already in the buffer. It is taken before bitCount grows.
    unsigned int index = static_cast<unsigned int> ((bitCount / 8) % BlockSize);
    bitCount += static_cast<uint64_t> (length) * 8;

    unsigned int i = 0;
    // With 10 bytes buffered and 100 bytes given, 54 bytes fill and transform the buffer. Since 54
    // + 64 > 100, no whole block follows, and the remaining 46 bytes go to the start of the
    // buffer.
    const unsigned int firstPart = BlockSize - index;
    if (length >= firstPart) {
        std::memcpy (&buffer[index], input, firstPart);
        transform (buffer);
        for (i = firstPart; i + BlockSize <= length; i += BlockSize)
            transform (&input[i]);
        index = 0;
    }
    if (length > i)
        std::memcpy (&buffer[index], &input[i], length - i);
}

void MD5::update (const char* input, unsigned int length)
{
    update (reinterpret_cast<const unsigned char*> (input), length);
}

MD5& MD5::finalize ()
{
    if (finalized)
        return *this;

    // The length is captured before padding, because update adds the padding to bitCount.
    unsigned char lengthBytes[8];
    for (int i = 0; i < 8; ++i)
        lengthBytes[i] = static_cast<unsigned char> (bitCount >> (8 * i));

    static const unsigned char padding[BlockSize] = {0x80};
    const unsigned int index = static_cast<unsigned int> ((bitCount / 8) % BlockSize);
    // The padding brings the length to 56 modulo 64. Index 0 takes 56 bytes, and index 60 takes
    // 120 − 60 = 60 bytes. The 8 length bytes then complete the last block.
    const unsigned int padLength = (index < 56) ? (56 - index) : (120 - index);
    update (padding, padLength);
    update (lengthBytes, 8);

    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            digest[i * 4 + j] = static_cast<unsigned char> (state[i] >> (8 * j));
    }
    std::memset (buffer, 0, sizeof (buffer));
    finalized = true;
    return *this;
}

std::string MD5::hexdigest () const
{
    if (!finalized)
        return std::string ();
    char text[33];
    // Each snprintf writes two hex digits and a NUL. The last NUL lands at text[32], which the
    // string of 32 characters leaves out.
    for (int i = 0; i < 16; ++i)
        std::snprintf (&text[i * 2], 3, "%02x", digest[i]);
    return std::string (text, 32);
}

std::ostream& operator<< (std::ostream& out, MD5 md5)
{
    return out << md5.hexdigest ();
}

// A one-shot helper that hashes a whole string and returns its hex digest.
std::string md5 (const std::string& text)
{
    return MD5 (text).hexdigest ();
}
