// Object and exception symbols: the records, the constructors that other
// modules need first, and the plain accessors.
#include <cstring>

#include "diag.h"
#include "sym_internal.h"

static obj_sym_struct *alloc_obj(designator_ptr designator, obj_kind_enum kind) {
  auto *o = static_cast<obj_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(obj_sym_struct)));
  memset(o, 0, sizeof(*o));
  initialize_sym(&o->obj_sym_sym, SYM_KIND_OBJ, designator);
  o->obj_sym_kind = kind;
  return o;
}

obj_sym_ref new_stand_alone_obj_sym(designator_ptr designator, bool is_aliased, bool is_constant) {
  obj_sym_struct *o = alloc_obj(designator, OBJ_KIND_STAND_ALONE);
  o->obj_sym_info.stand_alone_obj_info.is_aliased = is_aliased;
  o->obj_sym_info.stand_alone_obj_info.is_constant = is_constant;
  return {vis_current_context(), o};
}

obj_sym_ref new_loop_param_sym(designator_ptr designator) {
  return {vis_current_context(), alloc_obj(designator, OBJ_KIND_LOOP_PARAM)};
}

exception_sym_ref new_exception_sym(designator_ptr designator) {
  auto *e = static_cast<exception_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(exception_sym_struct)));
  memset(e, 0, sizeof(*e));
  initialize_sym(&e->exception_sym_sym, SYM_KIND_EXCEPTION, designator);
  return {vis_current_context(), e};
}

obj_kind_enum obj_sym_kind(obj_sym_ref obj) { return obj.sym_ref_sym->obj_sym_kind; }

// The declaration whose subtype and initialization stand for the object: the
// completion of a deferred constant once its full view is visible, else the
// object itself.
static obj_sym_ref obj_effective_declaration(obj_sym_ref obj) {
  obj_sym_struct *o = obj.sym_ref_sym;
  if (o->obj_sym_kind != OBJ_KIND_STAND_ALONE || o->obj_sym_init_expr.tree_info != nullptr ||
      !o->obj_sym_info.stand_alone_obj_info.is_constant) {
    return obj;
  }
  obj_sym_ref completion = o->obj_sym_info.stand_alone_obj_info.completion;
  if (completion.sym_ref_sym == nullptr) return obj;
  if (obj.sym_ref_context != nullptr) {
    completion.sym_ref_context = improve_context(obj.sym_ref_context, completion.sym_ref_context);
  }
  return vis_full_view_is_visible(obj_sym_to_sym(completion)) ? completion : obj;
}

subtype_ref obj_subtype(obj_sym_ref obj) {
  if (obj.sym_ref_sym->obj_sym_kind == OBJ_KIND_RENAMING) {
    tree_ref renamed = obj_renames(obj);
    return renamed.tree_info != nullptr ? tree_ref_subtype(renamed) : NULL_SUBTYPE_REF;
  }
  obj = obj_effective_declaration(obj);
  subtype_ref s = obj.sym_ref_sym->obj_sym_subtype;
  if (obj.sym_ref_context != nullptr && s.subtype_ref_subtype != nullptr) {
    s = subtype_with_improvement(obj.sym_ref_context, s);
  }
  return s;
}

tree_ref obj_initialization_expr(obj_sym_ref obj) {
  obj = obj_effective_declaration(obj);
  tree_ref init = obj.sym_ref_sym->obj_sym_init_expr;
  if (init.tree_info == nullptr) return NULL_TREE_REF;
  return obj.sym_ref_context != nullptr ? tree_with_improved_context(obj.sym_ref_context, init) : init;
}

bool obj_is_constant(obj_sym_ref obj) {
  return obj.sym_ref_sym->obj_sym_kind == OBJ_KIND_STAND_ALONE &&
         obj.sym_ref_sym->obj_sym_info.stand_alone_obj_info.is_constant;
}

bool obj_is_deferred_constant(obj_sym_ref obj) {
  return obj_is_constant(obj) && obj.sym_ref_sym->obj_sym_init_expr.tree_info == nullptr;
}

obj_sym_ref deferred_constant_completion(obj_sym_ref obj) {
  if (obj.sym_ref_sym->obj_sym_kind != OBJ_KIND_STAND_ALONE) return NULL_OBJ_SYM_REF;
  return obj.sym_ref_sym->obj_sym_info.stand_alone_obj_info.completion;
}

bool is_for_full_view_only(obj_sym_ref component) {
  obj_kind_enum kind = component.sym_ref_sym->obj_sym_kind;
  if (kind != OBJ_KIND_COMPONENT && kind != OBJ_KIND_DISCRIM) return false;
  return component.sym_ref_sym->obj_sym_info.component_obj_info.is_for_full_view_only != 0;
}

exception_sym_ref exception_renames(exception_sym_ref exception) { return exception.sym_ref_sym->exception_sym_rename; }

// A precondition of this module: a failed one is reported as an internal
// error of the object module and the caller gives its null answer, touching
// nothing.
static bool obj_precondition(bool holds, const char *text, int line) {
  if (!holds) internal_err(false, "CCOMP/obj", "", line, "%s", text);
  return holds;
}

tree_ref obj_renames(obj_sym_ref obj) {
  if (!obj_precondition(obj.sym_ref_sym->obj_sym_kind == OBJ_KIND_RENAMING, "obj_sym_is_renaming(obj)", __LINE__)) {
    return NULL_TREE_REF;
  }
  tree_ref renamed = obj.sym_ref_sym->obj_sym_info.obj_renaming_info.renames;
  if (renamed.tree_info == nullptr) return NULL_TREE_REF;
  return improve_formal_tree(obj.sym_ref_context, renamed);
}

bool obj_is_aliased(obj_sym_ref obj) {
  obj_sym_struct *o = obj.sym_ref_sym;
  switch (o->obj_sym_kind) {
    case OBJ_KIND_STAND_ALONE: {
      obj_sym_ref effective = obj_effective_declaration(obj);
      return effective.sym_ref_sym->obj_sym_info.stand_alone_obj_info.is_aliased != 0;
    }
    case OBJ_KIND_COMPONENT: return o->obj_sym_info.component_obj_info.is_aliased != 0;
    case OBJ_KIND_FORMAL_PARAM: return subtype_is_tagged(obj_subtype(obj));
    case OBJ_KIND_RENAMING: return tree_ref_is_aliased_view(obj_renames(obj));
    case OBJ_KIND_NAMED_NUMBER:
    case OBJ_KIND_DISCRIM:
    case OBJ_KIND_LOOP_PARAM:
    case OBJ_KIND_CHOICE_PARAM:
    case OBJ_KIND_ENTRY_INDEX: return false;
  }
  obj_precondition(false, "FALSE", __LINE__);
  return false;
}
