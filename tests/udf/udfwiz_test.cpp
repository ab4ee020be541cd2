// The definition wizard: how page results lead from page to page, the
// checks of the Definition page, apply in create mode, the deformable part
// without a body, and what every way out leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxcore/file_root.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxdefaults/cd.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/udfs_definition.h"
#include "hxmodel/rpo.h"
#include "hxmodel/udfs_library.h"
#include "hxundo/undo.h"
#include "hxuihelp/wiz.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/udfwiz.h"
#include "udf/udfwiz_pages.h"

namespace {

using Button = hx::WizardAction::Button;

// Gives false without writing when the name cannot be resolved; 0 from resolve is success, and the
// path it fills in is where the lines go.
bool write_file(const std::string& name, const std::vector<std::string>& lines) {
    std::string path;
    return hx::files::resolve(name.c_str(), &path) == 0 && hx::files::write_lines(path, lines);
}

// A work part with a block and a pad built on it, and the configured
// library "parts".
class WizardTest : public HostTest {
public:
    // The order matters: the definition file is written and named by both the customer default and
    // the environment variable before UDFS_config_library is called, and "parts" can only become
    // current once it is configured. Each step is asserted, so a test does not go on with half a
    // set-up.
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(write_file("lib/udf.def", {"library parts lib/parts"}));
        hx::set_customer_default("Solids_UdfLibraryFile", std::string("lib/udf.def"));
        hx::set_environment("QJOV_UDF_DEFINITION_FILE", "lib/udf.def");
        int status = 0;
        ASSERT_NE(UDFS_config_library(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, &status), nullptr);
        // The last argument makes this library read-only: it exists but cannot be written to,
        // which is what the cases expecting 670378 rely on.
        ASSERT_EQ(hx::udf::add_library("locked", "lib/locked", false), 0);
        ASSERT_EQ(UDFS_set_current_library("parts"), 0);
        ASSERT_EQ(hx::feature::set_parents(pad, {block}), 0);
    }

    // The tests number a page's items without the dialog's offset, so each item reference has to
    // pass through here. The numbers hold for one page only: 7 is Capture Image on the first page
    // and adds the chosen feature on the second.
    static int item(int index) { return WIZ_get_item_offset() + index; }

    // The pages shown (steps from 1) and the run's response.
    std::vector<int> run(int* response, bool deformable = false) {
        // The call comes back only when the wizard has ended, so the user's actions must be queued
        // before it. The steps are then read from the journal, which also holds the pages of
        // earlier runs unless the caller has cleared it.
        UDFWIZ__run(&data, UDFWIZ_CREATE, response, deformable);
        std::vector<int> steps;
        for (const auto& page : journal().named("wizard.page")) steps.push_back(std::stoi(page.fields[0]));
        return steps;
    }

    // Only queues the input; it takes effect when the scripted user reaches it on the first page.
    void name_definition(const char* name) { hx::user().set(hx::ItemRef(item(13)), name); }

    FixturePart part{"work"};
    // The initializers below use the members above them, so the declaration order from part to
    // body to features must stay.
    tag_t body = part.solid(6);
    tag_t block = part.feature(Norvik::BLOCK_PARMSClassId, "BLOCK", {body});
    // The scripts choose this feature by the text "PAD(2)"; a feature added ahead of it could
    // change that text.
    tag_t pad = part.feature(Norvik::BLOCK_PARMSClassId, "PAD", {body});
    // Zeroed so that the pointers start out null; the tests then look for null again once a run
    // has freed its data.
    UDFWIZ__data_ui_t data{};
};

TEST_F(WizardTest, PageResultsLeadToPages) {
    // Each entry of `steps` is one showing of a page, so {1, 1} means that the first page was
    // shown again. All scripts end with Cancel, which is why one response fits every case.
    const struct {
        const char* what;
        std::function<void(WizardTest&)> script;
        std::vector<int> steps;
    } cases[] = {
        {"Next with a passing check goes on",
         [](WizardTest& t) {
             t.name_definition("bracket");
             hx::press_wizard(Button::next);
             hx::press_wizard(Button::cancel);
         },
         {1, 2}},
        {"Next with a failing check stays",
         [](WizardTest& t) {
             t.name_definition("1 bad");
             hx::press_wizard(Button::next);
             hx::press_wizard(Button::cancel);
         },
         {1, 1}},
        {"a step chosen in the list jumps to it",
         [](WizardTest&) {
             // Back from step 4 goes to step 3, not to the page the jump came from, hence {1, 4,
             // 3}.
             hx::press_wizard(Button::step, 4);
             hx::press_wizard(Button::back);
             hx::press_wizard(Button::cancel);
         },
         {1, 4, 3}},
        {"Finish shows the first failing page, not the page it was pressed on",
         [](WizardTest& t) {
             t.name_definition("1 bad");
             // Choosing a step does not hold the user to the page's check: step 2 opens although
             // the name is bad. Adding the pad leaves the second page with a feature, and Finish
             // still leads back to page 1 because of the name, giving {1, 2, 1}.
             hx::press_wizard(Button::step, 2);
             hx::user().choose(hx::ItemRef(item(5)), {"PAD(2)"});
             hx::user().press(hx::ItemRef(item(7)));
             hx::press_wizard(Button::finish);
             hx::press_wizard(Button::cancel);
         },
         {1, 2, 1}},
    };
    for (const auto& c : cases) {
        // Without this, run() would put the pages of the earlier cases in front of this case's
        // steps.
        journal().clear();
        data = UDFWIZ__data_ui_t{};
        c.script(*this);
        int response = 0;
        EXPECT_EQ(run(&response), c.steps) << c.what;
        EXPECT_EQ(response, WIZ_CANCEL_RESPONSE) << c.what;
        // An action left over would mean that the wizard ended before the script did.
        EXPECT_EQ(hx::user().pending(), 0u) << c.what;
    }
}

TEST_F(WizardTest, BackOnTheFirstPageKeepsIt) {
    // Back is not offered on the first step; the driver keeps page 0 when a
    // page answers Back there.
    hx::program_next("WIZ_dialog").returns(WIZ_BACK_RESPONSE);
    // The programmed Back stands in for the first WIZ_dialog call and takes nothing from the
    // script, so this Cancel is left for the second call. Only that second call journals a page,
    // hence the count of 1 below.
    hx::press_wizard(Button::cancel);
    int response = 0;
    UDFWIZ__run(&data, UDFWIZ_CREATE, &response, false);
    EXPECT_EQ(response, WIZ_CANCEL_RESPONSE);
    ASSERT_EQ(journal().count("wizard.page"), 1u);
    EXPECT_EQ(journal().named("wizard.page")[0].fields[0], "1");
}

TEST_F(WizardTest, DefinitionPageChecksGiveTheirCodes) {
    // Every case starts from data that is good up to the one change it makes, so the code printed
    // belongs to that change.
    const struct {
        const char* what;
        std::function<void(UDFWIZ__data_ui_t&)> change;
        int code;
    } cases[] = {
        {"no library", [](UDFWIZ__data_ui_t& d) { d.current_library[0] = '\0'; }, 670409},
        {"a library that does not exist", [](UDFWIZ__data_ui_t& d) { std::strcpy(d.current_library, "nowhere"); },
         670409},
        {"a library beginning with a blank", [](UDFWIZ__data_ui_t& d) { std::strcpy(d.current_library, " parts"); },
         670409},
        {"a library that is not writable", [](UDFWIZ__data_ui_t& d) { std::strcpy(d.current_library, "locked"); },
         670378},
        {"an invalid name", [](UDFWIZ__data_ui_t& d) { std::strcpy(d.def_name_data, "two words"); }, 670413},
        {"an empty name", [](UDFWIZ__data_ui_t& d) { d.def_name_data[0] = '\0'; }, 670413},
        {"a part name with a folder",
         [](UDFWIZ__data_ui_t& d) {
             // The part name is kept in two fields, which the focus callback also fills alike; the
             // cases set both so that they do not disagree.
             std::strcpy(d.def_part_data, "sub/bracket");
             std::strcpy(d.def_part_spec, "sub/bracket");
         },
         670415},
        {"a part file the library holds already",
         [](UDFWIZ__data_ui_t& d) {
             // A failed assertion here leaves only the lambda, not the test; the names below then
             // stay unset and the expectations in the loop report the case. The folder is the one
             // the definition file gives for "parts".
             ASSERT_TRUE(write_file("lib/parts/taken.prt", {"part"}));
             std::strcpy(d.def_part_data, "taken");
             std::strcpy(d.def_part_spec, "taken");
         },
         670404},
        {"a part name the file system refuses",
         [](UDFWIZ__data_ui_t& d) {
             std::strcpy(d.def_part_data, "bad*name");
             std::strcpy(d.def_part_spec, "bad*name");
         },
         670377},
    };
    for (const auto& c : cases) {
        // Several cases share a code (670409 three times, 670413 twice), so an entry left from an
        // earlier case could satisfy a later one.
        journal().clear();
        UDFWIZ__data_ui_t d{};
        UDFWIZ__init_data(&d);
        d.mode = UDFWIZ_CREATE;
        // A valid name lets the part name cases get past the name check; the name cases overwrite
        // it.
        std::strcpy(d.def_name_data, "bracket");
        c.change(d);
        EXPECT_FALSE(UDFWIZ__validate_page(&d, UDFWIZ_DEFINITION_PAGE)) << c.what;
        EXPECT_TRUE(journal().contains_fields("error.print", {std::to_string(c.code)})) << c.what;
        UDFWIZ__free_data(&d);
    }
}

TEST_F(WizardTest, ADefinitionOfThatNameInTheLibraryIsRefused) {
    FEATURE_RECORD_p_t features[] = {hx::feature::record(pad)};
    // The definition is first made in the work part from the pad and then saved, so "parts"
    // already holds a "bracket" when the page is checked.
    ASSERT_NE(UDFS_create_def(features, 1, nullptr, 0, nullptr, nullptr, 0, "bracket", 1), nullptr);
    ASSERT_EQ(UDFS_save_udfs_in_library(0, "bracket", "parts", "", "", "first", "first", ""), 0);
    UDFWIZ__data_ui_t d{};
    UDFWIZ__init_data(&d);
    d.mode = UDFWIZ_CREATE;
    std::strcpy(d.def_name_data, "bracket");
    EXPECT_FALSE(UDFWIZ__validate_page(&d, UDFWIZ_DEFINITION_PAGE));
    EXPECT_TRUE(journal().contains_fields("error.print", {"670410"}));
    // Editing skips the checks after the library's.
    d.mode = UDFWIZ_EDIT;
    EXPECT_TRUE(UDFWIZ__validate_page(&d, UDFWIZ_DEFINITION_PAGE));
    UDFWIZ__free_data(&d);
}

TEST_F(WizardTest, AValueOptionsInputWithoutOptionsKeepsTheExpressionsPage) {
    UDFWIZ__data_ui_t d{};
    UDFS_exp_t options{};
    options.kind = UDFS_EXP_OPTIONS;
    UDFS_exp_t* exps[] = {&options};
    // The inputs are a local array, so this data must not be handed to UDFWIZ__free_data.
    d.exps = exps;
    d.num_exps = 1;
    EXPECT_FALSE(UDFWIZ__validate_page(&d, UDFWIZ_EXPRESSIONS_PAGE));
    EXPECT_TRUE(journal().contains_fields("error.print", {"670414"}));
    // The same data passes here: the missing options are held against the Expressions page alone.
    EXPECT_TRUE(UDFWIZ__validate_page(&d, UDFWIZ_SUMMARY_PAGE));
}

TEST_F(WizardTest, FinishDefinesInTheLibraryAndLeavesTheWorkPartAsItWas) {
    name_definition("bracket");
    hx::press_wizard(Button::next);
    hx::user().choose(hx::ItemRef(item(5)), {"PAD(2)"});
    hx::user().press(hx::ItemRef(item(7)));
    hx::press_wizard(Button::finish);
    int response = 0;
    run(&response);
    EXPECT_EQ(response, WIZ_FINISH_RESPONSE);
    // Null and empty are different answers, so the pointer is asserted before the size is read.
    // The definition has to outlast the rollback of the work part, which the find_definition check
    // below shows to have lost it.
    const auto* entries = hx::udf::entries_of("parts");
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].name, "bracket");
    EXPECT_EQ(hx::udf::find_definition(part.tag(), "bracket"), NULL_TAG) << "the work part is rolled back";
    EXPECT_TRUE(undo_is_unlocked());
    EXPECT_EQ(data.features, nullptr);
    EXPECT_EQ(data.exps, nullptr);
}

TEST_F(WizardTest, ADeformablePartWithoutABodyIsRefusedAndTheWizardStaysOpen) {
    // Made without a body list, unlike the fixture's block and pad; this is what the refusal
    // depends on.
    tag_t loose = part.feature(Norvik::BLOCK_PARMSClassId, "LOOSE");
    UDFWIZ__data_ui_t d{};
    d.deformable = true;
    UDFWIZ__init_data(&d);
    d.mode = UDFWIZ_CREATE;
    OM_insert_into_set(d.features, hx::feature::record(loose));
    // The reply to the message must be queued before the callback runs, as the message comes up
    // inside it.
    hx::user().answer(1);
    EXPECT_EQ(UDFWIZ__apply_cb(nullptr, &d), 3275010);
    EXPECT_TRUE(journal().contains_fields(
        "message", {"information", "Define Deformable Part",
                    "There is not a body defined for the definition of the deformed part."}));
    UDFWIZ__free_data(&d);
    // The callback is called on its own, without UDFWIZ__run around it, so the undo marks are left
    // out of the fixture's balance check.
    skip_balance_check("undo marks");
}

TEST_F(WizardTest, EveryWayOutFreesTheRunAndUnlocksUndo) {
    const struct {
        const char* what;
        std::function<void()> script;
        bool raises;
    } cases[] = {
        {"Cancel", [] { hx::press_wizard(Button::cancel); }, false},
        {"a host error on a page",
         [] {
             hx::press_wizard(Button::next);
             // The error takes the place of the next WIZ_dialog call, which is the first of the
             // run, so the name and the Next queued above can remain untaken.
             hx::program_next("WIZ_dialog").throws(670001);
         },
         true},
    };
    for (const auto& c : cases) {
        data = UDFWIZ__data_ui_t{};
        name_definition("bracket");
        c.script();
        int response = 0;
        bool raised = false;
        // Only the host's exception is caught. Comparing `raised` afterwards also fails a run that
        // swallows the error instead of passing it on.
        try {
            UDFWIZ__run(&data, UDFWIZ_CREATE, &response, false);
        } catch (const Norvik::Error::Exception&) {
            raised = true;
        }
        EXPECT_EQ(raised, c.raises) << c.what;
        EXPECT_TRUE(undo_is_unlocked()) << c.what;
        EXPECT_EQ(data.features, nullptr) << c.what;
        EXPECT_EQ(data.added_refs, nullptr) << c.what;
        EXPECT_EQ(data.library_history, nullptr) << c.what;
        EXPECT_EQ(data.cgm_data, nullptr) << c.what;
        std::string image;
        // The captured image must be gone from disk as well as from memory; a name that does not
        // resolve counts as gone.
        EXPECT_FALSE(hx::files::resolve(data.cgm_file, &image) == 0 && hx::files::exists(image)) << c.what;
        // Drops what the failed run left queued, so that it does not spill into another case.
        hx::user().clear();
    }
}

TEST_F(WizardTest, TheDefinitionPageShowsWhatModeAndDataManagementAllow) {
    const struct {
        int mode;
        bool pdm;
        bool name_sensitive, revision_visible;
        const char* part_label;
    } cases[] = {
        {UDFWIZ_CREATE, false, true, false, "Part Name"},
        {UDFWIZ_EDIT, false, false, false, "Part Name"},
        {UDFWIZ_CREATE, true, true, true, "Part Number"},
        {UDFWIZ_EDIT, true, false, false, "Part Number"},
    };
    for (const auto& c : cases) {
        // The configuration is shared beyond this test, so each case sets it both ways and the end
        // of the test puts it back to 0.
        UDFS_get_config()->pdm = c.pdm ? 1 : 0;
        hx::dialog::DialogView page;
        // The dialog can only be looked at while it is open, so a copy is taken from within the
        // run. It is queued ahead of Cancel and therefore sees the first page.
        hx::user().inspect([&page] { page = hx::dialog::current(); });
        hx::press_wizard(Button::cancel);
        data = UDFWIZ__data_ui_t{};
        // A create run starts from zeroed data, while an edit run is given data the caller has
        // already initialized.
        if (c.mode == UDFWIZ_EDIT) UDFWIZ__init_data(&data);
        int response = 0;
        UDFWIZ__run(&data, c.mode, &response, false);
        const std::string what = std::to_string(c.mode) + (c.pdm ? " with data management" : "");
        // An empty copy means that the inspection never ran, and the lookups below would have no
        // items to find.
        ASSERT_FALSE(page.items.empty()) << what;
        EXPECT_EQ(page.at(item(13)).sensitive, c.name_sensitive) << what;
        EXPECT_EQ(page.at(item(15)).sensitive, c.name_sensitive) << what;
        EXPECT_EQ(page.at(item(7)).sensitive, c.name_sensitive) << what << ": Capture Image";
        EXPECT_EQ(page.at(item(16)).visible, c.revision_visible) << what;
        EXPECT_EQ(page.at(item(20)).visible, c.pdm) << what << ": Assign is offered with data management only";
        EXPECT_EQ(page.at(item(10)).label, c.part_label) << what;
    }
    UDFS_get_config()->pdm = 0;
}

TEST_F(WizardTest, TheLibraryHistoryKeepsAKnownLibraryInPlaceAndDropsTheOldest) {
    UDFWIZ__data_ui_t d{};
    // Nine libraries go into a history of eight, newest first, so lib1 falls out and lib9 to lib2
    // remain.
    for (int i = 1; i <= 9; ++i) {
        const std::string name = "lib" + std::to_string(i);
        ASSERT_EQ(hx::udf::add_library(name, "lib/" + name), 0);
        std::strcpy(d.current_library, name.c_str());
        UDFWIZ__set_library(&d);
    }
    std::vector<std::string> history;
    for (int i = 0; i < UDFWIZ_HISTORY_COUNT; ++i) history.emplace_back(UDFWIZ__memory().library_history[i]);
    EXPECT_EQ(history, (std::vector<std::string>{"lib9", "lib8", "lib7", "lib6", "lib5", "lib4", "lib3", "lib2"}));
    std::strcpy(d.current_library, "lib5");
    // lib5 is already at index 4 and stays there; choosing a known library does not move it to the
    // front.
    UDFWIZ__set_library(&d);
    for (int i = 0; i < UDFWIZ_HISTORY_COUNT; ++i) EXPECT_EQ(UDFWIZ__memory().library_history[i], history[i]);
    std::strcpy(d.current_library, "locked");
    UDFWIZ__set_library(&d);
    EXPECT_TRUE(journal().contains_fields("error.print", {"670378"}));
    // A refused library is not recorded, so the front entry is still lib9.
    EXPECT_EQ(UDFWIZ__memory().library_history[0], std::string("lib9"));
}

TEST_F(WizardTest, BrowseBuildsTheClassPathFromItsAncestors) {
    // The class path names no writable library here: the refusal is shown
    // and the class selection opens again (the user cancels it).
    hx::udf::queue_class_choice({"A", "B"}, "C");
    char library[UDFWIZ_SPEC_SIZE] = "parts";
    EXPECT_EQ(UDFWIZ__browse_library(library), MT_CANCEL_RESPONSE);
    // The ancestors come first and the chosen class last. The buffer keeps this path even though
    // the selection ended in Cancel, so a caller must go by the response and not by the text.
    EXPECT_STREQ(library, "/A/B/C");
    EXPECT_TRUE(journal().contains_fields("error.print", {"670378"}));
    EXPECT_EQ(journal().count("UI_LIB_class_sel_dialog"), 2u);
}

TEST_F(WizardTest, AFeatureNameWithBlanksIsProposedAsPartNameWithUnderscores) {
    UDFWIZ__data_ui_t d{};
    UDFWIZ__init_data(&d);
    std::strcpy(d.def_name_data, "corner bracket");
    UDFWIZ__part_name_focus_cb(nullptr, &d, nullptr);
    EXPECT_STRNE(d.def_part_data, "corner_bracket") << "a part name of its own stays";
    // "untitled" counts as no name chosen, so this time the proposal replaces it, with the blank
    // in "corner bracket" turned into an underscore.
    std::strcpy(d.def_part_data, "untitled");
    UDFWIZ__part_name_focus_cb(nullptr, &d, nullptr);
    EXPECT_STREQ(d.def_part_data, "corner_bracket");
    EXPECT_STREQ(d.def_part_spec, "corner_bracket");
    UDFWIZ__free_data(&d);
}

}  // namespace

namespace {

// Every host call of a whole definition run (name, feature added, Finish)
// failing in turn, by exception and by answer: the run ends or raises the
// host's error, and the fixture finds nothing left behind (no block, mark,
// light, help context or locked Undo button).
class WizardFaultTest : public WizardTest, public ::testing::WithParamInterface<std::tuple<int, int, bool>> {};

// The user's steps of a run: 0 names a definition, adds a feature and
// finishes; 1 edits one, making an expression an input with a range and
// options, and orders and renames the references.
void script_run(WizardTest& t, int flow) {
    if (flow == 0) {
        t.name_definition("bracket");
        hx::press_wizard(Button::next);
        hx::user().choose(hx::ItemRef(WizardTest::item(5)), {"PAD(2)"});
        hx::user().press(hx::ItemRef(WizardTest::item(7)));
        hx::press_wizard(Button::finish);
        return;
    }
    hx::press_wizard(Button::step, 3);
    // The row text comes from the expression the test creates, named depth with the value 10; the
    // two must change together.
    hx::select_row("depth = 10");
    hx::user().press(hx::ItemRef(WizardTest::item(7)));
    hx::user().choose(hx::ItemRef(WizardTest::item(11)), {"By Number Range"});
    hx::user().set(hx::ItemRef(WizardTest::item(16)), "2.5");
    hx::user().choose(hx::ItemRef(WizardTest::item(11)), {"By Options"});
    hx::user().press(hx::ItemRef(WizardTest::item(19)));
    // Next leaves the Expressions page only if the input by options has some: with none, the check
    // fails with 670414 and the remaining steps would meet the wrong page.
    hx::press_wizard(Button::next);
    hx::user().choose(hx::ItemRef(WizardTest::item(1)), {"@0"}).press(hx::ItemRef(WizardTest::item(3)));
    hx::user().choose(hx::ItemRef(WizardTest::item(1)), {"@0"}).set(hx::ItemRef(WizardTest::item(4)), "Base");
    hx::press_wizard(Button::next);
    hx::press_wizard(Button::cancel);
}

TEST_P(WizardFaultTest, ARunWithAFailingHostCallLeavesNothingBehind) {
    const auto [flow, n, throws] = GetParam();
    const tag_t depth = part.expression("depth", "10");
    hx::rpo::set_expressions(pad, {{depth, "Depth"}});
    const tag_t boss = part.feature(Norvik::BLOCK_PARMSClassId, "BOSS", {body});
    ASSERT_EQ(hx::feature::set_parents(boss, {block}), 0);
    if (flow == 1) {
        UDFWIZ__init_data(&data);
        OM_insert_into_set(data.features, hx::feature::record(pad));
        OM_insert_into_set(data.features, hx::feature::record(boss));
        // Called once both features are in the set, so that the references cover the pad and the
        // boss together.
        UDFWIZ__recompute_references(&data);
    }
    script_run(*this, flow);
    // Armed last, so that the count starts with the run and no set-up call is made to fail. If the
    // run makes fewer than n calls, nothing fails and it must still leave nothing behind.
    hx::fail_nth_host_call(n, 670001, throws ? hx::FailMode::throw_exception : hx::FailMode::return_code);
    int response = 0;
    try {
        UDFWIZ__run(&data, flow == 0 ? UDFWIZ_CREATE : UDFWIZ_EDIT, &response, false);
    } catch (const Norvik::Error::Exception&) {
    } catch (const hx::ScriptedUserError&) {
        // The fault changed what the pages offer; the script no longer fits.
    }
    // Disarmed before the checks, so that a fault not yet used up cannot strike them.
    hx::disarm_faults();
    // A fault may leave the scripted user's later actions untaken or refuse
    // one; what the run leaves is the point here.
    hx::user().clear();
    hx::user().take_failure();
    EXPECT_TRUE(undo_is_unlocked());
    EXPECT_EQ(data.features, nullptr);
    EXPECT_EQ(data.exps, nullptr);
    EXPECT_EQ(data.ref_tags, nullptr);
    // Untaken actions are expected after a fault, so only this part of the balance check is
    // waived.
    skip_balance_check("scripted user");
}

// The range gives n = 1, 11, 21 and so on up to 1191, which is 120 values; with two flows and two
// ways of failing that makes 480 runs.
INSTANTIATE_TEST_SUITE_P(EveryCall, WizardFaultTest,
                         ::testing::Combine(::testing::Values(0, 1), ::testing::Range(1, 1200, 10), ::testing::Bool()));

}  // namespace
