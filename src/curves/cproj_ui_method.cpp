// Project Curve feature methods: the edit hook that hands a projected-curve
// feature to the host command that edits it, and the inquiry that lists the
// gaps the projection left and marks them on screen.
#include <string>

#include "brevel_release.h"

#include "curves/cproj_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/uifw.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_relations.h"
#include "hxmath/toler.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"

namespace {

// Features of this version bit are edited by the host's own command; older
// ones by the host's project-curve component, which calls back into the
// library's edit entry.
[[maybe_unused]] constexpr int kBlockEditVersion = 0x400;

const char* edit_command(Norvik::FEATURE_RECORD* frec) {
#ifdef BREVEL_EARLIER_RELEASE
    (void)frec;
    return "UICOMP_cproj";
#else
    return (FREC_ask_frec_version(frec) & kBlockEditVersion) != 0 ? "Norvik::ModlCurveUI::ProjectCurve"
                                                                   : "UICOMP_cproj";
#endif
}

int CPROJ_UI_edit_hook(Norvik::FEATURE_RECORD* frec, int* status) {
    const int answer = UIFW_edit_command(edit_command(frec), frec, nullptr);
    if (status) *status = answer;
    return 0;
}

#ifndef BREVEL_EARLIER_RELEASE
// The gap report's numbers go into the translated texts by position, never
// with a translated text as the format: a translation holding other
// conversions must not read arguments that are not there.
std::string put_number(std::string line, const char* conversion, const std::string& number) {
    const std::size_t at = line.find(conversion);
    if (at == std::string::npos) return line + " " + number;
    return line.replace(at, std::char_traits<char>::length(conversion), number);
}

void list_count(const char* text, int count) {
    base_ListWin_OutputPrintf("%s", put_number(nat110(text), "%d", std::to_string(count)).c_str());
}

std::string fixed(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

void list_point(const double point[3]) {
    double work[3] = {point[0], point[1], point[2]};
    CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, point, CONTEXT_WORK_PART, work);
    base_ListWin_OutputPrintf("    XC=%lf YC=%lf ZC=%lf X=%lf Y=%lf Z=%lf", work[0], work[1], work[2], point[0], point[1],
                              point[2]);
}

void label_point(const double point[3], int number) {
    char* text = SM_sprintf("#%d", number);
    brevel::ScopeExit free_text([text] { SM_free(text); });
    if (text) CPROJ_display_temp_text(text, point, 0.1);
}

// The input curves the feature's section holds (points apart); -1 when
// nothing is listed: the section's own test holds, or it has no curves.
int input_count(Norvik::FEATURE_PARMS* parms) {
    SC_section* section = CPROJ_ask_section(parms);
    if (section == nullptr) return 0;
    if (CPROJ_section_test(section)) return -1;
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    if (SC_section_ask_entities(section, &n, &entities, &senses) != 0) n = 0;
    brevel::ScopeExit free_lists([entities, senses] {
        SM_free(entities);
        SM_free(senses);
    });
    if (n == 0) return -1;
    int curves = 0;
    for (int i = 0; i < n; ++i)
        if (RM_ask_entity_type(entities[i]) != ENTITY_TYPE_POINT) ++curves;
    return curves;
}

int output_count(Norvik::FEATURE_RECORD* frec) {
    int n = 0;
    tag_t* curves = nullptr;
    if (CPROJ_ask_all_output_curves(frec, &n, &curves) != 0) n = 0;
    brevel::ScopeExit free_curves([curves] { SM_free(curves); });
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (RM_ask_entity_type(curves[i]) != ENTITY_TYPE_POINT) ++count;
    return count;
}

int CPROJ_UI_inquire_gaps(Norvik::FEATURE_RECORD* frec, unsigned, INQUIRE_PARAMETERS*, int*) {
    if (frec == nullptr) return 0;
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    if (parms == nullptr) return CPROJ_ERR_NO_PARMS;
    const int outputs = output_count(frec);
    const int inputs = input_count(parms);
    if (inputs < 0) return 0;
    int n_gaps = 0;
    const Norvik::CPROJ_gap* gaps = nullptr;
    double max_gap = 0;
    logical auto_bridge = false;
    if (const int code = CPROJ_ask_gaps(parms, &n_gaps, &gaps, &max_gap, &auto_bridge); code != 0) return code;
    const double threshold = CPROJ_adjust_tolerance(parms, TOLER_ask_distance_tol());
    int bigger = 0, bridged = 0;
    for (int j = 0; j < n_gaps; ++j) {
        const double distance = gaps[j].GetDistance();
        if (distance <= threshold - 1e-10) continue;
        (distance > max_gap + 1e-10 ? bigger : bridged) += 1;
    }
    if (!auto_bridge) bridged = 0;
    base_ListWin_OutputPrintf("%s", "Gap Information");
    list_count("Input Curve Segments: %d", inputs);
    list_count("Output Curve Segments: %d", outputs);
    list_count("Number of gaps bigger than maximum gap size: %d", bigger);
    list_count("Number of gaps automatically bridged: %d", bridged);
    for (int j = 0; j < n_gaps; ++j) {
        const double distance = gaps[j].GetDistance();
        // A gap below the threshold is not listed but keeps its point numbers.
        if (distance <= threshold - 1e-10) continue;
        const int first = 2 * j + 1, second = 2 * j + 2;
        std::string line = put_number(nat110("Found gap %lf between point #%d and point #%d"), "%lf", fixed("%lf", distance));
        line = put_number(line, "%d", std::to_string(first));
        line = put_number(line, "%d", std::to_string(second));
        base_ListWin_OutputPrintf("%s", line.c_str());
        double start[3] = {}, end[3] = {};
        gaps[j].GetStartPoint(start);
        gaps[j].GetEndPoint(end);
        list_point(start);
        list_point(end);
        label_point(start, first);
        label_point(end, second);
        CPROJ_gap_info_s info{};
        if (CPROJ_initialize_gap_info(&info, start, end, distance) == 0) CPROJ_display_text_of_gap_distance(&info);
    }
    return 0;
}

#endif

}  // namespace

void CPROJ_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::CPROJ_feature_parmsClassId, &CPROJ_UI_edit_hook);
#ifndef BREVEL_EARLIER_RELEASE
    FMI_set_inquire(Norvik::CPROJ_feature_parmsClassId, &CPROJ_UI_inquire_gaps);
#endif
}
