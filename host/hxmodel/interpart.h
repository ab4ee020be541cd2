// Inter-part links of features: a feature whose linked source changed is
// logged so that the next update rebuilds it and whatever follows it.
#pragma once

#include "hxfeature/frec.h"

// Logs the feature for update as changed (event "update.logged"). 0, or
// FREC_ERR_NO_FEATURE for no feature.
int IP_log_for_change(FEATURE_RECORD_p_t frec);

// Inter-part links of extracted and linked geometry, recorded: each answers
// what a test programs, else a neutral answer (NULL_TAG, 0, false, empty
// names).

// The object a smart object is currently taken from.
tag_t IP_ask_defining_entity_of_so(tag_t so);
// The source and transformation of an extract's smart object. 0 or the host's code.
int IP_ask_data_of_extract_so(tag_t so, tag_t* source, tag_t* xform);
// The transformation by which the feature's extract is placed now.
tag_t IP_ask_xform(FEATURE_RECORD_p_t frec);

// The names the host cached for a broken link: the first and the second
// cached name of the source and the path of its part file.
inline constexpr int IP_BROKEN_NAME_SIZE = 133;
inline constexpr int IP_BROKEN_SPEC_SIZE = 257;
struct IP_broken_name_store_s {
    char first_name[IP_BROKEN_NAME_SIZE];
    char second_name[IP_BROKEN_NAME_SIZE];
    char part_spec[IP_BROKEN_SPEC_SIZE];
};
// Clears the store (no names, no part path).
void IP_initialise_broken_name_store(IP_broken_name_store_s* store);
// Fills the store with the names cached for the feature's broken link. 0 or the host's code.
int IP_ask_ip_broken_name(FEATURE_RECORD_p_t frec, IP_broken_name_store_s* store);
// Whether a cached part path can name a part in this run mode.
logical IP_ask_broken_cached_part_spec_valid_for_runtime_mode(const char* part_spec);
// The file name of a cached part path, into `file_name`
// (IP_BROKEN_SPEC_SIZE bytes). 0 or the host's code.
int IP_ask_broken_cached_part_spec_file_name(const char* part_spec, char* file_name);
// Whether the part a path names is loaded: 1, else 0.
int PART_is_part_loaded_tol(const char* part_spec);
