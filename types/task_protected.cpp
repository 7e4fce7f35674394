// Task and protected types: the type and body constructors, body
// attributes, the walks over entries, protected subprograms, handlers and
// components, entry counts, task parts and task/protected ancestors.
#include "subtype_record.h"
#include "univ_scratch.h"

// The largest 32-bit integer: an entry count that is not known statically
// (or exceeds this value).
constexpr int32_t UNKNOWN_ENTRY_COUNT = 0x7FFFFFFF;

// A property walk over nested types stops at this depth (a type never
// contains itself; the bound keeps a malformed chain from recursing).
constexpr int TASK_PART_DEPTH_LIMIT = 1000;

// ---------------------------------------------------------------------------
// Kind and body queries
// ---------------------------------------------------------------------------

bool subtype_is_task(subtype_ref subtype) {
  // Null is answered with false here, so callers can pass an unresolved subtype. The kind comes
  // from subtype_type_kind, so passing this test does not make the subtype a first subtype; code
  // that reads fsi() directly has to check that separately, as check_task_first_subtype does.
  return !is_null_subtype_ref(subtype) && subtype_type_kind(subtype) == TYPE_KIND_TASK;
}
bool subtype_is_protected(subtype_ref subtype) {
  return !is_null_subtype_ref(subtype) && subtype_type_kind(subtype) == TYPE_KIND_PROTECTED;
}
// The given record itself: no context and no full view is involved.
static bool own_kind_is(subtype_ref subtype, type_kind_enum kind) {
  // The tests run in this order because fsi() may only be read once the reference is known to be
  // non-null and a first subtype. The kind test in turn guards the callers, which go on to read
  // the type_info member belonging to that kind.
  return !is_null_subtype_ref(subtype) && is_first_subtype(subtype) && fsi(subtype).type_kind == kind;
}
bool subtype_is_task_body(subtype_ref subtype) {
  // A task declaration and its body share one type kind, and only is_body tells them apart. A body
  // therefore also satisfies subtype_is_task.
  return own_kind_is(subtype, TYPE_KIND_TASK) && fsi(subtype).type_info.task_type_info.is_body != 0;
}
bool subtype_is_task_body_stub(subtype_ref subtype) {
  // A stub keeps is_body set as well, because set_task_body_is_stub accepts only bodies. Code that
  // must tell a stub from a real body has to ask this question and not subtype_is_task_body alone.
  return own_kind_is(subtype, TYPE_KIND_TASK) && fsi(subtype).type_info.task_type_info.is_stub != 0;
}
bool subtype_is_protected_body(subtype_ref subtype) {
  return own_kind_is(subtype, TYPE_KIND_PROTECTED) && fsi(subtype).type_info.protected_type_info.is_body != 0;
}
bool subtype_is_protected_body_stub(subtype_ref subtype) {
  return own_kind_is(subtype, TYPE_KIND_PROTECTED) && fsi(subtype).type_info.protected_type_info.is_stub != 0;
}

// ---------------------------------------------------------------------------
// Constructors
// ---------------------------------------------------------------------------

// The type's region: the known discriminant part when given, else a new
// empty region one nesting level below the current one.
static region_ref new_type_region(subtype_ref s, sym_ref type_decl, region_ref known_discrim_part,
                                  int extra_accessibility) {
  first_subtype_struct &f = fsi(s);
  // With a known discriminant part the type continues in that same region, so the discriminants
  // and the later declarations share it. The level computed below and extra_accessibility are then
  // not used.
  if (!is_null_region_ref(known_discrim_part)) {
    f.has_known_discrims = true;
    f.number_of_known_discrims = number_of_syms_in_region_part(known_discrim_part);
    return known_discrim_part;
  }
  // Without a current region the level and depth start from 0. For example, inside a region of
  // level 2 and depth 3 a task type gets level 3 and depth 4, since it passes an extra 1, while a
  // protected type gets level 2 and depth 4.
  region_ref current = vis_current_region();
  int level = 0, depth = 0;
  bool in_generic = false;
  if (!is_null_region_ref(current)) {
    level = region_accessibility_level(current);
    in_generic = region_is_within_generic(current);
    depth = region_nesting_level(current);
  }
  return new_empty_region(type_decl, level + extra_accessibility, in_generic, depth + 1);
}

// Sets what task and protected types have in common: both are limited and passed by reference, and
// a new first subtype starts with no discriminant associations. subtype_has_task_part relies on
// the limited property to cut its search short.
static void init_limited_by_ref(subtype_ref s) {
  first_subtype_struct &f = fsi(s);
  f.is_nonlimited = false;
  f.must_be_by_ref = true;
  rec(s)->constraint.discrim_constraint.discrim_assocs = nullptr;
}

// Every task field is given a value here, because the body constructor either calls this function
// or copies a record made by it, and then overwrites only what differs for a body.
subtype_ref new_task_first_subtype(sym_ref type_decl, region_ref known_discrim_part) {
  subtype_ref s = new_first_subtype(TYPE_KIND_TASK);
  init_limited_by_ref(s);
  task_type_info_struct &info = fsi(s).type_info.task_type_info;
  info.is_body = 0;
  info.is_stub = 0;
  info.comp_unit = nullptr;
  info.body_stmts = nullptr;
  info.task_body_end_position = NULL_SOURCE_POSITION;
  // The region comes last since new_type_region also writes the discriminant fields of the record,
  // which must already exist as a task first subtype.
  info.region = new_type_region(s, type_decl, known_discrim_part, 1);
  return s;
}

// Works like the task constructor, but also creates an empty component list, which
// protected_subtype_comp_list later returns.
subtype_ref new_protected_first_subtype(sym_ref type_decl, region_ref known_discrim_part) {
  subtype_ref s = new_first_subtype(TYPE_KIND_PROTECTED);
  init_limited_by_ref(s);
  protected_type_info_struct &info = fsi(s).type_info.protected_type_info;
  info.comp_unit = nullptr;
  info.is_body = 0;
  info.is_stub = 0;
  info.region = new_type_region(s, type_decl, known_discrim_part, 0);
  // The region must be stored before it is entered, and the component list is made while it is the
  // current region. The exit below must stay paired with this call, or later declarations would
  // land inside the protected type.
  vis_enter_region(info.region, REGION_AFTER_FORMAL_PART);
  info.comp_list = new_comp_list(NULL_OBJ_SYM_REF, NULL_TREE_REF, NULL_COMP_LIST_REF);
  vis_exit_region();
  return s;
}

// Gives a unit only when the body is being made at compilation unit level. A nested body gets
// null, and that difference is exactly what task_body_is_subunit tests.
static comp_unit_ptr body_comp_unit() { return vis_at_comp_unit_level() ? current_comp_unit : nullptr; }

// Builds a body from a copy of its declaration, or from a fresh task type when there is no
// declaration, as after an error. In both cases the body flags, the unit and, with a declaration,
// the completion link and region are set afterwards, since the copy carries the declaration's
// values.
subtype_ref new_task_first_subtype_body(subtype_ref corresponding_decl) {
  subtype_ref body;
  if (!is_null_subtype_ref(corresponding_decl)) {
    CONSISTENCY_CHECK_TEXT(subtype_is_task(corresponding_decl), "subtype_is_task(corresponding_decl)");
    // A body may complete only a declaration, never another body. This keeps the completion link
    // one step long, which declaration_of depends on because it follows the link just once.
    CONSISTENCY_CHECK_TEXT(!subtype_is_task_body(corresponding_decl), "!subtype_is_task_body(corresponding_decl)");
    body = copy_subtype(corresponding_decl);
  } else {
    // No symbol and no discriminant part are passed, so the body gets an empty region of its own
    // and no completion link. Walks over it then stay in that region.
    body = new_task_first_subtype(NULL_SYM_REF, NULL_REGION_REF);
  }
  task_type_info_struct &info = fsi(body).type_info.task_type_info;
  info.is_body = 1;
  info.is_stub = 0;
  info.comp_unit = body_comp_unit();
  if (!is_null_subtype_ref(corresponding_decl)) {
    set_subtype_completion_of_conditionally(body, corresponding_decl, false);
    // The copy still holds the declaration's own region at this point. Replacing it with a
    // concatenated region gives the body its own place for declarations while building on the
    // declaration's region.
    info.region = new_concatenated_region(task_subtype_region(corresponding_decl));
  }
  return body;
}

// Follows the same steps as new_task_first_subtype_body. The component list is not replaced, so a
// body with a declaration keeps whatever list copy_subtype gave it.
subtype_ref new_protected_first_subtype_body(subtype_ref corresponding_decl) {
  subtype_ref body;
  if (!is_null_subtype_ref(corresponding_decl)) {
    CONSISTENCY_CHECK_TEXT(subtype_is_protected(corresponding_decl), "subtype_is_protected(corresponding_decl)");
    CONSISTENCY_CHECK_TEXT(!subtype_is_protected_body(corresponding_decl),
                           "!subtype_is_protected_body(corresponding_decl)");
    body = copy_subtype(corresponding_decl);
  } else {
    body = new_protected_first_subtype(NULL_SYM_REF, NULL_REGION_REF);
  }
  protected_type_info_struct &info = fsi(body).type_info.protected_type_info;
  info.is_body = 1;
  info.is_stub = 0;
  info.comp_unit = body_comp_unit();
  if (!is_null_subtype_ref(corresponding_decl)) {
    set_subtype_completion_of_conditionally(body, corresponding_decl, false);
    info.region = new_concatenated_region(protected_subtype_region(corresponding_decl));
  }
  return body;
}

// Makes a second symbol and a second body record for a task body that is a subunit, and leaves the
// original symbol's body record in place. The new body differs from the old one in its region,
// which is an augmented region built on the old body's region.
subtype_sym_ref new_augmented_task_body_sym(subtype_sym_ref unaugmented_task_body_sym) {
  subtype_sym_struct *old_sym = unaugmented_task_body_sym.sym_ref_sym;
  subtype_ref body =
      types_improve_subtype(unaugmented_task_body_sym.sym_ref_context, old_sym->subtype_sym_subtype);
  CONSISTENCY_CHECK_TEXT(subtype_is_task_body(body), "subtype_is_task_body(unaug_task_body)");
  // Only a body with its own compilation unit can be augmented, and only once: the last check
  // refuses a symbol that is already augmented.
  CONSISTENCY_CHECK_TEXT(task_body_is_subunit(body), "task_body_is_subunit(unaug_task_body)");
  CONSISTENCY_CHECK_TEXT(!sym_is_augmented(subtype_sym_to_sym(unaugmented_task_body_sym)),
                         "!sym_is_augmented(subtype_sym_to_sym(unaugmented_task_body_sym))");
  subtype_ref copy = copy_subtype(body);
  // The copy completes the same declaration, so that its walks run over
  // the declaration's entries as the unaugmented body's do.
  fsi(copy).completion_of = subtype_completion_of(body);
  task_type_info_struct &info = fsi(copy).type_info.task_type_info;
  // The old region is first brought into the context of the body reference, because the region
  // stored in the record may be expressed relative to that context.
  info.region = new_augmented_region(
      region_with_improved_context(body.subtype_ref_context, fsi(body).type_info.task_type_info.region), true);
  auto *new_sym = static_cast<subtype_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(subtype_sym_struct)));
  // The whole symbol is copied, so the new one starts with the same designator and other
  // properties. The subtype and the link to the unaugmented symbol are then replaced; without the
  // latter the new symbol would keep the old one's value for that link.
  new_sym->subtype_sym_sym = old_sym->subtype_sym_sym;
  new_sym->subtype_sym_subtype = copy;
  subtype_sym_ref result{unaugmented_task_body_sym.sym_ref_context, new_sym};
  // This has to wait until the new symbol exists. It makes the augmented region name the new
  // symbol, not the original, as its container.
  set_region_containing_sym(info.region, subtype_sym_to_sym(result));
  new_sym->subtype_sym_sym.sym_unaugmented_sym = &old_sym->subtype_sym_sym;
  return result;
}

// ---------------------------------------------------------------------------
// Body attributes
// ---------------------------------------------------------------------------

static void check_task_body(subtype_ref task_body) {
  CONSISTENCY_CHECK_TEXT(subtype_is_task_body(task_body), "subtype_is_task_body(task_body)");
}
static void check_protected_body(subtype_ref protected_body) {
  CONSISTENCY_CHECK_TEXT(subtype_is_protected_body(protected_body), "subtype_is_protected_body(protected_body)");
}

// Adds the stub mark to an existing body and leaves is_body set. The body constructors clear the
// mark, so this call must come after the body has been made.
void set_task_body_is_stub(subtype_ref task_body) {
  check_task_body(task_body);
  fsi(task_body).type_info.task_type_info.is_stub = 1;
}

void set_protected_body_is_stub(subtype_ref protected_body) {
  check_protected_body(protected_body);
  fsi(protected_body).type_info.protected_type_info.is_stub = 1;
}

bool task_body_is_subunit(subtype_ref task_body) {
  // The body test comes first, so a null reference, a declaration or another kind of type gives
  // false and not a failed check, unlike the attribute readers below.
  return subtype_is_task_body(task_body) && fsi(task_body).type_info.task_type_info.comp_unit != nullptr;
}

stmt_tree_struct *task_body_stmts(subtype_ref task_body) {
  check_task_body(task_body);
  // The field is stored without a static type, so the cast here must match the pointer type taken
  // by set_task_body_stmts. The result is null until that function has been called, as the
  // constructor sets it to null.
  return static_cast<stmt_tree_struct *>(fsi(task_body).type_info.task_type_info.body_stmts);
}

void set_task_body_stmts(subtype_ref task_body, stmt_tree_struct *stmts) {
  check_task_body(task_body);
  fsi(task_body).type_info.task_type_info.body_stmts = stmts;
}

comp_unit_struct *task_body_comp_unit(subtype_ref task_body) {
  check_task_body(task_body);
  return fsi(task_body).type_info.task_type_info.comp_unit;
}

comp_unit_struct *protected_body_comp_unit(subtype_ref protected_body) {
  check_protected_body(protected_body);
  return fsi(protected_body).type_info.protected_type_info.comp_unit;
}

// The end position needs only a task first subtype, not a body, so it can be kept on a
// declaration. The statements and the unit, by contrast, go through check_task_body.
static void check_task_first_subtype(subtype_ref task_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_task(task_subtype), "subtype_is_task(task_subtype)");
  CONSISTENCY_CHECK_TEXT(is_first_subtype(task_subtype), "is_first_subtype(task_subtype)");
}

source_position task_body_end_position(subtype_ref task_subtype) {
  check_task_first_subtype(task_subtype);
  return fsi(task_subtype).type_info.task_type_info.task_body_end_position;
}

void set_task_body_end_position(subtype_ref task_subtype, source_position position) {
  check_task_first_subtype(task_subtype);
  fsi(task_subtype).type_info.task_type_info.task_body_end_position = position;
}

// ---------------------------------------------------------------------------
// Regions and the component list
// ---------------------------------------------------------------------------

region_ref task_subtype_region(subtype_ref task_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_task(task_subtype), "subtype_is_task(task_subtype)");
  // Any subtype of the task type leads to the same region, because the lookup goes through the
  // full first subtype. Unlike the entry walks, this does not step from a body to its declaration,
  // so a body yields the body's region.
  subtype_ref first = types_full_first_subtype(task_subtype);
  return region_with_improved_context(first.subtype_ref_context, fsi(first).type_info.task_type_info.region);
}

region_ref protected_subtype_region(subtype_ref protected_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_protected(protected_subtype), "subtype_is_protected(protected_subtype)");
  subtype_ref first = types_full_first_subtype(protected_subtype);
  return region_with_improved_context(first.subtype_ref_context,
                                      fsi(first).type_info.protected_type_info.region);
}

comp_list_ref protected_subtype_comp_list(subtype_ref protected_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_protected(protected_subtype), "subtype_is_protected(protected_subtype)");
  subtype_ref first = types_full_first_subtype(protected_subtype);
  comp_list_ref list = fsi(first).type_info.protected_type_info.comp_list;
  // A first subtype without a context leaves the list's own context as stored. Otherwise the two
  // are combined, so that components read from the list are seen from the caller's context.
  if (first.subtype_ref_context != nullptr)
    list.comp_list_ref_context = improve_context(first.subtype_ref_context, list.comp_list_ref_context);
  return list;
}

// ---------------------------------------------------------------------------
// Walks
// ---------------------------------------------------------------------------

// The declaration a walk runs over: a body steps to the type it completes
// (a body made without a declaration, after an error, walks its own region).
static subtype_ref declaration_of(subtype_ref subtype) {
  subtype_ref first = types_full_first_subtype(subtype);
  first_subtype_struct &f = fsi(first);
  // The kind is tested before each is_body flag, since the flag belongs to the type_info member of
  // that kind and means nothing when the record holds another.
  bool body = (f.type_kind == TYPE_KIND_TASK && f.type_info.task_type_info.is_body) ||
              (f.type_kind == TYPE_KIND_PROTECTED && f.type_info.protected_type_info.is_body);
  if (!body) return first;
  subtype_ref decl = subtype_completion_of(first);
  // The declaration is taken to its full first subtype again because the completion link may refer
  // to another view. The result is what own_region expects: a first subtype whose record can be
  // read directly.
  return is_null_subtype_ref(decl) ? first : types_full_first_subtype(decl);
}

static region_ref own_region(subtype_ref first) {
  // Whatever is not a task is read as a protected type, so the argument must be one of the two.
  // The walk starters check this before they call.
  first_subtype_struct &f = fsi(first);
  region_ref region =
      f.type_kind == TYPE_KIND_TASK ? f.type_info.task_type_info.region : f.type_info.protected_type_info.region;
  return region_with_improved_context(first.subtype_ref_context, region);
}

static sym_ref start_walk(region_ref region) {
  // The cursor starts as null and stays null when there is no region. next_matching treats a null
  // cursor as the end, so a type without a region simply has an empty walk.
  region_part_decls_iterator it{NULL_SYM_REF};
  if (!is_null_region_ref(region)) start_region_part_decls_iterator(&it, region);
  return it.next;
}

static void start_task_walk(sym_ref *next, subtype_ref task_subtype) {
  // Checks the kind and then walks the declaration's region, so passing a body lists the entries
  // of the type it completes, not the declarations local to the body.
  CONSISTENCY_CHECK_TEXT(subtype_is_task(task_subtype), "subtype_is_task(task_subtype)");
  *next = start_walk(own_region(declaration_of(task_subtype)));
}

static void start_protected_walk(sym_ref *next, subtype_ref protected_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_protected(protected_subtype), "subtype_is_protected(protected_subtype)");
  *next = start_walk(own_region(declaration_of(protected_subtype)));
}

// Takes declarations until one satisfies `matches`.
template <class Match>
static bool next_matching(sym_ref *next, sym_ref *found, Match matches) {
  // The only state between calls is the symbol reference in *next, from which the iterator is
  // rebuilt each time. This lets the different iterator types share one walk.
  region_part_decls_iterator it{*next};
  sym_ref decl;
  // The null test stops a finished or empty walk before get_next_decl is asked for anything.
  // Declarations that do not match are passed over and are not visited again.
  while (!is_null_sym_ref(it.next) && get_next_decl(&it, &decl)) {
    if (matches(decl)) {
      *next = it.next;
      *found = decl;
      // The cursor has been moved past the match, so the next call continues behind it. For
      // declarations entry, component, entry, an entry walk returns the first and third, then
      // false.
      return true;
    }
  }
  *next = NULL_SYM_REF;
  *found = NULL_SYM_REF;
  // Both references have been cleared, so calling again after the end gives false again instead of
  // restarting.
  return false;
}

static bool is_subp(sym_ref decl) { return sym_kind(decl) == SYM_KIND_SUBP; }
static bool is_entry(sym_ref decl) { return is_subp(decl) && subp_kind(sym_to_subp_sym(decl)) == SUBP_KIND_ENTRY; }
// Every subprogram that is not an entry counts, so together with is_entry this splits the
// subprograms of a region in two, with no overlap.
static bool is_protected_subp(sym_ref decl) {
  return is_subp(decl) && subp_kind(sym_to_subp_sym(decl)) != SUBP_KIND_ENTRY;
}
static bool is_component(sym_ref decl) {
  // The region can also hold objects that are not components, so the symbol kind alone is not
  // enough and the object kind is tested too.
  return sym_kind(decl) == SYM_KIND_OBJ && sym_to_obj_sym(decl).sym_ref_sym->obj_sym_kind == OBJ_KIND_COMPONENT;
}
static bool is_handler(sym_ref decl) { return is_subp(decl) && subp_has_attach_handlers(sym_to_subp_sym(decl)); }
// Only plain subprograms are considered, and special_info may be null, so both are tested before
// the protected information is read. This is a different question from is_handler, which looks at
// attached handlers.
static bool is_interrupt_handler(sym_ref decl) {
  if (!is_subp(decl)) return false;
  subp_sym_struct *s = sym_to_subp_sym(decl).sym_ref_sym;
  return s->kind == SUBP_KIND_PLAIN && s->special_info != nullptr && s->special_info->protected_info.interrupt_handler;
}

// Takes the filter as a plain function, so that entries, protected subprograms and both kinds of
// handler can be walked by the same code. The conversion of the found symbol happens whether or
// not the walk has ended, so callers should go by the returned flag.
static bool next_subp(sym_ref *next, subp_sym_ref *out, bool (*matches)(sym_ref)) {
  sym_ref found;
  bool ok = next_matching(next, &found, matches);
  *out = sym_to_subp_sym(found);
  return ok;
}

void start_task_entry_iterator(task_entry_iterator *iterator, subtype_ref task_subtype) {
  start_task_walk(&iterator->next, task_subtype);
}
bool get_next_task_entry(task_entry_iterator *iterator, subp_sym_ref *entry) {
  return next_subp(&iterator->next, entry, is_entry);
}

void start_protected_entry_iterator(protected_entry_iterator *iterator, subtype_ref protected_subtype) {
  start_protected_walk(&iterator->next, protected_subtype);
}
bool get_next_protected_entry(protected_entry_iterator *iterator, subp_sym_ref *entry) {
  return next_subp(&iterator->next, entry, is_entry);
}

void start_protected_subp_iterator(protected_subp_iterator *iterator, subtype_ref protected_subtype) {
  start_protected_walk(&iterator->next, protected_subtype);
}
bool get_next_protected_subp(protected_subp_iterator *iterator, subp_sym_ref *subp) {
  return next_subp(&iterator->next, subp, is_protected_subp);
}

void start_protected_component_iterator(protected_component_iterator *iterator, subtype_ref protected_subtype) {
  start_protected_walk(&iterator->next, protected_subtype);
}
bool get_next_protected_component(protected_component_iterator *iterator, obj_sym_ref *component) {
  sym_ref found;
  bool ok = next_matching(&iterator->next, &found, is_component);
  *component = sym_to_obj_sym(found);
  return ok;
}

void start_protected_handler_iterator(handler_iterator *iterator, subtype_ref protected_subtype) {
  start_protected_walk(&iterator->next, protected_subtype);
}
bool get_next_handler_subp(handler_iterator *iterator, subp_sym_ref *handler) {
  return next_subp(&iterator->next, handler, is_handler);
}

// The interrupt handler walk keeps its place as a context and a symbol.
void start_interrupt_handler_iterator(interrupt_handler_iterator *iterator, subtype_ref protected_subtype) {
  sym_ref next;
  start_protected_walk(&next, protected_subtype);
  // The cursor is split into its two halves here and put together again on each step. Both halves
  // must be written back after every step, or the walk would resume in the wrong place or context.
  iterator->context = next.sym_ref_context;
  iterator->next = next.sym_ref_sym;
}
bool get_next_interrupt_handler_subp(interrupt_handler_iterator *iterator, subp_sym_ref *handler) {
  sym_ref next{iterator->context, static_cast<sym_struct *>(iterator->next)};
  bool ok = next_subp(&next, handler, is_interrupt_handler);
  iterator->context = next.sym_ref_context;
  iterator->next = next.sym_ref_sym;
  return ok;
}

void start_protected_entry_body_iterator(protected_entry_iterator *iterator, subtype_ref protected_subtype_body) {
  CONSISTENCY_CHECK_TEXT(subtype_is_protected_body(protected_subtype_body),
                         "subtype_is_protected_body(protected_subtype_body)");
  // Starts from the body's own region, without going through declaration_of. That is the
  // difference from start_protected_entry_iterator, which would list the entry declarations even
  // when given a body.
  iterator->next = start_walk(own_region(protected_subtype_body));
}
bool get_next_protected_entry_body(protected_entry_iterator *iterator, subp_sym_ref *entry_body) {
  return next_subp(&iterator->next, entry_body, is_entry);
}

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

bool task_subtype_has_entry_decls(subtype_ref task_subtype) {
  // One step of the walk is enough to answer. An entry family counts as a declaration even when
  // its range is empty, so this can be true while task_subtype_number_of_entries is 0.
  task_entry_iterator it;
  subp_sym_ref entry;
  start_task_entry_iterator(&it, task_subtype);
  return get_next_task_entry(&it, &entry);
}

bool protected_subtype_has_entry_decls(subtype_ref protected_subtype) {
  protected_entry_iterator it;
  subp_sym_ref entry;
  start_protected_entry_iterator(&it, protected_subtype);
  return get_next_protected_entry(&it, &entry);
}

// A bound that depends on a discriminant stands for the same bound of its
// subtype (the largest range the discriminant allows).
static tree_ref widest_bound(tree_ref bound, bool low) {
  if (is_null_tree_ref(bound) || !bound.tree_info->tree_depends_on_discriminant) return bound;
  subtype_ref s = tree_ref_subtype(bound);
  // A bound whose subtype is unknown becomes null, which family_size reports as not known
  // statically.
  if (is_null_subtype_ref(s)) return NULL_TREE_REF;
  return low ? subtype_low_bound(s) : subtype_high_bound(s);
}

// The size of one family, or false when it is not known statically.
static bool family_size(subtype_ref family, ui_ptr *size) {
  tree_ref low, high;
  // With a static constraint the bounds can be used as they stand. Otherwise a bound may still
  // depend on a discriminant and is widened first: for a family 1 .. D, with D of a subtype 1 ..
  // 10, the high bound becomes 10 and the size is 10.
  if (subtype_is_constrained(family) && subtype_constraint_is_static(family)) {
    low = subtype_low_bound(family);
    high = subtype_high_bound(family);
  } else {
    if (!subtype_range_constraint_has_distinct_bounds(family)) return false;
    low = subtype_low_bound(family);
    high = subtype_high_bound(family);
    if (is_null_tree_ref(low)) {
      // Missing bounds are expected only for a type derived from a generic formal, where the size
      // cannot be known. In any other case the check reports an inconsistency.
      CONSISTENCY_CHECK_TEXT(subtype_is_derived_from_generic_formal(family),
                             "subtype_is_derived_from_generic_formal(family)");
      return false;
    }
    low = widest_bound(low, true);
    high = widest_bound(high, false);
  }
  if (is_null_tree_ref(low) || is_null_tree_ref(high) || !tree_ref_is_static(low) || !tree_ref_is_static(high))
    return false;
  ui_ptr lo = tree_ref_known_integer_value(low);
  ui_ptr hi = tree_ref_known_integer_value(high);
  // A static bound may still have no known integer value, so this is tested separately before the
  // subtraction.
  if (lo == nullptr || hi == nullptr) return false;
  *size = ui_sum(ui_diff(hi, lo), long_to_ui(1));
  // The size is high minus low plus one and may be zero or negative for an empty range: 5 .. 1
  // gives -3. The caller has to discard such sizes.
  return true;
}

// Consumes the walk it is given and counts single entries in a plain integer and family sizes as
// universal numbers. Two single entries and a family 1 .. 3 give a count of 2 and a family total
// of 3, so the result is 5. One family of unknown size makes the whole result UNKNOWN_ENTRY_COUNT.
int task_or_protected_subtype_number_of_entries(region_part_decls_iterator *declaration_walk) {
  types_univ_scratch scratch;
  int32_t count = 0;
  ui_ptr family_total = nullptr;
  sym_ref decl;
  while (!is_null_sym_ref(declaration_walk->next) && get_next_decl(declaration_walk, &decl)) {
    if (!is_entry(decl)) continue;
    subp_sym_ref entry = sym_to_subp_sym(decl);
    if (!subp_is_entry_family(entry)) {
      // The count stops at UNKNOWN_ENTRY_COUNT instead of overflowing, and from there on it reads
      // as unknown.
      if (count < UNKNOWN_ENTRY_COUNT) count++;
      continue;
    }
    subtype_ref family = subp_entry_family_subtype(entry);
    ui_ptr size = nullptr;
    // An erroneous family subtype (after a reported error) has no size.
    if (is_null_subtype_ref(family) || subtype_is_plastic(family) || !subtype_is_scalar(family) ||
        !family_size(family, &size))
      return UNKNOWN_ENTRY_COUNT;
    // An empty family adds no entries. Adding its negative size would wrongly reduce the total.
    if (!ui_is_positive(size)) continue;
    family_total = family_total == nullptr ? size : ui_sum(family_total, size);
  }
  // Without a non-empty family the plain count is already the answer and no universal arithmetic
  // is needed.
  if (family_total == nullptr) return count;
  ui_ptr total = ui_sum(family_total, long_to_ui(count));
  // The comparison is made on universal numbers before converting, because the sum may not fit in
  // an int. A total exactly equal to the limit passes this test but still returns the same value
  // as an unknown count.
  if (ui_is_greater_than(total, long_to_ui(UNKNOWN_ENTRY_COUNT))) return UNKNOWN_ENTRY_COUNT;
  return ui_to_int(total);
}

int task_subtype_number_of_entries(subtype_ref task_subtype) {
  // start_task_walk fills only the iterator's cursor, which is all that the shared counting
  // function needs. Giving a body counts the entries of its declaration.
  region_part_decls_iterator it{NULL_SYM_REF};
  start_task_walk(&it.next, task_subtype);
  return task_or_protected_subtype_number_of_entries(&it);
}

int protected_subtype_number_of_entries(subtype_ref protected_subtype) {
  region_part_decls_iterator it{NULL_SYM_REF};
  start_protected_walk(&it.next, protected_subtype);
  return task_or_protected_subtype_number_of_entries(&it);
}

// ---------------------------------------------------------------------------
// Task parts and ancestors
// ---------------------------------------------------------------------------

static bool has_task_part_rec(subtype_ref subtype, int depth);

static bool comp_list_has_task_part_rec(comp_list_ref comp_list, int depth) {
  // A null list and a list beyond the depth limit both count as having no task part, so the search
  // ends with an answer instead of an error.
  if (is_null_comp_list_ref(comp_list) || depth > TASK_PART_DEPTH_LIMIT) return false;
  comp_list_component_iterator components;
  start_comp_list_component_iterator(&components, comp_list);
  obj_sym_ref component;
  while (get_next_comp_list_component(&components, &component))
    if (has_task_part_rec(obj_subtype(component), depth + 1)) return true;
  // Variants are searched after the common components. Each variant is itself a component list, so
  // nested variants are reached through the same function, one level deeper.
  comp_list_variant_iterator variants;
  start_comp_list_variant_iterator(&variants, comp_list);
  comp_list_ref variant;
  while (get_next_comp_list_variant(&variants, &variant))
    if (comp_list_has_task_part_rec(variant, depth + 1)) return true;
  return false;
}

static bool has_task_part_rec(subtype_ref subtype, int depth) {
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype) || depth > TASK_PART_DEPTH_LIMIT) return false;
  // Tasks are limited, and a type containing one is limited too, so a nonlimited type can be
  // dismissed without looking at its components.
  if (!subtype_is_limited(subtype)) return false;
  switch (subtype_type_kind(subtype)) {
    case TYPE_KIND_ARRAY:
      return has_task_part_rec(array_subtype_component_subtype(subtype), depth + 1);
    case TYPE_KIND_RECORD: {
      subtype_ref parent = subtype_parent(subtype);
      // Inherited components are searched through the parent of a tagged type, before the
      // components in the record's own list. For a limited record with an array of tasks, the
      // search goes from the record at depth 0 to its list at 1, the array at 2 and the task at 3.
      if (subtype_is_tagged(subtype) && !is_null_subtype_ref(parent) && has_task_part_rec(parent, depth + 1))
        return true;
      return comp_list_has_task_part_rec(record_subtype_comp_list(subtype), depth + 1);
    }
    case TYPE_KIND_TASK:
      return true;
    case TYPE_KIND_PROTECTED:
      return comp_list_has_task_part_rec(protected_subtype_comp_list(subtype), depth + 1);
    case TYPE_KIND_CLASSWIDE:
      return has_task_part_rec(classwide_subtype_root(subtype), depth + 1);
    case TYPE_KIND_PRIVATE: {
      // Components are not examined for a private type. Only a tagged one with a parent can give a
      // positive answer, through that parent.
      subtype_ref parent = subtype_parent(subtype);
      return subtype_is_tagged(subtype) && !is_null_subtype_ref(parent) && has_task_part_rec(parent, depth + 1);
    }
    default:
      return false;
  }
}

bool subtype_has_task_part(subtype_ref subtype) { return has_task_part_rec(subtype, 0); }

bool subtype_comp_list_has_task_part(comp_list_ref comp_list) { return comp_list_has_task_part_rec(comp_list, 0); }

static bool first_subtype_is_interface_of(subtype_ref subtype, subtype_interface_kind_enum kind) {
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  // The interface kind is read from the full first subtype, so any subtype of an interface gives
  // the same answer as the interface itself.
  return fsi(types_full_first_subtype(subtype)).subtype_interface_kind == kind;
}

static bool has_ancestor_of(subtype_ref subtype, type_kind_enum type_kind, subtype_interface_kind_enum kind) {
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  // A type of the wanted kind counts as its own ancestor, so a plain task type satisfies
  // subtype_has_task_ancestor without any interface being involved.
  if (subtype_type_kind(subtype) == type_kind) return true;
  subtype_ref first = types_full_first_subtype(subtype);
  if (fsi(first).subtype_interface_kind == kind) return true;
  // A class-wide type is also judged by its root, so the class of a task interface counts just as
  // the interface does.
  if (subtype_is_classwide(subtype) && first_subtype_is_interface_of(classwide_subtype_root(subtype), kind))
    return true;
  // Each interface is brought into the context of the first subtype that lists it before its kind
  // is read. The first match ends the search.
  for (interface_list_element_struct *e = fsi(first).interface_list.head; e != nullptr; e = e->next)
    if (first_subtype_is_interface_of(types_improve_subtype(first.subtype_ref_context, e->subtype), kind))
      return true;
  return false;
}

bool subtype_has_task_ancestor(subtype_ref subtype) {
  return has_ancestor_of(subtype, TYPE_KIND_TASK, TASK_INTERFACE);
}

bool subtype_has_protected_ancestor(subtype_ref subtype) {
  return has_ancestor_of(subtype, TYPE_KIND_PROTECTED, PROTECTED_INTERFACE);
}

// ---------------------------------------------------------------------------
// Inherited subprograms implemented by protected operations
// ---------------------------------------------------------------------------

void protected_parameter_rule(subp_sym_ref inherited_subp, subtype_ref derived_type) {
  profile_ref profile = subp_profile(inherited_subp);
  // Functions are exempt, and so is a procedure without parameters, which returns below. Of the
  // remaining ones only the first parameter is looked at.
  if (profile_is_function(profile)) return;
  profile_type_iterator it;
  start_profile_type_iterator(&it, profile);
  subtype_ref type = NULL_SUBTYPE_REF;
  mode_kind mode = MODE_IN;
  if (!get_next_profile_type_and_mode(&it, &type, &mode)) return;
  // An access-to-variable parameter satisfies the rule whatever its mode. An access-to-constant
  // one does not, and goes on to the mode test. Null and plastic types are kept away from the
  // record access.
  if (!is_null_subtype_ref(type) && !subtype_is_plastic(type) && subtype_type_kind(type) == TYPE_KIND_ACCESS_TO_OBJ &&
      !fsi(types_full_first_subtype(type)).type_info.access_to_obj_type_info.is_constant)
    return;
  if (mode == MODE_OUT || mode == MODE_IN_OUT) return;
  // The error is placed at the derived type's name when it has one with a position; otherwise the
  // null position is used. For a first parameter X : in T the message is given, while X : in out T
  // has already returned.
  source_position pos = NULL_SOURCE_POSITION;
  sym_ref origin = subtype_originating_sym(derived_type);
  designator_ptr d = is_null_sym_ref(origin) ? nullptr : origin.sym_ref_sym->sym_designator;
  if (d != nullptr && d->designator_source_position_ != nullptr) pos = designator_source_position(d);
  designator_ptr name = inherited_subp.sym_ref_sym->sym_info.sym_designator;
  error_msg("9.4(11.9)", pos, nullptr, "The inherited subprogram %s is implemented by %s %s %s",
            name != nullptr ? designator_chars(name) : "",
            "a protected operation, so the first parameter of the",
            "inherited subprogram shall be of mode out or in out or an", "access-to-variable parameter.");
}
