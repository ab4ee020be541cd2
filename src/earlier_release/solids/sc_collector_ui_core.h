// The one implementation of the smart edge and face collector toolkits:
// what the twins share is written once over a twin description (its labels,
// texts, class and the fields of its record), what differs is asked of the
// twin. Included by sc_edge_ui.cpp and sc_face_ui.cpp only.
#pragma once

#include <set>
#include <vector>

#include "earlier_release/solids/sc_collector_ui.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/git_selection_cue.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/sel_options.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/topology_labels.h"
#include "hxfeature/topology_refs.h"
#include "hxmath/number_tolerance.h"
#include "hxmath/math_records.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodelgeom/thicken_sheet.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"

namespace brevel::collector_ui {

inline constexpr double kDegreesPerRadian = 57.29577951308235;
inline constexpr int kSelectionTypeFlags = 132;
inline constexpr int kGestureDeselect = 3;
inline constexpr int kGesturePassing = 24;
inline constexpr int kGesturePreselection = 13;
inline constexpr int kOptionItemKind = 8;
inline constexpr int kPushButtonKind = 10;
inline constexpr int kMethodCount = 6;  // the table's entries, "More..." last

// The two pick methods (chain and tangent edges; region and tangent faces)
// take a start (or seed) and then further picks.
inline bool is_two_pick(int method) { return method == 1 || method == 2; }
inline bool is_rule_method(int method) { return method >= 0 && method <= 4; }

// Raises a tolerance to the kernel's precision: when p less the host's
// tolerance exceeds it, it becomes that tolerance plus p.
inline void floor_tolerances(double* distance, double* angle) {
    const double p = JQ_SESSION_ask_precision() * qxsfac.kernel_to_part;
    const double length_tolerance = EQ_ask_length_tolerance();
    if (p - length_tolerance > *distance) *distance = length_tolerance + p;
    const double a = JQ_SESSION_ask_angle_precision() * kDegreesPerRadian;
    const double number_tolerance = EQ_ask_number_tolerance();
    if (a - number_tolerance > *angle) *angle = number_tolerance + a;
}

// The top body of a feature's body reference (relative to `feature`).
inline tag_t top_body_of_feature(FEATURE_RECORD_p_t of, FEATURE_RECORD_p_t feature) {
    if (of == nullptr) return NULL_TAG;
    const tag_t bref = BREF_ask_bref_of_frec(of);
    if (bref == NULL_TAG) return NULL_TAG;
    const tag_t top = BREF_ask_top_bref_of_bref(bref, feature);
    return top != NULL_TAG ? BREF_ask_qjeid_of_bref(top) : NULL_TAG;
}

// The body an object belongs to, for the body checks; NULL_TAG for none.
inline tag_t owning_body(tag_t object, FEATURE_RECORD_p_t feature) {
    if (object == NULL_TAG) return NULL_TAG;
    const tag_t adjusted = SEL_adjust_for_context_scope(object);  // an occurrence judges as its prototype
    if (FEATURE_RECORD_p_t of = FREC_ask_frec_of_tag(adjusted)) return top_body_of_feature(of, feature);
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(adjusted, &type, &subtype) != 0 || type != ENTITY_TYPE_SOLID) return NULL_TAG;
    if (subtype == ENTITY_SUBTYPE_EDGE) {
        FEATURE_RECORD_p_t first = nullptr, second = nullptr;
        const tag_t eref = ASSO_lookup_into_eid_ref_map(adjusted);
        if (eref == NULL_TAG || EREF_ask_edge_label_of_eref(eref, &first, &second) != 0) return NULL_TAG;
        const tag_t a = top_body_of_feature(first, feature), b = top_body_of_feature(second, feature);
        return a == b ? a : NULL_TAG;
    }
    if (subtype == ENTITY_SUBTYPE_FACE) {
        FEATURE_RECORD_p_t of_face = nullptr;
        const tag_t fref = ASSO_lookup_into_eid_ref_map(adjusted);
        if (fref == NULL_TAG || FREF_ask_face_label_of_fref(fref, &of_face) != 0) return NULL_TAG;
        return top_body_of_feature(of_face, feature);
    }
    if (subtype == ENTITY_SUBTYPE_BODY) {
        const tag_t bref = BREF_ask_bref_of_eidbody(adjusted);
        if (bref == NULL_TAG) return NULL_TAG;
        const tag_t top = BREF_ask_top_bref_of_bref(bref, feature);
        return top != NULL_TAG ? BREF_ask_qjeid_of_bref(top) : NULL_TAG;
    }
    return NULL_TAG;
}

inline bool is_solid_body(tag_t object) {
    int type = 0, subtype = 0;
    return RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && type == ENTITY_TYPE_SOLID &&
           subtype == ENTITY_SUBTYPE_BODY;
}
inline bool is_solid_edge(tag_t object) {
    int type = 0, subtype = 0;
    return RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && type == ENTITY_TYPE_SOLID &&
           subtype == ENTITY_SUBTYPE_EDGE;
}

// Whether editing happens outside an update (then the model stays as it is).
inline bool editing_outside_update(FEATURE_RECORD_p_t feature) {
    return feature != nullptr && !UPDATE_is_update_in_progress();
}

// The objects a selection context holds, in order.
inline std::vector<tag_t> held_objects(const QJUI_selection_s* selection) {
    std::vector<tag_t> out;
    if (selection == nullptr) return out;
    SEL_list_p list = SEL_ask_list(selection);
    if (list == nullptr) return out;
    for (int i = 0; i < list->count; ++i) out.push_back(list->objects[i].object);
    SEL_free_list(list);
    return out;
}

// A list record the toolkit keeps (embedded in its record): emptied and
// filled from the host allocator.
inline void clear_list(SEL_list_s* list) {
    SM_free(list->objects);
    list->objects = nullptr;
    list->count = 0;
}
inline void fill_list(SEL_list_s* list, const std::vector<tag_t>& objects) {
    clear_list(list);
    if (objects.empty()) return;
    list->objects = static_cast<SEL_selected_object_s*>(SM_calloc(objects.size(), sizeof(SEL_selected_object_s)));
    if (list->objects == nullptr) return;
    for (std::size_t i = 0; i < objects.size(); ++i) list->objects[i].object = objects[i];
    list->count = static_cast<int>(objects.size());
}
inline std::vector<tag_t> list_tags(const SEL_list_s& list) {
    std::vector<tag_t> out;
    for (int i = 0; i < list.count; ++i) out.push_back(list.objects[i].object);
    return out;
}

// A host block the toolkit was handed, given back however the scope ends.
struct HostBlock {
    tag_t* p = nullptr;
    HostBlock() = default;
    HostBlock(const HostBlock&) = delete;
    HostBlock& operator=(const HostBlock&) = delete;
    ~HostBlock() { SM_free(p); }
};
// A rule input the host fills (ask_rule), freed however the scope ends.
struct HostRule {
    SC_input_data_s in{};
    HostRule() { SC_init_input_data(&in); }
    HostRule(const HostRule&) = delete;
    HostRule& operator=(const HostRule&) = delete;
    ~HostRule() { SC_free_input_data(&in); }
};

// Kernel results mapped back to host tags, each once (a set, not a search
// of what was added).
inline std::vector<tag_t> host_tags_once(int count, const tag_t* kernel) {
    std::vector<tag_t> out;
    std::set<tag_t> seen;
    for (int i = 0; i < count; ++i) {
        const tag_t tag = QX_look_checking(kernel[i]);
        if (tag != NULL_TAG && seen.insert(tag).second) out.push_back(tag);
    }
    return out;
}

inline std::vector<tag_t> kernel_tags(const std::vector<tag_t>& objects) {
    std::vector<tag_t> out;
    for (tag_t t : objects) out.push_back(ES_solid_ask_keldon_tag(t));
    return out;
}

}  // namespace brevel::collector_ui
