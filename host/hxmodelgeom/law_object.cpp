// Laws as objects of the object manager: the class with its attributes
// (spine, tolerances, value expressions, feature), the keys each law owns,
// and the calls through which feature dialogs copy, link, swap, register
// and convert laws.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxfeature/cmp_profile.h"
#include "hxmath/math_records.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/gives_back.h"

// The descriptor table needs member positions of a class with virtual
// functions; the compiler lays out single inheritance predictably.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

// Creates law objects and owns their key arrays. make checks the stations, registers the class on
// first use, has the object manager construct the law and copies the arrays in; calls that take an
// existing law test it with is_law before reading it. Each array given to a law is recorded in the
// shared state and freed by the law's destructor, not when the keys are replaced or the law is
// deleted, because an undo may bring either back. Registering a law for evaluation copies its keys
// into a runtime law that no longer depends on the object.
struct LawState {
    // Every key array a law was given: an undo may hand an earlier set back
    // to the law at any time, so all of them live as long as the law.
    std::map<const Norvik::MODL_law*, std::set<void*>> owned;
    std::set<const Norvik::MODL_law*> alive;     // constructed and not yet released
    std::set<const Norvik::MODL_law*> baseline;  // live when the command began
};

LawState& laws() {
    static LawState s;
    return s;
}

const hx::StateRegistrar reset_laws{"law objects", [] {
                                        laws().baseline.clear();
                                        laws().owned.clear();  // the objects' release gives their blocks back
                                    }};

// A command frees the laws it made unless it gave them to a feature.
const hx::BalanceRegistrar law_balance{{
    "law objects",
    [] {
        // A deleted law can stay in alive until it is released, so the pointer is tested before
        // its feature is read. Laws are looked up one by one in the baseline, so freeing an older
        // law does not hide a new loose one.
        std::size_t loose = 0;
        for (const Norvik::MODL_law* law : laws().alive)
            if (OM_valid_pointer(law) && law->feature == nullptr && !laws().baseline.count(law)) ++loose;
        std::vector<std::string> problems;
        if (loose > 0) problems.push_back(std::to_string(loose) + " law object(s) neither freed nor given to a feature");
        return problems;
    },
    [] {
        laws().baseline.clear();
        for (const Norvik::MODL_law* law : laws().alive)
            if (OM_valid_pointer(law)) laws().baseline.insert(law);
    },
}};

template <typename T>
T* own_copy(const T* source, int n) {
    auto* copy = static_cast<T*>(hx::alloc_host_owned(sizeof(T) * static_cast<std::size_t>(n)));
    if (copy != nullptr) std::memcpy(copy, source, sizeof(T) * static_cast<std::size_t>(n));
    return copy;
}

// Checks less than the evaluation does: the order of the parameters, the values and the presence
// of a non-zero code are left open. Two stations with code 0 pass here, and the law then answers
// MODL_LAW_ERR_NO_KEYS when it is evaluated.
bool valid_keys(int n, const int* codes, const double* parameters, const double* values) {
    if (n < 1 || codes == nullptr || parameters == nullptr || values == nullptr) return false;
    for (int i = 0; i < n; ++i)
        if (codes[i] < MODL_LAW_UNKNOWN || codes[i] > MODL_LAW_DYNAMIC || !std::isfinite(parameters[i]))
            return false;
    return true;
}

void register_class() {
    static bool done = false;
    if (done) return;
    using namespace Norvik::OM;
    using Norvik::MODL_law;
    // Static because the class spec is given pointers to these entries. Each entry carries its
    // member's offset and, for arrays, the length (4 for tol, 2 for sp_f_exps), so a change to
    // those members has to be made here too. The key members are not attributes, which is why
    // set_keys logs the object instead.
    static const ClassAttributeStruct attributes[] = {
        {&Norvik::MODL_lawClassId, &MODL_law::spineAttId, "spine", nullptr, nullptr, nullptr, {}, {0, -1, -1},
         0x80000001, 0, static_cast<std::int32_t>(offsetof(MODL_law, spine)), OM_ATT_PLAIN, OM_TYPE_POINTER, 0, 0, 0,
         0, {}},
        {&Norvik::MODL_lawClassId, &MODL_law::tolAttId, "tol", nullptr, nullptr, nullptr, {}, {0, -1, -1},
         0x80000002, 0, static_cast<std::int32_t>(offsetof(MODL_law, tol)), OM_ATT_PLAIN, OM_TYPE_REAL, 4, 0, 0, 0,
         {}},
        {&Norvik::MODL_lawClassId, &MODL_law::sp_f_expsAttId, "sp_f_exps", nullptr, nullptr, nullptr, {},
         {0, -1, -1}, 0x80000003, 0, static_cast<std::int32_t>(offsetof(MODL_law, sp_f_exps)), OM_ATT_PLAIN,
         OM_TYPE_POINTER, 2, 0, 0, 0, {}},
        {&Norvik::MODL_lawClassId, &MODL_law::featureAttId, "feature", nullptr, nullptr, nullptr, {}, {0, -1, -1},
         0x80000004, 0, static_cast<std::int32_t>(offsetof(MODL_law, feature)), OM_ATT_PLAIN, OM_TYPE_POINTER, 0, 0,
         0, 0, {}},
    };
    hx::om::ClassSpec spec;
    spec.name = "Norvik::MODL_law";
    spec.aliases = {"MODL_law"};
    spec.id_cell = &Norvik::MODL_lawClassId;
    spec.code = 0x80000001;
    for (const auto& d : attributes) spec.attributes.push_back(&d);
    spec.parent = "Norvik::OM::MethodicObject";
    spec.schema = "Norvik::MODL_LAW";
    spec.construct = &MODL_law::CreateCallback;
    spec.size = [](void*) -> std::uint64_t { return sizeof(MODL_law); };
    hx::om::register_class(std::move(spec));
    // Set last, so that a registration that throws is tried again by the next make.
    done = true;
}

// Copies the keys into `law`'s members; false (members unchanged) when memory runs out.
bool copy_keys(Norvik::MODL_law* law, int n, const int* codes, const double* parameters, const double* values,
               Norvik::EXP_expression* const* expressions) {
    int* c = own_copy(codes, n);
    double* p = own_copy(parameters, n);
    double* v = own_copy(values, n);
    Norvik::EXP_expression** e = expressions ? own_copy(expressions, n) : nullptr;
    // A null e is a failure only if expressions were given. The blocks are not in owned yet, so
    // the destructor would not free them and it has to be done here.
    if (!c || !p || !v || (expressions && !e)) {
        SM_free(c), SM_free(p), SM_free(v), SM_free(e);
        return false;
    }
    // The arrays replaced here are not freed: they stay in owned, since an undo can make the
    // members point to them again.
    law->n = n, law->codes = c, law->parameters = p, law->values = v, law->expressions = e;
    for (void* block : {static_cast<void*>(c), static_cast<void*>(p), static_cast<void*>(v), static_cast<void*>(e)})
        if (block != nullptr) laws().owned[law].insert(block);
    return true;
}

// A missing expression counts as 0.0. The MODL_law_mk_smp_pm that takes numbers tests for null
// itself, so that the number is used instead.
double value_of(Norvik::EXP_expression* expression) {
    double value = 0.0;
    if (expression != nullptr) EXP_ask_value_of_exp(EXP_ask_exp_of_object(expression), &value);
    return value;
}

}  // namespace

namespace Norvik {

OM::ClassId MODL_lawClassId = 0;
OM::AttributeId MODL_law::spineAttId = {0, -1, -1};
OM::AttributeId MODL_law::tolAttId = {0, -1, -1};
OM::AttributeId MODL_law::sp_f_expsAttId = {0, -1, -1};
OM::AttributeId MODL_law::featureAttId = {0, -1, -1};

// The constructor sets none of the law's own members, so they keep what the memory held; make
// relies on it being zeroed. The law enters alive here and not in make, so that a law constructed
// through this callback is tracked whoever asked for it.
OM::Object* MODL_law::CreateCallback(void* memory, int memoryType, void* context) {
    if (memory == nullptr) return nullptr;
    auto* law = new (memory) MODL_law(memoryType, context);
    laws().alive.insert(law);
    return law;
}

MODL_law::~MODL_law() {
    auto& state = laws();
    if (auto it = state.owned.find(this); it != state.owned.end()) {
        // The set holds the current arrays as well as the replaced ones, so the members must not
        // be freed separately.
        for (void* block : it->second) SM_free(block);
        state.owned.erase(it);
    }
    state.alive.erase(this);
    // Without this, a new law built at the same address would pass for one that was there when the
    // command began.
    state.baseline.erase(this);
}

}  // namespace Norvik

namespace hx::law {

// Null can mean bad keys, a failed creation or no memory, so callers that report an error code
// check the keys first. The new law has no feature and counts as loose until it is linked or
// freed.
Norvik::MODL_law* make(int n, const int* codes, const double* parameters, const double* values,
                       Norvik::EXP_expression* const* expressions, int law_type) {
    if (!valid_keys(n, codes, parameters, values)) return nullptr;
    register_class();
    Norvik::MODL_law* law = nullptr;
    try {
        law = static_cast<Norvik::MODL_law*>(Norvik::OM::ObjectFactory::CreateObject(Norvik::MODL_lawClassId, 1, nullptr));
    } catch (const Norvik::Error::Exception&) {
        return nullptr;
    }
    // A fresh object is zeroed; its writes need no logging while it is being created.
    if (!copy_keys(law, n, codes, parameters, values, expressions)) {
        OM_delete_object(law);
        return nullptr;
    }
    law->law_type = law_type;
    // Slots 0 and 3 are the ones MODL_law_pm_2_td reads: the modelling distance tolerance and a
    // hundredth of it, so 0.01 gives 0.0001.
    const double d = srfc1.distance_tolerance;
    law->tol[0] = d, law->tol[1] = 0.0, law->tol[2] = 0.1, law->tol[3] = d * 0.01;
    return law;
}

bool set_keys(Norvik::MODL_law* law, int n, const int* codes, const double* parameters, const double* values,
              Norvik::EXP_expression* const* expressions) {
    if (!is_law(law) || !valid_keys(n, codes, parameters, values)) return false;
    // The object's members are logged first so that undo puts the old keys
    // back; the old arrays stay alive with the law for that.
    Norvik::OM::log(law);
    return copy_keys(law, n, codes, parameters, values, expressions);
}

// Before the first make the class id is still 0 and no law can exist, so the test fails without
// asking the object manager.
bool is_law(const Norvik::MODL_law* law) {
    return law != nullptr && Norvik::MODL_lawClassId != 0 && OM_check_ptr_class(law, Norvik::MODL_lawClassId);
}

}  // namespace hx::law

const hx::GivesBack law_free_gives_back{"MODL_law_pm_free"};
void MODL_law_pm_free(Norvik::MODL_law* law) {
    hx::HostCall call(HX_CALL_SITE(__func__), law);
    // A law an undo already took away is gone; anything else is not a law.
    if (call.programmed() || !hx::law::is_law(law)) return;
    // The key arrays survive this call, since the destructor is what frees them, and an undo of
    // the delete finds them in place.
    OM_delete_object(law);
}

void MODL_law_pm_free_with_section_builder(Norvik::MODL_law* law) {
    hx::HostCall call(HX_CALL_SITE(__func__), law);
    if (call.programmed() || !hx::law::is_law(law)) return;
    OM_delete_object(law);
}

// Each output may be null. The values are those of the first and last station as stored, whatever
// their codes, so a law with n = 3 answers values[0] and values[2]; the test of n keeps the index
// from going below 0.
int MODL_law_read_pm_type(const Norvik::MODL_law* law, int* type, Norvik::EXP_expression** expression, double* start,
                          double* end) {
    hx::HostCall call(HX_CALL_SITE(__func__), law, type, expression, start, end);
    if (call.programmed()) return call.result<int>();
    if (!hx::law::is_law(law) || law->n < 1) return MODL_LAW_ERR_NULL_ARGUMENT;
    if (type) *type = law->law_type;
    if (expression) *expression = law->expressions ? law->expressions[0] : nullptr;
    if (start) *start = law->values[0];
    if (end) *end = law->values[law->n - 1];
    return 0;
}

Norvik::MODL_law* MODL_law_copy_parm(const Norvik::MODL_law* law) {
    hx::HostCall call(HX_CALL_SITE(__func__), law);
    if (call.programmed()) return nullptr;
    return hx::law::copy(law);
}

Norvik::MODL_law* hx::law::copy(const Norvik::MODL_law* law) {
    if (!is_law(law)) return nullptr;
    // The copy gets its own arrays but shares the expressions they point to. make fills tol from
    // the current modelling tolerance and knows nothing of slopes, so the lines below put the
    // source's own over it.
    Norvik::MODL_law* copy = make(law->n, law->codes, law->parameters, law->values, law->expressions, law->law_type);
    if (copy == nullptr) return nullptr;
    copy->has_end_slopes = law->has_end_slopes;
    copy->start_slope = law->start_slope;
    copy->end_slope = law->end_slope;
    copy->spine = law->spine;
    std::copy(std::begin(law->tol), std::end(law->tol), copy->tol);
    std::copy(std::begin(law->sp_f_exps), std::end(law->sp_f_exps), copy->sp_f_exps);
    // The copy belongs to no feature until it is linked.
    return copy;
}

// Linking to a feature takes a law out of the balance check's loose count; mode 2 puts it back
// there unless it was already in the baseline.
int MODL_law_fix_up_links(int mode, Norvik::FEATURE_RECORD* feature, Norvik::MODL_law* law) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, feature, law);
    if (call.programmed()) return call.result<int>();
    if (!hx::law::is_law(law)) return MODL_LAW_ERR_NULL_ARGUMENT;
    switch (mode) {
        case 1:
        case 3: return OM_set_pointer(law, Norvik::MODL_law::featureAttId, feature);
        case 2: return OM_set_pointer(law, Norvik::MODL_law::featureAttId, nullptr);
        default: return MODL_LAW_ERR_PARAMETERS;
    }
}

int MODL_law_feat_swap_law(Norvik::FEATURE_RECORD* feature, Norvik::MODL_law* old_law, Norvik::MODL_law* new_law) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, old_law, new_law);
    if (call.programmed()) return call.result<int>();
    if (!hx::law::is_law(old_law) || !hx::law::is_law(new_law)) return MODL_LAW_ERR_NULL_ARGUMENT;
    if (old_law != new_law) OM_set_pointer(new_law, Norvik::MODL_law::featureAttId, feature);
    return OM_delete_object(old_law);
}

Norvik::MODL_law* MODL_law_mk_smp_pm(int type, Norvik::EXP_expression* start, Norvik::EXP_expression* end) {
    hx::HostCall call(HX_CALL_SITE(__func__), type, start, end);
    if (call.programmed() || (type != MODL_LAW_TYPE_CONSTANT && type != MODL_LAW_TYPE_LINEAR)) return nullptr;
    const int code = type == MODL_LAW_TYPE_CONSTANT ? MODL_LAW_CONSTANT : MODL_LAW_LINEAR;
    const int codes[2] = {code, code};
    const double parameters[2] = {0.0, 1.0};
    // A constant law ignores end: its last station repeats the start, so reading the end value
    // gives the same number. A linear law with no start and an end worth 5 gets the values 0 and 5
    // and the expressions null and end.
    Norvik::EXP_expression* const last = type == MODL_LAW_TYPE_CONSTANT ? start : end;
    const double values[2] = {value_of(start), value_of(last)};
    Norvik::EXP_expression* const expressions[2] = {start, last};
    const bool any = start != nullptr || last != nullptr;
    return hx::law::make(2, codes, parameters, values, any ? expressions : nullptr, type);
}

Norvik::MODL_law* MODL_law_mk_smp_pm(int type, double start, double end, Norvik::EXP_expression* start_expression,
                                     Norvik::EXP_expression* end_expression) {
    hx::HostCall call(HX_CALL_SITE(__func__), type, start, end, start_expression, end_expression);
    if (call.programmed() || (type != MODL_LAW_TYPE_CONSTANT && type != MODL_LAW_TYPE_LINEAR)) return nullptr;
    if (!std::isfinite(start) || !std::isfinite(end)) return nullptr;
    const bool constant = type == MODL_LAW_TYPE_CONSTANT;
    const int code = constant ? MODL_LAW_CONSTANT : MODL_LAW_LINEAR;
    const int codes[2] = {code, code};
    const double parameters[2] = {0.0, 1.0};
    Norvik::EXP_expression* const last = constant ? start_expression : end_expression;
    // With start 3, end 9 and no expressions, a constant law gets 3 and 3 and a linear one 3 and
    // 9; an end expression worth 5 turns the linear pair into 3 and 5.
    const double values[2] = {start_expression ? value_of(start_expression) : start,
                              last ? value_of(last) : (constant ? start : end)};
    Norvik::EXP_expression* const expressions[2] = {start_expression, last};
    const bool any = start_expression != nullptr || last != nullptr;
    return hx::law::make(2, codes, parameters, values, any ? expressions : nullptr, type);
}

int MODL_law_sp_regist(Norvik::MODL_law* law, const CM_profile* spine, int* law_id) {
    hx::HostCall call(HX_CALL_SITE(__func__), law, spine, law_id);
    if (law_id) *law_id = 0;
    if (call.programmed()) return call.result<int>();
    if (!hx::law::is_law(law) || law_id == nullptr) return MODL_LAW_ERR_NULL_ARGUMENT;
    // The record can live on the stack and borrow the law's arrays, because MODL_law_rd_ini copies
    // the keys out; later changes to the law do not reach the runtime law. The stricter key checks
    // happen there too, so a law whose parameters are out of order gets id 0 and
    // MODL_LAW_ERR_PARAMETERS.
    MODL_law_r_data record{};
    record.law_type = 8;
    record.factor = 1.0;
    record.n_stations = law->n;
    record.transition_codes = law->codes;
    record.parameters = law->parameters;
    record.values = law->values;
    int error = 0;
    *law_id = MODL_law_rd_ini(&record, &error);
    return error;
}

int MODL_law_f_val_box(int law_id, double* minimum, double* maximum) {
    hx::HostCall call(HX_CALL_SITE(__func__), law_id, minimum, maximum);
    if (call.programmed()) return call.result<int>();
    if (minimum == nullptr || maximum == nullptr) return MODL_LAW_ERR_NULL_ARGUMENT;
    // Sampled finely enough for the stand-in's piecewise cubic laws.
    double low = 0, high = 0;
    // Takes 201 samples 0.005 apart, so a turning point between two samples is met only
    // approximately. Going through MODL_law_ev_e brings in the factor and any trim, and an unknown
    // id fails at the first sample.
    for (int i = 0; i <= 200; ++i) {
        double v = 0;
        if (int status = MODL_law_ev_e(law_id, 0, i / 200.0, &v); status != 0) return status;
        // The first sample seeds both bounds; starting from 0 would give a law running from 2 to 5
        // a minimum of 0.
        low = i == 0 ? v : std::min(low, v);
        high = i == 0 ? v : std::max(high, v);
    }
    *minimum = low;
    *maximum = high;
    return 0;
}

MODL_law_t_data* MODL_law_cre_new_td(int law_type) {
    hx::HostCall call(HX_CALL_SITE(__func__), law_type);
    if (call.programmed()) return nullptr;
    auto* d = static_cast<MODL_law_t_data*>(SM_calloc(1, sizeof(MODL_law_t_data)));
    if (d == nullptr) return nullptr;
    d->law_type = law_type;
    d->factor = 1.0;
    d->distance_tolerance = d->tolerance = srfc1.distance_tolerance;
    d->fine_tolerance = srfc1.distance_tolerance * 0.01;
    d->version = 75;
    d->n = 2;
    d->codes = static_cast<int*>(SM_alloc(2 * sizeof(int)));
    d->parameters = static_cast<double*>(SM_alloc(2 * sizeof(double)));
    d->values = static_cast<double*>(SM_alloc(2 * sizeof(double)));
    // The record was zeroed, so an array that could not be allocated is null and the others can
    // still be freed with it.
    if (!d->codes || !d->parameters || !d->values) {
        MODL_law_td_free(d);
        return nullptr;
    }
    d->codes[0] = d->codes[1] = MODL_LAW_LINEAR;
    d->parameters[0] = 0.0, d->parameters[1] = 1.0;
    d->values[0] = d->values[1] = 1.0;
    return d;
}

int MODL_law_td_2_pm(const MODL_law_t_data* data, Norvik::MODL_law** law) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, law);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || law == nullptr || !valid_keys(data->n, data->codes, data->parameters, data->values))
        return MODL_LAW_ERR_NULL_ARGUMENT;
    // A definition of type 0 is stored as multi-segment.
    const int type = data->law_type != 0 ? data->law_type : MODL_LAW_TYPE_MULTI_SEGMENT;
    if (*law == nullptr) {
        Norvik::MODL_law* made = hx::law::make(data->n, data->codes, data->parameters, data->values, data->expressions, type);
        if (made == nullptr) return MODL_LAW_ERR_NO_MEMORY;
        // Plain writes are enough on an object just created. Only a new law takes the data's spine
        // and feature; a law that is already there keeps its own, along with its tolerances.
        made->spine = data->spine;
        made->feature = data->feature;
        *law = made;
        return 0;
    }
    if (!hx::law::is_law(*law)) return MODL_LAW_ERR_NULL_ARGUMENT;
    if (!hx::law::set_keys(*law, data->n, data->codes, data->parameters, data->values, data->expressions))
        return MODL_LAW_ERR_NO_MEMORY;
    (*law)->law_type = type;  // logged with the keys
    return 0;
}

void MODL_law_td_free_with_section_builder(MODL_law_t_data* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed() || data == nullptr) return;
    // Here the record counts as the owner of its two profiles, so they are deleted while it can
    // still be read; plain MODL_law_td_free leaves them alone.
    for (CM_profile* profile : {data->spine, data->second_profile})
        if (profile != nullptr) CMP_delete_profile(profile);
    MODL_law_td_free(data);
}
