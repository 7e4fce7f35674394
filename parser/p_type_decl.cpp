// Type declarations (full, incomplete, private, and those that complete a
// partial view), subtype declarations, and the part of a type definition
// that decides what kind of type is declared: the prefix keywords and the
// dispatch on the definition's first token.
#include "diag.h"
#include "expressions.h"
#include "p_error_recovery.h"
#include "p_parse_util.h"
#include "parser.h"
#include "subtype_record.h"
#include "symbols.h"
#include "types.h"

// The visibility mark used while a discriminant or record region is
// entered: within the range of a visible part.
static constexpr logical_position DISCRIM_REGION_MARK = 499999;

// Either end can be set on its own: a position whose line and column are both zero leaves that end
// as it was. The declaration parsers rely on this, giving the start when they have read the name
// and the end when they reach the semicolon.
void prs_set_designator_span(designator_ptr designator, source_position start, source_position end) {
  if (!sourcepos_spanning_info_needed || designator == nullptr) return;
  // With spans wanted, a designator's position is the first field of a
  // full source position.
  auto *full = reinterpret_cast<full_source_position_struct *>(designator->designator_source_position_);
  if (start.srcpos_line_col != 0 || start.srcpos_char_pos != 0) full->fsrcpos_start_position = start;
  if (end.srcpos_line_col != 0 || end.srcpos_char_pos != 0) full->fsrcpos_end_position = end;
}

// The defining identifier of a type or subtype declaration.
static designator_ptr parse_defining_type_identifier(const char *LRM_reference, const char *message) {
  if (prs_cur() == IDENTIFIER) {
    designator_ptr d = new_designator(tm_current_token());
    tm_advance();
    return d;
  }
  // The name was left out, as in "type is range 1 .. 10;". IS is not advanced over here, because
  // the callers look for it next; with a dummy name the rest of the declaration can still be
  // parsed.
  if (prs_cur() == IS) {
    err_token_match(IDENTIFIER, false);
    return new_dummy_designator("_IS", prs_cur_pos());
  }
  error_msg(LRM_reference, prs_cur_pos(), "treating this token as an identifier", message, prs_cur_print_name());
  // The designator is built before the advance below, since both forms read the current token. A
  // character literal keeps its own token as the name; anything else becomes a dummy named after
  // its printed form.
  designator_ptr d = prs_cur() == CHAR_LIT ? new_designator(tm_current_token())
                                           : new_dummy_designator(prs_cur_print_name(), prs_cur_pos());
  // A semicolon stays: it ends the declaration.
  if (prs_cur() != lc_semicolon && prs_cur() != lc_eof) tm_advance();
  return d;
}

// One pending completion of an incomplete type in the current region.
static void count_incomplete_completion(subtype_sym_ref type_decl) {
  // The place of the declaration decides which of the two counters goes up, while the type itself
  // goes on one list in either case. Counter and list describe the same pending completions, so a
  // change to one needs the other.
  region_ref region = vis_current_region();
  region_struct *r = region.region_ref_region;
  if (vis_immediately_enclosed_in_pkg_spec_visible_part())
    r->region_completions_required_in_visible_part++;
  else
    r->region_completions_required_in_body_part++;
  add_to_region_sym_list(&r->region_completions_required_for_incomplete_types, subtype_sym_to_sym(type_decl));
}

// One pending completion of a private type or private extension, or the
// 7.3(4) error when the declaration is not in a visible part.
static void count_private_completion(subtype_sym_ref type_decl, const char *what, const char *action) {
  // List and counter are updated together, and only for a declaration in a visible part. Elsewhere
  // the error is the sole effect, and both callers still go on to build a type.
  if (vis_immediately_enclosed_in_pkg_spec_visible_part()) {
    region_struct *r = vis_current_region().region_ref_region;
    add_to_region_sym_list(&r->region_completions_required_for_private_types, subtype_sym_to_sym(type_decl));
    r->region_completions_required_in_private_part++;
  } else {
    error_msg("7.3(4)", prs_cur_pos(), action, "the declaration of a %s is only allowed %s", what,
              "as a declarative_item of the visible part of a package");
  }
}

// A null region means that no discriminant part was written, and a region without symbols stands
// for an unknown one. So "(A, B : Integer)" gives two symbols and counts as known, while "(<>)"
// gives none.
static bool has_known_discrims(region_ref discrim_part) {
  return !is_null_region_ref(discrim_part) && number_of_syms_in_region_part(discrim_part) > 0;
}
// Not the opposite of has_known_discrims: with a null region both return false. Callers therefore
// have to test the two cases separately.
static bool has_unknown_discrims(region_ref discrim_part) {
  return !is_null_region_ref(discrim_part) && number_of_syms_in_region_part(discrim_part) == 0;
}

// Reports only. Callers must also set their discrim_part to NULL_REGION_REF, or the ignored part
// would still reach the routine that builds the type.
static void report_unknown_discrim_part() {
  error_msg("3.2.1(3)", prs_cur_pos(), "ignoring unknown_discriminant_part", "A full_type_declaration may not have an %s",
            "unknown_discriminant_part");
}
static void report_known_discrim_part_not_composite() {
  error_msg("3.7(8)", prs_cur_pos(), "ignoring known_discriminant_part", "A known_discriminant_part is only permitted %s",
            "for a composite type that is not an array type");
}

// The null and plastic tests must come before subtype_parent is asked. A plastic subtype is the
// placeholder used after an error, and it counts as having no ancestor so that nothing is checked
// or inherited through it.
static bool type_has_ancestor(subtype_ref type) {
  return !is_null_subtype_ref(type) && !subtype_is_plastic(type) && !is_null_subtype_ref(subtype_parent(type));
}

// ---------------------------------------------------------------------------
// Instance slots of types declared in generic units
// ---------------------------------------------------------------------------

enum slot_definition_enum { SLOT_ARRAY_OR_INTERFACE, SLOT_RECORD, SLOT_DERIVED };

// The slot comes from the region that contains the declaration. A symbol not yet tied to a region
// falls back to the current one, which is the region being declared into.
static void give_ili_slot(subtype_sym_ref type_decl, subtype_ref type) {
  region_ref region = sym_containing_region(subtype_sym_to_sym(type_decl));
  if (is_null_region_ref(region)) region = vis_current_region();
  set_subtype_ili_slot(type, region_allocate_ili_ref_slot(region));
}

// Decides whether a newly built type gets a slot, by the kind of definition. A declaration in the
// visible part of a generic package spec is enough for arrays, interfaces and records; a derived
// type must also have a parent or partial view that holds a slot.
static void apply_instance_slot_rule(slot_definition_enum kind, subtype_sym_ref type_decl, subtype_ref type,
                                     subtype_sym_ref partial_view, subtype_ref parent) {
  if (vis_current_region().region_ref_context == nullptr || is_null_subtype_ref(type)) return;
  bool in_visible_generic_spec = vis_enclosed_in_generic_pkg_spec_visible_part();
  subtype_ref partial = is_null_subtype_sym_ref(partial_view) ? NULL_SUBTYPE_REF : subtype_sym_subtype(partial_view);
  // True when the type completes a visibly tagged partial view inside a generic declaration. This
  // lets a full view outside the visible part qualify too. The null test guards the tagged query,
  // as many types have no partial view.
  bool tagged_partial_in_generic = vis_enclosed_in_generic_declaration() && !is_null_subtype_ref(partial) &&
                                   first_subtype_is_visibly_tagged(partial);
  switch (kind) {
    case SLOT_ARRAY_OR_INTERFACE:
      if (in_visible_generic_spec) give_ili_slot(type_decl, type);
      break;
    case SLOT_RECORD:
      // Outside the visible part, a record follows its partial view: if the partial view holds
      // slot 2, the full record is given a slot of its own, and if it holds 0, none is allocated.
      if (in_visible_generic_spec || (tagged_partial_in_generic && subtype_ili_slot(partial) >= 1))
        give_ili_slot(type_decl, type);
      break;
    case SLOT_DERIVED: {
      if (subtype_is_plastic(type)) break;
      bool from_formal = !is_null_subtype_ref(parent) && subtype_is_generic_formal(parent);
      // The first of two gates: there must be a reason to want a slot, be it the visible generic
      // spec, a generic formal parent or a tagged partial view.
      if (!(in_visible_generic_spec || from_formal || tagged_partial_in_generic)) break;
      // The slot is looked up on the full view of the parent's first subtype, so deriving from a
      // constrained subtype or from a private type gives the same answer as deriving from the
      // underlying declaration.
      bool parent_has_slot = !is_null_subtype_ref(parent) && !subtype_is_plastic(parent) &&
                             subtype_ili_slot(full_view_of_first_subtype(subtype_first_subtype(parent))) > 0;
      bool partial_has_slot = !is_null_subtype_ref(partial) && subtype_ili_slot(partial) > 0;
      // The second gate. In a visible generic spec, deriving from a parent whose slot is 0, with
      // no partial view, passes the first gate and stops here without a slot.
      if (!parent_has_slot && !partial_has_slot) break;
      give_ili_slot(type_decl, type);
      // A scalar type's base subtype gets a slot of its own.
      if (subtype_is_scalar(type)) give_ili_slot(type_decl, subtype_base_subtype(type));
      break;
    }
  }
}

// ---------------------------------------------------------------------------
// Derived type definitions
// ---------------------------------------------------------------------------

struct type_prefix_struct {
  // Starts all false and is filled by parse_type_prefix. The record and private parsers may still
  // set is_tagged, so they take the struct by non-const reference. The last three flags are set
  // only in Ada 2005 mode and matter only to interface definitions.
  bool is_abstract, is_tagged, is_limited, is_synchronized, is_protected, is_task;
};

// Reads the parent first, since the rest depends on it. WITH leads to a private extension or a
// record extension; without WITH the parent has to be untagged. Errors give a plastic subtype or
// drop the offending part, so the caller always gets a subtype to attach to the declaration.
static subtype_ref parse_derived_type_definition(region_ref discrim_part, subtype_sym_ref type_decl,
                                                 subtype_sym_ref partial_view, const type_prefix_struct &prefix) {
  if (prefix.is_tagged)
    error_msg("3.4(2)", prs_cur_pos(), "ignoring TAGGED keyword", "TAGGED may not appear in a derived_type_definition");
  // The dispatch also sends a plain identifier here, as in "type T is Parent;", so a missing NEW
  // is dealt with by this match and the parent is then read as usual.
  tm_match(NEW);
  source_position parent_pos = prs_cur_pos();
  subtype_ref parent;
  if (!is_null_region_ref(discrim_part)) {
    // The region is entered so that the parent's constraint can name the new discriminants, as in
    // "type D (N : Integer) is new P (N);". The restriction flag belongs to this view and covers
    // just the parse of the parent; it is cleared before the region is left.
    vis_enter_region(discrim_part, DISCRIM_REGION_MARK);
    vis_top_view()->region_view_restricted_discrim_and_cur_inst = 1;
    parent = prs_parse_subtype_indication(false);
    vis_top_view()->region_view_restricted_discrim_and_cur_inst = 0;
    vis_exit_region();
  } else {
    parent = prs_parse_subtype_indication(false);
  }
  subtype_ref result = NULL_SUBTYPE_REF;
  if (is_null_subtype_ref(parent) || subtype_is_plastic(parent)) {
    // Without a usable parent the rest of the definition is skipped. A record extension has
    // semicolons between its components, so stopping at the first one would leave the parser
    // inside the component list; it is skipped through its end instead.
    if (prs_cur() == WITH) tm_advance();
    if (prs_cur() == RECORD || prs_cur() == NULL_RECORD)
      err_ignore_through_end_record();
    else
      err_ignore_up_to_semicolon();
    result = new_plastic_first_subtype();
  } else {
    if (!is_first_subtype(parent)) subtype_check_okay_for_constraint(parent);
    interface_list_struct *progenitors = nullptr;
    bool saw_and = false;
    // Before Ada 2005 the list stays null and AND is not consumed. Later uses are guarded by
    // saw_and, which can be true only when the list was allocated. The list comes from the current
    // heap because the resulting subtype keeps a pointer to it.
    if (fdrv_opts.ada2005_mode) {
      progenitors = static_cast<interface_list_struct *>(mr_alloc(mr_the_current_heap, sizeof(interface_list_struct)));
      *progenitors = interface_list_struct{};
      if (prs_cur() == AND) {
        tm_advance();
        saw_and = true;
        prs_parse_interface_list(progenitors);
      }
    }
    if (prs_cur() == WITH) {
      tm_advance();
      if (prs_cur() == PRIVATE) {
        tm_advance();
        count_private_completion(type_decl, "private extension", nullptr);
        // A class-wide type is tagged as well, but it is not a specific type, so T'Class has to be
        // ruled out by kind as the ancestor of an extension.
        if (subtype_is_tagged(parent) && subtype_type_kind(parent) != TYPE_KIND_CLASSWIDE) {
          result = new_private_extension_first_subtype(type_decl, discrim_part, prefix.is_abstract, parent, false);
        } else {
          error_msg("7.3(8)", parent_pos, nullptr, "the ancestor type must be a specific tagged type");
          result = new_plastic_first_subtype();
        }
      } else if (prs_cur() == RECORD || prs_cur() == NULL_RECORD) {
        // An unconstrained parent is reported here but the known discriminants are kept, and
        // parsing goes on with them. Unknown discriminants are dropped before the extension is
        // built.
        if (has_known_discrims(discrim_part) && !subtype_is_constrained(parent))
          error_msg("3.7(13)", parent_pos, nullptr,
                    "The parent subtype must be constrained in a derived type definition which has a known "
                    "discriminant part");
        if (has_unknown_discrims(discrim_part)) {
          report_unknown_discrim_part();
          discrim_part = NULL_REGION_REF;
        }
        result = prs_parse_record_extension(discrim_part, type_decl, partial_view, prefix.is_abstract, parent);
      } else {
        result = prs_parse_record_extension(discrim_part, type_decl, partial_view, prefix.is_abstract, parent);
      }
      // Attached only when AND was written, and never to a plastic result, which stands for no
      // real type.
      if (saw_and && !is_null_subtype_ref(result) && !subtype_is_plastic(result))
        set_subtype_interface_list(result, progenitors);
    } else if (subtype_is_tagged(parent)) {
      error_msg("3.4(5)", prs_cur_pos(), nullptr, "A record_extension_part must be provided %s",
                "to derive from a tagged parent subtype");
      result = new_plastic_first_subtype();
    } else {
      if (prefix.is_abstract)
        error_msg("3.9.3(2)", parent_pos, "ignoring ABSTRACT keyword",
                  "Only a tagged type is allowed to be declared abstract");
      // From here on the parent is untagged and no extension follows. The parent checks report and
      // carry on, so that a derived type is still built and later uses of its name do not fail as
      // well.
      subtype_ref parent_first = subtype_first_subtype(parent);
      if (!subtype_is_completely_defined(parent)) {
        error_msg("3.4(4)", parent_pos, nullptr, "A type must be completely defined prior to being %s",
                  "specified as the parent type in a derived_type_definition");
      } else if (first_subtype_declared_kind(parent_first) == TYPE_KIND_PRIVATE) {
        subtype_ref full = subtype_first_subtype_full_view(parent_first);
        // The rule applies while the region of the partial view still encloses this point. For
        // example, if P is declared private and completed as a tagged record, "type D is new P;"
        // within that package reaches this error when the parent is P's untagged view.
        sym_ref partial_sym = subtype_originating_sym(parent_first);
        if (!is_null_subtype_ref(full) && subtype_is_tagged(full) && partial_sym.sym_ref_sym != nullptr &&
            vis_region_is_enclosing(sym_containing_region(partial_sym)))
          error_msg("7.3(7)", parent_pos, nullptr, "No derivatives of an untagged partial view are %s %s",
                    "allowed within the immediate scope of the partial view",
                    "when the corresponding full view is tagged");
      }
      if (has_known_discrims(discrim_part)) {
        // Arrays are composite too, so they need a test of their own. With an Integer or array
        // parent the discriminants are dropped; with an unconstrained record parent the error is
        // given but they stay.
        if (!subtype_is_composite(parent) || subtype_is_array(parent)) {
          report_known_discrim_part_not_composite();
          discrim_part = NULL_REGION_REF;
        } else if (!subtype_is_constrained(parent)) {
          error_msg("3.7(13)", parent_pos, nullptr,
                    "The parent subtype must be constrained in a derived type definition which has a known "
                    "discriminant part");
        }
      } else if (has_unknown_discrims(discrim_part)) {
        report_unknown_discrim_part();
        discrim_part = NULL_REGION_REF;
      }
      result = new_untagged_derived_first_subtype(type_decl, discrim_part, parent, false);
      // Replaced here and not left to the general test further down, because the next line asks
      // whether the result is plastic.
      if (is_null_subtype_ref(result)) result = new_plastic_first_subtype();
      if (saw_and && !subtype_is_plastic(result)) set_subtype_interface_list(result, progenitors);
    }
  }
  if (is_null_subtype_ref(result)) result = new_plastic_first_subtype();
  subtype_mark_tagged(result, prefix.is_limited);
  apply_instance_slot_rule(SLOT_DERIVED, type_decl, result, partial_view, parent);
  return result;
}

// ---------------------------------------------------------------------------
// The type definition
// ---------------------------------------------------------------------------

// Whether the definition is a record definition of the first rows of the
// dispatch table.
static bool starts_record_definition(lexical_class_enum c) {
  return c == RECORD || c == NULL_RECORD || c == NuLL || c == CASE || c == PRAGMA;
}

static subtype_ref parse_record_definition(region_ref discrim_part, subtype_sym_ref type_decl,
                                           subtype_sym_ref partial_view, type_prefix_struct &prefix) {
  if (has_unknown_discrims(discrim_part)) {
    report_unknown_discrim_part();
    discrim_part = NULL_REGION_REF;
  }
  // Repairs the flags before they are handed on: "type T is abstract record" goes on as an
  // abstract tagged record after one error.
  if (prefix.is_abstract && !prefix.is_tagged) {
    error_msg("3.8(2)", prs_cur_pos(), "marking record type as TAGGED", "an abstract record type must also be marked TAGGED");
    prefix.is_tagged = true;
  }
  // Has to follow the repair above, so that a record made tagged by it is counted here too.
  if (prefix.is_tagged) mark_enclosing_subp_as_having_nested_body(vis_current_region());
  subtype_ref result = prs_parse_record_type_definition(discrim_part, type_decl, partial_view, prefix.is_abstract,
                                                        prefix.is_tagged, prefix.is_limited);
  if (is_null_subtype_ref(result)) result = new_plastic_first_subtype();
  apply_instance_slot_rule(SLOT_RECORD, type_decl, result, partial_view, NULL_SUBTYPE_REF);
  return result;
}

// ABSTRACT, TAGGED and LIMITED written after PRIVATE: each is reported and
// taken as if written before it.
void prs_parse_words_after_private(bool *is_abstract, bool *is_tagged, bool *is_limited) {
  // Takes the words in any order and number, consuming each one. The flags are only ever set, so
  // what was read before PRIVATE is kept. "private tagged limited" gives two errors and sets two
  // flags.
  for (;;) {
    lexical_class_enum c = prs_cur();
    if (c == ABSTRACT) {
      error_msg("12.5.1(2)", prs_cur_pos(), "Continuing", "ABSTRACT unexpected after PRIVATE");
      *is_abstract = true;
    } else if (c == TAGGED) {
      error_msg("12.5.1(2)", prs_cur_pos(), "Continuing", "TAGGED unexpected after PRIVATE");
      *is_tagged = true;
    } else if (c == LIMITED) {
      error_msg("12.5.1(2)", prs_cur_pos(), "Continuing", "LIMITED unexpected after PRIVATE");
      *is_limited = true;
    } else {
      break;
    }
    tm_advance();
  }
}

static subtype_ref parse_private_type_definition(region_ref discrim_part, subtype_sym_ref type_decl,
                                                 type_prefix_struct &prefix) {
  tm_advance();
  prs_parse_words_after_private(&prefix.is_abstract, &prefix.is_tagged, &prefix.is_limited);
  // Checked after the misplaced words are read, so a TAGGED written after PRIVATE satisfies the
  // rule and is not asked for a second time.
  if (prefix.is_abstract && !prefix.is_tagged) {
    error_msg("7.3(2)", prs_cur_pos(), "marking private type as TAGGED", "an abstract private type must also be marked TAGGED");
    prefix.is_tagged = true;
  }
  count_private_completion(type_decl, "private type", "continuing");
  return new_private_first_subtype(type_decl, discrim_part, prefix.is_abstract, prefix.is_tagged, prefix.is_limited);
}

static subtype_ref parse_interface_type_definition(region_ref discrim_part, subtype_sym_ref type_decl,
                                                   subtype_sym_ref partial_view, const type_prefix_struct &prefix) {
  tm_match(INTERFACE_TOKEN);
  // An interface is represented as a record type that is both abstract and tagged, whatever the
  // prefix said.
  subtype_ref result = new_record_first_subtype(type_decl, discrim_part, true, true, prefix.is_limited);
  // The declaration is linked to its subtype now, ahead of the same step in
  // prs_parse_type_declaration, so that the link exists while the region, the slot and the
  // interface list are handled.
  set_subtype_sym_subtype(type_decl, result);
  set_subtype_originating_sym_if_null(result, subtype_sym_to_sym(type_decl));
  region_ref record_region = record_subtype_region(result);
  if (!is_null_region_ref(record_region)) set_region_containing_sym(record_region, subtype_sym_to_sym(type_decl));
  // Linking the partial view here means that prs_parse_type_declaration later finds the type
  // already marked as a completion and leaves the link alone.
  if (!is_null_subtype_sym_ref(partial_view) && !subtype_is_completion(result))
    set_subtype_completion_of(result, subtype_sym_subtype(partial_view));
  mark_enclosing_subp_as_having_nested_body(vis_current_region());
  apply_instance_slot_rule(SLOT_ARRAY_OR_INTERFACE, type_decl, result, partial_view, NULL_SUBTYPE_REF);
  // The first matching prefix decides and LIMITED comes first: "limited synchronized interface"
  // becomes LIMITED_INTERFACE. With none of the four prefixes the kind stays
  // NON_LIMITED_INTERFACE, the one kind that keeps its nonlimited mark.
  subtype_interface_kind_enum kind = NON_LIMITED_INTERFACE;
  if (prefix.is_limited)
    kind = LIMITED_INTERFACE;
  else if (prefix.is_synchronized)
    kind = SYNCHRONIZED_INTERFACE;
  else if (prefix.is_protected)
    kind = PROTECTED_INTERFACE;
  else if (prefix.is_task)
    kind = TASK_INTERFACE;
  set_subtype_interface_kind(result, kind);
  if (kind != NON_LIMITED_INTERFACE) set_subtype_is_nonlimited(result, false);
  if (prs_cur() == AND) {
    tm_advance();
    interface_list_struct *list = subtype_interface_list(result);
    if (list != nullptr) {
      prs_parse_interface_list(list);
    } else {
      // With no list to fill, the names after AND must still be parsed to get past their tokens;
      // the scratch list is then discarded.
      interface_list_struct scratch{};
      prs_parse_interface_list(&scratch);
    }
  }
  // Repeated from the end of prs_parse_type_definition, which returns an interface directly and so
  // never reaches its own LIMITED step.
  if (prefix.is_limited) {
    set_subtype_has_reserved_word_LIMITED(result);
    set_subtype_is_explicit_limited(result, true);
  }
  return result;
}

// Reads the prefix keywords; TRUE when the definition is TAGGED followed by
// a semicolon (a tagged incomplete type, built into *result).
static bool parse_type_prefix(type_prefix_struct &prefix, region_ref discrim_part, subtype_sym_ref type_decl,
                              subtype_ref *result) {
  // Wrong order and repeats are reported, but the keywords still count. For "limited tagged
  // record", LIMITED is stored, TAGGED draws the order error and is stored too, and RECORD ends
  // the loop with both flags set.
  for (;;) {
    lexical_class_enum c = prs_cur();
    if (c == LIMITED) {
      if (prefix.is_limited)
        error_msg(nullptr, prs_cur_pos(), "continuing", "extra LIMITED keyword in type declaration");
      prefix.is_limited = true;
      tm_advance();
    } else if (c == ABSTRACT) {
      if (prefix.is_abstract) {
        error_msg(nullptr, prs_cur_pos(), "continuing", "extra ABSTRACT keyword in type declaration");
      } else {
        prefix.is_abstract = true;
      }
      if (prefix.is_tagged)
        error_msg(nullptr, prs_cur_pos(), "continuing", "ABSTRACT should appear before TAGGED %s",
                  "in type declaration");
      if (prefix.is_limited)
        error_msg(nullptr, prs_cur_pos(), "continuing", "ABSTRACT should appear before LIMITED %s",
                  "in type declaration");
      tm_advance();
    } else if (c == TAGGED) {
      if (prefix.is_tagged) {
        error_msg(nullptr, prs_cur_pos(), "continuing", "extra TAGGED keyword in type declaration");
      } else {
        prefix.is_tagged = true;
      }
      if (prefix.is_limited)
        error_msg(nullptr, prs_cur_pos(), "continuing", "TAGGED should appear before LIMITED %s",
                  "in type declaration");
      tm_advance();
      // This is "type T is tagged;". The semicolon is not consumed, since
      // prs_parse_type_declaration matches it at the end. The subtype is marked so that a later
      // untagged completion can be told apart.
      if (prs_cur() == lc_semicolon) {
        count_incomplete_completion(type_decl);
        subtype_ref incomplete = new_incomplete_first_subtype(type_decl, discrim_part);
        set_subtype_originating_sym_if_null(incomplete, subtype_sym_to_sym(type_decl));
        set_incomplete_subtype_completion_must_be_tagged(incomplete, true);
        *result = incomplete;
        return true;
      }
    } else if (c == SYNCHRONIZED || c == PROTECTED || c == TASK) {
      if (!fdrv_opts.ada2005_mode) {
        const char *action = c == SYNCHRONIZED ? "ignoring keyword SYNCHRONIZED"
                             : c == PROTECTED  ? "ignoring keyword PROTECTED"
                                               : "ignoring keyword TASK";
        error_msg("3.9.4", prs_cur_pos(), action, " To use interface types, use %s", " -2005 option");
        return false;
      }
      if (c == SYNCHRONIZED) prefix.is_synchronized = true;
      if (c == PROTECTED) prefix.is_protected = true;
      if (c == TASK) prefix.is_task = true;
      tm_advance();
      if (prs_cur() != INTERFACE_TOKEN)
        error_msg(nullptr, prs_cur_pos(), "continuing", "expecting keyword INTERFACE in type declaration");
    } else {
      return false;
    }
  }
}

// Reads the prefix, then chooses a parser by the first token that is left. Prefix and
// discriminants are passed to the definitions that can have them; for the others they are reported
// before the final switch. The semicolon is left for the caller.
subtype_ref prs_parse_type_definition(region_ref discrim_part, subtype_sym_ref type_decl,
                                      subtype_sym_ref partial_view) {
  type_prefix_struct prefix{};
  subtype_ref result = NULL_SUBTYPE_REF;
  if (parse_type_prefix(prefix, discrim_part, type_decl, &result)) return result;

  lexical_class_enum c = prs_cur();
  if (c == INTERFACE_TOKEN && !fdrv_opts.ada2005_mode) {
    error_msg("3.9.4", prs_cur_pos(), "ignoring keyword INTERFACE", " To use keyword interface, use %s",
              " -2005 option");
    tm_advance();
    // The dispatch below works on this copy of the token, so it has to be read again once
    // INTERFACE is skipped.
    c = prs_cur();
  }

  if (starts_record_definition(c)) {
    result = parse_record_definition(discrim_part, type_decl, partial_view, prefix);
  } else if (c == IDENTIFIER && (prs_next() == lc_comma || prs_next() == lc_colon)) {
    // Components without RECORD: the record definition reports it.
    result = prs_parse_record_type_definition(discrim_part, type_decl, partial_view, prefix.is_abstract,
                                              prefix.is_tagged, prefix.is_limited);
    if (is_null_subtype_ref(result)) result = new_plastic_first_subtype();
    return result;
  } else if (c == IDENTIFIER || c == NEW) {
    result = parse_derived_type_definition(discrim_part, type_decl, partial_view, prefix);
  } else if (c == PRIVATE) {
    result = parse_private_type_definition(discrim_part, type_decl, prefix);
  } else if (c == INTERFACE_TOKEN) {
    return parse_interface_type_definition(discrim_part, type_decl, partial_view, prefix);
  } else {
    // What remains is enumeration, access, array, numeric or an error. None of these takes
    // ABSTRACT, TAGGED, LIMITED or a discriminant part, so the tests are made once here and not in
    // each case.
    if (prefix.is_abstract || prefix.is_tagged || prefix.is_limited)
      error_msg("3.2.1", prs_cur_pos(), nullptr, "type can't be ABSTRACT, TAGGED, or LIMITED");
    if (has_known_discrims(discrim_part)) {
      report_known_discrim_part_not_composite();
      discrim_part = NULL_REGION_REF;
    } else if (has_unknown_discrims(discrim_part)) {
      report_unknown_discrim_part();
      discrim_part = NULL_REGION_REF;
    }
    switch (c) {
      case lc_left_paren:
        result = prs_parse_enumeration_type_definition(type_decl);
        break;
      case ACCESS:
        result = prs_parse_access_type_definition(false);
        break;
      case ARRAY:
        result = prs_parse_array_type_definition();
        if (is_null_subtype_ref(result)) result = new_plastic_first_subtype();
        apply_instance_slot_rule(SLOT_ARRAY_OR_INTERFACE, type_decl, result, partial_view, NULL_SUBTYPE_REF);
        break;
      case DELTA:
        result = prs_parse_fixed_point_definition();
        break;
      case DIGITS:
        result = prs_parse_floating_point_definition();
        break;
      case RANGE:
        result = prs_parse_signed_integer_type_definition();
        break;
      case MOD:
        result = prs_parse_modular_type_definition();
        break;
      default:
        error_msg("3.2.1", prs_cur_pos(), "Skipping to next semicolon and returning plastic subtype",
                  "parse error in type declaration");
        result = new_plastic_first_subtype();
        // Skips up to the semicolon and not past it, because the declaration still has to match
        // it.
        err_ignore_up_to_semicolon();
        break;
    }
  }
  if (is_null_subtype_ref(result)) result = new_plastic_first_subtype();
  // The tail for the definitions that did not return earlier. Plastic results are left unmarked,
  // as they stand for a type that could not be built.
  if (prefix.is_limited && !subtype_is_plastic(result)) {
    set_subtype_has_reserved_word_LIMITED(result);
    set_subtype_is_explicit_limited(result, true);
    set_subtype_is_nonlimited(result, false);
  }
  return result;
}

// ---------------------------------------------------------------------------
// Type declarations
// ---------------------------------------------------------------------------

// The checks on the discriminants of a type with known discriminants.
static void check_known_discrims(subtype_ref type) {
  discrim_iterator it;
  start_discrim_iterator(&it, type);
  obj_sym_ref discrim;
  bool inherited = subtype_discrims_were_inherited(type);
  while (get_next_discrim(&it, &discrim)) {
    source_position where = designator_source_position(obj_sym_to_sym(discrim).sym_ref_sym->sym_designator);
    subtype_ref discrim_subtype = obj_subtype(discrim);
    // Concerns discriminants such as "D : access Integer"; one of a named access type passes.
    // Inherited discriminants are skipped because they were not declared with this type. LIMITED
    // on the type itself settles the matter without a search.
    if (!inherited && !is_null_subtype_ref(discrim_subtype) && subtype_is_access_to_obj(discrim_subtype) &&
        subtype_is_of_anonymous_type(discrim_subtype) && !subtype_has_reserved_word_LIMITED(type)) {
      bool limited_ancestor = false;
      // Walks up the parents until one has LIMITED in its definition, or until a null or plastic
      // parent ends the chain. If T derives from B and B from a limited A, the loop tests B, then
      // A, and no error is given.
      for (subtype_ref t = subtype_parent(type); !is_null_subtype_ref(t) && !subtype_is_plastic(t);
           t = subtype_parent(t)) {
        if (subtype_has_reserved_word_LIMITED(subtype_first_subtype(t))) {
          limited_ancestor = true;
          break;
        }
      }
      if (!limited_ancestor)
        error_msg("3.7(10)", where, nullptr, "A type may only have an access %s %s",
                  "discriminant if it or one of its ancestors", "has LIMITED in its definition");
    }
    // Made for inherited discriminants as well, unlike the access check above.
    if (subtype_is_tagged(type) && !is_null_tree_ref(obj_initialization_expr(discrim)))
      error_msg("3.7(11)", where, nullptr, "A discriminant on a tagged type is not allowed %s", "to have a default");
  }
}

// The order of steps matters: find the partial view, introduce the name, parse the definition,
// attach the subtype, check it, make the name visible, and only then inherit operations. Most
// later steps start from the symbol or its subtype and need the earlier ones done.
void prs_parse_type_declaration() {
  source_position type_pos = prs_cur_pos();
  tm_match(TYPE);
  designator_ptr name = parse_defining_type_identifier("3.2.1(3)", "Expected Identifier, found %s");
  prs_set_designator_span(name, type_pos, NULL_SOURCE_POSITION);
  subtype_sym_ref type_decl = new_subtype_sym(name);
  // Looked up before the new symbol is introduced. A full type has the same name as its partial
  // view in the same region, which is why the introduction below goes without the homograph check.
  subtype_sym_ref partial_view = vis_find_corresponding_partial_type(type_decl);
  vis_introduce_without_homograph_check(subtype_sym_to_sym(type_decl));

  region_ref discrim_part = NULL_REGION_REF;
  if (prs_cur() == lc_left_paren) {
    discrim_part = prs_parse_discriminant_part(type_decl);
    if (!is_null_region_ref(discrim_part)) set_region_containing_sym(discrim_part, subtype_sym_to_sym(type_decl));
  }

  subtype_ref first;
  // No IS means an incomplete type, such as "type T;" or "type T (D : Integer);", and its
  // completion is counted as pending.
  if (prs_cur() != IS) {
    count_incomplete_completion(type_decl);
    first = new_incomplete_first_subtype(type_decl, discrim_part);
  } else {
    tm_advance();
    first = prs_parse_type_definition(discrim_part, type_decl, partial_view);
  }
  if (is_null_subtype_ref(first)) first = new_plastic_first_subtype();
  // Done before the completion checks, which are given only the two symbols and have to reach the
  // new subtype through type_decl.
  set_subtype_sym_subtype(type_decl, first);
  set_subtype_originating_sym_if_null(first, subtype_sym_to_sym(type_decl));

  // Kept in a flag because the checks below skip a plastic type, so that one error in the
  // definition does not set off others.
  bool plastic = subtype_is_plastic(first);
  if (!plastic && subtype_has_known_discrims(first)) check_known_discrims(first);
  // Incomplete and private types are left out, as their components are not given by this
  // declaration; the full type passes through here when it is declared.
  if (!plastic && subtype_is_composite(first) && !subtype_is_incomplete(first) && !subtype_is_private(first))
    init_composite_type_limitedness_and_extra_ops(first);

  if (is_null_subtype_sym_ref(partial_view)) {
    // Incomplete views of this type come only from limited views of its
    // package (limited with clauses, Ada 2005).
    if (fdrv_opts.ada2005_mode) check_for_incomplete_type_in_limited_view(first);
  } else {
    // Some definition parsers, the interface one among them, have already set this link, so it is
    // set only when missing.
    if (!plastic && !subtype_is_completion(first)) set_subtype_completion_of(first, subtype_sym_subtype(partial_view));
    do_type_completion_legality_checks(partial_view, type_decl);
  }
  vis_make_introduced_declarations_visible();

  bool has_ancestor = type_has_ancestor(first);
  // Only types with a parent or progenitors have anything to check or
  // inherit.
  if (has_ancestor || (fdrv_opts.ada2005_mode && !plastic && (subtype_is_record(first) || subtype_is_private(first))))
    subtype_check_interface_descendant(first);
  // Operations from the parent are added first and those of the partial view after them. A type
  // can need both, for instance a derived type that completes a private one.
  if (has_ancestor) subtype_inherit_primitive_subprograms(first);
  if (!is_null_subtype_sym_ref(partial_view) && !plastic)
    subtype_add_primitive_subprograms_from_partial_type(first, subtype_sym_subtype(partial_view));

  // Taken before the match, while the semicolon is still the current token, so that the span ends
  // at it.
  prs_set_designator_span(name, NULL_SOURCE_POSITION, prs_cur_pos());
  tm_match(lc_semicolon);
}

// ---------------------------------------------------------------------------
// Subtype declarations
// ---------------------------------------------------------------------------

void prs_parse_subtype_declaration() {
  source_position subtype_pos = prs_cur_pos();
  tm_match(SUBTYPE);
  designator_ptr name = parse_defining_type_identifier("3.2.2(2)", "Expected an Identifier, found %s");
  prs_set_designator_span(name, subtype_pos, NULL_SOURCE_POSITION);
  subtype_sym_ref subtype_decl = new_subtype_sym(name);
  // Unlike a type, a subtype never completes an earlier declaration, so no partial view is
  // searched for and the ordinary introduction is used.
  vis_introduce(subtype_sym_to_sym(subtype_decl));
  tm_match(IS);
  subtype_ref indication = prs_parse_subtype_indication(false);
  if (is_null_subtype_ref(indication)) indication = new_plastic_first_subtype();
  // A plain "subtype S is Integer;" yields a subtype that already belongs to another declaration.
  // S then gets an equivalent secondary subtype, so that it can have its own originating symbol. A
  // subtype without one is used directly.
  if (subtype_originating_sym(indication).sym_ref_sym != nullptr && !subtype_is_plastic(indication))
    indication = new_equivalent_secondary_subtype_with_same_constraint(indication);
  set_subtype_sym_subtype(subtype_decl, indication);
  // Must follow the replacement above: it fills in the symbol only if there is none, so on the
  // original subtype it would have no effect.
  set_subtype_originating_sym_if_null(indication, subtype_sym_to_sym(subtype_decl));
  vis_make_introduced_declarations_visible();
  prs_set_designator_span(name, NULL_SOURCE_POSITION, prs_cur_pos());
  tm_match(lc_semicolon);
}
