// Match Edge's command record and its life: the options kept from one run
// to the next, the record prepared for each new feature (also after Apply)
// and released at the end, the snapshot "Reset Data" goes back to, and the
// runner behind the menu entry and the edit of a Match Edge feature, with
// its undo mark "Match Edge" and the exception caught at its boundary.
#include "earlier_release/freeform/medge_ui.h"

#include <exception>

#include "frame/feature_launch_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_auto_set.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_profile.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/feature_parms_queries.h"
#include "hxmodel/matchedge.h"
#include "hxmodel/modifysrf.h"
#include "hxmodelcore/deviation.h"
#include "hxpartdoc/part.h"
#include "hxsteps/edited_list.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kTitle = "Match Edge";
constexpr const char* kMarkName = "Match Edge";
constexpr const char* kSource = "brevel/no/ind/medge_ui";
constexpr int kExceptionLine = 427;
constexpr int kHandleOwner = 14;
constexpr int kLegacyFixedColour = 12;
constexpr int kStartSnapToggles = 88;

// What the Reset Data snapshot keeps.
struct ResetSnapshot {
    bool valid = false;
    int g0 = 0, g1 = 0, g2 = 0, g3 = 0;
    int start_constraint = 0, start_lock = 0, end_constraint = 0, end_lock = 0;
    int opposite = 0, exact = 0, end_to_end = 0, move_poles = 0;
};

// The module's remembered state: the options, whether they were set once,
// and the reset snapshot.
struct MatchEdgeModule {
    MEDGE_UI_options_t options{};
    bool first_run_done = false;
    ResetSnapshot snapshot;
};
MatchEdgeModule& module() {
    // Created at first use and kept until the program ends. The pointers given to the dialog lead
    // into this one record, which is how changed options survive into the next run.
    static MatchEdgeModule m;
    return m;
}

// One column of the options table: the field and its start value; kept
// columns get it at the first run only.
struct IntOption {
    int MEDGE_UI_options_t::*field;
    int start;
    bool kept;
};
// A kept column such as edge_degree starts at 3 in the first run and afterwards holds whatever was
// last chosen, while a column such as step goes back to its start value each time the options are
// prepared.
constexpr IntOption kIntOptions[] = {
    {&MEDGE_UI_options_t::step, MEDGE_STEP_EDIT_EDGE, false},
    {&MEDGE_UI_options_t::keep_selected, 0, true},
    {&MEDGE_UI_options_t::method, MEDGE_EDGE_TO_EDGE, true},
    {&MEDGE_UI_options_t::specify_direction, 0, false},
    {&MEDGE_UI_options_t::g0, 1, true},
    {&MEDGE_UI_options_t::g1, 1, true},
    {&MEDGE_UI_options_t::g2, 0, true},
    {&MEDGE_UI_options_t::g3, 0, true},
    {&MEDGE_UI_options_t::move_poles, MEDGE_MOVE_NORMAL, false},
    {&MEDGE_UI_options_t::exact, 0, false},
    {&MEDGE_UI_options_t::end_to_end, 0, true},
    {&MEDGE_UI_options_t::edit_pole, 0, false},
    {&MEDGE_UI_options_t::start_constraint, MEDGE_START_FREE, false},
    {&MEDGE_UI_options_t::start_lock, 0, false},
    {&MEDGE_UI_options_t::end_constraint, MEDGE_END_LINKED, false},
    {&MEDGE_UI_options_t::end_lock, 0, false},
    {&MEDGE_UI_options_t::opposite, 1, true},
    {&MEDGE_UI_options_t::edge_degree, 3, true},
    {&MEDGE_UI_options_t::edge_patches, 2, true},
    {&MEDGE_UI_options_t::depth_degree, 3, true},
    {&MEDGE_UI_options_t::depth_patches, 2, true},
    {&MEDGE_UI_options_t::shape_control, 0, true},
    {&MEDGE_UI_options_t::range_set_by_user, 0, true},
    {&MEDGE_UI_options_t::snap_toggles, kStartSnapToggles, true},
};
struct RealOption {
    double MEDGE_UI_options_t::*field;
    double start;
    bool kept;
};
constexpr RealOption kRealOptions[] = {
    {&MEDGE_UI_options_t::range, 1.0, true},
    {&MEDGE_UI_options_t::depth, 0.5, false},
    {&MEDGE_UI_options_t::skew, 0.5, false},
};
constexpr unsigned char kStepSensitivity[4] = {1, 0, 0, 0};

void show_error(const char* const* lines, int count) { MEDGE_UI_display_msg(MT_MESSAGE_ERROR, kTitle, lines, count); }

// Deletes the match data's profile unless it is the one read from the
// feature (the feature keeps that one).
void drop_profile(MEDGE_UI_data_t* d) {
    if (d->match_data == nullptr || d->match_data->target_profile == nullptr) return;
    CM_profile* profile = d->match_data->target_profile;
    // The link is cut before the profile is deleted, so the release of the match data that follows
    // does not meet it again.
    d->match_data->target_profile = nullptr;
    if (profile != d->loaded_profile) CMP_delete_profile(1, nullptr, profile);
}

void free_surface(BSURF_DATA*& surface) {
    if (surface == nullptr) return;
    // The caller's pointer is cleared before the release, which makes a second call for the same
    // pointer do nothing.
    BSURF_DATA* held = surface;
    surface = nullptr;
    ev4350(held);
}

// Takes over the edited feature's match data; the rest of the host's
// record goes back.
int read_feature(MEDGE_UI_data_t* d) {
    MODIFYSRF_data_t* record = nullptr;
    int error = 0;
    MODIFYSRF_populate_parm(d->feature, 1, &record, &error);
    // The record goes back on every return, including the error paths. Whatever is to survive has
    // to be detached from it first, as done below.
    brevel::ScopeExit free_record([&record] {
        if (record != nullptr) MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &record);
    });
    if (error != 0) return error;
    if (record == nullptr || record->type != MODIFYSRF_TYPE_MATCH_EDGE || record->core == nullptr)
        return MODIFYSRF_ERR_BAD_RECORD;
    // The core record becomes ours: a host block the match data's free
    // releases, with the target face arrays it owns.
    d->match_data = static_cast<MATCH_E_data_t*>(record->core);
    // Cleared so that the guard does not free the match data just taken over; the surface below is
    // detached for the same reason.
    record->core = nullptr;
    d->match_data->input_surface = record->surface;
    record->surface = nullptr;
    // Remembered so that drop_profile can tell the feature's own profile from one made later
    // during the command.
    d->loaded_profile = d->match_data->target_profile;
    return 0;
}

}  // namespace

MEDGE_UI_options_t* MEDGE_UI_ask_options() { return &module().options; }

// Puts all options back to their initial state, so the next preparation gives start values to the
// kept columns too. The record is assigned in place, so pointers to the options stay valid.
void MEDGE_UI_forget_first_run() { module() = MatchEdgeModule{}; }

void MEDGE_UI_init_options(MEDGE_UI_data_t* d) {
    MatchEdgeModule& m = module();
    MEDGE_UI_options_t& o = m.options;
    // Read before the flag is set at the end, since both table loops depend on it.
    const bool first = !m.first_run_done;
    for (const IntOption& row : kIntOptions)
        if (first || !row.kept) o.*row.field = row.start;
    for (const RealOption& row : kRealOptions)
        if (first || !row.kept) o.*row.field = row.start;
    for (int i = 0; i < 4; ++i) o.step_sensitivity[i] = kStepSensitivity[i];
    m.first_run_done = true;
    // The command works directly on the shared record, not on a copy. MEDGE_UI_init_client_data
    // reads keep_selected through this pointer, so the options must be prepared first.
    d->options = &o;
}

// Prepares the record for a new feature, also after Apply. For an edited feature it ends by
// reading the stored match data and loading it; a nonzero result means that reading or loading
// failed.
int MEDGE_UI_init_client_data(MEDGE_UI_data_t* d) {
    MEDGE_UI_invalidate_reset_data();
    d->step = MEDGE_STEP_EDIT_EDGE;
    d->edge_side = 0;
    d->edge_info = 0;
    d->parent_kernel_face = NULL_TAG;
    // The surfaces and the match data are set to null here without being freed. Whatever a
    // previous feature left behind must already have gone through MEDGE_UI_clean_ui_data.
    d->parent_surface = nullptr;
    d->parent_feature = nullptr;
    d->result_surface = nullptr;
    d->preview = brevel::modifysrf::FacePreview{};
    d->picked_via_face = 1;
    // The previous selection is carried over only if the option asks for it and a parent face is
    // still there. In all other cases the edge, the targets and their set start afresh.
    if (!d->options->keep_selected || d->parent_face == NULL_TAG) {
        d->edit_edge = NULL_TAG;
        d->parent_face = NULL_TAG;
        d->targets.clear();
        // A set kept for targets that are not kept goes first.
        Norvik::OM::AutoSet* kept = d->target_set;
        // The member is cleared before the old set is deleted, so the record does not point at a
        // deleted set if the creation below fails to complete.
        d->target_set = nullptr;
        if (kept != nullptr) OM_delete_object(kept);
        d->target_set = OM_create_auto_set();
    }
    d->loaded_targets.clear();
    d->match_direction_active = d->pole_direction_active = 0;
    d->match_direction = d->pole_direction = NULL_TAG;
    d->match_data = nullptr;
    d->handle_group = DISP_OBJ_create_object(kHandleOwner, CONTEXT_ask_root_part(), DISP_OBJ_KIND_ROOT, 0, nullptr);
    for (int kind = 0; kind < 5; ++kind) {
        // Existing handle data is deleted before the handle is overwritten with a blank one, as
        // the assignment would lose track of it.
        MEDGE_UI_delete_handle_data(d, kind);
        d->handles[kind] = MEDGE_UI_handle_s{};
    }
    d->handles[MEDGE_HANDLE_EDGE_MARKER].draggable = 0;
    d->dragged_handle = NULL_TAG;
    d->fixed_handle_colour = kLegacyFixedColour;
    d->edge_handles_shown = d->depth_handle_shown = 0;
    d->pole_edits = 0;
    d->pole_edited_surface = nullptr;
    d->saved_pole_display = 0;
    d->periodic = 0;
    // A new feature has nothing stored to read.
    if (d->create_mode) return 0;
    if (const int error = read_feature(d); error != 0) return error;
    return MEDGE_UI_load_from_match_data(d, false);
}

void MEDGE_UI_release_match_data(MEDGE_UI_data_t* d) {
    if (d->match_data == nullptr) return;
    // The input surface is the parent surface or the feature's copy; the
    // record frees what it owns, but not the command's parent surface.
    if (d->match_data->input_surface == d->parent_surface) d->match_data->input_surface = nullptr;
    // The profile is settled before the record is released, because only drop_profile knows
    // whether it belongs to the feature.
    drop_profile(d);
    MATCHEDGE_init_api_data(1, &d->match_data);
    d->match_data = nullptr;
}

void MEDGE_UI_release_parent_surface(MEDGE_UI_data_t* d) {
    if (d->parent_surface == nullptr) return;
    // The match data may share the parent surface. The shared pointer is cleared first, so the
    // match data does not keep a pointer to a released surface.
    if (d->match_data != nullptr && d->match_data->input_surface == d->parent_surface)
        d->match_data->input_surface = nullptr;
    free_surface(d->parent_surface);
}

void MEDGE_UI_clean_ui_data(MEDGE_UI_data_t* d) {
    const auto unhighlight_edge = [d] {
        if (d->edit_edge != NULL_TAG) DSS_HILT_unhighlight_object(d->edit_edge);
        if (d->parent_face != NULL_TAG) DSS_HILT_unhighlight_object(d->parent_face);
    };
    const auto targets = [d] {
        // With the selection kept, the edge, face and targets stay in the record for the next
        // feature.
        if (d->options->keep_selected) return;
        d->edit_edge = NULL_TAG;
        d->parent_face = NULL_TAG;
        // Runs while the targets and their set still exist; both are taken down right after it.
        MEDGE_UI_refresh_ref_obj_set(d, false);
        d->targets.clear();
        Norvik::OM::AutoSet* set = d->target_set;
        d->target_set = nullptr;
        if (set != nullptr) OM_delete_object(set);
    };
    const auto poles = [d] {
        MEDGE_UI_delete_poles_and_polylines(d);
        d->drag_chains.clear();
        d->dragged_pole = NULL_TAG;
        for (unsigned char& blank : d->saved_blank) blank = 1;
    };
    const auto handles = [d] {
        // The group is taken out of the record before its handles are deleted and is itself
        // deleted last, after which the display is brought up to date.
        const tag_t group = d->handle_group;
        d->handle_group = NULL_TAG;
        for (int kind = 0; kind < 5; ++kind) {
            MEDGE_UI_delete_handle_data(d, kind);
            d->handles[kind] = MEDGE_UI_handle_s{};
        }
        d->dragged_handle = NULL_TAG;
        if (group != NULL_TAG) DISP_OBJ_delete_objects(group, true, false);
        DISP_OBJ_make_display_current();
    };
    const auto snap = [d] {
        // The toggles used during the command are stored as an option for the next run before the
        // ones in force earlier are put back. The other order would store the wrong mask.
        d->options->snap_toggles = GIT_ask_snap_toggles_mask(d->selection);
        GIT_set_snap_toggles_mask(d->selection, d->saved_snap_toggles);
    };
    // The order of the steps matters. Highlighting is removed before the selection is cleared,
    // since that step needs the edge and face tags. The parent surface goes before the match data
    // and cuts the shared pointer on its way.
    brevel::end_all([] { DSS_TEMP_erase_temp_display(0); }, [] { EDITED_LIST_refresh(0); },
                    [] { EDITED_LIST_refresh(1); }, unhighlight_edge,
                    [d] {
                        d->edge_side = 0;
                        d->edge_info = 0;
                        d->parent_kernel_face = NULL_TAG;
                        d->parent_feature = nullptr;
                        free_surface(d->result_surface);
                        free_surface(d->pole_edited_surface);
                        MEDGE_UI_release_parent_surface(d);
                    },
                    targets, [d] { MEDGE_UI_release_match_data(d); },
                    [d] {
                        // Forgotten only after the match data is released. If it were cleared
                        // earlier, drop_profile would no longer recognise the feature's own
                        // profile and would delete it.
                        d->loaded_profile = nullptr;
                        // An edit keeps its feature, so the record can be prepared for it again; a
                        // new feature starts without one.
                        d->feature = d->create_mode ? nullptr : d->feature;
                        d->loaded_targets.clear();
                    },
                    handles, poles, [d] { d->pole_edits = 0; }, snap);
}

void MEDGE_UI_load_reset_data(MEDGE_UI_data_t* d) {
    const MEDGE_UI_options_t& o = *d->options;
    ResetSnapshot& s = module().snapshot;
    // The values are matched to the fields by position. Nearly all are ints, so a changed order in
    // the struct would still compile but restore the wrong options.
    s = ResetSnapshot{true,         o.g0,         o.g1,      o.g2,     o.g3,          o.start_constraint, o.start_lock,
                      o.end_constraint, o.end_lock, o.opposite, o.exact, o.end_to_end, o.move_poles};
}

// Called at the start of each preparation, so a reset cannot bring back values from an earlier
// feature. Only the flag changes; the old values stay but are not used.
void MEDGE_UI_invalidate_reset_data() { module().snapshot.valid = false; }
bool MEDGE_UI_reset_data_valid() { return module().snapshot.valid; }

void MEDGE_UI_reset(MEDGE_UI_data_t* d) {
    const ResetSnapshot& s = module().snapshot;
    // Without a valid snapshot nothing is touched, neither the options nor the dialog.
    if (!s.valid) return;
    if (d->match_data != nullptr) {
        // These values belong to the match data and are not part of the snapshot, so they are set
        // to zero directly.
        d->match_data->target_orientation = 0;
        d->match_data->natural_start = d->match_data->natural_end = 0.0;
    }
    MEDGE_UI_options_t& o = *d->options;
    // Ties a dialog item to its option and its saved value, so that one loop keeps the dialog and
    // the record in step.
    struct Restore {
        int item;
        int MEDGE_UI_options_t::*field;
        int value;
    };
    const Restore restores[] = {
        {17, &MEDGE_UI_options_t::g0, s.g0},
        {19, &MEDGE_UI_options_t::g1, s.g1},
        {21, &MEDGE_UI_options_t::g2, s.g2},
        {23, &MEDGE_UI_options_t::g3, s.g3},
        {36, &MEDGE_UI_options_t::start_constraint, s.start_constraint},
        {37, &MEDGE_UI_options_t::start_lock, s.start_lock},
        {39, &MEDGE_UI_options_t::end_constraint, s.end_constraint},
        {40, &MEDGE_UI_options_t::end_lock, s.end_lock},
        {43, &MEDGE_UI_options_t::opposite, s.opposite},
        {29, &MEDGE_UI_options_t::exact, s.exact},
        {30, &MEDGE_UI_options_t::end_to_end, s.end_to_end},
        {28, &MEDGE_UI_options_t::move_poles, s.move_poles},
    };
    for (const Restore& r : restores) {
        o.*r.field = r.value;
        MEDGE_UI_set_item(d, r.item, r.value);
    }
    // Pole editing is always switched off by a reset instead of being restored, in the option and
    // in its item alike.
    o.edit_pole = 0;
    MEDGE_UI_set_item(d, 3, 0);
    DSS_TEMP_erase_temp_display(0);
    // With no preview running there is nothing to rebuild, and the degree and patch items are all
    // that is left to update.
    if (d->preview.animation == NULL_TAG) {
        MEDGE_UI_load_degree_and_patch_items(d);
        return;
    }
    // With a preview, the old result surface and match data are discarded before the animation is
    // started again, so the new preview is not built on them.
    free_surface(d->result_surface);
    MEDGE_UI_load_degree_and_patch_items(d);
    MEDGE_UI_release_match_data(d);
    MEDGE_UI_do_animation(d, true);
}

int MEDGE_UI_display_msg(int type, const char* title, const char* const* lines, int count) {
    switch (type) {
    case MT_MESSAGE_INFORMATION: return mtInformationDialog(title, lines, count, true, nullptr);
    case MT_MESSAGE_WARNING: return mtWarningDialog(title, lines, count, true, nullptr);
    // An error box offers no choice, so its answer is always OK. An unknown type shows nothing and
    // answers the same.
    case MT_MESSAGE_ERROR: mtErrorDialog(title, lines, count, true, nullptr); return MT_OK_RESPONSE;
    default: return MT_OK_RESPONSE;
    }
}

// Runs the command for a new feature if the argument is null, otherwise as an edit. A Norvik
// exception is reported here and becomes a cancel; any other exception rolls back and goes on to
// the caller.
int MEDGE_UI_run_dialog(FEATURE_RECORD_p_t feature) {
    QJUI_selection_s selection{};
    MEDGE_UI_data_t data;
    data.create_mode = feature == nullptr ? 1 : 0;
    data.feature = feature;
    MEDGE_UI_init_options(&data);
    data.selection = &selection;
    // A new feature gets a mark the user can see in the undo list; an edit gets an invisible one.
    data.undo_mark = UNDO_QJ_set_mark(data.create_mode ? UNDO_QJ_user_visible : UNDO_QJ_user_invisible, kMarkName);
    if (data.create_mode && data.undo_mark == 0) CMERR_print_error(UNDO_QJ_ERR_NO_MARK);
    int result = MT_CANCEL_RESPONSE;
    // Everything the command holds goes, and its mark is taken back.
    const auto roll_back = [&data] {
        // The mark is copied and cleared in the record first, so that nothing called during the
        // clean-up can use it again.
        const int mark = data.undo_mark;
        data.undo_mark = 0;
        try {
            // The animation ends before the data it uses is released, and the undo comes after
            // both. The mark is deleted last because the undo still needs it.
            brevel::end_all([&data] { MEDGE_UI_end_animation(&data); }, [&data] { MEDGE_UI_clean_ui_data(&data); },
                            [&data] { SEL_clear_list(data.selection); },
                            [mark] {
                                if (mark != 0) UNDO_QJ_undo_to_mark(mark, kMarkName);
                            },
                            [mark] {
                                if (mark != 0) UNDO_QJ_delete_mark(mark, kMarkName);
                            });
        } catch (...) {
            // Nothing may escape from here: the roll-back also runs inside exception handlers,
            // where a second exception would replace the first.
            brevel::log_dropped_host_error();
        }
    };
    try {
        // Saved before anything can fail in the preparation, since the clean-up puts this mask
        // back.
        data.saved_snap_toggles = GIT_ask_snap_toggles_mask(&selection);
        const int error = MEDGE_UI_init_client_data(&data);
        if (error != 0 && !data.create_mode) {
            // The edited feature could not be read: its message, and nothing
            // is opened or written from a half-read record.
            CMERR_print_error(error);
            roll_back();
            return MT_CANCEL_RESPONSE;
        }
        GIT_init_context(&selection, &data);
        MEDGE_UI_register_popup(&data);
        // Local copies are passed in, and only the three point counts are written back to deviat
        // afterwards; its tolerances keep their values.
        int check_points = deviat.check_points, u_points = deviat.u_points, v_points = deviat.v_points;
        double tolerances[2] = {deviat.distance_tolerance, deviat.angle_tolerance};
        int report = 0;
        const int load = 0;
        s4010init(&check_points, &u_points, &v_points, tolerances, &report, &load);
        deviat.check_points = check_points;
        brevel::HelpContext help("DSN_match_edge");
        MEDGE_UI_create_dialog(&data, &result);
        help.end();
    } catch (Norvik::Error::Exception& e) {
        ERROR_note(kSource, kExceptionLine, "%s", e.what());
        static const char* const lines[] = {"Unexpected error has occurred.", "Please report the problem."};
        try {
            // Showing the message can itself throw. That is caught separately so the roll-back
            // below still takes place.
            show_error(lines, 2);
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        roll_back();
        result = MT_CANCEL_RESPONSE;
    } catch (...) {
        roll_back();
        throw;
    }
    return result;
}

void MEDGE_UI_create() { MEDGE_UI_run_dialog(nullptr); }

// The return value tells whether the edit could be started at all. A user's cancel is not an
// error: it arrives in *result with a return value of 0.
int MODIFYSRF_3_edit(FEATURE_RECORD_p_t feature, int* result) {
    if (feature == nullptr || result == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    // Edge symmetry features keep to the host's command.
    if (MODIFYSRF_ask_match_edge_type(parms) == 3) {
        const int answer = UIFW_edit_command("Norvik::ModlSurfaceUI::EdgeSymmetry", feature, nullptr);
        *result = brevel::frame::edit_result_of(brevel::frame::EditAnswer::command, answer);
        return 0;
    }
    // A feature whose record is not a match edge opens nothing.
    if (MODIFYSRF_ask_type(parms) != MODIFYSRF_TYPE_MATCH_EDGE) return MODIFYSRF_ERR_BAD_RECORD;
    *result = MEDGE_UI_run_dialog(feature);
    return 0;
}
