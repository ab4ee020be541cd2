// The legacy line formatter of the classic message menus: a counted format
// record and values, one per conversion, each handed by pointer as the
// classic routines hand them, make a counted line.
//
//   %I     an integer (const int*), in decimal
//   %F     a real (const double*), as "%10.4f": ten wide, four decimals
//   %.4F   a real, with four decimals and no padding
//   %c     one character (const char*, its first)
//   %C     an item text (const char*): up to its first '*' or its end
//   %.Na   a text of N characters (const char*), cut or blank-padded to N
//   %.Ns   a text (const char*) of at most N characters
//   %%     a per-cent sign
//
// The widths and decimals of %F are the stand-in's own; the rest follows
// the classic formats. A conversion of another kind, a null value or a line
// that a record cannot hold with room to spare (C_MSG_capacity - 1 characters at most) is refused with its code, and nothing is
// written.
#pragma once

#include <string>

#include "hxdialog/gt.h"

inline constexpr int LEDIT_ERR_BAD_RECORD = 1;      // null record, or a count outside the record
inline constexpr int LEDIT_ERR_BAD_CONVERSION = 2;  // a conversion the formatter does not know
inline constexpr int LEDIT_ERR_NO_VALUE = 3;        // a conversion whose value is null
inline constexpr int LEDIT_ERR_TOO_LONG = 4;        // the line would not fit a record

// Formats the record `format` with the values into `line`. 0, or an error above.
int xledit(const C_MSG_s* format, C_MSG_s* line, ...);
// Formats `message` in place: its text is the format, and the line replaces it.
int nledit(C_MSG_s* message, ...);

namespace hx::ledit {
// The formatter itself, for the host's own callers: `values` holds one
// pointer per conversion, in order. 0 and the line, or an error above.
int format(const char* text, int length, const void* const* values, int count, std::string* line);
}  // namespace hx::ledit
