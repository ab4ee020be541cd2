// The law surface's By Surface page: the shape comes from a base sheet and a
// control sheet of one face each. A B-surface base proposes a copy of itself
// as the control, "Move Pole" deforms either sheet on a copy while the
// preview follows the drag, and pole edits of a sheet a feature made go
// back into that feature.
#include <cstring>
#include <iterator>
#include <vector>

#include "frame/scope_guards.h"
#include "handles/bs_edit.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/ki_copy.h"
#include "hxfeature/frec.h"
#include "hxfeature/edit_feature_record.h"
#include "hxfeature/frec_insert.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/pristine_body.h"
#include "hxmessages/messages.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/cmod_body.h"
#include "hxmodel/face_sheet.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxundo/undo.h"
#include "hxundo/undo_keld.h"
#include "hxvehicle/die_punch.h"
#include "sheet_editing/editff_state.h"
#include "surfaces_from_curves/law_surf_parts.h"
#include "surfaces_from_curves/law_surf_ui.h"

namespace law_surf {
namespace {

constexpr int kItemCount = 17;
constexpr int kEngineItemOffset = 2;
constexpr int kDialogId = 5526;
constexpr int kMovePoleAction = 12;
constexpr int kSheetLabel = 12;     // the temporary display the page ends with
constexpr int kDiscardLayer = 258;  // where sheets the page lets go of wait for their deletion
constexpr int kWholeFace = 1;
constexpr int kPoleEditKind = 2;    // the move-pole dialog edits poles
constexpr int kPoleEditHidden = 2;
constexpr int kPoleEditCancelled = 2;
constexpr int kClassicOffset = 5;   // the move-pole dialog's answers are classic ones

enum Step { kBaseStep = 0, kControlStep = 1 };
enum Item {
    kPageItem = 0,
    kTopSeparatorItem = 1,
    kFrameBeginItem = 9,
    kFirstBlankItem = 10,
    kSecondBlankItem = 11,
    kMovePoleItem = 12,
    kFrameEndItem = 13,
    kReverseItem = 14,
    kPreviewItem = 15,
    kFacetItem = 16,
};

const char* const kTitles[] = {"Overcrown by Surface", "Stretch by Surface", "Variable Offset by Surface"};
const UI_STEPS_sel_step_s kSteps[] = {
    {"Base", "Select a single faced sheet body for the base surface", "Sheet Body", 0x88, nullptr},
    {"Control", "Select a single faced sheet body for the control surface", "Sheet Body", 0x88, nullptr},
};
const UI_STEPS_sel_filter_s kSheetFilters[] = {{"Sheet Body", 0x10, nullptr, nullptr}};

bool variable_offset(const LAW_SURF_s* r) { return r->shaping_type == LAW_SURF_VARIABLE_OFFSET; }

// The faces of a body, as host tags.
std::vector<tag_t> faces_of(tag_t body) {
    int n = 0;
    tag_t* faces = nullptr;
    if (body == NULL_TAG || JQ_BODY_ask_faces(ES_solid_ask_keldon_tag(body), &n, &faces) != 0) return {};
    brevel::ScopeExit free_faces([faces] { JQ_MEMORY_free(faces); });
    std::vector<tag_t> out;
    for (int i = 0; faces != nullptr && i < n; ++i) out.push_back(qxlook(faces[i]));
    return out;
}

// A face of the host's B-surface form (26): its surface is a B-surface.
bool is_bsurface_face(tag_t face) {
    tag_t surface = NULL_TAG;
    int kind = 0;
    return JQ_FACE_ask_surf(ES_solid_ask_keldon_tag(face), &surface) == 0 &&
           JQ_ENTITY_ask_class(surface, &kind) == 0 && kind == JQ_SURF_BSURF;
}

// The one face of a one-face B-surface sheet, else NULL_TAG.
tag_t single_bsurface_face(tag_t body) {
    const std::vector<tag_t> faces = faces_of(body);
    return faces.size() == 1 && is_bsurface_face(faces[0]) ? faces[0] : NULL_TAG;
}


// The feature whose result the body is: the latest on its body reference.
FEATURE_RECORD_p_t feature_of(tag_t body) {
    const tag_t bref = body != NULL_TAG ? BREF_ask_bref_of_eidbody(body) : NULL_TAG;
    if (bref == NULL_TAG) return nullptr;
    int n = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    if (BREF_ask_frecs_of_bref(bref, &n, &frecs) != 0) return nullptr;
    FEATURE_RECORD_p_t frec = n > 0 ? frecs[n - 1] : nullptr;
    SM_free(frecs);
    return frec;
}

void log_feature_for_update(FEATURE_RECORD_p_t frec) {
    if (frec != nullptr) UPDATE_log_object_to_update(FREC_ask_feature_tag(frec));
}

// A sheet the page lets go of: out of sight, deleted at the next update.
void discard(tag_t body) {
    if (body == NULL_TAG) return;
    ES_set_layer(body, kDiscardLayer);
    UPDATE_log_entity_to_delete(body);
}

// The edited copy's body becomes the feature's result. 0 or the host's code.
int write_back(tag_t copy, FEATURE_RECORD_p_t frec) {
    tag_t kernel_copy = NULL_TAG;
    if (const int code = KI_copyen(ES_solid_ask_keldon_tag(copy), &kernel_copy); code != 0) return code;
    if (const int code = FREC_save_pristine_body(frec); code != 0) return code;
    int error = 0;
    edit_feature_record(kernel_copy, frec, &error);
    return error;
}

// The user reads why pole edits did not reach a feature.
void tell(int code) {
    char text[128] = {};
    UIERROR_decode_error(text, code);
    mtStatusAreaImmediate(text);
}

// The face's look goes with its copy: grid counts and the analysis display
// to the copy's face, the face colour to the copy's body.
void copy_display(tag_t face, tag_t body, tag_t sheet_face) {
    int u = 0, v = 0;
    if (ES_read_grid_counts(face, &u, &v) == 0) ES_write_grid_counts(sheet_face, u, v);
    if (const int colour = ES_read_face_color(face); colour >= 0) ES_write_color(body, colour);
    ES_set_face_analysis_with_inheritance(sheet_face, ES_ask_face_analysis_with_inheritance(face));
}

// A copy of the face as a new one-face sheet, made in a partition of its
// own: 0 with the body and its face, 1 with nothing made.
int copy_face_to_sheet(tag_t face, tag_t* body, tag_t* sheet_face) {
    *body = *sheet_face = NULL_TAG;
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, nullptr);
    brevel::ScopeExit drop_mark([mark] { UNDO_QJ_delete_mark(mark, nullptr); });
    const int partition = UNDO_KELD_ask_current_partition();
    UNDO_KELD_cre_partition();
    brevel::ScopeExit back([partition] { UNDO_KELD_set_current_partition(partition); });
    try {
        const tag_t kernel_face = ES_solid_ask_keldon_tag(face);
        j4300c(&kernel_face, &kWholeFace, body, sheet_face);
    } catch (...) {
        UNDO_QJ_undo_to_mark(mark, nullptr);
        throw;
    }
    if (*body == NULL_TAG) {
        UNDO_QJ_undo_to_mark(mark, nullptr);
        *sheet_face = NULL_TAG;
        return 1;
    }
    copy_display(face, *body, *sheet_face);
    return 0;
}

// A sheet the dialog made becomes a body of the part the user sees.
void adopt_as_control(LAW_SURF_s* r, tag_t body) {
    r->control = body;
    int error = 0;
    ui_add_cmod_data(ES_solid_ask_keldon_tag(body), &error);
    if (error != 0) ERROR_note(__FILE__, __LINE__, "ui_add_cmod_data failed = code %d", error);
    r->control_is_temporary = 1;
    DSS_REGEN_regen_object(body);
}

// Lets go of a temporary control and of the control's modified copy.
void discard_temporary_control(LAW_SURF_s* r) {
    if (!r->control_is_temporary) return;
    discard(r->control);
    if (r->control_copy != r->control) discard(r->control_copy);
    r->control_copy = NULL_TAG;
    r->control_is_temporary = 0;
}

// Puts a sheet on a step; the engine's calls back for the change are the
// page's own, not the user's.
void place_on_step(UI_STEPS_data_p steps, int step, tag_t sheet) {
    Memory& m = memory();
    m.placing_sheet = true;
    brevel::ScopeExit placed([&m] { m.placing_sheet = false; });
    UI_STEPS_set_selected_array(steps, step, &sheet, 1);
}

void base_picked(UI_STEPS_data_p steps, LAW_SURF_s* r, tag_t base) {
    if (r->base != NULL_TAG && r->base != base && r->base_copy != NULL_TAG) {
        if (FEATURE_RECORD_p_t frec = feature_of(r->base)) {
            if (const int code = write_back(r->base_copy, frec); code != 0) tell(code);
            UPDATE_log_entity_to_delete(r->base_copy);
            log_feature_for_update(frec);
            r->base_copy = NULL_TAG;
        }
    } else if (base == r->control && r->control_copy != NULL_TAG) {
        r->control = NULL_TAG;
    }
    r->base = base;
    if (r->n_faces > 0) {
        std::vector<tag_t> kernel_faces;
        for (int i = 0; i < r->n_faces; ++i) kernel_faces.push_back(ES_solid_ask_keldon_tag(r->faces[i]));
        if (DIE_PUNCH_check_base(r->n_faces, kernel_faces.data(), r, r->region.distance_tolerance) == 0) {
            DIE_PUNCH_display_rectangle(r);
            const char* const lines[] = {"Base may not be large enough"};
            mtWarningDialog("By Surface Method", lines, 1, true, nullptr);
        }
    }
    if (r->control != NULL_TAG) return;
    if (r->control_copy != NULL_TAG) {
        adopt_as_control(r, r->control_copy);
    } else {
        const tag_t face = single_bsurface_face(base);
        if (face == NULL_TAG) return;  // only a B-surface proposes a control
        tag_t body = NULL_TAG, sheet_face = NULL_TAG;
        if (copy_face_to_sheet(face, &body, &sheet_face) != 0) return;  // no copy: the control stays unset
        adopt_as_control(r, body);
    }
    // The engine draws what its steps hold highlighted.
    place_on_step(steps, kControlStep, r->control);
}

void control_picked(LAW_SURF_s* r, tag_t control) {
    if (control == r->control) return;
    if (r->control_is_temporary) {
        discard_temporary_control(r);
    } else if (r->control != NULL_TAG && r->control_copy != NULL_TAG) {
        FEATURE_RECORD_p_t frec = feature_of(r->control);
        if (frec != nullptr)
            if (const int code = write_back(r->control_copy, frec); code != 0) tell(code);
        discard(r->control_copy);
        log_feature_for_update(frec);
        r->control_copy = NULL_TAG;
    }
    r->control = control;
    if (r->version >= 3 && r->enable_preview) preview(r);
}

void object_picked(UI_STEPS_data_p steps, tag_t object) {
    if (memory().placing_sheet) return;
    LAW_SURF_s* r = record_of(steps);
    switch (UI_STEPS_ask_step(steps)) {
        case kBaseStep: base_picked(steps, r, object); break;
        case kControlStep: control_picked(r, object); break;
        default: break;
    }
}

void object_released(UI_STEPS_data_p steps, tag_t object) {
    if (memory().placing_sheet) return;
    LAW_SURF_s* r = record_of(steps);
    if (UI_STEPS_ask_step(steps) != kControlStep || object != r->control) return;
    discard_temporary_control(r);
    r->control = NULL_TAG;
}

// Sheets of one face only; a control only once a base is set.
logical object_allowed(UI_STEPS_data_p steps, tag_t object) {
    const int step = UI_STEPS_ask_step(steps);
    if (step != kBaseStep && step != kControlStep) return true;
    if (faces_of(object).size() > 1) {
        UI_STEPS_remove_object_from_sel_list(steps, step, NULL_TAG);
        return false;
    }
    return step != kControlStep || record_of(steps)->base != NULL_TAG;
}

// Whether a feature with parameters made the body. A sheet given model data
// (the proposed control among them) is the result of a parameterless "BREP"
// feature, whose poles may be moved.
bool is_feature_output(tag_t body) {
    FEATURE_RECORD_p_t frec = feature_of(body);
    if (frec == nullptr) return false;
    char* type = FREC_ask_type(frec);
    const bool parameterless = type != nullptr && std::strcmp(type, "BREP") == 0;
    SM_free(type);
    return !parameterless;
}

// Move Pole: a one-face B-surface control no feature with parameters made,
// on the control step.
bool move_pole_active(UI_STEPS_data_p steps, const LAW_SURF_s* r) {
    return UI_STEPS_ask_step(steps) == kControlStep && r->control != NULL_TAG && !is_feature_output(r->control) &&
           single_bsurface_face(r->control) != NULL_TAG;
}

logical item_active(UI_STEPS_data_p steps, int item) {
    const LAW_SURF_s* r = record_of(steps);
    const bool both = r->base != NULL_TAG && r->control != NULL_TAG;
    switch (item) {
        case kMovePoleItem: return move_pole_active(steps, r);
        case kPreviewItem: return both;
        case kFacetItem: return both && (r->enable_preview || r->version < 3);
        default: return true;
    }
}

int preview_toggled(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* steps = static_cast<UI_STEPS_data_p>(client);
    LAW_SURF_s* r = record_of(steps);
    r->enable_preview = value->integer;
    preview_switch(r, dialog, kFacetItem, false);
    if (r->enable_preview && item_active(steps, kFacetItem)) {
        preview(r);
        mtChangeItemSensitivity(dialog, kFacetItem, true);
        facet_switch(r, dialog, kFacetItem);
    }
    return 1;
}

int build_items(UI_STEPS_data_p steps) {
    MT_item_s* items = page_items(steps, kItemCount);
    if (items == nullptr) return 1;
    LAW_SURF_s* r = record_of(steps);
    static const char* const pages[] = {"Curve", "Control"};
    static const char* const page_bitmaps[] = {"law_surf_type.zbm", "law_surf_type.zbm"};
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &items[kPageItem], &r->page, "", 2, pages, page_bitmaps,
                 MT_SEPARATOR_ITEM, &items[kTopSeparatorItem],
                 MT_FRAME_BEGIN_ITEM, &items[kFrameBeginItem], 0,
                 MT_LABEL_ITEM, &items[kFirstBlankItem], " ",
                 MT_LABEL_ITEM, &items[kSecondBlankItem], " ",
                 MT_BUTTON_ITEM, &items[kMovePoleItem], "Move Pole", nullptr,
                 MT_FRAME_END_ITEM, &items[kFrameEndItem],
                 MT_BUTTON_ITEM, &items[kReverseItem], "Reverse Normal", nullptr,
                 MT_TOGGLE_ITEM, &items[kPreviewItem], &r->enable_preview, "Enable preview",
                 MT_TOGGLE_ITEM, &items[kFacetItem], &r->facet_display, "Facet display", 0);
    void* client = steps;
    // Move Pole has no callback of its own: the engine runs the action of its position.
    mtVaAddExtendedAttributes(
        -2, 1, &items[kPageItem], 2, 0, 0, 1, &items[kTopSeparatorItem], 2, 0, 0,
        1, &items[kMovePoleItem], 8, 1, kFrameBeginItem, 9, 2, 9, 3, 0,
        1, &items[kReverseItem], 5, MT_REASON_ACTIVATE, reverse_pressed, client, 0, 0,
        1, &items[kPreviewItem], 5, MT_REASON_VALUE_CHANGED, preview_toggled, client, 0, 0,
        1, &items[kFacetItem], 5, MT_REASON_VALUE_CHANGED, facet_toggled<kFacetItem>, client, 0, 0, 0);
    return 0;
}

// What the action leaves when it ends: the facets go, the memory taken
// since its allocation mark is freed, and the pole edit stays (changed) or
// is undone.
void end_pole_edit(LAW_SURF_s* r, int mark, bool changed) {
    clear_facet_bodies(r);
    SM_free_to_mark();
    if (mark == 0) return;
    if (changed) {
        UNDO_QJ_delete_mark(mark, nullptr);
        return;
    }
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    r->n_facet_bodies = 0;
    r->facet_bodies = nullptr;
}

int move_pole(UI_STEPS_data_p steps) {
    LAW_SURF_s* r = record_of(steps);
    const int step = UI_STEPS_ask_step(steps);
    if (step != kBaseStep && step != kControlStep) return UI_STEPS_BACK;
    tag_t& copy = step == kBaseStep ? r->base_copy : r->control_copy;
    const tag_t sheet = step == kBaseStep ? r->base : r->control;
    clear_facet_bodies(r);
    int status = 0;
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, nullptr, &status);
    if (status != 0) ERROR_note(__FILE__, __LINE__, "Failed to set mark = code %d", status);
    {
        // Nothing changed under the mark yet: a failed allocation mark only drops it.
        brevel::ScopeExit drop_mark([mark] {
            if (mark != 0) UNDO_QJ_delete_mark(mark, nullptr);
        });
        SM_set_mark();
        drop_mark.release();
    }

    bool made_here = false;
    tag_t face = NULL_TAG;
    try {
        if (copy != NULL_TAG) {
            const std::vector<tag_t> faces = faces_of(copy);
            face = faces.empty() ? NULL_TAG : faces[0];
        } else {
            const std::vector<tag_t> faces = faces_of(sheet);
            tag_t body = NULL_TAG;
            if (!faces.empty() && copy_face_to_sheet(faces[0], &body, &face) == 0) {
                copy = body;
                made_here = true;
            }
        }
    } catch (...) {
        end_pole_edit(r, mark, false);
        throw;
    }
    if (face == NULL_TAG) {  // nothing to edit: the page shows again as it was
        end_pole_edit(r, mark, false);
        return UI_STEPS_BACK;
    }

    Memory& m = memory();
    set_editff_original_face(face);
    m.pole_edited = r;
    brevel::ScopeExit forget([&m] {
        m.pole_edited = nullptr;
        set_editff_original_face(NULL_TAG);
    });
    bool changed = false;
    int code = 0;
    try {
        ANIMBB_set_overcrown_cb_fn(LAW_SURF_overcrown_update_cb);
        tag_t edited_face = face, edited_body = copy;
        int hidden = kPoleEditHidden;
        code = bs_edit_move_pole_pt_new(&edited_face, &edited_body, &hidden, kPoleEditKind, &changed);
    } catch (...) {
        // A host exception (or any other) takes back what the action did.
        end_pole_edit(r, mark, false);
        if (made_here) copy = NULL_TAG;
        throw;
    }
    end_pole_edit(r, mark, changed);
    if (mark == 0 && made_here && !changed) discard(copy);  // no mark took it back
    // Undone with the mark, a copy made here would stay referenced and be
    // put on the step as a sheet that no longer exists.
    if (!changed && made_here) copy = NULL_TAG;
    forget.end();
    if (code != kPoleEditCancelled && r->base != NULL_TAG && r->control != NULL_TAG) preview(r);
    UNDO_QJ_enable_redo_for_command(false);
    if (made_here && copy != NULL_TAG) place_on_step(steps, step, copy);
    // Cancelling the pole edit ends that edit only, not the law surface dialog.
    if (code == kPoleEditCancelled) return UI_STEPS_BACK;
    return code - kClassicOffset;
}

// Inserting the control's feature before the edited one keeps the edited
// feature's input ahead of it.
int insert_before_edited(FEATURE_RECORD_p_t control_feature, FEATURE_RECORD_p_t edited) {
    int n = 0;
    tag_t* objects = nullptr;
    const int code = FREC_insert_feature_no_checking(control_feature, edited, 1, &n, &objects);
    for (int i = 0; i < n; ++i) UPDATE_log_object_to_update(objects[i]);
    SM_free(objects);
    return code;
}

// Apply: pole edits go into their features, then the host's parameters are
// filled. A failure takes back what the apply changed and keeps the dialog.
int apply(UI_STEPS_data_p steps) {
    LAW_SURF_s* r = record_of(steps);
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, nullptr);
    int code = 0;
    FEATURE_RECORD_p_t base_feature = r->base_copy != NULL_TAG ? feature_of(r->base) : nullptr;
    FEATURE_RECORD_p_t remembered = nullptr;
    if (base_feature != nullptr) {
        code = write_back(r->base_copy, base_feature);
        if (code == 0) {
            UPDATE_log_entity_to_delete(r->base_copy);
            log_feature_for_update(base_feature);
        }
    }
    if (code == 0 && r->control_copy != NULL_TAG) {
        if (FEATURE_RECORD_p_t frec = feature_of(r->control)) {
            code = write_back(r->control_copy, frec);
            if (code == 0) {
                UPDATE_log_entity_to_delete(r->control_copy);
                log_feature_for_update(frec);
                remembered = frec;
            }
        }
    } else if (code == 0 && r->control_is_temporary && r->frec != nullptr) {
        remembered = feature_of(r->control);
        log_feature_for_update(remembered);
    }
    if (code == 0 && remembered != nullptr && r->frec != nullptr) code = insert_before_edited(remembered, r->frec);
    if (code == 0) code = populate(r);
    if (code != 0) {
        if (mark != 0) UNDO_QJ_undo_to_mark(mark, nullptr);
    } else {
        if (base_feature != nullptr) r->base_copy = NULL_TAG;
        if (remembered != nullptr && r->control_copy != NULL_TAG) r->control_copy = NULL_TAG;
        r->control_is_temporary = 0;
        if (variable_offset(r)) delete_cones();
    }
    if (mark != 0) UNDO_QJ_delete_mark(mark, nullptr);
    return code;
}

// What the page holds in the record, given back.
void release_page(LAW_SURF_s* r) {
    CMP_RT_free(&r->region);  // the region strings the dialog began with
    r->base = r->control = NULL_TAG;
    free_facets(r);
    if (variable_offset(r)) {
        delete_cones();
        free_face_groups(r);
    }
    DSS_TEMP_delete_by_label({0, -1}, kSheetLabel, true);
}

void free_page(void* appl) {
    // Null when the command is gone: it released the record itself.
    if (LAW_SURF_s* r = EngineLink::freeing(appl)) release_page(r);
}

// Positions: 0 apply, 1 items, 3 free, 5 item sensitivity, 8 object filter,
// 9 object picked, 14 item visibility, 15 object released.
UI_STEPS_functions_s page_functions() {
    UI_STEPS_functions_s f{};
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.free_data_cb = free_page;
    f.item_sensitivity_cb = item_active;
    f.sel_filter_cb = object_allowed;
    f.select_cb = object_picked;
    f.item_visibility_cb = item_visible<kReverseItem, kPreviewItem>;
    f.deselect_cb = object_released;
    return f;
}

}  // namespace

int run_by_surface_page(LAW_SURF_s* r) {
    // Until the run the page gives back what it holds itself.
    brevel::ScopeExit release_unrun([r] { release_page(r); });
    read_confirm_setting();
    const int type = r->shaping_type >= 0 && r->shaping_type <= 2 ? r->shaping_type : 0;
    const UI_STEPS_functions_s functions = page_functions();
    EngineLink link(*r);
    // A set-up that stops before the run gives the engine back while the
    // record is alive; the page's own release then does the rest.
    brevel::StepsSetup setup([] {}, [&link] { link.given_back(); });
    const int code = UI_STEPS_init_ui_data(UI_STEPS_EDIT, kTitles[type], kItemCount,
                                           filter_menu(r->version >= 3 || variable_offset(r)), kFilterMenuSize,
                                           &functions, "Creating law surface by control",
                                           memory().confirm_upon_apply, link.data(), &setup.engine);
    UI_STEPS_data_p steps = setup.engine;
    if (steps != nullptr) link.held_by_engine();
    if (code != 0) return code;
    UI_STEPS_setup_steps(steps, kBaseStep, kSteps, 2, nullptr, "law_surf_surf.zbm", kSheetFilters, 1, kSheetFilters,
                         1);
    // Steps set: from here a host error leaves the engine to the host's
    // command boundary, whose free callback finds the link detached (the
    // page releases the record).
    setup.run();
    const UI_STEPS_appl_action_s actions[] = {{kMovePoleAction, nullptr, move_pole}, {0, nullptr, nullptr}};
    UI_STEPS_setup_appl_actions(steps, actions, 2);
    UI_STEPS_opt_set_item_offset(steps, kEngineItemOffset);
    UI_STEPS_set_allow_undo(steps, false);
    UI_STEPS_set_dialog_id(steps, kDialogId);
    if (variable_offset(r)) group_faces(r);
    if (r->base != NULL_TAG) UI_STEPS_set_selected_array(steps, kBaseStep, &r->base, 1);
    if (r->control != NULL_TAG) UI_STEPS_set_selected_array(steps, kControlStep, &r->control, 1);
    if (r->base != NULL_TAG && r->control != NULL_TAG) preview(r);
    if (variable_offset(r)) {
        delete_cones();
        draw_cones(r);
    }
    return run_page(steps, "DSN_law_surf_surf", [&release_unrun] { release_unrun.release(); });
}

}  // namespace law_surf

using namespace law_surf;

void LAW_SURF_overcrown_update_cb(tag_t face, ANIM_DATA_s* data) {
    int kind = 0;
    if (MACH__checking_level > 0 && (data == nullptr || ANIM_OBJ_ask_kind(data->anim_obj, &kind) != 0))
        ERROR_assertion_failed(__FILE__, __LINE__, "the animation data holds an animation object");
    LAW_SURF_s* r = memory().pole_edited;
    if (r == nullptr || data == nullptr || face != get_editff_original_face()) return;
    r->drag_geometry = ANIM_OBJ_ask_geometry(data->anim_obj);
    brevel::ScopeExit clear([r] { r->drag_geometry = nullptr; });
    preview(r);
}
