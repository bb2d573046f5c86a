/*
 * Reads facts about the machine and user from POSIX and Linux calls, and reads a bundle's version
 * from its version file. When the underlying call fails or finds nothing, each function returns an
 * empty string or list rather than an error.
 */
#include "Platform/SystemInfo.hpp"

#include <fstream>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {

const char* const BundleVersionFileName = "BundleVersion.txt";

std::string GetHostName ()
{
    char name[256] = {};
    // Passing one less than the zeroed buffer's size keeps a final NUL even when the name is cut
    // to fit.
    if (gethostname (name, sizeof (name) - 1) != 0)
        return std::string ();
    return std::string (name);
}

std::string GetLoginName ()
{
    char name[256] = {};
    if (getlogin_r (name, sizeof (name) - 1) == 0 && name[0] != '\0')
        return std::string (name);

    // No controlling terminal (a service, a build machine): the owner of the process.
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r (geteuid (), &entry, buffer, sizeof (buffer), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr)
        return std::string (found->pw_name);
    return std::string ();
}

std::vector<std::array<unsigned char, 6>> GetHardwareAddresses ()
{
    std::vector<std::array<unsigned char, 6>> addresses;
    struct ifaddrs* list = nullptr;
    if (getifaddrs (&list) != 0)
        return addresses;
    for (struct ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // AF_PACKET entries carry link-layer addresses, one per interface. So each non-loopback
        // interface with a 6-byte address adds one entry.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        if ((entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const struct sockaddr_ll* link = reinterpret_cast<const struct sockaddr_ll*> (entry->ifa_addr);
        if (link->sll_halen != 6)
            continue;
        std::array<unsigned char, 6> address;
        for (size_t i = 0; i < 6; ++i)
            address[i] = link->sll_addr[i];
        addresses.push_back (address);
    }
    freeifaddrs (list);
    return addresses;
}

std::string GetBundleVersion (const std::string& bundlePath)
{
    if (bundlePath.empty ())
        return std::string ();
    std::string path = bundlePath;
    // Example: "/opt/b" and "/opt/b/" both give "/opt/b/BundleVersion.txt".
    if (path.back () != '/')
        path += '/';
    path += BundleVersionFileName;

    std::ifstream file (path);
    if (!file)
        return std::string ();
    std::string line;
    std::getline (file, line);
    // Only the first line is returned, with trailing carriage returns, spaces and tabs removed, so
    // a file saved with CRLF endings reads the same.
    while (!line.empty () && (line.back () == '\r' || line.back () == ' ' || line.back () == '\t'))
        line.pop_back ();
    return line;
}

}  // namespace Platform
