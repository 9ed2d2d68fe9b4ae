// libFuzzer target: the item list alone (see ItemsInput in FuzzInput.h). The
// fuzzed darkland.lst, under a fuzzed case of its name, goes with a small
// valid save whose quests refer to fuzzed item indices. Every item name in
// the report must be the item's record up to its first NUL (at most 46
// bytes), and an index outside the list must read "item #<n>".

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/GameFiles.h"
#include "core/GameFolder.h"
#include "core/Report.h"
#include "core/SaveLayout.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "tools/SaveBuilder.h"

namespace {

constexpr const char* kSavePath = "SAVES/DKSAVE1.SAV";

// Quest i is a deliver quest for even i, a return quest for odd i; with item
// 0 either is a Raubritter quest. All of them lead to Ulm, place 0, a town.
SaveBuilder SaveFor(const ItemsInput& input)
{
    SaveBuilder save;
    save.place({"Ulm", 100, 100});
    for (std::size_t i = 0; i < input.items.size(); ++i)
        save.event(i % 2 == 0 ? DeliverQuest(0, input.items[i], 0, 0) : ReturnQuest(0, input.items[i], 0, 1450, 0, 1));
    return save;
}

// The name of item `index` as the item list holds it, worked out from the
// list's bytes: whole 46-byte records after a 3-byte head, item 0 never named.
std::string ExpectedName(std::span<const std::uint8_t> list, int index)
{
    const std::int64_t records =
        static_cast<std::int64_t>(list.size()) > SaveLayout::kItemListHead
            ? (static_cast<std::int64_t>(list.size()) - SaveLayout::kItemListHead) / SaveLayout::kItemRecordBytes
            : 0;
    if (index < 1 || index >= records)
        return "item #" + std::to_string(index);
    const auto record = list.subspan(static_cast<std::size_t>(SaveLayout::ItemOffset(index)),
                                     static_cast<std::size_t>(SaveLayout::kItemRecordBytes));
    std::string name;
    for (const std::uint8_t b : record) {
        if (b == 0)
            break;
        name += static_cast<char>(b);
    }
    return name;
}

// The name between the fixed texts around it; aborts when the line has
// other texts.
std::string_view NameIn(std::string_view line, std::string_view before, std::string_view after, std::size_t quest)
{
    if (line.size() < before.size() + after.size() || !line.starts_with(before) || !line.ends_with(after))
        Broken("fuzz_items: quest %zu reads \"%.*s\", not \"%.*s<item>%.*s\"", quest, static_cast<int>(line.size()),
               line.data(), static_cast<int>(before.size()), before.data(), static_cast<int>(after.size()),
               after.data());
    return line.substr(before.size(), line.size() - before.size() - after.size());
}

void CheckName(std::string_view name, const std::string& expected, std::size_t quest, int index)
{
    if (name.size() > static_cast<std::size_t>(SaveLayout::kItemRecordBytes))
        Broken("fuzz_items: the name of item %d in quest %zu has %zu bytes", index, quest, name.size());
    if (name.find('\0') != std::string_view::npos)
        Broken("fuzz_items: the name of item %d in quest %zu holds a NUL", index, quest);
    if (name != expected)
        Broken("fuzz_items: quest %zu names item %d \"%.*s\", not \"%s\"", quest, index, static_cast<int>(name.size()),
               name.data(), expected.c_str());
}

void CheckReport(const GameFolder& folder, const ItemsInput& input)
{
    Report report;
    if (LoadReport(folder, ReportSource{kSavePath, "1"}, report))
        Broken("fuzz_items: the game files cannot be opened");

    const auto& lines = report.lines();
    if (report.quests().size() != input.items.size())
        Broken("fuzz_items: %zu quests in the report of %zu", report.quests().size(), input.items.size());
    std::size_t at = 0;
    const auto next = [&](std::size_t quest) -> std::string_view {
        if (at >= lines.size())
            Broken("fuzz_items: the report ends before quest %zu", quest);
        return lines[at++];
    };
    for (std::size_t quest = 0; quest < input.items.size(); ++quest) {
        const int index = input.items[quest];
        const bool deliver = quest % 2 == 0;
        const std::string_view line = next(quest);
        if (index == 0) {
            const std::string_view raubritter =
                deliver ? "Raubritter Quest (Merchant) - return to - Ulm (no limit from 1400/01/01)"
                        : "Raubritter Quest (Merchant) - return to - Ulm by 1450/01/01";
            if (line != raubritter)
                Broken("fuzz_items: quest %zu with item 0 reads \"%.*s\"", quest, static_cast<int>(line.size()),
                       line.data());
        } else {
            const std::string expected = ExpectedName(input.itemList, index);
            if (deliver) {
                CheckName(NameIn(line, "Get ", " from Ulm  (no limit from 1400/01/01)", quest), expected, quest, index);
                if (next(quest) != "Deliver to Merchant at Ulm")
                    Broken("fuzz_items: quest %zu has no \"Deliver to\" line", quest);
            } else {
                CheckName(NameIn(line, "Return ", " to Merchant at Ulm by 1450/01/01", quest), expected, quest, index);
            }
            // The quest's record names the item as its line does.
            CheckName(report.quests()[quest].record.itemName, expected, quest, index);
        }
        if (next(quest) != "  ")
            Broken("fuzz_items: quest %zu has no separator", quest);
    }
    if (at != lines.size())
        Broken("fuzz_items: %zu lines for %zu quests", lines.size(), input.items.size());
}

// The readers themselves, index by index.
void CheckReader(const GameFolder& folder, const ItemsInput& input)
{
    GameFiles files;
    if (files.OpenGameFiles(folder, kSavePath))
        Broken("fuzz_items: the game files cannot be opened");
    const auto size = static_cast<std::int64_t>(input.itemList.size());
    const std::int64_t records =
        size > SaveLayout::kItemListHead ? (size - SaveLayout::kItemListHead) / SaveLayout::kItemRecordBytes : 0;
    if (files.itemCount() != records)
        Broken("fuzz_items: itemCount %d for a list of %lld bytes", files.itemCount(), static_cast<long long>(size));
    for (std::size_t quest = 0; quest < input.items.size(); ++quest) {
        const int index = input.items[quest];
        if (files.hasItem(index) != (index >= 1 && index < records))
            Broken("fuzz_items: hasItem(%d) is wrong for %lld records", index, static_cast<long long>(records));
        CheckName(files.ReadItemName(index), ExpectedName(input.itemList, index), quest, index);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzFolder root("tallo-fuzz-items");
    static std::string listName;
    const ItemsInput input = DecodeItemsInput(std::span<const std::uint8_t>(data, size));

    const std::string name = FlipCase("darkland.lst", input.nameCase);
    if (name != listName) {
        if (!listName.empty())
            root.remove(listName);
        listName = name;
    }
    root.write(listName, input.itemList);
    root.write(kSavePath, SaveFor(input).bytes());

    const GameFolder folder(root.root().string());
    CheckReport(folder, input);
    CheckReader(folder, input);
    return 0;
}
