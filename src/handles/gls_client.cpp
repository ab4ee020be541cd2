// The client interface of the law handles: the law dialog resets and
// initialises its client record, gives the interaction its spine, has
// stations made at its default station or re-placed through its callbacks,
// and sets start values, the end-law lock and the second length law.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/fixed_text.h"
#include "frame/number_text.h"
#include "frame/scope_guards.h"
#include "handles/handle_classes.h"
#include "handles/handle_geometry.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/sel.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxeval/evcrv.h"
#include "hxmath/number_tolerance.h"
#include "hxmath/vec3.h"

namespace {

// Runs one law interaction through a client record and the interaction data that record points to.
// GLS_init comes first, since it makes that data and the manager which the calls going through
// interaction_of rely on. GLS_activate then adds the selection context, the fields and the spine
// limits, and GLS_delete takes it all down and resets the record. Station changes go to the
// manager, and are mostly followed by GLS__update_gls_manager and a display refresh. The current
// handle is known to the interaction data, the manager, the highlight and the selection list at
// once, and GLS__update_current_system keeps these in step.
constexpr double kTol = 1e-10;

constexpr const char* kLabels[3] = {"Length", "Angle", "Parameter"};
// The first index is the station's place (start, between, end), the second the handle. Entry
// [1][0] is the wording for a station that can be moved, and GLS_set_client_option copies it over
// the start and end rows once those stations may move too.
constexpr const char* kStatusMessages[3][4] = {
    {"Cannot translate the system", "Change the length at start", "Change the angle at start",
     "Change the length at start"},
    {"Translate the system", "Change the length", "Change the angle", "Change the length"},
    {"Cannot translate the system", "Change the length at end", "Change the angle at end", "Change the length at end"},
};

// The interaction is active while it holds its selection context.
bool active(const GLS__data_s* in) { return in->selection != nullptr; }

GLS__data_s* interaction_of(GLS_client_s* client) {
    if (client == nullptr || client->interaction == nullptr)
        ERROR_assertion_failed("gls", __LINE__, "client->interaction != NULL");
    return client->interaction;
}

// Object mask of new stations by law type (0 shows every part of the vector).
int object_mask_of(GLS_law_type_t type) {
    switch (type) {
    case GLS_LENGTH_LAW: return 22;
    case GLS_ANGLE_LAW: return 106;
    case GLS_LENGTH_AND_ANGLE_LAW:
    case GLS_LENGTH_ANGLE_AND_LENGTH2_LAW: return 0;
    default:
        ERROR_internal("gls", __LINE__, "Invalid law type.");
        return 0;
    }
}

// Works on raw memory from SM_alloc, so the whole-struct assignment must come first: later code
// tests selection, spine, manager and the callbacks against null.
void init_data(GLS__data_s* d) {
    *d = GLS__data_s{};
    d->law_type = GLS_LENGTH_AND_ANGLE_LAW;
    d->current_handle = NULL_TAG;
    d->current_handle_type = DYNVEC_NONE;
    // Elements 0, 4 and 8 are the diagonal of a 3 by 3 matrix stored in one row of nine.
    d->drag_plane[0] = d->drag_plane[4] = d->drag_plane[8] = 1.0;
    brevel::format_fixed6(brevel::handles::unit_length(), d->length_text, GLS_TEXT_SIZE);
    brevel::format_fixed6(0.0, d->angle_text, GLS_TEXT_SIZE);
    for (int i = 0; i < 3; ++i) brevel::copy_cut(d->labels[i], GLS_TEXT_SIZE, kLabels[i]);
    for (int g = 0; g < 3; ++g)
        for (int h = 0; h < 4; ++h) brevel::copy_cut(d->status_messages[g][h], GLS_TEXT_SIZE, kStatusMessages[g][h]);
}

// Whether a parameter lies strictly inside the law range of the start and end stations.
bool parameter_inside_ends(Norvik::GLS_manager* m, double p) {
    Norvik::GLS *start = nullptr, *end = nullptr;
    m->get_end_systems(&start, &end);
    // While either end is missing there is no range to keep to, so any parameter passes; this is
    // what lets the first stations be made.
    if (start == nullptr || end == nullptr) return true;
    const double s0 = start->GetOriginParameter(), s1 = end->GetOriginParameter();
    // The ends themselves are excluded by the tolerance: with stations at 0.2 and 0.8, 0.5 passes
    // but 0.2 and 0.8 do not.
    if (s1 >= s0 - kTol) return s0 + kTol < p && p < s1 - kTol;
    // An end before the start means the law runs across the spine's seam, so the range is two
    // pieces. With a spine from 0 to 1, the start at 0.8 and the end at 0.2, both 0.9 and 0.1 pass
    // while 0.5 is refused.
    const double S = m->GetSpineStartParameter(), E = m->GetSpineEndParameter();
    return (s0 + kTol < p && p < E + kTol) || (S + kTol < p && p < s1 + kTol);
}

// Gives the manager the parameter range and closedness of the interaction's spine. Without a spine
// the range stays 0 to 1 and open, and a spine for which the evaluator returns no B-curve also
// counts as open.
void set_spine_limits(GLS__data_s* in) {
    double range[2] = {0.0, 1.0};
    bool closed = false;
    if (in->spine != nullptr) {
        void* evaluator = static_cast<void*>(in->spine);
        evcrvp(evaluator, range);
        if (const BCURVE_DATA* c = evcrv_ask_bcurve(evaluator)) {
            if (c->closed) {
                closed = true;
            } else if (c->n_poles > 1) {
                // Open curves whose first and last poles meet are closed too.
                const double* a = c->poles;
                // Poles are stored as four doubles each, so with 5 poles the last one starts at
                // offset 16.
                const double* b = c->poles + 4 * (c->n_poles - 1);
                double d2 = 0;
                for (int i = 0; i < 3; ++i) {
                    // The first three values of a pole are divided by its weight before comparing:
                    // (2, 4, 6) with weight 2 is the point (1, 2, 3). Raw values would differ for
                    // equal points of unequal weight.
                    const double e = a[i] / a[3] - b[i] / b[3];
                    d2 += e * e;
                }
                const double tol = EQ_ask_length_tolerance();
                // Squares are compared on both sides, which spares the square root.
                closed = d2 < tol * tol;
            }
        }
    }
    in->manager->SetSpineStartParameter(range[0]);
    in->manager->SetSpineEndParameter(range[1]);
    in->manager->SetSpineClosed(closed);
}

// Starts from reset data and copies only the axes and the origin, so texts and other values in the
// record do not reach the station; the update type tells the station which part to take.
DYNVEC_data_t placed_data(const GLS_csys_data_t& record, DYNVEC_update_type_t type) {
    DYNVEC_data_t d;
    DYNVEC_reset_data(&d);
    d.update_type = type;
    std::memcpy(d.csys, record.vector_data.csys, sizeof d.csys);
    std::memcpy(d.origin, record.vector_data.origin, sizeof d.origin);
    return d;
}

}  // namespace

// Clearing the changed flag matters to GLS_update_all, which skips every station whose callback
// left its record unchanged.
void GLS__reset_csys_data(GLS_csys_data_t* s) {
    s->changed = false;
    s->parameter = -1.0;
    DYNVEC_reset_data(&s->vector_data);
    s->drag_flag = false;
}

// Texts are optional at both pointer levels, and a missing one keeps what the record already
// holds. The changed flag is left alone, so a callback filling its record this way still has to
// set it for GLS_update_all to use the result.
void GLS_load_csys_data(double parameter, const double origin[3], const char* const* length_text,
                        const char* const* angle_text, const double axes[3][3], GLS_csys_data_t* s) {
    if (s == nullptr) return;
    s->parameter = parameter;
    std::memcpy(s->vector_data.origin, origin, sizeof s->vector_data.origin);
    if (length_text && *length_text) brevel::copy_cut(s->vector_data.length_text, GLS_TEXT_SIZE, *length_text);
    if (angle_text && *angle_text) brevel::copy_cut(s->vector_data.angle_text, GLS_TEXT_SIZE, *angle_text);
    // The axes may come in any length; each is scaled to a unit vector and stored as one run of
    // three in the nine-value frame.
    for (int i = 0; i < 3; ++i) VEC3_unitize(axes[i], kTol, s->vector_data.csys + 3 * i, nullptr);
}

// Drops the interaction pointer without freeing what it points to, so a live interaction has to
// end through GLS_delete, which calls this as its last step. A new client record needs this call
// before GLS_init reads its law type and texts.
void GLS_reset(GLS_client_s* client) {
    client->interaction = nullptr;
    client->law_type = GLS_LENGTH_AND_ANGLE_LAW;
    for (int i = 0; i < 3; ++i) brevel::copy_cut(client->labels[i], GLS_TEXT_SIZE, kLabels[i]);
    for (int g = 0; g < 3; ++g)
        for (int h = 0; h < 4; ++h) brevel::copy_cut(client->status_messages[g][h], GLS_TEXT_SIZE, kStatusMessages[g][h]);
    client->snap_dialog_data = nullptr;
    client->snap_toggles_mask = nullptr;
    GLS__reset_csys_data(&client->default_station);
}

Norvik::GLS_manager* GLS_init(void* user_data, GLS_client_s* client) {
    // An unknown law type is reported and its stations get the mask 0.
    const int mask = object_mask_of(client->law_type);
    auto* in = static_cast<GLS__data_s*>(SM_alloc(sizeof(GLS__data_s)));
    if (in == nullptr) ERROR_raise("gls_client", __LINE__, OM_ERR_NO_MEMORY, "no memory for the law handles' data");
    init_data(in);
    brevel::gls::forget_number_texts();
    in->law_type = client->law_type;
    in->object_mask = mask;
    // The interaction works on its own copy of the texts, so labels and messages the dialog wants
    // to change must be set in the client record before this call.
    std::memcpy(in->labels, client->labels, sizeof in->labels);
    std::memcpy(in->status_messages, client->status_messages, sizeof in->status_messages);
    // The client receives the interaction only after the manager exists. If the factory throws,
    // the data block is freed and the client's pointer is still what it was before the call.
    try {
        in->manager = Norvik::GLS_managerFactory::create(1, client->law_type == GLS_LENGTH_ANGLE_AND_LENGTH2_LAW);
    } catch (...) {
        SM_free(in);
        throw;
    }
    in->user_data = user_data;
    client->interaction = in;
    return in->manager;
}

void GLS_activate(GLS_client_s* client, QF_CURVE_struct_s* spine) {
    GLS__data_s* in = interaction_of(client);
    // A law over another spine (or a spine rebuilt in place) gives other values.
    brevel::gls::forget_number_texts();
    in->spine = spine;
    in->snap_toggles = client->snap_toggles_mask;
    // Tells a first activation from a repeated one. A repeated call keeps the existing context and
    // refreshes the spine, fields and limits; only a context pushed by this very call is undone on
    // an error.
    const bool push = in->selection == nullptr;
    if (push) in->selection = SEL_push_current_selection(GLS__selection_pop_cb, client);
    try {
        // When the push yields no context, the context set-up is skipped but the fields and spine
        // limits are still made.
        if (push && in->selection != nullptr) GIT_init_context(static_cast<QJUI_selection_s*>(in->selection), in);
        if (in->selection != nullptr) GLS__set_up_context(in, client->snap_dialog_data);
        GLS__create_gwifs(in);
        set_spine_limits(in);
    } catch (...) {
        // The context pushed here must not outlive a failed activation.
        if (push && in->selection != nullptr) GLS__deactivate(client, true);
        throw;
    }
}

void GLS_deactivate(GLS_client_s* client) { GLS__deactivate(client, true); }

// Every part goes even when a host error stops another; the first error
// then passes on.
void GLS_delete(GLS_client_s* client) {
    // Fetched once, because the last step clears the client's pointer. The order counts:
    // deactivation, fields and manager come before the data block they are reached through is
    // freed. A client without an interaction just ends up reset.
    GLS__data_s* const in = client->interaction;
    brevel::end_all(
        [client, in] {
            if (in) GLS__deactivate(client, true);
        },
        [in] {
            if (in) GLS__destroy_gwifs(in);
        },
        [in] {
            if (in && in->manager) OM_delete_object(in->manager);
        },
        [in] { SM_free(in); }, [client] { GLS_reset(client); });
}

// Makes a station from the record, or returns null when the parameter lies outside the end
// stations or the manager makes none. The record is copied first, so the client's default station
// is not altered by the values taken over below.
Norvik::GLS* GLS__create_system(const double* key, GLS_csys_data_t* record, GLS__data_s* in, bool end, bool update) {
    Norvik::GLS_manager* m = in->manager;
    if (!parameter_inside_ends(m, record->parameter)) return nullptr;
    DYNVEC_data_t data = record->vector_data;
    Norvik::GLS *start = nullptr, *end_station = nullptr;
    m->get_end_systems(&start, &end_station);
    // A new station takes its visible parts, sizes and range checks from the start station, so all
    // stations look and behave alike. Only when there is no start station yet do the record's own
    // values and the interaction's mask count.
    if (start != nullptr) {
        data.object_mask = start->get_object_mask();
        data.angle_arc_radius = start->get_angle_arc_radius();
        data.length_bar_offset = start->get_length_bar_offset();
        data.angle_handle_position = start->get_angle_handle_position();
        bool check[2];
        start->get_range_info(check, data.length_range, data.angle_range);
        data.check_length_range = check[0];
        data.check_angle_range = check[1];
    } else {
        data.object_mask = in->object_mask;
    }
    // A given key is used as it stands; without one the manager looks for a key that suits the
    // parameter between the existing stations.
    const double k = key ? *key : m->FindKeyForMiddleSystem(record->parameter);
    Norvik::GLS* station = m->create_system(k, record->parameter, &data, end);
    if (station == nullptr) return nullptr;
    station->set_allow_length_def_by_arc(false);
    station->sync_length_and_arc(true);
    // A caller that passes false has to update the keys, the manager and the display itself.
    if (update) {
        m->UpdateKeys();
        GLS__update_gls_manager(in, station, GLS_CHANGE_STATION, m->size_of() > 1);
        DISP_OBJ_make_display_current();
    }
    return station;
}

bool GLS_create(GLS_client_s* client, bool end) {
    GLS__data_s* in = interaction_of(client);
    // The default station's parameter serves as the key as well, so no key is searched for here.
    const double key = client->default_station.parameter;
    return GLS__create_system(&key, &client->default_station, in, end, true) != nullptr;
}

// Asks the dialog's callback for a new placement of each station, by its handle positions or by
// its parameter, and moves the stations whose record comes back marked as changed. The manager and
// the display are updated once after the loop, not per station.
void GLS_update_all(GLS_client_s* client, GLS_update_method_t method) {
    GLS__data_s* in = interaction_of(client);
    Norvik::GLS** stations = nullptr;
    int n = 0;
    in->manager->query_all_gls_systems(&stations, &n);
    // A host exception while a station is re-placed must not leak the list.
    brevel::ScopeExit free_stations([&stations] { SM_free(stations); });
    for (int i = 0; i < n; ++i) {
        // A fresh record for each station keeps one station's answer from being applied to the
        // next.
        GLS_csys_data_t record;
        GLS__reset_csys_data(&record);
        if (method == GLS_UPDATE_BY_POINT && in->translate_by_point) {
            double positions[9];
            stations[i]->get_handle_positions(positions);
            in->translate_by_point(positions, in->user_data, &record);
        } else if (method == GLS_UPDATE_BY_PARAMETER && in->translate_by_parameter) {
            in->translate_by_parameter(stations[i]->GetOriginParameter(), in->user_data, &record);
        } else {
            // Without a callback for the requested method there is nothing to place by, so the
            // loop ends; the manager update below still runs.
            break;
        }
        if (!record.changed) continue;
        DYNVEC_data_t d = placed_data(record, DYNVEC_UPDATE_ORIGIN_AND_CSYS);
        stations[i]->update_system(NULL_TAG, record.parameter, &d);
    }
    Norvik::GLS* first = n > 0 ? stations[0] : nullptr;
    GLS__update_gls_manager(in, first, GLS_CHANGE_STATION, true);
    DISP_OBJ_make_display_current();
}

void GLS_blank_all(GLS_client_s* client, bool hide) { interaction_of(client)->manager->blank_all(hide); }

void GLS_register_translate_by_point_cb(GLS_client_s* c, GLS_translate_by_point_cb_t cb) {
    interaction_of(c)->translate_by_point = cb;
}
void GLS_register_translate_by_parameter_cb(GLS_client_s* c, GLS_translate_by_parameter_cb_t cb) {
    interaction_of(c)->translate_by_parameter = cb;
}
void GLS_register_animation_cb(GLS_client_s* c, GLS_animation_cb_t cb) { interaction_of(c)->animation = cb; }
void GLS_register_popup_addon_cb(GLS_client_s* c, GLS_popup_addon_cb_t cb) { interaction_of(c)->popup_addon = cb; }

namespace {
// Keeps the current handle in the selection list of the interaction's
// context: added when it becomes current, removed when it stops being so.
void hold_in_selection(GLS__data_s* in, tag_t object, bool hold) {
    auto* selection = static_cast<QJUI_selection_s*>(in->selection);
    if (selection == nullptr) return;
    SEL_list_p list = SEL_ask_list(selection);
    // Membership is checked first so that a list already in the wanted state is not written back,
    // and the object cannot be added twice.
    const bool held = list != nullptr && SEL_find_in_list(list, object) >= 0;
    if (held == hold) {
        SEL_free_list(list);
        return;
    }
    if (hold) {
        SEL_selected_object_s record;
        SEL_initialize_selected_object(&record, object, 0, 0);
        // With no list to extend, a list of one is built on the stack around the record; there is
        // nothing to free on this path.
        if (list == nullptr) {
            SEL_list_s single{1, &record};
            SEL_replace_list(selection, &single);
            return;
        }
        SEL_add_to_list(list, &record);
    } else {
        SEL_find_and_remove_from_list(list, object);
    }
    // The list from SEL_ask_list is a working copy: edits count only once it is put back, and it
    // is freed here afterwards.
    SEL_replace_list(selection, list);
    SEL_free_list(list);
}
}  // namespace

// The one place where the current handle changes. The old handle is fully released before the new
// one is taken, and NULL_TAG as the object only releases.
void GLS__update_current_system(tag_t object, bool with_fields, GLS__data_s* in) {
    if (in->current_handle != NULL_TAG) {
        DSS_HILT_unhighlight_object(in->current_handle);
        hold_in_selection(in, in->current_handle, false);
        in->current_handle = NULL_TAG;
        in->current_handle_type = DYNVEC_NONE;
        in->manager->set_current_system(NULL_TAG);
    }
    // The fields are put away on every change, since they belong to the previous handle;
    // GLS__manage_gwifs brings them back at the end if the caller wants them.
    for (DLG_cb_data_s* box : in->fields)
        if (box) MT_gwif_manage(box, 0, 0);
    if (object == NULL_TAG) return;
    in->current_handle = object;
    in->current_handle_type = in->manager->get_object_type(object);
    in->manager->set_current_system(object);
    // An angle arc becomes current for the data and the manager, but is neither selected nor
    // highlighted and gets no fields.
    if (in->current_handle_type == DYNVEC_ANGLE_ARC) return;
    hold_in_selection(in, object, true);
    DSS_HILT_highlight_object(object);
    if (with_fields) GLS__manage_gwifs(in);
}

// Returns true only if a handle was current and has now been released, so the caller can tell
// whether there was anything to finish.
bool GLS_finish_tasks(GLS_client_s* client) {
    GLS__data_s* in = interaction_of(client);
    if (in->current_handle == NULL_TAG) return false;
    GLS__update_current_system(NULL_TAG, false, in);
    return true;
}

void GLS_set_client_option(GLS_client_s* client, bool allow) {
    GLS__data_s* in = interaction_of(client);
    in->end_stations_movable = allow;
    if (allow) {
        brevel::copy_cut(in->status_messages[0][0], GLS_TEXT_SIZE, client->status_messages[1][0]);
        brevel::copy_cut(in->status_messages[2][0], GLS_TEXT_SIZE, client->status_messages[1][0]);
    }
}

// Each output may be null if it is not wanted. Without a start station nothing is written, and the
// second length is written only when the station has a second vector, so callers should preset
// their buffers.
void GLS_ask_start_value(GLS_client_s* client, char* length, char* angle, char* length2) {
    Norvik::GLS* start = nullptr;
    interaction_of(client)->manager->get_end_systems(&start, nullptr);
    if (start == nullptr) return;
    char l[GLS_TEXT_SIZE + 1] = "", a[GLS_TEXT_SIZE + 1] = "", l2[GLS_TEXT_SIZE + 1] = "";
    start->get_length_and_angle(l, a, l2);
    if (length) brevel::copy_cut(length, GLS_TEXT_SIZE, l);
    if (angle) brevel::copy_cut(angle, GLS_TEXT_SIZE, a);
    if (length2 && start->GetDynamicVector2()) brevel::copy_cut(length2, GLS_TEXT_SIZE, l2);
}

// An entry is written only if its station exists; the other keeps the caller's value.
void GLS_ask_end_system_parameters(GLS_client_s* client, double parameters[2]) {
    Norvik::GLS *start = nullptr, *end = nullptr;
    interaction_of(client)->manager->get_end_systems(&start, &end);
    if (start) parameters[0] = start->GetOriginParameter();
    if (end) parameters[1] = end->GetOriginParameter();
}

void GLS_set_start_value(GLS_client_s* client, const char* length, const char* angle, const char* length2,
                         bool update) {
    GLS__data_s* in = interaction_of(client);
    Norvik::GLS* start = nullptr;
    in->manager->get_end_systems(&start, nullptr);
    if (start == nullptr) return;
    // The user sees the start length being set where the interaction runs;
    // otherwise only the manager's current station changes.
    const tag_t length_handle = start->get_object(DYNVEC_TRANSLATE_HANDLE);
    // The start station must be current before the values are set, because update_current_system
    // and SetLength2InCurrentSystem act on whichever station is current. It stays current
    // afterwards.
    if (active(in)) GLS__update_current_system(length_handle, true, in);
    else in->manager->set_current_system(length_handle);
    if (length) {
        // Length and angle go in as separate updates, since the update type names one text at a
        // time.
        DYNVEC_data_t d;
        DYNVEC_reset_data(&d);
        d.update_type = DYNVEC_LENGTH_TEXT;
        brevel::copy_cut(d.length_text, GLS_TEXT_SIZE, length);
        in->manager->update_current_system(NULL_TAG, -1.0, &d);
    }
    if (angle) {
        DYNVEC_data_t d;
        DYNVEC_reset_data(&d);
        d.update_type = DYNVEC_ANGLE_TEXT;
        brevel::copy_cut(d.angle_text, GLS_TEXT_SIZE, angle);
        in->manager->update_current_system(NULL_TAG, -1.0, &d);
    }
    if (length2) in->manager->SetLength2InCurrentSystem(length2);
    // With update false only the values are stored, which lets a caller make further changes
    // before one refresh.
    if (update) {
        GLS__update_gls_manager(in, start, GLS_CHANGE_STATION, true);
        DISP_OBJ_make_display_current();
        GLS__update_gwifs(in);
    }
}

void GLS_enable_length2_law(GLS_client_s* client, bool hide) { interaction_of(client)->manager->EnableLength2Law(hide); }

void GLS_set_symmetric_length2_all(GLS_client_s* client) {
    GLS__data_s* in = interaction_of(client);
    in->manager->SetSymmetricLength2All();
    // Outside an active interaction only the manager's stations change; there is no refresh until
    // a later call makes one.
    if (active(in)) GLS__update_gls_manager(in, nullptr, GLS_CHANGE_NONE, true);
}

void GLS_allow_end_law_edit(GLS_client_s* client, bool allow) {
    GLS__data_s* in = interaction_of(client);
    // The manager stores a lock, so the permission is turned round.
    in->manager->SetLockEndLaws(!allow);
    if (active(in)) GLS__update_gls_manager(in, nullptr, GLS_CHANGE_NONE, true);
}

// What goes depends on the kind of the current handle: an origin handle takes its whole station
// with it, while a length or angle handle only puts that law's transition back to unknown. Other
// kinds are ignored.
void GLS__delete_current_system(GLS_client_s* client) {
    GLS__data_s* in = interaction_of(client);
    const tag_t object = in->current_handle;
    if (object == NULL_TAG) return;
    DYNVEC_disp_obj_type_t type;
    GLS_sys_position_t position;
    // Handles of the start and end stations are never deleted here. The same call also fills in
    // the handle's type, which the branches below need.
    if (in->manager->is_disp_obj_of_ends(object, &type, &position)) return;
    if (type == DYNVEC_ORIGIN_HANDLE) {
        // The handle is released before its station is deleted, because removing the highlight and
        // the selection entry still needs the object.
        GLS__update_current_system(NULL_TAG, false, in);
        in->manager->delete_system(object);
        in->manager->UpdateKeys();
    } else if (type == DYNVEC_TRANSLATE_HANDLE) {
        in->manager->set_transition_type(in->manager->GetCurrentLengthHandleType(), GLS_TRANSITION_UNKNOWN, object);
    } else if (type == DYNVEC_ROTATE_HANDLE) {
        in->manager->set_transition_type(GLS_ANGLE_HANDLE, GLS_TRANSITION_UNKNOWN, object);
    } else {
        return;
    }
    GLS__update_gls_manager(in, nullptr, GLS_CHANGE_NONE, true);
    DISP_OBJ_make_display_current();
}

void GLS_delete_current_system(GLS_client_s* client) { GLS__delete_current_system(client); }

// Reads the interaction directly instead of through interaction_of, so a call without an
// interaction or context quietly does nothing.
void GLS_store_snap_toggles_mask(GLS_client_s* client) {
    GLS__data_s* in = client->interaction;
    if (client->snap_toggles_mask == nullptr || in == nullptr || in->selection == nullptr) return;
    *client->snap_toggles_mask = GIT_ask_snap_toggles_mask(static_cast<QJUI_selection_s*>(in->selection));
}

// ---- settings of the client's handle behaviour ------------------------------------

namespace {

// Runs `each` over every station of the client's manager.
template <typename Each>
void for_each_station(GLS__data_s* in, Each each) {
    Norvik::GLS** stations = nullptr;
    int n = 0;
    // Only the list is freed by this function; the stations in it remain the manager's.
    in->manager->query_all_gls_systems(&stations, &n);
    brevel::ScopeExit free_stations([&stations] { SM_free(stations); });
    for (int i = 0; i < n; ++i) each(stations[i]);
}

int station_count(GLS__data_s* in) {
    int n = 0;
    for_each_station(in, [&n](Norvik::GLS*) { ++n; });
    return n;
}

}  // namespace

// Only the pointer changes here; the manager's start, end and closed values are set in
// GLS_activate.
void GLS_set_spine(GLS_client_s* client, QF_CURVE_struct_s* spine) {
    interaction_of(client)->spine = spine;
    brevel::gls::forget_number_texts();  // values along another spine are other values
}

void GLS_lock_animation_cb(GLS_client_s* client, bool lock) { interaction_of(client)->animation_locked = lock; }

// Matters for the first station only: once a start station exists, GLS__create_system takes the
// offset from that one. GLS_update_all_length_bar_offsets also changes the stations already made.
void GLS_set_length_bar_offset(GLS_client_s* client, double offset) {
    client->default_station.vector_data.length_bar_offset = offset;
}

// Like the bar offset, this is read only while there is no start station to copy from.
void GLS_set_angle_handle_position(GLS_client_s* client, double degrees) {
    client->default_station.vector_data.angle_handle_position = degrees;
}

void GLS_update_all_length_bar_offsets(GLS_client_s* client, double offset) {
    GLS__data_s* in = interaction_of(client);
    client->default_station.vector_data.length_bar_offset = offset;
    in->manager->update_length_bar_offsets(offset);
    GLS__update_gwifs(in);
}

// Both checks come before the first write, so a refused call leaves the default station and the
// existing stations as they were. Both ranges are copied even where their check is off, so neither
// array may be null.
void GLS_set_range_info(GLS_client_s* client, const bool use[2], const double length_range[2],
                        const double angle_range[2]) {
    GLS__data_s* in = interaction_of(client);
    if (use[0] && length_range[0] < 0) {
        ERROR_internal("gls_client", __LINE__, "Negative length range value is not allowed.");
        return;
    }
    if (station_count(in) == 0) {
        ERROR_internal("gls_client", __LINE__, "Cannot set range info when the GLS manager is empty.");
        return;
    }
    DYNVEC_data_t& d = client->default_station.vector_data;
    d.check_length_range = use[0];
    d.check_angle_range = use[1];
    std::copy(length_range, length_range + 2, d.length_range);
    std::copy(angle_range, angle_range + 2, d.angle_range);
    for_each_station(in, [&](Norvik::GLS* station) { station->set_range_info(use, length_range, angle_range); });
}

// The law is 0 for length, 1 for angle and 2 for both: with 2 neither pass of the loop is skipped,
// with 1 only the second one runs. Turning enforcement off clears the flag but leaves the
// stations' transitions as they are.
void GLS_enforce_constant_transitions(GLS_client_s* client, bool enforce, int law) {
    GLS__data_s* in = interaction_of(client);
    for (int l = 0; l < 2; ++l) {
        if (law != l && law != 2) continue;
        in->constant_transitions[l] = enforce;
        const int handle = l == 0 ? GLS_LENGTH_HANDLE : GLS_ANGLE_HANDLE;
        if (enforce)
            for_each_station(in, [handle](Norvik::GLS* station) {
                station->set_transition_type(handle, GLS_TRANSITION_CONSTANT);
            });
    }
    // The update below needs a station to refer to, so the first of the list is picked; with no
    // stations it is left out.
    Norvik::GLS* first = nullptr;
    for_each_station(in, [&first](Norvik::GLS* station) {
        if (first == nullptr) first = station;
    });
    if (first) GLS__update_gls_manager(in, first, GLS_CHANGE_STATION, false);
}

void GLS_allow_angle_snapping_during_drag(GLS_client_s* client, bool allow) {
    interaction_of(client)->angle_snapping_during_drag = allow;
}

void GLS_allow_length_def_by_arc(GLS_client_s* client, bool allow) {
    GLS__data_s* in = interaction_of(client);
    // The choice is kept in the interaction and also handed to each existing station, which holds
    // its own setting.
    in->length_def_by_arc = allow;
    for_each_station(in, [allow](Norvik::GLS* station) { station->set_allow_length_def_by_arc(allow); });
}
