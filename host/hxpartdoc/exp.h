// Expressions of a part: named formulas whose values the model's features
// use. A formula may refer to other expressions of its part by name; values
// are evaluated when asked, so a change of one expression shows in every
// expression that uses it. Creating, editing, renaming and deleting are
// undoable; a change that would leave the part with a broken or cyclic
// expression is refused with an error code and changes nothing.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxpartdoc/exp_eval.h"

namespace Norvik {
class EXP_expression;
}

using hx::exp::EXP_ERR_CYCLE;
using hx::exp::EXP_ERR_MATH;
using hx::exp::EXP_ERR_SYNTAX;
using hx::exp::EXP_ERR_TOO_DEEP;
using hx::exp::EXP_ERR_TOO_LONG;
using hx::exp::EXP_ERR_UNKNOWN_NAME;
inline constexpr int EXP_ERR_NO_EXP = 1050010;      // not an expression
inline constexpr int EXP_ERR_NO_PART = 1050011;     // not a part
inline constexpr int EXP_ERR_BAD_NAME = 1050012;    // not a valid expression name
inline constexpr int EXP_ERR_NAME_TAKEN = 1050013;  // the part has an expression of that name
inline constexpr int EXP_ERR_IN_USE = 1050014;      // another expression refers to it
inline constexpr int EXP_ERR_BAD_TOLERANCE = 1050049;  // a tolerance text that does not evaluate
inline constexpr int EXP_ERR_NOT_ASSIGNMENT = 1050015;  // a text without "="
inline constexpr int EXP_ERR_TYPE = 1050016;        // a string where a number is wanted, or back
inline constexpr int EXP_ERR_NO_UNIT = 1050017;     // not a unit object (hxpartdoc/unit.h)

// Unit types of expressions.
enum EXP_unit_type_t { EXP_UNITLESS = 0, EXP_LENGTH = 1, EXP_ANGLE = 2 };

// Evaluates typed text as an expression of `part`: 0 and the value, or an
// error code with `value` untouched.
int EXP_ask_value_of_exp_str(tag_t part, const char* text, double* value);
// Writes the shortest text that reads back as exactly `value` (at most 32
// characters and the terminator). Returns 0, or EXP_ERR_MATH for a value
// that is not finite (text "0").
int EXP_format_value(double value, char* text);

// `text` is "name=formula" or a bare formula (the expression then gets the
// next free name "p<n>"). Returns 0 and the new expression's tag.
int EXP_create_system_exp(tag_t part, const char* text, tag_t* exp);
// In the unit `unit` (UNIT_ask_default_unit_obj_for_measure); EXP_ERR_NO_UNIT
// for a tag that is no unit.
int EXP_create_sys_exp_with_units(tag_t part, const char* text, tag_t unit, tag_t* exp);
int EXP_create_const(tag_t part, const char* text, tag_t* exp);
// Gives the expression a new formula (a bare formula, or "name=formula" with
// its own name).
int EXP_edit_exp(tag_t exp, const char* text);
// The expression editor's edit of one expression of `part`: the new
// formula `text` as EXP_edit_exp takes it; its code (EXP_ERR_NO_EXP also for
// an expression of another part).
int EXP_UI_generic_edit_exp(tag_t part, tag_t exp, const char* text);
// Renames the expression; the formulas of the part that use the old name
// follow it (they are rewritten to the new name, undoably with the rename),
// so a rename never breaks the part. EXP_ERR_BAD_NAME, EXP_ERR_NAME_TAKEN.
int EXP_rename_exp(tag_t exp, const char* name);
int EXP_delete_exp(tag_t exp);

int EXP_ask_value_of_exp(tag_t exp, double* value);
// Copies from the host allocator, freed by the caller with SM_free; null for
// no expression.
char* EXP_ask_exp_str_of_exp(tag_t exp);
char* EXP_ask_var_name_of_exp(tag_t exp);
// The same for an expression's tag as the feature records hold it.
char* EXP_ask_var_name_of_exp_tag(tag_t exp);
char* EXP_ask_exp_str_of_exp_tag(tag_t exp);
// Whether a formula refers to another part (a "part::name" reference).
logical EXP__check_for_filename(const char* formula);
// The expression of `part` named `name`, NULL_TAG when there is none.
tag_t EXP_ask_exp_of_var(tag_t part, const char* name);
// All expressions of the part in creation order, an array from the host
// allocator freed with SM_free (null when there are none).
int EXP_ask_exps(tag_t part, int* count, tag_t** exps);
// How many expressions the part has (all of them, as EXP_ask_exps lists).
// 0, or EXP_ERR_NO_PART with *count 0.
int EXP_ask_num_exps(tag_t part, int* count);
int EXP_ask_unit_type(tag_t exp);
// Whether the expression exists and its formula evaluates.
logical EXP_is_exp_valid(tag_t exp);

// A formula in double quotes ("\"steel\"") makes a string expression: its
// value is the text, asked with EXP_ask_value_of_string_exp_str; asked as a
// number (or used in a numeric formula) it answers EXP_ERR_TYPE.
int EXP_ask_value_of_string_exp_str(tag_t part, const char* text, char** value);
// Evaluates the text in `part` as an expression of `type`: "String" its
// text (as EXP_ask_value_of_string_exp_str), "Number" its value written as
// EXP_format_value writes it; *value a host block. 0, the evaluation's
// code, or EXP_ERR_TYPE for another type (*value null).
int EXP_zv_ask_value_of_exp_str(tag_t part, const char* text, const char* type, char** value);

// Splits "name=formula" into its two sides, blanks around them removed, each
// a copy from the host allocator (SM_free). EXP_ERR_NOT_ASSIGNMENT for a
// text without "=", EXP_ERR_BAD_NAME for a left side that is not a name;
// both out texts null then.
int EXP_dissect_assignment(const char* text, char** name, char** formula);
// "name=formula" of the expression, a copy (SM_free). `with_units` as the
// library passes it; the stand-in's expressions carry no unit text.
int EXP_ask_assignment_of_exp(tag_t exp, char** assignment, logical with_units);
// The name a new expression of the part gets when none is given ("p<n>"),
// a copy (SM_free); null for no part.
char* EXP_ask_next_name_of_exp(tag_t part);
// Checks the syntax of a formula or assignment without evaluating it: names
// need not exist. 0 always for a part; *bad and *code tell a malformed text
// (code EXP_ERR_SYNTAX, EXP_ERR_BAD_NAME, EXP_ERR_TOO_LONG).
int EXP_is_valid_syntax(tag_t part, const char* text, logical* bad, int* code);
// The names a formula uses, in order of appearance, each once: an array of
// copies (SM_free each and the array; null with a count of 0).
// EXP_ERR_SYNTAX for a malformed formula.
int EXP_ask_vars_of_exp_str(const char* text, int* count, char*** names);
// The expressions of the part whose formulas use the name, in creation order,
// then the expressions of other parts linked to the name as inter-part users
// (hx::exp::link_interpart), in the order they were linked (SM_free; null
// with a count of 0).
int EXP_ask_vars_usedby_exps(tag_t part, const char* name, int* count, tag_t** exps);
// What refers to the expression: the expressions that use it, then the
// features it drives (their parameters, their suppression), each once
// (SM_free; null with a count of 0). EXP_ERR_NO_EXP.
int EXP_ask_refs_of_exp(tag_t exp, int* count, tag_t** refs);
// "part::name", how a formula names an expression of another part; a copy
// (SM_free), null when either name is missing or empty.
char* EXP_generate_foreign_name(const char* part_name, const char* exp_name);
// The part's expressions sorted: sort 0 by name, any other in creation
// order (SM_free; null with a count of 0). EXP_ERR_NO_PART. The geometric
// expressions (of geometric expression features) only with the second.
int EXP_ask_sorted_exps(tag_t part, int sort, int* count, tag_t** exps);
int EXP_ask_sorted_exps_w_gexp(tag_t part, int sort, int* count, tag_t** exps);
// Writes the expressions to the listing window or a file (recorded).
int EXP_export_expressions(tag_t part, int mode, const char* file, int sort);

// Flags of an expression; false for no expression. An internal constant
// (EXP_create_const) becomes an ordinary expression by EXP_convert_const
// (undoable; 0 or EXP_ERR_NO_EXP).
logical EXP_is_const_exp(tag_t exp);
int EXP_convert_const(tag_t exp);
logical EXP_is_exp_locked(tag_t exp);
// Locks the expression (the lock EXP_is_exp_locked answers) or unlocks it;
// the lock is kept with the part, and undoable. 0, or EXP_ERR_NO_EXP.
int EXP_set_locked_persistent(tag_t exp, logical locked);
logical EXP_is_user_locked(tag_t exp);
logical EXP_is_edit_locked(tag_t exp);
logical EXP_zv_is_measure_exp(tag_t exp);
logical EXP_is_geom_exp(tag_t exp);

// The object of an expression, as laws and feature parameters hold it: one
// object per expression for the session, null for no expression. And back:
// the expression an object stands for, NULL_TAG once it has been deleted.
Norvik::EXP_expression* EXP_ask_object_of_exp(tag_t exp);
tag_t EXP_ask_exp_of_object(const Norvik::EXP_expression* object);

namespace hx::exp {
// Test helper: creates "name=formula" in the part; the tag, or NULL_TAG.
tag_t create(tag_t part, const std::string& name, const std::string& formula, int unit_type = EXP_LENGTH);
// Without journaling, for the stand-in's own services: a system expression
// of the formula under a free name (as EXP_create_system_exp); NULL_TAG for
// a formula the part refuses.
tag_t create_system(tag_t part, const std::string& formula);
// Without journaling: as EXP_edit_exp.
int edit(tag_t exp, const char* text);

// What the part model keeps of an expression besides its formula.
struct Flags {
    bool locked = false;       // the system locked it
    bool user_locked = false;  // the user locked it
    bool edit_locked = false;  // its formula may not be edited
    bool measurement = false;  // made by a measurement
    bool geometric = false;    // made by a geometric expression feature
    bool cached = false;       // a cached copy of an expression of another part (EXP_is_a_cached_exp)
};
// Sets the flags (undoable); false for no expression.
bool set_flags(tag_t exp, Flags flags);
// What EXP_ask_refs_of_exp answers, not journaled: the expressions that use
// it, then the features it drives; empty for no expression.
std::vector<tag_t> referencing(tag_t exp);
}  // namespace hx::exp

// Deletes the part's system expressions (those the library made with
// EXP_create_system_exp or EXP_create_sys_exp_with_units) that nothing
// uses: no formula, no feature they drive, position or suppress. 0, or
// EXP_ERR_NO_PART.
int EXP_cleanup_unused_system_exp(tag_t part);
// Gives the expression a new formula of `type` ("Number") in the unit named
// `unit_name` (the stand-in keeps the expression's unit); as EXP_edit_exp.
int EXP_zv_edit_exp(tag_t exp, const char* text, const char* type, const char* unit_name);

// Shows the host's message for an expression error code.
int EXP_display_error(int code);

// Expression debugging and loading services.
struct EXP_exp_part_s;  // the expressions of one part, as the expression module keeps them
// Whether the expression is a cached copy of an expression of another part
// (a cached inter-part reference): its flag hx::exp::Flags::cached.
logical EXP_is_a_cached_exp(tag_t exp);
// The expression of `part` named `name` by the general lookup (also a
// "part::name" of another loaded part); NULL_TAG for none.
tag_t EXP_generic_ask_exp_of_var(tag_t part, const char* name);
// Whether the expression is a number (not a string) expression; false for
// no expression.
logical EXP__is_number_type(tag_t exp);
// One listing line of the expression: its assignment and its value
// ("p1=2*3 (6)"); a copy (SM_free), null for no expression.
char* EXP_add_value_info(tag_t exp, const char* assignment);
// The part's name as the expression module shows it, a copy (SM_free);
// null for no part.
char* EXP_ask_name_of_part(tag_t part);
// The expression part of an expression, and back its part; null and
// NULL_TAG for none.
EXP_exp_part_s* EXP__ask_exp_part_of_exp(tag_t exp);
tag_t EXP__ask_part_of_exp_part_ptr(const EXP_exp_part_s* exp_part);
// Arms (or disarms) the mode in which the next part loaded loses its
// inter-part expressions after they were exported to `file`. 0, or
// EXP_ERR_BAD_FILE_NAME for arming without a usable file name (nothing armed).
inline constexpr int EXP_ERR_BAD_FILE_NAME = 1050018;
int EXP_set_paranoid_loading_mode(logical on, const char* file);
namespace hx::exp {
// The armed mode and its file, for tests and sessions.
bool paranoid_loading(std::string* file = nullptr);
// Declares `user`, an expression of another part, an inter-part user of
// the expression `name` of `part` (as a link made across parts is): false
// for no such user or part. Kept until the session resets.
bool link_interpart(tag_t part, const std::string& name, tag_t user);
}

// The host's dump of an expression object (EXP_ask_object_of_exp): the
// printer is called once per line with a format and its values; every
// line but the last ends in "\n", and a blank line is "\n" alone. 0, or
// EXP_ERR_NO_EXP for no live expression object (nothing printed).
using OM_print_line_fn_t = void (*)(const char* format, ...);
int OM_custom_print_object(const Norvik::EXP_expression* object, OM_print_line_fn_t printer);
