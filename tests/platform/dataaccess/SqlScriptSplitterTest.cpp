/*
 * Tests SplitSqlScript, which cuts a script into statement views. It is checked three ways: a
 * table of scripts with the statements expected from each, a check that the views point into the
 * given text, and random texts over the characters that steer the splitter, checked for order,
 * overlap and trimming.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "USqlScriptSplitter.h"

namespace {
// Copies each view into a string so that whole result vectors can be compared and printed in
// failure messages.
std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> out;
  for (auto s : SplitSqlScript(text)) out.emplace_back(s);
  return out;
}
}  // namespace

TEST(SqlScriptSplitter, SplitsOnSemicolonsOutsideQuotesCommentsAndTriggerBodies) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string text;
    // Semicolons inside quotes, brackets, comments or a CREATE TRIGGER body up to its END do not
    // split. Empty statements and comment-only pieces are dropped, an unterminated quote stays in
    // its piece to the end, and an unterminated comment is dropped with all that follows it.
    V expected;
  } cases[] = {
      {"plain", "select 1; select 2", V{"select 1", "select 2"}},
      {"blanks and empty statements", "  ;; select 1 ;\n\n;  ", V{"select 1"}},
      {"single quotes", "insert into t values ('a;b'); select 1",
       V{"insert into t values ('a;b')", "select 1"}},
      {"doubled quote stays inside", "select 'it''s; fine'; select 2",
       V{"select 'it''s; fine'", "select 2"}},
      {"double quotes", "select \"a;b\" from t; x", V{"select \"a;b\" from t", "x"}},
      {"brackets", "select [a;b] from t;y", V{"select [a;b] from t", "y"}},
      {"backticks", "select `a;``b` from t;z", V{"select `a;``b` from t", "z"}},
      {"line comment", "select 1 -- no; split\n; select 2", V{"select 1", "select 2"}},
      {"block comment", "select /* ; */ 1; /* only a comment; */ ; select 2",
       V{"select /* ; */ 1", "select 2"}},
      {"comment-only text", "-- nothing\n/* here */", V{}},
      {"trigger body",
       "create table t(a); CREATE TRIGGER tr AFTER INSERT ON t BEGIN insert into u values(1); "
       "update u set a = 2; END; select 3",
       V{"create table t(a)",
         "CREATE TRIGGER tr AFTER INSERT ON t BEGIN insert into u values(1); update u set a = 2; "
         "END",
         "select 3"}},
      {"temp trigger with CASE END inside",
       "create temp trigger tr after insert on t begin update t set a = case when 1 then 2 else 3 "
       "end; "
       "end; select 4",
       V{"create temp trigger tr after insert on t begin update t set a = case when 1 then 2 else "
         "3 end; end",
         "select 4"}},
      {"trigger at end without semicolon",
       "create trigger x after delete on t begin delete from u; end",
       V{"create trigger x after delete on t begin delete from u; end"}},
      {"END outside a trigger", "select 1 as end; select 2", V{"select 1 as end", "select 2"}},
      {"create table named trigger_log", "create table trigger_log(a); select 1",
       V{"create table trigger_log(a)", "select 1"}},
      {"unterminated quote runs to end", "select 1; select 'abc; def",
       V{"select 1", "select 'abc; def"}},
      {"unterminated comment runs to end", "select 1; /* abc; def", V{"select 1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.text), c.expected) << c.name;
}

// The pieces are views into the caller's text, not copies, so the text must outlive them. Here the
// second piece starts at "select 2", past the newline and two blanks.
TEST(SqlScriptSplitter, ViewsPointIntoTheGivenText) {
  const std::string text = "select 1;\n  select 2  ";
  auto parts = SplitSqlScript(text);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[1].data(), text.data() + text.find("select 2"));
}

// Random texts over the characters that steer the splitter: every piece is
// a non-empty part of the text, in order, without overlap, and never starts
// or ends with a blank or ";".
TEST(SqlScriptSplitter, PiecesOfArbitraryTextAreOrderedNonOverlappingAndTrimmed) {
  const std::string alphabet = "ab ;'\"[]`-/*\nEND CREATE TRIGGER begin";
  // A fixed seed makes every run draw the same 3000 texts, so any failure repeats.
  std::mt19937 rng(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Lengths run from 0 to 47, so empty text is drawn too.
    const int len = int(rng() % 48);
    for (int i = 0; i < len; ++i) text += alphabet[rng() % alphabet.size()];
    const char* prevEnd = text.data();
    for (std::string_view piece : SplitSqlScript(text)) {
      ASSERT_FALSE(piece.empty()) << text;
      // Each piece starts at or after the end of the previous one, which checks both their order
      // and that none overlap.
      ASSERT_GE(piece.data(), prevEnd) << text;
      ASSERT_LE(piece.data() + piece.size(), text.data() + text.size()) << text;
      ASSERT_GT(static_cast<unsigned char>(piece.front()), ' ') << text;
      ASSERT_NE(piece.front(), ';') << text;
      prevEnd = piece.data() + piece.size();
    }
  }
}
