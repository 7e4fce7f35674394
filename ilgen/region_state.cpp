// The emission region state: a small record of counters per declarative
// region, copied from the enclosing region's state when the region starts
// and adjusted by the parser at fixed points, from which IL generation
// learns whether to emit, to defer or to skip, and the parser whether a
// body's storage may be released.
#include <cstring>

#include "diag.h"
#include "heap.h"
#include "ilgen.h"
#include "ilgen_internal.h"
#include "lci.h"
#include "options.h"
#include "switches.h"
#include "symbols.h"

region_state_struct default_region_state;

namespace {

region_state_ptr free_region_state_list = nullptr;

region_view_struct *top_view() { return vis_top_view(); }

// The nearest state held by `view` or a view below it.
region_state_ptr state_from(region_view_struct *view) {
  for (; view != nullptr; view = view->region_view_next) {
    if (view->region_view_region_state != nullptr) return view->region_view_region_state;
  }
  return nullptr;
}

// The top view's own state: a state the top view only shares with the view
// below it (stored there by region_state_current) is not its own, and is
// never adjusted, recycled or cleared as if it were.
region_state_ptr own_state() {
  region_view_struct *top = top_view();
  if (top == nullptr || top->region_view_region_state == nullptr) return nullptr;
  region_state_ptr state = top->region_view_region_state;
  for (region_view_struct *view = top->region_view_next; view != nullptr; view = view->region_view_next) {
    if (view->region_view_region_state == state) return nullptr;
  }
  return state;
}

void clear_own_state() {
  region_view_struct *top = top_view();
  if (top != nullptr) top->region_view_region_state = nullptr;
}

// Steps of initialising a new state for the top view.
void init_region_state(region_state_ptr state) {
  region_view_struct *top = top_view();
  region_state_ptr enclosing = top != nullptr ? state_from(top->region_view_next) : nullptr;
  if (enclosing == nullptr) enclosing = &default_region_state;
  state->rs_no_emitting = enclosing->rs_no_emitting;
  state->rs_inside_nonpkg = enclosing->rs_inside_nonpkg;
  state->rs_no_release_count = enclosing->rs_no_release_count;
  state->rs_deferral_count = enclosing->rs_deferral_count;
  state->rs_recursion_count = enclosing->rs_recursion_count;
  state->rs_local_deferral = 0;
  state->rs_vis_gen_inline = 0;
  state->rs_enclosing_state = enclosing;
  if (switch_no_heap_release || state->rs_deferral_count != 0 || fdrv_opts.no_heap_release_nested ||
      (fdrv_opts.reclaim_at_top_level_only && state->rs_inside_nonpkg && state->rs_recursion_count == 0 &&
       !switch_analyze_only)) {
    state->rs_no_release_count++;
  }
  if (top != nullptr) top->region_view_region_state = state;
}

// A state of a body or block: from the free list, else from the heap that
// lives for the whole run.
region_state_ptr new_recycled_state() {
  region_state_ptr state = free_region_state_list;
  if (state != nullptr) {
    free_region_state_list = state->rs_enclosing_state;
  } else {
    state = static_cast<region_state_ptr>(mr_alloc(ilgen_run_heap(), sizeof(region_state_struct)));
  }
  memset(state, 0, sizeof(*state));
  init_region_state(state);
  return state;
}

void recycle_state(region_state_ptr state) {
  state->rs_enclosing_state = free_region_state_list;
  free_region_state_list = state;
}

// Inside a needed unit plain bodies emit nothing; deferred ones are recorded.
void apply_recursion_rule(region_state_ptr state) {
  if (state->rs_recursion_count != 0 && state->rs_deferral_count == 0) {
    state->rs_no_emitting = true;
    state->rs_deferral_count++;
  }
}

void start_nonpkg_body() {
  region_state_ptr state = new_recycled_state();
  state->rs_inside_nonpkg = true;
  apply_recursion_rule(state);
}

void end_body(bool *do_release) {
  region_state_ptr state = own_state();
  *do_release = state != nullptr && state->rs_no_release_count == 0;
  if (state != nullptr) {
    recycle_state(state);
    clear_own_state();
  }
}

void clear_file_level() {
  memset(&default_region_state, 0, sizeof default_region_state);
  if (switch_analyze_only) {
    region_state_ptr current = region_state_current();
    current->rs_no_emitting = true;
    current->rs_deferral_count++;
  }
  if (switch_no_heap_release) default_region_state.rs_no_release_count++;
}

bool il_off_for_file() { return switch_no_IL && !fdrv_opts.for_static_analyzer; }

}  // namespace

region_state_ptr region_state_current() {
  region_view_struct *top = top_view();
  if (top == nullptr) return &default_region_state;
  if (top->region_view_region_state != nullptr) return top->region_view_region_state;
  region_state_ptr below = state_from(top->region_view_next);
  if (below == nullptr) return &default_region_state;
  top->region_view_region_state = below;
  return below;
}

bool region_state_no_emitting() { return switch_analyze_only || region_state_current()->rs_no_emitting; }

bool region_state_deferring_emitting() {
  region_state_ptr s = region_state_current();
  return s->rs_deferral_count > 0 && !switch_analyze_only && !s->rs_no_emitting;
}

bool region_state_emitting_LLST_or_IL() {
  return !switch_analyze_only && region_state_current()->rs_deferral_count == 0;
}

bool region_state_emitting_IL() {
  region_state_ptr s = region_state_current();
  return s->rs_recursion_count == 0 && s->rs_deferral_count == 0 && !switch_analyze_only;
}

bool region_state_emitting_il_for_pkg_decl_from_body() {
  return region_state_emitting_IL() && fdrv_opts.emits_il_for_all_from_pkg_body;
}

bool region_state_inline_at_stubs() {
  return region_state_current()->rs_inside_nonpkg || fdrv_opts.emits_il_for_all_from_pkg_body;
}

void region_state_initialize() { clear_file_level(); }

void region_state_start_file() {
  clear_file_level();
  if (il_off_for_file()) default_region_state.rs_recursion_count++;
}

void region_state_end_file() {
  if (il_off_for_file()) default_region_state.rs_recursion_count = 0;
}

void region_state_start_recurse() { default_region_state.rs_recursion_count++; }

void region_state_end_recurse() {
  default_region_state.rs_recursion_count--;
  default_region_state.rs_deferral_count = 0;
  default_region_state.rs_inside_nonpkg = false;
  default_region_state.rs_no_release_count = 0;
}

void region_state_start_library_item() {
  default_region_state.rs_deferral_count = 0;
  default_region_state.rs_inside_nonpkg = false;
  default_region_state.rs_no_release_count = 0;
  default_region_state.rs_no_emitting = false;
}

void region_state_start_subunit() { region_state_start_library_item(); }

void region_state_enter_subunit_parent(bool is_generic, bool is_nonpkg) {
  region_state_struct &d = default_region_state;
  if (is_generic) {
    d.rs_deferral_count++;
    d.rs_no_release_count++;
  }
  if (!is_nonpkg && !fdrv_opts.emits_il_for_all_from_pkg_body) return;
  d.rs_inside_nonpkg = true;
  if (d.rs_recursion_count != 0) {
    d.rs_deferral_count++;
    d.rs_no_release_count++;
    return;
  }
  if (d.rs_deferral_count != 0) return;
  region_state_ptr current = region_state_current();
  current->rs_no_emitting = true;
  current->rs_deferral_count++;
}

void region_state_start_pkg_spec(bool is_generic) {
  region_view_struct *top = top_view();
  CONSISTENCY_CHECK_TEXT(top != nullptr, "false");
  if (top == nullptr) return;
  sym_ref owner = region_containing_sym(top->region_view_region);
  // A generic package that is being instantiated stands for its instance.
  if (owner.sym_ref_sym != nullptr && sym_kind(owner) == SYM_KIND_GENERIC_PKG &&
      owner.sym_ref_sym->sym_current_instance != nullptr) {
    owner = sym_current_instance(owner);
  }
  bool is_pkg = owner.sym_ref_sym != nullptr &&
                (sym_kind(owner) == SYM_KIND_PKG || sym_kind(owner) == SYM_KIND_GENERIC_PKG);
  CONSISTENCY_CHECK_TEXT(is_pkg, "false");
  region_state_ptr state = static_cast<region_state_ptr>(mr_alloc(mr_the_current_heap, sizeof(region_state_struct)));
  memset(state, 0, sizeof(*state));
  init_region_state(state);
  if (is_pkg) set_pkg_region_state(sym_to_pkg_sym(owner), state);
  if (is_generic) {
    state->rs_no_release_count++;
    state->rs_deferral_count++;
  }
}

void region_state_end_pkg_spec() {
  region_state_ptr state = own_state();
  if (state != nullptr && state->rs_enclosing_state != nullptr) {
    region_state_ptr enclosing = state->rs_enclosing_state;
    if (state->rs_vis_gen_inline != 0) enclosing->rs_vis_gen_inline++;
    if (state->rs_local_deferral != 0) {
      enclosing->rs_local_deferral++;
      enclosing->rs_deferral_count++;
    }
  }
  // The state itself lives on with the package symbol.
  if (state != nullptr) clear_own_state();
}

void region_state_start_pkg_body(region_state_ptr spec_state) {
  region_state_ptr state = new_recycled_state();
  if (spec_state != nullptr) {
    state->rs_no_release_count += spec_state->rs_no_release_count;
    state->rs_deferral_count += spec_state->rs_deferral_count;
    state->rs_local_deferral = spec_state->rs_local_deferral;
    state->rs_vis_gen_inline = spec_state->rs_vis_gen_inline;
    if (state->rs_vis_gen_inline != 0) state->rs_no_release_count++;
  }
}

void region_state_end_pkg_body(bool *do_release) {
  region_state_ptr state = own_state();
  if (state == nullptr) {
    *do_release = false;
    return;
  }
  if (state->rs_recursion_count != 0 && state->rs_vis_gen_inline != 0 && !state->rs_inside_nonpkg) {
    state->rs_no_release_count++;
    if (state->rs_enclosing_state != nullptr) state->rs_enclosing_state->rs_vis_gen_inline++;
  }
  *do_release = state->rs_no_release_count == 0 && !switch_no_heap_release;
  recycle_state(state);
  clear_own_state();
}

void region_state_start_subp_body(bool is_generic, bool is_inline) {
  region_state_ptr state = new_recycled_state();
  state->rs_inside_nonpkg = true;
  if (is_generic || is_inline) {
    state->rs_deferral_count++;
    state->rs_no_release_count++;
  }
  apply_recursion_rule(state);
}

void region_state_start_task_body() { start_nonpkg_body(); }
void region_state_start_prot_body() { start_nonpkg_body(); }
void region_state_start_block_stmt() { start_nonpkg_body(); }

void region_state_end_decl_part() {
  region_state_ptr state = own_state();
  if (state == nullptr) return;
  state->rs_deferral_count -= state->rs_local_deferral;
  state->rs_local_deferral = 0;
}

void region_state_end_subp_body(bool *do_release) { end_body(do_release); }
void region_state_end_task_body(bool *do_release) { end_body(do_release); }
void region_state_end_prot_body(bool *do_release) { end_body(do_release); }

void region_state_end_block_stmt() {
  bool ignored = false;
  end_body(&ignored);
}

void region_state_stub_analyzed() {
  CONSISTENCY_CHECK_TEXT(top_view() != nullptr, "vis_top_view() != NULL");
  region_state_ptr state = region_state_current();
  state->rs_no_release_count++;
  if (current_comp_unit != nullptr && current_comp_unit->unit_info != nullptr && current_src_info != nullptr) {
    lti_add_source_unit(current_comp_unit->unit_info, current_src_info);
  }
  if (state->rs_inside_nonpkg || fdrv_opts.emits_il_for_all_from_pkg_body) {
    state->rs_deferral_count++;
    state->rs_local_deferral++;
  }
}

void region_state_stub_emitted() {}

void region_state_gen_spec_analyzed() {
  region_state_ptr state = own_state();
  if (state == nullptr) return;
  if (state->rs_inside_nonpkg) {
    state->rs_local_deferral++;
    state->rs_deferral_count++;
  }
  state->rs_vis_gen_inline++;
}

void region_state_inline_pragma_analyzed(int num_subps) {
  region_state_ptr state = own_state();
  if (state != nullptr) state->rs_vis_gen_inline += num_subps;
}

void region_state_start_LLST_only() { region_state_current()->rs_recursion_count++; }
void region_state_end_LLST_only() { region_state_current()->rs_recursion_count--; }

void set_region_state_no_emitting() {
  region_state_ptr state = region_state_current();
  state->rs_no_emitting = true;
  state->rs_deferral_count++;
}

void region_state_reset() {
  memset(&default_region_state, 0, sizeof default_region_state);
}
