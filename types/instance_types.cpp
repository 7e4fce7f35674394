#include "subtype_record.h"
