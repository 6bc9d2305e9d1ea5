#pragma once
// The language of the windows made next; Czech again at the end.
#include <string>

#include "app/translation.h"

class InLanguage {
public:
    explicit InLanguage(const std::string& language) { setLanguage(language); }
    ~InLanguage() { setLanguage("cs"); }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
};
