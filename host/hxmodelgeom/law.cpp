// Multi-segment law evaluation: constant, linear and cubic (Hermite) segments
// between keys, constant beyond the end keys; law objects and runtime laws.
#include "hxmodelgeom/law.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "hxcore/sm.h"
#include "hxeval/evcrv.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Turns stations into keys and evaluates the curve through them, for two kinds of law that share
// one key collector and one segment evaluator. Object laws keep their stations in the object
// manager and have their keys collected afresh at each evaluation. Runtime laws are checked and
// copied once from a record into a process-wide map, then evaluated, trimmed and dropped by id.
// Trimming leaves the keys alone and changes only the window of key parameters that the unit
// parameter covers.
struct Key {
    double t;
    double value;
    int code;
};

struct KeyedLaw {
    std::vector<Key> keys;
    double factor = 1.0;
    bool has_end_slopes = false;
    double start_slope = 0.0, end_slope = 0.0;
    // A trimmed runtime law runs over the unit parameter of its trimmed
    // spine: u in [0, 1] stands for lo + u (hi - lo) of the keys' parameters.
    bool trimmed = false;
    double lo = 0.0, hi = 1.0;
};

// Appends the stations with a non-zero code to keys, which callers pass in empty. Order is checked
// against the last key kept, so a skipped station may lie anywhere, but its parameter must still
// be finite; its value is not looked at. Equal parameters are refused, since a segment of zero
// length would make evaluate divide by zero.
int collect_keys(int n, const int* codes, const double* parameters, const double* values, std::vector<Key>& keys) {
    if (n < 1 || codes == nullptr || parameters == nullptr || values == nullptr) return MODL_LAW_ERR_NULL_ARGUMENT;
    for (int i = 0; i < n; ++i) {
        if (codes[i] < MODL_LAW_UNKNOWN || codes[i] > MODL_LAW_DYNAMIC) return MODL_LAW_ERR_BAD_CODE;
        if (!std::isfinite(parameters[i])) return MODL_LAW_ERR_PARAMETERS;
        if (codes[i] == MODL_LAW_UNKNOWN) continue;
        if (!std::isfinite(values[i])) return MODL_LAW_ERR_PARAMETERS;
        if (!keys.empty() && !(parameters[i] > keys.back().t)) return MODL_LAW_ERR_PARAMETERS;
        keys.push_back({parameters[i], values[i], codes[i]});
    }
    return keys.empty() ? MODL_LAW_ERR_NO_KEYS : 0;
}

// Slope at key k shared by the segments on both sides, so blends join smoothly.
double key_slope(const KeyedLaw& law, std::size_t k) {
    const auto& keys = law.keys;
    const std::size_t last = keys.size() - 1;
    if (law.has_end_slopes && k == 0) return law.start_slope;
    if (law.has_end_slopes && k == last) return law.end_slope;
    const std::size_t a = k == 0 ? 0 : k - 1, b = k == last ? last : k + 1;
    return (keys[b].value - keys[a].value) / (keys[b].t - keys[a].t);
}

double evaluate(const KeyedLaw& law, double t) {
    // The clamp makes a trimmed law hold its values at lo and hi outside [0, 1], even where the
    // keys go on beyond them. With lo 0.2 and hi 0.6, t = 0.5 reads the keys at 0.4.
    if (law.trimmed) t = law.lo + std::clamp(t, 0.0, 1.0) * (law.hi - law.lo);
    const auto& keys = law.keys;
    if (keys.size() == 1 || t <= keys.front().t) return law.factor * keys.front().value;
    if (t >= keys.back().t) return law.factor * keys.back().value;
    // t now lies strictly between the end keys, so next is neither the first key nor past the
    // last, and both k and k + 1 exist. A t equal to a key opens that key's segment: with keys at
    // 0, 0.5 and 1, t = 0.5 finds index 2 and k = 1.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](double x, const Key& k) { return x < k.t; });
    const std::size_t k = static_cast<std::size_t>(next - keys.begin()) - 1;
    const Key& a = keys[k];
    const Key& b = keys[k + 1];
    const double h = b.t - a.t, s = (t - a.t) / h;
    double value;
    // The key at the left end shapes the segment, so the last key's code has no effect. A constant
    // segment jumps to the next value on reaching the next key.
    switch (a.code) {
        case MODL_LAW_CONSTANT: value = a.value; break;
        case MODL_LAW_LINEAR: value = a.value + s * (b.value - a.value); break;
        default: {
            // Cubic Hermite on [a, b] with the shared key slopes.
            const double m0 = key_slope(law, k) * h, m1 = key_slope(law, k + 1) * h;
            const double s2 = s * s, s3 = s2 * s;
            value = (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value +
                    (s3 - s2) * m1;
        }
    }
    return law.factor * value;
}

KeyedLaw keyed(const Norvik::MODL_law* law) {
    KeyedLaw k;
    collect_keys(law->n, law->codes, law->parameters, law->values, k.keys);
    k.has_end_slopes = law->has_end_slopes != 0;
    k.start_slope = law->start_slope;
    k.end_slope = law->end_slope;
    return k;
}

template <typename T>
T* copy_array(const T* source, int n) {
    auto* copy = static_cast<T*>(SM_alloc(sizeof(T) * static_cast<std::size_t>(n)));
    if (copy != nullptr) std::memcpy(copy, source, sizeof(T) * static_cast<std::size_t>(n));
    return copy;
}

void set_error(int* error, int code) {
    if (error != nullptr) *error = code;
}

// Ids start at 1 because MODL_law_rd_ini returns 0 for failure, and next_id only goes up, so a
// freed id is not handed out again until the state is reset. baseline is the number of laws the
// balance check takes as already there.
struct RuntimeLaws {
    std::map<int, KeyedLaw> laws;
    int next_id = 1;
    std::size_t baseline = 0;
};

RuntimeLaws& runtime() {
    static RuntimeLaws r;
    return r;
}

const hx::StateRegistrar reset_runtime{"runtime_laws", [] { runtime() = RuntimeLaws{}; }};

// A command that makes runtime laws frees them (or cancels them) before it ends.
const hx::BalanceRegistrar runtime_balance{{
    "runtime_laws",
    [] {
        std::vector<std::string> problems;
        // Sizes are unsigned, so the test comes before the subtraction. Only counts are compared:
        // one law made and one older law freed cancel out.
        if (runtime().laws.size() > runtime().baseline)
            problems.push_back(std::to_string(runtime().laws.size() - runtime().baseline) +
                               " runtime law id(s) still allocated");
        return problems;
    },
    [] { runtime().baseline = runtime().laws.size(); },
}};

}  // namespace

Norvik::MODL_law* MODL_law_mk_multi_seg_pm(int n, const int* codes, const double* parameters, const double* values,
                                           Norvik::EXP_expression* const* expressions, void* profile, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), n, codes, parameters, values, expressions, profile, error);
    set_error(error, 0);
    if (call.programmed()) {
        set_error(error, call.result<int>());
        return nullptr;
    }
    // These keys serve as a check and are dropped; the law stores every station, including those
    // with code 0. The check is stricter than make's, which accepts unordered parameters and
    // values that are not finite.
    std::vector<Key> keys;
    if (int status = collect_keys(n, codes, parameters, values, keys); status != 0) {
        set_error(error, status);
        return nullptr;
    }
    Norvik::MODL_law* law =
        hx::law::make(n, codes, parameters, values, expressions, MODL_LAW_TYPE_MULTI_SEGMENT);
    if (law == nullptr) set_error(error, MODL_LAW_ERR_NO_MEMORY);
    return law;
}

Norvik::MODL_law* MODL_law_create_constant(double value, int* error) {
    const int codes[2] = {MODL_LAW_CONSTANT, MODL_LAW_CONSTANT};
    const double parameters[2] = {0.0, 1.0}, values[2] = {value, value};
    Norvik::MODL_law* law = MODL_law_mk_multi_seg_pm(2, codes, parameters, values, nullptr, nullptr, error);
    if (law != nullptr) law->law_type = MODL_LAW_TYPE_CONSTANT;
    return law;
}

Norvik::MODL_law* MODL_law_create_linear(double start_value, double end_value, int* error) {
    const int codes[2] = {MODL_LAW_LINEAR, MODL_LAW_LINEAR};
    const double parameters[2] = {0.0, 1.0}, values[2] = {start_value, end_value};
    Norvik::MODL_law* law = MODL_law_mk_multi_seg_pm(2, codes, parameters, values, nullptr, nullptr, error);
    if (law != nullptr) law->law_type = MODL_LAW_TYPE_LINEAR;
    return law;
}

Norvik::MODL_law* MODL_law_create_cubic(double start_value, double end_value, double start_slope,
                                        double end_slope, int* error) {
    // The key checks do not see the slopes, so they are tested here. The two keys lie one unit
    // apart, so each slope enters the cubic unscaled: from 0 to 1 with zero slopes, t = 0.25 gives
    // 0.15625.
    if (!std::isfinite(start_slope) || !std::isfinite(end_slope)) {
        set_error(error, MODL_LAW_ERR_PARAMETERS);
        return nullptr;
    }
    const int codes[2] = {MODL_LAW_BLEND, MODL_LAW_BLEND};
    const double parameters[2] = {0.0, 1.0}, values[2] = {start_value, end_value};
    Norvik::MODL_law* law = MODL_law_mk_multi_seg_pm(2, codes, parameters, values, nullptr, nullptr, error);
    if (law != nullptr) {
        law->law_type = MODL_LAW_TYPE_CUBIC;
        law->has_end_slopes = 1;
        law->start_slope = start_slope;
        law->end_slope = end_slope;
    }
    return law;
}

int MODL_law_evaluate(const Norvik::MODL_law* law, double t, double* value) {
    if (law == nullptr || value == nullptr) return MODL_LAW_ERR_NULL_ARGUMENT;
    if (!std::isfinite(t)) return MODL_LAW_ERR_PARAMETERS;
    KeyedLaw k = keyed(law);
    if (k.keys.empty()) return MODL_LAW_ERR_NO_KEYS;
    *value = evaluate(k, std::clamp(t, 0.0, 1.0));
    return 0;
}

int MODL_law_pm_2_td(const Norvik::MODL_law* law, MODL_law_t_data** data) {
    hx::HostCall call(HX_CALL_SITE(__func__), law, data);
    if (call.programmed()) return call.result<int>();
    if (law == nullptr || data == nullptr) return MODL_LAW_ERR_NULL_ARGUMENT;
    *data = nullptr;
    // Zeroed memory keeps the pointers null until they are filled, so that MODL_law_td_free can
    // take a half-built record.
    auto* d = static_cast<MODL_law_t_data*>(SM_calloc(1, sizeof(MODL_law_t_data)));
    if (d != nullptr) {
        d->law_type = law->law_type;
        d->factor = 1.0;
        d->distance_tolerance = law->tol[0];
        d->tolerance = law->tol[0];
        d->fine_tolerance = law->tol[3];
        d->spine = law->spine;
        d->feature = law->feature;
        d->version = 75;
        d->n = law->n;
        d->codes = copy_array(law->codes, law->n);
        d->parameters = copy_array(law->parameters, law->n);
        d->values = copy_array(law->values, law->n);
        if (law->expressions != nullptr) d->expressions = copy_array(law->expressions, law->n);
    }
    if (d == nullptr || d->codes == nullptr || d->parameters == nullptr || d->values == nullptr ||
        (law->expressions != nullptr && d->expressions == nullptr)) {
        MODL_law_td_free(d);
        return MODL_LAW_ERR_NO_MEMORY;
    }
    *data = d;
    return 0;
}

void MODL_law_td_free(MODL_law_t_data* data) {
    if (data == nullptr) return;
    SM_free(data->codes);
    SM_free(data->parameters);
    SM_free(data->values);
    SM_free(data->expressions);
    SM_free(data);
}

int MODL_law_rd_ini(const MODL_law_r_data* data, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, error);
    if (call.programmed()) return call.result<int>();
    set_error(error, 0);
    if (data == nullptr) {
        set_error(error, MODL_LAW_ERR_NULL_ARGUMENT);
        return 0;
    }
    if (data->law_type != 8) {
        set_error(error, MODL_LAW_ERR_UNSUPPORTED);
        return 0;
    }
    KeyedLaw law;
    // A factor that is not finite counts as 1, while zero is kept and makes the law zero
    // everywhere.
    law.factor = std::isfinite(data->factor) ? data->factor : 1.0;
    if (int status = collect_keys(data->n_stations, data->transition_codes, data->parameters, data->values, law.keys);
        status != 0) {
        set_error(error, status);
        return 0;
    }
    // The id is taken after the last check, so a refused record uses none up.
    const int id = runtime().next_id++;
    runtime().laws[id] = std::move(law);
    return id;
}

int MODL_law_ev_e(int law_id, int derivative, double t, double* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), law_id, derivative, t, value);
    if (call.programmed()) return call.result<int>();
    auto it = runtime().laws.find(law_id);
    if (it == runtime().laws.end()) return MODL_LAW_ERR_NO_LAW;
    if (value == nullptr) return MODL_LAW_ERR_NULL_ARGUMENT;
    // Only the value itself can be asked for. t is not clamped to [0, 1] here, as an untrimmed law
    // may have keys at other parameters.
    if (derivative != 0 || !std::isfinite(t)) return MODL_LAW_ERR_PARAMETERS;
    *value = evaluate(it->second, t);
    return 0;
}

const hx::GivesBack law_id_free_gives_back{"MODL_law_id_free"};

void MODL_law_id_free(int law_id) {
    hx::HostCall call(HX_CALL_SITE(__func__), law_id);
    runtime().laws.erase(law_id);
}

void MODL_law_cancel(int what) {
    hx::HostCall call(HX_CALL_SITE(__func__), what);
    // All runtime laws go, whatever the argument is. next_id is kept, so an id from before the
    // cancel stays unknown rather than naming a later law.
    runtime().laws.clear();
}

int MODL_law_trim_type_8_law(int law_id, double range[2], QF_CURVE_struct_s* spine, QF_CURVE_struct_s** trimmed_spine) {
    hx::HostCall call(HX_CALL_SITE(__func__), law_id, range ? range[0] : 0.0, range ? range[1] : 0.0, static_cast<void*>(spine));
    if (trimmed_spine) *trimmed_spine = nullptr;
    if (call.programmed()) return call.result<int>();
    auto it = runtime().laws.find(law_id);
    if (it == runtime().laws.end()) return MODL_LAW_ERR_NO_LAW;
    if (range == nullptr) return MODL_LAW_ERR_NULL_ARGUMENT;
    if (!std::isfinite(range[0]) || !std::isfinite(range[1]) || !(range[0] < range[1])) return MODL_LAW_ERR_RANGE;
    void* limited = nullptr;
    KeyedLaw& law = it->second;
    double whole[2] = {0.0, 1.0};
    if (spine != nullptr && evcrvp(static_cast<void*>(spine), whole) != 0) return MODL_LAW_ERR_NULL_ARGUMENT;
    if (law.trimmed) whole[0] = 0.0, whole[1] = 1.0;  // a trimmed law is trimmed again in its own parameter
    if (range[0] < whole[0] - 1e-10 || range[1] > whole[1] + 1e-10) return MODL_LAW_ERR_RANGE;
    // The spine is made while the law is still unchanged, so a failure here leaves the law as it
    // was.
    if (spine != nullptr && trimmed_spine != nullptr) {
        limited = hx::geom::limit_evaluator(static_cast<void*>(spine), range[0], range[1]);
        if (limited == nullptr) return MODL_LAW_ERR_NO_MEMORY;
    }
    // Brings an end that passed within the 1e-10 tolerance back onto the limit, so a start of
    // -1e-11 becomes 0 in a range of [0, 1].
    const double r0 = std::max(range[0], whole[0]), r1 = std::min(range[1], whole[1]);
    if (law.trimmed) {
        const double span = law.hi - law.lo;
        // hi is computed first because both lines need the old lo. Trimming a law over 0.2 to 0.6
        // by 0.5 to 1 gives hi = 0.6 and lo = 0.4; with lo moved first, hi would come out as 0.8.
        law.hi = law.lo + r1 * span;
        law.lo = law.lo + r0 * span;
    } else {
        law.trimmed = true;
        law.lo = r0;
        law.hi = r1;
    }
    if (trimmed_spine) *trimmed_spine = static_cast<QF_CURVE_struct_s*>(limited);
    return 0;
}
