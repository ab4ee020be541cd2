// The selection-step engine's calls that commands make from their callbacks:
// a step's objects asked, compared, added and removed; the current filter's
// number; the run's options (default action, focus, cue, step bar, confirm);
// and what an Apply changed through the engine, put back when the engine
// rolls that Apply back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// The command: faces in step 0, one body in step 1; its Apply hands a new
// expression to a reference of its own and edits another, through the engine.
struct Command {
    tag_t part = NULL_TAG;
    // The expression whose formula each Apply sets to 99 through the engine.
    tag_t edited = NULL_TAG;
    tag_t reference = NULL_TAG;  // what the command holds between Applies
    // What apply returns to the engine: zero keeps its changes, and the non-zero code used below
    // has them rolled back.
    int apply_result = 0;
    bool apply_throws = false;
    // Counted on entry, so an Apply that fails or throws counts too.
    int applies = 0;
    // Objects in the order the select and deselect callbacks reported them, which shows both what
    // was reported and what was not.
    std::vector<tag_t> picked, released;
};

// The cast holds only because each run here passes a Command as its application data.
Command& cmd(UI_STEPS_data_p d) { return *static_cast<Command*>(UI_STEPS_ask_appl_data(d)); }

// Makes both changes before it fails, throws or returns, so that however the Apply ends there is a
// new reference and an edited formula for the engine to keep or put back.
int apply(UI_STEPS_data_p d) {
    Command& c = cmd(d);
    ++c.applies;
    tag_t made = NULL_TAG;
    EXP_create_system_exp(c.part, "7", &made);
    UI_STEPS_set_pointer_ref(d, &c.reference, made);
    UI_STEPS_edit_exp(d, c.edited, "99");
    if (c.apply_throws) throw Norvik::Error::Exception(670100);
    return c.apply_result;
}
void picked(UI_STEPS_data_p d, tag_t t) { cmd(d).picked.push_back(t); }
void released(UI_STEPS_data_p d, tag_t t) { cmd(d).released.push_back(t); }

// The structure is zeroed first, so the callbacks this command does not supply stay null.
const UI_STEPS_functions_s functions = [] {
    UI_STEPS_functions_s f{};
    f.apply_cb = &apply;
    f.select_cb = &picked;
    f.deselect_cb = &released;
    return f;
}();

// The position in this array is the step number passed to the engine: 0 takes several faces, 1
// holds a single body.
const UI_STEPS_sel_step_s steps[] = {
    {"Faces", "Select faces", "Faces", UI_STEPS_SEVERAL_OBJECTS, nullptr},
    {"Body", "Select a body", "Bodies", UI_STEPS_ONE_OBJECT, nullptr},
};
const UI_STEPS_sel_filter_s face_filters[] = {{"Faces", UI_STEPS_MASK_FACES, nullptr, nullptr}};
const UI_STEPS_sel_filter_s body_filters[] = {
    {"Bodies", UI_STEPS_MASK_SOLID_BODIES | UI_STEPS_MASK_SHEET_BODIES, nullptr, nullptr}};
// A filter's number is its title's position here, so "Faces" is 1 and "Bodies" is 2, although each
// is the first filter of its own step.
const char* const labels[] = {"All", "Faces", "Bodies"};

class StepsListsTest : public HostTest {
protected:

    // Members are initialised in the order declared: the part must come before the bodies and the
    // expression made in it, and those before the command that takes their tags.
    FixturePart part{"lists"};
    tag_t solid = part.solid(3);
    tag_t sheet = part.sheet(1);
    tag_t edited = part.expression("depth", "5");
    Command command{part.tag(), edited, NULL_TAG, 0, false, 0, {}, {}};
    UI_STEPS_data_p data = nullptr;

    // The solid has three faces, so i runs from 0 to 2; at() throws on other values instead of
    // reading past the end.
    tag_t face(int i) const { return hx::entity::find(solid)->faces.at(std::size_t(i)); }

    // A failed ASSERT here leaves this helper but not the test that called it. A non-zero confirm
    // makes the engine ask the user about the result of an Apply.
    void set_up(char confirm = 0) {
        ASSERT_EQ(UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Lists", 7, labels, 3, &functions, "", confirm, &command, &data), 0);
        ASSERT_EQ(UI_STEPS_setup_steps(data, 0, steps, 2, nullptr, "lists.zbm", face_filters, 1, body_filters, 1), 0);
    }
    // Runs the engine with `during` called once the dialog shows, then `then` pressed.
    int run(const std::function<void()>& during, const char* then = "Cancel") {
        // The script must be queued before the run starts, because the call below returns only
        // when the run has ended.
        hx::user().inspect(during);
        if (then) hx::user().press(then);
        return UI_STEPS_run_application(data);
    }
    // Returns a copy, so a list taken before a change is not altered by it.
    std::vector<tag_t> step_objects(int step) const { return hx::steps::current().selected.at(std::size_t(step)); }
    std::string formula_of(tag_t exp) const {
        // The text is the caller's to free, so it is copied into the string first; a null text
        // reads as an empty formula.
        char* text = EXP_ask_exp_str_of_exp(exp);
        std::string s = text ? text : "";
        SM_free(text);
        return s;
    }
};

TEST_F(StepsListsTest, AddAndRemoveActLikePicksAndReleases) {
    set_up();
    ASSERT_EQ(UI_STEPS_add_object_to_sel_list(data, 0, face(0)), 0) << "before the run the step just holds it";
    run([&] {
        EXPECT_EQ(UI_STEPS_add_object_to_sel_list(data, 0, face(1)), 0);
        EXPECT_EQ(UI_STEPS_add_object_to_sel_list(data, 0, face(1)), 0) << "held already: nothing changes";
        EXPECT_EQ(step_objects(0), (std::vector<tag_t>{face(0), face(1)}));
        EXPECT_EQ(hx::highlight::count(face(1)), 1);
        EXPECT_EQ(UI_STEPS_remove_object_from_sel_list(data, 0, face(0)), 0);
        EXPECT_EQ(UI_STEPS_remove_object_from_sel_list(data, 0, face(2)), 0) << "not held: nothing changes";
        EXPECT_EQ(hx::highlight::count(face(0)), 0);
        // A one-object step holds the newest alone.
        EXPECT_EQ(UI_STEPS_add_object_to_sel_list(data, 1, solid), 0);
        EXPECT_EQ(UI_STEPS_add_object_to_sel_list(data, 1, sheet), 0);
        EXPECT_EQ(step_objects(1), std::vector<tag_t>{sheet});
        EXPECT_EQ(UI_STEPS_add_object_to_sel_list(data, 2, sheet), UI_STEPS_ERR_BAD_STEP);
        EXPECT_EQ(UI_STEPS_add_object_to_sel_list(data, 0, NULL_TAG), UI_STEPS_ERR_BAD_INPUT);
    });
    // face(0) is missing because it was added before the run, when no callback is made; the
    // repeated add of face(1) is reported once.
    EXPECT_EQ(command.picked, (std::vector<tag_t>{face(1), solid, sheet}));
    // The solid was released by the engine itself when the sheet took its place in the one-object
    // step.
    EXPECT_EQ(command.released, (std::vector<tag_t>{face(0), solid}));
    EXPECT_EQ(UI_STEPS_add_object_to_sel_list(data, 0, face(0)), UI_STEPS_ERR_BAD_DATA) << "the run has ended";
}

// The step item is told only what a change added; after every kind of
// change it shows exactly the step's objects, in the step's order, as when
// it was handed the whole list each time.
TEST_F(StepsListsTest, StepItemShowsTheStepsObjectsAfterEveryChange) {
    set_up();
    // Reads the list from the dialog's step item, not from the engine, so that the two can be
    // compared.
    const auto item_objects = [&](int step) {
        tag_t* objects = nullptr;
        int count = 0;
        EXPECT_EQ(MT_steps_ask_selected_array(UI_STEPS_ask_dialog_data(data), step, &objects, &count), 0);
        // A null array gives an empty vector whatever the count says.
        std::vector<tag_t> out(objects, objects + (objects ? count : 0));
        SM_free(objects);
        return out;
    };
    // Both steps are compared after each change, so a change to one step that disturbs the other's
    // item shows up as well.
    const auto shows_step = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(item_objects(0), step_objects(0));
        EXPECT_EQ(item_objects(1), step_objects(1));
    };
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // Step 0 goes through {2}, {2, 0}, the same again, {0}, and then {1, 0, 2}, since the second
    // face(1) in the array is dropped. Step 1 ends with the sheet. The changes build on one
    // another, so their order matters.
    const Change by_command[] = {
        {"added", [&] { UI_STEPS_add_object_to_sel_list(data, 0, face(2)); }},
        {"added after", [&] { UI_STEPS_add_object_to_sel_list(data, 0, face(0)); }},
        {"added again", [&] { UI_STEPS_add_object_to_sel_list(data, 0, face(2)); }},
        {"first removed", [&] { UI_STEPS_remove_object_from_sel_list(data, 0, face(2)); }},
        {"set with a repeat",
         [&] { UI_STEPS_set_selected_array(data, 0, std::vector<tag_t>{face(1), face(0), face(1), face(2)}.data(), 4); }},
        {"one-object step replaced",
         [&] {
             UI_STEPS_add_object_to_sel_list(data, 1, solid);
             UI_STEPS_add_object_to_sel_list(data, 1, sheet);
         }},
    };
    // Starts from {1, 2, 0}, which the user's release and pick left behind, and ends with {1, 0,
    // 2}.
    const Change after_picks[] = {
        {"cleared", [&] { UI_STEPS_clear_selected_array(data, 0); }},
        {"added to an empty step", [&] { UI_STEPS_add_object_to_sel_list(data, 0, face(1)); }},
        {"added after the item refused an addition",
         [&] {
             // The item refuses face(0) while the step still takes it, so the next addition has to
             // bring the item both faces, not just face(2).
             hx::fail_nth_call("MT_steps_add_to_selected", 1, 1);
             UI_STEPS_add_object_to_sel_list(data, 0, face(0));
             UI_STEPS_add_object_to_sel_list(data, 0, face(2));
         }},
    };
    // Takes the array by a generic reference because the two tables differ in length and the loop
    // needs the real array type.
    const auto make = [&](const auto& changes) {
        for (const Change& change : changes) {
            change.make();
            shows_step(change.what);
        }
    };
    // This only queues the script; nothing in it runs before UI_STEPS_run_application below. The
    // user's release and pick sit between the two tables so that changes from both sources are
    // mixed.
    hx::user()
        .inspect([&] { make(by_command); })
        .deselect({face(0)})
        .inspect([&] {
            shows_step("released by the user");
            EXPECT_EQ(step_objects(0), (std::vector<tag_t>{face(1), face(2)}));
        })
        .select({face(0)})
        .inspect([&] {
            shows_step("picked by the user");
            EXPECT_EQ(step_objects(0), (std::vector<tag_t>{face(1), face(2), face(0)}));
            make(after_picks);
            EXPECT_EQ(step_objects(0), (std::vector<tag_t>{face(1), face(0), face(2)}));
            EXPECT_EQ(step_objects(1), std::vector<tag_t>{sheet});
        })
        .press("Cancel");
    UI_STEPS_run_application(data);
}

// Matches any two faces of one body, so an object can match a list that does not hold it.
logical same_body(tag_t object, tag_t listed) {
    return ES_solid_ask_parent_body(object) == ES_solid_ask_parent_body(listed);
}

TEST_F(StepsListsTest, AskedObjectsAndComparisons) {
    set_up();
    // The temporary array is gone after this statement, so the answers read during the run come
    // from what the engine kept.
    UI_STEPS_set_selected_array(data, 0, std::vector<tag_t>{face(2), face(0)}.data(), 2);
    run([&] {
        EXPECT_EQ(UI_STEPS_ask_selected_object(data, 0), face(2)) << "the first of the step";
        EXPECT_EQ(UI_STEPS_ask_selected_object(data, 1), NULL_TAG) << "an empty step";
        EXPECT_EQ(UI_STEPS_ask_selected_object(data, 5), NULL_TAG) << "no such step";
        // face(1) is not in the step, but it shares the solid with the faces that are.
        EXPECT_TRUE(UI_STEPS_check_selected_list(data, 0, face(1), &same_body)) << "compared with each listed object";
        EXPECT_FALSE(UI_STEPS_check_selected_list(data, 0, sheet, &same_body));
        EXPECT_FALSE(UI_STEPS_check_selected_list(data, 1, face(1), &same_body)) << "nothing listed";
        EXPECT_FALSE(UI_STEPS_check_selected_list(data, 0, face(1), nullptr));
    });
}

TEST_F(StepsListsTest, FilterNumberCountsInTheRunsLabels) {
    set_up();
    run([&] {
        int index = -1;
        EXPECT_EQ(UI_STEPS_ask_number_of_filter(data, 0, &index), 0);
        EXPECT_EQ(index, 1) << "\"Faces\" is the second of the run's labels";
        EXPECT_EQ(UI_STEPS_ask_number_of_filter(data, 1, &index), 0);
        EXPECT_EQ(index, 2);
        EXPECT_EQ(UI_STEPS_ask_number_of_filter(data, 1, nullptr), UI_STEPS_ERR_BAD_INPUT);
        EXPECT_EQ(UI_STEPS_ask_number_of_filter(data, 7, &index), UI_STEPS_ERR_BAD_STEP);
    });
}

TEST_F(StepsListsTest, OkBypassMakesEnterOk) {
    set_up();
    // Has to be set before the run here, since Enter is the first thing the user does.
    UI_STEPS_set_ok_bypass(data, true);
    hx::user().enter();
    EXPECT_EQ(UI_STEPS_run_application(data), UI_STEPS_OK);
    // OK applies once before it ends the run.
    EXPECT_EQ(command.applies, 1);
}

TEST_F(StepsListsTest, DefaultActionTakenBackLeavesEnterWithoutAction) {
    set_up();
    UI_STEPS_set_ok_bypass(data, true);
    // Taken back while the dialog is up, so the change has to reach a run that has already
    // started.
    hx::user().inspect([&] { EXPECT_EQ(UI_STEPS_set_default_action_with_ok_bypass(data, false), 0); });
    hx::user().enter();
    // With no default action Enter has nothing to trigger, and the scripted user reports that by
    // throwing.
    EXPECT_THROW(UI_STEPS_run_application(data), hx::ScriptedUserError);
    // Drops what is left of the script after the throw.
    hx::user().clear();
    EXPECT_EQ(command.applies, 0);
}

TEST_F(StepsListsTest, FocusCueAndStepBar) {
    set_up();
    EXPECT_EQ(UI_STEPS_set_item_focus(data, 3), UI_STEPS_ERR_BAD_INPUT) << "an engine item";
    UI_STEPS_data_p with_items = nullptr;
    ASSERT_EQ(UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Items", 9, labels, 3, &functions, "", 0, &command, &with_items), 0);
    ASSERT_EQ(UI_STEPS_setup_steps(with_items, 0, steps, 2, nullptr, "", face_filters, 1, body_filters, 1), 0);
    EXPECT_EQ(UI_STEPS_set_item_focus(with_items, 8), 0);
    // Set before the run starts; the journal is read during the run, once the dialog shows.
    EXPECT_EQ(UI_STEPS_suppress_steps(with_items, true), 0);
    hx::user().inspect([&] {
        EXPECT_TRUE(hx::journal().contains("mtSetFocusToItem", "ptr, 8"));
        EXPECT_TRUE(hx::journal().contains("MT_set_step_visibility", "ptr, 1, 0")) << "only the current step shows";
        EXPECT_EQ(UI_STEPS_set_step_cue(with_items, 0, "Pick the faces again"), 0);
        EXPECT_EQ(hx::messages::prompt_text(), "Pick the faces again");
        EXPECT_EQ(UI_STEPS_set_step_cue(with_items, 1, "Later"), 0);
        EXPECT_EQ(hx::messages::prompt_text(), "Pick the faces again") << "another step's cue waits for its step";
        // Moving to step 1 brings up the cue stored for it above.
        EXPECT_EQ(UI_STEPS_set_step(with_items, 1), 0);
        EXPECT_EQ(hx::messages::prompt_text(), "Later");
    });
    hx::user().press("Cancel");
    EXPECT_EQ(UI_STEPS_run_application(with_items), UI_STEPS_CANCEL);
    hx::user().press("Cancel");
    UI_STEPS_run_application(data);  // set up above; the engine releases it at its end
}

TEST_F(StepsListsTest, HiddenConfirmAsksNothing) {
    set_up(/*confirm=*/1);
    UI_STEPS_set_confirm_vis(data, false);
    // No answer to a confirmation is scripted, so the run can end with OK only if none is asked
    // for.
    EXPECT_EQ(run([] {}, "OK"), UI_STEPS_OK);
    EXPECT_FALSE(hx::journal().contains("mtInformationDialog"));
}

// What an Apply set through the engine after each way the Apply ends.
struct ApplyEnd {
    const char* name;
    int result;
    bool throws;
    bool confirm;  // the user rejects the result
    // Whether the new reference and the formula 99 are expected to stand after the run.
    bool kept;
};
const ApplyEnd apply_ends[] = {
    {"kept", 0, false, false, true},
    {"failed", 670100, false, false, false},
    {"host exception", 0, true, false, false},
    {"rejected result", 0, false, true, false},
};

TEST_F(StepsListsTest, RolledBackApplyPutsReferencesAndFormulasBack) {
    for (const ApplyEnd& e : apply_ends) {
        SCOPED_TRACE(e.name);
        // The name differs for each row, as all four expressions live in one part: before_n0,
        // before_n670100, before_t0 and before_n0c.
        const tag_t before = part.expression("before_" + std::string(e.throws ? "t" : "n") + std::to_string(e.result) +
                                                 (e.confirm ? "c" : ""),
                                             "1");
        // The command is shared by the rows, so each one sets its reference and outcome afresh.
        command.reference = before;
        command.apply_result = e.result;
        command.apply_throws = e.throws;
        set_up(e.confirm ? 1 : 0);
        hx::user().inspect([&] {
            // Outside an Apply a change simply stands.
            EXPECT_EQ(UI_STEPS_edit_exp(data, edited, "6"), 0);
        });
        hx::user().press("Apply");
        // Answer 3 rejects the result; the dialog then stays up and still needs the Cancel below.
        if (e.confirm) hx::user().answer(3);
        // An exception from Apply leaves the run at once, so no further press is queued for it.
        if (!e.throws) hx::user().press("Cancel");
        if (e.throws)
            EXPECT_THROW(UI_STEPS_run_application(data), Norvik::Error::Exception);
        else
            UI_STEPS_run_application(data);
        if (e.kept) {
            EXPECT_NE(command.reference, before);
            EXPECT_EQ(formula_of(edited), "99");
        } else {
            EXPECT_EQ(command.reference, before);
            // The formula returns to 6, set just before the Apply, and not to the original 5: only
            // the Apply's own changes are undone.
            EXPECT_EQ(formula_of(edited), "6");
        }
        // The run has ended, by exception or not, so the engine refuses its data.
        EXPECT_EQ(UI_STEPS_set_pointer_ref(data, &command.reference, NULL_TAG), UI_STEPS_ERR_BAD_DATA);
        EXP_edit_exp(edited, "5");
    }
}

}  // namespace

namespace {

// What the selection-changed callback was handed, one entry per change.
struct Handed {
    // These tell a null list from an empty one, which the vectors alone cannot do.
    bool added_list = false, removed_list = false;
    std::vector<tag_t> added, removed;
};
// The callback is a plain function pointer and can capture nothing, so it records here. The vector
// outlives a test and must be cleared before use.
std::vector<Handed>& handed() {
    static std::vector<Handed> seen;
    return seen;
}
// Copies the tags out during the call, so the record does not depend on the lists afterwards.
// Either list may be null, and each loop checks that first.
void record_change(UI_STEPS_data_p, SEL_list_p added, SEL_list_p removed) {
    Handed h;
    h.added_list = added != nullptr;
    h.removed_list = removed != nullptr;
    for (int i = 0; added && i < added->count; ++i) h.added.push_back(added->objects[i].object);
    for (int i = 0; removed && i < removed->count; ++i) h.removed.push_back(removed->objects[i].object);
    // A plain pick: no pick point, type or rule.
    for (int i = 0; added && i < added->count; ++i) {
        EXPECT_EQ(added->objects[i].rule, nullptr);
        EXPECT_EQ(added->objects[i].pick_point[0], 0.0);
        EXPECT_EQ(added->objects[i].type, 0);
    }
    handed().push_back(h);
}

}  // namespace

// Each change hands the callback lists of what it added and removed (none
// for an empty side); with no memory for a list the callback is handed none,
// and the change itself is made all the same.
TEST_F(StepsListsTest, TheSelectionChangedCallbackIsHandedEachChangesObjects) {
    // A copy keeps the select and deselect callbacks, so picks are still recorded in the command
    // alongside the lists.
    UI_STEPS_functions_s with_lists = functions;
    with_lists.multi_select_cb = &record_change;
    handed().clear();
    ASSERT_EQ(UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Lists", 7, labels, 3, &with_lists, "", 0, &command, &data), 0);
    ASSERT_EQ(UI_STEPS_setup_steps(data, 0, steps, 2, nullptr, "lists.zbm", face_filters, 1, body_filters, 1), 0);
    run([&] {
        UI_STEPS_add_object_to_sel_list(data, 0, face(0));
        UI_STEPS_add_object_to_sel_list(data, 1, solid);
        UI_STEPS_add_object_to_sel_list(data, 1, sheet);  // the one-object step gives the solid up
        UI_STEPS_remove_object_from_sel_list(data, 0, face(0));
        // Makes the next allocation fail, so the addition below finds no memory for its list.
        hx::fail_nth_allocation(1);
        UI_STEPS_add_object_to_sel_list(data, 0, face(2));
        EXPECT_EQ(step_objects(0), std::vector<tag_t>{face(2)});
    });
    // Five calls, five changes: replacing the solid by the sheet counts as one. The assertion also
    // guards the indexing below.
    ASSERT_EQ(handed().size(), 5u);
    // Besides the objects, requires that a list was handed over exactly when its side has objects.
    const auto is = [](const Handed& h, std::vector<tag_t> added, std::vector<tag_t> removed) {
        return h.added == added && h.removed == removed && h.added_list == !added.empty() &&
               h.removed_list == !removed.empty();
    };
    EXPECT_TRUE(is(handed()[0], {face(0)}, {}));
    EXPECT_TRUE(is(handed()[1], {solid}, {}));
    EXPECT_TRUE(is(handed()[2], {sheet}, {solid}));
    EXPECT_TRUE(is(handed()[3], {}, {face(0)}));
    EXPECT_TRUE(is(handed()[4], {}, {})) << "no memory: no list";
    // The ordinary select callback still reported face(2), although no list could be made for it.
    EXPECT_EQ(command.picked.back(), face(2));
}
