// The hourglass while a long operation runs on the main thread.
#pragma once

class TWaitCursor {
 public:
  // Shows the wait cursor until destruction, also when the operation
  // raises; guards nest.
  TWaitCursor();
  ~TWaitCursor();
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};
