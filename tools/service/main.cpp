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

// Set by the signal handler and polled by main's wait loop; sig_atomic_t is the type a handler may
// write.
volatile std::sig_atomic_t stopRequested = 0;

// Only records the request; main's loop notices it when the signal wakes pause.
void OnSignal (int)
{
    stopRequested = 1;
}

void Usage ()
{
    std::cout << "usage: olvanter-service [--port N] [--seed FILE] [--http | --https] [--cert-out FILE]\n"
                 "                        [--port-file FILE] [--token-lifetime SECONDS]\n"
                 "  --port N            listen on 127.0.0.1:N, N from 1 to 65535 (default: a free port, printed at\n"
                 "                      start)\n"
                 "  --seed FILE         seed data (default: samples/service-seed.json of the source tree); the\n"
                 "                      package files it names (\"packageFile\") are read from the seed's folder\n"
                 "  --http / --https    plain HTTP or HTTPS with a certificate made at start (default HTTPS)\n"
                 "  --cert-out FILE     where the CA certificate (PEM) is written (default olvanter-service-ca.pem)\n"
                 "  --port-file FILE    write the port number into FILE once listening\n"
                 "  --token-lifetime S  access token lifetime, a whole number of seconds above 0 (default from the\n"
                 "                      seed)\n"
                 "A value an option does not take is named, and nothing is started or written (exit status 2).\n";
}

// The whole number the text is, from low to high; false for any other text (a sign, a blank, a fraction, a number
// out of the range).
bool WholeNumber (const std::string& text, long long low, long long high, long long& number)
{
    // Digits only, and at most 18 of them, so stoll cannot overflow; "+5", " 5", "5.0" and "" are
    // all refused.
    if (text.empty () || text.size () > 18 || text.find_first_not_of ("0123456789") != std::string::npos)
        return false;
    number = std::stoll (text);
    return number >= low && number <= high;
}

// A token lifetime the double's clock can add to any of its times.
constexpr long long MaxTokenLifetimeSeconds = 1000000000;

// A value its option does not take: named with the option, and nothing is started or written.
[[noreturn]] void Refuse (const std::string& option, const std::string& value, const std::string& wanted)
{
    // For example, "--port 70000" prints "olvanter-service: --port 70000: not a whole number from
    // 1 to 65535" and exits with 2.
    std::cerr << "olvanter-service: " << option << " " << value << ": not " << wanted << "\n";
    std::exit (2);
}

}  // namespace

int main (int argc, char** argv)
{
    OlvService::ServiceDouble::Options options;
    // The default seed is found under OLV_SOURCE_DIR, not the working directory.
    options.seedFile = std::string (OLV_SOURCE_DIR) + "/samples/service-seed.json";
    // A relative name, so the CA certificate lands in the working directory unless --cert-out
    // names another.
    options.caFile = "olvanter-service-ca.pem";
    std::string portFile;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the option's value from the following argument; an option given last exits with
        // status 2 before anything starts.
        auto next = [&] (const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "olvanter-service: " << arg << " needs " << what << "\n";
                std::exit (2);
            }
            return argv[++i];
        };
        long long number = 0;
        if (arg == "--port") {
            const std::string value = next ("a port number");
            if (!WholeNumber (value, 1, 65535, number))
                Refuse (arg, value, "a whole number from 1 to 65535");
            // Later options overwrite earlier ones, so repeating --port keeps the last value.
            options.port = static_cast<int> (number);
        } else if (arg == "--seed")
            options.seedFile = next ("a file");
        else if (arg == "--http")
            options.https = false;
        else if (arg == "--https")
            options.https = true;
        else if (arg == "--cert-out")
            options.caFile = next ("a file");
        else if (arg == "--port-file")
            portFile = next ("a file");
        else if (arg == "--token-lifetime") {
            const std::string value = next ("seconds");
            if (!WholeNumber (value, 1, MaxTokenLifetimeSeconds, number))
                Refuse (arg, value, "a whole number of seconds from 1 to " + std::to_string (MaxTokenLifetimeSeconds));
            // Only the access lifetime is set; refreshLifetime stays 0 and so comes from the seed.
            options.accessLifetime = std::chrono::seconds (number);
        } else if (arg == "--help" || arg == "-h") {
            Usage ();
            return 0;
        } else {
            std::cerr << "olvanter-service: unknown option " << arg << "\n";
            Usage ();
            // Unknown options and bad values both exit with 2; 1 is kept for a failed start.
            return 2;
        }
    }

    OlvService::ServiceDouble service (options);
    std::string error;
    // Start loads the seed and makes the certificates, so a bad seed file is reported here with
    // exit status 1.
    if (!service.Start (&error)) {
        std::cerr << "olvanter-service: " << error << "\n";
        return 1;
    }
    // The handlers are installed only after a successful start; a signal arriving earlier takes
    // its default action.
    std::signal (SIGINT, OnSignal);
    std::signal (SIGTERM, OnSignal);

    std::cout << "olvanter-service listening on " << service.BaseURL () << "\n";
    if (options.https)
        std::cout << "CA certificate: " << service.CAFile () << "\n";
    // Flushed so a process reading this output through a pipe sees the URL while the server runs.
    std::cout.flush ();
    // Written only after Start succeeded, so the file's appearance tells a waiting script the port
    // is listening.
    if (!portFile.empty ()) {
        std::ofstream out (portFile, std::ios::trunc);
        out << service.Port () << "\n";
    }
    // pause returns after every caught signal; the loop checks the flag again and ends only after
    // SIGINT or SIGTERM.
    while (!stopRequested)
        ::pause ();
    // Stop shuts the server down before main returns and the double is destroyed.
    service.Stop ();
    return 0;
}
