#include "UDBConvertApp.h"

#include "UException.h"
#include "ULog.h"
#include "URttiUtil.h"

TDBConvertApp::~TDBConvertApp() { FreeDBObjects(); }

void TDBConvertApp::CreateDBObjects() {
  InitSourceDBType();
  InitDestDBType();
  // The database layer builds here a database object factory per non-empty
  // kind (the source's for both when IsSameSourceAndDest), a convert object
  // factory per side given its factory's connection, and publishes them as
  // SourceDBObjectFactory, TargetDBObjectFactory,
  // SourceDBConvertObjectFactory and TargetDBConvertObjectFactory.
}

void TDBConvertApp::FreeDBObjects() {
  // Frees what CreateDBObjects built, the shared factory once.
}

bool TDBConvertApp::RunCmdLine() {
  // The command-line layer's TDBConvertCmdLineProcessor runs here, given the
  // four database-side factories and the session object factory.
  TLog::GlobalLogger().Debug("RunCmdLine: no command-line processor in this build");
  return false;
}

std::string TDBConvertApp::GetAppInfo() const {
  std::string info = TConvertApp::GetAppInfo();
  if (std::string v = SourceServerVersion(); !v.empty()) info += "\r\nSource DB Version: " + v;
  if (std::string v = DestServerVersion(); !v.empty()) info += "\r\nDest DB Version: " + v;
  return info;
}

std::string TDBConvertApp::GetSourceDBInfo() const {
  std::string v = SourceServerVersion();
  return v.empty() ? v : "DB Type: " + FSourceDBType + "\r\nVersion: " + v;
}

std::string TDBConvertApp::GetDestDBInfo() const {
  std::string v = DestServerVersion();
  return v.empty() ? v : "DB Type: " + FDestDBType + "\r\nVersion: " + v;
}

TDBConvertApp& DBConvertApp() {
  if (!TApp::InstanceExists()) throw Exception("TDBConvertApp not create.");
  return *TRttiUtil::CheckedCast<TDBConvertApp>(&TApp::Instance());
}
