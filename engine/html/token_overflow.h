// What a document does when a word or tag outgrows its 4096-byte token.
#pragma once

// Reports, once per token, that `dropped` bytes of an over-long word or tag
// were dropped: a history line through the engine's reporting relay (which
// also logs it, as it begins with "Cannot"). Any thread; no state.
void ReportTokenOverflow(int dropped);
