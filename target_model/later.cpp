// Services of the target model whose modules come later: each reports that
// the service is not yet available and gives the null answer.
#include "target_model.h"

#include "diag.h"

const char *calling_convention_image(calling_convention_kind convention) {
  internal_msg(NULL_SOURCE_POSITION, "Continuing", "calling_convention_image: not yet analysed");
  (void)convention;
  return "Unknown";
}
