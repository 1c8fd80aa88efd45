#include "UUniDBReader.h"

#include <utility>

#include "UAppStores.h"
#include "UDBFunctions.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "UFieldText.h"
#include "ULog.h"
#include "UStrUtils.h"
#include "UUniConnection.h"
#include "UUniQuery.h"
#include "UUniScript.h"

namespace {
constexpr int kQueryFetchRows = 50;

std::unique_ptr<TUniQuery> NewQuery(TUniConnection* connection, int fetchRows) {
  auto q = std::make_unique<TUniQuery>(connection);
  q->SetFetchRows(fetchRows);
  q->SpecificOptions().SetValue("FetchAll", "False");
  return q;
}

}  // namespace

void TUniDBReader::SetAfter(const TUniParam& value) { FAfter = std::make_unique<TUniParam>(value); }

TUniDBReader::TUniDBReader()
    : FQuery(NewQuery(nullptr, kQueryFetchRows)), FScript(std::make_unique<TUniScript>()) {
  FScript->SetDataSet(FQuery.get());
  FScript->OnError = [](const std::string& statement, const std::string& message,
                        TErrorAction& /*action*/) {
    LogDebug("Script Error: " + statement + "\r\n", message);
    TLog::GetLogger("cmdline").Error("Run sql error: " + statement + "\r\n" + message);
  };
}

TUniDBReader::~TUniDBReader() = default;

void TUniDBReader::SetConnection(TUniConnection* connection) {
  FQuery->SetConnection(connection);
  FScript->SetConnection(connection);
  FQuery->SpecificOptions().SetValue("FetchAll", "False");
  FQueryRecCount = !(connection && SameText(connection->ProviderName(), "DBF"));
  FDBHelper.reset();
  if (!connection) return;
  FDBHelper = TDBObjectFactory::CreateDBHelper(connection->ProviderName());
}

void TUniDBReader::Open() {
  LogDebug("TUniDBReader.Open");
  LogDebug(FSql);
  FQuery->Close();
  // A fresh query per open: nothing of an earlier result or statement
  // survives. The fetch size carries over so that the read setting holds.
  auto query = NewQuery(FQuery->Connection(), FQuery->FetchRows());
  FScript->SetDataSet(query.get());
  FQuery = std::move(query);
  FUniDirectional = !ContainsText(FSql, "declare ");
  if (FAfter) {
    FQuery->SetSQL(FSql);
    FQuery->ParamByName("tabulo_after").SetValueOf(*FAfter);
    FQuery->Open();
  } else {
    FScript->SetSQL(FSql);
    FScript->Execute();
  }
  FillFieldNames();
  if (FCountOnOpen)
    CountRecords();
  else
    FRecordCount = -1;
  FRowIndex = 1;
}

void TUniDBReader::OpenFirst(int count) {
  if (SameText(FSourceType, "Query")) {
    Open();
    return;
  }
  if (FDBHelper) FSql = FDBHelper->LimitSql(FSql, count);
  LogDebug("TUniDBReader.OpenFirst");
  LogDebug(FSql);
  FQuery->Close();
  FUniDirectional = true;
  FQuery->SetSQL(FSql);
  FQuery->Open();
  FillFieldNames();
  if (FCountOnOpen)
    CountRecords();
  else
    FRecordCount = -1;
}

void TUniDBReader::OpenSpread(int count, const std::vector<std::string>* tableColumns,
                              const std::string& selectList) {
  const bool counting = FCountOnOpen;
  FCountOnOpen = false;
  try {
    OpenSpreadRuns(count, tableColumns, selectList);
  } catch (...) {
    FCountOnOpen = counting;
    throw;
  }
  FCountOnOpen = counting;
  FRecordCount = -1;
}

bool TUniDBReader::MaySpread() const { return SameText(FSourceType, "Table") && FDBHelper; }

void TUniDBReader::OpenFirstUncounted(int count) {
  const bool counting = std::exchange(FCountOnOpen, false);
  try {
    OpenFirst(count);
  } catch (...) {
    FCountOnOpen = counting;
    throw;
  }
  FCountOnOpen = counting;
  FRecordCount = -1;
}

void TUniDBReader::OpenSpreadRuns(int count, const std::vector<std::string>* tableColumns,
                                  const std::string& selectList) {
  if (!MaySpread() || count < kSpreadRuns) return OpenFirst(count);
  TUniConnection* connection = FQuery->Connection();
  const std::string table = FDBHelper->GetQualifiedName(FSchemaName, FTableName);
  std::string rowid;
  int64_t first = 0;
  int64_t last = 0;
  try {
    // A column may take the name of the rowid: another of its names is used.
    std::vector<std::string> read;
    if (!tableColumns) {
      TUniQuery columns(connection);
      columns.SetSQL("select * from " + table + " limit 0");
      columns.Open();
      read = columns.FieldNames();
    }
    const std::vector<std::string>& names = tableColumns ? *tableColumns : read;
    for (const char* alias : {"rowid", "_rowid_", "oid"}) {
      bool taken = false;
      for (const std::string& name : names) taken = taken || SameText(name, alias);
      if (!taken) {
        rowid = alias;
        break;
      }
    }
    if (rowid.empty()) return OpenFirst(count);
    // Each aggregate alone is one lookup at an end of the table.
    TUniQuery bounds(connection);
    bounds.SetSQL("select (select min(" + rowid + ") from " + table + "), (select max(" + rowid +
                  ") from " + table + ")");
    bounds.Open();
    if (bounds.Eof() || bounds.IsNull(0) || bounds.IsNull(1)) return OpenFirst(count);
    first = bounds.AsInt64(0);
    last = bounds.AsInt64(1);
  } catch (const Exception& e) {
    // A view or a table without rowid: its first rows.
    LogDebug("TUniDBReader.OpenSpread: ", e.Message());
    return OpenFirst(count);
  }
  // Spans beyond what fits in 64 bits are measured as long doubles.
  const long double span = (long double)last - (long double)first + 1;
  if (span <= count) return OpenFirst(count);

  // Run k starts at the k-th part of the rowids and takes the rows after
  // it; the last run takes the table's last rows.
  const int runs = kSpreadRuns;
  const int perRun = count / runs;
  const std::string per = IntToStr(perRun);
  std::string sql;
  for (int k = 0; k < runs; ++k) {
    const std::string from = ":f" + IntToStr(k);
    if (k) sql += " union all ";
    if (k + 1 < runs)
      sql += "select * from (select " + selectList + " from " + table + " where " + rowid +
             " >= " + from + " and " + rowid + " < :f" + IntToStr(k + 1) + " order by " + rowid +
             " limit " + per + ")";
    else
      sql += "select * from (select " + selectList + " from " + table + " where " + rowid +
             " >= " + from + " order by " + rowid + " desc limit " + per + ")";
  }
  LogDebug("TUniDBReader.OpenSpread");
  LogDebug(sql);
  FQuery->Close();
  FUniDirectional = true;
  FQuery->SetSQL(sql);
  for (int k = 0; k < runs; ++k)
    FQuery->ParamByName("f" + IntToStr(k))
        .SetInt64(k == 0 ? first : first + int64_t(span * k / runs));
  FQuery->Open();
  FillFieldNames();
}

void TUniDBReader::FillFieldNames() {
  // The rendering rules depend on declared kinds only (binary and
  // date-time kinds are never derived from a value), so a column without a
  // declared type never makes the query read ahead to learn its kind.
  const int n = FQuery->FieldCount();
  const bool wide = FQuery->Connection() && FQuery->Connection()->UseUnicode();
  FScratch.assign(size_t(n), std::string());
  FKinds.resize(size_t(n));
  FHasRule.resize(size_t(n));
  for (int i = 0; i < n; ++i) {
    const TFieldType kind = FieldTypeFromDeclaredType(FQuery->FieldDeclaredType(i), wide);
    FKinds[size_t(i)] = kind;
    FHasRule[size_t(i)] = kind == ftBytes || kind == ftVarBytes || IsDateTimeField(kind);
  }
  if (!FFieldNames.Empty()) return;
  for (int i = 0; i < FQuery->FieldCount(); ++i) FFieldNames.Add(FQuery->FieldName(i));
}

bool TUniDBReader::CanUseRecordCount() const {
  if (!FQueryRecCount) return false;
  return !FDBHelper || FDBHelper->CanUseRecordCount(FQuery->Connection(), FSql);
}

void TUniDBReader::CountRecords() {
  if (!FAfter && CanUseRecordCount()) {
    try {
      FRecordCount = FQuery->RecordCount();
      return;
    } catch (const EOperationInterrupted&) {
      throw;  // a stop
    } catch (const Exception&) {
      // The query cannot count this result: the count query below decides.
    }
  }
  const std::string countSql = "select count(1) from (" + FSql + ") a";
  try {
    TUniQuery counter(FQuery->Connection());
    counter.SetSQL(countSql);
    if (FAfter) counter.ParamByName("tabulo_after").SetValueOf(*FAfter);
    counter.Open();
    FRecordCount = counter.Eof() ? -1 : counter.AsInt64(0);
  } catch (const EOperationInterrupted&) {
    throw;  // a stop
  } catch (const Exception& e) {
    LogDebug("count query error: " + countSql + "\r\n", e.Message());
    FRecordCount = -1;
  }
}

void TUniDBReader::Close() {
  FFieldNames.Clear();
  FQuery->Close();
  FRecordCount = 0;
}

void TUniDBReader::GotoIndex(TRowCount row) {
  if (TLog::GlobalLogger().IsEnabled(llDebug))
    LogDebug("TUniDBReader.GotoIndex, param index: " + IntToStr(row) +
             ", self index: " + IntToStr(FRowIndex) + ", RecNo: " + IntToStr(FQuery->RecNo()));
  if (row == 1 && FRowIndex != 1) {
    if (!FQuery) throw Exception("Query is nil");
    if (!FQuery->Active()) throw Exception("Query is not active");
    if (FQuery->Eof()) throw Exception("Query is end");
  }
  while (FRowIndex < row) {
    // Past the end every further Next only counts: jump there at once.
    if (!HasNext()) {
      FRowIndex = row;
      return;
    }
    Next();
  }
}

bool TUniDBReader::HasNext() const { return FQuery->Active() && !FQuery->Eof(); }

void TUniDBReader::Next() {
  ++FRowIndex;
  FQuery->Next();
}

std::string TUniDBReader::GetFieldName(int column) const { return FQuery->FieldName(column); }

const std::string& TUniDBReader::GetFieldDeclaredType(int column) const {
  return FQuery->FieldDeclaredType(column);
}

TFieldValue TUniDBReader::GetFieldValue(int column) {
  std::string_view bytes;
  int64_t integer = 0;
  double real = 0;
  const TStorageClass storageClass = FQuery->Read(column, bytes, integer, real);
  // Numbers travel as numbers; their text is rendered only when a rule
  // asks for it.
  return ApplyReadRule(column, TFieldValue::Of(storageClass, bytes, integer, real));
}

bool TUniDBReader::ReadRuleKeepsTexts(int column) const {
  return !HasReadRule(column) || IsDateTimeField(FKinds[size_t(column)]);
}

TFieldValue TUniDBReader::ApplyReadRule(int column, const TFieldValue& stored) {
  // The query was not opened by Open or OpenFirst: no kinds, no rules.
  if (size_t(column) >= FKinds.size()) return stored;
  if (!FHasRule[size_t(column)]) return stored;
  return FieldText(FKinds[size_t(column)], stored, GlobalFixedDateTimeText,
                   FScratch[size_t(column)]);
}

void TUniDBReader::SetFetchRows(int count) { FQuery->SetFetchRows(count); }

int TUniDBReader::GetFetchRows() const { return FQuery->FetchRows(); }
