// Global Shaping's features: the selection split into faces and bodies,
// grouped by the host, one feature per group with the law data read back
// from the feature before it; or the edited feature changed.
#include <algorithm>

#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxfeature/parms_classes.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/feature_builders.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps.h"
#include "hxvehicle/die_punch.h"
#include "sheet_editing/overcrown_ui.h"

namespace {

constexpr int kBuilderVersion = 3;  // law versions from 3 on are made through the feature builder

// Host blocks of one selection split: faces and bodies.
struct Split {
    int n_faces = 0, n_bodies = 0;
    tag_t* faces = nullptr;
    tag_t* bodies = nullptr;
    Split() = default;
    Split(const Split&) = delete;
    Split& operator=(const Split&) = delete;
    ~Split() noexcept(false) {
        end_.run([this] {
            brevel::ScopeExit free_faces([this] { SM_free(faces); });
            SM_free(bodies);
        });
    }
    brevel::GuardEnd end_;
};

// Host blocks of one grouping.
struct Groups {
    int count = 0;
    int* sizes = nullptr;
    tag_t** lists = nullptr;
    Groups() = default;
    Groups(const Groups&) = delete;
    Groups& operator=(const Groups&) = delete;
    ~Groups() noexcept(false) {
        end_.run([this] {
            brevel::ScopeExit free_sizes([this] { SM_free(sizes); });
            brevel::ScopeExit free_array([this] { SM_free(lists); });
            for (int g = 0; lists != nullptr && g < count; ++g) SM_free(lists[g]);
        });
    }
    // Frees one group's list as soon as its feature is made.
    void release(int g) {
        SM_free(lists[g]);
        lists[g] = nullptr;
    }
    brevel::GuardEnd end_;
};

void split_selection(UI_STEPS_data_s* engine, Split& split) {
    tag_t* selected = nullptr;
    int count = 0;
    UI_STEPS_ask_selected_array(engine, 0, &selected, &count);
    brevel::ScopeExit free_selected([selected] { SM_free(selected); });
    OVERCROWN_separate_faces(count, selected, &split.n_faces, &split.faces, &split.n_bodies, &split.bodies);
}

// The feature's law-surface parameters, looked up once per record.
void* law_parms_of(OVERCROWN_s& record) {
    if (record.law.law_parms != nullptr || record.frec == nullptr) return record.law.law_parms;
    OM_attribute_t attribute{};
    if (OM_lookup_attribute(Norvik::OVERCROWN_feature_parmsClassId, "law_surf", &attribute) != 0) return nullptr;
    void* parms = nullptr;
    OM_ask_pointer(FREC_ask_parms_of_frec(record.frec), attribute, &parms);
    record.law.law_parms = parms;
    return parms;
}

// The law data of the next feature starts from the feature just made.
void refresh_law_data(OVERCROWN_s& record) {
    LAW_SURF_read_parms(false, record.frec, law_parms_of(record), &record.law);
    record.frec = nullptr;
    record.law.law_parms = nullptr;
    LAW_SURF_populate_parms(&record.law);
    LAW_SURF_free_data(&record.law);
}

// After a failure: the law data of the last feature made, read back and freed.
void settle_law_data(OVERCROWN_s& record) {
    if (record.frec == nullptr) return;
    LAW_SURF_read_parms(false, record.frec, law_parms_of(record), &record.law);
    LAW_SURF_free_data(&record.law);
}

int make_feature(OVERCROWN_s& record, tag_t feature) {
    if (record.law.version < kBuilderVersion)
        return feature == NULL_TAG ? OVERCROWN_create_frec(&record) : OVERCROWN_populate_parms(2, &record);
    unsigned builder = 0;
    if (const int code = JA_FEATURE_create_overcrown_feature_builder(CONTEXT_ask_work_part(), feature, &builder))
        return code;
    brevel::ScopeExit destroy([builder] { JA_BUILDER_destroy(builder); });
    return JAUTL_OVERCROWN_edit_overcrown_feature(builder, &record);
}

// One feature per group, stopping at the first failure. `made` tells
// whether a feature was made before, so its law data comes first.
int make_per_group(OVERCROWN_s& record, Groups& groups, bool& made) {
    for (int g = 0; g < groups.count; ++g) {
        if (made) refresh_law_data(record);
        record.faces = groups.lists[g];
        record.n_faces = groups.sizes[g];
        int code = 0;
        try {
            code = make_feature(record, NULL_TAG);
        } catch (...) {
            record.faces = nullptr, record.n_faces = 0;
            record.frec = nullptr;
            record.law.law_parms = nullptr;
            LAW_SURF_free_data(&record.law);
            throw;
        }
        record.faces = nullptr, record.n_faces = 0;
        groups.release(g);
        if (code != 0) return code;
        made = true;
    }
    return 0;
}

int edit(UI_STEPS_data_s* engine, OVERCROWN_s& record) {
    Split split;
    split_selection(engine, split);
    // Bodies selected replace the feature's faces.
    tag_t*& taken = split.n_bodies > 0 ? split.bodies : split.faces;
    SM_free(record.faces);
    record.n_faces = split.n_bodies > 0 ? split.n_bodies : split.n_faces;
    record.faces = std::exchange(taken, nullptr);
    const tag_t feature = record.frec->Tag();
    const int code = make_feature(record, feature);
    if (record.law.version < kBuilderVersion) UPDATE_log_object_to_update(feature);
    return code;
}

int create(UI_STEPS_data_s* engine, OVERCROWN_s& record) {
    Split split;
    split_selection(engine, split);
    const double tolerance = record.law.region.distance_tolerance;
    SM_free(record.faces);
    record.faces = nullptr, record.n_faces = 0;
    bool made = false;
    int code = 0;
    if (split.n_faces > 0) {
        Groups faces;
        OVERCROWN_group_faces(split.n_faces, split.faces, tolerance, &faces.count, &faces.sizes, &faces.lists);
        code = make_per_group(record, faces, made);
    }
    if (code == 0 && split.n_bodies > 0) {
        Groups bodies;
        OVERCROWN_group_bodies(split.n_bodies, split.bodies, tolerance, &bodies.count, &bodies.sizes, &bodies.lists);
        code = make_per_group(record, bodies, made);
    }
    if (code != 0) settle_law_data(record);
    return code;
}

}  // namespace

int OVERCROWN_create_or_edit_features(UI_STEPS_data_s* engine, OVERCROWN_s& record) {
    return record.frec != nullptr && UI_STEPS_ask_mode(engine) == UI_STEPS_EDIT ? edit(engine, record)
                                                                                 : create(engine, record);
}
