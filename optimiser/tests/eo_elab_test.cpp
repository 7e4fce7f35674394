// Operations called before their module is elaborated raise Program_Error,
// which stops the compiler through the panic report. This program never
// elaborates the value-set modules.

#include <gtest/gtest.h>
#include <unistd.h>

#include "eo_ranges.h"
#include "eo_sets.h"
#include "eo_uint_extras.h"

namespace {

TEST(EoElaborationDeathTest, CallsBeforeElaborationRaiseProgramError) {
  ASSERT_FALSE(Ui_extras__Is_elaborated());
  const char *expected = "^RTS Panic: RTS_Raise_Program_Error\n";
  EXPECT_DEATH({ dup2(2, 1); Ui_extras_To_ui(3); }, expected);
  EXPECT_DEATH({ dup2(2, 1); I_ranges_Ir_empty(); }, expected);
  EXPECT_DEATH({ dup2(2, 1); eo_set_unknown(); }, expected);
  EXPECT_DEATH({ dup2(2, 1); eo_set_nonzero(&ui_zero); }, expected);
}

}  // namespace
