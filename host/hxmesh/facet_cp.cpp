/*
 * Curve projectors live in two parts: the object the object manager makes, and a record in a table
 * keyed by that object's address. A creation fills the record with the curves, the body and the
 * kind of projector, and the method-table functions look it up again on each call. A vector
 * projector must be given a direction before it can create curves, while a normal one can do so at
 * once. The schema initialiser has to run first, since it registers the classes through which
 * projectors are made.
 */
#include "hxmesh/facet_cp.h"

#include <cmath>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "hxcore/om_registry.h"
#include "hxcore/om_tag_set.h"
#include "hxmesh/facet_body.h"
#include "hxmodelgeom/cproj_feature.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

Norvik::OM::ClassId FACET_cp_vector_c = 0;
Norvik::OM::ClassId FACET_cp_normal_c = 0;

namespace {

// What a projector remembers between calls. The curve order matters, because create_curves pairs
// curve i with set i.
struct Projector {
    std::vector<tag_t> curves;
    tag_t body = NULL_TAG;
    bool along_vector = false;
    bool has_direction = false;
};

struct ProjectorState {
    std::map<const FACET_cp_s*, Projector> projectors;
};

ProjectorState& projector_state() {
    static ProjectorState s;
    return s;
}

// A reset drops the projector records only; the class ids and the schema names stay, so the
// classes need no second registration.
const hx::StateRegistrar reset_projectors{"facet projectors", [] { projector_state() = {}; }};

// Schemas live as long as the process, like the classes they make.
std::set<std::string>& schemas() {
    static std::set<std::string> made;
    return made;
}

// A programmed result returns before the insert, so the schema then does not count as made.
// Repeating a name is harmless in a set.
int make_schema(const char* function, const char* name) {
    hx::HostCall call(HX_CALL_SITE(function));
    if (call.programmed()) return call.result<int>();
    schemas().insert(name);
    return 0;
}

// Tests the class before the lookup; null means a wrong class or an object without a record, and
// the callers turn it into code 1.
Projector* projector_of(const FACET_cp_s* object) {
    if (!OM_check_ptr_class(object, FACET_cp_vector_c) && !OM_check_ptr_class(object, FACET_cp_normal_c))
        return nullptr;
    auto it = projector_state().projectors.find(object);
    return it == projector_state().projectors.end() ? nullptr : &it->second;
}

int set_parameters(FACET_cp_s* object, FACET_cp_params_s p) {
    hx::HostCall call(HX_CALL_SITE("FACET_cp_c::set_parameters"), object, p.first, p.second, p.third);
    if (call.programmed()) return call.result<int>();
    return projector_of(object) ? 0 : 1;
}

// Expects one entry in sets per curve. With curves {A, B} and sets {S, null}, A's lines go into S,
// B is skipped, and the event still reports 2 curves.
int create_curves(FACET_cp_s* object, Norvik::OM::Set** sets) {
    hx::HostCall call(HX_CALL_SITE("FACET_cp_c::create_curves"), object, sets);
    if (call.programmed()) return call.result<int>();
    const Projector* p = projector_of(object);
    if (p == nullptr || sets == nullptr || (p->along_vector && !p->has_direction)) return 1;
    for (std::size_t i = 0; i < p->curves.size(); ++i)
        if (sets[i] != nullptr)
            for (tag_t made : hx::cproj::project_curve(p->curves[i])) OM_insert_into_tag_set(sets[i], made);
    hx::journal().add_event("facet.projected", {std::to_string(p->body), std::to_string(p->curves.size())});
    return 0;
}

int set_direction(FACET_cp_s* object, const double vector[3]) {
    hx::HostCall call(HX_CALL_SITE("FACET_cp_c::set_direction"), object, vector ? vector[0] : 0.0, vector ? vector[1] : 0.0,
                      vector ? vector[2] : 0.0);
    if (call.programmed()) return call.result<int>();
    Projector* p = projector_of(object);
    // The length is compared with exactly zero: (0, 0, 2) passes, while (1e-200, 0, 0) is refused
    // because its square underflows to 0.
    if (p == nullptr || !p->along_vector || vector == nullptr ||
        std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]) == 0)
        return 1;
    // Only the fact that a direction was given is kept, which is what create_curves tests; the
    // components are not stored.
    p->has_direction = true;
    return 0;
}

// The option's value is not kept; the answer depends on the kind of projector alone.
int set_option(FACET_cp_s* object, int option) {
    hx::HostCall call(HX_CALL_SITE("FACET_cp_c::set_option"), object, option);
    if (call.programmed()) return call.result<int>();
    const Projector* p = projector_of(object);
    return p && p->along_vector ? 0 : 1;
}

// Positional initialisers, so their order must follow the fields of FACET_cp_methods_s.
constexpr FACET_cp_methods_s kMethods{set_parameters, create_curves, set_direction, set_option};

// The create operation of the projector classes: null for no facet body or
// a bad curve list.
Norvik::OM::Object* create_projector(Norvik::OM::ClassId cls, void* context) {
    const auto* given = static_cast<const FACET_cp_create_s*>(context);
    hx::HostCall call(HX_CALL_SITE("FACET_cp_c::create"), OM_ask_class_name(cls), given ? given->n_curves : -1,
                      given ? given->body : NULL_TAG);
    if (given == nullptr || given->n_curves < 0 || (given->n_curves > 0 && given->curves == nullptr) ||
        hx::facet::find(given->body) == nullptr)
        return nullptr;
    auto* object = static_cast<FACET_cp_s*>(OM_create_object(cls));
    Projector& p = projector_state().projectors[object];
    // Copies the tags, so the caller's array need not outlive this call.
    p.curves.assign(given->curves, given->curves + given->n_curves);
    p.body = given->body;
    p.along_vector = cls == FACET_cp_vector_c;
    return object;
}

}  // namespace

// The friend of FACET_cp_s, which lets build reach its protected constructor.
struct FacetCpAccess {
    static Norvik::OM::Object* build(void* memory, int memoryType, void* context) {
        if (memory == nullptr) return nullptr;
        auto* object = new (memory) FACET_cp_s(memoryType, context);
        projector_state().projectors[object] = Projector{};  // a projector at a deleted one's address starts afresh
        return object;
    }
    static std::uint64_t size(void*) { return sizeof(FACET_cp_s); }
    static void register_one(const char* name, Norvik::OM::ClassId* cell, std::uint32_t code) {
        hx::om::register_methodic_class(name, cell, code, "FACET_cp", &build, &size, kMethods);
        // Projectors are made through the descriptor, for one body and its curves.
        OM_ask_class_descriptor(*cell)->create = &create_projector;
    }
};

FACET_cp_s::FACET_cp_s(int memoryType, void* context) : MethodicObject(memoryType, context) {}

void FACET_cp_s::cascade_destroy() {
    // Erased first, while this is still a valid key, before the base class tears the object down.
    projector_state().projectors.erase(this);
    MethodicObject::cascade_destroy();
}

int FACET_com_init_schema() { return make_schema(__func__, "FACET_com"); }

int FACET_cp_init_schema() {
    const int code = make_schema(__func__, "FACET_cp");
    // The zero test keeps a repeated call from registering the classes twice; after a failing code
    // they stay unregistered and a later call can still do it.
    if (code == 0 && FACET_cp_vector_c == 0) {
        FacetCpAccess::register_one("FACET_cp_vector_c", &FACET_cp_vector_c, 0x80000001);
        FacetCpAccess::register_one("FACET_cp_normal_c", &FACET_cp_normal_c, 0x80000002);
    }
    return code;
}

int QUADT_init_schema() { return make_schema(__func__, "QUADT"); }
int OBBT_init_schema() { return make_schema(__func__, "OBBT"); }

// The null test comes first because the lookup builds a std::string from the name.
bool hx::facet::schema_made(const char* name) { return name != nullptr && schemas().count(name) > 0; }
