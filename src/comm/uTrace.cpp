/*
 * Empty bodies for the trace hooks: every call returns at once and discards its texts.
 */
#include "uTrace.h"

void TraceInit() {}

void TraceNewLine() {}

void Trace(std::string_view) {}

void TraceValue(std::string_view, std::string_view) {}

void TraceValues(std::string_view, std::string_view, std::string_view) {}

void TraceWrite(std::string_view) {}
