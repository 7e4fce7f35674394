// Internal declarations of the symbol layer: services of neighbouring
// folders that are not yet in their public headers, and small helpers
// shared by the layer's modules.
#pragma once

#include "symbols.h"

#include "types.h"
#include "expressions.h"

// The position of the current token, or the null position when no source
// is being read.
source_position sym_current_token_position();

// Type conformance of two profiles as the homograph rules ask it. Until
// profiles are analysed, a test may install its own decision here; without
// one the profile module is asked.
typedef bool (*sym_type_conformance_fn)(profile_ref a, profile_ref b);
extern sym_type_conformance_fn sym_type_conformance_seam;
bool sym_profiles_are_type_conformant(profile_ref a, profile_ref b);

// Whether a subtype is of a task or protected type: only those are asked
// the body queries of the task and protected modules.
inline bool sym_subtype_is_unit_type(subtype_ref subtype) {
  type_kind_enum kind = subtype_type_kind(subtype);
  return kind == TYPE_KIND_TASK || kind == TYPE_KIND_PROTECTED;
}

// Reports that an operation of a module that does not exist yet was
// reached; the caller returns its null answer.
void sym_not_yet_analysed(const char *operation);

// Reset hooks of the layer's modules (symbols_reset_state calls them).
void context_reset_state();
void vis_reset_state();
void cu_reset_state();
void profile_reset_state();
void instance_syms_reset_state();
