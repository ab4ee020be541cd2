// Host texts: strings of the user's characters that dialogs keep (a name
// being typed, a list filter). A text is made by one of the make calls and
// freed with TEXT_free; every text made must be freed (balance check "host
// texts").
#pragma once

#include "hxcore/types.h"

struct TEXT_s;
using TEXT_p_t = TEXT_s*;

// A new text holding `string` (null: empty); never null.
TEXT_p_t TEXT_create_string(const char* string);
// A new text with the characters of `text` (null: empty).
TEXT_p_t TEXT_copy(const TEXT_s* text);
// The number of characters, 0 for null.
int TEXT_count_characters(const TEXT_s* text);
// The characters in the locale's encoding; valid until the text changes or
// is freed; "" for null.
const char* TEXT_ask_string(const TEXT_s* text);
void TEXT_free(TEXT_p_t text);
// Whether the two texts hold the same characters (null reads as empty).
logical TEXT_is_equal(const TEXT_s* a, const TEXT_s* b);
// A text in the locale's encoding into `out` of `size` bytes (the host's
// texts are in that encoding already: a copy). 0, or TEXT_ERR_TOO_LONG with
// the text cut to fit (null arguments or no room: `out` empty when given).
inline constexpr int TEXT_ERR_TOO_LONG = 1020071;
int TEXT_to_locale(const char* text, char* out, int size);
// Wildcard match ('*' any run, '?' one character) of `text` against the
// pattern text, as l1021a; `mode` as the library passes it (1).
logical l1021a_text(const TEXT_s* pattern, const char* text, int mode);
