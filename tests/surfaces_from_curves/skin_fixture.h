// A part with a row of line curves and tolerance expressions, and skin
// features of any type made on them in a line: their parameters, their
// tolerance expressions and the strings each slot keeps.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxentity/entity.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmodel/skin_parms.h"
#include "hxmodelgeom/law.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "surfaces_from_curves/skin_edit.h"

class SkinTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("skin");
        hx::part::set_work_part(part);
        for (int i = 0; i < 24; ++i) {
            const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
            hx::skin::set_curve_points(c, {{double(i), 0, 0}, {double(i), 1, 0}});
            curves.push_back(c);
        }
        const char* texts[] = {"0.01", "0.5", "0.02"};
        for (const char* text : texts) {
            tag_t exp = NULL_TAG;
            EXP_create_system_exp(part, text, &exp);
            tolerance_exps.push_back(exp);
        }
    }

    struct Spec {
        int type = 3;
        int version = 20;
        std::vector<int> params{0, 2, 0, 3, 0, 2, 0, 0, 0, 0};
        std::vector<int> strings{3, 0, 0, 0, 0};  // one-curve strings per slot
        bool swept_class = false;
        std::vector<tag_t> bodies;  // the feature lives on them
        bool constraint_class = false;  // through curves and meshes whose boundaries can meet faces
    };

    // The skin feature: each slot's strings are single curves taken in turn.
    Norvik::FEATURE_RECORD* make_skin(const Spec& spec) {
        const auto cls = spec.swept_class        ? Norvik::FF_SWEPT_PARMS_c
                         : spec.constraint_class ? Norvik::SKIN_CONSTR_feature_parms_c
                                                 : Norvik::SKIN_PARMS_c;
        const tag_t made = hx::feature::create_feature(part, {cls, "Skin", spec.bodies});
        parms = hx::skin::parms_of(made);
        feature = made;
        OM_set_int(parms, Norvik::SKIN_PARMS::typeAttId, spec.type);
        OM_set_ints(parms, Norvik::SKIN_PARMS::paramsAttId, static_cast<int>(spec.params.size()), spec.params.data());
        OM_set_tags(parms, Norvik::SKIN_PARMS::tol_expsAttId, 3, tolerance_exps.data());
        Norvik::OM::OM__log(parms);
        parms->version = static_cast<std::uint8_t>(spec.version);
        hx::builders::SkinRecord record;
        record.feature_type = spec.type;
        if (spec.constraint_class) {
            // What the feature builder starts an edit from: the same words and tolerance texts.
            for (std::size_t i = 0; i < record.parameters.size() && i < spec.params.size(); ++i)
                record.parameters[i] = spec.params[i];
            record.tolerance_texts = {"0.01", "0.5", "0.02"};
        }
        std::size_t next = 0;
        for (int slot = 0; slot < 5; ++slot) {
            slot_strings[slot].clear();
            for (int i = 0; i < spec.strings[slot]; ++i) {
                record.slots[slot].push_back({curves[next]});
                slot_strings[slot].push_back(curves[next++]);
            }
        }
        hx::builders::put_skin(made, record);
        return hx::feature::record(made);
    }

    // The working data of an edit of the feature, freed at the end of the test.
    CMP_profile_s* load(Norvik::FEATURE_RECORD* frec) {
        int error = 0;
        double tolerances[3];
        char buffers[3][SKIN_TEXT_SIZE];
        char* const texts[3] = {buffers[0], buffers[1], buffers[2]};
        for (CMP_profile_s& p : profiles) CMP_free_cmp_profile(&p);
        skin_ask_cmp_from_cm(frec, tolerances, texts, SKIN_edit_parameters().words, &profiles[0], &profiles[1],
                             &profiles[2], &profiles[3], &profiles[4], &error);
        return profiles;
    }
    // An edit of the feature on a mesh-surface builder, made the current skin
    // builder, with the working profiles taken from it; `strings` replaces
    // the section strings the feature keeps (curve indexes per string).
    unsigned start_builder(Norvik::FEATURE_RECORD* frec, const std::vector<std::vector<int>>& strings = {}) {
        if (!strings.empty()) {
            hx::builders::SkinRecord record = *hx::builders::skin_of(frec->Tag());
            record.slots[0].clear();
            for (const auto& s : strings) {
                record.slots[0].emplace_back();
                for (int i : s) record.slots[0].back().push_back(curves[static_cast<std::size_t>(i)]);
            }
            hx::builders::put_skin(frec->Tag(), record);
        }
        unsigned builder = 0;
        EXPECT_EQ(JA_FEATURE_create_mesh_surface_builder(part, frec->Tag(), &builder), 0);
        SKIN_set_feature_builder(builder);
        for (int slot = 0; slot < 5; ++slot) SKIN_sync_profile_with_feature_builder(builder, slot, &profiles[slot]);
        return builder;
    }
    void TearDown() override {
        for (CMP_profile_s& p : profiles) CMP_free_cmp_profile(&p);
        SKIN_delete_feature_builder();
        HostTest::TearDown();
    }

    // The curves of a slot's strings as the feature keeps them (one curve each).
    std::vector<tag_t> kept(tag_t skin, int slot) const {
        std::vector<tag_t> out;
        if (const auto* r = hx::builders::skin_of(skin))
            for (const auto& s : r->slots[slot]) out.push_back(s.empty() ? NULL_TAG : s[0]);
        return out;
    }

    // The first strings' curves of an editable profile.
    static std::vector<tag_t> firsts(const CMP_profile_s& profile) {
        std::vector<tag_t> out;
        for (const auto& s : hx::profile::strings_of(&profile)) out.push_back(s.empty() ? NULL_TAG : s[0]);
        return out;
    }

    // A constant law the feature keeps in surf_laws[index].
    Norvik::MODL_law* give_law(int index) {
        const int codes[2] = {MODL_LAW_CONSTANT, MODL_LAW_CONSTANT};
        const double at[2] = {0, 1}, values[2] = {1, 1};
        Norvik::MODL_law* law = hx::law::make(2, codes, at, values, nullptr, 1);
        OM_set_pointer(law, Norvik::MODL_law::featureAttId, hx::feature::record(feature));
        OM_set_array_length(parms, Norvik::SKIN_PARMS::surf_lawsAttId, 2);
        OM_set_pointer_elem(parms, Norvik::SKIN_PARMS::surf_lawsAttId, law, 1, &index);
        return law;
    }

    // Refit data whose G0 tolerance is `g0`, as the host keeps it.
    static Norvik::MODL_refit_data_s* make_refit(double g0) {
        REBUILD_data_s* r = nullptr;
        REBUILD_init_api_data(REBUILD_CREATE, &r);
        r->tolerance[0] = g0;
        Norvik::MODL_refit_data_s* refit = nullptr;
        MODL_refit_set_parm(r, 0, &refit);
        REBUILD_init_api_data(REBUILD_FREE, &r);
        return refit;
    }

    double expression_value(int slot) const {
        double v = 0;
        EXP_ask_value_of_exp(tolerance_exps[slot], &v);
        return v;
    }

    tag_t part = NULL_TAG;
    tag_t feature = NULL_TAG;  // the last skin made
    std::vector<tag_t> curves;
    std::vector<tag_t> tolerance_exps;
    std::vector<tag_t> slot_strings[5];
    Norvik::SKIN_PARMS* parms = nullptr;
    CMP_profile_s profiles[5]{};
};
