// Typed text evaluated as an expression of the work part, and changes of
// expressions that would break the part.
#include <cmath>

#include "hxcore/sm.h"
#include "hxfeaturebuilders/positioning.h"
#include "hxmodel/rpo.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/unit.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Every test starts with two expressions: width = 20 and height = width/4 = 5. The numbers
// expected below, and the counts of expressions, rest on these two.
class ExpTest : public HostTest {
protected:
    FixturePart part{"plate"};
    // The expressions are made only once the host is up. Height names width, so width is made
    // first.
    void SetUp() override {
        HostTest::SetUp();
        part.expression("width", "20");
        part.expression("height", "width/4");
    }
};

struct ValueCase {
    std::string text;
    int status;
    // Compared only when the status is 0; the rows that expect an error leave it at 0.
    double value;
};

// The rows fix the grammar. A power binds tighter than a leading minus, so -2^2 is -4, and it
// groups from the right, so 2^3^2 is 2^9 = 512. Angles are in degrees, as sin(30) = 0.5 shows.
// Hexadecimal text is a syntax error and "inf" is just an unknown name, though the C library's
// number parser would take both. A result too large for a double, such as 10^400, is a math error.
// Length and nesting have their own limits, and a chain of minus signs counts as nesting.
TEST_F(ExpTest, TypedTextGivesItsValueOrAnErrorCode) {
    const std::vector<ValueCase> cases{
        {"2.5", 0, 2.5},
        {"1+2*3", 0, 7},
        {"(1+2)*3", 0, 9},
        {"-2^2", 0, -4},
        {"2^3^2", 0, 512},
        {"2^-1", 0, 0.5},
        {"--3", 0, 3},
        {"1e3/8", 0, 125},
        {" width + height ", 0, 25},
        {"sqrt(height*4)", 0, std::sqrt(20.0)},
        {"sin(30)", 0, 0.5},
        {"max(width, 3) - min(1, 2)", 0, 19},
        {"2*pi()", 0, 2 * 3.14159265358979323846},
        {"1+", EXP_ERR_SYNTAX, 0},
        {"2*", EXP_ERR_SYNTAX, 0},
        {"", EXP_ERR_SYNTAX, 0},
        {"(1", EXP_ERR_SYNTAX, 0},
        {"1)", EXP_ERR_SYNTAX, 0},
        {"1 2", EXP_ERR_SYNTAX, 0},
        {"0x10", EXP_ERR_SYNTAX, 0},
        {"inf", EXP_ERR_UNKNOWN_NAME, 0},
        {"abc", EXP_ERR_UNKNOWN_NAME, 0},
        {"nosuch(1)", EXP_ERR_UNKNOWN_NAME, 0},
        {"sqrt(1, 2)", EXP_ERR_SYNTAX, 0},
        {"1/0", EXP_ERR_MATH, 0},
        {"1/(width-20)", EXP_ERR_MATH, 0},
        {"sqrt(-1)", EXP_ERR_MATH, 0},
        {"ln(0)", EXP_ERR_MATH, 0},
        {"10^400", EXP_ERR_MATH, 0},
        {std::string(5000, '1'), EXP_ERR_TOO_LONG, 0},
        {std::string(500, '(') + "1" + std::string(500, ')'), EXP_ERR_TOO_DEEP, 0},
        {std::string(500, '-') + "1", EXP_ERR_TOO_DEEP, 0},
    };
    for (const auto& c : cases) {
        // Cut to 40 characters, as one of the texts is 5000 long.
        SCOPED_TRACE(c.text.substr(0, 40));
        // An error must leave the output alone, so it starts at a value that no row yields.
        double value = -999;
        EXPECT_EQ(EXP_ask_value_of_exp_str(part.tag(), c.text.c_str(), &value), c.status);
        // The tolerance is relative for large values and absolute for small ones: about 5e-10 for
        // 512, and 1e-12 for 0.5.
        if (c.status == 0)
            EXPECT_NEAR(value, c.value, 1e-12 * std::fmax(1, std::fabs(c.value)));
        else
            EXPECT_EQ(value, -999);
    }
    double value = 0;
    EXPECT_EQ(EXP_ask_value_of_exp_str(part.tag(), nullptr, &value), EXP_ERR_SYNTAX);
    EXPECT_EQ(EXP_ask_value_of_exp_str(NULL_TAG, "1", &value), EXP_ERR_NO_PART);
}

TEST_F(ExpTest, ChangesThatWouldBreakThePartAreRefused) {
    // Width 20 and height = width/4 already form a chain, so each change below fails for one
    // reason: it closes the chain to a ring, names itself, does not parse, or takes or drops a
    // name that is in use.
    tag_t width = EXP_ask_exp_of_var(part.tag(), "width");
    tag_t height = EXP_ask_exp_of_var(part.tag(), "height");
    tag_t created = NULL_TAG;
    EXPECT_EQ(EXP_edit_exp(width, "height*2"), EXP_ERR_CYCLE);
    EXPECT_EQ(EXP_edit_exp(height, "height+1"), EXP_ERR_CYCLE);
    EXPECT_EQ(EXP_edit_exp(width, "1+"), EXP_ERR_SYNTAX);
    EXPECT_EQ(EXP_create_system_exp(part.tag(), "width=3", &created), EXP_ERR_NAME_TAKEN);
    EXPECT_EQ(EXP_create_system_exp(part.tag(), "2x=3", &created), EXP_ERR_BAD_NAME);
    EXPECT_EQ(EXP_create_system_exp(part.tag(), "=3", &created), EXP_ERR_BAD_NAME);
    EXPECT_EQ(EXP_delete_exp(width), EXP_ERR_IN_USE);
    EXPECT_EQ(EXP_rename_exp(width, "height"), EXP_ERR_NAME_TAKEN);
    EXPECT_EQ(EXP_rename_exp(width, "2w"), EXP_ERR_BAD_NAME);
    // None of the refused creations wrote a tag.
    EXPECT_EQ(created, NULL_TAG);
    double value = 0;
    ASSERT_EQ(EXP_ask_value_of_exp(height, &value), 0);
    // Still 20/4, so the refused edits left both formulas as they were.
    EXPECT_EQ(value, 5);

    // A referenced expression's change shows in its users.
    ASSERT_EQ(EXP_edit_exp(width, "40"), 0);
    ASSERT_EQ(EXP_ask_value_of_exp(height, &value), 0);
    EXPECT_EQ(value, 10);
    // Height goes first because it is what keeps width in use. After that the delete of width,
    // refused above, succeeds.
    ASSERT_EQ(EXP_delete_exp(height), 0);
    EXPECT_EQ(EXP_delete_exp(width), 0);
    EXPECT_EQ(EXP_ask_exp_of_var(part.tag(), "width"), NULL_TAG);
}

// A change must hold for every expression that sees it, through others too,
// and a name stays in use wherever a formula can ask for it.
TEST_F(ExpTest, ChangesAreCheckedAgainstUsersOfUsers) {
    tag_t width = EXP_ask_exp_of_var(part.tag(), "width");
    tag_t depth = NULL_TAG, spare = NULL_TAG, gap = NULL_TAG;
    // Height is 5 here, so this is 1/(5-10) = -0.2 and the creation is accepted.
    ASSERT_EQ(EXP_create_system_exp(part.tag(), "depth=1/(height-10)", &depth), 0);
    // depth names only height, which names width: width 40 makes height 10.
    EXPECT_EQ(EXP_edit_exp(width, "40"), EXP_ERR_MATH);
    double value = 0;
    ASSERT_EQ(EXP_ask_value_of_exp(width, &value), 0);
    // The refused edit was taken back whole: width has its old value and not the 40 that was
    // tried.
    EXPECT_EQ(value, 20);
    // Width 30 makes height 7.5 and depth 1/(7.5-10) = -0.4, so the same kind of edit passes when
    // all users still have a value.
    EXPECT_EQ(EXP_edit_exp(width, "30"), 0);

    // With every name taken as 1 the division fails before "spare" is read;
    // with the real values it is read, so it cannot go.
    ASSERT_EQ(EXP_create_system_exp(part.tag(), "spare=3", &spare), 0);
    // With height at 7.5 this is 1/6.5*3, a real value, so the formula is accepted and uses both
    // height and spare.
    ASSERT_EQ(EXP_create_system_exp(part.tag(), "gap=1/(height-1)*spare", &gap), 0);
    EXPECT_EQ(EXP_delete_exp(spare), EXP_ERR_IN_USE);
    ASSERT_EQ(EXP_ask_value_of_exp(gap, &value), 0);
    int count = 0;
    tag_t* refs = nullptr;
    ASSERT_EQ(EXP_ask_refs_of_exp(spare, &count, &refs), 0);
    EXPECT_EQ(std::vector<tag_t>(refs, refs + count), std::vector<tag_t>{gap}) << "the users of spare";
    // The list of tags is allocated for the caller, who frees it.
    SM_free(refs);

    // After an undo the names and users are those restored.
    int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Expressions");
    // Gap goes before spare, since spare cannot be deleted while gap reads it.
    ASSERT_EQ(EXP_delete_exp(gap), 0);
    ASSERT_EQ(EXP_delete_exp(spare), 0);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    // The undo brings back the same tag under the same name, so the tags held from before remain
    // usable.
    EXPECT_EQ(EXP_ask_exp_of_var(part.tag(), "spare"), spare);
    // Refused again, so the record of who uses spare came back together with gap.
    EXPECT_EQ(EXP_delete_exp(spare), EXP_ERR_IN_USE);
    EXPECT_EQ(EXP_edit_exp(width, "4"), EXP_ERR_MATH);  // gap would divide by height-1 = 0
}

TEST_F(ExpTest, BareFormulaGetsTheNextFreeNameAndTextsAreCopies) {
    tag_t exp = NULL_TAG;
    ASSERT_EQ(EXP_create_system_exp(part.tag(), "width*2", &exp), 0);
    // The name and the formula are handed out as separate allocations that the caller frees.
    char* name = EXP_ask_var_name_of_exp(exp);
    char* text = EXP_ask_exp_str_of_exp(exp);
    EXPECT_STREQ(name, "p0");
    EXPECT_STREQ(text, "width*2");
    SM_free(name);
    SM_free(text);
    int count = 0;
    tag_t* all = nullptr;
    ASSERT_EQ(EXP_ask_exps(part.tag(), &count, &all), 0);
    // Width, height and the new one. The list is in the order of creation, so the new expression
    // is last.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(all[2], exp);
    SM_free(all);
}

// The next free name is the lowest one not taken, also after a name was set
// free by a delete, a rename or an undo; a user's name that only looks like
// one ("p01") takes none.
TEST_F(ExpTest, TheNextFreeNameIsTheLowestAfterDeleteRenameAndUndo) {
    // The lambdas use EXPECT because ASSERT returns without a value and so compiles only in
    // functions that return void.
    const auto create = [this] {
        tag_t exp = NULL_TAG;
        EXPECT_EQ(EXP_create_system_exp(part.tag(), "1", &exp), 0);
        return exp;
    };
    // Copies the name into a string and frees the host's text at once, so the callers have nothing
    // to release.
    const auto name_of = [](tag_t exp) {
        char* name = EXP_ask_var_name_of_exp(exp);
        std::string text = name ? name : "";
        SM_free(name);
        return text;
    };
    tag_t user = NULL_TAG;
    ASSERT_EQ(EXP_create_system_exp(part.tag(), "p01=2", &user), 0);
    // Made in this order, the three take p0, p1 and p2. The user's p01 did not count as p1.
    const tag_t p0 = create(), p1 = create(), p2 = create();
    EXPECT_EQ(name_of(p2), "p2");
    ASSERT_EQ(EXP_delete_exp(p1), 0);
    EXPECT_EQ(name_of(create()), "p1");
    // The rename frees p0, and p1 was filled again just above. So the next two creations take p0
    // and then, with p0 to p2 all taken, p3.
    ASSERT_EQ(EXP_rename_exp(p0, "kept"), 0);
    EXPECT_EQ(name_of(create()), "p0");
    EXPECT_EQ(name_of(create()), "p3");

    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Names");
    ASSERT_EQ(EXP_delete_exp(p2), 0);
    EXPECT_EQ(name_of(create()), "p2");
    // The undo removes the new p2 and restores the deleted one. The names p0 to p3 are then all
    // taken, so the next is p4. If the freed names were not brought back in line by the undo, p2
    // would be given out twice.
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(name_of(create()), "p4");
}

// The clean-up deletes only system expressions under a name the host chose
// that nothing refers to; what a formula, a feature or the user's name
// holds stays, and the clean-up is undoable.
TEST_F(ExpTest, CleanupDeletesOnlyUnusedSystemExpressions) {
    // One expression for each reason to stay or go: unused has nothing to hold it, mentioned is
    // read by a formula, named has a name of its own, driving belongs to a feature, and user was
    // not made as a system expression.
    tag_t unused = NULL_TAG, mentioned = NULL_TAG, named = NULL_TAG, driving = NULL_TAG, user = NULL_TAG;
    ASSERT_EQ(EXP_create_system_exp(part.tag(), "4", &unused), 0);
    ASSERT_EQ(EXP_create_system_exp(part.tag(), "5", &mentioned), 0);
    // The host chose this name, so it is asked for and put into the formula of depth, which then
    // holds the expression.
    char* mentioned_name = EXP_ask_var_name_of_exp(mentioned);
    part.expression("depth", std::string(mentioned_name) + "*2");
    SM_free(mentioned_name);
    ASSERT_EQ(EXP_create_system_exp(part.tag(), "d=6", &named), 0);
    ASSERT_EQ(EXP_create_system_exp(part.tag(), "7", &driving), 0);
    const tag_t feature = part.feature(Norvik::BOSS_PARMSClassId, "Boss");
    // No formula names this expression; only the feature's use of it as its diameter keeps it.
    hx::rpo::set_expressions(feature, {{driving, "Diameter"}});
    user = EXP_ask_exp_of_var(part.tag(), "width");
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Clean-up");
    ASSERT_EQ(EXP_cleanup_unused_system_exp(part.tag()), 0);
    EXPECT_FALSE(EXP_is_exp_valid(unused));
    for (tag_t kept : {mentioned, named, driving, user}) EXPECT_TRUE(EXP_is_exp_valid(kept)) << kept;
    // The deleted expression comes back under its old tag.
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_TRUE(EXP_is_exp_valid(unused));
    EXPECT_EQ(EXP_cleanup_unused_system_exp(NULL_TAG), EXP_ERR_NO_PART);
}

TEST_F(ExpTest, FormattedValuesReadBackExactly) {
    // The comparison with the value read back is exact, without a tolerance, so the text must
    // carry enough digits even for 0.1 and 1/3.
    for (double v : {0.0, -0.0, 1.0, -2.5, 0.1, 1.0 / 3.0, 1e-12, 123456789.125, 6.02e23}) {
        char text[133];
        ASSERT_EQ(EXP_format_value(v, text), 0);
        double back = 0;
        ASSERT_EQ(EXP_ask_value_of_exp_str(part.tag(), text, &back), 0) << text;
        EXPECT_EQ(back, v) << text;
        // Negative zero is not less than zero, so it must be written without a sign. It still
        // reads back as equal, since 0 and -0 compare equal.
        EXPECT_EQ(text[0] == '-', v < 0) << text;
    }
    struct Case {
        double value;
        const char* text;
    };
    // These rows fix where the notation changes: 0.0001 is written out while 1e-5 takes an
    // exponent, and 1e15 takes one while 2500 does not.
    for (const Case& c : {Case{30, "30"}, Case{-2500, "-2500"}, Case{0.25, "0.25"}, Case{0.0001, "0.0001"},
                          Case{1e-5, "1e-05"}, Case{1e15, "1e+15"}, Case{0.0, "0"}, Case{-0.0, "0"}}) {
        char text[133];
        ASSERT_EQ(EXP_format_value(c.value, text), 0);
        EXPECT_STREQ(text, c.text) << c.value;
    }
    char text[133];
    // A value that is not a number is reported as an error, yet the buffer still receives a
    // readable "0". The buffer is not set beforehand, so the call must write it.
    EXPECT_EQ(EXP_format_value(NAN, text), EXP_ERR_MATH);
    EXPECT_STREQ(text, "0");
}

TEST_F(ExpTest, UndoTakesBackCreateEditAndDelete) {
    tag_t width = EXP_ask_exp_of_var(part.tag(), "width");
    tag_t height = EXP_ask_exp_of_var(part.tag(), "height");
    int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Expressions");
    tag_t depth = NULL_TAG;
    ASSERT_EQ(EXP_create_system_exp(part.tag(), "depth=width+1", &depth), 0);
    ASSERT_EQ(EXP_edit_exp(width, "8"), 0);
    // The delete is allowed because depth names width and not height.
    ASSERT_EQ(EXP_delete_exp(height), 0);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    double value = 0;
    // The creation was undone, so the tag no longer stands for an expression.
    EXPECT_EQ(EXP_ask_value_of_exp(depth, &value), EXP_ERR_NO_EXP);
    // One sum checks the other two changes: 20 + 5 = 25 needs the old width as well as the deleted
    // height.
    ASSERT_EQ(EXP_ask_value_of_exp_str(part.tag(), "width+height", &value), 0);
    EXPECT_EQ(value, 25);
}

TEST_F(ExpTest, AConstantBecomesOrdinaryUndoablyAndGeometricOnesAreListedOnRequest) {
    tag_t constant = NULL_TAG;
    ASSERT_EQ(EXP_create_const(part.tag(), "2.5", &constant), 0);
    EXPECT_TRUE(EXP_is_const_exp(constant));
    EXPECT_FALSE(EXP_is_const_exp(EXP_ask_exp_of_var(part.tag(), "width")));
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Percentages");
    ASSERT_EQ(EXP_convert_const(constant), 0);
    EXPECT_FALSE(EXP_is_const_exp(constant));
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_TRUE(EXP_is_const_exp(constant));
    // A valid tag of another kind of object is refused like a missing expression.
    EXPECT_EQ(EXP_convert_const(part.tag()), EXP_ERR_NO_EXP);

    // A geometric expression (of a measured feature) is left out unless the
    // geometric ones are asked for too.
    const tag_t length = hx::exp::create(part.tag(), "arc_length", "12");
    ASSERT_TRUE(hx::exp::set_flags(length, {.geometric = true}));
    // Both queries have the same signature, so one lambda runs either and joins the names with
    // blanks. The array and each name in it are freed separately.
    auto names = [this](int (*ask)(tag_t, int, int*, tag_t**)) {
        int count = 0;
        tag_t* exps = nullptr;
        EXPECT_EQ(ask(part.tag(), 0, &count, &exps), 0);
        std::string out;
        for (int i = 0; i < count; ++i) {
            char* name = EXP_ask_var_name_of_exp(exps[i]);  // constants aside: their names are the host's
            // The constant made above is in the lists too. It is skipped because its name is the
            // host's choice and could not be written into the expected text.
            if (!EXP_is_const_exp(exps[i])) out += std::string(out.empty() ? "" : " ") + name;
            SM_free(name);
        }
        SM_free(exps);
        return out;
    };
    // Sorted by name, so height comes before width though it was created after it.
    EXPECT_EQ(names(EXP_ask_sorted_exps), "height width");
    EXPECT_EQ(names(EXP_ask_sorted_exps_w_gexp), "arc_length height width");
}

// The count takes every expression of the part, geometric and constant ones
// too, so a caller sizing rows by it has room for the sorted list.
TEST_F(ExpTest, CountTakesEveryExpressionOfThePart) {
    tag_t constant = NULL_TAG;
    ASSERT_EQ(EXP_create_const(part.tag(), "2.5", &constant), 0);
    ASSERT_TRUE(hx::exp::set_flags(hx::exp::create(part.tag(), "arc_length", "12"), {.geometric = true}));
    FixturePart other("bracket");
    // A second part with one expression shows that the count is kept to the part asked for.
    hx::exp::create(other.tag(), "gap", "1");

    struct CountCase {
        tag_t part;
        int status;
        int count;
    };
    // The first row counts width, height, the constant and arc_length, which makes 4. The tag of
    // an expression is valid but is not a part.
    const CountCase cases[] = {
        {part.tag(), 0, 4},
        {other.tag(), 0, 1},
        {EXP_ask_exp_of_var(part.tag(), "width"), EXP_ERR_NO_PART, 0},
        {NULL_TAG, EXP_ERR_NO_PART, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        // Unlike the value queries, this one writes its output on failure too: the -1 must become
        // 0.
        int count = -1;
        EXPECT_EQ(EXP_ask_num_exps(c.part, &count), c.status);
        EXPECT_EQ(count, c.count);
    }
}

TEST_F(ExpTest, PersistentLockIsKeptAndUndoable) {
    const tag_t width = EXP_ask_exp_of_var(part.tag(), "width");
    const tag_t height = EXP_ask_exp_of_var(part.tag(), "height");
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Lock");
    ASSERT_EQ(EXP_set_locked_persistent(width, true), 0);
    EXPECT_TRUE(EXP_is_exp_locked(width));
    EXPECT_FALSE(EXP_is_exp_locked(height));
    EXPECT_FALSE(EXP_is_user_locked(width));  // the user's lock is another flag
    ASSERT_EQ(EXP_set_locked_persistent(width, false), 0);
    EXPECT_FALSE(EXP_is_exp_locked(width));
    // Locked once more before the undo. The mark was set while width was unlocked, so only an undo
    // that works can leave it unlocked; without this line the last check would pass with no undo
    // at all.
    ASSERT_EQ(EXP_set_locked_persistent(width, true), 0);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_FALSE(EXP_is_exp_locked(width));

    // The tag of a part and the null tag get the same answer, that there is no such expression.
    EXPECT_EQ(EXP_set_locked_persistent(part.tag(), true), EXP_ERR_NO_EXP);
    EXPECT_EQ(EXP_set_locked_persistent(NULL_TAG, true), EXP_ERR_NO_EXP);
}

struct DissectCase {
    const char* text;
    int status;
    const char* name;     // null: no out text
    const char* formula;
};

// The text is split at the first equals sign, so one inside a quoted string stays in the formula.
// Blanks around the name and the formula are cut, while those inside the formula stay.
TEST_F(ExpTest, AssignmentsSplitIntoNameAndFormula) {
    const std::vector<DissectCase> cases{
        {"a=5", 0, "a", "5"},
        {"  depth = width / 2 ", 0, "depth", "width / 2"},
        {"s=\"a=b\"", 0, "s", "\"a=b\""},
        {"5", EXP_ERR_NOT_ASSIGNMENT, nullptr, nullptr},
        {"=5", EXP_ERR_BAD_NAME, nullptr, nullptr},
        {"2a=5", EXP_ERR_BAD_NAME, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Both pointers start as non-null values that must not be read. The null expected for a
        // refused text can then only come from the call.
        char* name = reinterpret_cast<char*>(1);
        char* formula = reinterpret_cast<char*>(1);
        // ASSERT stops the test here, since the lines below would otherwise read or free the
        // made-up pointers.
        ASSERT_EQ(EXP_dissect_assignment(c.text, &name, &formula), c.status);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr);
            EXPECT_EQ(formula, nullptr);
            continue;
        }
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(formula, c.formula);
        SM_free(name);
        SM_free(formula);
    }
}

struct SyntaxCase {
    const char* text;
    int code;  // 0: valid
};

// Only the form of the text is judged: unknown names pass, and so does 1/0, which fails when it is
// evaluated. Assignments and quoted strings are accepted as well.
TEST_F(ExpTest, SyntaxIsCheckedWithoutTheNamesExisting) {
    const std::vector<SyntaxCase> cases{
        {"nosuch*2", 0},
        {"a=b+c", 0},
        {"1/0", 0},
        {"\"text\"", 0},
        {"1+", EXP_ERR_SYNTAX},
        {"2a=1", EXP_ERR_BAD_NAME},
        {"(", EXP_ERR_SYNTAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as the opposite of the expected answer, so a call that does not write it fails
        // the row.
        logical bad = !c.code;
        int code = -1;
        // The call itself returns 0 for faulty text too; the verdict is in the two outputs.
        ASSERT_EQ(EXP_is_valid_syntax(part.tag(), c.text, &bad, &code), 0);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(static_cast<bool>(bad), c.code != 0);
    }
    int count = -1;
    char** names = nullptr;
    // Width occurs twice but is listed once, the order is that of first use, and the function name
    // sin is not a variable.
    ASSERT_EQ(EXP_ask_vars_of_exp_str("width*height + width - sin(30)", &count, &names), 0);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], "width");
    EXPECT_STREQ(names[1], "height");
    // Each name is its own allocation and is freed before the array that holds it.
    for (int i = 0; i < count; ++i) SM_free(names[i]);
    SM_free(names);
    // Names still holds the address just freed, so the null below shows that a failing call clears
    // it.
    EXPECT_EQ(EXP_ask_vars_of_exp_str("1+", &count, &names), EXP_ERR_SYNTAX);
    EXPECT_EQ(names, nullptr);
}

TEST_F(ExpTest, RenameTakesTheFormulasThatUseTheNameAlong) {
    tag_t width = EXP_ask_exp_of_var(part.tag(), "width");
    tag_t height = EXP_ask_exp_of_var(part.tag(), "height");
    // This name begins with the one to be renamed, so it shows that whole names are replaced and
    // not matching letters.
    tag_t width_2 = hx::exp::create(part.tag(), "width_2", "1");
    tag_t area = hx::exp::create(part.tag(), "area", "width*height + width_2 + max(width, 1e3)");
    ASSERT_NE(area, NULL_TAG);
    ASSERT_NE(width_2, NULL_TAG);
    int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Rename");
    ASSERT_EQ(EXP_rename_exp(width, "span"), 0);
    char* text = EXP_ask_exp_str_of_exp(area);
    EXPECT_STREQ(text, "span*height + width_2 + max(span, 1e3)");
    SM_free(text);
    int count = 0;
    tag_t* users = nullptr;
    // Height's formula was rewritten as well, so both formulas are found under the new name.
    ASSERT_EQ(EXP_ask_vars_usedby_exps(part.tag(), "span", &count, &users), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(users[0], height);
    EXPECT_EQ(users[1], area);
    SM_free(users);
    double value = 0;
    ASSERT_EQ(EXP_ask_value_of_exp(height, &value), 0);
    EXPECT_EQ(value, 5);

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    char* assignment = nullptr;
    // After the undo the formula of height names width again, so the rewritten texts are restored
    // and not only the name.
    ASSERT_EQ(EXP_ask_assignment_of_exp(height, &assignment, false), 0);
    EXPECT_STREQ(assignment, "height=width/4");
    SM_free(assignment);
}

TEST_F(ExpTest, NamesOrderAndStringValues) {
    char* foreign = EXP_generate_foreign_name("bracket", "width");
    EXPECT_STREQ(foreign, "bracket::width");
    SM_free(foreign);
    EXPECT_EQ(EXP_generate_foreign_name("", "width"), nullptr);
    // Asking for the next name is only a look ahead. The two expressions of the fixture have names
    // of their own, so the lowest, p0, is free.
    char* next = EXP_ask_next_name_of_exp(part.tag());
    EXPECT_STREQ(next, "p0");
    SM_free(next);

    hx::exp::create(part.tag(), "angle", "30");
    int count = 0;
    tag_t* sorted = nullptr;
    ASSERT_EQ(EXP_ask_sorted_exps(part.tag(), 0, &count, &sorted), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(sorted[0], EXP_ask_exp_of_var(part.tag(), "angle"));
    EXPECT_EQ(sorted[2], EXP_ask_exp_of_var(part.tag(), "width"));
    SM_free(sorted);

    // Without the C++ escapes the formula is a quoted string with \" for each inner quote. Its
    // value has the outer quotes removed and the inner ones plain.
    tag_t material = hx::exp::create(part.tag(), "material", "\"steel \\\"C45\\\"\"");
    ASSERT_NE(material, NULL_TAG);
    char* value = nullptr;
    ASSERT_EQ(EXP_ask_value_of_string_exp_str(part.tag(), "material", &value), 0);
    EXPECT_STREQ(value, "steel \"C45\"");
    SM_free(value);
    double number = 0;
    // A string has no numeric value and a number no string value, so each query refuses the
    // other's type, and so does arithmetic on a string.
    EXPECT_EQ(EXP_ask_value_of_exp(material, &number), EXP_ERR_TYPE);
    EXPECT_EQ(EXP_ask_value_of_string_exp_str(part.tag(), "width", &value), EXP_ERR_TYPE);
    EXPECT_EQ(value, nullptr);
    tag_t bad = NULL_TAG;
    EXPECT_EQ(EXP_create_system_exp(part.tag(), "twice=material*2", &bad), EXP_ERR_TYPE);
    EXPECT_EQ(bad, NULL_TAG);
}

TEST_F(ExpTest, ExpressionsWithUnitsTakeTheUnitObjectOfTheirMeasure) {
    const tag_t length = UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_LENGTH);
    const tag_t angle = UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_ANGLE);
    ASSERT_NE(length, NULL_TAG);
    ASSERT_NE(angle, NULL_TAG);
    EXPECT_NE(length, angle);
    EXPECT_EQ(UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_ANGLE), angle) << "one unit object per measure";
    EXPECT_EQ(UNIT_ask_default_unit_obj_for_measure(3), NULL_TAG) << "a measure without a unit here";
    // The same text "30" becomes a length or an angle according to the unit object alone. The null
    // tag and the tag of a part are no units and are refused.
    struct Case {
        tag_t unit;
        int status;
        int unit_type;
    } cases[] = {{length, 0, EXP_LENGTH}, {angle, 0, EXP_ANGLE}, {NULL_TAG, EXP_ERR_NO_UNIT, -1}, {part.tag(), EXP_ERR_NO_UNIT, -1}};
    for (const Case& c : cases) {
        tag_t exp = NULL_TAG;
        EXPECT_EQ(EXP_create_sys_exp_with_units(part.tag(), "30", c.unit, &exp), c.status) << c.unit;
        if (c.status == 0) {
            EXPECT_EQ(EXP_ask_unit_type(exp), c.unit_type) << c.unit;
        } else {
            EXPECT_EQ(exp, NULL_TAG) << "nothing made";
        }
    }
}

}  // namespace
