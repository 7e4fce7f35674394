// The attribute table: codes, spellings, property bits and builders of the
// language's attributes, the lookup of a designator by its canonical
// spelling, the property predicates, upper-case names for messages, and the
// profiles and availability of the stream attributes.
#include <cstring>

#include "diag.h"
#include "expr_syms.h"
#include "lex.h"
#include "spell.h"
#include "util.h"

// Describes each language attribute by one row indexed by its code, so the predicates and the
// message names read a row directly. Turning a designator into a code goes through a hash over
// canonical spelling pointers, which the first lookup fills from the rows while replacing each
// row's name by its canonical pointer. Codes outside the table, and spellings the hash lacks, are
// passed to the target's hooks at the end. The stream part builds the parameter profiles of Input,
// Output, Read and Write, and walks a limited type's ancestry to decide whether such an attribute
// is available.
#define ROW(name, code, bits, builder) {name, (code) | (bits), builder}

// Short names that keep the rows on one line. They lie above the low byte, so they can be or-ed
// with a code without disturbing it: Address has code 1 and FN | AO | SP, giving 0x1301, from
// which ATTR_MASK recovers 1.
constexpr int32_t FN = ATTR_FUNCTION;
constexpr int32_t AO = ATTR_ACCESS_OBJECT;
constexpr int32_t IX = ATTR_INDEXABLE;
constexpr int32_t TR = ATTR_TYPE_RELATED;
constexpr int32_t SP = ATTR_SPECIFIABLE;
constexpr int32_t N95 = ATTR_NEW_IN_ADA95;
constexpr int32_t A83 = ATTR_ADA83_ONLY;
constexpr int32_t IMP = ATTR_IMPLEMENTATION;
constexpr int32_t STR = ATTR_STREAM;
constexpr int32_t OP = ATTR_OPERATIONAL;

// The row order is part of the data, because the predicates and attr_err_name index by code
// without searching. A new attribute needs its row at the position of its enumerator;
// build_attr_hash checks this. The array is not const because that function overwrites at_name.
attr_struct attr_mapping[attr_last_lang_defined] = {
    ROW("Access", attr_access, AO | N95, build_ACCESS_UNCHECKED_ACCESS_attribute_reference),
    ROW("Address", attr_address, FN | AO | SP, build_ADDRESS_attribute_reference),
    ROW("Adjacent", attr_adjacent, N95, build_float_binary_attribute_reference),
    ROW("Aft", attr_aft, 0, build_FORE_AFT_attribute_reference),
    ROW("Alignment", attr_alignment, SP | N95, build_ALIGNMENT_attribute_reference),
    ROW("Base", attr_base, 0, build_BASE_attribute_reference),
    ROW("Bit_Order", attr_bit_order, TR | SP | N95, build_BIT_ORDER_attribute_reference),
    ROW("Body_Version", attr_body_version, N95, build_BODY_VERSION_attribute_reference),
    ROW("Callable", attr_callable, 0, build_CALLABLE_attribute_reference),
    ROW("Caller", attr_caller, N95, build_CALLER_attribute_reference),
    ROW("Caller_ECD", attr_caller_ecd, IMP, build_CALLER_ECD_attribute_reference),
    ROW("Caller_Priority", attr_caller_priority, IMP, build_CALLER_PRIORITY_attribute_reference),
    ROW("Ceiling", attr_ceiling, N95, build_float_unary_attribute_reference),
    ROW("Class", attr_class, N95, build_CLASS_attribute_reference),
    ROW("Component_Size", attr_component_size, TR | SP | N95, build_COMPONENT_SIZE_attribute_reference),
    ROW("Compose", attr_compose, N95, build_float_binary_with_int_attribute_reference),
    ROW("Constrained", attr_constrained, 0, build_CONSTRAINED_attribute_reference),
    ROW("Copy_Sign", attr_copy_sign, N95, build_float_binary_attribute_reference),
    ROW("Count", attr_count, 0, build_COUNT_attribute_reference),
    ROW("Definite", attr_definite, N95, build_DEFINITE_attribute_reference),
    ROW("Delta", attr_delta, 0, build_DELTA_attribute_reference),
    ROW("Denorm", attr_denorm, N95, build_float_nullary_bool_attribute_reference),
    ROW("Digits", attr_digits, 0, build_DIGITS_attribute_reference),
    ROW("ECD", attr_ecd, IMP, build_ECD_attribute_reference),
    ROW("Emax", attr_emax, A83, build_float_nullary_int_attribute_reference),
    ROW("Epsilon", attr_epsilon, A83, build_float_nullary_real_attribute_reference),
    ROW("Exponent", attr_exponent, N95, build_EXPONENT_attribute_reference),
    ROW("External_Tag", attr_external_tag, TR | SP | N95 | OP, build_EXTERNAL_TAG_attribute_reference),
    ROW("First", attr_first, IX, build_bound_attribute_reference),
    ROW("First_Bit", attr_first_bit, AO, build_storage_place_attribute_reference),
    ROW("Floor", attr_floor, N95, build_float_unary_attribute_reference),
    ROW("Fore", attr_fore, 0, build_FORE_AFT_attribute_reference),
    ROW("Fraction", attr_fraction, N95, build_float_unary_attribute_reference),
    ROW("Identity", attr_identity, N95, build_IDENTITY_attribute_reference),
    ROW("Image", attr_image, 0, build_IMAGE_attribute_reference),
    ROW("Img", attr_img, 0, build_IMAGE_attribute_reference),
    ROW("Input", attr_input, SP | N95 | STR | OP, build_stream_attribute_reference),
    ROW("Large", attr_large, A83, build_LARGE_attribute_reference),
    ROW("Last", attr_last, IX, build_bound_attribute_reference),
    ROW("Last_Bit", attr_last_bit, AO, build_storage_place_attribute_reference),
    ROW("Leading_Part", attr_leading_part, N95, build_float_binary_with_int_attribute_reference),
    ROW("Length", attr_length, IX, build_LENGTH_attribute_reference),
    ROW("Machine", attr_machine, N95, build_float_unary_attribute_reference),
    ROW("Machine_Emax", attr_machine_emax, 0, build_float_nullary_int_attribute_reference),
    ROW("Machine_Emin", attr_machine_emin, 0, build_float_nullary_int_attribute_reference),
    ROW("Machine_Mantissa", attr_machine_mantissa, 0, build_float_nullary_int_attribute_reference),
    ROW("Machine_Overflows", attr_machine_overflows, 0, build_ROUND_OVERFLOW_attribute_reference),
    ROW("Machine_Radix", attr_machine_radix, SP, build_MACHINE_RADIX_attribute_reference),
    ROW("Machine_Rounds", attr_machine_rounds, 0, build_ROUND_OVERFLOW_attribute_reference),
    ROW("Mantissa", attr_mantissa, A83, build_MANTISSA_attribute_reference),
    ROW("Max", attr_max, N95, build_MAX_MIN_attribute_reference),
    ROW("Max_Size_in_Storage_Elements", attr_max_size_in_storage_elements, N95,
        build_MAX_SIZE_IN_STORAGE_ELEMENTS_attribute_reference),
    ROW("Min", attr_min, N95, build_MAX_MIN_attribute_reference),
    ROW("Model", attr_model, N95, build_float_unary_attribute_reference),
    ROW("Model_Emin", attr_model_emin, N95, build_float_nullary_int_attribute_reference),
    ROW("Model_Epsilon", attr_model_epsilon, N95, build_float_nullary_real_attribute_reference),
    ROW("Model_Mantissa", attr_model_mantissa, N95, build_float_nullary_int_attribute_reference),
    ROW("Model_Small", attr_model_small, N95, build_float_nullary_real_attribute_reference),
    ROW("Modulus", attr_modulus, 0, build_MODULUS_attribute_reference),
    ROW("Output", attr_output, SP | N95 | STR | OP, build_stream_attribute_reference),
    ROW("Partition_Id", attr_partition_id, N95, build_PARTITION_ID_attribute_reference),
    ROW("Pos", attr_pos, 0, build_POS_VAL_attribute_reference),
    ROW("Position", attr_position, AO, build_storage_place_attribute_reference),
    ROW("Pred", attr_pred, 0, build_PRED_SUCC_attribute_reference),
    ROW("Range", attr_range, IX, build_bound_attribute_reference),
    ROW("Read", attr_read, SP | N95 | STR | OP, build_stream_attribute_reference),
    ROW("Remainder", attr_remainder, N95, build_float_binary_attribute_reference),
    ROW("Round", attr_round, N95, build_ROUND_attribute_reference),
    ROW("Rounding", attr_rounding, N95, build_float_unary_attribute_reference),
    ROW("Safe_Emax", attr_safe_emax, A83, build_float_nullary_int_attribute_reference),
    ROW("Safe_First", attr_safe_first, N95, build_float_nullary_real_attribute_reference),
    ROW("Safe_Large", attr_safe_large, A83, build_SAFE_LARGE_attribute_reference),
    ROW("Safe_Last", attr_safe_last, N95, build_float_nullary_real_attribute_reference),
    ROW("Safe_Small", attr_safe_small, A83, build_SAFE_SMALL_attribute_reference),
    ROW("Scale", attr_scale, N95, build_SCALE_attribute_reference),
    ROW("Scaling", attr_scaling, N95, build_float_binary_with_int_attribute_reference),
    ROW("Signed_Zeros", attr_signed_zeros, N95, build_float_nullary_bool_attribute_reference),
    ROW("Size", attr_size, AO | SP, build_SIZE_attribute_reference),
    ROW("Small", attr_small, TR | SP, build_SMALL_attribute_reference),
    ROW("Storage_Pool", attr_storage_pool, TR | SP | N95, build_STORAGE_POOL_attribute_reference),
    ROW("Storage_Size", attr_storage_size, TR | SP, build_STORAGE_SIZE_attribute_reference),
    ROW("Succ", attr_succ, 0, build_PRED_SUCC_attribute_reference),
    ROW("Tag", attr_tag, N95, build_TAG_attribute_reference),
    ROW("Terminated", attr_terminated, 0, build_TERMINATED_attribute_reference),
    ROW("Truncation", attr_truncation, N95, build_float_unary_attribute_reference),
    ROW("Unbiased_Rounding", attr_unbiased_rounding, N95, build_float_unary_attribute_reference),
    ROW("Unchecked_Access", attr_unchecked_access, AO | N95, build_ACCESS_UNCHECKED_ACCESS_attribute_reference),
    ROW("Val", attr_val, 0, build_POS_VAL_attribute_reference),
    ROW("Valid", attr_valid, N95, build_VALID_attribute_reference),
    ROW("Value", attr_value, 0, build_VALUE_attribute_reference),
    ROW("Version", attr_version, N95, build_VERSION_attribute_reference),
    ROW("Wide_Image", attr_wide_image, N95, build_IMAGE_attribute_reference),
    ROW("Wide_Value", attr_wide_value, N95, build_VALUE_attribute_reference),
    ROW("Wide_Width", attr_wide_width, N95, build_WIDTH_attribute_reference),
    ROW("Width", attr_width, 0, build_WIDTH_attribute_reference),
    ROW("Write", attr_write, SP | N95 | STR | OP, build_stream_attribute_reference),
};

#undef ROW

// ---------------------------------------------------------------------------
// The hash: open addressing over canonical spelling pointers
// ---------------------------------------------------------------------------

constexpr int ATTR_HASH_SLOTS = 256;

// A copy of one table row, keyed by pointer. The table has static storage, so every slot starts
// zeroed and therefore free, with no separate initialisation.
struct attr_hash_slot {
  const char *spelling;  // null in a free slot
  // The whole at_value, property bits included; a reader has to mask it to get the code.
  int32_t value;
  build_attr_ref build;
};

// Built on the first lookup and kept for the life of the process: the
// canonical spellings it holds live as long as the spelling table.
static attr_hash_slot attr_hash_table[ATTR_HASH_SLOTS];
// Cleared at the end of build_attr_hash so that the table is filled once. A second fill would find
// the earlier entries in place and put duplicates into further slots.
static bool first_time = true;

// Hashes the address, not the characters, so two equal texts at different addresses generally
// start at different slots; callers must pass the canonical pointer. The shift drops the low three
// bits, which alignment tends to make alike. Address 0x1230 gives 0x246, or 582, and 582 % 256 is
// slot 70.
static unsigned attr_hash_start(const char *spelling) {
  return static_cast<unsigned>((reinterpret_cast<uintptr_t>(spelling) >> 3) % ATTR_HASH_SLOTS);
}

// Interns every spelling and enters it by double hashing. Nothing is ever removed from the table,
// which is what lets lookup_attribute stop at the first free slot.
static void build_attr_hash() {
  for (int i = 0; i < attr_last_lang_defined; i++) {
    attr_struct *ap = &attr_mapping[i];
    // Ties the row index to the code in the low byte. A row out of place would make the predicates
    // answer for a different attribute than the one looked up.
    CONSISTENCY_CHECK_TEXT(ap - attr_mapping == (ap->at_value & ATTR_MASK),
                           "ap - attr_mapping == (ap->at_value & ATTR_MASK)");
    spelling_struct *spelling = token_hash_string(ap->at_name);
    // The row takes over the canonical pointer before the slot is computed, since the lookup
    // hashes and compares that same pointer.
    ap->at_name = spelling->sp_canon;
    unsigned slot = attr_hash_start(ap->at_name);
    // The step is made odd, hence coprime to the 256 slots, so a probe sequence reaches every slot
    // before it repeats. Start 70 gives step 71 and the slots 70, 141, 212, 27. ATTR_HASH_SLOTS
    // must stay a power of two for this to hold, and lookup_attribute must derive its step the
    // same way.
    unsigned step = slot | 1u;
    while (attr_hash_table[slot].spelling != nullptr) slot = (slot + step) % ATTR_HASH_SLOTS;
    attr_hash_table[slot] = attr_hash_slot{ap->at_name, ap->at_value, ap->at_build};
  }
  first_time = false;
}

// Follows the probe sequence that build_attr_hash used for the same pointer and compares addresses
// only. A spelling that is not interned is therefore not found, even if its characters match.
attribute_kind_enum lookup_attribute(const char *attr) {
  if (first_time) build_attr_hash();
  // Null has to leave here: free slots hold a null spelling, so the comparison below would match
  // one and return its zero value, which is the code of Access.
  if (attr == nullptr) return tgt_lookup_attribute(attr);
  unsigned slot = attr_hash_start(attr);
  unsigned step = slot | 1u;
  // The bound ends the search after one full cycle even if no slot were free.
  for (int probes = 0; probes < ATTR_HASH_SLOTS; probes++) {
    const attr_hash_slot &entry = attr_hash_table[slot];
    // Masking strips the property bits stored with the code; for Address, 0x1301 becomes 1.
    if (entry.spelling == attr) return static_cast<attribute_kind_enum>(entry.value & ATTR_MASK);
    // The insertion would have used this free slot, so the spelling cannot lie further along the
    // sequence.
    if (entry.spelling == nullptr) break;
    slot = (slot + step) % ATTR_HASH_SLOTS;
  }
  return tgt_lookup_attribute(attr);
}

// ---------------------------------------------------------------------------
// Property predicates
// ---------------------------------------------------------------------------

static bool attr_has_bit(attribute_kind_enum attr, int32_t bit) {
  // Indexes without a range check, so callers test attr_is_language_code first.
  return (attr_mapping[attr].at_value & bit) != 0;
}

// Separates codes that have a row from those that must go to the target's hooks; the test for
// negative values keeps such a code from indexing before the table.
static bool attr_is_language_code(attribute_kind_enum attr) {
  return attr >= 0 && attr < attr_last_lang_defined;
}

// Each predicate here has the same shape: a code without a row is answered by the matching target
// hook, any other by its bit in the row. This bit is set for Address alone.
bool attribute_is_function_attribute(attribute_kind_enum attr) {
  if (!attr_is_language_code(attr)) return tgt_attribute_is_function_attribute(attr);
  return attr_has_bit(attr, ATTR_FUNCTION);
}
// Set for Access, Unchecked_Access, Address, Size and the three storage place attributes Position,
// First_Bit and Last_Bit.
bool attribute_is_access_object_attribute(attribute_kind_enum attr) {
  if (!attr_is_language_code(attr)) return tgt_attribute_is_access_object_attribute(attr);
  return attr_has_bit(attr, ATTR_ACCESS_OBJECT);
}
// Set for First, Last, Length and Range, the attributes whose argument list
// complete_indexed_attribute_interp applies.
bool attribute_is_indexable(attribute_kind_enum attr) {
  if (!attr_is_language_code(attr)) return tgt_attribute_is_indexable(attr);
  return attr_has_bit(attr, ATTR_INDEXABLE);
}
// Narrower than specifiable: Size, Alignment, Address and Machine_Radix can be specified but do
// not carry this bit.
bool attribute_is_type_related(attribute_kind_enum attr) {
  if (!attr_is_language_code(attr)) return tgt_attribute_is_type_related(attr);
  return attr_has_bit(attr, ATTR_TYPE_RELATED);
}
bool attribute_is_specifiable(attribute_kind_enum attr) {
  if (!attr_is_language_code(attr)) return tgt_attribute_is_specifiable(attr);
  return attr_has_bit(attr, ATTR_SPECIFIABLE);
}
// Set for External_Tag and the four stream attributes, all of which are also specifiable.
bool attribute_is_operational(attribute_kind_enum attr) {
  if (!attr_is_language_code(attr)) return tgt_attribute_is_operational(attr);
  return attr_has_bit(attr, ATTR_OPERATIONAL);
}

// ---------------------------------------------------------------------------
// Names for messages
// ---------------------------------------------------------------------------

static char buf[MAX_ATTR_NAME_LENGTH];

// Works before and after the hash is built, as it only reads the characters of at_name. Because
// the result is a shared buffer, a message that names two attributes must copy or print the first
// before asking for the second.
const char *attr_err_name(attribute_kind_enum attr) {
  if (!attr_is_language_code(attr)) {
    // A code without a row yields an empty string, not null, so the result can be printed without
    // a test.
    buf[0] = '\0';
    return buf;
  }
  const char *src = attr_mapping[attr].at_name;
  // The strict comparison leaves room for the terminator: Max_Size_in_Storage_Elements has 28
  // characters and takes 29 of the 32 bytes.
  CONSISTENCY_CHECK_TEXT(strlen(src) < MAX_ATTR_NAME_LENGTH, "strlen(src) < MAX_ATTR_NAME_LENGTH");
  size_t i = 0;
  do {
    // The cast keeps a character with the high bit set from becoming a negative index where char
    // is signed. The loop tests after copying, so the terminator is carried over too.
    buf[i] = static_cast<char>(_ToUpper[static_cast<unsigned char>(src[i])]);
  } while (src[i++] != '\0');
  return buf;
}

// ---------------------------------------------------------------------------
// Stream attributes
// ---------------------------------------------------------------------------

profile_ref stream_attribute_profile(attribute_kind_enum attr, subtype_ref subtype) {
  // The choice at the end has no branch for other codes: anything but Input would silently get a
  // procedure profile.
  CONSISTENCY_CHECK_TEXT(attr == attr_input || attr == attr_output || attr == attr_read || attr == attr_write,
                         "attr == attr_input || attr == attr_output || attr == attr_read || attr == attr_write");
  subtype_ref root_stream = subtype_ada_root_stream_type();
  // Without Ada.Streams (reported by its lookup) the parameter designates
  // the erroneous subtype, which every later check passes silently.
  subtype_ref classwide = !is_null_subtype_ref(root_stream) && !subtype_is_plastic(root_stream) &&
                                  subtype_is_tagged(root_stream)
                              ? classwide_subtype_of_tagged_subtype(root_stream)
                              : new_plastic_first_subtype();
  // The class-wide subtype can also come back null; the erroneous subtype then stands in, so the
  // access type below always has a designated subtype.
  if (is_null_subtype_ref(classwide)) classwide = new_plastic_first_subtype();
  subtype_ref stream_param = new_access_to_obj_first_subtype(classwide, true, false);
  // Input is a function from the stream to a value of the subtype. The others are procedures
  // taking the stream and an item, and the item is of mode out for Read only, since Read fills it
  // in.
  if (attr == attr_input) return new_one_param_function_profile(subtype, stream_param);
  return new_two_param_procedure_profile(stream_param, MODE_IN, subtype, attr == attr_read ? MODE_OUT : MODE_IN);
}

// Walks up from the type until some reason for availability turns up; running out of parents, or a
// null subtype at the start, gives false. Suppose a limited type T specifies nothing and its
// parent P visibly specifies Read. Asked for Input, the first pass turns to Read, the second finds
// none on T and moves to P, and the third finds P's Read and returns true.
bool attribute_is_available(attribute_kind_enum attr, subtype_ref first_subtype) {
  subtype_ref type = first_subtype;
  // A chain of parents is finite; the bound only guards a damaged one.
  for (int depth = 0; depth < 10000 && !is_null_subtype_ref(type); depth++) {
    // Tested for each type reached, so a nonlimited ancestor also settles the question. Everything
    // below concerns limited types.
    if (!subtype_is_limited(type)) return true;
    switch (attr) {
      case attr_input:
      case attr_output: {
        bool input = attr == attr_input;
        // A privately specified attribute does not count here; only one specified without that
        // mark makes the type qualify.
        if (input ? subtype_input_is_specified(type) && !subtype_input_is_privately_specified(type)
                  : subtype_output_is_specified(type) && !subtype_output_is_privately_specified(type)) {
          return true;
        }
        // Input falls back to Read and Output to Write on the same type, as type is left unchanged
        // for the next pass. The change of attr lasts for the rest of the walk, so an ancestor is
        // asked for its Read or Write, not for its Input or Output.
        attr = input ? attr_read : attr_write;
        continue;
      }
      case attr_read:
      case attr_write: {
        bool read = attr == attr_read;
        if (read ? subtype_read_is_specified(type) && !subtype_read_is_privately_specified(type)
                 : subtype_write_is_specified(type) && !subtype_write_is_privately_specified(type)) {
          return true;
        }
        // A class-wide type continues with its root type, every other with its parent. This is the
        // only step that moves along the chain.
        if (subtype_type_kind(type) == TYPE_KIND_CLASSWIDE) {
          type = classwide_subtype_root(type);
        } else {
          type = subtype_parent(type);
        }
        continue;
      }
      default:
        // Codes other than the four stream attributes are not restricted by limitedness.
        return true;
    }
  }
  return false;
}

// An untagged type has no class to dispatch over, and a nonlimited tagged one always dispatches.
// For a limited one the class-wide type is asked, and that walk goes on to the root type and its
// parents if the class-wide type itself specifies nothing.
bool ancestor_classwide_attribute_is_dispatching(attribute_kind_enum attr, subtype_ref subtype) {
  if (!subtype_is_tagged(subtype)) return false;
  if (!subtype_is_limited(subtype)) return true;
  return attribute_is_available(attr, classwide_subtype_of_tagged_subtype(subtype));
}

// ---------------------------------------------------------------------------
// The target's hooks: the C target adds no attribute
// ---------------------------------------------------------------------------

attribute_kind_enum tgt_lookup_attribute(const char *) { return attr_unknown; }
// The predicates above call these hooks for codes without a row, so such a code has none of the
// properties.
bool tgt_attribute_is_function_attribute(attribute_kind_enum) { return false; }
bool tgt_attribute_is_access_object_attribute(attribute_kind_enum) { return false; }
bool tgt_attribute_is_indexable(attribute_kind_enum) { return false; }
bool tgt_attribute_is_type_related(attribute_kind_enum) { return false; }
bool tgt_attribute_is_specifiable(attribute_kind_enum) { return false; }
bool tgt_attribute_is_operational(attribute_kind_enum) { return false; }
// Returns an erroneous tree at the reference's position, within the tree context of the prefix, so
// the caller gets a tree even though no attribute was built.
tree_ref tgt_build_attribute_reference_interp(source_position location, tree_ref prefix, attribute_kind_enum,
                                              const char *, bool) {
  return tree_ref{prefix.tree_context, new_plastic_tree(location)};
}
