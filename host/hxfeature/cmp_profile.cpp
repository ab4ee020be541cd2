/*
 * Lets the user pick curves, turns the pick into stored profiles and tracks which features and
 * collectors go with each one. A pick becomes a highlighted kernel list, CMP_set_cm_from_cmp
 * copies its tags into a profile block, and CMP_unselect_profiles then drops the list and the
 * highlight. Calls that work on a stored profile first look its address up in one shared table, so
 * a pointer that is not live is answered without being read. Changes to rows and blocks are logged
 * for undo, except while an undo is itself being restored.
 */
#include "hxfeature/cmp_profile.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdisplay/highlight.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/eref.h"
#include "hxundo/undo_log.h"
#include "standin/gives_back.h"
#include "hxdialog/gt_journal.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

// Stored profiles alive, with the features that keep them and the
// collectors they were built from.
struct StoredRow {
    // An empty set means no feature keeps the profile: mode 0 may then delete it, and the balance
    // check counts it.
    std::set<FEATURE_RECORD_p_t> features;
    // Freeing the profile leaves these objects alone; only CMP_delete_profile_and_collectors
    // deletes them with it.
    std::vector<tag_t> collectors;
};

struct StoredProfiles {
    // Keyed by address, so a pointer can be tested for life without reading the block behind it.
    std::map<const CM_profile*, StoredRow> live;
    // The unkept count at the last balance mark; only profiles beyond it are reported.
    std::size_t baseline = 0;
    std::size_t unkept() const {
        std::size_t n = 0;
        for (const auto& [profile, row] : live)
            if (row.features.empty()) ++n;
        return n;
    }
};

// Built on first use, so code run during static initialisation can reach the table in any order.
StoredProfiles& stored() {
    static StoredProfiles s;
    return s;
}

// Session reset: the blocks go with the allocator's own reset.
const hx::StateRegistrar reset_stored{"cm profiles", [] { stored() = StoredProfiles{}; }};

const hx::BalanceRegistrar stored_balance{{
    "cm profiles",
    [] {
        std::vector<std::string> problems;
        // The comparison also guards the unsigned subtraction below. With a baseline of 1 and 3
        // unkept now, 2 are reported; with a baseline of 2 and 1 unkept now, nothing is, where a
        // bare difference would wrap to a huge number.
        if (stored().unkept() > stored().baseline)
            problems.push_back(std::to_string(stored().unkept() - stored().baseline) +
                               " stored profile(s) neither deleted nor kept by a feature");
        return problems;
    },
    [] { stored().baseline = stored().unkept(); },
}};

// A deleted profile comes back with an undo, as the features that kept it
// do: its blocks stay until the deletion can no longer be undone.
void free_stored(CM_profile* profile) {
    // The row is copied before the erase because undo needs its features and collectors again.
    const auto it = stored().live.find(profile);
    const StoredRow row = it != stored().live.end() ? it->second : StoredRow{};
    stored().live.erase(profile);
    // Reads the arrays when it runs, not when it is made, so it frees whatever the profile holds
    // at that time.
    auto release = [profile] {
        SM_free(profile->curves);
        SM_free(profile->alignment_curves);
        SM_free(profile->alignment_parameters);
        SM_free(profile);
    };
    // While an undo is being restored no new change is logged, so nothing would free the blocks
    // later; they go at once.
    if (hx::undo::restoring()) {
        release();
        return;
    }
    hx::undo::log_change("stored profile deleted", [profile, row] { stored().live[profile] = row; }, release);
}

// Lines, arcs, conics and splines pass; an edge, or a tag that names no entity, does not.
bool is_curve(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    if (e == nullptr) return false;
    switch (e->type) {
    case ENTITY_TYPE_LINE:
    case ENTITY_TYPE_ARC:
    case ENTITY_TYPE_CONIC:
    case ENTITY_TYPE_SPLINE:
        return true;
    default:
        return false;
    }
}

// The user's picks and answer. Picked curves accept the selection (3);
// Back, Cancel or OK answer as they are. Every pick must be a curve.
int select(const std::string& title, tag_t* selection, int* response) {
    // Cleared first, so an early return or an exception leaves no stale list tag with the caller.
    if (selection) *selection = NULL_TAG;
    hx::journal().add_event("menu", std::vector<std::string>{title});
    const std::string waiting = "profile selection \"" + title + "\" waits for curves or an answer";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    int code = 0;
    std::vector<tag_t> curves;
    if (auto* s = dynamic_cast<hx::SelectAction*>(action.get()); s && !s->deselect) {
        // All picks are checked before anything is highlighted or listed, so one bad object
        // rejects the whole pick with nothing to take back. The response is still 3, and only the
        // return code tells this from a good pick.
        for (tag_t object : s->objects)
            if (!is_curve(object)) {
                if (response) *response = 3;
                return CMP_ERR_NOT_A_CURVE;
            }
        curves = s->objects;
        // A pick of no objects is accepted too: the response is 3, but no list is made and the
        // selection stays NULL_TAG.
        code = 3;
    } else {
        code = hx::user().answer_up_to(*action, 3, waiting);
    }
    if (response) *response = code;
    if (code == 3 && !curves.empty() && selection) {
        // Handed out whole or not at all: a failure part-way takes back the
        // list and the highlight made so far.
        tag_t list = NULL_TAG;
        std::vector<tag_t> lit;
        try {
            KI_crlist(KI_LIST_TYPE_ENTITIES, &list);
            for (tag_t c : curves) {
                KI_ptinli(list, c);
                gt311(c);
                lit.push_back(c);
            }
        } catch (...) {
            const hx::FaultsSuspended taking_back;
            // Only the curves already lit are put back. If highlighting the third of three curves
            // throws, lit holds the first two; both are unhighlighted, the list is deleted and
            // *selection is still NULL_TAG.
            for (tag_t c : lit) gt310(c);
            if (list != NULL_TAG) KI_delist(list);
            throw;
        }
        *selection = list;
    }
    return 0;
}

}  // namespace

int CMP_select_profiles_dialog(C_MSG_PTR title, const double tolerances[2], tag_t* selection, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, tolerances, selection, response);
    if (call.programmed()) return call.result<int>();
    return select(hx::classic::title_text(title), selection, response);
}

// The modes and tolerances only reach the journal; the picking itself is the same as in the dialog
// form, so curves are accepted whatever the modes say.
int CMP_select_profiles(int mode, int submode, C_MSG_PTR title, const double tolerances[2], tag_t* selection,
                        int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, submode, title, tolerances, selection, response);
    if (call.programmed()) return call.result<int>();
    return select(hx::classic::title_text(title), selection, response);
}

int CMP_ask_data(CM_profile* profile, int item, void* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile, item, data);
    if (call.programmed()) return call.result<int>();
    // The life test comes before the item test, so a dead profile answers CMP_ERR_BAD_SELECTION
    // even with an unknown item.
    if (profile == nullptr || data == nullptr || !stored().live.count(profile)) return CMP_ERR_BAD_SELECTION;
    if (item != CMP_DATA_OBJECTS) return CMP_ERR_BAD_MODE;
    tag_t list = NULL_TAG;
    if (int status = KI_crlist(KI_LIST_TYPE_ENTITIES, &list); status != 0) return status;
    for (int i = 0; i < profile->n_curves; ++i) {
        const tag_t object = profile->curves[i];
        const tag_t eref = hx::feature::reference_of_entity(object);
        // An edge with a reference is listed by that reference, any other object by its own tag.
        // On a failure the half-filled list is deleted and *data keeps its old value, so the
        // caller has nothing to free.
        if (int status = KI_ptinli(list, eref != NULL_TAG ? eref : object); status != 0) {
            KI_delist(list);
            return status;
        }
    }
    *static_cast<tag_t*>(data) = list;
    return 0;
}
const hx::ParameterNames ask_data_names{"CMP_ask_data", {"profile", "item", "data"}};

namespace hx::profile {
// The blocks belong to the model (a feature keeps the profile); a profile
// neither kept nor deleted is reported by the balance check "cm profiles".
CM_profile* new_stored(const std::vector<tag_t>& curves) {
    auto* p = static_cast<CM_profile*>(SM_alloc_persistent(sizeof(CM_profile)));
    if (p == nullptr) return nullptr;
    p->n_curves = static_cast<int>(curves.size());
    p->n_alignment_points = 0;
    p->alignment_curves = nullptr;
    p->alignment_parameters = nullptr;
    // One element is asked for even with no curves, so a null answer can only mean that memory ran
    // out.
    p->curves = static_cast<tag_t*>(SM_alloc_persistent(sizeof(tag_t) * (curves.empty() ? 1 : curves.size())));
    if (p->curves == nullptr) {
        SM_free(p);
        return nullptr;
    }
    for (std::size_t i = 0; i < curves.size(); ++i) p->curves[i] = curves[i];
    // Indexing inserts an empty row: the profile is live from here on, but counts as unkept until
    // a feature is linked to it.
    stored().live[p];
    // Undone, the profile goes again (it is live then: a deletion after it
    // was undone first).
    if (!hx::undo::restoring())
        hx::undo::log_change("stored profile made", [p] {
            // The alignment arrays need no free here: points set later are logged later and so are
            // undone first, which puts the null arrays back.
            stored().live.erase(p);
            SM_free(p->curves);
            SM_free(p);
        });
    return p;
}

// Ignores links: a profile that features still keep is deleted as well, and undo brings it back
// with them.
void delete_stored(CM_profile* profile) {
    if (profile != nullptr && stored().live.count(profile)) free_stored(profile);
}

int set_alignment_points(CM_profile* profile, const std::vector<std::pair<int, double>>& points) {
    if (profile == nullptr || !stored().live.count(profile)) return CMP_ERR_BAD_SELECTION;
    // At least one element per block, so that clearing the points with an empty list is not
    // mistaken for lack of memory.
    const std::size_t n = points.empty() ? 1 : points.size();
    auto* curves = static_cast<short*>(SM_alloc_persistent(sizeof(short) * n));
    auto* parameters = static_cast<double*>(SM_alloc_persistent(sizeof(double) * n));
    // Both blocks must be there before the profile is touched; if either is missing, the old
    // points stay in force.
    if (curves == nullptr || parameters == nullptr) {
        SM_free(curves);
        SM_free(parameters);
        return CMP_ERR_NO_MEMORY;
    }
    for (std::size_t k = 0; k < points.size(); ++k) {
        // Set k goes to slot k of both arrays: points (0, 0.25) and (2, 0.5) give curves {0, 2},
        // parameters {0.25, 0.5} and a count of 2.
        curves[k] = static_cast<short>(points[k].first);
        parameters[k] = points[k].second;
    }
    // The count and both arrays travel together, so a swap in either direction never leaves a
    // count that disagrees with its arrays.
    struct Kept {
        int count;
        short* curves;
        double* parameters;
    };
    const Kept before{profile->n_alignment_points, profile->alignment_curves, profile->alignment_parameters};
    const Kept after{static_cast<int>(points.size()), curves, parameters};
    const auto put = [profile](const Kept& k) {
        profile->n_alignment_points = k.count;
        profile->alignment_curves = k.curves;
        profile->alignment_parameters = k.parameters;
    };
    put(after);
    // No undo entry is made during a restore, so the replaced blocks have no later owner and are
    // freed now.
    if (hx::undo::restoring()) {
        SM_free(before.curves);
        SM_free(before.parameters);
        return 0;
    }
    // Undone, the profile keeps its points of before and the new blocks go;
    // once the change can no longer be undone, the old blocks go.
    hx::undo::log_change(
        "stored profile alignment", [put, before, after] {
            put(before);
            SM_free(after.curves);
            SM_free(after.parameters);
        },
        [before] {
            SM_free(before.curves);
            SM_free(before.parameters);
        });
    return 0;
}
}  // namespace hx::profile

// Copies the tags only: the selection list and its highlight stay until CMP_unselect_profiles is
// called.
int CMP_set_cm_from_cmp(tag_t selection, CM_profile** profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, profile);
    if (call.programmed()) return call.result<int>();
    int count = 0;
    if (profile == nullptr) return CMP_ERR_BAD_SELECTION;
    if (int status = KI_colist(selection, &count); status != 0) return status;
    std::vector<tag_t> curves(static_cast<std::size_t>(count));
    // Kernel list positions start at 1, vector indices at 0, so entry i + 1 fills curves[i] and
    // the picked order is kept.
    for (int i = 0; i < count; ++i) KI_gtinli(selection, i + 1, &curves[static_cast<std::size_t>(i)]);
    *profile = hx::profile::new_stored(curves);
    return *profile ? 0 : CMP_ERR_NO_MEMORY;
}

// Both forms only take back: the highlight of a selection, and this one the
// selection list itself.
const hx::GivesBack unselect_gives_back{"CMP_unselect_profiles"};

int CMP_unselect_profiles(tag_t selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<int>();
    int count = 0;
    // The selection goes however the unhighlighting ends.
    try {
        // Even when the list cannot be counted its deletion is tried, but the caller gets the
        // status of the count.
        if (int status = KI_colist(selection, &count); status != 0) {
            KI_delist(selection);
            return status;
        }
        for (int i = 1; i <= count; ++i) {
            tag_t c = NULL_TAG;
            KI_gtinli(selection, i, &c);
            gt310(c);
        }
    } catch (...) {
        KI_delist(selection);
        throw;
    }
    return KI_delist(selection);
}

// The form without a mode: it deletes whether or not a feature keeps the profile, and does nothing
// for a null or unknown one.
void CMP_delete_profile(CM_profile* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile);
    hx::profile::delete_stored(profile);
}

// The profile is looked up before the mode is tested, so a dead profile with an unknown mode
// answers CMP_ERR_BAD_SELECTION.
int CMP_fix_up_links(int mode, FEATURE_RECORD_p_t frec, CM_profile* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, frec, profile);
    if (call.programmed()) return call.result<int>();
    auto it = stored().live.find(profile);
    if (it == stored().live.end()) return CMP_ERR_BAD_SELECTION;
    // Links change with the model: undo takes them back.
    const CM_profile* key = profile;
    // Linking and relinking are the same step here; relinking does not remove any other profile's
    // link.
    switch (mode) {
    case CMP_LINK:
    case CMP_RELINK:
        hx::profile::link(profile, frec);
        return 0;
    case CMP_UNLINK:
        // Only a link that was really removed is logged. Otherwise undo would give the profile a
        // feature it never had; unlinking a stranger just answers 0.
        if (it->second.features.erase(frec) > 0 && !hx::undo::restoring())
            hx::undo::log_change("profile unlinked", [key, frec] {
                // The row is looked up again when the undo runs, since an iterator kept from now
                // could point to an erased row.
                if (auto row = stored().live.find(key); row != stored().live.end()) row->second.features.insert(frec);
            });
        return 0;
    default:
        return CMP_ERR_BAD_MODE;
    }
}

namespace {
// Mode 1 deletes regardless of links. Mode 0 on a profile that some feature keeps answers 0 and
// leaves the collectors alone too, because it returns before they are reached.
int delete_stored(int mode, CM_profile* profile, bool with_collectors) {
    auto it = stored().live.find(profile);
    if (it == stored().live.end()) return CMP_ERR_BAD_SELECTION;
    if (mode != 0 && mode != 1) return CMP_ERR_BAD_MODE;
    if (mode == 0 && !it->second.features.empty()) return 0;  // the feature keeps it
    // Copied because free_stored erases the row, after which the iterator must not be used.
    const std::vector<tag_t> collectors = it->second.collectors;
    free_stored(profile);
    if (with_collectors)
        for (tag_t collector : collectors)
            if (auto* object = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(collector))) OM_delete_object(object);
    return 0;
}
}  // namespace

// The feature is only recorded: mode 0 spares a profile kept by any feature, not just by the one
// named here.
int CMP_delete_profile(int mode, FEATURE_RECORD_p_t frec, CM_profile* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, frec, profile);
    if (call.programmed()) return call.result<int>();
    return delete_stored(mode, profile, false);
}

int CMP_delete_profile_and_collectors(int mode, FEATURE_RECORD_p_t frec, CM_profile* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, frec, profile);
    if (call.programmed()) return call.result<int>();
    return delete_stored(mode, profile, true);
}

// A count of 0 is valid, with or without an array, and empties the profile's collectors.
int CMP_set_collectors_to_cm_profile(int n_builders, const tag_t* builders, CM_profile* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_builders, builders, profile);
    if (call.programmed()) return call.result<int>();
    if (stored().live.count(profile) == 0) return CMP_ERR_BAD_SELECTION;
    if (n_builders < 0 || (n_builders > 0 && builders == nullptr)) return CMP_ERR_BAD_STRINGS;
    return hx::profile::set_collectors(profile, std::vector<tag_t>(builders, builders + n_builders),
                                       "profile collectors set");
}

namespace hx::profile {
void link(CM_profile* profile, FEATURE_RECORD_p_t frec) {
    auto it = stored().live.find(profile);
    if (it == stored().live.end()) return;
    const CM_profile* key = profile;
    // A feature already in the set is not logged again; otherwise undoing the second link would
    // also remove the first.
    if (it->second.features.insert(frec).second && !hx::undo::restoring())
        hx::undo::log_change("profile linked", [key, frec] {
            if (auto row = stored().live.find(key); row != stored().live.end()) row->second.features.erase(frec);
        });
}

// Returns a copy, so the caller may change or delete the profile while going through it.
std::vector<tag_t> collectors_of(const CM_profile* profile) {
    const auto it = stored().live.find(profile);
    return it == stored().live.end() ? std::vector<tag_t>{} : it->second.collectors;
}

int set_collectors(CM_profile* profile, const std::vector<tag_t>& collectors, const char* what) {
    auto it = stored().live.find(profile);
    if (it == stored().live.end()) return CMP_ERR_BAD_SELECTION;
    // The same tags in the same order are no change and leave no undo entry; a different order
    // counts as a change.
    if (it->second.collectors == collectors) return 0;
    const CM_profile* key = profile;
    // Must run before the assignment below, because the entry captures the collectors held until
    // now.
    if (!hx::undo::restoring())
        hx::undo::log_change(what, [key, before = it->second.collectors] {
            if (auto row = stored().live.find(key); row != stored().live.end()) row->second.collectors = before;
        });
    it->second.collectors = collectors;
    return 0;
}
}  // namespace hx::profile
