// Package Standard, built in memory from the target configuration once per
// run on its own long-lived heap; package ASCII, built at its first use;
// and the finding and checking of package System.
#include <cstring>

#include "config.h"
#include "diag.h"
#include "lci_units.h"
#include "sym_internal.h"
#include "uint.h"
#include "ureal.h"

// Creates the predefined Ada environment that the rest of the front end refers to through
// global_std, and compares the run-time's System package with the target configuration.
// build_package_standard must run first: it records the heap and fills global_std in dependency
// order, leaving ASCII as an empty symbol that renames itself. build_package_standard_ascii later
// fills that symbol on the recorded heap. pkg_system_cu finds the unit of System, keeps it in
// saved_system_cu and has check_pkg_system_configuration report disagreements, which are messages
// only and do not change the result.
global_std_struct global_std = {};
const char *left_hash_string = nullptr;
const char *right_hash_string = nullptr;

// The compilation unit of System once found (and checked).
static comp_unit_ptr saved_system_cu = nullptr;

// ---------------------------------------------------------------------------
// Building Standard
// ---------------------------------------------------------------------------

// Predefined-operator masks of the predefined types.
constexpr operator_mask UNIVERSAL_FIXED_OPERATORS = 0x20000000;
constexpr operator_mask ROOT_REAL_OPERATORS = 0x19FE004F;
constexpr operator_mask BOOLEAN_OPERATORS = 0x0E3E1C00;

// These names occur in no source text, so their designators carry the null position.
static designator_ptr std_designator(const char *text) { return new_dummy_designator(text, NULL_SOURCE_POSITION); }

static tree_ref std_ui_tree(const ui_struct *value) {
  return new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, const_cast<ui_ptr>(value));
}
static tree_ref std_ur_tree(const ur_struct *value) {
  return new_known_real_tree_ref_from_ur(NULL_SOURCE_POSITION, const_cast<ur_ptr>(value));
}
static tree_ref std_int_tree(int32_t value) { return std_ui_tree(long_to_ui(value)); }

// Links a subtype and the symbol that declares it.
static subtype_sym_ref link_subtype(subtype_sym_ref sym, subtype_ref subtype) {
  // The symbol is always pointed at the subtype, but a subtype that already has an originating
  // symbol keeps it.
  set_subtype_sym_subtype(sym, subtype);
  set_subtype_originating_sym_if_null(subtype, subtype_sym_to_sym(sym));
  return sym;
}

// Rejects a null subtype as well as a plastic one, so it also catches a constructor that failed.
static void check_not_plastic(subtype_ref st) {
  CONSISTENCY_CHECK_TEXT(!is_null_subtype_ref(st) && !subtype_is_plastic(st), "!subtype_is_plastic(st)");
}

// A compiler-internal type: named, never declared.
static subtype_ref internal_type(const char *name, subtype_ref st, operator_mask mask, bool set_mask) {
  // The symbol is linked to the type, so the type has a name, but it never goes through
  // vis_declare. With set_mask false, as for ROOT_INTEGER, the operator mask stays as the
  // constructor left it; passing a mask of 0 with set_mask true clears it instead.
  subtype_sym_ref sym = new_subtype_sym(std_designator(name));
  check_not_plastic(st);
  if (set_mask) set_subtype_operator_mask(st, mask);
  link_subtype(sym, st);
  set_subtype_is_internal(st);
  return st;
}

// A declared type of Standard.
static subtype_ref declared_type(const char *name, subtype_ref st, bool declare = true) {
  // With declare false the type still gets its name and symbol, but no declaration is made
  // visible. Wide_Character and Wide_String use this in Ada 83 mode.
  subtype_sym_ref sym = new_subtype_sym(std_designator(name));
  link_subtype(sym, st);
  if (declare) vis_declare(subtype_sym_to_sym(sym));
  return st;
}

// Builds an enumeration type with bounds but no literal symbols. The subtype has to exist before
// its bounds, because the bound values 0 and last are themselves typed by it.
static subtype_ref character_type(int32_t last, int32_t size, const char *name, bool declare) {
  subtype_ref ch = new_enumeration_first_subtype();
  check_not_plastic(ch);
  subtype_sym_ref sym = new_subtype_sym(std_designator(name));
  link_subtype(sym, ch);
  tree_ref low = new_known_integer_of_subtype(0, ch);
  tree_ref high = new_known_integer_of_subtype(last, ch);
  set_enumeration_first_subtype_bounds(ch, low, high, low, high);
  // Ada treats an enumeration literal as a parameterless function returning its type. One profile
  // is attached to the type here, since there are no literal symbols to carry it.
  set_enumeration_subtype_profile(ch, new_parameterless_function_profile(ch));
  specify_subtype_size(ch, std_int_tree(size));
  if (declare) vis_declare(subtype_sym_to_sym(sym));
  return ch;
}

// Makes an unconstrained array indexed by Positive range <>, so global_std.std_positive must be
// set before the call.
static subtype_ref string_type(const char *name, subtype_ref component, bool declare) {
  subtype_ref str = new_array_first_subtype();
  check_not_plastic(str);
  add_array_index_subtype(str, new_secondary_unconstrained_index_subtype(global_std.std_positive));
  set_array_subtype_component_subtype(str, component);
  declared_type(name, str, declare);
  set_subtype_is_packed(str);
  return str;
}

// Creates an exception, declares it in the region currently entered and marks its symbol global.
// Numeric_Error takes this path only in Ada 83 mode.
static exception_sym_ref standard_exception(const char *name) {
  exception_sym_ref e = new_exception_sym(std_designator(name));
  vis_declare(exception_sym_to_sym(e));
  specify_sym_is_global(exception_sym_to_sym(e));
  return e;
}

// The caller must have made the long-lived heap current, because it is recorded here and reused
// for ASCII. The order of the steps matters: Integer precedes Natural and Positive, Positive and
// the character types precede the string types, and Constraint_Error precedes the renaming
// Numeric_Error.
void build_package_standard() {
  // The configuration's tables, when the start-up has not filled them yet.
  if (std_int_types == nullptr) initialize_c_gen_target_std_data();
  if (target_signed_int_type_count == 0) initialize_c_gen_target_types_data();
  initialize_target_types_data();
  // Stays null until the package symbol exists; pkg_system_cu reads a null here as start-up not
  // yet done.
  global_std.std_pkg_standard = NULL_PKG_SYM_REF;
  global_std.std_heap = mr_the_current_heap;
  bool ada83 = fdrv_opts.ada83_mode != 0;

  lci_initialize_standard_comp_unit();
  vis_initialize();

  pkg_sym_ref standard = new_pkg_sym(std_designator("Standard"));
  global_std.std_pkg_standard = standard;
  // The compilation unit and the package symbol are made to refer to each other.
  current_comp_unit->sym = pkg_sym_to_sym(standard);
  set_pkg_comp_unit(standard, current_comp_unit);
  set_pkg_pure(standard, true);
  specify_sym_external_name(pkg_sym_to_sym(standard), "_standard");
  // From here to vis_exit_region, everything passed to vis_declare lands in the region of
  // Standard.
  vis_enter_region(pkg_region(standard), 0);

  // Universal and root types.
  const ui_struct *min_int = system_min_int_value();
  const ui_struct *max_int = system_max_int_value();
  global_std.std_universal_integer = internal_type(
      "UNIVERSAL_INTEGER", new_signed_integer_first_subtype(std_ui_tree(min_int), std_ui_tree(max_int)), 0, true);
  int32_t real_digits = 8;
  subtype_ref universal_real = new_float_first_subtype(std_int_tree(real_digits));
  // A null result means that the target has no floating-point type of 8 digits, so 5 digits are
  // tried. The digits finally used also define ROOT_REAL below, which keeps the two types alike.
  if (is_null_subtype_ref(universal_real)) {
    real_digits = 5;
    universal_real = new_float_first_subtype(std_int_tree(real_digits));
  }
  global_std.std_universal_real = internal_type("UNIVERSAL_REAL", universal_real, 0, true);
  // The bound is 2**23 over 1, so with the delta of 1/1 UNIVERSAL_FIXED runs from -8388608.0 to
  // 8388608.0.
  ur_ptr fixed_bound = ur_normalize(ui_pow(long_to_ui(2), 23), long_to_ui(1));
  global_std.std_universal_fixed = internal_type(
      "UNIVERSAL_FIXED",
      new_ordinary_fixed_first_subtype(std_ur_tree(ur_normalize(long_to_ui(1), long_to_ui(1))),
                                       std_ur_tree(ur_neg(fixed_bound)), std_ur_tree(fixed_bound)),
      UNIVERSAL_FIXED_OPERATORS, true);
  // Has the same range as UNIVERSAL_INTEGER but is a separate type, and it keeps its default
  // operator mask.
  global_std.std_root_integer = internal_type(
      "ROOT_INTEGER", new_signed_integer_first_subtype(std_ui_tree(min_int), std_ui_tree(max_int)), 0, false);
  global_std.std_root_real =
      internal_type("ROOT_REAL", new_float_first_subtype(std_int_tree(real_digits)), ROOT_REAL_OPERATORS, true);

  left_hash_string = designator_canon(std_designator("Left"));
  right_hash_string = designator_canon(std_designator("Right"));

  // Boolean.
  subtype_sym_ref boolean_sym = new_subtype_sym(std_designator("Boolean"));
  // Boolean is built by hand because, unlike the character types, it has real literal symbols:
  // False at position 0 and True at position 1. Its symbol is declared before the literals are
  // added.
  subtype_ref boolean = new_enumeration_first_subtype();
  check_not_plastic(boolean);
  vis_declare(subtype_sym_to_sym(boolean_sym));
  link_subtype(boolean_sym, boolean);
  add_enumeration_literal(std_designator("False"), 0, boolean);
  add_enumeration_literal(std_designator("True"), 1, boolean);
  {
    tree_ref f = new_known_integer_of_subtype(0, boolean);
    tree_ref t = new_known_integer_of_subtype(1, boolean);
    set_enumeration_first_subtype_bounds(boolean, f, t, f, t);
  }
  // One bit is enough for the positions 0 and 1.
  specify_subtype_size(boolean, std_int_tree(1));
  set_subtype_operator_mask(boolean, BOOLEAN_OPERATORS);
  global_std.std_boolean = boolean;

  // The integer types of the configuration; Integer comes first.
  start_std_int_types_iterator();
  bool first = true;
  // The accessors beginning with this_std_int_type describe the entry the iterator stands on, so
  // they are read before the next advance. The first entry must be named Integer, in any letter
  // case, because Natural, Positive and the string index types derive from it.
  while (get_next_std_int_type()) {
    const char *type_name = this_std_int_type_name_text();
    subtype_ref st = new_signed_integer_first_subtype(std_ui_tree(this_std_int_type_low_bound()),
                                                      std_ui_tree(this_std_int_type_high_bound()));
    check_not_plastic(st);
    declared_type(type_name, st);
    if (first) {
      CONSISTENCY_CHECK_TEXT(strcasecmp(type_name, "Integer") == 0, "first std_int_type is Integer");
      global_std.std_integer = st;
      first = false;
    }
  }
  // The flag is still true only if the configuration lists no integer type at all, which would
  // leave std_integer unset.
  CONSISTENCY_CHECK_TEXT(!first, "first std_int_type is Integer");

  subtype_ref integer = global_std.std_integer;
  // Natural and Positive are constrained subtypes of Integer, not new types, and share its high
  // bound. If Integer is -2147483648 .. 2147483647, Natural is 0 .. 2147483647 and Positive is 1
  // .. 2147483647.
  global_std.std_natural = declared_type(
      "Natural", new_secondary_subtype_with_range_constraint(integer, new_known_integer_of_subtype(0, integer),
                                                             subtype_high_bound(integer)));
  global_std.std_positive = declared_type(
      "Positive", new_secondary_subtype_with_range_constraint(integer, new_known_integer_of_subtype(1, integer),
                                                              subtype_high_bound(integer)));

  // The floating-point types of the configuration.
  start_std_float_types_iterator();
  while (get_next_std_float_type()) {
    subtype_ref st = new_float_first_subtype(std_int_tree(static_cast<int32_t>(this_std_float_type_digits())));
    check_not_plastic(st);
    declared_type(this_std_float_type_name_text(), st);
  }

  // Duration.
  {
    tree_ref delta = std_ur_tree(std_duration_delta());
    subtype_ref duration =
        new_ordinary_fixed_first_subtype(delta, std_ur_tree(std_duration_low_bound()), std_ur_tree(std_duration_high_bound()));
    check_not_plastic(duration);
    // No Small is ever specified for Duration: its Small is its delta.
    if (!is_null_subtype_ref(duration)) specify_fixed_subtype_small(duration, delta);
    global_std.std_duration = declared_type("Duration", duration);
  }

  // Character and Wide_Character; character literals are resolved without
  // literal symbols.
  global_std.std_character = character_type(ada83 ? 127 : 255, 8, "Character", true);
  // In Ada 83 mode the type is still built and stored, so users of global_std find it, but the
  // program cannot name it. Character then stops at 127 instead of 255, yet keeps its size of 8
  // bits.
  global_std.std_wide_character = character_type(0xFFFF, 16, "Wide_Character", !ada83);

  // Package ASCII: renames itself until its contents are built.
  pkg_sym_ref ascii = new_pkg_sym_no_region(std_designator("ASCII"));
  // The symbol is made without a region; build_package_standard_ascii supplies one when the
  // contents are needed.
  global_std.std_pkg_ascii = ascii;
  set_pkg_renames(ascii, ascii);
  vis_declare(pkg_sym_to_sym(ascii));

  global_std.std_string = string_type("String", global_std.std_character, true);
  global_std.std_wide_string = string_type("Wide_String", global_std.std_wide_character, !ada83);

  global_std.std_constraint_error = standard_exception("Constraint_Error");
  global_std.std_program_error = standard_exception("Program_Error");
  global_std.std_storage_error = standard_exception("Storage_Error");
  global_std.std_tasking_error = standard_exception("Tasking_Error");
  // Ada 83 has Numeric_Error as an exception of its own. Otherwise it is another name for
  // Constraint_Error, so both denote one exception, and the renaming symbol is not marked global
  // itself.
  if (ada83) {
    global_std.std_numeric_error = standard_exception("Numeric_Error");
  } else {
    exception_sym_ref numeric = new_exception_sym(std_designator("Numeric_Error"));
    set_exception_renames(numeric, global_std.std_constraint_error);
    vis_declare(exception_sym_to_sym(numeric));
    global_std.std_numeric_error = numeric;
  }

  vis_exit_region();
}

// ---------------------------------------------------------------------------
// Package ASCII
// ---------------------------------------------------------------------------

namespace {
// One constant of the package: its name, an empty source position, and its position number in
// Character.
struct ascii_row {
  const char *ascii_string;
  source_position ascii_srcpos;
  int32_t ascii_val;
};

// Codes ascend with gaps: the space, the digits, the capital letters and some punctuation have no
// constant here. No code exceeds 127, so each value also fits the shorter Character of Ada 83
// mode.
const ascii_row ascii[] = {
    {"NUL", {}, 0},           {"SOH", {}, 1},         {"STX", {}, 2},          {"ETX", {}, 3},
    {"EOT", {}, 4},           {"ENQ", {}, 5},         {"ACK", {}, 6},          {"BEL", {}, 7},
    {"BS", {}, 8},            {"HT", {}, 9},          {"LF", {}, 10},          {"VT", {}, 11},
    {"FF", {}, 12},           {"CR", {}, 13},         {"SO", {}, 14},          {"SI", {}, 15},
    {"DLE", {}, 16},          {"DC1", {}, 17},        {"DC2", {}, 18},         {"DC3", {}, 19},
    {"DC4", {}, 20},          {"NAK", {}, 21},        {"SYN", {}, 22},         {"ETB", {}, 23},
    {"CAN", {}, 24},          {"EM", {}, 25},         {"SUB", {}, 26},         {"ESC", {}, 27},
    {"FS", {}, 28},           {"GS", {}, 29},         {"RS", {}, 30},          {"US", {}, 31},
    {"Exclam", {}, 33},       {"Quotation", {}, 34},  {"Sharp", {}, 35},       {"Dollar", {}, 36},
    {"Percent", {}, 37},      {"Ampersand", {}, 38},  {"Colon", {}, 58},       {"Semicolon", {}, 59},
    {"Query", {}, 63},        {"At_Sign", {}, 64},    {"L_Bracket", {}, 91},   {"Back_Slash", {}, 92},
    {"R_Bracket", {}, 93},    {"Circumflex", {}, 94}, {"Underline", {}, 95},   {"Grave", {}, 96},
    {"LC_A", {}, 97},         {"LC_B", {}, 98},       {"LC_C", {}, 99},        {"LC_D", {}, 100},
    {"LC_E", {}, 101},        {"LC_F", {}, 102},      {"LC_G", {}, 103},       {"LC_H", {}, 104},
    {"LC_I", {}, 105},        {"LC_J", {}, 106},      {"LC_K", {}, 107},       {"LC_L", {}, 108},
    {"LC_M", {}, 109},        {"LC_N", {}, 110},      {"LC_O", {}, 111},       {"LC_P", {}, 112},
    {"LC_Q", {}, 113},        {"LC_R", {}, 114},      {"LC_S", {}, 115},       {"LC_T", {}, 116},
    {"LC_U", {}, 117},        {"LC_V", {}, 118},      {"LC_W", {}, 119},       {"LC_X", {}, 120},
    {"LC_Y", {}, 121},        {"LC_Z", {}, 122},      {"L_Brace", {}, 123},    {"Bar", {}, 124},
    {"R_Brace", {}, 125},     {"Tilde", {}, 126},     {"DEL", {}, 127},
};
// The count is 32 control characters, 16 punctuation marks, 26 small letters and 5 final entries
// from L_Brace to DEL.
static_assert(sizeof(ascii) / sizeof(ascii[0]) == 79, "package ASCII has 79 constants");
}  // namespace

// Returns null if Standard has not been built. Otherwise it fills the package on the first call,
// and later calls return the same symbol unchanged.
pkg_sym_ref build_package_standard_ascii() {
  pkg_sym_ref pkg = global_std.std_pkg_ascii;
  if (pkg.sym_ref_sym == nullptr) return NULL_PKG_SYM_REF;
  // Built already: the self-renaming is gone.
  if (pkg.sym_ref_sym->pkg_sym_rename.sym_ref_sym == nullptr) return pkg;

  heap_struct *saved_heap = mr_the_current_heap;
  heap_struct **saved_univ_heap = univ_heap_ptr;
  // The first use may come while another heap is current. The new symbols belong to Standard and
  // must live as long as it does, so both the current heap and the universal-value heap are
  // switched, then restored after the loop.
  mr_the_current_heap = global_std.std_heap;
  univ_heap_ptr = &global_std.std_heap;

  region_ref region = new_empty_region(pkg_sym_to_sym(pkg), 0, false, 2);
  region.region_ref_context = nullptr;
  set_pkg_region(pkg, region);
  vis_enter_region(region, 0);
  // The constants are only introduced in the loop and become visible together afterwards. The
  // homograph check can be skipped because the region is new and the names in the table are
  // distinct.
  for (const ascii_row &row : ascii) {
    obj_sym_ref constant = new_stand_alone_obj_sym(new_dummy_designator(row.ascii_string, row.ascii_srcpos), false, true);
    vis_introduce_without_homograph_check(obj_sym_to_sym(constant));
    constant.sym_ref_sym->obj_sym_subtype = global_std.std_character;
    // The initial value is a position number typed as Character; LC_A, for example, gets 97, the
    // code of the letter a.
    constant.sym_ref_sym->obj_sym_init_expr = new_known_integer_of_subtype(row.ascii_val, global_std.std_character);
  }
  vis_make_introduced_declarations_visible();
  vis_exit_region();

  univ_heap_ptr = saved_univ_heap;
  mr_the_current_heap = saved_heap;
  // Removing the self-renaming is what marks the package as built, so it comes after the contents
  // are visible.
  set_pkg_renames(pkg, NULL_PKG_SYM_REF);
  return pkg;
}

// ---------------------------------------------------------------------------
// Package System
// ---------------------------------------------------------------------------

static bool unit_is_system_spec(comp_unit_ptr unit) {
  // Each pointer is tested before it is followed, so a missing unit or unit information simply
  // gives false. The kind test keeps the body of System from matching.
  return unit != nullptr && unit->unit_info != nullptr && unit->unit_info->unit_name != nullptr &&
         strcasecmp(unit->unit_info->unit_name, "System") == 0 && unit->unit_info->unit_kind == PKG_DECL;
}

// Returns the unit of System, or null if Standard does not exist yet or the library search fails.
// A failure is not remembered, so the next call searches and reports again.
comp_unit_ptr pkg_system_cu() {
  if (saved_system_cu != nullptr) return saved_system_cu;
  // Before the front end's start-up there is no library to search.
  if (global_std.std_pkg_standard.sym_ref_sym == nullptr) return nullptr;
  // While System itself is being compiled, its own unit is the answer. It is neither saved nor
  // checked against the configuration on this path.
  if (unit_is_system_spec(current_comp_unit)) return current_comp_unit;
  source_info_struct *saved_source = current_src_info;
  unit_info_struct *saved_unit = current_unit_info;
  // The search runs with no current source. The caller's source and unit information are put back
  // before the result is examined, so the failure return restores them too.
  lci_set_current_source_null();
  comp_unit_ptr found = lci_find_lib_unit(nullptr, std_designator("System"));
  lci_set_current_source(saved_source);
  current_unit_info = saved_unit;
  if (found == nullptr || found->sym.sym_ref_sym == nullptr || sym_kind(found->sym) != SYM_KIND_PKG) {
    internal_msg(sym_current_token_position(), "Returning null CU", "Package %s not found", "System");
    return nullptr;
  }
  // The pointer is kept for the rest of the run, so the unit must be protected from reclamation
  // before it is saved.
  lci_prevent_reclamation(found);
  // Saved ahead of the check, so a call to pkg_system_cu made during the check would get this unit
  // at once instead of starting another search.
  saved_system_cu = found;
  check_pkg_system_configuration(found);
  return found;
}

// The static integer value of an object's initialization, or null.
static ui_ptr static_object_value(sym_ref sym) {
  // Yields null for a missing symbol, a symbol that is not an object, an object without an
  // initialization, and a value that is not static, not discrete or not known. Callers take null
  // as nothing to compare.
  if (sym.sym_ref_sym == nullptr || sym_kind(sym) != SYM_KIND_OBJ) return nullptr;
  tree_ref init = obj_initialization_expr(sym_to_obj_sym(sym));
  if (init.tree_info == nullptr) return nullptr;
  tree_ref value = NULL_TREE_REF;
  if (!tree_ref_has_static_value(init, &value)) return nullptr;
  // When the evaluation succeeds without handing back a separate tree, the initialization
  // expression itself carries the value.
  tree_ref holder = value.tree_info != nullptr ? value : init;
  // Only a discrete value is an integer; any other is not compared.
  subtype_ref st = tree_ref_subtype(holder);
  if (!is_null_subtype_ref(st) && !subtype_is_discrete(st)) return nullptr;
  ui_ptr v = tree_ref_known_integer_value(holder);
  return known_value_is_present(v) ? v : nullptr;
}

// The byte order and address size of the target, from its configuration.
static bool target_is_big_endian() {
  // A missing setting, or any text other than true in some letter case, means little-endian.
  const char *text = config_file_get_nth_value_null_if_none(0, "is_big_endian");
  return text != nullptr && strcasecmp(text, "true") == 0;
}
// Multiplies the pointer size in storage units by the bits per storage unit, each taken as 8 when
// not configured. With neither set the result is 64; a ptr_size of 4 with 8-bit units gives 32.
static int32_t target_address_bits() {
  const char *size = config_file_get_nth_value_null_if_none(0, "ptr_size");
  const char *su = config_file_get_nth_value_null_if_none(0, "bits_per_su");
  int32_t bytes = size != nullptr ? config_file_get_nth_value_as_int(0, "ptr_size") : 8;
  int32_t bits = su != nullptr ? config_file_get_nth_value_as_int(0, "bits_per_su") : 8;
  return bytes * bits;
}

static const char *const CONFIGURATION_ACTION = "fix configuration problem and recompile";

// Reports differences between the constants of System and the target configuration. A declaration
// that is absent is reported once as missing, and its comparison is then skipped because
// static_object_value returns null for it.
void check_pkg_system_configuration(comp_unit_ptr system_cu) {
  if (system_cu == nullptr || system_cu->sym.sym_ref_sym == nullptr) return;
  pkg_sym_ref system = sym_to_pkg_sym(system_cu->sym);
  const char *names[4] = {"Min_Int", "Max_Int", "Default_Bit_Order", "Memory_Size"};
  sym_ref found[4];
  for (int i = 0; i < 4; i++) {
    found[i] = lookup_sym_in_rts_pkg_no_error(system, names[i]);
    if (found[i].sym_ref_sym == nullptr) {
      internal_msg(sym_current_token_position(), "Returning NULL_SYM_REF", "Declaration for %s not found in package %s",
                   names[i], sym_full_expanded_name(system_cu->sym));
    }
  }
  // A System that declares Jcode is exempt from the value comparisons, though names missing from
  // it have already been reported above.
  if (lookup_sym_in_rts_pkg_no_error(system, "Jcode").sym_ref_sym != nullptr) return;

  ui_ptr min_int = static_object_value(found[0]);
  ui_ptr max_int = static_object_value(found[1]);
  if (min_int != nullptr && max_int != nullptr) {
    // These are the same limits that bounded UNIVERSAL_INTEGER and ROOT_INTEGER, so a mismatch
    // means that System and Standard disagree about the integer range.
    ui_ptr want_min = const_cast<ui_ptr>(system_min_int_value());
    ui_ptr want_max = const_cast<ui_ptr>(system_max_int_value());
    if (!ui_is_equal(min_int, want_min) || !ui_is_equal(max_int, want_max)) {
      internal_msg(sym_current_token_position(), CONFIGURATION_ACTION,
                   "configuration problem with Ada run-time, Min_Int..Max_Int in package System should be %s ..%s, "
                   "actually is %s ..%s",
                   ui_image(want_min), ui_image(want_max), ui_image(min_int), ui_image(max_int));
    }
  }
  if (ui_ptr order = static_object_value(found[2])) {
    const char *expected = target_is_big_endian() ? "High_Order_First" : "Low_Order_First";
    // In Ada's Bit_Order, High_Order_First is the first literal, so position 0 means big-endian
    // and any other value is taken as Low_Order_First.
    const char *actual = ui_is_zero(order) ? "High_Order_First" : "Low_Order_First";
    if (strcmp(expected, actual) != 0) {
      internal_msg(sym_current_token_position(), CONFIGURATION_ACTION,
                   "configuration problem with Ada run-time, Default_Bit_Order in package System should be %s, "
                   "actually is %s",
                   expected, actual);
    }
  }
  if (ui_ptr memory = static_object_value(found[3])) {
    // Memory_Size is expected to be 2 to the number of address bits: 4294967296 for 32 bits,
    // 18446744073709551616 for 64. The latter does not fit a 64-bit integer, so the comparison is
    // made on universal integers.
    ui_ptr expected = ui_pow(long_to_ui(2), target_address_bits());
    if (!ui_is_equal(memory, expected)) {
      internal_msg(sym_current_token_position(), CONFIGURATION_ACTION,
                   "configuration problem with Ada run-time, memory_size in package System should be %s, actually is %s",
                   ui_image(expected), ui_image(memory));
    }
  }
}

void irts_reset_for_tests();

// Forgets the shared state without freeing anything, so build_package_standard has to run again
// before global_std is used.
void standard_reset_for_tests() {
  global_std = global_std_struct{};
  left_hash_string = nullptr;
  right_hash_string = nullptr;
  // pkg_system_cu looks at this pointer before anything else, so a stale one would be returned
  // even with Standard gone.
  saved_system_cu = nullptr;
  irts_reset_for_tests();
}
