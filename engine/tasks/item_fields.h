// Values that mail sets in a content item: posted form fields, and the rule
// that keeps control bytes out of every stored header or field value (they
// would otherwise reach SMTP commands, headers and pages).
#pragma once

#include <brontel/mail.h>

#include <cstdint>
#include <string>

// The text without its control bytes (below 32, and 127): CR and LF go as
// well as tabs, so that a value stays one line wherever it is written.
std::string WithoutControlBytes(const char* text);

// Whether key (ignoring case) is one the system keeps itself: the item's
// name and times, its computed sender, its thread, body type and charset,
// its votes and colour, its mailing-list flag. A posted form cannot set
// these.
bool IsReservedItemKey(const char* key);

// Stores one posted form field in the item (names ignoring case):
// "Content" becomes the body (written over it and cut after it); "Size"
// the number its text begins with; "Name" and reserved keys are ignored;
// any other name becomes a text value. Control bytes are removed from the
// name and, except for the body, from the value. Returns 1.
int32_t SetMailField(TMail* item, const char* name, const char* value);
