// Expanding repeat blocks: a template's list row written once per item, with
// the variables in it resolved again for each, nested lists included.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/html/html_resolver.h"
#include "tests/html_support/document_text.h"

namespace {

// A list of items that a repeat block steps through, as a template tag does.
struct ItemList {
  explicit ItemList(std::vector<std::string> list = {}) : items(std::move(list)) {}

  std::vector<std::string> items;
  int32_t index = -1;  // the item being written; -1 outside the rows
  std::vector<std::string> calls;

  THTMLRepeatBegin Begin(int answer = 1) {
    return [this, answer](int32_t* state, int32_t count) {
      calls.push_back("begin " + std::to_string(count));
      *state = index;
      if (answer != 0) index = 0;
      return answer;
    };
  }
  THTMLRepeatNext Next(bool stop_at_once = false) {
    return [this, stop_at_once](int32_t rows_left) {
      calls.push_back("next " + std::to_string(rows_left));
      ++index;
      return stop_at_once ? 0 : rows_left > 0 ? 1 : 0;
    };
  }
  THTMLRepeatEnd End() {
    return [this](int32_t state) {
      calls.push_back("end");
      index = state;
    };
  }
};

// Resolves $ITEM$ to the list's current item; outside the rows it writes
// the variable back as the marker and registers the block.
class ListResolver : public THTMLResolver {
 public:
  ListResolver(ItemList& list, int32_t count) : list_(list), count_(count) {}
  int Resolve(THTMLDocument& document, const char* name, int length) override {
    if (std::string(name, static_cast<size_t>(length)) != "ITEM") return 0;
    if (list_.index >= 0) {
      const std::string& item = list_.items[static_cast<size_t>(list_.index)];
      document.Write(item.data(), static_cast<int>(item.size()));
      return 1;
    }
    WriteMarker(document, "$ITEM$");
    document.AddRepeatBlock("$ITEM$", list_.Begin(), list_.Next(), list_.End(), count_);
    return 1;
  }
  static void WriteMarker(THTMLDocument& document, const std::string& marker) {
    document.SetFlags(THTMLDocument::kFlagLiteral);
    document.Write(marker.data(), static_cast<int>(marker.size()));
    document.ClearFlags(THTMLDocument::kFlagLiteral);
  }

 private:
  ItemList& list_;
  int32_t count_;
};

// The template written as the page generator writes it (no EndWrite: an
// unfinished last word is not added), then expanded; the HTML that results.
std::string Expanded(THTMLDocument& document, const std::string& template_text) {
  document.BeginWrite();
  document.Write(template_text.data(), static_cast<int>(template_text.size()));
  EXPECT_EQ(document.ExpandRepeatBlocks(), 1);
  return htmltest::HtmlOf(document);
}

TEST(ExpandRepeatBlocks, WritesTheRowOncePerItem) {
  const std::string table = "<TABLE>\n<TR><TD>$ITEM$</TD></TR>\n</TABLE>\n";
  struct Case {
    int32_t count;
    int begin;
    bool stop_at_once;
    std::string html;
    std::vector<std::string> calls;
  } cases[] = {
      {3, 1, false, "<TABLE>\r\n<TR><TD>a</TD></TR>\r\n<TR><TD>b</TD></TR>\r\n<TR><TD>c</TD></TR>\r\n</TABLE>\r\n",
       {"begin 3", "next 2", "next 1", "next 0", "end"}},
      // count bounds the rows whatever next answers.
      {2, 1, false, "<TABLE>\r\n<TR><TD>a</TD></TR>\r\n<TR><TD>b</TD></TR>\r\n</TABLE>\r\n",
       {"begin 2", "next 1", "next 0", "end"}},
      {0, 1, false, "<TABLE>\r\n</TABLE>\r\n", {"begin 0", "end"}},
      {3, 0, false, "<TABLE>\r\n</TABLE>\r\n", {"begin 3"}},
      {3, 1, true, "<TABLE>\r\n<TR><TD>a</TD></TR>\r\n</TABLE>\r\n", {"begin 3", "next 2", "end"}},
  };
  for (const Case& c : cases) {
    ItemList list{{"a", "b", "c"}};
    THTMLDocument document;
    document.set_resolver(nullptr);
    // The resolver registers the block with the case's callbacks.
    class CaseResolver : public THTMLResolver {
     public:
      CaseResolver(ItemList& list, const Case& c) : list_(list), c_(c) {}
      int Resolve(THTMLDocument& document, const char*, int) override {
        if (list_.index >= 0) {
          document.Write(list_.items[static_cast<size_t>(list_.index)].c_str(), 1);
          return 1;
        }
        ListResolver::WriteMarker(document, "$ITEM$");
        document.AddRepeatBlock("$ITEM$", list_.Begin(c_.begin), list_.Next(c_.stop_at_once), list_.End(), c_.count);
        return 1;
      }

     private:
      ItemList& list_;
      const Case& c_;
    } resolver(list, c);
    document.set_resolver(&resolver);
    EXPECT_EQ(Expanded(document, table), c.html) << c.count << " " << c.begin;
    EXPECT_EQ(list.calls, c.calls) << c.count << " " << c.begin;
    EXPECT_EQ(list.index, -1);
    EXPECT_EQ(document.RepeatBlockCount(), 1);  // the records stay
  }
}

TEST(ExpandRepeatBlocks, PassesOverAMarkerThatIsGoneAndNullCallbacks) {
  THTMLDocument document;
  htmltest::WriteInPieces(document, "<UL><LI>one</LI></UL>");
  ItemList list{{"a"}};
  EXPECT_EQ(document.AddRepeatBlock("missing", list.Begin(), list.Next(), list.End(), 1), 1);
  EXPECT_EQ(document.AddRepeatBlock("one", nullptr, nullptr, nullptr, 5), 1);
  EXPECT_EQ(document.ExpandRepeatBlocks(), 1);
  EXPECT_TRUE(list.calls.empty());
  EXPECT_EQ(htmltest::HtmlOf(document), "<UL></UL>");  // null begin: the row is dropped

  THTMLDocument once;
  htmltest::WriteInPieces(once, "<P>x one</P>");
  once.AddRepeatBlock("one", [](int32_t*, int32_t) { return 1; }, nullptr, nullptr, 5);
  once.ExpandRepeatBlocks();
  EXPECT_EQ(htmltest::HtmlOf(once), "<P>x one</P>");  // null next: one row at most
}

// Nested lists: the outer row holds an inner list whose tag registers a
// block of its own each time the outer row is written, with the outer item
// in its marker. Those blocks are added while the expansion runs.
class NestedResolver : public THTMLResolver {
 public:
  int Resolve(THTMLDocument& document, const char* name, int length) override {
    const std::string variable(name, static_cast<size_t>(length));
    if (variable == "OUTER") {
      if (outer.index >= 0) return WriteText(document, "o" + outer.items[static_cast<size_t>(outer.index)]);
      ListResolver::WriteMarker(document, "$OUTER$");
      document.AddRepeatBlock("$OUTER$", outer.Begin(), outer.Next(), outer.End(), 2);
      return 1;
    }
    if (variable.rfind("INNER", 0) != 0) return 0;
    if (inner.index >= 0) return WriteText(document, variable.substr(6) + "." + inner.items[static_cast<size_t>(inner.index)]);
    if (outer.index < 0) {
      ListResolver::WriteMarker(document, "$INNER$");  // the outer rows resolve it
      return 1;
    }
    const std::string marker = "$INNER:" + outer.items[static_cast<size_t>(outer.index)] + "$";
    ListResolver::WriteMarker(document, marker);
    document.AddRepeatBlock(marker.c_str(), inner.Begin(), inner.Next(), inner.End(), 2);
    return 1;
  }
  static int WriteText(THTMLDocument& document, const std::string& text) {
    document.Write(text.data(), static_cast<int>(text.size()));
    return 1;
  }

  ItemList outer{{"A", "B"}};
  ItemList inner{{"1", "2"}};
};

TEST(ExpandRepeatBlocks, NestedRepeatsAddedWhileExpandingAreExpandedToo) {
  NestedResolver resolver;
  THTMLDocument document;
  document.set_resolver(&resolver);
  const std::string html = Expanded(document, "<UL><LI>$OUTER$<UL><LI>$INNER$</LI></UL></LI></UL>");
  EXPECT_EQ(html,
            "<UL><LI>oA<UL><LI>A.1</LI><LI>A.2</LI></UL></LI>"
            "<LI>oB<UL><LI>B.1</LI><LI>B.2</LI></UL></LI></UL>");
  EXPECT_EQ(html.find('$'), std::string::npos);  // no marker is left
  EXPECT_EQ(document.RepeatBlockCount(), 3);
}

TEST(ExpandRepeatBlocks, ATrailingUnclosedRowDoesNotDependOnEarlierRows) {
  // The second list's row has no end and the document is not complete, so
  // it is not expanded, whether or not the first list's rows were written
  // (each of which ends a pass of its own).
  const std::string text = "<UL><LI>$ITEM$</LI></UL><P>x $LAST$\n";
  for (int32_t first_count : {2, 0}) {
    ItemList list{{"a", "b"}};
    ItemList last{{"z"}};
    class Resolver : public THTMLResolver {
     public:
      Resolver(ItemList& list, ItemList& last, int32_t count) : items_(list, count), last_(last) {}
      int Resolve(THTMLDocument& document, const char* name, int length) override {
        if (std::string(name, static_cast<size_t>(length)) != "LAST") return items_.Resolve(document, name, length);
        ListResolver::WriteMarker(document, "$LAST$");
        document.AddRepeatBlock("$LAST$", last_.Begin(), last_.Next(), last_.End(), 1);
        return 1;
      }

     private:
      ListResolver items_;
      ItemList& last_;
    } resolver(list, last, first_count);
    THTMLDocument document;
    document.set_resolver(&resolver);
    const std::string html = Expanded(document, text);
    EXPECT_NE(html.find("<P>x $LAST$"), std::string::npos) << first_count << ": " << html;
    EXPECT_TRUE(last.calls.empty()) << first_count;
    EXPECT_EQ(document.flags() & THTMLDocument::kFlagComplete, 0);
  }
}

TEST(ExpandRepeatBlocks, ManyRowsInsertedInTheMiddleKeepTheirOrder) {
  ItemList list;
  for (int i = 0; i < 500; ++i) list.items.push_back("item" + std::to_string(i));
  ListResolver resolver(list, 500);
  THTMLDocument document;
  document.set_resolver(&resolver);
  const std::string html = Expanded(document, "head <UL><LI>$ITEM$</LI></UL> tail\n");
  std::string expected = "head <UL>";
  for (const std::string& item : list.items) expected += "<LI>" + item + "</LI>";
  EXPECT_EQ(html, expected + "</UL> tail\r\n");
}

}  // namespace
