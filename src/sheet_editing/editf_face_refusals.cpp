// Which picked faces the toolbox may edit: the faces of features it must
// not break are refused, each with its message.
#include <cstdio>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdisplay/highlight.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/feature_body_prep.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/frec.h"
#include "hxfeature/topology_labels.h"
#include "hxmessages/messages.h"
#include "hxmodel/iset_ui.h"
#include "hxmodel/sweep.h"
#include "hxmodel/udf.h"
#include "sheet_editing/editf_face_toolbox.h"

namespace {

// A null name means the message stands alone, while an empty one still goes through the formatted
// line. Both callers return true to their own caller after this, so a face gets one message per
// refusal.
void refuse(tag_t face, const char* text, const char* name = nullptr) {
    gt310(face);
    char line[EDITF_FEATURE_NAME_SIZE];
    // A line longer than the buffer is cut, as the message area would cut it.
    if (std::snprintf(line, sizeof line, "%s %s", nat110(text), name ? name : "") < 0) line[0] = '\0';
    const char* shown = name ? line : nat110(text);
    mtMessage(MT_MESSAGE_ERROR, &shown, 1);
}

void refuse_naming(tag_t face, const char* text, FEATURE_RECORD_p_t frec) {
    char* name = get_proper_feature_name(frec);
    // The name string is released here, after refuse has copied it into its own line, so nothing
    // may keep the pointer beyond this call.
    brevel::ScopeExit free_name([name] { SM_free(name); });
    refuse(face, text, name ? name : "");
}

// Whether every edge of the face bounds another face too.
bool bounded_by_other_faces(tag_t face) {
    const tag_t kernel_face = ES_solid_ask_keldon_tag(face);
    int n_edges = 0;
    tag_t* edges = nullptr;
    const int status = JQ_FACE_ask_edges(kernel_face, &n_edges, &edges);
    // Set up before the status test so that the early return passes through it as well.
    brevel::ScopeExit free_edges([&edges] { SM_free(edges); });
    if (status != 0) return false;
    bool bounded = true;
    // Stops at the first edge that fails. A face without edges never enters the loop and counts as
    // bounded.
    for (int i = 0; i < n_edges && bounded; ++i) {
        int n_faces = 0;
        tag_t* faces = nullptr;
        brevel::ScopeExit free_faces([&faces] { SM_free(faces); });
        // An edge with one face is a free edge, and an edge whose faces cannot be read is treated
        // the same way.
        bounded = JQ_EDGE_ask_faces(edges[i], &n_faces, &faces) == 0 && n_faces >= 2;
    }
    return bounded;
}

// The refusal of one reference of the face, or false when it may be edited.
bool refused(int operation, tag_t face, tag_t fref, bool first_reference) {
    FEATURE_RECORD_p_t frec = nullptr, master = nullptr;
    FREF_ask_face_label_of_fref(fref, &frec);
    if (frec != nullptr) ui_get_master_feature(frec, &master);
    if (master != nullptr) {
        if (SWEEP_is_trimmed(master)) {
            refuse(face, "Cannot edit face of thru or trimmed feature");
            return true;
        }
        if (ui_is_udf_component(master) || ui_is_udf_feature(master)) {
            refuse(face, "Cannot edit face of user defined feature");
            return true;
        }
        if (!FMA_can_be_converted(master)) {
            refuse_naming(face, "Cannot edit face of feature", master);
            return true;
        }
        char later[EDITF_FEATURE_NAME_SIZE];
        if (ui_editf_face_modified_later(master, face, later)) {
            refuse(face, "Cannot edit face modified by feature", later);
            return true;
        }
    }
    // The edge test depends on the face and not on the reference, so running it for the first
    // reference is enough.
    if (operation == EDITF_REPLACE_FACE && first_reference && !bounded_by_other_faces(face)) {
        refuse(face, "Selected face must be bounded by other faces");
        return true;
    }
    return false;
}

}  // namespace

// References are added as the loop goes, so a refusal does not take back earlier ones: if the
// third of three new references is refused, the first two stay listed and counted, and the result
// is false.
bool ui_editf_face_keep_acceptable(int operation, tag_t face, tag_t face_list, int* count) {
    int n_refs = 0;
    tag_t* frefs = nullptr;
    const int status = FREF_ask_frefs_of_face(ES_solid_ask_keldon_tag(face), &n_refs, &frefs);
    brevel::ScopeExit free_refs([&frefs] { SM_free(frefs); });
    // A face whose references cannot be read is turned down without a message, and the list and
    // count stay as they were.
    if (status != 0) return false;
    bool kept = true;
    for (int i = 0; i < n_refs && kept; ++i) {
        if (refused(operation, face, frefs[i], i == 0)) {
            kept = false;
            continue;
        }
        int position = 0;
        if (KI_srchtg(face_list, frefs[i], &position) == 0 && position > 0) continue;
        int size = 0;
        KI_colist(face_list, &size);
        // Positions start at 1, so size + 1 appends: an empty list is written at 1. The size is
        // asked again for each reference because the previous pass may have added one.
        if (CM_ptcmtgli(face_list, size + 1, 1, &frefs[i]) == 0) ++*count;
    }
    return kept;
}
