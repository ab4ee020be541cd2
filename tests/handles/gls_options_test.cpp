// Law handles: the client's settings of the handle behaviour — the value
// limits and their refusals, the animation lock, the length-bar offsets of
// new and existing stations, constant transitions and length by arc.
#include <gtest/gtest.h>

#include <string>

#include "handles/gls_test_support.h"
#include "handles/handle_classes.h"
#include "hxcore/error.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Drives the client-level setters of the law handles and reads the effect back from the stations,
// the journal or the client's own record. The fixture resets the client, makes its manager,
// activates it and only then registers the placement and animation callbacks. It starts with no
// stations, so a test calls ends() once it needs them; what a test does before that runs on an
// empty manager. The animation callback only counts its calls.
class GlsOptionsTest : public HostTest {
protected:
    FixturePart part{"laws"};
    GLS_client_s client{};
    Norvik::GLS_manager* manager = nullptr;
    int animations = 0;

    void SetUp() override {
        HostTest::SetUp();
        GLS_reset(&client);
        // The fixture passes itself as the client's data, and the animation callback casts its
        // first argument back to the fixture to reach the counter.
        manager = GLS_init(this, &client);
        GLS_activate(&client, nullptr);
        GLS_register_translate_by_parameter_cb(&client, gls_test::place_at_parameter);
        GLS_register_animation_cb(&client, [](void* self, int, int) { ++static_cast<GlsOptionsTest*>(self)->animations; });
    }
    void TearDown() override {
        GLS_delete(&client);
        HostTest::TearDown();
    }
    // Creates the two end stations, at parameters 0 and 1. Each record is reset and then filled by
    // the same placement function that is registered as the callback.
    void ends() {
        for (double t : {0.0, 1.0}) {
            GLS_csys_data_t s;
            GLS__reset_csys_data(&s);
            gls_test::place_at_parameter(t, nullptr, &s);
            GLS__create_system(&t, &s, client.interaction, true, false);
        }
    }
    Norvik::GLS* station(int i) { return gls_test::station_at(manager, i); }
};

TEST_F(GlsOptionsTest, RangeInfoIsRefusedForANegativeLengthOrAnEmptyManager) {
    const bool use[2] = {true, true};
    const double angles[2] = {-90, 90};
    const double lengths[2] = {0, 10};
    GLS_set_range_info(&client, use, lengths, angles);
    // The range itself is valid here and is accepted further down, so this refusal comes from the
    // missing stations alone.
    EXPECT_TRUE(journal().contains("error.internal", "Cannot set range info when the GLS manager is empty."));

    ends();
    journal().clear();
    const double negative[2] = {-1, 10};
    GLS_set_range_info(&client, use, negative, angles);
    EXPECT_TRUE(journal().contains("error.internal", "Negative length range value is not allowed."));
    bool check[2] = {false, false};
    double l[2] = {}, a[2] = {};
    // No earlier call was accepted either, so a true flag here could only come from the refused
    // range.
    station(0)->get_range_info(check, l, a);
    EXPECT_FALSE(check[0]) << "a refused range sets nothing";

    GLS_set_range_info(&client, use, lengths, angles);
    for (int i : {0, 1}) {
        station(i)->get_range_info(check, l, a);
        EXPECT_TRUE(check[0] && check[1]);
        EXPECT_EQ(a[0], -90);
        EXPECT_EQ(a[1], 90);
    }
}

TEST_F(GlsOptionsTest, ALockedAnimationCallbackIsNotCalled) {
    ends();
    GLS_lock_animation_cb(&client, true);
    GLS_update_all(&client, GLS_UPDATE_BY_PARAMETER);
    EXPECT_EQ(animations, 0);
    GLS_lock_animation_cb(&client, false);
    GLS_update_all(&client, GLS_UPDATE_BY_PARAMETER);
    // One call for the whole update, although there are two stations.
    EXPECT_EQ(animations, 1);
}

TEST_F(GlsOptionsTest, LengthBarOffsetsOfNewAndExistingStations) {
    GLS_set_length_bar_offset(&client, 0.5);
    EXPECT_EQ(client.default_station.vector_data.length_bar_offset, 0.5);
    ends();
    GLS_update_all_length_bar_offsets(&client, 0.75);
    // 0.75 differs from the 0.5 set before the stations existed, so a station still holding the
    // earlier offset fails.
    for (int i : {0, 1}) EXPECT_DOUBLE_EQ(station(i)->get_length_bar_offset(), 0.75);
}

TEST_F(GlsOptionsTest, ConstantTransitionsAndLengthByArcReachEveryStation) {
    ends();
    for (int i : {0, 1}) {
        // Both laws start out linear, so the change to the angle law and the untouched length law
        // can be told apart.
        station(i)->set_transition_type(GLS_LENGTH_HANDLE, GLS_TRANSITION_LINEAR);
        station(i)->set_transition_type(GLS_ANGLE_HANDLE, GLS_TRANSITION_LINEAR);
    }
    GLS_enforce_constant_transitions(&client, true, 1);
    for (int i : {0, 1}) {
        EXPECT_EQ(station(i)->GetAngleTransitionType(), GLS_TRANSITION_CONSTANT);
        EXPECT_EQ(station(i)->GetLengthTransitionType(), GLS_TRANSITION_LINEAR) << "only the angle law's";
    }
    GLS_allow_length_def_by_arc(&client, true);
    for (int i : {0, 1}) EXPECT_TRUE(station(i)->get_allow_length_def_by_arc());
}

}  // namespace
