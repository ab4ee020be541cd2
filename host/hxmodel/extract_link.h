// Extracted and linked geometry: the parameter classes of the features that
// copy geometry from another feature or another part (curves, points, route
// ports, composite strings, datum planes and axes, facet bodies, bodies and
// faces), and the queries and changes of their links that the library's edit
// hooks make. The extract-curve parameters' operations are journaled as
// "Norvik::EXTRACT_curve_parms::<name>" and answer what a test programs (a
// neutral answer otherwise: the curve NULL_TAG, the link not broken, not
// reversed); the other queries are recorded the same way unless noted.
#pragma once

#include <cstdint>

#include "hxfeature/parms_classes.h"

struct QJUI_selection_s;

namespace Norvik {

// The parameters of an extracted or linked curve.
class EXTRACT_curve_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(EXTRACT_curve_parms); }

    // The smart object (the curve) the feature produced.
    tag_t GetCurve() const;
    // Whether the link to the source is broken.
    logical IsLinkBroken() const;
    // The two operations of breaking the link: the link itself, then the
    // source's parents (the curve keeps its geometry).
    void BreakLink();
    void RemoveSourceParents();
    // The reversed flag of the curve's smart-object parameters.
    logical GetReversed() const;
    void SetReversed(logical reversed);

protected:
    EXTRACT_curve_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

// The parameters of a linked exterior: its links are broken through them
// (journaled "Norvik::XX_parms::BreakLinks"); the rest of its data is asked
// with XX_ask_feature_data (hxmodel/linked_exterior.h).
class XX_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(XX_parms); }

    void BreakLinks();

protected:
    XX_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

extern ParmsClassId EXTRACT_curve_parmsClassId, EXTRACT_point_parmsClassId, EXTRACT_route_port_parmsClassId,
    EXTRACT_route_segment_parmsClassId, EXTRACT_string_parmsClassId, DATUM_plane_extract_parmsClassId, DATUM_axis_extract_parmsClassId,
    EXTRACT_xx_parmsClassId, EXTRBDY_feature_parmsClassId, EXTRACT_face_parmsClassId, XX_parmsClassId;
namespace ModlCurve {
extern ParmsClassId ExtractCurvesParmsClassId;
}
namespace ModlFeature {
extern ParmsClassId ExtractFacetParmsClassId, ExtractFaceParmsClassId;
}
// The parent of DATUM_plane_extract_parms and DATUM_axis_extract_parms.
extern ParmsClassId DATUM_extract_parmsClassId;

}  // namespace Norvik

// Whether the feature's extract is position independent.
logical EXTRACT_is_extracted_pilo(FEATURE_RECORD_p_t frec);
// Whether the feature's extract keeps no associativity to its source.
logical EXTRACT_is_extract_dumb(FEATURE_RECORD_p_t frec);
// Gives the feature the user name of the source when it has one (mode 1:
// when the feature has none of its own). 0 or the host's code.
int EXTRACT_apply_user_name_if_present(int mode, tag_t source, FEATURE_RECORD_p_t frec);
// Whether the body is an inter-part extract; when it is, its source body and
// the assembly context it is placed in.
logical EXTRACT_check_ip_extract(tag_t body, tag_t* source, tag_t* context);
// Whether the feature is a promotion feature (an extracted body promoted
// from an assembly).
logical PROM_is_prom_feature_frec(FEATURE_RECORD_p_t frec);

// The curve evaluator (hxeval/evcrv.h, released with evcrvf) of `object` as
// the extracted curve copies it, and whether the copy runs reversed. The
// stand-in opens the object's own evaluator (not reversed); null for an
// object it cannot evaluate.
void* CURVE_extract_curve_data(tag_t extracted, tag_t object, logical* reversed);
// Gives the extracted curve a new definition: the source, its
// transformation and the update option. 0 or the host's code.
int CURVE_extract_set_definition(tag_t extracted, int update_option, tag_t source, tag_t xform);

// The object selection of the host's extract dialogs: whether the object
// may be a source of a linked (or extracted) copy (true unless programmed),
// the selection status line after a pick was taken back, and the display of
// a picked or released source with the count held.
logical UI_EXTRACT_check_selection(tag_t object, logical linked);
void UI_EXTRACT__update_selection_status(QJUI_selection_s* selection);
void UI_EXTRACT__display_selected(tag_t object, int count);
void UI_EXTRACT__display_deselected(tag_t object, int count);

// The product interface: whether it is enabled, and whether it accepts the
// object as geometry to link (true unless programmed).
logical PROD_INT_is_prod_int_enabled();
logical PROD_INT_check_geometry_selection(tag_t object);
// Whether an object of another part than the limiting feature's may be
// picked, and whether the picked objects may be taken as geometry (both true
// unless programmed).
logical PROD_INT_is_prod_int_selectable(tag_t candidate);
logical PROD_INT_check_geometry_selections(int count, const tag_t* objects);

// The "approval for deletions" of the assembly update: the break of a link
// deletes the source's parents, which the update would otherwise ask about.
// Journaled as "Norvik::Assy::Vesko::UpdateUtils::<name>".
namespace Norvik::Assy::Vesko {
class UpdateUtils {
public:
    static UpdateUtils* Instance();
    bool HasUserApprovedDelete() const;
    void SetUserApprovedDelete();
    void CancelUserApprovedDelete();
    // Switches the warnings of inter-part link updates on or off (on at the
    // start); answers the setting before the call. A command that switches
    // them off puts them back before it ends (the session's balance check
    // "link update warnings" reports them left off).
    static bool EnableUpdateLinkWarnings(bool enable);
};
}  // namespace Norvik::Assy::Vesko

namespace hx::extract_link {
// Whether the deletion approval is set now (for the balance check).
bool delete_approved();
}  // namespace hx::extract_link
