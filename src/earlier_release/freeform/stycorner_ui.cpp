// Styled Corner's entries and runner, its settings kept from one command to
// the next, the command and corner records made for create or read from the
// edited feature, and their clean-up.
#include "frame/fixed_text.h"
#include "earlier_release/freeform/stycorner_ui.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_selection_lists.h"
#include "hxeval/curve_enquiry.h"
#include "hxentity/entity_display.h"
#include "hxeval/bsurf.h"
#include "hxmodelgeom/rebuild.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmessages/messages.h"
#include "hxmath/toler.h"
#include "hxmodelgeom/stycorner_geometry.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "styled_surfaces/general_surf_ui_method.h"
#include "surfaces_from_curves/ui_message_box.h"

namespace {

constexpr const char* kMarkName = "STYLED Corner";
constexpr const char* kTitle = "Styled Corner";
constexpr double kCollectorTolerance = 0.01;

// The buffer must hold STYCORNER_UI_TEXT_SIZE characters; a longer text is cut. Six decimals are
// written, so 50 becomes "50.000000".
void format_value(char* text, double value) { std::snprintf(text, STYCORNER_UI_TEXT_SIZE, "%6.6lf", value); }

// The first command after loading starts from these.
void fill_defaults(STYCORNER_UI_settings_s& s) {
    s = STYCORNER_UI_settings_s{};
    s.top_continuity = s.bottom_continuity = s.trim_continuity[0] = s.trim_continuity[1] = 1;
    s.attachment_method = 1;
    // The tolerances are kept as text because the dialog takes expressions; fill_for_create
    // evaluates them in the work part.
    format_value(s.g0_text, TOLER_ask_distance_tol());
    format_value(s.g1_text, TOLER_ask_angular_tol());
    s.base_face_rule = 4;
}

// Every create starts the shape controls afresh.
void reset_shape_controls(STYCORNER_UI_settings_s& s) {
    // With the three toggles off, shape_mode_from_toggles answers 3, the same mode reset_shape
    // gives. The texts are percentages: 50 here stands for the 0.5 that reset_shape stores as
    // depth and skew.
    s.curve_control = 0;
    s.depth_and_skew = s.tangent_magnitude = s.template_curve = 0;
    format_value(s.depth_text, 50);
    format_value(s.skew_text, 50);
    format_value(s.tangent_magnitude_text[0], 1);
    format_value(s.tangent_magnitude_text[1], 1);
}

// No feature means create. With a feature, a redefinition record set in the host tells an edit
// with rollback from a plain edit, and later code treats the two differently, as load_settings
// does with the boundary curves.
int mode_of(FEATURE_RECORD_p_t feature) {
    if (feature == nullptr) return STYCORNER_UI_CREATE;
    return CM_ask_redef_frec() != nullptr ? STYCORNER_UI_EDIT_ROLLBACK : STYCORNER_UI_EDIT;
}

// The first toggle that is on wins, so depth and skew go before tangent magnitude and that before
// the template curve. With none on the mode is 3.
int shape_mode_from_toggles(const STYCORNER_UI_settings_s& s) {
    if (s.depth_and_skew) return 0;
    if (s.tangent_magnitude) return 1;
    if (s.template_curve) return 2;
    return 3;
}

// The whole record is emptied first, so each value not named below, the tolerance included,
// becomes zero. Callers that need the distance tolerance set it afterwards.
void reset_shape(STYCORNER_SHAPE_s& shape) {
    shape = STYCORNER_SHAPE_s{};
    shape.mode = 3;
    shape.tangent_magnitude[0] = shape.tangent_magnitude[1] = 1.0;
    shape.depth = shape.skew = 0.5;
}

// Fills a record that has just been allocated and initialised. The curve, surface, face and
// rebuild pointers are set to null without being freed, so calling this on a record that already
// owns such things would lose them.
void fill_for_create(STYCORNER_UI_data_t* data) {
    STYCORNER_data_t* c = data->corner;
    const STYCORNER_UI_settings_s& s = *data->settings;
    c->kind = STYCORNER_RECORD_KIND;
    c->step = data->current_step;
    c->mode = data->mode;
    c->feature = nullptr;
    c->rebuild = nullptr;
    std::memset(c->vertices, 0, sizeof c->vertices);
    std::memset(c->open_vertices, 0, sizeof c->open_vertices);
    for (STYCORNER_ISOCURVE_s& iso : c->iso) {
        iso.defining_curves[0] = iso.defining_curves[1] = NULL_TAG;
        iso.end_parameters[0] = iso.end_parameters[1] = 0.5;
        iso.last_dragged_end = 1;
    }
    c->n_base_faces = 0;
    c->base_faces = nullptr;
    c->sewn_base_body = NULL_TAG;
    c->topology_changed = false;
    c->base_collector = NULL_TAG;
    for (STYCORNER_SHAPE_s& shape : c->shapes) reset_shape(shape);
    c->continuities[STYCORNER_BOUNDARY_TRIM_1] = s.trim_continuity[0];
    c->continuities[STYCORNER_BOUNDARY_TRIM_2] = s.trim_continuity[1];
    c->continuities[STYCORNER_BOUNDARY_BOTTOM] = s.bottom_continuity;
    c->continuities[STYCORNER_BOUNDARY_TOP] = s.top_continuity;
    // Needs its own pass after the reset above, which sets each mode to 3.
    for (STYCORNER_SHAPE_s& shape : c->shapes) shape.mode = shape_mode_from_toggles(s);
    const tag_t part = CONTEXT_ask_work_part();
    // Both values begin as the modeling tolerances and are then asked from the settings' texts,
    // which are evaluated as expressions of the work part.
    double g0 = TOLER_ask_distance_tol(), g1 = TOLER_ask_angular_tol();
    EXP_ask_value_of_exp_str(part, s.g0_text, &g0);
    EXP_ask_value_of_exp_str(part, s.g1_text, &g1);
    c->distance_tolerance = g0;
    // Shapes and trim curves carry their own copies of the distance tolerance; a change to one has
    // to reach them all.
    for (STYCORNER_SHAPE_s& shape : c->shapes) shape.distance_tolerance = g0;
    for (STYCORNER_TRIMCURVE_s& trim : c->trim_curves) trim.distance_tolerance = g0;
    c->angle_tolerance = g1;
    // Known to fit: the tolerance items refuse a text the corner cannot keep.
    brevel::copy_cut(c->distance_tolerance_text, STYCORNER_TEXT_SIZE, s.g0_text);
    brevel::copy_cut(c->angle_tolerance_text, STYCORNER_TEXT_SIZE, s.g1_text);
    c->interior_curve_option = s.interior_curve_option;
    c->attachment_method = s.attachment_method;
    c->more_options = s.more_options;
    for (STYCORNER_TRIMCURVE_s& trim : c->trim_curves) trim.curve = nullptr;
    c->top.curve = c->bottom.curve = nullptr;
    c->iso[0].curve = c->iso[1].curve = nullptr;
    c->surface = nullptr;
}

// The curve a block belongs to, by curve control.
const STYCORNER_SHAPE_s& shape_of_control(const STYCORNER_data_t* c, int control) {
    // A control outside 0 to 3 falls back to the first shape, so the array is never read past its
    // ends.
    return c->shapes[control >= 0 && control < 4 ? control : 0];
}

// Only the texts of the shape's own mode are written; modes 2 and 3 leave them all alone. Depth
// and skew go from fractions to percentages, 0.25 becoming "25.000000", while tangent magnitudes
// are written as they are. For the bottom curve depth and skew are not shown.
void shape_texts_from(STYCORNER_UI_settings_s& s, const STYCORNER_SHAPE_s& shape, bool bottom) {
    if (shape.mode == 0 && !bottom) {
        format_value(s.depth_text, shape.depth * 100);
        format_value(s.skew_text, shape.skew * 100);
    } else if (shape.mode == 1) {
        format_value(s.tangent_magnitude_text[0], shape.tangent_magnitude[0]);
        format_value(s.tangent_magnitude_text[1], shape.tangent_magnitude[1]);
    }
}

void show_missing_blend(const STYCORNER_data_t* c) {
    static const char* const missing[] = {"The first blend face is missing", "The second blend face is missing",
                                          "The third blend face is missing"};
    // One box is enough: it names the first blend whose face is missing and the loop ends there.
    for (int k = 0; k < 3; ++k)
        if (c->input_blends[k].face == NULL_TAG) {
            const char* lines[] = {"Invalid parameters", missing[k]};
            UI_show_message_box(QJUI_MESSAGE_BOX_ERROR, kTitle, lines, 2);
            return;
        }
}

// Fills the corner record from the edited feature and then carries its values into the settings,
// the reverse of fill_for_create. A missing feature is no error and changes nothing. On a failing
// read the code goes back to the caller, which cleans up.
int read_feature(STYCORNER_UI_data_t* data) {
    if (data->feature == nullptr) return 0;
    STYCORNER_data_t* c = data->corner;
    data->current_step = STYCORNER_STEP_PREVIEW;
    data->mode = mode_of(data->feature);
    for (STYCORNER_VERTEX_s& vertex : c->vertices) vertex.skip = false;
    if (const int code = STYCORNER_populate_parm(data->feature, c); code != 0) {
        const bool all_present = c->input_blends[0].face != NULL_TAG && c->input_blends[1].face != NULL_TAG &&
                                 c->input_blends[2].face != NULL_TAG;
        // The mode the feature was read for: the record's own comes back
        // with the feature's stored values.
        if (data->mode == STYCORNER_UI_EDIT && !all_present) show_missing_blend(c);
        return code;
    }
    // Must stand before the body is blanked, because STYCORNER_blank_feature_body looks at the
    // record's mode and does nothing for a create.
    c->mode = data->mode;
    c->curve_control = 0;
    STYCORNER_blank_feature_body(c, 1);
    // These are the settings shared by all commands, so what an edited corner brings in is also
    // where the next create starts, apart from the shape controls, which reset_shape_controls sets
    // afresh.
    STYCORNER_UI_settings_s& s = *data->settings;
    s.trim_curve_option[0] = c->trim_curves[0].option;
    s.trim_curve_option[1] = c->trim_curves[1].option;
    s.interior_curve_option = c->interior_curve_option;
    s.curve_control = c->curve_control;
    shape_texts_from(s, shape_of_control(c, s.curve_control), s.curve_control == STYCORNER_SHAPE_BOTTOM);
    s.more_options = c->more_options;
    s.show_symbols = s.all = 0;
    s.trim_continuity[0] = c->continuities[STYCORNER_BOUNDARY_TRIM_1];
    s.trim_continuity[1] = c->continuities[STYCORNER_BOUNDARY_TRIM_2];
    s.bottom_continuity = c->continuities[STYCORNER_BOUNDARY_BOTTOM];
    s.top_continuity = c->continuities[STYCORNER_BOUNDARY_TOP];
    s.attachment_method = c->attachment_method;
    format_value(s.g0_text, c->distance_tolerance);
    format_value(s.g1_text, c->angle_tolerance);
    // The record's texts are written anew from its numbers, so text and value agree to six
    // decimals.
    brevel::copy_cut(c->distance_tolerance_text, STYCORNER_TEXT_SIZE, s.g0_text);
    brevel::copy_cut(c->angle_tolerance_text, STYCORNER_TEXT_SIZE, s.g1_text);
    const STYCORNER_SHAPE_s& top = c->shapes[STYCORNER_SHAPE_TOP];
    format_value(s.depth_text, top.depth * 100);
    format_value(s.skew_text, top.skew * 100);
    format_value(s.tangent_magnitude_text[0], top.tangent_magnitude[0]);
    format_value(s.tangent_magnitude_text[1], top.tangent_magnitude[1]);
    // The query gets a copy, so if it fails the count already in the record stays.
    int sides = c->n_sides;
    if (STYCORNER_get_geom_state_from_frec(data->feature, &sides) == 0) c->n_sides = sides;
    data->preview_active = true;
    data->twist_detected = data->applied = false;
    data->all_continuities = 0;
    data->kind = STYCORNER_UI_RECORD_KIND;
    return 0;
}

// Each pointer is cleared after its curve is freed, since the record lives on and this runs on it
// again, in load_settings, in a reset and at the clean-up.
void drop_boundary_curves(STYCORNER_data_t* c) {
    for (STYCORNER_TRIMCURVE_s& trim : c->trim_curves) {
        QF_CURVE_free(trim.curve);
        trim.curve = nullptr;
    }
    QF_CURVE_free(c->bottom.curve);
    QF_CURVE_free(c->top.curve);
    c->bottom.curve = c->top.curve = nullptr;
}

// Brings the corner record in line with the settings once it was filled by fill_for_create or
// read_feature. It has to run after them, as it copies the shapes they set into the boundary and
// iso curves.
void load_settings(STYCORNER_UI_data_t* data) {
    STYCORNER_data_t* c = data->corner;
    const STYCORNER_UI_settings_s& s = *data->settings;
    c->trim_curves[0].option = s.trim_curve_option[0];
    c->trim_curves[1].option = s.trim_curve_option[1];
    // Only a plain edit whose attachment method is not 0 keeps the boundary curves that were read;
    // the other cases start without them.
    if (data->mode != STYCORNER_UI_EDIT || s.attachment_method == 0) drop_boundary_curves(c);
    if (data->mode == STYCORNER_UI_CREATE) {
        // Either trim option being 2 makes the corner four-sided: options 0 and 2 give 4, options
        // 0 and 1 give 3. An edit keeps the count read from the feature.
        c->n_sides = s.trim_curve_option[0] == 2 || s.trim_curve_option[1] == 2 ? 4 : 3;
        for (STYCORNER_ISOCURVE_s& iso : c->iso) iso.end_parameters[0] = iso.end_parameters[1] = 0.5;
    }
    c->top.shape = c->shapes[STYCORNER_SHAPE_TOP];
    c->bottom.shape = c->shapes[STYCORNER_SHAPE_BOTTOM];
    for (int k = 0; k < 2; ++k) {
        STYCORNER_ISOCURVE_s& iso = c->iso[k];
        QF_CURVE_free(iso.curve);
        iso.curve = nullptr;
        // The two iso curves take their modes from consecutive shapes, beginning at
        // STYCORNER_SHAPE_ISO_U; the order of those shapes must match that of the `iso` array.
        iso.shape_flag = c->shapes[STYCORNER_SHAPE_ISO_U + k].mode;
        iso.last_dragged_end = 1;
        iso.rebuild_flags[0] = iso.rebuild_flags[1] = data->mode == STYCORNER_UI_CREATE;
    }
}

void init_collector_settings(STYCORNER_UI_data_t* data) {
    UI_SC_init_sc_data(&data->base_face_collector);
    // The second tolerance is the root of the modeling distance tolerance.
    UI_SC_data_s& sc = data->base_face_collector;
    sc.distance_tolerance = kCollectorTolerance;
    // A distance tolerance of 0.0001, for example, gives a chaining tolerance of 0.01.
    sc.chaining_tolerance = std::sqrt(TOLER_ask_distance_tol());
    sc.angle_tolerance = TOLER_ask_angular_tol();
}

// `visibility` as the commands name it: 0 a mark in the undo list, 1 a hidden one.
int set_mark(int visibility) {
    int status = 0;
    const int mark = UNDO_QJ_set_mark(visibility == 0 ? UNDO_QJ_visible : UNDO_QJ_invisible, kMarkName, &status);
    // Both must hold: a zero status with no mark is still a failure. Only a visible mark's failure
    // is reported, with the internal error code when the status itself is 0. The answer 0 makes
    // undo_mark do nothing later.
    if (status == 0 && mark != 0) return mark;
    if (visibility == 0) CMERR_print_error(status != 0 ? status : ERROR_INTERNAL_CODE);
    return 0;
}

// The stored mark is cleared first, so a second call finds nothing to undo. The guard deletes the
// mark after the undo, even if the undo throws.
void undo_mark(STYCORNER_UI_data_t* data) {
    const int mark = data->undo_mark;
    data->undo_mark = 0;
    if (mark == 0) return;
    brevel::ScopeExit drop([mark] { UNDO_QJ_delete_mark(mark, nullptr); });
    UNDO_QJ_undo_to_mark(mark, nullptr);
}

}  // namespace

// The settings live as long as the program does, and the same record goes to each command. They
// are filled at the first call and not at loading, because the defaults ask the host for its
// tolerances.
STYCORNER_UI_settings_s* STYCORNER_UI_settings() {
    static STYCORNER_UI_settings_s settings{};
    static bool filled = false;
    if (!filled) {
        fill_defaults(settings);
        filled = true;
    }
    return &settings;
}

int STYCORNER_UI_list_id(const STYCORNER_UI_data_t* data) {
    return data->mode == STYCORNER_UI_CREATE ? STYCORNER_UI_CREATE_DIALOG : STYCORNER_UI_EDIT_DIALOG;
}

// True only when the three blend faces and at least one base face are there; a record already
// cleaned up, with no corner, answers false.
bool STYCORNER_UI_inputs_known(const STYCORNER_UI_data_t* data) {
    const STYCORNER_data_t* c = data->corner;
    return c != nullptr && c->input_blends[0].face != NULL_TAG && c->input_blends[1].face != NULL_TAG &&
           c->input_blends[2].face != NULL_TAG && c->n_base_faces > 0;
}

// Expects mode, feature and settings to be set already. On an error the corner stays in `data`,
// half filled, and the caller has to run STYCORNER_UI_clean_client_data.
int STYCORNER_UI_init_client_data(STYCORNER_UI_data_t* data) {
    data->kind = STYCORNER_UI_RECORD_KIND;
    data->current_step = 0;
    auto* corner = static_cast<STYCORNER_data_t*>(SM_alloc(sizeof(STYCORNER_data_t)));
    if (corner == nullptr) return STYCORNER_ERR_NO_MEMORY;
    // Zeroed before anything else, so that a clean-up after a failing initialisation finds null
    // pointers and not stray ones.
    std::memset(corner, 0, sizeof *corner);
    data->corner = corner;  // from here on the clean-up frees it
    if (const int code = STYCORNER_init_api_data(corner, 0); code != 0) return code;
    for (logical& flag : corner->changed) flag = true;
    data->preview_surface = nullptr;
    data->preview_descriptor = nullptr;
    data->preview_face = data->preview_body = data->preview_animation = NULL_TAG;
    for (tag_t& curve : data->construction_curves) curve = NULL_TAG;
    for (tag_t& body : data->trimmed_blends) body = NULL_TAG;
    std::memset(data->blend_edges, 0, sizeof data->blend_edges);
    data->edge_pair_count = 0;
    for (STYCORNER_UI_handle_slot_s& slot : data->handle_slots) slot = STYCORNER_UI_handle_slot_s{};
    std::memset(data->view_orientation, 0, sizeof data->view_orientation);
    data->value_field = nullptr;
    data->vertices_stale = true;
    data->handle_step_selected = false;
    data->display_deferred = true;
    for (bool& flag : data->trim_flags) flag = true;
    data->preview_hidden = data->trim_switched_on = data->handle_picked = data->topology_changed = false;
    // The mode goes in before the record is filled; read_feature sets it a second time after the
    // stored values have come in.
    corner->mode = data->mode;
    if (data->mode == STYCORNER_UI_CREATE) {
        data->preview_active = data->applied = data->twist_detected = false;
        data->all_continuities = data->settings->all;
        fill_for_create(data);
    } else if (const int code = read_feature(data); code != 0) {
        return code;
    }
    load_settings(data);
    init_collector_settings(data);
    data->value_field_text[0] = data->value_field_label[0] = '\0';
    return 0;
}

// Puts the settings and, if there is one, the corner record back to their starting values
// together. The input blends and base faces are not touched, so the picks survive.
void STYCORNER_UI_reset_dialog_data(STYCORNER_UI_data_t* data) {
    STYCORNER_UI_settings_s& s = *data->settings;
    s.trim_curve_option[0] = s.trim_curve_option[1] = 0;
    s.interior_curve_option = 0;
    s.more_options = s.show_symbols = s.all = 0;
    s.top_continuity = s.bottom_continuity = s.trim_continuity[0] = s.trim_continuity[1] = 1;
    s.curve_control = 0;
    STYCORNER_data_t* c = data->corner;
    if (c == nullptr) return;
    c->trim_curves[0].option = c->trim_curves[1].option = 0;
    drop_boundary_curves(c);
    for (STYCORNER_ISOCURVE_s& iso : c->iso) {
        QF_CURVE_free(iso.curve);
        iso.curve = nullptr;
    }
    c->interior_curve_option = 0;
    c->more_options = 0;
    for (int& continuity : c->continuities) continuity = 1;
    c->curve_control = 0;
    for (STYCORNER_SHAPE_s& shape : c->shapes) {
        reset_shape(shape);
        shape.set_flags[0] = shape.set_flags[1] = 1;
        // reset_shape has just emptied the shape, its tolerance included, so the tolerance is
        // given again here, from the modeling tolerance and not from the dialog's text.
        shape.distance_tolerance = TOLER_ask_distance_tol();
    }
    // Goes the other way round: the record's attachment method is kept and the setting follows it.
    s.attachment_method = c->attachment_method;
    c->topology_changed = true;
}

void STYCORNER_blank_feature_body(STYCORNER_data_t* corner, int blank) {
    // A corner being created has no feature body to hide. For an edit the record needs both its
    // feature and a mode other than create, which release_corner relies on.
    if (corner == nullptr || corner->feature == nullptr || corner->mode == STYCORNER_UI_CREATE) return;
    const tag_t body = FREC_ask_body_eid_p(corner->feature);
    if (body != NULL_TAG) ES_write_blank_status(body, blank != 0 ? 1 : 0);
}

namespace {

// What the corner record holds goes: its curves (the command's), then the
// rest (the host's); an edited feature's body shows again.
void release_corner(STYCORNER_UI_data_t* data, STYCORNER_data_t* c) {
    drop_boundary_curves(c);
    for (STYCORNER_ISOCURVE_s& iso : c->iso) {
        QF_CURVE_free(iso.curve);
        iso.curve = nullptr;
    }
    // Feature and mode are copied out now, because releasing the record may clear them and they
    // are needed to show the body again.
    FEATURE_RECORD_p_t feature = c->feature;
    const int mode = c->mode;
    // When the host refuses to release what the record holds, it goes here.
    const auto release_here = [c] {
        // Each pointer is exchanged for null as it is freed, so none of them stays behind in the
        // record pointing at freed storage.
        SM_free(std::exchange(c->base_faces, nullptr));
        ev4350(std::exchange(c->surface, nullptr));
        if (c->rebuild != nullptr) REBUILD_init_api_data(REBUILD_FREE, &c->rebuild);
    };
    int released = 0;
    // If the host throws, what is left is released here and the error goes on; if it answers a
    // code, the same release follows below.
    try {
        released = STYCORNER_init_api_data(c, 1);
    } catch (...) {
        brevel::end_all(release_here);
        throw;
    }
    if (released != 0) release_here();
    if (mode != STYCORNER_UI_CREATE && feature != nullptr) {
        // Put back only for STYCORNER_blank_feature_body, which finds the body through the record.
        c->feature = feature;
        c->mode = mode;
        data->feature = nullptr;
        STYCORNER_blank_feature_body(c, 0);
    }
}

}  // namespace

// The corner is taken out of `data` first, so a second call, or a test of `data->corner`, finds it
// gone. The blends are shown before release_corner runs, as that needs the record's contents, and
// the guard frees the record itself at the very end.
void STYCORNER_UI_clean_client_data(STYCORNER_UI_data_t* data) {
    STYCORNER_data_t* c = std::exchange(data->corner, nullptr);
    brevel::ScopeExit free_record([c] { SM_free(c); });
    // The blends the preview hid show again (the record is out of the
    // command's hands by now).
    brevel::end_all([] { mtStatusArea(""); }, [data] { STYCORNER_UI_delete_animation(data); },
                    [c] {
                        if (c != nullptr) STYCORNER_show_all_input_blends(c);
                    },
                    [data, c] {
                        if (c != nullptr) release_corner(data, c);
                    });
}

// Runs one command from mark to clean-up, for a create when `feature` is null and otherwise for an
// edit. The record lives on this stack frame, so nothing may keep a pointer to it after the
// return.
int STYCORNER_UI_run_command(FEATURE_RECORD_p_t feature) {
    STYCORNER_UI_data_t data{};
    int result = 0;
    data.mode = mode_of(feature);
    data.feature = feature;
    data.selection = nullptr;
    DYNVEC_init_schema();
    // A create leaves a mark in the undo list, an edit a hidden one. It is set before any data is
    // made, so that undo_mark can take back the whole command.
    data.undo_mark = set_mark(data.mode == STYCORNER_UI_CREATE ? 0 : 1);
    data.settings = STYCORNER_UI_settings();
    if (data.mode == STYCORNER_UI_CREATE) reset_shape_controls(*data.settings);
    data.dialog = nullptr;
    try {
        if (const int code = STYCORNER_UI_init_client_data(&data); code != 0) {
            // Nothing of the command stays: what the record holds goes, and
            // its mark is taken back.
            brevel::end_all([&data] { STYCORNER_UI_clean_client_data(&data); }, [&data] { undo_mark(&data); });
            return code;
        }
        brevel::HelpContext help("DSN_styled_corner");
        STYCORNER__create_dialog(&data, &result);
        help.end();
        // The dialog may have cleaned up by itself; a corner that is still there shows that it did
        // not.
        if (data.corner != nullptr) STYCORNER_UI_clean_client_data(&data);
    } catch (Norvik::Error::Exception& error) {
        // A host error ends here: it is reported, the selection lists and the data go, the mark is
        // undone and the caller gets a cancel. Reporting and clean-up have a try block each, so a
        // failure in the first does not keep the second from running.
        error.addLocation("stycorner_ui", __LINE__);
        try {
            CMERR_print_error(error.askCode());
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        try {
            brevel::end_all([&data] { MT_steps_delete_selection_lists(STYCORNER_UI_list_id(&data)); },
                            [&data] { STYCORNER_UI_clean_client_data(&data); }, [&data] { undo_mark(&data); });
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        result = MT_CANCEL_RESPONSE;
    } catch (...) {
        // Not the host's: it goes on up, with nothing of the command left.
        try {
            // The inner try keeps an error of the clean-up from taking the place of the one being
            // handled, which is thrown on afterwards.
            brevel::end_all([&data] { STYCORNER_UI_clean_client_data(&data); }, [&data] { undo_mark(&data); });
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        throw;
    }
    return result;
}

void STYCORNER_UI_create() { STYCORNER_UI_run_command(nullptr); }

int STYCORNER_UI_do_edit(FEATURE_RECORD_p_t feature, int* status) {
    // Only a styled corner opens the dialog; anything else sets no mark.
    if (status == nullptr) return STYCORNER_ERR_BAD_ARGUMENT;
    // A null feature gives null parameters, so both cases end in the same answer as a feature of
    // another class.
    Norvik::FEATURE_PARMS* parms = feature != nullptr ? FREC_ask_parms_of_frec(feature) : nullptr;
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::STYCORNER_feature_parmsClassId)) {
        *status = STYCORNER_ERR_NOT_A_CORNER;
        return STYCORNER_ERR_NOT_A_CORNER;
    }
    *status = STYCORNER_UI_run_command(feature);
    // The return value only says that the command was run; how it ended, cancel or an error code
    // included, is in `status`.
    return 0;
}
