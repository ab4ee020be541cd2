// Feature edit hooks that only start the host command editing the feature:
// one table of feature-parameters class, host command and answer mapping,
// walked by one launcher; plus the hooks that decide which command to start
// (point set, smart-collector tests), the stub-feature hooks and the
// replace-feature entry point. The mirror body lists its type as inquire.
#pragma once

#include <span>

#include "frame/brevel_export.h"
#include "hxfeature/fmi.h"

namespace brevel::frame {

// How a launcher turns the host command's answer into the edit result.
enum class EditAnswer {
    command,             // the answer unchanged
    command_plus_5,      // the answer + 5 (-2 gives 3, -3 gives 2)
    cancelled_or_applied, // 2 when the answer is -3, else 3
    untouched            // the result is left as the host gave it
};

// Extra marks and behaviour of a launcher row.
enum LaunchFlags : unsigned {
    launch_plain = 0,
    launch_can_be_edited = 1u << 0,
    launch_can_be_inquired = 1u << 1,  // and the feature-type listing as inquire
    launch_refresh_display = 1u << 2,  // redraw after the command returns
    launch_returns_answer = 1u << 3,   // the hook returns the command's answer, not 0
    launch_shares_callback = 1u << 4,  // registered with the callback of the registrar's first row
};

// Which of two commands a row starts: the alternate one when the test holds.
using LaunchChoice = logical (*)(Norvik::FEATURE_RECORD* frec);

struct LaunchRow {
    const char* registrar;  // the registration function that registers the row
    const Norvik::OM::ClassId* parms_class;
    const char* command;  // host command class name
    EditAnswer answer;
    unsigned flags;
    LaunchChoice use_alternate = nullptr;     // null: always `command`
    const char* alternate = nullptr;          // the command started when the test holds
    FMI_do_edit_dialog_fn_t named = nullptr;  // the row's own named hook, registered in its place
};

std::span<const LaunchRow> launch_rows();
int edit_result_of(EditAnswer mapping, int answer);
// Registers the rows of `registrar`, in table order.
void register_launchers(const char* registrar);
// Runs the first row of `registrar` on the feature: what a named hook does.
int launch_row_of(const char* registrar, Norvik::FEATURE_RECORD* frec, int* result);

}  // namespace brevel::frame

// Registration functions the hub calls.
void MIRROR_CRV_init_ui_method();
void VIRTUAL_CURVE_init_ui_method();
void CIRCULAR_BLEND_CURVE_init_ui_method();
void CURVELENGTH_init_ui_method();
void GROUP_FACE_init_ui_method();
void DELETE_FACE_init_ui_method();
void RAPID_SURFACE_init_ui_method();
void OFFSET_EMBOSS_init_ui_method();
void EMBOSS_init_ui_method();
void AFB_init_ui_method();
void MOVE_OBJECT_init_ui_method();
void MAPLE_init_ui_method();
void ONESTEP_UNFORM_init_ui_method();
void UNTRIM_ui_init_method();
void UNSEW_init_ui_method();
void PATCH_OPENINGS_init_ui_method();
void GLOBAL_SHAPING_init_ui_method();
void MODL__mirror_init_ui_method();
void PRIM_init_ui_method();
void POINT_SET_init_ui_method();
void CM_STUB_init_ui_method();
namespace Norvik::ModlFeatureUI {
void InitMidSurfaceUIMethods();
void InitSplitBodyUIMethod();
void InitTrimBody2UIMethod();
void SmartCollectorInitUIMethod();
}  // namespace Norvik::ModlFeatureUI

// Starts the host's replace-feature command on the feature; its answer is not used.
BREVEL_API void MODL_REDEF_replace_frecs_ui(Norvik::FEATURE_RECORD* frec);
