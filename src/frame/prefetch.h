// Asks the processor to bring memory into its caches ahead of a walk that
// will read it. Loops that visit many model objects per interactive event
// (law stations, their vectors) call host functions between the reads, and
// the host's work pushes the objects out of the caches: without a request
// made a few objects ahead, every object costs a wait for memory. A request
// changes no value and may be dropped by the processor.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brevel {

constexpr std::size_t kCacheLine = 64;

// Every cache line of [p, p + bytes).
inline void prefetch_bytes(const void* p, std::size_t bytes) {
    if (p == nullptr || bytes == 0) return;
    const auto first = reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{kCacheLine} - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(p) + bytes;
    for (std::uintptr_t line = first; line < end; line += kCacheLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

template <class T> void prefetch_object(const T* p) { prefetch_bytes(p, sizeof(T)); }

}  // namespace brevel
