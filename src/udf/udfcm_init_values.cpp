// Initial values of a module placement: the module-part table built for one
// placement dialog, expression values found by name in the module parts,
// and objects found by name for the references.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <typeinfo>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/entity_cycle.h"
#include "hxmodel/udfs_definition.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpdm/qjmgr.h"
#include "hxprefs/pman.h"
#include "udf/udf_value_texts.h"
#include "udf/udfcm_part_files.h"
#include "udf/udfcm_util.h"

namespace {

enum Request { build_table = 0, expression_values = 1, named_object = 2, free_table = 3 };

struct PartTable {
    UDFCM_part_files_s* records = nullptr;
    int count = 0;
};

// Shared by all requests below: build fills it, the searches read it, and free_table releases it.
// It lives between calls, so a search before a build finds an empty table.
PartTable table;

constexpr std::size_t search_name_length = 132;
constexpr std::size_t empty_value_size = 256;
constexpr int searched_part_level = -2;
constexpr int work_part_level = -1;

// A preference that cannot be read gives an empty name, which turns off the search in
// put_searched_parts_first.
std::string search_name() {
    char* value = nullptr;
    std::string name;
    if (PMAN_ask_string("Solids_ModuleSearchName", &value) == 0 && value) name = value;
    SM_free(value);
    if (name.size() > search_name_length) name.resize(search_name_length);
    return name;
}

// Reorders the table by rewriting levels: the searched part gets -2, the work part -1, and the
// rest keep theirs. With levels 0, 1, 2, 3, a searched third part and the fourth as work part, the
// order becomes third, fourth, first, second. The later searches take the first match, so this
// order decides which part wins.
void put_searched_parts_first() {
    if (table.count < 2) return;
    const std::string searched = search_name();
    const bool pdm = RTENV_ask_qjmanager_active();
    if (!searched.empty()) {
        for (int i = 0; i < table.count; ++i) {
            UDFCM_part_files_s& r = table.records[i];
            const std::string name = pdm ? r.pdm_name : TEXT_ask_string(r.display_name);
            // The preference may be just a piece of the name, compared case-sensitively, and only
            // the first matching part is moved.
            if (name.find(searched) != std::string::npos) {
                r.level = searched_part_level;
                break;
            }
        }
    }
    const tag_t work = CONTEXT_ask_work_part();
    if (work != CONTEXT_ask_root_part())
        for (int i = 0; i < table.count; ++i)
            if (table.records[i].part == work) table.records[i].level = work_part_level;
    std::stable_sort(table.records, table.records + table.count,
                     [](const UDFCM_part_files_s& a, const UDFCM_part_files_s& b) { return a.level < b.level; });
}

// The old table is freed first, as the query writes a new pointer over it. After a failed query
// the partial result is freed too and nothing is sorted.
void build() {
    UDFCM__UTIL_free_part_list(&table.records, &table.count);
    if (UDFCM__UTIL_id_module_parts(CONTEXT_ask_root_part(), nullptr, nullptr, true, false, false, &table.records,
                                    &table.count) != 0) {
        UDFCM__UTIL_free_part_list(&table.records, &table.count);
        return;
    }
    put_searched_parts_first();
}

bool has_expressions(tag_t part) {
    int n = 0;
    return EXP_ask_num_exps(part, &n) == 0 && n > 0;
}

// The record and expression of the module parts named like the member:
// the first whose formula stays in its part, else the first at all.
const UDFCM_part_files_s* find_expression(const char* name, tag_t* found) {
    const UDFCM_part_files_s* first = nullptr;
    tag_t first_exp = NULL_TAG;
    for (int i = 0; i < table.count; ++i) {
        const UDFCM_part_files_s& r = table.records[i];
        if (!r.loaded || !has_expressions(r.part)) continue;
        const tag_t exp = EXP_ask_exp_of_var(r.part, name);
        if (exp == NULL_TAG) continue;
        char* formula = EXP_ask_exp_str_of_exp(exp);
        // A formula with "::" only passes on a value from another part, so the search goes on for
        // a part that defines the value itself.
        const bool local = !udf_refers_to_other_part(formula);
        SM_free(formula);
        if (local) {
            *found = exp;
            return &r;
        }
        // Kept as the fallback in case no later part has a local formula.
        if (first == nullptr) first = &r, first_exp = exp;
    }
    *found = first_exp;
    return first;
}

char* empty_value() { return static_cast<char*>(SM_calloc(empty_value_size, 1)); }

// Each value ends in one of three ways: a name found in the table becomes a reference to that
// part's expression, an unmatched text that points to another part becomes a plain number, and
// anything else stays as it was.
void fill_expression_values(Norvik::FSET_exp** exps, int count, char** values) {
    if (table.count == 0 || exps == nullptr || values == nullptr) return;
    for (int i = 0; i < count; ++i) {
        Norvik::FSET_exp* member = exps[i];
        // Only the exact class is handled; members of derived classes are skipped.
        if (member == nullptr || typeid(*member) != typeid(Norvik::FSET_exp)) continue;
        tag_t exp = NULL_TAG;
        if (const UDFCM_part_files_s* r = find_expression(member->exp_name, &exp)) {
            char* foreign = EXP_generate_foreign_name(TEXT_ask_string(r->display_name), member->exp_name);
            SM_free(values[i]);
            // The array takes over the generated name. If that name is empty it is freed and
            // replaced by an empty block from the same allocator, so the entry can still be
            // released with SM_free.
            values[i] = foreign && foreign[0] ? foreign : (SM_free(foreign), empty_value());
        } else if (udf_refers_to_other_part(values[i])) {
            double value = 0;
            EXP_ask_value_of_exp(EXP_ask_exp_of_object(member->exp), &value);
            SM_free(values[i]);
            values[i] = SM_string_copy(udf_real_text(value).c_str());
        }
    }
}

// The name to look for: the reference's own name when it is a fair one,
// else the name of its entity, else the prompt's name.
std::string object_name(tag_t reference, const char* ref_name, const char* prompt_name, int* type) {
    // A name of up to 29 characters is accepted here, and then type is not set.
    if (ref_name && ref_name[0] && std::strlen(ref_name) < 30 && UDFCM__UTIL_check_str_validity(ref_name, false, "-_"))
        return ref_name;
    int subtype = 0;
    const tag_t entity = UDFCM__UTIL_ask_qj_eid(reference, type, &subtype);
    if (entity != NULL_TAG) {
        char name[ES_NAME_SIZE + 1] = {};
        if (ES_ask_entity_name(entity, name) == 0 && name[0]) return name;
    }
    return prompt_name ? prompt_name : "";
}

// Goes through the parts in table order and, inside each part, through the entity types, returning
// the first entity whose name matches exactly.
tag_t find_named_object(tag_t reference, const char* ref_name, const char* prompt_name) {
    if (table.count == 0 || reference == NULL_TAG) return NULL_TAG;
    int type = 0;
    const std::string name = object_name(reference, ref_name, prompt_name, &type);
    if (name.empty()) return NULL_TAG;
    int subtype = 0;
    // Asked again because object_name may have returned without looking up the entity.
    const tag_t entity = UDFCM__UTIL_ask_qj_eid(reference, &type, &subtype);
    // Faces and edges already come with type 70, so this serves the entities from the general
    // lookup.
    if (entity != NULL_TAG && type == 0) type = RM_ask_entity_type(entity);
    // An unloaded reference gives no type: every type the module code maps.
    static const int all_types[] = {2, 3, 5, 6, 9, 70, 134, 186, 196, 197, 205};
    const bool typed = entity != NULL_TAG && type > 0;
    for (int i = 0; i < table.count; ++i) {
        const UDFCM_part_files_s& r = table.records[i];
        if (!r.loaded) continue;
        for (int cycled : all_types) {
            // With a known type the inner loop runs once: the first pass searches that type and
            // the second pass ends here.
            if (typed && cycled != all_types[0]) break;
            const int t = typed ? type : cycled;
            tag_t e = NULL_TAG;
            // Starting from NULL_TAG begins the cycle; each call then continues from the entity it
            // returned last.
            while (ES_cycle_entities_by_type(r.part, t, &e) == 0 && e != NULL_TAG) {
                char entity_name[ES_NAME_SIZE + 1] = {};
                if (ES_ask_entity_name(e, entity_name) == 0 && name == entity_name) return e;
            }
        }
    }
    return NULL_TAG;
}

}  // namespace

// One entry point for the whole sequence: build the table, ask for values or objects as often as
// needed, then free it. Arguments that a request does not use are ignored.
void UDFCM__UTIL_find_udf_init_values(int request, Norvik::FSET_exp** exps, int count, char** values, tag_t reference,
                                      char* ref_name, char* prompt_name, tag_t* found) {
    switch (request) {
    case build_table: build(); break;
    case expression_values: fill_expression_values(exps, count, values); break;
    case named_object:
        if (found == nullptr) return;
        *found = NULL_TAG;
        *found = find_named_object(reference, ref_name, prompt_name);
        break;
    case free_table: UDFCM__UTIL_free_part_list(&table.records, &table.count); break;
    default: break;
    }
}

// The records still belong to the table, so the pointer holds only until the next build or free
// request.
int UDFCM__UTIL_ask_module_part_table(UDFCM_part_files_s** records) {
    if (records) *records = table.records;
    return table.count;
}
