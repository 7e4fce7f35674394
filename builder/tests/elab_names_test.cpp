// Names of elaboration routines and main subprograms, and the conversion
// of dotted routine names.
#include <gtest/gtest.h>

#include "elab_names.h"

namespace {

// Checks three name functions against tables of inputs and expected results.
// iprl_convert_dotted_name rewrites a dotted routine name, lib_routine_c_name builds a name from a
// unit and a routine kind, and iprl_is_routine_name accepts or refuses a finished name. The tests
// share no state; the cpp flag selects the C++ spelling, which joins components with "::" where C
// uses an underscore.
struct conversion {
  const char *dotted;
  bool cpp;
  const char *expected;
};

// In C form "__elab_body" gains one underscore, so "p.q__elab_body" becomes "P_Q___elab_body",
// while "__elab_spec" gains none. In C++ form both turn into a component of their own after "::",
// but "__elab_subp" stays attached to its unit's name.
TEST(ElabNames, DottedNamesConvertCharacterByCharacter) {
  const conversion cases[] = {
      {"a.b", false, "A_B"},
      {"p.q__elab_body", false, "P_Q___elab_body"},
      {"p.q___elab_body", false, "P_Q____elab_body"},
      {"ada.text_io__elab_spec", false, "Ada_Text_io__elab_spec"},
      {"Ada.Text_IO.Put", false, "Ada_Text_IO_Put"},  // other characters are copied
      {"rts_set_queuing_policy_a.rb", false, "rts_set_queuing_policy_a_rb"},
      {"a.b", true, "A::B"},
      {"ada.finalization__elab_spec", true, "Ada::Finalization::__elab_spec"},
      {"p.q__elab_body", true, "P::Q::__elab_body"},
      {"p.proc__elab_subp", true, "P::Proc__elab_subp"},
  };
  for (const conversion &c : cases)
    EXPECT_EQ(iprl_convert_dotted_name(c.dotted, c.cpp), c.expected) << c.dotted << (c.cpp ? " (C++)" : "");
}

struct routine {
  const char *unit;
  lib_routine_kind kind;
  bool cpp;
  const char *expected;
};

// Here letters inside a component are lowered as well: "Ada.Text_IO" gives "Ada_Text_io", whereas
// the dotted conversion keeps the "IO" it is given.
TEST(ElabNames, RoutinesOfLibraryUnitsAsThePrinterNamesThem) {
  const routine cases[] = {
      {"Sudoku_Test", LIB_ROUTINE_MAIN, false, "Sudoku_test"},
      {"Sudoku", LIB_ROUTINE_ELAB_BODY, false, "Sudoku___elab_body"},
      {"Ada.Text_IO", LIB_ROUTINE_ELAB_BODY, false, "Ada_Text_io___elab_body"},
      {"Ada.Streams", LIB_ROUTINE_ELAB_SPEC, false, "Ada_Streams__elab_spec"},
      {"System.RTS.Generic_Float_Int_Power", LIB_ROUTINE_ELAB_SUBP, false, "System_Rts_Generic_float_int_power__elab_subp"},
      {"Ada.Finalization", LIB_ROUTINE_ELAB_SPEC, true, "Ada::Finalization::__elab_spec"},
      {"System.RTS.Special_Storage_Pools", LIB_ROUTINE_ELAB_BODY, true, "System::Rts::Special_storage_pools::__elab_body"},
      {"Pkg.Main", LIB_ROUTINE_MAIN, true, "Pkg::Main"},
      {"Pkg.Proc", LIB_ROUTINE_ELAB_SUBP, true, "Pkg::Proc__elab_subp"},
      // A one-part name reserved in C gets an underscore; so does the last
      // component of a C++ name; a joined C name is never reserved.
      {"I", LIB_ROUTINE_MAIN, false, "I_"},
      {"Pkg.I", LIB_ROUTINE_MAIN, true, "Pkg::I_"},
      {"Pkg.I", LIB_ROUTINE_MAIN, false, "Pkg_I"},
      {"Ok", LIB_ROUTINE_MAIN, false, "Ok"},
  };
  for (const routine &r : cases)
    EXPECT_EQ(lib_routine_c_name(r.unit, r.kind, r.cpp), r.expected) << r.unit << " kind " << r.kind;
}

TEST(ElabNames, RoutineNamesAreIdentifiers) {
  EXPECT_TRUE(iprl_is_routine_name("Ada_Text_io__elab_spec", false));
  EXPECT_TRUE(iprl_is_routine_name("_x9", false));
  EXPECT_TRUE(iprl_is_routine_name("Ada::Finalization::__elab_spec", true));
  const char *bad_c[] = {"", "9lives", "a.b", "a b", "x;y", "A::B", "a-b"};
  for (const char *name : bad_c) EXPECT_FALSE(iprl_is_routine_name(name, false)) << name;
  // Colons are valid only as a pair between two components, and each component must be an
  // identifier by itself: "A::9" fails on its second one.
  const char *bad_cpp[] = {"::A", "A::", "A:::B", "A::9", "A::b c"};
  for (const char *name : bad_cpp) EXPECT_FALSE(iprl_is_routine_name(name, true)) << name;
}

}  // namespace
