// Placeholder translation unit until the folder's modules land.
#include "target_model.h"
