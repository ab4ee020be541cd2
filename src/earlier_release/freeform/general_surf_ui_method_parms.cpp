// Reads the parameters of a general-surface feature from its parameters
// object (see general_surf_ui_method_parms.h).
#include "earlier_release/freeform/general_surf_ui_method_parms.h"

#include <algorithm>

#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxmodelgeom/freeform_parms.h"

namespace gensurf_parms {
namespace {

using P = Norvik::GENERAL_SURF_parms;

int length_of(Norvik::FEATURE_PARMS* parms, const Norvik::OM::AttributeId& att) {
    int length = 0;
    // A failed length enquiry reads as 0, so the readers below return an empty list for an
    // attribute that cannot be read.
    return OM_ask_array_length(parms, att, &length) == 0 ? length : 0;
}

std::vector<int> ints_of(Norvik::FEATURE_PARMS* parms, const Norvik::OM::AttributeId& att) {
    std::vector<int> values(static_cast<std::size_t>(length_of(parms, att)));
    // A failed read empties the list again. Otherwise its zeros from construction would pass for
    // stored values.
    if (!values.empty() && OM_ask_ints(parms, att, values.data()) != 0) values.clear();
    return values;
}

std::vector<double> reals_of(Norvik::FEATURE_PARMS* parms, const Norvik::OM::AttributeId& att) {
    std::vector<double> values(static_cast<std::size_t>(length_of(parms, att)));
    if (!values.empty() && OM_ask_reals(parms, att, values.data()) != 0) values.clear();
    return values;
}

std::vector<tag_t> tags_of(Norvik::FEATURE_PARMS* parms, const Norvik::OM::AttributeId& att) {
    std::vector<tag_t> values(static_cast<std::size_t>(length_of(parms, att)));
    if (!values.empty() && OM_ask_tags(parms, att, values.data()) != 0) values.clear();
    return values;
}

// Copies as many values as both sides have room for. Two stored values for a three-element array
// leave the third at its default, and surplus stored values are dropped.
template <typename T, std::size_t N>
void copy_into(const std::vector<T>& from, std::array<T, N>& to) {
    std::copy_n(from.begin(), std::min(from.size(), N), to.begin());
}

// Splits `refs` by `counts` into profiles (a short array ends the split).
std::vector<Profile> profiles_of(const std::vector<int>& counts, const std::vector<int>& directions,
                                 const std::vector<tag_t>& objects, const std::vector<tag_t>& refs) {
    std::vector<Profile> profiles;
    std::size_t next = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // A negative count is taken as 0 and gives a profile without references, so later profiles
        // keep their index.
        const auto n = static_cast<std::size_t>(std::max(counts[i], 0));
        // With counts {2, 3} and four references, the first profile takes references 0 and 1; the
        // second would need five in all, so the split ends with one profile.
        if (next + n > refs.size()) break;
        Profile profile;
        profile.references.assign(refs.begin() + static_cast<std::ptrdiff_t>(next),
                                  refs.begin() + static_cast<std::ptrdiff_t>(next + n));
        // Only a negative stored value gives -1. Zero, positive and missing directions give 1, so
        // a profile has no undefined direction.
        profile.direction = i < directions.size() && directions[i] < 0 ? -1 : 1;
        profile.section = i < objects.size() ? objects[i] : NULL_TAG;
        profiles.push_back(std::move(profile));
        next += n;
    }
    return profiles;
}

// Counts {1, 0, 2} with three references give side 0 the first, side 1 none and side 2 the last
// two. Side 3 has no count and stays empty, as does every side from the first one whose count
// exceeds what is left.
void split_sides(const std::vector<int>& counts, const std::vector<tag_t>& refs, std::vector<tag_t> (&sides)[4]) {
    std::size_t next = 0;
    for (std::size_t side = 0; side < 4 && side < counts.size(); ++side) {
        const auto n = static_cast<std::size_t>(std::max(counts[side], 0));
        if (next + n > refs.size()) return;
        sides[side].assign(refs.begin() + static_cast<std::ptrdiff_t>(next),
                           refs.begin() + static_cast<std::ptrdiff_t>(next + n));
        next += n;
    }
}

}  // namespace

Parms read(FEATURE_RECORD_p_t frec) {
    Parms parms;
    // Without a feature, or with parameters of another class, the defaults go back with valid
    // false.
    Norvik::FEATURE_PARMS* own = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
    if (own == nullptr || !OM_check_ptr_class(own, Norvik::GENERAL_SURF_parmsClassId)) return parms;
    // Valid depends on the class of the parameters only. An attribute that is missing or
    // unreadable leaves its default and does not change it.
    parms.valid = true;
    copy_into(reals_of(own, P::tolerancesAttId), parms.tolerances);
    copy_into(reals_of(own, P::rangesAttId), parms.ranges);
    copy_into(ints_of(own, P::ctypesAttId), parms.ctypes);
    copy_into(ints_of(own, P::simple_leadAttId), parms.simple_lead);
    parms.sections = profiles_of(ints_of(own, P::section_countsAttId), ints_of(own, P::section_directionsAttId),
                                 tags_of(own, P::section_objectsAttId), tags_of(own, P::section_refsAttId));
    parms.guides = profiles_of(ints_of(own, P::guide_countsAttId), ints_of(own, P::guide_directionsAttId),
                               tags_of(own, P::guide_objectsAttId), tags_of(own, P::guide_refsAttId));
    copy_into(tags_of(own, P::constraint_collectorsAttId), parms.collectors);
    copy_into(ints_of(own, P::optionsAttId), parms.options);
    parms.section_profiles.resize(static_cast<std::size_t>(length_of(own, P::section_profilesAttId)));
    // The list starts out filled with null pointers and is emptied if the read fails, so those
    // nulls are not mistaken for stored profiles.
    if (!parms.section_profiles.empty() &&
        OM_ask_pointers(own, P::section_profilesAttId, reinterpret_cast<void**>(parms.section_profiles.data())) != 0)
        parms.section_profiles.clear();
    void* refit = nullptr;
    if (OM_ask_pointer(own, P::do_refitAttId, &refit) == 0) parms.refit = static_cast<const Norvik::MODL_refit_data_s*>(refit);
    split_sides(ints_of(own, P::side_face_countsAttId), tags_of(own, P::side_face_refsAttId), parms.side_faces);
    split_sides(ints_of(own, P::side_body_countsAttId), tags_of(own, P::side_body_refsAttId), parms.side_bodies);
    return parms;
}

}  // namespace gensurf_parms
