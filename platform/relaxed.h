// Relaxed atomic access to plain fields of the tables that every search
// thread reads and writes without a lock (transposition table, history,
// gain). On x86-64 each access is an ordinary move; declaring it atomic keeps
// the sharing defined, lets ThreadSanitizer check everything else, and makes
// the worst outcome of a race a lost or mixed update, never a torn value.
#pragma once

#include <atomic>

namespace platform {

template <class T>
inline T relaxedLoad(T& field) {
  static_assert(std::atomic_ref<T>::required_alignment <= alignof(T),
                "the plain field must be atomically accessible");
  return std::atomic_ref<T>(field).load(std::memory_order_relaxed);
}

template <class T>
inline void relaxedStore(T& field, T value) {
  static_assert(std::atomic_ref<T>::required_alignment <= alignof(T),
                "the plain field must be atomically accessible");
  std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

}  // namespace platform
