// The stations of one law dialog, ordered by key: the start and end stations,
// the station of the selected handle, the spine's parameter range and
// closure, and the end-law lock. Middle stations' keys are their fraction of
// the law range between the start and end stations.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/scope_guards.h"
#include "handles/handle_classes.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"

namespace {

constexpr double kKeyTol = 1e-10;
// The pair query_par_limits answers for a station that is not limited.
constexpr double kUnlimited = 100.0;

// One law dialog runs at a time, so the order of its set is library-wide:
// the set's comparators read it.
struct GlsOrder {
    int ascending = 1;
};
GlsOrder gls_order;

// Keys closer than the tolerance count as the same station place in either order. Otherwise the
// flag turns the sign: 0.2 against 0.5 gives -1 in ascending order and 1 in descending order.
int compare_keys(double a, double b) {
    if (std::fabs(a - b) <= kKeyTol) return 0;
    const int c = a < b ? -1 : 1;
    return gls_order.ascending ? c : -c;
}

// Searches pass the address of a plain double, insertions pass stations. Both comparators go
// through compare_keys, because a search would miss stations if the two orders differed.
int compare_key_with_station(const void* key, Norvik::OM::Object* station) {
    return compare_keys(*static_cast<const double*>(key), static_cast<Norvik::GLS*>(station)->GetKey());
}

int compare_stations(Norvik::OM::Object* a, Norvik::OM::Object* b) {
    return compare_keys(static_cast<Norvik::GLS*>(a)->GetKey(), static_cast<Norvik::GLS*>(b)->GetKey());
}

}  // namespace

namespace Norvik {

GLS_manager* GLS_managerFactory::create(int ascending, bool two_length_laws) {
    return brevel::frame::create_object<GLS_manager>(GLS_managerClassId, [&](GLS_manager* manager) { manager->init_create(ascending, two_length_laws); });
}

void GLS_manager::create_ordered_set() {
    OM_set_pointer(this, gls_systemsAttId, OM_create_b2tree_set(compare_key_with_station, compare_stations));
}

void GLS_manager::init_create(int ascending_order, bool two_length_laws) {
    // Set before the ordered set exists, since its comparators read this order as soon as stations
    // are inserted. The ascending attribute stores the same value in the object.
    gls_order.ascending = ascending_order;
    create_ordered_set();
    SetAscending(ascending_order);
    OM_set_pointer(this, start_glsAttId, nullptr);
    OM_set_pointer(this, end_glsAttId, nullptr);
    SetCurrentGLS(nullptr);
    SetSupportTwoLengthLaws(two_length_laws);
}

void GLS_manager::implement_destroy() {
    if (gls_systems == nullptr) return;
    // The stations are deleted while the set can still list them. Once the set pointer is null a
    // second call returns at once.
    refresh();
    OM_delete_object(gls_systems);
    OM_set_pointer(this, gls_systemsAttId, nullptr);
}

template <class F> void GLS_manager::for_all(F&& f) {
    if (gls_systems == nullptr) return;
    // A copy: the walk may not change membership, but the callee may log the set.
    std::vector<OM::Object*> members(gls_systems->begin(), gls_systems->end());
    for (OM::Object* m : members) f(static_cast<GLS*>(m));
}

// ---- accessors ----------------------------------------------------------------

void GLS_manager::SetCurrentGLS(GLS* s) { OM_set_pointer(this, current_glsAttId, s); }
void GLS_manager::SetSupportTwoLengthLaws(bool on) { OM_set_logical(this, m_supportTwoLengthLawsAttId, on); }
void GLS_manager::SetLength2LawEnabled(bool on) { OM_set_logical(this, m_length2LawEnabledAttId, on); }
void GLS_manager::SetLockEndLaws(bool on) { OM_set_logical(this, m_lockEndLawsAttId, on); }
void GLS_manager::SetSpineStartParameter(double p) { OM_set_real(this, m_spineStartParameterAttId, p); }
void GLS_manager::SetSpineEndParameter(double p) { OM_set_real(this, m_spineEndParameterAttId, p); }
void GLS_manager::SetSpineClosed(bool closed) { OM_set_logical(this, m_spineColsedAttId, closed); }
void GLS_manager::SetAscending(int on) { OM_set_int(this, ascendingAttId, on); }

// ---- the set --------------------------------------------------------------------

int GLS_manager::size_of() { return gls_systems ? gls_systems->count() : 0; }

// The caller owns the returned array, which the manager does not keep, but not the stations in it.
// Without stations or memory the result is a null array and a count of zero.
void GLS_manager::query_all_gls_systems(GLS*** out, int* count) {
    *out = nullptr;
    *count = 0;
    if (gls_systems == nullptr || gls_systems->count() == 0) return;
    // Without memory for the list there are no stations to hand out.
    *out = static_cast<GLS**>(SM_alloc(sizeof(GLS*) * gls_systems->count()));
    if (*out == nullptr) return;
    *count = gls_systems->count();
    std::transform(gls_systems->begin(), gls_systems->end(), *out, [](OM::Object* m) { return static_cast<GLS*>(m); });
}

bool GLS_manager::query_par_limits(tag_t object, double out[2]) {
    if (object == NULL_TAG || gls_systems == nullptr) return false;
    GLS* station = get_gls_by_object(object);
    if (station == nullptr) return false;
    const int n = gls_systems->count();
    int i = 0;
    while (i < n && gls_systems->at(i) != station) ++i;
    auto param = [&](int k) { return static_cast<GLS*>(gls_systems->at(k))->GetOriginParameter(); };
    // On a closed spine the ends limit each other only from three stations on. For stations at
    // 0.1, 0.4 and 0.8 the first gets 0.8 and 0.4, the last 0.4 and 0.1. A low limit above the
    // high one means the range crosses the seam. With one or two stations both limits stay
    // kUnlimited.
    const bool closed_many = m_spineColsed && n > 2;
    out[0] = out[1] = kUnlimited;
    if (i > 0 && i < n - 1) {
        out[0] = param(i - 1), out[1] = param(i + 1);
    } else if (i > 0) {  // the last station
        if (!m_spineColsed) out[0] = param(i - 1), out[1] = m_spineEndParameter;
        else if (closed_many) out[0] = param(i - 1), out[1] = param(0);
    } else if (n > 1) {  // the first station
        if (!m_spineColsed) out[0] = m_spineStartParameter, out[1] = param(1);
        else if (closed_many) out[0] = param(n - 1), out[1] = param(1);
    }
    return true;
}

void GLS_manager::refresh() {
    if (gls_systems == nullptr) return;
    // Working from a copy, since each removal below changes the set being walked.
    std::vector<OM::Object*> members(gls_systems->begin(), gls_systems->end());
    // Every station goes even when the host fails one: a station left over
    // keeps its key block, which only its own destroy gives back.
    brevel::end_each(members, [this](OM::Object* m) {
        brevel::end_all([this, m] { OM_remove_from_set(gls_systems, m); }, [m] { OM_delete_object(m); });
    });
    // The stations behind these pointers are gone by now, so all three are cleared. The next
    // stations created as ends can then take the start and end roles again.
    OM_set_pointer(this, start_glsAttId, nullptr);
    OM_set_pointer(this, end_glsAttId, nullptr);
    SetCurrentGLS(nullptr);
}

void GLS_manager::reverse() {
    if (gls_systems == nullptr) return;
    std::vector<OM::Object*> members(gls_systems->begin(), gls_systems->end());
    OM_delete_object(gls_systems);
    // The order may flip only while no filled set exists, because a set sorted one way cannot be
    // searched the other way. Stations with keys 0, 0.3 and 1 keep their keys and are inserted
    // again, to be listed as 1, 0.3, 0.
    gls_order.ascending = !gls_order.ascending;
    SetAscending(gls_order.ascending);
    create_ordered_set();
    for (OM::Object* m : members) OM_insert_into_set(gls_systems, m);
}

void GLS_manager::print() {
    std::printf("+++++++++ GLS manager ++++++++\n");
    if (gls_systems == nullptr) std::printf("GLS manager is does not exist.\n");
    else if (gls_systems->count() == 0) std::printf("GLS manager is empty\n");
    else for_all([](GLS* s) { s->print(); });
}

// ---- stations ---------------------------------------------------------------------

GLS* GLS_manager::create_system(double key, double origin_param, DYNVEC_data_t* data, bool is_end) {
    if (gls_systems == nullptr) {
        ERROR_internal("gls_manager_definitions", __LINE__, "GLS manager does not exist. Can not create system.");
        return nullptr;
    }
    // The set refuses an equal key; checking first spares making display objects for nothing.
    if (query_system(key) != nullptr) return nullptr;
    // The station goes again until it is set up: a set that refuses it (by
    // its answer or by an error), or a display the host refuses, leaves
    // neither a station without its place nor the set holding one.
    GLS* station = GLSFactory::create(key, origin_param, data, m_supportTwoLengthLaws);
    brevel::ScopeExit unplaced([station] { OM_delete_object(station); });
    if (!insert_system(station)) return nullptr;
    if (!m_length2LawEnabled) station->BlankDynamicVector2(true);
    // Roles go by order of creation: the first end station becomes the start, the second the end.
    // Further ones get no role and are treated as middle stations.
    if (is_end) {
        if (start_gls == nullptr) OM_set_pointer(this, start_glsAttId, station);
        else if (end_gls == nullptr) OM_set_pointer(this, end_glsAttId, station);
    }
    unplaced.release();
    return station;
}

void GLS_manager::set_current_system(tag_t object) {
    if (object == NULL_TAG) {
        SetCurrentGLS(nullptr);
        return;
    }
    // An object that belongs to no station clears the current station, just as NULL_TAG does.
    GLS* station = get_gls_by_object(object);
    SetCurrentGLS(station);
    if (station) station->SetLengthHandleFocus(object);
}

GLS* GLS_manager::get_current_system() { return current_gls; }

void GLS_manager::get_end_systems(GLS** start, GLS** end) {
    if (start) *start = start_gls;
    if (end) *end = end_gls;
}

tag_t GLS_manager::make_next_system_current(tag_t object) {
    if (object == NULL_TAG) return NULL_TAG;
    GLS* station = get_gls_by_object(object);
    if (station == nullptr) return NULL_TAG;
    const DYNVEC_disp_obj_type_t type = station->get_object_type(object);
    if (type == DYNVEC_NONE) return NULL_TAG;
    const int n = gls_systems->count();
    int i = 0;
    while (i < n && gls_systems->at(i) != station) ++i;
    // After the last station it goes on with the start station. The returned object has the same
    // type as the one passed in, so stepping from an angle handle lands on the next station's
    // angle handle.
    GLS* next = i + 1 < n ? static_cast<GLS*>(gls_systems->at(i + 1)) : start_gls;
    if (next == nullptr) return NULL_TAG;
    SetCurrentGLS(next);
    return next->get_object(type);
}

// Without a current station param is -1 and pos is left unwritten, so test param before using the
// positions.
void GLS_manager::get_curr_sys_handle_positions(double pos[9], double* param) {
    *param = -1.0;
    if (current_gls == nullptr) return;
    current_gls->get_handle_positions(pos);
    *param = current_gls->GetOriginParameter();
}

void GLS_manager::get_current_system_csys(double* out) {
    if (current_gls) current_gls->get_csys(out);
}

int GLS_manager::update_current_system(tag_t object, double param, DYNVEC_data_t* data) {
    return current_gls ? current_gls->update_system(object, param, data) : 0;
}

void GLS_manager::SetLength2InCurrentSystem(const char* text) {
    if (current_gls) current_gls->SetLength2(text);
}

void GLS_manager::update_angle_arcs(DYNVEC_data_t* data) {
    if (current_gls == nullptr) return;
    // The current station works out the radius from the drag data first; only then can it be read
    // and given to the others.
    current_gls->update_system(NULL_TAG, -1.0, data);
    const double radius = current_gls->get_angle_arc_radius();
    GLS* current = current_gls;
    for_all([&](GLS* s) {
        if (s != current) s->set_angle_arc_radius(radius);
    });
}

void GLS_manager::update_length_bar_offsets(double offset) {
    for_all([&](GLS* s) { s->set_length_bar_offset(offset); });
}
void GLS_manager::update_angle_handle_positions(double degrees) {
    for_all([&](GLS* s) { s->set_angle_handle_position(degrees); });
}
void GLS_manager::set_range_info_for_all(const bool check[2], const double length_range[2],
                                         const double angle_range[2]) {
    for_all([&](GLS* s) { s->set_range_info(check, length_range, angle_range); });
}
void GLS_manager::set_allow_length_def_by_arc(bool allow) {
    for_all([&](GLS* s) { s->set_allow_length_def_by_arc(allow); });
}
void GLS_manager::SetSymmetricLength2All() {
    for_all([](GLS* s) { s->SetSymmetricLength2(); });
}

bool GLS_manager::delete_system(tag_t object) {
    if (gls_systems == nullptr || object == NULL_TAG) {
        ERROR_internal("gls_manager_definitions", __LINE__, "GLS manager or object does not exist. Can not delete system.");
        return false;
    }
    GLS* station = get_gls_by_object(object);
    // The start and end stations cannot be deleted here, as the keys and limits of the others
    // depend on them.
    if (station == nullptr || station == start_gls || station == end_gls) return false;
    // Taken out of the set before deletion, so the set never holds a deleted station. If the
    // removal fails, the station and the current pointer stay as they were.
    if (OM_remove_from_set(gls_systems, station) != 0) return false;
    if (current_gls == station) SetCurrentGLS(nullptr);
    OM_delete_object(station);
    return true;
}

// True only for the start and end stations. A middle station returns false but still fills in its
// type and position, so a caller that wants to know whether the object is a handle has to look at
// the type.
bool GLS_manager::is_disp_obj_of_ends(tag_t object, DYNVEC_disp_obj_type_t* type, GLS_sys_position_t* position) {
    *type = DYNVEC_NONE;
    *position = GLS_POSITION_NONE;
    GLS* station = object == NULL_TAG ? nullptr : get_gls_by_object(object);
    if (station == nullptr) return false;
    *type = station->get_object_type(object);
    *position = station == start_gls ? GLS_POSITION_START : station == end_gls ? GLS_POSITION_END : GLS_POSITION_MIDDLE;
    return *position != GLS_POSITION_MIDDLE;
}

void GLS_manager::blank_all(bool hide) {
    // Showing a station can bring its second vector back too, so that one is hidden again while
    // the second length law is off.
    const bool hide_second = !hide && !m_length2LawEnabled;
    for_all([&](GLS* s) {
        s->blank(hide);
        if (hide_second) s->BlankDynamicVector2(true);
    });
}

GLS* GLS_manager::get_gls_by_object(tag_t object) {
    // The station is the one whose vectors own the display object; asking the
    // vectors needs no key and so cannot find a station by a stale key.
    if (object == NULL_TAG || gls_systems == nullptr) return nullptr;
    for (OM::Object* m : *gls_systems) {
        auto* s = static_cast<GLS*>(m);
        if (s->get_object_type(object) != DYNVEC_NONE) return s;
    }
    return nullptr;
}

void GLS_manager::set_transition_type(int handle_type, int code, tag_t object) {
    if (GLS* s = get_gls_by_object(object)) s->set_transition_type(handle_type, code);
}

int GLS_manager::get_transition_type(int handle_type, tag_t object) {
    GLS* s = get_gls_by_object(object);
    return s ? s->get_transition_type(handle_type) : GLS_TRANSITION_UNKNOWN;
}

void GLS_manager::set_transition_for_all(int handle_type, int code) {
    if (current_gls == nullptr) return;
    bool reached = false;
    GLS* current = current_gls;
    for_all([&](GLS* s) {
        // Applies from the current station to the last in set order. With four stations and the
        // second one current, the second, third and fourth are changed and the first keeps its
        // type.
        reached = reached || s == current;
        if (reached) s->set_transition_type(handle_type, code);
    });
}

DYNVEC_disp_obj_type_t GLS_manager::get_object_type(tag_t object) {
    GLS* s = get_gls_by_object(object);
    return s ? s->get_object_type(object) : DYNVEC_NONE;
}

void GLS_manager::get_curr_sys_len_and_ang(char* length, char* angle) {
    // Leaves both buffers untouched when there is no current station, so callers should start with
    // empty strings, as GLS__update_gwifs does.
    if (current_gls == nullptr) return;
    char primary[GLS_TEXT_SIZE + 1], second[GLS_TEXT_SIZE + 1] = "";
    current_gls->get_length_and_angle(primary, angle, second);
    const bool use_second = current_gls->GetLength2Focused() && current_gls->GetDynamicVector2() != nullptr;
    const char* text = use_second ? second : primary;
    // strncpy writes no terminator when it cuts a long text, so the last place is set explicitly.
    // The length buffer must hold at least GLS_TEXT_SIZE characters.
    std::strncpy(length, text, GLS_TEXT_SIZE - 1);
    length[GLS_TEXT_SIZE - 1] = '\0';
}

int GLS_manager::GetCurrentLengthHandleType() {
    return current_gls && current_gls->GetLength2Focused() ? GLS_LENGTH2_HANDLE : GLS_LENGTH_HANDLE;
}

void GLS_manager::sync_current_length_and_arc(bool from_length) {
    if (current_gls) current_gls->sync_length_and_arc(from_length);
}

GLS* GLS_manager::query_system(double key) {
    return static_cast<GLS*>(OM_find_in_b2tree_set(gls_systems, &key));
}

bool GLS_manager::insert_system(GLS* station) { return OM_insert_into_set(gls_systems, station) == 0; }

void GLS_manager::EnableLength2Law(bool hide) {
    // The argument is the reverse of the stored flag: true switches the law off and hides the
    // second vectors. The flag is kept so that create_system and blank_all treat later stations
    // and redisplays alike.
    SetLength2LawEnabled(!hide);
    for_all([&](GLS* s) { s->BlankDynamicVector2(hide); });
}

double GLS_manager::FindKeyForMiddleSystem(double param) {
    const double s0 = start_gls ? start_gls->GetOriginParameter() : 0.0;
    const double s1 = end_gls ? end_gls->GetOriginParameter() : 0.0;
    if (s1 >= s0 - kKeyTol) {
        // Coincident end stations leave no range to divide: the key is the start's.
        return s1 - s0 > kKeyTol ? (param - s0) / (s1 - s0) : 0.0;
    }
    // The law range runs across the seam of a closed spine.
    const double S = m_spineStartParameter, E = m_spineEndParameter;
    // A parameter past the start is measured directly; one beyond the seam adds the stretch from
    // the start station to the spine's end. For a spine from 0 to 1 with the start at 0.8 and the
    // end at 0.3 the range is 0.5. Parameter 0.9 gives 0.1 / 0.5 = 0.2, and 0.1 gives 0.3 / 0.5 =
    // 0.6.
    const double distance = (param > s0 + kKeyTol && param < E + kKeyTol) ? param - s0 : (E - s0) + (param - S);
    const double range = (s1 - S) + (E - s0);
    return range > kKeyTol ? distance / range : 0.0;
}

void GLS_manager::UpdateKeys() {
    // In place: a middle station's parameter lies between its neighbours', so
    // the new keys keep the set's order.
    for_all([&](GLS* s) {
        // The end stations are pinned to 0 and 1 whatever their parameters are. Only the middle
        // ones are computed, from the ends' current parameters, so call this after a station's
        // origin has moved.
        s->UpdateKey(s == start_gls ? 0.0 : s == end_gls ? 1.0 : FindKeyForMiddleSystem(s->GetOriginParameter()));
    });
}

}  // namespace Norvik
