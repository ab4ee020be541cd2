// Modify-surface services of the host: the feature record through which the
// free-form edit tools (Match Edge, Snip Surface, Refit Face, Pole
// Smoothing) record their change of a face, the feature made from it,
// computing the changed surface without a feature, replacing a face's
// surface, and the point editor of associative basic curves.
//
// The stand-in keeps each modify-surface feature's record beside the
// feature, undoably; the tools' geometry is canned (the face's own surface,
// or a flat patch at the face) unless a test queues surfaces
// (hx::tool::queue_surface, hxmodel/tool_answers.h).
#pragma once

#include <cstddef>

#include "hxeval/bsurf.h"
#include "hxfeature/frec.h"

// Modify-surface types the tools record.
enum MODIFYSRF_type_t : int {
    MODIFYSRF_TYPE_XFORM = 1,  // R-Odid: type text "BSURF_XFORM"; edit_option its save method (1 relative)
    MODIFYSRF_TYPE_EDIT_FREEFORM = 2,
    MODIFYSRF_TYPE_MATCH_EDGE = 3,
    MODIFYSRF_TYPE_SNIP = 5,
    MODIFYSRF_TYPE_REFIT = 6,
    MODIFYSRF_TYPE_POLE_SMOOTHING = 7,
};
inline constexpr int MODIFYSRF_TYPE_FIRST = 1;
inline constexpr int MODIFYSRF_TYPE_LAST = 7;

inline constexpr std::size_t MODIFYSRF_TEXT_SIZE = 1024;
// The tool's two expression texts (tolerance and second tolerance).
using MODIFYSRF_text_pair_t = char[2][MODIFYSRF_TEXT_SIZE];

// The modify-surface record. Blocks it points to come from the host
// allocator and are owned by the record: freeing it (mode 1 of
// MODIFYSRF_init_api_data) frees the text pair, the core record's own block
// and the surface. A tool that keeps one of them clears the pointer first.
struct MODIFYSRF_data_t {
    int type;                       // 1 to 7 (MODIFYSRF_type_t for the tools)
    int create_as_new;              // 1: the result is a new surface, not the face's replacement
    MODIFYSRF_text_pair_t* texts;   // the tool's expression texts, or null (Pole Smoothing, Match Edge)
    tag_t body;                     // kernel body of the changed face
    tag_t face;                     // kernel face
    void* core;                     // the tool's core record (one host block)
    int version;                    // surface-evaluation version of the face (Edit Freeform: its fit version)
    BSURF_DATA* surface;            // the face's B-surface the feature carries (set when reading), or null
    // Edit Freeform (type 2) only: the edit option the surface was made with,
    // its surface tolerance and a reserved value the editor sets to 0. An
    // R-Odid feature (type 1) keeps its save method in the edit option.
    int edit_option;
    double surface_tolerance;
    double reserved;
};

inline constexpr int MODIFYSRF_INIT_CREATE = 0;
inline constexpr int MODIFYSRF_INIT_FREE = 1;

// Error codes of the modify-surface services.
inline constexpr int MODIFYSRF_ERR_BAD_ARGUMENT = 1790001;  // a null pointer or a mode other than 0, 1
inline constexpr int MODIFYSRF_ERR_BAD_RECORD = 1790002;    // a null record or a type outside 1 to 7
inline constexpr int MODIFYSRF_ERR_NOT_MODIFYSRF = 1790003; // not a live modify-surface feature
inline constexpr int MODIFYSRF_ERR_NO_MEMORY = 1790004;
inline constexpr int MODIFYSRF_ERR_NO_FACE = 1790005;       // the record's face is no face of the model
inline constexpr int MODIFYSRF_ERR_BAD_SURFACE = 1790006;   // a surface that fails its check, or two that do not match
inline constexpr int MODIFYSRF_ERR_BAD_DIRECTION = 1790007; // a zero vector, no direction object or no WCS axis index

// Mode 0 allocates an empty record into *data; mode 1 frees *data with what
// it owns and sets it null (a null *data is fine). `options` is 0. Returns 0
// or MODIFYSRF_ERR_BAD_ARGUMENT, MODIFYSRF_ERR_NO_MEMORY (*data untouched).
int MODIFYSRF_init_api_data(int mode, int options, MODIFYSRF_data_t** data);

// Reads a modify-surface feature into a new record (*data; null on an
// error). `mode` is 1 for the feature being edited. *error 0 means the
// record holds the feature's values, with a copy of the face's surface;
// answers *error too.
int MODIFYSRF_populate_parm(FEATURE_RECORD_p_t feature, int mode, MODIFYSRF_data_t** data, int* error);
// Gives an edited modify-surface feature the record's values (undoable);
// an Edit Freeform record's surface replaces the face's. The record stays
// the caller's. *error 0 or a code; answers it.
int MODIFYSRF_set_parms(FEATURE_RECORD_p_t feature, const MODIFYSRF_data_t* data, int mode, int* error);
// Creates the associative feature (undoable) on the body of the record's
// face, keeping the record's values; *feature null and nothing made on an
// error. The record stays the caller's. Answers *error. An Edit Freeform
// record (type 2) carries its surface: the face takes it, or, with the
// create-as-new flag, a new one-face sheet body of the face's part gets it
// and the feature stands on that body; a record without a surface is
// MODIFYSRF_ERR_BAD_RECORD.
int MODIFYSRF_create_frec(const MODIFYSRF_data_t* data, FEATURE_RECORD_p_t* feature, int* error);
// Computes the changed surface without a feature: 0 with a new surface in
// *surface (the caller frees it with ev4350), else a code and null.
int MODIFYSRF_create_bsrf(const MODIFYSRF_data_t* data, BSURF_DATA** surface);

struct REFIT_CORE_data_t;
// The refit surface alone (hxmodel/modifysrf_cores.h): a new surface, or
// null with *error set and the core record untouched. The core record gets
// the host's base result (a copy of its base, or null without one) and
// refit result (a copy of the surface) as new blocks the tool takes over
// (ev4350; the pointers they replace are not freed), and the degrees and
// patch counts of the result. The surface is a queued one, else a copy of
// the core's base, else a flat unit patch at the origin; a queued answer's
// two reals are the largest and the average deviation it writes back.
BSURF_DATA* MODIFYSRF_6_create_bsrf(REFIT_CORE_data_t* core, int* error);

// Replaces the geometry of a face by `surface`; `status` 0 on success, else
// the reason (674516 to 674519, 670077). Answers the status.
int MODIFYSRF_replace_face(tag_t face, BSURF_DATA* surface, int* status);
// The host's point editor of an associative basic curve defining a point.
int ABC_edit_point_ui(FEATURE_RECORD_p_t frec, int* status, int* result);

// A one-face sheet body of the work part for a kernel surface of qxbss1
// (hxmodel/bs_face_options.h); `mode` 1 is the editor's. The new body's
// kernel tag, or NULL_TAG with *error MODIFYSRF_ERR_BAD_RECORD for an
// unknown surface.
tag_t MODIFYSRF_mk_body_for_sftag(tag_t surface, int mode, int* error);

namespace hx::modifysrf {
// What MODIFYSRF_create_frec and MODIFYSRF_set_parms do for a record of type
// 1 and 3 to 7, without a host call of their own: for the tools' services
// that make and change modify-surface features from their core records.
// 0 or a MODIFYSRF_ERR_* code, with nothing made or changed.
int create_feature(const MODIFYSRF_data_t* data, FEATURE_RECORD_p_t* feature);
int set_feature(FEATURE_RECORD_p_t feature, const MODIFYSRF_data_t* data);
// Frees a record as MODIFYSRF_init_api_data does, without a host call (for
// the stand-in's own sessions, which must not leak when a call fails).
void release(MODIFYSRF_data_t*& data);
// The type the feature's record holds, 0 for a feature without one (no
// journaling: for the stand-in's own queries and sessions).
int type_of(tag_t feature);
// What a tool's feature carries for a host face: a copy of its B-surface,
// else a flat unit patch at its midpoint (freed with ev4350).
BSURF_DATA* surface_for(tag_t face);
}  // namespace hx::modifysrf

// Replaces the surface of a one-face sheet body (host tag) by a kernel
// surface (DEFSRF_create_keld_surf, hxmodel/defsrf.h), undoably, within the
// tolerance (kernel units); `flag` 1 keeps the face's sense. 0, or
// MODIFYSRF_ERR_NO_FACE for a body without exactly one face with a surface,
// MODIFYSRF_ERR_BAD_RECORD for an unknown kernel surface.
int MODIFYSRF_resush(tag_t body, tag_t kernel_surface, double tolerance, int flag);
