// Fillet Sheet: a chain of classic menus (two face sets, an optional spine,
// creation options, cross section and fillet type, then spine points or
// limits) in which Back returns to the previous step and Cancel ends the
// command. Each fillet is made under its own "Fillet Sheet" mark, and the
// command then asks a new spine for the next fillet between the same faces.
#include "sheet_editing/ui_feat_fillet_menu.h"

#include <cstring>

#include "frame/scope_guards.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_solid.h"
#include "hxdisplay/hidlin.h"
#include "hxdisplay/highlight.h"
#include "hxentity/entity.h"
#include "hxentity/qx.h"
#include "hxeval/classic_curve.h"
#include "hxfeature/cmerr.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/update.h"
#include "sheet_editing/k234_fillet.h"

namespace brevel::sheet_editing {
namespace {

constexpr int kBack = 1, kCancel = 2, kAccept = 3, kAgain = 4, kFirstOption = 5;
constexpr int kNoMemory = -1;
constexpr int kCurveMask = 9;
constexpr int kFaceMask = 72;
constexpr int kPointCode = 0;

enum class Step { first_faces, second_faces, spine, options, types, values, create, done };

// One run of the command: what the steps hand on to each other.
struct FilletRun {
    tag_t first_face = NULL_TAG;  // the face the spine points are located on
    tag_t spine = NULL_TAG;
    int cross_section = kCrossCircular;
    double values[kFilletValues] = {0, 1.0, 1.0, 0.5};
    int count = 0;  // points or limits
};

void show(const char* line) {
    const char* lines[] = {line};
    mtMessage(0, lines, 1);
}

int menu(const char* title_text, const char* entries_text, int default_item) {
    const C_MSG_s title = C_MSG_title(title_text);
    const C_MSG_s entries = C_MSG_entries(entries_text);
    int flags = 0, answer = kCancel;
    gt101(&title, &entries, &default_item, &flags, &answer);
    return answer;
}

// One face with its direction added to a set: the answer of the normal
// question, or 1 and 2 from the face selection.
int fillet_face_set(const char* cue_text, int set, int* count, tag_t* face_out) {
    const C_MSG_s cue = C_MSG_title(cue_text);
    // The spine step leaves the curve mask behind: faces need theirs back,
    // or Back from the spine (or the next run) could pick no face.
    b124();
    b1271(kFaceMask);
    for (;;) {
        tag_t face = NULL_TAG;
        int answer = kCancel;
        b1073(&cue, 2, &answer, &face);
        if (answer == kBack || answer == kCancel) return answer;
        if (answer < kFirstOption || face == NULL_TAG) continue;
        double point[3], normal[3];
        if (const int error = QX_ask_face_normal_at_midpoint(face, point, normal); error != 0) {
            qxerr(error);
            return kBack;
        }
        b601(point, normal);
        const int reply = menu("Fillet*Normal direction okay?", "Yes*No* ", 1);
        if (reply == kBack) {
            gt310(face);
            continue;
        }
        int reversed = 0;
        if (reply == kFirstOption + 1) {
            b601i(point, normal);
            for (double& n : normal) n *= -1.0;
            b601(point, normal);
            reversed = 1;
        }
        int status = 0;
        k23446(&set, &face, &reversed, count, &status);
        if (status == -1) *count = -1;
        if (face_out != nullptr) *face_out = face;
        return reply;
    }
}

// The second face set: on a failed addition (either count -1) set 2 is
// cleared and the state is -1.
int second_face_set(int first_count) {
    int count = 0;
    const int answer = fillet_face_set("Fillet - Select second face", 2, &count, nullptr);
    if (answer <= kCancel) return answer;
    k23449();
    if (first_count == -1 || count == -1) {
        const int set = 2;
        k23499(&set);
        return -1;
    }
    return answer;
}

// The spine curve: 3 keeps the previous one, a picked curve replaces it
// once its data is in the host's curve record, where the fillet routines
// read it. A curve the host cannot evaluate is put down and asked again.
int fillet_spine(tag_t* spine) {
    b124();
    b123(kCurveMask);
    const C_MSG_s cue = C_MSG_title("Fillet*Select spine curve   ");
    for (;;) {
        tag_t picked = NULL_TAG;
        double pick_point[3] = {0, 0, 0};
        int answer = kCancel;
        b109(&cue, 4, &answer, &picked, pick_point);
        if (answer != kFirstOption || picked == NULL_TAG) return answer;
        int area = 0;
        if (e7009(&picked, &area, &savcrv) == 0) {
            *spine = picked;
            return answer;
        }
        gt310(picked);
    }
}

// Writes "Yes" or "No " after the "-" of an option entry.
void write_choice(C_MSG_s* entries, const char* option, bool yes) {
    const char* at = std::strstr(entries->text, option);
    if (at == nullptr) return;
    const int position = static_cast<int>(at - entries->text) + static_cast<int>(std::strlen(option)) + 1;
    m052(entries, &position, yes ? "Yes" : "No ");
}

// The tolerance entry: OK and option 1 set it; 4 asks again.
void ask_tolerance(double* tolerance) {
    const C_MSG_s title = C_MSG_title("##02Fillet");
    const C_MSG_s labels = C_MSG_entries("Tolerance         * ");
    for (;;) {
        double value = *tolerance;
        int option = 0, answer = kCancel;
        gt118(&title, &labels, &option, &answer, &value);
        if (answer == kAgain) continue;
        if (answer == kAccept || answer == kFirstOption) {
            *tolerance = value;
            k23408(tolerance);
        }
        return;
    }
}

// The creation options; leaves with 1, 2 or 3.
int fillet_options() {
    double tolerance = srfc1.distance_tolerance;
    k23408(&tolerance);
    bool create_fillet = true, create_curve = false;
    for (;;) {
        C_MSG_s entries = C_MSG_entries("Create Fillet -        *Create Curve -        *Tol -             *  ");
        // The entry count of the record is its count; the text is written by position.
        C_MSG_s text = C_MSG_title("Create Fillet -        *Create Curve -        *Tol -             *  ");
        write_choice(&text, "Create Fillet -", create_fillet);
        write_choice(&text, "Create Curve -", create_curve);
        std::memcpy(entries.text, text.text, sizeof text.text);
        const C_MSG_s title = C_MSG_title("Fillet*Choose creation options");
        int default_item = 1, flags = 0, answer = kCancel;
        gt101(&title, &entries, &default_item, &flags, &answer);
        if (answer == kFirstOption) {
            create_fillet = !create_fillet;
            continue;
        }
        if (answer == kFirstOption + 1) {
            create_curve = !create_curve;
            continue;
        }
        if (answer == kFirstOption + 2) {
            ask_tolerance(&tolerance);
            continue;
        }
        if (answer == kAgain || answer > kFirstOption + 2) continue;
        if (answer == kAccept && !create_fillet && !create_curve) {
            create_curve = true;
            continue;
        }
        fildt2.create_fillet = create_fillet ? 1 : 0;
        fildt2.create_curve = create_curve ? 1 : 0;
        return answer;
    }
}

// Cross section, fillet type and rho function, then the host's parameters:
// 1 and 2 from the menus, -1 when the host refused, else the last answer
// capped at 3.
int fillet_types(tag_t spine, int* cross_section) {
    FilletSettings& settings = fillet_settings();
    for (;;) {
        int answer = menu("Fillet*Choose Cross Section type", "Circular*Conic*", *cross_section);
        if (answer == kBack || answer == kCancel) return answer;
        if (answer == kFirstOption) *cross_section = kCrossCircular;
        if (answer == kFirstOption + 1) *cross_section = kCrossConic;
        settings.fillet_type = settings.fillet_type_copy = kFilletConstant;
        const char* types = spine != NULL_TAG ? "Constant*Linear*S-Shaped*General*" : "Constant*Linear*S-Shaped*";
        const int highest = spine != NULL_TAG ? kFilletGeneral : kFilletSShaped;
        answer = menu("Fillet*Choose Fillet type", types, settings.fillet_type);
        if (answer == kBack) continue;
        if (answer == kCancel) return answer;
        const int chosen = answer - kFirstOption + 1;
        if (chosen >= kFilletConstant && chosen <= highest) settings.fillet_type = settings.fillet_type_copy = chosen;
        settings.rho_function = settings.fillet_type;
        if (*cross_section == kCrossConic) {
            answer = menu("Fillet*Specify Rho function", "Same as Fillet Type*Least Tension*", settings.fillet_type);
            if (answer == kBack) continue;
            if (answer == kCancel) return answer;
            if (answer == kFirstOption + 1) settings.rho_function = kRhoLeastTension;
        }
        int result = 0;
        k23402(cross_section, &settings.fillet_type, &settings.fillet_type_copy, &settings.rho_function, &spine,
               &result);
        if (result == -1) return kNoMemory;
        return answer > kAccept ? kAccept : answer;
    }
}

// The spine points: 3 with their count, 1 (Back at the first point), 2, or -1.
int fillet_spine_points(FilletRun& run) {
    const int type = fillet_settings().fillet_type;
    double previous[3] = {0, 0, 0};
    double previous_spine = 0;
    int count = 0;
    for (;;) {
        bool list_ended = false;
        double point[3] = {0, 0, 0};
        int answer = kCancel;
        k23411(&kPointCode, &count, point, &answer);
        if (answer == kBack) {
            if (count == 0) return kBack;
            k23443();
            --count;
            continue;
        }
        if (answer == kCancel) return kCancel;
        if (answer == kAccept || (count > 0 && h302(point, previous) == 1)) list_ended = true;
        if (!list_ended) {
            int work = 0, section = kCancel;
            if (count == 0) {
                double face_value = 0;
                int sign = 1;
                k23413(&run.first_face, point, &run.cross_section, run.values, &work, &face_value, &sign, &section);
            } else {
                const double step = h301(previous, point);
                if (type == kFilletConstant)
                    k23415(&run.first_face, point, &run.cross_section, &work, &step, &previous_spine, run.values,
                           &section);
                else if (type == kFilletGeneral)
                    k23417(&run.first_face, point, &run.cross_section, &work, &step, &previous_spine, run.values,
                           &section);
                else
                    k23414(&run.first_face, point, &run.cross_section, &work, &step, &previous_spine, run.values,
                           &section);
            }
            if (section == kBack) {
                if (type == kFilletGeneral) k23443();
                continue;
            }
            if (section == kCancel || section == kNoMemory) return section;
            ++count;
            for (int k = 0; k < 3; ++k) previous[k] = point[k];
            previous_spine = run.values[0];
            if (type != kFilletGeneral && count >= 2) list_ended = true;
            if (!list_ended) continue;
        }
        k23419(run.values, &count);
        if (count == -1) return kNoMemory;
        if (count == 1) {
            show("Need more points");
            continue;
        }
        run.count = count;
        return kAccept;
    }
}

// Spine points, or limits without a spine: 3 to create, 1 back to the
// types, 2 to end, -1 reported and back to the spine.
int fillet_values(FilletRun& run) {
    if (run.spine != NULL_TAG) {
        const int answer = fillet_spine_points(run);
        gt310(run.spine);
        run.spine = NULL_TAG;
        return answer;
    }
    if (run.cross_section == kCrossCircular) {
        run.values[2] = 1.0;
        run.values[3] = 0.5;
    }
    int answer = kCancel;
    k23420(&run.cross_section, &fillet_settings().fillet_type, run.values, &run.count, &answer);
    return answer;
}

// Makes one fillet under its own mark; a failure that made nothing leaves
// no mark.
void create_fillet(FilletRun& run) {
    int mark = CMERR_set_undo_mark("Fillet Sheet");
    DSS_SOLID_init_update_list();
    tag_t sheet = NULL_TAG, curve = NULL_TAG;
    int result = 0;
    k23500(&run.count, &sheet, &curve, &result);
    const bool made = result == 0 || result == -4 || result == -5;
    if (made) {
        if (sheet != NULL_TAG) DSS_REGEN_regen_object(sheet);
        if (curve != NULL_TAG) DSS_REGEN_regen_object(curve);
        UPDATE_do_update();
    } else if (mark != 0) {
        CMERR_undo_and_delete_mark(&mark, "Fillet Sheet");
    }
    if (result != 0) k23409(&result);
}

}  // namespace
}  // namespace brevel::sheet_editing

void UI_FEAT_fillet_menu() {
    using namespace brevel;
    using namespace brevel::sheet_editing;
    HelpContext help("DSN_fff_fillet", HelpContext::primary);
    FilletRun run;
    bool past_faces = false;
    // Leaving from the spine step on clears face set 1 and a selected spine.
    ScopeExit end([&] {
        if (!past_faces) return;
        const int set = 1;
        k23499(&set);
        if (run.spine != NULL_TAG) gt310(run.spine);
    });
    int first_count = 0;
    Step step = Step::first_faces;
    while (step != Step::done) {
        switch (step) {
        case Step::first_faces: {
            const int answer = fillet_face_set("Fillet - Select first face ", 1, &first_count, &run.first_face);
            step = answer <= kCancel ? Step::done : Step::second_faces;
            break;
        }
        case Step::second_faces: {
            const int answer = second_face_set(first_count);
            if (answer == kBack) {
                const int set = 1;
                k23499(&set);
                step = Step::first_faces;
            } else {
                step = answer == kCancel ? Step::done : Step::spine;
            }
            break;
        }
        case Step::spine: {
            past_faces = true;
            const int answer = fillet_spine(&run.spine);
            if (answer == kBack) {
                const int set = 2;
                k23499(&set);
                past_faces = false;
                step = Step::second_faces;
            } else {
                step = answer == kCancel ? Step::done : Step::options;
            }
            break;
        }
        case Step::options: {
            const int answer = fillet_options();
            if (answer == kBack) {
                if (run.spine != NULL_TAG) gt310(run.spine);
                run.spine = NULL_TAG;
                step = Step::spine;
            } else {
                step = answer == kCancel ? Step::done : Step::types;
            }
            break;
        }
        case Step::types: {
            const int answer = fillet_types(run.spine, &run.cross_section);
            if (answer == kNoMemory) {
                k23409(&answer);
                step = Step::spine;
            } else if (answer == kBack) {
                step = Step::options;
            } else {
                step = answer == kCancel ? Step::done : Step::values;
            }
            break;
        }
        case Step::values: {
            const int answer = fillet_values(run);
            if (answer == kNoMemory) {
                k23409(&answer);
                step = Step::spine;
            } else if (answer == kBack) {
                step = Step::types;
            } else {
                step = answer == kCancel ? Step::done : Step::create;
            }
            break;
        }
        case Step::create:
            create_fillet(run);
            step = Step::spine;
            break;
        case Step::done:
            break;
        }
    }
}
