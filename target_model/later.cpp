// Services of the target model whose modules come later: each reports that
// the service is not yet available and gives the null answer.
#include "target_model.h"

#include "diag.h"

