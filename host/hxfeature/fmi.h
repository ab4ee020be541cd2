// Feature methods: the callbacks the library registers per feature-parameters
// class, keyed by the object manager's class identifier (edit dialog, inquire, highlight, can-edit-with-rollback) and the
// flags it sets (can be edited, can be inquired). Invoking a method looks up
// the feature's class, then its parents, so a class inherits its parent's
// methods. Registrations come from the library at start-up and survive a
// host reset.
#pragma once

#include <vector>

#include "hxfeature/frec.h"

// What the host hands an inquire callback besides the feature; `display`
// (its second int) asks the callback to show the feature's geometry too.
struct INQUIRE_PARAMETERS {
    int reserved;
    int display;
};

using FMI_do_edit_dialog_fn_t = int (*)(Norvik::FEATURE_RECORD* frec, int* result);
using FMI_inquire_fn_t = int (*)(Norvik::FEATURE_RECORD* frec, unsigned option, INQUIRE_PARAMETERS* parms, int* result);
using FMI_highlight_fn_t = int (*)(Norvik::FEATURE_RECORD* frec, logical highlight);
using FMI_can_edit_with_rollback_fn_t = logical (*)(Norvik::FEATURE_RECORD* frec);

inline constexpr int FMI_ERR_NO_METHOD = 1090001;  // no class in the chain registered the method

void FMI_set_do_edit_dialog(Norvik::OM::ClassId class_id, FMI_do_edit_dialog_fn_t callback);
void FMI_set_inquire(Norvik::OM::ClassId class_id, FMI_inquire_fn_t callback);
void FMI_set_highlight(Norvik::OM::ClassId class_id, FMI_highlight_fn_t callback);
void FMI_set_can_edit_with_rollback(Norvik::OM::ClassId class_id, FMI_can_edit_with_rollback_fn_t callback);
void FMA_set_can_be_edited(Norvik::OM::ClassId class_id, logical flag);
void FMA_set_can_be_inquired(Norvik::OM::ClassId class_id, logical flag);
logical FMA_can_be_edited(Norvik::OM::ClassId class_id);
logical FMA_can_be_inquired(Norvik::OM::ClassId class_id);

// Each returns the callback's answer, or FMI_ERR_NO_METHOD (result untouched).
int FMI_invoke_do_edit_dialog(Norvik::FEATURE_RECORD* frec, int* result);
int FMI_invoke_do_edit_dialog_as_class(Norvik::FEATURE_RECORD* frec, Norvik::OM::ClassId class_id, int* result);
int FMI_invoke_inquire(Norvik::FEATURE_RECORD* frec, unsigned option, INQUIRE_PARAMETERS* parms, int* result);
int FMI_invoke_inquire_as_class(Norvik::FEATURE_RECORD* frec, Norvik::OM::ClassId class_id, unsigned option,
                                INQUIRE_PARAMETERS* parms, int* result);
// With no registered highlight, or from inside the feature's own highlight
// callback, the host's default highlight runs (event "feature.highlight")
// and answers 0.
int FMI_invoke_highlight(Norvik::FEATURE_RECORD* frec, logical highlight);
int FMI_invoke_highlight_as_class(Norvik::FEATURE_RECORD* frec, Norvik::OM::ClassId class_id, logical highlight);
// False when nothing is registered.
logical FMI_invoke_can_edit_with_rollback(Norvik::FEATURE_RECORD* frec);
// Whether an edit with rollback rolls the part back to the feature before
// the feature rather than to the feature itself (recorded: false unless a
// test programs it).
logical FMI_invoke_should_rollback_to_previous_state(Norvik::FEATURE_RECORD* frec);
// The name the feature's class gives it (the displayed name), a host text
// the caller frees with SM_free. 0, or FREC_ERR_NO_FEATURE for no live
// feature or a null out-value (*name null).
int FMI_invoke_ask_name(Norvik::FEATURE_RECORD* frec, char** name);

// The point and the direction that define the feature (a taper's
// reference point and draft direction), in absolute coordinates.
// 0, or FMI_ERR_NO_METHOD for a feature whose class keeps none of them
// (the out-value untouched). In the stand-in the feature classes that keep
// them declare where (hx::feature::GeometrySource).
int FMI_invoke_ask_point(Norvik::FEATURE_RECORD* frec, double point[3]);
int FMI_invoke_ask_direction(Norvik::FEATURE_RECORD* frec, double direction[3]);

namespace hx::feature {
// Where the stand-in's feature classes keep the point and the direction
// FMI_invoke_ask_point and FMI_invoke_ask_direction answer: each answer
// fills the coordinates and says true for a feature of its classes that
// keeps one. Declared once per module at load.
using GeometryAnswer = bool (*)(Norvik::FEATURE_RECORD* frec, double xyz[3]);
struct GeometrySource {
    GeometrySource(GeometryAnswer point, GeometryAnswer direction);
};

// Stand-in query for the command-line host: what is registered per
// feature-parameters class, in class identifier order.
struct MethodSummary {
    Norvik::OM::ClassId class_id;
    bool edit, inquire, highlight, can_edit_with_rollback, can_be_edited, can_be_inquired;
};
std::vector<MethodSummary> registered_methods();
}  // namespace hx::feature
