// The symbol header and the kind-independent queries over symbols.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "diag.h"
#include "heap.h"
#include "lexinput.h"
#include "options.h"
#include "spell.h"
#include "sym_internal.h"

// ---------------------------------------------------------------------------
// Construction and references
// ---------------------------------------------------------------------------

void initialize_sym(sym_struct *sym, sym_kind_enum kind, designator_ptr designator) {
  // A new symbol starts with no region, no current instance and no low-level entry.
  // set_sym_containing_region and set_sym_current_instance fill these in later, and both test the
  // region for null to tell whether one has been recorded yet.
  sym->sym_kind = kind;
  sym->sym_is_frozen = false;
  sym->sym_xref_index = 0;
  sym->sym_designator = designator;
  sym->sym_logical_position = 0;
  sym->sym_next_declared_sym = nullptr;
  sym->sym_next_colliding_sym = nullptr;
  sym->sym_containing_region = nullptr;
  sym->sym_current_instance = nullptr;
  sym->sym_unaugmented_sym = nullptr;
  sym->sym_rep_spec_info = nullptr;
  sym->sym_suppress_flags = 0;
  sym->sym_suppress_specified_flags = 0;
  sym->sym_suppress_positions = nullptr;
  // The positions record exists only when spanning source positions are needed. In other runs
  // sym_suppress_positions stays null, so code that reads it has to test it first.
  if (sourcepos_spanning_info_needed) {
    auto *positions = static_cast<suppress_flags_positions_struct *>(
        mr_alloc(mr_the_current_heap, sizeof(suppress_flags_positions_struct)));
    memset(positions, 0, sizeof(*positions));
    sym->sym_suppress_positions = positions;
  }
  sym->sym_llste = 0;
}

sym_ref new_sym_ref(context_ptr context, sym_ptr sym) { return {context, sym}; }

bool sym_refs_are_equal(sym_ref a, sym_ref b) {
  // Both halves must match: one symbol seen through two different contexts gives two unequal
  // references.
  return a.sym_ref_sym == b.sym_ref_sym && a.sym_ref_context == b.sym_ref_context;
}

sym_ref sym_with_improvement(context_ptr query_context, sym_ref sym) {
  // A reference without a context has nothing to improve and comes back unchanged. Otherwise only
  // the context is replaced; the symbol pointer stays the same.
  if (sym.sym_ref_context == nullptr) return sym;
  return {improve_context(query_context, sym.sym_ref_context), sym.sym_ref_sym};
}

sym_ref sym_unaugmented_sym(sym_ref sym) {
  // Takes a single step along the link and falls back to the symbol itself when there is none. The
  // result can therefore be compared directly, as syms_denote_same_declaration does.
  if (sym.sym_ref_sym != nullptr && sym.sym_ref_sym->sym_unaugmented_sym != nullptr) {
    return {sym.sym_ref_context, sym.sym_ref_sym->sym_unaugmented_sym};
  }
  return sym;
}

static subtype_ref subtype_of_subtype_sym(sym_ref sym) { return subtype_sym_subtype(sym_to_subtype_sym(sym)); }

// ---------------------------------------------------------------------------
// Names and places
// ---------------------------------------------------------------------------

const char *sym_file_name(sym_ref sym) { return cu_comp_unit_file_name(sym.sym_ref_sym); }

bool sym_is_external_to_source_file(sym_ref sym) {
  // Any missing link on the way to the two source records (unit, unit info, source or source name)
  // gives false, so true means that both sources are known and differ.
  if (current_comp_unit == nullptr || current_comp_unit->unit_info == nullptr) return false;
  source_info_struct *current_source = lti_unit_source(current_comp_unit->unit_info);
  comp_unit_ptr unit = mr_comp_unit(sym.sym_ref_sym);
  if (current_source == nullptr || unit == nullptr || unit->unit_info == nullptr) return false;
  source_info_struct *source = lti_unit_source(unit->unit_info);
  if (source == nullptr || lti_source_name(source) == nullptr || lti_source_name(current_source) == nullptr) {
    return false;
  }
  // The names were only tested for presence; what decides is whether the two source records are
  // the same object.
  return source != current_source;
}

sym_ref sym_next_declared_sym(sym_ref sym) { return {sym.sym_ref_context, sym.sym_ref_sym->sym_next_declared_sym}; }

region_ref sym_containing_region(sym_ref sym) {
  sym_struct *s = sym.sym_ref_sym;
  // The symbol's own field wins. Failing that, the region is borrowed from its current instance,
  // then from the declaration that a subprogram or package body completes. If none of these has
  // one, the result is the null region, which callers must test for.
  if (s->sym_containing_region != nullptr) return {sym.sym_ref_context, s->sym_containing_region};
  // The second test stops endless recursion for a symbol that is recorded as its own current
  // instance.
  if (s->sym_current_instance != nullptr && s->sym_current_instance != s) {
    return sym_containing_region({sym.sym_ref_context, s->sym_current_instance});
  }
  if (s->sym_kind == SYM_KIND_SUBP && subp_is_body(sym_to_subp_sym(sym))) {
    subp_sym_ref spec = subp_spec_from_body(sym_to_subp_sym(sym));
    // The spec is followed only when it is a different symbol from the body; a body returned as
    // its own spec would otherwise recurse forever.
    if (spec.sym_ref_sym != nullptr && reinterpret_cast<sym_struct *>(spec.sym_ref_sym) != s) {
      return sym_containing_region(subp_sym_to_sym(spec));
    }
  }
  if (s->sym_kind == SYM_KIND_PKG && pkg_is_body(sym_to_pkg_sym(sym))) {
    pkg_sym_ref spec = pkg_spec_from_body(sym_to_pkg_sym(sym));
    if (spec.sym_ref_sym != nullptr && reinterpret_cast<sym_struct *>(spec.sym_ref_sym) != s) {
      return sym_containing_region(pkg_sym_to_sym(spec));
    }
  }
  return NULL_REGION_REF;
}

void set_sym_containing_region(sym_ref sym, region_ref region) {
  sym_struct *s = sym.sym_ref_sym;
  sym_struct *instance = s->sym_current_instance;
  // A current instance linked before the region was known receives the region now; one that
  // already has a region keeps it. An object instance also gets a slot of its own, separate from
  // the one allocated for the symbol below.
  if (instance != nullptr && instance->sym_containing_region == nullptr) {
    instance->sym_containing_region = region.region_ref_region;
    if (instance->sym_kind == SYM_KIND_OBJ && region.region_ref_context != nullptr) {
      instance->sym_llste = region_allocate_llst_slot(region);
    }
  }
  s->sym_containing_region = region.region_ref_region;
  // Without a context no slot number is assigned, because sym_llste then reads the word as a
  // pointer and not as a number.
  if (region.region_ref_context == nullptr) return;
  // Subtype symbols never use this word for lookups: sym_llste and set_sym_llste go to the subtype
  // itself.
  if (s->sym_kind == SYM_KIND_SUBTYPE) return;
  // A package, subprogram or generic that already has a compilation unit takes no slot here, so
  // the unit must be attached before this call for the test to see it. Subunits leave here too,
  // although sym_keeps_own_llste sends them through slots; copy_sym_llst_slot_num is what can give
  // them their stub's number.
  if ((s->sym_kind == SYM_KIND_PKG || s->sym_kind == SYM_KIND_SUBP || is_generic_sym_kind(s->sym_kind)) &&
      sym_comp_unit(sym) != nullptr) {
    return;
  }
  s->sym_llste = region_allocate_llst_slot(region);
}

sym_ref sym_enclosing_sym(sym_ref sym) {
  int kind = sym.sym_ref_sym->sym_kind;
  // Block and loop names find their enclosing symbol through the statement module; other kinds
  // take the symbol that owns their containing region.
  if (kind == SYM_KIND_BLOCK_STMT || kind == SYM_KIND_LOOP_STMT) return stmt_sym_enclosing_sym(sym_to_stmt_sym(sym));
  region_ref region = sym_containing_region(sym);
  if (is_null_region_ref(region)) return NULL_SYM_REF;
  return region_containing_sym(region);
}

sym_ref sym_current_instance(sym_ref sym) { return {sym.sym_ref_context, sym.sym_ref_sym->sym_current_instance}; }

void set_sym_current_instance(sym_ref sym, sym_ref instance) {
  sym_struct *s = sym.sym_ref_sym;
  sym_struct *inst = instance.sym_ref_sym;
  s->sym_current_instance = inst;
  // A null instance just clears the link; region and entry are left as they were.
  if (inst == nullptr) return;
  // The instance takes over the symbol's region only if it has none, and that must happen before
  // the slot allocation below, which needs a region.
  if (inst->sym_containing_region == nullptr) inst->sym_containing_region = s->sym_containing_region;
  if (is_generic_sym_kind(s->sym_kind)) {
    // The instance of a generic gets a marker in place of a slot number. It makes sym_llste look
    // up the actual instance belonging to the context through which the symbol is seen.
    inst->sym_llste = SYM_LLSTE_OF_INSTANCE;
  } else if (instance.sym_ref_context != nullptr && inst->sym_containing_region != nullptr) {
    // If the region is still unknown, no slot is allocated here; for an object,
    // set_sym_containing_region does it once the region arrives.
    inst->sym_llste = region_allocate_llst_slot({instance.sym_ref_context, inst->sym_containing_region});
  }
}

// ---------------------------------------------------------------------------
// Expanded names
// ---------------------------------------------------------------------------

static bool designator_is_empty(designator_ptr d) {
  return d == nullptr || d->designator_spelling_ == nullptr || d->designator_spelling_->sp_chars[0] == '\0';
}

static bool sym_is_loop_param(sym_ref sym) {
  return sym.sym_ref_sym->sym_kind == SYM_KIND_OBJ && obj_sym_kind(sym_to_obj_sym(sym)) == OBJ_KIND_LOOP_PARAM;
}

// Moves the iterator from the symbol just handed out to the next symbol of
// its expanded name.
static void advance_expanded_name(sym_expanded_name_iterator *iterator, sym_ref stored) {
  // Two symbols are tracked: from climbs outward one owner at a time, while stored remains the
  // symbol last handed out, because the loop test below depends on that one.
  sym_ref from = stored;
  for (;;) {
    region_ref region = sym_containing_region(from);
    // Reaching the region of Standard, or no region, ends the name, so Standard itself does not
    // appear as a prefix.
    if (is_null_region_ref(region) || region_nesting_level(region) == NESTING_LEVEL_OF_STANDARDS_REGION) {
      *iterator = NULL_SYM_REF;
      return;
    }
    sym_ref owner = region_containing_sym(region);
    *iterator = owner;
    if (owner.sym_ref_sym == nullptr) return;
    bool pass_over = designator_is_empty(owner.sym_ref_sym->sym_designator) ||
                     (owner.sym_ref_sym->sym_kind == SYM_KIND_LOOP_STMT && !sym_is_loop_param(stored));
    if (!pass_over) return;
    from = owner;
  }
}

bool get_next_expanded_name_sym(sym_expanded_name_iterator *iterator, sym_ref *next) {
  // The iterator holds the symbol to hand out next, so a caller starts it with the symbol being
  // named, and a null symbol marks the end. The value must be copied out before advancing, since
  // advancing overwrites the iterator.
  if (iterator->sym_ref_sym == nullptr) return false;
  *next = *iterator;
  advance_expanded_name(iterator, *next);
  return true;
}

const char *sym_full_expanded_name(sym_ref sym) {
  std::vector<designator_ptr> pieces;
  sym_expanded_name_iterator iterator = sym;
  sym_ref next;
  while (get_next_expanded_name_sym(&iterator, &next)) pieces.push_back(next.sym_ref_sym->sym_designator);
  std::string name;
  // The pieces were collected from the inside out and are joined backwards: X, Q, P becomes P.Q.X.
  // Operator designators are put in quotes, as in P."+".
  for (size_t i = pieces.size(); i-- > 0;) {
    designator_ptr d = pieces[i];
    if (!name.empty()) name += '.';
    if (d == nullptr) continue;
    if (d->designator_is_operator_) {
      name += '"';
      name += designator_chars(d);
      name += '"';
    } else {
      name += designator_chars(d);
    }
  }
  // The text is copied to the current heap because the local string is destroyed on return; the
  // result lives as long as that heap's storage.
  return mr_strdup(mr_the_current_heap, name.c_str());
}

// ---------------------------------------------------------------------------
// Compilation units of symbols
// ---------------------------------------------------------------------------

comp_unit_ptr sym_comp_unit(sym_ref sym) {
  switch (sym.sym_ref_sym->sym_kind) {
    case SYM_KIND_PKG:
      return pkg_comp_unit(sym_to_pkg_sym(sym));
    case SYM_KIND_SUBP:
      return subp_comp_unit(sym_to_subp_sym(sym));
    case SYM_KIND_GENERIC_PKG:
    case SYM_KIND_GENERIC_SUBP:
      return generic_comp_unit(sym_to_generic_sym(sym));
    case SYM_KIND_SUBTYPE: {
      subtype_ref subtype = subtype_of_subtype_sym(sym);
      // Among subtype symbols only task and protected bodies can yield a unit. A task or protected
      // declaration, or a subtype of another sort, yields null.
      if (subtype.subtype_ref_subtype == nullptr || !sym_subtype_is_unit_type(subtype)) return nullptr;
      if (subtype_is_task_body(subtype)) return task_body_comp_unit(subtype);
      if (subtype_is_protected_body(subtype)) return protected_body_comp_unit(subtype);
      return nullptr;
    }
    default:
      return nullptr;
  }
}

bool sym_is_library_unit(sym_ref sym) {
  comp_unit_ptr unit = sym_comp_unit(sym);
  // A symbol that is not a compilation unit at all answers false here and in sym_is_subunit, so
  // the two are not opposites of each other.
  return unit != nullptr && !unit->is_subunit;
}

bool sym_is_subunit(sym_ref sym) {
  comp_unit_ptr unit = sym_comp_unit(sym);
  return unit != nullptr && unit->is_subunit;
}

int sym_accessibility_level(sym_ref sym) {
  region_ref region = sym_containing_region(sym);
  int level = is_null_region_ref(region) ? 0 : region_accessibility_level(region);
  // The current instance of a type counts as one level deeper than the region holding it: in a
  // region of level 2 it is at level 3. A symbol without a region starts from 0.
  if (sym_is_current_instance_of_type(sym)) level += 1;
  return level;
}

region_ref vis_full_region_of_enclosing_region_part(region_ref part) {
  if (current_comp_unit == nullptr) return NULL_REGION_REF;
  // Searches from the top of the visibility stack and returns the first region that the part
  // belongs to. No current unit, or no match on the stack, gives the null region.
  for (region_view_struct *view = current_comp_unit->top_of_vis_stack; view != nullptr; view = view->region_view_next) {
    if (region_is_part_of_region(part, view->region_view_region)) return view->region_view_region;
  }
  return NULL_REGION_REF;
}

// ---------------------------------------------------------------------------
// Low-level entries
// ---------------------------------------------------------------------------

// Whether the symbol keeps its entry itself even when seen through a context.
static bool sym_keeps_own_llste(sym_ref sym) {
  int kind = sym.sym_ref_sym->sym_kind;
  // Only packages, subprograms and generics that are non-subunit compilation units keep their
  // entry in the symbol. Others, when seen through a context, use a slot in that context.
  if (kind != SYM_KIND_PKG && kind != SYM_KIND_SUBP && !is_generic_sym_kind(kind)) return false;
  comp_unit_ptr unit = sym_comp_unit(sym);
  return unit != nullptr && !unit->is_subunit;
}

void *sym_llste(sym_ref sym) {
  sym_struct *s = sym.sym_ref_sym;
  // The word sym_llste has three readings: a pointer to the entry, the marker for a generic's
  // instance, or a slot number within the context. The order of the tests decides which applies,
  // and set_sym_llste must agree with it on pointer versus slot, or an entry would be stored in
  // one place and sought in another.
  if (s->sym_kind == SYM_KIND_SUBTYPE) return subtype_llste(subtype_of_subtype_sym(sym));
  if (sym.sym_ref_context == nullptr) return llste_word_to_ptr(s->sym_llste);
  if (s->sym_llste == SYM_LLSTE_OF_INSTANCE) {
    sym_ref instance = instance_context_instance_sym(sym.sym_ref_context);
    // The entry is that of the context's own instance symbol. If this is missing or is the same
    // symbol again, the answer is null, which also prevents endless recursion.
    if (instance.sym_ref_sym == nullptr || instance.sym_ref_sym == s) return nullptr;
    return sym_llste(instance);
  }
  if (sym_keeps_own_llste(sym)) return llste_word_to_ptr(s->sym_llste);
  // Values outside 1 to INT32_MAX are not slot numbers, so the lookup reports no entry.
  if (s->sym_llste <= 0 || s->sym_llste > INT32_MAX) return nullptr;
  return nth_llst_slot(sym.sym_ref_context, static_cast<int>(s->sym_llste));
}

void set_sym_llste(sym_ref sym, void *entry) {
  sym_struct *s = sym.sym_ref_sym;
  if (s->sym_kind == SYM_KIND_SUBTYPE) {
    set_subtype_llste(subtype_of_subtype_sym(sym), entry);
    return;
  }
  if (sym.sym_ref_context != nullptr && !sym_keeps_own_llste(sym)) {
    // The slot must have been allocated beforehand, normally when the region or instance was
    // recorded. If not, an internal message and the symbol are printed and the entry is not
    // stored.
    if (s->sym_llste > 0 && s->sym_llste <= INT32_MAX) {
      set_nth_llst_slot(sym.sym_ref_context, static_cast<int>(s->sym_llste), entry);
    } else {
      source_position where = s->sym_designator ? designator_source_position(s->sym_designator) : NULL_SOURCE_POSITION;
      internal_msg(where, "Continuing", "set_sym_llste: llst slot not allocated (llste <= 0)");
      printf("sym with zero llste: ");
      print_sym(sym);
    }
    return;
  }
  // The pointer itself replaces whatever the word held before.
  s->sym_llste = llste_word_from_ptr(entry);
}

void copy_sym_llst_slot_num(sym_ref stub, sym_ref subunit) {
  // After the copy, stub and subunit lead to the same slot when seen through the same context, so
  // an entry set for one is found for the other. For subtypes the number lives in the subtype,
  // hence the separate path.
  if (stub.sym_ref_sym->sym_kind == SYM_KIND_SUBTYPE && subunit.sym_ref_sym->sym_kind == SYM_KIND_SUBTYPE) {
    copy_subtype_llst_slot_num(subtype_of_subtype_sym(stub), subtype_of_subtype_sym(subunit));
    return;
  }
  subunit.sym_ref_sym->sym_llste = stub.sym_ref_sym->sym_llste;
}

// ---------------------------------------------------------------------------
// Freezing
// ---------------------------------------------------------------------------

static bool sym_is_instance_or_frozen(sym_ref owner) {
  if (owner.sym_ref_sym == nullptr) return false;
  return sym_is_instance(owner) || sym_is_frozen(owner);
}

bool sym_is_frozen(sym_ref sym) {
  sym_struct *s = sym.sym_ref_sym;
  // Although this is a query, it may set the mark: a positive answer worked out through the region
  // is stored in the symbol. Answers based on the compilation unit are not stored, since they
  // depend on which unit is current.
  if (s->sym_is_frozen) return true;
  int kind = s->sym_kind;
  if (kind == SYM_KIND_PKG || kind == SYM_KIND_SUBP || is_generic_sym_kind(kind)) {
    comp_unit_ptr unit = sym_comp_unit(sym);
    // A compilation unit counts as frozen exactly when it is not the one being compiled; regions
    // play no part.
    if (unit != nullptr) return unit != current_comp_unit;
  } else if (kind == SYM_KIND_SUBTYPE) {
    comp_unit_ptr unit = sym_comp_unit(sym);
    if (unit != nullptr) return unit != current_comp_unit;
  }
  region_ref region = sym_containing_region(sym);
  if (is_null_region_ref(region)) return false;
  if (vis_region_is_enclosing(region)) {
    // In a region still open, everything up to its frozen mark is frozen. With the mark at 40, a
    // symbol at position 40 is frozen and one at 41 is not.
    if (s->sym_logical_position > vis_enclosing_region_frozen_mark(region)) return false;
  } else if (!sym_is_instance_or_frozen(region_containing_sym(region))) {
    return false;
  }
  // Later queries stop at the first test, and set_sym_is_frozen will also return at once for this
  // symbol.
  s->sym_is_frozen = true;
  return true;
}

void set_sym_is_frozen(sym_ref sym, source_position freezing_point) {
  sym_struct *s = sym.sym_ref_sym;
  if (s->sym_is_frozen) return;
  if (fdrv_opts.show_freezing && s->sym_kind != SYM_KIND_SUBTYPE) {
    // Information messages are switched on just for this one trace line, then the caller's
    // suppression setting is put back.
    int saved = current_suppressed_msg();
    unsuppress_msg(INFO_MSG);
    information_msg("13.14", freezing_point, "freezing %s", sym_full_expanded_name(sym));
    set_current_suppressed_msg(saved);
  }
  switch (s->sym_kind) {
    case SYM_KIND_SUBTYPE:
      set_subtype_is_frozen(subtype_of_subtype_sym(sym), freezing_point);
      // Returns without reaching the mark at the end; recording the state of a subtype is left to
      // set_subtype_is_frozen.
      return;
    case SYM_KIND_OBJ: {
      obj_sym_ref obj = sym_to_obj_sym(sym);
      // An uncompleted deferred constant is an error unless it is imported. The early return
      // leaves the symbol unmarked and its subtype untouched.
      if (obj_is_deferred_constant(obj) && deferred_constant_completion(obj).sym_ref_sym == nullptr &&
          !sym_is_imported(sym)) {
        error_msg("7.4(9)", freezing_point, nullptr, "The completion of a deferred constant %s",
                  "must occur before the constant is frozen");
        return;
      }
      // Freezing an object freezes its subtype, except for the object that stands for the current
      // instance of a type, which must not freeze the type through itself.
      if (!sym_is_current_instance_of_type(sym)) {
        subtype_ref subtype = obj_subtype(obj);
        if (subtype.subtype_ref_subtype != nullptr) set_subtype_is_frozen(subtype, freezing_point);
      }
      break;
    }
    case SYM_KIND_SUBP:
      // Outside Ada 83 mode, freezing a subprogram freezes the types of its profile, and for an
      // entry family the family's subtype as well.
      if (!fdrv_opts.ada83_mode) {
        subp_sym_ref subp = sym_to_subp_sym(sym);
        profile_type_iterator iterator;
        subtype_ref type;
        start_profile_type_iterator(&iterator, subp_profile(subp));
        while (get_next_profile_type(&iterator, &type)) set_subtype_is_frozen(type, freezing_point);
        if (subp_is_entry_family(subp)) set_subtype_is_frozen(subp_entry_family_subtype(subp), freezing_point);
      }
      break;
    default:
      break;
  }
  s->sym_is_frozen = true;
}

// ---------------------------------------------------------------------------
// Classification
// ---------------------------------------------------------------------------

bool sym_is_current_instance_of_type(sym_ref sym) {
  if (sym.sym_ref_sym == nullptr || sym.sym_ref_sym->sym_kind != SYM_KIND_OBJ) return false;
  subtype_ref subtype = obj_subtype(sym_to_obj_sym(sym));
  if (subtype.subtype_ref_subtype == nullptr) return false;
  sym_ref type = subtype_originating_sym(subtype);
  // The link is checked from the type's side: the object qualifies only if the symbol its subtype
  // originates from names this very object as its current instance.
  return type.sym_ref_sym != nullptr && type.sym_ref_sym->sym_current_instance == sym.sym_ref_sym;
}

bool sym_is_overloadable(sym_ref sym) {
  return sym.sym_ref_sym != nullptr && sym.sym_ref_sym->sym_kind == SYM_KIND_SUBP &&
         !subp_is_entry_family(sym_to_subp_sym(sym));
}

bool sym_is_inherited_subp(sym_ref sym) {
  return sym.sym_ref_sym->sym_kind == SYM_KIND_SUBP && subp_is_inherited(sym_to_subp_sym(sym));
}

bool sym_is_body(sym_ref sym) {
  switch (sym.sym_ref_sym->sym_kind) {
    case SYM_KIND_PKG:
      return pkg_is_body(sym_to_pkg_sym(sym));
    case SYM_KIND_SUBP: {
      subp_sym_ref subp = sym_to_subp_sym(sym);
      // A renaming that completes an earlier declaration counts as a body too, even where
      // subp_is_body is false.
      return subp_is_body(subp) || subp_is_renaming_as_body(subp);
    }
    case SYM_KIND_SUBTYPE: {
      subtype_ref subtype = subtype_of_subtype_sym(sym);
      return subtype.subtype_ref_subtype != nullptr && sym_subtype_is_unit_type(subtype) &&
             (subtype_is_task_body(subtype) || subtype_is_protected_body(subtype));
    }
    case SYM_KIND_GENERIC_PKG:
    case SYM_KIND_GENERIC_SUBP: {
      // A generic has no body property of its own, so the question goes to its current instance;
      // without one the answer is false. sym_is_body_stub works the same way.
      sym_ref instance = sym_current_instance(sym);
      return instance.sym_ref_sym != nullptr && sym_is_body(instance);
    }
    default:
      return false;
  }
}

bool sym_is_body_stub(sym_ref sym) {
  switch (sym.sym_ref_sym->sym_kind) {
    case SYM_KIND_PKG:
      return pkg_is_stub(sym_to_pkg_sym(sym));
    case SYM_KIND_SUBP:
      return subp_is_body_stub(sym_to_subp_sym(sym));
    case SYM_KIND_SUBTYPE: {
      subtype_ref subtype = subtype_of_subtype_sym(sym);
      return subtype.subtype_ref_subtype != nullptr && sym_subtype_is_unit_type(subtype) &&
             (subtype_is_task_body_stub(subtype) || subtype_is_protected_body_stub(subtype));
    }
    case SYM_KIND_GENERIC_PKG:
    case SYM_KIND_GENERIC_SUBP: {
      sym_ref instance = sym_current_instance(sym);
      return instance.sym_ref_sym != nullptr && sym_is_body_stub(instance);
    }
    default:
      return false;
  }
}

bool sym_is_instance(sym_ref sym) {
  switch (sym.sym_ref_sym->sym_kind) {
    case SYM_KIND_PKG:
      return pkg_is_instance(sym_to_pkg_sym(sym));
    case SYM_KIND_SUBP:
      return subp_is_instance(sym_to_subp_sym(sym));
    default:
      return false;
  }
}

bool sym_requires_completion(sym_ref sym) {
  switch (sym.sym_ref_sym->sym_kind) {
    case SYM_KIND_SUBP:
      return subp_requires_completion(sym_to_subp_sym(sym));
    case SYM_KIND_PKG:
      return pkg_requires_completion(sym_to_pkg_sym(sym));
    case SYM_KIND_GENERIC_PKG:
    case SYM_KIND_GENERIC_SUBP:
      return generic_requires_completion(sym_to_generic_sym(sym));
    default:
      return false;
  }
}

bool sym_is_renaming(sym_ref sym) {
  switch (sym.sym_ref_sym->sym_kind) {
    case SYM_KIND_PKG:
      return pkg_is_renaming(sym_to_pkg_sym(sym));
    case SYM_KIND_SUBP:
      return subp_kind(sym_to_subp_sym(sym)) == SUBP_KIND_RENAMING;
    case SYM_KIND_GENERIC_PKG:
    case SYM_KIND_GENERIC_SUBP:
      return generic_is_renaming(sym_to_generic_sym(sym));
    case SYM_KIND_OBJ:
      return obj_sym_kind(sym_to_obj_sym(sym)) == OBJ_KIND_RENAMING;
    case SYM_KIND_EXCEPTION:
      return exception_renames(sym_to_exception_sym(sym)).sym_ref_sym != nullptr;
    default:
      return false;
  }
}

sym_ref sym_renames(sym_ref sym) {
  switch (sym.sym_ref_sym->sym_kind) {
    case SYM_KIND_PKG:
      return pkg_sym_to_sym(pkg_renames(sym_to_pkg_sym(sym)));
    case SYM_KIND_SUBP: {
      subp_sym_ref subp = sym_to_subp_sym(sym);
      // Only a trivial renaming reports a target. Other subprogram renamings, and object
      // renamings, give null here although sym_is_renaming says true for them, so a null result
      // does not mean that the symbol is no renaming.
      if (subp_is_trivial_renaming(subp)) return subp_sym_to_sym(subp_renaming_implemented_by(subp));
      return NULL_SYM_REF;
    }
    case SYM_KIND_GENERIC_PKG:
    case SYM_KIND_GENERIC_SUBP:
      return generic_sym_to_sym(generic_renames(sym_to_generic_sym(sym)));
    case SYM_KIND_EXCEPTION:
      return exception_sym_to_sym(exception_renames(sym_to_exception_sym(sym)));
    default:
      return NULL_SYM_REF;
  }
}

bool sym_is_renaming_of_lib_unit(sym_ref sym) {
  sym_ref renamed = sym_renames(sym);
  return renamed.sym_ref_sym != nullptr && sym_is_library_unit(renamed);
}

// ---------------------------------------------------------------------------
// Identity
// ---------------------------------------------------------------------------

bool syms_are_homographs(sym_ref a, sym_ref b) {
  // Different names settle it at once. Profiles matter only if both symbols are overloadable: P
  // (Integer) and P (Float) are not homographs, while an object P and a function P are. Entry
  // families are not overloadable, so for them the name alone decides.
  if (designator_canon(a.sym_ref_sym->sym_designator) != designator_canon(b.sym_ref_sym->sym_designator)) {
    return false;
  }
  if (sym_is_overloadable(a) && sym_is_overloadable(b)) {
    return sym_profiles_are_type_conformant(subp_profile(sym_to_subp_sym(a)), subp_profile(sym_to_subp_sym(b)));
  }
  return true;
}

bool syms_denote_same_declaration(sym_ref a, sym_ref b) {
  if (a.sym_ref_sym == nullptr) return b.sym_ref_sym == nullptr;
  if (b.sym_ref_sym == nullptr) return false;
  int kind = a.sym_ref_sym->sym_kind;
  // Relies on the order of the kind enumeration: kinds from SYM_KIND_EXCEPTION upward are compared
  // by unaugmented symbol and context, the ones below by their own modules. A new kind must be
  // placed on the proper side, since the default case below treats what remains as generics.
  if (kind >= SYM_KIND_EXCEPTION) {
    return sym_unaugmented_sym(a).sym_ref_sym == sym_unaugmented_sym(b).sym_ref_sym &&
           a.sym_ref_context == b.sym_ref_context;
  }
  if (b.sym_ref_sym->sym_kind != kind) return false;
  switch (kind) {
    case SYM_KIND_PKG:
      return pkg_syms_denote_same_declaration(sym_to_pkg_sym(a), sym_to_pkg_sym(b));
    case SYM_KIND_SUBP:
      return subp_syms_denote_same_declaration(sym_to_subp_sym(a), sym_to_subp_sym(b));
    case SYM_KIND_SUBTYPE:
      return subtype_syms_denote_same_declaration(sym_to_subtype_sym(a), sym_to_subtype_sym(b));
    case SYM_KIND_OBJ:
      return obj_syms_denote_same_declaration(sym_to_obj_sym(a), sym_to_obj_sym(b));
    default:
      return generic_syms_denote_same_declaration(sym_to_generic_sym(a), sym_to_generic_sym(b));
  }
}

// ---------------------------------------------------------------------------
// Debug print
// ---------------------------------------------------------------------------

void print_sym(sym_ref sym) {
  sym_struct *s = sym.sym_ref_sym;
  switch (s->sym_kind) {
    case SYM_KIND_PKG:
      printf("PACKAGE ");
      if (pkg_is_body(sym_to_pkg_sym(sym))) printf("BODY ");
      break;
    case SYM_KIND_SUBP:
      printf("SUBPROGRAM ");
      if (subp_is_body(sym_to_subp_sym(sym))) printf("BODY ");
      break;
    case SYM_KIND_GENERIC_PKG:
      printf("GENERIC PKG ");
      break;
    case SYM_KIND_GENERIC_SUBP:
      printf("GENERIC SUBP ");
      break;
    case SYM_KIND_SUBTYPE: {
      subtype_ref subtype = subtype_of_subtype_sym(sym);
      printf(subtype.subtype_ref_subtype != nullptr && is_first_subtype(subtype) ? "TYPE " : "SUBTYPE ");
      break;
    }
    case SYM_KIND_OBJ:
      printf("OBJECT ");
      break;
    case SYM_KIND_EXCEPTION:
      printf("EXCEPTION ");
      break;
    case SYM_KIND_STMT_LABEL:
      printf("STMT LABEL ");
      break;
    case SYM_KIND_BLOCK_STMT:
      printf("BLOCK STMT ID ");
      break;
    case SYM_KIND_LOOP_STMT:
      printf("LOOP STMT ID ");
      break;
    case SYM_KIND_ACCEPT_STMT:
      printf("ACCEPT STMT ID ");
      break;
    default:
      printf("PRAGMA ");
      break;
  }
  if (s->sym_designator != nullptr) print_designator(s->sym_designator);
  printf(", ");
  print_logical_position(s->sym_logical_position);
  if (s->sym_suppress_flags != 0) {
    printf("\n  Suppress flags:  2#");
    // Prints eleven binary digits, highest bit first, as an Ada based literal: flags of 5 appear
    // as 2#00000000101#.
    for (int bit = 10; bit >= 0; --bit) printf("%s", (s->sym_suppress_flags >> bit) & 1 ? "1" : "0");
    printf("#");
  }
  printf("\n");
}

// ---------------------------------------------------------------------------
// Helpers shared by the layer
// ---------------------------------------------------------------------------

source_position sym_current_token_position() {
  if (scan_state_stack_top == nullptr) return NULL_SOURCE_POSITION;
  // While the token manager is scanning, the position comes from the top scanned token; otherwise
  // it comes from the normal tokens. With no scan state or no scanned token the null position is
  // returned.
  if (scan_state_stack_top->ss_current_token_manager == tm_scanning) {
    if (scan_state_stack_top->ss_top_scanned_token == nullptr) return NULL_SOURCE_POSITION;
    return scan_state_stack_top->ss_top_scanned_token->tok_source_position;
  }
  // The lowest bit of the count selects between two alternating entries: a count of 3 reads entry
  // 1, a count of 4 reads entry 0.
  return scan_state_stack_top->ss_normal_tokens[scan_state_stack_top->ss_normal_token_count & 1].tok_source_position;
}

// While this is null, the real conformance check is used; a function stored here replaces it for
// every call of sym_profiles_are_type_conformant, including those from syms_are_homographs.
sym_type_conformance_fn sym_type_conformance_seam = nullptr;

bool sym_profiles_are_type_conformant(profile_ref a, profile_ref b) {
  if (sym_type_conformance_seam != nullptr) return sym_type_conformance_seam(a, b);
  return profiles_are_type_conformant(a, b);
}

void sym_not_yet_analysed(const char *operation) {
  internal_msg(sym_current_token_position(), "Continuing", "%s: not yet analysed", operation);
}

void symbols_reset_state() {
  vis_reset_state();
  context_reset_state();
  cu_reset_state();
  profile_reset_state();
  stmt_syms_reset_state();
  instance_syms_reset_state();
  // Clearing the seam along with the modules' state keeps a replacement installed in one run from
  // affecting the next.
  sym_type_conformance_seam = nullptr;
}
