// The direction and plane constructors and the reference-direction menu,
// answered by the scripted user: modal, inside an item dialog and from a
// direction filter of the step engine; the objects they answer are smart
// directions, datum planes and the picked references.
#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <string>

#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxgeom/dplane.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/udf.h"
#include "hxsteps/ui_steps.h"
#include "hxuihelp/ui_dirr.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::HasSubstr;

// Plays a user's typed vectors, planes, picks and buttons into the direction, plane and reference
// dialogs and checks the response, the objects made and the values written back. A test queues its
// input on hx::user() first and then calls the dialog, which takes the input from there; a dialog
// opened inside another draws on the same queue. The later tests reach the direction constructor
// through an item dialog's button and through a step's filter menu. The journal shows what was
// made or refused along the way.
class DirectionConstructorTest : public HostTest {
protected:
    // Members are initialised in the order declared: the part must come first because the datums
    // and the sheet are built in it, and body must come before face, which is looked up from it.
    FixturePart part{"directions"};
    // Length 2 on purpose: the direction made from this axis is expected as 0 0 1, so it must come
    // out with unit length.
    tag_t axis = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_AXIS, {1, 1, 1}, {0, 0, 2});
    tag_t dplane = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 5}, {0, 1, 0});
    tag_t body = part.sheet(1);
    tag_t face = hx::entity::find(body)->faces[0];

    // Reads the vector back through the direction's tag, so the tests compare what the object
    // holds and not what was typed. A failed read is reported but does not stop the test.
    static std::array<double, 3> vector_of(tag_t direction) {
        double v[3] = {0, 0, 0};
        EXPECT_EQ(DIRR_ask_direction(direction, v), 0);
        return {v[0], v[1], v[2]};
    }
};

// A selection filter: 0 turns the object down, 1 lets it through. A tag that finds no entity is
// let through as well.
int refuses_faces(tag_t object, void*) {
    const hx::entity::Entity* e = hx::entity::find(object);
    return e && e->subtype == ENTITY_SUBTYPE_FACE && e->type == ENTITY_TYPE_SOLID ? 0 : 1;
}

TEST_F(DirectionConstructorTest, EachInputAnswersASmartDirectionOrNone) {
    using Kind = hx::smart::Kind;
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> script;
        bool with_default;
        int response;
        bool made;
        Kind kind;
        std::array<double, 3> vector;
    };
    const double normal[3] = {0, 0, -3}, at[3] = {1, 2, 3};
    // Vectors come back with unit length: typed 0 2 0 gives 0 1 0, and the plane normal 0 0 -3
    // gives 0 0 -1. A picked datum yields a kind of direction tied to that datum, while a planar
    // face yields the plain kind. Of the bare answers, 1 is Back, 2 is Cancel and 3 is OK.
    const Case cases[] = {
        {"typed vector", [](auto& u) { u.vector(0, 2, 0); }, false, UI_DIRR_OK, true, Kind::direction, {0, 1, 0}},
        {"plane gives its normal", [&](auto& u) { u.plane(normal, at); }, false, UI_DIRR_OK, true, Kind::direction, {0, 0, -1}},
        {"datum axis: a direction that follows it", [&](auto& u) { u.select({axis}); }, false, UI_DIRR_OK, true,
         Kind::direction_datum_axis, {0, 0, 1}},
        {"datum plane: its normal", [&](auto& u) { u.select({dplane}); }, false, UI_DIRR_OK, true,
         Kind::direction_base_plane, {0, 1, 0}},
        {"planar face: its normal", [&](auto& u) { u.select({face}); }, false, UI_DIRR_OK, true, Kind::direction, {0, 0, 1}},
        {"OK takes the default", [](auto& u) { u.answer(3); }, true, UI_DIRR_OK, true, Kind::direction, {1, 0, 0}},
        {"Back", [](auto& u) { u.answer(1); }, true, UI_DIRR_BACK, false, Kind::direction, {}},
        {"Cancel", [](auto& u) { u.answer(2); }, true, UI_DIRR_CANCEL, false, Kind::direction, {}},
    };
    for (const Case& c : cases) {
        UI_DIRR_options_s options;
        ASSERT_EQ(UI_DIRR_init_options(&options), 0);
        // Makes the default 1 0 0, which the OK row expects back; Back and Cancel must make
        // nothing even though a default is there.
        if (c.with_default) options.vector[0] = 1;
        c.script(hx::user());
        int response = 0;
        const tag_t direction = UI_DIRR_construct(&options, -2, &response);
        EXPECT_EQ(response, c.response) << c.what;
        ASSERT_EQ(direction != NULL_TAG, c.made) << c.what;
        // Back and Cancel give no tag, and the lookup below dereferences what it finds, so these
        // rows must stop here.
        if (!c.made) continue;
        EXPECT_EQ(hx::smart::find(direction)->definition.kind, c.kind) << c.what;
        EXPECT_EQ(vector_of(direction), c.vector) << c.what;
    }
}

TEST_F(DirectionConstructorTest, RefusedInputWritesNothing) {
    UI_DIRR_options_s options;
    UI_DIRR_init_options(&options);
    // The options carry this filter but no default vector, which is why a bare OK has nothing to
    // accept. The body passes the filter and is turned down later, for giving no direction.
    options.filter = refuses_faces;
    struct Case {
        std::function<void(hx::ScriptedUser&)> script;
        const char* why;
    } cases[] = {
        {[](auto& u) { u.answer(3); }, "has no vector to accept"},
        {[](auto& u) { u.vector(0, 0, 0); }, "takes no zero vector"},
        {[&](auto& u) { u.select({face}); }, "refuses"},
        {[&](auto& u) { u.select({body}); }, "gives no direction"},
        {[](auto& u) { u.answer(4); }, "waits for a vector, a plane, a pick or an answer"},
    };
    for (const Case& c : cases) {
        c.script(hx::user());
        int response = 0;
        // An input the script did not expect to be refused ends the call with an exception; the
        // reason is then read from the scripted user.
        EXPECT_THROW(UI_DIRR_construct(&options, -2, &response), hx::ScriptRefused) << c.why;
        EXPECT_THAT(hx::user().take_failure(), HasSubstr(c.why));
    }
    EXPECT_TRUE(journal().named("smart.created").empty()) << "nothing was made";
    // A refusal the script expects: the dialog waits for the next input.
    hx::user().refused_pick(face).vector(1, 0, 0);
    int response = 0;
    // The refused pick does not end the dialog: it goes on to the vector queued behind it and
    // makes a direction from that.
    EXPECT_NE(UI_DIRR_construct(&options, -2, &response), NULL_TAG);
    EXPECT_TRUE(journal().contains_fields("pick.refused", {std::to_string(face)}));
}

TEST_F(DirectionConstructorTest, EditDialogReplacesOnlyOnNewInput) {
    UI_DIRR_options_s options;
    UI_DIRR_init_options(&options);
    const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0};
    // The direction to be edited, along x; the rows that do not replace it must still read 1 0 0
    // afterwards.
    const tag_t first = DIRR_create_doubles(NULL_TAG, 1, origin, x);
    struct Case {
        std::function<void(hx::ScriptedUser&)> script;
        int response;
        bool replaced;
        std::array<double, 3> vector;
    } cases[] = {
        {[](auto& u) { u.answer(2); }, UI_DIRR_CANCEL, false, {1, 0, 0}},
        {[](auto& u) { u.answer(1); }, UI_DIRR_BACK, false, {1, 0, 0}},
        {[](auto& u) { u.answer(3); }, UI_DIRR_OK, true, {1, 0, 0}},  // OK starts from the direction's own vector
        {[](auto& u) { u.vector(0, 0, 4); }, UI_DIRR_OK, true, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        // Every row edits the same first direction, whatever the row before put in its place.
        tag_t direction = first;
        // Neither 0 nor 1, so the check below proves that the dialog writes the flag on Back and
        // Cancel too.
        std::uint8_t changed = 7;
        c.script(hx::user());
        EXPECT_EQ(UI_DIRR_edit_dialog(&options, &direction, &changed), c.response);
        // OK yields a new tag even when the vector stays the same, so replacement is judged by the
        // tag and not by the vector.
        EXPECT_EQ(direction != first, c.replaced);
        EXPECT_EQ(changed, c.replaced ? 1 : 0);
        EXPECT_EQ(vector_of(direction), c.vector);
    }
}

// An item dialog with the method menu and a button that constructs.
struct VectorDialog {
    // Item 0 is the method menu, filled by UI_DIRR_add_menu; item 1 is the Construct button, set
    // up by hand in run().
    MT_item_s items[2];
    UI_DIRR_options_s options{};
    UI_DIRR_frame_s* frame = nullptr;
    tag_t direction = NULL_TAG;
    int response = 0;
    std::vector<tag_t> selected;  // what the frame's selection callback heard

    // Runs when Construct is pressed, with the VectorDialog as client. Cancel in the constructor
    // ends the outer dialog's loop as well and returns 1; otherwise 0 keeps the outer dialog open
    // until the user closes it.
    static int construct(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
        auto* d = static_cast<VectorDialog*>(client);
        d->direction = UI_DIRR_create(d->frame, -2, &d->response);
        return d->response == UI_DIRR_CANCEL ? (mtEndEventLoop(dialog, UI_DIRR_CANCEL), 1) : 0;
    }
    static void heard(void* client, tag_t direction) { static_cast<VectorDialog*>(client)->selected.push_back(direction); }

    int run() {
        UI_DIRR_init_options(&options);
        // Must be set before the menu is added with these options: the activation call below
        // passes no client of its own, and heard() casts what it gets to a VectorDialog.
        options.client_data = this;
        const int methods[] = {0, 5, 19};
        EXPECT_EQ(UI_DIRR_add_menu(0, items, nullptr, 3, methods, "", &options, &frame), 0);
        MT_initialize_item(&items[1]);
        mtVaAddItems(MT_BUTTON_ITEM, &items[1], "Construct", static_cast<const char*>(nullptr), 0);
        mtVaAddExtendedAttributes(-2, 1, &items[1], 5, MT_REASON_ACTIVATE, construct, this, 0, 0, 0);
        EXPECT_EQ(UI_DIRR_activate_selection(nullptr, frame, "Define vector", heard), 0);
        const int result = mtDialogExtended("Vector", "Vector Dialog", 2, items, nullptr);
        // Freed only after the dialog has returned, because the Construct button uses the frame
        // while the dialog runs.
        EXPECT_EQ(UI_DIRR_free(frame), 0);
        return result;
    }
};

TEST_F(DirectionConstructorTest, InAnItemDialogTheDirectionComesBackSmartAndCancelLeavesNone) {
    VectorDialog ok;
    // One queue serves both dialogs: the vector is taken by the constructor that Construct opens,
    // and the final OK by the item dialog again.
    hx::user().choose("Vector Method", {"Method 19"}).press("Construct").vector(0, 0, 1).press("OK");
    EXPECT_EQ(ok.run(), MT_OK_RESPONSE);
    EXPECT_EQ(ok.response, UI_DIRR_OK);
    ASSERT_TRUE(SO_is_so(ok.direction)) << "a smart direction";
    EXPECT_EQ(vector_of(ok.direction), (std::array<double, 3>{0, 0, 1}));
    EXPECT_EQ(ok.selected, std::vector<tag_t>{ok.direction}) << "the active selection hears of it";

    VectorDialog cancelled;
    // No press closes the item dialog here; the Cancel given to the constructor ends it through
    // the button's callback.
    hx::user().press("Construct").answer(2);
    EXPECT_EQ(cancelled.run(), MT_CANCEL_RESPONSE);
    EXPECT_EQ(cancelled.direction, NULL_TAG);
    EXPECT_TRUE(cancelled.selected.empty());
    // The single entry comes from the first dialog, so the cancelled one added none.
    EXPECT_EQ(journal().named("smart.created").size(), 1u) << "Cancel made no direction";
}

TEST_F(DirectionConstructorTest, MethodsOfTheFrame) {
    MT_item_s items[1];
    UI_DIRR_options_s options;
    UI_DIRR_init_options(&options);
    // add_menu gets no method list below, so it must fall back on these two; the first of them, 3,
    // is the method in force at the start.
    options.method_count = 2;
    options.methods[0] = 3;
    options.methods[1] = 19;
    UI_DIRR_frame_s* frame = nullptr;
    ASSERT_EQ(UI_DIRR_add_menu(0, items, nullptr, 0, nullptr, "Spine Vector", &options, &frame), 0);
    EXPECT_STREQ(items[0].label, "Spine Vector");
    EXPECT_EQ(items[0].choice_count, 2) << "the options' methods when none are given";
    EXPECT_EQ(UI_DIRR_ask_method(frame), 3);
    EXPECT_EQ(UI_DIRR_set_method(frame, 19), 0);
    EXPECT_EQ(UI_DIRR_ask_method(frame), 19);
    EXPECT_EQ(UI_DIRR_set_method(frame, 4), 1) << "a method not offered";
    // The refused method leaves the earlier choice, 19, in force.
    EXPECT_EQ(UI_DIRR_ask_method(frame), 19);
    EXPECT_EQ(UI_DIRR_activate_selection(nullptr, frame, "Define vector", nullptr), 0);
    EXPECT_TRUE(hx::dirr::selection_active(frame));
    EXPECT_EQ(UI_DIRR_deactivate_selection(frame), 0);
    EXPECT_FALSE(hx::dirr::selection_active(frame));
    EXPECT_EQ(UI_DIRR_free(frame), 0);
    // The pointer is passed on after the free on purpose: a second free answers 1 and a question
    // about the method answers -1.
    EXPECT_EQ(UI_DIRR_free(frame), 1) << "freed once";
    EXPECT_EQ(UI_DIRR_ask_method(frame), -1);
}

TEST_F(DirectionConstructorTest, PlaneConstructorMakesAPlaneAndItsFeatureOrNothing) {
    const double n[3] = {0, 0, 1}, p[3] = {0, 0, 4};
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> script;
        int answer;
        // The answers here are -2 for a plane made, -4 for Back and -3 for Cancel, unlike the
        // positive codes the user gives. In the third row the refused body does not end the
        // dialog, and the face picked next supplies the plane.
        bool made;
    } cases[] = {
        {"plane", [&](auto& u) { u.plane(n, p); }, -2, true},
        {"datum plane picked", [&](auto& u) { u.select({dplane}); }, -2, true},
        {"refused body, then a face", [&](auto& u) { u.refused_pick(body).select({face}); }, -2, true},
        {"Back", [](auto& u) { u.answer(1); }, -4, false},
        {"Cancel", [](auto& u) { u.answer(2); }, -3, false},
    };
    for (const auto& c : cases) {
        // Both outputs start as junk that is not null, so finding them null after Back or Cancel
        // proves that the call cleared them.
        tag_t plane = 5;
        FEATURE_RECORD_p_t feature = reinterpret_cast<FEATURE_RECORD_p_t>(this);
        c.script(hx::user());
        EXPECT_EQ(UI_DPLANE_CONSTR_create_plane_or_dplane(0, NULL_TAG, 1, &plane, &feature, true), c.answer) << c.what;
        EXPECT_EQ(plane != NULL_TAG, c.made) << c.what;
        EXPECT_EQ(feature != nullptr, c.made) << c.what;
        if (c.made) {
            EXPECT_EQ(RM_ask_entity_type(plane), ENTITY_TYPE_DATUM_PLANE) << c.what;
            EXPECT_EQ(FREC_ask_body_eid_p(feature), plane) << c.what << ": the feature's body is the plane";
        }
    }
}

TEST_F(DirectionConstructorTest, ReferenceMenuAnswersThePickAndItsDirection) {
    const double up[3] = {0, 0, 1};
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> script;
        int response;
        bool object;
        int error;
        // The direction is 0 0 1. The datum plane's normal 0 1 0 lies across it and is accepted;
        // the axis runs along it, so the pick still answers 5 but gives an error and no object.
        std::array<double, 3> reference;
    } cases[] = {
        {"datum plane across the direction", [&](auto& u) { u.select({dplane}); }, 5, true, 0, {0, 1, 0}},
        {"datum axis along the direction", [&](auto& u) { u.select({axis}); }, 5, false, MODL_ERR_REFERENCE_PARALLEL, {9, 9, 9}},
        {"refused body, then Back", [&](auto& u) { u.refused_pick(body).answer(1); }, 1, false, 0, {9, 9, 9}},
        {"Cancel", [](auto& u) { u.answer(2); }, 2, false, 0, {9, 9, 9}},
    };
    for (const auto& c : cases) {
        // The nines show whether the vector was written: it must stay untouched when no reference
        // is accepted. In the same way error starts at -1, so a 0 must come from the call.
        double reference[3] = {9, 9, 9};
        int response = 0, error = -1;
        c.script(hx::user());
        const tag_t picked = UI_MODL_dref_sel_menu(1, up, reference, &response, &error);
        EXPECT_EQ(response, c.response) << c.what;
        EXPECT_EQ(picked != NULL_TAG, c.object) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ((std::array<double, 3>{reference[0], reference[1], reference[2]}), c.reference) << c.what;
    }
}

// A step whose filter menu offers the direction constructor.
logical vector_step_ready(UI_STEPS_data_p, int*, int*, const char**, int*) { return true; }
// Copies the picks of step 0 into the vector that the test handed over as application data. The
// array belongs to the caller once asked for, so it is freed after the copy; with no picks the
// vector becomes empty.
int vector_step_apply(UI_STEPS_data_p d) {
    tag_t* objects = nullptr;
    int n = 0;
    UI_STEPS_ask_selected_array(d, 0, &objects, &n);
    *static_cast<std::vector<tag_t>*>(UI_STEPS_ask_appl_data(d)) = std::vector<tag_t>(objects, objects + n);
    SM_free(objects);
    return 0;
}

TEST_F(DirectionConstructorTest, StepDirectionFilterOpensTheConstructor) {
    // The apply function goes in the first slot and the ready function in the last, with the slots
    // between them left null.
    static const UI_STEPS_functions_s functions = {vector_step_apply, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, vector_step_ready};
    static const UI_STEPS_sel_step_s steps[] = {{"Vector", "Define vector", "Lines", UI_STEPS_ONE_OBJECT, nullptr}};
    // The second filter's mask is what opens the direction constructor when the script chooses it
    // from the Filter menu.
    static const UI_STEPS_sel_filter_s filters[] = {{"Lines", UI_STEPS_MASK_CURVES, nullptr, nullptr},
                                                     {"Vector Constructor", UI_STEPS_MASK_DIRECTION_DIALOG, nullptr, nullptr}};
    static const char* const labels[] = {"Lines", "Vector Constructor"};
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> script;
        std::size_t selected;
    } cases[] = {
        {"a constructed direction is the step's pick",
         [](auto& u) { u.choose("Filter", {"Vector Constructor"}).vector(1, 0, 0).press("OK"); }, 1},
        {"Cancel of the constructor picks nothing",
         [](auto& u) { u.choose("Filter", {"Vector Constructor"}).answer(2).press("OK"); }, 0},
    };
    for (const auto& c : cases) {
        // Two null tags to begin with, while the rows expect one or none, so either size proves
        // that the apply function ran.
        std::vector<tag_t> applied{NULL_TAG, NULL_TAG};
        UI_STEPS_data_p data = nullptr;
        ASSERT_EQ(UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Vector Step", 7, labels, 2, &functions, "Working", 0, &applied,
                                        &data), 0);
        ASSERT_EQ(UI_STEPS_setup_steps(data, 0, steps, 1, nullptr, "vector.zbm", filters, 2), 0);
        UI_DIRR_options_s options;
        UI_DIRR_init_options(&options);
        const int methods[] = {0, 19};
        // Set between the setup of the steps and the run, so that the constructor opened from the
        // filter works with these methods and options.
        ASSERT_EQ(UI_STEPS_opt_set_dirr_options(data, 0, 2, methods, &options), 0);
        c.script(hx::user());
        // The step dialog ends with OK in both rows: cancelling the constructor returns to the
        // step without a pick and does not cancel the step itself.
        EXPECT_EQ(UI_STEPS_run_application(data), UI_STEPS_OK) << c.what;
        ASSERT_EQ(applied.size(), c.selected) << c.what;
        // After Cancel the vector is empty and has no first element to look at.
        if (c.selected) {
            EXPECT_TRUE(SO_is_so(applied[0])) << c.what;
        }
    }
}

}  // namespace
