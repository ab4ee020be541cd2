// Feature order operations: reorder moves features within their part's
// order through the part record, so undo takes a reorder back with every
// other model change.
#include "hxmodel/reorder.h"

#include <algorithm>
#include <unordered_map>

#include "hxfeature/frec_query.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Positions of the features of one part, rebuilt when any part changed:
// sorting a part's features compares each pair in constant time.
struct PositionIndex {
    tag_t part = NULL_TAG;
    std::uint64_t revision = 0;
    bool built = false;
    std::unordered_map<tag_t, long> positions;
};

PositionIndex& position_index() {
    static PositionIndex index;
    return index;
}

const hx::StateRegistrar reset_positions{"feature positions", [] { position_index() = PositionIndex{}; }};

// Position of the feature in its part's order, -1 when it is in none.
long position_of(FEATURE_RECORD_p_t frec) {
    const tag_t part = hx::feature::part_of(frec);
    const auto* p = hx::part::find_part(part);
    if (p == nullptr) return -1;
    PositionIndex& index = position_index();
    if (!index.built || index.part != part || index.revision != hx::part::parts_revision()) {
        index.positions.clear();
        for (std::size_t i = 0; i < p->features.size(); ++i) index.positions[p->features[i]] = static_cast<long>(i);
        index = PositionIndex{part, hx::part::parts_revision(), true, std::move(index.positions)};
    }
    auto it = index.positions.find(frec->Tag());
    return it == index.positions.end() ? -1 : it->second;
}

}  // namespace

int filter_reorder_feature(tag_t part, int* count, FEATURE_RECORD_p_t** frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, count, frecs);
    if (call.programmed()) return call.result<int>();
    return FREC_ask_frecs_of_part(part, count, frecs);
}

int reorder_feature(FEATURE_RECORD_p_t reference, Norvik::CM_LIST* features, int method, int flag, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), reference, features, method, flag, error);
    auto answer = [error](int code) {
        if (error) *error = code;
        return code;
    };
    if (call.programmed()) return answer(call.result<int>());
    if (hx::feature::live(reference) == nullptr) return answer(REORDER_ERR_NO_REFERENCE);
    if (method != 1 && method != 2) return answer(REORDER_ERR_BAD_METHOD);
    const tag_t part = hx::feature::part_of(reference);
    std::vector<tag_t> moving;
    const int count = features ? features->count : 0;
    for (int i = 0; i < count; ++i) {
        FEATURE_RECORD_p_t f = hx::feature::live(features->nodes[i]);
        if (f == nullptr || f == reference || hx::feature::part_of(f) != part) return answer(REORDER_ERR_BAD_FEATURE);
        if (std::find(moving.begin(), moving.end(), f->Tag()) == moving.end()) moving.push_back(f->Tag());
    }
    const tag_t ref = reference->Tag();
    hx::part::change_part(part, [&](hx::part::PartRecord& p) {
        auto& order = p.features;
        order.erase(std::remove_if(order.begin(), order.end(),
                                   [&](tag_t t) { return std::find(moving.begin(), moving.end(), t) != moving.end(); }),
                    order.end());
        auto at = std::find(order.begin(), order.end(), ref);
        if (method == 2) ++at;
        order.insert(at, moving.begin(), moving.end());
    }, "feature reorder");
    hx::journal().add_event("feature.reordered", {hx::feature::name_of(reference), method == 1 ? "before" : "after",
                                                  std::to_string(moving.size())});
    return answer(0);
}

int FREC_sort_frecs(FEATURE_RECORD_p_t a, FEATURE_RECORD_p_t b) {
    long pa = position_of(a), pb = position_of(b);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

void CM_sort_node_list(FEATURE_RECORD_p_t* frecs, int count, int (*compare)(FEATURE_RECORD_p_t, FEATURE_RECORD_p_t)) {
    hx::HostCall call(HX_CALL_SITE(__func__), frecs, count);
    if (frecs == nullptr || count <= 1 || compare == nullptr) return;
    std::stable_sort(frecs, frecs + count, [compare](FEATURE_RECORD_p_t a, FEATURE_RECORD_p_t b) { return compare(a, b) < 0; });
}

FEATURE_RECORD_p_t MOD_UI_ask_frec_of_disp_entity(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    return hx::feature::record(hx::feature::feature_of_object(object));
}


int FREC_reorder_frec_as_youngest_in_part(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    if (hx::feature::live(frec) == nullptr) return REORDER_ERR_BAD_FEATURE;
    const tag_t moving = frec->Tag();
    hx::part::change_part(hx::feature::part_of(frec), [&](hx::part::PartRecord& p) {
        auto& order = p.features;
        order.erase(std::remove(order.begin(), order.end(), moving), order.end());
        order.push_back(moving);
    }, "feature reorder");
    hx::journal().add_event("feature.reordered", {hx::feature::name_of(frec), "youngest", "1"});
    return 0;
}
