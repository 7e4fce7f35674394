// What a partition as a whole must agree on: configuration pragmas,
// pragma Queuing_Policy, restrictions and the restriction features its
// units use, and the pragmas Linker_Options; and the listing of the
// elaboration order with these merged settings.
#include <cstdio>
#include <cstring>
#include <vector>

#include "bld.h"
#include "diag.h"
#include "feature_sets.h"
#include "heap.h"

namespace {

// A used count as the restriction checks take it (absent counts are 0).
int32_t used_count(const feature_set_struct *set, feature_t feature) {
  // A negative value from the set is clamped, so a stored -1 counts as 0 and cannot lower the task
  // total computed in merge_unit_partition_info.
  int32_t value = feature_value(set, feature);
  return value < 0 ? 0 : value;
}

pragma_struct *new_merged_pragma(const char *name, const char *args) {
  auto *p = static_cast<pragma_struct *>(mr_alloc(list_heap, sizeof(pragma_struct)));
  p->pragma = const_cast<char *>(name);
  p->pragma_args = const_cast<char *>(args ? args : "");
  p->next_pragma = nullptr;
  return p;
}

void append_merged(pragma_struct **head, pragma_struct *p) {
  while (*head != nullptr) head = &(*head)->next_pragma;
  *head = p;
}

const char *kind_name(unit_info_struct *unit) { return unit_kind_enum2str(lti_unit_kind(unit)); }

// Returns a string that owns its text because the buffer dies with the call. Callers take c_str()
// inside the argument list of a message call, where the temporary lives until that call returns.
std::string identifier_of(feature_t feature) {
  char buffer[RESTRICTION_IDENTIFIER_SIZE];
  restriction_identifier_from_feature(feature, buffer);
  return buffer;
}

// Creates the partition's set on first use. Until then all_features_used stays null, which
// merge_source_cfg_pragmas reads as "no unit has contributed features yet".
feature_set_struct *used_set() {
  if (all_features_used == nullptr) all_features_used = new_empty_feature_set(mr_the_current_heap);
  return all_features_used;
}

}  // namespace

// Folds one source's settings into the partition-wide globals and reports disagreements; the unit
// serves only to attribute the errors. Together with merge_unit_partition_info it covers both
// orders of arrival: restrictions are checked here against features already merged, and there
// against features that come later.
void merge_source_cfg_pragmas(source_info_struct *source, unit_info_struct *unit) {
  const char *source_name = lti_source_name(source);

  pragma_qp_enum policy = lti_source_pragma_queuing_policy(source);
  if (policy != QUEUING_POLICY_NONE) {
    // The first policy found becomes the reference. A conflicting one is reported but does not
    // replace it, so later sources are still compared with the first.
    if (queuing_policy == QUEUING_POLICY_NONE)
      queuing_policy = policy;
    else if (queuing_policy != policy)
      bld_error(unit, nullptr, nullptr, NO_KIND, NO_CLASS, "Pragma QUEUING_POLICY conflict for %s.", source_name);
  }

  for (pragma_struct *p = lti_source_cfg_pragmas(source); p != nullptr; p = p->next_pragma) {
    const char *args = p->pragma_args ? p->pragma_args : "";
    pragma_struct *merged = merged_cfg_pragmas;
    while (merged != nullptr && !strcaseeq(merged->pragma, p->pragma)) merged = merged->next_pragma;
    if (merged == nullptr) {
      append_merged(&merged_cfg_pragmas, new_merged_pragma(p->pragma, args));
    } else if (!strcaseeq(merged->pragma_args, args)) {
      bld_error(unit, nullptr, nullptr, NO_KIND, NO_CLASS, "Configuration %s pragma conflict for %s: %s vs. %s.", p->pragma,
                source_name, args, merged->pragma_args);
    }
  }

  feature_set_struct *restrictions = lti_source_restrictions(source);
  if (restrictions == nullptr) return;
  if (all_features_used != nullptr && features_violate_restrictions(all_features_used, restrictions)) {
    // The features are copied out first because the loop below removes entries from the very set
    // the iterator walks.
    std::vector<feature_t> used;
    feature_set_iterator it;
    start_feature_set_iterator(&it, all_features_used);
    for (feature_t f = get_next_feature(&it); f != F_NULL_FEATURE; f = get_next_feature(&it)) used.push_back(f);
    for (feature_t f : used) {
      // The test on the whole set only tells that something violates; each feature is tested again
      // here to find which ones, with its count if it carries a value.
      if (feature_has_value(f)) {
        int32_t count = used_count(all_features_used, f);
        if (!feature_with_value_violates_restrictions(f, count, restrictions)) continue;
        bld_error(unit, nullptr, nullptr, NO_KIND, NO_CLASS,
                  "File %s has restriction %s => %d which is violated by one or more units in this partition which have %d.",
                  source_name, identifier_of(f).c_str(), static_cast<int>(feature_value(restrictions, f)),
                  static_cast<int>(count));
      } else {
        if (!feature_violates_restrictions(f, restrictions)) continue;
        bld_error(unit, nullptr, nullptr, NO_KIND, NO_CLASS,
                  "File %s has restriction %s which is violated by one or more units in this partition.", source_name,
                  identifier_of(f).c_str());
      }
      // Once reported, the feature leaves the used set, so the next source with the same
      // restriction does not repeat the error unless another unit merges the feature again.
      remove_feature_from_set(all_features_used, f);
    }
  }
  // Merged only after the check, and even when violations were found, so units merged later are
  // held to these restrictions too.
  if (all_feature_restrictions == nullptr) all_feature_restrictions = new_empty_feature_set(mr_the_current_heap);
  merge_restricted_features(restrictions, all_feature_restrictions);
}

void merge_unit_partition_info(unit_info_struct *unit) {
  for (pragma_struct *p = lti_unit_pragma_list(unit); p != nullptr; p = p->next_pragma)
    if (p->pragma != nullptr && strcaseeq(p->pragma, "LINKER_OPTIONS"))
      append_merged(&merged_linker_options, new_merged_pragma(p->pragma, p->pragma_args));

  feature_set_struct *features = lti_unit_features_used(unit);
  if (features == nullptr) return;
  feature_set_struct *used = used_set();
  feature_set_struct *restrictions = all_feature_restrictions;
  // With no restrictions known yet there is nothing to test against. The features are recorded
  // whole, and a source that brings restrictions later checks them then.
  if (restrictions == nullptr) {
    merge_used_features(features, used);
    return;
  }

  // Tasks add up across units, so a unit within the limit can still push the partition over it.
  // With a limit of 5, 3 tasks already used and 4 in this unit, 4 <= 5 but 7 > 5, and the total is
  // reported. A unit with 6 of its own is left to the per-feature check below, which avoids two
  // errors for one cause.
  if (feature_is_in_set(features, F_TASKS) && feature_is_in_set(used, F_TASKS) &&
      feature_is_in_set(restrictions, F_TASKS)) {
    int32_t own = used_count(features, F_TASKS);
    // Added in 64 bits because the sum of two int32_t counts could overflow.
    int64_t total = static_cast<int64_t>(own) + used_count(used, F_TASKS);
    int32_t limit = feature_value(restrictions, F_TASKS);
    if (own <= limit && total > limit)
      bld_error(unit, nullptr, nullptr, NO_KIND, NO_CLASS,
                "For restriction Max_Tasks, unit %s %s gives total of %d which violates limit of %d.", lti_unit_name(unit),
                kind_name(unit), static_cast<int>(total), static_cast<int>(limit));
  }

  if (!features_violate_restrictions(features, restrictions)) {
    merge_used_features(features, used);
    return;
  }
  // Scratch space for the filtered set. The mark is taken before the set is allocated, so the
  // release at the end gives its storage back.
  heap_struct *temp = mr_create_temp_heap();
  mark_struct mark;
  mr_mark(temp, &mark);
  feature_set_struct *allowed = new_empty_feature_set(temp);
  feature_set_iterator it;
  start_feature_set_iterator(&it, features);
  for (feature_t f = get_next_feature(&it); f != F_NULL_FEATURE; f = get_next_feature(&it)) {
    if (feature_has_value(f)) {
      int32_t count = used_count(features, f);
      if (feature_with_value_violates_restrictions(f, count, restrictions)) {
        bld_error(unit, nullptr, nullptr, NO_KIND, NO_CLASS,
                  "For restriction %s, unit %s %s has count of %d which violates limit of %d.", identifier_of(f).c_str(),
                  lti_unit_name(unit), kind_name(unit), static_cast<int>(count),
                  static_cast<int>(feature_value(restrictions, f)));
      } else {
        // Only features that pass reach the allowed set. A violating one is reported against this
        // unit and kept out of the partition's used set, so a later source's restrictions do not
        // report it a second time.
        add_feature_with_value_to_set(allowed, f, count);
      }
    } else if (feature_violates_restrictions(f, restrictions)) {
      bld_error(unit, nullptr, nullptr, NO_KIND, NO_CLASS, "Unit %s %s violates restriction %s.", lti_unit_name(unit),
                kind_name(unit), identifier_of(f).c_str());
    } else {
      add_feature_to_set(allowed, f);
    }
  }
  // Must come before the release, since the allowed set lives in the temporary heap.
  merge_used_features(allowed, used);
  mr_release(temp, &mark);
}

// Prints the three elaboration lists in a fixed order: pure, preelaborated, normal. The merged
// settings follow, each section appearing only if its global was set, so the merge functions must
// have run for all units and sources beforehand.
void print_elab_list() {
  const std::vector<unit_info_struct *> *lists[3] = {&pure_elab_list, &preelaborate_elab_list, &normal_elab_list};
  // Runs parallel to the lists array, so both must keep the same order; the names appear only in
  // trace output.
  const char *names[3] = {"pure", "preelaborated", "normal"};
  information_msg(nullptr, NULL_SOURCE_POSITION, "Elaboration order:");
  for (int i = 0; i < 3; i++) {
    if (bld_trace()) std::printf("----- start %s units -----\n", names[i]);
    for (unit_info_struct *unit : *lists[i])
      information_msg(nullptr, NULL_SOURCE_POSITION, "    %s\t%s\t%s", lti_unit_name(unit), kind_name(unit),
                      lti_unit_elab_linkname(unit));
  }
  information_msg(nullptr, NULL_SOURCE_POSITION, "End elaboration order.");

  if (merged_linker_options != nullptr) {
    information_msg(nullptr, NULL_SOURCE_POSITION, "Linker options:");
    for (pragma_struct *p = merged_linker_options; p != nullptr; p = p->next_pragma)
      information_msg(nullptr, NULL_SOURCE_POSITION, "    %s", p->pragma_args);
    information_msg(nullptr, NULL_SOURCE_POSITION, "End linker options.");
  }
  if (merged_cfg_pragmas != nullptr) {
    information_msg(nullptr, NULL_SOURCE_POSITION, "Configuration pragmas:");
    for (pragma_struct *p = merged_cfg_pragmas; p != nullptr; p = p->next_pragma)
      information_msg(nullptr, NULL_SOURCE_POSITION, "    pragma %s(%s);", p->pragma, p->pragma_args);
    information_msg(nullptr, NULL_SOURCE_POSITION, "End configuration pragmas.");
  }
  if (all_feature_restrictions != nullptr) {
    information_msg(nullptr, NULL_SOURCE_POSITION, "Restrictions:");
    feature_set_iterator it;
    start_feature_set_iterator(&it, all_feature_restrictions);
    for (feature_t f = get_next_feature(&it); f != F_NULL_FEATURE; f = get_next_feature(&it)) {
      // A restriction that carries a value prints with its merged limit, as in "name => 5"; the
      // others print as a bare identifier.
      if (feature_has_value(f))
        information_msg(nullptr, NULL_SOURCE_POSITION, "    %s => %d", identifier_of(f).c_str(),
                        static_cast<int>(feature_value(all_feature_restrictions, f)));
      else
        information_msg(nullptr, NULL_SOURCE_POSITION, "    %s", identifier_of(f).c_str());
    }
    information_msg(nullptr, NULL_SOURCE_POSITION, "End restrictions.");
  }
}
