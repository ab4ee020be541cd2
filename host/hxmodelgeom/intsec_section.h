// The host's section functions behind the section-curve command: the
// planes of a section method, the section curves of the objects with them,
// the associative feature, and the loading of an edited feature's new
// parameters. They read and fill the command's INTSEC_data_s.
//
// The three named lists of a run ("ENTTYS", "PLANES", "CSDATA") are the
// host's scratch files (wf100 / wf120 / wf110); the caller makes them before
// a section and deletes them after it, their handles in the record.
// INTSEC_curves writes one record pair per curve it made to "CSDATA": the
// curve, then the object it was cut from (tags).
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/intsec_data.h"

inline constexpr const char* INTSEC_ENTITY_TYPES_LIST = "ENTTYS";
inline constexpr const char* INTSEC_PLANES_LIST = "PLANES";
inline constexpr const char* INTSEC_SECTION_DATA_LIST = "CSDATA";

// The version the host's section code writes now.
extern const int INTSEC_latest_version;

// Error codes of the section functions.
inline constexpr int INTSEC_ERR_BAD_PLANES = 670470;  // steps or limits that give no plane
inline constexpr int INTSEC_ERR_NO_LIST = 670471;     // a named list or the plane list missing
inline constexpr int INTSEC_ERR_BAD_DATA = 670472;    // no record, or one the call cannot use

// The planes of the record's section method into its kernel plane list (six
// reals a plane: a point and the normal), their number in n_plane_list;
// `display` 1 shows them as temporary display. Select planes makes none.
// 0 or an error code, the list unchanged on error.
int INTSEC_planes(INTSEC_data_s* data, int display);
// The section curves of every object with every plane (the selected planes,
// then the list's): lines of the work part, each written to "CSDATA" with
// its source object; with "Group Section Objects" one group per object.
// 0 (also when nothing was cut) or an error code with nothing made.
int INTSEC_curves(INTSEC_data_s* data);
// The associative section feature of the record, of the parameters class of
// its section method, made current; into *feature. 0 or an error code.
int INTSEC_create_feature(INTSEC_data_s* data, FEATURE_RECORD_p_t* feature);
// Edit: the objects to section (object-manager tags) into the new
// parameters of the feature (`old_parms` its parameters now).
int INTSEC_load_object_om_tags(FEATURE_RECORD_p_t feature, Norvik::FEATURE_PARMS* new_parms,
                               Norvik::FEATURE_PARMS* old_parms, const tag_t* objects, int count);
// Edit: the selected planes into the new parameters.
int INTSEC_load_plane_tags(INTSEC_data_s* data, const tag_t* planes, int count, Norvik::FEATURE_PARMS* new_parms);

