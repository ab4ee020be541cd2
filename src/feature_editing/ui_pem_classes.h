// Persistent classes of the replacement-assistant tree: when features are
// replaced, the assistant shows how each old object of a feature is matched
// to its replacement, as rows of an easy tree: a feature row, below it the
// groups "Faces" and "Curves/Edges" with their count of matched rows and a
// status icon, below each group one row per match naming its old objects,
// an arrow and its replacements. Each node's tag is its row's key.
//
// The members are the persistent attributes in descriptor order (the order
// of the registration table).
#pragma once

#include <cstdint>
#include <string>

#include "frame/persistent_class.h"
#include "hxdialog/sel.h"
#include "hxfeature/frec.h"

namespace Norvik {
class PEM;
class EASYTL_app;
class UI_PEM_frec_node;
class UI_PEM_pem_node;
class UI_PEM_ref_node;
}  // namespace Norvik

// The assistant's record, as the node classes use it.
struct UI_PEM__data_s {
    Norvik::EASYTL_app* tree;
    tag_t tag;                  // the feature of a feature row, the object of a group row
    tag_t group_parent;         // the row group rows go under
    tag_t face_group;           // the rows of the groups
    tag_t curve_group;
    tag_t old_occurrence;       // where the old objects are shown, NULL_TAG for none
    tag_t new_occurrence;       // where the replacements are shown
    SEL_list_p selection_list;  // the dialog's selection item's list, null while empty
};

// The text of a match row: "[n] " and the old objects' names, " -> " and the
// distinct replacements' names, " ? " for a side without one; empty for a
// match of no pairs. *type and *subtype receive the last object named.
std::string UI_PEM_match_row_text(int count, const tag_t* old_objects, const tag_t* new_objects,
                                  tag_t old_occurrence, tag_t new_occurrence, int* type, int* subtype);

// What the rows do, shared by the library's row classes and the earlier
// release's rows of the run-time schema "UI_PEM" (ui_pem_schema.h).
namespace brevel::ui_pem {
// The row text of a match (UI_PEM_match_row_text of its pairs); empty for a
// null match or one the host cannot answer.
std::string match_text(UI_PEM__data_s* data, Norvik::PEM* match, int* type, int* subtype);
// Lights the match's objects in the record's selection list (what it held
// is taken back first), and puts them out again.
void light_match(UI_PEM__data_s* data, Norvik::PEM* match);
void put_out_match(UI_PEM__data_s* data);
// A group row's text "Faces (n of m matched)" or "Curves/Edges (...)" and
// its icon, "checkgreen" with nothing unmatched, else "questionmark2".
void set_group_text_and_icon(Norvik::EASYTL_app* tree, tag_t row, bool faces, int unmatched, int total);
// Marks the match accepted; true when it was not accepted before and now is.
bool accept(Norvik::PEM* match);
// The displayed name of the feature a feature row shows ("" for none).
std::string feature_row_text(tag_t feature);
}  // namespace brevel::ui_pem

namespace Norvik {

BREVEL_API extern Norvik::OM::ClassId UI_PEM_nodeClassId;
BREVEL_API extern Norvik::OM::ClassId UI_PEM_pem_nodeClassId;
BREVEL_API extern Norvik::OM::ClassId UI_PEM_frec_nodeClassId;
BREVEL_API extern Norvik::OM::ClassId UI_PEM_ref_nodeClassId;

class BREVEL_API UI_PEM_frec_nodeFactory {
public:
    static UI_PEM_frec_node* add_to_tree(UI_PEM__data_s* data);
};
class BREVEL_API UI_PEM_pem_nodeFactory {
public:
    static UI_PEM_pem_node* add_to_tree(UI_PEM__data_s* data, PEM* match);
};
class BREVEL_API UI_PEM_ref_nodeFactory {
public:
    static UI_PEM_ref_node* add_to_tree(UI_PEM__data_s* data, const char* text);
};

// A row; the events of the tree reach it. Nothing happens here.
class BREVEL_API UI_PEM_node : public Norvik::OM::TaggedObject {
    BREVEL_PERSISTENT_CLASS(UI_PEM_node)

public:
    virtual void on_select(UI_PEM__data_s* data);
    virtual void on_deselect(UI_PEM__data_s* data);
    virtual void on_double_click(UI_PEM__data_s* data);
    virtual void on_preselect(UI_PEM__data_s* data);
    virtual void on_depreselect(UI_PEM__data_s* data);
    virtual void on_check(UI_PEM__data_s* data);
    virtual void on_uncheck(UI_PEM__data_s* data);
};

// A match row.
class BREVEL_API UI_PEM_pem_node : public UI_PEM_node {
    BREVEL_PERSISTENT_CLASS(UI_PEM_pem_node)

public:
    static Norvik::OM::AttributeId pemAttId;
    static Norvik::OM::AttributeId node_object_typeAttId;
    static Norvik::OM::AttributeId node_object_subtypeAttId;

    // Accepts the match once: its state becomes 1 and the row shows "checkgreen".
    virtual void accept_match(UI_PEM__data_s* data);
    virtual void ask_node_object_type_and_subtype(int* type, int* subtype);
    virtual void update_pem_node_text(UI_PEM__data_s* data);
    // Its old objects and replacements lit in the dialog's selection list.
    void on_select(UI_PEM__data_s* data) override;
    void on_deselect(UI_PEM__data_s* data) override;
    void on_double_click(UI_PEM__data_s* data) override;

protected:
    friend class UI_PEM_pem_nodeFactory;
    void init_add_to_tree(UI_PEM__data_s* data, PEM* match);
    std::string row_text(UI_PEM__data_s* data, int* type, int* subtype);

    PEM* pem;
    std::int32_t node_object_type;
    std::int32_t node_object_subtype;
};

// The feature row.
class BREVEL_API UI_PEM_frec_node : public UI_PEM_node {
    BREVEL_PERSISTENT_CLASS(UI_PEM_frec_node)

public:
    static Norvik::OM::AttributeId frecAttId;

protected:
    friend class UI_PEM_frec_nodeFactory;
    void init_add_to_tree(UI_PEM__data_s* data);

    FEATURE_RECORD* frec;
};

// A group row: "Faces" or "Curves/Edges" with its count of matched rows.
class BREVEL_API UI_PEM_ref_node : public UI_PEM_node {
    BREVEL_PERSISTENT_CLASS(UI_PEM_ref_node)

public:
    virtual void update_ref_node_text_and_icon(EASYTL_app* tree, bool faces, int unmatched, int total);
    // Every match row of the group selected or deselected.
    void on_select(UI_PEM__data_s* data) override;
    void on_deselect(UI_PEM__data_s* data) override;

protected:
    friend class UI_PEM_ref_nodeFactory;
    void init_add_to_tree(UI_PEM__data_s* data, const char* text);
};

}  // namespace Norvik
