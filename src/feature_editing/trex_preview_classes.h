// Persistent classes of the trim-and-extend preview: while the host's
// trim-and-extend dialog is open, the preview object runs the operation on
// the dialog's data and shows its result as a preview body, and draws the
// target bodies and faces translucent (one target sub-object each) so that
// the preview shows through. Undo and the object manager treat the preview
// like any other object; destroying it deletes the preview and gives every
// target its translucency back.
//
// The members are the persistent attributes in descriptor order (the order
// of the registration table).
#pragma once

#include <cstdint>

#include "frame/persistent_class.h"
#include "hxfeature/frec.h"
#include "hxmodel/trex.h"
#include "hxsteps/sc_collector.h"

// One expression field of the host dialog: its text and the value it was
// last evaluated to.
struct TREX_exp_item_s {
    char text[TREX_TEXT_SIZE];
    double value;
};

namespace Norvik {
class TREX_PREVIEW;
}

// A target edge of an edited feature shown as its curve snapshot.
struct TREX_snapshot_entry_s {
    tag_t eref;      // the edge reference
    tag_t edge;      // its edge (NULL_TAG when the kernel edge is gone)
    SC_rule_s* rule; // the rule the edge was picked with; null for a single pick
    tag_t curve;     // the snapshot curve; NULL_TAG when the host made none
};

// The dialog's record. The preview reads and writes the first five fields;
// the earlier release's Trim and Extend dialog keeps the rest.
struct TREX_ui_data_s {
    bool data_changed;                        // the dialog data changed since the last preview
    TREX_appl_data_s appl;                    // the operation's data; its feature the record it works on
    TREX_exp_item_s** expression_items[2];    // the two expression fields (address of each record)
    std::int32_t current_expression;          // 0 or 1: the field in use
    std::int32_t preview_in_progress;         // set while a preview computes

    int selection_mode;                       // 0 targets, 1 tools
    int current_set;                          // the set the working list belongs to (always 0)
    QJUI_selection_s selection;               // its list is the working list
    bool ok_allowed;                          // the validity check's answer
    int preview_enabled;                      // "Enable Preview"
    int options_hidden;                       // Keep Original Edges and Tolerance hidden
    char limit_text[TREX_TEXT_SIZE];          // the limit value field
    char distance_text[TREX_TEXT_SIZE];       // last distance typed
    char percentage_text[TREX_TEXT_SIZE];     // last percentage typed
    char tolerance_text[TREX_TEXT_SIZE];      // "Tolerance"
    int n_snapshots;
    TREX_snapshot_entry_s* snapshots;         // host block
    UI_SC_data_s sc_data;                     // collector settings of the working list
    int sc_methods[4];                        // target face, target edge, tool face, tool edge rule methods
    int first_mark;                           // the "Trim and Extend" mark of a create run's first pick
    int handles_pending;                      // vector handles still to be set up
    Norvik::TREX_PREVIEW* preview;            // null when none
    bool editing;                             // a feature is edited
    DLG_cb_data_s* dialog;                    // the running dialog; null between runs
    TREX_exp_item_s limit_items[2];           // distance and percentage as the preview evaluates them
    TREX_exp_item_s* limit_item_addresses[2];
};

namespace Norvik {

class TREX_PREVIEW_target;
class TREX_PREVIEW;

BREVEL_API extern Norvik::OM::ClassId TREX_PREVIEW_targetClassId;
BREVEL_API extern Norvik::OM::ClassId TREX_PREVIEWClassId;

class BREVEL_API TREX_PREVIEW_targetFactory {
public:
    static TREX_PREVIEW_target* Create(tag_t target, TREX_PREVIEW_translucency_t translucency);
};

class BREVEL_API TREX_PREVIEWFactory {
public:
    static TREX_PREVIEW* object(TREX_ui_data_s* ui_data);
};

// A target body or face: the translucency it is drawn with during the
// preview, and the translucency it (and each face of a body) had before.
class BREVEL_API TREX_PREVIEW_target : public Norvik::OM::SubObject {
    BREVEL_PERSISTENT_CLASS(TREX_PREVIEW_target)

public:
    static Norvik::OM::AttributeId facesAttId;
    static Norvik::OM::AttributeId faces_original_translucencyAttId;
    static Norvik::OM::AttributeId targetAttId;
    static Norvik::OM::AttributeId translucencyAttId;
    static Norvik::OM::AttributeId original_translucencyAttId;

    // Faces of a body become fully translucent (254), the target takes its
    // preview translucency.
    virtual void set();
    virtual tag_t get();
    // Every face and the target get their translucency of before back.
    virtual void reset();

protected:
    friend class TREX_PREVIEW_targetFactory;
    void InitCreate(tag_t target, TREX_PREVIEW_translucency_t translucency);

    Norvik::OM::VariableArray faces;
    Norvik::OM::VariableArray faces_original_translucency;
    tag_t target;
    std::int32_t translucency;
    std::int32_t original_translucency;
};

class BREVEL_API TREX_PREVIEW : public Norvik::OM::TaggedObject {
    BREVEL_PERSISTENT_CLASS(TREX_PREVIEW)
    BREVEL_DESTROY_CHAIN

public:
    static Norvik::OM::AttributeId ui_dataAttId;
    static Norvik::OM::AttributeId preview_targetsAttId;
    static Norvik::OM::AttributeId preview_body_jqAttId;
    static Norvik::OM::AttributeId preview_bodyAttId;
    static Norvik::OM::AttributeId translucencyAttId;
    static Norvik::OM::AttributeId reverse_translucencyAttId;

    void init_object(TREX_ui_data_s* ui_data);

    // The preview body, or one of its faces or edges.
    virtual bool is_object_in_preview(tag_t object);
    // Runs the operation on the dialog's data and shows its result; false
    // when there is no preview (nothing changed then).
    virtual bool do_preview();
    virtual void delete_preview();
    virtual void display_or_hide_preview(bool show);
    // Bodies and faces only; set replaces the targets, add extends them.
    virtual void set_targets(int count, const tag_t* tags, TREX_PREVIEW_translucency_t translucency);
    virtual void add_targets(int count, const tag_t* tags, TREX_PREVIEW_translucency_t translucency);
    virtual void set_reverse_translucency(bool reverse);
    virtual bool ask_reverse_translucency();
    // Reverse translucency set and at least one target.
    virtual bool is_reversed();

private:
    void apply_to_targets(bool apply);
    void change_targets(int count, const tag_t* tags, TREX_PREVIEW_translucency_t translucency, bool extend);
    int run_operation(Norvik::FEATURE_RECORD* fake, tag_t* result);
    int finish_preview(tag_t result, tag_t old_kernel_body, Norvik::FEATURE_RECORD* fake, int* mark);
    TREX_PREVIEW_target* target_at(int index) const;
    tag_t kernel_body_shown() const;  // preview_body_jq

    void* ui_data;  // the dialog's record: held outside the undo history, cleared when the preview goes
    Norvik::OM::VariableArray preview_targets;
    std::int32_t preview_body_jq;
    tag_t preview_body;
    bool translucency;
    bool reverse_translucency;
};

}  // namespace Norvik
