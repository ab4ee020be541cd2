// Offset Face driven as the user does: the existing-offset warning and its
// customer default, the preselection of two bodies, an assignment as offset
// value, the edit of a collector's faces, and values that cannot be used.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "form_features/ui_offset_face.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/pscm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using ::testing::UnorderedElementsAreArray;

// SetUp builds one part with two bodies, each belonging to a Block feature. A test first queues
// the user's actions on hx::user(), then calls create() or edit(), which runs the dialog against
// that queue, and finally reads the outcome back from the model through offsets(), collector_of()
// and members_of(). Actions queued after the call would come too late for that dialog.
class OffsetFaceTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("plate");
        body = hx::entity::create_body(part, false, 3);
        other = hx::entity::create_body(part, false, 2);
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {body}});
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {other}});
        faces = hx::entity::find(body)->faces;
        other_faces = hx::entity::find(other)->faces;
    }

    // The part's feature list is read afresh at each call and filtered by parameter class, so the
    // two Blocks from SetUp do not count and a result taken before a dialog does not show what the
    // dialog added.
    std::vector<tag_t> offsets() {
        std::vector<tag_t> found;
        for (tag_t f : hx::part::find_part(part)->features)
            if (OM_check_ptr_class(hx::feature::parms_of(f), Norvik::OFFSET_PARMSClassId)) found.push_back(f);
        return found;
    }

    // The return code is not looked at: a query that writes nothing leaves NULL_TAG as the answer.
    tag_t collector_of(tag_t feature) {
        tag_t collector = NULL_TAG;
        OM_ask_tag(hx::feature::parms_of(feature), Norvik::OFFSET_PARMS::face_collectorAttId, &collector);
        return collector;
    }

    // The members are copied before SM_free releases the array. A failed query gives an empty
    // vector, the same as a collector without members.
    std::vector<tag_t> members_of(tag_t collector) {
        int n = 0;
        tag_t* members = nullptr;
        if (SC_collector_ask_members(collector, &n, &members) != 0) return {};
        std::vector<tag_t> result(members, members + n);
        SM_free(members);
        return result;
    }

    // Without an argument the fixture's own component is used, so two calls in one test hand the
    // same object to the dialog twice.
    int create(Norvik::UICOMP_face_offset* component = nullptr) {
        return UI_OFFSET_FACE__create_dialog(component ? component : &creating);
    }

    // The feature record in the component is what turns the same dialog call into an edit. A new
    // component for each call keeps the one used by create() free of it.
    int edit(tag_t feature) {
        Norvik::UICOMP_face_offset editing;
        editing.feature = FREC_ask_frec_of_tag(feature);
        return UI_OFFSET_FACE__create_dialog(&editing);
    }

    bool message_shown(const std::string& line) { return journal().contains_fields("message", {"error", "Offset Faces", "Cannot offset faces", line}); }

    tag_t part = NULL_TAG, body = NULL_TAG, other = NULL_TAG;
    std::vector<tag_t> faces, other_faces;
    Norvik::UICOMP_face_offset creating;
};

// The warning about faces already offset, by the customer default.
struct WarningCase {
    const char* name;
    // When false, the customer default is left untouched and value is ignored.
    bool set_default;
    int value;
    bool warns;
};

// Gives a failure message the case's name in place of googletest's dump of the struct.
void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class OffsetWarningTest : public OffsetFaceTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(OffsetWarningTest, ExistingOffsetWarnsOnlyWhenTheDefaultIsOne) {
    const WarningCase& c = GetParam();
    if (c.set_default) hx::set_customer_default("Solids_WarnOnCreate_OFFSET", c.value);
    // This first creation already runs under the case's default, yet no answer is queued: with no
    // offset in the part there is nothing to warn about.
    hx::user().select({faces[0]}).press("OK");
    ASSERT_EQ(create(), MT_OK_RESPONSE);
    hx::user().select({faces[0]}).press("OK");
    // Queued only where a warning is expected, since the other cases bring up no prompt that would
    // take the answer.
    if (c.warns) hx::user().answer(2);  // the second button, "&No"
    const int result = create();
    const bool warned = journal().contains_fields(
        "message", {"warning", "Offset Face", "An offset already exists on one or more of the selected faces."});
    EXPECT_EQ(warned, c.warns);
    EXPECT_EQ(result, c.warns ? MT_CANCEL_RESPONSE : MT_OK_RESPONSE);
    // Answering No leaves just the first offset; without a warning the same face is offset a
    // second time.
    EXPECT_EQ(offsets().size(), c.warns ? 1u : 2u);
    // The tests that end with an offset in the model opt out of this check; the refused creations,
    // which leave none, keep it.
    skip_balance_check("undo marks");
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Defaults, OffsetWarningTest,
                         ::testing::Values(WarningCase{"unset", false, 0, false}, WarningCase{"zero", true, 0, false},
                                           WarningCase{"two", true, 2, false}, WarningCase{"one", true, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OffsetFaceTest, PreselectionOfTwoBodiesKeepsTheFirstBodysFaces) {
    // The bodies' faces alternate, so keeping the first two entries, or stopping at the first
    // foreign face, would fail: faces[2] comes after a face of the other body and must still be
    // taken.
    hx::pscm::set_list({faces[0], other_faces[0], faces[2], other_faces[1]});
    hx::user().press("OK");
    ASSERT_EQ(create(), MT_OK_RESPONSE);
    ASSERT_EQ(offsets().size(), 1u);
    EXPECT_THAT(members_of(collector_of(offsets()[0])), UnorderedElementsAreArray({faces[0], faces[2]}));
    skip_balance_check("undo marks");
}

TEST_F(OffsetFaceTest, AssignmentKeepsOnlyTheFormulaAsNextDefault) {
    std::string next_default;
    hx::user()
        .select({faces[0]})
        .set("Offset Value", "d=2")
        .press("Apply")
        .inspect([&] { next_default = hx::dialog::current().item("Offset Value").value; })
        .press("Cancel");
    // The response belongs to the final Cancel; the offset counted below was already made by
    // Apply.
    EXPECT_EQ(create(), MT_CANCEL_RESPONSE);
    EXPECT_EQ(next_default, "2");
    EXPECT_EQ(offsets().size(), 1u);
    double value = 0;
    // The name typed before the equals sign lives on as an expression of the part, although the
    // field shows only 2 afterwards.
    EXPECT_EQ(EXP_ask_value_of_exp_str(part, "d", &value), 0);
    EXPECT_DOUBLE_EQ(value, 2.0);
    skip_balance_check("undo marks");
}

TEST_F(OffsetFaceTest, EditKeepsTheCollectorAndReplacesItsRules) {
    hx::user().select({faces[0]}).press("OK");
    ASSERT_EQ(create(), MT_OK_RESPONSE);
    // Feature and collector are noted before the edit, so that the checks can tell a collector
    // changed in place from a new one.
    const tag_t feature = offsets().at(0);
    const tag_t collector = collector_of(feature);
    std::vector<tag_t> shown;
    // The inspection comes before the deselection, so shown holds the faces the dialog opened
    // with.
    hx::user()
        .inspect([&] { shown = hx::dialog::current().item("").objects; })
        .deselect({faces[0]})
        .select({faces[1]})
        .press("OK");
    EXPECT_EQ(edit(feature), MT_OK_RESPONSE);
    EXPECT_EQ(collector_of(feature), collector);
    EXPECT_EQ(shown, std::vector<tag_t>{faces[0]});
    EXPECT_EQ(members_of(collector), std::vector<tag_t>{faces[1]});
    EXPECT_EQ(offsets().size(), 1u);
    skip_balance_check("undo marks");
}

TEST_F(OffsetFaceTest, EditOfTheValueChangesTheExpression) {
    // Naming the expression t lets the test find it again after the edit: it must then read 5,
    // which shows that the edit, typed without a name, reached the same expression.
    hx::user().select({faces[0]}).set("Offset Value", "t=3").press("OK");
    ASSERT_EQ(create(), MT_OK_RESPONSE);
    std::string shown;
    hx::user()
        .inspect([&] { shown = hx::dialog::current().item("Offset Value").value; })
        .set("Offset Value", "5")
        .press("OK");
    EXPECT_EQ(edit(offsets().at(0)), MT_OK_RESPONSE);
    EXPECT_EQ(shown, "3");
    double value = 0;
    EXPECT_EQ(EXP_ask_value_of_exp_str(part, "t", &value), 0);
    EXPECT_DOUBLE_EQ(value, 5.0);
    skip_balance_check("undo marks");
}

TEST_F(OffsetFaceTest, CancelOfAnEditAnswersBack) {
    hx::user().select({faces[0]}).press("OK");
    ASSERT_EQ(create(), MT_OK_RESPONSE);
    hx::user().set("Offset Value", "7").press("Cancel");
    // A cancelled edit answers MT_BACK_RESPONSE, whereas a cancelled creation answers
    // MT_CANCEL_RESPONSE.
    EXPECT_EQ(edit(offsets().at(0)), MT_BACK_RESPONSE);
    tag_t exp = NULL_TAG;
    OM_ask_tag(hx::feature::parms_of(offsets().at(0)), Norvik::OFFSET_PARMS::offsetAttId, &exp);
    double value = 0;
    EXPECT_EQ(EXP_ask_value_of_exp(exp, &value), 0);
    // No value was typed at creation, so 1.0 is what the dialog supplied itself; 7 here would mean
    // the cancelled text had reached the model.
    EXPECT_DOUBLE_EQ(value, 1.0);
    skip_balance_check("undo marks");
}

// Values and selections the creation cannot use: the error, the model
// undone, the dialog open again with the same faces and text.
struct RefusedCase {
    const char* name;
    bool with_face;
    std::string text;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class OffsetRefusedTest : public OffsetFaceTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(OffsetRefusedTest, RefusedCreationReopensTheDialog) {
    const RefusedCase& c = GetParam();
    std::string reopened_text;
    // Neither expected count is 99, so an inspection that never ran fails the check.
    std::size_t reopened_faces = 99;
    if (c.with_face) hx::user().select({faces[0]});
    hx::user()
        .set("Offset Value", c.text)
        .press("OK")
        .answer(1)  // the error dialog
        .inspect([&] {
            reopened_text = hx::dialog::current().item("Offset Value").value;
            reopened_faces = hx::dialog::current().item("").objects.size();
        })
        .press("Cancel");
    // The refused OK does not end the dialog, so this response comes from the Cancel after it.
    EXPECT_EQ(create(), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Offset Faces", "Cannot offset faces"}));
    EXPECT_TRUE(offsets().empty());
    EXPECT_EQ(reopened_faces, c.with_face ? 1u : 0u);
    // The cut changes none of the present cases, as the longest text has exactly 1023 characters;
    // a longer one would be compared by its first 1023.
    EXPECT_EQ(reopened_text, c.text.substr(0, 1023));
}

INSTANTIATE_TEST_SUITE_P(Inputs, OffsetRefusedTest,
                         ::testing::Values(RefusedCase{"no_face", false, "1.0"},
                                           RefusedCase{"not_a_formula", true, "2+*"},
                                           RefusedCase{"longest_text_the_field_takes", true, std::string(1023, '9')}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
