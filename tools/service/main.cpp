// olvanter-service: runs the service double until interrupted.
#include "ServiceDouble.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnSignal (int)
{
    stopRequested = 1;
}

void Usage ()
{
    std::cout << "usage: olvanter-service [--port N] [--seed FILE] [--http | --https] [--cert-out FILE]\n"
                 "                        [--port-file FILE] [--token-lifetime SECONDS]\n"
                 "  --port N            listen on 127.0.0.1:N (default: a free port, printed at start)\n"
                 "  --seed FILE         seed data (default: samples/service-seed.json of the source tree); the\n"
                 "                      package files it names (\"packageFile\") are read from the seed's folder\n"
                 "  --http / --https    plain HTTP or HTTPS with a certificate made at start (default HTTPS)\n"
                 "  --cert-out FILE     where the CA certificate (PEM) is written (default olvanter-service-ca.pem)\n"
                 "  --port-file FILE    write the port number into FILE once listening\n"
                 "  --token-lifetime S  access token lifetime in seconds (default from the seed)\n";
}

}  // namespace

int main (int argc, char** argv)
{
    OlvService::ServiceDouble::Options options;
    options.seedFile = std::string (OLV_SOURCE_DIR) + "/samples/service-seed.json";
    options.caFile = "olvanter-service-ca.pem";
    std::string portFile;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&] (const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "olvanter-service: " << arg << " needs " << what << "\n";
                std::exit (2);
            }
            return argv[++i];
        };
        if (arg == "--port")
            options.port = std::atoi (next ("a port number").c_str ());
        else if (arg == "--seed")
            options.seedFile = next ("a file");
        else if (arg == "--http")
            options.https = false;
        else if (arg == "--https")
            options.https = true;
        else if (arg == "--cert-out")
            options.caFile = next ("a file");
        else if (arg == "--port-file")
            portFile = next ("a file");
        else if (arg == "--token-lifetime")
            options.accessLifetime = std::chrono::milliseconds (std::atoll (next ("seconds").c_str ()) * 1000);
        else if (arg == "--help" || arg == "-h") {
            Usage ();
            return 0;
        } else {
            std::cerr << "olvanter-service: unknown option " << arg << "\n";
            Usage ();
            return 2;
        }
    }

    OlvService::ServiceDouble service (options);
    std::string error;
    if (!service.Start (&error)) {
        std::cerr << "olvanter-service: " << error << "\n";
        return 1;
    }
    std::signal (SIGINT, OnSignal);
    std::signal (SIGTERM, OnSignal);

    std::cout << "olvanter-service listening on " << service.BaseURL () << "\n";
    if (options.https)
        std::cout << "CA certificate: " << service.CAFile () << "\n";
    std::cout.flush ();
    if (!portFile.empty ()) {
        std::ofstream out (portFile, std::ios::trunc);
        out << service.Port () << "\n";
    }
    while (!stopRequested)
        ::pause ();
    service.Stop ();
    return 0;
}
