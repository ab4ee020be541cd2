// Sheets to Solid Assistant dialog: the two selection steps on one
// selection item, the attempt under its own undo mark, the analysis results
// shown on demand and the advice in the status and prompt lines.
#include "sheet_editing/ssw_ui.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/sel_scope.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxmessages/messages.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"

namespace brevel::sheet_editing::ssw {
namespace {

// Runs a dialog that collects one target sheet, tool sheets, two offsets, a sew tolerance and
// remedies, then tries to thicken them into a solid. One record on the entry function's stack
// backs the dialog items and is handed to the callbacks, so it must outlive the dialog. Picking a
// target moves the dialog to the tool step; OK and Apply both go through one attempt routine. A
// failed attempt leaves its undo mark, result code and analysis records in the record, and the
// refresh derives sensitivities and advice from them. The next attempt or Cancel rolls that
// failure back before the mark is dropped.
enum Item {
    kStepsItem, kFirstOffsetItem, kSecondOffsetItem, kSewToleranceItem, kSeparator1, kDisplayLabel,
    kBadGeometryItem, kBoundaryItem, kFailingItem, kDegeneracyItem, kSeparator2, kRemedyLabel,
    kRetrimItem, kSmoothItem, kRefitItem, kExtrudedItem, kOpenItem, kOkItem, kApplyItem, kSelectionItem,
    kNavigationItem, kItemCount
};
// These values are also the positions in kStepLabels and the integers the steps item reports, so
// the order of all three must agree.
enum Step { kTargetStep, kToolStep };
// Record types in the thicken results. Types 2 and 3 are both treated as boundary sheets wherever
// they are tested.
enum ResultType { kBadGeometry = 1, kBoundary = 2, kBoundaryToo = 3, kFailingSheets = 4, kDegeneracies = 5 };

// The one failure code that leaves the selection steps usable, since the advice given for it is to
// change the sheets.
constexpr int kRemoveOrRemodel = 671241;
// Codes for which refresh() reports a sewing failure and leaves the prompt empty.
constexpr int kSewCodes[] = {670371, 670458};
constexpr int kSheetType = 70, kBodySubtype = 0;
constexpr int kTargetKind = 4, kToolKind = 32;
constexpr const char* kMarkName = "Sheets to Solid Assistant";

using Data = SSW_data_t;

// The client pointer is the address of the run's record, as build_items() registered it; a
// callback registered with anything else would break this cast.
Data& data_of(void* client) { return *static_cast<Data*>(client); }

// Highlights the assistant keeps: each object lit at most once.
std::set<tag_t>& lit() {
    // Static, so it outlives a run; release() empties it, or the next run would take stale tags
    // for lit objects and skip highlighting them.
    static std::set<tag_t> objects;
    return objects;
}
void light(tag_t t) {
    // The insert reports whether the tag was new, so a second call for the same sheet sends no
    // second highlight to the host.
    if (t != NULL_TAG && lit().insert(t).second) DSS_HILT_highlight_object(t);
}
void darken(tag_t t) {
    // Objects that were not lit, NULL_TAG included, are not in the set and cause no host call, so
    // callers need not check first.
    if (lit().erase(t)) DSS_HILT_unhighlight_object(t);
}
// Works from the current target and tools, so it must run before those are cleared or replaced.
void darken_all(const Data& d) {
    darken(d.target);
    for (int i = 0; i < d.n_tools; ++i) darken(d.tools[i]);
}

// Zero means nothing is drawn. The field is cleared before the host call, so an error in that call
// cannot make a later clean-up delete the same label again.
void delete_label(int& label) {
    if (label == 0) return;
    const int l = label;
    label = 0;
    DSS_TEMP_delete_by_label({0, -1}, l, true);
}

void free_results(Data& d) {
    // The entity arrays go first, because they are reached through the records array that is freed
    // next. The reset afterwards keeps a second call from walking freed records.
    for (int i = 0; i < d.results.n_results; ++i) SM_free(d.results.results[i].entities);
    SM_free(d.results.results);
    d.results = {0, nullptr};
}

// The old block is freed before the new one is filled, so the vector must hold its own copy of the
// tags, as the one from tools_of() does.
void set_tools(Data& d, const std::vector<tag_t>& tools) {
    SM_free(d.tools);
    d.tools = nullptr;
    d.n_tools = hx::copy_to_block(tools, &d.tools);
}

std::vector<tag_t> tools_of(const Data& d) { return {d.tools, d.tools + d.n_tools}; }

// Whether a record of the type names at least one entity.
bool has_records(const Data& d, int type) {
    // A record of the right type with no entities does not count, so its display toggle stays
    // insensitive.
    for (int i = 0; i < d.results.n_results; ++i)
        if (d.results.results[i].type == type && d.results.results[i].n_entities >= 1) return true;
    return false;
}

// The target's normal: at the mid point of its first face.
void show_normal(Data& d) {
    delete_label(d.arrow_label);
    if (d.target == NULL_TAG) return;
    int n = 0;
    tag_t* faces = nullptr;
    // On failure the count is forced to zero, so faces[0] is not read below.
    if (JQ_BODY_ask_faces(ES_solid_ask_keldon_tag(d.target), &n, &faces) != 0) n = 0;
    brevel::ScopeExit free_faces([faces] { SM_free(faces); });
    const tag_t face = n > 0 ? qxlook(faces[0]) : NULL_TAG;
    free_faces.end();
    double point[3] = {}, normal[3] = {};
    // Leaving here keeps arrow_label at zero, so a target without a usable face or normal simply
    // has no arrow.
    if (face == NULL_TAG || QX_face_ask_normal_at_midpoint(face, point, normal) != 0) return;
    d.arrow_label = DSS_TEMP_new_label();
    // Closes the label on every way out, so that later temporary graphics are not gathered under
    // the arrow's label.
    brevel::ScopeExit end_label([&d] { DSS_TEMP_end_label(d.arrow_label); });
    DSS_TEMP_display_coneheads(-1, 0, 1, 0, 0.6, 1.0, 0.075, 3, 1, point, normal);
}

// Shows the step: what it holds lit, the selection's kind and list, the prompt.
void show_step(Data& d) {
    std::vector<tag_t> listed;
    if (d.step == kToolStep) {
        // Only the current step's objects are lit: the target and its arrow go before the tools
        // are lit, and the other branch does the reverse.
        darken(d.target);
        delete_label(d.arrow_label);
        for (int i = 0; i < d.n_tools; ++i) light(d.tools[i]);
        SEL_set_type(&d.selection, kToolKind);
        listed = tools_of(d);
        mtPromptArea("Select tool sheets");
    } else {
        for (int i = 0; i < d.n_tools; ++i) darken(d.tools[i]);
        if (d.target != NULL_TAG) {
            light(d.target);
            show_normal(d);
            listed.push_back(d.target);
        }
        SEL_set_type(&d.selection, kTargetKind);
        mtPromptArea("Select target sheet");
    }
    // The list must match what the record holds for this step, otherwise the selection item would
    // show the sheets of the other step. Before the dialog has opened there is no item to fill.
    if (d.dialog) mtSetSelectionData(d.dialog, kSelectionItem, static_cast<int>(listed.size()), listed.data());
}

// For step changes made by the code: it also moves the steps item to the new value. When the user
// changes the item, step_changed() needs only show_step().
void set_step(Data& d, int step) {
    d.step = step;
    if (d.dialog) {
        QJUI_value_cb_s value{};
        value.integer = step;
        mtSetItemValue(d.dialog, kStepsItem, &value);
    }
    show_step(d);
}

void set_navigation(Data& d, bool sensitive) {
    if (d.dialog == nullptr) return;
    // Buttons 0 and 1 are OK and Apply, in the order of the record's navigation array; Back and
    // Cancel are left alone.
    mtChangeNavButtonSensitivity(d.dialog, 0, sensitive);
    mtChangeNavButtonSensitivity(d.dialog, 1, sensitive);
}

// The analysis displays.

struct Display {
    // Pointers to members, so one loop can handle the label and toggle of whichever display it is
    // at.
    int Data::*label;
    int Data::*toggle;
    Item item;
};
// Shared by display_toggled(), refresh() and release(). A new display needs a row here and its own
// case in display_toggled(), where an unlisted item falls through to the degeneracies.
constexpr Display kDisplays[] = {
    {&Data::bad_geometry_label, &Data::show_bad_geometry, kBadGeometryItem},
    {&Data::boundary_label, &Data::show_sheet_boundary, kBoundaryItem},
    {&Data::failing_label, &Data::show_failing_sheets, kFailingItem},
    {&Data::degeneracy_label, &Data::show_bad_degeneracies, kDegeneracyItem},
};

DSS_TEMP_view_spec_s work_view() { return {0, -1}; }

// Draws the entities of every record of the types; their count.
int draw_entities(const Data& d, std::initializer_list<int> types) {
    const DSS_TEMP_view_spec_s view = work_view();
    int drawn = 0;
    for (int i = 0; i < d.results.n_results; ++i) {
        const QF_MODL_thicken_result_s& r = d.results.results[i];
        if (std::find(types.begin(), types.end(), r.type) == types.end()) continue;
        // Only entities the host really drew are counted, so the number in the status line can be
        // lower than the number recorded.
        for (int k = 0; k < r.n_entities; ++k)
            if (DSS_TEMP_display_keldon(&view, r.entities[k], 3, 1, 0) == 0) ++drawn;
    }
    return drawn;
}

void show_count(int count, const char* what) {
    char text[64];
    // Output is cut at 63 characters plus the terminator, so a longer text loses its end instead
    // of overrunning the buffer.
    std::snprintf(text, sizeof text, "%d %s", count, what);
    mtStatusArea(text);
}

void show_bad_geometry(Data& d) {
    d.bad_geometry_label = DSS_TEMP_new_label();
    brevel::ScopeExit end([&d] { DSS_TEMP_end_label(d.bad_geometry_label); });
    if (draw_entities(d, {kBadGeometry}) > 0) mtStatusArea("Invalid Sheets");
}

// The open edges (one face only) of each boundary sheet.
void show_boundary(Data& d) {
    d.boundary_label = DSS_TEMP_new_label();
    brevel::ScopeExit end([&d] { DSS_TEMP_end_label(d.boundary_label); });
    const DSS_TEMP_view_spec_s view = work_view();
    for (int i = 0; i < d.results.n_results; ++i) {
        const QF_MODL_thicken_result_s& r = d.results.results[i];
        if (r.type != kBoundary && r.type != kBoundaryToo) continue;
        for (int k = 0; k < r.n_entities; ++k) {
            int n_edges = 0;
            tag_t* edges = nullptr;
            if (JQ_BODY_ask_edges(r.entities[k], &n_edges, &edges) != 0) n_edges = 0;
            brevel::ScopeExit free_edges([edges] { SM_free(edges); });
            for (int e = 0; e < n_edges; ++e) {
                int n_faces = 0;
                tag_t* faces = nullptr;
                if (JQ_EDGE_ask_faces(edges[e], &n_faces, &faces) != 0) n_faces = 0;
                // The face array is freed at once because only its count is needed.
                SM_free(faces);
                if (n_faces == 1) DSS_TEMP_display_keldon(&view, edges[e], 3, 1, 0);
            }
        }
    }
}

void show_failing(Data& d) {
    d.failing_label = DSS_TEMP_new_label();
    brevel::ScopeExit end([&d] { DSS_TEMP_end_label(d.failing_label); });
    if (const int n = draw_entities(d, {kFailingSheets}); n > 0) show_count(n, "failing sheets");
}

void show_degeneracies(Data& d) {
    d.degeneracy_label = DSS_TEMP_new_label();
    brevel::ScopeExit end([&d] { DSS_TEMP_end_label(d.degeneracy_label); });
    int entities = 0;
    for (int i = 0; i < d.results.n_results; ++i) {
        const QF_MODL_thicken_result_s& r = d.results.results[i];
        if (r.type != kDegeneracies) continue;
        // One marker per record, at the record's point, while the status line counts entities: two
        // records with one and two entities give two markers and "3 degeneracies".
        DSS_TEMP_display_markers(-1, 1, 3, 3, 1, r.point);
        entities += r.n_entities;
    }
    draw_entities(d, {kDegeneracies});
    if (entities > 0) show_count(entities, "degeneracies");
}

int display_toggled(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    Data& d = data_of(client);
    const bool on = value && value->integer != 0;
    // Without a value the item is -1, which matches no row of the table, so nothing changes.
    const int item = value ? value->item_index : -1;
    if (item == kBoundaryItem) mtStatusArea("Sheet Boundary");
    for (const Display& display : kDisplays) {
        if (display.item != item) continue;
        d.*display.toggle = on ? 1 : 0;
        // The old drawing goes first in both directions, so switching on twice does not leave an
        // earlier label that nothing refers to.
        delete_label(d.*display.label);
        if (!on) return 0;
        switch (item) {
            case kBadGeometryItem: show_bad_geometry(d); break;
            case kBoundaryItem: show_boundary(d); break;
            case kFailingItem: show_failing(d); break;
            default: show_degeneracies(d); break;
        }
    }
    return 0;
}

// Refresh: sensitivities by the last attempt's results, the advice, and
// the analysis displays off.
void refresh(Data& d) {
    if (d.dialog == nullptr) return;
    // Records matter only after a failed attempt; with no records or a zero code the four display
    // toggles are insensitive.
    const bool clean = d.results.n_results == 0 || d.last_code == 0;
    // Bad geometry masks the other analyses. With records of types 1 and 4, for instance, only
    // Show Bad Geometry is sensitive, although failing sheets were recorded too.
    const bool bad_geometry = has_records(d, kBadGeometry);
    // The range relies on the order of the Item enum: it starts after the steps item, which is
    // handled separately below, and ends with the last remedy.
    for (int item = kFirstOffsetItem; item <= kExtrudedItem; ++item) {
        bool sensitive = true;
        if (item >= kBadGeometryItem && item <= kDegeneracyItem) {
            if (clean) {
                sensitive = false;
            } else if (item == kBadGeometryItem) {
                sensitive = bad_geometry;
            } else if (item == kBoundaryItem) {
                sensitive = !bad_geometry && (has_records(d, kBoundary) || has_records(d, kBoundaryToo));
            } else if (item == kFailingItem) {
                sensitive = !bad_geometry && has_records(d, kFailingSheets);
            } else {
                sensitive = !bad_geometry && has_records(d, kDegeneracies);
            }
        }
        mtChangeItemSensitivity(d.dialog, item, sensitive);
    }
    // After any other failure the sheets stay as they are until the user
    // changes the remedies or cancels.
    d.steps_sensitive = d.last_code == 0 || d.last_code == kRemoveOrRemodel;
    mtChangeItemSensitivity(d.dialog, kStepsItem, d.steps_sensitive);
    // Must come before the advice below, because show_step() writes its own prompt, which the
    // failure prompt then replaces.
    if (d.steps_sensitive) set_step(d, kTargetStep);
    if (d.last_code != 0) {
        if (std::find(std::begin(kSewCodes), std::end(kSewCodes), d.last_code) != std::end(kSewCodes)) {
            mtStatusArea("Cannot sew into a single sheet");
            mtPromptArea("");
        } else {
            mtStatusArea("Cannot perform thicken");
            mtPromptArea(d.last_code == kRemoveOrRemodel ? "Remove or remodel sheets"
                                                          : "Set remedy options for improved chance of thickening");
        }
    }
    // Toggles, items and drawings are reset together, so no toggle stays on for a drawing that is
    // gone.
    for (const Display& display : kDisplays) {
        d.*display.toggle = 0;
        QJUI_value_cb_s off{};
        mtSetItemValue(d.dialog, display.item, &off);
        delete_label(d.*display.label);
    }
}

// One attempt under its own undo mark; true when it made the solid.
bool attempt(Data& d) {
    delete_label(d.boundary_label);
    delete_label(d.degeneracy_label);
    free_results(d);
    std::vector<int> remedies;
    // The numbers are the option codes passed to the thicken call, not positions: with only
    // smoothing and retrimming on, the list is {1, 3}.
    if (d.smooth_degeneracies) remedies.push_back(1);
    if (d.refit_surfaces) remedies.push_back(2);
    if (d.retrim_boundaries) remedies.push_back(3);
    const std::vector<int> boundary{d.allow_extruded_boundaries ? 2 : 1};
    QF_MODL_thicken_opts_s options{};
    options.n_remedies = hx::copy_to_block(remedies, &options.remedies);
    options.n_boundary_options = hx::copy_to_block(boundary, &options.boundary_options);
    tag_t* used = nullptr;
    // Captures by reference, because the used array is filled only by the thicken call further
    // down.
    brevel::ScopeExit free_arrays([&options, &used] {
        SM_free(used);
        SM_free(options.remedies);
        SM_free(options.boundary_options);
    });
    // Done before the undo and the attempt, while the record still names the sheets; after success
    // the tags are cleared and this could no longer find them.
    darken_all(d);
    // The last failed attempt goes before the next one starts from the same sheets.
    if (d.mark != 0) {
        UNDO_QJ_undo_to_mark(d.mark, nullptr);
        UNDO_QJ_delete_mark(d.mark, nullptr);
        d.mark = 0;
    }
    // Set after the previous failure has been undone, so the new mark stands at the untouched
    // sheets and not on top of old leftovers.
    d.mark = UNDO_QJ_set_mark(UNDO_QJ_visible, kMarkName);
    tag_t solid = NULL_TAG;
    int n_used = 0;
    const int code = SSW_thicken_sheet_expert(d.target, d.n_tools, d.tools, d.first_offset, d.second_offset,
                                              d.sew_tolerance, &options, &solid, &n_used, &used, &d.results);
    // Stored before the early return, since refresh() picks the sensitivities and messages from
    // it.
    d.last_code = code;
    if (code != 0) return false;
    d.mark = 0;  // the solid stays, undoable as one step
    set_tools(d, {});
    d.target = NULL_TAG;
    free_results(d);
    return true;
}

// Callbacks of the items.

int step_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    Data& d = data_of(client);
    // Anything other than the tool step, a missing value included, counts as the target step.
    d.step = value && value->integer == kToolStep ? kToolStep : kTargetStep;
    show_step(d);
    return 0;
}

// One callback serves the three real items; the item index tells which field takes the number.
int real_entered(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    Data& d = data_of(client);
    if (value == nullptr) return 0;
    if (value->item_index == kFirstOffsetItem) d.first_offset = value->real;
    if (value->item_index == kSecondOffsetItem) d.second_offset = value->real;
    if (value->item_index == kSewToleranceItem) d.sew_tolerance = value->real;
    return 0;
}

int remedy_toggled(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    Data& d = data_of(client);
    if (value == nullptr) return 0;
    const int on = value->integer != 0 ? 1 : 0;
    if (value->item_index == kRetrimItem) d.retrim_boundaries = on;
    if (value->item_index == kSmoothItem) d.smooth_degeneracies = on;
    if (value->item_index == kRefitItem) d.refit_surfaces = on;
    if (value->item_index == kExtrudedItem) d.allow_extruded_boundaries = on;
    return 0;
}

// The dialog pointer is known from here on; helpers called before this skip their dialog updates.
// On a fresh record the refresh puts the target step up and makes the analysis toggles
// insensitive.
int opened(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    Data& d = data_of(client);
    d.dialog = dialog;
    refresh(d);
    return 0;
}

int ok_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    Data& d = data_of(client);
    // Without a target there is nothing to thicken, so the press is ignored and the dialog stays
    // as it is.
    if (d.target == NULL_TAG) return 0;
    MT_update_dialog_data(dialog);
    if (attempt(d)) return 1;
    // The attempt darkened everything and refresh() sets the step only when the steps are
    // sensitive, so this call lights the target again after the other failures. It comes first
    // because refresh() writes the final prompt.
    set_step(d, kTargetStep);
    refresh(d);
    return 0;
}

int apply_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    Data& d = data_of(client);
    if (d.target == NULL_TAG) return 0;
    const bool made = attempt(d);
    set_step(d, kTargetStep);
    refresh(d);
    // After success the record holds no sheets, so the selection item is emptied and OK and Apply
    // wait for the next target.
    if (made) {
        mtSetSelectionData(dialog, kSelectionItem, 0, nullptr);
        set_navigation(d, false);
    }
    return 0;
}

// The selection.

int sheet_filter(tag_t object, QJUI_selection_s* selection, void* client) {
    const Data& d = data_of(client);
    // After a failure that only remedies can answer, nothing may be picked, which keeps the target
    // and tools the same for the next attempt.
    if (!d.steps_sensitive) return 0;
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    if (type != kSheetType || subtype != kBodySubtype) return 0;
    int body_type = 0;
    if (QX_body_ask_type(object, &body_type) != 0 || body_type != JQ_BODY_TYPE_SHEET) return 0;
    const int mode = selection ? selection->selection_flags : 0;
    if (d.step == kTargetStep) return mode == 3 || mode == 6 ? 0 : 1;
    // The target cannot also be a tool. In modes 1 and 5 a sheet that is already a tool is refused
    // too; in other modes it passes, and sheet_picked() copes with the repeat.
    if (object == d.target) return 0;
    if (mode == 1 || mode == 5)
        for (int i = 0; i < d.n_tools; ++i)
            if (d.tools[i] == object) return 0;
    return 1;
}

// The host tells one object at a time; each is a selection change of its own.
int sheet_picked(QJUI_selection_s*, tag_t object, logical selected, void* client) {
    Data& d = data_of(client);
    if (d.step == kToolStep) {
        std::vector<tag_t> tools = tools_of(d);
        // Removing first serves deselection and also prevents duplicates: with tools {A, B},
        // picking A again gives {B, A}.
        tools.erase(std::remove(tools.begin(), tools.end(), object), tools.end());
        if (selected) tools.push_back(object);
        tools.erase(std::remove(tools.begin(), tools.end(), d.target), tools.end());
        set_tools(d, tools);
        if (selected) light(object); else darken(object);
        return 0;
    }
    // Deselecting in the target step changes nothing; the target is replaced only by picking
    // another sheet.
    if (!selected) return 0;
    if (d.target != object) {
        darken(d.target);
        d.target = object;
        // A sheet that becomes the target leaves the tool list, so no sheet is in both roles. With
        // tools {A, B}, making A the target leaves {B}.
        std::vector<tag_t> tools = tools_of(d);
        tools.erase(std::remove(tools.begin(), tools.end(), object), tools.end());
        set_tools(d, tools);
    }
    show_normal(d);
    // A picked target leads straight to the tool step. OK and Apply become available at once, so
    // tools are not required before pressing them.
    set_step(d, kToolStep);
    set_navigation(d, true);
    return 0;
}

// The items, bound to the record.

const char* const kStepLabels[] = {"Target Sheet", "Tool Sheets"};
const char* const kStepBitmaps[] = {"sew.zbm", "sew.zbm"};

// Binds the items to addresses inside the record, so the record must neither move nor end while
// the dialog runs. Items are initialized before anything is added to them.
void build_items(Data& d, MT_item_s* items) {
    for (int i = 0; i < kItemCount; ++i) MT_initialize_item(&items[i]);
    void* client = &d;
    // The arguments are read by position, each item kind followed by its own set, and a zero ends
    // the list. A missing or extra argument shifts the rest without a compile error.
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &items[kStepsItem], &d.step, "Selection Steps", 2, kStepLabels, kStepBitmaps,
                 MT_REAL_ITEM, &items[kFirstOffsetItem], &d.first_offset, "First Offset", MT_REAL_ITEM,
                 &items[kSecondOffsetItem], &d.second_offset, "Second Offset", MT_REAL_ITEM, &items[kSewToleranceItem],
                 &d.sew_tolerance, "Sew Tolerance", MT_SEPARATOR_ITEM, &items[kSeparator1], MT_LABEL_ITEM,
                 &items[kDisplayLabel], "Analysis Results Display", MT_TOGGLE_ITEM, &items[kBadGeometryItem],
                 &d.show_bad_geometry, "Show Bad Geometry", MT_TOGGLE_ITEM, &items[kBoundaryItem],
                 &d.show_sheet_boundary, "Show Sheet Boundary", MT_TOGGLE_ITEM, &items[kFailingItem],
                 &d.show_failing_sheets, "Show Failing Sheets", MT_TOGGLE_ITEM, &items[kDegeneracyItem],
                 &d.show_bad_degeneracies, "Show Bad Degeneracies", MT_SEPARATOR_ITEM, &items[kSeparator2],
                 MT_LABEL_ITEM, &items[kRemedyLabel], "Remedy Options", MT_TOGGLE_ITEM, &items[kRetrimItem],
                 &d.retrim_boundaries, "Retrim Boundaries", MT_TOGGLE_ITEM, &items[kSmoothItem],
                 &d.smooth_degeneracies, "Smooth Degeneracies", MT_TOGGLE_ITEM, &items[kRefitItem], &d.refit_surfaces,
                 "Refit Surfaces", MT_TOGGLE_ITEM, &items[kExtrudedItem], &d.allow_extruded_boundaries,
                 "Allow Extruded Boundaries", MT_OPEN_CB_ITEM, &items[kOpenItem], &opened, client, MT_OK_CB_ITEM,
                 &items[kOkItem], &ok_pressed, client, MT_APPLY_CB_ITEM, &items[kApplyItem], &apply_pressed, client,
                 MT_SELECTION_ITEM, &items[kSelectionItem], &d.selection, "", MT_NAV_BUTTONS_ITEM,
                 &items[kNavigationItem], d.navigation, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[kStepsItem], 5, MT_REASON_ACTIVATE, &step_changed, client, 0, 0, 0);
    for (Item item : {kFirstOffsetItem, kSecondOffsetItem, kSewToleranceItem})
        mtVaAddExtendedAttributes(-2, 1, &items[item], 5, MT_REASON_ACTIVATE, &real_entered, client, 0, 0, 0);
    for (Item item : {kBadGeometryItem, kBoundaryItem, kFailingItem, kDegeneracyItem})
        mtVaAddExtendedAttributes(-2, 1, &items[item], 5, MT_REASON_VALUE_CHANGED, &display_toggled, client, 0, 0, 0);
    for (Item item : {kRetrimItem, kSmoothItem, kRefitItem, kExtrudedItem})
        mtVaAddExtendedAttributes(-2, 1, &items[item], 5, MT_REASON_VALUE_CHANGED, &remedy_toggled, client, 0, 0, 0);
    for (Item item : {kSeparator1, kSeparator2}) mtVaAddExtendedAttributes(-2, 1, &items[item], 15, 1, 19, 15, 0, 0);
    static const int sheets[][3] = {{kSheetType, 0, 0}};
    // Starts with the target kind; show_step() switches the kind whenever the step changes.
    SEL_set_defaults(&d.selection, kTargetKind, 256, &sheet_filter, &sheet_picked, client);
    SEL_enable_filter_triples(&d.selection, 1, sheets);
}

// Everything the run holds goes on every exit.
void release(Data& d) {
    // Each step runs even when a host error ends one before it.
    brevel::ScopeExit free_memory([&d] {
        free_results(d);
        set_tools(d, {});
    });
    brevel::ScopeExit delete_labels([&d] {
        brevel::ScopeExit arrow([&d] { delete_label(d.arrow_label); });
        for (const Display& display : kDisplays) delete_label(d.*display.label);
    });
    // Iterates over a copy, because darken() erases from the set and would invalidate the iterator
    // of a loop over the set itself. The guards above run afterwards in reverse order: labels
    // first, then memory.
    for (tag_t t : std::vector<tag_t>(lit().begin(), lit().end())) darken(t);
}

}  // namespace
}  // namespace brevel::sheet_editing::ssw

namespace ssw = brevel::sheet_editing::ssw;

// Sets up the record, the items and the guards, runs the dialog, and then cleans up. The guards
// are declared so that, if an error unwinds the function, the record is released before the
// selection scope is popped.
void SSW_ui() {
    SSW_data_t d{};
    d.first_offset = 2.0;
    d.second_offset = 0.0;
    d.sew_tolerance = 0.001;
    d.navigation[3] = 1;  // OK and Apply wait for a target
    d.steps_sensitive = true;
    MT_item_s items[ssw::kItemCount];
    ssw::build_items(d, items);
    SEL_push_default_sel_scope(1, nullptr, nullptr);
    brevel::ScopeExit pop_scope([] { SEL_pop_default_scope(); });
    brevel::HelpContext help("DSN_sheet_solid_expert");
    brevel::ScopeExit clean_up([&d] { ssw::release(d); });
    int response = MT_CANCEL_RESPONSE;
    {
        const logical was_locked = lock_undo_button();
        // Unlocks only when this run did the locking, so a lock taken by a caller stays in place.
        brevel::ScopeExit unlock([was_locked] {
            if (!was_locked) unlock_undo_button();
        });
        MT_attributes_s attributes;
        MT_init_attributes(&attributes, 0);
        response = mtDialogExtended("Select target sheet", "Sheets to Solid Assistant", ssw::kItemCount, items,
                                    &attributes);
        // The dialog has ended, so the pointer is cleared to keep the helpers from touching it
        // during clean-up.
        d.dialog = nullptr;
    }
    if (response == MT_CANCEL_RESPONSE || response == MT_BACK_RESPONSE) {
        // Only the last failed attempt goes; solids made before stay.
        if (d.mark != 0) {
            // The rollback needs the mark, so the mark is deleted only afterwards. After a
            // successful attempt the field is zero and nothing is undone here.
            UNDO_QJ_undo_to_mark(d.mark, nullptr);
            UNDO_QJ_delete_mark(d.mark, nullptr);
            d.mark = 0;
        }
        ssw::darken_all(d);
    }
    // Highlights, labels and arrays go before the model update; the selection scope is popped
    // last.
    clean_up.end();
    UPDATE_do_update();
    pop_scope.end();
}
