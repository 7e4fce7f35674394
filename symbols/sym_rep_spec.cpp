// Representation and interfacing items of symbols, and check suppression.
#include <cstdio>
#include <cstring>

#include "diag.h"
#include "options.h"
#include "sym_internal.h"
#include "target_model.h"

sym_rep_struct *new_sym_rep_spec_info() {
  size_t size = sourcepos_spanning_info_needed ? sizeof(sym_rep_struct) : sizeof(min_sym_rep_spec_struct);
  auto *rep = static_cast<sym_rep_struct *>(mr_alloc(mr_the_current_heap, size));
  memset(rep, 0, size);
  rep->basic_info.convention = CONVENTION_ADA;
  rep->basic_info.capitalization = unspecified_capitalization;
  return rep;
}

// Copies the bytes of the record, so strings and position records stay shared with the source. The
// size comes from the same option as in new_sym_rep_spec_info; the option must therefore not
// change between making a record and copying it, or memcpy would read past a short record.
sym_rep_struct *copy_sym_rep_spec(sym_rep_struct *rep) {
  if (rep == nullptr) return nullptr;
  size_t size = sourcepos_spanning_info_needed ? sizeof(sym_rep_struct) : sizeof(min_sym_rep_spec_struct);
  auto *copy = static_cast<sym_rep_struct *>(mr_alloc(mr_the_current_heap, size));
  memcpy(copy, rep, size);
  return copy;
}

// Gives null both for a null symbol and for a symbol on which nothing was recorded, which lets the
// queries treat the two alike.
static min_sym_rep_spec_struct *rep_of(sym_ref sym) {
  if (sym.sym_ref_sym == nullptr || sym.sym_ref_sym->sym_rep_spec_info == nullptr) return nullptr;
  return &sym.sym_ref_sym->sym_rep_spec_info->basic_info;
}

// The record goes on whatever heap is current at the first setting, so that heap has to live as
// long as the symbol. Unlike rep_of this dereferences the symbol at once and needs a non-null
// reference.
static min_sym_rep_spec_struct *make_rep(sym_ref sym) {
  if (sym.sym_ref_sym->sym_rep_spec_info == nullptr) sym.sym_ref_sym->sym_rep_spec_info = new_sym_rep_spec_info();
  return &sym.sym_ref_sym->sym_rep_spec_info->basic_info;
}

// Generic subprograms carry their interfacing items on their current instance.
static sym_ref interfacing_target(sym_ref sym) {
  // A generic subprogram with no current instance yet falls through and is returned unchanged, as
  // is a null reference.
  if (sym.sym_ref_sym != nullptr && sym.sym_ref_sym->sym_kind == SYM_KIND_GENERIC_SUBP &&
      sym.sym_ref_sym->sym_current_instance != nullptr) {
    return sym_current_instance(sym);
  }
  return sym;
}

static source_position sym_position(sym_ref sym) {
  designator_ptr d = sym.sym_ref_sym->sym_designator;
  return d != nullptr ? designator_source_position(d) : NULL_SOURCE_POSITION;
}

// Does the completion bookkeeping for the kind of symbol first and sets the flag last, so the
// paths that return early leave the symbol unmarked.
void specify_sym_is_imported(sym_ref given) {
  sym_ref sym = interfacing_target(given);
  // A repeated import must stop here: the counters below are adjusted by one for an import, and a
  // second pass would adjust them again for the same symbol.
  if (sym_is_imported(sym)) return;
  switch (sym.sym_ref_sym->sym_kind) {
    case SYM_KIND_SUBP: {
      subp_sym_ref subp = sym_to_subp_sym(sym);
      if (subp_is_body(subp)) {
        error9x_warn83("B.1(22)", sym_current_token_position(), "Continuing", "41", nullptr, nullptr, nullptr,
                       "Pragma Import can not be applied to a body");
      }
      // The import stands in for the body that the declaration would otherwise need, so the
      // enclosing region expects one completion fewer: a count of 3 becomes 2.
      if (!vis_at_comp_unit_level() && subp_requires_completion(subp)) {
        region_view_struct *top = vis_top_view();
        if (top != nullptr) top->region_view_region.region_ref_region->region_completions_required_in_body_part -= 1;
      }
      break;
    }
    case SYM_KIND_SUBTYPE:
    case SYM_KIND_EXCEPTION:
      break;
    case SYM_KIND_OBJ: {
      obj_sym_ref obj = sym_to_obj_sym(sym);
      if (obj_is_deferred_constant(obj)) {
        region_ref current = vis_current_region();
        // Importing a deferred constant completes it. If the symbol was taken off the list of
        // pending private completions nothing more is due; when the call returns false, the
        // completion is counted as done in this part instead.
        if (!remove_from_region_priv_compl_list(current, sym) && current.region_ref_region != nullptr) {
          current.region_ref_region->region_completions_done_in_this_part += 1;
        }
      } else if (obj_initialization_expr(obj).tree_info != nullptr) {
        error9x_warn83("B.1(24)", sym_position(sym), "Continuing", "41", nullptr, nullptr, nullptr,
                       "Imported object must not have an explicit initialization expression");
        // Leaves before make_rep, so an object with an initialization expression stays an ordinary
        // object after the message.
        return;
      }
      break;
    }
    // Packages, labels and statement names end here, and so does a generic subprogram without a
    // current instance, since interfacing_target then leaves its kind generic.
    default:
      error9x_warn83("B.1(1)", sym_current_token_position(), "Continuing", "1",
                     "1. Misspelled identifier. (likely) \n        2. incorrect pragma. (unlikely) \n",
                     "1. Remove pragma entirely. \n        2. Fix kind. \n",
                     "Pragmas are advisory in nature, and do not affect \n        the meaning of correct programs. Hence they can \n        be omitted. \n",
                     "%s must be %s", "Target of pragma", "an object, subprogram, subtype, or exception");
      return;
  }
  make_rep(sym)->is_imported = true;
}

// Redirects by itself, so asking about a generic subprogram and asking about its current instance
// give the same answer.
bool sym_is_imported(sym_ref sym) {
  min_sym_rep_spec_struct *rep = rep_of(interfacing_target(sym));
  return rep != nullptr && rep->is_imported;
}

void specify_sym_is_exported(sym_ref sym) { make_rep(interfacing_target(sym))->is_exported = true; }

bool sym_is_exported(sym_ref sym) {
  min_sym_rep_spec_struct *rep = rep_of(interfacing_target(sym));
  return rep != nullptr && rep->is_exported;
}

// Stores the pointer and not a copy of the text, so the string must outlive the symbol. Null is
// how the query recognizes an absent name, so passing null amounts to unspecifying it.
void specify_sym_link_name(sym_ref sym, const char *name) { make_rep(interfacing_target(sym))->specified_link_name = name; }

bool sym_link_name_is_specified(sym_ref sym) {
  min_sym_rep_spec_struct *rep = rep_of(interfacing_target(sym));
  return rep != nullptr && rep->specified_link_name != nullptr;
}

const char *sym_specified_link_name(sym_ref sym) {
  CONSISTENCY_CHECK_TEXT(sym_link_name_is_specified(sym), "sym_link_name_is_specified(sym)");
  // Without a record rep_of gives null here, which is why callers have to ask
  // sym_link_name_is_specified first.
  return rep_of(interfacing_target(sym))->specified_link_name;
}

void specify_sym_external_name(sym_ref sym, const char *name) {
  make_rep(interfacing_target(sym))->specified_external_name = name;
}

bool sym_external_name_is_specified(sym_ref sym) {
  min_sym_rep_spec_struct *rep = rep_of(interfacing_target(sym));
  return rep != nullptr && rep->specified_external_name != nullptr;
}

const char *sym_specified_external_name(sym_ref sym) {
  CONSISTENCY_CHECK_TEXT(sym_external_name_is_specified(sym), "sym_external_name_is_specified(sym)");
  return rep_of(interfacing_target(sym))->specified_external_name;
}

// Addresses are kept on the given symbol itself, with no redirection to a current instance; the
// two functions below look in the same place.
void specify_sym_address(sym_ref sym, tree_ref address) { make_rep(sym)->specified_address = address; }

bool sym_address_is_specified(sym_ref sym) {
  min_sym_rep_spec_struct *rep = rep_of(sym);
  return rep != nullptr && rep->specified_address.tree_info != nullptr;
}

tree_ref sym_specified_address(sym_ref sym) {
  CONSISTENCY_CHECK_TEXT(sym_address_is_specified(sym), "sym_address_is_specified(sym)");
  tree_ref address = rep_of(sym)->specified_address;
  // The stored tree carries the context in which the clause was analysed. Seen through an
  // instance, that context is improved by the context of the symbol, so that the address is read
  // in terms of the instance.
  if (sym.sym_ref_context != nullptr) address.tree_context = improve_context(sym.sym_ref_context, address.tree_context);
  return address;
}

// Grows one span over several calls. The first call fixes the start and later ones move just the
// end: spans 10 to 20 and then 25 to 35 leave 10 to 35.
void set_sym_address_position(sym_ref sym, source_position_ptr position) {
  if (!sourcepos_spanning_info_needed || position == nullptr) return;
  sym_rep_struct *rep = sym.sym_ref_sym->sym_rep_spec_info;
  if (rep == nullptr) {
    // Called for its side effect; it returns the basic part alone, so the full record is fetched
    // again to reach span_info.
    make_rep(sym);
    rep = sym.sym_ref_sym->sym_rep_spec_info;
  }
  if (rep->span_info.address_position == nullptr) {
    // A private copy is needed because the end position is overwritten below, which would
    // otherwise alter the position record of the caller.
    auto *own = static_cast<full_source_position_struct *>(mr_alloc(mr_the_current_heap, sizeof(full_source_position_struct)));
    *own = *position;
    rep->span_info.address_position = own;
  }
  rep->span_info.address_position->fsrcpos_end_position = position->fsrcpos_end_position;
}

source_position_ptr sym_address_position(sym_ref sym) {
  // The option is tested before the record is touched, because without spans the allocation stops
  // short of span_info.
  if (!sourcepos_spanning_info_needed || sym.sym_ref_sym->sym_rep_spec_info == nullptr) return nullptr;
  return sym.sym_ref_sym->sym_rep_spec_info->span_info.address_position;
}

calling_convention_kind sym_convention(sym_ref sym) {
  if (sym.sym_ref_sym == nullptr) return CONVENTION_ADA;
  // For a subprogram the profile is the authority and the convention byte of the record is
  // ignored. Other kinds use the record and count as Ada without one.
  if (sym.sym_ref_sym->sym_kind == SYM_KIND_SUBP) return profile_calling_convention(subp_profile(sym_to_subp_sym(sym)));
  min_sym_rep_spec_struct *rep = rep_of(sym);
  return rep != nullptr ? static_cast<calling_convention_kind>(rep->convention) : CONVENTION_ADA;
}

bool sym_convention_is_specified(sym_ref sym) {
  min_sym_rep_spec_struct *rep = rep_of(sym);
  return rep != nullptr && rep->convention_is_specified;
}

void set_sym_convention(sym_ref given, calling_convention_kind convention) {
  sym_ref sym = interfacing_target(given);
  if (sym.sym_ref_sym->sym_kind == SYM_KIND_SUBP) {
    subp_sym_ref subp = sym_to_subp_sym(sym);
    profile_ref profile = subp_profile(subp);
    calling_convention_kind current = profile_calling_convention(profile);
    if (current != convention) {
      // A renaming keeps its own profile. The convention is passed on to the renamed subprogram's
      // record if none was specified there, and otherwise the conflict is reported.
      if (subp_kind(subp) == SUBP_KIND_RENAMING) {
        sym_ref renamed = subp_sym_to_sym(subp_renaming_implemented_by(subp));
        if (renamed.sym_ref_sym != nullptr) {
          if (sym_convention_is_specified(renamed)) {
            error_msg("B.1(26)", sym_current_token_position(), "Continuing", "Subprogram must have convention %s%s",
                      calling_convention_image(current), " so that it conforms to subprogram renaming");
          } else {
            min_sym_rep_spec_struct *rep = make_rep(renamed);
            rep->convention = convention;
            rep->convention_is_specified = true;
          }
        }
      } else if (subp_overrides(subp) && subp_is_dispatching(subp)) {
        error_msg("3.9.2(10)", sym_current_token_position(), "using inherited convention",
                  "dispatching operation must have convention %s%s", calling_convention_image(current),
                  " so that it conforms to the subprogram it overrides");
      } else {
        set_profile_calling_convention(profile, convention);
      }
    }
  }
  min_sym_rep_spec_struct *rep = make_rep(sym);
  if (rep->convention_is_specified) {
    error_msg("B.1(22)", sym_current_token_position(), "Continuing", "Only one Import, Export, or Convention pragma may be %s",
              "applied to the entity");
    return;
  }
  rep->convention_is_specified = true;
  rep->convention = convention;
}

void set_sym_default_convention(sym_ref given, calling_convention_kind convention) {
  sym_ref sym = interfacing_target(given);
  if (sym_convention_is_specified(sym) || sym_convention(sym) == convention) return;
  set_sym_convention(sym, convention);
  make_rep(sym)->convention_is_specified = false;
}

void specify_sym_capitalization(sym_ref sym, capitalization_kind kind) { make_rep(sym)->capitalization = kind; }

bool sym_capitalization_is_specified(sym_ref sym) {
  min_sym_rep_spec_struct *rep = rep_of(sym);
  return rep != nullptr && rep->capitalization != unspecified_capitalization;
}

capitalization_kind sym_specified_capitalization(sym_ref sym) {
  CONSISTENCY_CHECK_TEXT(sym_capitalization_is_specified(sym), "sym_capitalization_is_specified(sym)");
  return static_cast<capitalization_kind>(rep_of(sym)->capitalization);
}

// Makes a setter and a query for one flag of the record. The setters can turn a flag on but not
// off, and both work on the given symbol without going to a current instance.
#define SYM_FLAG(setter, query, field)          \
  void setter(sym_ref sym) { make_rep(sym)->field = true; } \
  bool query(sym_ref sym) {                     \
    min_sym_rep_spec_struct *rep = rep_of(sym); \
    return rep != nullptr && rep->field;        \
  }
SYM_FLAG(specify_sym_name_is_discarded, sym_name_is_discarded, name_is_discarded)
SYM_FLAG(specify_subp_inline, subp_inline_specified, subp_is_inline)
SYM_FLAG(specify_subp_asynchronous, subp_asynchronous_specified, subp_is_asynchronous)
SYM_FLAG(specify_subp_no_return, subp_no_return_specified, subp_is_no_return)
SYM_FLAG(specify_sym_is_union, sym_is_union, is_union)
SYM_FLAG(specify_sym_is_local_hider, sym_is_local_hider, is_local_hider)
#undef SYM_FLAG

void specify_sym_is_global(sym_ref sym) { make_rep(sym)->is_global = true; }

bool sym_is_global(sym_ref sym) {
  min_sym_rep_spec_struct *rep = rep_of(sym);
  if (rep == nullptr) return false;
  if (rep->is_global) return true;
  // Import or export implies global, except for intrinsic entities. An imported object with
  // convention C is global even though is_global was not set.
  return (sym_is_imported(sym) || sym_is_exported(sym)) && sym_convention(sym) != CONVENTION_INTRINSIC;
}

// ---------------------------------------------------------------------------
// Check suppression
// ---------------------------------------------------------------------------

struct check_name_entry {
  // Must be written in lower case, because determine_check compares its first letter with the
  // lowered first letter of the argument.
  const char *name;
  suppress_kind_enum kind;
  const char *printed;
};
// Two names may share one kind, as the two assertion spellings do. Printing takes the first entry
// of a kind, so entries that share a kind should agree on the printed text.
static const check_name_entry check_names[] = {
    {"access_check", CHK_KIND_ACCESS, "ACCESS"},
    {"accessibility_check", CHK_KIND_ACCESSIBILITY, "ACCESSIBILITY"},
    {"discriminant_check", CHK_KIND_DISCRIMINANT, "DISCRIMINANT"},
    {"division_check", CHK_KIND_DIVISION, "DIVISION"},
    {"elaboration_check", CHK_KIND_ELABORATION, "ELABORATION"},
    {"index_check", CHK_KIND_INDEX, "INDEX"},
    {"length_check", CHK_KIND_LENGTH, "LENGTH"},
    {"overflow_check", CHK_KIND_OVERFLOW, "OVERFLOW"},
    {"range_check", CHK_KIND_RANGE, "RANGE"},
    {"storage_check", CHK_KIND_STORAGE, "STORAGE"},
    {"tag_check", CHK_KIND_TAG, "TAG"},
    {"assertion_check", CHK_KIND_ASSERTION, "ASSERTION"},
    {"assert_check", CHK_KIND_ASSERTION, "ASSERTION"},
    {"finalization_check", CHK_KIND_FINALIZATION, "FINALIZATION"},
    {"end_of_stream_check", CHK_KIND_END_OF_STREAM, "END_OF_STREAM"},
    {"ceiling_check", CHK_KIND_CEILING, "CEILING"},
    {"all_checks", CHK_KIND_ALL, "ALL"},
};

suppress_kind_enum determine_check(const char *check_name) {
  if (check_name == nullptr || check_name[0] == '\0') return CHK_KIND_NONE;
  // The cast keeps characters above 127 from becoming negative indexes into the table. The letter
  // then spares most full comparisons: for "Range_Check" it is 'r', and a single entry begins with
  // that.
  unsigned char first = _ToLower[static_cast<unsigned char>(check_name[0])];
  for (const check_name_entry &entry : check_names) {
    if (static_cast<unsigned char>(entry.name[0]) == first && strcaseeq(entry.name, check_name)) return entry.kind;
  }
  return CHK_KIND_NONE;
}

// Maps a kind to its slot in the position record. The record has its own order, which is not that
// of the bits: CHK_KIND_CEILING is the highest bit but has slot 2. A mask of several kinds matches
// no entry and gives null.
static source_position_ptr *position_field(suppress_flags_positions_ptr p, suppress_kind_enum kind) {
  static const suppress_kind_enum order[] = {
      CHK_KIND_ACCESS,   CHK_KIND_ACCESSIBILITY, CHK_KIND_CEILING,      CHK_KIND_DISCRIMINANT,
      CHK_KIND_DIVISION, CHK_KIND_ELABORATION,   CHK_KIND_INDEX,        CHK_KIND_LENGTH,
      CHK_KIND_OVERFLOW, CHK_KIND_RANGE,         CHK_KIND_STORAGE,      CHK_KIND_TAG,
      CHK_KIND_ASSERTION, CHK_KIND_FINALIZATION, CHK_KIND_END_OF_STREAM, CHK_KIND_ALL};
  for (size_t i = 0; i < sizeof order / sizeof order[0] && i < SUPPRESS_POSITION_KINDS; ++i) {
    if (order[i] == kind) return &p->positions[i];
  }
  return nullptr;
}

source_position_ptr suppress_flags_position(suppress_flags_positions_ptr positions, suppress_kind_enum kind) {
  if (!sourcepos_spanning_info_needed || positions == nullptr) return nullptr;
  source_position_ptr *field = position_field(positions, kind);
  return field != nullptr ? *field : nullptr;
}

// Stores the pointer itself, so the position must live as long as the record.
void set_suppress_flags_position(suppress_flags_positions_ptr positions, suppress_kind_enum kind,
                                 source_position_ptr position) {
  if (!sourcepos_spanning_info_needed || positions == nullptr) return;
  source_position_ptr *field = position_field(positions, kind);
  if (field != nullptr) *field = position;
}

// Wants a single kind or CHK_KIND_ALL. A mask that combines a few kinds equals no entry and prints
// NONE.
void print_suppress_kind(suppress_kind_enum kind) {
  for (const check_name_entry &entry : check_names) {
    if (entry.kind == kind) {
      printf("%s", entry.printed);
      return;
    }
  }
  printf("NONE");
}

void print_suppress_flags(suppress_flags_type flags) {
  // Tests for the full mask and not for a shared bit. A mask of 384, which is 256 + 128, goes on
  // to the loop and prints RANGE_CHECK and then OVERFLOW_CHECK; 0 prints nothing.
  if (flags == CHK_KIND_ALL) {
    printf("  Suppress ALL_CHECKS\n");
    return;
  }
  static const struct {
    suppress_kind_enum kind;
    const char *line;
  } order[] = {
      {CHK_KIND_TAG, "TAG"},
      {CHK_KIND_STORAGE, "STORAGE"},
      {CHK_KIND_RANGE, "RANGE"},
      {CHK_KIND_OVERFLOW, "OVERFLOW"},
      {CHK_KIND_LENGTH, "LENGTH"},
      {CHK_KIND_INDEX, "INDEX"},
      {CHK_KIND_ELABORATION, "ELABORATION"},
      {CHK_KIND_END_OF_STREAM, "END_OF_STREAM"},
      {CHK_KIND_FINALIZATION, "FINALIZATION"},
      {CHK_KIND_CEILING, "CEILING"},
      {CHK_KIND_DIVISION, "DIVISION"},
      {CHK_KIND_DISCRIMINANT, "DISCRIMINANT"},
      {CHK_KIND_ACCESSIBILITY, "ACCESSIBILITY"},
      {CHK_KIND_ACCESS, "ACCESS"},
      {CHK_KIND_ASSERTION, "ASSERTION"},
  };
  for (const auto &entry : order) {
    if (flags & entry.kind) printf("  Suppress %s_CHECK\n", entry.line);
  }
}

suppress_flags_type sym_suppress_flags(sym_ref sym) { return sym.sym_ref_sym->sym_suppress_flags; }
suppress_flags_type sym_suppress_specified_flags(sym_ref sym) { return sym.sym_ref_sym->sym_suppress_specified_flags; }
