// Readers of type records that the types layer does not offer yet.
#include "expr_syms.h"

#include "subtype_record.h"

subtype_ref expr_subtype_completion_of(subtype_ref first_subtype) {
  if (is_null_subtype_ref(first_subtype)) return NULL_SUBTYPE_REF;
  subtype_ref first = subtype_first_subtype(first_subtype);
  return types_improve_subtype(first.subtype_ref_context, fsi(first).completion_of);
}
