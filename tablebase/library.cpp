// Binding the tablebase library's entry points by name.
#include "tablebase/library.h"

#include <cstring>

#include "platform/platform.h"

namespace {

// Looks up `name` in the loaded library and stores it in `entry`; on a missing symbol it returns
// false and leaves `entry` untouched.
template <typename Function>
bool bind(void* handle, const char* name, Function& entry) {
  void* symbol = platform::librarySymbol(handle, name);
  if (!symbol) return false;
  static_assert(sizeof symbol == sizeof entry, "function and data pointers differ in size");
  // Copies the pointer's bits, because converting a data pointer to a function pointer is only
  // conditionally supported in C++.
  std::memcpy(&entry, &symbol, sizeof entry);
  return true;
}

}  // namespace

// Binding stops at the first missing name, leaving earlier entries bound and `handle` set, so the
// caller resets the whole struct.
const char* bindTablebaseLibrary(void* handle, TablebaseLibrary& l) {
  l.handle = handle;
// `#name` turns the member name into the symbol looked up and the string returned on failure.
#define MORVANE_BIND(name) \
  if (!bind(handle, #name, l.name)) return #name;
  MORVANE_BIND(tb_init)
  MORVANE_BIND(tb_restart)
  MORVANE_BIND(tb_done)
  MORVANE_BIND(tb_probe_soft)
  MORVANE_BIND(tb_probe_hard)
  MORVANE_BIND(tb_probe_WDL_soft)
  MORVANE_BIND(tb_probe_WDL_hard)
  MORVANE_BIND(tb_is_initialized)
  MORVANE_BIND(tbcache_init)
  MORVANE_BIND(tbcache_done)
  MORVANE_BIND(tbcache_is_on)
  MORVANE_BIND(tbcache_flush)
  MORVANE_BIND(tbstats_get)
  MORVANE_BIND(tbstats_reset)
  MORVANE_BIND(tbpaths_init)
  MORVANE_BIND(tbpaths_add)
  MORVANE_BIND(tbpaths_done)
  MORVANE_BIND(tbpaths_getmain)
#undef MORVANE_BIND
  return nullptr;
}
