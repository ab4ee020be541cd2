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
    cancelled_or_applied // 2 when the answer is -3, else 3
};

// Extra marks and behaviour of a launcher row.
enum LaunchFlags : unsigned {
    launch_plain = 0,
    launch_can_be_edited = 1u << 0,
    launch_can_be_inquired = 1u << 1,  // and the feature-type listing as inquire
    launch_refresh_display = 1u << 2,  // redraw after the command returns
};

struct LaunchRow {
    const char* registrar;  // the registration function that registers the row
    const Norvik::OM::ClassId* parms_class;
    const char* command;  // host command class name
    EditAnswer answer;
    unsigned flags;
};

std::span<const LaunchRow> launch_rows();
int edit_result_of(EditAnswer mapping, int answer);
// Registers the rows of `registrar`, in table order.
void register_launchers(const char* registrar);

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
