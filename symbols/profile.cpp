// Subprogram profiles: the record, the type signature, the walk over the
// parameter and result types, the conformance levels, derived and prefixed
// profiles, parameters by name and the debugging print.
#include <cstdio>
#include <cstring>

#include "diag.h"
#include "profile_internal.h"
#include "target_model.h"

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

profile_struct *profile_alloc_record(region_ref parameter_region, subtype_ref result_subtype,
                                     calling_convention_kind convention, bool with_span) {
  // The record, its span and its info come from the heap that is current at the call, so a caller
  // that wants them elsewhere has to switch heaps first.
  auto *p = static_cast<profile_struct *>(mr_alloc(mr_the_current_heap, sizeof(profile_struct)));
  // Clearing the record leaves profile_span null when no span is asked for.
  // profile_source_position and writable_span rely on that null to tell a missing span from a
  // present one.
  memset(p, 0, sizeof(*p));
  p->profile_parameter_region = parameter_region;
  p->profile_return_subtype = result_subtype;
  // Zero stands for a signature not yet computed. profiles_are_similar skips its quick test on
  // seeing it, and calculate_profile_type_signature takes care not to store it as a result.
  p->profile_type_signature = 0;
  // While this array is null, number_of_parameters counts the symbols of the parameter region
  // instead.
  p->profile_anonymous_parameter_array = nullptr;
  if (with_span) {
    auto *span = static_cast<full_source_position_struct *>(
        mr_alloc(mr_the_current_heap, sizeof(full_source_position_struct)));
    // Null positions mark the span as present but not yet filled in; specify_profile_span and
    // specify_profile_source_position set them later.
    span->fsrcpos_srcpos = NULL_SOURCE_POSITION;
    span->fsrcpos_start_position = NULL_SOURCE_POSITION;
    span->fsrcpos_end_position = NULL_SOURCE_POSITION;
    p->profile_span = span;
  }
  auto *info = static_cast<profile_info_struct *>(mr_alloc(mr_the_current_heap, sizeof(profile_info_struct)));
  memset(info, 0, sizeof(*info));
  info->profile_calling_convention = convention;
  info->has_special_no_return_type = false;
  // With no mode array the type walk gives anonymous parameters MODE_IN, and with no default array
  // default_index_is_valid refuses whatever index it is given.
  info->profile_anonymous_mode_array = nullptr;
  info->default_value_array = nullptr;
  p->profile_info = info;
  return p;
}

// The new profile starts as an Ada-convention procedure: its null result subtype makes
// profile_is_function answer false until a result is set. The reference takes its context from the
// region, so a region that got a context inside a generic passes it on to the profile.
profile_ref new_profile(region_ref parameter_region) {
  profile_struct *p = profile_alloc_record(parameter_region, NULL_SUBTYPE_REF, CONVENTION_ADA, true);
  return {parameter_region.region_ref_context, p};
}

// Only the reference, passed by value, gets the improved context. The record behind it is shared
// and stays untouched, so this is cheap and has no effect on other holders of the profile.
profile_ref profile_with_improved_context(context_ptr query_context, profile_ref profile) {
  if (query_context == nullptr) return profile;
  profile.profile_ref_context = improve_context(query_context, profile.profile_ref_context);
  return profile;
}

calling_convention_kind profile_calling_convention(profile_ref profile) {
  return profile.profile_ref_profile->profile_info->profile_calling_convention;
}

// The convention lives in the shared info record, so the change shows through other references to
// the same profile too, whatever their context.
void set_profile_calling_convention(profile_ref profile, calling_convention_kind convention) {
  profile.profile_ref_profile->profile_info->profile_calling_convention = convention;
}

bool profile_has_special_no_return_type(profile_ref profile) {
  return profile.profile_ref_profile->profile_info->has_special_no_return_type;
}

// The stored region reference carries its own context. Improving it with the profile's context
// makes the parameters, and the types read from them, appear as in the caller's view; without a
// profile context the stored reference is returned as it is.
region_ref profile_parameter_region_with_improve(profile_ref profile) {
  region_ref r = profile.profile_ref_profile->profile_parameter_region;
  if (profile.profile_ref_context != nullptr) {
    r.region_ref_context = improve_context(profile.profile_ref_context, r.region_ref_context);
  }
  return r;
}

subtype_ref profile_return_subtype_with_improve(profile_ref profile) {
  subtype_ref r = profile.profile_ref_profile->profile_return_subtype;
  // A null result marks a procedure and must stay null, so it is not handed to the improvement.
  if (profile.profile_ref_context != nullptr && !is_null_subtype_ref(r)) {
    r = subtype_with_improvement(profile.profile_ref_context, r);
  }
  return r;
}

// This does not touch profile_type_signature. Code that sets the result of a profile calls
// calculate_profile_type_signature afterwards, as derive_profile does, or the signature would
// still describe the old result.
void set_profile_return_subtype(profile_ref profile, subtype_ref result_subtype) {
  profile.profile_ref_profile->profile_return_subtype = result_subtype;
}

bool profile_is_function(profile_ref profile) {
  return !is_null_subtype_ref(profile.profile_ref_profile->profile_return_subtype);
}

// Intrinsic profiles are recognized by identity: they share one empty parameter region. While that
// region has not been made, no profile counts as intrinsic, and the null test keeps a profile with
// a null region from matching by accident.
bool profile_is_intrinsic(profile_ref profile) {
  region_struct *shared = intrinsic_shared_empty_region_if_made();
  return shared != nullptr && profile.profile_ref_profile->profile_parameter_region.region_ref_region == shared;
}

int number_of_formals_in_anonymous_profile(profile_ref profile) {
  const subtype_ref *params = profile.profile_ref_profile->profile_anonymous_parameter_array;
  if (params == nullptr) return 0;
  // A null subtype ends the array early; a completely filled array has no terminator, so the bound
  // has to be tested before the element is read.
  int n = 0;
  while (n < MAX_ANONYMOUS_PARAMS && !is_null_subtype_ref(params[n])) n++;
  return n;
}

// An anonymous parameter array takes precedence, because the shared region of an intrinsic profile
// is empty and would give 0. Otherwise the running total of the region part is used, without
// walking its symbols.
static int number_of_parameters(profile_ref profile) {
  if (profile.profile_ref_profile->profile_anonymous_parameter_array != nullptr) {
    return number_of_formals_in_anonymous_profile(profile);
  }
  region_ref params = profile.profile_ref_profile->profile_parameter_region;
  return params.region_ref_region != nullptr ? number_of_syms_in_region_part(params) : 0;
}

static obj_sym_ref param_of(sym_ref decl) { return sym_to_obj_sym(decl); }

// The mode is stored in the formal-parameter variant of the object information, so the kind is
// tested before it is read. Other kinds of object count as MODE_IN.
static mode_kind param_mode(obj_sym_ref param) {
  if (param.sym_ref_sym->obj_sym_kind != OBJ_KIND_FORMAL_PARAM) return MODE_IN;
  return param.sym_ref_sym->obj_sym_info.formal_param_obj_info.mode;
}

// ---------------------------------------------------------------------------
// Type signature
// ---------------------------------------------------------------------------

void calculate_profile_type_signature(profile_ref profile) {
  profile_struct *p = profile.profile_ref_profile;
  // The signature is a sum of per-position hashes. For a function (A, B) return C it adds the
  // hashes of A at position 0, B at 1 and C at 2, so that exchanging A and B can change the sum.
  type_signature_hash sum = 0;
  int position = 0;
  region_part_decls_iterator iterator;
  start_region_part_decls_iterator(&iterator, profile_parameter_region_with_improve(profile));
  sym_ref decl;
  while (get_next_decl(&iterator, &decl)) {
    sum += subtype_signature(obj_subtype(param_of(decl)), position);
    position++;
  }
  subtype_ref result = profile_return_subtype_with_improve(profile);
  // The result takes the position after the last parameter. A procedure adds nothing here, so one
  // without parameters ends with the sum 0.
  if (!is_null_subtype_ref(result)) sum += subtype_signature(result, position);
  // A sum of 0 is replaced, because a stored 0 would read as "not computed" and switch off the
  // quick test in profiles_are_similar.
  p->profile_type_signature = sum != 0 ? sum : 0xFFFFFFFFu;
}

// ---------------------------------------------------------------------------
// The walk over the parameter and result types
// ---------------------------------------------------------------------------

void start_profile_type_iterator(profile_type_iterator *iterator, profile_ref profile) {
  // Both sources are prepared, the index into the anonymous array and the iterator over the
  // region; the next call picks one by testing whether the profile is intrinsic.
  iterator->profile_part = profile;
  iterator->anonymous_type_given = 0;
  iterator->return_type_given = false;
  start_region_part_decls_iterator(&iterator->region_iterator, profile_parameter_region_with_improve(profile));
}

// Hands out the parameters in order, then the result once with MODE_OUT, then answers false with a
// null type. A function (A, B) return C yields A, B, C and the end; a procedure without parameters
// ends at the first call.
bool get_next_profile_type_and_mode(profile_type_iterator *iterator, subtype_ref *type, mode_kind *mode) {
  profile_ref profile = iterator->profile_part;
  profile_struct *p = profile.profile_ref_profile;
  if (profile_is_intrinsic(profile)) {
    const subtype_ref *params = p->profile_anonymous_parameter_array;
    int index = iterator->anonymous_type_given;
    if (params != nullptr && index < MAX_ANONYMOUS_PARAMS && !is_null_subtype_ref(params[index])) {
      subtype_ref s = params[index];
      // The array holds subtypes as stored, so the profile's context is applied here; for ordinary
      // parameters it has already gone into the region reference at the start of the walk.
      if (profile.profile_ref_context != nullptr) s = subtype_with_improvement(profile.profile_ref_context, s);
      *type = s;
      const mode_kind *modes = p->profile_info->profile_anonymous_mode_array;
      *mode = modes != nullptr ? modes[index] : MODE_IN;
      // The index advances only when a parameter was delivered. At the end of the array it stays
      // put and control falls through to the result.
      iterator->anonymous_type_given++;
      return true;
    }
  } else {
    sym_ref decl;
    if (get_next_decl(&iterator->region_iterator, &decl)) {
      obj_sym_ref param = param_of(decl);
      *type = obj_subtype(param);
      *mode = param_mode(param);
      return true;
    }
  }
  if (!iterator->return_type_given && profile_is_function(profile)) {
    // The flag has to be set before returning, or a function would yield its result without end.
    iterator->return_type_given = true;
    *type = profile_return_subtype_with_improve(profile);
    *mode = MODE_OUT;
    return true;
  }
  *type = NULL_SUBTYPE_REF;
  *mode = MODE_IN;
  return false;
}

// For callers that care about types alone; the mode is fetched and dropped, and the result still
// comes last.
bool get_next_profile_type(profile_type_iterator *iterator, subtype_ref *type) {
  mode_kind mode;
  return get_next_profile_type_and_mode(iterator, type, &mode);
}

// ---------------------------------------------------------------------------
// Conformance
// ---------------------------------------------------------------------------

static bool profiles_are_similar(profile_ref a, profile_ref b) {
  // Cheap tests that the conformance checks share: signature, presence of a result and number of
  // parameters. Passing them is also what lets walk_in_lock_step assume that both walks have the
  // same length.
  profile_struct *pa = a.profile_ref_profile;
  profile_struct *pb = b.profile_ref_profile;
  if (pa == nullptr || pb == nullptr) return false;
  // The signature sits in the record, which references with different contexts share, so one
  // stored value cannot speak for types seen through a context. It is compared only when both
  // contexts are null and both signatures have been computed; differing values then rule out a
  // match, while equal ones prove nothing.
  if (a.profile_ref_context == nullptr && b.profile_ref_context == nullptr && pa->profile_type_signature != 0 &&
      pb->profile_type_signature != 0 && pa->profile_type_signature != pb->profile_type_signature) {
    return false;
  }
  if (is_null_subtype_ref(profile_return_subtype_with_improve(a)) !=
      is_null_subtype_ref(profile_return_subtype_with_improve(b))) {
    return false;
  }
  return number_of_parameters(a) == number_of_parameters(b);
}

// The null test comes first so that the type queries are not asked about a null subtype.
static bool is_anonymous_access_to_obj(subtype_ref s) {
  return !is_null_subtype_ref(s) && subtype_is_access_to_obj(s) && subtype_is_of_anonymous_type(s);
}

// Walks both profiles in lock step and hands each pair to `pair`; the first
// pair it rejects answers FALSE.
template <class Pair>
static bool walk_in_lock_step(profile_ref a, profile_ref b, Pair pair) {
  profile_type_iterator it_a, it_b;
  start_profile_type_iterator(&it_a, a);
  start_profile_type_iterator(&it_b, b);
  subtype_ref t1, t2;
  mode_kind m1, m2;
  while (get_next_profile_type_and_mode(&it_a, &t1, &m1)) {
    // The loop is driven by the first profile, so a longer second one would go unnoticed. Callers
    // therefore run profiles_are_similar first, and the check here guards the opposite case.
    bool more = get_next_profile_type_and_mode(&it_b, &t2, &m2);
    CONSISTENCY_CHECK_TEXT(more, "FALSE");
    if (!pair(t1, m1, t2, m2)) return false;
  }
  return true;
}

bool profiles_are_type_conformant(profile_ref a, profile_ref b) {
  if (!profiles_are_similar(a, b)) return false;
  bool ok = walk_in_lock_step(a, b, [](subtype_ref t1, mode_kind, subtype_ref t2, mode_kind) {
    // Two separately written anonymous access types are distinct types, so comparing them directly
    // would reject matching parameters. When both sides are of this form their designated subtypes
    // are compared; when just one is, the types are compared as they stand.
    if (is_anonymous_access_to_obj(t1) && is_anonymous_access_to_obj(t2)) {
      t1 = access_to_obj_subtype_designated_subtype(t1);
      t2 = access_to_obj_subtype_designated_subtype(t2);
    }
    return subtypes_are_of_same_type(t1, t2);
  });
  if (!ok) return false;
  if (!profile_is_function(a)) return true;
  CONSISTENCY_CHECK_TEXT(profile_is_function(b), "profile_is_function(profile_2)");
  return subtypes_are_of_same_type(profile_return_subtype_with_improve(a), profile_return_subtype_with_improve(b));
}

// The result needs no separate test here, because the walk yields it as the last pair with
// MODE_OUT on both sides.
bool profiles_are_mode_conformant(profile_ref a, profile_ref b) {
  if (!profiles_are_similar(a, b)) return false;
  return walk_in_lock_step(a, b, [](subtype_ref t1, mode_kind m1, subtype_ref t2, mode_kind m2) {
    if (is_anonymous_access_to_obj(t1) && is_anonymous_access_to_obj(t2)) {
      t1 = access_to_obj_subtype_designated_subtype(t1);
      t2 = access_to_obj_subtype_designated_subtype(t2);
      // Stricter than type conformance: the designated subtypes must match statically as well, so
      // two access parameters designating differently constrained subtypes of one type are
      // refused.
      if (!subtypes_statically_match(t1, t2)) return false;
    }
    return subtypes_are_of_same_type(t1, t2) && m1 == m2;
  });
}

// Protected and task entries count as one convention when subtype conformance compares
// conventions.
static bool is_entry_convention(calling_convention_kind c) {
  return c == CONVENTION_PROTECTED_ENTRY || c == CONVENTION_TASK_ENTRY;
}

// Inside a generic unit a formal subprogram is a renaming of a callable
// generic formal tree.
static bool profile_is_for_generic_formal_subp(profile_ref profile) {
  // The region of an intrinsic profile is shared between profiles, so its owner would say nothing
  // about this one.
  if (profile_is_intrinsic(profile)) return false;
  region_ref params = profile_parameter_region_with_improve(profile);
  if (params.region_ref_region == nullptr) return false;
  sym_ref owner = region_containing_sym(params);
  if (owner.sym_ref_sym == nullptr) return false;
  if (owner.sym_ref_sym->sym_kind == SYM_KIND_GENERIC_SUBP) return false;
  if (owner.sym_ref_sym->sym_kind != SYM_KIND_SUBP) {
    information_msg("6.3.1(17)", sym_current_token_position(), "profile's parameter region isn't for subp");
    return false;
  }
  subp_sym_ref subp = sym_to_subp_sym(owner);
  // Only a renaming can be trivial; asking the others would be wasted.
  if (subp_kind(subp) == SUBP_KIND_RENAMING && subp_is_trivial_renaming(subp)) {
    subp_sym_ref target = subp_renaming_implemented_by(subp);
    if (target.sym_ref_sym != nullptr) subp = target;
  }
  if (subp_kind(subp) != SUBP_KIND_RENAMING) return false;
  tree_ref renamed = subp_is_renaming_of(subp);
  return renamed.tree_info != nullptr && tree_kind(renamed.tree_info) == tr_generic_formal &&
         tree_class(renamed.tree_info) == cl_callable;
}

bool profiles_are_subtype_conformant(profile_ref a, profile_ref b, bool intrinsic_ok) {
  if (!profiles_are_similar(a, b)) return false;
  // With intrinsic_ok set, the conventions are not compared at all, whichever they are; the types
  // and modes still are.
  if (!intrinsic_ok) {
    calling_convention_kind ca = profile_calling_convention(a);
    calling_convention_kind cb = profile_calling_convention(b);
    if (ca != cb && !(is_entry_convention(ca) && is_entry_convention(cb))) return false;
  }
  bool ok = walk_in_lock_step(a, b, [](subtype_ref t1, mode_kind m1, subtype_ref t2, mode_kind m2) {
    // No special case for anonymous access types is made here; static matching of the subtypes
    // themselves decides, for the result as well.
    return subtypes_statically_match(t1, t2) && m1 == m2;
  });
  if (!ok) return false;
  // The profile of a generic formal subprogram conforms to nothing but itself, so identity of the
  // record is required even though types and modes agreed above.
  if (profile_is_for_generic_formal_subp(a) || profile_is_for_generic_formal_subp(b)) {
    return a.profile_ref_profile == b.profile_ref_profile;
  }
  return true;
}

static source_position param_name_position(obj_sym_ref param) {
  // The position is taken from the designator. A parameter without a designator or without a
  // recorded position gives the null position.
  designator_ptr d = param.sym_ref_sym->obj_sym_sym.sym_designator;
  return d != nullptr && d->designator_source_position_ != nullptr ? designator_source_position(d)
                                                                     : NULL_SOURCE_POSITION;
}

static bool same_param_name(obj_sym_ref p1, obj_sym_ref p2) {
  designator_ptr d1 = p1.sym_ref_sym->obj_sym_sym.sym_designator;
  designator_ptr d2 = p2.sym_ref_sym->obj_sym_sym.sym_designator;
  // Two parameters without names count as the same name; a named and an unnamed one do not.
  if (d1 == nullptr || d2 == nullptr) return d1 == d2;
  // Identical spelling pointers settle the common case without a string comparison. Otherwise the
  // canonical forms are compared by content, so names whose spellings differ still match if their
  // canonical forms agree.
  if (designator_spelling(d1) == designator_spelling(d2) && designator_spelling(d1) != nullptr) return true;
  return strcmp(designator_canon(d1), designator_canon(d2)) == 0;
}

// Lets the checks below run silently when a caller wants just the answer; the callers return false
// themselves, whether or not a message is issued.
static void mismatch(bool report, const char *lrm, source_position position, const char *text) {
  if (report) error_msg(lrm, position, "continuing", "%s", text);
}

// Compares parameter by parameter in the order subtype, mode, name, default and stops at the first
// difference, so at most one of these messages is issued here. Messages point at the completion,
// since the spec is taken as the reference.
bool profiles_are_fully_conformant(profile_ref spec, profile_ref completion, bool report_mismatch) {
  if (!profiles_are_similar(spec, completion)) {
    mismatch(report_mismatch, "6.3.1(18)", profile_source_position(completion),
             "profile is not type-conformant with spec");
    return false;
  }
  region_part_decls_iterator it_1, it_2;
  // The parameter regions are walked directly instead of through the type iterator, because names
  // and default expressions are needed besides types and modes.
  start_region_part_decls_iterator(&it_1, profile_parameter_region_with_improve(spec));
  start_region_part_decls_iterator(&it_2, profile_parameter_region_with_improve(completion));
  sym_ref d1, d2;
  while (get_next_decl(&it_1, &d1)) {
    bool more = get_next_decl(&it_2, &d2);
    CONSISTENCY_CHECK_TEXT(more, "FALSE");
    obj_sym_ref p1 = param_of(d1), p2 = param_of(d2);
    source_position at = param_name_position(p2);
    if (!subtypes_statically_match(obj_subtype(p1), obj_subtype(p2))) {
      mismatch(report_mismatch, "6.3.1(17)", at, "parameter subtype does not match spec");
      return false;
    }
    if (param_mode(p1) != param_mode(p2)) {
      mismatch(report_mismatch, "6.3.1(16)", at, "parameter mode does not match spec");
      return false;
    }
    if (!same_param_name(p1, p2)) {
      mismatch(report_mismatch, "6.3.1(18)", at, "parameter name does not match spec");
      return false;
    }
    tree_ref default_1 = obj_initialization_expr(p1);
    tree_ref default_2 = obj_initialization_expr(p2);
    // A default on one side only is a mismatch. Past this test both are null or both are present,
    // so the comparison below needs to test just one of them.
    if (is_null_tree_ref(default_1) != is_null_tree_ref(default_2)) {
      mismatch(report_mismatch, "6.3.1(18)", at, "parameter default does not match spec");
      return false;
    }
    if (!is_null_tree_ref(default_1) && !tree_refs_are_fully_conformant(default_1, default_2, report_mismatch)) {
      // The message goes to the default expression itself when its tree has a location, and
      // otherwise to the parameter name.
      source_position default_at =
          default_2.tree_info->tree_location != nullptr ? tree_source_position(default_2.tree_info) : at;
      mismatch(report_mismatch, "6.3.1(18)", default_at, "parameter default does not match spec");
      return false;
    }
  }
  if (!profile_is_function(spec)) return true;
  CONSISTENCY_CHECK_TEXT(profile_is_function(completion), "profile_is_function(profile_2)");
  if (!subtypes_statically_match(profile_return_subtype_with_improve(spec),
                                 profile_return_subtype_with_improve(completion))) {
    mismatch(report_mismatch, "6.3.1(18)", profile_source_position(completion), "result type does not match spec");
    return false;
  }
  return true;
}

// Accepts equal types, or the pair from_subtype and to_subtype. Otherwise one level of anonymous
// access is removed on both sides and the tests repeat. With T mapped to NT, access T against
// access NT fails the first round, and the designated pair T and NT succeeds in the second.
static bool profile_types_are_corresponding(subtype_ref from, subtype_ref to, subtype_ref from_subtype,
                                            subtype_ref to_subtype) {
  for (;;) {
    if (subtypes_are_of_same_type(from, to)) return true;
    if (subtypes_are_of_same_type(from, from_subtype) && subtypes_are_of_same_type(to, to_subtype)) return true;
    // The loop ends here unless both sides can still be unwrapped, so an access parameter on one
    // side alone does not correspond.
    if (!is_anonymous_access_to_obj(from) || !is_anonymous_access_to_obj(to)) return false;
    from = access_to_obj_subtype_designated_subtype(from);
    to = access_to_obj_subtype_designated_subtype(to);
  }
}

// Modes are ignored; the question is whether replacing from_subtype by to_subtype turns one
// profile's types into the other's.
bool profiles_are_corresponding(profile_ref from_profile, profile_ref to_profile, subtype_ref from_subtype,
                                subtype_ref to_subtype) {
  if (!profiles_are_similar(from_profile, to_profile)) return false;
  bool ok = walk_in_lock_step(from_profile, to_profile, [&](subtype_ref f, mode_kind, subtype_ref t, mode_kind) {
    return profile_types_are_corresponding(f, t, from_subtype, to_subtype);
  });
  if (!ok) return false;
  if (!profile_is_function(from_profile)) return true;
  CONSISTENCY_CHECK_TEXT(profile_is_function(to_profile), "profile_is_function(to_subp_profile)");
  return profile_types_are_corresponding(profile_return_subtype_with_improve(from_profile),
                                         profile_return_subtype_with_improve(to_profile), from_subtype, to_subtype);
}

// ---------------------------------------------------------------------------
// Derived and prefixed profiles
// ---------------------------------------------------------------------------

// A parameter region one level inside the region on top of the visibility
// stack, and a profile over it with the old profile's convention.
static profile_ref new_profile_like(profile_ref old) {
  region_ref top = vis_current_region();
  // With an empty visibility stack there is no region to nest in, so level 0 and the nesting level
  // of the Standard region serve as the starting point, and the new region lies one level inside
  // them.
  int accessibility = top.region_ref_region != nullptr ? region_accessibility_level(top) : 0;
  bool within_generic = top.region_ref_region != nullptr && region_is_within_generic(top);
  int nesting = top.region_ref_region != nullptr ? region_nesting_level(top) : NESTING_LEVEL_OF_STANDARDS_REGION;
  // No containing symbol is given, because the subprogram that will own the region is not known
  // here. Within a generic, new_empty_region then takes its last branch and attaches a plain
  // formal context.
  region_ref params = new_empty_region(NULL_SYM_REF, accessibility + 1, within_generic, nesting + 1);
  profile_ref result = new_profile(params);
  set_profile_calling_convention(result, profile_calling_convention(old));
  return result;
}

// Builds a fresh region and record, so the old profile is left unchanged. For (X : T; N : Integer)
// return T derived from T to NT, derive_formal_param gets each parameter with both types, and the
// result is replaced by the corresponding subtype of NT.
profile_ref derive_profile(profile_ref profile, subtype_ref old_type, subtype_ref new_type) {
  profile_ref result = new_profile_like(profile);
  region_ref params = result.profile_ref_profile->profile_parameter_region;
  // vis_declare declares into the region on top of the visibility stack, so the new region has to
  // be entered first and left again before returning.
  vis_enter_region(params, 0);
  region_part_decls_iterator iterator;
  start_region_part_decls_iterator(&iterator, profile_parameter_region_with_improve(profile));
  sym_ref decl;
  while (get_next_decl(&iterator, &decl)) {
    obj_sym_ref derived = derive_formal_param(param_of(decl), old_type, new_type);
    if (derived.sym_ref_sym != nullptr) vis_declare(obj_sym_to_sym(derived));
  }
  vis_exit_region();
  subtype_ref old_result = profile_return_subtype_with_improve(profile);
  // A result of another type is kept as it is, and so is the null result of a procedure.
  if (!is_null_subtype_ref(old_result) && subtypes_are_of_same_type(old_result, old_type)) {
    old_result = derive_corresponding_subtype(old_result, new_type);
  }
  result.profile_ref_profile->profile_return_subtype = old_result;
  // Has to come last: the signature is computed from the declared parameters and the stored
  // result.
  calculate_profile_type_signature(result);
  return result;
}

// Gives the profile as seen in a prefixed call, where the prefix stands for the first parameter:
// (Self, X) return R becomes (X) return R. A profile without parameters simply gives an empty
// parameter region.
profile_ref get_prefixed_view_of_profile(profile_ref profile) {
  profile_ref result = new_profile_like(profile);
  region_ref params = result.profile_ref_profile->profile_parameter_region;
  vis_enter_region(params, 0);
  region_part_decls_iterator iterator;
  start_region_part_decls_iterator(&iterator, profile_parameter_region_with_improve(profile));
  sym_ref decl;
  bool first = true;
  while (get_next_decl(&iterator, &decl)) {
    if (first) {
      first = false;
      continue;
    }
    // The parameters are copied because a symbol has a single link to the next declared symbol and
    // so can stand in just one region's list; the original region must stay intact.
    obj_sym_ref copy = copy_obj(param_of(decl));
    if (copy.sym_ref_sym != nullptr) vis_declare(obj_sym_to_sym(copy));
  }
  vis_exit_region();
  result.profile_ref_profile->profile_return_subtype = profile_return_subtype_with_improve(profile);
  calculate_profile_type_signature(result);
  return result;
}

// ---------------------------------------------------------------------------
// Parameters by name, defaults of intrinsic profiles, positions
// ---------------------------------------------------------------------------

obj_sym_ref parameter_by_name(profile_ref profile, designator_ptr name) {
  region_ref params = profile_parameter_region_with_improve(profile);
  if (params.region_ref_region == nullptr) return NULL_OBJ_SYM_REF;
  tree_list_ref list;
  // A lookup that does not end in visible, or that yields no candidates, means there is no such
  // parameter; no message is issued here.
  if (vis_lookup_selector_name(name, params, &list) != visible || list.tree_info == nullptr) return NULL_OBJ_SYM_REF;
  sym_ref param = vis_candidate_sym(list, list.tree_info);
  // Declarations of the body part can be found by the same lookup. Their logical position starts
  // at REGION_BEGIN_BODY_PART, which separates them from the parameters.
  if (param.sym_ref_sym == nullptr || param.sym_ref_sym->sym_logical_position >= REGION_BEGIN_BODY_PART) {
    return NULL_OBJ_SYM_REF;
  }
  bool is_param = param.sym_ref_sym->sym_kind == SYM_KIND_OBJ &&
                  sym_to_obj_sym(param).sym_ref_sym->obj_sym_kind == OBJ_KIND_FORMAL_PARAM;
  CONSISTENCY_CHECK_TEXT(is_param, "sym_is_formal_param_obj(param)");
  return sym_to_obj_sym(param);
}

// The default array holds one entry per parameter; an index beyond the
// parameters stored is refused rather than written past the array.
static bool default_index_is_valid(profile_struct *p, int nth) {
  // Indexes count from 1: with room for two parameters 1 and 2 are accepted, while 0 and 3 are
  // refused.
  if (p->profile_info->default_value_array == nullptr || nth < 1) return false;
  return nth <= profile_anonymous_capacity(p);
}

void set_nth_default_parm_value(profile_ref profile, int nth, tree_ref value) {
  profile_struct *p = profile.profile_ref_profile;
  // A profile without a default array also ends here, so nothing is stored for an ordinary
  // profile; an internal message is issued instead.
  if (!default_index_is_valid(p, nth)) {
    internal_msg(sym_current_token_position(), "continuing", "%s",
                 "set_nth_default_parm_value: no such parameter of an intrinsic profile");
    return;
  }
  p->profile_info->default_value_array[nth - 1] = value;
}

tree_ref get_nth_default_parm_value(profile_ref profile, int nth) {
  profile_struct *p = profile.profile_ref_profile;
  // Unlike the setter, this answers an unusable index with a null tree and no message.
  if (!default_index_is_valid(p, nth)) return NULL_TREE_REF;
  return p->profile_info->default_value_array[nth - 1];
}

source_position profile_source_position(profile_ref profile) {
  source_position_ptr span = profile.profile_ref_profile->profile_span;
  return span != nullptr ? span->fsrcpos_srcpos : NULL_SOURCE_POSITION;
}

source_position_ptr profile_span(profile_ref profile) { return profile.profile_ref_profile->profile_span; }

// Profiles may be allocated without a span, so the setters obtain one here on first use. The new
// span is filled with null positions, since a caller may set just one of them.
static source_position_ptr writable_span(profile_struct *p) {
  if (p->profile_span == nullptr) {
    auto *span = static_cast<full_source_position_struct *>(
        mr_alloc(mr_the_current_heap, sizeof(full_source_position_struct)));
    *span = {NULL_SOURCE_POSITION, NULL_SOURCE_POSITION, NULL_SOURCE_POSITION};
    p->profile_span = span;
  }
  return p->profile_span;
}

// The contents are copied, so the caller's span need not outlive the profile. A null span leaves
// the present positions alone.
void specify_profile_span(profile_ref profile, source_position_ptr span) {
  if (span == nullptr) return;
  *writable_span(profile.profile_ref_profile) = *span;
}

// Sets the main position only; the start and end of an existing span are kept.
void specify_profile_source_position(profile_ref profile, source_position position) {
  writable_span(profile.profile_ref_profile)->fsrcpos_srcpos = position;
}

void print_profile(profile_ref profile) {
  profile_struct *p = profile.profile_ref_profile;
  if (p == nullptr) return;
  print_context(profile.profile_ref_context);
  printf("(");
  print_region(p->profile_parameter_region);
  // The cast makes the argument match the %lx conversion, whatever the width of the hash type.
  printf("profile_type_signature: %lx", static_cast<unsigned long>(p->profile_type_signature));
  printf(")");
  if (profile_is_function(profile)) {
    printf("return ");
    print_subtype(profile_return_subtype_with_improve(profile));
  }
  printf("; -- profile_calling_convention: ");
  printf("%s ", calling_convention_image(profile_calling_convention(profile)));
  printf("\n");
}
