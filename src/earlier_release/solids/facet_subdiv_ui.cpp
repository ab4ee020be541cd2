// Subdivide Facet Body: refines the facets of facet bodies everywhere or
// inside regions drawn over them, Into 4 (linear or cubic) or By Edge
// Length. Regions are kept in groups, one per closed region, each mapping to
// vertex indices per body; the preview subdivides only the bodies a change
// touched; Apply keeps the subdivision and rolls the command's mark on.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "frame/brevel_export.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/crayon.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/cmerr.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/facet_subdiv.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "sheet_editing/futil.h"
#include "earlier_release/solids/undo_step.h"
#include "sheet_editing/futil_selection.h"

extern "C" {
// C linkage comes from this declaration: the definition at the end of the file stands outside the
// extern block and keeps the linkage because its signature matches this one.
BREVEL_API void FACET_subdiv_ui_dialog();
}

namespace {

constexpr const char* kTitle = "Subdivide Facet Body";
constexpr const char* kSource = "facet_subdiv_ui";
constexpr int kRegionGestures = 0x900001;
// The values are both the choice index of the STEPS item and the index into kPrompts, so their
// order has to match kPrompts, kStepLabels and kStepBitmaps.
enum Step { BODY_STEP, REGION_STEP, PREVIEW_STEP };
// Method and Interpolation values are menu positions in kMethods and kInterpolations, and they
// also go unchanged into the request for FACET_subdiv. Reordering a menu alone would send the
// engine the wrong choice.
enum Method { INTO_4, BY_EDGE_LENGTH };
enum Interpolation { LINEAR, CUBIC };
// Each value is a slot in the items array of run_dialog and the item number the mt calls take.
// ITEM_COUNT sizes that array, so a new item needs an entry here and a matching slot filled in
// run_dialog.
enum Item {
    SELECTION, STEPS, REGION_GROUP, CLOSE_REGION, DELETE_GROUP, REGION_END, METHODS_GROUP, METHOD, INTERPOLATION,
    ANGLE, EDGE_LENGTH, OPTIMIZE, METHODS_END, EDIT_COPY, POSTCONSTRUCTOR, OK_CB, APPLY_CB, CANCEL_CB, ITEM_COUNT
};
const char* const kPrompts[] = {"Select Facet Bodies", "Pres MB1 and drag around the Regions to be subdivided", "Preview"};

// Two copies are in use: the one in Module outlasts the dialog and is bound to its items, the
// other is the run's working copy. The value callbacks write both, and reset_dialog copies the
// first over the second.
struct Settings {
    int step = -1;
    int method = INTO_4;
    int interpolation = LINEAR;
    double angle_threshold = 30.0;
    // Held in part units. subdivide() multiplies by part_to_kernel on the way to the engine, and
    // average_edge_length() converts measured lengths the other way.
    double edge_length = 1.0;
    int optimize_shape = 0;
    int edit_copy = 0;
};

struct Module {
    Settings settings;
    bool first_use = true;
};

// Built on the first call and kept until the process ends, which is how the values of one dialog
// run become the starting values of the next.
Module& module() {
    static Module m;
    return m;
}

// What is known about one selected body. The record lives as long as the body stays selected, so
// its result and its measurement can be reused between previews.
struct FACET_SUBDIV_body_t {
    tag_t body = NULL_TAG;
    std::vector<int> indices;  // region vertex indices; none: the whole body
    // The preview body made from this one, NULL_TAG when there is none. Dropping the tag does not
    // delete the object; it has to be logged for deletion first.
    tag_t result = NULL_TAG;
    // True for a new record, after its region indices change and after a failed subdivision; a
    // successful one clears it.
    bool dirty = true;
    // Count and sum are kept apart, not as an average, so that several bodies can be combined with
    // the right weights. Both are valid only while measured is true.
    int edge_count = 0;
    double edge_length_sum = 0;
    bool measured = false;
};

// One closed region: the label of its markers and its records, one per body
// with at least three vertices inside.
struct FACET_SUBDIV_region_group_t {
    // 0 means nothing of this group is on the display, and delete_group_display then returns at
    // once.
    int label = 0;
    // The records hold host blocks that free_group releases, so a group must pass through it, or
    // be moved elsewhere, before it is dropped.
    std::vector<region_sel_info_s> regions;
};

// The state of one dialog run. It lives on the stack of FACET_subdiv_ui_dialog and reaches the
// callbacks as their client pointer, so it must not move while the dialog is open.
struct FACET_SUBDIV_ui_data_t {
    DLG_cb_data_s* dialog = nullptr;
    int undo_mark = 0;
    QJUI_selection_s* selection = nullptr;
    CRAYON__data_s crayon{};
    std::vector<FACET_SUBDIV_body_t> bodies;
    std::vector<FACET_SUBDIV_region_group_t> groups;
    // apply() turns this off so that preview() computes without showing results before it is known
    // whether all of them succeeded; reset_data turns it on again.
    bool show_results = true;
    // While step_changed_cb runs this is still the step being left, which is how it knows what to
    // close or hide.
    int step = BODY_STEP;
    // Overrides the dirty flags: set when a setting that affects every body changes, cleared only
    // by a subdivision run without failures.
    bool recompute_all = true;
    Settings working;  // the settings the next subdivision uses
};

FACET_SUBDIV_ui_data_t* data_of(void* client) { return static_cast<FACET_SUBDIV_ui_data_t*>(client); }
Settings& settings() { return module().settings; }

// Does nothing without a dialog, so the code that changes a value need not check whether
// postconstructor_cb has stored one yet.
void set_real(DLG_cb_data_s* dialog, int item, double value) {
    if (dialog == nullptr) return;
    QJUI_value_cb_s shown{};
    shown.real = value;
    mtSetItemValue(dialog, item, &shown);
}

void set_integer(DLG_cb_data_s* dialog, int item, int value) {
    if (dialog == nullptr) return;
    QJUI_value_cb_s shown{};
    shown.integer = value;
    mtSetItemValue(dialog, item, &shown);
}

// ------------------------------------------------------------ body records

void average_edge_length(FACET_SUBDIV_ui_data_t* d) {
    // The length is only used by this method. method_cb calls again after switching to it, so
    // bodies picked earlier are measured then.
    if (d->working.method != BY_EDGE_LENGTH) return;
    long long count = 0;
    double sum = 0;
    for (FACET_SUBDIV_body_t& b : d->bodies) {
        if (!b.measured) {
            b.edge_count = 0;
            b.edge_length_sum = 0;
            // With no region indices the null pointer and count 0 ask for the whole body, the same
            // convention subdivide() uses in its request.
            FACET_ask_average_edge_length(b.body, static_cast<int>(b.indices.size()), b.indices.empty() ? nullptr : b.indices.data(),
                                          &b.edge_count, &b.edge_length_sum);
            b.measured = true;
        }
        // Weighting is by edge, not by body: 10 edges totalling 10 and 30 edges totalling 90 give
        // 100 / 40 = 2.5, where the mean of the two body averages would be 2.
        count += b.edge_count;
        sum += b.edge_length_sum;
    }
    // With no edges measured, for instance after the last body is released, the previous length
    // stays and the division by zero is avoided.
    if (count == 0) return;
    d->working.edge_length = sum / static_cast<double>(count) * qxsfac.kernel_to_part;
    // The average replaces whatever length was there, including one typed by the user, each time
    // the bodies or regions change under this method.
    settings().edge_length = d->working.edge_length;
    set_real(d->dialog, EDGE_LENGTH, d->working.edge_length);
}

// Copies the tags so the host's block can be freed here. A failed extraction looks the same as an
// empty selection, and synchronise_bodies then drops every record.
std::vector<tag_t> selected_tags(const FACET_SUBDIV_ui_data_t* d) {
    int count = 0;
    tag_t* objects = nullptr;
    if (d->selection == nullptr || SEL_extract_objects(d->selection, &count, &objects) != 0) return {};
    const brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    return std::vector<tag_t>(objects, objects + std::max(count, 0));
}

// The body records follow the selection: a record for every newly selected
// body, none for a body no longer selected (its preview result goes).
void synchronise_bodies(FACET_SUBDIV_ui_data_t* d) {
    const std::vector<tag_t> tags = selected_tags(d);
    const auto selected = [&tags](tag_t t) { return std::find(tags.begin(), tags.end(), t) != tags.end(); };
    bool removed = false;
    for (auto it = d->bodies.begin(); it != d->bodies.end();) {
        if (selected(it->body)) {
            ++it;
            continue;
        }
        // Deletions are only logged inside the loop and carried out together after it.
        if (it->result != NULL_TAG) UPDATE_log_entity_to_delete(it->result);
        it = d->bodies.erase(it);
        removed = true;
    }
    if (removed) UPDATE_do_delete_no_update();
    for (tag_t t : tags) {
        // A body that is already known keeps its record, and with it its region indices, result
        // and measurement; without this test it would be listed twice.
        const bool known = std::any_of(d->bodies.begin(), d->bodies.end(), [t](const FACET_SUBDIV_body_t& b) { return b.body == t; });
        if (known) continue;
        FACET_SUBDIV_body_t record;
        record.body = t;
        d->bodies.push_back(std::move(record));
    }
    // Runs after both loops, so the average leaves out released bodies and takes in new ones.
    // Records already measured are not measured again.
    average_edge_length(d);
}

// The pointer goes into the bodies vector and is good only until synchronise_bodies adds or erases
// records.
FACET_SUBDIV_body_t* record_of(FACET_SUBDIV_ui_data_t* d, tag_t body) {
    for (FACET_SUBDIV_body_t& b : d->bodies)
        if (b.body == body) return &b;
    return nullptr;
}

// ------------------------------------------------------------ region groups

void draw_group(FACET_SUBDIV_region_group_t& group) {
    // The label is stored in the group before anything is drawn, so delete_group_display can find
    // the markers even if drawing stops halfway.
    group.label = DSS_TEMP_new_label();
    const int label = group.label;
    const brevel::ScopeExit end_label([label] { DSS_TEMP_end_label(label); });
    DSS_TEMP_set_protect_status(label, true);
    for (const region_sel_info_s& r : group.regions) FUTIL_display_region_vertices(&r);
}

void delete_group_display(FACET_SUBDIV_region_group_t& group) {
    const int label = group.label;
    // Cleared before the delete call, so a label is not used a second time even when that call
    // throws.
    group.label = 0;
    if (label == 0) return;
    DSS_TEMP_view_spec_s all{};
    DSS_TEMP_get_view_spec_from_opt(-3, &all);
    DSS_TEMP_delete_by_label(all, label, true);
}

void redraw_groups(FACET_SUBDIV_ui_data_t* d) {
    for (FACET_SUBDIV_region_group_t& group : d->groups) {
        delete_group_display(group);
        draw_group(group);
    }
}

void free_group(FACET_SUBDIV_region_group_t& group) {
    for (region_sel_info_s& r : group.regions) FUTIL_delete_region_data(&r);
    group.regions.clear();
}

// Regions of bodies no longer selected go; groups left empty go.
void prune_regions(FACET_SUBDIV_ui_data_t* d) {
    // Relies on synchronise_bodies having run first, because a region stays exactly when its body
    // still has a record. The indices of a released body went with its record, so none have to be
    // given back here.
    for (FACET_SUBDIV_region_group_t& group : d->groups)
        for (auto it = group.regions.begin(); it != group.regions.end();) {
            if (record_of(d, it->body) != nullptr) {
                ++it;
                continue;
            }
            FUTIL_delete_region_data(&*it);
            it = group.regions.erase(it);
        }
    DSS_TEMP_erase_temp_display(0);
    DSS_REFRSH_refresh_display();
    for (FACET_SUBDIV_region_group_t& group : d->groups) group.label = 0;  // erased with the display
    d->groups.erase(std::remove_if(d->groups.begin(), d->groups.end(),
                                   [](const FACET_SUBDIV_region_group_t& g) { return g.regions.empty(); }),
                    d->groups.end());
    redraw_groups(d);
}

void make_default_actions(DLG_cb_data_s* dialog) {
    MT_set_default_action(dialog, MT_CANCEL_RESPONSE, -3);
    MT_set_default_action(dialog, MT_OK_RESPONSE, 1);
}

// The drawn polygon becomes a group of regions, one per body it catches
// at least three vertices of.
void close_region(FACET_SUBDIV_ui_data_t* d) {
    // Without points there is nothing to close, and the button states stay as the caller left
    // them.
    if (d->crayon.n_points <= 0) return;
    CRAYON__close_region(&d->crayon, true);
    region_sel_info_s drawn;
    FUTIL_init_region_data(&drawn);
    {
        const brevel::ScopeExit free_drawn([&drawn] { FUTIL_delete_region_data(&drawn); });
        std::memcpy(drawn.direction, d->crayon.direction, sizeof drawn.direction);
        bool complete = true;
        // Appends the points one by one, stopping at the first failed resize. The copy relies on
        // the resize having raised polygon.count: for the third point the count is 3 and the copy
        // starts at double 6.
        for (int k = 0; k < d->crayon.n_points && complete; ++k) {
            complete = ARRAY_chg_siz_area(-1, &drawn.polygon, drawn.polygon.count + 1, 3 * sizeof(double)) == 0;
            if (complete)
                std::memcpy(static_cast<double*>(drawn.polygon.elements) + 3 * (drawn.polygon.count - 1), d->crayon.points[k],
                            3 * sizeof(double));
        }
        FACET_SUBDIV_region_group_t group;
        // Frees the regions collected so far if anything below throws before the group is handed
        // to d->groups.
        const brevel::ScopeExit free_unkept([&group] { free_group(group); });
        for (FACET_SUBDIV_body_t& b : d->bodies) {
            // An incomplete polygon is tested against no body, so the group stays empty and the
            // user gets the same warning as for a region that catches nothing.
            if (!complete) break;
            region_sel_info_s copy;
            FUTIL_init_region_data(&copy);
            // The copy is the group's once it is in it.
            brevel::ScopeExit free_copy([&copy] { FUTIL_delete_region_data(&copy); });
            // Every body starts from its own copy of the drawn region, since the vertex search
            // fills in ids that belong to that body alone.
            FUTIL_copy_region_data(&drawn, &copy);
            if (FUTIL_get_region_vertices(b.body, &copy) < 3) continue;
            // The order matters: if push_back throws, free_copy still owns the blocks; once it has
            // succeeded the group owns them and the guard must let go, or they would be freed
            // twice.
            group.regions.push_back(copy);
            free_copy.release();
            const int* ids = static_cast<const int*>(copy.vertex_ids.elements);
            // Appended at the end in group order, which delete_last_group depends on. Overlapping
            // regions can put the same vertex in the list more than once; the repeats stay so that
            // each group can take back exactly its own count.
            b.indices.insert(b.indices.end(), ids, ids + copy.vertex_ids.count);
            b.dirty = true;
            b.measured = false;
        }
        if (!group.regions.empty()) {
            d->groups.push_back(std::move(group));
            // Gives free_unkept an empty group to work on, now that the regions belong to the one
            // in d->groups.
            group = FACET_SUBDIV_region_group_t{};
            draw_group(d->groups.back());
            average_edge_length(d);
        } else {
            const char* lines[] = {"Invalid region selected"};
            mtWarningDialog(kTitle, lines, 1, false, nullptr);
        }
    }
    // The drawn points go whether or not the region was accepted, so the next click starts a new
    // polygon.
    CRAYON_clear_data(&d->crayon);
    if (d->dialog == nullptr) return;
    mtChangeItemSensitivity(d->dialog, CLOSE_REGION, false);
    mtChangeItemSensitivity(d->dialog, DELETE_GROUP, !d->groups.empty());
    make_default_actions(d->dialog);
    mtChangeNavButtonSensitivity(d->dialog, 0, true);
}

void close_open_region(FACET_SUBDIV_ui_data_t* d) {
    if (d->dialog != nullptr) {
        // close_region sets this again from the number of groups, but only when there was an open
        // polygon to close; otherwise the button stays off.
        mtChangeItemSensitivity(d->dialog, CLOSE_REGION, false);
        mtChangeItemSensitivity(d->dialog, DELETE_GROUP, false);
    }
    close_region(d);
}

// The last group goes: each body it held indices of gives them back.
void delete_last_group(FACET_SUBDIV_ui_data_t* d) {
    if (!d->groups.empty()) {
        FACET_SUBDIV_region_group_t group = std::move(d->groups.back());
        d->groups.pop_back();
        const brevel::ScopeExit free_regions([&group] { free_group(group); });
        delete_group_display(group);
        for (const region_sel_info_s& r : group.regions) {
            FACET_SUBDIV_body_t* b = record_of(d, r.body);
            if (b == nullptr) continue;
            // Cutting the tail is enough because only the newest group is ever deleted. With 5
            // indices from the first group and 4 from the second, deleting the second leaves 9 - 4
            // = 5, the first group's own. A list cut to nothing means the whole body again.
            const std::size_t n = std::min(b->indices.size(), static_cast<std::size_t>(std::max(r.vertex_ids.count, 0)));
            b->indices.resize(b->indices.size() - n);
            b->dirty = true;
            b->measured = false;
        }
    }
    if (d->groups.empty() && d->dialog != nullptr) mtChangeItemSensitivity(d->dialog, DELETE_GROUP, false);
    average_edge_length(d);
}

// ------------------------------------------------------------ subdivision

void show_bodies(const FACET_SUBDIV_ui_data_t* d, bool results, int show) {
    for (const FACET_SUBDIV_body_t& b : d->bodies) {
        const tag_t t = results ? b.result : b.body;
        if (t != NULL_TAG) FUTIL_display_tags(&t, 1, show);
    }
}

// Subdivides the bodies that need it; the code of the last failure, 0 when
// all succeeded.
int subdivide(FACET_SUBDIV_ui_data_t* d) {
    int last_failure = 0;
    for (FACET_SUBDIV_body_t& b : d->bodies) {
        // A clean record keeps its result from an earlier run, so Apply straight after a
        // successful preview has nothing left to compute.
        if (!d->recompute_all && !b.dirty) continue;
        // The old result is dropped before the new run, so a failure leaves the record with none
        // and not with one made from outdated settings.
        if (b.result != NULL_TAG) UPDATE_log_entity_to_delete(b.result);
        b.result = NULL_TAG;
        FACET_subdiv_data_s request{};
        request.body = b.body;
        request.n_indices = static_cast<std::int32_t>(b.indices.size());
        request.indices = b.indices.empty() ? nullptr : b.indices.data();
        request.method = d->working.method;
        request.interpolation = d->working.interpolation;
        request.angle_threshold = d->working.angle_threshold;
        request.edge_length = d->working.edge_length * qxsfac.part_to_kernel;
        request.optimize_shape = static_cast<std::uint8_t>(d->working.optimize_shape != 0);
        request.edit_copy = static_cast<std::uint8_t>(d->working.edit_copy != 0);
        request.result = 0;
        // Preset to failure, so a host exception caught below is handled like a failing return
        // code and the remaining bodies are still tried.
        int code = FACET_SUBDIV_FAILED;
        try {
            code = FACET_subdiv(&request);
        } catch (Norvik::Error::Exception& error) {
            ERROR_note(kSource, __LINE__, "subdividing facet body %u: error %d", b.body, error.askCode());
        }
        if (code == FACET_SUBDIV_OK) {
            b.result = request.result;
            b.dirty = false;
            continue;
        }
        b.result = NULL_TAG;
        b.dirty = true;
        // A later success does not reset this: codes failure, OK, OK return the failure. With two
        // different failures the later one is returned.
        last_failure = code;
        if (code == FACET_SUBDIV_ABORTED) {
            mtStatusAreaImmediate("Subdivision operation aborted.");
            // Only an abort stops the loop. The bodies not reached keep their old results and
            // flags, and recompute_all, if it was set, stays set and brings them in next time.
            break;
        }
        mtStatusAreaImmediate(code == FACET_SUBDIV_EDGE_TOO_BIG ? "Edge Length is too big." : "Cannot subdivide the facet body.");
    }
    // After any failure the flag stays as it was, so with changed settings the bodies that did
    // succeed are computed again too.
    if (last_failure == 0) d->recompute_all = false;
    if (last_failure == FACET_SUBDIV_ABORTED) {
        const char* lines[] = {"Subdivision operation aborted."};
        mtInformationDialog(kTitle, lines, 1, false, nullptr);
    }
    UPDATE_do_delete_no_update();
    return last_failure;
}

// Hides the old results, brings the records up to date and shows the new results if show_results
// allows it. Returns the code of subdivide(), which apply() needs and the preview callers ignore.
int preview(FACET_SUBDIV_ui_data_t* d) {
    for (const FACET_SUBDIV_body_t& b : d->bodies) {
        // When a copy is edited the original stays visible beside its result; otherwise it is
        // hidden so that the result appears in its place.
        FUTIL_display_tags(&b.body, 1, d->working.edit_copy != 0);
        if (b.result != NULL_TAG) FUTIL_display_tags(&b.result, 1, 0);
    }
    DSS_REFRSH_refresh_display();
    const int code = subdivide(d);
    if (d->show_results) show_bodies(d, true, 1);
    return code;
}

// The results are hidden, not deleted. Their records keep them, so going back to the preview
// without changes shows them again without a new subdivision.
void leave_preview(FACET_SUBDIV_ui_data_t* d) {
    show_bodies(d, true, 0);
    show_bodies(d, false, 1);
    redraw_groups(d);
}

// ------------------------------------------------------------ dialog state

void set_body_filter(FACET_SUBDIV_ui_data_t* d) { futil::configure_body_step(d->selection); }

// Puts the controls and the stored step back to the body step. The run's own step and its lists
// are left alone, so apply() calls reset_data as well.
void reset_dialog(FACET_SUBDIV_ui_data_t* d) {
    DLG_cb_data_s* dialog = d->dialog;
    settings().step = BODY_STEP;
    if (dialog != nullptr) {
        set_integer(dialog, STEPS, BODY_STEP);
        mtPromptArea(kPrompts[BODY_STEP]);
        mtChangeSensWithinItem(dialog, STEPS, REGION_STEP, false);
        mtChangeSensWithinItem(dialog, STEPS, PREVIEW_STEP, false);
        MT_set_default_action(dialog, MT_CANCEL_RESPONSE, -3);
        mtChangeNavButtonSensitivity(dialog, 0, false);
        mtChangeNavButtonSensitivity(dialog, 1, false);
        mtChangeItemSensitivity(dialog, CLOSE_REGION, false);
        mtChangeItemSensitivity(dialog, DELETE_GROUP, false);
    }
    // Comes last so that the working copy also takes the step just stored.
    d->working = settings();
}

// Every list and display of the run goes, whatever a host call answers.
void reset_data(FACET_SUBDIV_ui_data_t* d) {
    brevel::end_all(
        [d] {
            if (d->selection == nullptr) return;
            SEL_list_p list = SEL_ask_list(d->selection);
            const brevel::ScopeExit free_list([list] { SEL_free_list(list); });
            if (list != nullptr) SEL_unhighlight_list(list);
            SEL_clear_list(d->selection);
        },
        [d] { CRAYON__deactivate_crayon(&d->crayon, 0, 1); },
        [] {
            DSS_TEMP_erase_temp_display(0);
            DSS_REFRSH_refresh_display();
        },
        [d] {
            for (FACET_SUBDIV_region_group_t& group : d->groups) free_group(group);
            d->groups.clear();
            // Only the records go here, not the result bodies. A caller that does not want those
            // deletes them first, as cancel_cb does, or leaves them to the undo at the end.
            d->bodies.clear();
            d->show_results = true;
            d->step = BODY_STEP;
            d->recompute_all = true;
        },
        [d] { set_body_filter(d); });
}

void show_method_items(FACET_SUBDIV_ui_data_t* d, int method, int interpolation) {
    DLG_cb_data_s* dialog = d->dialog;
    if (dialog == nullptr) return;
    // By Edge Length runs with cubic interpolation, so the menu is set to Cubic and locked and
    // both copies of the setting follow. Going back to Into 4 unlocks the menu but leaves Cubic
    // chosen, which is why the angle field then stays visible.
    if (method == BY_EDGE_LENGTH) {
        set_integer(dialog, INTERPOLATION, CUBIC);
        d->working.interpolation = settings().interpolation = CUBIC;
        mtChangeItemSensitivity(dialog, INTERPOLATION, false);
        for (int item : {ANGLE, EDGE_LENGTH, OPTIMIZE}) mtChangeItemVisibility(dialog, item, true);
    } else {
        mtChangeItemSensitivity(dialog, INTERPOLATION, true);
        mtChangeItemVisibility(dialog, ANGLE, interpolation == CUBIC);
        mtChangeItemVisibility(dialog, EDGE_LENGTH, false);
        mtChangeItemVisibility(dialog, OPTIMIZE, false);
    }
}

void preview_again(FACET_SUBDIV_ui_data_t* d) {
    if (d->step == PREVIEW_STEP) preview(d);
}

// ------------------------------------------------------------ callbacks

int postconstructor_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    FACET_SUBDIV_ui_data_t* d = data_of(client);
    d->dialog = dialog;
    // Must come before reset_dialog: it may change the stored interpolation, and reset_dialog then
    // copies the stored settings into the working ones.
    show_method_items(d, settings().method, settings().interpolation);
    reset_dialog(d);
    set_body_filter(d);
    return 1;
}

// Picks and releases in the body step.
int selection_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FACET_SUBDIV_ui_data_t* d = data_of(client);
    // Selection changes reported during the region or preview step must not touch the body
    // records.
    if (d->step != BODY_STEP) return 0;
    const bool any = !selected_tags(d).empty();
    mtChangeSensWithinItem(dialog, STEPS, REGION_STEP, any);
    mtChangeSensWithinItem(dialog, STEPS, PREVIEW_STEP, any);
    mtChangeNavButtonSensitivity(dialog, 1, any);
    mtChangeNavButtonSensitivity(dialog, 0, any);
    make_default_actions(dialog);
    // Has to precede prune_regions, which decides by the records what is still selected.
    synchronise_bodies(d);
    if (value->integer == 0) prune_regions(d);  // a release
    return 0;
}

// Clicks in the graphics window draw the region.
int gesture_cb(void* client, QJUI_selection_s* selection) {
    FACET_SUBDIV_ui_data_t* d = data_of(client);
    if (d->step != REGION_STEP) return 0;
    const int gesture = SEL_ask_gesture(selection);
    // Tested before the crayon handles the gesture, so the count is the one from before this
    // click. Once points exist the controls are not switched again.
    if (gesture != 12 && gesture != 29 && d->crayon.n_points == 0 && d->dialog != nullptr) {
        mtChangeItemSensitivity(d->dialog, CLOSE_REGION, true);
        MT_set_default_action(d->dialog, 3, -3);
        mtChangeNavButtonSensitivity(d->dialog, 0, true);
    }
    CRAYON_process_gesture(&d->crayon, selection);
    return 0;
}

int accept_all(tag_t, QJUI_selection_s*, void*) { return 1; }

int step_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    FACET_SUBDIV_ui_data_t* d = data_of(client);
    // The clamp keeps the index inside kPrompts: a value of 5 would be treated as 2, the preview.
    const int step = std::clamp(value->integer, 0, 2), left = d->step;
    mtPromptArea(kPrompts[step]);
    if (step == BODY_STEP) {
        // Closing needs the points the crayon holds, so it comes before the crayon is deactivated.
        if (left == REGION_STEP) close_open_region(d);
        if (left == PREVIEW_STEP) leave_preview(d);
        set_body_filter(d);
        CRAYON__deactivate_crayon(&d->crayon, 0, 1);
    } else if (step == REGION_STEP) {
        if (left == PREVIEW_STEP) leave_preview(d);
        GIT_set_gesture_mask(d->selection, kRegionGestures);
        // With every type disabled, clicks in this step cannot pick bodies and go to the crayon
        // instead; set_body_filter undoes this on return to the body step.
        SEL_disable_all_types(&d->selection->type_filter);
        CRAYON_config_sel_cb(d->selection, &d->crayon);
        CRAYON__activate_crayon(&d->crayon);
        if (d->dialog != nullptr) mtChangeItemSensitivity(d->dialog, DELETE_GROUP, !d->groups.empty());
    } else {
        // Closed before the display is erased and the preview computed, so that the last region
        // counts in the subdivision and its markers vanish with the others.
        if (left == REGION_STEP) close_open_region(d);
        GIT_set_gesture_mask(d->selection, 0);
        SEL_disable_all_types(&d->selection->type_filter);
        DSS_TEMP_erase_temp_display(0);
        DSS_REFRSH_refresh_display();
        for (FACET_SUBDIV_region_group_t& group : d->groups) group.label = 0;  // erased with the display
        CRAYON__deactivate_crayon(&d->crayon, 0, 1);
        // Recorded before preview() runs, so that if a call in it throws, cancel_cb already knows
        // there may be results to remove.
        d->step = step;
        preview(d);
    }
    d->step = settings().step = step;
    return 1;
}

int method_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    FACET_SUBDIV_ui_data_t* d = data_of(client);
    show_method_items(d, value->integer, d->working.interpolation);
    // Choosing the same method again costs no new subdivision. After a real change the average
    // length is refreshed before the preview, which uses it.
    if (value->integer != d->working.method) {
        d->recompute_all = true;
        d->working.method = settings().method = value->integer;
        average_edge_length(d);
        preview_again(d);
    }
    return 1;
}

// Optimize Shape is not brought back for Cubic, because it belongs to By Edge Length, and under
// that method this menu is locked.
int interpolation_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FACET_SUBDIV_ui_data_t* d = data_of(client);
    if (value->integer == LINEAR) {
        mtChangeItemVisibility(dialog, OPTIMIZE, false);
        mtChangeItemVisibility(dialog, ANGLE, false);
    } else {
        mtChangeItemVisibility(dialog, ANGLE, true);
    }
    if (value->integer != d->working.interpolation) {
        d->recompute_all = true;
        d->working.interpolation = settings().interpolation = value->integer;
        preview_again(d);
    }
    return 1;
}

// The real fields report both on activation and when left, so the same value can arrive twice. The
// first call stores it, the second finds a difference of 0, within the tolerance, and does not
// subdivide again.
int real_changed(FACET_SUBDIV_ui_data_t* d, double* working, double* setting, double value) {
    if (std::fabs(value - *working) > EQ_ask_number_tolerance()) {
        d->recompute_all = true;
        *working = *setting = value;
        preview_again(d);
    }
    return 1;
}
int angle_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    FACET_SUBDIV_ui_data_t* d = data_of(client);
    return real_changed(d, &d->working.angle_threshold, &settings().angle_threshold, value->real);
}
int edge_length_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    FACET_SUBDIV_ui_data_t* d = data_of(client);
    return real_changed(d, &d->working.edge_length, &settings().edge_length, value->real);
}

int optimize_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    FACET_SUBDIV_ui_data_t* d = data_of(client);
    d->working.optimize_shape = settings().optimize_shape = value->integer;
    if (d->step == PREVIEW_STEP && d->working.method == BY_EDGE_LENGTH) {
        d->recompute_all = true;
        preview(d);
    }
    return 1;
}

int edit_copy_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    FACET_SUBDIV_ui_data_t* d = data_of(client);
    // recompute_all is left alone: clean results are kept, and preview() only shows or hides the
    // originals according to the new value.
    d->working.edit_copy = settings().edit_copy = value->integer;
    preview_again(d);
    return 1;
}

int close_region_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    close_region(data_of(client));
    return 1;
}

int delete_group_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    delete_last_group(data_of(client));
    return 1;
}

// A rolling mark: the previous one becomes the designer's undo step of what
// was applied, and the new one is what Cancel and the end take back to.
void roll_mark(FACET_SUBDIV_ui_data_t* d) {
    if (const int code = undo_step::roll(&d->undo_mark, kTitle); code != 0) CMERR_print_error(code);
}

// Shared by OK and Apply. It is all or nothing: the results are kept when every body succeeded,
// and otherwise the originals are shown again and the mark is not rolled.
int apply(FACET_SUBDIV_ui_data_t* d) {
    // A polygon still being drawn is closed as if the user had pressed the button, so it takes
    // part in this subdivision.
    if (d->step == REGION_STEP) close_open_region(d);
    DSS_TEMP_erase_temp_display(0);
    DSS_REFRSH_refresh_display();
    d->show_results = false;
    const int code = preview(d);
    if (code == 0) {
        if (d->working.edit_copy == 0) {
            for (FACET_SUBDIV_body_t& b : d->bodies) {
                if (b.result == NULL_TAG) continue;
                // The new facets move into the original body, which therefore keeps its tag. The
                // temporary body is left with the old facets and is deleted, so the swap has to
                // come first.
                FACET_swap_standalone_topology_data(b.result, b.body);
                UPDATE_log_entity_to_delete(b.result);
                b.result = NULL_TAG;
            }
            UPDATE_do_delete_no_update();
            // preview() had hidden the originals because no copy was being edited; they now carry
            // the new facets and have to be shown.
            show_bodies(d, false, 1);
        } else {
            show_bodies(d, true, 1);
        }
        UPDATE_do_update_no_message();
        // Rolled after the update, so the whole applied change lies before the new mark and the
        // undo at the end of the dialog does not reach it.
        roll_mark(d);
    } else {
        // The mark stays where it was, so results of the bodies that did succeed are taken back by
        // the undo when the dialog ends.
        show_bodies(d, false, 1);
    }
    reset_dialog(d);
    reset_data(d);
    return code;
}

int apply_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    apply(data_of(client));
    return 1;
}

int ok_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    apply(data_of(client));
    return 1;
}

int cancel_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    FACET_SUBDIV_ui_data_t* d = data_of(client);
    // Only in this step are results on display in place of the originals. Those of a preview
    // already left are hidden, and the undo at the end of the dialog removes them.
    if (d->step == PREVIEW_STEP) {
        show_bodies(d, false, 1);
        for (FACET_SUBDIV_body_t& b : d->bodies)
            if (b.result != NULL_TAG) UPDATE_log_entity_to_delete(b.result);
        UPDATE_do_delete_no_update();
    }
    reset_data(d);
    return 1;
}

const char* const kStepLabels[] = {"Select Facet Bodies", "Define Regions", "Preview"};
const char* const kStepBitmaps[] = {"facet_subdiv_ui_steps.zbm", "facet_subdiv_ui_steps.zbm", "facet_subdiv_ui_steps.zbm"};
const char* const kMethods[] = {"Into 4", "By Edge Length"};
const char* const kInterpolations[] = {"Linear", "Cubic"};

// The items are bound straight to the fields of the stored settings, which works because those
// outlive the dialog. The working copy is brought along by the callbacks.
int run_dialog(FACET_SUBDIV_ui_data_t* d) {
    Settings& s = settings();
    MT_item_s items[ITEM_COUNT];
    mtVaAddItems(MT_SELECTION_ITEM, &items[SELECTION], d->selection, "",
                 MT_BITMAP_CHOICE_ITEM, &items[STEPS], &s.step, "Selection Steps", 3, kStepLabels, kStepBitmaps,
                 MT_CONTAINER_BEGIN_ITEM, &items[REGION_GROUP], "Region",
                 MT_BUTTON_ITEM, &items[CLOSE_REGION], "", "close_region_lc.bmp",
                 MT_BUTTON_ITEM, &items[DELETE_GROUP], "", "delete.bmp",
                 MT_CONTAINER_END_ITEM, &items[REGION_END],
                 MT_CONTAINER_BEGIN_ITEM, &items[METHODS_GROUP], "Methods",
                 MT_OPTION_MENU_ITEM, &items[METHOD], &s.method, "Subdivision", 2, kMethods,
                 MT_OPTION_MENU_ITEM, &items[INTERPOLATION], &s.interpolation, "Interpolation", 2, kInterpolations,
                 MT_REAL_ITEM, &items[ANGLE], &s.angle_threshold, "Angle Threshold",
                 MT_REAL_ITEM, &items[EDGE_LENGTH], &s.edge_length, "Edge Length",
                 MT_TOGGLE_ITEM, &items[OPTIMIZE], &s.optimize_shape, "Optimize Shape",
                 MT_CONTAINER_END_ITEM, &items[METHODS_END],
                 MT_TOGGLE_ITEM, &items[EDIT_COPY], &s.edit_copy, "Edit a Copy",
                 MT_OPEN_CB_ITEM, &items[POSTCONSTRUCTOR], postconstructor_cb, d,
                 MT_OK_CB_ITEM, &items[OK_CB], ok_cb, d,
                 MT_APPLY_CB_ITEM, &items[APPLY_CB], apply_cb, d, 0);
    MT_add_cancel_proc(&items[CANCEL_CB], cancel_cb, d);
    mtVaAddExtendedAttributes(-2,
        1, &items[SELECTION], 5, MT_REASON_SELECTION_CHANGED, selection_cb, d, 0, 0,
        1, &items[STEPS], 5, MT_REASON_VALUE_CHANGED, step_changed_cb, d, 0, 0,
        1, &items[CLOSE_REGION], 5, MT_REASON_ACTIVATE, close_region_cb, d, 0, 0,
        1, &items[DELETE_GROUP], 5, MT_REASON_ACTIVATE, delete_group_cb, d, 0, 0,
        1, &items[METHOD], 5, MT_REASON_VALUE_CHANGED, method_cb, d, 0, 0,
        1, &items[INTERPOLATION], 5, MT_REASON_VALUE_CHANGED, interpolation_cb, d, 0, 0,
        1, &items[ANGLE], 5, MT_REASON_ACTIVATE, angle_cb, d, MT_REASON_FIELD_LEFT, angle_cb, d, 0, 0,
        1, &items[EDGE_LENGTH], 5, MT_REASON_ACTIVATE, edge_length_cb, d, MT_REASON_FIELD_LEFT, edge_length_cb, d, 0, 0,
        1, &items[OPTIMIZE], 5, MT_REASON_VALUE_CHANGED, optimize_cb, d, 0, 0,
        1, &items[EDIT_COPY], 5, MT_REASON_VALUE_CHANGED, edit_copy_cb, d, 0, 0,
        0);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    brevel::SelectionScope scope(1);
    const int response = mtDialogExtended(kPrompts[BODY_STEP], kTitle, ITEM_COUNT, items, &attributes);
    scope.end();
    if ((response < MT_BACK_RESPONSE || response > MT_OK_RESPONSE) && MACH__checking_level > 0)
        ERROR_assertion_failed(kSource, __LINE__, "FALSE");
    return response;
}

}  // namespace

void FACET_subdiv_ui_dialog() {
    Module& m = module();
    if (m.first_use) {
        // The default of 1.0 is in part units, so it is replaced here when the work part reports
        // unit code 1. This happens once per process; later runs keep the last length used,
        // whatever part is open.
        if (PART_ask_units(CONTEXT_ask_work_part()) == 1) m.settings.edge_length = 0.04;
        m.first_use = false;
    }
    FACET_SUBDIV_ui_data_t d;
    d.working = m.settings;
    d.selection = static_cast<QJUI_selection_s*>(SM_calloc(1, sizeof(QJUI_selection_s)));
    // The selection block and the crayon's points go on every way out.
    const brevel::ScopeExit free_selection([&d] {
        brevel::end_all([&d] { CRAYON_clear_data(&d.crayon); },
                        [&d] {
                            for (FACET_SUBDIV_region_group_t& group : d.groups) free_group(group);
                            SM_free(d.selection);
                            d.selection = nullptr;
                        });
    });
    if (d.selection == nullptr) return;
    // The second argument is what gesture_cb later receives as its client.
    GIT_init_context(d.selection, &d);
    GIT_register_gesture_cb(d.selection, gesture_cb);
    SEL_set_filter_proc(d.selection, accept_all, &d);
    CRAYON_init_data(&d.crayon, d.selection);

    int code = 0;
    d.undo_mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, kTitle, &code);
    if (code != 0 || d.undo_mark == 0) {
        CMERR_print_error(code != 0 ? code : ERROR_INTERNAL_CODE);
        // The dialog still opens without a mark. The 0 tells the guard below that there is nothing
        // to undo.
        d.undo_mark = 0;
    }
    // What the last Apply left behind is taken back at the end, whatever ends the dialog.
    const brevel::ScopeExit undo_leftovers([&d] {
        // Taken out of the record first, so the mark is used once. Work from successful Applies
        // lies before it, because roll_mark has moved it on, and survives the undo.
        const int mark = d.undo_mark;
        d.undo_mark = 0;
        if (mark == 0) return;
        brevel::end_all([mark] { UNDO_QJ_undo_to_mark(mark, kTitle); }, [mark] { UNDO_QJ_delete_to_mark(mark, kTitle); });
    });
    try {
        brevel::HelpContext help("DSN_subdivide_facet_body");
        run_dialog(&d);
    } catch (Norvik::Error::Exception& error) {
        error.addLocation(kSource, __LINE__);
        ERROR_note(kSource, __LINE__, "Subdivide Facet Body: error %d", error.askCode());
        // Reporting and resetting call the host again and may throw themselves. Such a second
        // error is logged and goes no further, so it cannot leave through the C entry point.
        try {
            CMERR_print_error(error.askCode());
            reset_data(&d);
        } catch (...) {
            brevel::log_dropped_host_error();
        }
    }
}
