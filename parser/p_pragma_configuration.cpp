// Configuration pragmas that only set configuration state, and the
// configuration state itself: one record per library, one for the source
// being compiled, and a stack of saved source records for needed units
// analysed in the middle of another compilation.
#include <vector>

#include "deps.h"
#include "host.h"
#include "lci.h"
#include "lci_units.h"
#include "p_expr.h"
#include "p_names.h"
#include "p_parse_util.h"
#include "p_pragmas.h"
#include "stmt_syms.h"
#include "switches.h"
#include "symbols.h"
#include "types.h"
#include "uint.h"

namespace {

cfg_pragma_info_struct default_cfg_pragma_info = {nullptr, nullptr, false, false, false, -1, nullptr,
                                                  false, nullptr, 0, false, false, nullptr,
                                                  unspecified_capitalization};
// Set once and not cleared again, so the options are folded into the defaults a single time and
// later changes of them go unseen.
bool has_been_initialized = false;
cfg_pragma_info_struct source_cfg_pragma_info = default_cfg_pragma_info;
// source_cfg_pragma_info has meaningful contents while this is true. Clearing it leaves the old
// contents in place, so readers have to test it first.
bool source_cfg_info_inited = false;
cfg_pragma_info_struct *lib_cfg_info_list = nullptr;
cfg_pragma_info_struct *source_cfg_stack = nullptr;
// Whether each saved entry of source_cfg_stack held a valid configuration
// (a configuration may be saved between sources, when none is valid).
std::vector<bool> source_cfg_stack_valid;
// Records come from two allocators and are not given back to either; they are kept here, linked by
// next, for new_cfg_info to hand out again.
cfg_pragma_info_struct *free_cfg_info_list = nullptr;
// The configuration of the library that holds package System, once known.
cfg_pragma_info_struct *system_cfg_info = nullptr;
// Stays false after a lookup that found no library, so a non-null system_cfg_info alone does not
// mean that the answer is final.
bool system_cfg_known = false;

constexpr uint32_t ALL_CHECKS = 32767;
constexpr uint32_t NUMERIC_CHECKS = 128 | 8;  // overflow and division

// Has to run before the defaults are copied or read as settings. The options can switch a flag on
// here, but not off.
void check_init_default_cfg_pragma_info_from_options() {
  if (has_been_initialized) return;
  has_been_initialized = true;
  if (fdrv_opts.discard_names) default_cfg_pragma_info.DISCARD_NAMES_in_effect = true;
  if (fdrv_opts.suppress_aggregate_temps) default_cfg_pragma_info.SUPPRESS_AGGREGATE_TEMPS_in_effect = true;
  // A value of 0 or less, or one at or above NUM_CAPITALIZATION_KINDS, leaves the policy
  // unspecified, so the cast below gets a value inside the range.
  if (fdrv_opts.default_capitalization > 0 && fdrv_opts.default_capitalization < NUM_CAPITALIZATION_KINDS)
    default_cfg_pragma_info.CAPITALIZATION_default_policy =
        static_cast<capitalization_kind>(fdrv_opts.default_capitalization);
  // Suppressing all checks wins when both switches are set; the bits of the numeric mask are
  // contained in it anyway.
  if (switch_suppress_all)
    default_cfg_pragma_info.library_wide_suppress = ALL_CHECKS;
  else if (switch_suppress_numeric_checks)
    default_cfg_pragma_info.library_wide_suppress = NUMERIC_CHECKS;
}

// Tries the free list first, then the standard heap, and falls back to mr_get_memory when there is
// no such heap. A reused record still holds old settings and its old link, which is why the
// defaults are copied over it and next is cleared.
cfg_pragma_info_struct *new_cfg_info() {
  cfg_pragma_info_struct *record = free_cfg_info_list;
  if (record != nullptr) {
    free_cfg_info_list = record->next;
  } else if (global_std.std_heap != nullptr) {
    record = static_cast<cfg_pragma_info_struct *>(mr_alloc(global_std.std_heap, sizeof(cfg_pragma_info_struct)));
  } else {
    record = static_cast<cfg_pragma_info_struct *>(mr_get_memory(sizeof(cfg_pragma_info_struct)));
  }
  *record = default_cfg_pragma_info;
  record->next = nullptr;
  return record;
}

// Gives null for a library that has no record yet; the callers then work from the defaults or add
// a record.
cfg_pragma_info_struct *lib_cfg_info(lib_info_struct *lib) {
  for (cfg_pragma_info_struct *r = lib_cfg_info_list; r != nullptr; r = r->next)
    if (r->lib == lib) return r;
  return nullptr;
}

// Copies every setting (the fields after next and lib).
void copy_settings(cfg_pragma_info_struct *to, const cfg_pragma_info_struct *from) {
  // The struct assignment below overwrites these two fields as well. Without putting them back, a
  // record in the middle of the library list would take over the source record's link and cut off
  // the records behind it.
  cfg_pragma_info_struct *next = to->next;
  lib_info_struct *lib = to->lib;
  *to = *from;
  to->next = next;
  to->lib = lib;
}

// The record the queries answer from.
const cfg_pragma_info_struct *current_cfg() {
  // The source record comes first because the handlers write there, while the library's record is
  // brought up to date later.
  if (source_cfg_info_inited) return &source_cfg_pragma_info;
  if (cfg_pragma_info_struct *r = lib_cfg_info(current_lib)) return r;
  check_init_default_cfg_pragma_info_from_options();
  return &default_cfg_pragma_info;
}

// A setting with no source recorded is not treated as invalid, so it is kept.
bool source_is_invalid(source_info_struct *source) { return source != nullptr && lti_source_invalid(source); }

// At the start of a source: a setting lapses when the file that gave it is
// now invalid or no longer one of its library's sources (deleted from the
// unit map, or superseded by a newer record of the same file).
bool setting_source_lapsed(source_info_struct *source) {
  // Needs a non-null source. The records listed under the file name are compared by pointer, so a
  // newer record of the same name does not keep the setting alive. A source without a library or a
  // name cannot be looked up and lapses only when marked invalid.
  if (lti_source_invalid(source)) return true;
  lib_info_struct *lib = source->lib_info;
  if (lib == nullptr || source->source_name == nullptr) return false;
  for (source_info_list_struct *n = lbh_lookup_source_info_list(lti_lib_source_hashtbl(lib), source->source_name);
       n != nullptr; n = n->next_source_info)
    if (n->source_info == source) return false;
  return true;
}

// Two records of one file differ as pointers, so the library and the file name are compared
// instead; a record without a name matches nothing.
bool same_file_record(source_info_struct *a, source_info_struct *b) {
  return a->lib_info == b->lib_info && a->source_name != nullptr && b->source_name != nullptr &&
         same_filename(a->source_name, b->source_name);
}

// Handlers write through this reference. The check guards against storing a setting while no
// source record is valid, where the next initialisation would overwrite it.
cfg_pragma_info_struct &source_cfg() {
  CONSISTENCY_CHECK_TEXT(source_cfg_info_inited, "source_cfg_info_inited");
  return source_cfg_pragma_info;
}

}  // namespace

// ---------------------------------------------------------------------------
// State transitions
// ---------------------------------------------------------------------------

// Copies the source configuration into a record at the head of a list.
static void cfg_prepend_source_config(cfg_pragma_info_struct **list) {
  cfg_pragma_info_struct *record = new_cfg_info();
  *record = source_cfg_pragma_info;
  // Linked after the copy, which has just overwritten next with the source record's own link.
  record->next = *list;
  *list = record;
}

// Works from current_lib and, if there is one, current_src_info, so both have to be set for the
// new source beforehand. The source gets a private copy; what the handlers change in it reaches
// the library when cfg_init_lib_config_from_source_config runs.
void cfg_init_source_config_from_lib_config() {
  cfg_pragma_info_struct *lib_record = lib_cfg_info(current_lib);
  if (lib_record == nullptr) {
    check_init_default_cfg_pragma_info_from_options();
    source_cfg_pragma_info = default_cfg_pragma_info;
    source_cfg_pragma_info.lib = current_lib;
  } else {
    source_cfg_pragma_info = *lib_record;
    source_cfg_pragma_info.next = nullptr;
    // Pairs the field that remembers which file gave a setting with the code that turns the
    // setting off. A setting that is to lapse with its file at this point needs a row in the
    // table.
    struct remembered {
      source_info_struct *cfg_pragma_info_struct::*source;
      void (*reset)(cfg_pragma_info_struct *);
    };
    static const remembered settings[] = {
        {&cfg_pragma_info_struct::C_PASS_BY_COPY_source,
         [](cfg_pragma_info_struct *r) { r->C_PASS_BY_COPY_max_size = -1; }},
        {&cfg_pragma_info_struct::RETURN_OUT_PARAM_AS_RESULT_source,
         [](cfg_pragma_info_struct *r) { r->RETURN_OUT_PARAM_AS_RESULT_in_effect = false; }},
        {&cfg_pragma_info_struct::IGNORE_SUBTYPE_FOR_OBJECT_SIZE_source,
         [](cfg_pragma_info_struct *r) { r->IGNORE_SUBTYPE_FOR_OBJECT_SIZE_in_effect = false; }},
    };
    for (const remembered &s : settings) {
      source_info_struct *given_by = lib_record->*s.source;
      if (given_by == nullptr) continue;
      if (setting_source_lapsed(given_by)) {
        // Both records are reset: the source already has its own copy, and a setting left in the
        // library's record would be inherited by the next source.
        s.reset(lib_record);
        s.reset(&source_cfg_pragma_info);
        lib_record->*s.source = nullptr;
        source_cfg_pragma_info.*s.source = nullptr;
      } else if (current_src_info != nullptr && !same_file_record(given_by, current_src_info)) {
        // A configuration file compiled again does not depend on its own
        // earlier record.
        lti_add_source_srcdep(given_by, current_src_info, SEM_DEPENDENCY);
      }
    }
  }
  // The flags are handed to the source itself and read back from it when the library's record is
  // updated, so a change made to them in between is carried over.
  if (current_src_info != nullptr) lti_set_source_suppress_flags(source_cfg_pragma_info.library_wide_suppress, current_src_info);
  source_cfg_info_inited = true;
}

// Stores the source's settings for its library. Without a valid source record it does nothing;
// otherwise current_lib must still be the library that the source record was made for.
void cfg_init_lib_config_from_source_config() {
  if (!source_cfg_info_inited) return;
  CONSISTENCY_CHECK_TEXT(source_cfg_pragma_info.lib == current_lib, "source_cfg_pragma_info.lib == lci_current_library()");
  cfg_pragma_info_struct *lib_record = lib_cfg_info(current_lib);
  // The file that gave the setting may have become invalid since the source was started; the
  // setting is then dropped before it can be passed on to later sources.
  if (source_is_invalid(source_cfg_pragma_info.RETURN_OUT_PARAM_AS_RESULT_source)) {
    source_cfg_pragma_info.RETURN_OUT_PARAM_AS_RESULT_in_effect = false;
    source_cfg_pragma_info.RETURN_OUT_PARAM_AS_RESULT_source = nullptr;
  }
  if (source_is_invalid(source_cfg_pragma_info.C_PASS_BY_COPY_source)) {
    source_cfg_pragma_info.C_PASS_BY_COPY_max_size = -1;
    source_cfg_pragma_info.C_PASS_BY_COPY_source = nullptr;
  }
  source_cfg_pragma_info.library_wide_suppress = lti_source_suppress_flags(current_src_info);
  check_init_default_cfg_pragma_info_from_options();
  // An existing record is updated in place, which keeps its address; system_cfg_info may be
  // pointing at it.
  if (lib_record == nullptr)
    cfg_prepend_source_config(&lib_cfg_info_list);
  else
    copy_settings(lib_record, &source_cfg_pragma_info);
}

// Saves the source record, valid or not, and leaves none in effect. For a library that has no
// record but does have unitless sources, it also reads those sources before returning.
void cfg_push_source_config() {
  // Between sources (the system library made known before any source)
  // there is no valid configuration to save; it is restored invalid.
  source_cfg_stack_valid.push_back(source_cfg_info_inited);
  cfg_prepend_source_config(&source_cfg_stack);
  source_cfg_info_inited = false;
  check_init_default_cfg_pragma_info_from_options();
  if (lib_cfg_info(current_lib) != nullptr) return;
  if (!lti_lib_has_unitless_sources(current_lib)) return;
  // A default record goes into the list before the sources are read: a further push for this
  // library during the reading then finds it and returns early instead of starting the reading
  // again.
  source_cfg_pragma_info = default_cfg_pragma_info;
  source_cfg_pragma_info.lib = current_lib;
  cfg_prepend_source_config(&lib_cfg_info_list);
  source_cfg_info_inited = false;
  lci_read_all_unitless_sources();
  // Whatever the reading did to the flag, the caller is left with no valid source record.
  source_cfg_info_inited = false;
}

// Undoes the latest push. After pushing a valid record and then an invalid one, the saved flags
// are true, false, and two pops restore false and then true.
void cfg_pop_source_config() {
  CONSISTENCY_CHECK_TEXT(source_cfg_stack != nullptr && !source_cfg_stack_valid.empty(), "source_cfg_stack != NULL");
  cfg_pragma_info_struct *top = source_cfg_stack;
  source_cfg_stack = top->next;
  source_cfg_pragma_info = *top;
  // The copy carries the link into the stack, which the live record must not keep.
  source_cfg_pragma_info.next = nullptr;
  source_cfg_info_inited = source_cfg_stack_valid.back();
  source_cfg_stack_valid.pop_back();
  // next now serves the free list, so the stack head had to be moved on and the settings copied
  // out before this.
  top->next = free_cfg_info_list;
  free_cfg_info_list = top;
}

// Forgets the library records, so that later sources start from the defaults again. Source records
// saved by a push stay on their stack, and the options are not read again.
void cfg_init_lib_config_from_defaults() {
  while (lib_cfg_info_list != nullptr) {
    cfg_pragma_info_struct *r = lib_cfg_info_list;
    lib_cfg_info_list = r->next;
    r->next = free_cfg_info_list;
    free_cfg_info_list = r;
  }
  source_cfg_info_inited = false;
  // The pointer may lead to a record just put on the free list, where it could be reused for
  // another library.
  system_cfg_info = nullptr;
  system_cfg_known = false;
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

bool cfg_NORMALIZE_SCALARS_is_in_effect() { return current_cfg()->NORMALIZE_SCALARS_in_effect; }
bool cfg_REVIEWABLE_is_in_effect() { return current_cfg()->REVIEWABLE_in_effect; }
int32_t cfg_C_PASS_BY_COPY_max_size() { return current_cfg()->C_PASS_BY_COPY_max_size; }
bool cfg_DISCARD_NAMES_is_in_effect() { return current_cfg()->DISCARD_NAMES_in_effect; }
bool cfg_RETURN_OUT_PARAM_AS_RESULT_is_in_effect() { return current_cfg()->RETURN_OUT_PARAM_AS_RESULT_in_effect; }
bool cfg_SUPPRESS_AGGREGATE_TEMPS_is_in_effect() { return current_cfg()->SUPPRESS_AGGREGATE_TEMPS_in_effect; }
capitalization_kind cfg_CAPITALIZATION_default_policy() { return current_cfg()->CAPITALIZATION_default_policy; }
bool cfg_IGNORE_SUBTYPE_FOR_OBJECT_SIZE_is_in_effect() {
  return current_cfg()->IGNORE_SUBTYPE_FOR_OBJECT_SIZE_in_effect;
}

// Asks about the library of System, whatever source is current. The address of the record is
// cached and not the flag, so an update of that record in place is seen by later calls.
bool cfg_system_has_RETURN_OUT_PARAM_AS_RESULT() {
  if (!system_cfg_known) {
    // Only a found System fixes the answer: without one, later calls look
    // again.
    lib_info_struct *system_lib = lci_read_system_unitless_sources();
    check_init_default_cfg_pragma_info_from_options();
    // A library found without a record is answered from the defaults, and that choice is then
    // fixed; when no library is found, the defaults serve for this call.
    cfg_pragma_info_struct *record = system_lib != nullptr ? lib_cfg_info(system_lib) : nullptr;
    system_cfg_info = record != nullptr ? record : &default_cfg_pragma_info;
    system_cfg_known = system_lib != nullptr;
    return system_cfg_info->RETURN_OUT_PARAM_AS_RESULT_in_effect;
  }
  return system_cfg_info->RETURN_OUT_PARAM_AS_RESULT_in_effect;
}

// ---------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------

namespace {

constexpr const char *INCORRECT_PRAGMA_CAUSE = "1. incorrect pragma. (unlikely) \n";
constexpr const char *FIX_LOCATION_REMEDY = "1. Remove pragma entirely. \n        2. Fix location. \n";

bool is_configuration(pragma_location_enum location) { return location == pragma_as_first_compilation_unit; }

bool keeps_pragma_syms() { return fdrv_opts.new_attr_prag != 0; }

// The report of a configuration pragma found anywhere else, for the
// pragmas that share the 10.1.5(8) text.
void misplaced_start_of_file(const char *text) {
  // The text is passed through "%s" so that it is not itself read as a format.
  error9x_warn83("10.1.5(8)", prs_cur_pos(), "move pragma to start of source file", PRAG_ACG_REFERENCE,
                 "Misplaced pragma", "Move pragma to start of source file", "", "%s", text);
}

// Normalize_Scalars and Reviewable.
void prs_pragma_no_arguments_flag(pragma_location_enum location, pragma_enum kind, const char *lrm,
                                  const char *misplaced_lrm, const char *name, bool cfg_pragma_info_struct::*flag) {
  source_position position = prs_cur_pos();
  bool misplaced = !is_configuration(location);
  if (!keeps_pragma_syms())
    warning_msg(lrm, position, "The pragma will have no effect", "Pragma %s is not supported...", name);
  if (misplaced) {
    // The fixed words take 28 characters, which with the terminator leaves room for a name of 35;
    // NORMALIZE_SCALARS has 17. A longer name would be cut off by snprintf, not overrun the
    // buffer.
    char note[64];
    snprintf(note, sizeof note, "The %s pragma is new to Ada 95", name);
    error9x_warn83(misplaced_lrm, position, "move pragma to beginning of file", PRAG_ACG_REFERENCE, "Misplaced pragma",
                   "Move pragma to legal location", note, "A %s pragma may appear only as a configuration pragma", name);
  }
  if (!keeps_pragma_syms()) return;
  // Misplaced, there may be no source configuration to set (a pragma of a
  // unit analysed while the configuration is being built).
  if (source_cfg_info_inited || !misplaced) source_cfg().*flag = true;
  stmt_sym_ref pragma_sym = create_pragma_sym(kind, position);
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
}

// "(" True | False ")" or "(" identifier ")": the identifier's text, or
// null when the current token is not one.
const char *current_identifier() { return prs_cur() == IDENTIFIER ? prs_cur_text() : nullptr; }

}  // namespace

void prs_pragma_NORMALIZE_SCALARS(pragma_location_enum location) {
  prs_pragma_no_arguments_flag(location, pragma_normalize_scalars, "H.1", "H.1(4)", "NORMALIZE_SCALARS",
                               &cfg_pragma_info_struct::NORMALIZE_SCALARS_in_effect);
}

void prs_pragma_REVIEWABLE(pragma_location_enum location) {
  prs_pragma_no_arguments_flag(location, pragma_reviewable, "H.3.1", "H.3.1(4)", "REVIEWABLE",
                               &cfg_pragma_info_struct::REVIEWABLE_in_effect);
}

void prs_pragma_C_PASS_BY_COPY(pragma_location_enum location) {
  tm_match(lc_left_paren);
  if (prs_cur() == IDENTIFIER && prs_next() == RIGHT_SHAFT) {
    // A wrong name is reported, but the value behind the arrow is still read and used.
    if (!strcaseeq(prs_cur_text(), "Max_Size"))
      error9x_warn83("2.8(8)", prs_cur_pos(), "should be Max_Size", PRAG_ACG_REFERENCE, "Malformed pragma",
                     "Use Max_Size => ", "", "Unrecognized pragma argument identifier %s", prs_cur_text());
    tm_advance();
    tm_advance();
  }
  source_position value_position = prs_cur_pos();
  tree_ref value = prs_parse_static_int_expr();
  tm_match(lc_right_paren);
  if (!is_configuration(location)) {
    misplaced_start_of_file("Pragma C_Pass_By_Copy is only allowed as a configuration pragma");
    return;
  }
  if (value.tree_info == nullptr || value.tree_info->tree_kind == tr_plastic) return;
  ui_ptr size = tree_ref_known_integer_value(value);
  // raising_known_value() is a marker recognised by its address; it has to be ruled out before the
  // calls below treat size as a number.
  if (size == nullptr || static_cast<const void *>(size) == raising_known_value()) return;
  // The limit is kept as a 32-bit signed size: anything outside
  // 0 .. 2**31-1 would wrap into a meaningless or "not given" value.
  if (ui_is_negative(size) || ui_is_greater_than(size, long_to_ui(INT32_MAX))) {
    // Max_Size => 2147483648 is refused here, one above the limit, and so is -1, which would read
    // as no limit given.
    error9x_warn83("2.8(8)", value_position, "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_MISSPELLED, PRAG_REMEDY_KIND,
                   PRAG_ADVISORY_NOTE, "%s must be %s", "Max_Size", "in the range 0 .. 2**31-1");
    return;
  }
  source_cfg().C_PASS_BY_COPY_max_size = ui_to_long(size);
  // Remembering the file lets a later source record its dependence on it, or drop the limit once
  // the file has lapsed.
  source_cfg().C_PASS_BY_COPY_source = current_src_info;
}

void prs_pragma_DISCARD_NAMES(pragma_location_enum location) {
  source_position position = prs_cur_pos();
  // The result may be a null reference, which the declaration case below tests for.
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_discard_names, position);
  if (prs_cur() != lc_left_paren) {
    if (location == pragma_in_declaration) {
      // Later declarations of the region see the discarding through this
      // symbol; a kept pragma symbol (same name) does it when emitted.
      if (pragma_sym.sym_ref_sym == nullptr)
        vis_introduce_without_homograph_check(
            stmt_sym_to_sym(new_pragma_sym(new_dummy_designator("_DISCARD_NAMES", position))));
    } else if (is_configuration(location)) {
      source_cfg().DISCARD_NAMES_in_effect = true;
    } else {
      error9x_warn83("C.5(4)", position, "Continuing", PRAG_ACG_REFERENCE, INCORRECT_PRAGMA_CAUSE,
                     FIX_LOCATION_REMEDY, PRAG_ADVISORY_NOTE, "%s",
                     "Discard_Names without arguments must be in declarative_part or package_specification or as a "
                     "configuration pragma");
    }
    p_pragma_emit(pragma_sym, prs_cur_pos(), location);
    return;
  }
  tm_advance();
  if (prs_next() == RIGHT_SHAFT) {
    // A wrong name is reported and then skipped like the right one, so the entity behind the arrow
    // is still handled.
    if (prs_cur() != IDENTIFIER || !strcaseeq(prs_cur_text(), "On"))
      error_msg("C.5(3)", prs_cur_pos(), "Continuing", "Invalid naming identifier => %s", prs_cur_text());
    tm_advance();
    tm_advance();
  }
  source_position name_position = prs_cur_pos();
  tree_list_ref name = prs_parse_representation_item_name(false, false);
  tree_struct *tree = name.tree_info;
  // A tree that is not a symbol is passed over without a message of its own, and no name is
  // discarded.
  if (tree != nullptr && tree->tree_kind == tr_sym) {
    sym_ref sym = sym_with_improvement(name.tree_context, tree->tree_suboperands.sym_suboperands.sym);
    const char *must_be = nullptr;
    if (sym_kind(sym) == SYM_KIND_SUBTYPE) {
      subtype_sym_ref subtype_sym = sym_to_subtype_sym(sym);
      subtype_ref subtype = subtype_sym_subtype(subtype_sym);
      // The derivation test concerns enumerations alone: with an enumeration type Color, the type
      // declared as new Color is refused, while a derived tagged type can still pass through the
      // second half of the condition.
      bool fits = subtype.subtype_ref_subtype != nullptr && is_first_subtype_sym(subtype_sym) &&
                  ((subtype_is_enumeration(subtype) && !subtype_is_derived(subtype)) || subtype_is_tagged(subtype));
      if (!fits) must_be = "an non-derived enumeration or tagged first subtype";
    } else if (sym_kind(sym) != SYM_KIND_EXCEPTION) {
      must_be = "an enumeration or tagged subtype, or an exception";
    }
    if (must_be != nullptr) {
      error9x_warn83("C.5(4)", name_position, "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_MISSPELLED,
                     PRAG_REMEDY_KIND, PRAG_ADVISORY_NOTE, "%s must be %s", "Parameter", must_be);
    } else {
      specify_sym_name_is_discarded(sym);
      add_sym_to_prag_sym(pragma_sym, sym);
    }
  }
  tm_match(lc_right_paren);
  if (location != pragma_in_declaration)
    error9x_warn83("C.5(4)", position, "Continuing", PRAG_ACG_REFERENCE, INCORRECT_PRAGMA_CAUSE, FIX_LOCATION_REMEDY,
                   PRAG_ADVISORY_NOTE, "%s must be %s", "Discard_Names with arguments",
                   "in declarative_part or package_specification");
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
}

namespace {

// Return_Out_Param_As_Result and Suppress_Aggregate_Temps.
bool prs_no_arguments_configuration(pragma_location_enum location, bool return_out) {
  if (prs_cur() == lc_left_paren) {
    error9x_warn83("2.8(2)", prs_cur_pos(), "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_TYPING, PRAG_REMEDY_SYNTAX,
                   PRAG_ADVISORY_NOTE, "Syntax error, %s", "No arguments expected");
    err_ignore_up_to_semicolon();
    return false;
  }
  if (is_configuration(location)) return true;
  if (return_out)
    error9x_warn83("10.1.5(8)", prs_cur_pos(), "Continuing", PRAG_ACG_REFERENCE, INCORRECT_PRAGMA_CAUSE,
                   FIX_LOCATION_REMEDY, PRAG_ADVISORY_NOTE, "%s",
                   "RETURN_OUT_PARAM_AS_RESULT is a configuration pragma, and so must be at beginning of source file");
  else
    misplaced_start_of_file("Pragma Suppress_Aggregate_Temps is only allowed as a configuration pragma");
  return false;
}

}  // namespace

void prs_pragma_RETURN_OUT_PARAM_AS_RESULT(pragma_location_enum location) {
  source_position position = prs_cur_pos();
  if (!prs_no_arguments_configuration(location, true)) return;
  source_cfg().RETURN_OUT_PARAM_AS_RESULT_in_effect = true;
  // Gives the start of a later source the means to reset the flag when this file is invalid or no
  // longer in the library.
  source_cfg().RETURN_OUT_PARAM_AS_RESULT_source = current_src_info;
  p_pragma_emit(create_pragma_sym(pragma_return_out_param_as_result, position), prs_cur_pos(), location);
}

void prs_pragma_SUPPRESS_AGGREGATE_TEMPS(pragma_location_enum location) {
  source_position position = prs_cur_pos();
  if (!prs_no_arguments_configuration(location, false)) return;
  source_cfg().SUPPRESS_AGGREGATE_TEMPS_in_effect = true;
  p_pragma_emit(create_pragma_sym(pragma_suppress_aggregate_temps, position), prs_cur_pos(), location);
}

void prs_pragma_CAPITALIZATION(pragma_location_enum location) {
  source_position position = prs_cur_pos();
  if (prs_cur() != lc_left_paren) {
    error9x_warn83("2.8(8)", position, "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_MISSPELLED, PRAG_REMEDY_ADD,
                   PRAG_ADVISORY_NOTE, "%s parameter required", "policy");
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
  // The order has to follow capitalization_kind, whose value is taken as the index plus one:
  // Original_Case at index 1 gives kind 2. The loop bound of 6 has to match the number of names.
  static const char *const policies[] = {"Lower_Case",          "Original_Case",           "Identifiers_Capitalized",
                                         "Shortened_Lower_Case", "Shortened_Original_Case",
                                         "Shortened_Identifiers_Capitalized"};
  // Stays unspecified when the token is not an identifier or matches none of the names, so one
  // test below catches both.
  capitalization_kind kind = unspecified_capitalization;
  if (const char *id = current_identifier()) {
    for (int i = 0; i < 6; i++)
      if (strcaseeq(id, policies[i])) kind = static_cast<capitalization_kind>(i + 1);
  }
  if (kind == unspecified_capitalization) {
    error9x_warn83("2.8(8)", prs_cur_pos(), "should be Lower_Case, Original_Case, or Identifiers_Capitalized",
                   PRAG_ACG_REFERENCE, "Malformed pragma", "Use supported capitalization policy", "",
                   "Unrecognized Capitalization policy %s", prs_cur_text());
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
  tm_match(lc_right_paren);
  if (!is_configuration(location)) {
    misplaced_start_of_file("Pragma capitalization is only allowed as a configuration pragma");
    return;
  }
  source_cfg().CAPITALIZATION_default_policy = kind;
  p_pragma_emit(create_pragma_sym(pragma_capitalization, position), prs_cur_pos(), location);
}

void prs_pragma_IGNORE_SUBTYPE_FOR_OBJECT_SIZE(pragma_location_enum location) {
  source_position position = prs_cur_pos();
  const char *misplaced = "Pragma Ignore_Subtype_For_Object_Size is only allowed as a configuration pragma";
  bool value = true;
  if (prs_cur() == lc_left_paren) {
    tm_advance();
    const char *id = current_identifier();
    if (id == nullptr || !(strcaseeq(id, "true") || strcaseeq(id, "false"))) {
      error9x_warn83("2.8(2)", prs_cur_pos(), "ignoring pragma", PRAG_ACG_REFERENCE,
                     "Optional argument not True or False", "Omit (default = True) or use True or False", "",
                     "%s", "Optional argument to Pragma Ignore_Subtype_For_Object_Size must be True or False.");
      err_ignore_up_to_semicolon();
      return;
    }
    // Just True and False get this far, in upper or lower case, so one comparison settles the
    // value. It is made before advancing, while the text still belongs to the current token.
    value = strcaseeq(id, "true");
    tm_advance();
    tm_match(lc_right_paren);
  }
  if (!is_configuration(location)) {
    misplaced_start_of_file(misplaced);
    return;
  }
  // An explicit False is stored as well, so it can turn off a True that came from the library's
  // record.
  source_cfg().IGNORE_SUBTYPE_FOR_OBJECT_SIZE_in_effect = value;
  source_cfg().IGNORE_SUBTYPE_FOR_OBJECT_SIZE_source = current_src_info;
  p_pragma_emit(create_pragma_sym(pragma_ignore_subtype_for_object_size, position), prs_cur_pos(), location);
}
