// Base URLs of the life-cycle-assessment service. The header banner compares the configured base URL
// against these to tell the user which service the add-on talks to.
#ifndef SERVICEURLS_HPP
#define SERVICEURLS_HPP

namespace OlvanterServiceURLs {

constexpr const char* Production = "https://lca.olvanter.example/api";
constexpr const char* Staging = "https://staging.lca.olvanter.example/api";

}  // namespace OlvanterServiceURLs

#endif
