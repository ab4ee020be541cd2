// The weight service: assertions and limits live with the model under undo,
// calculations answer programmed properties with their exception list.
#include <gmock/gmock.h>

#include <cmath>

#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxentity/masspr.h"
#include "hxpartdoc/context_callbacks.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;

class WeightServiceTest : public HostTest {
protected:
    // The bolt sits in the wing unrotated and unshifted. bolt_occ is the tag of that occurrence,
    // distinct from the tag of the bolt part itself.
    void SetUp() override {
        HostTest::SetUp();
        wing = hx::part::create_part("wing.prt");
        bolt = hx::part::create_part("bolt.prt");
        const double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, shift[3] = {0, 0, 0};
        bolt_occ = hx::part::create_occurrence(wing, bolt, rotation, shift);
    }
    // Starts from empty properties so that the mass is the only value filled in. The set belongs
    // to this helper, which keeps the status and deletes the set before returning.
    int assert_mass(tag_t object, double mass) {
        MASSPR_props_s props = hx::weight::empty_props();
        props.mass = mass;
        Norvik::OM::Set* set = OM_create_tag_set();
        OM_insert_into_tag_set(set, object);
        const int status = MASSPR_place_assertions(set, &props, false);
        OM_delete_object(set);
        return status;
    }
    tag_t wing = NULL_TAG, bolt = NULL_TAG, bolt_occ = NULL_TAG;
};

TEST_F(WeightServiceTest, AssertionAndLimitsUnderAMarkGoWithUndo) {
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Assert Work Part Weight");
    ASSERT_EQ(assert_mass(wing, 42.0), 0);
    ASSERT_EQ(MASSPR_set_max_weight(wing, QF_WEIGHT_units_lbm_in, 50.0), 0);
    ASSERT_EQ(MASSPR_set_min_weight(wing, QF_WEIGHT_units_g_mm, 1000.0), 0);  // 1 kg, kept in pounds
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(wing), MASSPR_cache_asserted);
    EXPECT_DOUBLE_EQ(MASSPR_ask_maximum_limit(wing), 50.0);
    // 1000 g is 1 kg, which gives 2.204623 pounds. The tolerance of 1e-9 is tight enough to pin
    // the conversion factor to these six decimals.
    EXPECT_NEAR(MASSPR_ask_minimum_limit(wing), 2.204623, 1e-9);

    // One undo takes back all three calls: the assertion and both limits, down to the record kept
    // for the part.
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(wing), MASSPR_cache_none);
    EXPECT_EQ(hx::weight::kept(wing), nullptr);
    EXPECT_EQ(MASSPR_ask_maximum_limit(wing), MASSPR_NO_LIMIT);
    EXPECT_EQ(MASSPR_ask_minimum_limit(wing), MASSPR_NO_LIMIT);
}

TEST_F(WeightServiceTest, AnAssertionWinsOverTheCalculation) {
    MASSPR_props_s calculated = hx::weight::empty_props();
    calculated.mass = 30.0;
    hx::weight::program(wing, calculated);
    ASSERT_EQ(assert_mass(wing, 42.0), 0);
    QF_WEIGHT_exceptions_s exceptions;
    ASSERT_EQ(MASSPR_init_exceptions(&exceptions), 0);
    MASSPR_props_s props{};
    // With true as the third argument the asserted 42 is answered; with false, in the second call,
    // the assertion is passed over and the programmed 30 comes out as calculated.
    ASSERT_EQ(MASSPR_establish_props_of_part(wing, 0.99, true, &props, &exceptions), 0);
    EXPECT_EQ(props.mass, 42.0);
    ASSERT_EQ(MASSPR_establish_props_of_part(wing, 0.99, false, &props, &exceptions), 0);
    EXPECT_EQ(props.mass, 30.0);
    EXPECT_EQ(props.cache_state, MASSPR_cache_calculated);
    EXPECT_EQ(exceptions.count, 0);
    MASSPR_free_exceptions(&exceptions);
}

TEST_F(WeightServiceTest, ExceptionListReachesTheCallerAndIsFreed) {
    hx::weight::program_exception(bolt_occ, {MASSPR_EXCEPTION_NO_SOLIDS_LOADED, "bolt.prt", "B1", false, 4});
    QF_WEIGHT_exceptions_s exceptions;
    ASSERT_EQ(MASSPR_init_exceptions(&exceptions), 0);
    MASSPR_props_s props{};
    // The occurrence has no data: one exception of its own, then the programmed one.
    ASSERT_EQ(MASSPR_establish_props_of_po(bolt_occ, wing, 0.9, false, &props, &exceptions), 0);
    // The call answered 0 although nothing could be weighed. A caller learns that from the cache
    // state and the exception list, not from the status.
    EXPECT_EQ(props.cache_state, MASSPR_cache_none);
    ASSERT_EQ(exceptions.count, 2);
    // The list is a set of parallel arrays: one index picks the reason, names, flag and position
    // count of the same exception.
    EXPECT_EQ(exceptions.reasons[0], MASSPR_EXCEPTION_NOT_LOADED);
    EXPECT_STREQ(exceptions.part_names[0], "bolt.prt");
    EXPECT_FALSE(exceptions.part_flags[0]);
    EXPECT_EQ(exceptions.reasons[1], MASSPR_EXCEPTION_NO_SOLIDS_LOADED);
    EXPECT_STREQ(exceptions.component_names[1], "B1");
    EXPECT_EQ(exceptions.position_counts[1], 4);
    // Freeing also resets the count to 0 and the array pointer to null, so the record holds no
    // stale addresses.
    EXPECT_EQ(MASSPR_free_exceptions(&exceptions), 0);
    EXPECT_EQ(exceptions.count, 0);
    EXPECT_EQ(exceptions.reasons, nullptr);
    // The fixture's allocator check finds no block of the list left.
}

TEST_F(WeightServiceTest, BadInputIsRefusedAndChangesNothing) {
    // The cast forces in a units value the service does not know. The refusal comes back as a
    // code, and the limit read below is still unset.
    EXPECT_EQ(MASSPR_set_max_weight(wing, static_cast<QF_WEIGHT_units_type_e>(9), 5.0), MASSPR_ERR_BAD_UNITS);
    EXPECT_EQ(MASSPR_set_max_weight(NULL_TAG, QF_WEIGHT_units_lbm_in, 5.0), MASSPR_ERR_NO_OBJECT);
    EXPECT_EQ(MASSPR_ask_maximum_limit(wing), MASSPR_NO_LIMIT);
    // A set holding one object that cannot be weighed asserts none of them.
    MASSPR_props_s props = hx::weight::empty_props();
    Norvik::OM::Set* set = OM_create_tag_set();
    // The valid part goes in before the bad tag. If assertions were written while walking the set,
    // the wing could already have a record when the bad tag is met.
    OM_insert_into_tag_set(set, wing);
    OM_insert_into_tag_set(set, 999999);
    EXPECT_EQ(MASSPR_place_assertions(set, &props, false), MASSPR_ERR_NO_OBJECT);
    OM_delete_object(set);
    EXPECT_EQ(hx::weight::kept(wing), nullptr);
}

TEST_F(WeightServiceTest, SumAndDerivedProperties) {
    MASSPR_props_s a = hx::weight::empty_props(), b = a;
    a.mass = 1, a.volume = 2, a.centre[0] = 0;
    b.mass = 3, b.volume = 2, b.centre[0] = 4;
    const MASSPR_props_s both[2] = {a, b};
    MASSPR_props_s total{};
    // The masses add to 1 + 3 = 4 and the volumes to 2 + 2 = 4, so the density is 1. The centre is
    // (1 * 0 + 3 * 4) / 4 = 3; a plain average would give 2.
    ASSERT_EQ(MASSPR_sum_properties(2, both, &total), 0);
    EXPECT_DOUBLE_EQ(total.mass, 4);
    EXPECT_DOUBLE_EQ(total.centre[0], 3);  // mass-weighted
    EXPECT_DOUBLE_EQ(total.density, 1);

    // A point mass off the origin: its work moments come from the centre alone.
    double d[MASSPR_DERIVED_COUNT], e[MASSPR_DERIVED_EXTRA_COUNT];
    // Equal moments of 2 about the centre, with mass 3 at x = 4, make the shift to the work origin
    // easy to check by hand.
    b.moments[0] = b.moments[1] = b.moments[2] = 2;
    ASSERT_EQ(MASSPR_calculate_other_props(&b, QF_WEIGHT_units_g_mm, d, e), 0);
    EXPECT_DOUBLE_EQ(d[6], 12);   // first moment about YZ: m x
    EXPECT_DOUBLE_EQ(d[10], 50);  // Iyy at the work origin: 2 + 3 * 16
    // The three principal moments are 2 each, hence the sum of 6.
    EXPECT_DOUBLE_EQ(d[31] + d[32] + d[33], 6);
    // A radius of gyration: the root of moment over mass, here 2 / 3.
    EXPECT_DOUBLE_EQ(d[37], std::sqrt(2.0 / 3.0));
    // In gram-centimetre the mass stays, the lengths shrink tenfold.
    ASSERT_EQ(MASSPR_calculate_other_props(&b, QF_WEIGHT_units_g_cm, d, e), 0);
    // 4 mm become 0.4 cm, while the mass below is still 3 g.
    EXPECT_DOUBLE_EQ(d[3], 0.4);
    EXPECT_DOUBLE_EQ(d[2], 3);
}

TEST_F(WeightServiceTest, SetNamesAreUndoableHostTexts) {
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Set Weight Reference Set");
    ASSERT_EQ(MASSPR_set_ref_set_name_of_part(wing, "Light"), 0);
    char* name = MASSPR_ask_ref_set_name_of_part(wing);
    EXPECT_STREQ(name, "Light");
    // The asked name is a block the caller must free, here and again after the second ask below.
    SM_free(name);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    name = MASSPR_ask_ref_set_name_of_part(wing);
    EXPECT_STREQ(name, "");
    SM_free(name);
}

// Removing an assertion as the weight dialog does: the part's data become
// invalid, then the listeners hear of the part and see its new state.
TEST_F(WeightServiceTest, InvalidationReachesTheRegisteredListeners) {
    struct Heard {
        std::vector<tag_t> objects;
        std::vector<MASSPR_cache_e> states;
        int handle = 0;
    } heard;
    // Captures nothing, so it can be passed as a plain function pointer; its state comes through
    // client. It reads the cache state during the call, which records what a listener sees at that
    // moment.
    auto listen = [](void* call_data, void* client) {
        auto* h = static_cast<Heard*>(client);
        const tag_t object = *static_cast<tag_t*>(call_data);
        h->objects.push_back(object);
        h->states.push_back(MASSPR_ask_cache_state_of_part(object));
    };
    // Asking twice must give the same reason, or the listener would be added to one list and
    // another one called.
    ASSERT_EQ(MASSPR_invalidated_reason(), MASSPR_invalidated_reason());
    heard.handle = CALLBACK_add_function(MASSPR_invalidated_reason(), listen, &heard);
    ASSERT_NE(heard.handle, 0);
    ASSERT_EQ(assert_mass(wing, 42.0), 0);

    // Changing the state does not call the listeners by itself: the single entry in heard.objects
    // comes from the explicit call below. The state must change first, or the listener would
    // record the old one.
    ASSERT_EQ(MASSPR_set_cache_state_of_part(wing, MASSPR_cache_removed), 0);
    tag_t member = wing;
    ASSERT_EQ(CALLBACK_call_list(MASSPR_invalidated_reason(), &member), 0);
    EXPECT_THAT(heard.objects, ElementsAre(wing));
    EXPECT_THAT(heard.states, ElementsAre(MASSPR_cache_removed));
    // heard lives on this test's stack, so the listener has to be removed before the test returns.
    EXPECT_EQ(CALLBACK_remove_function(heard.handle), 0);
}

}  // namespace
