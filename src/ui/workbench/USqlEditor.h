// The SQL text editor of the windows: SQL highlighting, a fixed-pitch font,
// line numbers and undo; word wrap off until switched on.
#pragma once

#include <Qsci/qsciscintilla.h>

class TSqlEditor : public QsciScintilla {
  Q_OBJECT
 public:
  explicit TSqlEditor(QWidget* parent = nullptr);

  // The selected text when there is a selection, else the whole text.
  QString TextToRun() const;
  bool WordWrap() const;
  void SetWordWrap(bool on);

 private:
  void FitHorizontalScroll();
};
