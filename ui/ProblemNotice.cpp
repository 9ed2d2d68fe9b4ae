/*
 * Builds the translated text shown where no report can be, or when a chosen folder holds no game.
 * The two free functions at the end are the way in: they hand over to Notice, which picks a text
 * by the kind of problem, fills in paths and the error's message, and closes with what the player
 * can do. Nothing is kept between calls, so the same arguments give the same text while the
 * language and the current folder stay the same.
 */
#include "ui/ProblemNotice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "layout/CoreText.h"

namespace {

// An empty path stands for the current folder, and a relative one is resolved against it: "SAVES"
// seen from /home/a gives /home/a/SAVES. The file need not exist, which matters here because a
// missing one may be what is reported.
QString Whole(const std::string& path)
{
    const QString text = FromCore(path);
    return QDir::toNativeSeparators(text.isEmpty() ? QDir::currentPath() : QFileInfo(text).absoluteFilePath());
}

// The notices' texts, translated in the context "ProblemNotice".
class Notice {
    // Gives tr() to a class that is no QObject. Translations are looked up by this context name,
    // so changing it loses them.
    Q_DECLARE_TR_FUNCTIONS(ProblemNotice)

public:
    static QString of(const ReportProblem& problem, const GameFolder& folder, bool following);
    static QString several(const QStringList& games);
    static QString notAGame(const QString& chosen);

private:
    // Starts in lower case because it finishes a sentence: the texts before it end in "; ".
    static QString chooseAnother() { return tr("or choose File, Game Folder... to pick another game."); }
    static QString chooseInstall()
    {
        return tr("Choose File, Game Folder... to pick the folder Darklands is installed in.");
    }
};

} // namespace

// `following` only changes the advice. Both wordings are whole literals, so that each can be
// translated as one text, and they take the same placeholders.
QString Notice::of(const ReportProblem& problem, const GameFolder& folder, bool following)
{
    const QString reason = FromCore(problem.error.message);
    switch (problem.kind) {
    case ReportProblem::Kind::NoGame:
        return tr("No Darklands game in %1.\n\n"
                  "Tallo looks there for the game's item list, darkland.lst, and its save folder, "
                  "SAVES.\n\n")
                   .arg(Whole(folder.root()))
               + chooseInstall();
    case ReportProblem::Kind::NoSave:
        return (following ? tr("No saved game in %1.\n\n"
                               "Tallo reports on the newest of the game's saves, the files named DKSAVE*.SAV. "
                               "Save the game in Darklands and the report follows; ")
                          : tr("No saved game in %1.\n\n"
                               "Tallo reports on the newest of the game's saves, the files named DKSAVE*.SAV. "
                               "Save the game in Darklands, then choose File, New; "))
                   .arg(Whole(folder.pathFor(folder.saveFolderName())))
               + chooseAnother();
    case ReportProblem::Kind::NoItemList:
        return tr("The item list darkland.lst is missing from %1.\n\n"
                  "Tallo needs it for the names of the items the quests ask for; it lies beside the "
                  "save folder SAVES. ")
                   .arg(Whole(folder.root()))
               + chooseInstall();
    case ReportProblem::Kind::Unreadable:
        // Both values go in with one arg() call, so a path that itself contains "%2" is left as it
        // is. Chained calls would put the reason into the path.
        return (following ? tr("Tallo could not read %1: %2.\n\n"
                               "Check that the file is there and can be read; the report follows once it can be; ")
                          : tr("Tallo could not read %1: %2.\n\n"
                               "Check that the file is there and can be read, then choose File, New; "))
                   .arg(Whole(problem.error.path), reason)
               + chooseAnother();
    // The error's path goes through pathFor() here, as the save folder's name does for NoSave; the
    // other kinds give theirs to Whole() directly.
    case ReportProblem::Kind::SaveFolderUnreadable:
        return (following ? tr("Tallo could not read the save folder %1: %2.\n\n"
                               "Check that the folder can be read; the report follows once it can be; ")
                          : tr("Tallo could not read the save folder %1: %2.\n\n"
                               "Check that the folder can be read, then choose File, New; "))
                   .arg(Whole(folder.pathFor(problem.error.path)), reason)
               + chooseAnother();
    case ReportProblem::Kind::GameFolderUnreadable:
        return (following ? tr("Tallo could not read the game folder %1: %2.\n\n"
                               "Check that it is a folder and can be read; the report follows once it can be; ")
                          : tr("Tallo could not read the game folder %1: %2.\n\n"
                               "Check that it is a folder and can be read, then choose File, New; "))
                   .arg(Whole(problem.error.path), reason)
               + chooseAnother();
    }
    // Reached only by a value that has no case above; the notice is then empty.
    return {};
}

QString Notice::several(const QStringList& games)
{
    QStringList shown;
    // Whole() takes the core's strings, so these paths, already QStrings, are made absolute here,
    // in the order given.
    for (const QString& game : games)
        shown << QDir::toNativeSeparators(QFileInfo(game).absoluteFilePath());
    return tr("Tallo found more than one Darklands game:\n\n%1\n\n"
              "Choose the one to report on with File, Game Folder...")
        .arg(shown.join(QLatin1Char('\n')));
}

QString Notice::notAGame(const QString& chosen)
{
    return tr("%1 holds no Darklands game.\n\n"
              "A game folder holds the item list darkland.lst and the save folder SAVES, as "
              "Darklands installs them; the store editions keep them in the DARKLAND folder of the "
              "install. Choose that folder, or its SAVES folder.")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(chosen)));
}

QString NoticeText(const ReportProblem& problem, const GameFolder& folder, bool following, const QStringList& games)
{
    // The list counts for this kind alone. With no game or just one in it, the usual notice is
    // given.
    if (problem.kind == ReportProblem::Kind::NoGame && games.size() > 1)
        return Notice::several(games);
    return Notice::of(problem, folder, following);
}

QString NotAGameText(const QString& chosen)
{
    return Notice::notAGame(chosen);
}
