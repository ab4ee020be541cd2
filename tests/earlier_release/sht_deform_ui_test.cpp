// Emboss Sheet: an edit shows the side the feature's sign stands for and
// writes the other side back into the sign; a create starts on the sheet
// normal's side and embosses through the join; a failing join leaves the
// model as it was.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "earlier_release/solids/join_solid_menu.h"
#include "earlier_release/solids/sht_deform_ui.h"
#include "hxcore/om_object.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/boolean.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// The fixture gives the tests one part with one sheet body and one solid body, each owned by its
// own block feature. The tests therefore start with no META_PARMS feature, and metas() can count
// from zero.
class EmbossTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("emboss");
        hx::part::set_work_part(part);
        sheet = body(true);
        tool = body(false);
    }
    tag_t body(bool is_sheet) {
        const tag_t made = hx::entity::create_body(part, is_sheet, 4);
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Body", {made}});
        return made;
    }
    // Builds the feature directly, without the dialog, so an edit has a known sign to start from.
    // The sign goes into both the boolean data and the meta data, which keeps the two in
    // agreement.
    tag_t emboss(int sign) {
        const tag_t made = hx::feature::create_feature(part, {Norvik::META_PARMSClassId, "Emboss", {sheet, tool}});
        hx::boolean::set(made, {sign, false});
        hx::boolean::set_meta(made, sign, 0.0);
        return made;
    }
    // Counts the emboss features by the class of their parameters. A tag with no record is skipped
    // before its parameters are asked for, so features that were rolled back do not count.
    std::size_t metas() const {
        std::size_t n = 0;
        for (tag_t f : hx::part::find_part(part)->features)
            if (hx::feature::record(f) && OM_check_ptr_class(hx::feature::parms_of(f), Norvik::META_PARMSClassId)) ++n;
        return n;
    }
    tag_t part = NULL_TAG, sheet = NULL_TAG, tool = NULL_TAG;
};

TEST_F(EmbossTest, AnEditShowsTheSignsSideAndWritesAChosenSideBack) {
    struct Case {
        int sign;
        const char* shown;
        const char* chosen;
        // Sign 8 is shown as "0" and sign 9 as "1", so choosing "1" on an 8 must leave 9. The
        // third case chooses the side already shown and must leave the 9 alone.
        int sign_after;
    } cases[] = {{8, "0", "1", 9}, {9, "1", "0", 8}, {9, "1", "1", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sign) + " -> " + c.chosen);
        const tag_t feature = emboss(c.sign);
        std::string shown;
        // The inspection is scripted before the set, so it catches the value the dialog opened
        // with and not the one chosen here.
        hx::user()
            .inspect([&] { shown = hx::dialog::current().item("Keep Tool Shapes on:").value; })
            .set("Keep Tool Shapes on:", c.chosen)
            .press("OK");
        int response = 0;
        // Building the feature may journal calls of its own, so the journal is emptied to leave
        // just what the edit does.
        journal().clear();
        SHT_DEFORM_edit_dialog(hx::feature::record(feature), &response);
        EXPECT_EQ(response, -2);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(FREC_ask_sign(hx::feature::record(feature)), c.sign_after);
        // The sign is written when the side changes and at no other time: 8 to 9 journals a write,
        // 9 to 9 does not.
        EXPECT_EQ(journal().contains("FREC_set_sign"), c.sign != c.sign_after);
    }
}

TEST_F(EmbossTest, ACreateStartsOnTheNormalsSideAndEmbossesThroughTheJoin) {
    std::string shown;
    // The script picks the sheet first and the tool second and leaves the side untouched, so the
    // join receives the starting side. Shown "0" has to arrive there as sign 8.
    hx::user()
        .inspect([&] { shown = hx::dialog::current().item("Keep Tool Shapes on:").value; })
        .select({sheet})
        .select({tool})
        .press("OK");
    SHT_DEFORM_create_dialog();
    EXPECT_EQ(shown, "0");
    EXPECT_TRUE(journal().contains("DSS_TEMP_display_simple_conehead"));
    EXPECT_TRUE(journal().contains("join_solids", ", 8, "));
    EXPECT_EQ(metas(), 1u);
}

TEST_F(EmbossTest, AFailingJoinLeavesTheModelAsItWas) {
    struct Case {
        const char* name;
        const char* function;
        int code;
        int expected;
    } cases[] = {{"join refused", "join_solids", 675406, JOIN_RESELECT},
                 {"no valid boolean", "FREC_inquire_valid_boolean", 0, JOIN_END_COMMAND}};
    // Programmed replies outlive a case, so both are cleared first. Otherwise the refused join
    // would still be in force when the boolean check is tried.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hx::clear_program("join_solids");
        hx::clear_program("FREC_inquire_valid_boolean");
        // The refused join reports its code twice, as the return value and through output argument
        // 4. The boolean check reports its refusal by returning 0, so it needs no output.
        if (c.code != 0)
            hx::program(c.function).returns(c.code).out(4, c.code);
        else
            hx::program(c.function).returns(0);
        if (c.code == 0) hx::user().answer(1);  // the check's message
        tag_t tools[] = {tool};
        EXPECT_EQ(SHT_DEFORM_create_deformed_sheet(sheet, 1, tools, true), c.expected);
        EXPECT_EQ(metas(), 0u);
        int mark = 0;
        UNDO_QJ_ask_latest_mark(&mark);
        EXPECT_EQ(mark, 0);  // the temporary mark went with the roll back
    }
}

}  // namespace
