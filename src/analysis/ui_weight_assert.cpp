// "Assert Values": the designer states the weight of parts or components
// instead of having it calculated (mass alone, or two of density, mass and
// volume with the third derived, plus area, centre of mass and inertia,
// each of which may be unknown), copies values from the work part or a
// component, or removes existing assertions.
#include <cstdio>
#include <string>

#include "frame/fixed_text.h"
#include "analysis/ui_weight.h"
#include "analysis/ui_weight_guards.h"
#include "analysis/ui_weight_output.h"
#include "frame/item_values.h"
#include "frame/scope_guards.h"
#include "frame/ui_util_free.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/unit_types.h"
#include "hxpartdoc/assembly_select.h"
#include "hxpartdoc/context_callbacks.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/part_names.h"

namespace {

// The numbers do three jobs: they index AssertItems::items, name the item in sensitivity and
// display calls, and come back from mtDialogExtended as the response of the pressed button. The
// order is therefore also the layout of the dialog, and an item moved here must still fall between
// the begin and end items of its page.
enum AssertItem {
    GENERAL_PAGE,
    MODE,
    UNIT_TEXT,
    MASS,
    DENSITY,
    VOLUME,
    SEPARATOR_1,
    AREA_UNKNOWN,
    AREA,
    SEPARATOR_2,
    CENTRE_HEADING,
    CENTRE_UNKNOWN,
    CENTRE_X,
    CENTRE_Y,
    CENTRE_Z,
    SEPARATOR_3,
    COPY_FROM_WORK_PART,
    COPY_FROM_COMPONENT,
    RESET_VALUES,
    SEPARATOR_4,
    REMOVE_ASSERTIONS,
    GENERAL_PAGE_END,
    INERTIA_PAGE,
    INERTIA_HEADING,
    INERTIA_UNKNOWN,
    MOMENTS_HEADING,
    XX,
    YY,
    ZZ,
    PRODUCTS_HEADING,
    YZ,
    XZ,
    XY,
    INERTIA_PAGE_END,
    OPENED_CALLBACK,
    ASSERT_ITEM_COUNT
};
// A new enumerator trips this check. It also needs its entry in build_items, because an item that
// is only initialised there has no kind or label of its own.
static_assert(ASSERT_ITEM_COUNT == 35, "the dialog has 35 items");

constexpr int kInertiaFields[] = {XX, YY, ZZ, YZ, XZ, XY};
constexpr int kCentreFields[] = {CENTRE_X, CENTRE_Y, CENTRE_Z};

// Quantity states of the weight record.
constexpr int kCalculated = 1, kGiven = 2, kUnknown = 3, kDerived = 6;

// Which of mass, density and volume the user enters in each mode.
struct ModeFields {
    bool mass, density, volume;
};
// Indexed by the mode value, as are kModeStates and the kModes labels in build_items. The three
// tables must keep the same row order, and kModeCount is a separate constant that has to follow
// their length.
constexpr ModeFields kModeFields[] = {
    {true, false, false},  // mass only
    {true, true, false},   // density and mass
    {false, true, true},   // density and volume
    {true, false, true},   // mass and volume
};
constexpr int kModeCount = 4;

// The states an assertion stores for density, volume and mass in each mode.
struct ModeStates {
    int density, volume, mass;
};
// The columns run density, volume, mass, unlike ModeFields, which starts with mass. In mode 2 the
// row reads given, given, derived: the user typed density and volume, and the mass was worked out
// from them.
constexpr ModeStates kModeStates[] = {
    {kUnknown, kUnknown, kGiven},
    {kGiven, kDerived, kGiven},
    {kGiven, kGiven, kDerived},
    {kDerived, kGiven, kGiven},
};

// The weight units type of each system of the units manager.
constexpr int kUnitsOfManagerType[] = {1, 2, 3, 4, 0, 5};
// Used when the units manager answers a type outside 0 to 5, so that the table above is not read
// past its end. Inside the range the table decides, for example manager type 4 gives units type 0.
constexpr int kNoUnits = 6;

UI_WEIGHT_assert_state_t& state() { return UI_WEIGHT__assert_state(); }
UI_WEIGHT_assert_values_t& values() { return state().values; }

void sensitive(DLG_cb_data_s* dialog, int item, bool on) { mtChangeItemSensitivity(dialog, item, on); }

// A derived field is shown but not typed in.
void set_derived(DLG_cb_data_s* dialog, int item, double* field, double value) {
    *field = value;
    // The item is made sensitive just for the update and is left insensitive afterwards, whatever
    // it was before. Call this only for a field that the current mode does not let the user type
    // in.
    sensitive(dialog, item, true);
    brevel::show_item_real(dialog, item, value);
    sensitive(dialog, item, false);
}

// A negative entry is set back to 0 in its field first.
double entered(DLG_cb_data_s* dialog, int item, double* field, double value) {
    if (value < 0) {
        value = 0;
        brevel::show_item_real(dialog, item, 0);
    }
    *field = value;
    // Callers must go on with this result and not with the raw entry. A typed mass of -5 comes
    // back as 0, so the volume or density derived from it becomes 0 rather than negative.
    return value;
}

double quotient(double dividend, double divisor) {
    // A divisor from 0 up to 1e-10 counts as no value and gives 0, which keeps huge or infinite
    // results out of the fields: 10 / 2 gives 5, but 10 / 1e-12 gives 0. A negative divisor is
    // still divided by.
    if (dividend == 0 || divisor == 0 || (divisor >= 0 && divisor <= 1e-10)) return 0;
    return dividend / divisor;
}

double product(double a, double b) { return a == 0 || b == 0 ? 0 : a * b; }

void apply_mode(DLG_cb_data_s* dialog, int mode) {
    // An out-of-range mode falls back to the first row, so the table is not overrun even after
    // mode_chosen has reported a bad value and carried on.
    const ModeFields& f = kModeFields[mode >= 0 && mode < kModeCount ? mode : 0];
    sensitive(dialog, MASS, f.mass);
    sensitive(dialog, DENSITY, f.density);
    sensitive(dialog, VOLUME, f.volume);
}

// Changing the mode only changes which fields accept typing. The three numbers stay as they are
// until the next entry in one of the open fields derives the remaining one again.
int mode_chosen(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    values().mode = value->integer;
    if (value->integer < 0 || value->integer >= kModeCount)
        ERROR_internal(__FILE__, __LINE__, "Unknown radio button value\n");
    apply_mode(dialog, value->integer);
    return 1;
}

int mass_changed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    UI_WEIGHT_assert_values_t& v = values();
    const double mass = entered(dialog, MASS, &v.mass, value->real);
    switch (v.mode) {
        case 0:
            // With mass only, the other two are still kept consistent for display. A usable
            // density wins and the volume follows: mass 10 at density 2 shows volume 5. Without
            // one, an existing volume gives the density. With neither, nothing is derived. On OK
            // both are stored with the state unknown in this mode.
            if (v.density > 1e-10)
                set_derived(dialog, VOLUME, &v.volume, quotient(mass, v.density));
            else if (v.volume > 1e-10)
                set_derived(dialog, DENSITY, &v.density, quotient(mass, v.volume));
            return 1;
        case 1: set_derived(dialog, VOLUME, &v.volume, quotient(mass, v.density)); return 1;
        // Here the mass is itself the derived value and its field is closed to typing, so there is
        // nothing further to update.
        case 2: return 1;
        case 3: set_derived(dialog, DENSITY, &v.density, quotient(mass, v.volume)); return 1;
        default: ERROR_internal(__FILE__, __LINE__, "Invalid value returned for radio button\n"); return 1;
    }
}

int density_changed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    UI_WEIGHT_assert_values_t& v = values();
    const double density = entered(dialog, DENSITY, &v.density, value->real);
    switch (v.mode) {
        case 0: case 3: return 1;
        // The mass is held and the volume gives way: with mass 10, raising the density from 2 to 4
        // takes the volume from 5 to 2.5. In mode 2 the volume is held instead and the mass moves.
        case 1: set_derived(dialog, VOLUME, &v.volume, quotient(v.mass, density)); return 1;
        case 2: set_derived(dialog, MASS, &v.mass, product(density, v.volume)); return 1;
        default: ERROR_internal(__FILE__, __LINE__, "Invalid value returned for radio button\n"); return 1;
    }
}

int volume_changed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    UI_WEIGHT_assert_values_t& v = values();
    const double volume = entered(dialog, VOLUME, &v.volume, value->real);
    switch (v.mode) {
        case 0: case 1: return 1;
        // Density 2 and volume 5 give mass 10. In mode 3 the mass is held instead, so mass 10 over
        // volume 5 gives density 2.
        case 2: set_derived(dialog, MASS, &v.mass, product(v.density, volume)); return 1;
        case 3: set_derived(dialog, DENSITY, &v.density, quotient(v.mass, volume)); return 1;
        default: ERROR_internal(__FILE__, __LINE__, "Invalid value returned for radio button\n"); return 1;
    }
}

// Marking the area unknown only closes its field. The number stays in the values, so clearing the
// mark brings it back; UI_WEIGHT__values_to_props is what replaces it with 0 in the record.
int area_unknown_changed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    values().area_unknown = value->integer;
    sensitive(dialog, AREA, value->integer == 0);
    return 1;
}

int area_changed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    entered(dialog, AREA, &values().area, value->real);
    return 1;
}

void inertia_fields_sensitive(DLG_cb_data_s* dialog, bool on) {
    for (int item : kInertiaFields) sensitive(dialog, item, on);
}

int centre_unknown_changed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    UI_WEIGHT_assert_values_t& v = values();
    v.centre_unknown = value->integer;
    const bool known = value->integer == 0;
    for (int item : kCentreFields) sensitive(dialog, item, known);
    // Once the centre is known, only the inertia toggle is opened here. The six inertia fields
    // wait until the user clears that toggle, since marking the centre unknown has also set the
    // inertia to unknown.
    if (known) {
        sensitive(dialog, INERTIA_UNKNOWN, true);
        return 1;
    }
    // Without a centre there is no inertia about it.
    v.inertia_unknown = 1;
    brevel::show_item_integer(dialog, INERTIA_UNKNOWN, 1);
    sensitive(dialog, INERTIA_UNKNOWN, false);
    inertia_fields_sensitive(dialog, false);
    return 1;
}

int inertia_unknown_changed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    values().inertia_unknown = value->integer;
    // Both conditions must hold before the inertia fields open, the same rule that show_values
    // applies when the dialog is filled.
    if (values().centre_unknown == 0) inertia_fields_sensitive(dialog, value->integer == 0);
    return 1;
}

// The default density and its units, from the host's material defaults.
double default_density() {
    int units = 0;
    // Translates the numbering of the material defaults into weight units types; the two differ
    // from 3 on, where 3 becomes 4 and 4 becomes 0. An unknown number is reported and the
    // calculation goes on with type 0.
    switch (qxdens.units) {
        case 1: units = 1; break;
        case 2: units = 2; break;
        case 3: units = 4; break;
        case 4: units = 0; break;
        default:
            ERROR_internal(__FILE__, __LINE__, "Unknown density units in common %d", qxdens.units);
            units = 0;
            break;
    }
    double mass_factor = 1.0, length_factor = 1.0;
    MASSPR_ask_units_conv_factors(static_cast<QF_WEIGHT_units_type_e>(units), MASSPR_ask_root_part_units(),
                                  &mass_factor, &length_factor);
    // A zero length factor would divide by zero below. The 0 returned instead counts as no density
    // in mass_changed, which then looks at the volume.
    if (length_factor == 0) return 0;
    // Density is mass over length cubed, so the length factor enters three times. With a mass
    // factor of 2, a length factor of 10 and a default of 5, the result is 2 * 5 / 1000 = 0.01.
    return mass_factor * qxdens.density / (length_factor * length_factor * length_factor);
}

void show_values(DLG_cb_data_s* dialog) {
    const UI_WEIGHT_assert_values_t& v = values();
    brevel::show_item_integer(dialog, MODE, v.mode);
    apply_mode(dialog, v.mode);
    const struct {
        int item;
        double value;
    } reals[] = {{MASS, v.mass}, {DENSITY, v.density}, {VOLUME, v.volume}, {AREA, v.area},
                 {CENTRE_X, v.x}, {CENTRE_Y, v.y}, {CENTRE_Z, v.z}, {XX, v.xx}, {YY, v.yy}, {ZZ, v.zz},
                 {YZ, v.yz}, {XZ, v.xz}, {XY, v.xy}};
    for (const auto& r : reals) brevel::show_item_real(dialog, r.item, r.value);
    brevel::show_item_integer(dialog, AREA_UNKNOWN, v.area_unknown);
    brevel::show_item_integer(dialog, CENTRE_UNKNOWN, v.centre_unknown);
    brevel::show_item_integer(dialog, INERTIA_UNKNOWN, v.inertia_unknown);
    sensitive(dialog, AREA, v.area_unknown == 0);
    for (int item : kCentreFields) sensitive(dialog, item, v.centre_unknown == 0);
    sensitive(dialog, INERTIA_UNKNOWN, v.centre_unknown == 0);
    inertia_fields_sensitive(dialog, v.centre_unknown == 0 && v.inertia_unknown == 0);
}

void fill_defaults() {
    UI_WEIGHT_assert_values_t& v = values();
    // Discards everything typed so far and returns to the initialisers of the struct: mode 0,
    // area, centre and inertia marked unknown, numbers at 0. Only the density then gets a starting
    // value.
    v = UI_WEIGHT_assert_values_t{};
    v.density = default_density();
}

// The mode a record's states stand for.
int mode_of(const MASSPR_props_s& p) {
    switch (p.mass_state) {
        // A calculated record has no pair that the user entered, so one is chosen by preference:
        // density and mass first, then mass and volume, then the mass alone.
        case kCalculated:
            if (p.density_state == kCalculated) return 1;
            return p.volume_state == kCalculated ? 3 : 0;
        case kGiven:
            switch (p.density_state) {
                case kGiven: return 1;
                case kUnknown: return 0;
                case kDerived: return 3;
                default:
                    ERROR_internal(__FILE__, __LINE__, "Unknown density state %d", p.density_state);
                    return 0;
            }
        // The process-wide record starts value-initialised with state 0, which lands here and
        // gives mass only without an error report.
        case 0:
        case 5: return 0;
        case kDerived: return 2;
        default:
            ERROR_internal(__FILE__, __LINE__, "Unknown state for D/V/M button [%d]", p.mass_state);
            return 0;
    }
}

void fill_from_record() {
    const MASSPR_props_s& p = state().asserted;
    UI_WEIGHT_assert_values_t& v = values();
    v.mode = mode_of(p);
    v.density = p.density;
    v.mass = p.mass;
    v.volume = p.volume;
    // Only the state unknown sets the mark. A calculated or given area counts as known even when
    // its value is 0; centre and inertia follow the same rule.
    v.area_unknown = p.area_state == kUnknown;
    v.area = p.area;
    v.centre_unknown = p.centre_state == kUnknown;
    v.x = p.centre[0], v.y = p.centre[1], v.z = p.centre[2];
    v.inertia_unknown = p.inertia_state == kUnknown;
    v.xx = p.moments[0], v.yy = p.moments[1], v.zz = p.moments[2];
    // The record keeps the products with the opposite sign and in the order xy, xz, yz. A stored
    // products[0] of -4 is shown as XY 4, and UI_WEIGHT__values_to_props turns it back into -4.
    // Both places must change together.
    v.yz = -p.products[2], v.xz = -p.products[1], v.xy = -p.products[0];
}

void UI_WEIGHT__fill_assert_dialog(DLG_cb_data_s* dialog) {
    switch (state().fill_state) {
        case 0:
        case 2: fill_defaults(); break;
        case 1:
        case 3: fill_from_record(); break;
        default: ERROR_internal(__FILE__, __LINE__, "Unknown state for Assert dialog box"); return;
    }
    show_values(dialog);
}

// Handed to the open callback as client data. It owns neither pointer: the record belongs to the
// process-wide state and the set to the caller, so both must outlive the dialog call.
struct OpenedData {
    MASSPR_props_s* props;
    Norvik::OM::Set* set;
};

bool has_assertion(tag_t member) {
    const MASSPR_cache_e cache = OCC_is_occurrence(member) ? MASSPR_ask_cache_state(member)
                                                           : MASSPR_ask_cache_state_of_part(member);
    return cache == MASSPR_cache_asserted;
}

int UI_WEIGHT__assert_dialog_opened(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    auto* data = static_cast<OpenedData*>(client_data);
    const int manager = UNITS_ask_unit_type_from_units_manager();
    const int units = manager >= 0 && manager <= 5 ? kUnitsOfManagerType[manager] : kNoUnits;
    // Must come before the fill at the end, which copies the numbers as they stand. After an
    // earlier OK the record is still in the units UI_WEIGHT__values_to_props converted it to, not
    // in those shown to the user. This also sets the units that a later OK converts from.
    if (data->props->units != units)
        MASSPR_convert_units(data->props, static_cast<QF_WEIGHT_units_type_e>(units), data->props);
    int count = 0;
    tag_t* members = nullptr;
    brevel::ScopeExit release([&members] { UI_UTIL_free_indirect(&members); });
    OM_flatten_tag_set(data->set, &count, &members);
    bool asserted = false;
    for (int i = 0; i < count && !asserted; ++i) asserted = has_assertion(members[i]);
    // One asserted member is enough to offer the removal, so the loop above stops at the first one
    // found. An empty set leaves the button insensitive.
    sensitive(dialog, REMOVE_ASSERTIONS, asserted);
    UI_WEIGHT__fill_assert_dialog(dialog);
    return 1;
}

std::string display_name(const char* file_name) {
    char* display = nullptr;
    brevel::ScopeExit release([&display] { UI_UTIL_free_indirect(&display); });
    PART_name_for_display(file_name, 1, &display);
    // The string takes its own copy before the guard frees the buffer, so the result stays valid
    // for the caller. A missing name becomes an empty string.
    return display ? display : "";
}

void show_unavailable(const std::string& name, bool is_part) {
    const char* lines[] = {is_part ? "The Weight Properties for Part" : "The Weight Properties for Part Occurrence",
                           name.c_str(), "are not available."};
    MT_BUTTONS_t ok{};
    ok.button[0] = {true, nullptr};
    mtErrorDialog("Weight Properties data is not available", lines, 3, false, &ok);
}

void show_unreliable(const std::string& name, bool is_part) {
    const char* lines[] = {is_part ? "The Weight Properties copied for Part"
                                   : "The Weight Properties copied for Part Occurrence",
                           name.c_str(), "may not be correct,",
                           "because a reference set and/or component set was absent."};
    MT_BUTTONS_t ok{};
    ok.button[0] = {true, nullptr};
    mtWarningDialog("Weight Properties data may be unreliable", lines, 4, false, &ok);
}

void UI_WEIGHT__copy_values_from(tag_t object, MASSPR_props_s* props) {
    // Makes the next opening read the record filled below, replacing whatever was typed. Both
    // callers pass the process-wide record as props, and the fill depends on that.
    state().fill_state = 3;
    QF_WEIGHT_exceptions_s exceptions{};
    MASSPR_init_exceptions(&exceptions);
    brevel::ScopeExit release([&exceptions] { MASSPR_free_exceptions(&exceptions); });
    const bool is_part = !OCC_is_occurrence(object);
    std::string name;
    if (is_part) {
        MASSPR_get_props_of_part(object, props, &exceptions);
        name = display_name(PART_ask_filename_of_part(object));
    } else {
        MASSPR_get_props_of_po(object, CONTEXT_ask_work_part(), props, &exceptions, true);
        name = display_name(PART_ask_filename_of_tag(OCC_ask_prototype_of_occ(object)));
    }
    bool unavailable = false, unreliable = false;
    for (int i = 0; i < exceptions.count && !unavailable; ++i) {
        const int reason = exceptions.reasons[i];
        // One reason from this group outranks all the doubtful ones and ends the loop: reasons 3
        // and then 1 show only the "not available" message. Reasons 3 and 4 alone give the
        // warning, and the others up to 14 pass without a message.
        if (reason == 1 || reason == 2 || reason == 10 || reason == 13)
            unavailable = true;
        else if (reason == 3 || reason == 4)
            unreliable = true;
        else if (reason > 14)
            ERROR_assertion_failed(__FILE__, __LINE__, "Unknown weight exception");
    }
    if (unavailable) {
        show_unavailable(name, is_part);
        state().fill_state = 1;
    } else if (unreliable) {
        show_unreliable(name, is_part);
    }
}

// Copy Values from Component; false when the pick was abandoned with Cancel.
bool copy_from_component(Norvik::OM::Set* asserted_set) {
    int asserted_count = 0;
    tag_t* asserted_members = nullptr;
    brevel::ScopeExit release([&asserted_members] { UI_UTIL_free_indirect(&asserted_members); });
    OM_flatten_tag_set(asserted_set, &asserted_count, &asserted_members);
    // A set holding just one part, not an occurrence, skips the highlight calls. The count is
    // tested first, so the first member is read only when there is exactly one and an empty set is
    // harmless.
    const bool unlit = asserted_count != 1 || OCC_is_occurrence(asserted_members[0]);
    if (unlit) UI_ASSY_clear_po_highlight(asserted_set);
    // The asserted set is lit again after the pick, however it ends.
    brevel::ScopeExit relight([asserted_set, unlit] {
        if (unlit) UI_ASSY_po_highlight(asserted_set);
    });
    // Declared after the relight guard, so it is destroyed before the asserted set is lit again.
    // Swapping the two declarations would reverse those steps.
    brevel::PickedComponents picked;
    const int code = UI_WEIGHT__select_single_component("Select single component to copy values from",
                                                        "Copy Values From Component", &picked.disp_comps,
                                                        &picked.work_comps);
    // Back returns true and the assert dialog opens again, while Cancel returns false and closes
    // it too. State 1 means that a reopened dialog is filled from the record and not from the
    // entries typed before the pick.
    if (code == MENU_BACK || code == MENU_CANCEL) {
        state().fill_state = 1;
        return code != MENU_CANCEL;
    }
    int count = 0;
    tag_t* members = nullptr;
    brevel::ScopeExit release_members([&members] { UI_UTIL_free_indirect(&members); });
    OM_flatten_tag_set(picked.work_comps, &count, &members);
    if (count == 1 && members != nullptr) {
        UI_WEIGHT__copy_values_from(members[0], &state().asserted);
    } else {
        if (count > 1) ERROR_assertion_failed(__FILE__, __LINE__, "count <= 1");
        state().fill_state = 1;
    }
    return true;
}

void remove_assertions(Norvik::OM::Set* set) {
    int count = 0;
    tag_t* members = nullptr;
    brevel::ScopeExit release([&members] { UI_UTIL_free_indirect(&members); });
    OM_flatten_tag_set(set, &count, &members);
    for (int i = 0; i < count; ++i) {
        tag_t member = members[i];
        if (OCC_is_occurrence(member))
            MASSPR_delete_props(member);
        else
            MASSPR_set_cache_state_of_part(member, MASSPR_cache_removed);
        // The listeners are told about each member after its own assertion was removed. Called
        // earlier, they would run while the assertion was still in place. They receive the address
        // of the local copy, which lasts only for this pass of the loop.
        CALLBACK_call_list(MASSPR_invalidated_reason(), &member);
    }
}

// The items, bound to the process-wide values.
struct AssertItems {
    MT_item_s items[ASSERT_ITEM_COUNT];
    // The label of UNIT_TEXT points into this buffer, so the struct must stay where it is while
    // its items are in use; a copy would still point to the text of the first one.
    char unit_text[133] = {};
};

void build_items(AssertItems& a, OpenedData* opened) {
    // Static because the item keeps only a pointer to the array, which has to remain valid after
    // this function returns.
    static const char* const kModes[] = {"Mass only", "Density and Mass", "Density and Volume", "Mass and Volume"};
    UI_WEIGHT_assert_values_t& v = values();
    MT_item_s* items = a.items;
    for (MT_item_s& item : a.items) MT_initialize_item(&item);
    auto kind = [&](int i, int k, const char* label) {
        items[i].kind = k;
        items[i].label = label;
    };
    auto real = [&](int i, const char* label, double* value) {
        kind(i, MT_REAL_ITEM, label);
        items[i].value = value;
    };
    auto toggle = [&](int i, int* value) {
        kind(i, MT_TOGGLE_ITEM, "Unknown");
        items[i].value = value;
    };
    kind(GENERAL_PAGE, MT_PAGE_BEGIN_ITEM, "General");
    kind(MODE, MT_OPTION_MENU_ITEM, "Density/Mass/Volume");
    items[MODE].value = &v.mode;
    items[MODE].choice_count = kModeCount;
    items[MODE].choices = kModes;
    kind(UNIT_TEXT, MT_LABEL_ITEM, a.unit_text);
    real(MASS, "Mass", &v.mass);
    real(DENSITY, "Density", &v.density);
    real(VOLUME, "Volume", &v.volume);
    kind(SEPARATOR_1, MT_SEPARATOR_ITEM, nullptr);
    toggle(AREA_UNKNOWN, &v.area_unknown);
    real(AREA, "Area", &v.area);
    kind(SEPARATOR_2, MT_SEPARATOR_ITEM, nullptr);
    kind(CENTRE_HEADING, MT_LABEL_ITEM, "Centroidal Center of Mass");
    toggle(CENTRE_UNKNOWN, &v.centre_unknown);
    real(CENTRE_X, "X", &v.x);
    real(CENTRE_Y, "Y", &v.y);
    real(CENTRE_Z, "Z", &v.z);
    kind(SEPARATOR_3, MT_SEPARATOR_ITEM, nullptr);
    kind(COPY_FROM_WORK_PART, MT_BUTTON_ITEM, "Copy Values from Work Part");
    kind(COPY_FROM_COMPONENT, MT_BUTTON_ITEM, "Copy Values from Component");
    kind(RESET_VALUES, MT_BUTTON_ITEM, "Reset Values");
    kind(SEPARATOR_4, MT_SEPARATOR_ITEM, nullptr);
    kind(REMOVE_ASSERTIONS, MT_BUTTON_ITEM, "Remove Assertions");
    kind(GENERAL_PAGE_END, MT_PAGE_END_ITEM, nullptr);
    kind(INERTIA_PAGE, MT_PAGE_BEGIN_ITEM, "Inertia");
    kind(INERTIA_HEADING, MT_LABEL_ITEM, "Inertia Values");
    toggle(INERTIA_UNKNOWN, &v.inertia_unknown);
    kind(MOMENTS_HEADING, MT_LABEL_ITEM, "Moments of Inertia");
    real(XX, "XX", &v.xx);
    real(YY, "YY", &v.yy);
    real(ZZ, "ZZ", &v.zz);
    kind(PRODUCTS_HEADING, MT_LABEL_ITEM, "Products of Inertia");
    real(YZ, "YZ", &v.yz);
    real(XZ, "XZ", &v.xz);
    real(XY, "XY", &v.xy);
    kind(INERTIA_PAGE_END, MT_PAGE_END_ITEM, nullptr);
    // This callback does the real filling: the items are bound to the values here, but the choice
    // between defaults and record is made when the dialog opens.
    items[OPENED_CALLBACK].kind = MT_OPEN_CB_ITEM;
    items[OPENED_CALLBACK].callback = UI_WEIGHT__assert_dialog_opened;
    items[OPENED_CALLBACK].client_data = opened;

    constexpr int changed = MT_REASON_VALUE_CHANGED;
    // The compiler does not check this variable argument list, so every group must keep the
    // number, order and types of its arguments. The centre and inertia numbers have no handler
    // here; unlike a mass, a negative coordinate or product is therefore not set back to 0.
    mtVaAddExtendedAttributes(-2, 1, &items[MODE], 5, changed, mode_chosen, nullptr, 0, 0,
                              1, &items[MASS], 5, changed, mass_changed, nullptr, 0, 0,
                              1, &items[DENSITY], 5, changed, density_changed, nullptr, 0, 0,
                              1, &items[VOLUME], 5, changed, volume_changed, nullptr, 0, 0,
                              1, &items[AREA_UNKNOWN], 5, changed, area_unknown_changed, nullptr, 0, 8, 0, SEPARATOR_1, 0,
                              1, &items[AREA], 5, changed, area_changed, nullptr, 0, 0,
                              1, &items[CENTRE_UNKNOWN], 5, changed, centre_unknown_changed, nullptr, 0, 8, 0,
                              CENTRE_HEADING, 0,
                              1, &items[INERTIA_UNKNOWN], 5, changed, inertia_unknown_changed, nullptr, 0, 8, 0,
                              INERTIA_HEADING, 0, 0);
}

// "g - mm": the names of the default mass and length units.
void unit_text(char (&text)[133]) {
    char names[2][133] = {};
    const int measures[] = {UNIT_MEASURE_MASS, UNIT_MEASURE_LENGTH};
    for (int k = 0; k < 2; ++k) {
        int unit_type = 0;
        char* name = nullptr;
        brevel::ScopeExit release([&name] { UI_UTIL_free_indirect(&name); });
        if (UNIT_ask_default_unit_type_for_measure(measures[k], &unit_type) == 0)
            UNIT_ask_unit_type_name(unit_type, &name);
        // Copied within the pass because the guard frees the name at its end. If a unit cannot be
        // found the name stays null and its half of the text is empty.
        std::snprintf(names[k], sizeof names[k], "%s", name ? name : "");
    }
    // A shown text: two long unit names are cut at the field's end.
    if (!brevel::format_fits(text, sizeof text, "%s - %s", names[0], names[1])) text[sizeof text - 1] = '\0';
}

}  // namespace

// One object for the whole process, created on first use. Its address does not change, which the
// pointers bound in build_items rely on, and its contents carry over from one opening to the next.
UI_WEIGHT_assert_state_t& UI_WEIGHT__assert_state() {
    static UI_WEIGHT_assert_state_t s;
    return s;
}

void UI_WEIGHT__values_to_props(MASSPR_props_s* props, const UI_WEIGHT_assert_values_t& v) {
    props->cache_state = MASSPR_cache_asserted;
    props->accuracy = 1.0;
    if (v.mode >= 0 && v.mode < kModeCount) {
        props->density_state = kModeStates[v.mode].density;
        props->volume_state = kModeStates[v.mode].volume;
        props->mass_state = kModeStates[v.mode].mass;
    } else {
        // After the report the function goes on, and the three states keep what the record held
        // before.
        ERROR_internal(__FILE__, __LINE__, "Attempt to set illegal combination of D,M & V");
    }
    props->density = v.density;
    props->volume = v.volume;
    props->mass = v.mass;
    props->volume_error = props->mass_error = 0;
    props->area_state = v.area_unknown ? kUnknown : kGiven;
    // An unknown quantity is stored as 0 beside its state, so a number left in a closed field does
    // not reach the record. Centre and inertia are treated alike below.
    props->area = v.area_unknown ? 0 : v.area;
    props->area_error = 0;
    props->centre_state = v.centre_unknown ? kUnknown : kGiven;
    const double centre[3] = {v.x, v.y, v.z};
    for (int k = 0; k < 3; ++k) props->centre[k] = v.centre_unknown ? 0 : centre[k];
    props->centre_error = 0;
    props->inertia_state = v.inertia_unknown ? kUnknown : kGiven;
    const double moments[3] = {v.xx, v.yy, v.zz};
    const double products[3] = {-v.xy, -v.xz, -v.yz};
    for (int k = 0; k < 3; ++k) {
        props->moments[k] = v.inertia_unknown ? 0 : moments[k];
        props->products[k] = v.inertia_unknown ? 0 : products[k];
    }
    props->inertia_error = 0;
    // The conversion starts from the units already noted in the record, which this function does
    // not set. The caller must see that they match the entered values; for the dialog, the open
    // callback has done so.
    MASSPR_convert_units(props, QF_WEIGHT_units_lbm_in, props);
}

int UI_WEIGHT__create_assert_dialog(Norvik::OM::Set* set) {
    AssertItems a;
    unit_text(a.unit_text);
    char cue[256];
    UI_WEIGHT__format(cue, sizeof cue, "Assert values (in %s) or mark as unknown", a.unit_text);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 5421);
    OpenedData opened{&state().asserted, set};
    // Copying and resetting only change the state and go round again, so the dialog reopens and
    // its open callback shows the new values. The items are rebuilt for each opening. The
    // remaining known responses leave the loop and are returned to the caller.
    for (;;) {
        build_items(a, &opened);
        const int response = mtDialogExtended(cue, "Assert Values", ASSERT_ITEM_COUNT, a.items, &attributes);
        switch (response) {
            case COPY_FROM_WORK_PART:
                if (CONTEXT_ask_work_part() == NULL_TAG)
                    ERROR_internal(__FILE__, __LINE__, "No Work Part");
                else
                    UI_WEIGHT__copy_values_from(CONTEXT_ask_work_part(), &state().asserted);
                break;
            case COPY_FROM_COMPONENT:
                // Returning the button's own number lets the caller tell a cancelled pick from a
                // Cancel in this dialog.
                if (!copy_from_component(set)) return COPY_FROM_COMPONENT;
                break;
            case RESET_VALUES: state().fill_state = 2; break;
            case REMOVE_ASSERTIONS: remove_assertions(set); return REMOVE_ASSERTIONS;
            case MT_CANCEL_RESPONSE:
            // Nothing is asserted. The next opening reads the record again, so entries typed
            // before leaving are not shown then.
            case MT_BACK_RESPONSE: state().fill_state = 1; return response;
            case MT_OK_RESPONSE:
                // The values go into the record before it is placed on the set, since
                // MASSPR_place_assertions is given the record and not the typed values. State 1
                // afterwards makes the next opening start from what was just asserted.
                UI_WEIGHT__values_to_props(&state().asserted, values());
                MASSPR_place_assertions(set, &state().asserted, false);
                state().fill_state = 1;
                return MT_OK_RESPONSE;
            default: ERROR_assertion_failed(__FILE__, __LINE__, "FALSE"); break;
        }
    }
}
