// Internal declarations shared by the profile modules (ordinary and
// intrinsic profiles) and the object representation items.
#pragma once

#include "sym_internal.h"

// A profile record with its info record on the current heap; a span record
// only when asked for.
profile_struct *profile_alloc_record(region_ref parameter_region, subtype_ref result_subtype,
                                     calling_convention_kind convention, bool with_span);

// The shared empty region of the intrinsic profiles, or null while none
// has been made.
region_struct *intrinsic_shared_empty_region_if_made();

// The number of parameters the anonymous arrays of an intrinsic profile
// have room for (0 without arrays).
int profile_anonymous_capacity(const profile_struct *profile);
