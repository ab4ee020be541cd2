// Silhouette Flange law handles: two law clients along the pipe's spine,
// one with the flange's length and angle laws, one with the pipe's radius
// law, of which the law mode makes one active; the frames they ask for,
// the changes they report, the popup entry that switches the mode, the key
// that deletes the selected station, and the laws made from them.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "earlier_release/surfaces/sflange_ui.h"
#include "frame/scope_guards.h"
#include "hxdialog/dyn_pop.h"
#include "hxdialog/git.h"
#include "hxeval/curve_enquiry.h"
#include "hxmath/math_records.h"
#include "hxmodelgeom/law.h"

namespace {

// The pointer is the one given to GLS_init in SFLANGE_ui_prepare_clients, which hands it back to
// the callbacks below.
SFLANGE_ui_data_t* record_of(void* user) { return static_cast<SFLANGE_ui_data_t*>(user); }

// Handles take their values as text, so numbers are written with six decimals: 25.4 becomes
// "25.400000". Taking the array by reference fixes its size, and longer output is cut.
void fixed6(double value, char (&text)[GLS_TEXT_SIZE]) { std::snprintf(text, sizeof text, "%6.6lf", value); }

// The spine's parameter of its point nearest to `point`, in [0, 1] of its
// range; false without a spine. The spine is a polyline of the host's
// evaluator: its points are walked segment by segment.
bool nearest_parameter(const QF_CURVE_struct_s* spine, const double point[3], double* parameter) {
    // The length is summed in a first pass because the result is a fraction of the whole. In a
    // spine with segments of length 3 and 1, a point nearest to the middle of the second gives (3
    // + 0.5) / 4 = 0.875.
    if (spine == nullptr || spine->n_points < 2) return false;
    double total = 0, best = -1, best_at = 0;
    double lengths_before = 0;
    for (int i = 1; i < spine->n_points; ++i) {
        const double* a = spine->points[i - 1];
        const double* b = spine->points[i];
        total += std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
    }
    // Written as a negation so that a total that is not a number is refused along with zero. Both
    // would spoil the division below.
    if (!(total > 0)) return false;
    for (int i = 1; i < spine->n_points; ++i) {
        const double* a = spine->points[i - 1];
        const double* b = spine->points[i];
        const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        const double length = std::sqrt(dd);
        // Projects the point on the segment's line as a fraction of the segment. A segment of zero
        // length uses its start point, which avoids a division by zero; the clamp then keeps the
        // foot between the two ends.
        double s = dd > 0 ? ((point[0] - a[0]) * d[0] + (point[1] - a[1]) * d[1] + (point[2] - a[2]) * d[2]) / dd : 0;
        s = std::clamp(s, 0.0, 1.0);
        const double f[3] = {a[0] + s * d[0] - point[0], a[1] + s * d[1] - point[1], a[2] + s * d[2] - point[2]};
        const double distance = f[0] * f[0] + f[1] * f[1] + f[2] * f[2];
        // Squared distances are enough for a comparison. A negative `best` means that no segment
        // has been looked at yet, and on a tie the earlier segment wins.
        if (best < 0 || distance < best) best = distance, best_at = (lengths_before + s * length) / total;
        lengths_before += length;
    }
    *parameter = best_at;
    return true;
}

// A station at the spine parameter with the host's default handle length
// and angle 0; false (station left invalid) when the frame cannot be had.
bool place(SFLANGE_ui_data_t* data, double parameter, GLS_csys_data_t* station) {
    // Needs the API data, which supplies the frame along the spine. On failure the station is not
    // touched, so the callers' changed = false stands.
    if (data->api_data == nullptr) return false;
    double origin[3], axes[9];
    if (SFLANGE_eval_local_csys(data->api_data, parameter, origin, axes) != 0) return false;
    char length[GLS_TEXT_SIZE], angle[GLS_TEXT_SIZE];
    fixed6(acom.unit_length, length);
    fixed6(0.0, angle);
    const char* texts[2] = {length, angle};
    // The nine axis values are three vectors in a row and are regrouped as one row per axis, as
    // the station loader takes them.
    const double frame[3][3] = {{axes[0], axes[1], axes[2]}, {axes[3], axes[4], axes[5]}, {axes[6], axes[7], axes[8]}};
    GLS_load_csys_data(parameter, origin, &texts[0], &texts[1], frame, station);
    // This flag tells the caller of the callback that the station was filled. It is set after
    // loading, so a station is not reported before it is complete.
    station->changed = true;
    return true;
}

void translate_by_point_cb(const double point[3], void* user, GLS_csys_data_t* station) {
    SFLANGE_ui_data_t* data = record_of(user);
    // The flag is read before anything is written to the station, since place() loads the whole
    // record again.
    const bool snap = station->drag_flag;
    station->changed = false;
    double parameter = 0;
    if (!nearest_parameter(data->spine, point, &parameter)) return;
    // Rounds the position to steps of one hundredth of the spine: 0.437 becomes 0.44.
    if (snap) parameter = std::round(parameter / 0.01) * 0.01;
    place(data, parameter, station);
}

void translate_by_parameter_cb(double parameter, void* user, GLS_csys_data_t* station) {
    station->changed = false;
    if (record_of(user)->spine == nullptr) return;
    place(record_of(user), parameter, station);
}

// The event and its kind are ignored, so each report from the length and angle handles leads to a
// full update.
void laws_changed_cb(void* user, int, int) { SFLANGE_ui_update_all(record_of(user)); }

void radius_changed_cb(void* user, int event, int update_type) {
    SFLANGE_ui_data_t* data = record_of(user);
    // Event 17 is passed over entirely: neither the preview nor the radius field is touched.
    if (event == 17) return;
    // A recompute is asked for except when event -1 comes with update type 3. The flag is cleared
    // after the update, so it holds for this one change and not for later ones.
    if (!(event == -1 && update_type == 3)) data->recompute = 1;
    SFLANGE_ui_update_all(data);
    data->recompute = 0;
    char radius[GLS_TEXT_SIZE] = {}, unused[GLS_TEXT_SIZE] = {}, unused2[GLS_TEXT_SIZE] = {};
    // The start value is copied to the Radius field so that it follows the handle. The call fills
    // three texts, of which the radius client needs only the first.
    GLS_ask_start_value(&data->radius_client, radius, unused, unused2);
    SFLANGE_ui_set_item_text(data, SFLANGE_ITEM_RADIUS, radius);
}

void switch_mode_cb(int, tag_t, void* user) { SFLANGE_ui_change_law_mode(record_of(user)); }

void law_popup_cb(void* user, DYNVEC_disp_obj_type_t part, void* popup_list) {
    SFLANGE_ui_data_t* data = record_of(user);
    // The entry is offered on parts 0, 1, 2 and 5 of the handles only; on other parts the menu
    // stays as it was.
    if (part != 0 && part != 1 && part != 2 && part != 5) return;
    DYN_POP_item_s item;
    DYN_POP_init_item(&item);
    item.kind = DYN_POP_ACTION_ITEM;
    // The label names the mode the entry leads to, not the current one.
    item.label = data->radius_mode ? "Switch to Length and Angle Laws" : "Switch to Radius Law";
    item.callback = switch_mode_cb;
    item.client_data = data;
    GIT_popup_add_item(static_cast<GIT_popup_menu_s*>(popup_list), &item);
}

// The client's callbacks, as the constants table of the two clients says.
void register_callbacks(GLS_client_s* client, GLS_animation_cb_t animation) {
    // Both clients share these callbacks and differ in the animation callback, which is why it is
    // a parameter. Activation registers it anew each time, because it is set to null when a client
    // is put away.
    GLS_register_translate_by_point_cb(client, translate_by_point_cb);
    GLS_register_translate_by_parameter_cb(client, translate_by_parameter_cb);
    GLS_register_animation_cb(client, animation);
    GLS_register_popup_addon_cb(client, law_popup_cb);
}

bool drafted(const SFLANGE_ui_data_t* data) {
    const int m = data->settings->direction_method;
    return m == SFLANGE_NORMAL_DRAFT || m == SFLANGE_VECTOR_DRAFT;
}

void set_length_angle_ranges(SFLANGE_ui_data_t* data) {
    const bool use[2] = {false, true};
    const double lengths[2] = {0, 1e10};
    // A drafted direction limits the angle to 90 degrees either way, the other methods to 180. The
    // length limits are passed too, but their flag is false.
    const double angles[2] = {drafted(data) ? -90.0 : -180.0, drafted(data) ? 90.0 : 180.0};
    GLS_set_range_info(&data->length_angle_client, use, lengths, angles);
}

// A client activated for a moment to make its stations, then put back.
void prepare_other(SFLANGE_ui_data_t* data, bool radius) {
    // radius_mode is changed for the time of the call because SFLANGE_ui_create_end_systems looks
    // at it, not at its client argument, to choose between radius and default length. The caller's
    // mode is put back at the end.
    const std::uint8_t mode = data->radius_mode;
    data->radius_mode = radius ? 1 : 0;
    GLS_client_s* client = radius ? &data->radius_client : &data->length_angle_client;
    if (radius) {
        SFLANGE_ui_activate_radius(data);
        data->radius_client_used = 1;
    } else {
        SFLANGE_ui_activate_length_angle(data);
    }
    // The callback is removed before the client is deactivated, so that putting it away does not
    // start an update of the preview.
    GLS_register_animation_cb(client, nullptr);
    GLS_deactivate(client);
    data->radius_mode = mode;
}

}  // namespace

// The order matters: the reset comes first, then labels, messages and law types are set, and only
// then are the clients initialised with them. A later reset would lose the texts.
void SFLANGE_ui_prepare_clients(SFLANGE_ui_data_t* data) {
    GLS_reset(&data->length_angle_client);
    GLS_reset(&data->radius_client);
    GLS_client_s& r = data->radius_client;
    std::snprintf(r.labels[0], GLS_TEXT_SIZE, "%s", "Radius");
    std::snprintf(r.status_messages[GLS_POSITION_START][1], GLS_TEXT_SIZE, "%s", "Change the radius at start");
    std::snprintf(r.status_messages[GLS_POSITION_MIDDLE][1], GLS_TEXT_SIZE, "%s", "Change the radius");
    std::snprintf(r.status_messages[GLS_POSITION_END][1], GLS_TEXT_SIZE, "%s", "Change the radius at end");
    r.law_type = GLS_LENGTH_LAW;
    data->length_angle_client.law_type = GLS_LENGTH_AND_ANGLE_LAW;
    GLS_init(data, &data->length_angle_client);
    GLS_init(data, &data->radius_client);
}

// Makes a station at each end of the spine, the start first. Returns 0, or 31 with the message
// raised as soon as a frame cannot be evaluated; a start station made before that remains.
int SFLANGE_ui_create_end_systems(SFLANGE_ui_data_t* data, bool radius_client) {
    GLS_client_s* client = radius_client ? &data->radius_client : &data->length_angle_client;
    // The range 0 to 1 holds when there is no spine; otherwise it is replaced by the curve's own
    // parameter range.
    double range[2] = {0, 1};
    if (data->spine) evcrvp(data->spine, range);
    for (double t : {range[0], range[1]}) {
        double origin[3], axes[9];
        if (data->api_data == nullptr || SFLANGE_eval_local_csys(data->api_data, t, origin, axes) != 0) {
            SFLANGE_ui_raise_message(data, 31, 0);
            return 31;
        }
        char first[GLS_TEXT_SIZE], second[GLS_TEXT_SIZE];
        fixed6(data->radius_mode ? data->radius : acom.unit_length, first);
        fixed6(0.0, second);
        const char* texts[2] = {first, second};
        const double frame[3][3] = {{axes[0], axes[1], axes[2]}, {axes[3], axes[4], axes[5]}, {axes[6], axes[7], axes[8]}};
        // The new station is passed through the client's default station, so it must be loaded
        // before GLS_create is called.
        GLS_load_csys_data(t, origin, &texts[0], &texts[1], frame, &client->default_station);
        GLS_create(client, true);
    }
    return 0;
}

// Brings up the length and angle handles. The first call makes the stations, from stored laws if
// there are any and otherwise at the two ends; later calls reuse them and either refresh their
// positions or update the preview.
void SFLANGE_ui_activate_length_angle(SFLANGE_ui_data_t* data) {
    if (data->spine == nullptr) return;
    GLS_client_s* client = &data->length_angle_client;
    SFLANGE_ui_ensure_previews(data);
    GLS_activate(client, data->spine);
    register_callbacks(client, laws_changed_cb);
    GLS_set_length_bar_offset(client, data->radius);
    GLS_set_angle_handle_position(client, 270);
    GLS_allow_angle_snapping_during_drag(client, false);
    GLS_allow_length_def_by_arc(client, false);
    if (!data->length_angle_ready) {
        if (data->length_law || data->angle_law) {
            // The third entry stays null; the radius client passes an array of the same shape with
            // its law first.
            Norvik::MODL_law* laws[3] = {data->length_law, data->angle_law, nullptr};
            GLS_load_manager(laws, client);
        } else {
            SFLANGE_ui_create_end_systems(data, false);
        }
        data->length_angle_ready = 1;
    } else if (data->length_angle_refresh) {
        // The refresh moves stations the user did not touch, so the change callback is locked
        // meanwhile and each move does not set off an update of its own. Bar offsets are then set
        // again for the current radius.
        GLS_lock_animation_cb(client, true);
        GLS_update_all(client, GLS_UPDATE_BY_PARAMETER);
        GLS_lock_animation_cb(client, false);
        GLS_update_all_length_bar_offsets(client, data->radius);
        data->length_angle_refresh = 0;
    } else {
        SFLANGE_ui_update_all(data);
    }
    GLS_enforce_constant_transitions(client, drafted(data), 1);
    set_length_angle_ranges(data);
    // With only the pipe as output there is no flange to shape, so the handles are hidden and
    // released. The stations were made above nevertheless, because the laws are created from them.
    if (data->settings->output == SFLANGE_PIPE_ONLY) {
        GLS_blank_all(client, true);
        GLS_deactivate(client);
    } else {
        GLS_blank_all(client, false);
    }
}

// The counterpart for the radius handles, with the same three cases. The radius may be defined by
// an arc here, which the length and angle client turns off.
void SFLANGE_ui_activate_radius(SFLANGE_ui_data_t* data) {
    if (data->spine == nullptr) return;
    GLS_client_s* client = &data->radius_client;
    SFLANGE_ui_ensure_previews(data);
    GLS_activate(client, data->spine);
    register_callbacks(client, radius_changed_cb);
    GLS_allow_length_def_by_arc(client, true);
    if (data->radius_ready) {
        if (data->radius_refresh) {
            GLS_lock_animation_cb(client, true);
            GLS_update_all(client, GLS_UPDATE_BY_PARAMETER);
            GLS_lock_animation_cb(client, false);
            data->radius_refresh = 0;
        } else {
            SFLANGE_ui_update_all(data);
        }
    } else {
        // A stored radius law, such as one from an earlier build, takes precedence over new end
        // stations, which would start from a constant radius.
        if (data->radius_law) {
            Norvik::MODL_law* laws[3] = {data->radius_law, nullptr, nullptr};
            GLS_load_manager(laws, client);
        } else {
            SFLANGE_ui_create_end_systems(data, true);
        }
        data->radius_ready = 1;
    }
    GLS_blank_all(client, false);
}

// Besides showing the active client, this makes sure the other one has stations too, since
// SFLANGE_ui_make_laws creates laws from both. The other is prepared first, so the wanted client
// is the last one activated.
void SFLANGE_manage_gls_activation(void* user) {
    SFLANGE_ui_data_t* data = record_of(user);
    if (!data->radius_mode) {
        if (!data->radius_ready) prepare_other(data, true);
        SFLANGE_ui_activate_length_angle(data);
    } else {
        if (!data->length_angle_ready) prepare_other(data, false);
        SFLANGE_ui_activate_radius(data);
    }
}

void SFLANGE_manage_gls_deactivation(void* user) {
    SFLANGE_ui_data_t* data = record_of(user);
    // The previews go even when a client fails to let go of its handles.
    brevel::end_all(
        [data] {
            // A client without an interaction is not active and is passed over, so the routine can
            // be called whichever of the two is in use.
            if (data->length_angle_client.interaction) GLS_deactivate(&data->length_angle_client);
        },
        [data] {
            if (data->radius_client.interaction) GLS_deactivate(&data->radius_client);
        },
        [data] { SFLANGE_ui_delete_previews(data); });
}

// The active client is silenced and released before the mode flips, and the flip comes before the
// other is activated, because activation reads radius_mode. The radio box is set last; should that
// be reported to law_mode_cb, the modes already agree and nothing toggles back.
void SFLANGE_ui_change_law_mode(SFLANGE_ui_data_t* data) {
    if (data->radius_mode) {
        GLS_register_animation_cb(&data->radius_client, nullptr);
        GLS_deactivate(&data->radius_client);
        data->radius_mode = 0;
        SFLANGE_ui_activate_length_angle(data);
        data->settings->law_mode = 0;
    } else {
        GLS_register_animation_cb(&data->length_angle_client, nullptr);
        GLS_deactivate(&data->length_angle_client);
        data->radius_mode = 1;
        data->radius_client_used = 1;
        SFLANGE_ui_activate_radius(data);
        data->settings->law_mode = 1;
    }
    SFLANGE_ui_set_item_int(data, SFLANGE_ITEM_LAW_MODE, data->settings->law_mode);
}

void SFLANGE_ui_set_radius_start_value(SFLANGE_ui_data_t* data) {
    // Before the radius handles are active and have stations there is no start value to set. The
    // typed radius is kept in the record and used when the end stations are made.
    if (data->radius_client.interaction == nullptr || !data->radius_ready) return;
    // The callback is locked because the value comes from the dialog's own field;
    // radius_changed_cb would otherwise answer with an update and write the field again.
    GLS_lock_animation_cb(&data->radius_client, true);
    GLS_set_start_value(&data->radius_client, data->settings->radius_text, nullptr, nullptr, true);
    GLS_lock_animation_cb(&data->radius_client, false);
}

// The new laws are collected in local arrays and replace the record's only when both clients have
// delivered. On failure the partial results are freed, message 32 is raised and the old laws stay
// in use.
int SFLANGE_ui_make_laws(SFLANGE_ui_data_t* data) {
    Norvik::MODL_law* length_angle[3] = {nullptr, nullptr, nullptr};
    Norvik::MODL_law* radius[3] = {nullptr, nullptr, nullptr};
    if (GLS_create_law(&data->length_angle_client, nullptr, length_angle) != 0 ||
        GLS_create_law(&data->radius_client, nullptr, radius) != 0) {
        for (Norvik::MODL_law* law : {length_angle[0], length_angle[1], radius[0]})
            if (law) MODL_law_pm_free(law);
        SFLANGE_ui_raise_message(data, 32, 0);
        return 32;
    }
    // The old laws must go before the pointers are overwritten. From here on the record owns the
    // new ones, as laws_owned records.
    SFLANGE_ui_free_laws(data);
    data->length_law = length_angle[0];
    data->angle_law = length_angle[1];
    data->radius_law = radius[0];
    data->laws_owned = 1;
    SFLANGE_ui_set_law_tolerances(data);
    return 0;
}

int SFLANGE_ui_delete_system_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    // Other keys are ignored. For the delete key both clients are asked, so the callback need not
    // know which one holds the selected station.
    if (value && value->integer == SFLANGE_UI_DELETE_KEY) {
        SFLANGE_ui_data_t* data = record_of(client);
        GLS_delete_current_system(&data->length_angle_client);
        GLS_delete_current_system(&data->radius_client);
    }
    return 0;
}

// Gives both clients the current spine after it has been rebuilt. Stations are updated by
// parameter, so one at 0.5 stays at 0.5 of the new curve rather than at its old point in space.
void SFLANGE_update_gls_curves(SFLANGE_ui_data_t* data) {
    // radius_client_used is set when the radius handles are first prepared or switched to; until
    // then, or without a spine, there is nothing to move.
    if (!data->radius_client_used || data->spine == nullptr) return;
    for (GLS_client_s* client : {&data->radius_client, &data->length_angle_client}) {
        if (client->interaction == nullptr) continue;
        GLS_set_spine(client, data->spine);
        GLS_lock_animation_cb(client, true);
        GLS_update_all(client, GLS_UPDATE_BY_PARAMETER);
        GLS_lock_animation_cb(client, false);
    }
}
