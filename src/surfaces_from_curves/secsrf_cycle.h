// What one cycle of the section surface command collects and hands to the
// host's creation, and the settings the command remembers from cycle to
// cycle and from command to command.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxdialog/gt.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxmodel/secsrf_feature.h"
#include "hxmodelgeom/rebuild.h"

namespace Norvik {
class MODL_law;
}

namespace brevel::secsrf {

// Section and fitting types.
inline constexpr int section_conic = 0;
inline constexpr int section_cubic = 1;
inline constexpr int section_quintic = 2;

// Classic responses of the steps.
inline constexpr int response_back = 1;
inline constexpr int response_cancel = 2;
inline constexpr int response_ok = 3;
inline constexpr int response_failed = 4;  // a creation inside the steps failed

// The creation-options choices, four ints in the dialog's order.
struct Settings {
    int palette = -1;  // -1 until a method has been chosen
    int apex_curve = 0;
    int section_type = section_conic;
    int fitting_type = 0;  // 0 Cubic, 1 Quintic
};

// The rebuild choices of the fitting direction, kept as values: each
// opening of the options dialog and each creation gets a host record filled
// from them.
struct RebuildChoices {
    bool made = false;
    int rebuild_type[2] = {};
    int degree[2] = {3, 3};
    int max_degree[2] = {};
    int max_segments[2] = {};
    double tolerance[3] = {};
    char text[3][40] = {};
};

struct Remembered {
    Settings settings;
    RebuildChoices rebuild;
    int bridge_option = 1;  // the fillet bridge's Bridge Section option
    int bridge_match = 1;   // the match value of the last accepted Match Curvatures drag
    bool reset_point_options = true;  // the pivot's point constructor starts from reset options
    LOC_options_s point_options{};
};
Remembered& remembered();

struct Cycle {
    int selector = 0;        // the method number whose steps run (21: the swoop cycle)
    int method = 0;          // the number the feature stores
    int section_type = section_conic;
    CMP_profile_s strings[SECSRF_string_slots] = {};
    CMP_profile_s spine = {};
    tag_t* faces[2] = {nullptr, nullptr};
    int face_count[2] = {0, 0};
    int rho_method = 0;
    double rho_value = 0.5;
    Norvik::MODL_law* rho_law = nullptr;
    Norvik::MODL_law* radius_law = nullptr;
    Norvik::MODL_law* angle_law = nullptr;
    int side = 1;
    int confirm = 0;  // "Confirm - if multiple solutions" of methods 18 and 19
    int ints[SECSRF_int_values] = {};
    double reals[SECSRF_real_values] = {};
    bool rollback = true;   // Back or Cancel undoes the cycle's mark
    int response = response_ok;
    FEATURE_RECORD_p_t feature = nullptr;
    int error = 0;
    CM_profile* spine_curve = nullptr;  // the spine's representation, shared by the steps
    // Representations the host refused to delete: deleted again when the
    // cycle ends, so that none is left stored.
    std::vector<CM_profile*> undeleted_spines;
};

// The modelling distance tolerance, and the spine's shared representation
// made on demand (null when there is no spine).
double distance_tolerance();
CM_profile* spine_representation(Cycle& cycle);
// Deletes the shared representation, if any; one the host refuses to
// delete is kept aside for delete_undeleted_spines.
void forget_spine_representation(Cycle& cycle);
// At the end of a cycle: deletes the representations kept aside.
void delete_undeleted_spines(Cycle& cycle);
// The host's rebuild record for one creation, filled from the remembered
// choices (null when the host makes none); free it with
// REBUILD_init_api_data(REBUILD_FREE, ...).
REBUILD_data_s* rebuild_record();

}  // namespace brevel::secsrf
