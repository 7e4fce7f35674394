// Finding bodies: the subunit of a body stub, and the body that completes a
// declaration, either in the compilation under way or in the program
// library (read from it when the dependency kind allows).
#include "sym_internal.h"

#include "diag.h"
#include "ilgen.h"
#include "lci_units.h"

namespace {

// Maps a declaration or stub to its body, trying the unit being compiled before the library. A
// null symbol means failure, and the reason goes through this helper to callers that passed a
// status pointer. The two main searches call each other: find_body deals with stubs, instances and
// imports, while find_body_in_library walks regions and library units and returns to find_body
// when it meets a stub.
void set_status(find_body_status_enum *status, find_body_status_enum value) {
  if (status != nullptr) *status = value;
}

// The current compilation unit's symbol when it is a body of the same
// declaration as `spec`, unaugmented; else null.
sym_ref current_unit_body_of(sym_ref spec) {
  if (current_comp_unit == nullptr || current_comp_unit->sym.sym_ref_sym == nullptr) return NULL_SYM_REF;
  sym_ref unit_sym = current_comp_unit->sym;
  // The match is by declaration, not by record, because a spec and its body are separate symbols.
  if (!sym_is_body(unit_sym) || !syms_denote_same_declaration(unit_sym, spec)) return NULL_SYM_REF;
  return sym_unaugmented_sym(unit_sym);
}

// The compilation unit that owns the region directly containing `sym`.
comp_unit_ptr comp_unit_of_containing_region(sym_ref sym) {
  region_ref region = sym_containing_region(sym);
  if (is_null_region_ref(region)) return nullptr;
  sym_ref owner = region_containing_sym(region);
  return owner.sym_ref_sym != nullptr ? sym_comp_unit(owner) : nullptr;
}

}  // namespace

sym_ref find_subunit_given_stub(sym_ref stub, dependency_kind_enum dependency) {
  // Remembered because the lookup below can change this state. If emitting was on before and is
  // off afterwards, the unit found is rejected; if it was already off, the unit is accepted.
  bool off_at_entry = region_state_no_emitting();
  comp_unit_ptr parent = comp_unit_of_containing_region(stub);
  // A stub stands only in the outermost declarative part of a unit's body;
  // without that unit there is no name to look the subunit up by.
  comp_unit_ptr found =
      parent != nullptr ? lci_find_subunit_with_kind(dependency, parent, stub.sym_ref_sym->sym_designator) : nullptr;
  if (found != nullptr && found->sym.sym_ref_sym != nullptr) {
    // The result takes the stub's context, not the one held in the found unit.
    if (off_at_entry || !region_state_no_emitting()) return new_sym_ref(stub.sym_ref_context, found->sym.sym_ref_sym);
    return NULL_SYM_REF;
  }
  if (dependency == SEM_DEPENDENCY || dependency == CODE_DEPENDENCY) {
    designator_ptr d = stub.sym_ref_sym->sym_designator;
    warning_msg(nullptr, d != nullptr ? designator_source_position(d) : NULL_SOURCE_POSITION, "",
                "Subunit corresponding to %s not found in Library", d != nullptr ? designator_chars(d) : "");
  }
  return NULL_SYM_REF;
}

sym_ref find_body(sym_ref spec, dependency_kind_enum dependency, find_body_status_enum *status) {
  // Status is left untouched here, as it is on success, so callers should set it beforehand if
  // they mean to read it.
  if (spec.sym_ref_sym == nullptr) return NULL_SYM_REF;
  if (sym_is_body_stub(spec)) {
    // The unit being compiled may itself be the wanted subunit, so it is tried before any library
    // lookup.
    sym_ref own = current_unit_body_of(spec);
    if (own.sym_ref_sym != nullptr) return own;
    sym_ref subunit = find_subunit_given_stub(spec, dependency);
    if (subunit.sym_ref_sym == nullptr) {
      set_status(status, SOURCE_CODE_MISSING);
      return NULL_SYM_REF;
    }
    // A package subunit with no sym_llste yet is passed to EMIT_decl_for_llst_only before it is
    // returned, unless the caller asked for no dependency.
    if (dependency != NO_DEPENDENCY && sym_kind(subunit) == SYM_KIND_PKG && sym_llste(subunit) == nullptr)
      EMIT_decl_for_llst_only(subunit);
    return subunit;
  }
  // Stubs were handled above, so a body arriving here is its own answer.
  if (sym_is_body(spec)) return sym_unaugmented_sym(spec);
  sym_ref own = current_unit_body_of(spec);
  if (own.sym_ref_sym != nullptr) return own;
  generic_sym_ref generic = NULL_GENERIC_SYM_REF;
  if (sym_kind(spec) == SYM_KIND_PKG)
    generic = pkg_is_instance_of(sym_to_pkg_sym(spec));
  else if (sym_kind(spec) == SYM_KIND_SUBP)
    generic = subp_is_instance_of(sym_to_subp_sym(spec));
  // An instance has no body text of its own: the generic's body is found first, then mapped to the
  // instance. If that search fails, the status it set stands.
  if (generic.sym_ref_sym != nullptr) {
    sym_ref generic_body = find_body(generic_sym_to_sym(generic), dependency, status);
    if (generic_body.sym_ref_sym == nullptr) return NULL_SYM_REF;
    return instance_of_generic_body(spec, generic_body, dependency);
  }
  if (sym_is_imported(spec)) {
    set_status(status, HAS_NO_BODY);
    return NULL_SYM_REF;
  }
  return find_body_in_library(spec, dependency, status, false);
}

sym_ref find_body_in_library(sym_ref decl, dependency_kind_enum dependency, find_body_status_enum *status,
                             bool force_slurp) {
  if (decl.sym_ref_sym == nullptr) return NULL_SYM_REF;
  if (!sym_is_library_unit(decl)) {
    // Among the declarations of the region that holds the body.
    region_ref region = sym_containing_region(decl);
    sym_ref owner = is_null_region_ref(region) ? NULL_SYM_REF : region_containing_sym(region);
    // The body of something declared in a package spec lies in the package body, so the search has
    // to move to that region first. A forced search does this even when the owner is already a
    // body.
    if (owner.sym_ref_sym != nullptr && sym_kind(owner) == SYM_KIND_PKG && (!sym_is_body(owner) || force_slurp)) {
      // With no dependency wanted and the package still open around us, its enclosing region is
      // used directly and no package body is fetched.
      if (dependency == NO_DEPENDENCY && vis_region_is_enclosing(region)) {
        region = vis_full_region_of_enclosing_region_part(region);
      } else {
        // The forced search goes straight to the library, because find_body could answer with the
        // current unit's own body again.
        sym_ref pkg_body = force_slurp ? find_body_in_library(owner, dependency, status, true)
                                       : find_body(owner, dependency, status);
        if (pkg_body.sym_ref_sym == nullptr) return NULL_SYM_REF;
        CONSISTENCY_CHECK_TEXT(sym_kind(pkg_body) == SYM_KIND_PKG, "sym_kind(pkg_body) == SYM_KIND_PKG");
        region = pkg_region(sym_to_pkg_sym(pkg_body));
        if (is_null_region_ref(region)) {
          set_status(status, NOT_YET_REACHED);
          return NULL_SYM_REF;
        }
      }
    }
    bool other_body_met = false;
    if (!is_null_region_ref(region)) {
      region_meanings_iterator it;
      start_region_meanings_iterator(&it, decl.sym_ref_sym->sym_designator, region);
      sym_ref meaning;
      while (get_next_meaning(&it, &meaning)) {
        // Overloads share a designator, so specs and symbols of another kind are passed over
        // before declarations are compared.
        if (sym_kind(meaning) != sym_kind(decl) || !sym_is_body(meaning)) continue;
        if (syms_denote_same_declaration(meaning, decl)) {
          if (sym_is_body_stub(meaning)) return find_body(meaning, dependency, status);
          return meaning;
        }
        // Remembers a body for some other overload. With two procedures P and only the first one's
        // body present, a search for the second reports NOT_YET_REACHED.
        other_body_met = true;
      }
      // The region is still open, so the body may simply come later. Subprograms and searches
      // without dependency stop here; other kinds retry once, and the forced flag keeps that retry
      // from repeating itself.
      if (vis_region_is_enclosing(region)) {
        if (dependency == NO_DEPENDENCY || sym_kind(decl) == SYM_KIND_SUBP) {
          set_status(status, NOT_YET_REACHED);
          return NULL_SYM_REF;
        }
        if (!force_slurp) return find_body_in_library(decl, dependency, status, true);
      }
    }
    set_status(status, other_body_met || sym_requires_completion(decl) || sym_is_body(decl) ? NOT_YET_REACHED
                                                                                           : HAS_NO_BODY);
    return NULL_SYM_REF;
  }

  // A library unit: its body is a unit of its own.
  bool off_at_entry = region_state_no_emitting();
  bool is_body = sym_is_body(decl);
  bool requires_completion = sym_requires_completion(decl);
  // Without a need for completion no lookup is made, so HAS_NO_BODY is reported even if the
  // library holds a unit of that name.
  if (!is_body && !requires_completion) {
    set_status(status, HAS_NO_BODY);
    return NULL_SYM_REF;
  }
  comp_unit_ptr unit = sym_comp_unit(decl);
  // The search is by name under the declaration's own parent unit.
  comp_unit_ptr found = lci_find_lib_unit_body_with_kind(dependency, unit->parent, decl.sym_ref_sym->sym_designator);
  if (found != nullptr && found->sym.sym_ref_sym != nullptr) {
    if (off_at_entry || !region_state_no_emitting()) return found->sym;
    // A unit whose lookup switched emitting off is reported just like one that was not found.
    set_status(status, SOURCE_CODE_MISSING);
    return NULL_SYM_REF;
  }
  set_status(status, SOURCE_CODE_MISSING);
  return NULL_SYM_REF;
}
