// Edits of the SQL window's result grid, kept until they are applied: a
// proxy over the grid's query model that shows the edited values, and
// writes them to the database on request, all rows in one transaction.
//
// Only the result of a plain select on one table can be edited, and only
// its columns that are columns of that table; a row is identified by the
// table's primary key when the result holds all of its columns, otherwise
// by all of its shown values, which must then match exactly one row. Other
// results are read-only.
#pragma once

#include <QIdentityProxyModel>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TDBDictionary;
class TQueryDataModel;
class TUniConnection;

class TCachedUpdatesModel : public QIdentityProxyModel {
  Q_OBJECT
 public:
  explicit TCachedUpdatesModel(QObject* parent = nullptr);

  // Shows rows (not owned); selectText is the statement they came from, read
  // to find the one table the rows can be written back to (with the
  // dictionary's column list and key). Pending edits are dropped.
  void SetRows(TQueryDataModel* rows, const std::string& selectText, TUniConnection* connection,
               TDBDictionary* dictionary);
  // Drops the rows and every edit.
  void Clear();

  // The table the rows are written to; empty when the rows are read-only.
  const std::string& UpdateTable() const { return Table_; }
  bool HasUpdates() const { return !Edits_.empty(); }
  // Writes every pending edit in one transaction. On success the edited
  // values become the rows' values. On failure nothing is written, the
  // edits stay pending and Exception carries the database's message (or
  // the reason the row was not found).
  void ApplyUpdates();
  // Forgets the pending edits.
  void CancelUpdates();

  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 private:
  using TCell = std::pair<int, int>;
  // The value of a cell before the pending edits: an applied edit, else the
  // row's own value. isNull tells SQL NULL.
  QString BaseValue(int row, int column, bool& isNull) const;
  void FindUpdateTable(const std::string& selectText);
  void ApplyRow(int row, const std::vector<int>& columns);

  TQueryDataModel* Rows_ = nullptr;
  TUniConnection* Connection_ = nullptr;
  TDBDictionary* Dictionary_ = nullptr;
  std::string Table_;
  // Per result column: the table column it shows, empty when none.
  std::vector<std::string> TableColumns_;
  // Result columns that identify a row.
  std::vector<int> KeyColumns_;
  std::map<TCell, QString> Edits_;
  std::map<TCell, QString> Applied_;
};
