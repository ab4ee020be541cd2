// Facet-body utilities shared by the commands that pick facet bodies.
#pragma once

#include "hxcore/types.h"

// Whether a command may pick the object as a facet body: not a facet body
// that has a defining feature, nor a modelled one carrying more than one
// body-modelling operation. Anything else may be picked.
bool FUTIL_should_facet_be_selected(tag_t object);
