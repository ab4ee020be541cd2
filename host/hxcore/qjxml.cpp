// The document model of the stand-in: nodes in a tree of first child, last
// child and next sibling, owned by their document; printing escapes texts
// and attribute values so that what prints is well-formed XML.
#include "hxcore/qjxml.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "standin/host_call.h"
#include "standin/host_state.h"

// The links are plain pointers because the document's list owns the nodes. There is no link to a
// previous sibling, and last_child lets append_child add at the end without walking the list.
struct QJXML_node_s {
    bool element = true;
    std::string name;  // elements
    std::string text;  // text nodes
    std::vector<std::pair<std::string, std::string>> attributes;
    // Set once by make; append_child and set_document_element compare it to refuse a node of
    // another document.
    QJXML_document_s* document = nullptr;
    QJXML_node_s* parent = nullptr;
    QJXML_node_s* first_child = nullptr;
    QJXML_node_s* last_child = nullptr;
    QJXML_node_s* next = nullptr;
};

struct QJXML_document_s {
    // Each node has its own allocation, so pointers handed out stay valid when the vector grows.
    std::vector<std::unique_ptr<QJXML_node_s>> nodes;
    // One of the nodes above, or null until set_document_element is called.
    QJXML_node_s* root = nullptr;
};

// The document is held by value, so a document pointer is good exactly as long as its context.
struct XERCES_DOM_ctx {
    QJXML_document_s document;
};

namespace {

// Holds every context from new_context until delete_context or a reset takes it out.
struct Module {
    std::vector<XERCES_DOM_ctx*> live;
    // Documents still open when the host ends (a palette window left open)
    // go with it.
    ~Module() {
        for (XERCES_DOM_ctx* c : live) delete c;
    }
};

// Built on first use, so it does not depend on the order in which statics of different files are
// set up.
Module& module() {
    static Module m;
    return m;
}

// The list must be emptied after the deletes, or the next reset or the destructor would delete the
// same contexts again.
const hx::StateRegistrar reset_documents{"documents", [] {
    for (XERCES_DOM_ctx* c : module().live) delete c;
    module().live.clear();
}};

// Accepts ASCII only. A digit, '-' or '.' may not come first: "a1" passes, "1a" does not.
bool name_char(char c, bool first) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
    return letter || (!first && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
}

// Names are printed unescaped, so this check is what keeps a stray '<' or space out of the tags.
bool good_name(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    for (const char* p = name; *p; ++p)
        if (!name_char(*p, p == name)) return false;
    return true;
}

// The value must not be null, as it is assigned to a std::string; callers check or replace it
// first.
QJXML_node_s* make(QJXML_document_t document, bool element, const char* value) {
    auto node = std::make_unique<QJXML_node_s>();
    node->element = element;
    (element ? node->name : node->text) = value;
    node->document = document;
    document->nodes.push_back(std::move(node));
    // Read back from the list, since the move has left the local pointer empty.
    return document->nodes.back().get();
}

QJXML_document_t document_of_context(XERCES_DOM_ctx* context) {
    hx::HostCall call(HX_CALL_SITE("QJXML_vtbl_s::document_of_context"), context);
    return context ? &context->document : nullptr;
}

QJXML_node_t document_element(QJXML_document_t document) {
    hx::HostCall call(HX_CALL_SITE("QJXML_vtbl_s::document_element"), document);
    return document ? document->root : nullptr;
}

QJXML_node_t first_child_element(QJXML_node_t node) {
    hx::HostCall call(HX_CALL_SITE("QJXML_vtbl_s::first_child_element"), node);
    for (QJXML_node_t c = node ? node->first_child : nullptr; c; c = c->next)
        if (c->element) return c;
    return nullptr;
}

QJXML_node_t next_sibling(QJXML_node_t node) {
    hx::HostCall call(HX_CALL_SITE("QJXML_vtbl_s::next_sibling"), node);
    return node ? node->next : nullptr;
}

// The pointer leads into the node's own string, which nothing changes after make.
const char* node_name(QJXML_node_t node) {
    hx::HostCall call(HX_CALL_SITE("QJXML_vtbl_s::node_name"), node);
    if (node == nullptr) return nullptr;
    return node->element ? node->name.c_str() : "#text";
}

QJXML_node_t create_element(QJXML_document_t document, const char* name) {
    hx::HostCall call(HX_CALL_SITE("QJXML_vtbl_s::create_element"), document, name);
    // A programmed answer comes before the argument checks, and no node is made for it.
    if (call.programmed()) return call.result<QJXML_node_t>();
    if (document == nullptr || !good_name(name)) return nullptr;
    return make(document, true, name);
}

QJXML_node_t create_text_node(QJXML_document_t document, const char* text) {
    hx::HostCall call(HX_CALL_SITE("QJXML_vtbl_s::create_text_node"), document, text);
    if (call.programmed()) return call.result<QJXML_node_t>();
    if (document == nullptr) return nullptr;
    return make(document, false, text ? text : "");
}

int set_attribute(QJXML_node_t element, const char* name, const char* value) {
    hx::HostCall call(HX_CALL_SITE("QJXML_vtbl_s::set_attribute"), element, name, value);
    if (call.programmed()) return call.result<int>();
    if (element == nullptr || !element->element) return QJXML_ERR_BAD_NODE;
    if (!good_name(name)) return QJXML_ERR_BAD_NAME;
    // A name already present gets its new value in place, so names stay unique and attributes
    // print in the order they were first set.
    for (auto& [n, v] : element->attributes)
        if (n == name) {
            v = value ? value : "";
            return 0;
        }
    element->attributes.emplace_back(name, value ? value : "");
    return 0;
}

// Every check comes before the first link is changed, so a refused call leaves the tree as it was.
int append_child(QJXML_node_t parent, QJXML_node_t child) {
    hx::HostCall call(HX_CALL_SITE("QJXML_vtbl_s::append_child"), parent, child);
    if (call.programmed()) return call.result<int>();
    if (parent == nullptr || child == nullptr || parent->document != child->document) return QJXML_ERR_BAD_NODE;
    if (!parent->element || child->parent != nullptr || child == child->document->root) return QJXML_ERR_HIERARCHY;
    // Starts at the parent itself, which catches a node appended to itself. With b below a,
    // appending a to b goes from b up to a and is refused; otherwise the links would form a loop.
    for (QJXML_node_t p = parent; p; p = p->parent)
        if (p == child) return QJXML_ERR_HIERARCHY;
    child->parent = parent;
    (parent->last_child ? parent->last_child->next : parent->first_child) = child;
    // Must follow the line above, which still needs the old last child to hang the new one after
    // it.
    parent->last_child = child;
    return 0;
}

// The entries are matched by position to the members of QJXML_vtbl_s. Some neighbours share a
// signature, such as create_element and create_text_node, so swapping them would still compile.
constexpr QJXML_vtbl_s table{document_of_context, document_element, first_child_element, next_sibling, node_name,
                             create_element,      create_text_node, set_attribute,       append_child};

// Works in one pass over the input, so the ampersands it writes are not escaped again.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// Calls itself for the children, two spaces deeper per level: depth 3 indents by six. A text node
// beside other children gets a line of its own.
void print_node(const QJXML_node_s& node, int depth, std::string* out) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    if (!node.element) {
        *out += indent + escaped(node.text) + "\n";
        return;
    }
    *out += indent + "<" + node.name;
    for (const auto& [n, v] : node.attributes) *out += " " + n + "=\"" + escaped(v) + "\"";
    if (node.first_child == nullptr) {
        *out += "/>\n";
        return;
    }
    // An element holding one text only keeps it on its own line's end.
    if (!node.first_child->element && node.first_child->next == nullptr) {
        *out += ">" + escaped(node.first_child->text) + "</" + node.name + ">\n";
        return;
    }
    *out += ">\n";
    for (const QJXML_node_s* c = node.first_child; c; c = c->next) print_node(*c, depth + 1, out);
    *out += indent + "</" + node.name + ">\n";
}

}  // namespace

// The table is a compile-time constant, so this pointer is already set when other files' static
// constructors run.
const QJXML_vtbl_s* pvtbl_qjxml = &table;

namespace hx::xml {

XERCES_DOM_ctx* new_context() {
    auto* context = new XERCES_DOM_ctx;
    module().live.push_back(context);
    return context;
}

// The pointer is looked up by value before it is used, so null or a context no longer in the list
// is ignored. Deleting the context frees its document and all nodes with it.
void delete_context(XERCES_DOM_ctx* context) {
    auto& live = module().live;
    auto it = std::find(live.begin(), live.end(), context);
    if (it == live.end()) return;
    live.erase(it);
    delete context;
}

QJXML_document_t document_of(XERCES_DOM_ctx* context) { return context ? &context->document : nullptr; }

// A former top element stays owned by the document but is no longer printed, and may then be
// appended elsewhere.
int set_document_element(QJXML_document_t document, QJXML_node_t element) {
    if (document == nullptr || element == nullptr || element->document != document || !element->element)
        return QJXML_ERR_BAD_NODE;
    if (element->parent != nullptr) return QJXML_ERR_HIERARCHY;
    document->root = element;
    return 0;
}

// The result points into the element's attribute list; a later set_attribute on the same element
// may rewrite or move it.
const char* attribute(QJXML_node_t element, const char* name) {
    if (element == nullptr || name == nullptr) return nullptr;
    for (const auto& [n, v] : element->attributes)
        if (n == name) return v.c_str();
    return nullptr;
}

// Takes direct children only: text inside a child element is left out, and a null or text node
// gives an empty string.
std::string text_of(QJXML_node_t node) {
    std::string text;
    for (QJXML_node_t c = node ? node->first_child : nullptr; c; c = c->next)
        if (!c->element) text += c->text;
    return text;
}

QJXML_node_t parent_of(QJXML_node_t node) { return node ? node->parent : nullptr; }

// A null document, or one without a top element, prints as the declaration alone.
std::string print(QJXML_document_t document) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (document && document->root) print_node(*document->root, 0, &out);
    return out;
}

std::size_t live_documents() { return module().live.size(); }

}  // namespace hx::xml
