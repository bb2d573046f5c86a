// What this process's C++ allocations hold, as glibc's malloc takes them on 64 bits: the program replaces the global
// operator new and delete, so every container, string and value of the add-on and of the host is counted.
#ifndef TESTS_WEIGHT_HEAPCOUNT_HPP
#define TESTS_WEIGHT_HEAPCOUNT_HPP

#include <cstdint>

namespace HeapCount {
// The bytes held now, and the most held since ResetPeak.
std::int64_t Live ();
std::int64_t Peak ();
void ResetPeak ();
}  // namespace HeapCount

#endif
