// Record representation clauses: for R use record [at mod A;] { C at P
// range F .. L; } end record; records that the layout of R is specified,
// the alignment of the mod clause and the storage place of each component
// named; the layout itself is computed later from these.
#include "p_parse_util.h"

#include "expressions.h"
#include "p_error_recovery.h"
#include "p_expr.h"
#include "p_names.h"
#include "p_pragmas.h"
#include "p_rep_clause.h"
#include "rep_items.h"
#include "symbols.h"
#include "types.h"
#include "uint.h"

namespace {

// The logical position a record's region is entered at, so that every
// component and discriminant resolves by its direct name.
constexpr logical_position RECORD_REP_REGION_MARK = 3000000;

// A plastic tree stands for a construct already found in error, so callers treat it like a null
// tree and add no message of their own.
bool record_rep_is_plastic(tree_ref tree) {
  return is_null_tree_ref(tree) || tree_kind(tree_ref_info(tree)) == tr_plastic;
}

// The fallback is the token position the caller saved before parsing the expression; it serves
// when the tree is null or carries no location.
source_position record_rep_position(tree_ref tree, source_position fallback) {
  if (is_null_tree_ref(tree) || tree_ref_info(tree)->tree_location == nullptr) return fallback;
  return tree_source_position(tree_ref_info(tree));
}

// Null means the value is not known here. The range checks in record_rep_component_clause skip a
// null operand instead of reporting it.
ui_ptr record_rep_value(tree_ref tree) {
  ui_ptr value = tree_ref_known_integer_value(tree);
  return known_value_is_present(value) ? value : nullptr;
}

// The record first subtype the clause names; null (after the message when
// there is one) when the clause is to be skipped.
subtype_ref record_rep_first_subtype(tree_ref name) {
  tree_struct *tree = tree_ref_info(name);
  // The caller has not matched RECORD yet, so this is the position of that token, and the messages
  // below point at it.
  source_position where = prs_cur_pos();
  bool is_subtype = tree != nullptr && tree->tree_kind == tr_sym &&
                    sym_kind(tree->tree_suboperands.sym_suboperands.sym) == SYM_KIND_SUBTYPE;
  subtype_sym_ref subtype_sym = NULL_SUBTYPE_SYM_REF;
  if (is_subtype) {
    subtype_sym =
        sym_to_subtype_sym(sym_with_improvement(name.tree_context, tree->tree_suboperands.sym_suboperands.sym));
    subtype_ref subtype = subtype_sym_subtype(subtype_sym);
    // A missing or plastic subtype ends the clause without a message from here.
    if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return NULL_SUBTYPE_REF;
  }
  // When the name is not a subtype, subtype_sym is still null; the first operand keeps it from
  // reaching is_first_subtype_sym.
  if (!is_subtype || !is_first_subtype_sym(subtype_sym)) {
    error_msg("13.1(8)", where, "ignoring record representation clause",
              "the local name in a type-related representation item %s", "must denote a first subtype");
    return NULL_SUBTYPE_REF;
  }
  subtype_ref subtype = subtype_sym_subtype(subtype_sym);
  if (!subtype_is_record(subtype)) {
    error_msg("13.5.1(8)", where, "ignoring record representation clause",
              "the local name in a record representation clause %s %s", "must denote a record subtype or",
              "a record extension subtype");
    return NULL_SUBTYPE_REF;
  }
  // prs_parse_record_rep_completion sets this mark on the first accepted clause, which is how a
  // second clause for the same record is caught.
  if (record_subtype_layout_is_directly_specified(subtype)) {
    error_msg("13.1(9)", where, "ignoring record representation clause",
              "only one record representation clause allowed %s", "per record subtype");
    return NULL_SUBTYPE_REF;
  }
  return subtype;
}

// The component a component clause names; null after the message, the
// clause being skipped through its semicolon.
obj_sym_ref record_rep_component(source_position where, const char *text) {
  // The name resolves inside the record region that prs_parse_record_rep_completion has entered,
  // so this must run before the matching vis_exit_region.
  tree_ref name = prs_parse_representation_item_name(true, false);
  if (record_rep_is_plastic(name)) return NULL_OBJ_SYM_REF;
  tree_struct *tree = tree_ref_info(name);
  bool is_component = false;
  obj_sym_ref component = NULL_OBJ_SYM_REF;
  if (tree->tree_kind == tr_sym && sym_kind(tree->tree_suboperands.sym_suboperands.sym) == SYM_KIND_OBJ) {
    component = sym_to_obj_sym(sym_with_improvement(name.tree_context, tree->tree_suboperands.sym_suboperands.sym));
    obj_kind_enum kind = obj_sym_kind(component);
    // Discriminants are stored in the record like other components, so they may be given a place
    // too.
    is_component = kind == OBJ_KIND_COMPONENT || kind == OBJ_KIND_DISCRIM;
  }
  if (!is_component) {
    error_msg("13.5.1(9)", where, "ignoring component clause", "the direct name %s is not a component of the record type",
              text);
    return NULL_OBJ_SYM_REF;
  }
  // In a record extension the parent part already has its layout, so a component that comes from
  // the parent cannot be placed again.
  if (component_is_inherited(component)) {
    error_msg("13.5.1(9)", where, "ignoring component clause", "the component %s is inherited and therefore cannot %s",
              text, "appear in a component clause");
    return NULL_OBJ_SYM_REF;
  }
  return component;
}

// One component clause, the current token being its identifier.
void record_rep_component_clause() {
  source_position where = prs_cur_pos();
  // This looks one token ahead while the identifier stays current. A tick after it means an
  // attribute designator such as C'Name, which is refused before any name resolution.
  if (prs_next() == TIC) {
    error_msg("13.5.1(9)", where, "ignoring component clause", "no implementation-defined attribute designators for %s",
              "implicit components are supported by this implementation");
    err_ignore_through_semicolon();
    return;
  }
  // The text outlives the token: the spelling is interned.
  const char *text = prs_cur_text();
  obj_sym_ref component = record_rep_component(where, text);
  if (component.sym_ref_sym == nullptr) {
    // The semicolon must be consumed here, because the loop in prs_parse_record_rep_completion
    // expects the next identifier or END RECORD as current token.
    err_ignore_through_semicolon();
    return;
  }
  tm_match(AT);
  source_position position_where = prs_cur_pos();
  tree_ref position = prs_parse_static_int_expr();
  tm_match(RANGE);
  source_position first_where = prs_cur_pos();
  tree_ref first_bit = prs_parse_static_int_simple_expr();
  tm_match(DOT_DOT);
  source_position last_where = prs_cur_pos();
  tree_ref last_bit = prs_parse_static_int_simple_expr();
  tm_match(lc_semicolon);
  // The whole clause has been consumed by now, semicolon included, so this and the later returns
  // need no skipping.
  if (record_rep_is_plastic(position) || record_rep_is_plastic(first_bit) || record_rep_is_plastic(last_bit)) return;
  ui_ptr p = record_rep_value(position);
  ui_ptr f = record_rep_value(first_bit);
  ui_ptr l = record_rep_value(last_bit);
  const char *action = "continuing without specifying this component";
  if (p != nullptr && ui_is_negative(p)) {
    error_msg("13.5.1(10)", record_rep_position(position, position_where), action,
              "the value of position must be non-negative");
    return;
  }
  if (f != nullptr && ui_is_negative(f)) {
    error_msg("13.5.1(10)", record_rep_position(first_bit, first_where), action,
              "the value of first_bit must be non-negative");
    return;
  }
  // A last bit one below the first describes a component of zero bits and is accepted. With
  // first_bit 8, the limit is 7: last_bit 7 passes and 6 is rejected. An unknown bound skips the
  // test.
  if (f != nullptr && l != nullptr && ui_is_less_than(l, ui_diff(f, &ui_one))) {
    error_msg("13.5.1(10)", record_rep_position(last_bit, last_where), action,
              "the value of last_bit must be no less than first_bit-1");
    return;
  }
  // There is no return after this message: the later clause replaces the earlier one, as the
  // action text says.
  if (component_storage_place_is_directly_specified(component))
    error_msg("13.5.1(11)", record_rep_position(position, position_where), "ignoring previous specification",
              "component_clause already specified for this component");
  specify_component_storage_place(component, position, first_bit, last_bit);
}

}  // namespace

void prs_parse_record_rep_completion(tree_ref name) {
  subtype_ref subtype = record_rep_first_subtype(name);
  if (is_null_subtype_ref(subtype)) {
    // Component clauses contain semicolons of their own, so the skip has to look for the one that
    // ends the whole declaration. It leaves that semicolon for prs_parse_representation_clause to
    // match.
    err_ignore_up_to_semicolon_ending_decl();
    return;
  }
  // The mark is set before the body is parsed, so it stays set even if a component clause or the
  // body turns out to be in error.
  set_record_subtype_layout_is_directly_specified(subtype);
  specify_record_subtype_rep_position(subtype, the_pragma_position);
  tm_match(RECORD);
  // From here on each way out must call vis_exit_region, or later declarations would be resolved
  // inside the record.
  vis_enter_region(record_subtype_region(subtype), RECORD_REP_REGION_MARK);

  if (prs_cur() == AT) {
    tm_advance();
    tm_match(MOD);
    source_position where = prs_cur_pos();
    tree_ref alignment = prs_parse_static_int_expr();
    if (!record_rep_is_plastic(alignment)) {
      // This is the same state that an alignment attribute clause sets through rep_alignment.
      // Whichever comes first is kept, and the mod clause is then dropped while the component
      // clauses are still processed.
      if (subtype_alignment_is_directly_specified(subtype)) {
        error_msg("13.1(9)", record_rep_position(alignment, where), "ignoring mod clause",
                  "alignment already specified for this record type");
      } else {
        specify_subtype_alignment(subtype, alignment);
        specify_subtype_alignment_position(subtype, the_pragma_position);
      }
    }
    tm_match(lc_semicolon);
  }

  // END RECORD at once is legal, giving a clause with no component clauses. With another token the
  // region is left first and then the rest of the clause is skipped.
  if (prs_cur() != IDENTIFIER && prs_cur() != END_RECORD) {
    error_msg("13.5.1(2)", prs_cur_pos(), "ignoring record representation clause",
              "parse error: expected either an IDENTIFIER or END RECORD");
    vis_exit_region();
    err_ignore_up_to_semicolon_ending_decl();
    return;
  }
  while (prs_cur() == IDENTIFIER) record_rep_component_clause();
  // The region is left before END RECORD is matched; the closing semicolon belongs to the caller.
  vis_exit_region();
  tm_match(END_RECORD);
}
