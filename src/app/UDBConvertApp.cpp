/*
 * Builds and owns the database layer of the application. CreateDBObjects asks the subclass for the
 * source and destination kinds and makes one database object factory per non-empty kind; when
 * IsSameSourceAndDest, a single factory serves both sides. It then makes a convert object factory
 * on each side's connection and publishes all of them through TPublishedDBFactories. TargetFactory
 * is the one place that decides which factory stands for the target, so the logon options, server
 * versions and command line all see the same target. RunCmdLine lends these pointers, without
 * ownership, to a TDBConvertCmdLineProcessor.
 */
#include "UDBConvertApp.h"

#include "UCmdLineOutcome.h"
#include "UDBConvertCmdLineProcessor.h"
#include "UProcessArgs.h"
#include "USessionObjectFactory.h"
#include "UStringList.h"

#include "UDBConvertObjectFactory.h"
#include "UDBGlobalStore.h"
#include "UDBLogon.h"
#include "UDBLogonOption.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "ULog.h"
#include "URttiUtil.h"
#include "UUniConnection.h"

TDBConvertApp::TDBConvertApp() = default;

TDBConvertApp::~TDBConvertApp() { FreeDBObjects(); }

// The kinds must be set first, because each factory is built from its kind. When the sides share a
// factory, the target convert factory is built on the source's connection, so both convert
// factories then use one connection.
void TDBConvertApp::CreateDBObjects() {
  InitSourceDBType();
  InitDestDBType();
  if (!FSourceDBType.empty())
    FSourceDBObjectFactory = std::make_unique<TDBObjectFactory>(FSourceDBType);
  // With a shared target, FTargetDBObjectFactory stays empty and the target is reached only
  // through TargetFactory.
  if (!IsSameSourceAndDest() && !FDestDBType.empty())
    FTargetDBObjectFactory = std::make_unique<TDBObjectFactory>(FDestDBType);
  TDBObjectFactory* target = TargetFactory();
  if (FSourceDBObjectFactory)
    FSourceDBConvertObjectFactory =
        std::make_unique<TDBConvertObjectFactory>(&FSourceDBObjectFactory->GetConnection());
  if (target)
    FTargetDBConvertObjectFactory =
        std::make_unique<TDBConvertObjectFactory>(&target->GetConnection());

  // Resetting first destroys the previous publication before the new one is built. A plain
  // assignment would construct the new object first and destroy the old one after it.
  FPublished.reset();
  FPublished = std::make_unique<TPublishedDBFactories>(
      FSourceDBObjectFactory.get(), target, FSourceDBConvertObjectFactory.get(),
      FTargetDBConvertObjectFactory.get());
}

void TDBConvertApp::FreeDBObjects() {
  FPublished.reset();
  FSourceDBObjectFactory.reset();
  FTargetDBObjectFactory.reset();
  FSourceDBConvertObjectFactory.reset();
  FTargetDBConvertObjectFactory.reset();
}

namespace {

TObject* LogonOptionOf(TDBObjectFactory* factory) {
  return factory ? &factory->GetDBLogon().GetLogonOption() : nullptr;
}

std::string ServerVersionOf(TDBObjectFactory* factory) {
  if (!factory || !factory->GetConnection().Connected()) return std::string();
  return factory->GetConnection().ServerVersion();
}

}  // namespace

TDBObjectFactory* TDBConvertApp::TargetFactory() const {
  return IsSameSourceAndDest() ? FSourceDBObjectFactory.get() : FTargetDBObjectFactory.get();
}

TObject* TDBConvertApp::GetSourceLogonOption() {
  return LogonOptionOf(FSourceDBObjectFactory.get());
}

TObject* TDBConvertApp::GetDestLogonOption() { return LogonOptionOf(TargetFactory()); }

std::string TDBConvertApp::SourceServerVersion() const {
  return ServerVersionOf(FSourceDBObjectFactory.get());
}

std::string TDBConvertApp::DestServerVersion() const { return ServerVersionOf(TargetFactory()); }

bool TDBConvertApp::RunCmdLine() {
  TStringList args;
  // Counting starts at 1, so ParamStr(0) is not passed on.
  for (int i = 1; i <= TProcessArgs::ParamCount(); ++i) args.Add(TProcessArgs::ParamStr(i));
  TDBConvertCmdLineProcessor processor(std::move(args), ExeName());
  processor.SetSourceDBObjectFactory(FSourceDBObjectFactory.get());
  processor.SetDestDBObjectFactory(TargetFactory());
  processor.SetSourceConvertObjectFactory(FSourceDBConvertObjectFactory.get());
  processor.SetDestConvertObjectFactory(FTargetDBConvertObjectFactory.get());
  // The cast yields null for a session factory of another type, and the processor then takes no
  // file for a session file.
  processor.SetSessionObjectFactory(
      dynamic_cast<TSessionObjectFactory*>(FSessionObjectFactory.get()));
  const bool result = processor.Process();
  // The exit code is set from the processor whatever the answer is.
  TCmdLineOutcome::SetProcessExitCode(processor.ExitCode());
  return result;
}

std::string TDBConvertApp::GetAppInfo() const {
  std::string info = TConvertApp::GetAppInfo();
  if (std::string v = SourceServerVersion(); !v.empty()) info += "\r\nSource DB Version: " + v;
  if (std::string v = DestServerVersion(); !v.empty()) info += "\r\nDest DB Version: " + v;
  return info;
}

std::string TDBConvertApp::GetSourceDBInfo() const {
  std::string v = SourceServerVersion();
  // For example, kind K with server version V gives "DB Type: K\r\nVersion: V". An unconnected
  // side gives an empty string, not a type line on its own.
  return v.empty() ? v : "DB Type: " + FSourceDBType + "\r\nVersion: " + v;
}

std::string TDBConvertApp::GetDestDBInfo() const {
  std::string v = DestServerVersion();
  return v.empty() ? v : "DB Type: " + FDestDBType + "\r\nVersion: " + v;
}

TDBConvertApp& DBConvertApp() {
  // Throws when no application object exists. Otherwise the instance is cast with a checked cast.
  if (!TApp::InstanceExists()) throw Exception("TDBConvertApp not create.");
  return *TRttiUtil::CheckedCast<TDBConvertApp>(&TApp::Instance());
}
