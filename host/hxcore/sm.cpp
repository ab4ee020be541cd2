#include "hxcore/sm.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "hxcore/error.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct Block {
    std::size_t size;
    long long serial;  // allocation order, to name leaks
    bool host_owned;
};

struct Heap {
    std::map<const void*, Block> live;
    std::size_t bad_frees = 0;
    long long next_serial = 1;
    std::set<const void*> baseline;  // live blocks when the fixture's command began
    std::size_t baseline_bad_frees = 0;

    Heap() = default;
    Heap& operator=(Heap&&) = default;
    // Blocks still live at exit go back to the system; the fixture reports leaks, not the runtime.
    ~Heap() {
        for (auto& entry : live) std::free(const_cast<void*>(entry.first));
    }
};

Heap& heap() {
    static Heap h;
    return h;
}

void release_all() {
    for (auto& entry : heap().live) std::free(const_cast<void*>(entry.first));
    heap().live.clear();
    heap() = Heap{};
}

// After every owner has given its blocks back (a face's surface freed here
// first would be freed again by its owner's reset).
const hx::StateRegistrar reset_heap{"allocator", release_all, hx::ResetStage::allocator};

const hx::BalanceRegistrar leak_check{{
    "allocator",
    [] {
        std::vector<std::string> problems;
        const Heap& h = heap();
        for (auto& [block, info] : h.live) {
            if (info.host_owned || h.baseline.count(block)) continue;
            problems.push_back("block #" + std::to_string(info.serial) + " of " + std::to_string(info.size) +
                               " bytes is still allocated");
        }
        if (h.bad_frees > h.baseline_bad_frees)
            problems.push_back(std::to_string(h.bad_frees - h.baseline_bad_frees) +
                               " free(s) of an unknown or already freed block");
        return problems;
    },
    [] {
        Heap& h = heap();
        h.baseline.clear();
        for (auto& [block, info] : h.live) h.baseline.insert(block);
        h.baseline_bad_frees = h.bad_frees;
    },
}};

void* take(std::size_t size, bool zero, bool host_owned) {
    hx::HostCall call = hx::HostCall::quiet("SM_alloc");
    if (call.programmed()) return nullptr;  // an injected allocation failure
    void* block = zero ? std::calloc(1, size ? size : 1) : std::malloc(size ? size : 1);
    if (block == nullptr) return nullptr;
    heap().live[block] = {size, heap().next_serial++, host_owned};
    return block;
}

void report_bad_free(const void* block, const char* function) {
    ++heap().bad_frees;
    char text[96];
    std::snprintf(text, sizeof text, "%s of a block the allocator does not own (%p)", function, block);
    ERROR_note("sm", __LINE__, "%s", text);
}

}  // namespace

void* SM_alloc(std::size_t size) { return take(size, false, false); }

void* SM_calloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > static_cast<std::size_t>(-1) / size) return nullptr;
    return take(count * size, true, false);
}

void* SM_realloc(void* block, std::size_t size) {
    if (block == nullptr) return SM_alloc(size);
    auto it = heap().live.find(block);
    if (it == heap().live.end()) {
        report_bad_free(block, "SM_realloc");
        return nullptr;
    }
    void* bigger = take(size, false, it->second.host_owned);
    if (bigger == nullptr) return nullptr;  // the old block stays valid, as with realloc
    std::memcpy(bigger, block, std::min(size, it->second.size));
    heap().live.erase(it);
    std::free(block);
    return bigger;
}

void SM_free(void* block) {
    if (block == nullptr) return;
    auto it = heap().live.find(block);
    if (it == heap().live.end()) {
        report_bad_free(block, "SM_free");
        return;
    }
    heap().live.erase(it);
    std::free(block);
}

char* SM_string_copy(const char* text) {
    if (text == nullptr) return nullptr;
    std::size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(SM_alloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

void* SM_alloc_persistent(std::size_t size) { return take(size, false, true); }

char* SM_string_copy_persistent(const char* text) {
    if (text == nullptr) return nullptr;
    std::size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(take(n, false, true));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

char* SM_sprintf(const char* format, ...) {
    if (format == nullptr) return nullptr;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    char* out = n < 0 ? nullptr : static_cast<char*>(SM_alloc(static_cast<std::size_t>(n) + 1));
    if (out) std::vsnprintf(out, static_cast<std::size_t>(n) + 1, format, args);
    va_end(args);
    return out;
}

namespace hx {

AllocatorStats allocator_stats() {
    AllocatorStats stats;
    for (auto& [block, info] : heap().live) {
        if (info.host_owned) continue;
        ++stats.live_blocks;
        stats.live_bytes += info.size;
    }
    stats.bad_frees = heap().bad_frees;
    return stats;
}

bool is_live_block(const void* block) { return heap().live.count(block) > 0; }

void* alloc_host_owned(std::size_t size) { return take(size, true, true); }

}  // namespace hx
