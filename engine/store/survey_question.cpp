/*
 * Supplies TSurveyQuestion's destruction and extension by forwarding to the shared
 * DestroyContentObject and a record_layout constant.
 */
#include <brontel/contributor.h>

#include "engine/store/content_object_destroy.h"
#include "engine/store/record_layout.h"

void TSurveyQuestion::Destroy(int32_t flags) { DestroyContentObject(this, flags); }

const char* TSurveyQuestion::Extension() { return record_layout::kSurveyQuestionExtension; }
