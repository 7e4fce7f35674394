// Pragma Apart: objects placed apart in a named segment.
//
// Apart ([Entity =>] local_name, [Segment =>] "segment name") marks every
// object the local name denotes as placed apart, with the segment name the
// back end puts it in. The segment name reaches the generated C, so it is
// taken only when it is a symbol the linker can take.
#include "diag.h"
#include "expressions.h"
#include "p_error_recovery.h"
#include "p_names.h"
#include "p_parse_util.h"
#include "p_pragmas.h"
#include "spell.h"
#include "stmt_syms.h"
#include "symbols.h"
#include "sym_kinds.h"
#include "tokens.h"

namespace {

const char *const APART_REFERENCE = "x.x.x(x)";

// The values are bits, so they can be gathered in one mask, and their order matters: shifting
// right by one steps through the positional arguments, from 2 (entity) to 1 (segment) to 0
// (nothing more expected).
constexpr index_type APART_ENTITY = 2;
constexpr index_type APART_SEGMENT = 1;

const index_record_type apart_array[] = {{"entity", APART_ENTITY}, {"segment", APART_SEGMENT}, {"bad_state", 0}};

// The text of the current string literal, kept for the whole compilation.
const char *current_string_text() {
  // Reads the string member of the union without testing the token's class, so the current token
  // must be a CHAR_STRING that has not been advanced past. The characters are returned by pointer,
  // not copied.
  const spelling_struct *spelling = tm_current_token()->tok_un.tok_un_string;
  return spelling != nullptr ? spelling->sp_chars : "";
}

}  // namespace

void prs_pragma_APART(pragma_location_enum location) {
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_apart, prs_cur_pos());
  if (prs_cur() != lc_left_paren) {
    prs_pragma_param_missing(APART_REFERENCE, prs_cur_pos());
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
  index_type expected = APART_ENTITY;
  index_type given = 0;
  // require_comma holds from the end of one argument to the next comma; name_just_read tells that
  // a name and its arrow came before the current value; named_used stays set once a name has been
  // seen.
  bool require_comma = false;
  bool name_just_read = false;
  bool named_used = false;
  bool param_error = false;
  tree_list_ref entity = NULL_TREE_REF;
  bool entity_erroneous = false;
  const char *segment = nullptr;
  source_position segment_position = NULL_SOURCE_POSITION;

  if (prs_cur() == lc_right_paren) {
    error_msg(APART_REFERENCE, prs_cur_pos(), "Continuing", "Empty parenthesis not allowed");
    tm_advance();
    param_error = true;
  }
  for (;;) {
    lexical_class_enum cur = prs_cur();
    if (cur == lc_right_paren && !param_error) {
      tm_advance();
      break;
    }
    if (param_error) {
      err_ignore_up_to_semicolon();
      return;
    }
    if (cur == lc_comma) {
      if (require_comma) {
        tm_advance();
        require_comma = false;
        // A string value leaves name_just_read set, so it is cleared here; otherwise the argument
        // after the comma would pass as the value of the earlier name.
        name_just_read = false;
      } else {
        prs_pragma_syntax_error(APART_REFERENCE, prs_cur_pos(), "misplaced comma");
        param_error = true;
      }
      continue;
    }
    if (cur == lc_semicolon) {
      prs_pragma_syntax_error(APART_REFERENCE, prs_cur_pos(), "missing right parenthesis");
      param_error = true;
      continue;
    }
    if (cur == CHAR_STRING) {
      if (require_comma) {
        prs_pragma_syntax_error(APART_REFERENCE, prs_cur_pos(), "comma expected");
        param_error = true;
      } else if (named_used && !name_just_read) {
        // Apart (Entity => X, "S") ends here: a name was used earlier, but none stands before the
        // string.
        error9x_warn83(APART_REFERENCE, prs_cur_pos(), "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_NAMED,
                       PRAG_REMEDY_NAMED, PRAG_ADVISORY_NOTE, "Positional notation not allowed after named notation");
        param_error = true;
      } else if (expected == APART_SEGMENT) {
        segment = current_string_text();
        segment_position = prs_cur_pos();
        tm_advance();
        // The segment is the last argument: a further string by position is
        // reported, not taken as the segment again.
        given |= APART_SEGMENT;
        if (!named_used) expected = 0;
        require_comma = true;
      } else if (expected == APART_ENTITY) {
        prs_pragma_must_be(APART_REFERENCE, prs_cur_pos(), "Entity", "a local name object");
        param_error = true;
      } else {
        prs_pragma_syntax_error(APART_REFERENCE, prs_cur_pos(), "character string not expected");
        param_error = true;
      }
      continue;
    }
    if (cur == IDENTIFIER && prs_next() == RIGHT_SHAFT) {
      if (require_comma) {
        prs_pragma_syntax_error(APART_REFERENCE, prs_cur_pos(), "comma expected");
        param_error = true;
        continue;
      }
      // An unknown name gives 0 and is not reported yet; the message comes when the value after
      // the arrow is read with nothing expected.
      expected = set_index(prs_cur_text(), apart_array, 2);
      source_position name_position = prs_cur_pos();
      tm_advance();
      tm_advance();
      // A name may repeat an argument given by position: in Apart (X, Entity => Y), X leaves given
      // at 2, so 2 & 2 is non-zero and the second entity is refused.
      if (expected != 0 && (given & expected) != 0) {
        error9x_warn83(APART_REFERENCE, name_position, "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_NOT_VISIBLE,
                       PRAG_REMEDY_ARGUMENT, PRAG_ADVISORY_NOTE, "Only one %s parameter allowed",
                       expected == APART_SEGMENT ? "SEGMENT" : "ENTITY");
        param_error = true;
      }
      name_just_read = true;
      named_used = true;
      given |= expected;
      continue;
    }
    if (cur == IDENTIFIER) {
      if (require_comma) {
        prs_pragma_syntax_error(APART_REFERENCE, prs_cur_pos(), "comma expected");
        param_error = true;
        continue;
      }
      if (named_used && !name_just_read) {
        error9x_warn83(APART_REFERENCE, prs_cur_pos(), "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_NAMED,
                       PRAG_REMEDY_NAMED, PRAG_ADVISORY_NOTE, "Positional notation not allowed after named notation");
        param_error = true;
        continue;
      }
      switch (expected) {
        case APART_SEGMENT:
          prs_pragma_must_be(APART_REFERENCE, prs_cur_pos(), "The segment name", "a character string");
          param_error = true;
          break;
        case APART_ENTITY:
          entity = prs_parse_representation_item_name(false, true);
          if (entity.tree_info == nullptr || entity.tree_info->tree_kind == tr_plastic) {
            entity_erroneous = true;
            param_error = true;
          }
          break;
        case 0:
          // An unknown argument name, or past the last argument.
          prs_pragma_too_many_params(APART_REFERENCE, prs_cur_pos());
          param_error = true;
          break;
        default:
          internal_msg(prs_cur_pos(), "Continuing", "Invalid state in prs_apart_params");
          param_error = true;
          break;
      }
      if (param_error) continue;
      given |= expected;
      // After a positional entity this gives 2 >> 1 = 1, so a string is due next. With named
      // notation the value stays, since the next argument has to bring its own name.
      if (!named_used) expected = static_cast<index_type>(expected >> 1);
      require_comma = true;
      name_just_read = false;
      continue;
    }
    error_msg(APART_REFERENCE, prs_cur_pos(), "Skipping to semicolon", "Invalid parameter");
    param_error = true;
  }

  // The entity may still be null here, as in Apart (Segment => "S"); that case ends in the message
  // that an object is needed.
  add_expr_to_prag_sym(pragma_sym, entity);
  if (!entity_erroneous) {
    if (entity.tree_info != nullptr && tree_ref_is_object(entity)) {
      // The segment name ends up in the generated declaration of the
      // object: anything but a linker symbol is refused.
      if (segment != nullptr && !prs_is_linker_symbol(segment, false)) {
        prs_pragma_must_be(APART_REFERENCE, segment_position, "The segment name", "a linker symbol");
        // The name is dropped but the objects are still marked apart, with a null segment name, as
        // when no segment was given.
        segment = nullptr;
      }
      tree_iterator iter;
      start_tree_iter_over(&iter, &entity);
      for (tree_struct *tree = get_next_tree(&iter); tree != nullptr; tree = get_next_tree(&iter)) {
        // One name can yield several trees; those that are not symbols of objects are passed over
        // without a message.
        if (tree->tree_kind != tr_sym) continue;
        sym_ref sym = tree->tree_suboperands.sym_suboperands.sym;
        if (sym.sym_ref_sym == nullptr || sym_kind(sym) != SYM_KIND_OBJ) continue;
        obj_sym_ref obj = sym_to_obj_sym(sym_with_improvement(entity.tree_context, sym));
        specify_obj_is_apart(obj);
        specify_obj_segment_name(obj, segment);
      }
    } else {
      prs_pragma_must_be(APART_REFERENCE, prs_cur_pos(), "Objname", "an object");
    }
  }
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
}
