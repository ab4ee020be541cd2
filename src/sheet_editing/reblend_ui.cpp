// Reblend Face as a modal item dialog: the face filter and the gestures
// build the list of picked blends (a chain or a face per entry, each with
// its current radius), the one Reblend Radius applies to all; OK or Apply
// validates, sets the undo mark and hands the host's record to the reblend
// create or edit, with the optional result-confirmation menu after Apply.
#include "hxdialog/mt_components.h"
#include "sheet_editing/reblend_ui.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

#include "analysis/s4010_ui.h"
#include "blends/blend_ui.h"
#include "form_features/ui_feat_default.h"
#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/git.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_options.h"
#include "hxdialog/sel_pick_gesture.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxentity/ki_param.h"
#include "hxeval/ev_routines.h"
#include "hxfeature/cm_error_feature.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxmath/math_records.h"
#include "hxmath/vec3.h"
#include "hxmessages/messages.h"
#include "hxmodel/divide.h"
#include "hxmodel/modl_body.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"

namespace {

// Keeps one dialog run in a static module and drives it from there. REBLEND_ui_create and
// REBLEND_ui_edit prepare the run with start, initialise and set_selection_defaults, in that
// order, and dialog_loop then shows the items, validates and calls reblend until the user is done.
// Picks arrive through gesture, which turns faces into entries; the face list, the lookup sets,
// the highlights, the list rows and the labels in the view all follow those entries. A run with a
// feature is an edit, one without is a create. draw_uv and add_faces_as_list are separate services
// that open no dialog.
constexpr const char* kSource = "reblend_ui.cpp";
// The same size as the radius text in the host's record, which fill_record copies into with this
// limit.
constexpr int kTextSize = REBLEND_TEXT_SIZE;
constexpr int kFaceType = ENTITY_TYPE_SOLID;  // faces: type 70, subtype 2
// Ends the event loop with an answer distinct from OK, so that dialog_loop can keep the dialog
// going after a successful Apply.
constexpr int kApplyResponse = 12;
constexpr int kAttachTop = 1;

enum Item {
    kNavItem = 0,
    kSizeRangeItem = 1,
    kRadiusItem = 2,
    kChainItem = 3,
    kMoreItem = 4,
    kLessItem = 5,
    kLabelItem = 6,
    kListItem = 7,
    kSelectionItem = 8,
    kOpenItem = 9,
    kSeparatorItem = 10,
    kConfirmItem = 11,
    kApplyItem = 12,
};
constexpr int kCreateItemCount = 13;
// An edit shows items 0 to 9 only. The separator, the confirm toggle and the Apply item lie beyond
// that, so code touching them has to check editing() first.
constexpr int kEditItemCount = 10;

// The numbers match the dialog items. Only kApplyAction has an effect later: reblend offers the
// confirmation menu when it was the last action.
enum LastAction { kSizeRangeAction = 1, kRadiusAction = 2, kChainAction = 3, kListAction = 7, kSelectAction = 8,
                  kConfirmAction = 11, kApplyAction = 12 };
enum EntryKind { kFaceEntry = 0, kChainEntry = 1 };

const char* const kSizeRanges[] = {"All", "<5%", "<10%", "<20%", "<40%", "<80%"};
// Parallel to kSizeRanges: the position chosen in the radio box indexes both. Position 3 is "<20%"
// and gives 20; 0 percent switches the size test off.
constexpr int kSizeRangePercents[] = {0, 5, 10, 20, 40, 80};
constexpr int kSizeRangeCount = static_cast<int>(std::size(kSizeRangePercents));

// The kernel's identification options, as the command fixes them.
constexpr JQ_FACE_identify_blends_o_t kIdentifyOptions = {4,    22220, 0,     0, 8600, true, 1e-6,
                                                         true, false, 24160, false, 0,    24330};

// One row of the list. A face entry holds a single face, a chain entry all faces of one blend, and
// both are added and removed as a whole.
struct Entry {
    int kind = kFaceEntry;
    std::vector<tag_t> faces;
    std::string radius;  // the blend's current radius, as listed
};

// What the dialog keeps while the library is loaded.
struct Lasting {
    bool first_use = true;
    double radius_english = 0, radius_metric = 0;
    // One text per unit system, so a radius typed in a metric part does not turn up in an English
    // one. Run::radius points into one of them, which is how the last radius survives to the next
    // run.
    char text_english[kTextSize] = {}, text_metric[kTextSize] = {};
    bool confirm_upon_apply = false;
    // An int rather than a bool because the toggle item binds its address.
    int chain_faces = 1;
};

// One dialog run, from Initialise to Cleanup.
struct Run {
    // Null until initialise has run. Writing through it changes the lasting text directly.
    char* radius = nullptr;  // the current radius text: one of the lasting buffers
    Norvik::FEATURE_RECORD* feature = nullptr;
    bool modified = false;
    int percent = 0;
    bool panel = false;
    int last_action = kSelectAction;
    std::vector<tag_t> faces;           // every face of every entry, in the order added
    std::unordered_set<tag_t> listed;   // the same faces, for membership tests
    std::vector<Entry> entries;
    QJUI_selection_s selection{};
    SEL_list_p highlighted = nullptr;  // the faces highlighted for the entries
    std::unordered_set<tag_t> lit;     // the same faces, for membership tests
    // Null while no dialog is open. The display helpers test it and do nothing, which lets entries
    // be built before or without a dialog.
    DLG_cb_data_s* dialog = nullptr;
    Norvik::UICOMP_reblend* component = nullptr;
    // Item values the toolkit binds.
    int size_range_shown = 0;
    int confirm_shown = 0;
    int list_value = 0;
    int nav[4] = {};
    // What the Reblend Radius field holds: the toolkit writes typing here,
    // so that the callback can tell a change from the current text.
    char radius_field[kTextSize] = {};
};

struct ReblendModule {
    Lasting lasting;
    Run run;
};

ReblendModule& module() {
    static ReblendModule m;
    return m;
}

Run& run() { return module().run; }
// The feature alone decides the mode. initialise clears it, so an edit has to set it afterwards.
bool editing() { return run().feature != nullptr; }

double part_length(double kernel_length) { return kernel_length / qxsfac.part_to_kernel; }

bool evaluate(const char* text, double* value) {
    return EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, value) == 0;
}

// Kernel identification of a face's blends; the result is freed by its owner.
struct Blends {
    JQ_FACE_identify_blends_r_t result{0, nullptr};
    brevel::GuardEnd end;
    Blends(tag_t face, int scope) {
        JQ_FACE_identify_blends(ES_solid_ask_keldon_tag(face), scope, &kIdentifyOptions, &result);
    }
    // noexcept(false) lets a host error raised while freeing leave the destructor; with the
    // default, such an error would terminate the program.
    ~Blends() noexcept(false) {
        end.run([this] { JQ_FACE_identify_blends_r_f(&result); });
    }
    Blends(const Blends&) = delete;
    Blends& operator=(const Blends&) = delete;
};

// Rows of the list.

std::string row_label(int index) {
    const Entry& e = run().entries[static_cast<std::size_t>(index)];
    // The extra 32 characters hold the prefix and the index. The third entry, a face of radius 5,
    // reads "face2  R = 5.00000".
    char label[kTextSize + 32];
    std::snprintf(label, sizeof label, e.kind == kChainEntry ? "chain%d  R = %s" : "face%d  R = %s", index,
                  e.radius.c_str());
    return label;
}

void insert_row(int index) {
    Run& r = run();
    if (r.dialog == nullptr) return;
    const std::string label = row_label(index);
    // Makes a repeated call for the same entry harmless. Entries of equal radius still get their
    // own rows, because the index is part of the label.
    if (MT_is_item_in_list(r.dialog, kListItem, label.c_str(), nullptr)) return;
    const char* entries[] = {label.c_str()};
    mtInsertListItems(r.dialog, kListItem, index, 1, entries);
}

void reload_rows() {
    Run& r = run();
    if (r.dialog == nullptr) return;
    mtDeselectAllListItems(r.dialog, kListItem);
    // Labels carry the entry's index, so rows cannot be kept once entries have moved. The list is
    // emptied and built again.
    mtDeleteAllListItems(r.dialog, kListItem);
    for (int i = 0; i < static_cast<int>(r.entries.size()); ++i) insert_row(i);
}

// Fills the list when the toolkit asks for its content, using the same labels as insert_row so
// that the duplicate test there recognises them.
int load_rows(void* descriptor, MT_list_loader_t loader, void*) {
    for (int i = 0; i < static_cast<int>(run().entries.size()); ++i) loader(descriptor, row_label(i).c_str());
    return 0;
}

void show_radius() {
    Run& r = run();
    if (r.dialog == nullptr) return;
    QJUI_value_cb_s shown{};
    shown.item_index = kRadiusItem;
    shown.text = r.radius;
    mtSetItemValue(r.dialog, kRadiusItem, &shown);
}

void select_last_row() {
    Run& r = run();
    if (r.dialog == nullptr || r.entries.empty()) return;
    const int last = static_cast<int>(r.entries.size()) - 1;
    insert_row(last);
    mtDeselectAllListItems(r.dialog, kListItem);
    mtSelectFromListItem(r.dialog, kListItem, last);
    mtSetListTopItem(r.dialog, kListItem, last);
}

void refresh_sensitivities() {
    Run& r = run();
    if (r.dialog == nullptr) return;
    for (int item : {kChainItem, kSizeRangeItem, kRadiusItem, kListItem})
        mtChangeItemSensitivity(r.dialog, item, true);
    // The same condition as r.nav[1] in build_items: the button is usable only in create and only
    // with a face listed.
    mtChangeNavButtonSensitivity(r.dialog, 1, !editing() && !r.faces.empty());
}

// The selection list of the highlighted faces.

bool highlighted(tag_t face) { return run().lit.count(face) > 0; }

void highlight(tag_t face, int type, int subtype) {
    Run& r = run();
    // A face already lit is left alone, so it enters the list once and is highlighted once.
    if (r.highlighted == nullptr || highlighted(face)) return;
    SEL_selected_object_s record{};
    SEL_initialize_selected_object(&record, face, 0, 0);
    record.type = type;
    record.subtype = subtype;
    // A face that could not be listed is neither marked lit nor highlighted; otherwise unhighlight
    // would look for a record that does not exist.
    if (SEL_add_to_list(r.highlighted, &record) != 0) return;
    r.lit.insert(face);
    SEL_highlight_single(&record);
}

void unhighlight(tag_t face) {
    Run& r = run();
    if (!highlighted(face)) return;
    SEL_selected_object_s record{};
    SEL_initialize_selected_object(&record, face, 0, 0);
    SEL_unhighlight_single(&record);
    SEL_find_and_remove_from_list(r.highlighted, face);
    r.lit.erase(face);
}

// Labels: the entry's name at the middle of its first face.

void draw_labels() {
    // Refreshing first clears the labels drawn before. After a removal the indices shift, so old
    // texts would name the wrong entries.
    DSS_REFRSH_refresh_display();
    DSS_TEMP_view_spec_s views{};
    DSS_TEMP_get_view_spec_from_opt(0, &views);
    const std::vector<Entry>& entries = run().entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].faces.empty()) continue;
        const tag_t kernel = ES_solid_ask_keldon_tag(entries[i].faces.front());
        tag_t surface = NULL_TAG;
        if (kernel == NULL_TAG || JQ_FACE_ask_surf(kernel, &surface) != 0 || surface == NULL_TAG) continue;
        double u[2] = {}, v[2] = {}, point[3] = {};
        // The label sits at the middle of the parameter range: u from 0 to 2 and v from 0 to 1
        // give the point at (1, 0.5). A face without a range or a point gets no label.
        if (KI_enpben(kernel, u, v) != 0 || KI_enpops(surface, (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, point) != 0)
            continue;
        // The kernel's point is in kernel units and has to be scaled to the part before it is
        // drawn.
        for (double& c : point) c *= qxsfac.kernel_to_part;
        char text[32];
        std::snprintf(text, sizeof text, entries[i].kind == kChainEntry ? "chain%d" : "face%d", static_cast<int>(i));
        DSS_TEMP_display_text(&views, 3, 0, point, text, 0.125, 0);
    }
}

// Face check (one face): the first failing reason in a message box.

void refuse(const char* reason) {
    const char* lines[] = {reason};
    mtMessage(MT_MESSAGE_ERROR, lines, 1);
}

// Shows a message box and answers false at the first failed test; the comma expressions call
// refuse and then yield false. Create and edit share the tag and reference tests and differ after
// that.
bool face_passes(tag_t face) {
    Run& r = run();
    if (face == NULL_TAG) return refuse("Invalid identifier."), false;
    if (ES_solid_ask_keldon_tag(face) == NULL_TAG) return refuse("Invalid tag."), false;
    const tag_t reference = FREF_find_fref_of_face(ES_solid_ask_keldon_tag(face));
    if (reference == NULL_TAG) return refuse("No face reference for the face."), false;
    if (editing()) {
        if (!MODL_check_ref_time_stamp(r.feature, reference, 1))
            return refuse("Choose a face which was created earlier than this blend."), false;
        tag_t owner = NULL_TAG;
        // A face that belongs to the feature itself passes without the body test; any other face
        // must lie on the feature's body.
        const bool own_face = MODL_GetFeatureOfObject(face, &owner) == 0 && owner == r.feature->Tag();
        if (!own_face && !MODL_is_the_same_body(face, r.feature))
            return refuse("Face is not on same body as blend feature."), false;
        return true;
    }
    // The first face is free to choose the body, and later ones are compared with it.
    if (r.faces.empty()) return true;
    tag_t first_body = NULL_TAG, body = NULL_TAG;
    const bool both = JQ_FACE_ask_body(ES_solid_ask_keldon_tag(r.faces.front()), &first_body) == 0 &&
                      JQ_FACE_ask_body(ES_solid_ask_keldon_tag(face), &body) == 0 && first_body != NULL_TAG &&
                      body != NULL_TAG;
    // The faces are refused only when both bodies are known and differ. If a body query fails, the
    // face is let through.
    if (both && first_body != body) return refuse("The face is not on the same body as others."), false;
    return true;
}

// Entries of one face: a face entry, or a chain entry per blend found.

void list_face(Entry& entry, tag_t face, int type, int subtype) {
    Run& r = run();
    entry.faces.push_back(face);
    r.faces.push_back(face);
    r.listed.insert(face);
    highlight(face, type, subtype);
}

std::string radius_text(double kernel_radius) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", part_length(kernel_radius));
    return text;
}

// Makes the face's entries; false when the kernel finds no blend on it.
bool make_entries(tag_t face, int type, int subtype) {
    Run& r = run();
    const bool chains = module().lasting.chain_faces != 0;
    Blends found(face, chains ? JQ_BLEND_SCOPE_CHAIN : JQ_BLEND_SCOPE_FACE);
    if (found.result.n_blends <= 0 || found.result.blends == nullptr) return false;
    if (!chains) {
        Entry entry{kFaceEntry, {}, radius_text(found.result.blends[0].radius)};
        list_face(entry, face, type, subtype);
        r.entries.push_back(std::move(entry));
        return true;
    }
    for (int b = 0; b < found.result.n_blends; ++b) {
        const JQ_FACE_blend_t& blend = found.result.blends[b];
        Entry entry{kChainEntry, {}, radius_text(blend.radius)};
        for (int k = 0; k < blend.n_faces; ++k) {
            // The kernel names its own faces, while the lists and the display need part tags, so
            // each is looked up before use.
            const tag_t member = qxlook(blend.faces[k]);
            int member_type = 0, member_subtype = 0;
            RM_ask_entity_type_and_subtype(member, &member_type, &member_subtype);
            list_face(entry, member, member_type, member_subtype);
        }
        r.entries.push_back(std::move(entry));
    }
    return true;
}

// A refused face leaves the highlighted faces; nothing else of it was kept.
void drop_refused(tag_t face) { unhighlight(face); }

void add_pick(tag_t face, int type, int subtype) {
    Run& r = run();
    if (!face_passes(face)) {
        drop_refused(face);
        return;
    }
    if (!make_entries(face, type, subtype)) return;
    // A pick takes over the radius of the last entry it made, replacing the text in the field.
    // This changes the lasting buffer too.
    std::snprintf(r.radius, kTextSize, "%s", r.entries.back().radius.c_str());
    show_radius();
    select_last_row();
    draw_labels();
}

void add_list(SEL_list_p list) {
    Run& r = run();
    int cursor = 0;
    for (tag_t face = SEL_find_next_in_list(list, &cursor); face != NULL_TAG; face = SEL_find_next_in_list(list, &cursor)) {
        if (!face_passes(face)) {
            // The first refused face ends the whole list; entries made from the faces before it
            // stay.
            drop_refused(face);
            return;
        }
        // With chaining, an earlier face of the list may already have brought this one in.
        // Skipping it prevents a second entry for the same chain.
        if (r.listed.count(face) > 0) continue;
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(face, &type, &subtype);
        if (!make_entries(face, type, subtype)) continue;
        select_last_row();
        // Shows the radius text as it stands. Unlike add_pick, a list does not take over the
        // radius of its blends.
        show_radius();
    }
    draw_labels();
}

// Removes the whole entry that holds the face, so deselecting one face of a chain drops the entire
// chain. A face in no entry changes nothing.
void remove_face(tag_t face) {
    Run& r = run();
    auto entry = r.entries.begin();
    while (entry != r.entries.end() && std::find(entry->faces.begin(), entry->faces.end(), face) == entry->faces.end())
        ++entry;
    if (entry == r.entries.end()) return;
    for (tag_t member : entry->faces) {
        // Member by member the face leaves the list, the set and the highlights. The entry goes
        // last because the loop still walks its faces.
        r.faces.erase(std::remove(r.faces.begin(), r.faces.end(), member), r.faces.end());
        r.listed.erase(member);
        unhighlight(member);
    }
    r.entries.erase(entry);
    // The later rows follow their entries down by one.
    reload_rows();
}

// Initialise and Cleanup.

void read_lasting() {
    Lasting& l = module().lasting;
    // The defaults are fetched once, so that values changed in the dialog are not overwritten by
    // the next run.
    if (!l.first_use) return;
    cdUIaskConfirmUponApply(&l.confirm_upon_apply);
    l.chain_faces = 1;
    UI_FEAT_get_default("Model_BlendRadius_EU", cdUI_REAL, &l.radius_english, true);
    UI_FEAT_get_default("Model_BlendRadius_MU", cdUI_REAL, &l.radius_metric, true);
    EXP_format_value(l.radius_english, l.text_english);
    EXP_format_value(l.radius_metric, l.text_metric);
    l.first_use = false;
}

// Resets the entries and the run's options and picks the text for the part's units. It leaves the
// highlighted list, the dialog and the selection record alone; cleanup, start and
// set_selection_defaults look after those.
void initialise() {
    Run& r = run();
    r.feature = nullptr;
    r.modified = false;
    r.percent = 0;
    r.panel = false;
    r.last_action = kSelectAction;
    r.faces.clear();
    r.listed.clear();
    r.entries.clear();
    read_lasting();
    Lasting& l = module().lasting;
    const bool metric = acom.metric_part == 1;
    r.radius = metric ? l.text_metric : l.text_english;
    double value = 0;
    // A kept text is used again only if it still evaluates to more than 0. Text left over as "0",
    // or naming an expression this part does not know, falls back to the default radius.
    if (!evaluate(r.radius, &value) || !(value > 0)) EXP_format_value(metric ? l.radius_metric : l.radius_english, r.radius);
}

void cleanup() {
    Run& r = run();
    r.faces.clear();
    r.listed.clear();
    r.entries.clear();
    if (r.highlighted) SEL_free_list(r.highlighted, true);
    // set_selection_defaults builds a new list only when this is null, so the freed pointer must
    // not stay here.
    r.highlighted = nullptr;
    r.lit.clear();
    DSS_REFRSH_refresh_display();
}

// The face filter and the gestures.

int face_filter(tag_t object, QJUI_selection_s*, void*) {
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(object, &type, &subtype) != 0 || type != kFaceType ||
        subtype != ENTITY_SUBTYPE_FACE)
        return 0;
    Blends found(object, JQ_BLEND_SCOPE_FACE);
    if (found.result.n_blends <= 0 || found.result.blends == nullptr) return 0;
    const int percent = run().percent;
    // With no size range, a face with a blend is enough.
    if (percent == 0) return 1;
    // The typed radius is read with the host's evaluator ("R1*2" is not 0);
    // the user's text itself is left as typed.
    double typed = 0;
    // Without a readable, nonzero radius there is nothing to compare with, and 0 would be divided
    // by below. The size range is then ignored.
    if (!evaluate(run().radius, &typed) || std::fabs(typed) < 1e-10) return 1;
    const double radius = part_length(found.result.blends[0].radius);
    // The limit is relative to the typed radius and strict. With 10 typed and "<20%" chosen, a
    // blend of 11 is off by 0.1 and passes, one of 13 is off by 0.3 and does not.
    return std::fabs(radius - typed) / typed < percent / 100.0 ? 1 : 0;
}

void replace_list(QJUI_selection_s* selection);

// Routes the selection's gesture: 0 to 2 add the object, 3 removes its entry, 5 adds the selected
// list, 6 replaces everything. Unknown gestures change no entries.
int gesture(QJUI_selection_s* selection, tag_t object, logical, void*) {
    Run& r = run();
    if (DLG_cb_data_s* dialog = mtAskDialogOfSelection(selection)) r.dialog = dialog;
    switch (SEL_ask_gesture(selection)) {
        case 0:
        case 1:
        case 2: {
            r.modified = true;
            int type = 0, subtype = 0;
            RM_ask_entity_type_and_subtype(object, &type, &subtype);
            add_pick(object, type, subtype);
            break;
        }
        case 3:
            if (RM_ask_entity_type(object) == kFaceType) {
                mtClearStatusArea();
                r.modified = true;
                remove_face(object);
            }
            break;
        case 5: {
            r.modified = true;
            SEL_list_p list = SEL_ask_list(selection);
            // The list obtained from the selection is ours to free. The guard also covers a host
            // error inside add_list.
            brevel::ScopeExit free_list([list] { SEL_free_list(list); });
            add_list(list);
            break;
        }
        case 6:
            r.modified = true;
            replace_list(selection);
            break;
        default: break;
    }
    // Only a create locks Undo while faces are picked; dialog_loop puts the button back when it
    // ends.
    if (!editing()) lock_undo_button();
    refresh_sensitivities();
    r.last_action = kSelectAction;
    return 0;
}

void set_selection_defaults() {
    Run& r = run();
    SEL_set_defaults(&r.selection, 164, 0, face_filter, gesture, nullptr);
    // All types are turned off before faces are enabled, so that nothing but faces can be picked;
    // face_filter then narrows that to blends.
    SEL_disable_all_types(&r.selection.type_filter);
    SEL_enable_all_faces(&r.selection, true);
    mtPromptArea("Select faces");
    if (r.highlighted == nullptr) SEL_initialize_selection_list(&r.highlighted);
}

void replace_list(QJUI_selection_s* selection) {
    Run& r = run();
    SEL_list_p held = SEL_ask_list(selection);
    // The selection is copied before cleanup and initialise empty the run. An empty selection
    // leaves no copy, and the entries simply end up empty.
    SEL_list_p copy = SEL_ask_num_objects_in_list(held) > 0 ? SEL_copy_selection_list(held) : nullptr;
    SEL_free_list(held);
    brevel::ScopeExit free_copy([copy] { SEL_free_list(copy, false); });
    const int percent = r.percent;
    const int chain_faces = module().lasting.chain_faces;
    const Norvik::FEATURE_RECORD* feature = r.feature;
    cleanup();
    if (r.dialog) {
        mtDeselectAllListItems(r.dialog, kListItem);
        mtDeleteAllListItems(r.dialog, kListItem);
    }
    initialise();
    // initialise has cleared the feature and the percent. Without putting the feature back, an
    // edit would carry on as a create.
    r.feature = const_cast<Norvik::FEATURE_RECORD*>(feature);
    // cleanup freed the old list, and highlight does nothing without one, so a new list must exist
    // before add_list.
    SEL_initialize_selection_list(&r.highlighted);
    r.percent = percent;
    module().lasting.chain_faces = chain_faces;
    // The rebuilt entries' faces go back into the highlighted list, lit
    // once there: lighting the copy again would leave them lit twice.
    if (copy != nullptr) add_list(copy);
}

// Dialog items.

void toggle_panel(DLG_cb_data_s* dialog) {
    Run& r = run();
    // panel is true while the list is folded away and "More Options" is shown. initialise sets it
    // to false, so the toggle at the first opening starts the dialog folded.
    r.panel = !r.panel;
    if (dialog == nullptr) return;
    mtChangeItemVisibility(dialog, kMoreItem, r.panel);
    for (int item : {kLabelItem, kListItem, kLessItem}) mtChangeItemVisibility(dialog, item, !r.panel);
    if (editing()) return;
    mtChangeItemVisibility(dialog, kSeparatorItem, !r.panel);
    // The confirm toggle hangs below the lowest visible item: the chain toggle when folded, the
    // list when unfolded.
    MT_set_attachments(dialog, kConfirmItem, kAttachTop, r.panel ? kChainItem : kListItem);
}

int panel_pressed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    run().dialog = dialog;
    toggle_panel(dialog);
    return 0;
}

int size_range_chosen(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    Run& r = run();
    r.dialog = dialog;
    // The value indexes the percent table, so anything outside 0 to 5 is ignored. A new range
    // affects later picks; entries already listed stay.
    if (value && value->integer >= 0 && value->integer < kSizeRangeCount) {
        const int percent = kSizeRangePercents[value->integer];
        if (percent != r.percent) r.modified = true;
        r.percent = percent;
    }
    r.last_action = kSizeRangeAction;
    return 0;
}

int radius_typed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    Run& r = run();
    r.dialog = dialog;
    r.last_action = kRadiusAction;
    const char* typed = value && value->text ? value->text : "";
    double radius = 0;
    if (!evaluate(typed, &radius) || radius < 0) {
        mtStatusArea(radius < 0 ? "Radius has to be >= 0" : "Invalid value");
        // Bad text is kept so that validate refuses it at OK. Dropping it would reblend with the
        // previous radius while the field shows something else.
        std::snprintf(r.radius, kTextSize, "%s", typed);
        return 0;
    }
    // The toolkit can report a change when the text is the same; only a real difference marks the
    // run as modified.
    if (std::strcmp(typed, r.radius) != 0) {
        std::snprintf(r.radius, kTextSize, "%s", typed);
        r.modified = true;
    }
    mtClearStatusArea();
    return 0;
}

int chain_toggled(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    run().dialog = dialog;
    // Applies from the next pick on and is kept for later runs. Existing entries are not
    // regrouped.
    module().lasting.chain_faces = value ? value->integer : 0;
    run().modified = true;
    run().last_action = kChainAction;
    return 0;
}

int row_selected(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    run().dialog = dialog;
    run().last_action = kListAction;
    refresh_sensitivities();
    return 0;
}

int confirm_toggled(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    run().dialog = dialog;
    module().lasting.confirm_upon_apply = value && value->integer != 0;
    run().last_action = kConfirmAction;
    return 0;
}

int apply_pressed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    run().dialog = dialog;
    // Recorded before the loop ends, because reblend looks at it when deciding on the confirmation
    // menu.
    run().last_action = kApplyAction;
    mtEndEventLoop(dialog, kApplyResponse);
    return 0;
}

int dialog_opened(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    Run& r = run();
    // Stored first: the row and sensitivity helpers below do nothing while the run has no dialog.
    r.dialog = dialog;
    toggle_panel(dialog);
    if (!r.entries.empty()) reload_rows();
    refresh_sensitivities();
    return 0;
}

void on(MT_item_s* item, int reason, MT_callback_t callback) {
    mtVaAddExtendedAttributes(-2, 1, item, 5, reason, callback, nullptr, 0, 0, 0);
}

// Called for every showing, so the items start from the run's current state. They bind addresses
// in the static module, which stay valid while the dialog is up.
void build_items(MT_item_s* items) {
    Run& r = run();
    const bool create = !editing();
    // All 13 items are initialised even for an edit that shows only 10.
    for (int i = 0; i < kCreateItemCount; ++i) MT_initialize_item(&items[i]);
    r.nav[0] = 1;
    r.nav[1] = create && !r.faces.empty() ? 1 : 0;
    r.nav[2] = create ? 0 : 1;
    r.nav[3] = 1;
    r.size_range_shown = 0;
    for (int i = 0; i < kSizeRangeCount; ++i)
        if (kSizeRangePercents[i] == r.percent) r.size_range_shown = i;
    r.confirm_shown = module().lasting.confirm_upon_apply ? 1 : 0;
    void* handle = nullptr;
    if (r.component) r.component->AskExpressionHandles(1, &handle);
    // The field gets its own copy. If it were bound to r.radius, typing would change both and
    // radius_typed could no longer see a difference.
    std::snprintf(r.radius_field, kTextSize, "%s", r.radius);
    mtVaAddItems(MT_NAV_BUTTONS_ITEM, &items[kNavItem], r.nav,
                 MT_RADIO_BOX_ITEM, &items[kSizeRangeItem], &r.size_range_shown, "Size Range", kSizeRangeCount,
                 kSizeRanges,
                 MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT), &items[kRadiusItem], r.radius_field, kTextSize, "Reblend Radius",
                 MT_TOGGLE_ITEM, &items[kChainItem], &module().lasting.chain_faces, "Chain Faces",
                 MT_BUTTON_ITEM, &items[kMoreItem], "More Options", "options_more_small_lc.bmp",
                 MT_BUTTON_ITEM, &items[kLessItem], "Less Options", "options_less_small_lc.bmp",
                 MT_LABEL_ITEM, &items[kLabelItem], "Blend Radius",
                 MT_MULTI_LIST_ITEM, &items[kListItem], &r.list_value, "",
                 MT_SELECTION_ITEM, &items[kSelectionItem], &r.selection, "",
                 MT_OPEN_CB_ITEM, &items[kOpenItem], dialog_opened, nullptr, 0);
    items[kRadiusItem].application_data = handle;
    items[kSizeRangeItem].insensitive = r.faces.empty();
    items[kListItem].insensitive = r.faces.empty();
    MT_add_list_procs(&items[kListItem], load_rows, nullptr);
    on(&items[kSizeRangeItem], MT_REASON_VALUE_CHANGED, size_range_chosen);
    on(&items[kRadiusItem], MT_REASON_VALUE_CHANGED, radius_typed);
    on(&items[kChainItem], MT_REASON_VALUE_CHANGED, chain_toggled);
    on(&items[kMoreItem], MT_REASON_ACTIVATE, panel_pressed);
    on(&items[kLessItem], MT_REASON_ACTIVATE, panel_pressed);
    on(&items[kListItem], MT_REASON_VALUE_CHANGED, row_selected);
    if (!create) return;
    mtVaAddItems(MT_SEPARATOR_ITEM, &items[kSeparatorItem],
                 MT_TOGGLE_ITEM, &items[kConfirmItem], &r.confirm_shown, "Confirm Upon Apply",
                 MT_APPLY_CB_ITEM, &items[kApplyItem], apply_pressed, nullptr, 0);
    on(&items[kConfirmItem], MT_REASON_VALUE_CHANGED, confirm_toggled);
}

// Validation and the reblend.

bool validate() {
    Run& r = run();
    // A create needs at least one entry; an edit may go on with none.
    if (r.entries.empty() && !editing()) {
        mtPromptArea("Select faces");
        mtStatusArea("No faces selected");
        return false;
    }
    double value = 0;
    if (!evaluate(r.radius, &value)) return mtStatusArea("Invalid default radius value"), false;
    if (value < 0) return mtStatusArea("Default radius has to be > 0"), false;
    // The listed radii are texts as well, and each has to evaluate before the record is handed on.
    for (const Entry& e : r.entries) {
        if (!evaluate(e.radius.c_str(), &value)) return mtStatusArea("Invalid blend radius value"), false;
        if (value < 0) return mtStatusArea("Blend radius value has to be >= 0"), false;
    }
    return true;
}

// Entries are numbered from 5, so "Accept Result" is 5, "Reject Result" 6 and "Interference" 7. It
// answers -2 for accept, -3 for response 2 and -4 for reject.
int confirmation_menu() {
    const C_MSG_s title = C_MSG_title("Choose option to process or analyze result");
    const C_MSG_s options = C_MSG_entries("Accept Result*Reject Result*Interference*Examine Geometry*Deviation*");
    int default_item = 1;
    int response = 0;
    for (;;) {
        int flags = 6;
        gt101(&title, &options, &default_item, &flags, &response);
        switch (response) {
            case 1:
            case 6: return -4;
            case 2: return -3;
            case 3:
            case 5: return -2;
            case 7: UIFW_create_command("Norvik::ModlAOUI::SimpleInterference", nullptr, nullptr); break;
            case 8: UIFW_create_command("Norvik::ModlAOUI::ExamineGeometry", nullptr, nullptr); break;
            case 9: {
                int status = 0;
                s4010_ui(&status);
                break;
            }
            default: ERROR_internal(kSource, __LINE__, "unknown response = %d", response); break;
        }
        // Analysis choices, 7 and above, show the menu again so the user can still decide. A lower
        // number that no case handles counts as a rejection.
        if (response <= 6) return -4;
    }
}

// The host's record of the run.
bool fill_record(REBLEND_ui_data_s& data) {
    const Run& r = run();
    std::snprintf(data.radius, kTextSize, "%s", r.radius);
    // One element more than needed, so that an empty run still asks for a nonzero size and a null
    // result means failure.
    data.entries = static_cast<REBLEND_entry_s*>(SM_calloc(r.entries.size() + 1, sizeof(REBLEND_entry_s)));
    if (data.entries == nullptr) return false;
    for (const Entry& e : r.entries) {
        REBLEND_entry_s& out = data.entries[data.n_entries];
        out.is_chain = e.kind == kChainEntry ? 1 : 0;
        out.faces = static_cast<tag_t*>(SM_alloc((e.faces.size() + 1) * sizeof(tag_t)));
        if (out.faces == nullptr) return false;
        std::copy(e.faces.begin(), e.faces.end(), out.faces);
        out.n_faces = static_cast<int>(e.faces.size());
        data.n_faces += out.n_faces;
        // Counted only after its faces are in place, so a failed allocation leaves n_entries
        // covering complete entries alone.
        ++data.n_entries;
    }
    return true;
}

// Returns 0 when the result stands. In a create, -1 means the user left the confirmation menu and
// -2 that the result was rejected; other values are errors and are printed.
int reblend() {
    Run& r = run();
    const bool create = !editing();
    UI_unhighlight_selection_list(r.highlighted);
    REBLEND_ui_data_s data{};
    REBLEND_init_ui_data(&data);
    brevel::ScopeExit clean_record([&data] { REBLEND_clean_ui_data(&data); });
    int mark = 0;
    // A host error before the reblend is settled takes back what it made.
    brevel::ScopeExit roll_back([&mark] {
        if (mark != 0) CMERR_undo_and_delete_mark(&mark);
    });
    // Set before any change to the model, so that everything from here on can be taken back by the
    // one mark.
    mark = CMERR_set_undo_mark(create ? "Reblend" : "Edit Reblend");
    int status = 0;
    try {
        if (!fill_record(data)) {
            status = ERROR_INTERNAL_CODE;
        } else if (create) {
            mtStatusArea("Reblending....");
            REBLEND_create(&data, nullptr, &status);
        } else if (r.modified) {
            REBLEND_edit(&data, r.feature, &status);
        }
        if (status != 0) r.last_action = kApplyAction;
        if (status == 0 && create && r.last_action == kApplyAction && module().lasting.confirm_upon_apply) {
            const int answer = confirmation_menu();
            // Translates the menu's answer: -3 becomes -1, -2 becomes 0, and -4 becomes -2. A
            // nonzero status sends even a successful reblend through the rollback below.
            status = answer == -3 ? -1 : answer == -2 ? 0 : -2;
        }
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(kSource, __LINE__, "reblend failed: %d", e.askCode());
        // Turning the exception into a status lets it take the same rollback and report path as an
        // ordinary failure.
        status = e.askCode();
    }
    mtClearStatusArea();
    // The record is released here rather than at the end of the function, so it is gone before the
    // model is rolled back.
    clean_record.end();
    if (status != 0) {
        roll_back.end();
        CM_call_undo_frec_cbs();
        // The user's own answers from the menu are not errors and get no message.
        if (!(create && (status == -1 || status == -2))) CMERR_print_error(status);
        return status;
    }
    // From here the result is kept, so the guard must no longer undo it. A create leaves its mark
    // in place, while an edit removes its marks.
    roll_back.release();
    if (!create)
        UNDO_QJ_delete_to_mark(mark, nullptr);
    else
        unlock_undo_button();
    DSS_REFRSH_refresh_display();
    return 0;
}

// The dialog loop of create and edit.
int dialog_loop(int* response) {
    Run& r = run();
    const bool create = !editing();
    brevel::HelpContext help("DSN_resize_blend");
    // The call also reports whether the button was locked before, which the guard below needs to
    // restore it.
    const logical was_locked = create ? unlock_undo_button() : false;
    // The button is left as the dialog found it: relocked when it was
    // locked, and unlocked again after picks locked it when it was not.
    brevel::ScopeExit relock([create, was_locked] {
        if (!create) return;
        if (was_locked)
            lock_undo_button();
        else
            unlock_undo_button();
    });
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, create ? 0 : 5580);
    MT_item_s items[kCreateItemCount];
    for (;;) {
        build_items(items);
        const int answer = mtDialogExtended(create ? "Select faces or specify parameters" : "Edit faces or parameters",
                                            "Reblend Face", create ? kCreateItemCount : kEditItemCount, items,
                                            &attributes);
        if (response) *response = answer;
        if (answer != MT_OK_RESPONSE && answer != kApplyResponse) {
            // Keeps REBLEND_ui_edit from logging an update for changes the user has abandoned.
            r.modified = false;
            return 0;
        }
        if (!validate()) continue;
        const int status = reblend();
        if (status == 0 || !create) {
            if (answer == MT_OK_RESPONSE) return status;
            // The order matters: cleanup drops the old highlighted list, initialise resets the
            // run, and set_selection_defaults creates the new list. The typed radius stays, as it
            // lives in the lasting buffer.
            cleanup();
            initialise();
            set_selection_defaults();
            continue;
        }
        // Leaving the confirmation menu closes the whole dialog. A rejection, -2, goes on below
        // and keeps the selection for another try.
        if (status == -1) return 0;
        if (answer == kApplyResponse) {
            r.last_action = kSelectAction;
            // reblend took the highlights off before it started, so they are put back for the
            // faces still listed.
            UI_highlight_selection_list(r.highlighted);
            continue;
        }
        // A failed OK shows the dialog again with the selection kept.
        UI_highlight_selection_list(r.highlighted);
    }
}

void start(Norvik::UICOMP_reblend* component) {
    Run& r = run();
    r.selection = QJUI_selection_s{};
    // Drops the pointer of an earlier dialog; a stale one would make the list helpers write to a
    // dialog that is gone.
    r.dialog = nullptr;
    r.component = component;
}

// Load (edit): the feature's record as entries, faces highlighted.
void load(const REBLEND_ui_data_s& data) {
    Run& r = run();
    r.last_action = kSelectAction;
    module().lasting.confirm_upon_apply = false;
    std::snprintf(r.radius, kTextSize, "%s", data.radius);
    for (int i = 0; i < data.n_entries; ++i) {
        const REBLEND_entry_s& in = data.entries[i];
        // The record has one radius for the whole feature, so each row shows that same text.
        Entry entry{in.is_chain == 1 ? kChainEntry : kFaceEntry, {}, data.radius};
        for (int k = 0; k < in.n_faces; ++k) {
            int type = 0, subtype = 0;
            RM_ask_entity_type_and_subtype(in.faces[k], &type, &subtype);
            // Bypasses face_passes: the faces already belong to the feature and are listed as they
            // are.
            list_face(entry, in.faces[k], type, subtype);
        }
        r.entries.push_back(std::move(entry));
    }
    draw_labels();
}

}  // namespace

int REBLEND_ui_create(Norvik::UICOMP_reblend* component) {
    // The radius is typed into the host's expression field.
    if (!brevel::expression_field_available("reblend_ui", __LINE__)) return 0;
    start(component);
    initialise();
    set_selection_defaults();
    // Owns the highlighted list from here: disabling the toolbar items may fail.
    brevel::ScopeExit clean([] { cleanup(); });
    SEL_disable_toolbar_items(&run().selection, 16);
    return dialog_loop(nullptr);
}

int REBLEND_ui_edit(Norvik::UICOMP_reblend* component, Norvik::FEATURE_RECORD* feature, int* response) {
    if (!brevel::expression_field_available("reblend_ui", __LINE__)) {
        // Reported as a cancel, so the caller does not take the unopened dialog for a finished
        // edit.
        if (response) *response = MT_CANCEL_RESPONSE;
        return 0;
    }
    start(component);
    MODL_unhighlight_frec(feature);
    initialise();
    REBLEND_ui_data_s data{};
    REBLEND_init_ui_data(&data);
    brevel::ScopeExit clean_record([&data] { REBLEND_clean_ui_data(&data); });
    // Read before the highlighted list is created, so a feature that cannot be read leaves no
    // selection behind to clean up.
    if (const int code = REBLEND_ask_blend_face_data(feature, &data); code != 0) {
        refuse("Unable to edit the feature. The feature was created in a future release.");
        return code;
    }
    // Has to precede load, which highlights the faces and needs the list created here.
    set_selection_defaults();
    brevel::ScopeExit clean([] { cleanup(); });
    load(data);
    // Must follow initialise, which clears it, and precede dialog_loop, which takes mode, items
    // and title from it.
    run().feature = feature;
    int answer = 0;
    const int result = dialog_loop(&answer);
    if (response) *response = answer;
    // An update is logged only for a successful OK with real changes; a cancel has already cleared
    // modified.
    if (result == 0 && answer == MT_OK_RESPONSE && run().modified) UPDATE_log_object_to_update(feature->Tag());
    return result;
}

// Draws the U and V directions of a surface as labelled arrows at its parameter middle. Without a
// surface, or when the evaluation fails, nothing is drawn.
void draw_uv(BSURF_DATA* surface) {
    if (surface == nullptr) return;
    double out[EV_RESULT_SIZE] = {};
    if (ev4300(surface, EV_REQUEST_FIRST, 0.5, 0.5, out) != 0) return;
    double point[3] = {out[0], out[1], out[2]};
    // The evaluator returns the point in the first three numbers, then the derivative along u,
    // then the one along v.
    double directions[2][3] = {{out[3], out[4], out[5]}, {out[6], out[7], out[8]}};
    if (CONTEXT_ask_in_context()) {
        CONTEXT_adjust_point(4, point, 3, point);
        for (auto& d : directions) CONTEXT_adjust_direction(4, d, 3, d);
    }
    double magnitude = 0;
    // Derivative lengths depend on the parametrisation, so they are reduced to unit length and the
    // arrows come out equal.
    for (auto& d : directions) VEC3_unitize(d, 1e-10, d, &magnitude);
    const double scale = DSS_VIEW_ask_scale(DSS_VIEW_ask_work_view());
    // Dividing by the view scale keeps the size steady on screen: with an arrow length of 1 and a
    // scale of 2, the label sits 0.5 away in the part. A scale of 0 is not divided by.
    const double length = scale != 0 ? acom.arrow_length / scale : acom.arrow_length;
    DSS_TEMP_view_spec_s views{};
    DSS_TEMP_get_view_spec_from_opt(-1, &views);
    const char* const names[] = {"U", "V"};
    for (int i = 0; i < 2; ++i) {
        b611(point, directions[i], 1, 0);
        const double at[3] = {point[0] + length * directions[i][0], point[1] + length * directions[i][1],
                              point[2] + length * directions[i][2]};
        DSS_TEMP_display_text(&views, 3, 0, at, names[i], 0.125, 0);
    }
}

namespace brevel::sheet_editing::reblend {
// Takes faces through the same path as a list gesture, but with no dialog, so the row helpers do
// nothing. The result counts entries, not faces: a chain of four faces is one.
int add_faces_as_list(const std::vector<tag_t>& faces) {
    start(nullptr);
    initialise();
    set_selection_defaults();
    brevel::ScopeExit clean([] { cleanup(); });
    SEL_list_p list = nullptr;
    SEL_initialize_selection_list(&list);
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    for (tag_t face : faces) {
        SEL_selected_object_s record{};
        SEL_initialize_selected_object(&record, face, 0, 0);
        SEL_add_to_list(list, &record);
    }
    add_list(list);
    // The count is taken before the guards run, as cleanup empties the entries on the way out.
    return static_cast<int>(run().entries.size());
}
}  // namespace brevel::sheet_editing::reblend
