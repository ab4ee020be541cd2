// The host allocator's accounting: what the fixture's leak check relies on.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/sm_reuse.h"
#include "standin/host_state.h"
#include "support/host_fixture.h"

namespace {

class AllocatorTest : public HostTest {};

TEST_F(AllocatorTest, LiveBlocksAndBytesAreCounted) {
    void* a = SM_alloc(10);
    void* b = SM_calloc(4, 8);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(hx::allocator_stats().live_blocks, 2u);
    EXPECT_EQ(hx::allocator_stats().live_bytes, 42u);
    EXPECT_EQ(static_cast<unsigned char*>(b)[31], 0);  // calloc clears
    SM_free(a);
    SM_free(b);
    EXPECT_EQ(hx::allocator_stats().live_blocks, 0u);
}

TEST_F(AllocatorTest, ReallocKeepsContentsAndAccounting) {
    char* s = SM_string_copy("abc");
    char* t = static_cast<char*>(SM_realloc(s, 100));
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "abc");
    EXPECT_FALSE(hx::is_live_block(s == t ? nullptr : s));
    EXPECT_EQ(hx::allocator_stats().live_bytes, 100u);
    SM_free(t);
}

TEST_F(AllocatorTest, SprintfFormatsIntoANewBlock) {
    char* text = SM_sprintf("Failed_Scale-%d", 3);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Failed_Scale-3");
    SM_free(text);
}

TEST_F(AllocatorTest, FreeOfUnknownOrFreedBlockIsReportedNotFatal) {
    int on_stack = 0;
    void* a = SM_alloc(8);
    SM_free(a);
    SM_free(a);
    SM_free(&on_stack);
    EXPECT_EQ(hx::allocator_stats().bad_frees, 2u);
    EXPECT_EQ(hx::system_log().size(), 2u);
    auto problems = hx::check_balance();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("2 free(s)"), std::string::npos);
    skip_balance_check("allocator");
}

TEST_F(AllocatorTest, LeakCheckNamesTheForgottenBlock) {
    void* kept = SM_alloc(24);
    auto problems = hx::check_balance();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("24 bytes is still allocated"), std::string::npos) << problems[0];
    SM_free(kept);
    EXPECT_TRUE(hx::check_balance().empty());
}

TEST_F(AllocatorTest, HostOwnedCopiesAreNotLeaks) {
    char* label = SM_string_copy_persistent("More...");
    EXPECT_STREQ(label, "More...");
    EXPECT_TRUE(hx::check_balance().empty());
}

TEST_F(AllocatorTest, NthAllocationFails) {
    hx::fail_nth_allocation(2);
    void* first = SM_alloc(4);
    void* second = SM_alloc(4);
    void* third = SM_alloc(4);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    SM_free(first);
    SM_free(third);
}

TEST_F(AllocatorTest, FailedReallocLeavesTheOldBlockValid) {
    char* s = SM_string_copy("keep");
    hx::fail_nth_allocation(1);
    EXPECT_EQ(SM_realloc(s, 64), nullptr);
    EXPECT_STREQ(s, "keep");
    SM_free(s);
}

TEST_F(AllocatorTest, CallocRefusesAnOverflowingSize) {
    EXPECT_EQ(SM_calloc(static_cast<std::size_t>(-1) / 2, 4), nullptr);
}

// Memory marks nest: freeing to the inner mark takes only the blocks taken
// since it; blocks freed singly meanwhile and persistent ones are left alone.
TEST_F(AllocatorTest, NestedMemoryMarksFreeOnlyLaterBlocks) {
    void* before = SM_alloc(8);
    SM_set_mark();
    void* outer = SM_alloc(8);
    SM_set_mark();
    void* inner = SM_alloc(8);
    void* freed_singly = SM_alloc(8);
    void* kept = SM_alloc_persistent(8);
    SM_free(freed_singly);
    SM_free_to_mark();
    EXPECT_FALSE(hx::is_live_block(inner));
    EXPECT_TRUE(hx::is_live_block(outer));
    EXPECT_TRUE(hx::is_live_block(kept));
    EXPECT_EQ(hx::allocator_stats().bad_frees, 0u) << "the block freed singly is not freed again";
    SM_free_to_mark();
    EXPECT_FALSE(hx::is_live_block(outer));
    EXPECT_TRUE(hx::is_live_block(before));
    SM_free(before);
    SM_free(kept);
}

TEST_F(AllocatorTest, MemoryMarksAreBalanced) {
    SM_set_mark();
    auto problems = hx::check_balance();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("1 memory mark(s) left open"), std::string::npos);
    SM_free_to_mark();
    SM_free_to_mark();  // no mark open: noted, nothing freed
    EXPECT_TRUE(hx::check_balance().empty());
}

// A reset is a new replay in the same host process: the blocks a library
// keeps for the life of the process stay readable, every other block goes.
TEST_F(AllocatorTest, PersistentBlocksOutliveAReset) {
    auto* kept = static_cast<int*>(SM_calloc_persistent(1, sizeof(int)));
    char* copied = SM_string_copy_persistent("Auto");
    auto* grown = static_cast<int*>(SM_realloc_persistent(SM_alloc_persistent(4), 2 * sizeof(int)));
    void* plain = SM_alloc(8);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(grown, nullptr);
    *kept = 7;
    hx::reset_host();
    EXPECT_TRUE(hx::is_live_block(kept));
    EXPECT_TRUE(hx::is_live_block(copied));
    EXPECT_TRUE(hx::is_live_block(grown));
    EXPECT_FALSE(hx::is_live_block(plain));
    EXPECT_EQ(*kept, 7);
    EXPECT_STREQ(copied, "Auto");
    SM_free(kept);
    SM_free(copied);
    SM_free(grown);
    EXPECT_FALSE(hx::is_live_block(kept));
    EXPECT_EQ(hx::allocator_stats().bad_frees, 0u);
}

TEST_F(AllocatorTest, PersistentFormsLengthsAndAppending) {
    auto* zeroed = static_cast<unsigned char*>(SM_calloc_persistent(4, 33));
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(zeroed[131], 0);
    EXPECT_EQ(SM_length(zeroed), 132u);
    auto* grown = static_cast<unsigned char*>(SM_realloc_persistent(zeroed, 266));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(SM_length(grown), 266u);
    EXPECT_EQ(hx::allocator_stats().live_blocks, 0u) << "persistent blocks are no leaks";
    SM_free(grown);
    EXPECT_EQ(SM_length(grown), 0u);
    char* path = nullptr;
    ASSERT_NE(SM_string_append(&path, "hxweldui"), nullptr);
    ASSERT_NE(SM_string_append(&path, ".so"), nullptr);
    EXPECT_STREQ(path, "hxweldui.so");
    EXPECT_EQ(SM_string_append(nullptr, "x"), nullptr);
    hx::fail_nth_allocation(1);
    EXPECT_EQ(SM_string_append(&path, ".1"), nullptr);
    EXPECT_STREQ(path, "hxweldui.so") << "a failed append keeps the string";
    SM_free(path);
}

// The records of thousands of blocks, freed in a scattered order, held back
// and released oldest first, against a plain model of the hold: every block
// is live, held back (known freed) or gone, as the model says.
TEST_F(AllocatorTest, RecordsFollowManyBlocksThroughTheHold) {
    struct Taken {
        void* block;
        std::size_t size;
        enum { live, held, gone } state;
    };
    std::vector<Taken> taken;
    std::deque<std::size_t> held_order;  // indexes into `taken`, oldest first
    std::size_t held_bytes = 0;
    std::uint32_t seed = 12345;
    auto next_random = [&] { return seed = seed * 1664525u + 1013904223u; };
    auto free_one = [&](std::size_t i) {
        SM_free(taken[i].block);
        taken[i].state = Taken::held;
        held_order.push_back(i);
        held_bytes += taken[i].size;
        while (held_bytes > (1u << 20)) {  // the allocator's hold, 1 MiB
            taken[held_order.front()].state = Taken::gone;
            held_bytes -= taken[held_order.front()].size;
            held_order.pop_front();
        }
    };
    auto expect_as_modelled = [&](const char* when) {
        std::size_t live_blocks = 0, live_bytes = 0;
        for (const Taken& t : taken) {
            if (t.state == Taken::gone) continue;  // its address may be handed out again
            ASSERT_EQ(hx::is_live_block(t.block), t.state == Taken::live) << when;
            ASSERT_EQ(hx::is_freed_block(t.block), t.state == Taken::held) << when;
            ASSERT_EQ(SM_length(t.block), t.state == Taken::live ? t.size : 0u) << when;
            if (t.state == Taken::live) ++live_blocks, live_bytes += t.size;
        }
        EXPECT_EQ(hx::allocator_stats().live_blocks, live_blocks) << when;
        EXPECT_EQ(hx::allocator_stats().live_bytes, live_bytes) << when;
    };
    // Small blocks first (all of them stay in the hold), then blocks of 4 KiB
    // that push the oldest out, then small ones again, more than the ring
    // held (it grows while it wraps round).
    const struct {
        int blocks;
        std::size_t size;
    } rounds[] = {{6000, 0}, {600, 4000}, {9000, 0}};
    for (const auto& round : rounds) {
        const std::size_t first = taken.size();
        for (int i = 0; i < round.blocks; ++i) {
            const std::size_t size = round.size ? round.size : 1 + next_random() % 150;
            taken.push_back({SM_alloc(size), size, Taken::live});
            ASSERT_NE(taken.back().block, nullptr);
        }
        for (std::size_t n = first; n < taken.size(); ++n) {
            const std::size_t i = first + next_random() % (taken.size() - first);
            if (taken[i].state == Taken::live && next_random() % 3 != 0) free_one(i);
        }
        expect_as_modelled("after a round");
    }
    // A held block freed again is a bad free and stays held.
    const std::size_t newest_held = held_order.back();
    SM_free(taken[newest_held].block);
    EXPECT_EQ(hx::allocator_stats().bad_frees, 1u);
    EXPECT_TRUE(hx::is_freed_block(taken[newest_held].block));
    void* large = SM_alloc(2u << 20);  // larger than the hold: every held block goes
    SM_free(large);
    for (Taken& t : taken)
        if (t.state == Taken::held) t.state = Taken::gone;
    held_order.clear();
    held_bytes = 0;
    EXPECT_FALSE(hx::is_freed_block(large));
    expect_as_modelled("after a block larger than the hold");
    for (std::size_t i = 0; i < taken.size(); ++i)
        if (taken[i].state == Taken::live) free_one(i);
    EXPECT_EQ(hx::allocator_stats().bad_frees, 1u);
    expect_as_modelled("after every block was freed");
    skip_balance_check("allocator");  // the free of a held block
}

// The fixture's baseline: blocks live when the command began are not its
// leaks; a block kept by the stand-in and handed out again is taken anew.
TEST_F(AllocatorTest, LeakCheckCountsFromTheBaseline) {
    void* earlier = SM_alloc(16);
    void* reused = SM_alloc(32);
    hx::record_balance_baseline();
    EXPECT_TRUE(hx::check_balance().empty());
    ASSERT_TRUE(hx::keep_given_back_block(reused));
    EXPECT_TRUE(hx::check_balance().empty()) << "a kept block is the stand-in's";
    ASSERT_TRUE(hx::reissue_kept_block(reused));
    auto problems = hx::check_balance();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("32 bytes is still allocated"), std::string::npos) << problems[0];
    SM_free(reused);
    SM_free(earlier);
    EXPECT_TRUE(hx::check_balance().empty());
    EXPECT_FALSE(hx::keep_given_back_block(reused)) << "a freed block cannot be kept";
    EXPECT_FALSE(hx::reissue_kept_block(reused));
}

// A block live at the baseline, freed, and its address handed out again
// once the hold let it go: the new block is the command's, and a leak.
TEST_F(AllocatorTest, LeakCheckReportsANewBlockAtAnAddressOfTheBaseline) {
    void* earlier = SM_alloc(24);
    hx::record_balance_baseline();
    SM_free(earlier);
    SM_free(SM_alloc(2u << 20));  // larger than the hold: `earlier` goes back to the system
    void* later = SM_alloc(24);   // the C library mostly hands the same address out again
    auto problems = hx::check_balance();
    ASSERT_EQ(problems.size(), 1u) << (later == earlier ? "at the same address" : "at another address");
    EXPECT_NE(problems[0].find("24 bytes is still allocated"), std::string::npos) << problems[0];
    SM_free(later);
}

}  // namespace
