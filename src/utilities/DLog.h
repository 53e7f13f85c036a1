#pragma once
#include <string>

namespace Zub::Utilities {

// Colour-tagged console messages for development. The shipped game prints none of them.
struct DLog {
    static constexpr const char* BlueColor = "1982c4";
    static constexpr const char* GrayColor = "666666";
    static constexpr const char* YellowColor = "ffca3a";
    static constexpr const char* OrangeColor = "ffb300";
    static constexpr const char* GreenColor = "8ac926";
    static constexpr const char* Red = "E22121";

    static void PrintRed(const std::string& message) { PrintColored(message, Red); }
    static void PrintGray(const std::string& message) { PrintColored(message, GrayColor); }
    static void PrintOrange(const std::string& message) { PrintColored(message, OrangeColor); }
    static void PrintBlue(const std::string& message) { PrintColored(message, BlueColor); }
    static void PrintColored(const std::string& message, const std::string& color);
    // The message as a colour-tagged console line; "#" is put in front of a bare colour.
    static std::string Colored(const std::string& message, const std::string& color);
};

}  // namespace Zub::Utilities
