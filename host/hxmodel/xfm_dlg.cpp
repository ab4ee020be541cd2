// The free-form dialog's list object (class XFM_DLG): what the dialog tells
// it about the session, kept beside the object until it is deleted.
#include <map>

#include "hxcore/om_object.h"
#include "hxmodel/xfm_object.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Keyed by the object's address and kept apart from told(), so a list that was only given a count
// still has no entry for dialog_list to find.
std::map<const void*, int>& object_counts() {
    static std::map<const void*, int> counts;
    return counts;
}
std::map<const void*, hx::xfm::DialogList>& told() {
    static std::map<const void*, hx::xfm::DialogList> lists;
    return lists;
}

// Empties both maps on a session reset, which also ends the life of any pointer dialog_list handed
// out before it.
const hx::StateRegistrar reset_counts{"xfm dialog lists", [] {
    object_counts().clear();
    told().clear();
}};

// A zero class id or a null object is turned away before the object model is asked, so each caller
// below can pass its argument unchecked.
bool is_list(const Norvik::OM::Object* list) {
    return XFM_DLG_c != 0 && list != nullptr && OM_check_ptr_class(list, XFM_DLG_c);
}

}  // namespace

int XFM_DLG_set_object_count(Norvik::OM::Object* list, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, count);
    // The setters below keep this order too: a programmed answer returns before the object is
    // looked at, so it works for any pointer and leaves the stored values as they were.
    if (call.programmed()) return call.result<int>();
    if (!is_list(list)) return XFM_ERR_NOT_OBJECT;
    object_counts()[list] = count;
    return 0;
}

int XFM_DLG_ask_object_count(const Norvik::OM::Object* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    // -1 means the object is no list, while 0 also stands for a list that was never given a count.
    if (!is_list(list)) return -1;
    auto found = object_counts().find(list);
    return found == object_counts().end() ? 0 : found->second;
}

int XFM_DLG_set_proportional(Norvik::OM::Object* list, logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, on);
    if (call.programmed()) return call.result<int>();
    if (!is_list(list)) return XFM_ERR_NOT_OBJECT;
    // The first setter to reach a list creates its entry with DialogList's defaults; later ones
    // change their own field and keep the rest.
    told()[list].proportional = on != 0;
    return 0;
}

int XFM_DLG_drop_plane(Norvik::OM::Object* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    if (!is_list(list)) return XFM_ERR_NOT_OBJECT;
    ++told()[list].planes_dropped;
    return 0;
}

int XFM_DLG_set_lock_region(Norvik::OM::Object* list, logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, on);
    if (call.programmed()) return call.result<int>();
    if (!is_list(list)) return XFM_ERR_NOT_OBJECT;
    told()[list].region = on != 0;
    return 0;
}

int XFM_DLG_set_lock_percent(Norvik::OM::Object* list, int boundary, double percent) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, boundary, percent);
    if (call.programmed()) return call.result<int>();
    if (!is_list(list)) return XFM_ERR_NOT_OBJECT;
    // Tested before told()[list], so a refused boundary creates no entry. The percent itself is
    // stored as given.
    if (boundary < 0 || boundary > 3) return XFM_ERR_BAD_POLE;
    told()[list].percent[boundary] = percent;
    return 0;
}

int XFM_DLG_set_fair_window(Norvik::OM::Object* list, int which, int word) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, which, word);
    if (call.programmed()) return call.result<int>();
    if (!is_list(list)) return XFM_ERR_NOT_OBJECT;
    // which picks one of four slots, 0 to 3, and a word must be at least 1: (3, 1) is stored, (4,
    // 1) and (0, 0) are refused.
    if (which < 0 || which > 3 || word < 1) return XFM_ERR_BAD_POLE;
    told()[list].fair_window[which] = word;
    return 0;
}

int XFM_DLG_set_move_points(Norvik::OM::Object* list, logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, on);
    if (call.programmed()) return call.result<int>();
    if (!is_list(list)) return XFM_ERR_NOT_OBJECT;
    told()[list].move_points = on != 0;
    return 0;
}

namespace hx::xfm {
// Looks up with find, so asking creates nothing. The pointer stays good while other lists are
// added, as map entries do not move.
const DialogList* dialog_list(const Norvik::OM::Object* list) {
    auto found = told().find(list);
    return found == told().end() ? nullptr : &found->second;
}
}  // namespace hx::xfm
