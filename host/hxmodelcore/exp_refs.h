// Where expressions are used: the host's reference search for the
// expression information commands. One search fills four lists at once, one
// per kind of user of an expression: features, sketches, user-defined
// features and mating constraints. The lists are host blocks (records and
// their expression chains) that the caller keeps as a set, prints with
// do_format_list_exp and hands back with the four deletions.
//
// Users of an expression in the stand-in: the features its value drives
// (`feature-parameters`), suppresses or measures (a geometric expression's
// own feature); the sketches whose dimensions it drives (`sketch-dimension`);
// the mating constraints of the assembly's components whose offsets it
// gives (`component ... mating`). The stand-in models no user-defined
// feature that refers to an expression: that list stays empty.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxfeature/frec.h"

inline constexpr int EXP_REFS_ERR_BAD_MODE = 1050052;   // a search mode other than 0 and 1
inline constexpr int EXP_REFS_ERR_NO_MEMORY = 1050053;  // a record could not be had

// One expression of a record's chain.
struct EXP_ref_chain_s {
    tag_t exp;
    EXP_ref_chain_s* next;
};

// A feature that uses expressions of the search.
struct feature_ref_list {
    FEATURE_RECORD_p_t frec;
    EXP_ref_chain_s* exps;
    int num_exps;
    feature_ref_list* next;
};

// A sketch: the expressions of the search its dimensions use (first chain)
// and those its sketch feature's parameters use (second chain).
struct sketch_ref_list {
    char name[1024];
    tag_t sketch;
    EXP_ref_chain_s* exps;
    int num_exps;
    EXP_ref_chain_s* second_exps;
    int num_second_exps;
    sketch_ref_list* next;
};

// A user-defined feature that uses expressions of the search.
struct UDE_REF_LIST {
    FEATURE_RECORD_p_t frec;
    EXP_ref_chain_s* exps;
    int num_exps;
    UDE_REF_LIST* next;
};

// A mating constraint of a component: its offset expressions (first chain)
// and its second set of offsets (second chain).
struct mat_ref_list {
    char name[1024];
    tag_t component;
    EXP_ref_chain_s* exps;
    int num_exps;
    EXP_ref_chain_s* second_exps;
    int num_second_exps;
    mat_ref_list* next;
};

// Adds the users of `exp` to the four lists (each user one record, appended
// at the end of its list the first time it is met, its chain taking each
// expression once). Mode 0 is the first pass over all expressions of a
// part, mode 1 a search whose lists are printed; the stand-in searches
// alike in both. *error: 0, EXP_ERR_NO_EXP, EXP_REFS_ERR_BAD_MODE or
// EXP_REFS_ERR_NO_MEMORY (the records made so far stay on their lists).
void find_feature_info(feature_ref_list** features, sketch_ref_list** sketches, UDE_REF_LIST** udes,
                       mat_ref_list** matings, tag_t exp, int mode, int* error);
// Appends a record for every sketch of the work part whose dimensions or
// sketch feature use expressions, in the order the sketches were made, with
// all those expressions in its chains.
void find_skt_exp_info(sketch_ref_list** sketches);
// Prints the lists to the listing window (which the caller opened): per
// feature "Feature: NAME", per sketch "Sketch: NAME", per user-defined
// feature "User Defined Feature: NAME", per mating constraint "Mating
// Constraint: NAME", each followed by one line per expression of its chains,
// "    ASSIGNMENT". `frec` (may be null) is a feature left out of the
// listing. *error 0.
void do_format_list_exp(FEATURE_RECORD_p_t frec, feature_ref_list* features, sketch_ref_list* sketches,
                        UDE_REF_LIST* udes, mat_ref_list* matings, int* error);
// Hand back one list with its chains; the variable becomes null.
void INFO_EXP_delete_list(feature_ref_list** list);
void INFO_EXP_skt_delete_list(sketch_ref_list** list);
void INFO_EXP_ude_delete_list(UDE_REF_LIST** list);
void INFO_EXP_mat_delete_list(mat_ref_list** list);

namespace hx::exp_refs {
// A mating constraint of the component (a part occurrence) whose offsets are
// the expressions of `first` and `second`. Session state, cleared by a host
// reset.
void add_mating(tag_t component, const std::string& name, std::vector<tag_t> first, std::vector<tag_t> second);
// The objects that use the expression, as the reference search finds them:
// the features, the sketches, the mating constraints' components.
std::vector<tag_t> users(tag_t exp);
}  // namespace hx::exp_refs

// The host's listing of the expressions of picked features (recorded).
void INFO_EXP_list_exps_by_feature();
