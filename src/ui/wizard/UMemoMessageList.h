// A memo widget as the message list of the execution screen.
#pragma once

#include <QPlainTextEdit>
#include <QPointer>

#include "UMessageListControl.h"

class TMemoMessageList : public TMessageListControl {
 public:
  explicit TMemoMessageList(QPlainTextEdit* memo) : FMemo(memo) {}
  // Line breaks inside a line stay line breaks in the memo.
  void AddLine(const std::string& line) override {
    if (FMemo) FMemo->appendPlainText(QString::fromStdString(line).replace("\r\n", "\n"));
  }
  void Clear() override {
    if (FMemo) FMemo->clear();
  }

 private:
  QPointer<QPlainTextEdit> FMemo;
};
