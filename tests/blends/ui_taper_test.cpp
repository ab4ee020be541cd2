// Taper: the command and its state, the dialog's steps and items, the draw
// direction, the variable-angle rows, apply and the face preview.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "blends/ui_taper.h"
#include "blends/ui_taper_internal.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_hilt.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/topology_refs.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_direction_class.h"
#include "hxgeom/smart_definition.h"
#include "hxmessages/messages.h"
#include "hxmodelcore/taper.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;

// Members are built in declaration order and depend on it: the part comes first, the body needs
// the part, and the block, faces and edges need the body. Each test queues its user actions on
// hx::user() before create() or edit() starts the command. The run then plays them in order, with
// the inspect callbacks called while the dialog is up, so a script has to end with the press that
// closes the dialog.
class TaperTest : public HostTest {
public:
    FixturePart part{"block"};
    tag_t body = hx::topology::create_block(part.tag());
    tag_t block = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {body});
    std::vector<tag_t> faces = hx::entity::find(body)->faces;
    std::vector<tag_t> edges = hx::entity::find(body)->edges;
    Norvik::UICOMP_taper component;

    // Leaves component.feature as constructed, which is what makes the run a create. No test here
    // calls create() after edit() on the same component.
    int create() { return UI_TAPER_command(&component); }
    int edit(tag_t feature) {
        component.feature = FREC_ask_frec_of_tag(feature);
        return UI_TAPER_command(&component);
    }
    // The command's live state, read inside inspect callbacks while a run is on. Whatever a test
    // needs after the run it copies out first, as the marker and step lists below do.
    UI_TAPER_data_t& state() { return UI_TAPER__data(); }
    // The expression goes into the work part, while the direction and point helpers name
    // part.tag() themselves. The return code is not looked at; exp starts as NULL_TAG.
    static tag_t expression(const char* text) {
        tag_t exp = NULL_TAG;
        EXP_create_system_exp(CONTEXT_ask_work_part(), text, &exp);
        return exp;
    }
    // The fixture's own block counts as a feature, so 1 means no taper is left and 2 means one is.
    // The list is allocated by the call and has to be given back with SM_free.
    int feature_count() {
        int count = 0;
        Norvik::FEATURE_RECORD** frecs = nullptr;
        FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
        SM_free(frecs);
        return count;
    }
    // A faces taper run up to Apply with "Confirm Upon Apply" on.
    void pick_faces_taper_inputs() {
        // The kept settings are read by the run that follows, so they have to be in place before
        // create() is called. Confirm Upon Apply makes Apply lead to the confirmation choices, so
        // a test using this helper queues Apply and then an answer such as "Accept Result" or
        // "Reject Result".
        UI_TAPER__kept().type = UI_TAPER_FACES;
        UI_TAPER__kept().first_use = false;
        UI_TAPER__kept().confirm_upon_apply = 1;
        std::snprintf(UI_TAPER__kept().distance_tolerance, UI_TAPER_TOLERANCE_SIZE, "0.01");
        std::snprintf(UI_TAPER__kept().angle_tolerance, UI_TAPER_TOLERANCE_SIZE, "0.5");
        hx::user().select({faces[0]});
        // No vector is scripted for this step: entering it already gives the taper a direction
        // along +Z, which is why one reversal later reads as -1. The three typed numbers answer
        // the point step after it.
        hx::user().choose("Selection Steps", {"Draw Direction"});
        hx::user().choose("Selection Steps", {"Reference Point"});
        hx::user().type({"0", "0", "5"});
    }
    tag_t direction() {
        const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
        return DIRR_create_doubles(part.tag(), SO_update_never, origin, z);
    }
    // An edges taper of the block's first edge with a smart point: split-line.
    tag_t split_line_taper() {
        const tag_t feature = part.feature(Norvik::DD_taper_edges_body_parmsClassId, "Taper", {body});
        Norvik::DD_taper_edges_body_parms* p = hx::taper::edges_parms(feature);
        p->angle = expression("7");
        // The direction and point are separate smart objects. The point decides how an edit opens:
        // with it the dialog comes up as split-line, and without it the same parameters offer the
        // Variable Angle Point step.
        p->smart_dir = direction();
        p->smart_point = hx::entity::create_point(part.tag(), {0, 0, 0});
        // The count is set by hand and has to match the entries filled in below. An entry holds a
        // reference to the edge, not the edge's tag.
        p->n_edge_def = 1;
        p->edge_def[0].edge = EREF_find_eref_of_edge(edges[0]);
        return feature;
    }
    // A faces taper of the block's first face, with its direction.
    tag_t faces_taper() {
        const tag_t feature = part.feature(Norvik::TAPER_PARMSClassId, "Taper", {body});
        Norvik::TAPER_PARMS* p = hx::taper::faces_parms(feature);
        p->angle = expression("5");
        p->n_face_refs = 1;
        // The face reference is looked up by the face's keldon tag, so the entity tag is converted
        // first. The edge reference in split_line_taper takes the edge tag as it is.
        p->face_refs[0] = FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(faces[0]));
        p->smart_dir = direction();
        p->smart_point = hx::entity::create_point(part.tag(), {0, 0, 5});
        p->dist_tol = 0.01;
        return feature;
    }
};

// Reads the dialog that is up at the moment of the call, so it belongs inside an inspect callback.
std::vector<bool> step_entries_sensitive() { return hx::dialog::current().item("Selection Steps").entry_sensitive; }

TEST_F(TaperTest, AFacesTaperIsMadeFromFacesADirectionAndAPoint) {
    hx::user().select({faces[0], faces[1]});
    hx::user().choose("Selection Steps", {"Draw Direction"});
    hx::user().choose("Selection Steps", {"Reference Point"});
    hx::user().type({"0", "0", "5"});
    // OK becomes sensitive only once faces, direction and point are all in. The type test below
    // sees it greyed with nothing picked.
    hx::user().inspect([&] { EXPECT_TRUE(hx::dialog::current().ok_sensitive); });
    hx::user().press("OK");
    EXPECT_EQ(create(), 0);
    const hx::taper::Created& made = hx::taper::last_created();
    EXPECT_EQ(made.service, "facs1");
    EXPECT_THAT(made.objects, ElementsAre(faces[0], faces[1]));
    EXPECT_NE(made.direction, NULL_TAG);
    EXPECT_NE(made.point, NULL_TAG);
    // The script never touches the angle, so "10" is the value the dialog starts with.
    EXPECT_EQ(made.angle, "10");
    EXPECT_TRUE(journal().contains("mark.set", "Taper"));
    EXPECT_EQ(journal().count("taper.created"), 1u);
    EXPECT_FALSE(journal().contains("mark.undone", "Taper"));
}

TEST_F(TaperTest, TheStartStepAndItsEntriesFollowTheType) {
    struct Case {
        int type;
        const char* step;
        std::vector<bool> entries;  // "Faces to Taper", "Reference Edges", "Draw Direction", the point step
    };
    // The faces and tangent types start at step 0, the two edge types at step 1, and the entry for
    // the other kind of object is greyed. The point entry is greyed for from-edges because nothing
    // is picked yet; the variable-angle tests choose that step after selecting an edge.
    for (const Case& c : {Case{UI_TAPER_FACES, "0", {true, false, true, true}},
                          Case{UI_TAPER_FROM_EDGES, "1", {false, true, true, false}},
                          Case{UI_TAPER_TANGENT, "0", {true, false, true, false}},
                          Case{UI_TAPER_SPLIT_LINE, "1", {false, true, true, true}}}) {
        SCOPED_TRACE(c.type);
        UI_TAPER__kept().type = c.type;
        hx::user().inspect([&] {
            auto view = hx::dialog::current();
            EXPECT_EQ(view.title, "Taper");
            EXPECT_EQ(view.dialog_number, 5461);
            EXPECT_EQ(view.items.size(), 25u);
            EXPECT_EQ(view.item("Selection Steps").value, c.step);
            EXPECT_EQ(step_entries_sensitive(), c.entries);
            EXPECT_FALSE(view.ok_sensitive);
        });
        hx::user().press("Cancel");
        // A create answers 0 after Cancel just as it does after OK, so the return value can't show
        // whether a taper was made. Tests that need to know look in the journal or count features.
        // An edit does answer with the dialog's response.
        EXPECT_EQ(create(), 0);
    }
}

TEST_F(TaperTest, TrueDraftInThePointStepReturnsToTheEdgesAndHidesThePointItems) {
    UI_TAPER__kept().type = UI_TAPER_FROM_EDGES;
    hx::user().select({edges[0]});
    hx::user().choose("Selection Steps", {"Variable Angle Point"});
    // Items 5 to 9 are first seen visible in the point step, so the same check after True Draft
    // proves they were hidden by the choice and not hidden from the start.
    hx::user().inspect([] {
        auto view = hx::dialog::current();
        for (int item = 5; item <= 9; ++item) EXPECT_TRUE(view.at(item).visible) << item;
    });
    hx::user().choose(UI_TAPER_ITEM_METHOD, {"True Draft"});
    hx::user().inspect([] {
        auto view = hx::dialog::current();
        EXPECT_EQ(view.item("Selection Steps").value, "1");
        for (int item = 5; item <= 9; ++item) EXPECT_FALSE(view.at(item).visible) << item;
    });
    hx::user().press("Cancel");
    create();
    EXPECT_TRUE(journal().contains("mark.undone"));
}

TEST_F(TaperTest, AnEditGreysTheTypeAndConfirmAndHasNoApply) {
    const tag_t feature = faces_taper();
    hx::user().inspect([] {
        auto view = hx::dialog::current();
        EXPECT_EQ(view.title, "Edit Taper");
        EXPECT_EQ(view.dialog_number, 5462);
        EXPECT_EQ(view.items.size(), 24u);
        EXPECT_FALSE(view.has_apply);
        EXPECT_FALSE(view.item("Type").sensitive);
        EXPECT_FALSE(view.item("Confirm Upon Apply").sensitive);
        EXPECT_EQ(view.item("Angle").value, "5");
    });
    hx::user().press("Cancel");
    EXPECT_EQ(edit(feature), MT_CANCEL_RESPONSE);
}

TEST_F(TaperTest, AnEdgesTaperWithASmartPointOpensAsSplitLine) {
    const tag_t feature = split_line_taper();
    const Norvik::DD_taper_edges_body_parms* p = hx::taper::edges_parms(feature);
    hx::user().inspect([&] {
        auto view = hx::dialog::current();
        EXPECT_EQ(view.item("Type").value, "3");
        EXPECT_EQ(view.item("Selection Steps").entries.at(3), "Reference Point");
        // The state holds the feature's own point tag, not a copy, and item 22 lists the real edge
        // behind the stored edge reference.
        EXPECT_EQ(state().reference_point, p->smart_point);
        EXPECT_THAT(view.at(22).objects, ElementsAre(edges[0]));
    });
    hx::user().press("Cancel");
    edit(feature);
}

TEST_F(TaperTest, AnUnchangedEditCallsNoEditService) {
    const tag_t feature = faces_taper();
    hx::user().press("OK");
    // OK is still answered as OK; it is the comparison with the feature that finds nothing to do.
    // Even the service that prepares the edit data must stay uncalled.
    EXPECT_EQ(edit(feature), MT_OK_RESPONSE);
    for (const char* service : {"TAPER_edit_face_parms", "TAPER_edit_edge_parms", "TAPER_edit_tangent_parms",
                                "TAPER_init_edit_data"})
        EXPECT_FALSE(journal().contains(service)) << service;
}

TEST_F(TaperTest, AChangedAngleEditsTheTaper) {
    const tag_t feature = faces_taper();
    // The feature was built with angle 5, so 12 is a real change and the face edit service has to
    // be reached. The edited taper must also be logged for update.
    hx::user().set("Angle", "12");
    hx::user().press("OK");
    EXPECT_EQ(edit(feature), MT_OK_RESPONSE);
    EXPECT_EQ(hx::taper::last_edited().service, "face");
    EXPECT_EQ(hx::taper::last_edited().angle, "12");
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update"));
}

TEST_F(TaperTest, ADraftFollowedByAReblendIsNotEdited) {
    const tag_t feature = faces_taper();
    hx::taper::set_reblended(feature, true);
    // Queued for the "Draft" message. The function is called directly and returns 0 even though it
    // refuses; the refusal comes out through response as -3, and no edit command is started.
    hx::user().answer(1);
    int response = 0;
    EXPECT_EQ(UI_TAPER__edit_draft_feature(FREC_ask_frec_of_tag(feature), &response), 0);
    EXPECT_EQ(response, -3);
    EXPECT_TRUE(journal().contains("message", "Draft"));
    EXPECT_FALSE(journal().contains("command.edit"));
}

TEST_F(TaperTest, BadTolerancesKeepTheDialogAndMakeNothing) {
    struct Case {
        const char* item;
        const char* text;
        const char* status;
    };
    // "abc" is not a number at all, while "-1" is one but lies under the minimum, so the two texts
    // reach different messages. Both tolerances are covered for the second kind.
    for (const Case& c : {Case{"Distance Tolerance", "abc", "Invalid distance tolerance"},
                          Case{"Distance Tolerance", "-1", "Distance tolerance too small"},
                          Case{"Angle Tolerance", "-1", "Anlge tolerance too small"}}) {
        SCOPED_TRACE(c.text);
        // Without this, a status line or an undone mark from the previous pass would satisfy the
        // checks of this one.
        journal().clear();
        UI_TAPER__kept().type = UI_TAPER_FACES;
        hx::user().select({faces[0]});
        hx::user().choose("Selection Steps", {"Draw Direction"});
        hx::user().choose("Selection Steps", {"Reference Point"});
        hx::user().type({"0", "0", "5"});
        hx::user().set(c.item, c.text);
        hx::user().press("OK");
        // This callback runs after OK, so it can only see the Taper dialog if the refused OK left
        // it open. The Cancel that follows is then needed to end the run.
        hx::user().inspect([&] {
            EXPECT_EQ(hx::dialog::current().title, "Taper");
            EXPECT_TRUE(journal().contains_fields("status", {c.status}));
        });
        hx::user().press("Cancel");
        create();
        EXPECT_FALSE(journal().contains("taper.created"));
        EXPECT_TRUE(journal().contains("mark.undone"));
        // Texts that no longer pass are replaced at the next run.
        UI_TAPER__kept().distance_tolerance[0] = '\0';
    }
}

TEST_F(TaperTest, RemovedRowsKeepTheirNumbersAndTheNextPointTakesANewOne) {
    UI_TAPER__kept().type = UI_TAPER_FROM_EDGES;
    hx::user().select({edges[0]});
    hx::user().choose("Selection Steps", {"Variable Angle Point"});
    hx::user().inspect([&] {
        // Four points become pt0 to pt3, placed at 0, 0.25, 0.5 and 0.75 along the edge.
        for (double x : {0.0, 1.0, 2.0, 3.0}) {
            const double at[3] = {x, 0, 0};
            UI_TAPER__add_point(&state(), edges[0], at, x / 4, -1.0, state().dialog);
        }
    });
    hx::user().choose(UI_TAPER_ITEM_POINT_LIST, {"pt1  angle = 10", "pt3  angle = 10"});
    hx::user().press("Remove Point");
    hx::user().inspect([&] {
        EXPECT_THAT(hx::dialog::current().at(UI_TAPER_ITEM_POINT_LIST).entries,
                    ElementsAre("pt0  angle = 10", "pt2  angle = 10"));
        const double at[3] = {9, 0, 0};
        // Two rows are left at this point, and the numbers 1 and 3 are free again, yet the new row
        // is pt4. Names come from a running number, not from the row count or the first gap, so a
        // name never comes to mean another point during the run.
        UI_TAPER__add_point(&state(), edges[0], at, 0.9, -1.0, state().dialog);
        EXPECT_THAT(hx::dialog::current().at(UI_TAPER_ITEM_POINT_LIST).entries,
                    ElementsAre("pt0  angle = 10", "pt2  angle = 10", "pt4  angle = 10"));
    });
    hx::user().choose(UI_TAPER_ITEM_POINT_LIST, {"pt2  angle = 10"});
    hx::user().set("Variable Angle", "abc");
    hx::user().inspect([&] {
        EXPECT_EQ(hx::messages::status_text(), "Invalid point angle value");
        // The rows close up after a removal, so pt2 now sits at index 1: a row's index and its
        // number are different things. The refused text must leave the row's earlier angle in
        // place.
        EXPECT_STREQ(state().points[1].radius, "10");
    });
    hx::user().press("Cancel");
    create();
    EXPECT_FALSE(journal().contains("taper.created"));
}

TEST_F(TaperTest, FreeingTheStateDeletesEveryRowsPointPastARowWithout) {
    // An edit sets no mark that would take the points back.
    const tag_t feature = part.feature(Norvik::DD_taper_edges_body_parmsClassId, "Taper", {body});
    // No smart point is set, so the edit opens as a from-edges taper and the Variable Angle Point
    // step can be chosen.
    Norvik::DD_taper_edges_body_parms* p = hx::taper::edges_parms(feature);
    p->angle = expression("7");
    p->smart_dir = direction();
    p->n_edge_def = 1;
    p->edge_def[0].edge = EREF_find_eref_of_edge(edges[0]);
    std::vector<tag_t> markers;
    hx::user().choose("Selection Steps", {"Variable Angle Point"});
    hx::user().inspect([&] {
        for (double x : {0.0, 1.0, 2.0}) {
            const double at[3] = {x, 0, 0};
            UI_TAPER__add_point(&state(), edges[0], at, x / 4, -1.0, state().dialog);
        }
        // The tags are copied because the state has been freed by the time they are checked.
        for (int i = 0; i < state().n_points; ++i) markers.push_back(state().points[i].marker);
        // The first row loses its point before the state is freed.
        UI_TAPER__delete_temp_object(markers[0]);
        // Leaves a gap at the front of the rows. Freeing has to step over the empty row and go on;
        // a loop that stopped at the first NULL_TAG would leave the points of rows 1 and 2 in the
        // part.
        state().points[0].marker = NULL_TAG;
    });
    hx::user().press("Cancel");
    edit(feature);
    // Guards the loop below, which would pass without checking anything if the callback had not
    // run or had added no rows.
    ASSERT_EQ(markers.size(), 3u);
    for (tag_t marker : markers) EXPECT_FALSE(RM_is_entity(marker)) << marker;
}

TEST_F(TaperTest, ReversingADirectionOfThisRunTwiceGivesItBack) {
    hx::user().choose("Selection Steps", {"Draw Direction"});
    hx::user().inspect([&] {
        // The same tag is asked before and after, so the test shows that a direction made in this
        // run is negated in place. No reversed copy stands in for it, unlike the plane, line and
        // two-point directions in the next test.
        const tag_t shown = state().draw_direction;
        double before[3], after[3];
        DIRR_ask_direction(shown, before);
        UI_TAPER__reverse_direction(&state());
        DIRR_ask_direction(shown, after);
        EXPECT_DOUBLE_EQ(after[2], -before[2]);
        UI_TAPER__reverse_direction(&state());
        DIRR_ask_direction(shown, after);
        EXPECT_DOUBLE_EQ(after[2], before[2]);
        EXPECT_FALSE(UI_TAPER__kept().direction_shown_reversed);
    });
    hx::user().press("Cancel");
    create();
}

// Reversing the edited taper's own direction: plane- and line-based and
// two-point directions are reversed in their parameters (taking effect at
// apply) and a reversed copy shows them until then; any other smart
// direction is flipped; a plain one is negated in place. A second reversal
// gives the parameters back and shows the direction itself.
TEST_F(TaperTest, AnEditReversesItsOwnDirectionByItsParameters) {
    const auto smart = [&](hx::smart::Kind kind, std::vector<tag_t> parents) {
        hx::smart::Definition definition;
        definition.kind = kind;
        definition.parents = std::move(parents);
        int error = 0;
        return hx::smart::create(part.tag(), SO_update_within_modeling, definition, &error);
    };
    const auto datum = [&](int type) { return hx::entity::create_datum(part.tag(), type, {0, 0, 0}, {0, 0, 1}); };
    const auto point = [&](double z) { return hx::entity::create_point(part.tag(), {0, 0, z}); };
    struct Case {
        const char* what;
        std::function<tag_t()> make;
        bool by_copy;  // reversed in its parameters, shown by a copy
    };
    const Case cases[] = {
        {"the feature's plane-based direction", [&] { return smart(hx::smart::Kind::direction_base_plane, {datum(ENTITY_TYPE_DATUM_PLANE)}); }, true},
        {"the feature's line-based direction", [&] { return smart(hx::smart::Kind::direction_datum_axis, {datum(ENTITY_TYPE_DATUM_AXIS)}); }, true},
        {"the feature's two-point direction", [&] { return smart(hx::smart::direction_two_points, {point(0), point(1)}); }, true},
        {"the feature's direction of its own vector", [&] { return direction(); }, false},
        {"a plain direction", [&] { const tag_t d = direction(); SO_delete_parms(d); return d; }, false},
    };
    // What the parameters say: the flip, or whether the end points are swapped.
    const auto reversed_in_parms = [](tag_t direction) {
        // Asks for the flip first and falls back to the end points when the parameters have none.
        // For the two-point case the z = 0 point is made before the z = 1 point and has the lower
        // tag, so start > end holds only after a swap. A direction with neither kind of parameter
        // counts as not reversed.
        const tag_t parms = SO_ask_parms(direction);
        logical flip = false;
        if (DIRR_parms_ask_flip(parms, &flip) == 0) return flip != 0;
        tag_t start = NULL_TAG, end = NULL_TAG;
        if (DIRR_parms_ask_end_points(parms, &start, &end) == 0) return start > end;  // made start first
        return false;
    };
    for (const Case& c : cases) {
        const tag_t feature = faces_taper();
        const tag_t own = c.make();
        // Puts the case's direction in place of the one faces_taper() made. It has to happen
        // before the edit opens, since the reversal treats the taper's own direction differently
        // from one made in the run.
        hx::taper::faces_parms(feature)->smart_dir = own;
        hx::user().choose("Selection Steps", {"Draw Direction"});
        hx::user().inspect([&] {
            ASSERT_EQ(state().draw_direction, own) << c.what;
            double before[3], after[3], shown[3];
            DIRR_ask_direction(own, before);
            UI_TAPER__reverse_direction(&state());
            DIRR_ask_direction(own, after);
            // A reference, so the check after the second reversal reads the current flag, not the
            // one seen here.
            const UI_TAPER_kept_s& k = UI_TAPER__kept();
            EXPECT_EQ(k.direction_shown_reversed, c.by_copy) << c.what;
            EXPECT_EQ(reversed_in_parms(own), c.by_copy) << c.what;
            if (c.by_copy) {
                ASSERT_NE(k.reversed_direction, NULL_TAG) << c.what;
                DIRR_ask_direction(k.reversed_direction, shown);
                EXPECT_DOUBLE_EQ(after[2], before[2]) << c.what << ": until apply the direction keeps its value";
                EXPECT_DOUBLE_EQ(shown[2], -before[2]) << c.what;
            } else {
                EXPECT_EQ(k.reversed_direction, NULL_TAG) << c.what;
                // For the plain vector the z component goes from 1 to -1 at once and back to 1
                // with the second reversal, with no copy made on the way.
                EXPECT_DOUBLE_EQ(after[2], -before[2]) << c.what;
            }
            UI_TAPER__reverse_direction(&state());
            DIRR_ask_direction(own, after);
            EXPECT_FALSE(k.direction_shown_reversed) << c.what;
            EXPECT_FALSE(reversed_in_parms(own)) << c.what;
            EXPECT_DOUBLE_EQ(after[2], before[2]) << c.what;
            // The journal is not cleared between cases, so the entry is matched by this case's own
            // tag. The comma ends the number, which keeps tag 12 from matching an entry for 123.
            EXPECT_TRUE(journal().contains("SO_temp_display", std::to_string(own) + ",")) << c.what;
        });
        hx::user().press("Cancel");
        edit(feature);
    }
}

// The pick filter of an edit refuses a curve that is not one of the
// taper's edges, and an empty pick; a deselection (gesture 3) and gesture
// 24 always pass.
TEST_F(TaperTest, TheEditFilterLetsDeselectionsThrough) {
    const tag_t feature = faces_taper();
    const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    struct Case {
        int gesture;
        tag_t object;
        int accepted;
    };
    const Case cases[] = {{1, curve, 0}, {3, curve, 1}, {24, curve, 1}, {1, NULL_TAG, 0}, {3, NULL_TAG, 1}};
    hx::user().inspect([&] {
        for (const Case& c : cases) {
            // Set anew for each call, just before the filter asks for it. The same curve is
            // refused on gesture 1 and let through on 3 and 24, and NULL_TAG passes on 3, so the
            // gesture has to be looked at before the object.
            hx::program_next("SEL_ask_gesture").returns(c.gesture);
            EXPECT_EQ(UI_TAPER__selection_filter(c.object, &state().selection, &state()), c.accepted)
                << "gesture " << c.gesture << ", object " << c.object;
        }
    });
    hx::user().press("Cancel");
    edit(feature);
}

// In an edit, releasing the snapshot curve that shows a selected reference
// edge takes the edge out with it; picking the curve again brings the edge
// back.
TEST_F(TaperTest, AnEditTakesAnEdgeOutAndBackWithItsSnapshotCurve) {
    const tag_t feature = split_line_taper();
    int error = 0;
    const tag_t curve = CMP_ask_curve_snapshot(edges[0], FREC_ask_frec_of_tag(feature), 0, 0, &error);
    ASSERT_NE(curve, NULL_TAG);
    const auto held = [] { return hx::dialog::current().at(22).objects; };
    hx::user().inspect([&] {
        // The taper refers to the curve as well, and it is selected beside its edge.
        SEL_selected_object_s record{};
        SEL_initialize_selected_object(&record, curve, 0, 0);
        // The curve goes into both lists: feature_edges, which says what the taper refers to, and
        // selection, which is what the dialog shows as picked.
        SEL_add_to_list(&state().feature_edges, &record);
        SEL_add_to_list(&state().selection, curve);
        EXPECT_THAT(held(), testing::UnorderedElementsAre(edges[0], curve));
    });
    hx::user().deselect({curve});
    hx::user().inspect([&] {
        EXPECT_THAT(held(), testing::IsEmpty());
        // Only the curve was released, yet the edge left with it. The edge is remembered in
        // removed_edges, which is how picking the curve again can restore it and empty that list.
        // The count is asserted first because the next line reads entry 0.
        ASSERT_EQ(state().removed_edges.count, 1);
        EXPECT_EQ(state().removed_edges.objects[0].object, edges[0]);
    });
    hx::user().select({curve});
    hx::user().inspect([&] {
        EXPECT_THAT(held(), testing::UnorderedElementsAre(edges[0], curve));
        EXPECT_EQ(state().removed_edges.count, 0);
    });
    hx::user().press("Cancel");
    edit(feature);
}

// MB2 while the dialog is not ready moves on to the next step instead of
// accepting: with nothing picked a faces taper goes round its steps.
TEST_F(TaperTest, MiddleButtonWhenNotReadyGoesRoundTheSteps) {
    UI_TAPER__kept().type = UI_TAPER_FACES;
    UI_TAPER__kept().first_use = false;
    std::vector<int> steps;
    const auto note = [&] { steps.push_back(state().step); };
    hx::user().inspect(note).enter().inspect(note).enter().inspect(note).enter().inspect(note).press("Cancel");
    create();
    // Step 1, the reference edges, is greyed for a faces taper, so Enter goes from 0 to 2, then to
    // 3, and from the last step round to 0.
    EXPECT_THAT(steps, ElementsAre(0, 2, 3, 0));
    EXPECT_EQ(journal().count("taper.created"), 0u);
}

// The point constructor starts at the reference point: Enter takes it.
TEST_F(TaperTest, ThePointConstructorOffersTheReferencePointFirst) {
    hx::user().select({faces[0]});
    hx::user().choose("Selection Steps", {"Draw Direction"});
    hx::user().choose("Selection Steps", {"Reference Point"});
    hx::user().type({"1", "2", "5"});
    hx::user().inspect([&] {
        ASSERT_NE(state().reference_point, NULL_TAG);
        // Queued inside the callback because the constructor is called on the very next line and
        // takes the next user action. The closing Cancel is likewise queued only afterwards, so
        // that the constructor can't take it.
        hx::user().enter();
        UI_TAPER__construct_point(&state());
        double at[3] = {};
        ASSERT_EQ(ES_ask_coordinates_of_point(state().reference_point, at), 0);
        EXPECT_DOUBLE_EQ(at[0], 1);
        EXPECT_DOUBLE_EQ(at[1], 2);
        EXPECT_DOUBLE_EQ(at[2], 5);
        hx::user().press("Cancel");
    });
    create();
    // Only the direct call above counts: typing the coordinates in the point step did not go
    // through the constructor.
    EXPECT_EQ(journal().count("UI_POINT_construct"), 1u);
}

TEST_F(TaperTest, APreviewNeedsEdgesAndADirectionAndItsButtonToggles) {
    UI_TAPER__kept().type = UI_TAPER_FROM_EDGES;
    hx::user().press("Preview Faces to Taper");
    hx::user().inspect([] { EXPECT_EQ(hx::messages::status_text(), "Need edges and direction to determine faces"); });
    hx::user().select({edges[0]});
    // Written straight into the state, without visiting the direction step. With one edge picked
    // this completes what the preview needs, and the button then finds one face.
    hx::user().inspect([&] { state().draw_direction = direction(); });
    hx::user().press("Preview Faces to Taper");
    hx::user().inspect([&] {
        EXPECT_EQ(hx::dialog::current().at(UI_TAPER_ITEM_PREVIEW).label, "Dehighlight Faces");
        EXPECT_EQ(state().n_preview_faces, 1);
    });
    hx::user().press("Dehighlight Faces");
    hx::user().inspect([&] {
        EXPECT_EQ(hx::dialog::current().at(UI_TAPER_ITEM_PREVIEW).label, "Preview Faces to Taper");
        EXPECT_EQ(state().n_preview_faces, 0);
    });
    hx::user().press("Cancel");
    create();
}

TEST_F(TaperTest, ConfirmationRejectUndoesTheTaperAndKeepsTheSelection) {
    pick_faces_taper_inputs();
    hx::user().press("Apply");
    hx::user().choose("Reject Result");
    hx::user().inspect([&] {
        EXPECT_EQ(state().faces.count, 1);
        // Only the fixture's block is left. The journal still counts one created taper, because it
        // records the creation and does not forget it when the mark is undone.
        EXPECT_EQ(feature_count(), 1);
    });
    hx::user().press("Cancel");
    create();
    EXPECT_EQ(journal().count("taper.created"), 1u);
    EXPECT_TRUE(journal().contains("mark.undone"));
}

TEST_F(TaperTest, ReversingInTheConfirmationAndAcceptingKeepsTheReversedDirection) {
    pick_faces_taper_inputs();
    hx::user().press("Apply");
    hx::user().choose("Reverse Draw Direction");
    hx::user().choose("Accept Result");
    hx::user().press("Cancel");
    create();
    // Reversing in the confirmation makes the taper a second time. Two were created but the part
    // ends with two features, the block and one taper, so the first was taken back.
    EXPECT_EQ(journal().count("taper.created"), 2u);
    double vector[3] = {0, 0, 0};
    DIRR_ask_direction(hx::taper::last_created().direction, vector);
    EXPECT_DOUBLE_EQ(vector[2], -1.0);
    // The accepted taper stays; the run's Cancel takes back only what came after it.
    EXPECT_EQ(feature_count(), 2);
}

TEST_F(TaperTest, AnEditRefusesADirectionMadeAfterTheTaper) {
    const tag_t feature = faces_taper();
    const tag_t before = hx::taper::faces_parms(feature)->smart_dir;
    // Makes the time stamp check answer 0, which the edit treats as a direction newer than the
    // taper. The vector along X is then refused, and the queued answer closes the warning.
    hx::program("MODL_check_eid_time_stamp").returns(0);
    hx::user().choose("Selection Steps", {"Draw Direction"});
    hx::user().vector(1, 0, 0);
    hx::user().answer(1);
    hx::user().press("Cancel");
    edit(feature);
    EXPECT_TRUE(journal().contains("message", "Warning"));
    double vector[3] = {0, 0, 0};
    // Asks the taper's original direction, to show that the refused vector was not written into
    // it.
    DIRR_ask_direction(before, vector);
    EXPECT_DOUBLE_EQ(vector[2], 1.0);
}

TEST_F(TaperTest, TheCommandLeavesTheHelpStackAsItFoundIt) {
    const std::size_t before = hx::help::contexts().size();
    hx::user().press("Cancel");
    create();
    EXPECT_EQ(hx::help::contexts().size(), before);
    // Equal stack sizes would also result if no context had ever been pushed; this shows that one
    // was pushed and then removed.
    EXPECT_TRUE(journal().contains("HELP_push_context", "DSN_taper_feature"));
}

// A face record the host could not fill is not kept: nothing reads a
// stranger's tag, and nothing stays lit after the run.
TEST_F(TaperTest, AFaceRecordTheHostCouldNotFillIsNotLoaded) {
    const tag_t feature = faces_taper();
    // Fails the first call only. The taper has a single face, so its record is the one lost and
    // the list must stay empty rather than hold a half-filled entry.
    hx::fail_nth_call("SEL_initialize_selected_object", 1, 1);
    hx::user().inspect([&] { EXPECT_EQ(state().faces.count, 0); });
    hx::user().press("Cancel");
    EXPECT_EQ(edit(feature), MT_CANCEL_RESPONSE);
    EXPECT_FALSE(DSS_HILT_is_highlighted(faces[0]));
}

// A host fault around the edit of a changed angle: the temporary undo mark
// never stays (the fixture checks the marks and the memory), and the taper is
// edited only where the edit itself went through.
TEST_F(TaperTest, AHostFaultAroundAnEditLeavesNoMarkBehind) {
    struct Case {
        const char* function;
        hx::FailMode mode;
        bool edit_refused;  // the edit service answers an error, so the mark takes the model back
        bool edited;
    };
    // The first two faults strike before the edit service has done its work, so nothing is edited.
    // Deleting the mark fails after the edit went through, so the edit stands. Undoing to the mark
    // is tried only when the service refuses, which is why the last case needs edit_refused as
    // well.
    const Case cases[] = {
        {"TAPER_init_edit_data", hx::FailMode::return_code, false, false},
        {"UNDO_QJ_set_mark_importance", hx::FailMode::throw_exception, false, false},
        {"UNDO_QJ_delete_to_mark", hx::FailMode::return_code, false, true},
        {"UNDO_QJ_undo_to_mark", hx::FailMode::return_code, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        const tag_t feature = faces_taper();
        journal().clear();
        hx::fail_nth_call(c.function, 1, 1, c.mode);
        if (c.edit_refused) hx::program_next("TAPER_edit_face_parms").returns(674028);
        hx::user().set("Angle", "12");
        hx::user().press("OK");
        // A failed edit keeps the dialog open, so the run needs a Cancel to end. After a
        // successful edit OK has already closed it, and a further press would have no dialog to go
        // to.
        if (!c.edited) hx::user().press("Cancel");
        EXPECT_EQ(edit(feature), c.edited ? MT_OK_RESPONSE : MT_CANCEL_RESPONSE);
        EXPECT_EQ(journal().contains("taper.edited"), c.edited);
        const std::vector<hx::undo::MarkInfo> marks = hx::undo::marks();
        EXPECT_EQ(std::count_if(marks.begin(), marks.end(), [](const auto& m) { return m.visibility == UNDO_QJ_invisible; }), 0);
    }
}

}  // namespace
