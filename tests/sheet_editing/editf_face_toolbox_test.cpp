// The Edit Face toolbox's prompts: the transformation menu's four methods
// and their refusals, the Delete Face options, and Resize Face's check and
// Change Size dialog with its thresholds, in model and kernel units.
#include "sheet_editing/editf_face_toolbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/ki_face.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/frec.h"
#include "hxfeature/topology_labels.h"
#include "hxfeature/parms_classes.h"
#include "hxmodelcore/taper.h"
#include "hxentity/ki_ray.h"
#include "hxmath/math_records.h"
#include "hxmath/swept_transform.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using Script = std::function<void(hx::ScriptedUser&)>;

// Matches by substring over the entry's joined arguments, so a test can pass just the telling part
// of a message or menu title. An entry adds at most one to the count, however often the text
// occurs in it.
int count_of(hx::Journal& journal, const char* kind, const std::string& text) {
    int n = 0;
    for (const hx::JournalEntry& e : journal.named(kind))
        if (e.args().find(text) != std::string::npos) ++n;
    return n;
}

class MoveMethodTest : public HostTest {
protected:
    const double up[3] = {0, 0, 1};
    const double along_x[3] = {1, 0, 0};
    const double along_y[3] = {0, 1, 0};
    const double origin[3] = {0, 0, 0};
    // The answer starts at 0, a value no test here expects, so a call that returned without
    // setting it would fail the comparison. In these tests 1 stands for Back, 2 for Cancel and 3
    // for a completed record.
    int run() {
        int answer = 0;
        ui_editf_face_move_method(&answer);
        return answer;
    }
};

TEST_F(MoveMethodTest, EachMethodFillsTheTransformationRecord) {
    // Kind 1 is read as a translation and kind 4 as a rotation. The direction column therefore
    // holds either the translation direction or the rotation axis, and the value holds a distance
    // in part units or an angle in degrees.
    struct Case {
        const char* what;
        Script script;
        int kind;
        double direction[3];  // translation direction, or rotation axis
        double value;
        double point[3];
    };
    // In the first row the points (1,1,1) and (1,4,5) differ by (0,3,4), whose length is 5, hence
    // the direction (0, 0.6, 0.8) and the value 5. The direction (0,0,2) of the second row must
    // come back at unit length, with the typed 7.5 as the distance. An angle of -30 is stored as
    // +30 about the negated axis, so the stored value stays positive.
    const Case cases[] = {
        {"point to point: unit direction and distance",
         [](auto& u) { u.choose("Translate Point to Point").position(1, 1, 1).position(1, 4, 5); }, 1, {0, 0.6, 0.8}, 5,
         {0, 0, 0}},
        {"direction and distance", [](auto& u) { u.choose("Translate Direction and Distance").vector(0, 0, 2).type({"7.5"}); },
         1, {0, 0, 1}, 7.5, {0, 0, 0}},
        {"about an axis", [this](auto& u) { u.choose("Rotate About an Axis").plane(along_x, up).type({"30"}); }, 4,
         {1, 0, 0}, 30, {0, 0, 1}},
        {"a negative angle turns the other way about the reversed axis",
         [this](auto& u) { u.choose("Rotate About an Axis").plane(along_x, up).type({"-30"}); }, 4, {-1, 0, 0}, 30,
         {0, 0, 1}},
        {"between two axes: x onto y about z through the pivot",
         [this](auto& u) {
             // The position is the pivot and ends up as the record's point; the points given with
             // the two planes are not used for it. The plane normals serve as the two axes: x
             // cross y gives z, and the angle between them is 90 degrees.
             u.choose("Rotate Between Two Axes").position(2, 3, 4).plane(along_x, origin).plane(along_y, origin);
         },
         4, {0, 0, 1}, 90, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record is global and outlives a row, so it is cleared first. The flag is then set to
        // 9 so that finding 0 afterwards proves the call wrote it.
        swpcom = swpcom_s{};
        swpcom.flag = 9;
        c.script(hx::user());
        ASSERT_EQ(run(), 3);
        EXPECT_EQ(swpcom.kind, c.kind);
        EXPECT_EQ(swpcom.flag, 0);
        // The two kinds fill different members of the record, so the member compared has to follow
        // the kind.
        const double* got = c.kind == 1 ? swpcom.direction : swpcom.axis;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.direction[k], 1e-12) << k;
        EXPECT_NEAR(swpcom.value, c.value, 1e-9);
        // The point is compared for rotations only; the zeros in the translation rows are just
        // fillers.
        if (c.kind == 4) {
            for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(swpcom.point[k], c.point[k]) << k;
        }
    }
}

TEST_F(MoveMethodTest, RefusedInputIsAskedAgain) {
    struct Case {
        const char* what;
        Script script;
        const char* message;
        double direction[3];  // from the input given after the refusal
        double value;
    };
    // In the first row the start point (1,2,3) is kept after the refusal and only the destination
    // is given again. The new destination (1,2,4) lies 1 further along z, which gives the
    // direction (0,0,1) and the value 1.
    const Case cases[] = {
        {"identical points: the destination again",
         [](auto& u) { u.choose("Translate Point to Point").position(1, 2, 3).position(1, 2, 3).answer(1).position(1, 2, 4); },
         "Defined points are identical.", {0, 0, 1}, 1},
        {"parallel axes: the reference axis again",
         [this](auto& u) {
             // Both planes have the normal z, so no rotation axis can be formed from them. The
             // answer 1 dismisses the message.
             u.choose("Rotate Between Two Axes").position(0, 0, 0).plane(up, origin).plane(up, origin).answer(1);
             // Both axes are given again, but the pivot is not. With x as the reference, x cross z
             // is (0,-1,0), so the order of the two axes decides the sign expected here.
             u.plane(along_x, origin).plane(up, origin);
         },
         "Axes are parallel.", {0, -1, 0}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The journal gathers entries across rows, so without this the count of exactly one
        // message would depend on the rows before.
        journal().clear();
        c.script(hx::user());
        EXPECT_EQ(run(), 3);
        EXPECT_EQ(count_of(journal(), "message", c.message), 1);
        const double* got = swpcom.kind == 1 ? swpcom.direction : swpcom.axis;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.direction[k], 1e-12) << k;
        EXPECT_NEAR(swpcom.value, c.value, 1e-9);
    }
}

TEST_F(MoveMethodTest, BackClimbsOnePromptAndCancelEnds) {
    struct Case {
        const char* what;
        Script script;
        int answer;
        int menus;
    };
    // The menus column tells how far a Back climbs. Back at the direction shows the method menu a
    // second time, while Back at the distance or at the destination returns only to the prompt
    // before it, so the menu count stays 1.
    const Case cases[] = {
        {"Back at the menu", [](auto& u) { u.answer(1); }, 1, 1},
        {"Cancel at the menu", [](auto& u) { u.answer(2); }, 2, 1},
        {"Back at the direction shows the menu",
         [](auto& u) { u.choose("Translate Direction and Distance").answer(1).answer(2); }, 2, 2},
        {"Back at the distance asks the direction again",
         [](auto& u) { u.choose("Translate Direction and Distance").vector(1, 0, 0).answer(1).vector(0, 1, 0).type({"2"}); },
         3, 1},
        {"Cancel at the angle", [this](auto& u) { u.choose("Rotate About an Axis").plane(up, origin).answer(2); }, 2, 1},
        {"Back at the destination asks the reference again",
         [](auto& u) {
             // Back at the destination drops the reference (0,0,0). The new pair (1,0,0) and
             // (3,0,0) gives direction x and distance 2; had the first reference been kept, the
             // distance would be 3.
             u.choose("Translate Point to Point").position(0, 0, 0).answer(1).position(1, 0, 0).position(3, 0, 0);
         },
         3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        // Kind 0 is neither a translation nor a rotation, so finding it after Back or Cancel shows
        // that nothing was stored.
        swpcom = swpcom_s{};
        c.script(hx::user());
        EXPECT_EQ(run(), c.answer);
        EXPECT_EQ(count_of(journal(), "menu", "Choose transformation method"), c.menus);
        if (c.answer != 3) {
            EXPECT_EQ(swpcom.kind, 0) << "the record is left";
        }
    }
    // These read what the last row of the table left in the global record, so the point to point
    // row has to stay last.
    EXPECT_DOUBLE_EQ(swpcom.direction[0], 1);
    EXPECT_DOUBLE_EQ(swpcom.value, 2) << "point to point from the second reference point";
}

TEST_F(MoveMethodTest, TheLastChosenItemIsTheNextDefault) {
    // The item is chosen and the prompt after it is cancelled. The default must still move to item
    // 3, so a choice is remembered even if the method is never completed.
    hx::user().choose("Rotate About an Axis").answer(2);
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(ui_editf_face_move_default_item(), 3);
    // The answer 4 shows the menu again and the 1 then leaves it by Back. The default of 3 set by
    // the first run must survive both.
    hx::user().answer(4).answer(1);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(ui_editf_face_move_default_item(), 3) << "show-again leaves the default";
}

TEST_F(MoveMethodTest, DeleteOptionItemsGiveTheirOptionCodes) {
    struct Case {
        int menu_answer;
        int answer;
        int option;
    };
    // OK accepts the menu's default, which is no item: the option stays.
    const Case cases[] = {{5, 3, EDITF_DELETE_NEW_FACES}, {6, 3, EDITF_DELETE_TRIM_FACES}, {1, 1, -1}, {2, 2, -1}, {3, 3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu_answer);
        hx::user().answer(c.menu_answer);
        // The option starts at -1, which is neither option code, so the rows expecting -1 prove
        // that Back, Cancel and a plain OK leave the caller's value alone.
        int option = -1, answer = 0;
        ui_editf_face_delete_option(&option, &answer);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(option, c.option);
    }
    // The table above compares by name and would still pass if the codes were renumbered; these
    // two lines pin the numbers themselves.
    EXPECT_EQ(EDITF_DELETE_NEW_FACES, 13301);
    EXPECT_EQ(EDITF_DELETE_TRIM_FACES, 13302);
}

// A face of a body on a surface of the kind, with its two values (kernel
// units, radians), the part in millimetres and the kernel in metres.
class ChangeSizeTest : public HostTest {
protected:
    FixturePart part{"resize"};
    void SetUp() override {
        HostTest::SetUp();
        // The two factors must stay reciprocals of each other. With them a kernel radius of 0.005
        // is 5 in the part, shown as a diameter of 10.
        qxsfac.part_to_kernel = 0.001;
        qxsfac.kernel_to_part = 1000;
    }
    // Builds a body with a single face and stores the two values on it; for a cone the second is
    // the half-angle, for a torus the minor radius. What is returned is the tag that
    // ES_solid_ask_keldon_tag gives for the face, not the face's own tag, because the functions
    // under test are called with that one.
    tag_t face_of(int kind, double first, double second, bool reversed = false) {
        hx::entity::FaceSpec shape{};
        shape.surface_kind = kind;
        const tag_t body = hx::entity::create_body(part.tag(), false, std::vector<hx::entity::FaceSpec>{shape});
        const tag_t face = hx::entity::find(body)->faces.at(0);
        hx::entity::set_cylinder_radius(face, first);
        hx::entity::set_surface_second_value(face, second);
        if (reversed) hx::entity::set_face_reversed(face, true);
        return ES_solid_ask_keldon_tag(face);
    }
    // The kind stays 0 when no surface comes back, which is how the tests tell that nothing was
    // made.
    struct Made {
        int answer = 0;
        int kind = 0;
        double values[2] = {0, 0};
    };
    // A surface that comes back belongs to the caller, so its geometry is read first and it is
    // then deleted here. Tests see only the copied kind and values, never a live tag.
    Made run(tag_t face) {
        Made m;
        tag_t surface = NULL_TAG;
        ui_editf_face_change_size(face, &surface, &m.answer);
        if (surface != NULL_TAG) {
            double point[3], axis[3];
            EXPECT_TRUE(hx::kernel::analytic_geometry(surface, &m.kind, point, axis, m.values));
            EXPECT_EQ(JQ_ENTITY_delete(1, &surface), 0);
        }
        return m;
    }
};

TEST_F(ChangeSizeTest, EntriesAreCheckedAndTheSurfaceMadeInKernelUnits) {
    // The arc cosine of 0 is 90 degrees in radians, so half_pi / 3 is the cone's starting 30
    // degrees and half_pi / 2 the 45 degrees typed in.
    const double half_pi = std::acos(0.0);
    struct Case {
        const char* what;
        int kind;
        double first, second;
        std::vector<std::vector<std::pair<const char*, const char*>>> entries;  // one list per showing
        const char* message;  // shown once, or null
        int made_kind;
        double values[2];
    };
    // Diameters are typed in part units and stored as kernel radii: 12 is halved to 6 and scaled
    // by 0.001 to 0.006. An entry of 10 equals the current size, so the dialog is shown again
    // without a message. A torus may have a negative major radius as long as the sum is positive:
    // -1 and 0.5 give -0.5 and are refused, while -1 and 2 give 1 and are accepted as -0.001 and
    // 0.002.
    const Case cases[] = {
        {"cylinder: a new diameter", JQ_SURF_CYLINDER, 0.005, 0, {{{"Cylinder Diameter", "12"}}}, nullptr,
         JQ_SURF_CYLINDER, {0.006, 0}},
        {"cylinder: unchanged asks again without a message", JQ_SURF_CYLINDER, 0.005, 0,
         {{{"Cylinder Diameter", "10"}}, {{"Cylinder Diameter", "8"}}}, nullptr, JQ_SURF_CYLINDER, {0.004, 0}},
        {"cylinder: zero", JQ_SURF_CYLINDER, 0.005, 0, {{{"Cylinder Diameter", "0"}}, {{"Cylinder Diameter", "8"}}},
         "Zero or Negative Values Are Not Supported", JQ_SURF_CYLINDER, {0.004, 0}},
        {"sphere: negative", JQ_SURF_SPHERE, 0.005, 0, {{{"Sphere Diameter", "-2"}}, {{"Sphere Diameter", "4"}}},
         "Zero or Negative Values Are Not Supported", JQ_SURF_SPHERE, {0.002, 0}},
        {"cone: 90 degrees", JQ_SURF_CONE, 0.003, half_pi / 3, {{{"Cone Half-Angle", "90"}}, {{"Cone Half-Angle", "45"}}},
         "Half-angle must be less than 90 degrees", JQ_SURF_CONE, {0.003, half_pi / 2}},
        {"cone: 0 degrees", JQ_SURF_CONE, 0.003, half_pi / 3, {{{"Cone Half-Angle", "0"}}, {{"Cone Half-Angle", "45"}}},
         "Zero Half-Angle Not Permitted", JQ_SURF_CONE, {0.003, half_pi / 2}},
        {"torus: a new major radius with the minor one unchanged", JQ_SURF_TORUS, 0.01, 0.002,
         {{{"Major Radius", "20"}}}, nullptr, JQ_SURF_TORUS, {0.02, 0.002}},
        {"torus: zero minor radius", JQ_SURF_TORUS, 0.01, 0.002,
         {{{"Minor Radius", "0"}}, {{"Minor Radius", "3"}}}, "Zero or Negative Values Are Not Supported", JQ_SURF_TORUS,
         {0.01, 0.003}},
        {"torus: a lemon whose radii sum to less than nothing", JQ_SURF_TORUS, 0.01, 0.002,
         {{{"Major Radius", "-1"}, {"Minor Radius", "0.5"}}, {{"Major Radius", "-1"}, {"Minor Radius", "2"}}},
         "Zero or Negative Values Are Not Supported", JQ_SURF_TORUS, {-0.001, 0.002}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        const tag_t face = face_of(c.kind, c.first, c.second);
        bool first = true;
        // The user's steps for all showings are queued before the call runs, so they must stand in
        // the exact order in which the dialogs and the message will ask for them.
        for (const auto& showing : c.entries) {
            hx::ScriptedUser& u = hx::user();
            for (const auto& [label, text] : showing) u.set(label, text);
            u.press("OK");
            // In each row with a message the first showing is the refused one, so its dismissal is
            // queued between the first and second showing.
            if (first && c.message) u.answer(1);  // the message after the first showing
            first = false;
        }
        const Made m = run(face);
        EXPECT_EQ(m.answer, 3);
        EXPECT_EQ(m.kind, c.made_kind);
        EXPECT_NEAR(m.values[0], c.values[0], 1e-12);
        EXPECT_NEAR(m.values[1], c.values[1], 1e-12);
        // One dialog per list of entries: a refusal that ended the run early, or one showing too
        // many, would change this count.
        EXPECT_EQ(journal().count("mtDialog"), c.entries.size());
        EXPECT_EQ(journal().count("mtMessage"), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(count_of(journal(), "message", c.message), 1);
        }
    }
}

TEST_F(ChangeSizeTest, ShowsTheCurrentSizeInModelUnits) {
    struct Case {
        int kind;
        double first, second;
        const char* label;
        const char* shown;
    };
    // Cylinder and sphere show a diameter, so 0.005 appears as 10 and 0.0025 as 5. The torus shows
    // the radius itself, 0.002 as 2, and the cone turns a third of a right angle in radians into
    // 30 degrees.
    const Case cases[] = {{JQ_SURF_CYLINDER, 0.005, 0, "Cylinder Diameter", "10"},
                          {JQ_SURF_SPHERE, 0.0025, 0, "Sphere Diameter", "5"},
                          {JQ_SURF_CONE, 0.003, std::acos(0.0) / 3, "Cone Half-Angle", "30"},
                          {JQ_SURF_TORUS, 0.01, 0.002, "Minor Radius", "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string shown;
        // The callback runs while the dialog is open and copies the text out by reference, since
        // the value has to be read before Cancel closes the dialog.
        hx::user().inspect([&] { shown = hx::dialog::current().item(c.label).value; }).press("Cancel");
        const Made m = run(face_of(c.kind, c.first, c.second));
        EXPECT_EQ(m.answer, 2);
        EXPECT_EQ(m.kind, 0) << "nothing made";
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(ChangeSizeTest, BackAndOtherSurfacesMakeNothing) {
    const tag_t cylinder = face_of(JQ_SURF_CYLINDER, 0.005, 0);
    hx::user().press("Back");
    EXPECT_EQ(run(cylinder).answer, 1);
    // No user step is queued for the plane: the call must answer 2 by itself. The journal is not
    // cleared in between, so the single dialog counted below is the cylinder's.
    const tag_t plane = face_of(JQ_SURF_PLANE, 0, 0);
    EXPECT_EQ(run(plane).answer, 2);
    EXPECT_EQ(journal().count("mtDialog"), 1u) << "no dialog for a plane";
}

TEST_F(ChangeSizeTest, NewSurfaceIsReversedWhenTheFaceAgreesWithItsSurface) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        journal().clear();
        // The face starts at a diameter of 10, so 12 is a real change and a surface is made on
        // both passes. Only the face's reversed flag differs between them, and it alone decides
        // whether KI_negent is called.
        hx::user().set("Cylinder Diameter", "12").press("OK");
        EXPECT_EQ(run(face_of(JQ_SURF_CYLINDER, 0.005, 0, reversed)).answer, 3);
        EXPECT_EQ(journal().count("KI_negent"), reversed ? 1u : 0u);
    }
}

TEST_F(ChangeSizeTest, ResizeCheckAcceptsAnalyticFacesOnly) {
    struct Case {
        int kind;
        int answer;
    };
    const Case cases[] = {{JQ_SURF_PLANE, 1}, {JQ_SURF_CYLINDER, 3}, {JQ_SURF_CONE, 3},
                          {JQ_SURF_SPHERE, 3}, {JQ_SURF_TORUS, 3}, {JQ_SURF_BSURF, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        journal().clear();
        // Only a refused face raises the message, so a dismissal is queued for those rows alone;
        // in the other rows nothing would use it up.
        if (c.answer == 1) hx::user().answer(1);  // the message
        int answer = 0;
        ui_editf_face_check_resize(face_of(c.kind, 0.005, 0.001), &answer);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(count_of(journal(), "message", "Invalid face for Resize operation"), c.answer == 1 ? 1 : 0);
    }
}

}  // namespace

namespace {

class ModifiedLaterTest : public HostTest {
protected:
    FixturePart part{"history"};
};

TEST_F(ModifiedLaterTest, OnlyALaterOffsetTaperOrScaleIsNamed) {
    struct Case {
        const char* what;
        Norvik::OM::ClassId later;
        bool named;
    };
    const Case cases[] = {
        {"offset", Norvik::OFFSET_PARMSClassId, true},
        {"taper", Norvik::TAPER_PARMSClassId, true},
        {"body scale", Norvik::DD_scale_body_parmsClassId, true},
        {"a block does not modify", Norvik::BLOCK_PARMSClassId, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tag_t solid = part.solid(2);
        // The order of these two calls matters: the block is made first, so the second feature
        // counts as later than it.
        const tag_t own = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {solid});
        const tag_t later = part.feature(c.later, "Later", {solid});
        const tag_t face = hx::entity::find(solid)->faces.at(0);
        // The buffer starts with text in it so that a call which finds nothing has to clear it, as
        // the empty string expected below shows.
        char name[EDITF_FEATURE_NAME_SIZE] = "stale";
        EXPECT_EQ(ui_editf_face_modified_later(hx::feature::record(own), face, name), c.named);
        // Checks only that the name begins with "Later", so anything following the given name is
        // tolerated.
        EXPECT_EQ(std::string(name).rfind("Later", 0) == 0, c.named) << name;
        EXPECT_FALSE(ui_editf_face_modified_later(hx::feature::record(later), face, name))
            << "nothing later than the newest feature";
        EXPECT_STREQ(name, "");
    }
}

TEST_F(ModifiedLaterTest, NoFeatureOrNoFaceIsNotModified) {
    const tag_t solid = part.solid(1);
    const tag_t own = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {solid});
    // A later offset does exist here, so the false results below can come only from the absent
    // feature record or the absent face.
    part.feature(Norvik::OFFSET_PARMSClassId, "Offset", {solid});
    char name[EDITF_FEATURE_NAME_SIZE] = "stale";
    EXPECT_FALSE(ui_editf_face_modified_later(nullptr, hx::entity::find(solid)->faces.at(0), name));
    EXPECT_STREQ(name, "");
    EXPECT_FALSE(ui_editf_face_modified_later(hx::feature::record(own), NULL_TAG, name));
}

}  // namespace

namespace {

// A face list of the toolbox holding references to two faces of one solid
// made by a feature of the given type.
class RemoveParametersTest : public HostTest {
protected:
    FixturePart part{"parameters"};
    tag_t list = NULL_TAG;
    tag_t solid = NULL_TAG;
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_EQ(KI_crlist(10001, &list), 0);
    }
    // The list is deleted before the base class tears down, so that it is no longer alive when the
    // host fixture finishes.
    void TearDown() override {
        KI_delist(list);
        HostTest::TearDown();
    }
    void faces_of_feature(Norvik::OM::ClassId cls, const char* name) {
        solid = part.solid(2);
        part.feature(cls, name, {solid});
        // The list takes the references obtained through each face's occurrence, not the face
        // tags. A failed ASSERT in this helper leaves only the helper, and the calling test goes
        // on with a shorter list.
        for (tag_t face : hx::entity::find(solid)->faces) {
            const tag_t fref = FREF_ask_fref_of_face(es7010_occ(face));
            ASSERT_EQ(CM_ptcmtgli(list, 1, 1, &fref), 0);
        }
    }
    int run() {
        int answer = 0;
        ui_editf_face_remove_parameters(list, &answer);
        return answer;
    }
};

TEST_F(RemoveParametersTest, AnswersOfTheQuestion) {
    struct Case {
        const char* what;
        int menu_answer;
        int answer;
        bool removed;
    };
    // The menu answers 5 and 6 are the Yes and No items. No gives the same result as Back, 1, and
    // only Yes lets the parameters be removed.
    const Case cases[] = {
        {"Yes", 5, 3, true}, {"No steps back", 6, 1, false}, {"Back", 1, 1, false}, {"Cancel", 2, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        // Takes out the two references left by the previous row, so that each question concerns
        // only the faces added next. On the first pass the list is still empty.
        KI_delivl(list, 1, 2);
        faces_of_feature(Norvik::BLOCK_PARMSClassId, "Block");
        hx::user().answer(c.menu_answer);
        EXPECT_EQ(run(), c.answer);
        EXPECT_EQ(count_of(journal(), "menu", "Removing feature parameters, continue?"), 1);
        EXPECT_EQ(journal().count("ts_make_body_dumb"), c.removed ? 1u : 0u) << "one body for both faces";
        EXPECT_EQ(journal().count("ui_convert_to_brep_feature") > 0, c.removed);
        EXPECT_EQ(journal().count("CMERR_set_undo_mark"), c.removed ? 1u : 0u);
        // The navigator is refreshed once whatever the answer, even when nothing was removed.
        EXPECT_EQ(journal().count("PN_refresh_part_navigator"), 1u);
    }
    skip_balance_check("undo marks");
}

TEST_F(RemoveParametersTest, FeaturesWithoutParametersAreNotAskedAbout) {
    // No menu answer is queued, because for this feature type the call must finish with 3 without
    // asking.
    faces_of_feature(Norvik::BREP_PARMSClassId, "BREP");
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(journal().count("gt101"), 0u) << "no question";
    EXPECT_EQ(journal().count("ts_make_body_dumb"), 0u);
}

TEST_F(RemoveParametersTest, ABodyLeftWithParametersRaisesTheHostError) {
    faces_of_feature(Norvik::BLOCK_PARMSClassId, "Block");
    // A nonzero return for the one body makes the run throw after Yes. The exception leaves no
    // answer to compare, so the journal is what shows how far the run got.
    hx::program_next("ts_make_body_dumb").returns(77);
    hx::user().answer(5);
    EXPECT_ANY_THROW(run());
    EXPECT_EQ(journal().count("PN_refresh_part_navigator"), 1u) << "the navigator is refreshed first";
    skip_balance_check("undo marks");
}

}  // namespace

namespace {

// Two faces of a solid sharing an edge, the second with a free edge too,
// made by one feature; the toolbox's face list.
class FaceRefusalTest : public HostTest {
protected:
    FixturePart part{"refusals"};
    tag_t list = NULL_TAG, solid = NULL_TAG, feature = NULL_TAG;
    std::vector<tag_t> faces;
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_EQ(KI_crlist(10001, &list), 0);
        // The first edge joins faces 0 and 1; the second belongs to face 1 and has -1 in place of
        // a second face. Face 0 is therefore bounded by another face, while face 1 has a free
        // edge.
        solid = hx::entity::create_body(part.tag(), false, std::vector<hx::entity::FaceSpec>(2),
                                        std::vector<hx::entity::EdgeSpec>{{0, 1}, {1, -1}});
        feature = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {solid});
        faces = hx::entity::find(solid)->faces;
    }
    void TearDown() override {
        KI_delist(list);
        HostTest::TearDown();
    }
    // Asks the list itself for its length, so that the count reported by the function under test
    // can be checked against what was really stored.
    int listed() {
        int n = 0;
        KI_colist(list, &n);
        return n;
    }
};

TEST_F(FaceRefusalTest, FacesOfFeaturesThatMustNotBreakAreRefused) {
    struct Case {
        const char* what;
        std::function<void(FixturePart&, tag_t)> arrange;  // part, solid
        const char* message;
    };
    // The first four rows override only the next call of a host function, but the last one adds a
    // real offset to the solid shared by all rows. It has to stay last, since any row after it
    // would meet that offset too.
    const Case cases[] = {
        {"trimmed sweep", [](auto&, tag_t) { hx::program_next("SWEEP_is_trimmed").returns(logical{true}); },
         "Cannot edit face of thru or trimmed feature"},
        {"user-defined feature component", [](auto&, tag_t) { hx::program_next("ui_is_udf_component").returns(logical{true}); },
         "Cannot edit face of user defined feature"},
        {"user-defined feature", [](auto&, tag_t) { hx::program_next("ui_is_udf_feature").returns(logical{true}); },
         "Cannot edit face of user defined feature"},
        {"not convertible", [](auto&, tag_t) { hx::program_next("FMA_can_be_converted").returns(logical{false}); },
         "Cannot edit face of feature Block"},
        {"a later offset", [](auto& p, tag_t body) { p.feature(Norvik::OFFSET_PARMSClassId, "Offset", {body}); },
         "Cannot edit face modified by feature Offset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange(part, solid);
        // Cleared after the arranging, so that entries made while building the features are not
        // counted.
        journal().clear();
        hx::user().answer(1);  // the message
        int count = 0;
        EXPECT_FALSE(ui_editf_face_keep_acceptable(EDITF_MOVE_FACE, faces.at(0), list, &count));
        EXPECT_EQ(count, 0);
        EXPECT_EQ(listed(), 0) << "nothing kept";
        EXPECT_EQ(count_of(journal(), "message", c.message), 1);
        EXPECT_EQ(journal().count("gt310"), 1u) << "the highlight is taken off";
    }
}

TEST_F(FaceRefusalTest, OnlyReplaceRefusesAFaceWithAFreeEdge) {
    for (int operation : {EDITF_MOVE_FACE, EDITF_DELETE_FACE, EDITF_RESIZE_FACE}) {
        SCOPED_TRACE(operation);
        // The list is emptied by its present length, so every operation starts from nothing and a
        // count of 1 means that this call kept the face.
        KI_delivl(list, 1, listed());
        int count = 0;
        EXPECT_TRUE(ui_editf_face_keep_acceptable(operation, faces.at(1), list, &count));
        EXPECT_EQ(count, 1);
    }
    KI_delivl(list, 1, listed());
    hx::user().answer(1);
    int count = 0;
    EXPECT_FALSE(ui_editf_face_keep_acceptable(EDITF_REPLACE_FACE, faces.at(1), list, &count));
    EXPECT_EQ(count_of(journal(), "message", "Selected face must be bounded by other faces"), 1);
    // The count carries over from the refused call, so the 1 below also shows that the refusal
    // added nothing.
    EXPECT_TRUE(ui_editf_face_keep_acceptable(EDITF_REPLACE_FACE, faces.at(0), list, &count))
        << "a face bounded by others";
    EXPECT_EQ(count, 1);
}

TEST_F(FaceRefusalTest, AReferenceIsKeptOnce) {
    int count = 0;
    EXPECT_TRUE(ui_editf_face_keep_acceptable(EDITF_MOVE_FACE, faces.at(0), list, &count));
    // Offering the same face again is still accepted, but its reference is not added twice: the
    // count stays at 1 until the other face makes it 2.
    EXPECT_TRUE(ui_editf_face_keep_acceptable(EDITF_MOVE_FACE, faces.at(0), list, &count));
    EXPECT_TRUE(ui_editf_face_keep_acceptable(EDITF_MOVE_FACE, faces.at(1), list, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(listed(), 2);
}

}  // namespace
