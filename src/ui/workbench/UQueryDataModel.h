// The rows of an open query as a table model that fetches lazily: rows are
// read from the query in blocks as the view scrolls towards them, so a view
// over a huge result opens at once and memory grows only with the rows
// read. The query reads forward only; rows once read are kept.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <cstdint>
#include <vector>

class TUniQuery;

class TQueryDataModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TQueryDataModel(QObject* parent = nullptr);

  // Shows the open query (not owned; it must stay open while shown) and
  // reads its first block. A closed query or null shows nothing.
  void SetQuery(TUniQuery* query);
  // Forgets the query and every row.
  void Clear();
  // Rows read per block; the query's FetchRows at SetQuery.
  int BlockSize() const { return BlockSize_; }
  void SetBlockSize(int rows) { BlockSize_ = rows > 0 ? rows : 1; }
  // Reads every remaining row (copying everything needs them).
  void FetchAll();
  // Number of rows read so far.
  int FetchedRows() const { return int(Rows_.size()); }

  // The column's caption: the field name.
  QString DisplayLabel(int column) const;
  // The value as text (empty for NULL) and whether it is NULL.
  QString Value(int row, int column) const;
  bool IsNull(int row, int column) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
  void fetchMore(const QModelIndex& parent = QModelIndex()) override;

 private:
  // One read row: the values and, per value, its storage class.
  struct TRow {
    std::vector<QString> Values;
    std::vector<uint8_t> Classes;
  };
  void ReadBlock(int rows, std::vector<TRow>& block);

  TUniQuery* Query_ = nullptr;
  QStringList Labels_;
  std::vector<TRow> Rows_;
  int BlockSize_ = 50;
  bool Failed_ = false;
};
