/*
 * Turns one message into two comparable lists of parts: one by draining a TMIMEReader, the other
 * by piping the bytes through a Python script and parsing what it prints. Both lists keep the
 * order of the message, so callers pair them by index. The corpus loader and the line-end
 * converter supply the input; a conversion has to come before either reading, so that both sides
 * decode the same bytes.
 */
#include "tests/net_mime/mime_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace mimetest {

std::vector<Part> ReadParts(TMIMEReader& reader, const std::function<int32_t()>& read_size) {
  std::vector<Part> parts;
  std::vector<char> buffer(65536);
  while (reader.OpenPart()) {
    Part part;
    part.type = reader.PartContentType() != nullptr ? reader.PartContentType() : "";
    for (;;) {
      const int32_t size = read_size ? std::clamp<int32_t>(read_size(), 1, 65536) : 4096;
      const int32_t count = reader.Read(buffer.data(), size);
      if (count <= 0) break;
      EXPECT_LE(count, size);
      part.payload.append(buffer.data(), static_cast<size_t>(count));
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

PythonView PythonParts(const std::string& message) {
  qvtest::TempDir folder;
  const std::string input = folder.path() + "/message";
  // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
  // closed before the command opens it.
  std::ofstream(input, std::ios::binary) << message;
  const std::string command =
      "/usr/bin/python3 " QV_SOURCE_DIR "/tests/net_mime/python_parts.py < '" + input + "'";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[65536];
    for (size_t count; (count = fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, count);
    EXPECT_EQ(pclose(pipe), 0) << command;
  } else {
    ADD_FAILURE() << "cannot run " << command;
  }
  PythonView view;
  size_t at = 0;
  while (at < output.size()) {
    const size_t line_end = output.find('\n', at);
    if (line_end == std::string::npos) break;
    const std::string line = output.substr(at, line_end - at);
    at = line_end + 1;
    if (line == "BROKEN") {
      view.broken = true;
      continue;
    }
    Part part;
    if (line.rfind("PART ", 0) == 0) {
      // The payload is counted, not delimited, because it may hold line feeds itself: after "PART
      // 5" the next 5 bytes are taken whole and the next line starts behind them.
      const size_t length = std::stoul(line.substr(5));
      part.payload = output.substr(at, length);
      at += length;
    } else {
      // Any other line still adds an entry, without a payload, so that the indexes of later parts
      // stay in step with the reader's.
      part.compared = false;
    }
    view.parts.push_back(std::move(part));
  }
  return view;
}

std::vector<std::pair<std::string, std::string>> PythonCorpus() {
  std::vector<std::pair<std::string, std::string>> corpus;
  const std::filesystem::path folder = "/usr/lib/python3.11/test/test_email/data";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("msg_", 0) != 0 || entry.path().extension() != ".txt") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    corpus.emplace_back(name, std::string(std::istreambuf_iterator<char>(file), {}));
  }
  // Directory order is unspecified; sorting gives callers the same sequence on each run.
  std::sort(corpus.begin(), corpus.end());
  return corpus;
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (size_t index = 0; index < text.size(); ++index) {
    if (text[index] == '\n' && (index == 0 || text[index - 1] != '\r')) out += '\r';
    out += text[index];
  }
  return out;
}

}  // namespace mimetest
