/*
 * Encrypts and decrypts with RSA OAEP padding through OpenSSL, taking keys as DER bytes. The two
 * public functions import a key and hand it to RunOAEP. RunOAEP owns and frees the key, checks
 * that it is RSA, and calls OpenSSL twice: once to learn the output size, once to fill the buffer.
 * Any failure returns false.
 */
#include "Platform/Crypto.hpp"

#include <memory>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace Platform {

namespace {

struct KeyDeleter {
    void operator() (EVP_PKEY* key) const { EVP_PKEY_free (key); }
};

struct ContextDeleter {
    void operator() (EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free (context); }
};

EVP_PKEY* ImportPublicKey (const std::vector<unsigned char>& der)
{
    if (der.empty ())
        return nullptr;
    const unsigned char* cursor = der.data ();
    // Tries the SubjectPublicKeyInfo form first. The d2i call advances cursor, so cursor is reset
    // before the second attempt, which reads a bare PKCS#1 RSA public key.
    EVP_PKEY* key = d2i_PUBKEY (nullptr, &cursor, static_cast<long> (der.size ()));
    if (key == nullptr) {
        cursor = der.data ();
        key = d2i_PublicKey (EVP_PKEY_RSA, nullptr, &cursor, static_cast<long> (der.size ()));
    }
    return key;
}

EVP_PKEY* ImportPrivateKey (const std::vector<unsigned char>& der)
{
    if (der.empty ())
        return nullptr;
    const unsigned char* cursor = der.data ();
    // d2i_AutoPrivateKey detects the key's encoding itself and returns null on bad input, which
    // RunOAEP turns into false.
    return d2i_AutoPrivateKey (nullptr, &cursor, static_cast<long> (der.size ()));
}

bool RunOAEP (EVP_PKEY* rawKey, bool encrypt, const std::vector<unsigned char>& data,
              std::vector<unsigned char>& result)
{
    // Takes ownership at once, so a non-null key is freed on every return path below.
    std::unique_ptr<EVP_PKEY, KeyDeleter> key (rawKey);
    if (key == nullptr || EVP_PKEY_base_id (key.get ()) != EVP_PKEY_RSA)
        return false;
    std::unique_ptr<EVP_PKEY_CTX, ContextDeleter> context (EVP_PKEY_CTX_new (key.get (), nullptr));
    if (context == nullptr)
        return false;
    if ((encrypt ? EVP_PKEY_encrypt_init (context.get ()) : EVP_PKEY_decrypt_init (context.get ())) <= 0)
        return false;
    if (EVP_PKEY_CTX_set_rsa_padding (context.get (), RSA_PKCS1_OAEP_PADDING) <= 0)
        return false;

    size_t length = 0;
    // With a null output buffer OpenSSL only writes the maximum output size to length. A decrypted
    // plaintext can be shorter, hence the resize after the second call.
    const int sizing = encrypt ? EVP_PKEY_encrypt (context.get (), nullptr, &length, data.data (), data.size ())
                               : EVP_PKEY_decrypt (context.get (), nullptr, &length, data.data (), data.size ());
    if (sizing <= 0)
        return false;
    std::vector<unsigned char> output (length);
    const int done = encrypt ? EVP_PKEY_encrypt (context.get (), output.data (), &length, data.data (), data.size ())
                             : EVP_PKEY_decrypt (context.get (), output.data (), &length, data.data (), data.size ());
    if (done <= 0)
        return false;
    output.resize (length);
    // The swap happens only after success, so result keeps its old contents when any earlier step
    // fails.
    result.swap (output);
    return true;
}

}  // namespace

bool OAEPEncrypt (const std::vector<unsigned char>& derPublicKey, const std::vector<unsigned char>& data,
                  std::vector<unsigned char>& result)
{
    return RunOAEP (ImportPublicKey (derPublicKey), true, data, result);
}

bool OAEPDecrypt (const std::vector<unsigned char>& derPrivateKey, const std::vector<unsigned char>& data,
                  std::vector<unsigned char>& result)
{
    return RunOAEP (ImportPrivateKey (derPrivateKey), false, data, result);
}

}  // namespace Platform
