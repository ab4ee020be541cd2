// Through Curves' checks before a build, in their order, each refusal with
// its message; the choices they take effect on stay changed (see tc_ui_dlg.h).
#include "earlier_release/surfaces/skin_cre_menu.h"
#include "earlier_release/surfaces/tc_ui_dlg.h"
#include "hxcore/om_object.h"
#include "hxcore/tag.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmodel/ffu_list.h"

namespace {

// Decides whether the dialog's values can be built, and brings the data into line with the chosen
// options on the way. Plain values are checked first; then strings, collectors and vectors that
// the chosen alignment or construction does not use are dropped, and By Points writes its points
// into a fresh section profile last. A refusal stops at the first problem and leaves earlier
// changes in place, so the order of the steps matters.
constexpr int kMinDegree = 1, kMaxDegree = 24;

bool any_continuity(const TC_UI_values_t& v) { return v.start_continuity > 0 || v.end_continuity > 0; }

}  // namespace

bool TC_UI_validate_input(TC_UI_data_t* data) {
    TC_UI_values_t& v = *data->values;
    // Negative and zero distances are told apart only for the message; both are refused.
    if (v.distance_tolerance < 0) {
        TC_UI_error("Invalid tolerance.");
        return false;
    }
    if (v.distance_tolerance == 0) {
        TC_UI_error(TC_UI_MSG_ZERO_TOLERANCE);
        return false;
    }
    if (v.angle_tolerance <= 0) {
        TC_UI_error("Invalid tolerance.");
        return false;
    }
    // Saved only after both tolerances have passed, because the texts written next are what the
    // builder receives.
    data->distance_tolerance = v.distance_tolerance;
    data->angle_tolerance = v.angle_tolerance;
    TC_UI_write_tolerance_texts(data);
    // Both ends of the range are allowed: 1 and 24 pass, 0 and 25 do not.
    if (v.v_degree < kMinDegree || v.v_degree > kMaxDegree) {
        TC_UI_error("Invalid degree.");
        return false;
    }
    if (v.closed_in_v && any_continuity(v)) {
        TC_UI_error("Constraint not allowed for closed v.");
        return false;
    }
    // A side set above G0 needs its own face collector. Start at G1 with only an end collector is
    // refused.
    if ((v.start_continuity > 0 && data->start_face_collector == NULL_TAG) ||
        (v.end_continuity > 0 && data->end_face_collector == NULL_TAG)) {
        TC_UI_error("No constraint face is selected for some continuity constraints.");
        return false;
    }
    TC_UI_delete_unused_face_collectors(data);
    // Spine Curve needs at least one object in the spine; for the other alignments a spine
    // collected earlier is dropped so that it does not reach the build.
    if (v.alignment == TC_UI_ALIGN_SPINE) {
        if (TC_UI_member_count(data->spine) == 0) {
            TC_UI_error("No spine curve is selected.");
            return false;
        }
    } else {
        TC_UI_drop_spine(data);
    }
    if (v.alignment != TC_UI_ALIGN_DISTANCE && data->alignment_direction != NULL_TAG) {
        if (auto* direction = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(data->alignment_direction)))
            FFU_ja_log_object_to_delete(direction);
        data->alignment_direction = NULL_TAG;
    }
    // A zero vector takes back the direction an earlier Distance choice may have left in the
    // builder.
    if (v.alignment != TC_UI_ALIGN_DISTANCE && v.alignment != TC_UI_ALIGN_ANGLES) {
        const VEC3_s zero{0, 0, 0};
        JA_MESH_SURFACE_BUILDER_set_distance_alignment_vector(data->builder, &zero);
    }
    if (v.construction == TC_UI_CONSTRUCT_SPLINE_POINTS) {
        TC_UI_drop_spine(data);
        if (TC_UI_member_count(data->template_string) > 0) TC_UI_drop_template(data);
        v.start_continuity = v.end_continuity = 0;
        TC_UI_show_int(data, TC_UI_ITEM_START, 0);
        TC_UI_show_int(data, TC_UI_ITEM_END, 0);
        // Called a second time because both continuities have just become 0, which can leave
        // collectors unused that were still needed above.
        TC_UI_delete_unused_face_collectors(data);
    }
    if (v.preserve_shape && v.alignment != TC_UI_ALIGN_PARAMETER && v.alignment != TC_UI_ALIGN_BY_POINTS) {
        TC_UI_error(TC_UI_MSG_PRESERVE);
        return false;
    }
    if (v.alignment == TC_UI_ALIGN_BY_POINTS) {
        if (!DPAL_is_loaded(&data->dpal)) {
            TC_UI_error("Alignment points need to be re-specified for By Points option.");
            return false;
        }
        // The points must go into a profile made from the present strings, so it is emptied and
        // refilled before they are written.
        TC_UI_unload_cmp_dpal(data, true, false);
        if (int status = TC_UI_load_cmp_profile(data, true, false, false); status != 0) return false;
        const int written = TC_UI_write_alignment_points(data, data->section_profile);
        if (written == DPAL_WRITE_NOTHING_TO_WRITE) {
            TC_UI_error("Alignment points need to be re-specified for By Points option.");
            return false;
        }
        if (written != 0) return false;
        SKIN_journal_point_alignment(data->builder, data->section_profile);
    }
    return true;
}

