// Laws as objects of the object manager: attribute writes undo like any
// other, a freed law comes back whole with an undo, the feature dialogs'
// copy, link and swap calls, simple laws on expressions and their value
// range, law data written into a law, and the balance check on laws a
// command leaves loose.
#include <algorithm>

#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxfeature/cmp_profile.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Laws made here belong to the test until a feature takes them. Each test frees its own, because a
// law left loose is reported by hx::check_balance().
class LawObjectTest : public HostTest {
protected:
    Norvik::MODL_law* linear(double start, double end) {
        // Starting at -1 means the check below also shows that a successful creation writes 0 and
        // does not leave the code untouched.
        int error = -1;
        Norvik::MODL_law* law = MODL_law_create_linear(start, end, &error);
        EXPECT_EQ(error, 0);
        return law;
    }
    // A failed evaluation is recorded and the test goes on with whatever v holds. The fatal ASSERT
    // form cannot be used in a function that returns a value.
    static double at(const Norvik::MODL_law* law, double t) {
        double v = 0;
        EXPECT_EQ(MODL_law_evaluate(law, t, &v), 0);
        return v;
    }
    // A block standing for a spine profile: the law never follows it.
    CM_profile spine_{};
};

TEST_F(LawObjectTest, ASpineClearedThroughTheObjectManagerComesBackWithUndo) {
    Norvik::MODL_law* law = linear(1.0, 2.0);
    ASSERT_NE(law, nullptr);
    // The spine is set before the mark is placed, so undoing to the mark must bring back this
    // pointer and not a law without a spine.
    ASSERT_EQ(OM_set_pointer(law, Norvik::MODL_law::spineAttId, &spine_), 0);

    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Law");
    ASSERT_EQ(OM_set_pointer(law, Norvik::MODL_law::spineAttId, nullptr), 0);
    // Starts non-null, so the null expected below can only have been written by the ask call.
    void* spine = &spine_;
    ASSERT_EQ(OM_ask_pointer(law, Norvik::MODL_law::spineAttId, &spine), 0);
    EXPECT_EQ(spine, nullptr);
    EXPECT_EQ(law->spine, nullptr);

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(law->spine, &spine_);
    MODL_law_pm_free(law);
}

TEST_F(LawObjectTest, TheToleranceAndExpressionAttributesTakeTheirCounts) {
    Norvik::MODL_law* law = linear(0.0, 1.0);
    const double tol[4] = {0.01, 0.0, 0.1, 0.0001};
    EXPECT_EQ(OM_set_reals(law, Norvik::MODL_law::tolAttId, 4, tol), 0);
    EXPECT_EQ(law->tol[3], 0.0001);
    // The count has to match the attribute's four tolerances exactly. Three values are refused
    // even though the array behind them is long enough.
    EXPECT_NE(OM_set_reals(law, Norvik::MODL_law::tolAttId, 3, tol), 0);
    void* none[2] = {nullptr, nullptr};
    EXPECT_EQ(OM_set_pointers(law, Norvik::MODL_law::sp_f_expsAttId, 2, none), 0);
    MODL_law_pm_free(law);
}

TEST_F(LawObjectTest, AFreedLawComesBackWholeWithUndoAndAnUndoneLawIsNoLaw) {
    // Two marks are nested: at this one neither law exists yet, at the later one both do. Undoing
    // to the later mark brings back only the freed law, and undoing to this one removes both.
    const int before = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Made");
    Norvik::MODL_law* made = linear(2.0, 4.0);
    Norvik::MODL_law* kept = linear(1.0, 3.0);
    const int freed = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Freed");
    MODL_law_pm_free(kept);
    // The pointer is kept after the free only to be asked about. It may be used as a law again
    // once the undo has revived it at the same address.
    EXPECT_FALSE(hx::law::is_law(kept));
    ASSERT_EQ(UNDO_QJ_undo_to_mark(freed, nullptr), 0);
    UNDO_QJ_delete_mark(freed, nullptr);
    ASSERT_TRUE(hx::law::is_law(kept));
    // Halfway between 1.0 and 3.0 is 2.0, so the end values came back along with the object.
    EXPECT_EQ(at(kept, 0.5), 2.0);

    // Undone past its creation the law is gone; freeing it then is harmless.
    ASSERT_EQ(UNDO_QJ_undo_to_mark(before, nullptr), 0);
    UNDO_QJ_delete_mark(before, nullptr);
    EXPECT_FALSE(hx::law::is_law(made));
    EXPECT_FALSE(hx::law::is_law(kept));
    MODL_law_pm_free(made);
    int type = 0;
    // A pointer that no longer names a law gets the same code as a missing argument. The null
    // outputs are allowed, as the caller may want only some of the answers.
    EXPECT_EQ(MODL_law_read_pm_type(made, &type, nullptr, nullptr, nullptr), MODL_LAW_ERR_NULL_ARGUMENT);
}

TEST_F(LawObjectTest, ReadingALawGivesItsTypeAndEndValues) {
    struct Case {
        const char* what;
        Norvik::MODL_law* law;
        int type;
        double start, end;
    };
    int error = 0;
    const int codes[3] = {MODL_LAW_LINEAR, MODL_LAW_BLEND, MODL_LAW_LINEAR};
    // The middle value 5.0 is larger than both ends, so a reader that returned the extreme values
    // instead of the first and last station would fail.
    const double parameters[3] = {0.0, 0.5, 1.0}, values[3] = {1.0, 5.0, 2.0};
    const Case cases[] = {
        {"constant", MODL_law_create_constant(3.0, &error), MODL_LAW_TYPE_CONSTANT, 3.0, 3.0},
        {"linear", MODL_law_create_linear(1.0, 2.0, &error), MODL_LAW_TYPE_LINEAR, 1.0, 2.0},
        {"cubic", MODL_law_create_cubic(0.0, 4.0, 1.0, 1.0, &error), MODL_LAW_TYPE_CUBIC, 0.0, 4.0},
        {"multi-segment", MODL_law_mk_multi_seg_pm(3, codes, parameters, values, nullptr, nullptr, &error),
         MODL_LAW_TYPE_MULTI_SEGMENT, 1.0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int type = 0;
        double start = -1, end = -1;
        // An invalid address that is never dereferenced here. Finding null afterwards proves that
        // the call clears the output for a law built without expressions.
        Norvik::EXP_expression* expression = reinterpret_cast<Norvik::EXP_expression*>(0x1);
        ASSERT_EQ(MODL_law_read_pm_type(c.law, &type, &expression, &start, &end), 0);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(expression, nullptr);
        MODL_law_pm_free(c.law);
    }
}

TEST_F(LawObjectTest, AnEditedCopyIsSwappedInAndAnUnusedCopyDiscarded) {
    FixturePart part("plate");
    const tag_t tag = part.feature(Norvik::BLOCK_PARMSClassId, "Block");
    Norvik::FEATURE_RECORD* feature = FREC_ask_frec_of_tag(tag);
    Norvik::MODL_law* law = linear(1.0, 2.0);
    law->spine = &spine_;  // still being created: a plain write
    // Action 1 ties the law to the feature by setting its back pointer, which the copy made below
    // must not inherit.
    ASSERT_EQ(MODL_law_fix_up_links(1, feature, law), 0);
    EXPECT_EQ(law->feature, feature);

    // The copy shares the spine pointer and has the same values, but belongs to no feature until
    // it is swapped in.
    Norvik::MODL_law* copy = MODL_law_copy_parm(law);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, law);
    EXPECT_EQ(copy->spine, &spine_);
    EXPECT_EQ(copy->feature, nullptr);
    EXPECT_EQ(at(copy, 1.0), 2.0);

    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Swap");
    // Both calls come after the mark, so a single undo takes back the whole exchange: the old law
    // lives again with its feature, and the copy is unowned but still a law.
    ASSERT_EQ(MODL_law_fix_up_links(2, feature, law), 0);
    ASSERT_EQ(MODL_law_feat_swap_law(feature, law, copy), 0);
    EXPECT_FALSE(hx::law::is_law(law));
    EXPECT_EQ(copy->feature, feature);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    ASSERT_TRUE(hx::law::is_law(law));
    EXPECT_EQ(law->feature, feature);
    EXPECT_EQ(copy->feature, nullptr);

    // The user did not accept the copy: swapped with itself, it goes.
    ASSERT_EQ(MODL_law_feat_swap_law(feature, copy, copy), 0);
    EXPECT_FALSE(hx::law::is_law(copy));
    // An action code outside the known ones is refused, here 4.
    EXPECT_EQ(MODL_law_fix_up_links(4, feature, law), MODL_LAW_ERR_PARAMETERS);
    MODL_law_pm_free(law);
}

TEST_F(LawObjectTest, ASimpleLawTakesItsExpressionsValuesAndItsRangeIsBoxed) {
    FixturePart part("plate");
    Norvik::EXP_expression* two = EXP_ask_object_of_exp(part.expression("a", "2"));
    Norvik::EXP_expression* six = EXP_ask_object_of_exp(part.expression("b", "6"));
    Norvik::MODL_law* law = MODL_law_mk_smp_pm(MODL_LAW_TYPE_LINEAR, two, six);
    ASSERT_NE(law, nullptr);
    Norvik::EXP_expression* expression = nullptr;
    double start = 0, end = 0;
    ASSERT_EQ(MODL_law_read_pm_type(law, nullptr, &expression, &start, &end), 0);
    // Only the first expression is handed back, although the end value 6.0 comes from the second
    // one.
    EXPECT_EQ(expression, two);
    EXPECT_EQ(start, 2.0);
    EXPECT_EQ(end, 6.0);

    int id = 0;
    // Registering gives the law a runtime id, and the value range is asked by that id and not by
    // the law pointer.
    ASSERT_EQ(MODL_law_sp_regist(law, &spine_, &id), 0);
    ASSERT_NE(id, 0);
    double low = 0, high = 0;
    ASSERT_EQ(MODL_law_f_val_box(id, &low, &high), 0);
    EXPECT_EQ(low, 2.0);
    EXPECT_EQ(high, 6.0);
    // After the cancel the id is unknown, while the law object itself remains and still has to be
    // freed.
    MODL_law_cancel(2);
    EXPECT_EQ(MODL_law_f_val_box(id, &low, &high), MODL_LAW_ERR_NO_LAW);
    MODL_law_pm_free(law);

    Norvik::MODL_law* constant = MODL_law_mk_smp_pm(MODL_LAW_TYPE_CONSTANT, six, nullptr);
    EXPECT_EQ(at(constant, 0.9), 6.0);
    MODL_law_pm_free(constant);
    // Type 5 is not a simple law, so nothing is created and there is nothing to free.
    EXPECT_EQ(MODL_law_mk_smp_pm(5, two, six), nullptr);
}

TEST_F(LawObjectTest, LawDataWrittenIntoALawChangesItUndoably) {
    MODL_law_t_data* data = MODL_law_cre_new_td(0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->version, 75);
    ASSERT_EQ(data->n, 2);
    EXPECT_EQ(data->values[1], 1.0);

    // A null law pointer asks for a new law. Passing the same variable again, now filled, writes
    // the data into the existing law instead.
    Norvik::MODL_law* law = nullptr;
    ASSERT_EQ(MODL_law_td_2_pm(data, &law), 0);
    ASSERT_NE(law, nullptr);
    EXPECT_EQ(at(law, 0.5), 1.0);

    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Edit law");
    data->values[0] = 3.0;
    data->values[1] = 5.0;
    ASSERT_EQ(MODL_law_td_2_pm(data, &law), 0);
    // The middle of 3.0 and 5.0. The undo below returns the law to 1.0 without making a new
    // object.
    EXPECT_EQ(at(law, 0.5), 4.0);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(at(law, 0.5), 1.0);

    // An unknown transition code makes the whole write fail, and the law keeps the values it had.
    data->codes[0] = 9;
    EXPECT_EQ(MODL_law_td_2_pm(data, &law), MODL_LAW_ERR_NULL_ARGUMENT);
    EXPECT_EQ(at(law, 0.5), 1.0);
    MODL_law_td_free(data);
    MODL_law_pm_free(law);
}

TEST_F(LawObjectTest, ALawNeitherFreedNorGivenToAFeatureIsReported) {
    Norvik::MODL_law* loose = linear(0.0, 1.0);
    const auto problems = hx::check_balance();
    // The search is for a fragment of the message, so the number of loose laws and the wording
    // around it do not matter.
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [](const std::string& p) { return p.find("law object(s)") != std::string::npos; }));
    MODL_law_pm_free(loose);
}

}  // namespace
