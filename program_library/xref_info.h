// The cross-reference record of one source. The cross-reference builder
// and reader fill it; the program library only attaches a fresh, all-zero
// record to every source record and replaces it by a fresh one when the
// source's dependence data is reset.
#pragma once

#include <cstdint>
#include <ctime>

struct source_info_struct;
struct xref_page_boundry_struct;
struct xref_defs_struct;
struct xref_ext_syms_struct;
struct xref_refs_struct;
struct xref_defs_list_struct;
struct xref_ext_syms_list_struct;
struct xref_refs_list_struct;
struct xref_comps_struct;

struct xref_info_struct {
  int32_t source_length;
  uint16_t num_pages;
  uint16_t num_defs;
  uint16_t num_ext_syms_ref;
  uint32_t num_refs;
  source_info_struct *source_info;
  xref_page_boundry_struct *page_boundry_list;
  xref_defs_struct *symbol_def_table;
  xref_ext_syms_struct *external_symbol_table;
  xref_refs_struct *symbol_ref_table;
  xref_defs_list_struct *symbol_defs;
  xref_ext_syms_list_struct *external_symbols;
  xref_refs_list_struct *symbol_refs;
  xref_comps_struct *external_completions;
  time_t timestamp;
};
typedef xref_info_struct *xref_info_ptr;
