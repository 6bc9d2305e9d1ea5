#pragma once
// Texts with places for what they name: "%1", "%2", ... stand for the first, second, ... argument.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The pattern with its places filled in; a place without an argument stays as it is.
std::string fillIn(std::string_view pattern, const std::vector<std::string>& arguments);

// The arguments that fill the pattern's places to give the text, in the order of their numbers;
// nothing when the pattern does not give the text. A pattern without places gives only itself.
// Each place takes the shortest text that lets the rest match.
std::optional<std::vector<std::string>> argumentsIn(std::string_view pattern,
                                                    std::string_view text);

// How many characters of the pattern are its own text, not places: of two patterns that give a
// text, the one with more says more of it.
std::size_t literalLength(std::string_view pattern);
