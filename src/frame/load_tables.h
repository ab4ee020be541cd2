// The tables of other commands that are completed when the library loads.
#pragma once

namespace brevel::frame {

// Completes the face-pattern steps and fills the groove and slot create
// tables and the N-sided surface profile record's feature-inquiry callback.
void fill_load_tables();

}  // namespace brevel::frame
