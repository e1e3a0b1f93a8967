/*
 * Builds the process's one engine on first use and wraps changes to its state in plain functions,
 * so that callers need not fetch the engine themselves. The resets and the settings change each
 * take a TTagGeneration before they touch the engine's state and give it back on return.
 */
#include "engine/html/tags/tag_engine.h"

#include <brontel/setup.h>

#include <cstdio>

#include "engine/html/html_document.h"

TTagEngine& TTagEngine::Instance() {
  static TTagEngine engine;
  return engine;
}

TTagEngine::TTagEngine() : scratch_(std::make_unique<THTMLDocument>()) {}

// Stands here because the header only declares THTMLDocument, and deleting scratch_ needs the full
// type.
TTagEngine::~TTagEngine() = default;

const char* TTagEngine::DataFolder() const { return settings_ ? settings_->String("Data Directory") : nullptr; }

void TTagEngine::SetError(const char* format, va_list values) {
  std::vsnprintf(error_, sizeof error_, format, values);
}

void SetTagError(const char* format, ...) {
  va_list values;
  va_start(values, format);
  TTagEngine::Instance().SetError(format, values);
  va_end(values);
}

void ResetTagEngine() {
  TTagGeneration generation;
  TTagEngine::Instance().ClearError();
}

void ResetObjectContext() {
  TTagGeneration generation;
  TTagEngine& engine = TTagEngine::Instance();
  // A message of the object must not outlive it.
  engine.messages().CloseMessage();
  engine.objects().Reset();
}

void ResetMessageContext() {
  TTagGeneration generation;
  TTagEngine::Instance().messages().Reset();
}

void SetTagSettings(TSetup* settings) {
  TTagGeneration generation;
  TTagEngine::Instance().set_settings(settings);
}
