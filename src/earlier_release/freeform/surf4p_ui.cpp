// Four Point Surface (see surf4p_ui.h): the corners, their checks, the
// rubber band, the button panel beside the cursor, the sheet each Apply
// makes and the dialog loop the command runs in.
#include "earlier_release/freeform/surf4p_ui.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/ui_special.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_map.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxeval/bsurf.h"
#include "hxeval/law_ext_preview.h"
#include "hxfeature/cmerr.h"
#include "hxmath/number_tolerance.h"
#include "hxmath/vec3.h"
#include "hxmessages/messages.h"
#include "hxmodel/brep_frec.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/help.h"
#include "hxuihelp/rdebug.h"
#include "hxuihelp/ui_point.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kTitle = "Four Point Surface";
constexpr const char* kHelp = "DSN_4point_surface";
constexpr const char* kMarkName = "4 Point Surface";
constexpr const char* kSource = "brevel/no/ind/surf4p_ui";
constexpr int kGestureMask = 0x820401;
constexpr int kPanelField = 41400;
constexpr int kSelectionScope = 3;

// The first three values are positions in the panel's item array and must match the order of
// kButtons, because panel_sensitivity addresses buttons by them. The fourth item, counted in
// kPanelItems, is the construction callback.
enum PanelItem : int { kDeleteLast = 0, kApply = 1, kCancel = 2, kPanelItems = 4 };

constexpr const char* kCornerPrompts[4] = {"Specify Surface Corner #1:", "Specify Surface Corner #2:",
                                           "Specify Surface Corner #3:", "Specify Surface Corner #4:"};
// Indexed by the number of corners already placed: with 1 placed, entry 1 asks for 3 more and for
// corner #2.
constexpr const char* kNeededPrompts[4] = {
    "4 points needed for creation - Specify Surface Corner #1:",
    "3 more points needed for creation - Specify Surface Corner #2:",
    "2 more points needed for creation - Specify Surface Corner #3:",
    "4th point needed for creation - Specify Surface Corner #4:"};
constexpr const char* kFourPlaced = "Apply or use MB2 to Create Surface";
// The prompts of a dropped corner, by the `last` validation left.
constexpr const char* kRespecify[3] = {"2 points are the same, Respecify Corner #2",
                                       "3 collinear points found, Respecify Corner #3",
                                       "3 collinear points found, Respecify Corner #4"};

// The record the callbacks without client data reach.
SURF4P_UI_data_t* g_current = nullptr;

void trace(const char* text) {
    // Output needs both a checking level above 0 and the debug flag; it then goes to the log and
    // to standard output.
    if (MACH__checking_level <= 0 || RDEBUG_ask_flag("SURF4P__", 1) == 0) return;
    ERROR_lprintf("%s\n", text);
    std::printf("%s\n", text);
}

// A tolerance below 1e-15, zero included, asks for the system length tolerance. Callers pass 0 for
// this.
double length_tolerance(double tolerance) { return tolerance < 1e-15 ? EQ_ask_length_tolerance() : tolerance; }

// Left squared to save the root; callers compare it with the squared tolerance.
double squared_distance(const double a[3], const double b[3]) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

void panel_sensitivity(SURF4P_UI_data_t* data, int item, bool sensitive) {
    // Does nothing without a panel, so the steps can be run before it exists and after it is
    // deleted.
    if (data->buttons != nullptr) mtChangeItemSensitivity(data->buttons, item, sensitive);
}

// ---- rubber band ---------------------------------------------------------------

void remove_rubber_band(SURF4P_UI_data_t* data) {
    if (data->rubber_label == 0) return;
    const int label = data->rubber_label;
    // The label is cleared before the delete call, so the record no longer refers to a band that
    // is going away. A label of 0 means no band is shown.
    data->rubber_label = 0;
    DSS_TEMP_delete_by_label(DSS_TEMP_view_spec_s{0, -1}, label, true);
}

// The outline through n points (2 to 4): a segment no longer than the
// length tolerance is left out; a band of no segment leaves no label.
void rubber_band(SURF4P_UI_data_t* data, const double (*points)[3], int n) {
    trace("SURF4P_rubberband_n_points ");
    // The old band goes first, even when n is out of range; a call with one point therefore just
    // clears the screen.
    remove_rubber_band(data);
    if (n < 2 || n > 4) return;
    // Row n - 2 lists the point pairs to join and -1 ends a row. Two points give a line, three a
    // triangle, and four the closed outline 0-1, 0-3, 3-2, 2-1, without diagonals.
    static constexpr int kSegments[3][4][2] = {
        {{0, 1}, {-1, -1}, {-1, -1}, {-1, -1}},
        {{0, 1}, {0, 2}, {1, 2}, {-1, -1}},
        {{0, 1}, {0, 3}, {3, 2}, {2, 1}},
    };
    const double tolerance = length_tolerance(0);
    const int label = DSS_TEMP_new_label();
    brevel::ScopeExit end_label([label] { DSS_TEMP_end_label(label); });
    int drawn = 0;
    for (const auto& segment : kSegments[n - 2]) {
        if (segment[0] < 0) break;
        const double* a = points[segment[0]];
        const double* b = points[segment[1]];
        if (squared_distance(a, b) <= tolerance * tolerance) continue;
        const double line[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
        DSS_TEMP_display_polyline(nullptr, 3, 2, line, data->draw_colour, 1, 0);
        ++drawn;
    }
    end_label.end();
    if (drawn > 0) {
        data->rubber_label = label;
    } else {
        DSS_TEMP_delete_by_label(DSS_TEMP_view_spec_s{0, -1}, label, false);
    }
}

// The band through the placed corners and one more point.
void band_to(SURF4P_UI_data_t* data, const double point[3]) {
    double points[4][3];
    const int placed = SURF4P_UI_corner_count(data);
    // One to three corners plus the extra point make the 2 to 4 points rubber_band accepts, and
    // the copy stays within the four rows of the local array.
    if (placed < 1 || placed > 3) return;
    std::memcpy(points, data->corners, sizeof(double) * 3 * static_cast<std::size_t>(placed));
    // The extra point goes after the placed corners without being stored in the record, so a
    // moving cursor never alters them.
    std::memcpy(points[placed], point, sizeof(double) * 3);
    rubber_band(data, points, placed + 1);
}

// ---- corners ---------------------------------------------------------------------

// Drops back the corner that repeats one before or lies on a line with two
// others; true when the corners stay.
bool validate(SURF4P_UI_data_t* data) {
    trace(" SURF4P_validate_selected_data. ");
    const double t = length_tolerance(0);
    const auto& p = data->corners;
    const int before = data->last;
    switch (data->last) {
    case 1:
        if (squared_distance(p[0], p[1]) < t * t) data->last = 0;
        break;
    case 2:
        if (SURF4P_UI_collinear(p[0], p[1], p[2], t)) data->last = 1;
        break;
    case 3:
        // Four corners hold four triples and all are tried. Repeated points are caught too,
        // because SURF4P_UI_collinear is true for them.
        if (SURF4P_UI_collinear(p[0], p[1], p[2], t) || SURF4P_UI_collinear(p[1], p[2], p[3], t) ||
            SURF4P_UI_collinear(p[0], p[1], p[3], t) || SURF4P_UI_collinear(p[0], p[2], p[3], t))
            data->last = 2;
        break;
    default: break;
    }
    return data->last == before;
}

// ---- creation ----------------------------------------------------------------------

void forget_surface(SURF4P_UI_data_t* data) {
    if (data->surface != nullptr) ev4350(data->surface);
    // Clearing the pointer makes a second call harmless; several ways of ending the command reach
    // this more than once.
    data->surface = nullptr;
}

// Makes the record count zero corners again. The coordinates stay but no longer count, and the
// rubber band and the prompt are left to the caller.
void reset_corners(SURF4P_UI_data_t* data) {
    data->last = 0;
    data->started = 0;
    data->feature = NULL_TAG;
    forget_surface(data);
}

// Builds the surface from the four corners and makes a feature of it. Each failure returns with
// the feature still NULL_TAG, which is how SURF4P_UI_apply knows to roll back to its mark.
void create_feature(SURF4P_UI_data_t* data) {
    if (data->surface == nullptr) data->surface = SURF4P_UI_make_surface(data->corners);
    if (data->surface == nullptr) return;
    tag_t feature = NULL_TAG;
    if (j_create_brep_frec(data->surface, &feature) != 0 || feature == NULL_TAG) return;
    UPDATE_do_update_no_message();
    DSS_REGEN_regen_object(feature);
    data->feature = feature;
    data->preview_made = false;
}

// ---- gestures --------------------------------------------------------------------

// The pick's position in the WCS plane with snapping, in absolute coordinates.
bool picked_position(SURF4P_UI_data_t* data, double point[3]) {
    GIT_pick_s pick{};
    if (GIT_ask_gesture_data(&data->selection, &pick) != 0) return false;
    UIPOS_position_s at{pick.screen[0], pick.screen[1], pick.view};
    if (UIPOS_in_wcs_plane_with_snap(&at, point) != 0) return false;
    // The point is converted from the displayed part to the work part in place, since the two can
    // differ.
    CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, point, CONTEXT_WORK_PART, point);
    return true;
}

bool snapped_position(SURF4P_UI_data_t* data, double point[3]) {
    GIT_snap_data_s snap{};
    return GIT_ask_snap_data(&data->selection, &snap) == 0 && INFER_PT_ask_rectified_pos(&snap, point) == 0;
}

// A drag over a curve, an edge, a face or a body: the device position in
// model space.
bool dragged_position(SURF4P_UI_data_t* data, double point[3]) {
    GIT_macro_record_event(&data->selection);
    SEL_list_p list = SEL_ask_list(&data->selection);
    // Of several selected objects the last one in the list decides. The list is freed once its tag
    // has been taken.
    const tag_t object = SEL_find_tail_of_list(list);
    SEL_free_list(list);
    const int type = object != NULL_TAG ? RM_ask_entity_type(object) : -1;
    if (type != 3 && type != 5 && type != 6 && type != 9 && type != 70) return false;
    GIT_pick_s pick{};
    if (GIT_ask_gesture_data(&data->selection, &pick) != 0) return false;
    // A pick that carries no view is mapped through the active one.
    const tag_t view = pick.view != NULL_TAG ? pick.view : DISPLAY_ask_tag_of_active_vseq();
    const int vseq = DSS_VIEW_ask_active_vseq_of_tag(view);
    const double device[3] = {pick.screen[0], pick.screen[1], 0};
    double in_view[3];
    // The position is mapped in two stages, from device to view coordinates and from there to
    // absolute ones. A failure of either gives no point.
    if (DSS_MAP_map_vdc_to_view(vseq, device, in_view) != 0) return false;
    return MAP_view_to_abs(view, in_view, point) == 0;
}

// Turns gestures into points: some place a corner, the others just stretch the band. A gesture
// whose position cannot be worked out is dropped without a message.
int gesture_cb(void*, QJUI_selection_s* selection) {
    SURF4P_UI_data_t* data = static_cast<SURF4P_UI_data_t*>(GIT_ask_appl_data(selection));
    if (data == nullptr) data = g_current;
    // State -3 means the command has ended. With four corners placed, further gestures are ignored
    // until Apply or Delete Last Point frees a place.
    if (data == nullptr || data->state == -3 || SURF4P_UI_corner_count(data) == 4) return 0;
    double point[3];
    switch (SEL_ask_gesture(selection)) {
    case GIT_GESTURE_POSITION:
        trace("SURF4P:: process_data_click ");
        if (picked_position(data, point)) SURF4P_UI_place_corner(data, point);
        break;
    case 12:
        trace("SURF4P:: process_data_move ");
        if (picked_position(data, point)) SURF4P_UI_move_to(data, point);
        break;
    case GIT_GESTURE_DRAG:
        if (dragged_position(data, point)) SURF4P_UI_move_to(data, point);
        break;
    case GIT_GESTURE_CURSOR_MOTION:
        // Cursor motion arrives before the first corner too; the test on started avoids a snap
        // query that could draw nothing.
        if (data->started && snapped_position(data, point)) SURF4P_UI_move_to(data, point);
        break;
    case GIT_GESTURE_SNAP_POSITION:
        if (snapped_position(data, point)) SURF4P_UI_place_corner(data, point);
        break;
    default: break;
    }
    return 0;
}

// The snap toolbar's point dialog: each point given is a corner.
void point_constructor_cb(QJUI_selection_s*, void*, void* dialog_data) {
    trace("SURF4P:: point_constructor_cb ");
    SURF4P_UI_data_t* data = static_cast<SURF4P_UI_data_t*>(dialog_data);
    if (data == nullptr) return;
    if (data->started && data->last == 0) remove_rubber_band(data);
    // The panel's Cancel is greyed while the point dialog is up and comes back on each way out of
    // this function.
    panel_sensitivity(data, kCancel, false);
    brevel::ScopeExit cancel_again([data] { panel_sensitivity(data, kCancel, true); });
    brevel::SpecialUiMode special;
    UI_POINT_options_s options{};
    UI_POINT_init_options(&options);
    options.repeat = 1;  // one point after another until the user ends the dialog
    for (;;) {
        tag_t point = NULL_TAG;
        if (UI_POINT_construct("Point", &options, &point) != UI_POINT_MORE) break;
        if (point == NULL_TAG) continue;
        double xyz[3];
        const int read = ES_ask_coordinates_of_point(point, xyz);
        // The point object serves just to carry coordinates. It is logged for deletion before the
        // result of the read is tested, so a failed read does not leave it in the part.
        UPDATE_log_entity_to_delete(point);
        if (read != 0) continue;
        CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, xyz, CONTEXT_WORK_PART, xyz);
        SURF4P_UI_place_corner(data, xyz);
        // State -3 shows that the command was ended meanwhile, so no further point is asked for.
        // Points given after the fourth corner are ignored by SURF4P_UI_place_corner.
        if (data->state == -3) break;
    }
}

// ---- the button panel -------------------------------------------------------------

int delete_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    trace("SURF4P__GWIF --> Delete callback.");
    SURF4P_UI_delete_last_point(static_cast<SURF4P_UI_data_t*>(client));
    return 1;
}

int apply_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    trace("SURF4P__GWIF --> Apply callback.");
    SURF4P_UI_apply(static_cast<SURF4P_UI_data_t*>(client));
    return 1;
}

// Cancel of the panel ends the command. Corners placed are dropped, four
// of them too: a cancel makes no sheet.
int cancel_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    SURF4P_UI_data_t* data = static_cast<SURF4P_UI_data_t*>(client);
    reset_corners(data);
    SURF4P_UI_end_command(data);
    return 1;
}

int panel_constructed(DLG_cb_data_s* panel, void* client, QJUI_value_cb_s*) {
    static_cast<SURF4P_UI_data_t*>(client)->buttons = panel;
    return 1;
}

void create_panel(SURF4P_UI_data_t* data) {
    struct Button {
        const char* label;
        const char* bitmap;
        MT_callback_t callback;
        bool sensitive;
    };
    // Delete and Apply start greyed because no corner exists yet; SURF4P_UI_place_corner switches
    // them on.
    static constexpr Button kButtons[3] = {{"Delete Last Point", "surface_4points_del_last", delete_pressed, false},
                                           {"Apply", "ok", apply_pressed, false},
                                           {"Cancel", "cancel", cancel_pressed, true}};
    MT_item_s items[kPanelItems];
    for (int i = 0; i < 3; ++i) {
        MT_initialize_item(&items[i]);
        items[i].kind = MT_BUTTON_ITEM;
        items[i].label = kButtons[i].label;
        items[i].bitmap = kButtons[i].bitmap;
        items[i].insensitive = !kButtons[i].sensitive;
        items[i].callback_count = 1;
        items[i].callbacks[0] = {MT_REASON_ACTIVATE, kButtons[i].callback, data};
    }
    MT_initialize_item(&items[3]);
    items[3].kind = MT_OPEN_CB_ITEM;
    items[3].callback = panel_constructed;
    items[3].client_data = data;
    MT_gwif_attributes_s attributes{};
    MT_gwif_init_attributes(&attributes, kPanelField);
    DLG_cb_data_s* panel = MT_gwif_create(kPanelItems, items, &attributes, nullptr, true, data);
    // The construction callback may already have stored the panel; the returned pointer fills in
    // when it has not.
    if (data->buttons == nullptr) data->buttons = panel;
}

void delete_panel(SURF4P_UI_data_t* data) {
    DLG_cb_data_s* panel = data->buttons;
    // The pointer is cleared before the deletion, so sensitivity changes made meanwhile find no
    // panel. run_dialog also reads a null pointer here as the sign that the command has ended.
    data->buttons = nullptr;
    if (panel != nullptr) MT_gwif_delete(panel);
}

// ---- the dialog -------------------------------------------------------------------

int dialog_constructed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    SURF4P_UI_data_t* data = static_cast<SURF4P_UI_data_t*>(client);
    data->dialog = dialog;
    QJUI_selection_s* s = &data->selection;
    GIT_register_gesture_cb(s, gesture_cb);
    GIT_set_appl_data(s, data);
    GIT_set_gesture_mask(s, kGestureMask);
    // All types go off first and the wires are then enabled on their own; the reverse order would
    // switch them off again.
    SEL_disable_all_types(&s->type_filter);
    SEL_enable_all_wires(s, true);
    SEL_set_object_selection(s, 0);
    GIT_set_snap_dialog_data(s, data, point_constructor_cb);
    GIT_set_snap_toolbar(s, 1);
    // run_dialog can open the dialog several times in one command. The selection is set up on each
    // opening, the panel just once.
    if (data->buttons == nullptr) {
        create_panel(data);
        mtPromptArea(data->corner_prompts[0]);
    }
    return 1;
}

int dialog_apply(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    SURF4P_UI_data_t* data = static_cast<SURF4P_UI_data_t*>(client);
    // With closing set the dialog is already on its way out, so the command is wound up instead of
    // making a sheet.
    if (data->closing)
        SURF4P_UI_end_command(data);
    else
        SURF4P_UI_apply(data);
    return 0;
}

// The dialog until it ends; its OK reopens it while corners are missing.
void run_dialog(SURF4P_UI_data_t* data) {
    brevel::SelectionScope scope(kSelectionScope);
    // Whatever way the loop is left, nothing of the command stays on screen.
    brevel::ScopeExit leave([data] {
        remove_rubber_band(data);
        delete_panel(data);
        forget_surface(data);
    });
    const char* cue = data->corner_prompts[0];
    int result = 0;
    while (result == 0) {
        MT_item_s items[3];
        for (MT_item_s& item : items) MT_initialize_item(&item);
        mtVaAddItems(MT_SELECTION_ITEM, &items[0], &data->selection, "", 0);
        mtVaAddItems(MT_OPEN_CB_ITEM, &items[1], dialog_constructed, static_cast<void*>(data), 0);
        mtVaAddItems(MT_APPLY_CB_ITEM, &items[2], dialog_apply, static_cast<void*>(data), 0);
        MT_attributes_s attributes{};
        MT_init_attributes(&attributes, 0);
        result = mtDialogExtended(cue, kTitle, 3, items, &attributes);
        // The dialog is gone once the call returns; clearing the pointer keeps
        // SURF4P_UI_end_command from ending the event loop of a closed one.
        data->dialog = nullptr;
        if (result == MT_CANCEL_RESPONSE) {
            if (data->buttons != nullptr) {
                data->last = 0;
                data->started = 0;
                // Tells SURF4P_UI_end_command that the dialog has closed by itself, so it skips
                // ending the event loop.
                data->closing = 1;
                SURF4P_UI_end_command(data);
            }
        } else if (result == MT_OK_RESPONSE) {
            // The panel's Cancel ends the event loop with an OK response after deleting the panel.
            // The missing panel tells that case from an OK given by the user.
            if (data->buttons == nullptr) break;
            result = 0;
            const int placed = SURF4P_UI_corner_count(data);
            if (placed == 4) {
                data->closing = 0;
                SURF4P_UI_apply(data);
            } else if (placed > 0) {
                cue = data->needed_prompts[placed];
                mtPromptArea(cue);
            } else {
                cue = data->needed_prompts[0];
                mtPromptArea(cue);
                data->last = 0;
                data->closing = 1;
                SURF4P_UI_end_command(data);
                // A result other than 0 is needed to leave the loop, as it was set to 0 above.
                result = MT_CANCEL_RESPONSE;
            }
        } else {
            if (MACH__checking_level > 0) ERROR_assertion_failed(kSource, __LINE__, "FALSE");
            break;
        }
    }
    leave.end();
    scope.end();
}

}  // namespace

// ---- the steps --------------------------------------------------------------------

bool SURF4P_UI_collinear(const double a[3], const double b[3], const double c[3], double tolerance) {
    const double t = length_tolerance(tolerance);
    const double ba[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    const double bc[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
    double u[3], v[3], lu = 0, lv = 0;
    VEC3_unitize(ba, 0, u, &lu);
    VEC3_unitize(bc, 0, v, &lv);
    // A point that coincides with b has no usable direction and counts as collinear. When a and c
    // coincide, the dot product of 1 gives the same answer.
    if (lu < t || lv < t) return true;
    const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    return dot <= t - 1 || dot >= 1 - t;
}

// Makes the bilinear patch through four corners, or returns null when three of them are collinear
// or memory runs out. The caller owns the result and releases it through forget_surface.
BSURF_DATA* SURF4P_UI_make_surface(const double corners[4][3]) {
    const double t = length_tolerance(0);
    const auto& p = corners;
    if (SURF4P_UI_collinear(p[0], p[1], p[2], t) || SURF4P_UI_collinear(p[1], p[2], p[3], t) ||
        SURF4P_UI_collinear(p[0], p[1], p[3], t) || SURF4P_UI_collinear(p[0], p[2], p[3], t))
        return nullptr;
    // The evaluator's blocks: the corners in pole order, both knot vectors
    // and the homogeneous poles the constructor copies.
    double *corner_block = nullptr, *knots_u = nullptr, *knots_v = nullptr, *poles = nullptr;
    brevel::ScopeExit free_blocks([&] {
        SM_free(corner_block);
        SM_free(knots_u);
        SM_free(knots_v);
        SM_free(poles);
    });
    corner_block = static_cast<double*>(evallo(12 * sizeof(double), "sur4pts:Main:1"));
    knots_u = static_cast<double*>(evallo(4 * sizeof(double), "sur4ptsMain::2"));
    knots_v = static_cast<double*>(evallo(4 * sizeof(double), "sur4ptsMain::3"));
    poles = static_cast<double*>(evallo(16 * sizeof(double), "sur4ptsMain::4"));
    if (corner_block == nullptr || knots_u == nullptr || knots_v == nullptr || poles == nullptr) return nullptr;
    // Rows (P0, P1) and (P3, P2): the corners in placing order run around.
    constexpr int kOrder[4] = {0, 1, 3, 2};
    for (int k = 0; k < 4; ++k) {
        std::memcpy(corner_block + 3 * k, p[kOrder[k]], 3 * sizeof(double));
        std::memcpy(poles + 4 * k, p[kOrder[k]], 3 * sizeof(double));
        // Each pole takes four doubles, x, y, z and the weight. A weight of 1 on all four keeps
        // the patch non-rational. For k = 2 the coordinates of P3 land in poles 8 to 10 and the
        // weight in 11.
        poles[4 * k + 3] = 1.0;
    }
    // Two poles of order 2 need 2 + 2 = 4 knots in each direction. The doubled end knots make the
    // patch pass through the corners at parameters 0 and 1.
    constexpr double kKnots[4] = {0, 0, 1, 1};
    std::memcpy(knots_u, kKnots, sizeof kKnots);
    std::memcpy(knots_v, kKnots, sizeof kKnots);
    return ev43p0(2, 2, 2, 2, knots_u, knots_v, poles);
}

// last is the index of the newest corner and is 0 both for none and for one, so started tells the
// two apart. With last = 3 the count is 4.
int SURF4P_UI_corner_count(const SURF4P_UI_data_t* data) { return data->started ? data->last + 1 : 0; }

void SURF4P_UI_init_data(SURF4P_UI_data_t* data) {
    // Clears the embedded selection as well, so this has to run before GIT_init_context sets that
    // up.
    std::memset(static_cast<void*>(data), 0, sizeof *data);
    data->state = -2;
    data->rubber_colour = DISPLAY_ask_system_color();
    data->final_colour = 0;
    data->draw_colour = data->rubber_colour;
    for (int i = 0; i < 4; ++i) {
        data->corner_prompts[i] = kCornerPrompts[i];
        data->needed_prompts[i] = kNeededPrompts[i];
    }
}

void SURF4P_UI_place_corner(SURF4P_UI_data_t* data, const double point[3]) {
    // Once four corners are placed, last is 3 and the point is ignored, which also protects the
    // array from a fifth write.
    if (data->started && (data->last < 0 || data->last > 2)) return;
    // The colour is chosen before the corner is counted: three placed means this is the fourth,
    // and the full outline gets the final colour.
    data->draw_colour = SURF4P_UI_corner_count(data) == 3 ? data->final_colour : data->rubber_colour;
    panel_sensitivity(data, kDeleteLast, true);
    if (data->started) {
        // band_to appends the point behind the corners counted so far, so it has to run before
        // last is raised; the other way round it would include a row not yet written.
        band_to(data, point);
        ++data->last;
    } else {
        data->started = 1;
        data->last = 0;
    }
    std::memcpy(data->corners[data->last], point, 3 * sizeof(double));
    if (validate(data)) {
        const bool four = data->last == 3;
        // The next prompt is looked up just for the first three corners; with last = 3 the index
        // would run past the table.
        mtPromptArea(four ? kFourPlaced : data->corner_prompts[data->last + 1]);
        panel_sensitivity(data, kApply, four);
    } else {
        // Validation has already lowered last, so it picks the matching text: 0 after a repeated
        // second corner, 2 after a rejected fourth.
        mtPromptArea(kRespecify[data->last]);
    }
}

void SURF4P_UI_move_to(SURF4P_UI_data_t* data, const double point[3]) {
    trace("SURF4P_rubberband_pt ");
    // The band follows the cursor while one to three corners are placed; the finished outline of
    // four stays still.
    if (!data->started || data->last > 2) return;
    data->draw_colour = data->rubber_colour;
    band_to(data, point);
}

void SURF4P_UI_delete_last_point(SURF4P_UI_data_t* data) {
    panel_sensitivity(data, kApply, false);
    remove_rubber_band(data);
    // Removing the sole corner takes the command back to its start, with Delete greyed and the
    // first prompt shown.
    if (!data->started || data->last <= 0) {
        data->last = 0;
        data->started = 0;
        panel_sensitivity(data, kDeleteLast, false);
        mtPromptArea(data->corner_prompts[0]);
        return;
    }
    panel_sensitivity(data, kDeleteLast, true);
    // Before the decrement, last equals the number of corners that remain. Deleting the fourth has
    // last = 3 and draws the triangle of the first three; deleting the second passes 1, which
    // leaves no band.
    rubber_band(data, data->corners, data->last);
    --data->last;
    data->feature = NULL_TAG;
    forget_surface(data);
    mtPromptArea(data->corner_prompts[data->last + 1]);
}

// Makes one sheet under its own undo mark, so each Apply can be undone by itself. The corners are
// dropped afterwards whether or not it worked, and the command waits for a new first corner.
void SURF4P_UI_apply(SURF4P_UI_data_t* data) {
    panel_sensitivity(data, kApply, false);
    panel_sensitivity(data, kDeleteLast, false);
    if (SURF4P_UI_corner_count(data) != 4) return;
    remove_rubber_band(data);
    data->mark = UNDO_QJ_set_mark(UNDO_QJ_user_visible, kMarkName);
    if (data->mark == 0) {
        CMERR_print_error(UNDO_QJ_ERR_NO_MARK);
    } else {
        create_feature(data);
        // A failed creation is undone back to the mark, and the mark goes with it, so no empty
        // step is left in the undo list.
        if (data->feature == NULL_TAG || data->surface == nullptr) CMERR_undo_and_delete_mark(&data->mark, kMarkName);
    }
    data->mark = 0;
    reset_corners(data);
    mtPromptArea(data->corner_prompts[0]);
}

// Winds the command up from the panel's Cancel, from the dialog's apply callback or from
// run_dialog. Repeating it is possible because the band, surface and panel are each tested before
// they are removed.
void SURF4P_UI_end_command(SURF4P_UI_data_t* data) {
    reset_corners(data);
    // From here on gesture_cb drops what still arrives and the point dialog's loop stops.
    data->state = -3;
    remove_rubber_band(data);
    mtClearPromptArea();
    // When the dialog is still open, ending its event loop brings control back to run_dialog. The
    // panel is deleted right after, before that loop tests for it.
    if (!data->closing && data->dialog != nullptr) mtEndEventLoop(data->dialog, MT_OK_RESPONSE);
    delete_panel(data);
    GIT_set_snap_toolbar(&data->selection, 0);
}

void SURF4P_UI_create_dialog() {
    SURF4P_UI_data_t data;
    SURF4P_UI_init_data(&data);
    g_current = &data;
    // Declared after the record, so the global pointer is cleared before the record it points to
    // goes out of scope.
    brevel::ScopeExit forget([] { g_current = nullptr; });
    GIT_init_context(&data.selection, &data);
    brevel::HelpContext help(kHelp);
    run_dialog(&data);
    help.end();
}
