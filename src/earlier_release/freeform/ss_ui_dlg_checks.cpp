// Duvuda Vodurod's checks before a surface is built, the preview every
// change updates and the report of an Apply (see ss_ui_dlg.h), with the
// helpers the dialog's modules share (ss_ui_dlg_internal.h).
#include <cstdio>
#include <vector>

#include "earlier_release/freeform/ss_ui_dlg.h"
#include "earlier_release/freeform/ss_ui_dlg_internal.h"
#include "frame/rebuild_options.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxeval/evcrv.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/k43_errors.h"
#include "hxmodelgeom/gensurf_calls.h"
#include "hxmodelgeom/rebuild.h"
#include "hxmodelgeom/stysweep.h"
#include "hxsteps/sc_collector.h"
#include "surfaces_from_curves/ui_message_box.h"

namespace ss_ui_dlg {

void error_dialog(const char* text) {
    const char* lines[] = {text};
    UI_show_message_box(QJUI_MESSAGE_BOX_ERROR, "Duvuda Vodurod", lines, 1);
}

// Without an open dialog this does nothing, so callers can use it unconditionally. It changes only
// what the item shows; the matching field in data->values has to be set by the caller, as
// set_alignment does.
void show_int(SS_UI_data_t* data, int item, int value) {
    if (data->dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.integer = value;
    mtSetItemValue(data->dialog, item, &v);
}

bool by_points(const SS_UI_data_t* data) { return data->values->alignment == 2; }

int section_count(SS_UI_data_t* data) { return SS_UI_list_count(data->sections); }
int guide_count(SS_UI_data_t* data) { return SS_UI_list_count(data->guides); }

// Sides 0 and 1 count sections, 2 and 3 count guides; an even side is a start, an odd one an end.
// With a single guide, side 2 gives true and side 3 gives false, so a lone string is a start and
// not also an end.
bool side_has_string(SS_UI_data_t* data, int side) {
    const int n = side < 2 ? section_count(data) : guide_count(data);
    return side % 2 == 0 ? n >= 1 : n >= 2;
}

void set_alignment(SS_UI_data_t* data, int alignment) {
    data->values->alignment = alignment;
    show_int(data, SS_UI_ITEM_ALIGNMENT, alignment);
}

void hide_display_body(SS_UI_data_t* data) {
    if (data->display_body != NULL_TAG) SS_UI_show_display_body(data, data->display_body, true);
}

}  // namespace ss_ui_dlg

using ss_ui_dlg::by_points;
using ss_ui_dlg::error_dialog;
using ss_ui_dlg::guide_count;
using ss_ui_dlg::hide_display_body;
using ss_ui_dlg::section_count;
using ss_ui_dlg::set_alignment;
using ss_ui_dlg::show_int;
using ss_ui_dlg::side_has_string;

// The pointer leads into data->values, so a write through it changes the dialog's stored value.
// The side is not range checked and must lie from 0 to SS_UI_SIDES - 1.
int* SS_UI_side_continuity(SS_UI_data_t* data, int side) {
    SS_UI_values_t& v = *data->values;
    int* sides[SS_UI_SIDES] = {&v.start_section_continuity, &v.end_section_continuity, &v.start_guide_continuity,
                               &v.end_guide_continuity};
    return sides[side];
}

// Returns the address of the side's tag rather than the tag, because callers create or clear the
// collector in place through it.
tag_t* SS_UI_side_collector(SS_UI_data_t* data, int side) {
    tag_t* sides[SS_UI_SIDES] = {&data->start_section_collector, &data->end_section_collector,
                                 &data->start_guide_collector, &data->end_guide_collector};
    return sides[side];
}

// The least that can make a surface is two sections, or one section with one guide. Beyond that,
// each string in both lists must be complete and have members: two good sections and a guide that
// is only begun still give false. List positions run from 1 to the count.
bool SS_UI_strings_complete(SS_UI_data_t* data) {
    const int n_sections = section_count(data), n_guides = guide_count(data);
    if (!(n_sections >= 2 || (n_sections == 1 && n_guides >= 1))) return false;
    for (FFU_list_s* list : {data->sections, data->guides})
        for (int i = 1; i <= SS_UI_list_count(list); ++i) {
            SS_UI_profile_t* p = SS_UI_list_at(list, i);
            if (p == nullptr || !p->complete || SS_UI_member_count(p) == 0) return false;
        }
    return true;
}

void SS_UI_refresh_navigation(SS_UI_data_t* data) {
    if (data->dialog == nullptr) return;
    // This clears the status line, so a message that must stay visible has to be written after
    // this call.
    mtStatusArea("");
    const bool complete = SS_UI_strings_complete(data);
    mtChangeNavButtonSensitivity(data->dialog, 0, complete);
    mtChangeNavButtonSensitivity(data->dialog, 1, complete);
    mtChangeNavButtonSensitivity(data->dialog, 2, true);
}

// Stops at the first failed check, after telling the user, and returns false. It also changes
// data: it fills empty side collectors and, for By Points, loads the builder profile. The
// in_dialog flag only decides whether a missing constraint face is told in an error dialog or on
// the status line.
bool SS_UI_check_inputs(SS_UI_data_t* data, bool in_dialog) {
    const REBUILD_data_s* r = data->rebuild;
    static constexpr const char* kTolerance[3] = {"G0 tolerance is invalid.", "G1 tolerance is invalid.",
                                                  "G2 tolerance is invalid."};
    if (r)
        for (int k = 0; k < 3; ++k)
            if (r->tolerance[k] <= 0) {
                error_dialog(kTolerance[k]);
                return false;
            }
    if (data->intersection_tolerance <= 0) {
        error_dialog("Intersection tolerance is invalid.");
        return false;
    }
    // A constrained side without faces takes its string's implicit ones.
    for (int side = 0; side < SS_UI_SIDES; ++side) {
        // Continuity 0 needs no face, and a side whose string does not exist is passed over, so a
        // value left on the end guide does not block a surface with one guide.
        if (*SS_UI_side_continuity(data, side) == 0 || !side_has_string(data, side)) continue;
        tag_t* collector = SS_UI_side_collector(data, side);
        int n_members = 0;
        tag_t* members = nullptr;
        // A failed query leaves the count at 0, so a collector that cannot be read is treated like
        // an empty one and gets the implicit faces.
        if (*collector != NULL_TAG && SC_collector_ask_members(*collector, &n_members, &members) == 0) SM_free(members);
        if (n_members > 0) continue;
        FFU_list_s* list = side < 2 ? data->sections : data->guides;
        // A start side takes the first string and an end side the last: with three guides, side 3
        // takes position 3.
        SS_UI_profile_t* p = SS_UI_list_at(list, side % 2 == 0 ? 1 : SS_UI_list_count(list));
        const std::vector<tag_t> faces = SS_UI_implicit_faces(p);
        // Nothing is reported here; a side that still has no collector is caught by the next loop.
        if (faces.empty() || SS_UI_add_faces_to_side(data, side, faces) != 0) continue;
        data->active_collector = *collector;
        data->face_rule_type = 1;
    }
    static constexpr const char* kNoFace[SS_UI_SIDES] = {
        "No constraint face for first Section.", "No constraint face for last Section.",
        "No constraint face for first Guide.", "No constraint face for last Guide."};
    // This is a separate loop so that one side's missing face does not keep the later sides from
    // getting their implicit faces.
    for (int side = 0; side < SS_UI_SIDES; ++side) {
        if (*SS_UI_side_continuity(data, side) == 0 || !side_has_string(data, side)) continue;
        if (*SS_UI_side_collector(data, side) == NULL_TAG) {
            if (in_dialog)
                error_dialog(kNoFace[side]);
            else
                mtStatusArea(kNoFace[side]);
            return false;
        }
    }
    data->builder_profile_loaded = false;
    if (by_points(data)) {
        // SS_UI_specify_points sets points_valid once default points are loaded. Without valid
        // points the toggle is switched off too, in the values and on the item, before the
        // message.
        if (!data->points_valid) {
            data->values->specify_points = 0;
            show_int(data, SS_UI_ITEM_SPECIFY_POINTS, 0);
            error_dialog("Change Alignment Type or re-specify Alignment Points.");
            return false;
        }
        data->builder_profile_loaded = true;
        SS_UI_reset_section_cmp(data);
        if (SS_UI_load_profile_to_builder(data->sections, data->builder, data->builder_profile, 0) != 0) {
            error_dialog("Some section is invalid.");
            return false;
        }
        // The points are written into the builder profile, so the profile has to be loaded first.
        // Any result other than 0 stops the build.
        const int written = DPAL_write_alignment_points(&data->dpal, data->builder_profile, data->g0_tolerance);
        if (written == DPAL_WRITE_NOTHING_TO_WRITE) error_dialog("Change Alignment Type or re-specify Alignment Points.");
        if (written != 0) return false;
        data->builder_profile_loaded = true;
    }
    if (STUDIO_SURFACE_construction_type(section_count(data), guide_count(data)) == 1) {
        for (int i = 1; i <= guide_count(data); ++i) {
            SS_UI_profile_t* p = SS_UI_list_at(data->guides, i);
            // A guide without a curve counts as not smooth, as does any answer of the continuity
            // test other than 1.
            const bool smooth = p && p->curve && ev_crv_is_g1_continous(p->curve, data->g1_tolerance) == 1;
            if (!smooth) {
                error_dialog("All guide(s) must be G1.");
                return false;
            }
        }
    }
    // One section goes with one to three guides; a fourth is refused here.
    if (section_count(data) == 1 && guide_count(data) >= 4) {
        error_dialog("There are too many guides.");
        return false;
    }
    return true;
}

// Returns the build's error code. A return of 0 does not prove that a surface was built: it also
// comes back when the preview is off, when strings are incomplete and when the checks fail. In the
// last case preview_failed tells the difference.
int SS_UI_update_preview(SS_UI_data_t* data) {
    const bool complete = SS_UI_strings_complete(data);
    // By Points holds only with at least two sections and at most one guide. Three sections and
    // two guides, for example, reset the alignment to 0. This has to come before the checks, which
    // read the alignment, and it waits until the strings are complete so that the choice survives
    // while they are being picked.
    if ((section_count(data) < 2 || guide_count(data) > 1) && complete && by_points(data)) set_alignment(data, 0);
    if (!complete || !data->values->preview) {
        hide_display_body(data);
        return 0;
    }
    int error = 0;
    if (SS_UI_check_inputs(data, false)) {
        SS_UI_apply(data, true, &error);
        // The codes -2 and -3 count as success here as in SS_UI_report_result. The refresh makes
        // buttons 0 and 1 sensitive again after an earlier failed preview.
        if (error == 0 || error == -2 || error == -3) {
            data->preview_failed = false;
            SS_UI_refresh_navigation(data);
            const REBUILD_data_s* r = data->rebuild;
            const int rb = (r->rebuild_type[0] != 0 || r->rebuild_type[1] != 0) ? MODL_refit_get_rb_status() : 0;
            if (rb != 0 && !data->quiet) MODL_refit_ui_disp_rb_err(rb, r);
            return error;
        }
        // The quiet flag holds back only the messages; the failure is still recorded below. A code
        // without a text of its own gets the general message.
        if (!data->quiet) {
            if (ERROR_decode(error) != nullptr)
                CMERR_print_error(error);
            else
                error_dialog("Unable to create surface.");
        }
    }
    // Failed checks and a failed build both end here. Buttons 0 and 1 stay insensitive until
    // SS_UI_refresh_navigation runs again with complete strings.
    data->preview_failed = true;
    if (data->dialog) {
        mtChangeNavButtonSensitivity(data->dialog, 0, false);
        mtChangeNavButtonSensitivity(data->dialog, 1, false);
    }
    return error;
}

void SS_UI_report_result(int code, SS_UI_data_t* data) {
    const REBUILD_data_s* r = data->rebuild;
    const bool rebuilding = r && (r->rebuild_type[0] != 0 || r->rebuild_type[1] != 0);
    // Returns true whenever a rebuild is switched on, even if its status is 0 and nothing was
    // shown. The last line of the method relies on this: with a rebuild on, code -3 writes no
    // status text.
    const auto show_rebuild = [&] {
        if (!rebuilding) return false;
        if (const int rb = MODL_refit_get_rb_status(); rb != 0) MODL_refit_ui_disp_rb_err(rb, r);
        return true;
    };
    if (code == 670946) {
        // The first word is the number of pairs, followed by a guide and a section index for each,
        // counted from 0. For {2, 0, 1, 1, 0} the first pass takes guide position 1 and section
        // position 2, the second guide 2 and section 1. The loop stops at 64 pairs, which is what
        // the buffer holds.
        int pairs[1 + 2 * 64] = {};
        if (k43_error_read_int_array(1 + 2 * 64, pairs) == 0)
            for (int i = 0; i < pairs[0] && i < 64; ++i) {
                SS_UI_profile_t* guide = SS_UI_list_at(data->guides, pairs[1 + 2 * i] + 1);
                SS_UI_profile_t* section = SS_UI_list_at(data->sections, pairs[2 + 2 * i] + 1);
                for (SS_UI_profile_t* p : {guide, section})
                    if (p && p->section) UI_SC_section_show(p->section, false);
                error_dialog("Highlighted strings do not intersect within tolerance");
                // Each pair is hidden again before the next is shown, so a message refers to its
                // own two strings.
                for (SS_UI_profile_t* p : {guide, section})
                    if (p && p->section) UI_SC_section_hide(p->section, false);
            }
        CMERR_print_error(-1);
        return;
    }
    if (code >= 672029 && code <= 672032) {
        show_rebuild();
        CMERR_print_error(-1);
        return;
    }
    if (code != 0 && code != -2 && code != -3) {
        CMERR_print_error(code);
        return;
    }
    // -2 and -3: the host built the surface with a warning; it is kept.
    if (!show_rebuild() && code == -3) mtStatusArea("Created Surface Does Not Match A Selected String");
}

