// What the part reader gives for a message, and what Python's email package
// gives for the same bytes, in one shape for comparison.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/mime_reader.h"

namespace mimetest {

struct Part {
  std::string type;     // the part's content type, "" when none
  std::string payload;  // the decoded body
  bool compared = true; // false for what Python decodes otherwise (embedded messages, uuencode)
};

// Every part of the message reader reads (its headers already read), each
// read to its end in reads of read_size() bytes (by default 4096).
std::vector<Part> ReadParts(TMIMEReader& reader, const std::function<int32_t()>& read_size = nullptr);

struct PythonView {
  bool broken = false;  // Python found the multipart structure broken
  std::vector<Part> parts;
};
// The parts of message as Python's email package decodes them (see
// python_parts.py); fails the test when Python could not be run.
PythonView PythonParts(const std::string& message);

// The messages of Python's email test corpus: file name and bytes.
std::vector<std::pair<std::string, std::string>> PythonCorpus();

// The bytes with every LF that has no CR before it made CR LF.
std::string WithCrLf(const std::string& text);

}  // namespace mimetest
