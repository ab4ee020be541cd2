// Deviation checking: the command, its check-type menu, the picks of the
// two objects and the check parameters. The Report dialog and the listing
// are in s4010_report.cpp.
#include "analysis/s4010_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "frame/scope_guards.h"
#include "hxcore/wf.h"
#include "hxdialog/gt.h"
#include "hxdisplay/highlight.h"
#include "hxentity/entity.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmodel/bridgesrf.h"
#include "hxmodelcore/deviation.h"
#include "hxundo/undo.h"

namespace {

// Runs the deviation check as a cycle: choose a check type, pick two objects, set the parameters,
// compute and report. s4010_ui owns two scratch files and the outer loop; s4011_ui steps through
// the screens, compute_deviations starts the host computation for the chosen type and s4010_report
// shows the outcome. Picks and parameters travel between these calls in the shared record deviat,
// so the screens must finish before the computation starts. The value handed to s4011_ui decides
// whether it begins at the menu or resumes at the parameters with the same objects.
constexpr const char* kHelpContext = "gwy_ana_dev_check";
constexpr const char* kPointFile = "PNTFIL";
constexpr const char* kResultFile = "RESULT";
// Menu entries follow the buttons: entry n, counted from 0, answers kPicked + n.
constexpr int kBack = 1, kCancel = 2, kOk = 3, kAlternative = 4, kPicked = 5;
// The outcomes of s4011_ui. They share the numbers of Back and Cancel but are not screen answers.
constexpr int kReady = 1, kEnded = 2;

// The values index kPicks and match the order of the menu entries; kCheckTypeCount must stay last,
// as it is their number.
enum CheckType { kCurveToCurve, kCurveToFace, kEdgeToFace, kFaceToFace, kEdgeToEdge, kCheckTypeCount };

// How each pick of a check type asks for its object.
enum PickKind {
    kCurvePick,       // b100 under the curve mask
    kFacePick,        // b1073 under the face mask
    kFaceAndEdgePick, // b1073, then the face's edge nearest the pick
    kSecondFacePick,  // b1070 under the face mask
};

struct Pick {
    PickKind kind;
    const char* title;
    bool splines_too;  // the curve mask also takes type 73
};

struct CheckPicks {
    Pick first, second;
};

// A row with kFaceAndEdgePick needs an edge pointer from target_of, since pick_object writes
// through it.
constexpr CheckPicks kPicks[kCheckTypeCount] = {
    {{kCurvePick, "Deviation Checking*Select curve 1", true}, {kCurvePick, "Deviation Checking*Select curve 2", true}},
    {{kCurvePick, "Deviation Checking*Select curve", false}, {kSecondFacePick, "Deviation Checking*Select face 2", false}},
    {{kFaceAndEdgePick, "Deviation Checking*Select face 1 and close edge", false},
     {kSecondFacePick, "Deviation Checking*Select face 2", false}},
    {{kFacePick, "Deviation Checking*Select face 1", false}, {kSecondFacePick, "Deviation Checking*Select face 2", false}},
    {{kFaceAndEdgePick, "Deviation Checking*Select face 1 and close edge", false},
     {kFaceAndEdgePick, "Deviation Checking*Select face 2 and close edge", false}},
};

constexpr int kCurveType = 9, kFaceType = 72, kEdgeType = 73;

void clear_objects() {
    deviat.face1 = deviat.face2 = deviat.close_edge1 = deviat.curve1 = deviat.curve2 = NULL_TAG;
}

void unhighlight(tag_t object) {
    if (object != NULL_TAG) gt310(object);
}

// The settings go to s4010init by address and may come back changed; the tolerances pass through
// an array and are copied back. The flag is 0 at the start of the command and 1 at the end of
// s4011_ui.
void save_settings(int* report_option, int flag) {
    double tolerances[2] = {deviat.distance_tolerance, deviat.angle_tolerance};
    s4010init(&deviat.check_points, &deviat.u_points, &deviat.v_points, tolerances, report_option, &flag);
    deviat.distance_tolerance = tolerances[0];
    deviat.angle_tolerance = tolerances[1];
}

// The objects a pick fills: (face, edge) for the face picks, (curve) else.
struct PickTarget {
    tag_t* object;
    tag_t* edge;
};

// Fields serve several types: curve to face keeps its second object in face2, and edge to edge
// keeps its second edge in curve2. A null edge tells the unpick functions that the object itself
// is highlighted.
PickTarget target_of(int check_type, bool first) {
    switch (check_type) {
        case kCurveToCurve: return {first ? &deviat.curve1 : &deviat.curve2, nullptr};
        case kCurveToFace: return {first ? &deviat.curve1 : &deviat.face2, nullptr};
        case kEdgeToFace: return first ? PickTarget{&deviat.face1, &deviat.close_edge1} : PickTarget{&deviat.face2, nullptr};
        case kFaceToFace: return {first ? &deviat.face1 : &deviat.face2, nullptr};
        default: return first ? PickTarget{&deviat.face1, &deviat.close_edge1} : PickTarget{&deviat.face2, &deviat.curve2};
    }
}

// One pick, repeated until an object is picked; the answer 5, Back or Cancel.
int pick_object(const Pick& pick, bool first, PickTarget target) {
    const C_MSG_s title = C_MSG_title(pick.title);
    for (;;) {
        b124();
        if (pick.kind == kCurvePick) {
            b123(kCurveType);
            if (pick.splines_too) b1271(kEdgeType);
        } else {
            b123(kFaceType);
        }
        int answer = 0;
        tag_t picked = NULL_TAG;
        if (pick.kind == kCurvePick) {
            b100(&title, 2, &answer, &picked);
        } else if (pick.kind == kSecondFacePick) {
            B1070_values_s values{4, 0};
            b1070(&title, &values, &answer, &picked);
        } else {
            b1073(&title, first ? 2 : 4, &answer, &picked);
        }
        // Returns before the target is written, so an abandoned pick stores nothing.
        if (answer == kBack || answer == kCancel) return answer;
        if (answer != kPicked || picked == NULL_TAG) continue;
        if (pick.kind != kFaceAndEdgePick) {
            *target.object = picked;
            return kPicked;
        }
        const tag_t edge = QX_get_close_edge_of_face(picked, acom.close_point);
        // The face gives up its highlight to the edge, which is highlighted below. The unpick
        // functions rely on this and release the edge alone.
        gt310(picked);
        // Face and edge must both match to be refused, so two edges of one face are accepted, and
        // so is one edge reached through its other face.
        if (!first && picked == deviat.face1 && edge == deviat.close_edge1) {
            const C_MSG_s cue = C_MSG_title("Cannot select the same edge");
            gt112(&cue);
            continue;
        }
        *target.object = picked;
        *target.edge = edge;
        if (edge != NULL_TAG) gt311(edge);
        return kPicked;
    }
}

// The objects of the second pick, unhighlighted before it is asked again.
void unpick_second(int check_type) {
    // Takes back what pick_object did: the highlight goes from the edge where there is one,
    // otherwise from the object, and then the tags are cleared.
    const PickTarget t = target_of(check_type, false);
    if (t.edge != nullptr) {
        unhighlight(*t.edge);
        *t.edge = NULL_TAG;
    } else {
        unhighlight(*t.object);
    }
    *t.object = NULL_TAG;
}

void unpick_first(int check_type) {
    const PickTarget t = target_of(check_type, true);
    if (t.edge != nullptr) {
        unhighlight(*t.edge);
        *t.edge = NULL_TAG;
    } else {
        unhighlight(*t.object);
    }
    *t.object = NULL_TAG;
}

// The parameters screen; its answer.
int ask_parameters() {
    // Face to face spreads its points in u and v and so shows four lines; the other types show
    // three.
    const bool faces = deviat.check_type == kFaceToFace;
    const C_MSG_s title = C_MSG_title("Deviation Checking*Specify parameters");
    const C_MSG_s labels = C_MSG_entries(faces ? "U Check Points*V Check Points*Distance Tolerance *Angle ToLerance (DEG)*"
                                               : "Check Points*Distance Tolerance*Angle Tolerance*");
    GT108_line_s lines[4] = {};
    int count = 0;
    // Each call fills the next line, so the calls below must follow the order of the labels.
    const auto integer = [&](int value) {
        lines[count].kind = GT108_INTEGER;
        lines[count].style = 5;
        lines[count++].integer = value;
    };
    const auto real = [&](double value) {
        lines[count].kind = GT108_REAL;
        lines[count].style = 5;
        lines[count++].real = value;
    };
    if (faces) {
        integer(deviat.u_points);
        integer(deviat.v_points);
    } else {
        integer(deviat.check_points);
    }
    real(deviat.distance_tolerance);
    real(deviat.angle_tolerance);
    int answer = 0;
    gt108(&title, &labels, lines, &answer);
    // -7 becomes 7, while 0 and 1 become 2, so a check has at least two points in a direction.
    const auto points = [](int value) { return std::max(std::abs(value), 2); };
    // The lines are read back in the order they were filled and whatever the answer, so Back and
    // Cancel keep typed values too.
    int k = 0;
    if (faces) {
        deviat.u_points = points(lines[k++].integer);
        deviat.v_points = points(lines[k++].integer);
    } else {
        deviat.check_points = points(lines[k++].integer);
    }
    // The sign is dropped, and a value of 0 is raised to the number tolerance. The angle tolerance
    // has no such floor and may be 0.
    deviat.distance_tolerance = std::max(std::fabs(lines[k++].real), EQ_ask_number_tolerance());
    deviat.angle_tolerance = std::fabs(lines[k].real);
    return answer;
}

// The check-type menu: the type's index, or Back or Cancel.
int ask_check_type() {
    const C_MSG_s title = C_MSG_title("Deviation Checking*Select option");
    const C_MSG_s entries = C_MSG_entries("Curve to Curve*Curve to Face*Edge to Face*Face to Face*Edge to Edge* ");
    for (;;) {
        int default_item = 0, flags = 0, answer = 0;
        gt101(&title, &entries, &default_item, &flags, &answer);
        // Returned as -1 or -2, because 0 is already a check type.
        if (answer == kBack || answer == kCancel) return -answer;
        // Answers 5 to 9 give types 0 to 4; the blank last entry would be 10 and falls outside.
        if (answer >= kPicked && answer < kPicked + kCheckTypeCount) return answer - kPicked;
        // OK, the alternative and the blank entry show the menu again.
    }
}

enum Screen { kTypeMenu, kFirstPick, kSecondPick, kParameters, kDone };

}  // namespace

// Moves from screen to screen until kDone. On entry a response of 0 resumes at the parameters, and
// another value starts at the menu; on return it is kReady or kEnded.
void s4011_ui(int* response, int* report_option) {
    // Must be read before response is overwritten below.
    const bool from_menu = *response != 0;
    bool menu_shown = false, was_locked = false;
    Screen screen = kParameters;
    if (from_menu) {
        // A fresh start drops the objects of the round before; a resumed one needs them and skips
        // this.
        deviat.check_type = kEdgeToEdge;
        clear_objects();
        screen = kTypeMenu;
    }
    *response = kReady;
    // Set up before the loop, so it runs on every way out and sees the final response.
    brevel::ScopeExit ending([&] {
        brevel::end_all([&] { save_settings(report_option, 1); },
                        [&] {
                            // Unlocks only what this call locked: not when the menu was never
                            // shown, nor when the button was found locked.
                            if (menu_shown && !was_locked) unlock_undo_button();
                        },
                        [] {
                            // Only the highlights go. The tags stay in deviat, because
                            // compute_deviations reads them after this function has returned.
                            for (tag_t t : {deviat.face1, deviat.face2, deviat.close_edge1, deviat.curve1, deviat.curve2})
                                unhighlight(t);
                        });
        if (*response == kEnded) deviat.check_type = kEdgeToEdge;
    });
    while (screen != kDone) {
        switch (screen) {
            case kTypeMenu: {
                // Locked once per call: a menu shown again must not read the
                // lock it set itself as one it found, or the end would leave
                // the Undo button locked.
                if (!menu_shown) was_locked = lock_undo_button();
                menu_shown = true;
                const int type = ask_check_type();
                // There is no screen before the menu, so Back ends the command as Cancel does.
                if (type < 0) {
                    *response = kEnded;
                    screen = kDone;
                } else {
                    deviat.check_type = type;
                    screen = kFirstPick;
                }
                break;
            }
            case kFirstPick: {
                const int answer = pick_object(kPicks[deviat.check_type].first, true, target_of(deviat.check_type, true));
                screen = answer == kPicked ? kSecondPick : answer == kBack ? kTypeMenu : kDone;
                if (answer == kCancel) *response = kEnded;
                break;
            }
            case kSecondPick: {
                const int answer =
                    pick_object(kPicks[deviat.check_type].second, false, target_of(deviat.check_type, false));
                // The first object is released before it is asked for again. On Cancel the ending
                // above removes the highlights.
                if (answer == kBack) unpick_first(deviat.check_type);
                screen = answer == kPicked ? kParameters : answer == kBack ? kFirstPick : kDone;
                if (answer == kCancel) *response = kEnded;
                break;
            }
            case kParameters: {
                // OK leaves with response still kReady. The alternative flips report_option, 0 to
                // 1 and a value such as 3 to 0, and shows the screen again.
                const int answer = ask_parameters();
                if (answer == kCancel) {
                    *response = kEnded;
                    screen = kDone;
                } else if (answer == kOk || answer == kPicked) {
                    screen = kDone;
                } else if (answer == kAlternative) {
                    *report_option = *report_option != 0 ? 0 : 1;
                } else {
                    // What remains is treated as Back: the second object is released and picked
                    // anew.
                    unpick_second(deviat.check_type);
                    screen = kSecondPick;
                }
                break;
            }
            case kDone: break;
        }
    }
}

namespace {

// The host computation of the check type; its status.
int compute_deviations() {
    int status = 0;
    switch (deviat.check_type) {
        // s4012 hands back no status, so this type returns 0.
        case kCurveToCurve: s4012(); break;
        case kCurveToFace:
        case kEdgeToFace: s4013(&status); break;
        case kFaceToFace: {
            double largest = 0.0;
            s4014(deviat.file_units, &deviat.u_points, &deviat.v_points, &deviat.face1, &deviat.face2, &largest,
                  &status);
            break;
        }
        default: s401e(&status); break;
    }
    return status;
}

}  // namespace

void s4010_ui(int* response) {
    // The scratch files live exactly as long as the command, however it ends.
    wf100(kPointFile, "", "");
    // Set up before the next file is created, so leaving early still deletes this one. The guards
    // run in reverse order, the result file first.
    brevel::ScopeExit delete_point_file([] { wf110(kPointFile); });
    wf100(kResultFile, "", "");
    brevel::ScopeExit delete_result_file([] { wf110(kResultFile); });
    wf120(kPointFile, &deviat.file_units[0]);
    wf120(kResultFile, &deviat.file_units[1]);
    if (response != nullptr) *response = 1;
    brevel::HelpContext help(kHelpContext);
    int report_option = 0;
    // Must come before the first screen, because the parameters shown there are taken from deviat.
    save_settings(&report_option, 0);
    int screens = 1;
    for (;;) {
        s4011_ui(&screens, &report_option);
        if (screens != kReady) break;
        // A failed computation is reported, and the command starts over at the menu with the
        // objects cleared.
        if (const int status = compute_deviations(); status != 0) {
            qxerr(status);
            screens = 1;
            continue;
        }
        int report = 0;
        s4010_report(&report, &report_option);
        if (report == kEnded) break;
        // Back from the report: zero sends s4011_ui straight to the parameters, with the type and
        // objects kept for another run.
        screens = 0;
    }
    help.end();
    if (response != nullptr) *response = kEnded;
}
