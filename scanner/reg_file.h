// Source registration: recording in the program library which library
// units each Ada source file declares, without compiling it. A file is read
// with the structural scanner, which reports every unit it finds through
// register_unit.
#pragma once

#include <cstdint>

#include "lti.h"

// One Ada source suffix (the text begins with ".").
struct suff_struct {
  const char *suffix;
  int32_t suff_len;
};
constexpr int DEFAULT_SUFFIX_COUNT = 10;
extern const suff_struct default_suffixes[DEFAULT_SUFFIX_COUNT];
// The table in use: the defaults until rgf_set_ada_suffixes replaces it.
extern const suff_struct *suffixes_to_use;
extern int32_t suffix_count_to_use;

struct reg_file_cnt_struct {
  int32_t registered_files;
  int32_t bad_files;      // files whose scan reported messages, or that could not be read
  int32_t invalid_files;  // files found to declare a unit twice
};
extern reg_file_cnt_struct count;

// Verbosity of the registration tool (0 in the compiler). Ints, so that
// option tables can set them.
extern int rego_verbose;
extern int rego_vverb;

// Registers one file: scans it and enters its units for it. With
// `invalidate`, units newly found invalidate other files that declared
// them, and a file whose scan reports messages is removed from the library.
void rgf_register_file(const char *file_name, bool invalidate);
// Every new or changed Ada file of the directory (null: the current one).
void rgf_register_all(const char *dir, bool invalidate);
// The directory's Ada files the library does not know yet; the known ones
// are appended to `old_sources`.
void rgf_register_unregistered(const char *dir, source_info_list_struct **old_sources, bool invalidate);
// Registers again each listed source whose file changed since.
void rgf_register_from_llist(source_info_list_struct *sources, bool invalidate);
// Finds and registers the source of one unit: the library first, then the
// current directory, then the library's source directories. Returns the
// source's name, or null.
const char *rgf_search_and_register(const unit_type_struct *unit, bool invalidate);
const char *search_and_reg_in_directory(const unit_type_struct *unit, const char *dir, bool invalidate);
// Replaces the suffix table by the suffixes written together in `suffixes`
// (each beginning with "."); returns their number.
int rgf_set_ada_suffixes(const char *suffixes);
void rgf_reg_file_counts(reg_file_cnt_struct *counts);
void rgf_set_reg_file_counts(const reg_file_cnt_struct *counts);

// The structural scanner's callback for every unit it finds: enters the
// unit for the current source (nothing unless `reg_unit_flag`).
void register_unit(const char *unit_name, unit_kind_enum unit_kind, bool invalid_flag, bool reg_unit_flag);
