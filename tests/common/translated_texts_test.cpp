/*
 * Checks that translatedTexts runs the strings listed by eachText through the given function and
 * returns the other ones untouched.
 */
#include "common/translated_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Texts {
    std::string first = "jedna";
    std::string second = "dva";
    std::string path = "C:\\data";  // not a text to translate
};

// The pointers aim into the caller's object, so they are valid only while it lives.
std::vector<std::string*> eachText(Texts& texts) {
    return {&texts.first, &texts.second};
}

}  // namespace

TEST(TranslatedTexts, EveryListedTextTranslatedTheRestAsItWas) {
    Texts texts =
        translatedTexts(Texts{}, [](const std::string& text) { return "[" + text + "]"; });
    EXPECT_EQ(texts.first, "[jedna]");
    EXPECT_EQ(texts.second, "[dva]");
    EXPECT_EQ(texts.path, "C:\\data");
}
