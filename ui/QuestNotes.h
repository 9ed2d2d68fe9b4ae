#pragma once

#include <map>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "core/GameFolder.h"

struct SaveHeader;

// What the player keeps of one quest: a note of their own, a pin (pinned
// quests come first in the log) and whether it is hidden from the log.
struct QuestMark {
    QString note;
    bool pinned = false;
    bool hidden = false;

    bool isEmpty() const { return note.isEmpty() && !pinned && !hidden; }
    bool operator==(const QuestMark&) const = default;
};

// What went wrong with a party's notes file, for the window to say.
struct NotesProblem {
    enum class Kind {
        SetAside,    // the file was damaged and is kept at `aside`; the notes start afresh
        NotRead,     // the file could not be read (or, damaged, not set aside): `reason`; nothing is written over it
        NotWritten,  // a change could not be written to the file: `reason`; it is kept for this run
    };
    Kind kind = Kind::NotWritten;
    QString path;    // the notes file
    QString aside;   // where a damaged file is kept now
    QString reason;  // the system's words or the program's

    // What the window says, translated.
    QString text() const;
};

// The player's marks of every quest of one party, by the quest's identity
// key (IdentityKey), kept as JSON in a file of the party's own in the
// user's data folder: the file is named by a hash of the save's two header
// texts, so that the notes follow the party wherever its game folder is
// moved or copied to, and a second party has notes of its own. The file is
// written through the program's write rule after every change, and never
// into the game's folders.
class QuestNotes : public QObject {
    Q_OBJECT

public:
    // Notes kept in `folder`; by default the user's data folder's "notes".
    explicit QuestNotes(QObject* parent = nullptr);
    explicit QuestNotes(const QString& folder, QObject* parent = nullptr);

    static QString defaultFolder();
    QString folder() const { return folder_; }

    // The file name of a party's notes: "party-" and the first 16
    // hexadecimal digits of the SHA-256 of its two header texts, ".json".
    static QString fileNameOf(const SaveHeader& header);

    // Takes the notes of `header`'s party, held as they are when they are
    // that party's already, else read from its file (none yet: no marks).
    // A file that is not the notes JSON is moved aside to
    // "<name>.damaged-<time>.json" and the party starts without marks; the
    // problem says so. `game` is the game the writes keep out of.
    std::optional<NotesProblem> openParty(const SaveHeader& header, const GameFolder& game);
    bool isOpen() const { return !path_.isEmpty(); }
    // The party's notes file; empty until a party is opened.
    QString path() const { return path_; }

    // The mark of a quest; an empty one for a quest without.
    QuestMark mark(const std::string& key) const;
    // Changes a quest's mark and writes the party's file. The change holds
    // for this run also when the file cannot be written, which the problem
    // then says; without an open party nothing changes.
    std::optional<NotesProblem> setMark(const std::string& key, const QuestMark& mark);
    std::optional<NotesProblem> setNote(const std::string& key, const QString& note);
    std::optional<NotesProblem> setPinned(const std::string& key, bool pinned);
    std::optional<NotesProblem> setHidden(const std::string& key, bool hidden);

    // Every quest of the party with a mark, by key.
    const std::map<std::string, QuestMark>& marks() const { return marks_; }

signals:
    // A quest's mark changed (the key in ASCII), or all of them, with
    // another party (an empty key).
    void marksChanged(const QString& key);

private:
    std::optional<NotesProblem> read();
    std::optional<NotesProblem> write();

    QString folder_;
    QString path_;
    GameFolder game_;
    std::map<std::string, QuestMark> marks_;
    // The two header texts, as the file keeps them.
    QString firstText_;
    QString secondText_;
    // Why the file is not written: it is there but could not be read.
    QString notWritable_;
};
