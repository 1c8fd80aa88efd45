/*
 * Keeps the rows of an open query in numbered blocks in a map. In the growing way, fetchMore fills
 * them as the view scrolls, appending at QueryRow_. In the counted way, Row fills a missing block
 * when a view asks for one of its rows. ReadBlock reads from the live query when the query stands
 * at the block's first row, and otherwise from a second query, Seek_, that wraps the statement in
 * limit/offset. Every read first checks that no earlier read failed and that the connection is not
 * held; a failure stops all reads until the next reset.
 */
#include "UQueryDataModel.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>
#include <QTimer>
#include <cstdlib>

#include "UAppHooks.h"
#include "UException.h"
#include "UUniConnection.h"
#include "UUniParam.h"
#include "UUniQuery.h"

namespace {
// A value that is not NULL is never a null QString, also when empty.
QString ValueText(std::string_view text) {
  if (text.empty()) return QString(QLatin1String(""));
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The statement without what may follow its end: blanks and ";".
std::string StatementBody(const std::string& sql) {
  // For "select 1 ;\n" the last character kept is '1', giving "select 1". A statement made only of
  // blanks and semicolons gives an empty string.
  size_t end = sql.find_last_not_of(" \t\r\n;");
  return end == std::string::npos ? std::string() : sql.substr(0, end + 1);
}

QVariant Placeholder() {
  return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
}
}  // namespace

TQueryDataModel::TQueryDataModel(QObject* parent) : QAbstractTableModel(parent) {}

TQueryDataModel::~TQueryDataModel() = default;

void TQueryDataModel::SetQuery(TUniQuery* query) { Reset(query, -1); }

void TQueryDataModel::SetQuery(TUniQuery* query, int64_t recordCount) { Reset(query, recordCount); }

void TQueryDataModel::Reset(TUniQuery* query, int64_t recordCount) {
  beginResetModel();
  // A closed query counts as none, so every later read sees a null Query_.
  Query_ = query && query->Active() ? query : nullptr;
  Labels_.clear();
  Blocks_.clear();
  Seek_.reset();
  QueryRow_ = 0;
  Failed_ = false;
  // Without a query the count is forced negative, so rowCount falls back to QueryRow_, which is 0.
  Count_ = Query_ ? recordCount : -1;
  if (Query_) {
    for (int i = 0; i < Query_->FieldCount(); ++i)
      Labels_ << QString::fromStdString(Query_->FieldName(i));
    if (Query_->FetchRows() > 0) BlockSize_ = Query_->FetchRows();
    // Block 0 is read inside the reset, so the views see the first rows when endResetModel is
    // emitted. In the growing way this also sets rowCount, unless the connection is held.
    ReadBlock(0);
  }
  endResetModel();
}

void TQueryDataModel::Clear() {
  beginResetModel();
  Query_ = nullptr;
  Labels_.clear();
  Blocks_.clear();
  Seek_.reset();
  QueryRow_ = 0;
  Count_ = -1;
  endResetModel();
}

bool TQueryDataModel::ReadRows(TUniQuery& query, int rows, TBlock& block) const {
  try {
    const int columns = int(Labels_.size());
    // Stops after rows rows or at the query's end, whichever comes first, so a block can be short.
    for (int n = 0; n < rows && !query.Eof(); ++n) {
      TRow row;
      row.Values.reserve(size_t(columns));
      row.Classes.reserve(size_t(columns));
      for (int c = 0; c < columns; ++c) {
        std::string_view bytes;
        int64_t integer = 0;
        double real = 0;
        // Blob values are copied out of bytes. Every other non-NULL value, numbers included, takes
        // its text from Text(c).
        const TStorageClass cls = query.Read(c, bytes, integer, real);
        row.Classes.push_back(uint8_t(cls));
        if (cls == TStorageClass::Null)
          row.Values.emplace_back();
        else if (cls == TStorageClass::Blob)
          row.Values.emplace_back(QByteArray(bytes.data(), qsizetype(bytes.size())));
        else
          row.Values.emplace_back(ValueText(query.Text(c)));
      }
      block.push_back(std::move(row));
      query.Next();
    }
    return true;
  } catch (const std::exception& e) {
    Fail(e.what());
    return false;
  }
}

// Reading stops; the message reaches the error display once the view is
// idle (never from inside a paint).
void TQueryDataModel::Fail(const std::string& message) const {
  Failed_ = true;
  // Queued, so the error display runs from the event loop after the current data() call has
  // returned; the message is copied into the lambda.
  QMetaObject::invokeMethod(
      const_cast<TQueryDataModel*>(this),
      [message] { TAppHooks::HandleUnhandledException(Exception(message)); }, Qt::QueuedConnection);
}

// A connection held by a long piece of work is not read from (see
// TUniConnection::THold): the rows asked for meanwhile are read once it is
// free, and the views told.
bool TQueryDataModel::ConnectionHeld() const {
  const TUniConnection* connection = Query_ ? Query_->Connection() : nullptr;
  if (!connection || !connection->Held()) return false;
  // Only one retry timer runs at a time, however many rows are asked for while the connection is
  // held.
  if (!RetryPending_) {
    RetryPending_ = true;
    auto* self = const_cast<TQueryDataModel*>(this);
    QTimer::singleShot(kHeldRetryMs, self, [self] { self->ReadAfterHold(); });
  }
  return true;
}

void TQueryDataModel::ReadAfterHold() {
  RetryPending_ = false;
  // ConnectionHeld schedules another try when the connection is still held, so this repeats every
  // 100 ms until it is free.
  if (!Query_ || ConnectionHeld()) return;
  if (Count_ < 0) {
    if (canFetchMore()) fetchMore();
  } else if (rowCount() > 0 && columnCount() > 0) {
    // In the counted way every cell is reported changed, so the views ask again for the rows that
    // came back empty while the connection was held.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }
}

// Reads block number block: from the query when it stands at the block's
// first row, else (counted way only) by running the statement again from
// that row.
bool TQueryDataModel::ReadBlock(int block) const {
  if (!Query_ || Failed_ || ConnectionHeld()) return false;
  // With 50-row blocks, block 3 starts at row 150.
  const int64_t first = int64_t(block) * BlockSize_;
  TBlock rows;
  rows.reserve(size_t(BlockSize_));
  // Only when the live query stands at the block's first row can it be read forward without
  // running the statement again.
  if (first == QueryRow_) {
    if (!ReadRows(*Query_, BlockSize_, rows)) return false;
    QueryRow_ += int64_t(rows.size());
  } else {
    if (Count_ < 0) return false;
    try {
      if (!Seek_) {
        Seek_ = std::make_unique<TUniQuery>(Query_->Connection());
        // The statement goes in without its trailing blanks and semicolons, which could not stand
        // inside the parentheses. For block 3 of 50 rows the parameters are rows = 50 and first =
        // 150.
        Seek_->SetSQL("select * from (\n" + StatementBody(Query_->SQL()) +
                      "\n) limit :rows offset :first");
      }
      Seek_->Close();
      Seek_->ParamByName("rows").SetInt64(BlockSize_);
      Seek_->ParamByName("first").SetInt64(first);
      Seek_->Open();
    } catch (const std::exception& e) {
      Fail(e.what());
      return false;
    }
    const bool ok = ReadRows(*Seek_, BlockSize_, rows);
    Seek_->Close();
    if (!ok) return false;
  }
  // Old blocks are dropped before the new one goes in, and only in the counted way. Growing blocks
  // are never dropped, because rowCount counts them.
  if (Count_ >= 0) Forget(block);
  Blocks_[block] = std::move(rows);
  return true;
}

// Keeps at most kCachedBlocks blocks: the ones farthest from keep go.
void TQueryDataModel::Forget(int keep) const {
  while (int(Blocks_.size()) >= kCachedBlocks) {
    auto first = Blocks_.begin();
    auto last = std::prev(Blocks_.end());
    // The block farther from keep is dropped, and a tie drops the lowest. With blocks 0 to 199 and
    // keep 150, block 0 (distance 150) goes before block 199 (distance 49).
    Blocks_.erase(std::abs(first->first - keep) >= std::abs(last->first - keep) ? first : last);
  }
}

const TQueryDataModel::TRow* TQueryDataModel::Row(int row) const {
  if (row < 0 || row >= rowCount()) return nullptr;
  // With 50-row blocks, row 123 is in block 2 at offset 23.
  const int block = row / BlockSize_;
  auto found = Blocks_.find(block);
  if (found == Blocks_.end()) {
    // A missing block is read only in the counted way. In the growing way, every block below
    // rowCount is already in the map.
    if (Count_ < 0 || !ReadBlock(block)) return nullptr;
    found = Blocks_.find(block);
  }
  const size_t offset = size_t(row % BlockSize_);
  // A block is shorter than BlockSize_ when the query ended early, so the offset is checked.
  return offset < found->second.size() ? &found->second[offset] : nullptr;
}

const QVariant* TQueryDataModel::Cell(int row, int column) const {
  if (column < 0 || column >= int(Labels_.size())) return nullptr;
  const TRow* r = Row(row);
  return r ? &r->Values[size_t(column)] : nullptr;
}

void TQueryDataModel::FetchAll() {
  while (canFetchMore()) fetchMore();
}

int TQueryDataModel::FetchedRows() const {
  size_t rows = 0;
  for (const auto& [index, block] : Blocks_) rows += block.size();
  return int(rows);
}

bool TQueryDataModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && Count_ < 0 && Query_ && !Failed_ && Query_->Active() &&
         !Query_->Eof() && !ConnectionHeld();
}

void TQueryDataModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  const int first = int(QueryRow_);
  const int block = first / BlockSize_;
  TBlock rows;
  rows.reserve(size_t(BlockSize_));
  // Nothing is inserted after a failure or when no row came back.
  if (!ReadRows(*Query_, BlockSize_, rows) || rows.empty()) return;
  beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
  QueryRow_ += int64_t(rows.size());
  Blocks_[block] = std::move(rows);
  endInsertRows();
}

QString TQueryDataModel::DisplayLabel(int column) const { return Labels_.value(column); }

QString TQueryDataModel::Value(int row, int column) const {
  const QVariant* v = Cell(row, column);
  if (!v || !v->isValid()) return QString();
  if (v->typeId() == QMetaType::QByteArray)
    return QString::fromLatin1(v->toByteArray().toHex().toUpper());
  return v->toString();
}

bool TQueryDataModel::IsNull(int row, int column) const {
  const QVariant* v = Cell(row, column);
  return !v || !v->isValid();
}

bool TQueryDataModel::IsBlob(int row, int column) const {
  const QVariant* v = Cell(row, column);
  return v && v->typeId() == QMetaType::QByteArray;
}

QByteArray TQueryDataModel::Bytes(int row, int column) const {
  const QVariant* v = Cell(row, column);
  if (!v || !v->isValid()) return QByteArray();
  if (v->typeId() == QMetaType::QByteArray) return v->toByteArray();
  return v->toString().toUtf8();
}

int TQueryDataModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return int(Count_ >= 0 ? Count_ : QueryRow_);
}

int TQueryDataModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(Labels_.size());
}

QVariant TQueryDataModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole &&
      role != Qt::TextAlignmentRole && role != Qt::ForegroundRole)
    return QVariant();
  const TRow* row = Row(index.row());
  if (!row || size_t(index.column()) >= row->Values.size()) return QVariant();
  const size_t c = size_t(index.column());
  const QVariant& value = row->Values[c];
  const auto cls = TStorageClass(row->Classes[c]);
  const bool blob = cls == TStorageClass::Blob;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      if (!value.isValid()) return QString("NULL");
      if (blob) return QString("(BLOB, %1 bytes)").arg(value.toByteArray().size());
      return value;
    case Qt::EditRole:
      if (!value.isValid()) return QString();
      return value;
    case Qt::ForegroundRole:
      if (!value.isValid() || blob) return Placeholder();
      return QVariant();
    case Qt::TextAlignmentRole:
      // Alignment follows the storage class, so a text value that looks like a number stays
      // left-aligned.
      if (cls == TStorageClass::Integer || cls == TStorageClass::Float)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return QVariant();
  }
}

QVariant TQueryDataModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Horizontal) return Labels_.value(section);
  return QString::number(section + 1);
}
