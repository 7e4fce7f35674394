// The browser engine's graphs: the call graph of a subprogram, its caller
// graph, the dependency graph of the library units with their ranks, and
// the GML writer that draws them.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "diag.h"
#include "heap.h"
#include "host.h"
#include "deps.h"
#include "search.h"
#include "brs.h"

namespace {

// ---------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------

heap_struct *cg_heap_ptr = nullptr;
// Next free node number. whole_graph sets it to 0 before a build, so the root is node 0, and the
// numbers double as the ids in the GML file.
int num_of_nodes = 0;

// One link of a bucket chain, tying a definition to the node made when it was first met. A
// definition is a table plus a number in it, and two tables can hold the same number, so both
// halves are kept and compared.
struct StringName {
  StringName *SN_Next;
  uint32_t SN_Hashval;         // the definition number
  xref_info_struct *SN_Unique;  // the definition's table
  brs_call_graph_node *node;
};

// A hash table with chained buckets. HT_Size is a power of two and HT_Mask is one less, so that
// index & HT_Mask picks the bucket. Size, mask and HT_Names have to change together.
struct HashTableStruct {
  int HT_Size;
  int HT_Mask;
  int HT_Shift;
  int HT_MaxEntries;
  int HT_Nentries;
  StringName **HT_Names;
};

// The table lives on the graph heap, so it is dropped by setting this pointer to null and is not
// freed on its own.
HashTableStruct *brs_hash_table = nullptr;

// Null means that no GML is being written, and the print functions then return without output. The
// graph builders can therefore run the same way whether or not a file could be opened.
FILE *gml_file = nullptr;
// The name outlives the open file: print_end_gml leaves it in place, so it can still be asked for
// after the build.
char new_gml_file_name[HOST_MAX_PATH];


// The heap is made on first use. Once brs_delete_call_graph has set the pointer to null, the next
// allocation starts a new one.
heap_struct *cg_heap() {
  if (cg_heap_ptr == nullptr) cg_heap_ptr = mr_new_heap();
  return cg_heap_ptr;
}

// ---------------------------------------------------------------------------
// The lookup table from definitions to nodes
// ---------------------------------------------------------------------------

StringName **new_buckets(int size) {
  StringName **b = static_cast<StringName **>(mr_alloc(cg_heap(), sizeof(StringName *) * static_cast<size_t>(size)));
  // Lookups follow a chain until null, so an empty bucket must hold null before the table is used.
  for (int i = 0; i < size; ++i) b[i] = nullptr;
  return b;
}

// Starts with 64 buckets. A table made earlier is not released here; its memory stays with the
// graph heap.
void fresh_table() {
  brs_hash_table = static_cast<HashTableStruct *>(mr_alloc(cg_heap(), sizeof(HashTableStruct)));
  brs_hash_table->HT_Size = 64;
  brs_hash_table->HT_Mask = 63;
  brs_hash_table->HT_Shift = 6;
  brs_hash_table->HT_MaxEntries = 96;
  brs_hash_table->HT_Nentries = 0;
  brs_hash_table->HT_Names = new_buckets(64);
}

// Grows the table once, to 256 buckets; every entry keeps its place
// relative to the entries before it.
void grow_table(HashTableStruct *t) {
  // The old array is only read from here on. The entries are relinked into the new buckets, not
  // copied, so pointers to them stay valid.
  StringName **old = t->HT_Names;
  int old_size = t->HT_Size;
  t->HT_Size = 256;
  t->HT_Mask = 255;
  t->HT_Shift = 8;
  t->HT_MaxEntries = 384;
  t->HT_Names = new_buckets(256);
  // The last entry of each new bucket. Appending there, instead of pushing at the front, is what
  // preserves the order of the chains.
  std::vector<StringName *> tails(256, nullptr);
  for (int b = 0; b < old_size; ++b) {
    StringName *e = old[b];
    while (e != nullptr) {
      // The link is saved first because it is cleared below, when the entry becomes the end of its
      // new chain.
      StringName *next = e->SN_Next;
      // The larger mask spreads entries that shared a bucket: numbers 70 and 134 were both in
      // bucket 6 under mask 63, and go to buckets 70 and 134 under mask 255.
      int nb = static_cast<int>(e->SN_Hashval & static_cast<uint32_t>(t->HT_Mask));
      e->SN_Next = nullptr;
      if (tails[nb] == nullptr)
        t->HT_Names[nb] = e;
      else
        tails[nb]->SN_Next = e;
      tails[nb] = e;
      e = next;
    }
  }
}

// A null result tells link_child that the definition still has to be built. A hit gives its main
// node, since placeholders are not entered in the table.
brs_call_graph_node *lookup(xref_def_t d) {
  if (brs_hash_table == nullptr) return nullptr;
  StringName *e = brs_hash_table->HT_Names[d.def_index & brs_hash_table->HT_Mask];
  for (; e != nullptr; e = e->SN_Next)
    if (e->SN_Hashval == d.def_index && e->SN_Unique == d.def_base) return e->node;
  return nullptr;
}

// The definition must not be in the table yet. That holds because main_node runs for the root of a
// fresh table or after a failed lookup.
void enter(xref_def_t d, brs_call_graph_node *node) {
  if (brs_hash_table == nullptr) fresh_table();
  // Growth comes when the 49th entry arrives, and before the bucket is picked, because the mask
  // changes. The size test keeps it from happening again.
  if (brs_hash_table->HT_Nentries + 1 == 49 && brs_hash_table->HT_Size == 64) grow_table(brs_hash_table);
  StringName *e = static_cast<StringName *>(mr_alloc(cg_heap(), sizeof(StringName)));
  e->SN_Hashval = d.def_index;
  e->SN_Unique = d.def_base;
  e->node = node;
  StringName **bucket = &brs_hash_table->HT_Names[d.def_index & brs_hash_table->HT_Mask];
  e->SN_Next = *bucket;
  *bucket = e;
  ++brs_hash_table->HT_Nentries;
}

// ---------------------------------------------------------------------------
// Nodes
// ---------------------------------------------------------------------------

brs_call_graph_node *new_node(xref_def_t d) {
  // No constructor runs on heap memory, so the fields are set by hand.
  brs_call_graph_node *n = static_cast<brs_call_graph_node *>(mr_alloc(cg_heap(), sizeof(brs_call_graph_node)));
  n->callg_def = d;
  n->callg_callees = nullptr;
  n->callg_siblings = nullptr;
  // Placeholders take a number too, so two nodes for the same definition stay distinct in the
  // drawing.
  n->node_number = num_of_nodes++;
  n->recursion_placeholder = false;
  n->visited = false;
  n->linked = false;
  return n;
}

// The label buffer must have BRS_NAME_SIZE bytes; a name longer than 199 characters is cut.
void name_label(xref_def_t d, char *label) { std::snprintf(label, BRS_NAME_SIZE, "%.199s", xref_get_name(d)); }

// The label comes from the node's own definition, while `place` supplies the file and position
// behind it. For an oval, link_child passes the definition of the parent node.
void write_node(brs_call_graph_node *n, GML_shape shape, xref_def_t place) {
  if (gml_file == nullptr) return;
  char label[BRS_NAME_SIZE];
  name_label(n->callg_def, label);
  print_gml_node(n->node_number, label, shape, xref_def_file_name(place), static_cast<int>(xref_def_position(place)));
}

// Hangs the child for definition c under the main node: the main node of
// c when c was not met yet (built by `build`), a placeholder otherwise.
template <typename Build>
void link_child(brs_call_graph_node *main, xref_def_t d, xref_def_t c, Build build, const char *what) {
  brs_call_graph_node *found = lookup(c);
  brs_call_graph_node *child;
  if (found != nullptr) {
    // Several calls to one definition give a single child. The check is not needed when the lookup
    // failed, as a definition not met before cannot be in the list.
    if (brs_callg_in_callee_list(main->callg_callees, c)) return;
    // The placeholder has no callees and is not entered in the table, so a walk of the graph stops
    // at it. This keeps the result a finite tree even when the calls form a cycle.
    child = new_node(c);
    child->recursion_placeholder = found->callg_callees != nullptr;
    write_node(child, GML_OVAL, d);
  } else {
    // The build returns with the child's whole subtree made and its nodes written, so the edge
    // below follows both of its nodes in the file.
    child = build(c);
  }
  // Children are pushed at the front, so the list runs from the last linked to the first: calls to
  // X and then Y are listed as Y, X.
  child->callg_siblings = main->callg_callees;
  main->callg_callees = child;
  if (gml_file != nullptr)
    print_gml_edge(main->node_number, child->node_number,
                   child->recursion_placeholder ? GML_EDGE_DASHED : GML_EDGE_SOLID, "");
  if (brs_opts.brso_vverb) {
    char from[BRS_NAME_SIZE], to[BRS_NAME_SIZE];
    std::snprintf(from, sizeof from, "%.199s", xref_get_unqualified_name(d));
    std::snprintf(to, sizeof to, "%.199s", xref_get_unqualified_name(c));
    std::fprintf(stderr, "Adding %s link from %s to %s\n", what, from, to);
    std::fflush(stderr);
  }
}

// Entering the node before its caller reads any references is what ends the recursion: a cycle
// that leads back here finds the definition in the table.
brs_call_graph_node *main_node(xref_def_t d) {
  brs_call_graph_node *n = new_node(d);
  enter(d, n);
  write_node(n, GML_RECTANGLE, d);
  return n;
}

// Works depth first, with link_child calling back here for a callee not met before, so a
// definition is expanded once. If A calls B and then C, and B calls C, then C is expanded under B
// and A gets an oval for it.
brs_call_graph_node *brs_call_graph_recurse(xref_def_t d) {
  brs_call_graph_node *main = main_node(d);
  xref_ref_list_ptr refs = xref_list_refs_in_subprogram(d);
  while (refs != nullptr) {
    xref_ref_t r = xref_ref_list_first(refs);
    // The list is consumed while it is read, so the reference is taken out before its node is
    // discarded.
    refs = xref_ref_list_discard_first(refs);
    if (!xref_ref_is_subp_call(r)) continue;
    xref_def_t c = xref_get_definition(r);
    // A call that leads to no known definition adds nothing to the graph.
    if (def_null(c)) continue;
    link_child(main, d, c, brs_call_graph_recurse, "call");
  }
  return main;
}

// The mirror of brs_call_graph_recurse: the children of a node are the program units that contain
// a call to it, so edges run from the called to the caller.
brs_call_graph_node *brs_caller_graph_recurse(xref_def_t d) {
  brs_call_graph_node *main = main_node(d);
  // The unit enclosing a call need not be a subprogram. Such a unit is kept as a leaf, and its own
  // callers are not looked for.
  if (!xref_def_is_subp(d)) return main;
  xref_def_t decl = DEF_NULL;
  brs_get_definition(xref_def_file_name(d), static_cast<brs_char_loc>(xref_def_position(d)), true, &decl);
  // The uses are searched from the definition found for this position, or from d itself when none
  // is found.
  if (def_null(decl)) decl = d;
  xref_ref_list_ptr uses = nullptr;
  brs_find_uses_for_def(decl, ALL_REF_KINDS, NYI_REF, &uses);
  while (uses != nullptr) {
    xref_ref_t r = xref_ref_list_first(uses);
    uses = xref_ref_list_discard_first(uses);
    if (!xref_ref_is_subp_call(r)) continue;
    xref_def_t c = xref_find_enclosing_program_unit(r);
    if (def_null(c)) continue;
    link_child(main, d, c, brs_caller_graph_recurse, "caller");
  }
  return main;
}

// Runs one build with a fresh table and fresh numbers, so nothing from an earlier graph counts as
// already met. Nodes of earlier graphs stay on the heap until brs_delete_call_graph.
template <typename Build>
brs_call_graph_ptr whole_graph(xref_def_t def, Build build) {
  brs_hash_table = nullptr;
  fresh_table();
  num_of_nodes = 0;
  // The file has to be open before the build, because nodes and edges are written as they are
  // made.
  if (brs_opts.brso_build_gml) print_start_gml();
  brs_call_graph_ptr root = build(def);
  num_of_nodes = 0;
  print_end_gml();
  return root;
}

// ---------------------------------------------------------------------------
// Dependency graphs
// ---------------------------------------------------------------------------

// Ids of the units written to the GML file being made, unique in it.
std::unordered_map<unit_info_struct *, int> gml_unit_ids;

// Ids follow the order of first request: 0, 1, 2 and so on. The size is read before the insertion;
// read after it, the numbering would start at 1.
int gml_unit_id(unit_info_struct *u) {
  auto at = gml_unit_ids.find(u);
  if (at != gml_unit_ids.end()) return at->second;
  int id = static_cast<int>(gml_unit_ids.size());
  gml_unit_ids[u] = id;
  return id;
}

// Lets the walks below serve both directions. The walk that clears the marks must be given the
// same flag as the walk that set them, or it follows other links.
alt_unit_info_struct *unit_links(unit_info_struct *u, bool dependents) {
  return dependents ? lti_unit_dependents(u) : lti_unit_dep_list(u);
}

// Units whose ranks are being raised further up this walk.
std::vector<unit_info_struct *> ranks_in_progress;

// A linear search is enough, as the vector holds just the current chain of nested adjustments.
bool rank_in_progress(unit_info_struct *u) {
  for (unit_info_struct *x : ranks_in_progress)
    if (x == u) return true;
  return false;
}

// The caller receives the direct links of the unit. The GML drawing, made when the option asks for
// it, also covers the units reached through them at any depth.
brs_status_enum dependency_graph(xref_def_t def, alt_unit_info_struct **unit_list, bool dependents) {
  *unit_list = nullptr;
  if (!xref_def_is_comp_unit(def)) return BRS_NO_REFS;
  unit_info_struct *unit = xref_def_unit_info(def);
  if (unit == nullptr) return BRS_MISSING_INFO_FILE;
  *unit_list = unit_links(unit, dependents);
  if (brs_opts.brso_build_gml) {
    print_start_gml();
    gml_unit_ids.clear();
    gml_unit_id(unit);  // the root is node 0
    // dependency_graph_recurse marks the units it goes on to, not the one it is given. Without
    // this mark a cycle back to the root would write the root twice.
    lti_set_dep_visited(unit);
    dependency_graph_recurse(unit, dependents);
    clear_dep_visited(*unit_list, dependents);
    // clear_dep_visited comes to the root only through a cycle, so its mark is removed here in the
    // other case.
    lti_clear_dep_visited(unit);
    print_end_gml();
    gml_unit_ids.clear();
  }
  return BRS_SUCCESS;
}

// Writes `text` with every double quote made an apostrophe.
void put_quoted(const char *text) {
  // A double quote would end the quoted GML string early. A null text writes nothing, and gml_file
  // must be open.
  for (const char *p = text == nullptr ? "" : text; *p != '\0'; ++p) std::fputc(*p == '"' ? '\'' : *p, gml_file);
}

// Leaves the node and its userDefined block open: the caller adds the hash line and closes the
// block, then node_tail closes the node. The label is changed in place, so it must be writable.
void node_head(int node_number, char *label, const char *src_file_name) {
  for (char *p = label; *p != '\0'; ++p)
    if (*p == '"') *p = '\'';
  const char *file = src_file_name == nullptr ? "" : src_file_name;
  const char *slash = std::strrchr(file, '/');
  std::fprintf(gml_file, "   node [\n");
  std::fprintf(gml_file, "      id %d\n", node_number);
  std::fprintf(gml_file, "      label \"%s\"\n", label);
  std::fprintf(gml_file, "      userDefined[\n");
  std::fprintf(gml_file, "\t   url \"");
  put_quoted(htmlsub(file));
  // The url is the path followed by a slash and the base name: "/src/a.adb" is written as
  // "/src/a.adb/a.adb".
  std::fputc('/', gml_file);
  put_quoted(slash == nullptr ? file : slash + 1);
  std::fprintf(gml_file, "\"\n");
}

void node_tail(GML_shape shape) {
  std::fprintf(gml_file, "      vgj [\n");
  std::fprintf(gml_file, "      labelPosition \"in\"\n");
  if (shape == GML_OVAL)
    std::fprintf(gml_file, "      shape \"Oval\" \n");
  else if (shape == GML_DIAMOND)
    std::fprintf(gml_file, "      shape \"Diamond\" \n");
  else
    std::fprintf(gml_file, "      shape \"Rectangle\" \n");
  std::fprintf(gml_file, "      ]\n");
  std::fprintf(gml_file, "   ]\n");
}

// Leaves the edge open so that the caller can add graphics before the closing bracket. A null name
// leaves out the label line, while an empty one writes an empty label.
void edge_head(int source_number, int target_number, GML_edge_kind edge_kind, const char *edge_name) {
  std::fprintf(gml_file, "   edge [\n");
  switch (edge_kind) {
    case GML_EDGE_DASHED: std::fprintf(gml_file, "      linestyle \"dashed\" \n"); break;
    case GML_EDGE_DOTTED: std::fprintf(gml_file, "      linestyle \"dotted\" \n"); break;
    case GML_EDGE_DASHDOT: std::fprintf(gml_file, "      linestyle \"dashdot\" \n"); break;
    default: std::fprintf(gml_file, "      linestyle \"solid\" \n"); break;
  }
  std::fprintf(gml_file, "      source %d\n", source_number);
  std::fprintf(gml_file, "      target %d\n", target_number);
  if (edge_name != nullptr) {
    std::fprintf(gml_file, "      label \"");
    put_quoted(edge_name);
    std::fprintf(gml_file, "\"\n");
  }
}

void edge_point(int x, int y) {
  std::fprintf(gml_file, "         Point [\n");
  std::fprintf(gml_file, "            x %d\n", x);
  std::fprintf(gml_file, "            y %d\n", y);
  std::fprintf(gml_file, "         ]\n");
}

}  // namespace

// ---------------------------------------------------------------------------
// Call and caller graphs
// ---------------------------------------------------------------------------

void brs_delete_call_graph() {
  // Nodes, entries and buckets share this heap, so graph pointers handed out earlier must not be
  // used after this call.
  if (cg_heap_ptr != nullptr) mr_return_heap(cg_heap_ptr);
  cg_heap_ptr = nullptr;
  brs_hash_table = nullptr;
  num_of_nodes = 0;
}

void brs_shutdown() {
  // The master library is passed on before its pointer is set to null below, so these steps cannot
  // change places.
  xref_clear_all(brs_master_lib);
  lti_reinit_heap();
  brs_forget_info_files();
  brs_master_lib = brs_current_lib = nullptr;
  brs_delete_call_graph();
}

// The kind of the definition is not checked: one with no calls in it gives a graph of a single
// node.
brs_status_enum brs_call_graph_for_def(xref_def_t def, brs_call_graph_ptr *call_graph) {
  *call_graph = whole_graph(def, brs_call_graph_recurse);
  return BRS_SUCCESS;
}

brs_status_enum brs_caller_graph_for_def(xref_def_t def, brs_call_graph_ptr *caller_graph) {
  *caller_graph = nullptr;
  if (!xref_def_is_subp(def)) return BRS_NO_REFS;
  *caller_graph = whole_graph(def, brs_caller_graph_recurse);
  return BRS_SUCCESS;
}

// This accessor and those after it accept null, so a walk can follow callees and siblings without
// a test at each step.
xref_def_t call_graph_def(brs_call_graph_ptr node) { return node == nullptr ? DEF_NULL : node->callg_def; }
brs_call_graph_ptr call_graph_callees(brs_call_graph_ptr node) { return node == nullptr ? nullptr : node->callg_callees; }
brs_call_graph_ptr call_graph_siblings(brs_call_graph_ptr node) {
  return node == nullptr ? nullptr : node->callg_siblings;
}
// The mark is for whoever walks the finished graph. It starts false in new_node, and building the
// graph does not read it.
void set_graph_node_visited(brs_call_graph_ptr node) {
  if (node != nullptr) node->visited = true;
}
bool graph_node_visited(brs_call_graph_ptr node) { return node != nullptr && node->visited; }
bool graph_node_recursive(brs_call_graph_ptr node) { return node != nullptr && node->recursion_placeholder; }

// Searches this node and the siblings after it. The linked marks end the walk if the chain should
// run back into itself, and the second loop takes them off again, whether or not the definition
// was found.
bool brs_callg_in_callee_list(brs_call_graph_ptr node, xref_def_t def) {
  if (node == nullptr || node->linked) return false;
  bool found = false;
  for (brs_call_graph_ptr n = node; n != nullptr && !n->linked; n = n->callg_siblings) {
    n->linked = true;
    if (xref_def_equal(n->callg_def, def)) {
      found = true;
      break;
    }
  }
  for (brs_call_graph_ptr n = node; n != nullptr && n->linked; n = n->callg_siblings) n->linked = false;
  return found;
}

// ---------------------------------------------------------------------------
// Ranks and dependency graphs
// ---------------------------------------------------------------------------

brs_status_enum brs_setup_dependency_graph(lib_info_struct *lib) {
  if (lib == nullptr || lti_lib_unit_hashtbl(lib) == nullptr) return BRS_SUCCESS;
  unit_hashtbl_iterator it;
  lbh_start_unit_hashtbl_iter_over(&it, lti_lib_unit_hashtbl(lib));
  while (unit_info_struct *u = lbh_get_next_hashtbl_unit_info(&it))
    if (lti_unit_rank(u) <= 0) brs_dep_add_unit(u);
  return BRS_SUCCESS;
}

// Ranks the unit and what it depends on so that a dependency ranks higher. If A depends on B and B
// on C, each starts at 1; C is raised to 2 by B, then A raises B to 2, and the adjustment lifts C
// to 3.
brs_status_enum brs_dep_add_unit(unit_info_struct *unit) {
  // The rank is set before the dependencies are visited, so a cycle back to this unit finds it
  // ranked and does not enter it again. A second call would reset the rank, hence the test before
  // each call in this file.
  lti_set_unit_rank(1, unit);
  alt_unit_info_struct *it;
  start_alt_unit_info_iter_over(&it, lti_unit_dep_list(unit));
  while (alt_unit_info_struct *dep = get_next_alt_unit_info(&it)) {
    unit_info_struct *w = lti_alt_unit_unit_info(dep);
    // A dependency on itself or without unit information gives neither a rank nor a link.
    if (w == nullptr || w == unit) continue;
    if (lti_unit_rank(w) <= 0) brs_dep_add_unit(w);
    // Records the reverse link: the unit is added to the dependents of w with the same kind of
    // dependency.
    alt_unit_info_struct *entry = lti_new_alt_unit_info();
    lti_set_alt_unit_name(lti_unit_name(unit), entry);
    lti_set_alt_unit_unit_info(unit, entry);
    if (lti_unit_source(unit) != nullptr) lti_set_alt_unit_srcname(lti_source_name(lti_unit_source(unit)), entry);
    lti_set_alt_unit_kind(lti_unit_kind(unit), entry);
    lti_add_unit_dependent(entry, w, lti_alt_unit_dep_kind(dep));
    // When w does not rank above the unit it is raised, and the raise is passed to its
    // dependencies, which were ranked against its old value.
    if (lti_unit_rank(unit) >= lti_unit_rank(w)) {
      lti_set_unit_rank(lti_unit_rank(unit) + 1, w);
      alt_unit_info_struct *below;
      start_alt_unit_info_iter_over(&below, lti_unit_dep_list(w));
      // Marks w so that a cycle leading back to it during the adjustment does not raise it again.
      ranks_in_progress.push_back(w);
      while (alt_unit_info_struct *b = get_next_alt_unit_info(&below)) {
        unit_info_struct *v = lti_alt_unit_unit_info(b);
        if (v != nullptr) brs_dep_adjust_ranks(v, lti_unit_rank(w));
      }
      ranks_in_progress.pop_back();
    }
  }
  return BRS_SUCCESS;
}

// A unit met again further down its own adjustment (a cycle among units)
// is left as it is, so the walk ends.
void brs_dep_adjust_ranks(unit_info_struct *unit, int parent_rank) {
  // A unit already above its parent needs no change, so the walk stops there. Equal ranks are not
  // enough: with both at 2 the unit goes to 3.
  if (unit == nullptr || rank_in_progress(unit) || lti_unit_rank(unit) > parent_rank) return;
  lti_set_unit_rank(parent_rank + 1, unit);
  ranks_in_progress.push_back(unit);
  alt_unit_info_struct *it;
  start_alt_unit_info_iter_over(&it, lti_unit_dep_list(unit));
  while (alt_unit_info_struct *dep = get_next_alt_unit_info(&it)) {
    unit_info_struct *v = lti_alt_unit_unit_info(dep);
    if (v != nullptr) brs_dep_adjust_ranks(v, lti_unit_rank(unit));
  }
  ranks_in_progress.pop_back();
}

bool brs_dep_unit_in_graph(unit_info_struct *unit) { return unit != nullptr && lti_unit_rank(unit) > 0; }

brs_status_enum brs_dependent_units(xref_def_t def, alt_unit_info_struct **unit_list) {
  return dependency_graph(def, unit_list, true);
}

brs_status_enum brs_units_depended_on(xref_def_t def, alt_unit_info_struct **unit_list) {
  return dependency_graph(def, unit_list, false);
}

// The unit must carry the visited mark already. A unit is written once, followed by its links,
// each leading into the unit it names when that one is not marked yet.
void dependency_graph_recurse(unit_info_struct *unit, bool dependents) {
  // The id is taken before the links are followed, so that an edge from a unit further down finds
  // the same number.
  int id = gml_unit_id(unit);
  if (gml_file != nullptr) {
    char label[BRS_NAME_SIZE];
    std::snprintf(label, sizeof label, "%.150s:%s", lti_unit_name(unit), unit_kind_enum2str(lti_unit_kind(unit)));
    source_info_struct *s = lti_unit_source(unit);
    print_gml_node_kind(id, label, lti_unit_kind(unit), s == nullptr ? "" : lti_source_file_name(s), 0);
  }
  alt_unit_info_struct *it;
  start_alt_unit_info_iter_over(&it, unit_links(unit, dependents));
  while (alt_unit_info_struct *e = get_next_alt_unit_info(&it)) {
    unit_info_struct *w = lti_alt_unit_unit_info(e);
    if (lti_alt_unit_name(e) == nullptr || w == nullptr) continue;
    if (!lti_unit_dep_visited(w)) {
      lti_set_dep_visited(w);
      dependency_graph_recurse(w, dependents);
    }
    // The edge stands outside the visited test, so a shared unit keeps an edge from each parent:
    // if A and B both link to C, there are two edges but one node.
    if (gml_file != nullptr) print_gml_edge(id, gml_unit_id(w), GML_EDGE_SOLID, "");
  }
}

// Clears the marks of the units reached from the list; a unit already
// cleared is not walked again, so shared units and cycles end the walk.
void clear_dep_visited(alt_unit_info_struct *units, bool dependents) {
  alt_unit_info_struct *it;
  start_alt_unit_info_iter_over(&it, units);
  while (alt_unit_info_struct *e = get_next_alt_unit_info(&it)) {
    unit_info_struct *w = lti_alt_unit_unit_info(e);
    if (w == nullptr || !lti_unit_dep_visited(w)) continue;
    // The mark is cleared before going deeper; done afterwards, a cycle would keep the walk going
    // round.
    lti_clear_dep_visited(w);
    clear_dep_visited(unit_links(w, dependents), dependents);
  }
}

// ---------------------------------------------------------------------------
// GML text
// ---------------------------------------------------------------------------

void print_start_gml() {
  // One GML file is open at a time, so one still being written is finished first.
  if (gml_file != nullptr) print_end_gml();
  const char *dir = std::getenv("TMPDIR");
  if (dir == nullptr || dir[0] == '\0') dir = "/tmp";
  int n = std::snprintf(new_gml_file_name, sizeof new_gml_file_name, "%s/brsXXXXXX.gml", dir);
  // A name that was cut short would have lost part of its pattern or suffix, so no file is made
  // and the name is left empty. The graph is then built without a drawing.
  if (n < 0 || static_cast<size_t>(n) >= sizeof new_gml_file_name) {
    new_gml_file_name[0] = '\0';
    return;
  }
  // mkstemps creates the file exclusively, readable and writable by its
  // owner only.
  int fd = mkstemps(new_gml_file_name, 4);
  if (fd < 0) {
    new_gml_file_name[0] = '\0';
    return;
  }
  gml_file = fdopen(fd, "w");
  // When fdopen fails the descriptor still belongs to this function, so it is closed here.
  if (gml_file == nullptr) {
    close(fd);
    return;
  }
  vverb("open gml_file %s for write \n", new_gml_file_name);
  // The bracket opened here is closed by print_end_gml.
  std::fprintf(gml_file, "graph [\n");
  std::fprintf(gml_file, "   directed 1\n");
}

void print_gml_node(int node_number, char *label, GML_shape shape, const char *src_file_name, int location) {
  if (gml_file == nullptr) return;
  node_head(node_number, label, src_file_name);
  // Position 0 is written as "start" in place of a number. With use_xr_line_col the position is
  // reduced to its line.
  if (location == 0)
    std::fprintf(gml_file, "\t   hash \"start\"\n");
  else if (brs_opts.use_xr_line_col)
    std::fprintf(gml_file, "\t   hash \"%ld\"\n", static_cast<long>(xref_pos_line(static_cast<uint32_t>(location))));
  else
    std::fprintf(gml_file, "\t   hash \"%d\"\n", location);
  std::fprintf(gml_file, "      ]\n");
  node_tail(shape);
}

void print_gml_node_kind(int node_number, char *label, unit_kind_enum kind, const char *src_file_name, int location) {
  // Bodies and subunits are drawn as ovals, other kinds as rectangles.
  bool body = kind == SUBP_BODY || kind == PKG_BODY || kind == SUBP_SUBUNIT || kind == PKG_SUBUNIT;
  print_gml_node(node_number, label, body ? GML_OVAL : GML_RECTANGLE, src_file_name, location);
}

// The location is text here, and null plays the part that 0 has in print_gml_node.
void print_gml_node_pos(int node_number, char *label, GML_shape shape, const char *src_file_name,
                        const char *location, int x, int y) {
  if (gml_file == nullptr) return;
  node_head(node_number, label, src_file_name);
  std::fprintf(gml_file, "\t   hash \"");
  put_quoted(location == nullptr ? "start" : location);
  std::fprintf(gml_file, "\"\n");
  std::fprintf(gml_file, "      ]\n");
  std::fprintf(gml_file, "      graphics[\n");
  std::fprintf(gml_file, "         center[\n");
  std::fprintf(gml_file, "            x %d\n", x);
  std::fprintf(gml_file, "            y %d\n", y);
  std::fprintf(gml_file, "            z 0\n");
  std::fprintf(gml_file, "         ]\n");
  std::fprintf(gml_file, "      ]\n");
  node_tail(shape);
}

void print_gml_edge(int source_number, int target_number, GML_edge_kind edge_kind, const char *edge_name) {
  if (gml_file == nullptr) return;
  edge_head(source_number, target_number, edge_kind, edge_name);
  std::fprintf(gml_file, "   ]\n");
}

void print_gml_edge_1pos(int source_number, int target_number, GML_edge_kind edge_kind, const char *edge_name, int x,
                         int y) {
  if (gml_file == nullptr) return;
  edge_head(source_number, target_number, edge_kind, edge_name);
  std::fprintf(gml_file, "      graphics [\n");
  edge_point(x, y);
  std::fprintf(gml_file, "      ]\n");
  std::fprintf(gml_file, "   ]\n");
}

void print_gml_edge_2pos(int source_number, int target_number, GML_edge_kind edge_kind, const char *edge_name, int x,
                         int y, int x2, int y2) {
  if (gml_file == nullptr) return;
  edge_head(source_number, target_number, edge_kind, edge_name);
  std::fprintf(gml_file, "      graphics [\n");
  edge_point(x, y);
  edge_point(x2, y2);
  std::fprintf(gml_file, "      ]\n");
  std::fprintf(gml_file, "   ]\n");
}

// Clearing the pointer makes a second call do nothing and turns later print calls into no-ops.
void print_end_gml() {
  if (gml_file == nullptr) return;
  std::fprintf(gml_file, "]\n");
  std::fclose(gml_file);
  gml_file = nullptr;
}

// The buffer is overwritten by the next print_start_gml, so a caller that needs the name for
// longer has to copy it.
const char *current_gml_file_name() { return new_gml_file_name; }

const char *htmlsub(const char *filename) { return filename; }
