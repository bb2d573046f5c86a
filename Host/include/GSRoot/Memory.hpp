// Movable memory blocks (handles) and plain pointers of the host.
#ifndef GSROOT_MEMORY_HPP
#define GSROOT_MEMORY_HPP

#include "GSRoot/Types.hpp"

constexpr GSFlags ALLOCATE_CLEAR = 1;
constexpr GSFlags REALLOC_CLEAR = 1;

// A handle of exactly size bytes, or null when it cannot be had (negative or implausible size).
GSHandle BMAllocateHandle (GSSize size, GSFlags flags, GSSize reserved);
GSSize BMGetHandleSize (GSConstHandle handle);
void BMKillHandle (GSHandle* handle);
// Resizes the block, keeping its content; null when it cannot be resized (the old handle stays valid).
GSHandle BMReallocHandle (GSHandle handle, GSSize newSize, GSFlags flags, GSSize reserved);
GSErrCode BMHandleToHandle (GSConstHandle source, GSHandle* copy);
GSErrCode BMPtrToHandle (const void* source, GSHandle* handle, GSSize size);

GSPtr BMAllocatePtr (GSSize size, GSFlags flags, GSSize reserved);
void BMKillPtr (GSPtr* ptr);

void BNFillMemory (void* p, GSSize size, char value);

// Host memory errors.
constexpr GSErrCode ErrMemoryFull = static_cast<GSErrCode> (0x81010002u);
constexpr GSErrCode ErrParam = static_cast<GSErrCode> (0x81010003u);

#endif
