// Patch on the host's selection-step engine: the steps and items, the
// selection filter with its refusals, the removal arrow that follows the
// tool sheet or face, the Reverse and Remove Tool actions, and Apply, which
// creates or edits the host's patch feature.
#include "sheet_editing/patch_ui.h"

#include "brevel_release.h"

#include <cmath>
#include <functional>

#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/highlight.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/qx.h"
#include "hxentity/ki_face.h"
#include "hxentity/ki_param.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/topology_refs.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/patch.h"
#include "hxmodel/promote.h"
#include "hxmodel/varoff.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxundo/undo.h"

namespace {

// These are the engine's step numbers and also the indexes of the step table and the preloaded
// selection, so the order must be the same in all of them.
enum Step { kTargetStep = 0, kToolStep = 1, kFaceStep = 2, kStepCount = 3 };
// Item 11 is the separator, which has no name here; kItemCount counts it.
enum Item {
    kHolePatchItem = 7,
    kReverseItem = 8,
    kRemoveToolItem = 9,
    kAfterCreationItem = 10,
    kToleranceItem = 12,
    kItemCount = 13,
};
// The values 0 and 1 are the two removal sides that reverse switches between. -1 means no side has
// been chosen, and 2 asks for a hole patch, which has no arrow.
enum Direction { kNoDirection = -1, kHolePatchDirection = 2 };

constexpr int kCreateDialogId = 5341;
constexpr int kEditDialogId = 5447;
// Features of this version bit on ask the host for their removal arrow.
constexpr int kFaceDirectionVersionBit = 0x800;
// 2048 is 0x800, the bit above, so a create takes its arrow from the host just as a newer feature
// does.
constexpr int kCreateVersion = 2048;

// The engine's application data.
struct PatchRecord {
    // Null until the first refresh of the dialog; apply tests it before asking for the tolerance.
    DLG_cb_data_s* dialog = nullptr;
    Norvik::FEATURE_RECORD* feature = nullptr;  // null when creating
    tag_t target = NULL_TAG, tool = NULL_TAG, face = NULL_TAG;
    // Changes together with the arrow: a tool gives 0, losing it gives -1, and reverse switches
    // the side.
    int direction = kNoDirection;
    int hole_patch = 0;
    double tolerance = 0;
};

// Keeps what was drawn, because erasing needs the same point and vector again.
struct Arrow {
    double point[3] = {};
    double vector[3] = {};
    bool shown = false;
};

// What the module keeps while the library is loaded.
struct PatchModule {
    // The engine gets a pointer to this record, and the callbacks reach it through the module.
    PatchRecord record;
    Arrow arrow;
    // Starts the next create and is replaced by the value each create applies; edits leave it
    // alone.
    double last_tolerance = 0;
    bool tolerance_known = false;
    bool created_before = false;        // the hole-patch toggle starts off at the first create
    bool remove_tool_queried = false;   // item 9 is shown at the first query after load only
    char confirm_upon_apply = 0;
};

PatchModule& module() {
    static PatchModule m;
    return m;
}

PatchRecord& record() { return module().record; }
bool editing() { return record().feature != nullptr; }

// The removal arrow.

void erase_arrow() {
    // Must run before the stored point or vector changes, or the old arrow could no longer be
    // matched on the screen. Without an arrow it does nothing, so callers need not check.
    Arrow& a = module().arrow;
    if (!a.shown) return;
    b609(a.point, a.vector);
    a.shown = false;
}

void draw_arrow() {
    Arrow& a = module().arrow;
    b601(a.point, a.vector);
    a.shown = true;
}

// Point and vector of the arrow on a kernel face; false when the face gives none.
bool arrow_on_face(tag_t kernel_face) {
    // Fills the stored arrow and draws it; it does not erase. A caller that replaces an arrow must
    // call erase_arrow first.
    Arrow& a = module().arrow;
    // A feature keeps the rule of the version it was made with, so editing an old one shows its
    // arrow the way that version found it.
    const int version = editing() ? FREC_ask_frec_version(record().feature) : kCreateVersion;
    if ((version & kFaceDirectionVersionBit) != 0) {
        if (PATCH_get_face_dir(kernel_face, a.point, a.vector) != 0) return false;
    } else {
        // Older features take the arrow from the middle of the face's parameter box: with u from 0
        // to 4 and v from 0 to 2, the surface is evaluated at (2, 1). The first failing call ends
        // the attempt, and nothing is drawn.
        double u[2] = {}, v[2] = {};
        tag_t surface = NULL_TAG;
        int reversed = 0;
        if (KI_enpben(kernel_face, u, v) != 0 || KI_idsoff(kernel_face, &surface, &reversed) != 0 ||
            KI_enpops(surface, (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, 0, 0, 1, a.point, a.vector) != 0)
            return false;
    }
    // Only the point is scaled from kernel to part units; the vector gives a direction and needs
    // no scaling.
    for (double& c : a.point) c *= qxsfac.kernel_to_part;
    draw_arrow();
    return true;
}

// The sheet's arrow stands on its first face.
void arrow_from_tool_sheet() {
    const PatchRecord& r = record();
    tag_t kernel_body = ES_solid_ask_keldon_tag(r.tool);
    // When the selected tool leads to no kernel body, an edit falls back to the tool stored with
    // the feature. A create has no such source and draws nothing.
    if (kernel_body == NULL_TAG && editing()) {
        tag_t bref = NULL_TAG;
        PATCH_get_tool_bref_and_pstag(r.feature, &bref, &kernel_body);
    }
    int count = 0;
    tag_t* faces = nullptr;
    if (kernel_body == NULL_TAG || JQ_BODY_ask_faces(kernel_body, &count, &faces) != 0) return;
    // The tag is copied out before the list is freed; an empty list gives a null tag and no arrow.
    const tag_t first = count > 0 ? faces[0] : NULL_TAG;
    SM_free(faces);
    if (first != NULL_TAG) arrow_on_face(first);
}

void arrow_from_tool_face() {
    const PatchRecord& r = record();
    tag_t kernel_face = ES_solid_ask_keldon_tag(r.face);
    // The same fallback as for the sheet: an edit looks up the direction face stored in the
    // feature when the selected face has no kernel face.
    if (kernel_face == NULL_TAG && editing()) {
        tag_t face = NULL_TAG;
        FREF_ask_face_of_fref_1(PATCH_get_dir_face(r.feature), 1, NULL_TAG, &face);
        kernel_face = face == NULL_TAG ? NULL_TAG : ES_solid_ask_keldon_tag(face);
    }
    if (kernel_face != NULL_TAG) arrow_on_face(kernel_face);
}

// Selections.

void read_selections(UI_STEPS_data_p engine) {
    // Overwrites the three tags with what the engine holds now. Code that needs the earlier choice
    // must save it first, as enter_step does.
    PatchRecord& r = record();
    r.target = UI_STEPS_ask_selected_object(engine, kTargetStep);
    r.tool = UI_STEPS_ask_selected_object(engine, kToolStep);
    r.face = UI_STEPS_ask_selected_object(engine, kFaceStep);
}

// Filter.

// Shows a refusal in the status area. The host's engine tells the filter
// whether to report what it refuses (a preselection is not reported); the
// stand-in's engine asks it for the user's picks only, which are reported.
logical refuse(const char* message) {
    // Returns false, so a filter can show its reason and refuse in one statement; a null message
    // refuses silently.
    if (message != nullptr) mtStatusAreaImmediate(message);
    return false;
}

// While creating there is no feature to compare with, so nothing counts as younger.
bool younger_than_feature(tag_t candidate) {
    return editing() && !MODL_check_eid_time_stamp(record().feature, candidate, 0);
}

// Takes one target only. A second pick, or the body already used as the tool, is refused without a
// message.
logical filter_target(tag_t candidate) {
    const PatchRecord& r = record();
    if (r.target != NULL_TAG) return false;
    if (r.tool != NULL_TAG) {
        if (candidate == r.tool) return false;
        // A promoted tool needs a promoted target; filter_tool checks the same pair from the other
        // side, so the order of picking does not matter.
        if (PROM_is_object_a_promotion(r.tool) && !PROM_is_object_a_promotion(candidate))
            return refuse("Target body has to be a promotion");
    }
    if (younger_than_feature(candidate)) return refuse("Entity younger than the Patch feature");
    return true;
}

// A body that no feature refers to is free. One used by the feature being edited is free too, so
// an edit can pick its own tool again.
bool tool_of_another_feature(tag_t candidate) {
    const tag_t bref = BREF_ask_bref_of_target(candidate);
    if (bref == NULL_TAG) return false;
    Norvik::FEATURE_RECORD* owner = BREF_ask_meta_frec_of_bref(bref);
    return owner != nullptr && owner != record().feature;
}

// Takes one tool only, and never the target itself.
logical filter_tool(tag_t candidate) {
    const PatchRecord& r = record();
    if (r.tool != NULL_TAG) return false;
    if (r.target != NULL_TAG) {
        if (candidate == r.target) return false;
        if (PROM_is_object_a_promotion(candidate) && !PROM_is_object_a_promotion(r.target))
            return refuse("Target body has to be a promotion");
    }
    if (younger_than_feature(candidate)) return refuse("Entity younger than the Patch feature");
    if (tool_of_another_feature(candidate)) return refuse("Already used as tool body of another feature");
    if (younger_than_feature(candidate)) return refuse("Entity younger than the Patch feature");
    return true;
}

logical filter_face(tag_t candidate) {
    const PatchRecord& r = record();
    // The face is tested against the tool, so the tool has to be there first.
    if (r.tool == NULL_TAG) return refuse("Please select tool sheet first");
    tag_t body = NULL_TAG;
    const tag_t kernel_face = ES_solid_ask_keldon_tag(candidate);
    // Compares kernel bodies: the body that owns the face must be the one behind the selected
    // tool. A face without a kernel face, or one whose body cannot be asked, gets the same
    // refusal.
    if (kernel_face == NULL_TAG || JQ_FACE_ask_body(kernel_face, &body) != 0 ||
        body != ES_solid_ask_keldon_tag(r.tool))
        return refuse("Face must belong to tool sheet");
    if (younger_than_feature(candidate)) return refuse("Entity younger than the Patch feature");
    return true;
}

logical filter(UI_STEPS_data_p engine, tag_t candidate) {
    // Clears the last refusal, so an accepted pick does not leave an old message standing.
    mtClearStatusArea();
    switch (UI_STEPS_ask_step(engine)) {
        case kTargetStep:
            return filter_target(candidate);
        case kToolStep:
            return filter_tool(candidate);
        case kFaceStep:
            return filter_face(candidate);
        default:
            return true;
    }
}

// Selection follow-up.

void tool_step_entered() {
    // A hole patch has no arrow, so nothing is done. Otherwise the arrow appears when a tool
    // arrives and goes when it is removed.
    PatchRecord& r = record();
    if (r.hole_patch) return;
    if (r.tool == NULL_TAG) {
        if (r.direction != kNoDirection) {
            erase_arrow();
            r.direction = kNoDirection;
        }
    } else if (r.direction == kNoDirection) {
        // Only a tool without a direction gets a new arrow. One reversed to 1 keeps its side when
        // the step is entered again.
        arrow_from_tool_sheet();
        r.direction = 0;
    }
}

void face_step_entered(tag_t stored_face) {
    PatchRecord& r = record();
    // A new face moves the arrow to it and starts again at side 0. When the face is the same as
    // before, neither branch runs and a reversed arrow stays as it is.
    if (r.face != NULL_TAG && r.face != stored_face) {
        erase_arrow();
        arrow_from_tool_face();
        r.direction = 0;
    } else if (r.face == NULL_TAG && stored_face != NULL_TAG) {
        // The face was taken away: the arrow returns to the tool sheet, or disappears with the
        // direction when there is no tool.
        erase_arrow();
        if (r.tool == NULL_TAG) {
            r.direction = kNoDirection;
        } else {
            arrow_from_tool_sheet();
            r.direction = 0;
        }
    }
}

void enter_step(UI_STEPS_data_p engine) {
    PatchRecord& r = record();
    // Saved before read_selections overwrites it; face_step_entered compares the two to see what
    // changed.
    const tag_t stored_face = r.face;
    read_selections(engine);
    switch (UI_STEPS_ask_step(engine)) {
        case kTargetStep:
            // With a target already chosen, the dialog moves straight on to the tool.
            if (r.target != NULL_TAG) UI_STEPS_set_step(engine, kToolStep);
            break;
        case kToolStep:
            tool_step_entered();
            break;
        case kFaceStep:
            face_step_entered(stored_face);
            break;
        default:
            break;
    }
}

// Items.

int hole_patch_toggled(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    // The engine comes in as the client pointer that build_items registered for this toggle.
    auto* engine = static_cast<UI_STEPS_data_p>(client);
    PatchRecord& r = record();
    mtClearStatusArea();
    // Without a value the toggle keeps its present state.
    r.hole_patch = value ? value->integer : r.hole_patch;
    if (r.hole_patch) {
        if (r.face != NULL_TAG) gt310(r.face);
        erase_arrow();
        // The face step is closed during a hole patch, so the dialog must leave it.
        if (UI_STEPS_ask_step(engine) == kFaceStep) UI_STEPS_set_step(engine, kTargetStep);
    } else if (r.tool != NULL_TAG) {
        // Back to an ordinary patch: the side starts at 0 again, and the arrow stands on the
        // chosen face or, without one, on the tool sheet.
        r.direction = 0;
        if (r.face != NULL_TAG)
            arrow_from_tool_face();
        else
            arrow_from_tool_sheet();
    }
    UI_STEPS_control_menu(engine);
    return 0;
}

// Creating, the Remove Tool button is hidden as soon as the dialog exists.
int dialog_created(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    if (!editing()) mtChangeItemVisibility(dialog, kRemoveToolItem, false);
    return 0;
}

// Needs no work at each change, because apply asks the field for its value.
int tolerance_changed(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 0; }

// The toggle and the tolerance are tied to fields of the module's record. A result of 1 means that
// the engine's items are missing or too few.
int build_items(UI_STEPS_data_p engine) {
    PatchRecord& r = record();
    MT_item_s* items = nullptr;
    int count = 0;
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    UI_STEPS_set_dialog_id(engine, editing() ? kEditDialogId : kCreateDialogId);
    for (int i = UI_STEPS_ENGINE_ITEMS; i < kItemCount; ++i) MT_initialize_item(&items[i]);
    // The stand-in's toolkit calls its dialog-created entry 22 where the
    // host's list gives the after-creation entry 24 (its accelerator entry here).
    mtVaAddItems(MT_TOGGLE_ITEM, &items[kHolePatchItem], &r.hole_patch, "Create Hole Patch",
                 MT_BUTTON_ITEM, &items[kReverseItem], "Reverse Removal Direction", nullptr,
                 MT_BUTTON_ITEM, &items[kRemoveToolItem], "Remove Tool", nullptr,
                 MT_ROLE22_CB_ITEM, &items[kAfterCreationItem], dialog_created, nullptr,
                 MT_SEPARATOR_ITEM, &items[11],
                 MT_REAL_ITEM, &items[kToleranceItem], &r.tolerance, "Tolerance", 0);
    // The engine is passed as client data because hole_patch_toggled needs it to change the step.
    mtVaAddExtendedAttributes(-2, 1, &items[kHolePatchItem], 5, MT_REASON_VALUE_CHANGED, hole_patch_toggled, engine,
                              0, 0, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[kToleranceItem], 5, MT_REASON_VALUE_CHANGED, tolerance_changed, nullptr,
                              0, 0, 0);
    return 0;
}

// Runs when the engine frees its data, and directly from patch_run when the engine could not be
// set up. The hole-patch choice is left alone, so a later create can start with it.
void free_data(void*) {
    PatchRecord& r = record();
    r.target = r.tool = r.face = NULL_TAG;
    r.direction = kNoDirection;
    r.tolerance = module().last_tolerance;
    erase_arrow();
}

// A hole patch has no removal side, so the step that picks a face for it is closed.
logical step_sensitive(UI_STEPS_data_p, int step) { return step != kFaceStep || record().hole_patch == 0; }

logical item_sensitive(UI_STEPS_data_p engine, int item) {
    // Brings the record up to date first, since the answers below depend on what is selected at
    // this moment.
    read_selections(engine);
    const PatchRecord& r = record();
    const int step = UI_STEPS_ask_step(engine);
    if (item == kReverseItem) {
        if (r.hole_patch) return false;
        // On the target and face steps Reverse needs both bodies; on the tool step the tool alone
        // is enough.
        if (step == kTargetStep || step == kFaceStep) return r.target != NULL_TAG && r.tool != NULL_TAG;
        return step == kToolStep && r.tool != NULL_TAG;
    }
    if (item == kRemoveToolItem)
        return editing() && step == kToolStep && (r.tool != NULL_TAG || r.face != NULL_TAG);
    return true;
}

// Kept so that apply can read the tolerance field from the dialog.
void dialog_refreshed(DLG_cb_data_s* dialog, UI_STEPS_data_p) { record().dialog = dialog; }

logical item_visible(UI_STEPS_data_p, int item) {
    if (item != kRemoveToolItem) return true;
    if (editing()) return true;
    // Only the first query after loading answers yes while creating; from then on the button stays
    // hidden. Editing shows it each time and leaves the flag unchanged.
    PatchModule& m = module();
    const bool first = !m.remove_tool_queried;
    m.remove_tool_queried = true;
    return first;
}

// Actions.

int reverse(UI_STEPS_data_p) {
    PatchRecord& r = record();
    Arrow& a = module().arrow;
    // Switches between the sides: 0 becomes 1, and any other value becomes 0.
    r.direction = r.direction == 0 ? 1 : 0;
    // The order matters: the old arrow is erased with the vector it was drawn with, then the
    // vector is turned and drawn again.
    erase_arrow();
    for (double& c : a.vector) c = -c;
    draw_arrow();
    return UI_STEPS_OK;
}

int remove_tool(UI_STEPS_data_p engine) {
    const PatchRecord& r = record();
    if (!editing()) return UI_STEPS_OK;
    // Copied first, because the record can be read again from the engine while the selections are
    // being changed.
    const tag_t tool = r.tool, face = r.face;
    if (tool != NULL_TAG) UI_STEPS_remove_object_from_sel_list(engine, kToolStep, tool);
    if (face != NULL_TAG) UI_STEPS_remove_object_from_sel_list(engine, kFaceStep, face);
    return UI_STEPS_OK;
}

// The codes are the item numbers of the two buttons, which have no activate callback of their own.
const UI_STEPS_appl_action_s kActions[] = {{kReverseItem, nullptr, reverse}, {kRemoveToolItem, nullptr, remove_tool}};

// Apply.

tag_t first_face_of(tag_t body) {
    int count = 0;
    tag_t* faces = nullptr;
    if (QX_body_ask_faces_sm(body, &count, &faces) != 0) return NULL_TAG;
    const tag_t first = count > 0 ? faces[0] : NULL_TAG;
    SM_free(faces);
    return first;
}

void show_resulting_form(tag_t target) {
    // Asked after patching, since the result can be a solid or a sheet; other forms show no
    // message.
    switch (es_solid_read_entity_form(target)) {
        case 1:
            mtStatusArea("Patching created a solid body");
            break;
        case 2:
            mtStatusArea("Patching created a sheet body");
            break;
        default:
            break;
    }
}

// Takes the final selections and tolerance, clears the screen of the arrow, then creates or edits
// the feature. An error code goes back to the engine unchanged.
int apply(UI_STEPS_data_p engine) {
    PatchModule& m = module();
    PatchRecord& r = m.record;
    read_selections(engine);
    QJUI_value_cb_s value{};
    // Reads the field itself, so a value typed last still counts. Without a dialog, or when the
    // field cannot be read, the record's tolerance stands.
    if (r.dialog != nullptr && mtAskItemValue(r.dialog, kToleranceItem, &value) == 0) r.tolerance = value.real;
    for (tag_t object : {r.target, r.tool, r.face})
        if (object != NULL_TAG) gt310(object);
    erase_arrow();
    // Replaces whichever side was set, since the host takes the hole patch as a direction value.
    if (r.hole_patch) r.direction = kHolePatchDirection;
    // Without a chosen face, the tool's first face gives the direction, the same kind of default
    // the arrow uses.
    const tag_t face = r.face != NULL_TAG ? r.face : first_face_of(r.tool);
    int error = 0;
    if (!editing()) {
        Norvik::FEATURE_RECORD* created = nullptr;
        PATCH_create_frec(r.target, r.tool, r.direction, face, r.tolerance, &created, &error);
        m.last_tolerance = r.tolerance;
    } else if (PATCH_edit_frec(r.target, r.tool, r.direction, face, r.tolerance, r.feature, &error) && error == 0) {
        // Logged only when the edit returns true with no error, so an unchanged or failed feature
        // is not marked as changed.
        UPDATE_log_object_changed(r.feature->Tag());
    }
    if (error != 0) return error;
    show_resulting_form(r.target);
    return 0;
}

UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.free_data_cb = free_data;
    f.step_sensitivity_cb = step_sensitive;
    f.item_sensitivity_cb = item_sensitive;
    f.enter_step_cb = enter_step;
    f.sel_filter_cb = filter;
    f.dialog_refresh_cb = dialog_refreshed;
    f.item_visibility_cb = item_visible;
    return f;
}

// The step table names its filters by these texts, so a label must read the same here, in the
// filter tables and in steps_for.
const char* const kFilterLabels[] = {"Solids Only", "Sheets Only", "Faces Only"};
const UI_STEPS_sel_filter_s kTargetFilter[] = {{"Solids Only", 24, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kToolFilter[] = {{"Sheets Only", UI_STEPS_MASK_SHEET_BODIES, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kFaceFilter[] = {{"Faces Only", UI_STEPS_MASK_FACES, nullptr, nullptr}};

// Only the prompts of the first two steps depend on the mode; titles, filters and flags are the
// same for both.
void steps_for(bool edit, UI_STEPS_sel_step_s steps[kStepCount]) {
    steps[kTargetStep] = {"Target Body", edit ? "Change target body to patch" : "Select target body to patch",
                          "Solids Only", 0x88, nullptr};
    steps[kToolStep] = {"Tool Sheet", edit ? "Change tool sheet to patch" : "Select tool sheet to patch",
                        "Sheets Only", 0x88, nullptr};
    steps[kFaceStep] = {"Tool Face", "Select face in tool sheet", "Faces Only", 0x08, nullptr};
}

// The first create takes the host's distance tolerance and keeps it.
double starting_tolerance() {
    PatchModule& m = module();
    if (!m.tolerance_known) {
        // The absolute value keeps the starting tolerance from being negative. It is read once per
        // load; later creates start from the last one applied.
        m.last_tolerance = std::fabs(srfc1.distance_tolerance);
        m.tolerance_known = true;
    }
    return m.last_tolerance;
}

void prepare_create() {
    PatchModule& m = module();
    PatchRecord& r = m.record;
    r.target = r.tool = r.face = NULL_TAG;
    r.direction = kNoDirection;
    r.tolerance = starting_tolerance();
    // Later creates keep the toggle as the last run left it.
    if (!m.created_before) r.hole_patch = 0;
    m.created_before = true;
}

// Reads the feature's inputs; 0 or the host's code.
int prepare_edit(Norvik::FEATURE_RECORD* feature) {
    PatchRecord& r = record();
    // Read into locals first, so a failing call leaves the module's record as it was.
    tag_t target = NULL_TAG, tool = NULL_TAG, face = NULL_TAG;
    int direction = kNoDirection;
    double tolerance = 0;
    if (const int code = PATCH_ask_frec_inputs(feature, &target, &tool, &face, &direction, &tolerance); code != 0)
        return code;
    r.target = target;
    r.tool = tool;
    r.face = face;
    r.direction = direction;
    r.tolerance = tolerance;
    // The toggle is not read from the feature separately but follows from the direction: 2
    // switches it on, while 0 and 1 leave it off.
    r.hole_patch = direction == kHolePatchDirection ? 1 : 0;
    return 0;
}

// Sets up the engine's run; 0 or the engine's code (the run is then released).
// `steps_set` hands the engine over once its steps are set.
int set_up(UI_STEPS_data_p engine, bool edit, const std::function<void()>& steps_set) {
    UI_STEPS_sel_step_s steps[kStepCount];
    steps_for(edit, steps);
    int code = UI_STEPS_set_allow_undo(engine, true);
    if (code == 0)
        code = UI_STEPS_setup_steps(engine, kTargetStep, steps, kStepCount, nullptr, "patch_select.zbm", kTargetFilter,
                                    1, kToolFilter, 1, kFaceFilter, 1);
    // Called between the steps and the actions, so a failure from here on already finds the engine
    // handed over.
    if (code == 0) steps_set();
    if (code == 0) code = UI_STEPS_setup_appl_actions(engine, kActions, 2);
    // A create is ready here. An edit goes on to fill the steps with the feature's own inputs.
    if (code != 0 || !edit) return code;
    const PatchRecord& r = record();
    // In step order; an input the feature does not have is skipped, and its step starts empty.
    const tag_t preload[kStepCount] = {r.target, r.tool, r.face};
    for (int step = 0; step < kStepCount; ++step)
        if (preload[step] != NULL_TAG) UI_STEPS_set_selected_array(engine, step, &preload[step], 1);
    FMI_invoke_highlight(r.feature, false);
    return UI_STEPS_hide_back_button(engine);
}

}  // namespace

namespace brevel::sheet_editing {

// Runs one create or edit and answers 3 when the dialog ended normally, or 2 when it was cancelled
// or could not be set up.
int patch_run(Norvik::FEATURE_RECORD* feature) {
    PatchModule& m = module();
    const bool edit = feature != nullptr;
    brevel::HelpContext help("DSN_patch_body", brevel::HelpContext::primary);
    bool confirm = false;
    cdUIaskConfirmUponApply(&confirm);
    m.confirm_upon_apply = confirm ? 1 : 0;
    m.record.feature = feature;
    // Clears the feature on every way out, so editing() does not answer for an old run and no
    // pointer to the feature is kept between runs.
    brevel::ScopeExit forget_feature([&m] { m.record.feature = nullptr; });
    if (edit) {
        if (const int code = prepare_edit(feature); code != 0) {
            CMERR_print_error(code);
            return 2;
        }
    } else {
        prepare_create();
    }
    brevel::UndoButtonSetting undo_unlocked(true);
    // The user's selection scope is saved here and put back by the scope exit, also after an early
    // return or an exception.
    const int old_scope = SEL_ask_default_scope();
    SEL_set_default_scope(1);
    brevel::ScopeExit restore_scope([old_scope] { SEL_set_default_scope(old_scope); });

    const UI_STEPS_functions_s functions = callbacks();
    brevel::StepsSetup steps([] {});  // the dialog's data is the module's own
    UI_STEPS_data_p& engine = steps.engine;
    int code = UI_STEPS_init_ui_data(edit ? UI_STEPS_EDIT : UI_STEPS_CREATE, edit ? "Edit Patch" : "Patch", kItemCount,
                                     kFilterLabels, 3, &functions, "Performing patching operation . . .",
                                     m.confirm_upon_apply, &m.record, &engine);
    // No error but no engine either is treated as bad data, so the code below can rely on the
    // engine.
    if (code == 0 && engine == nullptr) code = UI_STEPS_ERR_BAD_DATA;
    if (code != 0) {
        CMERR_print_error(code);
        // The engine did not start, so the record is reset here instead of through the free
        // callback.
        free_data(&m.record);
        return 2;
    }
    // A run the engine made is always run, so the engine releases it; one
    // whose steps could not be set up ends at once. Steps set, a host error
    // leaves the engine to the host's command boundary.
    const int setup = set_up(engine, edit, [&steps] { steps.run(); });
    if (setup != 0) CMERR_print_error(setup);
    const int response = UI_STEPS_run_application(steps.run());
    mtClearStatusArea();
    // A failed set-up answers 2, whatever the engine returned from its short run.
    if (setup != 0) return 2;
    return response == UI_STEPS_CANCEL ? 2 : 3;
}

}  // namespace brevel::sheet_editing

#ifdef BREVEL_EARLIER_RELEASE
// Drops the answer, so a caller cannot tell a cancelled create from a finished one.
void PATCH_create_feature() { brevel::sheet_editing::patch_run(nullptr); }

int PATCH_ui_edit_dialog(Norvik::FEATURE_RECORD* frec, int* result) {
    const int answer = brevel::sheet_editing::patch_run(frec);
    // The answer leaves only through this pointer, which may be null; the return value is 0 in
    // either case.
    if (result) *result = answer;
    return 0;
}
#endif
