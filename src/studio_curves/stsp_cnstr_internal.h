// What the position's operations share between their files: the parts of
// the specify-constraint tool, coordinate conversions for the markers, the
// command's settings and active view, and the tag attribute of each kind.
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/types.h"

struct STSP_UI_data_t;
struct STSP_UI_settings;
namespace Norvik {
class STSP_cnstr;
}

namespace brevel::stsp {

// Parts of the specify-constraint tool (DYNCS_disp_obj_type_t values).
inline constexpr int kToolMagnitude = 2;  // tangent magnitude, and a symmetric direction
inline constexpr int kToolCurvature = 3;
inline constexpr int kToolTangent = 5;    // tangent direction

// Marker positions are absolute (displayed-part) coordinates.
void to_absolute(const double in[3], double out[3]);
void to_work(const double in[3], double out[3]);
// The view of the selection's current gesture, else the work view.
tag_t active_view(const STSP_UI_data_t* record);
// An object of another part of the assembly cannot carry a G1, G2 or G3
// constraint (status line shown, false); an occurrence of the work part
// stands for its prototype.
bool same_part(tag_t* object);
// Sets the command's mark for an event; true when a new one was set, which a
// refusal may then take back without touching the marks of earlier events.
bool set_event_mark(STSP_UI_data_t* record, int event);
// The command's settings through the position's spline; null without them.
const STSP_UI_settings* settings_of(Norvik::STSP_cnstr* constraint);

}  // namespace brevel::stsp

namespace Norvik {
// The tag attribute of kinds 0 to 4; null for any other kind.
Norvik::OM::AttributeId* STSP_cnstr_tag_attribute(int kind);
}  // namespace Norvik
