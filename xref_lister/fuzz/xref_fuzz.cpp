// libFuzzer target of the cross-reference reader: the first byte chooses
// the line/column mode and whether positions are made absolute; the rest
// is a cross-reference file. Whatever the reader accepts is then walked
// by the queries that follow links within one table.
#include <cstdint>
#include <cstdio>

#include "xref.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  brs_opts.use_xr_line_col = (data[0] & 1) != 0;
  bool adjust = (data[0] & 2) != 0;
  FILE *f = fmemopen(const_cast<uint8_t *>(data + 1), size - 1, "rb");
  if (f == nullptr) return 0;
  static xref_info_struct table;
  if (xref_read_arrays(f, &table, adjust)) {
    xref_link_local_completions(&table);
    for (uint32_t i = 1; i <= table.num_defs; ++i) {
      xref_def_t d = {&table, static_cast<uint16_t>(i)};
      (void)xref_def_is_type_related(d);
      (void)xref_get_name(d);
      (void)xref_get_declaration(d);
      (void)xref_find_enclosing_comp_unit(d);
      (void)xref_underlying_def_of_def(d);
      xref_ref_list_free(xref_list_local_references(d, ALL_REF_KINDS, 0));
      xref_ref_list_free(xref_list_refs_in_subprogram(d));
      (void)xref_table_find_reference(&table, xref_def_position(d));
    }
    for (uint32_t i = 1; i <= table.num_refs && i <= 4096; ++i) {
      xref_ref_t r = {&table, i};
      (void)xref_table_find_definition(&table, xref_ref_position(r));
      (void)xref_ref_for_subp_call(r);
      (void)xref_def_for_actual_param(r);
      (void)xref_prefix_ref_of_ref(r);
      (void)xref_full_defs_of_prefix_ref(r);
      if (xref_ref_is_assigned(r)) xref_ref_list_free(xref_list_refs_of_rhs_assign(r));
      xref_ref_list_free(xref_assignees_for_ref_in_rhs_assign(r));
    }
  }
  xref_clear_table(&table);
  std::fclose(f);
  return 0;
}
