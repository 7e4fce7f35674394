// Package Standard built from the site configuration, package ASCII, the
// check of package System, the run-time entities and the configuration
// package, with small library units built by hand in place of the
// run-time library's sources.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config.h"
#include "heap.h"
#include "lci_units.h"
#include "lex.h"
#include "sym_internal.h"
#include "uint.h"

namespace {

designator_ptr name(const char *text) { return new_dummy_designator(text, NULL_SOURCE_POSITION); }

// Gives the known integer value of a tree as text, or "none" when there is none. One leading space
// from ui_image is dropped, so " 255" becomes "255", while "-2147483648" starts with its sign and
// is left as it is.
std::string image(tree_ref t) {
  ui_ptr v = tree_ref_known_integer_value(t);
  if (!known_value_is_present(v)) return "none";
  std::string text = ui_image(v);
  return text[0] == ' ' ? text.substr(1) : text;
}

// Prepares the configuration but does not build Standard: a test first chooses the language mode,
// calls build_standard, and then adds library units that use Standard's types.
class StandardTest : public ::testing::Test {
 protected:
  // The configuration file is read before the target data is initialized, and both come before
  // Standard is built. If the file cannot be read, the assertion ends SetUp and Google Test skips
  // the test body, but TearDown still runs, so the saved values are taken before that point.
  void SetUp() override {
    token_initialize_lexer();
    symbols_reset_state();
    standard_reset_for_tests();
    saved_heap_ = mr_the_current_heap;
    heap_ = mr_new_heap();
    mr_the_current_heap = heap_;
    saved_ada83_ = fdrv_opts.ada83_mode;
    saved_config_id_ = fdrv_opts.rts_config_id;
    // With no configuration child named, the configuration package is System.RTS itself. One test
    // sets a child name, and TearDown puts back the value saved above.
    fdrv_opts.rts_config_id = nullptr;
    config_file_clear();
    ASSERT_TRUE(config_file_read(OSTREL_SITE_CONFIG));
    initialize_c_gen_target_types_data();
    initialize_c_gen_target_std_data();
  }
  // The saved units are removed first, while the heap they were built with still exists, and the
  // heap is returned last, after the saved one is current again. A unit left registered would be
  // found by a later test after its memory was gone.
  void TearDown() override {
    for (comp_unit_ptr unit : saved_units_) cu_remove_saved_comp_unit(unit);
    standard_reset_for_tests();
    symbols_reset_state();
    fdrv_opts.ada83_mode = saved_ada83_;
    fdrv_opts.rts_config_id = saved_config_id_;
    config_file_clear();
    mr_the_current_heap = saved_heap_;
    mr_return_heap(heap_);
  }

  void build_standard(bool ada83 = false) {
    // The mode has to be set before the build, because the range of Character, the visibility of
    // the wide types and the nature of Numeric_Error depend on it.
    fdrv_opts.ada83_mode = ada83 ? 1 : 0;
    build_package_standard();
  }

  // A library package `full_name` (its simple name last) read from the
  // program library; `fill` declares its contents inside its region.
  template <typename Fill>
  comp_unit_ptr library_pkg(const char *full_name, comp_unit_ptr parent, Fill fill) {
    // Takes the part after the last dot: "Ada.Exceptions" declares a package called Exceptions,
    // and "System" stays whole. The prefix is not looked up here, so a child unit also needs its
    // parent passed in.
    const char *simple = strrchr(full_name, '.');
    simple = simple != nullptr ? simple + 1 : full_name;
    comp_unit_ptr unit = cu_new_comp_unit();
    unit_info_struct *info = lti_new_unit_info();
    lti_set_unit_name(full_name, info);
    lti_set_unit_kind(PKG_DECL, info);
    unit->unit_info = info;
    unit->parent = parent;
    pkg_sym_ref pkg = new_pkg_sym(name(simple));
    unit->sym = pkg_sym_to_sym(pkg);
    // fill runs between entering and leaving the package's region, so what it declares lands in
    // that package. The fills that use Standard's types need build_standard to have run before.
    vis_enter_region(pkg_region(pkg), 0);
    fill();
    vis_exit_region();
    set_pkg_comp_unit(pkg, unit);
    // Saving the unit lets later searches by name find it, and the list below lets TearDown take
    // it out again. Both steps belong together.
    save_comp_unit(unit);
    saved_units_.push_back(unit);
    return unit;
  }
  comp_unit_ptr empty_pkg(const char *full_name, comp_unit_ptr parent = nullptr) {
    return library_pkg(full_name, parent, [] {});
  }

  // Static, like the two helpers after it, so that fill functions without captures can call it.
  // Passing false for constant gives a variable with the same initial value, which the
  // configuration test needs for an object that must be refused.
  static void declare_constant(const char *text, subtype_ref subtype, tree_ref value, bool constant = true) {
    obj_sym_ref obj = new_stand_alone_obj_sym(name(text), false, constant);
    obj.sym_ref_sym->obj_sym_subtype = subtype;
    obj.sym_ref_sym->obj_sym_init_expr = value;
    vis_declare(obj_sym_to_sym(obj));
  }
  // The value is passed as text because some numbers exceed 64 bits: Memory_Size is
  // 18446744073709551616, one more than the largest unsigned 64-bit value.
  static void declare_number(const char *text, const char *value) {
    declare_constant(text, global_std.std_universal_integer,
                     new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, ui_value(value)));
  }
  static void declare_type(const char *text, subtype_ref subtype) {
    subtype_sym_ref sym = new_subtype_sym(name(text));
    set_subtype_sym_subtype(sym, subtype);
    vis_declare(subtype_sym_to_sym(sym));
  }

  // System as the x86_64 configuration has it, with Max_Int as given.
  comp_unit_ptr system_pkg(const char *max_int = "9223372036854775807") {
    // Default_Priority is deliberately not among these declarations: a later test needs a System
    // that passes the checks and still lacks it.
    return library_pkg("System", nullptr, [max_int] {
      declare_number("Min_Int", "-9223372036854775808");
      declare_number("Max_Int", max_int);
      declare_number("Default_Bit_Order", "1");
      declare_number("Memory_Size", "18446744073709551616");
      declare_number("Storage_Unit", "8");
      subtype_ref priority = new_signed_integer_first_subtype(
          new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, ui_value("0")),
          new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, ui_value("31")));
      declare_type("Any_Priority", priority);
    });
  }

  heap_struct *heap_ = nullptr;
  heap_struct *saved_heap_ = nullptr;
  int saved_ada83_ = 0;
  const char *saved_config_id_ = nullptr;
  std::vector<comp_unit_ptr> saved_units_;
};

// The search resumes one character after the last match, so overlapping matches count separately:
// "aa" occurs twice in "aaa".
int count_occurrences(const std::string &text, const std::string &what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

// --- Standard ----------------------------------------------------------------

TEST_F(StandardTest, StandardHoldsTheConfiguredTypes) {
  testing::internal::CaptureStderr();
  build_standard();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  pkg_sym_ref standard = global_std.std_pkg_standard;
  ASSERT_NE(standard.sym_ref_sym, nullptr);
  EXPECT_EQ(standard_cu->sym.sym_ref_sym, pkg_sym_to_sym(standard).sym_ref_sym);

  // Integer is the first configured type, although the configuration lists
  // Short_Short_Integer before it; Natural and Positive constrain it.
  sym_ref integer = lookup_sym_in_rts_pkg_no_error(standard, "Integer");
  ASSERT_NE(integer.sym_ref_sym, nullptr);
  EXPECT_TRUE(subtype_refs_are_equal(subtype_sym_subtype(sym_to_subtype_sym(integer)), global_std.std_integer));
  EXPECT_EQ(image(subtype_low_bound(global_std.std_integer)), "-2147483648");
  // A null expected subtype means there is no global to compare with, so Long_Integer is checked
  // by its bounds alone. The table can be filled only after the build, since it copies the globals
  // that the build sets.
  struct {
    const char *type;
    subtype_ref expected;
    const char *low;
    const char *high;
  } const rows[] = {
      {"Natural", global_std.std_natural, "0", "2147483647"},
      {"Positive", global_std.std_positive, "1", "2147483647"},
      {"Character", global_std.std_character, "0", "255"},
      {"Wide_Character", global_std.std_wide_character, "0", "65535"},
      {"Long_Integer", NULL_SUBTYPE_REF, "-9223372036854775808", "9223372036854775807"},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.type);
    sym_ref sym = lookup_sym_in_rts_pkg_no_error(standard, row.type);
    ASSERT_NE(sym.sym_ref_sym, nullptr);
    subtype_ref st = subtype_sym_subtype(sym_to_subtype_sym(sym));
    if (!is_null_subtype_ref(row.expected)) {
      EXPECT_TRUE(subtype_refs_are_equal(st, row.expected));
    }
    EXPECT_EQ(image(subtype_low_bound(st)), row.low);
    EXPECT_EQ(image(subtype_high_bound(st)), row.high);
  }
  // Natural has bounds of its own but is a subtype of Integer and not a new type.
  EXPECT_TRUE(subtypes_are_of_same_type(global_std.std_natural, global_std.std_integer));

  // The universal and root types exist but cannot be named.
  EXPECT_FALSE(is_null_subtype_ref(global_std.std_universal_integer));
  EXPECT_FALSE(is_null_subtype_ref(global_std.std_root_real));
  EXPECT_EQ(lookup_sym_in_rts_pkg_no_error(standard, "UNIVERSAL_INTEGER").sym_ref_sym, nullptr);
  EXPECT_EQ(image(subtype_high_bound(global_std.std_root_integer)), "9223372036854775807");
  EXPECT_EQ(subtype_operator_mask(global_std.std_universal_fixed), 0x20000000);

  // Boolean's literals, String of Characters, the exceptions.
  sym_ref truth = lookup_sym_in_rts_pkg_no_error(standard, "True");
  ASSERT_NE(truth.sym_ref_sym, nullptr);
  // Positions start at 0 with False, so True is at 1.
  EXPECT_EQ(subp_enumeral_position(sym_to_subp_sym(truth)), 1);
  EXPECT_TRUE(subtype_refs_are_equal(array_subtype_component_subtype(global_std.std_string), global_std.std_character));
  EXPECT_TRUE(sym_is_global(exception_sym_to_sym(global_std.std_constraint_error)));
  // In this mode Numeric_Error is another name for Constraint_Error; the Ada 83 test below expects
  // a separate exception instead.
  exception_sym_ref numeric = exception_renames(global_std.std_numeric_error);
  EXPECT_EQ(numeric.sym_ref_sym, global_std.std_constraint_error.sym_ref_sym);
  EXPECT_NE(lookup_sym_in_rts_pkg_no_error(standard, "Wide_String").sym_ref_sym, nullptr);

  // Duration's Small is its delta.
  EXPECT_TRUE(tree_refs_have_same_static_value(fixed_subtype_small(global_std.std_duration),
                                               fixed_subtype_delta(global_std.std_duration)));
}

TEST_F(StandardTest, Ada83StandardHasSevenBitCharactersAndItsOwnNumericError) {
  build_standard(true);
  pkg_sym_ref standard = global_std.std_pkg_standard;
  EXPECT_EQ(image(subtype_high_bound(global_std.std_character)), "127");
  // Wide_Character and Wide_String exist but cannot be named.
  EXPECT_FALSE(is_null_subtype_ref(global_std.std_wide_string));
  EXPECT_EQ(lookup_sym_in_rts_pkg_no_error(standard, "Wide_Character").sym_ref_sym, nullptr);
  EXPECT_EQ(lookup_sym_in_rts_pkg_no_error(standard, "Wide_String").sym_ref_sym, nullptr);
  // A null symbol means that the exception renames nothing. Together with the next check this
  // shows an exception of its own and not a second name.
  EXPECT_EQ(exception_renames(global_std.std_numeric_error).sym_ref_sym, nullptr);
  EXPECT_NE(global_std.std_numeric_error.sym_ref_sym, global_std.std_constraint_error.sym_ref_sym);
  EXPECT_TRUE(sym_is_global(exception_sym_to_sym(global_std.std_numeric_error)));
}

TEST_F(StandardTest, FirstUseOfAsciiBuildsItsConstants) {
  build_standard();
  pkg_sym_ref ascii = global_std.std_pkg_ascii;
  // The renaming state doubles as the mark that ASCII has not been filled yet. The lookup of LF
  // below triggers the filling and clears the mark.
  EXPECT_TRUE(pkg_is_renaming(ascii));  // still to be built
  // Build on a heap that is released afterwards: the constants must live on
  // Standard's heap.
  heap_struct *unit_heap = mr_new_heap();
  mr_the_current_heap = unit_heap;
  sym_ref lf = lookup_sym_in_rts_pkg_no_error(ascii, "LF");
  // The fixture's heap is made current again before the temporary one is returned, so the current
  // heap is valid throughout. The checks after this read the constants once the temporary heap is
  // gone.
  mr_the_current_heap = heap_;
  mr_return_heap(unit_heap);
  ASSERT_NE(lf.sym_ref_sym, nullptr);
  EXPECT_FALSE(pkg_is_renaming(ascii));

  int count = 0;
  region_part_decls_iterator it;
  start_region_part_decls_iterator(&it, pkg_region(ascii));
  sym_ref decl;
  while (get_next_decl(&it, &decl)) count++;
  EXPECT_EQ(count, 79);

  obj_sym_ref lf_obj = sym_to_obj_sym(lf);
  EXPECT_TRUE(obj_is_constant(lf_obj));
  EXPECT_TRUE(subtype_refs_are_equal(obj_subtype(lf_obj), global_std.std_character));
  tree_ref value = obj_initialization_expr(lf_obj);
  EXPECT_TRUE(tree_ref_is_static(value));
  EXPECT_EQ(image(value), "10");
  EXPECT_EQ(image(obj_initialization_expr(sym_to_obj_sym(lookup_sym_in_rts_pkg_no_error(ascii, "DEL")))), "127");
  // A second use finds the same constants.
  EXPECT_EQ(lookup_sym_in_rts_pkg_no_error(ascii, "LF").sym_ref_sym, lf.sym_ref_sym);
}

// --- System ------------------------------------------------------------------

TEST_F(StandardTest, SystemMatchingTheConfigurationIsAccepted) {
  build_standard();
  comp_unit_ptr system = system_pkg();
  testing::internal::CaptureStderr();
  // Asked twice inside one capture: the same unit must come back and nothing may be printed by
  // either call.
  EXPECT_EQ(pkg_system_cu(), system);
  EXPECT_EQ(pkg_system_cu(), system);  // cached
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Once accepted, System is marked to be kept, since later questions such as the storage unit are
  // answered from this same unit.
  EXPECT_TRUE(system->do_not_reclaim);
  EXPECT_EQ(image(system_storage_unit()), "8");
  EXPECT_EQ(image(any_priority_last()), "31");
}

TEST_F(StandardTest, SystemWithAnotherMaxIntIsReported) {
  build_standard();
  // The upper bound is that of a 32-bit integer where the configuration wants the 64-bit one. The
  // problem is reported, yet the unit is still returned, so callers do not get null for a System
  // that merely disagrees.
  system_pkg("2147483647");
  testing::internal::CaptureStderr();
  EXPECT_NE(pkg_system_cu(), nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("configuration problem with Ada run-time, Min_Int..Max_Int in package System should be "
                     "-9223372036854775808 .. 9223372036854775807, actually is -9223372036854775808 .. 2147483647"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("fix configuration problem and recompile"), std::string::npos) << err;
}

TEST_F(StandardTest, SystemChecksBitOrderAndMemorySizeAndMissingDeclarations) {
  build_standard();
  // Three problems at once: Min_Int is absent, the bit order is 0 where 1 is wanted, and
  // Memory_Size is 2**32 where 2**64 is wanted. All three messages must appear in one run, so a
  // finding may not stop the checks after it.
  library_pkg("System", nullptr, [] {
    declare_number("Default_Bit_Order", "0");
    declare_number("Memory_Size", "4294967296");
  });
  testing::internal::CaptureStderr();
  pkg_system_cu();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Declaration for Min_Int not found in package System"), std::string::npos) << err;
  EXPECT_NE(err.find("Default_Bit_Order in package System should be Low_Order_First, actually is High_Order_First"),
            std::string::npos)
      << err;
  // The doubled spaces are part of the expected text: the sizes are printed with a leading blank,
  // unlike the bounds in the Min_Int..Max_Int message.
  EXPECT_NE(err.find("memory_size in package System should be  18446744073709551616, actually is  4294967296"),
            std::string::npos)
      << err;
}

TEST_F(StandardTest, SystemDeclaringJcodeIsNotChecked) {
  build_standard();
  // The four values checked in the other tests are wrong here, so silence can only come from the
  // presence of Jcode, which turns the checks off.
  library_pkg("System", nullptr, [] {
    declare_number("Min_Int", "0");
    declare_number("Max_Int", "1");
    declare_number("Default_Bit_Order", "0");
    declare_number("Memory_Size", "2");
    declare_number("Jcode", "1");
  });
  testing::internal::CaptureStderr();
  pkg_system_cu();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// While System's own declaration is compiled, it is its own System: no
// check, no caching, and no configuration package.
TEST_F(StandardTest, CompilingSystemItselfUsesTheUnitBeingCompiled) {
  build_standard();
  // A Max_Int of 1 would be reported if it were checked, so the silence in the first part proves
  // that the check is skipped.
  comp_unit_ptr system = system_pkg("1");
  comp_unit_ptr saved = current_comp_unit;
  current_comp_unit = system;
  testing::internal::CaptureStderr();
  EXPECT_EQ(pkg_system_cu(), system);
  EXPECT_FALSE(irts_configuration_bool("Supports_Trivial_Accept"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // With the former unit current again, the next call reports the wrong Max_Int. That also proves
  // the first call cached nothing, since a cached answer would have come back silently.
  current_comp_unit = saved;
  // Afterwards System is searched, found and checked.
  testing::internal::CaptureStderr();
  EXPECT_EQ(pkg_system_cu(), system);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Min_Int..Max_Int in package System"), std::string::npos);
}

TEST_F(StandardTest, MissingSystemIsReportedAtEachSearch) {
  build_standard();
  testing::internal::CaptureStderr();
  // A failed search is not remembered: two calls give two messages. The run-time types tested
  // below behave differently and report once.
  EXPECT_EQ(pkg_system_cu(), nullptr);
  EXPECT_EQ(pkg_system_cu(), nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(count_occurrences(err, "Package System not found"), 2) << err;
}

// --- Run-time entities -------------------------------------------------------

TEST_F(StandardTest, MissingAdaExceptionsIsReportedOncePerRun) {
  build_standard();
  // The parent Ada exists, so what is missing is its child Exceptions.
  empty_pkg("Ada");
  testing::internal::CaptureStderr();
  subtype_ref first = subtype_exception_occurrence();
  subtype_ref second = subtype_exception_occurrence();
  // Controlled types answer silently.
  EXPECT_TRUE(subtype_is_plastic(subtype_controlled()));
  std::string err = testing::internal::GetCapturedStderr();
  // A type that cannot be found is answered with a plastic subtype, not a null one, and the second
  // request gives the same one without repeating the message.
  EXPECT_TRUE(subtype_is_plastic(first));
  EXPECT_TRUE(subtype_refs_are_equal(first, second));
  EXPECT_EQ(count_occurrences(err, "Type Ada.Exceptions.Exception_Occurrence not found"), 1) << err;
  // Counting the bare words "not found" covers the controlled types as well: a message from them
  // would raise the count to 2.
  EXPECT_EQ(count_occurrences(err, "not found"), 1) << err;
}

TEST_F(StandardTest, RunTimeTypesAreFoundAndCached) {
  build_standard();
  comp_unit_ptr ada = empty_pkg("Ada");
  // The kind of type does not matter, since the test compares identity. An integer type 0 .. 1
  // stands in for the real declaration.
  subtype_ref occurrence = new_signed_integer_first_subtype(
      new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, ui_value("0")),
      new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, ui_value("1")));
  library_pkg("Ada.Exceptions", ada, [occurrence] { declare_type("Exception_Occurrence", occurrence); });
  testing::internal::CaptureStderr();
  EXPECT_TRUE(subtype_refs_are_equal(subtype_exception_occurrence(), occurrence));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(subtype_refs_are_equal(global_rts.exception_occurrence, occurrence));
}

TEST_F(StandardTest, MissingSystemConstantIsReportedAtEveryUse) {
  build_standard();
  system_pkg();
  // System is searched and checked before the capture starts, so the captured text holds what the
  // two priority requests print and nothing from the check.
  pkg_system_cu();
  testing::internal::CaptureStderr();
  // A missing constant gives a null tree, and the message is repeated at each request. The name
  // appears twice in the output because neither call remembers the failure.
  EXPECT_EQ(default_priority().tree_info, nullptr);
  EXPECT_EQ(default_priority().tree_info, nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(count_occurrences(err, "Declaration for Default_Priority not found in package System"), 2) << err;
}

// --- The configuration package -------------------------------------------------

TEST_F(StandardTest, ConfigurationBooleans) {
  build_standard();
  comp_unit_ptr system = system_pkg();
  // Builds one object for each outcome: a true and a false Boolean constant, a Boolean variable,
  // and a constant of another type. The last two have the value 1, so a false answer for them
  // comes from their kind and not from their value.
  library_pkg("System.RTS", system, [] {
    declare_constant("Supports_Trivial_Accept", global_std.std_boolean,
                     new_known_integer_of_subtype(1, global_std.std_boolean));
    declare_constant("Create_Image_Dope_Early", global_std.std_boolean,
                     new_known_integer_of_subtype(0, global_std.std_boolean));
    declare_constant("rts_can_be_inlined", global_std.std_boolean,
                     new_known_integer_of_subtype(1, global_std.std_boolean), false);
    declare_constant("Use_Large_Model_For_Single_Entry", global_std.std_integer,
                     new_known_integer_of_subtype(1, global_std.std_integer));
  });
  // A false answer has three sources, which the last column separates: the constant is False, the
  // object is unsuitable and reported, or the name is not declared, which is silent. A misspelt
  // name therefore reads as False without a message.
  struct {
    const char *name;
    bool value;
    bool reported;
  } const rows[] = {
      {"Supports_Trivial_Accept", true, false},
      {"Create_Image_Dope_Early", false, false},
      {"rts_can_be_inlined", false, true},                // a variable
      {"Use_Large_Model_For_Single_Entry", false, true},  // not Boolean
      {"Use_Base_Subtype_For_Scalar_Streams", false, false},  // not declared
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    testing::internal::CaptureStderr();
    EXPECT_EQ(irts_configuration_bool(row.name), row.value);
    std::string err = testing::internal::GetCapturedStderr();
    std::string text = std::string("Symbol ") + row.name +
                       " in configuration package is not a statically initialized constant Boolean object";
    EXPECT_EQ(err.find(text) != std::string::npos, row.reported) << err;
    if (row.reported) {
      EXPECT_NE(err.find("presuming Boolean is FALSE"), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "");
    }
  }
  // The lookup of the symbol works for a name the Boolean query accepts, so callers can also reach
  // the declaration itself.
  EXPECT_NE(irts_configuration_sym("Supports_Trivial_Accept").sym_ref_sym, nullptr);
}

TEST_F(StandardTest, ConfigurationChildThatDoesNotExistAnswersNothing) {
  build_standard();
  comp_unit_ptr system = system_pkg();
  library_pkg("System.RTS", system, [] {
    declare_constant("Supports_Trivial_Accept", global_std.std_boolean,
                     new_known_integer_of_subtype(1, global_std.std_boolean));
  });
  // Without this setting the queries would read System.RTS and find the constant, which is True
  // there. The null symbol and the False answer show that a named child that does not exist is not
  // replaced by its parent.
  fdrv_opts.rts_config_id = "Missing_Child";
  EXPECT_EQ(irts_configuration_sym("Supports_Trivial_Accept").sym_ref_sym, nullptr);
  EXPECT_FALSE(irts_configuration_bool("Supports_Trivial_Accept"));
}

}  // namespace
