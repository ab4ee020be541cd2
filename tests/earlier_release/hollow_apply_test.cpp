// Hollow's OK and Apply: lines keep their own face (two names alike in
// their first 15 characters included), a bad thickness on a line stops the
// apply with the line's text and makes nothing, missing lists answer 670079,
// an unchanged edit leaves the feature alone, and the outcome tells the
// dialog which of its two buttons to offer.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "earlier_release/solids/hollow_apply.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/hollow.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using namespace brevel::hollow;

// Each test starts from a work part with one six-faced solid owned by a block feature, builds a
// HollowInput with face_mode and hands it to apply_hollow. The checks then read the outcome, the
// parameters stored on the made record, the journal of host calls or the number of hollow
// features. An edit test applies once to create, puts the made record into the input's feature and
// applies again, so its second result depends on the first.
class HollowApplyTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("shell");
        hx::part::set_work_part(part);
        body = hx::entity::create_body(part, false, 6);
        // The body's owner is a block, which is not of the hollow class, so hollows() starts at 0.
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {body}});
    }
    // Looks the body up again on each call. The index must stay within 0 to 5, since SetUp makes
    // six faces.
    tag_t face(int i) const { return hx::entity::find(body)->faces[static_cast<std::size_t>(i)]; }
    // The smallest input that gets through the checks: face 0 is pierced and the default thickness
    // 2 lies above the tolerance 0.01. The offset faces and the thickness lines are separate
    // lists, and a line whose face is absent from offset is refused. The feature is left unset, so
    // applying the input creates a hollow.
    HollowInput face_mode(std::vector<ThicknessLine> lines, std::vector<tag_t> offset) const {
        HollowInput in;
        in.mode = HOLLOW_TYPE_FACE;
        in.tolerance = 0.01;
        in.thickness = "2";
        in.body = body;
        in.first = {face(0)};
        in.offset = std::move(offset);
        in.lines = std::move(lines);
        return in;
    }
    // Tells hollows from other features by the class id of their parameters; each comparison adds
    // 0 or 1. Only the array of records is freed here, not the records in it.
    int hollows() const {
        int count = 0;
        Norvik::FEATURE_RECORD** frecs = nullptr;
        FREC_ask_frecs_of_part(part, &count, &frecs);
        int n = 0;
        for (int i = 0; i < count; ++i)
            n += FREC_ask_parms_of_frec(frecs[i])->ClassId() == Norvik::HOLLOW_PARMSClassId;
        SM_free(frecs);
        return n;
    }
    // Keeps the messages in journal order, so matching the whole list also proves that no further
    // message was shown.
    std::vector<std::vector<std::string>> messages() {
        std::vector<std::vector<std::string>> out;
        for (const auto& e : hx::journal().named("message")) out.push_back(e.fields);
        return out;
    }
    // The text is copied before the host's string is freed, and a null string reads as empty.
    static std::string text_of(tag_t exp) {
        char* t = EXP_ask_exp_str_of_exp(exp);
        std::string s = t ? t : "";
        SM_free(t);
        return s;
    }
    tag_t part = NULL_TAG, body = NULL_TAG;
};

TEST_F(HollowApplyTest, ALineNamesItsFacePaddedOrCutTo15Characters) {
    hx::entity::set_name(face(1), "TOP");
    hx::entity::set_name(face(2), "A_VERY_LONG_FACE_NAME");
    // The name fills 15 characters, then come two spaces and the thickness: "TOP" is followed by
    // 12 spaces of padding plus those 2.
    EXPECT_EQ(thickness_line(face(1), "3").text, "TOP              3");
    EXPECT_EQ(thickness_line(face(2), "3").text, "A_VERY_LONG_FAC  3");
    // This face was given no name, so its list name is a made one, still filled up to 15
    // characters.
    EXPECT_EQ(face_list_name(face(3)).substr(0, 1), "f");
    EXPECT_EQ(face_list_name(face(3)).size(), 15u);
    // The thickness is read back as typed, behind a name that was cut; an expression such as "x+1"
    // is not evaluated on the way.
    EXPECT_EQ(line_thickness(thickness_line(face(2), "x+1").text), "x+1");
}

// Names alike in their first 15 characters: the text cannot tell the faces
// apart, the line's face does.
TEST_F(HollowApplyTest, TwoFacesWhoseNamesShare15CharactersKeepTheirOwnThicknesses) {
    // Both names are cut to "SIDE_FACE_NUMBE", so the two lines begin with the same text.
    hx::entity::set_name(face(2), "SIDE_FACE_NUMBER_1");
    hx::entity::set_name(face(3), "SIDE_FACE_NUMBER_2");
    // The lines run face 3, face 2 while the offset faces run 2, 3, so pairing them by position
    // would swap the thicknesses as well.
    const HollowOutcome out =
        apply_hollow(face_mode({thickness_line(face(3), "5"), thickness_line(face(2), "4")}, {face(2), face(3)}));
    ASSERT_EQ(out.code, 0);
    ASSERT_NE(out.made, nullptr);
    const auto data = static_cast<const Norvik::HOLLOW_PARMS*>(FREC_ask_parms_of_frec(out.made))->Ask();
    ASSERT_EQ(data.offset.size(), 2u);
    // offset and offset_thicknesses run in parallel. The face is resolved from its stored
    // reference first, so the check holds in whichever order the hollow keeps its faces.
    for (std::size_t i = 0; i < 2; ++i) {
        const tag_t f = hx::feature::face_of_reference(data.offset[i]);
        EXPECT_EQ(text_of(data.offset_thicknesses[i]), f == face(3) ? "5" : "4");
    }
}

TEST_F(HollowApplyTest, ABadThicknessStopsTheApplyWithItsTextAndMakesNothing) {
    // The last field of each expected message is the rejected text itself, which tells the user
    // which entry to correct.
    const struct {
        const char* what;
        HollowInput input;
        std::vector<std::string> message;
    } cases[] = {
        {"zero on a line", face_mode({thickness_line(face(2), "0")}, {face(2)}),
         {"error", "Error", "Thickness cannot be zero", "0"}},
        {"a line that does not evaluate", face_mode({thickness_line(face(2), "thick")}, {face(2)}),
         {"error", "Error", "Invalid default thickness value", "thick"}},
        {"a default below the tolerance",
         [&] {
             // With no lines and no offset faces, the default thickness is what gets checked:
             // 0.001 is under the tolerance of 0.01.
             HollowInput in = face_mode({}, {});
             in.thickness = "0.001";
             return in;
         }(),
         {"error", "Error", "Thickness value smaller than distance tolerance", "Please increase thickness value", "0.001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one part and one journal. Without clearing, messages() would also return
        // the box of the case before.
        hx::journal().clear();
        hx::user().answer(1);  // the user closes the error box
        EXPECT_EQ(apply_hollow(c.input).code, HOLLOW_ERR_REPORTED);
        EXPECT_THAT(messages(), ElementsAre(c.message));
        EXPECT_EQ(hollows(), 0);
    }
}

TEST_F(HollowApplyTest, AListTheModeNeedsAndLacksIsRefused) {
    HollowInput no_pierced = face_mode({}, {});
    no_pierced.first.clear();
    HollowInput no_boundary = face_mode({}, {});
    // Region mode is refused although a face is still in the first list, so that list alone does
    // not satisfy it.
    no_boundary.mode = HOLLOW_TYPE_REGION;
    // The line belongs to face 4 but only face 2 is offset. This answers the reported code, unlike
    // the two empty lists above.
    HollowInput line_without_face = face_mode({thickness_line(face(4), "3")}, {face(2)});
    EXPECT_EQ(apply_hollow(no_pierced).code, HOLLOW_ERR_NO_FACES);
    EXPECT_EQ(apply_hollow(no_boundary).code, HOLLOW_ERR_NO_FACES);
    EXPECT_EQ(apply_hollow(line_without_face).code, HOLLOW_ERR_REPORTED);
    EXPECT_EQ(hollows(), 0);
}

TEST_F(HollowApplyTest, AnEditChangesTheFeatureOnlyWhenSomethingDiffers) {
    HollowInput in = face_mode({thickness_line(face(2), "3")}, {face(2)});
    const HollowOutcome made = apply_hollow(in);
    ASSERT_EQ(made.code, 0);
    EXPECT_TRUE(made.deleted_faces);  // the pierced face
    // With the made record as its feature, the same input now edits that hollow instead of
    // creating another.
    in.feature = made.made;

    // Drops the entries of the create, so the search below sees only what the second apply called.
    hx::journal().clear();
    const HollowOutcome same = apply_hollow(in);
    EXPECT_EQ(same.code, 0);
    EXPECT_FALSE(same.changed);
    EXPECT_TRUE(hx::journal().named("HOLLOW_edit_frec").empty());

    in.tolerance += 1e-12;  // below 1e-10 in kernel units: the same
    EXPECT_FALSE(apply_hollow(in).changed);
    // The tiny tolerance shift stays in the input and was just shown not to count, so the change
    // found next comes from this text alone.
    set_line_thickness(in.lines[0], "3.5");
    const HollowOutcome edited = apply_hollow(in);
    EXPECT_EQ(edited.code, 0);
    EXPECT_TRUE(edited.changed);
    const auto data = static_cast<const Norvik::HOLLOW_PARMS*>(FREC_ask_parms_of_frec(in.feature))->Ask();
    EXPECT_EQ(text_of(data.offset_thicknesses.at(0)), "3.5");
}

// Each line's thickness is compared with the one the hollow keeps for the
// same face, whatever the order of the lines.
TEST_F(HollowApplyTest, AnEditComparesEachLineWithItsOwnFacesKeptThickness) {
    HollowInput in = face_mode({thickness_line(face(2), "3"), thickness_line(face(3), "4")}, {face(2), face(3)});
    const HollowOutcome made = apply_hollow(in);
    ASSERT_EQ(made.code, 0);
    in.feature = made.made;
    // The braced list copies both lines before the vector is replaced, so neither is lost in the
    // swap. The faces are reversed to match; comparing by position would see 4 against 3 and
    // report a change.
    in.lines = {in.lines[1], in.lines[0]};
    in.offset = {face(3), face(2)};
    EXPECT_FALSE(apply_hollow(in).changed);
    set_line_thickness(in.lines[0], "3");  // face 3 takes face 2's thickness
    EXPECT_TRUE(apply_hollow(in).changed);
}

TEST_F(HollowApplyTest, AFailedCreateOffersTheFailureDataTheHostKeeps) {
    hx::program("HOLLOW_create_frec").returns(670269);
    // The create fails with 670269 and this call answers 1 for it, which is what turns
    // failure_data on. With nothing made, no deleted faces are offered.
    hx::program("CMERR_is_keld_failure").returns(1);
    const HollowOutcome out = apply_hollow(face_mode({}, {}));
    EXPECT_EQ(out.code, 670269);
    EXPECT_TRUE(out.failure_data);
    EXPECT_FALSE(out.deleted_faces);
    EXPECT_EQ(hollows(), 0);
}

}  // namespace
