// The reference search of expressions (hxmodelcore/exp_refs.h).
#include "hxmodelcore/exp_refs.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxfeature/feature_data.h"
#include "hxmessages/listing.h"
#include "hxmodel/gexp.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/rpo.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsketch/sket.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Has no tag of its own; add_mating tells constraints apart by component and name together.
struct Mating {
    tag_t component = NULL_TAG;
    std::string name;
    std::vector<tag_t> first, second;
};

// Kept in the order they were added, which is also the order in which new records reach the mating
// list.
std::vector<Mating>& matings() {
    static std::vector<Mating> m;
    return m;
}

const hx::StateRegistrar reset_matings{"mating constraints", [] { matings().clear(); }};

bool holds(const std::vector<tag_t>& tags, tag_t tag) { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }

// The features that use the expression: those it drives or suppresses, and
// a geometric expression's own feature, in that order.
std::vector<tag_t> feature_users(tag_t exp) {
    // The referencing objects may include some that are not features; only those with a feature
    // record are kept.
    std::vector<tag_t> features;
    for (tag_t t : hx::exp::referencing(exp))
        if (hx::feature::record(t) != nullptr) features.push_back(t);
    // A geometric expression's own feature may already be among the referencing ones, so it is
    // added only when it is not there yet.
    const tag_t own = hx::gexp::feature_of_expression(exp);
    if (own != NULL_TAG && hx::feature::record(own) != nullptr && !holds(features, own)) features.push_back(own);
    return features;
}

// The expressions a sketch's sketch feature is driven by.
std::vector<tag_t> sketch_feature_expressions(tag_t sketch) {
    std::vector<tag_t> found;
    // A sketch without a sketch feature gives an empty list, so callers need no test of their own.
    const tag_t feature = hx::model::dual_of(sketch);
    if (feature != NULL_TAG)
        for (const hx::rpo::LabelledExp& e : hx::rpo::expressions_of(feature)) found.push_back(e.exp);
    return found;
}

// A chain as a list of host blocks; false when a node could not be had
// (the nodes made so far stay on the chain).
bool append_to_chain(EXP_ref_chain_s** chain, int* count, tag_t exp) {
    // `end` points at the link to be filled, so an empty chain and a filled one are extended by
    // the same code. The walk also finds duplicates: with 5 and 7 on the chain, adding 7 succeeds
    // and leaves the count at 2, while adding 9 links a third node and makes it 3.
    EXP_ref_chain_s** end = chain;
    for (; *end != nullptr; end = &(*end)->next)
        if ((*end)->exp == exp) return true;
    // Taken from the host's allocator because free_chain hands each node back with SM_free.
    auto* node = static_cast<EXP_ref_chain_s*>(SM_alloc(sizeof(EXP_ref_chain_s)));
    if (node == nullptr) return false;
    *node = EXP_ref_chain_s{exp, nullptr};
    *end = node;
    ++*count;
    return true;
}

void free_chain(EXP_ref_chain_s* chain) {
    while (chain != nullptr) {
        // The link is read before the node is freed; afterwards it may no longer be touched.
        EXP_ref_chain_s* next = chain->next;
        SM_free(chain);
        chain = next;
    }
}

// The record of `key` on the list, appended (zeroed, then `init`) when the
// list has none; null when it could not be had.
template <typename Record, typename Same, typename Init>
Record* record_on(Record** list, Same same, Init init) {
    // Walks to the last link while looking for a match, so a new record lands at the end and the
    // list keeps the order in which users were first met.
    Record** end = list;
    for (; *end != nullptr; end = &(*end)->next)
        if (same(**end)) return *end;
    auto* record = static_cast<Record*>(SM_alloc(sizeof(Record)));
    if (record == nullptr) return nullptr;
    // Zeroing gives a null `next`, empty chains and zero counts, so `init` sets only the key
    // fields. No constructor runs, hence Record must stay a plain struct: a std::string member
    // would break this.
    std::memset(record, 0, sizeof(Record));
    init(*record);
    *end = record;
    return record;
}

void copy_name(char (&to)[1024], const std::string& name) {
    // strncpy writes no terminator when the name fills the space, so the last byte is set by hand.
    // Names are cut to 1023 characters.
    std::strncpy(to, name.c_str(), sizeof to - 1);
    to[sizeof to - 1] = '\0';
}

// Adds the expressions of `first` and `second` to the chains of the
// sketch's record, made when the list has none.
bool add_sketch(sketch_ref_list** list, tag_t sketch, const std::vector<tag_t>& first,
                const std::vector<tag_t>& second) {
    // When the list already has the sketch, its record is reused and the chains grow. A failure
    // further down leaves the record on the list with the expressions added so far, still fit for
    // the deletion function.
    sketch_ref_list* r = record_on(
        list, [&](const sketch_ref_list& s) { return s.sketch == sketch; },
        [&](sketch_ref_list& s) {
            s.sketch = sketch;
            copy_name(s.name, hx::sketch::name(sketch));
        });
    if (r == nullptr) return false;
    for (tag_t exp : first)
        if (!append_to_chain(&r->exps, &r->num_exps, exp)) return false;
    for (tag_t exp : second)
        if (!append_to_chain(&r->second_exps, &r->num_second_exps, exp)) return false;
    return true;
}

bool add_mating(mat_ref_list** list, const Mating& m, tag_t exp) {
    mat_ref_list* r = record_on(
        list, [&](const mat_ref_list& l) { return l.component == m.component && m.name == l.name; },
        [&](mat_ref_list& l) {
            l.component = m.component;
            copy_name(l.name, m.name);
        });
    if (r == nullptr) return false;
    // The two sets are tested separately: an expression in both goes on both chains, and one in a
    // single set leaves the other chain alone.
    if (holds(m.first, exp) && !append_to_chain(&r->exps, &r->num_exps, exp)) return false;
    if (holds(m.second, exp) && !append_to_chain(&r->second_exps, &r->num_second_exps, exp)) return false;
    return true;
}

// Fills features, then sketches, then matings, and stops at the first allocation that fails.
// Repeated calls with the same lists merge: a feature using two expressions keeps one record with
// a chain of two.
int search(feature_ref_list** features, sketch_ref_list** sketches, mat_ref_list** matings_out, tag_t exp) {
    for (tag_t feature : feature_users(exp)) {
        FEATURE_RECORD_p_t frec = hx::feature::record(feature);
        feature_ref_list* r = record_on(
            features, [&](const feature_ref_list& f) { return f.frec == frec; },
            [&](feature_ref_list& f) { f.frec = frec; });
        if (r == nullptr || !append_to_chain(&r->exps, &r->num_exps, exp)) return EXP_REFS_ERR_NO_MEMORY;
    }
    // Goes through the sketches of all parts, whereas find_skt_exp_info keeps to the work part.
    for (tag_t sketch : hx::sketch::all()) {
        const bool by_dimension = holds(hx::sketch::dimension_expressions(sketch), exp);
        const bool by_feature = holds(sketch_feature_expressions(sketch), exp);
        // Each chain receives either this one expression or nothing. A sketch using it both ways
        // gets it on both chains.
        if ((by_dimension || by_feature) &&
            !add_sketch(sketches, sketch, by_dimension ? std::vector<tag_t>{exp} : std::vector<tag_t>{},
                        by_feature ? std::vector<tag_t>{exp} : std::vector<tag_t>{}))
            return EXP_REFS_ERR_NO_MEMORY;
    }
    for (const Mating& m : matings())
        if ((holds(m.first, exp) || holds(m.second, exp)) && !add_mating(matings_out, m, exp))
            return EXP_REFS_ERR_NO_MEMORY;
    return 0;
}

// Takes over a host string: the text is copied before the block is freed, and null becomes an
// empty string.
std::string taken(char* text) {
    std::string kept = text ? text : "";
    SM_free(text);
    return kept;
}

void write_chain(const EXP_ref_chain_s* chain) {
    for (; chain != nullptr; chain = chain->next) {
        // Starts as null so that, if the query sets nothing, the line is just the indentation.
        char* assignment = nullptr;
        EXP_ask_assignment_of_exp(chain->exp, &assignment, false);
        hx::listing::write("    " + taken(assignment));
    }
}

}  // namespace

void find_feature_info(feature_ref_list** features, sketch_ref_list** sketches, UDE_REF_LIST** udes,
                       mat_ref_list** matings_out, tag_t exp, int mode, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), features, sketches, udes, matings_out, exp, mode, error);
    if (call.programmed()) return;
    // Without an error variable there is nowhere to report, so the lists are left untouched.
    if (error == nullptr) return;
    *error = 0;
    if (mode != 0 && mode != 1) {
        *error = EXP_REFS_ERR_BAD_MODE;
        return;
    }
    // The name serves only as proof that the expression exists. The result is noted before the
    // block is freed.
    char* name = EXP_ask_var_name_of_exp(exp);
    const bool found = name != nullptr;
    SM_free(name);
    // A missing list variable is reported with the same code as an unknown expression. `udes` must
    // be given although the search never adds to it.
    if (!found || features == nullptr || sketches == nullptr || udes == nullptr || matings_out == nullptr) {
        *error = EXP_ERR_NO_EXP;
        return;
    }
    *error = search(features, sketches, matings_out, exp);
}

void find_skt_exp_info(sketch_ref_list** sketches) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketches);
    if (call.programmed() || sketches == nullptr) return;
    const tag_t part = CONTEXT_ask_work_part();
    for (tag_t sketch : hx::sketch::all()) {
        if (PART_ask_part_of_object(sketch) != part) continue;
        const std::vector<tag_t> first = hx::sketch::dimension_expressions(sketch);
        const std::vector<tag_t> second = sketch_feature_expressions(sketch);
        // Sketches without expressions get no record. There is no error argument, so a failed
        // allocation ends the search early and the caller keeps the records made so far.
        if ((!first.empty() || !second.empty()) && !add_sketch(sketches, sketch, first, second)) return;
    }
}

void do_format_list_exp(FEATURE_RECORD_p_t frec, feature_ref_list* features, sketch_ref_list* sketches,
                        UDE_REF_LIST* udes, mat_ref_list* matings_in, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, features, sketches, udes, matings_in, error);
    if (call.programmed()) return;
    // The list heads are passed by value, so walking them here leaves the caller's variables in
    // place for the later deletions.
    for (; features != nullptr; features = features->next) {
        // The left-out feature applies to this list only; the user-defined features further down
        // are all printed.
        if (features->frec == frec) continue;
        hx::listing::write("Feature: " + taken(get_proper_feature_name(features->frec)));
        write_chain(features->exps);
    }
    for (; sketches != nullptr; sketches = sketches->next) {
        hx::listing::write(std::string("Sketch: ") + sketches->name);
        // The chains are printed one after the other without merging, so an expression on both
        // appears twice.
        write_chain(sketches->exps);
        write_chain(sketches->second_exps);
    }
    for (; udes != nullptr; udes = udes->next) {
        hx::listing::write("User Defined Feature: " + taken(get_proper_feature_name(udes->frec)));
        write_chain(udes->exps);
    }
    for (; matings_in != nullptr; matings_in = matings_in->next) {
        hx::listing::write(std::string("Mating Constraint: ") + matings_in->name);
        write_chain(matings_in->exps);
        write_chain(matings_in->second_exps);
    }
    if (error) *error = 0;
}

const hx::GivesBack delete_list_gives_back{"INFO_EXP_delete_list"};
// The call is recorded but no programmed answer is consulted, so the blocks are given back in
// every case.
void INFO_EXP_delete_list(feature_ref_list** list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (list == nullptr) return;
    // The head moves on before its record is freed, so the caller's variable never points at a
    // freed block and ends as null. An empty list does nothing.
    while (feature_ref_list* r = *list) {
        *list = r->next;
        free_chain(r->exps);
        SM_free(r);
    }
}

const hx::GivesBack skt_delete_list_gives_back{"INFO_EXP_skt_delete_list"};
void INFO_EXP_skt_delete_list(sketch_ref_list** list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (list == nullptr) return;
    while (sketch_ref_list* r = *list) {
        *list = r->next;
        // Sketch records own two chains; both must go before the record that holds their heads.
        free_chain(r->exps);
        free_chain(r->second_exps);
        SM_free(r);
    }
}

const hx::GivesBack ude_delete_list_gives_back{"INFO_EXP_ude_delete_list"};
void INFO_EXP_ude_delete_list(UDE_REF_LIST** list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (list == nullptr) return;
    while (UDE_REF_LIST* r = *list) {
        *list = r->next;
        free_chain(r->exps);
        SM_free(r);
    }
}

const hx::GivesBack mat_delete_list_gives_back{"INFO_EXP_mat_delete_list"};
void INFO_EXP_mat_delete_list(mat_ref_list** list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (list == nullptr) return;
    while (mat_ref_list* r = *list) {
        *list = r->next;
        // As with sketches, the second set of offsets has a chain of its own to free.
        free_chain(r->exps);
        free_chain(r->second_exps);
        SM_free(r);
    }
}

namespace hx::exp_refs {

void add_mating(tag_t component, const std::string& name, std::vector<tag_t> first, std::vector<tag_t> second) {
    // Nothing is checked for duplicates: two entries with the same component and name stay
    // separate here but share one record in a search.
    matings().push_back({component, name, std::move(first), std::move(second)});
}

std::vector<tag_t> users(tag_t exp) {
    // Starts from all referencing objects, unlike feature_users, which drops those without a
    // feature record.
    std::vector<tag_t> found = hx::exp::referencing(exp);
    const auto add = [&found](tag_t t) {
        if (t != NULL_TAG && !holds(found, t)) found.push_back(t);
    };
    add(hx::gexp::feature_of_expression(exp));
    for (tag_t sketch : hx::sketch::all())
        if (holds(hx::sketch::dimension_expressions(sketch), exp) || holds(sketch_feature_expressions(sketch), exp))
            add(sketch);
    // `add` skips objects already found, so a component with several matching constraints is
    // listed once, and a constraint without a component adds nothing.
    for (const Mating& m : matings())
        if (holds(m.first, exp) || holds(m.second, exp)) add(m.component);
    return found;
}

}  // namespace hx::exp_refs

void INFO_EXP_list_exps_by_feature() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
