// Law handles: stations ordered by key, the end stations, the second vector,
// keys across the seam of a closed spine, the law rules after a change, and
// loading existing laws into stations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "handles/gls_test_support.h"
#include "handles/handle_classes.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdisplay/disp_obj.h"
#include "hxmodelgeom/law.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Each test builds its own station set through this fixture. start() makes a manager for the
// chosen law type, ends() and add() put stations in it, update() runs the law rules, and station()
// and the small readers fetch results for comparison. Adding stations does not run the rules by
// default, so a test can set codes and values by hand first and then see what one update does to
// them.
class GlsTest : public HostTest {
protected:
    FixturePart part{"laws"};
    GLS_client_s client{};
    // Set again by each start(). A test that loops over cases deletes the client at the end of a
    // round, so a pointer kept from an earlier round must not be used.
    Norvik::GLS_manager* manager = nullptr;

    // The law type is set after the reset, so that the reset cannot undo the choice, and before
    // GLS_init, which reads it. The callback is registered last, on the finished client; a test
    // may replace it later.
    void start(GLS_law_type_t type = GLS_LENGTH_AND_ANGLE_LAW) {
        GLS_reset(&client);
        client.law_type = type;
        manager = GLS_init(nullptr, &client);
        GLS_activate(&client, nullptr);
        GLS_register_translate_by_parameter_cb(&client, gls_test::place_at_parameter);
    }
    void TearDown() override {
        // Runs before the base class tears the host down, so stations are gone when the fixture
        // makes its own checks. It also runs for a client that was only reset or was already
        // deleted, so GLS_delete has to accept both.
        GLS_delete(&client);
        HostTest::TearDown();
    }
    // End stations at s0 and s1 (keys 0 and 1), no law update yet.
    void ends(double s0 = 0.0, double s1 = 1.0) {
        // The keys are given outright, not worked out from the parameters, so s0 may be larger
        // than s1. That is how a spine run across the seam is set up.
        add(s0, true, 0.0);
        add(s1, true, 1.0);
    }
    // A negative key stands for "none given": null is passed and the key is worked out from t.
    // Between ends at 0 and 1, add(0.25) gives key 0.25. The result is null when the station is
    // refused, so tests check it before use.
    Norvik::GLS* add(double t, bool end = false, double key = -1, bool update = false) {
        GLS_csys_data_t s;
        GLS__reset_csys_data(&s);
        gls_test::place_at_parameter(t, nullptr, &s);
        return GLS__create_system(key >= 0 ? &key : nullptr, &s, client.interaction, end, update);
    }
    Norvik::GLS* station(int i) { return gls_test::station_at(manager, i); }
    // Gives the text, not a number, because the form matters: a typed length reads back as "4",
    // while a length worked out from the law reads "4.000000".
    static std::string length_of(Norvik::GLS* s) {
        char l[134], a[134], l2[134] = "";
        s->get_length_and_angle(l, a, l2);
        return l;
    }
    // Valid for law types with a second length; for others there may be no second vector to call.
    // The length is not wanted, so null is passed for it.
    static double angle2_of(Norvik::GLS* s) {
        char a[134];
        s->GetDynamicVector2()->get_length_and_angle(nullptr, a);
        return std::stod(a);
    }
    // With a null station and GLS_CHANGE_NONE the rules run over the set as it stands. With a
    // station and a change code they treat its value as the one just edited.
    int update(Norvik::GLS* changed, int code) { return GLS__update_gls_manager(client.interaction, changed, code, false); }
    // Lists the length codes in set order. In the expected lists below, 0 is a station that is no
    // key of the law, 1 constant, 2 linear and 3 blend.
    static std::vector<int> length_codes(Norvik::GLS_manager* m) {
        std::vector<int> codes;
        Norvik::GLS** all = nullptr;
        int n = 0;
        m->query_all_gls_systems(&all, &n);
        for (int i = 0; i < n; ++i) codes.push_back(all[i]->GetLengthTransitionType());
        // The array is the caller's to free, the stations in it are not.
        SM_free(all);
        return codes;
    }
};

TEST_F(GlsTest, StationsAreOrderedByKeyAndAnEqualKeyIsRefused) {
    start();
    ends();
    // The later station is added first, so order of creation cannot pass for order by key.
    Norvik::GLS* late = add(0.75);
    Norvik::GLS* early = add(0.25);
    ASSERT_NE(late, nullptr);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(station(1), early);
    EXPECT_EQ(station(2), late);
    // Same key within 1e-10: refused, and nothing of it stays behind.
    const std::size_t live = hx::om::live_object_count();
    EXPECT_EQ(add(0.25 + 1e-12), nullptr);
    DYNVEC_data_t d;
    DYNVEC_reset_data(&d);
    // Calls the manager directly with key first, then parameter. The parameter 0.6 is free, but
    // the key lies 5e-11 from 0.75, inside the 1e-10 tolerance, so it is the key that causes the
    // refusal.
    EXPECT_EQ(manager->create_system(0.75 - 5e-11, 0.6, &d, false), nullptr);
    // An equal count shows that both refusals also removed whatever objects they had begun to
    // make.
    EXPECT_EQ(hx::om::live_object_count(), live);
    EXPECT_EQ(manager->size_of(), 4);
    EXPECT_EQ(manager->query_system(0.25), early);
}

TEST_F(GlsTest, ParametersOutsideTheEndsAreRefused) {
    start();
    ends(0.2, 0.8);
    EXPECT_EQ(add(0.1), nullptr);
    // A parameter equal to the end's is refused too: its key would be (0.8 - 0.2) / 0.6 = 1, which
    // the end station already has.
    EXPECT_EQ(add(0.8), nullptr);
    EXPECT_NE(add(0.5), nullptr);
}

TEST_F(GlsTest, EndStationsCannotBeDeletedAndMiddleOnesCan) {
    start();
    ends();
    Norvik::GLS* middle = add(0.5);
    Norvik::GLS *s = nullptr, *e = nullptr;
    manager->get_end_systems(&s, &e);
    // A station can be named by the tag of one of its handles; the calls here use origin and
    // translate handles. The end stations are refused whichever is given.
    EXPECT_FALSE(manager->delete_system(s->get_object(DYNVEC_ORIGIN_HANDLE)));
    EXPECT_FALSE(manager->delete_system(e->get_object(DYNVEC_TRANSLATE_HANDLE)));
    EXPECT_EQ(manager->size_of(), 3);
    EXPECT_TRUE(manager->delete_system(middle->get_object(DYNVEC_ORIGIN_HANDLE)));
    EXPECT_EQ(manager->size_of(), 2);
    EXPECT_FALSE(manager->delete_system(NULL_TAG));
    // Looked up after all the refused calls, so it shows that the error was journalled, not which
    // of them did it.
    EXPECT_TRUE(journal().contains("error.internal", "Can not delete system."));
}

// The next station in set order becomes current, after the last the start
// station, and the answer is its handle of the same kind.
TEST_F(GlsTest, NextStationWrapsToTheStart) {
    start();
    ends();
    Norvik::GLS* middle = add(0.5);
    Norvik::GLS *s = nullptr, *e = nullptr;
    manager->get_end_systems(&s, &e);
    // The rows walk once round the set, 0 to 0.5 to 1 and back to 0. Each uses another kind of
    // handle, so an answer of one fixed kind would fail.
    const struct { Norvik::GLS* from; DYNVEC_disp_obj_type_t type; Norvik::GLS* next; } cases[] = {
        {s, DYNVEC_TRANSLATE_HANDLE, middle}, {middle, DYNVEC_ROTATE_HANDLE, e}, {e, DYNVEC_ORIGIN_HANDLE, s}};
    for (const auto& c : cases) {
        EXPECT_EQ(manager->make_next_system_current(c.from->get_object(c.type)), c.next->get_object(c.type));
        EXPECT_EQ(manager->get_current_system(), c.next);
    }
    // A null tag names no station, and the answer is a null tag as well.
    EXPECT_EQ(manager->make_next_system_current(NULL_TAG), NULL_TAG);
}

// Reversing orders the same stations by decreasing key, keys unchanged, and
// a station made afterwards goes in its place in the new order.
TEST_F(GlsTest, ReversingKeepsTheStationsAndTheirKeys) {
    start();
    ends();
    add(0.25);
    add(0.75);
    const std::size_t live = hx::om::live_object_count();
    // The object count around this call must not change: the stations are put in another order,
    // not made again.
    manager->reverse();
    EXPECT_EQ(hx::om::live_object_count(), live);
    ASSERT_EQ(manager->size_of(), 4);
    const double keys[] = {1.0, 0.75, 0.25, 0.0};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(station(i)->GetKey(), keys[i]) << i;
    Norvik::GLS* middle = add(0.5);
    ASSERT_NE(middle, nullptr);
    // Key 0.5 belongs between 0.75 at index 1 and 0.25, which moves from index 2 to 3. Inserting
    // by rising key would put it elsewhere.
    EXPECT_EQ(station(2), middle);
    EXPECT_EQ(manager->query_system(0.25), station(3));
}

TEST_F(GlsTest, ParameterLimitsOnOpenAndClosedSpines) {
    start();
    ends(0.1, 0.9);
    Norvik::GLS *s = nullptr, *e = nullptr;
    manager->get_end_systems(&s, &e);
    double lim[2];
    ASSERT_TRUE(manager->query_par_limits(s->get_object(DYNVEC_ORIGIN_HANDLE), lim));
    // The start of an open spine may move down to 0, the beginning of the spine, and up to its
    // neighbour at 0.9.
    EXPECT_DOUBLE_EQ(lim[0], 0.0);
    EXPECT_DOUBLE_EQ(lim[1], 0.9);
    manager->SetSpineClosed(true);
    ASSERT_TRUE(manager->query_par_limits(e->get_object(DYNVEC_ORIGIN_HANDLE), lim));
    // With two stations on a closed spine both limits come back as 100, which is neither
    // neighbour's parameter. A caller has to handle this answer apart from an ordinary range.
    EXPECT_DOUBLE_EQ(lim[0], 100.0);
    EXPECT_DOUBLE_EQ(lim[1], 100.0);
    Norvik::GLS* m = add(0.5);
    ASSERT_TRUE(manager->query_par_limits(e->get_object(DYNVEC_ORIGIN_HANDLE), lim));
    // With a third station the end at 0.9 gets its neighbours as limits: 0.5 before it and, across
    // the seam, the start at 0.1. The first limit may therefore be greater than the second.
    EXPECT_DOUBLE_EQ(lim[0], 0.5);
    EXPECT_DOUBLE_EQ(lim[1], 0.1);
    ASSERT_TRUE(manager->query_par_limits(m->get_object(DYNVEC_TRANSLATE_HANDLE), lim));
    EXPECT_DOUBLE_EQ(lim[0], 0.1);
    EXPECT_DOUBLE_EQ(lim[1], 0.9);
    EXPECT_FALSE(manager->query_par_limits(NULL_TAG, lim));
}

TEST_F(GlsTest, SecondVectorPointsOppositeToThePrimary) {
    start(GLS_LENGTH_ANGLE_AND_LENGTH2_LAW);
    ends();
    Norvik::GLS* s = station(0);
    ASSERT_NE(s->GetDynamicVector2(), nullptr);
    // The second angle is the first plus 180, brought back into the range above 0 up to 360. So
    // 300 gives 480 - 360 = 120 and 100 gives 280, while 180 gives 360 and not 0.
    const struct { const char* angle; double second; } cases[] = {{"300", 120.0}, {"100", 280.0}, {"180", 360.0}};
    for (const auto& c : cases) {
        s->set_angle(c.angle);
        EXPECT_NEAR(angle2_of(s), c.second, 1e-9) << c.angle;
    }
}

TEST_F(GlsTest, SecondLengthLawShowsAndHidesTheSecondVectors) {
    start(GLS_LENGTH_ANGLE_AND_LENGTH2_LAW);
    ends();
    // The tag is taken once and used throughout, since turning the law on and off changes the
    // visibility of this handle and does not make a new one.
    const tag_t second = station(0)->GetDynamicVector2()->get_object(DYNVEC_TRANSLATE_HANDLE);
    auto hidden = [&] {
        DISP_OBJ_object_attr_s a{};
        DISP_OBJ_ask_object_attr(second, &a);
        return static_cast<bool>(a.blank);
    };
    // The second vectors exist from the start with this law type but stay hidden until the law is
    // turned on.
    EXPECT_TRUE(hidden());
    // The flag works the other way round from the function's name: false turns the second length
    // law on, true turns it off.
    GLS_enable_length2_law(&client, false);
    EXPECT_FALSE(hidden());
    EXPECT_TRUE(manager->GetLength2LawEnabled());
    GLS_blank_all(&client, false);
    EXPECT_FALSE(hidden());
    GLS_enable_length2_law(&client, true);
    // Showing everything must not bring the second vectors back while their law is off. The same
    // call above, with the law on, leaves them visible.
    GLS_blank_all(&client, false);
    EXPECT_TRUE(hidden());
}

// A station whose second vector the host refuses to hide is not left in the
// set half made: the stations are as before and no object of it stays.
TEST_F(GlsTest, AStationTheHostCannotHideIsNotKept) {
    // A law type with a second length is needed here: hiding the new station's second vector is
    // what makes the host call that fails.
    start(GLS_LENGTH_ANGLE_AND_LENGTH2_LAW);
    ends();
    const std::size_t live = hx::om::live_object_count();
    // Set after the end stations exist, so the first matching call from here on comes from
    // add(0.5).
    hx::fail_nth_call("DISP_OBJ_set_object_attr", 1, 77, hx::FailMode::throw_exception);
    EXPECT_THROW(add(0.5), Norvik::Error::Exception);
    EXPECT_EQ(manager->size_of(), 2);
    // The key must be free again as well, not just the count restored, or a later station at 0.5
    // would be refused.
    EXPECT_EQ(manager->query_system(0.5), nullptr);
    EXPECT_EQ(hx::om::live_object_count(), live);
}

// The symmetric second length: every second vector takes its station's
// length and length code.
TEST_F(GlsTest, SymmetricSecondLengthsCopyTheLengthAndItsCode) {
    start(GLS_LENGTH_ANGLE_AND_LENGTH2_LAW);
    ends();
    const char* lengths[] = {"5", "8"};
    for (int i = 0; i < 2; ++i) {
        station(i)->set_length(lengths[i]);
        // The start gets linear and the end the code after it, and the lengths differ too, so a
        // copy taken from the wrong station would show.
        station(i)->SetLengthTransitionType(GLS_TRANSITION_LINEAR + i);
        // A second length unlike either first length, so the check below passes only if the copy
        // is made.
        station(i)->SetLength2("1");
    }
    manager->SetSymmetricLength2All();
    for (int i = 0; i < 2; ++i) {
        char l[134], a[134], l2[134] = "";
        station(i)->get_length_and_angle(l, a, l2);
        EXPECT_STREQ(l2, lengths[i]) << i;
        EXPECT_EQ(station(i)->GetLength2TransitionType(), GLS_TRANSITION_LINEAR + i) << i;
    }
}

// Length and angle arc follow each other only where the station allows it;
// the current station's arc radius is given to every station.
TEST_F(GlsTest, LengthFollowsTheAngleArcOnlyWhereAllowed) {
    start();
    ends();
    Norvik::GLS* s = station(0);
    const double radius = s->get_angle_arc_radius();
    s->set_length("7");
    // The first set_length ran before the permission was given, so the radius must still be the
    // one read at the beginning.
    EXPECT_DOUBLE_EQ(s->get_angle_arc_radius(), radius) << "not allowed: the arc stays";
    manager->set_allow_length_def_by_arc(true);
    s->set_length("7");
    EXPECT_DOUBLE_EQ(s->get_angle_arc_radius(), 7.0);
    s->set_angle_arc_radius(3.0);
    // With false the length is taken from the arc, so the radius 3.0 becomes the length text
    // "3.000000".
    s->sync_length_and_arc(false);
    EXPECT_EQ(length_of(s), "3.000000");

    // Makes the end station current before the arcs are updated, as the current station's radius
    // is the one handed on.
    GLS__update_current_system(station(1)->get_object(DYNVEC_TRANSLATE_HANDLE), false, client.interaction);
    DYNVEC_data_t d;
    DYNVEC_reset_data(&d);
    // The update type says which field of the record counts; here it is the radius.
    d.update_type = DYNVEC_RADIUS_VALUE;
    d.angle_arc_radius = 4.5;
    manager->update_angle_arcs(&d);
    EXPECT_DOUBLE_EQ(station(1)->get_angle_arc_radius(), 4.5);
    EXPECT_DOUBLE_EQ(s->get_angle_arc_radius(), 4.5);
}

TEST_F(GlsTest, KeysAcrossTheSeamOfAClosedSpine) {
    start();
    ends(0.8, 0.2);
    // The run goes from 0.8 over the seam to 0.2, a length of 0.2 + 1 - 0.8 = 0.4. Parameter 0.0
    // lies 0.2 along it, so its key is 0.5; 0.9 gives 0.1 / 0.4 = 0.25 and 0.1 gives 0.3 / 0.4 =
    // 0.75. A start above the end is enough for this: the test does not mark the spine closed.
    const struct { double param, key; } cases[] = {{0.0, 0.5}, {0.9, 0.25}, {0.1, 0.75}};
    for (const auto& c : cases) EXPECT_NEAR(manager->FindKeyForMiddleSystem(c.param), c.key, 1e-12) << c.param;
}

TEST_F(GlsTest, CoincidentEndStationsGiveAFiniteKey) {
    start();
    DYNVEC_data_t d;
    DYNVEC_reset_data(&d);
    // Both ends sit at parameter 0.5 with keys 0 and 1, so the span a key is divided by is zero. A
    // plain division would be 0 / 0 and give NaN; the key expected is 0.
    manager->create_system(0.0, 0.5, &d, true);
    manager->create_system(1.0, 0.5, &d, true);
    EXPECT_EQ(manager->FindKeyForMiddleSystem(0.5), 0.0);
    manager->UpdateKeys();
    EXPECT_TRUE(std::isfinite(station(0)->GetKey()));
}

TEST_F(GlsTest, EndCodesDependOnTheStationCount) {
    start();
    ends();
    ASSERT_EQ(update(nullptr, GLS_CHANGE_NONE), GLS_UPDATE_OK);
    // With two stations the start becomes constant and the end blend.
    EXPECT_EQ(length_codes(manager), (std::vector<int>{1, 3}));
    EXPECT_EQ(station(0)->GetAngleTransitionType(), 1);
    // Clears the code the first update gave, so the next one has to choose again, now for three
    // stations. The start then becomes linear, and the new middle station stays no key.
    station(0)->SetLengthTransitionType(0);
    add(0.5);
    ASSERT_EQ(update(nullptr, GLS_CHANGE_NONE), GLS_UPDATE_OK);
    EXPECT_EQ(length_codes(manager), (std::vector<int>{2, 0, 3}));
}

TEST_F(GlsTest, UpdateErrors) {
    start();
    // The interaction is checked first; without one there is no station set to look at.
    EXPECT_EQ(GLS__update_gls_manager(nullptr, nullptr, 3, false), GLS_UPDATE_NO_INTERACTION);
    EXPECT_EQ(update(nullptr, 3), GLS_UPDATE_NO_STATIONS);
    ends();
    GLS_client_s other{};
    GLS_reset(&other);
    GLS_init(nullptr, &other);
    GLS_csys_data_t s;
    GLS__reset_csys_data(&s);
    const double key = 0.0;
    // This station has key 0, as does the start of the manager under test. It must still be
    // unknown there, so membership has to go by the station itself and not by its key.
    Norvik::GLS* foreign = GLS__create_system(&key, &s, other.interaction, true, false);
    EXPECT_EQ(update(foreign, 4), GLS_UPDATE_UNKNOWN_STATION);
    // The fixture's TearDown deletes only its own client, so the second one is deleted here.
    GLS_delete(&other);
}

TEST_F(GlsTest, ChangingAMiddleLengthMakesItAKeyAndUnfreezesTheConstantBefore) {
    start();
    ends();
    Norvik::GLS* m = add(0.5);
    // A constant start would hand its length on to the next key. As the middle becomes a key
    // through the change, the start has to turn linear or the typed "4" would be lost.
    station(0)->SetLengthTransitionType(GLS_TRANSITION_CONSTANT);
    GLS__update_current_system(m->get_object(DYNVEC_TRANSLATE_HANDLE), false, client.interaction);
    m->set_length("4");
    ASSERT_EQ(update(m, DYNVEC_LENGTH_TEXT), GLS_UPDATE_OK);
    EXPECT_EQ(length_codes(manager), (std::vector<int>{2, 2, 3}));
    EXPECT_EQ(length_of(m), "4");
    EXPECT_EQ(m->GetAngleTransitionType(), 0);  // only the changed law
}

// The law a change applies to follows the change code and, for lengths, the
// focused vector. The changed station becomes a key of that law, and a
// constant key before it stops being constant: otherwise it would copy its
// value over the change, also when the changed station already was a key.
TEST_F(GlsTest, TheChangedLawBecomesAKeyAndKeepsTheUsersValue) {
    // The first three rows change a station that is no key yet, the last three one that already
    // is. DYNVEC_LENGTH_TEXT stands in rows for both lengths, where the focused handle alone tells
    // them apart.
    const struct {
        int change_code;
        GLS_law_handle_type_t law;
        int middle_code;  // the changed station's code before the change
    } cases[] = {
        {DYNVEC_DRAG_LENGTH, GLS_LENGTH_HANDLE, GLS_TRANSITION_UNKNOWN},
        {DYNVEC_LENGTH_TEXT, GLS_LENGTH2_HANDLE, GLS_TRANSITION_UNKNOWN},
        {DYNVEC_DRAG_ANGLE, GLS_ANGLE_HANDLE, GLS_TRANSITION_UNKNOWN},
        {DYNVEC_LENGTH_TEXT, GLS_LENGTH_HANDLE, GLS_TRANSITION_LINEAR},
        {DYNVEC_DRAG_LENGTH, GLS_LENGTH2_HANDLE, GLS_TRANSITION_BLEND},
        {DYNVEC_ANGLE_TEXT, GLS_ANGLE_HANDLE, GLS_TRANSITION_LINEAR},
    };
    auto set_value = [](Norvik::GLS* s, GLS_law_handle_type_t law, const char* text) {
        if (law == GLS_LENGTH_HANDLE) s->set_length(text);
        else if (law == GLS_ANGLE_HANDLE) s->set_angle(text);
        else s->SetLength2(text);
    };
    auto value_of = [](Norvik::GLS* s, GLS_law_handle_type_t law) {
        char l[134], a[134], l2[134];
        s->get_length_and_angle(l, a, l2);
        return std::stod(law == GLS_LENGTH_HANDLE ? l : law == GLS_ANGLE_HANDLE ? a : l2);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "change " << c.change_code << " law " << c.law << " code " << c.middle_code);
        start(GLS_LENGTH_ANGLE_AND_LENGTH2_LAW);
        ends();
        Norvik::GLS* first = station(0);
        Norvik::GLS* m = add(0.5);
        // The start is constant with value 2 in all three laws. Were it still constant after the
        // update, the changed station would read 2 and not 7.
        for (GLS_law_handle_type_t law : {GLS_LENGTH_HANDLE, GLS_ANGLE_HANDLE, GLS_LENGTH2_HANDLE}) {
            set_value(first, law, "2");
            first->set_transition_type(law, GLS_TRANSITION_CONSTANT);
        }
        m->set_transition_type(c.law, c.middle_code);
        // The focus picks the law: the rotate handle for the angle, the translate handle for the
        // length, and the second vector's translate handle for the second length.
        const tag_t handle = c.law == GLS_ANGLE_HANDLE    ? m->get_object(DYNVEC_ROTATE_HANDLE)
                             : c.law == GLS_LENGTH_HANDLE ? m->get_object(DYNVEC_TRANSLATE_HANDLE)
                                                          : m->GetDynamicVector2()->get_object(DYNVEC_TRANSLATE_HANDLE);
        GLS__update_current_system(handle, false, client.interaction);
        set_value(m, c.law, "7");
        ASSERT_EQ(update(m, c.change_code), GLS_UPDATE_OK);
        // A station that was already a key keeps its own code; one with code 0 becomes linear.
        EXPECT_EQ(m->get_transition_type(c.law), c.middle_code ? c.middle_code : GLS_TRANSITION_LINEAR);
        EXPECT_EQ(first->get_transition_type(c.law), GLS_TRANSITION_LINEAR);
        EXPECT_DOUBLE_EQ(value_of(m, c.law), 7.0);
        // The other laws keep their constant start.
        for (GLS_law_handle_type_t law : {GLS_LENGTH_HANDLE, GLS_ANGLE_HANDLE, GLS_LENGTH2_HANDLE}) {
            if (law == c.law) continue;
            EXPECT_EQ(first->get_transition_type(law), GLS_TRANSITION_CONSTANT) << law;
        }
        // Deleted before the next round, because start() resets the client and would lose hold of
        // this interaction.
        GLS_delete(&client);
    }
}

TEST_F(GlsTest, StationsThatAreNoKeyFollowTheLaw) {
    start();
    ends();
    Norvik::GLS* m = add(0.5);
    station(0)->set_length("2");
    station(2)->set_length("6");
    station(0)->SetLengthTransitionType(GLS_TRANSITION_LINEAR);
    station(2)->SetLengthTransitionType(GLS_TRANSITION_LINEAR);
    ASSERT_EQ(update(nullptr, GLS_CHANGE_NONE), GLS_UPDATE_OK);
    // The law runs straight from 2 at key 0 to 6 at key 1, so at 0.5 it gives 2 + 0.5 * (6 - 2) =
    // 4.
    EXPECT_EQ(length_of(m), "4.000000");
    // Deleting the middle length key through the client turns it back into a law value.
    m->set_length("9");
    m->SetLengthTransitionType(GLS_TRANSITION_LINEAR);
    // The current station and the focused translate handle decide what is deleted next: here the
    // length key of the middle station.
    GLS__update_current_system(m->get_object(DYNVEC_TRANSLATE_HANDLE), false, client.interaction);
    // Only the key goes and the station stays in use. Its code returns to 0 and its length from 9
    // to the law's 4, with no separate update call.
    GLS_delete_current_system(&client);
    EXPECT_EQ(m->GetLengthTransitionType(), 0);
    EXPECT_EQ(length_of(m), "4.000000");
}

TEST_F(GlsTest, LockedEndsCopyTheChangedEnd) {
    // One row changes the start and the other the end, as the copy has to work in both directions.
    const struct { int changed_end; const char* text; int copied_to; } cases[] = {{0, "3", 1}, {1, "5", 0}};
    start();
    ends();
    // Not allowing edits of the end laws is what locks them together.
    GLS_allow_end_law_edit(&client, false);
    ASSERT_TRUE(manager->GetLockEndLaws());
    // The constant start the code rules give two stations would break the
    // periodic law before the end: it blends.
    ASSERT_EQ(update(nullptr, GLS_CHANGE_NONE), GLS_UPDATE_OK);
    EXPECT_EQ(length_codes(manager), (std::vector<int>{3, 3}));
    for (const auto& c : cases) {
        Norvik::GLS* changed = station(c.changed_end);
        changed->set_length(c.text);
        ASSERT_EQ(update(changed, DYNVEC_LENGTH_TEXT), GLS_UPDATE_OK);
        EXPECT_EQ(length_of(station(c.copied_to)), c.text) << c.changed_end;
    }
}

TEST_F(GlsTest, ConstantKeyCopiesItsValueToTheNextKey) {
    start();
    ends();
    Norvik::GLS* m = add(0.5);
    station(0)->set_length("2");
    station(0)->SetLengthTransitionType(GLS_TRANSITION_CONSTANT);
    m->set_length("7");
    m->SetLengthTransitionType(GLS_TRANSITION_LINEAR);
    ASSERT_EQ(update(nullptr, GLS_CHANGE_NONE), GLS_UPDATE_OK);
    // No changed station is passed to the update, so nothing protects the 7: the constant start
    // overwrites it. The text "2" is copied as it was typed, without the decimals a law value
    // would have.
    EXPECT_EQ(length_of(m), "2");
}

// Stations and the manager are ordinary objects of the host: undo takes back
// the codes, values and membership a change brought.
TEST_F(GlsTest, UndoTakesBackWhatAnUpdateChanged) {
    start();
    ends();
    Norvik::GLS* m = add(0.5);
    Norvik::GLS* other = add(0.75);
    // Run before the mark, so the codes and the length noted below are already settled and undo
    // has to bring back exactly these.
    ASSERT_EQ(update(nullptr, GLS_CHANGE_NONE), GLS_UPDATE_OK);
    const std::vector<int> codes = length_codes(manager);
    const std::string length = length_of(m);
    // Everything from choosing the current station to the deletion comes after the mark, and one
    // undo takes back all of it.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "law edit");
    GLS__update_current_system(m->get_object(DYNVEC_TRANSLATE_HANDLE), false, client.interaction);
    m->set_length("9");
    ASSERT_EQ(update(m, DYNVEC_LENGTH_TEXT), GLS_UPDATE_OK);
    ASSERT_TRUE(manager->delete_system(other->get_object(DYNVEC_ORIGIN_HANDLE)));
    ASSERT_EQ(manager->size_of(), 3);
    UNDO_QJ_undo_to_mark(mark, "law edit");
    UNDO_QJ_delete_mark(mark, "law edit");
    EXPECT_EQ(manager->size_of(), 4);
    EXPECT_EQ(length_codes(manager), codes);
    EXPECT_EQ(length_of(m), length);
    // No station was current when the mark was set, so undo clears the current station too.
    EXPECT_EQ(manager->get_current_system(), nullptr);
}

TEST_F(GlsTest, TransitionForAllStartsAtTheCurrentStation) {
    start();
    ends();
    add(0.5);
    GLS__update_current_system(station(1)->get_object(DYNVEC_TRANSLATE_HANDLE), false, client.interaction);
    manager->set_transition_for_all(GLS_LENGTH_HANDLE, GLS_TRANSITION_BLEND);
    // The current station and those after it become blend; the start lies before it and keeps 0.
    // No update runs here, so the rules give the start no code of their own.
    EXPECT_EQ(length_codes(manager), (std::vector<int>{0, 3, 3}));
}

TEST_F(GlsTest, LengthOnlyLawsMakeNoAngleLaw) {
    start(GLS_LENGTH_LAW);
    ends();
    ASSERT_EQ(update(nullptr, GLS_CHANGE_NONE), GLS_UPDATE_OK);
    // Left uninitialised on purpose of the check: GLS_create_law has to write all three entries,
    // with null for a law the type does not have.
    Norvik::MODL_law* laws[3];
    ASSERT_EQ(GLS_create_law(&client, nullptr, laws), 0);
    EXPECT_NE(laws[0], nullptr);
    EXPECT_EQ(laws[1], nullptr);
    EXPECT_EQ(laws[2], nullptr);
    // A created law belongs to the caller, who frees it.
    MODL_law_pm_free(laws[0]);
}

TEST_F(GlsTest, LoadingAnAngleLawMakesOneStationPerKey) {
    start(GLS_ANGLE_LAW);
    const int codes[] = {2, 2, 3};
    const double params[] = {0.0, 0.4, 1.0}, values[] = {10.0, 30.0, 20.0};
    int error = 0;
    Norvik::MODL_law* angle = MODL_law_mk_multi_seg_pm(3, codes, params, values, nullptr, nullptr, &error);
    ASSERT_NE(angle, nullptr);
    // The slots are length, angle and second length, in that order. A law type uses its own slots
    // and the others may be null.
    Norvik::MODL_law* laws[3] = {nullptr, angle, nullptr};
    ASSERT_EQ(GLS_load_manager(laws, &client), 0);
    // Freed before the stations are read, so these must hold the values themselves and not refer
    // to the law.
    MODL_law_pm_free(angle);
    ASSERT_EQ(manager->size_of(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(station(i)->GetOriginParameter(), params[i]);
        EXPECT_EQ(station(i)->GetAngleTransitionType(), codes[i]);
    }
    EXPECT_NEAR(station(1)->GetKey(), 0.4, 1e-12);
    char l[134], a[134];
    station(1)->get_length_and_angle(l, a, nullptr);
    EXPECT_DOUBLE_EQ(std::stod(a), 30.0);
}

// Loading all three laws: each station carries the length, angle and second
// length of its key with their codes.
TEST_F(GlsTest, LoadingThreeLawsGivesEachStationItsThreeKeys) {
    start(GLS_LENGTH_ANGLE_AND_LENGTH2_LAW);
    const double params[] = {0.0, 0.4, 1.0};
    const int codes[3][3] = {{2, 4, 3}, {3, 2, 2}, {4, 2, 3}};  // no constant: the rules keep every value
    // Values and codes differ between laws and stations, so a mixed-up slot or index shows. The
    // parameters are shared, which is why nine keys make three stations and not nine.
    const double values[3][3] = {{5, 6, 7}, {10, 20, 30}, {1.5, 2.5, 3.5}};
    Norvik::MODL_law* laws[3] = {};
    int error = 0;
    for (int l = 0; l < 3; ++l) {
        laws[l] = MODL_law_mk_multi_seg_pm(3, codes[l], params, values[l], nullptr, nullptr, &error);
        ASSERT_NE(laws[l], nullptr) << l;
    }
    // The result is kept and checked after the laws are freed, since a failing ASSERT leaves the
    // test at once and would leak them.
    const int loaded = GLS_load_manager(laws, &client);
    for (auto* law : laws) MODL_law_pm_free(law);
    ASSERT_EQ(loaded, 0);
    ASSERT_EQ(manager->size_of(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Norvik::GLS* s = station(i);
        char l[134], a[134], l2[134] = "";
        s->get_length_and_angle(l, a, l2);
        EXPECT_DOUBLE_EQ(std::stod(l), values[0][i]);
        EXPECT_DOUBLE_EQ(std::stod(a), values[1][i]);
        EXPECT_DOUBLE_EQ(std::stod(l2), values[2][i]);
        EXPECT_EQ(s->GetLengthTransitionType(), codes[0][i]);
        EXPECT_EQ(s->GetAngleTransitionType(), codes[1][i]);
        EXPECT_EQ(s->GetLength2TransitionType(), codes[2][i]);
    }
}

// A law of one key makes one station, the start, with key 0: its key is not
// worked out by dividing by the number of gaps between keys.
TEST_F(GlsTest, LoadingASingleKeyLawMakesOneStartStation) {
    start(GLS_LENGTH_LAW);
    const int codes[] = {2};
    const double params[] = {0.0}, values[] = {4.0};
    int error = 0;
    Norvik::MODL_law* length = MODL_law_mk_multi_seg_pm(1, codes, params, values, nullptr, nullptr, &error);
    ASSERT_NE(length, nullptr);
    Norvik::MODL_law* laws[3] = {length, nullptr, nullptr};
    ASSERT_EQ(GLS_load_manager(laws, &client), 0);
    MODL_law_pm_free(length);
    ASSERT_EQ(manager->size_of(), 1);
    Norvik::GLS *s = nullptr, *e = nullptr;
    manager->get_end_systems(&s, &e);
    EXPECT_EQ(s, station(0));
    // With one station there is a start but no end, so callers have to expect a null end here.
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(s->GetKey(), 0.0);
    EXPECT_EQ(length_of(s), "4");
}

// Without an interaction (the client was never initialised) the law calls
// answer 1 and touch nothing, below the host's checking level.
TEST_F(GlsTest, LawCallsWithoutAnInteractionAnswerOne) {
    GLS_reset(&client);
    // The address of the client stands in for a law. It is not one and must not be read through;
    // it is there so that clearing the slot to null can be seen.
    Norvik::MODL_law* laws[3] = {reinterpret_cast<Norvik::MODL_law*>(&client), nullptr, nullptr};
    EXPECT_EQ(GLS_create_law(&client, nullptr, laws), 1);
    EXPECT_EQ(laws[0], nullptr);
    EXPECT_EQ(GLS_load_manager(laws, &client), 1);
    int ids[3] = {-1, -1, -1};
    EXPECT_EQ(GLS_create_runtime_law(&client, ids), 1);
    EXPECT_EQ(ids[0], 0);
}

TEST_F(GlsTest, LoadingStopsWhenTheClientRefusesAKey) {
    start(GLS_ANGLE_LAW);
    // Replaces the callback from start(). Leaving the record untouched is how the client refuses,
    // so here the keys at 0 and 0.4 are placed and the one at 1 is refused.
    GLS_register_translate_by_parameter_cb(&client, [](double t, void*, GLS_csys_data_t* s) {
        if (t < 0.5) gls_test::place_at_parameter(t, nullptr, s);
    });
    const int codes[] = {2, 2, 3};
    const double params[] = {0.0, 0.4, 1.0}, values[] = {10.0, 30.0, 20.0};
    int error = 0;
    Norvik::MODL_law* angle = MODL_law_mk_multi_seg_pm(3, codes, params, values, nullptr, nullptr, &error);
    Norvik::MODL_law* laws[3] = {nullptr, angle, nullptr};
    EXPECT_EQ(GLS_load_manager(laws, &client), 1);
    MODL_law_pm_free(angle);
    EXPECT_EQ(manager->size_of(), 2);  // stations made before remain
}

TEST_F(GlsTest, AnInvalidLawTypeIsReportedAndKeepsTheMaskZero) {
    GLS_reset(&client);
    client.law_type = static_cast<GLS_law_type_t>(7);
    // start() is not used here, so that the number of reports can be taken just before GLS_init
    // and compared just after it.
    const std::size_t reported = hx::internal_errors().size();
    // The wrong type is reported but does not stop the call: manager and interaction are made,
    // with no bit set in the object mask.
    Norvik::GLS_manager* made = GLS_init(nullptr, &client);
    ASSERT_EQ(hx::internal_errors().size(), reported + 1);
    EXPECT_NE(hx::internal_errors().back().find("gls:"), std::string::npos);
    EXPECT_NE(hx::internal_errors().back().find("Invalid law type."), std::string::npos);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(client.interaction, nullptr);
    EXPECT_EQ(client.interaction->object_mask, 0);
    GLS_delete(&client);
}

// ---- re-placing stations after the client's inputs change ---------------------

// The client's new placement: the spine lifted to y = 1; the station at 0.5
// is refused.
void lifted_at_parameter(double t, void*, GLS_csys_data_t* s) {
    // Returning without writing to the record is the refusal. The tolerance lets 0.5 be recognised
    // after it has been through a calculation.
    if (std::fabs(t - 0.5) < 1e-12) return;
    gls_test::place_at_parameter(t, nullptr, s);
    s->vector_data.origin[1] = 1;
}
// Takes the x coordinate as the parameter, so the by-point and by-parameter rows can expect the
// same heights.
void lifted_at_point(const double p[3], void*, GLS_csys_data_t* s) { lifted_at_parameter(p[0], nullptr, s); }

// Every station goes where the client's callback of the method places it; a
// station the client refuses stays; without the method's callback nothing moves.
TEST_F(GlsTest, UpdateAllReplacesEveryStationTheClientPlaces) {
    const struct {
        const char* what;
        GLS_update_method_t method;
        bool by_point, by_parameter;  // which callbacks are registered
        // Where the callback is there, the refused station at 0.5 keeps height 0 and the others
        // rise to 1. In the last two rows only the other method's callback is registered, and it
        // must not be used in its place.
        std::vector<double> heights;  // y of the origins at 0, 0.5, 0.75, 1
    } cases[] = {
        {"by point", GLS_UPDATE_BY_POINT, true, false, {1, 0, 1, 1}},
        {"by parameter", GLS_UPDATE_BY_PARAMETER, false, true, {1, 0, 1, 1}},
        {"by point without its callback", GLS_UPDATE_BY_POINT, false, true, {0, 0, 0, 0}},
        {"by parameter without its callback", GLS_UPDATE_BY_PARAMETER, true, false, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        start();
        ends();
        add(0.5);
        add(0.75);
        // Registered after the stations are made, so they start at height 0. Passing null removes
        // a callback, including the one start() registered.
        GLS_register_translate_by_point_cb(&client, c.by_point ? lifted_at_point : nullptr);
        GLS_register_translate_by_parameter_cb(&client, c.by_parameter ? lifted_at_parameter : nullptr);
        GLS_update_all(&client, c.method);
        std::vector<double> heights;
        for (int i = 0; i < 4; ++i) {
            double positions[9];
            station(i)->get_handle_positions(positions);
            // The positions are three points of three coordinates with the origin first, so index
            // 1 is its y.
            heights.push_back(positions[1]);
        }
        EXPECT_EQ(heights, c.heights) << c.what;
        // Lifting the spine changes where the station is, not its parameter along the spine.
        EXPECT_NEAR(station(2)->GetOriginParameter(), 0.75, 1e-12) << c.what;
        GLS_delete(&client);
    }
}

// A host exception while the stations are re-placed leaves no block of the
// host allocator behind (the fixture checks).
TEST_F(GlsTest, AHostExceptionWhileReplacingLeaksNothing) {
    start();
    ends();
    add(0.5);
    GLS_register_translate_by_parameter_cb(&client, lifted_at_parameter);
    // Set after the stations are built, so the failing call falls inside the re-placing and not in
    // add().
    hx::fail_nth_call("OM_set_reals", 1, 77, hx::FailMode::throw_exception);
    EXPECT_THROW(GLS_update_all(&client, GLS_UPDATE_BY_PARAMETER), Norvik::Error::Exception);
}

TEST_F(GlsTest, EndParametersAreAskedFromTheEndStations) {
    start();
    // A value no station could have, so a write to the array would show when there are no
    // stations.
    double parameters[2] = {-7, -7};
    GLS_ask_end_system_parameters(&client, parameters);
    EXPECT_EQ(parameters[0], -7) << "no stations: untouched";
    EXPECT_EQ(parameters[1], -7);
    ends(0.2, 0.9);
    GLS_ask_end_system_parameters(&client, parameters);
    EXPECT_DOUBLE_EQ(parameters[0], 0.2);
    EXPECT_DOUBLE_EQ(parameters[1], 0.9);
}

// The client fills a station record: given texts are copied, null ones
// skipped, the axes unitised; no record, nothing.
TEST_F(GlsTest, LoadingAStationRecord) {
    GLS_csys_data_t s;
    GLS__reset_csys_data(&s);
    const std::string angle_before = s.vector_data.angle_text;
    const double origin[3] = {1, 2, 3};
    const double axes[3][3] = {{2, 0, 0}, {0, 3, 0}, {0, 0, 0.5}};
    // Texts are passed by the address of a pointer. The length points to a text; the angle's
    // address is valid but the pointer there is null, and this is the case that is skipped.
    const char* length = "5";
    const char* none = nullptr;
    GLS_load_csys_data(0.25, origin, &length, &none, axes, &s);
    EXPECT_EQ(s.parameter, 0.25);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.vector_data.origin[i], origin[i]);
    EXPECT_STREQ(s.vector_data.length_text, "5");
    EXPECT_EQ(s.vector_data.angle_text, angle_before);
    // Each axis is divided by its own length: 2, 3 and 0.5 all become 1, the short axis being
    // stretched as the long ones are shrunk.
    const double unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(s.vector_data.csys[i], unit[i]) << i;
    // With a null record the call has to return before it writes anything. There is nothing to
    // compare; the test passes if it does not crash.
    GLS_load_csys_data(0.5, origin, &length, nullptr, axes, nullptr);
}

}  // namespace
