#pragma once
// Position-based search and copy on texts, used by the frame parser, the
// formula lexer, the file readers and the console; and the isolation of a text
// shown among the program's own words.
//
// Positions count from 1. A range end beyond the text counts as its last
// position; a search that finds nothing (or starts beyond the text) gives 0
// unless a function says otherwise. Comparisons are case-sensitive bytes.

#include <string>
#include <string_view>

// First occurrence of Sub that starts and ends inside From..To; 0 if none or
// Sub is empty.
int PosFromTo(std::string_view S, std::string_view Sub, int From, int To);
int PosFrom(std::string_view S, std::string_view Sub, int From);

// First position whose character is (not) one of Chars.
int PosOfAnyFromTo(std::string_view S, std::string_view Chars, int From, int To);
int PosOfAnyFrom(std::string_view S, std::string_view Chars, int From);
int PosOfAny(std::string_view S, std::string_view Chars);
int PosNotOfFromTo(std::string_view S, std::string_view Chars, int From, int To);
int PosNotOfFrom(std::string_view S, std::string_view Chars, int From);

// First position that is neither a blank nor a TAB; To + 1 if all are, From
// when the range is empty.
int SkipBlanksFromTo(std::string_view S, int From, int To);
int SkipBlanks(std::string_view S, int From);

// Last such position walking down from To; From - 1 if all are blanks, To
// when the range is empty.
int SkipBlanksBackFromTo(std::string_view S, int From, int To);
int SkipBlanksBack(std::string_view S, int From);

std::string CopyFromTo(std::string_view S, int From, int To);
std::string CopyFrom(std::string_view S, int From);

// As CopyFromTo, limited to the 255 characters a short text holds: empty when
// To is above 255 or below From.
std::string ShortCopyFromTo(std::string_view S, int From, int To);
std::string ShortCopyFrom(std::string_view S, int From);

// Sub (not empty) stands at Pos and ends at or before To.
bool TextAtTo(std::string_view S, std::string_view Sub, int Pos, int To);
bool TextAt(std::string_view S, std::string_view Sub, int Pos);

// False for an empty S.
bool StartsWith(std::string_view S, std::string_view Prefix);

// Word, given in lower case, stands at Pos with S's letters A to Z folded to
// lower case; the whole word must lie within S.
bool LowerWordAt(std::string_view S, std::string_view Word, int Pos);

// A text from outside the program (a device's, a project's, a user's or the
// system's) set among the program's own words, between a first strong isolate
// and its pop (U+2068, U+2069, in UTF-8): a direction mark or a right-to-left
// script in it then cannot reorder the words around it. No mark the text
// holds ends the isolate before its end, and each of its paragraphs is
// isolated by itself, as a paragraph ends every isolate.
std::string Isolated(std::string_view S);
