// Writing the N-sided surface dialog's record into the crown feature: the
// profiles, tolerances and faces, the rules of a type change, the area
// rectangle or orientation method, and the dialog's version stamp.
#include <algorithm>
#include <cstring>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/cmp_profile.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "sheet_editing/nsidecrown_data.h"
#include "sheet_editing/nsidecrown_dialog.h"

namespace {

// Below the 60 from which NSIDECROWN_edit hands a crown to the host's command, so a crown stamped
// here opens in this dialog again as long as it follows no curve.
constexpr int kDialogVersion = 50;
constexpr int kRunTimeCheck = 11;
const int kChecks[] = {kRunTimeCheck};
// One list per string, in the order of the selection: boundary first, spine second. The profiles
// come back in the same order.
const CMP_RT_check_list_s kCheckLists[2] = {{1, kChecks}, {1, kChecks}};

// The boundary and spine profiles of the selection; the one retry without
// checks is for an area rectangle that bounds the surface by itself.
int profiles_of(UI_SURF_NSIDED_data_t& r, CM_profile* profiles[2]) {
    profiles[0] = profiles[1] = nullptr;
    if (CMP_RT_to_om(&r.curves, kCheckLists, r.feature, profiles) == 0) return 0;
    const bool rectangle_bounds = r.type == NSIDED_TRIMMED_SINGLE_SHEET && r.orientation == NSIDED_AREA &&
                                  r.trim_to_boundary == 0 && nsided_rectangle().have_rectangle != 0;
    if (rectangle_bounds && CMP_RT_to_om(&r.curves, nullptr, r.feature, profiles) == 0) return 0;
    return NSIDED_ERR_BOUNDARY;
}

// Takes the stored pointer by reference, so the crown's own field changes with it. The links go
// while the old profile still exists, then the profile itself. A null replacement just empties the
// field.
void replace_profile(Norvik::FEATURE_RECORD* feature, CM_profile*& stored, CM_profile* replacement) {
    if (stored != nullptr) {
        CMP_fix_up_links(CMP_UNLINK, feature, stored);
        CMP_delete_profile(1, feature, stored);
    }
    stored = replacement;
}

void copy_text(char* target, const char* source) {
    // Cut to fit, the rest of the field zeroed.
    const std::size_t n = strnlen(source, NCROWN_TEXT_SIZE - 1);
    std::memcpy(target, source, n);
    std::memset(target + n, 0, NCROWN_TEXT_SIZE - n);
}

// The type's own values, as a change of type resets them.
void write_type(const UI_SURF_NSIDED_data_t& r, NCROWN_data_t& c, bool has_faces) {
    if (r.type == NSIDED_TRIANGULAR_PATCHES) {
        if (c.type != NSIDED_TRIANGULAR_PATCHES) {
            c.orientation_method = 1;
            if (has_faces) {
                c.match_boundary_face = 1;
                c.orientation_method = 5;
            } else {
                c.match_boundary_face = 0;
            }
            c.area_mode = 0;
            c.flag_word = 1;
            std::fill(std::begin(c.shape_values), std::end(c.shape_values), 0.5);
            c.shape_values[6] = 1.0;
        }
        c.type = NSIDED_TRIANGULAR_PATCHES;
        c.patch_flag = 1;
        c.trim_or_merge = r.merge_faces;
        return;
    }
    if (c.type != NSIDED_TRIMMED_SINGLE_SHEET) {
        c.area_mode = 0;
        c.flag_word = 1;
        // Only these four values are reset, the others stay as stored. An area rectangle further
        // down overwrites all nine.
        c.shape_values[0] = c.shape_values[4] = c.shape_values[8] = 1.0;
        c.shape_values[6] = 0.5;
        c.match_boundary_face = has_faces ? 1 : 0;
    }
    c.type = NSIDED_TRIMMED_SINGLE_SHEET;
    c.patch_flag = 0;
    c.trim_or_merge = r.trim_to_boundary;
    if (r.orientation == NSIDED_AREA) {
        // An area crown keeps no faces, so the copy the caller has just made is dropped again.
        // Pointer and count are cleared together so that nothing reads or frees the old block.
        SM_free(c.faces);
        c.faces = nullptr;
        c.n_faces = 0;
        c.match_boundary_face = r.match_boundary_face;
        c.orientation_method = 1;
        const UI_SURF_nsided_rectangle_s& rect = nsided_rectangle();
        c.area_mode = rect.have_rectangle ? 2 : 0;
        // The second picked corner is not stored, as it follows from b + d - a: with a (0,0,0), b
        // (4,0,0) and d (0,3,0) it is (4,3,0).
        if (rect.have_rectangle) {
            std::copy_n(rect.a, 3, c.shape_values);
            std::copy_n(rect.b, 3, c.shape_values + 3);
            std::copy_n(rect.d, 3, c.shape_values + 6);
        }
    } else if (c.orientation_method != 2) {
        c.vector = r.vector;
        c.orientation_method = r.vector != NULL_TAG ? 3 : 0;
    }
}

}  // namespace

// Works on a copy of each string's entities and hands it back only if one was replaced. A string
// that cannot be read is skipped, and a lost curve without a snapshot stays as it is.
void UI_SURF_nsided__refresh_snapshots(Norvik::FEATURE_RECORD* feature, CMP_RT_s* curves) {
    if (feature == nullptr) return;
    for (int string = 0; string < curves->n_strings; ++string) {
        int count = 0;
        tag_t* entities = nullptr;
        if (CMP_RT_ask_rm_entities(curves, string, &count, &entities) != 0) continue;
        brevel::ScopeExit free_entities([entities] { SM_free(entities); });
        bool replaced = false;
        for (int i = 0; i < count; ++i) {
            if (hx::entity::find(entities[i]) != nullptr) continue;
            int error = 0;
            const tag_t snapshot = CMP_ask_curve_snapshot(entities[i], feature, 0, 0, &error);
            if (error == 0 && snapshot != NULL_TAG) entities[i] = snapshot, replaced = true;
        }
        if (replaced) CMP_RT_replace_rm_entities(curves, string, count, entities, feature);
    }
}

// The snapshots are refreshed first because the profiles are built from the selection. A boundary
// that cannot be stored returns before any stored profile is deleted.
int UI_SURF_nsided__edit_feature(UI_SURF_NSIDED_data_t& r) {
    int error = 0;
    NsidecrownData crown = nsidecrown_read_data(r.feature, &error);
    if (!crown) return error != 0 ? error : NSIDECROWN_ERR_BAD_DATA;
    UI_SURF_nsided__refresh_snapshots(r.feature, &r.curves);
    CM_profile* profiles[2];
    if (const int code = profiles_of(r, profiles); code != 0) return code;
    NCROWN_data_t& c = *crown.get();
    // Read now, since the count is cleared before the new faces are copied in.
    const bool had_faces = c.n_faces > 0;
    replace_profile(r.feature, c.boundary_profile, profiles[0]);
    // The old spine goes even when no new one follows.
    if (c.spine_profile != nullptr) replace_profile(r.feature, c.spine_profile, nullptr);
    if (profiles[1] != nullptr) {
        c.spine_profile = profiles[1];
        c.orientation_method = 2;
    } else {
        c.spine_profile = nullptr;
        if (r.type == NSIDED_TRIMMED_SINGLE_SHEET) c.orientation_method = 0;
    }
    if (c.tolerance_texts != nullptr) {
        copy_text(c.tolerance_texts[0], r.distance_tolerance);
        copy_text(c.tolerance_texts[1], r.angle_tolerance);
    }
    const bool has_faces = r.n_faces > 0;
    // Only gaining or losing all faces changes the flag here: 0 to 3 faces sets it, 3 to 0 clears
    // it, 3 to 5 keeps the stored choice.
    if (!had_faces && has_faces) c.match_boundary_face = 1;
    if (had_faces && !has_faces) c.match_boundary_face = 0;
    // The record's face array is the host's block: the dialog's faces are
    // copied into a block of their own size.
    SM_free(c.faces);
    c.faces = nullptr;
    c.n_faces = 0;
    if (has_faces) {
        c.faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * std::size_t(r.n_faces)));
        if (c.faces == nullptr) return NSIDECROWN_ERR_BAD_DATA;
        std::copy_n(r.faces, r.n_faces, c.faces);
        c.n_faces = r.n_faces;
    }
    c.cleared_int = 0;
    c.cleared[0] = c.cleared[1] = 0;
    write_type(r, c, has_faces);
    c.dialog_version = kDialogVersion;
    NSIDECROWN_set_parms(r.feature, &c, 1, &error);
    UPDATE_log_object_to_update(r.feature->Tag());
    return error;
}

int UI_SURF_nsided__apply_cb(UI_STEPS_data_p) {
    UI_SURF_NSIDED_data_t& r = nsided_record();
    // Set before the write so that undoing to it takes back the whole edit. The record keeps the
    // mark even when the edit returns an error.
    r.undo_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "N-Sided Surface");
    return UI_SURF_nsided__edit_feature(r);
}
