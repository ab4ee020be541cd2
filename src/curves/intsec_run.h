// Section curves in the step application: the record of one run, which the
// engine hands every callback, and the run's named host lists.
#pragma once

#include <memory>
#include <vector>

#include "curves/intsec_replacements.h"
#include "frame/steps_engine_link.h"
#include "hxcore/types.h"
#include "hxmodelgeom/intsec_data.h"
#include "hxsteps/ui_steps.h"

namespace brevel::curves::intsec {

// The lists "ENTTYS", "PLANES" and "CSDATA" the host's section functions
// work in, their handles in the record while they live.
class NamedLists {
public:
    explicit NamedLists(INTSEC_data_s& data) : data_(data) {}
    ~NamedLists() { remove(); }
    NamedLists(const NamedLists&) = delete;
    NamedLists& operator=(const NamedLists&) = delete;
    // 0, or the host's error with none of the three left.
    int make();
    void remove();
    bool alive() const { return alive_; }

private:
    INTSEC_data_s& data_;
    bool alive_ = false;
};

struct Run {
    INTSEC_data_s* data = nullptr;
    NamedLists* lists = nullptr;
    std::unique_ptr<Replacements> replacements;  // edit: the objects and planes the user replaced
    int occurrences = 0;     // occurrences among the selections
    int object_planes = 0;   // planes and datum planes among the objects to section
    bool rollback_set = false;  // a plane was made: Cancel rolls back
    std::vector<tag_t> made_planes;  // planes shown or made during the command
    // The item cells of the fit settings.
    int fit_method = 0, max_degree = 7, max_segments = 1;
};
// The run lives on the command's stack: the engine holds it through a link.
using EngineLink = brevel::StepsEngineLink<Run>;

Run& run_of(UI_STEPS_data_p engine);
bool editing(UI_STEPS_data_p engine);

// The selections of steps 0 and 1 put into the record as its objects and
// planes for as long as the scope lives; what the record held before is
// given back after.
class SelectionsInRecord {
public:
    explicit SelectionsInRecord(UI_STEPS_data_p engine);
    ~SelectionsInRecord();
    SelectionsInRecord(const SelectionsInRecord&) = delete;
    SelectionsInRecord& operator=(const SelectionsInRecord&) = delete;
    int section_planes() const { return n_planes_; }

private:
    INTSEC_data_s& data_;
    tag_t* objects_ = nullptr;
    int n_objects_ = 0;
    tag_t* planes_ = nullptr;
    int n_planes_ = 0;
    tag_t* kept_objects_;
    int kept_n_objects_;
    tag_t* kept_planes_;
    int kept_n_planes_;
};

}  // namespace brevel::curves::intsec
