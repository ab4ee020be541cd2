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

#include <string>

#include "hxcore/cm_object.h"
#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/types.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"

namespace Norvik {

// The block-style component of the host's thread command.
class UICOMP_thread : public UIFW_Component {};

// A detailed thread's parameters, attributes of the object manager.
class THD_PARMS : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    OM::VariableArray thd_type;  // ints: face kind, flags, rotation, fourth int
    OM::VariableArray frefs;     // tags: the face and the start face references
    OM::VariableArray angle;     // tags: the angle expression
    OM::VariableArray diameter;  // tags: major and minor diameter expressions
    OM::VariableArray root;      // tags: constants of the axis point (0-2) and direction (3-5)
    OM::VariableArray crest;     // tags: the same
    tag_t pitch;                 // expression
    tag_t length;                // expression
    static OM::AttributeId thd_typeAttId, frefsAttId, angleAttId, diameterAttId, rootAttId, crestAttId, pitchAttId,
        lengthAttId;

protected:
    THD_PARMS(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

// A symbolic thread's parameters: what THD_get_symb_thd_parms answers, the
// face kind, and the symbolic geometry objects that show the thread.
class SYMB_THD_PARMS : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    int face_type;
    OM::VariableArray geoms;  // tags: SYMB_THD_geom objects
    static OM::AttributeId face_typeAttId, geomsAttId;

protected:
    SYMB_THD_PARMS(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

// One symbolic geometry object of a symbolic thread: the display data it
// keeps (an entity of the part) is what an edit logs for update.
class SYMB_THD_geom : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    tag_t thd_symbolic_data;
    static OM::AttributeId thd_symbolic_dataAttId;

protected:
    SYMB_THD_geom(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

extern OM::ClassId THD_PARMSClassId, SYMB_THD_PARMSClassId, SYMB_THD_geomClassId;

}  // namespace Norvik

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

// Error codes of the thread services.
inline constexpr int THD_ERR_BAD_RECORD = 1610101;   // a record without a face or values
inline constexpr int THD_ERR_OLD_PARMS = 1610102;    // old parameters the host cannot convert
inline constexpr int THD_ERR_NOT_A_THREAD = 1610103;
inline constexpr int THD_DIAMETER_CONFLICT = -1;     // THD_create_symb_thd_frec: the face does not fit

// The defaults of a thread on the record's face: the diameters, pitch and
// length from the face's radius, the size from its kind. 0, or
// THD_ERR_BAD_RECORD for a record without a face record.
int THD__set_defaults(thread* record);
// The start face of a thread on the cylindrical kernel face: the planar
// face next to it in its body (NULL_TAG when it has none), with the axis of
// the face; *flag_a gets the axis-sense flag the start face's side gives
// (THD_FLAG_SENSE_A or _B), *flag_b whether the axis was turned to meet it.
tag_t THD__find_base(tag_t face, int kind, double radius, const double point[3], double axis_point[3],
                     double axis_direction[3], int mode, int* flag_a, int* flag_b);
// Where the thread's axis meets its start face or datum plane: 0, or 1 when
// they do not meet (the start lies along the axis, or names nothing).
int THD__start_point(THD_FACE_HACK_t* face, THD_FACE_HACK_t* start, int mode);

// A symbolic thread feature from the record, on the body of its face:
// 0 and the feature, THD_DIAMETER_CONFLICT when the face's diameter lies
// outside the thread's minor and major diameters, or an error code.
int THD_create_symb_thd_frec(thread* record, tag_t* feature, int flag);
// The symbolic parameters in the host's order; the three texts are copies
// from the host allocator (SM_free). 0 or THD_ERR_NOT_A_THREAD.
int THD_get_symb_thd_parms(Norvik::FEATURE_RECORD* frec, int* type, int* tapered, int* flags, int* rotation,
                           int* number_of_starts, int* full_thread, int* include_instances, char** form,
                           char** method, char** callout, tag_t* length, tag_t* pitch, tag_t* angle,
                           tag_t* major_diameter, tag_t* minor_diameter, tag_t* size, tag_t* fref,
                           tag_t* start_entity);
// Writes the record into the symbolic feature (undoably). 0 or an error code.
int THD_edit_parameters(Norvik::FEATURE_RECORD* frec, thread* record);
// Whether the thread took its values from the tables, and switching its
// expressions between their table kind (true) and their plain kind.
logical THD_symbl_used_table_frec(Norvik::FEATURE_RECORD* frec);
int THD_symbl_change_exps_types(Norvik::FEATURE_RECORD* frec, logical table);
// The body the thread lives on, NULL_TAG for none.
tag_t THD_get_top_body_of_thread(Norvik::FEATURE_RECORD* frec);
// Converts a detailed thread's older parameters (a face kind below 5) in
// place; *error 0, or THD_ERR_OLD_PARMS when they cannot be converted.
void THD__hack_parms(Norvik::THD_PARMS* parms, int* error);

// Creates a feature of the object's class in the work part, on the current
// target body, from the object's attributes (the object stays the caller's):
// the feature's tag, or NULL_TAG with *error set. Thread parameters make a
// thread; offset parameters the offset of the faces in the root node list
// (hx::solids::create_body_offset, hxmodel/solid_create.h).
tag_t ui_create_feature(int mode, int feature_type, int subtype, int sign, Norvik::FEATURE_PARMS* parms, int* error);
// The body new features of the part are made on (a kernel body tag).
int BREF_set_current_target(tag_t part, tag_t body);
// The reference of a datum plane.
tag_t FREF_ask_fref_of_dplane(tag_t dplane);

namespace hx::thread {
// What a session or test gives a symbolic thread feature: its values (texts
// evaluated in the work part), callout and form; it gets one symbolic
// geometry object and the face reference of `face` (a host face, or NULL_TAG).
struct Symbolic {
    std::string callout, form, method;
    double major, minor, pitch, angle, size, length;
    int face_kind = THD_FACE_INTERNAL;
    int rotation = 1;
    tag_t face = NULL_TAG;
    bool used_table = false;
};
void set_symbolic(tag_t feature, const Symbolic& values);
// What a session or test gives a detailed thread feature (THD_PARMS): its
// four type words (face kind, below 5 an older form; flags; rotation, 1
// right hand and 2 left hand; fourth word 0), its values as new expressions
// of the work part and the face reference of `face`, as the thread command
// leaves them (undoably). False for a feature of another class.
struct Detailed {
    int face_kind = THD_FACE_EXTERNAL;
    int flags = 0;
    int rotation = 1;
    double major, minor, pitch, angle, length;
    tag_t face = NULL_TAG;
};
bool set_detailed(tag_t feature, const Detailed& values);
// The body new features are made on (BREF_set_current_target), a kernel tag.
tag_t current_target();
}  // namespace hx::thread
