#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/html/html_creators.h"
#include "engine/html/html_document.h"
#include "engine/html/html_resolver.h"
#include "tests/html_support/document_dump.h"

namespace {

using htmltest::Describe;
using htmltest::WriteInPieces;
using Elements = std::vector<std::string>;
using Values = std::map<std::string, std::string>;

// Resolves the names it knows by writing their values; refuses the others.
// Records every call with whether it came from inside markup.
class MapResolver : public THTMLResolver {
 public:
  explicit MapResolver(Values values = {}) : values_(std::move(values)) {}
  int Resolve(THTMLDocument& document, const char* name, int length) override {
    const std::string key(name, static_cast<size_t>(length));
    calls.push_back(key + (document.InTag() ? "@tag" : ""));
    const auto it = values_.find(key);
    if (it == values_.end()) return 0;
    document.Write(it->second.data(), static_cast<int>(it->second.size()));
    return 1;
  }
  std::vector<std::string> calls;

 private:
  Values values_;
};

Elements Tokenize(const std::string& text, THTMLResolver* resolver = nullptr) {
  THTMLDocument document;
  document.set_resolver(resolver);
  WriteInPieces(document, text);
  return Describe(document);
}

TEST(Tokenizer, SeparatesWordsBlanksLineBreaksAndTags) {
  struct Case { std::string input; Elements expected; } cases[] = {
      {"Hello , world", {"w:Hello", "w:,", "w:world"}},
      {"a b", {"w:a", "w:b"}},  // one blank between two words is implied
      {" lead", {"s", "w:lead"}},
      {"x <B>y</B> z", {"w:x", "s", "t:B", "w:y", "e:B", "s", "w:z"}},
      {"<B> x", {"t:B", "s", "w:x"}},
      {"a<b>c", {"w:a", "t:b", "w:c"}},
      {"a\r\nb", {"w:a", "b", "w:b"}},
      {"\n\n", {"b", "b"}},
      {"<A\r\nHREF=x>", {"t:A  HREF=x#7"}},
      {"<!--a\r\nb-->", {"t:!--a\r\nb--#16"}},
      {"<>", {}},
      {"</>", {"e:"}},
      {"</P >", {"e:P #2"}},
      {"<a<b>", {"t:a<b"}},
      {"<a href='x>y'>", {"t:a href='x#7", "w:y'>"}},  // no validation: the first ">" closes
      {"a\tb", {"w:a\tb"}},
      {std::string("a\0b", 3), {std::string("w:a\0b", 5)}},
      {"\xE9t\xE9 \x80", {"w:\xE9t\xE9", "w:\x80"}},
      {"$5.00", {"w:$5.00"}},  // no resolver: no variables
      {"\xBBNAME\xAB", {"w:\xBBNAME\xAB"}},
      {"<A HREF=\xBBU\xAB>", {"t:A HREF=\xBBU\xAB#7"}},  // without a resolver the bytes stay
      {"<A HREF", {}},  // an unfinished tag is dropped
  };
  for (const Case& c : cases) EXPECT_EQ(Tokenize(c.input), c.expected) << c.input;
}

// Each blank of the text leaves exactly one space element, except the one
// blank between two words that the renderings put back.
TEST(Tokenizer, EveryBlankComesBackOnce) {
  struct Case { std::string input; Elements expected; } cases[] = {
      {"a  b", {"w:a", "s", "s", "w:b"}},
      {"a   b", {"w:a", "s", "s", "s", "w:b"}},
      {"</b> <i>", {"e:b", "s", "t:i"}},  // a blank between two tags: one space
      {"</b>  <i>", {"e:b", "s", "s", "t:i"}},
      {"a <i>", {"w:a", "s", "t:i"}},
      {"a  <i>", {"w:a", "s", "s", "t:i"}},
      {"a \r\nb", {"w:a", "s", "b", "w:b"}},  // a blank before a line end
      {"trail ", {"w:trail", "s"}},
      {"see <B", {"w:see", "s"}},
      // Indentation and empty lines between tags and words, taken in one go.
      {"<p>\r\n\r\n    <i>", {"t:p#2", "b", "b", "s", "s", "s", "s", "t:i"}},
      {"a\n  b", {"w:a", "b", "s", "s", "w:b"}},
      {"a \n \n b", {"w:a", "s", "b", "s", "b", "s", "w:b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokenize(c.input), c.expected) << c.input;
}

TEST(Tokenizer, LineFeedsOutsideMarkupSetTheOwnLineBreaksFlag) {
  struct Case { std::string input; bool own_line_breaks; } cases[] = {
      {"a\r\nb", true}, {"a\nb", true}, {"a\rb", false}, {"<A\nB>", false}, {"<!--\n-->", false},
  };
  for (const Case& c : cases) {
    THTMLDocument document;
    WriteInPieces(document, c.input);
    EXPECT_EQ((document.flags() & THTMLDocument::kFlagOwnLineBreaks) != 0, c.own_line_breaks) << c.input;
    EXPECT_NE(document.flags() & THTMLDocument::kFlagComplete, 0);
  }
}

TEST(TokenizerVariables, ARefusedVariableComesBackAsLiteralText) {
  struct Case { std::string input; Elements expected; std::vector<std::string> calls; } cases[] = {
      {"$NAME$", {"w:$NAME$"}, {"NAME"}},
      {"a $B C$ d", {"w:a", "w:$B C$", "w:d"}, {"B C"}},
      {"$A  \r\n B$", {"w:$A B$"}, {"A B"}},    // blanks collapse, carriage returns vanish
      {"$ A$", {"w:$ A$"}, {" A"}},             // an empty name takes a first blank
      {"$$", {"w:$$"}, {""}},
      {"$A$$B$", {"w:$A$$B$"}, {"A", "B"}},      // two refused variables side by side
      {"x$A\xABy", {"w:x$A$y"}, {"A"}},          // 0xAB closes a variable anywhere
      {"see $NAM", {"w:see", "w:$NAM"}, {}},     // unfinished: stays as text
      {"<A HREF=$NAM", {}, {}},                  // ... inside the dropped tag
      {"<A HREF=\"$U$\">", {"t:A HREF=\"$U$\"#7"}, {"U@tag"}},
      {"<A HREF=\xBBU\xAB>", {"t:A HREF=$U$#7"}, {"U@tag"}},
  };
  for (const Case& c : cases) {
    MapResolver refuse_all;
    EXPECT_EQ(Tokenize(c.input, &refuse_all), c.expected) << c.input;
    EXPECT_EQ(refuse_all.calls, c.calls) << c.input;
  }
}

TEST(TokenizerVariables, AResolvedValueJoinsTheWordOrTagAroundIt) {
  MapResolver resolver(Values{{"A", "1"}, {"S", "1 2"}, {"U", "page.htm"}, {"N", "$A$-$A$"}, {"L", "x\ny"}});
  struct Case { std::string input; Elements expected; } cases[] = {
      {"x$A$y", {"w:x1y"}},
      {"x$S$y", {"w:x1", "w:2y"}},
      {"<A HREF=\"$U$\">go</A>", {"t:A HREF=\"page.htm\"#7", "w:go", "e:A#7"}},
      {"<IMG SRC=\xBBU\xAB>", {"t:IMG SRC=page.htm#15"}},
      {"$N$", {"w:1-1"}},  // a value may hold variables of its own
      {"$L$", {"w:x", "b", "w:y"}},
      {"$A$ $A$", {"w:1", "w:1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokenize(c.input, &resolver), c.expected) << c.input;
}

TEST(TokenizerVariables, NamesAreLimitedTo256Bytes) {
  const std::string name256(256, 'n');
  {
    MapResolver resolver(Values{{name256, "ok"}});
    EXPECT_EQ(Tokenize("$" + name256 + "$", &resolver), Elements{"w:ok"});
  }
  {
    // The 257th byte gives the variable up: "$", the 256 bytes and that byte
    // come back as text, and the variable state ends there.
    MapResolver resolver(Values{{"A", "1"}});
    EXPECT_EQ(Tokenize("$" + name256 + "xyz $A$", &resolver), (Elements{"w:$" + name256 + "xyz", "w:1"}));
    EXPECT_EQ(resolver.calls, std::vector<std::string>{"A"});
  }
}

TEST(TokenizerVariables, TheLiteralFlagKeepsBlanksAndDollarsInTheWord) {
  MapResolver resolver(Values{{"X", "value"}});
  THTMLDocument document;
  document.set_resolver(&resolver);
  document.SetFlags(THTMLDocument::kFlagLiteral);
  document.BeginWrite();
  document.Write("a b $X$<I x=$X$>", 16);
  document.ClearFlags(THTMLDocument::kFlagLiteral);
  document.Write(" $X$", 4);
  document.EndWrite();
  EXPECT_EQ(Describe(document), (Elements{"w:a b $X$", "t:I x=$X$", "s", "w:value"}));
  EXPECT_EQ(resolver.calls, std::vector<std::string>{"X"});
}

TEST(TokenizerOverflow, AWordKeepsItsFirst4096BytesAndCountsTheRest) {
  THTMLDocument document;
  WriteInPieces(document, std::string(4100, 'x') + " next <" + std::string(5000, 't') + ">");
  const Elements elements = Describe(document);
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_EQ(elements[0], "w:" + std::string(4096, 'x'));
  EXPECT_EQ(elements[1], "w:next");
  EXPECT_EQ(elements[2], "s");
  EXPECT_EQ(elements[3], "t:" + std::string(4096, 't'));
  EXPECT_EQ(document.dropped_bytes(), 4 + 904);
}

TEST(Tokenizer, WritesAtTheInsertionPointAndMovesItAlong) {
  THTMLDocument document;
  WriteInPieces(document, "e0 e1 e2 e3 e4");
  document.set_insertion_point(3);
  WriteInPieces(document, "new1 new2");
  EXPECT_EQ(Describe(document), (Elements{"w:e0", "w:e1", "w:e2", "w:new1", "w:new2", "w:e3", "w:e4"}));
  EXPECT_EQ(document.insertion_point(), 5);
}

TEST(Tokenizer, PassesAppendAndClearEmptiesTheDocument) {
  THTMLDocument document;
  WriteInPieces(document, "one");
  WriteInPieces(document, "two\n");
  EXPECT_EQ(Describe(document), (Elements{"w:one", "w:two", "b"}));
  document.set_insertion_point(1);
  document.Clear();
  EXPECT_EQ(document.ElementCount(), 0);
  EXPECT_EQ(document.flags(), 0);
  EXPECT_EQ(document.insertion_point(), -1);
  EXPECT_EQ(document.newest_time().Year(), 1900);
}

TEST(Tokenizer, InsertsAndRemovesElementsDirectly) {
  THTMLDocument document;
  WriteInPieces(document, "a b c d");
  EXPECT_EQ(document.InsertElement(THTMLSpaceCreator(), 1), 1);
  EXPECT_EQ(document.InsertElement(THTMLWordCreator("z", 1), -1), 5);
  document.RemoveElements(2, 4);
  EXPECT_EQ(Describe(document), (Elements{"w:a", "s", "w:d", "w:z"}));
  document.RemoveElements(3, 99);
  EXPECT_EQ(Describe(document), (Elements{"w:a", "s", "w:d"}));
}

// Removing half of a large document moves the rest once (element by
// element it took many seconds) and keeps it in order.
TEST(Tokenizer, RemovesALargeRangeOfElements) {
  THTMLDocument document;
  std::string text;
  for (int i = 0; i < 160000; ++i) text += "w" + std::to_string(i) + " ";
  WriteInPieces(document, text);
  ASSERT_EQ(document.ElementCount(), 160001);  // and the trailing blank
  document.RemoveElements(40000, 120000);
  ASSERT_EQ(document.ElementCount(), 80001);
  EXPECT_EQ(Describe(document.Element(39999)), "w:w39999");
  EXPECT_EQ(Describe(document.Element(40000)), "w:w120000");
  EXPECT_EQ(Describe(document.Element(80000)), "s");
  document.RemoveElements(-5, 2);
  EXPECT_EQ(Describe(document.Element(0)), "w:w2");
  document.RemoveElements(80000, 70000);  // an empty range removes nothing
  EXPECT_EQ(document.ElementCount(), 79999);
}

// Every way of cutting a text into two pieces, and byte by byte, gives the
// same records as the text written at once.
TEST(Tokenizer, TheResultDoesNotDependOnWherePiecesEnd) {
  const std::string text =
      "Caf\xE9  au <A HREF=\"$U$\" TITLE=\"\t\">lait</A>\r\n<!-- keep\r\n -->$X$ x$A$y \xBB <IMG SRC=\xBBU\xAB>"
      " $" + std::string(300, 'n') + " $B C$ end\r\n\r\n    <P>  \n  $NAM";
  MapResolver resolver(Values{{"U", "p.htm"}, {"A", "1 2"}, {"X", "$A$"}});
  THTMLDocument whole;
  whole.set_resolver(&resolver);
  WriteInPieces(whole, text);
  const std::string expected = htmltest::RecordBytes(whole);
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    THTMLDocument split;
    split.set_resolver(&resolver);
    split.BeginWrite();
    split.Write(text.data(), static_cast<int>(cut));
    split.Write(text.data() + cut, static_cast<int>(text.size() - cut));
    split.EndWrite();
    ASSERT_EQ(htmltest::RecordBytes(split), expected) << "cut at " << cut;
  }
  THTMLDocument bytewise;
  bytewise.set_resolver(&resolver);
  WriteInPieces(bytewise, text, 1);
  EXPECT_EQ(htmltest::RecordBytes(bytewise), expected);
}

TEST(Tokenizer, IgnoresEmptyAndNegativeCounts) {
  THTMLDocument document;
  document.BeginWrite();
  document.Write("abc", 0);
  document.Write("abc", -5);
  document.EndWrite();
  EXPECT_EQ(document.ElementCount(), 0);
}

}  // namespace
