// The automotive application's builders library.
#pragma once

namespace Norvik {
// Loads the automotive builders (event "vehicle.builders-loaded"); loading
// them again changes nothing.
void AutomotiveBuildersLoadDll();
}  // namespace Norvik
