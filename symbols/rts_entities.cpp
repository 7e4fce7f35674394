// Entities of the predefined library units and of the run-time library,
// found by name in units read from the program library on first need and
// cached for the run; and the run-time configuration package.
#include <cstring>

#include "diag.h"
#include "lci_units.h"
#include "sym_internal.h"

// Finds entities of the predefined and run-time packages by name and hands out symbols, subtypes,
// bounds and constants. A request goes from a named accessor to a library-unit search, then to a
// name search in that package's region, and a successful result is kept in global_rts or a file
// static so that later calls skip both searches. Missing subtypes become plastic ones, which are
// cached as well, while most other failures give a null reference and are searched for again. The
// configuration package is located separately and its location is kept, but its items are looked
// up by name on each call.
global_rts_struct global_rts = {};

// Package Ada's unit, System.Machine_Code, and the configuration package.
static comp_unit_ptr saved_ada_cu = nullptr;
static pkg_sym_ref machine_code_pkg = NULL_PKG_SYM_REF;
static pkg_sym_ref saved_config_pkg = NULL_PKG_SYM_REF;
// Separate from saved_config_pkg because null is a valid answer there: it means the search was
// made and found no configuration package.
static bool config_pkg_has_been_looked_up = false;

// The caches must be dropped together, since they hold references into the same units. A new file
// static that caches a unit or symbol needs a line here, or it would survive the reset.
void irts_reset_for_tests() {
  global_rts = global_rts_struct{};
  saved_ada_cu = nullptr;
  machine_code_pkg = NULL_PKG_SYM_REF;
  saved_config_pkg = NULL_PKG_SYM_REF;
  config_pkg_has_been_looked_up = false;
}

// ---------------------------------------------------------------------------
// General lookups
// ---------------------------------------------------------------------------

static const char *cu_name(comp_unit_ptr unit) {
  // The unit must not be null. The recorded unit name is preferred, then the symbol's expanded
  // name, and an empty string is the last resort so that messages still have something to print.
  if (unit->unit_info != nullptr && unit->unit_info->unit_name != nullptr) return unit->unit_info->unit_name;
  if (unit->sym.sym_ref_sym != nullptr) return sym_full_expanded_name(unit->sym);
  return "";
}

// Accepts null, so a search result can be passed in unchecked. The symbol is tested before its
// kind is asked for.
static bool cu_is_pkg(comp_unit_ptr unit) {
  return unit != nullptr && unit->sym.sym_ref_sym != nullptr && sym_kind(unit->sym) == SYM_KIND_PKG;
}

// A library unit found with the current source cleared, so that it is not
// attributed to the source being compiled; the current source and unit
// are restored afterwards.
static comp_unit_ptr find_lib_unit_quietly(comp_unit_ptr parent, const char *name) {
  source_info_struct *saved_source = current_src_info;
  unit_info_struct *saved_unit = current_unit_info;
  lci_set_current_source_null();
  // A null parent asks for a top-level unit, otherwise name is looked up as a child of parent. The
  // designator has no source position because no source text mentions the name.
  comp_unit_ptr found = lci_find_lib_unit(parent, new_dummy_designator(name, NULL_SOURCE_POSITION));
  lci_set_current_source(saved_source);
  // Assigned after the source has been set back, so the saved unit is what remains whatever that
  // call does to it.
  current_unit_info = saved_unit;
  return found;
}

// Failure is reported on every call, as nothing is remembered here; a caller that wants one
// message must cache the outcome.
comp_unit_ptr irts_top_level_libunit_cu(const char *libunit_name) {
  comp_unit_ptr found = find_lib_unit_quietly(nullptr, libunit_name);
  if (!cu_is_pkg(found)) {
    internal_msg(sym_current_token_position(), "Returning null CU", "Package %s not found", libunit_name);
    return nullptr;
  }
  // Callers keep this pointer, as pkg_ada_cu does for the whole run, so the unit must stay in
  // memory.
  lci_prevent_reclamation(found);
  return found;
}

// The package of a child unit (or of the parent itself for a null child),
// kept from reclamation; null when absent or not a package.
static pkg_sym_ref child_package(comp_unit_ptr parent_cu, const char *child) {
  if (parent_cu == nullptr) return NULL_PKG_SYM_REF;
  // With no child name the parent itself is the answer, and it is not pinned here; only a unit
  // found by the search below is.
  if (child == nullptr) return cu_is_pkg(parent_cu) ? sym_to_pkg_sym(parent_cu->sym) : NULL_PKG_SYM_REF;
  comp_unit_ptr found = find_lib_unit_quietly(parent_cu, child);
  if (!cu_is_pkg(found)) return NULL_PKG_SYM_REF;
  // The package reference, and the subtypes later cached from it, point into this unit, so it is
  // pinned before anything is handed out.
  lci_prevent_reclamation(found);
  return sym_to_pkg_sym(found->sym);
}

// A null parent returns without a message, so a missing Ada, already reported by
// irts_top_level_libunit_cu, does not bring a second report.
pkg_sym_ref irts_package(comp_unit_ptr parent_cu, const char *child) {
  if (parent_cu == nullptr) return NULL_PKG_SYM_REF;
  pkg_sym_ref pkg = child_package(parent_cu, child);
  if (pkg.sym_ref_sym == nullptr) {
    internal_msg(sym_current_token_position(), "Returning null pkg", "Package %s.%s not found", cu_name(parent_cu),
                 child != nullptr ? child : "");
  }
  return pkg;
}

sym_ref lookup_sym_in_rts_pkg_no_error(pkg_sym_ref pkg, const char *name) {
  if (pkg.sym_ref_sym == nullptr) return NULL_SYM_REF;
  region_ref region = pkg_region(pkg);
  if (region.region_ref_region == nullptr) return NULL_SYM_REF;
  tree_list_ref list = NULL_TREE_LIST_REF;
  if (vis_lookup_selector_name(new_dummy_designator(name, NULL_SOURCE_POSITION), region, &list) == not_found) {
    return NULL_SYM_REF;
  }
  // Only a single candidate is accepted. An overloaded name, with two or more entries in the list,
  // gives null just as a missing one does, rather than an arbitrary pick.
  if (list.tree_info == nullptr || list.tree_info->tree_next != nullptr) return NULL_SYM_REF;
  sym_ref sym = vis_candidate_sym(list, list.tree_info);
  // The list is not returned, so its context is applied to the symbol here; otherwise the caller
  // would lose it.
  if (list.tree_context != nullptr && sym.sym_ref_sym != nullptr) sym = sym_with_improvement(list.tree_context, sym);
  return sym;
}

sym_ref lookup_sym_in_rts_pkg(pkg_sym_ref pkg, const char *name) {
  sym_ref sym = lookup_sym_in_rts_pkg_no_error(pkg, name);
  if (sym.sym_ref_sym == nullptr) {
    // A null package has no name to print, so the text then ends "not found in package of RTS".
    internal_msg(sym_current_token_position(), "Returning NULL_SYM_REF", "Declaration for %s not found in package %s",
                 name, pkg.sym_ref_sym != nullptr ? sym_full_expanded_name(pkg_sym_to_sym(pkg)) : "of RTS");
  }
  return sym;
}

// A plastic first subtype on std_heap, so that it outlives every unit.
static subtype_ref std_plastic_subtype() {
  heap_struct *saved = mr_the_current_heap;
  // If std_heap has not been created yet, the subtype goes on the current heap. The previous heap
  // must be put back before returning, or later allocations would land on std_heap.
  if (global_std.std_heap != nullptr) mr_the_current_heap = global_std.std_heap;
  subtype_ref plastic = new_plastic_first_subtype();
  mr_the_current_heap = saved;
  return plastic;
}

// A name that denotes something other than a subtype, such as an object, is treated like a missing
// one.
static subtype_ref subtype_of_sym(sym_ref sym) {
  if (sym.sym_ref_sym == nullptr || sym_kind(sym) != SYM_KIND_SUBTYPE) return NULL_SUBTYPE_REF;
  return subtype_sym_subtype(sym_to_subtype_sym(sym));
}

// A null parent, a missing child, a missing or overloaded name and a symbol of the wrong kind all
// arrive here as null and become a new plastic subtype. Callers therefore detect failure with
// subtype_is_plastic, not with a null test.
subtype_ref irts_subtype_no_error(comp_unit_ptr parent_cu, const char *child, const char *type_name) {
  subtype_ref st = subtype_of_sym(lookup_sym_in_rts_pkg_no_error(child_package(parent_cu, child), type_name));
  return is_null_subtype_ref(st) ? std_plastic_subtype() : st;
}

// ---------------------------------------------------------------------------
// Cached subtypes
// ---------------------------------------------------------------------------

static comp_unit_ptr pkg_ada_cu() {
  // Only success is kept. If Ada is missing, each call searches and reports again, though the
  // subtype accessors limit this by caching their plastic results.
  if (saved_ada_cu != nullptr) return saved_ada_cu;
  saved_ada_cu = irts_top_level_libunit_cu("Ada");
  return saved_ada_cu;
}

// A type of a child of `parent` (Ada, or System for its storage pools);
// a failure is cached as a plastic subtype and reported once.
static subtype_ref child_unit_subtype(subtype_ref *cache, comp_unit_ptr parent, const char *child,
                                      const char *type_name, bool report) {
  if (!is_null_subtype_ref(*cache)) return *cache;
  subtype_ref st = irts_subtype_no_error(parent, child, type_name);
  // A null parent suppresses the message, but the plastic subtype is still cached below, so the
  // type stays plastic until the caches are reset even if the parent could be found later.
  if (report && parent != nullptr && subtype_is_plastic(st)) {
    internal_msg(sym_current_token_position(), "Returning plastic subtype", "Type %s.%s.%s not found", cu_name(parent),
                 child, type_name);
  }
  *cache = st;
  return st;
}

static subtype_ref ada_subtype(subtype_ref *cache, const char *child, const char *type_name, bool report = true) {
  // Tested here as well as in the callee because pkg_ada_cu() is evaluated before the call;
  // without this a cached type could still trigger a search for Ada and its message.
  if (!is_null_subtype_ref(*cache)) return *cache;
  return child_unit_subtype(cache, pkg_ada_cu(), child, type_name, report);
}

// A type declared directly in System.
static subtype_ref system_subtype(subtype_ref *cache, const char *type_name) {
  if (!is_null_subtype_ref(*cache)) return *cache;
  comp_unit_ptr system = pkg_system_cu();
  subtype_ref st = NULL_SUBTYPE_REF;
  // If System is absent or not a package, st stays null and takes the same path as a missing type.
  if (cu_is_pkg(system)) st = subtype_of_sym(lookup_sym_in_rts_pkg_no_error(sym_to_pkg_sym(system->sym), type_name));
  if (is_null_subtype_ref(st)) {
    st = std_plastic_subtype();
    // Without a System unit there is no name to report, so the plastic subtype is cached silently.
    if (system != nullptr) {
      internal_msg(sym_current_token_position(), "Returning plastic subtype", "Type %s.%s not found", cu_name(system),
                   type_name);
    }
  }
  *cache = st;
  return st;
}

subtype_ref subtype_exception_occurrence() {
  return ada_subtype(&global_rts.exception_occurrence, "Exceptions", "Exception_Occurrence");
}
subtype_ref subtype_exception_id() { return ada_subtype(&global_rts.exception_id, "Exceptions", "Exception_Id"); }
subtype_ref subtype_tags_tag() { return ada_subtype(&global_rts.tags_tag, "Tags", "Tag"); }
subtype_ref subtype_real_time_time() { return ada_subtype(&global_rts.real_time_time, "Real_Time", "Time"); }
subtype_ref subtype_task_identification_task_id() {
  return ada_subtype(&global_rts.task_identification_task_id, "Task_Identification", "Task_Id");
}
// Passes false for report, so a missing type gives no message about the type itself and the
// plastic result has to be noticed by the caller.
subtype_ref subtype_controlled() {
  return ada_subtype(&global_rts.finalization_controlled, "Finalization", "Controlled", false);
}
subtype_ref subtype_limited_controlled() {
  return ada_subtype(&global_rts.finalization_limited_controlled, "Finalization", "Limited_Controlled", false);
}
subtype_ref subtype_ada_interrupt_id() { return ada_subtype(&global_rts.ada_interrupt_id, "Interrupts", "Interrupt_ID"); }
subtype_ref subtype_ada_root_stream_type() {
  return ada_subtype(&global_rts.ada_root_stream_type, "Streams", "Root_Stream_Type");
}
subtype_ref subtype_ada_stream_element_array() {
  return ada_subtype(&global_rts.ada_stream_element_array, "Streams", "Stream_Element_Array");
}

subtype_ref subtype_calendar_time() {
  if (!is_null_subtype_ref(global_rts.calendar_time)) return global_rts.calendar_time;
  // The internal message is turned off because a missing type gets a user-level error below.
  subtype_ref st = child_unit_subtype(&global_rts.calendar_time, pkg_ada_cu(), "Calendar", "Time", false);
  // The error is given only if neither feature is ruled out by the current restrictions. As the
  // plastic subtype is already cached, the first call decides: if restrictions silence it then,
  // later calls return at the top and stay silent too.
  if (subtype_is_plastic(st) && !lci_feature_violates_current_restrictions(F_CALENDAR) &&
      !lci_feature_violates_current_restrictions(F_DELAY)) {
    error_msg("9.6(6)", sym_current_token_position(), "provide package Ada.Calendar or specify pragma Restrictions(No_Calendar)",
              "Type Ada.Calendar.Time not found");
  }
  return st;
}

subtype_ref subtype_root_storage_pool() {
  // Checked before the call so that pkg_system_cu() is not evaluated when the type is already
  // known.
  if (!is_null_subtype_ref(global_rts.root_storage_pool)) return global_rts.root_storage_pool;
  return child_unit_subtype(&global_rts.root_storage_pool, pkg_system_cu(), "Storage_Pools", "Root_Storage_Pool", true);
}

subtype_ref subtype_system_address() { return system_subtype(&global_rts.system_address, "Address"); }
subtype_ref subtype_system_any_priority() { return system_subtype(&global_rts.system_any_priority, "Any_Priority"); }
subtype_ref subtype_system_priority() { return system_subtype(&global_rts.system_priority, "Priority"); }
subtype_ref subtype_system_interrupt_priority() {
  return system_subtype(&global_rts.system_interrupt_priority, "Interrupt_Priority");
}
subtype_ref subtype_system_bit_order() { return system_subtype(&global_rts.system_bit_order, "Bit_Order"); }

// ---------------------------------------------------------------------------
// Priority bounds and constants of System
// ---------------------------------------------------------------------------

// A bound of a priority subtype; a missing subtype (plastic, so without
// bounds) is not cached.
static tree_ref priority_bound(tree_ref *cache, subtype_ref (*accessor)(), bool high) {
  // The accessor is passed as a function so that a cached bound is returned without asking for the
  // subtype at all.
  if (cache->tree_info != nullptr) return *cache;
  subtype_ref st = accessor();
  // The accessor has cached the plastic subtype itself, so repeated calls return null here without
  // repeating its message.
  if (is_null_subtype_ref(st) || subtype_is_plastic(st)) return NULL_TREE_REF;
  // The result is a tree, not a number: for a subtype with range 1 .. 20, high false gives the
  // tree for 1 and high true the tree for 20.
  tree_ref bound = high ? subtype_high_bound(st) : subtype_low_bound(st);
  if (bound.tree_info != nullptr) *cache = bound;
  return bound;
}

tree_ref any_priority_first() { return priority_bound(&global_rts.any_priority_first, subtype_system_any_priority, false); }
tree_ref any_priority_last() { return priority_bound(&global_rts.any_priority_last, subtype_system_any_priority, true); }
tree_ref priority_first() { return priority_bound(&global_rts.priority_first, subtype_system_priority, false); }
tree_ref priority_last() { return priority_bound(&global_rts.priority_last, subtype_system_priority, true); }
tree_ref interrupt_priority_first() {
  return priority_bound(&global_rts.interrupt_priority_first, subtype_system_interrupt_priority, false);
}
tree_ref interrupt_priority_last() {
  return priority_bound(&global_rts.interrupt_priority_last, subtype_system_interrupt_priority, true);
}

// The initialization of a constant of System; a missing one is not cached,
// so it is reported at every use.
static tree_ref system_constant(tree_ref *cache, const char *name) {
  if (cache->tree_info != nullptr) return *cache;
  comp_unit_ptr system = pkg_system_cu();
  if (system == nullptr) return NULL_TREE_REF;
  if (!cu_is_pkg(system)) {
    internal_msg(sym_current_token_position(), "Returning null pkg", "Package %s.%s not found", cu_name(system), "");
    return NULL_TREE_REF;
  }
  sym_ref sym = lookup_sym_in_rts_pkg(sym_to_pkg_sym(system->sym), name);
  // A missing name has been reported by the lookup, whereas a symbol that is not an object gives
  // null without a message.
  if (sym.sym_ref_sym == nullptr || sym_kind(sym) != SYM_KIND_OBJ) return NULL_TREE_REF;
  tree_ref init = obj_initialization_expr(sym_to_obj_sym(sym));
  if (init.tree_info != nullptr) *cache = init;
  return init;
}

tree_ref default_priority() { return system_constant(&global_rts.default_priority, "Default_Priority"); }
tree_ref max_binary_modulus() { return system_constant(&global_rts.max_binary_modulus, "Max_Binary_Modulus"); }
tree_ref max_nonbinary_modulus() { return system_constant(&global_rts.max_nonbinary_modulus, "Max_Nonbinary_Modulus"); }
tree_ref system_storage_unit() { return system_constant(&global_rts.system_storage_unit, "Storage_Unit"); }

// ---------------------------------------------------------------------------
// Stream subprograms and System.Machine_Code
// ---------------------------------------------------------------------------

static subp_sym_ref streams_subp(subp_sym_ref *cache, const char *name) {
  if (cache->sym_ref_sym != nullptr) return *cache;
  comp_unit_ptr ada = pkg_ada_cu();
  pkg_sym_ref streams = irts_package(ada, "Streams");
  if (streams.sym_ref_sym == nullptr) return NULL_SUBP_SYM_REF;
  sym_ref sym = lookup_sym_in_rts_pkg(streams, name);
  // The cache is filled only by a subprogram. Otherwise it is still null when returned, and the
  // next call repeats the search.
  if (sym.sym_ref_sym != nullptr && sym_kind(sym) == SYM_KIND_SUBP) *cache = sym_to_subp_sym(sym);
  return *cache;
}

subp_sym_ref subp_ada_streams_write() { return streams_subp(&global_rts.ada_streams_write, "Write"); }
subp_sym_ref subp_ada_streams_read() { return streams_subp(&global_rts.ada_streams_read, "Read"); }

pkg_sym_ref pkg_machine_code() {
  // A null result is stored but does not count as cached, so a missing package is searched for
  // again on the next call.
  if (machine_code_pkg.sym_ref_sym != nullptr) return machine_code_pkg;
  machine_code_pkg = irts_package(pkg_system_cu(), "Machine_Code");
  return machine_code_pkg;
}

// ---------------------------------------------------------------------------
// The run-time configuration package
// ---------------------------------------------------------------------------

// The configuration package (possibly null) in *pkg; FALSE while System's
// own declaration is compiled, when there is none for the call.
static bool configuration_pkg(pkg_sym_ref *pkg) {
  if (config_pkg_has_been_looked_up) {
    *pkg = saved_config_pkg;
    return true;
  }
  comp_unit_ptr unit = current_comp_unit;
  // Only the declaration of System is singled out, compared without regard to case; its body goes
  // on to the search. Leaving before the flag is set keeps this answer temporary, so a later call
  // from another unit still performs the lookup.
  if (unit != nullptr && unit->unit_info != nullptr && unit->unit_info->unit_name != nullptr &&
      strcasecmp(unit->unit_info->unit_name, "System") == 0 && unit->unit_info->unit_kind == PKG_DECL) {
    return false;
  }
  comp_unit_ptr system = pkg_system_cu();
  comp_unit_ptr rts = system != nullptr ? find_lib_unit_quietly(system, "rts") : nullptr;
  if (cu_is_pkg(rts)) {
    lci_prevent_reclamation(rts);
    const char *id = fdrv_opts.rts_config_id;
    // With rts_config_id "fast" the package is the child "fast" of rts; with a null or empty id it
    // is rts itself. A named child that cannot be found gives null, with no message and no
    // fallback to rts.
    saved_config_pkg = id != nullptr && id[0] != '\0' ? child_package(rts, id) : sym_to_pkg_sym(rts->sym);
  }
  // Set even when nothing was found, so the search is made once and rts_config_id has no effect
  // after this point.
  config_pkg_has_been_looked_up = true;
  *pkg = saved_config_pkg;
  return true;
}

sym_ref irts_configuration_sym(const char *configuration_item_name) {
  pkg_sym_ref pkg = NULL_PKG_SYM_REF;
  // Null covers no package, an absent item and System's declaration being compiled; the caller
  // cannot tell them apart.
  if (!configuration_pkg(&pkg)) return NULL_SYM_REF;
  return lookup_sym_in_rts_pkg_no_error(pkg, configuration_item_name);
}

sym_ref irts_configuration_sym_wrap(const char *configuration_item_name) {
  return irts_configuration_sym(configuration_item_name);
}

bool irts_configuration_bool(const char *configuration_bool_name) {
  sym_ref sym = irts_configuration_sym(configuration_bool_name);
  // Configuration items are optional, so an absent one means false and is not reported.
  if (sym.sym_ref_sym == nullptr) return false;
  if (sym_kind(sym) == SYM_KIND_OBJ) {
    obj_sym_ref obj = sym_to_obj_sym(sym);
    tree_ref init = obj_initialization_expr(obj);
    tree_ref value = NULL_TREE_REF;
    // The order matters: the initialization is checked for null before its static value is asked
    // for. The object must be a stand-alone constant whose subtype equals std_boolean.
    if (obj_sym_kind(obj) == OBJ_KIND_STAND_ALONE && obj_is_constant(obj) &&
        subtype_refs_are_equal(obj_subtype(obj), global_std.std_boolean) && init.tree_info != nullptr &&
        tree_ref_has_static_value(init, &value)) {
      // The evaluation may succeed without filling in value, in which case the initialization
      // expression is read directly.
      ui_ptr v = tree_ref_known_integer_value(value.tree_info != nullptr ? value : init);
      // Boolean values are read by position, False being 0 and True 1, so a constant initialized
      // to True yields 1 and the result is true.
      if (known_value_is_present(v)) return !ui_is_zero(v);
    }
  }
  // Reached when the item exists but is of another kind, is not constant, or has no known static
  // value. Nothing is cached, so the message comes with each query.
  internal_msg(sym_current_token_position(), "presuming Boolean is FALSE",
               "Symbol %s in configuration package is not a statically initialized constant Boolean object",
               configuration_bool_name);
  return false;
}
