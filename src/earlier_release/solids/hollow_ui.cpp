// The Hollow command: a selection-step dialog that hollows a solid in Face,
// Region or Body mode with a default wall thickness and, for chosen offset
// faces, alternate thicknesses kept in a list. The same dialog creates a
// hollow or edits the one its component hands over; OK and Apply are
// hollow_apply's.
#include "earlier_release/solids/hollow_ui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "analysis/failure_menu.h"
#include "earlier_release/solids/hollow_apply.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/apply_menu.h"
#include "hxdialog/mt_components.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxmodel/extract_region.h"
#include "hxmodel/sweep.h"
#include "hxfeature/cmerr.h"
#include "hxmath/math_records.h"
#include "hxmodel/hollow.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/exp.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"
#include "hxuihelp/help.h"

namespace {

using brevel::hollow::ThicknessLine;

constexpr const char* kTitle = "Hollow";
constexpr int kItemCount = 16;
// Ends the event loop from show_failure_data and is matched in kActions. It differs from 0, the
// code of a Type change.
constexpr int kFailureDataCode = 15;
// The dialog's items; 2 to 8 are the engine's.
enum Item { TYPE = 0, SEPARATOR = 1, FILTER = 9, PREVIEW = 10, DEFAULT_THICKNESS = 11, ALTERNATE_THICKNESS = 12,
            LIST = 13, TOLERANCE = 14, FAILURE_DATA = 15 };
// The enum is numbered by hand; this stops the build if an item is added without raising the count
// that build_items checks and the engine is given.
static_assert(FAILURE_DATA + 1 == kItemCount);
enum Filter { FILTER_FACE = 0, FILTER_ADJACENT = 1, FILTER_BODY = 2 };

const UI_STEPS_sel_filter_s kFaceFilter[] = {{"Faces", UI_STEPS_MASK_FACES, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kBodyFilter[] = {{"Bodies", UI_STEPS_MASK_SOLID_BODIES, nullptr, nullptr}};

// Each mode's bitmap and steps (name, cue, filter, host step flags) as data.
struct ModeSteps {
    const char* bitmap;
    UI_STEPS_sel_step_s steps[3];
    int count;
    // An index into steps: 1 in Face and Body mode, 2 in Region mode, where the boundary faces
    // come between.
    int offset_step;  // the step of the faces of other thicknesses
};
// Indexed by mode - 1 through steps_of, and by the Type item's choice, so the order must stay
// Face, Region, Body as in kTypes.
const ModeSteps kModes[] = {
    {"hollow_face.zbm",
     {{"Pierced face", "Select face to pierce", "Faces", 0x81, nullptr},
      {"Offset face", "Select face to offset", "Faces", 0x441, nullptr}},
     2, 1},
    {"hollow_region.zbm",
     {{"Seed face", "Select seed face for region", "Faces", 0xc1, nullptr},
      {"Boundary face", "Select boundary face for region", "Faces", 0xc1, nullptr},
      {"Offset face", "Select face to offset", "Faces", 0x441, nullptr}},
     3, 2},
    {"hollow_body.zbm",
     {{"Solid body", "Select a solid body", "Bodies", 0x88, nullptr},
      {"Offset face", "Select face to offset", "Faces", 0x401, nullptr}},
     2, 1},
};
const char* const kStepLabels[] = {"Faces", "Bodies"};
const char* const kTypes[] = {"Face", "Region", "Body"};
const char* const kTypeBitmaps[] = {"hollow_types.zbm", "hollow_types.zbm", "hollow_types.zbm"};
const char* const kFilters[] = {"Face", "Adjacent to Face", "All in Body"};

// What outlives one run: the tolerance and the two thickness texts keep the
// last values for the host process; the confirm flag is read once.
struct HollowSettings {
    // Negative means not set yet: build_items then takes the part's distance tolerance.
    double tolerance = -1;
    char default_thickness[HOLLOW_TEXT_SIZE] = "0.1";
    char alternate_thickness[HOLLOW_TEXT_SIZE] = "0.1";
    bool confirm_read = false;
    bool confirm_upon_apply = false;
};
// The dialog items get the addresses of these fields, so what the user types is what apply reads.
// The static lives until the process ends, which keeps those addresses valid from run to run.
HollowSettings& settings() {
    static HollowSettings s;
    return s;
}

// The dialog record handed to the engine.
struct HollowDialog {
    UICOMP_hollow_s* component = nullptr;
    FEATURE_RECORD_s* feature = nullptr;
    int mode = HOLLOW_TYPE_FACE;
    // The Type item's value, counted from 0 while mode counts from 1; build_items sets it to mode
    // - 1.
    int type_choice = 0;
    int filter = FILTER_FACE;
    int list_value = 0;
    // Null from the start of a run until dialog_shown. refill_list and select_line do nothing
    // while it is null.
    DLG_cb_data_s* dialog = nullptr;
    UI_STEPS_data_p engine = nullptr;
    tag_t body = NULL_TAG;
    // Position i here is row i of the list item, which is how list callbacks find their line.
    std::vector<ThicknessLine> lines;  // the alternate-thickness list, kept while the steps restart
    std::vector<std::vector<tag_t>> held;  // each step's faces as last seen
    // The default thickness that reset puts back: the text at the last build of the items or the
    // last Apply.
    char default_copy[HOLLOW_TEXT_SIZE] = "";
    bool failure_data = false;
    bool apply_entry_added = false;  // once: from then on the alternate text is the user's
    bool apply_menu_set = false;     // this run's dialog has the entry
    bool updating = false;  // the selection update's own additions and removals call back
};

// The pointer is the one run_steps hands to UI_STEPS_init_ui_data, so each callback works on the
// same record.
HollowDialog& record_of(UI_STEPS_data_p data) { return *static_cast<HollowDialog*>(UI_STEPS_ask_appl_data(data)); }
const ModeSteps& steps_of(const HollowDialog& d) { return kModes[d.mode - 1]; }

// A copy of the step's faces at this moment; the host's array is freed on return. After adding or
// removing faces the step must be asked again.
std::vector<tag_t> step_objects(UI_STEPS_data_p data, int step) {
    tag_t* objects = nullptr;
    int count = 0;
    UI_STEPS_ask_selected_array(data, step, &objects, &count);
    const brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    return objects ? std::vector<tag_t>(objects, objects + count) : std::vector<tag_t>{};
}

tag_t body_of(tag_t object) { return es7009(object); }

// Kernel answers as host faces.
std::vector<tag_t> host_faces(int count, tag_t* kernel) {
    // The answer is owned here and freed once the kernel tags are translated, so callers must not
    // free it themselves.
    const brevel::ScopeExit free_answer([kernel] { SM_free(kernel); });
    std::vector<tag_t> faces;
    for (int i = 0; i < count; ++i) faces.push_back(qxlook(kernel[i]));
    return faces;
}

// An error of the kernel gives an empty list, so a pick then simply brings nothing along. The
// answer includes the face that was picked.
std::vector<tag_t> faces_of_body(tag_t body) {
    int n = 0;
    tag_t* faces = nullptr;
    if (JQ_BODY_ask_faces(ES_solid_ask_keldon_tag(body), &n, &faces) != 0) return {};
    return host_faces(n, faces);
}

// Walks the face's edges and collects the faces on their other side, each once and without the
// face itself. On a plain box a face has 4 edges, each edge answers 2 faces, and the result is the
// 4 neighbours.
std::vector<tag_t> adjacent_faces(tag_t face) {
    int n_edges = 0;
    tag_t* edges = nullptr;
    if (JQ_FACE_ask_edges(ES_solid_ask_keldon_tag(face), &n_edges, &edges) != 0) return {};
    const brevel::ScopeExit free_edges([edges] { SM_free(edges); });
    std::vector<tag_t> result;
    for (int e = 0; e < n_edges; ++e) {
        int n = 0;
        tag_t* faces = nullptr;
        // An edge that cannot be asked is passed over; the neighbours found through the other
        // edges still count.
        if (JQ_EDGE_ask_faces(edges[e], &n, &faces) != 0) continue;
        for (tag_t f : host_faces(n, faces))
            if (f != face && std::find(result.begin(), result.end(), f) == result.end()) result.push_back(f);
    }
    return result;
}

// The faces a pick or release in the step brings along under the filter.
std::vector<tag_t> companions(const HollowDialog& d, tag_t face) {
    // Filter Face falls through to the empty list, so a pick then stands alone.
    if (d.filter == FILTER_ADJACENT) return adjacent_faces(face);
    if (d.filter == FILTER_BODY) return faces_of_body(body_of(face));
    return {};
}

bool is_body_step(const HollowDialog& d, int step) { return d.mode == HOLLOW_TYPE_BODY && step == 0; }

void refill_list(HollowDialog& d) {
    if (d.dialog == nullptr) return;
    // The rows are replaced as a whole from the record, which restores the match of row and line
    // index after lines were added or erased.
    mtDeleteAllListItems(d.dialog, LIST);
    std::vector<const char*> texts;
    // These pointers lead into the texts of the lines, so the lines must not change before the
    // insert call is done.
    for (const ThicknessLine& line : d.lines) texts.push_back(line.text.c_str());
    if (!texts.empty()) mtInsertListItems(d.dialog, LIST, 0, static_cast<int>(texts.size()), texts.data());
}

void select_line(HollowDialog& d, std::size_t index) {
    // The bound also catches a negative row: cast to size_t by line_selected, -1 becomes a huge
    // index.
    if (d.dialog == nullptr || index >= d.lines.size()) return;
    mtSelectFromListItem(d.dialog, LIST, static_cast<int>(index));
    QJUI_value_cb_s value{};
    // A named string, because value.text points into it until the field is set.
    const std::string thickness = brevel::hollow::line_thickness(d.lines[index].text);
    value.text = thickness.c_str();
    mtSetItemValue(d.dialog, ALTERNATE_THICKNESS, &value);
}

// Face acceptance: not in the step it is compared with, on the record's body (when one is set).
bool face_acceptable(UI_STEPS_data_p data, int compared_step, tag_t object) {
    HollowDialog& d = record_of(data);
    const int step = UI_STEPS_ask_step(data);
    // In the body step the compared step plays no part: the object is refused just when it belongs
    // to the body already chosen.
    if (is_body_step(d, step)) return d.body == NULL_TAG || body_of(object) != d.body;
    if (d.body != NULL_TAG && body_of(object) != d.body) return false;
    // Matters while the record has no body yet, since the test above already ties the object to a
    // body that is set. When editing, an object without a body is refused.
    if (d.feature != nullptr && body_of(object) == NULL_TAG) return false;
    const std::vector<tag_t> held = step_objects(data, compared_step);
    return std::find(held.begin(), held.end(), object) == held.end();
}

logical select_filter(UI_STEPS_data_p data, tag_t object) {
    const HollowDialog& d = record_of(data);
    const int step = UI_STEPS_ask_step(data);
    // With two steps, 1 - step is the other one: pierced faces are checked against offset faces
    // and the reverse.
    if (d.mode == HOLLOW_TYPE_FACE) return face_acceptable(data, 1 - step, object);
    if (d.mode == HOLLOW_TYPE_REGION) {
        // A seed may be neither a boundary nor an offset face. The other two steps are checked
        // against the seeds alone, so one face can be both boundary and offset.
        if (step == 0) return face_acceptable(data, 1, object) && face_acceptable(data, 2, object);
        return face_acceptable(data, 0, object);
    }
    if (step == 0) return face_acceptable(data, 0, object);
    const std::vector<tag_t> held = step_objects(data, step);
    // The offset step of Body mode takes faces of the chosen body only, and refuses those it
    // already holds.
    return body_of(object) == record_of(data).body && std::find(held.begin(), held.end(), object) == held.end();
}

// Body mode: the picked body becomes the record's; another body clears the offset faces.
void body_picked(UI_STEPS_data_p data, tag_t object) {
    HollowDialog& d = record_of(data);
    if (!is_body_step(d, UI_STEPS_ask_step(data))) return;
    // The object itself stands in when it has no owning body.
    const tag_t body = body_of(object) != NULL_TAG ? body_of(object) : object;
    if (d.body != NULL_TAG && d.body != body) {
        // The step's selection, its last seen faces, the lines and the list rows go together.
        // Faces left in held would look like releases at the next selection change.
        UI_STEPS_clear_selected_array(data, 1);
        // held is empty until the first selection change or load_feature of a run, hence the size
        // test.
        if (d.held.size() > 1) d.held[1].clear();
        d.lines.clear();
        refill_list(d);
    }
    d.body = body;
    // Goes straight on to the offset faces, after the new body is recorded, because their filter
    // compares with it.
    UI_STEPS_set_step(data, 1);
}

// After a pick or a release: the filter's companions, the list lines of
// the offset step, the body the selection is tied to.
void selection_changed(UI_STEPS_data_p data, SEL_list_p, SEL_list_p) {
    HollowDialog& d = record_of(data);
    const int step = UI_STEPS_ask_step(data);
    // Adding or removing a companion calls back into this function. The nested call returns here,
    // so companions do not bring along companions of their own.
    if (step < 0 || d.updating) return;
    d.updating = true;
    const brevel::ScopeExit updated([&d] { d.updating = false; });
    d.held.resize(static_cast<std::size_t>(steps_of(d).count));
    // Membership by tag in sets: "All in Body" brings every face of the body
    // along, and a scan of the step's list per face would grow with the
    // square of the faces.
    std::vector<tag_t> now = step_objects(data, step);
    // Picks and releases are found by comparing two snapshots: a face in before but not in now was
    // released, one in now but not in before was picked. The selection lists passed in are not
    // used.
    const std::vector<tag_t> before = d.held[static_cast<std::size_t>(step)];
    const bool offset_step = step == steps_of(d).offset_step;
    std::unordered_set<tag_t> now_set(now.begin(), now.end());
    const std::unordered_set<tag_t> before_set(before.begin(), before.end());
    for (tag_t gone : before) {
        if (now_set.contains(gone)) continue;
        std::unordered_set<tag_t> dropped{gone};
        // A release takes the faces along that a pick would bring under the current filter. With
        // "All in Body", releasing one face empties the step of that body's faces.
        for (tag_t f : companions(d, gone))
            if (now_set.contains(f)) dropped.insert(f), UI_STEPS_remove_object_from_sel_list(data, step, f);
        // Lines go by face tag, since two faces can show the same name part.
        if (offset_step)
            std::erase_if(d.lines, [&dropped](const ThicknessLine& l) { return dropped.contains(l.face); });
    }
    // Asked again because the companions removed above are still in the first snapshot.
    now = step_objects(data, step);
    now_set = std::unordered_set<tag_t>(now.begin(), now.end());
    for (tag_t added : std::vector<tag_t>(now)) {
        if (before_set.contains(added) || is_body_step(d, step)) continue;
        // The first face picked ties the selection to its body. This has to come before the
        // companions are tried, as select_filter compares them with this body.
        if (d.body == NULL_TAG) d.body = body_of(added);
        std::vector<tag_t> brought{added};
        // The add call stands last because it changes the selection; 0 is success. Recording the
        // face in now_set keeps a neighbour shared by two picked faces from being added twice,
        // which would give it two lines.
        for (tag_t f : companions(d, added))
            if (!now_set.contains(f) && select_filter(data, f) && UI_STEPS_add_object_to_sel_list(data, step, f) == 0)
                brought.push_back(f), now_set.insert(f);
        // The picked face and the companions that got in each receive a line with the alternate
        // thickness as it stands now.
        if (offset_step)
            for (tag_t f : brought) d.lines.push_back(brevel::hollow::thickness_line(f, settings().alternate_thickness));
    }
    // Companions are included, so the next call does not take them for new picks.
    d.held[static_cast<std::size_t>(step)] = step_objects(data, step);
    if (offset_step) {
        if (d.held[static_cast<std::size_t>(step)].empty()) d.lines.clear();
        refill_list(d);
        // The newest line is selected, which also puts its thickness in the Alternate Thickness
        // field.
        if (!d.lines.empty()) select_line(d, d.lines.size() - 1);
    }
    // No step holds anything any more: the selection is tied to no body.
    bool any = false;
    for (int s = 0; s < steps_of(d).count; ++s) any = any || !step_objects(data, s).empty();
    // With no body the next pick may start on another one. An edited hollow stays tied to its body
    // even when the steps are empty.
    if (!any && d.feature == nullptr) d.body = NULL_TAG;
}

int type_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto& d = *static_cast<HollowDialog*>(client);
    // The item counts from 0 and the mode from 1: choosing Region gives 1, hence mode 2. Choosing
    // the current type again does not restart the steps.
    if (value->integer + 1 == d.mode) return 1;
    d.mode = value->integer + 1;
    d.lines.clear();
    d.failure_data = false;
    mtEndEventLoop(dialog, 0);  // restarts the steps in the new mode
    return 1;
}

// Writes the entered text into each selected line. It is not checked here: offset_list_of_lines
// does that at OK or Apply.
int alternate_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto& d = *static_cast<HollowDialog*>(client);
    MT_list_query_s query{};
    if (mtQueryList(dialog, LIST, &query) != 0) return 1;
    for (int i = 0; i < query.selected_count; ++i) {
        const std::size_t at = static_cast<std::size_t>(query.selected[i]);
        // A row beyond the lines is skipped, so the list and the record cannot be written out of
        // step.
        if (at >= d.lines.size()) continue;
        brevel::hollow::set_line_thickness(d.lines[at], value->text ? value->text : "");
        // The record and the row are updated together; apply reads the record, the user sees the
        // row.
        mtReplaceListPosition(dialog, LIST, query.selected[i], d.lines[at].text.c_str());
    }
    mtFreeListQuery(&query);
    return 1;
}

int line_selected(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    select_line(*static_cast<HollowDialog*>(client), static_cast<std::size_t>(value->integer));
    return 1;
}

int show_failure_data(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    mtEndEventLoop(dialog, kFailureDataCode);
    return 1;
}

// Gathers one region per seed face, bounded by the boundary faces, and displays its faces. A seed
// that gives no region is skipped and the next one tried.
int preview_region(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto& d = *static_cast<HollowDialog*>(client);
    const std::vector<tag_t> boundary = step_objects(d.engine, 1);
    for (tag_t seed : step_objects(d.engine, 0)) {
        const tag_t region = EXTRACT_region_gather_faces(seed, 0, static_cast<int>(boundary.size()), boundary.data(), true);
        if (region == NULL_TAG) continue;
        // Runs at the end of each turn of the loop, also when the faces cannot be asked, so no
        // region list is left over from a seed.
        const brevel::ScopeExit delete_region([region] { KI_delist(region); });
        int n = 0;
        tag_t* faces = nullptr;
        if (KI_gttgli(region, &n, &faces) != 0) continue;
        const brevel::ScopeExit free_faces([faces] { SM_free(faces); });
        for (int i = 0; i < n; ++i) cmdisplay(faces[i], 0, 3);
    }
    return 1;
}

int load_list(void* descriptor, MT_list_loader_t loader, void* client) {
    // Feeds the rows in line order, so that row numbers match the indices of the lines from the
    // start.
    for (const ThicknessLine& line : static_cast<HollowDialog*>(client)->lines) loader(descriptor, line.text.c_str());
    return 0;
}

// Settles the values first and then hands their addresses to the items, so the fields open with
// them. It runs for each dialog that is built, including the one after a Type change.
int build_items(UI_STEPS_data_p data) {
    HollowDialog& d = record_of(data);
    HollowSettings& s = settings();
    if (s.tolerance < 0) s.tolerance = srfc1.distance_tolerance;
    if (d.feature != nullptr) {
        const auto kept = static_cast<const Norvik::HOLLOW_PARMS*>(FREC_ask_parms_of_frec(d.feature))->Ask();
        // The feature keeps kernel units and the field shows user units; differs_from_feature
        // converts the other way before comparing.
        s.tolerance = kept.tolerance * qxsfac.kernel_to_part;
        char* text = EXP_ask_exp_str_of_exp(kept.thickness);
        // The edited hollow's own values replace the remembered ones and remain in the settings
        // for later runs.
        std::snprintf(s.default_thickness, HOLLOW_TEXT_SIZE, "%s", text ? text : "0.1");
        SM_free(text);
    } else if (HOLLOW_is_valid_thickness(s.tolerance, s.default_thickness) != 0) {
        std::strcpy(s.default_thickness, "0.1");
    }
    // Taken once the default text is final, because reset restores this copy.
    std::strcpy(d.default_copy, s.default_thickness);
    // Until the flag is set the alternate text starts as the default. Later dialogs of the same
    // command then keep what the user entered.
    if (!d.apply_entry_added) std::strcpy(s.alternate_thickness, s.default_thickness);
    MT_item_s* items = nullptr;
    int count = 0;
    // Without the engine's items there is no dialog to build.
    if (const int code = UI_STEPS_ask_items(data, &items, &count); code != 0) return code;
    // The items are filled by index up to 15, so an array shorter than kItemCount would be written
    // past its end.
    if (items == nullptr || count < kItemCount) return UI_STEPS_ERR_BAD_DATA;
    d.type_choice = d.mode - 1;
    const int expression = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    // A variadic list: each item's arguments must keep the number and types its kind expects, and
    // the 0 at the end closes the list.
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &items[TYPE], &d.type_choice, "Type", 3, kTypes, kTypeBitmaps,
                 MT_SEPARATOR_ITEM, &items[SEPARATOR],
                 MT_OPTION_MENU_ITEM, &items[FILTER], &d.filter, "Filter", 3, kFilters,
                 MT_BUTTON_ITEM, &items[PREVIEW], "Preview Region", nullptr,
                 expression, &items[DEFAULT_THICKNESS], s.default_thickness, HOLLOW_TEXT_SIZE, "Default Thickness",
                 expression, &items[ALTERNATE_THICKNESS], s.alternate_thickness, HOLLOW_TEXT_SIZE, "Alternate Thickness",
                 MT_LIST_ITEM, &items[LIST], &d.list_value, "",
                 MT_REAL_ITEM, &items[TOLERANCE], &s.tolerance, "Hollow Tolerance",
                 MT_BUTTON_ITEM, &items[FAILURE_DATA], "Show Failure Data", nullptr, 0);
    MT_add_list_procs(&items[LIST], load_list, &d);
    // The record's address goes along as client data, and each callback casts it back to
    // HollowDialog, so the record must outlive the dialog.
    mtVaAddExtendedAttributes(-2, 1, &items[TYPE], 5, MT_REASON_VALUE_CHANGED, type_changed, &d, 0, 0,
                              1, &items[ALTERNATE_THICKNESS], 5, MT_REASON_VALUE_CHANGED, alternate_changed, &d, 0, 0,
                              1, &items[LIST], 5, MT_REASON_VALUE_CHANGED, line_selected, &d, 0, 0,
                              1, &items[PREVIEW], 5, MT_REASON_ACTIVATE, preview_region, &d, 0, 0,
                              1, &items[FAILURE_DATA], 5, MT_REASON_ACTIVATE, show_failure_data, &d, 0, 0, 0);
    return 0;
}

// References that no longer lead to a face are dropped. The result can be shorter than the input,
// so its positions must not be matched with the thicknesses.
std::vector<tag_t> faces_of_references(const std::vector<tag_t>& frefs) {
    std::vector<tag_t> faces;
    for (tag_t fref : frefs)
        if (const tag_t face = FREF_ask_face_of_fref(fref); face != NULL_TAG) faces.push_back(face);
    return faces;
}

void preset_step(UI_STEPS_data_p data, int step, const std::vector<tag_t>& objects) {
    UI_STEPS_set_selected_array(data, step, objects.data(), static_cast<int>(objects.size()));
}

// Editing: the steps, the list and the body from what the hollow keeps.
void load_feature(UI_STEPS_data_p data, HollowDialog& d) {
    MODL_feature_attention(1, d.feature);
    const auto kept = static_cast<const Norvik::HOLLOW_PARMS*>(FREC_ask_parms_of_frec(d.feature))->Ask();
    const ModeSteps& m = steps_of(d);
    const std::vector<tag_t> offset = faces_of_references(kept.offset);
    // The first offset face that has a body decides the record's body.
    for (tag_t face : offset)
        if (d.body == NULL_TAG) d.body = body_of(face);
    // The kept faces suit only the steps of the hollow's own type. After a Type change the first
    // steps start empty, while the offset faces are still loaded below.
    if (d.mode == HOLLOW_TYPE_FACE && kept.type == HOLLOW_TYPE_FACE) preset_step(data, 0, faces_of_references(kept.pierced));
    if (d.mode == HOLLOW_TYPE_REGION && kept.type == HOLLOW_TYPE_REGION) {
        preset_step(data, 0, faces_of_references(kept.seeds));
        preset_step(data, 1, faces_of_references(kept.boundary));
    }
    // Reached without a body when the offset faces gave none: the faces just preset are asked
    // instead, up to the first step that yields one.
    for (int step = 0; step < m.count && d.body == NULL_TAG; ++step)
        for (tag_t face : step_objects(data, step)) d.body = body_of(face);
    if (d.mode == HOLLOW_TYPE_BODY && d.body != NULL_TAG) preset_step(data, 0, {d.body});
    preset_step(data, m.offset_step, offset);
    d.lines.clear();
    // Resolves each reference again, so that a face keeps its own thickness when an earlier
    // reference is dropped. The loop ends with the shorter of the two vectors.
    for (std::size_t i = 0; i < kept.offset.size() && i < kept.offset_thicknesses.size(); ++i) {
        const tag_t face = FREF_ask_face_of_fref(kept.offset[i]);
        if (face == NULL_TAG) continue;
        char* text = EXP_ask_exp_str_of_exp(kept.offset_thicknesses[i]);
        const brevel::ScopeExit free_text([text] { SM_free(text); });
        d.lines.push_back(brevel::hollow::thickness_line(face, text ? text : ""));
    }
    d.held.assign(static_cast<std::size_t>(m.count), {});
    // The loaded faces count as already seen. Otherwise the next selection change would take them
    // for new picks and add a second line for each.
    for (int step = 0; step < m.count; ++step) d.held[static_cast<std::size_t>(step)] = step_objects(data, step);
    refill_list(d);
    UI_STEPS_control_menu(data);
}

// The dialog shows: the deleted-face display cleared, the Apply menu's
// entry added once, an edited hollow's faces loaded.
void dialog_shown(DLG_cb_data_s* dialog, UI_STEPS_data_p data) {
    HollowDialog& d = record_of(data);
    // run_steps sets the dialog to null, so this is true once per run. Later calls only refresh
    // the pointer.
    const bool first_time = d.dialog == nullptr;
    d.dialog = dialog;
    if (!first_time) return;
    HOLLOW_set_deleted_faces(nullptr);
    // A step that already holds something is left alone, so the kept faces do not overwrite a
    // selection.
    if (d.feature != nullptr && step_objects(data, 0).empty()) load_feature(data, d);
    if (d.feature == nullptr && !d.apply_menu_set) {
        int count = 0;
        logical* sensitive = nullptr;
        UI_APPLY_ask_sens_entries(dialog, &count, &sensitive);
        // The host's flags are copied before they are freed, then set again with one more at the
        // end. apply relies on that last place.
        std::vector<logical> entries(sensitive, sensitive + count);
        SM_free(sensitive);
        entries.push_back(true);  // "Show Deleted Faces"
        UI_APPLY_set_sens_entries(dialog, static_cast<int>(entries.size()), entries.data());
        // Two flags with different lives: this one stays set for the whole command, while
        // apply_menu_set is cleared by run_steps for each new dialog.
        d.apply_entry_added = true;
        d.apply_menu_set = true;
    }
}

logical item_sensitive(UI_STEPS_data_p data, int item) {
    const HollowDialog& d = record_of(data);
    const int step = UI_STEPS_ask_step(data);
    switch (item) {
        case FILTER: return !is_body_step(d, step);
        // A region needs at least one seed and one boundary face before it can be previewed.
        case PREVIEW: return d.mode == HOLLOW_TYPE_REGION && !step_objects(data, 0).empty() && !step_objects(data, 1).empty();
        case ALTERNATE_THICKNESS:
        // Alternate thicknesses belong to the offset faces, so the field and the list are open in
        // that step only.
        case LIST: return step == steps_of(d).offset_step;
        case FAILURE_DATA: return d.failure_data;
        default: return true;
    }
}

// Collects the steps, the lines and the settings into one input, lets apply_hollow do the work,
// and then brings the buttons in line with the outcome.
int apply(UI_STEPS_data_p data) {
    HollowDialog& d = record_of(data);
    const ModeSteps& m = steps_of(d);
    brevel::hollow::HollowInput in;
    in.mode = d.mode;
    in.tolerance = settings().tolerance;
    in.thickness = settings().default_thickness;
    in.body = d.body;
    in.feature = d.feature;
    // In Body mode step 0 holds the body, which travels in in.body, so no first faces are given.
    if (d.mode != HOLLOW_TYPE_BODY) in.first = step_objects(data, 0);
    if (d.mode == HOLLOW_TYPE_REGION) in.boundary = step_objects(data, 1);
    in.offset = step_objects(data, m.offset_step);
    in.lines = d.lines;
    // Done before the outcome is known: a later reset returns to the text of this Apply, not to
    // the one the dialog opened with.
    std::strcpy(d.default_copy, settings().default_thickness);
    const brevel::hollow::HollowOutcome out = brevel::hollow::apply_hollow(in);
    d.failure_data = out.failure_data;
    UI_STEPS_control_menu(data);  // "Show Failure Data" follows the outcome
    // Only a create has the "Show Deleted Faces" entry, and it is turned off when the new hollow
    // deleted nothing.
    if (out.code == 0 && d.feature == nullptr && !out.deleted_faces && d.dialog != nullptr) {
        int count = 0;
        logical* sensitive = nullptr;
        UI_APPLY_ask_sens_entries(d.dialog, &count, &sensitive);
        std::vector<logical> entries(sensitive, sensitive + count);
        SM_free(sensitive);
        // The last flag is the entry dialog_shown appended; an empty answer has none to change.
        if (!entries.empty()) entries.back() = false;
        UI_APPLY_set_sens_entries(d.dialog, static_cast<int>(entries.size()), entries.data());
    }
    return out.code;
}

void reset(UI_STEPS_data_p data) {
    // Writes into the buffer the Default Thickness item was given. Both arrays have
    // HOLLOW_TEXT_SIZE characters, so the copy fits.
    std::strcpy(settings().default_thickness, record_of(data).default_copy);
    HOLLOW_set_deleted_faces(nullptr);
}

// UI_HOLLOW_create_menu holds the returned table for all runs, because the engine is given its
// address.
UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.item_sensitivity_cb = item_sensitive;
    f.sel_filter_cb = select_filter;
    f.select_cb = body_picked;
    f.multi_select_cb = selection_changed;
    f.dialog_update_cb = dialog_shown;
    f.revalidate_cb = reset;
    return f;
}

// The failure data's own dialog, then back to Hollow whatever it answered.
int run_failure_menu(UI_STEPS_data_p) {
    UI_FAILURE_menu();
    return 0;
}
// 15 shows the failure data and comes back; 0 (a Type change) ends the run to restart it.
const UI_STEPS_appl_action_s kActions[] = {{kFailureDataCode, nullptr, run_failure_menu}, {0, nullptr, nullptr}};

// One run of the steps in the record's mode.
int run_steps(HollowDialog& d, const UI_STEPS_functions_s& functions) {
    // Read from the record at each run, so the steps follow a Type change made in the run before.
    const ModeSteps& m = steps_of(d);
    brevel::StepsSetup setup([] {});
    // A reference into setup, so the engine that the init call returns is stored where setup can
    // see it.
    UI_STEPS_data_p& data = setup.engine;
    int status = UI_STEPS_init_ui_data(d.feature ? UI_STEPS_EDIT : UI_STEPS_CREATE, kTitle, kItemCount, kStepLabels, 2,
                                       &functions, "Hollowing...", settings().confirm_upon_apply, &d, &data);
    if (status != 0) return status;
    d.engine = data;
    // Nothing of the last dialog may carry over: the null pointer makes dialog_shown do its
    // first-time work, and held must be sized anew since Region has three steps and the other
    // modes two.
    d.dialog = nullptr;
    d.apply_menu_set = false;
    d.held.clear();
    // Each step needs its own pair of filter and count, in step order: two pairs for Face and
    // Body, three for Region. Body differs in that its first step picks bodies.
    if (d.mode == HOLLOW_TYPE_FACE)
        status = UI_STEPS_setup_steps(data, 0, m.steps, m.count, "Selection Steps", m.bitmap, kFaceFilter, 1, kFaceFilter, 1);
    else if (d.mode == HOLLOW_TYPE_REGION)
        status = UI_STEPS_setup_steps(data, 0, m.steps, m.count, "Selection Steps", m.bitmap, kFaceFilter, 1, kFaceFilter,
                                      1, kFaceFilter, 1);
    else
        status = UI_STEPS_setup_steps(data, 0, m.steps, m.count, "Selection Steps", m.bitmap, kBodyFilter, 1, kFaceFilter, 1);
    if (status != 0) return status;
    setup.run();
    UI_STEPS_setup_appl_actions(data, kActions, 2);
    // Must agree with the Item enum, where the engine's own items begin at 2, after TYPE and
    // SEPARATOR.
    UI_STEPS_opt_set_item_offset(data, 2);
    UI_STEPS_set_allow_undo(data, true);
    return UI_STEPS_run_application(data);
}

}  // namespace

// Prepares one record and runs the steps with it until a run ends with something other than 0. The
// record lives outside the loop, so the body, the mode and the filter survive a restart.
int UI_HOLLOW_create_menu(UICOMP_hollow_s* component) {
    brevel::HelpContext help("DSN_hollow_feature", brevel::HelpContext::primary);
    HollowSettings& s = settings();
    if (!s.confirm_read) {
        cdUIaskConfirmUponApply(&s.confirm_upon_apply);
        s.confirm_read = true;
    }
    HollowDialog d;
    d.component = component;
    // No component, or one without a feature, means a new hollow.
    d.feature = component ? component->AskFeature() : nullptr;
    if (d.feature != nullptr) {
        const auto* parms = static_cast<const Norvik::HOLLOW_PARMS*>(FREC_ask_parms_of_frec(d.feature));
        if (parms != nullptr) d.mode = parms->Ask().type;
        // A hollow that already failed offers "Show Failure Data" as soon as the dialog opens.
        d.failure_data = CMERR_is_keld_failure(d.feature->Tag());
    }
    // steps_of indexes kModes with mode - 1 and makes no check of its own, so an unknown type from
    // the feature falls back to Face here.
    if (d.mode < HOLLOW_TYPE_FACE || d.mode > HOLLOW_TYPE_BODY) d.mode = HOLLOW_TYPE_FACE;
    const UI_STEPS_functions_s functions = callbacks();
    int result = 0;
    do {
        result = run_steps(d, functions);  // 0: the Type changed, run again in the new mode
    } while (result == 0);
    d.lines.clear();
    // Done after the loop, so a restart for a Type change leaves the logs in place.
    CMERR_clear_error_logs();
    help.end();
    return result;
}
