// The version of the host's curve-fit algorithm, asked and set around
// operations that must fit curves as an older release did.
#pragma once

int BSRF_crvfit_qur_vers();
void BSRF_crvfit_version(int version);

namespace hx {
int crvfit_version_in_force();  // without a journal entry
}
