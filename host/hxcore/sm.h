// The host allocator. Every heap block that crosses the host boundary comes
// from here and goes back here. The stand-in accounts for live blocks so the
// test fixture can report leaks, and reports a bad free instead of crashing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

void* SM_alloc(std::size_t size);
void* SM_calloc(std::size_t count, std::size_t size);
void* SM_realloc(void* block, std::size_t size);
void SM_free(void* block);
char* SM_string_copy(const char* text);
// A copy the host owns from then on: not the caller's to free, not a leak.
char* SM_string_copy_persistent(const char* text);
// A block that outlives the command that asked for it (a toolkit keeps it);
// freed with SM_free by whoever owns it, never reported as a leak.
void* SM_alloc_persistent(std::size_t size);
// Formats into a new block, which the caller frees with SM_free.
char* SM_sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace hx {

struct AllocatorStats {
    std::size_t live_blocks = 0;
    std::size_t live_bytes = 0;
    std::size_t bad_frees = 0;  // frees of unknown or already freed pointers
};

AllocatorStats allocator_stats();
bool is_live_block(const void* block);
// A block the stand-in hands out but keeps owning (never reported as a leak).
void* alloc_host_owned(std::size_t size);

// Copies `items` into a new block for the caller to free with SM_free (null
// for none) and answers their count; with a null `out` only the count. When
// the block cannot be had it answers 0 and null, never a count without a list.
template <typename T>
int copy_to_block(const std::vector<T>& items, T** out) {
    if (out == nullptr) return static_cast<int>(items.size());
    *out = nullptr;
    if (items.empty()) return 0;
    *out = static_cast<T*>(SM_alloc(items.size() * sizeof(T)));
    if (*out == nullptr) return 0;
    for (std::size_t i = 0; i < items.size(); ++i) (*out)[i] = items[i];
    return static_cast<int>(items.size());
}

}  // namespace hx
