// Pragmas: the dispatcher, the services its handlers share, every handler,
// and the configuration state that configuration pragmas set.
//
// Every pragma goes through prs_parse_pragma, which recognises the name and
// calls the handler of that pragma. A handler is entered with the current
// token just after the pragma identifier, parses its own argument list,
// records the pragma's effect and leaves the current token at the
// terminating semicolon (it skips to it when it gives up).
#pragma once

#include <cstdint>

#include "diag.h"
#include "options.h"
#include "parser.h"
#include "sym_names.h"
#include "sym_refs.h"
#include "tree_refs.h"
#include "util.h"

struct comp_unit_struct;
struct lib_info_struct;
struct source_info_struct;
struct token_struct;

// ===========================================================================
// Pragma kinds and the pragma being parsed
// ===========================================================================

// The pragmas that have a pragma symbol kind; the numbering is fixed.
enum pragma_enum : int32_t {
  pragma_not_a_pragma = 0,
  pragma_controlled = 1,
  pragma_elaborate = 2,
  pragma_elaborate_all = 3,
  pragma_elaborate_body = 4,
  pragma_inline = 5,
  pragma_list = 6,
  pragma_optimize = 7,
  pragma_pack = 8,
  pragma_page = 9,
  pragma_preelaborate = 10,
  pragma_pure = 11,
  pragma_restrictions = 12,
  pragma_storage_size = 13,
  pragma_suppress = 14,
  pragma_apart = 15,
  pragma_apart_threshold = 16,
  pragma_global = 17,
  pragma_group = 18,
  pragma_revision = 19,
  pragma_suppress_all = 20,
  pragma_unchecked_union = 21,
  pragma_all_calls_remote = 22,
  pragma_asynchronous = 23,
  pragma_atomic = 24,
  pragma_atomic_components = 25,
  pragma_attach_handler = 26,
  pragma_convention = 27,
  pragma_discard_names = 28,
  pragma_export = 29,
  pragma_import = 30,
  pragma_inspection_point = 31,
  pragma_interrupt_handler = 32,
  pragma_interrupt_priority = 33,
  pragma_linker_options = 34,
  pragma_locking_policy = 35,
  pragma_normalize_scalars = 36,
  pragma_priority = 37,
  pragma_queuing_policy = 38,
  pragma_remote_call_interface = 39,
  pragma_remote_types = 40,
  pragma_reviewable = 41,
  pragma_shared_passive = 42,
  pragma_task_dispatching_policy = 43,
  pragma_volatile = 44,
  pragma_volatile_components = 45,
  pragma_interface = 46,
  pragma_memory_size = 47,
  pragma_shared = 48,
  pragma_storage_unit = 49,
  pragma_system_name = 50,
  pragma_unsuppress = 51,
  pragma_ada_child = 52,
  pragma_return_out_param_as_result = 53,
  pragma_suppress_aggregate_temps = 54,
  pragma_no_return = 55,
  pragma_abort_defer = 56,
  pragma_warnings = 57,
  pragma_export_package = 58,
  pragma_import_package = 59,
  pragma_capitalization = 60,
  pragma_ignore_subtype_for_object_size = 61,
  pragma_interface_name = 62
};
constexpr int NUM_PRAGMA_SYM_NAMES = 62;  // pragma_interface_name has none

// "_NOT_A_PRAGMA", "_CONTROLLED", ...: the designator texts of pragma
// symbols, indexed by pragma_enum.
extern const char *const pragma_sym_names[NUM_PRAGMA_SYM_NAMES];

// Positions of the pragma or representation clause being parsed; renewed
// only while source spans are kept (-kspan), else left as it is.
extern source_position_ptr the_pragma_position;

// ===========================================================================
// The dispatcher
// ===========================================================================

// prs_parse_pragma (parser.h) parses one whole pragma, the current token
// being PRAGMA.
void prs_pragma_UNRECOGNIZED(designator_ptr pragma_id);
// The back end's chance to recognise implementation pragmas of its own;
// sets *found when it did. The C target recognises none.
void process_target_specific_pragmas(pragma_location_enum location, designator_ptr pragma_id, bool *found);
// Resets the dispatcher's state that lives across a source file.
void prs_pragma_reset_state();

// ===========================================================================
// Services shared by the handlers
// ===========================================================================

// Standard explanation texts of pragma argument errors (ACG reference "1").
inline constexpr const char *PRAG_ACG_REFERENCE = "1";
inline constexpr const char *PRAG_CAUSE_MISSPELLED =
    "1. Misspelled identifier. (likely) \n        2. incorrect pragma. (unlikely) \n";
inline constexpr const char *PRAG_CAUSE_TYPING = "1. Typing error. \n";
inline constexpr const char *PRAG_CAUSE_NOT_VISIBLE =
    "1. Misspelled identifier. (likely) \n        2. Identifier not visible. (possibly) \n        3. Correct "
    "argument, incorrect pragma. (unlikely)\n";
inline constexpr const char *PRAG_CAUSE_NOT_VISIBLE_PLURAL =
    "1. Misspelled identifier. (likely) \n        2. Identifier not visible. (possibly) \n        3. Correct "
    "arguments, incorrect pragma. (unlikely)\n";
inline constexpr const char *PRAG_CAUSE_NAMED =
    "1. Included parameter name and \"=>\" (likely) \n        2. incorrect pragma. (unlikely) \n";
inline constexpr const char *PRAG_CAUSE_ARGUMENT_NAME =
    "1. Misspelled argument name. \n        2. Correct argument, incorrect pragma. \n";
inline constexpr const char *PRAG_CAUSE_WRONG_PRAGMA = "1. Correct argument, incorrect pragma. \n";
inline constexpr const char *PRAG_REMEDY_ADD = "1. Remove pragma entirely. \n        2. Add pragma parameter. \n";
inline constexpr const char *PRAG_REMEDY_SYNTAX = "1. Remove pragma entirely. \n        2. Fix pragma syntax. \n";
inline constexpr const char *PRAG_REMEDY_KIND = "1. Remove pragma entirely. \n        2. Fix kind. \n";
inline constexpr const char *PRAG_REMEDY_ARGUMENT =
    "1. Remove pragma entirely. \n        2. Fix pragma argument. \n";
inline constexpr const char *PRAG_REMEDY_ARGUMENTS =
    "1. Remove pragma entirely. \n        2. Fix pragma arguments. \n";
inline constexpr const char *PRAG_REMEDY_NAMED =
    "1. Remove pragma entirely. \n        2. Remove parameter name and \"=>\". \n";
inline constexpr const char *PRAG_REMEDY_REMOVE =
    "1. Remove pragma entirely. \n        2. Remove pragma parameter. \n";
inline constexpr const char *PRAG_ADVISORY_NOTE =
    "Pragmas are advisory in nature, and do not affect \n        the meaning of correct programs. Hence they can \n "
    "       be omitted. \n";
inline constexpr const char *PRAG_ADVISORY_NOTE_2 =
    "Pragmas are advisory in nature, and do not affect\n        the meaning of correct programs. Hence\n        they "
    "can be omitted. \n";

// Pragma symbols: null unless pragma symbols are kept (-ap); every
// recording operation does nothing on a null symbol.
stmt_sym_ref create_pragma_sym(pragma_enum kind, source_position position);
void add_sym_to_prag_sym(stmt_sym_ref pragma_sym, sym_ref sym);
void add_int_to_prag_sym(stmt_sym_ref pragma_sym, long value, source_position position);
void add_expr_to_prag_sym(stmt_sym_ref pragma_sym, tree_ref expr);
void add_expr2_to_prag_sym(stmt_sym_ref pragma_sym, tree_ref expr);
// Hands the finished pragma symbol on by location: a declaration of the
// current region, a pragma statement, or nothing.
void p_pragma_emit(stmt_sym_ref pragma_sym, source_position position, pragma_location_enum location);

// Argument-name tables: rows of a name and a bit of the handler's argument
// set, ended by the sentinel row "bad_state" with value 0.
typedef uint8_t index_type;
struct index_record_type {
  const char *name;
  index_type value;
};
index_type set_index(const char *item, const index_record_type *table, int count);

// The compilation unit a library-unit pragma applies to, or null (after
// reporting why). Consumes "(" name ")" when present.
comp_unit_struct *prs_parse_optional_lib_unit_argument(pragma_location_enum location);

// Reports a handler that is not built yet and skips to the semicolon.
void prs_pragma_not_yet_analysed(const char *pragma_name);

// Parenthesised name lists: "(" name {"," name} ")" (pragmas Elaborate,
// Elaborate_All, Inspection_Point). The texts of the "Syntax error, %s"
// messages the list can give, and the reference of its argument errors.
struct prs_pragma_name_list_texts {
  const char *LRM_reference;
  const char *comma_expected;    // a name where a comma belongs: "Comma expected"
  const char *misplaced_comma;   // a comma where a name belongs, or "(A, )": "Misplaced comma"
  const char *unexpected_token;  // any other token: "Unexpected token"
  const char *semicolon;         // a ";" inside the list (null: as any other token)
};
// Parses and processes one name of the list at the current token (an
// identifier); false when the name was rejected, after its own message or
// none, which ends the list with the rest of the pragma skipped.
typedef bool (*prs_pragma_list_name_fn)(void *context);
// Parses the list at the current token: "Parameter missing" without "(" or
// for "()"; on any error the rest is skipped up to the semicolon. On success
// the current token is the one after ")". TRUE when no error was found.
bool prs_parse_pragma_name_list(const prs_pragma_name_list_texts *texts, prs_pragma_list_name_fn parse_name,
                                void *context);

// Pragma argument errors (error9x_warn83 with ACG reference "1", action
// "Continuing" and the standard texts), as the handlers commonly give them;
// none skips.
void prs_pragma_param_missing(const char *LRM_reference, source_position position);         // "Parameter missing"
void prs_pragma_param_required(const char *LRM_reference, source_position position, const char *what);
void prs_pragma_syntax_error(const char *LRM_reference, source_position position, const char *what);
void prs_pragma_must_be(const char *LRM_reference, source_position position, const char *argument,
                        const char *must_be);                                                // "%s must be %s"
void prs_pragma_too_many_params(const char *LRM_reference, source_position position);      // "Too many parameters"
void prs_pragma_params_not_allowed(const char *LRM_reference, source_position position);   // "Parameters not allowed"

// ===========================================================================
// Handlers (each takes the pragma's location; shared handlers also the kind)
// ===========================================================================

// Configuration pragmas that only set configuration state.
void prs_pragma_NORMALIZE_SCALARS(pragma_location_enum location);
void prs_pragma_REVIEWABLE(pragma_location_enum location);
void prs_pragma_C_PASS_BY_COPY(pragma_location_enum location);
void prs_pragma_DISCARD_NAMES(pragma_location_enum location);
void prs_pragma_RETURN_OUT_PARAM_AS_RESULT(pragma_location_enum location);
void prs_pragma_SUPPRESS_AGGREGATE_TEMPS(pragma_location_enum location);
void prs_pragma_CAPITALIZATION(pragma_location_enum location);
void prs_pragma_IGNORE_SUBTYPE_FOR_OBJECT_SIZE(pragma_location_enum location);

// Categorization and library-unit pragmas.
void prs_parse_pragma_preelaborate(pragma_location_enum location);
void prs_parse_pragma_pure(pragma_location_enum location);
void prs_parse_pragma_elaborate_body(pragma_location_enum location);
void prs_pragma_REMOTE_CALL_INTERFACE(pragma_location_enum location);
void prs_pragma_REMOTE_TYPES(pragma_location_enum location);
void prs_pragma_SHARED_PASSIVE(pragma_location_enum location);
// True when the token is an identifier spelled Preelaborate, Pure or
// Elaborate_Body (any letter case).
bool prs_pragma_is_lib_unit_pragma(const token_struct *token);

// Suppress, Restrictions and the policy pragmas.
void prs_pragma_SUPPRESS_or_UNSUPPRESS(pragma_enum kind, pragma_location_enum location);
void prs_pragma_RESTRICTIONS(pragma_location_enum location);
void prs_pragma_LOCKING_POLICY(pragma_location_enum location);
void prs_pragma_QUEUING_POLICY(pragma_location_enum location);
void prs_pragma_TASK_DISPATCHING_POLICY(pragma_location_enum location);
// Parses "(" policy ")" of a policy pragma; the index of the accepted name
// among names[0 .. count-1], or count when nothing is to be recorded.
int prs_pragma_policy_params(const char *lrm_ref, const char *pragma_name, const char *const *names, int count,
                             pragma_enum kind, pragma_location_enum location);

// Interfacing pragmas.
// The argument set of Import, Export, Interface, Convention and
// Interface_Name, positional or named.
struct interface_param_type {
  calling_convention_kind convention;  // NO_CALLING_CONVENTION when none
  tree_ref entity;                     // the possible meanings; null when none
  source_position entity_source_pos;
  const char *external_name;  // static External_Name text; null when none
  tree_ref external_name_expr;
  const char *link_name;  // static Link_Name text; null when none
  tree_ref link_name_expr;
};
// Reads the association after "(": true when well formed and ended by ")",
// false after an error with the rest skipped to the semicolon.
bool prs_externals_params(const char *reference, interface_param_type *result, pragma_enum kind);
// The text of a static String expression, or null (a non-static one is
// reported); *tree_result (when given) receives the static tree.
const char *static_string_expression(tree_ref *tree_result);
// Applies Import, Export or Interface to every meaning of the entity.
void handle_interfacing_items(interface_param_type *params, pragma_enum kind, const char *reference);
// Whether text may stand as a symbol of the linker: [A-Za-z_$.][A-Za-z0-9_$.]*
// (the empty text only when allow_empty).
bool prs_is_linker_symbol(const char *text, bool allow_empty);
void prs_pragma_CONVENTION(pragma_location_enum location);
// Import (and Interface) or Export.
void prs_pragma_EXTERNALS(pragma_location_enum location, pragma_enum kind);
void prs_pragma_IMPORT_EXPORT_PACKAGE(pragma_location_enum location, pragma_enum kind);
void prs_pragma_INTERFACE_NAME(pragma_location_enum location);
void prs_pragma_LINKER_OPTIONS(pragma_location_enum location);

// Representation pragmas.
// Atomic (and Shared), Atomic_Components, Volatile, Volatile_Components.
void prs_pragma_SHARED_VARIABLES(pragma_location_enum location, pragma_enum kind);
void prs_pragma_ASYNCHRONOUS(pragma_location_enum location);
void prs_pragma_CONTROLLED(pragma_location_enum location);
void prs_pragma_PACK(pragma_location_enum location);
// Whether the entity `name` denotes may take a shared-variable pragma;
// reports why not (as a pragma argument error with `LRM_reference`).
bool check_shared_variable_type(const char *LRM_reference, tree_ref name);

// Program-unit pragmas.
void prs_pragma_INLINE(pragma_location_enum location);
void prs_pragma_NO_RETURN(pragma_location_enum location);
// The loop the two share; kind is pragma_inline or pragma_no_return.
void prs_pragma_INLINE_or_NO_RETURN(pragma_enum kind, pragma_location_enum location);
// TRUE when the token names a program-unit pragma (Inline, No_Return,
// Suppress, Unsuppress or a library-unit pragma), which may stand at the
// start of a subprogram body's declarative part.
bool prs_pragma_is_prog_unit_pragma(const token_struct *token);

// Tasking and interrupt pragmas.
void prs_pragma_ABORT_DEFER(pragma_location_enum location);
void prs_pragma_ATTACH_HANDLER(pragma_location_enum location);
void prs_pragma_INTERRUPT_HANDLER(pragma_location_enum location);
void prs_pragma_INTERRUPT_PRIORITY(pragma_location_enum location);
void prs_pragma_PRIORITY(pragma_location_enum location);
void prs_pragma_STORAGE_SIZE(pragma_location_enum location);

// Ada 83 pragmas (accepted, no effect).
void prs_pragma_MEMORY_SIZE(pragma_location_enum location);
void prs_pragma_STORAGE_UNIT(pragma_location_enum location);
void prs_pragma_SYSTEM_NAME(pragma_location_enum location);

// Elaboration, listing, assertion and other pragmas.
void prs_pragma_ADA_CHILD(pragma_location_enum location);
void prs_pragma_ALL_CALLS_REMOTE(pragma_location_enum location);
void prs_pragma_ASSERT(pragma_location_enum location);
// Elaborate or Elaborate_All.
void prs_pragma_ELABORATE_OR_ALL(pragma_location_enum location, pragma_enum kind);
void prs_pragma_INSPECTION_POINT(pragma_location_enum location);
void prs_pragma_LIST(pragma_location_enum location);
void prs_pragma_OPTIMIZE(pragma_location_enum location);
void prs_pragma_PAGE(pragma_location_enum location);
void prs_pragma_REVISION(pragma_location_enum location);
void prs_pragma_UNCHECKED_UNION(pragma_location_enum location);

// Pragma Apart.
void prs_pragma_APART(pragma_location_enum location);

// ===========================================================================
// Configuration state: one record per library, one for the source being
// compiled, a stack of saved source records for needed units.
// ===========================================================================

struct cfg_pragma_info_struct {
  cfg_pragma_info_struct *next;
  lib_info_struct *lib;
  bool REVIEWABLE_in_effect;
  bool NORMALIZE_SCALARS_in_effect;
  bool DISCARD_NAMES_in_effect;
  int32_t C_PASS_BY_COPY_max_size;  // -1 when not given
  source_info_struct *C_PASS_BY_COPY_source;
  bool RETURN_OUT_PARAM_AS_RESULT_in_effect;
  source_info_struct *RETURN_OUT_PARAM_AS_RESULT_source;
  uint32_t library_wide_suppress;  // suppress_flags_type check bits
  bool SUPPRESS_AGGREGATE_TEMPS_in_effect;
  bool IGNORE_SUBTYPE_FOR_OBJECT_SIZE_in_effect;
  source_info_struct *IGNORE_SUBTYPE_FOR_OBJECT_SIZE_source;
  capitalization_kind CAPITALIZATION_default_policy;
};

// State transitions.
void cfg_init_source_config_from_lib_config();
void cfg_init_lib_config_from_source_config();
void cfg_push_source_config();
void cfg_pop_source_config();
void cfg_init_lib_config_from_defaults();

// Queries: for the current source, else the current library, else the
// defaults completed from the options.
bool cfg_NORMALIZE_SCALARS_is_in_effect();
bool cfg_REVIEWABLE_is_in_effect();
int32_t cfg_C_PASS_BY_COPY_max_size();
bool cfg_DISCARD_NAMES_is_in_effect();
bool cfg_RETURN_OUT_PARAM_AS_RESULT_is_in_effect();
bool cfg_system_has_RETURN_OUT_PARAM_AS_RESULT();
bool cfg_SUPPRESS_AGGREGATE_TEMPS_is_in_effect();
capitalization_kind cfg_CAPITALIZATION_default_policy();
bool cfg_IGNORE_SUBTYPE_FOR_OBJECT_SIZE_is_in_effect();
