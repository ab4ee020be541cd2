// The law command: conic and tangent section surfaces under a radius law,
// asked step by step with classic prompts. Each finished or failed surface
// starts the next one with fresh inputs; Back or Cancel at the first step,
// or Cancel later, ends the command.
#include "earlier_release/surfaces/tan_to_law_ui.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <type_traits>

#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxdialog/gt.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/highlight.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxsteps/law_ui.h"

namespace {

constexpr int kBack = 1;
constexpr int kCancel = 2;
constexpr int kOk = 3;
constexpr int kNoPick = 4;
constexpr int kPicked = 5;
constexpr int kMenuOffset = 5;

constexpr int kConicSection = 13;
constexpr int kConicSectionWithCenter = 14;
constexpr int kLineSection = 0;

// One argument list serves both surfaces: three face slots (the conic's
// stay empty) and five string slots (the tangent surface fills three).
static_assert(std::is_same_v<decltype(&TAN_TO_LAW_pi_method),
                             void (*)(int, int, const tag_t*, CM_profile* const*, Norvik::MODL_law*, const double*,
                                      FEATURE_RECORD_p_t*, int*)>,
              "the host's law-surface method as the command calls it");

constexpr int kFaceMask = 72;
constexpr int kFirstPick = 2;  // b1073's mode for the first object
constexpr const char* kCreateLawMark = "Create Law";

// Host errors the law-surface method answers with a message of ours.
constexpr int kRadiusTooBig = 11;
constexpr int kRadiusTooSmall = 12;
constexpr int kNoStartSection = 14;
constexpr int kNoEndSection = 15;

// What the command remembers for the host process: the radius values the
// law dialogs start from, and the empty profile each surface kind hands
// the string selection as its reference profiles.
struct TanToLawMemory {
    double conic_radius = 1.0;
    double tangent_radii[2] = {1.0, 1.0};
    CMP_profile_s conic_reference{};
    CMP_profile_s tangent_reference{};
};
TanToLawMemory& memory() {
    static TanToLawMemory kept;
    return kept;
}

// The part's modelling tolerances, taken when a sequence starts.
struct Tolerances {
    double model[2];
};
Tolerances tolerances_at_start() { return {{srfc1.distance_tolerance, srfc1.angle_tolerance}}; }

// One string question of the selection table.
struct StringQuestion {
    const char* title;
    int mode;
    int flags[2];
};
constexpr StringQuestion kConicQuestions[TAN_TO_LAW_strings] = {
    {"Start Edge", 5, {1, 0}}, {"Apex", 5, {1, 0}}, {"End Edge", 5, {1, 0}},
    {"Center", 5, {0, 0}},     {"Spine", 1, {1, 0}},
};
constexpr StringQuestion kTangentQuestions[TAN_TANGENT_STRINGS] = {
    {"Limit Curve", 1, {1, 0}},
    {"Spine Curve", 1, {0, 1}},
    {"Approx. on Surface Curve (optional)", 5, {0, 1}},
};

int string_count(const CMP_profile_s& record) {
    int count = 0;
    if (record.strings != NULL_TAG && KI_colist(record.strings, &count) != 0) return 0;
    return count;
}

// The slot keeps its profile until the host has deleted it, so that an
// error on the way still leaves it to the command's clean-up.
void delete_string(CM_profile*& slot) {
    if (slot == nullptr) return;
    CMP_delete_profile(slot);
    slot = nullptr;
}

void free_law(Norvik::MODL_law*& law) {
    if (law == nullptr) return;
    MODL_law_pm_free(law);
    law = nullptr;
}

void release_face(tag_t& face) {
    if (face == NULL_TAG) return;
    gt310(face);
    face = NULL_TAG;
}

// What one surface is made of. Everything still held when the command
// ends goes with it, whichever way it ends.
struct LawSurfaceInputs {
    LawSurfaceInputs() = default;
    LawSurfaceInputs(const LawSurfaceInputs&) = delete;
    LawSurfaceInputs& operator=(const LawSurfaceInputs&) = delete;
    ~LawSurfaceInputs() noexcept(false) {
        end_.run([this] { release(); });
    }
    // The next surface starts from nothing.
    void release() {
        brevel::end_all([this] { brevel::end_each(strings_slots(), [](CM_profile** s) { delete_string(*s); }); },
                        [this] { free_law(law); },
                        [this] { for (tag_t& face : faces) release_face(face); });
    }

    CM_profile* strings[TAN_TO_LAW_strings] = {};
    Norvik::MODL_law* law = nullptr;
    tag_t faces[TAN_TO_LAW_faces] = {};
    int section_type = kLineSection;

private:
    std::array<CM_profile**, TAN_TO_LAW_strings> strings_slots() {
        std::array<CM_profile**, TAN_TO_LAW_strings> slots{};
        for (int i = 0; i < TAN_TO_LAW_strings; ++i) slots[static_cast<std::size_t>(i)] = &strings[i];
        return slots;
    }
    brevel::GuardEnd end_;
};

// The "Create Law" mark of one surface: kept once the surface is made,
// otherwise undone to and deleted, so that failed passes leave no marks.
class CreateLawMark {
public:
    CreateLawMark() : id_(CMERR_set_undo_mark(kCreateLawMark)) {}
    CreateLawMark(const CreateLawMark&) = delete;
    CreateLawMark& operator=(const CreateLawMark&) = delete;
    ~CreateLawMark() noexcept(false) {
        end_.run([this] { take_back(); });
    }
    void keep() { end_.cancel(); }
    void take_back_now() {
        end_.run([this] { take_back(); });
    }

private:
    void take_back() {
        if (id_ != 0) CMERR_undo_and_delete_mark(&id_, kCreateLawMark);
    }
    int id_;
    brevel::GuardEnd end_;
};

void show_message(std::initializer_list<const char*> lines) {
    const char* shown[2] = {};
    int n = 0;
    for (const char* line : lines)
        if (n < 2) shown[n++] = nat110(line);
    mtMessage(MT_MESSAGE_ERROR, shown, n);
}

void select_string(const StringQuestion& question, const CMP_profile_s& reference, CM_profile*& slot,
                   const double tolerances[2], int* status) {
    delete_string(slot);
    CMP_profile_s record{};
    CMP_profile_s cut{};
    brevel::ScopeExit end_record{[&] {
        // Whatever the selection lit goes out, the slot filled or not.
        brevel::end_all([&] { if (record.strings != NULL_TAG) CMP_unselect_profiles(&record, false); },
                        [&] { CMP_free_cmp_profile(&record); });
    }};
    // The selection takes a raised copy; the stored profile the tolerances as they are.
    const double raised[2] = {tolerances[0] <= 1e-6 ? 1e-6 : tolerances[0], std::max(tolerances[1], 1.0)};
    int error = 0;
    *status = kCancel;  // what a selection that could not run leaves
    const int result = CMP_select_profiles(question.mode, 2, nat110(question.title), nullptr, 1, question.flags[0],
                                           question.flags[1], 0, 0, 0, &reference, &reference, raised, false, &record,
                                           &cut, status, &error);
    if (result != 0 && error == 0) error = result;
    if (error != 0) {
        cmerr(error);
        return;
    }
    if (*status == kOk && string_count(record) > 0)
        slot = CMP_set_cm_from_cmp(&record, 0, 0, nullptr, tolerances[0], 1);
}

// The nine texts of the radius law dialog.
constexpr const char* kRadiusLawTexts[MODL_LAW_UI_TEXTS] = {
    "Choose radius Law option", "Define radius values",       "Radius Law Curve",
    "Base Curve",               "Enter parameter expression", "Enter function expression",
    "Enter point on base curve", "Define radius value at this point", "Select edit radius value law",
};

void define_radius_law(double tolerance, const CM_profile* base, double values[2], Norvik::MODL_law** law,
                       int* status) {
    free_law(*law);
    C_MSG_s records[MODL_LAW_UI_TEXTS];
    const C_MSG_s* texts[MODL_LAW_UI_TEXTS];
    for (int i = 0; i < MODL_LAW_UI_TEXTS; ++i) {
        records[i] = C_MSG_title(nat110(kRadiusLawTexts[i]));
        texts[i] = &records[i];
    }
    const double options[4] = {tolerance, 0.0, 0.1, tolerance};
    *status = kOk;
    if (base != nullptr) {
        *law = MODL_law_ui_c_sp_pm(true, texts, base, values, nullptr, options, status);
        // The surface keeps its own spine: the law must not hold the base string.
        if (*law != nullptr) OM_set_pointer(*law, Norvik::MODL_law::spineAttId, nullptr);
    } else {
        *law = MODL_law_ui_pm_cre(true, texts, nullptr, values, nullptr, options, status);
    }
}

bool ends_step(int status) { return status == kBack || status == kCancel; }

// ---- conic ------------------------------------------------------------------

void create_conic(LawSurfaceInputs& in, const Tolerances& t) {
    DSS_ATTN_clear_all();
    CreateLawMark mark;
    const tag_t no_faces[TAN_TO_LAW_faces] = {};
    FEATURE_RECORD_p_t feature = nullptr;
    int error = 0;
    TAN_TO_LAW_pi_method(in.section_type, 1, no_faces, in.strings, in.law, t.model, &feature, &error);
    if (error == 0 && feature != nullptr) {
        DSS_REGEN_regen_object(FREC_ask_feature_tag(feature));
        cmlog(feature);
        mark.keep();
        return;
    }
    mark.take_back_now();
    if (error == kRadiusTooBig)
        show_message({"Radius too big", "Exceeds the apex point"});
    else if (error == kRadiusTooSmall)
        show_message({"Radius too small", "Below the chord line"});
    else
        show_message({"Unable to construct the conic surface"});
}

// ---- tangent ----------------------------------------------------------------

void choose_section_type(int* section_type, int* status) {
    const C_MSG_s title = C_MSG_title(nat110("Choose Section type"));
    const C_MSG_s entries = C_MSG_entries(nat110("Line*Fillet Arc*Cover Arc*"));
    int default_item = *section_type + 1;
    int flags = 0;
    *status = kCancel;
    gt101(&title, &entries, &default_item, &flags, status);
    if (*status >= kMenuOffset) *section_type = *status - kMenuOffset;
}

// Asks a support face after a section the host could not make: true when
// the user answered with more than Back or Cancel.
bool support_face_given(int kind, tag_t* slot) {
    int status = kCancel;
    int picked = 0;
    TAN_select_face(kind, slot, &status, &picked);
    return status > kCancel;
}

void create_tangent(LawSurfaceInputs& in, const Tolerances& t) {
    DSS_ATTN_clear_all();
    CreateLawMark mark;
    CM_profile* strings[TAN_TO_LAW_strings] = {in.strings[TAN_TANGENT_LIMIT], in.strings[TAN_TANGENT_SPINE],
                                               in.strings[TAN_TANGENT_APPROXIMATION], nullptr, nullptr};
    int attempt_state = 1;
    int attempt = 1;
    for (;;) {
        FEATURE_RECORD_p_t feature = nullptr;
        int error = 0;
        TAN_TO_LAW_pi_method(in.section_type, attempt, in.faces, strings, in.law, t.model, &feature, &error);
        if (error == 0 && feature != nullptr) {
            DSS_REGEN_regen_object(FREC_ask_feature_tag(feature));
            cmlog(feature);
            mark.keep();
            return;
        }
        if (error == kNoStartSection) {
            if (attempt_state == 1) {
                show_message({"Unable to construct section at start position", "Try adding a support face at start"});
                in.faces[1] = in.faces[0];
                if (support_face_given(1, &in.faces[0])) {
                    attempt_state = 2;
                    DSS_ATTN_clear_all();
                    attempt = 2;
                    continue;
                }
            }
            mark.take_back_now();
            show_message({"Failed to construct section at start of the limit curve"});
            return;
        }
        if (error == kNoEndSection) {
            if (attempt_state < 3) {
                show_message({"Unable to construct section at end position", "Try adding a support face at end"});
                if (support_face_given(2, &in.faces[attempt == 1 ? 1 : 2])) {
                    attempt_state = 3;
                    ++attempt;
                    DSS_ATTN_clear_all();
                    continue;
                }
            }
            mark.take_back_now();
            show_message({"Failed to construct section at end of the limit curve"});
            return;
        }
        mark.take_back_now();
        show_message({"Unable to construct the tangent surface"});
        return;
    }
}

}  // namespace

void TAN_select_conic_string(int index, CM_profile* strings[TAN_TO_LAW_strings], const double tolerances[2],
                             int* status) {
    if (status == nullptr) return;
    if (strings == nullptr || tolerances == nullptr || index < 0 || index >= TAN_TO_LAW_strings) {
        *status = kCancel;
        return;
    }
    select_string(kConicQuestions[index], memory().conic_reference, strings[index], tolerances, status);
}

void TAN_select_tangent_string(int index, CM_profile* strings[TAN_TANGENT_STRINGS], const double tolerances[2],
                               int* status) {
    if (status == nullptr) return;
    if (strings == nullptr || tolerances == nullptr || index < 0 || index >= TAN_TANGENT_STRINGS) {
        *status = kCancel;
        return;
    }
    select_string(kTangentQuestions[index], memory().tangent_reference, strings[index], tolerances, status);
}

void TAN_define_conic_law(double tolerance, const CM_profile* base, Norvik::MODL_law** law, int* status) {
    if (status == nullptr || law == nullptr) return;
    TanToLawMemory& kept = memory();
    double values[2] = {kept.conic_radius, kept.conic_radius};
    define_radius_law(tolerance, base, values, law, status);
    if (*status > kCancel) kept.conic_radius = values[0];
}

void TAN_define_tangent_law(double tolerance, const CM_profile* base, Norvik::MODL_law** law, int* status) {
    if (status == nullptr || law == nullptr) return;
    TanToLawMemory& kept = memory();
    double values[2] = {kept.tangent_radii[0], kept.tangent_radii[1]};
    define_radius_law(tolerance, base, values, law, status);
    if (*status > kCancel) std::copy_n(values, 2, kept.tangent_radii);
}

void TAN_select_face(int kind, tag_t* face, int* status, int* picked) {
    if (status == nullptr) return;
    *status = kCancel;
    if (face == nullptr || picked == nullptr) return;
    *picked = 0;
    b120();
    b1271(kFaceMask);
    const char* cue = kind == 0 ? "Select face" : kind == 1 ? "Select support face at start" : "Select support face at end";
    const C_MSG_s title = C_MSG_title(nat110(cue));
    tag_t selected = NULL_TAG;
    b1073(&title, kFirstPick, status, &selected);
    if (*status == kPicked) {
        *face = selected;
        *picked = 1;
    }
}

void TAN_create_conic_law_surface(int* status) {
    if (status == nullptr) return;
    const Tolerances t = tolerances_at_start();
    LawSurfaceInputs in;
    // The string asked at each step, then the law and the surface.
    static constexpr int kOrder[] = {TAN_CONIC_START_EDGE, TAN_CONIC_END_EDGE, TAN_CONIC_APEX, TAN_CONIC_SPINE,
                                     TAN_CONIC_CENTER};
    constexpr int kLawStep = 5;
    for (int step = 0;;) {
        if (step < kLawStep) {
            TAN_select_conic_string(kOrder[step], in.strings, t.model, status);
            if (step == kLawStep - 1)
                in.section_type = in.strings[TAN_CONIC_CENTER] != nullptr ? kConicSectionWithCenter : kConicSection;
        } else if (step == kLawStep) {
            TAN_define_conic_law(t.model[0], in.strings[TAN_CONIC_APEX], &in.law, status);
        } else {
            create_conic(in, t);
            in.release();
            step = 0;
            continue;
        }
        if (ends_step(*status) && (step == 0 || *status == kCancel)) {
            if (step > 0) DSS_ATTN_clear_all();
            return;
        }
        step += *status == kBack ? -1 : 1;
    }
}

void TAN_create_tangent_law_surface(int* status) {
    if (status == nullptr) return;
    const Tolerances t = tolerances_at_start();
    LawSurfaceInputs in;
    enum Step { section_type, face, limit, spine, law, create };
    for (int step = section_type;;) {
        switch (step) {
        case section_type:
            choose_section_type(&in.section_type, status);
            if (ends_step(*status)) return;
            break;
        case face: {
            release_face(in.faces[0]);
            int picked = 0;
            TAN_select_face(0, &in.faces[0], status, &picked);
            if (*status != kBack && *status < kNoPick) {
                DSS_ATTN_clear_all();
                return;
            }
            break;
        }
        case limit:
        case spine:
            TAN_select_tangent_string(step == limit ? TAN_TANGENT_LIMIT : TAN_TANGENT_SPINE, in.strings, t.model,
                                      status);
            break;
        case law:
            // A line takes no law: its slot stays empty, whatever an arc asked before.
            if (in.section_type == kLineSection) {
                free_law(in.law);
                *status = kOk;
            } else {
                TAN_define_tangent_law(t.model[0], in.strings[TAN_TANGENT_SPINE], &in.law, status);
            }
            break;
        default:
            create_tangent(in, t);
            // Every face slot goes, the support faces too: the next surface
            // starts from its own face alone.
            in.release();
            step = face;
            continue;
        }
        if (*status == kCancel) return;
        step += *status == kBack ? -1 : 1;
    }
}

void TAN_to_law_ui(int* kind, int* status) {
    if (status == nullptr) return;
    if (kind == nullptr) {
        *status = kCancel;
        return;
    }
    if (*kind != 0)
        TAN_create_conic_law_surface(status);
    else
        TAN_create_tangent_law_surface(status);
}
