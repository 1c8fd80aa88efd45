#include "USqlScriptSplitter.h"

#include "UStrUtils.h"

namespace {
bool IsWordChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c >= 0x80;
}

// Tokens the trigger rule looks at; every other token is Other.
enum class TTok { None, Semi, End, Other };

// Walks one statement's tokens and tells where it ends.
class TStatementState {
 public:
  // A token (not a ";") of the statement.
  void Word(std::string_view w) {
    ++Count_;
    if (Count_ == 1)
      Create_ = SameText(w, "CREATE");
    else if (Create_ && !Trigger_ && Count_ <= 3) {
      if (SameText(w, "TRIGGER"))
        Trigger_ = true;
      else if (!(Count_ == 2 && (SameText(w, "TEMP") || SameText(w, "TEMPORARY"))))
        Create_ = false;
    }
    Push(SameText(w, "END") ? TTok::End : TTok::Other);
  }
  void Other() {
    ++Count_;
    Create_ = Create_ && Trigger_;
    Push(TTok::Other);
  }
  // A ";": true when it ends the statement.
  bool Semicolon() {
    if (!Trigger_ || (Last_ == TTok::End && BeforeLast_ == TTok::Semi)) return true;
    Push(TTok::Semi);
    return false;
  }
  bool Empty() const { return Count_ == 0; }

 private:
  void Push(TTok t) {
    BeforeLast_ = Last_;
    Last_ = t;
  }
  int Count_ = 0;
  bool Create_ = false;
  bool Trigger_ = false;
  TTok Last_ = TTok::None;
  TTok BeforeLast_ = TTok::None;
};
}  // namespace

std::vector<std::string_view> SplitSqlScript(std::string_view text) {
  std::vector<std::string_view> out;
  TStatementState state;
  size_t first = 0, last = 0;  // the current statement's token span
  const size_t n = text.size();
  auto finish = [&] {
    if (!state.Empty()) out.push_back(text.substr(first, last - first));
    state = TStatementState();
  };
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c <= ' ') {
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < n && text[i + 1] == '-') {
      const size_t e = text.find('\n', i);
      i = e == std::string_view::npos ? n : e + 1;
      continue;
    }
    if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      const size_t e = text.find("*/", i + 2);
      i = e == std::string_view::npos ? n : e + 2;
      continue;
    }
    if (c == ';') {
      if (state.Semicolon()) finish();
      ++i;
      continue;
    }
    const size_t start = i;
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      // Quoted: a doubled closing quote is part of the text (the '[' form
      // has no escape). Runs to the end when unterminated.
      const char close = c == '[' ? ']' : char(c);
      ++i;
      while (i < n) {
        if (text[i] != close) {
          ++i;
          continue;
        }
        ++i;
        if (close == ']' || i >= n || text[i] != close) break;
        ++i;
      }
      if (state.Empty()) first = start;
      state.Other();
    } else if (IsWordChar(c)) {
      while (i < n && IsWordChar(static_cast<unsigned char>(text[i]))) ++i;
      if (state.Empty()) first = start;
      state.Word(text.substr(start, i - start));
    } else {
      ++i;
      if (state.Empty()) first = start;
      state.Other();
    }
    last = i;
  }
  finish();
  return out;
}
