// Program-unit pragmas Inline and No_Return.
//
// Each argument names subprograms, possibly overloaded: every meaning of the
// name is marked, after following trivial renamings to the subprogram they
// rename. Inline reports how many subprograms it marked to the region state
// of IL generation, which later expands their calls.
#include "diag.h"
#include "expressions.h"
#include "ilgen.h"
#include "lex.h"
#include "options.h"
#include "p_error_recovery.h"
#include "p_names.h"
#include "p_parse_util.h"
#include "p_pragmas.h"
#include "spell.h"
#include "symbols.h"
#include "util.h"

namespace {

// Renamings of renamings are followed at most this often.
constexpr int INLINE_MAX_RENAMING_CHAIN = 1000;

// Takes one renaming step per round and returns the last non-null subprogram reached. If the limit
// is hit, that result may itself still be a renaming.
subp_sym_ref inline_follow_trivial_renamings(subp_sym_ref subp) {
  for (int depth = 0; depth < INLINE_MAX_RENAMING_CHAIN && subp_is_trivial_renaming(subp); depth++) {
    subp_sym_ref renamed = subp_renaming_implemented_by(subp);
    if (renamed.sym_ref_sym == nullptr) break;
    subp = renamed;
  }
  return subp;
}

}  // namespace

// Each round of the outer loop handles one name in the list, and the inner loop handles each
// meaning of it. The current token must be the left parenthesis; the right one is consumed before
// returning.
void prs_pragma_INLINE_or_NO_RETURN(pragma_enum kind, pragma_location_enum location) {
  bool is_inline = kind == pragma_inline;
  const char *pragma_name = is_inline ? "Inline" : "No_Return";
  int subprograms = 0;
  tm_match(lc_left_paren);
  for (;;) {
    // These flags are reset for each name, since the check after the inner loop is about
    // overloadings of a single name. With No_Return (P, F), a procedure P and a function F, F gets
    // the error even though P was accepted.
    bool function_seen = false;
    bool procedure_seen = false;
    source_position last_position = prs_cur_pos();
    tree_list_ref list = prs_parse_program_unit_pragma_name(false);
    // An erroneous head skips the marking for this name, and the loop goes on to the comma or
    // right parenthesis.
    if (list.tree_info != nullptr && list.tree_info->tree_kind != tr_plastic) {
      for (tree_struct *tree = list.tree_info; tree != nullptr; tree = tree->tree_next) {
        if (tree->tree_kind == tr_plastic) continue;
        source_position position = tree_source_position(tree);
        last_position = position;
        stmt_sym_ref pragma_sym = create_pragma_sym(kind, position);
        sym_ref sym = NULL_SYM_REF;
        if (tree->tree_kind == tr_sym)
          sym = sym_with_improvement(list.tree_context, tree->tree_suboperands.sym_suboperands.sym);
        // This must precede the kind test, which accepts nothing but SYM_KIND_SUBP and would
        // otherwise refuse a generic.
        if (!is_null_sym_ref(sym) && sym_kind(sym) == SYM_KIND_GENERIC_SUBP) sym = sym_current_instance(sym);
        if (is_null_sym_ref(sym) || sym_kind(sym) != SYM_KIND_SUBP) {
          error_msg("6.3.2(4)", position, "Ignoring pragma for this name",
                    "Pragma %s may only apply to callable entities or generic subprograms", pragma_name);
          continue;
        }
        subp_sym_ref subp = inline_follow_trivial_renamings(sym_to_subp_sym(sym));
        sym = subp_sym_to_sym(subp);
        if (is_inline) {
          specify_subp_inline(sym);
          if (sourcepos_spanning_info_needed && sym.sym_ref_sym->sym_rep_spec_info != nullptr)
            sym.sym_ref_sym->sym_rep_spec_info->span_info.subp_inline_position = the_pragma_position;
        } else if (!profile_is_function(subp_profile(subp))) {
          specify_subp_no_return(sym);
          if (sourcepos_spanning_info_needed && sym.sym_ref_sym->sym_rep_spec_info != nullptr)
            sym.sym_ref_sym->sym_rep_spec_info->span_info.no_return_position = the_pragma_position;
          procedure_seen = true;
        } else {
          function_seen = true;
        }
        add_sym_to_prag_sym(pragma_sym, sym);
        p_pragma_emit(pragma_sym, position, location);
        subprograms++;
      }
    }
    // Both flags stay false for Inline. For No_Return, a name with functions and procedures gets a
    // warning, and one with functions alone gets an error.
    if (function_seen) {
      if (procedure_seen) {
        warning_msg("2.8(14)", last_position, "ignoring pragma for function overloadings",
                    "Pragma No_Return only applies to procedures, not functions");
      } else {
        error_msg("2.8(14)", last_position, "remove names of functions from pragma",
                  "Pragma No_Return only applies to procedures, not functions");
      }
    }
    if (prs_cur() == lc_comma) {
      tm_advance();
      continue;
    }
    tm_match(lc_right_paren);
    break;
  }
  // The total covers the whole list and counts meanings, not names: Inline (F, G) with three
  // meanings of F and one of G reports 4.
  if (is_inline && subprograms > 0) region_state_inline_pragma_analyzed(subprograms);
}

void prs_pragma_INLINE(pragma_location_enum location) { prs_pragma_INLINE_or_NO_RETURN(pragma_inline, location); }

void prs_pragma_NO_RETURN(pragma_location_enum location) {
  prs_pragma_INLINE_or_NO_RETURN(pragma_no_return, location);
}

bool prs_pragma_is_prog_unit_pragma(const token_struct *token) {
  if (token == nullptr || token->tok_lexical_class != IDENTIFIER || token->tok_un.tok_un_string == nullptr)
    return false;
  const char *text = token->tok_un.tok_un_string->sp_chars;
  return strcaseeq(text, "INLINE") || strcaseeq(text, "NO_RETURN") || strcaseeq(text, "SUPPRESS") ||
         strcaseeq(text, "UNSUPPRESS") || prs_pragma_is_lib_unit_pragma(token);
}
