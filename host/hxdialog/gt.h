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
#include <functional>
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
// A proposed entry (*default_item above 0) is journaled as the event
// `menu.default` {title, item}.
int gt101(C_MSG_PTR title, C_MSG_PTR entries, int* default_item, int* flags, int* response);
// Text entry of at most `max_length` characters into `text` (max_length + 1 bytes);
// an entered text answers 5, as the prompt's one entry.
int gt104(C_MSG_PTR title, char* text, int max_length, int* response);
// An error cue, shown without waiting.
int gt112(C_MSG_PTR cue);
// Composes the cue of the next prompt: "Title*Step", with "*Extra" after it
// when the extra text is not empty. 0, or 1 for a null record.
int gt250(C_MSG_PTR title, C_MSG_PTR step, C_MSG_PTR extra, C_MSG_s* cue);
// Integer and real entry: one value per label, in and out. Entered values
// answer 5 (as the first entry); `answer 3` accepts the values shown.
int gt116(C_MSG_PTR title, C_MSG_PTR labels, int* option, int* response, int* values);
int gt118(C_MSG_PTR title, C_MSG_PTR labels, int* option, int* response, double* values);
// Screen position: three coordinates out and *response 3; else the answer
// 1 Back, 2 Cancel, 3 OK or 4 (the prompt's alternative, such as a point
// constructor the cue offers).
int gt133(C_MSG_PTR cue, double position[3], int* response);
// Point prompt: *response 5 with the point the user indicates (work-part
// coordinates), 1 Back, 2 Cancel. 0, or 1 for bad arguments.
int LOC_location(const char* cue, double point[3], int* response);
// The point constructor's options, as the host keeps them (their meaning is
// the host's); LOC_defaultOptions fills the host defaults (0, or 1 for null).
struct LOC_options_s {
    int values[8];
};
int LOC_defaultOptions(LOC_options_s* options);
// Plane prompt: a `plane` action, or a picked datum plane or planar face,
// answers 3 with the plane's point and unit normal; *plane is the picked
// plane (NULL_TAG for a typed one). 1 Back and 2 Cancel leave them all.
int v7010(C_MSG_PTR title, int* option, int* response, double point[3], double normal[3], tag_t* plane);

// The classic vector dialogs: the user gives a vector (`vector X Y Z`, not
// zero), which is written to `vector` with the answer 3; 1 Back and 2
// Cancel leave it as it was, 3 accepts it unchanged. The option words are
// the caller's remembered methods, kept as given.
// The short form answers the response itself.
int b600(const char* cue, double vector[3]);
int b600(C_MSG_PTR title, int* method, int* option, int* mode, double vector[3], int* response);
// Point prompts: a position the user indicates (`position X Y Z`) answers
// 5 and is written to `point`; 1 Back, 2 Cancel, 3 OK and 4 leave it. The
// mode and option words are kept as given; `work` is the host's.
int b401(C_MSG_PTR title, int* mode, int* option, int* response, double point[3]);
int b4001(C_MSG_PTR title, int* mode, int* option, int* response, int* work, double point[3]);
// A rubber-band rectangle in the work coordinate system from `corner`, drawn
// by the host while the next corner prompt waits (recorded).
int gts_wcs_rectangle(const double corner[3]);
// The host's rubber-band callback of that rectangle (recorded).
void gtcb_wcs_rectangle(const double position[3]);
// As b401, with the rubber band `rubber_band` following the cursor.
int b401_rubberband(C_MSG_PTR title, int* mode, int* option, int* response, double point[3],
                    void (*rubber_band)(const double position[3]));
// Axis prompt: a `plane` action gives the axis (its normal as the
// direction, its point) and answers 3; 1 Back and 2 Cancel leave both.
int b650(C_MSG_PTR title, int* option, int* axis_code, double point[3], double direction[3], int* response);
// Line prompt: as b650; the axis comes back as two points, its point in
// axis[0..2] and that point moved along the direction in axis[3..5]. The
// two option words are the host's, kept as given.
int b500(C_MSG_PTR title, int* option, int* mode, double axis[6], int* response);
// Toggle menu: each `choose "Entry"` flips that entry's bit (entry k is
// bit k, from 0), shown from *bits; 3 OK writes the bits back, 1 Back and
// 2 Cancel leave them. `option` is kept as the caller gives it.
int gt102(C_MSG_PTR title, C_MSG_PTR entries, int* option, int* response, int* bits);
// Dimension-or-option menu: a screen position (`position X Y Z`) answers 5
// and is written to `position`; option k of the list (from 0) answers
// 7 + k; else 1 Back, 2 Cancel, 3 OK. The banner record is journaled with
// the title; the two settings and the answer record are the host's, passed
// through unchanged. Returns 0, or 1 for a null response.
int gt1050(C_MSG_PTR title, C_MSG_PTR options, C_MSG_PTR banner, int setting_a, int setting_b, void* answer_record,
           double position[3], int* response);
// Labelled-value list: one line per label of `labels`, each showing its
// value (of the line's kind) in the host's display style, with a note after
// it (at most 17 characters; empty for none). `type V...` gives one value
// per line, each checked against its line's kind (and a text against the
// line's capacity) before any is written, and answers 5; `answer N` answers
// 1 Back, 2 Cancel, 3 OK, 4 the alternative or 4 + k for line k and writes
// nothing. Each line is journaled as the event `value.line` {label, value,
// style, note}. Returns 0, or 1 for a null response or lines, or a line of
// an unknown kind (nothing shown).
inline constexpr int GT108_TEXT_CAPACITY = 133;  // a text value with its end
inline constexpr int GT108_NOTE_CAPACITY = 18;   // a note with its end
enum GT108_kind_e { GT108_INTEGER = 1, GT108_REAL = 2, GT108_TEXT = 3 };
struct GT108_line_s {
    std::int32_t kind;   // GT108_kind_e: which of the values below the line shows
    std::int32_t style;  // the host's display style (4 stands out, 5 plain), kept as given
    std::int32_t integer;
    double real;
    char text[GT108_TEXT_CAPACITY];
    char note[GT108_NOTE_CAPACITY];
};
int gt108(C_MSG_PTR title, C_MSG_PTR labels, GT108_line_s* lines, int* response);
// Sketch pick: as b100 without the mode.
int tol851(C_MSG_PTR title, int* response, tag_t* selected);
// One-value real menu: as gt118 without the option word.
int gt107(C_MSG_PTR title, C_MSG_PTR labels, int* response, double* values);
// Direction arrows: b601 (dss_refresh.h) draws one, b609 and b601i erase
// the one drawn with that point and vector, b601c shows (code 1) or removes
// (code -1) a curve's (hxdisplay/direction_arrows.h: balance check
// "attention"); gt503 draws a temporary line (recorded).
int b609(const double point[3], const double vector[3]);
int b601i(const double point[3], const double vector[3]);
int b601c(tag_t curve, int direction, int code);
int gt503(const double from[3], const double to[3]);
// As b600; `point` (the vector's origin) is left as it was.
int b600a(C_MSG_PTR title, int* method, int* option, int* mode, double vector[3], double point[3], int* response);

// The classic selection mask, asked before a pick counts. b120 and b124
// clear it (an empty mask takes any object); b123 and b1271 add an entity
// type code: a host entity type (2 points, 3 lines, 5 arcs, 9 splines, 70
// any body, face or edge, 196 datum axes, 197 datum planes), 72 faces or
// 73 edges. Codes that name nothing the host knows take no object.
int b120();
int b123(int type);
int b124();
int b1271(int filter);
// A pick filter the next classic picks ask after the mask, until b120
// clears it: 1 accepts the picked object, 0 refuses it. `type` holds the
// object's host type and subtype; `selection` is the host's selection in
// progress, null here.
typedef int (*GT_pick_filter_fn_t)(tag_t picked, const int type[2], void* client_data, void* selection);
int gt1052x_register_filter(GT_pick_filter_fn_t filter, void* client_data);

// The pick state a prompt saves (b1250) and restores (b1251) around a
// nested prompt: the mask and the registered filter.
inline constexpr int B1250_MAX_TYPES = 16;
struct B1250_state_s {
    std::int32_t count;
    std::int32_t types[B1250_MAX_TYPES];
    GT_pick_filter_fn_t filter;
    void* client_data;
};
int b1250(B1250_state_s* saved);
int b1251(const B1250_state_s* saved);

// Selection menu: mode 2 asks for a first object (answer 4 is its
// alternative option), mode 4 for the next one. A picked object answers 5
// and is written to *selected.
int b1073(C_MSG_PTR title, int mode, int* response, tag_t* selected);
// Face selection with the caller's selection values: `values->mode` (4 for
// the next object of a set) is set by the caller before every call; a pick
// answers 5 with the face in *selected and values->count 1 (a pick of several
// faces at once: the first, and their count, none left lit), otherwise the
// answer 1 to 4 with values->count 0.
struct B1070_values_s {
    std::int32_t mode;
    std::int32_t count;
};
int b1070(C_MSG_PTR title, B1070_values_s* values, int* response, tag_t* selected);
// As b1073, for a second object of an operation.
int b1074(C_MSG_PTR title, int mode, int* response, tag_t* selected);
// Several objects at once (`select A B ...`, each asked of the mask and
// filter): 5 with the objects held for b231 (their count), b232 (the next
// one; 1 after the last) and b233 (done with them), else an answer from 1
// to 4 with none held.
int b108(C_MSG_PTR title, int mode, int* response);
int b231(int* count);
int b232(tag_t* object);
int b233();
// Single pick (b100) and single pick with the pick point (b109): 5 with
// the object in *selected (and where it was picked: the object's own
// point, its midpoint for a face), else 1 Back, 2 Cancel, 3 OK, 4 the
// alternative. A picked object stays highlighted (gt310 takes it off).
int b100(C_MSG_PTR title, int mode, int* response, tag_t* selected);
int b109(C_MSG_PTR title, int mode, int* response, tag_t* selected, double pick_point[3]);
// As b1073, for the single picks of the analysis menus.
int b1077(C_MSG_PTR title, int mode, int* response, tag_t* selected);
// Clears the selection mask's entity types, as b124 does (the pick filter stays).
int b125();
// Several objects at once into the shared record `acom` (hxmath/math_records.h,
// acom.selection_count and acom.selection): a `select A B ...` whose objects the mask and filter all take
// answers 5 with them (highlighted, as every classic pick); more objects than
// *limit (at most ACOM_SELECTION_CAPACITY) keep the first *limit and answer 4, the
// selection is full. 1 Back, 2 Cancel and 3 OK leave no objects. `mode` is
// the host's, kept as given. Returns 0, or 1 for a null limit or a limit below 1.
int b102(C_MSG_PTR title, int mode, const int* limit, int* response);
// Edge selection: a `select` of edges of one body (each asked of the mask and
// filter) answers 5 with a new list of them (KI_LIST_TYPE_TAGS; the caller
// unhighlights it with gt310s and deletes it with KI_delist) in *edges and
// their body in *body; 1 Back, 2 Cancel, 3 OK leave both. Edges of two
// bodies are refused. Returns 0, or 1 for a null out argument.
int b1076(C_MSG_PTR title, int* response, tag_t* edges, tag_t* body);
// Face selection: a `select` of faces (each asked of the mask and filter),
// all of `body` (NULL_TAG: of any one body), answers 3, OK with them (5 when
// the script's pick names it), in a new array of host face tags (host
// allocator, SM_free) in *faces with their count. The prompt takes its
// highlights off when it ends: a caller highlights what it shows. 1 Back,
// 2 Cancel, 3 OK and 4 the alternative come back with none. Answers the
// response; 2 (Cancel, nothing shown) for a null count or faces.
int b1071(const char* cue, tag_t body, int* count, tag_t** faces);
// Selection with a menu: a pick answers 5, or 6 when the user picks for
// the prompt's second use (a script's `select TAG answers 6`), with the
// object in *selected and the view it was picked in (the work view) in
// *view; menu entry k (from 0) answers 7 + k; else 1 Back, 2 Cancel, 3 OK,
// 4 the alternative. Returns 0, or 1 for a null response.
int b218(C_MSG_PTR title, C_MSG_PTR entries, int* response, tag_t* selected, tag_t* view);
// The object under the cursor in the graphics window: the object the
// current selection context puts first (NULL_TAG when none). The point
// inference asks it before it looks at the object. 0, or 1 for a null argument.
int gt138(tag_t* object);
// Unhighlights one object: the procedure callers hand to the host's list
// walk (qxprc1) to unhighlight each element of a list. 0.
int gt600(tag_t object);
// Labels `object` on the screen with the text of `label` (mode -6 numbers a
// listed object; the last argument is the host's, kept as given). Journaled as
// the event `attention.label` {text, object}. 0, or 1 for a null label.
int gt520(C_MSG_PTR label, tag_t object, int mode, int option);

// The plane record of the vector dialog: a direction and a point on it.
struct V7040_plane_s {
    double normal[3];
    double origin[3];
};
// Vector dialog: typed values (normal x y z, point x y z) or a `plane`
// action answer 3 and fill the plane record and `point`; Back and Cancel leave them as they were.
// `option` is the dialog's option word, kept as the caller gives it.
int v7040(C_MSG_PTR title, int* option, int* response, V7040_plane_s* plane, double point[3]);

namespace hx {
struct SelectAction;
}
namespace hx::classic {
// Waits at a vector prompt: 3 with a vector the user gives (not zero;
// written to `vector`), or the answer 1, 2 or 3 (`vector` unchanged).
int wait_vector(const std::string& title, double vector[3]);
// Whether the classic selection mask and filter take the object.
bool pick_allowed(tag_t object);
// Waits at a classic pick prompt: 5 with the object for a pick the mask
// and filter take, else an answer from 1 to `max_answer`. A pick they
// refuse fails the script unless the script expects the refusal (event
// `pick.refused` {tag}; the prompt then waits again).
int wait_pick(const std::string& title, int max_answer, tag_t* picked);
// A pick prompt with a menu of entries: `choose "Entry"` answers
// first_entry_answer + k for entry k (from 0); a pick must also pass
// `takes` (when given) besides the mask and filter. A pick answers the
// first of `pick_answers`, or the one the script names among them.
struct MenuPick {
    std::string title;
    std::vector<std::string> entries;
    int first_entry_answer = 0;
    int max_answer = 4;
    std::function<bool(tag_t)> takes;
    std::vector<int> pick_answers{5};
};
// The answer a scripted pick gives at a prompt offering `offered` (the
// first for a pick that names none); refuses the pick when the prompt does
// not offer the one it names.
int pick_answer(const SelectAction& pick, const std::vector<int>& offered, const std::string& title);
int wait_menu_pick(const MenuPick& prompt, tag_t* picked);
// Journals a prompt's title record: the event `menu` {text, entries...}
// and the event `cue` {title, cue}, split at the first "*" (the cue ends
// at the next one).
void journal_prompt(const std::string& text, const std::vector<std::string>& entries);
// The text of a title record; the entries of an entry-list record. Counts
// beyond the record's capacity or below 0 give a host error.
std::string title_text(C_MSG_PTR title);
std::vector<std::string> entries(C_MSG_PTR list);
}  // namespace hx::classic
