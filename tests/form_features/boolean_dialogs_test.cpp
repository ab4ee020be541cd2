// The earlier release's boolean commands: "Edit Boolean" on an existing
// boolean (its journal lines, the bodies it offers, the highlight of the
// older features, the undo mark of the edit hook) and the Unite, Subtract and
// Intersect steps (readiness, the count of features made, the warning about
// tools from another part).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brevel_release.h"

#ifdef BREVEL_EARLIER_RELEASE

#include "earlier_release/solids/sht_deform_ui.h"
#include "form_features/boolean_create_dialog.h"
#include "form_features/bui_meta.h"
#include "form_features/meta_edit_steps.h"
#include "hxcore/error.h"
#include "hxcore/tag_handle.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxmessages/messages.h"
#include "hxmodel/boolean.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/rdebug.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// In each dialog test the user's moves are queued on hx::user() first, and the dialog plays them
// once it is called, so a move queued after the call would come too late. The checks then read the
// journal, the system log, the response and the model. This index addresses the steps item of the
// dialog; setting it to "1" goes to the tool step, while "0" is the target step, where the dialog
// opens.
constexpr int kStepsItem = 0;

// A block under the target, one under the tool, a spare body made before the
// boolean, the boolean on target and tool, and a body made after it.
class BooleanStepsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("booleans");
        target = hx::entity::create_body(part, false, 2);
        tool = hx::entity::create_body(part, false, 2);
        spare = hx::entity::create_body(part, false, 2);
        target_block = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {target}});
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {tool}});
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {spare}});
        // The edit hook takes the record, not the tag, so the tag is turned into a record here;
        // unite->Tag() leads back where a call wants the tag.
        unite = hx::feature::record(
            hx::feature::create_feature(part, {Norvik::META_PARMSClassId, "Unite", {target, tool}}));
        // Two separate settings describe the feature. set_meta gives the kind, here 1 for a unite,
        // and the tolerance, which only matters to a knit. set gives the operation, again 1, with
        // the user-defined-feature flag off.
        hx::boolean::set_meta(unite->Tag(), 1, 0.0);
        hx::boolean::set(unite->Tag(), {1, false});
        // Must stay below the creation of the boolean: the refusal test relies on this body being
        // younger than the unite, just as the tool edit relies on the spare body being older.
        late = hx::entity::create_body(part, false, 2);
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {late}});
        MACH__checking_level = 1;
        hx::set_debug_flag("AT_write_auto_test", 1);
    }
    void TearDown() override {
        // The checking level is a global that SetUp raised to 1, so it goes back to 0 before the
        // base fixture closes down.
        MACH__checking_level = 0;
        HostTest::TearDown();
    }

    // Looks for the text inside one log entry at a time. Text spread over two entries is not
    // found, so an expected string with line breaks in it must have been written as a single
    // entry.
    bool logged(const std::string& text) {
        for (const std::string& line : hx::system_log())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // The handle comes back as allocated memory, so it is copied into a string first and then
    // released with SM_free. A null handle gives an empty string.
    std::string handle(tag_t object) {
        char* h = TAG_ask_handle_of_tag(object);
        std::string s = h ? h : "";
        SM_free(h);
        return s;
    }

    tag_t part = NULL_TAG, target = NULL_TAG, tool = NULL_TAG, spare = NULL_TAG, late = NULL_TAG;
    tag_t target_block = NULL_TAG;
    Norvik::FEATURE_RECORD* unite = nullptr;
};

// Going to step 1 before the pick makes the spare body replace the tool and leaves the target
// alone, which is why only the tool line may appear. The response tells how the edit ended: -2
// after OK, -3 after Cancel, 3 when the edit was refused at the start.
TEST_F(BooleanStepsTest, AToolOnlyEditWritesTheToolLineWithTheNewToolsHandle) {
    hx::user().set(kStepsItem, "1").select({spare}).press("OK");
    int response = 0;
    EXPECT_EQ(META__edit_meta_frec(unite, &response), 0);
    EXPECT_EQ(response, -2);
    const std::string stamp = std::to_string(FREC_ask_time_stamp(unite));
    // The comparison is exact down to the padding, the line break and the blank after it, so any
    // change in the layout of the journal line fails here.
    EXPECT_TRUE(logged(" BOOLEAN_EDIT_TOOL           " + stamp + "  _ // \n ")) << journal().tail(20);
    EXPECT_TRUE(logged("                            [" + handle(spare) + "] _ // new tool body \n"));
    EXPECT_FALSE(logged("BOOLEAN_EDIT_TARGET"));
    EXPECT_TRUE(journal().contains("META_change_references"));
    EXPECT_TRUE(journal().contains("mark.set", "Edit Boolean"));
}

TEST_F(BooleanStepsTest, RepickingTheCurrentTargetChangesNothing) {
    // No step is set, so the pick lands on the target step. The body picked is already the target,
    // and OK still answers -2 although no reference is changed and no line is written.
    hx::user().select({target}).press("OK");
    int response = 0;
    META__edit_meta_frec(unite, &response);
    EXPECT_EQ(response, -2);
    EXPECT_FALSE(logged("BOOLEAN_EDIT"));
    EXPECT_FALSE(journal().contains("META_change_references"));
}

TEST_F(BooleanStepsTest, BodiesMadeAfterTheBooleanAreRefused) {
    // The status text is read from inside the script, directly after the refused pick, because
    // later moves or the closing dialog could replace it.
    hx::user().refused_pick(late).inspect([] {
        EXPECT_EQ(hx::messages::status_text(), "This body was created after the boolean");
    }).press("Cancel");
    int response = 0;
    META__edit_meta_frec(unite, &response);
    EXPECT_EQ(response, -3);
    EXPECT_TRUE(journal().contains("mark.undone", "Edit Boolean"));
}

TEST_F(BooleanStepsTest, TheTargetsOlderFeaturesStayLitUntilTheTargetStepHasAPick) {
    // This runs before any pick, so the highlight it sees comes from opening the steps.
    hx::user()
        .inspect([this] { EXPECT_TRUE(journal().contains_fields("highlight", {std::to_string(target_block)})); })
        .press("Cancel");
    int response = 0;
    META__edit_meta_frec(unite, &response);
    // Lit while the run lasted, dark after it.
    EXPECT_EQ(journal().count("highlight"), journal().count("unhighlight"));
}

TEST_F(BooleanStepsTest, AFeatureLoggedButNotUpdatedIsRefusedWithAWarning) {
    // Logs the feature for update without running one, which leaves it pending. The hook has to
    // notice this before it opens the steps, so the only move queued is the answer that closes the
    // warning.
    UPDATE_log_object_to_update(unite->Tag());
    hx::user().answer(1);
    int response = 0;
    EXPECT_EQ(META__edit_meta_frec(unite, &response), 0);
    EXPECT_EQ(response, 3);
    EXPECT_TRUE(journal().contains_fields(
        "message", {"warning", "Warning", "Feature was editted but did not update. Please Update or Cancel"}))
        << journal().tail(5);
    EXPECT_FALSE(journal().contains("UI_STEPS_run_application"));
}

TEST_F(BooleanStepsTest, AHostExceptionIsShownAndTheEditTakenBack) {
    hx::program("META_change_references").throws(674099);
    hx::user().set(kStepsItem, "1").select({spare}).press("OK").answer(1);
    int response = 0;
    EXPECT_EQ(META__edit_meta_frec(unite, &response), 0);
    EXPECT_TRUE(journal().contains("mark.undone", "Edit Boolean"));
    EXPECT_TRUE(journal().contains("mtMessage"));
}

// Which knit items the steps offer: the tolerance for a knit, the
// conversion only for a knit of sheet bodies, neither for a boolean.
TEST_F(BooleanStepsTest, KnitItemsOfferedByKindOfFeature) {
    // The expected values follow two conditions. The tolerance needs kind 4 and a host that does
    // not call the feature a boolean; the conversion needs sheet bodies on top of that. The last
    // row repeats the first with only the host's answer changed, and both items go off.
    struct Case {
        const char* what;
        int kind;
        bool sheets;
        bool is_boolean;
        bool tolerance;
        bool sew;
    };
    const Case cases[] = {
        {"knit of sheets", 4, true, false, true, true},
        {"knit of solids", 4, false, false, true, false},
        {"unite", 1, true, false, false, false},
        {"knit the host calls a boolean", 4, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tag_t a = hx::entity::create_body(part, c.sheets, 2);
        const tag_t b = hx::entity::create_body(part, c.sheets, 2);
        Norvik::FEATURE_RECORD* f = hx::feature::record(
            hx::feature::create_feature(part, {Norvik::KNIT_META_PARMSClassId, "Knit", {a, b}}));
        hx::boolean::set_meta(f->Tag(), c.kind, 0.01);
        hx::program("BOOLEAN_is_boolean_frec").returns(c.is_boolean ? 1 : 0);
        hx::user()
            .inspect([&c] {
                const hx::dialog::DialogView d = hx::dialog::current();
                EXPECT_EQ(d.item("Knitting Tolerance").sensitive, c.tolerance);
                EXPECT_EQ(d.item("Convert to Sew Feature").sensitive, c.sew);
                // The value is compared only where the item is offered; 0.01 is the tolerance
                // given to set_meta above, so the dialog must have read it from the feature.
                if (c.tolerance) {
                    EXPECT_EQ(d.item("Knitting Tolerance").value, "0.01");
                }
            })
            .press("Cancel");
        int response = 0;
        META_EDIT__run_dialog(f, &response);
        EXPECT_EQ(response, -3);
        hx::clear_program("BOOLEAN_is_boolean_frec");
    }
}

// Emboss features go to the emboss dialog, never to the boolean steps;
// where that dialog is not in the library no method serves them.
TEST_F(BooleanStepsTest, AnEmbossGoesToItsOwnDialogNotTheSteps) {
    for (int kind : {8, 9}) {
        SCOPED_TRACE(kind);
        // Without this the second kind would be checked against entries left by the first.
        journal().clear();
        hx::boolean::set_meta(unite->Tag(), kind, 0.0);
        // The function is tested by address, since it may be absent from the library. Cancel is
        // queued only when it is present, because otherwise no dialog opens to use up the move.
        const bool dialog = SHT_DEFORM_edit_dialog != nullptr;
        if (dialog) hx::user().press("Cancel");
        // A value that neither outcome produces: still finding 11 afterwards proves that the
        // response was not written when no method serves the feature.
        int response = 11;
        const int status = META__edit_meta_frec(unite, &response);
        EXPECT_FALSE(journal().contains("mark.set", "Edit Boolean"));
        if (dialog) {
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(journal().contains_fields("dialog.open", {"Edit Embossed Sheet"}));
            EXPECT_EQ(response, -3);
        } else {
            EXPECT_FALSE(journal().contains("UI_STEPS_run_application"));
            EXPECT_EQ(status, FMI_ERR_NO_METHOD);
            EXPECT_EQ(response, 11);
        }
    }
}

// Unite takes only solid bodies; subtract and intersect take sheets as well.
TEST_F(BooleanStepsTest, UniteTakesOnlySolidsSubtractAndIntersectSheetsToo) {
    const tag_t sheet = hx::entity::create_body(part, true, 2);
    hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Sheet", {sheet}});
    struct Case {
        const char* name;
        void (*menu)();
        bool sheet_taken;
    };
    const Case cases[] = {
        {"UNITE", &BOOLEAN_create_unite_dialog_menu, false},
        {"SUBTRACT", &BOOLEAN_create_subtract_dialog_menu, true},
        {"INTERSECT", &BOOLEAN_create_intersect_dialog_menu, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        // The second pick goes to the tool step without setting it, so the steps move on by
        // themselves once the target is picked. A refused sheet leaves no valid tool, and that run
        // ends with Cancel.
        if (c.sheet_taken) hx::user().select({target}).select({sheet}).press("OK");
        else hx::user().select({target}).refused_pick(sheet).press("Cancel");
        c.menu();
        EXPECT_EQ(journal().contains_fields("boolean.created", {c.name, "1"}), c.sheet_taken);
        EXPECT_EQ(journal().contains_fields("select.refused", {std::to_string(sheet)}), !c.sheet_taken);
    }
}

// Needs no part and no dialog, hence no fixture: the function only maps a check code to a
// readiness. Step 0 is the target, step 1 the tool, and 255 means there is no step to go to. Codes
// 0 and 1 both give 255 and no message, so only the ready flag tells success from an unlisted
// code.
TEST(BooleanReadiness, EachCheckCodeSendsTheUserToItsStep) {
    struct Case {
        int code;
        bool ready;
        int step;
        const char* message;
    };
    const Case cases[] = {
        {0, true, 255, nullptr},
        {670331, false, 1, "Cannot boolean a target solid body with tool sheet body"},
        {674056, false, 1, "Require valid tool bodies"},
        {674057, false, 0, "Require valid target body"},
        {674058, false, 1, "Cannot boolean related target and tool bodies "},
        {1, false, 255, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const BOOLEAN_readiness_t r = BOOLEAN__readiness_of_code(c.code);
        EXPECT_EQ(r.ready, c.ready);
        EXPECT_EQ(r.step, c.step);
        if (c.message == nullptr) EXPECT_EQ(r.message, nullptr);
        else EXPECT_STREQ(r.message, c.message);
    }
}

TEST_F(BooleanStepsTest, TwoToolsOfWhichTheHostMakesOneReportTheCount) {
    // Arguments from 0: the number made is the tenth.
    hx::program("JA_FEATURE_create_unite_feature").returns(0).out(9, 1);
    // Both tools go in with one pick. The host reports success but a count of 1, and since 1 is
    // less than 2 the status names both numbers instead of the plain success text.
    hx::user().select({target}).select({tool, spare}).press("OK");
    BOOLEAN_create_unite_dialog_menu();
    EXPECT_TRUE(journal().contains_fields("status", {" Only 1 features created for 2 tool bodies selected "}))
        << journal().tail(12);
    EXPECT_TRUE(journal().contains("HELP_push_primary_context", "DSN_unite_feature"));
}

TEST_F(BooleanStepsTest, ReselectAfterTheWarningCreatesNothingAndKeepsTheSteps) {
    hx::program("JAUTL_BOOLEAN_must_copy_tool").returns(1);
    // Answer 2 to the warning is the reselect choice. It returns to the open steps, so a Cancel
    // must follow to end the dialog.
    hx::user().select({target}).select({tool}).press("OK").answer(2).press("Cancel");
    // Counted before the command runs, because SetUp has already made five features: four blocks
    // and the unite.
    const std::size_t features = hx::part::find_part(part)->features.size();
    BOOLEAN_create_subtract_dialog_menu();
    // The product named in the warning is written as the command's plain name.
    EXPECT_TRUE(journal().contains("message", "use the geometry linker")) << journal().tail(30);
    EXPECT_TRUE(journal().contains_fields("message", {"warning", "Non Associative Boolean"}));
    EXPECT_FALSE(journal().contains("JA_FEATURE_create_subtract_feature"));
    EXPECT_EQ(hx::part::find_part(part)->features.size(), features);
}

TEST_F(BooleanStepsTest, ContinueAfterTheWarningCopiesTheToolAndMakesTheFeature) {
    hx::program("JAUTL_BOOLEAN_must_copy_tool").returns(1);
    // Answer 1 continues, and the dialog finishes without a further move. One tool gives one
    // feature, so the status is the text for a complete result.
    hx::user().select({target}).select({tool}).press("OK").answer(1);
    BOOLEAN_create_subtract_dialog_menu();
    EXPECT_TRUE(journal().contains("JA_FEATURE_create_subtract_feature"));
    EXPECT_TRUE(journal().contains_fields("boolean.created", {"SUBTRACT", "1"}));
    EXPECT_TRUE(journal().contains_fields("status", {" Create features for all tool bodies selected "}));
}

}  // namespace

#endif
