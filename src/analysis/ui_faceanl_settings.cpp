// Face Analysis settings: the settings record's per-kind fields, how a run
// prepares the record for its analysis type and arms the face selection,
// the list of faces that show the analysis, Apply, Cancel and the end of a
// run, and the display update that compares the settings with the snapshot
// of the last Apply and tells the host's surface display what to redraw.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "analysis/ui_faceanl.h"
#include "analysis/ui_faceanl_guards.h"
#include "analysis/ui_faceanl_refl.h"
#include "frame/scope_guards.h"
#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxcore/object_class.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/mb.h"
#include "hxdialog/sel_class.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_update.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxentity/entity_cycle.h"
#include "hxentity/entity_display.h"
#include "hxentity/rm_state.h"
#include "hxfeature/fmi.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/messages.h"
#include "hxmodel/anim_obj.h"
#include "hxpartdoc/part.h"
#include "hxsteps/edited_list.h"

using brevel::faceanl::DisplayList;
using brevel::faceanl::kFaceSubtype;
using brevel::faceanl::kFaceType;
using brevel::faceanl::SelectionCopy;
using brevel::faceanl::unhighlight_selection;

namespace {

constexpr int kFacetBodyType = 139;
constexpr int kHiddenLayer = 257;
// Counted in tags, not bytes: the collected list starts with room for 10000 tags and gains another
// 10000 each time it fills up.
constexpr int kListGrowth = 10000;
constexpr int kPreviewAnimKind = 2;
constexpr int kFacetEdgesAttribute = 4096;
constexpr int kFacetEdgesToggle = 6197;
constexpr int kAnalysisDisplayMode = 3;
constexpr double kSpikeMinimum = 0.0001;

// The fields of one analysis kind in the record; null where the kind keeps none.
struct KindFields {
    // Each branch of kind_fields sets this pointer, so UI_FACEANL__kind_display_type reads through
    // it without a test. The pointers below can be null and need one.
    std::int32_t* display = nullptr;
    double* low = nullptr;
    double* high = nullptr;
    double* middle = nullptr;
    double* scale = nullptr;
    std::int32_t* legend = nullptr;
    std::int32_t* colours = nullptr;
};

// A template because the slope, distance and per-kind blocks need only share member names, not a
// type. The initialisers are positional and must keep the order of KindFields.
template <typename Block>
KindFields block_fields(Block& b) {
    return {&b.display_type, &b.range_low, &b.range_high, &b.middle, &b.scale, &b.legend_mode, &b.colour_count};
}

// Kind -> position of its block among Mean, Minimum, Maximum, Normal,
// Sectional, U, V; -1 for kinds with fields of their own.
constexpr int kind_block[11] = {-1, 0, 2, 1, 3, 4, -1, -1, 5, 6, -1};

// The fields a setter writes: a kind outside the list writes the Gaussian
// ones, Reflection keeps only its display type.
KindFields kind_fields(SRFANL_data_s& r, int kind) {
    if (kind == FA_KIND_SLOPE) return block_fields(r.slope);
    if (kind == FA_KIND_DISTANCE) return block_fields(r.distance);
    // Only the first pointer is given; the others keep their null defaults, which is how setters
    // and readers learn that Reflection has no range, scale, legend mode or colour count.
    if (kind == FA_KIND_REFLECTION) return {&r.reflection_display_type};
    // The table turns the kind into a block position: kind 3 gives block 1, kind 8 gives block 5.
    // Its entries for 6 and 7 are -1 and must not reach this index, so the kinds with blocks of
    // their own are answered first.
    if (kind >= 1 && kind <= 9) return block_fields(r.kinds[kind_block[kind]]);
    // Kind 0 ends up here, and so does a negative kind or one above the list, so a caller gets
    // usable pointers whatever the record holds.
    return {&r.gaussian_display_type, &r.gaussian_range[0], &r.gaussian_range[1], &r.gaussian_middle,
            &r.gaussian_scale,        &r.gaussian_legend_mode, &r.gaussian_colour_count};
}

template <typename Member, typename Value>
int set_kind_field(Member member, Value value) {
    // The kind is read inside the callback, from the state being changed, so the field written
    // belongs to the kind current at that moment. A null field is skipped: setting the scale under
    // Reflection alters nothing.
    return UI_FACEANL__change_record([&](UI_FA__state_t& state) {
        KindFields fields = kind_fields(state.host, state.host.kind);
        if (auto* field = fields.*member; field != nullptr) *field = value;
    });
}

// A negative subtype matches any subtype. An entity whose type cannot be asked counts as no match,
// so callers pass over it.
bool is_of(tag_t entity, int type, int subtype) {
    int t = 0, s = 0;
    if (RM_ask_entity_type_and_subtype(entity, &t, &s) != 0) return false;
    return t == type && (subtype < 0 || s == subtype);
}

// Gives preview faces the analysis flag: the faces the free-form editor
// is previewing (the host's edited-objects list), of subtype 2 or 0.
void mark_preview_faces() {
    int count = 0;
    tag_t* objects = nullptr;
    brevel::ScopeExit free_objects([&objects] {
        if (objects != nullptr) SM_free(objects);
    });
    // On an error the function leaves with no face marked, and the guard above still frees
    // whatever array was handed out.
    if (EDITED_LIST_ask_objs(0, &count, &objects) != 0) return;
    for (int i = 0; i < count; ++i) {
        int type = 0, subtype = -1;
        if (RM_ask_entity_type_and_subtype(objects[i], &type, &subtype) != 0) continue;
        if (type != kFaceType || (subtype != kFaceSubtype && subtype != 0)) continue;
        // The flag is written before the regeneration, so the redraw already finds the face marked
        // as showing the analysis.
        ES_write_srfanl(objects[i], true);
        DSS_REGEN_regen_object(objects[i]);
    }
    free_objects.end();
}

// Puts `count` tags into `list` as its new persistent array (the old one freed).
void replace_list(UI_FA__object_list_t* list, const SelectionCopy& selected) {
    // The old array goes first, so an empty selection or a failed allocation leaves an empty list
    // with a null pointer, not stale tags.
    UI_FACEANL__free_object_list(list);
    if (selected.count() == 0) return;
    // The array outlives this call inside the module's list and is later released with SM_free, so
    // it has to come from the SM allocator.
    auto* tags = static_cast<tag_t*>(SM_alloc_persistent(sizeof(tag_t) * std::size_t(selected.count())));
    if (tags == nullptr) return;
    for (int i = 0; i < selected.count(); ++i) tags[i] = selected.at(i);
    list->tags = tags;
    list->count = selected.count();
}

// The fixed data range starts off only when the variable is exactly "0".
bool fixed_range_default() {
    const char* value = ENV_translate_variable("QJOV_FIXED_SCALAR_DATA_RANGE");
    // An unset variable leaves the fixed range on, and the null test must come first because
    // strcmp cannot take a null pointer. Any other text, "00" for instance, also leaves it on.
    return value == nullptr || std::strcmp(value, "0") != 0;
}

// The comparison is strict, so two values exactly `by` apart still count as equal.
bool differs(double a, double b, double by) { return std::fabs(a - b) > by; }

// The display update with the selection's objects at hand (defined below).
void redisplay_faces(UI_FA__object_list_t* analysed, const SelectionCopy& selected);

// The faces that show the analysis both before and after an update.
struct FaceChange {
    // Set when both lists are identical, which spares building the set. A default FaceChange has
    // this false and the set empty, so no face stays.
    bool all_stay = false;
    std::unordered_set<tag_t> staying;
    bool stays(tag_t face) const { return all_stay || staying.count(face) != 0; }
};

// Identical lists in the same order take the short way; otherwise the result is the intersection.
// With A, B, C shown and B, C, D selected, B and C stay, A leaves and D joins. The same faces in
// another order still all stay, only by way of the sets.
FaceChange face_change(const UI_FA__object_list_t& analysed, const SelectionCopy& selected) {
    FaceChange change;
    const bool same_order = analysed.count == selected.count() && [&] {
        for (int i = 0; i < selected.count(); ++i)
            if (analysed.tags[i] != selected.at(i)) return false;
        return true;
    }();
    if (same_order) {
        change.all_stay = true;
        return change;
    }
    // A hash set keeps the comparison roughly linear in the two list lengths, where a nested
    // search would multiply them.
    const std::unordered_set<tag_t> before(analysed.tags, analysed.tags + analysed.count);
    for (int i = 0; i < selected.count(); ++i)
        if (before.count(selected.at(i)) != 0) change.staying.insert(selected.at(i));
    return change;
}

}  // namespace

// ---- The record's per-kind fields -------------------------------------------

UI_FA__module_t& UI_FACEANL__module() {
    // One instance serves the whole library and is built on the first call, so what it holds, such
    // as the snapshot and the analysed list, carries over from one run to the next.
    static UI_FA__module_t module;
    return module;
}

// These are the kinds that an Apply remembers in last_radius_kind and that a Radius run returns
// to.
bool UI_FACEANL__is_radius_kind(int kind) { return (kind >= 0 && kind <= 5) || kind == 8 || kind == 9; }

UI_FA__legend_t UI_FACEANL__kind_legend(const UI_FA__state_t& state) {
    const int kind = state.host.kind;
    // Reflection must be answered before the pointers are followed below, because its scale,
    // range, middle and colour pointers are null.
    if (kind == FA_KIND_REFLECTION) return {kind, 0.0, {0.0, 0.0}, 0.0, 0};
    if (kind < 0 || kind > 10) return {kind, 1.0, {2.0, 2.0}, 1.0, 0};
    // kind_fields hands out writable pointers and so needs a non-const record. The cast is
    // acceptable only because this function reads through them and never writes.
    KindFields f = kind_fields(const_cast<SRFANL_data_s&>(state.host), kind);
    return {kind, *f.scale, {*f.low, *f.high}, *f.middle, *f.colours};
}

void UI_FACEANL__ask_kind_legend_data(int* kind, double* scale, double range[2], double* middle, int* colour_count) {
    const UI_FA__legend_t legend = UI_FACEANL__kind_legend(*UI_FACEANL__ask_faces_data());
    *kind = legend.kind, *scale = legend.scale, *middle = legend.middle, *colour_count = legend.colour_count;
    range[0] = legend.range[0], range[1] = legend.range[1];
}

int UI_FACEANL__kind_legend_mode(const UI_FA__state_t& state) {
    KindFields f = kind_fields(const_cast<SRFANL_data_s&>(state.host), state.host.kind);
    // A kind without a legend field, which is Reflection, answers mode 0.
    return f.legend != nullptr ? *f.legend : 0;
}

int UI_FACEANL__kind_display_type(const UI_FA__state_t& state) {
    return *kind_fields(const_cast<SRFANL_data_s&>(state.host), state.host.kind).display;
}

int UI_FACEANL__set_kind_display_type(int display_type) { return set_kind_field(&KindFields::display, display_type); }
int UI_FACEANL__set_kind_middle(double middle) { return set_kind_field(&KindFields::middle, middle); }
int UI_FACEANL__set_kind_scale(double scale) { return set_kind_field(&KindFields::scale, scale); }
int UI_FACEANL__set_kind_legend_mode(int mode) { return set_kind_field(&KindFields::legend, mode); }
int UI_FACEANL__set_kind_colour_count(int option) { return set_kind_field(&KindFields::colours, option); }

int UI_FACEANL__set_kind_range(double low, double high) {
    return UI_FACEANL__change_record([&](UI_FA__state_t& state) {
        KindFields f = kind_fields(state.host, state.host.kind);
        // The two ends are null together or set together, so testing the low one is enough.
        // Writing both in a single record change keeps the pair matched.
        if (f.low != nullptr) *f.low = low, *f.high = high;
    });
}

// Copies the whole state, not just the host's record. The display update measures changes against
// this copy and Cancel restores it, so taking it before an update would hide the very changes that
// update should draw.
void UI_FACEANL__take_snapshot() {
    UI_FA__module_t& m = UI_FACEANL__module();
    m.snapshot = *UI_FACEANL__ask_faces_data();
    m.snapshot_taken = true;
}

// The list is emptied before the memory is released, so it never points at freed tags. The list
// structure itself stays with the caller, and a second call finds a null pointer and frees
// nothing.
void UI_FACEANL__free_object_list(UI_FA__object_list_t* list) {
    tag_t* tags = list->tags;
    list->tags = nullptr;
    list->count = 0;
    if (tags != nullptr) SM_free(tags);
}

// ---- Preparing a run ---------------------------------------------------------

void UI_FACEANL__init_face_data(UI_FA__data_ui_t* record) {
    UI_FA__module_t& m = UI_FACEANL__module();
    UI_FA__state_t& state = *UI_FACEANL__ask_faces_data();
    SRFANL_read_rec(&state.host);
    // Kind and display type are noted before the switch below changes the record.
    // UI_FACEANL__update_face_display later compares against them to see whether opening this run
    // changed the analysis.
    m.kind_at_entry = state.host.kind;
    m.display_at_entry = DSS_SRF_get_display_by_type();

    switch (record->type) {
    // A Radius run resumes the radius kind last applied, which may differ from the kind the record
    // holds now if another analysis ran in between.
    case UI_FA_RADIUS: UI_FACEANL__change_record([](UI_FA__state_t& s) { s.host.kind = s.last_radius_kind; }); break;
    case UI_FA_REFLECTION:
        // A record already set to Reflection is left alone and keeps its display type; only a
        // switch from another kind sets the reflection display.
        if (state.host.kind != FA_KIND_REFLECTION)
            UI_FACEANL__change_record([](UI_FA__state_t& s) {
                s.host.kind = FA_KIND_REFLECTION;
                s.host.reflection_display_type = FA_DISPLAY_REFLECTION;
            });
        break;
    case UI_FA_SLOPE: UI_FACEANL__change_record([](UI_FA__state_t& s) { s.host.kind = FA_KIND_SLOPE; }); break;
    case UI_FA_DISTANCE: UI_FACEANL__change_record([](UI_FA__state_t& s) { s.host.kind = FA_KIND_DISTANCE; }); break;
    }

    const double* t = state.host.analysis_tolerances;
    DSS_REND_set_analysis_tol(state.host.tolerance_setting, t[0], t[1], t[2], t[3]);
    double* values = state.tolerance_values;
    // With setting 5 the dialog's four values are the record's own tolerances; with any other
    // setting they are the four that the display reports. The copy is sized by the destination.
    if (state.host.tolerance_setting == 5)
        std::memcpy(values, t, sizeof state.tolerance_values);
    else
        DISPLAY_ask_anal_cust_tol(&values[0], &values[1], &values[2], &values[3]);

    SRFANL_read_rec(&state.host);
    if (state.host.kind == FA_KIND_REFLECTION) {
        brevel::faceanl::load_refl_cache(state);
        // Cancel returns to the last Apply; before any Apply of the
        // library's lifetime that is the record as the run found it, not an
        // empty one.
        if (!m.snapshot_taken) UI_FACEANL__take_snapshot();
        // A Reflection run stops here: the analysed list, the first-use defaults and the
        // reciprocal range fields below are left as they were.
        return;
    }
    DSS_REND_reset_analysis_scale();
    UI_FACEANL__free_object_list(&m.analysed);
    UI_FACEANL__take_snapshot();
    m.vector_newly_chosen = m.plane_newly_chosen = false;

    // Done once in the library's lifetime, so later runs keep the fixed-range choice and do not
    // read the environment variable again.
    if (m.first_use) {
        state.fixed_data_range = fixed_range_default() ? 1 : 0;
        state.current_range[0] = state.current_range[1] = 0.0;
        m.first_use = false;
    }

    state.minimum_field = 0.0;
    state.maximum_field = 0.0;
    state.middle_field = 100000.0;
    const UI_FA__legend_t legend = UI_FACEANL__kind_legend(state);
    const double tolerance = EQ_ask_number_tolerance();
    // The fields hold reciprocals of the range limits: a limit of 0.05 shows as 20. A limit within
    // the number tolerance of zero has no usable reciprocal, so its field keeps the 0 set above.
    if (std::fabs(legend.range[0]) > tolerance) state.minimum_field = 1.0 / legend.range[0];
    if (std::fabs(legend.range[1]) > tolerance) state.maximum_field = 1.0 / legend.range[1];
}

// Accepts any object the selection does not hold yet. (The host's selection
// gives no action code to let held objects pass while it removes them.)
static int face_filter(tag_t object, QJUI_selection_s* selection, void*) {
    SelectionCopy held(selection);
    // Answers 0 for an object already held and 1 for a new one. The search is linear over a fresh
    // copy of the selection, so each call costs more as the selection grows.
    bool found = false;
    for (int i = 0; i < held.count() && !found; ++i) found = held.at(i) == object;
    held.end();
    return found ? 0 : 1;
}

void UI_FACEANL__init_selection(UI_FA__data_ui_t* record) {
    UI_FA__module_t& m = UI_FACEANL__module();
    QJUI_selection_s* selection = &record->selection;
    SEL_set_defaults(selection, 32, 256, face_filter, nullptr, nullptr);

    const bool reflection = record->type == UI_FA_REFLECTION;
    // Faces that already carry the analysis flag become the analysed list and, further down, part
    // of the selection. The run therefore opens with them chosen, and the next update can tell
    // which of them were deselected.
    UI_FACEANL__collect_analysed_objects(&m.analysed, kFaceType, kFaceSubtype);
    UI_FA__object_list_t facets;
    // The facet bodies are needed only long enough to put their tags into the selection, so this
    // list is freed when the function ends, unlike m.analysed.
    brevel::ScopeExit free_facets([&facets] { UI_FACEANL__free_object_list(&facets); });
    if (reflection) UI_FACEANL__collect_analysed_objects(&facets, kFacetBodyType, -1);

    // The second filter triple admits facet bodies in a Reflection run; in other runs it is all
    // zeros while the count passed stays 2.
    const int triples[2][3] = {{kFaceType, kFaceSubtype, 20}, {reflection ? kFacetBodyType : 0, 0, 0}};
    SEL_enable_filter_triples(selection, 2, triples);
    SEL_set_default_shadow_scope(2);
    SEL_inherit_persistent_list(0, 0, selection);

    for (int i = 0; i < m.analysed.count; ++i) SEL_add_to_list(selection, m.analysed.tags[i]);
    for (int i = 0; i < facets.count; ++i) SEL_add_to_list(selection, facets.tags[i]);
    free_facets.end();
}

void UI_FACEANL__collect_analysed_objects(UI_FA__object_list_t* list, int entity_type, int subtype) {
    // The list's previous array is freed first, so the caller must pass an initialised list, empty
    // or filled.
    UI_FACEANL__free_object_list(list);
    int capacity = kListGrowth;
    list->tags = static_cast<tag_t*>(SM_alloc_persistent(sizeof(tag_t) * capacity));
    if (list->tags == nullptr) return;
    // Must precede the scan: the scan keeps only entities whose flag reads back as set, so a
    // preview face marked afterwards would be missed.
    if (entity_type == kFaceType) mark_preview_faces();

    const tag_t root = CONTEXT_ask_root_part();
    tag_t entity = NULL_TAG;
    while (ES_cycle_entities_by_type(root, entity_type, &entity) == 0 && entity != NULL_TAG) {
        if (MACH__checking_level > 0) OM_check_tag_class(entity, Norvik::OM::ObjectClassId);
        if (!is_of(entity, entity_type, subtype)) continue;
        if (ES_ask_entity_layer(entity) == kHiddenLayer || !ES_read_srfanl(entity)) continue;
        // Grows just before the write that would overrun: the 10001st tag finds count equal to
        // capacity and the array goes to 20000. If that fails, the old array is still valid and
        // the scan ends with what it has gathered.
        if (list->count == capacity) {
            void* grown = SM_realloc_persistent(list->tags, sizeof(tag_t) * std::size_t(capacity + kListGrowth));
            if (grown == nullptr) break;
            list->tags = static_cast<tag_t*>(grown);
            capacity += kListGrowth;
        }
        list->tags[list->count++] = entity;
    }
    // Nothing found: the array is released here, so the shrink below never asks for zero bytes and
    // an empty list has a null pointer.
    if (list->count == 0) {
        UI_FACEANL__free_object_list(list);
        return;
    }
    // Trims the unused tail. When this returns null the larger array is still valid and stays in
    // the list.
    if (void* shrunk = SM_realloc_persistent(list->tags, sizeof(tag_t) * std::size_t(list->count)))
        list->tags = static_cast<tag_t*>(shrunk);
}

// ---- Apply, first display, Cancel, end of a run ---------------------------------

void UI_FACEANL__apply_edits(DLG_cb_data_s* dialog, UI_FA__data_ui_t* record, bool quiet) {
    // An Apply runs in a fixed order: check the input, bring the settings into range, update the
    // display against the old snapshot, refresh the dialog items, then take the new snapshot. The
    // returns before the display update leave shown faces and snapshot as they were.
    UI_FA__module_t& m = UI_FACEANL__module();
    UI_FA__state_t& state = *UI_FACEANL__ask_faces_data();

    if (record->type == UI_FA_REFLECTION && brevel::faceanl::user_image_chosen() &&
        !brevel::faceanl::user_image_passes(dialog, quiet))
        return;

    // The branch follows the display type in force, not the run's type. A host error while storing
    // the reflection settings abandons the Apply.
    if (DSS_SRF_get_display_by_type() == FA_DISPLAY_REFLECTION) {
        if (brevel::faceanl::store_refl_cache(state) != 0) return;
    } else {
        // A missing reference plane or vector ends the Apply before anything is drawn, with the
        // range items disabled.
        if (!UI_FACEANL__plane_present(true) || !UI_FACEANL__vector_present(true)) {
            UI_FACEANL__disable_range_items(dialog);
            return;
        }
        UI_FACEANL__apply_range_edits(dialog);
        UI_FACEANL__change_record([](UI_FA__state_t& s) {
            // Keeps the count between 1 and 32: 0 becomes 1 and 40 becomes 32. The item is set
            // from the record afterwards, so the dialog shows the number really used.
            if (s.host.contour_lines < 1) s.host.contour_lines = 1;
            if (s.host.contour_lines > 32) s.host.contour_lines = 32;
        });
        QJUI_value_cb_s contours{};
        contours.integer = state.host.contour_lines;
        mtSetItemValue(dialog, FA_ITEM_CONTOURS, &contours);
        UI_FACEANL__change_record([](UI_FA__state_t& s) {
            if (s.host.spike_length < kSpikeMinimum) s.host.spike_length = kSpikeMinimum;
        });
        QJUI_value_cb_s spike{};
        spike.real = state.host.spike_length;
        mtSetItemValue(dialog, FA_ITEM_SPIKE_LENGTH, &spike);
    }

    // One copy of the selection serves the highlight and the display update:
    // nothing between them changes what the selection holds.
    SelectionCopy selected(&record->selection);
    unhighlight_selection(selected);
    // While this is set, redisplay_faces does not treat reflectivity or movement edits as
    // attribute changes. The guard resets it on every way out, so a later Cancel is not taken for
    // an Apply.
    m.applying = true;
    brevel::ScopeExit applied([&m] { m.applying = false; });
    redisplay_faces(&m.analysed, selected);
    applied.end();
    selected.end();

    const int display = DSS_SRF_get_display_by_type();
    if (display != FA_DISPLAY_REFLECTION) UI_FACEANL__refresh_range_items(dialog);
    mtChangeItemSensitivity(dialog, FA_ITEM_DISPLAY_TYPE, true);
    QJUI_value_cb_s option{};
    option.integer = UI_FACEANL__display_option_of_code(display);
    mtSetItemValue(dialog, FA_ITEM_DISPLAY_TYPE, &option);

    m.kind_at_last_apply = state.host.kind;
    // Comes after the display update, which needed the previous snapshot to find what had changed.
    // From here on Cancel returns to the settings just applied.
    UI_FACEANL__take_snapshot();

    if (display == FA_DISPLAY_REFLECTION) {
        // The edits now belong to the applied state, so a Cancel that follows directly has no
        // reflection edits to undo and skips its redisplay.
        m.reflectivity_edited = m.movement_edited = m.legend_edited = false;
        brevel::faceanl::apply_refl_limits(dialog);
    }
    // The display update has already replaced m.analysed with the selection, so the count tested
    // here is that of the faces now shown.
    mtChangeItemSensitivity(dialog, FA_ITEM_REVERSE_NORMALS, m.analysed.count > 0);
    mtChangeItemSensitivity(dialog, FA_ITEM_INTERIOR_POSITION, m.analysed.count > 0);

    // The part attribute, the preference and the menu toggle are touched only when the setting
    // changed. The remembered value is also what Cancel puts back.
    if (m.show_facet_edges != m.last_show_facet_edges) {
        m.last_show_facet_edges = m.show_facet_edges;
        DSS_PART_change_part_attr(CONTEXT_ask_root_part(), kFacetEdgesAttribute, m.show_facet_edges == 1);
        DSS_update_ws_immediate();
        VISPREF_set_show_facet_edges_setting(m.show_facet_edges);
        MB_main_set_toggle_state(kFacetEdgesToggle, m.show_facet_edges == 1);
    }

    mtChangeItemSensitivity(dialog, FA_ITEM_COLOUR_COUNT, true);
    QJUI_value_cb_s colours{};
    colours.integer = UI_FACEANL__kind_legend(state).colour_count;
    mtSetItemValue(dialog, FA_ITEM_COLOUR_COUNT, &colours);
    int legend_mode = 0;
    // With a picked reference the legend is not applied and the item shows mode 0, whatever mode
    // the record holds.
    if (!m.picked_reference) {
        legend_mode = UI_FACEANL__kind_legend_mode(state);
        UI_FACEANL__apply_color_legend();
    }
    mtChangeItemSensitivity(dialog, FA_ITEM_LEGEND_LABEL, true);
    mtChangeItemSensitivity(dialog, FA_ITEM_LEGEND_MODE, true);
    QJUI_value_cb_s mode{};
    mode.integer = legend_mode;
    mtSetItemValue(dialog, FA_ITEM_LEGEND_MODE, &mode);

    if (record->type == UI_FA_RADIUS) mtPromptArea("Select faces on which to display radius values");

    SRFANL_read_rec(&state.host);
    if (UI_FACEANL__is_radius_kind(state.host.kind)) {
        // last_radius_kind lies outside the host's record but inside the state, so the snapshot is
        // taken again; otherwise a Cancel would bring back the older radius kind.
        state.last_radius_kind = state.host.kind;
        SRFANL_write_rec(&state.host);
        UI_FACEANL__take_snapshot();
    }
}

void UI_FACEANL__update_face_display(DLG_cb_data_s* dialog, UI_FA__data_ui_t* record) {
    UI_FA__module_t& m = UI_FACEANL__module();
    UI_FA__state_t& state = *UI_FACEANL__ask_faces_data();
    const int display = DSS_SRF_get_display_by_type();
    const int kind = state.host.kind;
    const bool kind_changed = kind != m.kind_at_entry;
    const auto slope_or_distance = [](int k) { return k == FA_KIND_SLOPE || k == FA_KIND_DISTANCE; };
    // The snapshot was taken after the run had switched the kind, so comparing against it would
    // find no change. Putting the entry kind back makes the update see one: entering on Slope and
    // opening Distance leaves Slope in the snapshot and Distance in the record.
    if (display == m.display_at_entry) {
        if (kind_changed && (slope_or_distance(m.kind_at_entry) || slope_or_distance(kind))) {
            state.range_recompute = 1;
            m.snapshot.host.kind = m.kind_at_entry;
        }
    } else {
        *kind_fields(m.snapshot.host, m.snapshot.host.kind).display = m.display_at_entry;
        // A new display type together with a new kind also needs the data range worked out again,
        // except for Reflection.
        if (display != FA_DISPLAY_REFLECTION && kind_changed) {
            state.range_recompute = 1;
            m.snapshot.host.kind = m.kind_at_entry;
        }
    }

    // With no faces shown yet, a newly chosen vector or plane is withheld from this update, which
    // would otherwise clear the mark. It is set again below if there are still no faces, so the
    // choice takes effect once some are selected.
    if (m.vector_launched && m.analysed.count == 0) m.vector_newly_chosen = false;
    if (m.plane_launched && m.analysed.count == 0) m.plane_newly_chosen = false;

    UI_FACEANL__apply_edits(dialog, record, true);

    if (m.vector_launched) {
        m.vector_launched = false;
        if (m.analysed.count == 0) m.vector_newly_chosen = true;
    }
    if (m.plane_launched) {
        m.plane_launched = false;
        if (m.analysed.count == 0) m.plane_newly_chosen = true;
    }
}

void UI_FACEANL__snap_to_old_state(UI_FA__state_t* state) {
    UI_FA__module_t& m = UI_FACEANL__module();
    *state = m.snapshot;
    // The restored record goes back to the host, and the reflection cache is reloaded from it
    // because the cache would otherwise still hold the abandoned edits.
    SRFANL_write_rec(&state->host);
    brevel::faceanl::load_refl_cache(*state);
    // These two settings live in the module, not in the state, so the snapshot does not cover them
    // and each returns from its own remembered value.
    m.show_facet_edges = m.last_show_facet_edges;
    m.image_size_option = m.previous_image_size_option;
}

void UI_FACEANL__cancel_edits(UI_FA__data_ui_t* record) {
    UI_FA__module_t& m = UI_FACEANL__module();
    UI_FA__state_t& state = *UI_FACEANL__ask_faces_data();
    DSS_ATTN_clear_all();
    UI_FACEANL__snap_to_old_state(&state);
    DSS_SRF_set_fixed_data_range(state.fixed_data_range);
    if (m.legend_edited || m.reflectivity_edited || m.movement_edited) {
        // After the restore the state equals the snapshot, so the update could find nothing to
        // redraw. This flag counts as an attribute change and forces the faces to be drawn again
        // with the old settings.
        m.reflection_cancel = true;
        brevel::ScopeExit clear([&m] {
            m.reflection_cancel = m.legend_edited = m.reflectivity_edited = m.movement_edited = false;
        });
        UI_FACEANL__redisplay_faces(&m.analysed, &record->selection);
        clear.end();
    }
    // The plane may have been deleted while the dialog was open, so its tag is used only if it is
    // still alive.
    if (m.highlighted_plane != NULL_TAG && RM_ask_alive_state(m.highlighted_plane))
        DSS_HILT_unhighlight_object(m.highlighted_plane);
}

void UI_FACEANL__completion(UI_FA__data_ui_t* record) {
    unhighlight_selection(&record->selection);
    SRFANL_write_rec(&UI_FACEANL__ask_faces_data()->host);
    brevel::faceanl::end_refl_run();
}

// ---- The display update ---------------------------------------------------------

void UI_FACEANL__redisplay_faces(UI_FA__object_list_t* analysed, QJUI_selection_s* selection) {
    SelectionCopy selected(selection);
    redisplay_faces(analysed, selected);
    selected.end();
}

namespace {

void redisplay_faces(UI_FA__object_list_t* analysed, const SelectionCopy& selected) {
    UI_FA__module_t& m = UI_FACEANL__module();
    UI_FA__state_t& state = *UI_FACEANL__ask_faces_data();
    // Both names are references, not copies: `now` follows the live record and shows the new
    // values once it is read again further down. The change flags are therefore worked out first
    // and kept as plain values.
    const SRFANL_data_s& now = state.host;
    const SRFANL_data_s& was = m.snapshot.host;

    // What changed since the snapshot: settings first, the display type next.
    const bool kind_changed = now.kind != was.kind;
    const bool spike = differs(now.spike_length, was.spike_length, 1e-10);
    const bool tolerance = now.tolerance_setting != was.tolerance_setting;
    const bool lines = now.reflection[0] != was.reflection[0];
    const bool contours = now.contour_lines != was.contour_lines;
    const bool thickness = now.reflection[2] != was.reflection[2];
    const bool orientation = now.reflection[1] != was.reflection[1];
    const bool image_kind = now.image_kind != was.image_kind;
    const bool user_image = std::strcmp(now.user_image, was.user_image) != 0;
    const bool image_size = m.image_size_option != m.previous_image_size_option;
    // Reflectivity and movement are compared with the values this function last handled, not with
    // the snapshot, so several updates between two Applies each see only the newest step.
    bool reflectivity = now.reflection[3] != m.last_reflectivity;
    bool movement = now.reflection[4] != m.last_move_type || now.reflection[5] != m.last_move_amount;
    const bool newly_chosen = m.vector_newly_chosen || m.plane_newly_chosen;
    const bool recompute = kind_changed || newly_chosen;

    const int display_now = DSS_SRF_get_display_by_type();
    const int display_was = UI_FACEANL__kind_display_type(m.snapshot);
    const bool display_changed = display_now != display_was;

    int fast_mode = SRFANL_ask_fast_switching_mode();
    bool use_fast = recompute;
    // With fast switching already on, the fast path is used only for a newly chosen vector or
    // plane whose reference has not changed. Otherwise it follows any recompute, or is switched on
    // here for the kinds from Normal to Distance if the host agrees.
    if (fast_mode == 1) {
        use_fast = !m.reference_changed && newly_chosen;
    } else if (now.kind >= FA_KIND_NORMAL && now.kind <= FA_KIND_DISTANCE && mirrordisp_turn_on_fast_switching() != 0) {
        fast_mode = 1;
        use_fast = true;
    }

    if (reflectivity) m.last_reflectivity = now.reflection[3];
    if (movement) m.last_move_type = now.reflection[4], m.last_move_amount = now.reflection[5];
    // The last values are recorded above before the flags are dropped; in the opposite order an
    // Apply would leave them outdated and the next update would report the same edit again.
    if (m.applying) reflectivity = movement = false;
    const bool attributes = display_changed || spike || lines || contours || thickness || orientation ||
                            reflectivity || image_kind || movement || m.reflection_cancel || user_image || image_size;

    // With no face shown or selected and no setting changed there is nothing to draw. This return
    // also skips the resets at the end, so pending marks survive for a later update.
    if (analysed->count == 0 && selected.count() == 0 && !use_fast && !attributes && !tolerance) return;

    // Old faces lose the flag, selected faces get it; the host redraws both.
    // When nothing that every shown face draws with has changed, a face that
    // stays selected would lose and regain its flag and be drawn as it is:
    // only the faces that leave or join are handed over, so that an Apply
    // after a range edit (the range reaches the display through the host's
    // data range and legend calls) costs the host nothing per face.
    const bool redraw_all = use_fast || attributes || tolerance || recompute || state.range_recompute != 0;
    const FaceChange change = redraw_all ? FaceChange{} : face_change(*analysed, selected);
    DisplayList old_list;
    DisplayList new_list;
    // Clearing must come before setting: on a full redraw a face in both lists loses its flag here
    // and regains it in the loop over the selection. The other way round it would end up unmarked.
    for (int i = 0; i < analysed->count; ++i) {
        if (!redraw_all && change.stays(analysed->tags[i])) continue;
        ES_write_srfanl(analysed->tags[i], false);
        DSS_LIST_add_object(old_list.get(), analysed->tags[i]);
    }
    if (attributes) {
        // The image size option is passed on before the display attributes are refreshed, so the
        // refresh works with the new value.
        if (image_size) DSS_SRF_set_refl_reduce_image_flag(m.image_size_option);
        DSS_SRF_update_display_atts();
    }
    for (int i = 0; i < selected.count(); ++i) {
        if (!redraw_all && change.stays(selected.at(i))) continue;
        ES_write_srfanl(selected.at(i), true);
        DSS_LIST_add_object(new_list.get(), selected.at(i));
    }
    if (tolerance) {
        if (DSS_DVC_is_shading() && DISPLAY_ask_adv_vis_update_mode() == 0) DSS_CVVR_reset_iif_tol_status();
        const double* t = now.analysis_tolerances;
        DSS_REND_set_analysis_tol(now.tolerance_setting, t[0], t[1], t[2], t[3]);
        DSS_REND_reset_analysis_scale();
        DSS_REGEN_regen_from_tol_change(false, true);
    }
    DSS_SRF_update_surfaces(old_list.get(), new_list.get(), use_fast, tolerance);

    // Facet bodies that show the analysis are regenerated only when the fringe display is switched
    // on or off, not for changes between other display types.
    if (display_changed && (display_now == FA_DISPLAY_FRINGE || display_was == FA_DISPLAY_FRINGE)) {
        UI_FA__object_list_t facets;
        brevel::ScopeExit free_facets([&facets] { UI_FACEANL__free_object_list(&facets); });
        UI_FACEANL__collect_analysed_objects(&facets, kFacetBodyType, -1);
        for (int i = 0; i < facets.count; ++i) DSS_REGEN_regen_object(facets.tags[i]);
        free_facets.end();
    }
    new_list.end();
    old_list.end();

    SRFANL_read_rec(&state.host);
    // A new vector or plane shifts the values on the faces, so the measured minimum and maximum
    // become the current range, the kind's stored range and the display's data range. If they
    // cannot be asked, the old range stays.
    if ((now.kind == FA_KIND_NORMAL || now.kind == FA_KIND_SECTIONAL) && newly_chosen) {
        float low = 0.0f, high = 0.0f;
        if (CGP_ask_scalar_min_and_max(&low, &high) == 0) {
            state.current_range[0] = low, state.current_range[1] = high;
            UI_FACEANL__set_kind_range(low, high);
            DISPLAY_set_trans_scalar_data(low, high);
        }
    }

    int anim_count = 0;
    tag_t* anims = nullptr;
    brevel::ScopeExit free_anims([&anims] {
        if (anims != nullptr) SM_free(anims);
    });
    if (ANIMBB_ask_anim_objs(CONTEXT_ask_root_part(), &anim_count, &anims) == 0) {
        for (int i = 0; i < anim_count; ++i) {
            int kind = 0;
            // Only animation objects of the preview kind that carry face analysis are regenerated;
            // one whose kind cannot be asked is skipped.
            if (ANIM_OBJ_ask_kind(anims[i], &kind) == 0 && kind == kPreviewAnimKind &&
                ANIM_OBJ_ask_face_analysis(anims[i]))
                DSS_REGEN_regen_object(anims[i]);
        }
    }
    free_anims.end();

    DSS_VIEW_set_display_mode(DSS_VIEW_ask_work_view(), kAnalysisDisplayMode);
    if (recompute || state.range_recompute != 0) {
        // Under fast switching a changed kind or reference recomputes the scalars at the vertices
        // before the data range and the legend are updated.
        if (fast_mode == 1 && (kind_changed || m.reference_changed)) {
            CGP_recompute_vertex_scalars(CONTEXT_ask_root_part());
            DSS_REND_post_error_dialog_1();
        }
        DSS_SRF_update_data_range(newly_chosen);
        UI_FACEANL__apply_color_legend();
    }
    // Reads back the range the display ended up with, so the state agrees with it even when
    // nothing was recomputed above.
    DISPLAY_ask_trans_scalar_data(&state.current_range[0], &state.current_range[1]);
    DSS_update_ws_immediate();

    // The analysed list takes over the selection only now, because the steps above needed the old
    // list to find the faces that lose their flag. The marks cleared below have served this update
    // and must not trigger another recompute.
    replace_list(analysed, selected);
    m.reference_changed = false;
    state.range_recompute = 0;
    m.plane_newly_chosen = m.vector_newly_chosen = false;
}

}  // namespace

// ---- Shared helpers ---------------------------------------------------------------------

namespace brevel::faceanl {

void no_highlight_change(SEL_selected_object_s*, void*) {}

void unhighlight_selection(const SelectionCopy& selected) {
    // The callback does nothing to the objects; the pass is made for what the host does itself
    // while walking the list. A selection without a list is skipped.
    if (selected.list() != nullptr) SEL_apply_to_list(selected.list(), no_highlight_change, nullptr, 1);
}

// For callers that hold only the selection. An Apply uses the other overload, so one copy serves
// both this step and the display update.
void unhighlight_selection(const QJUI_selection_s* selection) {
    SelectionCopy selected(selection);
    unhighlight_selection(selected);
    selected.end();
}

}  // namespace brevel::faceanl
