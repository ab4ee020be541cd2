// The direction the blend dialogs ask for through the host's direction
// sub-dialog: the default and the answer in absolute coordinates, the
// sub-dialog working in the work part's; a picked datum axis also gives its
// point.
#include "surfaces_from_curves/skin_datum_axis.h"

#include <cstdio>
#include <cstring>

#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxgeom/datum_absolute.h"
#include "hxgeom/smart_direction.h"
#include "hxpartdoc/part.h"
#include "hxuihelp/ui_dirr.h"
#include "hxundo/undo.h"

namespace {

constexpr int kDirectionScope = 3;

// The datum axis a direction was made from, or NULL_TAG.
tag_t datum_axis_of(tag_t direction) {
    Norvik::OM::Set* parents = OM_create_tag_set();
    if (parents == nullptr) return NULL_TAG;
    brevel::ScopeExit drop([parents] { OM_delete_object(parents); });
    tag_t axis = NULL_TAG;
    int count = 0;
    tag_t* members = nullptr;
    if (SO_ask_parents(direction, 1, parents) == 0 && OM_flatten_tag_set(parents, &count, &members) == 0)
        for (int i = 0; i < count && axis == NULL_TAG; ++i)
            if (RM_ask_entity_type(members[i]) == ENTITY_TYPE_DATUM_AXIS) axis = members[i];
    SM_free(members);
    return axis;
}

}  // namespace

int SKIN_sel_datum_axis_filter(tag_t object, void*) { return datum_ftn_is_an_absolute_datum(object) ? 0 : 1; }

int SKIN_sel_datum_axis(const char* cue, int cue_flag, int* method, double direction[3], int allow_absolute_datums,
                        double point[3], int* datum_method, tag_t* datum_tag, Norvik::FEATURE_RECORD** feature,
                        int* response) {
    if (datum_method != nullptr) *datum_method = 0;
    if (datum_tag != nullptr) *datum_tag = NULL_TAG;
    if (feature != nullptr) *feature = nullptr;
    const int was_unlocked = undo_is_unlocked() ? 1 : 0;
    brevel::UndoButtonSetting locked(false);
    brevel::SelectionScope scope(kDirectionScope);
    if (response != nullptr) *response = UI_DIRR_CANCEL;
    UI_DIRR_options_s options{};
    UI_DIRR_init_options(&options);
    // The stand-in's options keep no member for the cue flag: it is not passed on.
    (void)cue_flag;
    if (method != nullptr) options.method = *method;
    std::snprintf(options.cue, sizeof options.cue, "%s", cue != nullptr ? cue : "");
    if (direction != nullptr)
        CONTEXT_adjust_direction(CONTEXT_DISPLAYED_PART, direction, CONTEXT_WORK_PART, options.vector);
    if (allow_absolute_datums == 0) options.filter = &SKIN_sel_datum_axis_filter;
    int answer = UI_DIRR_CANCEL;
    const tag_t made = UI_DIRR_construct(&options, -2, &answer);
    if (response != nullptr) *response = answer;
    if (answer != UI_DIRR_OK || made == NULL_TAG) return was_unlocked;
    if (const tag_t axis = datum_axis_of(made); axis != NULL_TAG) {
        if (point != nullptr) DAXIS_ask_point(axis, point);
        if (direction != nullptr) DAXIS_ask_direction(axis, direction);
        if (datum_method != nullptr) *datum_method = SKIN_DATUM_AXIS_PICKED;
        // The axis and its feature: a caller makes the axis's edge reference from them.
        if (datum_tag != nullptr) *datum_tag = axis;
        if (feature != nullptr) *feature = MODL_ask_feature_of_rm_entity(axis);
    }
    double chosen[3] = {0, 0, 0};
    if (DIRR_ask_direction(made, chosen) == 0 && direction != nullptr)
        CONTEXT_adjust_direction(CONTEXT_WORK_PART, chosen, CONTEXT_DISPLAYED_PART, direction);
    if (method != nullptr) *method = options.method;
    return was_unlocked;
}
