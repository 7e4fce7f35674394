// Formal type declarations of a generic formal part (RM 12.5 to 12.5.5).
// A formal type is an ordinary first subtype built without bounds, digits,
// delta or modulus (those come from the actual at instantiation), marked as
// a generic formal, with instance (ILI) slots for every subtype whose
// information differs between instances.
#include "diag.h"
#include "expressions.h"
#include "p_constraint.h"
#include "p_error_recovery.h"
#include "p_names.h"
#include "p_parse_util.h"
#include "p_record_array.h"
#include "p_type_decl.h"
#include "parser.h"
#include "subtype_record.h"
#include "symbols.h"
#include "types.h"

namespace {

// Says which form of definition was read, which the checks after the definition depend on.
// FORMAL_PLASTIC stands for a definition given up after an error. FORMAL_INTERFACE and
// FORMAL_OTHER are treated alike later: neither may have a discriminant part.
enum formal_class_enum { FORMAL_PLASTIC, FORMAL_PRIVATE, FORMAL_DERIVED, FORMAL_INTERFACE, FORMAL_OTHER };

// The modifier words met so far. All start false; ft_parse_definition sets them as it reads, and
// each branch then decides which ones it admits, reports or ignores.
struct formal_prefix_struct {
  bool is_abstract, is_tagged, is_limited, is_synchronized, is_protected, is_task;
};

// The subtype may still be null here when a constructor failed; prs_parse_formal_type_declaration
// turns that into a plastic subtype.
struct formal_def_struct {
  subtype_ref subtype;
  formal_class_enum formal_class;
};

}  // namespace

static void ft_mark_limited(subtype_ref type) {
  set_subtype_has_reserved_word_LIMITED(type);
  set_subtype_is_explicit_limited(type, true);
}

// PRIVATE [ABSTRACT] [TAGGED] [LIMITED] (each misplaced).
static subtype_ref ft_parse_private(subtype_sym_ref type_decl, region_ref discrim_part, formal_prefix_struct &prefix) {
  tm_advance();
  // The addresses of the prefix flags go in, so words found after PRIVATE land in the same flags
  // as those read before it.
  prs_parse_words_after_private(&prefix.is_abstract, &prefix.is_tagged, &prefix.is_limited);
  // ABSTRACT alone is repaired by assuming TAGGED. This has to happen before the subtype is built,
  // since the constructor takes both flags.
  if (prefix.is_abstract && !prefix.is_tagged) {
    error_msg("12.5.1(2)", prs_cur_pos(), "Continuing", "TAGGED required with ABSTRACT");
    prefix.is_tagged = true;
  }
  subtype_ref result =
      new_private_first_subtype(type_decl, discrim_part, prefix.is_abstract, prefix.is_tagged, prefix.is_limited);
  if (prefix.is_limited && !is_null_subtype_ref(result)) ft_mark_limited(result);
  return result;
}

// NEW subtype_mark [AND interface_list] [WITH PRIVATE]; the current token
// is NEW or the keyword standing in its place.
static formal_def_struct ft_parse_derived(subtype_sym_ref type_decl, region_ref discrim_part,
                                          const formal_prefix_struct &prefix) {
  // Steps over one token whichever it is. When an interface keyword stood in the place of NEW, the
  // token after it is read as the ancestor's name.
  tm_advance();
  if (prefix.is_tagged) error_msg("12.5.1(3)", prs_cur_pos(), "Continuing", "TAGGED unexpected before NEW");
  if (prefix.is_limited && !fdrv_opts.ada2005_mode)
    error_msg("12.5.1(3)", prs_cur_pos(), "Continuing", "LIMITED unexpected before NEW");
  // Kept because the rules on WITH PRIVATE can be checked only after later tokens are read, while
  // their messages belong at the ancestor.
  source_position ancestor_pos = prs_cur_pos();
  subtype_ref ancestor = prs_parse_subtype_mark(false);
  interface_list_struct *progenitors = nullptr;
  bool saw_and = false;
  if (fdrv_opts.ada2005_mode) {
    progenitors = static_cast<interface_list_struct *>(mr_alloc(mr_the_current_heap, sizeof(interface_list_struct)));
    *progenitors = interface_list_struct{};
    // The interface list is parsed only in Ada 2005 mode. saw_and remembers that there was one, so
    // that an empty list is not attached to the result below.
    if (prs_cur() == AND) {
      tm_advance();
      saw_and = true;
      prs_parse_interface_list(progenitors);
    }
  }
  bool with_private = false;
  // Read before the ancestor is examined, so that these tokens are consumed even when the ancestor
  // turns out to be in error.
  if (prs_cur() == WITH) {
    tm_advance();
    tm_match(PRIVATE);
    with_private = true;
  }
  // An ancestor in error was reported: the formal is plastic.
  if (is_null_subtype_ref(ancestor) || subtype_is_plastic(ancestor)) return {new_plastic_first_subtype(), FORMAL_PLASTIC};

  subtype_ref result;
  bool tagged = subtype_is_tagged(ancestor);
  // WITH PRIVATE and a tagged ancestor must go together. Tagged with it gives a private extension,
  // untagged without it a plain derived type, and the two mixed cases are errors. So NEW T WITH
  // PRIVATE is refused for an untagged T, and NEW T alone for a tagged T. A classwide ancestor is
  // refused along with the untagged one.
  if (with_private) {
    if (tagged && subtype_type_kind(ancestor) != TYPE_KIND_CLASSWIDE) {
      result = new_private_extension_first_subtype(type_decl, discrim_part, prefix.is_abstract, ancestor, true);
    } else {
      error_msg("12.5.1(5)", ancestor_pos, "Continuing", "The ancestor type in a formal derived type %s %s",
                "WITH PRIVATE must be tagged and must not", "be classwide");
      return {new_plastic_first_subtype(), FORMAL_PLASTIC};
    }
  } else if (tagged) {
    error_msg("12.5.1(5)", ancestor_pos, "Continuing", "If the ancestor type in a formal derived type %s",
              "is tagged, then WITH PRIVATE must appear");
    return {new_plastic_first_subtype(), FORMAL_PLASTIC};
  } else {
    result = new_untagged_derived_first_subtype(type_decl, discrim_part, ancestor, true);
  }
  // A constructor that yields nothing is turned into a plastic formal here, so the setters below
  // work on a real subtype.
  if (is_null_subtype_ref(result)) return {new_plastic_first_subtype(), FORMAL_PLASTIC};
  if (prefix.is_limited) ft_mark_limited(result);
  if (saw_and) set_subtype_interface_list(result, progenitors);
  return {result, FORMAL_DERIVED};
}

// INTERFACE [AND interface_list] (Ada 2005).
static subtype_ref ft_parse_interface(subtype_sym_ref type_decl, region_ref discrim_part,
                                      const formal_prefix_struct &prefix) {
  tm_advance();
  // An interface is built as a private type that is abstract and tagged whatever the prefix says;
  // what makes it an interface is the kind set below.
  subtype_ref result = new_private_first_subtype(type_decl, discrim_part, true, true, prefix.is_limited);
  // One kind is chosen even if several words were given, and the first test that holds wins: with
  // both LIMITED and TASK in the prefix the result is LIMITED_INTERFACE.
  subtype_interface_kind_enum kind = NON_LIMITED_INTERFACE;
  if (prefix.is_limited)
    kind = LIMITED_INTERFACE;
  else if (prefix.is_synchronized)
    kind = SYNCHRONIZED_INTERFACE;
  else if (prefix.is_protected)
    kind = PROTECTED_INTERFACE;
  else if (prefix.is_task)
    kind = TASK_INTERFACE;
  set_subtype_interface_kind(result, kind);
  if (kind != NON_LIMITED_INTERFACE) set_subtype_is_nonlimited(result, false);
  if (prs_cur() == AND) {
    tm_advance();
    // A list the subtype already has is reused. Otherwise an empty one is attached first and then
    // filled through the same pointer, so the parsed interfaces end up in the subtype's own list.
    interface_list_struct *list = subtype_interface_list(result);
    if (list == nullptr) {
      list = static_cast<interface_list_struct *>(mr_alloc(mr_the_current_heap, sizeof(interface_list_struct)));
      *list = interface_list_struct{};
      set_subtype_interface_list(result, list);
    }
    prs_parse_interface_list(list);
  }
  if (prefix.is_limited) ft_mark_limited(result);
  return result;
}

// The checks on formal array and access types, at the definition.
static void ft_check_array_or_access(subtype_ref type, source_position def_pos) {
  // Both formal classes rely on one test: a subtype without an originating symbol was not named by
  // a declaration but made on the spot by a constraint. For example, ACCESS String passes, while
  // ACCESS String (1 .. 5) designates such an unnamed subtype and is reported. Null and plastic
  // subtypes are passed over, their errors being reported elsewhere.
  if (is_null_subtype_ref(type) || subtype_is_plastic(type)) return;
  if (subtype_is_access_to_obj(type)) {
    subtype_ref designated = access_to_obj_subtype_designated_subtype(type);
    if (!is_null_subtype_ref(designated) && !subtype_is_plastic(designated) &&
        is_null_sym_ref(subtype_originating_sym(designated)))
      error_msg("12.1(7)", def_pos, nullptr, "The designated subtype of a formal access %s",
                "type cannot have an explicit constraint");
    return;
  }
  if (!subtype_is_array(type)) return;
  subtype_ref component = array_subtype_component_subtype(type);
  if (!is_null_subtype_ref(component) && !subtype_is_plastic(component) &&
      is_null_sym_ref(subtype_originating_sym(component)))
    error_msg("12.1(7)", def_pos, nullptr, "The component subtype of a formal array %s",
              "type cannot have an explicit constraint");
  // Index subtypes are examined only for a constrained array. There ARRAY (Index) passes, while an
  // index written as a range has no named subtype and is reported.
  if (!subtype_is_constrained(type)) return;
  array_index_subtype_iterator it;
  start_array_index_subtype_iterator(&it, type);
  subtype_ref index;
  while (get_next_index_subtype(&it, &index)) {
    if (is_null_subtype_ref(index) || is_null_sym_ref(subtype_originating_sym(index))) {
      error_msg("12.5.3(3)", def_pos, nullptr, "The index subtype of a formal array %s",
                "type cannot have an explicit constraint");
      // One message is enough for the whole definition, however many indexes are at fault.
      break;
    }
  }
}

static void ft_match_box() { tm_match(BOX); }

// Scalar, array and access formal types; the prefix keywords are reported
// and ignored.
static subtype_ref ft_parse_other(const formal_prefix_struct &prefix, source_position def_pos) {
  // These three messages come before the switch consumes anything, so the current token is still
  // the first one of the definition and its name can be quoted. The flags have no further effect
  // here.
  if (prefix.is_abstract)
    error_msg("12.5(2)", prs_cur_pos(), "Continuing ABSTRACT ignored", "ABSTRACT unexpected with %s",
              prs_cur_print_name());
  if (prefix.is_limited)
    error_msg("12.5(2)", prs_cur_pos(), "Continuing LIMITED ignored", "LIMITED unexpected with %s",
              prs_cur_print_name());
  if (prefix.is_tagged)
    error_msg("12.5(2)", prs_cur_pos(), "Continuing. TAGGED ignored", "TAGGED unexpected with %s",
              prs_cur_print_name());
  subtype_ref result = NULL_SUBTYPE_REF;
  switch (prs_cur()) {
    // In the scalar forms a box stands where bounds, digits, delta or modulus would be, so the
    // constructors get null trees. The three tokens of (<>) give an enumeration type.
    case lc_left_paren:
      tm_advance();
      ft_match_box();
      tm_match(lc_right_paren);
      result = new_enumeration_first_subtype();
      break;
    case RANGE:
      tm_advance();
      ft_match_box();
      result = new_signed_integer_first_subtype(NULL_TREE_REF, NULL_TREE_REF);
      break;
    case MOD:
      tm_advance();
      ft_match_box();
      result = new_modular_first_subtype(NULL_TREE_REF);
      break;
    case DIGITS:
      tm_advance();
      ft_match_box();
      result = new_float_first_subtype(NULL_TREE_REF);
      break;
    case DELTA:
      tm_advance();
      ft_match_box();
      // What follows the first box decides the kind: DELTA <> DIGITS <> is decimal fixed point,
      // DELTA <> alone is ordinary fixed point.
      if (prs_cur() == DIGITS) {
        tm_advance();
        ft_match_box();
        result = new_decimal_fixed_first_subtype(NULL_TREE_REF, NULL_TREE_REF);
      } else {
        result = new_ordinary_fixed_first_subtype(NULL_TREE_REF, NULL_TREE_REF, NULL_TREE_REF);
      }
      break;
    case ARRAY:
      // The parser for ordinary array definitions is used and takes the ARRAY token itself. The
      // rules peculiar to formal types are checked afterwards, at the saved start of the
      // definition.
      result = prs_parse_array_type_definition();
      ft_check_array_or_access(result, def_pos);
      break;
    // ft_parse_definition calls this function only on the tokens listed there, so ACCESS is the
    // only one left for the default.
    default:  // ACCESS
      result = prs_parse_access_type_definition(false);
      ft_check_array_or_access(result, def_pos);
      break;
  }
  return result;
}

static const char *ft_ignored_keyword_action(lexical_class_enum c) {
  switch (c) {
    case TASK: return "ignoring keyword TASK";
    case PROTECTED: return "ignoring keyword PROTECTED";
    case SYNCHRONIZED: return "ignoring keyword SYNCHRONIZED";
    default: return "ignoring keyword INTERFACE";
  }
}

// The formal type definition after IS.
static formal_def_struct ft_parse_definition(subtype_sym_ref type_decl, region_ref discrim_part,
                                             source_position def_pos) {
  // Modifier words set a flag and go round again; a token that settles the form of the definition
  // returns. ABSTRACT TAGGED LIMITED PRIVATE thus takes three rounds to collect flags and a fourth
  // to reach ft_parse_private with all three set.
  formal_prefix_struct prefix{};
  for (;;) {
    lexical_class_enum c = prs_cur();
    switch (c) {
      case LIMITED:
        tm_advance();
        // Only reports. The loop then judges the next token by its own case, so parsing goes on
        // normally after the message.
        if (fdrv_opts.ada2005_mode && prs_cur() != NEW && prs_cur() != PRIVATE && prs_cur() != INTERFACE_TOKEN)
          error_msg(nullptr, prs_cur_pos(), "continuing", "expecting keyword PRIVATE/INTERFACE/NEW in type declaration");
        prefix.is_limited = true;
        continue;
      case ABSTRACT:
        // A word in the wrong order is reported but still counts, so TAGGED ABSTRACT PRIVATE gives
        // the same flags as the right order.
        if (prefix.is_tagged)
          error_msg("12.5.1(2)", prs_cur_pos(), "Continuing", "ABSTRACT unexpected after TAGGED");
        else if (prefix.is_limited)
          error_msg("12.5.1(2)", prs_cur_pos(), "Continuing", "ABSTRACT unexpected after LIMITED");
        tm_advance();
        prefix.is_abstract = true;
        continue;
      case TAGGED:
        if (prefix.is_limited) error_msg("12.5.1(2)", prs_cur_pos(), "Continuing", "TAGGED unexpected after LIMITED");
        tm_advance();
        prefix.is_tagged = true;
        continue;
      case TASK:
      case PROTECTED:
      case SYNCHRONIZED:
        if (fdrv_opts.ada2005_mode) {
          tm_advance();
          if (prs_cur() != INTERFACE_TOKEN)
            error_msg("12.5.5(2)", prs_cur_pos(), "continuing", "expecting keyword INTERFACE in type declaration");
          // Uses c, the token the round began with, because the current token has already moved
          // on.
          if (c == TASK) prefix.is_task = true;
          if (c == PROTECTED) prefix.is_protected = true;
          if (c == SYNCHRONIZED) prefix.is_synchronized = true;
          continue;
        }
        // Outside Ada 2005 these three words join INTERFACE: the keyword is reported as ignored,
        // and the definition is parsed as a derived type with the keyword in the place of NEW.
        [[fallthrough]];
      case INTERFACE_TOKEN:
        if (!fdrv_opts.ada2005_mode) {
          error_msg("12.5.5(2)", prs_cur_pos(), ft_ignored_keyword_action(c), " To use interface types, use %s",
                    " -2005 option");
          return ft_parse_derived(type_decl, discrim_part, prefix);
        }
        return {ft_parse_interface(type_decl, discrim_part, prefix), FORMAL_INTERFACE};
      case NEW:
        return ft_parse_derived(type_decl, discrim_part, prefix);
      case PRIVATE:
        return {ft_parse_private(type_decl, discrim_part, prefix), FORMAL_PRIVATE};
      case lc_left_paren:
      case RANGE:
      case MOD:
      case DIGITS:
      case DELTA:
      case ARRAY:
      case ACCESS:
        return {ft_parse_other(prefix, def_pos), FORMAL_OTHER};
      default:
        error_msg("12.5(2)", prs_cur_pos(), "Ignoring formal type parameter",
                  "%s unexpected in generic formal type definition", prs_cur_print_name());
        err_ignore_up_to_semicolon();
        return {new_plastic_first_subtype(), FORMAL_PLASTIC};
    }
  }
}

// Does nothing on a null subtype, so callers can pass a related subtype without testing that it
// exists.
static void ft_give_slot(region_ref region, subtype_ref subtype) {
  if (is_null_subtype_ref(subtype)) return;
  set_subtype_ili_slot(subtype, region_allocate_ili_ref_slot(region));
}

// The steps depend on their order. The name is introduced first, then discriminants and definition
// are parsed, then the subtype is attached to the symbol, and only then does the declaration
// become visible. Slots and the generic formal mark come last and are skipped for a plastic type.
void prs_parse_formal_type_declaration() {
  source_position type_pos = prs_cur_pos();
  tm_match(TYPE);
  source_position name_pos = prs_cur_pos();
  designator_ptr name;
  if (prs_cur() == IDENTIFIER) {
    name = new_designator(tm_current_token());
    tm_advance();
  } else {
    error_msg("12.5(2)", name_pos, "Continuing", "IDENTIFIER expected, not %s", prs_cur_print_name());
    // The offending token names the type, so that every later use of the
    // declaration finds a designator.
    name = prs_cur() == CHAR_LIT ? new_designator(tm_current_token())
                                 : new_dummy_designator(prs_cur_print_name(), name_pos);
    // Skips the offending token unless it can start or end what follows. In TYPE IS PRIVATE the
    // name is missing, and IS must stay current for the match below.
    if (prs_cur() != IS && prs_cur() != lc_semicolon && prs_cur() != lc_left_paren && prs_cur() != lc_eof)
      tm_advance();
  }
  prs_set_designator_span(name, type_pos, NULL_SOURCE_POSITION);
  subtype_sym_ref type_decl = new_subtype_sym(name);
  sym_ref type_sym = subtype_sym_to_sym(type_decl);
  vis_introduce(type_sym);

  region_ref discrim_part = NULL_REGION_REF;
  if (prs_cur() == lc_left_paren) {
    discrim_part = prs_parse_discriminant_part(type_decl);
    if (!is_null_region_ref(discrim_part)) set_region_containing_sym(discrim_part, type_sym);
  }
  tm_match(IS);
  source_position def_pos = prs_cur_pos();
  formal_def_struct def = ft_parse_definition(type_decl, discrim_part, def_pos);
  subtype_ref type = def.subtype;
  // The symbol must not be left without a subtype, so a failed definition gets a plastic one, and
  // the class is changed with it to skip the checks below.
  if (is_null_subtype_ref(type)) {
    type = new_plastic_first_subtype();
    def.formal_class = FORMAL_PLASTIC;
  }

  set_subtype_sym_subtype(type_decl, type);
  vis_make_introduced_declarations_visible();
  prs_set_designator_span(name, NULL_SOURCE_POSITION, prs_cur_pos());

  if (def.formal_class != FORMAL_PLASTIC && !subtype_is_plastic(type)) {
    // Gives the formal its name as origin. ft_check_array_or_access looks for this when a later
    // formal uses the type as a component, index or designated subtype.
    set_subtype_originating_sym_if_null(type, type_sym);
    bool is_derived = def.formal_class == FORMAL_DERIVED;
    if (!is_null_region_ref(discrim_part)) {
      // Discriminants count only if they are known and declared here; an unknown part (<>) or
      // inherited ones do not trigger the first two messages.
      bool own_known = subtype_has_known_discrims(type) && !subtype_discrims_were_inherited(type);
      // At most one message is given, most specific first. A derived formal with its own
      // discriminants gets the default expression message if they have defaults and the general
      // one otherwise. The declaration is kept in each case.
      if ((def.formal_class == FORMAL_PRIVATE || is_derived) && own_known && subtype_discrims_have_defaults(type))
        error_msg("12.5.1(4)", name_pos, "Continuing", "A formal subtype with a known discriminant part %s",
                  "cannot have a default expression for a discriminant");
      else if (is_derived && own_known)
        error_msg("12.5.1(11)", name_pos, "Continuing", "A formal derived type cannot have a known %s",
                  "discriminant part");
      else if (def.formal_class != FORMAL_PRIVATE && !is_derived)
        error_msg("12.5(6)", name_pos, "Continuing", "Only a private or derived formal subtype can %s",
                  "have a discriminant part");
    }

    region_ref region = sym_containing_region(type_sym);
    if (is_null_region_ref(region)) region = vis_current_region();
    // Each subtype that can differ between instances needs a slot of its own: the type, the base
    // subtype of a scalar, the classwide subtype of a tagged type and the separate full view of a
    // derived type.
    ft_give_slot(region, type);
    if (subtype_is_scalar(type)) ft_give_slot(region, subtype_base_subtype(type));
    if (subtype_is_tagged(type) && !subtype_is_classwide(type))
      ft_give_slot(region, classwide_subtype_of_tagged_subtype(type));
    if (is_derived) {
      subtype_ref full = full_view_of_first_subtype(type);
      // Subtype and context are both compared: a full view identical to the type has its slot
      // already and must not be given a second one.
      if (!is_null_subtype_ref(full) && !subtype_is_plastic(full) &&
          (full.subtype_ref_subtype != type.subtype_ref_subtype || full.subtype_ref_context != type.subtype_ref_context))
        ft_give_slot(region, full);
    }

    // Later parsing relies on this mark; for example, representation items naming the type are
    // refused because of it.
    set_subtype_is_generic_formal(type);
    if (subtype_is_composite(type)) init_composite_type_limitedness_and_extra_ops(type);
    if (is_derived) subtype_inherit_primitive_subprograms(type);
  }
}
