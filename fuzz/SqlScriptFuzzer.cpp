// The SQL script splitter on hostile text: every statement it returns lies
// inside the text, in order and without overlap, and holds a token with no
// blanks around it (except at the very end of the text, where an
// unterminated quote holds the blanks that end the text).
#include <cctype>
#include <string>

#include "FuzzSupport.h"
#include "USqlScriptSplitter.h"

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const char* end = text.data() + text.size();
  const char* last = text.data();
  for (const std::string_view statement : SplitSqlScript(text)) {
    fuzz::Check(!statement.empty(), "no empty statement");
    fuzz::Check(statement.data() >= last && statement.data() + statement.size() <= end,
                "statements in order, inside the text, without overlap");
    const bool atEnd = statement.data() + statement.size() == end;
    fuzz::Check(!IsBlank(statement.front()) && (atEnd || !IsBlank(statement.back())),
                "no blanks around a statement");
    last = statement.data() + statement.size();
  }
  return 0;
}
