// Subprogram profiles: the record and the ordinary constructor.
#include <cstring>

#include "sym_internal.h"

profile_ref new_profile(region_ref parameter_region) {
  auto *p = static_cast<profile_struct *>(mr_alloc(mr_the_current_heap, sizeof(profile_struct)));
  memset(p, 0, sizeof(*p));
  p->profile_parameter_region = parameter_region;
  p->profile_return_subtype = NULL_SUBTYPE_REF;
  auto *info = static_cast<profile_info_struct *>(mr_alloc(mr_the_current_heap, sizeof(profile_info_struct)));
  memset(info, 0, sizeof(*info));
  info->profile_calling_convention = CONVENTION_ADA;
  p->profile_info = info;
  return {parameter_region.region_ref_context, p};
}

calling_convention_kind profile_calling_convention(profile_ref profile) {
  return profile.profile_ref_profile->profile_info->profile_calling_convention;
}

void set_profile_calling_convention(profile_ref profile, calling_convention_kind convention) {
  profile.profile_ref_profile->profile_info->profile_calling_convention = convention;
}

region_ref profile_parameter_region_with_improve(profile_ref profile) {
  region_ref r = profile.profile_ref_profile->profile_parameter_region;
  if (profile.profile_ref_context != nullptr) {
    r.region_ref_context = improve_context(profile.profile_ref_context, r.region_ref_context);
  }
  return r;
}
