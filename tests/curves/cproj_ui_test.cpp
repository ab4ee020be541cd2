// Project Curve: the OK check's refusals, the fit, join and count items, the
// facet-body rule, the settings a second create starts from, the apply's
// associative feature and plain copies (Move's question, nothing projected,
// a host exception, view dependency, joins, the angle) and the edit routing.
#include "curves/cproj_ui.h"

#include "brevel_release.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/uifw.h"
#include "hxcore/object_class.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_view.h"
#include "hxdrafting/drafting_query.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_relations.h"
#include "hxmath/toler.h"
#include "hxmesh/facet_body.h"
#include "hxmessages/message_catalogue.h"
#include "hxmodelgeom/cproj_parms.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_reference.h"
#include "hxcore/om_registry.h"
#include "hxpartdoc/exp.h"
#include "hxsketch/sket.h"
#include "standin/scripted_user.h"
#include "support/expression_field_cases.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

namespace cproj = brevel::curves::cproj;

constexpr int kStepsItem = 0;
// Only the edit tests use it, and they are left out under BREVEL_EARLIER_RELEASE; the attribute
// keeps that build free of an unused-constant warning.
[[maybe_unused]] constexpr int kEditDirectionItem = 8;  // the edit dialog's Direction Method

// A test queues the user's picks and choices and then calls create(), which runs the dialog to its
// end. The outcome is read from the journal, from the settings remembered for the next run and
// from the curves or features left in the part.
class ProjectCurveTest : public HostTest {
protected:
    FixturePart part{"projection"};
    tag_t sheet = part.sheet(3);
    Norvik::UICOMP_cproj component;

    void SetUp() override {
        HostTest::SetUp();
        // The remembered settings outlive a run and a test, so without this reset one test would
        // start from another's choices.
        cproj::remembered() = cproj::Remembered{};
    }
    // Uses at(), so an index beyond the faces of the sheet throws and does not return a stray tag.
    tag_t face(int i) const { return hx::entity::find(sheet)->faces.at(static_cast<std::size_t>(i)); }
    // Lines lie on the X axis, so the numbers alone tell which ones touch: 0 to 1 and 1 to 2 share
    // an end, 5 to 6 stands apart.
    tag_t line(double x0, double x1) {
        const tag_t c = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {{x0, 0, 0}, {x1, 0, 0}});
        return c;
    }
    int create() { return CPROJ_create_ui(&component); }
    static void step(int s) { hx::user().set(kStepsItem, std::to_string(s)); }
    // The curve and targets of an apply, as the user picks them.
    static void pick(const std::vector<tag_t>& curves, const std::vector<tag_t>& targets) {
        // The dialog begins in the curves step, so these go in first; only after the change to
        // step 1 do picks count as targets.
        hx::user().select(curves);
        step(1);
        hx::user().select(targets);
    }
    static std::vector<std::string> last_check() {
        auto events = hx::journal().named("steps.check");
        return events.empty() ? std::vector<std::string>{} : events.back().fields;
    }
    static int applied_code() {
        auto events = hx::journal().named("steps.apply");
        // Field 1 of the latest apply is its code. The value -99 means that no apply ran, which
        // differs from every code the tests expect.
        return events.empty() ? -99 : std::stoi(events.back().fields.at(1));
    }
    static std::vector<tag_t> new_lines(const std::vector<tag_t>& before) {
        // Lists curves that weren't there before and still exist, so a copy that was deleted again
        // isn't counted.
        std::vector<tag_t> out;
        for (tag_t c : hx::skin::curves_with_points())
            if (std::find(before.begin(), before.end(), c) == before.end() && hx::entity::find(c) != nullptr)
                out.push_back(c);
        return out;
    }
};

TEST_F(ProjectCurveTest, OkCheckNamesTheFailingStepOrItemAndAppliesNothing) {
    const tag_t curve = line(0, 1);
    const tag_t plane = hx::entity::create_object(part.tag(), 46, 0);
    struct Case {
        const char* name;
        bool with_curve, with_target;
        tag_t target;
        const char* direction;  // chosen before the targets; null keeps "Along Face Normals"
        const char* angle;
        const char* tolerance;
        std::vector<std::string> check;  // step, message, item
    };
    // A refusal names either a step or an item, with -1 for the other: the angle rows point at
    // item 14 and the tolerance rows at item 20. The limits of the angle are themselves refused,
    // 90 as well as -90, and a tolerance can be positive and still too small, as 1e-11 is.
    const Case cases[] = {
        {"no curve", false, true, face(0), nullptr, nullptr, nullptr,
         {"0", "You must have at least one curve or point", "-1"}},
        {"no face", true, false, NULL_TAG, nullptr, nullptr, nullptr,
         {"1", "You must have at least one face or plane", "-1"}},
        {"arclength on a plane", true, true, plane, "Equal Arclength", nullptr, nullptr,
         {"1", "Cannot do arclength projection on a plane", "-1"}},
        {"arclength on a sheet body", true, true, sheet, "Equal Arclength", nullptr, nullptr,
         {"1", "Cannot do arclength projection on a sheet body", "-1"}},
        {"arclength without point", true, true, face(0), "Equal Arclength", nullptr, nullptr,
         {"1", "Must have a valid projection point and vector", "-1"}},
        {"angle 90", true, true, face(0), "Angle to Vector", "90", nullptr, {"-1", "", "14"}},
        {"angle -90", true, true, face(0), "Angle to Vector", "-90", nullptr, {"-1", "", "14"}},
        {"angle abc", true, true, face(0), "Angle to Vector", "abc", nullptr, {"-1", "", "14"}},
        {"tolerance 0", true, true, face(0), nullptr, nullptr, "0", {"-1", "Tolerance too small", "20"}},
        {"tolerance -1", true, true, face(0), nullptr, nullptr, "-1", {"-1", "Tolerance too small", "20"}},
        {"tolerance 1e-11", true, true, face(0), nullptr, nullptr, "1e-11", {"-1", "Tolerance too small", "20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.with_curve) hx::user().select({curve});
        if (c.direction) {
            // Without targets the arclength action refuses at once ("You
            // must first select a face"); the vector sub-dialog of "Angle to
            // Vector" is cancelled.
            hx::user().choose(cproj::kDirectionItem, {c.direction});
            hx::user().answer(std::string(c.direction) == "Angle to Vector" ? 2 : 1);
        }
        // Comes after the direction is chosen, so that choice is made while there are no targets
        // yet, and the scripted answer above matches the dialog it brings up.
        step(1);
        if (c.with_target) hx::user().select({c.target});
        if (c.angle) hx::user().set("Angle", c.angle);
        if (c.tolerance) hx::user().set("Tolerance", c.tolerance);
        // The refused OK keeps the dialog open; the Cancel ends the run so that the next case
        // starts a new one.
        hx::user().press("OK").press("Cancel");
        create();
        EXPECT_EQ(last_check(), c.check);
        // The journal isn't cleared between the cases, so a single feature or curve created in an
        // earlier one would show here as well.
        EXPECT_EQ(hx::journal().count("CPROJ_create_feature"), 0);
        EXPECT_EQ(hx::journal().count("CPROJ_create_curves"), 0);
        if (c.angle) {
            EXPECT_TRUE(hx::journal().contains("status", "Angle must be less than 90 and greater than -90"));
        }
    }
}

TEST_F(ProjectCurveTest, CountsAreClampedAndWrittenBackAndFitExcludesCubicJoin) {
    // Each inspect() runs between the scripted actions around it and so sees the item just after
    // the entry: 2 is raised to 3, 30 lowered to 24, and 0 segments raised to 1. The corrected
    // text must be back in the item, not just used inside.
    hx::user()
        .choose("Curve Fit Method", {"##15Advanced"})
        .set("Max Degree", "2")
        .inspect([] { EXPECT_EQ(hx::dialog::current().item("Max Degree").value, "3"); })
        .set("Max Degree", "30")
        .inspect([] { EXPECT_EQ(hx::dialog::current().item("Max Degree").value, "24"); })
        .set("Max Segments", "0")
        .inspect([] {
            const auto d = hx::dialog::current();
            EXPECT_EQ(d.item("Max Segments").value, "1");
            // With the Advanced fit two joins are greyed out and General stays open. The later
            // inspection checks the opposite direction, where a Cubic join greys out the Advanced
            // fit, so the pair can't be reached from either side.
            const auto& join = d.item("Curve Join Method");
            EXPECT_FALSE(join.entry_sensitive.at(1)) << "Cubic";
            EXPECT_FALSE(join.entry_sensitive.at(3)) << "Quintic";
            EXPECT_TRUE(join.entry_sensitive.at(2)) << "General";
        })
        .choose("Curve Fit Method", {"Cubic"})
        .choose("Curve Join Method", {"Cubic"})
        .inspect([] {
            const auto d = hx::dialog::current();
            EXPECT_FALSE(d.item("Curve Fit Method").entry_sensitive.at(2)) << "no Advanced fit with a cubic join";
            EXPECT_TRUE(d.item("Curve Join Method").entry_sensitive.at(1));
        })
        .press("Cancel");
    create();
    // The run ended with Cancel, yet its settings are remembered, and with the clamped values, not
    // the typed ones.
    EXPECT_EQ(cproj::remembered().max_degree, 24);
    EXPECT_EQ(cproj::remembered().max_segments, 1);
    EXPECT_EQ(cproj::remembered().join_method, cproj::kJoinCubic);
}

TEST_F(ProjectCurveTest, FacetBodiesLeaveCopyAndTwoDirectionsMixedTargetsKeepAssociate) {
    const tag_t facets = part.facet(hx::facet::strip());
    const tag_t curve = line(0, 1);
    // Only a facet body is picked at first. The face follows in the same run, after the first
    // inspection, to show that the restrictions are lifted again.
    pick({curve}, {facets});
    hx::user()
        .inspect([] {
            const auto d = hx::dialog::current();
            EXPECT_EQ(d.item("Copy Method").value, "1");
            EXPECT_FALSE(d.item("Copy Method").entry_sensitive.at(0));
            const auto& methods = d.at(cproj::kDirectionItem).entry_sensitive;
            // Of the six direction methods just the entries 0 and 3 stay available for a facet
            // body.
            EXPECT_EQ(methods, (std::vector<bool>{true, false, false, true, false, false}));
        })
        .select({face(0)})
        .inspect([] { EXPECT_TRUE(hx::dialog::current().item("Copy Method").entry_sensitive.at(0)); })
        .choose("Copy Method", {"Associate"})
        .answer(1)
        .press("Cancel");
    create();
    // With a face among the targets the Associate entry can be chosen again, but the facet body is
    // still there and brings up this message.
    EXPECT_TRUE(hx::journal().contains("message", "Associative method not supported for facet body"));
}

TEST_F(ProjectCurveTest, PlaneMethodAddsTheNewPlaneToTheTargets) {
    // Queued before the change of step, because it looks at the item in the curves step, where the
    // plane method must be greyed out.
    hx::user()
        .inspect([] { EXPECT_FALSE(hx::dialog::current().item("Plane Method").sensitive) << "curves step"; });
    step(1);
    hx::user()
        .choose("Plane Method", {"Set to XY Plane"})
        .inspect([] {
            // Index 1 is the targets step: the datum plane just made has to appear there as if the
            // user had picked it.
            const std::vector<tag_t> targets = hx::steps::current().selected.at(1);
            ASSERT_EQ(targets.size(), 1u);
            EXPECT_EQ(RM_ask_entity_type(targets[0]), ENTITY_TYPE_DATUM_PLANE);
        })
        .press("Cancel");
    create();
    // Kept although the run was cancelled, as the fit and join settings are.
    EXPECT_EQ(cproj::remembered().plane_method, 1);
    EXPECT_TRUE(hx::journal().contains("UI_DPLANE_CONSTR_create_plane_or_dplane", "1, "));
}

TEST_F(ProjectCurveTest, SecondCreateStartsFromTheFirstRunsSettings) {
    const tag_t curve = line(0, 1);
    pick({curve}, {face(0)});
    hx::user()
        .set("Tolerance", "0.05")
        .choose("Copy Method", {"Copy"})
        .choose("Curve Join Method", {"General"})
        .press("OK");
    // The first run has to get through its OK. The second then opens with the same component and
    // shows the remembered values before anything is entered.
    create();
    hx::user()
        .inspect([] {
            const auto d = hx::dialog::current();
            EXPECT_EQ(d.item("Tolerance").value, "0.05");
            EXPECT_EQ(d.item("Copy Method").value, "1");
            EXPECT_EQ(d.item("Curve Join Method").value, "2");
        })
        .press("Cancel");
    create();
    // Two runs and one read: the second takes its values from what was remembered and doesn't ask
    // for the defaults again.
    EXPECT_EQ(hx::journal().count("cdUIaskoutput_quintic"), 1) << "first-use reads happen once";
}

TEST_F(ProjectCurveTest, AssociateMakesOneFeatureWithTheAngleInRadians) {
    const tag_t curve = line(0, 1);
    // The vector answers the sub-dialog that the choice of "Angle to Vector" opens, so it must
    // directly follow that choice.
    hx::user().select({curve}).choose(cproj::kDirectionItem, {"Angle to Vector"}).vector(0, 0, 1);
    step(1);
    hx::user().select({face(0)}).set("Angle", "30").press("OK");
    EXPECT_EQ(create(), 0);
    EXPECT_EQ(applied_code(), 0);
    int n = 0;
    Norvik::FEATURE_RECORD** frecs = nullptr;
    FREC_ask_frecs_of_part(part.tag(), &n, &frecs);
    // The newest feature is taken as the last record. Its tag is read before the array is freed,
    // and an empty part gives the null tag, which the ASSERT below catches.
    const tag_t made = n > 0 ? frecs[n - 1]->Tag() : NULL_TAG;
    SM_free(frecs);
    const hx::cproj::Stored* kept = hx::cproj::find_feature(made);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->data.projection_type, 4);
    // The user types degrees and the feature stores radians: 30 becomes about 0.5236.
    EXPECT_DOUBLE_EQ(kept->data.angle, 30 * 0.01745329251994328);
    EXPECT_EQ(kept->curves, std::vector<tag_t>{curve});
    EXPECT_EQ(kept->data.creation_kind, 1);
}

TEST_F(ProjectCurveTest, CopyAndMoveResults) {
    struct Case {
        const char* name;
        const char* copy_method;
        bool in_sketch;
        int made_per_curve;
        int throws;
        int answer;  // the cannot-move question: 1 "C&reate Copies", 3 "&Cancel"; 0 not asked
        int code;
        std::size_t new_curves;
        bool source_stays;
    };
    // Code 670416 covers both an empty projection and an exception in general, while the
    // interruption 1800001 gets its own, 670053. A source curve disappears in one row only, the
    // plain move that made a curve; after a failed move, a cancelled question or a choice to
    // create copies it stays.
    const Case cases[] = {
        {"copy", "Copy", false, 1, 0, 0, 0, 1, true},
        {"move", "Move", false, 1, 0, 0, 0, 1, false},
        {"nothing projected", "Copy", false, 0, 0, 0, 670416, 0, true},
        {"move, nothing projected", "Move", false, 0, 0, 0, 670416, 0, true},
        {"interrupted", "Copy", false, 1, 1800001, 0, 670053, 0, true},
        {"other exception", "Copy", false, 1, 42, 0, 670416, 0, true},
        {"move of a sketch curve, cancel", "Move", true, 1, 0, 3, -3, 0, true},
        {"move of a sketch curve, create copies", "Move", true, 1, 0, 1, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, since a successful move deletes its source.
        const tag_t curve = line(0, 1);
        if (c.in_sketch) {
            const tag_t sketch = hx::entity::create_object(part.tag(), ENTITY_TYPE_SKETCH, 0);
            hx::sketch::declare(sketch);
            ASSERT_EQ(hx::sketch::add_member(sketch, curve), 0);
        }
        // A count of 0 is what lets a projection run without an error and still yield nothing.
        hx::cproj::set_curves_made(curve, c.made_per_curve);
        if (c.throws) hx::program_next("CPROJ_create_curves").throws(c.throws);
        // Taken after the source curve is made, so that only results of the apply count as new.
        const std::vector<tag_t> before = hx::skin::curves_with_points();
        pick({curve}, {face(0)});
        hx::user().choose("Copy Method", {c.copy_method}).press("OK");
        // Queued after the OK because the question comes up during the apply, not before it.
        if (c.answer) hx::user().answer(c.answer);
        // An apply that ends with a code other than 0 leaves the dialog open, and the Cancel is
        // then needed to end create().
        if (c.code != 0) hx::user().press("Cancel");
        create();
        EXPECT_EQ(applied_code(), c.code);
        // The question must also stay away in the rows that don't expect it, such as the move of
        // an ordinary curve.
        EXPECT_EQ(hx::journal().contains("MT_user_controlled_message", "Modeling_CurveProjectCantMove"), c.answer != 0);
        EXPECT_EQ(new_lines(before).size(), c.new_curves);
        EXPECT_EQ(hx::entity::find(curve) != nullptr, c.source_stays) << "a sketch member is never moved away";
        // The search for the question looks through the whole journal, so the entries of this case
        // must not reach the next.
        hx::journal().clear();
    }
}

TEST_F(ProjectCurveTest, CopiesFollowTheInputsViewsAndChainsAreJoined) {
    // Lines a and b meet at x = 1 and form one chain; the third touches neither and makes a chain
    // of its own.
    const tag_t a = line(0, 1), b = line(1, 2), lone = line(5, 6);
    const tag_t view1 = hx::view::add_view({}), view2 = hx::view::add_view({});
    ASSERT_EQ(ES_VDG_make_dependent(a, view1), 0);
    // A second view for the same curve, so that carrying over just one of its views isn't enough
    // to pass.
    ASSERT_EQ(ES_VDG_make_dependent(a, view2), 0);
    hx::cproj::fail_join(lone, 5);
    pick({a, b, lone}, {face(0)});
    hx::user().choose("Copy Method", {"Copy"}).choose("Curve Join Method", {"General"}).press("OK");
    create();
    EXPECT_EQ(applied_code(), 0);
    const std::vector<tag_t> joined = hx::cproj::joined_curves();
    ASSERT_EQ(joined.size(), 1u) << "the chain of a and b; the lone curve's join fails and it stays";
    // One join is tried for the chain and one for the lone curve. The second is the one set to
    // fail, which must neither stop the apply nor change its code of 0.
    EXPECT_EQ(hx::journal().count("CRV_JOIN_create_joined_curve"), 2);
    // The copy of a is dependent in both of a's views; b's and the lone curve's copies in none.
    int dependent = 0;
    for (tag_t c : new_lines({a, b, lone}))
        if (ES_VDG_is_dependent_in_view(c, view1) && ES_VDG_is_dependent_in_view(c, view2)) ++dependent;
    EXPECT_EQ(dependent, 1);
}

TEST_F(ProjectCurveTest, EditRoutesByVersionBit) {
    struct Case {
        int version;
        const char* command;
    } cases[] = {
#ifdef BREVEL_EARLIER_RELEASE
        // The earlier release has no block-style command for projected curves.
        {0x400, "UICOMP_cproj"},
#else
        {0x400, "Norvik::ModlCurveUI::ProjectCurve"},
#endif
        {0, "UICOMP_cproj"}};
    // Registers the edit method that FMI_invoke_do_edit_dialog() goes through, so it has to come
    // before the loop.
    CPROJ_init_ui_method();
    for (const Case& c : cases) {
        const tag_t f = part.feature(Norvik::CPROJ_point_feature_parmsClassId, "Projected Curve");
        auto rel = hx::feature::relations(f);
        // Nothing but the version differs between the two features, so the command found in the
        // journal depends on that value alone.
        rel.version = c.version;
        hx::feature::set_relations(f, rel);
        hx::script_command(c.command, -2);
        int status = 0;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(FREC_ask_frec_of_tag(f), &status), 0);
        EXPECT_TRUE(hx::journal().contains("UIFW_edit_command", c.command)) << c.command;
    }
}


#ifndef BREVEL_EARLIER_RELEASE
// An older projected-curve feature of two lines onto a face of the sheet,
// with one lookup entry per line, edited through the component.
class ProjectCurveEditTest : public ProjectCurveTest {
protected:
    using Parms = Norvik::CPROJ_feature_parms;
    // The c lines are the inputs and the o lines their outputs, paired by number: the lookup
    // entries in make() say that o1 came from c1 and o2 from c2.
    tag_t c1 = line(0, 1), c2 = line(1, 2), o1 = line(0, 1), o2 = line(1, 2);
    tag_t feature = NULL_TAG;

    // Can be called several times in a test: each call makes another feature on the same four
    // lines, and parms(), edit() and angle_expression() then work on the latest one.
    void make(Norvik::OM::ClassId cls, std::vector<tag_t> targets = {}) {
        feature = part.feature(cls, "Projected Curve");
        Norvik::FEATURE_PARMS* p = parms();
        const std::vector<tag_t> curves{c1, c2};
        // Without targets the feature projects onto one face. The lookup entries name that face in
        // any case, so a test that passes its own targets should include it.
        if (targets.empty()) targets = {face(0)};
        ASSERT_EQ(OM_replace_tag_elems(p, Parms::curvesAttId, 2, curves.data()), 0);
        ASSERT_EQ(OM_replace_tag_elems(p, Parms::facesAttId, static_cast<int>(targets.size()), targets.data()), 0);
        ASSERT_EQ(OM_set_real(p, Parms::tolAttId, 0.01), 0);
        ASSERT_TRUE(hx::cproj::add_lookup_entry(p, {c1, face(0), {o1}}));
        ASSERT_TRUE(hx::cproj::add_lookup_entry(p, {c2, face(0), {o2}}));
    }
    // Asks afresh on each call, because a successful edit can put a new parameters object in place
    // of the old one. Tests keep an earlier pointer only to compare it.
    Norvik::FEATURE_PARMS* parms() const { return hx::feature::parms_of(feature); }
    int edit() {
        Norvik::UICOMP_cproj edit_component;
        edit_component.feature = FREC_ask_frec_of_tag(feature);
        // No test expects 0: in these tests the edit answers 1 after Cancel, 2 when it is refused
        // at the start and 3 after an apply.
        int status = 0;
        CPROJ_edit(&edit_component, &status);
        return status;
    }
    tag_t angle_expression(const char* text) {
        tag_t exp = NULL_TAG;
        EXP_create_sys_exp_with_units(part.tag(), text, UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_ANGLE), &exp);
        // Stores the expression in the current parameters object, so make() must have run first,
        // with a class that has an angle.
        OM_set_tag(parms(), Norvik::CPROJ_angvec_feature_parms::angle_expAttId, exp);
        return exp;
    }
    static bool expression_alive(tag_t exp) {
        // An expression counts as alive as long as its text can still be asked for; the null
        // answer means it is gone.
        char* text = EXP_ask_exp_str_of_exp(exp);
        SM_free(text);
        return text != nullptr;
    }
};

TEST_F(ProjectCurveEditTest, CancelKeepsTheOldParameters) {
    make(Norvik::CPROJ_vector_feature_parmsClassId);
    Norvik::FEATURE_PARMS* before = parms();
    // A change of method would need another parameters class, so the unchanged class below proves
    // that the choice was dropped with the Cancel.
    hx::user().choose(kEditDirectionItem, {"Along Face Normals"}).press("Cancel");
    EXPECT_EQ(edit(), 1);
    // The very same object, not an equal copy: the edit must not have replaced it for a time and
    // left another one behind.
    EXPECT_EQ(parms(), before);
    EXPECT_EQ(parms()->ClassId(), Norvik::CPROJ_vector_feature_parmsClassId);
    EXPECT_EQ(hx::journal().count("UPDATE_log_object_to_update"), 0);
}

TEST_F(ProjectCurveEditTest, WithoutTheExpressionFieldCreateAndEditEndCancelled) {
    make(Norvik::CPROJ_vector_feature_parmsClassId);
    Norvik::FEATURE_PARMS* before = parms();
    expect_each_ends_cancelled(part.tag(), {
        {"Project Curve", [this] { return create(); }, 0},
        {"Edit Project Curve", [this] { return edit(); }, 1},  // the edit's Cancel is Back
    });
    // Checked after both runs, so neither the create nor the edit may have touched the feature on
    // its way out.
    EXPECT_EQ(parms(), before);
    EXPECT_EQ(hx::journal().count("UPDATE_log_object_to_update"), 0);
}

TEST_F(ProjectCurveEditTest, OneRemovalAndTwoAdditionsPairOnlyTheFirst) {
    const tag_t c3 = line(5, 6), c4 = line(7, 8);  // older than the feature: they may be picked
    make(Norvik::CPROJ_normal_feature_parmsClassId);
    // One curve leaves and two come in, so there is one pair at most: c1 with c3, the first
    // addition.
    hx::user().deselect({c1}).select({c3}).select({c4}).press("OK");
    EXPECT_EQ(edit(), 3);
    ASSERT_EQ(parms()->ClassId(), Norvik::CPROJ_normal_feature_parmsClassId);
    const std::vector<hx::cproj::LookupEntry> table = hx::cproj::lookup_entries(parms());
    // The number of entries stays 2, because c4 has no removed curve to take over from and gets no
    // entry of its own.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].input_curve, c3) << "c1 was swapped for the first curve added";
    EXPECT_EQ(table[0].output_curves, std::vector<tag_t>{o1});
    EXPECT_EQ(table[1].input_curve, c2);
    // The curve list is kept apart from the lookup table: c1 is gone, c2 keeps its place, and both
    // additions follow in the order they were picked.
    EXPECT_EQ(hx::cproj::tags_of(parms(), "curves"), (std::vector<tag_t>{c2, c3, c4}));
    EXPECT_TRUE(hx::journal().contains("UPDATE_log_object_to_update", std::to_string(feature)));
}

TEST_F(ProjectCurveEditTest, TargetsWithoutKernelEntityStayWithNoFaceSelected) {
    const tag_t plane = hx::entity::create_object(part.tag(), 46, 0);
    make(Norvik::CPROJ_normal_feature_parmsClassId, {face(0), plane});
    step(1);
    // Both targets are taken away, and yet the OK isn't refused for want of a face.
    hx::user().deselect({face(0), plane}).press("OK");
    EXPECT_EQ(edit(), 3);
    EXPECT_EQ(hx::cproj::tags_of(parms(), "faces"), std::vector<tag_t>{plane})
        << "the plane counts as a target and is carried over";
}

TEST_F(ProjectCurveEditTest, AngleExpressionIsKeptMadeOrDeleted) {
    // A second feature that can hold a reference to the expression; the row marked as referenced
    // needs it.
    const tag_t other = part.feature(Norvik::CPROJ_normal_feature_parmsClassId, "Other");
    struct Case {
        const char* name;
        Norvik::OM::ClassId from;
        const char* to;
        bool referenced;
        bool old_alive;
        const char* new_text;  // the new object's expression text; null: none
    };
    // The old expression survives when the method stays the same or when something else refers to
    // it, and is deleted with a change to "Along Vector" otherwise. A change to "Angle to Vector"
    // makes a new one that starts at "0".
    const Case cases[] = {
        {"angle to vector, edited", Norvik::CPROJ_angvec_feature_parmsClassId, nullptr, false, true, "20"},
        {"to along vector, unreferenced", Norvik::CPROJ_angvec_feature_parmsClassId, "Along Vector", false, false,
         nullptr},
        {"to along vector, referenced", Norvik::CPROJ_angvec_feature_parmsClassId, "Along Vector", true, true, nullptr},
        {"from along vector", Norvik::CPROJ_vector_feature_parmsClassId, "Angle to Vector", false, true, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.from);
        // Only an angle feature starts with an expression. For the last row the tag is null, and
        // the check of the old expression is skipped.
        const tag_t exp = c.from == Norvik::CPROJ_angvec_feature_parmsClassId ? angle_expression("30") : NULL_TAG;
        if (c.referenced) hx::references::add(other, exp);
        // A new method asks for its vector in a sub-dialog, which the scripted (0, 0, 1) answers;
        // the row that keeps its method only types a new angle.
        if (c.to) hx::user().choose(kEditDirectionItem, {c.to}).vector(0, 0, 1);
        if (!c.to) hx::user().set("Angle", "20");
        hx::user().press("OK");
        EXPECT_EQ(edit(), 3);
        if (exp != NULL_TAG) {
            EXPECT_EQ(expression_alive(exp), c.old_alive);
        }
        tag_t now = NULL_TAG;
        if (c.new_text) {
            ASSERT_EQ(OM_ask_tag(parms(), Norvik::CPROJ_angvec_feature_parms::angle_expAttId, &now), 0);
            char* text = EXP_ask_exp_str_of_exp(now);
            EXPECT_STREQ(text ? text : "", c.new_text);
            SM_free(text);
        }
        int version = 0;
        OM_ask_int(parms(), Norvik::CPROJ_feature_parms::algorithm_versionAttId, &version);
        // The features made here start at version 0. It must stay so when the method is kept,
        // because only a new method moves to the latest version.
        EXPECT_EQ(version, c.to ? CPROJ_latest_version() : 0) << "a new method takes the latest version";
        hx::journal().clear();
    }
}

// The apply changes nothing when one of its steps fails: the angle
// expression keeps its text, the feature its parameters, and no new
// parameters object is left over.
TEST_F(ProjectCurveEditTest, AFailingStepLeavesTheExpressionAndTheParameters) {
    make(Norvik::CPROJ_angvec_feature_parmsClassId);
    const tag_t exp = angle_expression("30");
    Norvik::FEATURE_PARMS* before = parms();
    // Parameters objects alive, the old one included; looked at while the
    // dialog is still open, before Cancel rolls anything back.
    auto parms_objects = [] {
        int n = 0;
        // Counts the class with its subclasses, so an object of whichever method the apply tried
        // to create would be noticed.
        for (const auto& o : hx::om::live_objects())
            if (Norvik::OM::IsSubClass(o->cls, Norvik::CPROJ_feature_parmsClassId)) ++n;
        return n;
    };
    const int objects = parms_objects();
    // Makes the next object creation of the apply fail, which is the step that would give the
    // feature its new parameters.
    hx::program_next("CM_create_object").returns(0);
    // The inspection stands between the OK and the Cancel on purpose: it sees what the failed
    // apply itself left, while a check after edit() could be passed by the rollback of the Cancel.
    hx::user()
        .set("Angle", "20")
        .press("OK")
        .inspect([&] {
            EXPECT_EQ(parms(), before);
            EXPECT_EQ(parms_objects(), objects) << "the new parameters object is deleted again";
            EXPECT_EQ(hx::journal().count("EXP_edit_exp"), 0) << "the expression is edited only after every step";
            char* text = EXP_ask_exp_str_of_exp(exp);
            EXPECT_STREQ(text, "30");
            SM_free(text);
        })
        .press("Cancel");
    EXPECT_EQ(edit(), 1);
    // The apply reports the failed creation with its own code, although edit() answers only that
    // the dialog was cancelled.
    EXPECT_EQ(applied_code(), FREC_ERR_NO_MEMORY);
}

// An "Equal Arclength" feature whose reference point is gone says so when
// its dialog starts.
TEST_F(ProjectCurveEditTest, EqualArclengthWithoutItsPointSaysSo) {
    make(Norvik::CPROJ_arclen_feature_parmsClassId);
    // make() sets no reference point, so the message comes up first. The answer closes it, and the
    // Cancel then ends the dialog.
    hx::user().answer(1).press("Cancel");
    EXPECT_EQ(edit(), 1);
    EXPECT_TRUE(hx::journal().contains("message", "Unable to project the point"));
}

// An Along Vector feature of algorithm version 1 cannot change its directions.
TEST_F(ProjectCurveEditTest, DirectionsFollowTheAlgorithmVersion) {
    for (int version : {1, 2}) {
        // A new feature for each version; the number is written into its parameters before the
        // edit, so the dialog opens with it.
        make(Norvik::CPROJ_vector_feature_parmsClassId);
        OM_set_int(parms(), Norvik::CPROJ_feature_parms::algorithm_versionAttId, version);
        hx::user()
            .inspect([version] { EXPECT_EQ(hx::dialog::current().item("Directions").sensitive, version >= 2); })
            .press("Cancel");
        EXPECT_EQ(edit(), 1);
    }
}

TEST_F(ProjectCurveEditTest, FeatureWithoutParametersIsRefused) {
    make(Norvik::CPROJ_normal_feature_parmsClassId);
    hx::journal().clear();
    // Without parameters there is nothing to fill the dialog from: the edit has to answer 2 before
    // it opens, and the inquiry below returns an error for the same reason.
    hx::program("FREC_ask_parms_of_frec").returns(0);
    EXPECT_EQ(edit(), 2);
    int result = 0;
    CPROJ_init_ui_method();
    EXPECT_EQ(FMI_invoke_inquire_as_class(FREC_ask_frec_of_tag(feature), Norvik::CPROJ_feature_parmsClassId, 0,
                                          nullptr, &result),
              690000);
    EXPECT_FALSE(hx::journal().contains("dialog.open", "Edit Projection Curve Feature"));
}
#endif

#ifndef BREVEL_EARLIER_RELEASE
// The earlier release registers no inquiry for projected curves.
// A projected-curve feature whose section holds two lines and a point, with
// two output lines and a point, and three gaps: one over the maximum gap
// size, one under the tolerance, one bridged.
class ProjectCurveGapTest : public ProjectCurveTest {
protected:
    tag_t feature = part.feature(Norvik::CPROJ_vector_feature_parmsClassId, "Projected Curve");
    std::vector<std::string> listing() const {
        std::vector<std::string> lines;
        // Each listing entry carries its text in field 0, so the result is the listing line by
        // line, in the order it was written.
        for (const auto& e : hx::journal().named("listing")) lines.push_back(e.fields.at(0));
        return lines;
    }
    static Norvik::CPROJ_gap gap(double x, double distance) {
        Norvik::CPROJ_gap g;
        g.start[0] = x;
        // A gap runs along X only, so its place and size can be read from the two arguments:
        // gap(10, 5.0) goes from x = 10 to 15.
        g.end[0] = x + distance;
        g.distance = distance;
        return g;
    }
    void SetUp() override {
        // Has to come first, as the base class prepares the host and resets the remembered
        // settings before the section is built.
        ProjectCurveTest::SetUp();
        const double tolerances[3] = {0.01, 0.0095, 0.5};
        const tag_t point = hx::entity::create_point(part.tag(), {3, 0, 0});
        // Three members but only two curves. The point is there to show that the listing counts
        // curve segments alone, and the outputs hold a point for the same reason.
        SC_section* section = hx::collectors::new_section(part.tag(), tolerances, {line(0, 1), line(1, 2), point});
        ASSERT_NE(section, nullptr);
        const std::vector<tag_t> outputs = {line(0, 1), line(1, 2), hx::entity::create_point(part.tag(), {0, 0, 0})};
        const double t = TOLER_ask_distance_tol();
        hx::cproj::change(feature, [&](hx::cproj::Stored& kept) {
            kept.section = OM_ask_object_tag(section);
            kept.outputs = outputs;
            // The limits are the distance tolerance and the maximum gap of 1.0: 5.0 is over the
            // maximum, half the tolerance is too small to list, and 0.5 lies between them and is
            // the one that is bridged.
            kept.gaps = {gap(10, 5.0), gap(20, t * 0.5), gap(30, 0.5)};
            kept.max_gap = 1.0;
            kept.auto_bridge = true;
        });
        CPROJ_init_ui_method();
    }
    int inquire() {
        int result = 0;
        return FMI_invoke_inquire(FREC_ask_frec_of_tag(feature), 0, nullptr, &result);
    }
};

TEST_F(ProjectCurveGapTest, ListsCountsAndGapsAboveTheToleranceWithTheirPointNumbers) {
    EXPECT_EQ(inquire(), 0);
    const std::vector<std::string> lines = listing();
    // Five lines of heading and counts are followed by three for each gap listed: 5 + 2 * 3 = 11.
    // The exact number is checked further down; here it only protects the indexing.
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
              (std::vector<std::string>{"Gap Information", "Input Curve Segments: 2", "Output Curve Segments: 2",
                                        "Number of gaps bigger than maximum gap size: 1",
                                        "Number of gaps automatically bridged: 1",
                                        "Found gap 5.000000 between point #1 and point #2"}));
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the line and leaves its end open.
    EXPECT_EQ(lines.at(6).rfind("    XC=10.000000 YC=0.000000 ZC=0.000000 X=10.000000", 0), 0u) << lines.at(6);
    // The gap under the tolerance is not listed; the third keeps points 5 and 6.
    EXPECT_EQ(lines.at(8), "Found gap 0.500000 between point #5 and point #6");
    // A listed gap under the tolerance would add three more lines and make this 14.
    EXPECT_EQ(lines.size(), 11u);
    EXPECT_TRUE(hx::journal().contains("CPROJ_display_temp_text", "\"#5\""));
    EXPECT_TRUE(hx::journal().contains("CPROJ_display_temp_text", "\"#6\""));
    // Numbers are given by position among all the gaps, two to each, so the gap that is skipped
    // still uses up #3 and #4.
    EXPECT_FALSE(hx::journal().contains("CPROJ_display_temp_text", "\"#3\""));
    EXPECT_EQ(hx::journal().count("CPROJ_display_text_of_gap_distance"), 2);
}

TEST_F(ProjectCurveGapTest, BridgingOffSectionTestAndTranslationsThatHoldConversions) {
    // The gaps stay as they are and only the bridging is switched off, so the count of bridged
    // gaps must fall from 1 to 0.
    hx::cproj::change(feature, [](hx::cproj::Stored& kept) { kept.auto_bridge = false; });
    // A translation with conversions of its own is shown as text, never used as a format.
    hx::messages::set_translation("Output Curve Segments: %d", "Segments %s %n: %d");
    EXPECT_EQ(inquire(), 0);
    const std::vector<std::string> lines = listing();
    ASSERT_GE(lines.size(), 5u);
    // Only the final %d is replaced by the count. Handing the translation to a printf-style call
    // would make %s and %n look for arguments that were never passed.
    EXPECT_EQ(lines.at(2), "Segments %s %n: 2");
    EXPECT_EQ(lines.at(4), "Number of gaps automatically bridged: 0");
    hx::journal().clear();
    hx::program("CPROJ_section_test").returns(1);
    // The inquiry still succeeds with 0; an empty listing is a normal outcome and no error.
    EXPECT_EQ(inquire(), 0);
    EXPECT_TRUE(listing().empty()) << "the section's own test holds: nothing is listed";
}

TEST_F(ProjectCurveGapTest, NoFeatureListsNothing) {
    int result = 0;
    // A null record is accepted and answered with 0, unlike a feature whose parameters can't be
    // read, for which the inquiry returns an error.
    EXPECT_EQ(FMI_invoke_inquire_as_class(nullptr, Norvik::CPROJ_feature_parmsClassId, 0, nullptr, &result), 0);
    EXPECT_TRUE(listing().empty());
}

#endif

}  // namespace
