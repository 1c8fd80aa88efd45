// Told of each row a database writer stored, with the values it bound: the
// hook through which the verify after a copy learns what was sent.
#pragma once

class TValueBinder;

class TWriteObserver {
 public:
  virtual ~TWriteObserver() = default;
  // After a row's statement succeeded; values holds the row's parameters.
  virtual void RowWritten(const TValueBinder& values) = 0;
};
