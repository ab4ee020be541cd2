// Classic numbered menus and prompts: counted texts, answers, values in and out.
#include <gmock/gmock.h>

#include <cstring>
#include <functional>

#include "hxcore/error.h"
#include "hxdialog/gt.h"
#include "hxfeature/cm_boolean_menu.h"
#include "hxsteps/feat_dialogs.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using ClassicMenuTest = HostTest;

// Stars part the entries of a counted text, and the last entry needs no star after it: "A*B*C"
// counts three, as does "Perimeter*Area* ", whose third entry is a single space and is not trimmed
// away.
TEST_F(ClassicMenuTest, EntryListsCountTheirEntries) {
    struct Case {
        const char* text;
        std::vector<std::string> entries;
    } cases[] = {
        {"A*B*C", {"A", "B", "C"}},
        {"Rectangular*Ball End*U Groove*", {"Rectangular", "Ball End", "U Groove"}},
        {"Perimeter*Area* ", {"Perimeter", "Area", " "}},
    };
    for (auto& c : cases) {
        C_MSG_s list = C_MSG_entries(c.text);
        EXPECT_EQ(hx::classic::entries(&list), c.entries) << c.text;
    }
    // A count beyond the entries held, or beyond the record, is a host error, not a read past the text.
    C_MSG_s list = C_MSG_entries("A*B*");
    list.count = 3;
    EXPECT_THROW(hx::classic::entries(&list), Norvik::Error::Exception);
    list.count = C_MSG_capacity + 1;
    EXPECT_THROW(hx::classic::title_text(&list), Norvik::Error::Exception);
}

// Entries answer from 5 upwards, so A, B and C answer 5, 6 and 7, and the default item becomes the
// entry's position, response minus 4: choosing "C" gives response 7 and default 3. The plain
// answers 1, 2 and 4 come back as they are and leave the default at 1.
TEST_F(ClassicMenuTest, AnswersOfAChoiceMenu) {
    C_MSG_s title = C_MSG_title("Groove*Choose Groove type");
    C_MSG_s list = C_MSG_entries("A*B*C");
    struct Case {
        std::function<void(hx::ScriptedUser&)> script;
        int response;
        int default_item;
    } cases[] = {
        {[](auto& u) { u.answer(6); }, 6, 2},
        {[](auto& u) { u.choose("C"); }, 7, 3},
        {[](auto& u) { u.answer(1); }, 1, 1},
        {[](auto& u) { u.answer(2); }, 2, 1},
        {[](auto& u) { u.answer(4); }, 4, 1},
    };
    for (auto& c : cases) {
        // The default is both input and output, so it has to start at 1 again in each round;
        // otherwise the 3 left by choosing "C" would still be there when the answer 1 is checked.
        int default_item = 1, flags = 0, response = 0;
        c.script(hx::user());
        gt101(&title, &list, &default_item, &flags, &response);
        EXPECT_EQ(response, c.response);
        EXPECT_EQ(default_item, c.default_item);
    }
    EXPECT_TRUE(journal().contains_fields("menu", {"Groove*Choose Groove type", "A", "B", "C"}));
    EXPECT_TRUE(journal().contains("gt101", "\"Groove*Choose Groove type\", \"A*B*C\""));
}

TEST_F(ClassicMenuTest, AnswersTheMenuCannotTakeAreRefused) {
    C_MSG_s title = C_MSG_title("Select*Choose");
    C_MSG_s list = C_MSG_entries("A*B*C");
    // No answer gives -7, so finding it at the end shows that none of the refused calls wrote a
    // response.
    int default_item = 1, flags = 0, response = -7;
    // With three entries the last one answers 7, so 8 is the first code past the list, and 0 lies
    // below 1, the lowest answer used here.
    for (int code : {0, 8}) {
        hx::user().answer(code);
        EXPECT_THROW(gt101(&title, &list, &default_item, &flags, &response), hx::ScriptRefused);
        EXPECT_THAT(hx::user().take_failure(), HasSubstr("has no answer " + std::to_string(code)));
    }
    hx::user().choose("D");
    EXPECT_THROW(gt101(&title, &list, &default_item, &flags, &response), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("has no entry \"D\""));
    EXPECT_EQ(response, -7);
    // Nothing is queued any more, because each refused call above has used up its action. An empty
    // script raises ScriptExhausted instead of ScriptRefused, and the message names the prompt
    // that is waiting.
    EXPECT_THROW(gt101(&title, &list, &default_item, &flags, &response), hx::ScriptExhausted);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("classic menu \"Select*Choose\" waits for"));
}

TEST_F(ClassicMenuTest, ValueEntriesTakeAllValuesOrNone) {
    C_MSG_s title = C_MSG_title("Mass Analysis*Specify projection planes");
    C_MSG_s labels = C_MSG_entries("Start ZC*End ZC*");
    double values[2] = {0, 1};
    int option = 0, response = 0;
    hx::user().type({"2.5", "-1"});
    gt118(&title, &labels, &option, &response, values);
    EXPECT_EQ(response, 5) << "entered values answer as the first entry";
    EXPECT_THAT(values, ElementsAre(2.5, -1));

    // In the first set "7" is a good number and only "x" fails, so a prompt that stored values
    // while reading them would leave 7 in values[0]. The second set is one value short of the two
    // labels.
    for (std::vector<std::string> bad : {std::vector<std::string>{"7", "x"}, std::vector<std::string>{"7"}}) {
        hx::user().type(bad);
        EXPECT_THROW(gt118(&title, &labels, &option, &response, values), hx::ScriptRefused);
        hx::user().take_failure();
        EXPECT_THAT(values, ElementsAre(2.5, -1));  // nothing half-written
    }

    int degrees[1] = {3};
    C_MSG_s v_title = C_MSG_title("Enter V Degree");
    C_MSG_s v_label = C_MSG_entries("V Degree*");
    hx::user().answer(2);
    gt116(&v_title, &v_label, &option, &response, degrees);
    EXPECT_EQ(response, 2);
    EXPECT_EQ(degrees[0], 3);
}

TEST_F(ClassicMenuTest, TextEntryPositionAndErrorCue) {
    C_MSG_s title = C_MSG_title("Enter Comment Text String");
    // Room for five characters and the terminator. The 5 passed to gt104 counts characters only,
    // so "hello" fits exactly, and "toolong" with seven is refused whole, not cut to fit.
    char text[6] = "";
    int response = 0;
    hx::user().type({"hello"});
    gt104(&title, text, 5, &response);
    EXPECT_EQ(response, 5);
    EXPECT_STREQ(text, "hello");
    hx::user().type({"toolong"});
    EXPECT_THROW(gt104(&title, text, 5, &response), hx::ScriptRefused);
    hx::user().take_failure();
    EXPECT_STREQ(text, "hello");

    C_MSG_s cue = C_MSG_title("Indicate position");
    double position[3] = {0, 0, 0};
    hx::user().position(1, 2, 3);
    gt133(&cue, position, &response);
    // A position answers 3 here, while gt1050 answers 5 for one, so the two prompts need different
    // checks in their callers.
    EXPECT_EQ(response, 3);
    EXPECT_THAT(position, ElementsAre(1, 2, 3));

    C_MSG_s error = C_MSG_title("Same point - reselect");
    gt112(&error);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "", "Same point - reselect"}));
}

// Entry n is bit n-1 of the word: Model Centroid is bit 0 and Model Principal Axes bit 1. Choosing
// an entry flips its bit, and the menu stays open until an answer ends it. From 0b01, flipping the
// second entry and answering 3 gives 0b11; flipping the first twice gives 0b01 again. Answers 1
// and 2 drop the flips made so far.
TEST_F(ClassicMenuTest, ToggleMenuFlipsEntriesAndWritesThemOnlyOnOK) {
    C_MSG_s title = C_MSG_title("2D Analysis*Model Properties");
    C_MSG_s list = C_MSG_entries("Model Centroid*Model Principal Axes*");
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> script;
        int response;
        int bits;
    } cases[] = {
        {"flip the second on", [](auto& u) { u.choose("Model Principal Axes").answer(3); }, 3, 0b11},
        {"flip the first off", [](auto& u) { u.choose("Model Centroid").answer(3); }, 3, 0b00},
        {"flip twice", [](auto& u) { u.choose("Model Centroid").choose("Model Centroid").answer(3); }, 3, 0b01},
        {"Back leaves them", [](auto& u) { u.choose("Model Principal Axes").answer(1); }, 1, 0b01},
        {"Cancel leaves them", [](auto& u) { u.choose("Model Centroid").answer(2); }, 2, 0b01},
    };
    for (const Case& c : cases) {
        int bits = 0b01, response = 0, option = 0;
        c.script(hx::user());
        ASSERT_EQ(gt102(&title, &list, &option, &response, &bits), 0) << c.what;
        EXPECT_EQ(response, c.response) << c.what;
        EXPECT_EQ(bits, c.bits) << c.what;
    }
    int bits = 0b01, response = 0, option = 0;
    hx::user().choose("Model Mass");
    EXPECT_THROW(gt102(&title, &list, &option, &response, &bits), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("has no entry \"Model Mass\""));
    // Entries have no answer codes in this menu, unlike gt101 where 5 means the first entry: they
    // are flipped by name, and only 1, 2 or 3 ends the menu.
    hx::user().answer(5);
    EXPECT_THROW(gt102(&title, &list, &option, &response, &bits), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("an answer 1, 2 or 3"));
    EXPECT_EQ(bits, 0b01);
}

// Code 5 belongs to an indicated position here, so the options start at 7: Feature Dialog answers
// 7 and Reattach 8. Only a position writes the coordinates; in the other cases at[0] keeps its -1.
TEST_F(ClassicMenuTest, DimensionOrOptionMenuAnswersPositionsAndOptions) {
    C_MSG_s title = C_MSG_title("Edit Parameters*Indicate new location for dimension");
    C_MSG_s options = C_MSG_entries("Feature Dialog*Reattach*");
    C_MSG_s banner = C_MSG_title("Banner");
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> script;
        int response;
        double x;
    } cases[] = {
        {"position", [](auto& u) { u.position(4, 5, 6); }, 5, 4},
        {"first option", [](auto& u) { u.choose("Feature Dialog"); }, 7, -1},
        {"second option", [](auto& u) { u.choose("Reattach"); }, 8, -1},
        {"Back", [](auto& u) { u.answer(1); }, 1, -1},
        {"OK", [](auto& u) { u.answer(3); }, 3, -1},
    };
    for (const Case& c : cases) {
        double at[3] = {-1, -1, -1};
        int response = 0;
        c.script(hx::user());
        ASSERT_EQ(gt1050(&title, &options, &banner, 0, 0, nullptr, at, &response), 0) << c.what;
        EXPECT_EQ(response, c.response) << c.what;
        EXPECT_EQ(at[0], c.x) << c.what;
    }
    EXPECT_TRUE(journal().contains_fields("banner", {"Banner"}));
    int response = 0;
    hx::user().choose("Delete");
    EXPECT_THROW(gt1050(&title, &options, &banner, 0, 0, nullptr, nullptr, &response), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("has no option \"Delete\""));
}

// Choosing a sign by name answers 5 and stores it; OK answers 3 and keeps a sign the menu knows. A
// sign of 9 is unknown to it, so OK turns it into CM_SIGN_CREATE, while Cancel hands the same 9
// back unchanged. A caller therefore cannot count on a known sign after Cancel.
TEST_F(ClassicMenuTest, BooleanMenuSetsTheSignChosen) {
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> script;
        int sign_in;
        int response;
        int sign;
    } cases[] = {
        {"Subtract chosen", [](auto& u) { u.choose("Subtract"); }, 1, 5, CM_SIGN_SUBTRACT},
        {"Create chosen", [](auto& u) { u.choose("Create"); }, 1, 5, CM_SIGN_CREATE},
        {"OK keeps the sign shown", [](auto& u) { u.answer(3); }, CM_SIGN_INTERSECT, 3, CM_SIGN_INTERSECT},
        {"OK on an unknown sign creates", [](auto& u) { u.answer(3); }, 9, 3, CM_SIGN_CREATE},
        {"Back leaves it", [](auto& u) { u.answer(1); }, CM_SIGN_UNITE, 1, CM_SIGN_UNITE},
        {"Cancel leaves it", [](auto& u) { u.answer(2); }, 9, 2, 9},
    };
    for (const Case& c : cases) {
        int sign = c.sign_in, response = 0;
        c.script(hx::user());
        ASSERT_EQ(CM_boolean_menu(1, &sign, &response), 0) << c.what;
        EXPECT_EQ(response, c.response) << c.what;
        EXPECT_EQ(sign, c.sign) << c.what;
    }
    // No script is queued, so a call that went as far as asking would throw; the 1 shows that the
    // null arguments are turned down first.
    EXPECT_EQ(CM_boolean_menu(1, nullptr, nullptr), 1);
}

TEST_F(ClassicMenuTest, ParameterDialogWritesTextsAndTheirValuesOnOK) {
    FixturePart part{"parms"};
    // Typed texts may use the part's expressions: with p1 at 4, "p1*2" in the second field
    // evaluates to 8.
    part.expression("p1", "4");
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> script;
        int response;
        std::string text;
        // Expected value of the first field. The slot holds -7 before the call, so -7 afterwards
        // marks a value that was not written: "abc" is stored as text with response 3, yet its
        // value stays -7, which means that OK alone does not prove that the value is fresh.
        double value;
    } cases[] = {
        {"typed", [](auto& u) { u.type({"2.5", "p1*2"}); }, 3, "2.5", 2.5},
        {"OK evaluates what is shown", [](auto& u) { u.answer(3); }, 3, "1", 1},
        {"a text that does not evaluate keeps it", [](auto& u) { u.type({"abc", "1"}); }, 3, "abc", -7},
        {"Back leaves texts and values", [](auto& u) { u.answer(1); }, 1, "1", -7},
    };
    for (const Case& c : cases) {
        char texts[2][UI_FEAT_TEXT_SIZE] = {"1", "2"};
        double values[2] = {-7, -7};
        // The items point at the caller's buffers and slots, and the dialog writes through them,
        // so both arrays must outlive the call. They are set up anew in each round because a text
        // typed in one case would be the shown text of the next.
        UI_FEAT_parm_item_s items[2] = {{"Diameter", texts[0], &values[0], 1}, {"Height", texts[1], &values[1], 1}};
        c.script(hx::user());
        int response = 0;
        ASSERT_EQ(UI_FEAT_parms_dialog("Enter Cylinder parameters", "Cylinder", nullptr, &response, 2, items), 0) << c.what;
        EXPECT_EQ(response, c.response) << c.what;
        EXPECT_EQ(std::string(texts[0]), c.text) << c.what;
        EXPECT_EQ(values[0], c.value) << c.what;
        if (std::string(c.what) == "typed") {
            EXPECT_EQ(values[1], 8.0) << "an expression of the part";
        }
    }
    EXPECT_TRUE(journal().contains_fields("parms_dialog", {"Cylinder", "Enter Cylinder parameters", "Diameter=1", "Height=2"}));
    EXPECT_EQ(UI_FEAT_parms_dialog("Enter Cylinder parameters", "Cylinder", nullptr, nullptr, 0, nullptr), 1);
}

// The size sub-dialog hands each field's value to its own slot, and a
// typed set of the wrong size changes none of them.
TEST_F(ClassicMenuTest, SizeParametersGoToTheirOwnSlots) {
    FixturePart part{"sizes"};
    char texts[3][UI_FEAT_TEXT_SIZE] = {"10", "5", "20"};
    char* const text_of[3] = {texts[0], texts[1], texts[2]};
    const char* const labels[3] = {"Base Diameter", "Top Diameter", "Height"};
    const int units[3] = {1, 1, 1};
    double values[3] = {-1, -1, -1};
    int response = 0;
    hx::user().type({"12", "6", "30"});
    ASSERT_EQ(UI_FEAT__get_size_parms("Enter Cone parameters", "Cone", &response, labels, units, text_of, values), 0);
    EXPECT_EQ(response, 3);
    EXPECT_THAT(values, ::testing::ElementsAre(12.0, 6.0, 30.0));
    EXPECT_TRUE(journal().contains_fields("parms_dialog", {"Cone", "Enter Cone parameters", "Base Diameter=10", "Top Diameter=5", "Height=20"}));

    // Two texts for three fields. The texts and values must still be those of the accepted call,
    // so texts[0] is "12" and neither the original "10" nor the refused "1".
    hx::user().type({"1", "2"});
    EXPECT_THROW(UI_FEAT__get_size_parms("Enter Cone parameters", "Cone", &response, labels, units, text_of, values),
                 hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), ::testing::HasSubstr("takes 3 values"));
    EXPECT_EQ(std::string(texts[0]), "12");
    EXPECT_THAT(values, ::testing::ElementsAre(12.0, 6.0, 30.0));
    EXPECT_EQ(UI_FEAT__get_size_parms("Enter Cone parameters", "Cone", &response, labels, units, text_of, nullptr), 1);
}


// The labelled-value list as its three uses show it: a name and a prompt
// typed in, integers and reals edited, and a read-only report with notes.
class ValueListTest : public HostTest {
protected:
    C_MSG_s title = C_MSG_title("Deviation Checking*Specify parameters");
    C_MSG_s labels = C_MSG_entries("Check Points*Distance Tolerance*Variable*");
    GT108_line_s lines[3] = {};
    ValueListTest() { fill(); }
    // The kind says which member of a line counts: integer, real or text. fill sets these again
    // before each case, but it writes only the second line's note; the other notes stay empty from
    // the zeroed array.
    void fill() {
        lines[0].kind = GT108_INTEGER, lines[0].integer = 10, lines[0].style = 5;
        lines[1].kind = GT108_REAL, lines[1].real = 0.01, lines[1].style = 4;
        std::strcpy(lines[1].note, "Increase Accuracy");
        lines[2].kind = GT108_TEXT, lines[2].style = 5;
        std::strcpy(lines[2].text, "p1");
    }
};

// Typed values are matched to the lines in order and answer 5, and an empty text is a value like
// any other. The other answers leave the lines alone: 6 comes back as 6, with 10, 0.01 and "p1"
// unchanged.
TEST_F(ValueListTest, AnswersAndTypedValues) {
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> script;
        int response;
        int points;
        double tolerance;
        const char* text;
    };
    const Case cases[] = {
        {"typed", [](auto& u) { u.type({"20", "-0.5", "width"}); }, 5, 20, -0.5, "width"},
        {"an empty text", [](auto& u) { u.type({"3", "1e-3", ""}); }, 5, 3, 0.001, ""},
        {"OK as shown", [](auto& u) { u.answer(3); }, 3, 10, 0.01, "p1"},
        {"Back", [](auto& u) { u.answer(1); }, 1, 10, 0.01, "p1"},
        {"the alternative", [](auto& u) { u.answer(4); }, 4, 10, 0.01, "p1"},
        {"a line", [](auto& u) { u.answer(6); }, 6, 10, 0.01, "p1"},
    };
    for (const Case& c : cases) {
        fill();
        c.script(hx::user());
        int response = 0;
        ASSERT_EQ(gt108(&title, &labels, lines, &response), 0) << c.what;
        EXPECT_EQ(response, c.response) << c.what;
        EXPECT_EQ(lines[0].integer, c.points) << c.what;
        EXPECT_DOUBLE_EQ(lines[1].real, c.tolerance) << c.what;
        EXPECT_STREQ(lines[2].text, c.text) << c.what;
    }
    EXPECT_TRUE(journal().contains_fields("cue", {"Deviation Checking", "Specify parameters"}));
    EXPECT_TRUE(journal().contains_fields("value.line", {"Distance Tolerance", "0.01", "4", "Increase Accuracy"}));
    EXPECT_TRUE(journal().contains_fields("value.line", {"Check Points", "10", "5", ""}));
}

TEST_F(ValueListTest, ABadValueIsRefusedBeforeAnyIsWritten) {
    // Each set has one flaw. Where the flaw comes second or later, the 4 before it is a good
    // integer, and it must not reach lines[0]. 99999999999 is beyond a 32-bit int, whose largest
    // value is 2147483647, and 1e999 is beyond the largest double, about 1.8e308.
    const std::vector<std::string> refused[] = {
        {"2.5", "1", "x"},                      // a fraction for an integer
        {"99999999999", "1", "x"},              // an integer out of range
        {"4", "wide", "x"},                     // no number
        {"4", "1e999", "x"},                    // no finite number
        {"4", "1", std::string(133, 'n')},      // a text past the line's capacity
        {"4", "1"},                             // a value short
    };
    for (const auto& values : refused) {
        hx::user().type(values);
        int response = 0;
        EXPECT_THROW(gt108(&title, &labels, lines, &response), hx::ScriptRefused) << values[0];
        hx::user().take_failure();
        EXPECT_EQ(response, 0);
        EXPECT_EQ(lines[0].integer, 10);
        EXPECT_DOUBLE_EQ(lines[1].real, 0.01);
        EXPECT_STREQ(lines[2].text, "p1");
    }
    // A line of no known kind shows nothing and waits for nothing.
    lines[1].kind = 7;
    // The unknown kind is in the second line, while the first is in order. An unchanged count
    // therefore shows that the kinds are checked before the first line is shown.
    const std::size_t shown = journal().count("value.line");
    int response = 0;
    EXPECT_EQ(gt108(&title, &labels, lines, &response), 1);
    EXPECT_EQ(gt108(&title, &labels, nullptr, &response), 1);
    EXPECT_EQ(journal().count("value.line"), shown);
}

}  // namespace
