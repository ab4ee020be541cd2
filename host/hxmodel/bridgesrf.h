// Bridge sheets: the host's bridge data that the bridge dialog fills, the
// bridge feature it makes from it, the parameters object that keeps a
// bridge, and the scaling of a bridge surface at its walls that its drag
// uses. A bridge joins two primary faces at one edge each, optionally held
// by side faces or side strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hxcore/om_class.h"
#include "hxcore/types.h"
#include "hxeval/bsurf.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"

// One wall of the bridge: a primary or a side face and the edge the bridge
// meets it at.
struct BRIDGESRF_wall_s {
    tag_t face;
    tag_t reference_map;  // the reference map of the face's prototype
    tag_t edge;           // the face edge nearest the pick
    tag_t eref;           // an existing edge reference, used when `edge` is NULL_TAG
    int edge_direction;
    int continuity;  // 1 tangent, 2 curvature
};
static_assert(sizeof(BRIDGESRF_wall_s) == 24, "six 32-bit words per wall");

inline constexpr int BRIDGESRF_MODE_CREATE = 1;
inline constexpr int BRIDGESRF_MODE_EDIT = 2;

// The host's bridge record. The dialog reads and writes the named fields;
// the host fills and interprets the rest.
struct BRIDGESRF_data_s {
    int mode;  // BRIDGESRF_MODE_*
    FEATURE_RECORD_p_t frec;
    int type;  // 1, 2, 5: no side geometry; 3, 4, 6: side geometry
    BRIDGESRF_wall_s primary[2];
    BRIDGESRF_wall_s side[2];
    int face_count;  // primary plus side faces, 2 to 4
    CM_profile* side_strings[2];
    int valid_strings;
    double values[2];  // [0] the side strings' distance tolerance; both kept as expressions
    tag_t sheet;
    double magnitudes[2];  // the two wall magnitudes, 1.0 when unset
    int host_reserved[8];
};

// The bridge types without side geometry whose walls lie at the ends of the
// pole rows (1 tangent, 2 curvature) or are the end rows themselves (5).
inline constexpr int BRIDGESRF_TYPE_ROW_ENDS_TANGENT = 1;
inline constexpr int BRIDGESRF_TYPE_ROW_ENDS_CURVATURE = 2;
inline constexpr int BRIDGESRF_TYPE_SIDE_FACES = 3;
inline constexpr int BRIDGESRF_TYPE_SIDE_STRINGS = 4;
inline constexpr int BRIDGESRF_TYPE_END_ROWS = 5;
inline constexpr int BRIDGESRF_TYPE_MIXED_SIDES = 6;

// Refusals of the bridge services.
inline constexpr int BRIDGESRF_ERR_BAD_INPUT = 740101;    // not two primary faces with their edges
inline constexpr int BRIDGESRF_ERR_NO_FEATURE = 740102;   // no live bridge feature
inline constexpr int BRIDGESRF_ERR_BAD_FACE_REF = 740103; // a face reference of the feature is gone
inline constexpr int BRIDGESRF_ERR_SCALE = 740104;        // a surface or magnitude the scaling cannot use

namespace Norvik {

// The parameters object of a bridge feature. Members are written after the
// object was logged (OM__log), so undo restores them whole.
class BRIDGESRF_feature_parms : public FEATURE_PARMS {
public:
    static constexpr int max_faces = 4;
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(BRIDGESRF_feature_parms); }

    // Per face, primary faces first: face and edge references, edge
    // direction flags and continuity; each array holds n_* entries.
    int n_fref;
    tag_t fref[max_faces];
    int n_eref;
    tag_t eref[max_faces];
    int n_e_index;
    int e_index[max_faces];
    int n_continuity;
    int continuity[max_faces];
    CM_profile* cmp1;
    CM_profile* cmp2;
    int bridge_type;
    int face_count;
    tag_t expressions[2];  // of the data's two values; the first the distance tolerance
    double magnitudes[2];

protected:
    BRIDGESRF_feature_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

extern OM::ClassId BRIDGESRF_feature_parmsClassId;

}  // namespace Norvik

// Clears the record for a new bridge in `mode` (magnitudes 1.0, the default
// distance tolerance); the feature record is kept in edit mode.
int BRIDGESRF_init_data(BRIDGESRF_data_s* data, int mode);
// Fills the record from a bridge feature: faces (from the face references),
// edges, flags, continuity, side strings, type, values and magnitudes.
// BRIDGESRF_ERR_BAD_FACE_REF when a face reference names no live face: the
// faces before it are filled; BRIDGESRF_ERR_NO_FEATURE for no bridge.
int BRIDGESRF_set_data_from_frec(FEATURE_RECORD_p_t frec, BRIDGESRF_data_s* data);
// The bridge type of the record from its faces and side strings; an error
// code the dialog reports as a trimmed face with one side object.
int BRIDGESRF_set_type(BRIDGESRF_data_s* data);
// Of a wall face picked at `pick` with its edge: the edge's direction flag,
// the point of the wall (the edge's middle) and, for the wall's arrow, that
// point and the direction into the face (display[0..2], display[3..5]).
int BRIDGESRF_ask_edge_dir(FEATURE_RECORD_p_t frec, tag_t face, tag_t edge, const double pick[3], int* edge_direction,
                           double point[3], double display[6]);
// Gives an older bridge feature the edge references of its walls; an error
// code when a parent's edge cannot be found (programmed).
int BRIDGESRF_update_convert(FEATURE_RECORD_p_t frec, int release);
// Makes the bridge feature (undoably) from the record: a one-face sheet of
// the work part with a B-surface; data->frec and data->sheet are set.
// BRIDGESRF_ERR_BAD_INPUT for fewer than two primary faces or a face without
// its edge, else a programmed code, with nothing made.
int BRIDGESRF_pi_method(BRIDGESRF_data_s* data);

// Scales the bridge surface `base` at its walls into `result` (a surface of
// the same pole grid): wall codes 1 and 2 move the poles next to the first
// and last pole of each row, 3 and 4 the rows next to the first and last
// row, by the magnitudes (first wall, second wall); continuity 3 also moves
// the second poles inward. BRIDGESRF_ERR_SCALE for a magnitude not above
// zero, too few poles or a different grid.
int bs_scale_bridge(const BSURF_DATA* base, int continuity, int wall_code, double first_magnitude,
                    double second_magnitude, BSURF_DATA* result);

// The edge of the host face nearest the position (its middle), NULL_TAG for
// a face without edges.
tag_t QX_get_close_edge_of_face(tag_t face, const double position[3]);
// The reference map of a prototype object (recorded: NULL_TAG unless programmed).
tag_t ASSO_look_for_reference_map(tag_t prototype);
// The objects of the stored profile as one string of the editable profile.
int CMP_set_string_from_cm_1(const CM_profile* stored, CMP_profile_s* profile);

namespace hx::bridge {
// Pole grid of the bridge sheets BRIDGESRF_pi_method makes (4 x 4 until set).
void set_sheet_poles(int per_row, int rows);
// The bridge type BRIDGESRF_set_type gives a bridge without side geometry
// from now on (0: by continuity, 1 or 2).
void set_plain_type(int type);
// The parameters object of a bridge feature, or null.
Norvik::BRIDGESRF_feature_parms* parms_of(tag_t feature);
// How many bridges BRIDGESRF_pi_method made.
int created_count();
}  // namespace hx::bridge

namespace hx::bridge {
// Gives a declared bridge feature the walls a creation would: the faces'
// references, the references of their edges nearest the faces' middles,
// tangent continuity, the plain type, magnitudes 1.0; its body's first face
// gets the bridge sheet's B-surface. False for no bridge or no faces.
bool store(tag_t feature, tag_t first_face, tag_t second_face);
}  // namespace hx::bridge

namespace hx::session {
class Replay;
struct Line;
}  // namespace hx::session

namespace hx::bridge::session {
// True when the name is bound to a live bridge feature.
bool is_bridge(const hx::session::Replay& replay, const std::string& feature);
bool is_attribute(const std::string& name);
// "" when the bridge's attribute (`type`, `face_count`, `continuity`,
// `magnitudes`) holds the line's values, else what it holds.
std::string expect(hx::session::Replay& replay, const hx::session::Line& line);
}  // namespace hx::bridge::session
