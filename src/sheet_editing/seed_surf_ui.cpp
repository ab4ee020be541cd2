// Edit Extract Region on the host's selection-step engine: step 0 holds the
// seed face, step 1 the boundary faces; the items below the steps carry the
// growth options, the time stamp of a linked region and the two buttons.
// An arrow shows the normal of the extracted region at the seed face.
#include "sheet_editing/seed_surf_ui.h"

#include "brevel_release.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_scope.h"
#include "hxdisplay/cone_head.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/rm_state.h"
#include "hxfeature/fmi.h"
#include "hxmessages/messages.h"
#include "hxmodel/extract_region.h"
#include "hxmodel/interpart.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/assembly.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxuihelp/ui_extract.h"
#include "sheet_editing/sheet_edit_hooks.h"
#include "sheet_editing/ui_steps_shared.h"

namespace brevel::sheet_editing {
namespace {

// Edits an extracted region through a two-step selection dialog. The feature's parameters are
// copied into one ExtractEdit, which the steps engine carries as application data and which the
// callbacks and item procedures change while the dialog is up. Picking a seed face rebuilds the
// time-stamp list and the normal arrow. The feature's parameters are written only in apply, which
// then updates the feature. The Delete All Openings and At Timestamp toggles live in a module
// record shared by successive edits. The selection scope, post-filter and work context changed for
// the run are put back when it ends.
constexpr int kDialogId = 5345;
constexpr int kItemCount = 15;
constexpr int kSeedStep = 0;
constexpr int kBoundaryStep = 1;
// Counts the terminating zero, so an angle expression holds at most 132 characters; snprintf cuts
// longer text.
constexpr int kAngleTextSize = 133;
constexpr double kDefaultAngle = 0.5;  // degrees, when the feature carries no angle
// The lower limit for the evaluated angle: "0" and negative results fall below it and are refused,
// while 0.5 passes.
constexpr double kSmallestAngle = 1e-10;
constexpr double kSmallestDivisor = 1e-19;
constexpr int kArrowAttributes = -3;

// These are positions in the engine's item array, not free identifiers: build_items fills items[7]
// to items[14], so kItemCount must stay one above the highest value here.
enum Item {
    kStepsItem = 0,
    kTangentialItem = 7,
    kAngleItem = 8,
    kTraverseItem = 9,
    kDeleteOpeningsItem = 10,
    kAtTimestampItem = 11,
    kTimestampListItem = 12,
    kBreakLinksItem = 13,
    kFlipItem = 14,
};

const char* const kFilterLabels[] = {"Faces", "Edges"};
const UI_STEPS_sel_filter_s kSeedFilter[] = {{"Faces", UI_STEPS_MASK_FACES, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kBoundaryFilter[] = {{"Edges", UI_STEPS_MASK_FACES, nullptr, nullptr}};
// kSeedStep and kBoundaryStep index this array for the cue texts, so the order of its entries must
// match those constants.
const UI_STEPS_sel_step_s kSteps[] = {
    {"Seed Face", "Select Seed Face", "Faces", UI_STEPS_ONE_OBJECT, nullptr},
    {"Boundary Faces", "Select Boundary Face", "Edges", UI_STEPS_SEVERAL_OBJECTS, nullptr},
};

// The arrow drawn, to be erased with the same point and direction.
struct Arrow {
    bool shown = false;
    double point[3] = {};
    double direction[3] = {};
};

// One edit: the engine's application data.
struct ExtractEdit {
    Norvik::FEATURE_RECORD* feature = nullptr;
    Norvik::EXTRACT_region_parms* parms = nullptr;
    // When false, ok_allowed demands no faces and does not evaluate the angle.
    bool check_selection = true;
    // When true, the steps start empty, no time stamps are collected, Break Links is insensitive
    // and OK asks for no faces.
    bool skip_selection = false;
    // True when the seed lies in another part than the feature, and also when there is no seed at
    // all.
    bool cross_part = false;
    Norvik::FEATURE_RECORD* chosen = nullptr;  // time stamp; null: the latest
    int tangential = 0;
    // Kept as the text of an expression, not as a number; it is evaluated only when OK is tested.
    char angle_text[kAngleTextSize] = {};
    int traverse_interior = 0;
    // The face the arrow falls back on when the engine reports no selected seed.
    tag_t arrow_face = NULL_TAG;
    int flip = 0;
    // The rows of the list item in the same order, so that a row number is an index here. The
    // vector holds plain pointers to the features and does not own them.
    std::vector<Norvik::FEATURE_RECORD*> stamps;
    // Null until the first dialog refresh; before that, list changes reach only this record and
    // the module's row.
    DLG_cb_data_s* dialog = nullptr;
    tag_t occurrence = NULL_TAG;
    UI_STEPS_data_p engine = nullptr;
    // Only a request: the link is broken in apply, and picking a new seed withdraws it.
    bool break_links = false;
    Arrow arrow;
};

// What stays for as long as the library is loaded.
struct ExtractModule {
    int delete_openings = 0;
    int at_timestamp = 0;
    int list_row = -1;  // the list item's selection
    // Cleared by the first run, so the confirm-upon-apply preference is asked once and its answer
    // reused by later edits.
    bool first_use = true;
    char confirm_upon_apply = 0;
};

// One static record, built on first use. Dialog items are given the addresses of its fields, so it
// must not be replaced by a copy with a shorter life.
ExtractModule& module() {
    static ExtractModule m;
    return m;
}

using EngineLink = brevel::StepsEngineLink<ExtractEdit>;

// The engine was given link.data(), so its pointer is turned back through EngineLink rather than
// cast here. The item procedures differ: their client pointer is the ExtractEdit itself.
ExtractEdit& record_of(UI_STEPS_data_p engine) { return EngineLink::record(UI_STEPS_ask_appl_data(engine)); }

tag_t prototype_of(tag_t object) { return OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object; }

// An occurrence counts as belonging to its prototype's part. A face picked through a component
// therefore yields the component's part, not the assembly's, and that is what the comparison in
// redo_stamps relies on.
tag_t part_of(tag_t object) {
    if (object == NULL_TAG) return NULL_TAG;
    return PART_ask_part_of_object(prototype_of(object));
}

tag_t feature_part(const ExtractEdit& d) { return PART_ask_part_of_object(d.feature->Tag()); }

// Copies the engine's selection and frees the array it returned, so callers own nothing. Null tags
// are dropped, which makes the vector's size the number of real objects.
std::vector<tag_t> selected(UI_STEPS_data_p engine, int step) {
    tag_t* objects = nullptr;
    int count = 0;
    UI_STEPS_ask_selected_array(engine, step, &objects, &count);
    std::vector<tag_t> out;
    for (int i = 0; objects && i < count; ++i)
        if (objects[i] != NULL_TAG) out.push_back(objects[i]);
    SM_free(objects);
    return out;
}

void set_post_filter(Norvik::FEATURE_RECORD* feature) {
    SEL_set_post_filter(&MODL_edit_simple_solid_filter, feature);
}

// The arrow.

// An arrow the host could not erase stays known, so that a later erase
// (at the latest the clean-up's) takes it away.
void erase_arrow(ExtractEdit& d) {
    if (!d.arrow.shown) return;
    if (base_Display_EraseConeHead(kArrowAttributes, d.arrow.point, d.arrow.direction) == 0) d.arrow.shown = false;
}

// The feature's transformation applied to a point and a normal of its source
// part: M is 4 by 4 in rows of four; the translation is in kernel units.
void transform_by_feature(const ExtractEdit& d, double point[3], double normal[3]) {
    double m[16] = {};
    d.parms->GetTransformMatrix(m);
    double to_part = 1, to_kernel = 1;
    PART_ask_keld_scale_factors(d.feature->Tag(), &to_part, &to_kernel);
    // The fourth row gives the homogeneous divisor, which is 1 when that row is 0, 0, 0, 1.
    double w = m[12] * point[0] + m[13] * point[1] + m[14] * point[2] + m[15];
    // Keeps the division below finite without losing the sign: -1e-20 becomes -1e-19, and exactly
    // 0 becomes +1e-19.
    if (std::fabs(w) < kSmallestDivisor) w = w < 0 ? -kSmallestDivisor : kSmallestDivisor;
    // The results go to separate arrays because each row reads all three old coordinates; writing
    // in place would feed a new x into the y and z rows.
    double p[3], n[3];
    for (int i = 0; i < 3; ++i) {
        const double* row = &m[4 * i];
        // The translation is divided by to_kernel to bring it to part units before it is added.
        // With a row of 1, 0, 0, 0.05, a to_kernel of 0.001 and w of 1, an x of 10 becomes 10 + 50
        // = 60.
        p[i] = (row[0] * point[0] + row[1] * point[1] + row[2] * point[2] + row[3] / to_kernel) / w;
        // A direction takes neither the translation nor the divisor. It is not normalized
        // afterwards, so a scaling matrix changes its length.
        n[i] = row[0] * normal[0] + row[1] * normal[1] + row[2] * normal[2];
    }
    for (int i = 0; i < 3; ++i) point[i] = p[i], normal[i] = n[i];
}

tag_t first_prototype_body(const ExtractEdit& d) {
    const tag_t bref = BREF_ask_bref_of_frec(d.feature);
    return bref != NULL_TAG ? prototype_of(BREF_ask_qjeid_of_bref(bref)) : NULL_TAG;
}

void draw_arrow(ExtractEdit& d) {
    erase_arrow(d);
    // An arrow that could not be erased still needs its stored point and direction; drawing
    // another now would overwrite them and leave the old one on the screen.
    if (d.arrow.shown) return;
    // The engine's current seed comes first. Without an engine or a selection, the last known face
    // is used, and the face found is remembered for the next call.
    tag_t face = d.engine ? UI_STEPS_ask_selected_object(d.engine, kSeedStep) : NULL_TAG;
    if (face == NULL_TAG) face = d.arrow_face;
    d.arrow_face = face;
    if (face == NULL_TAG || RM_ask_sleep_state(face)) return;
    double point[3] = {}, normal[3] = {};
    if (QX_face_ask_normal_at_midpoint(face, point, normal) != 0) return;
    if (!OCC_is_occurrence(face) && QX_face_ask_body_sm(face) == first_prototype_body(d))
        transform_by_feature(d, point, normal);
    if (d.flip)
        for (double& c : normal) c = -c;
    // The arrow is recorded only after it was drawn, and with the direction as flipped, because
    // erasing must repeat exactly these values.
    if (base_Display_DrawConeHead(kArrowAttributes, 0, point, normal) != 0) return;
    d.arrow.shown = true;
    for (int i = 0; i < 3; ++i) d.arrow.point[i] = point[i], d.arrow.direction[i] = normal[i];
}

// The time-stamp list.

// The list's row: the chosen feature, or the last entry when none is chosen.
int row_of_chosen(const ExtractEdit& d) {
    for (std::size_t i = 0; i < d.stamps.size(); ++i)
        if (d.stamps[i] == d.chosen) return static_cast<int>(i);
    // A chosen feature that is not in the list also gets the last row. Four entries give row 3; an
    // empty list gives -1, which stands for no selection.
    return static_cast<int>(d.stamps.size()) - 1;
}

void show_stamps(ExtractEdit& d) {
    // Set even without a dialog, since the list item is bound to this field when build_items
    // creates it.
    module().list_row = row_of_chosen(d);
    if (d.dialog == nullptr) return;
    mtDeleteAllListItems(d.dialog, kTimestampListItem);
    std::vector<char*> names;
    for (Norvik::FEATURE_RECORD* f : d.stamps) names.push_back(FREC_ask_displayed_name(f));
    std::vector<const char*> entries;
    // The entries point into the names, so the names are freed only after the insertion. A missing
    // name becomes an empty row rather than being skipped, which keeps row numbers equal to
    // indices in d.stamps.
    for (char* n : names) entries.push_back(n ? n : "");
    if (!entries.empty()) mtInsertListItems(d.dialog, kTimestampListItem, 0, static_cast<int>(entries.size()), entries.data());
    for (char* n : names) SM_free(n);
    if (module().list_row >= 0) mtSelectFromListItem(d.dialog, kTimestampListItem, module().list_row);
}

// Rebuilds the list for a new seed and drops the chosen time stamp. A caller that wants to keep a
// choice must set it after this call, as the opening of the dialog does.
void redo_stamps(ExtractEdit& d, tag_t seed) {
    d.cross_part = seed == NULL_TAG || part_of(seed) != feature_part(d);
    d.chosen = nullptr;
    d.stamps.clear();
    if (seed != NULL_TAG && !d.skip_selection && d.cross_part) {
        Norvik::FEATURE_RECORD* parent = UI_EXTRACT_ask_parent_frec(seed);
        // Features are listed only for a seed in another part, and only while the part of its
        // parent feature is fully loaded; otherwise the list stays empty.
        if (parent != nullptr && PART_is_fully_loaded(PART_ask_part_of_object(parent->Tag()))) {
            int count = 0;
            Norvik::FEATURE_RECORD** frecs = nullptr;
            if (MODL_ask_reorder_features(parent, &count, &frecs) == 0)
                d.stamps.assign(frecs, frecs + (frecs ? count : 0));
            SM_free(frecs);
        }
    }
    show_stamps(d);
}

// Feeds the list item one entry for each stamp in the order of d.stamps, with an empty string for
// a missing name, so that the row reported to stamp_chosen finds its feature.
int load_stamps(void* descriptor, MT_list_loader_t loader, void* client) {
    const ExtractEdit& d = *static_cast<const ExtractEdit*>(client);
    for (Norvik::FEATURE_RECORD* f : d.stamps) {
        char* name = FREC_ask_displayed_name(f);
        loader(descriptor, name ? name : "");
        SM_free(name);
    }
    return 0;
}

// Items.

int tangential_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    ExtractEdit& d = *static_cast<ExtractEdit*>(client);
    if (value) d.tangential = value->integer != 0;
    // Any step other than the boundary step gets the seed cue, so the index stays within the two
    // entries of kSteps.
    UI_STEPS_update_cue(d.engine, kSteps[UI_STEPS_ask_step(d.engine) == kBoundaryStep ? kBoundaryStep : kSeedStep].cue);
    // The toggle decides whether the angle item is sensitive and whether OK needs a boundary face,
    // so the menu is brought up to date.
    UI_STEPS_control_menu(d.engine);
    return 0;
}

int angle_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    ExtractEdit& d = *static_cast<ExtractEdit*>(client);
    // Stored without evaluation; a missing text becomes empty. A bad expression is reported by
    // ok_allowed, not here.
    std::snprintf(d.angle_text, sizeof d.angle_text, "%s", value && value->text ? value->text : "");
    UI_STEPS_update_cue(d.engine, kSteps[UI_STEPS_ask_step(d.engine) == kBoundaryStep ? kBoundaryStep : kSeedStep].cue);
    UI_STEPS_control_menu(d.engine);
    return 0;
}

int at_timestamp_changed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    if (value) module().at_timestamp = value->integer != 0;
    mtChangeItemSensitivity(dialog, kTimestampListItem, module().at_timestamp != 0);
    return 0;
}

int stamp_chosen(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    ExtractEdit& d = *static_cast<ExtractEdit*>(client);
    const int row = value ? value->integer : -1;
    // A row outside the list leaves the earlier choice and the post-filter as they were.
    if (row < 0 || row >= static_cast<int>(d.stamps.size())) return 0;
    module().list_row = row;
    d.chosen = d.stamps[static_cast<std::size_t>(row)];
    // The selection filter follows the chosen feature, so later picks are tested against that
    // feature instead of the one set at opening.
    set_post_filter(d.chosen);
    return 0;
}

int break_links_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    ExtractEdit& d = *static_cast<ExtractEdit*>(client);
    // If the prompt is declined, nothing has been changed yet.
    if (!UI_EXTRACT_prompt_if_break_link(d.feature)) return 0;
    mtClearStatusArea();
    d.break_links = true;
    erase_arrow(d);
    // Clearing the selection is not enough: draw_arrow would fall back on this face and bring the
    // arrow back at the next refresh.
    d.arrow_face = NULL_TAG;
    UI_STEPS_clear_selected_array(d.engine, kSeedStep);
    UI_STEPS_clear_selected_array(d.engine, kBoundaryStep);
    redo_stamps(d, NULL_TAG);
    SEL_set_post_filter(nullptr, nullptr);
    UI_STEPS_control_menu(d.engine);
    return 0;
}

int flip_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    ExtractEdit& d = *static_cast<ExtractEdit*>(client);
    erase_arrow(d);
    // Only the record changes here. The feature gets the new sense in apply_faces, and only when a
    // seed is selected.
    d.flip = !d.flip;
    draw_arrow(d);
    return 0;
}

int build_items(UI_STEPS_data_p engine) {
    ExtractEdit& d = record_of(engine);
    ExtractModule& m = module();
    MT_item_s* items = nullptr;
    int count = 0;
    // The array must reach items[14] before any of it is touched; a shorter one makes the creation
    // fail.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    UI_STEPS_set_dialog_id(engine, kDialogId);
    // Starts behind the engine's own items so that those are not reset.
    for (int i = UI_STEPS_ENGINE_ITEMS; i < kItemCount; ++i) MT_initialize_item(&items[i]);
    // The items are bound to fields of the edit and module records, so both must outlive the
    // dialog. The argument list is variadic: the compiler does not check its types, and each entry
    // must keep its item type's shape up to the closing 0.
    mtVaAddItems(MT_TOGGLE_ITEM, &items[kTangentialItem], &d.tangential, "Tangential Edge Angle",
                 MT_TEXT_ITEM, &items[kAngleItem], d.angle_text, kAngleTextSize, "Angle Tol.(Deg)",
                 MT_TOGGLE_ITEM, &items[kTraverseItem], &d.traverse_interior, "Traverse Interior Edges ",
                 MT_TOGGLE_ITEM, &items[kDeleteOpeningsItem], &m.delete_openings, "Delete All Openings",
                 MT_TOGGLE_ITEM, &items[kAtTimestampItem], &m.at_timestamp, "At Timestamp",
                 MT_LIST_ITEM, &items[kTimestampListItem], &m.list_row, "",
                 MT_BUTTON_ITEM, &items[kBreakLinksItem], "Break Links", nullptr,
                 MT_BUTTON_ITEM, &items[kFlipItem], "Flip Face Normal", nullptr, 0);
    MT_add_list_procs(&items[kTimestampListItem], &load_stamps, &d);
    void* client = &d;
    // The interior-edges and openings toggles get no callback: no other item depends on them, and
    // apply reads their bound fields.
    mtVaAddExtendedAttributes(
        -2,
        1, &items[kTangentialItem], 5, MT_REASON_VALUE_CHANGED, &tangential_changed, client, 0, 0,
        1, &items[kAngleItem], 5, MT_REASON_ACTIVATE, &angle_changed, client, 0, 0,
        1, &items[kAtTimestampItem], 5, MT_REASON_VALUE_CHANGED, &at_timestamp_changed, client, 0, 0,
        1, &items[kTimestampListItem], 5, MT_REASON_VALUE_CHANGED, &stamp_chosen, client, 0, 0,
        1, &items[kBreakLinksItem], 5, MT_REASON_ACTIVATE, &break_links_pressed, client, 0, 0,
        1, &items[kFlipItem], 5, MT_REASON_ACTIVATE, &flip_pressed, client, 0, 0, 0);
    return 0;
}

logical item_sensitive(UI_STEPS_data_p engine, int item) {
    const ExtractEdit& d = record_of(engine);
    switch (item) {
        case kAngleItem: return d.tangential != 0;
        case kTimestampListItem: return module().at_timestamp != 0;
        // There is a link to offer for breaking only when the seed is outside the feature's part
        // and the region uses its selection.
        case kBreakLinksItem: return d.cross_part && !d.skip_selection;
        default: return true;
    }
}

// Selection.

// The body a face lies on (an occurrence: its prototype's).
tag_t body_of(tag_t face) { return face != NULL_TAG ? QX_face_ask_body_sm(prototype_of(face)) : NULL_TAG; }

logical face_allowed(UI_STEPS_data_p engine, tag_t object) {
    ExtractEdit& d = record_of(engine);
    const int step = UI_STEPS_ask_step(engine);
    if (step != kSeedStep && step != kBoundaryStep) return false;
    const tag_t bref = BREF_ask_bref_of_frec(d.feature);
    if (bref == NULL_TAG) {
        ERROR_internal("seed_surf_ui", __LINE__, "No body for &%p", static_cast<void*>(d.feature));
        return false;
    }
    const tag_t body = body_of(object);
    // Refuses faces of the body the feature itself carries. Occurrences are resolved to their
    // prototype first, so picking that body through a component is refused too.
    if (body == BREF_ask_qjeid_of_bref(bref)) return false;
    // The seed and its boundary lie on one body: a face is measured against
    // the other step's first face (the boundary step against its own first
    // face while there is no seed).
    tag_t other = NULL_TAG;
    if (step == kSeedStep) {
        other = UI_STEPS_ask_selected_object(engine, kBoundaryStep);
    } else {
        other = UI_STEPS_ask_selected_object(engine, kSeedStep);
        if (other == NULL_TAG) other = UI_STEPS_ask_selected_object(engine, kBoundaryStep);
    }
    if (other != NULL_TAG && body_of(other) != body) return false;
    // The shared test for the two selection sets returns a text when it refuses the face and null
    // when it does not; the text is shown in the status area.
    if (const char* refusal = two_set_refusal(engine, step, object)) {
        mtStatusArea(refusal);
        return false;
    }
    return true;
}

void face_picked(UI_STEPS_data_p engine, tag_t object) {
    // Boundary picks change neither the time stamps nor the arrow.
    if (UI_STEPS_ask_step(engine) != kSeedStep) return;
    ExtractEdit& d = record_of(engine);
    erase_arrow(d);
    d.break_links = false;
    d.arrow_face = object;
    redo_stamps(d, object);
    draw_arrow(d);
}

void dialog_refreshed(DLG_cb_data_s* dialog, UI_STEPS_data_p engine) {
    ExtractEdit& d = record_of(engine);
    d.dialog = dialog;
    // Refreshes may repeat: draw_arrow first erases the arrow it knows, so they do not pile up
    // arrows.
    draw_arrow(d);
}

// OK and Apply.

logical ok_allowed(UI_STEPS_data_p engine, int* step, int* item, const char** message, int* value) {
    const ExtractEdit& d = record_of(engine);
    if (value) *value = 0;
    // Each output is optional and filled only when its pointer is given. The texts are string
    // literals, so the engine may hold them after the return.
    auto refuse = [&](int at_step, int at_item, const char* text) {
        if (step) *step = at_step;
        if (item) *item = at_item;
        if (message) *message = text;
        return false;
    };
    if (d.check_selection && !d.skip_selection) {
        if (UI_STEPS_ask_selected_object(engine, kSeedStep) == NULL_TAG)
            return refuse(kSeedStep, kStepsItem, "Select Seed Face");
        // The growth needs a limit: with the tangential toggle off a boundary face is required,
        // with it on the boundary may be empty but the angle must be valid.
        if (!d.tangential && UI_STEPS_ask_selected_object(engine, kBoundaryStep) == NULL_TAG)
            return refuse(kBoundaryStep, kStepsItem, "Select Boundary Face");
        if (d.tangential) {
            double angle = 0;
            // Evaluated in the feature's part rather than the current work part, so names in the
            // expression are resolved where the feature lives.
            if (EXP_ask_value_of_exp_str(feature_part(d), d.angle_text, &angle) != 0)
                return refuse(kSeedStep, kAngleItem, "Invalid expression for Angle Tolerance");
            if (angle < kSmallestAngle) return refuse(kSeedStep, kAngleItem, "Angle Tolerance must be greater than zero");
        }
    }
    // As the command has always had it: OK only from the seed step.
    if (UI_STEPS_ask_step(engine) != kSeedStep) return refuse(kSeedStep, kStepsItem, "Select Seed Face");
    return true;
}

void apply_faces(UI_STEPS_data_p engine, ExtractEdit& d) {
    const std::vector<tag_t> seeds = selected(engine, kSeedStep);
    const std::vector<tag_t> boundary = selected(engine, kBoundaryStep);
    if (!seeds.empty()) {
        const tag_t seed = seeds.front();
        tag_t held = d.parms->GetSeedFace();
        // The held seed is lifted into the work occurrence before the comparison. Otherwise an
        // unchanged face, picked as an occurrence, would look like a new seed.
        if (d.occurrence != NULL_TAG && held != NULL_TAG) held = ASSY_get_occ_in_work_occ(held);
        if ((d.flip != 0) != (d.parms->GetFlip() != 0)) d.parms->SetFlip(d.flip != 0);
        // A transform and a source body are made only for a seed that really changed; an unchanged
        // one keeps those it has.
        if (seed != held) {
            tag_t source = NULL_TAG;
            const tag_t xform = UI_EXTRACT_create_xform(seed, 1, &source, false);
            // The source reported with the transform takes precedence; the seed itself serves when
            // none was reported.
            d.parms->SetSourceBody(body_of(source != NULL_TAG ? source : seed));
            d.parms->SetTransform(xform);
        }
        if (!RM_ask_sleep_state(seed)) d.parms->SetSeedFace(prototype_of(seed));
    }
    // Written even without a seed, so an emptied boundary step replaces the earlier faces with
    // none.
    d.parms->SetBoundaryFaces(static_cast<int>(boundary.size()), boundary.data());
}

int apply(UI_STEPS_data_p engine) {
    ExtractEdit& d = record_of(engine);
    const ExtractModule& m = module();
    erase_arrow(d);
    // Breaking the link and writing faces exclude each other: the button cleared both steps, so
    // there is no selection to store.
    if (d.break_links) {
        d.parms->BreakLink();
        d.parms->RemoveSourceParents();
    } else {
        apply_faces(engine, d);
    }
    // A null text is how the parameters express that the tangential option is off; fill reads it
    // back the same way.
    d.parms->SetAngleText(d.tangential ? d.angle_text : nullptr);
    d.parms->SetTraverseInterior(d.traverse_interior != 0);
    d.parms->SetDeleteOpenings(m.delete_openings != 0);
    if (m.at_timestamp) {
        d.parms->SetAtLatest(false);
        d.parms->SetTimestampFeature(d.chosen);
    } else {
        d.parms->SetAtLatest(true);
        d.parms->SetTimestampFeature(nullptr);
    }
    // Comes after all the setters, so the update works with the complete set of parameters.
    d.parms->Update(0);
    IP_log_for_change(d.feature);
    return 0;
}

void clean_up(void* client) {
    ExtractEdit* record = EngineLink::freeing(client);
    if (record == nullptr) return;  // the command is gone and reset the filter itself
    ExtractEdit& d = *record;
    erase_arrow(d);
    SEL_set_post_filter(nullptr, nullptr);
}

UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.free_data_cb = clean_up;
    f.step_sensitivity_cb = UI_STEPS_steps_0_1_cb;
    f.item_sensitivity_cb = item_sensitive;
    f.sel_filter_cb = face_allowed;
    f.select_cb = face_picked;
    f.ok_sensitivity_cb = ok_allowed;
    f.dialog_refresh_cb = dialog_refreshed;
    return f;
}

// Opening.

Norvik::EXTRACT_region_parms* parms_of(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_PARMS* parms = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
    // The static_cast below checks nothing at run time, so a feature of another kind must be
    // turned away here; the caller then ends without a dialog.
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::EXTRACT_region_parmsClassId)) return nullptr;
    return static_cast<Norvik::EXTRACT_region_parms*>(parms);
}

void fill(ExtractEdit& d) {
    Norvik::EXTRACT_region_parms& p = *d.parms;
    d.check_selection = p.GetCheckSelection() != 0;
    d.skip_selection = p.GetSkipSelection() != 0;
    d.flip = p.GetFlip() ? 1 : 0;
    d.traverse_interior = p.GetTraverseInterior() ? 1 : 0;
    char* angle = p.GetAngleText();
    d.tangential = angle != nullptr;
    if (angle) std::snprintf(d.angle_text, sizeof d.angle_text, "%s", angle);
    else std::snprintf(d.angle_text, sizeof d.angle_text, "%g", kDefaultAngle);
    SM_free(angle);
    d.occurrence = CONTEXT_ask_work_occ();
}

// The work context as the dialog found it, put back when the run changed it.
struct WorkContext {
    // The initializers read the context on construction, so the object must be created before
    // anything in the run can change it.
    tag_t root = CONTEXT_ask_root_part();
    tag_t work = CONTEXT_ask_work_part();
    tag_t work_occ = CONTEXT_ask_work_occ();

    void restore() const {
        // The root part goes first. The work part and occurrence are asked again afterwards, so
        // whatever this switch did to them is put right as well.
        if (CONTEXT_ask_root_part() != root) PART_set_display_part(root);
        if (CONTEXT_ask_work_part() == work && CONTEXT_ask_work_occ() == work_occ) return;
        // A work occurrence is restored as a component; the work part alone would not say which
        // occurrence of it was active.
        if (work_occ != NULL_TAG) {
            PART_load_status_t status{};
            JA_PART_set_work_component_with_options(work_occ, 0, 0, &status);
            PART_free_load_status(&status);
        } else {
            CONTEXT_set_work_part_quiet(work);
        }
    }
};

// The post-filter's feature: a linked region's linking feature while its
// part is loaded, else the edited feature.
Norvik::FEATURE_RECORD* filter_feature(const ExtractEdit& d, bool linked) {
    if (!linked) return d.feature;
    Norvik::FEATURE_RECORD* linking = d.parms->GetLinkingFeature();
    if (linking != nullptr && PART_is_fully_loaded(PART_ask_part_of_object(linking->Tag()))) return linking;
    return d.feature;
}

// What the steps start with: the feature's seed and boundary faces, unless
// the region skips its selection.
struct Preselection {
    std::vector<tag_t> seed, boundary;
};

Preselection preselection(const ExtractEdit& d) {
    Preselection p;
    if (d.skip_selection) return p;
    if (const tag_t seed = d.parms->GetSeedFace(); seed != NULL_TAG) p.seed.push_back(seed);
    int count = 0;
    tag_t* boundary = nullptr;
    d.parms->GetBoundaryFaces(&count, &boundary);
    if (boundary) p.boundary.assign(boundary, boundary + count);
    SM_free(boundary);
    return p;
}

int run(ExtractEdit& d, bool linked) {
    ExtractModule& m = module();
    if (m.first_use) {
        bool confirm = false;
        cdUIaskConfirmUponApply(&confirm);
        m.confirm_upon_apply = confirm ? 1 : 0;
        m.first_use = false;
    }
    // Everything that is not the engine's comes before the engine is set
    // up: a run set up must be run, so that the engine releases it, and a
    // host error before it leaves no run behind.
    const Preselection preselected = preselection(d);
    SEL_set_default_scope(SEL_scope_work_part);
    // Remembers whether the push succeeded, so that the guard does not pop a scope that was never
    // pushed.
    const bool pushed = linked && SEL_push_default_scope(SEL_scope_across_parts) == 0;
    brevel::ScopeExit pop_scope([pushed] {
        if (pushed) SEL_pop_default_scope();
    });
    bool ran = false;  // the run's clean-up resets the post-filter itself
    brevel::ScopeExit reset_filter([&ran] {
        if (!ran) SEL_set_post_filter(nullptr, nullptr);
    });
    set_post_filter(filter_feature(d, linked));
    FMI_invoke_highlight(d.feature, false);
    const UI_STEPS_functions_s functions = callbacks();
    UI_STEPS_data_p engine = nullptr;
    EngineLink link(d);
    const int code = UI_STEPS_init_ui_data(UI_STEPS_EDIT, linked ? "Edit Linked Region" : "Edit Extract Region",
                                           kItemCount, kFilterLabels, 2, &functions, "Updating Region",
                                           m.confirm_upon_apply, link.data(), &engine);
    // Told as soon as an engine exists, even if the code reports an error, because from then on
    // the engine releases the record through clean_up.
    if (engine != nullptr) link.held_by_engine();
    // A missing engine with a zero code still becomes an error, so the caller cannot take it for a
    // finished run. The guard resets the post-filter, since ran is still false.
    if (code != 0 || engine == nullptr) return code != 0 ? code : UI_STEPS_ERR_BAD_DATA;
    d.engine = engine;
    UI_STEPS_setup_steps(engine, kSeedStep, kSteps, 2, nullptr, "extract_reg_sel_steps.zbm", kSeedFilter, 1,
                         kBoundaryFilter, 1);
    // The seed step takes one object, so it is set only when there is one; the boundary array may
    // be empty.
    if (!preselected.seed.empty()) UI_STEPS_set_selected_array(engine, kSeedStep, preselected.seed.data(), 1);
    UI_STEPS_set_selected_array(engine, kBoundaryStep, preselected.boundary.data(),
                                static_cast<int>(preselected.boundary.size()));
    UI_STEPS_hide_back_button(engine);
    // Set directly before the run: earlier exits leave the filter to the guard, later ones to the
    // clean-up.
    ran = true;
    return UI_STEPS_run_application(engine);
}

}  // namespace

bool ensure_part_of_object_loaded(tag_t object) {
    const tag_t part = part_of(object);
    if (part != NULL_TAG && PART_is_fully_loaded(part)) return true;
    // No part is loaded in the middle of an update; the caller gets false instead.
    if (UPDATE_is_update_in_progress()) return false;
    const int option = ASSY_ask_component_load_option();
    ASSY_set_component_load_option(0);
    // The load option is a setting of the session, so the guard puts the earlier value back on
    // every return.
    brevel::ScopeExit restore([option] { ASSY_set_component_load_option(option); });
    PART_load_status_t status{};
    brevel::ScopeExit free_status([&status] { PART_free_load_status(&status); });
    PART_load_part_of_tag(object, &status);
    // The return value is computed before the guards run, so the status is read before it is
    // freed.
    return !status.failed;
}

int extract_region_edit_dialog(Norvik::FEATURE_RECORD* frec, int* result) {
    // The result starts as 1 and stays so when the feature has no region parameters or the run
    // fails; 2 means cancelled and 3 means OK. The function's own return value is 0 in all cases.
    if (result) *result = 1;
    ExtractEdit d;
    d.feature = frec;
    d.parms = parms_of(frec);
    if (d.parms == nullptr) return 0;
    const tag_t source = d.parms->GetSeedFace();
    // Done before the stamps are collected, because redo_stamps lists features only from a loaded
    // part. A failed load does not stop the edit.
    if (source != NULL_TAG) ensure_part_of_object_loaded(source);
    fill(d);
    const bool linked = d.parms->IsLinked() != 0;
    redo_stamps(d, source);
    // Must follow redo_stamps, which resets the choice. The row is then worked out again, as the
    // first one was found without it.
    d.chosen = d.parms->GetAtLatest() ? nullptr : d.parms->GetTimestampFeature();
    module().list_row = row_of_chosen(d);
    const WorkContext context;
    int response = 0;
    {
        // The inner block ends the guard's life before the response is handled, so the update is
        // logged in the restored context.
        brevel::ScopeExit restore([&context] { context.restore(); });
        response = run(d, linked);
    }
    if (response == UI_STEPS_CANCEL) {
        if (result) *result = 2;
    } else if (response == UI_STEPS_OK) {
        UPDATE_log_object_to_update(frec->Tag());
        if (result) *result = 3;
    }
    return 0;
}

}  // namespace brevel::sheet_editing

#ifdef BREVEL_EARLIER_RELEASE
// Global entry for builds with this macro set; it passes its arguments and the return value
// through unchanged.
int SEED_SURF_edit_ui(Norvik::FEATURE_RECORD* frec, int* result) {
    return brevel::sheet_editing::extract_region_edit_dialog(frec, result);
}
#endif
