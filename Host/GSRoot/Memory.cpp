/*
 * Host-side block allocator. A handle points at the data member of a heap record that also stores
 * the requested size, so the size can be read back and reallocation can move the data while the
 * handle itself stays the same. Plain pointers come straight from malloc or calloc. Each
 * successful allocation and each release moves one of two atomic counters, which HostMemory
 * reports so blocks left unreleased show up as nonzero counts.
 */
#include "GSRoot/Memory.hpp"
#include "GSRoot/GSRootState.hpp"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A handle points at the first member of its block record, so it reads as char**.
struct HandleBlock {
    // Must stay the first member: the handle given out is &data, and Block casts it back to the
    // whole record.
    char* data;
    GSSize size;
};

// Raised on each successful allocation and lowered on each kill, so a nonzero value after teardown
// means blocks were never released.
std::atomic<Int64> liveHandles {0};
std::atomic<Int64> livePointers {0};

// Larger blocks than this are refused: nothing the add-on keeps comes near it, and a count read
// from damaged data must not turn into a huge allocation.
constexpr GSSize MaxBlockSize = GSSize (1) << 31;

HandleBlock* Block (GSConstHandle h)
{
    return reinterpret_cast<HandleBlock*> (const_cast<GSHandle> (reinterpret_cast<const char* const*> (h)));
}

}  // namespace

GSHandle BMAllocateHandle (GSSize size, GSFlags flags, GSSize)
{
    if (size < 0 || size > MaxBlockSize)
        return nullptr;
    HandleBlock* block = new (std::nothrow) HandleBlock {nullptr, size};
    if (block == nullptr)
        return nullptr;
    // A zero-byte request still takes one byte, so a valid handle comes back while the recorded
    // size stays 0.
    block->data = static_cast<char*> ((flags & ALLOCATE_CLEAR) ? std::calloc (size > 0 ? size : 1, 1)
                                                               : std::malloc (size > 0 ? size : 1));
    if (block->data == nullptr) {
        delete block;
        return nullptr;
    }
    ++liveHandles;
    return &block->data;
}

GSSize BMGetHandleSize (GSConstHandle handle)
{
    return handle == nullptr ? 0 : Block (handle)->size;
}
void BMKillHandle (GSHandle* handle)
{
    // A null holder or an already cleared handle is ignored, so killing twice is harmless once the
    // first call has nulled it.
    if (handle == nullptr || *handle == nullptr)
        return;
    HandleBlock* block = Block (*handle);
    std::free (block->data);
    delete block;
    --liveHandles;
    *handle = nullptr;
}

GSHandle BMReallocHandle (GSHandle handle, GSSize newSize, GSFlags flags, GSSize)
{
    if (handle == nullptr)
        return BMAllocateHandle (newSize, flags, 0);
    if (newSize < 0 || newSize > MaxBlockSize)
        return nullptr;
    HandleBlock* block = Block (handle);
    // On failure realloc leaves the old block in place, so the handle and its data stay usable and
    // only the nullptr result signals the error.
    char* data = static_cast<char*> (std::realloc (block->data, newSize > 0 ? newSize : 1));
    if (data == nullptr)
        return nullptr;
    // Only the grown tail is zeroed: going from 10 to 16 bytes clears bytes 10 to 15.
    if ((flags & REALLOC_CLEAR) && newSize > block->size)
        std::memset (data + block->size, 0, newSize - block->size);
    block->data = data;
    block->size = newSize;
    // The same handle comes back because only the record's data pointer and size changed.
    return handle;
}

GSErrCode BMHandleToHandle (GSConstHandle source, GSHandle* copy)
{
    if (copy == nullptr)
        return ErrParam;
    *copy = nullptr;
    // The output was cleared before this check, so every failure leaves *copy null.
    if (source == nullptr)
        return ErrParam;
    GSSize size = BMGetHandleSize (source);
    GSHandle h = BMAllocateHandle (size, 0, 0);
    if (h == nullptr)
        return ErrMemoryFull;
    if (size > 0)
        std::memcpy (*h, *source, size);
    *copy = h;
    return NoError;
}

GSErrCode BMPtrToHandle (const void* source, GSHandle* handle, GSSize size)
{
    // A null source is accepted only for a zero-size copy, which yields an empty but valid handle.
    if (handle == nullptr || (source == nullptr && size > 0))
        return ErrParam;
    *handle = BMAllocateHandle (size, 0, 0);
    if (*handle == nullptr)
        return ErrMemoryFull;
    if (size > 0)
        std::memcpy (**handle, source, size);
    return NoError;
}

GSPtr BMAllocatePtr (GSSize size, GSFlags flags, GSSize)
{
    if (size < 0 || size > MaxBlockSize)
        return nullptr;
    GSPtr p = static_cast<GSPtr> ((flags & ALLOCATE_CLEAR) ? std::calloc (size > 0 ? size : 1, 1)
                                                           : std::malloc (size > 0 ? size : 1));
    // The counter moves only when allocation succeeded, matching the single decrement in
    // BMKillPtr.
    if (p != nullptr)
        ++livePointers;
    return p;
}

void BMKillPtr (GSPtr* ptr)
{
    if (ptr == nullptr || *ptr == nullptr)
        return;
    std::free (*ptr);
    --livePointers;
    *ptr = nullptr;
}

void BNFillMemory (void* p, GSSize size, char value)
{
    if (p != nullptr && size > 0)
        std::memset (p, value, static_cast<std::size_t> (size));
}

namespace HostMemory {
Int64 LiveHandles ()
{
    return liveHandles.load ();
}
Int64 LivePointers ()
{
    return livePointers.load ();
}
}  // namespace HostMemory
