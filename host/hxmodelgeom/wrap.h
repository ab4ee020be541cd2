// The wrap/unwrap curve feature: its data record, its create, read, update
// and input check, the block-style component that opens its dialog, and the
// profile snapshots the dialog shows instead of replaced curves.
#pragma once

#include "hxfeature/cmp_display.h"

#include <vector>

#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"

namespace Norvik {
// The block-style component "UICOMP_wrap": the feature it edits (null when
// creating), the value of the cut-line angle field and the tolerances.
class UICOMP_wrap : public UIFW_Component {
public:
    const char* cut_line_value = "180.";
    double distance_tolerance = 0.0254;
    double angle_tolerance = 0.5;
};
}  // namespace Norvik

inline constexpr int WRAP_CHOICE_WRAP = 0, WRAP_CHOICE_UNWRAP = 1;
inline constexpr int WRAP_ANGLE_SIZE = 133;

// The record of the dialog. Arrays come from the host allocator; the
// snapshot table pairs each snapshot with the object it stands for.
struct WRAP_data_s {
    FEATURE_RECORD_p_t frec;
    Norvik::UICOMP_wrap* component;
    int n_faces;
    tag_t* faces;
    tag_t plane;
    int n_curves;
    tag_t* curves;
    int choice;
    char cut_line_angle[WRAP_ANGLE_SIZE];
    double distance_tolerance;
    int n_snapshots;
    tag_t* snapshots;
    tag_t* replaced;
    logical check_flag;
    logical create_flag;
};

inline constexpr int WRAP_ERR_NOT_WRAP = 1395001;  // not a wrap/unwrap feature

// Reads the feature into the record (arrays allocated); throws
// Norvik::Error::Exception with the code on failure.
void WRAP_read_frec(FEATURE_RECORD_p_t frec, WRAP_data_s* data);
// Creates a feature from the record, or updates data->frec; 0 or an error code.
int WRAP_create_frec(WRAP_data_s* data);
int WRAP_update_frec(WRAP_data_s* data);
// 0 when the record can make a feature, else an error code.
int WRAP_validate_input(const WRAP_data_s* data);
// The curve collector of a wrap feature's parameters, NULL_TAG for none.
tag_t WRAP_ask_curve_collector(Norvik::FEATURE_PARMS* parms);
// Arc length of a curve (lines, arcs, conics, splines); 0 or an error code.
int em7013c(tag_t curve, double* length);
// The kernel face type of a face (4001 plane ... 4003 cone).
int get_face_data(tag_t face, int* face_type);

namespace hx::wrap {
struct Stored {
    std::vector<tag_t> faces;
    tag_t plane = NULL_TAG;
    std::vector<tag_t> curves;
    int choice = 0;
    std::vector<std::pair<tag_t, tag_t>> snapshots;  // snapshot, object it stands for
    tag_t curve_collector = NULL_TAG;
};
// What a wrap feature holds (the stand-in's store; tests set and read it).
void set(tag_t feature, Stored stored);
const Stored* find(tag_t feature);
}  // namespace hx::wrap
