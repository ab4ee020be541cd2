// The studio spline's curve: the host B-curve built from the positions and
// their constraint objects, rebuilt in place as the user edits; the keys of
// the positions that follow from it; loading an existing curve into the
// spline; deleting the curve; and recording the spline in the host's
// studio spline builder so that the feature can be replayed.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_refresh.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/disp_obj_defer.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/rm_state.h"
#include "hxentity/entity.h"
#include "hxeval/bcev.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec.h"
#include "hxfeaturebuilders/feature_builders.h"
#include "hxfeaturebuilders/geometric_constraint_data.h"
#include "hxgeom/smart_object.h"
#include "hxmath/bcdf.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/bcurve_general.h"
#include "hxmodelgeom/crvanl.h"
#include "hxpartdoc/ao.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsketch/skutil.h"
#include "hxsteps/edited_list.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_operation_mark.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

constexpr const char* kSource = "stsp_curve";
constexpr const char* kClosedNeeds3 = "3 points are necessary to create a closed spline";
constexpr const char* kPolesNeeded = "%d poles are necessary to create a spline";
// Smallest gap allowed between neighbouring keys. reassign_keys compares it after dividing by the
// last value, so it is a fraction of the whole parameter range, not a length.
constexpr double kKeyTolerance = 1e-10;
// A squared distance: two points count as coincident up to 1e-10 apart.
constexpr double kCoincident2 = 1e-20;
constexpr int kEditedList = 0;

// The positions in set order, freed when the scope ends.
struct Positions {
    Norvik::STSP_cnstr** items = nullptr;
    int count = 0;
    // The array comes from query_all and is released with SM_free; the positions it points to are
    // not freed here. On failure the count need not equal get_size(), so update_so and
    // reassign_keys compare the two before indexing.
    explicit Positions(Norvik::STSP* spline) { spline->query_all(&items, &count); }
    ~Positions() { SM_free(items); }
    Positions(const Positions&) = delete;
    Positions& operator=(const Positions&) = delete;
    Norvik::STSP_cnstr* operator[](int i) const { return items[i]; }
};

// General data the caller filled or the host handed out, freed through the
// host when the scope ends.
class GeneralData {
public:
    // The cleanup holds the address of this object's own data_, so an instance must stay where it
    // was constructed.
    GeneralData() : free_([this] { BCURVE_free_general(&data_); }) {}
    BCURVE_GENERAL_data_s* operator->() { return &data_; }
    BCURVE_GENERAL_data_s* get() { return &data_; }

    // Asks the curve's data; false when the host answers an error or leaves
    // out an array its positions need (it could not allocate one).
    bool ask(tag_t curve) {
        if (BCURVE_ask_general(curve, &data_) != 0) return false;
        const BCURVE_GENERAL_data_s& d = data_;
        // A curve without points passes even when its arrays are null; callers must keep their
        // indexes below n_points.
        if (d.n_points <= 0) return true;
        return d.points != nullptr && d.g1_directions != nullptr && d.g1_magnitudes != nullptr &&
               d.g2_curvatures != nullptr && d.g3_derivatives != nullptr && d.constraint_types != nullptr &&
               d.g1_direction_types != nullptr;
    }

private:
    BCURVE_GENERAL_data_s data_{};
    // Declared after data_ on purpose: members are destroyed in reverse order, so the host's free
    // runs while data_ still exists.
    brevel::ScopeExit<std::function<void()>> free_;
};

// Returns a zeroed block from the host's allocator. The arrays placed in the general data have to
// come from there, because GeneralData hands the whole structure to BCURVE_free_general. Callers
// pass a count above zero.
template <typename T>
T* host_array(int n) {
    auto* block = static_cast<T*>(SM_calloc(static_cast<std::size_t>(n), sizeof(T)));
    if (block == nullptr) ERROR_raise(kSource, __LINE__, ERROR_INTERNAL_CODE, "no memory for the spline's data");
    return block;
}

// "%d poles are necessary..." in the user's language. A translation that does
// not hold exactly one %d (and no other conversion) would read past the
// arguments: the untranslated text is used then.
std::string poles_needed_text(int poles) {
    const char* translated = nat110(kPolesNeeded);
    const char* format = kPolesNeeded;
    if (translated != nullptr) {
        int conversions = 0, ints = 0;
        for (const char* p = translated; *p != '\0'; ++p) {
            if (*p != '%') continue;
            // A doubled percent sign prints as one and takes no argument, so both characters are
            // skipped. A lone percent at the end of the text is counted as a conversion below, and
            // the translation is then rejected.
            if (p[1] == '%') {
                ++p;
                continue;
            }
            ++conversions;
            if (p[1] == 'd') ++ints;
        }
        // Only a plain %d qualifies. A form with a width, such as %3d, counts as a conversion but
        // not as an int, so the English text is used instead.
        if (conversions == 1 && ints == 1) format = translated;
    }
    char text[256];
    std::snprintf(text, sizeof text, format, poles);
    return text;
}

// The automatic type of a position, or the host's type of its objects.
void fill_position(BCURVE_GENERAL_data_s& d, int i, Norvik::STSP_cnstr* c, bool end) {
    int ctype = 0, direction_type = 0;
    // True when the host is to choose this position's tangent and curvature itself; the two values
    // are then the type and direction to ask for.
    const bool automatic = c->GetAutoCnstrTypeDirection(&ctype, &direction_type);
    d.points[i] = c->get_constraint(STSP_UI_CNSTR_G0);
    // The general data has no separate slot for a symmetry object. At the first or last position
    // it travels in the G1 direction slot, and first_symmetric or last_symmetric tells the host
    // how to read it. load_so undoes the same packing.
    d.g1_directions[i] = end && c->get_symmetric() != 0 ? c->get_constraint(STSP_UI_CNSTR_SYMMETRIC)
                                                       : c->get_constraint(STSP_UI_CNSTR_G1);
    d.g1_magnitudes[i] = c->get_constraint(STSP_UI_CNSTR_G1_MAGNITUDE);
    d.g2_curvatures[i] = c->get_constraint(STSP_UI_CNSTR_G2);
    d.g3_derivatives[i] = c->get_constraint(STSP_UI_CNSTR_G3);
    // Has to come after the five object slots are filled, since for a position that is not
    // automatic the type is derived from which objects are there.
    d.constraint_types[i] =
        automatic ? ctype
                  : BCURVE_get_constraint_type(d.points[i], d.g1_directions[i], d.g1_magnitudes[i],
                                               d.g2_curvatures[i], d.g3_derivatives[i]);
    d.g1_direction_types[i] = automatic ? direction_type : 0;
}

}  // namespace

namespace Norvik {

// The length is set before the values so that the attribute has room for them. A count of zero
// empties the attribute, and values may then be null.
void STSP::set_doubles(Norvik::OM::AttributeId att, int count, const double* values) {
    OM_set_array_length(this, att, count);
    if (count > 0) OM_set_reals(this, att, count, values);
}

// Brings the display in line with the curve and returns 0, or the host's update error. On an error
// it returns before touching visibility or display. With suppress_so_error set, errors are not
// asked for at all and the refresh goes on.
int STSP::refresh_curve(bool evaluate) {
    if (evaluate) SO_evaluate(spline_tag);
    if (!suppress_so_error) {
        const int error = SO_ask_update_error_code_recursively(spline_tag);
        if (error != 0) {
            CMERR_print_error(error);
            return error;
        }
    }
    SO_set_visibility_option(spline_tag, 1);
    // The call answers the previous state. Deferral is lifted at the end of the block only if this
    // method started it, so a caller that is already deferring updates keeps its own deferral.
    const bool was_deferred = DISP_OBJ_defer_display_updates(true) != 0;
    {
        brevel::ScopeExit restore([was_deferred] {
            if (!was_deferred) DISP_OBJ_defer_display_updates(false);
        });
        DSS_REGEN_regen_object(spline_tag);
    }
    AO_replace_reference(spline_tag, spline_tag);
    return 0;
}

// Rebuilds the host curve from the current positions. Returns STSP_DONE, STSP_CANNOT_BUILD_YET
// while there are too few positions for the type, or STSP_HOST_CURVE_FAILED. Errors that are not
// smart object errors leave as exceptions.
int STSP::update_so() {
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    if (record != nullptr && record->dialog != nullptr) {
        // The dialog is read first, ahead of the size, type, degree and other settings used below.
        MT_update_dialog_data(record->dialog);
        UpdateUIData(true);
    }
    const int n = get_size();
    if (n <= 1) return STSP_CANNOT_BUILD_YET;
    // A closed spline needs three positions. With two, the through-points type tells the user why,
    // while the other type just waits for more input.
    if (periodic && n <= 2) {
        if (type == STSP_UI_TYPE_THRU_POINTS) mtStatusArea(kClosedNeeds3);
        return STSP_CANNOT_BUILD_YET;
    }
    Positions positions(this);
    if (positions.count != n) return STSP_HOST_CURVE_FAILED;  // the host could not list the positions
    GeneralData data;
    BCURVE_init_general(data.get());
    BCURVE_GENERAL_data_s& d = *data.get();
    d.method = type;
    // Knot options apply only to a spline through points; matching knots wins over the sketch
    // setting. In other cases the option keeps what BCURVE_init_general gave it.
    if (type == STSP_UI_TYPE_THRU_POINTS) {
        if (match_knots)
            d.knot_option = BCURVE_GENERAL_KNOTS_MATCHED;
        else if (STSP_UI_get_in_sketch())
            d.knot_option = BCURVE_GENERAL_KNOTS_SKETCH;
    }
    d.periodic = periodic ? 1 : 0;
    // The stored knots are copied, not lent: the general data frees its arrays when this method
    // ends, and the attribute must keep its own. An empty attribute leaves the pointer as
    // initialised.
    if (knots.length > 0) {
        d.knots = host_array<double>(knots.length);
        std::memcpy(d.knots, knots.elements, sizeof(double) * static_cast<std::size_t>(knots.length));
        d.n_knots = knots.length;
    }
    if (parameters.length > 0) {
        d.parameters = host_array<double>(parameters.length);
        std::memcpy(d.parameters, parameters.elements, sizeof(double) * static_cast<std::size_t>(parameters.length));
    }
    d.n_points = n;
    d.constraint_types = host_array<int>(n);
    d.g1_direction_types = host_array<int>(n);
    d.points = host_array<tag_t>(n);
    d.g1_directions = host_array<tag_t>(n);
    d.g1_magnitudes = host_array<tag_t>(n);
    d.g2_curvatures = host_array<tag_t>(n);
    d.g3_derivatives = host_array<tag_t>(n);
    for (int i = 0; i < n; ++i) fill_position(d, i, positions[i], i == 0 || i == n - 1);
    d.first_symmetric = positions[0]->get_symmetric();
    d.last_symmetric = positions[n - 1]->get_symmetric();

    if (type == STSP_UI_TYPE_BY_POLES) {
        // A single segment ties the degree to the pole count: 5 poles give degree 4. Otherwise the
        // degree stands and needs at least one pole more than itself: degree 3 with 3 poles stops
        // here and asks for 4.
        if (record != nullptr && record->settings != nullptr && record->settings->single_segment) {
            set_degree(n - 1);
        } else if (degree >= n) {
            mtStatusArea(poles_needed_text(degree + 1).c_str());
            return STSP_CANNOT_BUILD_YET;
        }
    }
    // Copied only now, because the single-segment case above may just have changed the degree.
    d.degree = degree;

    int refreshed = 0;
    try {
        refreshed = build_curve(d);
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(kSource, __LINE__, "building the spline's curve: error %d: %s", e.askCode(),
                   e.askSyslogMessage().c_str());
        // A smart object error means that the host could not make a curve from these inputs, which
        // the caller learns as a status. Anything else is passed on.
        if (!SO_is_an_so_error(e.askCode())) throw;  // the data and the positions go on the way out
        return STSP_HOST_CURVE_FAILED;
    }
    if (refreshed != 0) return STSP_HOST_CURVE_FAILED;
    // Only after a successful build does the host curve hold the objects that belong to the
    // automatic positions.
    SyncAutoConstraints();
    return STSP_DONE;
}

// Creates or edits the curve and refreshes it: the refresh's result.
int STSP::build_curve(const BCURVE_GENERAL_data_s& data) {
    // An existing curve is edited under its own tag, so references to it stay valid. It has to be
    // evaluated again, whereas a newly created one is refreshed without that step.
    if (spline_tag != NULL_TAG) {
        BCURVE_edit_general(spline_tag, &data);
        return refresh_curve(true);
    }
    const auto* record = static_cast<STSP_UI_data_t*>(client_data);
    const tag_t curve = BCURVE_create_general(record ? record->point_client.update_option : 0, &data);
    // The tag must be set before refresh_curve, which works on spline_tag. It also stays set when
    // the refresh fails, so the next update_so edits this curve rather than creating a second one.
    set_spline_tag(curve);
    if (STSP_UI_get_in_sketch()) SKUTIL_set_initial_override_color(curve);
    const int refreshed = refresh_curve(false);
    // A new spline by poles starts with its curve analysis switched off. The record is read first
    // so that its other fields survive, and the curve is regenerated because the refresh above
    // drew it with the old record.
    if (refreshed == 0 && type == STSP_UI_TYPE_BY_POLES) {
        CRVANL_REC_s analysis{};
        CRVANL_read_CARecord(curve, &analysis);
        analysis.analysis_off = 1;
        CRVANL_write_CARecord(curve, &analysis);
        DSS_REGEN_regen_object(curve);
    }
    EDITED_LIST_add_to_list(kEditedList, curve);
    return refreshed;
}

// Reads the curve back from the host and stores the tangent and curvature objects found there in
// the automatic positions. Positions with the user's own constraints keep them; their symbols are
// redrawn all the same.
void STSP::SyncAutoConstraints() {
    if (spline_tag == NULL_TAG) return;
    GeneralData data;
    if (!data.ask(spline_tag)) return;
    Positions positions(this);
    for (int i = 0; i < positions.count; ++i) {
        STSP_cnstr* c = positions[i];
        int ctype = 0, direction_type = 0;
        // The host may report fewer points than the spline has positions; the surplus positions
        // are only redrawn.
        if (i < data->n_points && c->GetAutoCnstrTypeDirection(&ctype, &direction_type)) {
            c->set_constraint(STSP_UI_CNSTR_G1, data->g1_directions[i]);
            c->set_constraint(STSP_UI_CNSTR_G2, data->g2_curvatures[i]);
            c->set_constraint(STSP_UI_CNSTR_G3, data->g3_derivatives[i]);
            c->SetCanJournalDeletion(false);
        }
        c->update_constr_symbols_display();
    }
}

// Gives each position its key and stores the last one as the end key. Through points, keys are
// parameters computed from the point coordinates and scaled to end at 1; for the other type they
// are the indexes 0, 1, 2 and so on. No key changes unless the whole set is usable.
void STSP::reassign_keys() {
    const int n = get_size();
    if (n == 0) {
        OM_set_real(this, end_cnstr_keyAttId, 0.0);
        return;
    }
    Positions positions(this);
    if (positions.count != n) return;
    if (type != STSP_UI_TYPE_THRU_POINTS) {
        for (int i = 0; i < n; ++i) positions[i]->set_key(static_cast<double>(i));
        OM_set_real(this, end_cnstr_keyAttId, static_cast<double>(n - 1));
        return;
    }
    if (spline_tag == NULL_TAG) return;
    // A closed spline repeats its first position at the end to measure the closing span. With 4
    // positions, 5 values are computed: values[4] becomes 1 after scaling, and the end key is
    // values[3], which is below 1. In an open spline the end key is 1.
    const int count = n + (periodic ? 1 : 0);
    std::vector<double> xyz(3 * static_cast<std::size_t>(count)), values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) positions[i % n]->get_g0_or_g1_value(STSP_UI_CNSTR_G0, &xyz[3 * i]);
    if (BCDF_CALC_parameters(count, 3, xyz.data(), 1.0, false, values.data()) != 0) return;
    const double last = values[static_cast<std::size_t>(count - 1)];
    // Written as a negated comparison so that a NaN is turned away along with zero, before the
    // division.
    if (!(std::fabs(last) > 0.0)) return;
    for (double& v : values) v /= last;
    for (int i = 1; i < n; ++i)
        if (std::fabs(values[i] - values[i - 1]) <= kKeyTolerance) return;  // coincident points: keys stay
    for (int i = 0; i < n; ++i) positions[i]->set_key(values[i]);
    OM_set_real(this, end_cnstr_keyAttId, values[n - 1]);
}

// Drops the stored knots of a spline by poles, or the stored parameters of one through points, and
// warns the user. With the array empty, update_so passes none and the host works out its own.
// Nothing is said when there was nothing stored.
void STSP::reset_knots_or_parameters(bool reset_knots, bool reset_parameters) {
    if (spline_tag == NULL_TAG) return;
    if (type == STSP_UI_TYPE_BY_POLES && reset_knots && knots.length > 0) {
        mtStatusArea("Original knot sequence cannot be used. New knot sequence will cause permanent shape change.");
        set_doubles(knotsAttId, 0, nullptr);
    } else if (type == STSP_UI_TYPE_THRU_POINTS && reset_parameters && parameters.length > 0) {
        mtStatusArea("Original parameterization cannot be used. New parameters will cause permanent shape change.");
        set_doubles(parametersAttId, 0, nullptr);
    }
}

namespace {

// Consecutive defining points that coincide are reported once; the load goes on.
void report_coincident_points(const BCURVE_GENERAL_data_s& d) {
    // Compares neighbours only and stops at the first pair found. The numbers shown start at 1, so
    // i = 0 names points 1 and 2.
    for (int i = 0; i + 1 < d.n_points; ++i) {
        double a[3] = {}, b[3] = {};
        ES_ask_coordinates_of_point(d.points[i], a);
        ES_ask_coordinates_of_point(d.points[i + 1], b);
        const double d2 = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
        if (d2 > kCoincident2) continue;
        char first[128];
        std::snprintf(first, sizeof first, "Defining points %d and %d are conincident.", i + 1, i + 2);
        const char* lines[] = {first, "Currently Studio Spline can not handle spline with consecutive coincident points.",
                               "Please resolve such conditions before continuing to edit the spline."};
        mtWarningDialog("Studio Spline", lines, 3, false, nullptr);
        return;
    }
}

}  // namespace

// Fills this spline from an existing curve, creating one position per defining point, and then
// rebuilds that same curve through update_so. A duplicate key or a failed rebuild is rolled back
// to the mark; a curve whose data cannot be read returns before anything is changed.
int STSP::load_so(tag_t curve) {
    brevel::stsp::OperationMark mark;
    GeneralData data;
    if (!data.ask(curve)) return STSP_HOST_CURVE_FAILED;
    const BCURVE_GENERAL_data_s& d = *data.get();
    // Runs on every way out from here on, failures included, so the curve is listed as edited even
    // after an undo.
    brevel::ScopeExit listed([curve] { EDITED_LIST_add_to_list(kEditedList, curve); });
    if (d.method == STSP_UI_TYPE_THRU_POINTS) report_coincident_points(d);
    // Set before update_so is called below, so that the loaded curve is edited instead of a new
    // one being created.
    set_spline_tag(curve);
    set_degree(d.degree);
    set_type(d.method);
    set_periodic(d.periodic != 0);
    set_match_knots(d.knot_option == BCURVE_GENERAL_KNOTS_MATCHED);
    set_doubles(knotsAttId, d.knots ? d.n_knots : 0, d.knots);
    // A closed curve carries one parameter more than it has points, for the return to the start: 5
    // points come with 6 parameters.
    const int n_parameters = d.parameters ? d.n_points + (d.periodic ? 1 : 0) : 0;
    set_doubles(parametersAttId, n_parameters, d.parameters);

    const int n = d.n_points;
    int automatic = 0;
    for (int i = 0; i < n; ++i) {
        STSP_cnstr* c = STSP_cnstrFactory::create(this);
        c->set_constraint(STSP_UI_CNSTR_G0, d.points[i]);
        // At a symmetric end the G1 slot holds the symmetry object, as fill_position packs it. It
        // is stored under its own kind, and the magnitude, G2 and G3 are not loaded for that
        // position.
        const bool symmetric_end = (i == 0 && d.first_symmetric) || (i == n - 1 && d.last_symmetric);
        if (symmetric_end) {
            c->set_constraint(STSP_UI_CNSTR_SYMMETRIC, d.g1_directions[i]);
            c->SetCanJournalDeletion(true);
        } else {
            c->set_constraint(STSP_UI_CNSTR_G1, d.g1_directions[i]);
            c->set_constraint(STSP_UI_CNSTR_G1_MAGNITUDE, d.g1_magnitudes[i]);
            c->set_constraint(STSP_UI_CNSTR_G2, d.g2_curvatures[i]);
            c->set_constraint(STSP_UI_CNSTR_G3, d.g3_derivatives[i]);
        }
        c->SetG1DirectionType(d.g1_direction_types[i] == 1 ? STSP_UI_DIR_SECTIONAL : STSP_UI_DIR_PLUS_U);
        c->LoadConstrMethod(d.constraint_types[i], d.g1_direction_types[i]);
        // The key must be set before the position is inserted, since insertion is refused when the
        // key is already taken. Without parameters the index serves as a provisional, distinct
        // key, and reassign_keys replaces it once the curve has been rebuilt.
        const double key = d.parameters ? d.parameters[i] : static_cast<double>(i);
        c->set_key(key);
        // Overwritten on each pass, so after the loop it holds the key of the last position.
        if (d.parameters) OM_set_real(this, end_cnstr_keyAttId, key);
        if (!insert_constraint(c)) {
            mark.undo();
            return STSP_KEY_PRESENT;
        }
        if (c->GetAutoConstraint()) ++automatic;
    }
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    if (record != nullptr && record->settings != nullptr) {
        // The setting follows the curve only when the positions agree: 1 if none is automatic, 0
        // if all are. A mixture leaves it as it was.
        if (automatic == 0)
            record->settings->fix_tangent = 1;
        else if (automatic == n)
            record->settings->fix_tangent = 0;
    }
    // The loaded values go to the dialog before update_so, because that method reads the dialog
    // back first.
    if (record != nullptr && record->dialog != nullptr) {
        UpdateUIData(false);
        mtUpdateItemValues(record->dialog);
    }
    const int status = update_so();
    if (status != 0)
        mark.undo();
    else if (d.parameters == nullptr)
        reassign_keys();
    return status;
}

namespace {

struct AdoptReason {
    int builder_result;
    int status;
    const char* message;
};
// Translates the builder's refusals into this module's statuses: result 2 gives 223 and its
// message. Entries without a message return their status silently, and a result not in the table
// is returned unchanged by adopt_as_so.
constexpr AdoptReason adopt_reasons[] = {
    {1, 222, "Cannot edit the spline as original curve is not a bcurve type"},
    {2, 223, "Cannot edit the spline as original curve is rational"},
    {3, 224, "Cannot edit the spline as original curve has slope type that is not supported"},
    {4, 225, "Cannot edit the spline as original curve has curvature type that is not supported"},
    {5, 226, nullptr},
    {6, 227, nullptr},
};

}  // namespace

// Hands an existing curve to the builder and loads the curve that the builder gives back. A
// request for a spline through points falls back to poles when the curve's defining data cannot
// support it. The builder must already exist.
int STSP::adopt_as_so(tag_t curve) {
    const auto* record = static_cast<STSP_UI_data_t*>(client_data);
    int method = record && record->settings ? record->settings->method : type;
    BCDF_s* defining = nullptr;
    // Captures the pointer by reference because BC_read_df_data fills it later; the cleanup then
    // sees the final value.
    brevel::ScopeExit free_defining([&defining] { BCDF_free_structure(defining); });
    const char* why = nullptr;
    if (method == STSP_UI_TYPE_THRU_POINTS) {
        // The order matters: the least squares test needs the defining data that the branch before
        // it has read and found to be present.
        if (BC_is_spline_out_of_sync(curve))
            why = "Enabling the spline by poles as original spline is out of sync";
        else if (BC_read_df_data(curve, &defining) != 0 || defining == nullptr)
            why = "Enabling the spline by poles as original spline has no defining data";
        else if (BCDF_is_least_squares(defining))
            why = "Enabling the spline by poles as original spline is least squares fitted";
        if (why != nullptr) method = STSP_UI_TYPE_BY_POLES;
    }
    const int result = JA_STUDIO_SPLINE_BUILDER_set_non_parametric_spline(m_builder, curve, method);
    if (result != 0) {
        for (const AdoptReason& r : adopt_reasons)
            if (r.builder_result == result) {
                if (r.message != nullptr) mtStatusArea(r.message);
                return r.status;
            }
        return result;
    }
    tag_t adopted = NULL_TAG;
    JAX_STUDIO_SPLINE_BUILDER_get_curve(m_builder, &adopted);
    if (STSP_UI_get_in_sketch()) SKUTIL_set_initial_override_color(adopted);
    const int status = load_so(adopted);
    // The fallback is explained only after a successful load, so it also comes after any status
    // text that the load itself wrote.
    if (status == 0 && why != nullptr) mtStatusArea(why);
    return status;
}

void STSP::DeleteSO() {
    if (spline_tag == NULL_TAG) return;
    // Kept in a local, since spline_tag is cleared before the last calls that still need the
    // curve.
    const tag_t curve = spline_tag;
    // The range is inclusive: with 4 positions, constraints 0 to 3 are removed.
    if (SO_is_so(curve)) BCURVE_remove_constraint(curve, 0, get_size() - 1);
    set_spline_tag(NULL_TAG);
    gt316(curve);
    RM_set_sleep_state(curve, true);
    // The curve is put to sleep and logged for deletion here; it is not deleted directly.
    UPDATE_log_entity_to_delete(curve);
}

void STSP::CreateBuilder() {
    const auto* record = static_cast<STSP_UI_data_t*>(client_data);
    // A feature record means that an existing feature is being edited. Without one the null tag is
    // passed, and there are no earlier items to go through.
    const tag_t feature = record && record->frec ? FREC_ask_feature_tag(record->frec) : NULL_TAG;
    unsigned builder = 0;
    JA_FEATURE_create_studio_spline_builder(CONTEXT_ask_work_part(), feature, &builder);
    OM_set_tag(this, m_builderAttId, builder);
    if (feature == NULL_TAG || builder == 0) return;
    // The edited feature's items are read once each, as the builder expects.
    tag_t manager = NULL_TAG;
    int length = 0;
    JAX_STUDIO_SPLINE_BUILDER_get_constraint_manager(builder, &manager);
    JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_get_length(manager, &length);
    // The values are discarded; the calls are made for their effect on the builder, which is why
    // one variable serves them all.
    for (int i = 0; i < length; ++i) {
        tag_t item = NULL_TAG, value = NULL_TAG;
        JA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_find_item(manager, i, &item);
        JA_GEOMETRIC_CONSTRAINT_DATA_get_point(item, &value);
        JA_GEOMETRIC_CONSTRAINT_DATA_get_tangent_direction(item, &value);
        JA_GEOMETRIC_CONSTRAINT_DATA_get_tangent_magnitude(item, &value);
        JA_GEOMETRIC_CONSTRAINT_DATA_get_curvature(item, &value);
        JA_GEOMETRIC_CONSTRAINT_DATA_get_curvature_derivative(item, &value);
    }
}

// Writes the spline's settings and positions into the builder, creating it on first use. This is
// not a pure read of the spline: automatic positions lose their stored constraint objects on the
// way.
void STSP::JournalParameters() {
    if (m_builder == NULL_TAG) CreateBuilder();
    const auto* record = static_cast<STSP_UI_data_t*>(client_data);
    const STSP_UI_settings* s = record ? record->settings : nullptr;
    const unsigned b = m_builder;
    if (s != nullptr && s->associative == 1) JA_STUDIO_SPLINE_BUILDER_set_associative(b, true);
    JA_STUDIO_SPLINE_BUILDER_set_input_curve_option(b, s ? s->input_curve_option : 0);
    JA_STUDIO_SPLINE_BUILDER_set_spline_method(b, type);
    JA_STUDIO_SPLINE_BUILDER_set_degree(b, degree);
    JA_STUDIO_SPLINE_BUILDER_set_is_periodic(b, periodic);
    // Same precedence as in update_so: matched knots give 2, otherwise a sketch gives 1, and
    // anything else 0.
    if (type == STSP_UI_TYPE_THRU_POINTS)
        JA_STUDIO_SPLINE_BUILDER_set_match_knots(b, match_knots ? 2 : (STSP_UI_get_in_sketch() ? 1 : 0));
    JA_STUDIO_SPLINE_BUILDER_set_knots(b, knots.length, knots.length > 0 ? static_cast<const double*>(knots.elements)
                                                                          : nullptr);
    JA_STUDIO_SPLINE_BUILDER_set_parameters(
        b, parameters.length, parameters.length > 0 ? static_cast<const double*>(parameters.elements) : nullptr);

    tag_t manager = NULL_TAG;
    JAX_STUDIO_SPLINE_BUILDER_get_constraint_manager(b, &manager);
    Positions positions(this);
    std::vector<tag_t> items(static_cast<std::size_t>(positions.count));
    for (int i = 0; i < positions.count; ++i) {
        STSP_cnstr* c = positions[i];
        tag_t item = NULL_TAG;
        JA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_create_geometric_constraint_data(manager, &item);
        items[static_cast<std::size_t>(i)] = item;
        JA_GEOMETRIC_CONSTRAINT_DATA_set_point(item, c->get_constraint(STSP_UI_CNSTR_G0));
        int ctype = 0, direction_type = 0;
        c->GetAutoCnstrTypeDirection(&ctype, &direction_type);
        // Types 101 to 103 are the automatic ones and go to the builder as 1 to 3. ctype starts at
        // 0, so a position for which no type is filled in takes the explicit path below.
        if (ctype >= 101 && ctype <= 103) {
            JA_GEOMETRIC_CONSTRAINT_DATA_set_automatic_constraint_direction(item, direction_type == 1);
            JA_GEOMETRIC_CONSTRAINT_DATA_set_automatic_constraint_type(item, ctype - 100);
            // An automatic position is recorded by type and direction alone, so its own objects
            // from G1 through the symmetry object are cleared. The loop relies on those kinds
            // having consecutive numbers.
            for (int k = STSP_UI_CNSTR_G1; k <= STSP_UI_CNSTR_SYMMETRIC; ++k) c->set_constraint(k, NULL_TAG);
            continue;
        }
        JA_GEOMETRIC_CONSTRAINT_DATA_set_automatic_constraint_direction(item, false);
        JA_GEOMETRIC_CONSTRAINT_DATA_set_automatic_constraint_type(item, 0);
        // Symmetry counts only at the first and last position, where its object takes the place of
        // the tangent direction, as in fill_position.
        const bool symmetric_end = (i == 0 || i == positions.count - 1) && c->get_symmetric() == 1;
        JA_GEOMETRIC_CONSTRAINT_DATA_set_tangent_direction(
            item, c->get_constraint(symmetric_end ? STSP_UI_CNSTR_SYMMETRIC : STSP_UI_CNSTR_G1));
        JA_GEOMETRIC_CONSTRAINT_DATA_set_tangent_magnitude(item, c->get_constraint(STSP_UI_CNSTR_G1_MAGNITUDE));
        JA_GEOMETRIC_CONSTRAINT_DATA_set_curvature(item, c->get_constraint(STSP_UI_CNSTR_G2));
        JA_GEOMETRIC_CONSTRAINT_DATA_set_curvature_derivative(item, c->get_constraint(STSP_UI_CNSTR_G3));
        JA_GEOMETRIC_CONSTRAINT_DATA_set_has_symmetric_modeling_constraint(item, symmetric_end);
    }
    // The contents are set in one call, in position order, once every item has been filled.
    JA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_set_contents(manager, positions.count, items.data());
}

}  // namespace Norvik
