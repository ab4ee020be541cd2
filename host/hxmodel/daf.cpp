// Data-access features: the stand-in keeps each feature's translated data as
// plain values and hands out the host record built from the host allocator,
// so a listing that forgets DAF_free_data shows up as a leak.
#include "hxmodel/daf.h"

#include <algorithm>
#include <map>

#include "hxcore/sm.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Translated data by feature tag. The function-local static is built on first use, so the order in
// which static objects are initialised does not matter to callers.
std::map<tag_t, hx::daf::Data>& store() {
    static std::map<tag_t, hx::daf::Data> s;
    return s;
}

const hx::StateRegistrar reset_daf{"data-access data", [] { store().clear(); }};

// Builds the host record; an allocation the host refuses marks the build
// failed, and what is built so far stays consistent for DAF_free_data (an
// array that could not be had counts no elements).
struct Builder {
    // Sticky: a refused allocation sets it, build carries on regardless, and DAF_ask_data tests it
    // once at the end.
    bool failed = false;

    // An empty text is still allocated, so the caller gets an empty string and not null.
    char* copy(const std::string& text) {
        char* out = SM_string_copy(text.c_str());
        if (out == nullptr) failed = true;
        return out;
    }
    // An absent text gives null without marking a failure; that is how the caller tells absent
    // from empty.
    char* copy(const std::optional<std::string>& text) { return text ? copy(*text) : nullptr; }

    template <typename T>
    T* array_of(std::size_t n) {
        // No elements means a null array and no failure, so null by itself does not mean that
        // memory ran out.
        if (n == 0) return nullptr;
        auto* out = static_cast<T*>(SM_calloc(n, sizeof(T)));
        if (out == nullptr) failed = true;
        return out;
    }

    // Answers the array and sets *n to match it. Three pairs and a refused array give null and 0,
    // so free_name_values has nothing to walk. A refused text inside leaves a null member, and the
    // count stays 3.
    DAF_name_value_s* name_values(const std::vector<hx::daf::NameValue>& in, int* n) {
        auto* out = array_of<DAF_name_value_s>(in.size());
        *n = out ? count(in.size()) : 0;
        for (std::size_t i = 0; out && i < in.size(); ++i) out[i] = {copy(in[i].name), copy(in[i].value)};
        return out;
    }

    DAF_attribute_s* attributes(const std::vector<hx::daf::Attribute>& in, int* n) {
        auto* out = array_of<DAF_attribute_s>(in.size());
        *n = out ? count(in.size()) : 0;
        for (std::size_t i = 0; out && i < in.size(); ++i)
            out[i] = {copy(in[i].name), copy(in[i].value), copy(in[i].kind)};
        return out;
    }

    static int count(std::size_t n) { return static_cast<int>(n); }

    // Null when the record itself cannot be had; else the record, failed or not.
    DAF_parms_data_s* build(const hx::daf::Data& d) {
        // The record has to start zeroed: transform is not assigned below when the data has none,
        // yet free_record reads it.
        auto* r = static_cast<DAF_parms_data_s*>(SM_calloc(1, sizeof(DAF_parms_data_s)));
        if (r == nullptr) {
            failed = true;
            return nullptr;
        }
        r->source_name = copy(d.source_name);
        r->source_type = copy(d.source_type);
        r->target_feature = copy(d.target_feature);
        r->tool_feature = copy(d.tool_feature);
        r->status = d.status;
        r->tolerance = d.tolerance;
        if (d.transform) {
            r->transform = array_of<double>(16);
            if (r->transform) std::copy(d.transform->begin(), d.transform->end(), r->transform);
        }
        r->brefs = array_of<tag_t>(d.brefs.size());
        r->n_brefs = r->brefs ? count(d.brefs.size()) : 0;
        if (r->brefs) std::copy(d.brefs.begin(), d.brefs.end(), r->brefs);
        r->parameters = name_values(d.parameters, &r->n_parameters);
        r->attributes = attributes(d.attributes, &r->n_attributes);
        r->sub_objects = array_of<DAF_sub_object_s>(d.sub_objects.size());
        r->n_sub_objects = r->sub_objects ? count(d.sub_objects.size()) : 0;
        // Runs to the record's own count and not the source's size: after a refused array the
        // count is 0 and the null pointer is not touched.
        for (int i = 0; i < r->n_sub_objects; ++i) {
            const auto& s = d.sub_objects[static_cast<std::size_t>(i)];
            DAF_sub_object_s& out = r->sub_objects[i];
            out.id = copy(s.id);
            out.type = copy(s.type);
            out.parameters = name_values(s.parameters, &out.n_parameters);
            out.attributes = attributes(s.attributes, &out.n_attributes);
            out.object = s.object;
        }
        r->topology_objects = array_of<DAF_topology_object_s>(d.topology_objects.size());
        r->n_topology_objects = r->topology_objects ? count(d.topology_objects.size()) : 0;
        for (int i = 0; i < r->n_topology_objects; ++i) {
            const auto& t = d.topology_objects[static_cast<std::size_t>(i)];
            // The points are rows of three doubles in one block, so a single SM_free gives them
            // all back.
            auto* points = t.points.empty() ? nullptr : static_cast<double(*)[3]>(SM_calloc(t.points.size(), sizeof(double[3])));
            if (!t.points.empty() && points == nullptr) failed = true;
            for (std::size_t k = 0; points && k < t.points.size(); ++k)
                std::copy(t.points[k].begin(), t.points[k].end(), points[k]);
            // Filled by place, so the values must keep the order of the struct's members. The
            // count is 0 when the points could not be had.
            r->topology_objects[i] = {copy(t.id), copy(t.type), copy(t.target_feature),
                                      points ? count(t.points.size()) : 0, points};
        }
        r->constraint_sets = array_of<DAF_constraint_set_s>(d.constraint_sets.size());
        r->n_constraint_sets = r->constraint_sets ? count(d.constraint_sets.size()) : 0;
        for (int i = 0; i < r->n_constraint_sets; ++i) {
            const auto& c = d.constraint_sets[static_cast<std::size_t>(i)];
            auto* constraints = array_of<DAF_constraint_s>(c.constraints.size());
            // A refused constraints array skips the loop, and the set below still gets its id,
            // plane and tolerance, with a count of 0.
            for (std::size_t k = 0; constraints && k < c.constraints.size(); ++k) {
                const auto& k_ = c.constraints[k];
                constraints[k] = {copy(k_.type), copy(k_.dimension_type), copy(k_.value),
                                  copy(k_.reference1), copy(k_.reference2), copy(k_.reference3)};
            }
            r->constraint_sets[i] = {copy(c.id), copy(c.plane), c.distance_tolerance,
                                     constraints ? count(c.constraints.size()) : 0, constraints};
        }
        return r;
    }
};

// Frees the texts before the array that holds their pointers. A text that is null goes to SM_free
// as it is.
void free_name_values(DAF_name_value_s* p, int n) {
    for (int i = 0; p && i < n; ++i) SM_free(p[i].name), SM_free(p[i].value);
    SM_free(p);
}

void free_attributes(DAF_attribute_s* p, int n) {
    for (int i = 0; p && i < n; ++i) SM_free(p[i].name), SM_free(p[i].value), SM_free(p[i].kind);
    SM_free(p);
}

// Undoes build from the inside out, since the nested pointers live in the arrays freed after them.
// It also takes a partly built record, because a refused array has a count of 0 at each level.
void free_record(DAF_parms_data_s* r) {
    if (r == nullptr) return;
    for (char* text : {r->source_name, r->source_type, r->target_feature, r->tool_feature}) SM_free(text);
    SM_free(r->transform);
    SM_free(r->brefs);
    free_name_values(r->parameters, r->n_parameters);
    free_attributes(r->attributes, r->n_attributes);
    for (int i = 0; r->sub_objects && i < r->n_sub_objects; ++i) {
        DAF_sub_object_s& s = r->sub_objects[i];
        SM_free(s.id), SM_free(s.type);
        free_name_values(s.parameters, s.n_parameters);
        free_attributes(s.attributes, s.n_attributes);
    }
    SM_free(r->sub_objects);
    for (int i = 0; r->topology_objects && i < r->n_topology_objects; ++i) {
        DAF_topology_object_s& t = r->topology_objects[i];
        SM_free(t.id), SM_free(t.type), SM_free(t.target_feature), SM_free(t.points);
    }
    SM_free(r->topology_objects);
    for (int i = 0; r->constraint_sets && i < r->n_constraint_sets; ++i) {
        DAF_constraint_set_s& c = r->constraint_sets[i];
        for (int k = 0; c.constraints && k < c.n_constraints; ++k) {
            DAF_constraint_s& k_ = c.constraints[k];
            for (char* text : {k_.type, k_.dimension_type, k_.value, k_.reference1, k_.reference2, k_.reference3}) SM_free(text);
        }
        SM_free(c.constraints), SM_free(c.id), SM_free(c.plane);
    }
    SM_free(r->constraint_sets);
    SM_free(r);
}

}  // namespace

int DAF_ask_data(FEATURE_RECORD_p_t frec, DAF_parms_data_s** data) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, data);
    // Nulled ahead of the programmed answer and the checks, so the error returns below leave no
    // stale pointer with the caller.
    if (data) *data = nullptr;
    if (call.programmed()) return call.result<int>();
    const FEATURE_RECORD_p_t f = hx::feature::live(frec);
    auto it = f ? store().find(f->Tag()) : store().end();
    // A feature without a live record, a feature without data and a null data pointer share this
    // answer.
    if (it == store().end() || data == nullptr) return DAF_ERR_NO_DATA;
    Builder builder;
    DAF_parms_data_s* built = builder.build(it->second);
    // build can return a record and still have failed, for example when one text was refused, so
    // the flag decides and not the pointer.
    if (builder.failed) {
        // Memory the host could not have: no record, nothing kept.
        if (built) free_record(built);
        return DAF_ERR_NO_MEMORY;
    }
    *data = built;
    return 0;
}

// Only frees the data record: the host does not fail it.
const hx::GivesBack DAF_free_data_gives_back{"DAF_free_data"};

// Null is accepted: free_record returns at once.
void DAF_free_data(DAF_parms_data_s* r) {
    hx::HostCall call(HX_CALL_SITE(__func__), r);
    free_record(r);
}

namespace hx::daf {
// Replaces whatever the feature had. Records already handed out are separate copies and do not
// change.
void set_data(tag_t feature, Data data) { store()[feature] = std::move(data); }
// The pointer leads into the map: the reset ends it, and a later set_data for the same feature
// changes what it shows.
const Data* find(tag_t feature) {
    auto it = store().find(feature);
    return it == store().end() ? nullptr : &it->second;
}
}  // namespace hx::daf
