// tallo-make-land [--force] DESCRIPTION OUTPUT: draws a map file of made-up
// land (DARKLAND.MAP) from a short text description of shapes. It reads the
// description and nothing else; the land comes from the shapes alone.

#include <cstdint>
#include <optional>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/Platform.h"
#include "tools/LandBuilder.h"
#include "tools/Utf8Path.h"

namespace {

// The limit is inclusive: a description of exactly 1048576 bytes is accepted, one byte more is
// refused. ReadDescription sizes its buffer from this, so changing the value also calls for new
// wording in its "more than 1 MiB" message.
constexpr std::size_t kLargestDescription = 1024 * 1024;

// Printed to standard output as the head of the help, and to standard error when the arguments are
// wrong.
constexpr const char* kUsage = "usage: tallo-make-land [--force] DESCRIPTION OUTPUT\n"
                               "       tallo-make-land --help\n";

void PrintHelp()
{
    std::cout << kUsage
              << "\n"
                 "Draws a map file of the game's land (DARKLAND.MAP: 327 cells a row, 931 rows,\n"
                 "each a terrain) from a short text description of shapes, for tests, the demo\n"
                 "game folder and pictures. It reads the description and nothing else: the land\n"
                 "is only what the shapes make. DESCRIPTION - reads standard input. An OUTPUT\n"
                 "that exists is replaced only with --force.\n"
                 "\n"
                 "The description has one shape a line, drawn in order, each over what is there;\n"
                 "the land starts as plains. '#' starts a comment.\n"
                 "\n"
                 "  fill TERRAIN                        every cell\n"
                 "  rect TERRAIN X0 Y0 X1 Y1            the cells from corner to corner, both included\n"
                 "  ellipse TERRAIN CX CY RX RY         the cells within RX of the centre across and RY\n"
                 "                                      up and down\n"
                 "  line TERRAIN X0 Y0 X1 Y1 [WIDTH]    a straight line, WIDTH cells wide (1 by default)\n"
                 "  polygon TERRAIN X1 Y1 X2 Y2 X3 Y3 ...  the cells inside the corners, joined in order\n"
                 "  point TERRAIN X Y                   one cell\n"
                 "\n"
                 "X counts the cells of a row from west (0) to east (326), Y the rows from north\n"
                 "(0) to south (930), as the places of a save do; the game draws a row 4 pixels\n"
                 "high and a cell 16 pixels wide, so an ellipse of RX 10 and RY 40 is round. The\n"
                 "parts of a shape beyond the map are left out; numbers lie between -10000 and\n"
                 "10000.\n"
                 "\n"
                 "TERRAIN is one of these names, or a terrain code from 0 to 31:\n";
    // Five a line: "  plains 0, ocean 1, river 2, ...".
    const auto names = TerrainNames();
    // Entries 0, 5, 10 and so on open a line with two blanks; entries 4, 9, 14 close one with a
    // comma and a line end. The test for the last entry comes first, so the list ends without a
    // comma even when its last line is full. The cast to int makes a code print as a number even
    // if its type is a character type.
    for (std::size_t i = 0; i < names.size(); ++i)
        std::cout << (i % 5 == 0 ? "  " : " ") << names[i].name << " " << int(names[i].code)
                  << (i + 1 == names.size() ? "\n" : i % 5 == 4 ? ",\n" : ",");
    std::cout << "\n"
                 "For example:\n"
                 "\n"
                 "  fill farmland\n"
                 "  rect ocean 0 0 326 80                  # the sea in the north\n"
                 "  ellipse forest 120 300 40 90\n"
                 "  polygon mountains 150 800 326 760 326 930 120 930\n"
                 "  line river 50 100 200 600 2\n"
                 "  point city 112 410\n";
}

// Whether the bytes read as text: no control characters but tabs and line
// ends. A map file or any other binary file given by mistake is refused
// before it is taken for shapes.
std::optional<std::size_t> FirstNonText(const std::string& text)
{
    // Gives the offset of the first offending byte, so the caller can name both the byte and its
    // place.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, a byte from 0x80 up would be negative and pass for a control
        // character below 0x20. As unsigned it gets through, so UTF-8 in a comment is allowed.
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
            return i;
    }
    // Empty text also ends here, so an empty description counts as text.
    return std::nullopt;
}

// Reads the whole description into text, from standard input when path is "-". On false, reason
// holds a phrase that main prints after the name of the input, and text must not be used: a
// refused binary file has already been copied into it.
bool ReadDescription(const std::string& path, std::string& text, std::string& reason)
{
    // Declared outside the branch because in may point to it until the read is done.
    std::ifstream file;
    std::istream* in = &std::cin;
    if (path != "-") {
        std::error_code ec;
        // A directory leaves ec clear and gives "not a file"; when the system reports an error,
        // its own message is shown instead.
        if (!std::filesystem::is_regular_file(PathFromUtf8(path), ec)) {
            reason = ec ? ec.message() : "not a file";
            return false;
        }
        file.open(PathFromUtf8(path), std::ios::binary);
        if (!file) {
            reason = "cannot be opened";
            return false;
        }
        in = &file;
    }
    std::vector<char> buffer(kLargestDescription + 1);
    // Asking for one byte beyond the limit tells a full-sized description from a longer one
    // without reading the rest. Input shorter than the buffer sets eofbit and failbit, which is
    // the normal case here, so only bad() counts as an error and gcount() gives the length.
    in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(in->gcount());
    if (in->bad()) {
        reason = "cannot be read";
        return false;
    }
    if (got > kLargestDescription) {
        reason = "more than 1 MiB, too long for a description";
        return false;
    }
    text.assign(buffer.data(), got);
    if (const auto at = FirstNonText(text)) {
        char byte[8];
        // For a zero byte at offset 3 the message reads "byte 0x00 at offset 3".
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[*at]));
        reason = "not a text description (byte " + std::string(byte) + " at offset " + std::to_string(*at) +
                 "); give the shapes of the land as text";
        return false;
    }
    return true;
}

} // namespace

// Exit codes: 0 for success or help, 1 when the input or output fails, 2 for wrong arguments. The
// description is read and drawn in full before the output is looked at, so a faulty one leaves an
// existing map untouched.
int main(int argc, char** argv)
{
    // Line ends and paths as on POSIX wherever it runs: "\n", and the
    // arguments in UTF-8.
    UseBinaryStandardStreams();
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    bool force = false;
    std::vector<std::string> paths;
    // Options may stand before, between or after the paths. They are taken in order, so --help
    // wins over an unknown option only when it comes first.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return 0;
        }
        // A lone "-" is too short to be an option and is kept as a path, which ReadDescription
        // takes as standard input.
        if (arg == "--force")
            force = true;
        else if (arg.size() > 1 && arg[0] == '-') {
            std::cerr << "tallo-make-land: unknown option " << arg << "\n" << kUsage;
            return 2;
        } else
            paths.emplace_back(arg);
    }
    if (paths.size() != 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string& descriptionPath = paths[0];
    const std::string& output = paths[1];
    const std::string shown = descriptionPath == "-" ? "standard input" : descriptionPath;

    std::string description;
    std::string reason;
    if (!ReadDescription(descriptionPath, description, reason)) {
        std::cerr << "tallo-make-land: " << shown << ": " << reason << "\n";
        return 1;
    }
    LandBuilder land;
    if (const auto error = DrawLandDescription(description, land)) {
        std::cerr << "tallo-make-land: " << shown << ": " << *error << "\n";
        return 1;
    }

    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing and needs --force. The type none means the status could not be found out; the write
    // is then tried, and reports its own failure.
    std::error_code ec;
    const auto type = std::filesystem::symlink_status(PathFromUtf8(output), ec).type();
    if (!force && type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none) {
        std::cerr << "tallo-make-land: " << output << " exists; give --force to replace it\n";
        return 1;
    }
    if (!land.write(output)) {
        std::cerr << "tallo-make-land: " << output << ": cannot be written\n";
        return 1;
    }
    return 0;
}
