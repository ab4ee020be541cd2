// Variational sweeps: a section sketch placed on a path by a datum plane and
// a datum axis that share one position expression, swept along the path
// through one or more sections. A section is a position on the path (an
// expression in percent) with its own values for the sketch's dimension
// expressions; the first section (the default) lies on the sketch's datum
// plane and its values are the sketch expressions themselves.
//
// The stand-in's evaluation: evaluating at a position gives each sketch
// expression the value interpolated linearly between the sections that have
// one for it (by position, held constant beyond the first and last), writes
// it into the sketch expression when it differs from the default value, and
// answers the sketch's curves. Evaluating at the default position gives the
// sketch expressions back their default texts. Adding and removing a section
// is undoable.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxfeature/frec.h"

namespace Norvik {

class EXP_expression;

// One section of a variational sweep.
class VSWEEP_section {
public:
    virtual ~VSWEEP_section() = default;
    // The expression of the section's position on the path (percent).
    virtual void ask_position_exp(EXP_expression** position) const;
    // The sketch expressions the section has values for, and the section's
    // own expression for each: two allocated arrays of `count` tags (SM_free;
    // null with a count of 0). 0, or 1 for a null argument.
    virtual int ask_expressions(int* count, tag_t** sketch_exps, tag_t** section_exps) const;

    tag_t position = NULL_TAG;
    std::vector<tag_t> sketch_exps;
    std::vector<tag_t> section_exps;
};

class VSWEEP_sectionFactory {
public:
    // A new section (not yet of any sweep): `count` sketch expressions with
    // the section's own expression for each, at the position expression.
    // Null for a null position, or arrays missing while count > 0.
    static VSWEEP_section* Create(const tag_t* sketch_exps, const tag_t* section_exps, int count,
                                  EXP_expression* position);
};

// The parameters of a variational-sweep feature. Its operations are the
// host's, in the host's order.
class VSWEEP_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    void cascade_destroy() override;

    // The path curve.
    virtual tag_t ask_path();
    // Appends the section (the sweep takes it over); `flag` 1 as the dialogs pass it.
    virtual void add_section(VSWEEP_section* section, int flag);
    // Removes the section at `position` (from 0); nothing for a position
    // outside the list.
    virtual void remove_section(int position);
    // Evaluates the profile at `position` percent: the profile curves, an
    // allocated array (SM_free; null with a count of 0), also written to
    // *curves.
    virtual tag_t* evaluate_at(double position, tag_t** curves, int* count, bool moved, bool second);
    // The section sketch's feature.
    virtual FEATURE_RECORD* ask_section_sketch();
    virtual void reset_evaluation();
    // The sections in order, the default first: an allocated array (SM_free).
    virtual void ask_sections(VSWEEP_section*** sections, int* count);
    // The default section's position expression.
    virtual EXP_expression* ask_default_exp();
    virtual FEATURE_RECORD* ask_plane_feature();
    virtual FEATURE_RECORD* ask_axis_feature();
    // Brings the parameters up to date (the dialogs pass three zeros). 0.
    virtual int update_parms(int first, int second, int third);
    // The section whose position is `position`, null for none.
    virtual VSWEEP_section* ask_section_of_exp(EXP_expression* position);
    // Shows the sweep's preview while a section moves.
    virtual void preview();

protected:
    VSWEEP_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

extern OM::ClassId VSWEEP_parmsClassId;

class VSWEEP_parmsFactory {
public:
    // New parameters (of no feature yet) for a sketch on a path: its datum
    // plane and axis features are those it is placed on (RPO_ask_*), its
    // default section at their position with the sketch's own expressions.
    // Null for a feature that is no sketch on a path.
    static VSWEEP_parms* Create(FEATURE_RECORD* section_sketch);
};

}  // namespace Norvik

// Error codes of the variational sweep.
inline constexpr int VSWEEP_ERR_BAD_PARMS = 1450001;  // no parameters, or parameters of another feature

// Creates the variational-sweep feature of the parameters, which it takes
// over (a feature of the work part on the sketch's body). The feature, or
// null with the code in *error (VSWEEP_ERR_BAD_PARMS, or a programmed one).
Norvik::FEATURE_RECORD* VSWEEP_create_feature(Norvik::VSWEEP_parms* parms, int* error);

namespace hx::vsweep {
// Makes `feature` (of VSWEEP_parms) a sweep of the sketch `sketch` (an
// entity declared as a sketch) along `path` at `percent`: a datum plane and
// a datum axis feature on the path sharing a new position expression, the
// sketch's feature (made when it has none) placed on them, its expressions
// those of its dimensions, and the default section. The default section's
// position expression, or NULL_TAG (and nothing made) when the feature is
// no variational sweep or already has its sweep, the sketch no sketch or the
// path no curve.
tag_t make_sweep(tag_t feature, tag_t path, double percent, tag_t sketch);
// How many sections the feature's sweep has (0 for none).
int section_count(tag_t feature);
// The evaluations asked so far (positions, in order), for tests.
const std::vector<double>& evaluations();
}  // namespace hx::vsweep
