// Tree records: allocation, constructors, references, known-value trees,
// error information, attribute copies and generic formal trees.
#include <cstring>

#include "diag.h"
#include "heap.h"
#include "lex.h"
#include "lexinput.h"
#include "tree_internal.h"
#include "expr_syms.h"

// ---------------------------------------------------------------------------
// The current region
// ---------------------------------------------------------------------------

static region_view_struct *expr_top_view() {
  // Before a compilation unit is current there is no visibility stack to look at, so the result is
  // null and each caller below tests for it.
  return current_comp_unit != nullptr ? current_comp_unit->top_of_vis_stack : nullptr;
}

// The context half of the region reference on top of the visibility stack. The result is null when
// there is no view, and static_value_tree_ref passes it on in that form.
context_ptr expr_current_context() {
  region_view_struct *view = expr_top_view();
  return view != nullptr ? view->region_view_region.region_ref_context : nullptr;
}

// Level 0 stands for both a missing view and a view without a region. The constructors stamp this
// level on typed trees and calls, so a tree's level reflects the region that is open while it is
// built; building the same tree after entering or leaving a region can give another level.
int32_t expr_current_accessibility_level() {
  region_view_struct *view = expr_top_view();
  if (view == nullptr || view->region_view_region.region_ref_region == nullptr) return 0;
  return region_accessibility_level(view->region_view_region);
}

// The position comes from one of two places, depending on which token manager is active. While
// scanning, it is the top scanned token, which may be missing; otherwise it is the normal token
// array. A missing scan state or scanned token gives the null position, so callers need no test of
// their own.
source_position expr_current_token_position() {
  scanstate_struct *ss = scan_state_stack_top;
  if (ss == nullptr) return NULL_SOURCE_POSITION;
  if (ss->ss_current_token_manager == tm_scanning) {
    return ss->ss_top_scanned_token != nullptr ? ss->ss_top_scanned_token->tok_source_position
                                               : NULL_SOURCE_POSITION;
  }
  // The low bit of the count selects between slots 0 and 1: a count of 6 reads slot 0 and a count
  // of 7 reads slot 1.
  return ss->ss_normal_tokens[ss->ss_normal_token_count & 1].tok_source_position;
}

// ---------------------------------------------------------------------------
// Allocation and start states
// ---------------------------------------------------------------------------

static size_t operand_record_size(tree_kind_enum kind) {
  // Each kind pays for the one operand record it uses. A kind that is not listed drops out of the
  // switch and gets the size of the whole union, so forgetting one here wastes space but does not
  // make the record too short.
  switch (kind) {
    case tr_token: return sizeof(token_suboperands_struct);
    case tr_sym: return sizeof(sym_suboperands_struct);
    case tr_call: return sizeof(call_suboperands_struct);
    case tr_assign: return sizeof(assign_suboperands_struct);
    case tr_allocator: return sizeof(allocator_suboperands_struct);
    case tr_dereference: return sizeof(dereference_suboperands_struct);
    case tr_indexed: return sizeof(indexed_suboperands_struct);
    case tr_slice: return sizeof(slice_suboperands_struct);
    case tr_selected: return sizeof(selected_suboperands_struct);
    case tr_attribute: return sizeof(attribute_suboperands_struct);
    case tr_conversion: return sizeof(conversion_suboperands_struct);
    case tr_qualified: return sizeof(qualified_suboperands_struct);
    case tr_aggregate: return sizeof(aggregate_suboperands_struct);
    case tr_binary_operator: return sizeof(binary_operator_suboperands_struct);
    case tr_unary_operator: return sizeof(unary_operator_suboperands_struct);
    case tr_predefined_operator: return sizeof(predefined_operator_suboperands_struct);
    case tr_known_integer: return sizeof(known_integer_suboperands_struct);
    case tr_known_real: return sizeof(known_real_suboperands_struct);
    case tr_character_literal: return sizeof(character_literal_suboperands_struct);
    case tr_string_literal: return sizeof(string_literal_suboperands_struct);
    case tr_generic_formal: return sizeof(generic_formal_suboperands_struct);
    case tr_null_literal:
    case tr_plastic:
    case tr_box: return sizeof(void *);  // no operands: one word
  }
  return sizeof(tree_suboperands_union);
}

// The header up to the operands plus the operand record of this kind. A tree is therefore often
// shorter than a tree_struct: copying one by structure assignment, or changing its kind in place
// to one with larger operands, would run past the end of its block.
size_t tree_allocation_size(tree_kind_enum kind) {
  return offsetof(tree_struct, tree_suboperands) + operand_record_size(kind);
}

// Every constructor below comes through here. The tree and its location record are two blocks on
// the heap that is current at the call, so both live as long as that heap. The tree comes back as
// class other with error status 0; setting the class and starting its attributes is left to the
// caller.
tree_struct *expr_alloc_tree(source_position position, tree_kind_enum kind) {
  size_t size = tree_allocation_size(kind);
  // Every byte is cleared, so that a field a constructor leaves alone reads
  // as zero rather than as a previous object's bytes.
  tree_struct *tree = static_cast<tree_struct *>(mr_alloc(mr_current_heap, size));
  memset(static_cast<void *>(tree), 0, size);
  tree->tree_next = nullptr;
  tree->tree_kind = kind;
  tree->tree_class = cl_other;
  // The flag decides how long the location record is. Code that reads the start or end position of
  // a tree has to test the same flag first, because in the short form those bytes are not part of
  // the block.
  if (sourcepos_spanning_info_needed) {
    source_position_ptr location =
        static_cast<source_position_ptr>(mr_alloc(mr_current_heap, sizeof(full_source_position_struct)));
    location->fsrcpos_srcpos = position;
    location->fsrcpos_start_position = NULL_SOURCE_POSITION;
    location->fsrcpos_end_position = NULL_SOURCE_POSITION;
    tree->tree_location = location;
  } else {
    // Only the position itself; the span members do not exist.
    static_assert(offsetof(full_source_position_struct, fsrcpos_srcpos) == 0, "position first");
    // The pointer has the full structure's type although the block holds just its first member.
    // The assertion above keeps that member at offset 0, so the store of the position stays within
    // the block.
    source_position_ptr location =
        static_cast<source_position_ptr>(mr_alloc(mr_current_heap, sizeof(source_position_struct)));
    location->fsrcpos_srcpos = position;
    tree->tree_location = location;
  }
  tree->tree_error = nullptr;
  tree->tree_error_status = 0;
  tree->tree_is_ambiguous = false;
  tree->tree_depends_on_discriminant = 0;
  tree->tree_depends_on_acc_discrim = 0;
  tree->tree_depends_on_current_instance = false;
  tree->tree_is_parenthesized = false;
  return tree;
}

// Gives the typed attributes their start values without touching tree_class, which lets
// new_sym_tree use it on a tree that stays class other. It overwrites subtype, staticness and
// known value, so a constructor has to store its own values afterwards.
static void start_typed_attributes(tree_struct *tree) {
  typed_sem_attributes *typed = &tree->sem_attributes.typed_sem_info;
  typed->tree_subtype = NULL_SUBTYPE_REF;
  typed->tree_tagged_kind = no_tag;
  // The level is taken now, from the region being processed, and is later adjusted by the tree's
  // context in tree_ref_accessibility_level.
  typed->tree_accessibility_level = expr_current_accessibility_level();
  typed->tree_staticness_kind = not_static;
  typed->tree_has_wildcard = false;
  typed->tree_is_variable = false;
  typed->tree_is_aliased = false;
  typed->tree_needs_applicable_constraint = false;
  typed->tree_is_wildcard = false;
  initialize_wildcard_info(&typed->tree_wildcard);
  typed->tree_known_value.known_value_word = nullptr;
}

// Sets the class and resets the attributes that go with it. Call it after expr_alloc_tree and
// before storing a subtype, profile or known value, as it would wipe them out again.
void expr_start_class(tree_struct *tree, tree_class_enum tree_class) {
  tree->tree_class = tree_class;
  switch (tree_class) {
    case cl_typed:
    // A range carries the same attributes as a value, so both classes share one start state.
    case cl_range:
      start_typed_attributes(tree);
      break;
    case cl_callable:
      tree->sem_attributes.callable_sem_info.callable_profile = NULL_PROFILE_REF;
      break;
    case cl_subtype:
      tree->sem_attributes.subtype_sem_info.tree_subtype = NULL_SUBTYPE_REF;
      break;
    // Nothing to start: the attributes stay at the zero bytes left by the allocation.
    case cl_other:
      break;
  }
}

// For constructors whose result is typed whatever the caller says. Subtype and known value are
// still null on return.
static tree_struct *new_typed_tree(source_position position, tree_kind_enum kind) {
  tree_struct *tree = expr_alloc_tree(position, kind);
  expr_start_class(tree, cl_typed);
  return tree;
}

// Improves the context half alone; the tree pointer passes through unchanged, even for a generic
// formal. Use improve_formal_tree where the formal may have to give way to another tree.
tree_ref tree_with_improved_context(context_ptr query_context, tree_ref tree) {
  return tree_ref{improve_context(query_context, tree.tree_context), tree.tree_info};
}

// ---------------------------------------------------------------------------
// Constructors
// ---------------------------------------------------------------------------

tree_struct *new_token_tree(source_position position, const token_struct *token) {
  // The token is copied into the tree, so the tree does not depend on the scanner's token slot,
  // which may be reused. The class stays other and no attributes are started.
  tree_struct *tree = expr_alloc_tree(position, tr_token);
  tree->tree_suboperands.token_suboperands.token = *token;
  return tree;
}

tree_struct *new_sym_tree(source_position position, sym_ref sym) {
  tree_struct *tree = expr_alloc_tree(position, tr_sym);
  // Class other until resolved, but with the typed attributes started so
  // that they can be read before resolution sets the class.
  start_typed_attributes(tree);
  tree->tree_class = cl_other;
  tree->tree_suboperands.sym_suboperands.sym_prefix = nullptr;
  // The symbol is stored as given. Readers such as ref_sym improve it with the context of the tree
  // reference they hold, so one tree can be seen from several contexts.
  tree->tree_suboperands.sym_suboperands.sym = sym;
  return tree;
}

// The class is taken without a check. The count is stored beside the list and is not compared with
// it, so the caller has to keep the two in step.
tree_struct *new_call_tree(source_position position, tree_class_enum tree_class, tree_ref call_name,
                           profile_ref call_profile, actual_count number_of_actuals,
                           actual_list_ptr call_actuals, actual_list_ptr controlling) {
  tree_struct *tree = expr_alloc_tree(position, tr_call);
  tree->tree_class = tree_class;
  // For a class other than typed the attributes stay zeroed; the profile of the called entity is
  // in the operands, not in the callable attributes.
  if (tree_class == cl_typed) start_typed_attributes(tree);
  call_suboperands_struct *call = &tree->tree_suboperands.call_suboperands;
  call->call_name = call_name;
  call->number_of_actuals = number_of_actuals;
  call->call_profile = call_profile;
  call->call_actuals = call_actuals;
  call->call_controlling = controlling;
  call->call_assoc_list = nullptr;
  // Kept in the operands, so it is present for a call of any class. tree_ref_accessibility_level
  // uses it, rather than the typed level, when the result is not returned by reference.
  call->call_accessibility_level = expr_current_accessibility_level();
  return tree;
}

// An assignment has no value, so the class stays other and the typed attributes are not started.
tree_struct *new_assign_tree(source_position position, tree_ref target, tree_ref source) {
  tree_struct *tree = expr_alloc_tree(position, tr_assign);
  tree->tree_suboperands.assign_suboperands.assign_target = target;
  tree->tree_suboperands.assign_suboperands.assign_source = source;
  return tree;
}

tree_struct *new_allocator_tree(source_position position, subtype_ref subtype, tree_ref initializer) {
  tree_struct *tree = new_typed_tree(position, tr_allocator);
  // This is the subtype being allocated. The subtype of the allocator itself, in the typed
  // attributes, is still null after construction.
  tree->tree_suboperands.allocator_suboperands.allocator_subtype = subtype;
  tree->tree_suboperands.allocator_suboperands.allocator_initialization = initializer;
  return tree;
}

// The class a constructor was given, or cl_other after the internal message.
static tree_class_enum checked_class(tree_class_enum tree_class, bool allow_other, const char *constructor,
                                     source_position position) {
  // For example, cl_typed passes for every caller, cl_other passes for new_selected_tree alone,
  // and cl_subtype passes for none of them.
  if (tree_class == cl_typed || tree_class == cl_callable || (allow_other && tree_class == cl_other)) {
    return tree_class;
  }
  // A wrong class is reported under the constructor's name, and construction goes on as class
  // other, so the caller still receives a complete tree.
  internal_msg(position, "returning class other tree", "%s: expected class typed or callable", constructor);
  return cl_other;
}

tree_struct *new_dereference_tree(source_position position, tree_class_enum tree_class, tree_ref name) {
  tree_struct *tree = expr_alloc_tree(position, tr_dereference);
  expr_start_class(tree, checked_class(tree_class, false, "new_dereference_tree", position));
  tree->tree_suboperands.dereference_suboperands.dereference_name = name;
  // Each dereference starts as an explicit one; a caller that wants an implicit one sets the flag
  // on the returned tree.
  tree->tree_suboperands.dereference_suboperands.dereference_is_implicit = 0;
  return tree;
}

tree_struct *new_indexed_tree(source_position position, tree_class_enum tree_class, tree_ref prefix,
                              index_list_ptr index) {
  tree_struct *tree = expr_alloc_tree(position, tr_indexed);
  expr_start_class(tree, checked_class(tree_class, false, "new_indexed_tree", position));
  tree->tree_suboperands.indexed_suboperands.indexed_prefix = prefix;
  tree->tree_suboperands.indexed_suboperands.indexed_list = index;
  return tree;
}

// A slice is typed in every case, so no class is passed. Its subtype is left null for the caller
// to fill in.
tree_struct *new_slice_tree(source_position position, tree_ref prefix) {
  tree_struct *tree = new_typed_tree(position, tr_slice);
  tree->tree_suboperands.slice_suboperands.slice_prefix = prefix;
  return tree;
}

tree_struct *new_selected_tree(source_position position, tree_class_enum tree_class, tree_ref prefix,
                               sym_ref component) {
  tree_struct *tree = expr_alloc_tree(position, tr_selected);
  // Class other is accepted here without a message, unlike in the dereference and indexed
  // constructors.
  expr_start_class(tree, checked_class(tree_class, true, "new_selected_tree", position));
  tree->tree_suboperands.selected_suboperands.selected_prefix = prefix;
  tree->tree_suboperands.selected_suboperands.selected_name = component;
  return tree;
}

tree_struct *new_attribute_tree(source_position position, tree_class_enum tree_class,
                                attribute_kind_enum attribute, tree_ref prefix) {
  tree_struct *tree = expr_alloc_tree(position, tr_attribute);
  // The class is not restricted as it is for names, so an attribute can also start as a subtype or
  // a range.
  expr_start_class(tree, tree_class);
  tree->tree_suboperands.attribute_suboperands.attribute_kind = attribute;
  tree->tree_suboperands.attribute_suboperands.attribute_prefix = prefix;
  // Stored explicitly, because the cleared bytes would read as index 0 instead of as no index.
  tree->tree_suboperands.attribute_suboperands.attribute_index = -1;
  return tree;
}

// The target subtype becomes the subtype of the tree itself. It has to be stored after
// new_typed_tree, which sets that attribute to null. The subtype mark starts null and can be
// filled in by a caller that has a tree for it.
tree_struct *new_conversion_tree(source_position position, subtype_ref subtype, tree_ref operand) {
  tree_struct *tree = new_typed_tree(position, tr_conversion);
  tree->sem_attributes.typed_sem_info.tree_subtype = subtype;
  tree->tree_suboperands.conversion_suboperands.conversion_operand = operand;
  tree->tree_suboperands.conversion_suboperands.conversion_subtype_mark = NULL_TREE_REF;
  return tree;
}

tree_struct *new_qualified_tree(source_position position, subtype_ref subtype, tree_ref operand) {
  tree_struct *tree = new_typed_tree(position, tr_qualified);
  tree->sem_attributes.typed_sem_info.tree_subtype = subtype;
  tree->tree_suboperands.qualified_suboperands.qualified_operand = operand;
  tree->tree_suboperands.qualified_suboperands.qualified_subtype_mark = NULL_TREE_REF;
  return tree;
}

// The associations are parked as the unresolved value, and the resolved side starts empty: not an
// array, with a null value. Code that reads the resolved values must first know that they have
// been filled in.
tree_struct *new_aggregate_tree(source_position position, tree_ref others, tree_ref ancestor,
                                bool is_positional, bool has_others, assoc_list_ptr assoc_list) {
  tree_struct *tree = new_typed_tree(position, tr_aggregate);
  aggregate_suboperands_struct *aggregate = &tree->tree_suboperands.aggregate_suboperands;
  aggregate->others = others;
  aggregate->ancestor = ancestor;
  aggregate->is_positional = is_positional;
  aggregate->has_others = has_others;
  aggregate->is_array = false;
  aggregate->unresolved_value = assoc_list;
  aggregate->values.array_value = nullptr;
  return tree;
}

// Only the operator's table entry and the operands are known at this point. The call name and
// association list start null, and so does the result subtype.
tree_struct *new_binary_operator_tree(source_position position, _operator_info_struct *op, tree_ref left,
                                      tree_ref right) {
  tree_struct *tree = new_typed_tree(position, tr_binary_operator);
  binary_operator_suboperands_struct *binary = &tree->tree_suboperands.binary_operator_suboperands;
  binary->binary_operator = op;
  binary->binary_call_name = NULL_SYM_REF;
  binary->binary_assoc_list = nullptr;
  binary->left_operand = left;
  binary->right_operand = right;
  return tree;
}

tree_struct *new_unary_operator_tree(source_position position, _operator_info_struct *op, tree_ref operand) {
  tree_struct *tree = new_typed_tree(position, tr_unary_operator);
  unary_operator_suboperands_struct *unary = &tree->tree_suboperands.unary_operator_suboperands;
  unary->unary_operator = op;
  unary->unary_call_name = NULL_SYM_REF;
  unary->unary_assoc_list = nullptr;
  unary->operand = operand;
  return tree;
}

// The tree starts as class typed. denotes_an_entity accepts a predefined operator just when its
// class is callable, so the class has to be changed before such a tree can count as an entity.
tree_struct *new_predefined_operator_tree(source_position position, operator_enum op) {
  tree_struct *tree = new_typed_tree(position, tr_predefined_operator);
  tree->tree_suboperands.predefined_operator_suboperands.sym_prefix = nullptr;
  tree->tree_suboperands.predefined_operator_suboperands.predefined_op = op;
  return tree;
}

// The value goes into the typed attributes and the image into the operands. The tree is still
// marked not static here; static_value_tree_ref changes that. The image is kept by pointer, so its
// characters must outlive the tree.
tree_struct *new_known_integer_tree(source_position position, ui_ptr value, const char *orig_image) {
  tree_struct *tree = new_typed_tree(position, tr_known_integer);
  tree->sem_attributes.typed_sem_info.tree_known_value.known_integer_value = value;
  tree->tree_suboperands.known_integer_suboperands.orig_image = orig_image;
  return tree;
}

tree_struct *new_known_real_tree(source_position position, ur_ptr value, const char *orig_image) {
  tree_struct *tree = new_typed_tree(position, tr_known_real);
  tree->sem_attributes.typed_sem_info.tree_known_value.known_real_value = value;
  // The value is stored twice, so the operand still holds the original number if the known value
  // in the attributes is replaced later.
  tree->tree_suboperands.known_real_suboperands.orig_real_value = value;
  tree->tree_suboperands.known_real_suboperands.orig_image = orig_image;
  return tree;
}

tree_struct *new_character_literal_tree(source_position position, tree_class_enum tree_class,
                                        designator_ptr char_lit) {
  tree_struct *tree = expr_alloc_tree(position, tr_character_literal);
  tree->tree_class = tree_class;
  // Typed and callable literals get their attributes started; any other class is just recorded by
  // the line above, with the attributes left zeroed.
  if (tree_class == cl_typed || tree_class == cl_callable) expr_start_class(tree, tree_class);
  tree->tree_suboperands.character_literal_suboperands.sym_prefix = nullptr;
  tree->tree_suboperands.character_literal_suboperands.character_value = char_lit;
  return tree;
}

tree_struct *new_null_literal_tree(source_position position) { return new_typed_tree(position, tr_null_literal); }

tree_struct *new_string_literal_tree(source_position position, const char *string_value,
                                     bool contains_extended) {
  tree_struct *tree = new_typed_tree(position, tr_string_literal);
  tree->tree_suboperands.string_literal_suboperands.string_value = string_value;
  // This flag decides how the length is counted in tree_string_value_length, so it has to agree
  // with the way the characters in string_value are encoded.
  tree->tree_suboperands.string_literal_suboperands.contains_extended_chars = contains_extended ? 1 : 0;
  return tree;
}

// Common part of the in and in out formal objects. The attributes set here replace the start
// values from new_typed_tree, so they have to follow it.
static tree_struct *new_formal_object_tree(source_position position, subtype_ref subtype, int32_t ili_slot) {
  tree_struct *tree = new_typed_tree(position, tr_generic_formal);
  typed_sem_attributes *typed = &tree->sem_attributes.typed_sem_info;
  // Whether the object is static cannot be told from the formal alone, hence neither is_static nor
  // the default not_static.
  typed->tree_staticness_kind = maybe_static;
  typed->tree_subtype = subtype;
  // The null test comes first, so that subtype_is_tagged is asked about a real subtype. A formal
  // of a tagged subtype counts as aliased; one without a subtype does not.
  typed->tree_is_aliased = subtype.subtype_ref_subtype != nullptr && subtype_is_tagged(subtype);
  // The slot is what improve_formal_tree hands to improve_ref to find what the formal stands for
  // in a given context.
  tree->tree_suboperands.generic_formal_suboperands.ili_slot = ili_slot;
  tree->tree_suboperands.generic_formal_suboperands.default_expr = NULL_TREE_REF;
  return tree;
}

tree_struct *new_generic_formal_in_object_tree(source_position position, subtype_ref subtype_of_formal_object,
                                               int32_t ili_slot) {
  return new_formal_object_tree(position, subtype_of_formal_object, ili_slot);
}

tree_struct *new_generic_formal_in_out_object_tree(source_position position,
                                                   subtype_ref subtype_of_formal_object, int32_t ili_slot) {
  tree_struct *tree = new_formal_object_tree(position, subtype_of_formal_object, ili_slot);
  // Being a variable is the one difference from an in formal, which keeps the false set by
  // start_typed_attributes.
  tree->sem_attributes.typed_sem_info.tree_is_variable = true;
  return tree;
}

tree_struct *new_generic_formal_subp_tree(source_position position, profile_ref profile_of_formal_subp,
                                          int32_t ili_slot) {
  tree_struct *tree = expr_alloc_tree(position, tr_generic_formal);
  expr_start_class(tree, cl_callable);
  // Has to come after expr_start_class, which sets the profile to null. A formal subprogram has no
  // typed attributes, so its subtype and staticness must not be read.
  tree->sem_attributes.callable_sem_info.callable_profile = profile_of_formal_subp;
  tree->tree_suboperands.generic_formal_suboperands.ili_slot = ili_slot;
  tree->tree_suboperands.generic_formal_suboperands.default_expr = NULL_TREE_REF;
  return tree;
}

tree_struct *new_plastic_tree(source_position position) {
  tree_struct *tree = expr_alloc_tree(position, tr_plastic);
  // The nonzero status marks the tree as erroneous from the start. set_tree_error_msg raises the
  // status just from 0, so a message added later leaves the -1 in place.
  tree->tree_error_status = -1;
  return tree;
}

tree_struct *new_box_tree(source_position position) { return new_typed_tree(position, tr_box); }

// ---------------------------------------------------------------------------
// Known-value trees
// ---------------------------------------------------------------------------

static tree_ref static_value_tree_ref(tree_struct *tree, subtype_ref subtype) {
  // Turns a newly built typed tree into a static one of the given subtype and pairs it with the
  // current context. The typed attributes are written without a class test, so other classes must
  // not be passed.
  tree->sem_attributes.typed_sem_info.tree_staticness_kind = is_static;
  tree->sem_attributes.typed_sem_info.tree_subtype = subtype;
  return new_tree_ref(expr_current_context(), tree);
}

tree_ref new_known_value_tree_ref(source_position location, known_value_enum value_kind,
                                  const char *string_value) {
  // The same text supplies both the value and the image. For an integer kind and "42", the tree
  // holds the number 42, keeps the pointer to "42" as its image and has the universal integer
  // subtype.
  switch (value_kind) {
    case kv_integer_kind:
      return static_value_tree_ref(new_known_integer_tree(location, ui_value(string_value), string_value),
                                   global_std.std_universal_integer);
    case kv_real_kind:
      return static_value_tree_ref(new_known_real_tree(location, ur_value(string_value), string_value),
                                   global_std.std_universal_real);
  }
  // Reached for a value kind outside the two cases. The reference that comes back has a context
  // but a null tree, so a caller that may pass such a kind has to test tree_info.
  internal_msg(location, "returning known_value_tree without any value", "Unexpected known_value_kind");
  return new_tree_ref(expr_current_context(), nullptr);
}

// For a value that already exists as a number, so no text is parsed. The number is shared with the
// caller, not copied.
tree_ref new_known_integer_tree_ref_from_ui(source_position location, ui_ptr value) {
  return static_value_tree_ref(new_known_integer_tree(location, value, ""), global_std.std_universal_integer);
}

tree_ref new_known_real_tree_ref_from_ur(source_position location, ur_ptr value) {
  return static_value_tree_ref(new_known_real_tree(location, value, ""), global_std.std_universal_real);
}

// The result has the desired subtype instead of a universal one, and no source position. The value
// is not compared with the bounds of that subtype; a caller that cares must do so first.
tree_ref new_known_integer_of_subtype(int32_t l, subtype_ref desired_subtype) {
  return static_value_tree_ref(new_known_integer_tree(NULL_SOURCE_POSITION, long_to_ui(l), ""), desired_subtype);
}

// ---------------------------------------------------------------------------
// Error information
// ---------------------------------------------------------------------------

tree_error_info_ptr new_tree_error(const char *message, source_position location) {
  tree_error_info_ptr error =
      static_cast<tree_error_info_ptr>(mr_alloc(mr_current_heap, sizeof(_tree_error_info)));
  // The text is kept by pointer, so it must last as long as the error record, which lives on the
  // current heap.
  error->error_message = message;
  error->error_src_pos = location;
  return error;
}

// A tree holds at most one message. The first call creates the record and fixes its position; a
// later call replaces the text alone, so the position and the status are those of the first call.
void set_tree_error_msg(tree_struct *tree, const char *error_message) {
  if (tree->tree_error == nullptr) {
    // No message parked yet: park this one at the tree's position.
    tree->tree_error = new_tree_error(error_message, tree_source_position(tree));
    // Status 0 becomes 1, while a status that is already set stays: a plastic tree with -1 keeps
    // it.
    if (tree->tree_error_status == 0) tree->tree_error_status = 1;
    return;
  }
  tree->tree_error->error_message = error_message;
}

// ---------------------------------------------------------------------------
// Attribute copies
// ---------------------------------------------------------------------------

void copy_non_wildcard_typed_attributes(tree_struct *dest, const tree_struct *source) {
  // Both trees must have typed attributes. The tagged kind, the wildcard flag and the wildcard
  // record are not copied, so dest keeps its own; copy_wildcard_typed_attributes brings over the
  // last two.
  typed_sem_attributes *to = &dest->sem_attributes.typed_sem_info;
  const typed_sem_attributes *from = &source->sem_attributes.typed_sem_info;
  to->tree_subtype = from->tree_subtype;
  to->tree_staticness_kind = from->tree_staticness_kind;
  to->tree_is_variable = from->tree_is_variable;
  to->tree_is_aliased = from->tree_is_aliased;
  to->tree_needs_applicable_constraint = from->tree_needs_applicable_constraint;
  to->tree_accessibility_level = from->tree_accessibility_level;
  // A shallow copy: afterwards both trees refer to the same number.
  to->tree_known_value = from->tree_known_value;
  to->tree_has_wildcard = from->tree_has_wildcard;
}

void copy_wildcard_typed_attributes(tree_struct *dest, const tree_struct *source) {
  typed_sem_attributes *to = &dest->sem_attributes.typed_sem_info;
  const typed_sem_attributes *from = &source->sem_attributes.typed_sem_info;
  // Both copy functions transfer this flag, so it agrees with the source whichever of them runs,
  // and in either order.
  to->tree_has_wildcard = from->tree_has_wildcard;
  to->tree_is_wildcard = from->tree_is_wildcard;
  to->tree_wildcard = from->tree_wildcard;
}

// ---------------------------------------------------------------------------
// String literals and operations not yet provided
// ---------------------------------------------------------------------------

int32_t tree_string_value_length(const tree_struct *string_literal_tree) {
  // The tree must be a string literal, as its operands are read without a kind test. The result is
  // in characters, not bytes.
  const string_literal_suboperands_struct *literal = &string_literal_tree->tree_suboperands.string_literal_suboperands;
  const char *text = literal->string_value;
  if (text == nullptr) return 0;
  if (!literal->contains_extended_chars) return static_cast<int32_t>(strlen(text));
  // Counts one for each step, however many bytes the step covers. If a text held one plain
  // character and one encoded in two bytes, strlen would give 3 and this loop gives 2.
  int32_t count = 0;
  while (*text != '\0') {
    text = next_char_in_string_literal(text);
    count++;
  }
  return count;
}

// Lets messages be issued for a reference without a tree, which gets the null position.
static source_position tree_ref_position(tree_ref tree) {
  return tree.tree_info != nullptr ? tree_source_position(tree.tree_info) : NULL_SOURCE_POSITION;
}

void legality_check_tree_ref(tree_ref tree) {
  NYI_msg(nullptr, tree_ref_position(tree), "Doing nothing", "Legality_check_tree_ref is not yet implemented.");
}

void derive_tree_ref(tree_ref tree, subtype_ref, subtype_ref) {
  NYI_msg(nullptr, tree_ref_position(tree), "Doing nothing", "Derive_tree_ref is not yet implemented.");
}

// ---------------------------------------------------------------------------
// Generic formal trees
// ---------------------------------------------------------------------------

static tree_struct *checked_generic_formal(generic_formal_tree_ref formal_tree) {
  // The kind is checked before the accessors touch the operands, because the record of another
  // kind has a different layout and may be shorter.
  tree_struct *treep = formal_tree.tree_info;
  CONSISTENCY_CHECK_TEXT(treep != nullptr && treep->tree_kind == tr_generic_formal,
                         "treep->tree_kind == tr_generic_formal");
  return treep;
}

int32_t generic_formal_tree_ili_slot(generic_formal_tree_ref formal_tree) {
  return checked_generic_formal(formal_tree)->tree_suboperands.generic_formal_suboperands.ili_slot;
}

// The default is stored with the context it came with and is not improved here; that is done on
// each read, so one stored default can serve several contexts.
void set_generic_formal_tree_default_expr(generic_formal_tree_ref formal_tree, tree_ref default_expr) {
  checked_generic_formal(formal_tree)->tree_suboperands.generic_formal_suboperands.default_expr = default_expr;
}

tree_ref generic_formal_tree_default_expr(generic_formal_tree_ref formal_tree) {
  tree_struct *treep = checked_generic_formal(formal_tree);
  // The stored default is seen through the context of the formal's reference. A default that was
  // not set comes back with a null tree.
  return tree_with_improved_context(formal_tree.tree_context,
                                    treep->tree_suboperands.generic_formal_suboperands.default_expr);
}

// For a generic formal both halves of the reference can change: the result may be a different tree
// in a different context, or still the formal if nothing replaces it. Callers that care test the
// kind of the result.
tree_ref improve_formal_tree(context_ptr query_context, tree_ref tree) {
  if (tree.tree_info != nullptr && tree.tree_info->tree_kind == tr_generic_formal) {
    univ_ref_struct ref = {tree.tree_context, tree.tree_info};
    // The reference is both input and output, so the result has to be built from ref and not from
    // the original tree.
    improve_ref(query_context, &ref, tree.tree_info->tree_suboperands.generic_formal_suboperands.ili_slot);
    return tree_ref{ref.univ_ref_context, static_cast<tree_struct *>(ref.univ_ref_info)};
  }
  // Other trees, and a null tree, have just their context improved.
  return tree_ref{improve_context(query_context, tree.tree_context), tree.tree_info};
}

// ---------------------------------------------------------------------------
// State across a source file
// ---------------------------------------------------------------------------

// Trees live on the heaps of their compilation units; the characters of
// long static strings are kept by the layer until the end of the file.
void expressions_reset_state() { expr_reset_static_strings(); }
