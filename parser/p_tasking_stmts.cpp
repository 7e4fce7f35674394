#include "p_parse_util.h"

bool inside_asynchronous_select = false;
