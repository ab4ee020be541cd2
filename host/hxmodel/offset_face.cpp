// Offset face features: their parameters class, their creation and the
// grouping of faces that offset together.
#include "hxmodel/offset_face.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_refs.h"
#include "hxfeature/topology_refs.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxentity/kernel_interface.h"
#include "hxmodel/solid_create.h"
#include "hxsteps/sc_collector.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {

// Makes Offset Face features and groups faces that touch. At load the parameters class and its tag
// attributes are registered; the creators later set tags by those attribute ids.
// OFFSET_create_frec takes a collector and a value text, while hx::solids::create_body_offset
// takes ready parameters and reads its faces from the newest node list, so CM_keld_to_ki_node_list
// has to make one first. That list is shared state, remembered by tag and checked again when read.
// OFFSET_SHEET_group_faces only orders faces and makes no feature.
OM::AttributeId OFFSET_PARMS::face_refsAttId{0, -1, -1}, OFFSET_PARMS::offsetAttId{0, -1, -1},
    OFFSET_PARMS::face_collectorAttId{0, -1, -1};

OM::Object* OFFSET_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) OFFSET_PARMS(memoryType, context) : nullptr;
}

void* UICOMP_face_offset::AskItemData(int kind) { return kind == 1 ? &value_field_ : nullptr; }

namespace {

using namespace OM;
using P = OFFSET_PARMS;

// Attribute codes past those of the B-curve parameters (0x80000901).
constexpr ClassAttributeStruct attribute(AttributeId* id, const char* name, std::uint32_t n, std::size_t offset,
                                         std::uint16_t length = 0) {
    // The length alone picks the kind: OM_ARRAY_VARIABLE makes a variable array of tags, the
    // default 0 a plain single tag. Codes are the base plus n, so offset with n = 2 gets
    // 0x80000A02; two rows must not share an n.
    return {&OFFSET_PARMSClassId, id, name, nullptr, nullptr, nullptr, {}, {0, -1, -1}, 0x80000A00 + n, 0,
            static_cast<std::int32_t>(offset), length == OM_ARRAY_VARIABLE ? OM_ATT_VARIABLE : OM_ATT_PLAIN,
            OM_TYPE_TAG, length, 0, 0, 0, {}};
}

const ClassAttributeStruct attributes[] = {
    attribute(&P::face_refsAttId, "face_refs", 1, offsetof(P, face_refs), OM_ARRAY_VARIABLE),
    attribute(&P::offsetAttId, "offset", 2, offsetof(P, offset)),
    attribute(&P::face_collectorAttId, "face_collector", 3, offsetof(P, face_collector)),
};

std::uint64_t parms_size(void*) { return sizeof(P); }

const hx::feature::ParmsClassRow rows[] = {
    {"Norvik::OFFSET_PARMS", &OFFSET_PARMSClassId, nullptr, {&P::CreateCallback, &parms_size}},
};

// The class table is built first, because the attributes are then attached to that class. The
// look-up by name keeps an attribute from being added twice. The rows are passed by address, from
// a static array that outlives this constructor.
const struct AtLoad {
    AtLoad() {
        const hx::feature::ParmsClassTable classes{rows};
        for (const auto& d : attributes)
            if (hx::om::find_attribute(OFFSET_PARMSClassId, d.name) == nullptr)
                hx::om::append_attribute(OFFSET_PARMSClassId, &d);
    }
} at_load;

// No collector and a failed query both give an empty list, which OFFSET_create_frec refuses. The
// members are copied so that the host block can be freed here.
std::vector<tag_t> collector_faces(tag_t collector) {
    int n = 0;
    tag_t* members = nullptr;
    if (collector == NULL_TAG || SC_collector_ask_members(collector, &n, &members) != 0) return {};
    std::vector<tag_t> faces(members, members + n);
    SM_free(members);
    return faces;
}

// A kernel answer's array, freed however the walk over it ends (a failing
// look-up inside raises).
using KernelTags = std::unique_ptr<tag_t, void (*)(void*)>;

// Neighbouring faces: those sharing an edge with `face` (host tags).
std::vector<tag_t> neighbours(tag_t face) {
    // The result is unfiltered: an edge also reports the face itself, and a neighbour appears once
    // per shared edge. A box face with four edges of two faces each gives 8 entries, 4 of them the
    // face itself. The grouping sorts these out with its taken marks.
    std::vector<tag_t> result;
    int n_edges = 0;
    tag_t* edges_answer = nullptr;
    if (JQ_FACE_ask_edges(ES_solid_ask_keldon_tag(face), &n_edges, &edges_answer) != 0) return result;
    const KernelTags edges(edges_answer, &SM_free);
    for (int e = 0; e < n_edges; ++e) {
        int n_faces = 0;
        tag_t* faces_answer = nullptr;
        if (JQ_EDGE_ask_faces(edges.get()[e], &n_faces, &faces_answer) != 0) continue;
        const KernelTags faces(faces_answer, &SM_free);
        for (int f = 0; f < n_faces; ++f) result.push_back(qxlook(faces.get()[f]));
    }
    return result;
}

}  // namespace
}  // namespace Norvik

int OFFSET_create_frec(tag_t bref, const char* value, tag_t collector, tag_t* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), bref, value, collector, feature);
    if (feature) *feature = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    const tag_t body = BREF_ask_qjeid_of_bref(bref);
    const std::vector<tag_t> faces = Norvik::collector_faces(collector);
    if (feature == nullptr || value == nullptr || body == NULL_TAG || faces.empty()) return OFFSET_ERR_BAD_INPUT;
    const tag_t part = CONTEXT_ask_work_part();
    tag_t exp = NULL_TAG;
    // The expression is made before the feature, so the failure branch below has to delete it;
    // otherwise it would stay in the part with no feature using it.
    if (const int code = EXP_create_system_exp(part, value, &exp); code != 0) return code;
    const tag_t made = hx::feature::create_feature(part, {Norvik::OFFSET_PARMSClassId, "Offset Face", {body}});
    Norvik::FEATURE_PARMS* parms = made != NULL_TAG ? FREC_ask_parms_of_frec(FREC_ask_frec_of_tag(made)) : nullptr;
    if (parms == nullptr) {
        EXP_delete_exp(exp);
        return OFFSET_ERR_BAD_INPUT;
    }
    OM_set_tag(parms, Norvik::OFFSET_PARMS::offsetAttId, exp);
    OM_set_tag(parms, Norvik::OFFSET_PARMS::face_collectorAttId, collector);
    // The reference of each face is told of the new feature; a face without one is skipped and
    // does not fail the call. The parameters keep the collector here, whereas create_body_offset
    // fills face_refs.
    for (tag_t face : faces) {
        const tag_t fref = FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(face));
        if (fref != NULL_TAG) hx::feature::add_referencing(fref, made);
    }
    *feature = made;
    return 0;
}

logical MODL_is_feature_valid_to_offset(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // The live check comes first, so a dead record is not asked about suppression. Of the body
    // types only JQ_BODY_TYPE_SOLID passes below; a sheet body does not.
    if (hx::feature::live_tag(frec) == NULL_TAG || FREC_is_suppressed(frec)) return false;
    int type = 0;
    const tag_t body = FREC_ask_top_target_of_frec(frec);
    return body != NULL_TAG && JQ_BODY_ask_type(body, &type) == 0 && type == JQ_BODY_TYPE_SOLID;
}

int check_offset_parms(Norvik::OFFSET_PARMS* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<int>();
    if (parms == nullptr || !OM_valid_pointer(parms) || !OM_check_ptr_class(parms, Norvik::OFFSET_PARMSClassId))
        return OFFSET_ERR_BAD_INPUT;
    double value = 0;
    // Only whether the expression evaluates counts: the value is dropped, so 0 or a negative
    // offset passes.
    return EXP_ask_value_of_exp(parms->offset, &value) == 0 ? 0 : OFFSET_ERR_BAD_INPUT;
}

namespace {
// The newest node list made for the feature model (it may be deleted since).
tag_t& newest_node_list() {
    static tag_t list = NULL_TAG;
    return list;
}
const hx::StateRegistrar reset_node_list{"root node list", [] { newest_node_list() = NULL_TAG; }};
}  // namespace

// Taking the node list back cannot fail.
const hx::GivesBack node_list_gives_back{"CM_delete_ki_node_list"};

int CM_keld_to_ki_node_list(int list_type, tag_t faces, tag_t* node_list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list_type, faces, node_list);
    if (call.programmed()) return call.result<int>();
    const bool known_type = list_type == KI_LIST_TYPE_INTEGERS || list_type == KI_LIST_TYPE_TAGS;
    if (node_list == nullptr || !known_type || hx::kernel::list_type(faces) == 0) return KI_ERR_BAD_LIST;
    // The entries are checked before a list is created, so one that is no face refuses the call
    // with nothing to take back.
    std::vector<tag_t> kernel_faces;
    for (tag_t word : hx::kernel::list_words(faces)) {
        const tag_t face = hx::solids::host_entity(word);
        if (!hx::entity::is_face(face)) return KI_ERR_BAD_LIST;
        kernel_faces.push_back(ES_solid_ask_keldon_tag(face));
    }
    if (const int status = KI_crlist(list_type, node_list); status != 0) return status;
    int status = 0;
    try {
        // An empty face list is no error here: the caller gets an empty node list and status 0,
        // and create_body_offset refuses that list later.
        if (!kernel_faces.empty())
            status = KI_pttgli(*node_list, 1, static_cast<int>(kernel_faces.size()), kernel_faces.data());
    } catch (...) {
        KI_delist(*node_list);  // a list half filled is no answer
        *node_list = NULL_TAG;
        throw;
    }
    if (status != 0) {
        KI_delist(*node_list);
        *node_list = NULL_TAG;
        return status;
    }
    // Only a completely filled list is remembered; after a failure the one before stays the
    // newest.
    newest_node_list() = *node_list;
    return 0;
}

tag_t hx::solids::root_node_list() {
    // CM_delete_ki_node_list does not clear the remembered tag, so the list is asked for its type
    // again, and 0 counts as gone. There is no falling back to an older list.
    const tag_t list = newest_node_list();
    return list != NULL_TAG && hx::kernel::list_type(list) != 0 ? list : NULL_TAG;
}

int CM_delete_ki_node_list(tag_t node_list) {
    hx::HostCall call(HX_CALL_SITE(__func__), node_list);
    if (call.programmed()) return call.result<int>();
    return KI_delist(node_list);
}

// Finds connected groups by a breadth-first walk from each face not yet taken. Given A, B, C, D
// with only A and C sharing an edge, ordered is A, C, B, D and sizes is 2, 1, 1, so a caller
// splits ordered by running sums. On success the sizes add up to n_faces; a count of 0 or less
// gives 0 with null arrays.
int OFFSET_SHEET_group_faces(int n_faces, const tag_t* faces, int* n_groups, int** sizes, tag_t** ordered) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_faces, faces, n_groups, sizes, ordered);
    *n_groups = 0, *sizes = nullptr, *ordered = nullptr;
    if (call.programmed()) return call.result<int>();
    if (n_faces <= 0) return 0;
    const std::vector<tag_t> given(faces, faces + n_faces);
    for (tag_t f : given)
        if (ES_solid_ask_keldon_tag(f) == NULL_TAG) return 1;
    std::vector<tag_t> order;
    std::vector<int> group_sizes;
    std::vector<bool> taken(given.size(), false);
    for (std::size_t seed = 0; seed < given.size(); ++seed) {
        if (taken[seed]) continue;
        // The faces of the list reached from the seed over shared edges.
        std::vector<std::size_t> queue{seed};
        // Faces are marked when queued, not when visited, so one reached from two neighbours is
        // queued once.
        taken[seed] = true;
        // The queue grows while it is walked, hence the index: push_back may move the storage,
        // which would break an iterator.
        for (std::size_t q = 0; q < queue.size(); ++q) {
            order.push_back(given[queue[q]]);
            for (tag_t next : Norvik::neighbours(given[queue[q]]))
                for (std::size_t i = 0; i < given.size(); ++i)
                    if (!taken[i] && given[i] == next) taken[i] = true, queue.push_back(i);
        }
        group_sizes.push_back(static_cast<int>(queue.size()));
    }
    *sizes = static_cast<int*>(SM_alloc(group_sizes.size() * sizeof(int)));
    *ordered = static_cast<tag_t*>(SM_alloc(order.size() * sizeof(tag_t)));
    // The caller gets both blocks or neither, and *n_groups is still 0 at this point.
    if (*sizes == nullptr || *ordered == nullptr) {
        SM_free(*sizes), SM_free(*ordered);
        *sizes = nullptr, *ordered = nullptr;
        return 1;
    }
    std::copy(group_sizes.begin(), group_sizes.end(), *sizes);
    std::copy(order.begin(), order.end(), *ordered);
    *n_groups = static_cast<int>(group_sizes.size());
    return 0;
}

// The whole-body offset the older Offset Faces menu makes through the
// general feature creation: its offset parameters, checked, and the faces
// of the feature model's root node list.
namespace {

constexpr int kBodyOffsetMode = 3, kOffsetFeatureType = 44, kBodyOffsetSubtype = 1;

tag_t body_offset_refused(int code, int* error) {
    if (error != nullptr) *error = code;
    return NULL_TAG;
}

}  // namespace

tag_t hx::solids::create_body_offset(int mode, int feature_type, int subtype, Norvik::FEATURE_PARMS* parms, int* error) {
    if (error != nullptr) *error = 0;
    if (mode != kBodyOffsetMode || feature_type != kOffsetFeatureType || subtype != kBodyOffsetSubtype ||
        !OM_check_ptr_class(parms, Norvik::OFFSET_PARMSClassId))
        return body_offset_refused(OFFSET_ERR_BAD_INPUT, error);
    auto* given = static_cast<Norvik::OFFSET_PARMS*>(parms);
    if (given->body_offset != 1 || check_offset_parms(given) != 0) return body_offset_refused(OFFSET_ERR_BAD_INPUT, error);
    const tag_t list = root_node_list();
    if (list == NULL_TAG) return body_offset_refused(SOLID_ERR_NO_OBJECTS, error);
    const tag_t part = CONTEXT_ask_work_part();
    std::vector<tag_t> faces;
    tag_t body = NULL_TAG;
    for (tag_t word : hx::kernel::list_words(list)) {
        const hx::entity::Entity* face = hx::entity::find(host_entity(word));
        if (face == nullptr || !hx::entity::is_face(face->tag)) return body_offset_refused(SOLID_ERR_BAD_INPUT, error);
        // The first face fixes the body and later ones must match it: faces on bodies 1, 1, 2 fail
        // at the third. No feature exists yet, so a refusal has nothing to undo.
        if (face->part != part || (body != NULL_TAG && face->body != body)) return body_offset_refused(SOLID_ERR_FOREIGN_OBJECT, error);
        body = face->body;
        faces.push_back(face->tag);
    }
    if (faces.empty()) return body_offset_refused(SOLID_ERR_NO_OBJECTS, error);
    const tag_t feature = hx::feature::create_feature(part, {Norvik::OFFSET_PARMSClassId, "Offset Face", {body}});
    // The feature has its own parameters object; given is only read, and both then name the same
    // offset expression by tag.
    auto* own = feature != NULL_TAG ? static_cast<Norvik::OFFSET_PARMS*>(hx::feature::parms_of(feature)) : nullptr;
    if (own == nullptr) return body_offset_refused(OFFSET_ERR_BAD_INPUT, error);
    try {
        OM_set_tag(own, Norvik::OFFSET_PARMS::offsetAttId, given->offset);
        own->body_offset = 1;
        std::vector<tag_t> frefs;
        // Faces without a reference are left out, so face_refs may be shorter than the face list.
        for (tag_t face : faces)
            if (const tag_t fref = hx::feature::face_reference(face); fref != NULL_TAG) frefs.push_back(fref);
        OM_set_tags(own, Norvik::OFFSET_PARMS::face_refsAttId, static_cast<int>(frefs.size()), frefs.data());
        for (tag_t fref : frefs) hx::feature::add_referencing(fref, feature);
    } catch (...) {
        hx::feature::delete_feature(feature);  // a feature half made is none
        throw;
    }
    return feature;
}
