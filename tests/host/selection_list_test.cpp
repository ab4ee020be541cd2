// Selection lists a command builds itself: a list made anew takes objects
// and is given back with SEL_free_list, leaving no block behind.
#include "hxcore/sm.h"
#include "hxdialog/sel.h"
#include "support/host_fixture.h"

namespace {

class SelectionListTest : public HostTest {};

TEST_F(SelectionListTest, AnInitialisedListTakesObjectsAndIsFreedWhole) {
    SEL_list_p list = nullptr;
    ASSERT_EQ(SEL_initialize_selection_list(&list), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 0);
    for (tag_t object : {tag_t{11}, tag_t{12}}) {
        SEL_selected_object_s record{};
        SEL_initialize_selected_object(&record, object, 0, 0);
        EXPECT_EQ(SEL_add_to_list(list, &record), 0);
    }
    ASSERT_EQ(list->count, 2);
    EXPECT_EQ(list->objects[1].object, tag_t{12});
    SEL_free_list(list);
    EXPECT_EQ(hx::allocator_stats().live_blocks, 0u);
}

TEST_F(SelectionListTest, NoPlaceForTheListIsRefused) {
    EXPECT_EQ(SEL_initialize_selection_list(nullptr), 1);
}

}  // namespace
