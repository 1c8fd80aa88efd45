#include "USqlEditor.h"

#include <Qsci/qscilexersql.h>
#include <QFontDatabase>

TSqlEditor::TSqlEditor(QWidget* parent) : QsciScintilla(parent) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(10);
  auto* lexer = new QsciLexerSQL(this);
  lexer->setDefaultFont(font);
  lexer->setFont(font);
  lexer->setFoldComments(true);
  setLexer(lexer);
  setUtf8(true);
  setMarginType(0, QsciScintilla::NumberMargin);
  setMarginWidth(0, "00000");
  setMarginLineNumbers(0, true);
  setBraceMatching(QsciScintilla::SloppyBraceMatch);
  setCaretLineVisible(false);
  setWrapMode(QsciScintilla::WrapNone);
  // The horizontal scroll bar follows the longest line, not a fixed width.
  SendScintilla(SCI_SETSCROLLWIDTH, 1);
  SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
}

QString TSqlEditor::TextToRun() const { return hasSelectedText() ? selectedText() : text(); }

bool TSqlEditor::WordWrap() const { return wrapMode() != QsciScintilla::WrapNone; }

void TSqlEditor::SetWordWrap(bool on) {
  setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
}
