// The target's predefined numeric types and base-type tables, read from the
// site configuration file.
#include "target_model.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config.h"
#include "diag.h"
#include "heap.h"
#include "uint.h"
#include "util.h"
#include "ureal.h"

// Loads the target's integer, float and fixed-point base types and the predefined Standard types
// from the configuration, and maps calling conventions between names and values.
// initialize_c_gen_target_types_data fills the base tables row by row: values stay as literal text
// copied to the current heap, and the range checks compare them in universal arithmetic.
// initialize_c_gen_target_std_data fills the Standard tables, which callers read through two
// cursors by calling start, then get_next, then the this_ accessors while get_next returns true.
// The duration and system integer values bypass the tables and are read from the configuration on
// each call.
int_base_struct target_signed_int_types[MAX_NUM_TARGET_TYPES];
int_base_struct target_unsigned_int_types[MAX_NUM_TARGET_TYPES];
float_base_struct target_float_types[MAX_NUM_TARGET_TYPES];
fixed_base_struct target_fixed_base_types[MAX_NUM_TARGET_TYPES];
int target_signed_int_type_count = 0;
int target_unsigned_int_type_count = 0;
int target_float_type_count = 0;
int target_fixed_base_type_count = 0;
tabreal target_fine_smalls[3];
tabreal target_large_smalls[3];
// Cleared at the start of each load, as freshly read entries have only their compile text set.
bool target_types_data_converted = false;

std_int_type_struct *std_int_types = nullptr;
int std_int_type_count = 0;
std_float_type_struct *std_float_types = nullptr;
int std_float_type_count = 0;

namespace {

// Cursor into std_int_types: -1 is before the first entry, 0 to count - 1 is on an entry, and
// count means exhausted. std_float_position works the same way.
int std_int_position = -1;
int std_float_position = -1;

const char *ordinal(int count) {
  switch (count % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

// Gives the tables their own copy of the text, living as long as the heap that is current at the
// call. A heap is created if none exists yet.
char *heap_copy(const char *text) {
  if (mr_the_current_heap == nullptr) mr_the_current_heap = mr_new_heap();
  return mr_strdup(mr_the_current_heap, text);
}

[[noreturn]] void out_of_range(int n, const char *key, const char *text) {
  // n counts from 0 but the message counts from 1, so n = 0 is reported as the 1st occurrence.
  external_err(true, "%d%s occurrence of %s is out of range: %s", n + 1, ordinal(n + 1), key,
               text);
  // external_err does not return when fatal.
  std::abort();
}

// The n-th value of an integer key, checked as an integer literal by the
// reader (a malformed value is fatal there), copied for the table.
tabint read_int(int n, const char *key) {
  tabint t;
  t.compile = heap_copy(config_file_get_nth_integer_text(n, key));
  return t;
}

// Counterpart of read_int for real keys: the literal is kept as text, so no precision is lost to a
// host floating type.
tabreal read_real(int n, const char *key) {
  tabreal t;
  t.compile = heap_copy(config_file_get_nth_real_text(n, key));
  return t;
}

// An integer entry that the type layer uses as a 32-bit count or exponent:
// it must lie within lo .. hi.
void check_int(const tabint &t, int n, const char *key, int64_t lo, int64_t hi) {
  // The comparison is made in universal arithmetic because the text may hold a number too large
  // for int64_t. The bounds go through decimal text to reach the same form, and both ends are
  // allowed: with hi = 65536, 65536 passes and 65537 is fatal.
  ui_ptr v = ui_value(t.compile);
  ui_ptr low = ui_value(std::to_string(lo).c_str());
  ui_ptr high = ui_value(std::to_string(hi).c_str());
  if (ui_is_less_than(v, low) || ui_is_greater_than(v, high)) out_of_range(n, key, t.compile);
}

// Narrows to a host integer, so it belongs after a check_int on the same entry; read_float_row
// keeps to that order for radix, mantissa and emin.
int64_t int_of(const tabint &t) { return ui_to_long(ui_value(t.compile)); }

// first <= last, else the last key is reported.
void check_int_range(const tabint &first, const tabint &last, int n, const char *last_key) {
  // Equal bounds pass, so a range of a single value is accepted.
  if (ui_is_greater_than(ui_value(first.compile), ui_value(last.compile)))
    out_of_range(n, last_key, last.compile);
}

void check_real_range(const tabreal &first, const tabreal &last, int n, const char *last_key) {
  // Stricter than the integer check: equal bounds are refused too, because first must be truly
  // less than last.
  if (!ur_is_less_than(ur_value(first.compile), ur_value(last.compile)))
    out_of_range(n, last_key, last.compile);
}

// 65536, the upper limit for both sizes and alignments.
constexpr int64_t MAX_BITS = 1 << 16;
// Limits the decimal digits and also the mantissa, which is counted in digits of the radix.
constexpr int64_t MAX_DIGITS = 1000;

// The number of times the size key appears decides how many rows a table has; the other keys of
// the row are then read by the same index. A count of zero is fatal, and so is one that reaches
// the array size.
int table_count(const char *size_key) {
  int count = config_file_num_appearances(size_key);
  if (count <= 0 || count >= MAX_NUM_TARGET_TYPES) {
    external_err(true, "Configuration has %d occurrences of %s; 1 to %d are required", count,
                 size_key, MAX_NUM_TARGET_TYPES - 1);
  }
  return count;
}

void read_int_row(int_base_struct *row, int n, const char *prefix) {
  std::string p = prefix;
  // The keys are built from the prefix, so "signed_int_base_" gives "signed_int_base_size". That
  // must be the key passed to table_count, or the rows would not match the count. Named strings
  // keep the c_str pointers valid across the calls below.
  std::string size = p + "size", align = p + "align", first = p + "first", last = p + "last";
  row->size = read_int(n, size.c_str());
  row->alignment = read_int(n, align.c_str());
  row->first = read_int(n, first.c_str());
  row->last = read_int(n, last.c_str());
  check_int(row->size, n, size.c_str(), 1, MAX_BITS);
  check_int(row->alignment, n, align.c_str(), 1, MAX_BITS);
  check_int_range(row->first, row->last, n, last.c_str());
}

// Reads the whole row as text first and checks it afterwards. The order of the checks matters,
// since later limits are computed from the radix, mantissa and emin checked before them.
void read_float_row(float_base_struct *row, int n) {
  row->size = read_int(n, "float_base_size");
  row->alignment = read_int(n, "float_base_align");
  row->digits = read_int(n, "float_base_digits");
  row->first = read_real(n, "float_base_first");
  row->last = read_real(n, "float_base_last");
  row->radix = read_int(n, "float_base_radix");
  row->mantissa = read_int(n, "float_base_mantissa");
  row->emin = read_int(n, "float_base_emin");
  row->emax = read_int(n, "float_base_emax");
  row->denorm = config_file_get_nth_value_as_bool(n, "float_base_denorm");
  row->rounds = config_file_get_nth_value_as_bool(n, "float_base_rounds");
  row->overflows = config_file_get_nth_value_as_bool(n, "float_base_overflows");
  row->signed_zeros = config_file_get_nth_value_as_bool(n, "float_base_signed_zeros");
  row->model_mantissa = read_int(n, "float_base_model_mantissa");
  row->model_emin = read_int(n, "float_base_model_emin");
  row->safe_first = read_real(n, "float_base_safe_first");
  row->safe_last = read_real(n, "float_base_safe_last");
  row->twos_comp = config_file_get_nth_value_as_bool(n, "float_base_twos_comp");
  row->decimal_emin = read_int(n, "float_base_decimal_emin");

  check_int(row->size, n, "float_base_size", 1, MAX_BITS);
  check_int(row->alignment, n, "float_base_align", 1, MAX_BITS);
  check_int(row->digits, n, "float_base_digits", 1, MAX_DIGITS);
  // Has to precede the logarithm below: a radix of 1 would make digits_per_unit zero and the
  // division meaningless.
  check_int(row->radix, n, "float_base_radix", 2, 16);
  check_int(row->mantissa, n, "float_base_mantissa", 1, MAX_DIGITS);
  // The model mantissa may equal the machine mantissa but not exceed it.
  check_int(row->model_mantissa, n, "float_base_model_mantissa", 1, int_of(row->mantissa));
  // The machine and model computations form powers of the radix with
  // exponents up to the exponent range plus the mantissa; keep them well
  // inside what universal arithmetic holds.
  double digits_per_unit = std::log10(static_cast<double>(int_of(row->radix)));
  // Allows about 15000 decimal digits of magnitude, converted to powers of the radix, less the
  // mantissa and a margin of 2. For radix 2 and mantissa 53, 15000 / 0.30103 truncates to 49828
  // and the limit is 49773. Even radix 16 with mantissa 1000 leaves 11455, so the limit stays
  // positive for all values accepted above.
  int64_t limit = static_cast<int64_t>(15000.0 / digits_per_unit) - int_of(row->mantissa) - 2;
  check_int(row->emin, n, "float_base_emin", -limit, limit);
  // Using emin as the lower bound also enforces emin <= emax.
  check_int(row->emax, n, "float_base_emax", int_of(row->emin), limit);
  check_int(row->model_emin, n, "float_base_model_emin", -limit, limit);
  // Not tied to the radix limit; it only has to fit in 32 bits.
  check_int(row->decimal_emin, n, "float_base_decimal_emin", INT32_MIN, INT32_MAX);
  check_real_range(row->first, row->last, n, "float_base_last");
  check_real_range(row->safe_first, row->safe_last, n, "float_base_safe_last");
}

void read_fixed_row(fixed_base_struct *row, int n) {
  row->size = read_int(n, "fixed_base_size");
  row->alignment = read_int(n, "fixed_base_align");
  row->first = read_int(n, "fixed_base_first");
  row->last = read_int(n, "fixed_base_last");
  // Not read from the configuration: every fixed base type is marked as supporting all three kinds
  // of small.
  row->small_radices = SUPPORT_POWER_OF_TWO | SUPPORT_POWER_OF_TEN | SUPPORT_ANY_SMALL;
  row->radix = read_int(n, "fixed_base_radix");
  row->rounds = config_file_get_nth_value_as_bool(n, "fixed_base_rounds");
  row->overflows = config_file_get_nth_value_as_bool(n, "fixed_base_overflows");
  check_int(row->size, n, "fixed_base_size", 1, MAX_BITS);
  check_int(row->alignment, n, "fixed_base_align", 1, MAX_BITS);
  check_int(row->radix, n, "fixed_base_radix", 2, 16);
  check_int_range(row->first, row->last, n, "fixed_base_last");
}

}  // namespace

void initialize_c_gen_target_types_data() {
  target_types_data_converted = false;
  // All four counts are checked before a row is read, so a missing or oversized table stops the
  // load before any array is written.
  target_signed_int_type_count = table_count("signed_int_base_size");
  target_unsigned_int_type_count = table_count("unsigned_int_base_size");
  target_float_type_count = table_count("float_base_size");
  target_fixed_base_type_count = table_count("fixed_base_size");

  for (int n = 0; n < target_signed_int_type_count; n++)
    read_int_row(&target_signed_int_types[n], n, "signed_int_base_");
  for (int n = 0; n < target_unsigned_int_type_count; n++)
    read_int_row(&target_unsigned_int_types[n], n, "unsigned_int_base_");
  for (int n = 0; n < target_float_type_count; n++) read_float_row(&target_float_types[n], n);
  for (int n = 0; n < target_fixed_base_type_count; n++)
    read_fixed_row(&target_fixed_base_types[n], n);

  tabreal fine = read_real(0, "target_fine_small");
  tabreal large = read_real(0, "target_large_small");
  // The fine small must be strictly positive; zero is refused.
  if (!ur_is_greater_than(ur_value(fine.compile), &ur_plus_zero))
    out_of_range(0, "target_fine_small", fine.compile);
  // The large small may equal the fine one but not be below it.
  if (ur_is_less_than(ur_value(large.compile), ur_value(fine.compile)))
    out_of_range(0, "target_large_small", large.compile);
  for (int i = 0; i < 3; i++) {
    // The one configured pair serves all three slots. The copies are shallow, so the slots share
    // one text for each value.
    target_fine_smalls[i] = fine;
    target_large_smalls[i] = large;
  }
}

// ---------------------------------------------------------------------------
// Standard's numeric types
// ---------------------------------------------------------------------------

void initialize_c_gen_target_std_data() {
  // mr_alloc below takes the current heap directly, without the on-demand creation that heap_copy
  // does.
  if (mr_the_current_heap == nullptr) mr_the_current_heap = mr_new_heap();
  int count = config_file_num_appearances("std_int_name");
  std_int_type_count = count;
  std_int_types = nullptr;
  if (count > 0) {
    std_int_types = static_cast<std_int_type_struct *>(
        mr_alloc(mr_the_current_heap, sizeof(std_int_type_struct) * static_cast<size_t>(count)));
    std::memset(std_int_types, 0, sizeof(std_int_type_struct) * static_cast<size_t>(count));
  }
  // Slot 0 is kept for Integer wherever it stands in the configuration, and the others fill the
  // slots from 1 in order. Short, Integer, Long go to slots 1, 0 and 2.
  int next_slot = 1;
  bool integer_seen = false;
  for (int n = 0; n < count; n++) {
    const char *name = config_file_get_nth_value(n, "std_int_name");
    int slot;
    if (std::strcmp(name, "Integer") == 0) {
      // A second Integer would overwrite slot 0 and leave another slot empty, so it is fatal.
      if (integer_seen)
        external_err(true, "Configuration names Integer in more than one std_int_name entry");
      integer_seen = true;
      slot = 0;
    } else if (next_slot >= count) {
      // Reached when no entry is named Integer: the last one finds slots 1 to count - 1 taken and
      // goes to slot 0. For A, B, C the slots are 1, 2 and 0, so none is left unfilled.
      slot = 0;
    } else {
      slot = next_slot++;
    }
    std_int_types[slot].type_name = heap_copy(name);
    std_int_types[slot].low_bound = heap_copy(config_file_get_nth_integer_text(n, "std_int_low_bound"));
    std_int_types[slot].high_bound = heap_copy(config_file_get_nth_integer_text(n, "std_int_high_bound"));
  }

  count = config_file_num_appearances("std_float_name");
  std_float_type_count = count;
  std_float_types = nullptr;
  if (count > 0) {
    std_float_types = static_cast<std_float_type_struct *>(mr_alloc(
        mr_the_current_heap, sizeof(std_float_type_struct) * static_cast<size_t>(count)));
  }
  // Float types keep their configuration order; no name is given a fixed slot.
  for (int n = 0; n < count; n++) {
    std_float_types[n].type_name = heap_copy(config_file_get_nth_value(n, "std_float_name"));
    std_float_types[n].digits = config_file_get_nth_value_as_uint(n, "std_float_digits");
  }
  // The tables were just replaced, so a walk begun on the old ones must not carry on with its old
  // position.
  std_int_position = -1;
  std_float_position = -1;
}

void start_std_int_types_iterator() { std_int_position = -1; }
bool get_next_std_int_type() {
  // The test keeps the cursor from passing count. With two types the results are true, true,
  // false, and further calls stay false until the iterator is started again.
  if (std_int_position < std_int_type_count) std_int_position++;
  return std_int_position < std_int_type_count;
}
static const std_int_type_struct &current_std_int() {
  // Holds only after get_next_std_int_type has returned true; before the first step and after the
  // end there is no current entry.
  CONSISTENCY_CHECK(std_int_position >= 0 && std_int_position < std_int_type_count);
  return std_int_types[std_int_position];
}
const char *this_std_int_type_name_text() { return current_std_int().type_name; }
// The bound is stored as text and converted on each call, so keep the result rather than calling
// repeatedly in a loop.
const ui_struct *this_std_int_type_low_bound() { return ui_value(current_std_int().low_bound); }
const ui_struct *this_std_int_type_high_bound() { return ui_value(current_std_int().high_bound); }

void start_std_float_types_iterator() { std_float_position = -1; }
bool get_next_std_float_type() {
  if (std_float_position < std_float_type_count) std_float_position++;
  return std_float_position < std_float_type_count;
}
static const std_float_type_struct &current_std_float() {
  // The same rule as for the integer cursor. The two positions are independent, so both walks can
  // be under way at once.
  CONSISTENCY_CHECK(std_float_position >= 0 && std_float_position < std_float_type_count);
  return std_float_types[std_float_position];
}
const char *this_std_float_type_name_text() { return current_std_float().type_name; }
uint32_t this_std_float_type_digits() { return current_std_float().digits; }

// This and the four functions below take occurrence 0 of their key, so they depend on the
// configuration being loaded but not on either initialize function.
const ur_struct *std_duration_delta() {
  return config_file_get_nth_value_as_ur(0, "std_duration_delta");
}
const ur_struct *std_duration_low_bound() {
  return config_file_get_nth_value_as_ur(0, "std_duration_first");
}
const ur_struct *std_duration_high_bound() {
  return config_file_get_nth_value_as_ur(0, "std_duration_last");
}
const ui_struct *system_min_int_value() {
  return config_file_get_nth_value_as_ui(0, "system_min_int");
}
const ui_struct *system_max_int_value() {
  return config_file_get_nth_value_as_ui(0, "system_max_int");
}

// ---------------------------------------------------------------------------
// Convention names
// ---------------------------------------------------------------------------

calling_convention_kind calling_convention_value(const char *name) {
  // The values are also the indexes of the images in calling_convention_image, so the two tables
  // must change together. Several names can share a value: "cpp" and "c_plus_plus" both give 15,
  // whose image is C_Plus_Plus.
  struct convention_name {
    const char *name;
    uint8_t value;
  };
  static const convention_name names[] = {
      {"ada", 1},          {"intrinsic", 2},     {"builtin", 2},          {"assembler", 9},
      {"assembly", 9},     {"c", 10},            {"c_pass_by_copy", 11},  {"c_with_array_len", 12},
      {"fortran", 13},     {"cpp", 15},          {"c_plus_plus", 15},     {"stdcall", 16},
      {"fastcall", 17},    {"cdecl", 18},        {"thiscall", 19},        {"dll", 20},
      {"dll_stdcall", 21}, {"dll_fastcall", 22}, {"dll_cdecl", 23},       {"dll_thiscall", 24},
      {"win32", 25},       {"inline_asm", 26},   {"inline_asm_volatile", 27}, {"program_memory", 28},
  };
  // A null name and an unrecognized one both give 0, which the image function shows as Unknown.
  if (name == nullptr) return static_cast<calling_convention_kind>(0);
  for (const convention_name &entry : names)
    if (strcaseeq(name, entry.name)) return static_cast<calling_convention_kind>(entry.value);
  return static_cast<calling_convention_kind>(0);
}

// Not an exact inverse of calling_convention_value: "builtin" comes back as Intrinsic, and some
// values, such as 3 for Protected_Local_Subp, have an image but no name in the lookup.
const char *calling_convention_image(calling_convention_kind convention) {
  static const char *const images[] = {
      "Unknown",          "Ada",          "Intrinsic",    "Protected_Local_Subp", "Protected",
      "Unknown",          "Protected_Entry", "Task_Entry", "Unknown",             "Assembler",
      "C",                "C_Pass_By_Copy", "C_With_Array_Len", "Fortran",        "Unknown",
      "C_Plus_Plus",      "stdcall",      "fastcall",     "cdecl",                "thiscall",
      "dll",              "dll_stdcall",  "dll_fastcall", "dll_cdecl",            "dll_thiscall",
      "win32",            "Inline_Asm",   "Inline_Asm_Volatile", "Program_Memory"};
  int value = static_cast<int>(convention);
  // 28 is the last index of images, so a convention added at the end needs this bound raised as
  // well. Values in the gaps, such as 5 and 8, pass the test and find Unknown in the table.
  if (value < 1 || value > 28) return "Unknown";
  return images[value];
}
