// The file choosers of the windows. Every "open" or "save as" file dialog
// goes through here, so that a test can answer it without a modal loop
// (SetHandler).
#pragma once

#include <QString>
#include <functional>

class QWidget;

class TFileChooser {
 public:
  // What a chooser is asked: its caption, the folder or file it starts at,
  // the filter in the window library's form ("Sql File (*.sql)") and, for
  // save choosers, the extension given to a name without one.
  struct TRequest {
    bool Save = false;
    QString Caption;
    QString Start;
    QString Filter;
    QString DefaultSuffix;
  };
  // Answers the chosen file, or an empty text when the user cancelled.
  using THandler = std::function<QString(const TRequest& request)>;

  static QString OpenFileName(QWidget* parent, const QString& caption, const QString& start,
                              const QString& filter);
  static QString SaveFileName(QWidget* parent, const QString& caption, const QString& start,
                              const QString& filter, const QString& defaultSuffix = QString());
  // "Sql File (*.sql)|*.sql" (description, "|", pattern) as the window
  // library's filter: the description, which names the pattern.
  static QString FilterOf(const std::string& filter);

  // Replaces the choosers (null restores them).
  static void SetHandler(THandler handler);

 private:
  static QString Choose(QWidget* parent, const TRequest& request);
};
