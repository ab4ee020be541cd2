// The sweep value dialogs: what they refuse, what they keep, and the
// changed mark they give the edit menu.
#include <cstring>
#include <string>

#include "hxcore/sm.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "sweep_fixture.h"

namespace {

// Calls the sweep value dialogs directly on an editing record and checks which input they refuse,
// what they write and whether they set the changed mark. Refused input brings the dialog back, so
// a script holds one round of values per attempt and ends with an accepted round or a Cancel. A
// value lives twice in the record, as a number and as its text, and both have to agree after OK.
// Cancel leaves the record as it was.
class SweepParmsTest : public SweepTest {};

TEST_F(SweepParmsTest, InvalidFieldsAreListedInOneMessageAndKeepTheirValues) {
    hx::sweep::FeatureSpec shape;
    shape.offsets[0] = "1", shape.offsets[1] = "2";
    SWEEP__ap_s* r = record_of(make_sweep(shape));
    // Three bad fields in one round must give a single message. The next round corrects them all,
    // since the dialog does not close on a refusal.
    hx::user().set("Start Distance", "bad1").set("End Distance", "bad2").set("First Offset", "bad3").press("OK");
    hx::user().set("Start Distance", "0").set("End Distance", "12").set("First Offset", "1").press("OK");
    SWEEP__extrude_parms_dialog("Edit Parameters", r, &changed, &response);
    EXPECT_EQ(response, 3);
    EXPECT_TRUE(journal().contains_fields("status", {"Expression is not valid: bad1, bad2, bad3"}));
    EXPECT_DOUBLE_EQ(r->limits[1], 12);
    EXPECT_STREQ(r->limit_texts[1], "12");
    EXPECT_EQ(changed, 1);
}

TEST_F(SweepParmsTest, FurtherInvalidTextsJoinOnlyWhileTheMessageIsShort) {
    SWEEP__ap_s* r = record_of(make_sweep());
    // The message opens with 25 characters, and the 70 of this name make 95, still below 100.
    // Adding the comma, the space and bad2 makes 101, so bad3 is left out.
    const std::string long_name(70, 'q');
    hx::user().set("Start Distance", long_name).set("End Distance", "bad2").set("Taper Angle", "bad3").press("OK");
    hx::user().press("Cancel");
    SWEEP__extrude_parms_dialog("Edit Parameters", r, &changed, &response);
    EXPECT_EQ(response, 2);
    EXPECT_TRUE(journal().contains_fields("status", {"Expression is not valid: " + long_name + ", bad2"}))
        << "the message passed 100 characters after the second text";
    EXPECT_DOUBLE_EQ(r->limits[1], 10) << "Cancel keeps the record's values";
}

TEST_F(SweepParmsTest, AnAssignmentToAnExistingNameIsRefused) {
    tag_t exp = NULL_TAG;
    // Since len exists, the text len=7 would assign it a new value and is refused. The text len+1
    // merely reads it and gives 5 + 1 = 6.
    EXP_create_system_exp(part, "len=5", &exp);
    SWEEP__ap_s* r = record_of(make_sweep());
    hx::user().set("End Distance", "len=7").press("OK").set("End Distance", "len+1").press("OK");
    SWEEP__extrude_parms_dialog("Edit Parameters", r, &changed, &response);
    EXPECT_TRUE(journal().contains_fields("status", {"Expression is not valid: len=7"}));
    EXPECT_DOUBLE_EQ(r->limits[1], 6);
}

TEST_F(SweepParmsTest, TaperStartAloneMarksTheFeatureChanged) {
    SWEEP__ap_s* r = record_of(make_sweep());
    // No number is edited here, so the changed mark can come only from the taper start option.
    hx::user().choose("Taper Start", {"At Start Distance"}).press("OK");
    SWEEP__extrude_parms_dialog("Edit Parameters", r, &changed, &response);
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(r->option_flags & SWEEP_OPT_TAPER_AT_START);
}

TEST_F(SweepParmsTest, AThousandCharacterValueIsCutToTheField) {
    SWEEP__ap_s* r = record_of(make_sweep());
    // The formula is 10 followed by 499 times +0, which makes 1000 characters and still has the
    // value 10.
    std::string formula = "10";
    while (formula.size() < 1000) formula += "+0";
    std::snprintf(r->limit_texts[1], SWEEP_TEXT_SIZE, "p99=%s", formula.c_str());
    hx::user().press("OK");
    SWEEP__extrude_parms_dialog("Edit Parameters", r, &changed, &response);
    EXPECT_EQ(response, 3);
    EXPECT_EQ(std::strlen(r->limit_texts[1]), 132u);
    // The name and equals sign are dropped before the cut. The 132 characters kept are 10 and 65
    // times +0, so the cut falls after a whole term and the value stays 10.
    EXPECT_EQ(std::string(r->limit_texts[1]), formula.substr(0, 132));
    EXPECT_DOUBLE_EQ(r->limits[1], 10);
}

TEST_F(SweepParmsTest, OldExtrusionKeepsTheTaperNoItemShows) {
    hx::sweep::FeatureSpec shape;
    shape.version = 2;
    shape.type = SWEEP_TYPE_EXTRUDE_UNSET;
    shape.taper = "5";
    SWEEP__ap_s* r = record_of(make_sweep(shape));
    hx::program("wi_modeling_for_body_type").out(1, 1);
    // This old dialog asks for the two distances and has no item for the taper, so the 5 must pass
    // through untouched.
    hx::user().type({"0", "20"});
    SWEEP__old_extrude_parms_dialog("Edit Parameters", r, &changed, &response);
    EXPECT_EQ(response, 3);
    EXPECT_DOUBLE_EQ(r->limits[1], 20);
    EXPECT_DOUBLE_EQ(r->taper_angle, 5);
    EXPECT_EQ(changed, 1);
}

TEST_F(SweepParmsTest, RevolutionAnglesAreCheckedFromVersionFifty) {
    const struct {
        int version;
        bool refused;
    } cases[] = {{49, false}, {50, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        journal().clear();
        hx::sweep::FeatureSpec shape;
        shape.type = SWEEP_TYPE_AXIS_ANGLE;
        shape.version = c.version;
        SWEEP__ap_s* r = record_of(make_sweep(shape));
        // An end angle of 400 goes beyond a full turn of 360 degrees. Version 49 takes it as
        // typed, version 50 refuses it.
        hx::user().type({"0", "400"});
        // After the refusal the dialog asks again, and the 2 cancels it. Version 49 asks nothing
        // more, so an answer queued there would be left over.
        if (c.refused) hx::user().answer(2);
        SWEEP__revolve_parms_dialog("Edit Parameters", r, &changed, &response);
        EXPECT_EQ(journal().contains("CMERR_print_error", "1070071"), c.refused);
        EXPECT_EQ(response, c.refused ? 2 : 3);
        EXPECT_DOUBLE_EQ(r->limits[1], c.refused ? 10 : 400);
        // TearDown frees just the record held last, so each pass frees its own. The pointer is
        // then cleared to keep TearDown from freeing it a second time.
        SWEEP__free_ap(0, 1, nullptr, record);
        record = nullptr;
    }
}

TEST_F(SweepParmsTest, ToleranceDialogRefusesZeroAndTinyValues) {
    SWEEP__ap_s* r = record_of(make_sweep());
    // Zero and 1e-11 are refused and the third pair is accepted, which makes the three dialogs
    // counted below.
    hx::user().type({"0", "0.01"}).type({"1e-11", "0.01"}).type({"0.02", "0.03"});
    SWEEP__tolerances_dialog(r, &changed, &response);
    EXPECT_EQ(journal().count("parms_dialog"), 3u);
    EXPECT_EQ(changed, 1);
    EXPECT_DOUBLE_EQ(r->tolerances[0], 0.02);
    // The second typed number lands in entry 3 of the record, not in entry 1.
    EXPECT_DOUBLE_EQ(r->tolerances[3], 0.03);
    EXPECT_DOUBLE_EQ(parms->tol[0], 0.02 * qxsfac.part_to_kernel) << "stored in kernel lengths";
    EXPECT_DOUBLE_EQ(parms->tol[1], 0.5 * qxsfac.part_to_kernel);
}

TEST_F(SweepParmsTest, RestoreGivesBackValuesAndTexts) {
    SWEEP__ap_s* r = record_of(make_sweep());
    SWEEP_saved_values_s saved{};
    SWEEP__save_values(r, &saved);
    // These edits come after the save, so restoring has to undo all three: the number, its text
    // and the newly allocated offset text.
    r->limits[1] = 99;
    std::snprintf(r->limit_texts[1], SWEEP_TEXT_SIZE, "99");
    r->offset_texts[0] = static_cast<char*>(SM_calloc(SWEEP_TEXT_SIZE, 1));
    SWEEP__restore_values(r, &saved);
    EXPECT_DOUBLE_EQ(r->limits[1], 10);
    // The stored text starts with the expression's name, so only the part from the equals sign on
    // is compared.
    EXPECT_NE(std::string(r->limit_texts[1]).find("=10"), std::string::npos);
    EXPECT_EQ(r->offset_texts[0], nullptr) << "a text the record had no copy of goes";
}

}  // namespace
