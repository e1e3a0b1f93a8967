// Expands a one-row repeat block in the middle of a page for 100, 1,000 and
// 10,000 items and prints the time and the element store's size for each,
// with the ratios between successive counts: ten times the items should take
// about ten times the time and the memory. The time is the process's CPU
// time, best of three: on a machine busy with other work, wall-clock time
// grows with every time slice the run waits for, and a run ten times longer
// waits for more of them.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/html/html_document.h"
#include "engine/html/html_resolver.h"

namespace {

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// $ITEM$ writes the current item; outside the rows it writes itself back as
// the marker and registers the block.
class ItemResolver : public THTMLResolver {
 public:
  explicit ItemResolver(int32_t count) : count_(count) {}
  int Resolve(THTMLDocument& document, const char*, int) override {
    if (index_ >= 0) {
      const std::string item = "<A HREF=\"item" + std::to_string(index_) + ".htm\">Item " + std::to_string(index_) + "</A>";
      document.Write(item.data(), static_cast<int>(item.size()));
      return 1;
    }
    document.SetFlags(THTMLDocument::kFlagLiteral);
    document.Write("$ITEM$", 6);
    document.ClearFlags(THTMLDocument::kFlagLiteral);
    document.AddRepeatBlock(
        "$ITEM$",
        [this](int32_t*, int32_t count) {
          index_ = 0;
          return count > 0 ? 1 : 0;
        },
        [this](int32_t rows_left) {
          ++index_;
          return rows_left > 0 ? 1 : 0;
        },
        [this](int32_t) { index_ = -1; }, count_);
    return 1;
  }

 private:
  int32_t count_;
  int32_t index_ = -1;
};

std::string Page() {
  std::string page = "<HTML><BODY>\n";
  for (int i = 0; i < 200; ++i) page += "<P>Some text before the list, paragraph " + std::to_string(i) + ".</P>\n";
  page += "<TABLE>\n<TR><TD>$ITEM$</TD><TD>posted by someone</TD></TR>\n</TABLE>\n";
  for (int i = 0; i < 200; ++i) page += "<P>Some text after the list, paragraph " + std::to_string(i) + ".</P>\n";
  return page + "</BODY></HTML>\n";
}

struct Figures {
  double seconds;
  int32_t bytes;
  int32_t elements;
};

Figures Expand(const std::string& page, int32_t count) {
  double best = 1e9;
  Figures figures{};
  for (int round = 0; round < 3; ++round) {
    ItemResolver resolver(count);
    THTMLDocument document;
    document.set_resolver(&resolver);
    document.BeginWrite();
    document.Write(page.data(), static_cast<int>(page.size()));
    const double start = CpuSeconds();
    document.ExpandRepeatBlocks();
    best = std::min(best, CpuSeconds() - start);
    figures = {best, document.Elements().Capacity(), document.ElementCount()};
  }
  return figures;
}

}  // namespace

int main() {
  const std::string page = Page();
  std::printf("%8s %12s %10s %12s %10s %10s\n", "rows", "cpu seconds", "x time", "store bytes", "x memory", "elements");
  Figures previous{};
  for (int32_t count : {100, 1000, 10000}) {
    const Figures f = Expand(page, count);
    if (previous.seconds > 0) {
      std::printf("%8d %12.6f %10.2f %12d %10.2f %10d\n", count, f.seconds, f.seconds / previous.seconds, f.bytes,
                  static_cast<double>(f.bytes) / previous.bytes, f.elements);
    } else {
      std::printf("%8d %12.6f %10s %12d %10s %10d\n", count, f.seconds, "", f.bytes, "", f.elements);
    }
    previous = f;
  }
  return 0;
}
