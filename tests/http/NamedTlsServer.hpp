// A TLS server on 127.0.0.1, in a thread of the test, whose certificate names the server with the bytes a test
// chooses: signed by a certificate authority made as the service double makes its own (written to a file the client
// can trust), with that common name and no subject alternative name, so that a client trusting the authority refuses
// the certificate for its name alone and quotes the common name as the peer wrote it. The server answers nothing:
// each connection ends with the handshake the client gives up.
#ifndef TESTS_HTTP_NAMEDTLSSERVER_HPP
#define TESTS_HTTP_NAMEDTLSSERVER_HPP

#include "../fixtures/LoopbackServer.hpp"
#include "Certificates.hpp"
#include "HostTest/Project.hpp"

#include <sys/socket.h>
#include <sys/time.h>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <string>

namespace HttpTest {

class NamedTlsServer : public Fixtures::LoopbackServer {
public:
    NamedTlsServer (const std::string& commonName, const std::string& caFile)
    {
        if (!authority.Make (&error))
            return;
        HostTest::WriteAll (caFile, authority.CAPem ());
        if (!MakeCertificate (commonName))
            return;
        if (!Listen ()) {
            Fail ("cannot listen on 127.0.0.1");
            return;
        }
        error.clear ();
        Start ([this] (int client) { Handshake (client); });
    }
    ~NamedTlsServer ()
    {
        Stop ();
        SSL_CTX_free (context);
        X509_free (certificate);
        EVP_PKEY_free (key);
    }
    // Empty once the server listens.
    const std::string& Error () const { return error; }

private:
    bool Fail (const char* what)
    {
        error = what;
        return false;
    }

    bool MakeCertificate (const std::string& commonName)
    {
        key = EVP_EC_gen ("P-256");
        certificate = X509_new ();
        if (key == nullptr || certificate == nullptr)
            return Fail ("cannot make the server's key and certificate");
        X509_set_version (certificate, 2);
        ASN1_INTEGER_set (X509_get_serialNumber (certificate), 2);
        X509_gmtime_adj (X509_getm_notBefore (certificate), -3600);
        X509_gmtime_adj (X509_getm_notAfter (certificate), 24 * 3600);
        X509_set_pubkey (certificate, key);
        // The name's bytes as they are, a UTF8String the client copies without reading it.
        if (X509_NAME_add_entry_by_txt (X509_get_subject_name (certificate), "CN", V_ASN1_UTF8STRING,
                                        reinterpret_cast<const unsigned char*> (commonName.data ()),
                                        static_cast<int> (commonName.size ()), -1, 0) != 1)
            return Fail ("cannot name the server");
        X509_set_issuer_name (certificate, X509_get_subject_name (authority.caCert));
        if (X509_sign (certificate, authority.caKey, EVP_sha256 ()) == 0)
            return Fail ("cannot sign the server's certificate");
        context = SSL_CTX_new (TLS_server_method ());
        if (context == nullptr || SSL_CTX_use_certificate (context, certificate) != 1 ||
            SSL_CTX_use_PrivateKey (context, key) != 1)
            return Fail ("cannot set up TLS");
        return true;
    }

    // The handshake, which the client gives up; a client that neither finishes nor gives up does not hold the server.
    void Handshake (int client)
    {
        timeval patience {10, 0};
        setsockopt (client, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof (patience));
        if (SSL* tls = SSL_new (context)) {
            SSL_set_fd (tls, client);
            SSL_accept (tls);
            SSL_free (tls);
        }
    }

    OlvService::ServerCertificates authority;
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    SSL_CTX* context = nullptr;
    std::string error = "not started";
};

}  // namespace HttpTest

#endif
