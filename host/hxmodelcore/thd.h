// Thread features: the thread record the thread dialogs fill, the face
// records it points to, and the host's thread-table parser the library's
// table reader hands each line to.
//
// The parser's table files (a fixture format of the stand-in, read by the
// library line by line):
//
//   # comment
//   FORM Unified [TAPERED] [ANGLE 55]    a form section begins; data lines follow
//   INTERNAL | EXTERNAL                  the face kind the following lines are for
//   CALLOUT MAJOR MINOR PITCH SIZE LENGTH
//
// A data line is one callout word and five numbers; lines before the first
// FORM header belong to every form. A section state of 0
// means the line lies in the record's form and face kind, 1 another form, 2
// another face kind; the first field indicator is 2 for a data line (0 for
// anything else, headers included); the second is set once the parser
// itself has told the user about a line it refused (an unknown header word).
#pragma once

#include <cstddef>

#include "hxcore/types.h"

namespace Norvik {
class UICOMP_thread;
}

// The host face record of a thread: a face reference and, for the picked
// cylindrical face, its axis point, axis direction and radius.
struct THD_FACE_HACK_t {
    tag_t fref;
    int reserved;
    double axis_point[3];
    double axis_direction[3];
    double radius;
};
static_assert(sizeof(THD_FACE_HACK_t) == 64, "the host's face record is 64 bytes");

inline constexpr int THD_TEXT_SIZE = 133;        // callout, form and method
inline constexpr int THD_EXP_TEXT_SIZE = 1024;   // an expression text
inline constexpr int THD_TYPE_SYMBOLIC = 0, THD_TYPE_DETAILED = 1;
inline constexpr int THD_FACE_EXTERNAL = 5, THD_FACE_INTERNAL = 6;

// Thread flags.
inline constexpr int THD_FLAG_LENGTH_TYPED = 1 << 0;
inline constexpr int THD_FLAG_SENSE_A = 1 << 1;
inline constexpr int THD_FLAG_SENSE_B = 1 << 2;
inline constexpr int THD_FLAG_START_DEFINED = 1 << 3;
inline constexpr int THD_FLAG_NO_EXTEND = 1 << 4;
inline constexpr int THD_FLAG_REVERSED = 1 << 5;

// One value of the record: the number and its expression text.
struct THD_value_t {
    double value;
    char text[THD_EXP_TEXT_SIZE];
};

// The host's thread record, in the host's order.
struct thread {
    THD_FACE_HACK_t* face_data;
    THD_FACE_HACK_t* start_data;
    tag_t face_kernel_tag;
    tag_t start_kernel_tag;
    tag_t face_tag;
    tag_t start_tag;
    int type;         // THD_TYPE_*
    int face_kind;    // THD_FACE_*, 0 before a face
    int flags;        // THD_FLAG_*
    int rotation;     // 1 right hand, 2 left hand
    int extra;        // the fourth int of a detailed thread's type words
    char version[4];
    char callout[THD_TEXT_SIZE];
    char form[THD_TEXT_SIZE];
    char method[THD_TEXT_SIZE];
    int include_instances;
    int rotation_copy;
    int tapered;
    int flags_copy;
    int number_of_starts;
    int full_thread;
    int instance_flag;      // set before a symbolic create
    void* instance_data;    // cleared before a symbolic create
    THD_value_t major_diameter;
    THD_value_t minor_diameter;
    THD_value_t length;
    THD_value_t pitch;
    THD_value_t angle;
    THD_value_t size;       // tapped drill size (internal) or shaft size (external)
    thread* next;
    Norvik::UICOMP_thread* component;
    char host_reserved[1080];
};
static_assert(sizeof(thread) == 7784, "the host's thread record is 7,784 bytes");

// One data line of a table, as THD__scan_fields reads it.
struct THD_table_entry_t {
    char callout[THD_TEXT_SIZE];
    double major_diameter;
    double minor_diameter;
    double pitch;
    double size;
    double length;
};

// Host initialisation of a record the library allocated: zeroes it and sets
// the host's own defaults (angle 60, one start). 0, or 1 for a null record.
int THD_initialize_symb_thd_parameters(thread* record);
// Writes the six values into their expression texts. 0, or 1 for none.
int THD__format_data(thread* record);

// The two table files, from QJOV_ENGLISH_THREADS and QJOV_METRIC_THREADS in
// that order, each resolved in the session's file system: 0 with the paths
// (an empty path for a variable that is not set or names no file there), 1
// when neither variable is set. Each buffer holds `size` bytes.
int THD__get_filenames(char english[], char metric[], int size);
// Reads one table line for the record's form and face kind (see above);
// *section_state carries the state of the line before. The tapered flag and
// angle change at a header of the record's form.
int THD__determine_form_and_field(const thread* record, const char* line, int* section_state, int* field_a,
                                  int* field_b, int* tapered, double* angle);
// Field `n` (from 0) of a line into `field` (at most size - 1 characters,
// cut); an empty field when the line has fewer. 0, or 1 for bad arguments.
int THD__get_field(const char* line, int n, char* field, int size);
// The entry of a data line for a face of `face_kind`. 0, or 1 when the line
// does not hold a callout and five numbers.
int THD__scan_fields(THD_table_entry_t* entry, int face_kind, const char* line, const char* current_path,
                     const char* const paths[2]);
// Looks the record's callout up on one line: *error 1 for a data line of the
// section that cannot be read; true when the line is the callout's, whose
// values then fill the record.
logical THD__get_callout(thread* record, const char* line, const char* current_path, const char* const paths[2],
                         int* section_state, int* field_a, int* field_b, int* error);
