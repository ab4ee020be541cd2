// The on-path datum dialog as the user drives it: Cycle Solutions on a
// straight and on a curved path, the items a path makes available, and a
// plane made to pass through a picked edge.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "form_features/vsweep_sketch_on_path.h"
#include "form_features/vsweep_ui_classes.h"
#include "hxcore/object_class.h"
#include "hxsketch/sket.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/pscm.h"
#include "hxcore/om_attribute.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxmodelgeom/datum_constr.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using Norvik::VSWEEP_ui_on_path;

constexpr int kBox = VSWEEP_ui_on_path::kWidgetId;
constexpr int kCycleItem = 1;
constexpr int kCancelItem = 3;

void press_field(int item) {
    auto a = std::make_unique<hx::FieldAction>();
    a->field_id = kBox, a->item = item, a->press = true;
    hx::user().push(std::move(a));
}

void unpick(tag_t object) {
    auto a = std::make_unique<hx::PickAction>();
    a->object = object, a->deselect = true;
    hx::user().push(std::move(a));
}

VSWEEP_ui_on_path* running_dialog() {
    auto box = hx::gwif::find(kBox);
    return box ? static_cast<VSWEEP_ui_on_path*>(const_cast<void*>(box->client_data)) : nullptr;
}

class VsweepOnPathTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("sop");
        hx::part::set_work_part(part);
    }

    tag_t curve(std::vector<std::array<double, 3>> points, int type = ENTITY_TYPE_LINE) {
        const tag_t c = hx::entity::create_curve(part, type);
        hx::skin::set_curve_points(c, std::move(points));
        return c;
    }

    // The plane normal's x after each step the test queued, then Cancel.
    void run_dialog() {
        press_field(kCancelItem);
        Norvik::FEATURE_RECORD* plane = nullptr;
        Norvik::FEATURE_RECORD* axis = nullptr;
        int response = 0;
        VSWEEP_ui_on_path* dialog = Norvik::VSWEEP_ui_on_pathFactory::Create(&plane, &axis, &response);
        EXPECT_EQ(response, -3);
        EXPECT_EQ(plane, nullptr);
        OM_delete_object(dialog);
    }

    void note_normal() {
        hx::user().inspect([this] {
            VSWEEP_ui_on_path* dialog = running_dialog();
            ASSERT_NE(dialog, nullptr);
            const auto n = dialog->ask_plane()->ask_direction();
            normals.push_back({n.x, n.y, n.z});
        });
    }

    tag_t part = NULL_TAG;
    std::vector<std::array<double, 3>> normals;
};

TEST_F(VsweepOnPathTest, CycleAlternatesSolutionsOneAndFourOnAStraightPath) {
    const tag_t path = curve({{0, 0, 0}, {100, 0, 0}});
    hx::pick(path, hx::GesturePoint{30, 0, 0, true});
    note_normal();
    for (int i = 0; i < 3; ++i) {
        press_field(kCycleItem);
        note_normal();
    }
    run_dialog();
    ASSERT_EQ(normals.size(), 4u);
    const double expected[4] = {1, -1, 1, -1};  // solution 1, 4, 1, 4
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(normals[i][0], expected[i]) << "step " << i;
}

// On a curved path the solutions run 1 to 6 and back to 1; a solution in
// which the axis lies along the plane normal is passed over.
TEST_F(VsweepOnPathTest, CycleRunsOneToSixOnACurvedPathSkippingAnAxisAlongTheNormal) {
    const tag_t path = curve({{0, 0, 0}, {50, 0, 0}, {50, 50, 0}}, ENTITY_TYPE_SPLINE);
    // Solution k shows the plane normal (k, 1, 0) (unitised); solution 3
    // puts the axis along it.
    for (int k = 1; k <= 7; ++k) {
        const double normal[3] = {static_cast<double>(k), 1, 0};
        const double other_axis[3] = {0, 0, 1};
        hx::datum_constr::set_solution(k, normal, k == 3 ? normal : other_axis);
    }
    hx::pick(path, hx::GesturePoint{20, 0, 0, true});
    note_normal();
    for (int i = 0; i < 6; ++i) {
        press_field(kCycleItem);
        note_normal();
    }
    run_dialog();
    std::vector<int> solutions;
    for (const auto& n : normals) solutions.push_back(static_cast<int>(std::lround(n[0] / n[1])));
    EXPECT_EQ(solutions, (std::vector<int>{1, 2, 4, 5, 6, 1, 2}));
}

TEST_F(VsweepOnPathTest, OnlyAPathMakesOptionCycleAndOkAvailable) {
    const tag_t path = curve({{0, 0, 0}, {100, 0, 0}});
    std::vector<std::vector<bool>> seen;
    auto note = [&seen] {
        hx::user().inspect([&seen] {
            auto box = hx::gwif::find(kBox);
            ASSERT_TRUE(box);
            std::vector<bool> sensitive;
            for (const auto& item : box->items) sensitive.push_back(item.sensitive);
            seen.push_back(sensitive);
        });
    };
    note();
    hx::pick(path, hx::GesturePoint{30, 0, 0, true});
    note();
    unpick(path);
    note();
    run_dialog();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(seen[1], (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(seen[2], (std::vector<bool>{false, false, false, true}));
}

// Once the plane passes through a picked edge, Cycle Solutions reverses
// the solver's answer instead of choosing another solution.
TEST_F(VsweepOnPathTest, CycleThroughAPickedEdgeFlipsTheSolution) {
    const tag_t path = curve({{0, 0, 0}, {100, 0, 0}});
    const tag_t body = hx::entity::create_body(part, false, 2);
    const tag_t edge = hx::entity::find(body)->edges.at(0);
    hx::pick(path, hx::GesturePoint{30, 0, 0, true});
    hx::pick(edge);
    note_normal();
    press_field(kCycleItem);
    note_normal();
    press_field(kCycleItem);
    note_normal();
    run_dialog();
    ASSERT_EQ(normals.size(), 3u);
    EXPECT_DOUBLE_EQ(normals[0][0], 1.0);
    EXPECT_DOUBLE_EQ(normals[1][0], -1.0);
    EXPECT_DOUBLE_EQ(normals[2][0], 1.0);
}

// Objects selected before the command: the first the dialog's filter lets
// through becomes the path, placed where the user picked it; a face (no
// path) is not taken.
TEST_F(VsweepOnPathTest, ACurveSelectedBeforeTheCommandBecomesThePath) {
    struct Case {
        const char* name;
        bool face_first, curve;
        bool taken;
    } cases[] = {
        {"a curve", false, true, true},
        {"a face, then a curve", true, true, true},
        {"a face alone", true, false, false},
        {"nothing", false, false, false},
    };
    const tag_t body = hx::entity::create_body(part, false, 2);
    const tag_t face = hx::entity::find(body)->faces.at(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tag_t path = curve({{0, 0, 0}, {100, 0, 0}});
        std::vector<tag_t> selected;
        if (c.face_first) selected.push_back(face);
        if (c.curve) selected.push_back(path);
        hx::pscm::set_list(selected);
        const double at[3] = {30, 0, 0};
        hx::pscm::set_persistent_pick(at);
        tag_t chosen = NULL_TAG;
        std::vector<tag_t> held;
        double percent = -1;
        hx::user().inspect([&] {
            VSWEEP_ui_on_path* dialog = running_dialog();
            ASSERT_NE(dialog, nullptr);
            OM_ask_tag(dialog, VSWEEP_ui_on_path::pathAttId, &chosen);
            held = hx::selection::held(dialog->ask_selection());
            percent = dialog->ask_plane()->ask_exp_value();
        });
        run_dialog();
        EXPECT_EQ(chosen, c.taken ? path : NULL_TAG);
        EXPECT_EQ(held, c.taken ? std::vector<tag_t>{path} : std::vector<tag_t>{});
        if (c.taken) {
            EXPECT_NEAR(percent, 30.0, 1e-9);
        }
        EXPECT_TRUE(hx::pscm::list().empty()) << "the dialog took the selection over";
    }
}

// The command: which name the sketch gets, and what a sketch the host
// refuses leaves behind.
class SketchOnPathCommandTest : public VsweepOnPathTest {
protected:
    void pick_and_press_ok() {
        const tag_t path = curve({{0, 0, 0}, {100, 0, 0}});
        hx::pick(path, hx::GesturePoint{50, 0, 0, true});
        press_field(2);
    }

    std::vector<std::string> mark_names() {
        std::vector<std::string> names;
        for (const auto& m : hx::undo::marks()) names.push_back(m.name);
        return names;
    }
};

TEST_F(SketchOnPathCommandTest, TheSketchTakesTheFirstFreeNumber) {
    for (const char* name : {"SKETCH_ON_PATH_000", "SKETCH_ON_PATH_001"})
        hx::sketch::declare(hx::entity::create_object(part, ENTITY_TYPE_SKETCH, ENTITY_SUBTYPE_SKETCH), name);
    pick_and_press_ok();
    VSWEEP_sketch_on_path();
    EXPECT_NE(SKET_ask_sketch_tag("SKETCH_ON_PATH_002"), NULL_TAG);
    EXPECT_EQ(mark_names(), (std::vector<std::string>{"SKETCH ON PATH"}));
    skip_balance_check("undo marks");
}

// The host leaves the datums and the mark of a refused sketch; the command
// takes both back and reports the host's code.
TEST_F(SketchOnPathCommandTest, ARefusedSketchLeavesNoDatumAndNoMark) {
    hx::program("SKUTIL_create_sketch").returns(SKET_ERR_NAME_IN_USE);
    const tag_t path = curve({{0, 0, 0}, {100, 0, 0}});
    hx::pick(path, hx::GesturePoint{50, 0, 0, true});
    tag_t plane_datum = NULL_TAG, axis_datum = NULL_TAG;
    hx::user().inspect([&] {
        plane_datum = running_dialog()->ask_plane()->ask_datum_tag();
        axis_datum = running_dialog()->ask_axis()->ask_datum_tag();
    });
    press_field(2);
    VSWEEP_sketch_on_path();
    ASSERT_NE(plane_datum, NULL_TAG);
    EXPECT_EQ(journal().count("DATUM_CONSTR_plane_create_feature"), 1u);
    EXPECT_EQ(hx::entity::find(plane_datum), nullptr) << "the datum features were taken back";
    EXPECT_EQ(hx::entity::find(axis_datum), nullptr);
    EXPECT_TRUE(mark_names().empty());
    EXPECT_EQ(journal().count("CMERR_print_error"), 1u);
    EXPECT_EQ(journal().count("sketch.task"), 0u);
}

// Editing the datums the dialog made: the elements sit on the existing
// datums, on the path the record names, and leave both datums when the
// dialog ends.
TEST_F(VsweepOnPathTest, EditingExistingDatumsKeepsThem) {
    const tag_t path = curve({{0, 0, 0}, {100, 0, 0}});
    hx::pick(path, hx::GesturePoint{40, 0, 0, true});
    press_field(2);
    Norvik::FEATURE_RECORD* plane = nullptr;
    Norvik::FEATURE_RECORD* axis = nullptr;
    int response = 0;
    OM_delete_object(Norvik::VSWEEP_ui_on_pathFactory::Create(&plane, &axis, &response));
    ASSERT_EQ(response, -2);
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(axis, nullptr);
    const tag_t plane_datum = FREC_ask_body_eid_p(plane);
    const tag_t axis_datum = FREC_ask_body_eid_p(axis);

    tag_t edited_datum = NULL_TAG;
    bool on_path = false;
    hx::user().inspect([&] {
        edited_datum = running_dialog()->ask_plane()->ask_datum_tag();
        on_path = hx::gwif::find(Norvik::VSWEEP_ui_expression::kWidgetIdBase)->shown;
    });
    press_field(kCancelItem);
    OM_delete_object(Norvik::VSWEEP_ui_on_pathFactory::Edit(nullptr, nullptr, plane, axis, &response));
    EXPECT_EQ(response, -3);
    EXPECT_EQ(edited_datum, plane_datum);
    EXPECT_TRUE(on_path);
    EXPECT_NE(hx::entity::find(plane_datum), nullptr);
    EXPECT_NE(hx::entity::find(axis_datum), nullptr);
}

}  // namespace
