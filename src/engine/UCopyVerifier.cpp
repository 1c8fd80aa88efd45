/*
 * Checks that the rows an item's copy stored reached the target as they were sent. BeginItem reads
 * the target's columns, chooses to find rows by rowid or by a mapped key, prepares the lookup and
 * digest statements and counts the rows. RowWritten buffers each sent row; each full batch and
 * EndItem check the buffer, by a digest over the stored rowid range when rows are found by rowid,
 * otherwise row by row. Direct batches are checked by page or SQL digests, then row by row.
 * Differences go to a CSV file and the outcome, and EndItem also compares row counts.
 */
#include "UCopyVerifier.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "UAppFolders.h"
#include "UDBHelper.h"
#include "UException.h"
#include "UFieldValue.h"
#include "UFileUtils.h"
#include "ULog.h"
#include "USqlCreator.h"
#include "UStrUtils.h"
#include "UTableStruct.h"
#include "UTxtWriter.h"
#include "UUniConnection.h"
#include "UUniDBWriter.h"
#include "UUniParam.h"
#include "UUniQuery.h"
#include "UValueBinder.h"

namespace {

// A number read from the whole text (blanks around it allowed).
bool TextNumber(const std::string& text, double& number) {
  // Blanks are trimmed first, so " 12 " reads as 12. strtod must then consume the whole text:
  // "12abc" fails because end stops at 'a'.
  const std::string t = Trim(text);
  if (t.empty()) return false;
  char* end = nullptr;
  number = std::strtod(t.c_str(), &end);
  return end && *end == '\0';
}

}  // namespace

// The file's columns are fixed here. One writer serves every item, and a file is opened only when
// an item finds its first difference.
TCopyVerifier::TCopyVerifier() : FFile(std::make_unique<TTxtWriter>()) {
  FFile->SetEncoding("UTF-8 + BOM");
  FFile->SetDelimiter(",");
  FFile->SetQuote("\"");
  FFile->SetWriteHeader(true);
  TStringList names;
  for (const char* n : {"Row", "Column", "Sent value", "Sent class", "Stored value",
                        "Stored class", "Likely cause"})
    names.Add(n);
  FFile->SetFieldNames(names);
}

// The destructor closes a difference file that is still open.
TCopyVerifier::~TCopyVerifier() { CloseFile(); }

template <class F>
void TCopyVerifier::Guard(F step) {
  // After Abandon, FActive is false, so every guarded step is skipped until the next BeginItem.
  if (!FActive) return;
  try {
    step();
  } catch (const EOperationInterrupted&) {
    // A stop ended the check: the item is not verified.
    FOutcome = TVerifyOutcome();
    Abandon();
  } catch (const std::exception& e) {
    // Any other failure ends the check as done, with the failure's text in CountProblem.
    FOutcome.CountProblem = std::string("the check could not be made: ") + e.what();
    FOutcome.Done = true;
    Abandon();
  }
}

void TCopyVerifier::BeginItem(TUniDBWriter& writer, const std::string& folder, bool emptied) {
  // Abandon first drops the statements, buffer and file of a previous item.
  Abandon();
  FActive = true;
  Guard([&] { Begin(writer, folder, emptied); });
}

void TCopyVerifier::Begin(TUniDBWriter& writer, const std::string& folder, bool emptied) {
  FOutcome = TVerifyOutcome();
  FWriter = &writer;
  FConnection = writer.Connection();
  if (!FConnection || !FConnection->Connected() || !writer.TableStruct())
    throw Exception("Verify: the target table is not open.");
  FFolder = folder;
  FTable = Trim(writer.TableStruct()->TableName());
  FQualified = writer.SqlCreator().GetQualifiedTableName();
  FLoadType = LowerCase(writer.TableStruct()->LoadType());
  FEmptied = emptied;
  FStored = 0;
  FDropped = 0;
  FBuffer.clear();
  FBuffered = 0;
  FSent.Clear();
  FPlanTried = false;
  FPlanned = false;
  // -1 means no scan of the whole table has counted its rows yet, so End must count them itself.
  FRowsSeen = -1;
  ReadTable();
  PrepareStatements();
  // The function holds nothing of this object: it stays on the connection.
  if (!TVerifyDigest::RegisterAggregate(FConnection->Handle()) && !DigestExists())
    throw Exception("Verify: cannot make the digest function on the target connection.");
  // This is the baseline that End compares the final row count with.
  FRowsBefore = TableRows();
}

void TCopyVerifier::ReadTable() {
  FColumns.clear();
  FKey.clear();
  FRowidColumn = -1;
  const TStringList& fields = FWriter->TableStruct()->FieldNames();
  const std::string schema = Trim(FWriter->TableStruct()->SchemaName());
  TUniQuery info(FConnection);
  info.SetSQL(schema.empty()
                  ? "select name, type, pk, hidden, dflt_value is not null from pragma_table_xinfo(:t)"
                  : "select name, type, pk, hidden, dflt_value is not null "
                    "from pragma_table_xinfo(:t, :s)");
  info.ParamByName("t").SetText(FTable);
  if (!schema.empty()) info.ParamByName("s").SetText(schema);
  info.Open();
  std::vector<int> pk;
  int pkCount = 0;
  for (; !info.Eof(); info.Next()) {
    // Generated columns take no value from the copy.
    if (info.AsInt64(3) == 2 || info.AsInt64(3) == 3) continue;
    TColumn c;
    c.Name = info.AsString(0);
    c.Type = info.AsString(1);
    c.HasDefault = info.AsInt64(4) != 0;
    for (int f = 0; f < fields.Count(); ++f)
      if (SameText(Trim(fields[f]), c.Name)) c.Field = f;
    if (info.AsInt64(2) > 0) {
      ++pkCount;
      pk.push_back(int(FColumns.size()));
    }
    FColumns.push_back(std::move(c));
  }
  if (FColumns.empty()) throw Exception("Verify: cannot read the columns of table " + FQualified + ".");
  bool hasRowid = true;
  try {
    // Preparing a select of _rowid_ fails for a table without rowid, which is how such tables are
    // told apart.
    TUniQuery probe(FConnection);
    probe.SetSQL("select _rowid_ from " + FQualified + " limit 0");
    probe.Prepare();
  } catch (const Exception&) {
    hasRowid = false;
  }
  // In a rowid table, a single primary key declared "integer" is the rowid alias. Its column is
  // kept as FRowidColumn only when a copy field is mapped to it.
  if (hasRowid && pkCount == 1 && SameText(Trim(FColumns[size_t(pk[0])].Type), "integer")) {
    FColumns[size_t(pk[0])].IsRowid = true;
    FRowidColumn = FColumns[size_t(pk[0])].Field >= 0 ? pk[0] : -1;
  }
  // The rowid alias takes the rowid when no value is sent for it: not a
  // difference.
  if (FRowidColumn < 0)
    FColumns.erase(std::remove_if(FColumns.begin(), FColumns.end(),
                                  [](const TColumn& c) { return c.IsRowid; }),
                   FColumns.end());
  // Update and upsert touch existing rows, so those rows are found by the update key whatever the
  // table's kind.
  const bool keyed = FLoadType == "update" || FLoadType == "upsert";
  if (keyed) {
    // Only the mapped columns of the touched rows are compared.
    FColumns.erase(std::remove_if(FColumns.begin(), FColumns.end(),
                                  [](const TColumn& c) { return c.Field < 0; }),
                   FColumns.end());
    const std::string key = Trim(FWriter->TableStruct()->UpdateKey());
    // Every remaining column whose name matches the key's text becomes a key column.
    for (size_t i = 0; i < FColumns.size(); ++i)
      if (SameText(FColumns[i].Name, key)) FKey.push_back(int(i));
    FFind = TFind::ByKey;
  } else if (hasRowid) {
    FFind = TFind::ByRowid;
  } else {
    FFind = TFind::ByKey;
    // The primary key of a table without rowid, all of it mapped.
    TUniQuery keys(FConnection);
    keys.SetSQL("select name from pragma_table_info(:t) where pk > 0 order by pk");
    keys.ParamByName("t").SetText(FTable);
    keys.Open();
    for (; !keys.Eof(); keys.Next())
      for (size_t i = 0; i < FColumns.size(); ++i)
        if (SameText(FColumns[i].Name, keys.AsString(0)) && FColumns[i].Field >= 0)
          FKey.push_back(int(i));
    // A key that is only partly mapped cannot identify a row, so it is dropped entirely.
    if (int(FKey.size()) != pkCount) FKey.clear();
  }
  if (FFind == TFind::ByKey && FKey.empty())
    FOutcome.NotCompared = "no key of the table is mapped to find the rows by";
  // What may change a value on the way in, for the likely cause.
  TUniQuery table(FConnection);
  // The query returns three values: the triggers on the table in the main and temp schemas, the
  // table's CREATE text, and whether sqlite_sequence exists, that is, whether some table uses
  // AUTOINCREMENT.
  table.SetSQL(
      "select (select count(*) from sqlite_master where type = 'trigger' and tbl_name = :t "
      "collate nocase) + (select count(*) from sqlite_temp_master where type = 'trigger' and "
      "tbl_name = :t collate nocase), (select sql from sqlite_master where type = 'table' and "
      "name = :t collate nocase), (select count(*) from sqlite_master where type = 'table' and "
      "name = 'sqlite_sequence')");
  table.ParamByName("t").SetText(FTable);
  table.Open();
  FHasTriggers = table.AsInt64(0) > 0;
  std::string sql = LowerCase(table.AsString(1));
  std::string squeezed;
  // Whitespace is removed so that "on conflict replace" is found with any spacing, as
  // "conflictreplace".
  for (char ch : sql)
    if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') squeezed += ch;
  FReplaceClause = squeezed.find("conflictreplace") != std::string::npos;
  FHasSequence = table.AsInt64(2) > 0;
}

void TCopyVerifier::PrepareStatements() {
  const TDBHelper& helper = FWriter->SqlCreator().DBHelper();
  std::string columns;
  // Columns are listed in FColumns order, so result column i of both statements matches TValue i
  // of a buffered row.
  for (const TColumn& c : FColumns) columns += (columns.empty() ? "" : ", ") + helper.QuoteName(c.Name);
  FLookup = std::make_unique<TUniQuery>(FConnection);
  FStoredDigest.reset();
  if (FFind == TFind::ByRowid) {
    FLookup->SetSQL("select " + columns + " from " + FQualified + " where _rowid_ = :k");
    FStoredDigest = std::make_unique<TUniQuery>(FConnection);
    // The digest statement returns the count and the digest of the rows in one rowid range, so a
    // whole batch can be tested by one query.
    FStoredDigest->SetSQL("select count(*), " + std::string(TVerifyDigest::kFunction) + "(" +
                          columns + ") from " + FQualified +
                          " where _rowid_ between :lo and :hi");
  } else if (!FKey.empty()) {
    std::string where;
    for (size_t k = 0; k < FKey.size(); ++k)
      where += (k ? " and " : "") + helper.QuoteName(FColumns[size_t(FKey[k])].Name) + " = :k" +
               IntToStr(int64_t(k));
    FLookup->SetSQL("select " + columns + " from " + FQualified + " where " + where);
  } else {
    // Without a lookup statement, CheckBuffer and CheckDirectBatch skip all comparison of rows.
    FLookup.reset();
  }
}

TRowCount TCopyVerifier::TableRows() {
  TUniQuery q(FConnection);
  q.SetSQL("select count(*) from " + FQualified);
  q.Open();
  return q.AsInt64(0);
}

int64_t TCopyVerifier::RowidBase() {
  if (!FRowidBaseQuery) {
    FRowidBaseQuery = std::make_unique<TUniQuery>(FConnection);
    std::string sql = "select coalesce((select max(_rowid_) from " + FQualified + "), 0)";
    if (FHasSequence)
      sql = "select max(" + sql.substr(7) +
            ", coalesce((select seq from sqlite_sequence where name = :t), 0))";
    FRowidBaseQuery->SetSQL(sql);
    if (FHasSequence) FRowidBaseQuery->ParamByName("t").SetText(FTable);
  }
  // The statement is prepared once per item and reopened on each call.
  FRowidBaseQuery->Open();
  const int64_t base = FRowidBaseQuery->AsInt64(0);
  FRowidBaseQuery->Close();
  return base;
}

uint64_t TCopyVerifier::RowHash(const std::vector<TValue>& values) const {
  uint64_t h = TVerifyDigest::RowSeed();
  for (size_t i = 0; i < values.size(); ++i) {
    const TValue& v = values[i];
    // Each value is folded into the running hash together with its column index, in FColumns
    // order.
    h = TVerifyDigest::AddValue(h, int(i), v.Class, v.Bytes, v.Integer, v.Real);
  }
  return h;
}

void TCopyVerifier::RowWritten(const TValueBinder& values) {
  Guard([&] { AddRow(values); });
}

void TCopyVerifier::AddRow(const TValueBinder& values) {
  sqlite3* db = FConnection->Handle();
  // A last statement that changed no row stored nothing. For an insert or upsert, the row is
  // counted as dropped.
  if (sqlite3_changes(db) == 0) {
    // The writer counts an update whose key names no row apart and does
    // not report it here; for an insert the target dropped the row.
    if (FLoadType != "update") ++FDropped;
    return;
  }
  ++FStored;
  // The buffer's rows are reused from batch to batch: their texts keep
  // their room.
  if (FBuffered == FBuffer.size()) FBuffer.emplace_back().Values.resize(FColumns.size());
  TSentRow& row = FBuffer[FBuffered];
  // The rowid is used only when rows are found by rowid, which update and upsert loads never are.
  row.Rowid = sqlite3_last_insert_rowid(db);
  for (size_t i = 0; i < FColumns.size(); ++i) {
    TValue& v = row.Values[i];
    const int field = FColumns[i].Field;
    if (field < 0 || field >= values.FieldCount()) {
      // Unmapped columns are recorded as NULL; AddDifference shows them as "(not sent)".
      v.Class = TStorageClass::Null;
      continue;
    }
    const TUniParam& p = values.Param(field);
    v.Class = p.StorageClass();
    v.Integer = p.Int64();
    v.Real = p.Double();
    // Both numeric readings are kept for every class. Bytes are copied only for texts and blobs,
    // so a reused row may keep stale bytes that no comparison of its class reads.
    if (v.Class == TStorageClass::Text || v.Class == TStorageClass::Blob) v.Bytes = p.Bytes();
  }
  if (FFind == TFind::ByRowid) {
    // The first row of a batch starts the rowid range. The range then widens to cover every rowid
    // the batch used.
    if (FBuffered == 0) FLo = FHi = row.Rowid;
    FLo = std::min(FLo, row.Rowid);
    FHi = std::max(FHi, row.Rowid);
    FSent.AddRow(RowHash(row.Values));
  }
  // A full buffer is checked immediately; End checks the rest.
  if (++FBuffered >= kBatchRows) CheckBuffer();
}

void TCopyVerifier::CheckBuffer() {
  if (FBuffered == 0) return;
  FOutcome.Rows += TRowCount(FBuffered);
  // Only rowid items have a digest; keyed items always go row by row when a lookup exists.
  const bool equal = FFind == TFind::ByRowid && StoredDigestEquals(FLo, FHi, FSent);
  if (!equal && FLookup)
    for (size_t i = 0; i < FBuffered; ++i) CompareRow(FBuffer[i]);
  FBuffered = 0;
  FSent.Clear();
}

bool TCopyVerifier::StoredDigestEquals(int64_t lo, int64_t hi, const TVerifyDigest& sent) {
  FStoredDigest->ParamByName("lo").SetInt64(lo);
  FStoredDigest->ParamByName("hi").SetInt64(hi);
  FStoredDigest->Open();
  const bool equal =
      FStoredDigest->AsInt64(0) == sent.Rows() && FStoredDigest->AsInt64(1) == sent.Sum();
  FStoredDigest->Close();
  return equal;
}

bool TCopyVerifier::StoredPagesEqual(int64_t lo, int64_t hi, const TSentDigest& sent) {
  try {
    return PagesEqual(lo, hi, sent);
  } catch (const EOperationInterrupted&) {
    // Stops and storage errors propagate. Any other failure means the pages could not be read, and
    // the SQL digest decides instead.
    throw;
  } catch (const EDatabaseStorageError&) {
    throw;
  } catch (const std::exception& e) {
    // The statements around the scan failed (a busy file): SQL decides.
    LogDebug(std::string("Verify: the table's pages were not read, ") + e.what());
    return false;
  }
}

bool TCopyVerifier::PagesEqual(int64_t lo, int64_t hi, const TSentDigest& sent) {
  if (!FPlanTried) {
    // The read plan is tried once per item. A failed plan is remembered, so later batches go
    // straight to false.
    FPlanTried = true;
    const TDBHelper& helper = FWriter->SqlCreator().DBHelper();
    std::vector<std::string> quoted;
    for (const TColumn& c : FColumns) quoted.push_back(helper.QuoteName(c.Name));
    FPlanned = TSqliteTableScan::PlanRead(*FConnection, FQualified, quoted, FPlan);
  }
  if (!FPlanned) return false;
  std::vector<TRecordDigest::TColumn> columns;
  for (size_t i = 0; i < FColumns.size(); ++i) columns.push_back({FPlan.Field[i], FPlan.Real[i]});
  // Records' bytes compare only when both are read alike.
  if (sent.Raw && columns != sent.Layout) return false;
  TRecordDigest stored(std::move(columns), -1, sent.Raw);
  // A table that held no rows before is read whole: the count of its rows
  // comes with the digest.
  const bool whole = FRowsBefore == 0;
  if (whole) stored.SetRange(lo, hi);
  TSqliteTableScan::TResult result;
  if (!TSqliteTableScan::ScanVisible(*FConnection, FPlan, stored,
                                     whole ? std::numeric_limits<int64_t>::min() : lo,
                                     whole ? std::numeric_limits<int64_t>::max() : hi, result) ||
      !result.SinkComplete) {
    LogDebug("Verify: the stored rows' pages could not be read straight");
    return false;
  }
  if (whole) {
    FRowsSeen = result.Rows;
    // The change count is saved with the row count, so End reuses FRowsSeen only if no row changed
    // afterwards.
    FRowsSeenChanges = sqlite3_total_changes64(FConnection->Handle());
  }
  const TVerifyDigest& digest = stored.Result().Digest;
  const bool equal = digest.Rows() == sent.Digest.Rows() && digest.Sum() == sent.Digest.Sum();
  LogDebug("Verify: " + IntToStr(digest.Rows()) + " stored rows read from the table's pages, " +
           (equal ? "equal" : "their digest differs"));
  return equal;
}

void TCopyVerifier::ReadValue(const TUniQuery& q, int i, TValue& v) {
  std::string_view bytes;
  v.Class = q.Read(i, bytes, v.Integer, v.Real);
  // Read returns the class and fills the matching outputs. The bytes are copied because the view
  // is tied to the row being read.
  v.Bytes.assign(bytes.data(), bytes.size());
}

void TCopyVerifier::CompareRow(const TSentRow& sent) {
  if (FFind == TFind::ByRowid) {
    FLookup->ParamByName("k").SetInt64(sent.Rowid);
  } else {
    for (size_t k = 0; k < FKey.size(); ++k) {
      const TValue& v = sent.Values[size_t(FKey[k])];
      // Each key value is bound in its sent class, so the lookup matches the value as it was sent.
      TUniParam& p = FLookup->ParamByName("k" + IntToStr(int64_t(k)));
      switch (v.Class) {
        case TStorageClass::Integer:
          p.SetInt64(v.Integer);
          break;
        case TStorageClass::Float:
          p.SetDouble(v.Real);
          break;
        case TStorageClass::Text:
          p.SetText(v.Bytes);
          break;
        case TStorageClass::Blob:
          p.SetBlob(v.Bytes);
          break;
        case TStorageClass::Null:
          p.SetNull();
          break;
      }
    }
  }
  FLookup->Open();
  if (FLookup->Eof()) {
    FLookup->Close();
    // A missing row is one difference for the whole row, passed with no column.
    AddDifference(sent, nullptr, nullptr, nullptr);
    return;
  }
  TValue stored;
  for (size_t i = 0; i < FColumns.size(); ++i) {
    ReadValue(*FLookup, int(i), stored);
    const TValue& v = sent.Values[i];
    TStorageClass sentClass = v.Class;
    int64_t sentInteger = v.Integer;
    // Both sides are normalized alike before the class and value tests. Reals are then compared
    // exactly.
    TVerifyDigest::Normalize(sentClass, sentInteger, v.Real);
    TStorageClass storedClass = stored.Class;
    int64_t storedInteger = stored.Integer;
    TVerifyDigest::Normalize(storedClass, storedInteger, stored.Real);
    const bool same = sentClass == storedClass &&
                      (sentClass == TStorageClass::Null ||
                       (sentClass == TStorageClass::Integer && sentInteger == storedInteger) ||
                       (sentClass == TStorageClass::Float && v.Real == stored.Real) ||
                       ((sentClass == TStorageClass::Text || sentClass == TStorageClass::Blob) &&
                        v.Bytes == stored.Bytes));
    if (!same) AddDifference(sent, &FColumns[i], &v, &stored);
  }
  FLookup->Close();
}

std::string TCopyVerifier::Cause(const TColumn* column, const TValue* sent,
                                 const TValue* stored) const {
  // A missing row is put down to a REPLACE conflict clause before a trigger, or given no cause at
  // all.
  if (!column) return FReplaceClause ? "a conflict clause" : FHasTriggers ? "a trigger" : "";
  // A column the copy did not send points to its default or to a trigger.
  if (column->Field < 0)
    return column->HasDefault ? "a default" : FHasTriggers ? "a trigger" : "";
  // The column's affinity stored the same value in another class.
  const TStorageClassSet holds = StorageClassesOfDeclaredType(column->Type);
  // This covers a value whose class the declared type cannot hold but the stored class can.
  // Example: if the set holds integer but not text, a sent text " 12" reads as 12, and the stored
  // integer 12 equals it, so the cause is "column affinity".
  if (!(holds & StorageClassBit(sent->Class)) && (holds & StorageClassBit(stored->Class))) {
    double a = 0;
    double b = 0;
    const bool sentNumber = sent->Class == TStorageClass::Integer
                                ? (a = double(sent->Integer), true)
                            : sent->Class == TStorageClass::Float ? (a = sent->Real, true)
                            : sent->Class == TStorageClass::Text  ? TextNumber(sent->Bytes, a)
                                                                  : false;
    const bool storedNumber = stored->Class == TStorageClass::Integer
                                  ? (b = double(stored->Integer), true)
                              : stored->Class == TStorageClass::Float ? (b = stored->Real, true)
                              : stored->Class == TStorageClass::Text  ? TextNumber(stored->Bytes, b)
                                                                      : false;
    if (sentNumber && storedNumber && a == b) return "column affinity";
  }
  return FHasTriggers ? "a trigger" : "";
}

std::string TCopyVerifier::RowKey(const TSentRow& row) const {
  // Rowid items name the rowid. Keyed items list each key column, e.g. "id = 7, code = AB".
  if (FFind == TFind::ByRowid) return "rowid " + IntToStr(row.Rowid);
  std::string key;
  for (int k : FKey) {
    const TValue& v = row.Values[size_t(k)];
    const TFieldValue f = v.Class == TStorageClass::Integer ? TFieldValue::OfInteger(v.Integer)
                          : v.Class == TStorageClass::Float
                              ? TFieldValue::OfReal(v.Real)
                              : TFieldValue(v.Bytes, v.Class);
    key += (key.empty() ? "" : ", ") + FColumns[size_t(k)].Name + " = " +
           (v.Class == TStorageClass::Null ? std::string("NULL") : std::string(f.Text()));
  }
  return key;
}

namespace {

std::string Shown(TStorageClass c, const std::string& bytes, int64_t integer, double real) {
  constexpr size_t kMax = 80;
  switch (c) {
    case TStorageClass::Integer:
      return IntToStr(integer);
    case TStorageClass::Float:
      return std::string(TFieldValue::OfReal(real).Text());
    case TStorageClass::Text: {
      // Texts are cut at 80 bytes and quoted with inner quotes doubled. Blobs show the hex of
      // their first 40 bytes, followed by "..." when longer.
      std::string t = bytes.size() > kMax ? bytes.substr(0, kMax) + "..." : bytes;
      return "'" + ReplaceAll(t, "'", "''") + "'";
    }
    case TStorageClass::Blob:
      return "x'" + BytesToHex(std::string_view(bytes).substr(0, kMax / 2)) + "'" +
             (bytes.size() > kMax / 2 ? "..." : "");
    case TStorageClass::Null:
      break;
  }
  return "NULL";
}

}  // namespace

void TCopyVerifier::AddDifference(const TSentRow& row, const TColumn* column, const TValue* sent,
                                  const TValue* stored) {
  TVerifyDifference d;
  d.RowKey = RowKey(row);
  if (column) {
    d.Column = column->Name;
    // An unsent column shows "(not sent)" and "-" instead of a sent value.
    d.SentValue = column->Field < 0 ? "(not sent)" : Shown(sent->Class, sent->Bytes, sent->Integer, sent->Real);
    d.SentClass = column->Field < 0 ? "-" : std::string(StorageClassWord(sent->Class));
    d.StoredValue = Shown(stored->Class, stored->Bytes, stored->Integer, stored->Real);
    d.StoredClass = std::string(StorageClassWord(stored->Class));
  } else {
    d.Column = "(row)";
    d.SentValue = "(row)";
    d.SentClass = "-";
    d.StoredValue = "(missing)";
    d.StoredClass = "-";
  }
  d.Cause = Cause(column, sent, stored);
  ++FOutcome.Differences;
  WriteDifference(d);
  // Every difference is counted and written to the file, but only the first kShown are kept in the
  // outcome.
  if (FOutcome.First.size() < TVerifyOutcome::kShown) FOutcome.First.push_back(std::move(d));
}

void TCopyVerifier::WriteDifference(const TVerifyDifference& d) {
  try {
    if (!FFileOpen) {
      // The table's name cannot lead the file into another folder.
      std::string name = (FFolder.empty() ? std::string(".") : FFolder) + "/" +
                         ReplaceAll(ReplaceAll(FTable, "/", "_"), "\\", "_") + "_verify.csv";
      // A non-empty result of the creation probe moves the file into the fallback folder under the
      // user's documents.
      if (!TryCreateFile(name).empty()) {
        const std::string folder = GetDocumentsFolder() + "/Tabulo";
        ForceFolders(folder);
        name = folder + "/" + ExtractFileName(name);
      }
      FFile->SetFileName(name);
      FFile->BeforeWork();
      FFileOpen = true;
      FOutcome.File = name;
    }
    FFile->BeginRecord();
    const std::string* values[] = {&d.RowKey,      &d.Column,      &d.SentValue, &d.SentClass,
                                   &d.StoredValue, &d.StoredClass, &d.Cause};
    for (size_t i = 0; i < std::size(values); ++i)
      FFile->SetValue(int(i), TFieldValue::OfText(*values[i]));
    FFile->Write();
  } catch (const std::exception& e) {
    // Write failures are only logged; they never stop the check.
    LogDebug(std::string("Write verify file error: ") + e.what());
  }
}

void TCopyVerifier::CloseFile() {
  if (!FFileOpen) return;
  FFileOpen = false;
  try {
    FFile->AfterWork();
  } catch (const std::exception& e) {
    LogDebug(std::string("Close verify file error: ") + e.what());
  }
}

void TCopyVerifier::BeforeDirectBatch() {
  Guard([&] {
    // The base is read before the batch runs, so the rowids SQLite assigns to the batch lie above
    // it.
    if (FFind == TFind::ByRowid) FRowidBase = RowidBase();
  });
}

void TCopyVerifier::DirectBatch(const std::string& sentSql, int64_t from, TRowCount rows,
                                const TSentDigest* sent) {
  Guard([&] { CheckDirectBatch(sentSql, from, rows, sent); });
}

bool TCopyVerifier::DigestFields(std::vector<int>& fields, int& aliasField) const {
  // Fields are offered only for rowid items with both statements prepared. aliasField is the copy
  // field of the rowid alias, or -1.
  if (!FActive || FFind != TFind::ByRowid || !FLookup || !FStoredDigest) return false;
  fields.clear();
  for (const TColumn& c : FColumns) fields.push_back(c.Field);
  aliasField = FRowidColumn >= 0 ? FColumns[size_t(FRowidColumn)].Field : -1;
  return true;
}

void TCopyVerifier::CheckDirectBatch(const std::string& sentSql, int64_t from, TRowCount rows,
                                     const TSentDigest* given) {
  if (rows <= 0) return;
  // A direct batch reports no single rows, so its whole count is added at once.
  FStored += rows;
  FOutcome.Rows += rows;
  if (!FLookup) return;
  if (given && FFind == TFind::ByRowid) {
    // The rows SQLite gave rowids lie above the greatest before the batch.
    int64_t lo = FRowidBase + 1;
    int64_t hi = std::max<int64_t>(sqlite3_last_insert_rowid(FConnection->Handle()), lo);
    if (given->HasAlias) {
      lo = std::min(lo, given->Lo);
      hi = std::max(hi, given->Hi);
    }
    // The given digest is trusted only when it covers every row of the batch.
    if (given->Digest.Rows() == rows) {
      // Pages whose digest differs may only be read another way (a value
      // in another encoding): the SQL digest decides before any row is.
      if (given->FromPages && StoredPagesEqual(lo, hi, *given)) return;
      if (!given->Raw && StoredDigestEquals(lo, hi, given->Digest)) return;
    }
    if (!given->Raw) {
      LogDebug("Verify: the digests of " + IntToStr(rows) + " rows from rowid " + IntToStr(from) +
               " differ, compared row by row");
      CompareSentRows(sentSql, from, rows);
      return;
    }
    // A digest of records, which no SQL digest matches: both digests are
    // made in SQL below.
  }
  // The sent statement's columns are referred to as v<field>, with null for unmapped columns,
  // matching the NULL that AddRow records. Fields 0 and 2 around an unmapped column give "v0,
  // null, v2".
  std::string args;
  for (const TColumn& c : FColumns)
    args += (args.empty() ? "" : ", ") + (c.Field < 0 ? std::string("null") : "v" + IntToStr(int64_t(c.Field)));
  const std::string alias = FRowidColumn >= 0 ? "v" + IntToStr(int64_t(FColumns[size_t(FRowidColumn)].Field)) : "null";
  bool equal = false;
  if (FFind == TFind::ByRowid) {
    // Prepared once per form of the copy's statement.
    const std::string digestSql = "select count(*), " + std::string(TVerifyDigest::kFunction) +
                                  "(" + args + "), min(" + alias + "), max(" + alias +
                                  ") from (" + sentSql + ")";
    // The cache is keyed by the SQL text, so each form of the copy's statement is prepared once
    // per item.
    auto& cached = FSentDigests[digestSql];
    if (!cached) {
      cached = std::make_unique<TUniQuery>(FConnection);
      cached->SetSQL(digestSql);
    }
    TUniQuery& sent = *cached;
    sent.ParamByName("from").SetInt64(from);
    sent.ParamByName("count").SetInt64(rows);
    sent.Open();
    int64_t lo = FRowidBase + 1;
    int64_t hi = std::max<int64_t>(sqlite3_last_insert_rowid(FConnection->Handle()), lo);
    // The sent alias values widen the range just as the given digest's Lo and Hi do above.
    if (!sent.IsNull(2)) lo = std::min(lo, sent.AsInt64(2));
    if (!sent.IsNull(3)) hi = std::max(hi, sent.AsInt64(3));
    FStoredDigest->ParamByName("lo").SetInt64(lo);
    FStoredDigest->ParamByName("hi").SetInt64(hi);
    FStoredDigest->Open();
    equal = FStoredDigest->AsInt64(0) == sent.AsInt64(0) && FStoredDigest->AsInt64(1) == sent.AsInt64(1);
    FStoredDigest->Close();
    sent.Close();
  }
  if (equal) return;
  // This is reached by keyed items, by differing digests and by record digests that SQL cannot
  // confirm.
  CompareSentRows(sentSql, from, rows);
}

void TCopyVerifier::CompareSentRows(const std::string& sentSql, int64_t from, TRowCount rows) {
  // Row by row: the batch's values again, each row found where SQLite put
  // it (the rowid sent, or the next one after the greatest so far).
  TUniQuery sent(FConnection);
  sent.SetSQL(sentSql);
  sent.ParamByName("from").SetInt64(from);
  sent.ParamByName("count").SetInt64(rows);
  sent.Open();
  // A row without an integer alias value is taken to get the next rowid after the greatest so far.
  // With base 100: 101, 102; then a row with alias 500, and after it 501.
  int64_t last = FRowidBase;
  TSentRow row;
  row.Values.resize(FColumns.size());
  for (; !sent.Eof(); sent.Next()) {
    for (size_t i = 0; i < FColumns.size(); ++i) {
      if (FColumns[i].Field < 0) {
        row.Values[i] = TValue();
        continue;
      }
      ReadValue(sent, FColumns[i].Field, row.Values[i]);
    }
    if (FFind == TFind::ByRowid) {
      const TValue* a = FRowidColumn >= 0 ? &row.Values[size_t(FRowidColumn)] : nullptr;
      row.Rowid = a && a->Class == TStorageClass::Integer ? a->Integer : last + 1;
      last = std::max(last, row.Rowid);
    }
    CompareRow(row);
  }
}

void TCopyVerifier::EndItem(TRowCount rowsCounted) {
  Guard([&] { End(rowsCounted); });
}

void TCopyVerifier::End(TRowCount rowsCounted) {
  // Rows still buffered are checked before the counts.
  CheckBuffer();
  // The rows a scan of the whole table counted, while no row changed since.
  const TRowCount after =
      FRowsSeen >= 0 && sqlite3_total_changes64(FConnection->Handle()) == FRowsSeenChanges
          ? FRowsSeen
          : TableRows();
  const TRowCount grown = after - FRowsBefore;
  std::string& problem = FOutcome.CountProblem;
  // Expected counts: an update leaves the count unchanged, an upsert grows it by 0 up to the
  // stored rows, an emptied table holds exactly the stored rows, and an insert grows it by them.
  // Example: 1000 rows before and 250 inserted should give 1250.
  if (FLoadType == "update") {
    if (after != FRowsBefore)
      problem = "the table held " + IntToStr(FRowsBefore) + " rows before and " + IntToStr(after) +
                " after an update";
  } else if (FLoadType == "upsert") {
    if (grown < 0 || grown > FStored)
      problem = "the table grew by " + IntToStr(grown) + " rows, but at most " + IntToStr(FStored) +
                " rows were stored";
  } else if (FEmptied) {
    if (after != FStored)
      problem = "the table holds " + IntToStr(after) + " rows, but " + IntToStr(FStored) +
                " rows were stored";
  } else if (grown != FStored) {
    problem = "the table grew by " + IntToStr(grown) + " rows, but " + IntToStr(FStored) +
              " rows were stored";
  }
  // Dropped rows are reported first; otherwise a loop count that differs from the rows written is.
  // A rowsCounted of -1 skips that test.
  if (FDropped > 0)
    problem += (problem.empty() ? "" : "; ") + IntToStr(FDropped) +
               " rows counted as stored did not reach the table";
  else if (rowsCounted >= 0 && rowsCounted != FStored)
    problem += (problem.empty() ? "" : "; ") + IntToStr(rowsCounted) + " rows counted as stored, " +
               IntToStr(FStored) + " written";
  FOutcome.Done = true;
  // Abandon leaves FOutcome alone, so the finished outcome stays readable.
  Abandon();
}

void TCopyVerifier::Abandon() {
  FActive = false;
  FBuffer.clear();
  FBuffered = 0;
  FSent.Clear();
  FLookup.reset();
  FStoredDigest.reset();
  FRowidBaseQuery.reset();
  // Cached statements are tied to this item's connection and columns, so they are all released.
  FSentDigests.clear();
  CloseFile();
}

bool TCopyVerifier::DigestExists() {
  try {
    TUniQuery probe(FConnection);
    probe.SetSQL(std::string("select ") + TVerifyDigest::kFunction + "(1)");
    // Preparing the call is enough to show that the function exists; it is never run.
    probe.Prepare();
    return true;
  } catch (const Exception&) {
    return false;
  }
}
