// Intrinsic profiles: the profiles of the callable entities the compiler
// declares itself. They share one empty parameter region and keep their
// parameter subtypes, modes and defaults in three parallel arrays.
#include <cstring>

#include "diag.h"
#include "profile_internal.h"

// Builds profiles for compiler-declared functions and procedures in two ways. The list forms read
// a variable argument list ended by a null subtype, then allocate arrays of exactly the needed
// size and compute the signature at once. The pre-allocated forms take three steps: start with a
// fixed number of parameters, add each one by its position, then finish, which writes the
// terminator and the signature. Both ways share one lazily made region, kept here until the state
// is reset, and both compute the signature by the same sum.
static region_ref shared_empty_region = NULL_REGION_REF;

// The region is made on the first request and handed to later profiles as well, so it must stay
// empty: a declaration added for one profile would show up in the others.
region_ref intrinsic_shared_empty_region() {
  if (shared_empty_region.region_ref_region == nullptr) {
    shared_empty_region = new_empty_region(NULL_SYM_REF, 0, false, 2);
  }
  return shared_empty_region;
}

// Asks for the region without making it; the result is null until the first intrinsic profile
// needs one.
region_struct *intrinsic_shared_empty_region_if_made() { return shared_empty_region.region_ref_region; }

// Forgets the region so that the next request makes a new one. Profiles built earlier keep their
// reference to the old region.
void profile_reset_state() { shared_empty_region = NULL_REGION_REF; }

// The three arrays live in one block behind a header that keeps their
// capacity, so that stores can be checked against it.
struct anonymous_arrays_header {
  int64_t capacity;  // parameters, not counting the terminating entry
};

// The header lies directly before the first array, so stepping back by one header is valid only
// for arrays that allocate_arrays made.
static anonymous_arrays_header *arrays_header(const profile_struct *p) {
  if (p->profile_anonymous_parameter_array == nullptr) return nullptr;
  return reinterpret_cast<anonymous_arrays_header *>(p->profile_anonymous_parameter_array) - 1;
}

// A profile without arrays has capacity 0, which makes add_one_param_to_allocated_profile reject
// every position.
int profile_anonymous_capacity(const profile_struct *p) {
  anonymous_arrays_header *header = arrays_header(p);
  return header != nullptr ? static_cast<int>(header->capacity) : 0;
}

// Arrays for n parameters plus the terminating entry, all entries null
// subtypes, MODE_IN and null trees.
static void allocate_arrays(profile_struct *p, int n) {
  // For n = 2 there are 3 entries, laid out as the header, 3 subtypes, 3 default trees and 3
  // modes. The extra entry keeps a null subtype after the last parameter.
  size_t entries = static_cast<size_t>(n) + 1;
  size_t bytes = sizeof(anonymous_arrays_header) + entries * sizeof(subtype_ref) + entries * sizeof(tree_ref) +
                 entries * sizeof(mode_kind);
  auto *block = static_cast<unsigned char *>(mr_alloc(mr_the_current_heap, bytes));
  memset(block, 0, bytes);
  auto *header = reinterpret_cast<anonymous_arrays_header *>(block);
  header->capacity = n;
  auto *params = reinterpret_cast<subtype_ref *>(header + 1);
  auto *defaults = reinterpret_cast<tree_ref *>(params + entries);
  auto *modes = reinterpret_cast<mode_kind *>(defaults + entries);
  // The null values are written out entry by entry, so the arrays do not depend on zero bytes
  // having that meaning.
  for (size_t i = 0; i < entries; i++) {
    params[i] = NULL_SUBTYPE_REF;
    defaults[i] = NULL_TREE_REF;
    modes[i] = MODE_IN;
  }
  // Only the subtypes hang directly on the profile. Defaults and modes are reached through
  // profile_info, which must already exist.
  p->profile_anonymous_parameter_array = params;
  p->profile_info->default_value_array = defaults;
  p->profile_info->profile_anonymous_mode_array = modes;
}

// The context of a new intrinsic profile: a formal context inside a
// generic unit, else none.
static context_ptr intrinsic_context() {
  // Before there is a unit or a visibility stack no current region can be asked for, so the
  // profile gets no context.
  if (current_comp_unit == nullptr || current_comp_unit->top_of_vis_stack == nullptr) return nullptr;
  region_ref top = vis_current_region();
  if (top.region_ref_region == nullptr || !region_is_within_generic(top)) return nullptr;
  // The formal context lies one level deeper than the enclosing region: level 3 gives 4.
  return new_formal_context(region_nesting_level(top) + 1);
}

static profile_struct *new_intrinsic_record(subtype_ref result_subtype) {
  return profile_alloc_record(intrinsic_shared_empty_region(), result_subtype, CONVENTION_INTRINSIC, false);
}

// A profile from a first parameter and a list of further ones; procedure
// lists carry a mode after every subtype. A list longer than the arrays may
// hold sets *overflow and stops reading; the caller fails the check once
// its list is closed.
static profile_ref profile_from_list(subtype_ref result_subtype, subtype_ref first_param, va_list further,
                                     bool is_procedure, bool *overflow) {
  *overflow = false;
  profile_struct *p = new_intrinsic_record(result_subtype);
  context_ptr context = intrinsic_context();
  // A null first parameter ends the list at once, and no arrays are allocated. The signature is 0
  // for a procedure and the result subtype hashed at position 0 for a function, the same values
  // that finish_profile_for_intrinsic_procedure computes for n = 0.
  if (is_null_subtype_ref(first_param)) {
    p->profile_type_signature = is_procedure ? 0 : subtype_signature(result_subtype, 0);
    return {context, p};
  }
  subtype_ref params[MAX_ANONYMOUS_PARAMS];
  mode_kind modes[MAX_ANONYMOUS_PARAMS];
  int num_params = 0;
  type_signature_hash sum = 0;
  subtype_ref next = first_param;
  while (!is_null_subtype_ref(next)) {
    // The test comes before the store, so a list of exactly MAX_ANONYMOUS_PARAMS parameters is
    // accepted and only a further non-null subtype sets the flag.
    if (num_params >= MAX_ANONYMOUS_PARAMS) {
      *overflow = true;
      break;
    }
    params[num_params] = next;
    // The mode is read as an int, because that is how the callers pass it, and it must be read
    // before the next subtype. A function list has no modes, so reading one there would put the
    // rest of the list out of step.
    modes[num_params] = is_procedure ? static_cast<mode_kind>(va_arg(further, int)) : MODE_IN;
    sum += subtype_signature(next, num_params);
    num_params++;
    next = va_arg(further, subtype_ref);
  }
  allocate_arrays(p, num_params);
  for (int i = 0; i < num_params; i++) {
    p->profile_anonymous_parameter_array[i] = params[i];
    p->profile_info->profile_anonymous_mode_array[i] = modes[i];
  }
  // The result is hashed at the position after the last parameter. A function with parameters A
  // and B sums A at 0, B at 1 and the result at 2; a procedure adds nothing for a result.
  if (!is_procedure) sum += subtype_signature(result_subtype, num_params);
  p->profile_type_signature = sum;
  return {context, p};
}

static void check_list_length(bool overflow) {
  CONSISTENCY_CHECK_TEXT(!overflow, "num_params < MAX_ANONYMOUS_PARAMS");
}

// The list is only read here; closing it with va_end stays with the caller that opened it.
profile_ref new_profile_for_intrinsic_function_from_alist(subtype_ref result_subtype, subtype_ref first_param,
                                                          va_list further) {
  bool overflow;
  profile_ref result = profile_from_list(result_subtype, first_param, further, false, &overflow);
  check_list_length(overflow);
  return result;
}

// The arguments must end with NULL_SUBTYPE_REF, since nothing else tells where the list stops.
profile_ref new_profile_for_intrinsic_function(subtype_ref result_subtype, subtype_ref first_param, ...) {
  va_list further;
  va_start(further, first_param);
  bool overflow;
  profile_ref result = profile_from_list(result_subtype, first_param, further, false, &overflow);
  va_end(further);
  check_list_length(overflow);
  return result;
}

profile_ref new_parameterless_function_profile(subtype_ref result_subtype) {
  return new_profile_for_intrinsic_function(result_subtype, NULL_SUBTYPE_REF);
}

profile_ref new_one_param_function_profile(subtype_ref result_subtype, subtype_ref param) {
  return new_profile_for_intrinsic_function(result_subtype, param, NULL_SUBTYPE_REF);
}

profile_ref new_two_param_function_profile(subtype_ref result_subtype, subtype_ref param_1, subtype_ref param_2) {
  return new_profile_for_intrinsic_function(result_subtype, param_1, param_2, NULL_SUBTYPE_REF);
}

profile_ref new_profile_for_intrinsic_procedure_from_alist(subtype_ref first_param, va_list further) {
  bool overflow;
  profile_ref result = profile_from_list(NULL_SUBTYPE_REF, first_param, further, true, &overflow);
  check_list_length(overflow);
  return result;
}

// The arguments alternate between a subtype and its mode as an int, and a null subtype without a
// mode ends them.
profile_ref new_profile_for_intrinsic_procedure(subtype_ref first_param, ...) {
  va_list further;
  va_start(further, first_param);
  bool overflow;
  profile_ref result = profile_from_list(NULL_SUBTYPE_REF, first_param, further, true, &overflow);
  va_end(further);
  check_list_length(overflow);
  return result;
}

profile_ref new_profile_for_intrinsic_procedure_special_no_return(subtype_ref first_param, ...) {
  va_list further;
  va_start(further, first_param);
  bool overflow;
  profile_ref result = profile_from_list(NULL_SUBTYPE_REF, first_param, further, true, &overflow);
  va_end(further);
  check_list_length(overflow);
  result.profile_ref_profile->profile_info->has_special_no_return_type = true;
  return result;
}

// The cast to int matches the type that profile_from_list reads from the argument list.
profile_ref new_one_param_procedure_profile(subtype_ref param, mode_kind mode) {
  return new_profile_for_intrinsic_procedure(param, static_cast<int>(mode), NULL_SUBTYPE_REF);
}

profile_ref new_one_param_procedure_profile_special_no_return(subtype_ref param, mode_kind mode) {
  profile_ref result = new_one_param_procedure_profile(param, mode);
  result.profile_ref_profile->profile_info->has_special_no_return_type = true;
  return result;
}

profile_ref new_two_param_procedure_profile(subtype_ref param_1, mode_kind mode_1, subtype_ref param_2,
                                            mode_kind mode_2) {
  return new_profile_for_intrinsic_procedure(param_1, static_cast<int>(mode_1), param_2, static_cast<int>(mode_2),
                                             NULL_SUBTYPE_REF);
}

// ---------------------------------------------------------------------------
// Pre-allocated profiles, filled parameter by parameter
// ---------------------------------------------------------------------------

static profile_ref start_pre_allocated(int n, subtype_ref result_subtype, bool no_return) {
  CONSISTENCY_CHECK_TEXT(n >= 0, "n >= 0");
  profile_struct *p = new_intrinsic_record(result_subtype);
  p->profile_info->has_special_no_return_type = no_return;
  // A negative count is taken as 0, so the arrays exist with just their terminating entry.
  allocate_arrays(p, n < 0 ? 0 : n);
  return {intrinsic_context(), p};
}

// The profile is not ready for use after this call: its parameters are null and its signature is
// set only by finish_profile_for_intrinsic_procedure, which serves functions too.
profile_ref start_new_profile_for_intrinsic_procedure_n_params(int n) {
  return start_pre_allocated(n, NULL_SUBTYPE_REF, false);
}

profile_ref start_new_profile_for_intrinsic_procedure_n_params_special_no_return(int n) {
  return start_pre_allocated(n, NULL_SUBTYPE_REF, true);
}

profile_ref start_new_profile_for_intrinsic_function_n_params(int n, subtype_ref result_subtype) {
  return start_pre_allocated(n, result_subtype, false);
}

// Positions count from 1 while the arrays count from 0. With capacity 2, positions 1 and 2 fill
// entries 0 and 1, and position 3 is refused because entry 2 is the terminator.
void add_one_param_to_allocated_profile(profile_ref profile, int nth, subtype_ref param, mode_kind mode) {
  profile_struct *p = profile.profile_ref_profile;
  int capacity = profile_anonymous_capacity(p);
  if (nth < 1 || nth > capacity) {
    CONSISTENCY_CHECK_TEXT(nth >= 1 && nth <= capacity, "nth >= 1 && nth <= num_params");
    return;
  }
  p->profile_anonymous_parameter_array[nth - 1] = param;
  p->profile_info->profile_anonymous_mode_array[nth - 1] = mode;
  p->profile_info->default_value_array[nth - 1] = NULL_TREE_REF;
}

// The signature is the same sum the list forms compute, over the stored
// parameters and the result, so that equal profiles built either way are
// similar.
void finish_profile_for_intrinsic_procedure(profile_ref profile, int n) {
  profile_struct *p = profile.profile_ref_profile;
  int capacity = profile_anonymous_capacity(p);
  // n may be smaller than the capacity, which shortens the profile: with capacity 4 and n = 2,
  // entry 2 becomes the terminator. n equal to the capacity is still in range thanks to the extra
  // entry.
  if (n < 0 || n > capacity) {
    CONSISTENCY_CHECK_TEXT(n >= 0 && n <= capacity, "n <= num_params");
    return;
  }
  if (p->profile_anonymous_parameter_array != nullptr) {
    p->profile_anonymous_parameter_array[n] = NULL_SUBTYPE_REF;
    p->profile_info->default_value_array[n] = NULL_TREE_REF;
  }
  type_signature_hash sum = 0;
  int position = 0;
  for (; position < n && position < MAX_ANONYMOUS_PARAMS; position++) {
    subtype_ref s = p->profile_anonymous_parameter_array[position];
    // A position that was never filled ends the sum early, and the result is then hashed at that
    // position instead of at n.
    if (is_null_subtype_ref(s)) break;
    sum += subtype_signature(s, position);
  }
  if (!is_null_subtype_ref(p->profile_return_subtype)) sum += subtype_signature(p->profile_return_subtype, position);
  p->profile_type_signature = sum;
}
