// A package P the way the parser builds it, for the tests of the types
// layer's constructors: a configured target, an Integer of package Standard,
// and helpers that declare, derive, complete and build records in P.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../subtype_record.h"
#include "config.h"
#include "heap.h"
#include "lex.h"
#include "sym_internal.h"
#include "target_rows.h"
#include "uint.h"

namespace types_test {

// Has the same value as EQUALITY_OPS in type_properties.cpp. The two constants are separate, so a
// change to one has to be repeated in the other.
constexpr operator_mask EQUALITY = 0x20000;

designator_ptr name(const char *text) { return new_dummy_designator(text, srcpos_make(1, 1, 1)); }
// Takes decimal text, so a bound is not tied to the range of int; the int version goes through
// this one.
tree_ref itree(const char *v) { return new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, ui_value(v)); }
tree_ref itree(int v) { return itree(std::to_string(v).c_str()); }

// The action must not throw, because the capture is ended after it returns. It must not call
// stderr_of itself either: gtest allows one capture of stderr at a time.
std::string stderr_of(const std::function<void()> &action) {
  testing::internal::CaptureStderr();
  action();
  return testing::internal::GetCapturedStderr();
}

class TypesInPackage : public ::testing::Test {
 protected:
  std::string dir;
  heap_struct *heap = nullptr;
  heap_struct *saved_heap = nullptr;
  pkg_sym_ref pkg = NULL_PKG_SYM_REF;
  subtype_ref integer = NULL_SUBTYPE_REF;

  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/types_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    // The stream is a temporary, destroyed at the end of the statement, so the rows are written
    // out and the file is closed before it is read below.
    std::ofstream(dir + "/config") << kRows;
    config_file_clear();
    token_initialize_lexer();
    symbols_reset_state();
    saved_heap = mr_current_heap;
    heap = mr_new_heap();
    mr_current_heap = heap;
    ASSERT_TRUE(config_file_read((dir + "/config").c_str()));
    initialize_c_gen_target_types_data();
    initialize_target_types_data();
    global_std = global_std_struct{};
    current_comp_unit = cu_new_comp_unit();
    current_comp_unit->memory_pool = heap;
    vis_initialize();
    // An unnamed region at level 0 takes the place of package Standard. It has to be current
    // before P is declared, so that P lands inside it.
    vis_enter_region(new_empty_region(NULL_SYM_REF, 0, false, NESTING_LEVEL_OF_STANDARDS_REGION), 0);
    // This range has 4294967296 values, more than an int can hold, which is why an entry family
    // over the whole Integer gives an unknown count.
    integer = new_signed_integer_first_subtype(itree("-2147483648"), itree("2147483647"));
    global_std.std_integer = integer;
    pkg = new_pkg_sym(name("P"));
    vis_declare(pkg_sym_to_sym(pkg));
    // P's region stays entered, so the tests and helpers declare straight into the package.
    vis_enter_region(pkg_region(pkg), 0);
  }
  void TearDown() override {
    symbols_reset_state();
    current_comp_unit = nullptr;
    global_std = global_std_struct{};
    // The earlier heap becomes current again before the test's own is returned, so the current
    // heap does not refer to one that has been given back.
    mr_current_heap = saved_heap;
    mr_return_heap(heap);
    config_file_clear();
    std::filesystem::remove_all(dir);
  }

  // The symbol has no type yet when it is declared. The caller builds the type from it and then
  // calls bind.
  subtype_sym_ref type_sym(const char *text) {
    subtype_sym_ref sym = new_subtype_sym(name(text));
    vis_declare(subtype_sym_to_sym(sym));
    return sym;
  }
  void bind(subtype_sym_ref sym, subtype_ref type) {
    set_subtype_sym_subtype(sym, type);
    // A type that already has an originating symbol keeps it, so binding a full view to a second
    // symbol does not change where the type is taken to be declared.
    set_subtype_originating_sym_if_null(type, subtype_sym_to_sym(sym));
  }
  subtype_ref derive(const char *text, subtype_ref parent, bool is_generic_formal = false,
                     region_ref discrim_part = NULL_REGION_REF) {
    subtype_sym_ref sym = type_sym(text);
    subtype_ref d = new_untagged_derived_first_subtype(sym, discrim_part, parent, is_generic_formal);
    bind(sym, d);
    return d;
  }
  // A record type with one component of each of the given types; its
  // limitedness is settled as the parser settles it.
  subtype_ref record(const char *text, std::initializer_list<subtype_ref> components, bool is_tagged = false,
                     bool is_limited = false) {
    subtype_sym_ref sym = type_sym(text);
    subtype_ref r = new_record_first_subtype(sym, NULL_REGION_REF, false, is_tagged, is_limited);
    bind(sym, r);
    int n = 0;
    for (subtype_ref type : components) {
      std::string c = "C" + std::to_string(++n);
      vis_enter_region(record_subtype_region(r), REGION_AFTER_FORMAL_PART);
      obj_sym_ref comp = new_component_sym(name(c.c_str()), false);
      comp.sym_ref_sym->obj_sym_subtype = type;
      vis_declare(obj_sym_to_sym(comp));
      add_to_comp_list(record_subtype_comp_list(r), comp);
      vis_exit_region();
    }
    init_composite_type_limitedness_and_extra_ops(r);
    return r;
  }
  // A private type of P, completed in P's private part by `full` when given.
  subtype_ref private_type(const char *text, bool is_limited) {
    // The full view is not attached here; complete does that.
    subtype_sym_ref sym = type_sym(text);
    subtype_ref t = new_private_first_subtype(sym, NULL_REGION_REF, false, false, is_limited);
    bind(sym, t);
    return t;
  }
  // Does not enter the private part itself, so the caller must already be in the place where the
  // full view is to be declared. The text is normally the partial view's name again, hence no
  // homograph check.
  void complete(subtype_ref partial, subtype_ref full, const char *text) {
    subtype_sym_ref full_sym = new_subtype_sym(name(text));
    vis_introduce_without_homograph_check(subtype_sym_to_sym(full_sym));
    vis_make_introduced_declarations_visible();
    bind(full_sym, full);
    set_subtype_completion_of(full, partial);
  }
};

}  // namespace types_test
