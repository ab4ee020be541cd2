// Thread dialogs, faces and start conditions, driven as the user does: the
// type switch question, Full Thread and Length, Apply putting the update
// off, OK before a start face, the kind check of the symbolic chain, the
// detailed dialog's one face, and the start face with its conditions.
#include <gmock/gmock.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "form_features/thd_dialogs.h"
#include "hxcore/environment.h"
#include "hxcore/file_root.h"
#include "hxcore/om_attribute.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/ki_face.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Runs the thread dialog on a part whose body has one external and one internal cylinder, each
// beside a planar face. SetUp prepares the thread table, the part and the faces; a test then
// queues the user's actions, calls THD_dialog once, and afterwards counts the thread features made
// and reads the journal. State that exists just while the dialog is open is caught by an inspect
// step placed in the queue at the moment of interest. The flags of a detailed thread are read back
// from its parameter object.
class ThreadDialogTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // One row under EXTERNAL and one under INTERNAL, so that a table entry exists for the
        // shaft as well as for the hole. The variable below names the file relative to the same
        // root.
        std::ofstream(hx::files::root() + "/english.thd") << "FORM Unified\nEXTERNAL\nM10X 10 8.5 1.5 10 30\n"
                                                            "INTERNAL\nM10I 11 10 1.5 10 30\n";
        hx::set_environment("QJOV_ENGLISH_THREADS", "english.thd");
        part = hx::part::create_part("shaft");
        // plane, shaft, hole, plane: each cylinder has a planar neighbour.
        body = hx::entity::create_body(part, false,
                                       {{JQ_SURF_PLANE, {1, 0, 0}}, {JQ_SURF_CYLINDER, {2, 0, 0}},
                                        {JQ_SURF_CYLINDER, {3, 0, 0}}, {JQ_SURF_PLANE, {4, 0, 0}}});
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {body}});
        const auto& faces = hx::entity::find(body)->faces;
        // The faces come in the order given to create_body, so these indices must change together
        // with that list.
        start = faces[0], shaft = faces[1], hole = faces[2];
        // Reversing the cylinder's sense is what makes it count as internal; without this the hole
        // would be external like the shaft and the kind checks below would have nothing to refuse.
        hx::entity::set_face_reversed(hole, true);
    }

    // Counts by the class of the parameter object, so the block that owns the body is not counted
    // as a thread.
    int features(Norvik::OM::ClassId cls) {
        int n = 0;
        for (tag_t f : hx::part::find_part(part)->features)
            n += OM_check_ptr_class(hx::feature::parms_of(f), cls) ? 1 : 0;
        return n;
    }

    // Gives the four words of the first detailed thread found, or an empty vector when there is
    // none. Callers assert the size before indexing. Word 0 is the face kind and word 1 holds the
    // flags.
    std::vector<int> detailed_words() {
        for (tag_t f : hx::part::find_part(part)->features)
            if (OM_check_ptr_class(hx::feature::parms_of(f), Norvik::THD_PARMSClassId)) {
                std::vector<int> words(4);
                OM_ask_ints(hx::feature::parms_of(f), Norvik::THD_PARMS::thd_typeAttId, words.data());
                return words;
            }
        return {};
    }

    bool status_shown(const std::string& text) { return journal().contains_fields("status", {text}); }

    tag_t part = NULL_TAG, body = NULL_TAG, start = NULL_TAG, shaft = NULL_TAG, hole = NULL_TAG;
    Norvik::UICOMP_thread component;
};

TEST_F(ThreadDialogTest, TypeSwitchWithFacesAsksAndCancelKeepsBoth) {
    bool kept = false;
    // The shaft is picked before the type is switched, since the question is asked about faces
    // already selected. Answer 3 is the Cancel of that question, and the OK at the end shows that
    // the shaft is still selected by making one symbolic thread.
    hx::user()
        .select({shaft})
        .set("Thread Type", "1")
        .answer(3)
        .inspect([&kept] {
            kept = hx::dialog::current().item("Thread Type").value == "0" &&
                   hx::dialog::current().item("Choose from Table").sensitive;
        })
        .press("OK");
    THD_dialog(&component);
    EXPECT_TRUE(journal().contains_fields("message", {"warning", "Thread", "All features will be deselected."}));
    EXPECT_TRUE(kept);
    EXPECT_EQ(features(Norvik::SYMB_THD_PARMSClassId), 1);
}

TEST_F(ThreadDialogTest, FullThreadGreysLength) {
    // Starts as true, so the test also fails if the inspection never runs.
    bool length_sensitive = true;
    hx::user()
        .set("Full Thread", "1")
        .inspect([&length_sensitive] { length_sensitive = hx::dialog::current().item("Length").sensitive; })
        .press("Cancel");
    THD_dialog(&component);
    EXPECT_FALSE(length_sensitive);
}

TEST_F(ThreadDialogTest, ApplyPutsTheUpdateOffUntilOk) {
    // 99 is a value the run cannot give, so a skipped inspection does not pass for "no update
    // yet".
    std::size_t updates_after_apply = 99;
    int features_after_apply = 0;
    // Apply makes the shaft's thread and leaves the update pending: one feature, no update. The
    // hole can then be picked although it is internal, because the applied shaft no longer fixes
    // the kind. OK makes the second feature and runs one update for both.
    hx::user()
        .select({shaft})
        .press("Apply")
        .inspect([&] {
            updates_after_apply = journal().count("UPDATE_do_update");
            features_after_apply = features(Norvik::SYMB_THD_PARMSClassId);
        })
        .select({hole})
        .press("OK");
    THD_dialog(&component);
    EXPECT_EQ(features_after_apply, 1);
    EXPECT_EQ(updates_after_apply, 0u);
    EXPECT_EQ(features(Norvik::SYMB_THD_PARMSClassId), 2);
    EXPECT_EQ(journal().count("UPDATE_do_update"), 1u);
    skip_balance_check("undo marks");
}

TEST_F(ThreadDialogTest, OkWithoutAStartFaceKeepsTheDialog) {
    // OK is pressed with a thread face chosen but no start face, so it is refused. The Cancel
    // after it is needed to end the dialog, which stays open.
    hx::user().select({shaft}).press("Select Start").answer(1).press("OK").press("Cancel");
    THD_dialog(&component);
    EXPECT_TRUE(status_shown("Select start face"));
    EXPECT_EQ(features(Norvik::SYMB_THD_PARMSClassId), 0);
}

TEST_F(ThreadDialogTest, InternalFaceAfterExternalIsRefused) {
    // The first face fixes the kind as external. The hole is refused and loses its highlight, but
    // the shaft stays selected, so OK still makes one thread.
    hx::user().select({shaft}).select({hole}).press("OK");
    THD_dialog(&component);
    EXPECT_TRUE(status_shown("All selected faces must be external"));
    EXPECT_EQ(features(Norvik::SYMB_THD_PARMSClassId), 1);
    EXPECT_TRUE(journal().contains("DSS_HILT_unhighlight_object", std::to_string(hole)));
}

TEST_F(ThreadDialogTest, SecondFaceInTheDetailedDialogDropsTheFirst) {
    // The same two picks as in the symbolic dialog, but here the later face takes over instead of
    // being refused, as the detailed dialog holds one face.
    hx::user().set("Thread Type", "1").select({shaft}).select({hole}).press("OK");
    THD_dialog(&component);
    EXPECT_EQ(features(Norvik::THD_PARMSClassId), 1);
    EXPECT_TRUE(journal().contains("DSS_HILT_unhighlight_object", std::to_string(shaft)));
    EXPECT_GE(journal().count("b609"), 1u);
    const std::vector<int> words = detailed_words();
    ASSERT_EQ(words.size(), 4u);
    // The internal kind proves that the thread was made on the hole, not on the shaft.
    EXPECT_EQ(words[0], THD_FACE_INTERNAL);
}

// One run of the start selection in the detailed dialog: the start picked
// and the button of the start conditions; what the thread's flags hold.
struct StartCase {
    const char* name;
    // True picks the datum plane as the start, false the planar face next to the shaft.
    bool datum_plane;
    std::vector<const char*> conditions;  // "OK" or "Reverse Thread Axis", one per start selection
    bool reversed_bit;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class ThreadStartTest : public ThreadDialogTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ThreadStartTest, StartConditionsSetTheFlags) {
    const StartCase& c = GetParam();
    const tag_t plane = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {0, 0, 0}, {0, 0, 1});
    hx::user().set("Thread Type", "1").select({shaft});
    // Each pass is one complete start selection: open it, pick the start, and leave it with the
    // given button. Two conditions therefore mean that the start is chosen twice before the final
    // OK.
    for (const char* button : c.conditions) hx::user().press("Select Start").select({c.datum_plane ? plane : start}).press(button);
    hx::user().press("OK");
    THD_dialog(&component);
    const std::vector<int> words = detailed_words();
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ((words[1] & THD_FLAG_REVERSED) != 0, c.reversed_bit);
    // Expected whichever way the axis points: reversing must not lose the mark that a start was
    // chosen.
    EXPECT_NE(words[1] & THD_FLAG_START_DEFINED, 0);
    if (c.datum_plane) {
        EXPECT_TRUE(journal().contains("FREF_ask_fref_of_dplane", std::to_string(plane)));
    }
}

// The third case checks that a reverse does not outlive its start selection: the first selection
// sets the bit, and picking the start again with a plain OK clears it.
INSTANTIATE_TEST_SUITE_P(
    Starts, ThreadStartTest,
    ::testing::Values(StartCase{"StartFaceKept", false, {"OK"}, false},
                      StartCase{"ReverseTogglesTheBit", false, {"Reverse Thread Axis"}, true},
                      StartCase{"ChosenAgainAfterAReverseRestoresIt", false, {"Reverse Thread Axis", "OK"}, false},
                      StartCase{"DatumPlaneStart", true, {"OK"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
