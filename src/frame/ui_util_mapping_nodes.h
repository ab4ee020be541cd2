// The nodes of a running reference-mapping dialog as the automatic mapping
// needs them after every pick, kept current as the dialog changes them: which
// node answers for an object (find_node's answer), which nodes still lack a
// right object, and how many members of each right set no node uses. A pick
// changes one or two nodes, so the automatic mapping after it does the work
// those changes call for instead of walking every node and counting every
// candidate anew. Its answers are those of the walk, node for node and in the
// same order (newest first).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "frame/ui_util_mapping_classes.h"

namespace brevel::mapping {

class RunNodes {
public:
    // What the run's set lookup answers: the members of a right set in set
    // order, a node's pass-1 match (none for none), and whether a left object
    // lies in the required set.
    struct Answers {
        std::function<const std::vector<tag_t>&(Norvik::OM::Set*)> members_of;
        std::function<tag_t(Norvik::UI_UTIL_MAPPING_node*)> pass1_match;
        std::function<bool(tag_t)> required;
    };
    // Gives a node its right object (the node's text and highlight included);
    // the dialog reports the change back through changed().
    using Assign = std::function<void(Norvik::UI_UTIL_MAPPING_node*, tag_t)>;

    // The mapper's nodes as they stand, read with one walk.
    RunNodes(const Norvik::UI_UTIL_MAPPING_mapper& mapper, Answers answers);

    const Norvik::UI_UTIL_MAPPING_mapper* mapper() const { return mapper_; }

    // A node just added: it is the newest.
    void added(Norvik::UI_UTIL_MAPPING_node* node);
    // A node whose right object was set or cleared.
    void changed(Norvik::UI_UTIL_MAPPING_node* node);
    // A node about to be deleted.
    void removed(Norvik::UI_UTIL_MAPPING_node* node);

    // find_node's answer: the newest node whose own tag, left object or right
    // object is the object (already read as its prototype), or null.
    Norvik::UI_UTIL_MAPPING_node* find(tag_t object) const;

    // The automatic mapping: pass 1 then pass 2, as the walk does them.
    void auto_map(const Assign& assign);

    // With false, the dialog's automatic mapping and node look-ups walk every
    // node after every pick, as without this record: the full recomputation
    // it is checked against.
    static void use(bool on);
    static bool used();

private:
    struct Node {
        Norvik::UI_UTIL_MAPPING_node* node = nullptr;
        std::int64_t order = 0;  // larger is newer
        tag_t left = NULL_TAG, right = NULL_TAG;
        Norvik::OM::Set* right_set = nullptr;
        bool required = false;
        bool match_known = false;
        tag_t match = NULL_TAG;
    };
    // Per right set: members no node uses, their count and the exclusive-or of
    // their tags (the member itself when there is one), and the nodes pass 2
    // may map from it (unmapped, required, newest first).
    struct RightSet {
        bool counted = false;
        std::int64_t free = 0;
        std::uint32_t free_xor = 0;
        std::set<std::int64_t, std::greater<>> waiting;
    };
    using Newest = std::greater<>;

    void track(Node& n, bool on);
    void use(tag_t object, std::int64_t order, int delta);
    RightSet& right_set(Norvik::OM::Set* set);
    tag_t match_of(Node& n);

    const Norvik::UI_UTIL_MAPPING_mapper* mapper_;
    Answers answers_;
    std::int64_t next_order_ = 1;
    std::unordered_map<Norvik::UI_UTIL_MAPPING_node*, Node> nodes_;
    std::map<std::int64_t, Node*, Newest> by_order_;
    // Per object, the nodes that use it (as tag, left or right), by order,
    // with the number of their uses.
    std::unordered_map<tag_t, std::map<std::int64_t, int, Newest>> users_;
    // Per member of a counted right set, the sets that hold it (once per place).
    std::unordered_map<tag_t, std::vector<Norvik::OM::Set*>> holders_;
    std::unordered_map<Norvik::OM::Set*, RightSet> right_sets_;
    std::int64_t unmapped_ = 0;
    // Unmapped nodes with a pass-1 match: pass 1 maps them.
    std::set<std::int64_t, Newest> matched_;
    // While pass 2 runs: the right sets whose count of free members fell to one.
    bool in_pass2_ = false;
    std::vector<Norvik::OM::Set*> down_to_one_;
};

}  // namespace brevel::mapping
