// Taper information: what the host's feature inquiry lists for a taper -
// the feature's type, one line per draft-angle set, the draft plane's
// reference point and the draft direction, each saying whether it is
// associative; on request the point and direction are also shown.
#include "analysis/taper_inquire.h"

#include <cstdio>

#include "frame/scope_guards.h"
#include "hxcore/om_class.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_refresh.h"
#include "hxfeature/frec.h"
#include "hxgeom/smart_object.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxmodelcore/taper.h"
#include "hxpartdoc/exp.h"

namespace {

// The texts of one listed reference: its heading and its two associations.
struct ReferenceTexts {
    const char* format;
    const char* associative;
    const char* plain;
};

constexpr ReferenceTexts kRefPoint{"Ref Point: %s", "Associative Draft plane reference point.",
                                   "Non-associative Draft plane reference point."};
constexpr ReferenceTexts kDirection{"Direction: %s", "Associative Draft direction.", "Non-associative Draft direction."};

void list_feature_type(Norvik::FEATURE_RECORD* frec) {
    char* name = FREC_ask_displayed_name(frec);
    brevel::ScopeExit free_name([name] { SM_free(name); });
    char line[512];
    std::snprintf(line, sizeof line, "Feature Type - %s", name ? name : "");
    base_ListWin_OutputLine(line);
}

void list_angles(int count, const tag_t* angles) {
    for (int i = 0; i < count; ++i) {
        double value = 0.0;
        EXP_ask_value_of_exp(angles[i], &value);
        char label[64];
        std::snprintf(label, sizeof label, "Set%d Draft Angle", i + 1);
        base_ListWin_OutputReal(label, value);
    }
}

// The draft angles of a faces taper or of a body taper, none for another class.
void UI_TAPER__list_draft_angles(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    if (parms == nullptr) return;
    if (Norvik::OM::IsSubClass(parms->ClassId(), Norvik::TAPER_PARMSClassId)) {
        auto* p = static_cast<Norvik::TAPER_PARMS*>(parms);
        list_angles(p->n_angles, p->angles);
    } else if (Norvik::OM::IsSubClass(parms->ClassId(), Norvik::DD_taper_body_parmsClassId)) {
        auto* p = static_cast<Norvik::DD_taper_body_parms*>(parms);
        list_angles(p->n_angles, p->angles);
    }
}

// A point or direction: its association (and whether what it refers to is
// gone), then its coordinates.
void list_reference(tag_t object, const double xyz[3], const ReferenceTexts& texts) {
    if (SO_is_so(object)) {
        base_ListWin_OutputPrintf(nat110(texts.format), texts.associative);
        if (SO_ask_parent_status(object) != 0)
            base_ListWin_OutputLine("           Referenced object does not exist in current model.");
    } else {
        base_ListWin_OutputPrintf(nat110(texts.format), texts.plain);
    }
    base_ListWin_OutputReal("           X", xyz[0]);
    base_ListWin_OutputReal("           Y", xyz[1]);
    base_ListWin_OutputReal("           Z", xyz[2]);
}

void UI_TAPER__list_ref_point(tag_t point_tag, const double point[3]) { list_reference(point_tag, point, kRefPoint); }

void UI_TAPER__list_direction(tag_t direction_tag, const double direction[3]) {
    list_reference(direction_tag, direction, kDirection);
}

// Asks the feature's point (when it has a reference point) and lists it;
// true when listed.
bool list_point_of(Norvik::FEATURE_RECORD* frec, tag_t point_tag, double point[3]) {
    if (point_tag == NULL_TAG || FMI_invoke_ask_point(frec, point) != 0) return false;
    UI_TAPER__list_ref_point(point_tag, point);
    return true;
}

// Asks the feature's direction and lists it; true when listed. A feature
// the host knows no direction of lists none.
bool list_direction_of(Norvik::FEATURE_RECORD* frec, tag_t direction_tag, double direction[3]) {
    if (FMI_invoke_ask_direction(frec, direction) != 0) return false;
    UI_TAPER__list_direction(direction_tag, direction);
    return true;
}

}  // namespace

int UI_TAPER__inquire_taper_faces(Norvik::FEATURE_RECORD* frec, unsigned, INQUIRE_PARAMETERS* parms, int* handled) {
    list_feature_type(frec);
    UI_TAPER__list_draft_angles(frec);
    Norvik::FEATURE_PARMS* feature_parms = FREC_ask_parms_of_frec(frec);
    if (feature_parms != nullptr && OM_check_ptr_class(feature_parms, Norvik::TAPER_PARMSClassId)) {
        auto* p = static_cast<Norvik::TAPER_PARMS*>(feature_parms);
        double point[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
        const bool has_point = list_point_of(frec, p->smart_point, point);
        const bool has_direction = list_direction_of(frec, p->smart_dir, direction);
        if (has_point && has_direction && parms != nullptr && parms->display != 0) b601(point, direction);
    }
    if (handled != nullptr) *handled = 1;
    return 0;
}

int UI_TAPER__inquire_body_taper(Norvik::FEATURE_RECORD* frec, unsigned, INQUIRE_PARAMETERS*, int* handled) {
    list_feature_type(frec);
    UI_TAPER__list_draft_angles(frec);
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    if (parms != nullptr && OM_check_ptr_class(parms, Norvik::DD_taper_body_parmsClassId)) {
        double point[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
        // Only a split-line taper's parameters class keeps a reference point.
        if (parms->ClassId() == Norvik::DD_taper_edges_body_parmsClassId)
            list_point_of(frec, static_cast<Norvik::DD_taper_edges_body_parms*>(parms)->smart_point, point);
        list_direction_of(frec, static_cast<Norvik::DD_taper_body_parms*>(parms)->smart_dir, direction);
    }
    if (handled != nullptr) *handled = 1;
    return 0;
}
