// The Offset Faces menu as the user drives it: the existing-offset warning
// only under its customer default, preselected bodies and features offset
// once without the menu, each method's offset, the error of a body without
// faces, the ways out that make nothing, and the refusals of the feature
// selection the menu shares with the older Taper and Instance commands.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "earlier_release/solids/ui_feat_offset_menu.h"
#include "form_features/ui_feat_select_body.h"
#include "hxcore/om_object.h"
#include "hxdefaults/cd.h"
#include "hxdialog/pscm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/frec.h"
#include "hxmodel/offset_face.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// The warning's text is held here once because warned() looks for it among the message's fields.
// If the command's wording changes and this string does not, the tests that expect no warning go
// on passing without proving anything.
constexpr const char* kExists = "An offset already exists on one or more of the selected faces.";

// Two ordinary solids of six faces in one work part, each carrying its own Block feature. The
// second solid lets a test tell an offset on the picked body from one on the first body, and
// supplies features that belong to a different solid.
class OffsetMenuTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("offsets");
        hx::part::set_work_part(part);
        body = hx::entity::create_body(part, false, 6);
        block = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {body}});
        other = hx::entity::create_body(part, false, 6);
        other_block = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {other}});
    }
    // Counts from 0, so the fixture's solids accept 0 to 5. The body must be live and the index in
    // range, as neither is checked here.
    tag_t face(tag_t of, int i) const { return hx::entity::find(of)->faces[static_cast<std::size_t>(i)]; }
    // Walks the part's feature list in its own order and keeps the features whose parameter object
    // is of the offset class. Callers take back() as the newest offset, which relies on new
    // features being added at the end of that list. The record is tested first, so the parameters
    // are not asked of a tag without one.
    std::vector<tag_t> offsets() const {
        std::vector<tag_t> found;
        for (tag_t f : hx::part::find_part(part)->features)
            if (hx::feature::record(f) && OM_check_ptr_class(hx::feature::parms_of(f), OFFSET_PARMS_c))
                found.push_back(f);
        return found;
    }
    // One offset of the faces through "Offset Faces", then Cancel at the value dialog.
    void offset_faces(const std::vector<tag_t>& faces) {
        // The whole script is queued before the command starts, in the order the dialogs appear:
        // the value, the method menu, the face pick, and then the value dialog again, where 2 is
        // Cancel.
        hx::user().type({"1"}).choose("Offset Faces").select(faces).answer(2);
        UI_FEAT_offset_faces_menu();
    }
    bool warned() { return journal().contains_fields("message", {"warning", "Offset Face", kExists}); }
    tag_t part = NULL_TAG, body = NULL_TAG, block = NULL_TAG, other = NULL_TAG, other_block = NULL_TAG;
};

TEST_F(OffsetMenuTest, FacesWithAnOffsetWarnWhenTheDefaultIsOne) {
    hx::set_customer_default("Solids_WarnOnCreate_OFFSET", 1);
    // This first offset is also the setup for the rest of the test, since it leaves face 0 with an
    // offset while face 1 has none.
    offset_faces({face(body, 0)});
    ASSERT_EQ(offsets().size(), 1u);
    EXPECT_FALSE(warned()) << "no face carried an offset yet";

    // "&No" goes back to the method menu with nothing made.
    journal().clear();
    // One face with an offset among the picks is enough to warn. The first 2 answers the warning
    // with No, and the second cancels the method menu that returns.
    hx::user().type({"1"}).choose("Offset Faces").select({face(body, 0), face(body, 1)}).answer(2).answer(2);
    UI_FEAT_offset_faces_menu();
    EXPECT_TRUE(warned());
    // The method menu shows once for the choice and once more after No.
    EXPECT_EQ(journal().count("gt101"), 2u);
    EXPECT_EQ(offsets().size(), 1u);

    // "&Yes" offsets them.
    journal().clear();
    // Here 1 is Yes at the warning and 2 is Cancel at the value dialog that follows the offset.
    // The same face may thus carry a second offset.
    hx::user().type({"1"}).choose("Offset Faces").select({face(body, 0)}).answer(1).answer(2);
    UI_FEAT_offset_faces_menu();
    EXPECT_TRUE(warned());
    EXPECT_EQ(offsets().size(), 2u);
}

TEST_F(OffsetMenuTest, FacesWithAnOffsetNeverWarnUnderAnotherDefault) {
    hx::set_customer_default("Solids_WarnOnCreate_OFFSET", 2);
    offset_faces({face(body, 0)});
    // The second offset of the same face is the one that warns when the default is 1, so the
    // silence checked below comes from the default and not from the choice of faces.
    offset_faces({face(body, 0)});
    EXPECT_FALSE(warned());
    EXPECT_EQ(offsets().size(), 2u);
}

// Each method offsets what the user picks, on the picked body, under its mark.
TEST_F(OffsetMenuTest, EachMethodOffsetsWhatThePickGives) {
    struct Case {
        const char* method;
        std::vector<tag_t> picks;
        const char* create;
        const char* mark;
    };
    // The body offset is put last because the check after the loop reads the newest offset. Its
    // undo mark is named "Offset Faces", the same as for the face method.
    const Case cases[] = {
        {"Offset Faces", {face(other, 2), face(other, 3)}, "ui_create_offset_facs1", "Offset Faces"},
        {"Offset Features", {other_block}, "ui_create_offset_ftrs1", "Offset Features"},
        {"Offset Body", {other}, "ui_create_feature", "Offset Faces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        journal().clear();
        // Offsets of earlier rounds stay in the part, so each round checks growth by one: 0 to 1,
        // 1 to 2, then 2 to 3.
        const std::size_t before = offsets().size();
        hx::user().type({"0.5"}).choose(c.method).select(c.picks).answer(2);
        UI_FEAT_offset_faces_menu();
        const std::vector<tag_t> made = offsets();
        ASSERT_EQ(made.size(), before + 1);
        // All picks lie on the second solid, so an offset that landed on the first one would be
        // caught.
        EXPECT_EQ(hx::feature::bodies_of(made.back()), std::vector<tag_t>{other});
        EXPECT_TRUE(journal().contains(c.create));
        EXPECT_TRUE(journal().contains("CMERR_set_undo_mark", c.mark));
    }
    auto* whole = static_cast<Norvik::OFFSET_PARMS*>(hx::feature::parms_of(offsets().back()));
    EXPECT_EQ(whole->body_offset, 1);
}

TEST_F(OffsetMenuTest, APreselectedBodyIsOffsetWholeWithoutTheMenu) {
    hx::pscm::set_list({body});
    // Only the value is queued. With a preselection the command ends after its one offset, so no
    // method choice and no closing Cancel are needed.
    hx::user().type({"2"});
    UI_FEAT_offset_faces_menu();
    EXPECT_FALSE(journal().contains("gt101"));
    EXPECT_EQ(journal().count("UI_FEAT_parms_dialog"), 1u) << "a preselection is offset once";
    const std::vector<tag_t> made = offsets();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(static_cast<Norvik::OFFSET_PARMS*>(hx::feature::parms_of(made[0]))->body_offset, 1);
    EXPECT_EQ(hx::feature::bodies_of(made[0]), std::vector<tag_t>{body});
}

TEST_F(OffsetMenuTest, PreselectedFeaturesOfASecondSolidAreDroppedWithOneMessage) {
    const tag_t second = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {body}});
    // The feature of the other solid stands between two of the same solid. The first entry settles
    // the solid, and the message must come once for the list.
    hx::pscm::set_list({block, other_block, second});
    // The 1 closes the message, which appears before the value dialog.
    hx::user().answer(1).type({"1"});
    UI_FEAT_offset_faces_menu();
    EXPECT_EQ(journal().count("message"), 1u);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Offset Face", "All features must be from the same solid."}));
    EXPECT_TRUE(journal().contains("MODL_unhighlight_frec"));
    const std::vector<tag_t> made = offsets();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(hx::feature::bodies_of(made[0]), std::vector<tag_t>{body});
}

// A whole-body offset without faces is refused with 672057 under its mark,
// which stays for the user to undo.
TEST_F(OffsetMenuTest, AWholeBodyWithoutFacesIsRefusedAndItsMarkStays) {
    // The body has six faces, so the failure is scripted: the next call for its faces returns 1.
    hx::program_next("JQ_BODY_ask_faces").returns(1);
    hx::user().type({"1"}).choose("Offset Body").select({body}).answer(2);
    UI_FEAT_offset_faces_menu();
    EXPECT_TRUE(journal().contains_fields("error.print", {"672057"}));
    EXPECT_TRUE(offsets().empty());
    EXPECT_TRUE(journal().contains("CMERR_set_undo_mark", "Offset Faces"));
    EXPECT_FALSE(journal().contains("mark.undone"));
}

// The ways out before any offset: nothing made, no mark set.
TEST_F(OffsetMenuTest, LeavingBeforeTheOffsetMakesNothing) {
    struct Case {
        const char* name;
        std::vector<tag_t> preselected;
        std::vector<int> answers;
    };
    // At the value dialog 1 is Back, 2 is Cancel and 3 goes on. At the method menu 5 opens the
    // face pick, where 1 is Back and 3 is OK. Thus {3, 5, 3, 2} accepts the value, enters the
    // pick, confirms it empty, and cancels the menu that comes back.
    const Case cases[] = {
        {"Cancel at the value", {}, {2}},
        {"Back at the value", {}, {1}},
        {"Back from a preselection's value", {face(body, 1)}, {1}},
        {"Cancel at the method menu", {}, {3, 2}},
        {"Back from the face pick, then Cancel", {}, {3, 5, 1, 2}},
        {"OK with no face, then Cancel", {}, {3, 5, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        // Set in every round, even when empty, so that the face preselected in the third case does
        // not reach the later ones.
        hx::pscm::set_list(c.preselected);
        for (int a : c.answers) hx::user().answer(a);
        UI_FEAT_offset_faces_menu();
        EXPECT_TRUE(offsets().empty());
        EXPECT_FALSE(journal().contains("CMERR_set_undo_mark"));
        // An answer left over would mean that the command ended before the dialog the case is
        // about.
        EXPECT_EQ(hx::user().pending(), 0u);
    }
}

// The feature selection examines each pick: what it refuses, with which
// message, and what comes back.
TEST_F(OffsetMenuTest, FeatureSelectionRefusesAndKeepsOneSolid) {
    const tag_t sheet = hx::entity::create_body(part, true, 1);
    const tag_t on_sheet = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Sheet Block", {sheet}});
    // This feature sits on the ordinary solid, so suppression is the one ground for refusing it.
    const tag_t suppressed = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Hidden", {body}});
    hx::feature::set_suppressed(suppressed, true);
    struct Case {
        const char* name;
        UI_FEATURE_TYPES type;
        std::vector<tag_t> picks;
        const char* refusal;  // null: none
        std::size_t kept;
        tag_t body;
    };
    const Case cases[] = {
        {"one solid", UI_FEATURE_TYPE_OFFSET, {block}, nullptr, 1, body},
        {"a second solid", UI_FEATURE_TYPE_OFFSET, {block, other_block}, "All features must be from the same solid", 1, body},
        {"a feature on a sheet", UI_FEATURE_TYPE_TAPER, {on_sheet}, "Taper, Offset, Instance and Datum are invalid", 0, NULL_TAG},
        {"a suppressed feature", UI_FEATURE_TYPE_INSTANCE, {suppressed}, "Suppressed features are not valid", 0, NULL_TAG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        hx::user().select(c.picks);
        // A refusal opens a message that needs an answer, so one is queued just for those cases.
        if (c.refusal) hx::user().answer(1);
        UI_FEATURE_TYPES type = c.type;
        unsigned chosen_body = 0;
        // The list starts at -1 because 0 means that no list came back, and an output left
        // unwritten must not look like that.
        int features = -1, response = 0;
        UI_FEAT__select_body_menu(&type, &chosen_body, &features, &response);
        EXPECT_EQ(journal().contains("message"), c.refusal != nullptr);
        if (c.refusal) { EXPECT_TRUE(journal().contains_fields("message", {"error", "", c.refusal})); }
        int kept = 0;
        if (features != 0) KI_colist(static_cast<tag_t>(features), &kept);
        EXPECT_EQ(static_cast<std::size_t>(kept), c.kept);
        // The response is 5 when at least one feature is kept, even if another was refused, and 1
        // when none is.
        EXPECT_EQ(response, c.kept > 0 ? 5 : 1);
        if (c.kept > 0) { EXPECT_EQ(static_cast<tag_t>(chosen_body), c.body); }
        // The returned list is released here, after its members have been counted.
        if (features != 0) KI_delist(static_cast<tag_t>(features));
    }
}

}  // namespace
