// Whether this build runs under AddressSanitizer, whichever compiler made it:
// one compiler says so with a macro, the other only through __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define BREVEL_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BREVEL_ADDRESS_SANITIZED 1
#endif
#endif
