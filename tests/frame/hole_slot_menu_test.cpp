// Hole and slot type menus: the consistency of the choices, the thru-face checks with
// their refusal texts, the Back and Cancel routes, thru removal, instances
// and the remembered type.
#include "frame/hole_slot_menu.h"

#include <optional>

#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/hole_edit.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using hx::entity::FaceSpec;

// Runs the hole and slot type menus against scripted user input on small bodies whose faces are
// chosen to pass or fail particular thru-face checks. A test first queues choices, presses and
// picks, then calls edit, which consumes them in order, and finally reads messages, selections and
// the resulting edit from the journal. Queued input and feature data are shared state, so a wrong
// number of inputs shifts everything after it. Tests name faces by their index in the body's list,
// which makes the order of the face specs part of the set-up.
class HoleMenuTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("holes");
        body = hx::entity::create_body(part->tag(), false,
                                       {FaceSpec{JQ_SURF_PLANE, {0, 0, 0}, {0, 0, 1}},     // placement
                                        FaceSpec{JQ_SURF_PLANE, {0, 0, -5}, {0, 0, -1}},   // bottom
                                        FaceSpec{JQ_SURF_PLANE, {5, 0, 0}, {1, 0, 0}},     // side
                                        FaceSpec{JQ_SURF_CYLINDER, {0, 0, 0}, {0, 0, 1}},  // axis along Z
                                        FaceSpec{JQ_SURF_CYLINDER, {0, 0, 0}, {1, 0, 0}}});  // axis along X
        // The specs' order gives the indices: 0 placement, 1 bottom, 2 side, 3 cylinder along Z, 4
        // cylinder along X.
        faces = hx::entity::find(body)->faces;
        hole = part->feature(Norvik::SIMPLE_HOLE_PARMSClassId, "Simple Hole", {body});
        // No masters are set, so the hole is its own edit target and its tag appears twice in the
        // recorded edit.
        hx::hole::set(hole, {0, faces[0], NULL_TAG, NULL_TAG});
    }
    std::optional<FixturePart> part;
    tag_t body = 0, hole = 0;
    std::vector<tag_t> faces;

    // Opens the menu for the given feature, or for the fixture's hole when the tag is 0. The
    // returned flag starts as false, so it is true only if the menu reported a change.
    bool edit(tag_t feature = 0) {
        bool changed = false;
        HOLE_edit_menu(FREC_ask_frec_of_tag(feature ? feature : hole), &changed);
        return changed;
    }
    // Takes the last field of each message, which is the text the user reads, in the order shown.
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const auto& e : journal().named("message")) out.push_back(e.fields.back());
        return out;
    }
};

TEST_F(HoleMenuTest, SheetMetalResetsTypeAndThruAndCancelEditsNothing) {
    // The choices exclude each other. Sheet metal puts the type back to 0 and thru off; picking
    // Counterbore or turning thru on afterwards clears sheet metal again.
    hx::user()
        .choose(0, {"Countersink"})
        .set("Thru Hole", "1")
        .set("Sheet Metal Hole", "1")
        .inspect([] {
            auto d = hx::dialog::current();
            EXPECT_EQ(d.title, "Edit Parameters");
            EXPECT_EQ(d.cue, "Choose new hole type");
            EXPECT_EQ(d.at(0).value, "0");
            EXPECT_EQ(d.item("Thru Hole").value, "0");
            EXPECT_EQ(d.item("Sheet Metal Hole").value, "1");
        })
        .choose(0, {"Counterbore"})
        .inspect([] { EXPECT_EQ(hx::dialog::current().item("Sheet Metal Hole").value, "0"); })
        .set("Sheet Metal Hole", "1")
        .set("Thru Hole", "1")
        .inspect([] { EXPECT_EQ(hx::dialog::current().item("Sheet Metal Hole").value, "0"); })
        .press("Cancel");
    EXPECT_FALSE(edit());
    EXPECT_FALSE(journal().contains("hole.type_edited"));
    // Cancel must still empty the trim face list, which an edit would otherwise have filled.
    EXPECT_TRUE(journal().contains_fields("CM_misc_set_trim_fref_list", {"0"}));
}

TEST_F(HoleMenuTest, ThruFaceRefusalsAskAgainUntilAFaceIsAccepted) {
    // Applies to the next time-stamp search only, so just the first pick counts as newer and the
    // later ones reach the geometric checks.
    hx::program_next("FREC_search_greater_time_stamp").returns(1);
    hx::user().set("Thru Hole", "1").press("OK");
    // Each refused pick shows its text and the selection asks again.
    hx::user().select({faces[1]}).answer(1);  // newer than the hole (programmed)
    // The answer after each refused pick closes its message box; without it the next pick would
    // meet the open message.
    hx::user().select({faces[0]}).answer(1);  // the placement face
    // Its normal (1,0,0) is square to the placement normal (0,0,1): the dot product is 0, so the
    // hole would run along this face and never cross it.
    hx::user().select({faces[2]}).answer(1);  // a planar side
    // For a cylinder the axis counts, not a normal. An axis along (0,0,1) runs parallel to the
    // hole.
    hx::user().select({faces[3]}).answer(1);  // a cylinder whose axis is the placement normal
    // Also a cylinder, but its axis along X crosses the hole's direction, so it can end the hole.
    hx::user().select({faces[4]});            // accepted
    edit();
    EXPECT_EQ(messages(), (std::vector<std::string>{"Face is newer than Hole feature",
                                                     "Thru Face and Placement Face must be different",
                                                     "Thru Face cannot be perpendicular with Placement Face",
                                                     "Thru Face cannot be perpendicular with Placement Face"}));
    // Four refusals and one accepted pick make five selections.
    EXPECT_EQ(journal().count("face_selection"), 5u);
    EXPECT_TRUE(journal().contains_fields("face_selection", {"Select thru face"}));
    // Both feature fields hold the hole itself, then come the accepted thru face and type 0, which
    // was never changed.
    EXPECT_TRUE(journal().contains_fields("hole.type_edited",
                                          {std::to_string(hole), std::to_string(hole), std::to_string(faces[4]), "0"}));
    // Every refused face and the placement face are released.
    EXPECT_EQ(journal().count("qm9008"), 5u);
}

TEST_F(HoleMenuTest, BackAndCancelRoutesOfTheThruPick) {
    struct Case {
        const char* what;
        std::function<void()> script;
        bool edited;
    };
    const Case cases[] = {
        {"Back in the pick shows the menu again", [] {
             // In the face pick, answer 1 means Back. The closing Cancel is for the menu that has
             // to come up again.
             hx::user().set("Thru Hole", "1").press("OK").answer(1).press("Cancel");
         }, false},
        {"Cancel in the pick ends the edit", [] { hx::user().set("Thru Hole", "1").press("OK").answer(2); }, false},
        {"Back in the menu ends the edit", [] { hx::user().press("Back"); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        journal().clear();
        k.script();
        EXPECT_FALSE(edit());
        EXPECT_EQ(journal().contains("hole.type_edited"), k.edited);
        // All queued input must be used up. In the first case this proves that the menu really
        // reappeared, since its Cancel would otherwise be left over.
        EXPECT_EQ(hx::user().pending(), 0u);
    }
}

TEST_F(HoleMenuTest, TurningThruOffRemovesTheThruFaceAndReportsAChange) {
    // Starts as a thru hole, so the menu must open with the toggle on.
    hx::hole::set(hole, {HOLE_THRU_KIND_THRU, faces[0], NULL_TAG, NULL_TAG});
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().item("Thru Hole").value, "1"); })
        .set("Thru Hole", "0")
        .press("OK");
    // The type stays the same; removing the thru face alone is enough to report a change.
    EXPECT_TRUE(edit());
    EXPECT_TRUE(journal().contains_fields("hole.thru_removed", {std::to_string(hole)}));
    EXPECT_TRUE(journal().contains_fields("hole.type_edited", {std::to_string(hole), std::to_string(hole), "0", "0",
                                                               "solid", "changed"}));
}

TEST_F(HoleMenuTest, InstanceEditsItsInitialMasterAndTheTypeIsRemembered) {
    tag_t master = part->feature(Norvik::CBORE_HOLE_PARMSClassId, "Master", {body});
    tag_t instance = part->feature(Norvik::CBORE_HOLE_PARMSClassId, "Instance", {body});
    // The last two fields are the master and the initial master. They are different features here,
    // so the check below can tell which one is edited.
    hx::hole::set(instance, {0, faces[0], master, hole});
    hx::user().choose(0, {"Countersink"}).press("OK");
    edit(instance);
    // The initial master comes first as the edited feature, the direct master second, and "2" is
    // Countersink. The instance's own tag is not among them.
    EXPECT_TRUE(journal().contains_fields("hole.type_edited", {std::to_string(hole), std::to_string(master), "0", "2"}));
}

// The menu opens at the hole's own type, whatever was chosen last, so OK
// without a change keeps the type.
TEST_F(HoleMenuTest, MenuOpensAtTheHolesOwnType) {
    // Each row pairs a parameter class with the menu index it must open at: 0 simple, 1
    // counterbore, 2 countersink.
    struct Case {
        Norvik::OM::ClassId parms;
        const char* shown;
    } cases[] = {{Norvik::CBORE_HOLE_PARMSClassId, "1"}, {Norvik::SIMPLE_HOLE_PARMSClassId, "0"},
                 {Norvik::CSINK_HOLE_PARMSClassId, "2"}};
    hx::user().choose(0, {"Countersink"}).press("Cancel");  // a choice the next menus must not take over
    edit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        journal().clear();
        tag_t feature = part->feature(c.parms, "Hole", {body});
        hx::hole::set(feature, {0, faces[0], NULL_TAG, NULL_TAG});
        // The check runs inside the edit call below, while the captured row is still alive. OK
        // without a choice then has to keep the shown type.
        hx::user().inspect([&] { EXPECT_EQ(hx::dialog::current().at(0).value, c.shown); }).press("OK");
        edit(feature);
        EXPECT_TRUE(journal().contains_fields("hole.type_edited", {std::to_string(feature), std::to_string(feature), "0", c.shown}));
    }
}

// Mirrors the hole fixture for slots. The faces are laid out around a horizontal direction along
// X, so two ends are valid thru faces and one side is not.
class SlotMenuTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("slots");
        body = hx::entity::create_body(part->tag(), false,
                                       {FaceSpec{JQ_SURF_PLANE, {0, 0, 0}, {0, 0, 1}},    // placement
                                        FaceSpec{JQ_SURF_PLANE, {-5, 0, 0}, {-1, 0, 0}},  // starting end
                                        FaceSpec{JQ_SURF_PLANE, {5, 0, 0}, {1, 0, 0}},    // ending end
                                        FaceSpec{JQ_SURF_PLANE, {0, 5, 0}, {0, 1, 0}}});  // along the slot
        // Indices used below: 0 placement, 1 starting end, 2 ending end, 3 the side along the
        // slot.
        faces = hx::entity::find(body)->faces;
        slot = part->feature(Norvik::RECT_SLOT_PARMSClassId, "Rectangular Slot", {body});
        hx::hole::set(slot, {0, faces[0], NULL_TAG, NULL_TAG});
        // The three expressions give the horizontal direction (1,0,0), against which thru faces
        // are checked.
        hx::slot::set(slot, {0, {part->expression("dx", "1"), part->expression("dy", "0"), part->expression("dz", "0")}});
    }
    std::optional<FixturePart> part;
    tag_t body = 0, slot = 0;
    std::vector<tag_t> faces;

    bool edit(tag_t feature = 0) {
        bool changed = false;
        SLOT_edit_menu(FREC_ask_frec_of_tag(feature ? feature : slot), &changed);
        return changed;
    }
    // Last field of every journal entry with this name: the prompt for a selection, the text for a
    // message.
    std::vector<std::string> events(const char* name) {
        std::vector<std::string> out;
        for (const auto& e : journal().named(name)) out.push_back(e.fields.back());
        return out;
    }
    std::string tag(int face) { return std::to_string(faces[std::size_t(face)]); }
};

TEST_F(SlotMenuTest, BackOnTheEndingFaceAsksForTheStartingFaceAgain) {
    hx::user()
        .inspect([] {
            auto d = hx::dialog::current();
            EXPECT_EQ(d.cue, "Choose new slot type");
            EXPECT_EQ(d.title, "");
            EXPECT_EQ(d.at(0).entries,
                      (std::vector<std::string>{"Rectangular", "Ball-End", "U-Slot", "T-Slot", "Dove-Tail"}));
        })
        .choose(0, {"T-Slot"})
        .set("Thru Slot", "1")
        .press("OK");
    // Back on the second pick drops the first one too, so both faces have to be selected again.
    hx::user().select({faces[1]}).answer(1);  // starting face, then Back on the ending face
    // Picked the other way round from the first attempt, so the recorded edit shows whether the
    // old starting face was really dropped.
    hx::user().select({faces[2]}).select({faces[1]});
    // The flag stays false although the edit below is recorded, so it doesn't simply mean that OK
    // was pressed.
    EXPECT_FALSE(edit());
    EXPECT_EQ(events("face_selection"),
              (std::vector<std::string>{"Select starting thru face", "Select ending thru face",
                                        "Select starting thru face", "Select ending thru face"}));
    // The new starting face 2 comes before the ending face 1, and "3" is T-Slot counted from 0 in
    // the list above.
    EXPECT_TRUE(journal().contains_fields("slot.type_edited", {std::to_string(slot), "0", tag(2), tag(1), "3", "solid"}));
}

TEST_F(SlotMenuTest, RefusedThruFacesShowTheirTextAndAskAgain) {
    // Makes the first pick alone count as newer than the slot.
    hx::program_next("FREC_search_greater_time_stamp").returns(1);
    hx::user().set("Thru Slot", "1").press("OK");
    // Each refusal's message is acknowledged, then the selection asks again.
    hx::user().select({faces[2]}).answer(1);  // newer than the slot (programmed)
    hx::user().select({faces[0]}).answer(1);  // the placement face
    // Normal (0,1,0) against direction (1,0,0) gives 0, so the slot would run beside this face and
    // not through it.
    hx::user().select({faces[3]}).answer(1);  // its normal is square to the horizontal direction
    // Normal (-1,0,0) lies along the direction; its sign doesn't matter. Answer 2 then cancels the
    // second pick.
    hx::user().select({faces[1]}).answer(2);  // accepted, then Cancel on the ending face
    EXPECT_FALSE(edit());
    EXPECT_EQ(events("message"), (std::vector<std::string>{"Face is newer than slot feature",
                                                            "Thru face and placement face must be different",
                                                            "Selected face is parallel with horizontal direction"}));
    EXPECT_FALSE(journal().contains("slot.type_edited"));
    EXPECT_TRUE(journal().contains_fields("qm9008", {tag(1)})) << "the starting face is released";
}

TEST_F(SlotMenuTest, TurningThruOffRemovesTheThruFacesAndCancelClearsTheFaceLists) {
    // Only the path type matters here, so the direction is left empty.
    hx::slot::set(slot, {SLOT_PATH_TYPE_THRU, {}});
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().item("Thru Slot").value, "1"); })
        .set("Thru Slot", "0")
        .press("OK");
    // Removing the thru faces counts as a change by itself, as it does for holes.
    EXPECT_TRUE(edit());
    EXPECT_TRUE(journal().contains_fields("slot.thru_removed", {std::to_string(slot)}));
    EXPECT_TRUE(journal().contains_fields("slot.type_edited", {std::to_string(slot), "0", "0", "0"}));

    journal().clear();
    // Second half: with the sheet metal toggle on, thru must read 0, and Back then leaves the menu
    // without an edit.
    hx::user().set("Sheet Metal Slot", "1")
        .inspect([] { EXPECT_EQ(hx::dialog::current().item("Thru Slot").value, "0"); })
        .press("Back");
    EXPECT_FALSE(edit());
    // All three face lists are emptied on the way out, so nothing stays behind for a later edit.
    for (const char* list : {"CM_misc_set_link_fref_list", "CM_misc_set_thru_fref_list1", "CM_misc_set_thru_fref_list2"})
        EXPECT_TRUE(journal().contains_fields(list, {"0"})) << list;
    EXPECT_FALSE(journal().contains("slot.type_edited"));
}

TEST_F(SlotMenuTest, AnInstanceEditsItsInitialMasterAndPassesItself) {
    tag_t instance = part->feature(Norvik::RECT_SLOT_PARMSClassId, "Instance", {body});
    // Master and initial master are both the fixture's slot, which has to be the edited feature.
    hx::hole::set(instance, {0, faces[0], slot, slot});
    hx::user().press("OK");
    edit(instance);
    // Unlike the hole menu, which records the direct master second, the slot menu records the
    // instance itself there.
    EXPECT_TRUE(journal().contains_fields("slot.type_edited", {std::to_string(slot), std::to_string(instance)}));
}

}  // namespace
