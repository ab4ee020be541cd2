// Law stations under the user's hand: dragging origins and lengths, picking
// a handle and typing into its input field, the refusal of a parameter
// beyond the segment, and deleting stations and keys.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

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
#include "hxpartdoc/part.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// The client places stations on the X axis from 0 to 1, at the point's x.
void place_at_parameter(double t, void*, GLS_csys_data_t* s) {
    s->parameter = t;
    s->vector_data.origin[0] = t;
    s->vector_data.origin[1] = s->vector_data.origin[2] = 0;
    s->changed = true;
}
void place_at_point(const double p[3], void* data, GLS_csys_data_t* s) { place_at_parameter(p[0], data, s); }

int open_ok(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

class GlsInteractTest : public HostTest {
protected:
    FixturePart part{"laws"};
    GLS_client_s client{};
    Norvik::GLS_manager* manager = nullptr;

    void SetUp() override {
        HostTest::SetUp();
        GLS_reset(&client);
        client.law_type = GLS_LENGTH_LAW;
        manager = GLS_init(nullptr, &client);
        GLS_activate(&client, nullptr);
        GLS_register_translate_by_parameter_cb(&client, place_at_parameter);
        GLS_register_translate_by_point_cb(&client, place_at_point);
        for (double t : {0.0, 1.0}) {
            GLS__reset_csys_data(&client.default_station);
            place_at_parameter(t, nullptr, &client.default_station);
            ASSERT_TRUE(GLS_create(&client, true));
        }
        GLS_blank_all(&client, false);
    }
    void TearDown() override {
        GLS_delete(&client);
        HostTest::TearDown();
    }
    Norvik::GLS* add(double t) {
        GLS_csys_data_t s;
        GLS__reset_csys_data(&s);
        place_at_parameter(t, nullptr, &s);
        return GLS__create_system(nullptr, &s, client.interaction, false, true);
    }
    // The dialog the gestures are made in; it waits until the user presses OK.
    void run_dialog() {
        MT_item_s item;
        MT_initialize_item(&item);
        mtVaAddItems(MT_OPEN_CB_ITEM, &item, open_ok, static_cast<void*>(nullptr), 0);
        hx::user().press("OK");
        EXPECT_EQ(mtDialogExtended("Shape the law", "Law", 1, &item, nullptr), MT_OK_RESPONSE);
    }
    int field(GLS_field_t f) const { return hx::gwif::field_ids().at(static_cast<std::size_t>(f)); }
    std::string shown(GLS_field_t f) const { return hx::gwif::find(field(f))->items.at(0).value; }
    static std::string length_of(Norvik::GLS* s) {
        char l[134], a[134], l2[134] = "";
        s->get_length_and_angle(l, a, l2);
        return l;
    }
    static hx::GesturePoint at(double x, double y = 0) { return {x, y, 0, true}; }
};

TEST_F(GlsInteractTest, DraggingAMiddleOriginMovesTheStationButNeverPastItsNeighbour) {
    Norvik::GLS* middle = add(0.5);
    Norvik::GLS* late = add(0.8);
    ASSERT_NE(middle, nullptr);
    ASSERT_NE(late, nullptr);
    const tag_t origin = middle->get_object(DYNVEC_ORIGIN_HANDLE);
    hx::drag(origin, {at(0.5), at(0.6), at(0.7)});
    hx::drag(origin, {at(0.7), at(0.78), at(0.7995), at(0.95)});  // towards and past the neighbour at 0.8
    run_dialog();
    EXPECT_NEAR(middle->GetOriginParameter(), 0.78, 1e-9) << "the last position more than 0.001 short of 0.8";
    EXPECT_NEAR(late->GetOriginParameter(), 0.8, 1e-12);
    EXPECT_EQ(client.interaction->current_handle, NULL_TAG) << "a handle not current before the drag is released";
}

TEST_F(GlsInteractTest, EndOriginsMoveOnlyOnceTheClientAllowsIt) {
    Norvik::GLS *start = nullptr, *end = nullptr;
    manager->get_end_systems(&start, &end);
    const tag_t origin = end->get_object(DYNVEC_ORIGIN_HANDLE);
    hx::drag(origin, {at(1.0), at(0.9)});
    run_dialog();
    EXPECT_NEAR(end->GetOriginParameter(), 1.0, 1e-12);

    GLS_set_client_option(&client, true);
    hx::drag(origin, {at(1.0), at(0.9)});
    run_dialog();
    EXPECT_NEAR(end->GetOriginParameter(), 0.9, 1e-9);
    EXPECT_STREQ(client.interaction->status_messages[GLS_POSITION_END][0], "Translate the system");
}

TEST_F(GlsInteractTest, DraggingAMiddleLengthMakesItAKey) {
    Norvik::GLS* middle = add(0.5);
    ASSERT_EQ(middle->GetLengthTransitionType(), GLS_TRANSITION_UNKNOWN);
    const std::string before = length_of(middle);
    double positions[9];
    middle->get_handle_positions(positions);
    const tag_t length = middle->get_object(DYNVEC_TRANSLATE_HANDLE);
    hx::drag(length, {{positions[3], positions[4], positions[5], true},
                      {positions[3] + 0.7 * (positions[3] - positions[0]), positions[4] + 0.7 * (positions[4] - positions[1]),
                       positions[5] + 0.7 * (positions[5] - positions[2]), true}});
    run_dialog();
    EXPECT_NE(length_of(middle), before);
    EXPECT_EQ(middle->GetLengthTransitionType(), GLS_TRANSITION_LINEAR);
}

TEST_F(GlsInteractTest, TypedLengthAndParameterApplyToTheCurrentStation) {
    Norvik::GLS* middle = add(0.5);
    hx::pick(middle->get_object(DYNVEC_TRANSLATE_HANDLE));
    run_dialog();
    ASSERT_TRUE(hx::gwif::find(field(GLS_FIELD_LENGTH))->shown);
    EXPECT_FALSE(hx::gwif::find(field(GLS_FIELD_PARAMETER))->shown);
    ASSERT_TRUE(hx::gwif::type(field(GLS_FIELD_LENGTH), 0, "2.5"));
    EXPECT_DOUBLE_EQ(std::stod(length_of(middle)), 2.5);
    EXPECT_EQ(middle->GetLengthTransitionType(), GLS_TRANSITION_LINEAR);

    hx::pick(middle->get_object(DYNVEC_ORIGIN_HANDLE));
    run_dialog();
    ASSERT_TRUE(hx::gwif::find(field(GLS_FIELD_PARAMETER))->shown);
    EXPECT_DOUBLE_EQ(std::stod(shown(GLS_FIELD_PARAMETER)), 50);
    ASSERT_TRUE(hx::gwif::type(field(GLS_FIELD_PARAMETER), 0, "30"));
    EXPECT_NEAR(middle->GetOriginParameter(), 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(std::stod(shown(GLS_FIELD_PARAMETER)), 30);
    // Text that is no number changes nothing.
    ASSERT_TRUE(hx::gwif::type(field(GLS_FIELD_PARAMETER), 0, "3o"));
    EXPECT_NEAR(middle->GetOriginParameter(), 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(std::stod(shown(GLS_FIELD_PARAMETER)), 30);
}

TEST_F(GlsInteractTest, ParameterBeyondTheSegmentIsRefusedWithTheDialog) {
    Norvik::GLS* middle = add(0.5);
    hx::pick(middle->get_object(DYNVEC_ORIGIN_HANDLE));
    run_dialog();
    hx::user().answer(1);
    ASSERT_TRUE(hx::gwif::type(field(GLS_FIELD_PARAMETER), 0, "150"));
    EXPECT_TRUE(journal().contains("message", "Multiple Segment Law"));
    EXPECT_TRUE(journal().contains("message", "Input parameter percentage value exceeds the permissible segment limits."));
    EXPECT_TRUE(journal().contains("message", "The permissible limits for the segment are 0.10 and 99.90."));
    EXPECT_NEAR(middle->GetOriginParameter(), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(std::stod(shown(GLS_FIELD_PARAMETER)), 50) << "the field shows the station's value again";
}

// A typed parameter the client's callback refuses leaves the station where it
// was (not moved to the world origin from the empty record), and the field
// shows the station's parameter again.
TEST_F(GlsInteractTest, ATypedParameterTheClientRefusesLeavesTheStation) {
    Norvik::GLS* middle = add(0.5);
    hx::pick(middle->get_object(DYNVEC_ORIGIN_HANDLE));
    run_dialog();
    GLS_register_translate_by_parameter_cb(&client, [](double, void*, GLS_csys_data_t*) {});
    ASSERT_TRUE(hx::gwif::type(field(GLS_FIELD_PARAMETER), 0, "30"));
    double positions[9];
    middle->get_handle_positions(positions);
    EXPECT_NEAR(middle->GetOriginParameter(), 0.5, 1e-12);
    EXPECT_NEAR(positions[0], 0.5, 1e-12) << "the origin handle stays on the spine";
    EXPECT_DOUBLE_EQ(std::stod(shown(GLS_FIELD_PARAMETER)), 50);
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
    GLS_delete_current_system(&client);
    EXPECT_EQ(other->GetLengthTransitionType(), GLS_TRANSITION_UNKNOWN);
    EXPECT_NE(std::stod(length_of(other)), 3.0);

    hx::pick(middle->get_object(DYNVEC_ORIGIN_HANDLE));
    run_dialog();
    GLS_delete_current_system(&client);
    EXPECT_EQ(manager->size_of(), 3);
    EXPECT_EQ(client.interaction->current_handle, NULL_TAG);
    EXPECT_FALSE(hx::gwif::find(field(GLS_FIELD_PARAMETER))->shown);

    Norvik::GLS *start = nullptr, *end = nullptr;
    manager->get_end_systems(&start, &end);
    GLS_set_client_option(&client, true);
    hx::pick(end->get_object(DYNVEC_ORIGIN_HANDLE));
    run_dialog();
    GLS_delete_current_system(&client);
    EXPECT_EQ(manager->size_of(), 3) << "end stations stay";
}

void refuse_point(const double[3], void*, GLS_csys_data_t*) {}

// A snapped click in space, with no handle current, inserts a station where
// the client places it; a point the client refuses makes none.
TEST_F(GlsInteractTest, ASnappedClickInSpaceInsertsAStation) {
    hx::pick_at(at(0.4, 0.3), true);
    run_dialog();
    ASSERT_EQ(manager->size_of(), 3);
    Norvik::GLS** stations = nullptr;
    int n = 0;
    manager->query_all_gls_systems(&stations, &n);
    Norvik::GLS* inserted = stations[1];
    SM_free(stations);
    EXPECT_NEAR(inserted->GetOriginParameter(), 0.4, 1e-12);
    EXPECT_NEAR(inserted->GetKey(), 0.4, 1e-12);

    GLS_register_translate_by_point_cb(&client, refuse_point);
    hx::pick_at(at(0.7, 0.3), true);
    run_dialog();
    EXPECT_EQ(manager->size_of(), 3);
}

// Editing in context, the snapped point is in the displayed part: the client
// gets it in the work part.
TEST_F(GlsInteractTest, ASnappedPointInContextIsGivenInTheWorkPart) {
    const tag_t assembly = hx::part::create_part("assembly");
    const double turn[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double shift[3] = {10, 0, 0};
    hx::part::set_work_part(part.tag(), hx::part::create_occurrence(assembly, part.tag(), turn, shift));
    hx::pick_at(at(10.4, 0.3), true);
    run_dialog();
    ASSERT_EQ(manager->size_of(), 3);
    Norvik::GLS** stations = nullptr;
    int n = 0;
    manager->query_all_gls_systems(&stations, &n);
    EXPECT_NEAR(stations[1]->GetOriginParameter(), 0.4, 1e-12);
    SM_free(stations);
}

TEST_F(GlsInteractTest, FinishingTasksLetsTheCurrentHandleGo) {
    Norvik::GLS* middle = add(0.5);
    const tag_t length = middle->get_object(DYNVEC_TRANSLATE_HANDLE);
    hx::pick(length);
    run_dialog();
    ASSERT_TRUE(hx::highlight::is_highlighted(length));
    ASSERT_TRUE(hx::gwif::find(field(GLS_FIELD_LENGTH))->shown);
    EXPECT_TRUE(GLS_finish_tasks(&client));
    EXPECT_TRUE(hx::highlight::highlighted().empty());
    for (GLS_field_t f : {GLS_FIELD_LENGTH, GLS_FIELD_ANGLE, GLS_FIELD_PARAMETER})
        EXPECT_FALSE(hx::gwif::find(field(f))->shown) << f;
    EXPECT_FALSE(GLS_finish_tasks(&client)) << "nothing left to finish";
}

TEST_F(GlsInteractTest, OnlyTheCurrentHandleIsHeldInTheSelection) {
    Norvik::GLS* middle = add(0.5);
    Norvik::GLS* other = add(0.25);
    const auto* selection = static_cast<const QJUI_selection_s*>(client.interaction->selection);
    ASSERT_NE(selection, nullptr);
    const auto held = [&] { return hx::selection::held(selection); };
    const tag_t length = middle->get_object(DYNVEC_TRANSLATE_HANDLE);
    const tag_t origin = other->get_object(DYNVEC_ORIGIN_HANDLE);
    hx::pick(length);
    run_dialog();
    EXPECT_EQ(held(), std::vector<tag_t>{length});
    hx::pick(origin);
    run_dialog();
    EXPECT_EQ(held(), std::vector<tag_t>{origin}) << "the previous handle leaves the selection";
    GLS_finish_tasks(&client);
    EXPECT_TRUE(held().empty());
}

// ---- activation -------------------------------------------------------------

int open_inside(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    GLS_activate(static_cast<GLS_client_s*>(data), nullptr);
    return 1;
}

bool hidden(tag_t object) {
    DISP_OBJ_object_attr_s attributes{};
    return DISP_OBJ_ask_object_attr(object, &attributes) == 0 && attributes.blank;
}

// The interaction runs on a selection context of its own: activation pushes
// one, and whichever way the interaction ends (the client deactivates or
// deletes, the host pops the context itself, the dialog it was pushed in
// closes) the context is gone exactly once and the stations are hidden.
TEST_F(GlsInteractTest, EveryWayOutPopsTheSelectionContextOnce) {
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
        if (client.interaction->selection == nullptr) GLS_activate(&client, nullptr);
        GLS_blank_all(&client, false);
        ASSERT_EQ(hx::selection::pushed_count(), 1u) << c.what;
        EXPECT_EQ(SEL_ask_current_selection(), client.interaction->selection) << c.what;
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
    EXPECT_NE(hx::user().take_failure().find("no gesture context takes gestures"), std::string::npos);
    hx::user().clear();
}

TEST_F(GlsInteractTest, AContextPushedInADialogEndsWithIt) {
    GLS_deactivate(&client);
    MT_item_s item;
    MT_initialize_item(&item);
    mtVaAddItems(MT_OPEN_CB_ITEM, &item, open_inside, static_cast<void*>(&client), 0);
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
    const char* failing[] = {"GIT_init_context", "GIT_set_gesture_mask", "SEL_set_object_selection", "MT_gwif_create"};
    for (const char* function : failing) {
        GLS_deactivate(&client);
        GLS__destroy_gwifs(client.interaction);
        hx::fail_nth_call(function, 1, 77, hx::FailMode::throw_exception);
        EXPECT_THROW(GLS_activate(&client, nullptr), Norvik::Error::Exception) << function;
        EXPECT_EQ(hx::selection::pushed_count(), 0u) << function;
        EXPECT_EQ(client.interaction->selection, nullptr) << function;
        GLS_activate(&client, nullptr);
        EXPECT_EQ(hx::selection::pushed_count(), 1u) << function;
    }
}

// ---- the snap point dialog ---------------------------------------------------

class GlsSnapDialogTest : public GlsInteractTest {
protected:
    int dialog_data = 0;
    void SetUp() override {
        GlsInteractTest::SetUp();
        GLS_deactivate(&client);
        client.snap_dialog_data = &dialog_data;
        GLS_activate(&client, nullptr);
        GLS_blank_all(&client, false);
    }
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
    hx::user().type({"0.3", "0", "0"}).type({"0.6", "0", "0"});
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::special_depth(), 1); });
    hx::user().answer(3);
    run_dialog();
    const std::vector<double> expected{0.0, 0.3, 0.6, 1.0};
    ASSERT_EQ(parameters().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(parameters()[i], expected[i], 1e-12);
    EXPECT_EQ(journal().count("UPDATE_log_entity_to_delete"), 2u) << "each constructed point goes at the next update";
    EXPECT_EQ(client.interaction->snap_point, NULL_TAG);
}

TEST_F(GlsSnapDialogTest, CancelChangesNothing) {
    Norvik::GLS* middle = add(0.5);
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
    hx::fail_nth_call("UI_POINT_construct", 2, 77, hx::FailMode::throw_exception);
    EXPECT_THROW(run_dialog(), Norvik::Error::Exception);
    hx::user().clear();
    EXPECT_EQ(manager->size_of(), 3);
    EXPECT_EQ(hx::dialog::special_depth(), 0);
    EXPECT_EQ(client.interaction->snap_point, NULL_TAG);
}

TEST_F(GlsInteractTest, WithoutDialogDataNoSnapPointDialogIsOffered) {
    hx::snap_point_dialog();
    EXPECT_THROW(run_dialog(), hx::ScriptRefused);
    EXPECT_NE(hx::user().take_failure().find("the snap toolbar offers no point dialog"), std::string::npos);
    hx::user().clear();
    EXPECT_EQ(manager->size_of(), 2);
}

}  // namespace
