// The rows of an open query as a table model that reads lazily, in blocks
// of rows, so a view over a huge result opens at once.
//
// Two ways to show a query:
// - growing (SetQuery(query)): the model holds the rows read so far and
//   reads the next block as the view scrolls towards the end
//   (canFetchMore/fetchMore); every row read is kept;
// - counted (SetQuery(query, count)): every one of the count rows is a row
//   of the model from the start, so the scroll bar is sized by the count
//   and the last row is one jump away. A block is read when a view asks
//   for one of its rows: from the query when it is the block the query
//   stands at, else by running the statement again from that row
//   ("limit"/"offset" around it). At most kCachedBlocks blocks are kept.
//
// While the query's connection is held by a long piece of work (a
// statement of the SQL window, a copy), nothing is read: the rows asked
// for then are read, and the views told, once it is free.
//
// Values keep what SQLite stored: NULL stays apart from empty text, a blob
// is its bytes. The view shows NULL as a grey "NULL" and a blob as its
// size.
#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UFieldTypes.h"

class TUniQuery;

class TQueryDataModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Blocks kept in memory in the counted way.
  static constexpr int kCachedBlocks = 200;

  explicit TQueryDataModel(QObject* parent = nullptr);
  ~TQueryDataModel() override;

  // Shows the open query (not owned; it must stay open while shown) and
  // reads its first block. A closed query or null shows nothing.
  void SetQuery(TUniQuery* query);
  // The counted way (see above); a negative count is the growing way. The
  // statement must be a select that can stand in "select * from (...)".
  void SetQuery(TUniQuery* query, int64_t recordCount);
  // Forgets the query and every row.
  void Clear();
  // Rows read per block; the query's FetchRows at SetQuery.
  int BlockSize() const { return BlockSize_; }
  void SetBlockSize(int rows) { BlockSize_ = rows > 0 ? rows : 1; }
  // Reads every remaining row of a growing model (copying everything needs
  // them); a counted model has them all already.
  void FetchAll();
  // Number of rows held in memory now.
  int FetchedRows() const;
  bool Counted() const { return Count_ >= 0; }

  // The column's caption: the field name.
  QString DisplayLabel(int column) const;
  // The value as text: empty for NULL, upper-case hexadecimal for a blob.
  QString Value(int row, int column) const;
  bool IsNull(int row, int column) const;
  bool IsBlob(int row, int column) const;
  // The bytes of a blob, the UTF-8 of any other value.
  QByteArray Bytes(int row, int column) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // DisplayRole: the text; "NULL" for NULL and "(BLOB, n bytes)" for a
  // blob, both in the placeholder colour. EditRole: the text (a null
  // QString for NULL, the bytes for a blob).
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
  void fetchMore(const QModelIndex& parent = QModelIndex()) override;

 private:
  // One read row: per value a null QVariant (NULL), a QString or a
  // QByteArray (blob), and its storage class.
  struct TRow {
    std::vector<QVariant> Values;
    std::vector<uint8_t> Classes;
  };
  using TBlock = std::vector<TRow>;

  void Reset(TUniQuery* query, int64_t recordCount);
  // The row, reading its block when needed; null when it cannot be read.
  const TRow* Row(int row) const;
  const QVariant* Cell(int row, int column) const;
  // Reads up to rows rows from query into block; false after a failure
  // (reported to the application's error display once the view is idle).
  bool ReadRows(TUniQuery& query, int rows, TBlock& block) const;
  bool ReadBlock(int block) const;
  void Fail(const std::string& message) const;
  // True while the connection may not be read; then reads again later.
  bool ConnectionHeld() const;
  void ReadAfterHold();
  void Forget(int keep) const;

  TUniQuery* Query_ = nullptr;
  QStringList Labels_;
  int64_t Count_ = -1;
  int BlockSize_ = 50;
  // Rows the query has handed out so far.
  mutable int64_t QueryRow_ = 0;
  mutable std::map<int, TBlock> Blocks_;
  mutable std::unique_ptr<TUniQuery> Seek_;
  mutable bool Failed_ = false;
  mutable bool RetryPending_ = false;
  static constexpr int kHeldRetryMs = 100;
};
