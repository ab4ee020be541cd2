// Expression objects: the handles laws and feature parameters keep for an
// expression. Each expression gets one object, made when first asked and
// kept for the session, so a handle stays comparable and never dangles
// while the session lasts; a deleted expression's handle answers NULL_TAG.
#include <map>
#include <memory>
#include <string>

#include "hxcore/sm.h"
#include "hxpartdoc/exp.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace Norvik {
class EXP_expression {
public:
    explicit EXP_expression(tag_t tag) : tag_(tag) {}
    tag_t tag() const { return tag_; }

private:
    tag_t tag_;
};
}  // namespace Norvik

namespace {

std::map<tag_t, std::unique_ptr<Norvik::EXP_expression>>& objects() {
    static std::map<tag_t, std::unique_ptr<Norvik::EXP_expression>> o;
    return o;
}

const hx::StateRegistrar reset_objects{"expression objects", [] { objects().clear(); }};

bool is_expression(tag_t exp) {
    char* name = EXP_ask_var_name_of_exp(exp);
    SM_free(name);
    return name != nullptr;
}

}  // namespace

Norvik::EXP_expression* EXP_ask_object_of_exp(tag_t exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), exp);
    if (exp == NULL_TAG || !is_expression(exp)) return nullptr;
    auto& slot = objects()[exp];
    if (!slot) slot = std::make_unique<Norvik::EXP_expression>(exp);
    return slot.get();
}

tag_t EXP_ask_exp_of_object(const Norvik::EXP_expression* object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (object == nullptr) return NULL_TAG;
    auto it = objects().find(object->tag());
    if (it == objects().end() || it->second.get() != object) return NULL_TAG;
    return is_expression(object->tag()) ? object->tag() : NULL_TAG;
}

int OM_custom_print_object(const Norvik::EXP_expression* object, OM_print_line_fn_t printer) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, reinterpret_cast<const void*>(printer));
    if (call.programmed()) return call.result<int>();
    const tag_t exp = EXP_ask_exp_of_object(object);
    if (exp == NULL_TAG || printer == nullptr) return EXP_ERR_NO_EXP;
    // Copies of the texts, so that a printer that throws leaves no host block.
    auto copy = [](char* text) {
        std::string kept = text ? text : "";
        SM_free(text);
        return kept;
    };
    const std::string name = copy(EXP_ask_var_name_of_exp(exp));
    const std::string formula = copy(EXP_ask_exp_str_of_exp(exp));
    double value = 0;
    const bool evaluates = EXP_ask_value_of_exp(exp, &value) == 0;
    const bool geometric = EXP_is_geom_exp(exp);
    printer("EXP_expression %u\n", static_cast<unsigned>(exp));
    printer("  name: %s\n", name.c_str());
    printer("  formula: %s\n", formula.c_str());
    printer("\n");
    if (evaluates) printer("  value: %.10g\n", value);
    else printer("  value: (does not evaluate)\n");
    printer("  geometric: %d", geometric ? 1 : 0);  // the last line without its line end
    return 0;
}
