// The host's classic numbered menus and prompts. Texts are classic message
// records: a 32-bit count followed by the characters. A title record counts
// its characters and holds "Title*Cue"; an entry-list record counts its
// entries, each ended by "*" (the last may end the text instead).
// Answers: 1 Back, 2 Cancel, 3 OK, 4 the menu's alternative, k + 4 entry k.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hxcore/types.h"

inline constexpr int C_MSG_capacity = 1020;

struct C_MSG_s {
    std::int32_t count;
    char text[C_MSG_capacity];
};
static_assert(offsetof(C_MSG_s, text) == 4, "the characters follow the 32-bit count");
typedef const C_MSG_s* C_MSG_PTR;

// A title record of `text` (its length as count).
inline C_MSG_s C_MSG_title(const char* text) {
    C_MSG_s m{};
    std::size_t n = std::min(std::strlen(text), static_cast<std::size_t>(C_MSG_capacity - 1));
    std::memcpy(m.text, text, n);
    m.count = static_cast<std::int32_t>(n);
    return m;
}
// An entry-list record of `entries` ("A*B*C*"), counting its entries.
inline C_MSG_s C_MSG_entries(const char* entries) {
    C_MSG_s m = C_MSG_title(entries);
    int count = 0;
    for (int i = 0; i < m.count; ++i)
        if (m.text[i] == '*') ++count;
    if (m.count > 0 && m.text[m.count - 1] != '*') ++count;
    m.count = count;
    return m;
}

// Choice menu: sets *response; an entry choice also becomes *default_item.
int gt101(C_MSG_PTR title, C_MSG_PTR entries, int* default_item, int* flags, int* response);
// Text entry of at most `max_length` characters into `text` (max_length + 1 bytes);
// an entered text answers 5, as the prompt's one entry.
int gt104(C_MSG_PTR title, char* text, int max_length, int* response);
// An error cue, shown without waiting.
int gt112(C_MSG_PTR cue);
// Integer and real entry: one value per label, in and out.
int gt116(C_MSG_PTR title, C_MSG_PTR labels, int* option, int* response, int* values);
int gt118(C_MSG_PTR title, C_MSG_PTR labels, int* option, int* response, double* values);
// Screen position: three coordinates out.
int gt133(C_MSG_PTR cue, double position[3], int* response);
// Point prompt: *response 5 with the point the user indicates (work-part
// coordinates), 1 Back, 2 Cancel. 0, or 1 for bad arguments.
int LOC_location(const char* cue, double point[3], int* response);
// The classic vector dialog: edits `vector` (direction and length); answers
// 1 Back, 2 Cancel, 3 OK. Recorded: the stand-in answers what a test programs.
int b600(const char* cue, double vector[3]);

// Starts a classic selection sequence and sets its filter (72: faces).
int b120();
int b1271(int filter);
// Selection menu: mode 2 asks for a first object (answer 4 is its
// alternative option), mode 4 for the next one. A picked object answers 5
// and is written to *selected.
int b1073(C_MSG_PTR title, int mode, int* response, tag_t* selected);

// The plane record of the vector dialog: a direction and a point on it.
struct V7040_plane_s {
    double normal[3];
    double origin[3];
};
// Vector dialog: typed values (normal x y z, point x y z) answer 3 and fill
// the plane record and `point`; Back and Cancel leave them as they were.
// `option` is the dialog's option word, kept as the caller gives it.
int v7040(C_MSG_PTR title, int* option, int* response, V7040_plane_s* plane, double point[3]);

namespace hx::classic {
// The text of a title record; the entries of an entry-list record. Counts
// beyond the record's capacity or below 0 give a host error.
std::string title_text(C_MSG_PTR title);
std::vector<std::string> entries(C_MSG_PTR list);
}  // namespace hx::classic
