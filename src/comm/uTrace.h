#pragma once
// Diagnostic hooks called throughout the program with texts that name the
// calling class and operation. They are the one place where a log could be
// attached; for now they do nothing and nothing given to them is shown.

#include <string_view>

void TraceInit();
void TraceNewLine();
void Trace(std::string_view Text);
void TraceValue(std::string_view Label, std::string_view Value);
void TraceValues(std::string_view A, std::string_view B, std::string_view C);
void TraceWrite(std::string_view Text);
