// The spine of a face or soft blend being edited keeps curve snapshots of the
// edges it runs along, each kept for the feature that references it. While a
// law dialog runs on the spine, its snapshots are moved off the feature and
// back, so that the dialog's own use of the spine does not count as the
// feature's.
#include <vector>

#include "blends/blef_ui_internal.h"
#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/tag.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/eref.h"
#include "hxmodelgeom/law.h"
#include "hxsteps/law_ui.h"

namespace {

using Norvik::CURVE_SNAPSHOT;
using Norvik::EDGE_REFERENCE;
using Norvik::FEATURE_RECORD;
using Norvik::OM::Object;

bool is_edge_reference(const Object* object) {
    return object != nullptr && Norvik::EDGE_REFERENCEClassId != 0 &&
           Norvik::OM::IsSubClass(object->askClassId(), Norvik::EDGE_REFERENCEClassId);
}

// Appends the snapshots of the reference's chain kept for `feature`.
int find_snapshots_of(Object* reference, FEATURE_RECORD* feature, std::vector<Object*>& found) {
    void* snapshot = nullptr;
    if (int status = OM_ask_pointer(reference, EDGE_REFERENCE::snapshotAttId, &snapshot); status != 0) return status;
    while (snapshot != nullptr) {
        auto* current = static_cast<Object*>(snapshot);
        void* referencing = nullptr;
        if (int status = OM_ask_pointer(current, CURVE_SNAPSHOT::referencing_featureAttId, &referencing); status != 0)
            return status;
        if (referencing == feature) found.push_back(current);
        if (int status = OM_ask_pointer(current, CURVE_SNAPSHOT::next_snapshotAttId, &snapshot); status != 0)
            return status;
    }
    return 0;
}

// The snapshots of the profile's edge references kept for `feature`.
int find_profile_snapshots(CM_profile* spine, FEATURE_RECORD* feature, std::vector<Object*>& found) {
    tag_t objects = NULL_TAG;
    if (int status = CMP_ask_data(spine, CMP_DATA_OBJECTS, &objects); status != 0) return status;
    brevel::ScopeExit delist([objects] { KI_delist(objects); });
    int count = 0;
    if (int status = KI_colist(objects, &count); status != 0) return status;
    for (int i = 1; i <= count; ++i) {
        tag_t object = NULL_TAG;
        if (int status = KI_gtinli(objects, i, &object); status != 0) return status;
        auto* reference = static_cast<Object*>(TAG_ask_pointer_of_tag(object));
        if (!is_edge_reference(reference)) continue;
        if (int status = find_snapshots_of(reference, feature, found); status != 0) return status;
    }
    return 0;
}

// Names `to` in every snapshot; a host error puts the ones already moved
// back, so that either all move or none.
int move_snapshots(const std::vector<Object*>& snapshots, FEATURE_RECORD* from, FEATURE_RECORD* to) {
    std::size_t moved = 0;
    const auto put_back = [&] {
        for (std::size_t i = 0; i < moved; ++i) {
            try {
                OM_set_pointer(snapshots[i], CURVE_SNAPSHOT::referencing_featureAttId, from);
            } catch (...) {
                brevel::log_dropped_host_error();
            }
        }
    };
    try {
        for (; moved < snapshots.size(); ++moved) {
            if (int status = OM_set_pointer(snapshots[moved], CURVE_SNAPSHOT::referencing_featureAttId, to);
                status != 0) {
                put_back();
                return status;
            }
        }
    } catch (...) {
        put_back();
        throw;
    }
    return 0;
}

}  // namespace

int BLEF__replace_spine_link(CM_profile* spine, FEATURE_RECORD* old_feature, FEATURE_RECORD* new_feature) {
    if (spine == nullptr) return 0;
    std::vector<Object*> snapshots;
    if (int status = find_profile_snapshots(spine, old_feature, snapshots); status != 0) return status;
    return move_snapshots(snapshots, old_feature, new_feature);
}

Norvik::MODL_law* BLEF_UI__create_law_along_spine(CM_profile* spine, FEATURE_RECORD* frec, bool editing,
                                                  const BLEF_UI_law_texts& texts, double start[2],
                                                  const double tolerances[4], int* raw) {
    if (editing) BLEF__replace_spine_link(spine, frec, nullptr);
    brevel::ScopeExit attach_again([&] {
        if (editing) BLEF__replace_spine_link(spine, nullptr, frec);
    });
    Norvik::MODL_law* law = MODL_law_ui_c_sp_pm(true, texts.pointers, spine, start, nullptr, tolerances, raw);
    if (law != nullptr) BLEF_UI__adopt_law(law, frec);
    attach_again.end();
    return law;
}
