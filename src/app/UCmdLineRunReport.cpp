/*
 * Gathers a run's JSON report. Items are appended as the outputer reports each start, end and
 * failure. FOpen marks that the last item is still running, so a failure lands on it instead of
 * starting another. The executor's later verdicts first go through SelectItem, which sets
 * FSelected. Each SetItem call then writes to that item and does nothing when none was chosen. The
 * logger's error lines come in through the TErrorSink into FErrors. Write builds the whole text
 * once and hands it to AtomicWriteFile.
 */
#include "UCmdLineRunReport.h"

#include <cstdio>
#include <ctime>

#include "UCmdLineUsage.h"
#include "UFileUtils.h"
#include "ULogAppender.h"
#include "UStderrLogAppender.h"

namespace {

// Keeps the error lines of the logger it is attached to.
class TErrorSink : public TLogAppender {
 public:
  // Set to error level: the report's "errors" list is meant for errors, not warnings.
  explicit TErrorSink(std::vector<std::string>& errors) : FErrors(errors) { Level = llError; }
  void Append(std::string_view text) override {
    std::string line = TStderrLogAppender::Untag(text);
    // A leading "error: " is dropped, so "error: report: x" is stored as "report: x".
    if (line.rfind("error: ", 0) == 0) line.erase(0, 7);
    FErrors.push_back(std::move(line));
  }

 private:
  std::vector<std::string>& FErrors;
};

// Gives UTC in ISO 8601 with a trailing "Z"; the 20 characters fit the 32-byte buffer.
std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace

TCmdLineRunReport::TCmdLineRunReport(std::string fileName, std::string command)
    : FFileName(std::move(fileName)),
      FCommand(std::move(command)),
      FErrorSink(std::make_unique<TErrorSink>(FErrors)),
      FStarted(UtcNow()) {}

TCmdLineRunReport::~TCmdLineRunReport() = default;

void TCmdLineRunReport::BeginSession(const std::string& session, const std::string& loadType,
                                     int64_t skipRows) {
  FSession = session;
  FLoadType = loadType;
  FSkipRows = skipRows;
  // A new session clears the selection and closes the last item. The items of earlier sessions
  // stay in the list.
  FSelected = -1;
  FOpen = false;
}

TCmdLineRunReport::TItem& TCmdLineRunReport::NewItem() {
  TItem& item = FItems.emplace_back();
  item.Session = FSession;
  item.LoadType = FLoadType;
  // An item starts as "Failed", so one the executor never settles reports failure.
  item.Status = "Failed";
  // The new item becomes both the selected item and the open one.
  FSelected = int(FItems.size()) - 1;
  FOpen = true;
  return item;
}

void TCmdLineRunReport::ItemStarted(const std::string& source, const std::string& target) {
  TItem& item = NewItem();
  item.Source = source;
  item.Target = target;
  item.RowsSkipped = FSkipRows;
}

void TCmdLineRunReport::ItemEnded(int64_t rowsCopied, int64_t rowsRejected, int64_t elapsedMs,
                                  int64_t rowsUnmatched) {
  // An end with no item started is ignored.
  if (FItems.empty()) return;
  TItem& item = FItems.back();
  // Rows read is the sum of all outcomes: 90 copied, 8 rejected and 2 unmatched give 100.
  item.RowsRead = rowsCopied + rowsRejected + rowsUnmatched;
  item.RowsStored = rowsCopied;
  item.RowsUnmatched = rowsUnmatched;
  item.RowsRejected = rowsRejected;
  item.ElapsedMs = elapsedMs;
}

void TCmdLineRunReport::ItemValuesUnconverted(int64_t count) {
  if (!FItems.empty()) FItems.back().ValuesUnconverted = count;
}

void TCmdLineRunReport::ItemBadFile(const std::string& fileName) {
  if (!FItems.empty()) FItems.back().BadFile = fileName;
}

void TCmdLineRunReport::ItemFailed(const std::string& message, bool beforeStart) {
  // The record loop of the item may never have started (its table could
  // not be found or made): it still counts as an item of the run.
  if (!FOpen || beforeStart) NewItem();
  TItem& item = FItems.back();
  item.Status = "Failed";
  item.Message = message;
  // A failed item's rows were not kept, unless the executor says so.
  item.RowsStored = 0;
  // Closing the item means the next failure makes its own item.
  FOpen = false;
}

void TCmdLineRunReport::SelectItem(const std::string& sourceItemName) {
  // The executor's word on an item may come after later items started (the
  // rows of items sharing a transaction are settled when it commits): the
  // earliest item of that name still without a word takes it. A later word
  // about an item that has one (its transaction was lost) goes to the last
  // item of that name. An item that failed in its setup has no name until
  // its word comes: a word matching no name names the earliest of them
  // still without a word, or else is the item just run.
  FSelected = -1;
  // Take items "a", "b", "a". A word about "a" picks index 0 while it has no result. Once both
  // have results, the second loop picks index 2.
  for (size_t i = 0; i < FItems.size() && FSelected < 0; ++i)
    if (FItems[i].Source == sourceItemName && !FItems[i].HasResult) FSelected = int(i);
  for (int i = int(FItems.size()) - 1; i >= 0 && FSelected < 0; --i)
    if (FItems[size_t(i)].Source == sourceItemName) FSelected = i;
  // The third pass gives the name to the first unnamed item from a setup failure that still has no
  // word.
  for (size_t i = 0; i < FItems.size() && FSelected < 0; ++i)
    if (FItems[i].Source.empty() && !FItems[i].HasResult) {
      FSelected = int(i);
      FItems[i].Source = sourceItemName;
    }
  // The last resort is the item still running.
  if (FSelected < 0 && FOpen && !FItems.empty()) FSelected = int(FItems.size()) - 1;
  // Selecting the last item closes it, so a later failure starts a new item.
  if (FSelected >= 0 && FSelected == int(FItems.size()) - 1) FOpen = false;
}

void TCmdLineRunReport::SetItemStatus(TItemStatus status) {
  if (FSelected < 0) return;
  TItem& item = FItems[size_t(FSelected)];
  item.HasResult = true;
  item.Status = std::string(ItemStatusWord(status));
  // A Failed status keeps no rows, whatever the item's end reported.
  if (status == TItemStatus::Failed) item.RowsStored = 0;
}

void TCmdLineRunReport::SetItemRows(TRowCount count) {
  if (FSelected >= 0) FItems[size_t(FSelected)].RowsStored = count;
}

void TCmdLineRunReport::SetItemDest(const std::string& destItemName) {
  // The table's plain name; the status text may show it quoted.
  if (FSelected >= 0 && !destItemName.empty()) FItems[size_t(FSelected)].Target = destItemName;
}

void TCmdLineRunReport::SetItemVerify(const TVerifyOutcome& outcome) {
  if (FSelected < 0) return;
  // Empty texts become JSON null; other texts are escaped.
  auto text = [](const std::string& t) { return t.empty() ? std::string("null") : JsonString(t); };
  FItems[size_t(FSelected)].Verify =
      std::string("{\"equal\": ") + (outcome.Equal() ? "true" : "false") +
      ", \"rows_compared\": " + std::to_string(outcome.Rows) +
      ", \"differences\": " + std::to_string(outcome.Differences) +
      ", \"count_problem\": " + text(outcome.CountProblem) + ", \"file\": " + text(outcome.File) +
      ", \"summary\": " + JsonString(outcome.Summary()) + "}";
}

void TCmdLineRunReport::SetItemKeptAsStored(
    const std::vector<std::pair<std::string, TRowCount>>& perColumn) {
  if (FSelected < 0) return;
  std::string j = "{";
  for (size_t i = 0; i < perColumn.size(); ++i)
    j += (i ? ", " : "") + JsonString(perColumn[i].first) + ": " +
         std::to_string(perColumn[i].second);
  FItems[size_t(FSelected)].KeptAsStored = j + "}";
}

void TCmdLineRunReport::SetItemIncremental(const std::string& column, const TWatermark& before,
                                           const TWatermark& after) {
  if (FSelected < 0) return;
  const auto json = [](const TWatermark& mark) {
    if (!mark.Known) return std::string("null");
    // A number is written bare from its text, so Text must be valid JSON number text when Number
    // is set. Other values are quoted.
    return mark.Number ? mark.Text : JsonString(mark.Text);
  };
  TItem& item = FItems[size_t(FSelected)];
  item.IncrementalColumn = column;
  item.WatermarkBefore = json(before);
  item.WatermarkAfter = json(after);
}

void TCmdLineRunReport::SetItemDeleted(TRowCount rows) {
  if (FSelected >= 0) FItems[size_t(FSelected)].RowsDeleted = rows;
}

void TCmdLineRunReport::SetItemPlan(const TCopyPlan& plan) {
  if (FSelected >= 0) FItems[size_t(FSelected)].Plan = PlanJson(plan);
}

std::string TCmdLineRunReport::PlanJson(const TCopyPlan& plan) {
  const auto n = [](TRowCount v) { return std::to_string(v); };
  std::string j = "{\"done\": " + std::string(plan.Done() ? "true" : "false") +
                  ", \"rows\": " + n(plan.Rows) + ", \"rows_rejected\": " + n(plan.RowsRejected) +
                  ", \"rows_insert\": " + n(plan.RowsInsert) +
                  ", \"rows_update\": " + n(plan.RowsUpdate) +
                  ", \"rows_unmatched\": " + n(plan.RowsUnmatched) + ", \"rejected_rows\": [";
  for (size_t i = 0; i < plan.RejectedRows.size(); ++i)
    j += (i ? ", " : "") + std::string("{\"reason\": ") + JsonString(plan.RejectedRows[i].Reason) +
         ", \"row\": " + JsonString(plan.RejectedRows[i].Line) + "}";
  j += "], \"columns\": [";
  for (size_t i = 0; i < plan.Columns.size(); ++i) {
    const TColumnPlan& c = plan.Columns[i];
    j += (i ? ", " : "") + std::string("{\"name\": ") + JsonString(c.Name) + ", \"classes\": {";
    // The same order as the text table, with null last; StorageClassWord supplies the keys.
    for (int k : {1, 2, 3, 4, 0})
      j += std::string(k == 1 ? "" : ", ") + "\"" +
           std::string(StorageClassWord(TStorageClass(k))) + "\": " + n(c.Classes[size_t(k)]);
    const std::string format = c.Format();
    // An empty format is written as null rather than "".
    j += "}, \"format\": " + (format.empty() ? std::string("null") : JsonString(format)) +
         ", \"formats\": {";
    for (size_t f = 0; f < c.Formats.size(); ++f)
      j += (f ? ", " : "") + JsonString(c.Formats[f].first) + ": " + n(c.Formats[f].second);
    j += "}, \"converted\": " + n(c.Converted) + ", \"to_null\": " + n(c.ToNull) +
         ", \"rejected\": " + n(c.Rejected) + ", \"examples\": [";
    for (size_t e = 0; e < c.Examples.size(); ++e)
      j += (e ? ", " : "") + std::string("{\"from\": ") + JsonString(c.Examples[e].From) +
           ", \"to\": " + JsonString(c.Examples[e].To) + "}";
    j += "]}";
  }
  return j + "]}";
}

std::string TCmdLineRunReport::JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // The unsigned copy is needed because char may be signed; otherwise high bytes would pass the
    // < 0x20 test.
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20 || u == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", u);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string TCmdLineRunReport::ToJson(int exitCode) const {
  // 0 maps to "success", 2 to "partly", and any other code to "failed".
  const char* status = exitCode == 0 ? "success" : exitCode == 2 ? "partly" : "failed";
  std::string j = "{\n";
  j += "  \"program\": " + JsonString(std::string("tabulo ") + TCmdLineUsage::Version()) + ",\n";
  j += "  \"command\": " + JsonString(FCommand) + ",\n";
  j += "  \"started\": " + JsonString(FStarted) + ",\n";
  // The finish time is stamped when the report is built.
  j += "  \"finished\": " + JsonString(UtcNow()) + ",\n";
  j += "  \"exit_code\": " + std::to_string(exitCode) + ",\n";
  j += "  \"status\": " + JsonString(status) + ",\n";
  j += "  \"items\": [";
  for (size_t i = 0; i < FItems.size(); ++i) {
    const TItem& t = FItems[i];
    j += i ? ",\n" : "\n";
    // An empty session is written as null. Verify, KeptAsStored and the watermarks are JSON
    // already and go in unquoted. A negative RowsDeleted is written as null, and "plan" is left
    // out when empty.
    j += "    {\"session\": " + (t.Session.empty() ? "null" : JsonString(t.Session)) +
         ", \"source\": " + JsonString(t.Source) + ", \"target\": " + JsonString(t.Target) +
         ", \"load_type\": " + JsonString(t.LoadType) + ", \"status\": " + JsonString(t.Status) +
         ", \"rows_read\": " + std::to_string(t.RowsRead) +
         ", \"rows_stored\": " + std::to_string(t.RowsStored) +
         ", \"rows_unmatched\": " + std::to_string(t.RowsUnmatched) +
         ", \"rows_rejected\": " + std::to_string(t.RowsRejected) +
         ", \"rows_skipped\": " + std::to_string(t.RowsSkipped) +
         ", \"bad_file\": " + (t.BadFile.empty() ? "null" : JsonString(t.BadFile)) +
         ", \"elapsed_ms\": " + std::to_string(t.ElapsedMs) +
         ", \"values_unconverted\": " + std::to_string(t.ValuesUnconverted) +
         ", \"message\": " + (t.Message.empty() ? "null" : JsonString(t.Message)) +
         ", \"verify\": " + (t.Verify.empty() ? std::string("null") : t.Verify) +
         ", \"values_kept_as_stored\": " + (t.KeptAsStored.empty() ? "{}" : t.KeptAsStored) +
         ", \"incremental_column\": " +
         (t.IncrementalColumn.empty() ? "null" : JsonString(t.IncrementalColumn)) +
         ", \"watermark_before\": " + (t.WatermarkBefore.empty() ? "null" : t.WatermarkBefore) +
         ", \"watermark_after\": " + (t.WatermarkAfter.empty() ? "null" : t.WatermarkAfter) +
         ", \"rows_deleted\": " + (t.RowsDeleted < 0 ? "null" : std::to_string(t.RowsDeleted)) +
         (t.Plan.empty() ? std::string() : ", \"plan\": " + t.Plan) + "}";
  }
  // An empty list stays "[]" on one line.
  j += FItems.empty() ? "],\n" : "\n  ],\n";
  j += "  \"errors\": [";
  for (size_t i = 0; i < FErrors.size(); ++i) j += (i ? ", " : "") + JsonString(FErrors[i]);
  j += "]\n}\n";
  return j;
}

// Any exception from the write reaches the caller; WriteReport catches Exception.
void TCmdLineRunReport::Write(int exitCode) const { AtomicWriteFile(FFileName, ToJson(exitCode)); }
