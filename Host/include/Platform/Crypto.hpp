#ifndef PLATFORM_CRYPTO_HPP
#define PLATFORM_CRYPTO_HPP

#include <vector>

// Public-key encryption of short data with RSA and OAEP padding (SHA-1, MGF1 with SHA-1).
namespace Platform {

// Encrypts data with a public key given in DER form (SubjectPublicKeyInfo or PKCS#1 RSAPublicKey).
bool OAEPEncrypt (const std::vector<unsigned char>& derPublicKey, const std::vector<unsigned char>& data,
                  std::vector<unsigned char>& result);

// Decrypts data with a private key given in DER form (PKCS#8 or PKCS#1 RSAPrivateKey).
bool OAEPDecrypt (const std::vector<unsigned char>& derPrivateKey, const std::vector<unsigned char>& data,
                  std::vector<unsigned char>& result);

}  // namespace Platform

#endif
