// Editing boolean-type features as the host asks for it: which host command
// each operation starts, where the operation comes from, user-defined-feature
// booleans, and the knitting-tolerance prompt of a knit feature.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "brevel_release.h"
#include "form_features/boolean_ui_method.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxdialog/uifw.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxmodel/boolean.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// The tests call the edit functions directly or through the feature's registered method, with the
// host's answers programmed and the user's moves queued beforehand. They then compare the
// response, the journal and the stored values. The knit tests run in either build, while those on
// host commands are left out when BREVEL_EARLIER_RELEASE is defined.
class BooleanEditTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("booleans");
    }

    // The feature is made with an empty body list; these tests depend on its class and on what is
    // set on its record, not on geometry.
    Norvik::FEATURE_RECORD* feature(Norvik::OM::ClassId cls, const char* name) {
        return hx::feature::record(hx::feature::create_feature(part, {cls, name, {}}));
    }

    // Kind 4 is the knit that the tolerance prompt accepts; the refusal test passes 2 to get the
    // right class with the wrong kind.
    Norvik::FEATURE_RECORD* knit(double tolerance, int kind = 4) {
        Norvik::FEATURE_RECORD* f = feature(Norvik::KNIT_META_PARMSClassId, "Knit");
        EXPECT_TRUE(hx::boolean::set_meta(f->Tag(), kind, tolerance));
        return f;
    }

    // Reads the attribute from the parameter object itself, so the result shows what was stored
    // and not what a dialog displayed. Starting at -1 keeps a failed read from passing for a
    // tolerance.
    double tolerance_of(Norvik::FEATURE_RECORD* f) {
        double t = -1;
        EXPECT_EQ(OM_ask_real(FREC_ask_parms_of_frec(f), Norvik::META_PARMS::sew_tolAttId, &t), 0);
        return t;
    }

    tag_t part = NULL_TAG;
};

TEST_F(BooleanEditTest, KnitPromptUnchangedOrCancelledLogsNothing) {
    struct Case {
        const char* what;
        // Held as a function so that each case queues its moves when its turn comes, not while the
        // table is being built.
        std::function<void()> user;
    };
    // In this prompt answer 1 is Back, 2 is Cancel and 3 is OK, while type enters a value and
    // accepts it. The third row differs from 0.01 by 5e-14, well under the 1e-10 limit, so it
    // counts as unchanged.
    const Case cases[] = {
        {"OK without typing", [] { hx::user().answer(3); }},
        {"the same value typed", [] { hx::user().type({"0.01"}); }},
        {"a change below 1e-10", [] { hx::user().type({"0.01000000000005"}); }},
        {"a new value, then Cancel", [] { hx::user().answer(2); }},
        {"Back", [] { hx::user().answer(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Norvik::FEATURE_RECORD* f = knit(0.01);
        journal().clear();
        c.user();
        int response = 0;
        EXPECT_EQ(BOOLEAN__edit_knit_tolerance(f, &response), 0);
        EXPECT_TRUE(journal().contains_fields("menu", {"Enter new knitting tolerance", "Tolerance"}))
            << journal().tail(8);
        EXPECT_FALSE(journal().contains("UPDATE_log_object_to_update"));
        EXPECT_FALSE(UPDATE_is_object_logged(f->Tag()));
        // Strict enough to catch the tiny change as well: 5e-14 is far more than the few rounding
        // steps this comparison allows near 0.01.
        EXPECT_DOUBLE_EQ(tolerance_of(f), 0.01);
    }
}

// The change of 0.04 is above the limit, so the value is stored, the feature is logged for update
// and the response becomes 5.
TEST_F(BooleanEditTest, KnitPromptWritesANewToleranceAndLogsTheFeature) {
    Norvik::FEATURE_RECORD* f = knit(0.01);
    hx::user().type({"0.05"});
    int response = 0;
    EXPECT_EQ(BOOLEAN__edit_knit_tolerance(f, &response), 0);
    EXPECT_EQ(response, 5);
    EXPECT_DOUBLE_EQ(tolerance_of(f), 0.05);
    EXPECT_TRUE(UPDATE_is_object_logged(f->Tag()));
}

TEST_F(BooleanEditTest, KnitHookRefusesAnythingButAKnitMetaFeature) {
    struct Case {
        const char* what;
        std::function<Norvik::FEATURE_RECORD*()> make;
    };
    // Each row fails a different condition. The second has the knit class but never gets its meta
    // data; the last passes a null record, which must be reported like the others and not
    // dereferenced.
    const Case cases[] = {
        {"meta kind 2", [&] { return knit(0.01, 2); }},
        {"not a meta feature", [&] { return feature(Norvik::KNIT_META_PARMSClassId, "Knit"); }},
        {"another class", [&] {
             Norvik::FEATURE_RECORD* f = feature(Norvik::BLOCK_PARMSClassId, "Block");
             // Makes the host call the block a meta feature, so that only the check of the class
             // is left to refuse it.
             hx::program("FREC_is_a_meta_frec").returns(1);
             return f;
         }},
        {"no feature", [] { return static_cast<Norvik::FEATURE_RECORD*>(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Norvik::FEATURE_RECORD* f = c.make();
        // The error list keeps growing through the loop, so each case compares with the size just
        // before its own call.
        const std::size_t errors = hx::internal_errors().size();
        int response = 77;
        EXPECT_EQ(BOOLEAN__edit_knit_tolerance(f, &response), 0);
        EXPECT_EQ(response, 77);
        // Stops the test if no error was added, since back() on an empty list would be undefined.
        ASSERT_EQ(hx::internal_errors().size(), errors + 1);
        EXPECT_NE(hx::internal_errors().back().find("Unexpected feature"), std::string::npos);
        EXPECT_NE(hx::internal_errors().back().find("boolean_ui_method"), std::string::npos);
        EXPECT_FALSE(journal().contains("gt107"));
        hx::clear_program("FREC_is_a_meta_frec");
    }
}

#ifndef BREVEL_EARLIER_RELEASE

TEST_F(BooleanEditTest, OperationCommandTable) {
    struct Case {
        int operation;
        const char* command;
    };
    // Operations 8 and 9 share one command. The null rows include 7 and 10, the neighbours of that
    // pair, and 4, the knit kind, which has no command here.
    const Case cases[] = {
        {1, "Norvik::ModlFeatureUI::Unite"},    {2, "Norvik::ModlFeatureUI::Subtract"},
        {3, "Norvik::ModlFeatureUI::Intersect"}, {8, "Norvik::ModlFeatureUI::Emboss"},
        {9, "Norvik::ModlFeatureUI::Emboss"},    {0, nullptr},
        {4, nullptr},                            {7, nullptr},
        {10, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        const char* command = BOOLEAN__command_of_operation(c.operation);
        if (c.command == nullptr) EXPECT_EQ(command, nullptr);
        else EXPECT_STREQ(command, c.command);
    }
}

TEST_F(BooleanEditTest, EditingAUniteStartsTheUniteCommandAndAnswersItsResult) {
    Norvik::FEATURE_RECORD* f = feature(Norvik::META_PARMSClassId, "Unite");
    hx::boolean::set(f->Tag(), {1, false});
    hx::script_command("Norvik::ModlFeatureUI::Unite", -2);
    int response = 0;
    // The same call is made before and after the registration, which shows that
    // BOOLEAN_init_ui_method is what connects this class of feature to its edit function. It has
    // to run before the host can edit such a feature.
    EXPECT_EQ(FMI_invoke_do_edit_dialog(f, &response), FMI_ERR_NO_METHOD) << "nothing registered yet";
    BOOLEAN_init_ui_method();
    EXPECT_EQ(FMI_invoke_do_edit_dialog(f, &response), 0);
    EXPECT_EQ(response, -2);
    EXPECT_EQ(hx::last_command_object(), f);
    EXPECT_TRUE(journal().contains("UIFW_edit_command", "Norvik::ModlFeatureUI::Unite"));
    EXPECT_TRUE(journal().contains("DSS_REFRSH_refresh_display"));
}

TEST_F(BooleanEditTest, BooleanParametersGiveTheOperationNotTheSign) {
    Norvik::FEATURE_RECORD* f = feature(Norvik::ModlFeature::BooleanParametersClassId, "Subtract");
    hx::boolean::set(f->Tag(), {2, false});
    // Each source would start a different command: sign 1 means Unite, method 3 Intersect, and the
    // stored operation 2 Subtract. Getting Subtract, with neither of the other two asked, shows
    // where the operation came from.
    hx::program("FREC_ask_sign").returns(1);
    hx::program("BOOLEAN_ask_method").returns(3);
    hx::program("BOOLEAN_is_boolean_frec").returns(1);
    hx::script_command("Norvik::ModlFeatureUI::Subtract", 7);
    int response = 0;
    EXPECT_EQ(BOOLEAN__edit_boolean_frec(f, &response), 0);
    EXPECT_EQ(response, 7);
    EXPECT_TRUE(journal().contains("UIFW_edit_command", "Subtract"));
    EXPECT_FALSE(journal().contains("FREC_ask_sign"));
    EXPECT_FALSE(journal().contains("BOOLEAN_ask_method"));
}

TEST_F(BooleanEditTest, OperationSourceByKindOfBoolean) {
    // A boolean answers its method; any other meta feature its sign.
    struct Case {
        bool is_boolean;
        const char* command;
    };
    // Both sources are programmed in each round, method 3 for Intersect and sign 9 for Emboss, so
    // the command started reveals which one was used.
    for (const Case& c : {Case{true, "Norvik::ModlFeatureUI::Intersect"}, Case{false, "Norvik::ModlFeatureUI::Emboss"}}) {
        SCOPED_TRACE(c.command);
        Norvik::FEATURE_RECORD* f = feature(Norvik::BOOLEAN_COPY_BODIES_parmsClassId, "Boolean");
        hx::program("BOOLEAN_is_boolean_frec").returns(c.is_boolean ? 1 : 0);
        hx::program("BOOLEAN_ask_method").returns(3);
        hx::program("FREC_ask_sign").returns(9);
        hx::script_command(c.command, -2);
        int response = 0;
        EXPECT_EQ(BOOLEAN__edit_boolean_frec(f, &response), 0);
        EXPECT_EQ(response, -2);
        EXPECT_TRUE(journal().contains("UIFW_edit_command", c.command));
        for (const char* f : {"BOOLEAN_is_boolean_frec", "BOOLEAN_ask_method", "FREC_ask_sign"}) hx::clear_program(f);
        journal().clear();
    }
}

TEST_F(BooleanEditTest, AnUnknownOperationStartsNothingAndLeavesTheResponse) {
    Norvik::FEATURE_RECORD* f = feature(Norvik::META_PARMSClassId, "Other");
    // Operation 5 has no command. The function still returns 0, so a caller can tell that nothing
    // ran only from the untouched response.
    hx::boolean::set(f->Tag(), {5, false});
    int response = 42;
    EXPECT_EQ(BOOLEAN__edit_boolean_frec(f, &response), 0);
    EXPECT_EQ(response, 42);
    EXPECT_FALSE(journal().contains("UIFW_edit_command"));
}

TEST_F(BooleanEditTest, AUserDefinedFeatureBooleanGoesToTheDispatcherInsideAMemoryMark) {
    Norvik::FEATURE_RECORD* f = feature(Norvik::META_PARMSClassId, "UDF");
    // Operation 1 alone would start the Unite command; the flag set to true must take precedence
    // over it.
    hx::boolean::set(f->Tag(), {1, true});
    int response = 0;
    hx::user().answer(2);  // the dispatcher's classic menu, cancelled
    const int status = BOOLEAN__edit_boolean_frec(f, &response);
    EXPECT_FALSE(journal().contains("UIFW_edit_command"));
    if (status == FMI_ERR_NO_METHOD) {
        // The dispatcher is not in the library yet: nothing ran, no mark set.
        EXPECT_FALSE(journal().contains("SM_set_mark"));
        EXPECT_EQ(response, 0);
    } else {
        EXPECT_EQ(status, 0);
        // The order matters and other entries may lie between: what is allocated after the mark is
        // released by the second call.
        EXPECT_TRUE(journal().has_subsequence({"SM_set_mark", "SM_free_to_mark"}));
    }
}

#endif

}  // namespace
