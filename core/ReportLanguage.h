#pragma once

#include <optional>
#include <string_view>

// The language a report's own sentences are written in: its words around
// the game's names (the quest forms, deadlines, compass names, givers, the
// title, the page footer, the days left and the notices). The names from
// the game's files stay as the game has them.
enum class ReportLanguage { English, German };

// "en" or "de".
constexpr std::string_view ReportLanguageName(ReportLanguage language)
{
    return language == ReportLanguage::German ? "de" : "en";
}

// The language named "en" or "de"; none for any other name.
constexpr std::optional<ReportLanguage> ReportLanguageFromName(std::string_view name)
{
    if (name == "en")
        return ReportLanguage::English;
    if (name == "de")
        return ReportLanguage::German;
    return std::nullopt;
}
