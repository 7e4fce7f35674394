// Kinds of derived files of a source (generated C file and header, object
// module, information file, listings, ...), their suffixes and default
// library subdirectories, the names of derived files, and the normalised
// form of source names.
#pragma once

#include <cstdint>
#include <string>

struct heap_struct;
struct lib_info_struct;
struct source_info_struct;

enum file_kind_enum {
  Intermediate = 0,         // generated C file
  Xintermediate = 1,        // generated header
  Obj_Module = 2,
  Info = 3,                 // information file
  Xref = 4,                 // cross-reference file
  Message = 5,
  Lister = 6,               // listing
  Qxref = 7,                // cross-reference listing
  Elab_Tab = 8,             // elaboration table
  Link = 9,                 // link list
  Text = 10,
  Binary = 11,              // executable
  Record_Listing = 12,
  Packed_Record_Listing = 13,
  Qxref_HTML = 14,
  Qxref_HTML_Outline = 15,
  Xref_names = 16,
  Wrapper_Spec = 17,
  Wrapper_Body = 18,
  FKE_Last = 19             // end marker
};

constexpr int FILE_KIND_COUNT = FKE_Last + 1;

// Suffix of each kind for the C target. The configuration may replace the
// entries of Intermediate (".cpp" in C++ mode), Obj_Module and Binary.
extern const char *host_filename_suffix[FILE_KIND_COUNT];
// Default library subdirectory of each kind.
extern const char *const host_filename_subdir[FILE_KIND_COUNT];

// Kinds that get a default subdirectory in a library without suffixes.
constexpr int cust_no_suffix_subdirs_cnt = 8;
extern const file_kind_enum cust_no_suffix_subdirs[cust_no_suffix_subdirs_cnt];

// What this module needs of the program library. The library model installs
// these; while it has not, every library reads as one without configured
// subdirectories and with suffixes.
struct file_kind_library_access {
  // The library's first configured subdirectory for the kind, or null.
  const char *(*lib_subdir)(lib_info_struct *lib, file_kind_enum kind);
  // The library's no_suffix flag.
  bool (*lib_no_suffix)(lib_info_struct *lib);
  // Configures `subdir` as the library's subdirectory list for the kind.
  void (*set_lib_subdir)(lib_info_struct *lib, file_kind_enum kind, const char *subdir);
  // The library of a source and the source's recorded name.
  lib_info_struct *(*source_lib_info)(source_info_struct *source);
  const char *(*source_name)(source_info_struct *source);
};
extern file_kind_library_access file_kind_library;

// Derived file names; each result is a new string on `heap`.
char *derivative_filename(source_info_struct *source, file_kind_enum kind, heap_struct *heap);
char *derivative_full_filename(const char *source_path, lib_info_struct *lib,
                               file_kind_enum kind, heap_struct *heap);
char *derivative_string_filename(const char *simple_name, lib_info_struct *lib,
                                 file_kind_enum kind, heap_struct *heap);
char *derivative_simple_filename(const char *simple_name, lib_info_struct *lib,
                                 file_kind_enum kind, heap_struct *heap);

// The normalised form of a source name, under which the library records and
// compares sources.
char *normalized_filename(const char *name, heap_struct *heap);
// The same as a string (also the comparison of same_filename).
std::string normalized_name_text(const char *name);

// Host defaults of a library: for a library without suffixes, the default
// subdirectories of cust_no_suffix_subdirs.
void host_lib_defaults(lib_info_struct *lib);
void host_lib_default_subdirs(lib_info_struct *lib);
