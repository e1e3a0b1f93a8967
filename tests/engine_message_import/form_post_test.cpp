// The form parser on its own: fields however the data is cut, the limits of
// names and values, and where decoding stops.
#include "engine/tasks/form_post.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The fields of data fed in pieces of piece bytes; finished unless told.
Fields Parse(const std::string& data, size_t piece, bool finish = true) {
  Fields fields;
  TFormParser parser([&](const char* name, const char* value) { fields.emplace_back(name, value); });
  for (size_t at = 0; at < data.size(); at += piece) {
    parser.Feed(data.data() + at, static_cast<int32_t>(std::min(piece, data.size() - at)));
  }
  if (finish) parser.Finish();
  return fields;
}

TEST(FormParser, FieldsAreTheSameHoweverTheDataIsCut) {
  const std::string data = "Subject=Hello+there&Content=A%2BB&Size=12K&Favourite+colour=Dark+blue&q=x?%41&empty=&=v";
  const Fields expected = {{"Subject", "Hello there"},
                           {"Content", "A+B"},
                           {"Size", "12K"},
                           {"Favourite colour", "Dark blue"},
                           {"q", "x?%41"},
                           {"empty", ""},
                           {"", "v"}};
  for (size_t piece : {1, 2, 7, 128, 4096}) EXPECT_EQ(Parse(data, piece), expected) << piece;
}

TEST(FormParser, NamesAreDecodedAsBrowsersEncodeThem) {
  // A survey question's name is the radio buttons' field name; a browser
  // encodes "&", "=", "?", "+" and bytes above 0x7F in it (here the page's
  // Windows-1252 "\xE9").
  const Fields expected = {{"Favourite colour?", "Dark blue"}, {"Salt & pepper = 2+2", "Yes"}, {"Caf\xE9", "Non"}};
  EXPECT_EQ(Parse("Favourite+colour%3F=Dark+blue&Salt+%26+pepper+%3D+2%2B2=Yes&Caf%E9=Non", 5), expected);
}

TEST(FormParser, TheMailsLineEndsAndWrapsAreNotPartOfTheFields) {
  const Fields expected = {{"Favourite colour", "Dark blue"}, {"Content", "two\r\nlines"}};
  for (const std::string data : {"Favourite+colour=Dark+blue&Content=two%0D%0Alines\r\n",
                                 "Favourite+col\r\nour=Dark+bl\nue&Con\r\ntent=two%0D%0Alines\r\n\r\n"}) {
    for (size_t piece : {1, 5, 4096}) EXPECT_EQ(Parse(data, piece), expected) << data << " in pieces of " << piece;
  }
}

TEST(FormParser, NamesAndValuesKeepTheirRoomAndANameWithoutValueIsDropped) {
  const std::string long_name(200, 'n'), long_value(1500, 'v');
  const Fields fields = Parse(long_name + "=" + long_value + "+++&tail", 128);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].first, std::string(TFormParser::kNameRoom, 'n'));
  EXPECT_EQ(fields[0].second, std::string(TFormParser::kValueRoom, 'v'));
}

TEST(FormParser, AStoppedReaderDropsTheValueItWasReading) {
  EXPECT_EQ(Parse("a=12&b=3", 3, false), (Fields{{"a", "12"}}));
  EXPECT_EQ(Parse("a=12&b=3", 3, true), (Fields{{"a", "12"}, {"b", "3"}}));
}

}  // namespace
