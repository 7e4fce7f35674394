// The browser engine's dotted names and instances: the definitions a
// dotted name such as Obj.Comp.Field passes through, the uses of exactly
// that name, and every object or component of a given type written as the
// dotted name that reaches it.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "search.h"
#include "brs.h"

namespace {

// The instances found by the running search.
xref_full_defs_list_ptr all_full_defs_instances = nullptr;

// Type definitions whose uses are being followed, each with the length of
// the path at that point: meeting one again with the same path means the
// types lead back to themselves with no component between, which only a
// damaged file can say.
std::vector<std::pair<xref_def_t, size_t>> types_in_progress;

// Recursion over components stops at this depth.
constexpr size_t MAX_INSTANCE_DEPTH = 1000;

// A null list counts as 0. The length tells xref_find_instance_from_ref_use how many components
// the path holds.
size_t list_length(xref_def_list_ptr list) {
  size_t n = 0;
  for (xref_def_node_struct *x = list == nullptr ? nullptr : list->first; x != nullptr; x = x->next) ++n;
  return n;
}

// Takes the last node off a definition list; returns the list (null when
// it became empty).
xref_def_list_ptr drop_last(xref_def_list_ptr list) {
  if (list == nullptr) return nullptr;
  // With a single node the list itself goes too, which is left to xref_def_list_discard_first.
  // Below, the nodes link forward only, so the one before the last is found by walking from the
  // front.
  if (list->first == list->last) return xref_def_list_discard_first(list);
  xref_def_node_struct *x = list->first;
  while (x->next != list->last) x = x->next;
  std::free(list->last);
  x->next = nullptr;
  list->last = x;
  return list;
}

void free_def_list(xref_def_list_ptr list) {
  while (list != nullptr) list = xref_def_list_discard_first(list);
}

// Relies on the order of the enumeration: the values from ARRAY_VARIABLE_DEF to
// ACCESS_VARIABLE_DEF must all be kinds of object.
bool is_object_kind(int k) { return k == VARIABLE_DEF || (k >= ARRAY_VARIABLE_DEF && k <= ACCESS_VARIABLE_DEF); }
bool is_type_kind(int k) {
  return k == TYPE_DEF || k == SUBTYPE_DEF || k == DERIVED_TYPE_DEF || k == ACCESS_TYPE_DEF || k == ARRAY_TYPE_DEF ||
         k == RECORD_TYPE_DEF;
}

}  // namespace

// ---------------------------------------------------------------------------
// Components of a dotted name
// ---------------------------------------------------------------------------

void start_iter_over_name(const char *name, full_name_iter *name_iter) {
  // The iterator points at the name and does not copy it, so the name must outlive it. If the
  // allocation fails the iterator is null, which get_next_simple_name treats as an exhausted name.
  full_name_struct *it = static_cast<full_name_struct *>(std::malloc(sizeof(full_name_struct)));
  if (it != nullptr) {
    it->name = name == nullptr ? "" : name;
    it->position = 0;
    it->name_length = std::strlen(it->name);
  }
  *name_iter = it;
}

void end_iter_over_name(full_name_iter *name_iter) {
  std::free(*name_iter);
  *name_iter = nullptr;
}

// The iterator stays allocated when the name is exhausted: a matcher that
// backtracks sets its position back, so it is released only by the search
// that made it (end_iter_over_name).
bool get_next_simple_name(full_name_iter *name_iter, char *name) {
  // The buffer must have BRS_NAME_SIZE bytes. It holds an empty string whenever the result is
  // false.
  name[0] = '\0';
  full_name_struct *it = *name_iter;
  // After the last part the position is one past the terminator, so this test must come before the
  // text is read.
  if (it == nullptr || it->position > it->name_length) return false;
  const char *at = it->name + it->position;
  if (*at == '\0' || *at == '.') return false;
  // The position moves over the whole part, but the name stops at a parenthesis.
  // "Obj.Comp(3).Field" gives Obj, then Comp with the position moving from 4 to 12, then Field.
  size_t len = std::strcspn(at, ".");
  size_t simple = std::strcspn(at, ".(");
  if (simple == 0) return false;
  // An overlong name is cut to fit the buffer, while the position still advances by its full
  // length.
  size_t keep = simple < BRS_NAME_SIZE - 1 ? simple : BRS_NAME_SIZE - 1;
  std::memcpy(name, at, keep);
  name[keep] = '\0';
  it->position += len + 1;
  return true;
}

// ---------------------------------------------------------------------------
// Matching a dotted name in a source
// ---------------------------------------------------------------------------

bool simple_name_def_for_context(const char *simple_name, full_name_iter name_iter, xref_def_t parent_def,
                                 source_info_struct *source_info, xref_def_list_ptr *def_list) {
  // Tries each definition with this name and calls itself for the next part of the dotted name.
  // When the rest does not match, it undoes the step and tries the next definition.
  if (source_info == nullptr || name_iter == nullptr) return false;
  xrn_info_table *names = lti_source_xrn_hashtbl(source_info);
  if (names == nullptr) return false;
  xrn_info_list_struct *entries = lbh_lookup_xrn_info_list(names, simple_name);
  xrn_info_list_struct *eit;
  start_xrn_info_iter_over(&eit, entries);
  while (xrn_info_struct *x = get_next_xrn_info(&eit)) {
    if (lti_xrn_name(x) == nullptr || strcasecmp(lti_xrn_name(x), simple_name) != 0) continue;
    xref_def_t d = xref_def_from_xrn_info(x);
    if (def_null(d) || xref_def_kind(d) == COMPLETION_DEF) continue;
    // From the second part on, a definition must belong to the parent found so far. For the first
    // part the parent may be null, and then any definition in the source will do.
    if (!def_null(parent_def) && !xref_def_equal(xref_get_parent(d), parent_def)) continue;

    xref_def_t next_parent = parent_def;
    bool added = false;
    // Units, subprograms and packages narrow the search without joining the list; other
    // definitions are added, and an object of a record type leads into that type. For Pkg.Obj.Comp
    // the list becomes Obj, Comp.
    if (xref_def_is_subp(d) || xref_def_is_comp_unit(d) || xref_def_is_pkg(d)) {
      next_parent = d;
    } else {
      *def_list = xref_def_list_add(*def_list, d.def_base, d.def_index);
      added = true;
      xref_def_t u = xref_underlying_def_of_def(d);
      if (xref_def_is_record_type(u)) next_parent = u;
    }

    size_t saved = name_iter->position;
    char next[BRS_NAME_SIZE];
    // This copies the pointer, not the iterator, so the call below moves the position of name_iter
    // too. That is why it was saved.
    full_name_iter iter = name_iter;
    if (!get_next_simple_name(&iter, next)) {
      // The name is used up. It matches if the path has at least one listed definition; a name
      // made up of units alone does not.
      if (*def_list != nullptr) return true;
      name_iter->position = saved;
      return false;
    }
    // A record type can be declared in another source than the object, so the next part is looked
    // up in the source of its parent.
    source_info_struct *next_source = def_null(next_parent) ? source_info : xref_def_source_info(next_parent);
    if (simple_name_def_for_context(next, name_iter, next_parent, next_source, def_list)) return true;
    // Position and list go back to what they were before this definition, so the next one starts
    // from the same state.
    name_iter->position = saved;
    if (added) *def_list = drop_last(*def_list);
  }
  return false;
}

brs_status_enum brs_find_full_defs_in_source(const char *rest_of_name, source_info_struct *source_info,
                                             xref_full_defs_ptr *full_defs) {
  *full_defs = nullptr;
  full_name_iter iter;
  start_iter_over_name(rest_of_name, &iter);
  char first[BRS_NAME_SIZE];
  if (!get_next_simple_name(&iter, first)) {
    if (brs_opts.brso_vverb) std::fprintf(stderr, "find_full_defs_from_full_name: no name");
    end_iter_over_name(&iter);
    return BRS_NO_PARENT;
  }
  // The tests run from left to right, so a null source is not asked for its name. The file must be
  // read before its names can be matched.
  if (source_info == nullptr || brs_current_lib == nullptr ||
      !xref_read_file(brs_current_lib, lti_source_name(source_info), source_info)) {
    end_iter_over_name(&iter);
    return BRS_MISSING_INFO_FILE;
  }
  xref_def_list_ptr matches = nullptr;
  bool ok = simple_name_def_for_context(first, iter, DEF_NULL, source_info, &matches);
  end_iter_over_name(&iter);
  if (!ok) {
    free_def_list(matches);
    return BRS_BAD_REF;
  }
  *full_defs = xref_new_full_defs(matches);
  free_def_list(matches);
  return BRS_SUCCESS;
}

// Tries the sources that could hold the name in turn: the declaration of the first unit, its body,
// then subunits with ever longer names. A match or a file that cannot be read ends the search.
brs_status_enum brs_find_full_defs_from_full_name(const char *name, const char *, xref_full_defs_ptr *full_defs) {
  *full_defs = nullptr;
  if (!brs_opts.brso_use_xrn_names) return BRS_MISSING_INFO_FILE;
  if (name == nullptr || brs_current_lib == nullptr) return BRS_NO_DEF;
  const char *at = name;
  while (*at == '.') ++at;
  size_t len = std::strcspn(at, ".");
  if (len == 0) return BRS_NO_DEF;
  std::string unit_name(at, len);
  const char *rest = at + len;

  bool as_decl = true;
  unit_info_struct *unit = lti_lib_unit_info_of_class(unit_name.c_str(), brs_current_lib, DECL_CLASS);
  if (unit == nullptr) {
    // Remembers that the body has already been chosen, so it is not tried a second time below.
    as_decl = false;
    unit = lti_lib_unit_info_of_class(unit_name.c_str(), brs_current_lib, BODY_CLASS);
  }
  if (unit == nullptr) return BRS_NO_DEF;
  source_info_struct *last = lti_unit_source(unit);
  brs_status_enum status = brs_find_full_defs_in_source(at, last, full_defs);
  if (status == BRS_SUCCESS || status == BRS_MISSING_INFO_FILE) return status;

  if (as_decl) {
    unit_info_struct *body = lti_lib_unit_info_of_class(unit_name.c_str(), brs_current_lib, BODY_CLASS);
    if (body == nullptr) return BRS_NO_DEF;
    // A declaration and a body in the same source need one search, not two.
    if (lti_unit_source(body) != last) {
      last = lti_unit_source(body);
      status = brs_find_full_defs_in_source(at, last, full_defs);
      if (status == BRS_SUCCESS || status == BRS_MISSING_INFO_FILE) return status;
    }
  }

  // The subunit name grows by one part per round. For P.Q.R.X the rounds try P.Q with R.X left to
  // find, then P.Q.R with X; a subunit that does not exist ends the search.
  std::string subunit = unit_name;
  while (*rest == '.') {
    ++rest;
    size_t n = std::strcspn(rest, ".");
    if (n == 0) break;
    subunit += ".";
    subunit.append(rest, n);
    rest += n;
    unit_info_struct *su = lti_lib_unit_info_of_class(subunit.c_str(), brs_current_lib, SUBUNIT_CLASS);
    if (su == nullptr) return BRS_NO_DEF;
    if (lti_unit_source(su) != last) {
      last = lti_unit_source(su);
      status = brs_find_full_defs_in_source(*rest == '.' ? rest + 1 : rest, last, full_defs);
      if (status == BRS_SUCCESS || status == BRS_MISSING_INFO_FILE) return status;
    }
  }
  return BRS_NO_DEF;
}

// ---------------------------------------------------------------------------
// Uses of a dotted name
// ---------------------------------------------------------------------------

brs_status_enum brs_find_uses_for_full_defs(xref_full_defs_ptr full_defs, xref_ref_class_enum ref_class, int kind,
                                            xref_ref_list_ptr *ref_list) {
  *ref_list = nullptr;
  xref_def_t field = xref_last_field_of_full_defs(full_defs);
  xref_def_t prefix = xref_prefix_of_full_defs(full_defs);
  // A path of a single definition has no prefix to compare, so the ordinary search is enough.
  if (xref_def_equal(field, prefix)) return brs_find_uses_for_def(field, ref_class, kind, ref_list);

  xref_ref_list_ptr scratch = nullptr;
  brs_status_enum own = brs_find_uses_for_one_def(field, ref_class, kind, &scratch);
  if (own != BRS_SUCCESS && own != BRS_NO_REFS) {
    xref_ref_list_free(scratch);
    return own;
  }
  xref_def_t completion = xref_get_completion(field);
  brs_status_enum other = BRS_NO_REFS;
  // Uses may also be recorded against the completion of the field, so they are gathered into the
  // same list. A failure here frees what was found so far and leaves the result null.
  if (!def_null(completion) && !xref_def_equal(completion, field)) {
    other = brs_find_uses_for_one_def(completion, ref_class, kind, &scratch);
    if (other != BRS_SUCCESS && other != BRS_NO_REFS && other != BRS_ILLEGAL_TOP_LEVEL) {
      xref_ref_list_free(scratch);
      return other;
    }
  }
  if (other != BRS_SUCCESS && own != BRS_SUCCESS) {
    xref_ref_list_free(scratch);
    return BRS_NO_REFS;
  }
  while (scratch != nullptr) {
    xref_ref_t r = xref_ref_list_first(scratch);
    scratch = xref_ref_list_discard_first(scratch);
    // The search above finds the field under any object, so each use is checked by its prefix.
    // Asked for A.F, it keeps uses written A.F and drops those written B.F; a use with no prefix
    // is dropped as well.
    xref_ref_t p = xref_prefix_ref_of_ref(r);
    if (ref_null(p)) continue;
    if (xref_full_defs_are_equal(xref_full_defs_of_prefix_ref(p), full_defs))
      *ref_list = xref_ref_list_add(*ref_list, r.ref_base, r.ref_index);
  }
  return *ref_list == nullptr ? BRS_NO_REFS : BRS_SUCCESS;
}

// ---------------------------------------------------------------------------
// Instances of a type
// ---------------------------------------------------------------------------

xref_def_list_ptr xref_find_instance_from_ref_use(xref_def_t def, xref_def_list_ptr def_list) {
  // The path comes back as it was given, because xref_find_new_instances takes off again what it
  // puts on. Instances are gathered in all_full_defs_instances instead.
  size_t depth = list_length(def_list);
  for (const auto &t : types_in_progress)
    if (xref_def_equal(t.first, def) && t.second == depth) return def_list;
  // Both the path and the chain of types are limited, since either can grow with the recursion.
  if (depth > MAX_INSTANCE_DEPTH || types_in_progress.size() > MAX_INSTANCE_DEPTH) return def_list;
  types_in_progress.push_back({def, depth});

  xref_ref_list_ptr uses = nullptr;
  brs_status_enum own = brs_find_uses_for_one_def(def, ALL_REF_KINDS, NYI_REF, &uses);
  xref_def_t completion = xref_get_completion(def);
  if ((own == BRS_SUCCESS || own == BRS_NO_REFS) && !def_null(completion) && !xref_def_equal(completion, def))
    brs_find_uses_for_one_def(completion, ALL_REF_KINDS, NYI_REF, &uses);
  while (uses != nullptr) {
    xref_ref_t r = xref_ref_list_first(uses);
    uses = xref_ref_list_discard_first(uses);
    int k = xref_ref_kind(r);
    // These uses lead from the type to what is declared with it: a subtype, a derived or access
    // type, or a variable. Array types are reached through a separate call.
    if (k == PARENT_OF_SUBTYPE_REF || k == PARENT_OF_DERIVED_TYPE_REF || k == TYPE_FOR_VARIABLE_REF ||
        k == PARENT_OF_ACCESS_TYPE_REF)
      def_list = xref_find_new_instances(xref_get_prev_type(r), def_list);
    else if (k == COMPONENT_OF_ARRAY_TYPE_REF)
      def_list = xref_find_new_instances(xref_get_prev_array_type(r), def_list);
  }
  types_in_progress.pop_back();
  return def_list;
}

// Works outward from a type to whole objects. If component C of record R has the type and V is an
// object of type R, the path becomes C, then V, C, which is recorded as V.C.
xref_def_list_ptr xref_find_new_instances(xref_def_t def, xref_def_list_ptr def_list) {
  // A definition already on the path ends this branch. A record with a component that points to
  // the same record would otherwise lead round without end.
  if (def_null(def) || xref_def_in_def_list(def_list, def)) return def_list;
  int k = xref_def_kind(def);
  if (is_type_kind(k)) {
    def_list = xref_find_instance_from_ref_use(def, def_list);
    xref_def_t incomplete = xref_get_incomplete_type_of_real_record_def(def);
    if (!def_null(incomplete) && !xref_def_equal(incomplete, def)) def_list = xref_find_new_instances(incomplete, def_list);
  } else if (is_object_kind(k)) {
    xref_def_t parent = xref_get_parent(def);
    // Added at the front because the search goes from the inner component to the outer object,
    // while the dotted name is read the other way.
    def_list = xref_def_list_add_front(def_list, def.def_base, def.def_index);
    // An object whose parent is a record type is a component, so the search goes on with the uses
    // of that record. Any other object completes the name.
    if (xref_def_is_record_type(parent)) {
      def_list = xref_find_instance_from_ref_use(parent, def_list);
      xref_def_t incomplete = xref_get_incomplete_type_of_real_record_def(parent);
      if (!def_null(incomplete) && !xref_def_equal(incomplete, parent))
        def_list = xref_find_new_instances(incomplete, def_list);
    } else {
      xref_full_defs_ptr chain = xref_new_full_defs(def_list);
      // The same name can be reached by more than one route, so it is added once.
      if (!xref_full_defs_in_full_defs_list(all_full_defs_instances, chain))
        all_full_defs_instances = xref_full_defs_list_add(all_full_defs_instances, chain);
    }
    // Takes off the definition added above, so the caller sees its own path again.
    def_list = xref_def_list_discard_first(def_list);
  } else if (k == COMPLETION_DEF) {
    def_list = xref_find_instance_from_ref_use(xref_get_parent(def), def_list);
  }
  return def_list;
}

brs_status_enum brs_find_all_instances(xref_def_t def, xref_full_defs_list_ptr *full_defs_list) {
  // The search keeps its state in module variables, so one search must finish before another
  // starts. An earlier result is not freed here; it stays with the caller that received it.
  all_full_defs_instances = nullptr;
  types_in_progress.clear();
  xref_def_list_ptr path = xref_find_new_instances(def, nullptr);
  free_def_list(path);
  *full_defs_list = all_full_defs_instances;
  return all_full_defs_instances == nullptr ? BRS_NO_REFS : BRS_SUCCESS;
}
