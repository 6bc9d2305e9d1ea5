// A stand-in for gnuplot in the Windows tests: ShellExecuteA starts programs, not shell scripts.
// Writes its arguments, one a line, into args.txt in its working directory.
#include <fstream>

int main(int argc, char** argv) {
    std::ofstream out("args.txt", std::ios::binary);
    for (int i = 1; i < argc; ++i) {
        out << argv[i] << '\n';
    }
}
