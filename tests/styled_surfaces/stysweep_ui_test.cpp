// Styled Sweep: the session model (settings, strings, validation, profiles
// and host data), the handle sets with their typed values, the preview and
// the feature made at Apply.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "handles/handle_client.h"
#include "hxdialog/gwif.h"
#include "hxeval/curve_enquiry.h"
#include "hxfeature/frec.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/preview_body.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxmodelgeom/stysweep.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"
#include "styled_surfaces/stysweep_fixture.h"
#include "styled_surfaces/stysweep_ui.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"
#include "styled_surfaces/stysweep_ui_dialog.h"

namespace {

// ---------------------------------------------------------------- validation

TEST_F(StysweepTest, CountsOutsideTheirRangesFailWithoutAMessage) {
    // Both counts are driven across their limits: guides go 0, 3, then 1, and sections go 1, 151,
    // then 150. The validation result has to flip each time.
    start_session();
    add_section(s1);
    // No guide, then three guides.
    EXPECT_FALSE(STYSWEEP_UI_validate_input(&data));
    for (int i = 0; i < 3; ++i) add_guide(rail);
    EXPECT_FALSE(STYSWEEP_UI_validate_input(&data));
    // List positions count from 1. Removing 3 before 2 keeps the second index valid, and what
    // remains is the first guide, a count that validates.
    FFU_list_remove_at(data.guides, 3);
    FFU_list_remove_at(data.guides, 2);
    EXPECT_TRUE(STYSWEEP_UI_validate_input(&data));
    // 151 sections.
    for (int i = 2; i <= STYSWEEP_UI_MAX_SECTIONS + 1; ++i) add_bare_section(s1);
    // One section was there already and the loop ran from 2 to the maximum plus one, so the list
    // is exactly one over the limit.
    EXPECT_FALSE(STYSWEEP_UI_validate_input(&data));
    // Clearing the status area is itself journalled as a "status" entry, so equal counts mean that
    // no message text was written beside the clears.
    EXPECT_EQ(journal().count("status"), journal().count("mtClearStatusArea"));
    // Taking off the last entry brings the list back to exactly the maximum, which is still
    // accepted: the upper limit is inclusive.
    FFU_list_remove_at(data.sections, STYSWEEP_UI_MAX_SECTIONS + 1);
    EXPECT_TRUE(STYSWEEP_UI_validate_input(&data));
}

// One row of validation input. The limits are in the order U start, U end, V start, V end, and the
// guide and section numbers say how many strings the test adds before it validates.
struct ValidationCase {
    const char* name;
    int sweep_type, fixed_string, orientation, guides, sections;
    double limits[4];
    const char* message;  // null: valid
};

// Several rows form pairs that differ in one respect, to pin down a rule. With two guides and two
// sections, 1G1T fails on Keep Angle and passes on Make Normal. A U gap of 0.505 - 0.5 = 0.005 is
// refused, while 0.51 - 0.5 = 0.01 is accepted.
const ValidationCase kValidation[] = {
    {"one guide", STYSWEEP_1G, STYSWEEP_UI_FIX_GUIDE, STYSWEEP_KEEP_ANGLE, 1, 2, {0, 1, 0, 1}, nullptr},
    {"1G1T keep angle", STYSWEEP_1G1T, STYSWEEP_UI_FIX_GUIDE, STYSWEEP_KEEP_ANGLE, 2, 2, {0, 1, 0, 1},
     "Only allow one section when 1G1T and Keep Angle!"},
    {"1G1T make normal", STYSWEEP_1G1T, STYSWEEP_UI_FIX_GUIDE, STYSWEEP_MAKE_NORMAL, 2, 2, {0, 1, 0, 1}, nullptr},
    {"U too close", STYSWEEP_1G, STYSWEEP_UI_FIX_GUIDE, STYSWEEP_KEEP_ANGLE, 1, 1, {0.5, 0.505, 0, 1},
     "U/V End must be larger than U/V Start!"},
    {"U 0.01 apart", STYSWEEP_1G, STYSWEEP_UI_FIX_GUIDE, STYSWEEP_KEEP_ANGLE, 1, 1, {0.5, 0.51, 0, 1}, nullptr},
    {"arc length one guide", STYSWEEP_1G, STYSWEEP_UI_FIX_GUIDE, STYSWEEP_ARC_LENGTH, 1, 1, {0, 1, 0, 1},
     "The combination of fixed string and orientation is invalid!"},
    {"two guides wanted", STYSWEEP_2G, STYSWEEP_UI_FIX_GUIDE, STYSWEEP_ARC_LENGTH, 1, 1, {0, 1, 0, 1},
     "There need to be two guides!"},
    {"section fixed", STYSWEEP_1G, STYSWEEP_UI_FIX_SECTION, STYSWEEP_KEEP_ANGLE, 1, 2, {0, 1, 0, 1},
     "Only allow one section when you set fixed string option to Section!"},
};

TEST_F(StysweepTest, ValidationMessagesGoToTheStatusArea) {
    for (const ValidationCase& c : kValidation) {
        SCOPED_TRACE(c.name);
        // Options such as the sweep type and orientation carry over from one session to the next,
        // so the row below sets its options and limits explicitly instead of relying on defaults.
        start_session();
        STYSWEEP_UI_settings_t& s = *data.settings;
        s.sweep_type = c.sweep_type, s.fixed_string = c.fixed_string, s.orientation = c.orientation;
        std::copy(c.limits, c.limits + 4, s.limits);
        // The second guide is a different curve from the first, so a two-guide row does not hold
        // the same guide twice.
        for (int g = 0; g < c.guides; ++g) add_guide(g == 0 ? rail : s2);
        for (int i = 0; i < c.sections; ++i) add_section(i == 0 ? s1 : s2);
        // Entries from the session start and from adding strings would upset the count below, so
        // the journal is emptied just before the call under test.
        journal().clear();
        EXPECT_EQ(STYSWEEP_UI_validate_input(&data), c.message == nullptr);
        if (c.message) EXPECT_TRUE(status_shown(c.message));
        else EXPECT_EQ(journal().count("status"), 1);  // the area cleared only
        end_session();
    }
}

// ---------------------------------------------------------------- settings

TEST_F(StysweepTest, ASecondSessionKeepsItsOptionsButNotItsValues) {
    // The first session checks the starting options, then changes two groups of settings: those
    // that must carry over and those that must start afresh.
    start_session();
    STYSWEEP_UI_settings_t& s = *data.settings;
    EXPECT_EQ(s.orientation, STYSWEEP_KEEP_ANGLE);
    EXPECT_EQ(s.transition, 2);
    // These options must come back in the next session. The orientation and transition differ from
    // the starting values checked above, so a plain reset could not pass for a kept value.
    s.sweep_type = STYSWEEP_2G, s.orientation = STYSWEEP_ARC_LENGTH, s.preview = 0, s.transition = 1;
    s.group_expanded[4] = 1;
    // These belong to one sweep and not to the user's preferences. The next session must show a
    // solid body, step 0, scale 1.0 and U start 0.0 again.
    s.body_type = STYSWEEP_SURFACE, s.selection_step = 1, s.scale_value = 7, s.limits[0] = 0.3;
    end_session();
    start_session();
    // The settings are read through data again, because the reference s was bound to the first
    // session's settings.
    EXPECT_EQ(data.settings->sweep_type, STYSWEEP_2G);
    EXPECT_EQ(data.settings->orientation, STYSWEEP_ARC_LENGTH);
    EXPECT_EQ(data.settings->transition, 1);
    EXPECT_EQ(data.settings->preview, 0);
    EXPECT_EQ(data.settings->group_expanded[4], 1);
    EXPECT_EQ(data.settings->body_type, STYSWEEP_SOLID);
    EXPECT_EQ(data.settings->selection_step, 0);
    EXPECT_EQ(data.settings->scale_value, 1.0);
    EXPECT_EQ(data.settings->limits[0], 0.0);
}

TEST_F(StysweepTest, RebuildSettingsSurviveTheRoundTripFieldByField) {
    start_session();  // the first use keeps the host's values
    // The two directions of a field get different values, for example degree 5 and 7, so a swapped
    // index or a field copied into its neighbour fails the comparison.
    REBUILD_data_s& r = *data.rebuild;
    r.rebuild_type[0] = 1, r.rebuild_type[1] = 2, r.degree[0] = 5, r.degree[1] = 7;
    r.boundary_continuity[0] = 2, r.boundary_continuity[1] = 0;
    r.max_degree[0] = 9, r.max_degree[1] = 11, r.max_segments[0] = 13, r.max_segments[1] = 17;
    r.tolerance[0] = 0.01, r.tolerance[1] = 0.2, r.tolerance[2] = 0.3;
    r.extra_tolerance[0] = 0.04, r.extra_tolerance[1] = 0.05;
    end_session();
    start_session();
    const REBUILD_data_s& back = *data.rebuild;
    EXPECT_EQ(back.rebuild_type[0], 1);
    EXPECT_EQ(back.rebuild_type[1], 2);
    EXPECT_EQ(back.degree[0], 5);
    EXPECT_EQ(back.degree[1], 7);
    EXPECT_EQ(back.boundary_continuity[0], 2);
    EXPECT_EQ(back.boundary_continuity[1], 0);
    EXPECT_EQ(back.max_degree[0], 9);
    EXPECT_EQ(back.max_degree[1], 11);
    EXPECT_EQ(back.max_segments[0], 13);
    EXPECT_EQ(back.max_segments[1], 17);
    EXPECT_EQ(back.tolerance[0], 0.01);
    EXPECT_EQ(back.tolerance[1], 0.2);
    EXPECT_EQ(back.tolerance[2], 0.3);
    EXPECT_EQ(back.extra_tolerance[0], 0.04);
    EXPECT_EQ(back.extra_tolerance[1], 0.05);
    // The first session set numbers and no texts, so these strings must have been formatted from
    // the stored values: 0.2 gives "0.2". The single extra tolerance text follows element 0, which
    // is 0.04, and not element 1.
    EXPECT_STREQ(back.tolerance_text[1], "0.2");
    EXPECT_STREQ(back.extra_tolerance_text, "0.04");
    // The session's own tolerance texts follow them.
    EXPECT_STREQ(data.tolerance_texts[0], "0.01");
}

// ---------------------------------------------------------------- profiles

TEST_F(StysweepTest, AReversedSingleCurveGetsANewProfileTheSameOneKeepsIt) {
    start_session();
    data.settings->preview = 0;
    add_guide(rail);
    add_section(s1);
    ASSERT_EQ(STYSWEEP_UI_create_om_profiles(&data, &data.host), 0);
    // Host sections are indexed from 0, while STYSWEEP_UI__section counts from 1, so this entry
    // belongs to section 1 used below.
    CM_profile* first = data.host->sections[0].profile;
    ASSERT_NE(first, nullptr);
    // The same curve again: the profile stays.
    STYSWEEP_UI_section_t* section = STYSWEEP_UI__section(&data, 1);
    // The old string has to be freed before its slot is filled again, because the next call writes
    // a new pointer over it.
    STYSWEEP_UI__free_string(&section->string);
    STYSWEEP_UI__new_string_from_entities(1, &s1, 1, &data, &section->string);
    ASSERT_EQ(STYSWEEP_UI_create_om_profiles(&data, &data.host), 0);
    // The string object is new but its curve and direction are not. The profile must therefore be
    // matched by what the string contains and not by the string's identity.
    EXPECT_EQ(data.host->sections[0].profile, first);
    // The same curve turned round: a new profile.
    SC_section_reverse(section->string->section);
    // Reversing leaves the same curve in the section and changes its direction alone, so direction
    // has to be part of the comparison that decides whether a profile can be kept.
    ASSERT_EQ(STYSWEEP_UI_create_om_profiles(&data, &data.host), 0);
    EXPECT_NE(data.host->sections[0].profile, first);
}

TEST_F(StysweepTest, AnInvalidStringKeepsTheOldHostData) {
    start_session();
    one_guide_two_sections();
    ASSERT_EQ(STYSWEEP_UI_create_om_profiles(&data, &data.host), 0);
    // Both the host data pointer and the guide inside it are remembered, so the test can tell a
    // replaced structure from one that was changed in place.
    STYSWEEP_data_t* before = data.host;
    CM_profile* guide = data.host->guide1;
    // A guide whose curve has a corner is not smooth.
    const tag_t corner = line({0, 0, 0}, {0, 5, 0});
    // The points replace the straight line by a path that turns at a right angle at (0, 5, 0),
    // which gives the guide its corner.
    hx::skin::set_curve_points(corner, {{0, 0, 0}, {0, 5, 0}, {5, 5, 0}});
    // The old guide is taken out first so that there is still exactly one. The failure below then
    // comes from smoothness and not from the number of guides.
    FFU_list_remove_at(data.guides, 1);
    add_guide(corner);
    EXPECT_EQ(STYSWEEP_UI_create_om_profiles(&data, &data.host), -2);
    EXPECT_TRUE(status_shown("Input guide/spine string(s) are required to be smooth."));
    // The failed call was given the address of data.host, so it could have replaced the pointer.
    // It must leave the old data in place until the new strings have passed.
    EXPECT_EQ(data.host, before);
    EXPECT_EQ(data.host->guide1, guide);
}

TEST_F(StysweepTest, AToleranceTextThatDoesNotEvaluateFailsTheStep) {
    start_session();
    one_guide_two_sections();
    ASSERT_EQ(STYSWEEP_UI_create_om_profiles(&data, &data.host), 0);
    const double before = data.host->tolerance[0];
    // The text is evaluated as an expression when the profiles are made. An unknown name is
    // well-formed input that has no value.
    std::snprintf(data.tolerance_texts[0], 1024, "%s", "no such name");
    EXPECT_NE(STYSWEEP_UI_create_om_profiles(&data, &data.host), 0);
    EXPECT_EQ(data.host->tolerance[0], before);
    // The test does not clear the journal after the first, successful call, so a count of zero
    // covers both calls.
    EXPECT_EQ(journal().count("STYSWEEP_update_st_swp_data"), 0);
}

TEST_F(StysweepTest, FixedStringSectionSwapsGuideAndSectionBothWays) {
    start_session();
    // With the section fixed, the host receives the two roles exchanged. The user's section s1
    // becomes the host's guide, and the user's guide, rail, becomes the host's section.
    data.settings->fixed_string = STYSWEEP_UI_FIX_SECTION;
    add_guide(rail);
    add_section(s1);
    STYSWEEP_UI_section_t* section = STYSWEEP_UI__section(&data, 1);
    ASSERT_EQ(STYSWEEP_UI_create_om_profiles(&data, &data.host), 0);
    ASSERT_NE(data.host->guide1, nullptr);
    EXPECT_EQ(data.host->guide1->curves[0], s1);
    EXPECT_EQ(data.host->sections[0].profile->curves[0], rail);
    EXPECT_EQ(data.host->fixed_string, STYSWEEP_FIXED_SECTION);
    // The section's positions go to the host the other way round.
    section->on_guide = 0.25, section->on_section = 0.75;
    // The journal is cleared so that the entry checked below can only come from this update. The
    // index 0 passed here is the section that the dialog numbers 1.
    journal().clear();
    ASSERT_EQ(STYSWEEP_UI__update_local_section(0, &data, data.host), 0);
    // The last two numbers are on_guide's 0.25 followed by on_section's 0.75. Two different values
    // are needed for the order to be visible.
    EXPECT_TRUE(journal().contains("STYSWEEP_update_local_section", "0, 1, 0.25, 0.75"));
    // Made and read back for an edit: the guide list holds the guide again.
    data.settings->preview = 0;
    ASSERT_EQ(STYSWEEP_UI_apply_stysweep(&data), 0);
    // The feature pointer is copied before the session ends, because the next session needs it to
    // start as an edit.
    FEATURE_RECORD_p_t feature = data.feature;
    end_session();
    start_session(feature);
    // Reading the feature back has to exchange the roles again. Without that, the guide list would
    // hold s1, and a further Apply would swap the strings the wrong way.
    STYSWEEP_UI_string_t* guide = STYSWEEP_UI__list_string(1, data.guides, 1);
    ASSERT_NE(guide, nullptr);
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    SC_section_ask_entities(guide->section, &n, &entities, &senses);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(entities[0], rail);
    // The entity and sense arrays were allocated by the query and belong to the caller.
    SM_free(entities), SM_free(senses);
    // The position makes the same round trip: it went to the host exchanged and must come back
    // under its own name.
    EXPECT_EQ(STYSWEEP_UI__section(&data, 1)->on_guide, 0.25);
    skip_balance_check("undo marks");
}

// ---------------------------------------------------------------- handle sets

TEST_F(StysweepTest, FieldIdsStartAt141000InEverySession) {
    start_session();
    add_section(s1);
    // The list holds the ids of whatever fields exist at this moment, so it is taken while the
    // session is still open.
    const std::vector<int> first = hx::gwif::field_ids();
    end_session();
    start_session();
    add_section(s1);
    const std::vector<int> second = hx::gwif::field_ids();
    // Keeps the ids within the 1000 that start at the dialog's first id, so fields from elsewhere
    // do not disturb the comparison.
    auto own = [](const std::vector<int>& ids) {
        std::vector<int> out;
        for (int id : ids)
            if (id >= STYSWEEP_UI_FIRST_FIELD_ID && id < STYSWEEP_UI_FIRST_FIELD_ID + 1000) out.push_back(id);
        return out;
    };
    // Four limit fields, then two pivot, two rotation and three scaling fields.
    std::vector<int> expected;
    // 4 + 2 + 2 + 3 = 11 fields, so the ids run from the first id to the first id plus 10 without
    // a gap.
    for (int i = 0; i < 11; ++i) expected.push_back(STYSWEEP_UI_FIRST_FIELD_ID + i);
    EXPECT_EQ(own(first), expected);
    // If numbering went on from the previous session, this list would start at the first id plus
    // 11. The vectors are compared in order, so the order of creation counts too.
    EXPECT_EQ(own(second), expected);
}

TEST_F(StysweepTest, TypedValuesAreClampedAndNonExpressionsChangeNothing) {
    start_session();
    STYSWEEP_UI_section_t* section = add_section(s1);
    // The field is made visible before the test types into it, as a user would find it.
    STYSWEEP_UI__show_value_field(&section->scale_handles.value_field, true);
    const int id = field_id(section->scale_handles.value_field);
    // Labels are padded with spaces to eight characters, five letters and three blanks in both
    // cases.
    EXPECT_STREQ(section->scale_handles.value_field.label, "Value   ");
    EXPECT_STREQ(section->rotation_handles.angle_field.label[0], "Angle   ");
    ASSERT_TRUE(hx::gwif::type(id, 0, "150"));
    // The typed 150 is above the upper limit and is stored as 100, not refused.
    EXPECT_EQ(section->scale_value, 100.0);
    // The field shows the clamped value (in the host's shortest form).
    EXPECT_EQ(std::stod(hx::gwif::find(id)->items[0].value), 100.0);
    // The call succeeds because the field took the text. The text just does not evaluate, so the
    // section keeps the 100 from before.
    ASSERT_TRUE(hx::gwif::type(id, 0, "not a value"));
    EXPECT_EQ(section->scale_value, 100.0);
}

TEST_F(StysweepTest, AZeroChordPutsTheValueHandleAtTheCurveEnd) {
    start_session();
    STYSWEEP_UI_section_t* section = add_section(s1);
    // The curve starts and ends at (1, 0, 0), so the chord between its ends has no length and
    // gives no direction to scale along. The handle must then sit on the end point itself.
    const double closed[3][3] = {{1, 0, 0}, {2, 1, 0}, {1, 0, 0}};
    QF_CURVE_struct_s* curve = QF_CURVE_create(3, closed);
    const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    STYSWEEP_UI__place_scale_handles(&section->scale_handles, 0.5, curve, axes, false);
    double origin[3];
    // Handle 1 is the one that carries the value, and its origin is compared with the curve's end
    // at x = 1, y = 0.
    DYNCS_get_origin(section->scale_handles.handles[1], origin);
    EXPECT_DOUBLE_EQ(origin[0], 1.0);
    EXPECT_DOUBLE_EQ(origin[1], 0.0);
    // The curve still belongs to the test after the handles have been placed from it.
    QF_CURVE_free(curve);
}

TEST_F(StysweepTest, DynamicRotationShowsTwoLines80PixelsUp) {
    start_session();
    STYSWEEP_UI_section_t* section = add_section(s1);
    const double points[2][3] = {{0, 0, 0}, {2, 0, 0}};
    QF_CURVE_struct_s* curve = QF_CURVE_create(2, points);
    const double pivot[3] = {0, -1, 0}, axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const int id = field_id(section->rotation_handles.angle_field);
    // Two lines come first and one line second, so the second pass also proves that the field
    // shrinks back and hides its second item.
    for (bool two_lines : {true, false}) {
        STYSWEEP_UI__place_rotation_handles(&section->rotation_handles, 0.5, curve, pivot, axes, two_lines);
        STYSWEEP_UI__show_value_pair_field(&section->rotation_handles.angle_field, true, two_lines);
        const auto box = hx::gwif::find(id);
        ASSERT_TRUE(box.has_value());
        // The offset is 40 pixels for a line, and negative is upwards: two lines give -80, one
        // gives -40.
        EXPECT_EQ(box->offset[1], two_lines ? -80 : -40);
        EXPECT_EQ(box->items[1].visible, two_lines);
        // Parameter 0.5 on the line from x = 0 to x = 2 puts the anchor at x = 1.
        EXPECT_DOUBLE_EQ(box->anchor[0], 1.0);
    }
    QF_CURVE_free(curve);
}

// ---------------------------------------------------------------- groups and limits

struct GroupCase {
    // The first four members are the options to set, and the three flags are the lock states
    // expected for them.
    int sweep_type, fixed_string, orientation, scale_method;
    bool pivot, rotation, scaling;  // locked
};

// In these rows, fixing both strings locks pivot, rotation and scaling together. With the guide
// fixed, Translate, Make Normal and Arc Length lock rotation alone, and Keep Angle locks nothing.
const GroupCase kGroups[] = {
    {STYSWEEP_1G, STYSWEEP_UI_FIX_GUIDE, STYSWEEP_KEEP_ANGLE, STYSWEEP_UNIFORM, false, false, false},
    {STYSWEEP_1G, STYSWEEP_UI_FIX_GUIDE, STYSWEEP_TRANSLATE, STYSWEEP_UNIFORM, false, true, false},
    {STYSWEEP_1G, STYSWEEP_UI_FIX_BOTH, STYSWEEP_TRANSLATE, STYSWEEP_UNIFORM, true, true, true},
    {STYSWEEP_1G1T, STYSWEEP_UI_FIX_GUIDE, STYSWEEP_MAKE_NORMAL, STYSWEEP_UNIFORM, false, true, false},
    {STYSWEEP_1G1O, STYSWEEP_UI_FIX_BOTH, STYSWEEP_KEEP_ANGLE, STYSWEEP_UNIFORM, true, true, true},
    {STYSWEEP_2G, STYSWEEP_UI_FIX_GUIDE, STYSWEEP_ARC_LENGTH, STYSWEEP_UNIFORM, false, true, false},
    {STYSWEEP_2G, STYSWEEP_UI_FIX_BOTH, STYSWEEP_KEEP_ANGLE, STYSWEEP_SCALE_CURVE, true, true, true},
};

TEST_F(StysweepTest, HandleGroupsFollowTypeAndOptions) {
    start_session();
    bool locked[4];
    // Asked before there is a surface in data.auxiliary, which locks the four groups whatever the
    // options say.
    STYSWEEP_UI__ask_locked_handle_groups(&data, locked);
    EXPECT_TRUE(locked[0] && locked[1] && locked[2] && locked[3]) << "no surface: nothing is available";
    // Four poles of x, y, z and weight 1 form a flat unit square. Its shape does not matter here;
    // it is there so that a surface exists.
    double poles[16] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1};
    BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles, false, false, &data.auxiliary);
    for (const GroupCase& c : kGroups) {
        STYSWEEP_UI_settings_t& s = *data.settings;
        s.sweep_type = c.sweep_type, s.fixed_string = c.fixed_string, s.orientation = c.orientation;
        s.scale_method = c.scale_method;
        STYSWEEP_UI__ask_locked_handle_groups(&data, locked);
        // Packs three options into one number, so a failure shows which row it came from.
        SCOPED_TRACE(c.sweep_type * 100 + c.fixed_string * 10 + c.orientation);
        EXPECT_EQ(locked[0], c.pivot);
        EXPECT_EQ(locked[1], c.rotation);
        EXPECT_EQ(locked[2], c.scaling);
        // The fourth group has no column in the table, because it is open in every row once the
        // surface exists.
        EXPECT_FALSE(locked[3]);
    }
}

TEST_F(StysweepTest, UStartNarrowsURangeOfUEnd) {
    start_session();
    // The limits are edited under partial shape control, so that is set before the U start field
    // is shown.
    data.settings->shape_control = STYSWEEP_PARTIAL;
    data.settings->preview = 0;
    data.current.sub_kind = 0;
    STYSWEEP_UI__show_value_field(&data.limit_handles.fields[0], true);
    ASSERT_TRUE(hx::gwif::type(field_id(data.limit_handles.fields[0]), 0, "0.6"));
    EXPECT_EQ(data.settings->limits[0], 0.6);
    // 0.6 + 0.01 = 0.61: the end field keeps the same smallest gap that validation asks for, so a
    // typed end value cannot fall too close to the start. The upper bound stays at 1.
    EXPECT_DOUBLE_EQ(data.limit_handles.fields[1].min, 0.61);
    EXPECT_EQ(data.limit_handles.fields[1].max, 1.0);
}

// ---------------------------------------------------------------- preview and apply

TEST_F(StysweepTest, NoRebuildMessageWhenBothRebuildTypesAreNone) {
    // A rebuild status is prepared before the session starts, so the missing message in the first
    // update is due to the rebuild types and not to a clean result.
    hx::stysweep::set_rebuild_status(3);
    start_session();
    one_guide_two_sections();
    ASSERT_TRUE(STYSWEEP_UI_update_preview(&data, false));
    EXPECT_EQ(journal().count("rebuild_ssw_bsurf"), 0);
    EXPECT_FALSE(STYSWEEP_UI__rebuild_pending());
    // One direction is enough to ask for a rebuild; the other keeps its setting.
    data.rebuild->rebuild_type[0] = REBUILD_MANUAL;
    ASSERT_TRUE(STYSWEEP_UI_update_preview(&data, false));
    // The journal adds up over both updates, so a count of 1 means that the second one alone
    // called the rebuild.
    EXPECT_EQ(journal().count("rebuild_ssw_bsurf"), 1);
    EXPECT_TRUE(STYSWEEP_UI__rebuild_pending());
    // Two updates leave a single body, so the second preview has replaced the first one.
    EXPECT_EQ(hx::preview::bodies().size(), 1u);
}

TEST_F(StysweepTest, SurfaceBodyTypeShowsAnAnimationOverATemporaryFace) {
    start_session();
    data.settings->body_type = STYSWEEP_SURFACE;
    one_guide_two_sections();
    ASSERT_TRUE(STYSWEEP_UI_update_preview(&data, false));
    // A surface is shown by an animation object and not by a preview body, so ending the animation
    // must be enough to take the preview away.
    EXPECT_EQ(hx::anim::objects().size(), 1u);
    EXPECT_TRUE(hx::preview::bodies().empty());
    STYSWEEP_UI_end_animation(&data, false);
    EXPECT_TRUE(hx::anim::objects().empty());
}

TEST_F(StysweepTest, AFailedCreateIsUndoneAndLeavesNothing) {
    start_session();
    one_guide_two_sections();
    ASSERT_TRUE(STYSWEEP_UI_update_preview(&data, false));
    // The programmed failure applies to the next call alone, which lets the second Apply further
    // down reach the normal result.
    hx::program_next("STYSWEEP_create_frec").returns(STYSWEEP_ERR_NOT_STYSWEEP);
    // The answer is queued in advance because the error box opens inside the Apply call.
    hx::user().answer(1);  // the error box
    EXPECT_EQ(STYSWEEP_UI_apply_stysweep(&data), STYSWEEP_ERR_NOT_STYSWEEP);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Styled Sweep", "Unable to perform the operation"}));
    EXPECT_TRUE(journal().contains("mark.undone", "StySweep Create Frec"));
    // The pointer must stay null after the undo, or the session would go on with a feature that is
    // no longer there.
    EXPECT_EQ(data.feature, nullptr);
    // A second try makes the feature, which keeps the profiles.
    ASSERT_EQ(STYSWEEP_UI_apply_stysweep(&data), 0);
    ASSERT_NE(data.feature, nullptr);
    int n = 0;
    EXPECT_TRUE(hx::stysweep::feature_values(data.feature->Tag(), &n, nullptr));
    EXPECT_EQ(n, 2);
    // The profiles have passed to the feature, so the session drops its pointer. Otherwise ending
    // the session could free a guide that the feature still uses.
    EXPECT_EQ(data.host->guide1, nullptr);
}

TEST_F(StysweepTest, AnEditOfAFeatureThatCannotBeReadIsRefused) {
    start_session();
    one_guide_two_sections();
    data.settings->preview = 0;
    ASSERT_EQ(STYSWEEP_UI_apply_stysweep(&data), 0);
    // The pointer outlives the session because the feature stays in the part.
    FEATURE_RECORD_p_t feature = data.feature;
    end_session();
    // The failure is placed on the call that reads the feature's parameters, so the command stops
    // before there is anything to show.
    hx::program_next("STYSWEEP_populate_parm").returns(STYSWEEP_ERR_NOT_STYSWEEP);
    hx::user().answer(1);
    int result = 0;
    STYSWEEP_UI_run_command(feature, &result);
    EXPECT_EQ(result, STYSWEEP_ERR_NOT_STYSWEEP);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Styled Sweep"}));
    // The refusal comes before the dialog is opened, and the command's own undo mark is still
    // taken back.
    EXPECT_FALSE(journal().contains("dialog.open"));
    EXPECT_TRUE(journal().contains("mark.undone", "Styled Sweep"));
    int n = 0;
    // The feature must still be readable with its two values: a refused edit may not change it.
    EXPECT_TRUE(hx::stysweep::feature_values(feature->Tag(), &n, nullptr));
    EXPECT_EQ(n, 2);
}

// ---------------------------------------------------------------- the command

// A host error anywhere in the dialog is reported, the command's mark undone
// and nothing the command or the host gave out is left (the fixture's balance
// checks: allocator blocks, field boxes, selection lists).
TEST_F(StysweepTest, AHostErrorInTheDialogIsReportedAndUndone) {
    struct Case {
        const char* fails;  // the host call that throws, the first time it is called
        int code;
    };
    const Case cases[] = {
        {"UI_SC_complete_section", 671399},  // while the first string is collected
        {"SEL_replace_list", 671400},        // while the first step empties the selection
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fails);
        // The host call throws the first time it is reached, from inside the dialog, so the
        // command has to clean up along its error path.
        hx::program_next(c.fails).throws(c.code);
        int result = 0;
        STYSWEEP_UI_run_command(nullptr, &result);
        // The command returns -3 for either error, and the host's own code appears in the printed
        // error. The codes differ, so the second row cannot be satisfied by the first row's entry.
        EXPECT_EQ(result, -3);
        EXPECT_TRUE(journal().contains("CMERR_print_error", std::to_string(c.code)));
        EXPECT_TRUE(journal().contains("mark.undone", "Styled Sweep"));
        // The help context has to be popped on the error path too, or it would stay active after
        // the command.
        EXPECT_TRUE(journal().contains("HELP_pop_context"));
        EXPECT_EQ(hx::gwif::field_ids().size(), 0u);
        // The balance is checked inside the loop so that a leak is reported under the case that
        // caused it.
        for (const std::string& problem : hx::check_balance()) ADD_FAILURE() << "not balanced: " << problem;
    }
}

// A host error while the preview evaluates a local section leaves the host
// data as it was and gives out no curve: the same update then succeeds.
TEST_F(StysweepTest, AHostErrorInALocalSectionLeavesNothingBehind) {
    start_session();
    one_guide_two_sections();
    // A complete update comes first, so the failing one has existing host data to preserve.
    ASSERT_TRUE(STYSWEEP_UI_update_preview(&data, false));
    // The first evaluation of the update is the first section's pivot, the
    // second the second section's.
    hx::fail_nth_call("evcrve", 2, 1, hx::FailMode::throw_exception);
    // The exception passes through the preview to the caller, unlike in the command, which turns
    // it into a result. By then the first section's pivot has been evaluated, so its curve must be
    // released on the way out.
    EXPECT_THROW(STYSWEEP_UI_update_preview(&data, false), Norvik::Error::Exception);
    // The failure was set for one call, so the same input now runs through. This would not hold if
    // the failed update had left the host data half changed.
    EXPECT_TRUE(STYSWEEP_UI_update_preview(&data, false));
}

}  // namespace
