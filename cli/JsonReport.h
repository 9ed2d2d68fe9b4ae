#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FoundSave;
struct QuestRecord;
struct ReportSource;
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

    void Header(const std::string& title, const SaveHeader& header);
    // `firstLine` is the quest's first line as the report shows it (with
    // the days left when asked for); empty for the record's own.
    void Add(const QuestRecord& quest, std::string_view firstLine = {});
    // Ends the document, with a line feed, and writes it to `out`; false
    // when it could not be written.
    bool WriteTo(std::FILE* out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Writes the saves a scan found, and the suffix of the newest ("" for
// none), to `out`; false when they could not be written.
bool WriteSaveListJson(std::FILE* out, const std::vector<FoundSave>& saves, const std::string& newestSuffix);
