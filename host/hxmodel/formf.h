// Placement services of the form features (hole, boss): the placement face
// or datum plane and the thru face, and the parameter texts' formatting
// and checks.
#pragma once

#include <array>

#include "hxcore/types.h"
#include "hxdialog/uifw.h"

namespace Norvik {
class FEATURE_RECORD;
}

namespace Norvik {
// A form-feature command's component with one expression block per
// parameter field, in the order of the dialog's fields.
template <int N>
class UICOMP_form_feature : public UIFW_Component {
public:
    // Fills `blocks` with the first `count` blocks (at most N); answers how many.
    int AskBlocks(int count, UIFW_Component** blocks) {
        int n = 0;
        for (UIFW_Component& block : blocks_)
            if (n < count) blocks[n++] = &block;
        return n;
    }

private:
    std::array<UIFW_Component, N> blocks_;
};
// The Hole command's component: its 13 parameter fields.
class UICOMP_hole : public UICOMP_form_feature<13> {};
// The Boss command's component: diameter, height and taper angle.
class UICOMP_boss : public UICOMP_form_feature<3> {};
}  // namespace Norvik

// A planar face of a solid places a feature on that solid (*target_needed
// false, *reversible false); a datum plane needs a target body and lets the
// user reverse the side (both true). *direction is the face or plane normal
// (unit), *x_direction a unit direction at right angles to it; the face
// goes into the host's link-face list. HOLE_ERR_NOT_PLANAR (670052) for a
// face that is not planar, FORMF_ERR_NO_FACE for an object that is neither.
int FORMF_process_link_face(tag_t face, const double point[3], logical* target_needed, logical* reversible,
                            double direction[3], double x_direction[3]);
// The thru face goes into the host's trim-face list; FORMF_ERR_NO_FACE for
// an object that is no face.
int FORMF_process_thru_face(tag_t face);
inline constexpr int FORMF_ERR_NO_FACE = 670043;

// Writes each value as the form-feature dialogs show it ("%.10g" without
// trailing zeros) into its text (texts of at least 32 bytes).
void FORMF_format_doubles(int count, const double* values, char* const* texts);

// Checks the parameter texts of a form-feature dialog: each is a formula or
// "name=formula" that parses; with `check` set each formula must also
// evaluate to a number in the work part. 0, or the first text's expression
// error code.
int UI_FEAT_check_exp_strings(int count, const char* const* texts, int check);
// The older dialogs' form: evaluates each text (a formula or "name=formula")
// in the work part into values[i]. 0, or the first failing text's
// expression error code with its index in *bad_index (nothing written past
// it). `check_only` is the host's flag, recorded. Null arrays answer
// EXP_ERR_SYNTAX with *bad_index 0.
int UI_FEAT_check_exp_strings(int count, double* values, const char* const* texts, int* bad_index, bool check_only);

// --- the boss ---
// The boss's own answers: no placement known (no link face processed since
// the last reset of the link-face list) and no body to unite with.
inline constexpr int FORMF_ERR_NO_LINK_FACE = 670044;
inline constexpr int FORMF_ERR_NO_TARGET = 670045;
// True for a datum plane (what the form features take as a placement
// without a solid of their own).
logical FORMF_check_for_dplane(tag_t object);
// Takes `body` as the target of the next form feature; FORMF_ERR_NO_TARGET
// for an object that is no solid body.
int FORMF_process_target_solid(tag_t body);
// A temporary kernel body of the boss at `point` along `direction`
// (kernel point, kernel diameter, height, taper angle in radians): three
// faces, the base, the side and the top. *kernel_body its kernel tag; the
// caller deletes it (balance check "boss preview bodies"). 0, or 1 for a
// null argument.
int FORMF_boss_body(const double point[3], const double direction[3], const double kernel_point[3], double diameter,
                    double height, double taper_angle, tag_t* kernel_body);
// Makes the boss feature from its origin and direction texts (three texts
// each) and its diameter, height and taper-angle expressions, undoably, on
// the body of the last link face or the target; it becomes the global
// feature record and the feature of the work part's boss builder, which
// positioning places. FORMF_ERR_NO_LINK_FACE without a
// processed placement, EXP_ERR_NO_EXP for an expression that is not live.
int FORMF_create_boss_exp(char* const origin[3], char* const direction[3], const tag_t expressions[3],
                          Norvik::FEATURE_RECORD** boss);
// Unites the boss with its target (event `boss.united` {boss, target}).
// FORMF_ERR_NO_TARGET when the boss has no body to unite with.
int FORMF_boolean_boss(Norvik::FEATURE_RECORD* boss);

namespace hx::formf {
// What the placement services keep for the next form feature: the last
// link face processed and the target taken.
struct Placement {
    tag_t link_face = NULL_TAG;
    tag_t target = NULL_TAG;
};
Placement& placement();
}  // namespace hx::formf
