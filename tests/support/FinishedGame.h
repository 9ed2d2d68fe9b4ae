#pragma once

#include <string>

#include <QtGlobal>

#include "TempGameFolder.h"
#include "ui/ReportDocument.h"

// Games whose party has earlier saves, some quests of which are gone by its
// newest save: what Show Finished is to find.

// Writes SAVES/DKSAVE<suffix>.SAV, written `second` seconds into 2020.
inline void WriteTimedSave(const TempGameFolder& folder, const std::string& suffix, const SaveBuilder& save, int second)
{
    const std::string path = "SAVES/DKSAVE" + suffix + ".SAV";
    folder.writeSave(path, save);
    folder.setModified(path, (1577836800LL + second) * 1000000000LL);
}

// The game: three saves of Hans's party and one of another party. The
// current save (3, the newest, on 1404/6/1) holds item 1's quest; save 2
// (May) held it and item 3's (due 1404/7/15: finished); save 1 (April)
// held those and item 2's (due 1404/4/15: expired by June). The other
// party's save 4 holds item 5's quest, which is none of Hans's.
struct FinishedGame {
    TempGameFolder folder;
    ReportDocument document{GameFolder(folder.root())};

    // A save of the party led by `first` on 1404/<month0 + 1>/1, two towns.
    static SaveBuilder PartySave(int month0, const std::string& first = "Hans")
    {
        SaveBuilder save;
        save.texts(first, "A party of four").date(1404, month0, 1, 8);
        save.place({"Aachen", 244, 213}).place({"Augsburg", 436, 378});
        return save;
    }
    // A return quest of `item` for giver 1 at Aachen by 1404/<month0 + 1>/15.
    static EventSpec ReturnBy(int item, int month0) { return ReturnQuest(1, item, 0, 1404, month0, 15); }

    FinishedGame()
    {
        folder.writeItems(NumberedItems(8));
        WriteTimedSave(folder, "1", PartySave(3).event(ReturnBy(1, 7)).event(ReturnBy(2, 3)).event(ReturnBy(3, 6)), 10);
        WriteTimedSave(folder, "2", PartySave(4).event(ReturnBy(1, 7)).event(ReturnBy(3, 6)), 20);
        WriteTimedSave(folder, "4", PartySave(2, "Grete").event(ReturnBy(5, 7)), 25);
        WriteTimedSave(folder, "3", PartySave(5).event(ReturnBy(1, 7)), 30);
        document.setPrintsBuildFailures(false);
        document.reloadNewest();
        if (!document.report() || document.report()->saveSuffix() != "3")
            qFatal("the test's game did not load");
    }
};
