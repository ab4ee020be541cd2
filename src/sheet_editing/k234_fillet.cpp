// The fillet-sheet step routines: points, sections, values, limits and the
// creation messages. The geometry is the host's; these routines ask the
// user, show the section direction and turn the host's statuses into the
// fillet messages, asking again where the user can put it right.
#include "sheet_editing/k234_fillet.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"

// Runs the user's side of building a fillet sheet: takes spine points, section values and limits
// from dialogs, has the host compute a cross section, and asks for a new entry when the host
// refuses one. A computed section goes through set_section into fildt3, which the arrow display
// and the direction flip then read, so a section must be stored before it is shown or flipped. The
// values array holds the spine value in slot 0 and the dialog's entries from slot 1 on. Results
// travel back as small answer codes, with -1 for a failure below the user's Back and Cancel. The
// settings are one object for the whole process, handed out by reference, so a change made by one
// caller is seen by the next.
FilletSettings& fillet_settings() {
    static FilletSettings settings;
    return settings;
}

namespace {

// The order of these codes matters: tests such as "<= kCancel" catch Back, Cancel and also -1, and
// "<= kAccept" adds Accept. Menu entries count from 5, so in a "Yes*No*" menu Yes is 5 and No is
// 6, and the third entry of the limit menu is 7.
constexpr int kBack = 1, kCancel = 2, kAccept = 3, kAgain = 4, kYes = 5, kNo = 6;
constexpr int kNoMemory = -1;
// Statuses from the host's section routines, a separate set from the answers: 2 here is "not
// found", while 2 as an answer is Cancel.
constexpr int kStatusNoMemory = -1, kStatusNotFound = 2, kStatusGouging = 3;
constexpr int kLimitPointKind = 1, kLimitFaceKind = 2, kLimitPlaneKind = 3;
constexpr int kLimitStart = 1, kLimitEnd = 2;
constexpr int kNoPointCode = 0;
constexpr int kLimitPlaneChoice = 7;

void show(std::initializer_list<const char*> lines) {
    std::vector<const char*> all(lines);
    mtMessage(0, all.data(), static_cast<int>(all.size()));
}

// Reports the failure and also sets the answer to -1, so callers that test for "<= kCancel" stop
// without a test of their own.
void no_memory(int* answer) {
    show({"Unable to Allocate Memory "});
    *answer = kNoMemory;
}

// A "Yes*No*" question with "Yes" the default; the answer.
int ask_yes_no(const char* cue) {
    const C_MSG_s title = C_MSG_title(cue);
    const C_MSG_s entries = C_MSG_entries("Yes*No*");
    // The answer starts as Cancel, so a dialog that leaves it untouched counts as a cancel and not
    // as a Yes.
    int default_item = 1, flags = 0, answer = kCancel;
    gt101(&title, &entries, &default_item, &flags, &answer);
    return answer;
}

// Shows the section direction in fildt3 at its point.
void show_direction() { b601(fildt3.point, fildt3.direction); }

// "No" to "Direction Okay? ": the arrow erased, the direction negated and
// shown again.
void flip_direction() {
    // The erase must come before the negation, because it has to be given the same point and
    // direction the arrow was drawn with.
    b601i(fildt3.point, fildt3.direction);
    for (double& d : fildt3.direction) d = -d;
    show_direction();
}

// Replaces both the point and the direction, so a flip made on an earlier section is lost as soon
// as a new one is stored. A sign of 1.0 keeps the direction as computed.
void set_section(const double point[3], const double direction[3], double sign) {
    for (int k = 0; k < 3; ++k) {
        fildt3.point[k] = point[k];
        fildt3.direction[k] = direction[k] * sign;
    }
}

// The section at a limit of `kind` (0 and 1 point, 2 face, 3 plane).
void limit_section(int kind, const FILLET_limit_s& limit, int flag, const double values[kFilletValues], int* status,
                   double point[3], double direction[3]) {
    // The flag is 0 for the start limit and 1 for the end limit. Kinds other than face and plane
    // fall through to the point routine, which is how kind 0, an accepted menu without a choice,
    // is handled.
    if (kind == kLimitFaceKind)
        k23427(&limit, &flag, values, status, point, direction);
    else if (kind == kLimitPlaneKind)
        k23428(&limit, &flag, values, status, point, direction);
    else
        k23426(&limit, &flag, values, status, point, direction);
}

// The limit messages of statuses 2 and 3; false for another status.
bool limit_refused(int status) {
    // Status -1 also yields false here, so callers must test for it first or they would go on with
    // a section that was not computed.
    if (status == kStatusNotFound) {
        show({"Limit Point Not Found ", "Respecify Data "});
        return true;
    }
    if (status == kStatusGouging) {
        show({"Fillet Gouging Face ", "Respecify Data "});
        return true;
    }
    return false;
}

// Where a further spine point lies along the spine: the interval from the
// previous spine value over the step (a negative step ends there), and the
// point's spine value in it. False when the point is not on the face.
bool locate_further_point(const tag_t* face, const double point[3], int* work, const double* step,
                          const double* previous, double* spine_value) {
    double parameters[2] = {0, 0};
    double work_values[4] = {0, 0, 0, 0};
    int status = 0;
    const int flags[3] = {0, 0, 1};
    em0150(point, face, &flags[0], &flags[1], &flags[2], parameters, work_values, &status);
    // The caller may pass null when it has no use for the projection's status.
    if (work != nullptr) *work = status;
    if (status == -1) return false;
    double start = *previous, length = *step;
    // Turns a backward step into a forward interval: with a previous value of 10 and a step of -4,
    // start becomes 6 and length 4, so the interval still runs from 6 to 10. A step of 3 from 10
    // stays start 10, length 3.
    if (length < 0) {
        start = *previous + length;
        length = -length;
    }
    h0063(&start, &length, parameters, spine_value);
    return true;
}

// Asks the values and computes the section at the spine until the host
// finds one: true with the section in fildt3; false when the user left the
// values (answer 1 or 2) or the host ran out of memory (answer -1).
bool values_and_section(const int* cross_section, double values[kFilletValues], const double* spine_data,
                        const char* gouging_line, int* answer) {
    // Each refusal shows its message and returns to the value dialog with the last entries still
    // in values. The loop ends only through a section found, Back, Cancel or lack of memory.
    for (;;) {
        // The dialog writes from slot 1 on, so the spine value in slot 0 survives repeated entry.
        k23421(cross_section, &values[1], answer);
        if (*answer == kBack || *answer == kCancel) return false;
        double section_point[3], direction[3];
        int section = 0;
        k23416(spine_data, values, &section, section_point, direction);
        if (section == kStatusNoMemory) {
            no_memory(answer);
            return false;
        }
        if (section == kStatusNotFound) {
            show({"Point Not Found -- Respecify ", "Functional Values or Faces "});
            continue;
        }
        if (section == kStatusGouging) {
            show({"Fillet Gouging Faces ", gouging_line});
            continue;
        }
        // fildt3 is written only once the host has accepted the values; until then it keeps the
        // previous section. The value dialog's answer is left in place for the caller.
        set_section(section_point, direction, 1.0);
        return true;
    }
}

}  // namespace

void k23409(const int* error_code) {
    // Zero is silent. Codes without a case of their own, such as -6 or a positive one, get the
    // general message.
    switch (*error_code) {
    case 0: return;
    case -1: show({"Unable to Allocate Memory "}); return;
    case -2: show({"Unable to Trace "}); return;
    case -3: show({"Fillet Gouging Faces "}); return;
    case -4: show({"Unable to Complete Trace ", "Creating Partial Fillet "}); return;
    case -5: show({"Excessive Curvature in Face ", "Creating Partial Fillet "}); return;
    case -8: show({"Unable to Create ", "Functional Data Spline "}); return;
    case -9: show({"Unable to Create Spline "}); return;
    default: show({"Unable to Create Fillet "}); return;
    }
}

void k23411(const int* point_code, const int* points_so_far, double point[3], int* answer) {
    int mode = *point_code, option = 0, work = 0;
    if (*points_so_far == 0) {
        const C_MSG_s cue = C_MSG_title("Fillet - Start Point");
        // Accept does not end the start point question: the dialog comes up again until it gives a
        // point or another answer. Further points below are asked once, and Accept goes back to
        // the caller.
        do b4001(&cue, &mode, &option, answer, &work, point);
        while (*answer == kAccept);
        return;
    }
    const int type = fillet_settings().fillet_type;
    // Only the cue depends on this. The range test relies on the fillet types that take just two
    // points having consecutive constants from constant to S-shaped.
    const bool end_point = *points_so_far == 1 && type >= kFilletConstant && type <= kFilletSShaped;
    const C_MSG_s cue = C_MSG_title(end_point ? "Fillet - End Point" : "Fillet - Point on Spine");
    b4001(&cue, &mode, &option, answer, &work, point);
}

void k23421(const int* cross_section, double values[3], int* answer) {
    int option = 0;
    // The labels follow the slots of values. A circular section asks the radius alone; other
    // sections add the ratio, and rho as well unless the least-tension function is set, so that
    // case asks two values and the rest three.
    if (*cross_section == kCrossCircular) {
        const C_MSG_s title = C_MSG_title("Fillet*Specify Radius ");
        const C_MSG_s labels = C_MSG_entries("Radius*");
        gt118(&title, &labels, &option, answer, values);
        return;
    }
    const C_MSG_s title = C_MSG_title("Fillet*Specify Functional Values ");
    const C_MSG_s labels =
        C_MSG_entries(fillet_settings().rho_function == kRhoLeastTension ? "Radius*Ratio*" : "Radius*Ratio*Rho*");
    gt118(&title, &labels, &option, answer, values);
}

// Handles the first spine point: finds its spine value, asks the values and lets the user choose
// the side. The answer is the reply to the direction question, so a No comes back as 6 with the
// sign at -1, and Cancel as 2.
void k23413(const tag_t* face, const double point[3], const int* cross_section, double values[kFilletValues],
            int* work, double* face_value, int* sign, int* answer) {
    *sign = 1;
    em0501(face, nullptr, face_value);
    double parameters[2] = {0, 0};
    double work_values[4] = {0, 0, 0, 0};
    int status = 0;
    const int flags[3] = {0, 0, 1};
    em0150(point, face, &flags[0], &flags[1], &flags[2], parameters, work_values, &status);
    if (work != nullptr) *work = status;
    if (status == -1) {
        *answer = kNoMemory;
        return;
    }
    // Slot 0 must be filled before the loop, since the section is computed from the whole values
    // array.
    h0062(parameters, &values[0]);
    for (;;) {
        if (!values_and_section(cross_section, values, parameters, "Respecify Functional Values ", answer)) return;
        for (double& d : fildt3.direction) d *= *sign;
        show_direction();
        int reply = ask_yes_no("Direction Okay? ");
        while (reply == kAgain) reply = ask_yes_no("Direction Okay? ");
        // Back returns to the value dialog, not to the caller, and a new section is computed from
        // what is entered there.
        if (reply == kBack) {
            k23443();
            continue;
        }
        // No turns the arrow round and is final: the question is not put again.
        if (reply == kNo) {
            *sign = -*sign;
            flip_direction();
        }
        *answer = reply;
        break;
    }
    // The face value follows the chosen side, so 0.5 becomes -0.5 after a No. Leaving through the
    // value dialog skips this line, with the sign still 1 and the face value as read.
    if (*sign < 0) *face_value = -*face_value;
}

void k23414(const tag_t* face, const double point[3], const int* cross_section, int* work, const double* step,
            const double* previous_spine_value, double values[kFilletValues], int* answer) {
    double spine_value = 0;
    if (!locate_further_point(face, point, work, step, previous_spine_value, &spine_value)) {
        *answer = kNoMemory;
        return;
    }
    // The values entered here serve this point only.
    double local[kFilletValues] = {spine_value, values[1], values[2], values[3]};
    // The caller's values are only read, to fill the local copy. Back or No to the question asks
    // the values again, starting from the last entries in that copy.
    for (;;) {
        if (!values_and_section(cross_section, local, &spine_value, "Respecify Functional Values", answer)) return;
        const int reply = ask_yes_no("Fillet Points Okay ");
        if (reply == kBack || reply == kNo) {
            k23443();
            continue;
        }
        *answer = reply;
        return;
    }
}

// Checks a further point with the values already set and asks none. As nothing can be corrected
// here, a refused section, Back and No are all answered as Back, leaving the caller to ask for
// another point.
void k23415(const tag_t* face, const double point[3], const int*, int* work, const double* step,
            const double* previous_spine_value, double values[kFilletValues], int* answer) {
    double spine_value = 0;
    if (!locate_further_point(face, point, work, step, previous_spine_value, &spine_value)) {
        *answer = kNoMemory;
        return;
    }
    const double local[kFilletValues] = {spine_value, values[1], values[2], values[3]};
    double section_point[3], direction[3];
    int section = 0;
    k23416(&spine_value, local, &section, section_point, direction);
    if (section == kStatusNoMemory) return no_memory(answer);
    if (section == kStatusNotFound || section == kStatusGouging) {
        if (section == kStatusNotFound)
            show({"Point Not Found -- Respecify ", "Functional Values or Faces "});
        else
            show({"Fillet Gouging Faces ", "Respecify Functional Values"});
        *answer = kBack;
        return;
    }
    set_section(section_point, direction, 1.0);
    const int reply = ask_yes_no("Fillet Points Okay ");
    if (reply == kBack || reply == kNo) {
        k23443();
        *answer = kBack;
        return;
    }
    *answer = reply;
}

void k23417(const tag_t* face, const double point[3], const int* cross_section, int* work, const double* step,
            const double* previous_spine_value, double values[kFilletValues], int* answer) {
    double spine_value = 0;
    if (!locate_further_point(face, point, work, step, previous_spine_value, &spine_value)) {
        *answer = kNoMemory;
        return;
    }
    // Here the new spine value and the entries go straight into the caller's array and so carry
    // over to later points. There is no confirming question: the answer is the value dialog's own,
    // or -1.
    values[0] = spine_value;
    values_and_section(cross_section, values, &spine_value, "Respecify Functional Values", answer);
}

// Asks for one limit. A point limit fills point; a face limit fills face, with the reference in
// point; a plane limit fills normal, with a point derived from the reference. Back inside a choice
// goes up one step, and the kind is meaningful only when a limit was actually chosen.
void k23422(const int* point_code, const int* start_or_end, double point[3], tag_t* face, double normal[3],
            int* limit_kind, int* answer) {
    const char* cue_text =
        *start_or_end == kLimitStart ? "Fillet*Specify Fillet start point" : "Fillet*Specify Fillet end point";
    const C_MSG_s cue = C_MSG_title(cue_text);
    const C_MSG_s entries = C_MSG_entries("Limit Point*Limit Face*Limit Plane*");
    const C_MSG_s reference_cue = C_MSG_title("Specify Reference Point");
    for (;;) {
        int default_item = -1, flags = 0;
        gt101(&cue, &entries, &default_item, &flags, answer);
        if (*answer == kAgain) continue;
        // Back, Cancel, Accept or a negative answer leaves with no limit chosen. A kind set by a
        // choice the user has since backed out of may still stand in limit_kind.
        if (*answer <= kAccept) return;
        int mode = *point_code, option = 0, work = 0;
        if (*answer == kYes) {  // Limit Point
            *limit_kind = kLimitPointKind;
            b4001(&cue, &mode, &option, answer, &work, point);
            if (*answer == kBack) continue;
            return;
        }
        // Asks the reference point of a face or plane: 1 back to the face or
        // plane, else the answer with the point.
        auto reference_point = [&](double at[3]) {
            // Accept without a point asks again, so callers never get 3 from here.
            for (;;) {
                int ref_mode = 0, six = 6, reply = kCancel;
                b401(&reference_cue, &ref_mode, &six, &reply, at);
                if (reply != kAccept) return reply;
            }
        };
        if (*answer == kNo) {  // Limit Face
            *limit_kind = kLimitFaceKind;
            const C_MSG_s face_cue = C_MSG_title("Fillet*Select face");
            for (;;) {
                int reply = kCancel;
                b1073(&face_cue, 0, &reply, face);
                if (reply == kBack) break;
                if (reply == kCancel) {
                    *answer = kCancel;
                    return;
                }
                // Replies below 5 that are neither Back nor Cancel bring no face, so the selection
                // is asked again.
                if (reply < 5) continue;  // no face picked
                // The reference goes directly into the limit's point. Back here returns to the
                // face selection, not to the menu.
                const int ref = reference_point(point);
                if (ref == kBack) continue;
                *answer = ref;
                return;
            }
            continue;
        }
        if (*answer != kLimitPlaneChoice) continue;
        *limit_kind = kLimitPlaneKind;
        const C_MSG_s plane_cue = C_MSG_title("Specify Plane");
        bool to_menu = false;
        for (;;) {
            V7040_plane_s plane{};
            double plane_point[3] = {0, 0, 0};
            int one = 1, reply = kCancel;
            v7040(&plane_cue, &one, &reply, &plane, plane_point);
            if (reply == kBack) {
                to_menu = true;
                break;
            }
            if (reply == kCancel) {
                *answer = kCancel;
                return;
            }
            // The normal is stored as soon as the plane is given, and the answer is set to 5 at
            // that time, whatever the later reply to the reference point is.
            for (int k = 0; k < 3; ++k) normal[k] = plane.normal[k];
            *answer = kYes;
            bool to_plane = false;
            for (;;) {
                // Kept apart from point, which is to receive only the foot on the plane; backing
                // out leaves point as it was.
                double reference[3] = {0, 0, 0};
                const int ref = reference_point(reference);
                if (ref == kBack) {
                    to_plane = true;
                    break;
                }
                if (ref == kCancel) {
                    *answer = kCancel;
                    return;
                }
                double foot[3];
                // The limit's point is the foot computed from the reference, the normal and the
                // plane's origin, not the reference itself. A nonzero result asks for the
                // reference again and keeps the plane.
                if (h635(reference, normal, plane.origin, normal, foot) == 0) {
                    for (int k = 0; k < 3; ++k) point[k] = foot[k];
                    return;
                }
            }
            if (!to_plane) return;
        }
        if (to_menu) continue;
    }
}

// Asks the start limit, its values and the direction. On success the answer is the limit dialog's
// and not the value dialog's, because k23420 needs to see whether it was Accept (3), which means
// no end limit is asked.
void k23423(const int* cross_section, double values[kFilletValues], int* limit_kind, int* answer) {
    FILLET_limit_s limit{};
    const int start = kLimitStart, code = kNoPointCode;
    for (;;) {
        int limit_answer = kCancel;
        k23422(&code, &start, limit.point, &limit.face, limit.normal, limit_kind, &limit_answer);
        if (limit_answer <= kCancel) {
            *answer = limit_answer;
            return;
        }
        if (limit_answer == kAgain) continue;
        // Accept leaves no kind of its own, so the point is checked by k23425 and the kind is then
        // set to 0, clearing whatever an abandoned choice left there.
        if (limit_answer == kAccept) {
            int status = 0;
            k23425(limit.point, &status);
            if (status == 1) {
                show({"Limit Point Not Found ", "Respecify Data "});
                continue;
            }
            *limit_kind = 0;
        }
        bool again = false;
        for (;;) {
            // Back from the values gives up the limit as well and returns to the limit menu.
            k23421(cross_section, &values[1], answer);
            if (*answer == kBack) {
                again = true;
                break;
            }
            if (*answer == kCancel) return;
            double point[3], direction[3];
            int status = 0;
            limit_section(*limit_kind, limit, 0, values, &status, point, direction);
            if (status == kStatusNoMemory) return no_memory(answer);
            // A refused section asks only the values again; the limit itself is kept.
            if (limit_refused(status)) continue;
            set_section(point, direction, 1.0);
            show_direction();
            int reply = ask_yes_no("Direction Okay? ");
            while (reply == kAgain) reply = ask_yes_no("Direction Okay? ");
            // Back from the direction question goes further than a refusal: both the limit and the
            // values are asked again.
            if (reply == kBack) {
                k23443();
                again = true;
                break;
            }
            if (reply == kCancel) {
                *answer = kCancel;
                return;
            }
            if (reply == kNo) flip_direction();
            *answer = limit_answer;
            return;
        }
        if (again) continue;
    }
}

namespace {

// The end limit of k23418 (values as they are) and k23424 (values asked).
void end_limit(const int* cross_section, bool ask_values, const char* okay_cue, double values[kFilletValues],
               int* limit_kind, int* answer) {
    // Declared outside the loop, so fields from an earlier choice remain. limit_section picks its
    // routine by the kind, which the latest choice has set.
    FILLET_limit_s limit{};
    const int end = kLimitEnd, code = kNoPointCode;
    for (;;) {
        int limit_answer = kCancel;
        k23422(&code, &end, limit.point, &limit.face, limit.normal, limit_kind, &limit_answer);
        if (limit_answer == kBack) {
            k23443();
            *answer = kBack;
            return;
        }
        // Accept means that the user wants no end limit, and it goes back as it is, like Cancel
        // and -1, without computing a section.
        if (limit_answer <= kAccept) {
            *answer = limit_answer;
            return;
        }
        if (limit_answer == kAgain) continue;
        bool limit_again = false;
        for (;;) {
            if (ask_values) {
                k23421(cross_section, &values[1], answer);
                if (*answer == kBack) {
                    limit_again = true;
                    break;
                }
                if (*answer == kCancel) return;
            }
            double point[3], direction[3];
            int status = 0;
            limit_section(*limit_kind, limit, 1, values, &status, point, direction);
            if (status == kStatusNoMemory) return no_memory(answer);
            if (limit_refused(status)) {
                // With values to ask, a refusal can be put right by new values. Without them the
                // same limit would be refused again, so a new limit has to be asked.
                if (ask_values) continue;
                limit_again = true;
                break;
            }
            set_section(point, direction, 1.0);
            const int reply = ask_yes_no(okay_cue);
            // Back and No follow the same split: new values where they are asked, otherwise a new
            // limit.
            if (reply == kBack || reply == kNo) {
                k23443();
                if (ask_values) continue;
                limit_again = true;
                break;
            }
            *answer = limit_answer;
            return;
        }
        if (limit_again) continue;
    }
}

}  // namespace

// Uses the values entered for the start limit unchanged. The cross section passed on is only a
// placeholder, as it is read solely when values are asked.
void k23418(const void*, double values[kFilletValues], int* limit_kind, int* answer) {
    const int circular = kCrossCircular;
    end_limit(&circular, false, "Fillet Points Okay ", values, limit_kind, answer);
}

void k23424(const int* cross_section, double values[kFilletValues], int* limit_kind, int* answer) {
    end_limit(cross_section, true, "Fillet Points Okay  ", values, limit_kind, answer);
}

// Collects one or two limits and has the host check them together. The count is written only on
// success, when the answer is Accept; any other outcome leaves it untouched.
void k23420(const int* cross_section, const int* fillet_type, double values[kFilletValues], int* n_limits,
            int* answer) {
    for (;;) {
        *answer = kCancel;
        int kind = 0;
        k23423(cross_section, values, &kind, answer);
        if (*answer <= kCancel) return;
        int limits = 1;
        // Accept at the start limit settles for one limit and skips the end. A start answer of 5
        // followed by an end answer of 5 gives two limits, while 5 followed by 3 gives one.
        if (*answer != kAccept) {
            int end_kind = 0;
            // A constant fillet has the same values at both ends, so they are not asked again. For
            // the other types the end entries overwrite the start entries in the same array.
            if (*fillet_type == kFilletConstant)
                k23418(nullptr, values, &end_kind, answer);
            else
                k23424(cross_section, values, &end_kind, answer);
            // Tested before the general exit below, which would otherwise take Back as leaving:
            // Back from the end limit starts over at the start limit.
            if (*answer == kBack) continue;
            if (*answer <= kCancel) return;
            limits = *answer == kAccept ? 1 : 2;
        }
        int status = 0;
        k23429(&limits, &status);
        // The check covers the limits as a set, so a refusal asks all of them again from the start
        // limit.
        if (status == kStatusNotFound) {
            show({"Data Not Found ", "Respecify Point "});
            continue;
        }
        if (status == kStatusGouging) {
            show({"Fillet Gouging Face ", "Respecify Point "});
            continue;
        }
        if (status == kStatusNoMemory) {
            *answer = kNoMemory;
            return;
        }
        *n_limits = limits;
        *answer = kAccept;
        return;
    }
}
