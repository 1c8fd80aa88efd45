// Splitting a text of several SQL statements into the statements.
#pragma once

#include <string_view>
#include <vector>

// The statements of text, in order, as views into text. A statement ends at
// a ";" that stands outside quotes ('..', "..", [..], `..`; a doubled quote
// inside stays inside), outside comments (-- to the end of the line, /* to
// */) and outside the body of a CREATE [TEMP|TEMPORARY] TRIGGER: there only
// the ";" after the body's closing END (an END that starts a statement of the
// body) ends it. Each view starts at the statement's first token and ends
// after its last token, without the ";" and without blanks or comments
// around it; pieces holding no token (empty, blanks, comments only) are left
// out. An unterminated quote or comment runs to the end of the text.
// Never fails; linear in the length of text.
std::vector<std::string_view> SplitSqlScript(std::string_view text);
