// Session access to skin features' parameters (see hxmodel/skin_session.h).
#include "hxmodel/skin_session.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmodel/skin_parms.h"
#include "hxmodelgeom/rebuild.h"
#include "hxpartdoc/exp.h"
#include "standin/real_text.h"

namespace hx::skin::session {
namespace {

using hx::session::Line;
using hx::session::Replay;
using hx::session::SessionError;
using Words = std::vector<std::string>;
using P = Norvik::SKIN_PARMS;

// Turns the words of session lines into writes to a skin feature's parameters, and checks those
// parameters against expected words. A write goes by attribute name to the object manager, to a
// logged direct write, or to the feature builder's SkinRecord, which has to stay in step with the
// object. An expectation formats the stored values and the line's values into the same word form
// and compares the two lists. Malformed words and refused values end in a SessionError. The last
// three names, ctype, constraint_col and do_refit, can be expected but not written.
const char* const kNames[] = {"type",        "version", "edit_flags", "params", "tol_exps",       "reference_1",
                              "reference_2", "strings", "refit",      "ctype",  "constraint_col", "do_refit"};

// The whole word has to be a decimal integer within the limits, so "12x" is refused. The empty
// word needs its own test, because strtoll gives 0 for it with the end pointer on the terminator.
// A number too large for long long saturates and then fails the range test, as the limits passed
// in this file are far narrower.
long long number(const std::string& word, long long low, long long high) {
    char* end = nullptr;
    const long long n = std::strtoll(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || n < low || n > high)
        throw SessionError("\"" + word + "\" is not an integer from " + std::to_string(low) + " to " + std::to_string(high));
    return n;
}

// A bound name of whatever kind wins over a number, so a word of digits is read as a raw tag only
// when nothing is bound under it.
tag_t tag_of(const Replay& replay, const std::string& word) {
    if (replay.has(word)) return static_cast<tag_t>(replay.lookup(word, replay.kind_of(word)));
    return static_cast<tag_t>(number(word, 0, UINT32_MAX));
}

tag_t feature_of(const Replay& replay, const std::string& name) {
    return static_cast<tag_t>(replay.lookup(name, "feature"));
}

// Throws instead of returning null, so callers use the result without a check.
P* parms_named(const Replay& replay, const std::string& name) {
    P* parms = hx::skin::parms_of(feature_of(replay, name));
    if (parms == nullptr) throw SessionError("\"" + name + "\" is no live skin feature");
    return parms;
}

// Status 0 passes silently. A refusal throws, so code after this call runs only when the value was
// taken.
void refused(const std::string& name, int status) {
    if (status != 0)
        throw SessionError("the host refused the value of \"" + name + "\": error " + std::to_string(status));
}

void want_one(const std::string& name, const Words& words) {
    if (words.size() != 1) throw SessionError("attribute \"" + name + "\" takes one value");
}

// Copies the array into a vector, empty when it has no elements. The cast is unchecked: T must be
// the element type of the attribute, int or tag_t in the calls below.
template <typename T>
std::vector<T> elements(const Norvik::OM::VariableArray& array) {
    const auto* at = static_cast<const T*>(array.elements);
    return at ? std::vector<T>(at, at + array.length) : std::vector<T>{};
}

// "c1 / c2 c3" as strings of tags.
std::vector<std::vector<tag_t>> strings_of(const Replay& replay, const Words& words) {
    // For "c1 / c2 c3" the slash closes {c1} and the end of the words closes {c2, c3}. No words at
    // all give an empty list, which is how a slot is emptied; a leading, doubled or trailing slash
    // throws.
    std::vector<std::vector<tag_t>> strings;
    std::vector<tag_t> current;
    for (const auto& w : words) {
        if (w == "/") {
            if (current.empty()) throw SessionError("an empty string between \"/\"");
            strings.push_back(std::move(current));
            // A moved-from vector has unspecified contents, so it is cleared before the next
            // string is gathered.
            current.clear();
            continue;
        }
        current.push_back(tag_of(replay, w));
    }
    if (!current.empty()) strings.push_back(std::move(current));
    else if (!strings.empty()) throw SessionError("a string list ends with \"/\"");
    return strings;
}

// The refit data of a swept skin or of a skin whose boundaries meet faces,
// with the attribute that holds it; no attribute for the other skins.
struct RefitSlot {
    // Null data beside a set attribute means the skin can hold refit data but has none yet. Both
    // null means its class has no place for it.
    Norvik::MODL_refit_data_s* data = nullptr;
    const Norvik::OM::AttributeId* attribute = nullptr;
};

// The class test has to come before each static_cast, because both classes derive from SKIN_PARMS
// and keep do_refit at their own place. The const is cast away for the class test and the
// accessors; nothing is written here.
RefitSlot refit_of(const P* parms) {
    auto* any = const_cast<P*>(parms);
    if (OM_check_ptr_class(any, Norvik::FF_SWEPT_PARMS_c))
        return {static_cast<Norvik::FF_SWEPT_PARMS*>(any)->GetRefitData(), &Norvik::FF_SWEPT_PARMS::do_refitAttId};
    if (OM_check_ptr_class(any, Norvik::SKIN_CONSTR_feature_parms_c))
        return {static_cast<Norvik::SKIN_CONSTR_feature_parms*>(any)->GetRefitData(),
                &Norvik::SKIN_CONSTR_feature_parms::do_refitAttId};
    return {};
}

// The words of refit data, per direction (section, guide) its rebuild type,
// degree, maximum degree and maximum segments, then G0, G1 and G2, as a
// rebuild record; a word out of its range is refused.
constexpr std::size_t kRefitWords = 11;

// Unlike MODL_refit_validate_rb_data, which corrects values, this throws on a value out of range.
// For "0 3 5 8 1 3 6 12 0.01 0.5 0.1", direction 0 reads from word 0 (type 0, degree 3, maximum 5,
// 8 segments), direction 1 from word 4 (1, 3, 6, 12), and the tolerances start at word 8.
REBUILD_data_s refit_record(const Words& words) {
    if (words.size() != kRefitWords)
        throw SessionError("refit takes " + std::to_string(kRefitWords) +
                           " values: per direction TYPE DEGREE MAX-DEGREE MAX-SEGMENTS, then G0 G1 G2");
    REBUILD_data_s record{};
    for (int d = 0; d < 2; ++d) {
        const std::size_t at = static_cast<std::size_t>(d) * 4;
        record.rebuild_type[d] = static_cast<int>(number(words[at], REBUILD_NONE, REBUILD_ADVANCED));
        record.degree[d] = static_cast<int>(number(words[at + 1], 2, 24));
        record.max_degree[d] = static_cast<int>(number(words[at + 2], 2, 24));
        record.max_segments[d] = static_cast<int>(number(words[at + 3], 1, 1000));
    }
    for (int t = 0; t < REBUILD_tolerance_count; ++t) {
        const std::string& w = words[8 + static_cast<std::size_t>(t)];
        char* end = nullptr;
        const double r = std::strtod(w.c_str(), &end);
        // The finite test catches "nan", which the comparison with 0 would let through, and also
        // "inf" and overflowing words such as "1e999".
        if (w.empty() || *end != '\0' || !std::isfinite(r) || r <= 0)
            throw SessionError("\"" + w + "\" is no tolerance above 0");
        record.tolerance[t] = r;
    }
    return record;
}

// Gives an attribute as words in the exact form that expected() builds, since the two lists are
// compared as text. A change of format here needs the same change there.
Words read(const Replay& replay, const Line& line, const P* parms) {
    const std::string& name = line.arg(1);
    if (name == "type") return {std::to_string(parms->type)};
    if (name == "version") return {std::to_string(parms->version)};
    if (name == "edit_flags") return {std::to_string(parms->edit_flags)};
    if (name == "reference_1") return {std::to_string(parms->reference_1)};
    if (name == "reference_2") return {std::to_string(parms->reference_2)};
    Words out;
    if (name == "params") {
        for (int v : elements<int>(parms->params)) out.push_back(std::to_string(v));
    } else if (name == "tol_exps") {
        // The stored tags name expressions; their values are what is reported, so an expectation
        // gives numbers and not expression names.
        for (tag_t exp : elements<tag_t>(parms->tol_exps)) {
            double value = 0;
            EXP_ask_value_of_exp(exp, &value);
            out.push_back(hx::real_text(value));
        }
    } else if (name == "strings") {
        // Strings come from the builder's record of the feature, not from the profiles array of
        // the parameters object. Without a record the slot reads as empty.
        const int slot = static_cast<int>(number(line.arg(2), 0, 4));
        const hx::builders::SkinRecord* record = hx::builders::skin_of(feature_of(replay, line.arg(0)));
        if (record == nullptr) return out;
        for (const auto& string : record->slots[slot]) {
            // The separator goes in front of each string but the first, so {5} and {6, 7} read as
            // "5 / 6 7".
            if (!out.empty()) out.push_back("/");
            for (tag_t t : string) out.push_back(std::to_string(t));
        }
    } else if (name == "ctype" || name == "constraint_col" || name == "do_refit") {
        const Norvik::FEATURE_PARMS* any = parms;
        // Skins of other classes have no such members, so they read as "none" or empty and the
        // cast below is not reached.
        if (!OM_check_ptr_class(const_cast<Norvik::FEATURE_PARMS*>(any), Norvik::SKIN_CONSTR_feature_parms_c))
            return name == "do_refit" ? Words{"none"} : Words{};
        const auto* constr = static_cast<const Norvik::SKIN_CONSTR_feature_parms*>(parms);
        if (name == "do_refit") return {constr->GetRefitData() ? hx::real_text(constr->GetRefitData()->tolerance[0]) : "none"};
        for (int v : elements<int>(name == "ctype" ? constr->ctype : constr->collectors)) out.push_back(std::to_string(v));
    } else if (name == "refit") {
        const Norvik::MODL_refit_data_s* refit = refit_of(parms).data;
        if (refit == nullptr) return {"none"};
        // The order matches the words refit_record takes, so a line that writes refit data can be
        // repeated as its expectation.
        for (int d = 0; d < 2; ++d)
            for (int v : {refit->rebuild_type[d], refit->degree[d], refit->max_degree[d], refit->max_segments[d]})
                out.push_back(std::to_string(v));
        for (double t : refit->tolerance) out.push_back(hx::real_text(t));
    }
    return out;
}

// The line's values in the form `read` gives them.
Words expected(const Replay& replay, const Line& line) {
    // For strings the word after the name is the slot, which read() uses to choose what to report,
    // so the values begin one word later.
    const std::string& name = line.arg(1);
    const std::size_t first = name == "strings" ? 3 : 2;
    Words out;
    for (std::size_t i = first; i < line.words.size() - 1; ++i) {
        const std::string& w = line.arg(i);
        // refit: four integers per direction, then G0 G1 G2; do_refit: G0 alone.
        const bool tolerance = (name == "refit" && i >= first + 8) || name == "do_refit";
        const bool none = (name == "refit" || name == "do_refit") && w == "none";
        // Numbers pass through real_text as the stored ones do, so "0.010" and "0.01" compare
        // equal. In a refit line the values from the ninth on are tolerances; the eight before are
        // integers.
        if (name == "tol_exps" || (tolerance && !none)) {
            char* end = nullptr;
            const double r = std::strtod(w.c_str(), &end);
            if (w.empty() || *end != '\0' || !std::isfinite(r)) throw SessionError("\"" + w + "\" is not a finite number");
            out.push_back(hx::real_text(r));
        } else if (name == "strings" || name == "reference_1" || name == "reference_2") {
            out.push_back(w == "/" ? w : std::to_string(tag_of(replay, w)));
        } else if (name == "constraint_col") {
            // An absent collector is stored as NULL_TAG and read back as "0", so "none" is turned
            // into that word.
            out.push_back(w == "none" ? "0" : std::to_string(tag_of(replay, w)));
        } else {
            out.push_back(none ? w : std::to_string(number(w, INT32_MIN, INT32_MAX)));
        }
    }
    return out;
}

}  // namespace

bool is_attribute(const std::string& name) {
    for (const char* n : kNames)
        if (name == n) return true;
    return false;
}

// The order of the tests matters: kind_of and the feature lookup are reached only for a bound name
// of the right kind, so other names give false.
bool is_skin(const Replay& replay, const std::string& feature) {
    return replay.has(feature) && replay.kind_of(feature) == "feature" &&
           hx::skin::parms_of(feature_of(replay, feature)) != nullptr;
}

// The words and tolerance texts the feature builder starts an edit from
// follow what the feature's parameters hold.
void keep_in_record(Replay& replay, const Line& line, const std::function<void(hx::builders::SkinRecord&)>& change) {
    const tag_t feature = feature_of(replay, line.arg(0));
    const hx::builders::SkinRecord* kept = hx::builders::skin_of(feature);
    // Works on a copy of the kept record, or on a fresh one, so fields that the change leaves
    // alone survive when the record is put back.
    hx::builders::SkinRecord record = kept ? *kept : hx::builders::SkinRecord{};
    // The type is taken again from the parameters object, which write() has already found to exist
    // before it comes here.
    record.feature_type = hx::skin::parms_of(feature)->type;
    change(record);
    hx::builders::put_skin(feature, record);
}

void write(Replay& replay, const Line& line) {
    P* parms = parms_named(replay, line.arg(0));
    const std::string& name = line.arg(1);
    // The values begin at the fourth word, the one line.arg(2) gives, after the feature and
    // attribute names.
    const Words words(line.words.begin() + 3, line.words.end());
    if (name == "type") {
        want_one(name, words);
        return refused(name, OM_set_int(parms, P::typeAttId, static_cast<int>(number(words[0], 1, 5))));
    }
    if (name == "version" || name == "edit_flags") {
        want_one(name, words);
        // The direct writes below bypass the attribute calls, so the object is logged first for
        // undo to have its old state.
        Norvik::OM::OM__log(parms);
        if (name == "version")
            parms->version = static_cast<std::uint8_t>(number(words[0], 0, 255));
        else
            parms->edit_flags = static_cast<std::uint16_t>(number(words[0], 0, 65535));
        return;
    }
    if (name == "params") {
        std::vector<int> v;
        for (const auto& w : words) v.push_back(static_cast<int>(number(w, INT32_MIN, INT32_MAX)));
        // The object is set before the record, and a refusal throws, so the record does not run
        // ahead of what the object holds.
        refused(name, OM_set_ints(parms, P::paramsAttId, static_cast<int>(v.size()), v.data()));
        return keep_in_record(replay, line, [&](hx::builders::SkinRecord& r) {
            // Copies as many words as both sides have: six given words replace the first six of
            // the record and leave the later ones as they were.
            for (std::size_t i = 0; i < r.parameters.size() && i < v.size(); ++i) r.parameters[i] = v[i];
        });
    }
    if (name == "tol_exps") {
        std::vector<tag_t> v;
        // Takes bound names of kind "tag" and, unlike tag_of, has no fallback to raw numbers.
        for (const auto& w : words) v.push_back(static_cast<tag_t>(replay.lookup(w, "tag")));
        refused(name, OM_set_tags(parms, P::tol_expsAttId, static_cast<int>(v.size()), v.data()));
        return keep_in_record(replay, line, [&](hx::builders::SkinRecord& r) {
            for (std::size_t i = 0; i < r.tolerance_texts.size() && i < v.size(); ++i) {
                double value = 0;
                char text[64] = {};
                EXP_ask_value_of_exp(v[i], &value);
                // The record keeps tolerances as text, so the expression's value is written with
                // up to ten significant digits, 0.0254 as "0.0254".
                std::snprintf(text, sizeof text, "%.10g", value);
                r.tolerance_texts[i] = text;
            }
        });
    }
    if (name == "reference_1" || name == "reference_2") {
        want_one(name, words);
        return refused(name, OM_set_tag(parms, name == "reference_1" ? P::reference_1AttId : P::reference_2AttId,
                                        tag_of(replay, words[0])));
    }
    if (name == "strings") {
        if (words.empty()) throw SessionError("attribute \"strings\" takes a slot 0 to 4 first");
        const int slot = static_cast<int>(number(words[0], 0, 4));
        const tag_t feature = feature_of(replay, line.arg(0));
        const hx::builders::SkinRecord* kept = hx::builders::skin_of(feature);
        hx::builders::SkinRecord record = kept ? *kept : hx::builders::SkinRecord{};
        record.feature_type = parms->type;
        // Replaces this one slot and changes only the builder's record. The words are parsed
        // before the record is put back, so a bad word leaves the kept record as it was.
        record.slots[slot] = strings_of(replay, Words(words.begin() + 1, words.end()));
        hx::builders::put_skin(feature, record);
        return;
    }
    if (name == "refit") {
        // As the rebuild dialog's OK stores it: the record written into the
        // feature's refit data (new data when it has none), then linked.
        const REBUILD_data_s record = refit_record(words);
        RefitSlot slot = refit_of(parms);
        if (slot.attribute == nullptr)
            throw SessionError("\"" + line.arg(0) + "\" is a skin without refit data (no swept skin)");
        // Existing data is overwritten in place and slot.data keeps its address; without any,
        // slot.data receives the address of a new entry. The link that follows is what makes a new
        // entry part of the feature.
        refused(name, MODL_refit_set_parm(&record, slot.data != nullptr, &slot.data));
        return refused(name, OM_set_subobject_pointer(parms, *slot.attribute, slot.data));
    }
    // Reached by ctype, constraint_col and do_refit, and by a name that is no attribute at all.
    throw SessionError("attribute \"" + name + "\" of skin features is expected only");
}

// Lets a malformed refit line fail when it is read rather than when it is replayed. The record
// built here is dropped, as the call matters for its exceptions. "none" passes only as an
// expectation, because refit data cannot be removed by a write.
void check_form(const Line& line, bool expected) {
    if (line.arg(1) != "refit") return;
    const Words words(line.words.begin() + 3, line.words.end());
    if (expected && words.size() == 1 && words[0] == "none") return;
    refit_record(words);
}

std::string expect(Replay& replay, const Line& line) {
    const Words found = read(replay, line, parms_named(replay, line.arg(0)));
    // Compares word by word, so a missing or extra value counts as a difference. The message gives
    // what was found, for example "skin.version is 74" where 75 was expected.
    if (found == expected(replay, line)) return "";
    std::string text;
    for (const auto& w : found) text += (text.empty() ? "" : " ") + w;
    return line.arg(0) + "." + line.arg(1) + " is " + (text.empty() ? "empty" : text);
}

}  // namespace hx::skin::session
