// Names of particular kinds: each procedure parses a name with the name
// parser, resolves it for the one kind of entity its place admits, checks
// the rules that go with that kind, records the cross-reference and
// returns the entity (null or plastic after an error).
#include <cstring>

#include "parser.h"
#include "p_parse_util.h"
#include "expressions.h"
#include "lci_units.h"
#include "options.h"
#include "switches.h"
#include "symbols.h"
#include "types.h"

namespace {

// Package renamings followed at most this far (a chain of renamings of
// library units is short; this bounds a corrupt one).
constexpr int PRS_MAX_RENAMING_CHAIN = 1000;

// A null symbol or a switched-off cross-reference is passed over, so callers hand in the result of
// a failed resolution without testing it first.
void prs_names_xref(sym_ref sym, source_position position, xref_ref_kind_enum kind) {
  if (switch_save_xref_info && !is_null_sym_ref(sym)) xref_build_possibly_extern_ref(sym, position, kind);
}

// The one interpretation of a name that must denote a single entity. Null
// after an error: a plastic name (its error is reported already), an empty
// list, or several interpretations (reported here).
tree_struct *prs_single_interp(tree_list_ref list) {
  // The interpretations are chained through tree_next, so a second element means that the name is
  // ambiguous. An empty or plastic list gives null without a message here.
  tree_struct *first = list.tree_info;
  if (first == nullptr || first->tree_kind == tr_plastic) return nullptr;
  if (first->tree_next != nullptr) {
    error_msg_from_tree(first, "8.6(31)", tree_source_position(first), nullptr, "Name is ambiguous");
    return nullptr;
  }
  return first;
}

// The symbol of a symbol tree seen through the list's context.
sym_ref prs_tree_sym(context_ptr context, tree_struct *tree) {
  // The symbol stored in the tree is not enough by itself: it has to be combined with the context
  // of the list the tree came from.
  return sym_with_improvement(context, tree->tree_suboperands.sym_suboperands.sym);
}

// The kinds of entity a single-interpretation name may have to denote.
enum prs_single_kind { prs_single_pkg, prs_single_generic, prs_single_exception };

bool prs_sym_is_of_kind(sym_ref sym, prs_single_kind kind) {
  switch (kind) {
    case prs_single_pkg: return sym_kind(sym) == SYM_KIND_PKG;
    case prs_single_generic: return is_generic_sym_kind(sym_kind(sym));
    case prs_single_exception: return sym_kind(sym) == SYM_KIND_EXCEPTION;
  }
  return false;
}

// The wrong-kind messages: `sym` null for a tree that is no symbol at all.
void prs_report_wrong_kind(tree_struct *tree, sym_ref sym, prs_single_kind kind) {
  source_position position = tree_source_position(tree);
  // The symbol is null when the tree was no symbol at all, for example a value; the messages then
  // leave out the name.
  const char *name = is_null_sym_ref(sym) ? nullptr : designator_chars(sym.sym_ref_sym->sym_designator);
  switch (kind) {
    case prs_single_pkg:
      if (name != nullptr)
        error_msg_from_tree(tree, nullptr, position, nullptr, "The name, %s, does not denote a package", name);
      else
        error_msg_from_tree(tree, nullptr, position, nullptr, "The name does not denote a package");
      break;
    case prs_single_generic:
      if (name != nullptr)
        error_msg_from_tree(tree, nullptr, position, nullptr, "The name, %s, does not denote a generic", name);
      else
        error_msg_from_tree(tree, nullptr, position, nullptr, "The name does not denote a generic");
      break;
    case prs_single_exception:
      if (name != nullptr)
        error_msg_from_tree(tree, nullptr, position, nullptr, "The name, %s, does not denote an exception", name);
      else
        error_msg_from_tree(tree, nullptr, position, nullptr, "The name does not denote an exception");
      break;
  }
}

// The symbol of a single-interpretation name when it is of the kind;
// otherwise the wrong-kind message. Null after an error. `name_position`,
// when given, receives the position of the name's last identifier (the
// selector of an expanded name).
sym_ref prs_parse_single_sym_name(prs_single_kind kind, source_position *name_position = nullptr) {
  tree_list_ref list = prs_parse_name(false, false);
  tree_struct *tree = prs_single_interp(list);
  if (tree == nullptr) return NULL_SYM_REF;
  // Written as soon as one interpretation is found, even if its kind proves wrong. After an
  // earlier error the caller's value stays as it was.
  if (name_position != nullptr) *name_position = tree_source_position(tree);
  sym_ref sym = NULL_SYM_REF;
  // sym stays null for any other sort of tree, which makes prs_report_wrong_kind choose the
  // message without a name.
  if (tree->tree_kind == tr_sym) {
    sym = prs_tree_sym(list.tree_context, tree);
    if (prs_sym_is_of_kind(sym, kind)) return sym;
  }
  prs_report_wrong_kind(tree, sym, kind);
  return NULL_SYM_REF;
}

}  // namespace

// ---------------------------------------------------------------------------
// Packages, generic units, exceptions
// ---------------------------------------------------------------------------

pkg_sym_ref prs_parse_package_name() {
  // Taken before parsing, so for an expanded name P.Q the cross-reference is placed at P.
  source_position position = prs_cur_pos();
  sym_ref sym = prs_parse_single_sym_name(prs_single_pkg);
  prs_names_xref(sym, position, NYI_REF);
  return is_null_sym_ref(sym) ? NULL_PKG_SYM_REF : sym_to_pkg_sym(sym);
}

generic_sym_ref prs_parse_generic_name() {
  source_position position = prs_cur_pos();
  sym_ref sym = prs_parse_single_sym_name(prs_single_generic);
  if (is_null_sym_ref(sym)) return NULL_GENERIC_SYM_REF;
  // The cross-reference goes to the current instance where there is one, but the caller still gets
  // the generic that the name resolved to.
  sym_ref instance = sym_current_instance(sym);
  prs_names_xref(is_null_sym_ref(instance) ? sym : instance, position, NYI_REF);
  return sym_to_generic_sym(sym);
}

exception_sym_ref prs_parse_exception_name() {
  source_position position = prs_cur_pos();
  // The position starts as that of the first token and is replaced by that of the resolved name,
  // so for P.E the reference is recorded at the selector E.
  sym_ref sym = prs_parse_single_sym_name(prs_single_exception, &position);
  prs_names_xref(sym, position, NYI_REF);
  return is_null_sym_ref(sym) ? NULL_EXCEPTION_SYM_REF : sym_to_exception_sym(sym);
}

// ---------------------------------------------------------------------------
// Subtype marks and names resolved by kind
// ---------------------------------------------------------------------------

subtype_ref prs_parse_subtype_mark_only(bool incomplete_type_legal) {
  source_position position = prs_cur_pos();
  subtype_ref subtype = ovl_resolve_name_as_subtype(prs_parse_name(false, false));
  // Null and plastic subtypes are tested first, since their error is known already. An incomplete
  // type is reported but still returned, so the caller goes on with the subtype that was named.
  if (subtype.subtype_ref_subtype != nullptr && !subtype_is_plastic(subtype) && !incomplete_type_legal &&
      subtype_is_incomplete(subtype))
    error_msg("3.10.1(5)", position, nullptr, "Can't reference incomplete type");
  return subtype;
}

subtype_ref prs_parse_subtype_mark(bool incomplete_type_legal) {
  subtype_ref mark = prs_parse_subtype_mark_only(incomplete_type_legal);
  source_position constraint_position = prs_cur_pos();
  // A constraint is parsed although none is allowed here, so that its tokens are consumed and one
  // clear message can be given.
  subtype_ref constrained = prs_parse_constraint_opt(mark, incomplete_type_legal);
  if (constrained.subtype_ref_subtype == nullptr || subtype_is_plastic(constrained)) return constrained;
  // A different subtype coming back means that a constraint was applied. For Integer RANGE 1 .. 10
  // the error is reported and plain Integer is returned, as if the range had not been written.
  if (constrained.subtype_ref_subtype != mark.subtype_ref_subtype)
    error_msg("3.2.2(4)", constraint_position, "ignoring constraint", "Only a subtype_mark is permitted in this context;%s",
              " no constraint is allowed");
  return mark;
}

tree_ref prs_parse_name_of_type(subtype_ref expected_type) {
  tree_list_ref list = prs_parse_name(true, false);
  // The expected type picks among the interpretations, and only the tree that is chosen goes
  // through the name actions.
  tree_ref tree = ovl_resolve_to_exp_type(list, expected_type, RESOLVE_OBJECT_OR_VALUE | RESOLVE_SAME_TYPE, true,
                                          nullptr, nullptr);
  return walk_tree(tree, prs_name_actions());
}

tree_ref prs_parse_task_name() {
  tree_ref tree = ovl_resolve_name_as_task(prs_parse_name(true, false));
  return walk_tree(tree, prs_name_actions());
}

tree_ref prs_parse_entry_name() {
  tree_ref tree = ovl_resolve_name_as_entry_for_requeue(prs_parse_name(true, false));
  // The check is made on the resolved tree before the name actions process it.
  prs_check_protected_operation_name(tree);
  return walk_tree(tree, prs_name_actions());
}

stmt_sym_ref prs_parse_label_name() {
  source_position position = prs_cur_pos();
  stmt_sym_ref label = ovl_resolve_name_as_label(prs_parse_name(false, false));
  // The special reference kind is used only when extended cross-reference information is wanted;
  // otherwise the reference is recorded as NYI_REF.
  prs_names_xref(stmt_sym_to_sym(label), position, fdrv_opts.gen_ext_xref_info ? LABEL_REF : NYI_REF);
  return label;
}

stmt_sym_ref prs_parse_loop_name() {
  source_position position = prs_cur_pos();
  stmt_sym_ref loop = ovl_resolve_name_as_loop(prs_parse_name(false, false));
  prs_names_xref(stmt_sym_to_sym(loop), position, fdrv_opts.gen_ext_xref_info ? LOOP_REF : NYI_REF);
  return loop;
}

tree_ref prs_parse_callable_entity_name(profile_ref expected_profile) {
  source_position position = prs_cur_pos();
  tree_list_ref list = prs_parse_name(true, false);
  bool is_ambiguous = false;
  tree_error_info_ptr error_info = nullptr;
  tree_ref tree = ovl_resolve_to_exp_profile(list, expected_profile, true, &is_ambiguous, &error_info);
  // There are three ways to fail. No tree at all is reported at the start of the name, a plastic
  // tree is returned without a second message, and a tree that is not callable is reported at its
  // own position. The caller gets a plastic tree in all three, never an empty one.
  if (tree.tree_info == nullptr) {
    // Nothing at all came back: report at the name, which is all there is.
    error_msg("8.5.4(2)", position, nullptr, "The name must be a callable entity");
    return new_plastic_tree_ref(position);
  }
  if (tree.tree_info->tree_kind == tr_plastic) return tree;
  if (tree_ref_is_callable_entity(tree)) return walk_tree(tree, prs_name_actions());
  source_position location = tree_source_position(tree.tree_info);
  error_msg_from_tree(tree.tree_info, "8.5.4(2)", location, nullptr, "The name must be a callable entity");
  return new_plastic_tree_ref(location);
}

tree_ref prs_parse_handler_name() {
  // Both flags are passed as true: away from the compilation unit level, an identifier is looked
  // up directly in the current region only, and the checks on renaming and freezing made for other
  // items are skipped.
  tree_ref tree = ovl_resolve_name_as_handler(prs_parse_representation_item_name(true, true));
  return walk_tree(tree, prs_name_actions());
}

// ---------------------------------------------------------------------------
// Names that statically denote
// ---------------------------------------------------------------------------

tree_list_ref prs_parse_name_statically_denotes_entity() {
  tree_list_ref list = prs_parse_name(false, false);
  if (list.tree_info == nullptr || list.tree_info->tree_kind == tr_plastic) return list;
  tree_iterator iter;
  start_tree_iter_over(&iter, &list);
  // All interpretations of an overloaded name must pass. The first that does not denote an entity
  // statically makes the whole result plastic.
  for (tree_struct *tree = get_next_tree(&iter); tree != nullptr; tree = get_next_tree(&iter)) {
    tree_ref entity = NULL_TREE_REF;
    if (!tree_ref_statically_denotes_an_entity(tree_ref{list.tree_context, tree}, &entity)) {
      source_position position = tree_source_position(tree);
      error_msg_from_tree(tree, "11.5(6)", position, nullptr, "The name must statically denote an entity");
      // The pragma must not apply to what the name does denote.
      return new_plastic_tree_ref(position);
    }
    // Where the name denotes its entity through another tree, a copy of that entity's tree takes
    // its place in the list, and the name actions then run on the copy.
    if (entity.tree_info != nullptr && entity.tree_info != tree) {
      tree_struct *copy = copy_tree(entity.tree_info);
      replace_tree_in_iterator(&iter, copy);
      tree = copy;
    }
    walk_tree(tree_ref{list.tree_context, tree}, prs_name_actions());
  }
  return list;
}

obj_sym_ref prs_parse_name_statically_denotes_object() {
  NYI_msg(nullptr, prs_cur_pos(), nullptr, "%s", "prs_parse_name_statically_denotes_object");
  prs_parse_name(true, false);
  return NULL_OBJ_SYM_REF;
}

// ---------------------------------------------------------------------------
// Library unit names
// ---------------------------------------------------------------------------

namespace {

void prs_not_a_visible_library_unit(source_position position) {
  error_msg("10.1.5(7)", position, nullptr, "Name does not denote a visible library unit");
}

// Walks the expanded name of a library unit component by component, at the
// level of a compilation unit. Null after an error.
sym_ref prs_walk_library_unit_name() {
  // For A.B.C each round finds one component inside what the previous one gave. unit is the
  // library unit reached so far, null before the first component; region is where the next one is
  // looked up; through_visibility stays true while ordinary visibility has found each component.
  region_ref region = vis_current_region();
  bool through_visibility = true;
  comp_unit_ptr unit = NULL_COMP_UNIT_PTR;
  for (;;) {
    if (prs_cur() != IDENTIFIER) {
      error_msg("4.1(2)", prs_cur_pos(), "skipping to next separator", "Badly formed library unit name");
      err_ignore_up_to_token_ending_name(false);
      return NULL_SYM_REF;
    }
    // A renaming of a library package stands for the package it renames.
    for (int guard = 0; unit != NULL_COMP_UNIT_PTR && !is_null_sym_ref(unit->sym) &&
                        sym_kind(unit->sym) == SYM_KIND_PKG && pkg_is_renaming(sym_to_pkg_sym(unit->sym)) &&
                        guard < PRS_MAX_RENAMING_CHAIN;
         guard++) {
      pkg_sym_ref renamed = pkg_renames(sym_to_pkg_sym(unit->sym));
      if (renamed.sym_ref_sym == nullptr) break;
      comp_unit_ptr renamed_unit = pkg_comp_unit(renamed);
      if (renamed_unit == NULL_COMP_UNIT_PTR || renamed_unit == unit) break;
      unit = renamed_unit;
    }
    source_position position = prs_cur_pos();
    designator_ptr component = new_designator(tm_current_token());
    tm_advance();
    bool last = prs_cur() != lc_period;
    // The unit being compiled is recognised by itself, without a lookup: the parent must be the
    // unit reached so far and the canonical spellings must agree. For a root unit, both parents
    // are null.
    if (last && current_comp_unit != NULL_COMP_UNIT_PTR && !is_null_sym_ref(current_comp_unit->sym) &&
        current_comp_unit->parent == unit &&
        strcmp(designator_canon(current_comp_unit->sym.sym_ref_sym->sym_designator), designator_canon(component)) == 0)
      return current_comp_unit->sym;
    bool found = false;
    if (through_visibility && region.region_ref_region != nullptr) {
      tree_list_ref list = NULL_TREE_LIST_REF;
      lookup_status_enum status = vis_lookup_selector_name(component, region, &list);
      tree_struct *first = list.tree_info;
      // Only a single visible symbol that is a library unit counts. Anything else, including an
      // overloaded name, goes to the library search below.
      if (status == visible && first != nullptr && first->tree_next == nullptr && first->tree_kind == tr_sym) {
        sym_ref sym = prs_tree_sym(list.tree_context, first);
        if (sym_is_library_unit(sym)) {
          found = true;
          unit = sym_comp_unit(sym);
          // Only packages and generic packages have a region to search for children. After any
          // other unit the region is null, and the next component goes straight to the library
          // search.
          if (sym_kind(sym) == SYM_KIND_PKG)
            region = pkg_region(sym_to_pkg_sym(sym));
          else if (sym_kind(sym) == SYM_KIND_GENERIC_PKG)
            region = generic_augmented_region(sym_to_generic_sym(sym));
          else
            region = NULL_REGION_REF;
        }
      }
    }
    if (!found) {
      // Once a component is missed, visibility is given up for the rest of the name. The library
      // search only keeps the walk going, so that the remaining components are consumed and
      // checked.
      through_visibility = false;
      unit = lci_find_lib_unit(unit, component);
    }
    if (unit == NULL_COMP_UNIT_PTR) {
      prs_not_a_visible_library_unit(position);
      // Components may still follow here, so the rest of the name is skipped.
      err_ignore_up_to_token_ending_name(false);
      return NULL_SYM_REF;
    }
    if (last) {
      // A unit that exists in the library but was not reached by visibility is an error. Nothing
      // is skipped, since the whole name has been consumed already.
      if (!through_visibility) {
        prs_not_a_visible_library_unit(position);
        return NULL_SYM_REF;
      }
      return unit->sym;
    }
    tm_advance();
  }
}

}  // namespace

sym_ref prs_parse_library_unit_name() {
  source_position position = prs_cur_pos();
  sym_ref result = NULL_SYM_REF;
  // Inside a unit, or when the name does not start with an identifier, the general name parser is
  // used. The component walk serves only at the compilation unit level.
  if (prs_cur() != IDENTIFIER || !vis_at_comp_unit_level()) {
    tree_list_ref list = prs_parse_name(false, false);
    tree_ref tree = ovl_resolve_to_class(list, TYPE_CLASS_ANY, 0, true, nullptr, nullptr);
    tree_struct *chosen = tree.tree_info;
    if (chosen != nullptr && chosen->tree_kind == tr_sym) {
      sym_ref sym = prs_tree_sym(tree.tree_context, chosen);
      // An entity that is not a compilation unit leaves the result null, which leads to the
      // message below.
      if (sym_comp_unit(sym) != NULL_COMP_UNIT_PTR) result = sym;
    }
    // A null or plastic choice gets no further message here.
    if (is_null_sym_ref(result) && chosen != nullptr && chosen->tree_kind != tr_plastic)
      error_msg(nullptr, position, nullptr, "The name does not denote the declaration of a %s", "library unit");
  } else {
    result = prs_walk_library_unit_name();
  }
  prs_names_xref(result, position, NYI_REF);
  return result;
}

// ---------------------------------------------------------------------------
// Representation items and program unit pragmas
// ---------------------------------------------------------------------------

namespace {

bool prs_is_plastic_list(tree_list_ref list) {
  // An empty list counts as plastic too, so callers can use the first tree freely once this
  // returns false.
  return list.tree_info == nullptr || list.tree_info->tree_kind == tr_plastic;
}

// TRUE when some ancestor of the derived first subtype is a generic formal
// type.
bool prs_descends_from_generic_formal(subtype_ref first_subtype) {
  // The search starts at the parent, so the type itself is not tested; prs_check_rep_item_subtype
  // has refused a generic formal before calling this. The depth bound keeps a corrupt chain of
  // parents from looping for ever.
  subtype_ref parent = subtype_parent(first_subtype);
  for (int depth = 0; parent.subtype_ref_subtype != nullptr && depth < PRS_MAX_RENAMING_CHAIN; depth++) {
    if (subtype_is_generic_formal(parent)) return true;
    parent = subtype_parent(parent);
  }
  return false;
}

// The checks of a representation item on the subtype named by `tree`.
// FALSE when the item must be ignored (the result becomes plastic).
bool prs_check_rep_item_subtype(tree_struct *tree, subtype_sym_ref subtype_sym, bool is_pragma) {
  // The result follows the action named in each message: "ignoring" returns false and "continuing"
  // returns true. A null or plastic subtype returns false with no message.
  source_position location = tree_source_position(tree);
  subtype_ref subtype = subtype_sym_subtype(subtype_sym);
  if (subtype.subtype_ref_subtype == nullptr || subtype_is_plastic(subtype)) return false;
  if (subtype_is_generic_formal(subtype)) {
    error_msg("13.1(11)", location, "ignoring representation item",
              "A representation item is not allowed for a generic formal type");
    return false;
  }
  // Freezing is only reported, and it is tested before incompleteness, so a frozen subtype does
  // not also get the second message.
  if (subtype_is_frozen(subtype)) {
    error_msg("13.1(9)", location, "continuing",
              "A representation item cannot be specified for a subtype or type that has already been frozen");
  } else if (subtype_is_incomplete(subtype)) {
    error_msg("3.10.1(5)", location, "ignoring representation item",
              "An incomplete type may not be used in a representation  item before it is completed");
    return false;
  }
  if (!is_pragma) return true;
  if (!is_first_subtype_sym(subtype_sym)) {
    error_msg("13.1(8)", location, "ignoring pragma",
              "Representation pragma cannot be specified for a subtype that is not a first subtype");
    return false;
  }
  // The rules about the parent apply to untagged derived types, so tagged types and types without
  // a parent are done here.
  if (subtype_is_tagged(subtype)) return true;
  subtype_ref parent = subtype_parent(subtype);
  if (parent.subtype_ref_subtype == nullptr) return true;
  // At most one of these messages is given, and the item is kept in each case.
  if (prs_descends_from_generic_formal(subtype)) {
    error_msg("13.1(11)", location, "continuing",
              "Representation pragma is not allowed for a descendant of a generic formal untagged type");
  } else if (subtype_must_be_by_ref(parent)) {
    error_msg("13.1(10)", location, "continuing",
              "Representation pragma is not allowed because the parent type is by-reference");
  } else if (subtype_has_user_defined_primitives(parent)) {
    error_msg("13.1(10)", location, "continuing",
              "Representation pragma is not allowed because the parent type has user-definedprimitive subprograms");
  }
  return true;
}

}  // namespace

tree_list_ref prs_parse_representation_item_name(bool is_component_clause, bool is_pragma) {
  source_position position = prs_cur_pos();
  token_struct *token = tm_current_token();
  tree_list_ref result = NULL_TREE_LIST_REF;
  // Cleared where the name has been resolved already by the library unit walk, so that it is not
  // resolved again in the current region.
  bool resolve = true;
  // A string literal here is an operator symbol such as "+". The declarations of the current
  // region are added to the interpretations found by the usual lookup.
  if (token->tok_lexical_class == CHAR_STRING) {
    result = ovl_build_simple_name_interps(token, NULL_REGION_REF, false, true);
    if (!prs_is_plastic_list(result)) {
      tree_list_ref declarations = NULL_TREE_LIST_REF;
      vis_lookup_direct_name_in_current_region(new_designator(token), &declarations);
      if (declarations.tree_info != nullptr) add_to_tree_list_ref(&result, declarations.tree_info);
    }
    tm_advance();
  } else if (token->tok_lexical_class != IDENTIFIER) {
    error_msg("4.1(3)", position, "skipping to next separator", "Syntax error: A name or direct name was expected");
    err_ignore_up_to_token_ending_name(false);
    return new_plastic_tree_ref(position);
  } else if (is_pragma && vis_at_comp_unit_level()) {
    resolve = false;
    sym_ref unit = prs_parse_library_unit_name();
    if (!is_null_sym_ref(unit) && sym_comp_unit(unit) == current_comp_unit) {
      result = tree_ref{vis_current_context(), new_sym_tree(position, unit)};
    } else {
      if (!is_null_sym_ref(unit))
        error_msg("13.1(5)", position, nullptr, "A library unit name in a representation pragma %s %s",
                  "must resolve to the immediately preceding library", "item");
      result = new_plastic_tree_ref(position);
    }
  } else if (is_component_clause) {
    designator_ptr designator = new_designator(token);
    // Only the immediate region is searched, so an entity of the same name further out does not
    // satisfy the clause.
    lookup_status_enum status = vis_lookup_direct_name_in_current_region(designator, &result);
    if (status != visible || result.tree_info == nullptr) {
      error_msg("13.1(5)", position, nullptr, "The direct name %s has was not found in the %s",
                designator_chars(designator), "immediate region");
      result = new_plastic_tree_ref(position);
    }
    tm_advance();
  } else {
    result = ovl_build_simple_name_interps(token, NULL_REGION_REF, false, true);
    tm_advance();
  }
  if (resolve && !prs_is_plastic_list(result)) result = ovl_resolve_name_in_current_region(result, is_pragma);
  // Looks two tokens ahead without consuming anything. For T'Class the tick is passed, the
  // reference is built on the attribute's token and that is passed too. With any other attribute
  // the tick stays current for the caller.
  if (prs_cur() == TIC && prs_next() == IDENTIFIER) {
    token_struct *attribute = tm_next_token();
    spelling_struct *spelling = attribute->tok_un.tok_un_string;
    if (spelling != nullptr && lookup_attribute(spelling->sp_canon) == attr_class) {
      tm_advance();
      result = ovl_build_attribute_ref_interp(result, tm_current_token(), false, true);
      tm_advance();
    }
  }
  if (result.tree_info == nullptr) return new_plastic_tree_ref(position);
  result = walk_tree(result, prs_name_actions());
  // A component clause ends here; the checks on renaming, freezing and subtypes below are for the
  // other items.
  if (prs_is_plastic_list(result) || is_component_clause) return result;
  bool renaming_error = false;
  bool frozen = false;
  // An overloaded name can have several symbols. The loop collects flags rather than reporting, so
  // that one message at most is given for each rule at the name's position.
  for (tree_struct *tree = result.tree_info; tree != nullptr && tree->tree_kind == tr_sym; tree = tree->tree_next) {
    sym_ref sym = prs_tree_sym(result.tree_context, tree);
    switch (sym_kind(sym)) {
      case SYM_KIND_SUBP:
        if (subp_kind(sym_to_subp_sym(sym)) == SUBP_KIND_RENAMING) renaming_error = !sym_tree_is_local_renaming_of_subp(tree);
        if (sym_is_frozen(sym) || sym_is_body(sym)) frozen = true;
        break;
      case SYM_KIND_SUBTYPE:
        // Freezing of subtypes is handled inside this check with its own message, so the flag is
        // not set for them here.
        if (!prs_check_rep_item_subtype(tree, sym_to_subtype_sym(sym), is_pragma)) return new_plastic_tree_ref(position);
        break;
      default:
        if (sym_is_renaming(sym)) renaming_error = true;
        if (sym_is_frozen(sym) || sym_is_body(sym)) frozen = true;
        break;
    }
  }
  if (renaming_error) {
    error_msg("13.1(5)", position, "ignoring representation item",
              "The local_name of a representation item cannot denote a renaming declaration unless it denotes a "
              "local callable entity through a local renaming declaration");
    return new_plastic_tree_ref(position);
  }
  // Unlike the renaming error, this one keeps the result, and the item is processed further.
  if (frozen)
    error_msg("13.14(19)", position, "continuing",
              "A representation item cannot be specified for an entity that has already been frozen");
  return result;
}

tree_list_ref prs_parse_program_unit_pragma_name(bool is_library_unit) {
  source_position position = prs_cur_pos();
  // At the level of a compilation unit, the library unit walk resolves the name completely, so the
  // checks further down are not needed.
  if (vis_at_comp_unit_level()) {
    sym_ref unit = prs_parse_library_unit_name();
    if (is_null_sym_ref(unit)) return new_plastic_tree_ref(position);
    return tree_ref{vis_current_context(), new_sym_tree(position, unit)};
  }
  // Decided by the token after the first one, which must be looked at before the name is parsed:
  // P.Q is not direct, Q is.
  bool is_direct = prs_next() != lc_period;
  tree_list_ref list = prs_parse_name(false, false);
  tree_struct *first = list.tree_info;
  // A predefined operator stands for several declarations at once, so it is expanded into their
  // symbols. Whether the name was direct is then taken from the operator tree: one with a
  // visibility region was written with a prefix.
  if (first != nullptr && first->tree_kind == tr_predefined_operator) {
    bool operator_is_hidden = false;
    tree_list_ref syms = convert_wildcard_operator_to_syms(list, &operator_is_hidden);
    if (syms.tree_info != nullptr) {
      is_direct = first->tree_class != cl_typed ||
                  first->sem_attributes.typed_sem_info.tree_wildcard.wc_visibility_region.region_ref_region == nullptr;
      list = syms;
    }
  }
  if (!prs_is_plastic_list(list)) list = ovl_resolve_name_in_current_region(list, true);
  if (list.tree_info == nullptr) return new_plastic_tree_ref(position);
  for (tree_struct *tree = list.tree_info; tree != nullptr; tree = tree->tree_next) {
    if (tree->tree_kind == tr_plastic) continue;
    if (tree->tree_kind != tr_sym || (tree->tree_suboperands.sym_suboperands.sym_prefix != nullptr && !is_direct))
      error_msg_from_tree(tree, "10.1.5(5) & 10.1.5(6)", tree_source_position(tree), nullptr,
                          "The name in a program unit pragma which is not at the place %s",
                          "of a compilation unit must be a direct name");
  }
  if (is_library_unit && list.tree_info->tree_kind == tr_sym) {
    for (tree_struct *tree = list.tree_info; tree != nullptr; tree = tree->tree_next) {
      if (tree->tree_kind != tr_sym || sym_comp_unit(prs_tree_sym(list.tree_context, tree)) != NULL_COMP_UNIT_PTR)
        continue;
      source_position location = tree_source_position(tree);
      error_msg("10.1.5(7)", location, nullptr, "The name in a library unit pragma must denote the %s",
                "declaration of a library unit");
      list = new_plastic_tree_ref(location);
      break;
    }
  }
  return walk_tree(list, prs_name_actions());
}

// ---------------------------------------------------------------------------
// Direct names of one token
// ---------------------------------------------------------------------------

obj_sym_ref prs_parse_discrim_direct_name() {
  token_struct *token = tm_current_token();
  obj_sym_ref discrim = NULL_OBJ_SYM_REF;
  if (token->tok_lexical_class != IDENTIFIER) {
    error_msg("3.8.1(2)", token->tok_source_position, nullptr, "%s cannot be a discriminant direct_name",
              token_class_print_name(token->tok_lexical_class));
  } else {
    discrim = ovl_build_discrim_name_interp(token);
    prs_names_xref(obj_sym_to_sym(discrim), token->tok_source_position, NYI_REF);
  }
  // The token is consumed after an error as well, so the parser moves forward and a null result
  // does not mean that the token is still there.
  tm_advance();
  return discrim;
}

stmt_sym_ref prs_parse_statement_identifier() {
  token_struct *token = tm_current_token();
  stmt_sym_ref stmt = NULL_STMT_SYM_REF;
  if (token->tok_lexical_class != IDENTIFIER) {
    error_msg("5.1(9)", token->tok_source_position, nullptr, "%s cannot be a statement_identifier",
              token_class_print_name(token->tok_lexical_class));
  } else {
    stmt = ovl_build_stmt_name_interp(token);
    // A statement identifier is an occurrence that defines, so a definition is recorded here
    // instead of a reference.
    if (switch_save_xref_info && stmt.sym_ref_sym != nullptr) xref_build_def(stmt_sym_to_sym(stmt));
  }
  // As for a discriminant name, one token is consumed whether or not it was an identifier.
  tm_advance();
  return stmt;
}
