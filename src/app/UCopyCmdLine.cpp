/*
 * Parses the arguments of the copy command into the public fields of TCopyCmdLine and checks that
 * they fit together. Flags set booleans. Options that take a value are looked up in a table that
 * points each name at either a text field or a count field. Positional arguments become the two
 * files and the table pairs. Once every argument is read, the rules between options are checked in
 * a fixed order, and the first one broken raises an Exception naming the option. SessionKind and
 * LoadTypeWord read the parsed fields, and HelpText builds the usage text.
 */
#include "UCopyCmdLine.h"

#include <cstdint>

#include "UConvertMiscOptions.h"
#include "UException.h"
#include "UStrUtils.h"

namespace {

// The options that take a value, and where it goes.
struct TValueOption {
  // Each entry sets exactly one of Text and Number; Parse writes to Number when it is not null,
  // and to Text otherwise.
  const char* Name;
  std::string TCopyCmdLine::*Text;
  long long TCopyCmdLine::*Number;
};

// Only long names appear here, so a value option has no short form; "-p" is handled in Parse only
// to be refused.
constexpr TValueOption kValueOptions[] = {
    {"--query", &TCopyCmdLine::Query, nullptr},
    {"--into", &TCopyCmdLine::Into, nullptr},
    {"--load", &TCopyCmdLine::LoadType, nullptr},
    {"--key", &TCopyCmdLine::Key, nullptr},
    {"--incremental", &TCopyCmdLine::Incremental, nullptr},
    {"--rows", nullptr, &TCopyCmdLine::Rows},
    {"--skip", nullptr, &TCopyCmdLine::Skip},
    {"--lookback", &TCopyCmdLine::LookbackText, nullptr},
    {"--errors", nullptr, &TCopyCmdLine::Errors},
    {"--log", &TCopyCmdLine::Log, nullptr},
    {"--save", &TCopyCmdLine::Save, nullptr},
    {"--report", &TCopyCmdLine::Report, nullptr},
    {"--password-env", &TCopyCmdLine::PasswordEnv, nullptr},
    {"--mismatch", &TCopyCmdLine::Mismatch, nullptr},
    {"--commit", &TCopyCmdLine::Commit, nullptr},
};

// Matching is exact and case-sensitive and walks the whole table, so "--Query" or "--quer" gives
// null and Parse reports an unknown option.
const TValueOption* FindValueOption(const std::string& name) {
  for (const auto& o : kValueOptions)
    if (name == o.Name) return &o;
  return nullptr;
}

// "--rows 0" would read as no limit to the session: it takes 1 at least.
long long CountValue(const std::string& option, const std::string& text) {
  // The lower bound is 1 for --rows and 0 for --skip and --errors: "--rows 0" is refused, while
  // "--errors 0" passes and means no limit.
  const int64_t least = option == "--rows" ? 1 : 0;
  int64_t n = 0;
  // The text is trimmed before it is read, so " 5 " gives 5, but the message quotes it untrimmed;
  // the upper bound is INT32_MAX although the fields are long long.
  if (!TryStrToInt64(Trim(text), n) || n < least || n > INT32_MAX)
    throw Exception(option + " takes a count of rows from " + std::to_string(least) +
                    " to 2147483647, not \"" + text + "\".");
  return n;
}

}  // namespace

// Trims and compares without regard to case, then returns the spelling from the list, so " UPSERT"
// gives "Upsert"; Parse turns the empty answer into an error.
std::string TCopyCmdLine::LoadTypeWord(const std::string& text) {
  for (const char* word : {"Append", "Replace", "Update", "Upsert"})
    if (SameText(Trim(text), word)) return word;
  return std::string();
}

// The query test comes first. Parse has already refused --query together with tables,
// --incremental or --delete-missing, so the other branch never meets a query. For example "orders
// --load upsert --key id" gives TableToTable, and "orders customers --load replace" gives
// TableSetToTableSet.
std::string TCopyCmdLine::SessionKind() const {
  if (!Query.empty()) return "QueryToTable";
  if (LoadType == "Update" || LoadType == "Upsert" || !Incremental.empty() || DeleteMissing)
    return "TableToTable";
  return "TableSetToTableSet";
}

// Fields are not reset here: a repeated option keeps its last value, and a second call would add
// to Tables.
void TCopyCmdLine::Parse(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // An argument shorter than two characters (such as "-") or one that comes after "--" is
    // positional, even when it starts with a dash.
    if (!options || arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options = false;
      continue;
    }
    // Returns before the positional and cross-option checks, so "copy --help" parses without
    // files, and nothing after it is looked at.
    if (arg == "--help" || arg == "-h") {
      Help = true;
      return;
    }
    // The flags match only their bare form: "--dry-run=1" is split at '=' below and then fails as
    // an unknown option.
    if (arg == "--dry-run") {
      DryRun = true;
      continue;
    }
    if (arg == "--plan") {
      Plan = true;
      continue;
    }
    if (arg == "--no-create") {
      NoCreate = true;
      continue;
    }
    if (arg == "--verify") {
      Verify = true;
      continue;
    }
    if (arg == "--delete-missing") {
      DeleteMissing = true;
      continue;
    }
    if (arg == "--allow-mass-delete") {
      AllowMassDelete = true;
      continue;
    }
    std::string value;
    bool hasValue = false;
    // Splits at the first '=', so "--query=select a=b" keeps "select a=b" as its value, and
    // "--key=" gives an empty value that counts as given.
    if (const size_t eq = arg.find('='); eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
      hasValue = true;
    }
    // Tested after the split, so "--password=secret" is refused as well, before its value is
    // stored anywhere.
    if (arg == "--password" || arg == "-p")
      throw Exception(arg +
                      " is not taken: other users of the machine can read the arguments of a "
                      "process. Put the password in an environment variable and give its name "
                      "with --password-env NAME, or type it at the prompt.");
    const TValueOption* option = FindValueOption(arg);
    if (!option) throw Exception("unknown option " + arg + ".");
    // The next argument is taken as the value whatever it looks like, so "--query -x" gives the
    // query "-x"; a value option in last place has nothing to take.
    if (!hasValue) {
      if (i + 1 >= args.size()) throw Exception(arg + " needs a value.");
      value = args[++i];
    }
    // Counts are checked at once through CountValue; text values are stored as given and checked
    // after the loop.
    if (option->Number)
      this->*(option->Number) = CountValue(arg, value);
    else
      this->*(option->Text) = value;
  }

  // The first two positionals are the files; any more are table items.
  if (positional.size() < 2)
    throw Exception("give the source and the target database file: copy SOURCE.db TARGET.db.");
  Source = positional[0];
  Target = positional[1];
  for (size_t i = 2; i < positional.size(); ++i) {
    const std::string& t = positional[i];
    // Splits at the first colon: "a:b:c" copies a into "b:c". Without a colon the item keeps the
    // same name on both sides. The names are tested trimmed but stored untrimmed.
    const size_t colon = t.find(':');
    std::string from = colon == std::string::npos ? t : t.substr(0, colon);
    std::string to = colon == std::string::npos ? t : t.substr(colon + 1);
    if (Trim(from).empty() || Trim(to).empty())
      throw Exception("\"" + t + "\" names no table: give TABLE or SOURCE:TARGET.");
    Tables.emplace_back(from, to);
  }

  // ParseRowsPerCommit fills RowsPerCommit; RowsPerCommit keeps its 0 when --commit is not given.
  if (!Commit.empty() && !TConvertMiscOptions::ParseRowsPerCommit(Commit, RowsPerCommit))
    throw Exception("--commit takes a count of rows per transaction from 1 to 2147483647, or "
                    "all, not \"" +
                    Commit + "\".");
  if (!Mismatch.empty()) {
    // The stored text is replaced by the canonical word, so later code sees only what
    // TypeMismatchWord gives.
    const std::string mismatch = TConvertMiscOptions::TypeMismatchWord(Mismatch);
    if (mismatch.empty())
      throw Exception("--mismatch takes reject or keep, not \"" + Mismatch + "\".");
    Mismatch = mismatch;
  }
  // Without --load the default "Append" goes through here too; after this line LoadType holds only
  // the four canonical words, which the later comparisons rely on.
  const std::string word = LoadTypeWord(LoadType);
  if (word.empty())
    throw Exception("--load takes append, replace, update or upsert, not \"" + LoadType + "\".");
  LoadType = word;
  // --query and --into must be given together or not at all.
  if (Query.empty() != Into.empty())
    throw Exception(Query.empty()
                        ? "--into needs --query: the rows of a query go into a table."
                        : "--query needs --into TABLE: the table that receives its rows.");
  if (!Query.empty() && !Tables.empty())
    throw Exception("give either tables or --query, not both.");
  // A key made only of spaces counts as missing for update and upsert.
  const bool needsKey = LoadType == "Update" || LoadType == "Upsert";
  if (needsKey && Trim(Key).empty())
    throw Exception("--load " + LowerCase(LoadType) +
                    " needs --key COLUMN: the column that finds the row to change.");
  // Outside update, upsert and --delete-missing, even a key of spaces counts as given and is
  // refused.
  if (!needsKey && !DeleteMissing && !Key.empty())
    throw Exception("--key is used only with --load update or --load upsert, or --delete-missing.");
  if (AllowMassDelete && !DeleteMissing)
    throw Exception(
        "--allow-mass-delete goes with --delete-missing: it lets that delete take more than "
        "half of the target's rows, or all of them when the source is empty.");
  // Runs after LoadType is canonical, so its comparison with "Replace" matches any spelling the
  // user gave.
  if (DeleteMissing) CheckDeleteMissing();
  // The lookback text is parsed only when given; a lookback that ends up active needs both
  // --incremental and --load upsert.
  if (!LookbackText.empty() && !TLookback::Parse(LookbackText, Lookback))
    throw Exception(
        "--lookback takes a count in the column's units (500), or a duration of a "
        "date-and-time column (90s, 15m, 2h, 7d), not \"" +
        LookbackText + "\".");
  if (Lookback.Active() && (Incremental.empty() || LoadType != "Upsert"))
    throw Exception(
        "--lookback needs --incremental COLUMN and --load upsert: rows read again "
        "are changed by their key, never stored twice.");
  // The remaining rules concern --incremental only.
  if (Incremental.empty()) return;
  // The stored column name is trimmed, so later lookups see it without surrounding spaces; a name
  // of spaces alone is refused.
  Incremental = Trim(Incremental);
  if (Incremental.empty()) throw Exception("--incremental needs a COLUMN of the source table.");
  // Update and replace are refused here, leaving only append and upsert.
  if (LoadType != "Append" && LoadType != "Upsert")
    throw Exception(
        "--incremental goes on from the target's rows: use it with --load append or "
        "--load upsert, not " +
        LowerCase(LoadType) + ".");
  if (!Query.empty())
    throw Exception(
        "--incremental goes by a column of a source table: name the table instead of "
        "--query.");
  // Exactly one named table: a copy of the whole database (no tables) is refused as well as a
  // list.
  if (Tables.size() != 1)
    throw Exception(
        "--incremental copies one table at a time: name one table, or run copy once "
        "per table.");
}

// Checks a key, a load type other than replace, no query, and exactly one named table, in that
// order; only the first rule broken is reported.
void TCopyCmdLine::CheckDeleteMissing() {
  if (Trim(Key).empty())
    throw Exception(
        "--delete-missing needs --key COLUMN: the column that tells which source row a "
        "target row is.");
  if (LoadType == "Replace")
    throw Exception(
        "--delete-missing keeps the target's rows that the source still holds; --load replace "
        "empties the table first. Use --load append, update or upsert.");
  if (!Query.empty())
    throw Exception(
        "--delete-missing compares the keys of a source table with the target's: name the "
        "table instead of --query.");
  if (Tables.size() != 1)
    throw Exception(
        "--delete-missing copies one table at a time: name one table, or run copy once per "
        "table.");
}

// The program's name is put in front of each usage and example line; the text is built anew on
// each call and depends on nothing else.
std::string TCopyCmdLine::HelpText(const std::string& e) {
  return "Usage: " + e + " copy SOURCE.db TARGET.db [TABLE | SOURCE:TARGET ...] [options]\n" +
         "       " + e + " copy SOURCE.db TARGET.db --query SQL --into TABLE [options]\n" +
         "\n"
         "Copies tables, or the rows of a query, from one SQLite file into another, with\n"
         "the rules of a session run: values are converted to the target's columns,\n"
         "rejected rows go to a bad file. Without tables every table of the source is\n"
         "copied, in an order that puts the tables a foreign key refers to first, and\n"
         "into a new target file also its views and triggers (made after the rows, so\n"
         "that no trigger fires while they are copied). A table missing in the target is created "
         "like its source (for upsert\n"
         "with the key as its primary key); update needs a table that exists. A target\n"
         "file that does not exist is created; a source file that does not exist is an\n"
         "error. Nothing is written when a table, the key or the load type does not fit.\n"
         "\n"
         "Options:\n"
         "  --load append|replace|update|upsert\n"
         "                     how rows go into an existing table (default append;\n"
         "                     replace empties the table first)\n"
         "  --key COLUMN       the column that finds the row for update and upsert (for\n"
         "                     upsert a primary key or unique column of the table)\n"
         "  --incremental COLUMN\n"
         "                     copy only the rows whose COLUMN lies past the target's\n"
         "                     largest value of it, in COLUMN's order, so that a copy\n"
         "                     that failed or was stopped goes on where it stopped (one\n"
         "                     table; append needs a column unique in the target, such\n"
         "                     as an INTEGER PRIMARY KEY; upsert also takes the rows at\n"
         "                     the largest value, for a column rows share)\n"
         "  --lookback N|DURATION\n"
         "                     with --incremental and --load upsert: read again from N\n"
         "                     below the target's largest value of a number column, or\n"
         "                     from DURATION before it for a date-and-time column (90s,\n"
         "                     15m, 2h, 7d), for a source that commits rows late\n"
         "  --delete-missing   with --key COLUMN: after the copy, delete the target's rows\n"
         "                     whose COLUMN the source table no longer holds (one table;\n"
         "                     append, update or upsert). A delete that would empty the\n"
         "                     target, or take more than half of it, deletes nothing and\n"
         "                     fails the table, so that a broken or emptied source never\n"
         "                     wipes the target\n"
         "  --allow-mass-delete\n"
         "                     let --delete-missing take more than half of the target's\n"
         "                     rows, or all of them\n"
         "  --query SQL        copy the rows of this query ...\n"
         "  --into TABLE       ... into this table\n"
         "  --rows N           copy at most N rows of each table\n"
         "  --skip N           skip the first N rows of each table\n"
         "  --errors N         stop a table after N rejected rows (default 50; 0: no limit)\n"
         "  --mismatch reject|keep\n"
         "                     values that their column's type does not fit (a text that\n"
         "                     is no number in a number column): reject their rows to\n"
         "                     the bad file, or keep them as SQLite stores them (default:\n"
         "                     keep in a table the copy creates, reject in an existing\n"
         "                     one; a STRICT table refuses them either way)\n"
         "  --commit N|all     rows written per transaction (default: [DBWrite]\n"
         "                     RowsPerTransaction of config.ini, 1000); all: every row\n"
         "                     of a table in one transaction, faster, and a failure\n"
         "                     rolls back the whole table (a replace stays\n"
         "                     all-or-nothing) instead of the open batch only\n"
         "  --log FILE         append the run's messages to FILE\n"
         "  --report FILE.json write a summary of the run as JSON\n"
         "  --verify           check every table after its rows are written: the counts,\n"
         "                     and the stored values against those sent (as verify=true\n"
         "                     of session= runs); a difference gives exit status 2\n"
         "  --save FILE.ula    also write the copy as a session file with the logon of\n"
         "                     both files, for session= and the window (a password is\n"
         "                     stored enciphered, the file readable by its owner only)\n"
         "  --dry-run          print what would be copied where, and change nothing\n"
         "  --plan             read every row through every rule of the copy and print\n"
         "                     what it would do: rows to copy and to reject (with the\n"
         "                     reasons), new and updated rows, and per column the\n"
         "                     storage classes met, the date or number notation, and\n"
         "                     the values rewritten, turned to NULL or rejected; nothing\n"
         "                     is written (with --report, each item gets a \"plan\")\n"
         "  --no-create        fail instead of creating a missing target file\n"
         "  --password-env NAME\n"
         "                     take the password of enciphered files from the\n"
         "                     environment variable NAME; without it a password is asked\n"
         "                     for when standard input is a terminal; a new target\n"
         "                     file is made without a cipher\n"
         "  -h, --help         print this text and exit\n"
         "\n"
         "Examples:\n"
         "  " +
         e + " copy shop.db backup.db\n" + "  " + e +
         " copy shop.db report.db orders customers:clients --load replace\n" + "  " + e +
         " copy shop.db report.db --query \"select id, sum(amount) as total from orders"
         " group by id\" --into totals --load upsert --key id\n" +
         "  " + e + " copy shop.db report.db orders --save nightly.uld\n" + "  " + e +
         " copy shop.db report.db orders --incremental id\n" + "  " + e +
         " copy shop.db report.db orders --load upsert --key id --delete-missing\n" +
         " copy shop.db report.db orders --load upsert --key id --plan\n" +
         "\n"
         "Exit status: 0 when every table was copied whole; 1 when something failed;\n"
         "2 when some rows were rejected, a table stopped early or --verify found a\n"
         "difference.\n";
}
