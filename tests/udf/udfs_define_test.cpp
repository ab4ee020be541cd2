// The definition commands: which definition the menubar command runs, the
// classic path's filing and its clean-up after a host error, and the edit of
// a module definition through the module editor with its undo.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxcore/file_root.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/om_reference.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mb.h"
#include "hxdialog/mt_wizard_page.h"
#include "hxfeature/frec.h"
#include "hxmodel/udf.h"
#include "hxmodel/udf_classic.h"
#include "hxmodel/udfs_definition.h"
#include "hxmodel/udfs_library.h"
#include "hxuihelp/wiz.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/udfcm_util.h"
#include "udf/udfs_entries.h"
#include "udf/udfwiz.h"

namespace {

using Button = hx::WizardAction::Button;

// Gives each command test a work part with one solid and a PAD feature, and a configured library
// "parts" as the current one. ModuleEditTest builds on this set-up.
class DefinitionCommandTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        std::string path;
        ASSERT_EQ(hx::files::resolve("lib/udf.def", &path), 0);
        ASSERT_TRUE(hx::files::write_lines(path, {"library parts lib/parts"}));
        // The customer default and the environment variable name the same file, so the library
        // found does not depend on which of them a command reads.
        hx::set_customer_default("Solids_UdfLibraryFile", std::string("lib/udf.def"));
        hx::set_environment("QJOV_UDF_DEFINITION_FILE", "lib/udf.def");
        int status = 0;
        // Success is judged by the returned pointer alone; status is not read. The configuration
        // has to come first because the name "parts", selected next, is defined in it.
        ASSERT_NE(UDFS_config_library(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, &status), nullptr);
        ASSERT_EQ(UDFS_set_current_library("parts"), 0);
    }

    // Returns the tags in the part's feature order, oldest first, so back() is the youngest
    // feature. Only the array is freed, since the records belong to the part. It uses EXPECT
    // because gtest's ASSERT cannot be used in a function that returns a value.
    std::vector<tag_t> feature_order() {
        int count = 0;
        FEATURE_RECORD_p_t* frecs = nullptr;
        EXPECT_EQ(FREC_ask_frecs_of_part(part.tag(), &count, &frecs), 0);
        std::vector<tag_t> order;
        for (int i = 0; i < count; ++i) order.push_back(frecs[i]->Tag());
        SM_free(frecs);
        return order;
    }

    FixturePart part{"work"};
    tag_t body = part.solid(6);
    tag_t pad = part.feature(Norvik::BLOCK_PARMSClassId, "PAD", {body});
};

TEST_F(DefinitionCommandTest, SolidsNewUdfChoosesTheWizardOrTheClassicMenu) {
    // Only an unset default or 1 leads to the wizard; 0 and 2 both lead to the classic menu.
    const struct {
        std::optional<int> value;
        bool wizard;
    } cases[] = {{std::nullopt, true}, {1, true}, {0, false}, {2, false}};  // unset first: defaults stay set
    for (const auto& c : cases) {
        journal().clear();
        if (c.value) hx::set_customer_default("Solids_NewUdf", *c.value);
        // Just one answer is queued, for the path expected to open. If the command took the other
        // path, that answer would still be pending at the end of the round.
        if (c.wizard)
            hx::press_wizard(Button::cancel);
        else
            hx::user().answer(2);
        bui_Export_UserFeature();
        const std::string what = c.value ? std::to_string(*c.value) : "unset";
        EXPECT_EQ(journal().contains("wizard.page"), c.wizard) << what;
        EXPECT_EQ(journal().contains("gt101"), !c.wizard) << what;
        EXPECT_EQ(journal().count("bui_Export_UserFeature_uf"), 0u) << what;
        // Status 0 means that no definition is in progress any more. Both paths must come back to
        // it, or the next round would start in the middle of a definition.
        EXPECT_EQ(inq_udf_status(), 0) << what;
        EXPECT_EQ(hx::user().pending(), 0u) << what;
    }
}

TEST_F(DefinitionCommandTest, TheClassicMenuFilesItsDefinitionAndTellsTheDataManager) {
    hx::set_customer_default("Solids_NewUdf", 0);
    // The rows in turn: without the data manager the definition is filed and nothing is saved
    // there; with it, the definition is both filed and saved; when the data manager refuses the
    // export, the menu does not open at all.
    const struct {
        bool managed;
        bool allowed;
        size_t menus, filed, saved;
    } cases[] = {{false, true, 1, 1, 0}, {true, true, 1, 1, 1}, {true, false, 0, 0, 0}};
    for (const auto& c : cases) {
        journal().clear();
        // Both answers are programmed again in every round, so no row depends on what the row
        // before it left.
        hx::program("RTENV_ask_qjmanager_active").returns(c.managed);
        hx::program("QJMGR_check_ok_to_export_udf").returns(c.allowed);
        // The count doubles as a flag: the menu choice is queued only where a menu is expected, as
        // nothing would use it in the refused case.
        if (c.menus) hx::user().choose("File this Definition");
        bui_Export_UserFeature();
        EXPECT_EQ(journal().count("gt101"), c.menus) << c.managed << c.allowed;
        EXPECT_EQ(journal().count("udf.filed"), c.filed) << c.managed << c.allowed;
        EXPECT_EQ(journal().count("QJMGR_save_udf"), c.saved) << c.managed << c.allowed;
    }
}

TEST_F(DefinitionCommandTest, AHostErrorInTheClassicMenuEndsDefiningAndIsRaisedAgain) {
    hx::set_customer_default("Solids_NewUdf", 0);
    // Makes the classic menu itself fail, at a point where defining has already begun.
    hx::program_next("gt101").throws(670100);
    try {
        bui_Export_UserFeature();
        // Reached only if nothing was thrown. FAIL returns from the test, so the clean-up checks
        // below run only after the catch.
        FAIL() << "the host error was swallowed";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 670100);
        // The location list must name this function, which shows that the error passed through its
        // handler and was raised again with its code unchanged.
        EXPECT_NE(e.askLocations().find("bui_export_cmodint"), std::string::npos) << e.askLocations();
    }
    EXPECT_EQ(inq_udf_status(), 0);
    EXPECT_EQ(journal().count("bui_Export_UserFeature_uf"), 0u);
}

// Adds a module definition built on PAD and then a newer feature, LATER, so that moving the
// definition to the end changes the feature order in a way the test can see.
class ModuleEditTest : public DefinitionCommandTest {
public:
    void SetUp() override {
        DefinitionCommandTest::SetUp();
        FEATURE_RECORD_p_t features[] = {FREC_ask_frec_of_tag(pad)};
        definition = UDFS_create_def(features, 1, nullptr, 0, nullptr, nullptr, 0, "MODULE", 1);
        ASSERT_NE(definition, nullptr);
        // LATER has to be created after the definition. In the opposite order the definition would
        // already be the youngest and the reorder would change nothing.
        later = part.feature(Norvik::BLOCK_PARMSClassId, "LATER", {body});
        Norvik::OM::Object* ext = OM_create_object(Norvik::UDFS_module_ext_parmsClassId);
        // The extension object set in this attribute is what marks the definition as a module, so
        // that its edit goes to the module editor instead of the wizard.
        OM_set_tag(FREC_ask_parms_of_frec(definition), Norvik::UDFS_def_parms::module_ext_objectAttId,
                   OM_ask_object_tag(ext));
    }
    FEATURE_RECORD_p_t definition = nullptr;
    tag_t later = NULL_TAG;
};

TEST_F(ModuleEditTest, TheModuleEditorAnswersAndCancelUndoesTheReorder) {
    const std::vector<tag_t> before = feature_order();
    // A precondition of the whole test: if the definition were already last, the expectations on
    // the order would hold without any reorder.
    ASSERT_NE(before.back(), definition->Tag());
    // The order of the answers matters. -3 puts the features back, so the second round starts from
    // the same order; -2 keeps the reorder, and running it first would make the later comparison
    // with before fail.
    for (int editor_answer : {-3, -2}) {
        journal().clear();
        bool handed_over = false;
        // This callback plays the module editor. It runs inside UDFS_edit_menu, takes the data
        // handed over, checks the feature order at that moment and leaves its answer behind.
        hx::menubar::set_post_actions("QJ_MODELING_EXPORT_MODULE_EDIT", [&] {
            UDFWIZ__data_ui_t* data = nullptr;
            Norvik::FEATURE_RECORD* frec = nullptr;
            UDFCM_UTIL_ask_edit_data(&data, &frec);
            handed_over = data != nullptr && frec == definition;
            // The editor sees the definition made the youngest feature.
            EXPECT_EQ(feature_order().back(), definition->Tag());
            // Despite its name, the call here passes the editor's answer in; the same number must
            // come back as the response of UDFS_edit_menu.
            UDFCM_UTIL_ask_edit_response(editor_answer);
            return true;
        });
        int response = 0;
        EXPECT_EQ(UDFS_edit_menu(definition, &response), 0);
        // Without this check a callback that never ran would go unnoticed, together with the
        // expectation inside it.
        EXPECT_TRUE(handed_over) << editor_answer;
        EXPECT_EQ(response, editor_answer);
        EXPECT_FALSE(journal().contains("wizard.page")) << "a module definition never opens the wizard";
        UDFWIZ__data_ui_t* data = nullptr;
        Norvik::FEATURE_RECORD* frec = nullptr;
        UDFCM_UTIL_ask_edit_data(&data, &frec);
        EXPECT_EQ(data, nullptr) << "the record on the stack is not left behind";
        // After -3 the order is the original one with LATER last; after -2 the definition stays
        // the youngest.
        if (editor_answer == -3) EXPECT_EQ(feature_order(), before);
        else EXPECT_EQ(feature_order().back(), definition->Tag());
    }
}

}  // namespace

namespace {

TEST_F(DefinitionCommandTest, AnExistingDeformablePartDefinitionIsReplacedOnlyAfterYes) {
    const struct {
        int answer;  // the warning's button: 1 Yes, 3 No
        bool wizard;
    } cases[] = {{3, false}, {1, true}};
    for (const auto& c : cases) {
        journal().clear();
        // Reports PAD as the part's existing deformable definition, through the call's output
        // argument 1. It holds for the next call only, so each round sets it again.
        hx::program_next("OCC_ask_flex_definition").out(1, static_cast<double>(pad)).returns(0);
        hx::user().answer(c.answer);
        // Only a Yes goes on to the wizard, so only then is a Cancel queued for it. After a No it
        // would stay pending and fail the last check.
        if (c.wizard) hx::press_wizard(Button::cancel);
        // A local array gives the call writable characters, which a string literal would not, and
        // a fresh name in each round.
        char name[] = "bracket";
        UDFS_create_flex_dialog_wizard(name);
        const auto messages = journal().named("message");
        // This has to be an ASSERT, because the next check indexes the first message and an empty
        // list has none.
        ASSERT_EQ(messages.size(), 1u) << c.answer;
        EXPECT_TRUE(messages[0].has_leading_fields(
            {"warning", "Define Deformable Part", "A deformable part has already been defined in this part file."}));
        EXPECT_EQ(journal().contains("wizard.page"), c.wizard) << c.answer;
        EXPECT_EQ(hx::user().pending(), 0u) << c.answer;
    }
}

}  // namespace

namespace {

// Only a deformed feature built on the existing definition, in a work
// occurrence, stops the command with the information; every other state
// gets the replace question, also features on the definition none of which
// is deformed (two definitions the host cannot tell apart otherwise).
TEST_F(DefinitionCommandTest, TheReplaceQuestionUnlessAFeatureOnTheDefinitionIsDeformed) {
    // USER is built on PAD while nothing is built on LONE. Reporting one or the other as the
    // existing definition is how the table switches its referenced column.
    const tag_t user = part.feature(Norvik::BLOCK_PARMSClassId, "USER", {body});
    hx::references::add(user, pad);
    const tag_t lone = part.feature(Norvik::BLOCK_PARMSClassId, "LONE", {body});  // nothing built on it
    // The first row has all three conditions true and ends with the information. Each other row
    // turns exactly one of them off, which is enough to bring the question back.
    const struct {
        bool referenced, in_occurrence, deformed;
        bool question;  // else the information that ends the command
    } cases[] = {
        {true, true, true, false},
        {true, true, false, true},
        {true, false, true, true},
        {false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.referenced << c.in_occurrence << c.deformed);
        journal().clear();
        hx::program("OCC_ask_flex_definition").out(1, static_cast<double>(c.referenced ? pad : lone)).returns(0);
        // Any tag other than 0 counts as a work occurrence here, so the part's own tag serves; 0
        // means there is none.
        hx::program("CONTEXT_ask_work_occ").returns(c.in_occurrence ? static_cast<int>(part.tag()) : 0);
        hx::program("FLEX_is_flexed_frec").returns(c.deformed ? 1 : 0);
        // Both answers end the command, No by declining and OK by closing the information, which
        // is why the wizard must stay closed in every row.
        hx::user().answer(c.question ? 3 : 1);  // No to the question, OK to the information
        char name[] = "bracket";
        UDFS_create_flex_dialog_wizard(name);
        const auto messages = journal().named("message");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].has_leading_fields(
            c.question ? std::vector<std::string>{"warning", "Define Deformable Part",
                                                  "A deformable part has already been defined in this part file."}
                       : std::vector<std::string>{"information", "Define Deformable Part",
                                                  "This deformable part has already been deformed in an another "
                                                  "loaded part file."}));
        EXPECT_FALSE(journal().contains("wizard.page"));
        EXPECT_EQ(hx::user().pending(), 0u);
    }
}

}  // namespace
