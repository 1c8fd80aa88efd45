#include "UQueryDataModel.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>
#include <iterator>

#include "UActionGuard.h"
#include "UUniQuery.h"

namespace {
// A value that is not NULL is never a null QString, also when empty.
QString ValueText(std::string_view text) {
  if (text.empty()) return QString(QLatin1String(""));
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
}  // namespace

TQueryDataModel::TQueryDataModel(QObject* parent) : QAbstractTableModel(parent) {}

void TQueryDataModel::SetQuery(TUniQuery* query) {
  beginResetModel();
  Query_ = query && query->Active() ? query : nullptr;
  Labels_.clear();
  Rows_.clear();
  Failed_ = false;
  if (Query_) {
    for (int i = 0; i < Query_->FieldCount(); ++i)
      Labels_ << QString::fromStdString(Query_->FieldName(i));
    if (Query_->FetchRows() > 0) BlockSize_ = Query_->FetchRows();
    ReadBlock(BlockSize_, Rows_);
  }
  endResetModel();
}

void TQueryDataModel::Clear() {
  beginResetModel();
  Query_ = nullptr;
  Labels_.clear();
  Rows_.clear();
  endResetModel();
}

// Reads up to rows rows from the query into block; a failing read stops
// further fetching and goes to the application's error display.
void TQueryDataModel::ReadBlock(int rows, std::vector<TRow>& block) {
  TActionGuard::Run([&] {
    try {
      int columns = int(Labels_.size());
      for (int n = 0; n < rows && !Query_->Eof(); ++n) {
        TRow row;
        row.Values.reserve(size_t(columns));
        row.Classes.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c) {
          row.Classes.push_back(uint8_t(Query_->StorageClass(c)));
          row.Values.push_back(Query_->IsNull(c) ? QString() : ValueText(Query_->Text(c)));
        }
        block.push_back(std::move(row));
        Query_->Next();
      }
    } catch (...) {
      Failed_ = true;
      throw;
    }
  });
}

void TQueryDataModel::FetchAll() {
  while (canFetchMore()) fetchMore();
}

bool TQueryDataModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && Query_ && !Failed_ && Query_->Active() && !Query_->Eof();
}

void TQueryDataModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  std::vector<TRow> block;
  block.reserve(size_t(BlockSize_));
  ReadBlock(BlockSize_, block);
  if (block.empty()) return;
  int first = int(Rows_.size());
  beginInsertRows(QModelIndex(), first, first + int(block.size()) - 1);
  std::move(block.begin(), block.end(), std::back_inserter(Rows_));
  endInsertRows();
}

QString TQueryDataModel::DisplayLabel(int column) const { return Labels_.value(column); }

QString TQueryDataModel::Value(int row, int column) const {
  if (row < 0 || row >= int(Rows_.size()) || column < 0 || column >= int(Labels_.size()))
    return QString();
  return Rows_[size_t(row)].Values[size_t(column)];
}

bool TQueryDataModel::IsNull(int row, int column) const {
  if (row < 0 || row >= int(Rows_.size()) || column < 0 || column >= int(Labels_.size()))
    return true;
  return Rows_[size_t(row)].Values[size_t(column)].isNull();
}

int TQueryDataModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(Rows_.size());
}

int TQueryDataModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(Labels_.size());
}

QVariant TQueryDataModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(Rows_.size())) return QVariant();
  const TRow& row = Rows_[size_t(index.row())];
  size_t c = size_t(index.column());
  auto cls = TStorageClass(row.Classes[c]);
  switch (role) {
    case Qt::DisplayRole:
      if (row.Values[c].isNull()) return QString();
      if (cls == TStorageClass::Blob)
        return QString("(BLOB, %1 bytes)").arg(row.Values[c].toUtf8().size());
      return row.Values[c];
    case Qt::EditRole:
    case Qt::ToolTipRole:
      return row.Values[c];
    case Qt::TextAlignmentRole:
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
