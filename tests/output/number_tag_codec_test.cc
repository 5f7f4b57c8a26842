#include "output/number_tag_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "output/area_numbers.h"

namespace plovix {
namespace {

std::string encoded(std::string_view tag) {
  std::string word;
  appendEncodedTag(tag, &word);
  return word;
}

std::string decoded(std::string_view word) {
  std::string tag = "left over";
  decodeTag(word, &tag);
  return tag;
}

TEST(NumberTagCodec, WritesTheBytesTheReaderWouldLoseAsEscapes) {
  struct Case {
    const char* name;
    std::string tag;
    std::string word;
  };
  const Case cases[] = {
      {"an ordinary tag", "R50.FILES-x_1", "R50.FILES-x_1"},
      {"the empty tag", "", "%"},
      {"the escape byte", "%", "%25"},
      {"a vertical tab", "ECHO\v7", "ECHO%0B7"},
      {"blank and tab", "A B\tC", "A%20B%09C"},
      {"LF, FF and CR", "\n\f\r", "%0A%0C%0D"},
      {"NUL", std::string("A\0B", 3), "A%00B"},
      {"DEL", "A\x7f", "A%7F"},
      {"bytes from 0x80 on stand for themselves", "\x80\xc3\x84\xff", "\x80\xc3\x84\xff"},
      {"printable ASCII stands for itself", "!\"#$&'()*+,-./:;<=>?@[\\]^_`{|}~",
       "!\"#$&'()*+,-./:;<=>?@[\\]^_`{|}~"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encoded(c.tag), c.word) << c.name;
    EXPECT_EQ(decoded(c.word), c.tag) << c.name;
  }
}

// A word the writer never writes still reads as some tag: what an older
// program or an editor left.
TEST(NumberTagCodec, ReadsAPercentSignThatStartsNoEscapeAsItself) {
  struct Case {
    const char* name;
    std::string word;
    std::string tag;
  };
  const Case cases[] = {
      {"at the end", "100%", "100%"},
      {"one digit after it", "A%4", "A%4"},
      {"lower-case digits", "A%0b", "A%0b"},
      {"two of them", "%%41", "%A"},
      {"not a hexadecimal digit", "100%OK", "100%OK"},
      {"an escape of a byte that needs none", "%41%ff", "A%ff"},
  };
  for (const Case& c : cases) EXPECT_EQ(decoded(c.word), c.tag) << c.name;
}

// Each of the 256 byte values alone, between others and all in one tag:
// the word is one the reader takes as one word, and it reads back as the tag.
TEST(NumberTagCodec, EveryByteValueComesBack) {
  std::string all;
  for (int value = 0; value < 256; ++value) {
    char byte = static_cast<char>(value);
    all.push_back(byte);
    for (const std::string& tag :
         {std::string(1, byte), "A" + std::string(1, byte) + "z", std::string(3, byte)}) {
      std::string word = encoded(tag);
      for (char c : word) {
        EXPECT_FALSE(isSpaceByte(static_cast<unsigned char>(c)) ||
                     isControlByte(static_cast<unsigned char>(c)))
            << "byte " << value;
      }
      EXPECT_EQ(decoded(word), tag) << "byte " << value;
    }
  }
  EXPECT_EQ(decoded(encoded(all)), all);
  // Through the number file: the tag of every byte value finds its number;
  // A to Z fold into a to z, so those stand for both.
  std::string file;
  for (int value = 0; value < 256; ++value) {
    if (value >= 'A' && value <= 'Z') continue;
    file += encoded(std::string(1, static_cast<char>(value))) + " " + std::to_string(value) + "\n";
  }
  file += encoded(all) + " 256\n";
  std::unique_ptr<AreaNumbers> book;
  Status parsed = AreaNumbers::parse(file, &book);
  ASSERT_TRUE(parsed.ok()) << parsed.reason() << " at line " << parsed.line();
  for (int value = 0; value < 256; ++value) {
    if (value >= 'a' && value <= 'z') continue;  // asked for as A to Z
    int folded = value >= 'A' && value <= 'Z' ? value + ('a' - 'A') : value;
    EXPECT_EQ(book->numberFor(std::string(1, static_cast<char>(value)), 1), folded)
        << "byte " << value;
  }
  EXPECT_EQ(book->numberFor(all, 1), 256);
  EXPECT_TRUE(book->newNumbers().empty());
}

}  // namespace
}  // namespace plovix
