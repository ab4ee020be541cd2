// The datum plane and axis elements of the variational-sweep dialogs: the
// datum follows the position on the path, the path can be taken away and
// given again, the datum feature made at the end, and what destroying an
// element deletes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "form_features/vsweep_ui_classes.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/gwif.h"
#include "hxdisplay/disp_obj.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmodelgeom/datum_constr.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "support/host_fixture.h"

namespace {

using Norvik::VSWEEP_ui_expression;
using Norvik::VSWEEP_ui_plane;

// Drives a path-bound plane element, and the axis derived from it, against simulated host objects.
// SetUp builds a straight path 100 long on the x axis, an expression worth 25 and an initialised
// constraint record, and make_plane hands these to the element factory. The tests change position
// or path through the element, call update where a new value has to move the datum, and read the
// outcome from the datum, its display object, the widget and the record. Elements keep a pointer
// to the record, so TearDown destroys the elements first, then frees the record, then closes the
// host.
class VsweepPlaneTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("vsweep");
        hx::part::set_work_part(part);
        path = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(path, {{0, 0, 0}, {100, 0, 0}});
        position = hx::exp::create(part, "pos", "25", EXP_UNITLESS);
        record = static_cast<CONSTR_MNGMT_data_t*>(SM_alloc(sizeof(CONSTR_MNGMT_data_t)));
        CONSTR_MNGMT_init_data(record);
        record->kind = 1;
        record->solution = 1;
    }

    void TearDown() override {
        // Some tests delete an element themselves but leave its pointer in this list, so the
        // validity check is what keeps TearDown from deleting it a second time.
        for (auto* element : elements)
            if (OM_valid_pointer(element)) OM_delete_object(element);
        SM_free(record);
        HostTest::TearDown();
    }

    // With no datum tag the element makes a temporary datum of its own, and with no expression it
    // keeps the position value itself. The index 0 gives it the widget id kWidgetIdBase + 0, the
    // one the widget checks look up.
    VSWEEP_ui_plane* make_plane(tag_t on_path, tag_t datum = NULL_TAG, tag_t exp = NULL_TAG) {
        auto* plane = Norvik::VSWEEP_ui_planeFactory::Create(
            datum, exp != NULL_TAG ? EXP_ask_object_of_exp(exp) : nullptr, on_path, 0, nullptr, record);
        elements.push_back(plane);
        return plane;
    }

    static bool blank(tag_t display_object) {
        DISP_OBJ_object_attr_s attr{};
        DISP_OBJ_ask_object_attr(display_object, &attr);
        return attr.blank;
    }

    // A missing entity yields a point that no test expects, so a lost datum shows up as a failed
    // comparison instead of a null dereference.
    static hx::entity::Vec3 origin_of(tag_t datum) {
        const auto* e = hx::entity::find(datum);
        return e != nullptr ? e->point : hx::entity::Vec3{-1, -1, -1};
    }

    // False covers both a widget that does not exist and one that exists but is hidden; the
    // destruction test tells the two apart by calling find directly.
    bool widget_shown() {
        auto box = hx::gwif::find(VSWEEP_ui_expression::kWidgetIdBase);
        return box && box->shown;
    }

    tag_t part = NULL_TAG;
    tag_t path = NULL_TAG;
    tag_t position = NULL_TAG;
    CONSTR_MNGMT_data_t* record = nullptr;
    std::vector<Norvik::OM::Object*> elements;
};

TEST_F(VsweepPlaneTest, DatumFollowsThePercentageAlongThePath) {
    VSWEEP_ui_plane* plane = make_plane(path, NULL_TAG, position);
    const tag_t datum = plane->ask_datum_tag();
    ASSERT_NE(hx::entity::find(datum), nullptr);
    EXPECT_EQ(hx::entity::find(datum)->type, ENTITY_TYPE_DATUM_PLANE);
    // 25 % of a path that runs from x = 0 to x = 100 puts the datum at x = 25, and its normal is
    // the path's direction there, (1, 0, 0).
    EXPECT_DOUBLE_EQ(origin_of(datum).x, 25.0);
    EXPECT_DOUBLE_EQ(plane->ask_direction().x, 1.0);
    EXPECT_FALSE(blank(plane->ask_display_obj()));
    EXPECT_TRUE(widget_shown());
    EXPECT_DOUBLE_EQ(hx::gwif::find(VSWEEP_ui_expression::kWidgetIdBase)->anchor[0], 25.0);
    EXPECT_DOUBLE_EQ(record->percentage, 25.0);
    EXPECT_EQ(record->curve, path);

    // A new position reaches the element's owner, whose update moves the
    // element (this one has none: the test updates it).
    journal().clear();
    plane->set_exp_value(60.0);
    plane->update();
    EXPECT_DOUBLE_EQ(origin_of(datum).x, 60.0);
    double v = 0;
    EXP_ask_value_of_exp(position, &v);
    EXPECT_DOUBLE_EQ(v, 60.0);
    EXPECT_DOUBLE_EQ(plane->ask_exp_value(), 60.0);
    // The old normal arrow goes before the new one is drawn.
    EXPECT_GE(journal().count("DSS_TEMP_delete_by_label"), 1u);
    EXPECT_GE(journal().count("DSS_TEMP_display_coneheads"), 1u);
}

TEST_F(VsweepPlaneTest, FilterAnswersForItsOwnDatumOnly) {
    VSWEEP_ui_plane* plane = make_plane(path);
    EXPECT_TRUE(plane->filter(plane->ask_datum_tag()));
    EXPECT_FALSE(plane->filter(path));
    EXPECT_FALSE(plane->filter(NULL_TAG));
}

TEST_F(VsweepPlaneTest, RemovingThePathSleepsTheDatumAndANewPathWakesTheSameOne) {
    VSWEEP_ui_plane* plane = make_plane(path, NULL_TAG, position);
    const tag_t datum = plane->ask_datum_tag();
    plane->set_path(NULL_TAG, nullptr);
    // The datum is put to sleep and not deleted, so its tag stays valid and the element can wake
    // it for the next path.
    EXPECT_NE(hx::entity::find(datum), nullptr);
    EXPECT_TRUE(RM_ask_sleep_state(datum));
    EXPECT_TRUE(blank(plane->ask_display_obj()));
    EXPECT_FALSE(widget_shown());

    const tag_t other = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    // This path starts at y = 10, not at the origin, so a position measured from the path's start
    // differs from a bare coordinate: 10 + 0.25 * 50 = 22.5.
    hx::skin::set_curve_points(other, {{0, 10, 0}, {0, 60, 0}});
    plane->set_path(other, nullptr);
    EXPECT_EQ(plane->ask_datum_tag(), datum);
    EXPECT_FALSE(RM_ask_sleep_state(datum));
    EXPECT_FALSE(blank(plane->ask_display_obj()));
    EXPECT_TRUE(widget_shown());
    EXPECT_DOUBLE_EQ(origin_of(datum).y, 22.5);  // 25 % of the new path
}

TEST_F(VsweepPlaneTest, WithoutAPathNothingIsShown) {
    VSWEEP_ui_plane* plane = make_plane(NULL_TAG);
    EXPECT_TRUE(blank(plane->ask_display_obj()));
    EXPECT_FALSE(widget_shown());
    // An element created without a path keeps its datum awake, unlike one whose path is taken away
    // later; in both cases the display object is blanked.
    EXPECT_FALSE(RM_ask_sleep_state(plane->ask_datum_tag()));
}

// Destroying an element deletes its handle and its own temporary datum, but
// never a datum that belongs to a feature.
TEST_F(VsweepPlaneTest, DestroyingKeepsADatumThatBelongsToAFeature) {
    struct Case {
        const char* name;
        bool of_feature;
    };
    for (const Case c : {Case{"temporary datum", false}, Case{"datum of a feature", true}}) {
        SCOPED_TRACE(c.name);
        tag_t datum = NULL_TAG;
        if (c.of_feature) {
            datum = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {0, 0, 0}, {1, 0, 0});
            hx::feature::create_feature(part, {Norvik::DPLANE_CONSTR_PARMSClassId, "DATUM_PLANE", {datum}});
        }
        VSWEEP_ui_plane* plane = make_plane(path, datum, position);
        // In the temporary case the tag exists only once the element has made its datum, so it is
        // read back here for both cases.
        datum = plane->ask_datum_tag();
        const tag_t handle = plane->ask_display_obj();
        ASSERT_EQ(OM_delete_object(plane), 0);
        // One comparison serves both rounds: the datum must be found exactly when it belongs to a
        // feature.
        EXPECT_EQ(hx::entity::find(datum) != nullptr, c.of_feature);
        EXPECT_FALSE(DISP_OBJ_is_display_object(handle));
        // The widget has to be gone, not just hidden; the next round creates an element with the
        // same widget id.
        EXPECT_FALSE(hx::gwif::find(VSWEEP_ui_expression::kWidgetIdBase));
    }
}

TEST_F(VsweepPlaneTest, CreateFrecMakesTheDatumFeatureWithTheEditedPosition) {
    VSWEEP_ui_plane* plane = make_plane(path);
    // No expression exists yet, so the 40 is held by the element until create_frec makes an
    // expression from it and stores its tag in record->created_exp.
    plane->set_exp_value(40.0);
    Norvik::FEATURE_RECORD* feature = plane->create_frec();
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(FREC_ask_body_eid_p(feature), plane->ask_datum_tag());
    ASSERT_NE(record->created_exp, NULL_TAG);
    ASSERT_NE(plane->ask_exp(), nullptr);
    EXPECT_EQ(EXP_ask_exp_of_object(plane->ask_exp()), record->created_exp);
    double v = 0;
    EXP_ask_value_of_exp(record->created_exp, &v);
    EXPECT_DOUBLE_EQ(v, 40.0);
    EXPECT_EQ(record->curve, path);
    // The datum now belongs to the feature: the element leaves it.
    const tag_t datum = plane->ask_datum_tag();
    OM_delete_object(plane);
    EXPECT_NE(hx::entity::find(datum), nullptr);
}

TEST_F(VsweepPlaneTest, AFailedCreationAnswersNullAndBindsNothing) {
    VSWEEP_ui_plane* plane = make_plane(path);
    // Makes the next call of the host's creation function answer 0, which create_frec must turn
    // into a null result without touching the record's created_exp.
    hx::program_next("DATUM_CONSTR_plane_create_feature").returns(0);
    EXPECT_EQ(plane->create_frec(), nullptr);
    EXPECT_EQ(plane->ask_exp(), nullptr);
    EXPECT_EQ(record->created_exp, NULL_TAG);
}

// The sketch-on-path axis shares the plane's position: no widget of its own,
// and its feature uses the plane's expression rather than a new one.
TEST_F(VsweepPlaneTest, AxisWithASharedPositionUsesThePlanesExpression) {
    VSWEEP_ui_plane* plane = make_plane(path);
    // The axis gets a constraint record of its own, since the fixture's record already belongs to
    // the plane.
    auto* axis_record = static_cast<CONSTR_MNGMT_data_t*>(SM_alloc(sizeof(CONSTR_MNGMT_data_t)));
    CONSTR_MNGMT_init_data(axis_record);
    axis_record->solution = 3;
    auto* axis = Norvik::VSWEEP_ui_axisFactory::Create(NULL_TAG, nullptr, path, 1, nullptr, axis_record, true);
    elements.push_back(axis);
    EXPECT_FALSE(hx::gwif::find(VSWEEP_ui_expression::kWidgetIdBase + 1));
    EXPECT_EQ(hx::entity::find(axis->ask_datum_tag())->type, ENTITY_TYPE_DATUM_AXIS);

    plane->set_exp_value(30.0);
    // The value is handed to each element separately; only the axis is updated, because only its
    // datum is checked.
    axis->set_exp_value(30.0);
    axis->update();
    EXPECT_NEAR(hx::entity::find(axis->ask_datum_tag())->point.x, 30.0, 1e-9);

    // The plane's feature has to come first: making it creates the expression that set_exp then
    // passes to the axis.
    ASSERT_NE(plane->create_frec(), nullptr);
    int before = 0;
    tag_t* exps = nullptr;
    // Counted between the two creations, so an equal count afterwards shows that the axis feature
    // added no expression. The returned arrays are not needed and are freed at once.
    EXP_ask_exps(part, &before, &exps);
    SM_free(exps);
    axis->set_exp(plane->ask_exp());
    ASSERT_NE(axis->create_frec(), nullptr);
    int after = 0;
    EXP_ask_exps(part, &after, &exps);
    SM_free(exps);
    EXPECT_EQ(after, before);
    EXPECT_EQ(axis->ask_exp(), plane->ask_exp());
    // The axis is deleted here because its record is freed on the next line; left to TearDown, it
    // would be destroyed while pointing at freed memory.
    OM_delete_object(axis);
    SM_free(axis_record);
}

}  // namespace
