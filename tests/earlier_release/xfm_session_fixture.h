// A started R-Odid session over live edit objects of a 4 x 5 face (degree 2
// both ways) and a four-point curve, with a gesture context and the run's
// mark, for the tests of R-Odid's option families.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "earlier_release/freeform/xfm_ui_engine.h"
#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxeval/bsurf.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/xfm_object.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/curve_ui.h"
#include "hxundo/undo.h"
#include "standin/journal.h"
#include "support/host_fixture.h"

// Gives each test a part holding one rational face and one spline curve, and leaves the session
// closed until the test calls edit() with the class and entity pairs it wants. From then on the
// session lives in the shared data struct, which the tests pass to the callbacks and read back.
// TearDown looks at that same struct to decide what to unwind, so a test that never opened a
// session skips the mark, gesture and descriptor steps.
class XfmSessionTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("model.prt");
        hx::part::set_work_part(part);
        ASSERT_EQ(XFM__init_all_schemas(), 0);
        const tag_t body = hx::topology::create_grid(part, 1, 1);
        face = hx::entity::find(body)->faces.front();
        std::vector<double> poles;  // 4 x 5 poles at (i, j, 0), degree 2 both ways
        // The inner loop runs over i, so pole (i, j) starts at double 4 * (4 * j + i): pole (2, 3)
        // starts at 56. The fourth number is the weight.
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        BSURF_DATA* s = nullptr;
        // The 3s are orders, one above the degree 2, so 4 poles give 2 patches in U and 5 give 3
        // in V.
        ASSERT_EQ(BSURF_create(4, 5, 3, 3, nullptr, nullptr, poles.data(), false, false, &s), 0);
        ASSERT_TRUE(hx::geom::bind_face_surface(face, s));
        ev4350(s);
        curve = hx::entity::create_curve(part, ENTITY_TYPE_SPLINE);
        hx::skin::set_curve_points(curve, {{10, 0, 0}, {11, 0, 0}, {12, 0, 0}, {13, 0, 0}});
        // The fixture does not own this struct; overwriting it in place keeps values left by an
        // earlier test out of this one.
        settings = XFM_ask_settings();
        *settings = XFM_SETTINGS_s{};
        settings->direction = 1;
        settings->step = 1.0;
        settings->kc_umin = settings->kc_umax = settings->kc_vmin = settings->kc_vmax = 2;
        XFM_movtype_reset_module_state();
    }
    void TearDown() override {
        unlock_undo_button();  // the lock region locks it while only the commit point is left
        if (selection_made) hx::gesture::forget(&selection);
        if (data.session_mark != 0) UNDO_QJ_delete_to_mark(data.session_mark, XFM_MARK_NAME);
        if (data.descriptor != nullptr) {
            CURVE_UI_local_update_end(data.n_objects, data.display_data);
            xfm_data_free(&data);
        }
        if (data.edit_list != nullptr) OM_delete_object(data.edit_list);
        SM_free(data.objects);
        HostTest::TearDown();
    }
    // A started session over edit objects of the entities, with a gesture
    // context and the run's mark.
    void edit(std::vector<std::pair<Norvik::OM::ClassId, tag_t>> entities) {
        data.settings = settings;
        data.edit_list = OM_ask_class_descriptor(XFM_DLG_c)->create(XFM_DLG_c, nullptr);
        data.n_objects = static_cast<int>(entities.size());
        // At least one slot is allocated, so edit({}) still gets an array while n_objects stays 0.
        data.objects = static_cast<XFM_s**>(SM_alloc_persistent(sizeof(XFM_s*) * std::max<std::size_t>(1, entities.size())));
        for (std::size_t i = 0; i < entities.size(); ++i) {
            XFM_create_s context{entities[i].second, 0, nullptr};
            const auto cls = entities[i].first;
            data.objects[i] = reinterpret_cast<XFM_s*>(OM_ask_class_descriptor(cls)->create(cls, &context));
            // A failure here returns from edit() only, before the mark and gesture context exist,
            // and TearDown then skips both.
            ASSERT_NE(data.objects[i], nullptr);
        }
        xfm_data_re_init(&data);
        xfm_start(&data);
        data.session_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, XFM_MARK_NAME);
        data.n_marks = 1;
        data.selection = &selection;
        GIT_init_context(&selection, &data);
        // The selection is held by value and has no null state, so this flag tells TearDown
        // whether to forget it.
        selection_made = true;
    }
    static const XFM_methods_s& m(XFM_s* o) { return *XFM_ask_methods(o); }
    static std::array<double, 3> pole(tag_t entity, int i, int j) {
        std::array<double, 3> p{};
        // EXPECT is used because ASSERT cannot return from a function with a result.
        EXPECT_TRUE(hx::xfm::entity_pole(entity, i, j, p.data()));
        return p;
    }
    // The count runs since the journal was last cleared, so compare it with an earlier reading to
    // isolate one step.
    static std::size_t calls(const char* name) { return hx::journal().count(name); }

    // Zero initialisation matters: TearDown reads a zero mark or null pointer as nothing to undo.
    XFM_DATA_s data{};
    XFM_SETTINGS_s* settings = nullptr;
    QJUI_selection_s selection{};
    bool selection_made = false;
    tag_t part = NULL_TAG, face = NULL_TAG, curve = NULL_TAG;
};
