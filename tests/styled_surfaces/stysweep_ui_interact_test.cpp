// Styled Sweep handle interaction: which handles may be picked and dragged,
// the step rules of the rotation, scale and limit drags, and the popup
// lists by method and part.
#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "handles/handle_client.h"
#include "hxdialog/git.h"
#include "hxentity/entity.h"
#include "hxdialog/dyn_pop.h"
#include "styled_surfaces/stysweep_fixture.h"
#include "styled_surfaces/stysweep_ui_dialog.h"
#include "styled_surfaces/stysweep_ui_drag.h"
#include "styled_surfaces/stysweep_ui_popup.h"

namespace {

// Checks how handles answer picks, drags and popups, and the arithmetic behind each drag. The
// arithmetic functions are run on plain numbers without a session, while the filter, drag, snap
// and popup tests work on handles that a session has made. The shape control in the settings
// decides which handle set is in use, and data.current says which section and handle the next
// action works on. Sections count from 0 in data.current.section but from 1 in
// STYSWEEP_UI__section, so the two must not be mixed.
class StysweepInteractTest : public StysweepTest {
protected:
    STYSWEEP_UI_settings_t& settings() { return *data.settings; }
    // A handle is drawn as several parts, each with its own object tag. The part number is cast
    // without a range check, and the result can be NULL_TAG, so tests assert on it before relying
    // on it.
    tag_t object_of(Norvik::DYNCS* handle, int part) {
        return DYNCS_get_object(handle, static_cast<DYNCS_disp_obj_type_t>(part));
    }
    bool pickable(tag_t object) { return STYSWEEP_UI__handle_filter_cb(object, nullptr, &data) != 0; }
    // The filter answers twice, by its return value and through the pointer, and both must agree:
    // 2 goes with allowed, 1 with refused. The answer starts at 0, which is neither, so a filter
    // that writes nothing fails here.
    bool draggable(tag_t object) {
        GIT_pick_s pick{};
        pick.object = object;
        int answer = 0;
        const bool allowed = STYSWEEP_UI__drag_filter_cb(&pick, &data, &answer);
        EXPECT_EQ(answer, allowed ? 2 : 1);
        return allowed;
    }
    // Turns the popup into plain texts, with " *" after a checked entry, so that one comparison
    // covers labels, order and check marks. The texts are copies, which lets the list be freed
    // before they are returned.
    std::vector<std::string> popup(int part) {
        DYN_POP_manager_list_s* list = nullptr;
        DYN_POP_init_list(&list);
        STYSWEEP_UI__fill_popup_list(&data, part, list);
        std::vector<std::string> out;
        for (const auto& e : hx::popup_list::entries(list))
            out.push_back(e.path + (e.checked ? " *" : ""));
        hx::popup_list::free_list(list);
        return out;
    }
};

TEST_F(StysweepInteractTest, BaseHandlesAreLockedWhileRotatingOrScaling) {
    start_session();
    STYSWEEP_UI_section_t* section = add_section(s1);
    ASSERT_NE(section, nullptr);
    const tag_t pivot_guide = object_of(section->pivot_handles.handles[0], 0);
    const tag_t pivot_section = object_of(section->pivot_handles.handles[1], 0);
    const tag_t rotation_base = object_of(section->rotation_handles.handles[0], 0);
    // The sphere is part 1 of its handle, unlike the part 0 objects above.
    const tag_t sphere = object_of(section->rotation_handles.handles[1], 1);
    ASSERT_NE(rotation_base, NULL_TAG);
    ASSERT_NE(sphere, NULL_TAG);
    struct Case {
        int method;
        tag_t object;
        bool allowed;
    };
    // The same rotation base is refused under Rotation and Scaling but allowed under Partial, so
    // the lock belongs to the method and not to the handle. The sphere stays free under Rotation.
    const Case cases[] = {
        {STYSWEEP_PIVOT, pivot_guide, true},     {STYSWEEP_PIVOT, pivot_section, true},
        {STYSWEEP_ROTATION, rotation_base, false}, {STYSWEEP_ROTATION, sphere, true},
        {STYSWEEP_SCALING, rotation_base, false},  {STYSWEEP_PARTIAL, rotation_base, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " object " << c.object);
        // The filters read the method when they are called, so the object tags taken before the
        // loop serve for all cases.
        settings().shape_control = c.method;
        EXPECT_EQ(pickable(c.object), c.allowed);
        EXPECT_EQ(draggable(c.object), c.allowed);
    }
    EXPECT_FALSE(pickable(rail));  // not a handle
}

TEST_F(StysweepInteractTest, HandlesAreFoundInTheirSectionAndSet) {
    start_session();
    one_guide_two_sections();
    STYSWEEP_UI_section_t* second = STYSWEEP_UI__section(&data, 2);
    // -2 is neither an index nor the -1 of a failed search, so both outputs must really be
    // written.
    int section = -2, sub = -2;
    // The second section comes back as 1, because this index counts from 0.
    STYSWEEP_UI__find_handle(&section, &sub, STYSWEEP_SCALING, second->scale_handles.handles[2], &data);
    EXPECT_EQ(section, 1);
    EXPECT_EQ(sub, 2);
    // The search covers just the handle set of the method it is given. A scale handle is therefore
    // not found under Pivot, and both outputs become -1.
    STYSWEEP_UI__find_handle(&section, &sub, STYSWEEP_PIVOT, second->scale_handles.handles[2], &data);
    EXPECT_EQ(section, -1);
    EXPECT_EQ(sub, -1);
    settings().shape_control = STYSWEEP_PARTIAL;
    // Limit handles belong to the session and not to a section, so the section index becomes -1
    // while the sub-kind keeps the handle's place in its set.
    STYSWEEP_UI__set_current_handle(3, data.limit_handles.handles[1], &data);
    EXPECT_EQ(data.current.section, -1);
    EXPECT_EQ(data.current.sub_kind, 1);
}

TEST_F(StysweepInteractTest, AFullTurnInSmallStepsWrapsWithinHalfATurn) {
    const double pivot[3] = {0, 0, 0}, axis[3] = {0, 0, 2};
    double angle = 0;
    for (int step = 1; step <= 72; ++step) {
        const double a0 = (step - 1) * 5.0 * M_PI / 180, a1 = step * 5.0 * M_PI / 180;
        // The axis is 2 long, and the two points differ in radius (1 and 3) and in height (0.5 and
        // 0). None of this may count: only the 5 degrees between their directions around the axis
        // do.
        const double previous[3] = {std::cos(a0), std::sin(a0), 0.5}, next[3] = {3 * std::cos(a1), 3 * std::sin(a1), 0};
        // Each result is the start of the next step, so 72 steps add up to 360 degrees. At step 37
        // the sum of 185 has to appear as -175, and after the last step the angle is back at 0.
        angle = STYSWEEP_UI__rotated_angle(angle, pivot, axis, previous, next);
        // The same direction as the turn so far, within half a turn either way.
        ASSERT_NEAR(std::remainder(angle - step * 5.0, 360.0), 0.0, 1e-6) << "step " << step;
        ASSERT_GE(angle, -180.0);
        ASSERT_LE(angle, 180.0);
    }
    EXPECT_NEAR(angle, 0, 1e-6);
    // A point on the axis leaves the angle as it was.
    const double on_axis[3] = {0, 0, 4}, away[3] = {1, 0, 0};
    // A point on the axis has no direction around it, so no turn can be measured and 30 comes back
    // exactly.
    EXPECT_EQ(STYSWEEP_UI__rotated_angle(30, pivot, axis, on_axis, away), 30);
}

TEST_F(StysweepInteractTest, ScaleValueFollowsTheDistanceFromThePivot) {
    const double pivot[3] = {1, 1, 0}, axis[3] = {0, 0, 1};
    struct Case {
        const char* what;
        double value;
        double previous[3], next[3];
        double expected;
    };
    // Distance is measured across the axis, so height is ignored: {3, 1, 5} is 2 from the pivot
    // against 1 before, and 1.5 becomes 3.0. Results stay within 0.1 and 100: 60 doubled would be
    // 120 and gives 100, 0.15 halved would be 0.075 and gives 0.1. A start on the pivot counts as
    // 0.001 away, so moving to 0.01 is a factor of ten and 0.1 becomes 1.0.
    const Case cases[] = {
        {"twice the distance doubles", 1.5, {2, 1, 0}, {3, 1, 5}, 3.0},
        {"half the distance halves", 2.0, {1, 3, 0}, {1, 2, 0}, 1.0},
        {"beyond 100 stays 100", 60, {2, 1, 0}, {3, 1, 0}, 100},
        {"below 0.1 stays 0.1", 0.15, {3, 1, 0}, {2, 1, 0}, 0.1},
        {"from the pivot counts a thousandth", 0.1, {1, 1, 7}, {1.01, 1, 0}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(STYSWEEP_UI__scaled_value(c.value, pivot, axis, c.previous, c.next), c.expected, 1e-9);
    }
}

TEST_F(StysweepInteractTest, DepthControlIsTheRatioToTheReferenceOffset) {
    // The new offset is divided by the reference offset, 3 / 2 = 1.5, and its sign is kept. A tiny
    // reference of 0.01 would give 500, which is held at 100 on either side, and a reference of
    // zero gives 0 instead of a division.
    EXPECT_NEAR(STYSWEEP_UI__depth_control(1.0, 2.0, 3.0), 1.5, 1e-12);
    EXPECT_NEAR(STYSWEEP_UI__depth_control(1.0, 2.0, -3.0), -1.5, 1e-12);
    EXPECT_EQ(STYSWEEP_UI__depth_control(1.0, 0.01, 5.0), 100);
    EXPECT_EQ(STYSWEEP_UI__depth_control(1.0, 0.01, -5.0), -100);
    EXPECT_EQ(STYSWEEP_UI__depth_control(1.0, 0.0, 5.0), 0);
}

TEST_F(StysweepInteractTest, ADepthDragFromASmallControlMeasuresAgainstTheOffsetOfControlOne) {
    // A first section bulging 1 off its chord at its middle (the scale
    // position): the offset the host's section gives at control 1.0.
    start_session();
    add_guide(rail);
    const tag_t bulge = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
    hx::skin::set_curve_points(bulge, {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    STYSWEEP_UI_section_t* section = add_section(bulge);
    add_section(s2);
    ASSERT_TRUE(STYSWEEP_UI_update_preview(&data, false));
    settings().shape_control = STYSWEEP_SCALING;
    struct Case {
        const char* what;
        double control;
        double to[3];
        double expected;
    };
    // The chord lies on y = 0 and the reference offset is 1, so the control equals the distance in
    // y: 2.5, or -1.5 across the chord. The x of the first point and the z of the second do not
    // count.
    const Case cases[] = {
        // From 0.2 the control is the new distance over that offset, not 0.2 times it.
        {"2.5 off on the bulge's side", 0.2, {0.3, 2.5, 0}, 2.5},
        {"1.5 off on the other side", -0.3, {0, -1.5, 4}, -1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, since the drag before it left its own result here.
        section->scale_control = c.control;
        // This is the state a pick would have left: the first section, its third scale handle, and
        // the part being dragged.
        data.current.section = 0;
        data.current.sub_kind = 2;
        data.current.dragged = object_of(section->scale_handles.handles[2], 1);
        ASSERT_NE(data.current.dragged, NULL_TAG);
        STYSWEEP_UI__drag_handle_to(&data, c.to, GIT_GESTURE_SNAP_POSITION);
        EXPECT_NEAR(section->scale_control, c.expected, 1e-9);
    }
}

TEST_F(StysweepInteractTest, LimitsStopOnePercentBeforeTheirPartner) {
    struct Case {
        const char* what;
        int moved;
        double limits[4];
        double expected;
    };
    // Places 0 and 1 hold the U start and end, 2 and 3 the V start and end. The gap is one percent
    // of the range 0 to 1, so a start put at or past an end of 0.7 stops at 0.69, and an end put
    // on a start of 0.3 stops at 0.31. A limit with room enough is left alone.
    const Case cases[] = {
        {"U start onto U end", 0, {0.7, 0.7, 0, 1}, 0.69},
        {"U start beyond U end", 0, {0.9, 0.7, 0, 1}, 0.69},
        {"U end onto U start", 1, {0.3, 0.3, 0, 1}, 0.31},
        {"V end below V start", 3, {0, 1, 0.5, 0.2}, 0.51},
        {"V start well before V end", 2, {0, 1, 0.2, 0.8}, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The limits are changed in place, so a copy is passed and the table keeps the old values
        // to compare with.
        double limits[4] = {c.limits[0], c.limits[1], c.limits[2], c.limits[3]};
        STYSWEEP_UI__keep_limits_apart(limits, c.moved, 0.0, 1.0);
        EXPECT_NEAR(limits[c.moved], c.expected, 1e-12);
        // Flipping the lowest bit pairs 0 with 1 and 2 with 3. The partner must keep its exact
        // value, because the moved limit alone gives way.
        EXPECT_EQ(limits[c.moved ^ 1], c.limits[c.moved ^ 1]);
    }
}

// A snapped point on the preview: with no handle selected it becomes a new
// section where the preview's iso-curve through it meets the rail; with a
// handle selected that handle moves there instead. The rail runs along y
// from 0 to 10, the sections lie across it at its ends, x from -1 to 1.
TEST_F(StysweepInteractTest, ASnapInsertsASectionOrMovesTheSelectedHandle) {
    struct Case {
        const char* what;
        bool select_handle;  // the point-on-section handle of section 1 is selected first
        Point snapped;
        const char* refusal;  // the error shown, null when none
        std::vector<double> on_guide, on_section;
        int inserted_at;  // 1-based, 0 when nothing is inserted
    };
    // The new section takes its place from y, 5 of 10 giving 0.5, and keeps 0.5 across itself
    // whatever the snapped x. The selected handle takes x instead, (0.5 + 1) / 2 = 0.75, and its
    // place on the rail stays. The refused point lies at 0.005 of the rail, too near the section
    // at 0.
    const Case cases[] = {
        {"no handle: a section halfway", false, {0.5, 5, 0}, nullptr, {0, 0.5, 1}, {0.5, 0.5, 0.5}, 2},
        {"a handle selected: it moves", true, {0.5, 4, 0}, nullptr, {0, 1}, {0.75, 0.5}, 0},
        {"no handle, next to a section: refused", false, {0.5, 0.05, 0},
         "The inserting position exceeds the valid V range, or it is too close to other sections", {0, 1}, {0.5, 0.5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own session, as an insertion or a moved handle would change what the
        // next case starts from.
        start_session();
        one_guide_two_sections();
        settings().shape_control = STYSWEEP_PIVOT;
        ASSERT_TRUE(STYSWEEP_UI_update_preview(&data, false));
        QJUI_selection_s selection{};
        GIT_init_context(&selection, &data);
        data.selection = &selection;
        // The picks below reach the session through these gestures, so they have to be registered
        // first.
        STYSWEEP_UI__register_gestures(&data);
        if (c.select_handle) {
            hx::PickAction pick;
            pick.object = object_of(STYSWEEP_UI__section(&data, 1)->pivot_handles.handles[1], 0);
            hx::gesture::perform(pick);
            ASSERT_EQ(data.current.selected, pick.object);
        }
        const tag_t target = hx::entity::create_point(part.tag(), {c.snapped[0], c.snapped[1], c.snapped[2]});
        if (c.refusal) hx::user().answer(1);
        // Emptied after the set-up, so that the message checks below see nothing but the snap.
        journal().clear();
        hx::PickAction snap;
        snap.object = target;
        snap.at = {c.snapped[0], c.snapped[1], c.snapped[2], true};
        snap.snap = true;
        hx::gesture::perform(snap);

        std::vector<double> on_guide, on_section;
        for (int i = 1; i <= STYSWEEP_UI__list_size(data.sections); ++i) {
            const STYSWEEP_UI_section_t* section = STYSWEEP_UI__section(&data, i);
            on_guide.push_back(section->on_guide);
            on_section.push_back(section->on_section);
            EXPECT_EQ(section->inserted != 0, i == c.inserted_at) << "section " << i;
            // An insertion shifts the sections behind it, so the strings must be numbered again:
            // the old second section becomes 3.
            EXPECT_EQ(section->string->index, i) << "section " << i;
        }
        EXPECT_THAT(on_guide, ::testing::Pointwise(::testing::DoubleNear(1e-6), c.on_guide));
        EXPECT_THAT(on_section, ::testing::Pointwise(::testing::DoubleNear(1e-6), c.on_section));
        if (c.inserted_at > 0) {
            EXPECT_NE(STYSWEEP_UI__section(&data, c.inserted_at)->inserted_curve, NULL_TAG);
            EXPECT_EQ(data.current.selected, NULL_TAG);
        }
        EXPECT_EQ(journal().contains_fields("message", {"error", "Styled Sweep"}), c.refusal != nullptr);
        if (c.refusal) {
            EXPECT_TRUE(journal().contains_fields("message", {"error", "Styled Sweep", c.refusal}));
        }
        // The gestures and the session both point at a selection record that ends with this pass
        // of the loop, so both let go of it before the session is closed.
        hx::gesture::forget(&selection);
        data.selection = nullptr;
        end_session();
    }
}

TEST_F(StysweepInteractTest, PopupEntriesByMethodAndPart) {
    start_session();
    one_guide_two_sections();
    data.current.section = 0;
    STYSWEEP_UI__section(&data, 1)->rotation_flag = true;
    using V = std::vector<std::string>;
    // The methods entries: the available groups, the current one checked.
    bool locked[4];
    // The expected methods are built from the session's own answer about locked groups, so a
    // locked group must be missing from the popup too.
    STYSWEEP_UI__ask_locked_handle_groups(&data, locked);
    auto methods = [&](int current) {
        const char* labels[4] = {"Pivot Point Position", "Rotate", "Scale", "Partial Sweep"};
        V out;
        for (int m = 0; m < 4; ++m)
            if (!locked[m]) out.push_back(std::string(labels[m]) + (m == current ? " *" : ""));
        return out;
    };
    const V methods_rotate = methods(STYSWEEP_ROTATION);
    const V transitions = {"-", "Linear *", "Cubic", "Blend"};
    auto join = [](std::initializer_list<V> parts) {
        V out;
        for (const V& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    struct Case {
        const char* what;
        int method, part, sub;
        V expected;
    };
    // The sphere and the base offer the methods and transitions, each with its own resets, while a
    // position handle offers nothing but its reset.
    const Case cases[] = {
        {"rotation sphere", STYSWEEP_ROTATION, 1, 1,
         join({{"Dynamic Rotation *", "-", "Reset Rotate", "-"}, methods_rotate, transitions, {"-", "Reset All"}})},
        {"rotation base", STYSWEEP_ROTATION, 0, 0,
         join({methods_rotate, transitions, {"-", "Reset All", "Reset Pivot Point Position"}})},
        {"rotation position", STYSWEEP_ROTATION, 2, 2, {"Reset Position"}},
        {"scale control outside two guides", STYSWEEP_SCALING, 1, 2, {"Dynamic Scaling"}},
        {"scale position", STYSWEEP_SCALING, 4, 3, {"Reset Position"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings().shape_control = c.method;
        // Transition 0 is what puts the check mark on Linear in the expected lists.
        settings().transition = 0;
        data.current.sub_kind = c.sub;
        EXPECT_EQ(popup(c.part), c.expected);
    }
}

TEST_F(StysweepInteractTest, APartialPopupHasNoTransitionsAndResetsTheLimits) {
    start_session();
    add_guide(rail);
    add_section(s1);  // one section: no transitions
    settings().shape_control = STYSWEEP_PARTIAL;
    const auto entries = popup(3);
    EXPECT_THAT(entries, ::testing::Contains("Reset Partial Sweep"));
    EXPECT_THAT(entries, ::testing::Not(::testing::Contains("Linear")));
    // The reset also has to come last, so no general reset follows it as in the rotation popups.
    EXPECT_EQ(entries.back(), "Reset Partial Sweep");
}

}  // namespace
