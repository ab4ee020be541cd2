/*
 * Registers three object-manager classes while static objects are initialised, then makes fairing
 * algorithms and smoothers through two factories. The factories create by class id and fill the
 * public fields afterwards. A smoother keeps its body tag and owns one algorithm, which is
 * replaced by the setter and deleted on destruction. Its other operations write their arguments to
 * the call record and compute nothing, and the last one also adds a journal event.
 */
#include "hxmesh/facet_smoother.h"

#include <new>

#include "hxcore/error.h"
#include "hxcore/om_registry.h"
#include "hxmesh/facet_body.h"
#include "standin/host_call.h"
#include "standin/journal.h"

namespace Norvik {

// These cells go to the registry by address. Their constant initialisers take effect before any
// dynamic initialisation, so they cannot overwrite what register_all causes to be stored in them.
OM::ClassId FACET_fair_algoClassId = 0;
OM::ClassId FACET_fair_mod_hcClassId = 0;
OM::ClassId FACET_smootherClassId = 0;

FACET_fair_algo::FACET_fair_algo(int memoryType, void* context) : MethodicObject(memoryType, context) {}
FACET_fair_mod_hc::FACET_fair_mod_hc(int memoryType, void* context) : FACET_fair_algo(memoryType, context) {}
FACET_smoother::FACET_smoother(int memoryType, void* context) : MethodicObject(memoryType, context) {}

}  // namespace Norvik

namespace Norvik {

// The classes have protected constructors and name this struct as a friend, so objects are
// constructed here and nowhere else.
struct FacetSmootherAccess {
    template <typename T>
    static OM::Object* build(void* memory, int memoryType, void* context) {
        // Constructs in storage the caller supplies. Null storage gives a null object instead of a
        // placement new on null.
        return memory == nullptr ? nullptr : new (memory) T(memoryType, context);
    }
    template <typename T>
    static std::uint64_t size(void*) {
        return sizeof(T);
    }
    template <typename T>
    static void register_one(const char* name, OM::ClassId* cell, std::uint32_t code, const char* parent) {
        hx::om::ClassSpec record;
        record.name = name;
        record.id_cell = cell;
        record.code = code;
        record.parent = parent;
        record.schema = "FACET_SMOOTH";
        record.construct = &build<T>;
        record.size = &size<T>;
        hx::om::register_class(std::move(record));
    }
    static bool register_all() {
        // The base algorithm is registered before the class that names it as parent; keep this
        // order when adding classes.
        register_one<FACET_fair_algo>("Norvik::FACET_fair_algo", &FACET_fair_algoClassId, 0x80000001,
                                      "Norvik::OM::MethodicObject");
        register_one<FACET_fair_mod_hc>("Norvik::FACET_fair_mod_hc", &FACET_fair_mod_hcClassId, 0x80000002,
                                        "Norvik::FACET_fair_algo");
        register_one<FACET_smoother>("Norvik::FACET_smoother", &FACET_smootherClassId, 0x80000003,
                                     "Norvik::OM::MethodicObject");
        return true;
    }
};

namespace {
// This constant exists for its initialiser, which runs the registration without any explicit call.
const bool smoother_classes_registered = FacetSmootherAccess::register_all();
}  // namespace

FACET_fair_algo* FACET_fair_mod_hcFactory::create(double alpha, double beta, double weight) {
    hx::HostCall call(HX_CALL_SITE("Norvik::FACET_fair_mod_hcFactory::create"), alpha, beta, weight);
    auto* algorithm = static_cast<FACET_fair_mod_hc*>(OM_create_object(FACET_fair_mod_hcClassId));
    // The registered constructor takes only a memory type and a context, so the parameters have to
    // be stored after creation.
    algorithm->alpha = alpha, algorithm->beta = beta, algorithm->weight = weight;
    return algorithm;
}

FACET_smoother* FACET_smootherFactory::create(tag_t body) {
    hx::HostCall call(HX_CALL_SITE("Norvik::FACET_smootherFactory::create"), body);
    // The body is checked before anything is created, so a failed call leaves no smoother to
    // delete.
    if (hx::facet::find(body) == nullptr)
        ERROR_raise("facet_smoother", __LINE__, FACET_ERR_NO_BODY, "no facet body %u to smooth", body);
    auto* smoother = static_cast<FACET_smoother*>(OM_create_object(FACET_smootherClassId));
    smoother->body = body;
    return smoother;
}

// The smoother owns the algorithm it was given.
void FACET_smoother::SetFairingAlgorithm(FACET_fair_algo* given) {
    hx::HostCall call(HX_CALL_SITE("Norvik::FACET_smoother::SetFairingAlgorithm"), given);
    // Setting the algorithm already held must not delete it, as the pointer would then dangle.
    // Passing null deletes the held one and leaves none.
    if (algorithm != nullptr && algorithm != given) OM_delete_object(algorithm);
    algorithm = given;
}
void FACET_smoother::SetRegionVertices(const int* vertices, int count, int reserved) {
    // Only the ends of the list are recorded: {4, 7, 9} gives 3, the reserved value, 4 and 9. The
    // count test keeps an empty list from being read and records -1 twice.
    hx::HostCall call(HX_CALL_SITE("Norvik::FACET_smoother::SetRegionVertices"), count, reserved, count > 0 ? vertices[0] : -1,
                      count > 0 ? vertices[count - 1] : -1);
}
void FACET_smoother::SetRegionMode(bool on) { hx::HostCall call(HX_CALL_SITE("Norvik::FACET_smoother::SetRegionMode"), on); }
void FACET_smoother::SetKeepFeatures(bool on) { hx::HostCall call(HX_CALL_SITE("Norvik::FACET_smoother::SetKeepFeatures"), on); }
// The reserved operations are virtual and not pure, so each needs a body even though it does
// nothing.
void FACET_smoother::Reserved5() {}
void FACET_smoother::Reserved6() {}
void FACET_smoother::Initialize() { hx::HostCall call(HX_CALL_SITE("Norvik::FACET_smoother::Initialize")); }
void FACET_smoother::Smooth(double step, int iterations) {
    hx::HostCall call(HX_CALL_SITE("Norvik::FACET_smoother::Smooth"), step, iterations);
}
void FACET_smoother::SmoothBoundary(double step, int iterations) {
    hx::HostCall call(HX_CALL_SITE("Norvik::FACET_smoother::SmoothBoundary"), step, iterations);
}
void FACET_smoother::Reserved10() {}
void FACET_smoother::Reserved11() {}
void FACET_smoother::Reserved12() {}
void FACET_smoother::Reserved13() {}
void FACET_smoother::Reserved14() {}
void FACET_smoother::Reserved15() {}
void FACET_smoother::Reserved16() {}
void FACET_smoother::LimitModification(double fraction, bool relative) {
    hx::HostCall call(HX_CALL_SITE("Norvik::FACET_smoother::LimitModification"), fraction, relative);
    // The event marks the end of the operation sequence, so it belongs in the last operation only.
    hx::journal().add_event("facet.smoothed", std::to_string(body));
}

void FACET_smoother::cascade_destroy() {
    // The owned algorithm goes first, while this object's fields are still valid; the base class
    // then finishes the destruction.
    if (algorithm != nullptr) OM_delete_object(algorithm);
    algorithm = nullptr;
    MethodicObject::cascade_destroy();
}

}  // namespace Norvik
