#include "UForeignKeyOrder.h"

#include <unordered_map>

#include "UException.h"
#include "USqliteStatement.h"
#include "UStrUtils.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

namespace {

// The tables of main and temp by name in lower case, and whether the
// statement that made one holds the word REFERENCES, which every foreign
// key is written with: a table without it has no foreign key to read.
std::unordered_map<std::string, bool> MayReferToOthers(TUniConnection& connection) {
  std::unordered_map<std::string, bool> tables;
  TUniQuery q(&connection);
  q.SetSQL(
      "select name, instr(lower(sql), 'references') > 0 from main.sqlite_master "
      "where type = 'table' union all "
      "select name, instr(lower(sql), 'references') > 0 from temp.sqlite_master "
      "where type = 'table'");
  for (q.Open(); !q.Eof(); q.Next()) {
    bool& may = tables[LowerCase(q.AsString(0))];
    may = may || q.AsInt64(1) != 0;
  }
  return tables;
}

}  // namespace

void TForeignKeyOrder::AddReference(size_t child, size_t parent) {
  if (child == parent) return;
  for (size_t p : FParents[child])
    if (p == parent) return;
  FParents[child].push_back(parent);
}

void TForeignKeyOrder::AddReferences(TUniConnection& connection,
                                     const std::vector<std::string>& names) {
  // Per table the pragma itself (its table-valued form prepares it again on
  // every run); a name no SQL text can carry goes as a parameter to that
  // form. A key of several columns lists its table once per column: a
  // reference is added once.
  // Only tables that may have one are asked (a set of thousands of tables
  // mostly has none); a name neither main nor temp holds is asked too.
  std::unordered_map<std::string, bool> mayRefer;
  try {
    mayRefer = MayReferToOthers(connection);
  } catch (const EOperationInterrupted&) {
    throw;
  } catch (const Exception&) {
    mayRefer.clear();  // every table is asked
  }
  TUniQuery listed(&connection);
  TUniQuery bound(&connection);
  bound.SetKeepStatement(true);
  bound.SetSQL("select id, seq, \"table\" from pragma_foreign_key_list(:t)");
  for (size_t i = 0; i < names.size() && i < FParents.size(); ++i) {
    const auto known = mayRefer.find(LowerCase(names[i]));
    if (known != mayRefer.end() && !known->second) continue;
    const std::string pragma = SqlitePragmaSql("foreign_key_list", "", names[i]);
    TUniQuery& q = pragma.empty() ? bound : listed;
    if (pragma.empty())
      bound.ParamByName("t").SetText(names[i]);
    else
      listed.SetSQL(pragma);
    q.Open();
    for (; !q.Eof(); q.Next()) {
      const std::string parent = q.AsString(2);
      for (size_t j = 0; j < names.size() && j < FParents.size(); ++j)
        if (SameText(names[j], parent)) AddReference(i, j);
    }
    q.Close();
  }
}

std::vector<size_t> TForeignKeyOrder::Order() const {
  const size_t n = FParents.size();
  std::vector<bool> placed(n, false);
  std::vector<size_t> ordered;
  ordered.reserve(n);
  // Every table before first is placed.
  size_t first = 0;
  while (ordered.size() < n) {
    while (first < n && placed[first]) ++first;
    size_t next = n;
    for (size_t i = first; i < n && next == n; ++i) {
      if (placed[i]) continue;
      bool ready = true;
      for (size_t p : FParents[i]) ready = ready && placed[p];
      if (ready) next = i;
    }
    // A cycle: its first table comes as the set gives it.
    for (size_t i = first; i < n && next == n; ++i)
      if (!placed[i]) next = i;
    placed[next] = true;
    ordered.push_back(next);
  }
  return ordered;
}

std::vector<std::string> TForeignKeyOrder::Sort(TUniConnection& connection,
                                                const std::vector<std::string>& names) {
  TForeignKeyOrder order(names.size());
  order.AddReferences(connection, names);
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (size_t i : order.Order()) sorted.push_back(names[i]);
  return sorted;
}
