// Value texts the user-defined-feature code writes back into expressions.
#pragma once

#include <string>

// A real as the text an expression takes: "%f" where that reads back as
// the same value; otherwise the shortest text that does ("%f" alone
// would turn 4e-7 into 0).
std::string udf_real_text(double value);
// Whether an expression text refers to an expression of another part
// ("part::name").
bool udf_refers_to_other_part(const char* text);
