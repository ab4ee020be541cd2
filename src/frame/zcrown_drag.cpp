// The crown drag: the command that runs the crown loop on a crown feature's
// face and writes the result into its expressions, its client state,
// callbacks and write-back values.
#include "frame/zcrown_drag.h"

#include <algorithm>
#include <string>
#include <utility>

#include "frame/formula_edits.h"
#include "frame/scope_guards.h"
#include "handles/drag_face.h"
#include "hxcore/sm.h"
#include "hxeval/ev_routines.h"
#include "hxfeature/editf.h"
#include "hxmessages/messages.h"
#include "hxmodel/varoff.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/exp_ui.h"

namespace brevel::crown {
namespace {

CrownState& current() {
    static CrownState s{};
    return s;
}

enum Slider { X, Y, Z, SHAPE, U, V };

}  // namespace

double scaled_size(double base, double fraction) {
    if (fraction > 0.5) return base + (fraction - 0.5) * base * 4;
    if (fraction < 0.5) return base - (0.5 - fraction) * base * 2;
    return base;
}

void prepare(const double expressions[kExpressions], const K43_crown_data_s* crown) {
    CrownState s{};
    std::copy_n(expressions, kExpressions, s.values);
    std::fill_n(s.fractions, kSliders, 0.5);
    s.fractions[SHAPE] = expressions[3];
    if (crown != nullptr) std::copy_n(crown->base_values, 7, s.base);
    s.entry_rectangular = s.rectangular = expressions[11] > kRectangularAbove;
    s.crown = crown;
    current() = s;
}

const CrownState& state() { return current(); }

std::vector<ExpressionWrite> accepted_writes(BSURF_DATA* initial) {
    const CrownState& s = current();
    std::vector<ExpressionWrite> writes;
    for (int k : {X, Y, Z}) writes.push_back({k + 1, scaled_size(s.base[k], s.fractions[k])});
    writes.push_back({4, s.fractions[SHAPE]});
    double out[EV_RESULT_SIZE];
    // A position that cannot be evaluated is left as it was.
    if (s.position && initial != nullptr && ev4300(initial, EV_REQUEST_POINT, s.fractions[U], s.fractions[V], out) == 0)
        for (int k = 0; k < 3; ++k) writes.push_back({5 + k, out[k]});
    if (s.rectangular != s.entry_rectangular)
        writes.push_back({12, s.values[11] + (s.rectangular ? 10.0 : -10.0)});
    return writes;
}

}  // namespace brevel::crown

using namespace brevel::crown;

void ZCROWN_drag_init_CB_t(BS_DRAG_animate_s* animate, logical starting, double* values) {
    if (animate != nullptr && animate->client != nullptr) animate->client->start_state = 1;
    current().position = starting != 0;
    if (values != nullptr) current().rectangular = static_cast<int>(values[0]) != 0;
}

void ZCROWN_drag_cverts_CB_t(double* percentages, BS_DRAG_client_s* client, BSURF_DATA* live, int* status) {
    *status = 0;
    if (client != nullptr) client->start_pending = false;
    CrownState& s = current();
    for (int k = 0; k < kSliders; ++k) s.fractions[k] = percentages[k] * 0.01;
    for (int k : {X, Y, Z}) s.values[k] = scaled_size(s.base[k], s.fractions[k]);
    s.values[SHAPE] = s.fractions[SHAPE];
    s.values[4] = s.position ? s.fractions[U] : s.base[4];
    s.values[5] = s.position ? s.fractions[V] : s.base[5];
    const int mode = s.rectangular ? (s.position ? 1 : 0) + 2 : (s.position ? 1 : 0);
    int built_status = 0;
    BSURF_DATA* built = k43_crown_bs(s.crown, mode, s.values, nullptr, &built_status);
    if (built == nullptr || built_status != 0 || live == nullptr) {
        if (built != nullptr) ev4350(built);
        *status = 1;
        return;
    }
    // The live record keeps its identity and takes the new surface's members;
    // the new record leaves with the old ones.
    std::swap(*live, *built);
    ev4350(built);
    BSURF_reset_cache(live);
}

namespace brevel::crown {
namespace {

constexpr int kBack = -4;
constexpr int kCancel = -3;
constexpr int kFormulaSize = 1024;
// The feature's expressions: E1 to E12, then F1 and F2.
constexpr int kFirstFurther = kExpressions;

void tell(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

// Sets the new formulas and logs the feature for update. When a formula is
// refused, or the host raises an error on the way, the formulas already set
// get their old ones back, so the feature never keeps half a drag; the user
// sees the expression error, and a raised error goes on to the caller.
bool commit(tag_t feature, const tag_t exps[VAROFF_N_EXPS], const std::vector<ExpressionWrite>& writes) {
    std::vector<frame::FormulaEdit> edits;
    for (const ExpressionWrite& w : writes) {
        char text[kFormulaSize] = {};
        EXP_format_value(w.value, text);
        edits.push_back({exps[w.expression - 1], text});
    }
    const tag_t part = CONTEXT_ask_work_part();
    return frame::set_formulas_or_none(
        edits, [part](tag_t exp, const char* formula) { return EXP_UI_edit_exp(part, exp, formula); },
        [feature] { UPDATE_log_object_to_update(feature); });
}

}  // namespace
}  // namespace brevel::crown

int ZCROWN_drag(Norvik::FEATURE_RECORD* frec, int edit_flag) {
    using namespace brevel;
    using namespace brevel::crown;
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    tag_t exps[VAROFF_N_EXPS] = {};
    if (parms == nullptr || VAROFF_ask_exps(parms, exps) != 0) return kCancel;
    double values[kExpressions];
    for (int k = 0; k < kExpressions; ++k) values[k] = frame::value_of_exp(exps[k]);
    const double further[2] = {frame::value_of_exp(exps[kFirstFurther]) * 10, 90};

    const auto found = dragface::find(frec);
    if (!found) return kCancel;
    dragface::LoadedFace loaded;
    BSURF_DATA* initial = nullptr;  // the crown the loop starts from and restores to
    ScopeExit release([&] {
        loaded.release();
        if (initial != nullptr) ev4350(initial);
    });
    if (!loaded.load(found->face)) {
        tell("Face has no surface");
        return kCancel;
    }
    const int* counts = loaded.definition.definition;
    BS_DRAG_surface_s preview = dragface::preview_of(found->face, loaded.preview, 2 * counts[0], 2 * counts[1]);
    const tag_t base_face = ss_get_fref_part_face(VAROFF_ask_face_fref(parms));
    if (base_face == NULL_TAG) return 0;

    // The host sets the base values; the sizes and the middle of the face
    // are what it starts from.
    double base[7] = {values[0], values[1], values[2], values[3], 0.5, 0.5, 0};
    const K43_crown_data_s* crown_data = k43init_crown(base_face, values, further, base);
    prepare(values, crown_data);
    int status = 0;
    if (crown_data != nullptr) initial = k43_crown_bs(crown_data, state().rectangular ? 2 : 0, values, nullptr, &status);
    if (initial == nullptr || status != 0) {
        tell("Face has no surface");
        return kCancel;
    }
    loaded.definition.loaded = initial;

    BS_DRAG_client_s client{};
    client.edited = found->face;
    client.initial_option = state().rectangular ? 1 : 0;
    client.second_option = 2;
    client.definition = &loaded.definition;
    client.values[0] = state().fractions[4];
    client.values[1] = state().fractions[5];
    client.client_int1 = 1;
    client.client_reserved1[1] = 1;
    BS_DRAG_animate_s animate{&client, &preview, ZCROWN_drag_init_CB_t, ZCROWN_drag_cverts_CB_t};
    double fractions[kSliders];
    std::copy_n(state().fractions, kSliders, fractions);
    const int response = BS_DRAG7_event_loop(&animate, fractions, edit_flag);
    if (response == kBack || response == kCancel) return response;

    if (!commit(FREC_ask_feature_tag(frec), exps, accepted_writes(initial))) return kCancel;
    if (edit_flag == 0) {
        int update_status = 0;
        UI_EDITF_edit_update(1, &update_status);
    }
    return response;
}
