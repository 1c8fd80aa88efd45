#include "UDirectTableCopy.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "UDBHelper.h"
#include "UDBTableStruct.h"
#include "UException.h"
#include "UFieldValue.h"
#include "ULog.h"
#include "USqliteStatement.h"
#include "UStrUtils.h"
#include "UTableStruct.h"
#include "UUniConnection.h"
#include "UUniDBReader.h"
#include "UUniDBWriter.h"
#include "UUniFunction.h"
#include "UUniParam.h"
#include "UUniQuery.h"

namespace fs = std::filesystem;

namespace {

// A stop may end the statement that writes a batch when the open
// transaction holds nothing of earlier statements: SQLite rolls back the
// whole transaction with an interrupted write, and then takes back only
// what this statement wrote (and a Replace's delete). Otherwise the batch,
// no longer than the writer's commit interval, runs to its end.
class TStoppableWrite {
 public:
  TStoppableWrite(TUniConnection& target, const TUniDBWriter& writer) : FTarget(target) {
    FTarget.SetStopInterruptsWrites(writer.Transaction().OpenRows() == 0);
  }
  ~TStoppableWrite() { FTarget.SetStopInterruptsWrites(false); }
  TStoppableWrite(const TStoppableWrite&) = delete;
  TStoppableWrite& operator=(const TStoppableWrite&) = delete;

 private:
  TUniConnection& FTarget;
};

constexpr const char* kFunction = "tabulo_value";
constexpr const char* kRowFunction = "tabulo_row";
// The row function of a statement that digests what it sends.
constexpr const char* kSentFunction = "tabulo_sent";
// Arguments of the row function after the rowid at most (SQLite takes 127
// by default).
constexpr size_t kMaxRowArgs = 100;
// Virtual-machine steps between two progress calls of a whole-table copy.
constexpr int kPulseSteps = 100000;
// Fewer rows go in one statement without progress.
constexpr int64_t kProgressRows = 100000;

// Two names of one existing file.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

// A condition true for the values of column whose class is not in kept
// (which holds NULL), by comparisons alone: in BINARY order every number
// comes before every text, and every text before every blob; the empty
// text and the empty blob are the least of their classes. Affinity leaves
// both constants as they are. Empty when the split cannot be told so (a
// set that parts integers from reals).
std::string ClassTest(const std::string& column, TStorageClassSet kept) {
  const auto has = [kept](TStorageClass c) { return (kept & StorageClassBit(c)) != 0; };
  if (has(TStorageClass::Integer) != has(TStorageClass::Float)) return {};
  const bool numbers = !has(TStorageClass::Integer);
  const bool text = !has(TStorageClass::Text);
  const bool blob = !has(TStorageClass::Blob);
  const std::string c = column + " collate binary";
  if (numbers && text && blob) return column + " is not null";
  if (numbers && text) return c + " < x''";
  if (text && blob) return c + " >= ''";
  if (numbers && blob) return "(" + c + " < '' or " + c + " >= x'')";
  if (numbers) return c + " < ''";
  if (text) return "(" + c + " >= '' and " + c + " < x'')";
  if (blob) return c + " >= x''";
  return {};
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec) && !ec;
}

}  // namespace

const char* const TDirectTableCopy::kSchema = "tabulo_source";

TDirectTableCopy::TDirectTableCopy() : FSelf(std::make_shared<TDirectTableCopy*>(this)) {}

// A function left on a connection that outlives this object (its removal
// failed) finds no copy any more and fails its statement.
TDirectTableCopy::~TDirectTableCopy() { *FSelf = nullptr; }

bool TDirectTableCopy::Decline(std::string reason) {
  FDeclined = std::move(reason);
  LogDebug("TDirectTableCopy: row by row, " + FDeclined);
  return false;
}

// Called inside a catch block. A failure of a file (a read or write error,
// a full disk) is no reason to go row by row: SQLite may have rolled back
// the item's open transaction with it, and the rows copied after it would
// be written outside that transaction (the rows Replace deleted back in
// the table). It ends the item, as a failed write does.
bool TDirectTableCopy::DeclineAfter(const std::exception& e, const std::string& context) {
  if (dynamic_cast<const EDatabaseStorageError*>(&e) != nullptr) throw;
  if (dynamic_cast<const EOperationInterrupted*>(&e) != nullptr) throw;  // a stop
  return Decline(context + e.what());
}

bool TDirectTableCopy::MayCopy(const TDataReader* reader, const TDataWriter* writer, bool nTo1) {
  const auto* dbReader = dynamic_cast<const TUniDBReader*>(reader);
  // An incremental read takes its rows in its column's order, so that a
  // stopped copy leaves a prefix of them: it goes row by row.
  return !nTo1 && dbReader && dynamic_cast<const TUniDBWriter*>(writer) &&
         SameText(dbReader->SourceType(), "Table") && !dbReader->IsIncremental();
}

bool TDirectTableCopy::Prepare(TDataReader* dataReader, TDataWriter* dataWriter, bool nTo1,
                               const TTableStruct* sourceStruct) {
  FActive = false;
  FReader = nullptr;
  FWriter = nullptr;
  FDeclined.clear();
  if (!MayCopy(dataReader, dataWriter, nTo1))
    return Decline("not a table read and written by database connections");
  TUniDBReader* reader = FReader = dynamic_cast<TUniDBReader*>(dataReader);
  TUniDBWriter* writer = FWriter = dynamic_cast<TUniDBWriter*>(dataWriter);
  TUniQuery* query = reader->Query();
  TUniConnection* source = query ? query->Connection() : nullptr;
  TUniConnection* target = writer->Connection();
  if (!source || !target || !source->Connected() || !target->Connected() || !query->Active())
    return Decline("no open source or target");
  const std::string schema = Trim(reader->SchemaName());
  if (!schema.empty() && !SameText(schema, "main"))
    return Decline("the source table is in schema " + schema);
  FReaderColumns = reader->GetFieldCount();
  if (FReaderColumns == 0 || FReaderColumns != query->FieldCount() ||
      FReaderColumns > writer->GetFieldCount())
    return Decline("the source columns are not the query's");
  if (!target->CanAttach(*source)) return Decline("an enciphered source for a plain target");
  if (!IsFile(source->Database()) || !IsFile(target->Database()))
    return Decline("not two database files");
  if (SameFile(source->Database(), target->Database())) return Decline("one file");
  // In WAL mode other programs may add rows between two statements. A
  // source read as one instant tells its mode by its hold (a snapshot only
  // in WAL mode) without asking the file once per item.
  const TUniConnection::TReadHold hold = source->ReadInstantHold();
  if (hold == TUniConnection::TReadHold::None ? source->JournalMode() == "wal"
                                              : hold == TUniConnection::TReadHold::Snapshot)
    return Decline("the source is in WAL mode");
  // Held by a shared lock only, the file can get a writer waiting to
  // commit, which would keep the attachment from starting to read it.
  if (source->ReadInstantHold() == TUniConnection::TReadHold::Shared)
    return Decline("the source is held by a shared lock");
  if (!reader->DBHelper()) return Decline("no dialect");
  // The table the reader's statement names (its name trimmed, as there).
  const std::string table = Trim(reader->TableName());
  if (!ChooseRowidName(*source, table, sourceStruct)) return false;
  FSourceTable = table;
  FQualifiedSource = std::string(kSchema) + "." + reader->DBHelper()->QuoteName(table);
  if (!TargetTableIsLocal(*target)) return false;
  return AttachSource(*source, *target);
}

bool TDirectTableCopy::TakeSourceColumns(TUniConnection& source, const std::string& table,
                                         const TTableStruct* sourceStruct) {
  const auto* read = dynamic_cast<const TDBTableStruct*>(sourceStruct);
  const auto* listed = read ? read->ListedColumns() : nullptr;
  if (!listed || source.ReadInstantHold() == TUniConnection::TReadHold::None ||
      !Trim(read->SchemaName()).empty() || Trim(read->TableName()) != table)
    return false;
  FSourceColumns.clear();
  for (const TDBDictionary::TListedColumn& c : *listed)
    FSourceColumns.push_back({c.Name, c.DeclaredType, c.PrimaryKey, c.Hidden});
  return true;
}

bool TDirectTableCopy::ChooseRowidName(TUniConnection& source, const std::string& table,
                                       const TTableStruct* sourceStruct) {
  try {
    // Views and virtual tables (no pages of their own) are read row by row:
    // a view is no table here, a virtual table shows in the probe below.
    if (!source.HasTable("main", table)) return Decline("the source is no table of its own");
    // The columns, kept for the scan of the source's pages: cid, name,
    // type, notnull, dflt_value, pk, hidden.
    if (!TakeSourceColumns(source, table, sourceStruct)) {
      const std::string pragma = SqlitePragmaSql("table_xinfo", "", table);
      if (pragma.empty()) return Decline("the source's name cannot be named in SQL");
      TUniQuery columns(&source);
      columns.SetSQL(pragma);
      columns.Open();
      FSourceColumns.clear();
      for (; !columns.Eof(); columns.Next())
        FSourceColumns.push_back(
            {columns.AsString(1), columns.AsString(2), columns.AsInt64(5), columns.AsInt64(6)});
    }
    for (const char* alias : {"_rowid_", "rowid", "oid"}) {
      const auto named = [alias](const TSourceColumn& c) { return SameText(c.Name, alias); };
      if (std::any_of(FSourceColumns.begin(), FSourceColumns.end(), named)) continue;
      // A table without rowid refuses the name. A lookup by rowid opens
      // the table's own first page, which the scan starts from; a virtual
      // table is read through its module's cursor instead.
      TUniQuery probe(&source);
      probe.SetSQL(std::string("explain select ") + alias + " from main." +
                   FReader->DBHelper()->QuoteName(table) + " where " + alias + " = 0");
      probe.Open();
      FRootPage = 0;
      for (; !probe.Eof() && FRootPage == 0; probe.Next()) {
        const std::string op = probe.AsString(1);
        if (op == "VOpen") return Decline("the source is no table of its own");
        if (op == "OpenRead") FRootPage = probe.AsInt64(3);
      }
      FRowid = alias;
      return true;
    }
  } catch (const std::exception& e) {
    return DeclineAfter(e, "no rowid: ");
  }
  return Decline("every rowid name is a column");
}

bool TDirectTableCopy::TargetTableIsLocal(TUniConnection& target) {
  TTableStruct* table = FWriter->TableStruct();
  if (!table) return Decline("no target table");
  const std::string schema = Trim(table->SchemaName());
  if (!schema.empty() && !SameText(schema, "main") && !SameText(schema, "temp"))
    return Decline("the target table is in schema " + schema);
  // An unqualified name that neither main nor temp holds would name the
  // attached source's table.
  try {
    const std::string name = Trim(table->TableName());
    if (!target.HasTable("main", name) && !target.HasTable("temp", name))
      return Decline("the target table is not in the target file");
  } catch (const std::exception& e) {
    return DeclineAfter(e, "");
  }
  return true;
}

bool TDirectTableCopy::AttachSource(TUniConnection& source, TUniConnection& target) {
  const std::string attached = target.AttachedFile(kSchema);
  if (!attached.empty()) {
    if (SameFile(attached, source.Database())) {
      FTarget = &target;
      return true;
    }
    if (target.InTransaction()) return Decline("another source is attached");
    Detach(target);
  }
  // Attaching is refused inside a transaction (rows carried from an item
  // of another source).
  if (target.InTransaction()) return Decline("a transaction is open");
  try {
    target.AttachReadOnly(source, kSchema);
  } catch (const std::exception& e) {
    return DeclineAfter(e, "");
  }
  FTarget = &target;
  return true;
}

bool TDirectTableCopy::Start() {
  FActive = false;
  FScanned = false;
  FWhole = false;
  FPagesDigested = false;
  FRanged.reset();
  if (!FTarget || !FWriter || FTarget != FWriter->Connection() || !FDeclined.empty()) return false;
  if (!FWriter->CanInsertFromSelect()) return Decline("the run is no plain insert");
  const TDBHelper& helper = *FReader->DBHelper();
  static const TStorageClass kClasses[] = {TStorageClass::Null, TStorageClass::Integer,
                                           TStorageClass::Float, TStorageClass::Text,
                                           TStorageClass::Blob};
  static const char* const kTypeNames[] = {"'null'", "'integer'", "'real'", "'text'", "'blob'"};
  // Two forms of the statement. The typed one looks at each value's type
  // and sends the classes a rule may change through the rules. The quick
  // one sends a column's values as they are when the classes its declared
  // type leads to need no rule, and lets the row function check their
  // types: a value of another class fails the statement, and the batch is
  // done again by the typed one.
  std::vector<std::string> typed;
  std::vector<std::string> quick;
  const int fields = FWriter->GetFieldCount();
  // With the digest the row function also takes each digested value that
  // a statement may send as it is.
  std::vector<bool> digested(size_t(fields), false);
  for (const int field : FDigestFields)
    if (field >= 0 && field < fields) digested[size_t(field)] = true;
  FTypedForm = {};
  FQuickForm = {};
  FRangedForm = {};
  FSend.assign(size_t(fields), TSend::Plain);
  size_t quickChecks = 0;
  // A date text met again becomes what it became before (a format that
  // keeps its texts as they are costs less than looking them up).
  FMemo.Reset(FReaderColumns);
  for (int i = 0; i < FReaderColumns && i < fields; ++i)
    if (FReader->ReadRuleKeepsTexts(i) && FWriter->WorthRemembering(i)) FMemo.Enable(i);
  for (int i = 0; i < fields; ++i) {
    // Fields the source has no column for stay NULL, as in the record loop.
    if (i >= FReaderColumns) {
      typed.emplace_back("null");
      quick.emplace_back("null");
      continue;
    }
    const std::string column = helper.QuoteName(FReader->GetFieldName(i));
    const std::string converted = std::string(kFunction) + "(" + IntToStr(i) + ", " + column + ")";
    TStorageClassSet kept = 0;
    std::string branches;
    for (size_t c = 0; c < std::size(kClasses); ++c) {
      if (!FReader->HasReadRule(i) && FWriter->KeepsValue(i, kClasses[c])) {
        kept |= StorageClassBit(kClasses[c]);
        continue;
      }
      branches += std::string(" when ") + kTypeNames[c] + " then " + converted;
    }
    const int sent = digested[size_t(i)] ? i : -1;
    if (kept == kAllStorageClasses) {
      typed.push_back(column);
      quick.push_back(column);
      if (sent >= 0) {
        FTypedForm.Add(column, sent);
        FQuickForm.Add(column, sent);
      }
      continue;
    }
    const std::string test = ClassTest(column, kept);
    FSend[size_t(i)] =
        (kept & ~StorageClassBit(TStorageClass::Null)) == 0 ? TSend::Converted : TSend::Either;
    typed.push_back(FSend[size_t(i)] == TSend::Converted ? converted
                    : test.empty()
                        ? "case typeof(" + column + ")" + branches + " else " + column + " end"
                        : "case when " + test + " then " + converted + " else " + column + " end");
    if (sent >= 0 && FSend[size_t(i)] == TSend::Either) FTypedForm.Add(column, sent);
    // The classes the source column's affinity leads to; the row function
    // checks that no other comes.
    if ((StorageClassesOfDeclaredType(FReader->Query()->FieldDeclaredType(i)) & ~kept) == 0) {
      quick.push_back(column);
      FQuickForm.Add(column, sent, kept);
      ++quickChecks;
    } else {
      quick.push_back(converted);
    }
  }
  // The slots of the sent values' digest: a field the source has no column
  // for, and a digest value nothing is sent to, are NULL.
  FSentHash.assign(size_t(fields) + 1, 0);
  FSentHash[size_t(fields)] = TVerifyDigest::ValueHash(TStorageClass::Null, {}, 0, 0);
  FSentRow.assign(size_t(fields) + 1, 0);
  FDigestSlots.clear();
  for (const int field : FDigestFields) {
    const bool sent = field >= 0 && field < FReaderColumns && field < fields;
    FDigestSlots.push_back(sent ? size_t(field) : size_t(fields));
  }
  // A form with too many values to take leaves its digest to the verify.
  for (TRowForm* form : {&FTypedForm, &FQuickForm}) {
    form->Digests = !FDigestFields.empty() && form->Columns.size() <= kMaxRowArgs;
    if (!form->Digests) KeepChecks(*form);
  }
  // The row function sees every row the statement reads, in rowid order.
  const std::string from = "from " + FQualifiedSource + " where " + FRowid + " >= :from and ";
  const std::string order = " order by " + FRowid + " limit :count";
  try {
    // Made once for the connection; a function someone else made or
    // removed since is made again.
    if (FTarget->FunctionMade(kFunction, 2) != FValueFunction || FValueFunction == 0)
      FValueFunction =
          FTarget->CreateFunction(kFunction, 2, [self = FSelf](TUniFunctionCall& call) {
            if (!*self || !(*self)->FFunctionMade) throw Exception("no copy is running");
            (*self)->Call(call);
          });
    if (FTarget->FunctionMade(kRowFunction, -1) != FRowFunction || FRowFunction == 0)
      FRowFunction =
          FTarget->CreateFunction(kRowFunction, -1, [self = FSelf](TUniFunctionCall& call) {
            if (!*self || !(*self)->FFunctionMade) throw Exception("no copy is running");
            (*self)->CountRow(call, false);
          });
    if (!FDigestFields.empty() &&
        (FTarget->FunctionMade(kSentFunction, -1) != FSentFunction || FSentFunction == 0))
      FSentFunction =
          FTarget->CreateFunction(kSentFunction, -1, [self = FSelf](TUniFunctionCall& call) {
            if (!*self || !(*self)->FFunctionMade) throw Exception("no copy is running");
            (*self)->CountRow(call, true);
          });
    FFunctionMade = true;
  } catch (const std::exception& e) {
    return DeclineAfter(e, "");
  }
  FTypedSql = FWriter->InsertFromSelectSql(typed, from + RowCall(FTypedForm) + order);
  // Functions take a limited number of arguments.
  FQuickSql = quickChecks > 0 && quickChecks < kMaxRowArgs
                  ? FWriter->InsertFromSelectSql(quick, from + RowCall(FQuickForm) + order)
                  : std::string();
  std::vector<std::string> ranged;
  if (ScanSource(typed, ranged)) {
    FStatement = FRanged.get();
  } else {
    if (!PrepareRowStatements()) return false;
    FStatement = FQuick ? FQuick.get() : FTyped.get();
  }
  // What each form sends, for the verify after the copy.
  for (auto [sql, values] :
       {std::pair{&FSentSql, &typed}, {&FSentSqlQuick, &quick}, {&FSentSqlRanged, &ranged}}) {
    *sql = "select ";
    for (size_t i = 0; i < values->size(); ++i)
      *sql += (i ? ", " : "") + (*values)[i] + " as v" + IntToStr(int64_t(i));
    *sql += " " + from.substr(0, from.size() - 5) + order;
  }
  FFrom = INT64_MIN;
  FActive = true;
  LogDebug("TDirectTableCopy: " + FStatement->SQL());
  return true;
}

bool TDirectTableCopy::PrepareRowStatements() {
  try {
    FTyped = std::make_unique<TUniQuery>(FTarget);
    FTyped->SetSQL(FTypedSql);
    FTyped->Prepare();
    if (!FQuickSql.empty()) {
      FQuick = std::make_unique<TUniQuery>(FTarget);
      FQuick->SetSQL(FQuickSql);
      FQuick->Prepare();
    }
  } catch (const std::exception& e) {
    FTyped.reset();
    FQuick.reset();
    return DeclineAfter(e, "");
  }
  return true;
}

void TDirectTableCopy::SetSentDigest(std::vector<int> fields, int aliasField) {
  FDigestFields = std::move(fields);
  FDigestAlias = aliasField;
}

std::string TDirectTableCopy::RowCall(const TRowForm& form) const {
  std::string call = std::string(form.Digests ? kSentFunction : kRowFunction) + "(" + FRowid;
  for (const std::string& column : form.Columns) call += ", " + column;
  return call + ")";
}

void TDirectTableCopy::KeepChecks(TRowForm& form) {
  TRowForm checks;
  for (size_t j = 0; j < form.Columns.size(); ++j)
    if (form.Kinds[j] != kAllStorageClasses) checks.Add(form.Columns[j], -1, form.Kinds[j]);
  form = std::move(checks);
}

const TDirectTableCopy::TRowForm& TDirectTableCopy::FormOf(const TUniQuery* statement) const {
  if (statement && statement == FQuick.get()) return FQuickForm;
  if (statement && statement == FRanged.get()) return FRangedForm;
  return FTypedForm;
}

void TDirectTableCopy::CountRow(TUniFunctionCall& call, bool digest) {
  FLastRowid = call.Int64(0);
  ++FRowsRead;
  const TRowForm& form = *FForm;
  const int count = std::min(call.ArgCount() - 1, int(form.Kinds.size()));
  const TStorageClassSet* kinds = form.Kinds.data();
  if (!digest || !FCollecting) {
    for (int j = 0; j < count; ++j) {
      if (kinds[j] & StorageClassBit(call.StorageClass(j + 1))) continue;
      FWrongKind = true;
      throw Exception("a value needs the rules of its field");
    }
    call.SetResult(true);
    return;
  }
  BeginSentRow();
  const int* fields = form.Fields.data();
  std::string_view bytes;
  int64_t integer = 0;
  double real = 0;
  for (int j = 0; j < count; ++j) {
    const TStorageClass storageClass = call.Read(j + 1, bytes, integer, real);
    if (!(kinds[j] & StorageClassBit(storageClass))) {
      FWrongKind = true;
      throw Exception("a value needs the rules of its field");
    }
    if (fields[j] >= 0) NoteSent(fields[j], storageClass, bytes, integer, real);
  }
  call.SetResult(true);
}

void TDirectTableCopy::StartDigest(const TRowForm& form) {
  FForm = &form;
  FSentDigest.Clear();
  FDigested = !FDigestFields.empty() && form.Digests;
  FCollecting = FDigested;
  FRowOpen = false;
  FSentIncomplete = false;
}

void TDirectTableCopy::EndDigest() {
  if (!FCollecting) return;
  FCollecting = false;
  EndSentRow();
  // A row that missed a value: the verify digests the batch in SQL.
  if (FSentIncomplete) {
    LogDebug("TDirectTableCopy: a row's sent values were not all seen");
    FDigested = false;
  }
}

void TDirectTableCopy::BeginSentRow() {
  EndSentRow();
  ++FSentRows;
  FRowOpen = true;
  FAliasSent = false;
}

void TDirectTableCopy::NoteSent(int field, TStorageClass storageClass, std::string_view bytes,
                                int64_t integer, double real) {
  FSentHash[size_t(field)] = TVerifyDigest::ValueHash(storageClass, bytes, integer, real);
  FSentRow[size_t(field)] = FSentRows;
  if (field == FDigestAlias) {
    // A rowid that is no integer is not where the range looks: the digests
    // then differ, and the batch is compared row by row.
    FAliasSent = storageClass == TStorageClass::Integer;
    FAliasValue = integer;
  }
}

void TDirectTableCopy::EndSentRow() {
  if (!FRowOpen) return;
  FRowOpen = false;
  const size_t nullSlot = FSentHash.size() - 1;
  uint64_t row = TVerifyDigest::RowSeed();
  for (size_t c = 0; c < FDigestSlots.size(); ++c) {
    const size_t slot = FDigestSlots[c];
    if (slot != nullSlot && FSentRow[slot] != FSentRows) FSentIncomplete = true;
    row = TVerifyDigest::AddHash(row, int(c), FSentHash[slot]);
  }
  FSentDigest.Digest.AddRow(row);
  if (FAliasSent) FSentDigest.AddAlias(FAliasValue);
}

void TDirectTableCopy::Call(TUniFunctionCall& call) {
  const int field = int(call.Int64(0));
  std::string_view bytes;
  int64_t integer = 0;
  double real = 0;
  const TStorageClass storageClass = call.Read(1, bytes, integer, real);
  if (bytes.size() > size_t(kLargeValueBytes))
    throw Exception("a value of more than " + IntToStr(kLargeValueBytes >> 20) +
                    " MiB is copied row by row");
  TConvertedTextMemo::TResult known;
  if (storageClass == TStorageClass::Text && FMemo.Find(field, bytes, known)) {
    // A text the field's format could not read counts as often as it is
    // sent, remembered or not.
    if (known.Unread) FWriter->DateTally()->Note(field, bytes);
    if (known.Null)
      call.SetResultNull();
    else
      call.SetResultText(known.Text);
    if (FCollecting)
      NoteSent(field, known.Null ? TStorageClass::Null : TStorageClass::Text, known.Text, 0, 0);
    return;
  }
  const TUniParam& p = Converted(field, storageClass, bytes, integer, real);
  call.SetResult(p);
  if (FCollecting) {
    // As SQLite takes the result: a NaN becomes NULL.
    TStorageClass sent = p.StorageClass();
    if (sent == TStorageClass::Float && std::isnan(p.Double())) sent = TStorageClass::Null;
    NoteSent(field, sent, p.Bytes(), p.Int64(), p.Double());
  }
}

const TUniParam& TDirectTableCopy::Converted(int field, TStorageClass storageClass,
                                             std::string_view bytes, int64_t integer,
                                             double real) {
  const TFieldValue stored = TFieldValue::Of(storageClass, bytes, integer, real);
  const TUniParam& p = FWriter->ConvertedValue(field, FReader->ApplyReadRule(field, stored));
  if (storageClass == TStorageClass::Text)
    FMemo.Remember(field, bytes, p, FWriter->LastValueUnread());
  return p;
}

TDirectTableCopy::TStep TDirectTableCopy::CopyBatch(TRowCount& rows, TRowCount maxRows) {
  if (!FActive) return TStep::Done;
  if (FScanned) return CopyScanned(rows, maxRows);
  TRowCount limit = std::min<TRowCount>(FWriter->RowsToNextCommit(), kMaxBatchRows);
  if (maxRows >= 0) limit = std::min(limit, maxRows);
  if (limit <= 0) {
    FActive = false;
    return TStep::Done;
  }
  TRowCount copied = 0;
  for (;;) {
    FStatement->ParamByName("from").SetInt64(FFrom);
    FStatement->ParamByName("count").SetInt64(limit);
    FRowsRead = 0;
    FWrongKind = false;
    StartDigest(FormOf(FStatement));
    try {
      TStoppableWrite stoppable(*FTarget, *FWriter);
      copied = FWriter->WriteRows(*FStatement, [this] { return FRowsRead; });
      EndDigest();
      break;
    } catch (const EDatabaseStorageError&) {
      FCollecting = false;
      FActive = false;
      throw;
    } catch (const EOperationInterrupted&) {
      FCollecting = false;
      FActive = false;
      throw;
    } catch (const std::exception& e) {
      FCollecting = false;
      if (FWrongKind && FStatement != FTyped.get()) {
        // A value of a class the quick statement does not convert: this
        // batch and the rest go by the typed one.
        LogDebug("TDirectTableCopy: values of mixed types, " + FTyped->SQL());
        FStatement = FTyped.get();
        continue;
      }
      // A value the writer rejects, or a constraint: the statement left
      // nothing, and the record loop takes over from here.
      FActive = false;
      LogDebug(std::string("TDirectTableCopy: row by row from here, ") + e.what());
      return TStep::Failed;
    }
  }
  rows += copied;
  if (copied < limit || copied == maxRows || FLastRowid == INT64_MAX) {
    FActive = false;
    return TStep::Done;
  }
  FFrom = FLastRowid + 1;
  return TStep::More;
}

TRowCount TDirectTableCopy::RowsAtMost() {
  if (FScanned) return FScan.Rows;
  try {
    TUniQuery q(FTarget);
    // Each aggregate alone is one lookup at an end of the table.
    q.SetSQL("select (select max(" + FRowid + ") from " + FQualifiedSource + ") - (select min(" +
             FRowid + ") from " + FQualifiedSource + ") + 1");
    q.Open();
    if (q.Eof() || q.IsNull(0)) return 0;
    return q.AsInt64(0);
  } catch (const EDatabaseStorageError&) {
    throw;  // the item's transaction may be gone with it: the item ends
  } catch (const EOperationInterrupted&) {
    throw;
  } catch (const std::exception& e) {
    LogDebug(std::string("TDirectTableCopy: ") + e.what());
    return -1;
  }
}

void TDirectTableCopy::PlaceReader(TRowCount copiedRows) {
  const std::string sql = FReader->Sql();
  FReader->SetCountOnOpen(true);
  FReader->SetSql(sql + " order by " + FRowid);
  try {
    FReader->Open();
  } catch (...) {
    FReader->SetSql(sql);
    throw;
  }
  FReader->SetSql(sql);
  FReader->GotoIndex(copiedRows + 1);
}

void TDirectTableCopy::Detach(TUniConnection& target) {
  try {
    target.Detach(kSchema);
  } catch (const std::exception& e) {
    // It stays attached, read-only; the next item or the session's end
    // tries again.
    LogDebug(std::string("TDirectTableCopy: ") + e.what());
  }
}

void TDirectTableCopy::Finish() {
  FActive = false;
  FScanned = false;
  FScan = TSqliteTableScan::TResult();
  FPagesDigested = false;
  FStatement = nullptr;
  FRanged.reset();
  FTyped.reset();
  FQuick.reset();
  FMemo.Reset(0);
  FDigested = false;
  FCollecting = false;
  FRowOpen = false;
  // The functions stay on the connection for the next item and answer
  // "no copy is running" until it starts; closing the connection removes
  // them.
  if (FTarget && FTarget->Connected()) {
    if (!FTarget->InTransaction()) {
      Detach(*FTarget);
      FTarget = nullptr;
    }
  }
  FFunctionMade = false;
}

void TDirectTableCopy::ReleaseSource() {
  if (FTarget && FTarget->Connected() && !FTarget->InTransaction()) Detach(*FTarget);
  FTarget = nullptr;
}

bool TDirectTableCopy::ScanSource(const std::vector<std::string>& typed,
                                  std::vector<std::string>& ranged) {
  // Only a copy that ends in the transaction open now: the read below
  // holds the source against writers until that transaction ends.
  if (!FTarget->InTransaction()) return false;
  // The scan counts the rows as it goes, and stops past the ones that fit
  // before the next commit.
  const TRowCount most = FWriter->RowsToNextCommit();
  try {
    if (FRootPage <= 1) return false;
    // Generated columns are not where the record has them.
    for (const TSourceColumn& column : FSourceColumns)
      if (column.Hidden != 0) return false;
    std::vector<size_t> columnOf;
    const std::vector<TSqliteTableScan::TColumn> columns = ScanColumns(columnOf);
    if (columns.empty()) return false;
    const int fields = FWriter->GetFieldCount();
    bool allPlain = fields == FReaderColumns && size_t(FReaderColumns) == FSourceColumns.size();
    // A verified table that SQLite may copy whole has its sent values
    // digested in this same pass.
    std::optional<bool> sameColumns;
    std::unique_ptr<TRecordDigest> digest;
    if (!FDigestFields.empty() && allPlain && (sameColumns = SameColumnsAsTarget()).value())
      digest = PagesDigest(columnOf);
    if (!TSqliteTableScan::Scan(*FTarget, kSchema, FRootPage, columns, kMaxBatchRows, FScan,
                                digest.get(), std::numeric_limits<int64_t>::min(),
                                std::numeric_limits<int64_t>::max(), most)) {
      LogDebug("TDirectTableCopy: the source's pages could not be read straight, or hold more "
               "rows than go before the next commit");
      return false;
    }

    const TDBHelper& helper = *FReader->DBHelper();
    ranged.clear();
    for (int i = 0; i < fields; ++i) {
      if (i >= FReaderColumns) {
        ranged.emplace_back("null");
        continue;
      }
      const size_t c = columnOf[size_t(i)];
      if (FScan.ColumnTaken[c]) {
        ranged.push_back(helper.QuoteName(FReader->GetFieldName(i)));
        allPlain = allPlain && c == size_t(i);
      } else {
        ranged.push_back(typed[size_t(i)]);
        allPlain = false;
      }
    }
    // A table copied whole (SQLite copies each record as it is) has no
    // statement of its own to digest what it sends: the scan digested it.
    // One statement for the whole table only while the transaction holds
    // nothing of earlier items: a stop may then end it (SQLite takes back
    // the whole transaction with an interrupted write). Behind rows of
    // earlier items a large table goes in batches, so that a stop is seen
    // between them and the earlier rows stay.
    FWhole = allPlain && (sameColumns ? *sameColumns : SameColumnsAsTarget()) &&
             (FWriter->Transaction().OpenRows() == 0 || FScan.Rows <= kMaxBatchRows);
    FPagesDigested = FWhole && digest && FScan.SinkComplete;
    if (FPagesDigested) FPagesDigest = digest->Result();
    // With the digest the row function takes the values sent as they are.
    FRangedForm = {};
    for (int i = 0; i < fields && i < FReaderColumns && !FWhole; ++i) {
      const bool plain = FScan.ColumnTaken[columnOf[size_t(i)]] || FSend[size_t(i)] == TSend::Plain;
      if ((plain || FSend[size_t(i)] == TSend::Either) &&
          std::find(FDigestFields.begin(), FDigestFields.end(), i) != FDigestFields.end())
        FRangedForm.Add(helper.QuoteName(FReader->GetFieldName(i)), i);
    }
    FRangedForm.Digests =
        !FWhole && !FDigestFields.empty() && FRangedForm.Columns.size() <= kMaxRowArgs;
    if (!FRangedForm.Digests) FRangedForm = {};
    const std::string range = "from " + FQualifiedSource + " where " + FRowid +
                              " between :from and :to" +
                              (FRangedForm.Digests ? " and " + RowCall(FRangedForm) : "") +
                              " order by " + FRowid;
    FRanged = std::make_unique<TUniQuery>(FTarget);
    FRanged->SetSQL(FWhole ? FWriter->InsertAllFromTableSql(FQualifiedSource)
                           : FWriter->InsertFromSelectSql(ranged, range));
    FRanged->Prepare();
    FStepsPerRow = 0;
    if (FWhole && FScan.Rows >= kProgressRows) {
      // The loop of the statement's program: its steps per row.
      TUniQuery plan(FTarget);
      plan.SetSQL("explain " + FRanged->SQL());
      plan.Open();
      for (; !plan.Eof(); plan.Next())
        if (plan.AsString(1) == "Next" && plan.AsInt64(3) <= plan.AsInt64(0))
          FStepsPerRow = std::max(FStepsPerRow, plan.AsInt64(0) - plan.AsInt64(3) + 1);
    }
  } catch (const EDatabaseStorageError&) {
    throw;
  } catch (const std::exception& e) {
    LogDebug(std::string("TDirectTableCopy: no scan, ") + e.what());
    FRanged.reset();
    FWhole = false;
    FPagesDigested = false;
    return false;
  }
  FScanned = true;
  FBatch = 0;
  if (!FScan.Marks.empty()) FFrom = FScan.Marks[0];
  LogDebug("TDirectTableCopy: " + IntToStr(FScan.Rows) + " rows scanned" +
           (!FPagesDigested    ? ", "
            : FPagesDigest.Raw ? " and their records digested, "
                               : " and their values digested, ") +
           FRanged->SQL());
  return true;
}

std::unique_ptr<TRecordDigest> TDirectTableCopy::PagesDigest(const std::vector<size_t>& columnOf) {
  // How "select *" reads the source, as SQLite compiles it.
  std::vector<std::string> quoted;
  for (const TSourceColumn& column : FSourceColumns)
    quoted.push_back(FReader->DBHelper()->QuoteName(column.Name));
  TSqliteTableScan::TReadPlan plan;
  try {
    if (!TSqliteTableScan::PlanRead(*FTarget, FQualifiedSource, quoted, plan) ||
        plan.Schema != kSchema || plan.RootPage != FRootPage)
      return nullptr;
  } catch (const EDatabaseStorageError&) {
    throw;
  } catch (const EOperationInterrupted&) {
    throw;
  } catch (const std::exception& e) {
    // The verify digests the sent values in SQL instead.
    LogDebug(std::string("TDirectTableCopy: no digest in the scan, ") + e.what());
    return nullptr;
  }
  std::vector<TRecordDigest::TColumn> digest;
  int alias = -1;
  for (const int field : FDigestFields) {
    TRecordDigest::TColumn column;
    if (field >= 0 && field < FReaderColumns) {
      const size_t c = columnOf[size_t(field)];
      if (plan.Field[c] >= int(FSourceColumns.size())) return nullptr;
      column.Field = plan.Field[c];
      column.Real = plan.Real[c];
    } else if (field >= 0) {
      return nullptr;
    }
    if (field >= 0 && field == FDigestAlias && alias < 0) alias = int(digest.size());
    digest.push_back(column);
  }
  // Where the target reads its records as the source does, the records'
  // bytes are digested whole: far cheaper than each value.
  return std::make_unique<TRecordDigest>(digest, alias, TargetReadsAlike(digest));
}

bool TDirectTableCopy::TargetReadsAlike(const std::vector<TRecordColumn>& layout) {
  const TStringList& names = FWriter->TableStruct()->FieldNames();
  const TDBHelper& helper = FWriter->SqlCreator().DBHelper();
  std::vector<std::string> quoted;
  for (const int field : FDigestFields) {
    if (field < 0 || field >= names.Count()) return false;
    quoted.push_back(helper.QuoteName(Trim(names[field])));
  }
  TSqliteTableScan::TReadPlan plan;
  try {
    if (!TSqliteTableScan::PlanRead(*FTarget, FWriter->SqlCreator().GetQualifiedTableName(), quoted,
                                    plan))
      return false;
  } catch (const EDatabaseStorageError&) {
    throw;
  } catch (const EOperationInterrupted&) {
    throw;
  } catch (const std::exception&) {
    return false;  // the values are digested one by one
  }
  for (size_t k = 0; k < layout.size(); ++k)
    if (layout[k] != TRecordColumn{plan.Field[k], plan.Real[k]}) return false;
  return true;
}

std::vector<TSqliteTableScan::TColumn> TDirectTableCopy::ScanColumns(
    std::vector<size_t>& columnOf) {
  static const TStorageClass kClasses[] = {TStorageClass::Null, TStorageClass::Integer,
                                           TStorageClass::Float, TStorageClass::Text,
                                           TStorageClass::Blob};
  const size_t count = FSourceColumns.size();
  std::vector<TSqliteTableScan::TColumn> columns(count);
  // The INTEGER PRIMARY KEY: the one key column declared "integer".
  int keys = 0;
  for (size_t c = 0; c < count; ++c) {
    const TSourceColumn& source = FSourceColumns[c];
    if (source.Key > 0) ++keys;
    columns[c].RowidAlias = source.Key > 0 && SameText(Trim(source.Type), "integer");
    columns[c].RealAffinity = TSqliteTableScan::IsRealAffinity(source.Type);
  }
  if (keys != 1)
    for (TSqliteTableScan::TColumn& column : columns) column.RowidAlias = false;
  // Each field reads the source column of its name.
  std::vector<bool> read(count, false);
  columnOf.assign(size_t(FReaderColumns), 0);
  for (int i = 0; i < FReaderColumns; ++i) {
    const std::string name = FReader->GetFieldName(i);
    size_t c = 0;
    while (c < count && !(SameText(FSourceColumns[c].Name, name) && !read[c])) ++c;
    if (c == count) return {};
    read[c] = true;
    columnOf[size_t(i)] = c;
    TSqliteTableScan::TColumn& column = columns[c];
    column.Taken = 0;
    for (TStorageClass k : kClasses)
      if (!FReader->HasReadRule(i) && FWriter->KeepsValue(i, k)) column.Taken |= StorageClassBit(k);
    column.Check = [this, i](TStorageClass k, std::string_view bytes, int64_t integer,
                             double real) { return KeepsAsItIs(i, k, bytes, integer, real); };
  }
  return columns;
}

bool TDirectTableCopy::SameColumnsAsTarget() {
  const TTableStruct& table = *FWriter->TableStruct();
  const TStringList& fields = table.FieldNames();
  const size_t count = FSourceColumns.size();
  if (size_t(fields.Count()) != count) return false;
  const auto sameName = [&](size_t c, const std::string& name) {
    return SameText(name, fields[int(c)]) && SameText(name, FSourceColumns[c].Name);
  };
  // The item's set-up read every column of the target a moment ago: a
  // table with none but plain ones lists them all.
  bool hidden = true;
  const auto* read = dynamic_cast<const TDBTableStruct*>(&table);
  if (read && read->HiddenColumnsKnown(hidden)) {
    const TStringList& all = read->AllFieldNames();
    if (hidden || size_t(all.Count()) != count) return false;
    for (size_t c = 0; c < count; ++c)
      if (!sameName(c, all[int(c)])) return false;
  } else {
    // cid, name, type, notnull, dflt_value, pk, hidden.
    const std::string pragma =
        SqlitePragmaSql("table_xinfo", Trim(table.SchemaName()), Trim(table.TableName()));
    if (pragma.empty()) return false;
    TUniQuery info(FTarget);
    info.SetSQL(pragma);
    info.Open();
    size_t c = 0;
    for (; !info.Eof(); info.Next(), ++c)
      if (info.AsInt64(6) != 0 || c >= count || !sameName(c, info.AsString(1))) return false;
    if (c != count) return false;
  }
  // The source read through an index would not come in rowid order: a
  // table with indexes is asked how SQLite would read it.
  const std::string listed = SqlitePragmaSql("index_list", "", FSourceTable);
  if (listed.empty()) return false;
  TUniQuery indexes(FReader->Query()->Connection());
  indexes.SetSQL(listed);
  indexes.Open();
  if (indexes.Eof()) return true;
  TUniQuery plan(FTarget);
  plan.SetSQL("explain query plan select * from " + FQualifiedSource);
  plan.Open();
  for (; !plan.Eof(); plan.Next())
    if (ContainsText(plan.AsString(3), "index")) return false;
  return true;
}

bool TDirectTableCopy::KeepsAsItIs(int field, TStorageClass storageClass, std::string_view bytes,
                                   int64_t integer, double real) {
  if (bytes.size() > size_t(kLargeValueBytes)) return false;
  TConvertedTextMemo::TResult known;
  // A text the field's format could not read goes through the statement's
  // function, which counts it.
  if (storageClass == TStorageClass::Text && FMemo.Find(field, bytes, known))
    return !known.Null && !known.Unread && known.Text == bytes;
  try {
    const TUniParam& p = Converted(field, storageClass, bytes, integer, real);
    // A value its field's type does not fit is counted as the statement
    // stores it, through the function; so is a date text its format could
    // not read.
    if (FWriter->LastValueKept() || FWriter->LastValueUnread()) return false;
    if (p.StorageClass() != storageClass) return false;
    switch (storageClass) {
      case TStorageClass::Null:
        return true;
      case TStorageClass::Integer:
        return p.Int64() == integer;
      case TStorageClass::Float: {
        const double back = p.Double();
        return std::memcmp(&back, &real, sizeof real) == 0;
      }
      case TStorageClass::Text:
      case TStorageClass::Blob:
        return p.Bytes() == bytes;
    }
  } catch (const std::exception&) {
    // A value the rules refuse: the statement meets it again and hands over.
  }
  return false;
}

TDirectTableCopy::TStep TDirectTableCopy::CopyScanned(TRowCount& rows, TRowCount maxRows) {
  if (FBatch >= FScan.Marks.size()) {
    FActive = false;
    return TStep::Done;
  }
  const TRowCount done = TRowCount(FBatch) * kMaxBatchRows;
  const TRowCount count = FWhole ? FScan.Rows : std::min<TRowCount>(kMaxBatchRows, FScan.Rows - done);
  if ((maxRows >= 0 && maxRows < count) || FWriter->RowsToNextCommit() < count) {
    // Not what the scan planned for: the rest goes by the statements
    // without it.
    FScanned = false;
    FFrom = FScan.Marks[FBatch];
    if (!FTyped && !PrepareRowStatements()) {
      FActive = false;
      return TStep::Failed;
    }
    FStatement = FQuick ? FQuick.get() : FTyped.get();
    return CopyBatch(rows, maxRows);
  }
  const size_t next = FWhole ? FScan.Marks.size() : FBatch + 1;
  const int64_t to = next < FScan.Marks.size() ? FScan.Marks[next] - 1 : FScan.LastRowid;
  if (!FWhole) {
    FRanged->ParamByName("from").SetInt64(FScan.Marks[FBatch]);
    FRanged->ParamByName("to").SetInt64(to);
  }
  const bool pulse = FWhole && FProgress && FStepsPerRow > 0;
  if (pulse)
    FTarget->SetProgressPulse(kPulseSteps, [this, count](int64_t steps) {
      FProgress(std::min<TRowCount>(count, steps / FStepsPerRow));
    });
  TRowCount copied = 0;
  StartDigest(FRangedForm);
  if (FWhole) FDigested = !FDigestFields.empty() && FPagesDigested;
  try {
    TStoppableWrite stoppable(*FTarget, *FWriter);
    copied = FWriter->WriteRows(*FRanged, [count] { return count; });
    EndDigest();
  } catch (const EDatabaseStorageError&) {
    FCollecting = false;
    if (pulse) FTarget->SetProgressPulse(0, nullptr);
    FActive = false;
    throw;
  } catch (const EOperationInterrupted&) {
    FCollecting = false;
    if (pulse) FTarget->SetProgressPulse(0, nullptr);
    FActive = false;
    throw;
  } catch (const std::exception& e) {
    FCollecting = false;
    if (pulse) FTarget->SetProgressPulse(0, nullptr);
    // A value the writer rejects, or a constraint: the statement left
    // nothing, and the record loop takes over from here.
    FActive = false;
    LogDebug(std::string("TDirectTableCopy: row by row from here, ") + e.what());
    return TStep::Failed;
  }
  if (pulse) FTarget->SetProgressPulse(0, nullptr);
  if (FWhole && FDigested) FSentDigest = FPagesDigest;
  rows += copied;
  FBatch = next;
  FLastRowid = to;
  if (FBatch >= FScan.Marks.size()) {
    FActive = false;
    return TStep::Done;
  }
  FFrom = FScan.Marks[FBatch];
  return TStep::More;
}
