// General pocket and pad: what a create keeps from the last dialog of its
// kind, how an edit starts (and refuses to), which steps are offered and
// which picks taken, the outlines kept in step with sections and picks, the
// dialog's sections at exit, and the items each step shows.
#include "form_features/gen_pktpad_ui.h"

#include <gmock/gmock.h>

#include <array>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_reference.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/es_point.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_version.h"
#include "hxmath/wcs.h"
#include "hxmodel/gen_pktpad.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxsteps/ui_steps.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "form_features/gen_pktpad_fixture.h"
#include "support/host_fixture.h"
#include "support/steps_set_up_cases.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The tests script the user's picks and then run a pad or pocket dialog, either new through create
// or on a stored feature through edit. Inspect steps look into the running dialog at three places
// that must agree: its record, the step engine's selection and the visible items. Some tests call
// the dialog's callbacks directly for answers the screen does not show. Whatever must outlive the
// dialog, such as a section's or a point's tag, is kept in a local variable declared before the
// script. Cancel ends a run with response 2.
constexpr int kStepsItem = 0;

class GenPktpadTest : public GenPktpadFixture {
protected:
    tag_t base = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {cube});
    tag_t axis() { return hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_AXIS, {0, 0, 0}, {0, 0, 1}); }
    // Stores a pocket to be edited. The default version 0 lacks bit 9, so unless a test passes
    // another version the feature has the older form with plain outline lists.
    tag_t pocket(const hx::gen_pktpad::Stored& stored = {}, int version = 0) {
        const tag_t f = part.feature(Norvik::GEN_PKT_PARMSClassId, "General Pocket", {cube});
        hx::gen_pktpad::store(f, stored);
        hx::feature::set_algorithm_version(f, version);
        return f;
    }
    static Norvik::FEATURE_RECORD* frec(tag_t f) { return hx::feature::record(f); }

    // Runs the edit dialog and returns its response; the status goes to code if the caller wants
    // it. The response starts at -99 so that a test can tell when the edit never set it.
    static int edit(tag_t feature, int* code = nullptr) {
        Norvik::UICOMP_adopt component;
        int response = -99;
        const int status = GEN_PKTPAD_edit(&component, frec(feature), &response);
        if (code) *code = status;
        return response;
    }
    static UI_STEPS_data_p current_steps() { return running().steps; }
    // Copies the outline out of the record, so the result stays valid when a later pick changes
    // the record's array. Every step other than the placement outline gives the floor outline.
    static std::vector<tag_t> outline(int step) {
        const GEN_PKTPAD_data_s* r = running().record;
        return step == GEN_PKTPAD_STEP_PLACEMENT_OUTLINE
                   ? std::vector<tag_t>(r->placement_outline, r->placement_outline + r->n_placement_outline)
                   : std::vector<tag_t>(r->floor_outline, r->floor_outline + r->n_floor_outline);
    }
    // The call hands over an array that the caller has to free, so the tags are copied before
    // SM_free.
    static std::vector<tag_t> step_objects(int step) {
        tag_t* objects = nullptr;
        int count = 0;
        GEN_PKTPAD_ask_step_objects(current_steps(), step, &objects, &count);
        std::vector<tag_t> out(objects, objects + count);
        SM_free(objects);
        return out;
    }
    static bool visible(int item) { return hx::dialog::current().at(item).visible; }
};

// A host error while the steps are set up passes on: the engine goes back
// while the dialog's record is alive, and the record is ended.
TEST_F(GenPktpadTest, AHostErrorInTheSetUpGivesTheEngineBack) {
    expect_each_gives_the_engine_back({
        {"General Pad", [] { create(GEN_PKTPAD_PAD); }},
        {"General Pocket", [] { create(GEN_PKTPAD_POCKET); }},
    });
}

TEST_F(GenPktpadTest, ASecondPadKeepsTheFirstsVectorOptionsAndFollowsTheWorkCoordinateSystem) {
    // The first run lets the dialog fill in the pad's module records; the fields changed after it
    // then stand for what a user would have left behind.
    hx::user().press("Cancel");
    EXPECT_EQ(create(GEN_PKTPAD_PAD), 2);
    // What the first dialog left: the taper vector on "+ZC Axis", a Law Controlled taper.
    GEN_PKTPAD_module_s& m = GEN_PKTPAD_module();
    // Index 1 holds the pad's records and index 0 the pocket's.
    m.ui_records[1].taper_vector_option = GEN_PKTPAD_OPTION_ZC;
    m.ui_records[1].placement_projection_option = GEN_PKTPAD_OPTION_SPECIFIED;
    m.records[1].taper_type = 1;
    const double origin[3] = {0, 0, 0}, rotated[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};  // Z now along -Y
    ASSERT_TRUE(hx::wcs::set(origin, rotated));

    hx::user()
        .inspect([&] {
            const GEN_PKTPAD_data_s& r = m.records[1];
            EXPECT_EQ(running().taper_vector_option, GEN_PKTPAD_OPTION_ZC);
            EXPECT_EQ(running().placement_projection_option, GEN_PKTPAD_OPTION_SPECIFIED);
            // The option "+ZC Axis" is kept but its vector is worked out anew: the turned system
            // has its Z at (0, -1, 0), and that is what the record must hold.
            EXPECT_THAT(std::vector<double>(r.taper_vector, r.taper_vector + 3), ElementsAre(0, -1, 0));
            EXPECT_EQ(r.taper_direction, 1);
            // Unlike the vector options, the taper type is not carried over. The 1 left in the
            // record is back to 0 when the second dialog opens.
            EXPECT_EQ(hx::dialog::current().at(GEN_PKTPAD_ITEM_TAPER_TYPE).value, "0");  // "Constant"
        })
        .press("Cancel");
    EXPECT_EQ(create(GEN_PKTPAD_PAD), 2);
    EXPECT_EQ(m.records[0].kind, 0);  // the pocket's records are its own
}

TEST_F(GenPktpadTest, TheEditHookStartsTheCommandOfItsKindAndLeavesOtherClassesAlone) {
    const struct {
        Norvik::OM::ClassId cls;
        const char* command;  // null: no command starts
    } cases[] = {{Norvik::GEN_PAD_PARMSClassId, "UICOMP_gen_pad"},
                 {Norvik::GEN_PKT_PARMSClassId, "UICOMP_gen_pocket"},
                 {Norvik::BLOCK_PARMSClassId, nullptr}};
    for (const auto& c : cases) {
        const tag_t f = part.feature(c.cls, "F", {cube});
        // The scripted command answers -3, a value that differs from the preset 7, so it can reach
        // the response only by being passed through.
        if (c.command) hx::script_command(c.command, -3);
        // The journal keeps growing over the cases, so the starts are counted relative to this
        // value.
        const std::size_t starts = journal().count("UIFW_edit_command");
        // For the block no command starts, and the 7 must come back untouched both as response and
        // as return value.
        int response = 7;
        const int answer = GEN_PKTPAD_edit_dialog(frec(f), &response);
        EXPECT_EQ(answer, response);
        EXPECT_EQ(response, c.command ? -3 : 7) << (c.command ? c.command : "other class");
        EXPECT_EQ(journal().count("UIFW_edit_command"), starts + (c.command ? 1 : 0));
    }
}

TEST_F(GenPktpadTest, UnreadableParametersEndTheEditWithTheHostsCodeAndNoDialog) {
    const tag_t f = pocket();
    hx::program("GEN_PKTPAD__get_frec_parms").returns(GEN_PKTPAD_ERR_NOT_GENERAL);
    int code = 0;
    EXPECT_EQ(edit(f, &code), -99);  // the response is not set
    EXPECT_EQ(code, GEN_PKTPAD_ERR_NOT_GENERAL);
    // The parameters are read before the step engine is set up, so a failure there leaves no
    // engine to give back.
    EXPECT_EQ(journal().count("UI_STEPS_init_ui_data"), 0u);
}

TEST_F(GenPktpadTest, AnEditPicksOutlinesInTheFeaturesForm) {
    // An older feature (version without bit 9) keeps its outlines as lists:
    // a curve is a plain pick of the step; a newer one collects into a section.
    const tag_t curve = line(0, 0, 1, 0);
    // 512 is bit 9, so 512 | 3 is a newer version with some low bits set as well, and the form
    // must depend on bit 9 alone.
    const struct {
        int version;
        bool plain_pick;
    } cases[] = {{0, true}, {512 | 3, false}};
    for (const auto& c : cases) {
        const tag_t f = pocket({}, c.version);
        hx::user()
            .set(kStepsItem, "1")
            .select({curve})
            .inspect([&] {
                // In the older form the curve sits in the engine's selection of step 1. In the
                // newer form the section takes it and that selection stays empty, yet the record's
                // outline is the same either way.
                EXPECT_EQ(hx::steps::current().selected.at(1).size(), c.plain_pick ? 1u : 0u) << c.version;
                EXPECT_THAT(outline(GEN_PKTPAD_STEP_PLACEMENT_OUTLINE), ElementsAre(curve)) << c.version;
            })
            .press("Cancel");
        EXPECT_EQ(edit(f), 2);
    }
}

TEST_F(GenPktpadTest, StepsAreOfferedByModeFloorModeAndOutlines) {
    // Sensitivity of steps 4, 6, 8 and 10 as the dialog stands.
    auto offered = [](int step) { return GEN_PKTPAD_step_sensitivity_cb(current_steps(), step) != 0; };
    // In a new dialog the target can be chosen, while translation waits for its floor mode, which
    // the script sets on step 2 before it looks again.
    hx::user()
        .inspect([&] {
            EXPECT_TRUE(offered(GEN_PKTPAD_STEP_TARGET));
            EXPECT_FALSE(offered(GEN_PKTPAD_STEP_TRANSLATION));
            EXPECT_FALSE(offered(GEN_PKTPAD_STEP_UNUSED_8));
            EXPECT_FALSE(offered(GEN_PKTPAD_STEP_UNUSED_10));
            EXPECT_FALSE(offered(GEN_PKTPAD_STEP_PLACEMENT_PROJECTION));
        })
        .set(kStepsItem, "2")
        .choose(GEN_PKTPAD_ITEM_FLOOR_MODE, {"Translation"})
        .inspect([&] { EXPECT_TRUE(offered(GEN_PKTPAD_STEP_TRANSLATION)); })
        .press("Cancel");
    EXPECT_EQ(create(GEN_PKTPAD_POCKET), 2);

    const tag_t f = pocket();
    // The feature being edited already has its target, so the step for it is not offered.
    hx::user().inspect([&] { EXPECT_FALSE(offered(GEN_PKTPAD_STEP_TARGET)); }).press("Cancel");
    EXPECT_EQ(edit(f), 2);
}

TEST_F(GenPktpadTest, ADatumAxisStandsForAnOutlineOnlyWhileTheOutlineHasNoCurves) {
    const tag_t c1 = line(0, 0, 1, 0);
    const tag_t datum = axis();
    const tag_t other = axis();
    hx::user()
        .set(kStepsItem, "1")
        .select({datum})
        .inspect([&] {
            // Picking the axis in the outline step also makes it the taper vector, although the
            // step shown is the outline's.
            EXPECT_EQ(running().taper_vector_option, GEN_PKTPAD_OPTION_DATUM_AXIS);  // "Selected Datum Axis"
            EXPECT_EQ(running().record->taper_direction, 1);
            // The axis never enters the outline in the record. It is reported only as the object
            // of the step, which is why the two answers differ here.
            EXPECT_TRUE(outline(GEN_PKTPAD_STEP_PLACEMENT_OUTLINE).empty());
            EXPECT_THAT(step_objects(GEN_PKTPAD_STEP_PLACEMENT_OUTLINE), ElementsAre(datum));
            EXPECT_TRUE(visible(GEN_PKTPAD_ITEM_TAPER_LABEL));  // a lone axis counts as no curve
        })
        .select({c1})
        .inspect([&] {
            // The curve drops the axis.
            EXPECT_THAT(step_objects(GEN_PKTPAD_STEP_PLACEMENT_OUTLINE), ElementsAre(c1));
            // The axis had been a plain pick of the step and is now dropped. The curve went into
            // the section, so the engine's own selection is empty.
            EXPECT_THAT(hx::steps::current().selected.at(1), ElementsAre());
            EXPECT_FALSE(visible(GEN_PKTPAD_ITEM_TAPER_LABEL));
            EXPECT_TRUE(visible(GEN_PKTPAD_ITEM_PLACEMENT_OUTLINE_TYPE));
        })
        .refused_pick(other)
        .press("Cancel");
    EXPECT_EQ(create(GEN_PKTPAD_POCKET), 2);
}

TEST_F(GenPktpadTest, AnEditRefusesLaterObjectsInEveryStepAndCollector) {
    const tag_t early = line(0, 0, 1, 0);
    const tag_t f = pocket();
    // Created after the pocket, and the order matters: a feature must not be made to depend on an
    // object that comes after it.
    const tag_t later = line(1, 0, 2, 0);
    hx::user()
        .inspect([&] {
            GEN_PKTPAD_ui_data_t& ui = running();
            for (int step : {GEN_PKTPAD_STEP_PLACEMENT_FACE, GEN_PKTPAD_STEP_PLACEMENT_OUTLINE, GEN_PKTPAD_STEP_FLOOR_POINTS}) {
                // The filter answers for the step that is current, so each step has to be set
                // before asking.
                UI_STEPS_set_step(ui.steps, step);
                EXPECT_FALSE(GEN_PKTPAD_selection_filter_cb(ui.steps, later)) << step;
                EXPECT_TRUE(GEN_PKTPAD_selection_filter_cb(ui.steps, early)) << step;
            }
            // Picks gathered by a collector go through the collector's own filter and not the
            // step's, so all four need the same rule. Each filter is called with its own data.
            for (UI_SC_data_s* intent : {ui.placement_outline_intent, ui.floor_outline_intent, ui.placement_face_intent,
                                         ui.floor_face_intent}) {
                EXPECT_EQ(intent->filter(later, nullptr, nullptr, intent->filter_data), 0);
                EXPECT_EQ(intent->filter(early, nullptr, nullptr, intent->filter_data), 1);
            }
        })
        .press("Cancel");
    EXPECT_EQ(edit(f), 2);
}

TEST_F(GenPktpadTest, TheDialogsSectionGoesAtExitUnlessAFeatureUsesIt) {
    for (const bool used : {false, true}) {
        const tag_t user = part.feature(Norvik::BLOCK_PARMSClassId, "User", {cube});
        tag_t section = NULL_TAG;
        hx::user()
            .inspect([&] {
                // The tag is read while the dialog runs, because afterwards the record no longer
                // leads to the section.
                section = OM_ask_object_tag(running().placement_section->section);
                // A feature that uses the section for good (no undo takes it back).
                hx::undo::Untracked untracked;
                if (used) hx::references::add(user, section);
            })
            .press("Cancel");
        EXPECT_EQ(create(GEN_PKTPAD_PAD), 2);
        // The tag still leads to an object exactly when a feature refers to the section.
        EXPECT_EQ(TAG_ask_pointer_of_tag(section) != nullptr, used) << (used ? "used" : "unused");
        // The section kept for the feature outlives the dialog on purpose, so the fixture's count
        // of objects cannot come out even.
        if (used) skip_balance_check("objects");
    }
}

TEST_F(GenPktpadTest, ASectionPickStartsTheOutlineAtThePickedCurve) {
    const tag_t c1 = line(0, 0, 1, 0), c2 = line(1, 0, 2, 0), c3 = line(2, 0, 3, 0);
    // The rule is set before the pick, so the single pick of c2 gathers the whole chain c1, c2,
    // c3.
    hx::user()
        .set(kStepsItem, "1")
        .inspect([&] { running().placement_outline_intent->curve_rule = SC_RULE_CHAIN; })
        .select({c2})
        .inspect([&] { EXPECT_THAT(outline(GEN_PKTPAD_STEP_PLACEMENT_OUTLINE), ElementsAre(c2, c1, c3)); })
        .press("Cancel");
    EXPECT_EQ(create(GEN_PKTPAD_PAD), 2);
}

TEST_F(GenPktpadTest, RemovingACurveDeletesTheAlignmentPointsOnIt) {
    const tag_t c1 = line(0, 0, 1, 0), c2 = line(0, 1, 1, 1);
    // Declared outside the script because the inspect step after the removal needs the tags of
    // points that are then gone from the record.
    std::vector<tag_t> points;
    hx::user()
        .set(kStepsItem, "1")
        .select({c1})
        .select({c2})
        .inspect([&] {
            // Three alignment points: on c1, c2, c1.
            GEN_PKTPAD_ui_data_t& ui = running();
            for (double x : {0.25, 0.5, 0.75}) points.push_back(ES_create_point(std::array<double, 3>{x, 0, 0}.data()));
            // Points, curves and parameters are parallel arrays that share one count. They are
            // allocated with SM_alloc because the dialog takes them over and must be able to free
            // them.
            ui.n_placement_points = 3;
            ui.placement_points = static_cast<tag_t*>(SM_alloc(3 * sizeof(tag_t)));
            ui.placement_point_curves = static_cast<tag_t*>(SM_alloc(3 * sizeof(tag_t)));
            ui.placement_point_parameters = static_cast<double*>(SM_alloc(3 * sizeof(double)));
            // The points on c1 lie on both sides of the one on c2, so removal has to close a gap:
            // entries 0 and 2 go, and entry 1 moves to index 0.
            const tag_t on[] = {c1, c2, c1};
            for (int i = 0; i < 3; ++i) {
                ui.placement_points[i] = points[static_cast<std::size_t>(i)];
                ui.placement_point_curves[i] = on[i];
                ui.placement_point_parameters[i] = 0.5;
            }
        })
        .deselect({c1})
        .inspect([&] {
            GEN_PKTPAD_ui_data_t& ui = running();
            ASSERT_EQ(ui.n_placement_points, 1);
            EXPECT_EQ(ui.placement_points[0], points[1]);
            // The point entities must be deleted too, not only their entries in the arrays, or
            // they would stay behind in the part.
            EXPECT_EQ(hx::entity::find(points[0]), nullptr);
            EXPECT_EQ(hx::entity::find(points[2]), nullptr);
            EXPECT_THAT(outline(GEN_PKTPAD_STEP_PLACEMENT_OUTLINE), ElementsAre(c2));
        })
        .press("Cancel");
    EXPECT_EQ(create(GEN_PKTPAD_POCKET), 2);
}

TEST_F(GenPktpadTest, TheEmptyOutlineStepShowsTheTaperItemsUntilACurveIsPicked) {
    const tag_t c1 = line(0, 0, 1, 0);
    hx::user()
        .set(kStepsItem, "1")
        .inspect([&] {
            // This relies on the taper items having consecutive numbers from the label to the
            // vector.
            for (int item = GEN_PKTPAD_ITEM_TAPER_LABEL; item <= GEN_PKTPAD_ITEM_TAPER_VECTOR; ++item)
                EXPECT_TRUE(visible(item)) << item;
            EXPECT_EQ(hx::dialog::current().at(GEN_PKTPAD_ITEM_TAPER_LABEL).label, "From Floor Outline");
            EXPECT_FALSE(visible(GEN_PKTPAD_ITEM_PLACEMENT_OUTLINE_TYPE));
        })
        .select({c1})
        .inspect([&] {
            EXPECT_FALSE(visible(GEN_PKTPAD_ITEM_TAPER_ANGLE));
            EXPECT_TRUE(visible(GEN_PKTPAD_ITEM_PLACEMENT_OUTLINE_TYPE));
            EXPECT_TRUE(visible(GEN_PKTPAD_ITEM_REVERSE_PLACEMENT));
        })
        .press("Cancel");
    EXPECT_EQ(create(GEN_PKTPAD_POCKET), 2);
}

TEST_F(GenPktpadTest, SpecifiedVectorIsGreyedUntilAVectorWasGiven) {
    hx::user()
        .inspect([&] {
            const hx::dialog::ItemView item = hx::dialog::current().at(GEN_PKTPAD_ITEM_PLACEMENT_PROJECTION);
            EXPECT_FALSE(item.entry_sensitive.at(GEN_PKTPAD_OPTION_SPECIFIED));
            EXPECT_TRUE(item.entry_sensitive.at(0));
            // One nonzero component is enough for the vector to count as given.
            running().placement_projection_vector[2] = 1.0;
            // Asking for the item's sensitivity also refreshes the usability of its entries. The
            // dialog is then read afresh, since item above is a copy from before the change.
            GEN_PKTPAD_item_sensitivity_cb(running().steps, GEN_PKTPAD_ITEM_PLACEMENT_PROJECTION);
            EXPECT_TRUE(hx::dialog::current().at(GEN_PKTPAD_ITEM_PLACEMENT_PROJECTION).entry_sensitive.at(1));
        })
        .press("Cancel");
    EXPECT_EQ(create(GEN_PKTPAD_PAD), 2);
}

TEST_F(GenPktpadTest, SpineMethodsAreOfferedOnlyWhenEditingAFeatureAlignedByOne) {
    // Having a stored feature is not enough: an edit with method 2 still offers 4 entries, and
    // only method 4 brings the two spine methods, making 6.
    const struct {
        int stored_method;  // -1: a new feature
        std::size_t entries;
    } cases[] = {{-1, 4}, {2, 4}, {4, 6}};
    for (const auto& c : cases) {
        hx::user()
            .inspect([&] { EXPECT_EQ(hx::dialog::current().at(GEN_PKTPAD_ITEM_ALIGNMENT_METHOD).entries.size(), c.entries); })
            .press("Cancel");
        // A new feature has no stored data, so this row runs the create dialog and skips the edit
        // below.
        if (c.stored_method < 0) {
            EXPECT_EQ(create(GEN_PKTPAD_POCKET), 2);
            continue;
        }
        hx::gen_pktpad::Stored stored;
        stored.alignment_method = c.stored_method;
        EXPECT_EQ(edit(pocket(stored)), 2);
    }
}

TEST_F(GenPktpadTest, AlignEndsDeletesEveryAlignmentPoint) {
    const tag_t c1 = line(0, 0, 1, 0), c2 = line(0, 1, 1, 1);
    hx::gen_pktpad::Stored stored;
    stored.placement_outline = {c1};
    stored.floor_outline = {c2};
    stored.alignment_method = 1;
    // Entry i of the placement lists pairs with entry i of the floor lists: 0.25 on c1 goes with
    // 0.5 on c2, and 0.75 with 1.0.
    stored.alignment_placement_curves = {c1, c1};
    stored.alignment_floor_curves = {c2, c2};
    stored.alignment_placement_parameters = {0.25, 0.75};
    stored.alignment_floor_parameters = {0.5, 1.0};
    const tag_t f = pocket(stored);
    std::vector<tag_t> points;
    hx::user()
        .inspect([&] {
            GEN_PKTPAD_ui_data_t& ui = running();
            // The feature stores only curves and parameters. The dialog makes point entities from
            // them when it opens, two for each outline.
            ASSERT_EQ(ui.n_placement_points, 2);
            ASSERT_EQ(ui.n_floor_points, 2);
            // The tags are saved now because the counts drop to 0 below, and the entities have to
            // be looked up after that.
            points = {ui.placement_points[0], ui.placement_points[1], ui.floor_points[0], ui.floor_points[1]};
            EXPECT_DOUBLE_EQ(hx::entity::find(ui.placement_points[1])->point.x, 0.75);  // at 0.75 of c1
        })
        .choose(GEN_PKTPAD_ITEM_ALIGNMENT_METHOD, {"Align Ends"})
        .inspect([&] {
            EXPECT_EQ(running().n_placement_points, 0);
            EXPECT_EQ(running().n_floor_points, 0);
            for (tag_t p : points) EXPECT_EQ(hx::entity::find(p), nullptr);
        })
        .press("Cancel");
    EXPECT_EQ(edit(f), 2);
}

TEST_F(GenPktpadTest, ADatumQueryThatThrowsAnswersFalse) {
    const tag_t datum = axis();
    hx::program("DAXIS_is_datum_csys_axis").returns(1);
    EXPECT_TRUE(GEN_PKTPAD_is_csys_axis(datum));
    EXPECT_EQ(GEN_PKTPAD_axis_feature_eid(datum), datum);
    hx::program("DAXIS_is_datum_csys_axis").throws(1610002);
    // The host's error is caught inside the query and taken as a no, so callers need no handling
    // of their own.
    EXPECT_FALSE(GEN_PKTPAD_is_csys_axis(datum));
}

TEST_F(GenPktpadTest, FacePicksKeepTheirReferencesAndDatumPlanesAddNone) {
    hx::user()
        .select({face(0), face(1)})
        .inspect([&] {
            const GEN_PKTPAD_data_s* r = running().record;
            ASSERT_EQ(r->n_placement_faces, 2);
            // The record holds face references and not the tags of the picked faces, so the
            // expected value is converted the same way.
            EXPECT_EQ(r->placement_faces[0], FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(face(0))));
        })
        .deselect({face(0)})
        .inspect([&] {
            const GEN_PKTPAD_data_s* r = running().record;
            ASSERT_EQ(r->n_placement_faces, 1);
            // The remaining reference moves to index 0 and must be that of face 1; checking the
            // count alone would miss the wrong one being dropped.
            EXPECT_EQ(r->placement_faces[0], FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(face(1))));
        })
        .press("Cancel");
    EXPECT_EQ(create(GEN_PKTPAD_POCKET), 2);
    // Index 0 is the pocket's record, which outlives the dialog. Its pointer has to be null after
    // the exit, or the next pocket dialog could pick up an array that is no longer its own.
    EXPECT_EQ(GEN_PKTPAD_module().records[0].placement_faces, nullptr);
}

}  // namespace
