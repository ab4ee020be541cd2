// Feature order operations: reorder moves features within their part's
// order through the part record, so undo takes a reorder back with every
// other model change.
#include "hxmodel/reorder.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hxcore/om_registry.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_record.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Positions of the features of one part, keyed by their records, rebuilt
// when any part changed or any object came or went: sorting a part's
// features compares each pair with one lookup, without asking the object
// manager whether the records live (a record listed here lives while no
// object came or went).
struct PositionIndex {
    tag_t part = NULL_TAG;
    std::uint64_t parts_revision = 0;
    std::uint64_t objects_revision = 0;
    bool built = false;
    std::unordered_map<const Norvik::FEATURE_RECORD*, long> positions;

    bool current() const {
        return built && parts_revision == hx::part::parts_revision() && objects_revision == hx::om::listing_revision();
    }
};

PositionIndex& position_index() {
    static PositionIndex index;
    return index;
}

const hx::StateRegistrar reset_positions{"feature positions", [] { position_index() = PositionIndex{}; }};

void index_part(PositionIndex& index, const hx::part::PartRecord& p, tag_t part) {
    index.positions.clear();
    for (std::size_t i = 0; i < p.features.size(); ++i)
        // A record counts only in the part it names (its part is set once,
        // before the part lists it); a repeated tag where it stands last.
        if (const Norvik::FEATURE_RECORD* f = hx::feature::record(p.features[i]);
            f != nullptr && hx::feature::RecordAccess::part(*f) == part)
            index.positions[f] = static_cast<long>(i);
    index.part = part;
    index.parts_revision = hx::part::parts_revision();
    index.objects_revision = hx::om::listing_revision();
    index.built = true;
}

// Position of the feature in its part's order, -1 when it is in none.
long position_of(FEATURE_RECORD_p_t frec) {
    PositionIndex& index = position_index();
    if (index.current()) {
        // A listed record is live and of the indexed part.
        auto it = index.positions.find(frec);
        if (it != index.positions.end()) return it->second;
    }
    const tag_t part = hx::feature::part_of(frec);
    const auto* p = hx::part::find_part(part);
    if (p == nullptr) return -1;
    if (!index.current() || index.part != part) index_part(index, *p, part);
    auto it = index.positions.find(frec);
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
    if (compare == &FREC_sort_frecs) {
        // The part's order: each feature's position is looked up once, not
        // twice per comparison; the stable sort by position is the one the
        // comparator gives.
        std::vector<std::pair<long, FEATURE_RECORD_p_t>> keyed;
        keyed.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) keyed.emplace_back(position_of(frecs[i]), frecs[i]);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int i = 0; i < count; ++i) frecs[i] = keyed[static_cast<std::size_t>(i)].second;
        return;
    }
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
