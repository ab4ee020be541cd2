// Geometric Expression: what the dialog offers by type, how picks fill its
// steps, the references a distance is made of, how a created feature is
// kept or taken back, and the feature's registration and inquiry.
#include <cmath>
#include <string>
#include <vector>

#include "analysis/ui_gexp.h"
#include "frame/registration_hub.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_surfaces.h"
#include "hxfeature/fmi.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxmodel/gexp.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/exp.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "support/thrown_code.h"

namespace {

// Drives the geometric expression dialog with a scripted user and checks what it shows, what it
// creates in the part and which host calls it makes. A test queues its choices, picks and button
// presses first, and they are played once UI_GEXP_create_geometry_expressions runs. Inspect steps
// in that queue copy the dialog's state or program a host call at that moment, and the copies are
// checked after the dialog has returned. Host calls are read from a journal that grows during a
// test, so a test with several rounds has to allow for earlier calls. The last three tests call
// the reference builder, the registration hub and the inquiry directly.
class GexpTest : public HostTest {
protected:
    FixturePart part{"gauge"};

    tag_t point(double x, double y, double z) { return hx::entity::create_point(part.tag(), {x, y, z}); }
    tag_t line(std::array<double, 3> from, std::array<double, 3> to) {
        const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(curve, {from, to});
        return curve;
    }
    size_t calls(const char* name) { return journal().named(name).size(); }
    // Counts the distance, length and angle features of the part and ignores its other feature
    // records. A record adds at most one, whichever of the three queries accepts it. The array of
    // records belongs to the caller and is freed here.
    int features() {
        int count = 0;
        FEATURE_RECORD_p_t* frecs = nullptr;
        FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
        int gexps = 0;
        for (int i = 0; i < count; ++i)
            if (GEXP_is_distance_frec(frecs[i]) || GEXP_is_length_frec(frecs[i]) || GEXP_is_angle_frec(frecs[i]))
                ++gexps;
        SM_free(frecs);
        return gexps;
    }
    // The value of the newest geometric expression of the part.
    double newest_value() {
        // The loop overwrites the value at each geometric expression it meets, so the result is
        // the last one in the order EXP_ask_exps lists them. "Newest" therefore rests on new
        // expressions being listed last.
        int count = 0;
        tag_t* exps = nullptr;
        EXP_ask_exps(part.tag(), &count, &exps);
        // Stays NAN when the part holds no geometric expression, so a comparison with an expected
        // value then fails instead of passing by chance.
        double value = NAN;
        for (int i = 0; i < count; ++i)
            if (EXP_is_geom_exp(exps[i])) EXP_ask_value_of_exp(exps[i], &value);
        SM_free(exps);
        return value;
    }
    // What the designer sees while the dialog waits: the dialog and the cue line.
    hx::dialog::DialogView seen;
    std::string cue;
    // Where look() stands among the queued steps decides which state is kept. A second look()
    // overwrites the first, so tests that need an earlier state as well copy it into a view of
    // their own.
    void look() {
        hx::user().inspect([this] {
            seen = hx::dialog::current();
            cue = hx::messages::prompt_text();
        });
    }
};

TEST_F(GexpTest, EachTypeOffersItsFilterEntriesAndSteps) {
    struct Case {
        const char* type;
        // Face, Datum Plane, Datum Axis, Body, Point; then "Second Object".
        std::vector<bool> filter_entries;
        bool second_step;
    };
    const Case cases[] = {
        {"Distance", {true, true, false, true, true}, true},
        {"Length", {false, false, false, false, false}, false},
        {"Angle", {true, true, true, false, false}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        hx::user().choose("Type", {k.type});
        look();
        hx::user().press("Cancel");
        UI_GEXP_create_geometry_expressions();
        const auto& filter = seen.item("Filter");
        // Entries 0 to 2 are All, Curve and Edge, so the five that depend on the type are 3 to 7.
        // The end position 8 is exclusive, and the filter must have at least eight entries for
        // this range to be valid.
        std::vector<bool> offered(filter.entry_sensitive.begin() + 3, filter.entry_sensitive.begin() + 8);
        EXPECT_EQ(offered, k.filter_entries);
        // Entry 1 is the second step, as the entries count from 0. Only Length has it greyed out,
        // because a length needs a single object.
        EXPECT_EQ(seen.item("Selection Steps").entry_sensitive.at(1), k.second_step);
        // All, Curve and Edge are always offered.
        EXPECT_TRUE(filter.entry_sensitive.at(0) && filter.entry_sensitive.at(1) && filter.entry_sensitive.at(2));
    }
}

// Presses OK twice: the first press comes with nothing selected and must not end the dialog, the
// second follows the pick and creates the feature.
TEST_F(GexpTest, LengthIsCompleteWithOneObject) {
    const tag_t curve = line({0, 0, 0}, {0, 7, 0});
    hx::user().choose("Type", {"Length"});
    hx::user().press("OK");  // nothing selected: the dialog stays on the first step
    hx::dialog::DialogView before;
    std::string cue_before;
    hx::user().inspect([&] {
        before = hx::dialog::current();
        cue_before = hx::messages::prompt_text();
    });
    hx::user().select({curve});
    look();
    hx::user().press("OK");
    UI_GEXP_create_geometry_expressions();
    EXPECT_EQ(before.item("Selection Steps").value, "0");
    EXPECT_FALSE(before.apply_sensitive);
    EXPECT_EQ(cue_before, "Select first object");
    // The step is still 0 after the pick, because Length has no second step to move on to. What
    // changes is that Apply becomes available and the cue asks for OK or Apply.
    EXPECT_EQ(seen.item("Selection Steps").value, "0");
    EXPECT_TRUE(seen.apply_sensitive);
    EXPECT_EQ(cue, "Select OK or Apply to create expression feature");
    EXPECT_EQ(features(), 1);
    // The line runs from (0,0,0) to (0,7,0), so its length is 7.
    EXPECT_DOUBLE_EQ(newest_value(), 7.0);
}

TEST_F(GexpTest, FilterAllPutsThePointMethodBackToInferred) {
    hx::user().choose("Type", {"Distance"});
    hx::user().choose("Filter", {"Point"});
    // Moves the point method away from its first entry, so that the return to 0 after the filter
    // goes to All is a real change.
    hx::user().choose("Point Method", {"Control Point"});
    hx::dialog::DialogView on_point;
    hx::user().inspect([&on_point] { on_point = hx::dialog::current(); });
    hx::user().choose("Filter", {"All"});
    look();
    hx::user().press("Cancel");
    UI_GEXP_create_geometry_expressions();
    EXPECT_EQ(on_point.item("Point Method").value, "3");
    EXPECT_TRUE(on_point.item("Point Method").sensitive);
    EXPECT_EQ(seen.item("Point Method").value, "0");
    EXPECT_FALSE(seen.item("Point Method").sensitive);
    const auto methods = journal().named("POINT_SEL_set_point_method");
    ASSERT_FALSE(methods.empty());
    // Only the last call counts, as choosing another method earlier may have made calls too. The
    // host's argument and the dialog's entry number are different numberings: the view shows 0
    // where the call carries 10.
    EXPECT_EQ(methods.back().fields.at(0), "10");
}

// Choosing a type puts the filter back to All in both rows, even when Distance is chosen again.
// The picked object goes only when the type really changes: with Angle the dialog returns to step
// 0, with Distance it stays at step 1 and waits for the second object.
TEST_F(GexpTest, ChangingTheTypeDropsTheObjectsAndResetsTheFilter) {
    struct Case {
        const char* second_type;
        bool objects_kept;
    };
    const Case cases[] = {{"Angle", false}, {"Distance", true}};
    const tag_t a = point(0, 0, 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.second_type);
        hx::user().choose("Type", {"Distance"});
        hx::user().choose("Filter", {"Curve"});
        hx::user().choose("Filter", {"All"});
        hx::user().select({a});
        // Leaves the filter on another entry than All just before the type is chosen; otherwise
        // the check for filter value 0 would prove nothing.
        hx::user().choose("Filter", {"Edge"});
        hx::user().choose("Type", {k.second_type});
        look();
        hx::user().press("Cancel");
        UI_GEXP_create_geometry_expressions();
        EXPECT_EQ(seen.item("Filter").value, "0");
        EXPECT_EQ(seen.item("Selection Steps").value, k.objects_kept ? "1" : "0");
        EXPECT_EQ(cue, k.objects_kept ? "Select second object" : "Select first object");
    }
}

TEST_F(GexpTest, AnAngleRefusesOneObjectForBothSteps) {
    const tag_t first = line({0, 0, 0}, {1, 0, 0});
    const tag_t second = line({0, 0, 0}, {0, 1, 0});
    hx::user().choose("Type", {"Angle"});
    hx::user().select({first});
    // Offers the first line again while the second step is open. The refusal must leave that step
    // open, so that the next pick fills it and OK can create the feature.
    hx::user().refused_pick(first);
    hx::user().select({second});
    hx::user().press("OK");
    UI_GEXP_create_geometry_expressions();
    EXPECT_EQ(features(), 1);
    // The lines run along the x and y axes from the same origin, so the angle is 90 degrees. The
    // tolerance allows for rounding in the angle computation.
    EXPECT_NEAR(newest_value(), 90.0, 1e-9);
}

TEST_F(GexpTest, AFailedPointPickLeavesTheStepAsItWas) {
    const tag_t a = point(0, 0, 0);
    const tag_t b = point(0, 0, 2);
    hx::user().choose("Type", {"Distance"});
    // Programmed from inside the queue, so the failure is set up while the dialog is running. It
    // applies to the next call only: the first pick of the point fails and the same pick made
    // again succeeds.
    hx::user().inspect([] { hx::program_next("POINT_SEL_select").returns(POINT_SEL_ERR_NO_POINT); });
    hx::user().select({a});
    hx::dialog::DialogView after_failure;
    hx::user().inspect([&after_failure] { after_failure = hx::dialog::current(); });
    hx::user().select({a});
    hx::user().select({b});
    hx::user().press("OK");
    UI_GEXP_create_geometry_expressions();
    EXPECT_EQ(after_failure.item("Selection Steps").value, "0");
    EXPECT_TRUE(after_failure.item("Selection Steps").objects.empty());
    EXPECT_FALSE(after_failure.apply_sensitive);
    EXPECT_EQ(features(), 1);
    EXPECT_DOUBLE_EQ(newest_value(), 2.0);
}

TEST_F(GexpTest, ACreatedFeatureStaysOnlyWhenAccepted) {
    struct Case {
        const char* what;
        std::vector<std::string> menu;  // the confirmation menu's answer, by entry or code
        const char* ends_with;           // the dialog button that made the feature
        int features;
        // Expected display refreshes and confirmation menus for this row alone, compared as
        // differences from the counts taken before the dialog starts.
        size_t refreshes;
        size_t menus;
    };
    const Case cases[] = {
        {"Accept Result", {"Accept Result"}, "Apply", 1, 1, 1},
        {"Reject Result", {"Reject Result"}, "Apply", 0, 1, 1},
        {"Back in the menu", {"1"}, "Apply", 0, 1, 1},
        {"Cancel in the menu", {"2"}, "Apply", 0, 1, 1},
        {"OK never asks", {}, "OK", 1, 0, 0},
    };
    // Confirm Upon Apply comes from the customer default on the first use.
    hx::set_customer_default("Solids_Confirm_upon_Apply", 1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const tag_t a = point(0, 0, 0);
        const tag_t b = point(3, 4, 0);
        // The part is shared by all rows and accepted features stay in it. By the last row one
        // feature from "Accept Result" is already there, so the total goes from 1 to 2 and the
        // difference is the expected 1.
        const int features_before = features();
        const size_t refreshes = calls("DSS_REFRSH_refresh_display"), menus = calls("gt101");
        hx::user().choose("Type", {"Distance"});
        hx::user().select({a});
        hx::user().select({b});
        hx::user().press(k.ends_with);
        for (const std::string& answer : k.menu) {
            // The menu's entries are chosen by their label, but Back and Cancel are given as
            // response codes, so "1" and "2" are converted to numbers and sent as an answer.
            if (answer == "1" || answer == "2")
                hx::user().answer(std::stoi(answer));
            else
                hx::user().choose(answer);
        }
        // Apply leaves the dialog open after the menu is answered, so a Cancel is needed to end
        // it. OK closes it by itself, and a further press would be left over in the queue.
        if (std::string(k.ends_with) == "Apply") hx::user().press("Cancel");
        UI_GEXP_create_geometry_expressions();
        EXPECT_EQ(features() - features_before, k.features);
        EXPECT_EQ(calls("DSS_REFRSH_refresh_display") - refreshes, k.refreshes);
        EXPECT_EQ(calls("gt101") - menus, k.menus);
    }
}

// The failed creation is undone to its mark, the user confirms the message box, and the dialog
// carries on with both objects still selected so that Apply can be tried again.
TEST_F(GexpTest, ACreationErrorKeepsTheModelAndTheSelection) {
    const tag_t a = point(0, 0, 0);
    const tag_t b = point(3, 4, 0);
    hx::user().choose("Type", {"Distance"});
    hx::user().select({a});
    hx::user().select({b});
    hx::user().inspect([] { hx::program_next("GEXP_create_distance_feature").returns(GEXP_ERR_BAD_REFERENCE); });
    hx::user().press("Apply");
    hx::user().answer(1);  // the message box's OK
    look();
    hx::user().press("Cancel");
    UI_GEXP_create_geometry_expressions();
    EXPECT_EQ(features(), 0);
    EXPECT_TRUE(seen.apply_sensitive);  // both objects still selected
    EXPECT_EQ(calls("mtMessage"), 1u);
    EXPECT_EQ(calls("UNDO_QJ_undo_to_mark"), 1u);
}

// The exception leaves the dialog and reaches the caller with its code unchanged, after the undo
// to the mark has run. No Cancel is queued, because the exception itself ends the dialog.
TEST_F(GexpTest, APartThatCannotBeLoadedEndsTheCreationWithNothingLeft) {
    const tag_t a = point(0, 0, 0);
    const tag_t b = point(3, 4, 0);
    hx::user().choose("Type", {"Distance"});
    hx::user().select({a});
    hx::user().select({b});
    hx::user().inspect([] {
        hx::program("PART_partially_loaded").returns(1);
        hx::program("PART_ensure_parts_fully_loaded").throws(641001);
    });
    hx::user().press("Apply");
    EXPECT_EQ(thrown_code([] { UI_GEXP_create_geometry_expressions(); }), 641001);
    // Unlike program_next, this setting holds until it is cleared, so it is removed before the
    // part is examined again.
    hx::clear_program("PART_partially_loaded");
    EXPECT_EQ(features(), 0);
    EXPECT_EQ(calls("UNDO_QJ_undo_to_mark"), 1u);
    // The fixture's balance check finds no block left: the reference array
    // is given back while the exception passes.
}

// A record of the dialog as the creation reads it, for one reference.
struct ReferenceCase {
    const char* what;
    int qualifier;
    int point_method;
    bool pick_at_centre;
    bool other_part;
    // The host call that shows which way the reference was made; it must occur exactly once in the
    // row.
    const char* expected_call;
};

// Fills the dialog's data record by hand and calls the reference builder directly, so each row
// fixes the qualifier, the point method and the pick position exactly.
TEST_F(GexpTest, DistanceReferencesByQualifierAndPick) {
    const double centre[3] = {1, 2, 0}, normal[3] = {0, 0, 1};
    const ReferenceCase cases[] = {
        {"arc picked at its centre", UI_GEXP_QUAL_PICK_POINT, 0, true, false, "POINT_create_center_of_conic"},
        {"arc picked on its rim", UI_GEXP_QUAL_PICK_POINT, 0, false, false, "POINT_create_on_curve"},
        {"centre method wherever picked", UI_GEXP_QUAL_CONTROL, 6, false, false, "POINT_create_center_of_conic"},
        {"midpoint", UI_GEXP_QUAL_MID_POINT, 0, false, false, "POINT_create_on_curve"},
        {"object of another part", UI_GEXP_QUAL_OBJECT, 0, false, true, "UI_EXTRACT_create_xform"},
    };
    const tag_t other = hx::part::create_part("other", PART_UNITS_MM);
    const tag_t foreign = hx::entity::create_point(other, {5, 5, 5});
    // Makes the gauge part the work part again, so that the point created in the other part counts
    // as foreign to it.
    hx::part::set_work_part(part.tag());
    const tag_t arc = hx::kernel::create_arc(part.tag(), centre, normal, 2.0);
    for (const ReferenceCase& k : cases) {
        SCOPED_TRACE(k.what);
        UI_GEXP_data_t data{};
        data.qualifier[0] = k.qualifier;
        // Leaves the second object out, so that the calls counted in a row come from the first
        // reference alone.
        data.qualifier[1] = UI_GEXP_QUAL_NONE;
        data.point_method[0] = k.point_method;
        data.selected_object[0] = k.other_part ? foreign : arc;
        // The arc has its centre at (1,2,0) and radius 2, so (3,2,0) lies on it, exactly 2 away
        // along x.
        const double rim[3] = {3, 2, 0};
        for (int c = 0; c < 3; ++c) data.pick_point[0][c] = k.pick_at_centre ? centre[c] : rim[c];
        const size_t before = calls(k.expected_call), centres = calls("POINT_create_center_of_conic");
        tag_t* references = nullptr;
        UI_GEXP_make_distance_references(&data, &references);
        ASSERT_NE(references, nullptr);
        EXPECT_EQ(calls(k.expected_call) - before, 1u);
        if (std::string(k.expected_call) != "POINT_create_center_of_conic") {
            EXPECT_EQ(calls("POINT_create_center_of_conic"), centres);  // no centre taken instead
        EXPECT_EQ(references[1], NULL_TAG);
        }
        // The builder allocates the array and hands it to the caller, who must free it in every
        // round.
        SM_free(references);
    }
    const auto halves = journal().named("SCALAR_create_double");
    ASSERT_FALSE(halves.empty());
    // Looks at the last scalar of the whole test, so the midpoint row has to stay the last one in
    // the table that creates a scalar.
    EXPECT_EQ(halves.back().fields.at(2), "0.5");  // the midpoint's parameter
}

TEST_F(GexpTest, TheHubRegistersEditAndInquireOncePerCall) {
    const std::string gexp_class = std::to_string(Norvik::GEXP_parmsClassId);
    // Counts only the calls whose first field is this feature's class id, so registrations made
    // for other features through the same functions do not matter.
    auto registrations = [&](const char* function) {
        size_t n = 0;
        for (const auto& e : journal().named(function))
            if (!e.fields.empty() && e.fields[0] == gexp_class) ++n;
        return n;
    };
    // The journal is not cleared between rounds, so the total must equal the number of hub calls
    // so far: 1 after the first, 2 after the second.
    for (size_t hub_calls = 1; hub_calls <= 2; ++hub_calls) {
        MODL_init_ui_cmodint();
        EXPECT_EQ(registrations("FMI_set_do_edit_dialog"), hub_calls);
        EXPECT_EQ(registrations("FMI_set_inquire"), hub_calls);
    }
}

TEST_F(GexpTest, ADistanceInquiryListsItsHeadingAndDrawsItsPoints) {
    GEXP_init_ui_method();
    tag_t feature = NULL_TAG;
    ASSERT_EQ(GEXP_create_distance_feature(part.tag(), point(0, 0, 0), point(0, 3, 4), NULL_TAG, NULL_TAG, &feature),
              0);
    int result = 0;
    // The listing window is opened and closed around the inquiry by the test itself.
    BASE_LISTWIN_open_device();
    EXPECT_EQ(FMI_invoke_inquire(FREC_ask_frec_of_tag(feature), 0, nullptr, &result), 0);
    BASE_LISTWIN_close_device();
    // The heading, then the separator that starts a report (it draws nothing).
    const auto& lines = hx::listing::lines();
    // Stops the test unless exactly one line was listed, which also makes reading the first line
    // below valid.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Information for Distance(1) feature:");
    const auto separators = journal().named("base_ListWin_OutputSep");
    ASSERT_EQ(separators.size(), 1u);
    EXPECT_EQ(separators[0].fields.at(0), "-1");
    const auto polylines = journal().named("DSS_TEMP_display_polyline");
    ASSERT_EQ(polylines.size(), 1u);
    const auto markers = journal().named("DSS_TEMP_display_markers");
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_TRUE(markers[0].has_leading_fields({"-1", "3", "0", "3", "2"}));
    // The points are (0,0,0) and (0,3,4), so the distance is the square root of 9 + 16, which is
    // 5.
    EXPECT_DOUBLE_EQ(newest_value(), 5.0);
}

}  // namespace
