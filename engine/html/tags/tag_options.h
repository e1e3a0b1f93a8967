// The option words that tag arguments carry, such as $DATE(American+24HR)$
// or $LINK_SIZE(Meg)$.
#pragma once

#include <cstdint>

// Whether the first occurrence of word in text (ignoring case) stands as a
// word: at the start of the text or after a blank or "+", and followed by a
// blank, "+" or the end. Only the first occurrence is looked at, so
// "Seconds Second" does not hold "Second". Null texts hold nothing.
bool HasOptionWord(const char* text, const char* word);

// The date format flags (TTime::Format) that the option words of text make
// of a tag's own flags: "American" (month before day), "24HR" or "24 Hour",
// "Time Zone", "Dot" (time separator), "Dash" (date separator) and "Second"
// add their flag; then "Short" (numeric month) and "No Year" take theirs
// away. Words combine with blanks or "+" in any order and case.
uint32_t ParseDateOptions(const char* text, uint32_t flags);
