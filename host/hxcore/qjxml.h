// The host's document interface: a small XML document object model reached
// through a table of functions (pvtbl_qjxml), as the palette manager hands
// its documents to the libraries that fill them. Nodes are elements and text
// nodes; a document owns every node made in it, appended or not, and frees
// them with it.
#pragma once

#include <string>

#include "hxcore/types.h"

struct QJXML_document_s;
struct QJXML_node_s;
typedef QJXML_document_s* QJXML_document_t;
typedef QJXML_node_s* QJXML_node_t;
// The context a document is handed to a library in.
struct XERCES_DOM_ctx;

// Answers of the table's int functions besides 0.
inline constexpr int QJXML_ERR_BAD_NODE = 1;       // a null node, or a node of another document
inline constexpr int QJXML_ERR_HIERARCHY = 2;      // appending a node that has a parent, to itself or below itself, or to a text
inline constexpr int QJXML_ERR_BAD_NAME = 3;       // an empty or non-XML element or attribute name

struct QJXML_vtbl_s {
    QJXML_document_t (*document_of_context)(XERCES_DOM_ctx* context);
    // The document's top element; null while it has none.
    QJXML_node_t (*document_element)(QJXML_document_t document);
    // The first child that is an element; null when none.
    QJXML_node_t (*first_child_element)(QJXML_node_t node);
    // The next sibling of any kind; null at the end.
    QJXML_node_t (*next_sibling)(QJXML_node_t node);
    // An element's name, "#text" for a text node (valid while the document lives).
    const char* (*node_name)(QJXML_node_t node);
    // A new element or text node of the document, in no parent yet; null for
    // a bad name or document.
    QJXML_node_t (*create_element)(QJXML_document_t document, const char* name);
    QJXML_node_t (*create_text_node)(QJXML_document_t document, const char* text);
    int (*set_attribute)(QJXML_node_t element, const char* name, const char* value);
    // Appends the child as the parent's last child.
    int (*append_child)(QJXML_node_t parent, QJXML_node_t child);
};

extern const QJXML_vtbl_s* pvtbl_qjxml;

namespace hx::xml {

// A document of its own with a context to hand out; the caller deletes it.
XERCES_DOM_ctx* new_context();
void delete_context(XERCES_DOM_ctx* context);
QJXML_document_t document_of(XERCES_DOM_ctx* context);
// Makes the element the document's top element (it must be the document's
// and have no parent); QJXML_ERR_* otherwise.
int set_document_element(QJXML_document_t document, QJXML_node_t element);
// An attribute's value, null when the element has none.
const char* attribute(QJXML_node_t element, const char* name);
// The texts of the node's text children, joined.
std::string text_of(QJXML_node_t node);
QJXML_node_t parent_of(QJXML_node_t node);
// The document as XML text (declaration, then the top element, indented).
std::string print(QJXML_document_t document);
std::size_t live_documents();

}  // namespace hx::xml
