// Expectation of the listing window's structured lines: the value written
// last under a label (a number compares within 1e-9 of its size, any other
// text exactly).
//
//   expect listing-value "Set1 Draft Angle" 5
#include <cmath>
#include <cstdlib>

#include "hxmessages/listing.h"
#include "standin/session.h"

namespace hx::session {
namespace {

bool as_number(const std::string& text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(*value);
}

bool same_value(const std::string& found, const std::string& expected) {
    double a = 0, b = 0;
    if (as_number(found, &a) && as_number(expected, &b))
        return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
    return found == expected;
}

const ExpectationRegistrar listing_value_kind{{
    "listing-value", "listing-value \"LABEL\" VALUE", 2, 2,
    [](Replay&, const Line& line) -> std::string {
        const std::string* value = hx::listing::value_of(line.arg(0));
        if (value == nullptr) return "no value under \"" + line.arg(0) + "\" in the listing";
        return same_value(*value, line.arg(1)) ? "" : "\"" + line.arg(0) + "\" = " + *value;
    },
    {"listing"},
}};

}  // namespace
}  // namespace hx::session
