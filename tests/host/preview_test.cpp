// Previews as a command uses them: animation objects that show a surface or
// curve while it is edited, preview bodies, edited-object lists and layouts,
// and the fixture's checks that a command leaves none of them behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_view.h"
#include "hxeval/bsurf.h"
#include "hxentity/entity_query.h"
#include "hxeval/bsurf.h"
#include "hxeval/evsrf.h"
#include "hxmath/bcurve.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/preview_body.h"
#include "hxsteps/edited_list.h"
#include "hxsteps/srf_animate.h"
#include "standin/host_state.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Exercises the temporary objects a command shows while it edits: animation objects, preview
// bodies, the surface animation, edited lists and layouts. Tests act through the calls a command
// would use, then inspect the host's own records through the hx functions. Most surfaces come from
// grid() and are wrapped in a SURF that only points to them, so the test frees the grid itself.
// The last test leaves one object of a kind behind at a time and searches the fixture's balance
// report for its name.
bool mentions(const std::vector<std::string>& problems, const std::string& fragment) {
    for (const auto& p : problems)
        if (p.find(fragment) != std::string::npos) return true;
    return false;
}

// A flat grid of poles (i, j, 0); the caller frees it with ev4350.
BSURF_DATA* grid(int n_u, int n_v, double lift = 0) {
    std::vector<double> poles;
    // The u index runs fastest, so pole (i, j) starts at 4 * (j * n_u + i), with x, y, z and
    // weight in that order.
    for (int j = 0; j < n_v; ++j)
        for (int i = 0; i < n_u; ++i) poles.insert(poles.end(), {double(i), double(j), lift, 1.0});
    BSURF_DATA* s = nullptr;
    // Both orders are 3, so callers ask for at least three poles each way. EXPECT is used because
    // ASSERT cannot return from a function with a result.
    EXPECT_EQ(BSURF_create(n_u, n_v, 3, 3, nullptr, nullptr, poles.data(), false, false, &s), 0);
    return s;
}

// The members depend on each other in the order declared: the part makes the sheet, and the face
// is looked up in the sheet. The sheet has two faces, which the edited list test relies on.
class PreviewTest : public HostTest {
protected:
    FixturePart part{"preview"};
    tag_t sheet = part.sheet(2);
    tag_t face = hx::entity::find(sheet)->faces.front();

    // An evaluator surface wrapping a grid, as a command's preview holds one.
    SURF wrapper(BSURF_DATA* s) {
        // Fields not set below stay zero. The wrapper stores the pointer without owning it, so
        // freeing the grid leaves it dangling unless the test resets it.
        SURF w{};
        w.type = BSURF_SURFACE_TYPE;
        w.bsurf = s;
        w.face = face;
        return w;
    }
};

TEST_F(PreviewTest, AnimationObjectKeepsWhatItShowsUntilDeleted) {
    BSURF_DATA* first = grid(3, 3);
    SURF shown = wrapper(first);
    const tag_t anim = ANIM_OBJ_create(ANIM_OBJ_KIND_SURFACE, face, face, face, &shown);
    ASSERT_NE(anim, NULL_TAG);
    // The host keeps a copy: the command may free or rebuild its own surface.
    BSURF_pole(first, 1, 1)[2] = 7.0;
    // Pole (1, 1) of a 3 by 3 grid is number 1 * 3 + 1 = 4, and its z is at 4 * 4 + 2 = 18. The
    // test wrote 7 to its own surface, and the host's copy still has 0.
    EXPECT_EQ(hx::anim::find(anim)->surface->poles[4 * 4 + 2], 0.0);

    // Four poles by three, so the update also has to change the size of the kept surface.
    BSURF_DATA* lifted = grid(4, 3, 2.5);
    SURF next = wrapper(lifted);
    EXPECT_EQ(ANIM_OBJ_update_geometry(anim, nullptr, &next), 0);
    BSURF_DATA* back = nullptr;
    ASSERT_EQ(ANIM_OBJ_cnvt_2_bs(anim, &back), 0);
    EXPECT_EQ(back->n_poles_u, 4);
    EXPECT_EQ(BSURF_pole(back, 3, 2)[2], 2.5);
    // The conversion hands out a surface of its own, which the caller frees.
    ev4350(back);

    EXPECT_EQ(ANIM_OBJ_blank(anim), 0);
    EXPECT_TRUE(hx::anim::find(anim)->blanked);
    EXPECT_EQ(ANIM_OBJ_unblank(anim), 0);
    EXPECT_FALSE(hx::anim::find(anim)->blanked);

    EXPECT_EQ(ANIM_OBJ_set_display(anim, 42, true, true, -1, 2), 0);
    EXPECT_EQ(hx::anim::find(anim)->color, 42);
    EXPECT_TRUE(ANIM_OBJ_ask_face_analysis(anim));
    // A sense other than +1 or -1, or no colour, changes nothing.
    EXPECT_EQ(ANIM_OBJ_set_display(anim, 3, false, false, 0, 2), ANIM_OBJ_ERR_BAD_INPUT);
    EXPECT_EQ(ANIM_OBJ_set_display(anim, -1, false, false, 1, 2), ANIM_OBJ_ERR_BAD_INPUT);
    // The refused calls passed senses 0 and 1 and face analysis off. The old sense and analysis
    // both remain, so the input is checked before anything is stored.
    EXPECT_EQ(hx::anim::find(anim)->normal_sense, -1);
    EXPECT_TRUE(ANIM_OBJ_ask_face_analysis(anim));
    EXPECT_EQ(ANIM_OBJ_set_display(0x7FFFFF01u, 3, false, false, 1, 2), ANIM_OBJ_ERR_NOT_OBJECT);

    EXPECT_EQ(ANIM_OBJ_set_resolution(5), 0);
    EXPECT_EQ(hx::anim::resolution(), 5);
    EXPECT_EQ(ANIM_OBJ_set_resolution(7), ANIM_OBJ_ERR_BAD_INPUT);
    // The refused 7 leaves the 5 set before.
    EXPECT_EQ(hx::anim::resolution(), 5);
    EXPECT_LT(ANIM_OBJ_grid_line_number(2), ANIM_OBJ_grid_line_number(3));
    EXPECT_EQ(ANIM_OBJ_grid_line_number(0), 0);

    int count = 0;
    tag_t* objects = nullptr;
    EXPECT_EQ(ANIMBB_ask_anim_objs(part.tag(), &count, &objects), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(objects[0], anim);
    SM_free(objects);

    EXPECT_EQ(ANIM_OBJ_delete(anim), 0);
    EXPECT_EQ(hx::anim::find(anim), nullptr);
    EXPECT_EQ(ANIM_OBJ_delete(anim), ANIM_OBJ_ERR_NOT_OBJECT);
    // The test's own surfaces are freed separately, because deleting the object releases only the
    // host's copy.
    ev4350(first);
    ev4350(lifted);
}

// A surface object draws its poles when told to, and the host's pole-display
// button switches every live surface object; a curve object has no poles.
TEST_F(PreviewTest, PoleDisplayOfSurfaceObjectsFollowsTheirOwnSettingAndTheHostsButton) {
    BSURF_DATA* s = grid(3, 3);
    SURF shown = wrapper(s);
    const tag_t first = ANIM_OBJ_create(ANIM_OBJ_KIND_SURFACE, face, face, face, &shown);
    // Both objects can be made from the same wrapper because each keeps a copy.
    const tag_t second = ANIM_OBJ_create(ANIM_OBJ_KIND_SURFACE, face, face, face, &shown);
    const tag_t curve = ANIM_OBJ_create(ANIM_OBJ_KIND_CURVE, face, face, face, nullptr);
    ASSERT_NE(first, NULL_TAG);
    ASSERT_NE(second, NULL_TAG);
    ASSERT_NE(curve, NULL_TAG);
    const auto poles = [](tag_t object) {
        // Starts at -1, which is neither on nor off, so an answer that was not written would show.
        logical on = -1;
        EXPECT_EQ(ANIM_OBJ_ask_pole_display(object, &on), 0);
        return on;
    };
    EXPECT_EQ(poles(first), 0);
    EXPECT_EQ(ANIM_OBJ_set_pole_display(first, 1), 0);
    EXPECT_EQ(poles(first), 1);
    EXPECT_EQ(poles(second), 0);
    // Turning on one object's poles does not press the host's button.
    EXPECT_FALSE(ANIMBB_ask_pole_display_toggle());
    EXPECT_EQ(ANIMBB_set_pole_display_toggle(1), 0);
    EXPECT_TRUE(ANIMBB_ask_pole_display_toggle());
    EXPECT_EQ(poles(second), 1);
    EXPECT_EQ(ANIMBB_set_pole_display_toggle(0), 0);
    // This object had its own setting switched on earlier. The button overwrites that setting
    // rather than covering it for a while, so it is off now.
    EXPECT_EQ(poles(first), 0);
    EXPECT_EQ(poles(second), 0);
    logical on = -1;
    EXPECT_EQ(ANIM_OBJ_ask_pole_display(curve, &on), ANIM_OBJ_ERR_BAD_INPUT);
    EXPECT_EQ(ANIM_OBJ_set_pole_display(curve, 1), ANIM_OBJ_ERR_BAD_INPUT);
    EXPECT_EQ(ANIM_OBJ_ask_pole_display(first, nullptr), ANIM_OBJ_ERR_BAD_INPUT);
    // The refused question about the curve left the output as it was.
    EXPECT_EQ(on, -1);
    for (tag_t object : {first, second, curve}) EXPECT_EQ(ANIM_OBJ_delete(object), 0);
    EXPECT_EQ(ANIM_OBJ_set_pole_display(first, 1), ANIM_OBJ_ERR_NOT_OBJECT);
    ev4350(s);
}

// The display status commands test before a preview takes an entity off the
// screen: a face answers its body and 1; a body its one face and 1, or no
// face and 0 when it has several; anything else is left as given.
TEST_F(PreviewTest, DisplayStatusOfFacesAndBodies) {
    const tag_t two_faces = part.sheet(2);
    const tag_t one_face = part.sheet(1);
    const tag_t lone = hx::entity::find(one_face)->faces.front();
    struct Case {
        tag_t entity;
        tag_t resolved, base;
        int status;
    } cases[] = {
        {face, sheet, face, 1},
        {one_face, one_face, lone, 1},
        {two_faces, two_faces, NULL_TAG, 0},
        {part.tag(), part.tag(), 77, -1},  // no entity: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entity);
        // Both are passed by address and may be rewritten; 77 and the status -1 are markers that
        // show when nothing was.
        tag_t entity = c.entity, base = 77;
        int status = -1;
        // The return value is 0 even for the part, which is no entity to display, so a caller has
        // to look at the status.
        EXPECT_EQ(es7034(&entity, &base, &status), 0);
        EXPECT_EQ(entity, c.resolved);
        EXPECT_EQ(base, c.base);
        EXPECT_EQ(status, c.status);
    }
}

// The surface animation keeps the record it drew, not a copy per redraw: what
// a test reads is still what the user saw after the record is freed, and a
// record changed after its last redraw shows nothing rather than poles the
// user never saw.
TEST_F(PreviewTest, SurfaceAnimationShowsThePolesOfItsLastRedraw) {
    // Writes z straight into the pole array, so the cache has to be reset afterwards for the
    // surface to be taken as changed.
    auto lift = [](BSURF_DATA* s, double z) {
        for (int k = 0; k < s->n_poles_u * s->n_poles_v; ++k) s->poles[4 * k + 2] = z;
        BSURF_reset_cache(s);
    };
    // The expected poles are copied out before the grid is freed: nine poles of four numbers each.
    const std::vector<double> drawn = [] {
        BSURF_DATA* s = grid(3, 3, 1.0);
        std::vector<double> poles(s->poles, s->poles + 4 * 9);
        ev4350(s);
        return poles;
    }();
    const std::vector<double> redrawn = [] {
        BSURF_DATA* s = grid(3, 3, 2.0);
        std::vector<double> poles(s->poles, s->poles + 4 * 9);
        ev4350(s);
        return poles;
    }();
    struct Case {
        const char* what;
        // Takes the wrapper by reference, so a case can free the surface, replace it or set the
        // pointer to null.
        std::function<void(SURF&)> after_redraw;
        std::vector<double> shown;
    } cases[] = {
        {"left alone", [](SURF&) {}, drawn},
        {"freed", [](SURF& w) { ev4350(w.bsurf), w.bsurf = nullptr; }, drawn},
        {"changed and redrawn", [&](SURF& w) { lift(w.bsurf, 2.0), SRF_ANIMATE_surf_eid(&w); }, redrawn},
        {"replaced, redrawn, freed",
         [&](SURF& w) {
             ev4350(w.bsurf);
             w.bsurf = grid(3, 3, 2.0);
             SRF_ANIMATE_surf_eid(&w);
             ev4350(w.bsurf), w.bsurf = nullptr;
         },
         redrawn},
        {"changed without a redraw", [&](SURF& w) { lift(w.bsurf, 2.0); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new grid at height 1, since the cases change or free it.
        SURF shown = wrapper(grid(3, 3, 1.0));
        // The animation has to begin before the first redraw, and it starts with no poles
        // recorded.
        ASSERT_EQ(SRF_ANIMATE_begin_eid(face, 4, 4, NULL_TAG), 0);
        EXPECT_TRUE(hx::animate::preview().last_poles.empty()) << "nothing drawn yet";
        ASSERT_EQ(SRF_ANIMATE_surf_eid(&shown), 0);
        c.after_redraw(shown);
        // The entry for the surface is there in every case. When the record changed without a
        // redraw, the entry itself is an empty list.
        ASSERT_EQ(hx::animate::preview().last_poles.size(), 1u);
        EXPECT_EQ(hx::animate::preview().last_poles[0], c.shown);
        EXPECT_EQ(SRF_ANIMATE_end_eid(face), 0);
        // Frees whatever surface the case left. Those that freed theirs set the pointer to null,
        // or the same surface would be freed twice here.
        ev4350(shown.bsurf);
    }
}

TEST_F(PreviewTest, CurveObjectTakesCurvesOnly) {
    const tag_t anim = ANIM_OBJ_create(ANIM_OBJ_KIND_CURVE, face, NULL_TAG, NULL_TAG, nullptr);
    ASSERT_NE(anim, NULL_TAG);
    const double poles[] = {0, 0, 0, 1, 1, 2, 0, 1, 2, 0, 0, 1};
    BCURVE_DATA* curve = nullptr;
    ASSERT_EQ(BCURVE_create(3, 3, nullptr, poles, false, &curve), 0);
    EXPECT_EQ(ANIM_OBJ_update_geometry(anim, curve, nullptr), 0);
    // Poles take four numbers each, so index 5 is the y of the middle pole.
    EXPECT_EQ(hx::anim::find(anim)->curve->poles[5], 2.0);

    BSURF_DATA* s = grid(3, 3);
    SURF wrong = wrapper(s);
    EXPECT_EQ(ANIM_OBJ_update_geometry(anim, nullptr, &wrong), ANIM_OBJ_ERR_BAD_INPUT);
    EXPECT_FALSE(hx::anim::find(anim)->surface.has_value());
    // The grid's pointer is passed as the output here; the refusal must leave it alone, because it
    // is freed at the end.
    EXPECT_EQ(ANIM_OBJ_cnvt_2_bs(anim, &s), ANIM_OBJ_ERR_BAD_INPUT) << "a curve object shows no surface";
    EXPECT_EQ(ANIM_OBJ_delete(anim), 0);
    BCURVE_free(curve);
    ev4350(s);
}

TEST_F(PreviewTest, BadCreationDrawsNothing) {
    BSURF_DATA* s = grid(3, 3);
    SURF shown = wrapper(s);
    // A shallow copy: it shares its arrays with s, so only s is freed.
    BSURF_DATA broken = *s;
    // The grid has three poles in a row, so an order of 9 cannot be met.
    broken.order_u = 9;  // more than the poles of a row
    SURF bad = wrapper(&broken);
    struct Case {
        const char* what;
        int kind;
        tag_t owner;
        tag_t target;
        const SURF* surface;
        const char* reason;
    } cases[] = {
        {"kind 0", 0, face, face, &shown, "kind"},
        {"kind 3", 3, face, face, &shown, "kind"},
        {"unknown owner", ANIM_OBJ_KIND_SURFACE, 0x7FFFFF01u, face, &shown, "owner"},
        {"unknown target", ANIM_OBJ_KIND_SURFACE, face, 0x7FFFFF01u, &shown, "face"},
        {"surface for a curve", ANIM_OBJ_KIND_CURVE, face, face, &shown, "geometry"},
        {"broken surface", ANIM_OBJ_KIND_SURFACE, face, face, &bad, "geometry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ANIM_OBJ_create(c.kind, c.owner, c.target, face, c.surface), NULL_TAG);
        EXPECT_TRUE(hx::anim::objects().empty());
        // The null tag alone does not say what was wrong, so the journal is searched for the
        // argument at fault.
        EXPECT_TRUE(journal().contains("anim.refused", c.reason));
    }
    EXPECT_EQ(ANIM_OBJ_blank(0x7FFFFF01u), ANIM_OBJ_ERR_NOT_OBJECT);
    EXPECT_EQ(ANIM_OBJ_update_geometry(0x7FFFFF01u, nullptr, &shown), ANIM_OBJ_ERR_NOT_OBJECT);
    ev4350(s);
}

TEST_F(PreviewTest, OvercrownCallbackRunsWithTheAnimationData) {
    // The callback captures nothing, and static variables can be used without a capture, so it
    // reports through these two.
    static tag_t seen_face = NULL_TAG;
    static tag_t seen_object = NULL_TAG;
    ANIM_DATA_s data{0x1234u};
    // Returns false while no callback is set.
    EXPECT_FALSE(hx::anim::notify_overcrown(face, &data));
    ANIMBB_set_overcrown_cb_fn([](tag_t f, ANIM_DATA_s* d) {
        seen_face = f;
        seen_object = d->anim_obj;
    });
    EXPECT_TRUE(hx::anim::notify_overcrown(face, &data));
    EXPECT_EQ(seen_face, face);
    EXPECT_EQ(seen_object, 0x1234u);
}

TEST_F(PreviewTest, PreviewBodyFollowsTheKernelBodyItIsGiven) {
    const tag_t first = hx::entity::find(sheet)->kernel;
    const tag_t second = hx::entity::find(part.solid(1))->kernel;
    tag_t preview = NULL_TAG;
    // A null tag as the old body asks for a new preview.
    ASSERT_EQ(ASSO_reassign_priview_body(NULL_TAG, first, &preview), 0);
    ASSERT_NE(preview, NULL_TAG);
    const tag_t made = preview;

    EXPECT_EQ(ASSO_reassign_priview_body(second, first, &preview), ASSO_ERR_BAD_INPUT) << "not what it shows";
    // The old body must be the one the preview shows now. It is then exchanged in place, which is
    // why a command can hold on to the tag.
    EXPECT_EQ(ASSO_reassign_priview_body(first, second, &preview), 0);
    EXPECT_EQ(preview, made) << "the preview keeps its tag";
    ASSERT_EQ(hx::preview::bodies().size(), 1u);
    EXPECT_EQ(hx::preview::bodies()[0].kernel_body, second);
    EXPECT_EQ(ASSO_reassign_priview_body(NULL_TAG, face, &preview), ASSO_ERR_BAD_INPUT) << "a face is no body";

    // The refused call just before was given the same variable, and it still names the preview
    // here.
    EXPECT_EQ(ASSO_blank_or_unblank_preview_body(preview, true), 0);
    EXPECT_TRUE(hx::preview::bodies()[0].blanked);
    EXPECT_EQ(ASSO_delete_preview_body(preview), 0);
    EXPECT_TRUE(hx::preview::bodies().empty());
    EXPECT_EQ(ASSO_delete_preview_body(preview), ASSO_ERR_NO_PREVIEW);
    EXPECT_EQ(ASSO_blank_or_unblank_preview_body(preview, false), ASSO_ERR_NO_PREVIEW);
}

TEST_F(PreviewTest, EditedListsHoldEachObjectOnceUntilRefreshed) {
    // The first face appears twice, so three objects given make two listed, in the order they
    // first came.
    const tag_t faces[] = {face, hx::entity::find(sheet)->faces[1], face};
    EXPECT_EQ(EDITED_LIST_add_objects_to_list(0, 3, faces), 0);
    EXPECT_EQ(EDITED_LIST_add_to_list(1, sheet), 0);
    int count = 0;
    tag_t* listed = nullptr;
    ASSERT_EQ(EDITED_LIST_ask_objs(0, &count, &listed), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(listed[0], faces[0]);
    EXPECT_EQ(listed[1], faces[1]);
    SM_free(listed);

    EXPECT_EQ(EDITED_LIST_add_to_list(2, face), EDITED_LIST_ERR_BAD_INPUT);
    // The known face comes first on purpose: it must not be added before the unknown one is found.
    const tag_t with_unknown[] = {face, 0x7FFFFF01u};
    EXPECT_EQ(EDITED_LIST_add_objects_to_list(1, 2, with_unknown), EDITED_LIST_ERR_BAD_INPUT);
    EXPECT_EQ(hx::edited::list(1), std::vector<tag_t>{sheet}) << "a refused call adds nothing";

    EXPECT_EQ(EDITED_LIST_remove_from_list(0, faces[0]), 0);
    EXPECT_EQ(hx::edited::list(0), std::vector<tag_t>{faces[1]});
    EXPECT_EQ(EDITED_LIST_refresh(0), 0);
    EXPECT_EQ(EDITED_LIST_refresh(1), 0);
    EXPECT_TRUE(hx::edited::list(0).empty());
    EXPECT_TRUE(hx::edited::list(1).empty());
}

TEST_F(PreviewTest, LayoutWorkViewIsTheHostsWhenShownElseTheFirst) {
    const tag_t copy = VIEW_copy_view(hx::view::kDefaultWorkView);
    const double bounds[2][4] = {{0, 0.5, 0, 1}, {0.5, 1, 0, 1}};
    // The copy is placed first, so getting the default view back cannot be mistaken for taking the
    // first one.
    const tag_t both_views[] = {copy, hx::view::kDefaultWorkView};
    const tag_t both = LAYOUT_create_layout(2, both_views, bounds);
    // With one view only the first row of bounds is used.
    const tag_t only_copy = LAYOUT_create_layout(1, &copy, bounds);
    EXPECT_EQ(LAYOUT_ask_current_work_view(both), hx::view::kDefaultWorkView);
    EXPECT_EQ(LAYOUT_ask_current_work_view(only_copy), copy);
    EXPECT_EQ(LAYOUT_ask_current_work_view(0x7FFFFF01u), NULL_TAG);
    EXPECT_EQ(LAYOUT_ask_current_work_view(DSS_LYT_default_layout), hx::view::kDefaultWorkView);
}

// Each kind of preview a command can forget fails the fixture, named; ending
// it properly leaves the fixture content.
TEST_F(PreviewTest, EveryKindOfLeftoverFailsTheFixtureByName) {
    struct Case {
        const char* kind;
        std::function<void()> leave;
        std::function<void()> end;
    };
    // The cases capture these tags by reference: leave stores the new object's tag, and end uses
    // it to clean up.
    tag_t anim = NULL_TAG;
    tag_t preview = NULL_TAG;
    tag_t layout = NULL_TAG;
    const Case cases[] = {
        {"animation object",
         [&] { anim = ANIM_OBJ_create(ANIM_OBJ_KIND_SURFACE, face, face, face, nullptr); },
         [&] { ANIM_OBJ_delete(anim); }},
        {"preview body",
         [&] { ASSO_reassign_priview_body(NULL_TAG, hx::entity::find(sheet)->kernel, &preview); },
         [&] { ASSO_blank_or_unblank_preview_body(preview, true); }},
        {"edited list", [&] { EDITED_LIST_add_to_list(1, face); }, [&] { EDITED_LIST_refresh(1); }},
        {"layout",
         [&] {
             const double bounds[1][4] = {{0, 1, 0, 1}};
             const tag_t view = VIEW_copy_view(hx::view::kDefaultWorkView);
             layout = LAYOUT_create_layout(1, &view, bounds);
             // Showing the layout is what counts as left behind. Going back to the default layout
             // is enough to end it, though nothing deletes the layout made here.
             DSS_LYT_change_layout(layout, 0);
         },
         [&] { DSS_LYT_change_layout(DSS_LYT_default_layout, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Taken anew for each case, so the one problem expected below comes from this case's leave
        // alone.
        hx::record_balance_baseline();
        c.leave();
        const auto problems = hx::check_balance();
        EXPECT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
        EXPECT_TRUE(mentions(problems, c.kind)) << testing::PrintToString(problems);
        // For the preview body this only blanks it, so a blanked preview does not count as left
        // behind.
        c.end();
        EXPECT_TRUE(hx::check_balance().empty()) << testing::PrintToString(hx::check_balance());
    }
}

}  // namespace
