/*
 * Answers questions about a face's labels and features and about which features control others.
 * The labels, marks and controlled features come from tables that the setters at the end fill and
 * a state reset empties, while the features of a face are worked out from its body at each call.
 * The list queries gather their items in a vector and hand them over through copy_out, which
 * allocates the block the caller must free. A programmed answer bypasses the tables.
 */
#include "hxfeature/face_history.h"

#include <algorithm>
#include <map>
#include <set>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "standin/host_state.h"

namespace {

// Everything is keyed by tag, not by record pointer, so entries may name features that have since
// been deleted.
struct FaceHistory {
    std::map<tag_t, std::vector<tag_t>> labels;  // face -> label objects
    std::set<tag_t> meta, st;
    // Controlling feature -> controlled features, unfiltered; controlled_by drops the dead ones
    // when it reads.
    std::map<tag_t, std::vector<tag_t>> controlled;
};

FaceHistory& history() {
    static FaceHistory h;
    return h;
}

const hx::StateRegistrar reset_history{"face history", [] { history() = FaceHistory{}; }};

// The items in a host block; 1 (and none) when no memory is left, else 0.
template <typename T>
int copy_out(const std::vector<T>& items, int* count, T** list) {
    // Set before the list is looked at, so a caller may pass a null list to learn the count alone:
    // three items give a count of 3, no block and an answer of 0.
    if (count) *count = static_cast<int>(items.size());
    if (list == nullptr) return 0;
    *list = nullptr;
    if (items.empty()) return 0;
    *list = static_cast<T*>(SM_alloc(items.size() * sizeof(T)));
    if (*list == nullptr) {
        // Taken back so that a count above 0 never goes with a null list.
        if (count) *count = 0;
        return 1;
    }
    std::copy(items.begin(), items.end(), *list);
    return 0;
}

}  // namespace

int FREF_ask_face_labels_of_face(tag_t face, int* count, FREF_face_label_s** labels) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, count, labels);
    if (call.programmed()) return call.result<int>();
    std::vector<FREF_face_label_s> out;
    // Uses find, since indexing the map would add an empty entry for each face asked about.
    if (auto it = history().labels.find(face); it != history().labels.end())
        for (tag_t object : it->second) out.push_back({object});
    return copy_out(out, count, labels);
}

int CM_ask_frecs_of_face(tag_t face, int* count, FEATURE_RECORD_p_t** frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, count, frecs);
    if (call.programmed()) return call.result<int>();
    std::vector<FEATURE_RECORD_p_t> out;
    if (const auto* e = hx::entity::find(face)) {
        int n = 0;
        FEATURE_RECORD_p_t* on_body = nullptr;
        BREF_ask_frecs_of_bref(BREF_ask_bref_of_eidbody(e->body), &n, &on_body);
        // Copied out before the block is freed; copy_out then allocates a second one for the
        // caller.
        if (on_body != nullptr) out.assign(on_body, on_body + n);
        SM_free(on_body);
    }
    return copy_out(out, count, frecs);
}


logical ST_is_ST_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // The null test must come first, as the tag is read from the record.
    return frec && history().st.count(frec->Tag());
}

int JA_FEATURE_make_current_feature(tag_t feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature);
    if (call.programmed()) return call.result<int>();
    FEATURE_RECORD_p_t frec = hx::feature::record(feature);
    return frec ? FREC_make_current_feature(frec) : FREC_ERR_NO_FEATURE;
}

namespace {
// The live features the feature controls, in the order they were recorded.
std::vector<FEATURE_RECORD_p_t> controlled_by(FEATURE_RECORD_p_t frec) {
    std::vector<FEATURE_RECORD_p_t> out;
    // A null record is looked up as NULL_TAG, which normally has no entry and gives an empty list.
    if (auto it = history().controlled.find(frec ? frec->Tag() : NULL_TAG); it != history().controlled.end())
        for (tag_t t : it->second)
            if (FEATURE_RECORD_p_t r = hx::feature::record(t)) out.push_back(r);
    return out;
}
}  // namespace

int CF_ask_top_controlled_frecs(FEATURE_RECORD_p_t frec, int* count, FEATURE_RECORD_p_t** frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, frecs);
    if (call.programmed()) return call.result<int>();
    // Answers the same list as CF_ask_controlled_frecs, because the table holds no levels.
    return copy_out(controlled_by(frec), count, frecs);
}

int CF_ask_controlled_frecs(FEATURE_RECORD_p_t frec, int* count, FEATURE_RECORD_p_t** frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, frecs);
    if (call.programmed()) return call.result<int>();
    return copy_out(controlled_by(frec), count, frecs);
}

namespace hx::feature {
// Replaces the face's earlier labels instead of adding to them; like the other setters here, it
// logs nothing for undo.
void set_face_labels(tag_t face, std::vector<tag_t> objects) { history().labels[face] = std::move(objects); }
bool is_meta(tag_t feature) { return history().meta.count(feature) > 0; }
void set_meta(tag_t feature, bool meta) {
    if (meta) history().meta.insert(feature); else history().meta.erase(feature);
}
void set_st(tag_t feature, bool st) {
    if (st) history().st.insert(feature); else history().st.erase(feature);
}
void set_controlled_frecs(tag_t feature, std::vector<tag_t> controlled) {
    history().controlled[feature] = std::move(controlled);
}
}  // namespace hx::feature
