/*
 * Evaluates formula text in one pass, computing values while parsing, with no syntax tree in
 * between. Each precedence level is a method that calls the next tighter one, and parentheses and
 * call arguments lead back to the loosest. The levels share a read position and an error code;
 * once the code is set they unwind, and the numbers they return no longer matter. With a lookup,
 * names get their values from the caller; without one, the same walk only gathers names.
 */
#include "hxpartdoc/exp_eval.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

namespace hx::exp {

namespace {

// Degrees per radian: formulas work in degrees, so sin, cos and tan divide by it and the inverse
// functions multiply. sin(30) passes about 0.5236 to std::sin and gives 0.5.
constexpr double kDegrees = 57.29577951308235;

// The parser checks the argument count against arity before it calls apply. Its argument buffer
// holds two values, so a function of three needs that buffer and its guard enlarged too. Bad input
// is reported by a result that is not finite.
struct Function {
    int arity;
    double (*apply)(const double* args);
};

bool domain_ok(double v) { return std::isfinite(v); }

const std::map<std::string, Function>& functions() {
    static const std::map<std::string, Function> table{
        {"sin", {1, [](const double* a) { return std::sin(a[0] / kDegrees); }}},
        {"cos", {1, [](const double* a) { return std::cos(a[0] / kDegrees); }}},
        {"tan", {1, [](const double* a) { return std::tan(a[0] / kDegrees); }}},
        {"asin", {1, [](const double* a) { return std::asin(a[0]) * kDegrees; }}},
        {"acos", {1, [](const double* a) { return std::acos(a[0]) * kDegrees; }}},
        {"atan", {1, [](const double* a) { return std::atan(a[0]) * kDegrees; }}},
        {"atan2", {2, [](const double* a) { return std::atan2(a[0], a[1]) * kDegrees; }}},
        {"sqrt", {1, [](const double* a) { return std::sqrt(a[0]); }}},
        {"abs", {1, [](const double* a) { return std::fabs(a[0]); }}},
        {"exp", {1, [](const double* a) { return std::exp(a[0]); }}},
        {"ln", {1, [](const double* a) { return a[0] > 0 ? std::log(a[0]) : NAN; }}},
        {"log", {1, [](const double* a) { return a[0] > 0 ? std::log10(a[0]) : NAN; }}},
        {"floor", {1, [](const double* a) { return std::floor(a[0]); }}},
        {"ceil", {1, [](const double* a) { return std::ceil(a[0]); }}},
        {"round", {1, [](const double* a) { return std::round(a[0]); }}},
        {"min", {2, [](const double* a) { return std::fmin(a[0], a[1]); }}},
        {"max", {2, [](const double* a) { return std::fmax(a[0], a[1]); }}},
        {"pow", {2, [](const double* a) { return std::pow(a[0], a[1]); }}},
        {"pi", {0, [](const double*) { return 3.14159265358979323846; }}},
    };
    return table;
}

// Recursive descent over: sum := product (('+'|'-') product)*
// product := unary (('*'|'/') unary)*; unary := ('-'|'+') unary | power
// power := primary ('^' unary)?  (so -2^2 is -4 and 2^-1 is 0.5); primary := number | name | name '(' args ')' | '(' sum ')'
class Parser {
public:
    Parser(const std::string& text, const Lookup* lookup) : text_(text), lookup_(lookup) {}

    // Writes the value only on success. The descent stops at the first character it cannot use, so
    // text left over, as the 3 in "2 3", is a syntax error.
    int run(double* value) {
        double v = sum(0);
        skip_space();
        if (error_ == 0 && pos_ != text_.size()) error_ = EXP_ERR_SYNTAX;
        if (error_ == 0 && !domain_ok(v)) error_ = EXP_ERR_MATH;
        if (error_ == 0 && value) *value = v;
        return error_;
    }
    std::vector<std::string> names;

private:
    void skip_space() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    bool accept(char c) {
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    double fail(int code) {
        // Collecting names, every name stands for 1, so a math error says
        // nothing of the formula: the walk goes on to the names after it.
        if (lookup_ == nullptr && code == EXP_ERR_MATH) return 1;
        // The first error wins, so a later failure during unwinding cannot hide the cause.
        if (error_ == 0) error_ = code;
        return 0;
    }
    // Bounds the recursion and also stops it after an error. One pair of parentheses costs five
    // levels (sum, product, unary, power, primary), so kMaxDepth allows far fewer nested pairs
    // than its number.
    bool deeper(int depth) {
        if (depth > kMaxDepth) {
            fail(EXP_ERR_TOO_DEEP);
            return false;
        }
        return error_ == 0;
    }

    double sum(int depth) {
        if (!deeper(depth)) return 0;
        double v = product(depth + 1);
        // Looping rather than recursing makes the operators group from the left: 10-4-3 is
        // (10-4)-3 = 3.
        while (error_ == 0) {
            if (accept('+'))
                v += product(depth + 1);
            else if (accept('-'))
                v -= product(depth + 1);
            else
                break;
        }
        return v;
    }
    double product(int depth) {
        if (!deeper(depth)) return 0;
        double v = unary(depth + 1);
        while (error_ == 0) {
            if (accept('*')) {
                v *= unary(depth + 1);
            } else if (accept('/')) {
                double d = unary(depth + 1);
                // While names are collected a zero divisor can arise from the placeholders alone:
                // in 1/(a-b)*c, a-b is 1-1, and the walk must still reach c.
                if (error_ == 0 && d == 0) {
                    v = fail(EXP_ERR_MATH);  // ends the loop unless only names are collected
                    continue;
                }
                v /= d;
            } else {
                break;
            }
        }
        return v;
    }
    double power(int depth) {
        if (!deeper(depth)) return 0;
        double base = primary(depth + 1);
        if (error_ == 0 && accept('^')) {
            // Reading the exponent through unary admits a sign and groups from the right: 2^3^2 is
            // 2^9 = 512.
            double e = unary(depth + 1);
            double v = std::pow(base, e);
            if (error_ == 0 && !domain_ok(v)) return fail(EXP_ERR_MATH);
            return v;
        }
        return base;
    }
    double unary(int depth) {
        if (!deeper(depth)) return 0;
        if (accept('-')) return -unary(depth + 1);
        if (accept('+')) return unary(depth + 1);
        return power(depth + 1);
    }
    double primary(int depth) {
        if (!deeper(depth)) return 0;
        skip_space();
        if (pos_ >= text_.size()) return fail(EXP_ERR_SYNTAX);
        if (accept('(')) {
            double v = sum(depth + 1);
            if (error_ == 0 && !accept(')')) return fail(EXP_ERR_SYNTAX);
            return v;
        }
        char c = text_[pos_];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return number();
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') return name_or_call(depth);
        return fail(EXP_ERR_SYNTAX);
    }
    double number() {
        const char* start = text_.c_str() + pos_;
        char* end = nullptr;
        double v = std::strtod(start, &end);
        // strtod also reads "inf", "nan" and hex floats; a formula number is
        // digits with an optional point and exponent only.
        for (const char* p = start; p < end; ++p)
            if (!std::isdigit(static_cast<unsigned char>(*p)) && *p != '.' && *p != 'e' && *p != 'E' && *p != '+' &&
                *p != '-')
                return fail(EXP_ERR_SYNTAX);
        if (end == start) return fail(EXP_ERR_SYNTAX);
        // Step past the number before the range check: when names are collected, 1e999 does not
        // stop the walk, which must resume after it.
        pos_ += static_cast<std::size_t>(end - start);
        if (!domain_ok(v)) return fail(EXP_ERR_MATH);
        return v;
    }
    double name_or_call(int depth) {
        std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        std::string name = text_.substr(start, pos_ - start);
        // Only a following parenthesis makes a name a call, so pi() is the constant while a bare
        // pi is looked up as an expression.
        if (accept('(')) {
            auto f = functions().find(name);
            if (f == functions().end()) return fail(EXP_ERR_UNKNOWN_NAME);
            double args[2] = {0, 0};
            int n = 0;
            if (!accept(')')) {
                do {
                    // Keeps args in bounds: max(1,2,3) fails here before a third value is stored.
                    if (n == 2) return fail(EXP_ERR_SYNTAX);
                    args[n++] = sum(depth + 1);
                    if (error_) return 0;
                } while (accept(','));
                if (!accept(')')) return fail(EXP_ERR_SYNTAX);
            }
            if (n != f->second.arity) return fail(EXP_ERR_SYNTAX);
            double v = f->second.apply(args);
            if (!domain_ok(v)) return fail(EXP_ERR_MATH);
            return v;
        }
        // Recorded at each use, so a+a lists a twice; function names never get here.
        names.push_back(name);
        if (lookup_ == nullptr) return 1;  // only collecting names
        double v = 0;
        // A nonzero code from the lookup becomes the error of the whole formula.
        if (int status = (*lookup_)(name, &v); status != 0) return fail(status);
        return v;
    }

    // Held by reference, as the lookup is by pointer, so both must outlive the parser.
    const std::string& text_;
    const Lookup* lookup_;
    std::size_t pos_ = 0;
    int error_ = 0;
};

}  // namespace

int evaluate(const std::string& text, const Lookup& lookup, double* value) {
    if (text.size() > kMaxFormulaLength) return EXP_ERR_TOO_LONG;
    Parser parser(text, &lookup);
    return parser.run(value);
}

// Names come in order of appearance, repeats included. An empty result can mean no names, but also
// a text that is too long or malformed.
std::vector<std::string> referenced_names(const std::string& text) {
    if (text.size() > kMaxFormulaLength) return {};
    Parser parser(text, nullptr);
    double ignored = 0;
    // Math errors do not stop the walk (see fail), so every name is listed.
    int status = parser.run(&ignored);
    if (status == EXP_ERR_SYNTAX || status == EXP_ERR_TOO_DEEP || status == EXP_ERR_UNKNOWN_NAME) return {};
    return parser.names;
}

// Accepts the same characters name_or_call reads, so a valid name is always consumed whole. A
// leading digit would be parsed as a number instead.
bool is_valid_name(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    // Function names are reserved, in exact case: sin is refused, Sin is allowed.
    return functions().count(name) == 0;
}

}  // namespace hx::exp
