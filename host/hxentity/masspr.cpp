// The weight service: weight data, cache states, limits and set names kept
// per part and occurrence, undoably; calculations answer what was programmed.
#include "hxentity/masspr.h"

#include <cmath>
#include <cstring>
#include <map>

#include "hxcore/error.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxmessages/listing.h"
#include "hxpartdoc/context_callbacks.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// One record serves both parts and occurrences. has_props tells whether props means anything: a
// record may exist only because a limit or a name was set, and the readers then treat the weight
// data as absent.
struct Weight {
    bool has_props = false;
    MASSPR_props_s props = hx::weight::empty_props();
    // Limits are held in pounds whatever units they were given in; set_limit converts on the way
    // in and the display converts on the way out.
    double minimum = MASSPR_NO_LIMIT;  // units type 0
    double maximum = MASSPR_NO_LIMIT;
    std::string reference_set;
    std::string component_set;
};

// Answers laid down in advance, kept apart from the records: establish copies props from here into
// a record, while exceptions are read from here at each report. Changes to it are not logged for
// undo.
struct Programmed {
    std::map<tag_t, MASSPR_props_s> props;
    std::map<tag_t, std::vector<hx::weight::Exception>> exceptions;
};

std::map<tag_t, Weight>& kept_weights() {
    static std::map<tag_t, Weight> w;
    return w;
}

Programmed& programmed() {
    static Programmed p;
    return p;
}

const hx::GivesBack free_exceptions_gives_back{"MASSPR_free_exceptions"};

// Clears records and programmed answers together, so neither outlives the other.
const hx::StateRegistrar reset_weights{"weight", [] {
    kept_weights().clear();
    programmed() = Programmed{};
}};

// Changes the object's weight record; undo puts it back.
template <typename Change>
void change(tag_t object, Change change_record) {
    auto& all = kept_weights();
    // Must be read before the next line, since operator[] creates a default record for an object
    // that has none.
    const bool existed = all.count(object) != 0;
    // A copy of the whole record, not of the changed field, so undo restores everything in it at
    // once.
    const Weight before = all[object];
    change_record(all[object]);
    // While undo is putting things back, the change is made but not logged, or restoring would add
    // new entries to the log.
    if (hx::undo::restoring()) return;
    // The closure holds copies, so it does not depend on the caller's variables. If a first limit
    // created the record, undo erases it again and find answers null as before, rather than
    // leaving a default record behind.
    hx::undo::log_change("weight", [object, existed, before] {
        if (existed)
            kept_weights()[object] = before;
        else
            kept_weights().erase(object);
    });
}

// Reads without creating a record, as operator[] would. Null means nothing was ever kept for the
// object, and each reader supplies its own default.
const Weight* find(tag_t object) {
    auto it = kept_weights().find(object);
    return it == kept_weights().end() ? nullptr : &it->second;
}

bool is_part(tag_t object) { return hx::part::find_part(object) != nullptr; }
bool is_occurrence(tag_t object) {
    const hx::part::Occurrence* o = hx::part::find_occurrence(object);
    // The root occurrence does not count, so weight calls on it answer MASSPR_ERR_NO_OBJECT.
    return o != nullptr && !o->root;
}
bool weighable(tag_t object) { return is_part(object) || is_occurrence(object); }
// A range test that relies on the units codes running without a gap from lbm_in to custom. It
// takes an int so that raw codes can be checked before the cast.
bool units_ok(int units) { return units >= QF_WEIGHT_units_lbm_in && units <= QF_WEIGHT_units_custom; }

// Each units type as kilograms and metres.
void unit_size(QF_WEIGHT_units_type_e units, double* kg, double* metre) {
    constexpr double pound = 1.0 / 2.204623;
    switch (units) {
        case QF_WEIGHT_units_lbm_in: *kg = pound, *metre = 0.0254; return;
        case QF_WEIGHT_units_lbm_ft: *kg = pound, *metre = 0.3048; return;
        case QF_WEIGHT_units_g_mm: *kg = 0.001, *metre = 0.001; return;
        case QF_WEIGHT_units_g_cm: *kg = 0.001, *metre = 0.01; return;
        // The remaining codes, custom included, count as kilograms and metres.
        default: *kg = 1.0, *metre = 1.0; return;
    }
}

// Factors multiply a value in `from` to give one in `to`, going through kilograms and metres. From
// g_mm to g_cm mass is 1 and length 0.001 / 0.01 = 0.1; from lbm_in to lbm_ft length is 0.0254 /
// 0.3048 = 1/12.
void factors(QF_WEIGHT_units_type_e from, QF_WEIGHT_units_type_e to, double* mass, double* length) {
    double kg_from = 1, m_from = 1, kg_to = 1, m_to = 1;
    unit_size(from, &kg_from, &m_from);
    unit_size(to, &kg_to, &m_to);
    *mass = kg_from / kg_to;
    *length = m_from / m_to;
}

MASSPR_props_s converted(const MASSPR_props_s& p, QF_WEIGHT_units_type_e units) {
    double m = 1, l = 1;
    factors(p.units, units, &m, &l);
    // Starts from a full copy, so states, accuracy and whatever else has no units pass through
    // unchanged.
    MASSPR_props_s c = p;
    c.units = units;
    // Each figure takes the power of length its dimension calls for. From g_mm to g_cm, with l =
    // 0.1, a volume of 1000 becomes 1 and a density of 0.001 becomes 1, so mass = density * volume
    // still holds.
    c.density *= m / (l * l * l);
    c.area *= l * l;
    c.area_error *= l * l;
    c.volume *= l * l * l;
    c.volume_error *= l * l * l;
    c.mass *= m;
    c.mass_error *= m;
    for (double& v : c.centre) v *= l;
    c.centre_error *= l;
    // Moments and products are mass times length squared, and their error must scale with them.
    for (double& v : c.moments) v *= m * l * l;
    for (double& v : c.products) v *= m * l * l;
    c.inertia_error *= m * l * l;
    return c;
}

std::string part_name(tag_t object) {
    const hx::part::PartRecord* part = hx::part::find_part(object);
    if (part == nullptr)
        if (const hx::part::Occurrence* o = hx::part::find_occurrence(object)) part = hx::part::find_part(o->child);
    // An occurrence is named after the part it places. With neither a part nor an occurrence
    // found, the name is empty.
    return part ? part->name : "";
}

// Appends one entry to a list, its arrays grown in new host blocks.
void append(QF_WEIGHT_exceptions_s* list, const hx::weight::Exception& e) {
    // The old count is the index of the new entry. The list must have been initialised first, as
    // count and the five pointers are read here as they stand.
    const std::size_t n = static_cast<std::size_t>(list->count);
    auto grow = [n](auto*& array) {
        using T = std::remove_reference_t<decltype(*array)>;
        T* bigger = static_cast<T*>(SM_calloc(n + 1, sizeof(T)));
        // Skipped for an empty list, whose array is null: memcpy must not be given a null pointer
        // even for zero bytes.
        if (n > 0) std::memcpy(bigger, array, n * sizeof(T));
        SM_free(array);
        array = bigger;
    };
    // All five arrays grow together, so index n is valid in each of them before any is written.
    grow(list->reasons);
    grow(list->part_names);
    grow(list->component_names);
    grow(list->part_flags);
    grow(list->position_counts);
    list->reasons[n] = e.reason;
    // The list gets its own copies of the strings, which MASSPR_free_exceptions releases one by
    // one.
    list->part_names[n] = SM_string_copy(e.part_name.c_str());
    list->component_names[n] = SM_string_copy(e.component_name.c_str());
    list->part_flags[n] = e.about_part;
    list->position_counts[n] = e.positions;
    // Raised last, once every array has its entry, since the count is what the freeing loop
    // trusts.
    ++list->count;
}

void report_exceptions(tag_t object, QF_WEIGHT_exceptions_s* list) {
    // A caller that wants no exceptions passes null. Entries are added to what the list already
    // holds, which is not emptied first.
    if (list == nullptr) return;
    auto it = programmed().exceptions.find(object);
    if (it == programmed().exceptions.end()) return;
    for (const hx::weight::Exception& e : it->second) append(list, e);
}

// Inherited data counts as asserted too; calculated data does not and is worked out again.
bool asserted(const Weight* w) {
    return w && w->has_props &&
           (w->props.cache_state == MASSPR_cache_asserted || w->props.cache_state == MASSPR_cache_inherited);
}

int establish(tag_t object, double accuracy, logical use_assertions, MASSPR_props_s* props,
              QF_WEIGHT_exceptions_s* exceptions) {
    if (props == nullptr) return MASSPR_ERR_BAD_ARGUMENT;
    if (!weighable(object)) return MASSPR_ERR_NO_OBJECT;
    const Weight* w = find(object);
    // Sources in order: asserted data if the caller accepts it, then the programmed answer, then
    // nothing. Asserted data is returned as kept, with its own accuracy rather than the one asked
    // for.
    if (use_assertions && asserted(w)) {
        *props = w->props;
    } else if (auto it = programmed().props.find(object); it != programmed().props.end()) {
        // Cache state and accuracy are overwritten on a copy, so the programmed answer stays as
        // given and can serve later calls with another accuracy.
        MASSPR_props_s calculated = it->second;
        calculated.cache_state = MASSPR_cache_calculated;
        calculated.accuracy = accuracy;
        // A calculation is kept, so later get calls return it, and it is undoable like any other
        // change.
        change(object, [&](Weight& kept) {
            kept.has_props = true;
            kept.props = calculated;
        });
        *props = calculated;
    } else {
        *props = hx::weight::empty_props();
        // Having no data is not an error: the status is 0, and callers learn of it from the cache
        // state or the exception. A record already kept for the object is left alone.
        props->cache_state = MASSPR_cache_none;
        if (exceptions)
            append(exceptions, {MASSPR_EXCEPTION_NOT_LOADED, part_name(object), "", is_part(object), 1});
    }
    // Programmed exceptions are reported whichever source answered, and come after the not-loaded
    // entry when there is one.
    report_exceptions(object, exceptions);
    return 0;
}

int get(tag_t object, MASSPR_props_s* props, int* reason) {
    if (props == nullptr) return MASSPR_ERR_BAD_ARGUMENT;
    if (!weighable(object)) return MASSPR_ERR_NO_OBJECT;
    const Weight* w = find(object);
    // Only kept data is answered; programmed props do not show here until an establish call has
    // stored them.
    if (w && w->has_props) {
        *props = w->props;
        if (reason) *reason = 0;
    } else {
        *props = hx::weight::empty_props();
        props->cache_state = MASSPR_cache_none;
        if (reason) *reason = MASSPR_EXCEPTION_NOT_LOADED;
    }
    return 0;
}

int set_limit(tag_t object, QF_WEIGHT_units_type_e units, double limit, bool maximum) {
    if (!weighable(object)) return MASSPR_ERR_NO_OBJECT;
    // NaN and infinities are refused with the same status as a bad units code.
    if (!units_ok(units) || !std::isfinite(limit)) return MASSPR_ERR_BAD_UNITS;
    // A value within 1e-10 of the no-limit mark is stored as exactly that mark and never scaled,
    // as scaling could turn it into an ordinary limit. Other values become pounds: 1000 in g_mm is
    // stored as about 2.2046.
    const double stored = std::fabs(limit - MASSPR_NO_LIMIT) <= 1e-10
                              ? MASSPR_NO_LIMIT
                              : MASSPR__conv_weight_limits(limit, units, QF_WEIGHT_units_lbm_in);
    // Chooses the field inside the change, so minimum and maximum share one undo path. The two are
    // not compared with each other.
    change(object, [&](Weight& w) { (maximum ? w.maximum : w.minimum) = stored; });
    return 0;
}

char* name_of(tag_t part, std::string Weight::*name) {
    // No record and a name never set both read as an empty string. The caller gets a new copy, not
    // a pointer into the record.
    const Weight* w = find(part);
    return SM_string_copy(w ? (w->*name).c_str() : "");
}

int set_name(tag_t part, const char* name, std::string Weight::*field) {
    if (!is_part(part)) return MASSPR_ERR_NO_OBJECT;
    if (name == nullptr) return MASSPR_ERR_BAD_ARGUMENT;
    // An empty name is accepted and reads back like one never set; only null is refused.
    change(part, [&](Weight& w) { w.*field = name; });
    return 0;
}

// The eigenvalues (principal moments) and unit eigenvectors (rows) of a
// symmetric 3x3 matrix, by Jacobi rotations.
void principal(double a[3][3], double values[3], double axes[9]) {
    // Begins as the identity and gathers each rotation, so its columns end up as the eigenvectors.
    double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
        // Each rotation clears one off-diagonal pair but may disturb the others, hence repeated
        // sweeps until their sum is negligible. The limit of 50 ends the loop when rounding keeps
        // the sum above this absolute bound.
        if (off < 1e-15) break;
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q) {
                // Already zero for this purpose; going on would divide by it in theta.
                if (std::fabs(a[p][q]) < 1e-300) continue;
                const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                // The tangent of the smaller of the two possible angles, which keeps the iteration
                // stable. For diagonal entries 2 and 2 with 1 between them, theta is 0, t is 1 and
                // c = s = 0.7071; the diagonal becomes 1 and 3.
                const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                // Columns first, then rows: together they apply the rotation from both sides,
                // which keeps the matrix symmetric and its eigenvalues unchanged. The old pair is
                // saved because both new values need it.
                for (int k = 0; k < 3; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
    }
    for (int i = 0; i < 3; ++i) {
        // The diagonal now holds the values, in the order the rotations left them and not sorted.
        // Columns of v are written as rows, so row i of axes belongs to values[i].
        values[i] = a[i][i];
        for (int k = 0; k < 3; ++k) axes[3 * i + k] = v[k][i];
    }
}

}  // namespace

int MASSPR_init_exceptions(QF_WEIGHT_exceptions_s* exceptions) {
    hx::HostCall call(HX_CALL_SITE(__func__), exceptions);
    if (call.programmed()) return call.result<int>();
    if (exceptions == nullptr) return MASSPR_ERR_BAD_ARGUMENT;
    *exceptions = QF_WEIGHT_exceptions_s{0, nullptr, nullptr, nullptr, nullptr, nullptr};
    return 0;
}

int MASSPR_free_exceptions(QF_WEIGHT_exceptions_s* exceptions) {
    hx::HostCall call(HX_CALL_SITE(__func__), exceptions);
    if (call.programmed()) return call.result<int>();
    if (exceptions == nullptr) return MASSPR_ERR_BAD_ARGUMENT;
    // The strings go before the arrays that hold their pointers; the other way round they would be
    // read from freed memory.
    for (int i = 0; i < exceptions->count; ++i) {
        SM_free(exceptions->part_names[i]);
        SM_free(exceptions->component_names[i]);
    }
    SM_free(exceptions->reasons);
    SM_free(exceptions->part_names);
    SM_free(exceptions->component_names);
    SM_free(exceptions->part_flags);
    SM_free(exceptions->position_counts);
    *exceptions = QF_WEIGHT_exceptions_s{0, nullptr, nullptr, nullptr, nullptr, nullptr};
    return 0;
}

int MASSPR_establish_props_of_part(tag_t part, double accuracy, logical use_assertions, MASSPR_props_s* props,
                                   QF_WEIGHT_exceptions_s* exceptions) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, accuracy, use_assertions, props, exceptions);
    if (call.programmed()) return call.result<int>();
    // establish accepts occurrences as well, so the narrower test is made here to keep an
    // occurrence out of the part call.
    if (!is_part(part)) return MASSPR_ERR_NO_OBJECT;
    return establish(part, accuracy, use_assertions, props, exceptions);
}

int MASSPR_establish_props_of_po(tag_t occurrence, tag_t part, double accuracy, logical use_assertions,
                                 MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions) {
    hx::HostCall call(HX_CALL_SITE(__func__), occurrence, part, accuracy, use_assertions, props, exceptions);
    if (call.programmed()) return call.result<int>();
    // The weight data is looked up by occurrence alone; `part` is recorded with the call and
    // otherwise unused.
    if (!is_occurrence(occurrence)) return MASSPR_ERR_NO_OBJECT;
    return establish(occurrence, accuracy, use_assertions, props, exceptions);
}

int MASSPR_get_props_of_part(tag_t part, MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, props, exceptions);
    if (call.programmed()) return call.result<int>();
    if (!is_part(part)) return MASSPR_ERR_NO_OBJECT;
    const int status = get(part, props, nullptr);
    // Exceptions are added only after success, so a failed call leaves the list as it was.
    if (status == 0) report_exceptions(part, exceptions);
    return status;
}

int MASSPR_get_props_of_po(tag_t occurrence, tag_t part, MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions,
                           logical) {
    hx::HostCall call(HX_CALL_SITE(__func__), occurrence, part, props, exceptions);
    if (call.programmed()) return call.result<int>();
    if (!is_occurrence(occurrence)) return MASSPR_ERR_NO_OBJECT;
    const int status = get(occurrence, props, nullptr);
    if (status == 0) report_exceptions(occurrence, exceptions);
    return status;
}

int MASSPR_get_props_of_part_simple(tag_t part, MASSPR_props_s* props, int* reason, logical) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, props, reason);
    if (call.programmed()) return call.result<int>();
    if (!is_part(part)) return MASSPR_ERR_NO_OBJECT;
    return get(part, props, reason);
}

int MASSPR_get_props_of_po_simple(tag_t occurrence, tag_t part, MASSPR_props_s* props, int* reason) {
    hx::HostCall call(HX_CALL_SITE(__func__), occurrence, part, props, reason);
    if (call.programmed()) return call.result<int>();
    if (!is_occurrence(occurrence)) return MASSPR_ERR_NO_OBJECT;
    return get(occurrence, props, reason);
}

int MASSPR_delete_props(tag_t occurrence) {
    hx::HostCall call(HX_CALL_SITE(__func__), occurrence);
    if (call.programmed()) return call.result<int>();
    if (!is_occurrence(occurrence)) return MASSPR_ERR_NO_OBJECT;
    // Clears the weight data but keeps the record, so limits and set names survive. Undo brings
    // the data back.
    change(occurrence, [](Weight& w) {
        w.has_props = false;
        w.props = hx::weight::empty_props();
    });
    return 0;
}

int MASSPR_invalidated_reason() {
    // Registered once, on the first call, and the same number is returned from then on. This
    // happens before the programmed answer is looked at.
    static const int reason = hx::register_callback_reason("weight data invalidated");
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return reason;
}

int MASSPR_copy_properties(const MASSPR_props_s* from, MASSPR_props_s* to) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, to);
    if (call.programmed()) return call.result<int>();
    if (from == nullptr || to == nullptr) return MASSPR_ERR_BAD_ARGUMENT;
    *to = *from;
    return 0;
}

int MASSPR_sum_properties(int count, const MASSPR_props_s* records, MASSPR_props_s* total) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, records, total);
    if (call.programmed()) return call.result<int>();
    if (total == nullptr || count < 0 || (count > 0 && records == nullptr)) return MASSPR_ERR_BAD_ARGUMENT;
    MASSPR_props_s sum = hx::weight::empty_props();
    // The total is in the units of the first record and the others are converted to them. With no
    // records it keeps the g_mm of empty_props.
    if (count > 0) sum.units = records[0].units;
    sum.cache_state = MASSPR_cache_calculated;
    sum.accuracy = 1.0;
    double moment[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
        const MASSPR_props_s r = converted(records[i], sum.units);
        // The total is only as accurate as its least accurate record; 1.0 is the ceiling and the
        // answer for an empty sum.
        sum.accuracy = std::min(sum.accuracy, r.accuracy);
        sum.area += r.area;
        sum.volume += r.volume;
        sum.mass += r.mass;
        sum.area_error += r.area_error;
        sum.volume_error += r.volume_error;
        sum.mass_error += r.mass_error;
        // Centres cannot be added directly, so mass times centre is summed and divided by the
        // total mass below. Masses 1 at x = 0 and 3 at x = 4 give 12 / 4 = 3.
        for (int k = 0; k < 3; ++k) moment[k] += r.mass * r.centre[k];
    }
    // With zero total mass the centre stays as empty_props left it rather than becoming NaN.
    for (int k = 0; k < 3 && sum.mass != 0.0; ++k) sum.centre[k] = moment[k] / sum.mass;
    sum.density = sum.volume != 0.0 ? sum.mass / sum.volume : 0.0;
    *total = sum;
    return 0;
}

int MASSPR_convert_units(const MASSPR_props_s* from, QF_WEIGHT_units_type_e units, MASSPR_props_s* to) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, units, to);
    if (call.programmed()) return call.result<int>();
    if (from == nullptr || to == nullptr) return MASSPR_ERR_BAD_ARGUMENT;
    if (!units_ok(units) || !units_ok(from->units)) return MASSPR_ERR_BAD_UNITS;
    *to = converted(*from, units);
    return 0;
}

int MASSPR_ask_units_conv_factors(QF_WEIGHT_units_type_e from, QF_WEIGHT_units_type_e to, double* mass_factor,
                                  double* length_factor) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, to, mass_factor, length_factor);
    if (call.programmed()) return call.result<int>();
    if (mass_factor == nullptr || length_factor == nullptr) return MASSPR_ERR_BAD_ARGUMENT;
    if (!units_ok(from) || !units_ok(to)) return MASSPR_ERR_BAD_UNITS;
    factors(from, to, mass_factor, length_factor);
    return 0;
}

QF_WEIGHT_units_type_e MASSPR_ask_root_part_units() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return static_cast<QF_WEIGHT_units_type_e>(call.result<int>());
    const hx::part::PartRecord* part = hx::part::find_part(CONTEXT_ask_work_part());
    // Falls back to g_mm when there is no work part, as well as for parts not in inches.
    return part && part->units == PART_UNITS_INCH ? QF_WEIGHT_units_lbm_in : QF_WEIGHT_units_g_mm;
}

int MASSPR_calculate_other_props(const MASSPR_props_s* props, QF_WEIGHT_units_type_e units,
                                 double derived[MASSPR_DERIVED_COUNT], double extra[MASSPR_DERIVED_EXTRA_COUNT]) {
    hx::HostCall call(HX_CALL_SITE(__func__), props, units, derived, extra);
    if (call.programmed()) return call.result<int>();
    if (props == nullptr || derived == nullptr) return MASSPR_ERR_BAD_ARGUMENT;
    if (!units_ok(units) || !units_ok(props->units)) return MASSPR_ERR_BAD_UNITS;
    const MASSPR_props_s p = converted(*props, units);
    double* d = derived;
    // Zeroed first because the slots are not all filled below: 41 to 45, for instance, stay 0.
    std::fill(d, d + MASSPR_DERIVED_COUNT, 0.0);
    if (extra) std::fill(extra, extra + MASSPR_DERIVED_EXTRA_COUNT, 0.0);
    const double m = p.mass, x = p.centre[0], y = p.centre[1], z = p.centre[2];
    d[0] = p.area, d[1] = p.volume, d[2] = m;
    d[3] = x, d[4] = y, d[5] = z;
    d[6] = m * x, d[7] = m * y, d[8] = m * z;
    // Centroidal moments and products (YZ, XZ, XY) as kept; the work ones by
    // the parallel-axis rule.
    for (int k = 0; k < 3; ++k) d[12 + k] = p.moments[k], d[19 + k] = p.products[k];
    // Moves the moments from the centroid to the work axes. With mass 2, centre (1, 2, 3) and a
    // centroidal x moment of 10, the work one is 10 + 2 * (4 + 9) = 36. It needs slots 12 to 14,
    // filled just above.
    d[9] = d[12] + m * (y * y + z * z), d[10] = d[13] + m * (x * x + z * z), d[11] = d[14] + m * (x * x + y * y);
    d[15] = (d[12] + d[13] + d[14]) / 2;
    d[16] = d[19] + m * y * z, d[17] = d[20] + m * x * z, d[18] = d[21] + m * x * y;
    // Products are kept with a positive sign, while the inertia tensor has them negated off the
    // diagonal. Slots 19, 20 and 21 are YZ, XZ and XY, hence 21 in row X, column Y.
    double tensor[3][3] = {{d[12], -d[21], -d[20]}, {-d[21], d[13], -d[19]}, {-d[20], -d[19], d[14]}};
    // Fills the three principal moments at 31 and the nine axis components at 22. The tensor is a
    // local copy because principal overwrites it.
    principal(tensor, d + 31, d + 22);
    // Radius of gyration, sqrt(inertia / mass): 36 with mass 4 gives 3. Zero or negative input
    // gives 0 instead of NaN.
    auto radius = [m](double inertia) { return m > 0 && inertia > 0 ? std::sqrt(inertia / m) : 0.0; };
    for (int k = 0; k < 3; ++k) d[34 + k] = radius(d[9 + k]), d[37 + k] = radius(d[12 + k]);
    d[40] = radius(d[15]);
    d[46] = p.density;
    return 0;
}

QF_WEIGHT_units_type_e MASSPR__decode_modl_units(int modl_units) {
    hx::HostCall call(HX_CALL_SITE(__func__), modl_units);
    if (call.programmed()) return static_cast<QF_WEIGHT_units_type_e>(call.result<int>());
    if (!units_ok(modl_units)) {
        // An unknown code is reported, and the caller still gets a usable units type.
        ERROR_internal(__FILE__, __LINE__, "MASSPR__decode_modl_units: units code %d\n", modl_units);
        return QF_WEIGHT_units_lbm_in;
    }
    return static_cast<QF_WEIGHT_units_type_e>(modl_units);
}

MASSPR_cache_e MASSPR_ask_cache_state_of_part(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return static_cast<MASSPR_cache_e>(call.result<int>());
    const Weight* w = find(part);
    // A record made only for a limit or a name still answers none. The object is not checked, so
    // an unknown tag answers none as well.
    return w && w->has_props ? w->props.cache_state : MASSPR_cache_none;
}

MASSPR_cache_e MASSPR_ask_cache_state(tag_t occurrence) {
    hx::HostCall call(HX_CALL_SITE(__func__), occurrence);
    if (call.programmed()) return static_cast<MASSPR_cache_e>(call.result<int>());
    const Weight* w = find(occurrence);
    return w && w->has_props ? w->props.cache_state : MASSPR_cache_none;
}

int MASSPR_set_cache_state_of_part(tag_t part, MASSPR_cache_e state) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, state);
    if (call.programmed()) return call.result<int>();
    if (!is_part(part)) return MASSPR_ERR_NO_OBJECT;
    change(part, [state](Weight& w) {
        // The part counts as having weight data from here on, even if no figures were kept: get
        // then returns the empty figures with this state. Setting asserted also makes establish
        // prefer the kept data.
        w.has_props = true;
        w.props.cache_state = state;
    });
    return 0;
}

int MASSPR_place_assertions(Norvik::OM::Set* members, const MASSPR_props_s* props, logical inherit) {
    hx::HostCall call(HX_CALL_SITE(__func__), members, props, inherit);
    if (call.programmed()) return call.result<int>();
    if (props == nullptr) return MASSPR_ERR_BAD_ARGUMENT;
    int count = 0;
    tag_t* tags = nullptr;
    if (const int status = OM_flatten_tag_set(members, &count, &tags); status != 0) return status;
    int status = 0;
    // All members are checked before the first is changed, so one that cannot be weighed leaves
    // every record untouched.
    for (int i = 0; i < count && status == 0; ++i)
        if (!weighable(tags[i])) status = MASSPR_ERR_NO_OBJECT;
    for (int i = 0; i < count && status == 0; ++i)
        change(tags[i], [&](Weight& w) {
            // The figures are replaced whole and the cache state in `props` is overridden by
            // `inherit`. Each member logs its own undo entry.
            w.has_props = true;
            w.props = *props;
            w.props.cache_state = inherit ? MASSPR_cache_inherited : MASSPR_cache_asserted;
        });
    // Reached on success and on a bad member alike, so the flattened array is released either way.
    SM_free(tags);
    return status;
}

double MASSPR_ask_minimum_limit(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<double>();
    const Weight* w = find(object);
    // Answers in pounds, whatever units the limit was set in.
    return w ? w->minimum : MASSPR_NO_LIMIT;
}

double MASSPR_ask_maximum_limit(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<double>();
    const Weight* w = find(object);
    return w ? w->maximum : MASSPR_NO_LIMIT;
}

int MASSPR_set_min_weight(tag_t object, QF_WEIGHT_units_type_e units, double limit) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, units, limit);
    if (call.programmed()) return call.result<int>();
    return set_limit(object, units, limit, false);
}

int MASSPR_set_max_weight(tag_t object, QF_WEIGHT_units_type_e units, double limit) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, units, limit);
    if (call.programmed()) return call.result<int>();
    return set_limit(object, units, limit, true);
}

double MASSPR__conv_weight_limits(double value, QF_WEIGHT_units_type_e from, QF_WEIGHT_units_type_e to) {
    hx::HostCall call(HX_CALL_SITE(__func__), value, from, to);
    if (call.programmed()) return call.result<double>();
    // Bad units leave the value as it is, as a double result has no room for an error status.
    if (!units_ok(from) || !units_ok(to)) return value;
    double m = 1, l = 1;
    factors(from, to, &m, &l);
    // Weight limits are masses, so the length factor is worked out but not used: lbm_in and lbm_ft
    // give the same number.
    return value * m;
}

int MASSPR_display_limits(tag_t object, QF_WEIGHT_units_type_e units) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, units);
    if (call.programmed()) return call.result<int>();
    if (!weighable(object)) return MASSPR_ERR_NO_OBJECT;
    if (!units_ok(units)) return MASSPR_ERR_BAD_UNITS;
    const Weight* w = find(object);
    const double limits[2] = {w ? w->minimum : MASSPR_NO_LIMIT, w ? w->maximum : MASSPR_NO_LIMIT};
    const char* labels[2] = {"Minimum Weight", "Maximum Weight"};
    for (int k = 0; k < 2; ++k) {
        // An exact comparison is enough, because set_limit snaps near values to the mark itself.
        // The mark must be caught before the conversion.
        if (limits[k] == MASSPR_NO_LIMIT)
            base_ListWin_OutputString(labels[k], "None");
        else
            base_ListWin_OutputReal(labels[k], MASSPR__conv_weight_limits(limits[k], QF_WEIGHT_units_lbm_in, units));
    }
    return 0;
}

char* MASSPR_ask_ref_set_name_of_part(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    // A programmed call answers null here, since the result is a string the caller would own.
    if (call.programmed()) return nullptr;
    return is_part(part) ? name_of(part, &Weight::reference_set) : nullptr;
}

char* MASSPR_ask_cset_name_of_part(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return nullptr;
    return is_part(part) ? name_of(part, &Weight::component_set) : nullptr;
}

int MASSPR_set_ref_set_name_of_part(tag_t part, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, name);
    if (call.programmed()) return call.result<int>();
    return set_name(part, name, &Weight::reference_set);
}

int MASSPR_set_cset_name_of_part(tag_t part, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, name);
    if (call.programmed()) return call.result<int>();
    return set_name(part, name, &Weight::component_set);
}

namespace hx::weight {

void program(tag_t object, const MASSPR_props_s& props) { programmed().props[object] = props; }

void program_exception(tag_t object, const Exception& exception) {
    // Exceptions pile up in the order given, whereas a second call to program replaces the first.
    programmed().exceptions[object].push_back(exception);
}

const MASSPR_props_s* kept(tag_t object) {
    const Weight* w = find(object);
    // Points into the kept record, so it shows later changes and must not be held across an undo
    // or a reset, which can erase the record.
    return w && w->has_props ? &w->props : nullptr;
}

MASSPR_props_s empty_props() {
    // Value initialisation zeroes every figure first; only the units and states are then set.
    MASSPR_props_s p{};
    p.units = QF_WEIGHT_units_g_mm;
    p.cache_state = MASSPR_cache_none;
    p.density_state = p.area_state = p.volume_state = p.mass_state = p.centre_state = p.inertia_state = 1;
    return p;
}

}  // namespace hx::weight
