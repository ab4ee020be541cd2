// The running mapping dialog's nodes for the automatic mapping (see
// ui_util_mapping_nodes.h).
#include "frame/ui_util_mapping_nodes.h"

#include <limits>
#include <queue>
#include <utility>

namespace brevel::mapping {

namespace {
struct RunNodesSettings {
    bool used = true;
};
RunNodesSettings& settings() {
    static RunNodesSettings s;
    return s;
}
}  // namespace

void RunNodes::use(bool on) { settings().used = on; }
bool RunNodes::used() { return settings().used; }

RunNodes::RunNodes(const Norvik::UI_UTIL_MAPPING_mapper& mapper, Answers answers)
    : mapper_(&mapper), answers_(std::move(answers)) {
    const std::vector<Norvik::UI_UTIL_MAPPING_node*> newest_first = mapper.walk();
    for (auto it = newest_first.rbegin(); it != newest_first.rend(); ++it) added(*it);
}

void RunNodes::added(Norvik::UI_UTIL_MAPPING_node* node) {
    if (node == nullptr || nodes_.count(node) != 0) return;
    Node& n = nodes_[node];
    n.node = node;
    n.order = next_order_++;
    node->ask_objects(&n.left, &n.right);
    Norvik::OM::Set* left_set = nullptr;
    node->ask_sets(&left_set, &n.right_set);
    if (n.right_set != nullptr) n.required = answers_.required(n.left);
    by_order_[n.order] = &n;
    track(n, true);
}

void RunNodes::changed(Norvik::UI_UTIL_MAPPING_node* node) {
    auto it = nodes_.find(node);
    if (it == nodes_.end()) return;
    Node& n = it->second;
    track(n, false);
    node->ask_objects(&n.left, &n.right);
    track(n, true);
}

void RunNodes::removed(Norvik::UI_UTIL_MAPPING_node* node) {
    auto it = nodes_.find(node);
    if (it == nodes_.end()) return;
    track(it->second, false);
    by_order_.erase(it->second.order);
    nodes_.erase(it);
}

Norvik::UI_UTIL_MAPPING_node* RunNodes::find(tag_t object) const {
    auto it = users_.find(object);
    if (it == users_.end() || it->second.empty()) return nullptr;
    return by_order_.at(it->second.begin()->first)->node;
}

// Adds (on) or takes away what a node contributes: its uses of objects, and
// its place among the unmapped nodes of pass 1 and pass 2.
void RunNodes::track(Node& n, bool on) {
    const int delta = on ? 1 : -1;
    use(n.node->askTag(), n.order, delta);
    use(n.left, n.order, delta);
    if (n.right != NULL_TAG) {
        use(n.right, n.order, delta);
        return;
    }
    unmapped_ += delta;
    if (n.right_set == nullptr) return;
    RightSet& set = right_set(n.right_set);
    if (on) {
        if (match_of(n) != NULL_TAG) matched_.insert(n.order);
        if (n.required) set.waiting.insert(n.order);
    } else {
        matched_.erase(n.order);
        set.waiting.erase(n.order);
    }
}

void RunNodes::use(tag_t object, std::int64_t order, int delta) {
    auto& users = users_[object];
    const bool was_free = users.empty();
    int& uses = users[order];
    uses += delta;
    if (uses <= 0) users.erase(order);
    const bool is_free = users.empty();
    if (is_free) users_.erase(object);
    if (was_free == is_free) return;
    auto holders = holders_.find(object);
    if (holders == holders_.end()) return;
    for (Norvik::OM::Set* set : holders->second) {
        RightSet& r = right_sets_[set];
        r.free += is_free ? 1 : -1;
        r.free_xor ^= object;
        if (in_pass2_ && r.free == 1) down_to_one_.push_back(set);
    }
}

RunNodes::RightSet& RunNodes::right_set(Norvik::OM::Set* set) {
    RightSet& r = right_sets_[set];
    if (r.counted) return r;
    r.counted = true;
    for (tag_t member : answers_.members_of(set)) {
        holders_[member].push_back(set);
        if (users_.count(member) == 0) {
            ++r.free;
            r.free_xor ^= member;
        }
    }
    return r;
}

tag_t RunNodes::match_of(Node& n) {
    if (!n.match_known) {
        n.match = answers_.pass1_match(n.node);
        n.match_known = true;
    }
    return n.match;
}

// Pass 1 maps the unmapped nodes that have a match, newest first. Pass 2
// visits, newest first, the unmapped required nodes whose right set has
// exactly one free member when the visit comes to them: a set's count only
// falls while the pass maps nodes, so the nodes to visit are the newest
// waiting node of each set that has one free member at the start, and, when
// a mapping leaves a set with one, its newest waiting node not yet passed.
void RunNodes::auto_map(const Assign& assign) {
    std::vector<Node*> pass1;
    for (std::int64_t order : matched_) pass1.push_back(by_order_.at(order));
    for (Node* n : pass1) assign(n->node, n->match);
    if (unmapped_ == 0) return;

    std::priority_queue<std::pair<std::int64_t, Norvik::OM::Set*>> visits;  // newest first
    std::int64_t passed = std::numeric_limits<std::int64_t>::max();
    const auto offer = [&](Norvik::OM::Set* set) {
        const RightSet& r = right_sets_[set];
        if (r.free != 1) return;
        auto next = r.waiting.upper_bound(passed);  // the newest older than the visits so far
        if (next != r.waiting.end()) visits.emplace(*next, set);
    };
    for (const auto& [set, r] : right_sets_)
        if (r.free == 1 && !r.waiting.empty()) offer(set);
    in_pass2_ = true;
    struct EndPass {
        RunNodes* self;
        ~EndPass() {
            self->in_pass2_ = false;
            self->down_to_one_.clear();
        }
    } end_pass{this};
    while (!visits.empty()) {
        const auto [order, set] = visits.top();
        visits.pop();
        const RightSet& r = right_sets_[set];
        if (order >= passed || r.free != 1 || r.waiting.count(order) == 0) continue;
        passed = order;
        down_to_one_.clear();
        assign(by_order_.at(order)->node, static_cast<tag_t>(r.free_xor));
        const std::vector<Norvik::OM::Set*> fell = std::move(down_to_one_);
        down_to_one_.clear();
        for (Norvik::OM::Set* s : fell) offer(s);
    }
}

}  // namespace brevel::mapping
