// Free-form edit objects as the free-form commands drive them: made through
// their class descriptors, their pole handles leading back to the poles,
// moves of the selected poles by the transform descriptor that undo, Cancel
// and redo take back and forth, and the refusals of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "hxcore/om_schema.h"
#include "hxdisplay/disp_obj.h"
#include "hxeval/bs_hooks.h"
#include "hxmodel/xfm_hooks.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxeval/bsurf.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/xfm_object.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/context_callbacks.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "support/host_fixture.h"

namespace {

int init_all_schemas() {
    for (auto init : {BC_init_schema, BCA_init_schema, BS_init_schema, BSA_init_schema, XFM_init_schema,
                      XCPL_init_schema, XCPT_init_schema, XSPL_init_schema, XSPT_init_schema, XFM_PNT_init_schema,
                      XFM_PLINE_init_schema, XFM_DLG_init_schema, LCH_init_schema, XFM_LN_init_schema})
        if (int s = init()) return s;
    return 0;
}

class XfmObjectTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("model.prt");
        hx::part::set_work_part(part);
        ASSERT_EQ(init_all_schemas(), 0);
        const tag_t body = hx::topology::create_grid(part, 1, 1);
        face = hx::entity::find(body)->faces.front();
        std::vector<double> poles;  // 4 poles per row, 5 rows, at (i, j, 0)
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        BSURF_DATA* s = nullptr;
        ASSERT_EQ(BSURF_create(4, 5, 3, 3, nullptr, nullptr, poles.data(), false, false, &s), 0);
        ASSERT_TRUE(hx::geom::bind_face_surface(face, s));
        ev4350(s);
        curve = hx::entity::create_curve(part, ENTITY_TYPE_SPLINE);
        hx::skin::set_curve_points(curve, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    }

    // An edit object made as the commands make it, started so its handles show.
    XFM_s* edit(Norvik::OM::ClassId cls, tag_t entity) {
        XFM_create_s data{entity, 0, nullptr};
        auto* object = reinterpret_cast<XFM_s*>(OM_ask_class_descriptor(cls)->create(cls, &data));
        if (object != nullptr) methods(object).start(object);
        return object;
    }
    static const XFM_methods_s& methods(XFM_s* object) { return *XFM_ask_methods(object); }

    std::array<double, 3> pole(tag_t entity, int i, int j) {
        std::array<double, 3> p{};
        EXPECT_TRUE(hx::xfm::entity_pole(entity, i, j, p.data()));
        return p;
    }

    static TRASNF_DESCRIPTOR_s descriptor(int mode, std::array<double, 3> direction, double value) {
        TRASNF_DESCRIPTOR_s d{};
        d.mode = mode;
        std::copy(direction.begin(), direction.end(), d.direction);
        d.value = value;
        d.pole_index = d.anchor_pole = -1;
        return d;
    }

    tag_t part = NULL_TAG, face = NULL_TAG, curve = NULL_TAG;
};

TEST_F(XfmObjectTest, SchemasAreMadeOnceAndClassesCarryTheMethodTable) {
    ASSERT_EQ(init_all_schemas(), 0);  // the second run finds what the first made
    EXPECT_EQ(hx::journal().count("OM_create_schema"), 13);
    EXPECT_STREQ(OM_ask_class_name(BSA_c), "BSA");
    EXPECT_STREQ(OM_ask_class_name(XCPL_c), "XCPL");
    const OM_class_descriptor_s* d = OM_ask_class_descriptor(XSPL_c);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->method_count, XFM_method_count);
    XFM_s* object = edit(XSPL_c, face);
    ASSERT_NE(object, nullptr);
    // The table's slots are the operations, in order: slot 4 asks the pole counts.
    int counts[2] = {0, 0};
    reinterpret_cast<int (*)(XFM_s*, int*)>(d->methods[4])(object, counts);
    EXPECT_EQ(counts[0], 4);
    EXPECT_EQ(counts[1], 5);
    // The list object is made through its descriptor with argument 0.
    Norvik::OM::Object* list = OM_ask_class_descriptor(XFM_DLG_c)->create(XFM_DLG_c, nullptr);
    EXPECT_TRUE(OM_check_ptr_class(list, XFM_DLG_c));
}

TEST_F(XfmObjectTest, ASurfaceOfFourByFivePolesShowsTwentyPointHandlesLeadingBackToTheirPoles) {
    XFM_s* object = edit(XSPL_c, face);
    ASSERT_NE(object, nullptr);
    XFM_PNT_s** handles = methods(object).ask_pole_handles(object);
    ASSERT_NE(handles, nullptr);
    for (int k = 0; k < 20; ++k) {
        const tag_t display = XFM_PNT_ask_display(handles[k]);
        int kind = 0, subkind = 0;
        ASSERT_EQ(DISP_OBJ_ask_type_and_subtype(display, &kind, &subkind), 0);
        EXPECT_EQ(kind, 2);
        EXPECT_EQ(subkind, 4);
        auto* back = static_cast<XFM_PNT_s*>(DISP_OBJ_ask_appl_data(display));
        EXPECT_EQ(back, handles[k]);
        EXPECT_EQ(XFM_PNT_ask_owner(back), object);
        EXPECT_EQ(XFM_PNT_ask_pole_index(back), k);
        double at[3];
        ASSERT_EQ(XFM_PNT_ask_position(back, at), 0);
        EXPECT_EQ(at[0], k % 4);
        EXPECT_EQ(at[1], k / 4);
    }
    // The whole-object display owns them, and a surface is kind 15.
    int kind = 0;
    DISP_OBJ_ask_type(methods(object).ask_handle_owner(object), &kind);
    EXPECT_EQ(kind, 15);
    // A curve's object has no v poles and a "BCA" geometry.
    XFM_s* line = edit(XCPL_c, curve);
    int counts[2] = {-1, -1};
    methods(line).ask_pole_counts(line, counts);
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(counts[1], 0);
    EXPECT_STREQ(OM_ask_class_name(methods(line).ask_geometry(line)->askClassId()), "BCA");
}

// What the installed drawing hooks were asked to draw.
struct Drawn {
    std::vector<int> polylines;  // point counts
    int pole_grids = 0;
    int directions = 0;
};
Drawn drawn;

TEST_F(XfmObjectTest, TheObjectDrawsThroughTheInstalledHooksOnly) {
    XFM_s* object = edit(XSPL_c, face);
    methods(object).redisplay(object);  // nothing installed: nothing drawn, nothing fails
    XFM_BS_set_display_polyline_fn([](int count, const double*) {
        drawn.polylines.push_back(count);
        return 0;
    });
    BS_set_display_poles_fn([](Norvik::BS*, int) { ++drawn.pole_grids; });
    XFM_BS_set_display_direction_fn([](BSURF_DATA*, double, double, const char*, const char*) { ++drawn.directions; });
    methods(object).redisplay(object);
    EXPECT_EQ(drawn.polylines, (std::vector<int>{4, 4, 4, 4, 4}));  // a row of 4 poles, 5 rows
    EXPECT_EQ(drawn.pole_grids, 1);
    hx::xfm::select_poles(object, {0, 7});
    methods(object).show_polygon_arrows(object);
    EXPECT_EQ(drawn.directions, 2);
    XFM_s* line = edit(XCPL_c, curve);
    methods(line).redisplay(line);
    EXPECT_EQ(drawn.polylines.back(), 3);
    EXPECT_EQ(drawn.pole_grids, 1);  // a curve has no pole grid
}

TEST_F(XfmObjectTest, AModeZeroMoveOfTwoPolesIsUndoneAndRedone) {
    XFM_s* object = edit(XSPL_c, face);
    ASSERT_EQ(hx::xfm::select_poles(object, {5, 6}), 0);  // (1, 1) and (2, 1)
    const int mark = UNDO_QJ_set_mark(1, "R-Odid");
    const TRASNF_DESCRIPTOR_s d = descriptor(0, {0, 0, 1}, 2.5);
    int status = -1;
    methods(object).move(object, &d, 0, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pole(face, 1, 1)[2], 2.5);
    EXPECT_EQ(pole(face, 2, 1)[2], 2.5);
    EXPECT_EQ(pole(face, 3, 1)[2], 0.0);  // not selected
    EXPECT_TRUE(methods(object).ask_modified(object));
    // The handle moved with its pole, and the row's polyline with both: what
    // the display objects draw, updated together in one event of the display.
    double at[3];
    XFM_PNT_ask_position(methods(object).ask_pole_handles(object)[5], at);
    EXPECT_EQ(at[2], 2.5);
    DISP_OBJ_object_attr_s handle{}, row{};
    ASSERT_EQ(DISP_OBJ_ask_object_attr(XFM_PNT_ask_display(methods(object).ask_pole_handles(object)[6]), &handle), 0);
    EXPECT_EQ(handle.geometry.points[0][2], 2.5);
    const tag_t row_display = hx::display::objects().at(1 + 20 + 1);  // after the root and the 20 points: row 1
    ASSERT_EQ(DISP_OBJ_ask_object_attr(row_display, &row), 0);
    ASSERT_EQ(row.geometry.point_count, 4);
    EXPECT_EQ(row.geometry.points[1][2], 2.5);
    EXPECT_EQ(row.geometry.points[3][2], 0.0);
    EXPECT_TRUE(hx::journal().contains_fields("display.moved", {"3"}));  // two poles and their row
    EXPECT_FALSE(hx::journal().contains("DISP_OBJ_update_object_geometry"));

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, "R-Odid"), 0);
    EXPECT_EQ(pole(face, 1, 1)[2], 0.0);
    EXPECT_EQ(pole(face, 2, 1)[2], 0.0);
    // Redo answers 0 when it redid the step (the commands' reading), 1 when none is left.
    EXPECT_EQ(methods(object).redo(object), 0);
    EXPECT_EQ(pole(face, 1, 1)[2], 2.5);
    EXPECT_EQ(methods(object).redo(object), 1);
}

TEST_F(XfmObjectTest, EditObjectsAndTheirHandlesOutliveUndo) {
    // The commands set their session mark first and pick the objects afterwards.
    const int session_mark = UNDO_QJ_set_mark(1, "R-Odid");
    XFM_s* object = edit(XSPL_c, face);
    hx::xfm::select_poles(object, {5});
    const TRASNF_DESCRIPTOR_s d = descriptor(0, {0, 0, 1}, 4.0);
    int status = 0;
    methods(object).move(object, &d, 0, &status);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(session_mark, "R-Odid"), 0);
    // Only the move went back: the object, its handles and their selection stay.
    ASSERT_NE(XFM_ask_methods(object), nullptr);
    XFM_PNT_s** handles = methods(object).ask_pole_handles(object);
    ASSERT_NE(handles, nullptr);
    EXPECT_TRUE(XFM_PNT_is_selected(handles[5]));
    EXPECT_EQ(pole(face, 1, 1)[2], 0.0);
    DISP_OBJ_object_attr_s shown{};
    ASSERT_EQ(DISP_OBJ_ask_object_attr(XFM_PNT_ask_display(handles[5]), &shown), 0);
    EXPECT_EQ(shown.geometry.points[0][2], 0.0);  // the handle is drawn where its pole is again
    EXPECT_EQ(methods(object).commit(object), 0);
    // Erasing is not undone either.
    const int before_erase = UNDO_QJ_set_mark(1, "erase");
    methods(object).erase(object);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(before_erase, "erase"), 0);
    EXPECT_EQ(methods(object).ask_pole_handles(object), nullptr);
    EXPECT_EQ(XFM_PNT_ask_owner(handles[0]), nullptr);
}

TEST_F(XfmObjectTest, DeletingAnEditObjectDeletesEveryHandleItShowed) {
    XFM_s* object = edit(XSPL_c, face);
    XFM_s* other = edit(XCPL_c, curve);
    hx::xfm::select_poles(object, {0, 5});
    methods(object).show_polygon_arrows(object);  // line handles too
    const std::vector<tag_t> shown = hx::display::objects();
    const tag_t kept = XFM_PNT_ask_display(methods(other).ask_pole_handles(other)[1]);
    ASSERT_EQ(hx::xfm::delete_object(object), 0);
    // Only the curve's object and its 3 points and 1 row are left.
    const std::vector<tag_t> left = hx::display::objects();
    EXPECT_EQ(left.size(), 5u);
    EXPECT_NE(std::find(left.begin(), left.end(), kept), left.end());
    std::size_t gone = 0;
    for (tag_t t : shown) gone += DISP_OBJ_is_display_object(t) ? 0 : 1;
    EXPECT_EQ(gone, 1 + 20 + 5 + 4u);  // root, points, rows, two arrows for each of two poles
    EXPECT_EQ(hx::xfm::objects(), std::vector<XFM_s*>{other});
    EXPECT_EQ(hx::xfm::delete_object(object), XFM_ERR_NOT_OBJECT);
    EXPECT_EQ(hx::journal().count("xfm.deleted"), 1);
}

// What a callback run after an undo's rollback finds of the edit object.
struct AfterUndo {
    XFM_s* object = nullptr;
    int counts[2] = {0, 0};
    int handles = 0, selected = 0;
    double z = -1;
};

int look_after_undo(int, void* client) {
    auto* seen = static_cast<AfterUndo*>(client);
    const XFM_methods_s& m = *XFM_ask_methods(seen->object);
    m.prepare_update(seen->object, true);
    m.ask_pole_counts(seen->object, seen->counts);
    XFM_PNT_s** handles = m.ask_pole_handles(seen->object);
    for (int k = 0; handles && k < seen->counts[0] * seen->counts[1]; ++k) {
        ++seen->handles;
        seen->selected += XFM_PNT_is_selected(handles[k]) ? 1 : 0;
    }
    double at[3];
    if (handles && XFM_PNT_ask_position(handles[5], at) == 0) seen->z = at[2];
    m.redisplay(seen->object);
    return 0;
}

TEST_F(XfmObjectTest, AnUndoCallbackFindsTheHandlesAndTheirSelection) {
    AfterUndo seen;
    seen.object = edit(XSPL_c, face);
    hx::xfm::select_poles(seen.object, {5, 6});
    int id = 0;
    ASSERT_EQ(UNDO_QJ_register_misc_cb(3, -2, 2, look_after_undo, &seen, &id), 0);
    const int mark = UNDO_QJ_set_mark(1, "R-Odid");
    const TRASNF_DESCRIPTOR_s d = descriptor(0, {0, 0, 1}, 1.0);
    int status = 0;
    methods(seen.object).move(seen.object, &d, 0, &status);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, "R-Odid"), 0);
    UNDO_QJ_unregister_misc_cb(id);
    EXPECT_EQ(seen.counts[0], 4);
    EXPECT_EQ(seen.counts[1], 5);
    EXPECT_EQ(seen.handles, 20);
    EXPECT_EQ(seen.selected, 2);
    EXPECT_EQ(seen.z, 0.0);  // the pole and its handle are back when the callback runs
}

TEST_F(XfmObjectTest, CancelAfterAMoveOnACurveRestoresItsPoints) {
    const int session_mark = UNDO_QJ_set_mark(1, "R-Odid");
    XFM_s* object = edit(XCPL_c, curve);
    ASSERT_EQ(hx::xfm::select_poles(object, {2}), 0);
    TRASNF_DESCRIPTOR_s d = descriptor(1, {0, 0, 0}, 1.0);
    d.matrix[8] = 1.0;  // the XY plane: the drag's Z part is dropped
    d.current_point[0] = 1.0, d.current_point[1] = 2.0, d.current_point[2] = 7.0;
    int status = -1;
    methods(object).move(object, &d, 0, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(pole(curve, 2, 0), (std::array<double, 3>{3, 2, 0}));
    // Cancel as the commands run it: undo to the session mark, then commit and end.
    ASSERT_EQ(UNDO_QJ_undo_to_mark(session_mark, "R-Odid"), 0);
    EXPECT_EQ(methods(object).commit(object), 0);
    EXPECT_EQ(methods(object).end(object, true), 0);
    EXPECT_EQ(pole(curve, 2, 0), (std::array<double, 3>{2, 0, 0}));
}

TEST_F(XfmObjectTest, EachModeMovesTheSelectedPoleAsItsDescriptorSays) {
    struct Case {
        const char* name;
        int mode;
        std::array<double, 3> direction;
        double value;
        std::array<double, 3> expected;  // where pole (3, 0) at (3, 0, 0) goes
    };
    const Case cases[] = {
        {"translate", 0, {0, 1, 0}, 2.0, {3, 2, 0}},
        {"translate along the polygon", 17, {1, 0, 0}, -1.0, {2, 0, 0}},
        {"scale along a direction", 2, {1, 0, 0}, 2.0, {6, 0, 0}},
        {"scale uniformly", 4, {0, 0, 0}, 0.5, {1.5, 0, 0}},
        {"rotate a quarter turn", 6, {0, 0, 1}, 90.0, {0, 3, 0}},
        {"insert knot moves nothing", 18, {0, 0, 1}, 5.0, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int mark = UNDO_QJ_set_mark(1, c.name);
        XFM_s* object = edit(XSPL_c, face);
        ASSERT_EQ(hx::xfm::select_poles(object, {3}), 0);
        const TRASNF_DESCRIPTOR_s d = descriptor(c.mode, c.direction, c.value);
        int status = -1;
        methods(object).move(object, &d, 0, &status);
        EXPECT_EQ(status, 0);
        const auto p = pole(face, 3, 0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[static_cast<std::size_t>(k)], c.expected[static_cast<std::size_t>(k)], 1e-12);
        UNDO_QJ_undo_to_mark(mark, c.name);
        UNDO_QJ_delete_mark(mark, c.name);
    }
}

TEST_F(XfmObjectTest, BadInputIsRefusedWithACodeAndMovesNothing) {
    XFM_s* object = edit(XSPL_c, face);
    XFM_s* other = edit(XCPL_c, curve);
    ASSERT_EQ(hx::xfm::select_poles(object, {0}), 0);
    EXPECT_EQ(hx::xfm::select_poles(object, {20}), XFM_ERR_BAD_POLE);  // 4 x 5 poles: 0 to 19
    int status = 0;
    for (int mode : {5, 13, -1, 20}) {
        const TRASNF_DESCRIPTOR_s d = descriptor(mode, {0, 0, 1}, 1.0);
        methods(object).move(object, &d, 0, &status);
        EXPECT_EQ(status, XFM_ERR_BAD_MODE) << mode;
    }
    TRASNF_DESCRIPTOR_s to = descriptor(0, {0, 0, 0}, 1.0);
    to.pole_index = 20;
    const double point[3] = {9, 9, 9};
    methods(object).move_to_point(object, &to, point, &status);
    EXPECT_EQ(status, XFM_ERR_BAD_POLE);
    methods(object).move(object, nullptr, 0, &status);
    EXPECT_EQ(status, XFM_ERR_NO_DESCRIPTOR);
    methods(object).move_to_point(object, &to, nullptr, &status);
    EXPECT_EQ(status, XFM_ERR_NO_DESCRIPTOR);
    double normal[3];
    EXPECT_EQ(methods(object).write_normal(object, 20, normal, NULL_TAG), XFM_ERR_BAD_POLE);
    const tag_t foreign = XFM_PNT_ask_display(methods(other).ask_pole_handles(other)[0]);
    EXPECT_EQ(methods(object).write_normal(object, 0, normal, foreign), XFM_ERR_FOREIGN_HANDLE);
    EXPECT_FALSE(methods(object).check_keep_surface_pole(object, &to, 20));
    EXPECT_FALSE(methods(object).check_keep_g1_row(object, &to, 5, nullptr));  // rows 0 to 4
    EXPECT_TRUE(methods(object).check_keep_g1_row(object, &to, 4, nullptr));
    EXPECT_EQ(pole(face, 0, 0), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(hx::journal().count("xfm.moved"), 0);
    // Nothing is made on an entity without poles, or of the wrong kind.
    XFM_create_s none{part, 0, nullptr};
    EXPECT_EQ(OM_ask_class_descriptor(XSPL_c)->create(XSPL_c, &none), nullptr);
    XFM_create_s curve_as_surface{curve, 0, nullptr};
    EXPECT_EQ(OM_ask_class_descriptor(XSPL_c)->create(XSPL_c, &curve_as_surface), nullptr);
}

TEST_F(XfmObjectTest, CallsComeBackInOrderWithCopiesOfTheirDescriptors) {
    XFM_s* object = edit(XSPL_c, face);
    hx::xfm::select_poles(object, {0});
    TRASNF_DESCRIPTOR_s d = descriptor(0, {1, 0, 0}, 1.0);
    int status = 0;
    methods(object).begin_move(object, &d);
    methods(object).move(object, &d, 0, &status);
    d.value = 3.0;  // the caller reuses its descriptor: the log kept the first values
    methods(object).move_falloff(object, &d, 0.5, true, &status);
    std::vector<const hx::xfm::Call*> moves;
    for (const auto& c : hx::xfm::calls())
        if (c.has_descriptor) moves.push_back(&c);
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0]->method, "begin_move");
    EXPECT_EQ(moves[1]->method, "move");
    EXPECT_EQ(moves[1]->descriptor.value, 1.0);
    EXPECT_EQ(moves[2]->method, "move_falloff");
    const auto fields = moves[2]->all_fields();
    for (const char* f : {"mode=0", "value=3", "direction=1,0,0", "falloff=0.5", "micro=1"})
        EXPECT_NE(std::find(fields.begin(), fields.end(), f), fields.end()) << f;
    EXPECT_EQ(pole(face, 0, 0)[0], 4.0);
}

TEST_F(XfmObjectTest, AnswersAreProgrammablePerObjectAndCall) {
    XFM_s* first = edit(XSPL_c, face);
    XFM_s* second = edit(XCPL_c, curve);
    hx::xfm::program(first, "ask_center").out(0, 7.0).out(2, -1.0);
    hx::xfm::program_next(nullptr, "redo").returns(0);
    hx::xfm::program(second, "check_keep_curve_pole").returns(false);
    double c[3] = {0, 0, 0};
    methods(first).ask_center(first, c);
    EXPECT_EQ(c[0], 7.0);
    EXPECT_EQ(c[1], 2.0);  // not programmed: the real centre of the 4 x 5 grid
    EXPECT_EQ(c[2], -1.0);
    methods(second).ask_center(second, c);
    EXPECT_EQ(c[0], 1.0);
    EXPECT_EQ(methods(second).redo(second), 0);  // the next call of any object
    EXPECT_EQ(methods(first).redo(first), 1);
    const TRASNF_DESCRIPTOR_s d = descriptor(11, {0, 0, 1}, 1.0);
    EXPECT_FALSE(methods(second).check_keep_curve_pole(second, &d, 1));
    EXPECT_TRUE(methods(first).check_keep_surface_pole(first, &d, 1));
}

TEST_F(XfmObjectTest, UpdateStatusAndGeometryFollowTheEdit) {
    XFM_s* object = edit(XSPL_c, face);
    int status = 0;
    methods(object).ask_update_status(object, &status, nullptr);
    EXPECT_EQ(status, 1);  // no change yet
    hx::xfm::select_poles(object, {19});
    const TRASNF_DESCRIPTOR_s d = descriptor(0, {0, 0, 1}, 1.0);
    methods(object).move(object, &d, 0, &status);
    methods(object).ask_update_status(object, &status, nullptr);
    EXPECT_EQ(status, 3);
    XFM_geometry_t* g = methods(object).ask_geometry(object);
    EXPECT_STREQ(OM_ask_class_name(g->askClassId()), "BSA");
    EXPECT_EQ(BSA_ask_surface(g), face);
    EXPECT_EQ(BSA_regenerate(g), 0);
    EXPECT_TRUE(BSA_has_deferred_update(g));
    EXPECT_EQ(BSA_clear_deferred_update(g, 0), 0);
    EXPECT_FALSE(BSA_has_deferred_update(g));
    // Revert puts the poles back as they were when the edit began.
    ASSERT_EQ(XFM_GEOM_revert(g), 0);
    EXPECT_EQ(pole(face, 3, 4)[2], 0.0);
    // A curve's end constraints as its feature keeps them.
    XFM_s* line = edit(XCPL_c, curve);
    XFM_geometry_t* bca = methods(line).ask_geometry(line);
    EXPECT_FALSE(BCA_has_constraints(bca));
    hx::xfm::set_curve_end_constraints(curve, 1, 0);
    EXPECT_TRUE(BCA_has_constraints(bca));
    const int poles[] = {0, 3}, kinds[] = {1, 1};
    EXPECT_EQ(BCA_set_end_constraint_poles(bca, 2, poles, kinds), XFM_ERR_BAD_POLE);
    EXPECT_EQ(BSA_regenerate(bca), XFM_ERR_NOT_OBJECT);  // a curve's geometry is no surface
}

// The free-form commands' contrast colour comes from the function the
// application installed, or from the selection steps' own colour without one.
TEST_F(XfmObjectTest, ContrastColourFollowsTheInstalledFunction) {
    const XFM_contrast_color_fn_t before = hx::xfm::installed().contrast_color;
    hx::program("BCUI_get_contrast_color").returns(186);
    XFM_set_BCUI_get_contrast_color_fn(nullptr);
    EXPECT_EQ(xfm_get_bcui_contrast_color(), 186);
    XFM_set_BCUI_get_contrast_color_fn([] { return 7; });
    EXPECT_EQ(xfm_get_bcui_contrast_color(), 7);
    XFM_set_BCUI_get_contrast_color_fn(before);
}


tag_t point_display(XFM_s* object, int pole) {
    return XFM_PNT_ask_display(XFM_ask_methods(object)->ask_pole_handles(object)[pole]);
}

void write_z(tag_t face, int pole, double z) {
    hx::geom::face_surface(face)->poles[4 * pole + 2] = z;
    BSURF_reset_cache(hx::geom::face_surface(face));
}

void move_up(XFM_s* object, int pole, double by) {
    hx::xfm::select_poles(object, {pole});
    TRASNF_DESCRIPTOR_s d{};
    d.direction[2] = 1;
    d.value = by;
    d.pole_index = d.anchor_pole = -1;
    int status = 0;
    XFM_ask_methods(object)->move(object, &d, 0, &status);
}

// A redraw of the whole edit object moves only the handles whose geometry
// changed since they were drawn; after each kind of change it must leave
// every display object, and the journal, as a redraw of every handle does.
struct RedrawCase {
    const char* what;
    std::function<void(XFM_s*, tag_t face)> change;
    int redrawn;  // the handles that exist afterwards: 20 points and 5 rows
};

void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.what; }

class XfmRedrawTest : public XfmObjectTest, public ::testing::WithParamInterface<RedrawCase> {
protected:
    // Every point handle and row draws the poles as they are now, bit for bit
    // (a zero's sign included), and the journal counts every handle redrawn.
    void expect_drawn_as_the_poles(XFM_s* object, const std::vector<tag_t>& rows, int redrawn) {
        const BSURF_DATA* s = hx::geom::face_surface(face);
        ASSERT_NE(s, nullptr);
        auto expect_point = [&](const double* drawn, int pole) {
            const double* w = s->poles + 4 * pole;
            const double at[3] = {w[0] / w[3], w[1] / w[3], w[2] / w[3]};
            EXPECT_EQ(std::memcmp(drawn, at, sizeof at), 0) << "pole " << pole << " drawn at z " << drawn[2];
        };
        XFM_PNT_s** points = methods(object).ask_pole_handles(object);
        for (int k = 0; k < 20; ++k) {
            DISP_OBJ_object_attr_s a{};
            if (DISP_OBJ_ask_object_attr(XFM_PNT_ask_display(points[k]), &a) != 0) continue;  // deleted
            expect_point(a.geometry.points[0], k);
        }
        for (int r = 0; r < 5; ++r) {
            DISP_OBJ_object_attr_s a{};
            ASSERT_EQ(DISP_OBJ_ask_object_attr(rows.at(static_cast<std::size_t>(r)), &a), 0);
            ASSERT_EQ(a.geometry.point_count, 4);
            for (int i = 0; i < 4; ++i) expect_point(a.geometry.points[i], r * 4 + i);
        }
        const std::vector<hx::JournalEntry> moved = hx::journal().named("display.moved");
        ASSERT_FALSE(moved.empty());
        EXPECT_EQ(moved.back().fields, std::vector<std::string>{std::to_string(redrawn)});
    }
};

TEST_P(XfmRedrawTest, AWholeRedrawShowsWhatRedrawingEveryHandleShows) {
    XFM_s* object = edit(XSPL_c, face);
    ASSERT_NE(object, nullptr);
    const std::vector<tag_t> shown = hx::display::objects();  // the root, 20 points, 5 rows
    ASSERT_EQ(shown.size(), 26u);
    const std::vector<tag_t> rows(shown.begin() + 21, shown.end());
    GetParam().change(object, face);
    methods(object).redisplay(object);
    expect_drawn_as_the_poles(object, rows, GetParam().redrawn);
    // And a pole changed on the model alone afterwards is seen at the next redraw.
    write_z(face, 13, 7.25);
    methods(object).redisplay(object);
    expect_drawn_as_the_poles(object, rows, GetParam().redrawn);
}

const RedrawCase redraw_cases[] = {
    {"nothing changed", [](XFM_s*, tag_t) {}, 25},
    {"a selected pole moved by the object", [](XFM_s* object, tag_t) { move_up(object, 5, 2.5); }, 25},
    {"the move undone",
     [](XFM_s* object, tag_t) {
         const int mark = UNDO_QJ_set_mark(1, "R-Odid");
         move_up(object, 6, 1.5);
         UNDO_QJ_undo_to_mark(mark, "R-Odid");
         UNDO_QJ_delete_mark(mark, "R-Odid");
     },
     25},
    {"a pole written on the face alone", [](XFM_s*, tag_t face) { write_z(face, 9, 4.5); }, 25},
    {"a zero's sign changed on the face", [](XFM_s*, tag_t face) { write_z(face, 10, -0.0); }, 25},
    {"a handle's display object moved by another call",
     [](XFM_s* object, tag_t) {
         DISP_OBJ_geometry_s g{};
         g.kind = DISP_OBJ_GEOM_POINT;
         g.point_count = 1;
         g.points[0][0] = g.points[0][1] = g.points[0][2] = 9;
         DISP_OBJ_update_object_geometry(point_display(object, 3), &g);
     },
     25},
    {"a handle's display object deleted",
     [](XFM_s* object, tag_t) { DISP_OBJ_delete_objects(point_display(object, 2), false, false); }, 24},
    {"a display object of another owner made",
     [](XFM_s*, tag_t face) {
         DISP_OBJ_object_attr_s a{};
         DISP_OBJ_create_object(DISP_OBJ_allocate_owner(), NULL_TAG, 1, 0, &a);
         write_z(face, 11, 0.5);
     },
     25},
};

INSTANTIATE_TEST_SUITE_P(Changes, XfmRedrawTest, ::testing::ValuesIn(redraw_cases),
                         [](const ::testing::TestParamInfo<RedrawCase>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
