/*
 * Source side of a copy. The data reader and the table structure are made lazily. A small sample
 * is read when the source is prepared, and a larger detection read is made on demand. The column
 * selection is held as origin-column indexes stored as text. PrepareConvert opens the reader for
 * the sample and records the origin column names; PrepareRun then checks the selection, fills the
 * table structure and configures the reader for the run. The detection reads reuse the same reader
 * and point it back afterwards.
 */
#include "USourceOptions.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "UException.h"
#include "UDBReader.h"
#include "UUniDBReader.h"
#include "USessionIniFile.h"
#include "UStrUtils.h"

TSourceOptions::TSourceOptions() = default;

TSourceOptions::~TSourceOptions() = default;

// The reader is made on first use and kept in FDataReader; later calls return that same object.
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

// The structure gets the selected column names in selection order.
void TSourceOptions::FillTableStruct() { TableStruct().SetFieldNames(SelectedColumnNames()); }

// Reads at most limit rows, starting at the reader's current row, and stops as soon as HasNext is
// false. With wanted, a column outside it or past its end becomes empty text and keeps a false
// null flag. nulls, when given, receives one flag vector per row.
void TSourceOptions::ReadRows(TDataReader& reader, int limit, std::vector<TStringList>& rows,
                              std::vector<std::vector<bool>>* nulls,
                              const std::vector<bool>* wanted) {
  const int n = reader.GetFieldCount();
  for (int k = 0; k < limit && reader.HasNext(); ++k) {
    // Advancing only from the second row on keeps the row that the open positioned on. E.g. limit
    // 3 over a two-row result reads row one, moves, reads row two, moves and stops.
    if (k > 0) {
      reader.Next();
      if (!reader.HasNext()) break;
    }
    TStringList row;
    row.Reserve(n);
    std::vector<bool> rowNulls(nulls ? size_t(n) : 0, false);
    for (int j = 0; j < n; ++j) {
      if (wanted && (size_t(j) >= wanted->size() || !(*wanted)[size_t(j)])) {
        row.Add(std::string());
        continue;
      }
      const TFieldValue value = reader.GetFieldValue(j);
      row.Add(std::string(value.Text()));
      if (nulls) rowNulls[size_t(j)] = value.IsNull();
    }
    rows.push_back(std::move(row));
    if (nulls) nulls->push_back(std::move(rowNulls));
  }
}

// Every cached sample, detection result and run flag is cleared before the reopen, so rows of an
// earlier read never mix with the new one.
void TSourceOptions::PrepareConvert() {
  FOriginColumns.Clear();
  FSampleRows.clear();
  FDetectionRows.clear();
  FDetectionRead = false;
  FConfiguredForRun = false;
  FSampleNulls.clear();
  TableStruct().Clear();
  ResetDataReader();
  TDataReader& r = Reader();
  // Opened for at most kSampleRowCount rows. The reader is closed on both ways out of the try, and
  // an exception is rethrown after the Close.
  r.OpenFirst(kSampleRowCount);
  try {
    const TRowCount count = r.GetRecordCount();
    int n = r.GetFieldCount();
    for (int i = 0; i < n; ++i) FOriginColumns.Add(r.GetFieldName(i));
    SampleOpened(r);
    // No rows when the sample is not wanted. Otherwise the known count capped at kSampleRowCount,
    // or the whole cap when the count is negative. E.g. a count of 7 below the cap reads 7 rows,
    // and a count of -1 reads the cap.
    const int rows = !FSampleRowsWanted ? 0
                     : count >= 0       ? int(std::min<TRowCount>(count, kSampleRowCount))
                                        : kSampleRowCount;
    ReadRows(r, rows, FSampleRows, &FSampleNulls);
  } catch (...) {
    r.Close();
    throw;
  }
  r.Close();
}

// A TUniDBReader opens a read spread over the table, using the given columns and select list. Any
// other reader only opens its first kDetectionRowCount rows and ignores both.
void TSourceOptions::OpenDetectionRows(TDataReader& reader,
                                       const std::vector<std::string>* tableColumns,
                                       const std::string& selectList) {
  if (auto* db = dynamic_cast<TUniDBReader*>(&reader))
    return db->OpenSpread(kDetectionRowCount, tableColumns, selectList);
  reader.OpenFirst(kDetectionRowCount);
}

// Reads the rows of a narrowed statement back into full-width rows: reader column j goes to
// position columnOf[j] of a row of width empty texts. E.g. columnOf {0,3} with width 5 turns a
// read (a, b) into (a, "", "", b, ""). The reader must deliver exactly columnOf.size() columns, or
// an Exception is raised.
void TSourceOptions::ReadColumnsOfRows(TDataReader& reader, int limit,
                                       std::vector<TStringList>& rows,
                                       const std::vector<int>& columnOf, int width) {
  const int n = reader.GetFieldCount();
  if (n != int(columnOf.size())) throw Exception("The sample's columns do not match its read.");
  // Each row starts as a copy of a row of empty texts.
  TStringList blank;
  blank.Reserve(width);
  for (int i = 0; i < width; ++i) blank.Add(std::string());
  for (int k = 0; k < limit && reader.HasNext(); ++k) {
    if (k > 0) {
      reader.Next();
      if (!reader.HasNext()) break;
    }
    TStringList& row = rows.emplace_back(blank);
    for (int j = 0; j < n; ++j) row[columnOf[size_t(j)]].assign(reader.GetFieldValue(j).Text());
  }
}

// Read once and cached; PrepareConvert clears both the rows and the flag.
const std::vector<TStringList>& TSourceOptions::DetectionRows() {
  if (FDetectionRead) return FDetectionRows;
  ReadDetectionRows(FDetectionRows, nullptr);
  FDetectionRead = true;
  return FDetectionRows;
}

// Rereads up to kDetectionRowCount rows on the shared reader and then points it back. If
// PrepareRun configured the reader it is configured for the run again; otherwise it is reset. In
// both cases the SQL it held is put back. On failure, rows is cleared before the same restore, so
// a failed detection leaves no partial rows.
void TSourceOptions::ReadDetectionRows(std::vector<TStringList>& rows,
                                       const std::vector<bool>* wanted) {
  rows.clear();
  TDataReader& r = Reader();
  // The statement the reader had (the sample's limited one, or the run's).
  auto* db = dynamic_cast<TDBReader*>(&r);
  // The statement is captured before any reset so that pointBack can set it again.
  const std::string sql = db ? db->Sql() : std::string();
  const auto pointBack = [this, db, &sql] {
    if (FConfiguredForRun)
      ConfigDataReader();
    else
      ResetDataReader();
    if (db) db->SetSql(sql);
  };
  // In a run the item's sample read the table's columns a moment ago.
  const std::vector<std::string>* tableColumns =
      FConfiguredForRun ? SampledTableColumns() : nullptr;
  ResetDataReader();
  // Only the wanted columns are read when the source can name them: the
  // reader's column k is then origin column columnOf[k].
  std::vector<int> columnOf;
  std::string selectList = "*";
  // When the columns cannot be narrowed, every column is read and ReadRows blanks those not
  // wanted.
  if (wanted && !NarrowDetectionRead(*wanted, columnOf, selectList)) {
    columnOf.clear();
    selectList = "*";
  }
  const auto read = [&] {
    try {
      // An empty columnOf means the full-width read. Otherwise the narrowed read is widened back
      // to the origin column count.
      if (columnOf.empty())
        ReadRows(r, kDetectionRowCount, rows, nullptr, wanted);
      else
        ReadColumnsOfRows(r, kDetectionRowCount, rows, columnOf, FOriginColumns.Count());
    } catch (...) {
      r.Close();
      throw;
    }
    r.Close();
  };
  try {
    // A table of fewer rows than are weighed is read whole by its first
    // rows, with no look at its rowids; a larger one is read again,
    // spread over the table.
    bool whole = false;
    auto* spreading = dynamic_cast<TUniDBReader*>(&r);
    // A reader that may spread first tries a plain first-rows read without counting. Fewer rows
    // than the limit means the table was read whole and those rows are kept. A read that fills the
    // limit is dropped, and the narrowed statement it had before is set again for the spread read.
    if (spreading && spreading->MaySpread()) {
      const std::string narrowed = spreading->Sql();
      spreading->OpenFirstUncounted(kDetectionRowCount);
      read();
      whole = rows.size() < size_t(kDetectionRowCount);
      if (!whole) {
        rows.clear();
        spreading->SetSql(narrowed);
      }
    }
    if (!whole) {
      OpenDetectionRows(r, tableColumns, selectList);
      read();
    }
  } catch (...) {
    rows.clear();
    pointBack();
    throw;
  }
  pointBack();
}

// All columns when there is no selection or the selection is the identity; otherwise each row is
// rearranged into selection order.
std::vector<TStringList> TSourceOptions::SelectedDetectionRows() {
  const std::vector<TStringList>& rows = DetectionRows();
  if (FSelectedColumns.Empty() || SelectionIsIdentity()) return rows;
  return PickSelectedColumns(rows);
}

// Once the full detection read is cached it is reused; otherwise only the origin columns behind
// the given fields are read. Fields are selection positions, mapped through SelectedColumnIndex
// unless the selection is the identity, and positions outside the selection are dropped. E.g.
// selection {2,0} and fields {0} give wanted {false,false,true}.
std::vector<TStringList> TSourceOptions::SelectedDetectionRows(const std::vector<int>& fields) {
  if (FDetectionRead) return SelectedDetectionRows();
  const bool identity = FSelectedColumns.Empty() || SelectionIsIdentity();
  // The origin columns of the fields.
  std::vector<bool> wanted;
  for (int k : fields) {
    const int i = identity                                 ? k
                  : k >= 0 && k < FSelectedColumns.Count() ? SelectedColumnIndex(k)
                                                           : -1;
    if (i < 0) continue;
    if (size_t(i) >= wanted.size()) wanted.resize(size_t(i) + 1, false);
    wanted[size_t(i)] = true;
  }
  std::vector<TStringList> rows;
  ReadDetectionRows(rows, &wanted);
  if (identity) return rows;
  return PickSelectedColumns(rows);
}

// Each output row has one entry per selection position. An index outside the row gives empty text,
// so every row comes out with the selection's width.
std::vector<TStringList> TSourceOptions::PickSelectedColumns(
    const std::vector<TStringList>& rows) const {
  std::vector<TStringList> selected;
  selected.reserve(rows.size());
  for (const TStringList& row : rows) {
    TStringList picked;
    for (int k = 0; k < FSelectedColumns.Count(); ++k) {
      const int i = SelectedColumnIndex(k);
      picked.Add(i >= 0 && i < row.Count() ? row[i] : std::string());
    }
    selected.push_back(std::move(picked));
  }
  return selected;
}

// BeforePrepareRun runs first. std::exchange reads and clears FPreparedForRun in one step, so a
// sample from the set-up is reused only once.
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
  // An empty selection becomes every origin column in order. This includes a selection that
  // CheckSelectedColumns has just cleared.
  if (FSelectedColumns.Empty()) SelectAllColumns();
  // FSampleReadForRun is true only while RefreshTableStruct runs; it is reset whether that call
  // returns or throws.
  FSampleReadForRun = true;
  try {
    RefreshTableStruct();
  } catch (...) {
    FSampleReadForRun = false;
    throw;
  }
  FSampleReadForRun = false;
  // FConfiguredForRun is set only after the reader is configured. A later detection read therefore
  // restores the run configuration instead of resetting the reader.
  ConfigDataReader();
  FConfiguredForRun = true;
}

// Identity means as many entries as origin columns, with each position k selecting column k. E.g.
// {0,1,2} over three columns is the identity, while {0,2,1} and {0,1} are not. An empty selection
// over no origin columns also counts.
bool TSourceOptions::SelectionIsIdentity() const {
  if (FSelectedColumns.Count() != FOriginColumns.Count()) return false;
  for (int k = 0; k < FSelectedColumns.Count(); ++k)
    if (SelectedColumnIndex(k) != k) return false;
  return true;
}

// Otherwise the reader built by FColumnAdapter over the reader and the selection is returned. An
// empty selection is not the identity once origin columns are known, so it also goes through the
// adapter.
TDataReader* TSourceOptions::DataReader() {
  if (SelectionIsIdentity()) return &Reader();
  return FColumnAdapter.MakeReader(&Reader(), &FSelectedColumns);
}

// Indexes are written one-based and joined by "|": the selection {0,2} is written as Columns=1|3,
// and LoadFromFile subtracts one again.
void TSourceOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  std::vector<std::string> numbers;
  for (int k = 0; k < FSelectedColumns.Count(); ++k)
    numbers.push_back(IntToStr(int64_t(SelectedColumnIndex(k)) + 1));
  TSessionIniFile(fileName).WriteString(section, "Columns", Join(numbers, "|"));
  SaveInstantKey(fileName, section);
}

void TSourceOptions::SaveInstantKey(const std::string& fileName, const std::string& section) const {
  TSessionIniFile(fileName).WriteBool(section, "ReadAsOneInstant", ReadAsOneInstant);
}

void TSourceOptions::LoadInstantKey(const std::string& fileName, const std::string& section) {
  ReadAsOneInstant = TSessionIniFile(fileName).ReadBool(section, "ReadAsOneInstant", true);
}

void TSourceOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  LoadInstantKey(fileName, section);
  // An empty or blank Columns key leaves the selection as it was.
  std::string text = Trim(TSessionIniFile(fileName).ReadString(section, "Columns", ""));
  if (text.empty()) return;
  TStringList indexes;
  for (const auto& piece : Split(text, '|')) {
    int64_t n = 0;
    // A selection read wrong would copy columns the user left out: the
    // session does not load.
    if (!TryStrToInt64(Trim(piece), n) || n < 1 || n > INT32_MAX)
      throw Exception("The session file's key Columns=" + text + " holds \"" + piece +
                      "\", which is not a column number: give the numbers of the columns to "
                      "copy, from 1, joined by \"|\" (for example Columns=1|3), or leave "
                      "Columns empty to copy every column.");
    // Stored zero-based as text, so "3" becomes "2". The selection is replaced only after every
    // piece has parsed, so a bad piece leaves the old selection in place.
    indexes.Add(IntToStr(n - 1));
  }
  FSelectedColumns = std::move(indexes);
}

// ReadAsOneInstant must match. After that, two equal selection lists count as equal, and so do two
// selections that each select every column.
bool TSourceOptions::IsEqual(const TDataConvertModel& other) const {
  const auto& o = SameClass<TSourceOptions>(other);
  if (ReadAsOneInstant != o.ReadAsOneInstant) return false;
  if (FSelectedColumns == o.FSelectedColumns) return true;
  // No selection and every column in its order deliver the same columns:
  // a grid that lists them all is no change of a session that lists none.
  return SelectsEveryColumn() && o.SelectsEveryColumn();
}

// An empty selection always counts. A non-empty one counts only once the origin columns are known
// and it is the identity. Before PrepareConvert, FOriginColumns is empty, so {0,1} and no
// selection compare unequal.
bool TSourceOptions::SelectsEveryColumn() const {
  return FSelectedColumns.Empty() || (!FOriginColumns.Empty() && SelectionIsIdentity());
}

std::string TSourceOptions::GetDebugInfo() const {
  return TDataConvertModel::GetDebugInfo() + "\r\n" + "Source:" + GetSourceDescription();
}

// One index outside the origin columns, or one that is not a number (read as -1), discards the
// whole selection rather than only that entry.
void TSourceOptions::CheckSelectedColumns() {
  for (int k = 0; k < FSelectedColumns.Count(); ++k) {
    int i = SelectedColumnIndex(k);
    if (i < 0 || i >= FOriginColumns.Count()) {
      FSelectedColumns.Clear();
      return;
    }
  }
}

// Text that is not a number gives -1, which the range checks in this class treat as no column.
int TSourceOptions::SelectedColumnIndex(int k) const {
  return StrToIntDef(FSelectedColumns[k], -1);
}

// The first position k that selects origin column index, or -1 when none does.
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

// Indexes outside the origin columns are skipped, so the list can be shorter than the selection.
TStringList TSourceOptions::SelectedColumnNames() const {
  TStringList names;
  for (int k = 0; k < FSelectedColumns.Count(); ++k) {
    int i = SelectedColumnIndex(k);
    if (i >= 0 && i < FOriginColumns.Count()) names.Add(FOriginColumns[i]);
  }
  return names;
}
