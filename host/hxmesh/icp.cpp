/*
 * Implements the method tables of two alignment classes over one shared state, which maps each
 * object's address to its record. Constructing an object adds its record and destroying it removes
 * the record. A method first records its call and returns a programmed answer if there is one;
 * otherwise it finds the record, checks its input and moves bodies by the programmed motion. The
 * schema must be initialised before objects can be made, and an alignment must be initialised
 * before it can be updated or iterated.
 */
#include "hxmesh/icp.h"

#include <algorithm>
#include <array>
#include <map>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "hxcore/om_registry.h"
#include "hxmath/math_records.h"
#include "hxmesh/facet_body.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

Norvik::OM::ClassId ICP_nviews_c = 0;
Norvik::OM::ClassId ICP_cpreg_c = 0;

namespace {

// The working record of one multiple-view alignment. The iteration count runs on across iterate
// calls until bodies are taken again, restored or released.
struct Alignment {
    bool initialised = false;
    std::vector<tag_t> align, reference;
    std::map<tag_t, hx::facet::Mesh> start;  // where the alignment bodies were before the last alignment
    int iterations_run = 0;
};

// The point pairs of one registration. They accumulate and are not cleared by registering: three
// pairs, a registration and two more pairs make the next one count five.
struct Registration {
    struct Pair {
        std::array<double, 3> source, reference;
    };
    std::vector<Pair> pairs;
};

// Everything the methods share. While `moves` is false no body is moved, even though the calls
// succeed.
struct IcpState {
    std::map<const ICP_nviews_s*, Alignment> alignments;
    std::map<const ICP_cpreg_s*, Registration> registrations;
    hx::icp::Motion motion;
    bool moves = false;
    int converged_after = 0;
    int last_pairs = 0;
    int last_constraint = -1;
};

IcpState& icp_state() {
    // Built on first use, so it is ready for whichever static initialiser or method asks first.
    static IcpState s;
    return s;
}

// A reset also drops the records of objects that still exist; their methods then behave as for an
// unknown object.
const hx::StateRegistrar reset_icp{"icp", [] { icp_state() = {}; }};

// Tags 12 and 15 give "12 15". A null array gives empty text, which matters because calls are
// recorded before their arguments are checked.
std::string tags_text(int n, const tag_t* tags) {
    std::string out;
    for (int i = 0; i < n && tags; ++i) out += (i ? " " : "") + std::to_string(tags[i]);
    return out;
}

// The facet bodies the tags name, or nothing when one is missing.
bool all_facet_bodies(int n, const tag_t* tags) {
    // A count of zero passes even with a null array, as reference bodies are optional. Callers
    // reject negative counts themselves.
    if (n > 0 && tags == nullptr) return false;
    for (int i = 0; i < n; ++i)
        if (hx::facet::find(tags[i]) == nullptr) return false;
    return true;
}

// Moves the body's vertices by the programmed motion (undoable).
void move_body(tag_t body) {
    const hx::facet::FacetBody* b = hx::facet::find(body);
    if (b == nullptr || !icp_state().moves) return;
    const hx::icp::Motion& m = icp_state().motion;
    // The mesh is in kernel units and the programmed translation in model units, so only the
    // translation is scaled.
    const double to_kernel = qxsfac.part_to_kernel;
    hx::facet::Mesh mesh = b->mesh;
    for (auto& p : mesh.vertices) {
        // The old coordinates are saved because all three rows need them after p.x has been
        // overwritten. With rows 0 -1 0, 1 0 0, 0 0 1 and no translation, (1, 2, 0) becomes (-2,
        // 1, 0).
        const double x = p.x, y = p.y, z = p.z;
        p.x = m.rotation[0] * x + m.rotation[1] * y + m.rotation[2] * z + m.translation[0] * to_kernel;
        p.y = m.rotation[3] * x + m.rotation[4] * y + m.rotation[5] * z + m.translation[1] * to_kernel;
        p.z = m.rotation[6] * x + m.rotation[7] * y + m.rotation[8] * z + m.translation[2] * to_kernel;
    }
    // The change is made on a copy and handed over whole, which is what makes it undoable.
    hx::facet::set_mesh(body, std::move(mesh));
}

Alignment* alignment_of(const ICP_nviews_s* object) {
    // The class check comes before the lookup, so null means either an object of another class or
    // one without a record.
    if (!OM_check_ptr_class(object, ICP_nviews_c)) return nullptr;
    auto it = icp_state().alignments.find(object);
    return it == icp_state().alignments.end() ? nullptr : &it->second;
}

Registration* registration_of(const ICP_cpreg_s* object) {
    if (!OM_check_ptr_class(object, ICP_cpreg_c)) return nullptr;
    auto it = icp_state().registrations.find(object);
    return it == icp_state().registrations.end() ? nullptr : &it->second;
}

logical take_bodies(Alignment& a, int n_align, const tag_t* align, int n_reference, const tag_t* reference,
                    int step, int step_again, int iterations) {
    // All checks precede the first change, so a refused call leaves the earlier alignment and its
    // start meshes intact. The steps and the iteration count are only checked here; iterate takes
    // its own count.
    if (n_align < 1 || n_reference < 0 || step < 1 || step_again < 1 || iterations < 0) return 0;
    if (!all_facet_bodies(n_align, align) || !all_facet_bodies(n_reference, reference)) return 0;
    a.initialised = true;
    a.align.assign(align, align + n_align);
    a.reference.assign(reference, reference + n_reference);
    // Old start meshes are dropped so that restore touches only the bodies of the latest
    // alignment.
    a.start.clear();
    for (tag_t body : a.align) a.start[body] = hx::facet::find(body)->mesh;
    a.iterations_run = 0;
    return 1;
}

logical nviews_initialize(ICP_nviews_s* object, int n_align, const tag_t* align, int n_reference,
                          const tag_t* reference, int step, int step_again, double reserved, double tolerance,
                          double max_distance, int iterations) {
    hx::HostCall call(HX_CALL_SITE("ICP_nviews_c::initialize"), object, n_align, tags_text(n_align, align), n_reference,
                      tags_text(n_reference, reference), step, step_again, reserved, tolerance, max_distance,
                      iterations);
    if (call.programmed()) return call.result<logical>();
    Alignment* a = alignment_of(object);
    if (a == nullptr) return 0;
    return take_bodies(*a, n_align, align, n_reference, reference, step, step_again, iterations);
}

logical nviews_update(ICP_nviews_s* object, int n_align, const tag_t* align, int n_reference, const tag_t* reference,
                      int step, int step_again, double reserved, double tolerance, double max_distance,
                      int iterations) {
    hx::HostCall call(HX_CALL_SITE("ICP_nviews_c::update"), object, n_align, tags_text(n_align, align), n_reference,
                      tags_text(n_reference, reference), step, step_again, reserved, tolerance, max_distance,
                      iterations);
    if (call.programmed()) return call.result<logical>();
    Alignment* a = alignment_of(object);
    // The only difference from initialize. A successful update takes new start meshes, so a later
    // restore goes back to the update and not to the first initialisation.
    if (a == nullptr || !a->initialised) return 0;
    return take_bodies(*a, n_align, align, n_reference, reference, step, step_again, iterations);
}

void nviews_release(ICP_nviews_s* object) {
    hx::HostCall call(HX_CALL_SITE("ICP_nviews_c::release"), object);
    if (call.programmed()) return;
    // The record is emptied but stays in the map, so the object can be initialised again. Until
    // then update and iterate answer 0, and restore has no meshes to put back.
    if (Alignment* a = alignment_of(object)) *a = Alignment{};
}

logical nviews_iterate(ICP_nviews_s* object, int iterations, logical* converged) {
    hx::HostCall call(HX_CALL_SITE("ICP_nviews_c::iterate"), object, iterations, converged);
    // Cleared before the programmed return, so the caller never reads an unset value.
    if (converged) *converged = 0;
    if (call.programmed()) return call.result<logical>();
    Alignment* a = alignment_of(object);
    if (a == nullptr || !a->initialised || iterations < 1 || converged == nullptr) return 0;
    const int limit = icp_state().converged_after;
    // The limit counts iterations over all calls. With a limit of 5, a first call for 3 runs 3 and
    // reports no convergence; a second call for 3 runs 2, reaches 5 and reports it. A limit of 0
    // runs every requested iteration and never converges.
    for (int i = 0; i < iterations && (limit == 0 || a->iterations_run < limit); ++i, ++a->iterations_run)
        for (tag_t body : a->align) move_body(body);
    *converged = limit > 0 && a->iterations_run >= limit ? 1 : 0;
    // Carries the running total, not the number this call ran.
    hx::journal().add_event("icp.iterated", {std::to_string(a->iterations_run)});
    return 1;
}

logical nviews_reserved(ICP_nviews_s* object) { return hx::recorded<logical>(HX_CALL_SITE("ICP_nviews_c::reserved"), object); }

void nviews_restore(ICP_nviews_s* object) {
    hx::HostCall call(HX_CALL_SITE("ICP_nviews_c::restore"), object);
    if (call.programmed()) return;
    Alignment* a = alignment_of(object);
    if (a == nullptr) return;
    // Bodies that no longer exist are skipped. The start meshes are kept, so restore can be
    // repeated.
    for (const auto& [body, mesh] : a->start)
        if (hx::facet::find(body) != nullptr) hx::facet::set_mesh(body, mesh);
    // Convergence is counted from the beginning again, matching the restored positions.
    a->iterations_run = 0;
    hx::journal().add_event("icp.restored", std::vector<std::string>{});
}

int cpreg_add_pair(ICP_cpreg_s* object, int kind, const double source[3], int source_flag, const double reference[3],
                   int reference_flag) {
    hx::HostCall call(HX_CALL_SITE("ICP_cpreg_c::add_pair"), object, kind, source, source_flag, reference, reference_flag);
    if (call.programmed()) return call.result<int>();
    Registration* r = registration_of(object);
    // An object without a record gets the same answer as a null point. The kind and the two flags
    // are recorded but not stored with the pair.
    if (r == nullptr || source == nullptr || reference == nullptr) return 1;
    r->pairs.push_back({{source[0], source[1], source[2]}, {reference[0], reference[1], reference[2]}});
    return 0;
}

int cpreg_register_and_transform(ICP_cpreg_s* object, int n_bodies, const tag_t* bodies, int constraint) {
    hx::HostCall call(HX_CALL_SITE("ICP_cpreg_c::register_and_transform"), object, n_bodies, tags_text(n_bodies, bodies),
                      constraint);
    if (call.programmed()) return call.result<int>();
    Registration* r = registration_of(object);
    // Registration faults are reported before body faults: two pairs together with a bad tag
    // answer 3, not 4.
    if (r == nullptr || r->pairs.size() < 3 || constraint < 0 || constraint > 3) return ICP_CPREG_REGISTRATION_FAILED;
    if (n_bodies < 1 || !all_facet_bodies(n_bodies, bodies)) return ICP_CPREG_TRANSFORM_FAILED;
    // Stored only once all checks have passed, so a refused registration keeps the previous
    // values.
    icp_state().last_pairs = static_cast<int>(r->pairs.size());
    icp_state().last_constraint = constraint;
    for (int i = 0; i < n_bodies; ++i) move_body(bodies[i]);
    hx::journal().add_event("icp.registered", {std::to_string(r->pairs.size()), std::to_string(constraint)});
    return ICP_CPREG_OK;
}

// The tables are filled by position, so the functions must stand in the order of the struct's
// members.
constexpr ICP_nviews_methods_s kNviewsMethods{nviews_initialize, nviews_update,   nviews_release,
                                              nviews_iterate,    nviews_reserved, nviews_restore};
constexpr ICP_cpreg_methods_s kCpregMethods{cpreg_add_pair, cpreg_register_and_transform};

}  // namespace

// Stands outside the unnamed namespace because the classes befriend the global IcpAccess; a struct
// of that name inside it would be a different type without access.
struct IcpAccess {
    template <typename T>
    static Norvik::OM::Object* build(void* memory, int memoryType, void* context) {
        if (memory == nullptr) return nullptr;
        T* object = new (memory) T(memoryType, context);
        // An object made at the address of a deleted one starts afresh.
        if constexpr (std::is_same_v<T, ICP_nviews_s>)
            icp_state().alignments[object] = Alignment{};
        else
            icp_state().registrations[object] = Registration{};
        return object;
    }
    template <typename T>
    static std::uint64_t size(void*) {
        return sizeof(T);
    }
    template <typename T, typename Table>
    static void register_one(const char* name, Norvik::OM::ClassId* cell, std::uint32_t code, const Table& methods) {
        hx::om::register_methodic_class(name, cell, code, "ICP", &build<T>, &size<T>, methods);
    }
};

ICP_nviews_s::ICP_nviews_s(int memoryType, void* context) : MethodicObject(memoryType, context) {}
ICP_cpreg_s::ICP_cpreg_s(int memoryType, void* context) : MethodicObject(memoryType, context) {}

void ICP_nviews_s::cascade_destroy() {
    // The record is erased while the address still belongs to this object, so none outlives it.
    icp_state().alignments.erase(this);
    MethodicObject::cascade_destroy();
}

void ICP_cpreg_s::cascade_destroy() {
    icp_state().registrations.erase(this);
    MethodicObject::cascade_destroy();
}

int ICP_init_schema() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    // Both classes are registered together, so one id tells whether the work is done. A programmed
    // answer returns earlier and registers nothing.
    if (ICP_nviews_c == 0) {
        IcpAccess::register_one<ICP_nviews_s>("ICP_nviews_c", &ICP_nviews_c, 0x80000001, kNviewsMethods);
        IcpAccess::register_one<ICP_cpreg_s>("ICP_cpreg_c", &ICP_cpreg_c, 0x80000002, kCpregMethods);
    }
    return 0;
}

void hx::icp::program_motion(const Motion& motion, int converged_after) {
    icp_state().motion = motion;
    icp_state().moves = true;
    // A negative count becomes 0, meaning no convergence. The values are shared, so alignments
    // already under way follow them from their next iteration.
    icp_state().converged_after = std::max(0, converged_after);
}
int hx::icp::last_pair_count() { return icp_state().last_pairs; }
int hx::icp::last_constraint() { return icp_state().last_constraint; }
