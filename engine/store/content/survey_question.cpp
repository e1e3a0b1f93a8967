/*
 * Ties survey questions to the shared content-object destruction and to their extension in the
 * record layout.
 */
#include <brontel/contributor.h>

#include "engine/store/content/content_object_destroy.h"
#include "engine/store/content/record_layout.h"

void TSurveyQuestion::Destroy(int32_t flags) { DestroyContentObject(this, flags); }

const char* TSurveyQuestion::Extension() { return record_layout::kSurveyQuestionExtension; }
