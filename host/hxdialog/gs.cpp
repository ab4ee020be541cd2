// The popup-operation registry of the stand-in host, and the popup menu and
// default action it builds from the registrations.
#include "hxdialog/gs.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "hxcore/object_class.h"
#include "hxcore/sm.h"
#include "standin/host_call.h"
#include "standin/journal.h"

namespace {

// A node with its class storage; the node is the first member so that the
// registry finds its own record from the pointer it handed out.
struct OwnedNode {
    GS_button_registration_s node{};
    // Backing store of node.classes, sized once in GS_new_registration_node. Later code only
    // erases from it, so the pointer held by the library keeps pointing at the same block.
    std::vector<std::int32_t> classes;
    bool reuse = false;
};

struct Registry {
    // Held through unique_ptr so that growing the vector moves no node: by_node, by_operation and
    // the libraries all keep raw pointers. Nothing is taken out, even when a node loses its last
    // registration.
    std::vector<std::unique_ptr<OwnedNode>> made;  // every node ever handed out
    std::unordered_map<const GS_button_registration_s*, OwnedNode*> by_node;  // the records of `made` by node
    std::map<int, std::vector<OwnedNode*>> by_operation;
    // An operation stays here after its last registration is dropped, so registering it again
    // restores its old place; operations() skips the empty ones.
    std::vector<int> order;  // operations in the order first registered
};

// Registrations are the libraries' start-up work: no host reset clears them.
Registry& registry() {
    // Built on first use, so a library registering from a static initialiser finds it ready
    // whatever the initialisation order.
    static Registry r;
    return r;
}

// Compares the pointer as a key and never reads through it, so null or a pointer the registry did
// not make gives null.
OwnedNode* owned(GS_button_registration_s* node) {
    auto it = registry().by_node.find(node);
    return it == registry().by_node.end() ? nullptr : it->second;
}

std::string class_list_text(const OwnedNode& n) {
    std::string text;
    for (int cls : n.classes) text += (text.empty() ? "" : ",") + std::string(hx::object_class::name(static_cast<hx::object_class::ClassId>(cls)));
    return text;
}

// Shared by both registering calls. The class list is journalled as it stands now, so a library
// fills node->classes before it registers.
int add_registration(int operation, GS_button_registration_s* node, bool reuse, const char* event) {
    OwnedNode* n = owned(node);
    if (n == nullptr) return 1;
    auto& nodes = registry().by_operation[operation];
    // An empty list may belong to an operation whose registrations were all deleted, which is
    // still in `order`; the search keeps it from being entered twice.
    if (nodes.empty() && std::find(registry().order.begin(), registry().order.end(), operation) ==
                             registry().order.end())
        registry().order.push_back(operation);
    // Must run before the push: the first node of an empty list is no reuse, even when it came
    // through GS_add_reuse_of_operation.
    n->reuse = reuse && !nodes.empty();
    nodes.push_back(n);
    hx::journal().add_event(event, std::to_string(operation) + " " + class_list_text(*n));
    return 0;
}

// One matching class is enough. A node without classes covers nothing and so is never offered.
bool covers(const OwnedNode& n, hx::object_class::ClassId cls) {
    for (int c : n.classes)
        if (hx::object_class::is_a(cls, static_cast<hx::object_class::ClassId>(c))) return true;
    return false;
}

// The first registration of `operation` that applies to every object.
const OwnedNode* applicable(int operation, const std::vector<tag_t>& selection) {
    for (const OwnedNode* n : registry().by_operation[operation]) {
        // Starts true, so an empty selection would match the first node; offers() and pick() turn
        // an empty selection away beforehand.
        bool all = true;
        for (tag_t object : selection) {
            // The class test comes first, so a sensitivity test is asked only about objects its
            // registration covers. A null test counts as passed.
            if (!covers(*n, hx::object_class::of(object)) ||
                (n->node.sensitivity != nullptr && !n->node.sensitivity(object))) {
                all = false;
                break;
            }
        }
        if (all) return n;
    }
    return nullptr;
}

// Copies the text before freeing it and clears the builder's pointer, so no freed string stays
// reachable. Null gives an empty string.
std::string take_string(char*& text) {
    std::string value = text ? text : "";
    SM_free(text);
    text = nullptr;
    return value;
}

// Copies what a builder made into an Offer and gives back the host's blocks.
hx::popup::Offer collect(int operation, const OwnedNode& n, GS_dynamic_data_s& data) {
    hx::popup::Offer offer;
    offer.operation = operation;
    offer.group = n.node.group;
    offer.section = n.node.section;
    offer.has_action = data.action != nullptr;
    // Noted before take_string clears the pointer. A label that is present but empty becomes a
    // single space, because an empty cascade_label means no cascade to the readers of an Offer.
    bool has_cascade = data.cascade_label != nullptr;
    offer.cascade_label = take_string(data.cascade_label);
    if (has_cascade && offer.cascade_label.empty()) offer.cascade_label = " ";
    offer.cascade_operation = data.cascade_operation;
    for (int i = 0; data.entries != nullptr && i < data.count; ++i) {
        GS_dynamic_button_s& b = data.entries[i];
        hx::popup::Entry e;
        e.operation = b.operation;
        // Must precede take_string, which turns both a null and an empty label into "". Null means
        // the host's label; "" is a library label that happens to be empty.
        e.host_label = b.label == nullptr;
        e.label = take_string(b.label);
        e.flag = b.entry_flag != 0;
        e.separator = b.separator != 0;
        e.toggle = b.toggle != 0;
        e.toggle_state = b.toggle_state != 0;
        e.section = b.section;
        e.icon = take_string(b.icon);
        e.client_data = b.client_data;
        offer.entries.push_back(std::move(e));
    }
    // Freed last, since the label and icon pointers are read out of this array.
    SM_free(data.entries);
    data.entries = nullptr;
    return offer;
}

// Runs the node's label builder for the selection; the list is freed unless
// the builder's action took it. A builder's host error leaves the popup.
bool build(int operation, const OwnedNode& n, const std::vector<tag_t>& selection, hx::popup::Offer& offer,
           GS_action_t* action) {
    // Zeroed, so a builder that stores nothing leaves count 0 and null pointers, which collect()
    // reads as an empty offer.
    GS_dynamic_data_s data{};
    data.selection = hx::selection::make_list(selection);
    try {
        n.node.label_builder(&data);
    } catch (...) {
        // The popup gives back what it handed the builder and what the
        // builder made before its error.
        SEL_free_list(data.selection);
        // Called for its freeing alone; the offer it returns is dropped.
        collect(operation, n, data);
        throw;
    }
    SEL_free_list(data.selection);
    if (action) *action = data.action;
    // Without entries there is no offer, even if the builder set a cascade label. collect() still
    // runs then, to release what was allocated.
    bool made = data.count > 0;
    offer = collect(operation, n, data);
    return made;
}

}  // namespace

GS_button_registration_s* GS_new_registration_node(int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), count);
    if (call.programmed() || count < 0) return nullptr;
    auto n = std::make_unique<OwnedNode>();
    n->classes.assign(static_cast<std::size_t>(count), 0);
    // data() of an empty vector need not be null, so count 0 is given null explicitly.
    n->node.classes = n->classes.empty() ? nullptr : n->classes.data();
    // The key is the node's address on the heap, which stays the same when the unique_ptr is moved
    // into `made`.
    registry().by_node[&n->node] = n.get();
    registry().made.push_back(std::move(n));
    return &registry().made.back()->node;
}

logical GS_is_registered(int operation) {
    hx::HostCall call(HX_CALL_SITE(__func__), operation);
    if (call.programmed()) return call.result<logical>();
    auto it = registry().by_operation.find(operation);
    return it != registry().by_operation.end() && !it->second.empty();
}

// A programmed answer returns before the registry is touched. The label goes to the call record
// and is not stored in the registration.
int GS_register_operation(int operation, GS_button_registration_s* node, const char* label) {
    hx::HostCall call(HX_CALL_SITE(__func__), operation, node, label);
    if (call.programmed()) return call.result<int>();
    return add_registration(operation, node, true, "popup.register");
}

int GS_add_reuse_of_operation(int operation, GS_button_registration_s* node, const char* label) {
    hx::HostCall call(HX_CALL_SITE(__func__), operation, node, label);
    if (call.programmed()) return call.result<int>();
    return add_registration(operation, node, true, "popup.reuse");
}

int GS_delete_classes_for_operation(int operation, int count, int* classes) {
    hx::HostCall call(HX_CALL_SITE(__func__), operation, count, classes);
    if (call.programmed()) return call.result<int>();
    auto it = registry().by_operation.find(operation);
    if (it == registry().by_operation.end() || classes == nullptr) return 1;
    auto& nodes = it->second;
    for (int i = 0; i < count; ++i) {
        // Newest first. With A holding {5, 7} and a later B holding {7}, deleting {7} empties B
        // and leaves A whole; deleting {7, 7} takes 7 from both.
        for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
            auto& held = (*n)->classes;
            auto c = std::find(held.begin(), held.end(), classes[i]);
            if (c == held.end()) continue;
            held.erase(c);
            (*n)->node.classes = held.empty() ? nullptr : held.data();
            hx::journal().add_event("popup.unregister",
                                    std::to_string(operation) + " " + hx::object_class::name(static_cast<hx::object_class::ClassId>(classes[i])));
            // One listed class removes one holding; without the break, earlier registrations would
            // lose the class too.
            break;
        }
    }
    // Only unlinks the node from this operation; `made` still owns it, so a library's pointer to
    // it stays valid.
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(), [](OwnedNode* n) { return n->classes.empty(); }),
                nodes.end());
    // If the first registration was dropped, the oldest survivor takes its place and no longer
    // counts as a reuse.
    if (!nodes.empty()) nodes.front()->reuse = false;
    return 0;
}

int GS_init_dynamic_buttons(int count, GS_dynamic_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || count < 0) return 1;
    // data->count is left alone: the builder sets it, and while it is 0 build() reports no offer.
    data->entries = count > 0 ? static_cast<GS_dynamic_button_s*>(SM_calloc(static_cast<std::size_t>(count),
                                                                             sizeof(GS_dynamic_button_s)))
                              : nullptr;
    return count > 0 && data->entries == nullptr ? 1 : 0;
}

namespace hx::popup {

std::vector<Registration> registrations(int operation) {
    std::vector<Registration> out;
    auto it = registry().by_operation.find(operation);
    if (it == registry().by_operation.end()) return out;
    for (const OwnedNode* n : it->second) out.push_back({n->reuse, &n->node, n->classes});
    return out;
}

std::vector<int> operations() {
    std::vector<int> out;
    for (int op : registry().order)
        if (!registry().by_operation[op].empty()) out.push_back(op);
    return out;
}

std::vector<Offer> offers(const std::vector<tag_t>& selection) {
    std::vector<Offer> out;
    // Journalled before the empty check, so a popup over nothing still leaves its event.
    hx::journal().add_event("popup.build", std::to_string(selection.size()) + " object(s)");
    if (selection.empty()) return out;
    // operations() returns a copy, so a builder that registers further operations does not disturb
    // this loop.
    for (int operation : operations()) {
        const OwnedNode* n = applicable(operation, selection);
        if (n == nullptr) continue;
        Offer offer;
        if (n->node.label_builder != nullptr) {
            if (!build(operation, *n, selection, offer, nullptr)) continue;
        } else {
            // Without a builder the operation gets one entry under the host's label. has_action
            // stays false, and pick() refuses such an operation.
            offer.operation = operation;
            offer.group = n->node.group;
            offer.section = n->node.section;
            Entry e;
            e.operation = operation;
            e.host_label = true;
            e.section = n->node.section;
            offer.entries.push_back(e);
        }
        out.push_back(std::move(offer));
    }
    return out;
}

// Points into the caller's vector, so the result lasts only as long as that vector is alive and
// unchanged.
const Offer* find(const std::vector<Offer>& offers, int operation) {
    for (const auto& offer : offers)
        if (offer.operation == operation) return &offer;
    return nullptr;
}

// Builds the offer afresh, running the label builder again, because the action callback is not
// kept in an Offer. The operation is looked up in the registry, so an entry number inside a
// cascade works only if it is registered itself.
bool pick(const std::vector<tag_t>& selection, int operation, bool toggle_state) {
    const OwnedNode* n = selection.empty() ? nullptr : applicable(operation, selection);
    if (n == nullptr || n->node.label_builder == nullptr) return false;
    Offer offer;
    GS_action_t action = nullptr;
    if (!build(operation, *n, selection, offer, &action) || action == nullptr) return false;
    hx::journal().add_event("popup.pick", std::to_string(operation));
    // A new list, since build() has freed the one the builder saw. The action gets its address and
    // must null it when it frees the list, or the list would be freed again below.
    SEL_list_s* list = hx::selection::make_list(selection);
    GS_pick_s record{operation, toggle_state ? 1 : 0};
    action(nullptr, &list, &record);
    if (list) SEL_free_list(list);  // what the action did not free itself
    return true;
}

int default_action(tag_t object) {
    int fallback = 0;
    for (int operation : operations()) {
        const OwnedNode* n = applicable(operation, {object});
        if (n == nullptr || !n->node.default_candidate) continue;
        // Remembered but not returned, as a later candidate whose test answers true wins. With 10
        // untested and 20 tested, the answer is 20 if the test passes, else 10.
        if (n->node.default_action == nullptr) {
            if (fallback == 0) fallback = operation;
            continue;
        }
        if (n->node.default_action(operation, object)) return operation;
    }
    return fallback;
}

std::vector<std::string> describe(const std::vector<Offer>& offers) {
    std::vector<std::string> lines;
    for (const auto& offer : offers) {
        // A cascade "Edit" holding operation 10 labelled "Hide" reads "Edit" > 10 "Hide", quotes
        // included; an entry with the host's label shows just its number.
        std::string prefix = offer.cascade_label.empty() ? "" : "\"" + offer.cascade_label + "\" > ";
        for (const auto& e : offer.entries) {
            std::string line = prefix + std::to_string(e.operation);
            if (e.separator)
                line += " separator";
            else if (!e.host_label)
                line += " \"" + e.label + "\"";
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace hx::popup
