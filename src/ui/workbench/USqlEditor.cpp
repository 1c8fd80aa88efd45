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
  connect(this, &QsciScintilla::textChanged, this, &TSqlEditor::FitHorizontalScroll);
}

// Text typed over a long line leaves the view scrolled to the right; when
// the caret fits without scrolling, the view goes back to the first column
// and the scroll bar follows the lines there are now.
void TSqlEditor::FitHorizontalScroll() {
  const long offset = SendScintilla(SCI_GETXOFFSET);
  SendScintilla(SCI_SETSCROLLWIDTH, 1);
  if (offset == 0) return;
  const long caret = SendScintilla(SCI_GETCURRENTPOS);
  const long x = SendScintilla(SCI_POINTXFROMPOSITION, 0UL, caret) + offset;
  if (x < viewport()->width() - 8) SendScintilla(SCI_SETXOFFSET, 0UL);
}

// The selection is read from the editor itself: the editor component's own
// selection flag lags behind after text is typed over a selection.
QString TSqlEditor::TextToRun() const {
  const long start = SendScintilla(SCI_GETSELECTIONSTART);
  const long end = SendScintilla(SCI_GETSELECTIONEND);
  if (end <= start) return text();
  QByteArray selected = bytes(int(start), int(end));
  // The range comes with the editor's terminating zero byte.
  if (selected.endsWith('\0')) selected.chop(1);
  return QString::fromUtf8(selected);
}

bool TSqlEditor::WordWrap() const { return wrapMode() != QsciScintilla::WrapNone; }

void TSqlEditor::SetWordWrap(bool on) {
  setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
}
