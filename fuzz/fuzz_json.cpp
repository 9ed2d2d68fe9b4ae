// libFuzzer target: the JSON writer (see JsonInput in FuzzInput.h): a save's
// report, with quests of any texts and numbers, and a list of saves, with
// file names of any bytes. The writer forms each piece in room it sizes in
// advance; here every block is exactly that room, so that a write past it
// is caught at once.
//
// The document must be valid UTF-8 and one JSON value, read here by a plain
// reader of JSON, and must give back what went in: the version, every quest
// or save in its order, each game text decoded from the game's character
// set, each file name as its valid UTF-8 with U+FFFD for every other byte,
// and a name that is not UTF-8 also whole in "fileBytes" (base64).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/JsonReport.h"
#include "core/GameCharset.h"
#include "core/QuestRecord.h"
#include "core/Report.h"
#include "core/ReportWords.h"
#include "core/SaveScan.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"

namespace {

// ---- A plain reader of JSON -------------------------------------------------

struct Json {
    // The kind has to be compared along with the text: the string "5" and the number 5 both keep
    // "5" in text, and a Bool keeps the word true or false there.
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    std::string text;                // a string's UTF-8, a number's digits
    std::vector<Json> items;         // an array's, or an object's values
    std::vector<std::string> names;  // an object's names, beside its values

    // Looks a member up by a linear scan. With a repeated name the first one wins. An array,
    // string or number has no names, so asking one for a member ends in Broken just as a missing
    // member does; look through names by hand where absence is allowed.
    const Json& operator[](std::string_view key) const
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == key)
                return items[i];
        Broken("fuzz_json: no member \"%.*s\"", static_cast<int>(key.size()), key.data());
    }
};

// Appends code point c as UTF-8, with the leading bits in the first byte and six bits in each byte
// after it. U+00FC becomes 0xC0 | 3 and 0x80 | 0x3C, the bytes C3 BC. Surrogates are not refused
// here: string() has to join or reject them before it calls.
void PutUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // U+1F600 takes this branch and gives F0 9F 98 80.
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Recursive descent over one text, with at_ as the single cursor. Each step starts at the cursor
// and leaves it just past what it took, and a mismatch that cannot be another form goes to fail().
// The reader holds a view, so the text must outlive it.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Exactly one value may stand in the text. Blanks after it are skipped first, so the newline
    // that ends the document is no error, but a second value is.
    Json document()
    {
        Json value = read();
        space();
        if (at_ != text_.size())
            fail("text after the document");
        return value;
    }

private:
    // Being noreturn, it lets the callers go on without a return value or an else after the check.
    // The whole text is printed with an explicit length, as a view need not end in a NUL.
    [[noreturn]] void fail(const char* what) const
    {
        Broken("fuzz_json: not JSON at byte %zu: %s\n%.*s", at_, what, static_cast<int>(text_.size()), text_.data());
    }
    void space()
    {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\t' || text_[at_] == '\r'))
            ++at_;
    }
    // Moves the cursor only on a match, so read() can try null, true and false one after another
    // from the same place. At the end of the text substr gives an empty view, which matches no
    // word; at_ must not go past the end, or substr would throw.
    bool take(std::string_view word)
    {
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }
    std::uint32_t hex4()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i, ++at_) {
            if (at_ >= text_.size())
                fail("a cut \\u");
            const char c = text_[at_];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                fail("a bad \\u");
            value = value << 4 | static_cast<std::uint32_t>(digit);
        }
        return value;
    }
    // Call it with the cursor on the opening quote. Returns the text with its escapes resolved.
    // Bytes from 0x80 up are copied unchecked, which is enough because ReadDocument has tested the
    // whole document as UTF-8 before.
    std::string string()
    {
        std::string out;
        ++at_;  // the opening quote
        while (true) {
            if (at_ >= text_.size())
                fail("an unended string");
            // Unsigned, because with a signed char the bytes from 0x80 up would be negative and
            // fail the control byte test below.
            const auto c = static_cast<unsigned char>(text_[at_++]);
            if (c == '"')
                return out;
            // JSON allows these bytes in a string only as escapes, so a raw newline or NUL here
            // means that the writer left one unescaped.
            if (c < 0x20)
                fail("a control byte in a string");
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (at_ >= text_.size())
                fail("a cut escape");
            const char e = text_[at_++];
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                std::uint32_t code = hex4();
                if (code >= 0xD800 && code <= 0xDBFF) {
                    // The low half must follow at once; any other character in between leaves the
                    // high one alone, which stands for no code point.
                    if (!take("\\u"))
                        fail("a lone high surrogate");
                    const std::uint32_t low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF)
                        fail("a bad low surrogate");
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xDC00 && code <= 0xDFFF) {
                    fail("a lone low surrogate");
                }
                PutUtf8(out, code);
                break;
            }
            default:
                fail("an unknown escape");
            }
        }
    }
    // Picks the kind from the first character after the blanks and calls itself for the values
    // inside arrays and objects. Whatever is not an object, array, string or one of the three
    // words is tried as a number, so stray characters end there as a bad number.
    Json read()
    {
        space();
        if (at_ >= text_.size())
            fail("a missing value");
        Json value;
        const char c = text_[at_];
        if (c == '{') {
            value.kind = Json::Kind::Object;
            ++at_;
            space();
            // The empty object is settled before the loop, since the loop demands a name after the
            // brace and after every comma. So {"a":1,} fails at the closing brace.
            if (take("}"))
                return value;
            do {
                space();
                if (at_ >= text_.size() || text_[at_] != '"')
                    fail("a member without a name");
                std::string name = string();
                space();
                if (!take(":"))
                    fail("a member without a colon");
                // Name and value are pushed in pairs, which keeps names[i] beside items[i] for
                // operator[].
                value.names.push_back(std::move(name));
                value.items.push_back(read());
                space();
            } while (take(","));
            if (!take("}"))
                fail("an unended object");
        } else if (c == '[') {
            value.kind = Json::Kind::Array;
            ++at_;
            space();
            // As with objects, the empty array is taken here, so that in [1,] the closing bracket
            // is read as a value and fails.
            if (take("]"))
                return value;
            do {
                value.items.push_back(read());
                space();
            } while (take(","));
            if (!take("]"))
                fail("an unended array");
        } else if (c == '"') {
            value.kind = Json::Kind::String;
            value.text = string();
        } else if (take("null")) {
            value.kind = Json::Kind::Null;
        } else if (take("true")) {
            value.kind = Json::Kind::Bool;
            value.text = "true";
        } else if (take("false")) {
            value.kind = Json::Kind::Bool;
            value.text = "false";
        } else {
            // Whole numbers only, kept as their digits so that no size is lost in a conversion. In
            // 1.5 the run stops at the point, and the caller then fails because neither a comma
            // nor a closing bracket follows.
            value.kind = Json::Kind::Number;
            const std::size_t start = at_;
            if (at_ < text_.size() && text_[at_] == '-')
                ++at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
                ++at_;
            // No progress means no digit at all; a minus as the last character taken means a sign
            // without digits.
            if (at_ == start || text_[at_ - 1] == '-')
                fail("a bad number");
            value.text = std::string(text_.substr(start, at_ - start));
        }
        return value;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// ---- What the document must give back ----------------------------------------

// The length of the UTF-8 sequence at text[at], decoded and range-checked
// as a code point; 0 for none.
std::size_t SequenceAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The top bits of the lead byte tell the length: 110 for two bytes, 1110 for three, 11110 for
    // four. A continuation byte (0x80 to 0xBF) or one from 0xF8 up cannot lead and gives 0.
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 0;
    // A sequence cut off by the end of the text counts as none; this test also keeps the loop
    // below inside the text.
    if (length == 0 || at + length > text.size())
        return 0;
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. C3 BC gives 3, then 3 << 6 | 0x3C = 0xFC.
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    // The least code point that needs each length, indexed by the length. It refuses overlong
    // forms: C0 80 decodes to 0, below 0x80, and so is no sequence.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// An empty text counts as UTF-8, so an empty file name needs no "fileBytes".
bool IsUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceAt(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

// A file name as the document gives it.
std::string NameText(std::string_view name)
{
    std::string out;
    for (std::size_t at = 0; at < name.size();) {
        if (const std::size_t length = SequenceAt(name, at)) {
            out.append(name.substr(at, length));
            at += length;
        } else {
            // U+FFFD in UTF-8. One is put for each bad byte, not for each bad run: "a" followed by
            // a cut E2 82 gives "a" and two of them, because 82 is tried again on its own.
            out += "\xEF\xBF\xBD";
            ++at;
        }
    }
    return out;
}

// Collects six bits per character and gives out a byte as soon as eight are there. "/w==" is 63
// and 48: twelve bits, 0xFF0, of which the upper eight make the byte FF and the last four are
// dropped at the padding.
std::string FromBase64(std::string_view text)
{
    std::string out;
    std::uint32_t group = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // The length of 64 leaves the literal's closing NUL out of the search, so a NUL in the
        // text is refused instead of being found as digit 64.
        const char* at = std::char_traits<char>::find(digits, 64, c);
        if (!at)
            Broken("fuzz_json: '%c' in base64", c);
        // Older bits run off the top of the group. That does no harm, as at most twelve bits are
        // still wanted at a time.
        group = group << 6 | static_cast<std::uint32_t>(at - digits);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(group >> bits & 0xFF);
        }
    }
    return out;
}

// Compares whole strings, so texts that differ only after a NUL are told apart, although the
// message prints them just up to it.
void Expect(const Json& value, const std::string& expected, const char* what)
{
    if (value.kind != Json::Kind::String || value.text != expected)
        Broken("fuzz_json: %s is \"%s\", not \"%s\"", what, value.text.c_str(), expected.c_str());
}

// Checks one save object, for the report's "save" as well as for each entry of the list of saves.
void ExpectSave(const Json& save, std::string_view fileName, std::string_view suffix, const SaveHeader& header,
                const SaveExtent& extent)
{
    Expect(save["file"], NameText(fileName), "a file name");
    bool hasBytes = false;
    // Searched by hand because "fileBytes" may rightly be absent, where operator[] would abort.
    for (std::size_t i = 0; i < save.names.size(); ++i) {
        if (save.names[i] == "fileBytes") {
            hasBytes = true;
            if (FromBase64(save.items[i].text) != fileName)
                Broken("fuzz_json: fileBytes do not give the file name back");
        }
    }
    // The bytes must be given exactly when the name is not UTF-8, so the two flags being equal is
    // the error, in either direction.
    if (hasBytes == IsUtf8(fileName))
        Broken("fuzz_json: fileBytes %s for a name %s UTF-8", hasBytes ? "given" : "missing",
               IsUtf8(fileName) ? "in" : "not in");
    Expect(save["suffix"], NameText(suffix), "a suffix");
    const Json& texts = save["texts"];
    if (texts.items.size() != 2)
        Broken("fuzz_json: a save with %zu texts", texts.items.size());
    Expect(texts.items[0], Utf8FromGame(header.firstText), "a save's first text");
    Expect(texts.items[1], Utf8FromGame(header.secondText), "a save's second text");
    // A save that ends early says so, with its sizes.
    const Json& early = save["endsEarly"];
    if (early.kind != Json::Kind::Bool || (early.text == "true") != extent.endsEarly())
        Broken("fuzz_json: endsEarly is not what the save's sizes say");
    // The sizes are looked up only for a save that ends early, so a whole save may do without
    // these members.
    if (extent.endsEarly() && (save["bytesRead"].text != std::to_string(extent.size) ||
                               save["bytesExpected"].text != std::to_string(extent.needed)))
        Broken("fuzz_json: the sizes of a save that ends early are not those read");
}

// Runs the writer against a stream in memory and returns what it wrote. A writer that returns
// false ends the run.
std::string Written(const std::function<bool(std::FILE*)>& write)
{
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&data, &size);
    if (!out)
        Broken("fuzz_json: no memory stream");
    if (!write(out))
        Broken("fuzz_json: the document was not written");
    // The stream sets data and size for good only when flushed or closed, so it is closed before
    // they are read. The buffer then belongs to the caller, who copies it by its size, which keeps
    // any NUL, and frees it.
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
    return text;
}

Json ReadDocument(const std::string& text)
{
    // Walks the sequences itself instead of calling IsUtf8, to be able to name the offending byte.
    // It has to come before the Reader, which copies high bytes as they are.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceAt(text, at);
        if (length == 0)
            Broken("fuzz_json: the document is not UTF-8 at byte %zu:\n%s", at, text.c_str());
        at += length;
    }
    if (text.empty() || text.back() != '\n')
        Broken("fuzz_json: the document does not end its line");
    Json document = Reader(text).document();
    if (document["version"].text != std::to_string(kJsonVersion))
        Broken("fuzz_json: version %s", document["version"].text.c_str());
    return document;
}

// A quest's line as the report forms it, from the quest's names and the
// report's words: each byte of `recipe` below 6 stands for a name (item,
// giver, destination, delivery, direction, nearest town), any other for
// itself where the words can hold it: every byte in German, whose words
// have the game's letters, and in English only what its words are made of
// (letters, digits, blanks and punctuation), as the writer takes a line of
// plain names in ASCII words to be plain too.
std::string Composed(std::string_view recipe, const JsonQuestInput& quest, bool anyByte)
{
    // The order is the meaning of the recipe bytes 0 to 5; a change here changes what every recipe
    // composes.
    const std::string* names[] = {&quest.itemName,     &quest.giverName, &quest.destinationName,
                                  &quest.deliveryName, &quest.direction, &quest.nearestTown};
    std::string line;
    for (const char c : recipe) {
        // Unsigned, as a negative char would pass the test below and index before the table.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 6) {
            line += *names[byte];
            continue;
        }
        const bool word = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= '0' && byte <= '9') ||
                          std::string_view(" /().,:-#").find(c) != std::string_view::npos;
        if (anyByte || word)
            line += c;
    }
    return line;
}

// Builds a quests document from the input and reads it back. The writer is fed in a fixed order:
// header, the quests shown, the start of the gone list, the quests gone, then the output. The
// expected texts are worked out from the input, not from the records.
void CheckReport(const JsonInput& input)
{
    const ReportSource source{.savePath = input.savePath,
                              .saveSuffix = input.suffix,
                              .language = input.german ? ReportLanguage::German : ReportLanguage::English};
    QuestsJson json(source);
    json.Header(input.title, input.header, input.extent);
    // Given its full size now, because the records keep pointers into it; growing it later would
    // move the elements under them.
    std::vector<NearTown> near(input.quests.size());
    std::vector<QuestRecord> records;
    std::vector<std::string> formed;  // each quest's two lines and its first line apart
    // Three entries per quest, so quest 2 has its lines at 6 and 7 and its first line at 8. All
    // are formed before any record is filled, so no later push_back moves a string that a record
    // may refer to.
    for (const JsonQuestInput& q : input.quests)
        for (const std::string* recipe : {&q.lines[0], &q.lines[1], &q.firstLine})
            formed.push_back(Composed(*recipe, q, input.german));
    for (std::size_t i = 0; i < input.quests.size(); ++i) {
        const JsonQuestInput& q = input.quests[i];
        QuestRecord quest;
        quest.kind = static_cast<QuestKind>(q.kind + 1);  // the three kinds are 1 to 3
        quest.item = q.item;
        quest.itemName = q.itemName;
        quest.giver = q.giver;
        quest.giverName = q.giverName;
        quest.destination = q.destination;
        quest.destinationName = q.destinationName;
        quest.destinationIsTown = q.town;
        if (q.nearTown) {
            near[i].direction = q.direction;
            near[i].town = q.nearestTown;
            quest.nearTown = &near[i];
        }
        quest.delivery = q.delivery;
        quest.deliveryName = q.deliveryName;
        quest.noLimit = q.noLimit;
        quest.date = QuestDate{q.dates[0][0], q.dates[0][1], q.dates[0][2]};
        quest.from = QuestDate{q.dates[1][0], q.dates[1][1], q.dates[1][2]};
        quest.by = QuestDate{q.dates[2][0], q.dates[2][1], q.dates[2][2]};
        quest.lineCount = q.lineCount;
        // The line count may be 2 at most: a third line would reach the quest's separate first
        // line, at 3 * i + 2.
        for (int l = 0; l < q.lineCount; ++l)
            quest.lines[l] = formed[3 * i + static_cast<std::size_t>(l)];
        records.push_back(quest);
    }
    // Compared with another save, the quests of this one each marked, then
    // those gone in a list of their own.
    std::vector<std::size_t> shown, gone;
    // Both lists hold indices into input.quests and keep its order, which is how the document's
    // entries are matched to their quests below.
    for (std::size_t i = 0; i < input.quests.size(); ++i)
        (input.quests[i].gone ? gone : shown).push_back(i);
    for (const std::size_t i : shown) {
        const auto mark = !input.compared         ? QuestsJson::QuestMark::None
                          : input.quests[i].isNew ? QuestsJson::QuestMark::New
                                                  : QuestsJson::QuestMark::Old;
        json.Add(records[i], formed[3 * i + 2], mark);
    }
    // Called even when no quest is gone: in a comparison the document must have "gone" as an
    // array, if only an empty one.
    if (input.compared)
        json.StartGone();
    for (const std::size_t i : gone)
        json.AddGone(records[i], input.lastSeen, input.quests[i].expired);
    const std::string text = Written([&json](std::FILE* out) { return json.WriteTo(out); });
    const Json document = ReadDocument(text);
    // The document gives the file name without its folders: "SAVES/DKSAVE1.SAV" must come back as
    // "DKSAVE1.SAV". A path without a slash is the name itself.
    const std::size_t slash = input.savePath.rfind('/');
    ExpectSave(document["save"],
               slash == std::string::npos ? std::string_view(input.savePath)
                                          : std::string_view(input.savePath).substr(slash + 1),
               input.suffix, input.header, input.extent);
    // The title's save name is a file name, the rest the game's text.
    const std::string_view titleStart =
        WithWords(source.language, []<typename Words>(Words) { return Words::kTitleStart; });
    const std::string name = std::string(titleStart) + input.suffix;
    // The two parts are decoded differently: the suffix by NameText, as in a file name, the words
    // around it from the game's character set. A title that does not begin with the start words
    // and this suffix is taken as game text throughout.
    Expect(document["title"],
           input.title.starts_with(name) ? Utf8FromGame(titleStart) + NameText(input.suffix) +
                                               Utf8FromGame(std::string_view(input.title).substr(name.size()))
                                         : Utf8FromGame(input.title),
           "the title");
    const Json& quests = document["quests"];
    if (quests.items.size() != shown.size())
        Broken("fuzz_json: %zu quests, not %zu", quests.items.size(), shown.size());
    // The kind is compared too, as the string "true" would have the same text as the Bool.
    const auto flag = [](const Json& value, bool expected, const char* what) {
        if (value.kind != Json::Kind::Bool || value.text != (expected ? "true" : "false"))
            Broken("fuzz_json: %s is not %s", what, expected ? "true" : "false");
    };
    if (input.compared) {
        const Json& goneList = document["gone"];
        if (goneList.kind != Json::Kind::Array || goneList.items.size() != gone.size())
            Broken("fuzz_json: %zu quests gone, not %zu", goneList.items.size(), gone.size());
        // k is the place in the document's list, gone[k] the quest's place in the input, which
        // also finds its lines in formed.
        for (std::size_t k = 0; k < gone.size(); ++k) {
            const JsonQuestInput& q = input.quests[gone[k]];
            const Json& quest = goneList.items[k];
            Expect(quest["lastSeen"], NameText(input.lastSeen), "the save last seen in");
            flag(quest["expired"], q.expired, "\"expired\"");
            Expect(quest["giver"]["name"], Utf8FromGame(q.giverName), "a gone quest's giver");
            const Json& lines = quest["lines"];
            if (lines.items.size() != static_cast<std::size_t>(q.lineCount))
                Broken("fuzz_json: %zu lines gone, not %d", lines.items.size(), q.lineCount);
            for (int l = 0; l < q.lineCount; ++l)
                Expect(lines.items[static_cast<std::size_t>(l)],
                       Utf8FromGame(formed[3 * gone[k] + static_cast<std::size_t>(l)]), "a gone quest's line");
        }
    }
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const std::size_t i = shown[k];
        const JsonQuestInput& q = input.quests[i];
        const Json& quest = quests.items[k];
        if (input.compared)
            flag(quest["new"], q.isNew, "\"new\"");
        Expect(quest["giver"]["name"], Utf8FromGame(q.giverName), "a giver");
        Expect(quest["destination"]["name"], Utf8FromGame(q.destinationName), "a destination");
        // For a Raubritter quest the item's name is not looked up, so the document is free to
        // leave it out.
        if (static_cast<QuestKind>(q.kind + 1) != QuestKind::Raubritter)
            Expect(quest["item"]["name"], Utf8FromGame(q.itemName), "an item");
        if (q.nearTown)
            Expect(quest["destination"]["nearestTown"], Utf8FromGame(q.nearestTown), "a nearest town");
        const Json& lines = quest["lines"];
        if (lines.items.size() != static_cast<std::size_t>(q.lineCount))
            Broken("fuzz_json: %zu lines, not %d", lines.items.size(), q.lineCount);
        for (int l = 0; l < q.lineCount; ++l) {
            const std::string& firstLine = formed[3 * i + 2];
            Expect(lines.items[static_cast<std::size_t>(l)],
                   Utf8FromGame(l == 0 && !firstLine.empty() ? firstLine : formed[3 * i + static_cast<std::size_t>(l)]),
                   "a line");
        }
    }
}

// Writes the saves as a list and compares each entry with the save at the same place, so the
// writer must neither sort nor drop any.
void CheckList(const JsonInput& input)
{
    std::vector<FoundSave> saves;
    for (const JsonSaveInput& save : input.saves)
        saves.push_back(FoundSave{save.fileName, save.suffix, save.header, save.modified, save.extent});
    const std::string text = Written([&](std::FILE* out) { return WriteSaveListJson(out, saves, input.newest); });
    const Json document = ReadDocument(text);
    const Json& listed = document["saves"];
    if (listed.items.size() != saves.size())
        Broken("fuzz_json: %zu saves, not %zu", listed.items.size(), saves.size());
    for (std::size_t i = 0; i < saves.size(); ++i) {
        ExpectSave(listed.items[i], saves[i].fileName, saves[i].suffix, saves[i].header, saves[i].extent);
        // Only the type of the time is tested here, not its text.
        if (listed.items[i]["modified"].kind != Json::Kind::String)
            Broken("fuzz_json: a save's time is no string");
    }
    // With no saves "newest" must be there and be null, whatever input.newest holds; leaving it
    // out would abort in operator[].
    if (saves.empty() ? document["newest"].kind != Json::Kind::Null : false)
        Broken("fuzz_json: a newest save of no saves");
    if (!saves.empty())
        Expect(document["newest"], NameText(input.newest), "the newest suffix");
}

} // namespace

// Each input drives one of the two documents, chosen by its decoded list flag. A mismatch ends in
// Broken, so reaching the return means that every check held.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const JsonInput input = DecodeJsonInput(std::span<const std::uint8_t>(data, size));
    if (input.list)
        CheckList(input);
    else
        CheckReport(input);
    return 0;
}
