// Heal inquire and edit: tolerances listed as texts or values, edited
// together in the dimension dialog, a bad value reported and nothing changed.
#include "frame/heal_ui.h"

#include <optional>

#include "hxfeature/frec_refs.h"
#include "hxmessages/listing.h"
#include "hxmodel/heal.h"
#include "hxpartdoc/exp.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Exercises the heal feature's inquire and edit hooks on a small chain of two heal features, where
// the second one references the first and its tolerance is a formula of the first one's. SetUp
// installs the hooks before the features are built, and the tests then enter through the feature
// record of the first heal. Results are read from the listing window, the journal and the
// expressions themselves. The formula makes text and value differ, and it shows whether an edit
// replaced or merely followed an expression.
class HealUiTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        HEAL_init_ui_method();
        // The part is optional so that it is built here, after HostTest::SetUp, and not together
        // with the fixture object.
        part.emplace("healed");
        own_tol = part->expression("tol_a", "0.01");
        // Evaluates to 0.01 * 2 = 0.02, so a listing of the text can't be mistaken for one of the
        // value.
        ref_tol = part->expression("tol_b", "tol_a*2");
        heal = hx::heal::create_heal(part->tag(), own_tol);
        referencing = hx::heal::create_heal(part->tag(), ref_tol);
        hx::feature::add_referencing(heal, referencing);
        // A referencing feature without a tolerance takes no row.
        hx::feature::add_referencing(heal, part->feature(Norvik::BLOCK_PARMSClassId, "Block"));
    }
    std::optional<FixturePart> part;
    tag_t own_tol = 0, ref_tol = 0, heal = 0, referencing = 0;
    // Reads the current value of an expression, starting from 0 in case the query writes nothing.
    static double value(tag_t exp) {
        double v = 0;
        EXP_ask_value_of_exp(exp, &v);
        return v;
    }
};

TEST_F(HealUiTest, InquireListsTolerancesAsTextOrValue) {
    struct Case {
        unsigned option;
        const char* line;
    };
    // Option 1 lists the expression's text, option 0 its evaluated number.
    for (const Case& k : {Case{1, "Heal Tolerances = tol_a*2"}, Case{0, "Heal Tolerances = 0.02"}}) {
        // Without this the second round would append to the first one's lines and the fixed
        // indices below would be off.
        listUIcleanText();
        int response = -1;
        EXPECT_EQ(FMI_invoke_inquire(FREC_ask_frec_of_tag(heal), k.option, nullptr, &response), 0);
        EXPECT_EQ(response, 0);
        const auto& lines = hx::listing::lines();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], "Healing Information");
        EXPECT_EQ(lines[1], std::string(60, '-'));
        EXPECT_EQ(lines[2], "Heal Tolerances");
        EXPECT_EQ(lines[3], k.line);
    }
}

TEST_F(HealUiTest, EditChangesEveryToleranceItListed) {
    // Typed texts fill the rows in order: the feature's own tolerance, then the referencing one's.
    hx::user().type({"0.05", "0.2"});
    int response = 0;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(FREC_ask_frec_of_tag(heal), &response), 0);
    EXPECT_EQ(response, 3);
    EXPECT_DOUBLE_EQ(value(own_tol), 0.05);
    // The typed number replaces the formula. Had tol_a*2 survived, this would be 0.1.
    EXPECT_DOUBLE_EQ(value(ref_tol), 0.2);
    // Exactly the two filled rows, the feature's own first.
    EXPECT_TRUE(journal().contains_fields("dim_dialog", {"Healing Tolerance", "Enter healing tolerance values",
                                                         "tol_a=0.01", "tol_b=tol_a*2"}));
    // Title, cue and two rows make four, so the block without a tolerance added nothing.
    EXPECT_EQ(journal().named("dim_dialog").at(0).fields.size(), 4u);
}

TEST_F(HealUiTest, BadValueIsShownAndChangesNothing) {
    // The first text is valid and the second names an unknown expression, which shows whether a
    // partial edit gets through.
    hx::user().type({"0.05", "no_such_name+1"});
    int response = 0;
    int code = HEAL_edit_dialog(FREC_ask_frec_of_tag(heal), &response);
    EXPECT_NE(code, 0);
    EXPECT_TRUE(journal().contains_fields("expression.error", {std::to_string(code)}));
    // The valid 0.05 must not stick either: both expressions keep their starting values.
    EXPECT_DOUBLE_EQ(value(own_tol), 0.01);
    EXPECT_DOUBLE_EQ(value(ref_tol), 0.02);
}

TEST_F(HealUiTest, CancelLeavesTolerances) {
    // Answer 2 is handed back as the response, while the function itself still returns 0.
    hx::user().answer(2);
    int response = 0;
    EXPECT_EQ(HEAL_edit_dialog(FREC_ask_frec_of_tag(heal), &response), 0);
    EXPECT_EQ(response, 2);
    EXPECT_DOUBLE_EQ(value(own_tol), 0.01);
}

}  // namespace
