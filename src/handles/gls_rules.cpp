// Law stations turned into laws and back: the rules that run after every
// change of a station (which station becomes a key, the codes of the ends,
// locked end laws, constant segments and the values of stations that are no
// key), the runtime laws used for previews, the final multi-segment laws,
// and the loading of existing laws into stations.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "frame/number_text.h"
#include "frame/prefetch.h"
#include "frame/scope_guards.h"
#include "handles/handle_classes.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/disp_obj.h"
#include "hxeval/evcrv.h"
#include "hxmath/math_records.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

namespace {

constexpr double kTol = 1e-10;
constexpr int kLaws = 3;  // length, angle, second length
// How many stations ahead of a walk their memory is requested.
constexpr int kReadAhead = 8;

// Which laws a law type shapes.
bool law_present(int law, GLS_law_type_t type) {
    switch (law) {
    case 0: return type == GLS_LENGTH_LAW || type == GLS_LENGTH_AND_ANGLE_LAW || type == GLS_LENGTH_ANGLE_AND_LENGTH2_LAW;
    case 1: return type == GLS_ANGLE_LAW || type == GLS_LENGTH_AND_ANGLE_LAW || type == GLS_LENGTH_ANGLE_AND_LENGTH2_LAW;
    case 2: return type == GLS_LENGTH_ANGLE_AND_LENGTH2_LAW;
    default: return false;
    }
}

int handle_type_of(int law) { return law + 1; }  // GLS_law_handle_type_t

// A law's text at a station as the host takes it: terminated, cut to the field.
struct LawText {
    char text[GLS_TEXT_SIZE + 1];
};
LawText text_of(Norvik::GLS* s, int law) {
    LawText t;
    const std::string_view v = s->law_text(handle_type_of(law));
    std::memcpy(t.text, v.data(), v.size());
    t.text[v.size()] = '\0';
    return t;
}

void set_text(Norvik::GLS* s, int law, const char* text) {
    switch (law) {
    case 0: s->set_length(text); break;
    case 1: s->set_angle(text); break;
    default: s->SetLength2(text); break;
    }
}

// A text that is a plain decimal number (sign, digits, point, exponent) and
// nothing else: it names no expression, so its value never changes.
bool is_plain_number(const char* text) {
    const char* c = text;
    if (*c == '+' || *c == '-') ++c;
    bool digits = false;
    while (std::isdigit(static_cast<unsigned char>(*c))) ++c, digits = true;
    if (*c == '.') ++c;
    while (std::isdigit(static_cast<unsigned char>(*c))) ++c, digits = true;
    if (digits && (*c == 'e' || *c == 'E')) {
        ++c;
        if (*c == '+' || *c == '-') ++c;
        if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
        while (std::isdigit(static_cast<unsigned char>(*c))) ++c;
    }
    return digits && *c == '\0';
}

// The values the host gave number texts of the work part, whichever station
// showed them: stations made from one default, or following one law, share
// texts, and a number text keeps its value. An open-addressed table of the
// texts themselves (a number text is short): a look-up hashes the text once
// and makes no block, and forgetting every text is one step, whatever the
// table holds (a drag makes a new text per following station and event).
constexpr std::size_t kMaxCachedTexts = 4096;  // a long drag makes a new text per event
class NumberTextValues {
public:
    static constexpr std::size_t kTextBytes = sizeof(Norvik::GLS::NumberTextValue::text);

    // Forgets every text when the part changed or the table is full.
    void prepare(tag_t part) {
        if (part_ == part && count_ < kMaxCachedTexts) return;
        part_ = part;
        forget();
    }
    // The value remembered for `text` (shorter than kTextBytes), or null.
    const double* find(const char* text, std::size_t length) const {
        const Probe p = probe(text, length);
        return p.found ? &slots_[p.slot].value : nullptr;
    }
    void remember(const char* text, std::size_t length, double value) {
        const Probe p = probe(text, length);
        if (p.found) return;
        Slot& slot = slots_[p.slot];
        std::memcpy(slot.text, text, length);
        slot.length = static_cast<std::uint8_t>(length);
        slot.value = value;
        marks_[p.slot] = p.mark;
        ++count_;
    }
    void clear() {
        part_ = NULL_TAG;
        forget();
    }

private:
    struct Slot {
        std::uint8_t length = 0;
        char text[kTextBytes] = {};
        double value = 0.0;
    };
    static constexpr std::size_t kSlots = 2 * kMaxCachedTexts;  // at most half full: probes stay short
    static constexpr std::uint32_t kGenerations = 1u << 24;

    // The slot holding `text`, or the empty slot where it goes, and the mark
    // of a slot holding it. A slot's mark (kept apart from the slots, so that
    // a probe reads a few bytes per slot) is the table's generation when the
    // text was remembered, above eight bits of the text's hash: a slot of
    // another generation is empty, one of another hash holds another text.
    struct Probe {
        std::size_t slot;
        std::uint32_t mark;
        bool found;
    };
    Probe probe(const char* text, std::size_t length) const {
        std::uint64_t h = 1469598103934665603ull;
        for (std::size_t i = 0; i < length; ++i) h = (h ^ static_cast<unsigned char>(text[i])) * 1099511628211ull;
        const std::uint32_t mark = generation_ << 8 | static_cast<std::uint32_t>(h >> 56);
        for (std::size_t i = h & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
            if (marks_[i] >> 8 != generation_) return {i, mark, false};
            if (marks_[i] == mark && slots_[i].length == length && std::memcmp(slots_[i].text, text, length) == 0)
                return {i, mark, true};
        }
    }

    void forget() {
        count_ = 0;
        if (++generation_ == kGenerations) {  // a wrapped generation could make an old slot look current
            std::fill(marks_.begin(), marks_.end(), 0u);
            generation_ = 1;
        }
    }

    tag_t part_ = NULL_TAG;
    std::size_t count_ = 0;
    std::uint32_t generation_ = 1;  // below kGenerations; 0 marks a slot never used
    std::vector<std::uint32_t> marks_ = std::vector<std::uint32_t>(kSlots, 0u);
    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
};
NumberTextValues& number_text_values() {
    static NumberTextValues cache;
    return cache;
}

// Whether a text field still holds the known text: its characters and its
// terminator (a field is never shorter than a known text).
bool still_shows(const char* field, const Norvik::GLS::NumberTextValue& known) {
    for (std::size_t i = 0; i <= known.length; ++i)
        if (field[i] != known.text[i]) return false;
    return true;
}

// The value of a station's text for a law in the work part. A plain number
// text keeps its value, so the host is asked for it once: the station
// remembers the value of the text it shows (the rules read every station at
// every event, and this look-up touches nothing but the station), and the
// texts seen before are remembered for all stations. A drag's host calls do
// not grow with the stations. Texts that name expressions or hold formulas
// are evaluated every time: their expressions may change.
bool remembering();

double evaluate(tag_t part, Norvik::GLS* s, int law) {
    if (!remembering()) {
        double v = 0;
        EXP_ask_value_of_exp_str(part, text_of(s, law).text, &v);
        return v;
    }
    Norvik::GLS::NumberTextValue& known = s->number_text_value(handle_type_of(law));
    if (known.known && known.part == part && still_shows(s->law_text_field(handle_type_of(law)), known))
        return known.value;
    const LawText t = text_of(s, law);
    const std::size_t length = std::strlen(t.text);
    if (length >= sizeof known.text || !is_plain_number(t.text)) {
        double v = 0;
        EXP_ask_value_of_exp_str(part, t.text, &v);
        return v;
    }
    NumberTextValues& seen = number_text_values();
    seen.prepare(part);
    double v = 0;
    if (const double* remembered = seen.find(t.text, length)) {
        v = *remembered;
    } else {
        EXP_ask_value_of_exp_str(part, t.text, &v);
        seen.remember(t.text, length, v);
    }
    std::memcpy(known.text, t.text, length + 1);
    known.length = static_cast<std::uint8_t>(length);
    known.value = v;
    known.part = part;
    known.known = true;
    return known.value;
}

// The expression a station's text names, or null for a plain number or a
// formula: a law keeps the expression so that it follows later edits of it.
Norvik::EXP_expression* expression_named(const char* text) {
    const tag_t exp = EXP_ask_exp_of_var(CONTEXT_ask_work_part(), text);
    return exp == NULL_TAG ? nullptr : EXP_ask_object_of_exp(exp);
}

// Every element of these arrays is written before it is read: no clearing
// (the rules make them at every event).
template <class T> T* new_array(int n) { return static_cast<T*>(SM_alloc(sizeof(T) * static_cast<std::size_t>(n))); }

void set_code(GLS_law_arrays_t& a, int law, int index, int code) {
    a.codes[law][index] = code;
    a.stations[index]->set_transition_type(handle_type_of(law), code);
}

// Step 4: the station whose value the user changed becomes a key of that law.
// A constant key before it would copy its own value over the change (step 7),
// so it stops being constant, also when the changed station already was a key.
void make_key(GLS_law_arrays_t& a, int law, int f) {
    if (a.codes[law][f] == GLS_TRANSITION_UNKNOWN) set_code(a, law, f, GLS_TRANSITION_LINEAR);
    for (int j = f - 1; j >= 0; --j) {
        if (a.codes[law][j] == GLS_TRANSITION_UNKNOWN) continue;
        if (a.codes[law][j] == GLS_TRANSITION_CONSTANT) set_code(a, law, j, GLS_TRANSITION_LINEAR);
        break;
    }
}

// Step 5: the ends are keys, and codes outside the known range become linear.
bool apply_code_rules(GLS_law_arrays_t& a, int law) {
    const int n = a.n;
    bool changed = false;
    if (a.codes[law][0] == GLS_TRANSITION_UNKNOWN)
        set_code(a, law, 0, n < 3 ? GLS_TRANSITION_CONSTANT : GLS_TRANSITION_LINEAR);
    if (n > 1 && a.codes[law][n - 1] == GLS_TRANSITION_UNKNOWN) set_code(a, law, n - 1, GLS_TRANSITION_BLEND);
    for (int i = 0; i < n; ++i) {
        if (a.codes[law][i] < GLS_TRANSITION_UNKNOWN || a.codes[law][i] > GLS_TRANSITION_MIN_MAX) {
            set_code(a, law, i, GLS_TRANSITION_LINEAR);
            changed = true;
        }
    }
    return changed;
}

// Step 6: a periodic law carries one value at both ends.
void apply_locked_ends(GLS_law_arrays_t& a, int law, bool end_changed) {
    const int n = a.n;
    const int from = end_changed ? n - 1 : 0, to = end_changed ? 0 : n - 1;
    a.values[law][to] = a.values[law][from];
    set_text(a.stations[to], law, text_of(a.stations[from], law).text);
    if (a.codes[law][n - 2] == GLS_TRANSITION_CONSTANT) set_code(a, law, n - 2, GLS_TRANSITION_BLEND);
}

// Step 7: a constant key holds its value up to the next key.
bool apply_constant_segments(GLS_law_arrays_t& a, int law) {
    bool changed = false;
    for (int k = 0; k < a.n - 1; ++k) {
        if (a.codes[law][k] != GLS_TRANSITION_CONSTANT) continue;
        int j = k + 1;
        while (j < a.n && a.codes[law][j] == GLS_TRANSITION_UNKNOWN) ++j;
        if (j == a.n || std::fabs(a.values[law][j] - a.values[law][k]) <= kTol) continue;
        a.values[law][j] = a.values[law][k];
        set_text(a.stations[j], law, text_of(a.stations[k], law).text);
        changed = true;
    }
    return changed;
}

// What a law's stations that are no key were last given, per law: the
// inputs the law was made from (stations, parameters, codes, the keys'
// values, the trim and the tolerances) and the value each such station got.
// A change of one law leaves the others' inputs as they were, and a typed
// value equal to the shown one changes none: then the law would give every
// station the value it already shows, and the host is not asked again.
struct LawEvaluation {
    bool valid = false;
    Norvik::GLS_manager* manager = nullptr;
    QF_CURVE_struct_s* spine = nullptr;
    bool trim = false;
    double range[2] = {};
    double tolerances[2] = {};
    std::vector<Norvik::GLS*> stations;
    std::vector<double> parameters;
    std::vector<int> codes;
    std::vector<double> keys;        // the value at a key station, 0 elsewhere
    std::vector<double> given;       // the value a station that is no key got
    std::vector<char> evaluated;     // whether that station is one the law gave a value
};
struct RuleCaches {
    bool enabled = true;
    LawEvaluation laws[kLaws];
};
RuleCaches& rule_caches() {
    static RuleCaches caches;
    return caches;
}

bool remembering() { return rule_caches().enabled; }

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The inputs of a law's evaluation as they stand in the arrays.
LawEvaluation inputs_of(const GLS_law_arrays_t& a, int law, Norvik::GLS_manager* manager, bool trim,
                        const double range[2], QF_CURVE_struct_s* spine) {
    LawEvaluation e;
    e.manager = manager;
    e.spine = spine;
    e.trim = trim;
    e.range[0] = range[0], e.range[1] = range[1];
    e.tolerances[0] = srfc1.distance_tolerance, e.tolerances[1] = srfc1.angle_tolerance;
    e.stations.assign(a.stations, a.stations + a.n);
    e.parameters.assign(a.parameters, a.parameters + a.n);
    e.codes.assign(a.codes[law], a.codes[law] + a.n);
    e.keys.resize(a.n);
    for (int i = 0; i < a.n; ++i) e.keys[i] = a.codes[law][i] == GLS_TRANSITION_UNKNOWN ? 0.0 : a.values[law][i];
    e.given.assign(a.n, 0.0);
    e.evaluated.assign(a.n, 0);
    return e;
}

bool same_doubles(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0);
}

bool same_inputs(const LawEvaluation& a, const LawEvaluation& b) {
    return a.valid && a.manager == b.manager && a.spine == b.spine && a.trim == b.trim &&
           same_bits(a.range[0], b.range[0]) && same_bits(a.range[1], b.range[1]) &&
           same_bits(a.tolerances[0], b.tolerances[0]) && same_bits(a.tolerances[1], b.tolerances[1]) &&
           a.stations == b.stations && a.codes == b.codes && same_doubles(a.parameters, b.parameters) &&
           same_doubles(a.keys, b.keys);
}

// The text of a law value at a station, written once per value the station
// is given: a station keeps the text of the last value it got.
const char* value_text(Norvik::GLS* s, int law, double v) {
    Norvik::GLS::GivenValue& given = s->given_value(handle_type_of(law));
    if (!given.known || !same_bits(given.value, v)) {
        brevel::format_fixed6(v, given.text, sizeof given.text);
        given.value = v;
        given.known = true;
    }
    return given.text;
}

// Whether every station that is no key still shows the value it was given.
bool dependents_show_given(const LawEvaluation& last, int law) {
    for (std::size_t i = 0; i < last.stations.size(); ++i) {
        if (!last.evaluated[i]) continue;
        Norvik::GLS* s = last.stations[i];
        const Norvik::GLS::GivenValue& given = s->given_value(handle_type_of(law));
        if (!given.known || !same_bits(given.value, last.given[i]) || s->law_text(handle_type_of(law)) != given.text)
            return false;
    }
    return true;
}

// Step 9: stations that are no key take the law's value at their parameter.
int evaluate_dependents(GLS_law_arrays_t& a, int law, bool trim, double range[2], QF_CURVE_struct_s* spine,
                        Norvik::GLS_manager* manager) {
    RuleCaches& caches = rule_caches();
    LawEvaluation inputs = inputs_of(a, law, manager, trim, range, spine);
    LawEvaluation& last = caches.laws[law];
    if (caches.enabled && same_inputs(last, inputs) && dependents_show_given(last, law)) return GLS_UPDATE_OK;
    last.valid = false;
    MODL_law_r_data* record = GLS__make_runtime_law_data(a.n, a.parameters, a.values[law], a.codes[law], spine);
    double* parameters_copy = nullptr;
    QF_CURVE_struct_s* trimmed = nullptr;
    int id = 0;
    // Whatever way this ends (a host exception included), the law and its
    // record go.
    brevel::ScopeExit release([&] {
        if (id != 0) MODL_law_id_free(id);
        SM_free(record);
        SM_free(parameters_copy);
        if (trimmed) evcrvf(trimmed);
    });
    int status = 0;
    if (record == nullptr) return MODL_LAW_ERR_NO_MEMORY;
    if (trim) {
        // The host trim may rewrite the parameters the law was made from.
        parameters_copy = new_array<double>(a.n);
        if (parameters_copy == nullptr) return MODL_LAW_ERR_NO_MEMORY;
        std::memcpy(parameters_copy, a.parameters, sizeof(double) * a.n);
        record->parameters = parameters_copy;
    }
    id = MODL_law_rd_ini(record, &status);
    if (id != 0 && status == 0 && trim) status = MODL_law_trim_type_8_law(id, range, spine, &trimmed);
    if (id == 0 || status != 0) return GLS_UPDATE_LAW_FAILED;
    bool every_value_given = true;
    for (int i = 0; i < a.n; ++i) {
        // Each value written redraws the station's vectors with a dozen host
        // calls: the next stations' memory is asked for meanwhile.
        if (i + 2 < a.n) a.stations[i + 2]->prefetch_law_reading(handle_type_of(law));
        if (i + 1 < a.n) a.stations[i + 1]->prefetch_law_writing(handle_type_of(law));
        if (a.codes[law][i] != GLS_TRANSITION_UNKNOWN) continue;
        // A trimmed law runs over the trimmed spine's unit parameter: a
        // station's spine parameter is read there, not as it stands.
        const double t = trim ? (a.parameters[i] - range[0]) / (range[1] - range[0]) : a.parameters[i];
        double v = 0;
        if (MODL_law_ev_e(id, 0, t, &v) != 0) {
            // A value the host did not give is asked for again at the next event.
            every_value_given = false;
            continue;
        }
        a.values[law][i] = v;
        inputs.given[i] = v;
        inputs.evaluated[i] = 1;
        char formatted[GLS_TEXT_SIZE];
        const char* text = formatted;
        if (caches.enabled)
            text = value_text(a.stations[i], law, v);
        else
            std::snprintf(formatted, sizeof formatted, "%6.6lf", v);
        // A station that already shows this value is left as it is: a
        // drag changes the values near the dragged station, and setting
        // every other station's text anew would redraw it for nothing.
        if (a.stations[i]->law_text(handle_type_of(law)) != text) set_text(a.stations[i], law, text);
    }
    // Remembered only once every station shows its value: a host error
    // on the way leaves nothing to skip the next evaluation by.
    if (caches.enabled && every_value_given) {
        inputs.valid = true;
        last = std::move(inputs);
    }
    return GLS_UPDATE_OK;
}

}  // namespace

void GLS__free_law_arrays(GLS_law_arrays_t* a) {
    SM_free(a->parameters);
    for (int l = 0; l < kLaws; ++l) {
        SM_free(a->codes[l]);
        SM_free(a->values[l]);
        SM_free(a->expressions[l]);
    }
    SM_free(a->stations);
    *a = GLS_law_arrays_t{};
}

int GLS__ask_system_law_data(Norvik::GLS_manager* manager, GLS_law_type_t law_type, int purpose,
                             GLS_law_arrays_t* out) {
    *out = GLS_law_arrays_t{};
    Norvik::GLS** stations = nullptr;
    int n = 0;
    manager->query_all_gls_systems(&stations, &n);
    if (n == 0) return 1;
    // A host exception while the texts are read leaves no array behind.
    out->stations = stations;
    brevel::ScopeExit on_failure([&] { GLS__free_law_arrays(out); });
    out->n = n;
    out->parameters = new_array<double>(n);
    for (int l = 0; l < kLaws; ++l) {
        if (!law_present(l, law_type)) continue;
        out->codes[l] = new_array<int>(n);
        out->values[l] = new_array<double>(n);
        if (purpose == 2) out->expressions[l] = new_array<Norvik::EXP_expression*>(n);
        if (out->codes[l] == nullptr || out->values[l] == nullptr || (purpose == 2 && out->expressions[l] == nullptr))
            return MODL_LAW_ERR_NO_MEMORY;
    }
    if (out->parameters == nullptr) return MODL_LAW_ERR_NO_MEMORY;
    int laws[kLaws], law_count = 0;
    for (int l = 0; l < kLaws; ++l)
        if (law_present(l, law_type)) laws[law_count++] = l;
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < n; ++i) {
        // The stations' memory is asked for a few stations ahead: the host's
        // work between two stations has pushed them out of the caches.
        if (i + kReadAhead < n)
            for (int k = 0; k < law_count; ++k) stations[i + kReadAhead]->prefetch_law_reading(handle_type_of(laws[k]));
        if (i + kReadAhead / 2 < n)
            for (int k = 0; k < law_count; ++k) stations[i + kReadAhead / 2]->prefetch_law_text(handle_type_of(laws[k]));
        Norvik::GLS* s = stations[i];
        out->parameters[i] = s->GetOriginParameter();
        for (int k = 0; k < law_count; ++k) {
            const int l = laws[k];
            out->codes[l][i] = s->get_transition_type(handle_type_of(l));
            out->values[l][i] = evaluate(part, s, l);
            if (purpose == 2) out->expressions[l][i] = expression_named(text_of(s, l).text);
        }
    }
    on_failure.release();
    if (purpose < 1) {
        SM_free(stations);
        out->stations = nullptr;
    }
    return 0;
}

namespace brevel::gls {
void forget_number_texts() {
    number_text_values().clear();
    for (LawEvaluation& law : rule_caches().laws) law = LawEvaluation{};
}
void use_rule_caches(bool on) {
    forget_number_texts();
    rule_caches().enabled = on;
}
}  // namespace brevel::gls

MODL_law_r_data* GLS__make_runtime_law_data(int n, double* parameters, double* values, int* codes,
                                            QF_CURVE_struct_s* spine) {
    auto* r = static_cast<MODL_law_r_data*>(SM_calloc(1, sizeof(MODL_law_r_data)));
    if (r == nullptr) return nullptr;
    r->law_type = 8;
    r->factor = 1.0;
    r->distance_tolerance = srfc1.distance_tolerance;
    r->angle_tolerance = srfc1.angle_tolerance;
    r->spine = spine;
    r->spine_data = 0;
    r->spine_count = 1;
    r->n_stations = n;
    r->transition_codes = codes;
    r->unused_136 = 0;
    r->parameters = parameters;
    r->values = values;
    r->unused_160 = 0;
    r->unused_168 = 0;
    r->version = 75;
    return r;
}

int GLS__update_gls_manager(GLS__data_s* interaction, Norvik::GLS* changed, int change_code, bool notify) {
    if (interaction == nullptr) return GLS_UPDATE_NO_INTERACTION;
    Norvik::GLS_manager* manager = interaction->manager;
    const GLS_law_type_t law_type = interaction->law_type;
    GLS_law_arrays_t a;
    if (GLS__ask_system_law_data(manager, law_type, 1, &a) != 0) return GLS_UPDATE_NO_STATIONS;
    brevel::ScopeExit free_arrays([&] { GLS__free_law_arrays(&a); });

    int f = 0;
    int changed_law = -1;
    if (changed != nullptr && change_code != GLS_CHANGE_NONE) {
        while (f < a.n && a.stations[f] != changed) ++f;
        if (f == a.n) return GLS_UPDATE_UNKNOWN_STATION;
        if (change_code == DYNVEC_DRAG_LENGTH || change_code == DYNVEC_LENGTH_TEXT)
            changed_law = manager->GetCurrentLengthHandleType() == GLS_LENGTH2_HANDLE ? 2 : 0;
        else if (change_code == DYNVEC_DRAG_ANGLE || change_code == DYNVEC_ANGLE_TEXT)
            changed_law = 1;
        if (changed_law >= 0 && law_present(changed_law, law_type)) make_key(a, changed_law, f);
    }

    bool law_changed[kLaws] = {changed_law == 0, changed_law == 1, changed_law == 2};
    for (int l = 0; l < kLaws; ++l)
        if (law_present(l, law_type) && apply_code_rules(a, l)) law_changed[l] = true;

    if (manager->GetLockEndLaws() && a.n >= 2) {
        const bool end_changed = changed != nullptr && change_code != GLS_CHANGE_NONE && f == a.n - 1;
        for (int l = 0; l < kLaws; ++l)
            if (law_present(l, law_type)) apply_locked_ends(a, l, end_changed);
    }

    for (int l = 0; l < kLaws; ++l)
        if (law_present(l, law_type) && apply_constant_segments(a, l)) law_changed[l] = true;

    Norvik::GLS *start = nullptr, *end = nullptr;
    manager->get_end_systems(&start, &end);
    double range[2] = {start ? start->GetOriginParameter() : 0.0, end ? end->GetOriginParameter() : 0.0};
    const bool trim = range[0] > 1e-4 || range[1] < 0.999;

    int result = GLS_UPDATE_OK;
    for (int l = 0; l < kLaws && result == GLS_UPDATE_OK; ++l) {
        if (!law_present(l, law_type)) continue;
        bool has_dependents = false;
        for (int i = 0; i < a.n; ++i) has_dependents = has_dependents || a.codes[l][i] == GLS_TRANSITION_UNKNOWN;
        if (law_changed[l] || has_dependents)
            result = evaluate_dependents(a, l, trim, range, interaction->spine, manager);
    }
    if (result == GLS_UPDATE_OK && notify && interaction->animation && !interaction->animation_locked)
        interaction->animation(interaction->user_data, interaction->gesture_event, change_code);
    return result;
}

namespace {

void free_law_ids(int law_ids[3]) {
    for (int l = 0; l < kLaws; ++l)
        if (law_ids[l] != 0) MODL_law_id_free(law_ids[l]), law_ids[l] = 0;
}

// A range that covers the whole spine needs no trim; a range that is not a
// pair of numbers never covers it, so the host's trim refuses it.
bool covers_spine(const double range[2]) { return range[0] <= 1e-4 && range[1] >= 0.999; }

}  // namespace

int GLS__create_runtime_law(GLS_client_s* client, bool trim, double range[2], int law_ids[3],
                            QF_CURVE_struct_s** trimmed_spine) {
    GLS__data_s* in = client->interaction;
    if (in == nullptr || in->manager == nullptr || in->spine == nullptr)
        ERROR_assertion_failed("gls_rules", __LINE__, "manager != NULL && spine != NULL");
    law_ids[0] = law_ids[1] = law_ids[2] = 0;
    if (trimmed_spine) *trimmed_spine = nullptr;
    if (in == nullptr || in->manager == nullptr) return 1;
    GLS_law_arrays_t a;
    if (GLS__ask_system_law_data(in->manager, in->law_type, 0, &a) != 0) return 1;
    // The caller gets all the laws or none, also when the host throws.
    brevel::ScopeExit on_exception([&] { free_law_ids(law_ids); });
    int status = 0;
    {
        brevel::ScopeExit free_arrays([&] { GLS__free_law_arrays(&a); });
        for (int l = 0; l < kLaws && status == 0; ++l) {
            if (!law_present(l, in->law_type)) continue;
            if (l == 2 && !in->manager->GetLength2LawEnabled()) continue;
            MODL_law_r_data* record =
                GLS__make_runtime_law_data(a.n, a.parameters, a.values[l], a.codes[l], in->spine);
            brevel::ScopeExit free_record([&] { SM_free(record); });
            if (record == nullptr) {
                status = MODL_LAW_ERR_NO_MEMORY;
                break;
            }
            law_ids[l] = MODL_law_rd_ini(record, &status);
            if (status == 0 && law_ids[l] == 0) status = MODL_LAW_ERR_NO_LAW;
        }
    }
    if (status == 0 && trim && !covers_spine(range) && law_ids[0] != 0) {
        // Only the length law is trimmed. The host trims each law on its own
        // and needs nothing of the others: the angle and second-length laws
        // stay over the whole spine. A law type without a length law has
        // nothing to trim and gets no trimmed spine.
        QF_CURVE_struct_s* spine = nullptr;
        status = MODL_law_trim_type_8_law(law_ids[0], range, in->spine, &spine);
        // A trim that gives no spine leaves the law nothing to run over.
        if (status == 0 && spine == nullptr) status = 1;
        if (spine != nullptr && (status != 0 || trimmed_spine == nullptr)) evcrvf(spine);
        else if (spine != nullptr) *trimmed_spine = spine;
    }
    if (status == 0) on_exception.release();
    return status;
}

int GLS_create_runtime_law(GLS_client_s* client, int law_ids[3]) {
    double whole[2] = {0.0, 1.0};
    return GLS__create_runtime_law(client, false, whole, law_ids, nullptr);
}

int GLS_create_trimmed_runtime_law(GLS_client_s* client, double range[2], QF_CURVE_struct_s** trimmed_spine,
                                   int law_ids[3]) {
    return GLS__create_runtime_law(client, true, range, law_ids, trimmed_spine);
}

int GLS_create_law(GLS_client_s* client, void* /*profile*/, Norvik::MODL_law* laws[3]) {
    GLS__data_s* in = client->interaction;
    laws[0] = laws[1] = laws[2] = nullptr;
    if (in == nullptr || in->manager == nullptr) {
        // Below the checking level the assertion passes: no laws, and no crash.
        ERROR_assertion_failed("gls_rules", __LINE__, "interaction");
        return 1;
    }
    GLS_law_arrays_t a;
    if (GLS__ask_system_law_data(in->manager, in->law_type, 2, &a) != 0) return 1;
    // No half-made set of laws, whatever way this ends: what was made is freed.
    brevel::ScopeExit free_laws([&] {
        for (int l = 0; l < kLaws; ++l) MODL_law_pm_free(laws[l]), laws[l] = nullptr;
    });
    brevel::ScopeExit free_arrays([&] { GLS__free_law_arrays(&a); });
    int error = 0;
    for (int l = 0; l < kLaws && error == 0; ++l) {
        if (!law_present(l, in->law_type)) continue;
        if (l == 2 && !in->manager->GetLength2LawEnabled()) continue;
        laws[l] = MODL_law_mk_multi_seg_pm(a.n, a.codes[l], a.parameters, a.values[l], a.expressions[l], nullptr,
                                           &error);
        if (laws[l] == nullptr && error == 0) error = MODL_LAW_ERR_NO_LAW;
    }
    if (error == 0) free_laws.release();
    return error;
}

namespace {

// A key's text: its expression's name when it has one (so the station keeps
// following the expression), else its value. An expression deleted since the
// law was made gives the value the law holds.
void key_text(const GLS_law_arrays_t& a, int law, int i, char* out) {
    const tag_t exp = a.expressions[law] ? EXP_ask_exp_of_object(a.expressions[law][i]) : NULL_TAG;
    if (char* name = exp != NULL_TAG ? EXP_ask_var_name_of_exp(exp) : nullptr; name != nullptr) {
        std::snprintf(out, GLS_TEXT_SIZE, "%s", name);
        SM_free(name);
        return;
    }
    EXP_format_value(a.values[law][i], out);
}

template <class T> T* copy_of(const T* source, int n) {
    if (source == nullptr) return nullptr;
    T* copy = new_array<T>(n);
    if (copy != nullptr) std::memcpy(copy, source, sizeof(T) * n);
    return copy;
}

}  // namespace

void GLS__ask_law_parm_data(Norvik::MODL_law* laws[3], GLS_law_type_t law_type, GLS_law_arrays_t* out, int* error) {
    *out = GLS_law_arrays_t{};
    *error = 0;
    if (laws == nullptr) {
        *error = 1;
        return;
    }
    MODL_law_t_data* data[kLaws] = {};
    brevel::ScopeExit free_data([&] {
        for (auto* d : data) MODL_law_td_free(d);
    });
    int status = 0;
    for (int l = 0; l < kLaws && status == 0; ++l)
        if (law_present(l, law_type) && laws[l] != nullptr) status = MODL_law_pm_2_td(laws[l], &data[l]);
    // The count and the parameters come from the first law read.
    const MODL_law_t_data* first = data[law_type == GLS_ANGLE_LAW ? 1 : 0];
    if (status == 0 && first == nullptr) status = 1;
    // Every law read must have one key per station, or the stations would
    // read past the end of a shorter law's arrays.
    for (int l = 0; l < kLaws && status == 0; ++l)
        if (data[l] && data[l]->n != first->n) status = 1;
    if (status == 0) {
        out->n = first->n;
        out->parameters = copy_of(first->parameters, first->n);
        for (int l = 0; l < kLaws; ++l) {
            if (data[l] == nullptr) continue;
            out->codes[l] = copy_of(data[l]->codes, out->n);
            out->values[l] = copy_of(data[l]->values, out->n);
            out->expressions[l] = copy_of(data[l]->expressions, out->n);
            if (!out->codes[l] || !out->values[l] || (data[l]->expressions && !out->expressions[l]))
                status = MODL_LAW_ERR_NO_MEMORY;
        }
        if (out->parameters == nullptr) status = MODL_LAW_ERR_NO_MEMORY;
        if (status != 0) GLS__free_law_arrays(out);
    }
    *error = status;
}

int GLS_load_manager(Norvik::MODL_law* laws[3], GLS_client_s* client) {
    GLS__data_s* in = client->interaction;
    if (in == nullptr || in->manager == nullptr) {
        ERROR_assertion_failed("gls_rules", __LINE__, "interaction");
        return 1;
    }
    GLS_csys_data_t work = client->default_station;
    GLS_law_arrays_t a;
    int status = 0;
    GLS__ask_law_parm_data(laws, in->law_type, &a, &status);
    // Stations made before a host exception remain, as after a refused key;
    // the arrays go.
    brevel::ScopeExit free_arrays([&] { GLS__free_law_arrays(&a); });

    Norvik::GLS* last = nullptr;
    const int n = status == 0 ? a.n : 0;
    for (int i = 0; i < n && status == 0; ++i) {
        const double t = a.parameters[i];
        char texts[kLaws][GLS_TEXT_SIZE] = {};
        for (int l = 0; l < kLaws; ++l)
            if (a.codes[l]) key_text(a, l, i, texts[l]);
        double point[9] = {};
        if (in->spine) evcrve(static_cast<void*>(in->spine), t, 0, point);
        GLS_csys_data_t station;
        GLS__reset_csys_data(&station);
        station.vector_data = work.vector_data;
        if (in->translate_by_parameter) in->translate_by_parameter(t, in->user_data, &station);
        if (!station.changed) {
            status = 1;
            break;
        }
        const char* length = a.codes[0] ? texts[0] : nullptr;
        const char* angle = a.codes[1] ? texts[1] : nullptr;
        double axes[3][3];
        std::memcpy(axes, station.vector_data.csys, sizeof axes);
        GLS_load_csys_data(t, point, &length, &angle, axes, &station);
        const double key = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
        Norvik::GLS* s = GLS__create_system(&key, &station, in, i == 0 || i == n - 1, false);
        if (s == nullptr) {
            status = 1;
            break;
        }
        if (a.codes[0]) s->SetLengthTransitionType(a.codes[0][i]);
        if (a.codes[1]) s->SetAngleTransitionType(a.codes[1][i]);
        if (a.codes[2]) {
            s->SetLength2(texts[2]);
            s->SetLength2TransitionType(a.codes[2][i]);
        }
        last = s;
    }
    if (status == 0) {
        in->manager->UpdateKeys();
        GLS__update_gls_manager(in, last, GLS_CHANGE_STATION, true);
        DISP_OBJ_make_display_current();
    }
    return status;
}
