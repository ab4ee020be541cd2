// Curve on surface: editing a curve-on-surface feature. A feature of one
// curve (or whose first curve is no curve on a surface) goes to the host's
// own command; a feature of several curves opens the library's dialog with
// its curves and points loaded, under the undo mark "COS edit undo", and OK
// writes the dialog's curves back into the feature.
#include <algorithm>
#include <vector>

#include "curves/cos_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxfeature/cos_feature.h"
#include "hxfeature/fmi.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxmodelgeom/stybld.h"
#include "hxpartdoc/context_callbacks.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/update_log.h"
#include "hxuihelp/edit_list_state.h"
#include "hxundo/undo.h"

using Norvik::COS_list;

namespace {

// Runs the edit of an existing feature from the host's callback to the changed curve list. Once
// COS_init_ui_method has registered it, COS_edit_feature_cb picks the editor, and COS_edit owns
// the session: a COS_dlg_data_s on its stack, passed by pointer to the other steps as their shared
// state. COS_load_feature turns the stored curves into list entries for points, curves and
// displays, and the dialog then works on those lists. COS_process_feature reads the curve list
// back, and either replaces the feature's curves or, outside an edit, creates a feature from them.
constexpr const char* kHostCommand = "Norvik::ModlCurveUI::CurveOnSurface";
constexpr int kClassicResponseOffset = 5;
constexpr int kAfterUndo = 3, kAnyMark = -2, kAnyVisibility = 2;
constexpr int kDisplayMarked = 2, kDisplayLoadStatus = -2;

// The feature's curves, a host block freed with the holder.
struct FeatureCurves {
    int count = 0;
    tag_t* curves = nullptr;
    ~FeatureCurves() { SM_free(curves); }
};

// A dialog that has no feature record yet answers NULL_TAG, so callers can store or compare the
// result without a check of their own.
tag_t feature_tag(const COS_dlg_data_s* dlg) { return dlg->feature ? OM_ask_object_tag(dlg->feature) : NULL_TAG; }

// The first curve decides who edits: a curve on a surface with a parameters
// object of the curve-on-surface class.
bool is_cos_curve(tag_t curve) {
    const tag_t parms = SO_ask_parms(curve);
    return parms != NULL_TAG && OM_check_tag_class(parms, Norvik::BCURVE_cos_parmsClassId);
}

// Entries go in curve by curve, so the points of one curve stay contiguous in the list: curves of
// 3 and 4 points take indexes 0 to 2 and 3 to 6. The start and end indexes used when points are
// inserted or deleted rely on this.
void append_feature_point(COS_dlg_data_s* dlg, tag_t curve, tag_t point) {
    tag_t face = NULL_TAG, u = NULL_TAG, v = NULL_TAG;
    double uv[2] = {}, position[3] = {};
    POINT_ask_on_surf(point, &face, &u, &v);
    SCALAR_ask_double(u, &uv[0]);
    SCALAR_ask_double(v, &uv[1]);
    ES_ask_coordinates_of_point(point, position);
    // The list keeps positions as converted with true; code that compares them with curve
    // geometry, as point insertion does, converts them back with false first.
    COS_transform_position(position, true);
    const double zero[3] = {};
    // Until COS_append succeeds the entry belongs to this function, hence the delete in the
    // handler; afterwards the list holds it.
    COS_list* entry = COS_list::create(COS_LIST_FEATURE_RP);
    try {
        entry->set_tag(COS_list::cos_tagAttId, curve);
        entry->set_tag(COS_list::smart_pt_tagAttId, point);
        entry->set_reals(COS_list::uvAttId, 2, uv);
        entry->set_reals(COS_list::positionAttId, 3, position);
        entry->set_reals(COS_list::scrn_posAttId, 3, zero);
        entry->set_logical(COS_list::lockedAttId, false);
        entry->set_logical(COS_list::selectedAttId, false);
        COS_append(dlg, COS_LIST_FEATURE_RP, entry);
    } catch (...) {
        OM_delete_object(entry);
        throw;
    }
}

void append_curve_entry(COS_dlg_data_s* dlg, tag_t curve, const BCURVE_COS_data_t& data) {
    COS_list* entry = COS_new_spline_entry(curve, data);
    try {
        COS_append(dlg, COS_LIST_SPLINE, entry);
    } catch (...) {
        OM_delete_object(entry);
        throw;
    }
    // Two visibility entries go in per curve, so loading three curves adds six.
    for (int k = 0; k < 2; ++k) COS_append(dlg, COS_LIST_VISIBLE, COS_list::create(COS_LIST_VISIBLE));
}

// The host's display data of the curve's dependents, for the edit's live update.
void add_curve_display(COS_dlg_data_s* dlg, tag_t curve) {
    // The block is raw memory, so CURVE_UI_init_display_data has to run before any field is set.
    // If memory runs out the curve goes without display data and the edit carries on.
    auto* record = static_cast<CURVE_UI_display_data_s*>(SM_alloc(sizeof(CURVE_UI_display_data_s)));
    if (record == nullptr) return;
    CURVE_UI_init_display_data(record);
    record->update = kDisplayMarked;
    record->feature = feature_tag(dlg);
    record->load = 1;
    const int n = dlg->n_curve_displays;
    // The result goes to a separate pointer, so on failure dlg keeps its old array and count and
    // just the new record is freed. With two records the array grows to three pointers, the new
    // one lands at index 2 and the count becomes 3.
    auto* grown = static_cast<CURVE_UI_display_data_s**>(
        SM_realloc(dlg->curve_displays, sizeof(CURVE_UI_display_data_s*) * static_cast<std::size_t>(n + 1)));
    if (grown == nullptr) {
        SM_free(record);
        return;
    }
    dlg->curve_displays = grown;
    dlg->curve_displays[n] = record;
    dlg->n_curve_displays = n + 1;
    // Loading comes after the record is stored in the array, so dlg can already reach it if the
    // load raises an error.
    CURVE_UI_load_display_data(record, curve, kDisplayLoadStatus);
    dlg->curve_display_flags |= 1;
}

void add_to_edit_selection(tag_t curve) {
    Norvik::OM::Set* edits = ask_edit_list();
    // The membership test keeps a curve from being inserted twice; the list state is set even when
    // nothing was inserted.
    if (edits && !OM_is_member_of_tag_set(edits, curve)) OM_insert_into_tag_set(edits, curve);
    set_edit_list_state(true);
}

// Curves the feature had and the dialog no longer lists go at the next
// update; one that other objects use keeps its shape as a plain curve.
void log_removed_curves(COS_dlg_data_s* dlg, const std::vector<tag_t>& before, const std::vector<tag_t>& after) {
    for (tag_t curve : before) {
        // Curves are compared by tag, not by place: with A, B, C before and C, A after, only B is
        // logged.
        if (std::find(after.begin(), after.end(), curve) != after.end()) continue;
        // The feature being edited does not count as a dependent, since COS_curve_has_dependents
        // skips its tag.
        if (COS_curve_has_dependents(dlg, curve)) SO_delete_parms(curve);
        UPDATE_log_entity_to_be_deleted(curve);
    }
}

// The tags come in list order, which becomes the order of the curves in the feature.
std::vector<tag_t> listed_curves(COS_dlg_data_s* dlg) {
    std::vector<tag_t> curves;
    for (int i = 0; i < COS_list_length(dlg, COS_LIST_SPLINE); ++i)
        curves.push_back(COS_list_entry(dlg, COS_LIST_SPLINE, i)->ask_cos_tag());
    return curves;
}

void write_back(COS_dlg_data_s* dlg, const std::vector<tag_t>& curves) {
    const tag_t feature = feature_tag(dlg);
    // With no curves left the feature itself is logged for deletion, and its stored curve list is
    // not touched.
    if (curves.empty()) {
        UPDATE_log_object_to_delete(feature);
        return;
    }
    FeatureCurves before;
    // The old curves have to be read before the replacement below; read later, they would be the
    // new ones and no removed curve would be found.
    COS_ask_feature_parms(dlg->feature, &before.count, &before.curves);
    const std::vector<tag_t> old_curves(before.curves, before.curves + before.count);
    auto* parms = FREC_ask_parms_of_frec(dlg->feature);
    // A failed replacement raises here, before any curve is logged for deletion.
    if (int status = OM_replace_tag_elems(parms, Norvik::COS_feature_parms::cos_curvesAttId,
                                          static_cast<int>(curves.size()), curves.data());
        status != 0)
        ERROR_raise(__FILE__, __LINE__, status, "the feature's curves were not replaced");
    log_removed_curves(dlg, old_curves, curves);
    UPDATE_log_object_to_update(feature);
    if (dlg->fit_method == 2) COS_report_rebuild_status();
}

void create_feature(COS_dlg_data_s* dlg, const std::vector<tag_t>& curves) {
    dlg->mode = 4;  // finished
    if (curves.empty()) {
        if (dlg->edit_mark) UNDO_QJ_delete_to_mark(dlg->edit_mark, "Curve on Surface");
        // Zero means no mark, so later clean-up does not use the one just deleted.
        dlg->edit_mark = 0;
        return;
    }
    tag_t feature = NULL_TAG;
    int error = 0;
    COS_create_frec(static_cast<int>(curves.size()), curves.data(), &feature, &error);
    // A failed creation is reported and rolled back once the working data is closed.
    dlg->creation_error = feature == NULL_TAG && error == 0 ? COS_ERR_NO_CURVES : error;
    if (dlg->creation_error == 0 && dlg->fit_method == 2) COS_report_rebuild_status();
}

}  // namespace

int COS_misc_undo_cb(int mark, void* data) {
    auto* dlg = static_cast<COS_dlg_data_s*>(data);
    // Once the mark in add_mark has been undone it must not be used again, so it is cleared; other
    // marks leave the dialog data alone.
    if (dlg && dlg->add_mark != 0 && mark == dlg->add_mark) dlg->add_mark = 0;
    return 0;
}

void COS_init_ui_method() { FMI_set_do_edit_dialog(Norvik::COS_feature_parmsClassId, &COS_edit_feature_cb); }

int COS_edit_feature_cb(Norvik::FEATURE_RECORD* frec, int* out_code) {
    if (frec == nullptr) return 0;
    FeatureCurves curves;
    // A feature that cannot be read or has no curves ends the callback with 0 and leaves out_code
    // unset.
    if (COS_ask_feature_parms(frec, &curves.count, &curves.curves) != 0 || curves.count == 0) return 0;
    const tag_t first = curves.curves[0];
    if (first == NULL_TAG || !SO_is_so(first)) return 0;
    if (curves.count > 1 && is_cos_curve(first)) return COS_edit(frec, out_code);
    const int result = UIFW_edit_command(kHostCommand, frec, nullptr);
    // The host command's result is shifted by the offset, so a result of 2 is handed on as 7.
    if (out_code) *out_code = result + kClassicResponseOffset;
    return 0;
}

int COS_edit(Norvik::FEATURE_RECORD* frec, int* out_code) {
    if (frec == nullptr) return 0;
    brevel::UndoButtonLock undo_button;
    COS_dlg_data_s dlg{};
    int callback_id = 0;
    UNDO_QJ_register_misc_cb(kAfterUndo, kAnyMark, kAnyVisibility, &COS_misc_undo_cb, &dlg, &callback_id);
    // The callback holds a pointer to dlg on this stack. Declared after dlg, this guard runs
    // first, so the callback is gone before the data it points to.
    brevel::ScopeExit unregister([&] { UNDO_QJ_unregister_misc_cb(callback_id); });
    // The mark is set before anything is loaded, so undoing to it covers the whole edit.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "COS edit undo");

    QJUI_selection_s selection{};
    dlg.settings = &COS_settings();
    dlg.mode = COS_MODE_EDIT_POINTS;
    dlg.editing = 1;
    dlg.selection = &selection;
    try {
        COS_init_feature(&dlg);
        dlg.feature = frec;
        dlg.edit_mark = mark;
        bool ran = false;
        if (COS_load_feature(&dlg)) {
            COS_dlg_visible_objects(&dlg, false);
            COS_run_dialog(&dlg, out_code);
            ran = true;
        }
        // Nothing stays open; a feature that did not load changed nothing, so its mark goes too.
        if (dlg.lists) COS_close_feature(&dlg);
        // After a dialog run the mark stays, so the user can undo the edit. It is read from dlg,
        // not from the local, because the dialog's code may have cleared it.
        if (!ran && dlg.edit_mark) UNDO_QJ_delete_mark(dlg.edit_mark, "COS edit undo");
    } catch (...) {
        // The edit leaves nothing half done: its working data closed, its
        // changes undone; an error of that clean-up gives way to the first.
        try {
            // The working data is closed before the undo, and the mark is deleted last because the
            // undo still needs it.
            if (dlg.lists) COS_close_feature(&dlg);
            if (dlg.edit_mark) {
                UNDO_QJ_undo_to_mark(dlg.edit_mark, "COS edit undo");
                UNDO_QJ_delete_mark(dlg.edit_mark, "COS edit undo");
            }
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        // The inner handler has ended by now, so this rethrows the error that stopped the edit,
        // not one from the clean-up.
        throw;
    }
    return 0;
}

int COS_load_feature(COS_dlg_data_s* dlg) {
    FeatureCurves curves;
    if (COS_ask_feature_parms(dlg->feature, &curves.count, &curves.curves) != 0 || curves.count == 0) return 0;
    for (int c = 0; c < curves.count; ++c) {
        const tag_t curve = curves.curves[c];
        COS_curve_data d;
        // A curve further down the feature that is not a curve on a surface raises here, and
        // COS_edit then undoes what was loaded.
        if (int status = BCURVE_ask_cos_data_v18(curve, &d.data); status != 0)
            ERROR_raise(__FILE__, __LINE__, status, "%u is no curve on a surface", curve);
        // The face, tolerance and fit method of the whole dialog come from the first curve; later
        // curves add only their points and entries.
        if (c == 0) {
            if (!COS_init_face(dlg, d.data->face)) {
                COS_close_feature(dlg);
                return 0;
            }
            DSS_HILT_highlight_object(dlg->face);
            dlg->distance_tolerance = d.data->tolerance;
            // Methods 0 and 1 are kept and any other value becomes 2, so a stored 3 loads as 2.
            // Only then are the degree and segment limits taken over.
            dlg->fit_method = d.data->fit_method == 0 || d.data->fit_method == 1 ? d.data->fit_method : 2;
            if (dlg->fit_method == 2) {
                dlg->settings->loaded_max_degree = d.data->max_degree;
                dlg->settings->loaded_max_segments = d.data->max_segments;
            }
        }
        for (int p = 0; p < d.data->n_points; ++p) append_feature_point(dlg, curve, d.data->points[p]);
        dlg->last_curve = curve;
        append_curve_entry(dlg, curve, *d.data);
    }
    for (int i = 0; i < COS_list_length(dlg, COS_LIST_FEATURE_RP); ++i) {
        COS_list* p = COS_list_entry(dlg, COS_LIST_FEATURE_RP, i);
        COS_create_point_display(dlg, p, true);
        COS_show_display_object(p->ask_disp_point_tag(), false);
    }
    int count = COS_list_length(dlg, COS_LIST_SPLINE);
    for (int i = 0; i < count; ++i) {
        COS_list* entry = COS_list_entry(dlg, COS_LIST_SPLINE, i);
        // The tag is read before the call below, which may drop the entry.
        const tag_t curve = entry->ask_cos_tag();
        logical dropped = false;
        // The count and index go in by address so that the call can correct both when it drops an
        // entry; the loop must not keep its own copies.
        COS_update_curve_ends(dlg, entry, &count, &i, &dropped);
        if (dropped) continue;
        add_to_edit_selection(curve);
        add_curve_display(dlg, curve);
    }
    COS_init_drag(dlg);
    return 1;
}

void COS_process_feature(COS_dlg_data_s* dlg, logical finish) {
    COS_dlg_visible_objects(dlg, false);
    // A last curve needs at least two placed points; otherwise only the preview is removed. This
    // comes before the curves are listed, so that a curve made here is included.
    if (finish && dlg->mode == COS_MODE_CREATE_CURVE && COS_list_length(dlg, COS_LIST_REGION_PT) >= 2)
        COS__create(dlg, true);
    else
        COS_delete_preview(dlg);
    DSS_TEMP_erase_temp_display(0);
    if (dlg->mode == COS_MODE_EDIT_POINTS) COS_end_drag(dlg);
    const std::vector<tag_t> curves = listed_curves(dlg);
    // The limits are set on each listed curve before the feature is written or created, so the
    // curves already carry them at that point.
    if (dlg->fit_method == 2)
        for (tag_t curve : curves)
            BCURVE_set_cos_parms_v18(curve, dlg->settings->max_degree, dlg->settings->max_segments);
    if (dlg->editing) write_back(dlg, curves);
    else create_feature(dlg, curves);
}
