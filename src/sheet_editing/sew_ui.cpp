// Edit Sew on the host's selection-step engine: the edit record with the
// display copies of consumed bodies, the steps and items, the selection
// filter, the bookkeeping of added and removed tools and of face areas, the
// search for common faces, Apply, and the two undo marks around the run.
#include "sheet_editing/sew_ui.h"

#include "brevel_release.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "frame/step_objects.h"
#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/qx.h"
#include "hxentity/rm_state.h"
#include "hxfeature/bref_frecs.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/topology_refs.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/messages.h"
#include "hxmodel/delete_confirm.h"
#include "hxmodel/meta_edit.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/reorder.h"
#include "hxmodel/sew_feature.h"
#include "hxmodelgeom/mass_props.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxundo/undo.h"

namespace {

// The values double as indexes: build_items copies the sew type into the input type option, whose
// texts are listed as sheet, then solid. Reordering one without the other shows the wrong type.
enum SewType { kSheetSew = 0, kSolidSew = 1 };
// The numbers are positions in kSteps and in the filter arguments of UI_STEPS_setup_steps, so the
// three orders must agree. A sheet sew uses steps 0 and 1, a solid sew steps 2 and 3.
enum Step { kTargetSheetStep = 0, kToolSheetsStep = 1, kTargetFacesStep = 2, kToolFacesStep = 3, kStepCount = 4 };
// Positions in the engine's item array. The gaps at 8, 11, 13 and 15 are taken by separators in
// build_items, and kItemCount must stay one above the last item used.
enum Item {
    kInputTypeItem = 7,
    kMultipleSheetsItem = 9,
    kAllInstancesItem = 10,
    kToleranceItem = 12,
    kSearchItem = 14,
    kTargetAreaLabel = 16,
    kTargetAreaItem = 17,
    kToolAreaLabel = 18,
    kToolAreaItem = 19,
    kItemCount = 20,
};

constexpr int kDialogId = 5348;
// Sums below this magnitude count as zero, which hides the rounding residue left when faces are
// added and released again.
constexpr double kAreaZero = 1e-10;
constexpr double kCommonFaceRatio = 0.5;
constexpr const char* kMarkName = "Edit sew";

// The edit record, the engine's application data.
struct SewEditRecord {
    // Not owned: the feature comes from the caller of sew_edit, and free_record leaves it alone.
    Norvik::FEATURE_RECORD* feature = nullptr;
    // Source bodies and their display copies, sorted by copy.
    int pair_count = 0;
    // Parallel arrays from the host allocator: sources[i] is the body that copies[i] stands for.
    // Both stay null with pair_count 0 when no copy was made.
    tag_t* sources = nullptr;
    tag_t* copies = nullptr;
    // Tools to add to and to remove from the sew, as the bodies the dialog shows. Display copies
    // in them are turned back into source bodies at Apply.
    Norvik::OM::Set* added = nullptr;
    Norvik::OM::Set* removed = nullptr;
    // The tools the step is preset with. Picks and releases leave this set as it is, so a tool
    // released during a run still counts as a tool in the target filter.
    Norvik::OM::Set* initial = nullptr;
    // The target at the start of the edit and the one picked now. The current one is NULL_TAG
    // while the target step is empty, which Apply rejects.
    tag_t previous_target = NULL_TAG, current_target = NULL_TAG;
#ifdef BREVEL_EARLIER_RELEASE
    Norvik::OM::Set* curve_refs_to_delete = nullptr;
#endif
    // The steps are preset from the feature at the first refresh of a run.
    bool preset = false;
    // The dialog fills steps itself: the engine tells the selection
    // callbacks as for picks, but they are no picks of the user's.
    bool filling_steps = false;
};

// What every edit rewrites.
struct SewModule {
    // The type the feature really has, set in sew_edit; input_type below is the copy the option
    // menu works on.
    int sew_type = kSheetSew;
    int input_type = kSheetSew;
    // While set, the steps are insensitive, the filter refuses objects and the presets are
    // skipped, so a solid sew can change no more than its tolerance.
    bool faces_locked = false;
    // The dialog item is bound to this field, so a typed value may be negative; apply takes its
    // magnitude before comparing or writing it.
    double tolerance = 0;
    int multiple_sheets = 0;
    int all_instances = 1;
    double target_area = 0, tool_area = 0;
    char confirm_upon_apply = 0;
};

SewModule& module() {
    // One static instance serves successive edits. The dialog items hold addresses of its fields,
    // so it has to outlive the run of the engine.
    static SewModule m;
    return m;
}

// The cast is valid because run_once hands the engine the address of the SewEditRecord that lives
// in sew_edit for the whole edit.
SewEditRecord& record_of(UI_STEPS_data_p engine) { return *static_cast<SewEditRecord*>(UI_STEPS_ask_appl_data(engine)); }
bool solid() { return module().sew_type == kSolidSew; }

// Display copies.

// The display copy's source body, NULL_TAG when the body is no display copy.
tag_t source_of_copy(const SewEditRecord& r, tag_t body) {
    // Binary search, so copies must be in ascending order. With copies {40, 52} and sources {17,
    // 9}, body 52 is found at index 1 and gives 9, while 45 lands on 52, differs from it and gives
    // NULL_TAG. With no pairs the range is empty and the answer is NULL_TAG.
    const tag_t* begin = r.copies;
    const tag_t* end = begin + r.pair_count;
    const tag_t* at = std::lower_bound(begin, end, body);
    return at != end && *at == body ? r.sources[at - r.copies] : NULL_TAG;
}

bool is_display_copy(const SewEditRecord& r, tag_t body) { return source_of_copy(r, body) != NULL_TAG; }

// The body a dialog step shows for the body reference: a body the sew
// consumed becomes a display copy, recorded with its source.
tag_t shown_body(std::vector<std::pair<tag_t, tag_t>>& pairs, tag_t bref) {
    const tag_t body = BREF_ask_qjeid_of_bref(bref);
    // A body in two lists (a tool the edit removed) has one copy, so that
    // the lists name the same object.
    for (const auto& [source, copy] : pairs)
        if (source == body) return copy;
    const tag_t kernel = body == NULL_TAG ? NULL_TAG : ES_solid_ask_keldon_tag(body);
    // A body that is not asleep can be shown itself, and one without a kernel tag cannot be
    // copied. Both come back unchanged and get no pair, so they are later taken as their own
    // source.
    if (body == NULL_TAG || !RM_ask_sleep_state(body) || kernel == NULL_TAG) return body;
    tag_t kernel_copy = NULL_TAG, display = NULL_TAG;
    // When the copy fails the source body itself is used, so the tool still has an entry in the
    // lists.
    if (JQ_ENTITY_copy(kernel, &kernel_copy) != 0 || BREF_create_display_qj_body(kernel_copy, &display) != 0 ||
        display == NULL_TAG)
        return body;
    DSS_REGEN_regen_object(display);
    // Recorded as source first, copy second; keep_pairs sorts by the second member.
    pairs.emplace_back(body, display);
    return display;
}

tag_t* host_tags(std::size_t count) {
    // Null for a count of zero is no failure; keep_pairs tells the two apart by checking whether
    // there were pairs.
    return count == 0 ? nullptr : static_cast<tag_t*>(SM_alloc(count * sizeof(tag_t)));
}

// Keeps the pairs in the record, sorted by display copy for the binary
// search (the standard sort; the order is the ascending one of copies).
void keep_pairs(SewEditRecord& r, std::vector<std::pair<tag_t, tag_t>> pairs) {
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    r.sources = host_tags(pairs.size());
    r.copies = host_tags(pairs.size());
    // If either block is missing both are dropped and pair_count stays 0, so the record never
    // claims pairs it cannot look up.
    if (!pairs.empty() && (r.sources == nullptr || r.copies == nullptr)) {
        SM_free(r.sources);
        SM_free(r.copies);
        r.sources = r.copies = nullptr;
        return;
    }
    r.pair_count = static_cast<int>(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        r.sources[i] = pairs[i].first;
        r.copies[i] = pairs[i].second;
    }
}

// A list of the sew parameters; a count the host answered without its block
// lists nothing.
std::vector<tag_t> listed(int count, const tag_t* brefs) {
    // The values are copied into a vector, so the result stays valid after SEW_free_parms.
    if (brefs == nullptr || count <= 0) return {};
    return std::vector<tag_t>(brefs, brefs + count);
}

void fill_record(SewEditRecord& r) {
    // The sets are created before the parameters are read, so they exist even when that fails and
    // the function returns early; the edit then starts with empty lists.
    r.added = OM_create_tag_set();
    r.removed = OM_create_tag_set();
    r.initial = OM_create_tag_set();
#ifdef BREVEL_EARLIER_RELEASE
    r.curve_refs_to_delete = OM_create_tag_set();
#endif
    SEW_parms_s parms{};
    // The order of the three lists matters for the initial set. Tools A, B, C with B stored as
    // removed and D as added give initial {A, C, D}, removed {B} and added {D}.
    if (SEW_ask_parms(r.feature, &parms) != 0) return;
    brevel::ScopeExit free_parms([&parms] { SEW_free_parms(&parms); });
    std::vector<std::pair<tag_t, tag_t>> pairs;
    for (tag_t bref : listed(parms.n_tools, parms.tool_brefs))
        OM_insert_into_tag_set(r.initial, shown_body(pairs, bref));
    for (tag_t bref : listed(parms.n_remove, parms.remove_brefs)) {
        const tag_t body = shown_body(pairs, bref);
        OM_insert_into_tag_set(r.removed, body);
        // shown_body returned the same copy for this body as in the tool list, so the removal hits
        // the entry made there.
        OM_remove_from_tag_set(r.initial, body);
    }
    for (tag_t bref : listed(parms.n_add, parms.add_brefs)) {
        const tag_t body = shown_body(pairs, bref);
        OM_insert_into_tag_set(r.added, body);
        // An added body is in both sets: in initial to appear in the step, in added to be written
        // back at Apply.
        OM_insert_into_tag_set(r.initial, body);
    }
    // Both targets start equal, so a later difference between them means the user picked another
    // target.
    if (parms.target_bref != NULL_TAG) r.previous_target = r.current_target = shown_body(pairs, parms.target_bref);
    free_parms.end();
    keep_pairs(r, std::move(pairs));
}

void delete_set(Norvik::OM::Set*& set) {
    // The pointer is taken by reference and cleared, so deleting the same set twice does nothing
    // the second time.
    if (set != nullptr) OM_delete_object(set);
    set = nullptr;
}

void free_record(SewEditRecord& r) {
    // Frees the arrays and sets but not the display copies, which are model objects: undo takes
    // them back on Cancel and log_copies_for_deletion handles them after OK. Pointers and count
    // are cleared, so a repeated call finds nothing left.
    SM_free(r.sources);
    SM_free(r.copies);
    r.sources = r.copies = nullptr;
    r.pair_count = 0;
    delete_set(r.added);
    delete_set(r.removed);
    delete_set(r.initial);
#ifdef BREVEL_EARLIER_RELEASE
    delete_set(r.curve_refs_to_delete);
#endif
}

std::vector<tag_t> members(Norvik::OM::Set* set) {
    int count = 0;
    tag_t* tags = nullptr;
    // The host returns a block of its own; it is copied into the vector and freed here, so callers
    // have nothing to release. A null set or a failed call reads as an empty set.
    if (set == nullptr || OM_flatten_tag_set(set, &count, &tags) != 0) return {};
    std::vector<tag_t> out(tags, tags + count);
    SM_free(tags);
    return out;
}

// A null set has no members.
bool in_set(Norvik::OM::Set* set, tag_t object) { return set != nullptr && OM_is_member_of_tag_set(set, object); }

// Areas.

double area_of_faces(const std::vector<tag_t>& faces) {
    tag_t list = NULL_TAG;
    // An empty face list or a failed step yields area 0, which callers cannot tell from a real
    // zero.
    if (faces.empty() || KI_crlist(10001, &list) != 0) return 0;
    KI_pttgli(list, 1, static_cast<int>(faces.size()), faces.data());
    double results[QXMASS_RESULT_COUNT] = {}, errors[QXMASS_ERROR_COUNT] = {};
    int status = 0;
    qxmass(list, QXMASS_KIND_FACES, results, errors, &status);
    // The kernel list is released before the status is looked at, so a failed computation does not
    // leave it behind.
    KI_delist(list);
    return status == 0 ? results[QXMASS_AREA] : 0;
}

void show_area(UI_STEPS_data_p engine, int item, double area) {
    DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(engine);
    // Without dialog data the label is left as it is, but the sum in the module has already been
    // updated by the caller.
    if (dialog == nullptr) return;
    char text[64];
    // Nine decimals, so 12.5 reads 12.500000000. A sum of 2e-10 is above the zero limit and is
    // kept, yet it still reads as zero.
    std::snprintf(text, sizeof text, "%.9f", area);
    mtChangeItemLabel(dialog, item, text);
}

// Adds to the area of the step's side and shows it; an area of magnitude
// below 1e-10 is shown and kept as 0.
void add_area(UI_STEPS_data_p engine, int step, double change) {
    SewModule& m = module();
    // Any step other than the target faces counts to the tool side, so callers have to pass one of
    // the two face steps.
    double& area = step == kTargetFacesStep ? m.target_area : m.tool_area;
    area += change;
    // Sums in floating point rarely return to zero exactly: 0.1 + 0.2 - 0.3 leaves about 5.6e-17,
    // which becomes 0 here.
    if (std::fabs(area) < kAreaZero) area = 0;
    show_area(engine, step == kTargetFacesStep ? kTargetAreaItem : kToolAreaItem, area);
}

std::vector<tag_t> list_objects(SEL_list_p list) {
    std::vector<tag_t> out;
    if (list == nullptr) return out;
    for (int i = 0; i < list->count; ++i) out.push_back(list->objects[i].object);
    return out;
}

// Items.

int search_common_faces(DLG_cb_data_s*, void* client, QJUI_value_cb_s*);

int build_items(UI_STEPS_data_p engine) {
    SewModule& m = module();
    MT_item_s* items = nullptr;
    int count = 0;
    // The array must hold the whole item range, since the code below writes up to index 19; a
    // shorter one stops the dialog from being built.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    UI_STEPS_set_dialog_id(engine, kDialogId);
    // Starts after the engine's own items, which must not be reset.
    for (int i = UI_STEPS_ENGINE_ITEMS; i < kItemCount; ++i) MT_initialize_item(&items[i]);
    SEW_parms_s parms{};
    // If the parameters cannot be read, the tolerance keeps the value it had before.
    if (SEW_ask_parms(record_of(engine).feature, &parms) == 0) m.tolerance = std::fabs(parms.tolerance);
    SEW_free_parms(&parms);
    m.input_type = m.sew_type;
    static const char* const input_types[] = {"##17Sheet", "Solid"};
    // The argument list is untyped: each kind is followed by exactly the arguments that kind
    // takes, and a 0 ends the list. The options, toggles and the tolerance get addresses in the
    // module, which the dialog works on directly.
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[kInputTypeItem], &m.input_type, "Sew Input Type", 2, input_types,
                 MT_SEPARATOR_ITEM, &items[8],
                 MT_TOGGLE_ITEM, &items[kMultipleSheetsItem], &m.multiple_sheets, "Output Multiple Sheets",
                 MT_TOGGLE_ITEM, &items[kAllInstancesItem], &m.all_instances, "Sew All Instances",
                 MT_SEPARATOR_ITEM, &items[11],
                 MT_REAL_ITEM, &items[kToleranceItem], &m.tolerance, "Sew Tolerance",
                 MT_SEPARATOR_ITEM, &items[13],
                 MT_BUTTON_ITEM, &items[kSearchItem], "Search common faces", nullptr,
                 MT_SEPARATOR_ITEM, &items[15],
                 MT_LABEL_ITEM, &items[kTargetAreaLabel], "Target Area",
                 MT_LABEL_ITEM, &items[kTargetAreaItem], "0.0",
                 MT_LABEL_ITEM, &items[kToolAreaLabel], "Tool Area",
                 MT_LABEL_ITEM, &items[kToolAreaItem], "0.0", 0);
    mtVaAddExtendedAttributes(-2, 1, &items[kInputTypeItem], 5, MT_REASON_VALUE_CHANGED, nullptr, nullptr, 0, 15, 1,
                              0, 0);
    // The engine travels as client data, which search_common_faces casts back to UI_STEPS_data_p.
    mtVaAddExtendedAttributes(-2, 1, &items[kSearchItem], 5, MT_REASON_ACTIVATE, search_common_faces, engine, 0, 0, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[kTargetAreaItem], 9, 2, 10, 2, 100, 8, 1, 15, 0, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[kToolAreaItem], 9, 2, 10, 2, 100, 8, 1, 17, 0, 0);
    return 0;
}

int init_data(void*) {
    // The module outlives an edit and the presets add to these sums, so they have to start from
    // zero or the last edit's areas would be counted in.
    module().target_area = module().tool_area = 0;
    return 0;
}

void free_data(void*) {}
void enter_step(UI_STEPS_data_p) {}

logical step_sensitive(UI_STEPS_data_p, int step) {
    // A locked feature gets no selection step at all; otherwise the sew type decides which pair
    // can be entered.
    if (module().faces_locked) return false;
    return solid() ? step == kTargetFacesStep || step == kToolFacesStep
                   : step == kTargetSheetStep || step == kToolSheetsStep;
}

logical item_sensitive(UI_STEPS_data_p, int item) {
    switch (item) {
        case kInputTypeItem:
        case kMultipleSheetsItem:
        case kAllInstancesItem:
            // The type, the multiple sheets and the all instances items are shown for information;
            // this edit cannot change them.
            return false;
        case kSearchItem:
        case kTargetAreaLabel:
        case kToolAreaLabel:
            return solid() && !module().faces_locked;
        case kTargetAreaItem:
        case kToolAreaItem:
            // The area values stay sensitive for a locked solid sew, while their captions and the
            // search button do not.
            return solid();
        default:
            // Takes in the tolerance, which stays editable even when the faces are locked.
            return true;
    }
}

// Presets the steps from the feature, once a run.
void preset_sheet_steps(UI_STEPS_data_p engine, const SewEditRecord& r) {
    // Uses initial, which already has stored removals taken out and stored additions put in.
    const std::vector<tag_t> tools = members(r.initial);
    UI_STEPS_set_selected_array(engine, kToolSheetsStep, tools.data(), static_cast<int>(tools.size()));
    if (r.current_target != NULL_TAG) UI_STEPS_set_selected_array(engine, kTargetSheetStep, &r.current_target, 1);
}

void insensitive(DLG_cb_data_s* dialog, std::initializer_list<int> items) {
    for (int item : items) mtChangeItemSensitivity(dialog, item, false);
}

void preset_solid_steps(DLG_cb_data_s* dialog, UI_STEPS_data_p engine, const SewEditRecord& r) {
    int n_target = 0, n_tool = 0, n_target2 = 0, n_tool2 = 0;
    tag_t *target = nullptr, *tool = nullptr, *target2 = nullptr, *tool2 = nullptr;
    SEW_ask_solid_faces(r.feature, 1, &n_target, &target, &n_tool, &tool, &n_target2, &target2, &n_tool2, &tool2);
    // Captures the pointers by reference, so the four blocks are freed whichever names hold them
    // after the swap below.
    brevel::ScopeExit release([&] {
        for (tag_t* block : {target, tool, target2, tool2}) SM_free(block);
    });
    // When the second pair of lists has target faces, it replaces the first for the presets. With
    // 3 target faces in the first list and 2 in the second, the step shows the 2.
    if (n_target2 > 0) {
        std::swap(n_target, n_target2);
        std::swap(target, target2);
        std::swap(n_tool, n_tool2);
        std::swap(tool, tool2);
    }
    // Without tool faces there is nothing to preset, so the steps stay empty and the search and
    // the area captions are greyed out.
    if (n_tool == 0) {
        insensitive(dialog, {kSearchItem, kTargetAreaLabel, kToolAreaLabel});
        return;
    }
    UI_STEPS_set_selected_array(engine, kTargetFacesStep, target, n_target);
    UI_STEPS_set_selected_array(engine, kToolFacesStep, tool, n_tool);
    // The areas are added here by hand because filling_steps makes the select callback ignore
    // these faces.
    add_area(engine, kTargetFacesStep, area_of_faces({target, target + n_target}));
    add_area(engine, kToolFacesStep, area_of_faces({tool, tool + n_tool}));
}

// The engine asks again whenever the selections change: the feature's
// objects go into the steps at the first refresh only, or a released tool
// would come back.
void dialog_refreshed(DLG_cb_data_s* dialog, UI_STEPS_data_p engine) {
    SewEditRecord& r = record_of(engine);
    if (module().faces_locked || r.preset) return;
    // Set before the steps are filled, so that a refresh arriving while they are being filled does
    // not preset them again.
    r.preset = true;
    r.filling_steps = true;
    // The flag has to fall even if filling throws; left on, the user's own picks would be ignored.
    brevel::ScopeExit filled([&r] { r.filling_steps = false; });
    if (solid())
        preset_solid_steps(dialog, engine, r);
    else
        preset_sheet_steps(engine, r);
}

// Filter.

logical refuse(const char* message) {
    mtStatusArea(message);
    return false;
}

tag_t body_of_bref_index(Norvik::FEATURE_RECORD* feature, bool tool) {
    SEW_parms_s parms{};
    if (SEW_ask_parms(feature, &parms) != 0) return NULL_TAG;
    // The reference is read out before the parameters are freed, since the tool array belongs to
    // them. For the tool side the first tool stands for the body.
    const tag_t bref = tool ? (parms.n_tools > 0 && parms.tool_brefs ? parms.tool_brefs[0] : NULL_TAG) : parms.target_bref;
    SEW_free_parms(&parms);
    return bref == NULL_TAG ? NULL_TAG : BREF_ask_qjeid_of_bref(bref);
}

logical filter_face(UI_STEPS_data_p engine, const SewEditRecord& r, tag_t face) {
    const int step = UI_STEPS_ask_step(engine);
    if (step != kTargetFacesStep && step != kToolFacesStep) return false;
    const tag_t body = QX_face_ask_body_sm(face);
    // A step takes faces of its own body only: the target body for target faces, the first tool
    // body for tool faces. A face without a body is refused.
    return body != NULL_TAG && body == body_of_bref_index(r.feature, step == kToolFacesStep);
}

logical filter_target_sheet(const SewEditRecord& r, tag_t body) {
    if (!ES_solid_is_a_sheet_body(body)) return false;
    // A body cannot be target and tool at once. The initial set still holds tools released in this
    // run, so those are refused as well.
    if (is_display_copy(r, body) || in_set(r.added, body) || in_set(r.initial, body))
        return refuse("This body is one of the tool bodies of the editing feature");
    if (!META_is_eid_valid_for_replace(r.feature, body)) return refuse("This body was created after the sew feature");
    return true;
}

logical filter_tool_sheet(const SewEditRecord& r, tag_t body) {
    // Copies stand for bodies the sew already uses, so they pass before the checks on body
    // reference and age; this lets the user pick a released tool again.
    if (is_display_copy(r, body)) return true;
    const tag_t bref = BREF_ask_bref_of_eidbody(body);
    if (bref == NULL_TAG) return false;
    Norvik::FEATURE_RECORD* latest = BREF_ask_latest_frec_of_bref(bref);
    // A tool whose latest feature sorts after the sew would make the sew depend on something built
    // later.
    if (latest != nullptr && FREC_sort_frecs(latest, r.feature) == 1)
        return refuse("This body was created after the sew feature");
    return true;
}

logical filter(UI_STEPS_data_p engine, tag_t object) {
    mtClearStatusArea();
    if (module().faces_locked) return false;
    const SewEditRecord& r = record_of(engine);
    if (solid()) return filter_face(engine, r, object);
    return UI_STEPS_ask_step(engine) == kTargetSheetStep ? filter_target_sheet(r, object)
                                                          : filter_tool_sheet(r, object);
}

// Selection bookkeeping.

void moved_between(Norvik::OM::Set* leave, Norvik::OM::Set* join, tag_t body) {
    // Keeps added and removed free of opposite entries. Releasing original tool A puts it in
    // removed, and picking it again just takes it out; picking new body D and releasing it leaves
    // both sets as they were.
    if (in_set(leave, body))
        OM_remove_from_tag_set(leave, body);
    else
        OM_insert_into_tag_set(join, body);
}

void selected(UI_STEPS_data_p engine, tag_t object) {
    SewEditRecord& r = record_of(engine);
    // Presets and search results are no edits: recording them would list the feature's own tools
    // as added or count areas twice.
    if (r.filling_steps) return;
    const int step = UI_STEPS_ask_step(engine);
    if (solid()) {
        // Adds the one picked face; the matching subtraction is in selection_changed, not in
        // released.
        add_area(engine, step, area_of_faces({object}));
    } else if (step == kTargetSheetStep) {
        r.current_target = object;
    } else if (step == kToolSheetsStep) {
        moved_between(r.removed, r.added, object);
    }
}

void released(UI_STEPS_data_p engine, tag_t object) {
    SewEditRecord& r = record_of(engine);
    if (r.filling_steps) return;
    const int step = UI_STEPS_ask_step(engine);
    // Released faces are handled in selection_changed, so taking off their area here would
    // subtract it twice.
    if (solid()) return;
    if (step == kTargetSheetStep) {
        // Cleared only if it is still the released body, so a release told after the pick of a new
        // target does not wipe the new one.
        if (object == r.current_target) r.current_target = NULL_TAG;
    } else if (step == kToolSheetsStep) {
        moved_between(r.added, r.removed, object);
    }
}

// The faces a change released lose their areas. The faces it added were
// counted one by one as they were picked (selected above), so they are not
// counted here a second time.
void selection_changed(UI_STEPS_data_p engine, SEL_list_p, SEL_list_p removed) {
    if (!solid() || record_of(engine).filling_steps) return;
    const int step = UI_STEPS_ask_step(engine);
    if (step != kTargetFacesStep && step != kToolFacesStep) return;
    double change = 0;
    for (tag_t face : list_objects(removed)) {
        double area = 0;
        // A face whose area cannot be found leaves the sum unchanged.
        if (SEW_get_area(face, &area) == 0) change -= area;
    }
    add_area(engine, step, change);
}

// Search common faces.

tag_t body_of_first(UI_STEPS_data_p engine, int step) {
    const std::vector<tag_t> faces = brevel::step_object_list(engine, step);
    // The first face is enough, because the filter keeps each step to the faces of one body.
    return faces.empty() ? NULL_TAG : QX_face_ask_body_sm(faces.front());
}

// Adds the faces not yet in the step; true when any was added.
bool add_missing(UI_STEPS_data_p engine, int step, const std::vector<tag_t>& faces) {
    bool added = false;
    for (tag_t face : faces) {
        // Faces already in the step are skipped, so a repeated search adds no duplicates and
        // reports no change.
        if (UI_STEPS_check_selected_list(engine, step, face, [](tag_t a, tag_t b) -> logical { return a == b; }))
            continue;
        UI_STEPS_add_object_to_sel_list(engine, step, face);
        added = true;
    }
    return added;
}

int search_common_faces(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto* engine = static_cast<UI_STEPS_data_p>(client);
    const tag_t target_body = body_of_first(engine, kTargetFacesStep);
    const tag_t tool_body = body_of_first(engine, kToolFacesStep);
    // The search needs a picked face on both sides to know the two bodies; otherwise it ends
    // without a message.
    if (target_body == NULL_TAG || tool_body == NULL_TAG) return 0;
    Norvik::OM::Set* target_side = OM_create_tag_set();
    Norvik::OM::Set* tool_side = OM_create_tag_set();
    brevel::ScopeExit release([&] {
        delete_set(target_side);
        delete_set(tool_side);
    });
    if (SEW_ask_common_faces(target_body, tool_body, module().tolerance, kCommonFaceRatio, target_side, tool_side) != 0)
        return 0;
    const std::vector<tag_t> target_faces = members(target_side), tool_faces = members(tool_side);
    // The labels show the area of all the common faces of a side.
    SewEditRecord& r = record_of(engine);
    // Keeps the select callback from adding the areas of the found faces, as the sums are set as a
    // whole below.
    r.filling_steps = true;
    brevel::ScopeExit filled([&r] { r.filling_steps = false; });
    if (add_missing(engine, kToolFacesStep, tool_faces)) {
        module().tool_area = area_of_faces(tool_faces);
        show_area(engine, kToolAreaItem, module().tool_area);
    }
    if (add_missing(engine, kTargetFacesStep, target_faces)) {
        module().target_area = area_of_faces(target_faces);
        show_area(engine, kTargetAreaItem, module().target_area);
    }
    return 0;
}

// Apply.

// The body reference of a body the dialog shows: a display copy stands
// for its source body.
tag_t bref_of_shown(const SewEditRecord& r, tag_t body) {
    // Bodies that are no display copies are looked up directly, so callers may mix both kinds.
    const tag_t source = source_of_copy(r, body);
    return BREF_ask_bref_of_eidbody(source != NULL_TAG ? source : body);
}

std::vector<tag_t> brefs_of(const SewEditRecord& r, const std::vector<tag_t>& bodies) {
    std::vector<tag_t> out;
    // Bodies without a reference are left out, so the result can be shorter than the input.
    for (tag_t body : bodies)
        if (const tag_t bref = bref_of_shown(r, body); bref != NULL_TAG) out.push_back(bref);
    return out;
}

// Removes each occurrence; a reference that is not in the list changes nothing.
void drop(std::vector<tag_t>& list, tag_t bref) { list.erase(std::remove(list.begin(), list.end(), bref), list.end()); }

#ifdef BREVEL_EARLIER_RELEASE
void collect_curve_refs(SewEditRecord& r, const std::vector<tag_t>& removed_brefs) {
    for (tag_t bref : removed_brefs) {
        int count = 0;
        tag_t* erefs = nullptr;
        // The references go into a set, so one that is shared by several removed tools is
        // collected once.
        if (BREF_ask_icrv_erefs_of_bref(bref, &count, &erefs) == 0)
            for (int i = 0; i < count; ++i) OM_insert_into_tag_set(r.curve_refs_to_delete, erefs[i]);
        SM_free(erefs);
    }
}
#endif

int update_target(SewEditRecord& r, const SEW_parms_s& parms, const std::vector<tag_t>& removed_brefs) {
    const tag_t previous = bref_of_shown(r, r.previous_target);
    const tag_t current = bref_of_shown(r, r.current_target);
#ifdef BREVEL_EARLIER_RELEASE
    collect_curve_refs(r, removed_brefs);
    // In this release an unchanged target needs no call, but the curve references are collected
    // first because removed tools alone can leave some unused.
    if (r.current_target == r.previous_target) return 0;
    return SEW_update_target_tool_bodies(r.feature, previous, current, parms.n_tools, parms.tool_brefs,
                                         r.curve_refs_to_delete);
#else
    (void)parms;
    (void)removed_brefs;
    return SEW_update_target_tool_bodies(r.feature, previous, current);
#endif
}

// 0 with *changed, or an apply error.
int apply_sheet(SewEditRecord& r, const SEW_parms_s& parms, bool tolerance_changed, bool* changed) {
    const std::vector<tag_t> added = members(r.added), removed = members(r.removed);
    *changed = tolerance_changed || !added.empty();
    // If as many tools are removed as the sew has, at least one added body must take their place.
    // With tools A and B both removed, adding D is accepted and adding none is an error.
    if (static_cast<int>(removed.size()) == parms.n_tools) {
        if (added.empty()) return SEW_EDIT_ERR_NO_TARGET_OR_TOOLS;
    } else if (!removed.empty()) {
        *changed = true;
    }
    if (r.current_target == NULL_TAG) return SEW_EDIT_ERR_NO_TARGET_OR_TOOLS;
    std::vector<tag_t> add_brefs = brefs_of(r, added), remove_brefs = brefs_of(r, removed);
    // Lists stored by an earlier edit count as a change even if both sets are now empty, because
    // the stored lists have to be overwritten.
    if (parms.n_add > 0 || parms.n_remove > 0) *changed = true;
    const bool target_pair = r.previous_target != NULL_TAG && r.current_target != NULL_TAG;
    if (target_pair) {
        const tag_t current = bref_of_shown(r, r.current_target);
        // The new target is passed on by update_target, so it must not also be written as an added
        // or removed tool.
        drop(add_brefs, current);
        drop(remove_brefs, current);
    }
    if (!target_pair && !*changed) return 0;
    // The lists are written before the target is updated; a failure here leaves the target
    // untouched.
    if (const int code = SEW_set_add_remove_lists(r.feature, static_cast<int>(add_brefs.size()), add_brefs.data(),
                                                  static_cast<int>(remove_brefs.size()), remove_brefs.data());
        code != 0)
        return code;
    return target_pair ? update_target(r, parms, remove_brefs) : 0;
}

std::vector<tag_t> face_refs(const std::vector<tag_t>& faces) {
    std::vector<tag_t> out;
    // One reference per face in the same order, so the counts passed on match the steps.
    for (tag_t face : faces) out.push_back(FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(face)));
    return out;
}

int apply_solid(UI_STEPS_data_p engine, SewEditRecord& r, bool tolerance_changed, bool* changed) {
    *changed = tolerance_changed;
    // Locked faces are not read from the steps, which are empty then and would give the missing
    // faces error; a tolerance change still goes through.
    if (module().faces_locked) return 0;
    const std::vector<tag_t> targets = face_refs(brevel::step_object_list(engine, kTargetFacesStep));
    const std::vector<tag_t> tools = face_refs(brevel::step_object_list(engine, kToolFacesStep));
    if (targets.empty() || tools.empty()) return SEW_EDIT_ERR_NO_FACES;
    *changed = true;
    return SEW_set_solid_faces(r.feature, static_cast<int>(targets.size()), targets.data(),
                               static_cast<int>(tools.size()), tools.data());
}

int apply(UI_STEPS_data_p engine) {
    SewModule& m = module();
    SewEditRecord& r = record_of(engine);
    // The sign is dropped on both sides of the comparison, so typing -0.01 over a stored 0.01 is
    // no change.
    m.tolerance = std::fabs(m.tolerance);
    SEW_parms_s parms{};
    if (const int code = SEW_ask_parms(r.feature, &parms); code != 0) return code;
    // The guard holds the parameters until the function ends, because apply_sheet still reads
    // their counts and tool references.
    brevel::ScopeExit release([&parms] { SEW_free_parms(&parms); });
    const bool tolerance_changed = std::fabs(m.tolerance - std::fabs(parms.tolerance)) > EQ_ask_length_tolerance();
    bool changed = false;
    const int code = solid() ? apply_solid(engine, r, tolerance_changed, &changed)
                             : apply_sheet(r, parms, tolerance_changed, &changed);
    if (code != 0 || !changed) return code;
    // Written after the lists or faces were accepted, and only on a real change, so an error above
    // leaves the stored tolerance alone.
    if (tolerance_changed)
        if (const int written = SEW_set_tolerance(r.feature, m.tolerance); written != 0) return written;
    UPDATE_log_object_to_update(r.feature->Tag());
    return 0;
}

UI_STEPS_functions_s callbacks() {
    // These functions hold no state of their own; they find it through the engine's application
    // data and the module.
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.init_data_cb = init_data;
    f.free_data_cb = free_data;
    f.step_sensitivity_cb = step_sensitive;
    f.item_sensitivity_cb = item_sensitive;
    f.enter_step_cb = enter_step;
    f.sel_filter_cb = filter;
    f.select_cb = selected;
    f.multi_select_cb = selection_changed;
    f.dialog_refresh_cb = dialog_refreshed;
    f.deselect_cb = released;
    return f;
}

// run_once passes the count 3 separately, and the filter tables below name their entries with
// these same texts.
const char* const kFilterLabels[] = {"Sheet Body", "Body", "Face"};
// Indexed by Step, so the rows must keep the order of that enum.
const UI_STEPS_sel_step_s kSteps[kStepCount] = {
    {"Target sheet", "Select target sheet to sew", "Body", UI_STEPS_ONE_OBJECT, nullptr},
    {"Tool sheets", "Select tool sheets to sew", "Sheet Body", UI_STEPS_SEVERAL_OBJECTS, nullptr},
    {"Target faces", "Select target faces to sew", "Face", UI_STEPS_SEVERAL_OBJECTS, nullptr},
    {"Tool faces", "Select tool faces to sew", "Face", UI_STEPS_SEVERAL_OBJECTS, nullptr},
};
const UI_STEPS_sel_filter_s kBodyFilter[] = {{"Body", 24, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kSheetFilter[] = {{"Sheet Body", UI_STEPS_MASK_SHEET_BODIES, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kFaceFilter[] = {{"Face", UI_STEPS_MASK_FACES, nullptr, nullptr}};

// One run of the engine on the record: its response.
int run_once(SewEditRecord& r, int first_step) {
    SewModule& m = module();
    MODL_feature_attention(1, r.feature);
    // A new engine starts with empty steps, so a repeated run has to preset them again.
    r.preset = false;
    const UI_STEPS_functions_s functions = callbacks();
    // The engine's free callback reads nothing of `r`: a set-up that stops
    // before the run only gives the engine back.
    brevel::StepsSetup steps([] {});
    // A reference into the guard, so the handle that the set-up call writes is the one the guard
    // looks after.
    UI_STEPS_data_p& engine = steps.engine;
    const int code = UI_STEPS_init_ui_data(UI_STEPS_EDIT, "Sew", kItemCount, kFilterLabels, 3, &functions, "Sewing...",
                                           m.confirm_upon_apply, &r, &engine);
    if (code != 0 || engine == nullptr) {
        CMERR_print_error(code != 0 ? code : UI_STEPS_ERR_BAD_DATA);
        return UI_STEPS_CANCEL;
    }
    // A run the engine made is always run, so the engine releases it; one
    // whose steps could not be set up ends at once.
    const int setup = UI_STEPS_setup_steps(engine, first_step, kSteps, kStepCount, nullptr, "sew.zbm", kBodyFilter, 1,
                                           kSheetFilter, 1, kFaceFilter, 1, kFaceFilter, 1);
    // Steps set: from here a host error leaves the engine to the host's
    // command boundary.
    if (setup == 0) steps.run();
    if (setup == 0) UI_STEPS_hide_back_button(engine);
    const int response = UI_STEPS_run_application(steps.run());
    if (setup != 0) {
        CMERR_print_error(setup);
        // Whatever the run answered, a failed set-up counts as Cancel, which makes sew_edit undo
        // the edit.
        return UI_STEPS_CANCEL;
    }
    return response;
}

// The marks of an edit: the outer one around everything, the inner one
// around each run of the dialog.
struct EditMarks {
    int outer = 0, inner = 0;
};

void undo_and_delete(int mark) {
    // Zero means that no mark was set, so there is nothing to go back to.
    if (mark == 0) return;
    UNDO_QJ_undo_to_mark(mark, kMarkName);
    UNDO_QJ_delete_mark(mark, kMarkName);
}

// After OK, the edit's display copies that stand for other bodies go at
// the next delete-update.
void log_copies_for_deletion(const SewEditRecord& r) {
    // Needs the pair arrays, so it has to run before free_record.
    for (int i = 0; i < r.pair_count; ++i)
        if (r.copies[i] != r.sources[i]) UPDATE_log_entity_to_delete(r.copies[i]);
}

#ifdef BREVEL_EARLIER_RELEASE
// The host confirms the deletion of the curve references the edit leaves
// unused: the engine's response to go on with (-4 runs the dialog again).
int confirm_curve_deletion(SewEditRecord& r, EditMarks& marks) {
    const std::vector<tag_t> refs = members(r.curve_refs_to_delete);
    const int answer = DELETE_CM_confirm_delete(static_cast<int>(refs.size()), refs.data());
    if (answer == UI_STEPS_BACK || answer == UI_STEPS_CANCEL) {
        // Takes back what this run applied. The display copies were made before the inner mark, so
        // the pairs in the record stay valid for the next run.
        UNDO_QJ_undo_to_mark(marks.inner, kMarkName);
        // Back runs the dialog again under a new inner mark.
        if (answer == UI_STEPS_BACK) UNDO_QJ_delete_mark(marks.inner, kMarkName);
        return answer;
    }
    // Clears the field too, so free_record does not delete the set again.
    delete_set(r.curve_refs_to_delete);
    return UI_STEPS_OK;
}
#endif

}  // namespace

namespace brevel::sheet_editing {

int sew_edit(Norvik::FEATURE_RECORD* feature) {
    SewModule& m = module();
    bool confirm = false;
    cdUIaskConfirmUponApply(&confirm);
    m.confirm_upon_apply = confirm ? 1 : 0;
    int status = UI_STEPS_OK;
    EditMarks marks;
    // Without its mark nothing the edit does could be taken back: it does not start.
    if (const int code = CMERR_set_temp_undo_mark(&marks.outer, kMarkName); code != 0 || marks.outer == 0) {
        CMERR_print_error(code != 0 ? code : UI_STEPS_ERR_BAD_DATA);
        return UI_STEPS_CANCEL;
    }
    SewEditRecord r;
    r.feature = feature;
    // A host error leaving the edit takes everything back, as Cancel does.
    bool ended = false;
    // Stands guard until ended is set, after which the normal paths have done the freeing and the
    // undo themselves.
    brevel::ScopeExit on_error([&] {
        if (ended) return;
        free_record(r);
        undo_and_delete(marks.outer);
    });
    m.faces_locked = !SUP_ask_suppress_frec(feature);
    // The class of the feature's parameters decides the type, and with it the steps, the filter
    // and the Apply path used for the whole edit.
    m.sew_type = OM_check_ptr_class(FREC_ask_parms_of_frec(feature), Norvik::SEW_SOLID_PARMSClassId) ? kSolidSew
                                                                                                       : kSheetSew;
    int first_step = kToolSheetsStep;
    if (solid()) {
        first_step = kTargetFacesStep;
        if (!m.faces_locked) {
            int n_target = 0, n_tool = 0, n_target2 = 0, n_tool2 = 0;
            tag_t *target = nullptr, *tool = nullptr, *target2 = nullptr, *tool2 = nullptr;
            SEW_ask_solid_faces(feature, 1, &n_target, &target, &n_tool, &tool, &n_target2, &target2, &n_tool2,
                                &tool2);
            // Only the counts matter here, so the blocks are freed at once; preset_solid_steps
            // asks for the faces again.
            for (tag_t* block : {target, tool, target2, tool2}) SM_free(block);
            // Without tool faces in either pair of lists there is nothing to edit in the steps, so
            // the dialog is left with the tolerance.
            if (n_tool == 0 && n_tool2 == 0) m.faces_locked = true;
        }
    }
    // Must come after the outer mark and before the inner one: Cancel then removes the display
    // copies with everything else, while going back to the inner mark keeps them.
    fill_record(r);
    for (;;) {
        CMERR_set_temp_undo_mark(&marks.inner, kMarkName);
        // A sheet sew runs unlocked whatever was found above; the lock matters for solid sews
        // alone.
        if (!solid()) m.faces_locked = false;
        status = run_once(r, first_step);
        if (status != UI_STEPS_OK) {
            // The record is freed first, since undoing to the outer mark takes away the copies its
            // tags refer to.
            free_record(r);
            undo_and_delete(marks.outer);
            ended = true;
            break;
        }
#ifdef BREVEL_EARLIER_RELEASE
        if (confirm_curve_deletion(r, marks) == UI_STEPS_BACK) continue;
#endif
        UNDO_QJ_delete_to_mark(marks.inner, kMarkName);
        // Comes after the inner mark is dropped and before the record is freed, as the copies are
        // listed in the record.
        log_copies_for_deletion(r);
        free_record(r);
        UNDO_QJ_delete_to_mark(marks.outer, kMarkName);
        break;
    }
    ended = true;
    return status;
}

}  // namespace brevel::sheet_editing

#ifdef BREVEL_EARLIER_RELEASE
int SEW_edit_ui_menu(Norvik::FEATURE_RECORD* frec, int* status) {
    const int response = brevel::sheet_editing::sew_edit(frec);
    // The response goes out through status, which may be null; the return value is 0 even after
    // Cancel.
    if (status) *status = response;
    return 0;
}
#endif
