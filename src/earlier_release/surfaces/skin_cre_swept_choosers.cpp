// The orientation and scaling choosers of a swept skin along one guide:
// an option menu of methods, then the question of the chosen method (faces,
// a vector, a string, a point, a law, a scale); Back in that question shows
// the menu again. Also the direction question with its datum-axis edge
// reference and the orientation profile of a datum.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "earlier_release/surfaces/skin_cre_swept.h"
#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/ui_modl_sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_profile_edit.h"
#include "hxfeature/frec.h"
#include "hxfeature/topology_labels.h"
#include "hxmessages/messages.h"
#include "hxmodel/skin_edit.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/feat_dialogs.h"
#include "hxsteps/law_ui.h"
#include "hxsteps/secsrf_steps.h"
#include "surfaces_from_curves/skin_datum_axis.h"
#include "surfaces_from_curves/skin_edit.h"

namespace {

// The answers of the choosers. Tests such as *response >= kOk rely on this order: Back and Cancel
// lie below OK, and menu options and picks lie above it.
constexpr int kBack = 1;
constexpr int kCancel = 2;
constexpr int kOk = 3;
// A method menu answers its first entry with 5, the second with 6 and so on; chosen_option
// subtracts this to count from 0.
constexpr int kMenuOffset = 5;
constexpr int kPicked = 5;
// Moves the direction dialog's negative answers into the range used here: -2 + 5 = 3, which is
// kOk.
constexpr int kDialogOffset = 5;
constexpr int kDirectionOk = -2;
constexpr int kDirectionCancel = -3;
constexpr int kOrientationStringKind = 3;
constexpr int kScaleStringKind = 4;
constexpr int kDatumStringKind = 3;
// The end value offered for an angular law, in degrees; only the start value is remembered between
// questions.
constexpr double kAngularLawEnd = 90.0;

// What the choosers remember for the host process.
struct SweptChooserMemory {
    int orientation_default = 1;
    int orientation_choice = 0;
    int scale_default = 1;
    int scale_choice = 0;
    double angular_start = 0.0;
    int direction_method = 0;
    // The second word is also read by orient_by_faces, so the point dialog and the way of picking
    // faces share this state.
    int point_state[2] = {0, 0};  // the point sub-dialog's two words
    char scale_texts[2][UI_FEAT_TEXT_SIZE] = {};
};
// One instance for the process, so a menu opens with the defaults left by the previous use.
SweptChooserMemory& memory() {
    static SweptChooserMemory kept;
    return kept;
}

// The methods in menu order: with one section string the orientation menu
// offers Angular Law before Forced Direction, with more it does not.
constexpr int kOrientationWithLaw[] = {SKIN_ORIENT_FIXED,  SKIN_ORIENT_FACE_NORMALS, SKIN_ORIENT_VECTOR,
                                       SKIN_ORIENT_CURVE,  SKIN_ORIENT_POINT,        SKIN_ORIENT_ANGULAR_LAW,
                                       SKIN_ORIENT_FORCED};
// The order must match the entries string below position by position, because the chosen option
// indexes this table. Option 5 is Forced Direction here but Angular Law in the table above.
constexpr int kOrientationWithoutLaw[] = {SKIN_ORIENT_FIXED, SKIN_ORIENT_FACE_NORMALS, SKIN_ORIENT_VECTOR,
                                          SKIN_ORIENT_CURVE, SKIN_ORIENT_POINT,        SKIN_ORIENT_FORCED};
constexpr const char* kOrientationEntriesWithLaw =
    "Fixed*Face Normals*Vector Direction*Another Curve*A Point*Angular Law*Forced Direction*";
constexpr const char* kOrientationEntriesWithoutLaw =
    "Fixed*Face Normals*Vector Direction*Another Curve*A Point*Forced Direction*";

// The order of the texts is the order in which the host's law dialog expects its prompts, so an
// entry must not be moved.
struct LawQuestion {
    const char* texts[MODL_LAW_UI_TEXTS];
};
constexpr LawQuestion kAngularLaw{{"Swept*Choose Angular Law option", "Swept*Define the Degree Values",
                                   "Swept*Base Curve", "Swept*Select Angular Law Curve",
                                   "Swept*Enter parameter expression", "Swept*Enter function expression",
                                   "Swept*Enter Point on Base Curve", "Swept*Define Degree Value at this point",
                                   "Swept*Select Edit Degree Value Law"}};
constexpr LawQuestion kAreaLaw{{"Choose area law option", "Define the area values", "Base Curve", "Area Law Curve",
                                "Enter parameter expression", "Enter function expression",
                                "Enter point on base curve", "Define area value at this point",
                                "Select edit area value law"}};
constexpr LawQuestion kPerimeterLaw{{"Choose perimeter law option", "Define perimeter values", "Base Curve",
                                     "Perimeter Law Curve", "Enter parameter expression",
                                     "Enter function expression", "Enter point on base curve",
                                     "Define perimeter value at this point", "Select edit perimeter value law"}};

// The list is read anew at each call, so the count follows strings added or removed since.
int string_count(const CMP_profile_s& profile) { return static_cast<int>(SKIN_list_entries(profile.strings).size()); }

// A law along the guide (turned into a host curve profile when it has
// strings, deleted afterwards) into *law; the answer in *response.
void ask_law(const LawQuestion& question, const CMP_profile_s& guides, double tolerance, double values[2],
             Norvik::MODL_law** law, int* response) {
    // The dialog gets pointers into records, so both arrays must stay alive until the call below
    // has returned.
    C_MSG_s records[MODL_LAW_UI_TEXTS];
    const C_MSG_s* texts[MODL_LAW_UI_TEXTS];
    for (int i = 0; i < MODL_LAW_UI_TEXTS; ++i) {
        records[i] = C_MSG_title(nat110(question.texts[i]));
        texts[i] = &records[i];
    }
    CM_profile* guide = nullptr;
    // The guide profile is only needed while the law is made. The guard is set before the profile
    // is created, so it is deleted on an exception too, and the null test covers guides without
    // strings.
    brevel::ScopeExit drop_guide([&guide] { if (guide != nullptr) CMP_delete_profile(guide); });
    if (string_count(guides) > 0) guide = CMP_set_cm_from_cmp(&guides, 0, 0, nullptr, tolerance, 1);
    const double options[4] = {tolerance, 0.0, 0.0, tolerance};
    *response = kOk;
    *law = MODL_law_ui_c_sp_pm(true, texts, guide, values, nullptr, options, response);
}

// The classic one-string selection of an orientation or scale string,
// turned toward the first section string after OK.
void select_swept_string(int kind, const char* title, const CMP_profile_s& sections, const CMP_profile_s& guides,
                         const double tolerances[2], CMP_profile_s* out, int* response) {
    // The dialog requires a place for the cut profile; it is not used afterwards.
    CMP_profile_s cut{};
    int error = 0;
    *response = kCancel;
    const int status = CMP_select_profiles_dialog(false, kind, 1, nat110(title), nullptr, 1, 0, 0, 0, 0, &sections,
                                                  &guides, tolerances, false, out, &cut, response, &error);
    // The dialog can fail through its return value or through error. The two are merged, so either
    // kind is reported, and an error it set itself takes precedence.
    if (status != 0 && error == 0) error = status;
    if (error != 0) {
        cmerr(error);
        return;
    }
    // Turned only after OK and only with a string to turn; after Back or Cancel the picked string
    // is left alone.
    if (*response == kOk && string_count(*out) > 0)
        SKIN_toward_first_profile(tolerances[0], sections.strings, nullptr, out);
}

// The picked faces, their highlight taken off whichever way the picking ends.
struct PickedFaces {
    // Copying is forbidden because two objects with the same block would both free it and both
    // take the highlight off.
    PickedFaces() = default;
    PickedFaces(const PickedFaces&) = delete;
    PickedFaces& operator=(const PickedFaces&) = delete;
    // Destructors are noexcept by default, and an error thrown while cleaning up would end the
    // process; noexcept(false) lets it reach the caller.
    ~PickedFaces() noexcept(false) {
        end_.run([this] {
            // The highlight is taken off through the copied faces vector, so it does not depend on
            // the host's block, which is released as a separate action.
            brevel::end_all([this] { if (lit) brevel::end_each(faces, [](tag_t f) { DSS_HILT_unhighlight_object(f); }); },
                            [this] { SM_free(block); });
        });
    }
    std::vector<tag_t> faces;
    tag_t* block = nullptr;  // the host's array of a picking at once, whose faces it lit
    bool lit = false;
    brevel::GuardEnd end_;
};

void pick_faces_at_once(PickedFaces& picked, int* response) {
    int count = 0;
    *response = kCancel;
    SECSRF_get_face_wall(nat110("Select orientation faces"), nullptr, &picked.block, &count, nat110("Swept"), response);
    // The host's array is copied so both ways of picking deliver the same vector. A negative count
    // is treated as 0 and gives an empty range.
    if (picked.block != nullptr) picked.faces.assign(picked.block, picked.block + std::max(count, 0));
    // Set whatever the answer was, so the faces lose their highlight after Back or Cancel as well.
    picked.lit = true;
}

// One face at a time until OK.
void pick_faces_one_by_one(PickedFaces& picked, int* response) {
    const C_MSG_s title = C_MSG_title(nat110("Swept*Select face"));
    for (;;) {
        tag_t face = NULL_TAG;
        *response = kCancel;
        UI_MODL_ref_sel(&title, nullptr, 0, 0, nullptr, response, &face);
        // Any answer but a pick ends the loop and is passed on, so OK, Back and Cancel all leave
        // here. The faces picked so far stay in picked, and the caller decides whether they count.
        if (*response != kPicked) return;
        // A face picked twice is kept once, so its id cannot appear twice in the profile; a pick
        // without a face is ignored.
        if (face != NULL_TAG && std::find(picked.faces.begin(), picked.faces.end(), face) == picked.faces.end())
            picked.faces.push_back(face);
    }
}

// The faces' host ids as one list in the orientation profile's face list.
void keep_face_ids(const std::vector<tag_t>& faces, CMP_profile_s* orientation) {
    // A profile that was only reset may have no lists yet, so they are created before anything can
    // be added.
    if (orientation->faces == NULL_TAG) {
        if (const int status = CMP_create_cmp_profile(orientation)) {
            cmerr(status);
            return;
        }
    }
    tag_t ids = NULL_TAG;
    if (const int status = KI_crlist(KI_LIST_TYPE_INTEGERS, &ids)) {
        cmerr(status);
        return;
    }
    // Until the profile has taken the list, this function owns it, and each early return below
    // deletes it. The profile therefore receives the ids of all the faces or none.
    bool handed_over = false;
    brevel::ScopeExit drop([&] { if (!handed_over) KI_delist(ids); });
    for (tag_t face : faces) {
        tag_t fref = FREF_ask_fref_of_face(face);
        // Second lookup for a face the first one has no reference for.
        if (fref == NULL_TAG) fref = CMP_ask_fref_of_face(face);
        if (const int status = KI_ptinli(ids, CM_ask_eid_of_object(fref))) {
            cmerr(status);
            return;
        }
    }
    // The ids go in as a single entry, a list within the face list, not as one entry per face.
    if (const int status = KI_ptinli(orientation->faces, ids)) {
        cmerr(status);
        return;
    }
    // From here the list belongs to the profile; without this line the guard would delete it and
    // leave the profile with a dead entry.
    handed_over = true;
}

void orient_by_faces(CMP_profile_s* orientation, int* response) {
    PickedFaces picked;
    // The word starts as 0, which selects the faces in one dialog; any other value picks them
    // singly.
    if (memory().point_state[1] == 0)
        pick_faces_at_once(picked, response);
    else
        pick_faces_one_by_one(picked, response);
    // Leaving the picking keeps the orientation profile unchanged; the highlight goes when picked
    // is destroyed.
    if (*response == kBack || *response == kCancel) return;
    keep_face_ids(picked.faces, orientation);
}

void ask_point(const char* title, double point[3], int* response) {
    SweptChooserMemory& kept = memory();
    const C_MSG_s record = C_MSG_title(nat110(title));
    *response = kCancel;
    // Both state words go in by address, so the dialog can open the way it was last left.
    b401(&record, &kept.point_state[0], &kept.point_state[1], response, point);
}

// One scale dialog: the labelled values (each above 0) typed until they
// are accepted or the user leaves; the answer. Only accepted values are
// written back.
int ask_scales(const char* cue, int count, const char* const labels[2], double values[3]) {
    SweptChooserMemory& kept = memory();
    for (;;) {
        // The dialog works on a copy that starts from the caller's values, and a refused entry
        // starts again from them. With 2 and 0 typed the message appears, the dialog is shown
        // again and values is still untouched. The arrays have two places, so count must be 1 or
        // 2.
        double typed[2] = {values[0], values[1]};
        UI_FEAT_parm_item_s items[2];
        // The texts live in the process memory and not on the stack, so what was typed is still
        // there when the dialog is shown again.
        for (int i = 0; i < count; ++i) items[i] = {nat110(labels[i]), kept.scale_texts[i], &typed[i], 0};
        int answer = kCancel;
        UI_FEAT_parms_dialog_1(nat110(cue), nat110("Swept"), &answer, count, items);
        if (answer != kOk) return answer;
        // A scale of 0 makes no section: it is refused like a negative one.
        if (std::all_of(typed, typed + count, [](double v) { return v > 0.0; })) {
            // Only the first count values are written; a constant scale therefore leaves the
            // second and third at what the caller set.
            std::copy_n(typed, count, values);
            return answer;
        }
        mtStatusArea(nat110("Scale factor must be greater than zero"));
    }
}

void scale_by_blending(int* blending, double values[3], int* response) {
    static constexpr const char* kLabels[2] = {"Start Scale", "End Scale"};
    // Back goes up one level at a time: from the scales to the blending question, and from the
    // blending question out of this function as Back, which makes SKIN_select_scale show its
    // method menu. OK and Cancel in the scales dialog both leave the loop.
    for (;;) {
        SKIN_select_blending_method(blending, response);
        if (*response != kOk) return;
        *response = ask_scales("Enter start and end scales", 2, kLabels, values);
        if (*response != kBack) return;
    }
}

// The option chosen in a method menu, from 0; -1 for an answer that is no option.
int chosen_option(int response) { return response >= kMenuOffset ? response - kMenuOffset : -1; }

// The default and the choice point into the process memory, so the menu remembers them. The raw
// answer is returned, and the caller separates options from Back and Cancel with chosen_option.
int ask_method_menu(const char* title, const char* entries, int* default_item, int* choice) {
    const C_MSG_s record = C_MSG_title(nat110(title));
    const C_MSG_s list = C_MSG_entries(nat110(entries));
    int response = kCancel;
    gt101(&record, &list, default_item, choice, &response);
    return response;
}

}  // namespace

void SKIN_free_swept_law(Norvik::MODL_law*& law) {
    Norvik::MODL_law* held = law;
    // The caller's pointer is cleared before anything is freed, so calling this twice for the same
    // slot does nothing the second time. A law that an undo has already taken fails the validity
    // test and is only forgotten.
    law = nullptr;
    if (held != nullptr && OM_valid_pointer(held)) MODL_law_pm_free(held);
}

int SKIN_match_edge_label_cb(tag_t eref, const void* label) {
    // The search passes the label through untyped, so whoever starts it must give an
    // EREF_edge_label_s.
    return EREF_search_edge_label(eref, static_cast<const EREF_edge_label_s*>(label));
}

void SKIN_create_datum_profile(tag_t datum, const double /*tolerances*/[2], CMP_profile_s* orientation) {
    if (orientation == nullptr || datum == NULL_TAG) return;
    // The reset comes first, so a string from an earlier choice cannot remain beside the datum; if
    // the reset fails, nothing is added.
    if (const int status = CMP_reset_cmp_profile(orientation)) {
        cmerr(status);
        return;
    }
    if (const int status = CMP_set_cmp_from_tags(1, kDatumStringKind, 1, &datum, nullptr, orientation)) cmerr(status);
}

void SKIN_select_orientation_vector(double vector[3], int* point_type, const char* prompt,
                                    const double tolerances[2], CMP_profile_s* orientation, int* response) {
    if (response == nullptr) return;
    if (vector == nullptr || point_type == nullptr) {
        *response = kCancel;
        return;
    }
    // Outputs are cleared before the dialog, so point type 0 means that no datum axis was picked.
    std::fill_n(vector, 3, 0.0);
    *point_type = 0;
    double point[3] = {0, 0, 0};
    tag_t datum = NULL_TAG;
    Norvik::FEATURE_RECORD* datum_feature = nullptr;
    int answer = kDirectionCancel;
    SKIN_sel_datum_axis(prompt, 0, &memory().direction_method, vector, 1, point, point_type, &datum, &datum_feature,
                        &answer);
    // Anything but OK ends here. The dialog's cancel becomes Cancel, and each other answer is
    // treated as Back, so the caller shows its menu again.
    if (answer != kDirectionOk) {
        *response = answer == kDirectionCancel ? kCancel : kBack;
        return;
    }
    // A direction defined in another way is already complete in vector; only a picked datum axis
    // needs an edge reference.
    if (*point_type == SKIN_DATUM_AXIS_PICKED) {
        // The axis's edge reference: the one the part has for its feature, else a new one.
        const EREF_edge_label_s label{datum_feature, nullptr, 0, 0};
        tag_t eref = NULL_TAG;
        // A failed search counts as finding nothing, so a new reference is tried next. If that
        // fails as well, the direction from the dialog stays in force and the answer is still OK.
        if (CM_search_node_list(CONTEXT_ask_work_part(), &SKIN_match_edge_label_cb, &label, &eref) != 0)
            eref = NULL_TAG;
        if (eref == NULL_TAG && EREF_create_eref(datum, &label, &eref) != 0) eref = NULL_TAG;
        if (eref != NULL_TAG) {
            EREF_edge_ref_data_s data{};
            const int status = get_edge_ref_data(eref, &data);
            // An unusable direction is told to the user, and vector keeps what the dialog
            // returned.
            if (status == EREF_ERR_INVALID_DIRECTION) {
                const char* lines[] = {nat110("Invalid direction")};
                mtMessage(MT_MESSAGE_ERROR, lines, 1);
                qm9007(eref);
            } else if (status == 0) {
                // The direction of the reference replaces the one from the dialog. The orientation
                // profile is filled only if the caller gave one and the reference has an id.
                std::copy_n(data.direction, 3, vector);
                if (data.eid != NULL_TAG && orientation != nullptr)
                    SKIN_create_datum_profile(data.eid, tolerances, orientation);
            }
        }
    }
    *response = answer + kDialogOffset;
}

void SKIN_select_orientation(const CMP_profile_s* sections, const CMP_profile_s* guides, int /*count*/,
                             const double tolerances[2], int* method, CMP_profile_s* orientation, double vector[3],
                             SKIN_swept_laws laws, int* response) {
    if (response == nullptr) return;
    if (method == nullptr || orientation == nullptr || vector == nullptr || laws == nullptr || tolerances == nullptr) {
        *response = kCancel;
        return;
    }
    // A null sections or guides pointer is replaced by an empty profile, so the code below needs
    // no further tests.
    const CMP_profile_s section_copy = sections ? *sections : CMP_profile_s{};
    const CMP_profile_s guide_copy = guides ? *guides : CMP_profile_s{};
    *method = 0;
    // Only the orientation slot is freed; laws[1] belongs to SKIN_select_scale.
    SKIN_free_swept_law(laws[0]);
    std::fill_n(vector, 3, 0.0);
    CMP_reset_cmp_profile(orientation);
    SweptChooserMemory& kept = memory();
    // An angular law is offered for exactly one section string. Table, menu text and option count
    // are all chosen by this flag and must agree: 7 entries with the law, 6 without.
    const bool with_law = string_count(section_copy) == 1;
    const int* methods = with_law ? kOrientationWithLaw : kOrientationWithoutLaw;
    const int options = with_law ? 7 : 6;
    for (;;) {
        *response = ask_method_menu("Swept*Choose orientation method",
                                    with_law ? kOrientationEntriesWithLaw : kOrientationEntriesWithoutLaw,
                                    &kept.orientation_default, &kept.orientation_choice);
        const int option = chosen_option(*response);
        // Back and Cancel give option -1 and leave with method 0. Answer 10 is option 5, which is
        // Angular Law with one section and Forced Direction with more.
        if (option < 0 || option >= options) return;
        *method = methods[option];
        int point_type = 0;
        switch (*method) {
        // Fixed needs no further data, so the menu's own answer is returned; callers must accept
        // an answer above OK as going forward.
        case SKIN_ORIENT_FIXED: return;
        case SKIN_ORIENT_FACE_NORMALS: orient_by_faces(orientation, response); break;
        case SKIN_ORIENT_VECTOR:
        // Both methods ask for the same direction and differ only in the method number returned.
        case SKIN_ORIENT_FORCED:
            SKIN_select_orientation_vector(vector, &point_type, nat110("Define swept orientation vector"),
                                           tolerances, orientation, response);
            break;
        case SKIN_ORIENT_CURVE:
            select_swept_string(kOrientationStringKind, "Swept*Select orientation string", section_copy, guide_copy,
                                tolerances, orientation, response);
            break;
        // The point is returned in vector, so its meaning depends on the method.
        case SKIN_ORIENT_POINT: ask_point("Orientation by point", vector, response); break;
        default: {
            double values[2] = {kept.angular_start, kAngularLawEnd};
            // The menu can lead here more than once in a call, so a law kept from an earlier try
            // is freed before its slot is overwritten.
            SKIN_free_swept_law(laws[0]);
            ask_law(kAngularLaw, guide_copy, tolerances[0], values, &laws[0], response);
            // The start value is remembered only when the law was accepted; after Back or Cancel
            // the old one is offered again.
            if (*response >= kOk) kept.angular_start = values[0];
            break;
        }
        }
        // Back returns to the method menu with the method cleared; any other answer leaves with
        // the method that was chosen.
        if (*response != kBack) return;
        *method = 0;
    }
}

void SKIN_select_scale(const CMP_profile_s* sections, const CMP_profile_s* guides, int /*count*/,
                       const double tolerances[2], int* method, CMP_profile_s* scale, int* blending, double values[3],
                       SKIN_swept_laws laws, int* response) {
    if (response == nullptr) return;
    if (method == nullptr || scale == nullptr || blending == nullptr || values == nullptr || laws == nullptr ||
        tolerances == nullptr) {
        *response = kCancel;
        return;
    }
    static constexpr const char* kFactor[1] = {"Scale"};
    const CMP_profile_s section_copy = sections ? *sections : CMP_profile_s{};
    const CMP_profile_s guide_copy = guides ? *guides : CMP_profile_s{};
    SweptChooserMemory& kept = memory();
    *method = 0;
    *blending = 0;
    // The counterpart of the orientation chooser: only the scale law is freed here, and laws[0]
    // may already hold the angular law just made.
    SKIN_free_swept_law(laws[1]);
    CMP_reset_cmp_profile(scale);
    // Values and their texts are set back to 1 together, so the dialog's text and number agree.
    // Scales are therefore not carried over from the last use, though the menu default is.
    std::fill_n(values, 3, 1.0);
    for (char* text : kept.scale_texts) EXP_format_value(1.0, text);
    for (;;) {
        *response = ask_method_menu("Swept*Choose scaling method",
                                    "Constant*Blending Function*Another Curve*A Point*Area Law*Perimeter Law*",
                                    &kept.scale_default, &kept.scale_choice);
        const int option = chosen_option(*response);
        // The menu lists the methods in the order of their constants, so the method is the option
        // plus one: answer 9 gives option 4 and method 5, the area law.
        if (option < 0 || option > SKIN_SCALE_PERIMETER_LAW - 1) return;
        *method = option + 1;
        switch (*method) {
        case SKIN_SCALE_CONSTANT: *response = ask_scales("Enter scale factor", 1, kFactor, values); break;
        case SKIN_SCALE_BLENDING: scale_by_blending(blending, values, response); break;
        case SKIN_SCALE_CURVE:
            select_swept_string(kScaleStringKind, "Swept*Select scale string", section_copy, guide_copy, tolerances,
                                scale, response);
            break;
        // The point takes all three places of values, where a factor uses one and a blending two.
        case SKIN_SCALE_POINT: ask_point("Enter scaling point", values, response); break;
        default: {
            // Area and perimeter laws share this branch and differ only in their prompts. The end
            // values start at 1 and are local, so they do not reach the caller's values.
            double ends[2] = {1.0, 1.0};
            SKIN_free_swept_law(laws[1]);
            ask_law(*method == SKIN_SCALE_AREA_LAW ? kAreaLaw : kPerimeterLaw, guide_copy, tolerances[0], ends,
                    &laws[1], response);
            break;
        }
        }
        // Only Back shows the menu again, so a cancelled question cancels the whole choice.
        if (*response != kBack) return;
        *method = 0;
    }
}
