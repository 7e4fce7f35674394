// The program library layer: the library model and its files, lookups
// along the search path, dependences, restriction feature sets and
// library printing.
#pragma once

#include "deps.h"
#include "feature_sets.h"
#include "info.h"
#include "lf.h"
#include "lp.h"
#include "lti.h"
#include "search.h"
#include "um.h"
