// The expression evaluator: turns a formula text into a value. Numbers,
// + - * / ^, parentheses, unary minus, the usual functions (trigonometry in
// degrees) and names of other expressions, which `lookup` resolves. Any
// malformed text gives an error code, never a crash: nesting depth and text
// length are bounded, and `lookup` reports cycles.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hx::exp {

inline constexpr int EXP_ERR_SYNTAX = 1050001;        // malformed formula
inline constexpr int EXP_ERR_UNKNOWN_NAME = 1050002;  // a name no expression has
inline constexpr int EXP_ERR_CYCLE = 1050003;         // the formula refers to itself
inline constexpr int EXP_ERR_MATH = 1050004;          // division by zero, out of domain, overflow
inline constexpr int EXP_ERR_TOO_LONG = 1050005;      // longer than kMaxFormulaLength
inline constexpr int EXP_ERR_TOO_DEEP = 1050006;      // nesting or references too deep

inline constexpr std::size_t kMaxFormulaLength = 1024;
inline constexpr int kMaxDepth = 64;

// Resolves a name to its value: returns 0 and writes the value, or an error code.
using Lookup = std::function<int(const std::string& name, double* value)>;

// Evaluates `text`; 0 and the value, or one of the codes above.
int evaluate(const std::string& text, const Lookup& lookup, double* value);

// The names a formula refers to, in order of appearance (functions excluded);
// empty when the formula is malformed.
std::vector<std::string> referenced_names(const std::string& text);

bool is_valid_name(const std::string& name);

}  // namespace hx::exp
