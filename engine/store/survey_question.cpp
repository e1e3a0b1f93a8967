#include <brontel/contributor.h>

#include "engine/store/record_layout.h"

const char* TSurveyQuestion::Extension() { return record_layout::kSurveyQuestionExtension; }
