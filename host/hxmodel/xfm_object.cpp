// The free-form edit objects' methods: the table an object answers through,
// each method journaled as a host call, recorded and answered as programmed,
// and the install of the table on the edit-object classes. The objects'
// records and their create operation are in xfm_object_state.{h,cpp}, their
// handles in xfm_object_handles.cpp, their pole moves in xfm_object_moves.cpp.
#include "hxmodel/xfm_object.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "hxcore/om_object.h"
#include "hxdisplay/disp_obj.h"
#include "hxeval/bsurf.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/xfm_object_internal.h"
#include "hxmodel/xfm_object_state.h"
#include "standin/real_text.h"

using namespace hx::xfm::detail;

namespace {

// A method that only records what it was told.
int note(const char* method, XFM_s* object, const TRASNF_DESCRIPTOR_s* d = nullptr, std::vector<std::string> fields = {}) {
    // Journals first, then answers, touching no field of the edit. begin_proportional and
    // begin_falloff read this answer to decide whether to remember their base, so a programmed 0
    // lets them go on just as a real one does.
    MethodCall call(method, object, d, std::move(fields));
    if (call.programmed()) return call.result<int>(0);
    return call.edit ? 0 : XFM_ERR_NOT_OBJECT;
}

// field is a pointer to a member of Edit, which lets one body serve all the on/off methods. A
// programmed answer, even 0, leaves the flag unchanged.
template <typename F>
int set_flag(const char* method, XFM_s* object, logical on, F field) {
    MethodCall call(method, object, nullptr, {std::string("on=") + (on ? "1" : "0")});
    if (call.programmed()) return call.result<int>(0);
    if (call.edit == nullptr) return XFM_ERR_NOT_OBJECT;
    call.edit->*field = on != 0;
    return 0;
}

std::string b(logical v) { return v ? "1" : "0"; }

// A keep-continuity check: true unless programmed; false for a pole or row
// outside the object or a polyline of another object.
logical check_keep(const char* method, XFM_s* object, const TRASNF_DESCRIPTOR_s* d, int index, bool row,
                   const XFM_PLINE_s* polyline) {
    // Rows are held against nv and poles against the total. With nv 3, rows 0 to 2 pass; with nv 0
    // the limit is raised to 1, so row 0 still passes and row 1 does not.
    MethodCall call(method, object, d, {(row ? "row=" : "pole=") + std::to_string(index)});
    if (call.programmed()) return call.result<logical>(true);
    if (call.edit == nullptr || d == nullptr) return false;
    const Counts n = counts_of(call.edit->entity);
    if (index < 0 || index >= (row ? std::max(n.nv, 1) : n.total())) return false;
    if (polyline != nullptr) {
        // The polyline must be a registered handle of the polyline kind and belong to this very
        // object. A null polyline skips the test, which is how the two pole checks call in.
        const Handle* h = handle_of(polyline, HandleKind::polyline);
        if (h == nullptr || h->owner != object) return false;
    }
    return true;
}

// --- the method table ----------------------------------------------------------

const XFM_methods_s kMethods = {
    [](XFM_s* o) -> logical {
        // Entries are matched to the members of XFM_methods_s by position alone; the journaled
        // name plays no part. A method added or moved here must sit where the struct declares its
        // member.
        MethodCall c("has_selected_poles", o, nullptr);
        if (c.programmed()) return c.result<logical>(false);
        return c.edit && !selected_poles(*c.edit).empty();
    },
    [](XFM_s* o, int degrees[2]) -> int {
        MethodCall c("ask_degrees", o, nullptr);
        // Only a call with neither an edit nor a programmed answer stops here. A programmed call
        // without an edit goes on, skips the computation and leaves the outputs to c.outs.
        if (c.edit == nullptr && !c.programmed()) return XFM_ERR_NOT_OBJECT;
        if (c.edit) {
            BSURF_DATA* s = hx::geom::face_surface(c.edit->entity);
            // A degree is one less than the order, so order 4 gives 3. An entity without a surface
            // answers 1 and 0.
            degrees[0] = s ? s->order_u - 1 : 1;
            degrees[1] = s ? s->order_v - 1 : 0;
            // Degrees kept in the registry for the entity win over those just read from its
            // surface, so this lookup has to come second.
            if (auto it = reg().degrees.find(c.edit->entity); it != reg().degrees.end())
                std::copy(it->second.begin(), it->second.end(), degrees);
        }
        c.outs(degrees, 2);
        return c.result<int>(0);
    },
    [](XFM_s* o, int patches[2]) -> int {
        MethodCall c("ask_patches", o, nullptr);
        if (c.edit == nullptr && !c.programmed()) return XFM_ERR_NOT_OBJECT;
        if (c.edit) {
            BSURF_DATA* s = hx::geom::face_surface(c.edit->entity);
            // Without a surface the poles are taken as joined by straight pieces, in step with the
            // degree of 1 above: five poles make four patches, and the second direction has none.
            patches[0] = s ? s->n_patches_u : counts_of(c.edit->entity).nu - 1;
            patches[1] = s ? s->n_patches_v : 0;
            // As with the degrees, a registry entry for the entity replaces both numbers.
            if (auto it = reg().patches.find(c.edit->entity); it != reg().patches.end())
                std::copy(it->second.begin(), it->second.end(), patches);
        }
        c.outs(patches, 2);
        return c.result<int>(0);
    },
    [](XFM_s* o) -> tag_t {
        MethodCall c("ask_entity", o, nullptr);
        // The edit's value is the default handed to the call, so a programmed tag replaces it and
        // an unknown object answers NULL_TAG rather than an error.
        return c.result<tag_t>(c.edit ? c.edit->entity : NULL_TAG);
    },
    [](XFM_s* o, int counts[2]) -> int {
        MethodCall c("ask_pole_counts", o, nullptr);
        if (c.edit == nullptr && !c.programmed()) return XFM_ERR_NOT_OBJECT;
        if (c.edit) {
            const Counts n = counts_of(c.edit->entity);
            counts[0] = n.nu;
            counts[1] = n.nv;
        }
        c.outs(counts, 2);
        return c.result<int>(0);
    },
    [](XFM_s* o) -> int {
        MethodCall c("ask_selected_count", o, nullptr);
        return c.result<int>(c.edit ? static_cast<int>(selected_poles(*c.edit).size()) : 0);
    },
    [](XFM_s* o, double center[3]) -> int {
        MethodCall c("ask_center", o, nullptr);
        if (c.edit == nullptr && !c.programmed()) return XFM_ERR_NOT_OBJECT;
        if (c.edit) {
            // The mean of all poles, selected or not: (0,0,0) and (4,2,0) give (2,1,0). With no
            // poles the zero vector is kept, which avoids dividing by zero. The stored pivot is
            // neither read nor changed.
            const auto poles = all_poles(c.edit->entity);
            Vec sum{0, 0, 0};
            for (const Vec& p : poles) sum = add(sum, p);
            const Vec mid = poles.empty() ? sum : mul(sum, 1.0 / static_cast<double>(poles.size()));
            std::copy(mid.begin(), mid.end(), center);
        }
        c.outs(center, 3);
        return c.result<int>(0);
    },
    [](XFM_s* o, int index, double normal[3], tag_t handle) -> int {
        MethodCall c("write_normal", o, nullptr, {"index=" + std::to_string(index)});
        // A programmed call returns before index and handle are tested, so it can answer for a
        // pole that the object does not have.
        if (c.programmed()) {
            c.outs(normal, 3);
            return c.result<int>(0);
        }
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        Edit& e = *c.edit;
        const Counts n = counts_of(e.entity);
        if (index < 0 || index >= n.total()) return XFM_ERR_BAD_POLE;
        // A display handle leads back to its object through its application data, the key of the
        // registry. An unregistered handle and one of another object get the same error; NULL_TAG
        // skips the test.
        if (handle != NULL_TAG) {
            const auto it = reg().handles.find(DISP_OBJ_ask_appl_data(handle));
            if (it == reg().handles.end() || it->second.owner != o) return XFM_ERR_FOREIGN_HANDLE;
        }
        const Vec out = pole_normal(e, index);
        std::copy(out.begin(), out.end(), normal);
        return 0;
    },
    [](XFM_s* o) -> int {
        MethodCall c("ask_kind", o, nullptr);
        return c.result<int>(c.edit ? c.edit->kind : 0);
    },
    [](XFM_s* o, double center[3]) -> int {
        MethodCall c("write_center", o, nullptr);
        if (c.edit == nullptr && !c.programmed()) return XFM_ERR_NOT_OBJECT;
        // Hands out the pivot as stored and computes nothing, so prepare_center has to run after a
        // change of selection for the new centre to be seen here.
        if (c.edit) std::copy(c.edit->pivot, c.edit->pivot + 3, center);
        c.outs(center, 3);
        return c.result<int>(0);
    },
    [](XFM_s* o) -> int {
        // The pivot: the centre of the selected poles, or of all when none is.
        MethodCall c("prepare_center", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        std::vector<int> poles = selected_poles(*c.edit);
        if (poles.empty())
            for (int k = 0; k < counts_of(c.edit->entity).total(); ++k) poles.push_back(k);
        // With poles at (0,0,0) and (6,0,0) selected the pivot becomes (3,0,0), wherever the other
        // poles lie.
        Vec sum{0, 0, 0};
        for (int k : poles) sum = add(sum, pole_at(c.edit->entity, k));
        // The list is still empty here when the entity has no poles at all; the pivot is then the
        // origin.
        if (!poles.empty()) sum = mul(sum, 1.0 / static_cast<double>(poles.size()));
        std::copy(sum.begin(), sum.end(), c.edit->pivot);
        return 0;
    },
    [](XFM_s* o) -> XFM_geometry_t* {
        MethodCall c("ask_geometry", o, nullptr);
        // The stored pointer is given out only while geometry_of still recognises it. The answer
        // comes from the edit alone, so a programmed result is not consulted.
        return c.edit && c.edit->geometry && geometry_of(c.edit->geometry) ? c.edit->geometry : nullptr;
    },
    [](XFM_s* o) -> tag_t {
        MethodCall c("ask_handle_owner", o, nullptr);
        return c.result<tag_t>(c.edit ? c.edit->root : NULL_TAG);
    },
    [](XFM_s* o) -> logical {
        MethodCall c("ask_dynamic_update_allowed", o, nullptr);
        // True for every object that has an edit; none of the edit's flags can turn it off, only a
        // programmed answer.
        return c.result<logical>(c.edit != nullptr);
    },
    [](XFM_s* o) -> logical {
        MethodCall c("ask_modified", o, nullptr);
        return c.result<logical>(c.edit && c.edit->modified);
    },
    [](XFM_s* o, logical on) { return set_flag("set_modified", o, on, &Edit::modified); },
    [](XFM_s* o, logical on) { return set_flag("set_show_changed", o, on, &Edit::show_changed); },
    [](XFM_s* o, logical on) { return set_flag("set_dependent", o, on, &Edit::dependent); },
    [](XFM_s* o) -> int {
        MethodCall c("detach", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        // Only the link is cleared and nothing is released. ask_geometry answers null from here
        // until reload_geometry sets a new one.
        c.edit->geometry = nullptr;
        return 0;
    },
    [](XFM_s* o, tag_t source, XFM_geometry_t* geometry) -> int {
        MethodCall c("reload_geometry", o, nullptr, {"source=" + std::to_string(source)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        Geometry* g = geometry_of(geometry);
        // The geometry must be known and made for the entity being edited. Otherwise the call
        // fails before the assignment, and the edit keeps the geometry it had.
        if (g == nullptr || g->entity != c.edit->entity) return XFM_ERR_NOT_OBJECT;
        c.edit->geometry = geometry;
        // The poles may have changed in number: show them afresh.
        if (c.edit->root != NULL_TAG && static_cast<int>(c.edit->points.size()) != counts_of(c.edit->entity).total()) {
            // Twelve handles against fifteen poles ends up here. The handles are indexed by pole
            // number, so the old set is erased before the new one is built.
            erase_handles(*c.edit);
            build_handles(o, *c.edit);
        } else {
            // Taken when the number is unchanged, and also when the root is null, so a reload does
            // not bring up handles for an object that has none displayed.
            refresh_all_handles(*c.edit);
        }
        return 0;
    },
    [](XFM_s* o, int mode, int direction) -> int {
        MethodCall c("set_dependent_direction", o, nullptr,
                     {"mode=" + std::to_string(mode), "direction=" + std::to_string(direction)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        // Mode and direction are stored together and without a range check; a programmed answer
        // leaves the earlier pair in place.
        c.edit->dependent_mode = mode;
        c.edit->dependent_direction = direction;
        return 0;
    },
    [](XFM_s* o, logical on) { return set_flag("set_micro", o, on, &Edit::micro); },
    [](XFM_s* o, int rate) -> int {
        MethodCall c("set_rate", o, nullptr, {"rate=" + std::to_string(rate)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        c.edit->rate = rate;
        return 0;
    },
    [](XFM_s* o) -> int {
        MethodCall c("start", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        c.edit->started = true;
        // Builds the handles but does not draw them, unlike show, which does both.
        build_handles(o, *c.edit);
        return 0;
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int, int* status) { return do_move("move", o, d, false, nullptr, status); },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int, int* status) {
        MethodCall c("end_falloff_move", o, d);
        // Ends the move without touching a pole. The programmed code is preferred, then 0 for a
        // known object, and the chosen value goes through set_status so that the status output is
        // filled as well.
        return set_status(status, c.programmed() ? c.result<int>(0) : c.edit ? 0 : XFM_ERR_NOT_OBJECT);
    },
    [](XFM_s* o) -> int {
        MethodCall c("commit", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        // Raises a mark on the edit and no more: the entity, the handles and the undo steps are
        // left as they are.
        c.edit->committed = true;
        return 0;
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d) {
        const int s = note("begin_proportional", o, d);
        // note made its own lookup, so the edit is fetched again. The base is remembered only
        // after a 0; a failed or programmed non-zero begin leaves the one from before.
        if (Edit* e = edit_of(o); s == 0 && e != nullptr) remember_spread_base(*e);
        return s;
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int, int* status) {
        return set_status(status, note("prepare_proportional", o, d));
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, const XFM_prop_data_s* prop, int* status) {
        // Only the first falloff value is journaled, with 0 standing in when there is no data
        // block. The final true sets this move and move_falloff apart from the plain moves.
        return do_move("move_proportional", o, d, false, nullptr, status,
                       {"prop_value=" + hx::real_text(prop ? prop->falloff_value[0] : 0.0)}, true);
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, double falloff, logical micro, int* status) {
        // falloff and micro go to do_move as journal text only; the move itself is described by
        // the descriptor.
        return do_move("move_falloff", o, d, false, nullptr, status, {"falloff=" + hx::real_text(falloff), "micro=" + b(micro)},
                       true);
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, double falloff, logical micro, int* status) {
        const int s = note("begin_falloff", o, d, {"falloff=" + hx::real_text(falloff), "micro=" + b(micro)});
        // The same rule as for begin_proportional: the base is taken at the start and only on a 0,
        // before set_status reports the code.
        if (Edit* e = edit_of(o); s == 0 && e != nullptr) remember_spread_base(*e);
        return set_status(status, s);
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, double scale, logical micro, int* status) {
        // Records the scale and reports a status; no pole moves here.
        return set_status(status, note("apply_falloff", o, d, {"scale=" + hx::real_text(scale), "micro=" + b(micro)}));
    },
    [](XFM_s* o, double* weights, void*, const TRASNF_DESCRIPTOR_s* d, const XFM_prop_data_s*) -> int {
        // One weight per pole: 1 for a selected pole, 0 (it does not move) for the others.
        MethodCall c("compute_fair_weights", o, d);
        if (c.edit == nullptr && !c.programmed()) return XFM_ERR_NOT_OBJECT;
        // weights needs room for one double per pole of the entity. Null is accepted and simply
        // gets nothing, with 0 still returned.
        if (c.edit && weights) {
            const int n = counts_of(c.edit->entity).total();
            // All are zeroed first, then the selected ones raised: five poles with 1 and 3
            // selected give 0, 1, 0, 1, 0.
            std::fill(weights, weights + n, 0.0);
            for (int k : selected_poles(*c.edit)) weights[k] = 1.0;
            // Inside the branch because the length comes from the entity; a programmed call
            // without an edit therefore leaves the caller's weights untouched.
            c.outs(weights, n);
        }
        return c.result<int>(0);
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d) { return note("begin_move", o, d); },
    [](XFM_s* o) -> int {
        MethodCall c("show", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        // The handles have to exist before draw can show them, so this order matters. redisplay
        // refreshes the existing ones instead.
        build_handles(o, *c.edit);
        draw(*c.edit);
        return 0;
    },
    [](XFM_s* o) -> int {
        MethodCall c("redisplay", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        refresh_all_handles(*c.edit);
        draw(*c.edit);
        return 0;
    },
    [](XFM_s* o, logical flag) -> int {
        MethodCall c("end", o, nullptr, {"flag=" + b(flag)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        // Only marks the edit as ended. The handles stay until erase is called, and the flag
        // argument is journaled but not kept.
        c.edit->ended = true;
        return 0;
    },
    [](XFM_s* o, logical flag) { return note("prepare_update", o, nullptr, {"flag=" + b(flag)}); },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, const double point[3], int* status) {
        // The one move that passes a target point and true for the fourth argument. A null point
        // is journaled as the word null instead of being read.
        return do_move("move_to_point", o, d, true, point, status, {"point=" + (point ? triple(point) : std::string("null"))});
    },
    [](XFM_s* o) -> int {
        MethodCall c("show_polygon_arrows", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        show_polygon_arrows(o, *c.edit);
        return 0;
    },
    [](XFM_s* o) -> int {
        MethodCall c("hide_polygon_arrows", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        // Drops the handles in lines and leaves those of the poles and rows, so the rest of the
        // display is not affected.
        drop_handles(c.edit->lines);
        return 0;
    },
    [](XFM_s* o) -> XFM_PNT_s** {
        MethodCall c("ask_pole_handles", o, nullptr);
        // This is the vector's own storage, not a copy: the pointer must not be used after the
        // handles are erased or rebuilt. Without handles the answer is null, and a programmed
        // result is not consulted.
        return c.edit && !c.edit->points.empty() ? c.edit->points.data() : nullptr;
    },
    [](XFM_s* o, logical on) { return set_flag("set_along_polygon", o, on, &Edit::along_polygon); },
    [](XFM_s* o) -> int {
        MethodCall c("unselect_all_poles", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        // The marks on the handles are cleared before the list is emptied, since the list is what
        // tells which handles carry them. Each number in it must be a valid index into points.
        for (int k : c.edit->selected) {
            Handle& h = reg().handles[c.edit->points[static_cast<std::size_t>(k)]];
            h.selected = h.preselected = false;
        }
        c.edit->selected.clear();
        // Row handles carry a selected mark of their own, which would otherwise outlive the
        // selection of their poles.
        for (auto* h : c.edit->rows) reg().handles[h].selected = false;
        return 0;
    },
    [](XFM_s* o) -> int {
        MethodCall c("erase", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        // Only the handles go; the edit and its settings remain, so show can build a new set.
        erase_handles(*c.edit);
        return 0;
    },
    [](XFM_s* o, const double window[4]) -> int {
        // The four values are read for the journal before anything is tested, so window must point
        // to four doubles even when the answer is programmed or the object unknown.
        MethodCall c("set_knot_window", o, nullptr, {"window=" + triple(window) + "," + hx::real_text(window[3])});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        std::copy(window, window + 4, c.edit->knot_window);
        return 0;
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int row, XFM_PLINE_s* p) { return check_keep("check_keep_g0_row", o, d, row, true, p); },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int row, XFM_PLINE_s* p) { return check_keep("check_keep_g1_row", o, d, row, true, p); },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int row, XFM_PLINE_s* p) { return check_keep("check_keep_g2_row", o, d, row, true, p); },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int row, XFM_PLINE_s* p) { return check_keep("check_keep_g3_row", o, d, row, true, p); },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int pole) { return check_keep("check_keep_surface_pole", o, d, pole, false, nullptr); },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int pole) { return check_keep("check_keep_curve_pole", o, d, pole, false, nullptr); },
    [](XFM_s* o, logical on) { return set_flag("set_slope_handles", o, on, &Edit::slope_handles); },
    [](XFM_s* o, logical on) { return set_flag("show_drag_feedback", o, on, &Edit::drag_feedback); },
    [](XFM_s* o) { return note("begin_scale", o); },
    [](XFM_s* o) { return note("continue_scale", o); },
    [](XFM_s* o, logical on) { return set_flag("set_insert_knot", o, on, &Edit::insert_knot); },
    [](XFM_s* o, int direction) -> int {
        MethodCall c("set_knot_direction", o, nullptr, {"direction=" + std::to_string(direction)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        c.edit->knot_direction = direction;
        return 0;
    },
    [](XFM_s* o) { return note("apply_degree_change", o); },
    [](XFM_s* o) { return note("redisplay_drag_end", o); },
    [](XFM_s* o) -> tag_t {
        MethodCall c("ask_entity_in_context", o, nullptr);
        // Gives the same tag as ask_entity; only the journaled name differs.
        return c.result<tag_t>(c.edit ? c.edit->entity : NULL_TAG);
    },
    [](XFM_s* o, tag_t source) -> int {
        MethodCall c("set_source_entity", o, nullptr, {"source=" + std::to_string(source)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        // Stored beside the edited entity, which does not change: ask_entity keeps answering the
        // same tag.
        c.edit->source = source;
        return 0;
    },
    [](XFM_s* o, logical on, logical after_undo) -> int {
        MethodCall c("activate", o, nullptr, {"on=" + b(on), "after_undo=" + b(after_undo)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        // Only on decides the state that is_active reports; after_undo is journaled and has no
        // effect on it.
        c.edit->active = on != 0;
        return 0;
    },
    [](XFM_s* o) -> logical {
        MethodCall c("is_active", o, nullptr);
        return c.result<logical>(c.edit && c.edit->active);
    },
    [](XFM_s* o) -> int {
        // 0 when a step was redone (as the commands read it), 1 when there was none.
        MethodCall c("redo", o, nullptr);
        if (c.programmed()) return c.result<int>(1);
        // An unknown object answers 1 like an empty redo list, not XFM_ERR_NOT_OBJECT, so callers
        // need to tell just 0 from 1.
        if (c.edit == nullptr || c.edit->redo.empty()) return 1;
        // The newest step is moved out and taken off the list before it is applied, so apply_step
        // gets an edit whose redo list no longer holds it.
        Step step = std::move(c.edit->redo.back());
        c.edit->redo.pop_back();
        apply_step(o, *c.edit, std::move(step), true);
        return 0;
    },
    [](XFM_s* o) {
        MethodCall c("drag_started", o, nullptr);
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        // begin_slope_drag reckons with this increment: it notes the number the next drag will
        // have.
        ++c.edit->drags;
        return 0;
    },
    [](XFM_s* o) { return note("refresh", o); },
    [](XFM_s* o, int* status, void** record) -> int {
        MethodCall c("ask_update_status", o, nullptr);
        // The answers are 2 without an edit, 3 when something changed since the last question and
        // 1 when nothing did. Asking clears the mark, so a second question right after a 3 gets 1;
        // a programmed call clears it too.
        int answer = 2;
        if (c.edit) {
            answer = c.edit->changed_since_status ? 3 : 1;
            c.edit->changed_since_status = false;
        }
        if (record) *record = nullptr;
        // A programmed code is delivered through status, while the return value is then 0. The
        // record output is null in every case.
        if (status) *status = c.programmed() ? c.result<int>(answer) : answer;
        return c.edit || c.programmed() ? 0 : XFM_ERR_NOT_OBJECT;
    },
    [](XFM_s* o, int edit_kind, void* record) -> int {
        MethodCall c("set_face", o, nullptr, {"edit_kind=" + std::to_string(edit_kind)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        c.edit->edit_kind = edit_kind;
        // Only the pointer is kept, so the record has to last as long as the edit may use it.
        c.edit->feature_record = record;
        return 0;
    },
    [](XFM_s* o, int method) -> int {
        MethodCall c("set_save_method", o, nullptr, {"method=" + std::to_string(method)});
        if (c.programmed()) return c.result<int>(0);
        if (c.edit == nullptr) return XFM_ERR_NOT_OBJECT;
        c.edit->save_method = method;
        return 0;
    },
    [](XFM_s* o, const TRASNF_DESCRIPTOR_s* d, int* status) {
        MethodCall c("begin_slope_drag", o, d);
        if (c.programmed()) return set_status(status, c.result<int>(0));
        if (c.edit == nullptr) return set_status(status, XFM_ERR_NOT_OBJECT);
        Edit& e = *c.edit;
        // Positions from an earlier slope drag are dropped first, so the base holds nothing but
        // the poles of the drag now beginning.
        e.slope_base.clear();
        // The poles selected now and the one the drag grabs (selected as the drag begins).
        for (int k : selected_poles(e)) e.slope_base[k] = pole_at(e.entity, k);
        // A null descriptor or an index outside the entity adds no pole and is no error. A grabbed
        // pole that is already selected just gets the same position again, as the base is keyed by
        // pole number.
        if (d != nullptr && d->pole_index >= 0 && d->pole_index < counts_of(e.entity).total())
            e.slope_base[d->pole_index] = pole_at(e.entity, d->pole_index);
        // Ties the base to the coming drag: with two drags counted so far this stores 3, the value
        // drags reaches once drag_started is called. It must therefore be called before
        // drag_started.
        e.slope_drag = e.drags + 1;
        return set_status(status, 0);
    },
};

// Copies the table byte for byte into a list of plain pointers, in the struct's order. The struct
// must consist of exactly XFM_method_count pointers; a larger one would be copied past the end of
// the vector, so the two have to change together.
std::vector<void*> method_pointers() {
    std::vector<void*> out(XFM_method_count);
    std::memcpy(out.data(), &kMethods, sizeof kMethods);
    return out;
}

}  // namespace

namespace hx::xfm::detail {
void install_edit_class(Norvik::OM::ClassId cls) {
    OM_class_descriptor_s* d = OM_ask_class_descriptor(cls);
    // An unknown class is skipped. The create operation doubles as the sign that the table is
    // already installed, so repeated calls change nothing.
    if (d == nullptr || d->create == &create_edit) return;
    d->create = &create_edit;
    hx::om::set_class_methods(cls, method_pointers());
}
}  // namespace hx::xfm::detail

// Every object with an edit shares this one table, which lasts as long as the process. Its methods
// look the object up again on each call, so holding the table does not keep an object's edit
// alive.
const XFM_methods_s* XFM_ask_methods(const XFM_s* object) {
    if (edit_of(object) == nullptr) return nullptr;
    return &kMethods;
}
