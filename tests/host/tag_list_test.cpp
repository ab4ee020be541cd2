// The stand-in's lists of objects: a list handed over again keeps the front
// it shares with the one before and is then the same as a list made afresh
// from what was handed over, in its order and in what it holds.
#include "standin/tag_list.h"

#include <gtest/gtest.h>

#include <list>
#include <set>
#include <vector>

namespace {

TEST(TagListTest, AListHandedOverAgainHoldsWhatAFreshListOfItWould) {
    struct Case {
        const char* what;
        std::vector<tag_t> before, after;
    };
    const Case cases[] = {
        {"grown at the end", {1, 2, 3}, {1, 2, 3, 4, 5}},
        {"cut at the end", {1, 2, 3, 4}, {1, 2}},
        {"changed in the middle", {1, 2, 3, 4}, {1, 9, 3, 4}},
        {"emptied", {1, 2}, {}},
        {"from empty", {}, {7, 8}},
        {"the same again", {4, 5, 6}, {4, 5, 6}},
        {"a repeat cut off the end", {1, 2, 2}, {1, 2}},
        {"a repeat added at the end", {1, 2}, {1, 2, 1}},
        {"the front taken off", {1, 2, 3}, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hx::TagList list(c.before);
        list = c.after;
        const hx::TagList fresh(c.after);
        EXPECT_EQ(list.list(), fresh.list());
        std::set<tag_t> every(c.before.begin(), c.before.end());
        every.insert(c.after.begin(), c.after.end());
        for (tag_t t : every) EXPECT_EQ(list.holds(t), fresh.holds(t)) << "object " << t;
        // Counts kept right: each place taken out one by one leaves nothing held.
        for (tag_t t : c.after) EXPECT_TRUE(list.erase_first(t)) << "object " << t;
        for (tag_t t : every) EXPECT_FALSE(list.holds(t)) << "object " << t;
        EXPECT_TRUE(list.empty());
    }
}

TEST(TagListTest, AListHandedItsOwnObjectsOrObjectsOneByOneStaysRight) {
    hx::TagList list(std::vector<tag_t>{3, 1, 3});
    list = list.list();  // its own objects
    EXPECT_EQ(list.list(), (std::vector<tag_t>{3, 1, 3}));
    const std::list<tag_t> one_by_one{3, 2};  // no random access: made anew
    list.assign(one_by_one.begin(), one_by_one.end());
    EXPECT_EQ(list.list(), (std::vector<tag_t>{3, 2}));
    EXPECT_FALSE(list.holds(1));
    EXPECT_TRUE(list.erase_first(3));
    EXPECT_FALSE(list.holds(3));
}

}  // namespace
