// The pieces the placement drivers share: the expression data and the
// reference entries of one placement, the state of one pass, the items of
// a pass, the dialog, the mapping step and the renewal of the map after
// Apply. Only the placement drivers include this.
#pragma once

#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/cmcp_references.h"
#include "hxpartdoc/exp.h"
#include "udf/cmcp_ref_items.h"
#include "udf/udfs_placement_dialog.h"
#include "udf/udfs_replace_state.h"

namespace udfs_pass {

// The three drivers of the placement dialog.
enum class Driver { ordinary, rule_language, deform_module };

UDFS_placement_dialog_state& state_of(Driver driver);
UDFS_placement_previous_pairs& previous_pairs();

inline constexpr int kSelectionIntent = 113;
inline constexpr const char kCue[] = "Define user defined feature references and expressions";
inline constexpr const char* kLayerOptions[] = {"##29Work", "##41Original", "As Specified"};
inline constexpr const char* kRuleLayerOptions[] = {"##30Work", "##42Original", "As Specified"};
inline constexpr const char* kModuleLayerOptions[] = {"##28Work", "##40Original", "As Specified"};

// Item positions fixed by the layout.
enum FixedItem { PREVIEW, APPLY, OK_ENTRY, CANCEL_ENTRY, PANIC_ENTRY, BACK_ENTRY, ACCELERATOR_ENTRY, STARTUP_ENTRY,
                 PARAMETERS_LABEL, FIRST_FLOWING_ITEM };

// A zeroed host block of n elements; a block that cannot be had is a host
// error, not a null to write through.
template <typename T>
T* host_array(int n) {
    if (n <= 0) return nullptr;
    auto* block = static_cast<T*>(SM_calloc(static_cast<std::size_t>(n), sizeof(T)));
    if (block == nullptr) ERROR_raise(__FILE__, __LINE__, OM_ERR_NO_MEMORY, "placement");
    return block;
}

// The expression data of one placement, freed with it.
struct ExpressionData {
    UDFS_exp_data_t data{};
    ExpressionData(Norvik::FSET_exp** expressions, int count) {
        data.num_exps = count;
        if (count <= 0) return;
        // A constructor that raises runs no destructor: what it took goes here.
        try {
            data.exps = host_array<tag_t>(count);
            data.values = host_array<char*>(count);
            for (int i = 0; i < count; ++i) data.exps[i] = EXP_ask_exp_of_object(expressions[i]->exp);
            if (!UDFS_REPLACE_is_insert_in_replace()) return;
            for (int i = 0; i < count; ++i) data.values[i] = UDFS_REPLACE_find_maching_exp_value(expressions[i]);
        } catch (...) {
            free_values();
            SM_free(data.exps);
            throw;
        }
    }
    ExpressionData(const ExpressionData&) = delete;
    ExpressionData& operator=(const ExpressionData&) = delete;
    ~ExpressionData() {
        free_values();
        SM_free(data.exps);
    }
    // New values from the expression items, replacing the ones held.
    void take_values(char** values, int count) {
        free_values();
        data.values = values;
        data.num_exps = count;
    }

private:
    void free_values() {
        for (int i = 0; data.values != nullptr && i < data.num_exps; ++i) SM_free(data.values[i]);
        SM_free(data.values);
        data.values = nullptr;
    }
};

// The reference entries of one placement and the rule-linked curves taken
// out of them, freed with it.
struct ReferenceEntries {
    CMCP_parent_select_c* entries = nullptr;
    int kept = 0;
    int allocated = 0;
    std::vector<tag_t> rule_curves;
    ReferenceEntries() = default;
    ReferenceEntries(const ReferenceEntries&) = delete;
    ReferenceEntries& operator=(const ReferenceEntries&) = delete;
    ~ReferenceEntries() {
        if (entries != nullptr) CMCP_free_cmcp_parent_select_array(entries, allocated);
    }
};

struct PassItems {
    int layer_options = -1;
    int layer = -1;
    int resolve_label = -1;
};

struct StartupData {
    UDFS_placement_dialog_state* state;
    int layer_item;
};

struct Placement {
    explicit Placement(Driver kind)
        : state(state_of(kind)), driver(kind), rule_language(kind == Driver::rule_language) {}
    UDFS_placement_dialog_state& state;
    const Driver driver;
    const bool rule_language;  // the rule-language driver: a placement rule text instead of an instance
    char** rule_text = nullptr;
    tag_t* reference_tags = nullptr;
    std::vector<UDFS_zv_mapping_pair> mapping_pairs;
    int mapping_error = 0;
    void* component = nullptr;  // the block component the expression items are handed
    Norvik::FEATURE_RECORD* definition;
    Norvik::FEATURE_RECORD** features;
    int feature_count;
    Norvik::FSET_exp** expressions;
    int expression_count;
    ReferenceEntries references;
    Norvik::IM::Instance* rule_instance = nullptr;
    int expression_items = 0, reference_items = 0, rule_items = 0, rule_parameters = 0;
    std::vector<MT_item_s> items;
    Norvik::OM_tag_map* map = nullptr;
    Norvik::OM::Set* unmapped = nullptr;
    CMCP_sc_data_t sc_data{};
    CMCP_copy_data_t copy_data{};
    CMCP_appl_data_t reference_data{};
    StartupData startup{};
    char prompt[sizeof kCue] = {};  // the reference items' prompt, theirs to show
    int mark = 0;
    int error = 0;
    bool items_built = false;
    bool replace_deform = false;

    bool module = false;  // deform/module driver: the definition is a module
    bool deform = false;  // deform/module driver: the request is a deformation

    bool has_parameters() const { return expression_items + rule_items >= 1; }
};

// Matches each definition reference with the features' outside parents;
// the rule-linked curves go aside when the definition's part has rules.
void prepare_entries(ReferenceEntries& r, Norvik::FEATURE_RECORD* definition, Norvik::FEATURE_RECORD** features,
                     int feature_count, const tag_t* references, char** names, int reference_count);
// Builds the items of one pass; the positions of the items that the checks
// return to.
PassItems build_items(Placement& p, ExpressionData& values);
void end_items(Placement& p);
void undo_pass(Placement& p);
const char* dialog_title(Norvik::FEATURE_RECORD* definition);
// Shows the dialog of one pass; a host error while it is shown is handled
// as a cancel.
int show_dialog(Placement& p, bool show_definition, tag_t definition_part, const char* view_title,
                const char* view_subtitle);
int show_items(Placement& p, const char* cue, const char* title);
void mapping_step(Placement& p, ExpressionData& values, const char* view_title, const char* view_subtitle,
                  tag_t definition_part);
void renew_map(Placement& p);

}  // namespace udfs_pass
