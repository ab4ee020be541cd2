// The modify-surface frame of Pole Smoothing, Refit Face and Snip Surface:
// the animated preview over the face, the U/V and deviation marks, and the
// commit with its undo marks and its second attempt as a new surface.
#include "earlier_release/surfaces/modifysrf_frame.h"

#include <cstdio>
#include <exception>

#include "frame/item_builders.h"
#include "frame/modifysrf_ui.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxdefaults/cd.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/entity_hide.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/entity_query.h"
#include "hxeval/ev_routines.h"
#include "hxeval/evsrf.h"
#include "hxfeature/cmerr.h"
#include "hxmath/geom_vec.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/brep_frec.h"
#include "hxmodel/ffu_geometry.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"

namespace brevel::modifysrf {
namespace {

// Previews a surface over its face and commits the result. A FacePreview carries the preview's
// state: begin_animation fills it, update_animation swaps the surface inside it, and end_animation
// empties it and brings a hidden face back. A commit either edits an existing feature or runs
// attempt, once or twice, each time under its own undo mark. The table supplies the type, mark
// name and failure text these steps use, and tool_of_type finds its rows by type.
constexpr ModifySrfTool kTools[] = {
    {7, "DSN_regularize_surf_pole", "Pole Smoothing", "PoleRegular Create Frec",
     "Unable to create Pole Smoothing feature."},
    {6, "DSN_refit_face", "Refit", "Refit Create Frec", "Unable to create Refit Surface feature."},
    {5, "DSN_snip_surface", "Snip Surface", "Snip Create Frec", "Unable to create Snip Surface feature."},
};

constexpr double kLabelHeight = 0.125;
constexpr int kDeviationMarker = 6;

// Whether the host's display status of the face (es7034's flag) is 1.
bool display_status_is_one(tag_t face) {
    // The query takes the tag by address, so it gets a copy. For a null face the status stays 0
    // and the answer is false.
    tag_t f = face, base = NULL_TAG;
    int status = 0;
    if (face != NULL_TAG) es7034(&f, &base, &status);
    return status == 1;
}

DSS_TEMP_view_spec_s work_view_spec() {
    DSS_TEMP_view_spec_s spec{};
    // The option -1 is the same one display_deviation gives the marker call, so text and marker
    // ask for the same view.
    DSS_TEMP_get_view_spec_from_opt(-1, &spec);
    return spec;
}

// A hidden mark around one creation attempt; 0 (reported) when none could be set.
int set_creation_mark(const char* name) {
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_user_invisible, name);
    // A missing mark is reported but does not stop the attempt; undo_to and delete_to skip a mark
    // of 0.
    if (mark == 0) CMERR_print_error(UNDO_QJ_ERR_NO_MARK);
    return mark;
}

void undo_to(int mark, const char* name) {
    if (mark != 0) UNDO_QJ_undo_to_mark(mark, name);
}
void delete_to(int mark, const char* name) {
    if (mark != 0) UNDO_QJ_delete_to_mark(mark, name);
}

// Not associative: the host computes the surface and the face takes it, or
// a new B-surface body does. 0, the host's code, or 1 for a replacement or
// body that failed.
int replace_or_add_surface(const Commit& c, int as_new) {
    const tag_t kernel_face = ES_solid_ask_keldon_tag(c.face);
    MODIFYSRF_data_t* record = nullptr;
    if (const int code = MODIFYSRF_init_api_data(MODIFYSRF_INIT_CREATE, 0, &record); code != 0) return code;
    // The core record and the texts are the tool's: detached before the free.
    ScopeExit free_record([&record] {
        if (record == nullptr) return;
        record->core = nullptr;
        record->texts = nullptr;
        record->type = 0;
        MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &record);
    });
    // The record borrows the tool's core and texts for this call, which is why the guard above
    // detaches them again.
    record->type = c.tool->type;
    record->create_as_new = as_new;
    record->core = c.core;
    record->texts = c.texts;
    record->face = kernel_face;
    JQ_FACE_ask_body(kernel_face, &record->body);
    BSURF_DATA* surface = nullptr;
    // Declared after the record's guard, so it runs first: the surface is freed before the record.
    // It stays in force after a replacement or a new body too.
    ScopeExit free_surface([&surface] {
        if (surface != nullptr) ev4350(surface);
    });
    const int code = MODIFYSRF_create_bsrf(record, &surface);
    if (code != 0) return code;
    // A success code without a surface still counts as a failure.
    if (surface == nullptr) return 1;
    if (as_new == 0) {
        int status = 0;
        // A replacement counts only when the face took the surface: the
        // routine's -2 with no failure reported in its status.
        const int replaced = MODIFYSRF_UI_replace_face(kernel_face, surface, &status);
        // A return of -2 with status 0 gives 0; -2 with status 5, or any other return, gives 1.
        return replaced == -2 && status == 0 ? 0 : 1;
    }
    tag_t body_feature = NULL_TAG;
    // Success is judged by the tag alone, which stays null when no feature was made.
    j_create_brep_frec(surface, &body_feature);
    return body_feature != NULL_TAG ? 0 : 1;
}

bool ask_new_surface() {
    static const char* const lines[] = {"Unable to replace original face.", "Do you want to create a new surface?"};
    static const MT_BUTTONS_t yes_no{{{true, "&Yes"}, {false, nullptr}, {true, "&No"}}};
    mtPromptArea("Confirm Operation");
    // Only -2 counts as yes, so any other way of leaving the dialog declines the new surface.
    return mtInformationDialog("Feature Creation", lines, 2, true, &yes_no) == -2;
}

void show_creation_failure(const ModifySrfTool& tool) {
    const char* const lines[] = {tool.failure_text};
    mtInformationDialog("Feature Creation", lines, 1, true, nullptr);
}

// One attempt under its creation mark: the attempt's code; the mark is
// gone on every way out, and a failed attempt is undone.
int attempt(const Commit& c, bool associative, int as_new, bool may_retry, bool* retry) {
    const char* name = c.tool->creation_mark;
    const int mark = set_creation_mark(name);
    // With a creation mark set, the dialog's own mark is given this attempt's name. If that fails,
    // the caller's mark is zeroed through the pointer, so it is not taken for a usable one later.
    if (mark != 0 && c.dialog_mark != nullptr && *c.dialog_mark != 0) {
        logical was_important = false;
        if (const int code = UNDO_QJ_set_mark_importance(*c.dialog_mark, name, &was_important); code != 0) {
            CMERR_print_error(code);
            *c.dialog_mark = 0;
        }
    }
    int result = 0;
    try {
        if (associative) {
            FEATURE_RECORD_p_t feature = nullptr;
            result = c.create_frec(c.core, as_new, &feature);
        } else {
            result = replace_or_add_surface(c, as_new);
        }
    } catch (...) {
        // The first error is held because undoing may throw as well; a second one is only logged,
        // and the caller still receives the original.
        std::exception_ptr held = std::current_exception();
        try {
            undo_to(mark, name);
            delete_to(mark, name);
        } catch (...) {
            log_dropped_host_error();
        }
        std::rethrow_exception(held);
    }
    // Set up only after the try block, whose handler deletes the mark itself. It runs on return,
    // so the undo calls below still find the mark.
    ScopeExit remove_mark([mark, name] { delete_to(mark, name); });
    *retry = false;
    if (result != 0 && may_retry) {
        // The failed attempt is undone before the question appears, and the failure dialog is not
        // shown on this path, even when the answer is no.
        undo_to(mark, name);
        *retry = ask_new_surface();
    } else if (result != 0) {
        undo_to(mark, name);
        show_creation_failure(*c.tool);
    } else {
        // The update runs while the creation mark still exists; the guard deletes the mark
        // afterwards.
        UPDATE_do_update_no_message();
    }
    return result;
}

}  // namespace

// The result points into the static table, so callers need not free it. An unlisted type, such as
// 4, gives null.
const ModifySrfTool* tool_of_type(int type) {
    for (const ModifySrfTool& tool : kTools)
        if (tool.type == type) return &tool;
    return nullptr;
}

tag_t display_target_of(tag_t face) {
    if (face == NULL_TAG || !CONTEXT_ask_in_context()) return face;
    // In context the preview belongs on the face's occurrence under the work occurrence; without
    // one it falls back to the face itself.
    const tag_t occurrence = OCC_find_occurrence(CONTEXT_ask_work_occ(), face);
    return occurrence != NULL_TAG ? occurrence : face;
}

void map_to_occurrence(tag_t face, double point[3], bool direction) {
    if (face == NULL_TAG || !CONTEXT_ask_in_context()) return;
    const tag_t work = CONTEXT_ask_work_occ();
    if (work == NULL_TAG) return;
    // The array is changed in place. Tangents need the direction transform, because an
    // occurrence's shift must not be added to them.
    direction ? OCC_transform_direction(work, point) : OCC_transform_point(work, point);
}

void begin_animation(FacePreview& preview) {
    // A preview that is already running is left alone, so a repeated call cannot overwrite an
    // animation and surface still owned.
    if (preview.face == NULL_TAG || preview.animation != NULL_TAG) return;
    SURF* surface = nullptr;
    if (evsrfu_ver(preview.face, preview.version, &surface) != 0 || surface == nullptr) return;
    ScopeExit free_surface([&surface] {
        if (surface != nullptr) evsrff(surface);
    });
    const tag_t target = display_target_of(preview.face);
    const tag_t animation = ANIM_OBJ_create(ANIM_OBJ_KIND_SURFACE, target, target, target, surface);
    if (animation == NULL_TAG) return;
    // On an early exit this guard runs before the surface's, so the animation goes before the
    // surface it was made from.
    ScopeExit delete_animation([animation] { ANIM_OBJ_delete(animation); });
    const tag_t face = preview.face;
    // A negative face color is raised to 0. A normal direction of 0 is passed on as -1, any other
    // as 1.
    ANIM_OBJ_set_display(animation, std::max(0, ES_read_face_color(face)), ES_read_shaded(face), ES_read_srfanl(face),
                         QX_face_ask_normdir(face) == 0 ? -1 : 1, 0);
    if (display_status_is_one(face)) {
        gt314(target);
        // The tag actually hidden is kept, which may be the occurrence, so that end_animation
        // shows the same object again.
        preview.hidden = target;
    }
    // From here the preview owns both the animation and the surface, and end_animation has to
    // release them.
    delete_animation.release();
    free_surface.release();
    preview.animation = animation;
    preview.surface = surface;
}

void update_animation(FacePreview& preview, const BSURF_DATA* surface) {
    if (preview.animation == NULL_TAG || preview.surface == nullptr || surface == nullptr) return;
    // The preview works on its own copy, so the caller keeps its surface and the in-context
    // adjustment below does not touch it.
    BSURF_DATA* copy = FFU_copy_a_BSURF_DATA(surface);
    if (copy == nullptr) return;
    ScopeExit free_copy([&copy] {
        if (copy != nullptr) ev4350(copy);
    });
    if (CONTEXT_ask_in_context()) ANIM_OBJ_adjust_geomery(copy, 4, 3);
    // Only the inner B-surface is exchanged; the outer record remains the one the animation was
    // created with. The former B-surface is freed here, as nothing else in the preview refers to
    // it.
    if (preview.surface->bsurf != nullptr) ev4350(preview.surface->bsurf);
    preview.surface->bsurf = copy;
    // The guard reads this variable by reference, so clearing it hands the copy to the preview.
    copy = nullptr;
    ANIM_OBJ_update_geometry(preview.animation, nullptr, preview.surface);
}

void end_animation(FacePreview& preview) noexcept(false) {
    // Any one of the three is enough to go on, so a face hidden without an animation on record is
    // still brought back.
    if (preview.animation == NULL_TAG && preview.surface == nullptr && preview.hidden == NULL_TAG) return;
    const tag_t animation = preview.animation;
    SURF* surface = preview.surface;
    const tag_t hidden = preview.hidden;
    // The fields are emptied before anything is released, so if a release throws, a later call
    // does not free the same things twice.
    preview.animation = NULL_TAG;
    preview.surface = nullptr;
    preview.hidden = NULL_TAG;
    // The face comes back when the preview hid it, whatever the host's
    // status query would answer now: asked again, a face hidden under a
    // status of 1 that later reads otherwise stayed off the screen.
    end_all([animation] { if (animation != NULL_TAG) ANIM_OBJ_delete(animation); },
            [surface] { if (surface != nullptr) evsrff(surface); },
            [hidden] { if (hidden != NULL_TAG) gt315s(hidden); });
}

void display_uv_labels(tag_t face, const BSURF_DATA* surface) {
    if (surface == nullptr) return;
    double out[EV_RESULT_SIZE] = {};
    // The evaluator keeps its cache in the record; the surface stays as it is.
    if (ev4300(const_cast<BSURF_DATA*>(surface), EV_REQUEST_FIRST, 0.5, 0.5, out) != 0) return;
    // The result holds the point in entries 0 to 2, the U derivative in 3 to 5 and the V
    // derivative in 6 to 8, taken at the parameters 0.5, 0.5.
    double point[3] = {out[0], out[1], out[2]};
    double du[3] = {out[3], out[4], out[5]};
    double dv[3] = {out[6], out[7], out[8]};
    map_to_occurrence(face, point);
    map_to_occurrence(face, du, true);
    map_to_occurrence(face, dv, true);
    // Unitized after the mapping, so the vectors drawn have unit length even if the transform
    // changed it.
    hx::geom::unitize3(du, 1e-10);
    hx::geom::unitize3(dv, 1e-10);
    // Dividing by the view scale keeps the arrows the same size on screen: an arrow length of 1 at
    // scale 2 is 0.5 in model units.
    const double length = acom.arrow_length / DSS_VIEW_ask_scale(DSS_VIEW_ask_work_view());
    const DSS_TEMP_view_spec_s spec = work_view_spec();
    const struct {
        const double* direction;
        const char* label;
    } arrows[] = {{du, "U"}, {dv, "V"}};
    for (const auto& arrow : arrows) {
        b611(point, arrow.direction, 2, 0);
        double tip[3];
        // The label sits at the arrow's tip: from the origin with length 0.5 and direction (1, 0,
        // 0) it goes to (0.5, 0, 0).
        for (int k = 0; k < 3; ++k) tip[k] = point[k] + length * arrow.direction[k];
        DSS_TEMP_display_text(&spec, 0, 4, tip, arrow.label, kLabelHeight, 0);
    }
}

void display_deviation(tag_t face, double deviation, const double point[3], const BSURF_DATA* surface) {
    // The former marks must go first; the U/V labels are drawn again at the end because this
    // erases them too.
    DSS_TEMP_erase_temp_display(0);
    // A copy, since the mapping works in place and the caller's point is const.
    double at[3] = {point[0], point[1], point[2]};
    map_to_occurrence(face, at);
    DSS_TEMP_display_markers(-1, kDeviationMarker, 0, 0, 1, at);
    char text[32];
    // Four significant digits: 0.0123456 is shown as 0.01235.
    std::snprintf(text, sizeof text, "%2.4g", deviation);
    const DSS_TEMP_view_spec_s spec = work_view_spec();
    DSS_TEMP_display_text(&spec, 0, 4, at, text, kLabelHeight, 0);
    display_uv_labels(face, surface);
}

int commit(const Commit& c) {
    if (c.face == NULL_TAG || c.tool == nullptr) return 0;
    int associative = 0;
    cdUIaskoutput_editff_assoc(&associative);
    // An existing feature is edited without a creation mark or a second attempt. It is logged for
    // update even when the edit returns an error code.
    if (c.feature != nullptr) {
        const int code = c.edit_frec(c.core, c.feature);
        UPDATE_log_object_to_update(FREC_ask_feature_tag(c.feature));
        return code;
    }
    int as_new = 0;
    bool first = true;
    for (;;) {
        bool retry = false;
        // At most two passes. The first runs with as_new 0 and may ask; if it fails with 1 and the
        // user agrees, the second runs with as_new 1 and may not ask, so its result is final. A
        // refusal returns the first code.
        const int result = attempt(c, associative == 1, as_new, first && as_new == 0, &retry);
        if (!retry) return result;
        first = false;
        as_new = 1;
    }
}

void attach_and_wire_item(MT_item_s& item, int kind, int attach_side, int attach_item, MT_callback_t callback,
                          bool dragged, void* client_data) {
    // A side of 0 means no attachment, and the item's attachment fields are left as they are.
    if (attach_side != 0) {
        item.attachment_count = 1;
        item.attachments[0][0] = attach_side;
        item.attachments[0][1] = attach_item;
        item.attachments[0][2] = 0;
    }
    if (callback == nullptr) return;
    // These kinds carry the callback in the item's own fields; the others register it by reason.
    // For these kinds `dragged` has no effect.
    const bool entry = kind == MT_OPEN_CB_ITEM || kind == MT_APPLY_CB_ITEM || kind == MT_SENSITIVITY_CB_ITEM ||
                       kind == MT_VISIBILITY_CB_ITEM;
    if (entry) {
        item.callback = callback;
        item.client_data = client_data;
        return;
    }
    brevel::add_item_callback(item, MT_REASON_VALUE_CHANGED, callback, client_data);
    if (dragged) brevel::add_item_callback(item, MT_REASON_DRAGGED, callback, client_data);
}

}  // namespace brevel::modifysrf
