// Session keywords of the allocator.
#include "hxcore/sm.h"
#include "standin/journal.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar alloc_kw{{
    "alloc", "alloc NAME BYTES [zeroed]", 2, 3,
    [](Replay& replay, const Line& line) {
        long long bytes = line.integer(1);
        if (bytes < 0) throw SessionError("BYTES must not be negative");
        if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
        const bool zeroed = line.arg_count() == 3;
        void* block = zeroed ? SM_calloc(1, static_cast<std::size_t>(bytes)) : SM_alloc(static_cast<std::size_t>(bytes));
        journal().add_event("alloc", {line.arg(0), std::to_string(bytes), block ? "done" : "failed"});
        if (block) replay.bind(line.arg(0), "block", reinterpret_cast<std::uintptr_t>(block));
    },
    [](const Line& line) {
        if (line.arg_count() == 3 && line.arg(2) != "zeroed") throw SessionError("the third word can only be zeroed");
    },
}};

const KeywordRegistrar free_kw{{
    "free", "free NAME", 1, 1,
    [](Replay& replay, const Line& line) {
        void* block = reinterpret_cast<void*>(replay.lookup(line.arg(0), "block"));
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
