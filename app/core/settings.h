#pragma once
// The two settings kept between runs in the settings file: the port name and gnuplot's path.
#include <string>

extern std::string PortName;
extern std::string GnuplotPath;
