// Trimmed-sheet routines: trim errors, portion picking, the parameter-loss
// question, Remove Trim, imprint highlight and the vector menu.
#include "sheet_editing/ts_trim_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/gt_pick.h"
#include "hxdisplay/classic_view.h"
#include "hxdisplay/highlight.h"
#include "hxdisplay/legacy_marks.h"
#include "hxdrafting/drafting_query.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/qx.h"
#include "hxentity/qx_body.h"
#include "hxfeature/bref_frecs.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/feature_names.h"
#include "hxfeature/topology_refs.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/trim_sheet.h"

namespace {

// The prompt and message records of the routines; the trailing blanks are
// the system's own.
constexpr const char* kPointMiss = "Point Not on Sheet";
constexpr const char* kDiscardPrompt = "Indicate Portion to Discard";
constexpr const char* kKeepPrompt = "Indicate Portion to Keep";
constexpr const char* kVectorMenuTitle = "Trim Sheet/Curve*Vector Definition Method";
constexpr const char* kUnsupportedSurface = "Remove Trim does not support the surface type  ";
constexpr const char* kRemoveTrimFailed = "Unable to Remove Trim   ";

// Longest line, in bytes, that translated() lets through; it also sizes the buffer the feature
// count is formatted into.
constexpr int kListLine = 132;
// Up to 13 removed features are listed by name. Beyond that, six from each end and a dotted line
// take their place, which is again 13 lines, so the dialog stops growing.
constexpr int kListedWhole = 13;
constexpr int kListedEachEnd = 6;

// The process-wide words the legacy marker and vector menu keep.
struct TrimSheetWords {
    // Handed by address to gt502_adjust on a successful pick, so its value carries over from one
    // pick to the next.
    int marker_state = 0;
    int vector_state = 0;
};

// The static lives until the process ends, so both words survive between calls and nothing here
// resets them.
TrimSheetWords& words() {
    static TrimSheetWords w;
    return w;
}

void cue(const char* text) {
    const C_MSG_s record = C_MSG_title(text);
    gt112(&record);
}

void message(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

// The cut comes after translation, because the translated text may be longer than the source line.
std::string translated(const std::string& line) {
    std::string text = nat110(line.c_str());
    if (text.size() > static_cast<std::size_t>(kListLine)) text.resize(kListLine);
    return text;
}

// A feature without a type text counts as not BREP. The text is compared before SM_free releases
// it.
bool is_brep(FEATURE_RECORD_p_t frec) {
    char* type = FREC_ask_type_text(frec);
    const bool brep = type != nullptr && std::string(type) == "BREP";
    SM_free(type);
    return brep;
}

// The name is copied so that the system's string can be freed here; a null name becomes an empty
// line.
std::string feature_name(FEATURE_RECORD_p_t frec) {
    char* name = get_proper_feature_name(frec);
    std::string text = name != nullptr ? name : "";
    SM_free(name);
    return text;
}

// Runs the given display call on the imprint group between gt30b and gt30e. The guard captures the
// array by reference, so it frees what TS_process_imprint_group stores later, and it closes the
// bracket on every way out.
void visit_imprint_group(void (*highlight)(tag_t)) {
    int count = 0;
    tag_t* entities = nullptr;
    gt30b(-1);
    brevel::ScopeExit close([&] {
        SM_free(entities);
        gt30e();
    });
    TS_process_imprint_group(&count, &entities);
    for (int k = 0; k < count; ++k)
        if (const tag_t entity = qxlook(entities[k]); entity != NULL_TAG) highlight(entity);
}

}  // namespace

// Error 73 and error 1060 with gaps found add explaining lines; any other code shows the first
// line alone. The dialog's response is returned.
int ts100qa(const tag_t* body, const int* error, const double* tolerance) {
    std::vector<const char*> lines{"Unable to trim the sheet"};
    if (*error == 73) {
        lines.push_back("Trim would fragment the sheet");
    } else if (*error == 1060) {
        int n_gaps = 0;
        double* points = nullptr;
        TS_trim_gap_analysis(*body, *tolerance, &n_gaps, &points);
        brevel::ScopeExit release([&] { SM_free(points); });
        if (n_gaps > 0) {
            static const int kCode = -1, kKind = 3, kState = 0;
            for (int g = 0; g < n_gaps; ++g) {
                double point[3];
                // Points lie three doubles to a gap, so gap 1 reads entries 3, 4 and 5; they are
                // scaled from kernel to part units before being marked.
                for (int k = 0; k < 3; ++k) point[k] = points[3 * g + k] * qxsfac.kernel_to_part;
                gt502(&kCode, &kKind, point, &kState);
            }
            lines.push_back("Bounding curves do not form a closed loop");
            lines.push_back("Gaps between curves are marked");
        }
    }
    return mtInformationDialog("Trim Sheet Error", lines.data(), static_cast<int>(lines.size()), 1, nullptr);
}

// Asks for one pick. Status 1 to 3 is the user's answer passed on, with the face left untouched;
// status 5 means a face was hit and stored. Other answers and misses prompt again.
void ts1021a(const tag_t* body, const int* keep, const int* picked, tag_t* face, int* status) {
    *status = 3;
    const C_MSG_s prompt = C_MSG_title(*keep == 1 ? kKeepPrompt : kDiscardPrompt);
    for (;;) {
        // The mode changes from 0 to 4 once the caller holds at least one pick.
        int mode = *picked > 0 ? 4 : 0, answer = 0;
        double position[3] = {0, 0, 0};
        gt133(&prompt, &mode, &answer, position);
        if (answer >= 1 && answer <= 3) {
            *status = answer;
            return;
        }
        if (answer != 5) continue;
        int vseq = 0;
        double model[3], direction[3];
        // The view has to be asked first, since both the mapping to model space and the ray
        // direction depend on it.
        dsp599(&vseq);
        map505(vseq, position, model);
        dsp412(&vseq, direction);
        tag_t hit_faces = NULL_TAG, hit_points = NULL_TAG;
        qxryfrtg(ES_solid_ask_keldon_tag(*body), model, direction, &hit_faces, &hit_points);
        // The guard belongs to one pass of the loop, so a miss followed by a new prompt does not
        // pile up hit lists.
        brevel::ScopeExit free_lists([&] {
            if (hit_faces != NULL_TAG) KI_delist(hit_faces);
            if (hit_points != NULL_TAG) KI_delist(hit_points);
        });
        int hits = 0;
        if (hit_faces != NULL_TAG) KI_colist(hit_faces, &hits);
        if (hits == 0) {
            free_lists.end();
            cue(kPointMiss);
            continue;
        }
        // A ray can pass through several faces; the first entry of the list is taken, and the
        // point is read from the same position.
        KI_gtinli(hit_faces, 1, face);
        double point[3] = {0, 0, 0};
        KI_gtrlli(hit_points, 1, 3, point);
        static const int kCode = -1, kKind = 3, kAdjust = 3;
        gt502_adjust(&kCode, &kKind, point, &words().marker_state, &kAdjust);
        *status = 5;
        return;
    }
}

// Collects picked faces in the caller's list, which must come in empty: picks starts at 0 and is
// used as the list's length. The count is written on return, together with the status that ended
// the loop.
void ts1020a(const tag_t* body, const tag_t* face_list, const int* keep, int* count, int* status) {
    int n_faces = 0;
    QX_body_ask_faces_sm(*body, &n_faces, nullptr);
    int picks = 0;
    bool undo_available = true;
    auto finish = [&] { *count = picks; };
    for (;;) {
        tag_t face = NULL_TAG;
        ts1021a(body, keep, &picks, &face, status);
        if (*status == 1) {
            if (picks == 0 || !undo_available) return finish();
            KI_delivl(*face_list, picks, 1);
            --picks;
            undo_available = false;
        } else if (*status == 2) {
            return finish();
        } else if (*status == 5) {
            int position = -1;
            KI_srchtg(*face_list, face, &position);
            // List positions start at 1, so anything lower means the face is new. Picking a face
            // twice changes nothing; otherwise duplicates would upset the comparison with the
            // number of faces in the body. On a sheet of four faces, three picks are accepted and
            // four are refused.
            if (position < 1) {
                KI_pttgli(*face_list, picks + 1, 1, &face);
                ++picks;
            }
        } else if (picks == 0) {
            const char* text = "No faces selected";
            mtMessage(MT_MESSAGE_ERROR, &text, 1);
        } else if (picks < n_faces) {
            *status = 3;
            return finish();
        } else {
            // Keeping or discarding every face leaves nothing to trim: a fresh pass.
            message(*keep == 1 ? "At least one face must be removed" : "At least one face must remain");
            KI_delivl(*face_list, 1, picks);
            picks = 0;
            undo_available = true;
        }
    }
}

// Sorts in place, oldest first. With stamps 5, 5, 3 the last moves to the front and the two fives
// keep their order, where a swap would reverse them.
void TS_sort_frecs_by_time_stamp(int count, FEATURE_RECORD_p_t* frecs) {
    for (int i = 0; i + 1 < count; ++i) {
        int oldest = i;
        int stamp = FREC_ask_time_stamp(frecs[i]);
        for (int j = i + 1; j < count; ++j)
            if (const int s = FREC_ask_time_stamp(frecs[j]); s < stamp) {
                oldest = j;
                stamp = s;
            }
        // Moved to the front rather than swapped: features of equal stamps
        // keep the order they came in.
        std::rotate(frecs + i, frecs + oldest, frecs + oldest + 1);
    }
}

// The answer is 0 when there is nothing to ask about, and also when the dialog returns -2; any
// other response gives 1.
void ts1020b(const tag_t* body, int* answer) {
    *answer = 0;
    int count = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    BREF_ask_all_frecs_of_bref(BREF_ask_bref_of_target(QX_ask_tag_of_body(*body)), &count, &frecs);
    brevel::ScopeExit release([&] { SM_free(frecs); });
    if (count == 0 || (count == 1 && is_brep(frecs[0]))) return;

    mtPromptArea("Confirm Operation");
    TS_sort_frecs_by_time_stamp(count, frecs);
    // Relies on the sort above: a BREP that is the oldest feature is neither counted nor listed.
    // Five features led by a BREP report four, named from index 1.
    const int first = is_brep(frecs[0]) ? 1 : 0;
    const int removed = count - first;
    char counted[kListLine + 1];
    std::snprintf(counted, sizeof counted, "There are %d features will be removed.", removed);
    std::vector<std::string> lines{translated("--- Warning ---"),
                                   translated("This operation removes parameters from the sheet body."),
                                   translated(counted)};
    for (int k = first; k < count; ++k) {
        const int place = k - first;
        if (removed > kListedWhole && place == kListedEachEnd) lines.push_back("..........");
        // With 14 removed, places 0 to 5 and 8 to 13 are named, and 6 and 7 fall behind the dots.
        if (removed > kListedWhole && place >= kListedEachEnd && place < removed - kListedEachEnd) continue;
        lines.push_back(translated(feature_name(frecs[k])));
    }
    lines.push_back(translated("Do you want to continue?"));
    // The pointers are taken once all lines are in, since a growing vector may move its strings
    // and leave earlier pointers dangling.
    std::vector<const char*> texts;
    for (const auto& l : lines) texts.push_back(l.c_str());
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {1, "OK"};
    buttons.button[1] = {0, nullptr};
    buttons.button[2] = {1, "Cancel"};
    const int response = mtWarningDialog("Confirmation", texts.data(), static_cast<int>(texts.size()), 1, &buttons);
    *answer = response != -2 ? 1 : 0;
}

void ts1060(const tag_t* body, const tag_t* face, int* error) {
    *error = 0;
    tag_t kernel_face = NULL_TAG, kernel_surface = NULL_TAG;
    int temporary = 0;
    qx_ftn_ask_tags_of_face(*face, &kernel_face, &kernel_surface, &temporary);
    // Entities flagged as temporary are deleted on every return; otherwise they belong to the
    // model and stay.
    brevel::ScopeExit remove_temporary([&] {
        if (temporary == 0) return;
        if (kernel_face != NULL_TAG) KI_delent(kernel_face);
        if (kernel_surface != NULL_TAG) KI_delent(kernel_surface);
    });
    if (kernel_face == NULL_TAG || kernel_surface == NULL_TAG) {
        cue(kRemoveTrimFailed);
        return;
    }
    double box[4] = {0, 0, 0, 0};
    ensupa(kernel_surface, box);
    // A surface without natural bounds reports huge ones: the face's own take their place.
    if (std::any_of(box, box + 4, [](double b) { return std::fabs(b) > 500; })) {
        // Bounds are replaced one by one: a surface box of 0, 1, -1000, 1000 with a face box of
        // 0.2, 0.8, -5, 20 becomes 0, 1, -5, 20.
        double face_box[4] = {0, 0, 0, 0};
        enpben(kernel_face, face_box);
        for (int k = 0; k < 4; ++k)
            if (std::fabs(box[k]) > 500) box[k] = face_box[k];
    }
    ts1010c(body, box, box + 2, error);
    // The cue only chooses the wording; the code itself still goes back to the caller.
    if (*error == 547 || *error == 914 || *error == 999) cue(kUnsupportedSurface);
    else if (*error != 0) cue(kRemoveTrimFailed);
}

void ts1022(double vector[3], int* status) {
    const C_MSG_s title = C_MSG_title(kVectorMenuTitle);
    int option = 11;
    // The same stored word is passed for both state arguments, so the menu finds it again on the
    // next call.
    b600(&title, &words().vector_state, &words().vector_state, &option, vector, status);
}

// Both calls ask for the group anew, so they act on its members at that moment, not on a
// remembered list.
void TS_hilite_imprinted() { visit_imprint_group(gt311); }
void TS_unhilite_imprinted() { visit_imprint_group(gt310); }
