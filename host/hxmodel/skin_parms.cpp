// The skin feature-parameters classes, declared at load with their
// attributes, and the refit data of swept skins.
#include "hxfeature/parms_of_class.h"
#include "hxmodel/skin_parms.h"

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

// The attribute table gives member positions in the object, as the object
// manager lays such objects out.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {

// Declares the three skin parameter classes to the object manager at load and keeps the refit data
// that their objects point at. One static object registers the base class with its attributes
// before the two derived classes, through the addresses of the ids defined here. Refit data sits
// in one store for the session: the MODL_refit functions carry it to and from rebuild records, and
// keep_refit adds an entry or overwrites one with an undo step. The parms_of lookups lead from a
// feature to its parameters object.
OM::ClassId SKIN_PARMS_c = 0, SKIN_CONSTR_feature_parms_c = 0, FF_SWEPT_PARMS_c = 0;
OM::AttributeId SKIN_PARMS::typeAttId{0, -1, -1}, SKIN_PARMS::paramsAttId{0, -1, -1},
    SKIN_PARMS::tol_expsAttId{0, -1, -1}, SKIN_PARMS::surf_lawsAttId{0, -1, -1}, SKIN_PARMS::profilesAttId{0, -1, -1},
    SKIN_PARMS::reference_1AttId{0, -1, -1}, SKIN_PARMS::reference_2AttId{0, -1, -1},
    FF_SWEPT_PARMS::do_refitAttId{0, -1, -1}, SKIN_CONSTR_feature_parms::ctypeAttId{0, -1, -1},
    SKIN_CONSTR_feature_parms::numfAttId{0, -1, -1}, SKIN_CONSTR_feature_parms::frefAttId{0, -1, -1},
    SKIN_CONSTR_feature_parms::collectorsAttId{0, -1, -1}, SKIN_CONSTR_feature_parms::directionAttId{0, -1, -1},
    SKIN_CONSTR_feature_parms::do_refitAttId{0, -1, -1};

// Builds the object in place in memory the caller supplies, so nothing is allocated here and null
// memory gives null. The memory must hold at least what skin_size reports.
OM::Object* SKIN_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) SKIN_PARMS(memoryType, context) : nullptr;
}

OM::Object* SKIN_CONSTR_feature_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) SKIN_CONSTR_feature_parms(memoryType, context) : nullptr;
}

OM::Object* FF_SWEPT_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) FF_SWEPT_PARMS(memoryType, context) : nullptr;
}

namespace {

using namespace OM;
using P = SKIN_PARMS;

// Builds one table row. The number n is added to 0x80000500, so 1 gives 0x80000501 and 16 gives
// 0x80000510; the three tables below use distinct numbers. A variable attribute needs both its
// kind and its array field set, and the one flag keeps the two in step.
constexpr ClassAttributeStruct attribute(ClassId* cls, AttributeId* id, const char* name, std::uint32_t n,
                                         std::size_t offset, std::uint16_t type, bool variable) {
    return {cls, id, name, nullptr, nullptr, nullptr, {}, {0, -1, -1}, 0x80000500 + n, 0,
            static_cast<std::int32_t>(offset), variable ? OM_ATT_VARIABLE : OM_ATT_PLAIN, type,
            variable ? OM_ARRAY_VARIABLE : std::uint16_t{0}, 0, 0, 0, {}};
}

// The type code and variable flag of a row must fit the member its offset names. edit_flags and
// version have no row, so they cannot be set by attribute id. Numbers do not follow row order:
// profiles has 7 but stands before 5 and 6.
const ClassAttributeStruct skin_attributes[] = {
    attribute(&SKIN_PARMS_c, &P::typeAttId, "type", 1, offsetof(P, type), OM_TYPE_INT, false),
    attribute(&SKIN_PARMS_c, &P::paramsAttId, "params", 2, offsetof(P, params), OM_TYPE_INT, true),
    attribute(&SKIN_PARMS_c, &P::tol_expsAttId, "tol_exps", 3, offsetof(P, tol_exps), OM_TYPE_TAG, true),
    attribute(&SKIN_PARMS_c, &P::surf_lawsAttId, "surf_laws", 4, offsetof(P, surf_laws), OM_TYPE_POINTER, true),
    attribute(&SKIN_PARMS_c, &P::profilesAttId, "profiles", 7, offsetof(P, profiles), OM_TYPE_POINTER, true),
    attribute(&SKIN_PARMS_c, &P::reference_1AttId, "reference_1", 5, offsetof(P, reference_1), OM_TYPE_TAG, false),
    attribute(&SKIN_PARMS_c, &P::reference_2AttId, "reference_2", 6, offsetof(P, reference_2), OM_TYPE_TAG, false),
};
const ClassAttributeStruct swept_attributes[] = {
    attribute(&FF_SWEPT_PARMS_c, &FF_SWEPT_PARMS::do_refitAttId, "do_refit", 8, offsetof(FF_SWEPT_PARMS, do_refit),
              OM_TYPE_POINTER, false),
};

using C = SKIN_CONSTR_feature_parms;
// The do_refit row repeats an attribute name of the swept class, but with its own id, number and
// offset, since the two classes are siblings and place the member differently.
const ClassAttributeStruct constraint_attributes[] = {
    attribute(&SKIN_CONSTR_feature_parms_c, &C::ctypeAttId, "ctype", 16, offsetof(C, ctype), OM_TYPE_INT, true),
    attribute(&SKIN_CONSTR_feature_parms_c, &C::numfAttId, "numf", 17, offsetof(C, numf), OM_TYPE_INT, true),
    attribute(&SKIN_CONSTR_feature_parms_c, &C::frefAttId, "fref", 18, offsetof(C, fref), OM_TYPE_TAG, true),
    attribute(&SKIN_CONSTR_feature_parms_c, &C::collectorsAttId, "constraint_col", 19, offsetof(C, collectors),
              OM_TYPE_INT, true),
    attribute(&SKIN_CONSTR_feature_parms_c, &C::directionAttId, "direction", 20, offsetof(C, direction), OM_TYPE_INT,
              false),
    attribute(&SKIN_CONSTR_feature_parms_c, &C::do_refitAttId, "do_refit", 21, offsetof(C, do_refit),
              OM_TYPE_POINTER, false),
};

// A size function must stay paired with the create callback of its own class in the rows below: a
// derived object built in memory sized for SKIN_PARMS would overrun it.
std::uint64_t skin_size(void*) { return sizeof(SKIN_PARMS); }
std::uint64_t constraint_size(void*) { return sizeof(SKIN_CONSTR_feature_parms); }
std::uint64_t swept_size(void*) { return sizeof(FF_SWEPT_PARMS); }

const hx::feature::ParmsClassRow skin_rows[] = {
    {"Norvik::SKIN_PARMS", &SKIN_PARMS_c, nullptr, {&SKIN_PARMS::CreateCallback, &skin_size}},
};
// The third field names the parent by the same string as the skin row, so that row has to be
// declared first.
const hx::feature::ParmsClassRow derived_rows[] = {
    {"Norvik::SKIN_CONSTR_feature_parms", &SKIN_CONSTR_feature_parms_c, "Norvik::SKIN_PARMS",
     {&SKIN_CONSTR_feature_parms::CreateCallback, &constraint_size}},
    {"Norvik::FF_SWEPT_PARMS", &FF_SWEPT_PARMS_c, "Norvik::SKIN_PARMS", {&FF_SWEPT_PARMS::CreateCallback, &swept_size}},
};

// The class id comes by value, so the call must follow the declaration that sets it. An attribute
// whose name the class already has is skipped, so a second run appends nothing.
void add_attributes(ClassId cls, std::span<const ClassAttributeStruct> table) {
    for (const auto& d : table)
        if (hx::om::find_attribute(cls, d.name) == nullptr) hx::om::append_attribute(cls, &d);
}

// A class takes attributes only before it has subclasses: the skin class
// gets its own, then the derived classes are declared and the swept one
// gets its refit data.
const struct AtLoad {
    AtLoad() {
        const hx::feature::ParmsClassTable skin{skin_rows};
        add_attributes(SKIN_PARMS_c, skin_attributes);
        const hx::feature::ParmsClassTable derived{derived_rows};
        add_attributes(FF_SWEPT_PARMS_c, swept_attributes);
        add_attributes(SKIN_CONSTR_feature_parms_c, constraint_attributes);
    }
} at_load;

// Refit data lives as long as the session's host state; features point at it.
std::vector<std::unique_ptr<MODL_refit_data_s>>& refit_store() {
    // Entries are allocated one by one, so pointers handed out stay valid when the vector grows.
    // Clearing the store ends them all at once.
    static std::vector<std::unique_ptr<MODL_refit_data_s>> store;
    return store;
}
const hx::StateRegistrar reset_refit{"skin refit data", [] { refit_store().clear(); }};

}  // namespace
}  // namespace Norvik

int OM_set_subobject_pointer(Norvik::OM::Object* object, const Norvik::OM::AttributeId& att, void* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, value);
    // A result programmed for the call is returned at once, before the arguments are looked at and
    // with nothing written.
    if (call.programmed()) return call.result<int>();
    return OM_set_pointer(object, att, value);
}

int MODL_refit_populate_parm(const Norvik::MODL_refit_data_s* refit, REBUILD_data_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), refit, record);
    if (call.programmed()) return call.result<int>();
    if (refit == nullptr || record == nullptr) return REBUILD_ERR_BAD_ARGUMENT;
    // The index is the direction, 0 or 1. Values are copied as they stand; the range checks belong
    // to MODL_refit_validate_rb_data, which works on the filled record.
    for (int d = 0; d < 2; ++d) {
        record->rebuild_type[d] = refit->rebuild_type[d];
        record->degree[d] = refit->degree[d];
        record->max_degree[d] = refit->max_degree[d];
        record->max_segments[d] = refit->max_segments[d];
    }
    for (int t = 0; t < REBUILD_tolerance_count; ++t) record->tolerance[t] = refit->tolerance[t];
    return 0;
}

int MODL_refit_validate_rb_data(REBUILD_data_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr) return REBUILD_ERR_BAD_ARGUMENT;
    // Values are corrected rather than refused, each on its own: degree 1 becomes 2, degree 30
    // becomes 24, and 0 segments become 1.
    auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; };
    for (int d = 0; d < 2; ++d) {
        record->degree[d] = clamp(record->degree[d], 2, 24);
        record->max_degree[d] = clamp(record->max_degree[d], 2, 24);
        record->max_segments[d] = clamp(record->max_segments[d], 1, 1000);
    }
    // Zero and negative tolerances also fall under the limit and become 0.001, while 1e-10 itself
    // is kept.
    for (double& t : record->tolerance)
        if (t < 1e-10) t = 0.001;
    return 0;
}

int MODL_refit_set_parm(const REBUILD_data_s* record, int exists, Norvik::MODL_refit_data_s** refit) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, exists, refit);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr || refit == nullptr) return REBUILD_ERR_BAD_ARGUMENT;
    // Collected in a local first, so that keep_refit can save the old contents before one
    // assignment replaces them. With exists 0 the incoming pointer is not read and is replaced by
    // that of a new entry.
    Norvik::MODL_refit_data_s data{};
    for (int d = 0; d < 2; ++d) {
        data.rebuild_type[d] = record->rebuild_type[d];
        data.degree[d] = record->degree[d];
        data.max_degree[d] = record->max_degree[d];
        data.max_segments[d] = record->max_segments[d];
    }
    for (int t = 0; t < REBUILD_tolerance_count; ++t) data.tolerance[t] = record->tolerance[t];
    *refit = hx::skin::keep_refit(data, exists ? *refit : nullptr);
    return 0;
}

int SKIN_ask_param_size(int type) {
    hx::HostCall call(HX_CALL_SITE(__func__), type);
    if (call.programmed()) return call.result<int>();
    return type >= 1 && type <= 5 ? 10 : 0;
}

int SKIN_ask_constraint_size(int type) {
    hx::HostCall call(HX_CALL_SITE(__func__), type);
    if (call.programmed()) return call.result<int>();
    return type == 3 ? 2 : type == 2 ? 4 : 0;
}

namespace hx::skin {

Norvik::MODL_refit_data_s* keep_refit(const Norvik::MODL_refit_data_s& data, Norvik::MODL_refit_data_s* existing) {
    // Adding an entry logs no undo step here. It becomes part of a feature when the caller links
    // it through the attribute, and it stays in the store even if that link is undone.
    if (existing == nullptr) {
        Norvik::refit_store().push_back(std::make_unique<Norvik::MODL_refit_data_s>(data));
        return Norvik::refit_store().back().get();
    }
    const Norvik::MODL_refit_data_s before = *existing;
    *existing = data;
    // A write made while undo is restoring is not logged, or undoing would add steps of its own.
    // The step writes through the captured address, so the entry must still exist when it runs.
    if (!hx::undo::restoring())
        hx::undo::log_change("refit data written", [existing, before] { *existing = before; });
    return existing;
}

Norvik::SKIN_PARMS* parms_of(tag_t feature) {
    return hx::feature::parms_of_class<Norvik::SKIN_PARMS>(feature, Norvik::SKIN_PARMS_c);
}

// Goes on with the tag of the live record, so both overloads end in the same lookup by class.
Norvik::SKIN_PARMS* parms_of(const Norvik::FEATURE_RECORD* frec) {
    const Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    return live ? parms_of(live->Tag()) : nullptr;
}

}  // namespace hx::skin
