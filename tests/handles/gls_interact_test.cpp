// Law stations under the user's hand: dragging origins and lengths, picking
// a handle and typing into its input field, the refusal of a parameter
// beyond the segment, and deleting stations and keys.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "handles/gls_test_support.h"
#include "handles/handle_classes.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/ui_special.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Uses x alone as the parameter, because the stations of these tests lie along the x axis. A click
// at (0.4, 0.3) therefore places a station at 0.4, and y has no effect.
void place_at_point(const double p[3], void* data, GLS_csys_data_t* s) { gls_test::place_at_parameter(p[0], data, s); }

int open_ok(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

// Shared ground for the gesture tests: an active client with no spine and two end stations at
// parameters 0 and 1. Gestures are queued first and take effect when run_dialog plays them, so a
// test checks its results after that call. Derived fixtures vary the law type or the activation.
class GlsInteractTest : public HostTest {
protected:
    FixturePart part{"laws"};
    GLS_client_s client{};
    Norvik::GLS_manager* manager = nullptr;
    // SetUp copies this into the client before GLS_init. Derived fixtures therefore change it in
    // their constructors, which run before SetUp; a later change would not reach the client.
    GLS_law_type_t law_type = GLS_LENGTH_LAW;

    void SetUp() override {
        HostTest::SetUp();
        GLS_reset(&client);
        // Set after the reset, which would otherwise be free to overwrite it, and before GLS_init.
        client.law_type = law_type;
        manager = GLS_init(nullptr, &client);
        GLS_activate(&client, nullptr);
        GLS_register_translate_by_parameter_cb(&client, gls_test::place_at_parameter);
        GLS_register_translate_by_point_cb(&client, place_at_point);
        // Each round fills the client's default station record afresh and creates a station from
        // it. The results are the two end stations, so a station added between them later has
        // index 1.
        for (double t : {0.0, 1.0}) {
            GLS__reset_csys_data(&client.default_station);
            gls_test::place_at_parameter(t, nullptr, &client.default_station);
            ASSERT_TRUE(GLS_create(&client, true));
        }
        GLS_blank_all(&client, false);
    }
    void TearDown() override {
        GLS_delete(&client);
        HostTest::TearDown();
    }
    Norvik::GLS* station(int i) { return gls_test::station_at(manager, i); }
    // Makes a station directly from a record of its own, without a gesture and without touching
    // the client's default station. Callers that rely on the result check it for null.
    Norvik::GLS* add(double t) {
        GLS_csys_data_t s;
        GLS__reset_csys_data(&s);
        gls_test::place_at_parameter(t, nullptr, &s);
        return GLS__create_system(nullptr, &s, client.interaction, false, true);
    }
    // The dialog the gestures are made in; it waits until the user presses OK.
    void run_dialog() {
        MT_item_s item;
        MT_initialize_item(&item);
        mtVaAddItems(MT_OPEN_CB_ITEM, &item, open_ok, static_cast<void*>(nullptr), 0);
        // OK is queued behind whatever gestures the test has already queued, so these are played
        // while the dialog is open and OK closes it last.
        hx::user().press("OK");
        EXPECT_EQ(mtDialogExtended("Shape the law", "Law", 1, &item, nullptr), MT_OK_RESPONSE);
    }
    // The ids are indexed by the field's enumerator. The access is checked, so asking before the
    // fields have been created throws instead of reading past the end.
    int field(GLS_field_t f) const { return hx::gwif::field_ids().at(static_cast<std::size_t>(f)); }
    // Gives the text in the field's first item. The result of find is used without a null check,
    // so the field must exist.
    std::string shown(GLS_field_t f) const { return hx::gwif::find(field(f))->items.at(0).value; }
    static std::string length_of(Norvik::GLS* s) {
        // The call fills all three texts at once, so the callers' buffers must all be there even
        // when one text is wanted. The value stays text, which lets tests compare it exactly or
        // convert it with std::stod.
        char l[134], a[134], l2[134] = "";
        s->get_length_and_angle(l, a, l2);
        return l;
    }
    static std::string angle_of(Norvik::GLS* s) {
        char l[134], a[134], l2[134] = "";
        s->get_length_and_angle(l, a, l2);
        return a;
    }
    // On the line of the stations x equals the parameter, so at(0.6) is the cursor position of a
    // station at 0.6.
    static hx::GesturePoint at(double x, double y = 0) { return {x, y, 0, true}; }
};

TEST_F(GlsInteractTest, DraggingAMiddleOriginMovesTheStationButNeverPastItsNeighbour) {
    Norvik::GLS* middle = add(0.5);
    Norvik::GLS* late = add(0.8);
    ASSERT_NE(middle, nullptr);
    ASSERT_NE(late, nullptr);
    const tag_t origin = middle->get_object(DYNVEC_ORIGIN_HANDLE);
    hx::drag(origin, {at(0.5), at(0.6), at(0.7)});
    // 0.78 is accepted. 0.7995 is only 0.0005 short of the neighbour at 0.8, inside the 0.001 that
    // must stay free, and 0.95 lies beyond it. The station therefore stays at 0.78 instead of
    // jumping over or being clamped to the limit.
    hx::drag(origin, {at(0.7), at(0.78), at(0.7995), at(0.95)});  // towards and past the neighbour at 0.8
    run_dialog();
    EXPECT_NEAR(middle->GetOriginParameter(), 0.78, 1e-9) << "the last position more than 0.001 short of 0.8";
    EXPECT_NEAR(late->GetOriginParameter(), 0.8, 1e-12);
    EXPECT_EQ(client.interaction->current_handle, NULL_TAG) << "a handle not current before the drag is released";
    // Three equals the number of positions that moved the station: 0.6, 0.7 and 0.78. The two
    // starting positions and the two refused ones are not part of that number.
    EXPECT_EQ(journal().count("GIT_macro_record_event"), 3u) << "every drag position goes to the macro";
}

TEST_F(GlsInteractTest, EndOriginsMoveOnlyOnceTheClientAllowsIt) {
    Norvik::GLS *start = nullptr, *end = nullptr;
    manager->get_end_systems(&start, &end);
    const tag_t origin = end->get_object(DYNVEC_ORIGIN_HANDLE);
    // The pick and the drag are both tried while the option is off, since either could reach the
    // end station by its own route.
    hx::pick(origin);
    hx::drag(origin, {at(1.0), at(0.9)});
    run_dialog();
    EXPECT_EQ(client.interaction->current_handle, NULL_TAG) << "the pick is refused";
    EXPECT_NEAR(end->GetOriginParameter(), 1.0, 1e-12);

    // From here the same two gestures must succeed. The pick runs in a dialog of its own so that
    // the current handle and its field can be checked before the drag.
    GLS_set_client_option(&client, true);
    hx::pick(origin);
    run_dialog();
    EXPECT_EQ(client.interaction->current_handle, origin);
    EXPECT_TRUE(hx::gwif::find(field(GLS_FIELD_PARAMETER))->shown) << "an end station's parameter may be typed now";
    hx::drag(origin, {at(1.0), at(0.9)});
    run_dialog();
    EXPECT_NEAR(end->GetOriginParameter(), 0.9, 1e-9);
    // The status texts are held per station place and handle. The option also changes the text for
    // the end origin, which otherwise says that the system cannot be translated.
    EXPECT_STREQ(client.interaction->status_messages[GLS_POSITION_END][0], "Translate the system");
}

TEST_F(GlsInteractTest, DraggingAMiddleLengthMakesItAKey) {
    Norvik::GLS* middle = add(0.5);
    // Unknown marks a middle station that is no key of the length law: its length is worked out
    // from the law. Without this check the change to linear below would prove nothing.
    ASSERT_EQ(middle->GetLengthTransitionType(), GLS_TRANSITION_UNKNOWN);
    const std::string before = length_of(middle);
    // Three points in a row: the origin at 0, the length handle at 3 and the rotation handle at 6.
    double positions[9];
    middle->get_handle_positions(positions);
    const tag_t length = middle->get_object(DYNVEC_TRANSLATE_HANDLE);
    // The target lies on the line from the origin through the handle, 0.7 of their distance
    // further out. The handle thus ends at 1.7 times its old distance, a change too large to be
    // lost in rounding the length text.
    hx::drag(length, {{positions[3], positions[4], positions[5], true},
                      {positions[3] + 0.7 * (positions[3] - positions[0]), positions[4] + 0.7 * (positions[4] - positions[1]),
                       positions[5] + 0.7 * (positions[5] - positions[2]), true}});
    run_dialog();
    EXPECT_NE(length_of(middle), before);
    EXPECT_EQ(middle->GetLengthTransitionType(), GLS_TRANSITION_LINEAR);
}

TEST_F(GlsInteractTest, TypedLengthAndParameterApplyToTheCurrentStation) {
    Norvik::GLS* middle = add(0.5);
    // Picking makes the handle current, and the current handle decides which input field is shown.
    // Typing into the field then acts on that handle's station.
    hx::pick(middle->get_object(DYNVEC_TRANSLATE_HANDLE));
    run_dialog();
    ASSERT_TRUE(hx::gwif::find(field(GLS_FIELD_LENGTH))->shown);
    EXPECT_FALSE(hx::gwif::find(field(GLS_FIELD_PARAMETER))->shown);
    ASSERT_TRUE(hx::gwif::type(field(GLS_FIELD_LENGTH), 0, "2.5"));
    EXPECT_DOUBLE_EQ(std::stod(length_of(middle)), 2.5);
    // A typed length turns the station into a key of the length law, just as dragging the handle
    // does.
    EXPECT_EQ(middle->GetLengthTransitionType(), GLS_TRANSITION_LINEAR);

    hx::pick(middle->get_object(DYNVEC_ORIGIN_HANDLE));
    run_dialog();
    ASSERT_TRUE(hx::gwif::find(field(GLS_FIELD_PARAMETER))->shown);
    // The field shows percent while the station holds a fraction: 0.5 appears as 50, and typing 30
    // gives 0.3.
    EXPECT_DOUBLE_EQ(std::stod(shown(GLS_FIELD_PARAMETER)), 50);
    ASSERT_TRUE(hx::gwif::type(field(GLS_FIELD_PARAMETER), 0, "30"));
    EXPECT_NEAR(middle->GetOriginParameter(), 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(std::stod(shown(GLS_FIELD_PARAMETER)), 30);
    // Text that is no number changes nothing.
    ASSERT_TRUE(hx::gwif::type(field(GLS_FIELD_PARAMETER), 0, "3o"));
    // The whole text must be a number. Reading only the leading digit of "3o" would have moved the
    // station to 0.03. The typing call still returned true, so its result says nothing about
    // whether the value was applied.
    EXPECT_NEAR(middle->GetOriginParameter(), 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(std::stod(shown(GLS_FIELD_PARAMETER)), 30);
}

// The limits shown are the neighbours' parameters, kept 0.1 percent away,
// except at the open spine's own ends.
TEST_F(GlsInteractTest, ParameterBeyondTheSegmentIsRefusedWithTheDialog) {
    Norvik::GLS* middle = add(0.5);
    Norvik::GLS *start = nullptr, *end = nullptr;
    manager->get_end_systems(&start, &end);
    // Without this option the picks on the end origins would be refused and their parameter field
    // could not be used.
    GLS_set_client_option(&client, true);
    // With stations at 0, 50 and 100 percent, the middle one may go from 0 + 0.1 to 100 - 0.1. The
    // start station keeps 0.00 as its lower limit and stops at 50 - 0.1 = 49.90; the end station
    // starts at 50 + 0.1 = 50.10 and may reach 100.00.
    const struct {
        Norvik::GLS* station;
        const char* typed;
        const char* limits;
        double shown;
    } cases[] = {
        {middle, "150", "The permissible limits for the segment are 0.10 and 99.90.", 50},
        {start, "60", "The permissible limits for the segment are 0.00 and 49.90.", 0},
        {end, "-20", "The permissible limits for the segment are 50.10 and 100.00.", 100},
    };
    for (const auto& c : cases) {
        hx::pick(c.station->get_object(DYNVEC_ORIGIN_HANDLE));
        run_dialog();
        // Emptied for each case, so that the messages found below come from this refusal and not
        // from the case before.
        journal().clear();
        // The refusal opens a message dialog from within the typing call, so the answer to it has
        // to be queued beforehand.
        hx::user().answer(1);
        ASSERT_TRUE(hx::gwif::type(field(GLS_FIELD_PARAMETER), 0, c.typed)) << c.typed;
        EXPECT_TRUE(journal().contains("message", "Multiple Segment Law")) << c.typed;
        EXPECT_TRUE(journal().contains("message", "Input parameter percentage value exceeds the permissible segment limits."));
        EXPECT_TRUE(journal().contains("message", c.limits)) << c.typed;
        EXPECT_NEAR(c.station->GetOriginParameter(), c.shown / 100, 1e-12) << c.typed;
        EXPECT_DOUBLE_EQ(std::stod(shown(GLS_FIELD_PARAMETER)), c.shown) << "the field shows the station's value again";
    }
}

// Refuses by leaving the station record untouched: the callback returns nothing, so an unfilled
// record is how the library learns of the refusal.
void refuse_parameter(double, void*, GLS_csys_data_t*) {}

// A typed parameter that the client does not place (it refuses, or has no
// callback) leaves the station where it is: it is not moved to the empty
// record's origin.
TEST_F(GlsInteractTest, ATypedParameterNobodyPlacesLeavesTheStation) {
    const struct {
        const char* what;
        GLS_translate_by_parameter_cb_t callback;
    } cases[] = {{"client refuses", refuse_parameter}, {"no callback", nullptr}};
    Norvik::GLS* middle = add(0.5);
    for (const auto& c : cases) {
        // The pick is repeated in each round after the callback has been replaced, so both cases
        // start from a station at 0.5 with its origin current.
        GLS_register_translate_by_parameter_cb(&client, c.callback);
        hx::pick(middle->get_object(DYNVEC_ORIGIN_HANDLE));
        run_dialog();
        ASSERT_TRUE(hx::gwif::type(field(GLS_FIELD_PARAMETER), 0, "30")) << c.what;
        double positions[9];
        middle->get_handle_positions(positions);
        EXPECT_NEAR(middle->GetOriginParameter(), 0.5, 1e-12) << c.what;
        // The handle's position is checked beside the parameter, because a station could keep its
        // parameter and still be drawn at the origin of the unfilled record.
        EXPECT_NEAR(positions[0], 0.5, 1e-12) << c.what;
        EXPECT_DOUBLE_EQ(std::stod(shown(GLS_FIELD_PARAMETER)), 50) << c.what;
    }
}

// A typed length outside the station's range is not taken; the status line
// tells the range.
TEST_F(GlsInteractTest, ALengthOutsideTheRangeShowsThePermissibleLimits) {
    // The first entry turns on the check for lengths, the second leaves angles unchecked. The
    // permitted lengths are 1 to 2. The range is set before the middle station is added, and the
    // new station is held to it as well.
    const bool check[2] = {true, false};
    const double lengths[2] = {1, 2}, angles[2] = {0, 0};
    manager->set_range_info_for_all(check, lengths, angles);
    Norvik::GLS* middle = add(0.5);
    hx::pick(middle->get_object(DYNVEC_TRANSLATE_HANDLE));
    run_dialog();
    ASSERT_TRUE(hx::gwif::type(field(GLS_FIELD_LENGTH), 0, "1.5"));
    // 1.5 lies within the range and is taken, so it is the text that must survive the attempt to
    // enter 5.
    const std::string kept = length_of(middle);
    ASSERT_TRUE(hx::gwif::type(field(GLS_FIELD_LENGTH), 0, "5"));
    // A refused length is reported in the status line, so no answer is queued here, unlike for a
    // refused parameter, which opens a dialog.
    EXPECT_EQ(hx::messages::status_text(), "The permissible limits for the length are 1.00 and 2.00.");
    EXPECT_EQ(length_of(middle), kept);
    EXPECT_EQ(shown(GLS_FIELD_LENGTH), kept) << "the field shows the kept length again";
}

TEST_F(GlsInteractTest, DeletingRemovesAMiddleStationOrItsKeyButNotAnEnd) {
    Norvik::GLS* middle = add(0.5);
    Norvik::GLS* other = add(0.25);
    ASSERT_EQ(manager->size_of(), 4);
    // A length key of a middle station goes back to a value from the law.
    hx::pick(other->get_object(DYNVEC_TRANSLATE_HANDLE));
    run_dialog();
    ASSERT_TRUE(hx::gwif::type(field(GLS_FIELD_LENGTH), 0, "3"));
    ASSERT_EQ(other->GetLengthTransitionType(), GLS_TRANSITION_LINEAR);
    // What is deleted depends on the current handle. With the length handle current, the station
    // stays and loses only its length key; with the origin current, as further down, the station
    // itself goes.
    GLS_delete_current_system(&client);
    EXPECT_EQ(other->GetLengthTransitionType(), GLS_TRANSITION_UNKNOWN);
    // Once the key is gone the length is computed from the law again, so the typed 3 must not
    // linger.
    EXPECT_NE(std::stod(length_of(other)), 3.0);

    hx::pick(middle->get_object(DYNVEC_ORIGIN_HANDLE));
    run_dialog();
    GLS_delete_current_system(&client);
    EXPECT_EQ(manager->size_of(), 3);
    // The deleted station owned the current handle, so the interaction must let go of it and hide
    // its field.
    EXPECT_EQ(client.interaction->current_handle, NULL_TAG);
    EXPECT_FALSE(hx::gwif::find(field(GLS_FIELD_PARAMETER))->shown);

    Norvik::GLS *start = nullptr, *end = nullptr;
    manager->get_end_systems(&start, &end);
    // The end origin can only be picked with this option on. Otherwise nothing would be current at
    // the deletion, and the unchanged count would not show that end stations are protected.
    GLS_set_client_option(&client, true);
    hx::pick(end->get_object(DYNVEC_ORIGIN_HANDLE));
    run_dialog();
    GLS_delete_current_system(&client);
    EXPECT_EQ(manager->size_of(), 3) << "end stations stay";
}

// Leaves the record as it came, which is how a point callback turns a point down.
void refuse_point(const double[3], void*, GLS_csys_data_t*) {}

// A snapped click in space, with no handle current, inserts a station where
// the client places it; a point the client refuses makes none.
TEST_F(GlsInteractTest, ASnappedClickInSpaceInsertsAStation) {
    hx::pick_at(at(0.4, 0.3), true);
    run_dialog();
    ASSERT_EQ(manager->size_of(), 3);
    // Stations are ordered along the law, so the one placed between 0 and 1 has index 1.
    Norvik::GLS* inserted = station(1);
    EXPECT_NEAR(inserted->GetOriginParameter(), 0.4, 1e-12);
    // The key is the station's position in the law and must start out equal to its parameter.
    EXPECT_NEAR(inserted->GetKey(), 0.4, 1e-12);

    GLS_register_translate_by_point_cb(&client, refuse_point);
    hx::pick_at(at(0.7, 0.3), true);
    run_dialog();
    EXPECT_EQ(manager->size_of(), 3);
}

// One person's session: a station is inserted with a snapped click, dragged,
// given a typed parameter and deleted from its popup; its key follows its
// parameter throughout.
TEST_F(GlsInteractTest, AUserInsertsDragsTypesAndDeletesAStation) {
    // Each step builds on the one before: the station is inserted at 0.4, dragged to 0.6, typed to
    // 0.2 and then deleted, which leaves the two end stations.
    hx::pick_at(at(0.4, 0.3), true);
    run_dialog();
    ASSERT_EQ(manager->size_of(), 3);
    Norvik::GLS* inserted = station(1);
    const tag_t origin = inserted->get_object(DYNVEC_ORIGIN_HANDLE);

    hx::drag(origin, {at(0.4), at(0.5), at(0.6)});
    run_dialog();
    EXPECT_NEAR(inserted->GetOriginParameter(), 0.6, 1e-9);
    EXPECT_NEAR(inserted->GetKey(), 0.6, 1e-9);

    // The drag has let go of the handle again, so it must be picked before a value can be typed
    // for it.
    hx::pick(origin);
    run_dialog();
    ASSERT_TRUE(hx::gwif::type(field(GLS_FIELD_PARAMETER), 0, "20"));
    EXPECT_NEAR(inserted->GetOriginParameter(), 0.2, 1e-12);
    EXPECT_NEAR(inserted->GetKey(), 0.2, 1e-12);

    hx::popup_entry(origin, "Delete");
    run_dialog();
    EXPECT_EQ(manager->size_of(), 2);
    EXPECT_EQ(client.interaction->current_handle, NULL_TAG);
}

// Editing in context, the snapped point is in the displayed part: the client
// gets it in the work part.
TEST_F(GlsInteractTest, ASnappedPointInContextIsGivenInTheWorkPart) {
    const tag_t assembly = hx::part::create_part("assembly");
    const double turn[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double shift[3] = {10, 0, 0};
    // The occurrence shifts the work part by 10 along x, so the displayed point 10.4 is 0.4 in the
    // work part. Passed on unconverted, 10.4 would lie far beyond the end station at 1.
    hx::part::set_work_part(part.tag(), hx::part::create_occurrence(assembly, part.tag(), turn, shift));
    hx::pick_at(at(10.4, 0.3), true);
    run_dialog();
    ASSERT_EQ(manager->size_of(), 3);
    EXPECT_NEAR(station(1)->GetOriginParameter(), 0.4, 1e-12);
}

// Dragging in context: the cursor moves in the displayed part, the station
// in the work part.
TEST_F(GlsInteractTest, DraggingInContextMovesTheStationInTheWorkPart) {
    const tag_t assembly = hx::part::create_part("assembly");
    // A quarter turn about z comes on top of the shift. The work part's x axis no longer runs
    // along the displayed x axis, so a drag that took only the shift into account would not arrive
    // at 0.6.
    const double turn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    const double shift[3] = {10, 0, 0};
    hx::part::set_work_part(part.tag(), hx::part::create_occurrence(assembly, part.tag(), turn, shift));
    Norvik::GLS* middle = add(0.5);
    // Turns a parameter on the work part's x axis into a cursor position in the displayed part.
    // Using the host's conversion keeps the test free of assumptions about how the matrix is laid
    // out.
    const auto displayed = [](double x) {
        const double work[3] = {x, 0, 0};
        double out[3];
        CONTEXT_adjust_point(CONTEXT_WORK_PART, work, CONTEXT_DISPLAYED_PART, out);
        return hx::GesturePoint{out[0], out[1], out[2], true};
    };
    hx::drag(middle->get_object(DYNVEC_ORIGIN_HANDLE), {displayed(0.5), displayed(0.6)});
    run_dialog();
    EXPECT_NEAR(middle->GetOriginParameter(), 0.6, 1e-9);
}

TEST_F(GlsInteractTest, FinishingTasksLetsTheCurrentHandleGo) {
    Norvik::GLS* middle = add(0.5);
    const tag_t length = middle->get_object(DYNVEC_TRANSLATE_HANDLE);
    hx::pick(length);
    run_dialog();
    // The handle must be highlighted and its field shown first, or finding them gone afterwards
    // would prove nothing.
    ASSERT_TRUE(hx::highlight::is_highlighted(length));
    ASSERT_TRUE(hx::gwif::find(field(GLS_FIELD_LENGTH))->shown);
    // Returns true when there was a current handle to let go, and false when called again with
    // nothing left.
    EXPECT_TRUE(GLS_finish_tasks(&client));
    EXPECT_TRUE(hx::highlight::highlighted().empty());
    for (GLS_field_t f : {GLS_FIELD_LENGTH, GLS_FIELD_ANGLE, GLS_FIELD_PARAMETER})
        EXPECT_FALSE(hx::gwif::find(field(f))->shown) << f;
    EXPECT_FALSE(GLS_finish_tasks(&client)) << "nothing left to finish";
}

// The user's deselect gesture lets the current handle go as finishing does.
TEST_F(GlsInteractTest, DeselectingLetsTheCurrentHandleGo) {
    Norvik::GLS* middle = add(0.5);
    const tag_t length = middle->get_object(DYNVEC_TRANSLATE_HANDLE);
    hx::pick(length);
    // Built by hand because the gesture needs the deselect flag set. The script takes ownership of
    // the action, so the local pointer must not be used after the push. The pick and the
    // deselection are both played in the same dialog.
    auto deselect = std::make_unique<hx::PickAction>();
    deselect->object = length;
    deselect->deselect = true;
    hx::user().push(std::move(deselect));
    run_dialog();
    EXPECT_EQ(client.interaction->current_handle, NULL_TAG);
    EXPECT_TRUE(hx::highlight::highlighted().empty());
    EXPECT_FALSE(hx::gwif::find(field(GLS_FIELD_LENGTH))->shown);
    EXPECT_FALSE(GLS_finish_tasks(&client)) << "nothing left to finish";
}

TEST_F(GlsInteractTest, OnlyTheCurrentHandleIsHeldInTheSelection) {
    Norvik::GLS* middle = add(0.5);
    Norvik::GLS* other = add(0.25);
    const auto* selection = static_cast<const QJUI_selection_s*>(client.interaction->selection);
    ASSERT_NE(selection, nullptr);
    // Asks the selection anew at each call. The selection pointer itself is taken once, which
    // suffices because the client stays active for the whole test.
    const auto held = [&] { return hx::selection::held(selection); };
    const tag_t length = middle->get_object(DYNVEC_TRANSLATE_HANDLE);
    const tag_t origin = other->get_object(DYNVEC_ORIGIN_HANDLE);
    hx::pick(length);
    run_dialog();
    // Comparing the full list shows both that the handle is held and that nothing else is.
    EXPECT_EQ(held(), std::vector<tag_t>{length});
    hx::pick(origin);
    run_dialog();
    EXPECT_EQ(held(), std::vector<tag_t>{origin}) << "the previous handle leaves the selection";
    GLS_finish_tasks(&client);
    EXPECT_TRUE(held().empty());
}

// ---- activation -------------------------------------------------------------

int open_inside(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    // The data is the client handed over with the dialog item. Activating here pushes the
    // selection context while the dialog is opening, so the context belongs to that dialog.
    GLS_activate(static_cast<GLS_client_s*>(data), nullptr);
    return 1;
}

// A failed query counts as not hidden, so a check that expects a hidden object fails instead of
// passing by accident.
bool hidden(tag_t object) {
    DISP_OBJ_object_attr_s attributes{};
    return DISP_OBJ_ask_object_attr(object, &attributes) == 0 && attributes.blank;
}

// The interaction runs on a selection context of its own: activation pushes
// one, and whichever way the interaction ends (the client deactivates or
// deletes, the host pops the context itself, the dialog it was pushed in
// closes) the context is gone exactly once and the stations are hidden.
TEST_F(GlsInteractTest, EveryWayOutPopsTheSelectionContextOnce) {
    // When the host has popped the context itself, the library must not pop again, so its own
    // count is 0. Deactivating twice still gives a single pop.
    const struct {
        const char* what;
        std::function<void(GLS_client_s&)> leave;
        int client_pops;  // SEL_pop_current_selection calls of the library
    } cases[] = {
        {"deactivate", [](GLS_client_s& c) { GLS_deactivate(&c); }, 1},
        {"deactivate twice", [](GLS_client_s& c) { GLS_deactivate(&c); GLS_deactivate(&c); }, 1},
        {"host pops", [](GLS_client_s&) { hx::selection::host_pops_current(); }, 0},
    };
    Norvik::GLS *start = nullptr, *end = nullptr;
    manager->get_end_systems(&start, &end);
    for (const auto& c : cases) {
        // The first case uses the activation from SetUp; the later ones find the interaction ended
        // by the case before and start it again.
        if (client.interaction->selection == nullptr) GLS_activate(&client, nullptr);
        // The previous case has hidden the stations. They are shown again so that finding them
        // hidden below is the effect of this way out.
        GLS_blank_all(&client, false);
        ASSERT_EQ(hx::selection::pushed_count(), 1u) << c.what;
        EXPECT_EQ(SEL_ask_current_selection(), client.interaction->selection) << c.what;
        // The journal runs on over all cases, so the pops of one case are the difference between
        // two counts.
        const std::size_t pops = journal().count("SEL_pop_current_selection");
        c.leave(client);
        EXPECT_EQ(hx::selection::pushed_count(), 0u) << c.what;
        EXPECT_EQ(journal().count("SEL_pop_current_selection") - pops, static_cast<std::size_t>(c.client_pops)) << c.what;
        EXPECT_EQ(client.interaction->selection, nullptr) << c.what;
        EXPECT_TRUE(hidden(end->get_object(DYNVEC_TRANSLATE_HANDLE))) << c.what;
    }
    // Without a context no gesture reaches the stations.
    hx::pick(end->get_object(DYNVEC_TRANSLATE_HANDLE));
    EXPECT_THROW(run_dialog(), hx::ScriptRefused);
    // The refusal's reason is fetched to make sure the script stopped for want of a context and
    // not for something else. Clearing the script afterwards removes the steps that were not
    // played.
    EXPECT_NE(hx::user().take_failure().find("no gesture context takes gestures"), std::string::npos);
    hx::user().clear();
}

TEST_F(GlsInteractTest, AContextPushedInADialogEndsWithIt) {
    // Ends the activation from SetUp, so that the context pushed inside the dialog is the only
    // one. This is the single pop that the count at the end allows for.
    GLS_deactivate(&client);
    MT_item_s item;
    MT_initialize_item(&item);
    mtVaAddItems(MT_OPEN_CB_ITEM, &item, open_inside, static_cast<void*>(&client), 0);
    // The inspection is queued ahead of OK and so runs while the dialog is still open, when the
    // context must exist.
    hx::user().inspect([] { EXPECT_EQ(hx::selection::pushed_count(), 1u); });
    hx::user().press("OK");
    EXPECT_EQ(mtDialogExtended("Shape the law", "Law", 1, &item, nullptr), MT_OK_RESPONSE);
    EXPECT_EQ(hx::selection::pushed_count(), 0u);
    EXPECT_EQ(client.interaction->selection, nullptr) << "the host's pop ended the interaction";
    EXPECT_EQ(journal().count("SEL_pop_current_selection"), 1u) << "only the client's own deactivation popped";
}

// A host exception while the context is set up gives the pushed context
// back; the next activation starts afresh.
TEST_F(GlsInteractTest, AHostExceptionDuringActivationPopsTheContext) {
    // Host functions called at different stages of an activation. Each one fails in turn, so the
    // context must be given back no matter how far the set-up had come.
    const char* failing[] = {"GIT_init_context", "GIT_set_gesture_mask", "SEL_set_object_selection", "MT_gwif_create"};
    for (const char* function : failing) {
        GLS_deactivate(&client);
        // The input fields outlive a deactivation. Destroying them makes the next activation
        // create them again, so that MT_gwif_create is called and can fail.
        GLS__destroy_gwifs(client.interaction);
        hx::fail_nth_call(function, 1, 77, hx::FailMode::throw_exception);
        EXPECT_THROW(GLS_activate(&client, nullptr), Norvik::Error::Exception) << function;
        EXPECT_EQ(hx::selection::pushed_count(), 0u) << function;
        EXPECT_EQ(client.interaction->selection, nullptr) << function;
        // The failure was set for the first call alone, so this activation goes through. It would
        // not end with exactly one context if the failed attempt had left one behind.
        GLS_activate(&client, nullptr);
        EXPECT_EQ(hx::selection::pushed_count(), 1u) << function;
    }
}

// ---- the snap point dialog ---------------------------------------------------

class GlsSnapDialogTest : public GlsInteractTest {
protected:
    // Only the address is used: a non-null pointer in the client makes the snap toolbar offer its
    // point dialog.
    int dialog_data = 0;
    void SetUp() override {
        GlsInteractTest::SetUp();
        // The base fixture has already activated the client without dialog data. The interaction
        // is ended and started again so that the data is in place when the activation runs, and
        // the stations, hidden by the deactivation, are shown again.
        GLS_deactivate(&client);
        client.snap_dialog_data = &dialog_data;
        GLS_activate(&client, nullptr);
        GLS_blank_all(&client, false);
    }
    // Reads the parameters in the manager's order. The caller has to free the array that the query
    // returns, but the stations in it still belong to the manager.
    std::vector<double> parameters() {
        Norvik::GLS** stations = nullptr;
        int n = 0;
        manager->query_all_gls_systems(&stations, &n);
        std::vector<double> out;
        for (int i = 0; i < n; ++i) out.push_back(stations[i]->GetOriginParameter());
        SM_free(stations);
        return out;
    }
};

TEST_F(GlsSnapDialogTest, ConstructedPointsPlaceStationsOneAfterAnother) {
    hx::snap_point_dialog();
    // Two points are typed in a row, then the inspection runs with the dialog still open, and the
    // answer 3 ends the dialog and keeps the points already placed.
    hx::user().type({"0.3", "0", "0"}).type({"0.6", "0", "0"});
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::special_depth(), 1); });
    hx::user().answer(3);
    run_dialog();
    const std::vector<double> expected{0.0, 0.3, 0.6, 1.0};
    ASSERT_EQ(parameters().size(), expected.size());
    // No station's origin was current, so each point made a new station, and both were sorted in
    // between the ends.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(parameters()[i], expected[i], 1e-12);
    EXPECT_EQ(journal().count("UPDATE_log_entity_to_delete"), 2u) << "each constructed point goes at the next update";
    EXPECT_EQ(client.interaction->snap_point, NULL_TAG);
}

TEST_F(GlsSnapDialogTest, CancelChangesNothing) {
    Norvik::GLS* middle = add(0.5);
    // With an origin current, an accepted point would move this station. The unchanged parameters
    // therefore show that cancelling neither moves nor adds one.
    hx::pick(middle->get_object(DYNVEC_ORIGIN_HANDLE));
    hx::snap_point_dialog();
    hx::user().answer(2);
    run_dialog();
    EXPECT_EQ(parameters(), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(journal().count("UPDATE_log_entity_to_delete"), 0u);
}

// With a station's origin current, the constructed point moves that station
// instead of making a new one; a point beyond its neighbour is not applied.
TEST_F(GlsSnapDialogTest, APointMovesTheCurrentOriginWithinItsLimits) {
    Norvik::GLS* middle = add(0.5);
    hx::pick(middle->get_object(DYNVEC_ORIGIN_HANDLE));
    hx::snap_point_dialog();
    // 0.4 lies between the neighbours at 0 and 1 and moves the station. 1.2 lies past the end
    // station and is dropped, so 0.4 remains.
    hx::user().type({"0.4", "0", "0"}).type({"1.2", "0", "0"}).answer(3);
    run_dialog();
    EXPECT_EQ(manager->size_of(), 3);
    EXPECT_NEAR(middle->GetOriginParameter(), 0.4, 1e-12);
}

// A host exception in the point dialog leaves the stations made before it
// and ends the special mode and the stored point on the way out.
TEST_F(GlsSnapDialogTest, AHostExceptionInThePointDialogEndsItCleanly) {
    hx::snap_point_dialog();
    hx::user().type({"0.3", "0", "0"});
    // The first point is constructed and makes a station; the second construction throws. The
    // count of three below is thus the two end stations and the one at 0.3.
    hx::fail_nth_call("UI_POINT_construct", 2, 77, hx::FailMode::throw_exception);
    EXPECT_THROW(run_dialog(), Norvik::Error::Exception);
    // The exception cut the dialog short, so the steps still queued, such as OK, are discarded.
    hx::user().clear();
    EXPECT_EQ(manager->size_of(), 3);
    EXPECT_EQ(hx::dialog::special_depth(), 0);
    EXPECT_EQ(client.interaction->snap_point, NULL_TAG);
}

// ---- stations with length and angle -------------------------------------------

class GlsInteractAngleTest : public GlsInteractTest {
protected:
    // Set in the constructor because the inherited SetUp reads the law type when it prepares the
    // client.
    GlsInteractAngleTest() { law_type = GLS_LENGTH_AND_ANGLE_LAW; }
};

// The cursor over a handle tells what dragging it does, for the station's
// place and the handle; end origins cannot move until the client allows it.
TEST_F(GlsInteractAngleTest, PreselectionShowsTheHandlesStatusAndCursorTip) {
    Norvik::GLS* middle = add(0.5);
    Norvik::GLS *start = nullptr, *end = nullptr;
    manager->get_end_systems(&start, &end);
    // The option is switched on by the first row that asks for it and is not switched off again,
    // so rows with movable ends must stay at the bottom. The tips are texts because the journal
    // records its fields as text.
    const struct {
        bool ends_movable;
        Norvik::GLS* station;
        DYNVEC_disp_obj_type_t handle;
        const char* status;
        const char* tip;
    } cases[] = {
        {false, start, DYNVEC_ORIGIN_HANDLE, "Cannot translate the system", "14"},
        {false, end, DYNVEC_ORIGIN_HANDLE, "Cannot translate the system", "14"},
        {false, middle, DYNVEC_ORIGIN_HANDLE, "Translate the system", "14"},
        {false, start, DYNVEC_TRANSLATE_HANDLE, "Change the length at start", "19"},
        {false, middle, DYNVEC_TRANSLATE_HANDLE, "Change the length", "19"},
        {false, end, DYNVEC_ROTATE_HANDLE, "Change the angle at end", "12"},
        {false, middle, DYNVEC_ROTATE_HANDLE, "Change the angle", "12"},
        {false, middle, DYNVEC_LENGTH_BAR, "Change the length", "19"},
        {false, start, DYNVEC_ANGLE_ARC, "Change the angle at start", "12"},
        {true, start, DYNVEC_ORIGIN_HANDLE, "Translate the system", "14"},
        {true, end, DYNVEC_ORIGIN_HANDLE, "Translate the system", "14"},
    };
    for (const auto& c : cases) {
        if (c.ends_movable) GLS_set_client_option(&client, true);
        hx::preselect(c.station->get_object(c.handle));
        run_dialog();
        EXPECT_EQ(hx::messages::status_text(), c.status) << c.status;
        EXPECT_EQ(hx::messages::prompt_text(), "Drag a handle or select a handle for direct entry.");
        ASSERT_TRUE(journal().contains("GIT_set_cursor_tip"));
        // The journal keeps the tips of the earlier rows too, so the last entry is the one for
        // this handle. The check before it makes sure there is a last entry.
        EXPECT_EQ(journal().named("GIT_set_cursor_tip").back().fields.at(1), c.tip) << c.status;
    }
}

// The dialog sets the start values: where the interaction runs the user sees
// the start length current with its field; otherwise nothing shows.
TEST_F(GlsInteractAngleTest, StartValuesAreSetAndReadBack) {
    Norvik::GLS *start = nullptr, *end = nullptr;
    manager->get_end_systems(&start, &end);
    // No second length is passed, as this law has none, and the reading call below skips it with a
    // null buffer in the same way.
    GLS_set_start_value(&client, "3", "20", nullptr, true);
    char length[134] = "", angle[134] = "";
    GLS_ask_start_value(&client, length, angle, nullptr);
    EXPECT_STREQ(length, "3");
    EXPECT_STREQ(angle, "20");
    const tag_t handle = start->get_object(DYNVEC_TRANSLATE_HANDLE);
    EXPECT_TRUE(hx::highlight::is_highlighted(handle));
    ASSERT_TRUE(hx::gwif::find(field(GLS_FIELD_LENGTH))->shown);
    EXPECT_EQ(shown(GLS_FIELD_LENGTH), "3");

    // Ending the interaction hides the field and drops the highlight. The value set next must
    // still be stored, but without bringing either of them back.
    GLS_deactivate(&client);
    GLS_set_start_value(&client, "4", nullptr, nullptr, true);
    GLS_ask_start_value(&client, length, angle, nullptr);
    EXPECT_STREQ(length, "4");
    EXPECT_STREQ(angle, "20") << "a null text is skipped";
    EXPECT_TRUE(hx::highlight::highlighted().empty());
    EXPECT_FALSE(hx::gwif::find(field(GLS_FIELD_LENGTH))->shown);
}

// Dragging a middle station's angle makes it a key of the angle law; dragging
// an angle arc gives every station the new radius and lets the arc go.
TEST_F(GlsInteractAngleTest, DraggingAnglesAndArcs) {
    Norvik::GLS* middle = add(0.5);
    Norvik::GLS *start = nullptr, *end = nullptr;
    manager->get_end_systems(&start, &end);
    ASSERT_EQ(middle->GetAngleTransitionType(), GLS_TRANSITION_UNKNOWN);
    const std::string angle_before = angle_of(middle);
    double positions[9];
    middle->get_handle_positions(positions);
    hx::drag(middle->get_object(DYNVEC_ROTATE_HANDLE),
             {{positions[6], positions[7], positions[8], true}, {positions[0] - 0.3, positions[1] + 0.8, 0, true}});
    run_dialog();
    EXPECT_NE(angle_of(middle), angle_before);
    EXPECT_EQ(middle->GetAngleTransitionType(), GLS_TRANSITION_LINEAR);

    const double radius_before = middle->get_angle_arc_radius();
    // The arc is dragged to radius 3, so the old radius must differ from 3 clearly; otherwise an
    // arc that never moved could pass the check.
    ASSERT_GT(std::fabs(radius_before - 3), 0.5);
    // The radius is the cursor's distance from the station's origin. From (0.5, 0) to (0.5, 3)
    // that is 3.
    hx::drag(middle->get_object(DYNVEC_ANGLE_ARC), {at(0.5, radius_before), at(0.5, 3)});
    run_dialog();
    EXPECT_NEAR(middle->get_angle_arc_radius(), 3, 1e-9);
    // Compared exactly, since the stations are given the same radius and do not each work out
    // their own.
    for (Norvik::GLS* s : {start, end}) EXPECT_EQ(s->get_angle_arc_radius(), middle->get_angle_arc_radius());
    EXPECT_EQ(client.interaction->current_handle, NULL_TAG) << "an arc never stays current";
}

class GlsInteractLength2Test : public GlsInteractTest {
protected:
    GlsInteractLength2Test() { law_type = GLS_LENGTH_ANGLE_AND_LENGTH2_LAW; }
};

// A length typed at the second vector's handle goes to the second length law
// only, and its field shows the second length.
TEST_F(GlsInteractLength2Test, ASecondLengthTypedAtItsHandle) {
    // The second length law is switched on and the stations are shown before the middle station is
    // added, so that station has a second vector whose handle can be picked.
    GLS_enable_length2_law(&client, false);
    GLS_blank_all(&client, false);
    Norvik::GLS* middle = add(0.5);
    const std::string primary = length_of(middle);
    // The second vector is an object of its own and uses the same handle kinds as the first. The
    // handle that was picked therefore tells which of the two lengths the shared length field
    // applies to.
    hx::pick(middle->GetDynamicVector2()->get_object(DYNVEC_TRANSLATE_HANDLE));
    run_dialog();
    ASSERT_TRUE(hx::gwif::type(field(GLS_FIELD_LENGTH), 0, "2.5"));
    char l[134], a[134], l2[134] = "";
    middle->get_length_and_angle(l, a, l2);
    EXPECT_STREQ(l2, "2.5");
    EXPECT_EQ(std::string(l), primary);
    // Each length law has its own keys: the second length has become one, while the first is still
    // computed from its law.
    EXPECT_EQ(middle->GetLength2TransitionType(), GLS_TRANSITION_LINEAR);
    EXPECT_EQ(middle->GetLengthTransitionType(), GLS_TRANSITION_UNKNOWN);
    EXPECT_EQ(shown(GLS_FIELD_LENGTH), "2.5");
}

// Kept outside the test because the callback is registered as a plain function and cannot capture
// a local counter.
int animations = 0;
void count_animation(void*, int, int change_code) {
    EXPECT_EQ(change_code, -1);
    ++animations;
}

// The end-law lock and the symmetric second lengths update the laws (and the
// client's preview) only while the interaction is active.
TEST_F(GlsInteractAngleTest, LawSettingsUpdateOnlyAnActiveInteraction) {
    const struct {
        const char* what;
        void (*apply)(GLS_client_s*);
    } cases[] = {
        {"lock the ends", [](GLS_client_s* c) { GLS_allow_end_law_edit(c, false); }},
        {"free the ends", [](GLS_client_s* c) { GLS_allow_end_law_edit(c, true); }},
        {"symmetric second lengths", [](GLS_client_s* c) { GLS_set_symmetric_length2_all(c); }},
    };
    GLS_register_animation_cb(&client, count_animation);
    for (const auto& c : cases) {
        GLS_activate(&client, nullptr);
        // Set to zero after the activation, so that previews caused by activating do not count
        // towards the setting under test.
        animations = 0;
        c.apply(&client);
        EXPECT_EQ(animations, 1) << c.what;
        GLS_deactivate(&client);
        c.apply(&client);
        // The count stays at 1 from the active call, which means the inactive call added nothing.
        EXPECT_EQ(animations, 1) << c.what << " inactive";
    }
    // The interaction is inactive by now, yet the setting must be stored. The manager holds it in
    // the opposite sense: edits not allowed means the end laws are locked.
    GLS_allow_end_law_edit(&client, false);
    EXPECT_TRUE(manager->GetLockEndLaws());
}

TEST_F(GlsInteractTest, WithoutDialogDataNoSnapPointDialogIsOffered) {
    hx::snap_point_dialog();
    // This fixture gives the client no dialog data, so the scripted request for the point dialog
    // cannot be carried out and the script refuses it.
    EXPECT_THROW(run_dialog(), hx::ScriptRefused);
    EXPECT_NE(hx::user().take_failure().find("the snap toolbar offers no point dialog"), std::string::npos);
    // Removes the steps left over from the refused script. The count then shows that the attempt
    // added no station to the two ends.
    hx::user().clear();
    EXPECT_EQ(manager->size_of(), 2);
}

}  // namespace
