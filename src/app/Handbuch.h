#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The program's user manual, compiled in: ten chapters of sections made of typed paragraphs, in
// German, and the two searches of the manual window. Everything is immutable after its first use
// and may be read from any thread.
namespace pq::Handbuch {

// One paragraph: running text, a bulleted list, numbered steps or a highlighted note.
struct Absatz
{
    enum class Art { text, liste, schritte, hinweis };
    Art art = Art::text;
    // One string for `text` and `hinweis`, one per item for `liste` and `schritte`.
    QStringList eintraege;

    static Absatz text(const QString& s) { return { Art::text, { s } }; }
    static Absatz hinweis(const QString& s) { return { Art::hinweis, { s } }; }
    static Absatz liste(const QStringList& punkte) { return { Art::liste, punkte }; }
    static Absatz schritte(const QStringList& punkte) { return { Art::schritte, punkte }; }

    // What the searches look through: the string, or the items joined by one blank.
    QString wortlaut() const { return eintraege.join(u' '); }
    bool operator==(const Absatz&) const = default;
};

struct Abschnitt
{
    QString ueberschrift; // unique within its chapter
    QList<Absatz> absaetze;

    // The heading and the paragraphs, joined by one blank.
    QString wortlaut() const;
    bool operator==(const Abschnitt&) const = default;
};

struct Kapitel
{
    QString id; // lower-case ASCII, stable
    QString titel;
    QString symbol;
    QString einleitung;
    QList<Abschnitt> abschnitte;

    // Title, introduction and sections joined by one blank; id and symbol are not searched.
    QString wortlaut() const;
    bool operator==(const Kapitel&) const = default;
};

// The ten chapters in reading order.
const QList<Kapitel>& kapitel();
const Kapitel& erste();
const Kapitel& konten();
const Kapitel& umsaetze();
const Kapitel& kategorien();
const Kapitel& auftraege();
const Kapitel& rechnungen();
const Kapitel& austausch();
const Kapitel& berichte();
const Kapitel& datenbank();
const Kapitel& sonstiges();

// The chapters whose text holds the term (trimmed; blank finds all), in their order.
QList<Kapitel> treffer(const QString& zu, const QList<Kapitel>& in = kapitel());
// The sections of the chapter that hold the term; all of them when the term is blank or no
// single section holds it (the chapter matched by its title or introduction).
QList<Abschnitt> abschnitte(const QString& zu, const Kapitel& in);

} // namespace pq::Handbuch
