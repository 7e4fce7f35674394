// Analysis of generic actual parts: associations are matched to the formals
// of the generic, each actual is resolved and checked against its formal,
// missing actuals come from the defaults, and each formal's instance slot
// receives its actual. Formal types are matched in generic_match.cpp and
// formal packages in formal_pkg.cpp.
#include <cstdio>
#include <cstring>
#include <vector>

#include "sym_internal.h"

#include "diag.h"
#include "heap.h"
#include "lci_units.h"
#include "lex.h"
#include "options.h"
#include "special_contexts.h"
#include "switches.h"
#include "tm.h"

namespace {

// Association tables up to this many formals live in local storage.
constexpr int GA_LOCAL_FORMALS = 20;

// GA_POSITIONAL entries have already been analysed when the last pass of analyze_generic_actuals
// reaches them, GA_NAMED entries still wait for it, and GA_NOT_GIVEN sends the formal to its
// default or to a missing-parameter error. The value also picks the wording of the
// duplicate-parameter message.
enum ga_status : uint8_t { GA_NOT_GIVEN = 0, GA_POSITIONAL = 1, GA_NAMED = 2 };

// Accepts a missing tree or a tree without a location, so callers can report an error on an absent
// actual without testing first.
source_position ga_actual_position(tree_ref actual) {
  if (actual.tree_info == nullptr || actual.tree_info->tree_location == nullptr) return NULL_SOURCE_POSITION;
  return tree_source_position(actual.tree_info);
}

// Gives an empty string rather than null for a nameless symbol, because callers pass the result to
// messages as a string.
const char *ga_sym_name(sym_ref sym) {
  if (sym.sym_ref_sym == nullptr || sym.sym_ref_sym->sym_designator == nullptr) return "";
  return designator_chars(sym.sym_ref_sym->sym_designator);
}

// The ILI slot of a generic formal tree; 0 for anything else.
int32_t ga_formal_tree_slot(tree_ref formal_tree) {
  // Usable slots start at 1, so the 0 returned here is what callers catch with their "slot < 1"
  // test.
  if (formal_tree.tree_info == nullptr || formal_tree.tree_info->tree_kind != tr_generic_formal) return 0;
  return formal_tree.tree_info->tree_suboperands.generic_formal_suboperands.ili_slot;
}

// Stores the tree together with its own context, so the actual keeps being seen from where it was
// written and not from the instance. Without an instance context nothing is recorded, but the
// callers still make their checks.
void ga_fill_slot(context_ptr instance_context, int32_t slot, tree_ref actual) {
  if (instance_context == nullptr) return;
  univ_ref_struct ref = {actual.tree_context, actual.tree_info};
  set_nth_ili_ref_slot(instance_context, slot, &ref);
}

// Trees built here in place of a missing or erroneous actual are paired with this context, the one
// of the region where the instantiation is being analysed.
context_ptr ga_current_context() { return vis_current_region().region_ref_context; }

}  // namespace

// Whether a declaration of a formal part is a formal of its own: inherited
// subprograms and the implicit "/=" of a formal "=" are not.
bool generic_decl_is_formal(sym_ref decl) {
  // Every entry of the association tables passes through this test before it can take an actual,
  // so a declaration rejected here neither uses up a positional actual nor is reported as missing.
  if (decl.sym_ref_sym == nullptr) return false;
  if (sym_kind(decl) == SYM_KIND_SUBP) {
    subp_sym_ref subp = sym_to_subp_sym(decl);
    if (subp_is_inherited(subp)) return false;
    if (subp.sym_ref_sym->corresponding_equal.sym_ref_sym != nullptr) return false;
  }
  return true;
}

// The formal tree of an object or subprogram formal, as the formal part
// stored it (never seen through an instance).
tree_ref generic_formal_tree_of(sym_ref formal) {
  if (formal.sym_ref_sym == nullptr) return NULL_TREE_REF;
  if (sym_kind(formal) == SYM_KIND_OBJ) {
    obj_sym_struct *obj = sym_to_obj_sym(formal).sym_ref_sym;
    // An in out formal is held as a renaming and its formal tree is the renamed object; the formal
    // tree of another object formal sits in the initial expression. Other code here relies on the
    // same distinction to recognise in out formals.
    if (obj->obj_sym_kind == OBJ_KIND_RENAMING) return obj->obj_sym_info.obj_renaming_info.renames;
    return obj->obj_sym_init_expr;
  }
  if (sym_kind(formal) == SYM_KIND_SUBP) {
    subp_sym_struct *subp = sym_to_subp_sym(formal).sym_ref_sym;
    // A formal subprogram is also held as a renaming, with the formal tree as what it renames. A
    // null result leads to slot 0, which the slot-filling code reports as an internal error.
    if (subp->kind != SUBP_KIND_RENAMING || subp->special_info == nullptr) return NULL_TREE_REF;
    return subp->special_info->renaming_info.renaming_of;
  }
  return NULL_TREE_REF;
}

// The settings for walking an explicit actual once it is resolved. The walk freezes what the
// actual mentions, so code that skips the walk has to freeze by itself, as the default paths do.
tree_walk_actions generic_actual_walk_actions() {
  tree_walk_actions actions{};
  actions.do_freezing = true;
  actions.generate_xrefs = switch_save_xref_info != 0;
  // Preelaborability is checked only in a unit marked preelaborated, and not while inside a
  // generic declaration. The null test comes first because the unit is then passed to
  // lci_unit_preelab.
  actions.check_preelaborability =
      current_comp_unit != nullptr && lci_unit_preelab(current_comp_unit) && !vis_enclosed_in_generic_declaration();
  actions.check_instantiation = false;
  actions.copy_tree = false;
  actions.set_source_span = sourcepos_spanning_info_needed != 0;
  return actions;
}

// ---------------------------------------------------------------------------
// Formal objects
// ---------------------------------------------------------------------------

void init_slot_for_formal_obj(context_struct *instance_context, tree_ref actual, tree_ref formal_tree) {
  // Fills the slot first and makes the in out checks afterwards, so an actual that fails them
  // still occupies its slot. Both explicit actuals and defaults of object formals arrive here.
  source_position position = ga_actual_position(actual);
  int32_t slot = ga_formal_tree_slot(formal_tree);
  if (slot < 1) {
    // A bad slot is reported but does not end the method; the legality checks below still run.
    internal_msg(position, "Continuing", "Slot is zero for formal object");
  } else {
    ga_fill_slot(instance_context, slot, actual);
  }
  // A plastic tree stands in for an actual that was missing or could not be built, which has
  // already been reported or had no meaning to check, so the checks below would only add follow-on
  // messages.
  if (actual.tree_info == nullptr || actual.tree_info->tree_kind == tr_plastic) return;
  // Only a formal tree marked as a variable goes on to the checks; an in formal is finished once
  // its slot is filled.
  if (formal_tree.tree_info == nullptr || !tree_is_typed_or_range(formal_tree.tree_info) ||
      !formal_tree.tree_info->sem_attributes.typed_sem_info.tree_is_variable)
    return;
  // An in out formal.
  subtype_ref formal_type = formal_tree.tree_info->sem_attributes.typed_sem_info.tree_subtype;
  // The formal's subtype may itself depend on formals of the same generic, so it is looked at
  // through the instance before its atomic and volatile properties are read.
  if (instance_context != nullptr && !is_null_subtype_ref(formal_type))
    formal_type = subtype_with_improvement(instance_context, formal_type);
  bool formal_atomic = !is_null_subtype_ref(formal_type) && subtype_is_atomic(formal_type);
  // Atomic counts as volatile for the formal, so an actual that is volatile but not atomic is
  // accepted by an atomic formal.
  bool formal_volatile = formal_atomic || (!is_null_subtype_ref(formal_type) && subtype_is_volatile(formal_type));
  // A stand-alone object named directly is atomic or volatile by its own
  // pragma as well as by its type.
  bool actual_atomic = tree_ref_is_atomic_object(actual);
  bool actual_volatile = tree_ref_is_volatile_object(actual);
  if (actual.tree_info->tree_kind == tr_sym) {
    sym_ref named = sym_with_improvement(actual.tree_context, actual.tree_info->tree_suboperands.sym_suboperands.sym);
    if (named.sym_ref_sym != nullptr && sym_kind(named) == SYM_KIND_OBJ) {
      actual_atomic = actual_atomic || obj_is_atomic(sym_to_obj_sym(named));
      actual_volatile = actual_volatile || obj_is_volatile(sym_to_obj_sym(named));
    }
  }
  // The test runs in one direction: properties of the actual must be present on the formal, not
  // the reverse. For example, an atomic actual with a formal that is merely volatile is an error,
  // since actual_atomic is true and formal_atomic false. A failure here also skips the variable
  // and renaming checks, so at most one of these messages appears.
  if ((actual_atomic && !formal_atomic) || (actual_volatile && !formal_volatile)) {
    error_msg("C.6(12)", position, "Continuing", "Type of generic formal IN OUT object must be atomic/volatile %s",
              "when actual is atomic/volatile object");
  } else if (tree_ref_is_variable(actual)) {
    do_object_renaming_legality_checks(actual, true);
  } else {
    error_msg("12.4(7)", position, "Continuing", "Actual parameter for an IN OUT formal object must be the %s",
              "name of a variable");
  }
}

static void ga_formal_obj_actual(context_ptr instance_context, tree_ref actual, obj_sym_ref formal) {
  subtype_ref expected = formal.sym_ref_sym->obj_sym_subtype;
  // The formal's type can be an earlier formal of the same part, so the expected type must be
  // taken through the instance context before resolution; this depends on actuals being analysed
  // in the order of the formals.
  if (instance_context != nullptr && !is_null_subtype_ref(expected))
    expected = subtype_with_improvement(instance_context, expected);
  bool in_out = formal.sym_ref_sym->obj_sym_kind == OBJ_KIND_RENAMING;
  tree_list_ref interps = actual;  // made a primary by analyze_one_generic_actual
  // An in out formal adds RESOLVE_SAME_TYPE, a stricter demand on the interpretation chosen than
  // for an in formal.
  resolve_mask mask = in_out ? (RESOLVE_OBJECT_OR_VALUE | RESOLVE_SAME_TYPE) : RESOLVE_OBJECT_OR_VALUE;
  tree_ref resolved = ovl_resolve_to_exp_type(interps, expected, mask, true, nullptr, nullptr);
  // The walk has to follow resolution, and its result replaces the tree: what it returns is what
  // goes into the slot.
  resolved = walk_tree(resolved, generic_actual_walk_actions());
  init_slot_for_formal_obj(instance_context, resolved, generic_formal_tree_of(obj_sym_to_sym(formal)));
}

// ---------------------------------------------------------------------------
// Formal subprograms
// ---------------------------------------------------------------------------

static profile_ref ga_formal_profile(context_ptr instance_context, subp_sym_ref formal) {
  // The formal's profile with its parameter types seen through the instance, used both to resolve
  // the actual and to check its conformance. Without an instance context, or when the profile has
  // no context of its own, it is returned as stored.
  profile_ref profile = formal.sym_ref_sym->profile;
  if (instance_context != nullptr && profile.profile_ref_context != nullptr)
    profile = profile_with_improved_context(instance_context, profile);
  return profile;
}

// Mode conformance and abstractness of a resolved subprogram actual.
// `box_default` selects the wording of the box-default check.
static void ga_check_subp_actual(tree_ref actual, profile_ref formal_profile, source_position position,
                                 bool box_default) {
  if (actual.tree_info == nullptr) return;
  tree_kind_enum kind = actual.tree_info->tree_kind;
  if (kind == tr_plastic || kind == tr_predefined_operator) return;
  profile_ref actual_profile = tree_ref_callable_profile(actual);
  if (!profiles_are_mode_conformant(actual_profile, formal_profile)) {
    if (box_default)
      error_msg("12.6(8)", position, "Continuing", "The profile of the actual subprogram must be %s",
                "mode conformant with the formal subprogram");
    else
      error_msg("12.6(8)", position, "Continuing", "The profile of the actual subprogram must be mode %s",
                "conformant with the formal subprogram");
    // The abstractness check is skipped after a conformance error, so one actual gets one message.
    return;
  }
  if (kind == tr_sym) {
    // The name is looked at through its context before its kind is tested, and only an actual that
    // is directly a symbol can be found abstract here.
    sym_ref named = sym_with_improvement(actual.tree_context, actual.tree_info->tree_suboperands.sym_suboperands.sym);
    if (named.sym_ref_sym != nullptr && sym_kind(named) == SYM_KIND_SUBP &&
        sym_to_subp_sym(named).sym_ref_sym->is_abstract != 0)
      error_msg("3.9.3(11)", position, "Continuing", "A generic actual subprogram cannot be abstract");
  }
}

static void ga_fill_subp_slot(context_ptr instance_context, tree_ref formal_tree, tree_ref actual) {
  int32_t slot = ga_formal_tree_slot(formal_tree);
  if (slot < 1)
    internal_msg(ga_actual_position(actual), "Continuing", "Slot is zero for formal object");
  else
    ga_fill_slot(instance_context, slot, actual);
}

// Resolves an explicit actual against the formal's profile, walks it, stores it and then checks
// it. The slot is filled before the check, so an actual that does not conform still leaves the
// instance with a filled slot.
static void ga_formal_subp_actual(context_ptr instance_context, tree_ref actual, subp_sym_ref formal) {
  profile_ref profile = ga_formal_profile(instance_context, formal);
  tree_ref resolved = ovl_resolve_to_exp_profile(actual, profile, true, nullptr, nullptr);
  resolved = walk_tree(resolved, generic_actual_walk_actions());
  tree_ref formal_tree = generic_formal_tree_of(subp_sym_to_sym(formal));
  ga_fill_subp_slot(instance_context, formal_tree, resolved);
  ga_check_subp_actual(resolved, profile, ga_actual_position(resolved), false);
}

// The actual of a formal subprogram left out of the actual part, from its
// default (a name, or the box: the subprogram of the formal's name visible
// at the point of instantiation).
static void ga_default_subp_actual(context_ptr instance_context, generic_sym_ref generic, subp_sym_ref formal,
                                   tree_ref formal_tree) {
  profile_ref profile = ga_formal_profile(instance_context, formal);
  tree_ref default_expr = generic_formal_tree_default_expr(formal_tree);
  source_position here = sym_current_token_position();
  tree_ref actual;
  // For a box default the accessor returns the formal tree itself, so an identical tree means the
  // box and a different one is the default name. The named default is just viewed through the
  // instance and is not resolved again or passed to ga_check_subp_actual.
  if (default_expr.tree_info != formal_tree.tree_info) {
    actual = tree_with_improved_context(instance_context, default_expr);
  } else {
    designator_ptr designator = formal.sym_ref_sym->sym_info.sym_designator;
    operator_enum op = designator_is_operator(designator) ? string_is_operator(designator_chars(designator))
                                                          : op_not_an_operator;
    // An operator formal such as "+" is resolved from a wildcard for that operator and the
    // formal's profile, without the direct-name lookup used for identifiers.
    if (op != op_not_an_operator) {
      tree_ref wildcard = new_tree_ref(ga_current_context(), build_wildcard_operator(here, op, NULL_REGION_REF));
      actual = ovl_resolve_to_exp_profile(wildcard, profile, true, nullptr, nullptr);
    } else {
      tree_list_ref meanings = NULL_TREE_LIST_REF;
      if (vis_lookup_direct_name(designator, &meanings) != visible) {
        error_msg("12.6(10)", here, "Continuing", "Nothing named %s directly visible at point of instantiation",
                  designator_chars(designator));
        // After the error a formal subprogram tree with the expected profile stands in, so the
        // code below still has something to check, freeze and store.
        actual = new_tree_ref(ga_current_context(), new_generic_formal_subp_tree(here, profile, 0));
      } else {
        sym_ref instance = instance_context != nullptr ? instance_context_instance_sym(instance_context) : NULL_SYM_REF;
        // Used when the instance has no symbol or no designator to take a position from.
        source_position inst_position = here;
        if (instance.sym_ref_sym != nullptr && instance.sym_ref_sym->sym_designator != nullptr)
          inst_position = designator_source_position(instance.sym_ref_sym->sym_designator);
        // Messages given while the box is resolved are reported as belonging to this
        // instantiation. The push must be matched by the pop right after resolution, or later
        // messages would carry the same instance.
        push_msg_instance_stack(sym_file_name(subp_sym_to_sym(formal)), inst_position, INST_GENERIC,
                                ga_sym_name(generic_sym_to_sym(generic)));
        actual = ovl_resolve_to_exp_profile(meanings, profile, true, nullptr, nullptr);
        pop_msg_instance_stack();
      }
    }
    ga_check_subp_actual(actual, profile, here, true);
  }
  // Defaults do not go through walk_tree, which freezes explicit actuals, so the freezing is done
  // here.
  freeze_tree(actual);
  ga_fill_subp_slot(instance_context, formal_tree, actual);
}

// ---------------------------------------------------------------------------
// One actual
// ---------------------------------------------------------------------------

void analyze_one_generic_actual(context_struct *instance_context, tree_ref actual, sym_ref formal) {
  // Turns one actual from its parsed form into interpretations and hands it to the analysis for
  // the formal's kind, which resolves it and checks it. A null actual is allowed:
  // ga_missing_actual passes one after its error, and the plastic tree built for it lets the
  // analysis carry on.
  if (formal.sym_ref_sym == nullptr) return;
  sym_kind_enum kind = sym_kind(formal);
  if (actual.tree_info == nullptr) {
    actual = new_tree_ref(ga_current_context(), new_plastic_tree(sym_current_token_position()));
  } else if (kind == SYM_KIND_OBJ || actual.tree_info->tree_kind == tr_token) {
    // An object's actual is a primary; any other actual still a token is
    // looked up as a simple name.
    tree_struct *token_tree = actual.tree_info;
    if (kind == SYM_KIND_OBJ) {
      actual = ovl_build_primary_from_name(actual);
    } else {
      actual = ovl_build_simple_name_interps(&token_tree->tree_suboperands.token_suboperands.token, NULL_REGION_REF,
                                             false, false);
    }
    // When no tree could be built from the name, a plastic tree at the token's position takes its
    // place.
    if (actual.tree_info == nullptr) {
      actual = new_tree_ref(ga_current_context(), new_plastic_tree(tree_source_position(token_tree)));
    } else if (sourcepos_spanning_info_needed && token_tree->tree_kind == tr_token && actual.tree_info != token_tree) {
      // With spans wanted, the newly built tree takes over the token's location. The test against
      // token_tree skips the case where the token itself came back.
      actual.tree_info->tree_location = token_tree->tree_location;
    }
  }
  switch (kind) {
    case SYM_KIND_SUBP:
      ga_formal_subp_actual(instance_context, actual, sym_to_subp_sym(formal));
      return;
    case SYM_KIND_SUBTYPE:
      analyze_formal_type_actual(instance_context, actual, sym_to_subtype_sym(formal));
      return;
    case SYM_KIND_OBJ:
      ga_formal_obj_actual(instance_context, actual, sym_to_obj_sym(formal));
      return;
    case SYM_KIND_PKG:
      analyze_formal_pkg_actual(instance_context, actual, sym_to_pkg_sym(formal));
      return;
    default:
      internal_msg(ga_actual_position(actual), "Continuing", "Unexpected sym_kind encountered in generic formal part");
      printf("Bad formal: ");
      print_sym(formal);
      printf("\n");
      return;
  }
}

// ---------------------------------------------------------------------------
// The whole actual part
// ---------------------------------------------------------------------------

namespace {

// The association state, one entry per declaration of the formal part
// (index 1 to count, in declaration order).
struct ga_tables {
  // Counts every declaration of the region, including those that are not formals. Entry 0 is
  // unused so that 0 can mean "none", hence each array needs count + 1 entries.
  int count = 0;
  sym_ref *formals = nullptr;
  uint8_t *status = nullptr;
  tree_ref *named_actual = nullptr;
};

// The index of a formal found by name; 0 when it is not a formal of the
// table (another region's declaration, an inherited subprogram, an
// implicit "/=").
int ga_index_of(const ga_tables &tables, sym_ref found) {
  if (found.sym_ref_sym == nullptr) return 0;
  // The logical position usually serves as a direct index, but it is trusted only if the entry
  // there is the same symbol, since a declaration of another region can carry the same number.
  // Otherwise the table is searched.
  logical_position position = found.sym_ref_sym->sym_logical_position;
  if (position >= 1 && position <= tables.count && tables.formals[position].sym_ref_sym == found.sym_ref_sym)
    return position;
  for (int i = 1; i <= tables.count; i++)
    if (tables.formals[i].sym_ref_sym == found.sym_ref_sym) return i;
  return 0;
}

// Finds the next formal after the cursor, skipping declarations that are not formals. With a
// formal type at 1, an inherited subprogram at 2 and an object at 3, a cursor of 1 gives 3, and a
// cursor of 3 gives 0 for no more formals.
int ga_next_formal(const ga_tables &tables, int cursor) {
  for (int i = cursor + 1; i <= tables.count; i++)
    if (generic_decl_is_formal(tables.formals[i])) return i;
  return 0;
}

// The designator of a choice that is a simple name, else null.
designator_ptr ga_choice_designator(tree_list_ref choice) {
  tree_struct *tree = choice.tree_info;
  if (tree == nullptr || tree->tree_kind != tr_token) return nullptr;
  const token_struct *token = &tree->tree_suboperands.token_suboperands.token;
  if (token->tok_lexical_class == IDENTIFIER) return new_designator(token);
  // A string is accepted only if it spells an operator: "+" gives a designator, "abc" gives null
  // and the caller's error.
  if (token->tok_lexical_class == CHAR_STRING) {
    designator_ptr designator = new_designator(token);
    if (designator != nullptr && designator_is_operator(designator)) return designator;
  }
  return nullptr;
}

// Uses the default of a subprogram or in object formal. Formal types, formal packages and in out
// objects have none here, so leaving them out is an error.
void ga_missing_actual(context_ptr instance_context, generic_sym_ref generic, sym_ref formal) {
  source_position here = sym_current_token_position();
  sym_kind_enum kind = sym_kind(formal);
  tree_ref formal_tree = generic_formal_tree_of(formal);
  bool defaulted = false;
  // A box also passes this test, as the accessor then returns the formal tree itself, which is not
  // null.
  if (kind == SYM_KIND_SUBP && formal_tree.tree_info != nullptr &&
      formal_tree.tree_info->tree_kind == tr_generic_formal &&
      generic_formal_tree_default_expr(formal_tree).tree_info != nullptr) {
    ga_default_subp_actual(instance_context, generic, sym_to_subp_sym(formal), formal_tree);
    defaulted = true;
  } else if (kind == SYM_KIND_OBJ && sym_to_obj_sym(formal).sym_ref_sym->obj_sym_kind != OBJ_KIND_RENAMING &&
             formal_tree.tree_info != nullptr && formal_tree.tree_info->tree_kind == tr_generic_formal &&
             generic_formal_tree_default_expr(formal_tree).tree_info != nullptr) {
    tree_ref default_expr = generic_formal_tree_default_expr(formal_tree);
    freeze_tree(default_expr);
    init_slot_for_formal_obj(instance_context, tree_with_improved_context(instance_context, default_expr),
                             formal_tree);
    defaulted = true;
  }
  if (defaulted) {
    warn83_msg("12.3(20)", here, "Continuing", "32", nullptr, nullptr,
               "In Ada83 defaulted parameters were evaluated after all\n"
               "        non-defaulted paramters. In Ada9X all parameters\n"
               "        may be evaluated in any order consistent with any\n"
               "        dependencies upon defaults of other parameters. No\n"
               "        program should be depending upon this ordering, so\n"
               "        it shouldn't matter that it has changed.",
               "Evaluation order of defaulted generic parameters may be different");
    return;
  }
  error_msg("12.3(10)", here, "Continuing", "Missing actual parameter for %s", ga_sym_name(formal));
  // The null actual becomes a plastic tree, so the formal is still analysed after the error and
  // later formals can go on.
  analyze_one_generic_actual(instance_context, NULL_TREE_REF, formal);
}

// One named association: its formal is marked and its actual kept for later.
void ga_named_association(ga_tables &tables, region_ref formal_part, assoc_ptr assoc) {
  // The actual is not analysed yet, because its formal may depend on one named later. In (X => 1,
  // T => Integer), where X is of formal type T, T has to be handled before X.
  choice_iterator cursor;
  start_choice_iter_over(&cursor, assoc);
  tree_list_ref choice = get_next_choice(&cursor);
  tree_list_ref actual = assoc_expr(assoc);
  if (!assoc_has_single_choice(assoc))
    error_msg("12.3(4)", ga_actual_position(actual), "Ignoring all but first name",
              "Only one name per parameter association");
  source_position choice_position = ga_actual_position(choice);
  designator_ptr designator = ga_choice_designator(choice);
  if (designator == nullptr) {
    error_msg("12.3(4)", choice_position, "Ignoring parameter", "Must be an identifier or operator_symbol");
    return;
  }
  tree_list_ref found = NULL_TREE_LIST_REF;
  vis_lookup_selector_name(designator, formal_part, &found);
  // The lowest table index among the matches wins, whatever order the lookup lists them in:
  // matches at 5 and then 2 leave index 2 and formals_found 2, which also triggers the ambiguity
  // message below.
  int index = 0;
  int formals_found = 0;
  for (tree_struct *candidate = found.tree_info; candidate != nullptr; candidate = candidate->tree_next) {
    if (candidate->tree_kind != tr_sym) continue;
    int i = ga_index_of(tables, vis_candidate_sym(found, candidate));
    if (i == 0 || !generic_decl_is_formal(tables.formals[i])) continue;
    // Of several, the first in declaration order (lookups list the newest
    // first).
    if (formals_found++ == 0 || i < index) index = i;
  }
  if (formals_found == 0) {
    error_msg("12.3(9)", choice_position, "Ignoring parameter", "Not a formal parameter of this generic");
    return;
  }
  if (formals_found > 1)
    error_msg("12.3(9)", choice_position, "Using first one",
              "Formal parameter name ambiguous; positional notation required");
  // The first association for a formal stands and the later one is dropped. This also catches a
  // name for a formal already filled by position, since positional actuals are marked as they are
  // met.
  if (tables.status[index] != GA_NOT_GIVEN) {
    error_msg("12.3(10)", choice_position, "Ignoring this parameter", "Parameter already given %s",
              tables.status[index] == GA_POSITIONAL ? "positionally." : "previously.");
    return;
  }
  tables.status[index] = GA_NAMED;
  tables.named_actual[index] = actual;
  if (switch_save_xref_info) xref_build_possibly_extern_ref(tables.formals[index], choice_position, NYI_REF);
}

}  // namespace

// Builds a table of the formal part, analyses positional actuals as they come, only records named
// ones, then completes the remaining formals in declaration order. A generic without a formal part
// region returns at once, and its associations are not looked at.
void analyze_generic_actuals(context_struct *instance_context, generic_sym_ref generic, _assoc_struct *assoc_list) {
  if (generic.sym_ref_sym == nullptr) return;
  region_ref formal_part = generic_formal_part_region(generic);
  if (is_null_region_ref(formal_part)) return;

  // 1. The tables.
  int count = 0;
  {
    region_decls_iterator it;
    start_region_decls_iterator(&it, formal_part);
    sym_ref decl;
    while (get_next_decl_in_region(&it, &decl)) count++;
  }
  // One entry more than the limit because index 0 is not used: 20 declarations still fit here, 21
  // go to the temporary heap.
  sym_ref local_formals[GA_LOCAL_FORMALS + 1];
  uint8_t local_status[GA_LOCAL_FORMALS + 1];
  tree_ref local_actuals[GA_LOCAL_FORMALS + 1];
  std::vector<sym_ref> big_formals;
  std::vector<uint8_t> big_status;
  std::vector<tree_ref> big_actuals;
  ga_tables tables;
  tables.count = count;
  bool on_temp_heap = false;
  mark_struct mark{};
  heap_struct *temp = nullptr;
  if (count <= GA_LOCAL_FORMALS) {
    tables.formals = local_formals;
    tables.status = local_status;
    tables.named_actual = local_actuals;
  } else {
    size_t entries = static_cast<size_t>(count) + 1;
    size_t largest = entries * sizeof(tree_ref);
    // Each array is a separate request, so the limit is compared with the size of one array and
    // not with their sum.
    if (largest <= MR_MAX_ALLOC) {
      temp = mr_create_temp_heap();
      // Paired with the mr_release at the end of the method; a return added in between would skip
      // that release. The vectors need no such step.
      mr_mark(temp, &mark);
      on_temp_heap = true;
      tables.formals = static_cast<sym_ref *>(mr_alloc(temp, entries * sizeof(sym_ref)));
      tables.status = static_cast<uint8_t *>(mr_alloc(temp, entries));
      tables.named_actual = static_cast<tree_ref *>(mr_alloc(temp, entries * sizeof(tree_ref)));
    } else {
      // Formal parts too large for one heap request.
      big_formals.resize(entries);
      big_status.resize(entries);
      big_actuals.resize(entries);
      tables.formals = big_formals.data();
      tables.status = big_status.data();
      tables.named_actual = big_actuals.data();
    }
  }
  {
    tables.formals[0] = NULL_SYM_REF;
    region_decls_iterator it;
    start_region_decls_iterator(&it, formal_part);
    sym_ref decl;
    int i = 0;
    while (i < count && get_next_decl_in_region(&it, &decl)) tables.formals[++i] = decl;
    // Neither the local arrays nor the heap blocks are relied on to start out cleared, so every
    // entry is set before any association is read.
    for (int j = 0; j <= count; j++) {
      tables.status[j] = GA_NOT_GIVEN;
      tables.named_actual[j] = NULL_TREE_REF;
    }
  }

  // 2. The associations in order.
  int cursor = 0;
  bool named_seen = false;
  bool too_many = false;
  assoc_iterator assocs;
  start_assoc_iter_over(&assocs, assoc_list);
  for (assoc_ptr assoc = get_next_assoc(&assocs); assoc != nullptr; assoc = get_next_assoc(&assocs)) {
    if (!assoc_has_choice_list(assoc)) {
      tree_list_ref actual = assoc_expr(assoc);
      // Such an actual is reported and dropped, but the loop goes on, so the associations after it
      // are still examined. named_seen is set even when the named association itself was rejected.
      if (named_seen) {
        error_msg("12.3(6)", ga_actual_position(actual), "Ignoring parameter",
                  "Positional parameters must precede all named parameters");
        continue;
      }
      int next = ga_next_formal(tables, cursor);
      // The cursor has passed the last formal, so every formal already has a positional actual and
      // no named one can have been recorded. Stopping here and skipping the last pass therefore
      // leaves no formal without its actual.
      if (next == 0) {
        error_msg("12.3(10)", ga_actual_position(actual), "Ignoring extra parameters", "Too many actual parameters");
        too_many = true;
        break;
      }
      cursor = next;
      tables.status[cursor] = GA_POSITIONAL;
      // A positional actual can be analysed at once, because the formals before it have been
      // handled already.
      analyze_one_generic_actual(instance_context, actual, tables.formals[cursor]);
      continue;
    }
    ga_named_association(tables, formal_part, assoc);
    named_seen = true;
  }

  // 3. Named actuals in the formals' order, and the defaults.
  if (!too_many) {
    // Positional actuals fill the leading formals, so with this pass all actuals are analysed in
    // declaration order. For formals T, X, F and the actuals (Integer, F => G, X => 1), T was done
    // above, and X and then F are done here.
    for (int i = 1; i <= count; i++) {
      sym_ref formal = tables.formals[i];
      // Declarations that are not formals also have the status GA_NOT_GIVEN and would be reported
      // as missing without this test.
      if (!generic_decl_is_formal(formal)) continue;
      switch (tables.status[i]) {
        case GA_POSITIONAL:
          break;
        case GA_NAMED:
          analyze_one_generic_actual(instance_context, tables.named_actual[i], formal);
          break;
        default:
          ga_missing_actual(instance_context, generic, formal);
          break;
      }
    }
  }

  // 4.
  if (on_temp_heap) mr_release(temp, &mark);
}
