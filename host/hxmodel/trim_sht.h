// Trim-body features of the older kind: the parameters object the classic
// edit reads and writes (its side flag, its tool objects and their face
// references), and the host's queries of how such a feature is edited.
// Direct writes of the members are preceded by OM_log on the object, so that
// undo restores them.
#pragma once

#include <vector>

#include "hxfeature/frec.h"

namespace Norvik {

class TRIM_SHT_PARMS : public FEATURE_PARMS {
public:
    static constexpr int max_tools = 64;
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(TRIM_SHT_PARMS); }

    int reversed;                    // the tool's side is reversed
    int n_eids;
    tag_t eids[max_tools];           // the tool objects: faces, planes, datum planes (host tags)
    int n_frefs;
    tag_t frefs[max_tools];          // the face references of the tool faces
    double old_face_normal[3];

protected:
    TRIM_SHT_PARMS(int memoryType, void* context);
};

extern OM::ClassId TRIM_SHT_PARMSClassId;

}  // namespace Norvik

// What TRIM_migrate_trim_feature answers for a feature the host moved to
// the newer trim data: its edit no longer goes to the block command.
inline constexpr int TRIM_ERR_MIGRATED = 3715010;
inline constexpr int TRIM_ERR_NOT_A_TRIM = 3715001;  // no trim-body feature

// Brings an older trim-body feature's data up to date: 0, TRIM_ERR_MIGRATED
// as the feature's fixture says, or TRIM_ERR_NOT_A_TRIM.
int TRIM_migrate_trim_feature(FEATURE_RECORD_p_t frec);
// Whether the trim feature depends on a feature of the newer kind (its
// edit then stays with the classic tool menu or the block command).
logical TRIM_is_dependent(FEATURE_RECORD_p_t frec);
// Rebuilds the face references (`frefs`) from the tool objects (`eids`):
// one per face that has one, in order (logged for undo). 0, or
// TRIM_ERR_NOT_A_TRIM.
int TRIM_create_trim_fref_vla(FEATURE_RECORD_p_t frec);

namespace hx::trim {

// What a fixture's trim feature holds.
struct Stored {
    tag_t tool_body = NULL_TAG;      // kernel body (FREC_ask_tool_body); NULL_TAG for none
    std::vector<tag_t> tools;        // eids (host tags); their face references are made
    bool reversed = false;
    bool dependent = false;
    int migrate_answer = 0;          // what TRIM_migrate_trim_feature answers
};

// Stores `stored` in the trim feature without logging (a fixture); false for
// a feature of another class.
bool store(tag_t feature, const Stored& stored);
// The feature's parameters object, or null.
Norvik::TRIM_SHT_PARMS* parms_of(tag_t feature);

}  // namespace hx::trim
