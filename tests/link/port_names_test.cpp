/*
 * Checks how a port name is read and which ports a search tries. comNumber accepts COM in capitals
 * with a number from 1 that has no leading zero, and portSearchNames puts the system's higher
 * ports behind COM1 to COM10.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "link/port_names.h"

namespace {

TEST(PortNames, NumberOfAComName) {
    const std::pair<std::string, std::optional<int>> cases[] = {
        {"COM1", 1},
        {"COM10", 10},
        {"COM255", 255},
        {"COM0", std::nullopt},
        {"COM01", std::nullopt},
        {"com1", std::nullopt},
        {"COM", std::nullopt},
        {"COM1x", std::nullopt},
        {" COM1", std::nullopt},
        {"COM-1", std::nullopt},
    };
    for (const auto& [name, number] : cases) {
        EXPECT_EQ(comNumber(name), number) << name;
    }
}

// The expected list of a search: the low ten are in it whether the system lists them or not.
std::vector<std::string> firstTenAnd(std::vector<std::string> higher) {
    std::vector<std::string> names;
    for (int n = 1; n <= 10; ++n) {
        names.push_back("COM" + std::to_string(n));
    }
    names.insert(names.end(), higher.begin(), higher.end());
    return names;
}

// COM15, COM100, COM12 and COM3 give the first ten, then COM12, COM15 and COM100. COM3 is not
// repeated, and COM100 comes last by number although as text it would come first.
TEST(PortNames, TheSearchTriesTheFirstTenThenTheSystemsHigherPortsInNumberOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> system;
        std::vector<std::string> searched;
    };
    const Case cases[] = {
        {"no port listed", {}, firstTenAnd({})},
        {"only low ports listed", {"COM1", "COM3", "COM10"}, firstTenAnd({})},
        {"higher ports in number order, not text order",
         {"COM15", "COM100", "COM12", "COM3"},
         firstTenAnd({"COM12", "COM15", "COM100"})},
        {"a port listed twice is tried once", {"COM12", "COM12"}, firstTenAnd({"COM12"})},
        {"COM256 is the highest tried",
         {"COM257", "COM256", "COM11"},
         firstTenAnd({"COM11", "COM256"})},
        {"other names left out",
         {"LPT1", "com12", "COM012", "ports.txt", "COM13"},
         firstTenAnd({"COM13"})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(portSearchNames(c.system), c.searched) << c.name;
    }
}

}  // namespace
