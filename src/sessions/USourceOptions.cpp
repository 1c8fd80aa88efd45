#include "USourceOptions.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "USessionIniFile.h"
#include "UStrUtils.h"

TSourceOptions::TSourceOptions() = default;

TSourceOptions::~TSourceOptions() = default;

TDataReader& TSourceOptions::Reader() {
  if (!FDataReader) FDataReader = CreateDataReader();
  return *FDataReader;
}

std::unique_ptr<TTableStruct> TSourceOptions::CreateTableStruct() {
  return std::make_unique<TTableStruct>();
}

TTableStruct& TSourceOptions::TableStruct() {
  if (!FTableStruct) FTableStruct = CreateTableStruct();
  return *FTableStruct;
}

void TSourceOptions::FillTableStruct() { TableStruct().SetFieldNames(SelectedColumnNames()); }

void TSourceOptions::PrepareConvert() {
  FOriginColumns.Clear();
  FSampleRows.clear();
  FSampleNulls.clear();
  TableStruct().Clear();
  ResetDataReader();
  TDataReader& r = Reader();
  r.OpenFirst(kSampleRowCount);
  try {
    const TRowCount count = r.GetRecordCount();
    int n = r.GetFieldCount();
    for (int i = 0; i < n; ++i) FOriginColumns.Add(r.GetFieldName(i));
    SampleOpened(r);
    const int rows =
        count >= 0 ? int(std::min<TRowCount>(count, kSampleRowCount)) : kSampleRowCount;
    for (int k = 0; k < rows && r.HasNext(); ++k) {
      if (k > 0) {
        r.Next();
        if (!r.HasNext()) break;
      }
      TStringList row;
      std::vector<bool> nulls(size_t(n), false);
      for (int j = 0; j < n; ++j) {
        const TFieldValue value = r.GetFieldValue(j);
        row.Add(std::string(value.Text()));
        nulls[size_t(j)] = value.IsNull();
      }
      FSampleRows.push_back(std::move(row));
      FSampleNulls.push_back(std::move(nulls));
    }
  } catch (...) {
    r.Close();
    throw;
  }
  r.Close();
}

void TSourceOptions::PrepareRun() {
  BeforePrepareRun();
  if (std::exchange(FPreparedForRun, false)) {
    // The item's set-up read the sample a moment ago: only the state that
    // reading leaves besides it is set again.
    TableStruct().Clear();
    ResetDataReader();
  } else {
    PrepareConvert();
  }
  CheckSelectedColumns();
  if (FSelectedColumns.Empty()) SelectAllColumns();
  FSampleReadForRun = true;
  try {
    RefreshTableStruct();
  } catch (...) {
    FSampleReadForRun = false;
    throw;
  }
  FSampleReadForRun = false;
  ConfigDataReader();
}

bool TSourceOptions::SelectionIsIdentity() const {
  if (FSelectedColumns.Count() != FOriginColumns.Count()) return false;
  for (int k = 0; k < FSelectedColumns.Count(); ++k)
    if (SelectedColumnIndex(k) != k) return false;
  return true;
}

TDataReader* TSourceOptions::DataReader() {
  if (SelectionIsIdentity()) return &Reader();
  return FColumnAdapter.MakeReader(&Reader(), &FSelectedColumns);
}

void TSourceOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  std::vector<std::string> numbers;
  for (int k = 0; k < FSelectedColumns.Count(); ++k)
    numbers.push_back(IntToStr(int64_t(SelectedColumnIndex(k)) + 1));
  TSessionIniFile(fileName).WriteString(section, "Columns", Join(numbers, "|"));
}

void TSourceOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  std::string text = Trim(TSessionIniFile(fileName).ReadString(section, "Columns", ""));
  if (text.empty()) return;
  TStringList indexes;
  for (const auto& piece : Split(text, '|')) {
    int64_t n = 0;
    if (!TryStrToInt64(piece, n) || n < 1 || n > INT32_MAX) return;
    indexes.Add(IntToStr(n - 1));
  }
  FSelectedColumns = std::move(indexes);
}

bool TSourceOptions::IsEqual(const TDataConvertModel& other) const {
  return FSelectedColumns == SameClass<TSourceOptions>(other).FSelectedColumns;
}

std::string TSourceOptions::GetDebugInfo() const {
  return TDataConvertModel::GetDebugInfo() + "\r\n" + "Source:" + GetSourceDescription();
}

void TSourceOptions::CheckSelectedColumns() {
  for (int k = 0; k < FSelectedColumns.Count(); ++k) {
    int i = SelectedColumnIndex(k);
    if (i < 0 || i >= FOriginColumns.Count()) {
      FSelectedColumns.Clear();
      return;
    }
  }
}

int TSourceOptions::SelectedColumnIndex(int k) const {
  return StrToIntDef(FSelectedColumns[k], -1);
}

int TSourceOptions::SelectionPosOf(int index) const {
  for (int k = 0; k < FSelectedColumns.Count(); ++k)
    if (SelectedColumnIndex(k) == index) return k;
  return -1;
}

void TSourceOptions::SelectColumn(int index) { FSelectedColumns.Add(IntToStr(index)); }

void TSourceOptions::SelectAllColumns() {
  FSelectedColumns.Clear();
  for (int i = 0; i < FOriginColumns.Count(); ++i) SelectColumn(i);
}

TStringList TSourceOptions::SelectedColumnNames() const {
  TStringList names;
  for (int k = 0; k < FSelectedColumns.Count(); ++k) {
    int i = SelectedColumnIndex(k);
    if (i >= 0 && i < FOriginColumns.Count()) names.Add(FOriginColumns[i]);
  }
  return names;
}
