// The tag engine's process-wide state, held by one object: the object and
// message contexts, the fragment scratch document, the tag error text, the
// settings reference and whether a fragment is being expanded.
//
// Threads: one page generation runs in a process at a time. A generation
// holds a TTagGeneration for as long as it writes documents; ProcessTag and
// the reset functions take it too, so a second thread that writes a
// templated document, or resets the contexts, waits until the first one is
// done. The guard is recursive: nested generation on the same thread (a
// linked page written from inside a tag) takes it again freely.
#pragma once

#include <cstdarg>
#include <memory>
#include <mutex>

#include "engine/html/tags/message_context.h"
#include "engine/html/tags/object_context.h"

class THTMLDocument;
class TSetup;

class TTagEngine {
 public:
  // The one engine of the process, made on first use.
  static TTagEngine& Instance();
  TTagEngine(const TTagEngine&) = delete;
  TTagEngine& operator=(const TTagEngine&) = delete;

  TObjectContext& objects() { return objects_; }
  TMessageContext& messages() { return messages_; }
  // The document that fragment tags write their fragment into first.
  THTMLDocument& scratch() { return *scratch_; }

  // The settings every tag reads ("Data Directory" among them); null until
  // the run hands them over. Not owned: the run keeps them alive while it
  // generates and sets null before it lets them go.
  TSetup* settings() const { return settings_; }
  void set_settings(TSetup* settings) { settings_ = settings; }
  // The settings' "Data Directory", or null without settings.
  const char* DataFolder() const;

  // The reason the last failing tag recorded ("" when none); at most 511
  // characters.
  const char* error() const { return error_; }
  void SetError(const char* format, va_list values);
  void ClearError() { error_[0] = '\0'; }

  // Set while a fragment tag writes its fragment into the scratch document.
  bool expanding_fragment() const { return expanding_fragment_; }
  void set_expanding_fragment(bool on) { expanding_fragment_ = on; }

  std::recursive_mutex& generation_mutex() { return mutex_; }

 private:
  TTagEngine();
  ~TTagEngine();

  std::recursive_mutex mutex_;
  TObjectContext objects_;
  TMessageContext messages_;
  std::unique_ptr<THTMLDocument> scratch_;
  TSetup* settings_ = nullptr;
  char error_[512] = {};
  bool expanding_fragment_ = false;
};

// Holds the engine for one generation (see above).
class TTagGeneration {
 public:
  TTagGeneration() : lock_(TTagEngine::Instance().generation_mutex()) {}

 private:
  std::lock_guard<std::recursive_mutex> lock_;
};

// Replaces the tag error text with the printf-style formatting of format and
// values, cut to 511 characters.
void SetTagError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Empties the tag error text.
void ResetTagEngine();
// Closes the open message, then closes and empties the object context
// (TObjectContext::Reset).
void ResetObjectContext();
// Closes and empties the message context (TMessageContext::Reset).
void ResetMessageContext();
// The settings reference of the engine (TTagEngine::set_settings).
void SetTagSettings(TSetup* settings);
