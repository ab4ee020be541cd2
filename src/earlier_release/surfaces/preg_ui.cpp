// Pole Smoothing's data and preview: the settings, the face and its base
// copy, the smoothing direction, the host's smoothing and its blend by the
// modification percentage with the largest deviation, and the commit.
#include <cstring>

#include "earlier_release/surfaces/preg_ui_dlg.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_temp.h"
#include "hxeval/evsrf.h"
#include "hxmessages/messages.h"
#include "hxmodel/ffu_geometry.h"
#include "hxmodel/modifysrf.h"
#include "hxmodel/pregsrf.h"
#include "hxuihelp/ui_dirr.h"

namespace {

// The preview and the commit both start from this record, so they smooth with the same inputs. The
// record borrows the command's full result, pole flags and direction vector; the base is left to
// CoreBase, which gives the host a copy of its own.
PREG_CORE_data_t core_of(const PREG_UI_data_t* d) {
    const PREG_UI_settings_t& s = *d->settings;
    PREG_CORE_data_t core{};
    core.face = d->preview.face;
    core.direction_vector = d->direction_vector;
    core.full_result = d->full_result;
    core.transformation_defined = d->transformation_defined;
    std::memcpy(core.transformation, d->transformation, sizeof core.transformation);
    // Without a net there are no flags, so the counts and the pointer keep their initial values
    // together.
    if (d->move_flags != nullptr) {
        core.n_flags_u = d->n_poles_u;
        core.n_flags_v = d->n_poles_v;
        core.move_flags = d->move_flags;
    }
    core.direction = s.direction;
    core.selected_only = s.selected_only;
    core.u_min = s.u_min, core.u_max = s.u_max, core.v_min = s.v_min, core.v_max = s.v_max;
    core.smoothing_factor = s.smoothing_factor;
    core.modification_percentage = s.modification_percentage;
    return core;
}

// The core record's base: a fresh copy of the command's, freed after the call.
struct CoreBase {
    // The guard keeps a reference to the record, so the record must be declared before it and
    // outlive it, as in both functions that use it.
    explicit CoreBase(PREG_CORE_data_t& core, const BSURF_DATA* base) : core_(core) {
        core_.base = base != nullptr ? FFU_copy_a_BSURF_DATA(base) : nullptr;
    }
    // A copied guard would free the same base twice.
    CoreBase(const CoreBase&) = delete;
    CoreBase& operator=(const CoreBase&) = delete;
    ~CoreBase() {
        if (core_.base != nullptr) ev4350(core_.base);
        core_.base = nullptr;
    }

private:
    PREG_CORE_data_t& core_;
};

// The new full result the host left in the core record becomes the command's.
void take_full_result(PREG_UI_data_t* d, PREG_CORE_data_t& core) {
    // An unchanged pointer means the host kept the result it was lent; freeing it here would leave
    // the command holding freed memory.
    if (core.full_result == d->full_result) return;
    if (d->full_result != nullptr) ev4350(d->full_result);
    d->full_result = core.full_result;
    // Ownership has moved to the command, so the record must not refer to the surface any more.
    core.full_result = nullptr;
}

// The shared commit knows the core record only as void*. These two adapters cast it back, so
// Commit::core must point to a PREG_CORE_data_t whenever they are installed.
int create_frec(void* core, int as_new, FEATURE_RECORD_p_t* feature) {
    return PREGSRF_create_frec(static_cast<const PREG_CORE_data_t*>(core), as_new, feature);
}
int edit_frec(void* core, FEATURE_RECORD_p_t feature) {
    return PREGSRF_edit_frec(static_cast<const PREG_CORE_data_t*>(core), feature);
}

struct PregModule {
    PREG_UI_settings_t settings;
};
// Built on first use and kept for the life of the process. Whoever asks for the settings gets this
// one object, so a change through one pointer shows through the others.
PregModule& module() {
    static PregModule m;
    return m;
}

}  // namespace

PREG_UI_settings_t* PREG_UI_ask_settings() { return &module().settings; }

// Clears the whole record except the two pointers the caller supplies, which must therefore be set
// beforehand. It frees nothing: surfaces and flags still held would be lost, so
// PREG_UI_free_face_data has to come first.
void PREG_UI_init_client_data(PREG_UI_data_t* d) {
    QJUI_selection_s* selection = d->selection;
    PREG_UI_settings_t* settings = d->settings;
    *d = PREG_UI_data_t{};
    d->selection = selection;
    d->settings = settings;
    d->preview.version = brevel::modifysrf::kNewFeatureVersion;
}

void PREG_UI_load_settings(PREG_UI_data_t* d) {
    PREG_UI_settings_t& s = *d->settings;
    s = PREG_UI_settings_t{};
    if (d->feature == nullptr) return;
    // Set before the record is read, so preview stays on even when reading the feature fails and
    // no face is loaded.
    s.preview = 1;
    MODIFYSRF_data_t* record = nullptr;
    int error = 0;
    MODIFYSRF_populate_parm(d->feature, 1, &record, &error);
    // Registered ahead of the checks, so the record is released at each return below.
    brevel::ScopeExit free_record([&record] {
        if (record != nullptr) MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &record);
    });
    if (error != 0 || record == nullptr || record->core == nullptr) return;
    const PREG_CORE_data_t& core = *static_cast<const PREG_CORE_data_t*>(record->core);
    // From here on the feature's own version replaces kNewFeatureVersion, so later evaluations and
    // blends of this face use the version it was made with.
    d->preview.version = record->version;
    d->preview.face = core.face;
    s.direction = core.direction;
    s.selected_only = core.selected_only;
    s.u_min = core.u_min, s.u_max = core.u_max, s.v_min = core.v_min, s.v_max = core.v_max;
    s.smoothing_factor = core.smoothing_factor;
    s.modification_percentage = core.modification_percentage;
    d->transformation_defined = core.transformation_defined;
    d->direction_vector = core.direction_vector;
    std::memcpy(d->transformation, core.transformation, sizeof d->transformation);
    // This is the value PREG_UI_set_direction falls back to when the next change of direction
    // fails.
    d->direction_in_force = s.direction;
    // The feature's surface becomes the base; the record no longer frees it.
    d->base = record->surface;
    record->surface = nullptr;
    if (d->base == nullptr) return;
    // The pole counts and the flag array are read right below, so the net must be built after the
    // base is set and before the stored flags are copied.
    PREG_UI_create_display_objects(d);
    const int n = d->n_poles_u * d->n_poles_v;
    // The stored flags are taken over only when their number fits the net: 6 by 4 poles need 24
    // flags, and a record with 20 leaves the new array as it was created.
    if (d->move_flags != nullptr && core.move_flags != nullptr && core.n_flags_u * core.n_flags_v == n)
        std::memcpy(d->move_flags, core.move_flags, static_cast<std::size_t>(n) * sizeof(int));
}

// The caller owns the copy and frees it with ev4350. Null covers both a failed evaluation and a
// face whose surface is no B-surface, which is how pick_face recognises a face to refuse.
BSURF_DATA* PREG_UI_copy_face_surface(tag_t face, int version) {
    SURF* surface = nullptr;
    if (evsrfu_ver(face, version, &surface) != 0 || surface == nullptr) return nullptr;
    // The evaluated record goes away on return, which is why a copy is handed out and not its
    // bsurf pointer.
    brevel::ScopeExit free_surface([surface] { evsrff(surface); });
    if (surface->type != BSURF_SURFACE_TYPE || surface->bsurf == nullptr) return nullptr;
    return FFU_copy_a_BSURF_DATA(surface->bsurf);
}

// The new copy is made before the old base is freed, so a refused face leaves the loaded face and
// its base untouched.
bool PREG_UI_load_face(PREG_UI_data_t* d, tag_t face) {
    BSURF_DATA* base = PREG_UI_copy_face_surface(face, d->preview.version);
    if (base == nullptr) return false;
    if (d->base != nullptr) ev4350(d->base);
    d->base = base;
    d->preview.face = face;
    return true;
}

// The fields are emptied before anything is freed. If a step throws, the command holds no pointer
// to freed memory, and a second call finds nothing to free.
void PREG_UI_free_face_data(PREG_UI_data_t* d) {
    BSURF_DATA* base = d->base;
    BSURF_DATA* full = d->full_result;
    int* flags = d->move_flags;
    d->base = d->full_result = nullptr;
    d->move_flags = nullptr;
    d->pole_states.clear();
    d->n_poles_u = d->n_poles_v = 0;
    brevel::end_all([d] { PREG_UI_delete_display_objects(d); }, [base] { if (base) ev4350(base); },
                    [full] { if (full) ev4350(full); }, [flags] { SM_free(flags); });
}

// On failure the direction returns to `previous`, while matrix, flag and vector keep their old
// values because they are written only after the host has succeeded. Settings and transformation
// therefore stay in step.
void PREG_UI_set_direction(PREG_UI_data_t* d, int previous) {
    PREG_UI_settings_t& s = *d->settings;
    // Indexed by the direction's value: Y, entry 2 of the dialog's menu, gives 3, while Z and
    // Normal both give 5. Arbitrary lies beyond the table and takes its matrix from a vector.
    static constexpr int wcs_index[] = {0, 1, 3, 5, 5};  // by direction; Normal smooths along Z
    double matrix[9] = {};
    switch (s.direction) {
    case PREG_DIRECTION_X:
    case PREG_DIRECTION_Y:
    case PREG_DIRECTION_Z:
    case PREG_DIRECTION_NORMAL:
        if (PREGSRF_compute_trans_mat_from_WCS_index(wcs_index[s.direction], matrix) != 0) {
            s.direction = previous;
            return;
        }
        std::memcpy(d->transformation, matrix, sizeof matrix);
        d->transformation_defined = 1;
        // An axis direction has no vector object, so one left from an earlier arbitrary direction
        // must not reach the core record.
        d->direction_vector = NULL_TAG;
        break;
    case PREG_DIRECTION_ARBITRARY: {
        UI_DIRR_options_s options{};
        UI_DIRR_init_options(&options);
        int response = 0;
        const tag_t vector = UI_DIRR_construct(&options, -2, &response);
        if (response == UI_DIRR_CANCEL) {
            s.direction = previous;
            // Cancelling the vector ends the whole dialog as cancelled, not just this choice of
            // direction.
            if (d->dialog != nullptr) mtEndEventLoop(d->dialog, MT_CANCEL_RESPONSE);
            return;
        }
        if (vector == NULL_TAG || PREGSRF_compute_trans_mat_from_vec_tag(vector, matrix) != 0) {
            s.direction = previous;
            return;
        }
        std::memcpy(d->transformation, matrix, sizeof matrix);
        d->transformation_defined = 1;
        d->direction_vector = vector;
        break;
    }
    default:
        // The matrix keeps its old numbers; the cleared flag is what marks it as not in force.
        d->transformation_defined = 0;
        d->direction_vector = NULL_TAG;
        break;
    }
    d->direction_in_force = s.direction;
}

void PREG_UI_display_uv_labels(PREG_UI_data_t* d, const BSURF_DATA* surface) {
    brevel::modifysrf::display_uv_labels(d->preview.face, surface);
}

void PREG_UI_begin_animation(PREG_UI_data_t* d) { brevel::modifysrf::begin_animation(d->preview); }
void PREG_UI_end_animation(PREG_UI_data_t* d) { brevel::modifysrf::end_animation(d->preview); }

// Runs the full smoothing and shows it unblended. PREG_UI_preview then calls
// PREG_UI_apply_percentage, which replaces the picture with the blend.
int PREG_UI_do_animation(PREG_UI_data_t* d) {
    PREG_CORE_data_t core = core_of(d);
    const CoreBase base(core, d->base);
    if (const int code = PREGSRF_core(&core); code != 0) return code;
    take_full_result(d, core);
    if (d->preview.face != NULL_TAG) brevel::modifysrf::update_animation(d->preview, d->full_result);
    return 0;
}

int PREG_UI_apply_percentage(PREG_UI_data_t* d, bool with_deviation) {
    // Both ends of the blend are needed, so a change of percentage before the first smoothing ends
    // here with a code and draws nothing.
    if (d->base == nullptr || d->full_result == nullptr) return PREG_ERR_NOTHING_TO_BLEND;
    int error = 0;
    BSURF_DATA* blend = PREGSRF_scale_by_percentage(d->base, d->full_result, d->settings->modification_percentage,
                                                    d->preview.version, &error);
    // A missing blend counts as a failure even when the host gave no error code.
    if (blend == nullptr) return error != 0 ? error : MODIFYSRF_ERR_BAD_SURFACE;
    // The animation installs its own copy, so the blend can be freed on return.
    brevel::ScopeExit free_blend([blend] { ev4350(blend); });
    if (with_deviation) {
        double deviation = 0, point[3] = {};
        // Measured from the base to the blend, so the marker belongs to the percentage in force
        // and not to the full result.
        if (const int code = PREGSRF_compute_error(d->base, blend, &deviation, point); code != 0) return code;
        brevel::modifysrf::display_deviation(d->preview.face, deviation, point, blend);
    }
    if (d->settings->preview && d->preview.animation != NULL_TAG) {
        // The net moves with the blend so that the poles on screen belong to the surface shown.
        PREG_UI_move_net(d, blend);
        brevel::modifysrf::update_animation(d->preview, blend);
    }
    return 0;
}

void PREG_UI_report(int code) {
    if (code == 0) return;
    if (code == PREG_ERR_NO_ENTITY) {
        const char* const lines[] = {"No entity selected."};
        mtInformationDialog("Smoothing Criteria", lines, 1, true, nullptr);
        return;
    }
    const char* const lines[] = {"Unable to perform pole smoothing."};
    mtErrorDialog("Smoothing Criteria", lines, 1, true, nullptr);
}

void PREG_UI_preview(PREG_UI_data_t* d, bool with_deviation) {
    // There is no dialog yet when edit mode previews the feature before opening it.
    if (d->dialog != nullptr) MT_update_dialog_data(d->dialog);
    if (const int code = PREG_UI_do_animation(d); code != 0) {
        PREG_UI_end_animation(d);
        PREG_UI_report(code);
        d->settings->preview = 0;
        if (d->dialog != nullptr) {
            QJUI_value_cb_s off{};
            off.integer = 0;
            // Item 2 is PREVIEW in the dialog's Item enum; the two must change together.
            mtSetItemValue(d->dialog, 2, &off);
        }
    }
    PREG_UI_apply_percentage(d, with_deviation);
}

int PREG_execution(PREG_UI_data_t* d) {
    PREG_CORE_data_t core = core_of(d);
    const CoreBase base(core, d->base);
    brevel::modifysrf::Commit commit;
    commit.tool = brevel::modifysrf::tool_of_type(MODIFYSRF_TYPE_POLE_SMOOTHING);
    commit.face = d->preview.face;
    commit.feature = d->feature;
    commit.core = &core;
    commit.create_frec = &create_frec;
    commit.edit_frec = &edit_frec;
    // Passed by address because the commit clears the mark when raising its importance fails.
    commit.dialog_mark = &d->dialog_mark;
    const int code = brevel::modifysrf::commit(commit);
    // Done whatever the code: if the host put a new result in the record, the command has to take
    // it over or nobody would free it.
    take_full_result(d, core);
    return code;
}

// Makes the face as it now stands the starting point of the next smoothing, then rebuilds the net
// and the segment picks on it.
void PREG_UI_rebase(PREG_UI_data_t* d, const std::vector<int>& saved_segment_states) {
    const tag_t face = d->preview.face;
    if (face == NULL_TAG) return;
    BSURF_DATA* changed = PREG_UI_copy_face_surface(face, d->preview.version);
    if (changed != nullptr) {
        brevel::ScopeExit free_changed([&changed] {
            if (changed != nullptr) ev4350(changed);
        });
        double deviation = 0, point[3] = {};
        // The deviation compares the old base with the changed face, so it must be computed before
        // the old base is freed below.
        if (d->base != nullptr && PREGSRF_compute_error(d->base, changed, &deviation, point) == 0)
            brevel::modifysrf::display_deviation(face, deviation, point, changed);
        if (d->base != nullptr) ev4350(d->base);
        d->base = changed;
        // The command owns the surface now; clearing the local keeps the guard from freeing it.
        changed = nullptr;
    }
    PREG_UI_create_display_objects(d, d->settings->selected_only != 0);
    // States are matched by index, which makes sense only for equal counts: with 10 saved and 8
    // segments now, no pick is restored.
    if (d->settings->selected_only && saved_segment_states.size() == d->segment_states.size()) {
        for (std::size_t s = 0; s < saved_segment_states.size(); ++s) {
            // Only picks are carried over, and a segment that is locked in the new net stays
            // locked.
            if (saved_segment_states[s] != PREG_PICKED || d->segment_states[s] == PREG_LOCKED) continue;
            d->segment_states[s] = PREG_PICKED;
            PREG_UI_light(d, d->segment_objects[s], true);
        }
    }
    d->applied = true;
}
