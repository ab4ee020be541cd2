// Linked exterior: the application data of the step dialog and the module's
// remembered values, shared by the dialog, the exterior-face search, the
// apply and the inquiry.
#pragma once

#include <array>
#include <vector>

#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxmodel/linked_exterior.h"
#include "hxsteps/ui_steps.h"

namespace brevel::linked_exterior {

inline constexpr int kToleranceTextSize = 133;

// Steps and the items the dialog adds below the engine's own (0 to 6).
enum Step { kBodyStep = 0, kFaceStep = 1, kDirectionStep = 2, kOriginStep = 3 };
enum Item {
    kSelectUsing = 7,
    kStepArea = 8,
    kSelectAll = 9,
    kFirstLabel = 10,
    kLastLabel = 14,
    kLineTolerance = 15,
    kResolution = 16,
    kViews = 17,
    kLineSelectFaces = 18,
    kLineAllButSelected = 19,
    kRayTolerance = 20,
    kRays = 21,
    kRaySelectFaces = 22,
    kRayAllButSelected = 23,
    kStepAreaEnd = 24,
    kGroup = 25,
    kMassProperties = 26,
    kDeleteOpenings = 27,
    kAtTimestamp = 28,
    kHideOriginal = 29,
    kNonAssociative = 30,
    kItemCount = 31,
};
enum Method { kHiddenLines = 0, kRaysMethod = 1 };
enum Views { kSixStandard = 0, kEightIsometric, kAllFourteen, kCurrentView, kSpecifiedDirection };
enum Rays { kAlongNormals = 0, kAboveNormals, kSpecifiedOrigin };

// The application data of one run of the step dialog.
struct XX_UI_appl_data_s {
    Norvik::FEATURE_RECORD* feature = nullptr;  // null when creating
    int method = kHiddenLines;
    int group = 0;
    int mass_properties = 0;
    int hide_original = 0;
    int delete_openings = 0;
    int at_timestamp = 0;
    int create_non_associative = 0;
    bool non_associative_fixed = false;
    char line_tolerance_text[kToleranceTextSize] = {};
    char ray_tolerance_text[kToleranceTextSize] = {};
    int resolution = 1;
    int views = kSixStandard;
    int rays = kAboveNormals;
    std::vector<tag_t> candidates;  // in the order they entered the visibility information
    bool bodies_changed = false;
    XX_vis_info_s visibility{};
    QF_MODL_linked_ext_s* feature_data = nullptr;  // of the edited feature
    std::vector<tag_t> body_keys;                  // parallel to its bodies: display tags, 0 when unavailable
    double* line_tolerance = nullptr;              // the session values of the part's unit system
    double* ray_tolerance = nullptr;
    bool work_part_state = false;
    tag_t root_part = NULL_TAG;
};

// What the module keeps besides: the run's engine and context, the facet
// cache, and the values remembered for the session.
struct LinkedExteriorModule {
    XX_UI_appl_data_s data;
    UI_STEPS_data_p engine = nullptr;
    tag_t work_part = NULL_TAG;
    tag_t work_occurrence = NULL_TAG;
    void* facet_cache = nullptr;
    bool confirm_upon_apply = false;
    bool confirm_read = false;
    bool interpart_warning_shown = false;
    // [units of the part non-zero][0 hidden lines, 1 rays]
    double tolerances[2][2] = {};
    bool tolerances_initialised[2] = {};
    bool syncing = false;  // the command changes step selections itself
};

LinkedExteriorModule& module();

// The display occurrence of an object for a transformation (0 for none).
tag_t display_occurrence(tag_t object, tag_t xform);
// Brings the candidate bodies up to date with the first step's selection.
void update_candidates(XX_UI_appl_data_s& d);
// Sets a face's selected flag (adding its body as a candidate when it is none).
void mark_face(XX_UI_appl_data_s& d, tag_t face, bool selected);
// Frees the facet cache.
void free_facet_cache();

// The step dialog's item actions of the search.
int select_faces(UI_STEPS_data_p engine);
int all_but_selected(UI_STEPS_data_p engine);
// The view directions of the hidden-line search for a choice of views, in
// the work coordinate system's axes (rows X, Y, Z); `current` is the work
// view's, `specified` the step's direction.
std::vector<std::array<double, 3>> view_directions(int views, const double axes[9], const double current[3],
                                                   const double specified[3]);
// The tolerance of a tolerance text: its value, or the default with the
// status text when it cannot be evaluated or is below 1e-10; a valid value
// is stored in *session.
double tolerance_of_text(const char* text, double* session);

// Apply: 0, 670269 without bodies or faces, 671223 without regions.
inline constexpr int kNoSelection = 670269;
inline constexpr int kNoRegion = 671223;
int apply(UI_STEPS_data_p engine);

}  // namespace brevel::linked_exterior
