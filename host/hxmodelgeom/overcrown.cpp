// The global-shaping feature's parameters and the host services of the
// global-shaping command.
#include "hxmodelgeom/overcrown.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxfeaturebuilders/builder.h"
#include "hxpartdoc/part.h"
#include "hxsteps/cmp_rt.h"
#include "hxvehicle/die_punch.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/journal.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {

OM::AttributeId OVERCROWN_feature_parms::law_surfAttId{0, -1, -1};

// Constructs the object in memory the caller supplies, so nothing is allocated here; null memory
// gives null back.
OM::Object* OVERCROWN_feature_parms::CreateCallback(void* memory, int memoryType, void* context) {
    if (memory == nullptr) return nullptr;
    auto* parms = new (memory) OVERCROWN_feature_parms(memoryType, context);
    // Null means nothing is kept yet: store() allocates a block only while its pointer is null,
    // and the readers test for null before they copy. Placement new leaves these fields unset, so
    // both must be cleared here.
    parms->law_surf = nullptr;
    parms->faces = nullptr;
    return parms;
}

}  // namespace Norvik

namespace {

using namespace Norvik::OM;

// Attribute code of this schema: 0x80005701.
const ClassAttributeStruct overcrown_attributes[] = {
    {&Norvik::OVERCROWN_feature_parmsClassId, &Norvik::OVERCROWN_feature_parms::law_surfAttId, "law_surf", nullptr,
     nullptr, nullptr, {}, {0, -1, -1}, 0x80005701u, 0,
     static_cast<std::int32_t>(offsetof(Norvik::OVERCROWN_feature_parms, law_surf)), OM_ATT_PLAIN, OM_TYPE_POINTER,
     0, 0, 0, 0, {}},
};
// Pairs the class name and id with the callback that constructs an object and one that gives its
// size; the size must stay that of the whole class, because CreateCallback builds the object in
// place.
const hx::feature::ParmsClassRow rows[] = {
    {"Norvik::OVERCROWN_feature_parms", &Norvik::OVERCROWN_feature_parmsClassId, nullptr,
     {&Norvik::OVERCROWN_feature_parms::CreateCallback,
      [](void*) -> std::uint64_t { return sizeof(Norvik::OVERCROWN_feature_parms); }}},
};
// Runs during static initialisation. The class table is constructed before the class id is used to
// look up attributes, and an attribute is appended only when the class has none of that name. The
// address of the array element is what gets passed on, so the array has static storage.
const struct AtLoad {
    AtLoad() {
        const hx::feature::ParmsClassTable table{rows};
        for (const auto& d : overcrown_attributes)
            if (hx::om::find_attribute(Norvik::OVERCROWN_feature_parmsClassId, d.name) == nullptr)
                hx::om::append_attribute(Norvik::OVERCROWN_feature_parmsClassId, &d);
    }
} at_load;

// Gives null for a null record, a feature without parameters, or parameters of another class. The
// class check has to come before the static_cast, which verifies nothing itself; callers rely on
// the null to reject features of other kinds.
Norvik::OVERCROWN_feature_parms* parms_of(FEATURE_RECORD_p_t frec) {
    Norvik::FEATURE_PARMS* parms = frec != nullptr ? hx::feature::parms_of(frec->Tag()) : nullptr;
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::OVERCROWN_feature_parmsClassId)) return nullptr;
    return static_cast<Norvik::OVERCROWN_feature_parms*>(parms);
}

// Copies the tags into an SM_alloc block that passes to the caller. Null stands for an empty list
// and for a failed allocation alike, so callers take their count from the pointer and never report
// tags without a block.
tag_t* host_copy(const std::vector<tag_t>& tags) {
    if (tags.empty()) return nullptr;
    auto* copy = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size()));
    if (copy != nullptr) std::copy(tags.begin(), tags.end(), copy);
    return copy;
}

// A body that lists no faces answers false here, so the callers below treat it like any object
// that is not a body.
bool is_body(tag_t object) {
    const auto* e = hx::entity::find(object);
    return e != nullptr && e->subtype == ENTITY_SUBTYPE_BODY && !e->faces.empty();
}

// Writes the record into the feature's parameters (host-owned; the feature
// keeps them for its life, so undo of its creation needs no more).
void store(Norvik::OVERCROWN_feature_parms& parms, const OVERCROWN_s& r) {
    // Allocated on the first store and reused by later edits, so a pointer from law_of() stays the
    // same and shows the new values.
    if (parms.law_surf == nullptr)
        parms.law_surf = static_cast<OVERCROWN_law_parms_s*>(hx::alloc_host_owned(sizeof(OVERCROWN_law_parms_s)));
    // The vector is constructed in the raw block with placement new; assigning to it without that
    // would work on an object that does not exist.
    if (parms.faces == nullptr)
        if (void* block = hx::alloc_host_owned(sizeof(std::vector<tag_t>)); block != nullptr)
            parms.faces = new (block) std::vector<tag_t>;
    if (parms.law_surf != nullptr) {
        parms.law_surf->version = r.law.version;
        parms.law_surf->control_by = r.control_by;
        parms.law_surf->type = r.type;
        parms.law_surf->output = r.output;
        std::memcpy(parms.law_surf->height_text, r.law.height_text, LAW_SURF_TEXT_SIZE);
    }
    // A negative count is raised to 0, so the range is empty and the kept list is cleared; a count
    // of 3 replaces the whole list with those three tags.
    if (parms.faces != nullptr) parms.faces->assign(r.faces, r.faces + std::max(r.n_faces, 0));
}

// A new feature of the record's faces; 0 or an error code.
int make_feature(OVERCROWN_s* record) {
    // Checked before anything is created, so a record without faces leaves no feature behind.
    if (record->n_faces <= 0 || record->faces == nullptr) return OVERCROWN_ERR_NO_FACES;
    std::vector<tag_t> bodies;
    for (int i = 0; i < record->n_faces; ++i) {
        const auto* e = hx::entity::find(record->faces[i]);
        if (e == nullptr) return OVERCROWN_ERR_NO_FACES;
        // A body stands for itself and any other object for the body it belongs to. Each body is
        // kept once, in the order first met: three faces, two of them on one body, give two
        // bodies.
        const tag_t body = e->subtype == ENTITY_SUBTYPE_BODY ? e->tag : e->body;
        if (std::find(bodies.begin(), bodies.end(), body) == bodies.end()) bodies.push_back(body);
    }
    const tag_t feature = hx::feature::create_feature(
        CONTEXT_ask_work_part(), {Norvik::OVERCROWN_feature_parmsClassId, "Global Shaping", bodies});
    Norvik::FEATURE_RECORD* frec = hx::feature::record(feature);
    Norvik::OVERCROWN_feature_parms* parms = parms_of(frec);
    if (parms == nullptr) return OVERCROWN_ERR_NO_FACES;
    store(*parms, *record);
    // Set only once the parameters are stored, so the caller's record points at the feature only
    // on success.
    record->frec = frec;
    hx::journal().add_event("overcrown.created",
                            std::vector<std::string>{std::to_string(record->n_faces), std::to_string(feature)});
    return 0;
}

// Finds the parameters through record->frec, which the caller must have set; a null record or a
// feature of another class gives the error with nothing written.
int edit_feature(OVERCROWN_s* record) {
    Norvik::OVERCROWN_feature_parms* parms = parms_of(record->frec);
    if (parms == nullptr) return OVERCROWN_ERR_NO_FACES;
    store(*parms, *record);
    hx::journal().add_event("overcrown.edited", std::vector<std::string>{std::to_string(record->n_faces)});
    return 0;
}

// Frees each group before the array that holds them, since the group pointers are read from that
// array. The null test in the loop condition covers a count left without an array, and the reset
// keeps a later call from freeing the same groups twice.
void free_groups(LAW_SURF_s* law) {
    for (int g = 0; law->face_groups != nullptr && g < law->n_face_groups; ++g) SM_free(law->face_groups[g]);
    SM_free(law->face_groups);
    law->face_groups = nullptr;
    law->n_face_groups = 0;
}

}  // namespace

// Fills the record from the kept parameters. The faces are a fresh copy that the caller must free,
// and the old record->faces pointer is overwritten without being freed. The flag only goes into
// the call record.
int OVERCROWN_read_frec(FEATURE_RECORD_p_t frec, OVERCROWN_s* record, logical flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, record, flag);
    if (call.programmed()) return call.result<int>();
    const Norvik::OVERCROWN_feature_parms* parms = parms_of(frec);
    if (parms == nullptr || record == nullptr) return OVERCROWN_ERR_NO_FACES;
    record->frec = frec;
    record->faces = parms->faces != nullptr ? host_copy(*parms->faces) : nullptr;
    // Counted from the copy, so a failed allocation reads as zero faces instead of a count with a
    // null pointer.
    record->n_faces = record->faces != nullptr ? static_cast<int>(parms->faces->size()) : 0;
    if (parms->law_surf != nullptr) {
        record->control_by = parms->law_surf->control_by;
        record->type = parms->law_surf->type;
        record->output = parms->law_surf->output;
        record->law.version = parms->law_surf->version;
        std::memcpy(record->law.height_text, parms->law_surf->height_text, LAW_SURF_TEXT_SIZE);
    }
    // The law record repeats values of the outer record, so this must follow the copy above. If
    // the feature keeps no law parameters, the values the caller already had are used.
    record->law.frec = frec;
    // Only 0 selects the function page; every other value selects the surface page.
    record->law.page = record->control_by == 0 ? LAW_SURF_BY_FUNCTION : LAW_SURF_BY_SURFACE;
    record->law.shaping_type = record->type;
    record->law.output = record->output;
    return 0;
}

// The outputs are cleared before a programmed answer is returned, so they are defined in that case
// too. Duplicates are kept: a body of six faces passed with one of those faces gives seven tags.
int OVERCROWN_ask_faces(int n_objects, const tag_t* objects, int* n_faces, tag_t** faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_objects, objects, n_faces, faces);
    *n_faces = 0;
    *faces = nullptr;
    if (call.programmed()) return call.result<int>();
    if (n_objects <= 0 || objects == nullptr) return 1;
    std::vector<tag_t> found;
    for (int i = 0; i < n_objects; ++i) {
        // is_body() has just found this object, which is why the second lookup is dereferenced
        // without a test.
        if (is_body(objects[i]))
            for (tag_t f : hx::entity::find(objects[i])->faces) found.push_back(f);
        else
            found.push_back(objects[i]);
    }
    *faces = host_copy(found);
    *n_faces = *faces != nullptr ? static_cast<int>(found.size()) : 0;
    return 0;
}

// Keeps the input order within each list. Unlike OVERCROWN_ask_faces, no objects is no error here:
// the answer is 0 with both lists null.
int OVERCROWN_separate_faces(int n_objects, const tag_t* objects, int* n_faces, tag_t** faces, int* n_bodies,
                             tag_t** bodies) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_objects, objects, n_faces, faces, n_bodies, bodies);
    *n_faces = *n_bodies = 0;
    *faces = *bodies = nullptr;
    if (call.programmed()) return call.result<int>();
    std::vector<tag_t> f, b;
    for (int i = 0; objects != nullptr && i < n_objects; ++i) (is_body(objects[i]) ? b : f).push_back(objects[i]);
    *faces = host_copy(f);
    *n_faces = *faces != nullptr ? static_cast<int>(f.size()) : 0;
    *bodies = host_copy(b);
    *n_bodies = *bodies != nullptr ? static_cast<int>(b.size()) : 0;
    return 0;
}

// The tolerance is recorded but does not affect the grouping: three bodies give three groups of
// one, however close they are.
int OVERCROWN_group_bodies(int n_bodies, const tag_t* bodies, double distance_tolerance, int* n_groups, int** sizes,
                           tag_t*** groups) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_bodies, bodies, distance_tolerance, n_groups, sizes, groups);
    *n_groups = 0;
    *sizes = nullptr;
    *groups = nullptr;
    if (call.programmed()) return call.result<int>();
    if (n_bodies <= 0 || bodies == nullptr) return 1;
    std::vector<std::vector<tag_t>> made;
    for (int i = 0; i < n_bodies; ++i) made.push_back({bodies[i]});
    return hx::vehicle::hand_out_groups(made, n_groups, sizes, groups) ? 0 : 1;
}

int OVERCROWN_create_frec(OVERCROWN_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<int>();
    return make_feature(record);
}

int OVERCROWN_populate_parms(int mode, OVERCROWN_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, record);
    if (call.programmed()) return call.result<int>();
    return edit_feature(record);
}

// The builder decides between creating and editing. When it has a feature, record->frec is
// replaced by that feature's record first, because edit_feature() looks the parameters up through
// it.
int JAUTL_OVERCROWN_edit_overcrown_feature(unsigned builder, OVERCROWN_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder, record);
    if (call.programmed()) return call.result<int>();
    const hx::builders::Builder* b = hx::builders::find(builder, hx::builders::Kind::overcrown);
    if (b == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    if (b->feature == NULL_TAG) return make_feature(record);
    record->frec = hx::feature::record(b->feature);
    return edit_feature(record);
}

int LAW_SURF_read_parms(logical flag, FEATURE_RECORD_p_t frec, void* law_parms, LAW_SURF_s* law) {
    hx::HostCall call(HX_CALL_SITE(__func__), flag, frec, law_parms, law);
    if (call.programmed()) return call.result<int>();
    // The untyped pointer is cast without a check, so it must point at an OVERCROWN_law_parms_s,
    // as the law_surf attribute does.
    const auto* stored = static_cast<const OVERCROWN_law_parms_s*>(law_parms);
    if (stored == nullptr || law == nullptr) return OVERCROWN_ERR_NO_FACES;
    law->frec = frec;
    law->version = stored->version;
    law->shaping_type = stored->type;
    law->output = stored->output;
    std::memcpy(law->height_text, stored->height_text, LAW_SURF_TEXT_SIZE);
    return 0;
}

// Only frees the law record's arrays: the host does not fail it.
const hx::GivesBack LAW_SURF_free_data_gives_back{"LAW_SURF_free_data"};

// Empties the record but does not free the record itself; a null record is accepted. Pointers and
// counts are reset together so that no count outlives its array.
int LAW_SURF_free_data(LAW_SURF_s* law) {
    hx::HostCall call(HX_CALL_SITE(__func__), law);
    if (call.programmed()) return call.result<int>();
    if (law == nullptr) return 0;
    if (law->region.strings != nullptr) CMP_RT_free(&law->region);
    free_groups(law);
    SM_free(law->private_faces);
    law->private_faces = nullptr;
    law->n_private_faces = 0;
    // Goes through the public function, so this nested call makes its own HostCall and can be
    // programmed separately.
    LAW_SURF_free_topol_data(law);
    return 0;
}

// Only frees the law record's arrays: the host does not fail it.
const hx::GivesBack LAW_SURF_free_topol_data_gives_back{"LAW_SURF_free_topol_data"};

// Can be called alone to drop just these two arrays while the rest of the law record stays in use.
int LAW_SURF_free_topol_data(LAW_SURF_s* law) {
    hx::HostCall call(HX_CALL_SITE(__func__), law);
    if (call.programmed()) return call.result<int>();
    if (law == nullptr) return 0;
    SM_free(law->topology);
    law->topology = nullptr;
    law->n_topology = 0;
    SM_free(law->facet_bodies);
    law->facet_bodies = nullptr;
    law->n_facet_bodies = 0;
    return 0;
}

namespace hx::overcrown {

// Returns the feature's own list, not a copy: the caller must not free it, and a later edit
// changes its contents in place.
const std::vector<tag_t>* faces_of(tag_t feature) {
    const Norvik::OVERCROWN_feature_parms* parms = parms_of(hx::feature::record(feature));
    return parms != nullptr ? parms->faces : nullptr;
}

// Also points into the live parameters; null for another kind of feature or one that has stored no
// law yet.
const OVERCROWN_law_parms_s* law_of(tag_t feature) {
    const Norvik::OVERCROWN_feature_parms* parms = parms_of(hx::feature::record(feature));
    return parms != nullptr ? parms->law_surf : nullptr;
}

}  // namespace hx::overcrown
