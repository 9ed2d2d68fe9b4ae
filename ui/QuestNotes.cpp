/*
 * Keeps the marks of one party at a time in memory and mirrors them to that party's JSON file.
 * openParty() picks the file and fills the map through read(); the setters go through setMark(),
 * which changes the map, rewrites the whole file with write() and then signals. The map counts for
 * the run: a failed write is reported but not undone. A reason left in notWritable_ by read()
 * blocks write() until another party is opened.
 */
#include "ui/QuestNotes.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include "core/FileWrite.h"
#include "core/GameFiles.h"
#include "layout/CoreText.h"
#include "layout/GameText.h"

namespace {

// What the file says it is, so that a JSON file of anything else is not
// taken for notes.
const QString kFormat = QStringLiteral("tallo-quest-notes");
// read() asks for exactly this number, so with another one here the files already written count as
// damaged and are set aside.
constexpr int kVersion = 1;

// The marks of a notes file's "quests" object; none when anything in it is
// not as this program writes it: such a file is damaged, and kept aside
// rather than half read and then written over.
std::optional<std::map<std::string, QuestMark>> MarksOf(const QJsonObject& quests)
{
    std::map<std::string, QuestMark> marks;
    for (auto it = quests.begin(); it != quests.end(); ++it) {
        if (it.key().isEmpty() || !it.value().isObject())
            return std::nullopt;
        const QJsonObject entry = it.value().toObject();
        QuestMark mark;
        // One unknown field or wrong type rejects the whole file: "pinned": 1 fails, as it is a
        // number and not a boolean.
        for (auto field = entry.begin(); field != entry.end(); ++field) {
            if (field.key() == QLatin1String("note") && field.value().isString())
                mark.note = field.value().toString();
            else if (field.key() == QLatin1String("pinned") && field.value().isBool())
                mark.pinned = field.value().toBool();
            else if (field.key() == QLatin1String("hidden") && field.value().isBool())
                mark.hidden = field.value().toBool();
            else
                return std::nullopt;
        }
        // An entry such as {} is valid but not kept, so the map holds no empty marks, as setMark()
        // sees to as well.
        if (!mark.isEmpty())
            marks[it.key().toStdString()] = mark;
    }
    return marks;
}

// Where a damaged file goes: beside it, named by the time it was found, a
// number added should that name be taken.
QString AsideName(const QString& path)
{
    const QFileInfo info(path);
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral(".damaged-") +
                                             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString aside = stem + QStringLiteral(".json");
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stem + QStringLiteral("-%1.json").arg(n);
    return aside;
}

}  // namespace

QString NotesProblem::text() const
{
    switch (kind) {
    case Kind::SetAside:
        // Both paths go into one arg() call: they are put in together, so a %2 within the first
        // path is not replaced.
        return QuestNotes::tr(
                   "The quest notes in %1 could not be read; the file is kept as %2 and the notes start afresh.")
            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(aside));
    case Kind::NotRead:
        return QuestNotes::tr(
                   "The quest notes in %1 could not be read: %2. Notes changed now are kept until Tallo closes.")
            .arg(QDir::toNativeSeparators(path), reason);
    case Kind::NotWritten:
        break;
    }
    return QuestNotes::tr("The quest notes could not be saved to %1: %2. They are kept until Tallo closes.")
        .arg(QDir::toNativeSeparators(path), reason);
}

QuestNotes::QuestNotes(QObject* parent) : QuestNotes(defaultFolder(), parent) {}

QuestNotes::QuestNotes(const QString& folder, QObject* parent) : QObject(parent), folder_(folder) {}

// Qt builds this location from the application's name, so that must be set before notes are made
// with the default folder.
QString QuestNotes::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("notes"));
}

QString QuestNotes::fileNameOf(const SaveHeader& header)
{
    // The raw bytes are hashed, not the converted texts: a different input here gives a different
    // name, and the notes under the old name are no longer found.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(header.firstText.data(), static_cast<qsizetype>(header.firstText.size())));
    // The texts hold no NUL: it keeps "ab" + "c" apart from "a" + "bc".
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(QByteArrayView(header.secondText.data(), static_cast<qsizetype>(header.secondText.size())));
    return QStringLiteral("party-") + QString::fromLatin1(hash.result().toHex().left(16)) + QStringLiteral(".json");
}

std::optional<NotesProblem> QuestNotes::openParty(const SaveHeader& header, const GameFolder& game)
{
    // Taken before the early return: the same party may now be opened from another game folder,
    // and writes must be checked against that one.
    game_ = game;
    const QString path = QDir(folder_).filePath(fileNameOf(header));
    // Reading again would lose changes that could not be written and are held only in memory.
    if (path == path_)
        return std::nullopt;
    path_ = path;
    firstText_ = FromGame(header.firstText);
    secondText_ = FromGame(header.secondText);
    // Cleared first, since read() sets them only in some cases: a missing file leaves both as they
    // are, and the last party's marks would show up under this one.
    marks_.clear();
    notWritable_.clear();
    std::optional<NotesProblem> problem = read();
    emit marksChanged(QString());
    return problem;
}

std::optional<NotesProblem> QuestNotes::read()
{
    QFile file(path_);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        notWritable_ = file.errorString();
        return NotesProblem{NotesProblem::Kind::NotRead, path_, {}, notWritable_};
    }
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got before an error, so a read cut short must be caught here, or
    // it would be parsed, found damaged and set aside.
    if (file.error() != QFileDevice::NoError) {
        notWritable_ = file.errorString();
        return NotesProblem{NotesProblem::Kind::NotRead, path_, {}, notWritable_};
    }
    file.close();

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject top = document.object();
    std::optional<std::map<std::string, QuestMark>> marks;
    if (error.error == QJsonParseError::NoError && document.isObject() &&
        top.value(QStringLiteral("format")) == kFormat && top.value(QStringLiteral("version")) == kVersion &&
        top.value(QStringLiteral("quests")).isObject())
        marks = MarksOf(top.value(QStringLiteral("quests")).toObject());
    if (marks) {
        marks_ = std::move(*marks);
        return std::nullopt;
    }

    // Damaged: kept aside, never written over. The aside name is checked
    // as any file written is.
    const QString aside = AsideName(path_);
    // When the aside name is refused or the rename fails, the damaged file is still at path_, so
    // notWritable_ is set to keep write() off it.
    if (auto refused = CheckWriteTarget(CorePath(aside), game_)) {
        notWritable_ = FromCore(refused->message);
        return NotesProblem{NotesProblem::Kind::NotRead, path_, {}, notWritable_};
    }
    if (!file.rename(aside)) {
        notWritable_ = QuestNotes::tr("it is damaged, and could not be set aside: %1").arg(file.errorString());
        return NotesProblem{NotesProblem::Kind::NotRead, path_, {}, notWritable_};
    }
    // notWritable_ stays empty here: path_ is free again, and the next change makes a new file
    // there.
    return NotesProblem{NotesProblem::Kind::SetAside, path_, aside, {}};
}

std::optional<NotesProblem> QuestNotes::write()
{
    if (!notWritable_.isEmpty())
        return NotesProblem{NotesProblem::Kind::NotWritten,
                            path_,
                            {},
                            QuestNotes::tr("its file could not be read, and is not written over")};
    if (!QDir().mkpath(folder_))
        return NotesProblem{NotesProblem::Kind::NotWritten,
                            path_,
                            {},
                            QuestNotes::tr("the folder %1 could not be made").arg(QDir::toNativeSeparators(folder_))};
    QJsonObject quests;
    // Only fields that are set are written: a pinned quest without a note becomes {"pinned":
    // true}, and MarksOf() leaves the rest at their defaults.
    for (const auto& [key, mark] : marks_) {
        QJsonObject entry;
        if (!mark.note.isEmpty())
            entry.insert(QStringLiteral("note"), mark.note);
        if (mark.pinned)
            entry.insert(QStringLiteral("pinned"), true);
        if (mark.hidden)
            entry.insert(QStringLiteral("hidden"), true);
        quests.insert(QString::fromStdString(key), entry);
    }
    QJsonObject top;
    top.insert(QStringLiteral("format"), kFormat);
    top.insert(QStringLiteral("version"), kVersion);
    // For a reader of the file: whose notes these are.
    top.insert(QStringLiteral("party"), QJsonArray{firstText_, secondText_});
    top.insert(QStringLiteral("quests"), quests);
    const QByteArray bytes = QJsonDocument(top).toJson(QJsonDocument::Indented);
    if (auto error = WriteFileSafely(CorePath(path_), game_,
                                     std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return NotesProblem{NotesProblem::Kind::NotWritten, path_, {}, FromCore(error->message)};
    return std::nullopt;
}

QuestMark QuestNotes::mark(const std::string& key) const
{
    const auto it = marks_.find(key);
    return it == marks_.end() ? QuestMark{} : it->second;
}

std::optional<NotesProblem> QuestNotes::setMark(const std::string& key, const QuestMark& mark)
{
    // The parameter hides the method of the same name, hence this->. An unchanged mark is neither
    // written nor signalled.
    if (!isOpen() || this->mark(key) == mark)
        return std::nullopt;
    if (mark.isEmpty())
        marks_.erase(key);
    else
        marks_[key] = mark;
    // write() puts out the whole map, so a change that failed to be saved goes out with the next
    // one that succeeds.
    std::optional<NotesProblem> problem = write();
    emit marksChanged(QString::fromStdString(key));
    return problem;
}

std::optional<NotesProblem> QuestNotes::setNote(const std::string& key, const QString& note)
{
    // Starts from the mark held, so that the pin and the hiding survive; emptying the note of a
    // quest with neither removes its entry.
    QuestMark changed = mark(key);
    changed.note = note;
    return setMark(key, changed);
}

std::optional<NotesProblem> QuestNotes::setPinned(const std::string& key, bool pinned)
{
    QuestMark changed = mark(key);
    changed.pinned = pinned;
    return setMark(key, changed);
}

std::optional<NotesProblem> QuestNotes::setHidden(const std::string& key, bool hidden)
{
    QuestMark changed = mark(key);
    changed.hidden = hidden;
    return setMark(key, changed);
}
