/*
 * Picks reader and writer class names from the connection's normalised kind, creates them through
 * the class registry, and binds the connection through their binding interfaces. Connection()
 * raises when no connection is set, so GetKind, CreateReader and CreateWriter need one first.
 */
#include "UDBConvertObjectFactory.h"

#include "UAppConfig.h"
#include "UDBFunctions.h"
#include "UDBReaderBinding.h"
#include "UDBWriterBinding.h"
#include "UException.h"
#include "UStrUtils.h"
#include "UUniConnection.h"

TUniConnection& TDBConvertObjectFactory::Connection() const {
  if (!FConnection) throw Exception("TDBConvertObjectFactory: no connection");
  return *FConnection;
}

std::string TDBConvertObjectFactory::GetKind() const {
  return NormalizeKind(Connection().ProviderName());
}

int TDBConvertObjectFactory::FetchRowsFor(int readBuffer) {
  // Settings outside the range fall back: 0 or 70000 give 50, while 100 stays 100.
  return readBuffer < 1 || readBuffer > 65535 ? kDefaultFetchRows : readBuffer;
}

std::unique_ptr<TObject> TDBConvertObjectFactory::CreateReader() const {
  const std::string kind = GetKind();
  const std::string name =
      SameText(kind, "DB2") ? KindClassName(kind, "Reader") : std::string(kUniDBReaderClass);
  std::unique_ptr<TObject> reader = TRttiUtil::CreateObject(name);
  // CheckedCast raises when the class lacks TDBReaderBinding, and reader then frees the object.
  // The binding pointer stays valid because reader is returned unchanged.
  TDBReaderBinding* binding = TRttiUtil::CheckedCast<TDBReaderBinding>(reader.get());
  binding->SetConnection(FConnection);
  binding->SetFetchRows(FetchRowsFor(TAppConfig::Current().ReadBuffer));
  return reader;
}

std::unique_ptr<TObject> TDBConvertObjectFactory::CreateWriter() const {
  const std::string kind = GetKind();
  bool own = false;
  // The kind is tested against each listed name. Any match picks the class built by
  // KindClassName(kind, "Writer").
  for (const char* k : {"Access", "DBF", "Oracle", "MsSql", "Mysql", "Postgres"})
    own = own || SameText(kind, k);
  const std::string name = own ? KindClassName(kind, "Writer") : std::string(kUniDBWriterClass);
  std::unique_ptr<TObject> writer = TRttiUtil::CreateObject(name);
  TRttiUtil::CheckedCast<TDBWriterBinding>(writer.get())->SetConnection(FConnection);
  return writer;
}

std::unique_ptr<TObject> TDBConvertObjectFactory::CreateDateFormatParser(const std::string& kind) {
  return TRttiUtil::CreateObject(KindClassName(kind, "DateFormatParser"));
}
