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
// Persistent forms of SM_calloc and SM_realloc (the block outlives the command).
void* SM_calloc_persistent(std::size_t count, std::size_t size);
void* SM_realloc_persistent(void* block, std::size_t size);
// The size the block was asked with; 0 for a block the allocator does not own.
std::size_t SM_length(const void* block);
// Appends `text` to the string block `*string` (null: a new string),
// reallocating it; answers the new block (also in *string), null when no
// memory could be had (the old block stays then).
char* SM_string_append(char** string, const char* text);
// Memory marks nest: SM_free_to_mark frees every block of the caller's
// (not persistent ones) taken since the newest open mark and still live, and
// closes that mark. Blocks freed singly meanwhile are skipped. A command
// closes the marks it opened (balance check "memory marks").
void SM_set_mark();
void SM_free_to_mark();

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
// Freed blocks stay known by address until the address is handed out again:
// a service that restores memory (undo) asks whether it brought back a
// pointer to one. Each found is reported (system log, balance check
// "allocator") and counted.
bool is_freed_block(const void* pointer);
std::size_t report_freed_pointers(const void* memory, std::size_t bytes, const char* what);

// Copies `items` into a new block for the caller to free with SM_free (null
// for none) and answers their count; with a null `out` only the count.
template <typename T>
int copy_to_block(const std::vector<T>& items, T** out) {
    if (out == nullptr) return static_cast<int>(items.size());
    *out = nullptr;
    if (items.empty()) return 0;
    *out = static_cast<T*>(SM_alloc(items.size() * sizeof(T)));
    for (std::size_t i = 0; i < items.size(); ++i) (*out)[i] = items[i];
    return static_cast<int>(items.size());
}

}  // namespace hx
