// The stand-in's display facts of features: a table per feature tag, reset
// with the host. The target body is the feature's first body.
#include "hxfeature/frec_display.h"

#include <algorithm>
#include <map>
#include <memory>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_groups.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/iset.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/session.h"

namespace {

using hx::feature::Display;

struct DisplayState {
    // Keyed by tag, not by record pointer. A feature with no entry shows nothing, see display_of.
    std::map<tag_t, Display> features;
    tag_t under_edit = NULL_TAG;
    std::vector<tag_t> skin_bodies;  // whose faces committed skins show
};

// The state is built on first use, so registrars and other static initialisers can reach it
// whatever order the files are initialised in.
DisplayState& frec_display_state() {
    static DisplayState s;
    return s;
}

const hx::StateRegistrar reset_display{"feature display", [] { frec_display_state() = DisplayState{}; }};

// "face-group FEATURE BODY": adds a face group of all the body's faces to
// the feature's display; "face-group skins BODY": so do the skin features
// builders commit from now on.
const hx::session::KeywordRegistrar face_group_kw{{
    "face-group", "face-group FEATURE|skins BODY", 2, 2,
    [](hx::session::Replay& replay, const hx::session::Line& line) {
        const tag_t body = static_cast<tag_t>(replay.lookup(line.arg(1), "body"));
        // Looked up before the two forms of the keyword part, so a deleted body is refused for
        // "skins" as well as for a named feature.
        const hx::entity::Entity* e = hx::entity::find(body);
        if (e == nullptr) throw hx::session::SessionError("\"" + line.arg(1) + "\" is deleted");
        if (line.arg(0) == "skins") {
            // Only the body is remembered here; the groups are made later, one call of
            // give_skin_faces per feature.
            hx::feature::show_faces_of_committed_skins(body);
            return;
        }
        const tag_t feature = static_cast<tag_t>(replay.lookup(line.arg(0), "feature"));
        // The group takes the body's faces as they are now; the display keeps just the group's
        // tag.
        const tag_t group = hx::entity::create_face_group(e->faces);
        frec_display_state().features[feature].face_groups.push_back(group);
    },
}};

}  // namespace

void hx::feature::show_faces_of_committed_skins(tag_t body) { frec_display_state().skin_bodies.push_back(body); }

// Adds one face group for each remembered body, in the order the bodies were named. With two
// bodies named the feature gains two groups, and a second call for the same feature would add two
// more.
void hx::feature::give_skin_faces(tag_t feature) {
    for (const tag_t body : frec_display_state().skin_bodies) {
        const hx::entity::Entity* e = hx::entity::find(body);
        // A body may have been deleted since it was named; it is passed over and the others still
        // get their groups.
        if (e == nullptr) continue;
        frec_display_state().features[feature].face_groups.push_back(hx::entity::create_face_group(e->faces));
    }
}

namespace {

// Gives a shared empty display for a feature that is not live or has no entry, so callers can read
// fields without a null test. The reference points into the map: read it at once, and change a
// display through the map instead, since the empty one is shared by all callers.
const Display& display_of(FEATURE_RECORD_p_t frec) {
    static const Display none;
    Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    if (live == nullptr) return none;
    auto it = frec_display_state().features.find(live->Tag());
    return it == frec_display_state().features.end() ? none : it->second;
}

}  // namespace

FEATURE_RECORD_p_t CM_update_ask_edu_frec() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    // A programmed answer is a tag, not a pointer; it goes through the same record lookup as the
    // stored tag.
    if (call.programmed()) return hx::feature::record(call.result<tag_t>());
    return hx::feature::record(frec_display_state().under_edit);
}

logical FREC_displays_curves(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }

int FREC_collect_all_dcurve(FEATURE_RECORD_p_t frec, int* count, tag_t** curves) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, curves);
    if (call.programmed()) return call.result<int>();
    // Copied even when the caller passes no count, so the caller still owns the array then.
    const int n = hx::copy_to_block(display_of(frec).curves, curves);
    if (count) *count = n;
    return 0;
}

logical SUP_ask_suppress_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // The live test comes first, so that FREC_is_suppressed is asked only about a live feature.
    return hx::feature::live(frec) != nullptr && FREC_is_suppressed(frec);
}

logical SUP_is_feature_suppressed(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return hx::feature::live(frec) != nullptr && FREC_is_suppressed(frec);
}

logical ISET_is_an_initial_master_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // Two sources: the flag set through set_display, or the instance-set model naming the feature
    // a master. Either one is enough, so clearing the flag does not make a real master answer
    // false.
    return display_of(frec).initial_master || ISET_is_a_master_frec(frec);
}

logical ISET_is_an_iset_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    Norvik::FEATURE_RECORD* f = hx::feature::live(frec);
    // The record is tested before its tag is read, because live gives null for no feature. The
    // display flag lets a feature count as an instance set without an array in the model.
    return display_of(frec).iset || (f && hx::iset::find_array(f->Tag()) != nullptr);
}

logical FMA_without_keld_tag(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return display_of(frec).without_kernel_tag;
}

tag_t FREC_ask_top_targets_of_frec_1(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<tag_t>();
    Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    if (live == nullptr) return NULL_TAG;
    // Target bodies come from the part model, not from the display table, so set_display does not
    // change this answer.
    const std::vector<tag_t> bodies = hx::feature::bodies_of(live->Tag());
    return bodies.empty() ? NULL_TAG : bodies.front();
}

int FREC_ask_top_feats_of_frec(FEATURE_RECORD_p_t frec, int* count, tag_t** groups) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, groups);
    if (call.programmed()) return call.result<int>();
    const int n = hx::copy_to_block(display_of(frec).face_groups, groups);
    if (count) *count = n;
    return 0;
}

// Looks for a group the feature already has on the target body, and only then makes one. Because
// the new group is stored in the display, the next call for the same body finds it and returns the
// same tag, as long as the body has faces.
tag_t FREC_ask_top_feat_of_frec(FEATURE_RECORD_p_t frec, tag_t target) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, target);
    if (call.programmed()) return call.result<tag_t>();
    Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    // The target is a kernel tag, while entities and bodies_of use host tags, so it is translated
    // before any comparison.
    const hx::entity::Entity* body = hx::entity::find(hx::entity::host_of_kernel(target));
    if (live == nullptr || body == nullptr || body->subtype != ENTITY_SUBTYPE_BODY) return JQ_ENTITY_null;
    for (tag_t group : display_of(frec).face_groups) {
        const std::vector<tag_t>* faces = hx::entity::group_faces(group);
        // NULL_TAG entries are allowed in the list, and a group without faces cannot tell which
        // body it is on; both are passed over.
        if (faces == nullptr || faces->empty()) continue;
        // The first face speaks for the whole group: its body is taken as the group's body, and
        // the other faces are not looked at.
        const hx::entity::Entity* face = hx::entity::find(hx::entity::host_of_kernel(faces->front()));
        if (face != nullptr && face->body == body->tag) return group;
    }
    // A feature on the body without a group there yet: its faces there are
    // the body's faces (as a feature-faces rule collects them), kept as one.
    const std::vector<tag_t> bodies = hx::feature::bodies_of(live->Tag());
    if (std::find(bodies.begin(), bodies.end(), body->tag) == bodies.end()) return JQ_ENTITY_null;
    const tag_t group = hx::entity::create_face_group(body->faces);
    // The index operator makes the display entry when the feature had none. display_of could not
    // serve here, as it may return the shared empty display.
    frec_display_state().features[live->Tag()].face_groups.push_back(group);
    return group;
}

int ui_get_feature_faces(FEATURE_RECORD_p_t frec, tag_t kernel_list) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, kernel_list);
    if (call.programmed()) return call.result<int>();
    for (tag_t group : display_of(frec).face_groups) {
        int n = 0;
        tag_t* answer = nullptr;
        // A group the kernel cannot answer for is skipped rather than ending the walk, so the list
        // still gets the faces of the remaining groups.
        if (group == NULL_TAG || JQ_GROUP_ask_entities(group, &n, &answer) != 0) continue;
        // Freed too when adding to the list raises.
        const std::unique_ptr<tag_t, decltype(&JQ_MEMORY_free)> faces(answer, &JQ_MEMORY_free);
        // Faces are appended group by group without a duplicate test, so a face in two groups goes
        // into the list twice.
        for (int i = 0; i < n; ++i) KI_ptinli(kernel_list, faces.get()[i]);
    }
    return 0;
}

int FREC_ask_display_proms_of_frec(FEATURE_RECORD_p_t frec, int* count, tag_t** promotions, tag_t** occurrences) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, promotions, occurrences);
    if (call.programmed()) return call.result<int>();
    // Both lists grow together, so entry i of one belongs to entry i of the other and a single
    // count serves both arrays.
    std::vector<tag_t> proms, occs;
    for (const hx::feature::Promotion& p : display_of(frec).promotions) {
        proms.push_back(p.promotion);
        occs.push_back(p.occurrence);
    }
    hx::copy_to_block(proms, promotions);
    const int n = hx::copy_to_block(occs, occurrences);
    if (count) *count = n;
    return 0;
}

namespace hx::feature {

// Replaces the whole entry, including face groups added earlier by the session keyword,
// give_skin_faces or FREC_ask_top_feat_of_frec.
void set_display(tag_t feature, Display display) { frec_display_state().features[feature] = std::move(display); }
void set_feature_under_edit(tag_t feature) { frec_display_state().under_edit = feature; }

}  // namespace hx::feature
