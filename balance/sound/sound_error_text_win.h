#pragma once
// waveOut's words for one of its error codes, in UTF-8 as the program's texts are.
#include <string>

std::string waveOutErrorText(unsigned result);
