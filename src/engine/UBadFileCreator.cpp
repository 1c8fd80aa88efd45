#include "UBadFileCreator.h"

#include <unistd.h>

#include <filesystem>

#include "UAppFolders.h"
#include "UDataReader.h"
#include "UFileUtils.h"
#include "ULog.h"
#include "UTxtWriter.h"

TBadFileCreator::TBadFileCreator() : FWriter(std::make_unique<TTxtWriter>()) {
  FWriter->SetEncoding("UTF-8 + BOM");
}

TBadFileCreator::~TBadFileCreator() = default;

void TBadFileCreator::SetDataReader(TDataReader* reader) {
  FDataReader = reader;
  FFileName = reader->GetBadFileName();
  FWriter->SetDelimiter(",");
  FWriter->SetQuote("\"");
  FWriter->SetWriteHeader(reader->GetHasHeader());
  FColumnCount = reader->GetFieldCount();
  TStringList names;
  for (int i = 0; i < FColumnCount; ++i) names.Add(reader->GetFieldName(i));
  FWriter->SetFieldNames(names);
}

void TBadFileCreator::StartCreate() { FHasBadRows = false; }

namespace {

// Whether the bad file can be written there, without touching a bad file
// left by an earlier run: the writer keeps that one as ".bak", so it must
// reach the writer as it is. Only a file that does not exist yet is probed
// by creating it (and removed again).
bool CanWriteBadFile(const std::string& fileName) {
  if (FileExists(fileName)) {
    const std::string dir = ExtractFileDir(fileName);
    return ::access(fileName.c_str(), W_OK) == 0 &&
           ::access(dir.empty() ? "." : dir.c_str(), W_OK) == 0;
  }
  if (!TryCreateFile(fileName).empty()) return false;
  std::error_code ec;
  std::filesystem::remove(fileName, ec);
  return true;
}

}  // namespace

void TBadFileCreator::OpenFile() {
  try {
    FHasBadRows = false;
    if (!CanWriteBadFile(FFileName)) {
      const std::string folder = GetDocumentsFolder() + "/Tabulo";
      ForceFolders(folder);
      FFileName = folder + "/" + ExtractFileName(FFileName);
    }
    FWriter->SetFileName(FFileName);
    FWriter->BeforeWork();
    FFileOpen = true;
  } catch (const std::exception& e) {
    TLogger& log = TLog::GlobalLogger();
    if (log.IsEnabled(llDebug)) log.Debug(std::string("Create bad file error: ") + e.what());
  }
}

void TBadFileCreator::AddBadRow() {
  if (!FFileOpen) OpenFile();
  try {
    FWriter->BeginRecord();
    for (int i = 0; i < FColumnCount; ++i) FWriter->SetValue(i, FDataReader->GetFieldValue(i));
    FWriter->Write();
    FHasBadRows = true;
  } catch (const std::exception& e) {
    TLogger& log = TLog::GlobalLogger();
    if (log.IsEnabled(llDebug)) log.Debug(std::string("Write bad file error: ") + e.what());
  }
}

void TBadFileCreator::EndCreate() {
  if (FFileOpen) {
    FFileOpen = false;
    try {
      FWriter->AfterWork();
    } catch (const std::exception& e) {
      TLogger& log = TLog::GlobalLogger();
      if (log.IsEnabled(llDebug)) log.Debug(std::string("Close bad file error: ") + e.what());
    }
  }
  if (!FHasBadRows && !FFileName.empty()) {
    std::error_code ec;
    std::filesystem::remove(FFileName, ec);  // a failed deletion is ignored
  }
}

std::string TBadFileCreator::LineOf(TDataReader& reader, int columns) {
  // As the file's writer quotes: every value between double quotes, inner
  // ones doubled, a CR a blank and a LF dropped.
  std::string line;
  for (int i = 0; i < columns; ++i) {
    if (i) line += ',';
    line += '"';
    // The value is held while its text is read: the text lives in it.
    const auto value = reader.GetFieldValue(i);
    for (char c : value.Text()) {
      if (c == '"')
        line += "\"\"";
      else if (c == '\r')
        line += ' ';
      else if (c != '\n')
        line += c;
    }
    line += '"';
  }
  return line;
}
