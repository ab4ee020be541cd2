// The automotive application's start: loading the wrap-geometry module,
// the Wrap Geometry button and the journal indicators, and the popup
// operations on die-engineering features with their availability.
#include <optional>
#include <string>
#include <vector>

#include "analysis/automtiv_ui.h"
#include "hxdialog/gs.h"
#include "hxdialog/mb_app_buttons.h"
#include "hxdialog/pscm.h"
#include "hxentity/entity.h"
#include "hxsystem/ldr.h"
#include "hxvehicle/die_design.h"
#include "hxvehicle/die_tasks.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

int module_starts = 0;
void start_wrap_module() { ++module_starts; }

class AutomotiveTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The table pointer is global and outlives a test. Left set by an earlier load, it would
        // hide the first attempt that the loading test counts.
        pvtbl_wrap_internal = nullptr;  // as at the host's start
        module_starts = 0;
        part.emplace("car");
    }
    size_t loads() { return journal().named("LDR_load_module").size(); }
    std::optional<FixturePart> part;
};

// The loads add up as follows: product 1 makes none, the first wrap call makes one that fails, the
// call after provide makes the second, and the last call finds the module there and makes none.
// That leaves 2 loads but a single start.
TEST_F(AutomotiveTest, WrapModuleLoadsOnceForItsProductOnly) {
    EXPECT_FALSE(AUTOMTIV_init_ui(1));
    EXPECT_EQ(loads(), 0u);

    // Not there: noted, false, and tried again the next time.
    EXPECT_FALSE(AUTOMTIV_init_ui(AUTOMTIV_PRODUCT_WRAP_GEOMETRY));
    EXPECT_TRUE(journal().contains("syslog", "Could not load wrap geometry internal library"));
    hx::loader::provide("wrap_internal", {start_wrap_module});
    EXPECT_TRUE(AUTOMTIV_init_ui(AUTOMTIV_PRODUCT_WRAP_GEOMETRY));
    EXPECT_TRUE(AUTOMTIV_init_ui(AUTOMTIV_PRODUCT_WRAP_GEOMETRY));
    EXPECT_EQ(loads(), 2u);
    EXPECT_EQ(module_starts, 1);
    EXPECT_NE(pvtbl_wrap_internal, nullptr);
}

TEST_F(AutomotiveTest, ButtonRowOnceJournalIndicatorsEveryTime) {
    AUTOMTIV_register_buttons();
    const size_t first_rows = journal().named("button.app-registered").size();
    AUTOMTIV_register_buttons();
    EXPECT_EQ(journal().named("button.app-registered").size(), first_rows);  // not again
    // The bound accepts 0 as well as 1, so the check does not depend on whether the row was
    // already registered before this test began.
    EXPECT_LE(first_rows, 1u);
    EXPECT_LE(journal().named("vehicle.builders-loaded").size(), 1u);
    const auto indicators = hx::menubar::journal_indicators();
    // Each of the two calls adds ten indicators. Entry 9 is thus the last of the first call and
    // entry 10 the first of the second, equal to the front. The size is asserted because the
    // indexed checks below would otherwise read past the end.
    ASSERT_EQ(indicators.size(), 20u);
    EXPECT_EQ(indicators.front(), (std::pair<std::string, int>{"QJ_VD_CSYS", 2}));
    EXPECT_EQ(indicators[9], (std::pair<std::string, int>{"QJ_BD_CSYS", 2}));
    EXPECT_EQ(indicators[10], indicators.front());
}

TEST_F(AutomotiveTest, DieOperationsRegisterOnceAndLeaveTheClipboardAlone) {
    const tag_t body = part->solid(2);
    // The clipboard is given a known content beforehand, so that the comparison at the end can
    // tell an untouched list from one that registration replaced or emptied.
    hx::pscm::set_list({body});
    AUTOMTIV_register_gs_buttons();
    AUTOMTIV_register_gs_buttons();
    int lineup = 0;
    // Asserted, since lineup is the button number that the following two checks look up.
    ASSERT_TRUE(MB_is_user_button("QJ_MODELING_DIE_EDIT_TASKS", &lineup));
    EXPECT_TRUE(GS_is_registered(lineup));
    EXPECT_EQ(hx::popup::registrations(lineup).size(), 1u);
    EXPECT_EQ(hx::pscm::list(), std::vector<tag_t>{body});
    // A name the menu files do not define gets no operation and no node.
    EXPECT_FALSE(MB_is_user_button("QJ_MODELING_WRAP_GEOMETRY_FEATURE", &lineup));
}

// The sensitivity rules, on a die feature of each kind: one case per rule
// with its feature's set-up, sensitive with nothing in the way, and never
// while a sketch is active.
TEST_F(AutomotiveTest, DieOperationsAreUnavailableWhileASketchIsActive) {
    const tag_t body = part->solid(2);
    struct Case {
        const char* what;
        bool (*sensitive)(unsigned);
        bool trim_task;
        int angles_shown;
        const char* predicate;  // programmed true, or none
    };
    const Case cases[] = {
        {"lineup editor", AUTOMTIV_lineup_sens_cb, false, 0, "DIE_LINEUP_is_a_lineup_frec"},
        {"operation reorder and delete", AUTOMTIV_operation_sens_cb, false, 0, "DIE_OPER_is_a_oper_frec"},
        {"show trim angles", AUTOMTIV_show_angles_sens_cb, true, 0, nullptr},
        {"hide trim angles", AUTOMTIV_hide_angles_sens_cb, true, 1, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The feature's class must fit the rule: the two angle rules read trim task data, while
        // the lineup and operation rules rest on a programmed predicate.
        const tag_t feature = part->feature(k.trim_task ? Norvik::DIE_TRMTSK_PARMSClassId : Norvik::DIE_BODY_PARMSClassId,
                                            "DIE", {body});
        // The cast holds only for a trim task's data, hence the condition. The flag is set to what
        // the rule needs: 0 to offer showing, 1 to offer hiding.
        if (k.trim_task)
            static_cast<Norvik::DIE_TRMTSK_PARMS*>(hx::feature::parms_of(feature))->trim_angles_shown = k.angles_shown;
        if (k.predicate) hx::program(k.predicate).returns(1);
        EXPECT_TRUE(k.sensitive(feature));
        // Everything else stays as it was for the check above, so the active sketch alone turns
        // the answer from true to false.
        hx::program("SKET_ask_active_sketch").returns(body);
        EXPECT_FALSE(k.sensitive(feature));
        // Without this the sketch would still be active for the next case, whose first check
        // expects the operation to be available.
        hx::clear_program("SKET_ask_active_sketch");
        if (k.predicate) hx::clear_program(k.predicate);
    }
}

// A new task's flag is off, so only showing is offered; setting it to 1 swaps the two. In neither
// state are both callbacks sensitive.
TEST_F(AutomotiveTest, TrimAnglesShowOrHideByTheTasksFlag) {
    const tag_t feature = part->feature(Norvik::DIE_TRMTSK_PARMSClassId, "TRIM", {part->solid(2)});
    auto* task = static_cast<Norvik::DIE_TRMTSK_PARMS*>(hx::feature::parms_of(feature));
    EXPECT_TRUE(AUTOMTIV_show_angles_sens_cb(feature));
    EXPECT_FALSE(AUTOMTIV_hide_angles_sens_cb(feature));
    task->trim_angles_shown = 1;
    EXPECT_FALSE(AUTOMTIV_show_angles_sens_cb(feature));
    EXPECT_TRUE(AUTOMTIV_hide_angles_sens_cb(feature));
}

// The order of the references matters: the first one that yields a body decides, and its blanked
// state picks show or hide. Without scrap both are refused, even with a blanked body that would
// otherwise offer show.
TEST_F(AutomotiveTest, ScrapIsDecidedByTheFirstReferenceWithABody) {
    const tag_t first = part->solid(2), second = part->solid(2);
    const tag_t feature = part->feature(Norvik::DIE_TRMTSK_PARMSClassId, "TRIM", {first, second});
    auto* task = static_cast<Norvik::DIE_TRMTSK_PARMS*>(hx::feature::parms_of(feature));
    struct Case {
        const char* what;
        bool scrap;
        bool first_has_body;
        bool blanked;
        bool show, hide;
    };
    const Case cases[] = {
        {"no scrap: neither", false, true, true, false, false},
        {"first reference without a body, second blanked: show", true, false, true, true, false},
        {"first reference shown: hide", true, true, false, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        task->scrap = k.scrap;
        // Call 0 asks the show rule and call 1 the hide rule.
        for (int call = 0; call < 2; ++call) {
            // Set up again for each call, because it covers just the next lookup. The first
            // reference then gives no body and the second is asked: blanked, it makes show true
            // and hide false.
            if (!k.first_has_body) hx::program_next("BREF_ask_qjeid_of_bref").returns(NULL_TAG);
            hx::program("ES_is_blanked").returns(k.blanked ? 1 : 0);
            EXPECT_EQ((call == 0 ? AUTOMTIV_show_scrap_sens_cb : AUTOMTIV_hide_scrap_sens_cb)(feature),
                      call == 0 ? k.show : k.hide);
        }
        hx::clear_program("ES_is_blanked");
    }
}

}  // namespace
