// The section element of the variational-sweep dialog: one section of the
// sweep, with its plane on the path, temporary copies of the profile curves
// evaluated there and one dimension element per driving dimension. Moving
// the plane or typing a dimension value evaluates the sweep at the section
// again and redraws the copies; the model then goes back to the default
// position, so the sketch keeps showing its own shape.
#include <vector>

#include "form_features/vsweep_copy.h"
#include "form_features/vsweep_ui_classes.h"
#include "form_features/vsweep_ui_internal.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_attr.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/rpo.h"
#include "hxmodelcore/vsweep.h"
#include "hxmodelgeom/datum_constr.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"

namespace Norvik {

namespace {

double value_of(EXP_expression* expression) {
    double value = 0;
    EXP_ask_value_of_exp(EXP_ask_exp_of_object(expression), &value);
    return value;
}

// Evaluates the sweep at a position only to put the model there; the curves
// it answers are not kept.
void evaluate_and_drop(VSWEEP_parms* parms, double position) {
    tag_t* curves = nullptr;
    int count = 0;
    parms->evaluate_at(position, &curves, &count, false, false);
    SM_free(curves);
}

// The sketch's dimensions in the sketch's order.
std::vector<tag_t> dimensions_of(tag_t sketch_body) {
    int count = 0;
    tag_t* dimensions = nullptr;
    SKET_ask_all_dim_members(sketch_body, &count, &dimensions);
    std::vector<tag_t> out;
    if (dimensions != nullptr && count > 0) out.assign(dimensions, dimensions + count);
    SM_free(dimensions);
    return out;
}

// The section's own expression for each sketch expression it has one for.
struct SectionExpressions {
    std::vector<tag_t> sketch;
    std::vector<tag_t> own;

    tag_t own_for(tag_t sketch_exp) const {
        for (std::size_t i = 0; i < sketch.size(); ++i)
            if (sketch[i] == sketch_exp) return own[i];
        return NULL_TAG;
    }
};

SectionExpressions expressions_of(VSWEEP_section* section) {
    SectionExpressions out;
    if (section == nullptr) return out;
    int count = 0;
    tag_t *sketch = nullptr, *own = nullptr;
    section->ask_expressions(&count, &sketch, &own);
    // Lists the host could not hand out whole count as none.
    if (sketch != nullptr && own != nullptr && count > 0) {
        out.sketch.assign(sketch, sketch + count);
        out.own.assign(own, own + count);
    }
    SM_free(sketch);
    SM_free(own);
    return out;
}

// A copy no element shows is deleted with the next pending deletions: an
// unused copy would otherwise stay in the model after the dialog.
void drop_unused_copy(tag_t copy) {
    if (copy != NULL_TAG) UPDATE_log_entity_to_delete(copy);
}

}  // namespace

VSWEEP_ui_section* VSWEEP_ui_sectionFactory::Create(EXP_expression* expression, int index, VSWEEP_parms* parms,
                                                    CONSTR_MNGMT_data_t* record) {
    return brevel::vsweep::create_owned<VSWEEP_ui_section>(
        VSWEEP_ui_sectionClassId, nullptr,
        [&](VSWEEP_ui_section* section) { section->InitCreate(expression, index, parms, record); });
}

VSWEEP_ui_section* VSWEEP_ui_sectionFactory::add_new_sketch(VSWEEP_parms* parms, tag_t path,
                                                            QJUI_selection_s* selection, int index,
                                                            CONSTR_MNGMT_data_t* record) {
    return brevel::vsweep::create_owned<VSWEEP_ui_section>(
        VSWEEP_ui_sectionClassId, nullptr,
        [&](VSWEEP_ui_section* section) { section->init_add_new_sketch(parms, path, selection, index, record); });
}

void VSWEEP_ui_section::InitCreate(EXP_expression* expression, int section_index, VSWEEP_parms* sweep,
                                   CONSTR_MNGMT_data_t* record) {
    FEATURE_RECORD* sketch = sweep->ask_section_sketch();
    EXP_expression* default_exp = sweep->ask_default_exp();
    const double default_position = value_of(default_exp);
    const tag_t path = sweep->ask_path();
    const tag_t reuse = expression == default_exp ? FREC_ask_body_eid_p(sweep->ask_plane_feature()) : NULL_TAG;
    const tag_t sketch_body = FREC_ask_body_eid_p(sketch);
    const std::vector<tag_t> sketch_dimensions = dimensions_of(sketch_body);
    // Every later step reads the sweep through the section.
    if (const int status = OM_set_pointer(this, vsweep_parmsAttId, sweep); status != 0)
        ERROR_raise("vsweep_ui_section", __LINE__, status, "the section cannot keep its sweep");
    OM_set_int(this, indexAttId, section_index);
    const int k = section_index * (static_cast<int>(sketch_dimensions.size()) + 1);
    brevel::vsweep::keep_pointer(this, datumAttId,
                                 VSWEEP_ui_planeFactory::Create(reuse, expression, path, 2 * k, this, record),
                                 [](void* element) { OM_delete_object(static_cast<Norvik::OM::Object*>(element)); });

    evaluate_into_curves(value_of(expression), false);
    const std::vector<tag_t> copies = brevel::vsweep::copy_dimensions(sketch_body, sketch_dimensions);
    const SectionExpressions own = expressions_of(sweep->ask_section_of_exp(expression));
    std::vector<void*> elements(sketch_dimensions.size(), nullptr);
    // Until the section's list holds them, the elements made go again on an
    // error, with their field boxes.
    brevel::ScopeExit unkept([&elements] {
        brevel::end_each(elements, [](void* element) {
            if (element != nullptr) OM_delete_object(static_cast<Norvik::OM::Object*>(element));
        });
    });
    int widget_index = 2 * k + 2;
    for (std::size_t j = 0; j < sketch_dimensions.size(); ++j) {
        const tag_t section_exp = own.own_for(SKET_ask_exp_of_dim(sketch_dimensions[j]));
        if (section_exp == NULL_TAG) {
            drop_unused_copy(copies[j]);
            continue;
        }
        elements[j] = VSWEEP_ui_dimensionFactory::Create(copies[j], EXP_ask_object_of_exp(section_exp), widget_index,
                                                         this);
        widget_index += 2;
    }
    if (OM_set_pointers(this, dimensionsAttId, static_cast<int>(elements.size()), elements.data()) == 0)
        unkept.release();
    evaluate_and_drop(sweep, default_position);
}

// The new section's position is where the user pointed on the path; its
// dimension values are what the sweep gives there. A value the sweep leaves
// as the sketch has it follows the sketch expression by name, a value it
// changes becomes the section's own.
void VSWEEP_ui_section::init_add_new_sketch(VSWEEP_parms* sweep, tag_t path, QJUI_selection_s* selection,
                                            int section_index, CONSTR_MNGMT_data_t* record) {
    const double default_position = value_of(sweep->ask_default_exp());
    const tag_t part = CONTEXT_ask_work_part();
    double fraction = 0;
    brevel::vsweep::fraction_at_pick(path, selection, &fraction);
    char text[40] = "";
    EXP_format_value(fraction * 100.0, text);
    tag_t position = NULL_TAG;
    EXP_create_system_exp(part, text, &position);

    int count = 0;
    tag_t* sketch_exps = nullptr;
    FREC_ask_exps_of_frec(sweep->ask_section_sketch(), &count, &sketch_exps);
    brevel::ScopeExit free_exps([&sketch_exps] { SM_free(sketch_exps); });
    std::vector<std::string> before;
    for (int i = 0; i < count; ++i) {
        char* formula = EXP_ask_exp_str_of_exp(sketch_exps[i]);
        before.emplace_back(formula != nullptr ? formula : "");
        SM_free(formula);
    }
    evaluate_and_drop(sweep, fraction * 100.0);
    std::vector<tag_t> own(static_cast<std::size_t>(count), NULL_TAG);
    for (int i = 0; i < count; ++i) {
        char* formula = EXP_ask_exp_str_of_exp(sketch_exps[i]);
        const std::string now = formula != nullptr ? formula : "";
        SM_free(formula);
        if (now == before[static_cast<std::size_t>(i)]) {
            char* name = EXP_ask_var_name_of_exp(sketch_exps[i]);
            EXP_create_system_exp(part, name != nullptr ? name : "", &own[static_cast<std::size_t>(i)]);
            SM_free(name);
        } else {
            EXP_create_system_exp(part, now.c_str(), &own[static_cast<std::size_t>(i)]);
        }
    }
    evaluate_and_drop(sweep, default_position);
    EXP_expression* position_exp = EXP_ask_object_of_exp(position);
    sweep->add_section(VSWEEP_sectionFactory::Create(sketch_exps, own.data(), count, position_exp), 1);
    InitCreate(position_exp, section_index, sweep, record);
}

tag_t VSWEEP_ui_section::ask_datum_tag() { return datum != nullptr ? datum->ask_datum_tag() : NULL_TAG; }

bool VSWEEP_ui_section::is_default_section() {
    return parms() != nullptr && ask_datum_tag() != NULL_TAG &&
           ask_datum_tag() == FREC_ask_body_eid_p(parms()->ask_plane_feature());
}

EXP_expression* VSWEEP_ui_section::ask_plane_exp() { return datum != nullptr ? datum->ask_exp() : nullptr; }

std::vector<tag_t> VSWEEP_ui_section::ask_curves() {
    int count = 0;
    OM_ask_array_length(this, curvesAttId, &count);
    std::vector<tag_t> out(static_cast<std::size_t>(count), NULL_TAG);
    if (count > 0) OM_ask_tags(this, curvesAttId, out.data());
    return out;
}

std::vector<VSWEEP_ui_dimension*> VSWEEP_ui_section::ask_dimensions() {
    int count = 0;
    OM_ask_array_length(this, dimensionsAttId, &count);
    std::vector<void*> raw(static_cast<std::size_t>(count), nullptr);
    if (count > 0) OM_ask_pointers(this, dimensionsAttId, raw.data());
    std::vector<VSWEEP_ui_dimension*> out;
    for (void* p : raw) out.push_back(static_cast<VSWEEP_ui_dimension*>(p));
    return out;
}

void VSWEEP_ui_section::evaluate_into_curves(double position, bool moved) {
    tag_t* evaluated = nullptr;
    int count = 0;
    parms()->evaluate_at(position, &evaluated, &count, moved, false);
    brevel::ScopeExit free_evaluated([&evaluated] { SM_free(evaluated); });
    const std::vector<tag_t> copies = brevel::vsweep::copy_curves(evaluated, count);
    OM_set_tags(this, curvesAttId, static_cast<int>(copies.size()), copies.data());
}

void VSWEEP_ui_section::discard_curves() {
    DSS_ATTR_begin_series_of_changes(-1);
    for (tag_t copy : ask_curves()) {
        if (copy == NULL_TAG) continue;
        UPDATE_log_entity_to_delete(copy);
        gt316(copy);
    }
    DSS_ATTR_end_series_of_changes();
}

void VSWEEP_ui_section::update_sketch(bool restore) {
    VSWEEP_parms* sweep = parms();
    if (sweep == nullptr || datum == nullptr) return;
    const tag_t sketch_body = FREC_ask_body_eid_p(sweep->ask_section_sketch());
    const double default_position = value_of(sweep->ask_default_exp());
    datum->update();
    discard_curves();
    sweep->reset_evaluation();
    const bool is_default = is_default_section();
    evaluate_into_curves(datum->ask_exp_value(), !is_default);
    const std::vector<tag_t> sketch_dimensions = dimensions_of(sketch_body);
    const std::vector<tag_t> copies = brevel::vsweep::copy_dimensions(sketch_body, sketch_dimensions);
    const std::vector<VSWEEP_ui_dimension*> elements = ask_dimensions();
    for (std::size_t j = 0; j < copies.size(); ++j) {
        if (j < elements.size() && elements[j] != nullptr && elements[j]->ask_dimension() != NULL_TAG)
            elements[j]->update_dimension(copies[j]);
        else
            drop_unused_copy(copies[j]);
    }
    sweep->update_parms(0, 0, 0);
    if (restore && !is_default) evaluate_and_drop(sweep, default_position);
}

int VSWEEP_ui_section::update() {
    update_sketch(true);
    return 0;
}

bool VSWEEP_ui_section::is_own_datum(tag_t object) {
    return object != NULL_TAG && datum != nullptr &&
           (object == datum->ask_datum_tag() || object == datum->ask_display_obj());
}

bool VSWEEP_ui_section::filter(tag_t object) {
    if (datum != nullptr && datum->filter(object)) return !is_default_section();
    for (VSWEEP_ui_dimension* element : ask_dimensions())
        if (element != nullptr && element->filter(object)) return true;
    return false;
}

bool VSWEEP_ui_section::gesture(QJUI_selection_s* selection) {
    if (selection == nullptr || parms() == nullptr) return false;
    const int code = SEL_ask_gesture(selection);
    GIT_pick_s pick{};
    GIT_ask_gesture_data(selection, &pick);
    const bool on_datum = is_own_datum(pick.object);
    if (code == GIT_GESTURE_BEGIN_DRAG && on_datum && !is_default_section()) {
        OM_set_real(this, default_valueAttId, value_of(parms()->ask_default_exp()));
        return true;
    }
    bool taken = datum != nullptr && datum->gesture(selection);
    if (!taken)
        for (VSWEEP_ui_dimension* element : ask_dimensions())
            if (element != nullptr) taken = element->gesture(selection) || taken;
    if (code == GIT_GESTURE_DRAG) {
        if (on_datum) parms()->preview();
        return true;
    }
    if (code == GIT_GESTURE_END_DRAG && !is_default_section()) {
        if (on_datum) evaluate_and_drop(parms(), default_value);
        return true;
    }
    return taken;
}

void VSWEEP_ui_section::apply() {
    if (datum != nullptr) datum->apply();
    for (VSWEEP_ui_dimension* element : ask_dimensions())
        if (element != nullptr) element->apply();
}

void VSWEEP_ui_section::cancel() {
    if (datum != nullptr) datum->cancel();
    for (VSWEEP_ui_dimension* element : ask_dimensions())
        if (element != nullptr) element->cancel();
}

// The curve copies go with the section; a copy that could not be made is a
// 0 entry and is passed over. A destroy lets no host error out, and every
// copy goes even when another fails. The section deletes its datum and
// dimension elements itself, each on its own (see delete_element): once
// its list no longer holds them, the cascade does not see them again.
void VSWEEP_ui_section::implement_destroy() {
    try {
        brevel::end_all(
            [this] { brevel::vsweep::delete_element(this, datumAttId, datum); },
            [this] {
                const std::vector<VSWEEP_ui_dimension*> elements = ask_dimensions();
                if (elements.empty() || OM_set_array_length(this, dimensionsAttId, 0) != 0) return;
                brevel::end_each(elements, [](VSWEEP_ui_dimension* element) {
                    if (element != nullptr) OM_delete_object(element);
                });
            },
            [this] {
                brevel::end_each(ask_curves(), [](tag_t copy) {
                    if (copy != NULL_TAG) UPDATE_log_entity_to_delete(copy);
                });
            },
            [this] { OM_set_array_length(this, curvesAttId, 0); }, [] { UPDATE_do_delete_no_update(); });
    } catch (...) {
        brevel::log_dropped_host_error();
    }
}

}  // namespace Norvik
