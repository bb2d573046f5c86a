/*
 * Checks the text and crypto helpers of USystem against known vectors and their edge cases: MD5
 * digests, Base64 and hex conversion, RSA encryption, and the computer, user and MAC address
 * lookups. Every converter writes into a caller's buffer of a given capacity, and the tests pin
 * what it returns when that buffer is too small: -1 or false, with the output left untouched or
 * only terminated. The RSA test builds its keys with OpenSSL and passes them to USystem as hex
 * text of their DER encoding, using the same hex converter under test. The name lookups depend
 * only on the machine the tests run on.
 */
#include "MD5.hpp"
#include "USystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

TEST (Digest, RFC1321Vectors)
{
    // The vectors cover the empty text, one character, and the 80-character text that spans two
    // 64-byte MD5 blocks.
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& vector : vectors) {
        EXPECT_EQ (USystem::GetMD5Hash (vector.first), vector.second) << vector.first;

        // The same digest when the text arrives in uneven pieces.
        MD5 pieces;
        const std::string text = vector.first;
        // Feeding 7 bytes at a time makes the pieces cross the 64-byte block boundaries unevenly,
        // e.g. 80 characters arrive as 11 pieces of 7 and a last one of 3.
        for (size_t i = 0; i < text.size (); i += 7)
            pieces.update (text.c_str () + i, static_cast<unsigned int> (std::min<size_t> (7, text.size () - i)));
        // Before finalize the digest text is still empty, so the stream output below is only valid
        // after finalize.
        EXPECT_EQ (pieces.hexdigest (), "");
        pieces.finalize ();
        std::ostringstream out;
        out << pieces;
        EXPECT_EQ (out.str (), vector.second);
    }
}

TEST (Base64, RFC4648Vectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& vector : vectors) {
        const int length = static_cast<int> (std::strlen (vector.first));
        // 16 bytes fits the longest vector, "Zm9vYmFy" with its terminator.
        char text[16];
        EXPECT_EQ (USystem::ByteArrayToBase64 (vector.first, length, text, sizeof (text), false),
                   static_cast<int> (std::strlen (vector.second)));
        EXPECT_STREQ (text, vector.second);

        char bytes[16];
        EXPECT_EQ (USystem::Base64ToByteArray (text, static_cast<int> (std::strlen (text)), bytes, sizeof (bytes)),
                   length);
        EXPECT_EQ (std::string (bytes, length), vector.first);

        // Without padding the text ends before the "=" and still decodes.
        char bare[16];
        // Passing true drops the padding, so "f" gives "Zg" and the decoder must accept a length
        // that is not a multiple of 4.
        const int bareLength = USystem::ByteArrayToBase64 (vector.first, length, bare, sizeof (bare), true);
        EXPECT_EQ (std::string (bare), std::string (vector.second).substr (0, std::strcspn (vector.second, "=")));
        EXPECT_EQ (USystem::Base64ToByteArray (bare, bareLength, bytes, sizeof (bytes)), length);
        EXPECT_EQ (std::string (bytes, length), vector.first);
    }

    // All byte values, decoding stops at the first character outside the alphabet.
    std::vector<char> all (256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char> (i);
    char text[400];
    const int textLength = USystem::ByteArrayToBase64 (all.data (), 256, text, sizeof (text), false);
    // 256 bytes make 86 groups of up to three bytes, the last group holding one byte, and each
    // group becomes 4 characters: 86 × 4 = 344.
    ASSERT_EQ (textLength, 344);
    std::vector<char> back (256);
    EXPECT_EQ (USystem::Base64ToByteArray (text, textLength, back.data (), back.size ()), 256);
    EXPECT_EQ (back, all);
    char bytes[8];
    // Decoding stops at the space, so only "Zm9v" counts and 3 bytes come back.
    EXPECT_EQ (USystem::Base64ToByteArray ("Zm9v YmFy", 9, bytes, sizeof (bytes)), 3);
    // A leading "=" ends the input at once, giving 0 bytes.
    EXPECT_EQ (USystem::Base64ToByteArray ("=Zm9v", 5, bytes, sizeof (bytes)), 0);
}

TEST (Base64, OutputsStayWithinCapacity)
{
    char text[8];
    std::memset (text, 'x', sizeof (text));
    // The padded "Zm9vYmFy" is 8 characters plus a terminator, 9 bytes, so capacity 8 fails, yet
    // the first byte is still set to the terminator.
    EXPECT_EQ (USystem::ByteArrayToBase64 ("foobar", 6, text, 8, false), -1);  // needs 9 bytes
    EXPECT_EQ (text[0], '\0');
    // Unpadded, "foobar" still needs 8 characters plus the terminator, so 8 bytes are too few.
    EXPECT_EQ (USystem::ByteArrayToBase64 ("foobar", 6, text, 9 - 1, true), -1);
    // "fooba" unpadded is "Zm9vYmE", 7 characters, which fit in 8 with the terminator.
    EXPECT_EQ (USystem::ByteArrayToBase64 ("fooba", 5, text, 8, true), 7);

    char bytes[4];
    std::memset (bytes, 'x', sizeof (bytes));
    // 8 characters decode to 6 bytes, more than 4, so the call fails before writing anything, as
    // the next check shows.
    EXPECT_EQ (USystem::Base64ToByteArray ("Zm9vYmFy", 8, bytes, 4), -1);
    EXPECT_EQ (std::string (bytes, 4), "xxxx");
}

TEST (HexText, ConvertsAndRefuses)
{
    char text[5];
    const char bytes[] = {0x0A, static_cast<char> (0xFF)};
    EXPECT_EQ (USystem::ByteArrayToHexText (bytes, 2, text, sizeof (text)), 4);
    EXPECT_STREQ (text, "0AFF");
    // 2 bytes need 4 digits plus a terminator, so capacity 4 is refused.
    EXPECT_EQ (USystem::ByteArrayToHexText (bytes, 2, text, 4), -1);

    char back[4] = {'x', 'x', 'x', 'x'};
    // Digits of either case are accepted, and the output is not terminated, so only 2 bytes
    // change.
    EXPECT_EQ (USystem::HexTextToByteArray ("0aFf", 4, back, sizeof (back)), 2);
    EXPECT_EQ (back[0], 0x0A);
    EXPECT_EQ (back[1], static_cast<char> (0xFF));

    EXPECT_EQ (USystem::HexTextToByteArray ("0AF", 3, back, sizeof (back)), -1);  // odd length
    EXPECT_EQ (USystem::HexTextToByteArray ("0G", 2, back, sizeof (back)), -1);   // not a digit
    // A space counts as a non-digit, so leading blanks are not skipped.
    EXPECT_EQ (USystem::HexTextToByteArray (" 1", 2, back, sizeof (back)), -1);
    // 10 digits make 5 bytes, one more than the buffer holds.
    EXPECT_EQ (USystem::HexTextToByteArray ("0011223344", 10, back, sizeof (back)), -1);  // does not fit
}

namespace {

std::string ToHex (const unsigned char* bytes, size_t length)
{
    // One extra byte leaves room for the terminator the converter writes; resize then drops it.
    std::string text (length * 2 + 1, '\0');
    EXPECT_EQ (USystem::ByteArrayToHexText (reinterpret_cast<const char*> (bytes), static_cast<int> (length), &text[0],
                                            text.size ()),
               static_cast<int> (length * 2));
    text.resize (length * 2);
    return text;
}

std::string DerHex (EVP_PKEY* key, bool publicPart)
{
    unsigned char* der = nullptr;
    // With der null, i2d allocates the buffer itself, so it must be released with OPENSSL_free.
    const int length = publicPart ? i2d_PUBKEY (key, &der) : i2d_PrivateKey (key, &der);
    EXPECT_GT (length, 0);
    const std::string hex = ToHex (der, static_cast<size_t> (length));
    OPENSSL_free (der);
    return hex;
}

}  // namespace

TEST (PublicKey, OAEPRoundTrip)
{
    EVP_PKEY* key = EVP_RSA_gen (2048);
    ASSERT_NE (key, nullptr);
    const std::string publicHex = DerHex (key, true);
    const std::string privateHex = DerHex (key, false);
    EVP_PKEY_free (key);

    const std::string message = "licence 12345 / user";
    const std::string messageHex = ToHex (reinterpret_cast<const unsigned char*> (message.data ()), message.size ());

    // A 2048-bit key gives a 256-byte ciphertext; this 257-byte buffer is accepted, while the
    // 256-byte one further down is refused.
    char cipher[257];
    ASSERT_TRUE (USystem::EncryptText (publicHex.c_str (), messageHex.c_str (), cipher, sizeof (cipher)));
    // The raw ciphertext is turned back into hex, because DecryptText takes hex input just as
    // EncryptText does.
    const std::string cipherHex = ToHex (reinterpret_cast<const unsigned char*> (cipher), 256);

    char plain[64];
    ASSERT_TRUE (USystem::DecryptText (privateHex.c_str (), cipherHex.c_str (), plain, sizeof (plain)));
    EXPECT_STREQ (plain, message.c_str ());

    // OAEP is randomised: a second encryption differs and decrypts the same.
    char cipher2[257];
    ASSERT_TRUE (USystem::EncryptText (publicHex.c_str (), messageHex.c_str (), cipher2, sizeof (cipher2)));
    EXPECT_NE (std::memcmp (cipher, cipher2, 256), 0);

    // Failures are reported: a result that does not fit, a wrong key, damaged data, odd hex.
    char small[256];
    EXPECT_FALSE (USystem::EncryptText (publicHex.c_str (), messageHex.c_str (), small, sizeof (small)));
    // A capacity of exactly the message length leaves no room for a terminator, so decryption
    // reports failure.
    EXPECT_FALSE (USystem::DecryptText (privateHex.c_str (), cipherHex.c_str (), plain, message.size ()));
    EXPECT_FALSE (USystem::DecryptText (publicHex.c_str (), cipherHex.c_str (), plain, sizeof (plain)));
    std::string damaged = cipherHex;
    // Changing one hex digit alters a byte of the ciphertext, and OAEP decoding must then fail.
    damaged[10] = damaged[10] == '0' ? '1' : '0';
    EXPECT_FALSE (USystem::DecryptText (privateHex.c_str (), damaged.c_str (), plain, sizeof (plain)));
    // "ABC" has an odd number of hex digits, so it cannot be a message.
    EXPECT_FALSE (USystem::EncryptText (publicHex.c_str (), "ABC", cipher, sizeof (cipher)));
    EXPECT_FALSE (USystem::EncryptText ("00", messageHex.c_str (), cipher, sizeof (cipher)));
}

TEST (Names, FitTheirBuffers)
{
    char name[USystem::MaxNameLength + 1];
    EXPECT_TRUE (USystem::GetComputerName (name, sizeof (name)));
    EXPECT_GT (std::strlen (name), 0u);
    EXPECT_TRUE (USystem::GetUserName (name, sizeof (name)));
    EXPECT_GT (std::strlen (name), 0u);

    char tiny[2] = {'x', 'x'};
    // With capacity 1 only the terminator fits: the call fails, writes tiny[0] and leaves tiny[1]
    // alone.
    EXPECT_FALSE (USystem::GetComputerName (tiny, 1));
    EXPECT_EQ (tiny[0], '\0');
    EXPECT_EQ (tiny[1], 'x');
}

TEST (Names, MACAddressesAreListed)
{
    // The list starts with an entry that cannot pass the size check, so the call must replace the
    // contents, not append to them.
    std::list<std::string> addresses {"stale"};
    const bool found = USystem::GetMACAddressList (addresses);
    EXPECT_EQ (found, !addresses.empty ());
    for (const std::string& address : addresses) {
        // Six two-digit hex bytes joined by five colons make 17 characters.
        EXPECT_EQ (address.size (), 17u) << address;
        EXPECT_EQ (address[2], ':');
    }
    std::string first = "old";
    EXPECT_EQ (USystem::GetFirstValidMACAddress (first), 0);
    EXPECT_NE (first, "old");
}
