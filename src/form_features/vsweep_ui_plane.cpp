// The datum plane and axis elements of the variational-sweep dialogs: a
// datum that the user slides along a path, its position a percentage of the
// path's length shown in an expression element. While the dialog runs, the
// element keeps a datum up to date from the host's datum-constraint solver,
// with a drag handle on the path and a cone-head arrow along the normal; at
// the end it turns its constraint record into a datum feature.
#include <cstring>

#include "form_features/vsweep_ui_classes.h"
#include "form_features/vsweep_ui_internal.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/preview_display.h"
#include "hxentity/entity_display.h"
#include "hxentity/rm_state.h"
#include "hxeval/evc.h"
#include "hxeval/evcrv.h"
#include "hxgeom/dplane_geometry.h"
#include "hxgeom/smart_direction.h"
#include "hxmodel/reorder.h"
#include "hxmodelgeom/datum_constr.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"

namespace Norvik {

namespace {

// A datum the element made: prepared for display, awake only with a path, in
// the model preview colour.
void show_new_datum(tag_t datum, tag_t path) {
    es0131(datum);
    if (path == NULL_TAG) RM_set_sleep_state(datum, false);
    ES_write_color(datum, UI_MODL_ask_model_preview_color());
}

constexpr int kHandleSize = 10;
// Views of the temporary normal arrow: all views.
constexpr int kArrowViews = -3;
// Screen offset of the position widget from the point on the path.
constexpr int kWidgetOffset[2] = {10, -5};

}  // namespace
}  // namespace Norvik

// Returns SM memory that the caller owns and must release with SM_free; keep_record() hands it
// over together with that deleter. solution is stored as given: a plane element asks for 1, an
// axis element for 3.
CONSTR_MNGMT_data_t* brevel::vsweep::new_constraint_record(int solution) {
    auto* record = static_cast<CONSTR_MNGMT_data_t*>(SM_alloc(sizeof(CONSTR_MNGMT_data_t)));
    if (record == nullptr) ERROR_raise("vsweep_ui_plane", __LINE__, OM_ERR_NO_MEMORY, "no memory for a constraint record");
    // Covers the gap between allocation and a completed init: if CONSTR_MNGMT_init_data() throws,
    // the raw block is freed. After release() only plain assignments follow, so the guard is no
    // longer needed.
    brevel::ScopeExit unfilled([record] { SM_free(record); });
    CONSTR_MNGMT_init_data(record);
    unfilled.release();
    // These fields are set after CONSTR_MNGMT_init_data(), which would otherwise be free to
    // overwrite them with its defaults.
    record->kind = 1;
    record->mode = 1;
    record->settings[0] = 32;
    record->settings[1] = 7;
    record->closing_word = 1;
    record->solution = solution;
    return record;
}

// Turns a pick into a position on the path, as a fraction that the element scales by 100 to get
// its percentage. Returns false for a null path, a null selection, a pick without gesture data, or
// a failed projection; the early exits leave *fraction untouched.
bool brevel::vsweep::fraction_at_pick(tag_t path, QJUI_selection_s* selection, double* fraction) {
    GIT_pick_s pick{};
    if (path == NULL_TAG || selection == nullptr || GIT_ask_gesture_data(selection, &pick) != 0) return false;
    tag_t snapshot = NULL_TAG;
    // A path that is the display entity of an edge is evaluated through a temporary curve made
    // from that edge. Any other path is used directly and the snapshot stays null.
    if (const tag_t edge = MOD_UI_ask_eref_of_disp_entity(path); edge != NULL_TAG)
        UI_DATUM_CONSTR_ask_curve_snapshot(edge, &snapshot);
    // The guard captures the snapshot tag by value, so it has to be built after the call that
    // fills the tag in. It then deletes the temporary curve on success and failure alike.
    brevel::ScopeExit drop([snapshot] {
        if (snapshot == NULL_TAG) return;
        UPDATE_log_entity_to_delete(snapshot);
        UPDATE_do_delete_no_update();
    });
    const tag_t curve = snapshot != NULL_TAG ? snapshot : path;
    double point[3] = {0, 0, 0};
    // The cursor is first projected to a point on the curve, and that point is then converted to a
    // fraction. The && keeps the second call from working on a point that was never found.
    return DMT_evaluate_pt_on_crv_handle_loc(curve, pick.model, pick.view, point) == 0 &&
           CONSTR_MNGMT_ask_curve_parameter(curve, point, fraction) == 0;
}

namespace Norvik {
namespace {

DISP_OBJ_geometry_s point_geometry(const double* point) {
    DISP_OBJ_geometry_s g{};
    g.kind = DISP_OBJ_GEOM_POINT;
    g.point_count = 1;
    // Without a point the zeroed structure stands, which places the geometry at the origin.
    if (point != nullptr) std::memcpy(g.points[0], point, sizeof(double) * 3);
    return g;
}

// The point of the curve at a percentage of its length.
bool evaluate_at_percentage(tag_t curve, double percentage, double* point) {
    double parameter = 0;
    void* evaluator = nullptr;
    if (DATUM_ask_para_from_perc_value(curve, percentage, &parameter) != 0 || EVC_initialize(curve, &evaluator) != 0)
        return false;
    brevel::ScopeExit release([evaluator] { EVC_free(evaluator); });
    return evcrve(evaluator, parameter, 0, point) == 0;
}

}  // namespace

VSWEEP_ui_plane* VSWEEP_ui_planeFactory::Create(tag_t datum, EXP_expression* expression, tag_t path, int index,
                                                Norvik::OM::Object* update_object, CONSTR_MNGMT_data_t* record) {
    return brevel::vsweep::create_owned<VSWEEP_ui_plane>(VSWEEP_ui_planeClassId, update_object,
                                                         [&](VSWEEP_ui_plane* plane) {
                                                             plane->InitCreate(datum, expression, path, index,
                                                                               update_object, record);
                                                         });
}

// The order matters: the point, the record and the position element must exist before update()
// runs, and the handle and a new datum both read the point. The point is zeroed by SM_calloc, so
// both start at the origin until a path moves them.
void VSWEEP_ui_plane::InitCreate(tag_t datum_tag, EXP_expression* expression, tag_t path_tag, int index,
                                 Norvik::OM::Object* updated, CONSTR_MNGMT_data_t* given) {
    brevel::vsweep::keep_pointer(this, pointAttId, SM_calloc(3, sizeof(double)), SM_free);
    CONSTR_MNGMT_init_qj_solver();
    keep_record(given, 1);

    DISP_OBJ_object_attr_s root{};
    // Parent and blank are named in the mask but left zero, so the root has no parent and starts
    // visible. Visibility at the start is decided by the handle's own blank flag below.
    root.mask = DISP_OBJ_ATTR_PARENT | DISP_OBJ_ATTR_BLANK;
    OM_set_tag(this, root_objectAttId,
               DISP_OBJ_create_object(kDisplayOwner, CONTEXT_ask_root_part(), DISP_OBJ_KIND_ROOT, 0, &root));

    char unit_label[] = "%";
    keep_param(VSWEEP_ui_expressionFactory::Create(expression, index, unit_label, this, true));
    if (path_tag != NULL_TAG && param != nullptr) param->show_gwif();  // none when the host refused to keep it

    DISP_OBJ_object_attr_s handle{};
    handle.mask = DISP_OBJ_ATTR_APPL_DATA | DISP_OBJ_ATTR_GEOMETRY | DISP_OBJ_ATTR_PARENT | DISP_OBJ_ATTR_FLAG |
                  DISP_OBJ_ATTR_BLANK;
    handle.size = kHandleSize;
    // The handle hangs under the root, so the root has to be created and stored first.
    handle.parent = root_object;
    handle.geometry = point_geometry(static_cast<double*>(point));
    // With no path there is nothing to drag along, so the handle starts hidden; set_path() shows
    // it through show_handle().
    handle.blank = path_tag == NULL_TAG;
    handle.appl_data = this;
    OM_set_tag(this, disp_objectAttId,
               DISP_OBJ_create_object(kDisplayOwner, CONTEXT_ask_root_part(), 2, 0, &handle));
    DSS_ATTR_set_show_through(disp_object, 1, true);
    DSS_OCL_set_override_color(disp_object, DISP_OBJ_ask_handle_color());

    // A datum passed in, such as that of a feature being edited, is used as it is. Otherwise a
    // temporary one is made in the work part, spanned by the x and y axes at the zeroed point.
    if (datum_tag == NULL_TAG) {
        const double x_axis[3] = {1, 0, 0}, y_axis[3] = {0, 1, 0};
        datum_tag = DPLANE_create_doubles(CONTEXT_ask_work_part(), 1, static_cast<double*>(point), x_axis, y_axis);
        show_new_datum(datum_tag, path_tag);
    }
    OM_set_tag(this, datumAttId, datum_tag);
    // Must be stored before update(), which returns at once while the path is null.
    OM_set_tag(this, pathAttId, path_tag);
    update();
    OM_set_pointer(this, update_objectAttId, updated);
}

// The caller's record is shared; a record of the element's own is freed
// with it.
void VSWEEP_ui_plane::keep_record(CONSTR_MNGMT_data_t* given, int solution) {
    if (given == nullptr) {
        // The flag is cleared before the record is stored, because free_owned_records() skips the
        // SM_free while the flag is set and the element's own record would then leak.
        OM_set_logical(this, share_constrAttId, false);
        brevel::vsweep::keep_pointer(this, constr_dataAttId, brevel::vsweep::new_constraint_record(solution), SM_free);
        return;
    }
    // The element frees a record it does not know it shares: the caller's
    // is kept only once the flag holds.
    if (OM_set_logical(this, share_constrAttId, true) == 0) OM_set_pointer(this, constr_dataAttId, given);
}

void VSWEEP_ui_plane::keep_param(VSWEEP_ui_expression* made) {
    // The position element is an OM object, so its deleter is OM_delete_object, unlike the SM_free
    // used for the point and the record.
    brevel::vsweep::keep_pointer(this, paramAttId, made,
                                 [](void* element) { OM_delete_object(static_cast<Norvik::OM::Object*>(element)); });
}

tag_t VSWEEP_ui_plane::ask_datum_tag() { return datum; }

tag_t VSWEEP_ui_plane::ask_display_obj() { return disp_object; }

// Without a position element the value is 0, the start of the path.
double VSWEEP_ui_plane::ask_exp_value() { return param != nullptr ? param->ask_exp_value() : 0.0; }

EXP_expression* VSWEEP_ui_plane::ask_exp() { return param != nullptr ? param->ask_exp() : nullptr; }

void VSWEEP_ui_plane::set_exp(EXP_expression* expression) {
    if (param != nullptr) param->set_exp(expression);
    // The record refers to the expression by its tag, not by the object. A null expression changes
    // the position element but leaves the tag already in the record.
    if (expression != nullptr && record() != nullptr) record()->created_exp = EXP_ask_exp_of_object(expression);
}

// Sets the displayed text and the numeric value together. drag_to() writes the text alone.
void VSWEEP_ui_plane::set_exp_value(double value) {
    if (param == nullptr) return;
    char text[40] = "";
    EXP_format_value(value, text);
    param->set_exp_text(text);
    param->set_exp_value(value);
}

// The null test is needed because a null pick would otherwise match an element whose datum is
// still null.
bool VSWEEP_ui_plane::filter(tag_t object) { return object != NULL_TAG && object == datum; }

// A percentage stays within the path: 100 or more is the end, 0 or less the
// start; only a value strictly inside is taken as typed.
bool VSWEEP_ui_plane::check_value(double* value) {
    if (*value >= 100.0) {
        *value = 100.0;
        return true;
    }
    if (*value > 0.0) return false;
    *value = 0.0;
    return true;
}

// The element does not update itself here; the change goes to its owner.
void VSWEEP_ui_plane::on_change() { brevel::vsweep::update_object(askOwner()); }

void VSWEEP_ui_plane::apply() {
    if (param != nullptr) param->apply();
}

void VSWEEP_ui_plane::cancel() {
    if (param != nullptr) param->cancel();
}

Norvik::Math::Vector3 VSWEEP_ui_plane::ask_direction() {
    double d[3] = {0, 0, 0};
    DPLANE_ask_direction(datum, d);
    return {d[0], d[1], d[2]};
}

// Passing true means the new expression takes the position's name even when that name is empty;
// the axis passes false and leaves the expression's name alone in that case.
FEATURE_RECORD* VSWEEP_ui_plane::create_frec() { return create_datum_feature(DATUM_CONSTR_plane_create_feature, true); }

// The record takes the position text and the path; the feature's new
// expression then gets the position's name (an empty name only when
// `rename_unnamed`) and becomes the position the element edits.
FEATURE_RECORD* VSWEEP_ui_plane::create_datum_feature(FEATURE_RECORD* (*create)(CONSTR_MNGMT_data_t*, tag_t),
                                                      bool rename_unnamed) {
    CONSTR_MNGMT_data_t* r = record();
    if (r == nullptr || param == nullptr) return nullptr;
    std::strncpy(r->exp_text, param->ask_exp_text(), sizeof r->exp_text - 1);
    // strncpy writes no terminator when the text fills the buffer, so the last byte is set by hand
    // and longer text is cut off.
    r->exp_text[sizeof r->exp_text - 1] = '\0';
    // The feature must be built on the real path, never on the temporary snapshot that update()
    // and drag_to() put in this field for a while.
    r->curve = path;
    FEATURE_RECORD* feature = create(r, datum);
    if (feature != nullptr && r->created_exp != NULL_TAG) {
        if (rename_unnamed || param->ask_name()[0] != '\0') EXP_rename_exp(r->created_exp, param->ask_name());
        // Goes straight to the position element instead of through set_exp(), since the record
        // already holds this expression's tag.
        param->set_exp(EXP_ask_object_of_exp(r->created_exp));
    }
    return feature;
}

// Switches the element to another path, or to none. With a usable pick the percentage follows the
// cursor; without one the existing percentage is applied to the new path.
void VSWEEP_ui_plane::set_path(tag_t path_tag, QJUI_selection_s* selection) {
    OM_set_tag(this, pathAttId, path_tag);
    // The handle is drawn at the old point for the moment; update() moves it to the new path
    // further down.
    show_handle(path_tag != NULL_TAG);
    if (path_tag == NULL_TAG) {
        RM_set_sleep_state(datum, true);
        ES_set_highlit(datum, false);
        gt316(datum);
        if (param != nullptr) param->hide_gwif();
        // The arrow must be removed here because update() returns early without a path and would
        // leave it on screen.
        erase_arrow();
        return;
    }
    if (param != nullptr) param->show_gwif();
    RM_set_sleep_state(datum, false);
    GIT_pick_s pick{};
    double fraction = 0;
    // Each test guards the next, so the percentage changes only if the pick was read, projected
    // and converted. A fraction of 0.25 is stored as 25.
    if (selection != nullptr && GIT_ask_gesture_data(selection, &pick) == 0 &&
        DMT_evaluate_pt_on_crv_handle_loc(path_tag, pick.model, pick.view, static_cast<double*>(point)) == 0 &&
        CONSTR_MNGMT_ask_curve_parameter(path_tag, static_cast<double*>(point), &fraction) == 0)
        set_exp_value(fraction * 100.0);
    update();
}

void VSWEEP_ui_plane::show_handle(bool show) {
    DISP_OBJ_object_attr_s attr{};
    attr.mask = DISP_OBJ_ATTR_BLANK;
    attr.blank = !show;
    // An axis element creates neither object, so both tags are null there and the method does
    // nothing to the display.
    for (tag_t object : {root_object, disp_object})
        if (object != NULL_TAG) DISP_OBJ_set_object_attr(object, &attr);
    if (disp_object != NULL_TAG) {
        const DISP_OBJ_geometry_s g = point_geometry(static_cast<double*>(point));
        DISP_OBJ_update_object_geometry(disp_object, &g);
    }
}

// Points the record at a curve the solver can evaluate: a temporary one for an edge, otherwise the
// path itself. Pair every call with drop_curve_snapshot(), passing the returned tag, even when it
// is null.
tag_t VSWEEP_ui_plane::take_curve_snapshot() {
    tag_t snapshot = NULL_TAG;
    if (const tag_t edge = MOD_UI_ask_eref_of_disp_entity(path); edge != NULL_TAG)
        UI_DATUM_CONSTR_ask_curve_snapshot(edge, &snapshot);
    if (record() != nullptr) record()->curve = snapshot != NULL_TAG ? snapshot : path;
    return snapshot;
}

void VSWEEP_ui_plane::drop_curve_snapshot(tag_t snapshot) {
    if (snapshot != NULL_TAG) {
        UPDATE_log_entity_to_delete(snapshot);
        UPDATE_do_delete_no_update();
    }
    // Puts the path back in the record, which would otherwise keep the tag of a deleted curve.
    if (record() != nullptr) record()->curve = path;
}

void VSWEEP_ui_plane::place_widget() {
    // An axis that shares the plane's position has no point, and so no widget to place.
    if (param == nullptr || point == nullptr) return;
    int offset[2] = {kWidgetOffset[0], kWidgetOffset[1]};
    param->absolute_position(static_cast<double*>(point), offset);
}

// Recomputes everything from the percentage: first the point on the path, which moves the widget
// and the handle, then the solver's plane, which moves and resizes the datum and redraws the
// arrow. Does nothing without a path, a record or a position element, and returns 0 in each case.
int VSWEEP_ui_plane::update() {
    CONSTR_MNGMT_data_t* r = record();
    if (path == NULL_TAG || r == nullptr || param == nullptr) return 0;
    // The record's curve is this snapshot until drop_curve_snapshot(), so the solver and size
    // calls must all come before that.
    const tag_t snapshot = take_curve_snapshot();
    r->percentage = param->ask_exp_value();
    evaluate_at_percentage(r->curve, r->percentage, static_cast<double*>(point));
    place_widget();
    const DISP_OBJ_geometry_s g = point_geometry(static_cast<double*>(point));
    DISP_OBJ_update_object_geometry(disp_object, &g);
    double origin[3], normal[3], x_direction[3];
    const bool solved = CONSTR_MNGMT_plane_evaluate(r, origin, normal, x_direction) == 0;
    // If the solver fails, the datum and its arrow stay as they were last solved, while the widget
    // and handle have already moved.
    if (solved) {
        update_qj_datum_plane_data(datum, origin, normal, x_direction);
        double start[3], end[3];
        if (DATUM_CONSTR_get_constr_dplane_size(r, start, end) == 0) {
            DPLANE_set_end_points(datum, start, end);
            ES_edit_att_display_location(datum, start);
        }
        ds1197a(datum);
    }
    drop_curve_snapshot(snapshot);
    // The normal is a local copy, so the arrow can be drawn after the snapshot is gone.
    if (solved) draw_arrow(normal);
    return 0;
}

void VSWEEP_ui_plane::erase_arrow() {
    // A label of 0 means no arrow is shown. It is reset to 0 after deletion, so repeated calls are
    // harmless.
    if (display_label == 0) return;
    DSS_TEMP_view_spec_s views{};
    DSS_TEMP_get_view_spec_from_opt(kArrowViews, &views);
    DSS_TEMP_delete_by_label(views, display_label, false);
    OM_set_int(this, display_labelAttId, 0);
}

void VSWEEP_ui_plane::draw_arrow(const double normal[3]) {
    // The old arrow goes first, so if the end points cannot be read the element is left with no
    // arrow instead of an outdated one.
    erase_arrow();
    double start[3], end[3];
    if (DPLANE_ask_end_points(datum, start, end) != 0) return;
    // The arrow starts halfway between the datum's end points: (0, 0, 0) and (10, 20, 0) give (5,
    // 10, 0).
    const double middle[3] = {(start[0] + end[0]) / 2, (start[1] + end[1]) / 2, (start[2] + end[2]) / 2};
    const int label = DSS_TEMP_new_label();
    {
        // The inner block ends the label before it is stored, and also ends it if drawing throws.
        brevel::ScopeExit end_label([label] { DSS_TEMP_end_label(label); });
        DSS_TEMP_display_coneheads(kArrowViews, UI_MODL_ask_model_preview_color(), 1, 1, 0.6, 1.0, 0.075,
                                   SO_ask_context_adjustment(datum), 1, middle, normal);
    }
    OM_set_int(this, display_labelAttId, label);
}

// Returns true for any gesture on this element's own handle, including those it takes no action
// on, and false for picks elsewhere. The null check keeps an empty pick from matching an element
// without a handle.
bool VSWEEP_ui_plane::gesture(QJUI_selection_s* selection) {
    GIT_pick_s pick{};
    if (selection == nullptr || GIT_ask_gesture_data(selection, &pick) != 0 || pick.object == NULL_TAG ||
        pick.object != disp_object)
        return false;
    switch (SEL_ask_gesture(selection)) {
    case 13:
    case 14:
    case GIT_GESTURE_BEGIN_DRAG:
        if (param != nullptr) param->focus();
        break;
    case GIT_GESTURE_DRAG:
        drag_to(selection);
        break;
    case GIT_GESTURE_END_DRAG:
        ERROR_lprintf("end\n");
        break;
    default:
        break;
    }
    return true;
}

// The cursor projected onto the path gives the new percentage; the change
// notification of the position then updates the owner.
void VSWEEP_ui_plane::drag_to(QJUI_selection_s* selection) {
    if (path == NULL_TAG || param == nullptr) return;
    GIT_pick_s pick{};
    if (GIT_ask_gesture_data(selection, &pick) != 0) return;
    const tag_t snapshot = take_curve_snapshot();
    // Read before the snapshot is dropped, because dropping it sets the record's curve back to the
    // path.
    const tag_t curve = record() != nullptr ? record()->curve : path;
    double fraction = 0;
    const bool found = DMT_evaluate_pt_on_crv_handle_loc(curve, pick.model, pick.view, static_cast<double*>(point)) == 0 &&
                       CONSTR_MNGMT_ask_curve_parameter(curve, static_cast<double*>(point), &fraction) == 0;
    // The snapshot is gone before set_exp_text(), whose change notification can lead to update(),
    // which takes a snapshot of its own.
    drop_curve_snapshot(snapshot);
    if (!found) return;
    char text[40] = "";
    EXP_format_value(fraction * 100.0, text);
    param->set_exp_text(text);
}

// Both records go even when forgetting one fails.
void VSWEEP_ui_plane::free_owned_records() {
    brevel::end_all(
        [this] {
            if (point == nullptr) return;
            SM_free(point);
            OM_set_pointer(this, pointAttId, nullptr);
        },
        [this] {
            if (constr_data == nullptr) return;
            if (!share_constr) SM_free(constr_data);
            OM_set_pointer(this, constr_dataAttId, nullptr);
        });
}

void VSWEEP_ui_plane::on_undo_allocate() {
    free_owned_records();
    erase_arrow();
}

// A datum that belongs to a feature (the one being edited) stays; only the
// element's own temporary datum goes.
// Every part goes even when a host error stops another, and the error is
// logged; the position element (and its widget) goes first, on its own.
void VSWEEP_ui_plane::implement_destroy() {
    const auto forget_display_object = [this](const Norvik::OM::AttributeId& att) {
        // The tag is read through the attribute id, so one lambda serves both the root and the
        // handle.
        tag_t object = NULL_TAG;
        OM_ask_tag(this, att, &object);
        if (object != NULL_TAG) UPDATE_log_entity_to_delete(object);
        OM_set_tag(this, att, NULL_TAG);
    };
    try {
        // The display objects and the datum are only logged for deletion in their steps; the
        // single UPDATE_do_delete_no_update() after them carries the deletions out, so it must
        // stay behind them.
        brevel::end_all(
            [this] { brevel::vsweep::delete_element(this, paramAttId, param); },
            [this] {
                if (static_gwif == nullptr) return;
                MT_gwif_delete(static_cast<DLG_cb_data_s*>(static_gwif));
                OM_set_pointer(this, static_gwifAttId, nullptr);
            },
            [&] { forget_display_object(root_objectAttId); }, [&] { forget_display_object(disp_objectAttId); },
            [this] {
                if (datum == NULL_TAG) return;
                if (MOD_UI_ask_frec_of_disp_entity(datum) == nullptr) UPDATE_log_entity_to_delete(datum);
                OM_set_tag(this, datumAttId, NULL_TAG);
            },
            [this] { free_owned_records(); }, [] { UPDATE_do_delete_no_update(); }, [this] { erase_arrow(); });
    } catch (...) {
        brevel::log_dropped_host_error();
    }
}

// The axis element: a plane element that places a datum axis, with no
// handle and, sharing the plane's position, no widget of its own.
VSWEEP_ui_axis* VSWEEP_ui_axisFactory::Create(tag_t datum, EXP_expression* expression, tag_t path, int index,
                                              Norvik::OM::Object* update_object, CONSTR_MNGMT_data_t* record,
                                              bool shared_parameter) {
    return brevel::vsweep::create_owned<VSWEEP_ui_axis>(VSWEEP_ui_axisClassId, update_object,
                                                        [&](VSWEEP_ui_axis* axis) {
                                                            axis->InitCreate(datum, expression, path, index,
                                                                             update_object, record, shared_parameter);
                                                        });
}

// With shared_parameter set, the axis allocates no point, and update() then skips evaluating one
// and placing a widget. Unlike the plane, it creates no root or handle.
void VSWEEP_ui_axis::InitCreate(tag_t datum_tag, EXP_expression* expression, tag_t path_tag, int index,
                                Norvik::OM::Object* updated, CONSTR_MNGMT_data_t* given, bool shared_parameter) {
    if (!shared_parameter) brevel::vsweep::keep_pointer(this, pointAttId, SM_calloc(3, sizeof(double)), SM_free);
    CONSTR_MNGMT_init_qj_solver();
    keep_record(given, 3);
    keep_param(VSWEEP_ui_expressionFactory::Create(expression, index, nullptr, this, !shared_parameter));
    if (path_tag != NULL_TAG && param != nullptr) param->show_gwif();  // none when the host refused to keep it
    if (datum_tag == NULL_TAG) {
        // A new axis starts at the origin along x; update() gives it real end points once there is
        // a path.
        const double origin[3] = {0, 0, 0}, direction[3] = {1, 0, 0};
        datum_tag = DAXIS_create_doubles(CONTEXT_ask_work_part(), 1, origin, direction);
        show_new_datum(datum_tag, path_tag);
    }
    OM_set_tag(this, datumAttId, datum_tag);
    OM_set_tag(this, pathAttId, path_tag);
    update();
    OM_set_pointer(this, update_objectAttId, updated);
}

// Follows the plane's update() with the axis solver, but draws no arrow.
int VSWEEP_ui_axis::update() {
    CONSTR_MNGMT_data_t* r = record();
    if (path == NULL_TAG || r == nullptr || param == nullptr) return 0;
    const tag_t snapshot = take_curve_snapshot();
    r->percentage = param->ask_exp_value();
    if (point != nullptr) {
        evaluate_at_percentage(r->curve, r->percentage, static_cast<double*>(point));
        place_widget();
    }
    double origin[3], direction[3], start[3], end[3];
    // The solved origin and direction are not applied directly: the axis is placed by the end
    // points from the size call, which is made only after the solver succeeds. If either fails,
    // the axis keeps its previous end points.
    if (CONSTR_MNGMT_axis_evaluate(r, origin, direction) == 0 && DATUM_CONSTR_get_constr_daxis_size(r, start, end) == 0)
        DAXIS_set_end_points(datum, start, end);
    drop_curve_snapshot(snapshot);
    return 0;
}

FEATURE_RECORD* VSWEEP_ui_axis::create_frec() { return create_datum_feature(DATUM_CONSTR_axis_create_feature, false); }

Norvik::Math::Vector3 VSWEEP_ui_axis::ask_direction() {
    double d[3] = {0, 0, 0};
    DAXIS_ask_direction(datum, d);
    return {d[0], d[1], d[2]};
}

}  // namespace Norvik
