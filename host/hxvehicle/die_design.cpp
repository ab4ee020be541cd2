// The die-design, die-engineering, weld and vehicle-design applications of
// the stand-in: their classes, predicates by class, the ribbon feature
// (stateful: what each ribbon keeps) and the applications that register
// their own edit dialogs when their post actions load them.
#include "hxvehicle/die_design.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/mb.h"
#include "hxfeature/fmi.h"
#include "hxgeom/smart_direction.h"
#include "hxsteps/cmp_rt.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace Norvik {

OM::ClassId FEATURE_CURVE_PARMSClassId, DIE_BODY_PARMSClassId, DIE_CURVE_PARMSClassId, DIE_BODY_CURVE_PARMSClassId,
    DIEDES_BODY_PARMSClassId, DIEDES_CURVE_PARMSClassId, DIEDES_GENERIC_BODY_PARMSClassId,
    DiedesGenericBCNewParmsClassId, DIE_TRMSTL_PARMSClassId, DIE_DRBD_PARMSClassId, FILLWELD_PARMSClassId;
namespace DieEng {
OM::ClassId TrimLineDevelopmentClassId, QuickBinderClassId;
}
namespace VD {
OM::ClassId TireEnvelopeClassId, PedestrianProtectionClassId;
}

namespace {
// Each row gives a class name, the id variable that belongs to it and the name of its parent
// class, or null where none is named. Parents stand above the rows that name them. Only the
// ribbon's row carries creation and size callbacks.
const hx::feature::ParmsClassRow rows[] = {
    {"Norvik::FEATURE_CURVE_PARMS", &FEATURE_CURVE_PARMSClassId, nullptr},
    {"Norvik::DIE_BODY_PARMS", &DIE_BODY_PARMSClassId, nullptr},
    {"Norvik::DIE_CURVE_PARMS", &DIE_CURVE_PARMSClassId, nullptr},
    {"Norvik::DIE_BODY_CURVE_PARMS", &DIE_BODY_CURVE_PARMSClassId, "Norvik::FEATURE_CURVE_PARMS"},
    {"Norvik::DIEDES_BODY_PARMS", &DIEDES_BODY_PARMSClassId, nullptr},
    {"Norvik::DIEDES_CURVE_PARMS", &DIEDES_CURVE_PARMSClassId, nullptr},
    {"Norvik::DIEDES_GENERIC_BODY_PARMS", &DIEDES_GENERIC_BODY_PARMSClassId, nullptr},
    {"Norvik::DiedesGenericBCNewParms", &DiedesGenericBCNewParmsClassId, "Norvik::FEATURE_CURVE_PARMS"},
    {"Norvik::DIE_TRMSTL_PARMS", &DIE_TRMSTL_PARMSClassId, "Norvik::DIEDES_BODY_PARMS",
     {&DIE_TRMSTL_PARMS::CreateCallback, &DIE_TRMSTL_PARMS::Size}},
    {"Norvik::DIE_DRBD_PARMS", &DIE_DRBD_PARMSClassId, "Norvik::DIEDES_CURVE_PARMS"},
    {"Norvik::FILLWELD_PARMS", &FILLWELD_PARMSClassId, "Norvik::DIEDES_GENERIC_BODY_PARMS"},
    {"Norvik::DieEng::TrimLineDevelopment", &DieEng::TrimLineDevelopmentClassId, "Norvik::DIEDES_BODY_PARMS"},
    {"Norvik::DieEng::QuickBinder", &DieEng::QuickBinderClassId, "Norvik::DIEDES_BODY_PARMS"},
    {"Norvik::VD::TireEnvelope", &VD::TireEnvelopeClassId, nullptr},
    {"Norvik::VD::PedestrianProtection", &VD::PedestrianProtectionClassId, "Norvik::DIEDES_GENERIC_BODY_PARMS"},
};
// Must stay below rows: objects of one source file are initialized in order of definition, and
// this one is built from them.
const hx::feature::ParmsClassTable declared{rows};
}  // namespace

}  // namespace Norvik

namespace {

using hx::die_design::Ribbon;

// What each ribbon keeps, by feature tag. Create and update write it, Load and
// hx::die_design::ribbon read it, and the session reset empties it. The local static is built on
// first use, whichever static initializer asks first.
std::map<tag_t, Ribbon>& ribbons() {
    static std::map<tag_t, Ribbon> r;
    return r;
}

// Goes through the live record first, so a record for which there is none is of no class, and only
// then tests the class of its parameters object. The predicates below and the update rest on this
// answer.
bool is_of(Norvik::FEATURE_RECORD* frec, Norvik::OM::ClassId class_id) {
    Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    return live != nullptr && OM_check_ptr_class(hx::feature::parms_of(live->Tag()), class_id);
}

// Keeps at most 132 characters; a text of 140 loses its last 8. strncpy writes no terminator when
// the source fills the room it is given, hence the explicit zero in the last place.
void copy_text(char (&to)[DIE_TRMSTL_TEXT_SIZE], const std::string& from) {
    std::strncpy(to, from.c_str(), DIE_TRMSTL_TEXT_SIZE - 1);
    to[DIE_TRMSTL_TEXT_SIZE - 1] = '\0';
}

// What the record says of the ribbon, its profile from the ribbon tool's string.
Ribbon ribbon_of(const DIE_TRMSTL_s& data) {
    // Texts and profile are copied into the ribbon's own strings and vector, so the result does
    // not depend on the caller's record afterwards. The three text fields must be zero-terminated.
    // Flags, component and the profile and results arrays are not taken over.
    Ribbon r;
    r.profile = hx::strings::objects(&data.ribbon_tool, 0);
    r.offset_distance = data.offset_distance;
    r.angle = data.angle;
    r.minimum_radius = data.minimum_radius;
    r.view_direction = data.view_direction;
    r.side = data.side;
    return r;
}

// The applications: which feature classes each one edits once loaded.
struct Application {
    const char* post_actions;
    const char* name;
    // Pointers to the ids rather than their values, so that an id is read when the application
    // loads and not when this list is built.
    std::vector<const Norvik::OM::ClassId*> classes;
};

const Application& die_engineering() {
    static const Application a{"QJ_MODELING_DIEENG_INTERNAL_LOAD_ONLY", "die engineering",
                               {&Norvik::DIE_BODY_PARMSClassId, &Norvik::DIE_CURVE_PARMSClassId,
                                &Norvik::DIE_DRBD_PARMSClassId, &Norvik::DieEng::TrimLineDevelopmentClassId,
                                &Norvik::DieEng::QuickBinderClassId}};
    return a;
}

const Application& die_design() {
    static const Application a{"QJ_MODELING_DIEDES_INTERNAL_LOAD_ONLY", "die design",
                               {&Norvik::DIEDES_BODY_PARMSClassId, &Norvik::DIEDES_CURVE_PARMSClassId,
                                &Norvik::DIEDES_GENERIC_BODY_PARMSClassId}};
    return a;
}

// The application is a template argument because the dialog is registered as a plain function,
// which can carry no state; each application thus gets its own instance that knows its name. A
// null record is logged with tag 0, and the response may be null.
template <const Application& (*app)()>
int application_edit(Norvik::FEATURE_RECORD* frec, int* response) {
    hx::journal().add_event("application.edit", std::vector<std::string>{app().name, std::to_string(frec ? frec->Tag() : 0)});
    if (response) *response = 3;
    return 0;
}

// Only places the load step under the application's post action name. The edit dialogs are
// registered when that action runs, so before then none of the application's classes has its
// dialog from here.
template <const Application& (*app)()>
void offer_application() {
    hx::menubar::set_post_actions(app().post_actions, [] {
        hx::journal().add_event("application.loaded", app().name);
        for (const Norvik::OM::ClassId* c : app().classes) FMI_set_do_edit_dialog(*c, &application_edit<app>);
        return true;
    });
}

void offer_applications() {
    offer_application<die_engineering>();
    offer_application<die_design>();
}

// After the menubar's own reset (which forgets every post action): the
// applications are there to load in every session.
const hx::StateRegistrar reset_applications{"vehicle applications", [] {
    // Kept ribbons belong to one session; entries left behind could be taken for those of a new
    // feature that gets the same tag.
    ribbons().clear();
    offer_applications();
}};
// Offers the applications once at program start too, since the registrar above acts on a reset.
// The comma expression just gives the call a variable to initialize.
const bool applications_offered = (offer_applications(), true);

// The view crossed with the tangent, as a unit vector; reversed for side 1.
void across(int side, const double view[3], const double tangent[3], double direction[3]) {
    direction[0] = view[1] * tangent[2] - view[2] * tangent[1];
    direction[1] = view[2] * tangent[0] - view[0] * tangent[2];
    direction[2] = view[0] * tangent[1] - view[1] * tangent[0];
    const double n = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // When view and tangent are parallel, or one of them is zero, the length is 0 and the scale
    // becomes 0 too. The result is then the zero vector instead of a division by zero, so callers
    // can't count on unit length.
    const double scale = (n > 0 ? 1 / n : 0) * (side == 1 ? -1 : 1);
    for (int i = 0; i < 3; ++i) direction[i] *= scale;
}

}  // namespace

namespace Norvik {

OM::Object* DIE_TRMSTL_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) DIE_TRMSTL_PARMS(memoryType, context) : nullptr;
}

// Copies the kept ribbon into the record, then rebuilds the ribbon tool around the profile. A
// parameters object with no kept ribbon loads the defaults of Ribbon: empty texts, no view
// direction, side 0 and no profile entities. The record's feature is read but not changed.
int DIE_TRMSTL_PARMS::Load(DIE_TRMSTL_s* data) {
    hx::HostCall call(HX_CALL_SITE("Norvik::DIE_TRMSTL_PARMS::Load"), static_cast<const void*>(this), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return 1;
    Ribbon r;
    // The map is keyed by tag while this object is only known by address, so the entries are
    // searched for the one whose parameters object this is.
    for (const auto& [tag, kept] : ribbons())
        if (hx::feature::parms_of(tag) == this) r = kept;
    copy_text(data->offset_distance, r.offset_distance);
    copy_text(data->angle, r.angle);
    copy_text(data->minimum_radius, r.minimum_radius);
    data->view_direction = r.view_direction;
    data->side = r.side;
    // The tool points at the string inside this same record. Copying the record elsewhere by value
    // would leave the copy's tool pointing at the original's string.
    data->ribbon_tool = CMP_RT_s{1, data->profile_string, 0.0254, 0.5};
    // The tool is initialized before it receives entities. A failure here returns with the texts,
    // view direction and side already filled in.
    if (int status = CMP_RT_init(&data->ribbon_tool); status != 0) return status;
    return CMP_RT_replace_rm_entities(&data->ribbon_tool, 0, static_cast<int>(r.profile.size()), r.profile.data(),
                                      data->feature);
}

// The release runs even when the call is programmed, as there is no early return for that case.
void DIE_TRMSTL_PARMS::Free(DIE_TRMSTL_s* data) {
    hx::HostCall call(HX_CALL_SITE("Norvik::DIE_TRMSTL_PARMS::Free"), static_cast<const void*>(this), data);
    if (data == nullptr) return;
    if (data->ribbon_tool.strings != nullptr) CMP_RT_free(&data->ribbon_tool);
    SM_free(data->profile);
    SM_free(data->results);
    // Cleared pointers and zero counts keep a second Free of the same record from releasing these
    // arrays twice.
    data->profile = data->results = nullptr;
    data->n_profile = data->n_results = 0;
}

}  // namespace Norvik

// The whole record is overwritten without freeing anything, so one that still owns arrays or
// strings has to go through Free first. Its feature and component become null as well.
void DIE_TRMSTL_init_appl_data_common(DIE_TRMSTL_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed() || data == nullptr) return;
    *data = DIE_TRMSTL_s{};
    // Has to follow the clearing above, which would otherwise wipe the pointer to the record's own
    // string.
    data->ribbon_tool = CMP_RT_s{1, data->profile_string, 0.0254, 0.5};
    copy_text(data->offset_distance, "10");
    copy_text(data->angle, "0");
    copy_text(data->minimum_radius, "5");
}

logical DIE_TRMSTL_is_a_ribbon_frec(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return is_of(frec, Norvik::DIE_TRMSTL_PARMSClassId);
}

logical DIE_DRBD_is_a_draw_bead_frec(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return is_of(frec, Norvik::DIE_DRBD_PARMSClassId);
}

// Checks everything that can be refused before constructing, so an error leaves no feature behind
// and *feature untouched. The option takes no part in the result; it is only recorded with the
// call.
int DIEENG_create_frec(Norvik::OM::ClassId class_id, DIE_TRMSTL_s* data, int option, Norvik::FEATURE_RECORD** feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), class_id, data, option, feature);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || feature == nullptr || class_id != Norvik::DIE_TRMSTL_PARMSClassId) return 1;
    Ribbon r = ribbon_of(*data);
    if (r.profile.empty()) return 1;
    tag_t tag = NULL_TAG;
    if (int status = hx::feature::construct(call, class_id, "Ribbon", {}, &tag); status != 0) return status;
    // Stored only after construction succeeded, because the tag that serves as key does not exist
    // earlier.
    ribbons()[tag] = std::move(r);
    *feature = hx::feature::record(tag);
    hx::journal().add_event("ribbon.created", std::to_string(tag));
    return 0;
}

int DIEENG_update_frec(Norvik::FEATURE_RECORD* frec, DIE_TRMSTL_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || !is_of(frec, Norvik::DIE_TRMSTL_PARMSClassId)) return 1;
    // Replaces the kept ribbon as a whole; nothing of the former values is merged in.
    ribbons()[frec->Tag()] = ribbon_of(*data);
    hx::journal().add_event("ribbon.updated", std::to_string(frec->Tag()));
    return 0;
}

// With the first point at the origin, tangent (1,0,0), view (0,0,1) and offset 10, the point is
// (0,10,0) and the direction (0,1,0); side one gives (0,-10,0) and (0,-1,0). The tolerances are
// recorded but not used in the calculation.
int DIE_RIBBON_ask_side_indicator_vector(const double tolerances[2], logical side_is_one, const double view[3],
                                         double offset, CMP_RT_s* ribbon_tool, double point[3],
                                         double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), tolerances, side_is_one, view, offset, ribbon_tool, point, direction);
    if (call.programmed()) return call.result<int>();
    if (ribbon_tool == nullptr || point == nullptr || direction == nullptr || view == nullptr) return 1;
    double first[3] = {}, tangent[3] = {};
    if (CMP_RT_first_point(ribbon_tool, 0, first, tangent) != 0) return 1;
    across(side_is_one ? 1 : 0, view, tangent, direction);
    for (int i = 0; i < 3; ++i) point[i] = first[i] + direction[i] * offset;
    return 0;
}

int DIEDES_UTILS__get_pt_and_dir(tag_t object, double point[3], double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, point, direction);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || direction == nullptr || !DIRR_is_dirr(object)) return 1;
    // The direction is asked for first, so a failure returns before the point is touched.
    if (DIRR_ask_direction(object, direction) != 0) return 1;
    DIRR_ask_point(object, point);
    return 0;
}

void DIEDES_UTILS__get_perpendicular(int side, int option, const double view[3], const double tangent[3],
                                     double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), side, option, view, tangent, direction);
    if (view == nullptr || tangent == nullptr || direction == nullptr) return;
    // The longest text "%.10g" gives for a finite double has 17 characters, such as
    // -1.234567891e-308, so 32 leaves ample room.
    char text[3][32];
    for (int i = 0; i < 3; ++i) std::snprintf(text[i], sizeof text[i], "%.10g", view[i]);
    hx::journal().add_event("die.perpendicular", {std::to_string(side), text[0], text[1], text[2]});
    across(side, view, tangent, direction);
}

logical FILLWELD_is_a_fillweld_frec(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return is_of(frec, Norvik::FILLWELD_PARMSClassId);
}

logical PedestrianProtection_Is(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return is_of(frec, Norvik::VD::PedestrianProtectionClassId);
}

int TireEnvelope_Is(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    return is_of(frec, Norvik::VD::TireEnvelopeClassId) ? 1 : 0;
}

namespace hx::die_design {
bool ribbon(tag_t feature, Ribbon* out) {
    auto it = ribbons().find(feature);
    // Entries are not removed one by one, so an entry may outlast its feature; the feature must
    // therefore still have a record. A null out asks only whether the feature is a ribbon.
    if (it == ribbons().end() || hx::feature::record(feature) == nullptr) return false;
    if (out) *out = it->second;
    return true;
}
}  // namespace hx::die_design
