// The texts a field shows for a number: the system writes values with six
// decimals ("%6.6lf"). Drags write such a text for every value they change,
// so the common case is formatted without the C library's printf machinery;
// the text is the same character for character.
#pragma once

#include <cstddef>

namespace brevel {

// Writes `value` as snprintf(out, size, "%6.6lf", value) would, cut to
// `size` - 1 characters and terminated (nothing is written when size is 0).
// Answers the length of the whole text, as snprintf does.
int format_fixed6(double value, char* out, std::size_t size);

}  // namespace brevel
