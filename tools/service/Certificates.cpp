/*
 * Makes, at start-up, a P-256 key for a private CA and another for the server, a self-signed CA
 * certificate, and a localhost server certificate signed with the CA key. CAPem hands out the CA
 * in PEM form so that a client can trust the server. ServerCertificates owns all four OpenSSL
 * objects and frees them in its destructor; copying is deleted so that each object is freed once.
 * Make has to succeed before CAPem or the server objects are used, and after a failure the objects
 * already made stay in place for the destructor to free.
 */
#include "Certificates.hpp"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace OlvService {

namespace {

// Gives nullptr when the key cannot be generated, which Make checks for.
EVP_PKEY* NewKey ()
{
    return EVP_EC_gen ("P-256");
}

bool RandomSerial (X509* cert)
{
    // The serial is 64 random bits, so certificates made on different runs get different serials.
    // BN_free does nothing on nullptr, so the early failure path needs no separate branch.
    BIGNUM* bn = BN_new ();
    bool ok = bn != nullptr && BN_rand (bn, 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
              BN_to_ASN1_INTEGER (bn, X509_get_serialNumber (cert)) != nullptr;
    BN_free (bn);
    return ok;
}

bool AddExtension (X509* cert, X509* issuer, int nid, const char* value)
{
    // The context names the issuer so that "hash" and "keyid:always" can derive key identifiers.
    // The CA's subject key identifier must therefore be added before a certificate it issues asks
    // for an authority key identifier.
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb (&ctx);
    X509V3_set_ctx (&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid (nullptr, &ctx, nid, value);
    if (ext == nullptr)
        return false;
    bool ok = X509_add_ext (cert, ext, -1) == 1;
    // X509_add_ext adds a copy, so the extension made here is still ours to free.
    X509_EXTENSION_free (ext);
    return ok;
}

X509* NewCertificate (EVP_PKEY* key, const char* commonName)
{
    X509* cert = X509_new ();
    if (cert == nullptr)
        return nullptr;
    // The version is zero-based, so 2 marks an X.509 v3 certificate, which the extensions need.
    X509_set_version (cert, 2);
    if (!RandomSerial (cert)) {
        X509_free (cert);
        return nullptr;
    }
    // Valid from an hour ago (clock skew) for two days: long enough for any test run.
    X509_gmtime_adj (X509_getm_notBefore (cert), -3600);
    // Two days is 2 × 24 × 3600 = 172800 seconds.
    X509_gmtime_adj (X509_getm_notAfter (cert), 2 * 24 * 3600);
    X509_set_pubkey (cert, key);
    X509_NAME* name = X509_get_subject_name (cert);
    X509_NAME_add_entry_by_txt (name, "O", MBSTRING_ASC,
                                reinterpret_cast<const unsigned char*> ("Olvanter service double"), -1, -1, 0);
    X509_NAME_add_entry_by_txt (name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*> (commonName), -1, -1,
                                0);
    // The issuer name is left unset here; Make sets it once it knows which certificate signs this
    // one.
    return cert;
}

}  // namespace

ServerCertificates::~ServerCertificates ()
{
    X509_free (caCert);
    EVP_PKEY_free (caKey);
    X509_free (serverCert);
    EVP_PKEY_free (serverKey);
}

bool ServerCertificates::Make (std::string* error)
{
    auto fail = [error] (const char* what) {
        if (error != nullptr)
            *error = what;
        return false;
    };
    caKey = NewKey ();
    serverKey = NewKey ();
    if (caKey == nullptr || serverKey == nullptr)
        return fail ("cannot generate keys");

    caCert = NewCertificate (caKey, "Olvanter service double test CA");
    if (caCert == nullptr)
        return fail ("cannot create the CA certificate");
    // Issuer equal to subject makes the CA self-issued. It is signed with its own key below.
    X509_set_issuer_name (caCert, X509_get_subject_name (caCert));
    if (!AddExtension (caCert, caCert, NID_basic_constraints, "critical,CA:TRUE") ||
        !AddExtension (caCert, caCert, NID_key_usage, "critical,keyCertSign,cRLSign") ||
        !AddExtension (caCert, caCert, NID_subject_key_identifier, "hash"))
        return fail ("cannot set the CA extensions");
    if (X509_sign (caCert, caKey, EVP_sha256 ()) == 0)
        return fail ("cannot sign the CA certificate");

    serverCert = NewCertificate (serverKey, "localhost");
    if (serverCert == nullptr)
        return fail ("cannot create the server certificate");
    // The server certificate is issued by the CA and signed with caKey, not with its own key.
    X509_set_issuer_name (serverCert, X509_get_subject_name (caCert));
    if (!AddExtension (serverCert, caCert, NID_basic_constraints, "critical,CA:FALSE") ||
        !AddExtension (serverCert, caCert, NID_key_usage, "critical,digitalSignature,keyEncipherment") ||
        !AddExtension (serverCert, caCert, NID_ext_key_usage, "serverAuth") ||
        !AddExtension (serverCert, caCert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
        !AddExtension (serverCert, caCert, NID_authority_key_identifier, "keyid:always"))
        return fail ("cannot set the server certificate extensions");
    if (X509_sign (serverCert, caKey, EVP_sha256 ()) == 0)
        return fail ("cannot sign the server certificate");
    return true;
}

std::string ServerCertificates::CAPem () const
{
    BIO* bio = BIO_new (BIO_s_mem ());
    if (bio == nullptr)
        return {};
    std::string pem;
    if (PEM_write_bio_X509 (bio, caCert) == 1) {
        char* data = nullptr;
        // The memory BIO owns the data, so the text is copied out before BIO_free.
        long len = BIO_get_mem_data (bio, &data);
        if (len > 0)
            pem.assign (data, static_cast<size_t> (len));
    }
    BIO_free (bio);
    return pem;
}

}  // namespace OlvService
