// korvane-datakit: builds the game's data archives and looks into them.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "tools/datakit/archive_file.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/demo.h"
#include "tools/datakit/fuzz_seeds.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: korvane-datakit pack OUT.dat DIR   build an archive from the files of DIR\n"
    "       korvane-datakit list FILE.dat      print the directory of an archive or saved game\n"
    "       korvane-datakit demo DIR           write the demo data set DIR/lang.dat, DIR/main.dat\n"
    "       korvane-datakit fuzz-seeds DIR     write the fuzz targets' starting inputs, DIR/TARGET/*\n";

// Exit status 1 means the work itself failed; Usage returns 2 for a wrong command line.
int Fail(const std::string& message) {
    std::fprintf(stderr, "korvane-datakit: %s\n", message.c_str());
    return 1;
}

int Usage(const std::string& message) {
    std::fprintf(stderr, "korvane-datakit: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Escapes bytes outside printable ASCII, so a damaged name can't upset the terminal: byte 0x07
// comes out as \x07. The loop variable is unsigned because a signed char would turn bytes from
// 0x80 up into negative numbers.
std::string Printable(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            // Four characters of escape and the terminating NUL.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// Checks and loads every file before the archive is written, so a bad name, a clash or an
// unreadable file stops the run with OUT.dat untouched. Subfolders are passed over.
int Pack(const std::string& out, const std::string& dir) {
    std::error_code ec;
    // With the error code overload a missing path gives false instead of an exception.
    if (!fs::is_directory(dir, ec)) return Fail("'" + dir + "' is not a folder");
    std::vector<fs::path> files;
    // If the folder can't be opened the iterator starts at its end, so the loop is skipped and the
    // check of ec below reports the reason.
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        if (e.is_regular_file()) files.push_back(e.path());
    }
    if (ec) return Fail("cannot read the folder '" + dir + "': " + ec.message());
    // Directory iteration has no fixed order; sorting makes the entry order repeatable for the
    // same set of files.
    std::sort(files.begin(), files.end());

    datakit::ArchiveWriter archive;
    std::map<std::string, std::string> sources;   // entry name -> file name
    for (const fs::path& path : files) {
        const std::string fileName = path.filename().string();
        // The folded name is what gets stored, so the length and clash checks must use it and not
        // the name on disk.
        const std::string name = datakit::FoldEntryName(fileName);
        if (!datakit::IsValidEntryName(name)) {
            return Fail("'" + fileName + "' is longer than 12 characters; entry names have at most 12");
        }
        // emplace leaves an existing key alone, so on a clash it->second is still the earlier file
        // and the message can name both. This happens where file names differ only in case, such
        // as A.PAD and a.pad.
        auto [it, added] = sources.emplace(name, fileName);
        if (!added) return Fail("'" + it->second + "' and '" + fileName + "' are both the entry '" + name + "'");
        datakit::Bytes bytes;
        if (!datakit::ReadFileBytes(path.string(), &bytes)) return Fail("cannot read '" + path.string() + "'");
        archive.Add(name, std::move(bytes));
    }
    if (!archive.WriteFile(out)) return Fail("cannot write '" + out + "'");
    std::printf("%s: %zu entries\n", out.c_str(), archive.entries.size());
    return 0;
}

// Entries with a bad name or range are still listed, with a note; only a directory that
// ReadListing rejects ends in an error.
int List(const std::string& path) {
    datakit::Bytes bytes;
    if (!datakit::ReadFileBytes(path, &bytes)) return Fail("cannot read '" + path + "'");
    datakit::Listing listing;
    std::string error;
    if (!datakit::ReadListing(bytes, &listing, &error)) return Fail(path + ": not an archive or pack file: " + error);
    std::printf("%s: %u directory records, %zu entries, %zu bytes\n", path.c_str(), listing.count,
                listing.entries.size(), bytes.size());
    std::printf("%-14s %10s %10s\n", "name", "size", "offset");
    for (const datakit::Listing::Entry& e : listing.entries) {
        std::string note;
        if (!e.terminated) note += "  (name without terminator)";
        if (!e.inFile) note += "  (runs past the end of the file)";
        std::printf("%-14s %10u %10u%s\n", Printable(e.name).c_str(), e.size, e.offset, note.c_str());
    }
    return 0;
}

int Demo(const std::string& dir) {
    if (!datakit::WriteDemoSet(dir)) return Fail("cannot write the demo set into '" + dir + "'");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Drops the program name, so args[0] is the command and the size checks below count it: pack
    // with its two operands has size 3.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage("no command given");
    const std::string& command = args[0];
    // Help that was asked for goes to stdout with status 0, unlike the same text after a mistake,
    // which goes to stderr.
    if (command == "-h" || command == "--help" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "pack") {
        if (args.size() != 3) return Usage("pack takes OUT.dat and DIR");
        return Pack(args[1], args[2]);
    }
    if (command == "list") {
        if (args.size() != 2) return Usage("list takes one FILE.dat");
        return List(args[1]);
    }
    if (command == "fuzz-seeds") {
        if (args.size() != 2) return Usage("fuzz-seeds takes one DIR");
        if (!datakit::WriteFuzzSeeds(args[1])) return Fail("cannot write the fuzz seeds into '" + args[1] + "'");
        return 0;
    }
    if (command == "demo") {
        if (args.size() != 2) return Usage("demo takes one DIR");
        return Demo(args[1]);
    }
    return Usage("unknown command '" + command + "'");
}
