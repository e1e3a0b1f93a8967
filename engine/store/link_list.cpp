/*
 * Gives link lists the file extension held in the record-layout constants.
 */
#include <brontel/contributor.h>

#include "engine/store/record_layout.h"

const char* TLinkList::Extension() { return record_layout::kLinkListExtension; }
