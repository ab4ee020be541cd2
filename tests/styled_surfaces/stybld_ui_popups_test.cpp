// Styled blend popup menus: which menu the object under the cursor opens,
// the entries each menu shows with their states, and what choosing an entry
// changes in the session.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxdialog/dyn_pop.h"
#include "hxdialog/git.h"
#include "styled_surfaces/stybld_ui_drag.h"
#include "stybld_handles_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// kDepth is an index into parms_.transitions and also the control_type expected below; the other
// three are values stored there. That kDepth and kNonInflecting are both 2 means nothing: they
// count different things.
constexpr int kDepth = 2, kLinear = 1, kNonInflecting = 2, kDynamic = 4;

// Opens menus through STYBLD_popup_cb and chooses entries by calling their callbacks directly. The
// lists it gets back are held until TearDown, because tests still go through entry.item after
// open() has returned.
class StybldPopupsTest : public StybldHandlesTest {
protected:
    void TearDown() override {
        for (DYN_POP_manager_list_s* list : lists_) hx::popup_list::free_list(list);
        StybldHandlesTest::TearDown();
    }

    // The user opens the popup menu on `object`: its entries (none: no menu).
    std::vector<hx::popup_list::EntryView> open(tag_t object) {
        // Starts as null so that a callback that sets nothing is seen as "no menu"; open() then
        // returns an empty vector and there is no list to free.
        DYN_POP_manager_list_s* list = nullptr;
        GIT_popup_event_s event{object, {0, 0}};
        STYBLD_popup_cb(nullptr, &event, &data_, &list);
        if (list == nullptr) return {};
        lists_.push_back(list);
        return hx::popup_list::entries(list);
    }
    // The user chooses the entry at `path` of the menu opened on `object`.
    void choose(tag_t object, const std::string& path) {
        // Each choice opens a fresh menu, so availability is judged on the session as it is now,
        // after earlier choices. A failed assertion leaves only this helper: the calling test runs
        // on.
        for (const auto& entry : open(object)) {
            if (entry.path != path) continue;
            ASSERT_TRUE(entry.available) << path;
            entry.item->callback(entry.id, object, entry.item->client_data);
            return;
        }
        FAIL() << "no entry " << path;
    }
    // Separators are left out, so the result can be shorter than the entry list it is made from.
    static std::vector<std::string> labels(const std::vector<hx::popup_list::EntryView>& entries) {
        std::vector<std::string> out;
        for (const auto& e : entries)
            if (e.kind != DYN_POP_SEPARATOR_ITEM) out.push_back(e.path);
        return out;
    }
    // The result points into the caller's vector and is null when no entry has that path. Calling
    // it on a temporary, as in entry(open(x), "..."), is good only until the end of that full
    // expression; to keep the pointer, keep the vector in a variable.
    static const hx::popup_list::EntryView* entry(const std::vector<hx::popup_list::EntryView>& entries,
                                                  const std::string& path) {
        for (const auto& e : entries)
            if (e.path == path) return &e;
        return nullptr;
    }
    static tag_t origin_of(const STYBLD_handle_set_s* node, int vector = 0) {
        return DYNVEC_get_object(node->vectors[vector], DYNVEC_ORIGIN_HANDLE);
    }
    static tag_t translate_of(const STYBLD_handle_set_s* node, int vector = 0) {
        return DYNVEC_get_object(node->vectors[vector], DYNVEC_TRANSLATE_HANDLE);
    }
    // Sets the transition both in the Depth slot and as the current one, then shows the handles.
    // It leaves the step at STYBLD_STEP_WALL1, so a test that calls it a second time first puts
    // the step back to STYBLD_STEP_PREVIEW.
    void show(int transition) {
        parms_.transitions[kDepth] = parms_.transition = transition;
        STYBLD_show_handles(&data_);
        ASSERT_NE(in_.head, nullptr);
        // Choices below outside the preview step: the session is not built again.
        data_.step = STYBLD_STEP_WALL1;
    }

    std::vector<DYN_POP_manager_list_s*> lists_;
};

TEST_F(StybldPopupsTest, TheShapeMenuOfANodeHasTheEntriesOfItsPlace) {
    with_blend();
    // The trailing blanks are part of the entry paths and are compared exactly. The same words may
    // be padded in one menu and not in another, as "Show Blend" is below.
    const std::vector<std::string> controls = {"Single Wall Control    ", "Tangent Curve 1        ",
                                               "Tangent Curve 2        ", "Depth                  ",
                                               "Skew                   ", "Tangent Magnitude      "};
    // Joins the six control entries, which open all of these menus, with the entries that differ
    // by node.
    auto with = [&controls](std::vector<std::string> tail) {
        std::vector<std::string> all = controls;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    struct Case {
        const char* name;
        int transition;
        bool middle;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"an end node: no cylinder entry", kLinear, false, with({"Show Blend", "Reverse Blend Direction"})},
        {"a middle node", kNonInflecting, true,
         with({"Show Blend             ", "Reverse Blend Direction", "Reset                  "})},
        {"a middle node of a Dynamic control", kDynamic, true, with({"Delete ", "Reset  "})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round's show() left the step at STYBLD_STEP_WALL1.
        data_.step = STYBLD_STEP_PREVIEW;
        show(c.transition);
        // A Dynamic control gets its middle node by insertion at 0.5; after that head->next is the
        // inserted node, as the next line needs.
        if (c.transition == kDynamic) STYBLD_insert_dynamic_handle(&data_, 0.5);
        const auto entries = open(origin_of(c.middle ? in_.head->next : in_.tail));
        EXPECT_THAT(labels(entries), ElementsAreArray(c.labels));
        EXPECT_TRUE(entry(entries, "Depth                  ")->checked);
    }
    // An end node's menu is 10 of its 11 entries.
    data_.step = STYBLD_STEP_PREVIEW;
    show(kLinear);
    // The 10 are the eight labels listed for the end node above plus two separators, which
    // labels() drops.
    EXPECT_EQ(open(origin_of(in_.tail)).size(), 10u);
    // A middle node shows its last two entries unchecked, whatever they hold.
    parms_.reverse_blend = 1;
    data_.step = STYBLD_STEP_PREVIEW;
    show(kNonInflecting);
    // With reverse_blend at 1, the same entry is unchecked on the middle node and checked on the
    // end node.
    const auto middle = open(origin_of(in_.head->next));
    EXPECT_FALSE(entry(middle, "Reverse Blend Direction")->checked);
    EXPECT_TRUE(entry(open(origin_of(in_.tail)), "Reverse Blend Direction")->checked);
}

TEST_F(StybldPopupsTest, SingleWallControlLeavesNoSecondTangentCurve) {
    with_blend();
    show(kLinear);
    EXPECT_TRUE(entry(open(origin_of(in_.head)), "Tangent Curve 2        ")->available);
    // Changed without showing the handles again: the next menu opened must already reflect it.
    parms_.single_wall_control = 1;
    const auto entries = open(origin_of(in_.head));
    // Points into `entries`, which therefore has to stay in scope until the callback below has
    // been called.
    const hx::popup_list::EntryView* second = entry(entries, "Tangent Curve 2        ");
    EXPECT_FALSE(second->available);
    EXPECT_TRUE(entry(entries, "Single Wall Control    ")->checked);
    // Chosen anyway, it changes nothing.
    second->item->callback(second->id, origin_of(in_.head), second->item->client_data);
    EXPECT_EQ(parms_.control_type, kDepth);
}

TEST_F(StybldPopupsTest, ReverseBlendDirectionStepsThroughTheSideFlags) {
    with_blend();
    show(kLinear);
    std::vector<std::pair<int, int>> sides;
    // Four choices make a full round: (1,0), (1,1), (0,1) and back to (0,0). The entry works on
    // reverse_sides and leaves reverse_blend at 0.
    for (int k = 0; k < 4; ++k) {
        choose(origin_of(in_.tail), "Reverse Blend Direction");
        sides.emplace_back(parms_.reverse_sides[0], parms_.reverse_sides[1]);
    }
    EXPECT_THAT(sides, ElementsAre(std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}, std::pair{0, 0}));
    EXPECT_EQ(parms_.reverse_blend, 0);
    EXPECT_EQ(data_.status_surface, STYBLD_STATUS_OUT_OF_DATE);

    // With a datum as wall 2 only the first side flips. The round starts from the (0,0) left by
    // the fourth choice and is over after two: (1,0), (0,0).
    data_.wall2_is_datum = 1;
    sides.clear();
    for (int k = 0; k < 2; ++k) {
        choose(origin_of(in_.tail), "Reverse Blend Direction");
        sides.emplace_back(parms_.reverse_sides[0], parms_.reverse_sides[1]);
    }
    EXPECT_THAT(sides, ElementsAre(std::pair{1, 0}, std::pair{0, 0}));
}

TEST_F(StybldPopupsTest, TheTransitionMenuSetsTheNodeTypeInItsCascade) {
    with_blend();
    data_.step = STYBLD_STEP_PREVIEW;
    show(kDynamic);
    STYBLD_insert_dynamic_handle(&data_, 0.5);
    // Valid only after the insertion above, which puts the new node between head and tail.
    STYBLD_handle_set_s* middle = in_.head->next;
    // A known type, so that exactly one entry of the cascade can be predicted as checked: Linear,
    // and not Blend.
    middle->types[0] = STYBLD_NODE_LINEAR;
    const auto entries = open(translate_of(middle));
    // A cascade entry's path is its parent's text, blanks included, then a slash and its own text.
    // The parent "Dynamic" is listed as an entry of its own as well.
    EXPECT_THAT(labels(entries),
                ElementsAre("Constant   ", "Linear     ", "Non-Inflect", "S-Shaped   ", "Dynamic    ",
                            "Dynamic    /Unknown ", "Dynamic    /Constant", "Dynamic    /Linear", "Dynamic    /Blend",
                            "Dynamic    /Min/Max", "Link Handles", "Reset       "));
    EXPECT_TRUE(entry(entries, "Dynamic    ")->checked);
    EXPECT_TRUE(entry(entries, "Dynamic    /Linear")->checked);
    EXPECT_FALSE(entry(entries, "Dynamic    /Blend")->checked);
    // Choosing in the cascade writes the type of this node, here from linear to min/max.
    choose(translate_of(middle), "Dynamic    /Min/Max");
    EXPECT_EQ(middle->types[0], STYBLD_NODE_MINMAX);
    // The end node offers neither Unknown, Constant nor Linear.
    EXPECT_THAT(labels(open(translate_of(in_.tail))),
                ElementsAre("Constant   ", "Linear     ", "Non-Inflect", "S-Shaped   ", "Dynamic    ",
                            "Dynamic    /Blend", "Dynamic    /Min/Max", "Link Handles", "Reset       "));
}

TEST_F(StybldPopupsTest, ContinuityMenusFollowTheWallsAndAdjacentBlends) {
    with_blend();
    show(kLinear);
    STYBLD_create_popup_handles(&data_);
    const tag_t wall2 = in_.continuity_sets[1].objects[1];
    ASSERT_NE(wall2, 0u);
    // Both start at 0 so that the two choices below have to change them.
    parms_.continuities[1] = 0, parms_.directions[1] = 0;
    // Kept to show that a choice in wall 2's menu leaves wall 1's continuity as it was. The
    // continuities array holds wall 1, wall 2, adjacent blend 1 and adjacent blend 2, in that
    // order.
    const int wall1 = parms_.continuities[0];
    choose(wall2, "G3 Continuity");
    EXPECT_EQ(parms_.continuities[1], 2);
    EXPECT_EQ(parms_.continuities[0], wall1);
    choose(wall2, "Iso Curve V");
    EXPECT_EQ(parms_.directions[1], 3);

    // A linked adjacent blend: nothing of a wall's menu may be chosen.
    data_.adjacent[0].link = 1, data_.adjacent[0].edge = 1;
    data_.adjacent[0].surface = blend();
    data_.adjacent[0].attach_fraction = 0.25, data_.adjacent[0].same_direction = 1;
    for (const auto& e : open(wall2)) {
        if (e.kind != DYN_POP_SEPARATOR_ITEM) {
            EXPECT_FALSE(e.available) << e.path;
            // Called although the entry is unavailable: the callback itself must refuse too, so
            // the 2 and 3 chosen before are still there after the loop.
            e.item->callback(e.id, wall2, e.item->client_data);
        }
    }
    EXPECT_EQ(parms_.continuities[1], 2);
    EXPECT_EQ(parms_.directions[1], 3);

    // The middle vector of trim handle 1 opens adjacent blend 1's menu.
    data_.step = STYBLD_STEP_PREVIEW;
    STYBLD_show_handles(&data_);
    data_.step = STYBLD_STEP_WALL1;
    ASSERT_NE(in_.trim_sets[0], nullptr);
    // Vector 1 is the middle one of the trim handle and opens a menu; vector 0, an end vector, is
    // tried at the end of the test.
    const tag_t trim = origin_of(in_.trim_sets[0], 1);
    const int blend2 = parms_.continuities[3];
    EXPECT_THAT(labels(open(trim)), ElementsAre("G0 Continuity", "G1 Continuity", "G2 Continuity"));
    choose(trim, "G2 Continuity");
    EXPECT_EQ(parms_.continuities[2], 2);
    EXPECT_EQ(parms_.continuities[3], blend2);
    // Its end vectors and the chord of a node open none.
    EXPECT_TRUE(open(origin_of(in_.trim_sets[0], 0)).empty());
}

TEST_F(StybldPopupsTest, AnythingButAHandleOpensNoMenuAndLeavesThePickAlone) {
    with_blend();
    show(kLinear);
    // A known pick is set first, so that any write by the two refused opens would show in the last
    // check.
    in_.drag_handle = translate_of(in_.head);
    EXPECT_TRUE(open(in_.head->objects[0]).empty());  // the chord line
    EXPECT_TRUE(open(NULL_TAG).empty());
    EXPECT_EQ(in_.drag_handle, translate_of(in_.head));
}

}  // namespace
