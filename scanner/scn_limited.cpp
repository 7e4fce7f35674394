// Limited views of needed units: the compilation units, limited-view
// package symbols and incomplete types that a whole-file scan with the
// limited-view flag makes. Compiled into the front end (it needs the
// symbol layer); the scanner reaches it through scn_limited_view_ops.
#include <vector>

#include "heap.h"
#include "ilgen.h"
#include "lci_units.h"
#include "options.h"
#include "scn_limited.h"
#include "symbols.h"
#include "types.h"

namespace {

// The compilation unit being scanned for its limited view.
struct limited_unit_state {
  bool open = false;
  region_view_struct *unit_top = nullptr;
  // The defining name of the library package scanned so far: its last
  // component, and the library unit that the components before it name.
  designator_ptr last_component = nullptr;
  comp_unit_ptr parent = nullptr;
  // A component before the last names no library unit: the unit gets no
  // symbol (named without its parent it would pass for another unit).
  bool parent_missing = false;
  // The limited package whose visible part is being scanned, and how many
  // package region states are open (a unit abandoned past the nesting
  // bound leaves its package open; the unit's end closes it).
  pkg_sym_ref pkg = NULL_PKG_SYM_REF;
  int open_pkg_states = 0;
};

limited_unit_state state;
// The states of the units whose scan is suspended while the limited view of
// a parent unit is read.
std::vector<limited_unit_state> suspended;

// The span of a name record, kept only with "-kspan".
void set_span(designator_ptr d, token_struct *start, token_struct *end) {
  if (!sourcepos_spanning_info_needed || d == nullptr || d->designator_source_position_ == nullptr) return;
  auto *full = reinterpret_cast<full_source_position_struct *>(d->designator_source_position_);
  if (start != nullptr) full->fsrcpos_start_position = start->tok_source_position;
  if (end != nullptr) full->fsrcpos_end_position = end->tok_source_position;
}

void begin_comp_unit() {
  lci_new_comp_unit();
  current_comp_unit->is_limited = 1;
  mr_the_current_heap = current_comp_unit->memory_pool;
  vis_initialize();
  suspended.push_back(state);
  state = limited_unit_state{};
  state.open = true;
  state.unit_top = current_comp_unit->top_of_vis_stack;
  vis_make_standard_visible();
  vis_validate_uses_cache();
}

void end_comp_unit() {
  if (!state.open) return;
  while (state.open_pkg_states > 0) {
    region_state_end_pkg_spec();
    state.open_pkg_states--;
  }
  while (current_comp_unit->top_of_vis_stack != nullptr && current_comp_unit->top_of_vis_stack != state.unit_top)
    vis_exit_region();
  if (!is_null_sym_ref(current_comp_unit->sym)) EMIT_lib_unit_decl(current_comp_unit->sym);
  lci_finish_comp_unit();
  if (suspended.empty()) {
    state = limited_unit_state{};
  } else {
    state = suspended.back();
    suspended.pop_back();
  }
}

void name_component(token_struct *component) {
  if (!state.open) return;
  state.last_component = new_designator(component);
}

void name_period() {
  if (!state.open || state.last_component == nullptr) return;
  if (!state.parent_missing) {
    state.parent = lci_find_limited_lib_unit(state.parent, state.last_component);
    if (state.parent == nullptr) state.parent_missing = true;
  }
  state.last_component = nullptr;
}

void begin_package(bool at_unit_level, token_struct *after_name) {
  if (!state.open || state.last_component == nullptr || state.parent_missing || state.pkg.sym_ref_sym != nullptr)
    return;
  if (at_unit_level) current_comp_unit->parent = state.parent;
  designator_ptr name = state.last_component;
  set_span(name, after_name, nullptr);
  pkg_sym_ref pkg = new_pkg_sym(name);
  set_pkg_is_limited_view(pkg, true);
  vis_declare(pkg_sym_to_sym(pkg));
  if (at_unit_level) lci_name_comp_unit(LIM_PKG_DECL, pkg_sym_to_sym(pkg));
  vis_enter_region(pkg_region(pkg), REGION_BEGIN);
  region_state_start_pkg_spec(false);
  state.open_pkg_states++;
  state.pkg = pkg;
}

void end_package(token_struct *after_end_name) {
  if (!state.open || state.pkg.sym_ref_sym == nullptr) return;
  region_state_end_pkg_spec();
  state.open_pkg_states--;
  vis_exit_region();
  set_pkg_end_position(state.pkg, after_end_name->tok_source_position);
  set_span(state.pkg.sym_ref_sym->pkg_sym_sym.sym_designator, nullptr, after_end_name);
  state.pkg = NULL_PKG_SYM_REF;
}

void type_decl(token_struct *identifier, bool tagged, bool incomplete, token_struct *after_definition) {
  // Only the visible part of a limited package declares types.
  if (!state.open || state.pkg.sym_ref_sym == nullptr) return;
  designator_ptr name = new_designator(identifier);
  set_span(name, identifier, after_definition);
  if (incomplete) return;
  subtype_sym_ref sym = new_subtype_sym(name);
  vis_introduce_without_homograph_check(subtype_sym_to_sym(sym));
  subtype_ref type = new_incomplete_first_subtype(sym, NULL_REGION_REF);
  set_incomplete_subtype_limited_view(type, true);
  set_subtype_sym_subtype(sym, type);
  set_subtype_originating_sym_if_null(type, subtype_sym_to_sym(sym));
  if (tagged) set_incomplete_subtype_completion_must_be_tagged(type, true);
  vis_make_introduced_declarations_visible();
  connect_limited_type_to_full_type(type);
}

const scn_limited_view_ops_struct front_end_ops = {
    begin_comp_unit, end_comp_unit, name_component, name_period, begin_package, end_package, type_decl,
};

}  // namespace

void scn_install_limited_view_ops() { scn_limited_view_ops = &front_end_ops; }
