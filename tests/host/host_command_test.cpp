// Block-style commands that call back into the library: a bound class runs
// its entry inside the start, in the form the binding names, with the
// component the host makes, and the entry's answer comes back to whoever
// started it (also from inside a dialog); unbound classes and scripted
// answers keep the scripted behaviour.
#include <gmock/gmock.h>

#include <map>
#include <string>

#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/uifw.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodelgeom/wrap.h"
#include "hxsystem/ldr.h"
#include "standin/entry_signatures.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// What the entries below saw, for the test to read.
struct Seen {
    // The pointers are kept for comparing after the command has returned.
    Norvik::UIFW_Component* component = nullptr;
    Norvik::FEATURE_RECORD* feature = nullptr;
    // Settled by a dynamic_cast while the entry runs, so a test reads a flag and need not cast the
    // pointer after the command has ended.
    bool wrap_component = false;
    // Zero after a start shows that no entry ran.
    int calls = 0;
};
// Shared by the entries and the tests, because the entries are plain functions with fixed
// parameters and no room for test data. SetUp clears it, and a test that starts several commands
// and counts each one must clear it in between.
Seen seen;

void remember(Norvik::UIFW_Component* component, Norvik::FEATURE_RECORD* feature) {
    seen.component = component;
    seen.feature = feature;
    seen.wrap_component = dynamic_cast<Norvik::UICOMP_wrap*>(component) != nullptr;
    ++seen.calls;
}

// The entry opens a dialog of its own; its response is the command's answer.
int dialog_entry(Norvik::UIFW_Component* component) {
    // This form gets no feature argument, so the feature is asked of the component. The forms with
    // a feature parameter record that argument instead.
    remember(component, component->AskFeature());
    MT_item_s items[1];
    int value = 0;
    mtVaAddItems(MT_INTEGER_ITEM, &items[0], &value, "Count", 0);
    // The dialog has ended when mtDialog returns, so the local value and items last long enough.
    return mtDialog("", "Probe", 1, items);
}
// Returns nothing and answers through the pointer. The entries without a dialog answer 7, 8 and 9,
// so a number alone tells which of them ran.
void response_entry(Norvik::UIFW_Component* component, int* response) {
    remember(component, component->AskFeature());
    *response = 7;
}
void feature_response_entry(Norvik::UIFW_Component* component, Norvik::FEATURE_RECORD* feature, int* response) {
    remember(component, feature);
    *response = 8;
}
// Takes the feature before the component, the reverse of the form above, and answers by its return
// value.
int feature_component_entry(Norvik::FEATURE_RECORD* feature, Norvik::UIFW_Component* component) {
    remember(component, feature);
    return 9;
}

// The wrap component's own entry, of the type the library declares it with.
int wrap_entry(Norvik::UICOMP_wrap* component) { return dialog_entry(component); }

const std::map<std::string, void*> exports = {
    {"PROBE_dialog", reinterpret_cast<void*>(dialog_entry)},
    {"PROBE_response", reinterpret_cast<void*>(response_entry)},
    {"PROBE_feature_response", reinterpret_cast<void*>(feature_response_entry)},
    {"PROBE_feature_component", reinterpret_cast<void*>(feature_component_entry)},
    {"WRAP_create_dialog", reinterpret_cast<void*>(wrap_entry)},
};
// The signature of each probe entry, parameter order included. A row must match its function
// exactly, since the address in exports no longer tells its type.
const hx::entry::EntryRows probe_entries{{
    {"PROBE_dialog", &hx::entry::signature_of<int(Norvik::UIFW_Component*)>},
    {"PROBE_response", &hx::entry::signature_of<void(Norvik::UIFW_Component*, int*)>},
    {"PROBE_feature_response",
     &hx::entry::signature_of<void(Norvik::UIFW_Component*, Norvik::FEATURE_RECORD*, int*)>},
    {"PROBE_feature_component", &hx::entry::signature_of<int(Norvik::FEATURE_RECORD*, Norvik::UIFW_Component*)>},
}};

class HostCommandTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        seen = {};
        // A name missing from the map answers null, and that is how PROBE_not_exported becomes an
        // entry the library lacks.
        hx::loader::set_library_exports([](const char* name) -> void* {
            auto it = exports.find(name);
            return it == exports.end() ? nullptr : it->second;
        });
    }
    void TearDown() override {
        // Takes the lookup away again, so that a later test does not find these entries.
        hx::loader::set_library_exports({});
        HostTest::TearDown();
    }
    // These three are initialized in the order they are declared, each from the one before, so the
    // order must stay. They are built with the fixture object, before SetUp runs.
    FixturePart part{"commands"};
    tag_t feature = part.feature(Norvik::BLOCK_PARMSClassId, "Block");
    Norvik::FEATURE_RECORD* frec = hx::feature::record(feature);
};

TEST_F(HostCommandTest, EachFormGetsTheComponentAndAnswersItsWay) {
    struct Case {
        const char* entry;
        hx::CommandForm form;
        bool edit;
        int answer;
    };
    // The first case creates and the other two edit, so the table also covers a start without a
    // feature and starts with one.
    const Case cases[] = {
        {"PROBE_response", hx::CommandForm::component_response, false, 7},
        {"PROBE_feature_response", hx::CommandForm::component_feature_response, true, 8},
        {"PROBE_feature_component", hx::CommandForm::feature_component, true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        seen = {};
        // Binding the same class again replaces the entry before it: the second case answers 8,
        // not 7. No mode is given, and the binding serves create and edit alike.
        hx::bind_command("Norvik::ProbeUI::Probe", c.entry, c.form);
        const int answer = c.edit ? UIFW_edit_command("Norvik::ProbeUI::Probe", frec, nullptr)
                                  : UIFW_create_command("Norvik::ProbeUI::Probe", nullptr, nullptr);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(seen.calls, 1);
        ASSERT_NE(seen.component, nullptr);
        // A create start has no feature, so the component must answer null when the entry asks it.
        EXPECT_EQ(seen.feature, c.edit ? frec : nullptr);
        EXPECT_TRUE(journal().contains_fields("command.run", {"Norvik::ProbeUI::Probe", c.entry}));
        EXPECT_TRUE(journal().contains_fields("command.answer", {"Norvik::ProbeUI::Probe", std::to_string(c.answer)}));
    }
}

// A dialog's button starts a bound command; the command's own dialog runs
// inside the button's callback and its answer reaches the callback.
TEST_F(HostCommandTest, BoundCreateRunsInsideADialogAndItsAnswerReturnsToTheCaller) {
    hx::bind_command("Norvik::ProbeUI::Probe", "PROBE_dialog", hx::CommandForm::component, hx::CommandMode::create);
    // Carries the inner command's answer out of the callback, which gets its address as client
    // data. It starts at 0 so that a callback that never ran fails the last check.
    struct Outer {
        int answer = 0;
    } outer;
    MT_item_s items[1];
    mtVaAddItems(MT_BUTTON_ITEM, &items[0], "Start", static_cast<const char*>(nullptr), 0);
    // The lambda captures nothing and is cast to the callback type, because a closure object
    // cannot stand for a function pointer in a variable argument list.
    mtVaAddExtendedAttributes(-2, 1, &items[0], 5, MT_REASON_ACTIVATE,
                              static_cast<MT_callback_t>([](DLG_cb_data_s*, void* p, QJUI_value_cb_s*) {
                                  static_cast<Outer*>(p)->answer =
                                      UIFW_create_command("Norvik::ProbeUI::Probe", nullptr, nullptr);
                                  return 0;
                              }),
                              &outer, 0, 0, 0);
    // Queued before the dialog opens, since mtDialog returns only once the script has closed it.
    // Start opens Probe inside the callback, Cancel closes Probe and makes Outer current again,
    // and OK then closes Outer.
    hx::user()
        .press("Start")
        .inspect([] { EXPECT_EQ(hx::dialog::current().title, "Probe"); })
        .press("Cancel")
        .inspect([] { EXPECT_EQ(hx::dialog::current().title, "Outer"); })
        .press("OK");
    EXPECT_EQ(mtDialog("", "Outer", 1, items), MT_OK_RESPONSE);
    // The inner dialog ends with Cancel and the outer one with OK, so mixing up the two answers
    // would show.
    EXPECT_EQ(outer.answer, MT_CANCEL_RESPONSE);
    EXPECT_EQ(seen.calls, 1);
}

TEST_F(HostCommandTest, HostComponentsGetTheirOwnComponentType) {
    hx::user().press("OK");
    EXPECT_EQ(UIFW_edit_command("UICOMP_wrap", frec, nullptr), MT_OK_RESPONSE);
    EXPECT_TRUE(seen.wrap_component);
    EXPECT_EQ(seen.feature, frec);
}

// An unbound class completes with OK; a class bound to an entry the library
// does not export cannot run and answers that no method serves it.
TEST_F(HostCommandTest, ScriptedAnswersAndUnboundOrUnexportedClassesRunNothing) {
    struct Case {
        const char* name;
        const char* command;
        bool script;
        int answer;
        bool no_method;
    };
    // The binding itself is accepted; the absent export matters only when the command is started.
    hx::bind_command("Norvik::ProbeUI::Missing", "PROBE_not_exported", hx::CommandForm::component);
    // This entry could run and would answer 7, so the -3 expected below shows that the script goes
    // first.
    hx::bind_command("Norvik::ProbeUI::Probe", "PROBE_response", hx::CommandForm::component_response);
    const Case cases[] = {
        {"unbound", "Norvik::ProbeUI::Unbound", false, -2, false},
        {"bound to an entry the library does not export", "Norvik::ProbeUI::Missing", false, FMI_ERR_NO_METHOD, true},
        {"a scripted answer stands in for the entry", "Norvik::ProbeUI::Probe", true, -3, false},
        {"the position component has no edit entry", "UICOMP_position", false, -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The checks below search the whole journal, so records of an earlier case would count for
        // this one. seen is not cleared, because its count must stay 0 over all the cases.
        journal().clear();
        if (c.script) hx::script_command(c.command, -3);
        EXPECT_EQ(UIFW_edit_command(c.command, frec, nullptr), c.answer);
        EXPECT_EQ(seen.calls, 0);
        EXPECT_FALSE(journal().contains("command.run"));
        // Expected only for the class whose entry is not exported. The unbound class answers -2
        // and leaves no such record.
        EXPECT_EQ(journal().contains_fields("command.no-method", {c.command}), c.no_method);
    }
    // Being bound takes more than a recorded name: the entry must also be exported. The name can
    // still be asked, as the next line shows.
    EXPECT_FALSE(hx::command_bound("Norvik::ProbeUI::Missing", hx::CommandMode::create));
    EXPECT_EQ(hx::command_entry("Norvik::ProbeUI::Missing", hx::CommandMode::create), "PROBE_not_exported");
    EXPECT_TRUE(hx::command_bound("Norvik::ProbeUI::Probe", hx::CommandMode::edit));
}

TEST_F(HostCommandTest, LauncherStartsTheCurrentClass) {
    hx::bind_command("Norvik::ProbeUI::Probe", "PROBE_response", hx::CommandForm::component_response);
    // The launcher takes no class name, so the current class must be set first. The answer 7 is
    // that of response_entry, and the journal shows a create start.
    UIFW_set_current_class("Norvik::ProbeUI::Probe");
    EXPECT_EQ(UIFW_launch_command(), 7);
    EXPECT_TRUE(journal().contains_fields("command.create", {"Norvik::ProbeUI::Probe"}));
}

}  // namespace
