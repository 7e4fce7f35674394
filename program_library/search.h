// Finding sources and units in a library and along its search path, and
// resolving references by name (and time or kind) to the records they
// denote. Libraries of the search path are opened on first need.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host.h"
#include "lti.h"

// The library of a search-path entry, opened on first need.
lib_info_struct *lti_path_library(path_struct *entry);

source_info_struct *lti_lib_source_info(const char *source_name, lib_info_struct *lib);
source_info_struct *lti_path_source_info(const char *source_name, lib_info_struct *lib);
source_info_struct *path_source_and_time_info(const char *source_name, int64_t source_time, lib_info_struct *lib);
source_info_struct *lti_alt_source_info(alt_source_info_struct *ref);

unit_info_struct *lti_lib_unit_info_of_kind(const char *unit_name, lib_info_struct *lib, int kind);
unit_info_struct *lti_source_unit_info_of_kind(const char *unit_name, source_info_struct *source, int kind);
unit_info_struct *lti_lib_unit_info_of_class(const char *unit_name, lib_info_struct *lib, int uclass);
unit_info_struct *lti_source_unit_info_of_class(const char *unit_name, source_info_struct *source, int uclass);
unit_info_struct *lti_path_unit_info_of_kind(const char *unit_name, lib_info_struct *lib, int kind);
unit_info_struct *lti_path_unit_info_of_class(const char *unit_name, lib_info_struct *lib, int uclass);
unit_info_struct *lti_alt_unit_unit_info(alt_unit_info_struct *ref);

// The file name of the source that declares the unit the key describes.
const char *lti_find_source(const unit_type_struct *key);
path_kind_enum lti_unit_path_kind(unit_info_struct *unit, lib_info_struct *lib);

// The file as given when it exists, else joined to the first directory of
// the current library's search path that holds it.
bool lf_find_file_on_search_path(const char *file_name, char *buffer, size_t size = HOST_MAX_PATH);
