// Attribute references: the checks every attribute shares, the builder of
// each attribute, and the completion of First, Last, Range and Length by a
// dimension argument.
#include <cstring>

#include "diag.h"
#include "expr_syms.h"
#include "lci.h"
#include "lex.h"
#include "lexinput.h"
#include "options.h"
#include "spell.h"
#include "tm.h"

// ---------------------------------------------------------------------------
// Help texts of the Ada 83 warnings
// ---------------------------------------------------------------------------

static const char NEW_IN_ADA95_NOTES[] =
    "Ada95 has defined new attributes. If this program was"
    "\n        written for an installation of Ada83 in which this was an"
    "\n        implementation-specific attribute, then its meaning"
    "\n        is probably no longer the same.";
static const char ADA83_ONLY_CAUSE[] = "1. Not using Numerics Annex. [likely]";
static const char ADA83_ONLY_REMEDY[] =
    "1. For floating-point attribute add \"With Numerics.xxx;\" Then use"
    "\nthe functions from this annex";
static const char ADA83_ONLY_NOTES[] =
    "Attributes \"Mantissa, Emax, Large, Small, Epsilon, Safe_Emax,"
    "\n        Safe_Large, Safe_Small\" have been removed from the core language"
    "\n        and moved to the Numerics annex. Attributes \"Mantissa, Large,"
    "\n        Safe_Large and Safe_Small\" for a fixed point subtype have been"
    "\n        removed from the language.";
static const char CHARACTER_LAST_NOTES[] =
    "In Ada83, character types had 128 elements. In Ada95,"
    "\n        they have 256.  The value of 'Last is thus different."
    "\n        Please verify that your code does not assume a value of 128."
    "\n        Recommended practice is to avoid depending upon 'Last"
    "\n        for character type.\n";
static const char FIXED_SMALL_NOTES[] =
    "In Ada83 the default value for Small of a fixed point"
    "\n        type was required to be the largest power of two not"
    "\n        exceeding 'Delta. In Ada95 it is not required to be"
    "\n        the largest power, allowing compilers to pick smaller"
    "\n        values to optimize code generation.  You can control"
    "\n        the compiler's choice explicitly using a"
    "\n        representation specification. Recommended practice is"
    "\n        to use 'Delta instead of 'Small, if appropriate, or"
    "\n        use a representation specification to explicitly"
    "\n        control 'Small.";
static const char BASE_CAUSE[] =
    "1. Generic instantiation with composite type argument. (likely)"
    "\n        2. Named wrong tick attribute. (possible)"
    "\n        3. Other attempt to use 'Base on composite subtype. (possible)\n";
static const char BASE_REMEDY[] =
    "1. Change generic type argument to an elementary type."
    "\n        2. Change use to a different tick attribute."
    "\n        3. Remove use of 'Base.\n";
static const char BASE_NOTES[] =
    "'Base is only legal for elementary subtypes, not for"
    "\n        composite subtype. The composite subtype tick attributes"
    "\n        are: 'Constrained, 'First, 'Last, 'Length, 'Range, 'Size."
    "\n        In Ada83, 'Base can only be used as a prefix to another"
    "\n        attribute. There are no useful attributes for a composite"
    "\n        subtype, so it is not legal in Ada95.\n";

// Recovery phrase for the third argument of the message calls, telling the user what happens after
// the diagnostic. IGNORING_CLAUSE is its counterpart for a rejected attribute definition clause.
static const char CONTINUING[] = "Continuing";
static const char IGNORING_CLAUSE[] = "Ignoring attribute definition clause";

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

static typed_sem_attributes &typed(tree_struct *tree) { return tree->sem_attributes.typed_sem_info; }
// The tree must be of kind tr_attribute. Code that receives a tree from elsewhere tests the kind
// before it comes here.
static attribute_suboperands_struct &attribute_of(tree_struct *tree) {
  return tree->tree_suboperands.attribute_suboperands;
}

// Trees built here take over the context of their prefix, because symbols and subtypes found below
// them are later mapped through that context by improve and symbol_of.
static tree_ref in_context_of(tree_ref prefix, tree_struct *tree) { return tree_ref{prefix.tree_context, tree}; }

// The rejected reference: a plastic tree at the attribute's position.
static tree_ref erroneous(source_position location, tree_ref prefix) {
  // The result is a tree and not null, so a caller can go on; later steps recognize tr_plastic and
  // stay silent about it.
  return in_context_of(prefix, new_plastic_tree(location));
}

// Maps a subtype found in a tree into the context the tree was reached through. With a null
// context or a null subtype there is nothing to map, and the subtype comes back unchanged.
static subtype_ref improve(tree_ref prefix, subtype_ref subtype) {
  if (prefix.tree_context != nullptr && !is_null_subtype_ref(subtype)) {
    return subtype_with_improvement(prefix.tree_context, subtype);
  }
  return subtype;
}

// The subtype of an object, value, subtype mark or range prefix; null for
// a prefix that has none.
static subtype_ref prefix_subtype(tree_ref prefix) {
  return improve(prefix, subtype_if_object_value_range_subtype(prefix.tree_info));
}

// A null subtype is deliberately not erroneous: it means that the prefix has none, which the
// caller must still report. A plastic one comes from an earlier error, so callers reject the
// reference without a second message.
static bool is_erroneous_subtype(subtype_ref subtype) {
  return !is_null_subtype_ref(subtype) && subtype_is_plastic(subtype);
}

static bool is_subtype_mark(tree_ref prefix) {
  return prefix.tree_info != nullptr && tree_is_subtype_mark(prefix.tree_info);
}

static bool is_object_or_value(tree_ref prefix) {
  return prefix.tree_info != nullptr && tree_is_object_or_value(prefix.tree_info);
}

// Answers just for a tree that is a plain symbol. A selected component, a call or a dereference
// gives the null symbol, so callers must test for null before they look inside.
static sym_ref symbol_of(tree_ref tree) {
  if (tree.tree_info == nullptr || tree.tree_info->tree_kind != tr_sym) return NULL_SYM_REF;
  return expr_improved(tree.tree_context, tree.tree_info->tree_suboperands.sym_suboperands.sym);
}

static subtype_ref base_of(subtype_ref subtype) { return subtype_base_subtype(subtype); }

// A new attribute tree with its prefix's depends-on flags.
static tree_struct *new_attr(source_position location, tree_class_enum tree_class, attribute_kind_enum attr,
                             tree_ref prefix) {
  tree_struct *tree = new_attribute_tree(location, tree_class, attr, prefix);
  // Index 0 means that no dimension has been chosen. complete_indexed_attribute_interp relies on
  // this: it fills in a 0 and rejects a nonzero index as a second argument.
  attribute_of(tree).attribute_index = 0;
  inherit_all_tree_booleans(tree, prefix.tree_info, nullptr);
  return tree;
}

static tree_struct *new_typed_attr(source_position location, attribute_kind_enum attr, tree_ref prefix,
                                   subtype_ref result) {
  tree_struct *tree = new_attr(location, cl_typed, attr, prefix);
  typed(tree).tree_subtype = result;
  return tree;
}

// The scalar rule: fold now for a static subtype, or mark the tree as
// static in an instance.
static void apply_scalar_rule(tree_struct *tree, subtype_ref subtype) {
  // A subtype that is neither static nor maybe_static leaves the tree as it was built, to be
  // computed at run time. The maybe_static mark keeps the question open until the instance
  // supplies the actual subtype.
  if (subtype_is_static(subtype)) {
    evaluate_scalar_attribute(tree, subtype);
  } else if (subtype_staticness_kind(subtype) == maybe_static) {
    typed(tree).tree_staticness_kind = maybe_static;
  }
}

// Records that the unit needs enumeration maps. That is so just when a representation clause was
// given, because the stored codes can then differ from the position numbers. Null and
// non-enumeration subtypes are accepted and ignored.
static void note_enumeration_map(source_position location, subtype_ref subtype) {
  if (!is_null_subtype_ref(subtype) && subtype_is_enumeration(subtype) &&
      enumeration_subtype_rep_is_specified(subtype)) {
    lci_add_used_feature(F_ENUMERATION_MAPS, location);
  }
}

// Whether a parenthesized argument follows the designator: the designator
// is the current token while the reference is analysed.
static bool argument_follows() {
  // Without a scan state there is no token stream to look into, so the answer is no. Otherwise the
  // next token is inspected while the designator stays current. A yes makes the bound builders
  // leave the dimension open for complete_indexed_attribute_interp.
  if (scan_state_stack_top == nullptr) return false;
  token_struct *next = tm_next_token();
  return next != nullptr && next->tok_lexical_class == lc_left_paren;
}

// Accepts null and non-float subtypes and answers no for them, because builders call it to compute
// their fold argument before the prefix has been checked. The digits must be present and have a
// known value; the subtype itself need not be static.
static bool float_digits_known(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype) || !subtype_is_float(subtype)) return false;
  tree_ref digits = float_subtype_digits(subtype);
  if (digits.tree_info == nullptr) return false;
  ui_ptr value = tree_ref_known_integer_value(digits);
  return known_value_is_present(value);
}

// ---------------------------------------------------------------------------
// Dispatch
// ---------------------------------------------------------------------------

tree_ref build_attribute_reference_interp(source_position location, tree_ref prefix, attribute_kind_enum attr_id,
                                          const char *attr, bool specified) {
  // The designator text may be null, but it is passed to %s in the messages below, so an empty
  // string takes its place there. The target hook receives the pointer as it came.
  const char *written = attr != nullptr ? attr : "";
  // Ids outside the language-defined range go to the target. This test must stay ahead of the
  // table accesses below, since such an id is not meant to index attr_mapping.
  if (attr_id > attr_last_lang_defined || attr_id < 0) {
    return tgt_build_attribute_reference_interp(location, prefix, attr_id, attr, specified);
  }
  if (attr_id == attr_unknown) {
    error_msg("4.1.4(2) & 13.1(13)", location, "Ignoring",
              "The attribute %s is not supported by this implementation", written);
    return erroneous(location, prefix);
  }
  int32_t bits = attr_mapping[attr_id].at_value;
  // Rejects a definition clause for a non-specifiable attribute centrally, so that a builder is
  // entered with specified set just for attributes whose flag allows it. Builders add narrower
  // rules of their own, such as the first-subtype rule.
  if (specified && (bits & ATTR_SPECIFIABLE) == 0) {
    error_msg("13.3(5)", location, IGNORING_CLAUSE, "The %s attribute is not a specifiable attribute",
              attr_err_name(attr_id));
    return erroneous(location, prefix);
  }
  // An incomplete type cannot be the prefix of a type-related or operational attribute. Class is
  // exempt because build_CLASS_attribute_reference decides itself when an incomplete type will do;
  // Size and Alignment are named so that they are checked whatever their flags say. The test
  // concerns subtype marks, not objects.
  if ((attr_id != attr_class && (bits & (ATTR_TYPE_RELATED | ATTR_OPERATIONAL)) != 0) || attr_id == attr_size ||
      attr_id == attr_alignment) {
    subtype_ref subtype = prefix_subtype(prefix);
    if (!is_null_subtype_ref(subtype) && !subtype_is_plastic(subtype) && is_subtype_mark(prefix) &&
        subtype_is_incomplete(subtype)) {
      error_msg("3.10.1(5)", location, CONTINUING, "Can't use incomplete type as attribute prefix until completed");
      return erroneous(location, prefix);
    }
  }
  // The table supplies the builder. It runs before the compatibility warnings, so its own errors
  // come first and its result can decide whether the Ada 95 note still makes sense.
  tree_ref result = attr_mapping[attr_id].at_build(location, prefix, attr_id, specified);
  bool result_is_erroneous = result.tree_info == nullptr || result.tree_info->tree_kind == tr_plastic;
  // A rejected reference has no meaning that could have changed, so the note about a new meaning
  // is held back for a null or plastic result.
  if ((bits & ATTR_NEW_IN_ADA95) != 0 && !result_is_erroneous) {
    warn83_msg(nullptr, location, "Supported as implementation-defined attribute", "42", nullptr, nullptr,
               NEW_IN_ADA95_NOTES, "Attribute \"%s\" may have new meaning", written);
  }
  // Unlike the note above, this one does not depend on the result. The mode option selects between
  // the Ada 83 compatibility warning with cause and remedy and a plain warning.
  if ((bits & ATTR_ADA83_ONLY) != 0) {
    if (fdrv_opts.ada83_mode) {
      warn83_msg("3.5(11)", location, CONTINUING, "10", ADA83_ONLY_CAUSE, ADA83_ONLY_REMEDY, ADA83_ONLY_NOTES,
                 "The floating- or fixed-point attribute \"'%s\" no longer exists", written);
    } else {
      warning_msg("4.1.4(12)", location, "Using ADA83 implementation",
                  "The attribute \"'%s\" is an ADA83 attribute which is no longer included in ADA95", written);
    }
  }
  return result;
}

// ---------------------------------------------------------------------------
// Function attributes
// ---------------------------------------------------------------------------

static tree_ref function_attribute(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                   profile_ref profile) {
  // A function attribute is not evaluated here. It becomes a cl_callable tree that carries a
  // profile, and the arguments are matched against that profile as for a function name. The
  // profile constructors take the result subtype first and the parameter subtypes after it.
  tree_struct *tree = new_attr(location, cl_callable, attr, prefix);
  tree->sem_attributes.callable_sem_info.callable_profile = profile;
  return in_context_of(prefix, tree);
}

// The prefix of a function attribute: a subtype mark whose subtype passes
// the test; otherwise the message (its %s the upper-case name).
static bool function_prefix_is(tree_ref prefix, subtype_ref subtype, bool (*test)(subtype_ref),
                               source_position location, attribute_kind_enum attr, const char *lrm,
                               const char *message) {
  // The null test must come before the call of the test function, so that the subtype predicates
  // are never asked about a null subtype. A prefix without a subtype therefore gets the same
  // message as one of the wrong kind.
  if (is_subtype_mark(prefix) && !is_null_subtype_ref(subtype) && test(subtype)) return true;
  error_msg(lrm, location, CONTINUING, message, attr_err_name(attr));
  return false;
}

static const char MUST_BE_SCALAR[] = "The prefix to '%s must denote a scalar subtype";
static const char MUST_BE_FLOAT[] = "The prefix to '%s must denote a floating-point subtype";

// The prefix of a function attribute: its subtype, when the prefix is a
// subtype mark passing the test; FALSE (after the message, unless the
// subtype was already erroneous) otherwise.
static bool checked_function_prefix(tree_ref prefix, bool (*test)(subtype_ref), source_position location,
                                    attribute_kind_enum attr, const char *lrm, const char *message,
                                    subtype_ref *subtype) {
  *subtype = prefix_subtype(prefix);
  // An erroneous subtype ends the check without a message, because the error that made it so has
  // had its own. The output parameter is set even when the function returns false.
  if (is_erroneous_subtype(*subtype)) return false;
  return function_prefix_is(prefix, *subtype, test, location, attr, lrm, message);
}

// Parameters and result are of the base subtype, so arguments are not held to the constraint of
// the prefix. With S declared as Integer range 1 .. 10, S'Max (20, 3) is legal and yields 20.
tree_ref build_MAX_MIN_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                           bool) {
  subtype_ref subtype;
  if (!checked_function_prefix(prefix, subtype_is_scalar, location, attr, "3.5(11)", MUST_BE_SCALAR, &subtype))
    return erroneous(location, prefix);
  subtype_ref base = base_of(subtype);
  return function_attribute(location, prefix, attr, new_two_param_function_profile(base, base, base));
}

// Stepping to a neighbour goes by position and not by stored code, which is why an enumeration map
// may be needed. With codes 1, 5 and 9, Succ of the literal stored as 5 is the one stored as 9.
tree_ref build_PRED_SUCC_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                             bool) {
  subtype_ref subtype;
  if (!checked_function_prefix(prefix, subtype_is_scalar, location, attr, "3.5(11)", MUST_BE_SCALAR, &subtype))
    return erroneous(location, prefix);
  note_enumeration_map(location, subtype);
  subtype_ref base = base_of(subtype);
  return function_attribute(location, prefix, attr, new_one_param_function_profile(base, base));
}

// The mixed profile is deliberate: the argument is of the floating-point base subtype, while the
// result is a universal integer that converts implicitly to whatever integer type the context
// wants.
tree_ref build_EXPONENT_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                            bool) {
  subtype_ref subtype;
  if (!checked_function_prefix(prefix, subtype_is_float, location, attr, "A.5.3(17)", MUST_BE_FLOAT, &subtype))
    return erroneous(location, prefix);
  return function_attribute(location, prefix, attr,
                            new_one_param_function_profile(global_std.std_universal_integer, base_of(subtype)));
}

// Serves the floating-point functions with one operand of the type. Parameter and result both use
// the base subtype, so neither is held to a range constraint of the prefix.
tree_ref build_float_unary_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                               bool) {
  subtype_ref subtype;
  if (!checked_function_prefix(prefix, subtype_is_float, location, attr, "A.5.3(17)", MUST_BE_FLOAT, &subtype))
    return erroneous(location, prefix);
  subtype_ref base = base_of(subtype);
  return function_attribute(location, prefix, attr, new_one_param_function_profile(base, base));
}

// The second parameter is a universal integer, so an actual of any integer type is accepted for
// it; the first parameter and the result stay in the floating-point base subtype.
tree_ref build_float_binary_with_int_attribute_reference(source_position location, tree_ref prefix,
                                                         attribute_kind_enum attr, bool) {
  subtype_ref subtype;
  if (!checked_function_prefix(prefix, subtype_is_float, location, attr, "A.5.3(17)", MUST_BE_FLOAT, &subtype))
    return erroneous(location, prefix);
  subtype_ref base = base_of(subtype);
  return function_attribute(location, prefix, attr,
                            new_two_param_function_profile(base, base, global_std.std_universal_integer));
}

// Here both operands are of the floating-point base subtype, in contrast to the builder above,
// whose second operand is an integer.
tree_ref build_float_binary_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                                bool) {
  subtype_ref subtype;
  if (!checked_function_prefix(prefix, subtype_is_float, location, attr, "A.5.3(17)", MUST_BE_FLOAT, &subtype))
    return erroneous(location, prefix);
  subtype_ref base = base_of(subtype);
  return function_attribute(location, prefix, attr, new_two_param_function_profile(base, base, base));
}

// Pos and Val share the prefix rule and have mirrored profiles: Pos goes from the base subtype to
// universal integer, Val the other way. Any id other than attr_pos gets the Val profile, so a
// further attribute routed here would need its own case.
tree_ref build_POS_VAL_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                           bool) {
  subtype_ref subtype = prefix_subtype(prefix);
  if (is_erroneous_subtype(subtype)) return erroneous(location, prefix);
  if (!function_prefix_is(prefix, subtype, subtype_is_discrete, location, attr, "3.5.5(1)",
                          "The prefix to '%s must denote a discrete subtype")) {
    return erroneous(location, prefix);
  }
  // Both directions translate between position numbers and stored codes, so a specified
  // representation makes the map necessary.
  note_enumeration_map(location, subtype);
  subtype_ref base = base_of(subtype);
  profile_ref profile = attr == attr_pos
                            ? new_one_param_function_profile(global_std.std_universal_integer, base)
                            : new_one_param_function_profile(base, global_std.std_universal_integer);
  return function_attribute(location, prefix, attr, profile);
}

// The text type follows the attribute: attr_value takes a String and any other id routed here
// takes a Wide_String. The result is of the base subtype, so the conversion itself is not limited
// to the range of the prefix.
tree_ref build_VALUE_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  subtype_ref subtype;
  if (!checked_function_prefix(prefix, subtype_is_scalar, location, attr, "3.5(11)", MUST_BE_SCALAR, &subtype))
    return erroneous(location, prefix);
  note_enumeration_map(location, subtype);
  subtype_ref text = attr == attr_value ? global_std.std_string : global_std.std_wide_string;
  return function_attribute(location, prefix, attr, new_one_param_function_profile(base_of(subtype), text));
}

tree_ref build_IMAGE_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  subtype_ref subtype = prefix_subtype(prefix);
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return erroneous(location, prefix);
  bool scalar = subtype_is_scalar(subtype);
  // Noted before the form of the prefix is known, because the function form and the object form of
  // Img both need the literal that belongs to a stored code.
  if (scalar) note_enumeration_map(location, subtype);
  if (is_subtype_mark(prefix) && scalar) {
    subtype_ref text = attr == attr_wide_image ? global_std.std_wide_string : global_std.std_string;
    // On a subtype mark, Img means the same as Image, so T'Img (X) is recorded as T'Image (X) and
    // later phases see one kind of function attribute. The kind attr_img is thus left for the
    // object form below.
    attribute_kind_enum kind = attr == attr_img ? attr_image : attr;
    return function_attribute(location, prefix, kind, new_one_param_function_profile(text, base_of(subtype)));
  }
  if (attr == attr_img) {
    // X'Img on a scalar object or value is complete without an argument, so the result is a typed
    // tree of type String and not a function with a profile.
    if (scalar && is_object_or_value(prefix)) {
      return in_context_of(prefix, new_typed_attr(location, attr_img, prefix, global_std.std_string));
    }
    error_msg("3.5(11)", location, CONTINUING, "The prefix to %s must denote a scalar object or subtype",
              attr_err_name(attr));
    return erroneous(location, prefix);
  }
  error_msg("3.5(11)", location, CONTINUING, "The prefix to %s must denote a scalar subtype", attr_err_name(attr));
  return erroneous(location, prefix);
}

// The argument is universal real, so a value of any real type can be rounded to the decimal type.
// The message names the attribute itself and has no %s for the name that function_prefix_is passes
// along.
tree_ref build_ROUND_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  subtype_ref subtype = prefix_subtype(prefix);
  if (is_erroneous_subtype(subtype)) return erroneous(location, prefix);
  if (!function_prefix_is(prefix, subtype, subtype_is_decimal_fixed, location, attr, "3.5.10(6)",
                          "The prefix to 'ROUND must denote a decimal fixed point subtype")) {
    return erroneous(location, prefix);
  }
  return function_attribute(location, prefix, attr,
                            new_one_param_function_profile(base_of(subtype), global_std.std_universal_real));
}

// ---------------------------------------------------------------------------
// Value attributes of scalar subtypes
// ---------------------------------------------------------------------------

// The common road: the prefix must be a subtype mark whose subtype passes
// the test (message and its one argument otherwise); the tree is folded by
// the scalar rule, or at once when fold_anyway says the values it needs are
// known.
static tree_ref scalar_value_attribute(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                       subtype_ref subtype, bool prefix_ok, subtype_ref result, bool fold_anyway,
                                       const char *lrm, const char *message, const char *argument) {
  if (!prefix_ok) {
    // The message is given exactly one string argument. Callers whose text is fixed end it with %s
    // and pass an empty string, so a new caller must keep that one conversion in its format.
    error_msg(lrm, location, CONTINUING, message, argument);
    return erroneous(location, prefix);
  }
  tree_struct *tree = new_typed_attr(location, attr, prefix, result);
  // A non-static subtype can still have an attribute whose value is known, for instance one that
  // depends on the digits and not on a run-time range. A static subtype takes the other branch,
  // where the scalar rule evaluates it anyway, so fold_anyway matters just for the rest.
  if (!subtype_is_static(subtype) && fold_anyway) {
    evaluate_scalar_attribute(tree, subtype);
  } else {
    apply_scalar_rule(tree, subtype);
  }
  return in_context_of(prefix, tree);
}

// The silent counterpart of function_prefix_is: same condition, no message. The order of the
// operands keeps the test function from being called with a null subtype.
static bool mark_of(tree_ref prefix, subtype_ref subtype, bool (*test)(subtype_ref)) {
  return is_subtype_mark(prefix) && !is_null_subtype_ref(subtype) && test(subtype);
}

static bool float_or_fixed(subtype_ref subtype) { return subtype_is_float(subtype) || subtype_is_fixed(subtype); }
static bool float_or_decimal(subtype_ref subtype) {
  return subtype_is_float(subtype) || subtype_is_decimal_fixed(subtype);
}

// Declares the variable subtype in the caller and may return from the caller, so it has to stand
// as a statement of its own in a builder that has location and prefix in scope. A null subtype
// passes through, and each user must deal with it.
#define TAKE_PREFIX_SUBTYPE()                       \
  subtype_ref subtype = prefix_subtype(prefix);     \
  if (is_erroneous_subtype(subtype)) return erroneous(location, prefix)

tree_ref build_WIDTH_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  TAKE_PREFIX_SUBTYPE();
  if (!mark_of(prefix, subtype, subtype_is_scalar)) {
    error_msg("3.5(11)", location, CONTINUING, "The prefix to '[Wide_]Width must denote a scalar subtype");
    return erroneous(location, prefix);
  }
  // Follows the same three-way staticness decision as apply_scalar_rule, but written out, because
  // Width has an evaluator of its own that also takes the source position.
  tree_struct *tree = new_typed_attr(location, attr, prefix, global_std.std_universal_integer);
  if (subtype_is_static(subtype)) {
    evaluate_WIDTH_attribute(location, subtype, tree);
  } else if (subtype_staticness_kind(subtype) == maybe_static) {
    typed(tree).tree_staticness_kind = maybe_static;
  }
  return in_context_of(prefix, tree);
}

tree_ref build_SCALE_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  TAKE_PREFIX_SUBTYPE();
  // A decimal subtype is required, so an ordinary fixed-point prefix is rejected although Delta
  // accepts it. With fold_anyway false, the value is computed early just for a static subtype.
  return scalar_value_attribute(location, prefix, attr, subtype, mark_of(prefix, subtype, subtype_is_decimal_fixed),
                                global_std.std_universal_integer, false, "3.5.8(1) & 3.5.10(6)",
                                "The prefix to 'SCALE must denote a decimal fixed point subtype%s", "");
}

tree_ref build_MODULUS_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                           bool) {
  TAKE_PREFIX_SUBTYPE();
  // Signed integer types fail this test too: the prefix must be modular, and its value is given as
  // a universal integer so that it fits any integer context.
  return scalar_value_attribute(location, prefix, attr, subtype, mark_of(prefix, subtype, subtype_is_modular),
                                global_std.std_universal_integer, false, "3.5.4(16)",
                                "The prefix to 'MODULUS must denote a modular type%s", "");
}

tree_ref build_MAX_SIZE_IN_STORAGE_ELEMENTS_attribute_reference(source_position location, tree_ref prefix,
                                                                attribute_kind_enum attr, bool) {
  TAKE_PREFIX_SUBTYPE();
  if (!is_subtype_mark(prefix) || is_null_subtype_ref(subtype)) {
    error_msg("13.11.1(2)", location, CONTINUING, "The prefix to 'MAX_SIZE_IN_STORAGE_ELEMENTS must denote a subtype");
    return erroneous(location, prefix);
  }
  tree_struct *tree = new_typed_attr(location, attr, prefix, global_std.std_universal_integer);
  // Any subtype is a legal prefix, but the staticness rule is written for scalar subtypes. For
  // arrays, records and the like the tree is left unevaluated here.
  if (subtype_is_scalar(subtype)) apply_scalar_rule(tree, subtype);
  return in_context_of(prefix, tree);
}

tree_ref build_DIGITS_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  TAKE_PREFIX_SUBTYPE();
  // Decimal fixed-point subtypes are accepted beside floating-point ones, since both are declared
  // with digits; an ordinary fixed-point subtype is not.
  return scalar_value_attribute(location, prefix, attr, subtype, mark_of(prefix, subtype, float_or_decimal),
                                global_std.std_universal_integer, false, "3.5.8(1) & 3.5.10(6)",
                                "The prefix to 'DIGITS must denote a %s subtype", "floating- or decimal fixed point");
}

tree_ref build_DELTA_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  TAKE_PREFIX_SUBTYPE();
  // The value is a universal real, unlike the integer counts of Fore and Aft, because a delta is a
  // fraction. Any fixed-point subtype will do, decimal or ordinary.
  return scalar_value_attribute(location, prefix, attr, subtype, mark_of(prefix, subtype, subtype_is_fixed),
                                global_std.std_universal_real, false, "3.5.10(1)",
                                "The prefix to 'DELTA must denote a fixed-point subtype%s", "");
}

tree_ref build_FORE_AFT_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                            bool) {
  TAKE_PREFIX_SUBTYPE();
  // The two attributes differ just in the kind stored in the tree, which evaluation goes by.
  // Prefix rule, result type and message are shared.
  return scalar_value_attribute(location, prefix, attr, subtype, mark_of(prefix, subtype, subtype_is_fixed),
                                global_std.std_universal_integer, false, "3.5.10(1)",
                                "The prefix to '%s must denote a fixed point subtype", attr_err_name(attr));
}

tree_ref build_ROUND_OVERFLOW_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                                  bool) {
  TAKE_PREFIX_SUBTYPE();
  // A Boolean property of the machine representation, defined for floating-point and fixed-point
  // subtypes alike, so the test is wider than the one for the purely floating-point Booleans
  // below.
  return scalar_value_attribute(location, prefix, attr, subtype, mark_of(prefix, subtype, float_or_fixed),
                                global_std.std_boolean, false, "A.5.3(1) & A.5.4(1)",
                                "The prefix to '%s must denote a floating- or fixed-point subtype",
                                attr_err_name(attr));
}

tree_ref build_float_nullary_bool_attribute_reference(source_position location, tree_ref prefix,
                                                      attribute_kind_enum attr, bool) {
  TAKE_PREFIX_SUBTYPE();
  return scalar_value_attribute(location, prefix, attr, subtype, mark_of(prefix, subtype, subtype_is_float),
                                global_std.std_boolean, false, "A.5.3(1)", MUST_BE_FLOAT, attr_err_name(attr));
}

// Safe_Emax, Safe_Small and Safe_Large also need the float base.
static bool float_digits_and_base_known(subtype_ref subtype) {
  // The order matters: float_digits_known has rejected null and non-float subtypes before
  // float_subtype_base is asked.
  return float_digits_known(subtype) && float_subtype_base(subtype) != nullptr;
}

tree_ref build_float_nullary_int_attribute_reference(source_position location, tree_ref prefix,
                                                     attribute_kind_enum attr, bool) {
  TAKE_PREFIX_SUBTYPE();
  // Affects just the manual paragraph quoted in the error message; the prefix rule and the result
  // type are the same for the Ada 83 attributes and the current ones.
  bool ada83 = attr == attr_emax || attr == attr_safe_emax;
  // In Ada 83 Emax follows from the digits alone: digits 6 needs 21 mantissa bits, and Emax is
  // four times that, 84. It can therefore be folded for a subtype with a run-time range. Safe_Emax
  // belongs to the base type and needs that to be known as well.
  bool fold = (attr == attr_emax && float_digits_known(subtype)) ||
              (attr == attr_safe_emax && float_digits_and_base_known(subtype));
  return scalar_value_attribute(location, prefix, attr, subtype, mark_of(prefix, subtype, subtype_is_float),
                                global_std.std_universal_integer, fold, ada83 ? "4.1.4(12)" : "A.5.3(1)",
                                MUST_BE_FLOAT, attr_err_name(attr));
}

tree_ref build_float_nullary_real_attribute_reference(source_position location, tree_ref prefix,
                                                      attribute_kind_enum attr, bool) {
  TAKE_PREFIX_SUBTYPE();
  // Epsilon depends on the digits and not on the range, so known digits are enough to fold it. The
  // other attributes sent here follow the plain scalar rule.
  bool fold = attr == attr_epsilon && float_digits_known(subtype);
  return scalar_value_attribute(location, prefix, attr, subtype, mark_of(prefix, subtype, subtype_is_float),
                                global_std.std_universal_real, fold, attr == attr_epsilon ? "4.1.4(12)" : "A.5.3(63)",
                                MUST_BE_FLOAT, attr_err_name(attr));
}

// Mantissa, Large, Safe_Small, Safe_Large: floating point, and in Ada 83
// mode also fixed point.
static tree_ref ada83_model_attribute(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                      subtype_ref subtype, subtype_ref result, bool fold) {
  // Fixed-point prefixes are accepted in Ada 83 mode alone, and the message is chosen to match, so
  // the user is not told of a possibility the mode does not offer.
  bool ok = fdrv_opts.ada83_mode ? mark_of(prefix, subtype, float_or_fixed) : mark_of(prefix, subtype, subtype_is_float);
  const char *message = fdrv_opts.ada83_mode ? "The prefix to '%s must denote a floating- or fixed-point subtype"
                                             : MUST_BE_FLOAT;
  return scalar_value_attribute(location, prefix, attr, subtype, ok, result, fold, "4.1.4(12)", message,
                                attr_err_name(attr));
}

tree_ref build_MANTISSA_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                            bool) {
  TAKE_PREFIX_SUBTYPE();
  // The mantissa length of a floating-point subtype is fixed by its digits, so it can be folded
  // whatever the range. For a fixed-point subtype the fold argument is false, and folding depends
  // on the subtype being static.
  return ada83_model_attribute(location, prefix, attr, subtype, global_std.std_universal_integer,
                               float_digits_known(subtype));
}

tree_ref build_LARGE_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  TAKE_PREFIX_SUBTYPE();
  bool fold = float_digits_known(subtype);
  // For a fixed-point subtype the value depends on its range, so folding needs a range with
  // distinct bounds and a high bound known as a real number. The null test is needed because the
  // prefix is not yet checked; outside Ada 83 mode a fixed-point prefix is rejected afterwards,
  // whatever fold says.
  if (!fold && !is_null_subtype_ref(subtype) && subtype_is_fixed(subtype) &&
      subtype_range_constraint_has_distinct_bounds(subtype)) {
    fold = known_value_is_present(tree_ref_known_real_value(subtype_high_bound(subtype)));
  }
  return ada83_model_attribute(location, prefix, attr, subtype, global_std.std_universal_real, fold);
}

tree_ref build_SAFE_SMALL_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                              bool) {
  TAKE_PREFIX_SUBTYPE();
  // The attributes that begin with Safe describe the base type and not the subtype, hence the
  // stronger condition than the digits alone that Mantissa uses.
  return ada83_model_attribute(location, prefix, attr, subtype, global_std.std_universal_real,
                               float_digits_and_base_known(subtype));
}

tree_ref build_SAFE_LARGE_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                              bool) {
  TAKE_PREFIX_SUBTYPE();
  return ada83_model_attribute(location, prefix, attr, subtype, global_std.std_universal_real,
                               float_digits_and_base_known(subtype));
}

// The first-subtype rule of type-related attributes given by a clause.
static bool first_subtype_rule(source_position location, tree_ref prefix, const char *name) {
  // Called just for attribute definition clauses. A clause applies to the type as a whole and must
  // therefore name its first subtype, not a subtype declared later with a constraint of its own.
  // The caller must return an erroneous tree when the answer is false.
  if (prefix.tree_info != nullptr && tree_is_first_subtype(prefix.tree_info)) return true;
  error_msg("13.1(8)", location, IGNORING_CLAUSE, "The attribute %s is type-related and therefore %s", name,
            "the prefix must denote a first subtype");
  return false;
}

tree_ref build_SMALL_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                         bool specified) {
  TAKE_PREFIX_SUBTYPE();
  if (!mark_of(prefix, subtype, float_or_fixed)) {
    error_msg("3.5.10(1)", location, CONTINUING,
              "The prefix to 'SMALL must denote a fixed-point subtype (or a floating-point subtype - ADA83)");
    return erroneous(location, prefix);
  }
  // A fixed-point prefix gets a portability warning, because the default small may differ between
  // the language versions. For a floating-point prefix the attribute itself is a leftover of Ada
  // 83, and the mode decides which warning says so.
  if (subtype_is_fixed(subtype)) {
    warn83_msg(nullptr, location, CONTINUING, "12", nullptr, nullptr, FIXED_SMALL_NOTES,
               "Value of 'Small for fixed point type may be smaller than expected");
  } else if (fdrv_opts.ada83_mode) {
    warn83_msg("3.5(11)", location, "Using ADA83 implementation", "10", ADA83_ONLY_CAUSE, ADA83_ONLY_REMEDY,
               ADA83_ONLY_NOTES, "The floating-point attribute \"'%s\" no longer exists", "Small");
  } else {
    warning_msg("3.5(11)", location, "Using ADA83 Implementation",
                "The floating-point attribute 'Small was removed from ADA95");
  }
  tree_struct *tree = new_typed_attr(location, attr, prefix, global_std.std_universal_real);
  // A plain reference is folded where possible, known digits being enough for a floating-point
  // subtype. For a clause the tree merely names the attribute being set, so it is returned without
  // evaluation after the checks below.
  if (!specified) {
    if (!subtype_is_static(subtype) && float_digits_known(subtype)) {
      evaluate_scalar_attribute(tree, subtype);
    } else {
      apply_scalar_rule(tree, subtype);
    }
    return in_context_of(prefix, tree);
  }
  if (!first_subtype_rule(location, prefix, "SMALL")) return erroneous(location, prefix);
  // A derived type takes its small from its parent, so a clause may not set another one.
  if (subtype_is_derived(subtype)) {
    error_msg("3.5.10(2)", location, IGNORING_CLAUSE, "SMALL for a fixed subtype can only be %s",
              "specified for a non-derived subtype");
    return erroneous(location, prefix);
  }
  return in_context_of(prefix, tree);
}

tree_ref build_MACHINE_RADIX_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                                 bool specified) {
  TAKE_PREFIX_SUBTYPE();
  // The option gates the clause and not the plain reference. It is tested before the prefix, so
  // with the option off a clause gets this message whatever its prefix is.
  if (specified && !fdrv_opts.new_attr_prag) {
    error_msg("13.3(5)", location, IGNORING_CLAUSE, "The MACHINE_RADIX attribute is not a specifiable attribute(NYI)");
    return erroneous(location, prefix);
  }
  if (!mark_of(prefix, subtype, float_or_fixed)) {
    error_msg("A.5.3(1) & A.5.4(1)", location, CONTINUING, "The prefix to 'MACHINE_RADIX must denote a %s subtype",
              "floating- or fixed-point");
    return erroneous(location, prefix);
  }
  tree_struct *tree = new_typed_attr(location, attr, prefix, global_std.std_universal_integer);
  if (specified) {
    // The clause is narrower than the reference: reading is allowed for any floating-point or
    // fixed-point subtype, setting just for a decimal first subtype. The prefix tree cannot be
    // null here, since mark_of has accepted it as a subtype mark.
    if (!subtype_is_decimal_fixed(subtype) || !tree_is_first_subtype(prefix.tree_info)) {
      error_msg("F.1(1)", location, IGNORING_CLAUSE,
                "The subtype in a machine_radix clause must be a decimal first subtype");
      return erroneous(location, prefix);
    }
    return in_context_of(prefix, tree);
  }
  apply_scalar_rule(tree, subtype);
  return in_context_of(prefix, tree);
}

// Size and Alignment.
static tree_ref size_or_alignment(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                  bool specified) {
  TAKE_PREFIX_SUBTYPE();
  bool size = attr == attr_size;
  bool mark = is_subtype_mark(prefix);
  // The prefix must be a subtype mark or an object; a mere value, such as the result of an
  // operation, has no storage of its own to measure. The two attributes share the logic and differ
  // in their messages.
  if (!mark && !tree_ref_is_object(prefix)) {
    if (size) {
      error_msg("13.3(39) & 13.3(44)", location, CONTINUING, "The prefix to 'SIZE must denote an object or a subtype");
    } else {
      error_msg("13.3(22)", location, CONTINUING, "The prefix to 'ALIGNMENT must denote an object or a subtype");
    }
    return erroneous(location, prefix);
  }
  tree_struct *tree = new_typed_attr(location, attr, prefix, global_std.std_universal_integer);
  if (!specified) {
    // Just a scalar subtype mark is put through the staticness rule. The size or alignment of an
    // object, or of a composite subtype, stays in the tree as an unevaluated attribute.
    if (mark && !is_null_subtype_ref(subtype) && subtype_is_scalar(subtype)) apply_scalar_rule(tree, subtype);
    return in_context_of(prefix, tree);
  }
  // The first-subtype rule concerns marks. A clause for an object passes this test and is accepted
  // as it stands.
  if (mark && !tree_is_first_subtype(prefix.tree_info)) {
    if (size) {
      error_msg("13.3(48)", location, IGNORING_CLAUSE, "The subtype in a size clause must be a first subtype");
    } else {
      error_msg("13.3(25)", location, IGNORING_CLAUSE, "The subtype in an alignment clause must be a first subtype");
    }
    return erroneous(location, prefix);
  }
  return in_context_of(prefix, tree);
}

tree_ref build_SIZE_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                        bool specified) {
  return size_or_alignment(location, prefix, attr, specified);
}

tree_ref build_ALIGNMENT_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                             bool specified) {
  return size_or_alignment(location, prefix, attr, specified);
}

// ---------------------------------------------------------------------------
// Subtype attributes
// ---------------------------------------------------------------------------

tree_ref build_BASE_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  TAKE_PREFIX_SUBTYPE();
  if (!mark_of(prefix, subtype, subtype_is_scalar)) {
    error9x_warn83("3.5(11)", location, CONTINUING, "3", BASE_CAUSE, BASE_REMEDY, BASE_NOTES,
                   "The prefix to the BASE attribute must be a scalar subtype");
    return erroneous(location, prefix);
  }
  tree_struct *tree = new_attr(location, cl_subtype, attr, prefix);
  // The base is taken from the first subtype, so the result does not depend on which constrained
  // subtype was written. The tree is of class cl_subtype and keeps its result in subtype_sem_info,
  // because it denotes a subtype and not a value.
  tree->sem_attributes.subtype_sem_info.tree_subtype = subtype_base_subtype(subtype_first_subtype(subtype));
  return in_context_of(prefix, tree);
}

// The unit itself, or for a subunit the unit it is ultimately part of.
static comp_unit_ptr enclosing_non_subunit(comp_unit_ptr unit) {
  // Climbs from a subunit to the unit it belongs to, through nested subunits if need be. A subunit
  // whose parent is not set is returned itself, and the counter ends the walk even if the parent
  // links should form a cycle.
  for (int depth = 0; depth < 10000 && unit->is_subunit && unit->parent != nullptr; depth++) unit = unit->parent;
  return unit;
}

// Whether the region that declares the type is seen from inside its
// private part or body: some view of it on the visibility stack has a
// visible mark past the visible part.
static bool private_part_or_body_is_visible(subtype_ref subtype) {
  // Starts from the first subtype, since a later subtype may be declared in another region than
  // the type. A type without a symbol or a containing region cannot be seen from inside, so the
  // answer is no.
  sym_ref type_sym = subtype_originating_sym(subtype_first_subtype(subtype));
  if (type_sym.sym_ref_sym == nullptr) return false;
  region_ref region = sym_containing_region(type_sym);
  if (region.region_ref_region == nullptr) return false;
  for (region_view_struct *view = vis_top_view(); view != nullptr; view = view->region_view_next) {
    // The whole stack is searched, because the declaring region may enclose the current one at any
    // depth and may have more than one view. Regions are compared by region_parts_are_equal and
    // not by address.
    if (region_parts_are_equal(view->region_view_region, region) && view->region_view_visible_mark > 999999) {
      return true;
    }
  }
  return false;
}

tree_ref build_CLASS_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  // Recorded before the prefix is checked, so a rejected reference counts as a use too.
  lci_add_used_feature(F_DISPATCH, location);
  TAKE_PREFIX_SUBTYPE();
  subtype_ref classwide = NULL_SUBTYPE_REF;
  if (is_subtype_mark(prefix) && !is_null_subtype_ref(subtype)) {
    // The order settles what a type counts as: a visibly tagged type needs no further condition,
    // and the private and incomplete cases apply just when the type is not known to be tagged at
    // this point.
    if (subtype_is_tagged(subtype)) {
      classwide = classwide_subtype_of_tagged_subtype(subtype);
    } else if (subtype_is_private(subtype)) {
      // Outside the private part and body, a private type that is not visibly tagged has no Class.
      // Within them its full view may prove to be tagged, so the class-wide subtype is allowed.
      if (private_part_or_body_is_visible(subtype)) classwide = classwide_subtype_of_private_subtype(subtype);
    } else if (subtype_is_incomplete(subtype)) {
      sym_ref type_sym = subtype_originating_sym(subtype_first_subtype(subtype));
      // The unit that holds the declaration (a nested type is no library unit).
      comp_unit_ptr holder = type_sym.sym_ref_sym != nullptr ? mr_comp_unit(type_sym.sym_ref_sym) : nullptr;
      // Both units are traced to the unit that is no subunit before they are compared. If the type
      // is declared in P and the current unit is a subunit of P, the current unit climbs to P, the
      // two symbols denote the same declaration, and the reference is accepted.
      bool same_unit = holder != nullptr && current_comp_unit != nullptr &&
                       syms_denote_same_declaration(enclosing_non_subunit(holder)->sym,
                                                    enclosing_non_subunit(current_comp_unit)->sym);
      // Through a limited view the completion lies in another unit and may not be available, so
      // the incomplete type must be one whose completion is required to be tagged.
      bool limited_view = holder != nullptr && holder->is_limited != 0 &&
                          incomplete_subtype_completion_must_be_tagged(subtype);
      if (same_unit || limited_view) classwide = classwide_subtype_of_incomplete_subtype(subtype);
    }
  }
  // Every branch above that does not fit leaves the class-wide subtype null, so one message covers
  // a non-subtype prefix, an untagged type and a private type seen from outside.
  if (is_null_subtype_ref(classwide)) {
    error_msg("3.9(13)", location, CONTINUING, "The prefix to the CLASS attribute must be a subtype of a %s",
              "tagged type");
    return erroneous(location, prefix);
  }
  tree_struct *tree = new_attr(location, cl_subtype, attr, prefix);
  tree->sem_attributes.subtype_sem_info.tree_subtype = classwide;
  return in_context_of(prefix, tree);
}

// ---------------------------------------------------------------------------
// Bounds: First, Last, Range and Length
// ---------------------------------------------------------------------------

// The n-th index subtype (from 1) of an array subtype; null past the last.
static subtype_ref nth_index_subtype(subtype_ref array, int n) {
  // Walks the index subtypes and counts from 1. For a two-dimensional array, n = 2 gives the
  // second index subtype, while n = 3 runs off the end and gives null. An n below 1 never matches
  // and gives null as well.
  array_index_subtype_iterator iter;
  start_array_index_subtype_iterator(&iter, array);
  subtype_ref index = NULL_SUBTYPE_REF;
  for (int i = 1; get_next_index_subtype(&iter, &index); i++) {
    if (i == n) return index;
  }
  return NULL_SUBTYPE_REF;
}

// Warns when a later index subtype has the type of the first, so that the
// dimension a reference without argument means is not evident.
static void warn_if_dimension_not_identified(source_position location, subtype_ref array, subtype_ref first_index) {
  array_index_subtype_iterator iter;
  start_array_index_subtype_iterator(&iter, array);
  subtype_ref index = NULL_SUBTYPE_REF;
  // This first step skips the first dimension, which is the one that the others are compared with.
  // An array without index subtypes ends here.
  if (!get_next_index_subtype(&iter, &index)) return;
  while (get_next_index_subtype(&iter, &index)) {
    // An array indexed by (Integer, Positive) triggers the warning, since Positive is a subtype of
    // Integer and either dimension could be meant. One indexed by (Integer, Boolean) does not. The
    // return after the message limits it to one per reference.
    if (subtypes_are_of_same_type(index, first_index)) {
      sym_ref origin = subtype_originating_sym(array);
      const char *name = "";
      // An array of an anonymous type may have no symbol or designator; the warning is still
      // given, with an empty name.
      if (origin.sym_ref_sym != nullptr && origin.sym_ref_sym->sym_designator != nullptr) {
        name = designator_chars(origin.sym_ref_sym->sym_designator);
      }
      warning_msg("3.6.2", location, "continuing",
                  "Dimension not identified in attribute reference for multidimensional array %s", name);
      return;
    }
  }
}

// The staticness of First .. Last from its two operands: static when both
// are, final (not static) when either is, to be evaluated later otherwise.
static staticness_kind_enum combined_staticness(tree_struct *low, tree_struct *high) {
  staticness_kind_enum a = typed(low).tree_staticness_kind;
  staticness_kind_enum b = typed(high).tree_staticness_kind;
  if (a == is_static && b == is_static) return is_static;
  // A single non-static operand settles the matter, even beside one that is maybe_static. What
  // remains has no such operand and at least one undecided, as with a static First and a
  // maybe_static Last, and is left open.
  if (a == not_static || b == not_static) return not_static;
  return maybe_static;
}

// The first entry of the range operator set marks a binary tree as a range. is_first_last_range
// later recognizes the tree by the operator name op_range that comes with it.
static operator_info_ptr range_signature() { return &operator_sets[op_range]->operator_set[0]; }

// Handles First, Last and Range in two forms. A scalar prefix gives its own bounds and keeps
// dimension 0. An array prefix gives those of its first index, unless an argument follows; then
// the dimension stays 0 and the tree waits for complete_indexed_attribute_interp. Range is
// expanded into a tree First .. Last where the prefix may be duplicated, and otherwise stays one
// attribute tree.
tree_ref build_bound_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  TAKE_PREFIX_SUBTYPE();
  bool follows = false;
  int32_t dimension = 0;
  bool known = false;
  if (is_subtype_mark(prefix) && !is_null_subtype_ref(subtype) && subtype_is_scalar(subtype)) {
    // The bounds count as known if the range constraint has a separate low and high bound or if
    // there is no constraint at all. In the remaining case Range is kept as one tree.
    known = subtype_range_constraint_has_distinct_bounds(subtype) || !subtype_is_constrained(subtype);
  } else {
    // A subtype mark must be constrained, because an unconstrained array type has no particular
    // bounds. An object or value of such a type is accepted, since it brings its bounds with it.
    bool ok = !is_null_subtype_ref(subtype) && subtype_is_array(subtype) &&
              (is_object_or_value(prefix) || (is_subtype_mark(prefix) && subtype_is_constrained(subtype)));
    if (!ok) {
      error_msg("3.5(11) & 3.6.2(2)", location, CONTINUING, "The prefix to '%s must be a scalar subtype, a constrained %s",
                attr_err_name(attr), "array subtype, or an object or value of an array type");
      return erroneous(location, prefix);
    }
    follows = argument_follows();
    if (!follows) {
      // No argument means dimension 1. From here on subtype is the index subtype and not the
      // array, so the character test and the result type below apply to the index.
      dimension = 1;
      subtype_ref array = subtype;
      subtype = nth_index_subtype(array, 1);
      if (is_null_subtype_ref(subtype)) return erroneous(location, prefix);
      warn_if_dimension_not_identified(location, array, subtype);
    }
    tree_ref entity = NULL_TREE_REF;
    // Expanding Range writes the prefix twice, once below First and once below Last. That is done
    // just for a subtype mark or a statically denoted entity; a prefix like F (X)'Range would
    // otherwise be evaluated twice.
    known = is_subtype_mark(prefix) || tree_ref_statically_denotes_an_entity(prefix, &entity);
  }
  // Since subtype may be the index subtype by now, the warning also reaches the Last of an array
  // indexed by Character, not just Character'Last itself.
  if (attr == attr_last && subtype_is_character(subtype)) {
    warn83_msg("3.5.2(2)", expr_current_token_position(), CONTINUING, "5", nullptr, nullptr, CHARACTER_LAST_NOTES,
               "'Last has value 256, not 128 for character type");
  }
  // For a scalar this is the final type. For an array whose argument is still to come it is the
  // array's first subtype, a provisional type that the completion replaces by the base of the
  // chosen index subtype.
  subtype_ref result = subtype_is_scalar(subtype) ? base_of(subtype) : subtype_first_subtype(subtype);
  if (attr == attr_range && known) {
    tree_struct *low = new_typed_attr(location, attr_first, prefix, result);
    tree_struct *high = new_typed_attr(location, attr_last, prefix, result);
    attribute_of(low).attribute_index = dimension;
    attribute_of(high).attribute_index = dimension;
    // Both operands share the same prefix tree and carry the same dimension. The completion
    // depends on this, as it takes the prefix and index from the left operand alone.
    tree_struct *range = new_binary_operator_tree(location, range_signature(), in_context_of(prefix, low),
                                                  in_context_of(prefix, high));
    range->tree_class = cl_range;
    typed(range).tree_subtype = result;
    inherit_all_tree_booleans(range, low, high);
    // With an argument still to come the dimension is 0 and no bound can be computed; the
    // completion evaluates both. The staticness of the range is combined after the operands have
    // been evaluated, because evaluation can settle theirs.
    if (!follows) {
      evaluate_bound_attribute_if_possible(low);
      evaluate_bound_attribute_if_possible(high);
      typed(range).tree_staticness_kind = combined_staticness(low, high);
    }
    return in_context_of(prefix, range);
  }
  // Used for First and Last, and for a Range whose prefix must not be duplicated. The latter keeps
  // the class cl_range, so it still counts as a range although it is a single attribute.
  tree_struct *tree = new_attr(location, attr == attr_range ? cl_range : cl_typed, attr, prefix);
  typed(tree).tree_subtype = result;
  attribute_of(tree).attribute_index = dimension;
  if (!follows) evaluate_bound_attribute_if_possible(tree);
  return in_context_of(prefix, tree);
}

tree_ref build_LENGTH_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  TAKE_PREFIX_SUBTYPE();
  bool ok = !is_null_subtype_ref(subtype) && subtype_is_array(subtype) &&
            (is_object_or_value(prefix) || (is_subtype_mark(prefix) && subtype_is_constrained(subtype)));
  if (!ok) {
    error_msg("3.6.2(2)", location, CONTINUING, "The prefix to 'LENGTH must be a constrained %s",
              "array subtype or an object or value of an array type");
    return erroneous(location, prefix);
  }
  if (argument_follows()) {
    // With an argument to come, the index stays 0 and the array subtype serves as a provisional
    // type. complete_indexed_attribute_interp sets the dimension and changes the type to universal
    // integer.
    tree_struct *tree = new_typed_attr(location, attr, prefix, subtype);
    return in_context_of(prefix, tree);
  }
  tree_struct *tree = new_typed_attr(location, attr, prefix, global_std.std_universal_integer);
  // A'Length is A'Length (1). The index has to be set before the evaluation, which needs it to
  // find the dimension.
  attribute_of(tree).attribute_index = 1;
  evaluate_bound_attribute_if_possible(tree);
  return in_context_of(prefix, tree);
}

// The single-tree form of an attribute that may take a dimension argument. A Range that was
// expanded into First .. Last is no longer of this form and is recognized by is_first_last_range.
static bool is_bound_attribute(tree_struct *tree) {
  if (tree == nullptr || tree->tree_kind != tr_attribute) return false;
  attribute_kind_enum kind = attribute_of(tree).attribute_kind;
  return kind == attr_first || kind == attr_last || kind == attr_range || kind == attr_length;
}

// Recognizes the tree that build_bound_attribute_reference makes from Range. The kinds of both
// operands are checked, so that a range written out with other operands is not taken for an
// attribute awaiting its argument.
static bool is_first_last_range(tree_struct *tree) {
  if (tree == nullptr || tree->tree_kind != tr_binary_operator) return false;
  const binary_operator_suboperands_struct &binary = tree->tree_suboperands.binary_operator_suboperands;
  if (binary.binary_operator == nullptr || binary.binary_operator->operator_name != op_range) return false;
  tree_struct *low = binary.left_operand.tree_info;
  tree_struct *high = binary.right_operand.tree_info;
  return low != nullptr && high != nullptr && low->tree_kind == tr_attribute && high->tree_kind == tr_attribute &&
         attribute_of(low).attribute_kind == attr_first && attribute_of(high).attribute_kind == attr_last;
}

// Supplies the dimension to a tree built while an argument was still to come. The tree is changed
// in place and returned. An argument that is malformed, not static or out of range is reported,
// dimension 1 is assumed and the tree is flagged, so that analysis can go on with a proper type;
// an unfit tree or prefix gives a plastic tree instead.
tree_ref complete_indexed_attribute_interp(tree_ref attribute_tree, assoc_list_ptr index) {
  tree_struct *tree = attribute_tree.tree_info;
  if (tree == nullptr) return attribute_tree;
  source_position location = tree_source_position(tree);
  if (tree->tree_kind == tr_plastic) return attribute_tree;
  int32_t n = 1;
  bool argument_rejected = false;
  // A missing list, several associations, or a named one such as (N => 1) are all refused here,
  // and n keeps its initial value 1.
  if (index == nullptr || !assoc_list_is_parenthesized_expr(index)) {
    error_msg("4.1.4(5)", location, CONTINUING, "Only a single parenthesized expression can follow the %s",
              "identifier in an attribute designator");
    argument_rejected = true;
  } else {
    // The argument must resolve to some integer type, whichever it is. Just a static expression is
    // asked for its value; for any other the value stays null and is treated as not known.
    tree_ref expression = ovl_resolve_to_class(assoc_list_expr(index), TYPE_CLASS_INTEGER, 0, true, nullptr, nullptr);
    ui_ptr value = nullptr;
    if (expression.tree_info != nullptr && expression.tree_info->tree_kind != tr_plastic &&
        tree_ref_is_static(expression)) {
      value = tree_ref_known_integer_value(expression);
    }
    if (known_value_is_present(value)) {
      // The bounds are compared as big integers before the conversion, so ui_to_long is reached
      // just with a value that fits. An argument of 5000000 becomes 1000000 and is later found to
      // exceed the dimensionality, and -5 is kept and found not to be positive.
      ui_ptr low = long_to_ui(-1000000);
      ui_ptr high = long_to_ui(1000000);
      // Beyond any dimensionality: clamp to keep the number in range.
      n = ui_is_less_than(value, low) ? -1000000 : ui_is_greater_than(value, high) ? 1000000 : ui_to_long(value);
    } else if (expression.tree_info == nullptr || expression.tree_info->tree_kind != tr_plastic) {
      error_msg_from_tree(expression.tree_info, "4.1.4(8)",
                          expression.tree_info != nullptr ? tree_source_position(expression.tree_info) : location,
                          "Continuing assuming value of 1", "The expression in an attribute or range designator %s",
                          "must be a legal static value");
      argument_rejected = true;
    } else {
      // A plastic expression has been reported when it was resolved, so it is rejected without
      // another message.
      argument_rejected = true;
    }
  }
  if (!is_bound_attribute(tree) && !is_first_last_range(tree)) {
    internal_msg(location, "Returning plastic_tree", "Unexpected attribute kind in complete_indexed_attribute_interp");
    return in_context_of(attribute_tree, new_plastic_tree(location));
  }
  // The error status marks a tree that is completed for dimension 1 although the argument was
  // refused, so its bounds are not what the user asked for.
  if (argument_rejected) tree->tree_error_status = -1;
  if (n < 1) {
    error_msg("3.6.2(1)", location, "Continuing assuming value of 1",
              "The argument N to the attribute designators for an array must %s", "be positive");
    tree->tree_error_status = -1;
    n = 1;
  }
  bool range_form = tree->tree_kind == tr_binary_operator;
  // For First .. Last the left operand speaks for both, as the two were built with the same prefix
  // and the same index. expr_descend carries the context down to the operand.
  tree_ref target_ref = range_form ? expr_descend(attribute_tree, tree->tree_suboperands.binary_operator_suboperands.left_operand)
                                   : attribute_tree;
  tree_struct *target = target_ref.tree_info;
  attribute_kind_enum kind = range_form ? attr_range : attribute_of(target).attribute_kind;
  // A nonzero index shows that the dimension is already settled. In A'First (1) (2) the first
  // argument stores 1, and the second then ends here.
  if (attribute_of(target).attribute_index != 0) {
    error_msg("4.1.4(5)", location, CONTINUING, "Only one argument can be provided for an attribute designator");
    return in_context_of(attribute_tree, new_plastic_tree(location));
  }
  tree_ref prefix = expr_descend(target_ref, attribute_of(target).attribute_prefix);
  subtype_ref array = prefix_subtype(prefix);
  // Scalar prefixes also arrive with index 0, so the array test cannot be left to the builder:
  // Integer'First (1) passes the index test above and is refused here.
  if (is_null_subtype_ref(array) || !subtype_is_array(array)) {
    error_msg("3.6.1(2)", location, CONTINUING, "The prefix to '%s must be of an array type", attr_err_name(kind));
    return in_context_of(attribute_tree, new_plastic_tree(location));
  }
  // For a two-dimensional array, an argument of 3 is reported and replaced by 1, and the tree is
  // flagged. After this step n lies between 1 and the number of dimensions.
  if (n > array_subtype_num_of_dimensions(array)) {
    error_msg("3.6.2(1)", location, "Continuing assuming value of 1",
              "The argument N to the attribute designators for an array must %s",
              "be no greater than the dimensionality of the array");
    tree->tree_error_status = -1;
    n = 1;
  }
  subtype_ref index_subtype = nth_index_subtype(array, n);
  if (is_null_subtype_ref(index_subtype)) return in_context_of(attribute_tree, new_plastic_tree(location));
  subtype_ref base = base_of(index_subtype);
  if (range_form) {
    tree_struct *low = target;
    tree_struct *high = tree->tree_suboperands.binary_operator_suboperands.right_operand.tree_info;
    // The range and both bounds had the array's first subtype as a provisional type. All three
    // must change together, so that the range and its operands agree.
    typed(tree).tree_subtype = base;
    typed(low).tree_subtype = base;
    typed(high).tree_subtype = base;
    attribute_of(low).attribute_index = n;
    attribute_of(high).attribute_index = n;
    // Evaluation comes after the index and the type are set, since it works from them, and the
    // staticness of the range is derived last from the evaluated operands.
    evaluate_bound_attribute_if_possible(low);
    evaluate_bound_attribute_if_possible(high);
    typed(tree).tree_staticness_kind = combined_staticness(low, high);
    return attribute_tree;
  }
  attribute_of(tree).attribute_index = n;
  // Length counts elements and so has a universal integer type, whatever the index type is. First,
  // Last and Range take the base of the index subtype, for example the base of Character for an
  // array indexed by Character.
  typed(tree).tree_subtype = kind == attr_length ? global_std.std_universal_integer : base;
  evaluate_bound_attribute_if_possible(tree);
  return attribute_tree;
}

// ---------------------------------------------------------------------------
// Access, Address and the storage place of components
// ---------------------------------------------------------------------------

tree_ref build_ACCESS_UNCHECKED_ACCESS_attribute_reference(source_position location, tree_ref prefix,
                                                           attribute_kind_enum attr, bool) {
  // Just the unchecked form is recorded as a used feature. The prefix is not examined here: the
  // wildcard tree stands for the attribute until the expected access type is known.
  if (attr == attr_unchecked_access) lci_add_used_feature(F_UNCHECKED_ACCESS, location);
  return in_context_of(prefix, build_wildcard_attribute_reference(location, attr, prefix));
}

static bool sym_is_stand_alone_object(sym_ref sym) { return expr_obj_is_kind(sym, OBJ_KIND_STAND_ALONE); }

// The flag lives in the part of the symbol that belongs to stand-alone objects, so the caller must
// have tested sym_is_stand_alone_object first.
static void mark_address_taken(sym_ref sym) {
  sym_to_obj_sym(sym).sym_ref_sym->obj_sym_info.stand_alone_obj_info.addr_is_taken = 1;
}

tree_ref build_ADDRESS_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                           bool specified) {
  TAKE_PREFIX_SUBTYPE();
  bool accepted = false;
  sym_ref sym = symbol_of(prefix);
  if (tree_ref_is_object(prefix)) {
    // A clause is stricter than a reference: it may place just a stand-alone object, not a
    // component or a dereference. The object is marked because its address is now fixed by the
    // program.
    if (specified) {
      if (sym_is_stand_alone_object(sym)) {
        mark_address_taken(sym);
        accepted = true;
      }
    } else {
      // Any object may have its address read. The mark is set just if the object belongs to the
      // unit being compiled, so a reference does not change symbols of other units.
      if (sym_is_stand_alone_object(sym) && sym_comp_unit(sym) == current_comp_unit) mark_address_taken(sym);
      accepted = true;
    }
  } else if (prefix.tree_info != nullptr && tree_is_program_unit(prefix.tree_info)) {
    // An abstract subprogram has no body and therefore no address. Any other is marked, so that
    // later phases know that it can be reached other than by a direct call. Packages, tasks and
    // other program units need no mark.
    if (expr_sym_is_subp(sym)) {
      if (sym_to_subp_sym(sym).sym_ref_sym->is_abstract != 0) {
        error_msg("3.9.3(11)", location, CONTINUING, "The prefix to the ADDRESS attribute in an attribute %s",
                  "shall not denote an abstract subprogram");
        return erroneous(location, prefix);
      }
      mark_subp_as_having_address_taken(sym_to_subp_sym(sym));
    }
    accepted = true;
  } else if (!specified && expr_sym_is(sym, SYM_KIND_STMT_LABEL)) {
    accepted = true;
  }
  if (!accepted) {
    if (specified) {
      error_msg("13.3(12)", location, CONTINUING,
                "The prefix to the ADDRESS attribute in an attribute definition clause must be a program unit or a "
                "standalone object");
    } else {
      error_msg("13.3(10)", location, CONTINUING,
                "The prefix to the ADDRESS attribute must be an object, a program unit, or a label");
    }
    return erroneous(location, prefix);
  }
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, subtype_system_address()));
}

tree_ref build_storage_place_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                                 bool) {
  tree_struct *selected = prefix.tree_info;
  bool ok = false;
  // The prefix has to be written as R.C, so a plain name is refused at once. The record part is
  // examined in its own context, obtained by descending from the selected tree.
  if (selected != nullptr && selected->tree_kind == tr_selected) {
    tree_ref record = expr_descend(prefix, selected->tree_suboperands.selected_suboperands.selected_prefix);
    subtype_ref subtype = prefix_subtype(record);
    if (is_erroneous_subtype(subtype)) return erroneous(location, prefix);
    sym_ref component = selected->tree_suboperands.selected_suboperands.selected_name;
    // A discriminant is stored in the record like a component and is accepted too. Arrays are
    // composite as well and must be excluded explicitly.
    ok = tree_ref_is_object(record) && !is_null_subtype_ref(subtype) && subtype_is_composite(subtype) &&
         !subtype_is_array(subtype) &&
         (expr_obj_is_kind(component, OBJ_KIND_COMPONENT) || expr_obj_is_kind(component, OBJ_KIND_DISCRIM));
  }
  if (!ok) {
    error_msg("13.5.2(1)", location, CONTINUING, "The prefix to '%s must denote an object of the form %s",
              attr_err_name(attr), "R.C where R is a composite non-array object and C is a component");
    return erroneous(location, prefix);
  }
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, global_std.std_universal_integer));
}

// ---------------------------------------------------------------------------
// Other value attributes
// ---------------------------------------------------------------------------

static tree_ref not_yet_supported(source_position location, tree_ref prefix, const char *name) {
  // Used while the option new_attr_prag is off. The reference is rejected after the message, so
  // the builders below reach their normal result just with the option on.
  NYI_msg("4.1.4", location, CONTINUING, "Support of attribute '%s is NYI", name);
  return erroneous(location, prefix);
}

tree_ref build_PARTITION_ID_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                                bool) {
  if (!fdrv_opts.new_attr_prag) return not_yet_supported(location, prefix, "PARTITION_ID");
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, global_std.std_universal_integer));
}

tree_ref build_BODY_VERSION_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                                bool) {
  if (!fdrv_opts.new_attr_prag) return not_yet_supported(location, prefix, "BODY_VERSION");
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, global_std.std_string));
}

tree_ref build_VERSION_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  if (!fdrv_opts.new_attr_prag) return not_yet_supported(location, prefix, "VERSION");
  sym_ref sym = symbol_of(prefix);
  comp_unit_ptr unit = sym.sym_ref_sym != nullptr ? sym_comp_unit(sym) : nullptr;
  // A symbol qualifies if it is the symbol of its own compilation unit; a package nested in a unit
  // belongs to that unit but is not its symbol. The message does not reject the reference: the
  // String tree is still built.
  if (unit == nullptr || unit->sym.sym_ref_sym != sym.sym_ref_sym) {
    error_msg("E.3(2)", location, CONTINUING, "The prefix to 'VERSION must statically denote a program unit");
  }
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, global_std.std_string));
}

tree_ref build_VALID_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  // Asks for the subtype of an object or value, not for that of any prefix as TAKE_PREFIX_SUBTYPE
  // does, since a subtype mark is no legal prefix here.
  subtype_ref subtype = improve(prefix, subtype_if_object_or_value(prefix.tree_info));
  if (is_erroneous_subtype(subtype)) return erroneous(location, prefix);
  if (!tree_ref_is_object(prefix) || is_null_subtype_ref(subtype) || !subtype_is_scalar(subtype)) {
    error_msg("13.9.2(2)", location, CONTINUING, "The prefix to 'VALID must denote a scalar object");
    return erroneous(location, prefix);
  }
  // The check for validity compares a stored code with the codes in use, which need not be
  // contiguous when a representation was specified.
  note_enumeration_map(location, subtype);
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, global_std.std_boolean));
}

// Shared by Terminated, Callable and Identity. A subtype mark of a task type does not qualify,
// because these attributes ask about one particular task.
static bool is_task_object_or_value(tree_ref prefix, subtype_ref subtype) {
  return is_object_or_value(prefix) && !is_null_subtype_ref(subtype) && subtype_has_task_ancestor(subtype);
}

tree_ref build_TERMINATED_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                              bool) {
  // Noted before the prefix is checked, as in build_CALLABLE_attribute_reference, so the feature
  // is recorded even if the reference is then rejected.
  lci_add_used_feature(F_TASK_ATTRIBUTES, location);
  TAKE_PREFIX_SUBTYPE();
  if (!is_task_object_or_value(prefix, subtype)) {
    error_msg("9.9(1)", location, CONTINUING, "The prefix to 'TERMINATED must be an object or value of a %s",
              "task type");
    return erroneous(location, prefix);
  }
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, global_std.std_boolean));
}

tree_ref build_CALLABLE_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                            bool) {
  lci_add_used_feature(F_TASK_ATTRIBUTES, location);
  TAKE_PREFIX_SUBTYPE();
  if (!is_task_object_or_value(prefix, subtype)) {
    error_msg("9.9(1)", location, CONTINUING, "The prefix to 'CALLABLE must denote a task");
    return erroneous(location, prefix);
  }
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, global_std.std_boolean));
}

tree_ref build_TAG_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  TAKE_PREFIX_SUBTYPE();
  // A subtype mark needs a tagged type, whose tag is fixed. An object or value must be class-wide:
  // for one of a specific type the tag is already told by the type, and the language does not
  // allow the attribute.
  bool ok = !is_null_subtype_ref(subtype) && ((is_subtype_mark(prefix) && subtype_is_tagged(subtype)) ||
                                              (is_object_or_value(prefix) && subtype_is_classwide(subtype)));
  if (!ok) {
    error_msg("3.9(13) & 3.9(17)", location, CONTINUING, "The prefix to 'TAG must be a tagged subtype or an object %s",
              "or value of a classwide tagged type");
    return erroneous(location, prefix);
  }
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, subtype_tags_tag()));
}

tree_ref build_IDENTITY_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                            bool) {
  TAKE_PREFIX_SUBTYPE();
  // An exception name need not have a subtype; TAKE_PREFIX_SUBTYPE lets a null one through, so the
  // test can be made here. The two legal prefixes differ in their result type: an exception id or
  // a task id.
  if (prefix.tree_info != nullptr && tree_is_exception(prefix.tree_info)) {
    return in_context_of(prefix, new_typed_attr(location, attr, prefix, subtype_exception_id()));
  }
  if (is_task_object_or_value(prefix, subtype)) {
    return in_context_of(prefix, new_typed_attr(location, attr, prefix, subtype_task_identification_task_id()));
  }
  error_msg("13.3(5) & C.7.1(11)", location, CONTINUING, "The prefix to 'IDENTIFY must denote an exception %s",
            "or a task");
  return erroneous(location, prefix);
}

tree_ref build_ECD_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  if (prefix.tree_info == nullptr || !tree_is_an_entry(prefix.tree_info)) {
    error_msg(nullptr, location, CONTINUING, "The prefix to 'ECD must denote an entry");
    return erroneous(location, prefix);
  }
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, subtype_system_address()));
}

tree_ref build_CALLER_ECD_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                              bool) {
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, subtype_system_address()));
}

tree_ref build_CALLER_PRIORITY_attribute_reference(source_position location, tree_ref prefix,
                                                   attribute_kind_enum attr, bool) {
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, subtype_system_priority()));
}

tree_ref build_DEFINITE_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                            bool) {
  TAKE_PREFIX_SUBTYPE();
  // The attribute asks about the actual, which may be definite although the formal is indefinite.
  // That is not known within the generic, so the tree is returned unevaluated.
  bool ok = is_subtype_mark(prefix) && !is_null_subtype_ref(subtype) && tree_is_first_subtype(prefix.tree_info) &&
            subtype_is_generic_formal(subtype) && !subtype_is_definite(subtype);
  if (!ok) {
    error_msg("12.5.1(22)", location, CONTINUING, "The prefix to 'DEFINITE must denote a formal indefinite subtype");
    return erroneous(location, prefix);
  }
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, global_std.std_boolean));
}

tree_ref build_BIT_ORDER_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                             bool specified) {
  TAKE_PREFIX_SUBTYPE();
  // A class-wide type is excluded although it may count as a record, because its objects may be of
  // any extension.
  if (!is_subtype_mark(prefix) || is_null_subtype_ref(subtype) || !subtype_is_record(subtype) ||
      subtype_is_classwide(subtype)) {
    error_msg("13.5.3(3)", location, CONTINUING, "The prefix to 'BIT_ORDER must denote a specific record subtype");
    return erroneous(location, prefix);
  }
  if (specified && !first_subtype_rule(location, prefix, "BIT_ORDER")) return erroneous(location, prefix);
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, subtype_system_bit_order()));
}

tree_ref build_EXTERNAL_TAG_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                                bool specified) {
  TAKE_PREFIX_SUBTYPE();
  if (!is_subtype_mark(prefix) || is_null_subtype_ref(subtype) || !subtype_is_tagged(subtype)) {
    error_msg("13.3(74)", location, CONTINUING, "The prefix to 'EXTERNAL_TAG must denote a subtype of a tagged %s",
              "type");
    return erroneous(location, prefix);
  }
  if (specified) {
    if (!first_subtype_rule(location, prefix, "EXTERNAL_TAG")) return erroneous(location, prefix);
    // T'Class'External_Tag may be read but not set by a clause: a tag name belongs to one specific
    // type and not to a whole class.
    if (subtype_is_classwide(subtype)) {
      error_msg("13.3(74)", location, IGNORING_CLAUSE, "The prefix to 'EXTERNAL_TAG must be of a specific type");
      return erroneous(location, prefix);
    }
  }
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, global_std.std_string));
}

tree_ref build_CONSTRAINED_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                               bool) {
  TAKE_PREFIX_SUBTYPE();
  // The attribute has two unrelated forms. On a subtype mark it is the obsolescent one, legal for
  // private subtypes alone; on an object or value it tells whether the discriminants are fixed, so
  // the type must have known discriminants.
  if (is_subtype_mark(prefix)) {
    if (is_null_subtype_ref(subtype) || !subtype_is_private(subtype)) {
      error_msg("J.4(1)", location, CONTINUING, "If the prefix to the CONSTRAINED attribute is a subtype, %s",
                "it must be a private subtype");
      return erroneous(location, prefix);
    }
  } else if (!is_object_or_value(prefix)) {
    error_msg("3.7.2(2) & I.4(1)", location, CONTINUING, "The prefix to 'CONSTRAINED must denote an object or a subtype");
    return erroneous(location, prefix);
  } else if (is_null_subtype_ref(subtype) || !subtype_has_known_discrims(subtype)) {
    error_msg("3.7.2(2)", location, CONTINUING, "If the prefix to the CONSTRAINED attribute is an object %s",
              "or value, its type must be discriminated");
    return erroneous(location, prefix);
  }
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, global_std.std_boolean));
}

tree_ref build_COMPONENT_SIZE_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                                  bool specified) {
  TAKE_PREFIX_SUBTYPE();
  if (is_null_subtype_ref(subtype) || !subtype_is_array(subtype)) {
    error_msg("13.3(68)", location, CONTINUING, "The prefix to 'COMPONENT_SIZE must denote an object or %s",
              "subtype of an array type");
    return erroneous(location, prefix);
  }
  bool mark = is_subtype_mark(prefix);
  if (!mark && !tree_ref_is_object(prefix)) {
    error_msg("13.3(68)", location, CONTINUING, "The prefix to 'COMPONENT_SIZE must denote an object or a subtype");
    return erroneous(location, prefix);
  }
  if (specified) {
    // Objects are legal in a plain reference but not in a clause. The test comes first so that the
    // message names the real cause and not the first-subtype rule.
    if (!mark) {
      error_msg("13.3(70)", location, IGNORING_CLAUSE, "The prefix to COMPONENT_SIZE in an attribute definition %s",
                "clause must be a subtype");
      return erroneous(location, prefix);
    }
    if (!first_subtype_rule(location, prefix, "COMPONENT_SIZE")) return erroneous(location, prefix);
  }
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, global_std.std_universal_integer));
}

tree_ref build_STORAGE_SIZE_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                                bool specified) {
  TAKE_PREFIX_SUBTYPE();
  bool mark = is_subtype_mark(prefix);
  bool task = !is_null_subtype_ref(subtype) && subtype_has_task_ancestor(subtype);
  // For a task subtype the attribute is merely obsolescent, so the reference goes on after the
  // warning. The other legal prefixes are a task object and an access-to-object subtype.
  if (mark && task) {
    warning_msg("J.9", location, CONTINUING, "The STORAGE_SIZE attribute for a task subtype is an obsolescent %s",
                "feature");
  } else if (!((task && tree_ref_is_object(prefix)) ||
               (mark && !is_null_subtype_ref(subtype) && subtype_is_access_to_obj(subtype)))) {
    error_msg("13.3(59) & 13.11(12)", location, CONTINUING, "The prefix to 'STORAGE_SIZE must denote a task object or %s",
              "an access to object subtype");
    return erroneous(location, prefix);
  }
  if (specified) {
    // Among the accepted prefixes just a task object is not a subtype mark, which is why the
    // message can speak of a task object.
    if (!mark) {
      error_msg("13.3", location, IGNORING_CLAUSE, "The attribute STORAGE_SIZE is not specifiable for a %s",
                "task object");
      return erroneous(location, prefix);
    }
    if (!first_subtype_rule(location, prefix, "STORAGE_SIZE")) return erroneous(location, prefix);
    // Derivation matters for access types alone: a derived access type shares the pool of its
    // parent and so cannot have its own storage size. Task types are left out of this test.
    if (!task && subtype_is_derived(subtype)) {
      error9x_warn83("13.11(1)", location, IGNORING_CLAUSE, "?", nullptr, nullptr, "Notes",
                     "STORAGE_SIZE for an access subtype can only be %s", "specified for a non-derived subtype");
      return erroneous(location, prefix);
    }
  }
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, global_std.std_universal_integer));
}

tree_ref build_STORAGE_POOL_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                                bool specified) {
  TAKE_PREFIX_SUBTYPE();
  if (!mark_of(prefix, subtype, subtype_is_access_to_obj)) {
    error_msg("13.11(12)", location, CONTINUING, "The prefix to 'STORAGE_POOL must be an access to object subtype");
    return erroneous(location, prefix);
  }
  if (specified) {
    if (!first_subtype_rule(location, prefix, "STORAGE_POOL")) return erroneous(location, prefix);
    // A derived access type shares its parent's pool, so another one may not be given to it by a
    // clause.
    if (subtype_is_derived(subtype)) {
      error_msg("13.11(15)", location, IGNORING_CLAUSE, "STORAGE_POOL for an access subtype can only be %s",
                "specified for a non-derived subtype");
      return erroneous(location, prefix);
    }
  }
  subtype_ref pool = subtype_root_storage_pool();
  // Without System.Storage_Pools (reported by its lookup) the result is the
  // erroneous subtype.
  subtype_ref classwide = !is_null_subtype_ref(pool) && !subtype_is_plastic(pool) && subtype_is_tagged(pool)
                              ? classwide_subtype_of_tagged_subtype(pool)
                              : new_plastic_first_subtype();
  tree_struct *tree = new_typed_attr(location, attr, prefix, classwide);
  // The attribute denotes a pool object of a class-wide type. The tree is therefore marked as a
  // variable, which can be passed where the pool may be updated, and its tag is dynamic, since the
  // specific pool type is not known from the attribute.
  typed(tree).tree_is_variable = true;
  typed(tree).tree_tagged_kind = dynamic_tag;
  return in_context_of(prefix, tree);
}

// ---------------------------------------------------------------------------
// Tasking attributes
// ---------------------------------------------------------------------------

tree_ref build_COUNT_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  if (prefix.tree_info == nullptr || !tree_is_an_entry(prefix.tree_info)) {
    error_msg("9.9(4)", location, CONTINUING, "The prefix to 'COUNT must denote an entry");
    return erroneous(location, prefix);
  }
  subp_sym_ref entry = tree_ref_entry_sym(prefix);
  // A misplaced Count is reported, but the tree is still built, so the surrounding expression is
  // analysed with a proper integer operand.
  if (entry.sym_ref_sym != nullptr && !vis_allow_count_attribute(subp_sym_to_sym(entry))) {
    error_msg("9.9(4)", location, CONTINUING, "'COUNT must be immediately enclosed in task or protected body");
  }
  tree_struct *name = prefix.tree_info;
  if (name->tree_kind == tr_selected) {
    tree_ref record = expr_descend(prefix, name->tree_suboperands.selected_suboperands.selected_prefix);
    // In T.E'Count the name T may be an object just when it is the current instance of the
    // enclosing unit. For an entry of some other task object X, X.E'Count is rejected. A selected
    // prefix that is no object, such as a package name, is not restricted here.
    if (tree_ref_is_object(record)) {
      sym_ref sym = symbol_of(record);
      if (sym.sym_ref_sym == nullptr || !sym_is_current_instance_of_type(sym)) {
        error_msg("9.9(1)", location, CONTINUING, "Prefix for 'COUNT must denote entry of task unit or protected unit");
        return erroneous(location, prefix);
      }
    }
  }
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, global_std.std_universal_integer));
}

// Whether the current position lies in the body of the entry: a view of
// the entry's own region whose visible mark says it is seen from its body.
static bool vis_in_entry_body(sym_ref entry) {
  // The region of the entry is found through its profile, where the parameters are declared.
  // Without such a region no view can match and the answer is no.
  region_ref region = profile_parameter_region_with_improve(sym_to_subp_sym(entry).sym_ref_sym->profile);
  if (region.region_ref_region == nullptr) return false;
  for (region_view_struct *view = vis_top_view(); view != nullptr; view = view->region_view_next) {
    // The limit is higher than in private_part_or_body_is_visible: marks from 1000000 to 1999999
    // satisfy that function but not this one, so merely being past the visible part is not enough.
    if (region_parts_are_equal(view->region_view_region, region) && view->region_view_visible_mark > 1999999) {
      return true;
    }
  }
  return false;
}

tree_ref build_CALLER_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr, bool) {
  sym_ref sym = symbol_of(prefix);
  if (!expr_subp_is_kind(sym, SUBP_KIND_ENTRY)) {
    error_msg("C.7.1(13)", location, CONTINUING, "The prefix to 'CALLER must denote an entry declaration");
    return erroneous(location, prefix);
  }
  // The caller is known just while an entry call is being served. Either an accept statement for
  // this very entry encloses the reference, or the reference lies in the body of the entry; the
  // second test is made just if the first finds nothing.
  if (vis_innermost_accept_with_corresponding_decl(sym).sym_ref_sym == nullptr && !vis_in_entry_body(sym)) {
    error_msg("C.7.1(13)", location, CONTINUING,
              "The use of 'CALLER must be in an entry body or accept statement for the entry denoted by the prefix");
    return erroneous(location, prefix);
  }
  return in_context_of(prefix, new_typed_attr(location, attr, prefix, subtype_task_identification_task_id()));
}

// ---------------------------------------------------------------------------
// Stream attributes
// ---------------------------------------------------------------------------

tree_ref build_stream_attribute_reference(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                          bool specified) {
  TAKE_PREFIX_SUBTYPE();
  if (!is_subtype_mark(prefix) || is_null_subtype_ref(subtype)) {
    error_msg("13.13.2(18&28)", location, CONTINUING, "The prefix to %s must denote a subtype", attr_err_name(attr));
    return erroneous(location, prefix);
  }
  bool classwide = subtype_is_classwide(subtype);
  if (!specified) {
    // A class-wide subtype is also limited if the root of its class is, so both are asked.
    bool limited = subtype_is_limited(subtype) || (classwide && subtype_is_limited(classwide_subtype_root(subtype)));
    // A limited type has no predefined stream operations to fall back on, so the attribute must
    // have been made available for it. The question is put for the first subtype, since
    // availability belongs to the type.
    if (limited && !attribute_is_available(attr, subtype_first_subtype(subtype))) {
      error_msg("13.13.2(49/2)", location, CONTINUING,
                "If the prefix to %s denotes a limited type, the attribute must be available for that type",
                attr_err_name(attr));
      return erroneous(location, prefix);
    }
  } else if (classwide && !(prefix.tree_info->tree_kind == tr_attribute &&
                            attribute_of(prefix.tree_info).attribute_kind == attr_class)) {
    char name[MAX_ATTR_NAME_LENGTH];
    snprintf(name, sizeof name, "%s", attr_err_name(attr));
    error_msg("13.13.2(18&28)", location, CONTINUING, "The prefix to %s must denote a either a specific subtype or %s",
              name, "a subtype of the form S'CLASS");
    return erroneous(location, prefix);
  }
  // The item parameter is of the base subtype for scalars and of the first subtype otherwise. The
  // constraint of a later subtype therefore does not restrict what the stream function or
  // procedure accepts.
  subtype_ref type = subtype_is_scalar(subtype) ? base_of(subtype) : subtype_first_subtype(subtype);
  tree_struct *tree = new_attr(location, cl_callable, attr, prefix);
  tree->sem_attributes.callable_sem_info.callable_profile = stream_attribute_profile(attr, type);
  return in_context_of(prefix, tree);
}

// ---------------------------------------------------------------------------
// The interpretation of X'A as the parser reads it
// ---------------------------------------------------------------------------

static const char *reserved_designator(lexical_class_enum lexical_class) {
  switch (lexical_class) {
    case ACCESS:
      return "Access";
    case DELTA:
      return "Delta";
    case DIGITS:
      return "Digits";
    case RANGE:
      return "Range";
    default:
      return nullptr;
  }
}

// The prefix of an operator symbol: the declared operator when the lookup
// finds declarations, else the predefined one the wildcard stands for.
static tree_ref operator_symbol_prefix(tree_list_ref prefix, source_position location) {
  bool hidden = false;
  tree_list_ref meanings = convert_wildcard_operator_to_syms(prefix, &hidden);
  // Several declared operators cannot be told apart without a context. The list is cut to its
  // first element, which is flagged as ambiguous, and resolution of the wildcard is not tried.
  if (meanings.tree_info != nullptr && meanings.tree_info->tree_next != nullptr) {
    meanings.tree_info->tree_next = nullptr;
    meanings.tree_info->tree_is_ambiguous = true;
    return meanings;
  }
  tree_list_ref candidates = meanings;
  tree_struct *wildcard = prefix.tree_info;
  // The wildcard is detached first, as it becomes the end of the candidate list. With one declared
  // meaning the list is that meaning followed by the wildcard; with none it is the wildcard alone.
  wildcard->tree_next = nullptr;
  if (candidates.tree_info == nullptr) {
    candidates = prefix;
  } else {
    candidates.tree_info->tree_next = wildcard;
  }
  int matches = 0;
  tree_ref chosen = resolve_wildcard_operator_no_context(candidates, &matches);
  // More than one match is reported but the first is used, so analysis continues with a real
  // operator. No match leaves nothing to continue with, hence the plastic tree.
  if (matches > 1) {
    error_msg("8.6(31)", location, "Using first interpretation", "Operator symbol is ambiguous");
  } else if (matches == 0 || chosen.tree_info == nullptr) {
    error_msg("8.6(28)", location, CONTINUING, "Name has no interpretation as an operator symbol");
    return tree_ref{prefix.tree_context, new_plastic_tree(location)};
  }
  return chosen;
}

// Within a construct where the current instance is restricted, marks the
// attribute trees whose prefix names the current instance of its type.
static void note_current_instance(tree_ref result) {
  region_view_struct *view = vis_top_view();
  // The flag on the innermost view says whether use of the current instance is restricted here.
  // Elsewhere the trees are left untouched.
  if (view == nullptr || !view->region_view_restricted_discrim_and_cur_inst || result.tree_info == nullptr) return;
  // Range may arrive as First .. Last, so up to two attribute trees have to be marked. They share
  // one prefix, and examining that of the first is enough.
  tree_struct *attributes[2] = {nullptr, nullptr};
  if (result.tree_info->tree_kind == tr_attribute) {
    attributes[0] = result.tree_info;
  } else if (result.tree_info->tree_kind == tr_binary_operator) {
    attributes[0] = result.tree_info->tree_suboperands.binary_operator_suboperands.left_operand.tree_info;
    attributes[1] = result.tree_info->tree_suboperands.binary_operator_suboperands.right_operand.tree_info;
    if (attributes[0] == nullptr || attributes[0]->tree_kind != tr_attribute) return;
  } else {
    return;
  }
  tree_ref prefix = expr_descend(result, attribute_of(attributes[0]).attribute_prefix);
  sym_ref sym = symbol_of(prefix);
  if (sym.sym_ref_sym == nullptr) return;
  subtype_ref subtype = prefix_subtype(prefix);
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return;
  sym_ref type_sym = subtype_originating_sym(subtype_first_subtype(subtype));
  if (type_sym.sym_ref_sym == nullptr) return;
  sym_ref instance = sym_current_instance(type_sym);
  if (instance.sym_ref_sym == nullptr) return;
  // The flag is written either way, so a prefix that names another symbol clears it. In a Range
  // both bounds get the same answer.
  bool is_instance = instance.sym_ref_sym == sym.sym_ref_sym;
  for (tree_struct *attribute : attributes) {
    if (attribute != nullptr && attribute->tree_kind == tr_attribute) attribute->tree_depends_on_current_instance = is_instance;
  }
}

// Turns a prefix and a designator token into one interpretation. The token gives the spelling for
// messages and the canonical name for the lookup; the prefix is resolved, called or dereferenced
// as the attribute demands; then the dispatcher builds the tree. Failures yield a plastic tree in
// the context of the prefix, not null.
tree_list_ref ovl_build_attribute_ref_interp(tree_list_ref prefix, token_struct *simple_name, bool specified,
                                             bool resolved) {
  source_position location = simple_name->tok_source_position;
  const char *written = reserved_designator(simple_name->tok_lexical_class);
  const char *canonical = nullptr;
  if (written != nullptr) {
    // A reserved word token carries no identifier string, so the canonical spelling is obtained by
    // entering the name in the token table. lookup_attribute can then treat both kinds of
    // designator alike.
    canonical = token_hash_string(written)->sp_canon;
  } else if (simple_name->tok_lexical_class == IDENTIFIER && simple_name->tok_un.tok_un_string != nullptr) {
    written = simple_name->tok_un.tok_un_string->sp_chars;
    canonical = simple_name->tok_un.tok_un_string->sp_canon;
  } else {
    error_msg("4.1.4(2) & 13.1(3)", location, CONTINUING, "Syntax error: symbol following TIC in an attribute %s %s",
              "reference, in an attribute definition clause, or in a local name,",
              "is not a legal attribute designator");
    return tree_list_ref{prefix.tree_context, new_plastic_tree(location)};
  }
  attribute_kind_enum attr_id = lookup_attribute(canonical);
  tree_ref the_prefix = prefix;
  if (prefix.tree_info == nullptr) return tree_list_ref{prefix.tree_context, new_plastic_tree(location)};
  // The prefix of Access and Unchecked_Access is resolved with the expected
  // access type (resolve_attribute_reference_to_access): an overloaded
  // subprogram name is chosen by the designated profile, and a function name
  // denotes the function, not its parameterless call.
  bool prefix_waits_for_type = attr_id == attr_access || attr_id == attr_unchecked_access;
  // With specified or resolved set, the prefix is taken as given, without resolution, implicit
  // call or dereference. So a clause for an access type or object applies to what was written and
  // not to what it designates.
  if (!specified && !resolved && !prefix_waits_for_type) {
    if (attr_id != attr_unknown) {
      // A prefix such as "+" in "+"'Address is an operator symbol and not an operand, so ordinary
      // resolution does not fit it.
      if (prefix.tree_info->tree_kind == tr_predefined_operator) {
        the_prefix = operator_symbol_prefix(prefix, location);
      } else {
        the_prefix = ovl_resolve_to_class(prefix, TYPE_CLASS_ANY, 0, true, nullptr, nullptr);
      }
      if (the_prefix.tree_info != nullptr && the_prefix.tree_info->tree_kind != tr_plastic) {
        // Unless the attribute applies to the function itself, a function name stands for its
        // call: F'First means the First of the result of F. If the function cannot be called
        // without arguments, the reference is an error.
        if (!attribute_is_function_attribute(attr_id) && tree_is_function_name(the_prefix.tree_info)) {
          tree_struct *implicit = build_implicit_call_tree(the_prefix.tree_info);
          if (implicit == nullptr) {
            char name[MAX_ATTR_NAME_LENGTH];
            snprintf(name, sizeof name, "%s", attr_err_name(attr_id));
            error_msg("4.1.4(6)", location, CONTINUING, "The prefix of %s, which is function name, has no %s", name,
                      "interpretation as a parameterless function call");
            the_prefix = tree_ref{the_prefix.tree_context, new_plastic_tree(location)};
          } else {
            the_prefix = tree_ref{the_prefix.tree_context, implicit};
          }
        }
        // This must follow the implicit call: if F returns an access to an array, F'Length first
        // becomes a call and then a dereference of its result. Attributes that concern the access
        // object itself keep the prefix as it is.
        if (the_prefix.tree_info->tree_kind != tr_plastic && !attribute_is_access_object_attribute(attr_id) &&
            tree_is_access_object(the_prefix.tree_info)) {
          the_prefix = tree_ref{the_prefix.tree_context, build_dereference_tree(the_prefix)};
        }
      }
    } else {
      // An unknown attribute gives no hint of how to resolve its prefix, so just implicit calls
      // are added. The dispatcher then reports the name or passes it to the target.
      add_implicit_calls(&prefix);
      the_prefix = prefix;
    }
  }
  // Covers prefixes that were plastic on arrival as well as those that failed above. No message is
  // given here, so one mistake in a prefix does not bring a second error about the attribute.
  if (the_prefix.tree_info == nullptr || the_prefix.tree_info->tree_kind == tr_plastic) {
    return tree_list_ref{prefix.tree_context, new_plastic_tree(location)};
  }
  tree_ref result = build_attribute_reference_interp(location, the_prefix, attr_id, written, specified);
  // Must see the finished tree, because just the builder decides whether Range becomes one
  // attribute tree or a pair.
  note_current_instance(result);
  // The result is returned as a list with a single interpretation, so any link to a following one
  // is cut.
  if (result.tree_info != nullptr) result.tree_info->tree_next = nullptr;
  return result;
}
