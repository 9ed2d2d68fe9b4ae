#include "core/Report.h"

#include "core/Calendar.h"

std::optional<int> Report::daysLeft(const Quest& quest) const
{
    if (quest.record.noLimit)
        return std::nullopt;
    return DaysBetween(gameDate(), quest.record.date);
}

bool Report::late(const Quest& quest) const
{
    const std::optional<int> days = daysLeft(quest);
    return days && *days < 0;
}

std::optional<PlacePoint> Report::party() const
{
    // The game's world map spans 0 to 327 in x and 0 to 931 in y.
    if (header_.partyX < 0 || header_.partyX > 327 || header_.partyY < 0 || header_.partyY > 931)
        return std::nullopt;
    return PlacePoint{header_.partyX, header_.partyY};
}
