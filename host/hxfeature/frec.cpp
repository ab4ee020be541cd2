#include "hxfeature/frec.h"

#include <algorithm>
#include <map>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace hx::feature {

namespace {

struct ParmsClass {
    std::string name;
    int parent = 0;
};

// Declared classes: registered at load by the stand-in and the library, so
// a host reset keeps them.
std::map<int, ParmsClass>& classes() {
    static std::map<int, ParmsClass> table;
    return table;
}

struct Feature {
    tag_t tag = NULL_TAG;
    tag_t part = NULL_TAG;
    int class_id = 0;
    std::string name;
    std::shared_ptr<Norvik::FEATURE_PARMS> parms;
    std::vector<tag_t> brefs;
    int time_stamp = 0;
    bool suppressed = false;
};

struct BodyRef {
    tag_t tag = NULL_TAG;
    tag_t body = NULL_TAG;
    std::vector<tag_t> features;  // oldest first
};

struct FaceRef {
    tag_t tag = NULL_TAG;
    tag_t face = NULL_TAG;  // host face
    tag_t feature = NULL_TAG;
};

struct FeatureState {
    hx::model::LoggedTable<Feature> features;
    hx::model::LoggedTable<BodyRef> brefs;
    hx::model::LoggedTable<FaceRef> frefs;
    // Handles stay for the whole session so a record's address never changes.
    std::map<tag_t, std::unique_ptr<Norvik::FEATURE_RECORD>> handles;
};

FeatureState& state() {
    static FeatureState s;
    return s;
}

const hx::StateRegistrar reset_features{"features", [] { state() = FeatureState{}; }};

const hx::part::OwnerRegistrar feature_owner{[](tag_t object) {
    const Feature* f = state().features.find(object);
    return f ? f->part : NULL_TAG;
}};

const Feature* find(FEATURE_RECORD_p_t frec) { return frec ? state().features.find(frec->Tag()) : nullptr; }

tag_t bref_of_body(tag_t body) {
    for (auto& [tag, b] : state().brefs.rows())
        if (b.body == body) return tag;
    return NULL_TAG;
}

tag_t fref_of_face(tag_t face) {
    for (auto& [tag, f] : state().frefs.rows())
        if (f.face == face) return tag;
    return NULL_TAG;
}

template <typename T>
void allocated_list(const std::vector<T>& items, int* count, T** list) {
    if (count) *count = static_cast<int>(items.size());
    if (list == nullptr) return;
    *list = nullptr;
    if (items.empty()) return;
    *list = static_cast<T*>(SM_alloc(items.size() * sizeof(T)));
    std::copy(items.begin(), items.end(), *list);
}

}  // namespace

int declare_parms_class(const std::string& name, int parent) {
    if (int existing = parms_class_of_name(name)) return existing;
    int id = static_cast<int>(classes().size()) + 1;
    classes()[id] = {name, parent};
    return id;
}

int parms_class_parent(int class_id) {
    auto it = classes().find(class_id);
    return it == classes().end() ? 0 : it->second.parent;
}

int parms_class_of_name(const std::string& name) {
    for (auto& [id, c] : classes())
        if (c.name == name) return id;
    return 0;
}

const std::string& parms_class_name(int class_id) {
    static const std::string none;
    auto it = classes().find(class_id);
    return it == classes().end() ? none : it->second.name;
}

tag_t create_feature(tag_t part, FeatureSpec spec) {
    const hx::part::PartRecord* p = hx::part::find_part(part);
    if (p == nullptr) return NULL_TAG;
    Feature f;
    f.tag = hx::model::new_tag();
    f.part = part;
    f.class_id = spec.class_id;
    f.name = spec.name;
    f.parms = spec.parms ? spec.parms : std::make_shared<Norvik::FEATURE_PARMS>(spec.class_id);
    f.time_stamp = p->next_time_stamp;
    for (tag_t body : spec.bodies) {
        tag_t bref = bref_of_body(body);
        if (bref == NULL_TAG) {
            BodyRef b{hx::model::new_tag(), body, {}};
            bref = b.tag;
            state().brefs.put(bref, b, "body reference created");
            // The first feature on a body owns its faces' references.
            if (const auto* e = hx::entity::find(body))
                for (tag_t face : e->faces) {
                    tag_t fref = hx::model::new_tag();
                    state().frefs.put(fref, FaceRef{fref, face, f.tag}, "face reference created");
                }
        }
        state().brefs.change(bref, [&](BodyRef& b) { b.features.push_back(f.tag); }, "feature on body");
        f.brefs.push_back(bref);
    }
    state().features.put(f.tag, f, "feature created");
    hx::part::change_part(part, [&](hx::part::PartRecord& rec) {
        rec.features.push_back(f.tag);
        rec.current_feature = f.tag;
        ++rec.next_time_stamp;
    }, "feature order");
    hx::journal().add_event("feature.created", {f.name, std::to_string(f.time_stamp)});
    return f.tag;
}

bool delete_feature(tag_t feature) {
    const Feature* f = state().features.find(feature);
    if (f == nullptr) return false;
    Feature copy = *f;
    for (tag_t bref : copy.brefs)
        state().brefs.change(bref, [feature](BodyRef& b) {
            b.features.erase(std::remove(b.features.begin(), b.features.end(), feature), b.features.end());
        }, "feature off body");
    hx::part::change_part(copy.part, [feature](hx::part::PartRecord& rec) {
        rec.features.erase(std::remove(rec.features.begin(), rec.features.end(), feature), rec.features.end());
        if (rec.current_feature == feature) rec.current_feature = rec.features.empty() ? NULL_TAG : rec.features.back();
    }, "feature order");
    state().features.erase(feature, "feature deleted");
    hx::journal().add_event("feature.deleted", copy.name);
    return true;
}

bool set_suppressed(tag_t feature, bool suppressed) {
    return state().features.change(feature, [suppressed](Feature& f) { f.suppressed = suppressed; }, "suppression");
}

Norvik::FEATURE_RECORD* record(tag_t feature) {
    if (!state().features.has(feature)) return nullptr;
    auto& handle = state().handles[feature];
    if (!handle) handle = std::make_unique<Norvik::FEATURE_RECORD>(feature);
    return handle.get();
}

int construct(const hx::HostCall& call, int class_id, const char* name, std::vector<tag_t> bodies, tag_t* feature,
              BodyRule rule) {
    if (call.programmed()) return call.result<int>();
    tag_t part = NULL_TAG;
    for (tag_t body : bodies) {
        const hx::entity::Entity* e = hx::entity::find(body);
        if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_BODY) return FREC_ERR_NO_BODY;
        if (rule == BodyRule::sheet_only && !e->sheet) return FREC_ERR_NOT_A_SHEET;
        part = e->part;
    }
    if (part == NULL_TAG) part = CONTEXT_ask_work_part();
    tag_t tag = create_feature(part, {class_id, name, std::move(bodies), nullptr});
    if (tag == NULL_TAG) return FREC_ERR_NO_FEATURE;
    if (feature) *feature = tag;
    return 0;
}

}  // namespace hx::feature

namespace Norvik {
int FEATURE_PARMSClassId = hx::feature::declare_parms_class("FEATURE_PARMS", 0);
int FLIPNORMAL_feature_parmsClassId = hx::feature::declare_parms_class("FLIPNORMAL_feature_parms", FEATURE_PARMSClassId);
int BLOCK_PARMSClassId = hx::feature::declare_parms_class("BLOCK_PARMS", FEATURE_PARMSClassId);
int BLEND_PARMSClassId = hx::feature::declare_parms_class("BLEND_PARMS", FEATURE_PARMSClassId);
int BREP_PARMSClassId = hx::feature::declare_parms_class("BREP_PARMS", FEATURE_PARMSClassId);
}  // namespace Norvik

using hx::feature::find;
using hx::feature::state;

Norvik::FEATURE_PARMS* FREC_ask_parms_of_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    const auto* f = find(frec);
    return f ? f->parms.get() : nullptr;
}

int FREC_ask_time_stamp(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<int>();
    const auto* f = find(frec);
    return f ? f->time_stamp : 0;
}

tag_t FREC_ask_feature_tag(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    const auto* f = find(frec);
    return f ? f->tag : NULL_TAG;
}

char* FREC_ask_displayed_name(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    const auto* f = find(frec);
    if (f == nullptr) return nullptr;
    return SM_string_copy((f->name + "(" + std::to_string(f->time_stamp) + ")").c_str());
}

logical FREC_is_suppressed(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<logical>();
    const auto* f = find(frec);
    return f && f->suppressed;
}

int FREC_ask_brefs(FEATURE_RECORD_p_t frec, int* count, tag_t** brefs) {
    hx::HostCall call(__func__, frec, count, brefs);
    if (call.programmed()) return call.result<int>();
    const auto* f = find(frec);
    if (f == nullptr) return FREC_ERR_NO_FEATURE;
    hx::feature::allocated_list(f->brefs, count, brefs);
    return 0;
}

int FREC_ask_frecs_of_part(tag_t part, int* count, FEATURE_RECORD_p_t** frecs) {
    hx::HostCall call(__func__, part, count, frecs);
    if (call.programmed()) return call.result<int>();
    const auto* p = hx::part::find_part(part);
    if (p == nullptr) return PART_ERR_NO_PART;
    std::vector<FEATURE_RECORD_p_t> records;
    for (tag_t t : p->features) records.push_back(hx::feature::record(t));
    hx::feature::allocated_list(records, count, frecs);
    return 0;
}

FEATURE_RECORD_p_t CM_part_get_current_feature(tag_t part) {
    hx::HostCall call(__func__, part);
    const auto* p = hx::part::find_part(part);
    return p ? hx::feature::record(p->current_feature) : nullptr;
}

int FREC_make_current_feature(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<int>();
    const auto* f = find(frec);
    if (f == nullptr) return FREC_ERR_NO_FEATURE;
    tag_t tag = f->tag;
    hx::part::change_part(f->part, [tag](hx::part::PartRecord& p) { p.current_feature = tag; }, "current feature");
    return 0;
}

FEATURE_RECORD_p_t FREC_ask_frec_of_tag(tag_t feature) {
    hx::HostCall call(__func__, feature);
    return hx::feature::record(feature);
}

tag_t BREF_ask_bref_of_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<tag_t>();
    const auto* f = find(frec);
    return f && !f->brefs.empty() ? f->brefs.front() : NULL_TAG;
}

tag_t BREF_ask_bref_of_eidbody(tag_t body) {
    hx::HostCall call(__func__, body);
    if (call.programmed()) return call.result<tag_t>();
    return hx::feature::bref_of_body(body);
}

tag_t BREF_ask_qjeid_of_bref(tag_t bref) {
    hx::HostCall call(__func__, bref);
    if (call.programmed()) return call.result<tag_t>();
    const auto* b = state().brefs.find(bref);
    // A deleted body leaves its reference without an entity.
    return b && hx::entity::find(b->body) ? b->body : NULL_TAG;
}

int BREF_ask_frecs_of_bref(tag_t bref, int* count, FEATURE_RECORD_p_t** frecs) {
    hx::HostCall call(__func__, bref, count, frecs);
    if (call.programmed()) return call.result<int>();
    const auto* b = state().brefs.find(bref);
    if (b == nullptr) return FREC_ERR_NO_BODY;
    std::vector<FEATURE_RECORD_p_t> records;
    for (tag_t t : b->features) records.push_back(hx::feature::record(t));
    hx::feature::allocated_list(records, count, frecs);
    return 0;
}

tag_t FREF_ask_fref_of_face(tag_t face) {
    hx::HostCall call(__func__, face);
    if (call.programmed()) return call.result<tag_t>();
    return hx::feature::fref_of_face(qxlook(face));
}

tag_t FREF_ask_face_of_fref(tag_t fref) {
    hx::HostCall call(__func__, fref);
    if (call.programmed()) return call.result<tag_t>();
    const auto* r = state().frefs.find(fref);
    return r && hx::entity::find(r->face) ? r->face : NULL_TAG;
}

tag_t FREF_ask_qj_eid_of_fref(tag_t fref) {
    hx::HostCall call(__func__, fref);
    if (call.programmed()) return call.result<tag_t>();
    const auto* r = state().frefs.find(fref);
    return r && hx::entity::find(r->face) ? r->face : NULL_TAG;
}

FEATURE_RECORD_p_t FREF_ask_frec_of_fref(tag_t fref) {
    hx::HostCall call(__func__, fref);
    const auto* r = state().frefs.find(fref);
    return r ? hx::feature::record(r->feature) : nullptr;
}

int FLIPNORMAL_construct(tag_t sheet, tag_t* feature) {
    hx::HostCall call(__func__, sheet, feature);
    return hx::feature::construct(call, Norvik::FLIPNORMAL_feature_parmsClassId, "Reverse Normal", {sheet}, feature,
                                  hx::feature::BodyRule::sheet_only);
}

int FLIPNORMAL_ask_other_features(tag_t sheet, logical* has_others) {
    hx::HostCall call(__func__, sheet, has_others);
    if (call.programmed()) return call.result<int>();
    bool found = false;
    if (const auto* b = state().brefs.find(hx::feature::bref_of_body(sheet)))
        for (tag_t t : b->features)
            if (const auto* f = state().features.find(t))
                found = found || f->class_id == Norvik::FLIPNORMAL_feature_parmsClassId;
    if (has_others) *has_others = found;
    return 0;
}

int FREC_ask_legacy_name_preference(int* legacy) { return hx::recorded<int>(__func__, legacy); }
