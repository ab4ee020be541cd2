// The checker engine's memory: heads that own the blocks drawn from them,
// tag lists and line lists on a head, and the one reusable buffer. Every
// block is a block of the host allocator; the engine keeps count of its
// own so that one left live after a command is reported ("checker memory").
#include <cstring>
#include <string>
#include <unordered_set>

#include "hxcore/sm.h"
#include "hxvalidation/vdac_engine.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

// Hands out zeroed memory in which each block belongs to a head, so that deleting the head frees
// what was drawn from it. This header sits in front of the caller's data and links the block into
// its head's list; head_block returns the address behind it and free_block steps back to it.
// Member lists and line lists are built from such blocks, while the reusable buffer is allocated
// on its own. One shared Memory record counts heads, blocks and buffer, and the balance check
// compares that total with a baseline.
struct VDAC_sm_block_s {
    VDAC_sm_block_s* next;
    VDAC_sm_block_s* prev;
    VDAC_sm_head_s* head;
    std::size_t size;
};

namespace hx::checker {
namespace {

struct Memory {
    std::unordered_set<const void*> live;  // heads and the reusable buffer (blocks are counted by their heads)
    // Total over all heads. head_block and unlink change it together with the head's own
    // block_count, and the two must stay in step.
    long blocks = 0;
    void* reusable = nullptr;
    std::size_t reusable_size = 0;
    // The live count last accepted as normal; the balance check reports only what exceeds it.
    long baseline = 0;
};
Memory& memory() {
    static Memory state;
    return state;
}

// Rounds the header up to a multiple of 16, so the data behind it keeps a 16-byte alignment if the
// allocation has one. A header of 32 bytes gives 47 / 16 * 16 = 32; one of 40 would give 48.
constexpr std::size_t kHeader = (sizeof(VDAC_sm_block_s) + 15) / 16 * 16;

void unlink(VDAC_sm_block_s* block) {
    VDAC_sm_head_s* head = block->head;
    // A block without a predecessor is the first of its head, so the head's own pointer has to
    // move on. The head must therefore still exist when a block is freed.
    if (block->prev) block->prev->next = block->next;
    else head->first_block = block->next;
    if (block->next) block->next->prev = block->prev;
    --head->block_count;
    --memory().blocks;
    SM_free(block);
}

}  // namespace

VDAC_sm_head_s* new_head() {
    // Zeroed memory is already a valid empty head: no first block and a count of 0.
    auto* head = static_cast<VDAC_sm_head_s*>(SM_calloc(1, sizeof(VDAC_sm_head_s)));
    if (head) memory().live.insert(head);
    return head;
}

// Each unlink moves first_block on, which ends the loop. The head stays usable, but lists built on
// it still point at the freed blocks and must be initialised again.
void free_head_blocks(VDAC_sm_head_s* head) {
    if (!head) return;
    while (head->first_block) unlink(head->first_block);
}

void delete_head(VDAC_sm_head_s* head) {
    if (!head) return;
    // Blocks go before the head because unlink writes to it.
    free_head_blocks(head);
    memory().live.erase(head);
    SM_free(head);
}

// The result lies inside the allocation, so it must go back through free_block or with its head,
// never straight to SM_free. Null means no head or no memory.
void* head_block(VDAC_sm_head_s* head, std::size_t size) {
    if (!head) return nullptr;
    auto* block = static_cast<VDAC_sm_block_s*>(SM_calloc(1, kHeader + size));
    if (!block) return nullptr;
    block->head = head;
    block->size = size;
    // New blocks go to the front, so a head is emptied newest first. prev needs no assignment, as
    // the memory is zeroed.
    block->next = head->first_block;
    if (head->first_block) head->first_block->prev = block;
    head->first_block = block;
    ++head->block_count;
    ++memory().blocks;
    return reinterpret_cast<char*>(block) + kHeader;
}

// Takes only addresses returned by head_block, since the bytes in front of them are read as the
// header.
void free_block(void* data) {
    if (!data) return;
    unlink(reinterpret_cast<VDAC_sm_block_s*>(static_cast<char*>(data) - kHeader));
}

// One head with three blocks plus the reusable buffer counts as 5.
long live_blocks() { return static_cast<long>(memory().live.size()) + memory().blocks; }

void release_reusable_buffer() {
    Memory& m = memory();
    if (!m.reusable) return;
    m.live.erase(m.reusable);
    SM_free(m.reusable);
    m.reusable = nullptr;
    m.reusable_size = 0;
}

// The target is overwritten, not emptied, so it must hold no lines and must not be the source
// itself. On failure it is left empty.
bool copy_line_list(const VDAC_sm_line_list_s& source, VDAC_sm_head_s* head, VDAC_sm_line_list_s* copy) {
    *copy = VDAC_sm_line_list_s{head, nullptr, 0};
    for (const VDAC_sm_line_s* line = source.first; line; line = line->next) {
        int length = 0;
        if (!add_line(copy, line->text, &length)) {
            delete_lines(copy);
            return false;
        }
    }
    return true;
}

namespace {

const hx::StateRegistrar reset_memory{"checker memory", [] {
    // The engine's run state (vdac_module.cpp) gives its heads back first;
    // whatever is left goes with the allocator's own reset.
    Memory& m = memory();
    m.live.clear();
    m.blocks = 0;
    m.reusable = nullptr;
    m.reusable_size = 0;
    m.baseline = 0;
}, hx::ResetStage::allocator};

const hx::BalanceRegistrar memory_balance{{
    "checker memory",
    [] {
        std::vector<std::string> problems;
        // With a baseline of 2 and 5 live, 3 are reported. A count below the baseline gives a
        // negative difference and no report.
        const long left = live_blocks() - memory().baseline;
        if (left > 0) problems.push_back(std::to_string(left) + " block(s) of the checker engine still live");
        return problems;
    },
    [] { memory().baseline = live_blocks(); },
}};

}  // namespace
}  // namespace hx::checker

using hx::checker::head_block;

void VDAC_sm_init_list(VDAC_sm_head_s* sm_head, VDAC_sm_list_lh_s* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), sm_head, list);
    if (list) *list = VDAC_sm_list_lh_s{sm_head, nullptr, nullptr, 0};
}

VDAC_sm_list_member_s* VDAC_sm_new_list_member(VDAC_sm_list_lh_s* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed() || !list) return nullptr;
    // The member arrives zeroed, so its next pointer already ends the list.
    auto* member = static_cast<VDAC_sm_list_member_s*>(head_block(list->sm_head, sizeof(VDAC_sm_list_member_s)));
    if (!member) return nullptr;
    if (list->last) list->last->next = member;
    else list->first = member;
    list->last = member;
    ++list->count;
    return member;
}

const hx::GivesBack delete_list_members_gives_back{"VDAC_sm_delete_list_members"};

void VDAC_sm_delete_list_members(VDAC_sm_list_lh_s* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    hx::checker::delete_list_members_quiet(list);
}

void hx::checker::delete_list_members_quiet(VDAC_sm_list_lh_s* list) {
    if (!list) return;
    for (VDAC_sm_list_member_s* member = list->first; member;) {
        // The successor is read first because free_block releases the memory that holds it.
        VDAC_sm_list_member_s* next = member->next;
        hx::checker::free_block(member);
        member = next;
    }
    list->first = list->last = nullptr;
    list->count = 0;
}


void VDAC_sm_init_line_list(VDAC_sm_head_s* sm_head, VDAC_sm_line_list_s* list) {
    if (list) *list = VDAC_sm_line_list_s{sm_head, nullptr, 0};
}

char* hx::checker::add_line(VDAC_sm_line_list_s* list, const char* text, int* length) {
    if (!list || !text) return nullptr;
    const std::size_t size = std::strlen(text);
    // Record and text share one block, so freeing the line frees its text. For "block" the request
    // is the record plus 6 bytes, five characters and the terminator, and the length reported is
    // 5.
    auto* line = static_cast<VDAC_sm_line_s*>(head_block(list->sm_head, sizeof(VDAC_sm_line_s) + size + 1));
    if (!line) return nullptr;
    line->text = reinterpret_cast<char*>(line + 1);
    std::memcpy(line->text, text, size + 1);
    line->length = static_cast<int>(size);
    // A line list keeps no pointer to its last line, so each append walks the whole chain. This
    // keeps the lines in the order they were added.
    VDAC_sm_line_s** end = &list->first;
    while (*end) end = &(*end)->next;
    *end = line;
    ++list->count;
    if (length) *length = line->length;
    return line->text;
}

void hx::checker::delete_lines(VDAC_sm_line_list_s* list) {
    if (!list) return;
    for (VDAC_sm_line_s* line = list->first; line;) {
        VDAC_sm_line_s* next = line->next;
        hx::checker::free_block(line);
        line = next;
    }
    list->first = nullptr;
    list->count = 0;
}

char* VDAC_sm_add_line(VDAC_sm_line_list_s* list, const char* text, int* length) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, text, length);
    // A programmed call adds nothing and leaves length untouched.
    if (call.programmed()) return nullptr;
    return hx::checker::add_line(list, text, length);
}

void VDAC_sm_delete_line_list(VDAC_sm_line_list_s* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    hx::checker::delete_lines(list);
}
const hx::GivesBack delete_line_list_gives_back{"VDAC_sm_delete_line_list"};

VDAC_sm_head_s* VDAC_sm_get_sm_head_ptr(const VDAC_dr_root_s* owner) {
    hx::HostCall call(HX_CALL_SITE(__func__), owner);
    return owner ? owner->sm_head : nullptr;
}

// One buffer serves all callers. After a request for 100 bytes, one for 40 returns the same
// address with the old contents; one for 200 returns new zeroed memory and makes the earlier
// address invalid. If that allocation fails, the old buffer stays.
void* VDAC_module_ask_reusable_buffer(std::size_t size) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<long long>(size));
    if (call.programmed()) return nullptr;
    auto& m = hx::checker::memory();
    if (size <= m.reusable_size && m.reusable) return m.reusable;
    // Grown, never shrunk: the old block goes only once the new one exists.
    void* grown = SM_calloc(1, size ? size : 1);
    if (!grown) return nullptr;
    // This must come before the new values are stored, because it frees whatever m.reusable holds
    // and resets the size to 0.
    hx::checker::release_reusable_buffer();
    m.reusable = grown;
    m.reusable_size = size;
    m.live.insert(grown);
    return grown;
}
