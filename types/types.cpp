// The types layer's modules: subtype.cpp (records, views, kinds, flags),
// constraint.cpp (secondary subtypes), scalar.cpp, access_array.cpp,
// relations.cpp (staticness and matching), target_base.cpp (base types) and
// later.cpp (operations of modules still to come).
#include "types.h"
