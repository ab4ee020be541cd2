// Session lines of section-surface features: what a feature's parameters
// hold, set as the host would have stored them, and stated as expectations.
// Skin features' parameters go through the same lines (hxmodel/skin_session.h),
// and so do general pockets' and pads' (hxmodel/gen_pktpad_session.h). A
// sweep feature's option flags are expected by name (hx::sweep::option_names):
//
//   expect feature-attribute tube option_flags single-segment
//
//   feature sec SECSRF_feature_parms "Section"
//   feature-parms sec creation_method 14
//   feature-parms sec radius_law_parm 1 5
//   feature-parms sec i_values
//   expect feature-attribute sec creation_method 14
//
// Integers, reals and tags (numbers or bound names) take the attribute's
// values (arrays any count, none for an empty one); `version` a number 0 to
// 255; `tol_exp` and `const_rho_exp` a bound expression, or `none`, and
// are expected by their value; the three laws `none` or TYPE START [END] (a
// law of that type from START to END, END = START when left out);
// `control_curves` the curves of the control strings, parted by "/" (none: no string).
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxfeature/cmp_profile.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec.h"
#include "hxfeature/secsrf_parms.h"
#include "hxmodel/trim_sht.h"
#include "hxmodel/blend.h"
#include "hxmodel/bridgesrf.h"
#include "hxmodel/gen_pktpad_session.h"
#include "hxmodel/skin_session.h"
#include "hxmodel/sweep.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "standin/real_text.h"
#include "standin/session.h"

namespace hx::session {
namespace {

using P = Norvik::SECSRF_feature_parms;
using Words = std::vector<std::string>;

// The kind fixes how an attribute's words are parsed, stored and printed. The functions write,
// read and normalised each switch on it, so a new kind has to be considered in all three.
enum class Kind { integer, integers, reals, tag, tags, version, expression, law, profile };

// One row of the attribute table. The version is a plain field of the parameters with no attribute
// id, so code handling that kind must not dereference the id.
struct Attribute {
    const char* name;
    Kind kind;
    const Norvik::OM::AttributeId* id;  // null for `version`
};

// Adding a row is not enough on its own: read picks the field again by name. An integer must also
// join its lists, and an unlisted law or tag array would be read as angle_law_parm or
// tangent_collectors_1.
const Attribute attributes[] = {
    {"creation_method", Kind::integer, &P::creation_methodAttId},
    {"section_type", Kind::integer, &P::section_typeAttId},
    {"rho_defn_method", Kind::integer, &P::rho_defn_methodAttId},
    {"side", Kind::integer, &P::sideAttId},
    {"flip_code", Kind::integer, &P::flip_codeAttId},
    {"tol_exp", Kind::expression, &P::tol_expAttId},
    {"const_rho_exp", Kind::expression, &P::const_rho_expAttId},
    {"rho_law_parm", Kind::law, &P::rho_law_parmAttId},
    {"radius_law_parm", Kind::law, &P::radius_law_parmAttId},
    {"angle_law_parm", Kind::law, &P::angle_law_parmAttId},
    {"control_curves", Kind::profile, &P::control_curvesAttId},
    {"tangent_faces_1", Kind::tags, &P::tangent_faces_1AttId},
    {"tangent_faces_2", Kind::tags, &P::tangent_faces_2AttId},
    {"tangent_collectors_1", Kind::tags, &P::tangent_collectors_1AttId},
    {"i_values", Kind::integers, &P::i_valuesAttId},
    {"r_values", Kind::reals, &P::r_valuesAttId},
    {"smart_dir", Kind::tag, &P::smart_dirAttId},
    {"help_objects", Kind::tags, &P::help_objectsAttId},
    {"version", Kind::version, nullptr},
};

// Names are matched exactly. The reference returned points into the static table, so it stays
// valid; an unknown name throws instead of returning.
const Attribute& attribute_named(const std::string& name) {
    for (const auto& a : attributes)
        if (name == a.name) return a;
    throw SessionError("section-surface parameters have no attribute \"" + name + "\"");
}

// Throws when the name is bound to a feature that has no section-surface parameters, so callers
// can use the result without a null test.
P* parms_named(const Replay& replay, const std::string& name) {
    auto feature = static_cast<tag_t>(replay.lookup(name, "feature"));
    P* parms = hx::secsrf::parms_of(feature);
    if (parms == nullptr) throw SessionError("\"" + name + "\" is no live section-surface feature");
    return parms;
}

// The whole word must be a decimal number within the bounds: "12x" is refused because parsing
// stops at the x. The empty word needs its own test, since strtoll would read it as 0 and stop at
// the terminator. Numbers too large for long long are clamped and then fail the range test.
long long integer_of(const std::string& word, long long low, long long high) {
    char* end = nullptr;
    long long n = std::strtoll(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || n < low || n > high)
        throw SessionError("\"" + word + "\" is not an integer from " + std::to_string(low) + " to " + std::to_string(high));
    return n;
}

// The finite test is needed because strtod accepts words such as "inf" and "nan" and turns "1e999"
// into infinity.
double real_of(const std::string& word) {
    char* end = nullptr;
    double r = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0' || !std::isfinite(r)) throw SessionError("\"" + word + "\" is not a finite number");
    return r;
}

tag_t tag_of(const Replay& replay, const std::string& word) {
    // Bound names are tried before numbers, so a word that is both is taken as the name. The kind
    // the name was bound with is passed back to lookup, which lets an object of whatever kind be
    // used as a tag.
    if (replay.has(word)) return static_cast<tag_t>(replay.lookup(word, replay.kind_of(word)));
    return static_cast<tag_t>(integer_of(word, 0, UINT32_MAX));
}

// Both bounds are inclusive. Equal bounds print as one number, while 2 and 3 with one word given
// read "takes 2 to 3 values, got 1".
void want_count(const Attribute& a, const Words& words, std::size_t low, std::size_t high) {
    if (words.size() < low || words.size() > high)
        throw SessionError(std::string("attribute \"") + a.name + "\" takes " + std::to_string(low) +
                           (high > low ? " to " + std::to_string(high) : std::string()) + " values, got " +
                           std::to_string(words.size()));
}

template <typename T>
std::vector<T> elements(const Norvik::OM::VariableArray& array) {
    // Copies the array out as T with an unchecked cast, so T must be the element type the
    // attribute really stores. An array without elements gives an empty vector.
    const auto* at = static_cast<const T*>(array.elements);
    return at ? std::vector<T>(at, at + array.length) : std::vector<T>{};
}

// The law the words describe: null for `none`.
Norvik::MODL_law* law_of(const Attribute& a, const Words& words) {
    if (words.size() == 1 && words[0] == "none") return nullptr;
    want_count(a, words, 2, 3);
    const int type = static_cast<int>(integer_of(words[0], 1, 8));
    const double start = real_of(words[1]);
    // With two words the law ends where it starts: "1 5" gives type 1 with the values 5 and 5.
    const double end = words.size() == 3 ? real_of(words[2]) : start;
    // Type 1 gets constant points; types 2 to 8 all get linear ones between parameters 0 and 1. So
    // "3 2 8" makes a type 3 law that goes from 2 at the start to 8 at the end.
    const int code = type == 1 ? MODL_LAW_CONSTANT : MODL_LAW_LINEAR;
    const int codes[2] = {code, code};
    const double parameters[2] = {0.0, 1.0};
    const double values[2] = {start, end};
    Norvik::MODL_law* law = hx::law::make(2, codes, parameters, values, nullptr, type);
    if (law == nullptr) throw SessionError("the host could not make the law");
    return law;
}

// Parses the words according to the attribute's kind and stores the result in the parameters. Bad
// words and host refusals both end as a SessionError; the owner is needed for profiles and laws,
// which are tied to the feature record as well as to the parameters.
void write(Replay& replay, P* parms, Norvik::FEATURE_RECORD* owner, const Attribute& a, const Words& words) {
    // Turns a non-zero host status into an exception that names the attribute; a status of 0
    // passes silently.
    auto refused = [&](int status) {
        if (status != 0) throw SessionError(std::string("the host refused the value of \"") + a.name + "\": error " +
                                            std::to_string(status));
    };
    switch (a.kind) {
        case Kind::integer:
            want_count(a, words, 1, 1);
            return refused(OM_set_int(parms, *a.id, static_cast<int>(integer_of(words[0], INT32_MIN, INT32_MAX))));
        case Kind::integers: {
            std::vector<int> v;
            // All words are converted before the single store call, so a bad word leaves the old
            // values in place. No words at all store an array of length 0.
            for (const auto& w : words) v.push_back(static_cast<int>(integer_of(w, INT32_MIN, INT32_MAX)));
            return refused(OM_set_ints(parms, *a.id, static_cast<int>(v.size()), v.data()));
        }
        case Kind::reals: {
            std::vector<double> v;
            for (const auto& w : words) v.push_back(real_of(w));
            return refused(OM_set_reals(parms, *a.id, static_cast<int>(v.size()), v.data()));
        }
        case Kind::tag:
            want_count(a, words, 1, 1);
            return refused(OM_set_tag(parms, *a.id, tag_of(replay, words[0])));
        case Kind::tags: {
            std::vector<tag_t> v;
            // `ref:FACE` is the face reference of a bound face, as the host keeps it.
            for (const auto& w : words) {
                // Tests for the prefix at the start of the word only. Words without it are stored
                // as plain tags, and both forms may be mixed in one line.
                if (w.rfind("ref:", 0) != 0) {
                    v.push_back(tag_of(replay, w));
                    continue;
                }
                // "ref:top" looks up top, converts its tag to the one the face reference call
                // takes, and stores the reference found.
                const tag_t fref = FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(tag_of(replay, w.substr(4))));
                if (fref == NULL_TAG) throw SessionError("\"" + w.substr(4) + "\" has no face reference");
                v.push_back(fref);
            }
            return refused(OM_set_tags(parms, *a.id, static_cast<int>(v.size()), v.data()));
        }
        case Kind::version:
            want_count(a, words, 1, 1);
            // The version is assigned directly, so the parameters are logged beforehand, as
            // SECSRF_create_frec does for the same field.
            Norvik::OM::OM__log(parms);
            parms->version = static_cast<std::uint8_t>(integer_of(words[0], 0, 255));
            return;
        case Kind::expression: {
            want_count(a, words, 1, 1);
            // The bound name gives an expression tag, while the attribute holds a pointer to the
            // expression object, hence the conversion. The word "none" stores null.
            Norvik::EXP_expression* exp =
                words[0] == "none" ? nullptr : EXP_ask_object_of_exp(static_cast<tag_t>(replay.lookup(words[0], "tag")));
            return refused(OM_set_pointer(parms, *a.id, exp));
        }
        case Kind::profile: {
            // Control strings of these curves, parted by "/" (none: no
            // control curves), stored as the host stores a feature's profiles.
            std::vector<std::vector<tag_t>> strings(1);
            // The list starts with one open string and each "/" opens another: "a b / c" gives {a,
            // b} and {c}. A leading, trailing or doubled "/" leaves an empty string, which is
            // refused below.
            for (const auto& w : words) {
                if (w == "/")
                    strings.emplace_back();
                else
                    strings.back().push_back(tag_of(replay, w));
            }
            // Handled separately because the list already holds one empty string at this point,
            // which would otherwise be refused instead of clearing the attribute.
            if (words.empty()) return refused(OM_set_pointers(parms, *a.id, 0, nullptr));
            std::vector<void*> profiles;
            for (const auto& curves : strings) {
                // Each string becomes its own stored profile. If one cannot be made, those made
                // before it are deleted before the exception leaves, since nothing else refers to
                // them yet.
                CM_profile* profile = curves.empty() ? nullptr : hx::profile::new_stored(curves);
                if (profile == nullptr) {
                    for (void* made : profiles) hx::profile::delete_stored(static_cast<CM_profile*>(made));
                    throw SessionError("the host could not store a control string (an empty one?)");
                }
                profiles.push_back(profile);
            }
            // Shared by the two ways of failing below: an exception and a non-zero status.
            const auto delete_made = [&profiles] {
                for (void* made : profiles) hx::profile::delete_stored(static_cast<CM_profile*>(made));
            };
            int status = 0;
            try {
                status = OM_set_pointers(parms, *a.id, static_cast<int>(profiles.size()), profiles.data());
                // Linking starts only after the array has been stored and stops at the first
                // non-zero status, which is then the one reported.
                for (std::size_t i = 0; status == 0 && i < profiles.size(); ++i)
                    status = CMP_fix_up_links(CMP_LINK, owner, static_cast<CM_profile*>(profiles[i]));
            } catch (...) {
                delete_made();
                throw;
            }
            if (status != 0) delete_made();
            return refused(status);
        }
        case Kind::law: {
            // The feature keeps the law, as one the host stored.
            // A law the host refuses to store is given back.
            Norvik::MODL_law* law = law_of(a, words);
            int status = 0;
            try {
                // The law is pointed at its feature before the feature is pointed at the law. With
                // "none" there is no law to link, and storing null clears the attribute.
                if (law) status = OM_set_pointer(law, Norvik::MODL_law::featureAttId, owner);
                if (status == 0) status = OM_set_pointer(parms, *a.id, law);
            } catch (...) {
                MODL_law_pm_free(law);
                throw;
            }
            // The attribute is stored last, so a non-zero status means the parameters did not take
            // the law and it is still ours to free. This must happen before refused throws.
            if (status != 0 && law) MODL_law_pm_free(law);
            return refused(status);
        }
    }
}

// What the attribute holds, in the words of the line.
Words read(const P* parms, const Attribute& a) {
    // Produces the same word forms that normalised gives the expected values, because the two
    // lists are compared as text. A change of format here needs the matching change there.
    Words out;
    switch (a.kind) {
        case Kind::integer: {
            // The two arrays run in parallel: a field and its name must keep the same position,
            // and the loop bound of 5 must grow with them.
            const int* fields[] = {&parms->creation_method, &parms->section_type, &parms->rho_defn_method,
                                   &parms->side, &parms->flip_code};
            const char* names[] = {"creation_method", "section_type", "rho_defn_method", "side", "flip_code"};
            for (std::size_t i = 0; i < 5; ++i)
                if (std::strcmp(names[i], a.name) == 0) out.push_back(std::to_string(*fields[i]));
            return out;
        }
        case Kind::integers:
            // The array is not chosen by name, since i_values is the one attribute of this kind in
            // the table; the same holds for r_values and smart_dir below.
            for (int v : elements<int>(parms->i_values)) out.push_back(std::to_string(v));
            return out;
        case Kind::reals:
            for (double v : elements<double>(parms->r_values)) out.push_back(hx::real_text(v));
            return out;
        case Kind::tag:
            return {std::to_string(parms->smart_dir)};
        case Kind::tags: {
            // The last alternative is the fallback, so tangent_collectors_1 is read for a name not
            // matched before it.
            const Norvik::OM::VariableArray* array = std::strcmp(a.name, "tangent_faces_1") == 0   ? &parms->tangent_faces_1
                                                     : std::strcmp(a.name, "tangent_faces_2") == 0 ? &parms->tangent_faces_2
                                                     : std::strcmp(a.name, "help_objects") == 0    ? &parms->help_objects
                                                                                                   : &parms->tangent_collectors_1;
            for (tag_t t : elements<tag_t>(*array)) out.push_back(std::to_string(t));
            return out;
        }
        case Kind::version:
            return {std::to_string(parms->version)};
        case Kind::profile: {
            const auto profiles = elements<CM_profile*>(parms->control_curves);
            for (std::size_t i = 0; i < profiles.size(); ++i) {
                // Separators go between strings, so two strings of curves 10, 11 and 12 read "10
                // 11 / 12". A null profile adds no curves but keeps its separator, which holds the
                // positions of the others.
                if (i > 0) out.push_back("/");
                for (int c = 0; profiles[i] && c < profiles[i]->n_curves; ++c)
                    out.push_back(std::to_string(profiles[i]->curves[c]));
            }
            return out;
        }
        case Kind::expression: {
            const Norvik::EXP_expression* exp =
                std::strcmp(a.name, "tol_exp") == 0 ? parms->tol_exp : parms->const_rho_exp;
            if (exp == nullptr) return {"none"};
            double value = 0;
            // The value is reported, not the expression's tag, so two different expressions with
            // equal values satisfy the same expectation.
            EXP_ask_value_of_exp(EXP_ask_exp_of_object(exp), &value);
            return {hx::real_text(value)};
        }
        case Kind::law: {
            const Norvik::MODL_law* law = std::strcmp(a.name, "rho_law_parm") == 0      ? parms->rho_law_parm
                                          : std::strcmp(a.name, "radius_law_parm") == 0 ? parms->radius_law_parm
                                                                                         : parms->angle_law_parm;
            // A missing law and a law without points both read as "none"; the test also protects
            // the access to the first and last values below.
            if (!hx::law::is_law(law) || law->n < 1) return {"none"};
            // Gives the type and the first and last values; points in between are not shown. A law
            // written as "1 5" reads back as 1, 5, 5.
            return {std::to_string(law->law_type), hx::real_text(law->values[0]), hx::real_text(law->values[law->n - 1])};
        }
    }
    return out;
}

// The expected words in the form `read` gives them.
Words normalised(const Replay& replay, const Attribute& a, const Words& words) {
    // Converts the expected words so that different spellings of one value compare equal. Bad
    // words throw here instead of merely failing to match.
    Words out;
    switch (a.kind) {
        case Kind::reals:
            // Goes through real_text as read does, so "5" and "5.0" become the same word.
            for (const auto& w : words) out.push_back(hx::real_text(real_of(w)));
            return out;
        case Kind::tag:
        case Kind::tags:
        case Kind::profile:
            // Bound names become tag numbers, which is what read prints; the "/" between control
            // strings is kept as it is.
            for (const auto& w : words) out.push_back(w == "/" ? w : std::to_string(tag_of(replay, w)));
            return out;
        case Kind::expression:
            // One number is reformatted as a real. Anything else is returned unchanged: "none"
            // matches a null expression, and a wrong count of words cannot equal the single word
            // read gives.
            if (words.size() == 1 && words[0] != "none") return {hx::real_text(real_of(words[0]))};
            return words;
        case Kind::law:
            if (words.size() == 1 && words[0] == "none") return words;
            want_count(a, words, 2, 3);
            // A law without an end repeats its start, so an expected "1 5" becomes 1, 5, 5 and
            // matches what read reports.
            return {std::to_string(integer_of(words[0], 1, 8)), hx::real_text(real_of(words[1])),
                    hx::real_text(real_of(words.size() == 3 ? words[2] : words[1]))};
        // Covers the integer, integer array and version kinds. The round trip through a number
        // removes spelling differences, so "007" is compared as "7".
        default:
            for (const auto& w : words) out.push_back(std::to_string(integer_of(w, INT32_MIN, INT32_MAX)));
            return out;
    }
}

std::string joined(const Words& words) {
    // Makes an empty attribute visible in the failure message, which would otherwise end after
    // "is".
    if (words.empty()) return "empty";
    std::string text;
    for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

// Skips the keyword, the feature and the attribute name, so the line must hold at least those
// three words for the range to be valid.
Words values_of(const Line& line) { return {line.words.begin() + 3, line.words.end()}; }

// A sweep's option flags, stated by name in any order (no name: none set).
bool is_sweep_options(const Replay& replay, const Line& line) {
    // The tests run from cheap to specific: the name must be bound, and bound as a feature, before
    // lookup asks for it as one. A line that fails one of them falls through to the later handlers
    // instead of throwing here.
    return line.arg(1) == "option_flags" && replay.has(line.arg(0)) && replay.kind_of(line.arg(0)) == "feature" &&
           hx::sweep::parms_of(static_cast<tag_t>(replay.lookup(line.arg(0), "feature"))) != nullptr;
}

void check_sweep_option_names(const Line& line) {
    // Works from the line alone, without a replay, so it goes by the attribute's name and cannot
    // know whether the feature is a sweep.
    if (line.arg(1) != "option_flags") return;
    for (const std::string& name : values_of(line))
        if (hx::sweep::option_flag(name) == 0)
            throw SessionError("\"" + name + "\" names no sweep option (direction-object, later-loop, " +
                               "taper-at-start, single-segment, reversed or a bit as 0x...)");
}

std::string expect_sweep_options(const Replay& replay, const Line& line) {
    // Relies on is_sweep_options having been true for this line, since the parameters are used
    // without a null test.
    const std::uint32_t found = hx::sweep::parms_of(static_cast<tag_t>(replay.lookup(line.arg(0), "feature")))->option_flags;
    std::uint32_t expected = 0;
    // The flags are combined bit by bit, so order and repeats do not matter, and no names at all
    // expect 0. The comparison is exact: an extra flag on the feature fails too.
    for (const std::string& name : values_of(line)) expected |= hx::sweep::option_flag(name);
    if (found == expected) return "";
    return line.arg(0) + ".option_flags is " + joined(hx::sweep::option_names(found));
}

// An edge blend's edges, in the order it keeps them.
bool is_blend_edges(const Replay& replay, const Line& line) {
    // The attribute name is tested first, so other attributes of a blend are not claimed here and
    // go on to the later handlers.
    return line.arg(1) == "edges" && replay.has(line.arg(0)) && replay.kind_of(line.arg(0)) == "feature" &&
           hx::blend::find(static_cast<tag_t>(replay.lookup(line.arg(0), "feature"))) != nullptr;
}

std::string expect_blend_edges(const Replay& replay, const Line& line) {
    // Relies on is_blend_edges having found the blend; the pointer is used without a test.
    const hx::blend::Stored* blend = hx::blend::find(static_cast<tag_t>(replay.lookup(line.arg(0), "feature")));
    Words found, expected;
    for (const hx::blend::StoredEdge& e : blend->edges) found.push_back(std::to_string(e.edge));
    for (const std::string& word : values_of(line)) expected.push_back(std::to_string(tag_word(replay, word)));
    // The lists are compared in order, so the same edges stated in another order do not match.
    if (found == expected) return "";
    return line.arg(0) + ".edges is " + joined(found);
}

// An older trim-body feature's side flag and tool objects.
bool is_trim(const Replay& replay, const Line& line) {
    // Unlike the sweep and blend tests, this one ignores the attribute name: a trim body is
    // claimed for whatever is asked, and expect_trim refuses names it does not know.
    return replay.has(line.arg(0)) && replay.kind_of(line.arg(0)) == "feature" &&
           hx::trim::parms_of(static_cast<tag_t>(replay.lookup(line.arg(0), "feature"))) != nullptr;
}

std::string expect_trim(const Replay& replay, const Line& line) {
    const Norvik::TRIM_SHT_PARMS* trim = hx::trim::parms_of(static_cast<tag_t>(replay.lookup(line.arg(0), "feature")));
    Words found, expected;
    // The flag is one found word, so an expectation with no value or with two values fails to
    // match. Values other than 0 and 1 throw.
    if (line.arg(1) == "reversed") {
        found.push_back(std::to_string(trim->reversed));
        for (const std::string& word : values_of(line)) expected.push_back(std::to_string(integer_of(word, 0, 1)));
    } else if (line.arg(1) == "eids") {
        // Tool objects are compared as tag numbers in their stored order.
        for (int i = 0; i < trim->n_eids; ++i) found.push_back(std::to_string(trim->eids[i]));
        for (const std::string& word : values_of(line)) expected.push_back(std::to_string(tag_word(replay, word)));
    } else {
        throw SessionError("a trim body states reversed or eids, not \"" + line.arg(1) + "\"");
    }
    if (found == expected) return "";
    return line.arg(0) + "." + line.arg(1) + " is " + joined(found);
}

// Sets one attribute of a feature. Skin features and general pockets and pads are passed to their
// own writers first; what remains must be a section surface, or parms_named throws.
const KeywordRegistrar feature_parms_kw{{
    "feature-parms", "feature-parms FEATURE ATTR VALUE...", 2, 4096,
    [](Replay& replay, const Line& line) {
        if (hx::skin::session::is_skin(replay, line.arg(0))) return hx::skin::session::write(replay, line);
        if (hx::gen_pktpad::session::is_gen_pktpad(replay, line.arg(0)))
            return hx::gen_pktpad::session::write(replay, line);
        // Fetched before the record, so a feature of the wrong type is refused here and the record
        // lookup sees only a live section surface.
        P* parms = parms_named(replay, line.arg(0));
        Norvik::FEATURE_RECORD* owner = hx::feature::record(static_cast<tag_t>(replay.lookup(line.arg(0), "feature")));
        write(replay, parms, owner, attribute_named(line.arg(1)), values_of(line));
    },
    [](const Line& line) {
        // The form check has no replay and cannot tell which type the feature is, so it runs the
        // checks of both other families on each line.
        hx::gen_pktpad::session::check_parms_form(line);
        hx::skin::session::check_form(line, false);
    },
    {},
    true,  // the session's own set-up of a feature: no library code runs
}};

// Compares one attribute with the stated values; an empty result means it holds, otherwise the
// text says what was found. The feature families are tried in turn and the first match answers,
// with section surfaces last because parms_named throws for other features.
const ExpectationRegistrar feature_attribute_kind{{
    "feature-attribute", "feature-attribute FEATURE ATTR VALUE...", 2, 4096,
    [](Replay& replay, const Line& line) -> std::string {
        if (hx::skin::session::is_skin(replay, line.arg(0))) return hx::skin::session::expect(replay, line);
        if (hx::bridge::session::is_bridge(replay, line.arg(0))) return hx::bridge::session::expect(replay, line);
        if (is_sweep_options(replay, line)) return expect_sweep_options(replay, line);
        if (is_blend_edges(replay, line)) return expect_blend_edges(replay, line);
        if (is_trim(replay, line)) return expect_trim(replay, line);
        if (hx::gen_pktpad::session::is_gen_pktpad(replay, line.arg(0)))
            return hx::gen_pktpad::session::expect(replay, line);
        const Attribute& a = attribute_named(line.arg(1));
        const Words found = read(parms_named(replay, line.arg(0)), a);
        // Both sides are lists of words in the same normal form, so the count, the order and each
        // value must agree.
        if (found == normalised(replay, a, values_of(line))) return "";
        return line.arg(0) + "." + a.name + " is " + joined(found);
    },
    {"SECSRF_create_frec"},
    [](const Line& line) {
        hx::gen_pktpad::session::check_attribute_form(line);
        hx::skin::session::check_form(line, true);
        check_sweep_option_names(line);
        // These names belong to sweeps, blends and trim bodies and are missing from the
        // section-surface table, so without this return attribute_named below would refuse valid
        // lines.
        if (line.arg(1) == "option_flags" || line.arg(1) == "edges" || line.arg(1) == "reversed" ||
            line.arg(1) == "eids")
            return;
        // A name known to one of the other families is accepted; the rest must be in the
        // section-surface table. Whether the name suits the feature is settled when the
        // expectation runs.
        if (!hx::skin::session::is_attribute(line.arg(1)) && !hx::bridge::session::is_attribute(line.arg(1)) &&
            !hx::gen_pktpad::session::is_attribute(line.arg(1)))
            attribute_named(line.arg(1));
    },
}};

}  // namespace
}  // namespace hx::session
