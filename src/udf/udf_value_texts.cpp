/*
 * Stateless text helpers: one formats a real, the other inspects an expression text.
 */
#include "udf/udf_value_texts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hxpartdoc/exp.h"

std::string udf_real_text(double value) {
    // The largest double needs 309 digits before the point, so nothing is cut.
    char fixed[512];
    std::snprintf(fixed, sizeof fixed, "%f", value);
    if (std::strtod(fixed, nullptr) == value) return fixed;
    char shortest[64] = {};
    EXP_format_value(value, shortest);
    return shortest;
}

bool udf_refers_to_other_part(const char* text) { return text != nullptr && std::strstr(text, "::") != nullptr; }
