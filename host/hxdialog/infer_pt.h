// Point inference: where a cursor position snaps to. The candidates are the
// points a test or session declares (hx::infer::add_candidate, the
// `snap-candidate` line) and the ends of curves with points; a position
// snaps to the nearest one within the snap tolerance whose kind the
// methods mask allows. A gesture's snap onto a face (a B-surface face, or a
// plane across Z) lies on the face: the face's point nearest to the cursor,
// with its (U,V). The positions a snap gives go to gesture contexts
// through GIT_snap_data_s (hxdialog/git.h) and to the point-construction
// client data (ISP_*), which makes smart points of them.
#pragma once

#include "hxcore/types.h"

struct GIT_snap_data_s;

// Snap types of the host's point inference.
enum INFER_PT_snap_type_t : int {
    INFER_PT_SNAP_NONE = 0,
    INFER_PT_SNAP_END_POINT = 1,
    INFER_PT_SNAP_START_POINT = 2,
    INFER_PT_SNAP_MID_POINT = 3,
    INFER_PT_SNAP_ON_CURVE = 10,
    INFER_PT_SNAP_ON_FACE = 14,
    INFER_PT_SNAP_FACET_VERTEX = 18,
};

// Methods mask bits: which kinds of snap the inference may give. All are on
// at the start of a session. 0x400 lets a snap lie on the curve being made.
inline constexpr int INFER_PT_METHOD_END_POINT = 0x1;
inline constexpr int INFER_PT_METHOD_EXISTING_POINT = 0x2;
inline constexpr int INFER_PT_METHOD_ON_CURVE = 0x8;
inline constexpr int INFER_PT_METHOD_OWN_CURVE = 0x400;
inline constexpr int INFER_PT_METHODS_ALL = 0x7ff;

// The snapped position of a snap. 0, or 1 for a null argument.
int INFER_PT_ask_rectified_pos(const GIT_snap_data_s* snap, double position[3]);
// Snaps the snap's position again by the current methods mask (it keeps
// its position when nothing is near); true while the snap stands.
logical INFER_PT_rectify_pos(GIT_snap_data_s* snap);
// The object snapped to (a curve whose end or point it is, a point) and a
// second object (none here). 0, or 1 for a null snap.
int INFER_PT_ask_snap_objects(const GIT_snap_data_s* snap, tag_t* object, tag_t* second);
// The snap's type; INFER_PT_SNAP_NONE for a null snap.
INFER_PT_snap_type_t INFER_PT_ask_snap_type(const GIT_snap_data_s* snap);
int INFER_PT_set_methods_mask(int mask);
int INFER_PT_ask_methods_mask();
// The snap toolbar's toggles (which snap buttons are on), kept for the next command.
int INFER_PT_set_tb_toggles(int toggles);
int INFER_PT_ask_tb_toggles();

// Point-construction client data, in the host's member order.
struct ISP_client_data_t {
    int flag;            // 1: create smart points
    int plane_mode;      // 2: the drawing plane is forced
    int update_option;   // SO_update_option_t of the points made
    tag_t collection;    // the part the points go to (NULL_TAG: the work part)
    logical loaded;      // inference data loaded (ISP_free_data releases them)
    int snap_type;       // INFER_PT_snap_type_t of the loaded data
    tag_t object;        // what the loaded position snapped to
    double position[3];  // the loaded (snapped) position
    tag_t view;
};

// Clears the client data to what a new command starts with (flag 1,
// update option 1, nothing loaded). 0, or 1 for null.
int ISP_reset_client(ISP_client_data_t* client);
// Loads the inference at `position` seen in `view`: what it snaps to and
// where; the position of the last gesture snap onto a face, when nothing
// else snaps there, loads that face. 0, or 1 for null; data loaded before
// must be freed first (2).
int ISP_load_infer_data(ISP_client_data_t* client, const double position[3], tag_t view);
// Makes the point the loaded data describe: a smart point on the curve for
// a snap at the end of a curve, on the face at its (U,V) for a snap on a
// face (flag 1), else a point of its own coordinates. 0 and *point, or 1 with nothing loaded; a bad parent throws
// the smart-object error.
int ISP_base_create(ISP_client_data_t* client, tag_t* point);
// Releases the loaded data (balance check "point inference data").
int ISP_free_data(ISP_client_data_t* client);

namespace hx::infer {
struct Snap {
    tag_t object = NULL_TAG;
    int type = INFER_PT_SNAP_NONE;
    double position[3] = {0, 0, 0};
};
// A declared snap point (session reset clears them).
void add_candidate(const double point[3]);
// The snap tolerance in model units (1.0 at the start of a session).
void set_tolerance(double tolerance);
// What `point` snaps to: the nearest candidate or curve end within the
// tolerance that the methods mask allows; false when none.
bool snap_point(const double point[3], Snap* snap);
// What the cursor's ray (through `origin` along `direction`) snaps to: the
// snap point nearest to the ray, as the user sees it on the screen.
bool snap_ray(const double origin[3], const double direction[3], Snap* snap);
// The snap kind of the last gesture snap a context made (hxdialog/git.cpp);
// a snap on a face moves to the face and is remembered for ISP_load_infer_data.
void describe(GIT_snap_data_s* snap);
// The (U,V) a smart point on the face takes for the face's point nearest to
// `point` (hxgeom/smart_object.cpp: a B-surface's box scaled to [0, 1], a
// plane's trim box), and that point. False for no such face.
bool face_parameters(tag_t face, const double point[3], double uv[2], double position[3]);
}  // namespace hx::infer

// What the inference makes of the object under the cursor, faces included:
// its entity type (0 for none); `scope` 3 across parts, 4 the work part's
// assembly, as the callers pass it. 0, or 1 for a null type.
int INFER_ask_type_of_object_w_faces(tag_t object, int scope, int* type);
