/*
 * Hands a link list's destruction to the routine shared by content objects and names its
 * extension.
 */
#include <brontel/contributor.h>

#include "engine/store/content/content_object_destroy.h"
#include "engine/store/content/record_layout.h"

void TLinkList::Destroy(int32_t flags) { DestroyContentObject(this, flags); }

const char* TLinkList::Extension() { return record_layout::kLinkListExtension; }
