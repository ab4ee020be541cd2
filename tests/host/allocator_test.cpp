// The host allocator's accounting: what the fixture's leak check relies on.
#include <cstring>

#include "hxcore/error.h"
#include "hxcore/sm.h"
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

}  // namespace
