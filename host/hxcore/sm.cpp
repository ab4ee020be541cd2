#include "hxcore/sm.h"
#include "hxcore/sm_block_table.h"
#include "hxcore/sm_mark.h"
#include "hxcore/sm_reuse.h"
#include "hxcore/sm_texts.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hxcore/error.h"
#include "standin/host_call.h"

#include "standin/address_sanitizer.h"
#ifdef BREVEL_ADDRESS_SANITIZED
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif
#include "standin/gives_back.h"
#include "standin/host_state.h"

namespace {

using hx::sm_detail::BlockRecord;

struct Heap {
    // Live blocks and the freed ones held back, by address.
    hx::sm_detail::BlockTable blocks;
    // The freed blocks held back, poisoned, oldest first.
    hx::sm_detail::HoldBack held;
    std::size_t bad_frees = 0;
    long long next_serial = 1;
    // Blocks live when the fixture's command began are those taken before
    // this serial (a block handed out again takes a new serial).
    long long baseline_serial = 0;
    std::size_t baseline_bad_frees = 0;
    std::vector<long long> marks;         // open memory marks: the first serial each one covers
    std::size_t baseline_marks = 0;
    std::size_t freed_pointers = 0;       // pointers to freed blocks that undo brought back
    std::size_t baseline_freed_pointers = 0;

    Heap() = default;
    Heap& operator=(Heap&&) = default;
    // Blocks still live at exit go back to the system; the fixture reports leaks, not the runtime.
    ~Heap() {
        while (!held.empty()) release_oldest_freed();
        blocks.for_each([](const void* block, const BlockRecord&) { std::free(const_cast<void*>(block)); });
    }
    void release_oldest_freed();
    BlockRecord* live(const void* block) {
        BlockRecord* record = blocks.find(block);
        return record != nullptr && !record->freed ? record : nullptr;
    }
};

// Never destroyed: services whose own state outlives a replay (an undo
// change holding a host block) give their blocks back while the process
// exits, after every static of this file would be gone. The blocks stay
// reachable from here, so the runtime's leak check does not report them.
Heap& heap() {
    static Heap* h = new Heap;
    return *h;
}

// A freed block is held back for a while and (under the address sanitizer)
// poisoned: its address is not handed out again, so a pointer to it that undo
// brings back is known to dangle, and any use of it is caught. It is not
// filled with a pattern: the sanitizer reports a use, and writing every freed
// byte was a third of a large drag event. The hold is short, so that a long
// session of large blocks (a surface answered at every drag event) keeps its
// memory flat: 1 MiB held, not 8, made a 10,000-step drag of a 100 x 100
// surface peak some 8 MiB lower (the knots of every step's answer stayed in
// the hold), and a block larger than the hold goes back at once.
constexpr std::size_t kHeldBackBytes = 1u << 20;

void Heap::release_oldest_freed() {
    const auto oldest = held.pop_oldest();
    ASAN_UNPOISON_MEMORY_REGION(oldest.block, oldest.size ? oldest.size : 1);
    blocks.erase(oldest.block);
    std::free(const_cast<void*>(oldest.block));
    // The next block to go back was freed a megabyte of blocks ago: its
    // record and the C library's header before it are long out of the cache,
    // and are fetched now, while the caller goes on, not at its release.
    if (const void* next = held.oldest()) {
        blocks.prefetch(next);
        __builtin_prefetch(static_cast<const char*>(next) - sizeof(void*), 1);
    }
}

// A reset is a new replay in the same host process: blocks taken for the
// life of the process stay, as the host gives them back only when it ends
// (a library keeps them in its statics, and would read them freed).
void release_all() {
    Heap& h = heap();
    while (!h.held.empty()) h.release_oldest_freed();
    std::vector<std::pair<const void*, BlockRecord>> kept;
    h.blocks.for_each([&](const void* block, const BlockRecord& record) {
        if (record.persistent)
            kept.emplace_back(block, record);
        else
            std::free(const_cast<void*>(block));
    });
    h.blocks.clear();
    h = Heap{};
    for (const auto& [block, record] : kept) h.blocks.put(block, record);
}

// After every owner has given its blocks back (a face's surface freed here
// first would be freed again by its owner's reset).
const hx::StateRegistrar reset_heap{"allocator", release_all, hx::ResetStage::allocator};

const hx::BalanceRegistrar leak_check{{
    "allocator",
    [] {
        std::vector<std::string> problems;
        const Heap& h = heap();
        std::vector<const BlockRecord*> left;
        h.blocks.for_each([&](const void*, const BlockRecord& record) {
            if (!record.freed && !record.host_owned && record.serial >= h.baseline_serial) left.push_back(&record);
        });
        std::sort(left.begin(), left.end(),
                  [](const BlockRecord* a, const BlockRecord* b) { return a->serial < b->serial; });
        for (const BlockRecord* record : left)
            problems.push_back("block #" + std::to_string(record->serial) + " of " + std::to_string(record->size) +
                               " bytes is still allocated");
        if (h.bad_frees > h.baseline_bad_frees)
            problems.push_back(std::to_string(h.bad_frees - h.baseline_bad_frees) +
                               " free(s) of an unknown or already freed block");
        if (h.marks.size() > h.baseline_marks)
            problems.push_back(std::to_string(h.marks.size() - h.baseline_marks) + " memory mark(s) left open");
        if (h.freed_pointers > h.baseline_freed_pointers)
            problems.push_back(std::to_string(h.freed_pointers - h.baseline_freed_pointers) +
                               " pointer(s) to a freed block brought back by undo");
        return problems;
    },
    [] {
        Heap& h = heap();
        h.baseline_serial = h.next_serial;
        h.baseline_bad_frees = h.bad_frees;
        h.baseline_marks = h.marks.size();
        h.baseline_freed_pointers = h.freed_pointers;
    },
}};

void* take(std::size_t size, bool zero, bool host_owned, bool persistent = false) {
    hx::HostCall call = hx::HostCall::quiet("SM_alloc");
    if (call.programmed()) return nullptr;  // an injected allocation failure
    void* block = zero ? std::calloc(1, size ? size : 1) : std::malloc(size ? size : 1);
    if (block == nullptr) return nullptr;
    Heap& h = heap();
    h.blocks.put(block, {size, h.next_serial++, host_owned, persistent, false});
    return block;
}

// `record` is the live record of `block`; it keeps its fields while held back.
void give_back(const void* block, BlockRecord& record) {
    Heap& h = heap();
    const std::size_t size = record.size;
    record.freed = true;
    ASAN_POISON_MEMORY_REGION(block, size ? size : 1);
    h.held.push(block, size);
    while (h.held.bytes() > kHeldBackBytes && !h.held.empty()) h.release_oldest_freed();
}

void report_bad_free(const void* block, const char* function) {
    ++heap().bad_frees;
    char text[96];
    std::snprintf(text, sizeof text, "%s of a block the allocator does not own (%p)", function, block);
    ERROR_note("sm", __LINE__, "%s", text);
}

void* grow(void* block, std::size_t size, bool host_owned, bool persistent = false) {
    const BlockRecord* old = heap().live(block);
    if (old == nullptr) {
        report_bad_free(block, "SM_realloc");
        return nullptr;
    }
    const BlockRecord was = *old;  // taking may move the records
    void* bigger = take(size, false, host_owned || was.host_owned, persistent || was.persistent);
    if (bigger == nullptr) return nullptr;  // the old block stays valid, as with realloc
    std::memcpy(bigger, block, std::min(size, was.size));
    give_back(block, *heap().live(block));
    return bigger;
}

}  // namespace

void* SM_alloc(std::size_t size) { return take(size, false, false); }

void* SM_calloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > static_cast<std::size_t>(-1) / size) return nullptr;
    return take(count * size, true, false);
}

void* SM_realloc(void* block, std::size_t size) {
    if (block == nullptr) return SM_alloc(size);
    return grow(block, size, false);
}

void* SM_calloc_persistent(std::size_t count, std::size_t size) {
    if (size != 0 && count > static_cast<std::size_t>(-1) / size) return nullptr;
    return take(count * size, true, true, true);
}

void* SM_realloc_persistent(void* block, std::size_t size) {
    if (block == nullptr) return SM_alloc_persistent(size);
    return grow(block, size, true, true);
}

std::size_t SM_length(const void* block) {
    const BlockRecord* record = heap().live(block);
    return record == nullptr ? 0 : record->size;
}

char* SM_string_append(char** string, const char* text) {
    if (string == nullptr) return nullptr;
    const std::size_t old_length = *string ? std::strlen(*string) : 0;
    const std::size_t add = text ? std::strlen(text) : 0;
    char* joined = static_cast<char*>(SM_alloc(old_length + add + 1));
    if (joined == nullptr) return nullptr;
    if (old_length) std::memcpy(joined, *string, old_length);
    if (add) std::memcpy(joined + old_length, text, add);
    joined[old_length + add] = '\0';
    SM_free(*string);
    *string = joined;
    return joined;
}

void SM_set_mark() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    heap().marks.push_back(heap().next_serial);
}

// Freeing to a mark takes back only what was handed out since it.
const hx::GivesBack free_to_mark_gives_back{"SM_free_to_mark"};

void SM_free_to_mark() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    Heap& h = heap();
    if (h.marks.empty()) {
        ERROR_note("sm", __LINE__, "%s", "SM_free_to_mark without an open memory mark");
        return;
    }
    const long long first = h.marks.back();
    h.marks.pop_back();
    std::vector<std::pair<long long, const void*>> since;  // freed in allocation order
    h.blocks.for_each([&](const void* block, const BlockRecord& record) {
        if (!record.freed && record.serial >= first && !record.host_owned) since.emplace_back(static_cast<long long>(record.serial), block);
    });
    std::sort(since.begin(), since.end());
    // Giving back may release older held blocks and move records: each is found anew.
    for (const auto& [serial, block] : since) give_back(block, *h.live(block));
}

void SM_delete_mark() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    Heap& h = heap();
    if (h.marks.empty()) {
        ERROR_note("sm", __LINE__, "%s", "SM_delete_mark without an open memory mark");
        return;
    }
    h.marks.pop_back();
}

void SM_free(void* block) {
    if (block == nullptr) return;
    BlockRecord* record = heap().live(block);
    if (record == nullptr) {
        report_bad_free(block, "SM_free");
        return;
    }
    give_back(block, *record);
}

char* SM_string_copy(const char* text) {
    if (text == nullptr) return nullptr;
    std::size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(SM_alloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

void* SM_alloc_persistent(std::size_t size) { return take(size, false, true, true); }

char* SM_string_copy_persistent(const char* text) {
    if (text == nullptr) return nullptr;
    std::size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(take(n, false, true, true));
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
    heap().blocks.for_each([&](const void*, const BlockRecord& record) {
        if (record.freed || record.host_owned) return;
        ++stats.live_blocks;
        stats.live_bytes += record.size;
    });
    stats.bad_frees = heap().bad_frees;
    return stats;
}

bool is_live_block(const void* block) { return heap().live(block) != nullptr; }

void* alloc_host_owned(std::size_t size) { return take(size, true, true); }

bool is_freed_block(const void* pointer) {
    const BlockRecord* record = heap().blocks.find(pointer);
    return record != nullptr && record->freed;
}

bool keep_given_back_block(void* block) {
    BlockRecord* record = heap().live(block);
    if (record == nullptr) return false;
    record->host_owned = true;
    return true;
}

bool reissue_kept_block(void* block) {
    hx::HostCall call = hx::HostCall::quiet("SM_alloc");
    if (call.programmed()) return false;  // an injected allocation failure
    Heap& h = heap();
    BlockRecord* record = h.live(block);
    if (record == nullptr) return false;
    // A new serial: the block counts as taken now, after the fixture's baseline.
    record->host_owned = false;
    record->serial = h.next_serial++;
    return true;
}

void report_freed_again(const void* block) { report_bad_free(block, "SM_free"); }

std::size_t report_freed_pointers(const void* memory, std::size_t bytes, const char* what) {
    std::size_t found = 0;
    const auto* at = static_cast<const unsigned char*>(memory);
    for (std::size_t offset = 0; memory != nullptr && offset + sizeof(void*) <= bytes; offset += sizeof(void*)) {
        const void* word = nullptr;
        std::memcpy(&word, at + offset, sizeof word);
        if (!is_freed_block(word)) continue;
        ++found;
        ERROR_note("sm", __LINE__, "undo of %s brought back a pointer to a freed block (%p)", what, word);
    }
    heap().freed_pointers += found;
    return found;
}

}  // namespace hx

namespace hx {
int copy_texts_to_block(const std::vector<std::string>& texts, char*** out) {
    std::vector<char*> copies;
    for (const std::string& text : texts) {
        char* copy = SM_string_copy(text.c_str());
        if (copy == nullptr) {
            for (char* made : copies) SM_free(made);
            if (out) *out = nullptr;
            return 0;
        }
        copies.push_back(copy);
    }
    const int count = copy_to_block(copies, out);
    if (count != static_cast<int>(copies.size()) || out == nullptr)
        for (char* made : copies) SM_free(made);
    return count;
}
}  // namespace hx
