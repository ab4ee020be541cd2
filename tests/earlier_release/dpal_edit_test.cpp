// Alignment points edited on screen: the editor's own selection context and
// its snap toggles, a snapped pick that adds a set on every section, drags
// held within the neighbours (the seam of closed sections crossed), typed
// percentages, the handle popup, and nothing left once the client goes.
#include "brevel_release.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "earlier_release/surfaces/dpal_client.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/sel.h"
#include "hxdisplay/disp_obj.h"
#include "surfaces_from_curves/skin_fixture.h"

namespace {

void record_change(void* user_data, DPAL_point_change_reason_t reason, int index) {
    static_cast<std::vector<std::pair<int, int>>*>(user_data)->push_back({reason, index});
}

class DpalEditTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        dpal::reset_snap_toggles();
        client.user_data = &heard;
        DPAL_init(&client);
        DPAL_register_change_notify_cb(&client, record_change);
    }
    void TearDown() override {
        if (client.dpal_data != nullptr) DPAL_delete(&client);
        dpal::reset_snap_toggles();
        SkinTest::TearDown();
    }
    SC_section* section_of(tag_t curve) {
        const double tolerances[3] = {0.001, 0.001, 0.5};
        return hx::collectors::new_section(part, tolerances, {curve});
    }
    // Loads sections on the given curves with sets at the given points (one row per section).
    void load(const std::vector<tag_t>& on, std::vector<std::vector<PNT3_s>> rows, bool start_set = false) {
        std::vector<PNT3_s*> pointers;
        for (auto& row : rows) pointers.push_back(row.data());
        for (tag_t c : on) sections.push_back(section_of(c));
        const int sets = rows.empty() ? 0 : static_cast<int>(rows[0].size());
        ASSERT_EQ(DPAL__load(&client, static_cast<int>(on.size()), sections.data(), sets, pointers.data(), start_set),
                  0);
        DPAL_activate(&client);
        heard.clear();
    }
    const DPAL__data_s& d() const { return *client.dpal_data; }
    tag_t handle(int section, int set) const {
        return d().handles[static_cast<std::size_t>(section)][static_cast<std::size_t>(set)]->object;
    }
    double parameter(int section, int set) const {
        return d().handles[static_cast<std::size_t>(section)][static_cast<std::size_t>(set)]->parameter;
    }
    static void snap_pick(tag_t curve, double x, double y) {
        hx::PickAction a;
        a.object = curve;
        a.at = {x, y, 0, true};
        a.snap = true;
        hx::gesture::perform(a);
    }
    static void drag(tag_t object, std::vector<hx::GesturePoint> path, int modifier = 0) {
        hx::DragAction a;
        a.object = object;
        a.path = std::move(path);
        a.modifier = modifier;
        hx::gesture::perform(a);
    }
    static void select(tag_t object) {
        hx::PickAction a;
        a.object = object;
        hx::gesture::perform(a);
    }
    // Curves long enough that a dragged or snapped position away from
    // their ends keeps clear of the host's snap to an end: a line x = `x`
    // from y = 0 to `length`, a closed square of side 10 from (x, 0); both
    // by arc length over [0, 1].
    tag_t line(double x, double length = 10) {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {{x, 0, 0}, {x, length, 0}});
        return c;
    }
    tag_t square(double x) {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {{x, 0, 0}, {x + 10, 0, 0}, {x + 10, 10, 0}, {x, 10, 0}, {x, 0, 0}});
        return c;
    }

    DPAL_client_s client{};
    std::vector<SC_section*> sections;
    std::vector<std::pair<int, int>> heard;
};

// Activating twice keeps one context; the user's snap toggles carry over to
// the next activation while the toolbar gets back what it had.
TEST_F(DpalEditTest, OneContextWhoseSnapTogglesCarryOver) {
    const std::size_t pushed = hx::selection::pushed_count();
    load({line(0), line(1)}, {{}, {}});
    DPAL_activate(&client);
    EXPECT_EQ(hx::selection::pushed_count(), pushed + 1);
    QJUI_selection_s* sel = d().selection;
    EXPECT_EQ(GIT_ask_snap_toggles_mask(sel), dpal::kInitialSnapToggles);
    GIT_set_snap_toggles_mask(sel, 5);
    DPAL_deactivate(&client);
    EXPECT_EQ(hx::selection::pushed_count(), pushed);
    EXPECT_EQ(d().selection, nullptr);
    EXPECT_EQ(dpal::snap_toggles(), 5);
    DPAL_activate(&client);
    EXPECT_EQ(GIT_ask_snap_toggles_mask(d().selection), 5);
}

// A pick with no set adds set 1 at one fraction on every section; a later
// pick on the other section goes between the sets there.
TEST_F(DpalEditTest, APickAddsASetInTheSamePlaceOnEverySection) {
    const tag_t first = line(0), longer = line(1, 20);
    load({first, longer}, {{}, {}});
    snap_pick(first, 0, 3);
    snap_pick(first, 0, 8);
    snap_pick(longer, 1, 11);  // 0.55 of its range: half way from 0.3 to 0.8
    ASSERT_EQ(d().sets.size(), 3u);
    const double expected[3] = {0.3, 0.55, 0.8};
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(parameter(i, k), expected[k], 1e-9) << i << " " << k;
    EXPECT_NEAR(d().sets[1]->points[0].y, 5.5, 1e-9);
    EXPECT_NEAR(d().sets[1]->points[1].y, 11, 1e-9);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{
                         {DPAL_POINT_SET_ADDED, 0}, {DPAL_POINT_SET_ADDED, 1}, {DPAL_POINT_SET_ADDED, 1}}));
    snap_pick(curves[5], 5, 0.5);  // on no section: nothing
    EXPECT_EQ(d().sets.size(), 3u);
}

TEST_F(DpalEditTest, DragsStayBetweenTheNeighbours) {
    struct Case {
        std::string name;
        int set;
        double to;
        int modifier;
        double expected;
    };
    const std::vector<Case> cases{
        {"past the next set: stops there", 1, 0.9, 0, 0.8},
        {"past the previous set: stops there", 1, 0.15, 0, 0.2},
        {"quantised to ten-thousandths", 1, 0.43337, 0, 0.4334},
        {"modifier 4: where the projection puts it", 1, 0.43337, 4, 0.43337},
        {"the first set down to the range start", 0, -0.05, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sections.clear();
        load({line(0), line(1)}, {{{0, 2, 0}, {0, 5, 0}, {0, 8, 0}}, {{1, 2, 0}, {1, 5, 0}, {1, 8, 0}}});
        const double from = parameter(0, c.set);
        drag(handle(0, c.set), {{0, 10 * from, 0, true}, {0, 10 * c.to, 0, true}}, c.modifier);
        EXPECT_NEAR(parameter(0, c.set), c.expected, 1e-10);
        EXPECT_NEAR(d().sets[static_cast<std::size_t>(c.set)]->points[0].y, 10 * c.expected, 1e-9);
        EXPECT_NEAR(parameter(1, c.set), from, 1e-12) << "the other section stays";
        EXPECT_EQ(d().current_handle, NULL_TAG) << "a handle dragged without being current is let go";
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), (std::pair<int, int>{DPAL_POINT_MOVED, c.set}));
        DPAL_unload(&client);
    }
}

// On a closed section with three handles the first may cross the seam, and
// the curve then starts at it again.
TEST_F(DpalEditTest, AClosedFirstHandleCrossesTheSeam) {
    load({square(0), square(50)}, {{{10, 0, 0}, {10, 10, 0}}, {{60, 0, 0}, {60, 10, 0}}}, true);
    ASSERT_EQ(d().sets.size(), 3u);
    EXPECT_TRUE(d().all_closed);
    drag(handle(0, 0), {{0, 0, 0, true}, {0, 6, 0, true}});  // back along the last side, 0.85 of the way round
    EXPECT_NEAR(d().handles[0][0]->position.y, 6, 1e-9);
    EXPECT_NEAR(parameter(0, 0), 0, 1e-12);
    EXPECT_NEAR(parameter(0, 1), 0.4, 1e-9);
    EXPECT_NEAR(parameter(0, 2), 0.65, 1e-9);
}

// The cursor over a handle tells what can be done with it; over a set's
// polyline it tells nothing.
TEST_F(DpalEditTest, PreselectingAHandle) {
    load({line(0), line(1)}, {{{0, 2, 0}}, {{1, 2, 0}}});
    const char* status = "Drag a handle, Select a handle for direct entry, Use MB3 for more options.";
    hx::PreselectAction over_line;
    over_line.object = d().sets[0]->polyline;
    hx::gesture::perform(over_line);
    EXPECT_FALSE(journal().contains("status", status));
    hx::PreselectAction over_handle;
    over_handle.object = handle(1, 0);
    hx::gesture::perform(over_handle);
    EXPECT_TRUE(journal().contains("status", status));
}

// A selected handle shows its place; the neighbour's percentage is refused
// with the limits, text that is no number changes nothing, a value between
// them moves the handle and its set.
TEST_F(DpalEditTest, TypedPercentages) {
    load({line(0), line(1)}, {{{0, 2, 0}, {0, 5, 0}}, {{1, 2, 0}, {1, 5, 0}}});
    select(handle(0, 0));
    ASSERT_EQ(d().current_handle, handle(0, 0));
    const auto shows = [] { return hx::gwif::find(122000)->items[0].value; };
    ASSERT_TRUE(hx::gwif::find(122000).has_value());
    EXPECT_TRUE(hx::gwif::find(122000)->shown);
    EXPECT_EQ(shows(), "20");
    hx::user().answer(1);
    ASSERT_TRUE(hx::gwif::type(122000, 0, "50"));
    EXPECT_TRUE(journal().contains("message", "Point Alignment"));
    EXPECT_TRUE(journal().contains("message", "The permissible limits for the point are 0.00000 and 50.00000."));
    EXPECT_NEAR(parameter(0, 0), 0.2, 1e-12);
    ASSERT_TRUE(hx::gwif::type(122000, 0, "4x"));
    EXPECT_NEAR(parameter(0, 0), 0.2, 1e-12);
    EXPECT_EQ(shows(), "20");
    ASSERT_TRUE(hx::gwif::type(122000, 0, "35"));
    EXPECT_NEAR(parameter(0, 0), 0.35, 1e-12);
    EXPECT_NEAR(d().sets[0]->points[0].y, 3.5, 1e-9);
    EXPECT_EQ(heard.back(), (std::pair<int, int>{DPAL_POINT_MOVING, 0}));
}

// The popup of a handle deletes its set or all sets. Nothing of the editor
// is left once the client goes.
TEST_F(DpalEditTest, PopupDeletesAndNothingIsLeft) {
    const std::size_t objects = hx::display::objects().size();
    const std::size_t pushed = hx::selection::pushed_count();
    load({line(0), line(1)}, {{{0, 2, 0}, {0, 5, 0}}, {{1, 2, 0}, {1, 5, 0}}});
    hx::PopupAction one;
    one.handle = handle(1, 1);
    one.entry = "Delete";
    hx::gesture::perform(one);
    EXPECT_EQ(d().sets.size(), 1u);
    hx::PopupAction all;
    all.handle = handle(0, 0);
    all.entry = "Delete All";
    hx::gesture::perform(all);
    EXPECT_TRUE(d().sets.empty());
    EXPECT_EQ(heard,
              (std::vector<std::pair<int, int>>{{DPAL_POINT_SET_DELETED, 1}, {DPAL_ALL_POINT_SETS_DELETED, -1}}));
    DPAL_delete(&client);
    EXPECT_TRUE(hx::gwif::field_ids().empty());
    EXPECT_EQ(hx::display::objects().size(), objects);
    EXPECT_EQ(hx::selection::pushed_count(), pushed);
}

}  // namespace
