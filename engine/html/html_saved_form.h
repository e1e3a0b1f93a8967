// The text THTMLFileDocument::Save writes for a document, apart from the
// file: with kFlagDebugDump one numbered line per element, else with
// kFlagOwnLineBreaks the elements as they are (a blank between two words),
// else re-wrapped into lines of at most 79 columns without the line-break
// elements (an element of 79 or more columns that starts at or before
// column 10 stays on its line).
#pragma once

#include <functional>
#include <string>

class THTMLDocument;

// Hands the saved form to `put` in pieces of about 64 KiB, in order; the
// document does not change.
void WriteSavedForm(THTMLDocument& document, const std::function<void(const std::string& piece)>& put);

// The whole saved form in one string.
std::string SavedForm(THTMLDocument& document);
