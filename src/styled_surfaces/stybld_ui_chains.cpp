// Styled blend update chains of the host's block-style component: walls
// and center curve, then tangent curves, then the blend surface with its
// trims, each in its fixed order. A chain stops at the first failing stage;
// the stages before it stay current and the next call resumes there.
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/uifw.h"
#include "hxmessages/messages.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

// Stages that take a path receive this one, so the three chains below run them in the component's
// variant.
constexpr StybldPath kPath = StybldPath::component;

struct CompatibilityRow {
    int code;
    const char* text;
};

// Rows are looked up by their code, so their order is free. Code 0 is a reason of its own here and
// does not mean success.
constexpr CompatibilityRow compatibility_texts[] = {
    {0, "Two adjacent blends are not compatible"},
    {1, "Face chain 1 of two adjacent blends are of different continuity"},
    {2, "Face chain 2 of two adjacent blends are of different continuity"},
    {3, "Shape controls of two adjacent blends are not compatible"},
    {4, "Tangent Magnitude control is not possible with G3 face chain continuity"},
    {5, "Radius constraints of two adjacent blends are not compatible"},
};

// Methods 1 and 2 own a center curve. With another value, such as 0, the center stages and the
// matching of tangent ends are skipped.
bool curve_method(const STYBLD_data_s* data) { return data->parms->method == 1 || data->parms->method == 2; }

void show_in_component(const char* text) { UIFW_ask_uifw()->SetStatusMessage(nat110(text), 0); }

// -2 with the reason shown when the adjacent blends do not go together.
int check_adjacent_compatibility(STYBLD_data_s* data) {
    // The test reads the other way round from the stages: a non-zero answer means there is no
    // incompatibility to report and gives 0, while 0 means a reason was delivered in code. The
    // start value -1 has no row in the table, so it would show an empty text.
    int code = -1;
    if (STYBLD_adjacent_blend_compatible_error(data, &code) != 0) return 0;
    show_in_component(STYBLD_UI__adjacent_compatibility_text(code));
    return STYBLD_REFUSED;
}

void show_continuity_warnings(STYBLD_data_s* data) {
    // Without a linked neighbour on either side there is no continuity to compare, so the host is
    // not asked.
    if (data->adjacent[0].link == 0 && data->adjacent[1].link == 0) return;
    int* codes = nullptr;
    int n = 0;
    if (STYBLD_adjacent_continuity(data, &codes, &n) != 0) return;
    // The code array has to be released by this function. The guard copies the pointer, so the
    // array is freed on leaving whatever the loop does.
    brevel::ScopeExit free_codes([codes] { SM_free(codes); });
    for (int i = 0; i < n && codes != nullptr; ++i) {
        const char* text = nullptr;
        // A code without a text is passed over and the loop goes on, since warnings do not stop
        // the update.
        if (STYBLD_adjacent_warning_code_message(codes[i], &text) == 0 && text != nullptr) show_in_component(text);
    }
}

using Step = int (*)(STYBLD_data_s*);

// The first non-zero result of the steps, in order, or 0.
template <std::size_t N>
int run(STYBLD_data_s* data, const Step (&steps)[N]) {
    // Both positive and negative results end the loop, so a refusal of -2 stops the chain just as
    // a stage's error code does. The steps after it are not called.
    for (Step step : steps)
        if (const int result = step(data); result != 0) return result;
    return 0;
}

}  // namespace

const char* STYBLD_UI__adjacent_compatibility_text(int code) {
    // A linear search by code: 3 finds the shape control text, while an unknown code such as -1
    // runs through the table and gives the empty string, not null.
    for (const CompatibilityRow& row : compatibility_texts)
        if (row.code == code) return row.text;
    return "";
}

int STYBLD_update_walls_curve(STYBLD_data_s* data) {
    mtClearStatusArea();
    // Step takes the record alone, so lambdas without captures bind the side number and the path.
    // The compatibility check stands last because it needs both adjacent blends brought up to date
    // first.
    static constexpr Step walls[] = {
        [](STYBLD_data_s* d) { return STYBLD_UI__update_wall_1(d, kPath); },
        [](STYBLD_data_s* d) { return STYBLD_UI__update_wall_2(d, kPath); },
        STYBLD_update_adjacent_blend_1,
        STYBLD_update_adjacent_blend_2,
        [](STYBLD_data_s* d) { return STYBLD_UI__trim_edge_to_walls(d, 1, kPath); },
        [](STYBLD_data_s* d) { return STYBLD_UI__trim_edge_to_walls(d, 2, kPath); },
        check_adjacent_compatibility,
    };
    // Failures of the wall stages are folded into 1, the -2 of the compatibility check included.
    // The center stages below hand back their own codes.
    if (run(data, walls) != 0) return 1;
    // Other methods end here with 0. Their spine is brought up to date at the head of the curve
    // set steps in STYBLD_update_tangent_curves.
    if (!curve_method(data)) return 0;
    static constexpr Step center[] = {STYBLD_update_center_curve, STYBLD_update_reverse_center_curve,
                                      STYBLD_update_extend_center_curve};
    if (const int result = run(data, center); result != 0) return result;
    // Measured after the update, the reversal and the extension have succeeded, so the figures
    // belong to the final center curve, and before the spine stage runs.
    STYBLD_UI__measure_center(data);
    return STYBLD_UI__update_spine(data, kPath);
}

int STYBLD_update_tangent_curves(STYBLD_data_s* data) {
    static constexpr Step law_method[] = {
        [](STYBLD_data_s* d) { return STYBLD_UI__trim_edge_to_curves(d, 1, kPath); },
        [](STYBLD_data_s* d) { return STYBLD_UI__trim_edge_to_curves(d, 2, kPath); },
        STYBLD_UI__update_radius_law,
        [](STYBLD_data_s* d) { return STYBLD_UI__update_tube(d, 1, kPath); },
        [](STYBLD_data_s* d) { return STYBLD_UI__update_tube(d, 2, kPath); },
    };
    static constexpr Step profile_method[] = {
        [](STYBLD_data_s* d) { return STYBLD_UI__trim_edge_to_curves(d, 1, kPath); },
        [](STYBLD_data_s* d) { return STYBLD_UI__trim_edge_to_curves(d, 2, kPath); },
        [](STYBLD_data_s* d) { return STYBLD_UI__update_profile_tube(d, kPath); },
    };
    // The spine leads this list because STYBLD_update_walls_curve returned before its own spine
    // stage for these methods.
    static constexpr Step curve_sets[] = {
        [](STYBLD_data_s* d) { return STYBLD_UI__update_spine(d, kPath); },
        [](STYBLD_data_s* d) { return STYBLD_UI__trim_edge_to_curves(d, 1, kPath); },
        [](STYBLD_data_s* d) { return STYBLD_UI__trim_edge_to_curves(d, 2, kPath); },
    };
    static constexpr Step tangents[] = {
        [](STYBLD_data_s* d) { return STYBLD_UI__update_tangent(d, 1, kPath); },
        [](STYBLD_data_s* d) { return STYBLD_UI__update_tangent(d, 2, kPath); },
    };
    const int method = data->parms->method;
    // Method 1 takes the radius law with two tubes, method 2 the profile tube, and other values
    // the curve sets. The tangent stages that follow are common to the three.
    const int result = method == 1 ? run(data, law_method) : method == 2 ? run(data, profile_method) : run(data, curve_sets);
    if (result != 0) return result;
    if (const int tangent = run(data, tangents); tangent != 0) return tangent;
    // Reached after both tangents succeeded. The warnings do not change the result returned below.
    show_continuity_warnings(data);
    return curve_method(data) ? STYBLD_match_tangent_curve_ends(data) : 0;
}

int STYBLD_update_blend_surface(STYBLD_data_s* data) {
    if (const int result = STYBLD_set_adjacent_shape_law(data); result != 0) return result;
    // A non-fatal result is kept while the chain goes on, so the surface is still shaped,
    // constrained and trimmed before the caller hears of it. Other non-zero codes end the chain at
    // once.
    int remembered = STYBLD_UI__create_surface(data, kPath);
    if (remembered != 0 && remembered != STYBLD_SURFACE_NON_FATAL) return remembered;
    if (const int result = STYBLD_UI__shape_surface(data, kPath); result != 0) return result;
    // The host's constrained blend answers 1 when it kept a usable result.
    if (const int result = STYBLD_UI__constrain_surface(data); result == 1)
        remembered = STYBLD_SURFACE_NON_FATAL;
    else if (result != 0)
        return result;
    if (const int result = STYBLD_UI__trim_walls(data); result != 0) return result;
    // This code is returned when no non-fatal result is remembered; otherwise the remembered one
    // decides the answer.
    const int trimmed = STYBLD_UI__trim_adjacent(data);
    if (remembered != STYBLD_SURFACE_NON_FATAL) return trimmed;
    // The answer to a non-fatal result depends on the rebuild guide: the advanced type reports
    // that the rebuild was not met, and another type or no options record gives the plain
    // non-fatal code.
    const REBUILD_data_s* rebuild = data->parms->rebuild;
    return rebuild != nullptr && rebuild->rebuild_type[0] == REBUILD_ADVANCED ? STYBLD_REBUILD_NOT_MET
                                                                             : STYBLD_SURFACE_NON_FATAL;
}
