// Six-decimal number texts: the same characters as the C library's "%6.6lf",
// cut to the field as it cuts them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "frame/number_text.h"

namespace {

std::string by_printf(double v, std::size_t size) {
    char text[512];
    // A cut text is what this compares against: the size is read at run time,
    // so the compiler does not warn of the cut it asks for.
    const volatile std::size_t cut_at = size;
    if (std::snprintf(text, cut_at, "%6.6lf", v) < 0) return {};
    return text;
}

std::string by_format(double v, std::size_t size, int* length = nullptr) {
    char text[512];
    const int n = brevel::format_fixed6(v, text, size);
    if (length) *length = n;
    return text;
}

TEST(NumberText, WritesWhatPrintfWrites) {
    const double values[] = {0.0, -0.0, 1.0, -1.5, 1.0000005, 0.0000005, 2.5e-7, -2.5e-7, 0.1234565,
                             123456.0000005, 1e15 + 0.5, 1e300, -1e300, 5e-324,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (double v : values) {
        SCOPED_TRACE(testing::Message() << v);
        int length = 0;
        EXPECT_EQ(by_format(v, 512, &length), by_printf(v, 512));
        EXPECT_EQ(length, std::snprintf(nullptr, 0, "%6.6lf", v));
        // A field shorter than the text gets the text cut, terminated.
        EXPECT_EQ(by_format(v, 133), by_printf(v, 133));
        EXPECT_EQ(by_format(v, 4), by_printf(v, 4));
    }
    // Values a drag gives: halves of the last decimal round as printf rounds.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<long long> micro(-1000000000LL, 1000000000LL);
    for (int i = 0; i < 20000; ++i) {
        const double v = static_cast<double>(micro(random)) / 1e6 + (i % 2 ? 5e-7 : 0.0);
        ASSERT_EQ(by_format(v, 133), by_printf(v, 133)) << v;
    }
}

TEST(NumberText, AnEmptyFieldIsLeftAlone) {
    char text[2] = {'x', 'y'};
    EXPECT_EQ(brevel::format_fixed6(2.5, text, 0), 8);
    EXPECT_EQ(text[0], 'x');
}

}  // namespace
