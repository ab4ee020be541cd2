// Law surface dialog: the By Function page's steps, items and refusals, the
// centre proposed for the boundary, the preview and its switches, the normal
// cones, the height law, and the membrane expansion page.
#include "surfaces_from_curves/law_surf_ui.h"

#include <cmath>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/user_attribute.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_point.h"
#include "hxmesh/facet_body.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxsteps/ui_steps.h"
#include "standin/scripted_user.h"
#include "support/expression_field_cases.h"
#include "support/steps_set_up_cases.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

constexpr int kStepsItem = 2;  // the engine's steps item follows the page's first two items
// The journal names the scale by the same number: the limits entry written for a height of -2
// carries "10" as its second field.
constexpr int kHeightScale = 10;

// A record as the global-shaping command hands it over: the faces to shape,
// the page and the shaping type; the rest is the dialog's.
struct Record {
    // A Record is used in place and not copied, since r points into this object's own vector and
    // the destructor frees what r holds. The braces zero every field, so whatever the constructor
    // and as_edited leave alone starts as null or 0.
    LAW_SURF_s r{};
    std::vector<tag_t> faces;
    explicit Record(std::vector<tag_t> shaped, int type = LAW_SURF_OVERCROWN, int page = LAW_SURF_BY_FUNCTION)
        : faces(std::move(shaped)) {
        // The record borrows the vector's storage, so faces must not be resized or reassigned
        // after this point.
        r.faces = faces.data();
        r.n_faces = static_cast<int>(faces.size());
        r.shaping_type = type;
        r.page = page;
    }
    // Edited records of an older version keep their boundary as strings.
    void as_edited(int version, const char* height) {
        // Makes the record look like one stored earlier. The single boundary string lives in the
        // record's own region_strings array, so nothing is allocated for the array itself, and
        // snprintf cuts a height text that would overrun its buffer.
        r.version = version;
        r.region.n_strings = 1;
        r.region.strings = r.region_strings;
        r.region.distance_tolerance = 0.01;
        r.region.angle_tolerance = 0.5;
        CMP_RT_init(&r.region);
        std::snprintf(r.height_text, sizeof r.height_text, "%s", height);
    }
    // Runs for records that never went through as_edited too, whose region and law are still in
    // the zeroed state. It also runs when the dialog throws, because the record is a local of its
    // test. The law is passed by address so that the free can null the pointer.
    ~Record() {
        CMP_RT_free(&r.region);
        LAW_SURF_free_law(&r.height_law);
    }
};

// Fixture for the dialog tests. The scripted user is filled first and the dialog call comes last:
// the dialog plays the script as it runs, so the inspect lambdas execute inside the call. The
// members are initialised in declaration order and depend on it: part comes first because the
// others create their entities in it, and sheet precedes the faces read from it.
class LawSurfaceTest : public HostTest {
protected:
    FixturePart part{"crown"};
    // The 3 agrees with the n_topology of 3 that the preview tests expect.
    tag_t sheet = part.sheet(3);
    std::vector<tag_t> faces = hx::entity::find(sheet)->faces;
    tag_t circle = closed_circle();
    tag_t line = open_line();
    tag_t point = hx::entity::create_point(part.tag(), {0, 0, 0});
    tag_t vector = axis_line();  // a line picked as the direction

    tag_t closed_circle() {
        const tag_t c = hx::entity::create_curve(part.tag(), ENTITY_TYPE_ARC);
        std::vector<std::array<double, 3>> points;
        // Nine points at 45 degree steps on a radius of 5: i = 2 gives (0, 5, 0), and i = 8 is a
        // full turn that lands on the first point again, to within rounding. That repeated point
        // closes the curve. The centre is the origin and the plane is z = 0, which is what the
        // centre proposal is checked against.
        for (int i = 0; i <= 8; ++i)
            points.push_back({5 * std::cos(i * M_PI / 4), 5 * std::sin(i * M_PI / 4), 0});
        hx::skin::set_curve_points(c, points);
        return c;
    }
    tag_t axis_line() {
        const tag_t l = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        // Runs along z, the normal of the circle's plane, so it is a direction that fits the
        // circle boundary.
        hx::skin::set_curve_points(l, {{0, 0, 0}, {0, 0, 1}});
        return l;
    }
    tag_t open_line() {
        const tag_t l = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        // The ends are 4 apart, so as a boundary this curve does not close.
        hx::skin::set_curve_points(l, {{0, 0, 0}, {4, 0, 0}});
        return l;
    }
    // Queues a change to step s, counted from 0: the boundary is 0, the point in the region 1 and
    // the direction 2.
    static void step(int s) { hx::user().set(kStepsItem, std::to_string(s)); }
    // The refusals of OK: {step, message, item} each.
    std::vector<std::vector<std::string>> refusals() {
        std::vector<std::vector<std::string>> out;
        // Reads the whole journal of the test, so refusals from several presses of OK come back in
        // the order they happened.
        for (const auto& e : journal().named("steps.check")) out.push_back(e.fields);
        return out;
    }
    // Boundary, point and direction of a complete By Function input.
    static void pick_region(tag_t boundary, tag_t in_region, tag_t direction) {
        // No step is chosen before the first pick because the dialog opens at the boundary step.
        // The function only queues actions, so it must be called before the dialog, and it leaves
        // the user at the direction step.
        hx::user().select({boundary});
        step(1);
        hx::user().select({in_region});
        step(2);
        hx::user().select({direction});
    }
};

TEST_F(LawSurfaceTest, ACircleBoundaryProposesItsCentreAndAxisAndAZeroHeightIsRefusedAtTheHeightItem) {
    Record rec(faces);
    hx::user().select({circle});
    step(1);
    // Moving to step 1 with just the circle selected is enough to fill the point and direction
    // steps, with one proposed entity each.
    hx::user().inspect([] {
        const auto view = hx::steps::current();
        ASSERT_EQ(view.selected.at(1).size(), 1u);
        ASSERT_EQ(view.selected.at(2).size(), 1u);
        double at[3], axis[3];
        ES_ask_coordinates_of_point(view.selected[1][0], at);
        EXPECT_NEAR(at[0], 0, 1e-9);
        EXPECT_NEAR(at[1], 0, 1e-9);
        DIRR_ask_direction(view.selected[2][0], axis);
        // The axis may point either way along z, so only its size is compared.
        EXPECT_NEAR(std::fabs(axis[2]), 1, 1e-9);
    });
    // 1e-11 is not exactly 0 and is still refused, so the check works with a tolerance. Each
    // refusal leaves the dialog open for the next entry.
    for (const char* zero : {"0", "1e-11"}) hx::user().set("Height", zero).press("OK");
    hx::user().set("Height", "2").press("OK");
    // The dialog answers -2 when OK is accepted and -3 when the user cancels.
    EXPECT_EQ(LAW_SURF_dialog(&rec.r), -2);
    const auto refused = refusals();
    ASSERT_EQ(refused.size(), 2u);
    for (const auto& r : refused) EXPECT_EQ(r, (std::vector<std::string>{"-1", "Entered Height is zero", "9"}));
    // Of the three presses of OK only the last gets as far as the host's parameters, so a refusal
    // has to come before that call.
    EXPECT_EQ(journal().count("LAW_SURF_populate_parms"), 1u);
    EXPECT_EQ(std::string(rec.r.height_text), "2");
    // Both fields started at 0 in the record; accepting the dialog fills them in.
    EXPECT_EQ(rec.r.version, 5);
    EXPECT_EQ(rec.r.created, 1);
}

TEST_F(LawSurfaceTest, WithoutTheExpressionFieldTheFunctionPageEndsCancelled) {
    Record rec(faces);
    expect_each_ends_cancelled(part.tag(), {
        {"Global Shaping by function", [&rec] { return LAW_SURF_dialog(&rec.r); }, UI_STEPS_CANCEL},
    });
    // A dialog that ends this way must hand no parameters to the host.
    EXPECT_EQ(journal().count("LAW_SURF_populate_parms"), 0u);
}

// A host error while a page's steps are set up passes on: the page's engine
// goes back while the record is alive, and the page releases what it holds.
TEST_F(LawSurfaceTest, AHostErrorInAPagesSetUpGivesItsEngineBack) {
    // The caller frees the record's strings as the command returns or fails.
    const auto dialog_of_page = [this](int page) {
        // The inner lambda outlives this call, so it takes page by value. It builds its own Record
        // on each run, which gives every attempt a fresh record and lets the destructor free the
        // strings when the host error unwinds through it.
        return [this, page] {
            Record rec(faces, LAW_SURF_OVERCROWN, page);
            LAW_SURF_dialog(&rec.r);
        };
    };
    expect_each_gives_the_engine_back({
        {"By Function", dialog_of_page(LAW_SURF_BY_FUNCTION)},
        {"By Surface", dialog_of_page(LAW_SURF_BY_SURFACE)},
        {"Membrane Expansion", dialog_of_page(LAW_SURF_EXPANSION)},
    });
}

TEST_F(LawSurfaceTest, AnOpenBoundaryIsRefusedAndTheUserReturnsToTheBoundaryStep) {
    Record rec(faces);
    // Point and direction are valid here, so the open line is the one reason left for a refusal.
    pick_region(line, point, vector);
    hx::user()
        .press("OK")
        .inspect([] {
            // The user was at step 2 when OK was pressed; the refusal moves the dialog back to
            // step 0 and changes the cue. The dialog is still running, which is why the script has
            // to end with Cancel.
            EXPECT_EQ(hx::steps::current().step, 0);
            EXPECT_EQ(hx::steps::current().cue, "Select items to close the string");
        })
        .press("Cancel");
    EXPECT_EQ(LAW_SURF_dialog(&rec.r), -3);
    ASSERT_EQ(refusals().size(), 1u);
    EXPECT_EQ(refusals()[0][0], "0");
    EXPECT_EQ(refusals()[0][1], "Region boundary is not closed");
    EXPECT_EQ(journal().count("LAW_SURF_populate_parms"), 0u);
    const auto deleted = journal().named("DSS_TEMP_delete_by_label");
    ASSERT_FALSE(deleted.empty());
    EXPECT_EQ(deleted.back().fields.at(2), "11") << "the preview label goes when the user leaves";
}

TEST_F(LawSurfaceTest, AStringCentreIsAttributedOnThePointAndTheDirection) {
    Record rec(faces);
    // The straight line has no centre of its own, so the search is scripted to succeed. The
    // proposal then comes from the string and not from a circle.
    hx::program("DIE_PUNCH_find_string_center").returns(0).out(3, 1);
    hx::user().select({line});
    step(1);
    hx::user()
        .inspect([] {
            const auto view = hx::steps::current();
            ASSERT_EQ(view.selected.at(1).size(), 1u);
            ASSERT_EQ(view.selected.at(2).size(), 1u);
            // Both proposed entities carry the mark, under a title that equals its text. The check
            // has to run inside the dialog, while the selections are still held.
            for (tag_t made : {view.selected[1][0], view.selected[2][0]})
                EXPECT_EQ(hx::attributes::text(made, "LAW_SURF_USER_DEFINED_CENTER"), "LAW_SURF_USER_DEFINED_CENTER");
        })
        .press("Cancel");
    LAW_SURF_dialog(&rec.r);
}

TEST_F(LawSurfaceTest, StepsAndItemsFollowTheShapingTypeAndTheVersion) {
    struct Case {
        int type, version;
        std::string title;
        int dialog, steps;
        bool reverse_shown, preview_shown;
    };
    // Between these cases the preview switch is hidden at version 2 and shown at 4 and 5, Reverse
    // Normal appears for the variable offset alone, and the stretch has a fourth step and its own
    // dialog number.
    const Case cases[] = {
        {LAW_SURF_OVERCROWN, 2, "Overcrown by Function", 5525, 3, false, false},
        {LAW_SURF_STRETCH, 4, "Stretch by Function", 5529, 4, false, true},
        {LAW_SURF_VARIABLE_OFFSET, 5, "Variable Offset by Function", 5525, 3, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.title);
        Record rec(faces, k.type);
        // The version has to be set before the dialog opens, since the items are already inspected
        // as the first action.
        rec.as_edited(k.version, "1.0");
        hx::user()
            .inspect([&k] {
                const auto d = hx::dialog::current();
                EXPECT_EQ(d.title, k.title);
                EXPECT_EQ(d.dialog_number, k.dialog);
                // The steps item has one entry per step, so its length gives the number of steps
                // on the page.
                EXPECT_EQ(d.at(kStepsItem).entries.size(), static_cast<std::size_t>(k.steps));
                EXPECT_EQ(d.item("Reverse Normal").visible, k.reverse_shown);
                EXPECT_EQ(d.item("Enable preview").visible, k.preview_shown);
            })
            .press("Cancel");
        EXPECT_EQ(LAW_SURF_edit_dialog(&rec.r), -3);
    }
}

TEST_F(LawSurfaceTest, ANegativeHeightGivesTheScaleItsLimitsBelowZeroAndBadTextKeepsTheHeight) {
    Record rec(faces);
    rec.as_edited(2, "1.0");
    pick_region(circle, point, vector);
    hx::user().set("Height", "-2").inspect([this] {
        // The last entry counts, because earlier heights may have set limits too. For -2 the
        // limits are -3 and -1: with a negative height the value of larger size must come first,
        // so that the lower limit stays below the upper one.
        const auto limits = journal().named("mtChangeScaleValueAndLimits");
        ASSERT_FALSE(limits.empty());
        EXPECT_EQ(limits.back().fields, (std::vector<std::string>{"ptr", "10", "-2", "-3", "-1"}));
    });
    // The slide visits both limits and ends at -3. The text "2*" then fails to evaluate and OK is
    // still accepted, so the height returned is the -3 of the slide and not the -2 typed earlier.
    hx::user().slide(kHeightScale, {"-1", "-3"}).set("Height", "2*").press("OK");
    EXPECT_EQ(LAW_SURF_edit_dialog(&rec.r), -2);
    EXPECT_DOUBLE_EQ(rec.r.height, -3.0) << "text that does not evaluate keeps the height";
}

TEST_F(LawSurfaceTest, DraggingTheHeightWritesTheTextAndRunsThePreviewAtEachValue) {
    Record rec(faces);
    rec.as_edited(2, "2");
    tag_t populated[2] = {NULL_TAG, NULL_TAG};  // the point and direction the host's parameters get
    // The values are captured during the call because the page clears its selections before it
    // returns. Reading rec.r.point after the dialog would give NULL_TAG, as the last check shows.
    hx::program("LAW_SURF_populate_parms").returns(0).does([&] { populated[0] = rec.r.point, populated[1] = rec.r.direction; });
    hx::user().select({circle});
    step(1);
    hx::user().select({point});
    step(2);
    hx::user().select({vector});
    // After the drag the text item holds the last value, 3, so text and scale agree when OK reads
    // the height.
    hx::user().slide(kHeightScale, {"1.5", "2.5", "3"}).inspect([] {
        EXPECT_EQ(hx::dialog::current().item("Height").value, "3");
    });
    hx::user().press("OK");
    EXPECT_EQ(LAW_SURF_edit_dialog(&rec.r), -2);
    // One shaping run for each of the three dragged values is the least that must happen;
    // selections may trigger further runs, hence the lower bound.
    EXPECT_GE(journal().count("DIE_PUNCH_overcrown_faces"), 3u);
    EXPECT_DOUBLE_EQ(rec.r.height, 3.0);
    EXPECT_EQ(populated[0], point);
    EXPECT_EQ(populated[1], vector);
    EXPECT_EQ(rec.r.point, NULL_TAG) << "the page lets go of its selections";
}

TEST_F(LawSurfaceTest, AFailingShapingShowsItsMessageInTheStatusLineAndKeepsTheDialog) {
    Record rec(faces);
    // The error is raised by the shaping itself, once all three inputs are picked and the preview
    // is on.
    hx::program("DIE_PUNCH_overcrown_faces").throws(945001);
    hx::set_error_text(945001, "Region cannot be shaped");
    hx::user().select({circle});
    step(1);
    hx::user().select({point});
    step(2);
    hx::user().select({vector}).set("Enable preview", "1").inspect([&rec] {
        // The topology is in place before the shaping fails, so it still counts 3, while no facet
        // body is kept.
        EXPECT_EQ(rec.r.n_topology, 3);
        EXPECT_EQ(rec.r.n_facet_bodies, 0) << "no unshaped copies are shown";
    });
    hx::user().press("Cancel");
    EXPECT_EQ(LAW_SURF_dialog(&rec.r), -3);
    bool shown = false;
    // Other status texts may be written during the dialog, so the message is looked for among all
    // of them and not just in the last.
    for (const auto& e : journal().named("status"))
        shown = shown || (!e.fields.empty() && e.fields[0] == "Region cannot be shaped");
    EXPECT_TRUE(shown);
}

TEST_F(LawSurfaceTest, SwitchingPreviewOffHidesTheFacetsAndGreysFacetDisplay) {
    Record rec(faces);
    hx::user().select({circle});
    step(1);
    hx::user().select({point});
    step(2);
    hx::user()
        .select({vector})
        .set("Enable preview", "1")
        .inspect([&rec] {
            // This count also gives the blanking loop below something to run over; with 0 entries
            // that loop would pass without checking anything.
            EXPECT_EQ(rec.r.n_topology, 3);
            EXPECT_TRUE(hx::dialog::current().item("Facet display").sensitive);
        })
        .set("Enable preview", "0")
        .inspect([&rec] {
            EXPECT_FALSE(hx::dialog::current().item("Facet display").sensitive);
            // Switching off only blanks the facets: the entries are still in the record and are
            // released when the dialog ends.
            for (int i = 0; i < rec.r.n_topology; ++i) EXPECT_TRUE(ES_is_blanked(rec.r.topology[i]));
        })
        .press("Cancel");
    LAW_SURF_dialog(&rec.r);
    EXPECT_EQ(rec.r.topology, nullptr) << "the facets go with the dialog";
    EXPECT_EQ(rec.r.facet_bodies, nullptr);
}

TEST_F(LawSurfaceTest, OneWholeBodyGivesOneConeAndReverseTwiceRestoresIt) {
    Record rec(faces, LAW_SURF_VARIABLE_OFFSET);
    rec.as_edited(2, "1.0");
    // Answers the z component of the single cone's direction, or 0 when no cone is shown, so that
    // a failed count does not read past the end of the list.
    auto shown_z = [] {
        const auto cones = hx::temp::cones();
        EXPECT_EQ(cones.size(), 1u);
        return cones.empty() ? 0.0 : cones[0].direction[2];
    };
    // Filled by the first inspect, inside the dialog call; the later lambdas compare with it, so
    // their order in the script matters.
    double first = 0;
    hx::user()
        .inspect([&] { first = shown_z(); })
        .press("Reverse Normal")
        .inspect([&] { EXPECT_DOUBLE_EQ(shown_z(), -first); })
        .press("Reverse Normal")
        .inspect([&] { EXPECT_DOUBLE_EQ(shown_z(), first); })
        .press("Cancel");
    LAW_SURF_edit_dialog(&rec.r);
    // Without this check a run that showed no cones would pass the comparisons above, since 0
    // equals its own negative.
    EXPECT_NE(first, 0.0);
    EXPECT_EQ(rec.r.n_face_groups, 0);
    EXPECT_TRUE(hx::temp::cones().empty());
}

TEST_F(LawSurfaceTest, TheTransitionLawIsDefinedDroppedOrKept) {
    Record rec(faces);
    rec.as_edited(2, "1.0");
    // "Law" cancelled: back to "Curve 1" without a law, the page stays.
    pick_region(circle, point, vector);
    hx::user()
        .choose("Transition Options", {"Law"})
        .answer(2)
        .inspect([&rec] {
            EXPECT_EQ(rec.r.transition, LAW_SURF_CURVE_1);
            EXPECT_EQ(rec.r.height_law, nullptr);
        })
        // "Law" accepted, then "Curve 2" frees it.
        .choose("Transition Options", {"Law"})
        .type({"1", "3"})
        .inspect([&rec] {
            ASSERT_NE(rec.r.height_law, nullptr);
            EXPECT_EQ(rec.r.transition, LAW_SURF_LAW);
        })
        .choose("Transition Options", {"Curve 2"})
        .inspect([&rec] { EXPECT_EQ(rec.r.height_law, nullptr); })
        .press("Cancel");
    EXPECT_EQ(LAW_SURF_edit_dialog(&rec.r), -3);
    ASSERT_FALSE(journal().named("law.types").empty());
    // Opened from this page, the definition marks the first four of its seven law types NOOP and
    // the last three ALLOW. Called directly, as in the next test, it journals "all".
    EXPECT_EQ(journal().named("law.types")[0].fields[0], "NOOP NOOP NOOP NOOP ALLOW ALLOW ALLOW");
}

TEST_F(LawSurfaceTest, BackInTheLawEditKeepsTheLaw) {
    MODL_law_t_data* law = nullptr;
    // Two values typed and accepted give a new law, answered with -2.
    hx::user().type({"1", "2"});
    ASSERT_EQ(LAW_SURF_define_law(1, NULL_TAG, nullptr, &law), -2);
    ASSERT_NE(law, nullptr);
    // The second call gets the existing law through the same pointer. Going back answers -4 and
    // must neither free nor replace it; the law stays the caller's to free.
    hx::user().answer(1);
    EXPECT_EQ(LAW_SURF_define_law(1, NULL_TAG, nullptr, &law), -4);
    EXPECT_NE(law, nullptr);
    EXPECT_EQ(journal().named("law.types").back().fields[0], "all");
    LAW_SURF_free_law(&law);
    EXPECT_EQ(law, nullptr);
}

TEST_F(LawSurfaceTest, TheMaterialProposesTheFactorAndAnEditKeepsTheStoredOne) {
    {
        // The shaping type starts at 0 and is 1 once OK is accepted. Item 8 is the material and
        // item 9 the factor: the page opens with 1.002, and choosing aluminum changes it to 1.004.
        Record rec(faces, 0, LAW_SURF_EXPANSION);
        hx::user()
            .inspect([] {
                const auto d = hx::dialog::current();
                EXPECT_EQ(d.title, "Membrane Expansion");
                EXPECT_EQ(d.dialog_number, 5553);
                EXPECT_EQ(d.at(9).value, "1.002");
            })
            .choose(8, {"Aluminum"})
            .inspect([] { EXPECT_EQ(hx::dialog::current().at(9).value, "1.004"); })
            .select({point})
            .press("OK");
        EXPECT_EQ(LAW_SURF_dialog(&rec.r), -2);
        EXPECT_EQ(rec.r.point, point);
        EXPECT_EQ(rec.r.shaping_type, 1);
    }
    Record edited(faces, 1, LAW_SURF_EXPANSION);
    // This page keeps its factor in the height text. The stored 1.0035 matches neither proposal
    // seen above, so finding it in item 9 shows that opening an edit does not overwrite it.
    edited.as_edited(5, "1.0035");
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().at(9).value, "1.0035"); }).press("Cancel");
    EXPECT_EQ(LAW_SURF_edit_dialog(&edited.r), -3);
}

TEST_F(LawSurfaceTest, APopulateFailureIsRaisedAndTheDialogStays) {
    Record rec(faces, 0, LAW_SURF_EXPANSION);
    // The failure comes as a returned code here, not as a throw. The dialog must turn it into an
    // error, log it and keep running, so that the user can still cancel.
    hx::program("LAW_SURF_populate_parms").returns(945002);
    hx::user().select({point}).press("OK").inspect([] { EXPECT_TRUE(hx::steps::current().running); }).press("Cancel");
    EXPECT_EQ(LAW_SURF_dialog(&rec.r), -3);
    // Cancel does not try the host's parameters again.
    EXPECT_EQ(journal().count("LAW_SURF_populate_parms"), 1u);
    EXPECT_TRUE(journal().contains("syslog"));
}

}  // namespace
