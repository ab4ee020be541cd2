// The edit options of the classic "Edit Parameters" menu: the sixteen rows
// with their texts and the rules that offer them, the option state of one
// edit, the codes the menu's steps answer, and the labels of rectangular
// features' parameter items.
#pragma once

#include <array>

#include "hxcore/types.h"
#include "hxdialog/dim_dialog.h"
#include "hxfeature/frec.h"
#include "hxmodel/iset.h"

namespace brevel::feature_editing {

// The rows of the option table; the row is the option number throughout.
enum EditOption {
    kFeatureDialog,
    kInstanceArrayDialog,
    kEditSketch,
    kEditCurve,
    kEditDirection,
    kReplaceCurve,
    kClockInstance,
    kUnclockInstance,
    kUnclockInstanceSet,
    kReattach,
    kRedefineTrimmingFaces,
    kPiercedFaces,
    kEditTolerance,
    kOffsetFaces,
    kChangeType,
    kChamferEdges,
    kEditOptionCount
};

// The texts of the rows, in row order.
extern const char* const kEditOptionTexts[kEditOptionCount];

// The options offered in one edit: a flag per row and their count, changed
// together so that the count is always the number of flags set.
class EditOptions {
public:
    void offer(int row);
    void withdraw(int row);
    bool offered(int row) const { return row >= 0 && row < kEditOptionCount && flags_[row] != 0; }
    int count() const { return count_; }
    // The menu shows nothing more once the one option was taken directly.
    void clear_count() { count_ = 0; }
    const int* flags() const { return flags_.data(); }

private:
    std::array<int, kEditOptionCount> flags_{};
    int count_ = 0;
};

// What the offer rules read of one edit. The axis data and expressions that
// get_axis_tags gave are kept for "Edit Direction".
struct OptionSubject {
    Norvik::FEATURE_RECORD* feature = nullptr;
    Norvik::FEATURE_RECORD* master = nullptr;
    Norvik::FEATURE_RECORD* iset = nullptr;  // the feature's instance set, null for none
    int edit_kind = 0;                       // what no_editing_dimensions answered
    bool standalone = true;
    int* axis_data[2] = {nullptr, nullptr};
    tag_t* axis_exps[2] = {nullptr, nullptr};
};

// Whether the feature record lists attachment references ("Reattach").
bool has_attachment_list(Norvik::FEATURE_RECORD* feature);

// Evaluates the offer rule of every row, in row order.
EditOptions evaluate_edit_options(OptionSubject& subject);

// A feature that is no "INSTANCE" is standalone unless it is a placed
// user-defined feature; an "INSTANCE" only without instance set and with a
// master that is no user-defined feature.
bool is_standalone_frec(Norvik::FEATURE_RECORD* feature, Norvik::FEATURE_RECORD* iset,
                        Norvik::FEATURE_RECORD* master);

// The feature's type name ("INSTANCE", "RECT_SLOT", ...); empty when the
// host has none.
std::string feature_type(Norvik::FEATURE_RECORD* feature);

// The parameters of a new-style instance (the host's
// IsFeatureJZ75Instance holds and they are of its class); null otherwise.
Norvik::ModlFeature::InstanceParms* new_style_instance_parms(Norvik::FEATURE_RECORD* feature);

// The classic code of an answer: the item dialogs' -2 OK, -3 Cancel and -4
// Back become 3, 2 and 1; the classic codes (1 Back, 2 Cancel, 3 OK, 4, 5
// a position, 5 + n an option) and every other value stay as they are.
int classic_response(int answer);

// The response of an edit whose steps answered `menu`, `dimension` and
// `sub` (-1: not asked): Cancel (2) when any answered Cancel, Back (1) when
// any answered Back, which wins over Cancel; else `response` as it was.
int edit_response(int response, int menu, int dimension, int sub);

// The parameter items of "RECT_POCKET" and "RECT_PAD" get the labels
// "Length", "Width", "Depth" or "Height"; those of a "RECT_SLOT" with three
// items have their expressions rotated (the first takes the third's, the
// second the first's, the third the second's) and the labels "Length",
// "Width", "Depth". Other types stay.
void relabel_rect_parm_items(const std::string& type, int count, UI_FEAT_dim_item_s* items);

}  // namespace brevel::feature_editing
