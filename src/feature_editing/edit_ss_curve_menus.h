// The defining-curve menus of the older free-form edit (curve mesh and
// through curves), and the replacements the user confirmed for the other
// features that a replaced curve defines: they wait in a list of at most 20
// until the edit applies them or a curve menu is cancelled.
#pragma once

#include <functional>

#include "frame/scope_guards.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

namespace brevel::ss_edit {

inline constexpr int kMaxPendingReplacements = 20;
// The mesh arrays' room per direction; an add beyond it is refused.
inline constexpr int kMeshCurveCapacity = 100;

// One confirmed replacement: the new curve with its sense, the curve it
// replaces, and the other features (a host block the entry owns).
struct PendingReplacement {
    int n_features = 0;
    int sense = 1;
    tag_t new_curve = NULL_TAG;
    tag_t replaced = NULL_TAG;
    Norvik::FEATURE_RECORD** features = nullptr;
};

// A one-line message of the classic edit (the host's cue line).
void show_message(const char* text);
// The new-curve pick ("Edit Parameters*Select new curve"): *curve and
// *sense (-1 when picked nearer its end) on a pick, answer 5; else the
// answer (2 Cancel) with both unchanged.
int pick_new_curve(tag_t* curve, int* sense);

// A new curve kept highlighted until the next menu or dialog shows, and on
// every way out.
class LitCurve {
public:
    LitCurve() = default;
    LitCurve(const LitCurve&) = delete;
    LitCurve& operator=(const LitCurve&) = delete;
    ~LitCurve() noexcept(false);
    void set(tag_t curve);
    void clear();

private:
    tag_t curve_ = NULL_TAG;
    GuardEnd end_;
};

bool pending_empty();
int pending_count();
// Frees every entry and empties the list.
void clear_pending();
// Runs `apply` once for every feature of every entry, the entry current
// meanwhile, frees the entries and empties the list (also when `apply`
// raises a host error).
void apply_pending(const std::function<void(Norvik::FEATURE_RECORD*)>& apply);
// The entry being applied; null outside apply_pending.
const PendingReplacement* current_replacement();

// Asks whether the replacement of `replaced` by `new_curve` is to be made
// in the other features that `replaced` defines too, and on Yes keeps it
// (refused with "Not enough allocation memory" when 20 wait already).
void offer_to_other_features(tag_t replaced, tag_t new_curve, int sense);

// The curve menus. Each answers whether the feature's curves were stored
// (the caller then marks it for update). A cancelled menu stores nothing and
// empties the pending list.
bool edit_mesh_curves(Norvik::FEATURE_RECORD* feature);
bool edit_through_curves(Norvik::FEATURE_RECORD* feature, int degree);
bool edit_swept_curves(Norvik::FEATURE_RECORD* feature);

}  // namespace brevel::ss_edit
