// The plot script: refused exactly for a path with a control character or a file name that
// begins with "<" or "$" or is "-", "+" or "++"; otherwise every line ends with CR LF and holds no
// other line break; no line holds a backquote, "#" or "@" outside quotes, an unescaped backquote
// inside double quotes or an undoubled quote inside single quotes, nor ends inside quotes; and the
// quoted names read back as the record path's directory and file name.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "plot/plot_script.h"

namespace {

struct Quoted {
    char quote;        // '\'' or '"'
    std::string text;  // as gnuplot reads it
};

// The strings of one line as gnuplot reads them, checking that the quoting is sound.
std::vector<Quoted> quotedStrings(std::string_view line) {
    std::vector<Quoted> strings;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        require(c != '`' && c != '#' && c != '@', "no backquote, \"#\" or \"@\" outside quotes");
        if (c != '\'' && c != '"') {
            continue;
        }
        Quoted quoted{c, {}};
        for (++i;; ++i) {
            require(i < line.size(), "no line ends inside quotes");
            if (c == '\'' && line[i] == '\'') {
                if (i + 1 < line.size() && line[i + 1] == '\'') {
                    quoted.text += '\'';
                    ++i;
                    continue;
                }
                break;
            }
            if (c == '"' && line[i] == '"') {
                break;
            }
            if (c == '"' && line[i] == '\\') {
                ++i;
                require(i < line.size(), "no line ends in an escape");
            } else {
                require(c != '"' || line[i] != '`', "no unescaped backquote inside double quotes");
            }
            quoted.text += line[i];
        }
        strings.push_back(quoted);
    }
    return strings;
}

std::vector<std::string_view> lines(std::string_view script) {
    std::vector<std::string_view> result;
    while (!script.empty()) {
        const std::size_t end = script.find("\r\n");
        require(end != std::string_view::npos, "every line ends with CR LF");
        const std::string_view line = script.substr(0, end);
        require(line.find_first_of("\r\n") == std::string_view::npos,
                "no line break inside a line");
        result.push_back(line);
        script.remove_prefix(end + 2);
    }
    return result;
}

std::size_t expectedLineCount(int layout) {
    switch (layout) {
        case 0:
            return 21;
        case 1:
            return 12;
        case 2:
            return 25;
        default:
            return 11;
    }
}

void checkScript(std::string_view path, int layout, PathConvention convention) {
    const char separator = convention == PathConvention::Windows ? '\\' : '/';
    const std::size_t last = path.rfind(separator);
    std::string directory(last == std::string_view::npos ? "" : path.substr(0, last));
    if (convention == PathConvention::Posix && last == 0) {
        directory = "/";
    }
    const std::string file(last == std::string_view::npos ? path : path.substr(last + 1));
    const bool refused = std::any_of(path.begin(), path.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20; }) ||
                         file.starts_with('<') || file.starts_with('$') || file == "-" ||
                         file == "+" || file == "++";

    const std::optional<std::string> script = plotScript(path, layout, convention);
    require(script.has_value() == !refused,
            "refused exactly for a control character or a name special to gnuplot");
    if (!script) {
        return;
    }
    const std::vector<std::string_view> scriptLines = lines(*script);
    require(scriptLines.size() == expectedLineCount(layout), "the layout's number of lines");
    require(scriptLines.back() == "pause -1", "the last line waits");
    for (std::size_t i = 0; i < scriptLines.size(); ++i) {
        const std::vector<Quoted> strings = quotedStrings(scriptLines[i]);
        if (i == 0) {
            require(scriptLines[0].starts_with("cd '") && strings.size() == 1 &&
                        strings[0].text == directory,
                    "the first line changes to the record's directory");
        }
        for (const Quoted& quoted : strings) {
            if (quoted.quote == '\'' && i > 0) {
                require(quoted.text == file, "every single-quoted name is the file name");
            }
            if (quoted.quote == '"' && scriptLines[i].starts_with("set terminal")) {
                require(quoted.text.ends_with(file), "a window title ends with the file name");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const int layout = static_cast<int>(input.choice(8)) - 2;
    const PathConvention convention =
        input.choice(2) == 0 ? PathConvention::Windows : PathConvention::Posix;
    const std::string path = input.rest();
    checkScript(path, layout, convention);
    return 0;
}
