// Project Curve: projects curves, edges, points and sketches onto faces,
// planes, sheet and facet bodies along one of six direction methods, as an
// associative feature or as plain copies (optionally moving the inputs),
// through one selection-step dialog shared by creating and editing.
#pragma once

#include <cstddef>
#include <vector>

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/cproj_feature.h"
#include "hxsteps/sc_collector.h"
#include "hxdialog/sel.h"
#include "hxsteps/ui_steps.h"

// The dialog's record: one per run, on the caller's stack, handed to the
// engine as its application data. Fields in the host's order.
struct CPROJ_UI_data_t {
    Norvik::FEATURE_RECORD* feature;  // edited feature; null when creating
    int curve_count;
    tag_t* curves;
    int face_count;
    tag_t* faces;
    int temp_plane_count;             // always 0: the list is made but never filled
    tag_t temp_plane_list;            // kernel-interface list of type 10002
    double tolerance[2];              // distance tolerance, then the modeling angle tolerance
    int copy_method;                  // 0 Associate, 1 Copy, 2 Move
    int version;                      // algorithm version
    int directions;                   // 1 Single, 2 Both
    int arclength_option;             // 0 to 4
    int direction_method;             // 0 to 5
    int curve_fit;                    // 0 Cubic, 1 Quintic, 2 Advanced
    int max_degree;
    int max_segments;
    tag_t reference;                  // point or line; highlighted while chosen
    double projection_vector[3];
    double x_vector[3];
    double angle;                     // degrees
    char angle_text[CPROJ_ANGLE_TEXT_SIZE];
    UI_SC_data_s curve_sc;
    UI_SC_data_s face_sc;
    UI_SC_section_data_s section_data;
    Norvik::UICOMP_cproj* component;
    tag_t section;
    tag_t face_collector;
    int join_method;                  // 0 None, 1 Cubic, 2 General, 3 Quintic
    tag_t projection_direction;
    tag_t x_direction;
};

namespace brevel::curves::cproj {

enum CopyMethod { kAssociate, kCopy, kMove };
enum CurveFit { kCubic, kQuintic, kAdvanced };
enum JoinMethod { kJoinNone, kJoinCubic, kJoinGeneral, kJoinQuintic };
enum DirectionMethod { kNormals, kTowardPoint, kTowardLine, kAlongVector, kAngleToVector, kEqualArclength };
enum Step { kCurveStep, kFaceStep };

// One row per direction method, in the order of the dialog's choice.
struct DirectionRow {
    const char* label;
    int projection_type;
    Norvik::OM::ClassId* parms_class;
};
const DirectionRow& direction_row(int method);  // any other index is the first row

// What the process keeps between runs of the create dialog.
struct Remembered {
    int copy_method = kAssociate;
    int plane_method = 0;
    int join_method = kJoinNone;
    int curve_fit = kCubic;
    double tolerance = 0;
    int max_degree = 7;
    int max_segments = 1;
    bool first_use = true;
    bool confirm_read = false;
    bool confirm = false;
    bool facet_mix = false;
    UI_SC_toolbar_method_data_s curve_toolbar{};
    UI_SC_toolbar_method_data_s face_toolbar{};
};
Remembered& remembered();

// The selection data of the two steps, from the record and the remembered rules.
void prepare_selection_data(CPROJ_UI_data_t& d);
// The OK check: true when the dialog may apply; else the failing step or
// item (the other -1) and the message.
bool validate(UI_STEPS_data_p engine, int* step, int* item, const char** message);
// The dialog in create (0) or edit (1) mode; the engine's result.
int run_dialog(int mode, CPROJ_UI_data_t& data);
// The engine's apply callback.
int apply(UI_STEPS_data_p engine);
// The number of curves the record's section holds (0 without a section).
int section_curve_count(const CPROJ_UI_data_t& d);
// The targets of the edited feature that are no faces (planes and the like):
// they count as targets though no step shows them.
int count_non_face_targets(const CPROJ_UI_data_t& d);

// Which inputs the user swapped for which while editing: the k-th removed
// entry is paired with the k-th added one. One set per edit, from reading the
// feature to the end of the apply.
struct Replacements {
    std::vector<tag_t> removed_curves, added_curves, removed_faces, added_faces;
    std::size_t curve_room = 0, face_room = 0;  // twice the feature's counts
    void reset() { *this = Replacements{}; }
};
Replacements& replacements();
// The engine's selection-change callback: records replacements while editing.
void record_replacements(UI_STEPS_data_p engine, SEL_list_p added, SEL_list_p removed);
// The rest of an apply in edit mode: new parameters for the feature.
int apply_edit(UI_STEPS_data_p engine, CPROJ_UI_data_t& d);

// Items of the create dialog (the edit dialog has no plane and copy method).
enum CreateItem {
    kPlaneMethodItem = 7, kDirectionSeparator, kDirectionLabel, kDirectionItem, kDirectionsItem, kArclengthLabel,
    kArclengthItem, kAngleItem, kCopyMethodItem, kCurveFitItem, kMaxDegreeItem, kMaxSegmentsItem, kJoinItem,
    kToleranceItem, kCreateItemCount
};

}  // namespace brevel::curves::cproj

extern "C" BREVEL_API int CPROJ_create_ui(Norvik::UICOMP_cproj* component);
extern "C" BREVEL_API void CPROJ_edit(Norvik::UICOMP_cproj* component, int* status);
// Reads the feature into a dialog record, runs the edit dialog and answers
// its result; *status 1 Back or Cancel, 3 OK, else 2. `cell` is cleared.
int CPROJ_edit_ui(Norvik::UICOMP_cproj* component, Norvik::FEATURE_RECORD* feature, int* cell, int* status);
extern "C" BREVEL_API void CPROJ_init_ui_method();
