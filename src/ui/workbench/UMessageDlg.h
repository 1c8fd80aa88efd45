// The message boxes of the windows. Every box goes through here, so that a
// test can answer it without a modal loop (SetHandler).
#pragma once

#include <QString>
#include <functional>

class QWidget;

class TMessageDlg {
 public:
  enum class TKind { Information, Warning, Error, Confirmation, Question };
  // Answers true for OK (or for an information box once closed).
  using THandler = std::function<bool(TKind kind, const QString& title, const QString& text)>;

  // An information box titled with the application's name.
  static void ShowMessage(QWidget* parent, const QString& text);
  static void ShowError(QWidget* parent, const QString& title, const QString& text);
  // OK and Cancel; true for OK.
  static bool Confirm(QWidget* parent, const QString& text);
  // Yes and No, No the default; true for Yes.
  static bool AskYesNo(QWidget* parent, const QString& text);

  // Replaces the boxes (null restores them); tests record the texts here.
  static void SetHandler(THandler handler);

 private:
  static bool Show(QWidget* parent, TKind kind, const QString& title, const QString& text);
};
