#pragma once

#include <optional>

#include <QString>

// What the window shows in its middle: the quest log (the table of quests)
// or the report, the printed page's text.
enum class WindowView { Log, Report };

// "log", "report": the names the command line and the settings use.
inline QString WindowViewName(WindowView view)
{
    return view == WindowView::Log ? QStringLiteral("log") : QStringLiteral("report");
}

inline std::optional<WindowView> WindowViewFromName(const QString& name)
{
    if (name == QLatin1String("log"))
        return WindowView::Log;
    if (name == QLatin1String("report"))
        return WindowView::Report;
    return std::nullopt;
}
