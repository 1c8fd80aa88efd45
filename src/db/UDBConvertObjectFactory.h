// The convert object factory of one role: creates the readers and writers
// of the role's connection, and date parsers, by class name. Readers,
// writers and date parsers belong to the conversion engine above this
// layer, so they come back as TObject: the caller casts them to its
// protocol (the As variants do it with the registry's checked cast).
#pragma once

#include <memory>
#include <string>

#include "UObject.h"
#include "URttiUtil.h"

class TUniConnection;

class TDBConvertObjectFactory {
 public:
  // The registered names of the kind-independent reader and writer.
  static constexpr const char* kUniDBReaderClass = "UUniDBReader.TUniDBReader";
  static constexpr const char* kUniDBWriterClass = "UUniDBWriter.TUniDBWriter";
  static constexpr int kDefaultFetchRows = 50;

  TDBConvertObjectFactory() = default;
  explicit TDBConvertObjectFactory(TUniConnection* connection) : FConnection(connection) {}

  // Not owned.
  void SetConnection(TUniConnection* connection) { FConnection = connection; }
  TUniConnection* GetConnection() const { return FConnection; }
  // The normalised kind of the connection's provider name ("Sqlite").
  std::string GetKind() const;

  // A reader bound to the connection, fetching the configured read buffer
  // ("ReadBuffer" of config.ini; a value outside 1..65535 gives 50) rows at
  // a time: the kind's own reader for "DB2", else TUniDBReader. The object
  // must implement TDBReaderBinding.
  std::unique_ptr<TObject> CreateReader() const;
  // A writer bound to the connection: the kind's own writer for "Access",
  // "DBF", "Oracle", "MsSql", "Mysql" and "Postgres", else TUniDBWriter.
  // The object must implement TDBWriterBinding.
  std::unique_ptr<TObject> CreateWriter() const;
  // The date parser of a kind ("USqliteDateFormatParser.
  // TSqliteDateFormatParser").
  static std::unique_ptr<TObject> CreateDateFormatParser(const std::string& kind);

  // The rows per fetch for a read-buffer setting.
  static int FetchRowsFor(int readBuffer);

  template <class T>
  std::unique_ptr<T> CreateReaderAs() const {
    return CastOwned<T>(CreateReader());
  }
  template <class T>
  std::unique_ptr<T> CreateWriterAs() const {
    return CastOwned<T>(CreateWriter());
  }
  template <class T>
  static std::unique_ptr<T> CreateDateFormatParserAs(const std::string& kind) {
    return CastOwned<T>(CreateDateFormatParser(kind));
  }

 private:
  template <class T>
  static std::unique_ptr<T> CastOwned(std::unique_ptr<TObject> obj) {
    T* t = TRttiUtil::CheckedCast<T>(obj.get());
    obj.release();
    return std::unique_ptr<T>(t);
  }
  TUniConnection& Connection() const;

  TUniConnection* FConnection = nullptr;
};
