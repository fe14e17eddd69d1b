/*
 * Builds the demo set once in memory, turns its entries into named seed inputs, and writes them as
 * one folder per target. A builder per target fills a sorted map from file name to bytes. It
 * copies entries through DemoEntry, damages the copies with Cut and With, and packs several files
 * into one input with JoinPieces. The demo set is passed as const, so builders do not affect one
 * another and can run in any order. The byte positions patched here must follow the writers'
 * layouts: if a layout moves, a seed still builds but no longer shows the damage in its name.
 */
#include "tools/datakit/fuzz_seeds.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "tools/datakit/archive_file.h"
#include "tools/datakit/demo.h"
#include "tools/datakit/pack_writer.h"
#include "tools/datakit/pad_writer.h"
#include "tools/datakit/rmp_writer.h"

namespace datakit {

namespace {

using Seeds = std::map<std::string, Bytes>;   // file name -> bytes

// Searches main before lang, so a name present in both gives main's bytes. An unknown name gives
// an empty entry instead of an error, which means a renamed demo entry quietly turns its seeds
// empty. The reference points into the set and lives as long as it does.
const Bytes& DemoEntry(const DemoSet& set, const std::string& name) {
    static const Bytes kNone;
    for (const ArchiveWriter* archive : {&set.main, &set.lang}) {
        for (const ArchiveWriter::Entry& e : archive->entries) {
            if (e.name == name) return e.bytes;
        }
    }
    return kNone;
}

// Takes its argument by value, so the caller's bytes stay whole. The min keeps resize from growing
// a short entry with zeros: cutting 2 bytes to 3 leaves 2.
Bytes Cut(Bytes bytes, size_t n) {
    bytes.resize(std::min(bytes.size(), n));
    return bytes;
}

// Overwrites in place from position at and keeps the length. Patch bytes that fall past the end
// are dropped, so an empty or very short entry passes through without an out-of-range write.
Bytes With(Bytes bytes, size_t at, std::initializer_list<uint8_t> patch) {
    for (uint8_t b : patch) {
        if (at < bytes.size()) bytes[at] = b;
        ++at;
    }
    return bytes;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The shapes of damage every reader meets: nothing, a few bytes, the entry
// cut in half and one byte short.
void AddCutForms(Seeds& seeds, const std::string& stem, const Bytes& whole) {
    // An existing seed of the same name is replaced, so stems must differ within one target. A
    // 9-byte entry gives forms of 9, 4, 8 and 3 bytes.
    seeds[stem] = whole;
    seeds[stem + "-half"] = Cut(whole, whole.size() / 2);
    if (!whole.empty()) seeds[stem + "-short"] = Cut(whole, whole.size() - 1);
    seeds[stem + "-three"] = Cut(whole, 3);
}

// The patches treat the archive as a 4-byte count at 0, then directory records with a 13-byte
// name, the size at +13 and the offset at +17. Adding 4 for the count puts the first record's size
// at 17 and its offset at 21.
Seeds ArchiveSeeds(const DemoSet& set) {
    ArchiveWriter w;
    for (const char* name : {"loftemps.dat", "fontsize.dat", "menu.pal", "tact0.wav", "jungle0.ma1", "jungle0.rmp"})
        w.Add(name, DemoEntry(set, name));
    const Bytes good = w.Build();
    Seeds s;
    AddCutForms(s, "archive", good);
    s["empty"] = {};
    s["count-huge"] = With(good, 0, {0xFF, 0xFF, 0xFF, 0xFF});
    // Six entries were added, so a count of 7 claims one record more than the directory has. The
    // single patched byte is the low one of the count.
    s["count-past-directory"] = With(good, 0, {7});
    s["offset-past-end"] = With(good, 4 + 17, {0xFF, 0xFF, 0xFF, 0x7F});
    s["size-past-end"] = With(good, 4 + 13, {0xFF, 0xFF, 0xFF, 0xFF});
    Bytes unterminated = good;
    // Fills the whole 13-byte name field, leaving no room for a terminating NUL. Unlike With, this
    // fill has no bounds check and relies on the archive holding at least 17 bytes.
    std::fill(unterminated.begin() + 4, unterminated.begin() + 4 + 13, 'a');
    s["name-unterminated"] = unterminated;
    // The same three letters that begin "loftemps.dat", the first entry added, so the name differs
    // in case alone.
    s["upper-case-name"] = With(good, 4, {'L', 'O', 'F'});
    return s;
}

Seeds GameDataSeeds(const DemoSet& set) {
    // The texts up to the last name table, so that every table is filled.
    const Bytes texts = Cut(DemoEntry(set, "texts.dat"), 2 + 400 * 200);
    // Thirty records of 208 bytes keep the seed small.
    const Bytes objects = Cut(DemoEntry(set, "objects.dat"), 30 * 208);
    const Bytes fontsize = DemoEntry(set, "fontsize.dat");
    auto archives = [](const Bytes& textsDat, const Bytes& objectsDat, const Bytes& fontsizeDat) {
        ArchiveWriter lang, main;
        lang.Add("texts.dat", textsDat);
        main.Add("objects.dat", objectsDat);
        main.Add("fontsize.dat", fontsizeDat);
        return std::vector<Bytes>{lang.Build(), main.Build()};
    };
    // Joins the language archive first and the main one second. The seeds below that build their
    // pieces by hand must keep this order.
    auto pair = [&](const Bytes& textsDat, const Bytes& objectsDat, const Bytes& fontsizeDat) {
        return JoinPieces(archives(textsDat, objectsDat, fontsizeDat));
    };
    const std::vector<Bytes> demo = archives(texts, objects, fontsize);
    Seeds s;
    s["demo"] = JoinPieces(demo);
    s["texts-one-byte"] = pair(Cut(texts, 1), objects, fontsize);
    // 37019 bytes: the 2 leading bytes, 185 whole records of 200, and 17 bytes of the next one.
    s["texts-part-record"] = pair(Cut(texts, 2 + 200 * 185 + 17), objects, fontsize);
    s["names-unterminated"] = pair(Bytes(2 + 400 * 200, 'x'), objects, fontsize);
    // 724 bytes, which is three whole records of 208 and 100 bytes of the fourth.
    s["objects-part-record"] = pair(texts, Cut(objects, 208 * 3 + 100), fontsize);
    s["fontsize-short"] = pair(texts, objects, Cut(fontsize, 3));
    s["fontsize-long"] = pair(texts, objects, Bytes(700, 9));
    // The empty first piece still gets its length of 0 from JoinPieces, so the main archive stays
    // in second place.
    s["lang-missing"] = JoinPieces({{}, demo[1]});
    s["lang-cut"] = JoinPieces({Cut(demo[0], demo[0].size() / 2), demo[1]});
    s["main-cut"] = JoinPieces({demo[0], Cut(demo[1], 30)});
    return s;
}

Seeds PackFileSeeds(const DemoSet& set) {
    PackWriter w;
    // More slots than the four entries added below, so the directory also has unused ones.
    w.slots = 8;
    w.Add("game", DemoEntry(set, "loftemps.dat"));
    w.Add("tiles", DemoEntry(set, "jungle0.ma1"));
    w.Add("units", Bytes(300, 7));
    w.Add("game", Bytes(5, 1));   // a repeated name: the first one is found
    const Bytes good = w.Build();
    Seeds s;
    AddCutForms(s, "pack", good);
    PackWriter big;
    big.slots = 2;
    big.Add("large", Bytes(151000, 3));   // more than the read buffer holds
    s["entry-past-buffer"] = big.Build();
    s["slots-huge"] = With(good, 0, {0xFF, 0xFF, 0xFF, 0x7F});
    // Replaces the two low bytes of the slot count, so 8 becomes 0x0140 = 320, more slots than the
    // directory was built with.
    s["slots-past-file"] = With(good, 0, {0x40, 0x01});
    s["offset-past-end"] = With(good, 4 + 17, {0xFF, 0xFF, 0xFF, 0xFF});
    // 0x7FFFFFF0 is still positive as a signed 32-bit number, but adding an offset of 16 or more
    // takes the sum past the signed range.
    s["size-past-end"] = With(good, 4 + 13, {0xF0, 0xFF, 0xFF, 0x7F});
    Bytes unterminated = good;
    std::fill(unterminated.begin() + 4, unterminated.begin() + 4 + 13, 'g');
    s["name-unterminated"] = unterminated;
    return s;
}

Seeds SettingsSeeds() {
    Seeds s;
    s["demo"] = Text(
        "forcenodrag=0\ngamespeed=4\ngamma=2\nmenubypen=1\nmusicoff=0\nmusicvolume=5\n"
        "runbydblclick=1\nscrollbypen=1\nshowborder=1\nsoundoff=0\nsoundvolume=5\nturnbypen=0\n");
    // 2147483648 is one more than a signed 32-bit integer holds; the last line has a key with
    // nothing after the equals sign.
    s["out-of-range"] = Text("gamespeed=9\ngamma=-1\nsoundvolume=0\nmusicvolume=2147483648\nmusicoff=\n");
    // The doubled backslashes put the escapes themselves into the file. \x6D is the letter m, so
    // the first key spells gamma once decoded; \x3D is an equals sign inside a key. The others are
    // a zero byte, an escape with one digit and one without hex digits.
    s["escapes"] = Text("gam\\x6Da=3\nsoundoff=\\x00\nmusicoff=\\x3\nturnbypen=\\xZZ\n\\x3D=1\n");
    s["no-equals"] = Text("gamespeed\n=4\ngamma==2\n");
    s["cut-off-line"] = Text("gamespeed=1\ngamma=3");
    s["crlf"] = Text("gamespeed=2\r\ngamma=1\r\n");
    // The second value is 255 characters long, 254 zeros and a 3, so its number is small although
    // its text is long.
    s["long-value"] = Text("gamma=" + std::string(300, '1') + "\ngamespeed=" + std::string(254, '0') + "3\n");
    Bytes nul = Text("gamespeed=3\ngamma=1\n");
    // Replaces the p of gamespeed. The zero is set afterwards because one inside the literal would
    // end the string there.
    nul[5] = 0;
    s["nul-inside"] = nul;
    s["empty"] = {};
    return s;
}

Seeds PaletteSeeds(const DemoSet& set) {
    Seeds s;
    AddCutForms(s, "tactical", DemoEntry(set, "tactical.pal"));
    Bytes longer = DemoEntry(set, "menu.pal");
    longer.push_back(1);
    s["one-byte-long"] = longer;
    s["empty"] = {};
    return s;
}

Seeds PictureSeeds(const DemoSet& set) {
    Seeds s;
    Bitmap8 small(9, 5, 3);
    small.Line(0, 0, 8, 4, 7);
    AddCutForms(s, "small", BuildPad(small));
    // A full-screen picture that holds only its first rows.
    s["screen-cut"] = Cut(DemoEntry(set, "startg.pad"), 4000);
    s["header-only"] = Cut(BuildPad(small), 4);
    s["zero-width"] = With(BuildPad(small), 0, {0, 0});
    // The first two bytes are patched as the width and the next two as the height: 65535 by 2 here
    // and 1 by 65535 below, both with the pixel data of the small picture.
    s["wide-and-short"] = With(BuildPad(small), 0, {0xFF, 0xFF, 2, 0});
    s["tall-and-short"] = With(BuildPad(small), 0, {1, 0, 0xFF, 0xFF});
    return s;
}

Seeds SpriteSetSeeds(const DemoSet& set) {
    Seeds s;
    const Bytes font = DemoEntry(set, "font.spr");
    const Bytes parts = DemoEntry(set, "jungle.mc1");
    s["font"] = JoinPieces({font, {}});
    s["font-and-parts"] = JoinPieces({font, parts});
    // Ten whole part records of 52 bytes, behind a frame set cut at 6000 bytes.
    s["unit-frames"] = JoinPieces({Cut(DemoEntry(set, "tanks.spr"), 6000), Cut(parts, 52 * 10)});
    s["frames-cut"] = JoinPieces({Cut(font, font.size() / 3), parts});
    s["count-huge"] = JoinPieces({With(font, 0, {0xFF, 0xFF}), parts});
    s["offset-past-end"] = JoinPieces({With(font, 2, {0xF0, 0xFF}), parts});
    // The part data is 51 bytes, one short of a single record.
    s["rows-unended"] = JoinPieces({Bytes{1, 0, 4, 0, 2, 0, 9, 9, 9}, Cut(parts, 51)});
    s["parts-part-record"] = JoinPieces({font, Cut(parts, 52 * 2 + 30)});
    s["parts-huge-frames"] = JoinPieces({font, Bytes(52 * 4, 0xFF)});
    return s;
}

Seeds TextSeeds(const DemoSet& set) {
    const Bytes font = DemoEntry(set, "font.spr");
    const Bytes widths = DemoEntry(set, "fontsize.dat");
    const Bytes texts = Cut(DemoEntry(set, "texts.dat"), 2 + 24 * 200);
    Seeds s;
    s["demo"] = JoinPieces({font, widths, texts});
    s["widths-short"] = JoinPieces({font, Cut(widths, 40), texts});
    Bytes backwards = widths;
    // 0xF0 read as a signed byte is -16, so the pen would move left after a glyph.
    std::fill(backwards.begin(), backwards.end(), 0xF0);   // negative advances
    s["widths-negative"] = JoinPieces({font, backwards, texts});
    // Lowers the frame count to 40. As frame c is the glyph of code c, codes from 40 up, the
    // letters among them, fall outside the set.
    s["glyphs-few"] = JoinPieces({With(font, 0, {40, 0}), widths, texts});
    // Starts at 2 to skip the leading bytes and hit the first text. All four codes lie outside
    // 32..126, where the demo font has empty frames.
    s["texts-high-codes"] = JoinPieces({font, widths, With(texts, 2, {0xFF, 0xC8, 0x80, 0x7F})});
    return s;
}

Seeds MapBlockSeeds(const DemoSet& set) {
    Seeds s;
    AddCutForms(s, "jungle0", DemoEntry(set, "jungle0.ma1"));
    s["large"] = DemoEntry(set, "jungle11.ma1");
    s["header-only"] = Cut(DemoEntry(set, "jungle0.ma1"), 3);
    s["size-huge"] = With(DemoEntry(set, "jungle0.ma1"), 0, {0xFF, 0xFF, 0xFF});
    s["no-levels"] = With(DemoEntry(set, "jungle0.ma1"), 2, {0});
    // The 3-byte header is set to 10, 10 and 1 below, and 400 bytes are 4 for each of the 10 x 10
    // x 1 cells. The size therefore agrees and the part numbers are what is out of the ordinary.
    s["parts-past-sets"] = Bytes(3 + 400, 0xF0);
    s.at("parts-past-sets")[0] = 10;
    s.at("parts-past-sets")[1] = 10;
    s.at("parts-past-sets")[2] = 1;
    return s;
}

Seeds RouteSeeds(const DemoSet& set) {
    Seeds s;
    AddCutForms(s, "jungle0", DemoEntry(set, "jungle0.rmp"));
    s["large"] = DemoEntry(set, "jungle11.rmp");
    RouteRecord wild;
    wild.y = 250;
    wild.x = 9;
    wild.levelFromTop = 200;
    // Targets 250 and 249 are far beyond the three records written below.
    wild.links[0].target = 250;
    wild.links[1].target = 0;
    wild.links[2].target = kLinkToEast;
    wild.links[3].target = kLinkToNorth;
    wild.links[4].target = 249;
    RouteRecord edge;
    edge.links[0].target = kLinkToWest;
    edge.links[1].target = kLinkToSouth;
    edge.links[2].target = 1;
    edge.sizeClass = 200;
    edge.rank = 200;
    s["off-map-and-odd-links"] = BuildRmp({edge, wild, edge});
    // Two records take 48 bytes; keeping 47 leaves the second one byte short.
    s["part-record"] = Cut(BuildRmp({edge, edge}), 24 + 23);
    return s;
}

Seeds LoftSeeds(const DemoSet& set) {
    const Bytes templates = DemoEntry(set, "loftemps.dat");
    const Bytes shapes = Cut(DemoEntry(set, "unitloft.dat"), 4096);
    Seeds s;
    s["demo"] = JoinPieces({templates, shapes});
    // With 2 bytes to a template row, 33 bytes are sixteen rows and one stray byte.
    s["odd-sizes"] = JoinPieces({Cut(templates, 33), Cut(shapes, 1)});
    s["templates-missing"] = JoinPieces({{}, shapes});
    s["one-row"] = JoinPieces({Cut(templates, 2), Cut(shapes, 3)});
    return s;
}

Seeds LightMapSeeds(const DemoSet& set) {
    Seeds s;
    AddCutForms(s, "lightmap", DemoEntry(set, "lightmap.dat"));
    Bytes longer = DemoEntry(set, "lightmap.dat");
    longer.push_back(0);
    s["one-byte-long"] = longer;
    return s;
}

Seeds ShowShipSeeds(const DemoSet& set) {
    Seeds s;
    AddCutForms(s, "showship", DemoEntry(set, "showship.dat"));
    s["grid-huge"] = With(DemoEntry(set, "showship.dat"), 0, {0xFF, 0xFF, 0xFF, 0xFF});
    s["grid-empty"] = With(DemoEntry(set, "showship.dat"), 0, {0, 0, 5, 0});
    // A 4 by 4 grid size with no cells after it.
    s["size-only"] = Bytes{4, 0, 4, 0};
    return s;
}

Seeds SoundSeeds(const DemoSet& set) {
    const Bytes wav = DemoEntry(set, "tact0.wav");
    const Bytes song = DemoEntry(set, "back0.it");
    Seeds s;
    s["demo"] = JoinPieces({wav, song});
    s["wav-cut"] = JoinPieces({Cut(wav, 40), song});
    // In the common 44-byte WAV header the data length stands at 40. The cut to 40 bytes above
    // ends just before that field.
    s["wav-data-past-end"] = JoinPieces({With(wav, 40, {0xFF, 0xFF, 0xFF, 0x7F}), song});
    s["it-cut"] = JoinPieces({wav, Cut(song, 200)});
    // 0xC0 is the size of the fixed module header, so the order list and the offset tables are
    // gone. The 200-byte cut above keeps 8 bytes more.
    s["it-header-only"] = JoinPieces({wav, Cut(song, 0xC0)});
    s["both-empty"] = JoinPieces({{}, {}});
    return s;
}

Seeds ScriptSeeds() {
    Seeds s;
    s["every-command"] = Text(
        "# a comment\nwait 100\ntap 120 160\ndown 10 20\nmove 30 40\nup\nkey A\nkeydown left\nkeyup left\n"
        "focus off\nfocus on\ncapture frame.png\nwait-raise 500\nclose\n");
    s["bad-key"] = Text("key Q\n");
    // Twenty nines exceed even an unsigned 64-bit number.
    s["number-overflow"] = Text("wait 99999999999999999999\ntap -1 5\n");
    s["missing-words"] = Text("tap 10\nwait\n");
    s["crlf-and-blanks"] = Text("\r\n  wait 5\r\n\t\ntap 1 2 \r\n");
    s["long-line"] = Text("capture " + std::string(5000, 'x') + ".png\n");
    Bytes nul = Text("wait 10\nkey B\n");
    // Replaces the space between the command and its number.
    nul[4] = 0;
    s["nul-inside"] = nul;
    return s;
}

bool WriteSeeds(const std::filesystem::path& dir, const Seeds& seeds) {
    std::error_code ec;
    // The result is judged by ec, not by the return value, which is false when the folder is
    // already there.
    std::filesystem::create_directories(dir, ec);
    if (ec) return false;
    for (const auto& [name, bytes] : seeds) {
        if (!WriteFileBytes((dir / name).string(), bytes)) return false;
    }
    return true;
}

}  // namespace

// Pieces of 3 and 5 bytes give 4 + 3 + 5 = 12 bytes. The last piece has no length, so an empty one
// adds nothing, and an empty list gives an empty result.
Bytes JoinPieces(const std::vector<Bytes>& pieces) {
    Bytes out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i + 1 < pieces.size()) PutU32(out, static_cast<uint32_t>(pieces[i].size()));
        out.insert(out.end(), pieces[i].begin(), pieces[i].end());
    }
    return out;
}

bool WriteFuzzSeeds(const std::string& dir) {
    const DemoSet set = BuildDemoSet();
    const std::filesystem::path base(dir);
    // The seeds are built in full before the first file is written. A failed write then stops the
    // loop and leaves the earlier files on disk.
    const std::pair<const char*, Seeds> targets[] = {
        {"archive", ArchiveSeeds(set)},      {"game_data", GameDataSeeds(set)},
        {"pack_file", PackFileSeeds(set)},   {"settings", SettingsSeeds()},
        {"palette", PaletteSeeds(set)},      {"picture", PictureSeeds(set)},
        {"sprite_set", SpriteSetSeeds(set)}, {"map_block", MapBlockSeeds(set)},
        {"route_file", RouteSeeds(set)},     {"loft_data", LoftSeeds(set)},
        {"light_map", LightMapSeeds(set)},   {"show_ship", ShowShipSeeds(set)},
        {"sound_set", SoundSeeds(set)},      {"script", ScriptSeeds()},
        {"text", TextSeeds(set)},
    };
    for (const auto& [target, seeds] : targets) {
        if (!WriteSeeds(base / target, seeds)) return false;
    }
    return true;
}

}  // namespace datakit
