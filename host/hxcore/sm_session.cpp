// Session keywords of the allocator.
#include <cstring>

#include "hxcore/sm.h"
#include "standin/journal.h"
#include "standin/session.h"

namespace hx::session {
namespace {

// Words after BYTES: "zeroed", then "int OFFSET VALUE" triplets.
std::size_t first_int_word(const Line& line) { return line.arg_count() > 2 && line.arg(2) == "zeroed" ? 3 : 2; }

// The first function runs the line, the second only checks the shape of its words. The upper limit
// of words is NAME, BYTES and "zeroed" plus sixteen triplets of "int", OFFSET and VALUE.
const KeywordRegistrar alloc_kw{{
    "alloc", "alloc NAME BYTES [zeroed] [int OFFSET VALUE]...", 2, 3 + 3 * 16,
    [](Replay& replay, const Line& line) {
        long long bytes = line.integer(1);
        if (bytes < 0) throw SessionError("BYTES must not be negative");
        if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
        // Each triplet is checked before a block is taken, so a refused line leaves no block
        // behind without a name. With BYTES 8 the offsets 0 and 4 pass, while 8 is refused because
        // 8 + 4 exceeds 8.
        for (std::size_t w = first_int_word(line); w < line.arg_count(); w += 3) {
            const long long offset = line.integer(w + 1);
            if (offset < 0 || offset % 4 != 0 || offset + 4 > bytes)
                throw SessionError("an int OFFSET is a multiple of 4 inside the block");
            line.integer(w + 2);  // refused before anything is made
        }
        const bool zeroed = first_int_word(line) == 3;
        void* block = zeroed ? SM_calloc(1, static_cast<std::size_t>(bytes)) : SM_alloc(static_cast<std::size_t>(bytes));
        journal().add_event("alloc", {line.arg(0), std::to_string(bytes), block ? "done" : "failed"});
        // A refused allocation is a journaled result, not a session error; NAME stays unbound.
        if (!block) return;
        for (std::size_t w = first_int_word(line); w < line.arg_count(); w += 3) {
            const int value = static_cast<int>(line.integer(w + 2));
            std::memcpy(static_cast<char*>(block) + line.integer(w + 1), &value, sizeof value);
        }
        replay.bind(line.arg(0), "block", reinterpret_cast<std::uintptr_t>(block));
    },
    [](const Line& line) {
        // For "alloc a 16 zeroed int 4 7" the triplets start at word 3 and three of the six words
        // remain: one triplet. Without "zeroed" they start at word 2, so any other word there has
        // to be "int".
        const std::size_t first = first_int_word(line);
        if (line.arg_count() > 2 && first == 2 && line.arg(2) != "int")
            throw SessionError("the third word can only be zeroed or int");
        if ((line.arg_count() - first) % 3 != 0) throw SessionError("int takes an OFFSET and a VALUE");
        for (std::size_t w = first; w < line.arg_count(); w += 3)
            if (line.arg(w) != "int") throw SessionError("after BYTES and zeroed only int OFFSET VALUE");
    },
}};

const KeywordRegistrar free_kw{{
    "free", "free NAME", 1, 1,
    [](Replay& replay, const Line& line) {
        void* block = reinterpret_cast<void*>(replay.lookup(line.arg(0), "block"));
        // The name goes before the block does, so it never stands for freed memory.
        replay.unbind(line.arg(0));
        journal().add_event("free", line.arg(0));
        SM_free(block);
    },
}};

// A block the library freed already is no longer live and is left alone.
const ReleaseRegistrar release_block{"block", [](std::uintptr_t value) {
    void* block = reinterpret_cast<void*>(value);
    if (hx::is_live_block(block)) SM_free(block);
}};

}  // namespace
}  // namespace hx::session
