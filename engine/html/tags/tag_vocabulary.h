// The template language's vocabulary: the tags a page generation run
// registers in its tag processor, in their fixed order, each with its class,
// the kind of content object it reads and its parameters.
#pragma once

#include <string>

#include "engine/html/tags/page_generator.h"

class TSetup;
class TTagProcessor;

// The fragment files of the survey tags, in the setting "Program directory".
inline constexpr const char* kGraphFragment = "graph.htf";
inline constexpr const char* kRadioFragment = "radio.htf";
inline constexpr const char* kDropDownFragment = "combobox.htf";

// Hands settings to the tag engine (SetTagSettings), then adds every tag of
// the vocabulary to an empty processor. The fragment tags read their files
// now, so a fragment changed during the run is used as it was. The
// file-name tags have their pages generated through `generator`; $BACK$
// shows *back_page when it is written (nothing for a null back_page).
// settings and back_page must outlive the processor's use.
void RegisterTags(TTagProcessor& processor, TSetup& settings, const TPageGenerator& generator,
                  const std::string* back_page);
