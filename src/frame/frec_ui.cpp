// Generic feature edit and highlight, registered for the base class
// FEATURE_PARMS. The host uses them for feature types without callbacks of
// their own; the rule-language feature hooks call them as the base class.
#include "frame/frec_ui.h"

#include <map>
#include <set>
#include <vector>

#include "feature_editing/edit_frec.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_groups.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/qx.h"
#include "hxentity/rm_state.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_query.h"
#include "hxsketch/sket.h"
#include "hxuihelp/list_highlight.h"

namespace brevel::frame {
namespace {

using Norvik::FEATURE_RECORD;

constexpr const char* source = "frec_ui_method";

void light(tag_t object, bool highlight) {
    highlight ? DSS_HILT_highlight_object(object) : DSS_HILT_unhighlight_object(object);
}

// The curves and bodies each lit feature lit one by one (its curves, the
// body of what is no proper feature), by feature tag: turning the highlight
// off unlights those, whatever the feature's queries answer then.
std::map<tag_t, std::vector<tag_t>>& lit_singles() {
    static std::map<tag_t, std::vector<tag_t>> lit;
    return lit;
}

// Lights or unlights one object; an object lit is recorded for the feature.
void light_for(FEATURE_RECORD* frec, tag_t object, bool highlight) {
    light(object, highlight);
    if (highlight) lit_singles()[frec->Tag()].push_back(object);
}

// A host-allocated tag array, freed when it goes.
struct TagArray {
    tag_t* tags = nullptr;
    int count = 0;
    TagArray() = default;
    ~TagArray() { SM_free(tags); }
    TagArray(const TagArray&) = delete;
    TagArray& operator=(const TagArray&) = delete;
    const tag_t* begin() const { return tags; }
    const tag_t* end() const { return tags ? tags + count : tags; }
};

// A kernel-interface list, deleted when it goes.
struct KernelList {
    tag_t list = NULL_TAG;
    KernelList() = default;
    ~KernelList() noexcept(false) {
        end_.run([this] {
            if (list != NULL_TAG) KI_delist(list);
        });
    }
    brevel::GuardEnd end_;
    KernelList(const KernelList&) = delete;
    KernelList& operator=(const KernelList&) = delete;
};

// A sketch shows the members of its sketch body, any other feature its
// defining curves; only the displayable ones are lit.
void highlight_curves(FEATURE_RECORD* frec, bool highlight) {
    TagArray curves;
    if (SKET_is_a_sketch_frec(frec))
        ES_read_all_sketch_members(FREC_ask_body_eid(frec->Tag()), &curves.count, &curves.tags);
    else
        FREC_collect_all_dcurve(frec, &curves.count, &curves.tags);
    for (tag_t curve : curves)
        if (RM_is_entity_displayable(curve)) light_for(frec, curve, highlight);
}

// The host body of a face group when the group holds every face of a
// displayable body, else NULL_TAG. A failing query answers its status in
// `status` and NULL_TAG.
tag_t whole_body_of_group(tag_t group, int& status) {
    tag_t kernel_body = JQ_ENTITY_null;
    if ((status = JQ_GROUP_ask_part(group, &kernel_body)) != 0) return NULL_TAG;
    const tag_t body = kernel_body == JQ_ENTITY_null ? NULL_TAG : qxlook(kernel_body);
    if (body == NULL_TAG || !RM_is_entity_displayable(body)) return NULL_TAG;
    int group_faces = 0, body_faces = 0;
    tag_t* entities = nullptr;
    tag_t* faces = nullptr;
    brevel::ScopeExit free_lists([&] {
        brevel::end_all([&] { JQ_MEMORY_free(entities); }, [&] { JQ_MEMORY_free(faces); });
    });
    if ((status = JQ_GROUP_ask_entities(group, &group_faces, &entities)) != 0) return NULL_TAG;
    if ((status = JQ_BODY_ask_faces(kernel_body, &body_faces, &faces)) != 0) return NULL_TAG;
    return group_faces == body_faces ? body : NULL_TAG;
}

// What each lit feature lit, by feature tag: the bodies it lit as whole
// bodies, or its faces. Turning the highlight off unlights the same way,
// without asking the groups again (an answer that differs then would leave
// them lit).
std::map<tag_t, std::vector<tag_t>>& lit_bodies() {
    static std::map<tag_t, std::vector<tag_t>> lit;
    return lit;
}
std::map<tag_t, std::vector<tag_t>>& lit_faces() {
    static std::map<tag_t, std::vector<tag_t>> lit;
    return lit;
}

// Unlights every one of the bodies, even when one of them fails.
void unlight_bodies(const std::vector<tag_t>& bodies) {
    brevel::end_each(bodies, [](tag_t body) { DSS_HILT_unhighlight_object(body); });
}

// When each of the feature's face groups is a whole body, lights those
// bodies rather than their faces and answers true. The bodies are all
// checked before any is lit, so a failing group leaves nothing half lit; a
// failing query answers its status in `status` and lights nothing. When
// lighting one body fails, the ones lit before it go dark again.
bool highlight_whole_bodies(FEATURE_RECORD* frec, bool highlight, int& status) {
    status = 0;
    if (BOOLEAN_is_boolean_frec(frec) || ISET_is_an_iset_frec(frec)) return false;
    TagArray groups;
    if ((status = FREC_ask_top_feats_of_frec(frec, &groups.count, &groups.tags)) != 0) return true;
    std::vector<tag_t> bodies;
    for (tag_t group : groups) {
        if (group == JQ_ENTITY_null) {
            ERROR_assertion_failed(source, 160, "keld_groups[i] != JQ_ENTITY_null");
            continue;
        }
        const tag_t body = whole_body_of_group(group, status);
        if (status != 0) return true;
        if (body == NULL_TAG) return false;
        bodies.push_back(body);
    }
    if (!highlight) {
        unlight_bodies(bodies);
        return true;
    }
    std::vector<tag_t> lit;
    lit.reserve(bodies.size());
    brevel::ScopeExit unlight_on_error([&] { unlight_bodies(lit); });
    for (tag_t body : bodies) {
        if ((status = DSS_HILT_highlight_object(body)) != 0) return true;
        lit.push_back(body);
    }
    lit_bodies()[frec->Tag()] = lit;
    unlight_on_error.release();
    return true;
}

// Appends, for every display promotion of the feature, the objects that
// stand for the list's entities in the promotion's part occurrence.
void add_promoted_copies(FEATURE_RECORD* frec, tag_t list) {
    TagArray promotions, occurrences;
    FREC_ask_display_proms_of_frec(frec, &occurrences.count, &promotions.tags, &occurrences.tags);
    promotions.count = occurrences.count;
    int own = 0;
    KI_colist(list, &own);
    for (tag_t occurrence : occurrences) {
        if (MACH__checking_level > 0 && !OCC_is_part_occurrence(occurrence))
            ERROR_assertion_failed(source, 420, "OM_is_a(occurrence, Norvik::OCC_part_occurrence)");
        for (int i = 1; i <= own; ++i) {  // the host counts list entries from 1
            tag_t entity = NULL_TAG;
            KI_gtinli(list, i, &entity);
            if (tag_t promoted = PROM_ask_object_for_part_occ(entity, occurrence); promoted != NULL_TAG)
                KI_ptinli(list, promoted);
        }
    }
}

// The entries of a kernel list (counted from 1); a failing read answers its
// status and leaves `entries` short.
int list_entries(tag_t list, std::vector<tag_t>& entries) {
    int count = 0;
    if (int status = KI_colist(list, &count); status != 0) return status;
    for (int i = 1; i <= count; ++i) {
        tag_t entity = NULL_TAG;
        if (int status = KI_gtinli(list, i, &entity); status != 0) return status;
        entries.push_back(entity);
    }
    return 0;
}

// The feature's faces and their promoted copies, as display entities.
void face_entities(FEATURE_RECORD* frec, KernelList& entities) {
    KernelList faces;
    KI_crlist(KI_LIST_TYPE_ENTITIES, &faces.list);
    ui_get_feature_faces(frec, faces.list);
    qx_tag_to_eid_list(faces.list, &entities.list);
    add_promoted_copies(frec, entities.list);
}

// Lights the feature's faces one by one and records each face lit, so that
// turning off (or an error part-way through) unlights exactly those: a list
// lit at once cannot tell which faces it lit when it fails. A list that
// cannot be read lights nothing. A feature not lit here unlights its faces
// as they are now.
int highlight_faces(FEATURE_RECORD* frec, bool highlight) {
    KernelList entities;
    face_entities(frec, entities);
    if (!highlight) return gt310s(entities.list);
    std::vector<tag_t> faces;
    if (int status = list_entries(entities.list, faces); status != 0) return status;
    std::vector<tag_t>& lit = lit_faces()[frec->Tag()];
    for (tag_t face : faces) {
        if (int status = DSS_HILT_highlight_object(face); status != 0) return status;
        lit.push_back(face);
    }
    return 0;
}

// Unlighting a face cannot fail, so every face lit goes dark.
void unlight_faces(const std::vector<tag_t>& lit) {
    for (tag_t face : lit) DSS_HILT_unhighlight_object(face);
}

bool nothing_to_light(FEATURE_RECORD* frec) {
    return SUP_ask_suppress_frec(frec) || ISET_is_an_initial_master_frec(frec) || FMA_without_keld_tag(frec) ||
           FREC_ask_top_targets_of_frec_1(frec) == NULL_TAG;
}

// Unlights what the feature lit here, as it was lit; false when it lit nothing here.
bool unlight_recorded(tag_t feature) {
    if (lit_singles().count(feature) == 0 && lit_bodies().count(feature) == 0 && lit_faces().count(feature) == 0)
        return false;
    brevel::end_all([feature] { if (auto lit = lit_singles().extract(feature)) unlight_bodies(lit.mapped()); },
                    [feature] { if (auto lit = lit_bodies().extract(feature)) unlight_bodies(lit.mapped()); },
                    [feature] { if (auto lit = lit_faces().extract(feature)) unlight_faces(lit.mapped()); });
    return true;
}

int switch_highlight(FEATURE_RECORD* frec, bool highlight) {
    if (!highlight && unlight_recorded(frec->Tag())) return 0;
    // A suppressed feature shows nothing, whatever else it is.
    if (highlight && SUP_ask_suppress_frec(frec)) return 0;
    const bool proper_feature = FREC_is_a_feat_frec(frec);
    if (!proper_feature || FREC_displays_curves(frec)) {
        highlight_curves(frec, highlight);
        if (!proper_feature) {
            if (tag_t body = FREC_ask_body_eid(frec->Tag()); body != NULL_TAG) light_for(frec, body, highlight);
            return 0;
        }
    }
    if (nothing_to_light(frec)) return 0;
    int status = 0;
    if (highlight_whole_bodies(frec, highlight, status)) return status;
    return highlight_faces(frec, highlight);
}

int feature_highlight(FEATURE_RECORD* frec, logical highlight) {
    if (frec == nullptr) return 0;
    // The feature under edit or update shows itself already.
    const tag_t feature = frec->Tag();
    if (highlight) {
        if (frec == CM_update_ask_edu_frec()) return 0;
        // A host error part-way through lighting, thrown or answered, takes
        // back what was lit.
        brevel::ScopeExit unlight_on_error([feature] { unlight_recorded(feature); });
        const int status = switch_highlight(frec, true);
        if (status == 0) unlight_on_error.release();
        return status;
    }
    // Turning off must not leave lit what this feature lit, even when a
    // query before the unlighting fails.
    brevel::ScopeExit unlight_on_error([feature] { unlight_recorded(feature); });
    if (frec == CM_update_ask_edu_frec()) {
        unlight_on_error.release();
        return 0;
    }
    const int status = switch_highlight(frec, false);
    unlight_on_error.release();
    return status;
}

int feature_edit(FEATURE_RECORD* frec, int* result) {
    // Without the edit-parameters dispatcher in the library nothing can edit
    // the feature: answer as if no edit were registered, result untouched.
    if (edit_frec_menu == nullptr) return FMI_ERR_NO_METHOD;
    edit_frec_menu(frec, result);
    return 0;
}

}  // namespace
}  // namespace brevel::frame

void FREC_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::FEATURE_PARMSClassId, &brevel::frame::feature_edit);
    FMI_set_highlight(Norvik::FEATURE_PARMSClassId, &brevel::frame::feature_highlight);
}
