// The survey fragments shipped with the program: on a question's page each
// shows every answer of the question.
#include <gtest/gtest.h>

#include <string>

#include "engine/html/tags/tag_engine.h"
#include "tests/html_vocabulary/vocabulary_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using vocabtest::VocabularyTest;

// Renders a text as the page of one survey question, so that the tests can check what the fragment
// tags in it write. QuestionPage makes the question current in the engine's shared cursor and then
// hands the text to Page of the base fixture, which is why the tags carry no object prefix.
class FragmentTest : public VocabularyTest {
 public:
  // The page of the question "Colour", as its own page sees it: the
  // current object.
  std::string QuestionPage(const std::string& text) {
    TTagEngine& engine = TTagEngine::Instance();
    // The list must exist before index 0 can select a question from it, and both steps must come
    // before Page, whose tags read the current object.
    engine.objects().EnsureList(kKindSurveyQuestion, engine.DataFolder());
    engine.objects().cursor().set_current(0);
    return Page(text);
  }
};

// Blue has two votes and Red one, so the shares 2/3 and 1/3 are expected as 67% and 33%.
TEST_F(FragmentTest, GraphShowsABarPerAnswerAsWideAsItsShare) {
  const std::string row =
      "<!--StartFragment--><TR>\n<TD WIDTH=\"30%\">%s</TD>\n<TD WIDTH=\"55%\"><TABLE BORDER=\"0\" CELLSPACING=\"0\" "
      "CELLPADDING=\"0\" WIDTH=\"%p\"><TR><TD BGCOLOR=\"%c\" HEIGHT=\"14\"></TD></TR></TABLE></TD>\n"
      "<TD WIDTH=\"15%\" ALIGN=\"right\">%p (%n)</TD>\n</TR>\n<!--EndFragment-->";
  auto answer = [&row](const char* subject, const char* percentage, const char* colour, const char* count) {
    std::string text = row;
    // The search restarts until a hole is gone, because %p occurs twice in a row: as the bar's
    // width and as text. A value must not contain its own hole, or the loop would never end.
    for (const auto& [hole, value] : {std::pair{"%s", subject}, {"%p", percentage}, {"%c", colour}, {"%n", count}})
      for (size_t at = text.find(hole); at != std::string::npos; at = text.find(hole)) text.replace(at, 2, value);
    return text;
  };
  EXPECT_EQ(QuestionPage("<BODY>$QUESTION_GRAPH$</BODY>"),
            "<BODY><TABLE CLASS=\"survey-graph\" BORDER=\"0\" CELLSPACING=\"4\" CELLPADDING=\"0\" WIDTH=\"100%\">\n" +
                answer("Blue", "67%", "#0080ff", "2") + answer("Red", "33%", "#ff0000", "1") + "</TABLE>\n</BODY>");
}

// The buttons share the question's subject as their NAME, so a browser lets a visitor pick only
// one of them.
TEST_F(FragmentTest, RadioButtonsNameTheQuestionAndCarryTheAnswers) {
  EXPECT_EQ(QuestionPage("<FORM>$QUESTION_ANSWERS_RADIO_BUTTON$</FORM>"),
            "<FORM><DIV CLASS=\"survey-answers\">\n"
            "<!--StartFragment--><LABEL><INPUT TYPE=\"radio\" NAME=\"Colour\" VALUE=\"Blue\"> Blue</LABEL><BR>\n"
            "<!--EndFragment-->"
            "<!--StartFragment--><LABEL><INPUT TYPE=\"radio\" NAME=\"Colour\" VALUE=\"Red\"> Red</LABEL><BR>\n"
            "<!--EndFragment--></DIV>\n</FORM>");
}

// Here the question's name belongs to the SELECT and appears once; only the OPTION lines repeat.
TEST_F(FragmentTest, DropDownOffersEveryAnswer) {
  EXPECT_EQ(QuestionPage("<FORM>$QUESTION_ANSWERS_DROPDOWN_MENU$</FORM>"),
            "<FORM><SELECT CLASS=\"survey-answers\" NAME=\"Colour\">\n"
            "<!--StartFragment--><OPTION VALUE=\"Blue\">Blue</OPTION>\n<!--EndFragment-->"
            "<!--StartFragment--><OPTION VALUE=\"Red\">Red</OPTION>\n<!--EndFragment--></SELECT>\n</FORM>");
}

// The brackets and bars around the tags make three empty results visible as [||].
TEST_F(VocabularyTest, WithoutTheFragmentFilesTheFragmentTagsWriteNothing) {
  TTagProcessor processor;
  settings_->SetString("Program directory", site_.path().c_str());
  RegisterTags(processor, *settings_, {}, nullptr);
  EXPECT_EQ(tagtest::Generate(processor, "<P>[$QUESTION_GRAPH$|$QUESTION_ANSWERS_RADIO_BUTTON$|"
                                         "$QUESTION_ANSWERS_DROPDOWN_MENU$]</P>"),
            "<P>[||]</P>");
}

}  // namespace

namespace {

// Two copies on one page must equal two single renderings, so the rows of the first may not take
// in the second.
TEST_F(FragmentTest, EachFragmentRepeatsOnlyItsOwnRows) {
  const std::string once = QuestionPage("<FORM>$QUESTION_ANSWERS_DROPDOWN_MENU$</FORM>");
  const std::string page = QuestionPage("<FORM>$QUESTION_ANSWERS_DROPDOWN_MENU$</FORM><FORM>$QUESTION_ANSWERS_DROPDOWN_MENU$</FORM>");
  EXPECT_EQ(page, once + once);
  // Rendering once more shows that the page with two copies left nothing behind in the engine.
  const std::string twice = QuestionPage("<FORM>$QUESTION_ANSWERS_DROPDOWN_MENU$</FORM>");
  EXPECT_EQ(twice, once);
}

}  // namespace

namespace {

TEST_F(FragmentTest, AQuestionPageWithAllThreeFragmentsParsesWithoutAnError) {
  const std::string page = QuestionPage(
      "<!DOCTYPE html>\n<HTML><HEAD><TITLE>$QUESTION$</TITLE></HEAD><BODY>\n$QUESTION_GRAPH$\n"
      "<FORM ACTION=\"$SURVEY_SUBMIT$\" METHOD=\"post\" ENCTYPE=\"application/x-www-form-urlencoded\">\n"
      "$QUESTION_ANSWERS_RADIO_BUTTON$\n$QUESTION_ANSWERS_DROPDOWN_MENU$\n<INPUT TYPE=\"submit\" VALUE=\"Vote\">\n"
      "</FORM>\n</BODY></HTML>\n");
  const std::string path = folder_.File("question.htm");
  qvtest::WriteFile(path, page);
  // Starts at -1 so that a command that never sets it fails the last check.
  int exit_code = -1;
  EXPECT_EQ(qvtest::RunCommand("/usr/bin/python3 " QV_SOURCE_DIR "/tests/html_vocabulary/html5lib_strict.py " + path +
                                   " 2>&1",
                               &exit_code),
            "valid\n")
      << page;
  EXPECT_EQ(exit_code, 0);
}

}  // namespace
