// What the convert object factory needs of a database writer it creates by
// name: the writers live in a higher layer, so they implement this beside
// their writer protocol.
#pragma once

class TUniConnection;

class TDBWriterBinding {
 public:
  virtual ~TDBWriterBinding() = default;
  // Binds the writer to the role's connection (not owned).
  virtual void SetConnection(TUniConnection* connection) = 0;
};
