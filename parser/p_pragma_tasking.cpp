// Tasking and interrupt pragmas: Priority, Interrupt_Priority, Storage_Size,
// Attach_Handler, Interrupt_Handler and Abort_Defer.
//
// The construct a pragma stands in is the symbol of the innermost region of
// the current compilation unit: a task or protected type (or the object of
// a single task or protected declaration) for the priorities, a subprogram
// body for the priority of a main subprogram.
#include <cstdint>
#include <cstdio>

#include "diag.h"
#include "expressions.h"
#include "lci.h"
#include "options.h"
#include "p_error_recovery.h"
#include "p_expr.h"
#include "p_names.h"
#include "p_parse_util.h"
#include "p_pragmas.h"
#include "rep_items.h"
#include "symbols.h"
#include "types.h"
#include "uint.h"

namespace {

bool tasking_tree_is_erroneous(tree_ref tree) { return tree.tree_info == nullptr || tree.tree_info->tree_kind == tr_plastic; }

sym_ref tasking_enclosing_construct() {
  region_ref region = vis_current_region();
  if (region.region_ref_region == nullptr) return NULL_SYM_REF;
  return region_containing_sym(region);
}

// The task or protected type of the construct, or null.
subtype_ref tasking_construct_subtype(sym_ref construct) {
  if (is_null_sym_ref(construct)) return NULL_SUBTYPE_REF;
  if (sym_kind(construct) == SYM_KIND_SUBTYPE) return subtype_sym_subtype(sym_to_subtype_sym(construct));
  if (sym_kind(construct) == SYM_KIND_OBJ) return obj_subtype(sym_to_obj_sym(construct));
  return NULL_SUBTYPE_REF;
}

bool tasking_is_task_type(subtype_ref subtype) {
  return !is_null_subtype_ref(subtype) && !subtype_is_plastic(subtype) && subtype_is_task(subtype) &&
         !subtype_is_task_body(subtype) && !subtype_is_task_body_stub(subtype);
}

bool tasking_is_protected_type(subtype_ref subtype) {
  return !is_null_subtype_ref(subtype) && !subtype_is_plastic(subtype) && subtype_is_protected(subtype) &&
         !subtype_is_protected_body(subtype) && !subtype_is_protected_body_stub(subtype);
}

// Without the bounds of System.Priority (no System in the library, already
// reported) a value is still held to a 32-bit integer, so that its image is
// exact.
bool tasking_value_in_priority_range(ui_ptr value) {
  // The 32-bit limit holds with or without System, and the bounds narrow it further when they are
  // known. With bounds 1 and 10, the value 11 fails the upper test; with no bounds known, 11
  // passes and 2147483648 is refused.
  if (ui_is_less_than(value, long_to_ui(INT32_MIN)) || ui_is_greater_than(value, long_to_ui(INT32_MAX))) return false;
  ui_ptr low = tree_ref_known_integer_value(priority_first());
  ui_ptr high = tree_ref_known_integer_value(priority_last());
  if (low != nullptr && known_value_is_present(low) && ui_is_less_than(value, low)) return false;
  if (high != nullptr && known_value_is_present(high) && ui_is_greater_than(value, high)) return false;
  return true;
}

// Priority in the declarative part of a subprogram body: the priority of a
// main subprogram. Ends the pragma in every case.
void tasking_main_subprogram_priority(subp_sym_ref body, stmt_sym_ref pragma_sym, tree_ref priority,
                                      source_position position) {
  if (!sym_is_library_unit(subp_sym_to_sym(body))) {
    warning_msg("D.1(14)", position, "Continuing", "A Priority pragma has no effect in a %s",
                "subprogram other than a main subprogram");
  }
  if (subp_body_specified_priority(body).tree_info != nullptr) {
    error_msg("D.1(7)", position, "Continuing", "A priority has already been specified %s",
              "within this subprogram_body");
  }
  if (tasking_tree_is_erroneous(priority)) return;
  tree_ref value = NULL_TREE_REF;
  // Three outcomes follow. A static value with a known number is checked against the range and
  // recorded. An expression that is static, or gave some value tree, but has no known number is
  // reported as not legal. Anything else is not static, which a subprogram body does not allow.
  bool is_static = tree_ref_has_static_value(priority, &value);
  ui_ptr known = is_static ? tree_ref_known_integer_value(value) : nullptr;
  if (known != nullptr && known_value_is_present(known)) {
    if (!tasking_value_in_priority_range(known)) {
      error_msg("D.1(8)", position, "Ignoring Priority pragma", "The value of the expression in a Priority %s %s",
                "pragma that appears in a subprogram body must", "be in the range of System.Priority");
      return;
    }
    specify_subp_body_priority(body, priority);
    // The range test has held the value to 32 bits, so the conversion to long is exact and the
    // image has at most 11 characters, as in -2147483648, plus the terminator.
    char image[32];
    snprintf(image, sizeof image, "%ld", static_cast<long>(ui_to_long(known)));
    lci_add_pragma("priority", image);
    p_pragma_emit(pragma_sym, prs_cur_pos(), pragma_in_declaration);
    return;
  }
  if (is_static || value.tree_info != nullptr) {
    error_msg("4.9(33)", position, "Ignoring Priority pragma", "The static expression is not legal");
  } else {
    error_msg("D.1(8)", position, "Ignoring Priority pragma", "The expression in a Priority pragma that %s",
              "appears in a subprogram body must be static");
  }
}

// Priority or Interrupt_Priority of a task or protected type.
void tasking_record_priority(bool interrupt, subtype_ref subtype, tree_ref priority, source_position position) {
  subtype_ref first = subtype_first_subtype(subtype);
  if (tasking_is_task_type(first)) {
    // Priority and Interrupt_Priority exclude each other within one definition, so either of them
    // counts as an earlier specification. The test must run before the new value is stored.
    if (task_subtype_priority_is_specified(first) || task_subtype_interrupt_priority_is_specified(first))
      error_msg("D.1(7)", position, "Continuing", "A priority has already been specified %s",
                "within this task_definition");
    if (priority.tree_info == nullptr) return;  // no Interrupt_Priority'Last without System
    if (interrupt) {
      specify_task_subtype_interrupt_priority(first, priority);
      specify_task_subtype_interrupt_priority_position(first, the_pragma_position);
    } else {
      specify_task_subtype_priority(first, priority);
      specify_task_subtype_priority_position(first, the_pragma_position);
    }
  } else {
    // Both callers have established that the subtype is a task or a protected type, so this branch
    // takes the protected ones.
    if (protected_subtype_priority_is_specified(first) || protected_subtype_interrupt_priority_is_specified(first))
      error_msg("D.1(7)", position, "Continuing", "A priority has already been specified %s",
                "within this protected_definition");
    if (priority.tree_info == nullptr) return;
    if (interrupt) {
      specify_protected_subtype_interrupt_priority(first, priority);
      specify_protected_subtype_interrupt_priority_position(first, the_pragma_position);
    } else {
      specify_protected_subtype_priority(first, priority);
      specify_protected_subtype_priority_position(first, the_pragma_position);
    }
  }
}

// The protected procedure named by a handler pragma, or null.
subp_sym_ref tasking_handler(tree_ref name) {
  if (tasking_tree_is_erroneous(name)) return NULL_SUBP_SYM_REF;
  return tree_ref_subp_sym(name);
}

// TRUE when the protected type that declares the handler is declared at
// library level.
bool tasking_handler_at_library_level(subp_sym_ref handler) {
  subtype_ref containing = subp_containing_subtype(handler);
  if (is_null_subtype_ref(containing)) return true;
  sym_ref type_sym = subtype_originating_sym(containing);
  // Level 0 is the library level; a type declared inside a subprogram has a higher one and makes
  // the result false.
  return is_null_sym_ref(type_sym) || sym_accessibility_level(type_sym) <= 0;
}

}  // namespace

void prs_pragma_PRIORITY(pragma_location_enum location) {
  source_position position = prs_cur_pos();
  sym_ref construct = tasking_enclosing_construct();
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_priority, position);
  tm_match(lc_left_paren);
  // The argument is parsed before the placement is judged, so the error returns below do not leave
  // it unread.
  tree_ref priority = prs_parse_expression_of_type(global_std.std_integer);
  add_expr_to_prag_sym(pragma_sym, priority);
  tm_match(lc_right_paren);
  // The subprogram body has to be tried first: it yields no task or protected subtype, so the
  // placement test below would refuse it.
  if (!is_null_sym_ref(construct) && sym_kind(construct) == SYM_KIND_SUBP &&
      subp_is_body(sym_to_subp_sym(construct)) && location == pragma_in_declaration) {
    tasking_main_subprogram_priority(sym_to_subp_sym(construct), pragma_sym, priority, position);
    return;
  }
  subtype_ref subtype = tasking_construct_subtype(construct);
  if (!tasking_is_task_type(subtype) && !tasking_is_protected_type(subtype)) {
    error_msg("D.1(7)", position, "Continuing", "A Priority pragma is allowed only immediately %s %s",
              "within a task_definition, a protected_definition,", "or the declarative_part of a subprogram_body");
    return;
  }
  tasking_record_priority(false, subtype, priority, position);
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
}

void prs_pragma_INTERRUPT_PRIORITY(pragma_location_enum location) {
  source_position position = prs_cur_pos();
  sym_ref construct = tasking_enclosing_construct();
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_interrupt_priority, position);
  tree_ref priority = NULL_TREE_REF;
  // The argument is optional, and without one the priority is Interrupt_Priority'Last. That tree
  // may be null; tasking_record_priority accepts this and then records nothing.
  if (prs_cur() == lc_left_paren) {
    tm_advance();
    priority = prs_parse_expression_of_type(global_std.std_integer);
    tm_match(lc_right_paren);
  } else {
    priority = interrupt_priority_last();
  }
  add_expr_to_prag_sym(pragma_sym, priority);
  subtype_ref subtype = tasking_construct_subtype(construct);
  if (!tasking_is_task_type(subtype) && !tasking_is_protected_type(subtype)) {
    error_msg("D.1(7)", position, "Continuing", "An Interrupt_Priority pragma is allowed only %s %s",
              "immediately within a task_definition or", "a protected_definition");
    return;
  }
  tasking_record_priority(true, subtype, priority, position);
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
}

void prs_pragma_STORAGE_SIZE(pragma_location_enum location) {
  source_position position = prs_cur_pos();
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_storage_size, position);
  if (prs_cur() != lc_left_paren) {
    prs_pragma_param_required("13.3(62)", position, "Expression");
    err_ignore_up_to_semicolon();
    return;
  }
  // Looking one token ahead catches "()" before an expression is parsed, and the advance then lets
  // the message point at the right parenthesis.
  if (prs_next() == lc_right_paren) {
    tm_advance();
    prs_pragma_param_missing("13.3(62)", prs_cur_pos());
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
  tree_ref size = prs_parse_expression_of_type(global_std.std_universal_integer);
  add_expr_to_prag_sym(pragma_sym, size);
  if (size.tree_info == nullptr) {
    err_ignore_up_to_semicolon();
    return;
  }
  // The placement is tested through the enclosing task definition and not through
  // tasking_construct_subtype, because Storage_Size is for tasks only and a protected definition
  // must not be accepted.
  subtype_ref task_type = vis_immediately_enclosing_task_definition();
  if (is_null_subtype_ref(task_type) || subtype_is_plastic(task_type)) {
    error_msg("13.3(62)", position, nullptr, "A pragma Storage_Size is allowed only %s",
              "immediately within a task_definition");
  } else if (!tasking_tree_is_erroneous(size)) {
    subtype_ref first = subtype_first_subtype(task_type);
    if (task_subtype_storage_size_is_specified(first))
      error_msg("13.1(9)", position, "Replacing old specification with this one",
                "The storage_size for this task has already %s", "been specified");
    specify_task_subtype_storage_size_by_pragma(first, size);
    specify_task_subtype_storage_size_position(first, the_pragma_position);
    p_pragma_emit(pragma_sym, prs_cur_pos(), location);
  }
  if (prs_cur() != lc_right_paren) {
    prs_pragma_syntax_error("13.3(62)", prs_cur_pos(), "Right parenthesis expected");
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
}

void prs_pragma_ATTACH_HANDLER(pragma_location_enum location) {
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_attach_handler, prs_cur_pos());
  tm_match(lc_left_paren);
  tree_ref name = prs_parse_handler_name();
  subp_sym_ref handler = tasking_handler(name);
  bool good = handler.sym_ref_sym != nullptr;
  bool reported = false;
  if (good) {
    source_position position = tree_source_position(name.tree_info);
    add_sym_to_prag_sym(pragma_sym, subp_sym_to_sym(handler));
    // At most one of the two placement errors is given, with the level of the type tested first.
    if (!tasking_handler_at_library_level(handler)) {
      error_msg("C.3.1(7)", position, "continuing", "a pragma Attach_Handler may only by applied to a %s %s",
                "protected procedure whose corresponding protected", "type is a library level declaration");
      reported = true;
    } else if (!vis_immediately_enclosed_in_protected_definition()) {
      error_msg("C.3.1(7)", position, "continuing", "a pragma Attach_Handler is only allowed immediately %s %s",
                "within the protected_definition where the corresponding", "subprogram is declared");
      reported = true;
    }
  }
  tm_match(lc_comma);
  tree_ref interrupt = prs_parse_expression_of_type(subtype_ada_interrupt_id());
  tm_match(lc_right_paren);
  // The handler is attached only when the name, the placement and the interrupt expression are all
  // usable; an erroneous interrupt adds no message here.
  if (good && !reported && !tasking_tree_is_erroneous(interrupt)) {
    set_subp_attach_handler(handler, interrupt);
    set_subp_attach_handler_position(handler, interrupt, the_pragma_position);
    add_expr_to_prag_sym(pragma_sym, interrupt);
    p_pragma_emit(pragma_sym, prs_cur_pos(), location);
  }
}

void prs_pragma_INTERRUPT_HANDLER(pragma_location_enum location) {
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_interrupt_handler, prs_cur_pos());
  tm_match(lc_left_paren);
  tree_ref name = prs_parse_handler_name();
  subp_sym_ref handler = tasking_handler(name);
  // A name that denotes no subprogram gets no message here; only the closing parenthesis is then
  // matched.
  if (handler.sym_ref_sym != nullptr) {
    source_position position = tree_source_position(name.tree_info);
    if (!tasking_handler_at_library_level(handler)) {
      error_msg("C.3.1(8)", position, "continuing", "a pragma Interrupt_Handler may only by applied to a %s %s",
                "protected procedure whose corresponding protected", "type is a library level declaration");
    } else if (vis_immediately_enclosed_in_protected_definition()) {
      set_subp_is_interrupt_handler(handler);
      subp_special_info_union *special = handler.sym_ref_sym->special_info;
      // The position lives in special_info, which can be null, and is stored only while source
      // spans are kept.
      if (sourcepos_spanning_info_needed && special != nullptr)
        special->protected_info.interrupt_handler_position = the_pragma_position;
      add_sym_to_prag_sym(pragma_sym, subp_sym_to_sym(handler));
      p_pragma_emit(pragma_sym, prs_cur_pos(), location);
    } else {
      error_msg("C.3.1(8)", position, "continuing", "a pragma Interrupt_Handler is only allowed immediately %s",
                "within a protected_definition");
    }
  }
  // Stands outside the condition, so the parenthesis is matched whatever became of the handler.
  tm_match(lc_right_paren);
}

void prs_pragma_ABORT_DEFER(pragma_location_enum location) {
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_abort_defer, prs_cur_pos());
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
}
