#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameFolder;
struct FoundSave;
struct QuestRecord;
struct ReportSource;
struct SaveExtent;
struct SaveHeader;

// tallo-report's JSON: the report of a save, and the list of saves, each one
// document. The game's texts are turned from its character set into UTF-8; file
// names (and the suffixes in them) are the file system's, UTF-8 kept as it
// is and any other byte U+FFFD, with the name's own bytes beside it. So the
// document is always valid UTF-8; control bytes come out escaped.
// docs/tallo-report.schema.json describes both.

// The first member of both documents, "version": the layout they follow.
// Members may be added at any level without a new version, and a consumer
// passes over those it does not know; a member removed, or one whose meaning
// changes, raises it.
inline constexpr int kJsonVersion = 1;

// The report, written as the quests are read: the document's head once the
// save's header is known, then each quest as ReadQuests hands it on.
class QuestsJson {
public:
    // The report of the save that `source` names.
    explicit QuestsJson(const ReportSource& source);
    ~QuestsJson();
    QuestsJson(const QuestsJson&) = delete;
    QuestsJson& operator=(const QuestsJson&) = delete;

    // `extent` is how much there was of the save: one that ends early is
    // marked so ("endsEarly", "bytesRead", "bytesExpected").
    void Header(const std::string& title, const SaveHeader& header, const SaveExtent& extent);
    // `firstLine` is the quest's first line as the report shows it (with
    // the days left when asked for); empty for the record's own. Compared
    // with another save, each quest says whether it is new ("new").
    enum class QuestMark { None, Old, New };
    void Add(const QuestRecord& quest, std::string_view firstLine = {}, QuestMark mark = QuestMark::None);
    // After the quests: the list of those gone since the save compared with
    // ("gone"), each of the same shape as the quests, its days left counted
    // to this save's date, with the suffix of the save it was last seen in
    // ("lastSeen") and whether its deadline has passed ("expired").
    // StartGone starts the list, empty until AddGone adds to it.
    void StartGone();
    void AddGone(const QuestRecord& quest, std::string_view lastSeen, bool expired);
    // Ends the document, with a line feed, and writes it to `out`; false
    // when it could not be written.
    bool WriteTo(std::FILE* out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Writes the saves a scan found, each marked as a report of it is when it
// ends early (as the scan measures them with ScanExtents::Measured), and
// the suffix of the newest ("" for none), to `out`; false when they could
// not be written. A newest suffix that is not UTF-8 has its bytes beside
// it, as a file name does ("newestBytes").
bool WriteSaveListJson(std::FILE* out, const std::vector<FoundSave>& saves, const std::string& newestSuffix);

// A suffix given back to --save as the documents write it: a suffix that is
// not UTF-8 is written with U+FFFD for each byte that is not, which names no
// file. When no save has the suffix `given` but one save's suffix is written
// so, that save's suffix; otherwise (no such save, or several) `given`.
std::string SuffixAsWritten(const GameFolder& folder, const std::string& given);
