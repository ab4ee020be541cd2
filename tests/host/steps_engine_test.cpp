// The selection-step engine driven as a user would: a two-step command built
// here (faces in step 0, one body in step 1, a width expression changed on
// apply) runs through the scripted user.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/exp.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_options.h"
#include "hxundo/undo_log.h"
#include "standin/host_exception.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Builds commands on the selection-step engine, plays scripted input through them and checks the
// answer, the callbacks made and what stays in the model. Input is queued first with hx::user(),
// hx::pick and the like, and takes effect only once UI_STEPS_run_application plays it, so a script
// comes before the run it drives. A record goes through UI_STEPS_init_ui_data,
// UI_STEPS_setup_steps and any options before its run. The command's struct travels as an untyped
// application pointer, so the callbacks count and log into the same object that the test reads
// afterwards.
constexpr int kApplyFailed = 670100;

// The command's own data, handed to every callback.
struct TwoStep {
    tag_t width = NULL_TAG;
    tag_t forbidden = NULL_TAG;  // the filter refuses it
    // What two_step_apply returns: 0 lets the engine accept the result, and another value makes it
    // report an error and undo the edit.
    int apply_result = 0;
    int init_calls = 0, free_calls = 0, apply_calls = 0, ok_calls = 0;
    // Both lists log events in callback order and do not mirror the current selection: releasing
    // an object adds it to released and leaves it in picked.
    std::vector<tag_t> picked, released;
    // One log shared by the step control, exit and enter callbacks, so their relative order can be
    // compared.
    std::vector<std::string> calls;
};

// The cast is unchecked. It holds because two_step_functions and its altered copy are registered
// with a TwoStep as application data.
TwoStep* cmd(UI_STEPS_data_p d) { return static_cast<TwoStep*>(UI_STEPS_ask_appl_data(d)); }

int two_step_apply(UI_STEPS_data_p d) {
    // Counted before anything else, so an apply that goes on to report an error is counted too.
    ++cmd(d)->apply_calls;
    // The width is edited before the result is returned, so even a failing apply leaves a changed
    // model, which gives the engine something to undo.
    EXP_edit_exp(cmd(d)->width, "30");
    return cmd(d)->apply_result;
}
// The command's own OK: it keeps the dialog the first time, closes it the second.
int two_step_ok(UI_STEPS_data_p d) { return ++cmd(d)->ok_calls >= 2 ? 1 : 0; }
// The command's step control: the faces step is left only with a face picked.
int two_step_control(UI_STEPS_data_p d, int from, int to) {
    // Logged before the answer is worked out, so refused attempts appear too: going from step 0 to
    // step 1 gives "control 0 1".
    cmd(d)->calls.push_back("control " + std::to_string(from) + " " + std::to_string(to));
    // Reads the command's own pick log, not the engine's selection, so a preselected face alone
    // would not open the way out of step 0. Any other step may be left freely.
    return from != 0 || !cmd(d)->picked.empty();
}
// This callback gets the application pointer itself, not the engine's record, hence the direct
// cast. The comma expression counts the call and then returns 0.
int two_step_init(void* a) { return ++static_cast<TwoStep*>(a)->init_calls, 0; }
// Only counts the call: the struct is a local of the test, so there is nothing to delete.
void two_step_free(void* a) { ++static_cast<TwoStep*>(a)->free_calls; }
// While forbidden is still NULL_TAG, every object with a real tag passes.
logical two_step_filter(UI_STEPS_data_p d, tag_t object) { return object != cmd(d)->forbidden; }
void two_step_picked(UI_STEPS_data_p d, tag_t object) { cmd(d)->picked.push_back(object); }
void two_step_released(UI_STEPS_data_p d, tag_t object) { cmd(d)->released.push_back(object); }
void two_step_exit(UI_STEPS_data_p d) { cmd(d)->calls.push_back("before"); }
void two_step_enter(UI_STEPS_data_p d) { cmd(d)->calls.push_back("after"); }
// The input check behind OK looks at step 1 only, so a missing face does not hold OK up. The
// outputs are written only on a false answer, and the engine uses them to move to the step and
// show the message.
logical two_step_ready(UI_STEPS_data_p d, int* step, int* item, const char** message, int*) {
    tag_t* bodies = nullptr;
    int n = 0;
    UI_STEPS_ask_selected_array(d, 1, &bodies, &n);
    // The array came from the engine's call and is released here, before the count is tested, so
    // that both ways out of the function free it.
    SM_free(bodies);
    if (n > 0) return true;
    *step = 1;
    *item = -1;
    *message = "Select a body";
    return false;
}

// The table is filled by position, as the commands fill it.
const UI_STEPS_functions_s two_step_functions = {
    two_step_apply, nullptr, two_step_init, two_step_free, nullptr, nullptr, two_step_exit, two_step_enter,
    two_step_filter, two_step_picked, two_step_ready, nullptr, nullptr, nullptr, nullptr, two_step_released,
};

// The position in this table is the step's number in every other call: 0 for faces, 1 for the
// body. The object limit makes a second pick in step 1 replace the first, while step 0 collects.
const UI_STEPS_sel_step_s two_steps[] = {
    {"Faces", "Select faces", "Faces", UI_STEPS_SEVERAL_OBJECTS, nullptr},
    {"Body", "Select a body", "Bodies", UI_STEPS_ONE_OBJECT, nullptr},
};
const UI_STEPS_sel_filter_s face_filters[] = {{"Faces", UI_STEPS_MASK_FACES, nullptr, nullptr}};
// The two mask bits are combined so that the one-object step accepts a solid as well as a sheet;
// the replacement case swaps one for the other.
const UI_STEPS_sel_filter_s body_filters[] = {
    {"Bodies", UI_STEPS_MASK_SOLID_BODIES | UI_STEPS_MASK_SHEET_BODIES, nullptr, nullptr}};
const char* const filter_labels[] = {"Faces", "Bodies"};

struct Model {
    // Must stay the first member: the initializers below call into it, and members are initialized
    // in the order they are declared.
    FixturePart part{"steps"};
    tag_t solid = part.solid(4);
    tag_t sheet = part.sheet(2);
    // The starting value of 20 is what the checks expect whenever an apply never ran or was
    // undone.
    tag_t width = part.expression("width", "20");
    // A reference into the host's entity, so it is good only while the part's solid exists. It has
    // to follow solid, whose tag it looks up.
    const hx::entity::Entity& body = *hx::entity::find(solid);
    // The bounds-checked lookup throws on an index the solid has no face for, rather than handing
    // out a bad tag.
    tag_t face(int i) const { return body.faces.at(std::size_t(i)); }
};

// Reads any expression, not just the width; the rollback test also uses it for its pick counter.
double width_of(tag_t exp) {
    double v = 0;
    EXP_ask_value_of_exp(exp, &v);
    return v;
}

// The case table fills this by position, so the order of the fields matters: RunSetup{{}, false,
// true} means no preselection, no rollback and a confirm on apply. A default RunSetup is a plain
// run.
struct RunSetup {
    std::vector<tag_t> preselect{};  // step 0
    bool rollback = false;
    bool confirm = false;
    bool own_ok = false;  // the command registers its own OK
    bool step_control = false;  // the command controls leaving a step
};

// Takes a record from creation to the end of its run and returns the run's answer. It uses EXPECT
// throughout because the fatal ASSERT macros work only in functions that return void. The caller's
// TwoStep has to outlive the call, as the record keeps its address.
int run_two_step(TwoStep& c, const RunSetup& setup) {
    UI_STEPS_data_p data = nullptr;
    EXPECT_EQ(UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Two Step", 7, filter_labels, 2, &two_step_functions,
                                    "Working", setup.confirm ? 1 : 0, &c, &data), 0);
    EXPECT_EQ(UI_STEPS_setup_steps(data, 0, two_steps, 2, nullptr, "two_step.zbm", face_filters, 1, body_filters, 1), 0);
    if (!setup.preselect.empty()) {
        // Preselects into step 0 only, after the steps are set up and before the run starts.
        EXPECT_EQ(UI_STEPS_set_selected_array(data, 0, setup.preselect.data(), int(setup.preselect.size())), 0);
    }
    if (setup.rollback) UI_STEPS_set_rollback_if_cancel(data, true);
    if (setup.own_ok) { EXPECT_EQ(UI_STEPS_register_ok_callback(data, two_step_ok), 0); }
    if (setup.step_control) { EXPECT_EQ(UI_STEPS_register_step_control_cb(data, two_step_control), 0); }
    return UI_STEPS_run_application(data);
}

// One row of the table. setup and script are called before the run and after once it has ended.
// They are plain function pointers, so their lambdas capture nothing and get the model and the
// command as arguments.
struct Case {
    const char* name;
    // A function rather than a value, because the face tags to preselect exist only once the test
    // has built its Model.
    RunSetup (*setup)(const Model&);
    void (*script)(const Model&, TwoStep&);
    int response;
    void (*after)(const Model&, const TwoStep&);
};

// Item 0 of the dialog is the step bar, and its value is the step number as text, so "1" asks for
// the body step.
void choose_step(int step) { hx::user().set(0, std::to_string(step)); }

const Case cases[] = {
    {"preselection shows in step 0 and is lit",
     [](const Model& m) { return RunSetup{{m.face(0), m.face(1)}}; },
     [](const Model& m, TwoStep&) {
         // The check runs later, in the middle of the run. Capturing by reference is fine here
         // because the test's Model outlives the run.
         hx::user().inspect([&m] {
             auto view = hx::steps::current();
             EXPECT_EQ(view.step, 0);
             EXPECT_EQ(view.selected.at(0), (std::vector<tag_t>{m.face(0), m.face(1)}));
             EXPECT_EQ(hx::dialog::current().at(0).objects, (std::vector<tag_t>{m.face(0), m.face(1)}));
             EXPECT_EQ(hx::highlight::count(m.face(0)), 1);
             EXPECT_EQ(hx::messages::prompt_text(), "Select faces");
         });
         hx::user().press("Cancel");
     },
     UI_STEPS_CANCEL,
     [](const Model& m, const TwoStep& c) {
         EXPECT_EQ(hx::highlight::count(m.face(0)), 0) << "the engine puts its highlight out at the end";
         EXPECT_TRUE(c.picked.empty()) << "a preselection is no pick";
     }},
    {"the command's filter and the step's mask refuse picks",
     [](const Model&) { return RunSetup{}; },
     [](const Model& m, TwoStep&) {
         hx::user().select({m.face(2)});                // the command's filter refuses it
         hx::pick(m.body.edges.at(0));                  // an edge: not in the face mask
         hx::pick(m.solid);                             // a body: not in the face mask
         hx::user().select({m.face(3)});
         hx::user().inspect([&m] { EXPECT_EQ(hx::steps::current().selected.at(0), std::vector<tag_t>{m.face(3)}); });
         hx::user().press("Cancel");
     },
     UI_STEPS_CANCEL,
     [](const Model& m, const TwoStep& c) {
         EXPECT_EQ(c.picked, std::vector<tag_t>{m.face(3)});
         EXPECT_TRUE(hx::journal().contains_fields("select.refused", {std::to_string(m.face(2))}));
         EXPECT_EQ(c.calls, (std::vector<std::string>{"after", "before", "after"}));
     }},
    {"a rubber band takes what lies whole inside it and the step's mask and the filter accept",
     [](const Model&) { return RunSetup{}; },
     [](const Model&, TwoStep&) {
         // The solid's faces 0 to 2 and both faces of the sheet lie inside:
         // the filter refuses face 2, the face mask the sheet body; the
         // solid reaches out to its face 3.
         hx::rubber_band({-0.5, -0.5}, {2.5, 0.5});
         // With true as the last argument the band takes objects out again. The smaller window
         // holds face 0 and the first sheet face, so those two are released, while picked still
         // lists all four.
         hx::rubber_band({-0.5, -0.5}, {0.5, 0.5}, true);
         hx::user().press("Cancel");
     },
     UI_STEPS_CANCEL,
     [](const Model& m, const TwoStep& c) {
         const std::vector<tag_t>& sheet_faces = hx::entity::find(m.sheet)->faces;
         EXPECT_EQ(c.picked, (std::vector<tag_t>{m.face(0), m.face(1), sheet_faces.at(0), sheet_faces.at(1)}));
         EXPECT_EQ(c.released, (std::vector<tag_t>{m.face(0), sheet_faces.at(0)}));
     }},
    {"a one-object step replaces its object",
     [](const Model&) { return RunSetup{}; },
     [](const Model& m, TwoStep&) {
         // The step has to change first: in step 0 the face mask would refuse both bodies.
         choose_step(1);
         hx::pick(m.solid);
         hx::user().select({m.sheet});
         hx::user().inspect([&m] {
             EXPECT_EQ(hx::steps::current().selected.at(1), std::vector<tag_t>{m.sheet});
             EXPECT_EQ(hx::highlight::count(m.solid), 0);
             EXPECT_EQ(hx::highlight::count(m.sheet), 1);
         });
         hx::user().press("Cancel");
     },
     UI_STEPS_CANCEL,
     [](const Model& m, const TwoStep& c) {
         EXPECT_EQ(c.picked, (std::vector<tag_t>{m.solid, m.sheet}));
         // The user never deselected the solid; the engine calls the release callback itself when
         // the sheet takes its place.
         EXPECT_EQ(c.released, std::vector<tag_t>{m.solid});
         EXPECT_TRUE(hx::journal().contains_fields("step", {"1", "Body"}));
     }},
    {"a command's own OK runs after the input check instead of the apply, and its answer closes or keeps",
     [](const Model&) { return RunSetup{{}, false, false, true}; },
     [](const Model& m, TwoStep& c) {
         hx::user().select({m.face(0)});
         hx::user().press("OK");  // no body: the input check refuses, the command's OK is not asked
         hx::user().inspect([&c] { EXPECT_EQ(c.ok_calls, 0); });
         choose_step(1);
         hx::pick(m.solid);
         hx::user().press("OK");  // answers 0: the dialog stays
         // Captures the command because its counter has to be read at this moment. The OK just
         // pressed raised ok_calls to 1, which answers 0; the next raises it to 2, which answers 1
         // and closes the dialog.
         hx::user().inspect([&c] {
             EXPECT_EQ(c.ok_calls, 1);
             EXPECT_TRUE(hx::steps::current().running);
         });
         hx::user().press("OK");
     },
     UI_STEPS_OK,
     [](const Model& m, const TwoStep& c) {
         EXPECT_EQ(c.ok_calls, 2);
         EXPECT_EQ(c.apply_calls, 0) << "the command's OK applies by itself";
         // The apply would have written 30, so 20 confirms that its edit never happened.
         EXPECT_EQ(width_of(m.width), 20);
     }},
    {"the command's step control keeps the user in a step until it lets go",
     [](const Model&) { return RunSetup{.step_control = true}; },
     [](const Model& m, TwoStep&) {
         // Nothing is picked yet, so two_step_control refuses the move from 0 to 1. The same
         // request is granted after the face below has been picked.
         choose_step(1);
         hx::user().inspect([] {
             EXPECT_EQ(hx::steps::current().step, 0);
             EXPECT_EQ(hx::dialog::current().at(0).value, "0") << "the step bar shows the step kept";
         });
         hx::user().select({m.face(0)});
         choose_step(1);
         hx::user().inspect([] { EXPECT_EQ(hx::steps::current().step, 1); });
         hx::user().press("Cancel");
     },
     UI_STEPS_CANCEL,
     [](const Model&, const TwoStep& c) {
         // Both attempts are counted, the refused one and the granted one.
         EXPECT_EQ(std::count(c.calls.begin(), c.calls.end(), "control 0 1"), 2);
     }},
    {"a failing input check moves to its step and shows its message",
     [](const Model&) { return RunSetup{}; },
     [](const Model& m, TwoStep&) {
         hx::user().select({m.face(0)});
         // A face but no body is selected, so two_step_ready answers false and names step 1 before
         // any apply is tried.
         hx::user().press("OK");
         hx::user().inspect([] {
             EXPECT_EQ(hx::steps::current().step, 1);
             EXPECT_EQ(hx::dialog::current().at(0).value, "1");
             EXPECT_EQ(hx::messages::status_text(), "Select a body");
         });
         hx::user().press("Cancel");
     },
     UI_STEPS_CANCEL,
     [](const Model& m, const TwoStep& c) {
         EXPECT_EQ(c.apply_calls, 0);
         EXPECT_EQ(width_of(m.width), 20);
     }},
    {"an apply error keeps the dialog open and leaves the model as it was",
     [](const Model&) { return RunSetup{}; },
     [](const Model& m, TwoStep& c) {
         // Set while scripting, before the run: the apply reads it from this same object when OK
         // is played.
         c.apply_result = kApplyFailed;
         hx::user().select({m.face(0)});
         choose_step(1);
         hx::user().select({m.solid});
         // The body is there, so the input check passes. The apply then writes 30 and returns the
         // error code, and the engine puts the width back to 20.
         hx::user().press("OK");
         hx::user().inspect([&m] {
             EXPECT_EQ(hx::dialog::current().title, "Two Step");
             EXPECT_EQ(width_of(m.width), 20) << "the failed apply is undone";
         });
         hx::user().press("Cancel");
     },
     UI_STEPS_CANCEL,
     [](const Model&, const TwoStep& c) {
         EXPECT_EQ(c.apply_calls, 1);
         EXPECT_TRUE(hx::journal().contains_fields("error.print", {std::to_string(kApplyFailed)}));
         EXPECT_TRUE(hx::undo::marks().empty());
     }},
    {"OK applies under a visible mark named after the command",
     [](const Model&) { return RunSetup{{}, true}; },
     [](const Model& m, TwoStep&) {
         hx::user().select({m.face(0)});
         choose_step(1);
         hx::pick(m.solid);
         hx::user().press("OK");
     },
     UI_STEPS_OK,
     [](const Model& m, const TwoStep& c) {
         EXPECT_EQ(c.apply_calls, 1);
         EXPECT_EQ(width_of(m.width), 30);
         auto marks = hx::undo::marks();
         ASSERT_EQ(marks.size(), 1u);
         EXPECT_EQ(marks[0].name, "Two Step");
         EXPECT_EQ(marks[0].visibility, 1);
         EXPECT_EQ(hx::highlight::count(m.solid), 0);
     }},
    {"a result rejected on confirm-upon-apply is undone and the dialog stays",
     [](const Model&) { return RunSetup{{}, false, true}; },
     [](const Model& m, TwoStep&) {
         hx::user().select({m.face(0)});
         choose_step(1);
         hx::user().select({m.solid});
         hx::user().press("OK");
         // Replies to the question that the OK before it brings up. Each OK in this case needs its
         // own answer queued right behind it.
         hx::user().answer(3);  // Reject
         hx::user().inspect([&m] {
             EXPECT_EQ(hx::dialog::current().title, "Two Step");
             EXPECT_EQ(width_of(m.width), 20);
         });
         hx::user().press("OK");
         hx::user().answer(1);  // Accept
     },
     UI_STEPS_OK,
     [](const Model& m, const TwoStep& c) {
         // Both applies write 30, so the width alone could not tell them apart. Two calls with a
         // single remaining mark show that the rejected one was taken back.
         EXPECT_EQ(c.apply_calls, 2);
         EXPECT_EQ(width_of(m.width), 30);
         EXPECT_EQ(hx::undo::marks().size(), 1u);
     }},
    {"Back ends the run with its response",
     [](const Model&) { return RunSetup{}; },
     [](const Model&, TwoStep&) { hx::user().press("Back"); },
     UI_STEPS_BACK,
     [](const Model&, const TwoStep& c) { EXPECT_EQ(c.apply_calls, 0); }},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Failures then show the case's name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Serves the table-driven test as well as a plain TEST_F below. GetParam works only in the former,
// so the plain test must not call it.
class StepsEngineTest : public HostTest, public ::testing::WithParamInterface<Case> {};

// The order matters: the model comes first because the set-up and the script need its tags, the
// script is queued before the run, and the checks follow once the record has ended.
TEST_P(StepsEngineTest, RunsTheTwoStepCommand) {
    const Case& k = GetParam();
    Model m;
    TwoStep c;
    c.width = m.width;
    // Face 2 is refused in every row, so a script that needs an accepted face has to use another
    // one.
    c.forbidden = m.face(2);
    RunSetup setup = k.setup(m);
    k.script(m, c);
    EXPECT_EQ(run_two_step(c, setup), k.response);
    EXPECT_EQ(c.init_calls, 1);
    EXPECT_EQ(c.free_calls, 1) << "the free callback runs once on every exit";
    k.after(m, c);
    EXPECT_EQ(hx::dialog::open_count(), 0u);
}

// A host exception out of the apply leaves through the same cleanup.
int throwing_apply(UI_STEPS_data_p d) {
    // The edit comes before the raise, so the model is already changed when the exception leaves
    // and the cleanup has something to take back.
    EXP_edit_exp(cmd(d)->width, "30");
    // Leaves by throwing, which is why no return statement follows.
    ERROR_raise(__FILE__, __LINE__, 670200, "apply failed");
}

TEST_F(StepsEngineTest, AHostExceptionInApplyEndsTheRunCleanly) {
    Model m;
    TwoStep c;
    c.width = m.width;
    // The shared table is const, so a copy takes the other apply while the filter, input check and
    // counting callbacks stay as they are.
    UI_STEPS_functions_s f = two_step_functions;
    f.apply_cb = throwing_apply;
    UI_STEPS_data_p data = nullptr;
    ASSERT_EQ(UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Two Step", 7, filter_labels, 2, &f, nullptr, 0, &c, &data), 0);
    ASSERT_EQ(UI_STEPS_setup_steps(data, 0, two_steps, 2, nullptr, "", face_filters, 1, body_filters, 1), 0);
    // A body is preselected so that the input check passes and OK really gets as far as the apply.
    const tag_t body[] = {m.solid};
    UI_STEPS_set_selected_array(data, 1, body, 1);
    UI_STEPS_set_rollback_if_cancel(data, true);
    hx::user().press("OK");
    EXPECT_THROW(UI_STEPS_run_application(data), Norvik::Error::Exception);
    EXPECT_EQ(c.free_calls, 1);
    EXPECT_EQ(width_of(m.width), 20);
    EXPECT_TRUE(hx::undo::marks().empty());
    EXPECT_EQ(hx::highlight::count(m.solid), 0);
    EXPECT_EQ(hx::dialog::open_count(), 0u);
}

// The rollback rule of a run that rolls back on Cancel: what an accepted
// Apply made stays on every exit; Cancel and a host exception take back only
// what came after it. Each Apply sets the width to 30, 40, ...; each pick
// counts in a second expression, a change that no Apply takes over.
struct RollbackCase {
    const char* name;
    std::vector<const char*> presses;  // a face is picked before each
    // Counted from 1; 0 never matches an apply and so means that no error is raised.
    int raise_on_apply = 0;            // the apply of this number raises the host error
    bool rollback_from_apply = false;  // the Apply switches the rollback on, not the set-up
    int response;                      // the run's answer, when no error leaves it
    int width, picks;                  // what the model keeps
    std::size_t visible_marks;         // one per accepted Apply, the user's to undo
};

struct Counting {
    tag_t width = NULL_TAG, picks = NULL_TAG;
    int applies = 0, pick_count = 0, raise_on_apply = 0, free_calls = 0;
    bool rollback_from_apply = false;
};

Counting* counting(UI_STEPS_data_p d) { return static_cast<Counting*>(UI_STEPS_ask_appl_data(d)); }

int counting_apply(UI_STEPS_data_p d) {
    Counting* c = counting(d);
    // Counted before the value is worked out, so the first apply writes 20 + 10 * 1 = 30 and the
    // second 40.
    ++c->applies;
    // Comes before the edit, so the rollback is already on while this apply is still at work.
    if (c->rollback_from_apply) { EXPECT_EQ(UI_STEPS_set_rollback_if_cancel(d, true), 0); }
    EXP_edit_exp(c->width, std::to_string(20 + 10 * c->applies).c_str());
    // Raised after the edit: the second apply has already written 40 when it fails, and the width
    // must come back to the accepted 30.
    if (c->applies == c->raise_on_apply) ERROR_raise(__FILE__, __LINE__, 670400, "apply failed");
    return 0;
}
void counting_picked(UI_STEPS_data_p d, tag_t) {
    Counting* c = counting(d);
    // Edits the model right at the pick, outside any apply. Cancel can therefore be seen to take
    // back work that was done between applies.
    EXP_edit_exp(c->picks, std::to_string(++c->pick_count).c_str());
}
void counting_free(void* a) { ++static_cast<Counting*>(a)->free_calls; }

// To trace the row with an error after an Apply: the first pick writes 1 and Apply writes 30,
// which are kept. The second pick writes 2 and the OK writes 40, then raises, and the model
// returns to 30 and 1. A pick made before an accepted Apply thus stays along with it.
const RollbackCase rollback_cases[] = {
    {"OK keeps everything", {"OK"}, 0, false, UI_STEPS_OK, 30, 1, 1},
    {"Cancel without Apply takes back every change", {"Cancel"}, 0, false, UI_STEPS_CANCEL, 20, 0, 0},
    {"Apply then Cancel keeps what Apply made", {"Apply", "Cancel"}, 0, false, UI_STEPS_CANCEL, 30, 1, 1},
    {"two Applies then Cancel keep both", {"Apply", "Apply", "Cancel"}, 0, false, UI_STEPS_CANCEL, 40, 2, 2},
    {"a host error after an Apply takes back only what followed it", {"Apply", "OK"}, 2, false, 0, 30, 1, 1},
    {"a host error in the first Apply takes back everything", {"Apply"}, 1, false, 0, 20, 0, 0},
    {"a rollback switched on by an Apply takes back what follows it", {"Apply", "Cancel"}, 0, true, UI_STEPS_CANCEL,
     30, 1, 1},
};

void PrintTo(const RollbackCase& c, std::ostream* os) { *os << c.name; }

class StepsRollbackTest : public HostTest, public ::testing::WithParamInterface<RollbackCase> {};

// Queues a pick and a press for each entry of the row, runs, and compares both expressions and the
// remaining marks with what the row expects.
TEST_P(StepsRollbackTest, ApplyStaysAndTheRestRollsBack) {
    const RollbackCase& k = GetParam();
    Model m;
    Counting c;
    c.width = m.width;
    c.picks = m.part.expression("picks", "0");
    c.raise_on_apply = k.raise_on_apply;
    c.rollback_from_apply = k.rollback_from_apply;
    // The empty table leaves every other callback null. With no input check registered, OK and
    // Apply go through although no body is ever picked.
    UI_STEPS_functions_s f{};
    f.apply_cb = counting_apply;
    f.select_cb = counting_picked;
    f.free_data_cb = counting_free;
    UI_STEPS_data_p data = nullptr;
    ASSERT_EQ(UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Two Step", 7, filter_labels, 2, &f, nullptr, 0, &c, &data), 0);
    ASSERT_EQ(UI_STEPS_setup_steps(data, 0, two_steps, 2, nullptr, "", face_filters, 1, body_filters, 1), 0);
    // Left off for the row whose apply switches it on, so that row shows the switch taking effect
    // in the middle of a run.
    if (!k.rollback_from_apply) { ASSERT_EQ(UI_STEPS_set_rollback_if_cancel(data, true), 0); }
    int face = 0;
    for (const char* press : k.presses) {
        // Each press gets a new face, so each one adds a fresh pick to the counter. A row may not
        // have more presses than the solid has faces.
        hx::user().select({m.face(face++)});
        hx::user().press(press);
    }
    // The run has no answer when the host error leaves it, so the 0 that those rows give as
    // response is never compared.
    if (k.raise_on_apply) {
        EXPECT_THROW(UI_STEPS_run_application(data), Norvik::Error::Exception);
    } else {
        EXPECT_EQ(UI_STEPS_run_application(data), k.response);
    }
    EXPECT_EQ(width_of(m.width), k.width);
    EXPECT_EQ(width_of(c.picks), k.picks);
    EXPECT_EQ(c.free_calls, 1);
    const auto marks = hx::undo::marks();
    EXPECT_EQ(marks.size(), k.visible_marks) << "the rollback mark goes on every exit";
    for (const auto& mark : marks) {
        EXPECT_EQ(mark.visibility, 1);
        EXPECT_EQ(mark.name, "Two Step");
    }
    // Face 0 is picked in every row, so this covers the highlight on each way out.
    EXPECT_EQ(hx::highlight::count(m.face(0)), 0);
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so anything else
// becomes an underscore: "OK keeps everything" turns into OK_keeps_everything. The results must be
// unique, so two names may not differ in punctuation alone.
std::string rollback_case_name(const ::testing::TestParamInfo<RollbackCase>& info) {
    std::string out;
    // The cast to unsigned char is needed because std::isalnum is undefined for negative values,
    // which a plain char can have.
    for (const char* p = info.param.name; *p; ++p) out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return out;
}

// The prefix, test and case name join into a filterable name such as
// Cases/StepsRollbackTest.ApplyStaysAndTheRestRollsBack/OK_keeps_everything.
INSTANTIATE_TEST_SUITE_P(Cases, StepsRollbackTest, ::testing::ValuesIn(rollback_cases), rollback_case_name);

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string out;
    for (const char* p = info.param.name; *p; ++p) out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, StepsEngineTest, ::testing::ValuesIn(cases), case_name);

}  // namespace

namespace {

// Set-up calls refuse bad input whole, with an error code.
class StepsSetupTest : public HostTest {};

TEST_F(StepsSetupTest, BadSetUpIsRefusedWithItsCode) {
    UI_STEPS_data_p data = nullptr;
    TwoStep c;
    // Mode 2 is the bad value here, as the item count of 7 is accepted in other set-ups.
    EXPECT_EQ(UI_STEPS_init_ui_data(2, "Bad mode", 7, nullptr, 0, nullptr, nullptr, 0, &c, &data), UI_STEPS_ERR_BAD_INPUT);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(UI_STEPS_init_ui_data(0, "Too few items", 6, nullptr, 0, nullptr, nullptr, 0, &c, &data),
              UI_STEPS_ERR_BAD_INPUT);

    ASSERT_EQ(UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Two Step", 9, filter_labels, 2, &two_step_functions, nullptr, 0,
                                    &c, &data), 0);
    // The refused run is the last use of this record; the checks below start with a new one.
    EXPECT_EQ(UI_STEPS_run_application(data), UI_STEPS_ERR_BAD_DATA) << "no steps were set up";
    // Neither counter ever goes down, so a sum of 0 means that both are 0.
    EXPECT_EQ(c.init_calls + c.free_calls, 0) << "a run that never started calls neither";

    ASSERT_EQ(UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Two Step", 9, filter_labels, 2, &two_step_functions, nullptr, 0,
                                    &c, &data), 0);
    // Steps are numbered from 0, so with two of them 2 is the first number past the end.
    EXPECT_EQ(UI_STEPS_setup_steps(data, 2, two_steps, 2, nullptr, "", face_filters, 1, body_filters, 1),
              UI_STEPS_ERR_BAD_INPUT) << "first step out of range";
    EXPECT_EQ(UI_STEPS_setup_steps(data, 0, two_steps, 2, nullptr, "", face_filters, -1, body_filters, 1),
              UI_STEPS_ERR_BAD_INPUT);
    // Made on the same record as the two refused calls, so it also shows that they did not spoil
    // it.
    ASSERT_EQ(UI_STEPS_setup_steps(data, 0, two_steps, 2, nullptr, "", face_filters, 1, body_filters, 1), 0);
    // These tags belong to no model; the calls that use them are refused before the objects
    // matter.
    const tag_t two[] = {11, 12};
    EXPECT_EQ(UI_STEPS_set_selected_array(data, 1, two, 2), UI_STEPS_ERR_ONE_OBJECT);
    // Only one object is passed, so the step number is the only thing wrong with this call.
    EXPECT_EQ(UI_STEPS_set_selected_array(data, 2, two, 1), UI_STEPS_ERR_BAD_STEP);
    EXPECT_EQ(UI_STEPS_set_selected_array(data, 0, nullptr, 1), UI_STEPS_ERR_BAD_INPUT);
    // The dialog has 9 items and the engine needs 7. An offset of 3 would take 3 + 7 = 10, while 2
    // fits exactly.
    EXPECT_EQ(UI_STEPS_opt_set_item_offset(data, 3), UI_STEPS_ERR_BAD_INPUT) << "the engine's items would not fit";
    EXPECT_EQ(UI_STEPS_opt_set_item_offset(data, 2), 0);
    const int methods[] = {1, 3};
    // The methods are valid and the step is not; the next call turns this round, with a good step
    // and a null list that claims two entries.
    EXPECT_EQ(UI_STEPS_opt_set_point_options(data, 5, 2, methods, 0), UI_STEPS_ERR_BAD_STEP);
    EXPECT_EQ(UI_STEPS_opt_set_dirr_options(data, 0, 2, nullptr, 0), UI_STEPS_ERR_BAD_INPUT);

    // The set-up that was refused changed nothing: the run shows no preselection.
    hx::user().inspect([] { EXPECT_TRUE(hx::steps::current().selected.at(1).empty()); });
    hx::user().press("Cancel");
    EXPECT_EQ(UI_STEPS_run_application(data), UI_STEPS_CANCEL);
    // The record ended with the run above. The old pointer is only recognized as no longer valid,
    // and asking for its step gives -1 in the same way.
    EXPECT_EQ(UI_STEPS_run_application(data), UI_STEPS_ERR_BAD_DATA) << "a run ends once";
    EXPECT_EQ(UI_STEPS_ask_step(data), -1);
}

TEST_F(StepsSetupTest, TheFixtureCatchesARunSetUpAndNeverRun) {
    UI_STEPS_data_p data = nullptr;
    ASSERT_EQ(UI_STEPS_init_ui_data(0, "Forgotten", 7, nullptr, 0, nullptr, nullptr, 0, nullptr, &data), 0);
    auto problems = hx::check_balance();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "selection steps: selection steps \"Forgotten\" were set up and not run to their end");
    // The record was left over on purpose, so the host is reset before the test ends.
    hx::reset_host();
}

// A command the host exception ends between its set-up and its run: the
// host's command boundary gives its records back.
void set_up_then_throw(TwoStep& c) {
    UI_STEPS_data_p data = nullptr, bare = nullptr;
    ASSERT_EQ(UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Two Step", 7, filter_labels, 2, &two_step_functions, nullptr, 0,
                                    &c, &data), 0);
    ASSERT_EQ(UI_STEPS_setup_steps(data, 0, two_steps, 2, nullptr, "", face_filters, 1, body_filters, 1), 0);
    // A second record with neither callbacks nor application data, so the teardown also meets one
    // that has nothing to give back.
    ASSERT_EQ(UI_STEPS_init_ui_data(0, "No callbacks", 7, nullptr, 0, nullptr, nullptr, 0, nullptr, &bare), 0);
    ERROR_raise(__FILE__, __LINE__, 670300, "set-up failed");
}

TEST_F(StepsSetupTest, TheCommandBoundaryTearsDownRunsTheHostExceptionLeftUnrun) {
    TwoStep c;
    EXPECT_THROW(set_up_then_throw(c), Norvik::Error::Exception);
    // One problem for each record: the one with callbacks and the bare one.
    ASSERT_EQ(hx::check_balance().size(), 2u) << "both records are still the engine's until the boundary";
    hx::after_host_exception();
    // Only the first record has a free callback, so two torn-down records still give a count of
    // one.
    EXPECT_EQ(c.free_calls, 1) << "the application's data goes back through its free callback";
    EXPECT_EQ(c.init_calls, 0);
    EXPECT_TRUE(hx::check_balance().empty());
    hx::after_host_exception();
    EXPECT_EQ(c.free_calls, 1) << "a record is torn down once";
}

TEST_F(StepsSetupTest, TheCommandBoundaryLeavesARunInProgressAlone) {
    Model m;
    TwoStep outer, inner;
    // Queued now but run in the middle of the outer command, so the inner set-up fails while the
    // outer record is running.
    hx::user().inspect([&] {
        EXPECT_THROW(set_up_then_throw(inner), Norvik::Error::Exception);
        hx::after_host_exception();
        EXPECT_EQ(inner.free_calls, 1);
        EXPECT_EQ(outer.free_calls, 0) << "the running record keeps its data";
        EXPECT_TRUE(hx::steps::current().running);
        // Both commands carry this title, so it does not tell them apart; the two free counts
        // above do.
        EXPECT_EQ(hx::steps::current().title, "Two Step");
    });
    hx::user().press("Cancel");
    EXPECT_EQ(run_two_step(outer, RunSetup{}), UI_STEPS_CANCEL);
    EXPECT_EQ(outer.init_calls, 1);
    EXPECT_EQ(outer.free_calls, 1) << "the run still ends as every run does";
}

// A command with items of its own below the engine's, a step it does not use,
// and an action item that ends the event loop with a code.
struct ItemsCommand {
    // An int because the dialog's toggle item writes straight into it through its address.
    int toggle = 0;
    bool show_extra = false;
    int actions = 0;
    // Logs every item number the engine asks about, so the test can look for one that should never
    // come up.
    std::vector<int> items_asked;
};

ItemsCommand* items_cmd(UI_STEPS_data_p d) { return static_cast<ItemsCommand*>(UI_STEPS_ask_appl_data(d)); }

int end_with_code(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    // The code 40 is the link to the action table: the engine finds the entry with the same code
    // and calls extra_action.
    mtEndEventLoop(dialog, 40);
    return 1;
}

int build_items(UI_STEPS_data_p d) {
    MT_item_s* items = nullptr;
    int n = 0;
    // Hands out the dialog's own item array, which is filled in place. The engine's seven items
    // come first, so the command's are 7 and 8 in a dialog of 9.
    UI_STEPS_ask_items(d, &items, &n);
    // The list has no count and is ended by the null pointer. The toggle is bound to a field of
    // the command, which must therefore outlive the dialog.
    mtVaAddItems(MT_TOGGLE_ITEM, &items[7], &items_cmd(d)->toggle, "Show Extra", MT_BUTTON_ITEM, &items[8], "Extra",
                 nullptr, 0);
    items[8].callbacks[items[8].callback_count++] = {MT_REASON_ACTIVATE, end_with_code, nullptr};
    return 0;
}

logical item_shown(UI_STEPS_data_p d, int item) {
    items_cmd(d)->items_asked.push_back(item);
    // Item 8, the Extra button, follows the toggle; any other item is shown.
    return item != 8 || items_cmd(d)->toggle;
}

// Step 0 is never in use, so the run opens on step 1 and a body can be picked without choosing a
// step.
logical step_used(UI_STEPS_data_p, int step) { return step != 0; }

// Called on a refresh; UI_STEPS_control_menu makes the engine put its visibility questions to
// item_shown again.
void toggle_refresh(DLG_cb_data_s*, UI_STEPS_data_p d) { UI_STEPS_control_menu(d); }

int extra_action(UI_STEPS_data_p d) { return ++items_cmd(d)->actions, 0; }

TEST_F(StepsSetupTest, ItemsStepsInUseAndActionItems) {
    Model m;
    // The table starts empty and is filled by name, so callbacks not set here stay null.
    UI_STEPS_functions_s f{};
    f.create_dialog_cb = build_items;
    f.item_visibility_cb = item_shown;
    f.step_in_use_cb = step_used;
    f.dialog_refresh_cb = toggle_refresh;
    ItemsCommand c;
    UI_STEPS_data_p data = nullptr;
    ASSERT_EQ(UI_STEPS_init_ui_data(UI_STEPS_EDIT, "Items", 9, filter_labels, 2, &f, nullptr, 0, &c, &data), 0);
    ASSERT_EQ(UI_STEPS_setup_steps(data, 0, two_steps, 2, nullptr, "", face_filters, 1, body_filters, 1), 0);
    const UI_STEPS_appl_action_s actions[] = {{40, nullptr, extra_action}};
    ASSERT_EQ(UI_STEPS_setup_appl_actions(data, actions, 1), 0);
    UI_STEPS_hide_back_button(data);

    hx::user().inspect([] {
        auto d = hx::dialog::current();
        EXPECT_EQ(hx::steps::current().step, 1) << "a first step not in use is skipped";
        EXPECT_FALSE(d.back_sensitive);
        EXPECT_FALSE(d.at(8).visible);
    });
    // The press sets toggle to 1, yet the button stays hidden because nothing has asked item_shown
    // again.
    hx::user().press("Show Extra");  // the toggle alone changes nothing the engine asks
    hx::user().inspect([] { EXPECT_FALSE(hx::dialog::current().at(8).visible); });
    // The pick triggers toggle_refresh, which has item 8 asked about again; the toggle is now 1,
    // so Extra appears.
    hx::user().select({m.solid});     // a selection change refreshes, and the command asks again
    hx::user().inspect([] { EXPECT_TRUE(hx::dialog::current().at(8).visible); });
    // Ends the event loop with code 40 and runs extra_action. The 0 it returns brings the dialog
    // back with its selection intact.
    hx::user().press("Extra");
    hx::user().inspect([&m] {
        EXPECT_EQ(hx::steps::current().selected.at(1), std::vector<tag_t>{m.solid}) << "the dialog shows again as it was";
    });
    hx::user().press("Cancel");
    EXPECT_EQ(UI_STEPS_run_application(data), UI_STEPS_CANCEL);
    EXPECT_EQ(c.actions, 1);
    EXPECT_TRUE(std::find(c.items_asked.begin(), c.items_asked.end(), 0) == c.items_asked.end())
        << "the engine's own items are not the command's to show";
}

}  // namespace

namespace {

// A step that takes points (filter mask 0x4000): a click in the graphics
// window, snapped or not, or the snap toolbar's point dialog puts a point
// into it; the step's point filter decides what a snap may lie on. Step 1
// takes faces only.
struct PointRun {
    tag_t rail = NULL_TAG;     // a curve the filter lets a snap lie on
    tag_t refused = NULL_TAG;  // a curve it refuses
    bool repeat = false;       // the point dialog hands out points until stopped
    // Indexed by step, then by order of selection.
    std::vector<std::vector<tag_t>> held;  // the steps' objects when the user cancels
};

// The options hand filter_data back as data, so it has to be the PointRun set in run_points.
int point_filter(tag_t object, void* data) { return object != static_cast<PointRun*>(data)->refused; }

const UI_STEPS_sel_step_s point_steps[] = {
    {"Points", "Select points", "Point", UI_STEPS_SEVERAL_OBJECTS, nullptr},
    {"Faces", "Select faces", "Faces", UI_STEPS_SEVERAL_OBJECTS, nullptr},
};
const UI_STEPS_sel_filter_s point_filters[] = {{"Point", UI_STEPS_MASK_POINT_DIALOG, nullptr, nullptr}};
const char* const point_labels[] = {"Point", "Faces"};

// Adds a final look and a Cancel behind whatever the case has already queued, then runs. The
// case's script must therefore be called first.
int run_points(PointRun& r) {
    const UI_STEPS_functions_s none{};
    UI_STEPS_data_p data = nullptr;
    EXPECT_EQ(UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Points", 7, point_labels, 2, &none, nullptr, 0, &r, &data), 0);
    EXPECT_EQ(UI_STEPS_setup_steps(data, 0, point_steps, 2, nullptr, "", point_filters, 1, face_filters, 1), 0);
    UI_POINT_options_s options{};
    // Fills in the defaults, so it has to come before the fields set below or it would overwrite
    // them.
    UI_POINT_init_options(&options);
    options.filter = point_filter;
    options.filter_data = &r;
    options.repeat = r.repeat ? 1 : 0;
    const int methods[] = {0, 1, 2};
    EXPECT_EQ(UI_STEPS_opt_set_point_options(data, 0, 3, methods, &options), 0);
    // What the steps hold, seen just before the user cancels.
    hx::user().inspect([&r] { r.held = hx::steps::current().selected; });
    hx::user().press("Cancel");
    return UI_STEPS_run_application(data);
}

// Returns an array so that a whole position compares with one ==. The exact comparison works
// because the expected coordinates are whole numbers that the tests themselves put in.
std::array<double, 3> where(tag_t point) {
    std::array<double, 3> at{};
    POINT_ask_coordinates(point, at.data());
    return at;
}

struct PointCase {
    const char* name;
    void (*script)(PointRun&);
    void (*check)(const PointRun&);
};

const PointCase point_cases[] = {
    {"a snapped click near a curve end makes a smart point on the curve",
     [](PointRun& r) { hx::pick(r.rail, hx::GesturePoint{0.2, 20.3, 0, true}, true); },
     [](const PointRun& r) {
         ASSERT_EQ(r.held.at(0).size(), 1u);
         const tag_t point = r.held[0][0];
         EXPECT_EQ(POINT_ask_on_curve(point), r.rail);
         EXPECT_EQ(where(point), (std::array<double, 3>{0, 20, 0})) << "at the rectified snap";
         // Moves the curve's start from x = 0 to x = 3 after the run. A point that had merely
         // copied its coordinates would stay at 0.
         hx::skin::set_curve_points(r.rail, {{3, 20, 0}, {0, 28, 0}});
         EXPECT_EQ(where(point), (std::array<double, 3>{3, 20, 0})) << "and it follows the curve";
     }},
    {"a snap on a curve the point filter refuses is no snap and no pick",
     [](PointRun& r) { hx::pick(r.refused, hx::GesturePoint{40.1, 0, 0, true}, true); },
     [](const PointRun& r) {
         EXPECT_TRUE(r.held.at(0).empty());
         EXPECT_TRUE(hx::journal().contains_fields("select.refused", {std::to_string(r.refused)}));
     }},
    {"a click in space makes a point where the inference puts it",
     [](PointRun&) { hx::pick_at(hx::GesturePoint{9.6, 0.2, 0, true}); },
     [](const PointRun& r) {
         ASSERT_EQ(r.held.at(0).size(), 1u);
         EXPECT_EQ(where(r.held[0][0]), (std::array<double, 3>{10, 0, 0})) << "snapped to the declared point";
         EXPECT_FALSE(POINT_is_on_curve(r.held[0][0]));
     }},
    {"the snap toolbar's point dialog puts each constructed smart point into the step",
     [](PointRun& r) {
         // Set in the script because run_points reads it only afterwards, when it fills in the
         // options.
         r.repeat = true;
         hx::snap_point_dialog();
         // Two sets of coordinates make two points, and the answer then stops the repeating
         // dialog.
         hx::user().type({"1", "2", "3"}).type({"4", "5", "6"}).answer(3);
     },
     [](const PointRun& r) {
         ASSERT_EQ(r.held.at(0).size(), 2u);
         EXPECT_EQ(where(r.held[0][1]), (std::array<double, 3>{4, 5, 6}));
         EXPECT_TRUE(SO_is_so(r.held[0][0]) && SO_is_so(r.held[0][1])) << "the options ask for associative points";
     }},
    {"a step that takes no points ignores a click in space",
     [](PointRun&) {
         // Step 1 takes faces only. The click below is the same one that makes a point in step 0,
         // so the step alone decides the outcome.
         hx::user().set(0, "1");
         hx::pick_at(hx::GesturePoint{9.6, 0.2, 0, true});
     },
     [](const PointRun& r) {
         EXPECT_TRUE(r.held.at(0).empty());
         EXPECT_TRUE(r.held.at(1).empty());
     }},
};

class StepsPointTest : public HostTest, public ::testing::WithParamInterface<PointCase> {};

// Lays out two curves and one declared point, then queues the script, runs and checks. The part
// stays alive through the check, which still reads points and may move a curve.
TEST_P(StepsPointTest, PointsReachTheStep) {
    const PointCase& k = GetParam();
    FixturePart part{"points"};
    PointRun r;
    r.rail = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
    hx::skin::set_curve_points(r.rail, {{0, 20, 0}, {0, 28, 0}});
    r.refused = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
    // Placed well away from the rail and the declared point, so each click in the table lies near
    // one target only.
    hx::skin::set_curve_points(r.refused, {{40, 0, 0}, {48, 0, 0}});
    const double declared[3] = {10, 0, 0};
    hx::infer::add_candidate(declared);
    k.script(r);
    EXPECT_EQ(run_points(r), UI_STEPS_CANCEL);
    k.check(r);
}

// Follows the same naming rule as the other tables: an apostrophe becomes an underscore like a
// space does, so "toolbar's point" gives toolbar_s_point.
std::string point_case_name(const ::testing::TestParamInfo<PointCase>& info) {
    std::string out;
    for (const char* p = info.param.name; *p; ++p) out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, StepsPointTest, ::testing::ValuesIn(point_cases), point_case_name);

}  // namespace
