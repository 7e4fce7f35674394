// The library model: records, lists, hash tables, accessors and the
// opening, re-reading and closing of libraries.
#include "lti.h"

#include <cstdlib>
#include <unistd.h>
#include <cstring>
#include <string>
#include <vector>

#include "diag.h"
#include "heap.h"
#include "host.h"
#include "info.h"
#include "lf.h"
#include "options.h"
#include "um.h"

// Null until lti_heap() is first called. Records, list nodes and short strings come from this heap
// and are not freed one by one; they go together in lti_reinit_heap.
heap_struct *lti_heap_ptr = nullptr;
// Libraries in the order of opening, one record for each path. lti_open_library searches it before
// it makes a record, and lti_close_library does not take anything out of it.
lib_info_list_struct *open_libraries = nullptr;
// Points into the library heap, which is why lti_reinit_heap sets it back to null.
source_info_struct *lti_current_src_info = nullptr;
// Free list of source references, chained through next_source. lti_reset_source_dependences puts
// references in and lti_new_alt_source_info takes them out again.
alt_source_info_struct *alt_source_info_reserve = nullptr;
// The last node number given out by lti_new_unit_info. lti_reinit_heap does not set it back, so
// numbers go on rising after the heap is renewed.
int32_t lti_number_of_units = 0;
lti_comp_unit_access lti_comp_unit_hooks = {};

namespace {

// Also a pointer into the library heap, cleared with it.
lib_info_struct *current_library = nullptr;

// Heaps of the hash tables, returned with the library heap.
std::vector<heap_struct *> table_heaps;
// Strings too long for one heap object, freed with the library heap.
std::vector<char *> large_strings;

// One shared empty string for the text fields of new records, so that these fields start out
// non-null without an allocation. Nothing may write into it; lti_strdup compares against this
// address before it overwrites a text in place.
char empty_text[1] = "";

// The check_ functions are called ahead of the first dereference, so that a null argument is
// caught by a check that names it.
void check_lib(const lib_info_struct *lib) { CONSISTENCY_CHECK_TEXT(lib != nullptr, "lib != NULL"); }
void check_source(const source_info_struct *source) {
  CONSISTENCY_CHECK_TEXT(source != nullptr, "src_info != NULL");
}
void check_unit(const unit_info_struct *unit) { CONSISTENCY_CHECK_TEXT(unit != nullptr, "unit_info != NULL"); }
void check_xrn(const xrn_info_struct *xrn) { CONSISTENCY_CHECK_TEXT(xrn != nullptr, "xrn_info != NULL"); }

// The record code relies on the zeroing: a new node has a null link and so ends its list, and
// flags, counts and times start at 0.
void *lib_alloc_zeroed(size_t size) {
  void *p = mr_alloc(lti_heap(), size);
  std::memset(p, 0, size);
  return p;
}

// No constructor runs, so T has to be a plain struct for which all-zero bytes are a valid state.
template <typename T>
T *new_record() {
  return static_cast<T *>(lib_alloc_zeroed(sizeof(T)));
}

// The same zeroed record, but from the heap of a hash table. Its nodes therefore live as long as
// the table, not as long as the library heap.
template <typename T>
T *table_alloc(heap_struct *heap) {
  T *node = static_cast<T *>(mr_alloc(heap, sizeof(T)));
  std::memset(node, 0, sizeof(T));
  return node;
}

// The remainder picks the bucket: hash 1234 in a table of 100 gives bucket 34. A count of zero or
// less gives bucket 0 instead of a division by zero. Entering, deleting and looking up all go
// through here, so that they agree on the bucket.
uint32_t bucket_of(uint32_t hash, int32_t num_items) {
  return num_items > 0 ? hash % static_cast<uint32_t>(num_items) : 0;
}

// Null parts count as empty. The result is copied into a string before the local buffer goes out
// of scope.
std::string joined(const char *dir, const char *name) {
  char buffer[HOST_MAX_PATH];
  full_path_name(dir != nullptr ? dir : "", name != nullptr ? name : "", buffer);
  return buffer;
}

// Gives an empty path for a source without a library or a library without a path, so that callers
// can join or compare without tests of their own.
const char *lib_path_of(const source_info_struct *source) {
  return source->lib_info != nullptr && source->lib_info->path != nullptr ? source->lib_info->path : "";
}

// The name as seen from the library's directory, used where two names may mean the same file
// although they are written differently.
std::string full_name_of(const source_info_struct *source) {
  return joined(lib_path_of(source), source->source_name);
}

bool same_file(const char *a, const std::string &b) { return lti_same_file(a, b.c_str()); }

// One routine serves all three tables; the member pointers say which fields hold the link and the
// record. The walk keeps the address of the pointer to change, so an empty bucket and the end of a
// chain are the same case. A record that is already in the chain, compared by address, is not
// entered twice, and new ones go to the end, which keeps the order of entry.
template <typename Table, typename Node, typename Record>
void enter_node(Table *table, Record *record, uint32_t hash, Node *Node::*next, Record *Node::*item) {
  Node **link = &table->buckets[bucket_of(hash, table->num_items)];
  for (; *link != nullptr; link = &((*link)->*next))
    if ((*link)->*item == record) return;
  // The node comes zeroed, so its null link closes the chain.
  Node *node = table_alloc<Node>(table->heap);
  node->*item = record;
  *link = node;
}

// The hash must be the one the record was entered with, or the wrong bucket is searched and
// nothing happens. One removal is enough because enter_node admits a record once. The node's
// memory stays in the table's heap.
template <typename Table, typename Node, typename Record>
void delete_node(Table *table, Record *record, uint32_t hash, Node *Node::*next, Record *Node::*item) {
  for (Node **link = &table->buckets[bucket_of(hash, table->num_items)]; *link != nullptr;
       link = &((*link)->*next))
    if ((*link)->*item == record) {
      *link = (*link)->*next;
      return;
    }
}

// Each table gets a heap of its own, which holds the table and its nodes and is noted in
// table_heaps so that lti_reinit_heap can return it.
template <typename Table>
Table *alloc_table(int32_t n) {
  heap_struct *heap = mr_new_heap();
  table_heaps.push_back(heap);
  Table *table = table_alloc<Table>(heap);
  table->heap = heap;
  // The bucket count is held between 1 and LBH_BUCKETS: 0 becomes 1, and a larger request is cut
  // down to LBH_BUCKETS.
  table->num_items = n < 1 ? 1 : (n > LBH_BUCKETS ? LBH_BUCKETS : n);
  return table;
}

// Expects an iterator that starts with bucket -1 and no position. Each call hands out the record
// at the position and moves on along the chain; at the end of a chain it goes to the next bucket,
// passing over empty ones. Once the end is reached, further calls keep returning null.
template <typename Iter, typename Table, typename Record, typename Node>
Record *next_in_table(Iter *it, Node *Node::*next, Record *Node::*item) {
  if (it == nullptr || it->table == nullptr) return nullptr;
  for (;;) {
    if (it->position != nullptr) {
      Node *node = it->position;
      // The iterator moves on before the record is returned, so it already stands on the following
      // node while the caller works with this one.
      it->position = node->*next;
      return node->*item;
    }
    // With three buckets the walk ends when bucket is 2, as 2 + 1 is no longer below 3. The start
    // value -1 makes the first step land on bucket 0.
    if (it->bucket + 1 >= it->table->num_items) return nullptr;
    it->bucket++;
    it->position = it->table->buckets[it->bucket];
  }
}

// A unit leaves the tables: flagged deleted, its reference count lowered,
// out of its library's unit table.
void take_unit_out(unit_info_struct *unit, lib_info_struct *lib) {
  // The record is not freed, so references held elsewhere stay readable and can see from the flag
  // that the unit is gone.
  unit->deleted_struct = 1;
  unit->ref_count--;
  // A source may have no library; its units are then in no table.
  if (lib != nullptr && lib->unit_hashtbl != nullptr) lbh_delete_unit_info(lib->unit_hashtbl, unit);
}

void take_units_out(source_info_struct *source) {
  // The nodes of this list are separate from those of the unit table, so taking a unit out of the
  // table does not disturb the walk.
  for (unit_info_list_struct *n = source->unit_info_list_head; n != nullptr; n = n->next_unit_info)
    if (n->unit_info != nullptr) take_unit_out(n->unit_info, source->lib_info);
  // Head and tail are cleared together: append_to_unit_info_list trusts the tail and would
  // otherwise add behind a node that is no longer in the list.
  source->unit_info_list_head = nullptr;
  source->unit_info_list_tail = nullptr;
}

// ---------------------------------------------------------------------------
// File-kind access to library records
// ---------------------------------------------------------------------------

const char *fk_lib_subdir(lib_info_struct *lib, file_kind_enum kind) {
  // A null library or a kind outside 0 to FKE_Last - 1 has no subdirectory. From a list with
  // several entries, the first one is given.
  if (lib == nullptr || kind < 0 || kind >= FKE_Last) return nullptr;
  subdir_struct *list = lib->file_subdirs[kind];
  return list != nullptr ? list->subdir : nullptr;
}

bool fk_lib_no_suffix(lib_info_struct *lib) { return lib != nullptr && lib->no_suffix; }

// The host's default subdirectories of a library without suffixes; they are
// defaults, not settings, so the library file is not marked for rewriting.
void fk_set_lib_subdir(lib_info_struct *lib, file_kind_enum kind, const char *subdir) {
  if (lib == nullptr || kind < 0 || kind >= FKE_Last) return;
  // Clearing the list first makes the default the single entry instead of one more at the end.
  lib->file_subdirs[kind] = nullptr;
  append_to_subdir_list(&lib->file_subdirs[kind], subdir);
}

lib_info_struct *fk_source_lib_info(source_info_struct *source) {
  return source != nullptr ? source->lib_info : nullptr;
}

const char *fk_source_name(source_info_struct *source) {
  return source != nullptr ? source->source_name : nullptr;
}

// The file-kind code reaches library records through these function pointers. Storing them again
// changes nothing, so lti_open_library can do it on each call, before a library is read.
void install_file_kind_access() {
  file_kind_library.lib_subdir = fk_lib_subdir;
  file_kind_library.lib_no_suffix = fk_lib_no_suffix;
  file_kind_library.set_lib_subdir = fk_set_lib_subdir;
  file_kind_library.source_lib_info = fk_source_lib_info;
  file_kind_library.source_name = fk_source_name;
}

}  // namespace

// ---------------------------------------------------------------------------
// Heap and strings
// ---------------------------------------------------------------------------

heap_struct *lti_heap() {
  // After lti_reinit_heap the pointer is null again and the next call starts a fresh heap.
  if (lti_heap_ptr == nullptr) lti_heap_ptr = mr_new_heap();
  return lti_heap_ptr;
}

// The copy belongs to the library: callers do not free it, and it lasts until lti_reinit_heap.
char *lti_heap_strdup(const char *text) {
  if (text == nullptr) return nullptr;
  size_t n = std::strlen(text) + 1;
  // n counts the closing zero. A text of MR_MAX_ALLOC - 1 characters still fits the heap; one more
  // character sends it to malloc below.
  if (n <= MR_MAX_ALLOC) return mr_strdup(lti_heap(), text);
  char *copy = static_cast<char *>(std::malloc(n));
  if (copy == nullptr) mr_out_of_memory(n);
  std::memcpy(copy, text, n);
  // Noted here because returning the heap does not free memory from malloc.
  large_strings.push_back(copy);
  return copy;
}

// Sets a text field at the lowest cost: null clears it, an equal text leaves it, a text that is
// not longer is written over the old one, and a longer one is copied to new memory. Going from
// "abcd" to "xyz" reuses the place; going to "abcdef" does not. When the place is reused, other
// pointers to the old text see the new one.
void lti_strdup(char **field, const char *value) {
  if (value == nullptr) {
    *field = nullptr;
    return;
  }
  if (*field != nullptr) {
    if (std::strcmp(*field, value) == 0) return;
    size_t n = std::strlen(value);
    // The room is judged by the length of the present text, so after a shorter value the spare
    // bytes behind it are not used again. The shared empty_text is kept out of this branch.
    if (n <= std::strlen(*field) && *field != empty_text) {
      // memmove and not memcpy, since the value may be a part of the field's own text, which
      // overlaps. The extra byte is the closing zero.
      std::memmove(*field, value, n + 1);
      return;
    }
  }
  *field = lti_heap_strdup(value);
}

// ---------------------------------------------------------------------------
// Kinds and classes
// ---------------------------------------------------------------------------

const char *unit_kind_enum2str(int kind) {
  // Indexed by the kind's number, so the order of the names has to follow unit_kind_enum. A kind
  // added to the enumeration needs its name at the same place.
  static const char *const names[LAST_UNIT_KIND + 1] = {
      "NO_KIND",     "SUBP_DECL",   "SUBP_BODY",          "SUBP_GENERIC", "SUBP_INST",    "SUBP_RENAME",
      "SUBP_GENERIC_RENAME", "PKG_DECL", "PKG_BODY",      "PKG_GENERIC",  "PKG_INST",     "PKG_RENAME",
      "PKG_GENERIC_RENAME", "SUBP_SUBUNIT", "PKG_SUBUNIT", "TASK_SUBUNIT", "PROT_SUBUNIT", "LIM_PKG_DECL",
  };
  // The parameter is a plain int, and a number outside the table would read past it.
  if (kind < 0 || kind > LAST_UNIT_KIND) return "UNKNOWN_KIND";
  return names[kind];
}

// Groups the kinds by role. Generics, instances and limited package views count as declarations,
// while each renaming kind goes to a class of its own. A number that is none of the listed kinds
// gives ERROR_CLASS, so a new kind has to be added here too.
unit_kind_class_enum lti_kind_class(int kind) {
  switch (kind) {
    case NO_KIND:
      return NO_CLASS;
    case SUBP_DECL:
    case SUBP_GENERIC:
    case SUBP_INST:
    case PKG_DECL:
    case PKG_GENERIC:
    case PKG_INST:
    case LIM_PKG_DECL:
      return DECL_CLASS;
    case SUBP_BODY:
    case PKG_BODY:
      return BODY_CLASS;
    case SUBP_RENAME:
    case SUBP_GENERIC_RENAME:
    case PKG_RENAME:
    case PKG_GENERIC_RENAME:
      return RENAME_CLASS;
    case SUBP_SUBUNIT:
    case PKG_SUBUNIT:
    case TASK_SUBUNIT:
    case PROT_SUBUNIT:
      return SUBUNIT_CLASS;
    default:
      return ERROR_CLASS;
  }
}

unit_kind_class_enum lti_unit_class(unit_info_struct *unit) {
  check_unit(unit);
  return lti_kind_class(unit->unit_kind);
}

// Chooses the kind to keep when the same dependency is met twice. A semantic dependency wins over
// the others and a code dependency gives way to them: CODE with SEM added becomes SEM, while SEM
// with CODE added stays SEM. In the remaining cases the kind found first is kept.
dependency_kind_enum preceeding_dep_kind(dependency_kind_enum existing, dependency_kind_enum added) {
  if (existing == CODE_DEPENDENCY || added == SEM_DEPENDENCY) return added;
  return existing;
}

// ---------------------------------------------------------------------------
// Hash tables
// ---------------------------------------------------------------------------

uint32_t lbh_get_hashvalue(const char *name) {
  // Each character goes through _ToUpper before it counts, and at most the first 260 characters
  // are used. A null or empty name gives 0, the value that the enter and delete functions also
  // take to mean that no hash has been computed yet.
  uint32_t h = 0;
  if (name == nullptr) return 0;
  for (int i = 0; i < 260 && name[i] != '\0'; i++) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // The table value is taken as a signed byte and widened, so a value of 0xE9 adds as
    // 0xFFFFFFE9. Dropping one of the casts would change the hash of names with such characters.
    uint32_t m = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(_ToUpper[c])));
    // While the top bit of h is clear, a step amounts to 3 * h + m: values 65 and 66 give 65 and
    // then 3 * 65 + 66 = 261. With the top bit set, h >> 31 is 1 and flips the lowest bit of the
    // sum. Overflow wraps, as the arithmetic is unsigned.
    h = h + ((m + 2 * h) ^ (h >> 31));
  }
  return h;
}

source_info_table *lbh_alloc_source_hashtbl(int32_t n) { return alloc_table<source_info_table>(n); }
unit_info_table *lbh_alloc_unit_hashtbl(int32_t n) { return alloc_table<unit_info_table>(n); }
xrn_info_table *lbh_alloc_xrn_hashtbl(int32_t n) { return alloc_table<xrn_info_table>(n); }

// Sources are hashed by their file name without the directory, so that the relative and the
// absolute name of a file fall into the same bucket. The hash is computed once and kept in the
// record.
bool lbh_enter_source_info(source_info_table *table, source_info_struct *source) {
  check_source(source);
  if (source->hashvalue == 0) source->hashvalue = lbh_get_hashvalue(extract_file_name(source->source_name));
  enter_node(table, source, source->hashvalue, &source_info_list_struct::next_source_info,
             &source_info_list_struct::source_info);
  return true;
}

// Unit names are hashed whole. The name has to be set before the unit is entered, because the
// bucket follows from it.
bool lbh_enter_unit_info(unit_info_table *table, unit_info_struct *unit) {
  check_unit(unit);
  if (unit->hashvalue == 0) unit->hashvalue = lbh_get_hashvalue(unit->unit_name);
  enter_node(table, unit, unit->hashvalue, &unit_info_list_struct::next_unit_info, &unit_info_list_struct::unit_info);
  return true;
}

bool lbh_enter_xrn_info(xrn_info_table *table, xrn_info_struct *xrn) {
  check_xrn(xrn);
  if (xrn->hashvalue == 0) xrn->hashvalue = lbh_get_hashvalue(xrn->xrn_name);
  enter_node(table, xrn, xrn->hashvalue, &xrn_info_list_struct::next_xrn_info, &xrn_info_list_struct::xrn_info);
  return true;
}

bool lbh_delete_source_info(source_info_table *table, source_info_struct *source) {
  check_source(source);
  // The stored hash comes first, since it is the one that chose the bucket on entry; it is worked
  // out from the name when the record has none.
  uint32_t h = source->hashvalue != 0 ? source->hashvalue : lbh_get_hashvalue(extract_file_name(source->source_name));
  delete_node(table, source, h, &source_info_list_struct::next_source_info, &source_info_list_struct::source_info);
  return true;
}

bool lbh_delete_unit_info(unit_info_table *table, unit_info_struct *unit) {
  check_unit(unit);
  // As for sources, the stored hash decides the bucket that is searched.
  uint32_t h = unit->hashvalue != 0 ? unit->hashvalue : lbh_get_hashvalue(unit->unit_name);
  delete_node(table, unit, h, &unit_info_list_struct::next_unit_info, &unit_info_list_struct::unit_info);
  return true;
}

bool lbh_delete_xrn_info(xrn_info_table *table, xrn_info_struct *xrn) {
  check_xrn(xrn);
  uint32_t h = xrn->hashvalue != 0 ? xrn->hashvalue : lbh_get_hashvalue(xrn->xrn_name);
  delete_node(table, xrn, h, &xrn_info_list_struct::next_xrn_info, &xrn_info_list_struct::xrn_info);
  return true;
}

// Gives the whole chain of the bucket, not a match: other names can fall into the same bucket, so
// the caller has to compare each record itself.
source_info_list_struct *lbh_lookup_source_info_list(source_info_table *table, const char *name) {
  if (table == nullptr) return nullptr;
  return table->buckets[bucket_of(lbh_get_hashvalue(extract_file_name(name)), table->num_items)];
}

// The same for units; here too the chain may hold units of other names.
unit_info_list_struct *lbh_lookup_unit_info_list(unit_info_table *table, const char *name) {
  if (table == nullptr) return nullptr;
  return table->buckets[bucket_of(lbh_get_hashvalue(name), table->num_items)];
}

xrn_info_list_struct *lbh_lookup_xrn_info_list(xrn_info_table *table, const char *name) {
  if (table == nullptr) return nullptr;
  return table->buckets[bucket_of(lbh_get_hashvalue(name), table->num_items)];
}

// Finds a source by its name as stored or by its full name from the library's directory. A valid
// record is returned at once. If there is none, the invalid match met last is returned, so callers
// have to look at the invalid flag.
source_info_struct *lbh_lookup_source_info(source_info_table *table, const char *name) {
  if (table == nullptr || name == nullptr) return nullptr;
  uint32_t h = lbh_get_hashvalue(extract_file_name(name));
  source_info_struct *last_invalid = nullptr;
  for (source_info_list_struct *n = table->buckets[bucket_of(h, table->num_items)]; n != nullptr;
       n = n->next_source_info) {
    source_info_struct *s = n->source_info;
    // Records of other names share the bucket; comparing the full hash drops most of them before
    // the costlier comparison of file names.
    if (s == nullptr || s->hashvalue != h) continue;
    if (!lti_same_file(name, s->source_name) && !same_file(name, full_name_of(s))) continue;
    if (!s->invalid) return s;
    last_invalid = s;
  }
  return last_invalid;
}

unit_info_struct *lbh_lookup_unit_info(unit_info_table *, const char *) { return nullptr; }
comp_unit_struct *lbh_lookup_comp_unit(unit_info_table *, const char *) { return nullptr; }
xrn_info_struct *lbh_lookup_xrn_info(xrn_info_table *, const char *) { return nullptr; }

// Bucket -1 without a position stands for the place before the first bucket. A null table is
// accepted, and its walk ends at once.
void lbh_start_source_hashtbl_iter_over(source_hashtbl_iterator *iterator, source_info_table *table) {
  if (iterator == nullptr) return;
  *iterator = {table, -1, nullptr};
}

source_info_struct *lbh_get_next_hashtbl_source_info(source_hashtbl_iterator *iterator) {
  return next_in_table<source_hashtbl_iterator, source_info_table>(
      iterator, &source_info_list_struct::next_source_info, &source_info_list_struct::source_info);
}

void lbh_start_unit_hashtbl_iter_over(unit_hashtbl_iterator *iterator, unit_info_table *table) {
  if (iterator == nullptr) return;
  *iterator = {table, -1, nullptr};
}

unit_info_struct *lbh_get_next_hashtbl_unit_info(unit_hashtbl_iterator *iterator) {
  return next_in_table<unit_hashtbl_iterator, unit_info_table>(iterator, &unit_info_list_struct::next_unit_info,
                                                               &unit_info_list_struct::unit_info);
}

void lbh_start_xrn_hashtbl_iter_over(xrn_hashtbl_iterator *iterator, xrn_info_table *table) {
  if (iterator == nullptr) return;
  *iterator = {table, -1, nullptr};
}

xrn_info_struct *lbh_get_next_hashtbl_xrn_info(xrn_hashtbl_iterator *iterator) {
  return next_in_table<xrn_hashtbl_iterator, xrn_info_table>(iterator, &xrn_info_list_struct::next_xrn_info,
                                                             &xrn_info_list_struct::xrn_info);
}

// ---------------------------------------------------------------------------
// Lists
// ---------------------------------------------------------------------------

namespace {

// For lists whose nodes point to a separate record. The iterator is simply the node to visit next.
// A node with a null record returns null as well, which a caller cannot tell from the end of the
// list.
template <typename Node, typename Item>
Item *next_item(Node **iterator, Node *Node::*next, Item *Node::*item) {
  if (iterator == nullptr || *iterator == nullptr) return nullptr;
  Node *node = *iterator;
  *iterator = node->*next;
  return node->*item;
}

// For lists whose nodes are the records themselves.
template <typename Node>
Node *next_record(Node **iterator, Node *Node::*next) {
  if (iterator == nullptr || *iterator == nullptr) return nullptr;
  Node *node = *iterator;
  *iterator = node->*next;
  return node;
}

// Walks to the end on each call, so building a long list this way takes quadratic time. The node's
// own link must be null already, or whatever hangs on it joins the list too.
template <typename Node>
void append_node(Node **head, Node *node, Node *Node::*next) {
  Node **link = head;
  while (*link != nullptr) link = &((*link)->*next);
  *link = node;
}

// Unlinks the first node for which `holds` is true.
template <typename Node, typename Pred>
Node *unlink_first(Node **head, Node *Node::*next, Pred holds) {
  // Holding the address of the link lets the first node be removed like the others.
  for (Node **link = head; *link != nullptr; link = &((*link)->*next))
    if (holds(*link)) {
      // The removed node keeps its own link and is not freed; its memory belongs to the heap.
      Node *node = *link;
      *link = node->*next;
      return node;
    }
  return nullptr;
}

}  // namespace

// The start functions just copy the head into the iterator; a null iterator is ignored. As the
// matching get_next function moves on before it returns, the node just handed out can be unlinked
// without disturbing the walk.
void start_source_info_iter_over(source_info_list_struct **iterator, source_info_list_struct *list) {
  if (iterator) *iterator = list;
}
source_info_struct *get_next_source_info(source_info_list_struct **iterator) {
  return next_item(iterator, &source_info_list_struct::next_source_info, &source_info_list_struct::source_info);
}
void start_unit_info_iter_over(unit_info_list_struct **iterator, unit_info_list_struct *list) {
  if (iterator) *iterator = list;
}
unit_info_struct *get_next_unit_info(unit_info_list_struct **iterator) {
  return next_item(iterator, &unit_info_list_struct::next_unit_info, &unit_info_list_struct::unit_info);
}
void start_xrn_info_iter_over(xrn_info_list_struct **iterator, xrn_info_list_struct *list) {
  if (iterator) *iterator = list;
}
xrn_info_struct *get_next_xrn_info(xrn_info_list_struct **iterator) {
  return next_item(iterator, &xrn_info_list_struct::next_xrn_info, &xrn_info_list_struct::xrn_info);
}
void start_lib_info_iter_over(lib_info_list_struct **iterator, lib_info_list_struct *list) {
  if (iterator) *iterator = list;
}
lib_info_struct *get_next_lib_info(lib_info_list_struct **iterator) {
  return next_item(iterator, &lib_info_list_struct::next_lib_info, &lib_info_list_struct::lib_info);
}
void start_alt_source_info_iter_over(alt_source_info_struct **iterator, alt_source_info_struct *list) {
  if (iterator) *iterator = list;
}
alt_source_info_struct *get_next_alt_source_info(alt_source_info_struct **iterator) {
  return next_record(iterator, &alt_source_info_struct::next_source);
}
void start_alt_unit_info_iter_over(alt_unit_info_struct **iterator, alt_unit_info_struct *list) {
  if (iterator) *iterator = list;
}
alt_unit_info_struct *get_next_alt_unit_info(alt_unit_info_struct **iterator) {
  return next_record(iterator, &alt_unit_info_struct::next_unit);
}
void start_path_iter_over(path_struct **iterator, path_struct *list) {
  if (iterator) *iterator = list;
}
// kind and lib are optional. At the end of the list null is returned and both are left as they
// were. An entry whose path is null looks like the end as well.
char *get_next_path(path_struct **iterator, path_kind_enum *kind, lib_info_struct **lib) {
  path_struct *p = next_record(iterator, &path_struct::next_path);
  if (p == nullptr) return nullptr;
  if (kind != nullptr) *kind = p->kind;
  if (lib != nullptr) *lib = p->path_lib_block;
  return p->path;
}
void start_src_compsw_iter_over(src_compsw_struct **iterator, src_compsw_struct *list) {
  if (iterator) *iterator = list;
}
// Returns the name and gives the switches through the second argument, which may be null.
char *get_next_src_compsw(src_compsw_struct **iterator, char **switches) {
  src_compsw_struct *p = next_record(iterator, &src_compsw_struct::next_src_compsw);
  if (p == nullptr) return nullptr;
  if (switches != nullptr) *switches = p->switches;
  return p->name;
}
void start_unit_linksw_iter_over(unit_linksw_struct **iterator, unit_linksw_struct *list) {
  if (iterator) *iterator = list;
}
char *get_next_unit_linksw(unit_linksw_struct **iterator, char **switches) {
  unit_linksw_struct *p = next_record(iterator, &unit_linksw_struct::next_unit_linksw);
  if (p == nullptr) return nullptr;
  if (switches != nullptr) *switches = p->switches;
  return p->name;
}
void start_extension_iter_over(extension_struct **iterator, extension_struct *list) {
  if (iterator) *iterator = list;
}
char *get_next_extension(extension_struct **iterator) {
  extension_struct *p = next_record(iterator, &extension_struct::next_extension);
  return p != nullptr ? p->extension : nullptr;
}
void start_subdir_iter_over(subdir_struct **iterator, subdir_struct *list) {
  if (iterator) *iterator = list;
}
char *get_next_subdir(subdir_struct **iterator) {
  subdir_struct *p = next_record(iterator, &subdir_struct::next_subdir);
  return p != nullptr ? p->subdir : nullptr;
}
void start_pragma_iter_over(pragma_struct **iterator, pragma_struct *list) {
  if (iterator) *iterator = list;
}
// The arguments come back through args, which is not written at the end of the list.
char *get_next_pragma(pragma_struct **iterator, char **args) {
  pragma_struct *p = next_record(iterator, &pragma_struct::next_pragma);
  if (p == nullptr) return nullptr;
  if (args != nullptr) *args = p->pragma_args;
  return p->pragma;
}

// Makes no check for duplicates: the same source can be listed more than once.
void append_to_source_info_list(source_info_list_struct **head, source_info_struct *source) {
  auto *node = new_record<source_info_list_struct>();
  node->source_info = source;
  append_node(head, node, &source_info_list_struct::next_source_info);
}

// Starts from the tail when there is one and otherwise walks to the last node, so it also works
// for lists kept without a tail.
void append_to_unit_info_list(unit_info_list_struct **head, unit_info_list_struct **tail, unit_info_struct *unit) {
  unit_info_list_struct *last = tail != nullptr ? *tail : nullptr;
  if (last == nullptr)
    for (last = *head; last != nullptr && last->next_unit_info != nullptr; last = last->next_unit_info) {
    }
  // Only an immediate repetition is dropped: adding A, A, B gives two nodes, but A, B, A gives
  // three.
  if (last != nullptr && last->unit_info == unit) return;
  auto *node = new_record<unit_info_list_struct>();
  node->unit_info = unit;
  if (last == nullptr)
    *head = node;
  else
    last->next_unit_info = node;
  if (tail != nullptr) *tail = node;
}

void append_to_xrn_info_list(xrn_info_list_struct **head, xrn_info_struct *xrn) {
  auto *node = new_record<xrn_info_list_struct>();
  node->xrn_info = xrn;
  append_node(head, node, &xrn_info_list_struct::next_xrn_info);
}

void append_to_lib_info_list(lib_info_list_struct **head, lib_info_struct *lib) {
  auto *node = new_record<lib_info_list_struct>();
  node->lib_info = lib;
  append_node(head, node, &lib_info_list_struct::next_lib_info);
}

// Returns the new reference so that the caller can fill in further fields, such as the dependency
// kind. It makes a new record even when alt_source_info_reserve has some to spare.
alt_source_info_struct *append_to_alt_source_info_list(alt_source_info_struct **head, alt_source_info_struct **tail,
                                                       const char *name, int64_t time, source_info_struct *source) {
  auto *ref = new_record<alt_source_info_struct>();
  // The name is copied, while the source is just pointed to and may be null until the reference is
  // resolved.
  ref->source_name = lti_heap_strdup(name);
  ref->source_time = time;
  ref->source_info = source;
  alt_source_info_struct *last = tail != nullptr ? *tail : nullptr;
  if (last == nullptr)
    for (last = *head; last != nullptr && last->next_source != nullptr; last = last->next_source) {
    }
  if (last == nullptr)
    *head = ref;
  else
    last->next_source = ref;
  // The tail is moved in each case, also for the first entry; callers without a tail pass null and
  // pay with the walk above.
  if (tail != nullptr) *tail = ref;
  return ref;
}

// Copies both names and keeps the unit pointer as given.
alt_unit_info_struct *append_to_alt_unit_info_list(alt_unit_info_struct **head, alt_unit_info_struct **tail,
                                                   const char *name, unit_kind_enum kind, const char *source_name,
                                                   int64_t source_time, unit_info_struct *unit) {
  auto *ref = new_record<alt_unit_info_struct>();
  ref->name = lti_heap_strdup(name);
  ref->kind = kind;
  ref->source_name = lti_heap_strdup(source_name);
  ref->source_time = source_time;
  ref->unit_info = unit;
  // A reference made here counts as a semantic dependency until it is told otherwise; one from
  // lti_new_alt_unit_info starts with NO_DEPENDENCY.
  ref->dep_kind = SEM_DEPENDENCY;
  alt_unit_info_struct *last = tail != nullptr ? *tail : nullptr;
  if (last == nullptr)
    for (last = *head; last != nullptr && last->next_unit != nullptr; last = last->next_unit) {
    }
  if (last == nullptr)
    *head = ref;
  else
    last->next_unit = ref;
  if (tail != nullptr) *tail = ref;
  return ref;
}

// path_lib_block stays null from the zeroing, so a new entry is not yet tied to a library record.
void append_to_path_list(path_struct **head, const char *path, path_kind_enum kind) {
  auto *node = new_record<path_struct>();
  node->path = lti_heap_strdup(path);
  node->kind = kind;
  append_node(head, node, &path_struct::next_path);
}

// Name and switches are both copied. A second entry for the same name is added behind the first
// and does not replace it.
void append_to_src_compsw_list(src_compsw_struct **head, const char *name, const char *switches) {
  auto *node = new_record<src_compsw_struct>();
  node->name = lti_heap_strdup(name);
  node->switches = lti_heap_strdup(switches);
  append_node(head, node, &src_compsw_struct::next_src_compsw);
}

void append_to_unit_linksw_list(unit_linksw_struct **head, const char *name, const char *switches) {
  auto *node = new_record<unit_linksw_struct>();
  node->name = lti_heap_strdup(name);
  node->switches = lti_heap_strdup(switches);
  append_node(head, node, &unit_linksw_struct::next_unit_linksw);
}

void append_to_extension_list(extension_struct **head, const char *extension) {
  auto *node = new_record<extension_struct>();
  node->extension = lti_heap_strdup(extension);
  append_node(head, node, &extension_struct::next_extension);
}

void append_to_subdir_list(subdir_struct **head, const char *subdir) {
  auto *node = new_record<subdir_struct>();
  node->subdir = lti_heap_strdup(subdir);
  append_node(head, node, &subdir_struct::next_subdir);
}

// Null arguments stay null, which readers of the list have to allow for.
void append_to_pragma_list(pragma_struct **head, const char *pragma, const char *args) {
  auto *node = new_record<pragma_struct>();
  node->pragma = lti_heap_strdup(pragma);
  node->pragma_args = lti_heap_strdup(args);
  append_node(head, node, &pragma_struct::next_pragma);
}

// Removes the first node for this source. A source that is not listed is passed over silently, as
// in the other delete functions.
void delete_from_source_info_list(source_info_list_struct **head, source_info_struct *source) {
  unlink_first(head, &source_info_list_struct::next_source_info,
               [&](source_info_list_struct *n) { return n->source_info == source; });
}

// Written out instead of using unlink_first because the tail has to follow. prev trails one node
// behind, so removing the last node moves the tail back; removing the only node leaves head and
// tail both null.
void delete_from_unit_info_list(unit_info_list_struct **head, unit_info_list_struct **tail, unit_info_struct *unit) {
  unit_info_list_struct *prev = nullptr;
  for (unit_info_list_struct **link = head; *link != nullptr; link = &((*link)->next_unit_info)) {
    if ((*link)->unit_info == unit) {
      unit_info_list_struct *node = *link;
      *link = node->next_unit_info;
      if (tail != nullptr && *tail == node) *tail = prev;
      return;
    }
    prev = *link;
  }
}

void delete_from_xrn_info_list(xrn_info_list_struct **head, xrn_info_struct *xrn) {
  unlink_first(head, &xrn_info_list_struct::next_xrn_info, [&](xrn_info_list_struct *n) { return n->xrn_info == xrn; });
}

void delete_from_lib_info_list(lib_info_list_struct **head, lib_info_struct *lib) {
  unlink_first(head, &lib_info_list_struct::next_lib_info, [&](lib_info_list_struct *n) { return n->lib_info == lib; });
}

// Here the node is the record, so it is compared by address and not by name. The tail is repaired
// as in delete_from_unit_info_list.
void delete_from_alt_source_info_list(alt_source_info_struct **head, alt_source_info_struct **tail,
                                      alt_source_info_struct *record) {
  alt_source_info_struct *prev = nullptr;
  for (alt_source_info_struct **link = head; *link != nullptr; link = &((*link)->next_source)) {
    if (*link == record) {
      *link = record->next_source;
      if (tail != nullptr && *tail == record) *tail = prev;
      return;
    }
    prev = *link;
  }
}

// Takes no tail: a caller that keeps one for this list has to correct it itself when the last
// reference goes.
void delete_from_alt_unit_info_list(alt_unit_info_struct **head, alt_unit_info_struct *record) {
  unlink_first(head, &alt_unit_info_struct::next_unit, [&](alt_unit_info_struct *n) { return n == record; });
}

void delete_from_path_list(path_struct **head, path_struct *record) {
  unlink_first(head, &path_struct::next_path, [&](path_struct *n) { return n == record; });
}
void delete_from_src_compsw_list(src_compsw_struct **head, src_compsw_struct *record) {
  unlink_first(head, &src_compsw_struct::next_src_compsw, [&](src_compsw_struct *n) { return n == record; });
}
void delete_from_unit_linksw_list(unit_linksw_struct **head, unit_linksw_struct *record) {
  unlink_first(head, &unit_linksw_struct::next_unit_linksw, [&](unit_linksw_struct *n) { return n == record; });
}
void delete_from_extension_list(extension_struct **head, extension_struct *record) {
  unlink_first(head, &extension_struct::next_extension, [&](extension_struct *n) { return n == record; });
}
void delete_from_subdir_list(subdir_struct **head, subdir_struct *record) {
  unlink_first(head, &subdir_struct::next_subdir, [&](subdir_struct *n) { return n == record; });
}
void delete_from_pragma_list(pragma_struct **head, pragma_struct *record) {
  unlink_first(head, &pragma_struct::next_pragma, [&](pragma_struct *n) { return n == record; });
}

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

source_info_struct *lti_new_source_info() {
  // The record starts without a library and in no table; lti_new_lib_source and lti_add_lib_source
  // see to that.
  auto *s = new_record<source_info_struct>();
  // These texts share empty_text, so readers meet an empty string and not null. lti_strdup puts a
  // copy of its own in place with the first real value.
  s->path = empty_text;
  s->source_name = empty_text;
  s->compiler_version = empty_text;
  s->actual_comp_options = empty_text;
  // The same value that lti_new_lib_source puts back when a source is compiled again.
  s->maxsev = -9999;
  s->xref = new_record<xref_info_struct>();
  // Without this option the table is made by lti_new_xrn_info when the first name arrives.
  if (cdrv_opts.use_xrn_info) s->xrn_hashtbl = lbh_alloc_xrn_hashtbl(LBH_BUCKETS);
  if (sourcepos_spanning_info_needed) {
    // The positions come from the current heap if there is one, so they may live in a different
    // heap from the source record that points to them.
    heap_struct *heap = mr_the_current_heap != nullptr ? mr_the_current_heap : lti_heap();
    auto *positions = static_cast<suppress_flags_positions_struct *>(mr_alloc(heap, sizeof(suppress_flags_positions_struct)));
    std::memset(positions, 0, sizeof *positions);
    s->suppress_flags_positions = positions;
  }
  s->pragma_queuing_policy = QUEUING_POLICY_NONE;
  return s;
}

// Makes a unit that belongs to no source yet; lti_add_source_unit ties it to its source and enters
// it in the unit table.
unit_info_struct *lti_new_unit_info() {
  auto *u = new_record<unit_info_struct>();
  u->unit_name = empty_text;
  u->main_linkname = empty_text;
  u->elab_linkname = empty_text;
  u->unit_kind = NO_KIND;
  // The counter is raised first, so the first unit gets number 1 and 0 is not given out here.
  u->node_number = ++lti_number_of_units;
  return u;
}

alt_unit_info_struct *lti_new_alt_unit_info() {
  auto *r = new_record<alt_unit_info_struct>();
  r->dep_kind = NO_DEPENDENCY;
  return r;
}

alt_source_info_struct *lti_new_alt_source_info() {
  // Takes the head of the reserve before asking the heap for new memory.
  if (alt_source_info_reserve != nullptr) {
    alt_source_info_struct *r = alt_source_info_reserve;
    alt_source_info_reserve = r->next_source;
    // The old contents, the link into the reserve among them, have to go; callers expect a zeroed
    // record, as new_record gives.
    std::memset(r, 0, sizeof *r);
    return r;
  }
  return new_record<alt_source_info_struct>();
}

// Makes the name record and enters it in the table of its source in one step. Two calls with the
// same name give two records, because the table recognizes a duplicate by address.
xrn_info_struct *lti_new_xrn_info(const char *name, int16_t def_ptr, int32_t line_num, source_info_struct *source) {
  check_source(source);
  auto *x = new_record<xrn_info_struct>();
  x->source_info = source;
  x->xrn_name = lti_heap_strdup(name != nullptr ? name : "");
  x->hashvalue = lbh_get_hashvalue(x->xrn_name);
  x->def_ptr = def_ptr;
  x->line_num = line_num;
  // The table must be there before the name is entered, and lti_new_source_info makes it just
  // under one option.
  if (source->xrn_hashtbl == nullptr) source->xrn_hashtbl = lbh_alloc_xrn_hashtbl(LBH_BUCKETS);
  lbh_enter_xrn_info(source->xrn_hashtbl, x);
  return x;
}

pragma_struct *lti_new_pragma(const char *pragma, const char *args) {
  auto *p = new_record<pragma_struct>();
  p->pragma = lti_heap_strdup(pragma);
  p->pragma_args = lti_heap_strdup(args);
  return p;
}

// Tells whether the record still lacks what its .info file holds. Compiler version or options that
// were set in memory make it count as filled, so that reading on need does not put the contents of
// the file over a source that has just been compiled.
bool lti_source_info_unread(source_info_struct *source) {
  return (source->compiler_version == nullptr || source->compiler_version[0] == '\0') &&
         (source->actual_comp_options == nullptr || source->actual_comp_options[0] == '\0') &&
         !source->info_file_read;
}

// Called by the accessors for values that the .info file holds, so a plain getter may read a file
// and change the record. A null source is allowed, since a unit may have none. The result of the
// reading is dropped; the caller gets whatever the record then holds.
void lti_read_info_on_need(source_info_struct *source) {
  if (source != nullptr && lti_source_info_unread(source)) lf_read_info_file(source, lti_heap(), true, false);
}

// Empties what a reading of the .info file fills in, so that reading again does not add to old
// lists. The source keeps its units; their names and kinds are not touched.
void lti_reset_source_dependences(source_info_struct *source) {
  check_source(source);
  for (unit_info_list_struct *n = source->unit_info_list_head; n != nullptr; n = n->next_unit_info) {
    unit_info_struct *u = n->unit_info;
    if (u == nullptr) continue;
    // The lists are just let go: their memory belongs to the library heap and returns with it.
    u->depends_on = nullptr;
    u->needs = nullptr;
    // In the dependents mode the dependents come from the files of other
    // sources, read before or after this one; they are kept.
    if (!lf_linking_dependents()) u->dependents = nullptr;
    u->pragmas = nullptr;
  }
  // Both lists of file references go to the reserve one by one. The link has to be read before it
  // is overwritten with the head of the reserve. Pointers to these references must not be used
  // afterwards, as lti_new_alt_source_info hands the records out again.
  for (alt_source_info_struct **list : {&source->depend_on_files_head, &source->include_files_head}) {
    while (*list != nullptr) {
      alt_source_info_struct *r = *list;
      *list = r->next_source;
      r->next_source = alt_source_info_reserve;
      alt_source_info_reserve = r;
    }
  }
  // A tail left behind would point into the reserve, and the next append would hang its entry
  // there.
  source->depend_on_files_tail = nullptr;
  source->include_files_tail = nullptr;
  source->cfgprags = nullptr;
  // A fresh record replaces the old one, so that a source that had cross-reference data keeps a
  // non-null pointer.
  if (source->xref != nullptr) source->xref = new_record<xref_info_struct>();
}

// ---------------------------------------------------------------------------
// Library accessors
// ---------------------------------------------------------------------------

#define LIB_STRING_FIELD(getter, setter, field)             \
  char *getter(lib_info_struct *lib) {                      \
    check_lib(lib);                                         \
    return lib->field;                                      \
  }                                                         \
  void setter(const char *value, lib_info_struct *lib) {    \
    check_lib(lib);                                         \
    lti_strdup(&lib->field, value);                         \
    lib->lib_modified = 1;                                  \
  }

// Each of these lines makes a getter and a setter. The setter copies its text through lti_strdup,
// so null clears the field, and it marks the library as modified even when the text was the same.
LIB_STRING_FIELD(lti_lib_prefix, lti_set_lib_prefix, prefix)
LIB_STRING_FIELD(lti_lib_qcomp_cmd, lti_set_lib_qcomp_cmd, qcomp_cmd)
LIB_STRING_FIELD(lti_lib_qbuild_cmd, lti_set_lib_qbuild_cmd, qbuild_cmd)
LIB_STRING_FIELD(lti_lib_flow_cmd, lti_set_lib_flow_cmd, flow_cmd)
LIB_STRING_FIELD(lti_lib_be_cmd, lti_set_lib_be_cmd, be_cmd)
LIB_STRING_FIELD(lti_lib_prelink_cmd, lti_set_lib_prelink_cmd, prelink_cmd)
LIB_STRING_FIELD(lti_lib_link_cmd, lti_set_lib_link_cmd, link_cmd)
LIB_STRING_FIELD(lti_lib_dfltcompsw, lti_set_lib_dfltcompsw, comp_options)
LIB_STRING_FIELD(lti_lib_dfltlinksw, lti_set_lib_dfltlinksw, link_options)

#define LIB_LIST_FIELD(getter, setter, type, field) \
  type *getter(lib_info_struct *lib) {              \
    check_lib(lib);                                 \
    return lib->field;                              \
  }                                                 \
  void setter(type *list, lib_info_struct *lib) {   \
    check_lib(lib);                                 \
    lib->field = list;                              \
    lib->lib_modified = 1;                          \
  }

LIB_LIST_FIELD(lti_lib_srcext, lti_set_lib_srcext, extension_struct, source_extensions)
LIB_LIST_FIELD(lti_lib_objext, lti_set_lib_objext, extension_struct, object_extensions)
LIB_LIST_FIELD(lti_lib_infext, lti_set_lib_infext, extension_struct, info_extensions)
LIB_LIST_FIELD(lti_lib_srcsub, lti_set_lib_srcsub, subdir_struct, source_subdirs)
LIB_LIST_FIELD(lti_lib_path_list, lti_set_lib_path_list, path_struct, search_path)

char *lti_lib_path(lib_info_struct *lib) {
  // An empty path stands for the current directory, see lti_set_lib_path.
  check_lib(lib);
  return lib->path;
}

void lti_set_lib_path(const char *path, lib_info_struct *lib) {
  check_lib(lib);
  // The current directory is stored as an empty path, the form that lti_open_library compares
  // with, so that one directory does not get two records. With "/work" as current directory,
  // "/work" becomes "" and "/data" stays. The comparison is by text, so "/work/" is kept as
  // written.
  const char *current = lf_current_directory();
  if (path == nullptr || std::strcmp(path, current) == 0) path = "";
  lti_strdup(&lib->path, path);
}

int32_t lti_lib_release(lib_info_struct *lib) {
  check_lib(lib);
  return lib->last_release;
}
void lti_set_lib_release(int32_t release, lib_info_struct *lib) {
  check_lib(lib);
  lib->last_release = release;
  lib->lib_modified = 1;
}
int64_t lti_lib_unit_map_time(lib_info_struct *lib) {
  check_lib(lib);
  return lib->unit_map_time;
}
// Does not mark the library as modified. The time serves lti_reopen_one_library, which compares it
// with the file to see whether the unit map has changed.
void lti_set_lib_unit_map_time(int64_t time, lib_info_struct *lib) {
  check_lib(lib);
  lib->unit_map_time = time;
}
int64_t lti_lib_ada_lib_time(lib_info_struct *lib) {
  check_lib(lib);
  return lib->ada_lib_time;
}

subdir_struct *lti_lib_subdir(lib_info_struct *lib, file_kind_enum kind) {
  check_lib(lib);
  // The kind is used as an array index, so its range is checked first.
  CONSISTENCY_CHECK(kind >= 0 && kind < FKE_Last);
  return lib->file_subdirs[kind];
}

void lti_set_lib_subdir(subdir_struct *list, lib_info_struct *lib, file_kind_enum kind) {
  check_lib(lib);
  CONSISTENCY_CHECK(kind >= 0 && kind < FKE_Last);
  lib->file_subdirs[kind] = list;
  // The two HTML kinds share one list.
  if (kind == Qxref_HTML) lib->file_subdirs[Qxref_HTML_Outline] = list;
  if (kind == Qxref_HTML_Outline) lib->file_subdirs[Qxref_HTML] = list;
  lib->lib_modified = 1;
}

int32_t lti_lib_srccount(lib_info_struct *lib) {
  check_lib(lib);
  return lib->source_count;
}
// The counts mark the library settings and the unit map together, as the count of units does.
void lti_set_lib_srccount(int32_t count, lib_info_struct *lib) {
  check_lib(lib);
  lib->source_count = count;
  lib->lib_modified = 1;
  lib->umap_modified = 1;
}
int32_t lti_lib_unitcount(lib_info_struct *lib) {
  check_lib(lib);
  return lib->unit_count;
}
void lti_set_lib_unitcount(int32_t count, lib_info_struct *lib) {
  check_lib(lib);
  lib->unit_count = count;
  lib->lib_modified = 1;
  lib->umap_modified = 1;
}

source_info_table *lti_lib_source_hashtbl(lib_info_struct *lib) {
  check_lib(lib);
  return lib->source_hashtbl;
}
unit_info_table *lti_lib_unit_hashtbl(lib_info_struct *lib) {
  check_lib(lib);
  return lib->unit_hashtbl;
}
source_info_list_struct *lti_lib_unitless_source_list(lib_info_struct *lib) {
  check_lib(lib);
  return lib->unitless_source_list;
}
// Unlike most accessors of the library, this one accepts null and answers false.
bool lti_lib_has_unitless_sources(lib_info_struct *lib) {
  return lib != nullptr && lib->unitless_source_list != nullptr;
}
src_compsw_struct *lti_lib_source_dfltcompsw_list(lib_info_struct *lib) {
  check_lib(lib);
  return lib->source_dflt_compsw;
}
unit_linksw_struct *lti_lib_unit_dfltlinksw_list(lib_info_struct *lib) {
  check_lib(lib);
  return lib->unit_dflt_linksw;
}
int32_t lti_lib_ref_count(lib_info_struct *lib) {
  check_lib(lib);
  return lib->ref_count;
}
bool lti_lib_unit_map_read(lib_info_struct *lib) {
  check_lib(lib);
  return lib->unit_map_read;
}
bool lti_lib_force_reread(lib_info_struct *lib) {
  check_lib(lib);
  return lib->force_reread;
}
void lti_set_lib_force_reread(bool flag, lib_info_struct *lib) {
  check_lib(lib);
  lib->force_reread = flag;
}
bool lti_lib_modified(lib_info_struct *lib) {
  check_lib(lib);
  return lib->lib_modified;
}
void lti_set_lib_modified(bool flag, lib_info_struct *lib) {
  check_lib(lib);
  lib->lib_modified = flag;
}
bool lti_lib_umap_modified(lib_info_struct *lib) {
  check_lib(lib);
  return lib->umap_modified;
}
void lti_set_lib_umap_modified(bool flag, lib_info_struct *lib) {
  check_lib(lib);
  lib->umap_modified = flag;
}
feature_set_struct *lti_lib_restrictions(lib_info_struct *lib) { return lib != nullptr ? lib->restrictions : nullptr; }

void lti_add_lib_restrictions(lib_info_struct *lib, const feature_set_struct *set) {
  check_lib(lib);
  // The set is made when the first restriction arrives, so null means that there are none. Later
  // calls merge into the same set and do not replace it.
  if (lib->restrictions == nullptr) lib->restrictions = new_empty_feature_set(lti_heap());
  merge_restricted_features(set, lib->restrictions);
}

bool lti_lib_no_suffix(lib_info_struct *lib) {
  check_lib(lib);
  return lib->no_suffix;
}
void lti_set_lib_no_suffix(bool flag, lib_info_struct *lib) {
  check_lib(lib);
  lib->no_suffix = flag;
  lib->lib_modified = 1;
}
bool lti_lib_is_rts_lib(lib_info_struct *lib) {
  check_lib(lib);
  return lib->is_rts_lib;
}

// ---------------------------------------------------------------------------
// Source accessors
// ---------------------------------------------------------------------------

lib_info_struct *lti_source_lib_info(source_info_struct *source) {
  check_source(source);
  return source->lib_info;
}
void lti_set_source_lib_info(lib_info_struct *lib, source_info_struct *source) {
  check_source(source);
  source->lib_info = lib;
}
char *lti_source_path(source_info_struct *source) {
  check_source(source);
  return source->path;
}
char *lti_source_name(source_info_struct *source) {
  check_source(source);
  return source->source_name;
}
// Does not work out the hash again. lti_new_lib_source can rename a record that is in the table
// because it picks one whose hash equals that of the new name.
void lti_set_source_name(const char *name, source_info_struct *source) {
  check_source(source);
  lti_strdup(&source->source_name, name);
  source->source_modified = 1;
}
uint32_t lti_source_hashvalue(source_info_struct *source) {
  check_source(source);
  return source->hashvalue;
}
int64_t lti_source_time(source_info_struct *source) {
  check_source(source);
  return source->source_time;
}
// The time of the source file does not mark the record as modified, in contrast to the compilation
// time below.
void lti_set_source_time(int64_t time, source_info_struct *source) {
  check_source(source);
  source->source_time = time;
}
// One of the getters that first read the .info file if nothing of it is known. The getters for
// name, path, source time and units do not, so they can be used without touching the disk.
int64_t lti_source_comptime(source_info_struct *source) {
  check_source(source);
  lti_read_info_on_need(source);
  return source->compile_time;
}
void lti_set_source_comptime(int64_t time, source_info_struct *source) {
  check_source(source);
  source->compile_time = time;
  source->source_modified = 1;
}
int64_t lti_source_info_time(source_info_struct *source) {
  check_source(source);
  return source->info_time;
}
void lti_set_source_info_time(int64_t time, source_info_struct *source) {
  check_source(source);
  source->info_time = time;
}
char *lti_source_compver(source_info_struct *source) {
  check_source(source);
  lti_read_info_on_need(source);
  return source->compiler_version;
}
void lti_set_source_compver(const char *version, source_info_struct *source) {
  check_source(source);
  lti_strdup(&source->compiler_version, version);
  source->source_modified = 1;
}
char *lti_source_compsw(source_info_struct *source) {
  check_source(source);
  lti_read_info_on_need(source);
  return source->actual_comp_options;
}
void lti_set_source_compsw(const char *switches, source_info_struct *source) {
  check_source(source);
  lti_strdup(&source->actual_comp_options, switches);
  source->source_modified = 1;
  // The options mark the unit map of the library too, which the compiler version does not.
  if (source->lib_info != nullptr) source->lib_info->umap_modified = 1;
}
int32_t lti_source_maxsev(source_info_struct *source) {
  check_source(source);
  lti_read_info_on_need(source);
  return source->maxsev;
}
void lti_set_source_maxsev(int32_t maxsev, source_info_struct *source) {
  check_source(source);
  source->maxsev = maxsev;
  source->source_modified = 1;
}
alt_source_info_struct *lti_source_srcdep_list(source_info_struct *source) {
  check_source(source);
  lti_read_info_on_need(source);
  return source->depend_on_files_head;
}
alt_source_info_struct *lti_source_include_list(source_info_struct *source) {
  check_source(source);
  lti_read_info_on_need(source);
  return source->include_files_head;
}
unit_info_list_struct *lti_source_unit_info_list(source_info_struct *source) {
  check_source(source);
  return source->unit_info_list_head;
}
xref_info_struct *lti_source_xref(source_info_struct *source) {
  check_source(source);
  return source->xref;
}
void lti_set_source_xref(xref_info_struct *xref, source_info_struct *source) {
  check_source(source);
  source->xref = xref;
  source->source_modified = 1;
}
xrn_info_table *lti_source_xrn_hashtbl(source_info_struct *source) {
  check_source(source);
  return source->xrn_hashtbl;
}
void lti_set_source_xrn_hashtbl(xrn_info_table *table, source_info_struct *source) {
  check_source(source);
  source->xrn_hashtbl = table;
}
// Allows a null source, for which no flag is set.
uint32_t lti_source_suppress_flags(source_info_struct *source) {
  return source != nullptr ? source->suppress_flags : 0;
}
void lti_set_source_suppress_flags(uint32_t flags, source_info_struct *source) {
  check_source(source);
  source->suppress_flags = flags;
}
suppress_flags_positions_struct *lti_source_suppress_flags_positions(source_info_struct *source) {
  check_source(source);
  return source->suppress_flags_positions;
}
pragma_qp_enum lti_source_pragma_queuing_policy(source_info_struct *source) {
  check_source(source);
  return source->pragma_queuing_policy;
}
void lti_set_source_pragma_queuing_policy(pragma_qp_enum policy, source_info_struct *source) {
  check_source(source);
  source->pragma_queuing_policy = policy;
}
feature_set_struct *lti_source_restrictions(source_info_struct *source) {
  return source != nullptr ? source->restrictions : nullptr;
}

// Adds the feature to a set that is made on first use. source_modified is left alone.
void lti_add_source_restriction(source_info_struct *source, feature_t feature) {
  check_source(source);
  if (source->restrictions == nullptr) source->restrictions = new_empty_feature_set(lti_heap());
  add_feature_to_set(source->restrictions, feature);
}

void lti_add_source_restriction_with_value(source_info_struct *source, feature_t feature, int32_t value) {
  check_source(source);
  if (source->restrictions == nullptr) source->restrictions = new_empty_feature_set(lti_heap());
  feature_set_struct *set = source->restrictions;
  if (feature_is_in_set(set, feature)) {
    // The smaller value is the stricter limit and is the one kept. With 5 in the set, 8 and 5
    // change nothing, while 3 replaces it.
    if (value >= feature_value(set, feature)) return;
    // The old value is taken out first, so that the feature is entered once, with the new value.
    remove_feature_from_set(set, feature);
  }
  add_feature_with_value_to_set(set, feature, value);
}

pragma_struct *lti_source_cfg_pragmas(source_info_struct *source) {
  return source != nullptr ? source->cfgprags : nullptr;
}

// Takes over the caller's record without copying it, so the record has to come from memory that
// outlives the source's use of it and must not be in another list.
void lti_add_source_cfg_pragma(pragma_struct *pragma, source_info_struct *source) {
  check_source(source);
  if (pragma == nullptr) return;
  // Cuts a link left from an earlier list; append_node would otherwise bring the rest of that list
  // along.
  pragma->next_pragma = nullptr;
  append_node(&source->cfgprags, pragma, &pragma_struct::next_pragma);
}

int32_t lti_source_ref_count(source_info_struct *source) {
  check_source(source);
  return source->ref_count;
}
void lti_set_source_ref_count(int32_t count, source_info_struct *source) {
  check_source(source);
  source->ref_count = count;
}
int32_t lti_source_active_count(source_info_struct *source) {
  check_source(source);
  return source->active_count;
}
void lti_set_source_active_count(int32_t count, source_info_struct *source) {
  check_source(source);
  source->active_count = count;
}
bool lti_source_modified(source_info_struct *source) {
  check_source(source);
  return source->source_modified;
}
void lti_set_source_modified(bool flag, source_info_struct *source) {
  check_source(source);
  source->source_modified = flag;
}
bool lti_source_info_file_read(source_info_struct *source) {
  check_source(source);
  // A file read only in part gives records that look whole but miss what
  // followed the fault: it does not count as read.
  return source->info_file_read && source->info_read_errors == 0;
}
bool lti_source_invalid(source_info_struct *source) {
  check_source(source);
  return source->invalid;
}
void lti_set_source_invalid(bool flag, source_info_struct *source) {
  check_source(source);
  source->invalid = flag;
}
bool lti_source_limited_view(source_info_struct *source) {
  check_source(source);
  return source->is_limited != 0;
}
void lti_set_source_limited_view(bool flag, source_info_struct *source) {
  check_source(source);
  source->is_limited = flag ? 1 : 0;
  source->source_modified = 1;
}
bool lti_source_on_linker_list(source_info_struct *source) {
  check_source(source);
  return source->on_linker_list != 0;
}
void lti_set_source_on_linker_list(bool flag, source_info_struct *source) {
  check_source(source);
  source->on_linker_list = flag ? 1 : 0;
}

void lti_set_source_srcdep_list(alt_source_info_struct *, source_info_struct *) {}
void lti_del_source_srcdep(alt_source_info_struct *, source_info_struct *) {}
void lti_del_source_srcdep_all(source_info_struct *) {}
void lti_set_source_include_list(alt_source_info_struct *, source_info_struct *) {}
void lti_add_source_include(alt_source_info_struct *, source_info_struct *) {}
void lti_del_source_include(alt_source_info_struct *, source_info_struct *) {}
void lti_del_source_include_all(source_info_struct *) {}
void lti_hash_unit(unit_info_struct *) {}

// ---------------------------------------------------------------------------
// Unit accessors
// ---------------------------------------------------------------------------

source_info_struct *lti_unit_source(unit_info_struct *unit) {
  check_unit(unit);
  return unit->source_info;
}
void lti_set_unit_source(source_info_struct *source, unit_info_struct *unit) {
  check_unit(unit);
  unit->source_info = source;
}
char *lti_unit_name(unit_info_struct *unit) {
  check_unit(unit);
  return unit->unit_name;
}

namespace {
// For changes of a unit's name or kind: they concern the unit map as well as the unit. A unit
// without a source, or whose source has no library, marks just itself.
void mark_unit_and_map(unit_info_struct *unit) {
  unit->unit_modified = 1;
  if (unit->source_info != nullptr && unit->source_info->lib_info != nullptr)
    unit->source_info->lib_info->umap_modified = 1;
}
}  // namespace

void lti_set_unit_name(const char *name, unit_info_struct *unit) {
  check_unit(unit);
  lti_strdup(&unit->unit_name, name);
  // The hash is renewed with the name, because lbh_enter_unit_info computes it only when it is 0
  // and would otherwise use that of the old name.
  unit->hashvalue = lbh_get_hashvalue(unit->unit_name);
  mark_unit_and_map(unit);
}
uint32_t lti_unit_hashvalue(unit_info_struct *unit) {
  check_unit(unit);
  return unit->hashvalue;
}
comp_unit_struct *lti_unit_comp_unit(unit_info_struct *unit) {
  check_unit(unit);
  return unit->comp_unit;
}
void lti_set_unit_comp_unit(comp_unit_struct *comp_unit, unit_info_struct *unit) {
  check_unit(unit);
  unit->comp_unit = comp_unit;
}

namespace {
// The .info file belongs to the source and fills all its units, so asking one unit for its lists
// also loads those of its neighbours. A unit without a source is given as it is.
void read_unit_info_on_need(unit_info_struct *unit) {
  check_unit(unit);
  lti_read_info_on_need(unit->source_info);
}
}  // namespace

alt_unit_info_struct *lti_unit_dep_list(unit_info_struct *unit) {
  read_unit_info_on_need(unit);
  return unit->depends_on;
}
// The list is taken over, not copied, and replaces the old one whole.
void lti_set_unit_dep_list(alt_unit_info_struct *list, unit_info_struct *unit) {
  check_unit(unit);
  unit->depends_on = list;
  unit->unit_modified = 1;
}
alt_unit_info_struct *lti_unit_need_list(unit_info_struct *unit) {
  read_unit_info_on_need(unit);
  return unit->needs;
}
void lti_set_unit_need_list(alt_unit_info_struct *list, unit_info_struct *unit) {
  check_unit(unit);
  unit->needs = list;
  unit->unit_modified = 1;
}
alt_unit_info_struct *lti_unit_dependents(unit_info_struct *unit) {
  read_unit_info_on_need(unit);
  return unit->dependents;
}
feature_set_struct *lti_unit_features_used(unit_info_struct *unit) {
  read_unit_info_on_need(unit);
  return unit->features_used;
}
void lti_set_unit_uses_feature(unit_info_struct *unit, feature_t feature) {
  check_unit(unit);
  if (unit->features_used == nullptr) unit->features_used = new_empty_feature_set(lti_heap());
  add_feature_to_set(unit->features_used, feature);
  unit->unit_modified = 1;
}
// Hands the value on as it is; unlike lti_add_source_restriction_with_value it does not compare it
// with one already in the set.
void lti_set_unit_uses_feature_with_value(unit_info_struct *unit, feature_t feature, int32_t value) {
  check_unit(unit);
  if (unit->features_used == nullptr) unit->features_used = new_empty_feature_set(lti_heap());
  add_feature_with_value_to_set(unit->features_used, feature, value);
  unit->unit_modified = 1;
}
pragma_struct *lti_unit_pragma_list(unit_info_struct *unit) {
  read_unit_info_on_need(unit);
  return unit->pragmas;
}
void lti_set_unit_pragma_list(pragma_struct *list, unit_info_struct *unit) {
  check_unit(unit);
  unit->pragmas = list;
  unit->unit_modified = 1;
}
// The unit takes over the record, as lti_add_source_cfg_pragma does for a source: it must not be
// in another list.
void lti_add_unit_pragma(pragma_struct *pragma, unit_info_struct *unit) {
  check_unit(unit);
  if (pragma == nullptr) return;
  pragma->next_pragma = nullptr;
  append_node(&unit->pragmas, pragma, &pragma_struct::next_pragma);
  unit->unit_modified = 1;
}
char *lti_unit_main_linkname(unit_info_struct *unit) {
  read_unit_info_on_need(unit);
  return unit->main_linkname;
}
void lti_set_unit_main_linkname(const char *name, unit_info_struct *unit) {
  check_unit(unit);
  lti_strdup(&unit->main_linkname, name);
  unit->unit_modified = 1;
}
char *lti_unit_elab_linkname(unit_info_struct *unit) {
  read_unit_info_on_need(unit);
  return unit->elab_linkname;
}
void lti_set_unit_elab_linkname(const char *name, unit_info_struct *unit) {
  check_unit(unit);
  lti_strdup(&unit->elab_linkname, name);
  unit->unit_modified = 1;
}
unit_kind_enum lti_unit_kind(unit_info_struct *unit) {
  check_unit(unit);
  return unit->unit_kind;
}
void lti_set_unit_kind(unit_kind_enum kind, unit_info_struct *unit) {
  check_unit(unit);
  unit->unit_kind = kind;
  mark_unit_and_map(unit);
}
bool lti_unit_elabbody(unit_info_struct *unit) {
  read_unit_info_on_need(unit);
  return unit->elabbody;
}
void lti_set_unit_elabbody(bool flag, unit_info_struct *unit) {
  check_unit(unit);
  unit->elabbody = flag;
  unit->unit_modified = 1;
}
bool lti_unit_preelab(unit_info_struct *unit) {
  read_unit_info_on_need(unit);
  return unit->preelab;
}
void lti_set_unit_preelab(bool flag, unit_info_struct *unit) {
  check_unit(unit);
  unit->preelab = flag;
  unit->unit_modified = 1;
}
bool lti_unit_pure(unit_info_struct *unit) {
  read_unit_info_on_need(unit);
  return (unit->lib_type & DECLARED_PURE) != 0;
}
// A pure unit is also recorded as preelaborable. lp_pr_unit_info takes this into account and shows
// such a unit as pure alone. The flag is added to lib_type beside those already there.
void lti_set_unit_pure(unit_info_struct *unit) {
  check_unit(unit);
  unit->lib_type |= DECLARED_PURE;
  unit->preelab = 1;
  unit->unit_modified = 1;
}
bool lti_unit_shared_passive(unit_info_struct *unit) {
  read_unit_info_on_need(unit);
  return (unit->lib_type & SHARED_PASSIVE) != 0;
}
// Sets preelab as well, which the setters for remote types and remote call interfaces do not.
void lti_set_unit_shared_passive(unit_info_struct *unit) {
  check_unit(unit);
  unit->lib_type |= SHARED_PASSIVE;
  unit->preelab = 1;
  unit->unit_modified = 1;
}
bool lti_unit_remote_types(unit_info_struct *unit) {
  read_unit_info_on_need(unit);
  return (unit->lib_type & REMOTE_TYPES) != 0;
}
void lti_set_unit_remote_types(unit_info_struct *unit) {
  check_unit(unit);
  unit->lib_type |= REMOTE_TYPES;
  unit->unit_modified = 1;
}
bool lti_unit_remote_call_interface(unit_info_struct *unit) {
  read_unit_info_on_need(unit);
  return (unit->lib_type & REMOTE_CALL_INTERFACE) != 0;
}
void lti_set_unit_remote_call_interface(unit_info_struct *unit) {
  check_unit(unit);
  unit->lib_type |= REMOTE_CALL_INTERFACE;
  unit->unit_modified = 1;
}
bool lti_unit_all_calls_remote(unit_info_struct *unit) {
  read_unit_info_on_need(unit);
  // The question makes sense just for a remote call interface. The check comes after the reading,
  // so that a flag found in the .info file counts.
  CONSISTENCY_CHECK((unit->lib_type & REMOTE_CALL_INTERFACE) != 0);
  return unit->all_calls_remote;
}
void lti_set_unit_all_calls_remote(unit_info_struct *unit) {
  // Most setters do not read the file first; this one does, because the check below needs the
  // unit's lib_type.
  read_unit_info_on_need(unit);
  CONSISTENCY_CHECK((unit->lib_type & REMOTE_CALL_INTERFACE) != 0);
  unit->all_calls_remote = 1;
  unit->unit_modified = 1;
}
// Compares the whole flag byte as a number, not a single bit: with lib_type 4 the tests 1 to 4
// succeed and 5 fails. A unit with a higher flag thus passes the test for a lower one.
bool lti_unit_lib_type_test(unit_info_struct *unit, int test) {
  read_unit_info_on_need(unit);
  return static_cast<int>(unit->lib_type) >= test;
}
// Gives the flags as they stand, without reading the .info file; the tests for single flags above
// do read it.
uint8_t lti_unit_lib_type(unit_info_struct *unit) {
  check_unit(unit);
  return unit->lib_type;
}
bool lti_unit_modified(unit_info_struct *unit) {
  check_unit(unit);
  return unit->unit_modified;
}
void lti_set_unit_modified(bool flag, unit_info_struct *unit) {
  check_unit(unit);
  unit->unit_modified = flag;
}
bool lti_unit_invalid(unit_info_struct *unit) {
  check_unit(unit);
  return unit->invalid;
}
void lti_set_unit_invalid(bool flag, unit_info_struct *unit) {
  check_unit(unit);
  unit->invalid = flag;
}
bool lti_unit_deleted(unit_info_struct *unit) {
  check_unit(unit);
  return unit->deleted_struct;
}
bool lti_unit_on_elab_list(unit_info_struct *unit) {
  check_unit(unit);
  return unit->on_elab_list;
}
// A working mark: it does not make the unit count as modified, and lti_reopen_one_library clears
// it.
void lti_set_unit_on_elab_list(bool flag, unit_info_struct *unit) {
  check_unit(unit);
  unit->on_elab_list = flag;
}
bool lti_unit_dep_visited(unit_info_struct *unit) {
  check_unit(unit);
  return unit->dep_visited;
}
// The mark stays until lti_clear_dep_visited is called, so a walk that uses it has to clear it
// again for the next one.
void lti_set_dep_visited(unit_info_struct *unit) {
  check_unit(unit);
  unit->dep_visited = 1;
}
void lti_clear_dep_visited(unit_info_struct *unit) {
  check_unit(unit);
  unit->dep_visited = 0;
}
elab_state_enum lti_unit_elab_state(unit_info_struct *unit) {
  read_unit_info_on_need(unit);
  return unit->state;
}
void lti_set_unit_elab_state(elab_state_enum state, unit_info_struct *unit) {
  check_unit(unit);
  unit->state = state;
  unit->unit_modified = 1;
}
elab_action_state_enum lti_unit_elab_action_state(unit_info_struct *unit) {
  read_unit_info_on_need(unit);
  return unit->action;
}
void lti_set_unit_elab_action_state(elab_action_state_enum state, unit_info_struct *unit) {
  check_unit(unit);
  unit->action = state;
  unit->unit_modified = 1;
}
elab_action_state_enum lti_unit_max_action(unit_info_struct *unit) {
  check_unit(unit);
  return unit->max_action;
}
// In contrast to the action state above, the highest action does not mark the unit as modified.
void lti_set_unit_max_action(elab_action_state_enum state, unit_info_struct *unit) {
  check_unit(unit);
  unit->max_action = state;
}
int32_t lti_unit_ref_count(unit_info_struct *unit) {
  check_unit(unit);
  return unit->ref_count;
}
void lti_set_unit_ref_count(int32_t count, unit_info_struct *unit) {
  check_unit(unit);
  unit->ref_count = count;
}
int32_t lti_unit_rank(unit_info_struct *unit) {
  check_unit(unit);
  return unit->rank;
}
void lti_set_unit_rank(int32_t rank, unit_info_struct *unit) {
  check_unit(unit);
  unit->rank = rank;
}
int32_t lti_unit_node_number(unit_info_struct *unit) {
  check_unit(unit);
  return unit->node_number;
}
// Replaces the number given at creation. lti_number_of_units does not move with it, so keeping the
// numbers distinct is up to the caller.
void lti_set_unit_node_number(int32_t number, unit_info_struct *unit) {
  check_unit(unit);
  unit->node_number = number;
}

// ---------------------------------------------------------------------------
// Reference and name accessors
// ---------------------------------------------------------------------------

char *lti_alt_source_name(alt_source_info_struct *ref) { return ref != nullptr ? ref->source_name : nullptr; }
// The accessors of references accept null, as against those of libraries, sources and units:
// setters then do nothing and getters give null, 0, false or the matching "none" value.
void lti_set_alt_source_name(const char *name, alt_source_info_struct *ref) {
  if (ref != nullptr) lti_strdup(&ref->source_name, name);
}
int64_t lti_alt_source_time(alt_source_info_struct *ref) { return ref != nullptr ? ref->source_time : 0; }
void lti_set_alt_source_time(int64_t time, alt_source_info_struct *ref) {
  if (ref != nullptr) ref->source_time = time;
}
source_info_struct *lti_alt_source_source_info(alt_source_info_struct *ref) {
  return ref != nullptr ? ref->source_info : nullptr;
}
void lti_set_alt_source_source_info(source_info_struct *source, alt_source_info_struct *ref) {
  if (ref != nullptr) ref->source_info = source;
}
dependency_kind_enum lti_alt_source_dep_kind(alt_source_info_struct *ref) {
  return ref != nullptr ? ref->source_dep_kind : NO_DEPENDENCY;
}
void lti_set_alt_source_dep_kind(dependency_kind_enum kind, alt_source_info_struct *ref) {
  if (ref != nullptr) ref->source_dep_kind = kind;
}
xref_ext_syms_list_struct *lti_alt_source_xref_ext_syms(alt_source_info_struct *ref) {
  return ref != nullptr ? ref->xref_ext_syms : nullptr;
}
void lti_set_alt_source_xref_ext_syms(xref_ext_syms_list_struct *syms, alt_source_info_struct *ref) {
  if (ref != nullptr) ref->xref_ext_syms = syms;
}

char *lti_alt_unit_name(alt_unit_info_struct *ref) { return ref != nullptr ? ref->name : nullptr; }
void lti_set_alt_unit_name(const char *name, alt_unit_info_struct *ref) {
  if (ref != nullptr) lti_strdup(&ref->name, name);
}
char *lti_alt_unit_srcname(alt_unit_info_struct *ref) { return ref != nullptr ? ref->source_name : nullptr; }
void lti_set_alt_unit_srcname(const char *name, alt_unit_info_struct *ref) {
  if (ref != nullptr) lti_strdup(&ref->source_name, name);
}
int64_t lti_alt_unit_srctime(alt_unit_info_struct *ref) { return ref != nullptr ? ref->source_time : 0; }
void lti_set_alt_unit_srctime(int64_t time, alt_unit_info_struct *ref) {
  if (ref != nullptr) ref->source_time = time;
}
// Returns the position by value, so changing the result does not change the reference.
source_position_struct lti_alt_unit_location(alt_unit_info_struct *ref) {
  return ref != nullptr ? ref->location : NULL_SOURCE_POSITION;
}
void lti_set_alt_unit_location(source_position_struct location, alt_unit_info_struct *ref) {
  if (ref != nullptr) ref->location = location;
}
unit_kind_enum lti_alt_unit_kind(alt_unit_info_struct *ref) { return ref != nullptr ? ref->kind : NO_KIND; }
void lti_set_alt_unit_kind(unit_kind_enum kind, alt_unit_info_struct *ref) {
  if (ref != nullptr) ref->kind = kind;
}
bool lti_alt_unit_elab(alt_unit_info_struct *ref) { return ref != nullptr && ref->elab; }
void lti_set_alt_unit_elab(bool flag, alt_unit_info_struct *ref) {
  if (ref != nullptr) ref->elab = flag;
}
bool lti_alt_unit_elaball(alt_unit_info_struct *ref) { return ref != nullptr && ref->elaball; }
void lti_set_alt_unit_elaball(bool flag, alt_unit_info_struct *ref) {
  if (ref != nullptr) ref->elaball = flag;
}
bool lti_alt_unit_shared_passive(alt_unit_info_struct *ref) { return ref != nullptr && ref->shared_passive; }
void lti_set_alt_unit_shared_passive(bool flag, alt_unit_info_struct *ref) {
  if (ref != nullptr) ref->shared_passive = flag;
}
bool lti_alt_unit_remote_types(alt_unit_info_struct *ref) { return ref != nullptr && ref->remote_types; }
void lti_set_alt_unit_remote_types(bool flag, alt_unit_info_struct *ref) {
  if (ref != nullptr) ref->remote_types = flag;
}
dependency_kind_enum lti_alt_unit_dep_kind(alt_unit_info_struct *ref) {
  return ref != nullptr ? ref->dep_kind : NO_DEPENDENCY;
}
void lti_set_alt_unit_dep_kind(dependency_kind_enum kind, alt_unit_info_struct *ref) {
  if (ref != nullptr) ref->dep_kind = kind;
}
// Resolves a reference: the name stays as it was recorded, and the pointer leads to the unit found
// for it.
void lti_set_alt_unit_unit_info(unit_info_struct *unit, alt_unit_info_struct *ref) {
  if (ref != nullptr) ref->unit_info = unit;
}

// The name records go back to the strict rule: a null record is caught by the check.
source_info_struct *lti_xrn_source_info(xrn_info_struct *xrn) {
  check_xrn(xrn);
  return xrn->source_info;
}
char *lti_xrn_name(xrn_info_struct *xrn) {
  check_xrn(xrn);
  return xrn->xrn_name;
}
uint32_t lti_xrn_hashvalue(xrn_info_struct *xrn) {
  check_xrn(xrn);
  return xrn->hashvalue;
}
int16_t lti_xrn_def_ptr(xrn_info_struct *xrn) {
  check_xrn(xrn);
  return xrn->def_ptr;
}
void lti_set_xrn_def_ptr(int16_t def_ptr, xrn_info_struct *xrn) {
  check_xrn(xrn);
  xrn->def_ptr = def_ptr;
}
int32_t lti_xrn_line_num(xrn_info_struct *xrn) {
  check_xrn(xrn);
  return xrn->line_num;
}
void lti_set_xrn_line_num(int32_t line, xrn_info_struct *xrn) {
  check_xrn(xrn);
  xrn->line_num = line;
}

// ---------------------------------------------------------------------------
// Sources and units in a library
// ---------------------------------------------------------------------------

bool lti_same_file(const char *a, const char *b) {
  // A missing name is the same as nothing, not even as another missing name.
  if (a == nullptr || b == nullptr) return false;
  if (same_filename(a, b)) return true;
  // A relative name against an absolute one: the relative name is taken
  // from the current directory.
  bool a_abs = a[0] == '/', b_abs = b[0] == '/';
  // With two relative or two absolute names the comparison above has already decided.
  if (a_abs == b_abs) return false;
  char cwd[HOST_MAX_PATH];
  if (getcwd(cwd, sizeof cwd) == nullptr) return false;
  // The relative one of the two is completed: in directory "/w", "x.ada" becomes "/w/x.ada" and is
  // then compared with the absolute name. The order of the arguments does not matter.
  std::string relative = joined(cwd, a_abs ? b : a);
  return same_filename(a_abs ? a : b, relative.c_str());
}

// Gives the library a record for a source that is about to be filled anew. A record of the same
// file is emptied and used again, so that pointers to it stay good; otherwise a new one is made.
// What the record then holds comes from the arguments, with no units and no dependences.
source_info_struct *lti_new_lib_source(const char *source_name, lib_info_struct *lib, const char *comp_options,
                                       int64_t mod_time, const char *compiler_version) {
  check_lib(lib);
  if (source_name == nullptr) source_name = "";
  // The hash leaves the directory out, so records of the same file name in other directories are
  // in this chain as well and can be dealt with below.
  uint32_t h = lbh_get_hashvalue(extract_file_name(source_name));
  std::string full = joined(lib->path, source_name);
  const char *base = extract_file_name(source_name);

  source_info_struct *same = nullptr;
  for (source_info_list_struct *n = lib->source_hashtbl->buckets[bucket_of(h, lib->source_hashtbl->num_items)];
       n != nullptr; n = n->next_source_info) {
    source_info_struct *s = n->source_info;
    if (s == nullptr || s->hashvalue != h) continue;
    std::string s_full = full_name_of(s);
    // Stored and new name are compared in both forms, as written and from the library's directory,
    // because either may be relative. A record that matches is kept for use. One with the same
    // file name in another directory becomes invalid: after "a/x.ada", adding "b/x.ada" leaves the
    // second as the valid one.
    bool is_same = lti_same_file(s->source_name, source_name) || lti_same_file(s->source_name, full.c_str()) ||
                   same_file(source_name, s_full) || same_file(full.c_str(), s_full);
    if (is_same)
      same = s;
    else if (std::strcmp(extract_file_name(s->source_name), base) == 0)
      s->invalid = 1;
  }

  source_info_struct *source = same;
  if (source != nullptr) {
    source->source_modified = 1;
    lti_set_source_name(source_name, source);
    // Units go before the reset. The source's unit list is then empty, so the reset clears the
    // source's own lists, and the units taken out keep theirs.
    take_units_out(source);
    lti_reset_source_dependences(source);
  } else {
    source = lti_new_source_info();
    source->lib_info = lib;
    // The name has to be in place before the record is entered, since the hash is computed from
    // it.
    lti_strdup(&source->source_name, source_name);
    lbh_enter_source_info(lib->source_hashtbl, source);
  }
  source->compile_time = 0;
  source->lib_info = lib;
  source->source_time = mod_time;
  // Null is turned into an empty text here, because lti_strdup would store a null pointer.
  lti_strdup(&source->compiler_version, compiler_version != nullptr ? compiler_version : "");
  lti_strdup(&source->actual_comp_options, comp_options != nullptr ? comp_options : "");
  source->maxsev = -9999;
  // A source that an earlier call made invalid becomes valid again when it is compiled itself.
  source->invalid = 0;
  source->source_modified = 1;
  lib->umap_modified = 1;
  return source;
}

// Moves an existing record under the library. Just the source is entered; its units reach the unit
// table through lti_add_source_unit. Entering the same record again adds no second node.
void lti_add_lib_source(source_info_struct *source, lib_info_struct *lib) {
  check_lib(lib);
  check_source(source);
  lib->umap_modified = 1;
  source->lib_info = lib;
  source->source_modified = 1;
  lbh_enter_source_info(lib->source_hashtbl, source);
}

namespace {

// The sources of the library's bucket that are the same file as `name`,
// comparing names and full names in either library in any combination.
std::vector<source_info_struct *> sources_of_file(const char *name, lib_info_struct *lib) {
  // The matches are collected first, so that callers can unlink them from the very chain that is
  // searched here. A null name matches nothing.
  std::vector<source_info_struct *> found;
  if (name == nullptr) return found;
  std::string full = joined(lib->path, name);
  for (source_info_list_struct *n = lbh_lookup_source_info_list(lib->source_hashtbl, name); n != nullptr;
       n = n->next_source_info) {
    source_info_struct *s = n->source_info;
    if (s == nullptr) continue;
    std::string s_full = full_name_of(s);
    if (lti_same_file(name, s->source_name) || same_file(name, s_full) ||
        lti_same_file(full.c_str(), s->source_name) || same_file(full.c_str(), s_full))
      found.push_back(s);
  }
  return found;
}

// With keep_units the units remain in the source's list and in the library's unit table; without
// it they are flagged deleted and taken out. The source record itself stays in the heap in both
// cases.
void drop_source(source_info_struct *source, lib_info_struct *lib, bool keep_units) {
  if (!keep_units) take_units_out(source);
  lbh_delete_source_info(lib->source_hashtbl, source);
  delete_from_source_info_list(&lib->unitless_source_list, source);
}

}  // namespace

// Deletes the source together with its units. More than one record can go, as several may name the
// same file. The unit map counts as modified even when none was found.
void lti_del_lib_source(const char *source_name, lib_info_struct *lib) {
  check_lib(lib);
  for (source_info_struct *s : sources_of_file(source_name, lib)) drop_source(s, lib, false);
  lib->umap_modified = 1;
}

// Takes out just the source and leaves its units in the library, which is the whole difference
// from lti_del_lib_source.
void lti_remove_lib_source(const char *source_name, lib_info_struct *lib) {
  check_lib(lib);
  for (source_info_struct *s : sources_of_file(source_name, lib)) drop_source(s, lib, true);
  lib->umap_modified = 1;
}

void lti_del_lib_source_all(lib_info_struct *lib) {
  check_lib(lib);
  // Gathered before anything is dropped, because dropping unlinks nodes from the chains the
  // iterator walks.
  std::vector<source_info_struct *> all;
  source_hashtbl_iterator it;
  lbh_start_source_hashtbl_iter_over(&it, lib->source_hashtbl);
  for (source_info_struct *s = lbh_get_next_hashtbl_source_info(&it); s != nullptr;
       s = lbh_get_next_hashtbl_source_info(&it))
    all.push_back(s);
  for (source_info_struct *s : all) drop_source(s, lib, false);
  lib->umap_modified = 1;
}

// Makes all the connections of a unit: to its source, into the source's list and into the unit
// table of the library. The reference count is left to the caller.
void lti_add_source_unit(unit_info_struct *unit, source_info_struct *source) {
  check_unit(unit);
  check_source(source);
  unit->unit_modified = 1;
  unit->source_info = source;
  // A unit cannot be better than its source, so one added to an invalid source starts out as
  // invalid.
  if (source->invalid) unit->state = Invalid_Unit;
  append_to_unit_info_list(&source->unit_info_list_head, &source->unit_info_list_tail, unit);
  // Without a library there is no table to enter; the unit is then reached through its source
  // alone.
  if (source->lib_info != nullptr) lbh_enter_unit_info(source->lib_info->unit_hashtbl, unit);
}

// Undoes lti_add_source_unit for the list and the table. unit->source_info still points to the
// source afterwards.
void lti_del_source_unit(unit_info_struct *unit, source_info_struct *source) {
  check_unit(unit);
  check_source(source);
  delete_from_unit_info_list(&source->unit_info_list_head, &source->unit_info_list_tail, unit);
  take_unit_out(unit, source->lib_info);
}

void lti_del_source_unit_all(source_info_struct *source) {
  check_source(source);
  take_units_out(source);
}

// Clears the flag in the source and in its units together. The state that lti_add_source_unit may
// have set to Invalid_Unit is a separate field and is not changed.
void lti_set_source_valid(source_info_struct *source) {
  check_source(source);
  source->invalid = 0;
  for (unit_info_list_struct *n = source->unit_info_list_head; n != nullptr; n = n->next_unit_info) {
    if (n->unit_info == nullptr) break;
    n->unit_info->invalid = 0;
  }
}

// Without a library path the result is the record's own field, which changes when the source is
// renamed. Otherwise each call makes a new copy in the library heap, so code that asks often
// should keep the result. Neither is to be freed by the caller.
char *lti_source_file_name(source_info_struct *source) {
  check_source(source);
  const char *path = lib_path_of(source);
  if (path[0] == '\0') return source->source_name;
  return lti_heap_strdup(joined(path, source->source_name).c_str());
}

bool lti_source_same_view(source_info_struct *a, source_info_struct *b) {
  check_source(a);
  check_source(b);
  return a->is_limited == b->is_limited;
}

// ---------------------------------------------------------------------------
// Libraries
// ---------------------------------------------------------------------------

lib_info_struct *lti_open_library(const char *path) {
  // Needed before the reading below: the host's default subdirectories are stored in the library
  // through these functions.
  install_file_kind_access();
  if (path == nullptr) path = "";
  // The same form as in lti_set_lib_path: the current directory is the empty path.
  const char *wanted = std::strcmp(path, lf_current_directory()) == 0 ? "" : path;
  // A library that is already open is returned as it stands, without a look at its files;
  // lti_reopen_one_library is the way to refresh it.
  for (lib_info_list_struct *n = open_libraries; n != nullptr; n = n->next_lib_info)
    if (n->lib_info != nullptr && std::strcmp(n->lib_info->path, wanted) == 0) return n->lib_info;

  auto *lib = new_record<lib_info_struct>();
  lib->path = lti_heap_strdup(wanted);
  // Both tables have to exist before the unit map is read, because sources and units are entered
  // in them without a test for a missing table.
  lib->source_hashtbl = lbh_alloc_source_hashtbl(LBH_BUCKETS);
  lib->unit_hashtbl = lbh_alloc_unit_hashtbl(LBH_BUCKETS);
  lib->lib_modified = 1;

  // Both files are read under one shared lock, so that they are seen as
  // one writer left them.
  lf_lock_struct lock;
  lf_lock_library(lib->path, false, &lock);
  if (lf_lib_exists_at_path(lib->path))
    lf_read_library_file(lib, lti_heap());
  else
    lf_read_library_defaults(lib, lti_heap());
  // no_suffix is settled by the settings just read, so the defaults can be filled in no sooner
  // than this.
  if (lib->no_suffix) host_lib_default_subdirs(lib);
  if (lf_unit_map_exists_at_path(lib->path)) lf_read_unit_map_file(lib, lti_heap(), nullptr);
  lf_unlock_library(&lock);
  // Joins the list last, once its settings and unit map are in the record.
  append_to_lib_info_list(&open_libraries, lib);
  return lib;
}

bool lti_write_library(lib_info_struct *lib) {
  check_lib(lib);
  // With neither flag set there is nothing to write, and the lock is not even asked for.
  if (!lib->lib_modified && !lib->umap_modified) return true;
  lf_lock_struct lock;
  if (!lf_lock_library(lib->path, true, &lock)) {
    // Nothing is written; the flags stay set.
    return false;
  }
  // Both files are written under one lock, so that a reader with the shared lock sees them as a
  // pair. The second is tried even if the first fails, and the result is true when both went well.
  bool lib_ok = lf_write_library_file(lib);
  bool map_ok = lf_write_unit_map_file(lib);
  lf_unlock_library(&lock);
  return lib_ok && map_ok;
}

// Closing means writing what has changed. The record stays in open_libraries, and opening the same
// path again gives it back without reading.
bool lti_close_library(lib_info_struct *lib) { return lti_write_library(lib); }

// Errors in either file count. They concern the last reading: lti_reopen_one_library sets the unit
// map's count back before it reads.
bool lti_lib_read_with_errors(lib_info_struct *lib) {
  check_lib(lib);
  return lib->lib_read_errors != 0 || lib->umap_read_errors != 0;
}

void lti_reopen_one_library(lib_info_struct *lib) {
  check_lib(lib);
  // Two ways to refresh. If the unit map has another time than the one recorded, or a new reading
  // is forced, all sources are dropped and the map is read again. Otherwise the records stay, and
  // just their .info files are read anew further down.
  if (lf_unit_map_time(lib) != lib->unit_map_time || lib->force_reread) {
    // Collected first, as the loop below takes the nodes out of the table that is being walked.
    std::vector<source_info_struct *> all;
    source_hashtbl_iterator it;
    lbh_start_source_hashtbl_iter_over(&it, lib->source_hashtbl);
    for (source_info_struct *s = lbh_get_next_hashtbl_source_info(&it); s != nullptr;
         s = lbh_get_next_hashtbl_source_info(&it))
      all.push_back(s);
    for (source_info_struct *s : all) {
      // The units leave the unit table with their source; the map enters them again. Pointers held
      // to the old records lead to units flagged as deleted.
      take_units_out(s);
      lbh_delete_source_info(lib->source_hashtbl, s);
    }
    // The unit-less sources are listed again by the reader.
    lib->unitless_source_list = nullptr;
    lib->umap_modified = 1;
    lib->force_reread = 0;
    // The count starts again, so that it tells of this reading and not of an earlier one.
    lib->umap_read_errors = 0;
    // Without a unit map the library stays empty, which is not an error here.
    if (lf_unit_map_exists_at_path(lib->path)) {
      lf_lock_struct lock;
      lf_lock_library(lib->path, false, &lock);
      lf_read_unit_map_file(lib, lti_heap(), nullptr);
      lf_unlock_library(&lock);
    }
    return;
  }
  source_hashtbl_iterator it;
  lbh_start_source_hashtbl_iter_over(&it, lib->source_hashtbl);
  for (source_info_struct *s = lbh_get_next_hashtbl_source_info(&it); s != nullptr;
       s = lbh_get_next_hashtbl_source_info(&it)) {
    // The flag goes first, as the record no longer holds what the file says until it has been read
    // again.
    s->info_file_read = 0;
    // The old lists are emptied before the reading, or the entries would add up with each
    // reopening.
    lti_reset_source_dependences(s);
    bool read = lf_read_info_file(s, lti_heap(), true, false);
    s->on_linker_list = 0;
    for (unit_info_list_struct *n = s->unit_info_list_head; n != nullptr; n = n->next_unit_info) {
      unit_info_struct *u = n->unit_info;
      if (u == nullptr) continue;
      // Without an .info file the unit is known by its map entry alone. With one, a state beyond
      // Hashed_With_Info is brought back to it, while a lower state stays as it is, so a reopening
      // does not raise a unit.
      if (!read)
        u->state = Hashed_No_Info;
      else if (u->state > Hashed_With_Info)
        u->state = Hashed_With_Info;
      // Work begun on the unit before the reopening no longer counts.
      u->action = Not_Trying;
      u->on_elab_list = 0;
    }
  }
}

void lti_reopen_library() {
  for (lib_info_list_struct *n = open_libraries; n != nullptr; n = n->next_lib_info)
    if (n->lib_info != nullptr) lti_reopen_one_library(n->lib_info);
}

void lti_read_library_file(lib_info_struct *lib) {
  check_lib(lib);
  // A missing file is reported before the settings are cleared, so the library keeps what it had.
  if (!lf_lib_exists_at_path(lib->path)) {
    char full[HOST_MAX_PATH];
    full_path_name(lib->path, "ADA.LIB", full);
    external_err(false, "Unable to open Library file for reading: %s", full);
    return;
  }
  // Cleared before the reading, so that a setting that is no longer in the file does not survive,
  // and lists do not grow by a second copy.
  lf_clear_library_settings(lib);
  lf_lock_struct lock;
  lf_lock_library(lib->path, false, &lock);
  lf_read_library_file(lib, lti_heap());
  lf_unlock_library(&lock);
  // Clearing also concerns the default subdirectories, so they are filled in again, after
  // no_suffix has been read.
  if (lib->no_suffix) host_lib_default_subdirs(lib);
}

void lti_read_unit_map_file(lib_info_struct *lib, const char *one_source) {
  check_lib(lib);
  lf_lock_struct lock;
  lf_lock_library(lib->path, false, &lock);
  // one_source is passed on to the reader; opening and reopening a library pass null here.
  lf_read_unit_map_file(lib, lti_heap(), one_source);
  lf_unlock_library(&lock);
}

bool lti_read_info_file(source_info_struct *source, bool read_info_time, bool give_error) {
  check_source(source);
  // A file is read once. A later call repeats the verdict of that reading, false if it had errors,
  // and leaves the record alone; lti_reopen_one_library clears the flag to have it read again.
  if (source->info_file_read) return source->info_read_errors == 0;
  // Done ahead of the reading, so that the file's lists start from empty ones.
  lti_reset_source_dependences(source);
  return lf_read_info_file(source, lti_heap(), read_info_time, give_error);
}

// Reads the .info files of the sources that still lack theirs. Single failures are not returned;
// lti_source_info_file_read tells them for each source.
void lti_read_lib_info_files(lib_info_struct *lib, bool read_info_time, bool give_error) {
  check_lib(lib);
  source_hashtbl_iterator it;
  lbh_start_source_hashtbl_iter_over(&it, lib->source_hashtbl);
  for (source_info_struct *s = lbh_get_next_hashtbl_source_info(&it); s != nullptr;
       s = lbh_get_next_hashtbl_source_info(&it))
    if (!s->info_file_read) lti_read_info_file(s, read_info_time, give_error);
}

bool lti_write_info_file(source_info_struct *source) {
  check_source(source);
  return lf_write_info_file(source);
}

lib_info_struct *lti_current_lib() { return current_library; }
void lti_set_current_lib(lib_info_struct *lib) { current_library = lib; }
source_info_struct *lti_current_source() { return lti_current_src_info; }
void lti_set_current_source(source_info_struct *source) { lti_current_src_info = source; }
const char *lti_current_directory() { return lf_current_directory(); }

void lti_link_dependents() { lf_link_dependents(); }
void lti_stop_link_dependents() { lf_stop_link_dependents(); }

// Ends the life of every library record at once. Changes that were not written are lost, so
// lti_write_library has to come first, and pointers to libraries, sources, units or their texts
// must not be used afterwards.
void lti_reinit_heap() {
  if (lti_heap_ptr == nullptr) return;
  // The table heaps and the long strings are separate from the library heap and have to be given
  // back on their own. Their lists are cleared, so that a second call does not return them twice.
  for (heap_struct *heap : table_heaps) mr_return_heap(heap);
  table_heaps.clear();
  for (char *text : large_strings) std::free(text);
  large_strings.clear();
  mr_return_heap(lti_heap_ptr);
  lti_heap_ptr = nullptr;
  // The file layer keeps notes of its own about files read and unit maps; they go together with
  // the records.
  lf_forget_read_files();
  lf_forget_unit_map_states();
  // The remaining pointers led into the heap just returned. Leaving the reserve set, for one,
  // would let lti_new_alt_source_info hand out memory that is gone.
  open_libraries = nullptr;
  current_library = nullptr;
  lti_current_src_info = nullptr;
  alt_source_info_reserve = nullptr;
}
