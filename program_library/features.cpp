// Restriction feature sets and their text image.
#include "feature_sets.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "heap.h"
#include "switches.h"
#include "util.h"

namespace {

// Keeps sets of restriction features as flag bytes plus seven value slots, and converts them to
// and from a one-line text. The same set type serves for features used and for features
// restricted: merging uses adds up or takes the larger value, merging restrictions takes the
// smaller limit, and a check compares the two. Flag 0 and the F_HAS_VALUE flag are bookkeeping
// that the adding, merging and reading code must keep in step with the rest. Loops over features
// skip F_HAS_VALUE, except when the image is written, where it travels as an ordinary bit.
constexpr feature_set_struct make_empty_set() {
  feature_set_struct s{};
  for (int i = 0; i < NUM_VALUE_FEATURES; i++) s.values[i] = -1;
  return s;
}

// Indexed by feature number, so the order must match feature_enum, with null at 0 and F_HAS_VALUE.
// The longest name, Max_Asynchronous_Select_Nesting, has 31 characters and with its terminator
// exactly fills RESTRICTION_IDENTIFIER_SIZE.
const char *const identifiers[NUM_FEATURES] = {
    nullptr,
    "No_Task_Hierarchy",
    "No_Nested_Finalization",
    "No_Abort_Statements",
    "No_Terminate_Alternatives",
    "No_Task_Allocators",
    "No_Implicit_Heap_Allocations",
    "No_Dynamic_Priorities",
    "No_Asynchronous_Control",
    "No_Protected_Types",
    "No_Allocators",
    "No_Local_Allocators",
    "No_Unchecked_Deallocation",
    "Immediate_Reclamation",
    "No_Exceptions",
    "No_Floating_Point",
    "No_Fixed_Point",
    "No_Unchecked_Conversion",
    "No_Access_Subprograms",
    "No_Unchecked_Access",
    "No_Dispatch",
    "No_IO",
    "No_Delay",
    "No_Recursion",
    "No_Reentrancy",
    "Max_Select_Alternatives",
    "Max_Task_Entries",
    "Max_Protected_Entries",
    "Max_Storage_At_Blocking",
    "Max_Asynchronous_Select_Nesting",
    "Max_Tasks",
    "Max_Entry_Queue_Depth",
    nullptr,  // F_HAS_VALUE
    "Static_Priorities",
    "No_Streams",
    "No_Exception_Handlers",
    "No_Dynamic_Interrupts",
    "No_Protected_Type_Allocators",
    "No_Local_Protected_Objects",
    "No_Requeue",
    "No_Calendar",
    "No_Relative_Delay",
    "No_Select_Statements",
    "No_Task_Attributes",
    "No_Enumeration_Maps",
    "No_Wide_Characters",
    "Static_Storage_Size",
    "No_Standard_Storage_Pools",
    "Simple_Barriers",
    "No_Task_Termination",
};

bool is_feature(feature_t f) { return f >= 1 && f < NUM_FEATURES && f != F_HAS_VALUE; }

// Null counts as empty. A set whose features were all removed still counts as non-empty, since
// flag 0 stays set; loops over it simply find nothing.
bool set_is_empty(const feature_set_struct *set) { return set == nullptr || set->flags[0] == 0; }

// Maps features 25 to 31 onto slots 0 to 6; other numbers would index outside the array.
int value_index(feature_t f) { return static_cast<int>(f - FIRST_VALUE_FEATURE); }

// A valued feature's combination of two uses: counted for tasks, the larger
// value otherwise.
int32_t combine_used(feature_t f, int32_t present, int32_t added) {
  // Uses of 3 and 2 tasks make 5, while 3 and 2 for another valued feature make 3. The sum is
  // formed in 64 bits and capped at INT32_MAX so that it cannot overflow.
  if (f == F_TASKS) {
    int64_t sum = static_cast<int64_t>(present) + added;
    return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
  }
  return present > added ? present : added;
}

void check_set(const feature_set_struct *set) { CONSISTENCY_CHECK(set != nullptr); }

}  // namespace

const feature_set_struct empty_feature_set = make_empty_set();

bool feature_has_value(feature_t feature) {
  CONSISTENCY_CHECK(feature != F_NULL_FEATURE);
  return feature >= FIRST_VALUE_FEATURE && feature <= LAST_VALUE_FEATURE;
}

feature_t feature_from_restriction_identifier(const char *identifier) {
  if (identifier == nullptr) return F_NULL_FEATURE;
  for (feature_t f = 1; f < NUM_FEATURES; f++)
    if (identifiers[f] != nullptr && strcaseeq(identifiers[f], identifier)) return f;
  // A second spelling of feature 48. The reverse lookup gives the table's name, Simple_Barriers.
  if (strcaseeq(identifier, "Boolean_Entry_Barriers")) return F_BOOLEAN_ENTRY_BARRIERS;
  return F_NULL_FEATURE;
}

// The buffer must hold RESTRICTION_IDENTIFIER_SIZE bytes, the bound given to snprintf.
void restriction_identifier_from_feature(feature_t feature, char *buffer) {
  CONSISTENCY_CHECK(is_feature(feature));
  std::snprintf(buffer, RESTRICTION_IDENTIFIER_SIZE, "%s", identifiers[feature]);
}

feature_set_struct *new_empty_feature_set(heap_struct *heap) {
  CONSISTENCY_CHECK(heap != nullptr);
  auto *set = static_cast<feature_set_struct *>(mr_alloc(heap, sizeof(feature_set_struct)));
  *set = empty_feature_set;
  return set;
}

bool feature_is_in_set(const feature_set_struct *set, feature_t feature) {
  check_set(set);
  // Looser than is_feature: 0 and F_HAS_VALUE are accepted too and read the bookkeeping flags.
  CONSISTENCY_CHECK(feature < NUM_FEATURES);
  return set->flags[feature] != 0;
}

void add_feature_to_set(feature_set_struct *set, feature_t feature) {
  check_set(set);
  // Valued features are refused here, as their slot would stay at -1 with the flag set.
  CONSISTENCY_CHECK(is_feature(feature) && !feature_has_value(feature));
  set->flags[feature] = 1;
  set->flags[0] = 1;
}

void add_feature_with_value_to_set(feature_set_struct *set, feature_t feature, int32_t value) {
  check_set(set);
  CONSISTENCY_CHECK(is_feature(feature) && feature_has_value(feature));
  CONSISTENCY_CHECK(value >= 0);
  set->flags[0] = 1;
  set->flags[F_HAS_VALUE] = 1;
  int i = value_index(feature);
  // The first value is stored as it is. Combining it with the -1 of an empty slot would turn 3
  // tasks into 2.
  if (!set->flags[feature]) {
    set->flags[feature] = 1;
    set->values[i] = value;
  } else {
    set->values[i] = combine_used(feature, set->values[i], value);
  }
}

void remove_feature_from_set(feature_set_struct *set, feature_t feature) {
  check_set(set);
  CONSISTENCY_CHECK(is_feature(feature));
  set->flags[feature] = 0;
  if (!feature_has_value(feature)) return;
  set->values[value_index(feature)] = -1;
  // F_HAS_VALUE may be cleared only when none of the seven valued features is left.
  for (feature_t f = FIRST_VALUE_FEATURE; f <= LAST_VALUE_FEATURE; f++)
    if (set->flags[f]) return;
  set->flags[F_HAS_VALUE] = 0;
}

int32_t feature_value(const feature_set_struct *set, feature_t feature) {
  check_set(set);
  CONSISTENCY_CHECK(is_feature(feature) && feature_has_value(feature));
  CONSISTENCY_CHECK(set->flags[feature] != 0);
  return set->values[value_index(feature)];
}

bool feature_violates_restrictions(feature_t feature, const feature_set_struct *restrictions) {
  CONSISTENCY_CHECK(is_feature(feature) && !feature_has_value(feature));
  return restrictions != nullptr && restrictions->flags[feature] != 0;
}

bool feature_with_value_violates_restrictions(feature_t feature, int32_t value,
                                              const feature_set_struct *restrictions) {
  CONSISTENCY_CHECK(is_feature(feature) && feature_has_value(feature));
  CONSISTENCY_CHECK(value >= 0);
  if (restrictions == nullptr || !restrictions->flags[feature]) return false;
  // The limit itself is allowed: with a limit of 3, a value of 3 passes and 4 violates.
  return restrictions->values[value_index(feature)] < value;
}

bool features_violate_restrictions(const feature_set_struct *used, const feature_set_struct *restricted) {
  if (set_is_empty(used) || set_is_empty(restricted)) return false;
  for (feature_t f = 1; f < NUM_FEATURES; f++) {
    if (f == F_HAS_VALUE || !used->flags[f] || !restricted->flags[f]) continue;
    // A feature without a value violates by being in both sets; a valued one must also exceed its
    // limit.
    if (!feature_has_value(f)) return true;
    if (restricted->values[value_index(f)] < used->values[value_index(f)]) return true;
  }
  return false;
}

void merge_used_features(const feature_set_struct *set, feature_set_struct *superset) {
  check_set(superset);
  if (set_is_empty(set)) return;
  if (set_is_empty(superset)) {
    *superset = *set;
    return;
  }
  for (feature_t f = 1; f < NUM_FEATURES; f++) {
    if (f == F_HAS_VALUE || !set->flags[f]) continue;
    if (feature_has_value(f)) {
      int32_t v = set->values[value_index(f)];
      // A set read from an image can have a feature's flag with -1 in its slot; raising that to 0
      // meets the precondition of the call.
      add_feature_with_value_to_set(superset, f, v < 0 ? 0 : v);
    } else {
      superset->flags[f] = 1;
      superset->flags[0] = 1;
    }
  }
}

void merge_restricted_features(const feature_set_struct *set, feature_set_struct *superset) {
  check_set(superset);
  if (set_is_empty(set)) return;
  if (set_is_empty(superset)) {
    *superset = *set;
    return;
  }
  for (feature_t f = 1; f < NUM_FEATURES; f++) {
    if (f == F_HAS_VALUE || !set->flags[f]) continue;
    // Must be read before the flag is set. An absent feature has -1 in its slot, which would
    // otherwise win as the smaller limit.
    bool held = superset->flags[f] != 0;
    superset->flags[f] = 1;
    superset->flags[0] = 1;
    if (!feature_has_value(f)) continue;
    int i = value_index(f);
    int32_t limit = set->values[i];
    // The tighter limit wins: merging 5 into a set that holds 3 leaves 3.
    if (held && superset->values[i] < limit) limit = superset->values[i];
    superset->values[i] = limit;
    superset->flags[F_HAS_VALUE] = 1;
  }
}

void start_feature_set_iterator(feature_set_iterator *iterator, const feature_set_struct *set) {
  CONSISTENCY_CHECK(iterator != nullptr);
  iterator->set = set;
  iterator->feature = F_NULL_FEATURE;
}

feature_t get_next_feature(feature_set_iterator *iterator) {
  if (iterator == nullptr || set_is_empty(iterator->set)) return F_NULL_FEATURE;
  // Resumes after the feature returned last, giving ascending order. Flags are read as it goes, so
  // changes to later features during the iteration are seen.
  for (feature_t f = iterator->feature + 1; f < NUM_FEATURES; f++) {
    if (f == F_HAS_VALUE || !iterator->set->flags[f]) continue;
    iterator->feature = f;
    return f;
  }
  // Parks the iterator past the end, so further calls keep returning F_NULL_FEATURE.
  iterator->feature = NUM_FEATURES;
  return F_NULL_FEATURE;
}

feature_t feature_for_dependence_on_lib_unit(const char *name) {
  if (name == nullptr) return F_NULL_FEATURE;
  if (strncaseeq(name, "Ada.", 4)) {
    const char *child = name + 4;
    size_t n = std::strlen(child);
    // Covers children of Ada whose names end in _IO, except Storage_IO. Because it comes before
    // the table, Ada.Streams.Stream_IO gives F_IO. The table needs the full name, so a child of
    // Ada.Calendar without that ending gives no feature.
    if (n > 3 && strcaseeq(child + n - 3, "_IO") && !strcaseeq(child, "Storage_IO")) return F_IO;
  }
  static const struct {
    const char *name;
    feature_t feature;
  } table[] = {
      {"Ada.Asynchronous_Task_Control", F_ASYNCHRONOUS_CONTROL},
      {"Ada.Calendar", F_CALENDAR},
      {"Calendar", F_CALENDAR},
      {"Ada.Dynamic_Priorities", F_DYNAMIC_PRIORITIES},
      {"Ada.Interrupts", F_DYNAMIC_INTERRUPTS},
      {"Ada.Streams", F_STREAMS},
      {"Ada.Task_Attributes", F_TASK_ATTRIBUTES},
      {"Ada.Unchecked_Deallocation", F_UNCHECKED_DEALLOCATION},
      {"Unchecked_Deallocation", F_UNCHECKED_DEALLOCATION},
      {"Ada.Unchecked_Conversion", F_UNCHECKED_CONVERSION},
      {"Unchecked_Conversion", F_UNCHECKED_CONVERSION},
      {"Direct_IO", F_IO},
      {"Sequential_IO", F_IO},
      {"Text_IO", F_IO},
  };
  for (const auto &entry : table)
    if (strcaseeq(name, entry.name)) return entry.feature;
  return F_NULL_FEATURE;
}

const char *feature_set_image(const feature_set_struct *set) {
  static char image[160];
  check_set(set);
  uint64_t bits = 0;
  // Feature f becomes bit f - 1, so features 1 and 3 alone give 16#5# followed by six values of
  // -1. Flag 0 has no bit of its own and is restored on reading.
  if (set->flags[0])
    for (feature_t f = 1; f < NUM_FEATURES; f++)
      if (set->flags[f]) bits |= uint64_t{1} << (f - 1);
  char hex[20];
  std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(bits));
  const int32_t *v = set->values;
  // The seventh value is written just when its feature is present; feature_set_value accepts both
  // lengths.
  if (set->flags[F_ENTRY_QUEUE_DEPTH])
    std::snprintf(image, sizeof image, "16#%s#(%d,%d,%d,%d,%d,%d,%d)", hex, v[0], v[1], v[2], v[3], v[4], v[5],
                  v[6]);
  else
    std::snprintf(image, sizeof image, "16#%s#(%d,%d,%d,%d,%d,%d)", hex, v[0], v[1], v[2], v[3], v[4], v[5]);
  if (switch_emit_trace) {
    std::printf(">>Feature set image called for:\n   ");
    print_feature_set(set);
  }
  return image;
}

namespace {

// Features up to 49 need 49 bits, hence 13 hexadecimal digits. Seven values of at most 11
// characters and six commas take 83, within the limit below.
constexpr size_t MAX_IMAGE_DIGITS = 13;
constexpr size_t MAX_IMAGE_VALUES = 85;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Up to seven comma-separated 32-bit values; the count read, or -1 for a
// number that does not fit or text that is not a number.
int read_values(const char *text, int32_t *values) {
  int count = 0;
  const char *p = text;
  while (count < NUM_VALUE_FEATURES) {
    char *end;
    // strtoll reports overflow through errno but does not clear it on success, so an old ERANGE
    // must be wiped first.
    errno = 0;
    long long v = std::strtoll(p, &end, 10);
    // A place without a number ends the reading and keeps the count so far; -1 comes just from a
    // number outside 32 bits.
    if (end == p) break;
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return -1;
    values[count++] = static_cast<int32_t>(v);
    p = end;
    if (*p != ',') break;
    p++;
  }
  return count;
}

void trace_failure(const char *format, const char *text) {
  if (switch_emit_trace) std::printf(format, text);
}

}  // namespace

feature_set_struct *feature_set_value(const char *text, heap_struct *heap) {
  CONSISTENCY_CHECK(heap != nullptr);
  if (text == nullptr) return nullptr;
  const char *p = text;
  // Optional white space, as the pattern reader allows before its literal.
  while (*p == ' ' || *p == '\t') p++;
  const char *digits = nullptr;
  size_t ndigits = 0;
  const char *list = nullptr;
  size_t nlist = 0;
  bool matched = false;
  if (std::strncmp(p, "16#", 3) == 0) {
    digits = p + 3;
    const char *hash = std::strchr(digits, '#');
    // Requires at least one digit and a parenthesis directly after the second '#'. Text after the
    // closing parenthesis is ignored.
    if (hash != nullptr && hash > digits && hash[1] == '(') {
      ndigits = static_cast<size_t>(hash - digits);
      list = hash + 2;
      const char *close = std::strchr(list, ')');
      if (close != nullptr && close > list) {
        nlist = static_cast<size_t>(close - list);
        matched = ndigits <= MAX_IMAGE_DIGITS && nlist <= MAX_IMAGE_VALUES;
      }
    }
  }
  if (matched)
    for (size_t i = 0; i < ndigits; i++)
      if (hex_digit(digits[i]) < 0) matched = false;
  if (!matched) {
    trace_failure("feature_set_value failed, input was '%s'\n", text);
    return nullptr;
  }

  char value_text[MAX_IMAGE_VALUES + 1];
  std::memcpy(value_text, list, nlist);
  value_text[nlist] = '\0';
  int32_t values[NUM_VALUE_FEATURES];
  for (int32_t &v : values) v = -1;
  // Six values suffice, and the seventh then keeps its -1. The -1 for an oversized number is
  // caught by the same test. The set is allocated after this point, so bad text takes nothing from
  // the heap.
  if (read_values(value_text, values) < NUM_VALUE_FEATURES - 1) {
    trace_failure("feature_set_value failed in value list, input was '%s'\n", text);
    return nullptr;
  }

  feature_set_struct *set = new_empty_feature_set(heap);
  for (size_t d = 0; d < ndigits; d++) {
    // Digits are taken from the right, so bit b of digit d is feature 4d + b + 1. In 16#5# the
    // digit sets bits 0 and 2, giving features 1 and 3; bit 3 of the eighth digit restores
    // F_HAS_VALUE.
    int bits = hex_digit(digits[ndigits - 1 - d]);
    for (int b = 0; b < 4; b++) {
      if (!(bits & (1 << b))) continue;
      size_t f = 4 * d + static_cast<size_t>(b) + 1;
      // Thirteen digits can hold 52 bits; those above feature 49 are dropped to stay inside flags.
      if (f >= NUM_FEATURES) continue;
      set->flags[f] = 1;
      set->flags[0] = 1;
    }
  }
  std::memcpy(set->values, values, sizeof values);
  return set;
}

void print_feature_set(const feature_set_struct *set) {
  check_set(set);
  feature_set_iterator it;
  start_feature_set_iterator(&it, set);
  int column = 0;
  bool first = true;
  for (feature_t f = get_next_feature(&it); f != F_NULL_FEATURE; f = get_next_feature(&it)) {
    char item[RESTRICTION_IDENTIFIER_SIZE + 24];
    if (feature_has_value(f))
      std::snprintf(item, sizeof item, "%s => %d", identifiers[f], set->values[value_index(f)]);
    else
      std::snprintf(item, sizeof item, "%s", identifiers[f]);
    int len = static_cast<int>(std::strlen(item));
    if (!first) {
      // The 2 is for the comma and space. Lines are kept within 70 columns by breaking before an
      // item that would not fit, and column restarts at 6, the width of the indent.
      if (column + 2 + len > 70) {
        std::fputs(",\n      ", stdout);
        column = 6;
      } else {
        std::fputs(", ", stdout);
        column += 2;
      }
    }
    std::fputs(item, stdout);
    column += len;
    first = false;
  }
  std::fputc('\n', stdout);
}
