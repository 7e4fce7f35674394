// Unit pragmas, categorization checks and the restrictions in force: what
// pragmas record about the current unit and source, the categorization
// rules checked against the units the current unit depends on, and every
// use of a restricted feature checked against the restrictions of the
// current source and of the program library.
#include <cstdio>

#include "diag.h"
#include "lci.h"
#include "search.h"

namespace {

// Without the front end's hook, messages simply carry no position.
source_position_struct current_token_position() {
  if (lci_front_end_hooks.current_token_position != nullptr) return lci_front_end_hooks.current_token_position();
  return NULL_SOURCE_POSITION;
}

// Marks the current unit's dependence named `unit_name` (letter case
// ignored) for pragma Elaborate or Elaborate_All.
void mark_dependence(const char *unit_name, bool all) {
  // A needed unit's dependences were recorded when it was compiled on its own.
  if (in_recursive_call) return;
  // The first dependence with this name is flagged and the unit is marked as modified. Without a
  // current unit or a name, control falls through to the error below, as it does when no name
  // matches.
  if (current_unit_info != nullptr && unit_name != nullptr) {
    for (alt_unit_info_struct *d = current_unit_info->depends_on; d != nullptr; d = d->next_unit) {
      if (d->name == nullptr || !strcaseeq(d->name, unit_name)) continue;
      if (all)
        d->elaball = 1;
      else
        d->elab = 1;
      current_unit_info->unit_modified = 1;
      return;
    }
  }
  external_err(false, all ? "Dependent unit %s not found to add pragma Elaborate_All"
                          : "Dependent unit %s not found to add pragma Elaborate",
               unit_name != nullptr ? unit_name : "");
}

// Each value selects both a test in supplier_passes and a message in report_category, so a new one
// needs a case in both.
enum category_check { CHECK_PREELAB, CHECK_PURE, CHECK_SHARED_PASSIVE, CHECK_REMOTE_TYPES, CHECK_RCI,
                      CHECK_ALL_CALLS_REMOTE };

// The pieces are joined in front of the offending unit's name, so each ends with a blank or with a
// comma and a blank.
const char preelab_piece1[] = "shall depend semantically only on compilation units ";
const char preelab_piece2[] = "of other preelaborated library units, ";
const char pure_piece[] = "compilation units of other library units that are declared pure, ";
const char sp_piece[] = "compilation units of other library units that are declared pure or shared passive, ";
const char rt_piece[] =
    "compilation units of other library units that are declared pure, shared passive, or remote types, ";
const char rci_piece[] =
    "compilation units of other library units that are declared pure, shared passive, remote types, or remote "
    "call interface, ";

bool supplier_passes(category_check check, unit_info_struct *supplier) {
  // The supplier's categorization may still be in its information file.
  lti_read_info_on_need(supplier->source_info);
  switch (check) {
    case CHECK_PREELAB: return supplier->preelab != 0;
    // The comparisons rank the categories, so the lib_type values must fall from pure through
    // shared passive and remote types to remote call interface. A pure supplier then passes each
    // of these tests, while a remote types supplier passes only its own and the two below it.
    case CHECK_PURE: return supplier->lib_type >= DECLARED_PURE;
    case CHECK_SHARED_PASSIVE: return supplier->lib_type >= SHARED_PASSIVE;
    case CHECK_REMOTE_TYPES: return supplier->lib_type >= REMOTE_TYPES;
    case CHECK_RCI:
    case CHECK_ALL_CALLS_REMOTE: return supplier->lib_type >= REMOTE_CALL_INTERFACE;
  }
  return true;
}

void report_category(category_check check, const char *name) {
  source_position_struct pos = current_token_position();
  switch (check) {
    case CHECK_PREELAB:
      error_msg("10.2.1(11)", pos, "continuing", "All compilation units of a preelaborated library unit %s%s%s",
                preelab_piece1, preelab_piece2, name);
      break;
    case CHECK_PURE:
      error_msg("10.2.1(17)", pos, "continuing", "a pure library unit shall depend semantically only on %s%s",
                pure_piece, name);
      break;
    case CHECK_SHARED_PASSIVE:
      error_msg("E.2.1(6)", pos, "continuing",
                "a shared passive library unit shall depend semantically only on %s%s", sp_piece, name);
      break;
    case CHECK_REMOTE_TYPES:
      error_msg("E.2.2(6)", pos, "continuing",
                "a remote types library unit shall depend semantically only on %s%s", rt_piece, name);
      break;
    case CHECK_RCI:
      error_msg("E.2.3(7)", pos, "continuing",
                "a remote call interface library unit shall depend semantically only on %s%s", rci_piece, name);
      break;
    case CHECK_ALL_CALLS_REMOTE:
      error_msg("E.2.3(23)", pos, "continuing",
                "an all calls remote library unit shall depend semantically only on %s%s", rci_piece, name);
      break;
  }
}

// Walks the current unit's dependences in order and reports the first
// supplier that fails the category's test.
void check_dependences(category_check check) {
  for (alt_unit_info_struct *d = current_unit_info->depends_on; d != nullptr; d = d->next_unit) {
    unit_info_struct *supplier = lti_alt_unit_unit_info(d);
    if (supplier == nullptr) continue;
    if (supplier_passes(check, supplier)) continue;
    report_category(check, supplier->unit_name != nullptr ? supplier->unit_name : "");
    return;
  }
}

// The restriction set that forbids a use, and the phrase naming it.
const feature_set_struct *violated_set(feature_t feature, bool valued, int32_t value, const char **where) {
  // This must come before the two sets are read: it may compile the configuration files of the
  // library holding System, and those can add restrictions.
  lci_make_system_library_known();
  const feature_set_struct *source_set = current_src_info != nullptr ? current_src_info->restrictions : nullptr;
  const feature_set_struct *lib_set = current_lib != nullptr ? current_lib->restrictions : nullptr;
  // A null set is handed on as it is, so both feature tests have to accept one.
  auto violates = [&](const feature_set_struct *set) {
    return valued ? feature_with_value_violates_restrictions(feature, value, set)
                  : feature_violates_restrictions(feature, set);
  };
  // The source's own restrictions are asked first, so when both sets forbid the use the message
  // names the source file. The phrase is written only when a set is returned.
  if (violates(source_set)) {
    *where = "this source file";
    return source_set;
  }
  if (violates(lib_set)) {
    *where = "the current program library";
    return lib_set;
  }
  return nullptr;
}

}  // namespace

void lci_add_pragma_elaborate(const char *unit_name) { mark_dependence(unit_name, false); }
void lci_add_pragma_elaborate_all(const char *unit_name) { mark_dependence(unit_name, true); }

// Only sets a mark in the unit record; unlike the categories below, it puts no demand on the units
// depended on.
void lci_add_pragma_elaborate_body() {
  if (current_unit_info != nullptr) lti_set_unit_elabbody(true, current_unit_info);
}

void lci_add_pragma_preelaborate() {
  if (current_unit_info == nullptr) return;
  lti_set_unit_preelab(true, current_unit_info);
  // A generic package gets the category, but the units it depends on are not checked.
  if (lti_unit_kind(current_unit_info) != PKG_GENERIC) check_dependences(CHECK_PREELAB);
}

void lci_add_pragma_pure() {
  if (current_unit_info == nullptr) return;
  lti_set_unit_pure(current_unit_info);
  check_dependences(CHECK_PURE);
}

void lci_add_pragma_shared_passive() {
  if (current_unit_info == nullptr) return;
  lti_set_unit_shared_passive(current_unit_info);
  check_dependences(CHECK_SHARED_PASSIVE);
}

void lci_add_pragma_remote_types() {
  if (current_unit_info == nullptr) return;
  lti_set_unit_remote_types(current_unit_info);
  check_dependences(CHECK_REMOTE_TYPES);
}

void lci_add_pragma_remote_call_interface() {
  if (current_unit_info == nullptr) return;
  lti_set_unit_remote_call_interface(current_unit_info);
  check_dependences(CHECK_RCI);
}

// Whether the unit is already a remote call interface is read before the new mark is set. If it
// is, lci_add_pragma_remote_call_interface has put the dependences to the same test, and a second
// check would only repeat its message.
void lci_add_pragma_all_calls_remote() {
  if (current_unit_info == nullptr) return;
  bool is_rci = lti_unit_remote_call_interface(current_unit_info);
  lti_set_unit_all_calls_remote(current_unit_info);
  if (!is_rci) check_dependences(CHECK_ALL_CALLS_REMOTE);
}

// The restriction goes into the source's own set. lci_finish_source passes that set on to the
// library only if the source ends without units and without failure.
void lci_add_restriction(feature_t feature) {
  if (current_src_info != nullptr) lti_add_source_restriction(current_src_info, feature);
}

void lci_add_restriction_with_value(feature_t feature, int32_t value) {
  if (current_src_info != nullptr) lti_add_source_restriction_with_value(current_src_info, feature, value);
}

// The use is recorded in the unit even if it breaks a restriction, and the check follows. With no
// current unit the check still runs.
void lci_add_used_feature(feature_t feature, source_position_struct position) {
  if (current_unit_info != nullptr) lti_set_unit_uses_feature(current_unit_info, feature);
  const char *where = nullptr;
  if (violated_set(feature, false, 0, &where) == nullptr) return;
  char identifier[32];
  restriction_identifier_from_feature(feature, identifier);
  error_msg_stop_IL("13.12", position, nullptr, "Violation of the %s restriction which applies to %s", identifier,
                    where);
}

// Works like lci_add_used_feature, but for restrictions that carry a number, which the message
// then shows.
void lci_add_used_feature_with_value(feature_t feature, int32_t value, source_position_struct position) {
  if (current_unit_info != nullptr) lti_set_unit_uses_feature_with_value(current_unit_info, feature, value);
  const char *where = nullptr;
  const feature_set_struct *set = violated_set(feature, true, value, &where);
  if (set == nullptr) return;
  char identifier[32];
  restriction_identifier_from_feature(feature, identifier);
  // The number printed comes from the set that was violated, not from this use: if a use of 5
  // breaks a set that holds 3, the message says => 3.
  error_msg_stop_IL("13.12", position, nullptr, "Violation of the %s => %d restriction which applies to %s",
                    identifier, static_cast<int>(feature_value(set, feature)), where);
}

// Asks the same question as lci_add_used_feature, but records no use and reports nothing.
bool lci_feature_violates_current_restrictions(feature_t feature) {
  const char *where = nullptr;
  return violated_set(feature, false, 0, &where) != nullptr;
}

bool lci_feature_with_value_violates_current_restrictions(feature_t feature, int32_t value) {
  const char *where = nullptr;
  return violated_set(feature, true, value, &where) != nullptr;
}

void lci_add_pragma_linker_options(const char *args) { lci_add_pragma("LINKER_OPTIONS", args); }

void lci_add_pragma(const char *pragma_name, const char *args) {
  if (current_unit_info != nullptr) lti_add_unit_pragma(lti_new_pragma(pragma_name, args), current_unit_info);
}

void lci_add_cfg_pragma(const char *pragma_name, const char *args) {
  if (current_src_info != nullptr) lti_add_source_cfg_pragma(lti_new_pragma(pragma_name, args), current_src_info);
}

void lci_add_pragma_queuing_policy(bool is_fifo_queuing) {
  if (current_src_info != nullptr)
    lti_set_source_pragma_queuing_policy(is_fifo_queuing ? QUEUING_POLICY_FIFO : QUEUING_POLICY_PRIORITY,
                                         current_src_info);
}

void lci_update_current_source_suppress_flags(lci_update_enum which_update, uint32_t check_bits) {
  if (current_src_info == nullptr) return;
  uint32_t flags = lti_source_suppress_flags(current_src_info);
  // Suppressing sets the given bits and unsuppressing clears them, leaving the others alone: flags
  // 5 with bits 2 suppressed give 7, and 7 with bits 1 unsuppressed give 6.
  flags = which_update == LCI_UPDATE_SUPPRESS ? (flags | check_bits) : (flags & ~check_bits);
  lti_set_source_suppress_flags(flags, current_src_info);
}

bool lci_current_source_discard_names() { return false; }

// Returns the cached library, or looks for package System from the main library. A failed lookup
// is not cached, so it is tried again on the next call.
lib_info_struct *lci_make_system_library_known() {
  if (lci_system_library != nullptr || main_lib == nullptr) return lci_system_library;
  unit_info_struct *system = lti_path_unit_info_of_class("system", main_lib, DECL_CLASS);
  if (system == nullptr || system->source_info == nullptr) return nullptr;
  // The cache is filled before the hook runs. Compiling the configuration files may check
  // restrictions and so come back here, and the filled cache ends that second call at once.
  lci_system_library = system->source_info->lib_info;
  // The files are read here only when System lives in a library that is neither the current nor
  // the main one, and only if that library has sources without units.
  if (lci_system_library != nullptr && lci_system_library != current_lib && lci_system_library != main_lib &&
      lti_lib_has_unitless_sources(lci_system_library) && lci_front_end_hooks.read_lib_unitless_sources != nullptr)
    lci_front_end_hooks.read_lib_unitless_sources(lci_system_library);
  return lci_system_library;
}
