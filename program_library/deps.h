// Dependences between units and between sources, their closure, and the
// superseding of sources whose units another file now declares.
#pragma once

#include "lti.h"

// Records that `dependent` depends on `depended_on` (and the dependence of
// their sources); sets *has_errors (may be null) when the depended-on
// source had errors, and reports them.
void lti_add_dependency(dependency_kind_enum kind, unit_info_struct *dependent, unit_info_struct *depended_on,
                        source_position_struct position, bool *has_errors);

// Add a reference to a unit's depends_on or dependents list, merging with a
// reference to the same unit already there.
void lti_add_unit_depends_on(alt_unit_info_struct *ref, unit_info_struct *unit);
void lti_add_unit_dependent(alt_unit_info_struct *ref, unit_info_struct *unit);
// The same with the reference's dependence kind given.
void lti_add_unit_dependent(alt_unit_info_struct *ref, unit_info_struct *unit, dependency_kind_enum kind);

// Prepend a reference to a unit's needs.
void lti_add_unit_need(alt_unit_info_struct *ref, unit_info_struct *unit);
void lti_add_unit_needs(unit_info_struct *unit, const char *name, unit_kind_enum kind);

// Records that `source` depends on `depended_on`, with the closure.
void lti_add_source_srcdep(source_info_struct *depended_on, source_info_struct *source, dependency_kind_enum kind);

void lti_invalidate_source(source_info_struct *source);
unit_info_struct *lti_invalidate_other_sources(unit_info_struct *unit);
void lti_label_unit_check_invalidate(const char *name, unit_kind_enum kind, unit_info_struct *unit,
                                     lib_info_struct *lib, bool invalidate_old);
