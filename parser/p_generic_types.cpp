#include "p_parse_util.h"
