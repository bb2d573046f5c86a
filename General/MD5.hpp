#ifndef MD5_HPP
#define MD5_HPP

#include <cstdint>
#include <iosfwd>
#include <string>

// The MD5 message digest of RFC 1321.
class MD5 {
public:
    MD5 ();
    explicit MD5 (const std::string& text);

    void init ();
    void update (const unsigned char* input, unsigned int length);
    void update (const char* input, unsigned int length);
    MD5& finalize ();
    // 32 lower-case hexadecimal digits once finalized; empty before.
    std::string hexdigest () const;

    friend std::ostream& operator<< (std::ostream& out, MD5 md5);

private:
    static const unsigned int BlockSize = 64;

    void transform (const unsigned char block[BlockSize]);

    bool finalized;
    unsigned char buffer[BlockSize];  // bytes that did not yet fill a block
    uint64_t bitCount;
    uint32_t state[4];
    unsigned char digest[16];
};

std::string md5 (const std::string& text);

#endif
