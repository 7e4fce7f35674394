// Representation pragmas: Atomic, Volatile and their components forms, Asynchronous, Controlled, Pack.
//
// Each handler parses one local name with the representation-item name
// parser (which already rejects generic formal types, frozen entities and
// subtypes that are not first subtypes), checks what the name denotes and
// records the property on the symbol, object or subtype.
#include "diag.h"
#include "expressions.h"
#include "lti.h"
#include "options.h"
#include "p_error_recovery.h"
#include "p_names.h"
#include "p_parse_util.h"
#include "p_pragmas.h"
#include "rep_items.h"
#include "symbols.h"
#include "types.h"

namespace {

// Tests for a missing or plastic tree but not for a negative error status. Once it returns false,
// tree_info may be dereferenced, which the handlers rely on when they take the name's position.
bool rep_name_is_erroneous(tree_list_ref list) {
  return list.tree_info == nullptr || list.tree_info->tree_kind == tr_plastic;
}

// The entity of the first meaning of a name, or null when it is no symbol.
sym_ref rep_name_sym(tree_list_ref list) {
  // A null result covers both an erroneous name and a valid name that is not a plain symbol, so
  // callers that must tell them apart test rep_name_is_erroneous first.
  if (rep_name_is_erroneous(list) || list.tree_info->tree_kind != tr_sym) return NULL_SYM_REF;
  return sym_with_improvement(list.tree_context, list.tree_info->tree_suboperands.sym_suboperands.sym);
}

// Gives an empty string for a symbol without a designator, so the result can go straight into a %s
// message. The symbol itself must not be null, as it is dereferenced at once.
const char *rep_sym_name(sym_ref sym) {
  designator_ptr designator = sym.sym_ref_sym->sym_designator;
  return designator != nullptr ? designator_chars(designator) : "";
}

const char *shared_variable_reference(pragma_enum kind) {
  switch (kind) {
    case pragma_volatile: return "C.6(3)";
    case pragma_atomic_components: return "C.6(4)";
    case pragma_volatile_components: return "C.6(5)";
    default: return "C.6(2)";
  }
}

// Atomic or Volatile of an object or a record component; a second one is
// reported and applied again.
void shared_variable_object(pragma_enum kind, obj_sym_ref obj, source_position position) {
  bool atomic = kind == pragma_atomic;
  const char *reference = shared_variable_reference(kind);
  // Record components keep these properties in their own part of the object symbol and are updated
  // in place. Other objects go through the query and specify functions further down.
  if (obj_sym_kind(obj) == OBJ_KIND_COMPONENT) {
    component_obj_struct *component = &obj.sym_ref_sym->obj_sym_info.component_obj_info;
    uint8_t already = atomic ? component->atomic_is_specified : component->volatile_is_specified;
    if (already) {
      error_msg(reference, position, "Continuing",
                atomic ? "Can't specify ATOMIC for object %s" : "Can't specifiy VOLATILE for object %s",
                rep_sym_name(obj_sym_to_sym(obj)));
    }
    if (atomic) {
      // Two flags are set: one says the property holds, the other that it was specified directly
      // on this component. The source position is kept just when spanning information is wanted.
      component->atomic_is_specified = true;
      component->atomic_is_directly_specified = true;
      if (sourcepos_spanning_info_needed) component->component_atomic_position = the_pragma_position;
    } else {
      component->volatile_is_specified = true;
      component->volatile_is_directly_specified = true;
      if (sourcepos_spanning_info_needed) component->component_volatile_position = the_pragma_position;
    }
    return;
  }
  if (atomic ? obj_atomic_is_specified(obj) : obj_volatile_is_specified(obj)) {
    error_msg(reference, position, "Continuing",
              atomic ? "Can't specify ATOMIC for object %s" : "Can't specifiy VOLATILE for object %s",
              rep_sym_name(obj_sym_to_sym(obj)));
  }
  if (atomic) {
    specify_obj_is_atomic(obj);
    specify_obj_atomic_position(obj, the_pragma_position);
  } else {
    specify_obj_is_volatile(obj);
    specify_obj_volatile_position(obj, the_pragma_position);
  }
}

// The property is put on the first subtype whichever subtype was passed in, because it describes
// the components of the array type as a whole. The caller must have checked that the subtype is an
// array.
void shared_variable_components(pragma_enum kind, subtype_ref array_subtype) {
  subtype_ref first = subtype_first_subtype(array_subtype);
  if (kind == pragma_atomic_components) {
    specify_array_subtype_components_are_atomic(first);
    specify_array_subtype_component_atomic_position(first, the_pragma_position);
  } else {
    specify_array_subtype_components_are_volatile(first);
    specify_array_subtype_component_volatile_position(first, the_pragma_position);
  }
}

}  // namespace

bool check_shared_variable_type(const char *LRM_reference, tree_ref name) {
  sym_ref sym = rep_name_sym(name);
  // Falls back to the parser's current position when there is no tree to take one from, so the
  // messages below have a place to point at.
  source_position position =
      name.tree_info != nullptr ? tree_source_position(name.tree_info) : prs_cur_pos();
  if (!is_null_sym_ref(sym) && sym_kind(sym) == SYM_KIND_OBJ) return true;
  if (!is_null_sym_ref(sym) && sym_kind(sym) == SYM_KIND_SUBTYPE) {
    subtype_ref subtype = subtype_sym_subtype(sym_to_subtype_sym(sym));
    // A null or plastic subtype is refused without a message, unlike the two refusals below.
    if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
    if (!subtype_is_private(subtype) && !subtype_is_incomplete(subtype)) return true;
    if (subtype_is_derived(subtype) && !subtype_is_private_extension(subtype)) return true;
    error9x_warn83(LRM_reference, position, "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_MISSPELLED, PRAG_REMEDY_KIND,
                   PRAG_ADVISORY_NOTE, "shared item is not a full type");
    return false;
  }
  error9x_warn83(LRM_reference, position, "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_MISSPELLED, PRAG_REMEDY_KIND,
                 PRAG_ADVISORY_NOTE, "Shared item is not an object, component, or full type");
  return false;
}

void prs_pragma_SHARED_VARIABLES(pragma_location_enum location, pragma_enum kind) {
  const char *reference = shared_variable_reference(kind);
  stmt_sym_ref pragma_sym = create_pragma_sym(kind, prs_cur_pos());
  if (prs_cur() != lc_left_paren) {
    prs_pragma_param_required(reference, prs_cur_pos(), "Entity");
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
  source_position name_position = prs_cur_pos();
  tree_list_ref name = prs_parse_representation_item_name(false, true);
  if (!rep_name_is_erroneous(name) && check_shared_variable_type(reference, name)) {
    sym_ref sym = rep_name_sym(name);
    // Replaces the position of the first token with that of the parsed name; the tree is known to
    // exist here.
    name_position = tree_source_position(name.tree_info);
    bool components = kind == pragma_atomic_components || kind == pragma_volatile_components;
    // The symbol needs no null test, and the else branch can assume an object, because
    // check_shared_variable_type accepts no other kinds.
    if (sym_kind(sym) == SYM_KIND_SUBTYPE) {
      subtype_ref subtype = subtype_first_subtype(subtype_sym_subtype(sym_to_subtype_sym(sym)));
      if (!components) {
        if (kind == pragma_atomic) {
          specify_subtype_is_atomic(subtype);
          specify_subtype_atomic_position(subtype, the_pragma_position);
        } else {
          specify_subtype_is_volatile(subtype);
          specify_subtype_volatile_position(subtype, the_pragma_position);
        }
      } else if (subtype_is_array(subtype)) {
        shared_variable_components(kind, subtype);
      } else {
        prs_pragma_must_be(reference, name_position, "Parameter", "an array_local_name");
      }
    } else {
      obj_sym_ref obj = sym_to_obj_sym(sym);
      if (!components) {
        shared_variable_object(kind, obj, name_position);
      } else {
        subtype_ref subtype = obj_subtype(obj);
        // An object qualifies just when its array type is anonymous, as in "X : array (1 .. 4) of
        // Integer". With "Y : Vec" the property would land on Vec and so reach every other object
        // of that type, hence the refusal.
        if (!is_null_subtype_ref(subtype) && subtype_is_array(subtype) && subtype_is_of_anonymous_type(subtype)) {
          shared_variable_components(kind, subtype);
        } else {
          prs_pragma_must_be(reference, name_position,
                             kind == pragma_atomic_components ? "Atomic_Components" : "Volatile_Components",
                             "array object of anonymous type");
        }
      }
    }
    add_sym_to_prag_sym(pragma_sym, sym);
  }
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
  tm_match(lc_right_paren);
}

void prs_pragma_ASYNCHRONOUS(pragma_location_enum location) {
  // Read once and used twice: it selects the warning here and later decides whether the property
  // is recorded. The argument is parsed in both cases, so the parser stays in step with the
  // source.
  bool supported = fdrv_opts.new_attr_prag != 0;
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_asynchronous, prs_cur_pos());
  if (!supported) {
    warning_msg("E.4.1(2)", prs_cur_pos(), "The pragma will have no effect", "Pragma %s is not supported...",
                "ASYNCHRONOUS");
  } else {
    // With no current compilation unit, or one without unit information, the pointer is null, and
    // that counts as not being in a remote call interface unit.
    unit_info_struct *unit = current_comp_unit != nullptr ? current_comp_unit->unit_info : nullptr;
    if (unit == nullptr || !lti_unit_lib_type_test(unit, REMOTE_CALL_INTERFACE)) {
      // Reported without leaving the handler, so the property is still recorded on the entity
      // below.
      error_msg("E.4.1(4)", prs_cur_pos(), "continuing",
                "a pragma asynchronous shall appear only in a remote call interface library unit");
    }
  }
  if (prs_cur() != lc_left_paren) {
    prs_pragma_param_required("E.4.1(2)", prs_cur_pos(), "Entity");
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
  tree_list_ref name = prs_parse_representation_item_name(false, true);
  if (rep_name_is_erroneous(name)) {
    err_ignore_up_to_semicolon();
    return;
  }
  if (supported) {
    sym_ref sym = rep_name_sym(name);
    source_position position = tree_source_position(name.tree_info);
    if (!is_null_sym_ref(sym) && sym_kind(sym) == SYM_KIND_SUBP) {
      specify_subp_asynchronous(sym);
      // The position lives in the symbol's representation information, which may be absent. The
      // test comes after specify_subp_asynchronous, so it sees the state that call leaves behind.
      if (sourcepos_spanning_info_needed && sym.sym_ref_sym->sym_rep_spec_info != nullptr)
        sym.sym_ref_sym->sym_rep_spec_info->span_info.subp_asynchronous_position = the_pragma_position;
    } else if (!is_null_sym_ref(sym) && sym_kind(sym) == SYM_KIND_SUBTYPE) {
      // As with Atomic and Volatile, a property given for a subtype is recorded on its first
      // subtype.
      subtype_ref subtype = subtype_first_subtype(subtype_sym_subtype(sym_to_subtype_sym(sym)));
      specify_subtype_is_asynchronous(subtype);
      specify_subtype_asynchronous_position(subtype, the_pragma_position);
    } else {
      // Reached for a name that is no symbol, where the inserted name is empty, and for a symbol
      // that is neither subprogram nor subtype, where its designator is shown.
      error_msg("E.4.1(5)", position, "continuing", "an illegal local_name for pragma asynchronous was specified, %s, ",
                is_null_sym_ref(sym) ? "" : rep_sym_name(sym));
    }
    if (!is_null_sym_ref(sym)) add_sym_to_prag_sym(pragma_sym, sym);
  }
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
  tm_match(lc_right_paren);
}

void prs_pragma_CONTROLLED(pragma_location_enum location) {
  warning_msg("13.11.3(2)", prs_cur_pos(), "The pragma will have no effect", "Pragma %s is not supported...",
              "CONTROLLED");
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_controlled, prs_cur_pos());
  if (prs_cur() != lc_left_paren || prs_next() == lc_semicolon) {
    // Steps over the parenthesis first, so the message points at the semicolon where the parameter
    // should have been.
    if (prs_cur() == lc_left_paren) tm_advance();
    prs_pragma_param_missing("13.11.3(2)", prs_cur_pos());
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
  source_position position = prs_cur_pos();
  tree_list_ref name = prs_parse_representation_item_name(false, true);
  if (rep_name_is_erroneous(name)) {
    err_ignore_up_to_semicolon();
    return;
  }
  sym_ref sym = rep_name_sym(name);
  position = tree_source_position(name.tree_info);
  // The tests must stay in this order: the kind can be asked of a non-null symbol, and the
  // first-subtype test needs a symbol known to be a subtype.
  if (is_null_sym_ref(sym) || sym_kind(sym) != SYM_KIND_SUBTYPE || !is_first_subtype_sym(sym_to_subtype_sym(sym))) {
    prs_pragma_must_be("13.11.3(2)", position, "Parameter", "a first_subtype_local_name");
    err_ignore_up_to_semicolon();
    return;
  }
  add_sym_to_prag_sym(pragma_sym, sym);
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
  tm_match(lc_right_paren);
}

void prs_pragma_PACK(pragma_location_enum location) {
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_pack, prs_cur_pos());
  // There is no early return after this match, so the handler goes on to parse a name even when
  // the parenthesis is missing.
  tm_match(lc_left_paren);
  tree_list_ref name = prs_parse_representation_item_name(false, true);
  if (!rep_name_is_erroneous(name)) {
    sym_ref sym = rep_name_sym(name);
    source_position position = tree_source_position(name.tree_info);
    if (is_null_sym_ref(sym) || sym_kind(sym) != SYM_KIND_SUBTYPE) {
      error_msg("13.2(4)", position, "ignoring pragma pack", "the parameter of a pragma pack must denote a subtype");
    } else {
      subtype_sym_ref subtype_sym = sym_to_subtype_sym(sym);
      subtype_ref subtype = subtype_sym_subtype(subtype_sym);
      // Composite is tested before first subtype, so a scalar such as Integer gets the "composite
      // subtype" message whether or not it is a first subtype. Each failure gives one message and
      // leaves the packing unset.
      if (!subtype_is_composite(subtype)) {
        error_msg("13.2(4)", position, "ignoring pragma pack", "the parameter of a pragma pack must denote a %s",
                  "composite subtype");
      } else if (!is_first_subtype_sym(subtype_sym)) {
        error_msg("13.2(4)", position, "ignoring pragma pack", "the parameter of a pragma pack must denote a %s",
                  "first subtype");
      } else {
        // Set directly on the named subtype; the test above has established that it is the first
        // subtype, so no lookup is needed here.
        set_subtype_is_packed(subtype);
        specify_subtype_pack_position(subtype, the_pragma_position);
      }
    }
    if (!is_null_sym_ref(sym)) add_sym_to_prag_sym(pragma_sym, sym);
  }
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
  tm_match(lc_right_paren);
}
