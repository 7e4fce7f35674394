// Interpretations of names and primaries, built bottom-up as the parser
// reads them: simple and selected names, literals, aggregates, names used
// as primaries with their implicit calls and dereferences, attribute
// references, statement identifiers and discriminant names.
#include "diag.h"
#include "expr_syms.h"
#include "lex.h"
#include "parser.h"
#include "spell.h"
#include "tree_internal.h"

// The usual result after an error has been reported: a list of one plastic tree, which later steps
// recognise and pass on without a second message.
static tree_list_ref plastic_list(source_position position) {
  return tree_list_ref{expr_current_context(), new_plastic_tree(position)};
}

// Cuts the tree off from any list it was in, so whatever followed it is not part of the result.
static tree_list_ref single(context_ptr context, tree_struct *tree) {
  tree->tree_next = nullptr;
  return tree_list_ref{context, tree};
}

// Gives null when the region has no owner with a name, so callers need a fallback text.
static const char *region_name(region_ref region) {
  sym_ref owner = is_null_region_ref(region) ? NULL_SYM_REF : region_containing_sym(region);
  if (owner.sym_ref_sym == nullptr || owner.sym_ref_sym->sym_designator == nullptr) return nullptr;
  return designator_chars(owner.sym_ref_sym->sym_designator);
}

// Identifies a region by its owning symbol when checking for repeated errors. A null region gives
// a null key.
static void *region_key(region_ref region) {
  sym_ref owner = is_null_region_ref(region) ? NULL_SYM_REF : region_containing_sym(region);
  return owner.sym_ref_sym;
}

// An empty list is not single, so callers may read the first tree after this returns true.
static bool is_single(tree_list_ref list) { return list.tree_info != nullptr && list.tree_info->tree_next == nullptr; }

// ---------------------------------------------------------------------------
// Simple names
// ---------------------------------------------------------------------------

tree_list_ref ovl_build_simple_name_interps(token_struct *simple_name, region_ref region, bool report_errors,
                                            bool not_visible_okay) {
  // A region means the name is a selector looked up there; a null region means a direct name.
  // report_errors matters only for selectors: failures of direct names are reported whatever its
  // value.
  bool selector = !is_null_region_ref(region);
  source_position position = simple_name->tok_source_position;
  int32_t lexical_class = simple_name->tok_lexical_class;
  if (lexical_class == CHAR_STRING) {
    spelling_struct *spelling = simple_name->tok_un.tok_un_string;
    operator_enum op = spelling != nullptr ? string_is_operator(spelling->sp_canon) : op_not_an_operator;
    // An operator symbol such as "+" becomes an open operator tree without any lookup. Its region
    // is stored so that the operator's meaning can be settled later.
    if (op != op_not_an_operator) return single(expr_current_context(), build_wildcard_operator(position, op, region));
    if (!selector)
      error_msg("4.1(3)", position, "Continuing", "A string literal used as direct name must be an operator");
    else if (report_errors)
      error_msg("4.1.3(3)", position, "Continuing", "A string literal used as selector name must be an operator");
    else
      return NULL_TREE_LIST_REF;
    return plastic_list(position);
  }
  // A character literal is left open and not looked up, so this case reports nothing even if no
  // suitable type exists.
  if (lexical_class == CHAR_LIT)
    return single(expr_current_context(), build_wildcard_character_literal(simple_name, region));
  if (lexical_class != IDENTIFIER) {
    if (selector && !report_errors) return NULL_TREE_LIST_REF;
    const char *print_name = token_class_print_name(lexical_class);
    if (selector)
      error_msg("2.3(4)", position, "Continuing", "The %s token cannot be used as a selector name", print_name);
    else
      error_msg("2.3(4)", position, "Continuing", "A %s token cannot be used as an identifier", print_name);
    return plastic_list(position);
  }
  designator_ptr designator = new_designator(simple_name);
  tree_list_ref list = NULL_TREE_LIST_REF;
  lookup_status_enum status =
      selector ? vis_lookup_selector_name(designator, region, &list) : vis_lookup_direct_name(designator, &list);
  // A name that is declared but not yet visible counts as found only when the caller allows it.
  if (status == visible || (status == not_yet_visible && not_visible_okay)) {
    tree_struct *first = list.tree_info;
    if (first != nullptr && first->tree_kind == tr_sym) {
      sym_ref sym = first->tree_suboperands.sym_suboperands.sym;
      // A subtype symbol that stands for a body is replaced by its declaration, so later steps see
      // a single symbol for the type. This changes the tree in place and relies on the list having
      // just one entry.
      if (sym_kind(sym) == SYM_KIND_SUBTYPE && subtype_sym_is_body(sym_to_subtype_sym(sym))) {
        CONSISTENCY_CHECK_TEXT(is_single(list), "tree_list_is_single(sym_list)");
        first->tree_suboperands.sym_suboperands.sym =
            subtype_sym_to_sym(declaration_sym_of_body_subtype_sym(sym_to_subtype_sym(sym)));
      }
      region_view_struct *view = vis_top_view();
      // Inside a view that restricts discriminants, a discriminant of an enclosing region is
      // marked on the tree. The flags let later checks see the dependence after the name has
      // become part of a larger expression.
      if (view != nullptr && view->region_view_restricted_discrim_and_cur_inst && sym_kind(sym) == SYM_KIND_OBJ) {
        CONSISTENCY_CHECK_TEXT(is_single(list), "tree_list_is_single(sym_list)");
        obj_sym_ref obj = sym_to_obj_sym(sym);
        if (obj_sym_kind(obj) == OBJ_KIND_DISCRIM && vis_region_is_enclosing(sym_containing_region(sym))) {
          first->tree_depends_on_discriminant = 1;
          // A discriminant of an anonymous type gets the second flag in addition to the first.
          if (subtype_is_of_anonymous_type(obj_subtype(obj))) first->tree_depends_on_acc_discrim = 1;
        }
      }
    }
    return list;
  }
  if (selector && !report_errors) return NULL_TREE_LIST_REF;
  spelling_struct *spelling = simple_name->tok_un.tok_un_string;
  const char *text = designator_chars(designator);
  if (selector) {
    static const char key[] = "selected name not found";
    // The same spelling missing from the same region is reported once. A plastic tree is still
    // returned on later failures, so callers see the same result with or without a message.
    if (!err_already_reported(const_cast<char *>(key), const_cast<char *>(spelling->sp_canon), region_key(region))) {
      const char *where = region_name(region);
      error_msg("4.1.3(10)", position, "Ignoring future references", "%s %s in the region of %s", text,
                status == not_yet_visible ? "is not visible" : "was not found", where != nullptr ? where : "the prefix");
    }
  } else {
    static const char key[] = "direct name not visible";
    // The key holds no region here, so an invisible direct name is reported once per spelling,
    // wherever it is used again.
    if (!err_already_reported(const_cast<char *>(key), const_cast<char *>(spelling->sp_canon), nullptr))
      error_msg("4.1(3)", position, "Ignoring future references", "Direct name, %s, is not visible", text);
  }
  return plastic_list(position);
}

// ---------------------------------------------------------------------------
// Implicit calls and dereferences
// ---------------------------------------------------------------------------

void add_implicit_calls(tree_list_ref *tree_list) {
  // New calls are collected apart and appended after the walk. Appending them during the walk
  // would make the loop visit them too and try to call the result of a call. The original
  // interpretations stay in the list beside the calls.
  tree_struct *calls = nullptr;
  for (tree_struct *tree = tree_list->tree_info; tree != nullptr; tree = tree->tree_next) {
    if (tree->tree_kind == tr_plastic) continue;
    tree_struct *call = build_implicit_call_tree(tree);
    if (call == nullptr) continue;
    call->tree_next = calls;  // the last made first
    calls = call;
  }
  if (calls != nullptr) add_to_tree_list_ref(tree_list, calls);
}

// The class is tested first because the typed attributes have a meaning only for a tree of class
// cl_typed.
static bool is_typed_wildcard(const tree_struct *tree) {
  return tree->tree_class == cl_typed && tree->sem_attributes.typed_sem_info.tree_is_wildcard;
}

// ---------------------------------------------------------------------------
// Selected components and expanded names
// ---------------------------------------------------------------------------

static region_ref selectable_region(subtype_ref subtype) {
  // Finds the region in which components of the type are looked up, or null when the type has none
  // to select.
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return NULL_REGION_REF;
  // A class-wide type offers the components of its root type, so the search continues from there.
  if (subtype_is_classwide(subtype)) {
    subtype = classwide_subtype_root(subtype);
    if (is_null_subtype_ref(subtype)) return NULL_REGION_REF;
  }
  subtype_ref first = subtype_first_subtype(subtype);
  type_kind_enum kind = subtype_type_kind(first);
  if (kind != TYPE_KIND_RECORD && kind != TYPE_KIND_PROTECTED && kind != TYPE_KIND_TASK && kind != TYPE_KIND_PRIVATE)
    return NULL_REGION_REF;
  // A type of a suitable kind can still have no region, so this is asked before the region is
  // fetched.
  if (!subtype_has_internal_region(first)) return NULL_REGION_REF;
  return subtype_internal_region(first);
}

tree_list_ref ovl_build_selected_interps(tree_list_ref prefix, token_struct *simple_name) {
  // An operator symbol used as a prefix is still open and has no symbols to select from, so it is
  // first replaced by the symbols it may stand for.
  if (is_single(prefix) && prefix.tree_info->tree_kind == tr_predefined_operator) {
    bool hidden = false;
    prefix = convert_wildcard_operator_to_syms(prefix, &hidden);
  }
  context_ptr context = prefix.tree_context != nullptr ? prefix.tree_context : expr_current_context();
  tree_list_ref result = {context, nullptr};
  region_ref last_region = NULL_REGION_REF;
  bool last_plastic = false;
  for (tree_struct *p = prefix.tree_info; p != nullptr;) {
    // The next link is saved first because p is cut out of the list below, to be used as a prefix
    // of its own.
    tree_struct *next = p->tree_next;
    region_ref region = NULL_REGION_REF;
    // A prefix that is a package or an enclosing construct makes this an expanded name. That
    // reading wins at once: its meanings are returned, and components gathered from earlier
    // interpretations are dropped.
    if (p->tree_kind == tr_sym && sym_tree_is_pkg_or_enclosing(p, &region)) {
      tree_list_ref meanings = ovl_build_simple_name_interps(simple_name, region, true, false);
      if (meanings.tree_info == nullptr || meanings.tree_info->tree_kind == tr_plastic) return meanings;
      // Each symbol found remembers the prefix it was selected through.
      for (tree_struct *m = meanings.tree_info; m != nullptr; m = m->tree_next)
        if (m->tree_kind == tr_sym) m->tree_suboperands.sym_suboperands.sym_prefix = p;
      // Only later interpretations need checking, since reaching an earlier one of this sort would
      // already have returned. One message is given and the first reading is used.
      for (tree_struct *rest = next; rest != nullptr; rest = rest->tree_next) {
        region_ref other;
        if (rest->tree_kind == tr_sym && sym_tree_is_pkg_or_enclosing(rest, &other)) {
          error_msg("4.1.3(10)", simple_name->tok_source_position, "Using first expanded name interpretation",
                    "In the expanded name, the prefix for %s %s", designator_chars(new_designator(simple_name)),
                    "is ambiguous");
          p->tree_is_ambiguous = true;
          break;
        }
      }
      tree_struct *first = meanings.tree_info;
      // The flags are copied only when there is something to pass on. The ambiguity set just above
      // is among the conditions, so this test has to come after that loop.
      if (p->tree_depends_on_discriminant || p->tree_depends_on_acc_discrim || p->tree_depends_on_current_instance ||
          p->tree_error_status != 0 || p->tree_is_ambiguous || first->tree_depends_on_discriminant ||
          first->tree_depends_on_acc_discrim || first->tree_depends_on_current_instance)
        for (tree_struct *m = first; m != nullptr; m = m->tree_next) inherit_all_tree_booleans(m, p, nullptr);
      return meanings;
    }
    // A selected component of this interpretation.
    p->tree_next = nullptr;
    // Remembers whether the latest prefix interpretation was an error result, so that the final
    // message can be left out.
    last_plastic = p->tree_kind == tr_plastic;
    if (!last_plastic) {
      tree_list_ref candidates = {context, p};
      // The prefix may be a function without arguments, as in F.X, where X is a component of the
      // result. Its calls are tried beside the name itself.
      add_implicit_calls(&candidates);
      for (tree_struct *c = candidates.tree_info; c != nullptr;) {
        tree_struct *c_next = c->tree_next;
        c->tree_next = nullptr;
        tree_struct *base = c;
        // An access value is dereferenced on the way, so P.X works like P.all.X. An open type is
        // left alone because what it would designate is not yet known.
        if (tree_is_access_object(c) && !is_typed_wildcard(c)) {
          base = build_dereference_tree(tree_ref{context, c});
          base->tree_suboperands.dereference_suboperands.dereference_is_implicit = 1;
        }
        region_ref component_region = selectable_region(subtype_if_object_or_value(base));
        if (!is_null_region_ref(component_region)) {
          last_region = component_region;
          // The lookup is silent because another candidate may still have the component. An error
          // is given only after all of them have failed.
          tree_list_ref meanings = ovl_build_simple_name_interps(simple_name, component_region, false, false);
          if (meanings.tree_info != nullptr) {
            tree_list_ref selected = build_selected_tree_list(tree_ref{context, base}, meanings);
            if (selected.tree_info != nullptr) add_to_tree_list_ref(&result, selected.tree_info);
          }
        }
        c = c_next;
      }
    }
    p = next;
  }
  if (result.tree_info != nullptr) return result;
  source_position position = simple_name->tok_source_position;
  int32_t lexical_class = simple_name->tok_lexical_class;
  // Only these classes are treated as having a spelling in the token. Other tokens are reported by
  // their class name, without reading that member.
  if (lexical_class == IDENTIFIER || lexical_class == CHAR_LIT || lexical_class == CHAR_STRING) {
    static const char key[] = "selected component not found";
    spelling_struct *spelling = simple_name->tok_un.tok_un_string;
    // No message follows a plastic prefix, whose error is already known. The key uses the last
    // region searched, so the same component missing from the same type is reported once.
    if (!last_plastic &&
        !err_already_reported(const_cast<char *>(key), spelling != nullptr ? const_cast<char *>(spelling->sp_canon) : nullptr,
                              region_key(last_region)))
      error_msg("4.1.3(5)", position, "Ignoring future references", "No possible interpretation for selected component %s",
                spelling != nullptr ? spelling->sp_chars : "");
  } else {
    error_msg("4.1.3(3)", position, "Returning plastic tree", "The reserved word %s cannot be used as a selector name",
              token_class_print_name(lexical_class));
  }
  return plastic_list(position);
}

// ---------------------------------------------------------------------------
// Literals, null, box, association lists
// ---------------------------------------------------------------------------

tree_list_ref ovl_build_numeric_literal_interp(token_struct *literal) {
  const numeric_literal_struct &numeric = literal->tok_un.tok_un_numeric_literal;
  // The value is handed on as the literal's text together with its kind, real or integer, and no
  // number is computed here.
  return new_known_value_tree_ref(literal->tok_source_position, numeric.nl_is_real ? kv_real_kind : kv_integer_kind,
                                  numeric.nl_numeric_value->sp_chars);
}

tree_list_ref ovl_build_null_interp(source_position location) {
  return single(expr_current_context(), build_wildcard_null_literal(location));
}

tree_list_ref ovl_build_box_interp(source_position location) {
  return single(expr_current_context(), build_wildcard_box_tree(location));
}

tree_list_ref ovl_build_primary_from_assoc_list(source_position location, assoc_list_ptr assoc_list) {
  // A list that is only a parenthesized expression, such as (X), gives back the interpretations of
  // X itself. Anything else, such as (X, Y), becomes an aggregate whose type is left open.
  if (assoc_list_is_parenthesized_expr(assoc_list)) return assoc_list_expr(assoc_list);
  return single(expr_current_context(), build_wildcard_aggregate(location, assoc_list));
}

// ---------------------------------------------------------------------------
// Names as primaries
// ---------------------------------------------------------------------------

tree_list_ref ovl_build_primary_from_name(tree_list_ref name) {
  tree_struct *first = name.tree_info;
  if (first == nullptr) return name;
  source_position position = tree_source_position(first);
  // The location is saved now because the first tree may be replaced by a lookup or removed by the
  // filter below.
  source_position_ptr span = first->tree_location;
  // A token tree is a name that has not been looked up yet. As a primary, a string is a literal
  // and not an operator symbol, so it must be handled before the simple-name lookup could treat it
  // as one.
  if (first->tree_kind == tr_token) {
    token_struct *token = &first->tree_suboperands.token_suboperands.token;
    if (token->tok_lexical_class == CHAR_STRING)
      return single(name.tree_context, build_wildcard_string_literal(position, token->tok_un.tok_un_string));
    if (token->tok_lexical_class == IDENTIFIER) {
      name = ovl_build_simple_name_interps(token, NULL_REGION_REF, false, false);
      // A function name used as a primary may mean a call without arguments, so the calls are
      // added before the filter, which drops names that are not values.
      if (name.tree_info != nullptr && name.tree_info->tree_kind != tr_plastic) add_implicit_calls(&name);
      first = name.tree_info;
      if (first == nullptr) return plastic_list(position);
    }
  }
  if (first->tree_kind == tr_plastic) return name;
  tree_iterator iter;
  // The iterator is used because entries are removed and replaced during the walk, the first one
  // included.
  start_tree_iter_over(&iter, &name);
  for (tree_struct *tree = get_next_tree(&iter); tree != nullptr; tree = get_next_tree(&iter)) {
    // Subtypes and ranges are kept beside values because a primary can also be the right operand
    // of a membership test or part of a range.
    bool keep = tree_is_object_or_value(tree) || tree_is_subtype_mark(tree) || tree->tree_class == cl_subtype ||
                tree->tree_class == cl_range;
    if (!keep) {
      remove_tree_in_iterator(&iter);
      continue;
    }
    tree_struct *value = nullptr;
    // A static constant or named number is replaced by its value. tree then has to point to the
    // replacement, so that the location is set on the tree that stays in the list.
    if (tree->tree_kind == tr_sym && tree_is_static_constant_or_named_number(tree, &value)) {
      replace_tree_in_iterator(&iter, value);
      tree = value;
    }
    if (sourcepos_spanning_info_needed) tree->tree_location = span;
  }
  // Everything was filtered out, so the name exists but none of its meanings can stand in an
  // expression.
  if (name.tree_info == nullptr) {
    error_msg("4.4(8)", position, "Continuing", "Name has no interpretation as an object or value");
    return plastic_list(position);
  }
  return name;
}

tree_list_ref ovl_build_explicit_deref_interps(tree_list_ref prefix) {
  tree_struct *first = prefix.tree_info;
  if (first == nullptr || first->tree_kind == tr_plastic) return prefix;
  source_position position = tree_source_position(first);
  // With F.all, the access value may come from calling F, so the calls are added before looking
  // for access objects.
  add_implicit_calls(&prefix);
  tree_list_ref result = {prefix.tree_context, nullptr};
  tree_struct *last = nullptr;
  for (tree_struct *tree = prefix.tree_info; tree != nullptr; tree = tree->tree_next) {
    // Interpretations that are not access objects are dropped quietly; an error follows only if
    // none is left. The dereferences keep the order of the prefix.
    if (!tree_is_access_object(tree)) continue;
    tree_struct *deref = build_dereference_tree(tree_ref{prefix.tree_context, tree});
    deref->tree_next = nullptr;
    if (last == nullptr)
      result.tree_info = deref;
    else
      last->tree_next = deref;
    last = deref;
  }
  if (result.tree_info != nullptr) return result;
  // The prefix was not plastic, so this is a new error and gets its own message.
  error_msg_from_tree(first, "4.1(8)", position, "Continuing",
                      "The type of a name in an explicit dereference must be an access type");
  return plastic_list(position);
}

// ---------------------------------------------------------------------------
// Statement identifiers and discriminant names
// ---------------------------------------------------------------------------

stmt_sym_ref ovl_build_stmt_name_interp(token_struct *simple_name) {
  designator_ptr designator = new_designator(simple_name);
  tree_list_ref list = NULL_TREE_LIST_REF;
  // Uses the lookup meant for statement identifiers and looks only at the first entry. A symbol of
  // any other kind is treated like a name that was not found.
  if (vis_lookup_statement_identifier(designator, &list) == visible && list.tree_info != nullptr &&
      list.tree_info->tree_kind == tr_sym) {
    sym_ref sym = list.tree_info->tree_suboperands.sym_suboperands.sym;
    sym_kind_enum kind = sym_kind(sym);
    if (kind == SYM_KIND_STMT_LABEL || kind == SYM_KIND_BLOCK_STMT || kind == SYM_KIND_LOOP_STMT)
      return sym_to_stmt_sym(sym);
  }
  error_msg("5.1(10)", simple_name->tok_source_position, "Continuing",
            "The direct name %s does not denote a statement identifier", designator_chars(designator));
  // Callers get a null reference after the message and must test for it before using the symbol.
  return NULL_STMT_SYM_REF;
}

obj_sym_ref ovl_build_discrim_name_interp(token_struct *simple_name) {
  designator_ptr designator = new_designator(simple_name);
  tree_list_ref list = NULL_TREE_LIST_REF;
  // Only the current region is searched, so a discriminant of an enclosing type with the same name
  // is not accepted here.
  if (vis_lookup_direct_name_in_current_region(designator, &list) == visible && list.tree_info != nullptr &&
      list.tree_info->tree_kind == tr_sym) {
    sym_ref sym = list.tree_info->tree_suboperands.sym_suboperands.sym;
    // The kind of object is asked only once the symbol is known to be an object, since the
    // conversion needs that.
    if (sym_kind(sym) == SYM_KIND_OBJ && obj_sym_kind(sym_to_obj_sym(sym)) == OBJ_KIND_DISCRIM)
      return sym_to_obj_sym(sym);
  }
  error_msg("3.8.1(6)", simple_name->tok_source_position, "Continuing",
            "The direct name %s does not denote a discriminant name", designator_chars(designator));
  return NULL_OBJ_SYM_REF;
}
