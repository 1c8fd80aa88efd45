// A progress bar as the progress monitors drive it. The window layer binds
// its bar widget through this interface; the monitors know nothing of
// widgets.
#pragma once

class TProgressBarControl {
 public:
  virtual ~TProgressBarControl() = default;
  virtual int Max() const = 0;
  virtual void SetMax(int max) = 0;
  virtual int Position() const = 0;
  virtual void SetPosition(int position) = 0;
};
