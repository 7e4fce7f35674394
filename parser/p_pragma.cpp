// The pragma dispatcher: every pragma of a source goes through
// prs_parse_pragma, which recognises its name and calls its handler.
#include <cctype>
#include <cstring>

#include "p_parse_util.h"
#include "p_pragmas.h"

const char *const pragma_sym_names[NUM_PRAGMA_SYM_NAMES] = {
    "_NOT_A_PRAGMA", "_CONTROLLED", "_ELABORATE", "_ELABORATE_ALL", "_ELABORATE_BODY", "_INLINE", "_LIST",
    "_OPTIMIZE", "_PACK", "_PAGE", "_PREELABORATE", "_PURE", "_RESTRICTIONS", "_STORAGE_SIZE", "_SUPPRESS",
    "_APART", "_APART_THRESHOLD", "_GLOBAL", "_GROUP", "_REVISION", "_SUPPRESS_ALL", "_UNCHECKED_UNION",
    "_ALL_CALLS_REMOTE", "_ASYNCHRONOUS", "_ATOMIC", "_ATOMIC_COMPONENTS", "_ATTACH_HANDLER", "_CONVENTION",
    "_DISCARD_NAMES", "_EXPORT", "_IMPORT", "_INSPECTION_POINT", "_INTERRUPT_HANDLER", "_INTERRUPT_PRIORITY",
    "_LINKER_OPTIONS", "_LOCKING_POLICY", "_NORMALIZE_SCALARS", "_PRIORITY", "_QUEUING_POLICY",
    "_REMOTE_CALL_INTERFACE", "_REMOTE_TYPES", "_REVIEWABLE", "_SHARED_PASSIVE", "_TASK_DISPATCHING_POLICY",
    "_VOLATILE", "_VOLATILE_COMPONENTS", "_INTERFACE", "_MEMORY_SIZE", "_SHARED", "_STORAGE_UNIT",
    "_SYSTEM_NAME", "_UNSUPPRESS", "_ADA_CHILD", "_RETURN_OUT_PARAM_AS_RESULT", "_SUPPRESS_AGGREGATE_TEMPS",
    "_NO_RETURN", "_ABORT_DEFER", "_WARNINGS", "_EXPORT_PACKAGE", "_IMPORT_PACKAGE", "_CAPITALIZATION",
    "_IGNORE_SUBTYPE_FOR_OBJECT_SIZE"};

source_position_ptr the_pragma_position = nullptr;

void prs_pragma_reset_state() { the_pragma_position = nullptr; }

void process_target_specific_pragmas(pragma_location_enum, designator_ptr, bool *) {}

void prs_pragma_UNRECOGNIZED(designator_ptr pragma_id) {
  warning_msg("2.8(11)", designator_source_position(pragma_id), "Continuing", "Unrecognized pragma name => \"%s\"",
              designator_chars(pragma_id));
  err_ignore_up_to_semicolon();
}

namespace {

// Calls the handler of the named pragma; false when no pragma has the name.
bool dispatch(const char *name, pragma_location_enum loc) {
#define IS(text) strcaseeq(name, text)
  switch (tolower(static_cast<unsigned char>(name[0]))) {
    case 'a':
      if (IS("ABORT_DEFER")) return prs_pragma_ABORT_DEFER(loc), true;
      if (IS("ADA_CHILD")) return prs_pragma_ADA_CHILD(loc), true;
      if (IS("ALL_CALLS_REMOTE")) return prs_pragma_ALL_CALLS_REMOTE(loc), true;
      if (IS("APART")) return prs_pragma_APART(loc), true;
      if (IS("ASSERT")) return prs_pragma_ASSERT(loc), true;
      if (IS("ASYNCHRONOUS")) return prs_pragma_ASYNCHRONOUS(loc), true;
      if (IS("ATOMIC")) return prs_pragma_SHARED_VARIABLES(loc, pragma_atomic), true;
      if (IS("ATOMIC_COMPONENTS")) return prs_pragma_SHARED_VARIABLES(loc, pragma_atomic_components), true;
      if (IS("ATTACH_HANDLER")) return prs_pragma_ATTACH_HANDLER(loc), true;
      return false;
    case 'c':
      if (IS("CONTROLLED")) return prs_pragma_CONTROLLED(loc), true;
      if (IS("CONVENTION")) return prs_pragma_CONVENTION(loc), true;
      if (IS("C_PASS_BY_COPY")) return prs_pragma_C_PASS_BY_COPY(loc), true;
      if (IS("CAPITALIZATION")) return prs_pragma_CAPITALIZATION(loc), true;
      return false;
    case 'd':
      if (IS("DISCARD_NAMES")) return prs_pragma_DISCARD_NAMES(loc), true;
      return false;
    case 'e':
      if (IS("ELABORATE")) return prs_pragma_ELABORATE_OR_ALL(loc, pragma_elaborate), true;
      if (IS("ELABORATE_ALL")) return prs_pragma_ELABORATE_OR_ALL(loc, pragma_elaborate_all), true;
      if (IS("ELABORATE_BODY")) return prs_parse_pragma_elaborate_body(loc), true;
      if (IS("EXPORT")) return prs_pragma_EXTERNALS(loc, pragma_export), true;
      if (IS("EXPORT_PACKAGE")) return prs_pragma_IMPORT_EXPORT_PACKAGE(loc, pragma_export_package), true;
      return false;
    case 'i':
      if (IS("INLINE")) return prs_pragma_INLINE(loc), true;
      if (IS("IGNORE_SUBTYPE_FOR_OBJECT_SIZE")) return prs_pragma_IGNORE_SUBTYPE_FOR_OBJECT_SIZE(loc), true;
      if (IS("IMPORT")) return prs_pragma_EXTERNALS(loc, pragma_import), true;
      if (IS("IMPORT_PACKAGE")) return prs_pragma_IMPORT_EXPORT_PACKAGE(loc, pragma_import_package), true;
      if (IS("INSPECTION_POINT")) return prs_pragma_INSPECTION_POINT(loc), true;
      if (IS("INTERRUPT_HANDLER")) return prs_pragma_INTERRUPT_HANDLER(loc), true;
      if (IS("INTERFACE")) return prs_pragma_EXTERNALS(loc, pragma_import), true;
      if (IS("INTERFACE_NAME")) return prs_pragma_INTERFACE_NAME(loc), true;
      if (IS("INTERRUPT_PRIORITY")) return prs_pragma_INTERRUPT_PRIORITY(loc), true;
      return false;
    case 'l':
      if (IS("LINKER_OPTIONS")) return prs_pragma_LINKER_OPTIONS(loc), true;
      if (IS("LIST")) return prs_pragma_LIST(loc), true;
      if (IS("LOCKING_POLICY")) return prs_pragma_LOCKING_POLICY(loc), true;
      return false;
    case 'm':
      if (IS("MEMORY_SIZE")) return prs_pragma_MEMORY_SIZE(loc), true;
      return false;
    case 'n':
      if (IS("NORMALIZE_SCALARS")) return prs_pragma_NORMALIZE_SCALARS(loc), true;
      if (IS("NO_RETURN")) return prs_pragma_NO_RETURN(loc), true;
      return false;
    case 'o':
      if (IS("OPTIMIZE")) return prs_pragma_OPTIMIZE(loc), true;
      return false;
    case 'p':
      if (IS("PACK")) return prs_pragma_PACK(loc), true;
      if (IS("PREELABORATE")) return prs_parse_pragma_preelaborate(loc), true;
      if (IS("PAGE")) return prs_pragma_PAGE(loc), true;
      if (IS("PRIORITY")) return prs_pragma_PRIORITY(loc), true;
      if (IS("PURE")) return prs_parse_pragma_pure(loc), true;
      return false;
    case 'q':
      if (IS("QUEUING_POLICY")) return prs_pragma_QUEUING_POLICY(loc), true;
      return false;
    case 'r':
      if (IS("REMOTE_CALL_INTERFACE")) return prs_pragma_REMOTE_CALL_INTERFACE(loc), true;
      if (IS("REMOTE_TYPES")) return prs_pragma_REMOTE_TYPES(loc), true;
      if (IS("RESTRICTIONS")) return prs_pragma_RESTRICTIONS(loc), true;
      if (IS("RETURN_OUT_PARAM_AS_RESULT")) return prs_pragma_RETURN_OUT_PARAM_AS_RESULT(loc), true;
      if (IS("REVIEWABLE")) return prs_pragma_REVIEWABLE(loc), true;
      if (IS("REVISION")) return prs_pragma_REVISION(loc), true;
      return false;
    case 's':
      if (IS("SHARED_PASSIVE")) return prs_pragma_SHARED_PASSIVE(loc), true;
      if (IS("SHARED")) return prs_pragma_SHARED_VARIABLES(loc, pragma_atomic), true;
      if (IS("SUPPRESS")) return prs_pragma_SUPPRESS_or_UNSUPPRESS(pragma_suppress, loc), true;
      if (IS("SUPPRESS_AGGREGATE_TEMPS")) return prs_pragma_SUPPRESS_AGGREGATE_TEMPS(loc), true;
      if (IS("STORAGE_SIZE")) return prs_pragma_STORAGE_SIZE(loc), true;
      if (IS("STORAGE_UNIT")) return prs_pragma_STORAGE_UNIT(loc), true;
      if (IS("SYSTEM_NAME")) return prs_pragma_SYSTEM_NAME(loc), true;
      return false;
    case 't':
      if (IS("TASK_DISPATCHING_POLICY")) return prs_pragma_TASK_DISPATCHING_POLICY(loc), true;
      return false;
    case 'u':
      if (IS("UNCHECKED_UNION")) return prs_pragma_UNCHECKED_UNION(loc), true;
      if (IS("UNSUPPRESS")) return prs_pragma_SUPPRESS_or_UNSUPPRESS(pragma_unsuppress, loc), true;
      return false;
    case 'v':
      if (IS("VOLATILE")) return prs_pragma_SHARED_VARIABLES(loc, pragma_volatile), true;
      if (IS("VOLATILE_COMPONENTS")) return prs_pragma_SHARED_VARIABLES(loc, pragma_volatile_components), true;
      return false;
    case 'w':
      if (IS("WARNINGS")) {
        information_msg("2.8(11)", prs_cur_pos(), "pragma Warnings NYI");
        err_ignore_up_to_semicolon();
        return true;
      }
      return false;
    default:
      return false;
  }
#undef IS
}

}  // namespace

void prs_parse_pragma(pragma_location_enum location) {
  tm_match(PRAGMA);
  designator_ptr pragma_id = new_designator(tm_current_token());
  tm_advance();
  const char *name = designator_chars(pragma_id);
  if (strlen(name) < 3) {
    prs_pragma_UNRECOGNIZED(pragma_id);
  } else {
    bool found = dispatch(name, location);
    process_target_specific_pragmas(location, pragma_id, &found);
    if (!found) prs_pragma_UNRECOGNIZED(pragma_id);
  }
  tm_match(lc_semicolon);
}
