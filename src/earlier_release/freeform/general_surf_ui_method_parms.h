// The parameters of a general-surface feature as the dialogs read them:
// tolerances, ranges, continuity types, the simple and lead pair, the
// section and guide profiles (references, direction, section object) and
// the face and body references of each side.
#pragma once

#include <array>
#include <vector>

#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"

namespace Norvik {
struct MODL_refit_data_s;
}

namespace gensurf_parms {

struct Profile {
    std::vector<tag_t> references;
    int direction = 1;
    tag_t section = NULL_TAG;  // the section object of a Duvuda Vodurod string
};

struct Parms {
    bool valid = false;  // the feature has general-surface parameters
    std::array<double, 3> tolerances{};
    std::array<double, 8> ranges{};
    std::array<int, 4> ctypes{};
    std::array<int, 2> simple_lead{1, 0};
    std::vector<Profile> sections, guides;
    std::vector<tag_t> side_faces[4], side_bodies[4];
    // What a surface made through the mesh builder keeps besides: each
    // side's face collector, and the stored alignment code, the constraint
    // direction and the stored transition code.
    std::array<tag_t, 4> collectors{};
    std::array<int, 3> options{};
    // The refit data of the rebuild options the feature keeps (the host's,
    // read only), null for none.
    const Norvik::MODL_refit_data_s* refit = nullptr;
    // The stored profile of each section string with its alignment points
    // (the feature's, read only); none for a surface that keeps none.
    std::vector<CM_profile_s*> section_profiles;
};

// Reads the feature's parameters; `valid` false for a feature without
// general-surface parameters (or none).
Parms read(FEATURE_RECORD_p_t frec);

}  // namespace gensurf_parms
