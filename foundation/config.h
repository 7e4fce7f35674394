// The site configuration file: lines of a key, "=" and a value ("--"
// begins a comment), read once per process into a hash table. A key may
// occur several times; readers ask for its n-th occurrence (from 0), as text
// or converted. Also here: the back end's settings record be_flags, filled
// from the configuration and the command line, the C compiler's argument
// vector, and the banner texts.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------

constexpr int CONFIG_HASH_BUCKETS = 607;
// Longest piece of a line read at once; a longer line continues as a line
// of its own.
constexpr int CONFIG_MAX_PIECE = 255;

// One entry. The first key of a bucket lives in the bucket itself, later
// ones are chained behind it in file order. An empty bucket has a null
// key_string.
struct bucket {
  char *key_string;
  char *value;
  bucket *next;
};
extern bucket Hash_Table[CONFIG_HASH_BUCKETS];

extern const char *const config_file_default_name;  // "config"
extern const char *const config_file_default_dir;   // "SITE"

// The bucket of a key: the sum of (c - 'a') for lower-case letters and of
// the character code for other characters, modulo 607.
int config_file_hash(const char *key);

// What reading a configuration file found.
enum config_read_enum {
  CONFIG_READ_OK,             // entries were read
  CONFIG_CANNOT_OPEN,         // no such file, or no permission
  CONFIG_NOT_A_CONFIGURATION  // a directory, device or pipe, a file that
                              // cannot be read, a binary file (control
                              // characters), or one without any entry
};

// Reads the file into the table.
config_read_enum config_file_load(const char *file_name);
// Reads the file into the table; false unless config_file_load says OK.
bool config_file_read(const char *file_name);
// Forgets every entry (before another configuration is read).
void config_file_clear();

// Number of entries with exactly this key.
int config_file_num_appearances(const char *key);

// The n-th value; when absent, the non-fatal error "Expected %d%s
// occurrence of %s, not found" and the text "0".
const char *config_file_get_nth_value(int n, const char *key);
// The n-th value, or null without a message.
const char *config_file_get_nth_value_null_if_none(int n, const char *key);
// "true" or "false" in any case; anything else (the "0" of an absent entry
// too) gives "%d%s occurrence of %s requires 'true' or 'false' value\n
// Assuming false..." and false.
bool config_file_get_nth_value_as_bool(int n, const char *key);
// The value as an integer literal (signs, decimal or based, exponent)
// converted to 32 bits; absent: the message and 0. A value that is no
// integer literal, or does not fit a signed value, is a fatal external
// error. The unsigned readers take the value modulo 2**32 (-1 gives
// 4294967295).
int32_t config_file_get_nth_value_as_int(int n, const char *key);
int32_t config_file_get_nth_value_as_long(int n, const char *key);
uint32_t config_file_get_nth_value_as_uint(int n, const char *key);
uint32_t config_file_get_nth_value_as_ulong(int n, const char *key);
// A fresh copy of the value's text on the current heap (a number kept as
// text for a target table); absent: the message and a copy of "0".
char *config_file_get_nth_value_as_tabint(int n, const char *key);
char *config_file_get_nth_value_as_tabreal(int n, const char *key);

// The text of the n-th value checked as an integer literal, or as a real
// literal (decimal with a point or exponent, based, or a ratio "a/b"),
// for the universal conversions below; absent: the message and "0". A
// value of another form is a fatal external error.
const char *config_file_get_nth_integer_text(int n, const char *key);
const char *config_file_get_nth_real_text(int n, const char *key);

// The value as a universal integer or real. These are inline so that only
// the modules that use them (and link the universal arithmetic) refer to
// ui_value and ur_value.
struct ui_struct;
struct ur_struct;
typedef const ui_struct *ui_ptr;
typedef const ur_struct *ur_ptr;
ui_ptr ui_value(const char *str);
ur_ptr ur_value(const char *str);
inline ui_ptr config_file_get_nth_value_as_ui(int n, const char *key) {
  return ui_value(config_file_get_nth_integer_text(n, key));
}
inline ur_ptr config_file_get_nth_value_as_ur(int n, const char *key) {
  return ur_value(config_file_get_nth_real_text(n, key));
}

// ---------------------------------------------------------------------------
// The back end's settings
// ---------------------------------------------------------------------------

constexpr int NUM_OPT_FLAGS = 7;  // default, none, debug, one, two, three, all

struct c_src_options {
  const char *obj_only;            // "be_obj_only"
  const char *ansi;
  const char *warnings;            // "be_warnings"
  const char *suppress_warnings;   // "be_suppress_warnings"
  const char *debug;               // "be_debug"
  const char *verbose;             // "be_verbose"
  const char *keep_all;            // "be_keep_all"
  const char *include_dir;         // "be_include_dir"
  const char **optimization;       // opt_flags, indexed by opt_level
  char **default_args;             // "be_required_flag", "be_default_flag"; null-terminated
  const char *send_file_args;      // "be_file_for_linker_opts" (empty counts as absent)
  void (*locate_BE_installation)();
  const char *be_bin;              // "be_exec_name"
  const char *runtime_identifier;  // "be_runtime_identifier", else "Gcc"
  const char *linker_description_file;  // "-ldf"
  const char *runtime_lib_name;    // "c_runtime_lib_name"
  int use_shared_objects;
  const char *double_size;
  const char *fe_compiler;         // "qcgen"
  const char *chip;                // "-chip", "-21060", "-21061", "-21062", "-21065L"
  int default_segment_elimination_value;
  int bitfields_allocated_backwards;  // "be_bitfields_backwards"
  int single_file_debugging_only;
  int separate_dot_h;              // "-kh", "-translate", C++ modes
  int pretty_print;                // "-pp", "-translate"
  int braces_on_own_line;          // "-bool"
  int use_single_underscore_separator;  // "-singunder"
  int use_cpp_namespaces;          // C++ modes
  int use_cpp_exceptions;
  int use_cpp_classes;
  int use_cpp_classes_for_exceptions;
  int generate_trace;              // "-trace"
  int suppress_lang_exception_handlers;         // "-sleh"
  int suppress_propagating_exception_handlers;  // "-speh"
  int enums_can_be_short;          // "be_enums_can_be_short"
  int enums_can_be_bitfields;      // "be_enums_can_be_bitfields"
  int shorts_can_be_bitfields;     // "be_shorts_can_be_bitfields"
  int truncate_float_literals;     // "be_truncate_float_literals"
  int offset_of_array_nonstatic;   // "be_offset_of_array_nonstatic"
  int supports_pragma_pack;        // "be_supports_pragma_pack"
  int debug_sizeof;                // "-ds"
  int32_t output_width;            // "-w", else 80
  const char *config_filename;     // "-config"
  const char *linker_bin;          // "linker_exec_name"
  char **linker_default_args;      // "linker_required_flag", "linker_default_flag"; null-terminated
  const char *linker_warnings;
  const char *linker_suppress_warnings;
  const char *linker_debug;
  const char *linker_verbose;
  const char *linker_keep_all;
  const char *linker_output_file;
  const char *linker_lib_dir;
};

extern c_src_options be_flags;
extern const char *opt_flags[NUM_OPT_FLAGS];

// The builder's "-no_link_default": the configuration's linker default
// flags are left out.
extern int no_link_default;

// Banner texts; the keys "product_name", "copyright_notice" and
// "release_number" replace them.
extern const char *product_name;      // "Ostrel"
extern const char *copyright_notice;
extern const char *release_number;    // ""

// Reads the compiler driver's keys into be_flags. Absent required keys
// ("be_exec_name", "c_runtime_lib_name", "linker_exec_name",
// "linker_output_file", "linker_lib_dir") are reported and left null.
void initialize_c_src_gen_option_flags();

// The last step of command-line processing: reads the configuration file
// ("-config", else SITE/config in the installation root; fatal "Unable to
// open configuration file %s" when it cannot be opened, except in a "-0"
// run without files, and fatal "%s is not a site configuration file" for
// a file that is none) and builds bdrv_opts.be_argv. A configuration without
// a C compiler ("be_exec_name") is a fatal external error.
void ccmd_post_process();

// File-kind suffixes from "obj_module_extension", "executable_extension"
// and, in C++ mode, ".cpp" for generated files.
void initialize_c_gen_cust_filename_data();
