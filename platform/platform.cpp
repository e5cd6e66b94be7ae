// POSIX and standard-library implementation of the platform layer.
#include "platform/platform.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

namespace platform {

struct ThreadHandle {
  std::thread thread;
};

ThreadHandle* startThread(ThreadFunction function, void* argument) {
  auto* handle = new (std::nothrow) ThreadHandle;
  if (!handle) return nullptr;
  handle->thread = std::thread(function, argument);
  return handle;
}

void joinThread(ThreadHandle* thread) {
  if (!thread) return;
  if (thread->thread.joinable()) thread->thread.join();
  delete thread;
}

struct Event {
  std::mutex mutex;
  std::condition_variable condition;
  bool signalled = false;
};

Event* createEvent() { return new (std::nothrow) Event; }
void destroyEvent(Event* event) { delete event; }

void signalEvent(Event* event) {
  {
    std::lock_guard<std::mutex> guard(event->mutex);
    event->signalled = true;
  }
  event->condition.notify_one();
}

void waitEvent(Event* event) {
  std::unique_lock<std::mutex> guard(event->mutex);
  event->condition.wait(guard, [event] { return event->signalled; });
  event->signalled = false;
}

bool waitEventFor(Event* event, int64_t milliseconds) {
  std::unique_lock<std::mutex> guard(event->mutex);
  if (!event->condition.wait_for(guard, std::chrono::milliseconds(milliseconds),
                                 [event] { return event->signalled; }))
    return false;
  event->signalled = false;
  return true;
}

int processorCount() {
  long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<int>(count) : 1;
}

void programPath(const char* fallback, char* buffer, size_t capacity) {
  if (capacity == 0) return;
  char resolved[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
  if (length > 0) {
    resolved[length] = 0;
  } else if (!fallback || !realpath(fallback, resolved)) {
    std::snprintf(resolved, sizeof resolved, "%s", fallback ? fallback : "");
  }
  std::snprintf(buffer, capacity, "%s", resolved);
}

void consoleHighlight(bool on) {
  static const bool terminal = isatty(STDOUT_FILENO) != 0;
  if (terminal) std::fputs(on ? "\033[1m" : "\033[0m", stdout);
}

void* loadLibrary(const char* name, int* errorNumber) {
  // dlopen reports its reasons as text; errno is what the system left, often 0.
  errno = 0;
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (errorNumber) *errorNumber = library ? 0 : errno;
  return library;
}
namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older systems refuse it, which is harmless
#endif

// Has the system map the zero-filled data (what lies beyond the file's part
// of a loaded segment) of the object loaded at the address `base` points to.
int populateZeroData(dl_phdr_info* info, size_t, void* base) {
  if (info->dlpi_addr != *static_cast<ElfW(Addr)*>(base)) return 0;
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  auto pageUp = [page](uintptr_t address) { return (address + page - 1) & ~(page - 1); };
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || segment.p_memsz <= segment.p_filesz) continue;
    const uintptr_t start = pageUp(info->dlpi_addr + segment.p_vaddr + segment.p_filesz);
    const uintptr_t end = pageUp(info->dlpi_addr + segment.p_vaddr + segment.p_memsz);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
  }
  return 1;
}

}  // namespace

void prefaultLibraryData(void* library) {
  link_map* map = nullptr;
  if (!library || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map) return;
  ElfW(Addr) base = map->l_addr;
  dl_iterate_phdr(populateZeroData, &base);
}

void* librarySymbol(void* library, const char* name) { return dlsym(library, name); }
void libraryFileName(void* library, char* buffer, size_t capacity) {
  if (!capacity) return;
  buffer[0] = 0;
  link_map* map = nullptr;
  if (library && dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
    std::snprintf(buffer, capacity, "%s", map->l_name);
}
void freeLibrary(void* library) {
  if (library) dlclose(library);
}

namespace {
size_t allocationLimit = 0;

// A block of a large page or more starts on a large-page boundary and asks
// the system to back it with large pages. The search probes its 64 MB table
// at random: with small pages nearly every probe would also miss the
// processor's cache of page addresses. Smaller blocks stay on small pages,
// where an untouched part costs no memory.
constexpr size_t LargePage = LargePageBytes;
}  // namespace

// calloc hands over the fresh pages of a large block as the system gave
// them, already zero and not yet touched: a 64 MB table costs no time until
// it is used. The block is over-allocated for the alignment, and the start of
// the allocation is kept just below the aligned address for the release.
void* alignedAlloc(size_t bytes, size_t alignment) {
  if (allocationLimit != 0 && bytes > allocationLimit) return nullptr;
  if (bytes >= LargePage) alignment = std::max(alignment, LargePage);
  if (bytes > SIZE_MAX - alignment - sizeof(void*)) return nullptr;
  void* raw = std::calloc(1, bytes + alignment + sizeof(void*));
  if (!raw) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + sizeof(void*);
  void** aligned = reinterpret_cast<void**>((start + alignment - 1) & ~uintptr_t(alignment - 1));
  aligned[-1] = raw;
  // Only a hint: where the system refuses, the block works on small pages.
  if (bytes >= LargePage) madvise(aligned, bytes & ~(LargePage - 1), MADV_HUGEPAGE);
  return aligned;
}

void alignedFree(void* memory) {
  if (memory) std::free(static_cast<void**>(memory)[-1]);
}
void setAllocationLimitForTesting(size_t bytes) { allocationLimit = bytes; }

void touchPages(void* memory, size_t bytes) {
  static const size_t pageSize = size_t(sysconf(_SC_PAGESIZE));
  volatile char* bytesOf = static_cast<volatile char*>(memory);
  for (size_t i = 0; i < bytes; i += pageSize) bytesOf[i] = 0;
}

int64_t wallClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void sleepMs(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
void sleepMicroseconds(int microseconds) {
  std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}
void yieldThread() { std::this_thread::yield(); }

}  // namespace platform
