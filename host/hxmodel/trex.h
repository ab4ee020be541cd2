// Trim and extend features: edges of sheet bodies (the targets) extended by
// a distance, by a percentage of a tool edge, or until they meet tool edges
// or faces, the faces trimmed back. A command gathers targets and tools in
// data sets, each with a smart collector, fills the application data and
// asks the host to check it, make the feature from it or write it into a
// feature being edited; reading a feature back gives the same data. The
// features are of class Norvik::TREX_feature_parms; what they keep lives in
// the part model, so undo takes it back with the feature.
#pragma once

#include <cstddef>
#include <vector>

#include "hxcore/types.h"
#include "hxdialog/manip.h"
#include "hxdialog/sel.h"
#include "hxfeature/frec.h"

namespace Norvik {
extern OM::ClassId TREX_feature_parmsClassId;
}

// How far the targets go.
enum TREX_to_option_e : int { TREX_TO_DISTANCE = 0, TREX_TO_PERCENTAGE = 1, TREX_TO_UNTIL_SELECTED = 2 };

inline constexpr int TREX_TEXT_SIZE = 1025;  // a value text, terminator included

inline constexpr int TREX_ERR_NO_TARGETS = 3505001;    // no target set collects anything
inline constexpr int TREX_ERR_NO_TOOLS = 3505002;      // the limit needs tools that no tool set gives
inline constexpr int TREX_ERR_BAD_VALUE = 3505003;     // a limit text that is no number
inline constexpr int TREX_ERR_VALUE_RANGE = 3505004;   // a distance or percentage not above 0
inline constexpr int TREX_ERR_BAD_TOLERANCE = 3505005; // a tolerance not above 0
inline constexpr int TREX_ERR_NOT_A_TREX = 3505006;    // no live trim-and-extend feature
inline constexpr int TREX_ERR_FOREIGN_SET = 3505007;   // a data set whose collector another feature keeps
inline constexpr int TREX_ERR_BAD_DATA = 3505008;      // a null record, an unknown option or a bad set array

// One group of targets or tools.
struct TREX_data_set_s {
    SEL_list_s selection_list;        // the picks (the command's)
    MANIP_options_s vector;           // the side-vector handle (the command's)
    int handle_state;                 // 0 never created, 1 shown, 2 blanked
    tag_t collector;                  // the smart collector, NULL_TAG until built
    int n_start_erefs;                // the collector's edge references when the command started
    tag_t* start_erefs;               // host block, freed with the application data
    char value[TREX_TEXT_SIZE];       // distance (targets) or percentage (tools) text
    char until_value[TREX_TEXT_SIZE]; // the until-selected value text
    int reversed;                     // the side vector is reversed (0 or 1)
};
static_assert(offsetof(TREX_data_set_s, vector) == 16 && offsetof(TREX_data_set_s, handle_state) == 144 &&
                  offsetof(TREX_data_set_s, collector) == 148 && offsetof(TREX_data_set_s, start_erefs) == 160 &&
                  offsetof(TREX_data_set_s, value) == 168 && offsetof(TREX_data_set_s, until_value) == 1193 &&
                  offsetof(TREX_data_set_s, reversed) == 2220 && sizeof(TREX_data_set_s) == 2224,
              "the host's trim-and-extend data set");

// What the host builds the feature from. The data sets are the caller's
// (host blocks); TREX_free_appl_data frees them with the arrays.
struct TREX_appl_data_s {
    FEATURE_RECORD_p_t feature;   // 0: the feature being edited, null when creating
    int n_target_sets;            // 8
    TREX_data_set_s** target_sets;  // 16
    int n_tool_sets;              // 24
    TREX_data_set_s** tool_sets;  // 32
    int extend_method;            // 40: 0 natural curvature, 1 natural tangent, 2 mirrored
    TREX_to_option_e to_option;   // 44: the limit
    int region;                   // 48: 0 keep, 1 remove
    int make_corner;              // 52: 0 or 1
    int keep_original_edges;      // 56: 0 or 1
    double tolerance;             // 64: part units
};
static_assert(offsetof(TREX_appl_data_s, n_tool_sets) == 24 && offsetof(TREX_appl_data_s, extend_method) == 40 &&
                  offsetof(TREX_appl_data_s, tolerance) == 64 && sizeof(TREX_appl_data_s) == 72,
              "the host's trim-and-extend application data");

// The host's defaults: no feature, no data sets, natural curvature,
// distance, keep, no corner, original edges not kept, the modeling distance
// tolerance. 0, or TREX_ERR_BAD_DATA for a null record.
int TREX_init_appl_data(TREX_appl_data_s* appl);
// Frees every data set (its starting references, the set) and both arrays,
// then initialises the record again. The sets' selection lists and handles
// are the command's to end first. 0, or TREX_ERR_BAD_DATA for a null record.
int TREX_free_appl_data(TREX_appl_data_s* appl);
// An empty set: no picks, no handle, no collector, empty texts. 0, or
// TREX_ERR_BAD_DATA for a null set.
int TREX_init_data_set(TREX_data_set_s* set);
// Fills the record from the feature: its options, tolerance and data sets
// (new host blocks with the collectors and texts it keeps). 0;
// TREX_ERR_NOT_A_TREX for no trim-and-extend feature, TREX_ERR_BAD_DATA
// for a null record (the record untouched).
int TREX_read_parms(FEATURE_RECORD_p_t frec, TREX_appl_data_s* appl);
// 0 when the data can make a feature: a target set collects something, the
// limit's text is valid (TREX_check_to_value), Percentage has exactly one
// tool set and Until Selected at least one that collects something, the
// tolerance is above 0; else the first failure's code.
int TREX_check_data(const TREX_appl_data_s* appl);
// 0 when the limit text suits the option: a number above 0 for Distance and
// Percentage; Until Selected takes any text. TREX_ERR_BAD_VALUE,
// TREX_ERR_VALUE_RANGE, or TREX_ERR_BAD_DATA for an unknown option.
int TREX_check_to_value(int option, const char* text);
// Makes the feature on the target bodies (undoable) and puts it into
// appl->feature; it keeps the data sets' collectors. 0, or the check's code,
// TREX_ERR_FOREIGN_SET for a collector another feature keeps, TREX_ERR_BAD_DATA
// for a null record: nothing made.
int TREX_create_frec(TREX_appl_data_s* appl);
// Writes the data into appl->feature (undoable). 0, TREX_ERR_NOT_A_TREX,
// TREX_ERR_FOREIGN_SET, the check's code: nothing changed.
int TREX_update_frec(TREX_appl_data_s* appl);
// Whether the feature takes a body of its own tools (a tool set on a body
// that no target set is on, with Until Selected): a meta feature.
logical TREX_is_a_meta_frec(FEATURE_RECORD_p_t frec);
// The body reference of the feature's first tool set's body; NULL_TAG for
// none or no trim-and-extend feature.
tag_t TREX_ask_tool_bref_of_frec(FEATURE_RECORD_p_t frec);

// Collector queries (host blocks, SM_free). 0, or SC_ERR_NOT_A_COLLECTOR
// for no live collector (nothing answered).
int TREX_get_erefs(tag_t collector, int* count, tag_t** erefs);   // its edges as edge references
int TREX_get_frefs(tag_t collector, int* count, tag_t** frefs);   // its faces as face references
int TREX_get_faces(tag_t collector, int* count, tag_t** faces);   // its faces (host tags)
// The body the collector's first member lies on, and its body reference;
// NULL_TAG for none.
tag_t TREX_get_body_from_collector(tag_t collector);
tag_t TREX_get_bref(tag_t collector);
// The collector of target or tool set `index`; NULL_TAG for none.
tag_t TREX_get_target_collector(const TREX_appl_data_s* appl, int index);
tag_t TREX_get_tool_collector(const TREX_appl_data_s* appl, int index);
// Whether the collector collects edges (its first member is an edge).
logical TREX_is_edge_collector(tag_t collector);
// Deletes the data sets' collectors that no feature keeps (undoable) and
// clears their tags. 0, or TREX_ERR_BAD_DATA for a null record.
int TREX_delete_collectors(TREX_appl_data_s* appl);

// The edge references a feature labels for one of its collectors: what the
// collector gave when the feature was made or last written.
struct TREX_label_table_s;
// The feature's table for the collector; null for no trim-and-extend
// feature or a collector it does not keep.
TREX_label_table_s* TREX_edit_label_table(FEATURE_RECORD_p_t frec, tag_t collector);
// Drops from the table the starting references that are not among the
// current ones (undoable); the rest stay. 0; TREX_ERR_NOT_A_TREX for no
// feature, TREX_ERR_FOREIGN_SET for a table of another feature,
// TREX_ERR_BAD_DATA for a null table or array: nothing changed.
int TREX_delete_refs(FEATURE_RECORD_p_t frec, TREX_label_table_s* table, int n_start, const tag_t* start,
                     int n_current, const tag_t* current);

// The translucency the trim-and-extend dialog gives its targets while it
// previews (0 opaque to 255 invisible); the preview writes the value as it
// is.
enum TREX_PREVIEW_translucency_t : int {
    TREX_PREVIEW_TRANSLUCENCY_NONE = 0,
    TREX_PREVIEW_TRANSLUCENCY_LOW = 50,
    TREX_PREVIEW_TRANSLUCENCY_MEDIUM = 128,
    TREX_PREVIEW_TRANSLUCENCY_HIGH = 200,
};

// The kernel body the first target set's collector lies on; NULL_TAG for
// none (or a null record).
tag_t TREX_get_target_body(const TREX_appl_data_s* appl);
// Runs the operation on the data without making a feature: *body receives a
// new kernel body (free geometry the caller deletes with JQ_ENTITY_delete)
// of the targets trimmed and extended. appl->feature is the feature record
// the result is made for (a live feature record, null for none); `preview`
// 1, the two flags 0 (the host's). 0; TREX_ERR_BAD_DATA for a null record
// or result, or a feature that is no feature record; the check's code;
// TREX_ERR_NO_TARGETS when no target body is found: *body NULL_TAG, nothing
// made. Event "trex.preview" {result}.
int TREX_create_trim_extend(TREX_appl_data_s* appl, tag_t* body, int preview, int flag1, int flag2);
// Labels the faces and edges of a kernel body as made by the feature record
// (`dummy` true: labels of no real feature). 0, or TREX_ERR_BAD_DATA for a
// kernel entity that is no body or a feature that is no live feature
// record. Event "trex.labels" {body}.
int TREX_create_dummy_labels(tag_t body, FEATURE_RECORD_p_t frec, logical dummy);

namespace hx::trex {
// What a feature's label table holds now (for tests and sessions); empty
// for none.
std::vector<tag_t> labels(tag_t feature, tag_t collector);
}  // namespace hx::trex
