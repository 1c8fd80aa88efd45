// What the convert object factory needs of a database reader it creates by
// name: the readers live in a higher layer, so they implement this beside
// their reader protocol.
#pragma once

class TUniConnection;

class TDBReaderBinding {
 public:
  virtual ~TDBReaderBinding() = default;
  // Binds the reader to the role's connection (not owned).
  virtual void SetConnection(TUniConnection* connection) = 0;
  // Rows fetched per round trip.
  virtual void SetFetchRows(int rows) = 0;
};
