// Extracted and linked geometry: the parameter classes and the link
// queries of hxmodel/extract_link.h.
#include "hxmodel/extract_link.h"

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "hxassemblyref/occ.h"
#include "hxcore/om_object.h"
#include "hxeval/evcrv.h"
#include "hxfeature/object_parms.h"
#include "hxmodel/extract_definitions.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace Norvik {

// The ids are 0 until the class table below has registered the classes, so other files should not
// rely on them while statics are still starting.
ParmsClassId EXTRACT_curve_parmsClassId, EXTRACT_point_parmsClassId, EXTRACT_route_port_parmsClassId,
    EXTRACT_route_segment_parmsClassId, EXTRACT_string_parmsClassId, DATUM_plane_extract_parmsClassId, DATUM_axis_extract_parmsClassId,
    EXTRACT_xx_parmsClassId, EXTRBDY_feature_parmsClassId, EXTRACT_face_parmsClassId, XX_parmsClassId;
namespace ModlCurve {
ParmsClassId ExtractCurvesParmsClassId;
}
namespace ModlFeature {
ParmsClassId ExtractFacetParmsClassId, ExtractFaceParmsClassId;
}
ParmsClassId DATUM_extract_parmsClassId;

// Builds the object in memory the caller supplies, which must hold at least the Size that the
// class row names beside this callback. Null memory gives null and no constructor runs. The memory
// stays the caller's to release.
OM::Object* EXTRACT_curve_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) EXTRACT_curve_parms(memoryType, context) : nullptr;
}

OM::Object* XX_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) XX_parms(memoryType, context) : nullptr;
}

namespace {

// The third field names a parent class and the fourth says how objects are created and how large
// they are. Rows without a fourth field leave it at its default. The datum plane and axis name
// their parent by string, and that parent has its own row after theirs.
const hx::feature::ParmsClassRow extract_link_rows[] = {
    {"Norvik::EXTRACT_curve_parms", &EXTRACT_curve_parmsClassId, nullptr,
     {&EXTRACT_curve_parms::CreateCallback, &EXTRACT_curve_parms::Size}},
    {"Norvik::ModlCurve::ExtractCurvesParms", &ModlCurve::ExtractCurvesParmsClassId, nullptr},
    {"Norvik::EXTRACT_point_parms", &EXTRACT_point_parmsClassId, nullptr, hx::feature::object_holding_layout},
    {"Norvik::EXTRACT_route_port_parms", &EXTRACT_route_port_parmsClassId, nullptr,
     hx::feature::object_holding_layout},
    {"Norvik::EXTRACT_route_segment_parms", &EXTRACT_route_segment_parmsClassId, nullptr},
    {"Norvik::EXTRACT_string_parms", &EXTRACT_string_parmsClassId, nullptr},
    {"Norvik::DATUM_plane_extract_parms", &DATUM_plane_extract_parmsClassId, "Norvik::DATUM_extract_parms",
     hx::feature::object_holding_layout},
    {"Norvik::DATUM_axis_extract_parms", &DATUM_axis_extract_parmsClassId, "Norvik::DATUM_extract_parms",
     hx::feature::object_holding_layout},
    // The common parent of the extracted datums, which holds their datum.
    {"Norvik::DATUM_extract_parms", &DATUM_extract_parmsClassId, nullptr, hx::feature::object_holding_layout},
    {"Norvik::ModlFeature::ExtractFacetParms", &ModlFeature::ExtractFacetParmsClassId, nullptr},
    {"Norvik::EXTRACT_xx_parms", &EXTRACT_xx_parmsClassId, nullptr},
    {"Norvik::EXTRBDY_feature_parms", &EXTRBDY_feature_parmsClassId, nullptr},
    {"Norvik::EXTRACT_face_parms", &EXTRACT_face_parmsClassId, nullptr},
    {"Norvik::ModlFeature::ExtractFaceParms", &ModlFeature::ExtractFaceParmsClassId, nullptr},
    {"Norvik::XX_parms", &XX_parmsClassId, nullptr, {&XX_parms::CreateCallback, &XX_parms::Size}},
};

const hx::feature::ParmsClassTable extract_link_classes{extract_link_rows};

// The attributes over the object the parameters hold, given once the table
// has registered the classes (this file's statics start in order).
OM::AttributeId point_attribute{0, -1, -1}, datum_attribute{0, -1, -1}, port_attribute{0, -1, -1};
const struct ObjectAttributes {
    // The object exists for what its constructor does at start-up. It passes the addresses of the
    // class ids and attributes, so moving it above the table would hand over ids that are still 0.
    ObjectAttributes() {
        hx::feature::add_object_attribute(&EXTRACT_point_parmsClassId, &point_attribute, "point", 0x80007101);
        // Attached to the common parent, so one attribute serves both the datum plane and the
        // datum axis.
        hx::feature::add_object_attribute(&DATUM_extract_parmsClassId, &datum_attribute, "datum", 0x80007102);
        hx::feature::add_object_attribute(&EXTRACT_route_port_parmsClassId, &port_attribute, "port", 0x80007103);
    }
} object_attributes;

// What a linked curve's edit changes of its parameters, undoably: the link
// broken, the source's parents removed, the curve reversed.
struct CurveLink {
    // Set by BreakLink. No method here sets it back to false; that takes undo or a reset of the
    // table.
    bool broken = false;
    bool parents_removed = false;
    // Unlike the other two flags this one can go both ways, as SetReversed stores the value it is
    // given.
    bool reversed = false;
};

// Keyed by the tag of the parameters object, not by its address, and built on first use so the
// registrar below can rely on it.
hx::model::LoggedTable<CurveLink>& curve_links() {
    static hx::model::LoggedTable<CurveLink> table;
    return table;
}

// A reset drops the rows, after which each curve reads as linked, with its parents and not
// reversed.
const hx::StateRegistrar reset_curve_links{"linked curves", [] { curve_links().clear(); }};

// Parameters that were not edited have no row and read as all false. The result is a copy, so
// changing it has no effect until it is put back.
CurveLink link_of(const Norvik::EXTRACT_curve_parms* parms) {
    const CurveLink* link = curve_links().find(OM_ask_object_tag(parms));
    return link ? *link : CurveLink{};
}

// Reads the record, edits the copy and puts the whole record back, which keeps the change in the
// undo log and the other flags intact. For example, SetReversed(true) on a broken link stores
// broken = true, parents_removed = false, reversed = true.
void change_link(const Norvik::EXTRACT_curve_parms* parms, const std::function<void(CurveLink&)>& edit,
                 const std::string& what) {
    CurveLink link = link_of(parms);
    edit(link);
    curve_links().put(OM_ask_object_tag(parms), link, what);
}

}  // namespace

tag_t EXTRACT_curve_parms::GetCurve() const {
    // The parameters themselves are not read for the curve: the answer is the programmed one or
    // the neutral one. `this` is passed as a plain pointer to identify the object in the record.
    return hx::recorded<tag_t>(HX_CALL_SITE("Norvik::EXTRACT_curve_parms::GetCurve"), static_cast<const void*>(this));
}

logical EXTRACT_curve_parms::IsLinkBroken() const {
    // The full name is spelled out because __func__ would give just the method name, which does
    // not tell one class from another.
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_curve_parms::IsLinkBroken"), static_cast<const void*>(this));
    if (call.programmed()) return call.result<logical>();
    return link_of(this).broken;
}

void EXTRACT_curve_parms::BreakLink() {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_curve_parms::BreakLink"), static_cast<const void*>(this));
    // When the call is programmed the table is left alone, so IsLinkBroken goes on answering from
    // the earlier state. RemoveSourceParents and SetReversed follow the same rule.
    if (call.programmed()) return;
    change_link(this, [](CurveLink& link) { link.broken = true; }, "link broken");
}

void EXTRACT_curve_parms::RemoveSourceParents() {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_curve_parms::RemoveSourceParents"),
                      static_cast<const void*>(this));
    if (call.programmed()) return;
    // Sets its own flag and leaves `broken` alone, so removing the parents does not make
    // IsLinkBroken answer true.
    change_link(this, [](CurveLink& link) { link.parents_removed = true; }, "source parents removed");
}

logical EXTRACT_curve_parms::GetReversed() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_curve_parms::GetReversed"), static_cast<const void*>(this));
    if (call.programmed()) return call.result<logical>();
    return link_of(this).reversed;
}

void EXTRACT_curve_parms::SetReversed(logical reversed) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_curve_parms::SetReversed"), static_cast<const void*>(this),
                      reversed);
    if (call.programmed()) return;
    // The comparison turns any nonzero logical into true. Setting false keeps the row and stores
    // false in it, so the step can be undone like any other.
    change_link(this, [reversed](CurveLink& link) { link.reversed = reversed != 0; }, "curve reversed");
}

void XX_parms::BreakLinks() {
    // Recorded and nothing more: the curve_links table belongs to EXTRACT_curve_parms and is not
    // touched from here.
    hx::recorded<void>(HX_CALL_SITE("Norvik::XX_parms::BreakLinks"), static_cast<const void*>(this));
}

}  // namespace Norvik

logical EXTRACT_is_extracted_pilo(FEATURE_RECORD_p_t frec) {
    // The feature is recorded by tag, and a null one as NULL_TAG, so the query can be asked
    // without a feature. The other feature queries of this group do the same.
    return hx::recorded<logical>(HX_CALL_SITE(__func__), frec ? frec->Tag() : NULL_TAG);
}

logical EXTRACT_is_extract_dumb(FEATURE_RECORD_p_t frec) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), frec ? frec->Tag() : NULL_TAG);
}

int EXTRACT_apply_user_name_if_present(int mode, tag_t source, FEATURE_RECORD_p_t frec) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), mode, source, frec ? frec->Tag() : NULL_TAG);
}

logical EXTRACT_check_ip_extract(tag_t body, tag_t* source, tag_t* context) {
    // Cleared before the call, so an answer of false leaves NULL_TAG in both outputs and not what
    // the caller had there.
    if (source) *source = NULL_TAG;
    if (context) *context = NULL_TAG;
    return hx::recorded<logical>(HX_CALL_SITE(__func__), body, source, context);
}

logical PROM_is_prom_feature_frec(FEATURE_RECORD_p_t frec) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), frec ? frec->Tag() : NULL_TAG);
}

// Makes a curve evaluator for the object and hands it to the caller; nothing here keeps or
// releases it. The direction is reported as not reversed.
void* CURVE_extract_curve_data(tag_t extracted, tag_t object, logical* reversed) {
    hx::HostCall call(HX_CALL_SITE(__func__), extracted, object, reversed);
    // A programmed call answers null whatever value was programmed, and *reversed is not written
    // on this path.
    if (call.programmed()) return nullptr;
    if (reversed) *reversed = false;
    // An occurrence is replaced by its prototype, so the evaluator is built on the prototype's
    // curve and does not carry the occurrence's position. Any other object is used as it is.
    const tag_t prototype = OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object;
    int form = 0;
    void* evaluator = nullptr;
    // A failure of evcrvu comes back as null without its code, so the caller can tell that there
    // is no evaluator but not why.
    if (evcrvu(prototype, &form, &evaluator) != 0) return nullptr;
    return evaluator;
}

int CURVE_extract_set_definition(tag_t extracted, int update_option, tag_t source, tag_t xform) {
    // Unlike the set-definition calls for datums, points and sketches, this one stores nothing, so
    // definition_of finds no entry on its account.
    return hx::recorded<int>(HX_CALL_SITE(__func__), extracted, update_option, source, xform);
}

// Written out and not as hx::recorded because the default must be true: a selection is accepted
// unless a session programs a refusal. The PROD_INT checks that answer true are written out for
// the same reason.
logical UI_EXTRACT_check_selection(tag_t object, logical linked) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, linked);
    if (call.programmed()) return call.result<logical>();
    return true;
}

void UI_EXTRACT__update_selection_status(QJUI_selection_s* selection) {
    // The selection is passed on as a bare address and is neither read nor changed here.
    hx::recorded<void>(HX_CALL_SITE(__func__), static_cast<const void*>(selection));
}

void UI_EXTRACT__display_selected(tag_t object, int count) { hx::recorded<void>(HX_CALL_SITE(__func__), object, count); }

void UI_EXTRACT__display_deselected(tag_t object, int count) {
    hx::recorded<void>(HX_CALL_SITE(__func__), object, count);
}

// Neutral answer false, while the selection checks below answer true. A caller that does not ask
// this first still finds its selections accepted.
logical PROD_INT_is_prod_int_enabled() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }

logical PROD_INT_check_geometry_selection(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    return true;
}

logical PROD_INT_is_prod_int_selectable(tag_t candidate) {
    hx::HostCall call(HX_CALL_SITE(__func__), candidate);
    if (call.programmed()) return call.result<logical>();
    return true;
}

logical PROD_INT_check_geometry_selections(int count, const tag_t* objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, objects);
    if (call.programmed()) return call.result<logical>();
    // The objects are not examined one by one, so an empty selection is accepted too.
    return true;
}

namespace {
// Taking the approval back does not fail: commands do it on their way out.
const hx::GivesBack cancel_approval_gives_back{"Norvik::Assy::Vesko::UpdateUtils::CancelUserApprovedDelete"};

// The approval is the assembly update's, not a command's: one flag.
bool delete_approval = false;
// The flag's value when the balance was last started. It lets the check tell an approval that was
// already there from one left behind since.
bool delete_approval_baseline = false;

// Clears the flag but not the baseline, which is taken by the last function of the balance
// registrar.
const hx::StateRegistrar reset_approval{"delete approval", [] { delete_approval = false; }};
// Two functions work as a pair: the first reports what was left behind, the second notes the
// starting value it compares with.
const hx::BalanceRegistrar approval_balance{{
    "delete approval",
    [] {
        std::vector<std::string> problems;
        // Reports a flag raised since the baseline and still set. Baseline false and flag true is
        // a problem; true and true is not, and neither is an approval that has been taken back.
        if (delete_approval && !delete_approval_baseline)
            problems.push_back("the approval for deletions during an update is left set");
        return problems;
    },
    [] { delete_approval_baseline = delete_approval; },
}};
}  // namespace

namespace Norvik::Assy::Vesko {

// Hands out the same object each time and records that it was asked for. The approval lives in the
// file's flag and not in this object.
UpdateUtils* UpdateUtils::Instance() {
    static UpdateUtils instance;
    hx::HostCall call(HX_CALL_SITE("Norvik::Assy::Vesko::UpdateUtils::Instance"));
    return &instance;
}

bool UpdateUtils::HasUserApprovedDelete() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::Assy::Vesko::UpdateUtils::HasUserApprovedDelete"));
    // A programmed answer does not change the flag, so delete_approved below may say something
    // else at the same moment.
    if (call.programmed()) return call.result<logical>() != 0;
    return delete_approval;
}

void UpdateUtils::SetUserApprovedDelete() {
    hx::HostCall call(HX_CALL_SITE("Norvik::Assy::Vesko::UpdateUtils::SetUserApprovedDelete"));
    if (call.programmed()) return;
    // A flag and not a count: setting it twice still takes a single cancel to clear it.
    delete_approval = true;
}

void UpdateUtils::CancelUserApprovedDelete() {
    hx::HostCall call(HX_CALL_SITE("Norvik::Assy::Vesko::UpdateUtils::CancelUserApprovedDelete"));
    if (call.programmed()) return;
    // Cancelling without an approval just leaves the flag false, so a command may call this on
    // every way out. A programmed call skips this line and an approval given earlier stays set.
    delete_approval = false;
}

}  // namespace Norvik::Assy::Vesko

namespace hx::extract_link {
// Reads the flag directly, so asking leaves no recorded call and programmed answers have no effect
// on it.
bool delete_approved() { return delete_approval; }
}  // namespace hx::extract_link

// The attributes have internal linkage, and these references are the names other files use. They
// refer to the objects and are not copies, so a reader sees the values ObjectAttributes fills in
// during start-up.
const Norvik::OM::AttributeId& ATT_point__EXTRACT = Norvik::point_attribute;
const Norvik::OM::AttributeId& ATT_datum__DATUM = Norvik::datum_attribute;
const Norvik::OM::AttributeId& ATT_port__ROUTE = Norvik::port_attribute;
