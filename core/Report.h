#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileError.h"
#include "core/GameFiles.h"
#include "core/GameFolder.h"
#include "core/LandMap.h"
#include "core/QuestMap.h"
#include "core/QuestRecord.h"
#include "core/ReportBuilder.h"
#include "core/ReportLanguage.h"
#include "core/TextStore.h"

// The quest report of one save, as a value: built once from the save and the
// item list, then read by everything that shows, prints, pages or exports it
// without going back to the game's files.
//
// Its texts are the game's bytes, kept in storage of the report's own: the
// views it hands out stay valid for as long as the report lives, also when
// it is moved. It cannot be copied.
class Report {
public:
    // One open quest: its record (texts viewed in the report's storage) and
    // where its lines start among the report's lines (0 in a report loaded
    // without lines).
    struct Quest {
        QuestRecord record;
        int firstLine = 0;
        // Where the quest sends the party first, its destination, on the
        // game's map; none for a place beyond the save's place table.
        std::optional<PlacePoint> site;
    };

    Report() = default;
    Report(Report&&) noexcept = default;
    Report& operator=(Report&&) noexcept = default;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // "Quests for DKSAVE<suffix>.SAV <text> <text> <y>/<m>/<d>  hour <h>",
    // in the report's language.
    const std::string& title() const { return title_; }
    // Where the save's suffix, a file name's own bytes, stands in the title
    // and in the page headings made of it.
    NameSpan titleName() const { return TitleNameSpan(saveSuffix_, language_); }
    // The language of the report's own words, as it was loaded: what its
    // pages, days left and notices are worded in too.
    ReportLanguage language() const { return language_; }
    // What stands between "DKSAVE" and ".SAV" in the save's name, and the
    // save's path relative to the game folder, as it was read.
    const std::string& saveSuffix() const { return saveSuffix_; }
    const std::string& savePath() const { return savePath_; }
    const SaveHeader& header() const { return header_; }

    // The open quests in the save's order.
    const std::vector<Quest>& quests() const { return quests_; }

    // The report's lines in one long page: each quest's one or two lines
    // followed by a separator "  " (two blanks). No line holds a line end.
    int lineCount() const { return static_cast<int>(lines_.size()); }
    std::string_view line(int i) const { return lines_[static_cast<std::size_t>(i)]; }
    const std::vector<std::string_view>& lines() const { return lines_; }

    // The game's date in the save, as the report shows dates.
    QuestDate gameDate() const { return QuestDate{header_.year, header_.month + 1, header_.day}; }
    // The days from the game's date to the quest's deadline; none for a
    // quest without a limit, or when either date is none of the calendar.
    std::optional<int> daysLeft(const Quest& quest) const;
    bool late(const Quest& quest) const;
    // Where the party is on the game's map; none when the position lies off it.
    std::optional<PlacePoint> party() const;

    // The town the party stands on, or the one nearest to it in the
    // wilderness and where the party lies from it (a direction number, as
    // CompassDirection gives it); no town when the position lies off the
    // map or the save holds no towns.
    struct PartyPlace {
        int town = -1;
        bool atTown = false;
        std::string townName;  // the game's bytes
        int direction = 0;
    };
    const PartyPlace& partyPlace() const { return partyPlace_; }

    // The places and quests of the save as the quest map draws them; empty
    // unless the report was loaded with its map.
    const QuestMap& map() const { return *map_; }
    // The land under the map, read from the game folder's map file with the
    // map, or why there is none; null unless the report was loaded with its
    // map.
    const std::shared_ptr<const LandMapRead>& land() const { return land_; }

    // The save's size, and the size its own counts say it has (header,
    // blocks, events and places): a save that ends early reads as zeros
    // past its end, and still gives its report.
    const SaveExtent& saveExtent() const { return saveExtent_; }
    bool endsEarly() const { return saveExtent_.endsEarly(); }

private:
    friend class ReportMaker;
    friend std::optional<FileError> LoadReport(const GameFolder&, const struct ReportSource&, Report&);

    std::string title_;
    std::string saveSuffix_;
    std::string savePath_;
    ReportLanguage language_ = ReportLanguage::English;
    SaveHeader header_;
    PartyPlace partyPlace_;
    std::vector<Quest> quests_;
    std::vector<std::string_view> lines_;
    std::vector<std::unique_ptr<NearTown>> near_;
    std::unique_ptr<QuestMap> map_ = std::make_unique<QuestMap>();
    std::shared_ptr<const LandMapRead> land_;
    SaveExtent saveExtent_;
    TextStore texts_;
};

// The days from `today` to the quest's deadline, as Report::daysLeft.
std::optional<int> DaysLeft(const QuestDate& today, const QuestRecord& quest);

// Where the party is on the game's map by the save's header; none when the
// position lies off the map (x 0 to 326, y 0 to 930).
std::optional<PlacePoint> PartyOnMap(const SaveHeader& header);

// What changed from one report to the next, as following the saves tells
// it: the quests of `after` that `before` did not have, and how many of
// `before`'s are gone. A quest is the same quest when its kind, item,
// giver, destination and both dates are the same.
struct QuestChanges {
    std::vector<int> added;  // indices in after.quests()
    int done = 0;
    std::vector<int> gone;   // the done ones, as indices in before.quests(), in its order
};
QuestChanges CompareQuests(const Report& before, const Report& after);

// What a report is to be made of: the save (its path relative to the game
// folder and its suffix, as the folder scan gives them), whether its quest
// map is wanted too, whether its lines are, and the language of the
// report's own words. What only draws the quests'
// places and dates (the quest map written to a file) needs no lines nor the
// names they are formed of: a report loaded without lines has neither
// (lineCount() 0; every record without lines, its names empty and no
// nearest town), only its title, header, quests and map.
struct ReportSource {
    std::string savePath;
    std::string saveSuffix;
    bool withMap = false;
    bool withLines = true;
    ReportLanguage language = ReportLanguage::English;
};

// Reads the save and the item list once each and makes the report. The
// error names the file that could not be opened, or the save when it
// changed on disk while it was read (its size, time or file no longer those
// it was opened with); `report` is then left as it was.
std::optional<FileError> LoadReport(const GameFolder& folder, const ReportSource& source, Report& report);
