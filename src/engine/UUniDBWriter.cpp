#include "UUniDBWriter.h"

#include <charconv>
#include <cstdlib>

#include "UDBFunctions.h"
#include "UDBHelper.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "ULog.h"
#include "URegionalSettings.h"
#include "UStrUtils.h"
#include "UTableStruct.h"
#include "UUniConnection.h"
#include "UUniParam.h"
#include "UUniQuery.h"

namespace {

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

bool IsIntegerKind(TFieldType kind) {
  return kind == ftSmallint || kind == ftInteger || kind == ftWord || kind == ftAutoInc;
}

bool IsRealKind(TFieldType kind) {
  return kind == ftFloat || kind == ftCurrency || kind == ftBCD || kind == ftLargeint;
}

bool IsCharLob(TFieldType kind) {
  return kind == ftMemo || kind == ftFmtMemo || kind == ftOraClob || kind == ftWideMemo;
}

bool IsNumberNullText(std::string_view t) {
  return t.empty() || t == "-" || t == "--" || SameText(t, "N/A");
}

bool ParseInt64(std::string_view s, int64_t& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

bool ParseDouble(std::string_view s, double& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// Digits a double keeps for any decimal text: 15 significant digits always
// read back to the same digits.
bool FitsDouble(std::string_view number) {
  int significant = 0;
  bool leading = true;
  int trailingZeros = 0;
  for (char c : number) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    ++significant;
    trailingZeros = c == '0' ? trailingZeros + 1 : 0;
  }
  return significant - trailingZeros <= 15;
}

}  // namespace

TUniDBWriter::TUniDBWriter() : FQuery(std::make_unique<TUniQuery>()) {}

TUniDBWriter::~TUniDBWriter() = default;

void TUniDBWriter::SetConnection(TUniConnection* connection) {
  FConnection = connection;
  FQuery->SetConnection(connection);
  const std::string kind =
      connection && !connection->ProviderName().empty() ? connection->ProviderName() : "Sqlite";
  FDBHelper = TDBObjectFactory::CreateDBHelper(kind);
}

std::string TUniDBWriter::GetDesc() const {
  return "To Table: " + FSqlCreator->GetQualifiedTableName();
}

const std::string& TUniDBWriter::Sql() const { return FQuery->SQL(); }

void TUniDBWriter::RaiseStatementError(const std::exception& e) const {
  if (dynamic_cast<const EDatabaseStorageError*>(&e))
    throw EDatabaseStorageError(FQuery->SQL() + "\r\n" + e.what());
  throw Exception(FQuery->SQL() + "\r\n" + e.what());
}

void TUniDBWriter::ForgetTransaction() {
  FTxRows = 0;
  FCarriedRows = 0;
  FCarrying = false;
  FLastRunCarried = false;
  FRunSavepoint = false;
}

void TUniDBWriter::RollbackAll() {
  try {
    if (FConnection && FConnection->InTransaction()) FConnection->Rollback();
  } catch (const std::exception&) {
    // The connection reports its own state; the failure before is the one to tell.
  }
  ForgetTransaction();
}

void TUniDBWriter::CommitBatch() {
  try {
    FConnection->Commit();
  } catch (const std::exception& e) {
    // The rows since the last commit are not stored. Rejecting one row for
    // them would count the others as copied, so the item ends here, with
    // the transaction rolled back and every earlier batch intact.
    RollbackAll();
    throw EDatabaseStorageError(std::string(e.what()) + " (the rows since the last commit, up to " +
                                IntToStr(FCommitCount) + ", are not stored)");
  }
  ForgetTransaction();
  ++FCommits;
}

bool TUniDBWriter::HasCarriedRows() const {
  return FCarrying && FConnection && FConnection->InTransaction();
}

void TUniDBWriter::BeginRun() {
  if (FInRun) AbandonRun();
  FInRun = true;
  FRunStored = 0;
  FRunCommitted = 0;
  FRunSavepoint = false;
  if (FCarry && HasCarriedRows()) {
    // The rows of earlier runs wait in the open transaction: this run's
    // own work can be undone alone.
    try {
      FConnection->ExecSQL("SAVEPOINT tabulo_run");
    } catch (const std::exception& e) {
      RaiseStatementError(e);
    }
    FRunSavepoint = true;
    FTxRows = FCarriedRows;
    return;
  }
  // Rows carried before carrying was switched off belong to finished runs:
  // they are stored. Leftovers of an abandoned run are not kept (the
  // connection would discard them when it closes).
  if (HasCarriedRows()) CommitBatch();
  if (FCarrying || FTxRows > 0) ForgetTransaction();
}

void TUniDBWriter::AbandonRun() {
  if (!FInRun) return;
  FInRun = false;
  FQuery->Unprepare();
  if (!FConnection || !FConnection->InTransaction()) {
    ForgetTransaction();
    return;
  }
  if (!FRunSavepoint) {
    // The open transaction holds this run's rows only.
    RollbackAll();
    return;
  }
  try {
    FConnection->ExecSQL("ROLLBACK TO tabulo_run; RELEASE tabulo_run");
    FRunSavepoint = false;
    FTxRows = FCarriedRows;
  } catch (const std::exception&) {
    // A transaction that cannot go back to the run's start keeps nothing.
    RollbackAll();
  }
}

void TUniDBWriter::CommitCarried() {
  if (FInRun) AbandonRun();
  if (!FConnection || !FConnection->InTransaction()) {
    ForgetTransaction();
    return;
  }
  if (!FCarrying) return;
  CommitBatch();
}

void TUniDBWriter::BeforeWork() {
  if (!FConnection || !FDBHelper) throw Exception("TUniDBWriter: no connection");
  FProviderName = LowerCase(FConnection->ProviderName());
  FAllDates.clear();
  FWriteCount = 0;
  FSkipWork = false;
  FCommitCount = FDBHelper->GetCommitInterval();
  if (FCommitCount <= 0) FCommitCount = 1000;
  FFieldCount = GetFieldCount();
  if (FFieldCount == 0) throw Exception("FieldNames is not init.");
  DoBeforeWork();
  if (FSkipWork) return;
  FUseUnicode = FConnection->UseUnicode();
  if (!FConnection->InTransaction()) {
    try {
      FConnection->SetWriteJournalMode(FDBHelper->GetJournalMode());
    } catch (const std::exception& e) {
      throw Exception("[DBWrite] JournalMode: " + std::string(e.what()));
    }
  }
  BeginRun();
  FDeleteInTransaction = false;
  if (LowerCase(FTableStruct->LoadType()) == "replace") {
    ReleaseStatement();
    FQuery->SetSQL(FSqlCreator->GetDeleteSql());
    try {
      // The old rows go in the same transaction as the first batch: a copy
      // that fails before its first commit leaves the table as it was.
      if (FDBHelper->UseTransactions() && !FConnection->InTransaction()) {
        FConnection->StartTransaction();
        FTxRows = 0;
        FDeleteInTransaction = true;
      }
      FQuery->ExecSQL();
    } catch (const std::exception& e) {
      if (FDeleteInTransaction) RollbackAll();
      FDeleteInTransaction = false;
      RaiseStatementError(e);
    }
  }
  DoBeforePrepare();
  PrepareStatement();
}

bool TUniDBWriter::CanPrepare() { return !FSqlCreator->HasLobFields(); }

void TUniDBWriter::ReleaseStatement() {
  // A carried transaction holds the rows of finished runs: it stays open.
  if (FConnection && FConnection->Connected() && FConnection->InTransaction() && !HasCarriedRows())
    RollbackAll();
  FQuery->Unprepare();
}

void TUniDBWriter::PrepareStatement() {
  if (FDeleteInTransaction)
    FQuery->Unprepare();  // the open transaction holds the emptied table
  else
    ReleaseStatement();
  FDeleteInTransaction = false;
  // A refused statement (an update without a key field) has no text yet.
  FQuery->SetSQL(FSqlCreator->GetSql());
  try {
    if (CanPrepare()) FQuery->Prepare();
    if (FDBHelper->UseTransactions() && !FConnection->InTransaction()) {
      FConnection->StartTransaction();
      FTxRows = 0;
    }
    FParams.assign(size_t(FFieldCount), nullptr);
    FKinds.assign(size_t(FFieldCount), ftUnknown);
    for (int i = 0; i < FFieldCount; ++i) {
      FParams[size_t(i)] = &FQuery->ParamByName(FSqlCreator->GetParamName(i));
      FKinds[size_t(i)] = FSqlCreator->GetFieldKind(i);
      FParams[size_t(i)]->SetDataType(FKinds[size_t(i)]);
    }
  } catch (const std::exception& e) {
    RaiseStatementError(e);
  }
  TLogger& log = TLog::GlobalLogger();
  FLogDates = log.IsEnabled(llError);
}

void TUniDBWriter::FinishStatement() {
  if (FConnection->InTransaction()) {
    if (!FCarry) {
      FConnection->Commit();
      ForgetTransaction();
      ++FCommits;
      FRunCommitted = FRunStored;
    } else {
      if (FRunSavepoint) {
        FConnection->ExecSQL("RELEASE tabulo_run");
        FRunSavepoint = false;
      }
      // Fewer rows than a batch wait for the next run's rows; a full batch
      // is committed now. Either way a transaction stays open, so that
      // what comes before the next run (a table made for it) joins it.
      if (FTxRows >= FCommitCount) {
        FConnection->Commit();
        ForgetTransaction();
        ++FCommits;
        FRunCommitted = FRunStored;
        FConnection->StartTransaction();
      } else {
        FLastRunCarried = true;
      }
      FCarrying = true;
      FCarriedRows = FTxRows;
    }
  }
  FQuery->Unprepare();
}

void TUniDBWriter::AfterWork() {
  FInRun = false;
  try {
    FinishStatement();
  } catch (...) {
    // The rows of the failed commit are not stored: end the transaction so
    // that the connection is usable, and report the failure.
    RollbackAll();
    ReleaseStatement();
    FAllDates.clear();
    throw;
  }
  ReleaseStatement();
  FAllDates.clear();
}

void TUniDBWriter::Execute(TUniQuery& statement) {
  const bool hadTransaction = FConnection->InTransaction();
  try {
    statement.ExecSQL();
  } catch (const EDatabaseStorageError& e) {
    // The file cannot take more rows: end the item, rolling back the rows
    // of the open transaction, which are not stored.
    RollbackAll();
    throw EDatabaseStorageError(statement.SQL() + "\r\n" + e.what());
  } catch (const std::exception& e) {
    if (hadTransaction && !FConnection->InTransaction()) {
      // SQLite ended the transaction with the statement (a constraint that
      // rolls back on conflict): the rows since the last commit are gone,
      // so the item ends rather than count them.
      ForgetTransaction();
      throw EDatabaseStorageError(statement.SQL() + "\r\n" + e.what() +
                                  " (the transaction was rolled back: the rows since the last "
                                  "commit are not stored)");
    }
    throw Exception(statement.SQL() + "\r\n" + e.what());
  }
}

void TUniDBWriter::Write() {
  ++FWriteCount;
  ++FTxRows;
  try {
    Execute(*FQuery);
  } catch (const EDatabaseStorageError&) {
    throw;
  } catch (const std::exception&) {
    if (FWriteCount <= 20 && !FAllDates.empty()) {
      TLog::GlobalLogger().Error("In TUniDBWriter.Write, All Date: " + FAllDates);
      FAllDates.clear();
    }
    throw;
  }
  ++FRunStored;
  if (FWriteCount % FCommitCount == 0 && FConnection->InTransaction()) {
    CommitBatch();
    FRunCommitted = FRunStored;
    FConnection->StartTransaction();
  }
  FAllDates.clear();
}

bool TUniDBWriter::CanInsertFromSelect() const {
  if (!FConnection || !FDBHelper || !FSqlCreator || !FTableStruct || FSkipWork) return false;
  if (!FDBHelper->UseTransactions()) return false;
  const std::string loadType = LowerCase(FTableStruct->LoadType());
  if (loadType == "update" || loadType == "upsert") return false;
  if (FSqlCreator->FieldCount() != FFieldCount || int(FParams.size()) != FFieldCount) return false;
  for (int i = 0; i < FFieldCount; ++i)
    if (FSqlCreator->GetValueExpr(i) != ":" + FSqlCreator->GetParamName(i)) return false;
  return true;
}

std::string TUniDBWriter::InsertFromSelectSql(const std::vector<std::string>& values,
                                              const std::string& rest) const {
  return "insert into " + FSqlCreator->GetQualifiedTableName() + " (" +
         FDBHelper->QuoteNameList(FTableStruct->FieldNames()) + ") select " + Join(values, ", ") +
         " " + rest;
}

const TUniParam& TUniDBWriter::ConvertedValue(int index, const TFieldValue& value) {
  DoSetValue(index, value, true);
  // No row is written in between: the dates of rows are not kept for the log.
  FAllDates.clear();
  return *FParams[size_t(index)];
}

// Follows SetParam and BindNumber for a reader's value (hasNullFlag).
bool TUniDBWriter::KeepsValue(int index, TStorageClass storageClass) const {
  if (storageClass == TStorageClass::Null) return true;
  // A null text is compared with every value's text.
  if (FSqlCreator->HasNullText(index)) return false;
  const TFieldType kind = FKinds[size_t(index)];
  const bool untyped = FSqlCreator->IsUntyped(index);
  switch (storageClass) {
    case TStorageClass::Integer:
    case TStorageClass::Float:
      return untyped || IsIntegerKind(kind) || IsRealKind(kind);
    case TStorageClass::Blob:
      return true;
    case TStorageClass::Text:
      if (untyped || IsCharLob(kind) || kind == ftVarBytes) return true;
      return !IsLobField(kind) && kind != ftBoolean && !IsIntegerKind(kind) &&
             !IsRealKind(kind) && !IsDateTimeField(kind);
    default:
      return false;
  }
}

TRowCount TUniDBWriter::RowsToNextCommit() const { return FCommitCount - FWriteCount % FCommitCount; }

TRowCount TUniDBWriter::WriteRows(TUniQuery& statement,
                                  const std::function<TRowCount()>& rowsRead) {
  Execute(statement);
  const TRowCount rows = rowsRead();
  FWriteCount += rows;
  FTxRows += rows;
  FRunStored += rows;
  if (rows > 0 && FWriteCount % FCommitCount == 0 && FConnection->InTransaction()) {
    CommitBatch();
    FRunCommitted = FRunStored;
    FConnection->StartTransaction();
  }
  return rows;
}

void TUniDBWriter::DoSetValue(int index, const TFieldValue& value, bool hasNullFlag) {
  try {
    SetParam(index, value, hasNullFlag);
  } catch (const std::exception& e) {
    throw Exception("Set value to field " + FSqlCreator->FieldName(index) + "\r\n" + e.what());
  }
}

void TUniDBWriter::SetParam(int index, const TFieldValue& value, bool hasNullFlag) {
  if (index < 0 || index >= FFieldCount) throw Exception("Field index out of range");
  TUniParam& p = *FParams[size_t(index)];
  const TFieldType kind = FKinds[size_t(index)];
  p.Clear();
  if (value.IsNull()) return;
  if (value.HasNumber()) {
    // The number's text is rendered only to compare it with a null text.
    if (FSqlCreator->HasNullText(index) && FSqlCreator->IsNullValue(index, value.Text())) return;
    if (BindNumber(index, p, kind, value)) return;
  } else if (FSqlCreator->IsNullValue(index, value.Text())) {
    return;
  }
  const std::string_view text = value.Text();
  if (!hasNullFlag && (text == "null" || text == "(null)")) return;
  if (value.StorageClass == TStorageClass::Blob) {
    p.SetBlob(text);
    return;
  }
  if (FSqlCreator->IsUntyped(index) && hasNullFlag) {
    // A column without a declared type stores what the source had.
    int64_t i = 0;
    double d = 0;
    if (value.StorageClass == TStorageClass::Integer && ParseInt64(text, i))
      p.SetInt64(i);
    else if (value.StorageClass == TStorageClass::Float && ParseDouble(text, d))
      p.SetDouble(d);
    else
      p.SetText(text);
    return;
  }
  if (IsCharLob(kind)) {
    p.SetText(text);
    return;
  }
  if (IsLobField(kind)) {
    if (kind == ftVarBytes)
      p.SetText(text);
    else
      p.SetBlob(text);
    return;
  }
  // An empty text that the source stored as text is data, not a missing
  // number: it is written back as the empty text it was.
  if (hasNullFlag && text.empty() && value.StorageClass == TStorageClass::Text &&
      (kind == ftBoolean || IsIntegerKind(kind) || IsRealKind(kind))) {
    p.SetText(text);
    return;
  }
  if (kind == ftBoolean) {
    const std::string_view t = TrimView(text);
    if (t.empty() || SameText(t, "N/A")) return;
    if (SameText(t, "True")) return p.SetInt64(1);
    if (SameText(t, "False")) return p.SetInt64(0);
    double d = 0;
    const std::string& sep = TRegionalSettings::Current().DecimalSeparator;
    if (sep != "." && t.find(sep) != std::string_view::npos) {
      FScratch = ReplaceAll(t, sep, ".");
      if (ParseDouble(FScratch, d)) return p.SetInt64(d != 0 ? 1 : 0);
    } else if (ParseDouble(t, d)) {
      return p.SetInt64(d != 0 ? 1 : 0);
    }
    return p.SetInt64(0);
  }
  const bool integerKind = IsIntegerKind(kind);
  if (integerKind || IsRealKind(kind)) {
    // Exact values of the source are bound as they are.
    int64_t i = 0;
    double d = 0;
    if (hasNullFlag && value.StorageClass == TStorageClass::Integer && ParseInt64(text, i))
      return p.SetInt64(i);
    if (hasNullFlag && value.StorageClass == TStorageClass::Float && ParseDouble(text, d))
      return p.SetDouble(d);
    return SetNumber(index, p, text, integerKind);
  }
  if (IsDateTimeField(kind)) {
    if (FLogDates && FWriteCount < 20) {
      FAllDates += FSqlCreator->FieldName(index);
      FAllDates += "=>\"";
      FAllDates += text;
      FAllDates += "\"    ";
    }
    if (!hasNullFlag && TSqlCreator::IsNullDate(text)) return;
    p.SetText(FSqlCreator->FormatDate(index, text));
    return;
  }
  p.SetText(text);
}

// A number that needs no text: untyped, number and Boolean fields take it as
// it is, which is what its exact text would give them. Other fields (text,
// large objects, dates) work on the text: false.
bool TUniDBWriter::BindNumber(int index, TUniParam& p, TFieldType kind, const TFieldValue& value) {
  const bool integer = value.StorageClass == TStorageClass::Integer;
  if (FSqlCreator->IsUntyped(index) || IsIntegerKind(kind) || IsRealKind(kind)) {
    if (integer)
      p.SetInt64(value.Integer());
    else
      p.SetDouble(value.Real());
    return true;
  }
  if (kind == ftBoolean) {
    // Any number other than 0 is true (NaN included, as its text "nan" reads).
    p.SetInt64((integer ? value.Integer() != 0 : value.Real() != 0) ? 1 : 0);
    return true;
  }
  return false;
}

void TUniDBWriter::SetNumber(int index, TUniParam& p, std::string_view text, bool integerKind) {
  std::string_view t = TrimView(text);
  if (IsNumberNullText(t)) return;
  std::string inner;
  if (t.find('(') != std::string_view::npos) {
    inner = TSqlCreator::InsideBrackets(t);
    t = TrimView(inner);
    if (IsNumberNullText(t)) return;
  }
  FScratch = FSqlCreator->ParseNumber(index, t, "DB");
  // The "DB" text carries the regional decimal separator.
  const std::string& sep = TRegionalSettings::Current().DecimalSeparator;
  if (sep != "." && FScratch.find(sep) != std::string::npos)
    FScratch = ReplaceAll(FScratch, sep, ".");
  const std::string_view n = TrimView(FScratch);
  int64_t i = 0;
  if (ParseInt64(n, i)) return p.SetInt64(i);
  if (integerKind) {
    // A long text goes to the database as it is; a short one is no integer.
    if (n.size() >= 10) return p.SetText(n);
    throw Exception("'" + std::string(text) + "' is not a valid integer value");
  }
  if (!TSqlCreator::IsNumberText(n))
    throw Exception("'" + std::string(text) + "' is not a valid floating point value");
  double d = 0;
  if (FitsDouble(n) && ParseDouble(n, d)) return p.SetDouble(d);
  p.SetText(n);
}
