// The pad and pocket create functions of the classic menus and the form
// feature they make, which the menus finish with ui_create_feature.
#include <string>

#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/form_feature_create.h"
#include "hxmodelcore/thd.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace Norvik {
// These stay 0 until something writes through the addresses held in pad_rows. The create functions
// read them when called, so they must remain variables and not become constants.
OM::ClassId RECT_PAD_PARMSClassId = 0, RECT_POCKET_PARMSClassId = 0, CYL_POCKET_PARMSClassId = 0,
            GROOVE_PARMSClassId = 0;
}

namespace {

const hx::feature::ParmsClassRow pad_rows[] = {
    {"Norvik::RECT_PAD_PARMS", &Norvik::RECT_PAD_PARMSClassId, nullptr},
    {"Norvik::RECT_POCKET_PARMS", &Norvik::RECT_POCKET_PARMSClassId, nullptr},
    {"Norvik::CYL_POCKET_PARMS", &Norvik::CYL_POCKET_PARMSClassId, nullptr},
    {"Norvik::GROOVE_PARMS", &Norvik::GROOVE_PARMSClassId, nullptr},
};
const hx::feature::ParmsClassTable pad_classes{pad_rows};

// The stride of a text block: text i starts at byte i * 1024, however short the texts before it
// are.
constexpr int kTextSize = 1024;

// The single feature between its create call and ui_create_feature. NULL_TAG means none is being
// made.
struct Making {
    tag_t feature = NULL_TAG;
    int option = 0;
};
Making& making() {
    static Making m;
    return m;
}
const hx::StateRegistrar reset_making{"form feature being made", [] { making() = Making{}; }};

// Changes of the making state during normal work go through here so that they can be undone; the
// host reset assigns directly and logs nothing.
void set_making(Making next) {
    const Making before = making();
    making() = next;
    // The earlier pair is captured by value, since making() already holds the new one. Undo
    // assigns it directly, because calling set_making there would log a fresh change.
    hx::undo::log_change("form feature being made", [before] { making() = before; });
}

const hx::ParameterNames pad_names{"ui_create_rect_pad", {"origin", "direction", "horizontal", "parameters", "error"}};
const hx::ParameterNames pocket_names{"ui_create_rect_pocket",
                                      {"origin", "direction", "horizontal", "parameters", "error"}};
const hx::ParameterNames cyl_names{"ui_create_cyl_pocket", {"origin", "direction", "horizontal", "parameters", "error"}};
const hx::ParameterNames finish_names{"ui_create_feature", {"feature_type", "error"}};

// The common part of the pad, pocket, groove and slot functions. It returns 0 on failure too, so
// the outcome is in *error, which must point to storage.
int make(Norvik::OM::ClassId class_id, const char* label, char* parameters, int count, int* error) {
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < count; ++i) {
        double value = 0;
        // Every text is evaluated before anything is made, so a bad one leaves the model and the
        // making state untouched. The value is dropped: this is a check only, and the parameters
        // are not handed to create_feature.
        if (EXP_ask_value_of_exp_str(part, parameters + i * kTextSize, &value) != 0) return *error = FORM_FEATURE_ERR_BAD_VALUE, 0;
    }
    const tag_t target = qxlook(hx::thread::current_target());
    std::vector<tag_t> bodies;
    // Having no target body is not an error; the feature is then created with an empty body list.
    if (target != NULL_TAG) bodies.push_back(target);
    // The option starts again at 0, so CM_GBL_set_creation_option has to be called after the
    // create function, not before. A feature still being made is replaced as the current one.
    set_making({hx::feature::create_feature(part, {class_id, label, bodies}), 0});
    *error = 0;
    return 0;
}

// Joins the fixed-size texts with spaces for the call record: "1", "0" and "0" become "1 0 0". A
// null block gives an empty string, which lets the cylindrical pocket pass no horizontal
// direction. Each text must end with a null character inside its own 1024 bytes.
std::string texts(const char* block, int count) {
    std::string out;
    for (int i = 0; block && i < count; ++i) out += (i ? " " : "") + std::string(block + i * kTextSize);
    return out;
}

}  // namespace

int ui_create_rect_pad(char* origin, char* direction, char* horizontal, char* parameters, int* error) {
    // The texts are read before a programmed answer is looked for, so the blocks must be complete
    // even in a call that makes nothing. Five parameter texts need 5 * 1024 = 5120 bytes.
    hx::HostCall call(HX_CALL_SITE(__func__), texts(origin, 3), texts(direction, 3), texts(horizontal, 3), texts(parameters, 5),
                      error);
    if (call.programmed()) return call.result<int>();
    return make(Norvik::RECT_PAD_PARMSClassId, "Rectangular Pad", parameters, 5, error);
}

int ui_create_rect_pocket(char* origin, char* direction, char* horizontal, char* parameters, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), texts(origin, 3), texts(direction, 3), texts(horizontal, 3), texts(parameters, 6),
                      error);
    if (call.programmed()) return call.result<int>();
    // The count has to agree with the one given to texts() above: six here, the last text starting
    // at byte 5120.
    return make(Norvik::RECT_POCKET_PARMSClassId, "Rectangular Pocket", parameters, 6, error);
}

int ui_create_cyl_pocket(char* origin, char* direction, char* horizontal, char* parameters, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), texts(origin, 3), texts(direction, 3), texts(horizontal, 3), texts(parameters, 4),
                      error);
    if (call.programmed()) return call.result<int>();
    return make(Norvik::CYL_POCKET_PARMSClassId, "Cylindrical Pocket", parameters, 4, error);
}

int CM_GBL_set_creation_option(int option) {
    hx::HostCall call(HX_CALL_SITE(__func__), option);
    if (call.programmed()) return call.result<int>();
    // The feature is kept and only the option changes. With none being made, the option is stored
    // beside NULL_TAG and the next create call sets it back to 0.
    set_making({making().feature, option});
    return 0;
}

int ui_create_feature(int feature_type, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature_type, error);
    if (call.programmed()) return call.result<int>();
    const Making m = making();
    // A tag whose feature record can no longer be found is treated like no feature at all.
    if (m.feature == NULL_TAG || hx::feature::record(m.feature) == nullptr) {
        *error = FORM_FEATURE_ERR_NONE_MADE;
        return 0;
    }
    // The label comes from the feature's record, and the option is whatever was set last, 0 if
    // none was. `feature_type` does not enter the event.
    hx::journal().add_event("form-feature.created",
                            std::vector<std::string>{hx::feature::name_of(hx::feature::record(m.feature)),
                                                     std::to_string(m.option)});
    // Clearing makes a second finish without a new create call answer FORM_FEATURE_ERR_NONE_MADE.
    // As it goes through set_making, undo brings the feature back as the one being made.
    set_making({});
    *error = 0;
    return 0;
}

// Grooves: origin and axis texts, then the parameter texts; slots: origin,
// direction, horizontal direction, parameters. The texts are blocks of
// three (or the shape's count of) 1024-byte texts.
int ui_create_rect_groove(char* origin, char* axis, char* parameters, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), texts(origin, 3), texts(axis, 3), texts(parameters, 2), error);
    if (call.programmed()) return call.result<int>();
    // All three grooves use the same class id, so the label tells them apart; the U groove also
    // takes three parameters instead of two.
    return make(Norvik::GROOVE_PARMSClassId, "Rectangular Groove", parameters, 2, error);
}
int ui_create_ball_groove(char* origin, char* axis, char* parameters, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), texts(origin, 3), texts(axis, 3), texts(parameters, 2), error);
    if (call.programmed()) return call.result<int>();
    return make(Norvik::GROOVE_PARMSClassId, "Ball End Groove", parameters, 2, error);
}
int ui_create_u_groove(char* origin, char* axis, char* parameters, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), texts(origin, 3), texts(axis, 3), texts(parameters, 3), error);
    if (call.programmed()) return call.result<int>();
    return make(Norvik::GROOVE_PARMSClassId, "U Groove", parameters, 3, error);
}

// `count` feeds both the recorded text and the check in make, which keeps the two in step.
// `class_id` is written without its namespace because the macro adds Norvik:: itself, and __func__
// yields the name of the function being defined.
#define SLOT_CREATE(function, class_id, label, count)                                                          \
    int function(char* origin, char* direction, char* horizontal, char* parameters, int* error) {             \
        hx::HostCall call(HX_CALL_SITE(__func__), texts(origin, 3), texts(direction, 3), texts(horizontal, 3),                \
                          texts(parameters, count), error);                                                    \
        if (call.programmed()) return call.result<int>();                                                      \
        return make(Norvik::class_id, label, parameters, count, error);                                        \
    }
// The last number is how many 1024-byte parameter texts the caller must supply: 3 means 3072
// bytes, and the T slot's 5 means 5120.
SLOT_CREATE(ui_create_rect_slot, RECT_SLOT_PARMSClassId, "Rectangular Slot", 3)
SLOT_CREATE(ui_create_ball_slot, BALL_SLOT_PARMSClassId, "Ball Slot", 3)
SLOT_CREATE(ui_create_u_slot, U_SLOT_PARMSClassId, "U Slot", 4)
SLOT_CREATE(ui_create_t_slot, T_SLOT_PARMSClassId, "T Slot", 5)
SLOT_CREATE(ui_create_dove_tail_slot, DOVE_TAIL_SLOT_PARMSClassId, "Dove Tail Slot", 4)
#undef SLOT_CREATE

// BDES_PREF_get_deform_flag: with the body-design preferences, in hxvehicle/bdes_prefs.cpp.
