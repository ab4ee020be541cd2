// Thread edit: what a symbolic or detailed thread edit logs for update (the
// feature, or its body and symbolic display), changes below 1e-7, the
// length-typed bit, old parameters the host cannot convert, and a long
// callout kept in its field.
#include <gmock/gmock.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "form_features/thd_dialogs.h"
#include "hxcore/om_attribute.h"
#include "hxcore/tag.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Builds a symbolic or detailed thread with known parameters, runs its edit dialog on the
// feature's record with scripted input, and checks what was written and logged for update. The
// edit functions answer -2 after OK and -3 after Cancel, and report failures separately through
// the error argument, so tests look at both. Objects logged for update are compared as text tags
// taken from the journal. The starting values matter, because an edit is judged by its difference
// from them.
class ThreadEditTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("shaft");
        body = hx::entity::create_body(part, false, {{JQ_SURF_PLANE, {1, 0, 0}}, {JQ_SURF_CYLINDER, {2, 0, 0}}});
        face = hx::entity::find(body)->faces[1];
    }

    tag_t symbolic_thread(const std::string& callout = "M10X") {
        const tag_t f = hx::feature::create_feature(part, {Norvik::SYMB_THD_PARMSClassId, "Symbolic Thread", {body}});
        hx::thread::Symbolic s;
        s.callout = callout, s.form = "Unified", s.method = "Rolled";
        // The starting point for the edits below, which change the rotation or move the pitch away
        // from 1.5.
        s.major = 10, s.minor = 8.5, s.pitch = 1.5, s.angle = 60, s.size = 10, s.length = 30;
        s.face = face;
        s.used_table = true;
        hx::thread::set_symbolic(f, s);
        return f;
    }

    tag_t detailed_thread(int face_kind = THD_FACE_EXTERNAL) {
        const tag_t f = hx::feature::create_feature(part, {Norvik::THD_PARMSClassId, "Thread", {body}});
        Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(f);
        using P = Norvik::THD_PARMS;
        // The flags word starts at 0, so a length-typed bit found after an edit was set by that
        // edit.
        const int words[4] = {face_kind, 0, 1, 0};
        OM_set_ints(parms, P::thd_typeAttId, 4, words);
        tag_t major = NULL_TAG, minor = NULL_TAG, angle = NULL_TAG;
        // The numbers live in expressions and the parameters hold just their tags, so the
        // expressions have to exist before the attributes are written.
        EXP_create_system_exp(part, "10", &major);
        EXP_create_system_exp(part, "8.5", &minor);
        EXP_create_system_exp(part, "60", &angle);
        EXP_create_system_exp(part, "1.5", &pitch);
        EXP_create_system_exp(part, "30", &length);
        // The order counts: the major diameter comes first, the minor second.
        const tag_t diameters[2] = {major, minor};
        OM_set_tags(parms, P::diameterAttId, 2, diameters);
        OM_set_tags(parms, P::angleAttId, 1, &angle);
        OM_set_tag(parms, P::pitchAttId, pitch);
        OM_set_tag(parms, P::lengthAttId, length);
        return f;
    }

    // Reads the whole attribute of four words, as OM_ask_ints fills all of them, and returns the
    // second, which holds the flags.
    int thd_flags(tag_t feature) {
        int words[4] = {0, 0, 0, 0};
        OM_ask_ints(hx::feature::parms_of(feature), Norvik::THD_PARMS::thd_typeAttId, words);
        return words[1];
    }

    // Keeps the order of logging and any repeats, so an ElementsAre check also fails on an object
    // logged twice.
    std::vector<std::string> logged_objects() {
        std::vector<std::string> all;
        for (const auto& e : journal().named("UPDATE_log_object_to_update")) all.push_back(e.fields.at(0));
        return all;
    }

    // The display object of the thread's one symbolic geometry object.
    tag_t symbolic_display(tag_t feature) {
        // Two steps: from the parameters to the geometry object, and from there to its display
        // data. There is room for a single tag, so the thread must have exactly one geometry
        // object.
        tag_t geom = NULL_TAG, data = NULL_TAG;
        OM_ask_tags(hx::feature::parms_of(feature), Norvik::SYMB_THD_PARMS::geomsAttId, &geom);
        OM_ask_tag(static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(geom)),
                   Norvik::SYMB_THD_geom::thd_symbolic_dataAttId, &data);
        return data;
    }

    tag_t part = NULL_TAG, body = NULL_TAG, face = NULL_TAG, pitch = NULL_TAG, length = NULL_TAG;
    Norvik::UICOMP_thread component;
};

TEST_F(ThreadEditTest, RotationOnlyLogsBodyAndSymbolicDataNotTheFeature) {
    const tag_t feature = symbolic_thread();
    // The hand of the thread changes no dimension, so it is enough to update the symbolic display
    // and the body.
    hx::user().choose("Rotation", {"Left Hand"}).press("OK");
    int error = 0;
    EXPECT_EQ(THD_edit_symbolic(&component, hx::feature::record(feature), &error), -2);
    EXPECT_EQ(error, 0);
    // An exact match: the feature's own tag in this list would fail the test. The body is logged
    // through a different host call and is checked separately.
    EXPECT_THAT(logged_objects(), ::testing::ElementsAre(std::to_string(symbolic_display(feature))));
    EXPECT_TRUE(journal().contains_fields("UPDATE_log_entity_to_update", {std::to_string(body)}));
}

TEST_F(ThreadEditTest, SuppressedThreadWithChangedValuesLogsOnlyTheFeature) {
    const tag_t feature = symbolic_thread();
    hx::feature::set_suppressed(feature, true);
    // The thread was made with table values, so manual input is switched on before the pitch is
    // typed. The change from 1.5 to 1.75 is a real one and must be logged.
    hx::user().set("Manual Input", "1").set("Pitch", "1.75").press("OK");
    int error = 0;
    THD_edit_symbolic(&component, hx::feature::record(feature), &error);
    EXPECT_THAT(logged_objects(), ::testing::ElementsAre(std::to_string(feature)));
    // The body, which a thread that is not suppressed does log, must stay out here.
    EXPECT_EQ(journal().count("UPDATE_log_entity_to_update"), 0u);
}

// A length typed in the detailed dialog: the feature is logged (and the
// length-typed bit set) only for a change beyond 1e-7.
struct LengthCase {
    const char* name;
    const char* typed;
    bool logged;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class DetailedLengthTest : public ThreadEditTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(DetailedLengthTest, LengthEditSetsTheTypedBit) {
    const tag_t feature = detailed_thread();
    // Compared with the stored length of 30: 32 differs by 2 and counts as a change, while
    // 30.00000001 differs by 1e-8, which is below 1e-7 and leaves both the flags and the log
    // untouched.
    hx::user().set("Length", GetParam().typed).press("OK");
    int error = 0;
    EXPECT_EQ(THD_edit_detailed(&component, hx::feature::record(feature), &error), -2);
    EXPECT_EQ(error, 0);
    EXPECT_EQ((thd_flags(feature) & THD_FLAG_LENGTH_TYPED) != 0, GetParam().logged);
    EXPECT_EQ(logged_objects().size(), GetParam().logged ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Changes, DetailedLengthTest,
                         ::testing::Values(LengthCase{"Longer", "32", true}, LengthCase{"ByOneE8", "30.00000001", false},
                                           LengthCase{"Same", "30", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThreadEditTest, OldParametersTheHostCannotConvertAnswerCancel) {
    // A face kind of 3 is what makes these parameters old ones that cannot be converted; with the
    // default kind the same thread opens for editing.
    const tag_t feature = detailed_thread(3);
    int error = 0;
    // The answer is the same as for a user's Cancel, so a caller has to read the error to tell the
    // two apart.
    EXPECT_EQ(THD_edit_detailed(&component, hx::feature::record(feature), &error), -3);
    EXPECT_EQ(error, THD_ERR_OLD_PARMS);
    // The failure comes before the dialog opens, which is why no user action is queued.
    EXPECT_EQ(journal().count("dialog.open"), 0u);
}

TEST_F(ThreadEditTest, RefusedExpressionStopsTheWriteBack) {
    const tag_t feature = detailed_thread();
    hx::program("EXP_UI_edit_exp").returns(EXP_ERR_MATH);
    hx::user().set("Length", "40").press("OK");
    int error = 0;
    // Still -2, because the user did press OK; the refusal shows only in the error.
    EXPECT_EQ(THD_edit_detailed(&component, hx::feature::record(feature), &error), -2);
    EXPECT_EQ(error, EXP_ERR_MATH);
    // One call means that the write-back ended at the first refused expression, and nothing is
    // logged for an edit that was not completed.
    EXPECT_EQ(journal().count("EXP_UI_edit_exp"), 1u);
    EXPECT_TRUE(logged_objects().empty());
}

TEST_F(ThreadEditTest, ThousandCharacterCalloutIsCutToItsField) {
    const tag_t feature = symbolic_thread(std::string(1000, 'C'));
    std::string shown;
    hx::user()
        .inspect([&shown] { shown = hx::dialog::current().item("Callout").value; })
        .press("Cancel");
    int error = 0;
    EXPECT_EQ(THD_edit_symbolic(&component, hx::feature::record(feature), &error), -3);
    // The field has THD_TEXT_SIZE characters including the terminating null, which leaves one less
    // for the text.
    EXPECT_EQ(shown, std::string(THD_TEXT_SIZE - 1, 'C'));
}

}  // namespace
