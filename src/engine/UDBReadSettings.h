// The process-wide read setting of the database readers.
#pragma once

class TDBReadSettings {
 public:
  // Rows fetched per round trip: "DBRead"/"ReadBuffer" of config.ini, or
  // "Unload"/"ReadBuffer" when the former is 50; 50 without the file. Read
  // once at program start (TAppConfig::Load).
  static int ReadBuffer();
  // The fetch size a new database reader gets from the convert object
  // factory: ReadBuffer, or 50 when that is not in 1..65535.
  static int FetchRows() { return FetchRowsFor(ReadBuffer()); }
  static int FetchRowsFor(int readBuffer);
};
