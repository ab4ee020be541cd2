// The model checker's selection, highlight and display hooks: what the
// main dialog's "Select Geometry Set" and "Change Selection Filter" do, how
// a violation's objects are collected and highlighted, and the hooks
// through which the engine itself shows status texts, cone heads and
// markers while it checks.
#include "analysis/ui_vdac_select.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "analysis/ui_vdac_dialog.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/tag.h"
#include "hxdialog/sel_select.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_map.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/rm_state.h"
#include "hxfeature/frec.h"
#include "hxmath/vec3.h"
#include "hxmessages/messages.h"
#include "hxmodel/divide.h"

// The host's filter editor (selection, title, 1, 0; -2 on OK). Declared
// weak: the stand-in does not offer it yet, and while it is absent the
// filter stays as it was.
int SEL_edit_filters(QJUI_selection_s* selection, const char* title, int mode, int flags) __attribute__((weak));

namespace {

constexpr int kAcrossParts = 3;  // selection scope of the checker's selections
constexpr int kEditFilterMode = 0;
constexpr int kEditFilterOptions = 1 << 24;
constexpr int kSelectMode = 32;
constexpr int kSelectOptions = (1 << 23) | (1 << 24) | (1 << 30);
constexpr int kSelectAnswerOk = 3;
constexpr int kAllViews = -3;
constexpr int kInstanceType = 68;
constexpr int kSolidType = 70;
constexpr int kFeatureType = 205;
constexpr int kConeContext = 3;
constexpr int kMarkerContext = 4;
constexpr int kErrorTextSize = 513;

// Both tables are indexed by the class index of a selection head. The functions that use them
// first reject an index outside 0 to 3.
constexpr const char* kClassCues[4] = {"Select Curves", "Select Faces", "Select Solids", "Select Drawings"};
constexpr const char* kClassTitles[4] = {"Curve Geometry Set", "Face Geometry Set", "Solid Geometry Set",
                                         "Drawing Set"};

// The view the browser remembers from its start to its end.
struct RememberedView {
    // A negative number means that no view is remembered. UI_VDAC_fit_objects then does nothing,
    // and UI_VDAC_save_view stores only in that state.
    int vseq = -1;
    tag_t view = NULL_TAG;
};
RememberedView& remembered() {
    static RememberedView view;
    return view;
}

constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// A box starts inside out, with lower bounds of 1e19 and upper bounds of -1e19, so the first real
// extent replaces both.
constexpr double kEmptyBox = 1e19;
constexpr double kTinyDiagonal = 1e-10;
constexpr double kWidening = 1e-8;
constexpr double kFitMargin = 0.12;

// ---------------------------------------------------------------- filter bits

// A run of bits of a filter: bits first_bit..last_bit counted from
// first_word. The first attribute set ends at its own count (last_bit -1).
struct BitRange {
    int first_word;
    int first_bit;
    int last_bit;
};
constexpr int kCountWord = 32;
// Bits outside these ranges are not copied, for example all of word 8 and bit 0 of word 14. The
// first set starts at word 14 and the second at word 21, so the first has seven words, or bits 0
// to 223, before it would run into the next.
constexpr BitRange kFilterRanges[] = {
    {0, 0, 255},   // entity types
    {9, 0, 156},   // entity subtypes
    {14, 1, -1},   // first attribute set: 1 to the count in word 32
    {21, 1, 256},  // second attribute set
    {30, 1, 7},    // third attribute set
    {31, 0, 2},    // fourth attribute set
};

bool bit_of(const unsigned* words, int first_word, int bit) {
    // The bit number may go past one word: bit 40 counted from word 9 is bit 8 of word 10.
    return (words[first_word + bit / 32] >> (bit % 32)) & 1u;
}

// Sets or clears one bit; whether it changed.
bool put_bit(unsigned* words, int first_word, int bit, bool on) {
    unsigned& word = words[first_word + bit / 32];
    const unsigned mask = 1u << (bit % 32);
    const unsigned before = word;
    word = on ? (word | mask) : (word & ~mask);
    return word != before;
}

// The count is read from the filter itself, so it is capped before it serves as a loop end; a
// larger value would carry the copy on into the words that follow the first set.
unsigned bounded_count(unsigned count) {
    return count > UI_VDAC_FIRST_SET_MAX_BITS ? UI_VDAC_FIRST_SET_MAX_BITS : count;
}

// The error of one object in a highlight or box loop: reported to the
// engine only when the engine says the failure changed.
void report_object_error(int code, tag_t object) {
    const char* decoded = ERROR_decode(code);
    char text[kErrorTextSize];
    if (decoded != nullptr && *decoded != '\0')
        std::snprintf(text, sizeof text, "%s", decoded);
    else
        std::snprintf(text, sizeof text, "Ignoring error %d on QJ tag: %u", code, static_cast<unsigned>(object));
    // The engine is asked with the code alone, not the object, so a run of objects failing alike
    // need not give a message for each one.
    if (VDAC_has_failure_changed(code)) VDAC_report_error(text);
}

void add_tag(VDAC_ce_tag_list_lh_s* tags, tag_t tag) {
    if (tag == NULL_TAG) return;
    // Only the last member is compared: 5, 5, 7 becomes 5, 7, but 5, 7, 5 keeps all three. That is
    // enough for the pairs that UI_VDAC_ask_ce_item_eids adds.
    if (tags->last != nullptr && tags->last->tag == tag) return;  // two equal ids become one
    if (VDAC_sm_list_member_s* member = VDAC_sm_new_list_member(tags)) member->tag = tag;
}

// Instances and features are dealt with first and return, so the test for displayable entities
// applies only to the other types. An instance without a part occurrence, or a tag whose object is
// not a feature record, is passed over silently.
void highlight_one(tag_t tag, bool highlight) {
    const int type = RM_ask_entity_type(tag);
    if (type == kInstanceType) {  // an instance is shown by its part occurrence
        const tag_t occurrence = OCC_ask_part_occ_of_instance(tag);
        if (occurrence != NULL_TAG)
            highlight ? DSS_HILT_highlight_object(occurrence) : DSS_HILT_unhighlight_object(occurrence);
        return;
    }
    if (type == kFeatureType) {
        auto* feature =
            dynamic_cast<Norvik::FEATURE_RECORD*>(static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(tag)));
        if (feature == nullptr) return;
        highlight ? MODL_highlight_frec(feature) : MODL_unhighlight_frec(feature);
        return;
    }
    if (tag == NULL_TAG || !RM_is_entity_displayable(tag)) return;
    highlight ? DSS_HILT_highlight_object(tag) : DSS_HILT_unhighlight_object(tag);
}

// Takes the light off each held object and only then clears the selection, because the clearing
// removes the list that tells which objects were lit. The list asked for here is freed here.
void release_selection(QJUI_selection_s* selection) {
    SEL_list_p held = SEL_ask_list(selection);
    brevel::ScopeExit free_held([&] {
        if (held != nullptr) SEL_free_list(held, true);
    });
    for (int i = 0; held != nullptr && i < held->count; ++i) DSS_HILT_unhighlight_object(held->objects[i].object);
    free_held.end();
    SEL_clear_list(selection);
}

void UI_VDAC__display_conehead(Norvik::Math::Point3* point, const Norvik::Math::Vector3* vector) {
    double unit[3] = {0, 0, 0};
    double length = 0;
    VEC3_unitize(&vector->x, 1e-19, unit, &length);
    // A vector without length has no direction to show, so nothing is drawn. Written with the
    // negation, the test also turns away a length that is not a number.
    if (!(length > 0)) return;
    DSS_TEMP_view_spec_s spec{};
    DSS_TEMP_get_view_spec_from_arg(0, kAllViews, &spec);
    DSS_TEMP_display_simple_conehead(&spec, 0, &point->x, unit, kConeContext);
}

void UI_VDAC__display_markers(QF_VDAC_point_s* points, VDAC_tdm_e_t kind, int count) {
    // The points are handed on as a plain run of coordinates starting at the first x. This relies
    // on x, y and z lying next to each other in each point and the points following without gaps.
    DSS_TEMP_display_markers(kAllViews, UI_VDAC__marker_type(kind), 0, kMarkerContext, count, &points->x);
}

void show_conehead(const double point[3], const double direction[3]) {
    // The hook takes the point by a pointer that is not const, so it is given a local copy and not
    // the violation's own data.
    Norvik::Math::Point3 p{point[0], point[1], point[2]};
    const Norvik::Math::Vector3 v{direction[0], direction[1], direction[2]};
    UI_VDAC__display_conehead(&p, &v);
}

void show_marker(const double point[3], VDAC_tdm_e_t kind) {
    QF_VDAC_point_s p{point[0], point[1], point[2]};
    UI_VDAC__display_markers(&p, kind, 1);
}

}  // namespace

// The result tells whether `to` was altered, which UI_VDAC__store_class_filter uses to decide on
// the head's flags. `from` is left as it is, even when its count is over the limit.
bool UI_VDAC__copy_filter_bits(const unsigned from[33], unsigned to[33]) {
    bool changed = false;
    const unsigned count = bounded_count(from[kCountWord]);
    for (const BitRange& range : kFilterRanges) {
        const int last = range.last_bit >= 0 ? range.last_bit : static_cast<int>(count);
        // The result is gathered with |=, which calls put_bit for each bit. A short-circuit ||
        // would stop copying after the first difference.
        for (int bit = range.first_bit; bit <= last; ++bit)
            changed |= put_bit(to, range.first_word, bit, bit_of(from, range.first_word, bit));
    }
    // The bounded count is stored, not the one read. When it falls from 10 to 4, bits 5 to 10 of
    // the first set in `to` keep their old values and merely lie beyond the new count.
    changed |= to[kCountWord] != count;
    to[kCountWord] = count;
    return changed;
}

void UI_VDAC__load_class_filter(const VDAC_cfg_sel_criteria_s* filter, int mode, int options,
                                QJUI_selection_s* selection, UI_VDAC__filter_masks_t* masks) {
    *selection = QJUI_selection_s{};
    *masks = UI_VDAC__filter_masks_t{};
    // The defaults are set on the emptied selection before the filter's types and subtypes are
    // enabled, so they cannot overwrite what the loops below add.
    SEL_set_defaults(selection, mode, options, nullptr, nullptr, nullptr);
    for (int subtype = 0; subtype <= 156; ++subtype)
        if (bit_of(filter->words, 9, subtype)) SEL_enable_rm_subtypes(selection, 1, &subtype);
    for (int type = 0; type <= 255; ++type)
        if (bit_of(filter->words, 0, type)) SEL_enable_rm_types(selection, 1, &type);
    UI_VDAC__copy_filter_bits(filter->words, masks->words);
}

bool UI_VDAC__store_class_filter(const UI_VDAC__filter_masks_t* masks, VDAC_sel_class_head_s* head,
                                 VDAC_cfg_sel_criteria_s* filter) {
    const bool changed = UI_VDAC__copy_filter_bits(masks->words, filter->words);
    // Only a changed drawings filter touches the flags: bit 0 is cleared, bit 1 is set and the
    // rest stay, so 5 becomes 6.
    if (changed && head->class_index == VDAC_class_drawings) head->flags = (head->flags & ~1u) | 2u;
    return changed;
}

bool UI_VDAC_sel_ask_class_filter(VDAC_cfg_sel_criteria_s* criteria, VDAC_sel_class_head_s* head) {
    if (head == nullptr || head->class_index < 0 || head->class_index > 3) return true;
    VDAC_cfg_sel_criteria_s* filter = &criteria[head->class_index];
    QJUI_selection_s selection;
    UI_VDAC__filter_masks_t masks;
    UI_VDAC__load_class_filter(filter, kEditFilterMode, kEditFilterOptions, &selection, &masks);
    int answer = 0;
    {
        brevel::SelectionScope scope(kAcrossParts);
        // Testing the name of a weak function tests its address, which is null when no definition
        // is linked. The answer is then 0, which is not the OK response, and nothing is stored.
        answer = SEL_edit_filters ? SEL_edit_filters(&selection, kClassCues[head->class_index], 1, 0) : 0;
        scope.end();
    }
    if (answer == MT_OK_RESPONSE) UI_VDAC__store_class_filter(&masks, head, filter);
    return true;
}

// The result has three sources: 0 for a bad head or an empty selection, the number of selected
// objects when the prompt did not end with OK, and the size of the class's set after OK. Only the
// last case changes the set.
unsigned UI_VDAC_sel_ask_class_objects(VDAC_cfg_sel_criteria_s* criteria, VDAC_sel_class_head_s* head) {
    if (head == nullptr || head->class_index < 0 || head->class_index > 3) return 0;
    const int class_index = head->class_index;
    VDAC_cfg_sel_criteria_s* filter = &criteria[class_index];
    // Taken before the prompt, to be compared with the number of valid objects the user ends up
    // with.
    const int count_before = head->set.count;
    QJUI_selection_s selection;
    UI_VDAC__filter_masks_t masks;
    UI_VDAC__load_class_filter(filter, kSelectMode, kSelectOptions, &selection, &masks);
    // The prompt lights what the user picks; the caller takes the light off
    // and lets go of the record's objects, on every way out.
    brevel::ScopeExit release([&] { release_selection(&selection); });
    // The class's present set is put into the selection first, so the user adds to it or takes
    // from it and does not start from nothing.
    for (const VDAC_sel_object_s* object = head->set.first; object != nullptr; object = object->next) {
        SEL_selected_object_s record{};
        SEL_initialize_selected_object(&record, object->tag, object->value_1, object->value_2);
        SEL_add_to_list(&selection, &record);
    }
    // The set's objects are lit before the user picks: the release above
    // takes the light off each held object once.
    if (SEL_list_p preselected = SEL_ask_list(&selection)) {
        brevel::ScopeExit free_preselected([&] { SEL_free_list(preselected, true); });
        SEL_highlight_list(preselected);
        free_preselected.end();
    }

    int answer = 0;
    {
        brevel::SelectionScope scope(kAcrossParts);
        try {
            answer = SEL_select_class(kClassCues[class_index], kClassTitles[class_index], &selection, 0);
        } catch (Norvik::Error::Exception& error) {
            error.addLocation("ui_vdac_select", 287);
            VDAC_ce_add_model_error(error.askCode(), NULL_TAG, class_index, class_index, nullptr);
            answer = 0;
        }
        scope.end();
    }

    SEL_list_p list = SEL_ask_list(&selection);
    brevel::ScopeExit free_list([&] {
        if (list != nullptr) SEL_free_list(list, true);
    });
    const int selected = list ? SEL_ask_num_objects_in_list(list) : 0;
    // This comes before the test of the answer, so an empty selection leaves the set, its flags
    // and the filter alone even when the prompt ended with OK.
    if (selected == 0) {
        UI_VDAC_set_status_area("No Objects Selected");
        return 0;
    }
    if (answer != kSelectAnswerOk) return static_cast<unsigned>(selected);

    UI_VDAC__store_class_filter(&masks, head, filter);
    char status[kErrorTextSize];
    std::snprintf(status, sizeof status, "%u %s", static_cast<unsigned>(selected), nat110("Objects Selected"));
    UI_VDAC_set_status_area(status);

    VDAC_sm_list_lh_s* scratch = head->scratch;
    brevel::ScopeExit empty_scratch([&] { VDAC_sm_delete_list_members(scratch); });
    // The scratch list belongs to the head and is used again for each selection, so leftovers are
    // removed before it is filled.
    VDAC_sm_delete_list_members(scratch);
    for (int i = 0; i < list->count; ++i) {
        const tag_t object = list->objects[i].object;
        VDAC_sel_display_s display{};
        display.layer = 0;
        // Objects that are not valid for the class are dropped here, after the status text was
        // shown. The returned count can therefore be smaller than the number in that text.
        if (VDAC_sel_ask_valid_object(class_index, object)) VDAC_sel_add_object(object, 0, 0, &display, scratch);
    }
    // Sorted before the comparison, so the order in which the objects were picked does not decide
    // whether the set counts as changed.
    VDAC_sel_sort_class_objects(scratch);
    bool changed = true;
    // Different counts already prove a change, so the lists are compared only when the counts
    // agree. With 3 objects before and the same 3 now, `changed` is false, nothing is moved and 3
    // is returned.
    if (scratch->count == count_before) changed = !VDAC_sel_ask_lists_identical(scratch, &head->set);
    unsigned count = static_cast<unsigned>(head->set.count);
    if (changed) count = VDAC_sel_move_objects(scratch, head);
    empty_scratch.end();
    head->flags |= 1u;
    // Bit 0 is set after each OK, and bit 1 tells whether this selection changed the set: flags 0
    // become 3 after a change, and flags 2 become 1 without one. Being written last, this
    // overrides the bit 1 that storing a drawings filter may have set.
    head->flags = changed ? (head->flags | 2u) : (head->flags & ~2u);
    return count;
}

int UI_VDAC_ask_ce_item_eids(const VDAC_ce_item_list_s* entry, bool sub_entities, VDAC_ce_tag_list_lh_s* tags,
                             VDAC_ce_item_s* item) {
    if (tags == nullptr) return 0;
    // Emptied before anything can fail, so a missing or unreadable entry leaves an empty list.
    // `item` is written only on success.
    VDAC_sm_delete_list_members(tags);
    VDAC_ce_item_s found{};
    if (entry == nullptr || !VDAC_ce_ask_item(entry, &found)) return 0;
    // The first matching flag decides: a model error gives its one entity, two points give both
    // entities, one point gives the first, and anything else gives the second object.
    if (sub_entities) {
        if (found.flags & VDAC_CE_MODEL_ERROR) {
            add_tag(tags, found.entity_id_1);
        } else if (found.flags & VDAC_CE_TWO_POINTS) {
            add_tag(tags, found.entity_id_1);
            add_tag(tags, found.entity_id_2);
        } else if (found.flags & VDAC_CE_ONE_POINT) {
            add_tag(tags, found.entity_id_1);
        } else {
            add_tag(tags, found.object_2);
        }
    }
    // Covers the call for whole objects and also the case where the sub-entities were all null. An
    // entry with one point but no entity, for example, falls back to its first object.
    if (tags->count == 0) {
        add_tag(tags, found.object_1);
        if ((found.flags & VDAC_CE_OBJECT_2) && found.object_2 != found.object_1) add_tag(tags, found.object_2);
    }
    if (item != nullptr) *item = found;
    return tags->count;
}

void UI_VDAC_hilite(const VDAC_ce_item_list_s* entry, bool highlight, bool sub_entities, bool markers,
                    VDAC_tdm_e_t kind, bool fit, VDAC_ce_tag_list_lh_s* work) {
    if (entry == nullptr) return;
    // Zeroed because the call below leaves it untouched on failure. Without flags, no faces are
    // added and no markers are drawn.
    VDAC_ce_item_s item{};
    UI_VDAC_ask_ce_item_eids(entry, sub_entities, work, &item);
    brevel::ScopeExit empty_work([&] { VDAC_sm_delete_list_members(work); });
    if (fit) {
        if ((item.flags & VDAC_CE_FEATURE_FACE) && (item.flags & VDAC_CE_OBJECT_2) && item.object_1 != NULL_TAG &&
            item.object_2 != NULL_TAG)
            VDAC_ce_add_feature_face_tags(item.object_1, item.object_2, work);
        UI_VDAC_fit_objects(work);
    }
    UI_VDAC_hilite_objects(work, highlight);
    // Cone heads and markers are drawn only when the light goes on; taking it off does not remove
    // them here.
    if (highlight && markers) {
        const bool directions = item.flags & VDAC_CE_DIRECTIONS;
        // Two points are tested before one, so an entry that carries both flags shows both of its
        // points.
        if (item.flags & VDAC_CE_TWO_POINTS) {
            if (directions) {
                show_conehead(item.point_1, item.direction_1);
                show_conehead(item.point_2, item.direction_2);
            }
            show_marker(item.point_1, kind);
            show_marker(item.point_2, kind);
        } else if (item.flags & VDAC_CE_ONE_POINT) {
            if (directions) show_conehead(item.point_1, item.direction_1);
            show_marker(item.point_1, kind);
        }
    }
    empty_work.end();
}

void UI_VDAC_hilite_objects(const VDAC_ce_tag_list_lh_s* tags, bool highlight) {
    if (tags == nullptr || tags->count == 0) return;
    // The changes are bracketed as one series, and the guard closes it if an error leaves this
    // function early.
    DSS_ATTR_begin_series_of_changes(tags->count);
    brevel::ScopeExit end_series([] { DSS_ATTR_end_series_of_changes(); });
    for (const VDAC_sm_list_member_s* member = tags->first; member != nullptr; member = member->next) {
        if (member->tag == NULL_TAG) continue;
        // The try block is inside the loop, so an object that fails is reported and the ones after
        // it are still handled.
        try {
            highlight_one(member->tag, highlight);
        } catch (Norvik::Error::Exception& error) {
            error.addLocation("ui_vdac_utils", 588);
            report_object_error(error.askCode(), member->tag);
        }
    }
    end_series.end();
}

// Kinds 0 to 10 become types 1 to 11; anything else becomes 3. So 4 gives 5, while 11 and -1 both
// give 3.
int UI_VDAC__marker_type(VDAC_tdm_e_t kind) { return kind >= 0 && kind <= 10 ? kind + 1 : 3; }

UI_VDAC_conehead_hook_t UI_VDAC_ask_display_conehead() { return UI_VDAC__display_conehead; }
UI_VDAC_markers_hook_t UI_VDAC_ask_display_markers() { return UI_VDAC__display_markers; }

// Hands the engine the same display functions that the two calls above return. They are local to
// this file, so other code reaches them only through these pointers.
void UI_VDAC_init_interactive() {
    VDAC_register_set_status_area(UI_VDAC_set_status_area);
    VDAC_register_display_conehead(UI_VDAC__display_conehead);
    VDAC_register_display_markers(UI_VDAC__display_markers);
}

// ---------------------------------------------------------------- box, fit and view

bool UI_VDAC__ask_bounding_box(const VDAC_ce_tag_list_lh_s* tags, DSS_FIT_Bounds_Box_t* box) {
    for (int axis = 0; axis < 3; ++axis) {
        box->bounds[2 * axis] = kEmptyBox;
        box->bounds[2 * axis + 1] = -kEmptyBox;
    }
    bool added = false;
    for (const VDAC_sm_list_member_s* member = tags ? tags->first : nullptr; member != nullptr;
         member = member->next) {
        const tag_t tag = member->tag;
        try {
            if (tag == NULL_TAG || !RM_is_entity_displayable(tag)) continue;
            int type = 0, subtype = 0;
            RM_ask_entity_type_and_subtype(tag, &type, &subtype);
            if (type == kSolidType) {
                if (es7010_occ(tag) != NULL_TAG) added |= DSS_FIT_ask_solid_box(tag, kIdentity, subtype, box) == 0;
            } else {
                // The box is taken with the remembered view, so UI_VDAC_save_view has to come
                // first. A status of 0 counts as added.
                added |= DSS_FIT_add_obj_to_bounding_box(remembered().view, tag, type, subtype, kIdentity, box) == 0;
            }
        } catch (Norvik::Error::Exception& error) {
            error.addLocation("ui_vdac_utils", 252);
            report_object_error(error.askCode(), tag);
        }
    }
    return added;
}

int UI_VDAC__compare_descending(const void* a, const void* b) {
    const double x = *static_cast<const double*>(a);
    const double y = *static_cast<const double*>(b);
    // A positive result places `a` after `b`: for 2 and 5 it is 1, so 5 comes first.
    if (!(x >= y)) return 1;
    return x > y ? -1 : 0;
}

void UI_VDAC_fit_objects(const VDAC_ce_tag_list_lh_s* tags) {
    DSS_FIT_Bounds_Box_t box;
    if (tags == nullptr || tags->count == 0 || remembered().vseq < 0) return;
    if (!UI_VDAC__ask_bounding_box(tags, &box)) return;
    double* b = box.bounds;
    const double diagonal = std::sqrt((b[1] - b[0]) * (b[1] - b[0]) + (b[3] - b[2]) * (b[3] - b[2]) +
                                      (b[5] - b[4]) * (b[5] - b[4]));
    // A box that is practically a point is widened by 1e-8 on each side, so it has an extent
    // before it is mapped to the view.
    if (diagonal < kTinyDiagonal) {
        for (int axis = 0; axis < 3; ++axis) {
            b[2 * axis] -= kWidening;
            b[2 * axis + 1] += kWidening;
        }
    }
    const double corners[4][3] = {{b[0], b[2], b[4]}, {b[1], b[2], b[4]}, {b[1], b[3], b[5]}, {b[0], b[3], b[5]}};
    double xs[4], ys[4];
    for (int k = 0; k < 4; ++k) {
        double mapped[3] = {0, 0, 0};
        map02(remembered().view, corners[k], mapped);
        xs[k] = mapped[0];
        ys[k] = mapped[1];
    }
    std::qsort(xs, 4, sizeof(double), UI_VDAC__compare_descending);
    std::qsort(ys, 4, sizeof(double), UI_VDAC__compare_descending);
    // After the descending sort the largest value is at 0 and the smallest at 3: 1, 4, 2, 3
    // becomes 4, 3, 2, 1, with left edge 1 and right edge 4. The depth from the mapping is not
    // used.
    const double lower_left_view[3] = {xs[3], ys[3], 0};
    const double upper_right_view[3] = {xs[0], ys[0], 0};
    double lower_left[3] = {0, 0, 0}, upper_right[3] = {0, 0, 0};
    MAP_view_to_vdc(remembered().vseq, lower_left_view, lower_left);
    MAP_view_to_vdc(remembered().vseq, upper_right_view, upper_right);
    for (int axis = 0; axis < 2; ++axis) {
        // Adds 12 percent on each side, so 0 to 100 becomes -12 to 112. If an axis runs the other
        // way, the margin is negative and still widens it: 100 to 0 becomes 112 to -12.
        double margin = kFitMargin * (upper_right[axis] - lower_left[axis]);
        // Objects that are flat along an axis would give a rectangle without width there. The
        // replacement margin keeps the sign, so it also widens outward.
        if (std::fabs(margin) < kTinyDiagonal) margin = margin < 0 ? -kWidening : kWidening;
        lower_left[axis] -= margin;
        upper_right[axis] += margin;
    }
    DSS_zoom_view(remembered().vseq, lower_left, upper_right);
    const double centre[3] = {(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2};
    base_Display_PanView(centre);
}

void UI_VDAC_save_view() {
    // The first view stays remembered: further calls do nothing until UI_VDAC_restore_view has
    // cleared the record, so a view changed by fitting cannot replace the user's own.
    if (remembered().vseq >= 0) return;
    const int vseq = DSS_VIEW_ask_work_vseq();
    const tag_t view = DSS_VIEW_ask_work_view();
    // Stored before the reset, so the number needed for restoring is already kept if the reset
    // fails.
    remembered() = RememberedView{vseq, view};
    DSS_reset_view(vseq);
}

// With `restore` false the view is only forgotten and the display stays as it is; the next
// UI_VDAC_save_view then remembers the view current at that time.
void UI_VDAC_restore_view(bool restore) {
    const RememberedView view = remembered();
    // Forgotten first: a host error while restoring leaves nothing remembered.
    remembered() = RememberedView{};
    if (restore && view.vseq >= 0) DSS_restore_view(view.vseq, false);
}

// Gives -1 while no view is remembered.
int UI_VDAC__remembered_vseq() { return remembered().vseq; }
