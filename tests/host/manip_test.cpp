// Vector manipulators on a dialog's selection context: a pick on a
// reversible arrow turns it round and tells the command; picks elsewhere
// reach the command's selection callback, through its filter.
#include <gtest/gtest.h>

#include <vector>

#include "hxdialog/git.h"
#include "hxdialog/manip.h"
#include "hxdisplay/disp_obj.h"
#include "hxpartdoc/part.h"
#include "standin/journal.h"
#include "support/host_fixture.h"

namespace {

struct Command {
    std::vector<MANIP_options_s*> reversed;
    int selections = 0;
};

int on_reverse(MANIP_options_s* handle) {
    static_cast<Command*>(handle->client)->reversed.push_back(handle);
    return 0;
}
int on_select(void* client, QJUI_selection_s*) {
    ++static_cast<Command*>(client)->selections;
    return 0;
}
// An answer of 0 refuses the object, so the selection callback is not reached.
int refuse_all(tag_t, QJUI_selection_s*, void*) { return 0; }

class ManipTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        hx::part::set_work_part(hx::part::create_part("model.prt"));
        // Two chained manipulators, the first reversible, as a dialog sets them up.
        ASSERT_EQ(MANIP_init_defaults_for_vector(&first, nullptr, &selection, true, on_reverse), 0);
        ASSERT_EQ(MANIP_init_defaults_for_vector(&second, nullptr, &selection, false, on_reverse), 0);
        // These fields are filled in after the defaults, so that the defaults cannot overwrite
        // them.
        for (MANIP_options_s* h : {&first, &second}) {
            h->client = &command;
            h->select_cb = on_select;
            h->client_gesture_mask = 180;
        }
        // The selection is initialised with the first record only; the second is reached through
        // this link.
        first.next = &second;
        // The default direction is +Z, so clearing z and setting x gives the first arrow +X. The
        // second keeps +Z and is moved aside to y = 5.
        first.direction[0] = 1, first.direction[2] = 0;
        second.origin[1] = 5;
        ASSERT_EQ(MANIP_init_selection(&first), 0);
        ASSERT_EQ(MANIP_create_vector(&first), 0);
        ASSERT_EQ(MANIP_create_vector(&second), 0);
    }
    void pick(tag_t object) {
        hx::PickAction a;
        a.object = object;
        hx::gesture::perform(a);
    }
    QJUI_selection_s selection{};
    MANIP_options_s first{}, second{};
    Command command;
};

TEST_F(ManipTest, APickOnAReversibleArrowReversesItsVector) {
    // The direction goes from +1 to -1 in x, and the second pick on the same arrow brings it back
    // to +1.
    pick(first.display);
    ASSERT_EQ(command.reversed.size(), 1u);
    EXPECT_EQ(command.reversed[0], &first);
    EXPECT_EQ(first.direction[0], -1.0);
    DISP_OBJ_object_attr_s a{};
    ASSERT_EQ(DISP_OBJ_ask_object_attr(first.display, &a), 0);
    EXPECT_EQ(a.geometry.points[1][0], -1.0);  // the arrow points the other way
    pick(first.display);
    EXPECT_EQ(first.direction[0], 1.0);
    // The second arrow is not reversible; neither pick reaches the command's selection.
    pick(second.display);
    EXPECT_EQ(second.direction[2], 1.0);
    // Still the two reversals of the first arrow: the pick on the second added none, though it has
    // the same callback.
    EXPECT_EQ(command.reversed.size(), 2u);
    EXPECT_EQ(command.selections, 0);
    EXPECT_EQ(GIT_ask_gesture_mask(&selection), 180);
}

TEST_F(ManipTest, OtherPicksGoToTheCommandThroughItsFilter) {
    const tag_t other = hx::part::create_part("other.prt");
    pick(other);
    EXPECT_EQ(command.selections, 1);
    // Set after the selection was initialised, the filter still applies to the very next pick.
    first.filter_cb = refuse_all;
    pick(other);
    EXPECT_EQ(command.selections, 1);
    EXPECT_EQ(hx::journal().count("select.refused"), 1);
    pick(first.display);  // the filter never refuses the arrows
    EXPECT_EQ(command.reversed.size(), 1u);
}

TEST_F(ManipTest, RecordsWithoutADirectionOrAnArrowAreRefused) {
    MANIP_options_s flat{};
    ASSERT_EQ(MANIP_init_defaults_for_vector(&flat, nullptr, &selection, true, nullptr), 0);
    // Only z was set by the defaults, so this leaves a zero vector, which gives no arrow
    // direction.
    flat.direction[2] = 0;
    EXPECT_EQ(MANIP_create_vector(&flat), MANIP_ERR_NO_DIRECTION);
    // The failed creation left no arrow to update, hence a different code from the one above.
    EXPECT_EQ(MANIP_update_vector(&flat), MANIP_ERR_BAD_HANDLE);
    EXPECT_EQ(MANIP_init_defaults_for_vector(nullptr, nullptr, &selection, true, nullptr), MANIP_ERR_BAD_HANDLE);
    EXPECT_EQ(MANIP_blank_vector(&second, true), 0);
    EXPECT_TRUE(second.blanked);
    EXPECT_EQ(MANIP_delete_vector(&second), 0);
    // The first deletion took the arrow, so the record counts as one without an arrow.
    EXPECT_EQ(MANIP_delete_vector(&second), MANIP_ERR_BAD_HANDLE);
}

}  // namespace
