#pragma once
// The texts of a struct of the Qt-free code in the language set: each text that eachText(texts)
// lists is replaced by what translate makes of it. Qt-free, so that every window can use it with
// the translation of its own.
#include <string>

template <typename Texts, typename Translate>
Texts translatedTexts(Texts texts, Translate translate) {
    for (std::string* text : eachText(texts)) {
        *text = translate(*text);
    }
    return texts;
}
