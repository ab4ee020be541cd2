// Session lines of the weight service:
//
//   mass-props wing 0.0078 1200 5000 39      what a calculation of the part (or
//                                            occurrence) finds: density, area,
//                                            volume, mass [, centre X Y Z]
//   mass-props wing asserted 0.0078 1200 5000 42
//                                            the same values asserted (undoable)
//   mass-props wing limit 0.5 2.5            minimum and maximum weight limits,
//                                            units type 0 (-1: none; undoable)
//   expect weight wing assertion 42          the asserted mass (`none`: no assertion)
//   expect weight wing limit -1 2.5          the minimum and maximum limits, units
//                                            type 0 (-1: none)
//
// Values are in the weight units of the work part (gram-millimetre for a
// millimetre part, pound-inch for an inch part).
#include <cmath>

#include "hxcore/om_tag_set.h"
#include "hxentity/masspr.h"
#include "hxmodelgeom/mass_props.h"
#include "hxcore/om_object.h"
#include "standin/real_text.h"
#include "standin/session.h"

namespace hx::session {
namespace {

// Resolves a session name to its tag. The kind found for the name is handed on to the lookup, so
// parts and components share this one path; a name of any other kind ends the line with a
// SessionError.
tag_t weighed(const Replay& replay, const std::string& name) {
    const std::string kind = replay.kind_of(name);
    if (kind != "part" && kind != "tag") throw SessionError("\"" + name + "\" is no part or component");
    return static_cast<tag_t>(replay.lookup(name, kind));
}

// The classic analyses' programmed answers: `mass-props solids|sheets
// RESULT... [errors ERROR...] [unconverged]` (results by position of the
// 48-real array, errors of the 13-real array) and `mass-props face FACE AREA`.
bool program_classic(Replay& replay, const Line& line) {
    const std::string& what = line.arg(0);
    if (what == "face") {
        if (line.arg_count() != 3) throw SessionError("mass-props face FACE AREA");
        const double area = line.real(2);
        // Written as a negated comparison so that a NaN, for which every comparison is false, is
        // refused along with negative areas.
        if (!(area >= 0)) throw SessionError("a face area is 0 or more");
        hx::mass::set_face_area(static_cast<tag_t>(replay.lookup(line.arg(1), "tag")), area);
        return true;
    }
    // False hands the line back to the object form. The words face, solids and sheets are taken
    // before that, so an object with one of these names cannot be given weight data by this
    // keyword.
    if (what != "solids" && what != "sheets") return false;
    std::vector<double> results, errors;
    bool converged = true, in_errors = false;
    // The word errors redirects the numbers after it, while unconverged may stand anywhere without
    // changing the target. For example, "solids 1 2 errors 0.1 unconverged" gives results {1, 2},
    // errors {0.1} and converged false.
    for (std::size_t i = 1; i < line.arg_count(); ++i) {
        if (line.arg(i) == "errors") {
            in_errors = true;
        } else if (line.arg(i) == "unconverged") {
            converged = false;
        } else {
            (in_errors ? errors : results).push_back(line.real(i));
        }
    }
    if (results.size() > QXMASS_RESULT_COUNT || errors.size() > QXMASS_ERROR_COUNT)
        throw SessionError("mass-props takes at most 48 results and 13 errors");
    if (what == "solids")
        hx::mass::program_solids(results, errors, converged);
    else
        hx::mass::program_sheets(results, errors, converged);
    return true;
}

const KeywordRegistrar mass_props_kw{{
    "mass-props",
    "mass-props OBJECT [asserted] DENSITY AREA VOLUME MASS [X Y Z], mass-props OBJECT limit MIN MAX, "
    "mass-props solids|sheets RESULT... [errors ERROR...] [unconverged], mass-props face FACE AREA",
    2, 64,
    [](Replay& replay, const Line& line) {
        if (program_classic(replay, line)) return;
        // The longest classic line has 1 + 48 + 1 + 13 + 1 = 64 words, but an object line ends at
        // 9: the name, asserted and seven values.
        if (line.arg_count() > 9) throw SessionError("mass-props OBJECT takes at most 8 values");
        const tag_t object = weighed(replay, line.arg(0));
        if (line.arg(1) == "limit") {
            if (line.arg_count() != 4) throw SessionError("mass-props OBJECT limit MIN MAX");
            const double minimum = line.real(2), maximum = line.real(3);
            // Limits go in as units type 0 whatever the work part's units are, unlike the weight
            // values below. The maximum is tried only once the minimum is accepted, so the status
            // reported is that of the first refusal.
            int status = MASSPR_set_min_weight(object, QF_WEIGHT_units_lbm_in, minimum);
            if (status == 0) status = MASSPR_set_max_weight(object, QF_WEIGHT_units_lbm_in, maximum);
            if (status != 0) throw SessionError("the weight service refused the limits (" + std::to_string(status) + ")");
            return;
        }
        const bool asserted = line.arg(1) == "asserted";
        // The values start one word later after asserted: "wing 0.0078 1200 5000 39" has 5 words
        // and first 1, the asserted form 6 words and first 2, and both leave 4 values.
        const std::size_t first = asserted ? 2 : 1;
        const std::size_t values = line.arg_count() - first;
        if (values != 4 && values != 7) throw SessionError("mass-props takes 4 values, or 7 with the centre");
        MASSPR_props_s props = hx::weight::empty_props();
        props.units = MASSPR_ask_root_part_units();
        props.density = line.real(first);
        props.area = line.real(first + 1);
        props.volume = line.real(first + 2);
        props.mass = line.real(first + 3);
        // With four values the loop never runs and the centre stays as empty_props left it.
        for (std::size_t k = 0; values == 7 && k < 3; ++k) props.centre[k] = line.real(first + 4 + k);
        // Without asserted the record is only what a later calculation will find; the asserted
        // form goes through the service itself and changes the data kept with the object.
        if (!asserted) {
            hx::weight::program(object, props);
            return;
        }
        props.accuracy = 1.0;
        // State 2 marks these four quantities as given instead of calculated.
        props.density_state = props.area_state = props.volume_state = props.mass_state = 2;
        Norvik::OM::Set* set = OM_create_tag_set();
        int status = OM_insert_into_tag_set(set, object);
        if (status == 0) status = MASSPR_place_assertions(set, &props, false);
        // Deleted before the status is tested, so that a refusal, which throws, does not leave the
        // temporary set behind.
        OM_delete_object(set);
        if (status != 0) throw SessionError("the weight service refused the assertion (" + std::to_string(status) + ")");
    },
}};

// The tolerance is absolute (1e-9) up to magnitude 1 and relative above it: at 5000 a difference
// of 5e-6 still passes. A NaN matches nothing.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b))); }

const ExpectationRegistrar weight_kind{{
    "weight", "weight OBJECT assertion MASS|none, weight OBJECT limit MIN MAX", 3, 4,
    [](Replay& replay, const Line& line) -> std::string {
        const tag_t object = weighed(replay, line.arg(0));
        if (line.arg(1) == "limit") {
            // No limit is compared as the plain number -1, so "limit -1 2.5" expects no minimum
            // and a maximum of 2.5.
            const double minimum = MASSPR_ask_minimum_limit(object), maximum = MASSPR_ask_maximum_limit(object);
            if (near(minimum, line.real(2)) && near(maximum, line.real(3))) return "";
            return "the limits are " + hx::real_text(minimum) + " " + hx::real_text(maximum);
        }
        const MASSPR_props_s* kept = hx::weight::kept(object);
        // An inherited assertion counts too. A record that is calculated, or whose assertions were
        // removed, does not, even though it holds a mass.
        const bool asserted = kept && (kept->cache_state == MASSPR_cache_asserted || kept->cache_state == MASSPR_cache_inherited);
        // Tested before the argument is read as a number, because none is not one. Past the next
        // line kept cannot be null, so its mass can be read.
        if (line.arg(2) == "none") return asserted ? "an assertion of mass " + hx::real_text(kept->mass) : "";
        if (!asserted) return "no assertion";
        return near(kept->mass, line.real(2)) ? "" : "an assertion of mass " + hx::real_text(kept->mass);
    },
    {"MASSPR_place_assertions", "MASSPR_set_min_weight", "MASSPR_set_max_weight"},
    [](const Line& line) {
        // Ties each form to its own word count, since 3 to 4 words alone would let through a limit
        // without its maximum. The handler relies on this when it treats whatever is not limit as
        // an assertion.
        if (line.arg(1) == "limit" && line.arg_count() == 4) return;
        if (line.arg(1) == "assertion" && line.arg_count() == 3) return;
        throw SessionError("expect weight OBJECT assertion MASS|none, or expect weight OBJECT limit MIN MAX");
    },
}};

}  // namespace
}  // namespace hx::session
