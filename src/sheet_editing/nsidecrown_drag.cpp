// N-sided crown drag: loads the crown's integers and shape values, finds
// the face to show, builds the crown's B-surface, runs the n-sided crown
// loop with the two callbacks, and writes the accepted values back.
#include "sheet_editing/nsidecrown_drag.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "frame/scope_guards.h"
#include "handles/drag_face.h"
#include "hxassemblyref/occ.h"
#include "hxcore/om_object.h"
#include "hxeval/ev_routines.h"
#include "hxeval/evsrf.h"
#include "hxeval/law_ext_preview.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/bs_face_options.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "sheet_editing/bs_drag_client.h"
#include "sheet_editing/nsidecrown_data.h"
#include "surfaces_from_curves/secsrf_drag_ui.h"

namespace {

constexpr int kCancelled = -3, kLeft = -4;
constexpr int kShownValues = 7;
constexpr int kVersionSlot = 7;  // of the drag's integers: the crown's dialog version
constexpr const char* kMarkName = "Drag Section Surface";

// Integer parameters by position.
enum Integer { PATCH_FLAG = 0, MATCH_BOUNDARY_FACE = 1, AREA_MODE = 2, ORIENTATION_METHOD = 3, TRIM_OR_MERGE = 4 };
// Orientation methods of the loop's four flow choices.
constexpr int kOrientationOfChoice[] = {1, 2, 3, 5};

enum ChangeState { NO_CHANGE = 0, RESET_REQUESTED = 1, OPTION_CHANGED = 2 };
enum ScalerMode { SCALER_START = 0, SCALER_CARRY_ON = 2, SCALER_RELEASE = 3 };

// One drag at a time: what the loop's callbacks work on.
struct CrownDrag {
    double initial_values[NCROWN_SHAPE_VALUES];
    double values[NCROWN_SHAPE_VALUES];
    int initial_integers[NCROWN_INTEGERS];
    int integers[NCROWN_INTEGERS];
    int change_state = NO_CHANGE;
    int scaler_mode = SCALER_START;
    NCROWN_data_t* crown = nullptr;
    Norvik::FEATURE_RECORD* feature = nullptr;
    bool no_target = false;
    bool in_occurrence = false;
};

CrownDrag& drag() {
    static CrownDrag d;
    return d;
}

void tell(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

const int* crown_integers(const NCROWN_data_t* crown) { return &crown->patch_flag; }

// Builds from the given integers and shape values with the current scaler
// mode; null with *error set when nothing comes back.
BSURF_DATA* scale(const int* integers, const double* values, int* error) {
    const NCROWN_data_t* c = drag().crown;
    *error = 0;
    BSURF_DATA* built = BSRF_scale_n_side_bsf(c->n_boundary, c->boundary, c->n_faces, c->faces, c->evaluable_curve,
                                              c->second_curve, integers, values, c->distance_tolerance,
                                              &drag().scaler_mode, error);
    if (built != nullptr && *error > 0) {
        ev4350(built);
        built = nullptr;
    }
    if (built == nullptr && *error <= 0) *error = 1;
    return built;
}

// Tells the host's scaler the drag is over.
void release_scaler() {
    drag().scaler_mode = SCALER_RELEASE;
    int error = 0;
    if (BSURF_DATA* left = scale(drag().integers, drag().values, &error)) ev4350(left);
}

int nsidecrown_rebuild_bsurf(BSURF_DATA* target) {
    CrownDrag& d = drag();
    int error = 0;
    if (d.change_state == RESET_REQUESTED) {
        d.scaler_mode = SCALER_RELEASE;
        if (BSURF_DATA* again = scale(crown_integers(d.crown), d.crown->shape_values, &error)) ev4350(again);
        d.scaler_mode = SCALER_START;
    } else {
        d.scaler_mode = d.change_state == OPTION_CHANGED ? SCALER_START : SCALER_CARRY_ON;
    }
    BSURF_DATA* built = scale(d.integers, d.values, &error);
    if (built == nullptr) return error;
    if (d.in_occurrence) BS_DRAG_cnvt_occ_bs(NULL_TAG, built);
    // The target keeps its identity with the new content; the built record
    // now holds the old arrays and goes.
    std::swap(*target, *built);
    ev4350(built);
    BSURF_reset_cache(target);
    return 0;
}

}  // namespace

void NSIDECROWN_drag_init_CB_t(BS_DRAG_animate_s*, logical, double* values) {
    CrownDrag& d = drag();
    d.change_state = OPTION_CHANGED;
    const int code = static_cast<int>(values[0]);
    const int value = static_cast<int>(values[1]);
    switch (code) {
    case 0:
        std::copy(std::begin(d.initial_values), std::end(d.initial_values), d.values);
        std::copy(std::begin(d.initial_integers), std::end(d.initial_integers), d.integers);
        d.change_state = RESET_REQUESTED;
        break;
    case 1: d.integers[MATCH_BOUNDARY_FACE] = value; break;
    case 2:
        if (value >= 0 && value < 4) d.integers[ORIENTATION_METHOD] = kOrientationOfChoice[value];
        break;
    case 3: d.integers[TRIM_OR_MERGE] = value; break;
    default: break;
    }
}

void NSIDECROWN_drag_cverts_CB_t(double* values, BS_DRAG_client_s* client, BSURF_DATA* live, int* failed) {
    *failed = 0;
    if (client != nullptr) client->modified = false;
    CrownDrag& d = drag();
    std::copy_n(values, kShownValues, d.values);
    const int error = live != nullptr && d.crown != nullptr ? nsidecrown_rebuild_bsurf(live) : 1;
    d.change_state = NO_CHANGE;
    // The loop redraws the rebuilt surface from its reset cache.
    if (error > 0) *failed = 1;
}

namespace {

Norvik::NSIDECROWN_feature_parms* crown_parms(Norvik::FEATURE_RECORD* feature) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::NSIDECROWN_feature_parmsClassId)) return nullptr;
    return static_cast<Norvik::NSIDECROWN_feature_parms*>(parms);
}

// Loads the drag's values: 0.5 and 0 unless the feature stores them.
void load_values(const Norvik::NSIDECROWN_feature_parms& parms, const NCROWN_data_t& crown) {
    CrownDrag& d = drag();
    std::fill(std::begin(d.integers), std::end(d.integers), 0);
    std::fill(std::begin(d.initial_integers), std::end(d.initial_integers), 0);
    std::fill(std::begin(d.values), std::end(d.values), 0.5);
    std::fill(std::begin(d.initial_values), std::end(d.initial_values), 0.5);
    const int n_integers = std::min(parms.integers.Count(), NCROWN_INTEGERS);
    for (int i = 0; i < n_integers; ++i) d.initial_integers[i] = d.integers[i] = crown_integers(&crown)[i];
    d.initial_integers[kVersionSlot] = d.integers[kVersionSlot] = crown.dialog_version;
    const int n_values = std::min(parms.values.Count(), NCROWN_SHAPE_VALUES);
    for (int i = 0; i < n_values; ++i) d.initial_values[i] = d.values[i] = crown.shape_values[i];
}

// The kernel face to show, NULL_TAG without a target (no-target flag set),
// or nullopt after the message when the crown cannot be dragged.
std::optional<tag_t> face_to_show(Norvik::FEATURE_RECORD* feature) {
    const tag_t target = FREC_ask_top_target_of_frec(feature);
    if (target == NULL_TAG) {
        drag().no_target = true;
        return NULL_TAG;
    }
    const std::vector<tag_t> faces = brevel::dragface::kernel_faces(target);
    const tag_t first = faces.empty() ? NULL_TAG : faces.front();
    if (first != NULL_TAG && FREF_is_surface_modified(FREF_find_fref_of_face(first))) {
        tell("Face has no surface");
        return std::nullopt;
    }
    if (drag().crown->patch_flag != 0) {
        // Triangular patches: the first face shows the crown. Without any
        // face there is nothing to draw the drag on.
        if (first != NULL_TAG) return first;
        tell("Face has no surface");
        return std::nullopt;
    }
    const tag_t own = brevel::dragface::own_face(faces);
    if (own != NULL_TAG) return own;
    tell(faces.size() >= 2 ? "Cannot drag booleaned face" : "Face has no surface");
    return std::nullopt;
}

// What the drag shows and releases: the face's evaluator surface (or a new
// one), its display settings when read, and the crown surface built at the
// start (what Reset restores).
struct Shown {
    tag_t face = NULL_TAG;
    SURF* surface = nullptr;
    BS_DRAG_definition_s definition{};
    bool settings_read = false;
    BSURF_DATA* built = nullptr;
    BS_DRAG_surface_s display{};

    Shown() = default;
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
    ~Shown() noexcept(false) {
        end_.run([this] {
            brevel::ScopeExit free_built([this] {
                if (built != nullptr) ev4350(built);
            });
            brevel::ScopeExit restore([this] {
                if (settings_read) j4313(definition.fcp_ids);
            });
            if (surface != nullptr) evsrff(surface);
        });
    }
    brevel::GuardEnd end_;
};

// The face's own B-surface: its evaluator surface's when it has one, else
// an approximation of the face. Null when neither can be had.
BSURF_DATA* face_bsurface(tag_t kernel_face, Shown& shown, double tolerance) {
    if (evsrfu(shown.face, &shown.surface) == 0 && shown.surface != nullptr &&
        shown.surface->type == BSURF_SURFACE_TYPE && shown.surface->bsurf != nullptr) {
        BSURF_DATA* own = shown.surface->bsurf;
        shown.surface->bsurf = nullptr;
        return own;
    }
    if (shown.surface != nullptr) {
        SURF* other = std::exchange(shown.surface, nullptr);
        evsrff(other);
    }
    int error = 0;
    BSURF_DATA* approximated = bs_from_rec_face(kernel_face, 2, tolerance, &error);
    if (approximated != nullptr && error != 0) {
        ev4350(approximated);
        return nullptr;
    }
    return approximated;
}

// Step 4: the face with its place, display and B-surface. False after the
// message when the face has no surface.
bool load_face(tag_t kernel_face, Shown& shown, BSURF_DATA*& face_surface) {
    CrownDrag& d = drag();
    shown.face = qxlook(kernel_face);
    if (const tag_t work_occ = CONTEXT_ask_work_occ(); work_occ != NULL_TAG) {
        if (const tag_t occurrence = OCC_find_occurrence(work_occ, shown.face); occurrence != NULL_TAG) {
            shown.face = occurrence;
            d.in_occurrence = true;
            BS_DRAG_cnvt_occ_bs(occurrence, nullptr);
        }
    }
    face_surface = face_bsurface(kernel_face, shown, d.crown->distance_tolerance);
    if (face_surface == nullptr) {
        tell("Face has no surface");
        return false;
    }
    int error = 0;
    if (shown.surface != nullptr) {
        shown.settings_read = j4311(shown.face, BS_EDIT_POLES, shown.definition.definition,
                                    shown.definition.further, shown.definition.fcp_ids, &error) == 0;
    }
    if (!shown.settings_read) {
        int* def = shown.definition.definition;
        def[0] = face_surface->n_poles_u, def[1] = face_surface->n_poles_v;
        def[2] = face_surface->order_u, def[3] = face_surface->order_v;
        def[4] = face_surface->closed_u, def[5] = face_surface->closed_v;
        shown.definition.further[0] = face_surface->n_patches_u;
        shown.definition.further[1] = face_surface->n_patches_v;
    }
    shown.display = brevel::dragface::preview_of(shown.face, nullptr, 2 * shown.definition.definition[0],
                                                 2 * shown.definition.definition[1]);
    return true;
}

// Step 5: the crown surface from the crown's own values, put into the
// face's evaluator surface (or a new one). False after the message.
bool build_crown(Shown& shown) {
    CrownDrag& d = drag();
    d.scaler_mode = SCALER_START;
    int error = 0;
    shown.built = scale(crown_integers(d.crown), d.crown->shape_values, &error);
    if (shown.built == nullptr) {
        tell("Unable to build surface");
        return false;
    }
    if (d.in_occurrence) BS_DRAG_cnvt_occ_bs(NULL_TAG, shown.built);
    const double whole[4] = {0, 1, 0, 1};
    BSURF_DATA* copy = em4341(shown.built, whole);
    if (copy == nullptr) {
        tell("Unable to build surface");
        return false;
    }
    if (shown.surface == nullptr) {
        shown.surface = static_cast<SURF*>(evallo(static_cast<int>(sizeof(SURF)), "evsrfu"));
        if (shown.surface == nullptr) {
            ev4350(copy);
            tell("Unable to build surface");
            return false;
        }
        shown.surface->type = BSURF_SURFACE_TYPE;
    }
    ev4350(shown.surface->bsurf);
    shown.surface->bsurf = copy;
    shown.definition.loaded = shown.built;
    return true;
}

// Step 8: the accepted values into the feature under the drag's mark, then
// the update unless the caller runs it. The result, -3 when the update fails.
int write_back(Norvik::NSIDECROWN_feature_parms& parms, int response, int caller_updates) {
    CrownDrag& d = drag();
    const int mark = CMERR_set_undo_mark(kMarkName);
    if (d.crown->patch_flag == 0) d.integers[AREA_MODE] = 0;
    try {
        for (int i = 0; i < std::min(parms.integers.Count(), NCROWN_INTEGERS); ++i)
            parms.integers.SetValue(i, d.integers[i]);
        for (int i = 0; i < std::min(parms.values.Count(), NCROWN_SHAPE_VALUES); ++i)
            parms.values.SetValue(i, d.values[i]);
        UPDATE_log_object_to_update(d.feature->Tag());
    } catch (...) {
        // Nothing half-written stays: the mark takes the writes back.
        int taken = mark;
        if (mark != 0) CMERR_undo_and_delete_mark(&taken, kMarkName);
        throw;
    }
    release_scaler();
    if (caller_updates != 0) {
        CMERR_delete_to_mark(mark, kMarkName);
        return response;
    }
    if (BS_DRAG_perform_update() != 0) {
        int taken = mark;
        CMERR_undo_and_delete_mark(&taken, kMarkName);
        tell("Unable to build surface");
        return kCancelled;
    }
    CMERR_delete_to_mark(mark, kMarkName);
    return response;
}

}  // namespace

int NSIDECROWN_drag(Norvik::FEATURE_RECORD* feature, int caller_updates) {
    CrownDrag& d = drag();
    d = CrownDrag{};
    Norvik::NSIDECROWN_feature_parms* parms = crown_parms(feature);
    int error = 0;
    NsidecrownData crown(parms != nullptr ? nsidecrown_read_data(feature, &error) : NsidecrownData());
    // The crown goes on every path; the module forgets it with it.
    brevel::ScopeExit forget_crown([&d] { d.crown = nullptr; });
    if (!crown || error != 0) {
        tell("Unable to build surface");
        return kLeft;
    }
    d.crown = crown.get();
    d.feature = feature;
    load_values(*parms, *crown.get());

    const std::optional<tag_t> kernel_face = face_to_show(feature);
    if (!kernel_face) return kCancelled;
    Shown shown;
    // The face's B-surface is owned from the moment it is had, whatever
    // host error comes while the face is loaded.
    BSURF_DATA* face_surface = nullptr;
    brevel::ScopeExit free_face_surface([&face_surface] {
        if (face_surface != nullptr) ev4350(std::exchange(face_surface, nullptr));
    });
    if (*kernel_face != NULL_TAG && !load_face(*kernel_face, shown, face_surface)) return kCancelled;
    const bool built = build_crown(shown);
    free_face_surface.end();
    if (!built) return kCancelled;

    BS_DRAG_client_s client{};
    client.edited = shown.face;
    client.client_int1 = d.crown->n_faces;
    client.definition = &shown.definition;
    client.values[0] = d.values[0];
    client.values[1] = d.values[1];
    shown.display.surface = shown.surface;
    BS_DRAG_animate_s animate{&client, &shown.display, NSIDECROWN_drag_init_CB_t, NSIDECROWN_drag_cverts_CB_t};
    const int response = BS_DRAG8_event_loop(&animate, d.values, d.integers, caller_updates);

    if (response == kCancelled || response == kLeft) {
        release_scaler();
        return response;
    }
    return write_back(*parms, response, caller_updates);
}
