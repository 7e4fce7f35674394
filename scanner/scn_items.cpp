// Declarative items, program units and bodies; the classification of the
// tokens whose meaning depends on what follows them.
#include <string>
#include <vector>

#include "cmt.h"
#include "options.h"
#include "reg_file.h"
#include "scn_internal.h"
#include "scn_limited.h"

using namespace scn;

namespace {

// Only these two contexts enter names in the unit register. Items nested in a specification or a
// declarative part are scanned under other contexts, so the register_* helpers pass over them.
bool registers(prog_unit_context_enum ctx) { return ctx == PROG_UNIT_AS_LIB_UNIT || ctx == PROG_UNIT_AS_SUBUNIT; }

// A library unit under its own name, a subunit under parent.name.
void register_unit_or_subunit(prog_unit_context_enum ctx, const char *parent, const char *name, unit_kind_enum lib_kind,
                              unit_kind_enum subunit_kind) {
  // A context other than these two registers nothing. For a subunit Q of parent P, the entry is
  // the joined name P.Q under subunit_kind; as a library unit the same Q would be entered alone
  // under lib_kind.
  if (ctx == PROG_UNIT_AS_LIB_UNIT) {
    register_found_unit(name, lib_kind);
  } else if (ctx == PROG_UNIT_AS_SUBUNIT) {
    register_found_unit(join_unit_name(parent, name), subunit_kind);
  }
}

void register_plain(prog_unit_context_enum ctx, const char *name, unit_kind_enum kind) {
  if (registers(ctx)) register_found_unit(name, kind);
}

// Tells a statement from a declaration by one token of lookahead: "X := 1;" and "Put (X);" count
// as statements, while "X : Integer;" and "X, Y : Integer;" do not, because a colon or comma
// follows the name.
bool identifier_begins_statement() {
  if (!at(IDENTIFIER)) return false;
  lexical_class_enum n = next_class();
  return n == lc_left_paren || n == lc_period || n == IS_ASSIGNED;
}

// ':=' expression, with '=' taken for ':=' (and reported).
void init_opt() {
  if (at(IS_ASSIGNED) || at(lc_equal)) {
    match(IS_ASSIGNED);
    scn_parse_expression(0);
  }
}

// {AND name}
void and_names() {
  while (accept(AND)) scn_parse_name();
}

void range_constraint_opt() {
  if (accept(RANGE)) scn_parse_range();
}

void scn_parse_item_dispatch(prog_unit_context_enum ctx, const char *parent, bool limited_view);

// ---------------------------------------------------------------------------
// Types

void scn_parse_discrim_spec() {
  defining_identifier_list();
  match(lc_colon);
  if (accept(NOT)) match(NuLL);
  if (accept(ACCESS)) {
    scn_parse_access_completion();
  } else {
    scn_parse_name();
  }
  init_opt();
}

void scn_parse_discrim_spec_opt() {
  // Without an opening parenthesis nothing is consumed, so callers can use this for types with and
  // without discriminants. The form "(<>)", unknown discriminants, is a single BOX token and has
  // no specifications to loop over.
  if (!accept(lc_left_paren)) return;
  if (at(BOX)) {
    promote();
    match(lc_right_paren);
    return;
  }
  for (;;) {
    scn_parse_discrim_spec();
    if (!accept(lc_semicolon)) break;
  }
  match(lc_right_paren);
}

// Covers the three index forms after reading one leading expression. "Positive range <>" reads
// Positive, then RANGE and BOX; "Integer range 1 .. 5" reads a range after RANGE; "1 .. 10" reads
// 1, then DOT_DOT and 10. A lone subtype name ends after the expression.
void scn_parse_array_index() {
  scn_parse_expression(0);
  if (accept(RANGE)) {
    if (!accept(BOX)) scn_parse_range();
  } else if (accept(DOT_DOT)) {
    scn_parse_expression(0);
  }
}

// A component or array element definition.
void component_definition() {
  accept(ALIASED);
  if (accept(NOT)) match(NuLL);
  if (accept(ACCESS)) {
    scn_parse_access_completion();
  } else {
    scn_parse_subtype_ind();
  }
}

void scn_parse_array() {
  match(ARRAY);
  match(lc_left_paren);
  for (;;) {
    scn_parse_array_index();
    if (!accept(lc_comma)) break;
  }
  match(lc_right_paren);
  match(OF);
  component_definition();
}

void scn_parse_comp_list();

void scn_parse_comp_decl() {
  defining_identifier_list();
  match(lc_colon);
  component_definition();
  init_opt();
  match(lc_semicolon);
}

void scn_parse_variant_part() {
  match(CASE);
  match(IDENTIFIER);
  match(IS);
  while (at(PRAGMA)) scn_parse_pragma_stmt();
  // scn_parse_comp_list returns at the next WHEN without consuming it, and that is what brings
  // control back here for the following variant. It stops at the END forms in the same way,
  // leaving END_CASE to be matched below.
  while (at(WHEN)) {
    scn_parse_case_choice_s();
    scn_parse_comp_list();
  }
  match(END_CASE);
  match(lc_semicolon);
}

void scn_parse_comp_list() {
  // Component lists and variant parts call each other, so nested variants recurse through this
  // function; the guard is taken here so that each such level counts towards the nesting bound.
  nesting_guard level;
  for (;;) {
    switch (la_class()) {
      case IDENTIFIER:
        scn_parse_comp_decl();
        break;
      case PRAGMA:
        scn_parse_pragma_stmt();
        break;
      case CASE:
        scn_parse_variant_part();
        break;
      case NuLL:
        promote();
        match(lc_semicolon);
        break;
      // The terminators are left for the caller, which knows whether END_CASE, END_RECORD or
      // another WHEN is due. End of input has to be among them, or the loop would have nothing
      // left to stop it.
      case END_RECORD:
      case END_CASE:
      case END:
      case WHEN:
      case lc_eof:
        return;
      // The unexpected token is reported but not consumed. Returning, rather than looping, keeps
      // the same token from being reported over and over.
      default:
        scn_parse_error("scn_parse_comp_decl");
        return;
    }
  }
}

// RECORD component list END RECORD; a missing RECORD is reported as inserted.
void scn_parse_record_type() {
  match(RECORD);
  scn_parse_comp_list();
  match(END_RECORD);
}

void scn_parse_type_extension() {
  switch (la_class()) {
    case RECORD:
      scn_parse_record_type();
      return;
    case PRIVATE:
    case NULL_RECORD:
      promote();
      return;
    // "with null" without RECORD is reported and then accepted as an empty extension, so the
    // caller still sees the type as an extension and goes on to its semicolon.
    case NuLL:
      scn_parse_error("Found NULL, presuming NULL RECORD");
      promote();
      return;
    // Taken for an extension whose RECORD keyword is missing: scn_parse_record_type tries to match
    // RECORD, which reports it, and then reads the components as usual.
    default:
      scn_parse_record_type();
      return;
  }
}

// After NEW: subtype indication {AND name} [WITH extension]. True when
// tagged (an extension follows).
bool derived_rest() {
  scn_parse_subtype_ind();
  and_names();
  if (!accept(WITH)) return false;
  scn_parse_type_extension();
  return true;
}

void scn_parse_enum_id() {
  if (at(IDENTIFIER) || at(CHAR_LIT)) {
    promote();
    return;
  }
  scn_parse_error("scn_parse_enum_id");
  // After a bad literal one token is skipped to make progress, but not a delimiter or the end of
  // input: the caller needs the comma to continue the list and the parenthesis or semicolon to
  // finish it.
  if (!at(lc_right_paren) && !at(lc_comma) && !at(lc_semicolon) && !at_eof()) promote();
}

// The type definition after IS. Returns whether it is tagged.
bool scn_parse_type_def() {
  bool tagged = false;
  // Modifiers such as LIMITED and ABSTRACT are consumed and the loop goes round again; the cases
  // that recognise a definition return. TAGGED is remembered on the way, so "abstract tagged
  // limited record" returns true from the RECORD case.
  for (;;) {
    switch (la_class()) {
      case LIMITED:
      case ABSTRACT:
        promote();
        continue;
      case TAGGED:
        tagged = true;
        promote();
        if (at(lc_semicolon)) return true;  // an incomplete tagged type
        continue;
      case lc_left_paren:
        promote();
        for (;;) {
          scn_parse_enum_id();
          if (!accept(lc_comma)) break;
        }
        match(lc_right_paren);
        return tagged;
      case ACCESS:
        promote();
        scn_parse_access_completion();
        return tagged;
      case NOT:
        promote();
        match(NuLL);
        match(ACCESS);
        scn_parse_access_completion();
        return tagged;
      case ARRAY:
        scn_parse_array();
        return tagged;
      case RANGE:
        promote();
        scn_parse_range();
        return tagged;
      case MOD:
        promote();
        scn_parse_expression(0);
        return tagged;
      case DIGITS:
        promote();
        scn_parse_expression(0);
        range_constraint_opt();
        return tagged;
      // Takes ordinary and decimal fixed point alike. In "delta 0.01 digits 10 range 0.0 .. 99.0"
      // the first expression is 0.01, the one after DIGITS is 10, and the range is read last; both
      // the DIGITS part and the range may be absent.
      case DELTA:
        promote();
        scn_parse_expression(0);
        if (accept(DIGITS)) scn_parse_expression(0);
        range_constraint_opt();
        return tagged;
      case RECORD:
        scn_parse_record_type();
        return tagged;
      case NULL_RECORD:
        promote();
        return tagged;
      case PRIVATE:
        promote();
        while (at(LIMITED) || at(ABSTRACT) || at(TAGGED)) promote();
        return tagged;
      case NEW:
        promote();
        // derived_rest must stand first in the condition: it consumes the rest of the definition,
        // and with tagged on the left a true value would short-circuit the call and leave those
        // tokens unread.
        return derived_rest() || tagged;
      case TASK:
      case PROTECTED:
      case SYNCHRONIZED:
        promote();
        match(INTERFACE_TOKEN);
        and_names();
        return true;
      case INTERFACE_TOKEN:
        promote();
        and_names();
        return true;
      // These tokens can begin a component list but not a type definition, so the definition is
      // read as a record with RECORD missing; matching RECORD reports that.
      case CASE:
      case PRAGMA:
      case NuLL:
        scn_parse_record_type();
        return tagged;
      case IDENTIFIER:
        // A name followed by a comma or colon looks like a component, as in "type T is A, B :
        // Integer;", so a missing RECORD is presumed. Any other name, as in "type T is Integer;",
        // is read as a derived type with NEW missing.
        if (next_class() == lc_comma || next_class() == lc_colon) {
          scn_parse_record_type();
          return tagged;
        }
        match(NEW);
        return derived_rest() || tagged;
      default:
        scn_parse_error("scn_parse_type_def");
        return tagged;
    }
  }
}

void scn_parse_type_item(bool limited_view) {
  match(TYPE);
  // The name token is taken before match moves past it, because the limited view is told of the
  // type only after its definition has been read. It stays null when no identifier is there, and
  // then nothing is declared in the limited view.
  token_struct *identifier = at(IDENTIFIER) ? la() : nullptr;
  match(IDENTIFIER);
  scn_parse_discrim_spec_opt();
  bool tagged = false;
  // Without IS, as in "type T;", the type stays incomplete. With IS the flag is worked out before
  // scn_parse_type_def runs, since that call consumes the TAGGED token the test looks at.
  bool incomplete = true;
  if (accept(IS)) {
    // type T is tagged; declares an incomplete type too.
    incomplete = at(TAGGED) && next_class() == lc_semicolon;
    tagged = scn_parse_type_def();
  }
  if (limited_view && identifier != nullptr && scn_limited_view_ops != nullptr)
    scn_limited_view_ops->type_decl(identifier, tagged, incomplete, la());
  match(lc_semicolon);
}

void scn_parse_subtype_item() {
  match(SUBTYPE);
  match(IDENTIFIER);
  match(IS);
  scn_parse_subtype_ind();
  match(lc_semicolon);
}

// ---------------------------------------------------------------------------
// Objects, numbers, exceptions and renamings

void scn_parse_object_decl() {
  // A colon after the names does not yet say what is declared, so exceptions, numbers, objects and
  // renamings share this path. "Pi : constant := 3.14;" consumes CONSTANT, finds IS_ASSIGNED,
  // skips the type and reaches init_opt with the assignment still ahead.
  defining_identifier_list();
  match(lc_colon);
  if (accept(EXCEPTION)) {
    if (accept(RENAMES)) scn_parse_name();
    match(lc_semicolon);
    return;
  }
  // ALIASED is tried on both sides of CONSTANT, so either order of the two words gets through to
  // the type.
  accept(ALIASED);
  accept(CONSTANT);
  accept(ALIASED);
  if (!at(IS_ASSIGNED)) {  // a number declaration has no type
    if (accept(NOT)) match(NuLL);
    if (accept(ACCESS)) {
      scn_parse_access_completion();
    } else if (at(ARRAY)) {
      scn_parse_array();
    } else {
      scn_parse_subtype_ind();
    }
  }
  if (accept(RENAMES)) {
    scn_parse_name();
  } else {
    init_opt();
  }
  match(lc_semicolon);
}

// ---------------------------------------------------------------------------
// Representation clauses and use clauses

void scn_parse_use() {
  // Skips the leading token whatever it is, because USE and USE_TYPE are distinct token classes
  // that both lead here.
  promote();
  name_list();
  match(lc_semicolon);
}

// ---------------------------------------------------------------------------
// Subprograms

void body_then_proper_body(prog_unit_context_enum ctx, const char *parent, const char *name) {
  if (accept(SEPARATE)) {
    match(lc_semicolon);
    return;
  }
  register_unit_or_subunit(ctx, parent, name, SUBP_BODY, SUBP_SUBUNIT);
  scn_parse_proper_body();
}

// A profile not followed by IS or RENAMES outside a specification: a
// declaration, or a body whose IS is missing.
void scn_parse_subp_completion(prog_unit_context_enum ctx, const char *parent, token_struct *tok, const char *name,
                               lexical_class_enum body_class, lexical_class_enum decl_class) {
  if (!at(lc_semicolon)) scn_parse_error("scn_parse_subp_completion");
  accept(lc_semicolon);
  for (;;) {
    lexical_class_enum c = la_class();
    bool body = scn_is_statement_start(c, true) || identifier_begins_statement();
    if (!body && (c == FOR || c == SUBTYPE || c == TYPE || c == USE || c == USE_TYPE || c == IDENTIFIER)) {
      // A library unit, subunit or protected body has no plain declarations following a subprogram
      // declaration, so one found here is taken to belong to a body whose IS is missing. Elsewhere
      // the declaration may be a neighbour of the subprogram, so it is scanned and the question
      // stays open.
      if (ctx == PROG_UNIT_AS_LIB_UNIT || ctx == PROG_UNIT_AS_SUBUNIT || ctx == PROG_UNIT_IN_PROT_BODY) {
        body = true;
      } else {
        scn_parse_item(ctx, parent, false);
        continue;
      }
    }
    if (body) {
      tok->tok_lexical_class = body_class;
      scn_parse_error("scn_parse_subp_completion");
      // At nesting_level zero the scan ends once the token class is settled: neither the body is
      // read nor the unit registered. The same early return appears in scn_parse_subprogram and
      // scn_parse_generic_item.
      if (nesting_level == 0) return;
      body_then_proper_body(ctx, parent, name);
      return;
    }
    tok->tok_lexical_class = decl_class;
    register_plain(ctx, name, SUBP_DECL);
    return;
  }
}

// The leading token is kept in tok while the name and profile are read, because its final class
// depends on the tokens after them. The token after IS, or RENAMES, or the context settles it; the
// remaining cases go to scn_parse_subp_completion.
void scn_parse_subprogram(prog_unit_context_enum ctx, const char *parent) {
  token_struct *tok = la();
  bool is_function = tok->tok_lexical_class == FUNCTION;
  auto classify = [&](lexical_class_enum procedure_class, lexical_class_enum function_class) {
    tok->tok_lexical_class = is_function ? function_class : procedure_class;
  };
  promote();
  char *name = scn_parse_compound_name(true);
  scn_parse_formal_part_opt();
  // An instantiation such as "function F is new G (Integer);" has no RETURN part, so the two
  // tokens ahead are checked before one is demanded.
  if (is_function && !(at(IS) && next_class() == NEW)) scn_parse_return_subtype();

  if (at(IS)) {
    switch (next_class()) {
      case NuLL:
        // Both arguments are PROCEDURE_NULL because Ada has null procedures but no null functions;
        // a function written that way gets the procedure's class.
        classify(PROCEDURE_NULL, PROCEDURE_NULL);
        promote();
        promote();
        match(lc_semicolon);
        return;
      case ABSTRACT:
        classify(PROCEDURE_ABSTRACT, FUNCTION_ABSTRACT);
        promote();
        promote();
        match(lc_semicolon);
        return;
      case NEW:
        classify(PROCEDURE_INSTANTIATION, FUNCTION_INSTANTIATION);
        promote();
        if (nesting_level == 0) return;
        promote();
        scn_parse_name();
        match(lc_semicolon);
        register_plain(ctx, name, SUBP_INST);
        return;
      // A body stub counts as a body for the token class but is not registered, as the real body
      // is a separate subunit that is registered when it is scanned as one.
      case SEPARATE:
        classify(PROCEDURE_BODY, FUNCTION_BODY);
        promote();
        if (nesting_level == 0) return;
        promote();
        match(lc_semicolon);
        return;
      // Whatever else follows IS is the start of a declarative part. The unit is registered before
      // its body is scanned, so its entry precedes the work on the nested items.
      default:
        classify(PROCEDURE_BODY, FUNCTION_BODY);
        promote();
        if (nesting_level == 0) return;
        register_unit_or_subunit(ctx, parent, name, SUBP_BODY, SUBP_SUBUNIT);
        scn_parse_proper_body();
        return;
    }
  }
  if (at(RENAMES)) {
    classify(PROCEDURE_RENAME, FUNCTION_RENAME);
    if (nesting_level == 0) return;
    promote();
    scn_parse_name();
    match(lc_semicolon);
    register_plain(ctx, name, SUBP_RENAME);
    return;
  }
  if (ctx == PROG_UNIT_IN_PKG_SPEC || ctx == PROG_UNIT_IN_PROT_SPEC) {
    // Only declarations stand in a specification.
    classify(PROCEDURE_DECLARATION, FUNCTION_DECLARATION);
    // A missing semicolon is reported without consuming the token found, and no attempt is made to
    // read a body, so the specification's own loop resumes at that token.
    if (!accept(lc_semicolon)) scn_parse_error("scn_parse_subp_completion");
    return;
  }
  scn_parse_subp_completion(ctx, parent, tok, name, is_function ? FUNCTION_BODY : PROCEDURE_BODY,
                            is_function ? FUNCTION_DECLARATION : PROCEDURE_DECLARATION);
}

// ---------------------------------------------------------------------------
// Generics

void scn_parse_generic_subprogram_default() {
  // The default may be a box, NULL, a name, or ABSTRACT followed by a box or a name. A bare "is
  // abstract;" is also complete, which is why the semicolon is tested before a name is asked for.
  if (accept(IS)) {
    if (accept(ABSTRACT)) {
      if (!accept(BOX) && !at(lc_semicolon)) scn_parse_name();
    } else if (!accept(BOX) && !accept(NuLL)) {
      scn_parse_name();
    }
  }
  match(lc_semicolon);
}

void scn_parse_formal_type_def() {
  while (at(LIMITED) || at(ABSTRACT) || at(TAGGED)) promote();
  switch (la_class()) {
    case lc_left_paren:
      promote();
      match(BOX);
      match(lc_right_paren);
      return;
    case RANGE:
    case MOD:
    case DIGITS:
      promote();
      match(BOX);
      return;
    case DELTA:
      promote();
      match(BOX);
      if (accept(DIGITS)) match(BOX);
      return;
    case ACCESS:
      promote();
      scn_parse_access_completion();
      return;
    case ARRAY:
      scn_parse_array();
      return;
    case NEW:
      promote();
      scn_parse_subtype_ind();
      and_names();
      // "with private" is tested before the general extension because it is the usual form for a
      // formal derived type; after any other token scn_parse_type_extension decides.
      if (accept(WITH)) {
        if (!accept(PRIVATE)) scn_parse_type_extension();
      }
      return;
    case PRIVATE:
      promote();
      while (at(LIMITED) || at(ABSTRACT) || at(TAGGED)) promote();
      return;
    case TASK:
    case PROTECTED:
    case SYNCHRONIZED:
      promote();
      if (!accept(INTERFACE_TOKEN)) scn_parse_error("Parsing error, expecting token interface");
      and_names();
      return;
    case INTERFACE_TOKEN:
      promote();
      and_names();
      return;
    case NOT:
      promote();
      match(NuLL);
      match(ACCESS);
      scn_parse_access_completion();
      return;
    default:
      scn_parse_error("scn_parse_formal_type_def");
      return;
  }
}

// The default arguments stand on this forward declaration because C++ allows them once per
// function in a scope. Generic packages rely on them: they are scanned without a limited view.
void package_spec(prog_unit_context_enum ctx, const char *parent, const char *name, unit_kind_enum kind,
                  bool limited_view = false, bool limited_pkg = false);

// The GENERIC token is kept so that it can be completed later: word 0 is pointed at the token of
// the unit that follows the formals, and its class becomes GENERIC_RENAME or GENERIC_DECLARATION
// once the token after the unit name is known.
void scn_parse_generic_item(prog_unit_context_enum ctx, const char *parent) {
  token_struct *generic = la();
  match(GENERIC);
  for (;;) {
    lexical_class_enum c = la_class();
    // The unit keyword ends the formals. Formal subprograms and packages do not trip this test,
    // because they start with WITH and their keyword is consumed inside that case.
    if (c == PROCEDURE || c == FUNCTION || c == PACKAGE) break;
    if (fdrv_opts.retain_comments) cmt_start_of_new_decl(la()->tok_source_position);
    switch (c) {
      case PRAGMA:
        scn_parse_pragma_stmt();
        continue;
      case USE:
      case USE_TYPE:
        scn_parse_use();
        continue;
      case IDENTIFIER:
        scn_parse_param();
        match(lc_semicolon);
        continue;
      case WITH:
        promote();
        if (accept(PROCEDURE)) {
          scn_parse_compound_name(false);
          scn_parse_formal_part_opt();
          scn_parse_generic_subprogram_default();
          continue;
        }
        if (accept(FUNCTION)) {
          scn_parse_compound_name(false);
          scn_parse_formal_part_opt();
          if (at(RETURN)) scn_parse_return_subtype();
          scn_parse_generic_subprogram_default();
          continue;
        }
        if (accept(PACKAGE)) {
          match(IDENTIFIER);
          match(IS);
          match(NEW);
          scn_parse_name();
          match(lc_semicolon);
          continue;
        }
        // This leaves the switch, not the loop: a WITH followed by something unknown drops to the
        // recovery code below, as the default case does.
        break;
      case TYPE:
        promote();
        match(IDENTIFIER);
        scn_parse_discrim_spec_opt();
        match(IS);
        scn_parse_formal_type_def();
        match(lc_semicolon);
        continue;
      default:
        break;
    }
    // A formal the scanner cannot follow: skip through its ';'.
    scn_parse_error("scn_parse_generic_formal_parameter_declaration");
    for (;;) {
      if (at_eof()) {
        scn_parse_error("scn_parse_generic_completion");
        // When input ends inside the formals there is no unit token, so the link is set to the
        // token reached there and is still filled in before returning.
        generic->tok_un.tok_un_words[0] = la();
        return;
      }
      if (accept(lc_semicolon)) break;
      promote();
    }
  }

  // The unit keyword is consumed here rather than by scn_parse_subprogram or
  // scn_parse_package_item, so this function leaves its class as PROCEDURE, FUNCTION or PACKAGE.
  // The tests on unit further down depend on that.
  token_struct *unit = la();
  generic->tok_un.tok_un_words[0] = unit;
  promote();
  char *name = scn_parse_compound_name(true);
  if (at(RENAMES)) {
    generic->tok_lexical_class = GENERIC_RENAME;
    promote();
    scn_parse_name();
    match(lc_semicolon);
    register_plain(ctx, name, unit->tok_lexical_class == PACKAGE ? PKG_GENERIC_RENAME : SUBP_GENERIC_RENAME);
    return;
  }
  generic->tok_lexical_class = GENERIC_DECLARATION;
  switch (unit->tok_lexical_class) {
    case PROCEDURE:
      register_plain(ctx, name, SUBP_GENERIC);
      scn_parse_formal_part_opt();
      match(lc_semicolon);
      return;
    case FUNCTION:
      register_plain(ctx, name, SUBP_GENERIC);
      scn_parse_formal_part_opt();
      if (at(RETURN)) scn_parse_return_subtype();
      match(lc_semicolon);
      return;
    default:
      match(IS);
      if (nesting_level == 0) return;
      package_spec(ctx, parent, name, PKG_GENERIC);
      return;
  }
}

// ---------------------------------------------------------------------------
// Packages

// The specification after IS, through END [name] ';'. With a limited
// view the items of the visible part declare their types in it; with
// `limited_pkg` the package has a limited-view symbol, closed at END.
void package_spec(prog_unit_context_enum ctx, const char *parent, const char *name, unit_kind_enum kind,
                  bool limited_view, bool limited_pkg) {
  for (;;) {
    if (at(END)) break;
    if (at_eof()) {
      scn_parse_error("scn_parse_pkg_completion");
      return;
    }
    if (accept(PRIVATE)) {
      limited_view = false;  // only the visible part is in the limited view
      continue;
    }
    // Items get the specification context instead of ctx, so nested declarations are not
    // registered as units. ctx itself is kept for registering this package once END has been
    // reached.
    scn_parse_item(PROG_UNIT_IN_PKG_SPEC, parent, limited_view);
  }
  promote();
  end_name();
  // limited_pkg is passed as true only when scn_limited_view_ops was found to be non-null, so no
  // test is needed. The call precedes the match, which makes la() the token after the closing
  // name, normally the semicolon.
  if (limited_pkg) scn_limited_view_ops->end_package(la());
  register_unit_or_subunit(ctx, parent, name, kind, kind);
  match(lc_semicolon);
}

// The defining name of a library unit scanned for its limited view: as a
// compound name with text, each component also reported to the limited
// view (which looks up the parent units at each '.').
char *limited_defining_name() {
  std::string text;
  for (;;) {
    token_struct *tok = la();
    lexical_class_enum c = tok->tok_lexical_class;
    if (!(c == IDENTIFIER || c == CHAR_STRING || c == CHAR_LIT || c == ALL)) scn_parse_error("scn_parse_compound_name");
    if (c == IDENTIFIER || c == CHAR_STRING) {
      if (!text.empty()) text += '.';
      text += token_text(tok);
      scn_limited_view_ops->name_component(tok);
    }
    promote();
    if (!at(lc_period)) break;
    scn_limited_view_ops->name_period();
    promote();
  }
  return unit_name_copy(text.c_str());
}

void scn_parse_package_item(prog_unit_context_enum ctx, const char *parent, bool limited_view) {
  match(PACKAGE);
  // A library package read for its limited view gets a package symbol; a
  // package nested in its visible part declares its types in the
  // enclosing limited package.
  bool limited_unit = limited_view && registers(ctx) && scn_limited_view_ops != nullptr;
  char *name = limited_unit ? limited_defining_name() : scn_parse_compound_name(true);
  if (at(IS)) {
    if (next_class() == NEW) {
      promote();
      promote();
      scn_parse_name();
      register_plain(ctx, name, PKG_INST);
      match(lc_semicolon);
      return;
    }
    // Called while IS is still the lookahead and before any item is scanned, because the visible
    // part declares its types inside the package begun here. Instantiations and renamings do not
    // get this far.
    if (limited_unit) scn_limited_view_ops->begin_package(true, la());
    promote();
    package_spec(ctx, parent, name, PKG_DECL, limited_view, limited_unit);
    return;
  }
  if (accept(RENAMES)) {
    scn_parse_name();
    match(lc_semicolon);
    register_plain(ctx, name, PKG_RENAME);
    return;
  }
  scn_parse_error("scn_parse_package_item");
}

void scn_parse_package_body(prog_unit_context_enum ctx, const char *parent) {
  match(PACKAGE_BODY);
  char *name = scn_parse_compound_name(true);
  match(IS);
  // A stub returns before registration; a real body is entered as PKG_BODY for a library unit, or
  // as PKG_SUBUNIT under the joined name for a subunit.
  if (accept(SEPARATE)) {
    match(lc_semicolon);
    return;
  }
  register_unit_or_subunit(ctx, parent, name, PKG_BODY, PKG_SUBUNIT);
  scn_parse_proper_body();
}

// ---------------------------------------------------------------------------
// Tasks and protected units

// [NEW name {AND name} WITH]
void interface_prefix_opt() {
  if (!accept(NEW)) return;
  scn_parse_name();
  and_names();
  match(WITH);
}

// [NOT] OVERRIDING in front of an operation.
void overriding_indicator_opt() {
  if (accept(NOT)) {
    match(OVERRIDING);
  } else {
    accept(OVERRIDING);
  }
}

// NOT is examined together with the token after it, so that only "not overriding" counts as the
// start of an operation; nothing is consumed by the test.
bool begins_operation() {
  lexical_class_enum c = la_class();
  return c == FUNCTION || c == PROCEDURE || c == OVERRIDING || (c == NOT && next_class() == OVERRIDING);
}

void scn_parse_task_item() {
  promote();  // TASK
  accept(TYPE);
  if (!at(IDENTIFIER)) {
    scn_parse_error("scn_parse_task_completion");
    return;
  }
  promote();
  scn_parse_discrim_spec_opt();
  if (accept(IS)) {
    interface_prefix_opt();
    // The flag is needed because a break inside the switch leaves only the switch. PRIVATE is
    // simply passed over, so the visible and private parts of the task go through the same loop,
    // and an error leads on to matching END.
    for (bool more = true; more;) {
      switch (la_class()) {
        case ENTRY:
          scn_parse_entry_item();
          break;
        case NOT:
        case OVERRIDING:
          overriding_indicator_opt();
          if (at(ENTRY)) {
            scn_parse_entry_item();
          } else {
            scn_parse_error("scn_parse_task_completion");
            more = false;
          }
          break;
        case FOR:
          scn_parse_rep_spec();
          break;
        case PRAGMA:
          scn_parse_pragma_stmt();
          break;
        case PRIVATE:
          promote();
          break;
        case END:
          more = false;
          break;
        default:
          scn_parse_error("scn_parse_task_completion");
          more = false;
          break;
      }
    }
    match(END);
    accept(IDENTIFIER);
  }
  match(lc_semicolon);
}

void scn_parse_task_body(prog_unit_context_enum ctx, const char *parent) {
  match(TASK_BODY);
  // The name has to be copied out before match advances past its token; an empty string takes its
  // place when the identifier is missing.
  const char *name = at(IDENTIFIER) ? unit_name_copy(token_text(la())) : "";
  match(IDENTIFIER);
  match(IS);
  if (accept(SEPARATE)) {
    match(lc_semicolon);
    return;
  }
  // Ada has no task bodies as library units, hence NO_KIND in the library position; a task body is
  // meaningful to the register as a subunit.
  register_unit_or_subunit(ctx, parent, name, NO_KIND, TASK_SUBUNIT);
  scn_parse_proper_body();
}

// A subprogram declaration of a protected definition.
void scn_parse_prot_op_decl() {
  overriding_indicator_opt();
  token_struct *tok = la();
  if (tok->tok_lexical_class != FUNCTION && tok->tok_lexical_class != PROCEDURE) {
    scn_parse_error("scn_parse_prot_op_decl");
    return;
  }
  bool is_function = tok->tok_lexical_class == FUNCTION;
  // The class can be set at once, without looking past the profile as scn_parse_subprogram does,
  // because a protected definition holds declarations and no bodies.
  tok->tok_lexical_class = is_function ? FUNCTION_DECLARATION : PROCEDURE_DECLARATION;
  promote();
  scn_parse_compound_name(false);
  scn_parse_formal_part_opt();
  if (is_function && !(at(IS) && next_class() == NEW)) scn_parse_return_subtype();
  match(lc_semicolon);
}

// Two loops, because the parts admit different items: components are accepted only after PRIVATE.
// An unknown token in the visible part is reported on the spot, whereas in the private part it
// just ends the loop and matching END deals with it.
void scn_parse_prot_def() {
  match(IS);
  interface_prefix_opt();
  for (bool more = true; more;) {
    switch (la_class()) {
      case FOR:
        scn_parse_rep_spec();
        break;
      case PRAGMA:
        scn_parse_pragma_stmt();
        break;
      case ENTRY:
        scn_parse_entry_item();
        break;
      case PRIVATE:
      case END:
      case lc_eof:
        more = false;
        break;
      default:
        if (begins_operation()) {
          scn_parse_prot_op_decl();
        } else {
          scn_parse_error("scn_parse_prot_op_decl");
          more = false;
        }
        break;
    }
  }
  if (accept(PRIVATE)) {
    for (bool more = true; more;) {
      switch (la_class()) {
        case IDENTIFIER:
          scn_parse_comp_decl();
          break;
        case FOR:
          scn_parse_rep_spec();
          break;
        case PRAGMA:
          scn_parse_pragma_stmt();
          break;
        case ENTRY:
          scn_parse_entry_item();
          break;
        default:
          if (begins_operation()) {
            scn_parse_prot_op_decl();
          } else {
            more = false;
          }
          break;
      }
    }
  }
  match(END);
  accept(IDENTIFIER);
}

void scn_parse_protected_item() {
  promote();  // PROTECTED
  accept(TYPE);
  if (!at(IDENTIFIER)) {
    scn_parse_error("scn_parse_prot_item");
    return;
  }
  promote();
  scn_parse_discrim_spec_opt();
  scn_parse_prot_def();
  match(lc_semicolon);
}

void scn_parse_protected_body(prog_unit_context_enum ctx, const char *parent) {
  match(PROTECTED_BODY);
  const char *name = at(IDENTIFIER) ? unit_name_copy(token_text(la())) : "";
  match(IDENTIFIER);
  match(IS);
  if (accept(SEPARATE)) {
    match(lc_semicolon);
    return;
  }
  for (bool more = true; more;) {
    switch (la_class()) {
      case PRAGMA:
        scn_parse_pragma_stmt();
        break;
      case ENTRY:
        scn_parse_entry_body();
        break;
      case END:
        more = false;
        break;
      default:
        if (begins_operation()) {
          // Operations go through the general item scanner under the protected-body context. That
          // context makes scn_parse_subp_completion treat a declaration after a profile as the
          // inside of a body with its IS missing.
          scn_parse_item(PROG_UNIT_IN_PROT_BODY, nullptr, false);
        } else {
          scn_parse_error("scn_parse_prot_op_body");
          more = false;
        }
        break;
    }
  }
  match(END);
  if (at(IDENTIFIER)) {
    // A name after END replaces the one read at the top, and registration follows it, so the entry
    // uses the closing name when there is one. Only a subunit is entered.
    name = unit_name_copy(token_text(la()));
    promote();
  }
  if (ctx == PROG_UNIT_AS_SUBUNIT) register_found_unit(join_unit_name(parent, name), PROT_SUBUNIT);
  match(lc_semicolon);
}

// FOR: a representation clause.
void rep_spec() {
  match(FOR);
  scn_parse_name();
  match(USE);
  if (accept(AT)) {
    scn_parse_expression(0);
  } else if (accept(RECORD)) {
    if (accept(AT)) {
      match(MOD);
      scn_parse_expression(0);
      match(lc_semicolon);
    }
    // Each component clause is a name, a position and a bit range: "A at 0 range 0 .. 31;" reads
    // A, then 0 after AT, then the range after RANGE. A plain END or the end of input also stops
    // the loop, so an unfinished clause cannot hold it.
    while (!at(END_RECORD) && !at(END) && !at_eof()) {
      if (at(PRAGMA)) {
        scn_parse_pragma_stmt();
        continue;
      }
      scn_parse_name();
      match(AT);
      scn_parse_expression(0);
      match(RANGE);
      scn_parse_range();
      match(lc_semicolon);
    }
    match(END_RECORD);
  } else {
    // What remains after USE is a single expression, which serves attribute values such as "for
    // X'Size use 32;" as well as enumeration aggregates.
    scn_parse_expression(0);
  }
  match(lc_semicolon);
}

void scn_parse_item_dispatch(prog_unit_context_enum ctx, const char *parent, bool limited_view) {
  switch (la_class()) {
    case FOR:
      rep_spec();
      return;
    case PRAGMA:
      scn_parse_pragma_stmt();
      return;
    case SUBTYPE:
      scn_parse_subtype_item();
      return;
    case PACKAGE_BODY:
      scn_parse_package_body(ctx, parent);
      return;
    case PROTECTED_BODY:
      scn_parse_protected_body(ctx, parent);
      return;
    case TASK_BODY:
      scn_parse_task_body(ctx, parent);
      return;
    case USE:
    case USE_TYPE:
      scn_parse_use();
      return;
    case BEGiN:
      scn_parse_begin_stmt();
      return;
    case ENTRY:
      scn_parse_entry_item();
      return;
    case FUNCTION:
    case PROCEDURE:
      scn_parse_subprogram(ctx, parent);
      return;
    case GENERIC:
      scn_parse_generic_item(ctx, parent);
      return;
    case TYPE:
      scn_parse_type_item(limited_view);
      return;
    case IDENTIFIER:
      scn_parse_object_decl();
      return;
    case PACKAGE:
      scn_parse_package_item(ctx, parent, limited_view);
      return;
    case TASK:
      scn_parse_task_item();
      return;
    case PROTECTED:
      scn_parse_protected_item();
      return;
    case NOT:
    case OVERRIDING:
      // The indicator is consumed before the operation is examined. If neither a subprogram nor an
      // entry follows, the fallthrough reports the token after the indicator and skips it.
      overriding_indicator_opt();
      if (at(FUNCTION) || at(PROCEDURE)) {
        scn_parse_subprogram(ctx, parent);
        return;
      }
      if (at(ENTRY)) {
        scn_parse_entry_item();
        return;
      }
      [[fallthrough]];
    default:
      scn_parse_error("scn_parse_item");
      // Skipping the token is what lets the loops in package_spec and scn_parse_proper_body
      // advance, since they call the item scanner again as long as no END or end of input turns
      // up.
      promote();
      return;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared pieces

namespace scn {

void defining_identifier_list() {
  // Every comma is linked to the token after the whole list, which is unknown until the last name
  // has been read, so the commas are collected first. In "A, B, C : Integer" both commas end up
  // pointing at the colon.
  std::vector<token_struct *> commas;
  match(IDENTIFIER);
  while (at(lc_comma)) {
    commas.push_back(la());
    promote();
    match(IDENTIFIER);
  }
  for (token_struct *comma : commas) comma->tok_un.tok_un_object_subtype = la();
}

}  // namespace scn

// FOR is left out because it begins a representation clause as well as a loop. NULL and DECLARE
// count only on request: scn_parse_subp_completion asks for them, scn_parse_proper_body does not.
bool scn_is_statement_start(lexical_class_enum c, bool with_null_and_declare) {
  switch (c) {
    case ABORT:
    case ACCEPT:
    case CASE:
    case DELAY:
    case GOTO:
    case IF:
    case LOOP:
    case RAISE:
    case RETURN:
    case SELECT:
    case WHILE:
    case BEGiN:
    case REQUEUE:
      return true;
    case DECLARE:
    case NuLL:
      return with_null_and_declare;
    default:
      return false;
  }
}

void scn_parse_param() {
  defining_identifier_list();
  match(lc_colon);
  if (accept(ACCESS)) {
    scn_parse_access_completion();
  } else if (accept(NOT)) {
    match(NuLL);
    if (accept(ACCESS)) {
      scn_parse_access_completion();
    } else {
      scn_parse_name();
    }
  } else {
    accept(IN_MODE);
    accept(OUT_MODE);
    if (accept(NOT)) match(NuLL);
    scn_parse_name();
  }
  init_opt();
}

// Expects the opening parenthesis to be consumed already and consumes the closing one itself,
// which lets scn_parse_entry_item join in after looking at the first token inside. A semicolon
// directly before the closing parenthesis is tolerated.
void scn_parse_param_list_rest() {
  if (accept(lc_right_paren)) return;  // an empty list
  for (;;) {
    scn_parse_param();
    if (accept(lc_semicolon)) {
      if (accept(lc_right_paren)) return;
      continue;
    }
    if (accept(lc_right_paren)) return;
    // At the end of input the missing parenthesis is matched for its report and the loop left, as
    // no further token could end it. At any other token a semicolon is presumed missing and the
    // next parameter is tried.
    if (at_eof()) {
      match(lc_right_paren);
      return;
    }
    match(lc_semicolon);
  }
}

void scn_parse_formal_part() {
  match(lc_left_paren);
  scn_parse_param_list_rest();
}

void scn_parse_formal_part_opt() {
  if (at(lc_left_paren)) scn_parse_formal_part();
}

// After ACCESS.
void scn_parse_access_completion() {
  // Parameters of an access-to-subprogram type can have access types themselves, so this function
  // can recurse through scn_parse_formal_part_opt; the guard counts those levels.
  nesting_guard level;
  switch (la_class()) {
    case ALL:
    case CONSTANT:
      promote();
      scn_parse_subtype_ind();
      return;
    case PROTECTED:
      promote();
      // The fallthrough needs PROCEDURE or FUNCTION as the lookahead, because the shared case
      // tests it for FUNCTION and then skips it unseen.
      if (!at(PROCEDURE) && !at(FUNCTION)) {
        scn_parse_error("scn_parse_subp_access");
        return;
      }
      [[fallthrough]];
    case PROCEDURE:
    case FUNCTION: {
      bool is_function = at(FUNCTION);
      promote();
      scn_parse_formal_part_opt();
      if (is_function && !(at(IS) && next_class() == NEW)) scn_parse_return_subtype();
      return;
    }
    case IDENTIFIER:
    case CHAR_STRING:
      scn_parse_subtype_ind();
      return;
    default:
      scn_parse_error("scn_parse_access_completion");
      return;
  }
}

void scn_parse_return_subtype() {
  match(RETURN);
  if (accept(NOT)) match(NuLL);
  if (accept(ACCESS)) {
    scn_parse_access_completion();
  } else {
    scn_parse_name();
  }
}

void scn_parse_subtype_ind() {
  accept(ALIASED);
  if (accept(NOT)) match(NuLL);
  scn_parse_name();
  // At most one constraint is taken after the name. "Float digits 5 range 0.0 .. 1.0" reads 5 and
  // then the optional range, while "Integer range 1 .. 10" goes straight to the range; any other
  // token is left for the caller.
  switch (la_class()) {
    case RANGE:
      promote();
      scn_parse_range();
      return;
    case DIGITS:
    case DELTA:
      promote();
      scn_parse_expression(0);
      range_constraint_opt();
      return;
    case lc_left_paren:
      scn_parse_value_s();
      return;
    default:
      return;
  }
}

void scn_parse_proper_body() {
  // A body is one level deeper and numbers from 1 again. Entered at level 2 with seq_number 7, it
  // runs at level 3 from 1, and afterwards 2 and 7 are back. The exits from the loop are breaks,
  // not returns, so that this restoration is reached.
  lev_number++;
  uint32_t saved_seq = seq_number;
  seq_number = 1;
  for (;;) {
    // Statements starting without BEGIN go to scn_parse_begin_stmt as well, so a body whose BEGIN
    // is missing does not have its statements scanned as declarations.
    if (scn_is_statement_start(la_class(), false) || identifier_begins_statement()) {
      scn_parse_begin_stmt();
      break;
    }
    if (at(END)) {
      promote();
      end_name();
      match(lc_semicolon);
      break;
    }
    if (at_eof()) {
      scn_parse_error("scn_parse_proper_body");
      break;
    }
    // The declarative-part context and null parent keep nested subprograms and packages out of the
    // unit register.
    scn_parse_item(PROG_UNIT_IN_DECL_PART, nullptr, false);
  }
  seq_number = saved_seq;
  lev_number--;
}

void scn_parse_rep_spec() { rep_spec(); }

void scn_parse_entry_item() {
  match(ENTRY);
  match(IDENTIFIER);
  if (accept(lc_left_paren)) {
    if (accept(FOR)) {
      match(IDENTIFIER);
      match(IN_MODE);
      scn_parse_range();
      match(lc_right_paren);
      scn_parse_formal_part_opt();
    } else if (at(IDENTIFIER) && (next_class() == lc_comma || next_class() == lc_colon)) {
      scn_parse_param_list_rest();
    } else {
      scn_parse_range();
      match(lc_right_paren);
      scn_parse_formal_part_opt();
    }
  }
  // A semicolon makes this a declaration. Without one the text is read as an entry body with its
  // barrier and declarative part, so this function copes with both forms.
  if (accept(lc_semicolon)) return;
  match(WHEN);
  scn_parse_expression(0);
  match(IS);
  scn_parse_proper_body();
}

void scn_parse_entry_body() {
  match(ENTRY);
  match(IDENTIFIER);
  // The token after the parenthesis is checked before anything is consumed, since a parenthesis
  // not followed by FOR belongs to the parameter list read below. The two promotes skip the
  // parenthesis and FOR.
  if (at(lc_left_paren) && next_class() == FOR) {
    promote();
    promote();
    match(IDENTIFIER);
    match(IN_MODE);
    scn_parse_range();
    match(lc_right_paren);
  }
  scn_parse_formal_part_opt();
  match(WHEN);
  scn_parse_expression(0);
  match(IS);
  scn_parse_proper_body();
}

bool scn_parse_default_item() { return false; }

static void scan_item(prog_unit_context_enum prog_unit_ctx, const char *subunit_parent_name, bool limited_view) {
  nesting_guard level;
  if (fdrv_opts.retain_comments) {
    if (at(PRAGMA)) {
      scn_parse_pragma_stmt();
      return;
    }
    cmt_start_of_new_decl(la()->tok_source_position);
  }
  scn_parse_item_dispatch(prog_unit_ctx, subunit_parent_name, limited_view);
}

void scn_parse_item(prog_unit_context_enum prog_unit_ctx, const char *subunit_parent_name, bool limited_view) {
  if (unwind_points == 0) {
    // A scan-ahead: abandoned past the nesting bound, it ends at the token
    // reached, which the parser then meets itself.
    scan_bounded([&] { scan_item(prog_unit_ctx, subunit_parent_name, limited_view); });
    return;
  }
  scan_item(prog_unit_ctx, subunit_parent_name, limited_view);
}
