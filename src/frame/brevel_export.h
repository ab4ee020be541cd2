// The one export marker of the library. The library is built with hidden
// symbols; what the host binds by name carries BREVEL_API (with extern "C"
// for the C entry points).
#pragma once

#define BREVEL_API __attribute__((visibility("default")))
