// The Bead dialog as the user drives it: the steps and items each shape
// offers, "Attach Bead" and "Thicken Bead", the readiness messages, the
// direction choices and sub-dialogs, OK for new and edited beads, and the
// customer-default texts.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "earlier_release/solids/bead_dialog.h"
#include "earlier_release/solids/bead_ui.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/bead.h"
#include "hxpartdoc/part.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using namespace brevel::bead;

// Plays a user's session with the bead dialog. Each test first queues choices on hx::user(), then
// calls BEAD_dialog_o or FMI_invoke_do_edit_dialog, which runs through them; callbacks given to
// inspect therefore run later, while the dialog is open. Results are read back from the values
// those callbacks captured, from the journal, and from the parameters of the part's current
// feature. The fixture supplies a part with one body, a feature on it and a line, so the
// selections have something to pick.
class BeadDialogTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("rib");
        hx::part::set_work_part(part);
        body = hx::entity::create_body(part, false, 4);
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {body}});
        curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    }
    // Looks the body up afresh on each call and indexes its faces from zero without a range check,
    // so i must stay below the body's face count.
    tag_t face(int i) const { return hx::entity::find(body)->faces[static_cast<std::size_t>(i)]; }
    // Reads whichever dialog is open at that moment, so item and value belong inside inspect
    // callbacks, not after the dialog call has returned.
    static hx::dialog::ItemView item(int position) { return hx::dialog::current().at(position); }
    static std::string value(int position) { return item(position).value; }
    // The placement face and the centerline: what every bead needs.
    hx::ScriptedUser& placed() { return hx::user().select({face(0)}).set("Bead", "1").select({curve}); }
    // Looks at the part's current feature only. Null means there is none or it is of another
    // class, as with the Block from SetUp, so a refused bead shows up here as null.
    static Norvik::FEATURE_RECORD* made_bead(tag_t of_part) {
        Norvik::FEATURE_RECORD* last = CM_part_get_current_feature(of_part);
        return last && FREC_ask_parms_of_frec(last)->ClassId() == Norvik::BEAD_PARMSClassId ? last : nullptr;
    }
    static BEAD_data_s written(Norvik::FEATURE_RECORD* bead) {
        BEAD_data_s r{};
        EXPECT_EQ(BEAD_read_frec(bead, &r), 0);
        // The three arrays are released before the record is returned, so callers may use its
        // plain values, such as shape and texts, but must not follow these pointers.
        SM_free(r.centerlines), SM_free(r.placement_frefs), SM_free(r.secondary_frefs);
        return r;
    }
    // Keeps the journal's order, so a test can compare the whole sequence; the message is the
    // second field of each entry.
    static std::vector<std::string> readiness_messages() {
        std::vector<std::string> messages;
        for (const hx::JournalEntry& e : hx::journal().named("steps.check")) messages.push_back(e.fields.at(1));
        return messages;
    }
    tag_t part = NULL_TAG, body = NULL_TAG, curve = NULL_TAG;
};

// Per shape: whether the secondary-face step is offered and which section
// items show (the U radius, the circular radius, the two angles, the secondary width).
TEST_F(BeadDialogTest, EachShapeOffersItsStepsAndItems) {
    struct Case {
        int shape;
        bool secondary_step;
        std::vector<int> shown, hidden;
    };
    // The lists name only the telling items. U and V beads both use the U_RADIUS item and differ
    // in the angle; the circular shape swaps that radius for CIRCULAR_RADIUS.
    const std::vector<Case> cases = {
        {BEAD_SHAPE_U, true, {U_RADIUS, U_ANGLE, SECONDARY_WIDTH, TRANSLATE}, {CIRCULAR_RADIUS, V_ANGLE}},
        {BEAD_SHAPE_V, false, {U_RADIUS, V_ANGLE, PLACEMENT_WIDTH, HEIGHT}, {CIRCULAR_RADIUS, U_ANGLE, SECONDARY_WIDTH}},
        {BEAD_SHAPE_CIRCULAR, false, {CIRCULAR_RADIUS, HEIGHT}, {U_RADIUS, V_ANGLE, PLACEMENT_WIDTH, SECONDARY_DEFINITION}},
    };
    hx::ScriptedUser& user = hx::user();
    // This loop only queues work; the checks run inside BEAD_dialog_o below. The callbacks hold
    // references to elements of cases, which must therefore outlive that call.
    for (const Case& c : cases)
        user.set(SHAPE, std::to_string(c.shape)).inspect([&c] {
            SCOPED_TRACE("shape " + std::to_string(c.shape));
            const hx::dialog::ItemView steps = hx::dialog::current().item("Bead");
            // Guards the indexing below. A failed ASSERT leaves only this callback, so the later
            // shapes are still looked at.
            ASSERT_EQ(steps.entry_visible.size(), 6u);
            EXPECT_EQ(steps.entry_visible[SECONDARY_STEP], c.secondary_step);
            for (int shown : c.shown) EXPECT_TRUE(item(shown).visible) << "item " << shown;
            for (int hidden : c.hidden) EXPECT_FALSE(item(hidden).visible) << "item " << hidden;
        });
    user.press("Cancel");
    BEAD_dialog_o();
}

TEST_F(BeadDialogTest, AttachBeadKeepsThickenBeadAndCircularTurnsItOff) {
    std::vector<std::pair<std::string, bool>> thicken;  // value, sensitive
    auto look = [&thicken] { thicken.emplace_back(value(THICKEN), item(THICKEN).sensitive); };
    hx::user()
        .set(SHAPE, "0")
        .set(THICKEN, "1")
        .set(ATTACH, "0").inspect(look)
        .set(ATTACH, "1").inspect(look)
        .set(SHAPE, "2").inspect(look)
        .press("Cancel");
    BEAD_dialog_o();
    using P = std::pair<std::string, bool>;
    // Thicken Bead was set to 1 before the first look. With Attach Bead off it reads 0 and is
    // insensitive, switching Attach Bead on brings the 1 back, and the circular shape turns it off
    // again.
    EXPECT_THAT(thicken, ::testing::ElementsAre(P{"0", false}, P{"1", true}, P{"0", false}));
}

TEST_F(BeadDialogTest, OffsetSelectedFaceCallsTheHeightADistanceAndLocksTheLaw) {
    std::string label;
    // Starts as the opposite of the expected value, so the test fails if the inspect callback
    // never runs.
    bool law_sensitive = true;
    hx::user()
        .set(SHAPE, "0")
        .set(SECONDARY_DEFINITION, std::to_string(OFFSET_SELECTED))
        .inspect([&] { label = item(HEIGHT).label, law_sensitive = item(LAW).sensitive; })
        .press("Cancel");
    BEAD_dialog_o();
    EXPECT_EQ(label, "Distance");
    EXPECT_FALSE(law_sensitive);
}

// Each missing input stops OK with its message, in the order they are asked.
TEST_F(BeadDialogTest, ReadinessNamesTheFirstMissingInput) {
    const tag_t axis = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_AXIS, {0, 0, 0}, {0, 0, 1});
    // Six OKs are pressed, with one more gap closed before each. Steps 2 to 4 share the DIRECTION
    // item, so the step has to be set before its choice. Step 2 is satisfied by selecting the
    // axis, steps 3 and 4 by changing to an option that needs no object.
    hx::user()
        .set(SHAPE, "0")
        .set(SECONDARY_DEFINITION, std::to_string(OFFSET_SELECTED))
        .press("OK")
        .select({face(0)})
        .press("OK")
        .set("Bead", "1").select({curve})
        .set("Bead", "2").set(DIRECTION, std::to_string(SELECTED_DIRECTION))
        .press("OK")
        .select({axis})
        .set("Bead", "3").set(DIRECTION, std::to_string(SELECTED_PLANE))
        .press("OK")
        .set(DIRECTION, std::to_string(NORMAL_TO_STRING))
        .set("Bead", "4").set(DIRECTION, std::to_string(SELECTED_DIRECTION))
        .press("OK")
        .set(DIRECTION, std::to_string(FACE_NORMALS))
        .press("OK")
        .press("Cancel");
    BEAD_dialog_o();
    // The datum axis message is expected twice, once for step 2 and once for step 4. ElementsAre
    // also fails on a surplus message, so each OK must report just one gap.
    EXPECT_THAT(readiness_messages(),
                ::testing::ElementsAre("Must select a placement face", "Must select at least one centerline",
                                       "Must select a datum axis or choose a direction option",
                                       "Must select a plane or choose a direction option",
                                       "Must select a datum axis or choose a direction option",
                                       "Must select a face or change secondary definition option"));
    EXPECT_EQ(made_bead(part), nullptr);
}

TEST_F(BeadDialogTest, AVBeadWithWidthAndHeightIsToldTheHeightGoesAndIsMade) {
    // The answer replies to the message that OK brings up. The dialog then goes on to make the
    // bead and ends, so no Cancel is queued.
    placed()
        .set(SHAPE, "1")
        .set(PLACEMENT_WIDTH, "3")
        .set(HEIGHT, "2")
        .press("OK")
        .answer(1);
    BEAD_dialog_o();
    EXPECT_TRUE(hx::journal().contains_fields("message", {"message", "", "Specified height will be ignored when width is given"}));
    Norvik::FEATURE_RECORD* bead = made_bead(part);
    ASSERT_NE(bead, nullptr);
    const BEAD_data_s r = written(bead);
    EXPECT_EQ(r.shape, BEAD_SHAPE_V);
    EXPECT_STREQ(r.texts[BEAD_TEXT_PLACEMENT_WIDTH], "3");
    // The V shape offers no secondary-face step, and the stored bead has to say so too.
    EXPECT_EQ(r.secondary_definition, NO_DEFINITION);
}

// A width the bead cannot have is refused with the text the user typed; a
// V bead may leave it at zero and go by its height.
TEST_F(BeadDialogTest, AWidthOfZeroOrLessIsRefusedWithItsText) {
    struct Case {
        int shape;
        const char* width;
        bool made;
    };
    const Case cases[] = {{BEAD_SHAPE_U, "0", false}, {BEAD_SHAPE_V, "-2", false}, {BEAD_SHAPE_V, "0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("width ") + c.width);
        // Without this the last case would fail: the U bead's refusal of "0" would still be in the
        // journal and would match the V bead's width "0".
        hx::journal().clear();
        placed().set(SHAPE, std::to_string(c.shape)).set(PLACEMENT_WIDTH, c.width).set(HEIGHT, "2").press("OK");
        // A refused OK needs a reply to its message and leaves the dialog open, so Cancel has to
        // end it. An accepted OK ends it by itself.
        if (!c.made) hx::user().answer(1).press("Cancel");
        BEAD_dialog_o();
        const bool refused = hx::journal().contains_fields("message", {"message", "", "Width must be greater than zero", c.width});
        EXPECT_EQ(refused, !c.made);
        EXPECT_EQ(hx::journal().count("BEAD_construct_frec"), c.made ? 1u : 0u);
    }
}

TEST_F(BeadDialogTest, TwoPlanesInTheSecondaryStepAreRefused) {
    // Both planes are handed over in a single select, so the step holds two of them when OK is
    // pressed.
    const tag_t p1 = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {0, 0, 1}, {0, 0, 1});
    const tag_t p2 = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {0, 0, 2}, {0, 0, 1});
    placed()
        .set(SHAPE, "0")
        .set(PLACEMENT_WIDTH, "3")
        .set(SECONDARY_DEFINITION, std::to_string(OFFSET_SELECTED))
        .set("Bead", "5")
        .set("Filter", "0")  // "All": the step starts on "Faces"
        .select({p1, p2})
        .press("OK")
        .press("Cancel");
    BEAD_dialog_o();
    // This refusal is looked for as a printed error code, not among the steps.check messages that
    // the readiness test reads.
    EXPECT_TRUE(hx::journal().contains_fields("error.print", {std::to_string(BEAD_ERR_TWO_PLANES)}));
    EXPECT_EQ(made_bead(part), nullptr);
}

TEST_F(BeadDialogTest, EditingACircularBeadKeepsItsRadiusAndOffersTheDefaultURadius) {
    // Has to be set before the dialog fills its items. 1.5 differs from the radius 4 typed below,
    // so the two sources cannot be mistaken for each other.
    hx::set_customer_default("Solids_beadRadius", 1.5, cdUI_METRIC);
    placed().set(SHAPE, "2").set(CIRCULAR_RADIUS, "4").set(HEIGHT, "1").press("OK");
    BEAD_dialog_o();
    Norvik::FEATURE_RECORD* bead = made_bead(part);
    ASSERT_NE(bead, nullptr);

    // Both edit tests keep this order: make the bead, call BEAD_init_ui_method_o, queue the user's
    // input, then invoke the edit dialog.
    BEAD_init_ui_method_o();
    std::string circular, u_radius_after_switch;
    // The shape goes from circular to U and back before OK, so the radius 4 has to survive a
    // switch that shows the default U radius in between.
    hx::user()
        .inspect([&] { circular = value(CIRCULAR_RADIUS); })
        .set(SHAPE, "0")
        .inspect([&] { u_radius_after_switch = value(U_RADIUS); })
        .set(SHAPE, "2")
        .press("OK");
    int response = 0;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(bead, &response), 0);
    // 3 is the answer after OK; a cancelled edit gives 2, while the return value is 0 in both
    // cases.
    EXPECT_EQ(response, 3);
    EXPECT_EQ(circular, "4");
    // The default is printed with six decimals, 1.5 as 1.500000, whereas the typed radius comes
    // back as the text the user gave.
    EXPECT_EQ(u_radius_after_switch, "1.500000");
    const BEAD_data_s r = written(bead);
    EXPECT_STREQ(r.texts[BEAD_TEXT_RADIUS], "4");
    // The circular radius is held in two texts, and the edit is expected to leave both at 4.
    EXPECT_STREQ(r.texts[BEAD_TEXT_RADIUS_COPY], "4");
    // The journal has not been cleared since the bead was made, so the one entry covers creation
    // and first edit together. The check must stay ahead of the second edit.
    EXPECT_EQ(hx::journal().count("UPDATE_log_object_to_update"), 1u);

    // A second edit starts from what the first wrote.
    hx::user().set(CIRCULAR_RADIUS, "5").press("OK");
    EXPECT_EQ(FMI_invoke_do_edit_dialog(bead, &response), 0);
    EXPECT_EQ(response, 3);
    EXPECT_STREQ(written(bead).texts[BEAD_TEXT_RADIUS_COPY], "5");
}

TEST_F(BeadDialogTest, CancelledEditAnswersTwoAndLeavesTheBead) {
    placed().set(SHAPE, "0").set(PLACEMENT_WIDTH, "3").press("OK");
    BEAD_dialog_o();
    Norvik::FEATURE_RECORD* bead = made_bead(part);
    ASSERT_NE(bead, nullptr);
    BEAD_init_ui_method_o();
    // Drops the entries from making the bead, so the count below speaks for the cancelled edit
    // alone.
    hx::journal().clear();
    hx::user().set(PLACEMENT_WIDTH, "9").press("Cancel");
    int response = 0;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(bead, &response), 0);
    EXPECT_EQ(response, 2);
    EXPECT_EQ(hx::journal().count("BEAD_update_frec"), 0u);
    EXPECT_STREQ(written(bead).texts[BEAD_TEXT_PLACEMENT_WIDTH], "3");
}

// The new-vector and new-plane sub-dialogs: given up with nothing given
// before, item 8 goes back to the step's first entry; a vector or plane
// given makes it the specified one, which a later give-up keeps. Each of
// the two vector steps keeps its own vector.
TEST_F(BeadDialogTest, TheSubDialogsLeaveItem8OnWhatTheyGave) {
    const double normal[3] = {0, 0, 1}, point[3] = {0, 0, 5};
    struct Case {
        int step, entry;
        std::function<void(hx::ScriptedUser&)> act;
        int expected;
    };
    const auto give_up = [](hx::ScriptedUser& u) { u.answer(2); };
    // The rows run in one dialog session and build on each other, so their order matters. The
    // first give-up in a step has to precede anything given there. The last row follows a vector
    // given in the projection step; falling back to SELECTED_DIRECTION shows that the section step
    // does not share it.
    const std::vector<Case> cases = {
        {ORIENTATION_STEP, SPECIFY_NEW_PLANE, give_up, SELECTED_PLANE},
        {ORIENTATION_STEP, SPECIFY_NEW_PLANE, [&](hx::ScriptedUser& u) { u.plane(normal, point); }, SPECIFIED_PLANE},
        {ORIENTATION_STEP, SPECIFY_NEW_PLANE, give_up, SPECIFIED_PLANE},
        {PROJECTION_STEP, SPECIFY_NEW_VECTOR, give_up, SELECTED_DIRECTION},
        {PROJECTION_STEP, SPECIFY_NEW_VECTOR, [](hx::ScriptedUser& u) { u.vector(0, 1, 0); }, SPECIFIED_VECTOR},
        {PROJECTION_STEP, SPECIFY_NEW_VECTOR, give_up, SPECIFIED_VECTOR},
        {SECTION_STEP, SPECIFY_NEW_VECTOR, give_up, SELECTED_DIRECTION},
    };
    std::vector<std::string> choices;
    hx::ScriptedUser& user = hx::user();
    for (const Case& c : cases) {
        user.set("Bead", std::to_string(c.step)).set(DIRECTION, std::to_string(c.entry));
        // Queued straight after the DIRECTION choice because that choice opens the sub-dialog,
        // which takes the next scripted reply.
        c.act(user);
        user.inspect([&choices] { choices.push_back(value(DIRECTION)); });
    }
    user.press("Cancel");
    BEAD_dialog_o();
    // The loop below indexes choices by case number, so a missing inspection has to stop the test
    // here.
    ASSERT_EQ(choices.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(choices[i], std::to_string(cases[i].expected)) << "case " << i;
}

// A configured real prints into its 133-character text whatever its size,
// and reads back as the value configured.
TEST_F(BeadDialogTest, CustomerDefaultRealsFitTheirTexts) {
    // With six decimals 1e200 would take 208 characters and -1e130 would take 139, both more than
    // the text holds, while 2.5 needs only eight. The large values must therefore be printed in a
    // shorter form.
    const double values[] = {1e200, -1e130, 2.5};
    for (double configured : values) {
        hx::set_customer_default("Solids_beadPlaceWidth", configured, cdUI_METRIC);
        BeadState& s = state();
        // Refills the record from the customer defaults without opening a dialog, so the default
        // has to be configured first.
        reset_record(s);
        const char* text = s.record.texts[BEAD_TEXT_PLACEMENT_WIDTH];
        // Searches no further than the text's own size. strtod below reads up to a terminator, so
        // a text without one must stop the test.
        ASSERT_NE(std::find(text, text + BEAD_TEXT_SIZE, '\0'), text + BEAD_TEXT_SIZE);
        // Compared exactly, so the text has to carry enough digits to give back the same double.
        EXPECT_EQ(std::strtod(text, nullptr), configured) << text;
    }
}

}  // namespace
