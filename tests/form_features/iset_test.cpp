// Instance arrays: the array parameter dialog (value checks, the "Method"
// choice, reference point and datum axis) and the Instance command (its
// feature selection, creation under the "Instance" mark and its undo on a
// failure, direct modelling, editing).
#include <gmock/gmock.h>

#include <array>
#include <optional>
#include <cstring>
#include <string>
#include <vector>

#include "form_features/iset_ui.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/uifw.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/iset.h"
#include "hxmodelcore/ptrn.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Value strings as the callers hand them: buffers of ISET_VALUE_SIZE.
struct Values {
    // Sizing buffers first matters: pointers keeps addresses into it, so buffers must not grow
    // afterwards, and a copied Values would still point at the original's texts. The arrays start
    // zeroed and at most ISET_VALUE_SIZE - 1 characters are copied, so a longer text is cut and
    // stays terminated.
    explicit Values(std::vector<std::string> texts) : buffers(texts.size()) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::strncpy(buffers[i].data(), texts[i].c_str(), ISET_VALUE_SIZE - 1);
            pointers.push_back(buffers[i].data());
        }
    }
    // Reads the buffer as it stands now, so after a run it shows what the dialog wrote through the
    // pointers.
    std::string operator[](int i) const { return buffers[i].data(); }
    std::vector<std::array<char, ISET_VALUE_SIZE>> buffers;
    std::vector<char*> pointers;
};

// Runs the array parameter dialog directly, without the Instance command around it. A test queues
// the user's answers first, then calls run(), then looks at the response, the value buffers,
// last_axis and the journal.
class IsetDialogTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("arrays");
        // The value check needs a name that already exists: with p1 in the part, "p1=5" is an
        // assignment to an existing expression, while "count=3" makes a new one.
        part->expression("p1", "4");
    }

    // Returns the dialog's response, which the tests expect to be 3 for OK and 2 for Cancel. A
    // null feature means an array is being created; a record means that array is being edited.
    // Texts and method are changed in place, and the chosen axis goes to last_axis.
    int run(int kind, Values& values, int* method, Norvik::FEATURE_RECORD* feature = nullptr) {
        char cue[] = "Create Rectangular Array";
        char title[] = "Enter parameters";
        unsigned axis = 0;
        int response = 0;
        UI_FEAT_build_iset_menu(feature, &component, cue, title, kind, values.pointers.data(), method, &axis,
                                &response);
        last_axis = axis;
        return response;
    }
    std::vector<std::string> statuses() {
        std::vector<std::string> out;
        // An entry without fields gives an empty string, so the result keeps one element per
        // status entry and fields[0] is not read out of range.
        for (const auto& e : journal().named("status")) out.push_back(e.fields.empty() ? "" : e.fields[0]);
        return out;
    }

    // Optional because the part can be built only once HostTest::SetUp has run, not when the
    // fixture is constructed.
    std::optional<FixturePart> part;
    Norvik::UICOMP_iset component;
    unsigned last_axis = 0;
};

// One set of four texts for the rectangular dialog, in field order, with the complete status line
// expected for them. The name becomes the suffix of the test's name, so it must be unique and made
// of letters, digits and underscores.
struct ValueCase {
    const char* name;
    std::vector<std::string> texts;
    std::string status;  // "" when every text is accepted
};

class IsetValueCheckTest : public IsetDialogTest, public ::testing::WithParamInterface<ValueCase> {};

// OK checks every field: an assignment to an existing name, or a formula
// that does not evaluate, keeps the dialog open with the whole typed texts.
TEST_P(IsetValueCheckTest, InvalidTextsAreListedAndTheDialogAsksAgain) {
    const ValueCase& c = GetParam();
    Values values({"2", "1", "2", "1"});
    // The value fields are dialog items 2 to 5, so texts[0] goes to item 2 and texts[3] to item 5.
    for (int i = 0; i < 4; ++i) hx::user().set(hx::ItemRef(2 + i), c.texts[i]);
    hx::user().press("OK");
    // Refused texts keep the dialog open after OK, so a Cancel is needed to end the run. Accepted
    // texts close it at once and no second answer is queued.
    if (!c.status.empty()) hx::user().press("Cancel");
    int method = 1;
    const int response = run(ISET_DIALOG_RECTANGULAR, values, &method);
    if (c.status.empty()) {
        EXPECT_EQ(response, 3);
        EXPECT_THAT(statuses(), ::testing::Not(::testing::Contains(::testing::HasSubstr("invalid"))));
    } else {
        EXPECT_EQ(response, 2);
        // Contains with a plain string compares a whole status line, so the order of the listed
        // texts and the ", " between them are checked too.
        EXPECT_THAT(statuses(), ::testing::Contains(c.status));
    }
}

// In "two_bad" the second and fourth texts fail and the other two pass, so the status lists
// "nosuch+1, p1=2" in field order. "n=nosuch" shows that a new name alone is not enough: its
// formula must evaluate as well.
INSTANTIATE_TEST_SUITE_P(
    Texts, IsetValueCheckTest,
    ::testing::Values(ValueCase{"existing_name", {"p1=5", "1", "2", "1"}, "invalid expression for p1=5"},
                      ValueCase{"new_name", {"count=3", "1", "2", "1"}, ""},
                      ValueCase{"two_bad", {"2", "nosuch+1", "2", "p1=2"},
                                "invalid expression for nosuch+1, p1=2"},
                      ValueCase{"bad_formula_of_new_name", {"n=nosuch", "1", "2", "1"},
                                "invalid expression for n=nosuch"}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST_F(IsetDialogTest, AnOverlongListIsCutAtItsLimit) {
    const std::string bad(200, 'x');
    // Two long unknown names in one message are meant to take the list past
    // ISET_INVALID_MESSAGE_LENGTH. Values has already cut each one to its buffer size.
    Values values({bad, bad, "2", "1"});
    hx::user().press("OK").press("Cancel");
    int method = 0;
    run(ISET_DIALOG_RECTANGULAR, values, &method);
    const auto shown = statuses();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().size(), static_cast<std::size_t>(ISET_INVALID_MESSAGE_LENGTH));
    // rfind with position 0 tests for a prefix. Ten characters of the name are enough here,
    // because the tail of the list is what gets cut.
    EXPECT_EQ(shown.front().rfind("invalid expression for " + bad.substr(0, 10), 0), 0u);
}

// The method is written on OK only; with a group only "General" is offered.
TEST_F(IsetDialogTest, MethodIsWrittenOnOkOnlyAndAGroupOffersGeneralOnly) {
    Values values({"2", "90"});
    hx::user()
        .inspect([] {
            const hx::dialog::DialogView dialog = hx::dialog::current();
            const auto& method = dialog.item("Method");
            EXPECT_EQ(method.entries, (std::vector<std::string>{"General", "Simple", "Identical"}));
            EXPECT_EQ(method.value, "2");
        })
        .choose("Method", {"Simple"})
        .press("Cancel");
    // The method is an index into General, Simple, Identical. Starting at 2 makes the dialog open
    // on Identical, and the 2 that remains after Cancel shows that the chosen Simple, 1, was
    // dropped.
    int method = 2;
    EXPECT_EQ(run(ISET_DIALOG_CIRCULAR, values, &method), 2);
    EXPECT_EQ(method, 2);

    hx::user()
        .inspect([] {
            EXPECT_EQ(hx::dialog::current().item("Method").entries, (std::vector<std::string>{"General"}));
        })
        .press("OK");
    // The method still holds 2 from the cancelled run. With the group offset added to the kind,
    // General is the sole entry, so OK writes 0 over it.
    EXPECT_EQ(run(ISET_DIALOG_CIRCULAR + ISET_KIND_GROUP_OFFSET, values, &method), 3);
    EXPECT_EQ(method, 0);

    // Starts from the 0 written by the group run, so the 2 read afterwards can come only from this
    // OK.
    hx::user().choose("Method", {"Identical"}).press("OK");
    EXPECT_EQ(run(ISET_DIALOG_CIRCULAR, values, &method), 3);
    EXPECT_EQ(method, 2);
}

// "Reference Point" opens the point dialog; a position fills the point
// strings, a cancelled point dialog leaves them.
TEST_F(IsetDialogTest, ReferencePointWritesThePointStringsOnlyForAPosition) {
    // The first two texts are the number and the angle; indexes 2 to 4 are the point's
    // coordinates, the strings that "Reference Point" fills.
    Values values({"2", "90", "1", "2", "3"});
    hx::user().press("Reference Point").answer(2).press("Reference Point").position(4, 5.5, -6).press("Cancel");
    int method = 0;
    // The array dialog itself is cancelled, yet the point strings hold the new position: they are
    // written as soon as the point is given and do not wait for OK, unlike the method.
    EXPECT_EQ(run(ISET_DIALOG_CIRCULAR_POINT, values, &method), 2);
    EXPECT_EQ(values[2], "4");
    EXPECT_EQ(values[3], "5.5");
    EXPECT_EQ(values[4], "-6");
    EXPECT_TRUE(journal().contains("cue", "reference point"));
}

// A chosen datum axis makes "Reference Point" unavailable; in an edit an
// axis made after the array is refused and the user asked again.
TEST_F(IsetDialogTest, DatumAxisLaterThanTheEditedArrayIsRefused) {
    const tag_t body = part->solid(2);
    // The order of creation is the point of this test: early axis, then master and array, then
    // late axis. Moving the late axis above the array would make it a valid choice.
    const tag_t early_axis = hx::entity::create_datum(part->tag(), ENTITY_TYPE_DATUM_AXIS, {0, 0, 0}, {0, 0, 1});
    part->feature(Norvik::BLOCK_PARMSClassId, "Datum Axis", {early_axis});
    const tag_t master = part->feature(Norvik::BLOCK_PARMSClassId, "Boss", {body});
    // The array is made around the early axis, so the edit opens with an axis already set and
    // "Reference Point" unavailable from the start.
    const tag_t array = hx::iset::create_array(master, ISET_KIND_CIRCULAR, 3, "Circular Array", early_axis);
    const tag_t late_axis = hx::entity::create_datum(part->tag(), ENTITY_TYPE_DATUM_AXIS, {1, 0, 0}, {0, 0, 1});
    part->feature(Norvik::BLOCK_PARMSClassId, "Datum Axis", {late_axis});

    Values values({"3", "90", "0", "0", "0"});
    hx::user()
        .inspect([] { EXPECT_FALSE(hx::dialog::current().item("Reference Point").sensitive); })
        .press("Datum Axis")
        .select({late_axis})
        .answer(1)  // "Cannot reference later object"
        .select({early_axis})
        .inspect([] { EXPECT_FALSE(hx::dialog::current().item("Reference Point").sensitive); })
        .press("OK");
    int method = 0;
    // Passing the array's record makes this an edit, which is what gives "later" a meaning for the
    // axis check.
    EXPECT_EQ(run(ISET_DIALOG_CIRCULAR_POINT, values, &method, FREC_ask_frec_of_tag(array)), 3);
    EXPECT_TRUE(journal().contains("message", "Cannot reference later object"));
    EXPECT_EQ(last_axis, early_axis);
    // Neither the refused axis nor the accepted one may stay highlighted once the dialog has
    // closed.
    EXPECT_EQ(hx::highlight::count(late_axis), 0);
    EXPECT_EQ(hx::highlight::count(early_axis), 0);
}

// With no feature passed there is no array to be later than, so no axis is refused. "Reference
// Point" starts available and is turned off by the choice of an axis.
TEST_F(IsetDialogTest, AnyDatumAxisMayBeChosenWhenCreating) {
    const tag_t axis = hx::entity::create_datum(part->tag(), ENTITY_TYPE_DATUM_AXIS, {0, 0, 0}, {0, 0, 1});
    part->feature(Norvik::BLOCK_PARMSClassId, "Datum Axis", {axis});
    Values values({"3", "90", "0", "0", "0"});
    hx::user()
        .inspect([] { EXPECT_TRUE(hx::dialog::current().item("Reference Point").sensitive); })
        .press("Datum Axis")
        .select({axis})
        .inspect([] { EXPECT_FALSE(hx::dialog::current().item("Reference Point").sensitive); })
        .press("OK");
    int method = 0;
    EXPECT_EQ(run(ISET_DIALOG_CIRCULAR_POINT, values, &method), 3);
    EXPECT_EQ(last_axis, axis);
    EXPECT_FALSE(journal().contains("message", "Cannot reference later object"));
}

// ---------------------------------------------------------------- command

class IsetCommandTest : public HostTest {
protected:
    // Two solids are needed: the hole to be copied sits on body, while other_body gives tests
    // features from a different solid.
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("arrays");
        body = part->solid(3);
        other_body = part->solid(2);
        hole = part->feature(Norvik::SIMPLE_HOLE_PARMSClassId, "Simple Hole", {body});
    }
    // Counts the array features of the part, linear and circular; masters and other features do
    // not count. The list of records is the caller's to free, hence SM_free.
    int arrays() {
        int count = 0;
        FEATURE_RECORD_p_t* frecs = nullptr;
        FREC_ask_frecs_of_part(part->tag(), &count, &frecs);
        int n = 0;
        for (int i = 0; i < count; ++i)
            if (ISET_is_a_linear_iset_frec(frecs[i]) || ISET_is_a_circular_iset_frec(frecs[i])) ++n;
        SM_free(frecs);
        return n;
    }
    std::optional<FixturePart> part;
    tag_t body = 0, other_body = 0, hole = 0;
    Norvik::UICOMP_iset component;
};

TEST_F(IsetCommandTest, RectangularArrayIsMadeUnderItsMarkAndTheMenuReopensOnIt) {
    // Item 4 is the third value field, the number along YC. The other fields keep the values the
    // dialog offers, among them 2 along XC.
    hx::user()
        .choose("Rectangular Array")
        .select({hole})
        .set(hx::ItemRef(4), "3")
        .press("OK")
        .answer(1)   // Back out of the next feature selection
        .answer(2);  // Cancel the type menu
    // The result is that of the cancelled type menu, not of the creation: the command loops until
    // the user leaves, so 2 comes back even though an array was made.
    EXPECT_EQ(UI_ISET_command(&component), 2);
    EXPECT_EQ(arrays(), 1);
    // 2 along XC by 3 along YC: the master and five instances.
    FEATURE_RECORD_p_t made = FREC_ask_frec_from_name(part->tag(), "Rectangular Array");
    ASSERT_NE(made, nullptr);
    const hx::iset::Array* array = hx::iset::find_array(FREC_ask_feature_tag(made));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->instances.size(), 5u);
    // Its two offsets are expressions of the part, of the texts the dialog handed over.
    const auto created = journal().named("ui_create_linear_iset");
    ASSERT_EQ(created.size(), 1u);
    tag_t offsets[2] = {NULL_TAG, NULL_TAG};
    ASSERT_EQ(ISET_linear_ask_offset_exps(made, offsets), 0);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(offsets[i], NULL_TAG) << i;
        char* text = EXP_ask_exp_str_of_exp(offsets[i]);
        // Fields 2 and 4 of the recorded creation call carry the two offset texts. A missing
        // expression text is replaced by "?", so the check fails instead of handing a null pointer
        // to find.
        EXPECT_NE(created[0].fields.at(i == 0 ? 2 : 4).find(text ? text : "?"), std::string::npos) << i;
        SM_free(text);
    }
    tag_t angle = NULL_TAG;
    // Asking a rectangular array for its angle must be refused with an error, not answered with
    // some other expression.
    EXPECT_EQ(ISET_circular_ask_angle_exp(made, &angle), ISET_ERR_NOT_AN_ARRAY);
    EXPECT_TRUE(journal().contains("mark.set", "Instance"));
    EXPECT_FALSE(journal().contains("mark.undone", "Instance"));
    // The menu opened again, on the rectangular choice.
    const auto menus = journal().named("gt101");
    // One opening for the choice of type, one after Back from the second feature selection.
    ASSERT_EQ(menus.size(), 2u);
}

TEST_F(IsetCommandTest, FeaturesOfASecondSolidAreRefusedOneMessageEach) {
    const tag_t other1 = part->feature(Norvik::SIMPLE_HOLE_PARMSClassId, "Other Hole", {other_body});
    const tag_t other2 = part->feature(Norvik::SIMPLE_HOLE_PARMSClassId, "Other Hole", {other_body});
    // The hole comes first and settles the solid. The two answers of 1 close the messages for the
    // other features; the parameter dialog then opens for the hole alone and is cancelled.
    hx::user()
        .choose("Rectangular Array")
        .select({hole, other1, other2})
        .answer(1)
        .answer(1)
        .press("Cancel");
    EXPECT_EQ(UI_ISET_command(&component), 2);
    EXPECT_EQ(journal().count("message"), 2u);
    for (const auto& m : journal().named("message"))
        EXPECT_THAT(m.fields, ::testing::Contains("All features must be from the same solid."));
    EXPECT_EQ(arrays(), 0);
}

// The name does more than label the case: the test body compares it to decide which host call is
// scripted to refuse the feature.
struct RefusalCase {
    const char* name;
    const char* message;
};

class IsetRefusalTest : public IsetCommandTest, public ::testing::WithParamInterface<RefusalCase> {};

// A suppressed feature, or one the host cannot copy, is skipped with its
// message; nothing left to copy answers Back from the selection.
TEST_P(IsetRefusalTest, RefusedFeatureIsSkippedWithItsMessage) {
    // Any name other than "suppressed" takes the second branch, so a further kind of refusal needs
    // a branch of its own here.
    if (std::string(GetParam().name) == "suppressed") hx::program("SUP_ask_suppress_frec").returns(1);
    else hx::program("FMA_can_be_instanced").returns(0);
    // The 1 closes the refusal message and the 2 cancels the type menu. No parameter dialog is
    // answered, since none may open with nothing left to copy.
    hx::user().choose("Rectangular Array").select({hole}).answer(1).answer(2);
    UI_ISET_command(&component);
    EXPECT_TRUE(journal().contains("message", GetParam().message));
    EXPECT_FALSE(journal().contains("dialog.open"));
    EXPECT_EQ(arrays(), 0);
}

INSTANTIATE_TEST_SUITE_P(Refusals, IsetRefusalTest,
                         ::testing::Values(RefusalCase{"suppressed", "Suppressed features are not valid."},
                                           RefusalCase{"not_instanceable", "Trim, Instance, and Freeform"}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(IsetCommandTest, AGroupLimitsTheMethodToGeneral) {
    const tag_t group = hx::feature::create_group(part->tag(), "Group", {hole});
    hx::user()
        .choose("Rectangular Array")
        .select({group})
        .inspect([] { EXPECT_EQ(hx::dialog::current().item("Method").entries.size(), 1u); })
        .press("Cancel");
    EXPECT_EQ(UI_ISET_command(&component), 2);
}

// A failed creation is reported and undone to the "Instance" mark: what the
// host made before it failed goes too, and the mark is gone.
TEST_F(IsetCommandTest, FailedArrayLeavesNothing) {
    // The scripted host call makes a feature and also reports an error, so there is something for
    // the undo to remove.
    hx::program("ui_create_linear_iset")
        .out("ui_create_linear_iset", "error", 671000)
        .does([this] { part->feature(Norvik::ISET_parmsClassId, "Half Made Array", {}); });
    hx::user().choose("Rectangular Array").select({hole}).press("OK").answer(1).answer(2);
    EXPECT_EQ(UI_ISET_command(&component), 2);
    EXPECT_EQ(arrays(), 0);
    // Looked up by name as well, because arrays() counts only records recognised as linear or
    // circular arrays.
    EXPECT_EQ(FREC_ask_frec_from_name(part->tag(), "Half Made Array"), nullptr);
    EXPECT_TRUE(journal().contains("mark.undone", "Instance"));
    EXPECT_TRUE(journal().contains("cmerr", "671000"));
}

// Errors of the host's reselection range send the user back to the selection.
TEST_F(IsetCommandTest, ReselectionErrorAsksForTheFeaturesAgain) {
    // The scripted error holds for the next call only, so the second attempt reaches the normal
    // creation and leaves one array.
    hx::program_next("ui_create_linear_iset").out("ui_create_linear_iset", "error", 672030);
    hx::user()
        .choose("Rectangular Array")
        .select({hole})
        .press("OK")
        .select({hole})  // asked again
        .press("OK")
        .answer(1)
        .answer(2);
    EXPECT_EQ(UI_ISET_command(&component), 2);
    // Three selections: the first, the one repeated after the error, and the one offered after the
    // successful creation, which is left with Back.
    EXPECT_EQ(journal().count("UI_MODL_frec_list_sel_menu"), 3u);
    EXPECT_EQ(arrays(), 1);
}

TEST_F(IsetCommandTest, CircularArrayAroundAChosenDatumAxis) {
    const tag_t axis = hx::entity::create_datum(part->tag(), ENTITY_TYPE_DATUM_AXIS, {0, 0, 0}, {0, 0, 1});
    // Here the axis is asked for after OK in the parameter dialog, as a separate step before the
    // array is created.
    hx::user()
        .choose("Circular Array")
        .select({hole})
        .press("OK")
        .choose("Datum Axis")
        .select({axis})
        .answer(1)  // Back out of the next selection
        .answer(2);
    EXPECT_EQ(UI_ISET_command(&component), 2);
    EXPECT_EQ(arrays(), 1);
    EXPECT_EQ(hx::highlight::count(axis), 0);
    EXPECT_TRUE(journal().contains("ui_create_circular_iset"));
    FEATURE_RECORD_p_t made = FREC_ask_frec_from_name(part->tag(), "Circular Array");
    tag_t angle = NULL_TAG;
    // The counterpart of the rectangular test: for a circular array the angle query succeeds, and
    // the expression it gives can be evaluated.
    ASSERT_EQ(ISET_circular_ask_angle_exp(made, &angle), 0);
    double value = 0;
    EXPECT_EQ(EXP_ask_value_of_exp(angle, &value), 0) << "the angle is an expression of the part";
}

TEST_F(IsetCommandTest, DirectModellingGoesStraightToPatternFace) {
    hx::part::set_no_history(part->tag(), true);
    // The scripted result of -2 differs from the 2 of a cancelled menu, so getting it back shows
    // that the command passes on the result of PatternFace unchanged.
    hx::script_command("Norvik::ModlDirectUI::PatternFace", -2);
    EXPECT_EQ(UI_ISET_command(&component), -2);
    EXPECT_FALSE(journal().contains("gt101"));
    EXPECT_TRUE(journal().contains("command.create", "Norvik::ModlDirectUI::PatternFace"));
}

TEST_F(IsetCommandTest, EditOfAFacePatternGoesToItsDialogOfAnArrayToTheArrayDialog) {
    // A pattern feature the host keeps nothing of: the dialog reports the host's refusal.
    const tag_t pattern = part->feature(Norvik::PATTERNFACE_RECT_PARMSClassId, "Pattern Face", {body});
    // A feature set on the component turns the command into an edit of that feature, and the kind
    // of feature decides which dialog is used.
    component.feature = FREC_ask_frec_of_tag(pattern);
    EXPECT_EQ(UI_ISET_command(&component), 0);
    EXPECT_TRUE(journal().contains("PTRN_data_init_data"));
    EXPECT_TRUE(journal().contains("CMERR_print_error", std::to_string(PTRN_ERR_BAD_FEATURE)));
    const tag_t array = hx::iset::create_array(hole, ISET_KIND_LINEAR, 2, "Rectangular Array");
    // The same component is used again, so its feature must be replaced before the second call;
    // otherwise the face pattern would be edited once more.
    component.feature = FREC_ask_frec_of_tag(array);
    hx::user().press("Cancel");
    EXPECT_EQ(UI_ISET_command(&component), 2);
    EXPECT_TRUE(journal().contains_fields("dialog.open", {"Edit Parameters"}));
}

}  // namespace
