// Taper information: what the host's feature inquiry lists for a taper.
// The host's display of the point and direction (its display flag) is not
// offered: the inquiry parameters it would read are the host's own record.
#include "analysis/taper_inquire.h"

#include <cstdio>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxfeature/frec.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxentity/entity.h"
#include "hxmessages/listing.h"
#include "hxmodelcore/taper.h"
#include "hxpartdoc/exp.h"

namespace {

void list_feature_type(Norvik::FEATURE_RECORD* frec) {
    char* name = FREC_ask_displayed_name(frec);
    brevel::ScopeExit free_name([name] { SM_free(name); });
    char line[512];
    std::snprintf(line, sizeof line, "Feature Type - %s", name ? name : "");
    base_ListWin_OutputLine(line);
}

void list_angle(int set, tag_t angle) {
    double value = 0.0;
    EXP_ask_value_of_exp(angle, &value);
    char label[64];
    std::snprintf(label, sizeof label, "Set%d Draft Angle", set);
    base_ListWin_OutputReal(label, value);
}

// "Ref Point" or "Direction", its association and its coordinates.
void list_reference(tag_t object, const char* title, const char* associative, const char* plain, bool direction) {
    const bool smart = SO_is_so(object);
    char line[256];
    std::snprintf(line, sizeof line, "%s: %s", title, smart ? associative : plain);
    base_ListWin_OutputLine(line);
    if (smart && SO_ask_parent_status(object) == SO_PARENT_GONE)
        base_ListWin_OutputLine("           Referenced object does not exist in current model.");
    double xyz[3] = {0, 0, 0};
    if (direction)
        DIRR_ask_direction(object, xyz);
    else
        ES_ask_coordinates_of_point(object, xyz);
    base_ListWin_OutputReal("X", xyz[0]);
    base_ListWin_OutputReal("Y", xyz[1]);
    base_ListWin_OutputReal("Z", xyz[2]);
}

void list_point(tag_t point) {
    if (point != NULL_TAG)
        list_reference(point, "Ref Point", "Associative Draft plane reference point.",
                       "Non-associative Draft plane reference point.", false);
}

void list_direction(tag_t direction) {
    if (direction != NULL_TAG)
        list_reference(direction, "Direction", "Associative Draft direction.", "Non-associative Draft direction.", true);
}

}  // namespace

int UI_TAPER__inquire_taper_faces(Norvik::FEATURE_RECORD* frec, unsigned, INQUIRE_PARAMETERS*, int* handled) {
    auto* p = static_cast<Norvik::TAPER_PARMS*>(FREC_ask_parms_of_frec(frec));
    list_feature_type(frec);
    if (p != nullptr) {
        list_angle(1, p->angle);
        list_point(p->smart_point);
        list_direction(p->smart_dir);
    }
    if (handled != nullptr) *handled = 1;
    return 0;
}

int UI_TAPER__inquire_body_taper(Norvik::FEATURE_RECORD* frec, unsigned, INQUIRE_PARAMETERS*, int* handled) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    list_feature_type(frec);
    if (parms != nullptr && OM_check_ptr_class(parms, Norvik::DD_taper_body_parmsClassId)) {
        auto* p = static_cast<Norvik::DD_taper_body_parms*>(parms);
        list_angle(1, p->angle);
        if (OM_check_ptr_class(parms, Norvik::DD_taper_edges_body_parmsClassId))
            list_point(static_cast<Norvik::DD_taper_edges_body_parms*>(parms)->smart_point);
        list_direction(p->smart_dir);
    }
    if (handled != nullptr) *handled = 1;
    return 0;
}
