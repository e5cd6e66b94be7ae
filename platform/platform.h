// The operating-system layer: threads, auto-reset events, processor
// count, the program's own path, console highlighting, dynamic loading,
// aligned memory and the wall clock. Nothing else in the engine talks to the
// OS directly, so a port only has to rewrite this folder.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// ---- threads -------------------------------------------------------------
struct ThreadHandle;
using ThreadFunction = void (*)(void* argument);
ThreadHandle* startThread(ThreadFunction function, void* argument);
void joinThread(ThreadHandle* thread);  // waits for the end and releases the handle

// ---- auto-reset events -----------------------------------------------------
// A signalled event releases exactly one waiter and becomes unsignalled again.
struct Event;
Event* createEvent();
void destroyEvent(Event* event);
void signalEvent(Event* event);
void waitEvent(Event* event);
// Waits at most `milliseconds`; returns false on time-out.
bool waitEventFor(Event* event, int64_t milliseconds);

// ---- machine and program -----------------------------------------------------
int processorCount();
// Full path of the running program, or `fallback` resolved against the current
// directory when the system cannot tell. Writes at most `capacity` bytes.
void programPath(const char* fallback, char* buffer, size_t capacity);

// ---- console -----------------------------------------------------------------
// Bright text on, or back to normal; only when stdout is a terminal.
void consoleHighlight(bool on);

// ---- dynamic libraries ---------------------------------------------------------
// Null when the library cannot be loaded; `errorNumber` (if given) then gets
// the system's error number, which may well be 0.
void* loadLibrary(const char* name, int* errorNumber = nullptr);
void* librarySymbol(void* library, const char* name);
// Maps the pages of the library's zero-filled data in one request: a library
// that fills large static tables as it starts then takes no page fault for
// each of their pages (about 360 for the tablebase library).
void prefaultLibraryData(void* library);
// The full file name the system loaded the library from ("" when unknown).
void libraryFileName(void* library, char* buffer, size_t capacity);
void freeLibrary(void* library);

// ---- memory --------------------------------------------------------------------
// The large page the system may back a block with: a block of this size on
// such a boundary costs one page fault at its first use instead of 512.
// alignedAlloc places every block of this size or more on a boundary.
constexpr size_t LargePageBytes = size_t(2) << 20;
// Zero-filled, aligned allocation (alignment a power of two); null when the
// memory is not available. Large blocks are not touched until used.
void* alignedAlloc(size_t bytes, size_t alignment);
void alignedFree(void* memory);
// Has the system map every page of a block now rather than at first use:
// writes a zero to each page, so a zero-filled block stays as it is.
void touchPages(void* memory, size_t bytes);
// Test seam: allocations above `bytes` fail (0 = no limit).
void setAllocationLimitForTesting(size_t bytes);

// ---- time ------------------------------------------------------------------------
int64_t wallClockMs();
void sleepMs(int milliseconds);
void sleepMicroseconds(int microseconds);
void yieldThread();

}  // namespace platform
