// Certificates made at start-up: a private CA and a server certificate it signs for 127.0.0.1 and localhost.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace OlvService {

struct ServerCertificates {
    X509* caCert = nullptr;
    EVP_PKEY* caKey = nullptr;
    X509* serverCert = nullptr;
    EVP_PKEY* serverKey = nullptr;

    ServerCertificates () = default;
    ServerCertificates (const ServerCertificates&) = delete;
    ServerCertificates& operator= (const ServerCertificates&) = delete;
    ~ServerCertificates ();

    bool Make (std::string* error);
    std::string CAPem () const;
};

}  // namespace OlvService
