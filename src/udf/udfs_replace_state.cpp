// Replace state shared with placement: the replaced and the replacing
// feature, and the same-name question flag, in one record.
#include "udf/udfs_replace_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxcore/text.h"
#include "hxmessages/messages.h"
#include "hxmodel/udfs_definition.h"
#include "hxpartdoc/exp.h"
#include "hxsteps/sc_collector.h"
#include "udf/udfcm_util.h"
#include "udf/udfs_entries.h"

namespace {

// Remembers which feature is being replaced and which one took its place, and answers placement's
// questions from the old feature's definition. The replace command sets the replaced feature,
// placement stores the replacing one, and the command reads that back and clears both at the end.
// While no replaced feature is set, the two lookups find nothing. Old references are matched by
// name and selection check, old expression values by type and name.
struct ReplaceState {
    Norvik::FEATURE_RECORD* replaced = nullptr;
    Norvik::FEATURE_RECORD* replacing = nullptr;
    bool ask_same_name = true;
};

// One record for the whole process. It does not own the features it points to: clearing it only
// forgets them.
ReplaceState state;

// The old definition's references with their names (host blocks, freed
// with the record).
struct OldReferences {
    tag_t* tags = nullptr;
    char** names = nullptr;
    int count = 0;
    ~OldReferences() {
        // The strings go before the array that holds them; the test covers a definition that
        // returned no names.
        for (int i = 0; names && i < count; ++i) SM_free(names[i]);
        SM_free(names);
        SM_free(tags);
    }
};

// The call also reports type and subtype, which are not needed here.
tag_t display_entity(tag_t object) {
    int type = 0;
    int subtype = 0;
    return UDFCM__UTIL_ask_qj_eid(object, &type, &subtype);
}

bool same_collector_family(int a, int b) {
    // Curves must match exactly, while edges and faces need only share their bit, so a class that
    // combines edges with something else still matches plain edges.
    return (a == SC_CLASS_CURVES && b == SC_CLASS_CURVES) || ((a & SC_CLASS_EDGES) && (b & SC_CLASS_EDGES)) ||
           ((a & SC_CLASS_FACES) && (b & SC_CLASS_FACES));
}

// Whether a member of the new collector has a match among the given references.
bool member_maps(tag_t member, const std::vector<tag_t>& given) {
    const tag_t entity = display_entity(member);
    CMCP_parent_select_c entry;
    CMCP_init_cmcp_parent_select(&entry);
    brevel::ScopeExit free_entry([&entry] { CMCP_free_cmcp_parent_select(&entry); });
    // A member that cannot be described counts as not mapped.
    if (CMCP_ask_triple_of_tag(entity, &entry.triples, &entry.triple_count, &entry.scope) != 0) return false;
    const tag_t found = CMCP_find_eid_from_named_eid(entity, &entry);
    return found != NULL_TAG && std::find(given.begin(), given.end(), found) != given.end();
}

bool every_member_maps(tag_t collector, const std::vector<tag_t>& given) {
    int n = 0;
    tag_t* members = nullptr;
    // Members that cannot be read count as mapped, as does an empty list, and the old collector is
    // then not proposed.
    if (SC_collector_ask_members(collector, &n, &members) != 0) return true;
    const std::vector<tag_t> listed(members, members + std::max(n, 0));
    SM_free(members);
    return std::all_of(listed.begin(), listed.end(), [&given](tag_t m) { return member_maps(m, given); });
}

// The old collector is proposed only if the families agree and at least one member of the new one
// has no match among the given references. With three members and all three matched the answer is
// NULL_TAG.
tag_t collector_candidate(tag_t new_collector, tag_t old_collector, const std::vector<tag_t>& given) {
    if (!same_collector_family(SC_ask_sc_class(new_collector), SC_ask_sc_class(old_collector))) return NULL_TAG;
    return every_member_maps(new_collector, given) ? NULL_TAG : old_collector;
}

// Class 0 marks an object that is not a collector.
bool is_collector(tag_t object) { return SC_ask_sc_class(object) != 0; }

// Null or non-numeric text gives 0.
double number_of(const char* text) { return std::strtod(text ? text : "", nullptr); }

bool counts_as_candidate(const Norvik::FSET_exp& old_exp, const Norvik::FSET_exp& new_exp, const std::string& value) {
    if (const auto* option = dynamic_cast<const Norvik::FSET_exp_option*>(&new_exp)) {
        // Options are compared as text, so "5" does not match an option written "5.0".
        const auto& values = option->define_values;
        return std::find(values.begin(), values.end(), value) != values.end();
    }
    if (dynamic_cast<const Norvik::FSET_exp_range*>(&new_exp)) {
        const double v = number_of(value.c_str());
        // Both ends belong to the range: with 5 to 10, "10" is taken and "10.5" is not.
        return v >= number_of(new_exp.low_end) && v <= number_of(new_exp.high_end);
    }
    (void)old_exp;
    return true;
}

std::string displayed_name(Norvik::FEATURE_RECORD* frec) {
    char* name = FREC_ask_displayed_name(frec);
    std::string text = name ? name : "";
    SM_free(name);
    return text;
}

}  // namespace

bool UDFS_REPLACE_is_insert_in_replace() { return state.replaced != nullptr; }
bool UDFS_REPLACE_is_inserted_in_replace() { return state.replacing != nullptr; }
void UDFS_REPLACE_save_replacing_frec(Norvik::FEATURE_RECORD* frec) { state.replacing = frec; }

Norvik::FEATURE_RECORD* UDFS_REPLACE_ask_replaced_frec() { return state.replaced; }
Norvik::FEATURE_RECORD* UDFS_REPLACE_ask_replacing_frec() { return state.replacing; }

// Hands back the earlier feature, so that a caller can restore it.
Norvik::FEATURE_RECORD* UDFS_REPLACE_set_replaced_deform_frec(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_RECORD* previous = state.replaced;
    state.replaced = frec;
    return previous;
}
// The command sets this back to null right after placement; the replacing feature stays readable
// until the state is cleared.
void UDFS_REPLACE_set_replaced_frec(Norvik::FEATURE_RECORD* frec) { state.replaced = frec; }
// Leaves the same-name flag alone, so "OK Always" also holds for later replaces, until the
// question is reset.
void UDFS_REPLACE_clear_state() {
    state.replaced = nullptr;
    state.replacing = nullptr;
}
void UDFS_REPLACE_reset_same_name_question() { state.ask_same_name = true; }

tag_t UDFS_REPLACE_find_maching_eid(CMCP_parent_select_c* reference, int count, CMCP_parent_select_c* references) {
    if (state.replaced == nullptr || reference == nullptr || reference->reference == NULL_TAG) return NULL_TAG;
    const tag_t new_entity = display_entity(reference->reference);
    if (new_entity == NULL_TAG) return NULL_TAG;
    std::vector<tag_t> given;
    // Without an array of references the list stays empty, and no collector member can find a
    // match.
    for (int i = 0; references && i < count; ++i) given.push_back(references[i].reference);
    // Its destructor frees the definition's blocks on each return below.
    OldReferences old;
    if (UDFS_ask_definition(state.replaced, &old.tags, &old.names, &old.count, nullptr, nullptr, nullptr) != 0)
        return NULL_TAG;
    for (int i = 0; i < old.count; ++i) {
        const tag_t candidate = display_entity(old.tags[i]);
        // An unnamed old reference cannot be matched, so it is passed over.
        if (candidate == NULL_TAG || old.names[i] == nullptr) continue;
        if (std::strcmp(old.names[i], reference->name) != 0 || !CMCP_check_selection(candidate, reference)) continue;
        // The first old reference that fits by name and selection decides. If both sides are
        // collectors the answer may still be NULL_TAG, and later references are not tried.
        if (!is_collector(new_entity) || !is_collector(candidate)) return candidate;
        return collector_candidate(new_entity, candidate, given);
    }
    return NULL_TAG;
}

char* UDFS_REPLACE_find_maching_exp_value(Norvik::FSET_exp* exp) {
    if (exp == nullptr || state.replaced == nullptr) return nullptr;
    Norvik::FSET_exp** old_exps = nullptr;
    int n = 0;
    if (UDFS_ask_definition(state.replaced, nullptr, nullptr, nullptr, nullptr, &old_exps, &n) != 0) return nullptr;
    // Frees only the array, not the expressions it points to.
    brevel::ScopeExit free_array([&old_exps] { SM_free(old_exps); });
    bool found = false;
    std::string answer;
    for (int i = 0; i < n; ++i) {
        const Norvik::FSET_exp* old = old_exps[i];
        // The exact dynamic type must agree, so an option expression never takes the value of a
        // range expression, even under the same name.
        if (old == nullptr || typeid(*old) != typeid(*exp) || std::strcmp(old->exp_name, exp->exp_name) != 0) continue;
        char* text = EXP_ask_exp_str_of_exp(EXP_ask_exp_of_object(old->exp));
        const std::string value = text ? text : "";
        SM_free(text);
        // A value the new expression would not allow is ignored and does not count as a conflict.
        if (!counts_as_candidate(*old, *exp, value)) continue;
        // Two old values that differ leave nothing to take over.
        if (found && value != answer) return nullptr;
        found = true;
        answer = value;
    }
    // Old values "5" and "5" give "5", while "5" and "6" give null. The text returned is a new
    // copy in host memory.
    return found ? SM_string_copy(answer.c_str()) : nullptr;
}

bool UDFS_REPLACE_should_continue_replace(Norvik::FEATURE_RECORD* definition) {
    if (!state.ask_same_name) return true;
    // While the question is active, a missing feature on either side stops the replace.
    if (definition == nullptr || state.replaced == nullptr) return false;
    TEXT_s* new_name = TEXT_create_string(displayed_name(definition).c_str());
    brevel::ScopeExit free_new([new_name] { TEXT_free(new_name); });
    TEXT_s* old_name = TEXT_create_string(displayed_name(state.replaced).c_str());
    brevel::ScopeExit free_old([old_name] { TEXT_free(old_name); });
    // Different names need no question.
    if (!TEXT_is_equal(new_name, old_name)) return true;
    const char* lines[] = {"You are replacing a User Defined Feature \nwith another with the same name.", "",
                           "Do you want to conitinue?"};
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {true, "OK"};
    buttons.button[1] = {true, "OK Always"};
    buttons.button[2] = {true, "Cancel"};
    const int answer = mtWarningDialog("Warning", lines, 3, false, &buttons);
    // Answer -4 goes on and turns the question off, -2 goes on this once, and any other answer
    // stops the replace.
    if (answer == -4) {
        state.ask_same_name = false;
        return true;
    }
    return answer == -2;
}
