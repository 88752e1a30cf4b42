/*
 * Implements the category manager model. Static helpers trim text, pick colours, parse rules and
 * format the texts of the sheet. The setters store editor state and emit geaendert only on a real
 * change. Creating, saving, deleting, counting, running the rules and closing each go through a
 * callback in Aktionen and are skipped when that callback is empty.
 */
#include "ui/categories/KategorienVerwaltungModell.h"

#include "platform/NachErfolg.h"

namespace pq {

namespace {

// Tab and any Unicode space separator, such as the no-break space, count as blank; line feeds are
// not in that category and stay.
bool verwaltungLeer(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString KategorienVerwaltungModell::getrimmt(const QString& text)
{
    qsizetype von = 0, bis = text.size();
    while (von < bis && verwaltungLeer(text.at(von)))
        ++von;
    while (bis > von && verwaltungLeer(text.at(bis - 1)))
        --bis;
    return text.mid(von, bis - von);
}

// Cycles through the colour names by remainder: with five names, seven existing categories would
// give the name at index 2.
QString KategorienVerwaltungModell::farbeFuer(qsizetype anzahl)
{
    const QStringList& namen = Category::colorNames();
    return namen.at(int(anzahl % namen.size()));
}

// Splits on line feeds only; a line of spaces survives the split but is trimmed to empty and
// dropped, so " edeka \n  \nrewe" gives "edeka" and "rewe".
QStringList KategorienVerwaltungModell::regelnAus(const QString& text)
{
    QStringList regeln;
    for (const QString& stueck : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QString r = getrimmt(stueck);
        if (!r.isEmpty())
            regeln.append(r);
    }
    return regeln;
}

QString KategorienVerwaltungModell::hilfe(const Category& k)
{
    return k.name + QStringLiteral(" · ") + Category::colorLabel(k.colorName) + QStringLiteral(" · ")
        + QString::number(k.rules.size()) + QStringLiteral(" Regeln");
}

QString KategorienVerwaltungModell::meldungText(int anzahl)
{
    if (anzahl == 0)
        return QStringLiteral("Keine weiteren Umsätze passten auf eine Regel.");
    return QString::number(anzahl) + QStringLiteral(" Umsätze zugeordnet.");
}

QString KategorienVerwaltungModell::loeschTitel(const QString& name)
{
    return QStringLiteral("„") + name + QStringLiteral("“ löschen?");
}

QString KategorienVerwaltungModell::loeschText(int anzahl)
{
    const QString anfang = QStringLiteral("Die Kategorie wird mitsamt ihren Regeln entfernt. ");
    if (anzahl == 0)
        return anfang + QStringLiteral("Kein Umsatz ist ihr zugeordnet.");
    return anfang + QString::number(anzahl)
        + QStringLiteral(" Umsätze verlieren ihre Zuordnung – die Umsätze selbst bleiben erhalten.");
}

KategorienVerwaltungModell::KategorienVerwaltungModell(QList<Category> kategorien, Aktionen aktionen, QObject* parent)
    : QObject(parent)
    , m_kategorien(std::move(kategorien))
    , m_aktionen(std::move(aktionen))
{
}

// An identical list is ignored; otherwise the view rebuilds rows and then refreshes. The selection
// id and editor text stay, but gewaehlte now searches the new list.
void KategorienVerwaltungModell::setzeKategorien(const QList<Category>& kategorien)
{
    if (kategorien == m_kategorien)
        return;
    m_kategorien = kategorien;
    Q_EMIT listeGeaendert();
    Q_EMIT geaendert();
}

void KategorienVerwaltungModell::setzeNeuerName(const QString& name)
{
    if (name == m_neuerName)
        return;
    m_neuerName = name;
    Q_EMIT geaendert();
}

// A blank trimmed name returns without clearing the field. The colour comes from the count before
// adding; the field is cleared and geaendert emitted before the add action runs, and the returned
// future is not awaited.
void KategorienVerwaltungModell::anlegen()
{
    const QString name = getrimmt(m_neuerName);
    if (name.isEmpty())
        return;
    const QString farbe = farbeFuer(m_kategorien.size());
    m_neuerName.clear();
    Q_EMIT geaendert();
    if (m_aktionen.add)
        m_aktionen.add(name, farbe);
}

std::optional<Category> KategorienVerwaltungModell::gewaehlte() const
{
    if (!m_auswahl)
        return std::nullopt;
    for (const Category& k : m_kategorien)
        if (k.id == *m_auswahl)
            return k;
    return std::nullopt;
}

// The same id does nothing, so selecting it again keeps unsaved edits. Otherwise the editor
// reloads from the stored category; with no selection or an unknown id it gets an empty name,
// "grau" and no rules. Rules are joined with line feeds, which regelnAus splits again.
void KategorienVerwaltungModell::waehle(const std::optional<QString>& id)
{
    if (id == m_auswahl)
        return;
    m_auswahl = id;
    const std::optional<Category> k = gewaehlte();
    m_name = k ? k->name : QString();
    m_farbe = k ? k->colorName : QStringLiteral("grau");
    m_regelText = k ? k->rules.join(u'\n') : QString();
    Q_EMIT auswahlGeaendert();
    Q_EMIT geaendert();
}

void KategorienVerwaltungModell::setzeName(const QString& name)
{
    if (name != m_name) {
        m_name = name;
        Q_EMIT geaendert();
    }
}

void KategorienVerwaltungModell::setzeFarbe(const QString& farbe)
{
    if (farbe != m_farbe) {
        m_farbe = farbe;
        Q_EMIT geaendert();
    }
}

void KategorienVerwaltungModell::setzeRegelText(const QString& text)
{
    if (text != m_regelText) {
        m_regelText = text;
        Q_EMIT geaendert();
    }
}

// Writes the stored id with the trimmed name, the chosen colour and the parsed rules; skipped
// without a selection, with a blank name or without an update action.
void KategorienVerwaltungModell::speichern()
{
    const std::optional<Category> k = gewaehlte();
    if (!k || !uebernehmenAktiv() || !m_aktionen.update)
        return;
    m_aktionen.update(Category { k->id, getrimmt(m_name), m_farbe, regelnAus(m_regelText) });
}

QString KategorienVerwaltungModell::loeschTitel() const
{
    const std::optional<Category> k = gewaehlte();
    return k ? loeschTitel(k->name) : QString();
}

QString KategorienVerwaltungModell::loeschText() const
{
    const std::optional<Category> k = gewaehlte();
    // Counted when asked; 0 without a selection or without a usageCount action.
    return loeschText(k && m_aktionen.usageCount ? m_aktionen.usageCount(k->id) : 0);
}

void KategorienVerwaltungModell::loeschen()
{
    if (const std::optional<Category> k = gewaehlte(); k && m_aktionen.remove)
        m_aktionen.remove(k->id);
}

void KategorienVerwaltungModell::regelnAnwenden()
{
    if (!m_aktionen.applyRules)
        return;
    // The message is replaced and geaendert emitted only inside the callback that receives the
    // count, with the model as context; until then the previous message stays.
    nachErfolg(m_aktionen.applyRules(), this, [this](int anzahl) {
        m_meldung = meldungText(anzahl);
        Q_EMIT geaendert();
    });
}

void KategorienVerwaltungModell::fertig()
{
    if (m_aktionen.close)
        m_aktionen.close();
}

} // namespace pq

#include "moc_KategorienVerwaltungModell.cpp"
