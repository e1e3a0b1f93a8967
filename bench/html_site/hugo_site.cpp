/*
 * Turns the community's stored forums and messages into a Hugo source tree: the config and three
 * layouts first, then one content section per forum. Each section gets an _index.md with the
 * forum's name and one Markdown file per message, with TOML front matter above the raw body. Dates
 * are made up from the message number, so the newest-first order in the list layout follows
 * insertion order. Forums and messages are opened one at a time and closed before the next.
 */
#include "bench/html_site/hugo_site.h"

#include <brontel/content.h>
#include <brontel/forum.h>
#include <brontel/mail.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/engine_html_task/community_content.h"

namespace {

// uglyURLs gives f0/m1.html instead of f0/m1/index.html, and the disabled kinds keep Hugo from
// generating pages beyond the home, section and message pages.
constexpr char kConfig[] = R"(baseURL = "/"
title = "Forums"
disableKinds = ["taxonomy", "term", "RSS", "sitemap", "robotsTXT", "404"]
uglyURLs = true
)";

constexpr char kHome[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Forums</title></head><body>
<h1>Forums</h1>
<ul>{{ range .Sections }}<li><a href="{{ .RelPermalink }}">{{ .Title }}</a> ({{ len .Pages }} messages)</li>
{{ end }}</ul>
</body></html>
)";

constexpr char kList[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{{ .Title }}</title></head><body>
<p><a href="{{ .Parent.RelPermalink }}">All forums</a></p>
<h1>{{ .Title }}</h1>
<ul>{{ range .Pages.ByDate.Reverse }}<li><a href="{{ .RelPermalink }}">{{ .Title }}</a> {{ .Params.from }} {{ .Date.Format "Mon 1/2/06 3:04 PM" }}</li>
{{ end }}</ul>
</body></html>
)";

constexpr char kSingle[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{{ .Title }}</title></head><body>
<p><a href="{{ .Parent.RelPermalink }}">Back to the forum</a></p>
<h1>{{ .Title }}</h1>
<p>{{ .Params.from }} {{ .Date.Format "Mon 1/2/06 3:04 PM" }}</p>
<div>{{ .Content }}</div>
<p>{{ with .NextInSection }}<a href="{{ .RelPermalink }}">Previous</a>{{ end }} {{ with .PrevInSection }}<a href="{{ .RelPermalink }}">Next</a>{{ end }}</p>
</body></html>
)";

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A value in TOML's basic string form.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  // Escapes only the quote and the backslash: a"b\c becomes "a\"b\\c".
  for (const char c : text) quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

bool WriteHugoProject(const std::string& project, const std::string& data, int forums) {
  namespace fs = std::filesystem;
  // Opening an ofstream creates no folders, so they must exist before the first WriteText; this
  // call makes the project folder too.
  fs::create_directories(project + "/layouts/_default");
  WriteText(project + "/config.toml", kConfig);
  WriteText(project + "/layouts/index.html", kHome);
  WriteText(project + "/layouts/_default/list.html", kList);
  WriteText(project + "/layouts/_default/single.html", kSingle);
  for (int f = 0; f < forums; ++f) {
    TForum* forum = _OpenForum(qvtest::ForumName(f).c_str(), data.c_str());
    if (forum == nullptr) return false;
    const std::string section = project + "/content/f" + std::to_string(f);
    fs::create_directories(section);
    WriteText(section + "/_index.md", "+++\ntitle = " + Quoted(qvtest::ForumName(f)) + "\n+++\n");
    const uint32_t last = static_cast<uint32_t>(forum->Number("Last Message Index"));
    // Numbers start at 1, and one that does not open is skipped, so file names keep their message
    // number and may have gaps.
    for (uint32_t m = 1; m <= last; ++m) {
      TMail* message = _OpenMessage(m, forum);
      if (message == nullptr) continue;
      std::string body(static_cast<size_t>(message->ContentSize()), '\0');
      message->Seek(0);
      // Cuts the buffer to what was really read; a negative result counts as an empty body.
      body.resize(static_cast<size_t>(std::max(0, message->Read(body.data(), static_cast<int32_t>(body.size())))));
      // Minutes apart, in insertion order.
      const int minutes = static_cast<int>(m);
      char date[32];
      // Message 1000 gets 2026-01-01T16:40:00Z and message 1440 starts 2026-01-02. The day stays
      // within January up to message 44639.
      std::snprintf(date, sizeof date, "2026-01-%02dT%02d:%02d:00Z", 1 + minutes / 1440, minutes / 60 % 24, minutes % 60);
      WriteText(section + "/m" + std::to_string(m) + ".md",
                "+++\ntitle = " + Quoted(message->String("SUBJECT")) + "\nfrom = " + Quoted(message->String("FROM")) +
                    "\ndate = " + date + "\n+++\n" + body);
      _CloseMessage(message);
    }
    _CloseForum(forum);
  }
  return true;
}
