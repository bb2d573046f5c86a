// What this process's C++ allocations hold, as glibc's malloc hands them out: the program replaces the global
// operator new and delete, so every container, string and value of the add-on and of the host is counted, each block
// at the size of the chunk the allocator gave it (read from the chunk itself, not from a model of the allocator). The
// program runs without the sanitizers, whose allocator is their own.
#ifndef TESTS_WEIGHT_HEAPCOUNT_HPP
#define TESTS_WEIGHT_HEAPCOUNT_HPP

#include <cstddef>
#include <cstdint>

namespace HeapCount {
// The bytes held now, and the most held since ResetPeak.
std::int64_t Live ();
std::int64_t Peak ();
void ResetPeak ();
// The same with each block at the chunk its request takes: glibc hands a free chunk out whole when what would be left
// of it could not be a chunk, 16 bytes beyond its request's chunk, as what the process freed before has it (its
// address layout among it), so that the same steps hold a few such bytes more or fewer from one run to the next. A
// block glibc mapped on its own is at the pages of its mapping in both.
std::int64_t LiveOfRequests ();
std::int64_t PeakOfRequests ();
// The bytes the allocator took for a block it handed out: its chunk, header and rounding included (a block it
// mapped on its own: the pages of its mapping).
std::size_t Taken (const void* block);
// The n-th allocation from now (1: the next one) fails as an exhausted allocator's does (std::bad_alloc), once; 0
// fails none. Whether the switch is still set, not yet reached.
void FailAllocation (std::uint64_t n);
bool FailurePending ();
}  // namespace HeapCount

#endif
