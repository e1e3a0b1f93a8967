/*
 * Formats the dropped byte count into one line for VisualHistory.
 */
#include "engine/html/token_overflow.h"

#include "engine/store/files/reporting.h"

void ReportTokenOverflow(int dropped) {
  VisualHistory("Cannot keep a word or tag longer than 4096 bytes: %d bytes dropped", dropped);
}
